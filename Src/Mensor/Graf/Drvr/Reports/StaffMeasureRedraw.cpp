/*
 * Redraws or re-edits one staff-measure, or one expression of a measure, using the positions and
 * scales recorded in the current report table. The two drawing functions save the graphics state,
 * set the table's origin and page height, then visit each system that shows the measure and set
 * its scale before drawing. A staff-measure redraw also removes the reports that drawing appends,
 * and for its length swaps in its own tie list, draw options and staff-measure selection. The
 * editing pass handles one system only and leaves the reports and the selection list alone.
 */
#include "Mensor/Graf/Drvr/Reports/StaffMeasureRedraw.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The reports a staff-measure's drawing appends rather than replaces, taken out before it is drawn again (a text
// or ossia deleted since would otherwise keep its report). The repeat barlines belong to the measure's own drawing and
// stay.
void ForgetAppendedReports(IMTReportTable& table, int16_t staff, int16_t measure) {
    // Lyrics are held twice, in the table's own list and in the notes of each entry, and both must
    // be emptied or the old ones would stay beside the new.
    std::erase_if(table.lyrics,
                  [&](const Lyric_Object& report) { return report.staff == staff && report.measure == measure; });
    for (IMTREPORT& block : table.reports)
        if (block.staff == static_cast<uint16_t>(staff) && block.measure == measure)
            for (ENTREPORT& entry : block.entries)
                entry.notes.lyrics.clear();
    std::erase_if(table.measureTexts,
                  [&](const MeasureTextReport& report) { return report.staff == staff && report.measure == measure; });
    std::erase_if(table.measureOssias,
                  [&](const MeasureOssiaReport& report) { return report.staff == staff && report.measure == measure; });
    std::erase_if(table.measureNumbers,
                  [&](const Meas_Number_Object& report) { return report.staff == staff && report.measure == measure; });
    // Only repeat reports other than the two barline kinds go; this drawing would not bring the
    // barlines back.
    std::erase_if(table.repeats, [&](const Repeat_Object& report) {
        return report.staff == staff && report.measure == measure && report.kind != RepeatReportKind::ForwardBarline &&
               report.kind != RepeatReportKind::BackwardBarline;
    });
}

// The drawing state the redraw changes, put back when it ends.
class RedrawStateScope {
public:
    // Must be constructed before the first change to the origin, page height, visible area or
    // scale, as it takes whatever is in force at that moment.
    RedrawStateScope() : zoom(GStateSaver::SaveZoom()) {
        const GState& g = GetGState();
        originX = g.originX, originY = g.originY, pageHeight = g.pageHeight;
        visible = RECT{g.visibleLeft, g.visibleTop, g.visibleRight, g.visibleBottom};
    }
    ~RedrawStateScope() {
        GState& g = GetGState();
        GStateSaver::RestoreZoom(zoom);
        g.SetOrigin(originX, originY);
        g.SetPageHeight(pageHeight);
        g.visibleLeft = visible.left, g.visibleTop = visible.top;
        g.visibleRight = visible.right, g.visibleBottom = visible.bottom;
    }
    RedrawStateScope(const RedrawStateScope&) = delete;
    RedrawStateScope& operator=(const RedrawStateScope&) = delete;

private:
    ZoomRecord zoom;
    int32_t originX = 0, originY = 0, pageHeight = 0;
    RECT visible{};
};

// The table's system of that number and its report of the measure; both null when it does not show it.
std::pair<StaffSystemInfo*, const MeasureReport*> FindShownMeasure(IMTReportTable& table, int16_t number,
                                                                   int16_t measure) {
    // The first match is taken in both searches. The returned pointers lead into the table's lists
    // and last only as long as those are not resized; callers test the system pointer alone, since
    // both are null together.
    auto system = std::find_if(table.systems.begin(), table.systems.end(),
                               [number](const StaffSystemInfo& s) { return s.system == number; });
    if (system == table.systems.end())
        return {nullptr, nullptr};
    auto part = std::find_if(system->measures.begin(), system->measures.end(),
                             [measure](const MeasureReport& r) { return r.measure == measure; });
    if (part == system->measures.end())
        return {nullptr, nullptr};
    return {&*system, &*part};
}

} // namespace

bool DrawStaffMeasureAgain(int16_t staff, int16_t measure) {
    IMTReportTable& table = GetCurrentReportTable();
    std::vector<int16_t> systems;
    // Each system number is taken once, however many reports it has: reports on systems 3, 3 and 4
    // give the list 3, 4. Reports with slot 0 do not count. Gathering the numbers first keeps the
    // drawing loop from walking the report list while drawing may change it.
    for (const IMTREPORT& report : table.reports)
        if (report.slot != 0 && report.staff == static_cast<uint16_t>(staff) && report.measure == measure &&
            std::find(systems.begin(), systems.end(), report.system) == systems.end())
            systems.push_back(report.system);
    const MSPEC mspec(measure);
    // Tested before any state is touched, so a false return here leaves the table and the graphics
    // state as they were.
    if (systems.empty() || mspec.number == 0)
        return false;

    // Declared ahead of the other scopes and so destroyed after them, on every way out.
    RedrawStateScope state;
    GState& g = GetGState();
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    g.SetAllVisible();
    // Has to come before the drawing, or it would remove the new reports as well.
    ForgetAppendedReports(table, staff, measure);
    // The page's ties are drawn with the page; those this drawing collects are not drawn again.
    TieList ties;
    CurrentTieListScope currentTies(ties);
    MeasureDrawOptions options = CurrentMeasureDrawOptions();
    options.mode = MeasureDrawMode::Selective;
    PublishedDrawOptionsScope published(options);
    // The user's selection is moved out and kept here, because the loop uses the same list to tell
    // the selective drawing what to draw.
    const std::vector<SelectedStaffMeasure> selected = std::exchange(table.selectedStaffMeasures, {});
    bool drawn = false;
    for (int16_t number : systems) {
        const auto [system, part] = FindShownMeasure(table, number, measure);
        if (!system)
            continue;
        // The list holds exactly one item per pass, so a system draws this staff of the measure
        // and no other.
        table.selectedStaffMeasures.assign(1, SelectedStaffMeasure{number, staff, measure});
        // Recorded as it is set, so that the new range plays at the system's scale from the origin.
        g.SetUniformScale(system->uniformScale, true, false);
        g.SetFontScale(system->uniformScale, true);
        // Appended after the scale calls and before the music, so that playback meets it ahead of
        // the items it applies to.
        AppendDisplayItem(DLDATA_SETHARDISPS(DLType::SetHardDisps), nullptr);
        system->DrawReportedMeasure(*part, mspec, true);
        drawn = true;
    }
    table.selectedStaffMeasures = selected;
    // The special tools take the handles of the staff-measure's ties, which the page draws.
    if (drawn && GetSpecialHandleKind(SpecialHandleKind::Master) && GetSpecialHandleKind(SpecialHandleKind::Ties))
        ties.OfferHandles();
    return drawn;
}

int32_t DrawExpressionAgain(int16_t measure, int index, Shape* shape) {
    IMTReportTable& table = GetCurrentReportTable();
    const MSPEC mspec(measure);
    ScoreExpressionRecord record;
    // Checked before the state is saved: a measure number without a record, or an index without an
    // assignment, ends here with 0.
    if (mspec.number == 0 || !LoadMeasureExpression(measure, index, record))
        return 0;
    RedrawStateScope state;
    GState& g = GetGState();
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    g.SetAllVisible();
    uint32_t drawn = 0;
    for (StaffSystemInfo& system : table.systems) {
        const auto [shown, part] = FindShownMeasure(table, system.system, measure);
        // The staff can differ from system to system, so it is asked for each time. A system that
        // does not show the measure gets staff 0, and the test below then skips it before the null
        // part could be used.
        const int16_t staff = shown ? GetExpressionDrawingStaff(system, measure, index, record) : int16_t{0};
        // The staff must also have a report with a nonzero slot for this measure on this very
        // system; otherwise there is no earlier drawing to replace.
        const bool reported = std::any_of(table.reports.begin(), table.reports.end(), [&](const IMTREPORT& r) {
            return r.slot != 0 && r.system == system.system && r.staff == static_cast<uint16_t>(staff) &&
                   r.measure == measure;
        });
        if (staff <= 0 || !reported)
            continue;
        g.SetUniformScale(system.uniformScale, true, false);
        g.SetFontScale(system.uniformScale, true);
        AppendDisplayItem(DLDATA_SETHARDISPS(DLType::SetHardDisps), nullptr);
        // A system that draws nothing returns 0 and does not erase an earlier id. With results 12,
        // 0 and 15 the function returns 15, the last one drawn.
        if (const uint32_t id = system.DrawMeasureExpressionAgain(*part, mspec, staff, index, shape))
            drawn = id;
    }
    return static_cast<int32_t>(drawn);
}

bool EditStaffMeasureAgain(int16_t staff, int16_t measure, const MeasureDrawOptions& options) {
    IMTReportTable& table = GetCurrentReportTable();
    const MSPEC mspec(measure);
    if (mspec.number == 0)
        return false;
    // Reports are tried in table order, and one whose system does not show the measure is passed
    // over. The first that fits settles the result, even when its editing pass returns false.
    for (const IMTREPORT& report : table.reports) {
        if (report.slot == 0 || report.staff != static_cast<uint16_t>(staff) || report.measure != measure)
            continue;
        const auto [system, part] = FindShownMeasure(table, report.system, measure);
        if (!system)
            continue;
        // Lives inside the loop body, so the state is put back as the return leaves it. The
        // visible area is not widened here, unlike in the drawing functions.
        RedrawStateScope state;
        GState& g = GetGState();
        g.SetOrigin(table.drawOriginX, table.drawOriginY);
        g.SetPageHeight(table.drawPageHeight);
        g.SetUniformScale(system->uniformScale, true, false);
        g.SetFontScale(system->uniformScale, true);
        return system->EditStaffMeasure(staff, measure, part->x, system->topY, mspec, *part, false, options);
    }
    return false;
}
