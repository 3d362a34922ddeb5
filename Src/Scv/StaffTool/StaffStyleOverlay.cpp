// The staff-style overlay of the staff tool: every staff-style assignment the drawn page shows is a coloured band
// above its staff, one rectangle for each system it crosses, labelled with the style's name when the names are
// shown. A click selects bands (Shift toggles), a right click opens their menu, and Backspace or the menu deletes the
// selected assignments.

#include "Scv/StaffTool/StaffToolUtil.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The colours of the bands (display colour categories) and the unit of their height.
constexpr int32_t kBandColor = 20, kSelectedBandColor = 21;
// With names a band is 36 high (three quarters of 48) and overlapping bands stack 48 apart;
// without names the figures are 18 and 24, before the page's scaling.
constexpr int32_t kBandUnitWithNames = 48, kBandUnit = 24;
constexpr int kNameFontKind = 8;
constexpr double kNameInset = 6;
constexpr int kScreenDpi = 96;

STAFFSTYLELIST& Overlay() {
    return GetStaffStyleList();
}

int32_t RoundedPercent(int32_t value, int32_t percent) {
    return static_cast<int32_t>(std::lround(static_cast<double>(value) * percent / 100.0));
}

// Page coordinates grow upward, so top is the larger value. The strict comparisons let bands that
// only share an edge count as separate.
bool Intersect(const EHRECT& a, const EHRECT& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The x (MVPU) of an elapsed position in the staff-measure as its music is drawn.
int32_t PositionX(const IMTRACKER& report, int32_t position) {
    return report.left + report.MDURToDrawnFrameX(position);
}

// The reports of the drawn page in order, each staff-measure once.
std::vector<const IMTREPORT*> DrawnReports() {
    std::vector<const IMTREPORT*> reports;
    const int32_t count = CountIMTReports();
    for (int32_t i = 0; i < count; ++i)
        if (const IMTREPORT* r = GetIMTReportAt(i); r && r->staff != 0 && r->measure > 0)
            reports.push_back(r);
    return reports;
}

// Null when the drawn page does not show that staff in that measure.
const IMTREPORT* ReportOf(const std::vector<const IMTREPORT*>& reports, int16_t staff, int16_t measure) {
    for (const IMTREPORT* r : reports)
        if (r->staff == staff && r->measure == measure)
            return r;
    return nullptr;
}

// The bars of instrument changes (styles that only carry an instrument) are shown while the debug switch asks.
bool showStyleBars = false;
const GlobalReset showStyleBarsReset([] { showStyleBars = false; });

// A style the overlay leaves out: one that only carries an instrument, unless instrument changes are shown.
bool IsHiddenStyle(int16_t id) {
    // A style that cannot be loaded is hidden too, so no band is made for an assignment whose
    // style is gone.
    StaffStyle style;
    return !style.Load(id) || (!showStyleBars && style.DefinesInstrument() && !style.HasOtherAttributes());
}

// Walks the measures of the assignment that are drawn and opens a new rectangle at each change of
// system or page, widening it measure by measure. The finished rectangles are then lifted clear of
// the bands already in the overlay, so the caller must add this band to the overlay only
// afterwards.
void BuildBand(const std::vector<const IMTREPORT*>& reports, int16_t firstDrawn, int16_t lastDrawn,
               STYLEASSIGNSTUFF& band) {
    STAFFSTYLELIST& overlay = Overlay();
    const int32_t unit = overlay.names ? kBandUnitWithNames : kBandUnit;
    const bool pageView = GetToolHost() && GetToolHost()->CurrentViewMode() == ViewMode::Page;
    const int16_t from = std::max(band.range.start.meas, firstDrawn);
    const int16_t to = std::min(band.range.end.meas, lastDrawn);
    int16_t page = 0, system = -1;
    int32_t percent = 100;
    EHRECT building{};
    bool open = false;
    auto close = [&] {
        if (open)
            band.rects.push_back(building);
        open = false;
    };
    for (int16_t m = from; m <= to; ++m) {
        const IMTREPORT* r = ReportOf(reports, band.staff, m);
        // A staff-measure without a report does not close the rectangle; the next one found in the
        // same system widens it across the gap.
        if (!r)
            continue;
        // Band heights follow the page's scaling, which is read once for each new page. Outside
        // page view the percentage stays 100.
        if (pageView && r->page != page) {
            const PageSpec spec(r->page);
            percent = spec.percent > 0 ? spec.percent : 100;
        }
        const EHRECT frame = r->GetHiResRect();
        if (!open || r->system != system || r->page != page) {
            close();
            int32_t left = frame.left / kHiResPerMVPU;
            // Only the assignment's own first measure can start part way in; a rectangle continued
            // on a later system starts at its frame's left edge.
            if (m == band.range.start.meas && band.range.start.pos > 0)
                left = PositionX(*r, band.range.start.pos);
            // With names at 100 percent the top is 60 above the staff's top line and the bottom 24
            // above it. At 50 percent these become 30 and 12.
            const int32_t top = r->topLine + RoundedPercent(unit + 12, percent);
            const int32_t bottom = top - RoundedPercent(unit * 3 / 4, percent);
            building = EHRECT{left * kHiResPerMVPU, top * kHiResPerMVPU, frame.right, bottom * kHiResPerMVPU};
            open = true;
        }
        building.right = frame.right;
        // An end at kEndOfMeasure or later keeps the frame's right edge. A smaller one is limited
        // to the measure's duration, so a position past its music does not stretch the band.
        if (m == band.range.end.meas && band.range.end.pos < kEndOfMeasure) {
            const int32_t duration = MSPEC(m).GetMeasureDuration(true);
            building.right = PositionX(*r, std::min(band.range.end.pos, duration)) * kHiResPerMVPU;
        }
        page = r->page;
        system = r->system;
    }
    close();
    // Bands that would overlap stack upward.
    for (EHRECT& rect : band.rects) {
        const int32_t step = RoundedPercent(unit, percent) * kHiResPerMVPU;
        // One lift can bring the rectangle into another band, so the pass repeats until nothing
        // overlaps. With names at 100 percent, a band at 24 to 60 above the staff moves to 72 to
        // 108 when that place is taken. Every move goes upward, which ends the loop.
        for (bool moved = true; moved;) {
            moved = false;
            for (const STYLEASSIGNSTUFF& other : overlay.elements)
                for (const EHRECT& placed : other.rects)
                    if (Intersect(rect, placed)) {
                        rect.top += step;
                        rect.bottom += step;
                        moved = true;
                    }
        }
    }
}

// An empty string for a style that cannot be loaded; Draw then fills the band without text.
std::u16string StyleName(int16_t id) {
    StaffStyle style;
    char16_t name[64] = {};
    if (style.Load(id))
        style.GetName(name, 64);
    return name;
}

// The face still belongs to the font list, so callers use the pointer at once and do not keep or
// free it.
const GdiFace* NameFace() {
    WinFontList& list = GetWinFontList();
    const MENSORFONT font = MENSORFONT::OfKind(kNameFontKind);
    const WINFONTHEAD* head = list.Get(list.Realize(font.font, font.efx, kScreenDpi, kScreenDpi));
    return head && head->face ? head->face.get() : nullptr;
}

// The name inside the band: as high as the band allows, cut from its end until it fits.
void DrawBandName(GdiDC& memory, const RECT& band, const std::u16string& name, COLORREF color) {
    const GdiFace* face = NameFace();
    const int height = band.bottom - band.top;
    if (!face || face->UnitsPerEm() <= 0 || name.empty() || height <= 2)
        return;
    const double lineUnits = face->Ascent() + face->Descent();
    // The size makes ascent plus descent fill the band: 20 pixels with 1000 units per em and 1250
    // line units give a size of 16. Without line metrics it falls back to 12.
    const double size = lineUnits > 0 ? height * face->UnitsPerEm() / lineUnits : 12;
    const double scale = size / face->UnitsPerEm();
    std::u16string shown = name;
    auto width = [&](const std::u16string& text) {
        double w = 0;
        for (char16_t c : text)
            w += face->Advance(c) * scale;
        return w;
    };
    // The inset is taken off the available width once, for the gap at the left. A band too narrow
    // for even one character gets no text.
    while (!shown.empty() && width(shown) > band.right - band.left - kNameInset)
        shown.pop_back();
    if (shown.empty())
        return;
    std::vector<uint32_t> glyphs;
    std::vector<double> xs;
    double at = band.left + kNameInset;
    // Positions add up in fractions of a pixel, with the same advances the width test used, so
    // rounding does not build up and the drawn name fits as measured.
    for (char16_t c : shown) {
        glyphs.push_back(face->GlyphIndex(c));
        xs.push_back(at);
        at += face->Advance(c) * scale;
    }
    // The baseline sits one descent above the band's bottom, which keeps the low parts of letters
    // inside.
    memory.DrawGlyphs(*face, size, glyphs.data(), xs.data(), static_cast<int>(glyphs.size()),
                      band.bottom - face->Descent() * scale, color);
}

} // namespace

bool StaffStylesShown() {
    return Overlay().shown;
}

bool StaffStyleNamesShown() {
    return Overlay().names;
}

// Flips one of the two flags, then rebuilds if bands are to be seen and erases otherwise.
// Switching names while the bands are hidden therefore only changes what the next build will use.
void ToggleStaffStylesShown(bool names) {
    STAFFSTYLELIST& overlay = Overlay();
    (names ? overlay.names : overlay.shown) = !(names ? overlay.names : overlay.shown);
    if (overlay.shown && !IsStaffToolDelegated()) {
        overlay.Build();
        RepaintActiveScoreView();
    } else {
        overlay.Erase();
    }
}

bool ShowStyleBars() {
    return showStyleBars;
}

void SetShowStyleBars(bool on) {
    showStyleBars = on;
    // Which styles are hidden is decided during a build, so bands already built must be made
    // again. An overlay not built picks the switch up later.
    if (IsStaffStyleOverlayBuilt())
        BuildStaffStyleOverlay();
    RepaintActiveScoreView();
}

// Drops the bands and the built flag without a repaint. With the flag off, the tool's view-update
// hooks do not bring the bands back.
void ClearStaffStyleOverlay() {
    Overlay().elements.clear();
    Overlay().built = false;
}

// The one list that the free functions here and the painter share, created on first use.
STAFFSTYLELIST& GetStaffStyleList() {
    static STAFFSTYLELIST list;
    return list;
}

void STAFFSTYLELIST::Erase() {
    // Noted before the list is emptied, so that erasing an overlay without bands causes no
    // repaint.
    const bool any = !elements.empty();
    ClearStaffStyleOverlay();
    if (any)
        RepaintActiveScoreView();
}

bool IsStaffStyleOverlayBuilt() {
    return Overlay().built;
}

void BuildStaffStyleOverlay() {
    Overlay().Build();
}

// Makes all bands again from the reports of the drawn page. The built flag is set before the
// reports are looked at, so an overlay asked for while nothing is drawn stays requested, and the
// tool builds it after the next page drawing.
void STAFFSTYLELIST::Build() {
    STAFFSTYLELIST& overlay = *this;
    // A band built again stays selected.
    std::vector<STYLEASSIGNSTUFF> before;
    // The swap also empties the overlay, so new bands stack only against bands of this build and
    // not against their own former places.
    before.swap(overlay.elements);
    overlay.built = overlay.shown && !IsStaffToolDelegated();
    if (!overlay.built)
        return;
    const std::vector<const IMTREPORT*> reports = DrawnReports();
    if (reports.empty())
        return;
    const int16_t firstDrawn = reports.front()->measure, lastDrawn = reports.back()->measure;
    std::vector<int16_t> staves;
    for (const IMTREPORT* r : reports)
        if (std::find(staves.begin(), staves.end(), static_cast<int16_t>(r->staff)) == staves.end())
            staves.push_back(static_cast<int16_t>(r->staff));
    for (int16_t staff : staves) {
        int count = 0;
        StaffStyleAssign assign;
        // This call is only for the staff's number of assignments; the loop loads each record
        // again by its index.
        LoadStaffStyleAssign(staff, 0, assign, &count);
        for (int i = 0; i < count; ++i) {
            if (!LoadStaffStyleAssign(staff, i, assign) || assign.range.end.meas < firstDrawn ||
                assign.range.start.meas > lastDrawn || IsHiddenStyle(assign.style))
                continue;
            STYLEASSIGNSTUFF band;
            band.style = assign.style;
            band.range = assign.range;
            band.staff = staff;
            band.index = static_cast<int16_t>(i);
            // Staff, index and style must all match. An assignment that has moved to another index
            // since the last build comes back unselected.
            band.selected = std::any_of(before.begin(), before.end(), [&](const STYLEASSIGNSTUFF& old) {
                return old.selected && old.staff == staff && old.index == band.index && old.style == band.style;
            });
            // Built before it is added, as BuildBand compares the rectangles with everything
            // already in the list.
            BuildBand(reports, firstDrawn, lastDrawn, band);
            overlay.elements.push_back(std::move(band));
        }
    }
}

void PaintStaffStyleBands(GdiDC& memory) {
    Overlay().Draw(memory);
}

void STAFFSTYLELIST::Draw(GdiDC& memory) const {
    const STAFFSTYLELIST& overlay = *this;
    if (!overlay.built || overlay.elements.empty() || IsStaffToolDelegated())
        return;
    for (const STYLEASSIGNSTUFF& band : overlay.elements) {
        const COLORREF fill = GetDisplayColorAlways(band.selected ? kSelectedBandColor : kBandColor, false, false, 0);
        const std::u16string name = overlay.names ? StyleName(band.style) : std::u16string();
        for (const EHRECT& rect : band.rects) {
            // The stored rectangles stay in page coordinates and are converted at each paint, and
            // in BandHolds at each hit test.
            const RECT w = ReportRectToWindow(rect);
            memory.FillRect(w.left, w.top, w.right, w.bottom, fill);
            if (!name.empty())
                DrawBandName(memory, w, name, ContrastColor(fill));
        }
    }
}

namespace {
// The score view paints it in its place among the tools' marks.
const OverlayPainterRegistration staffStyleBandsPainted(&PaintStaffStyleBands, OverlayPlace::StaffStyleBands);
} // namespace

namespace {
// The right and bottom edges are excluded, so two bands that meet at an edge never both hold the
// same point.
bool BandHolds(const STYLEASSIGNSTUFF& band, POINT point) {
    return std::any_of(band.rects.begin(), band.rects.end(), [point](const RECT& rect) {
        const RECT w = ReportRectToWindow(rect);
        return point.x >= w.left && point.x < w.right && point.y >= w.top && point.y < w.bottom;
    });
}

// The last band under the point wins: a stacked band is drawn over the one below it.
const STYLEASSIGNSTUFF* BandAt(const std::vector<STYLEASSIGNSTUFF>& elements, POINT point) {
    for (auto band = elements.rbegin(); band != elements.rend(); ++band)
        if (BandHolds(*band, point))
            return &*band;
    return nullptr;
}
} // namespace

// Without Shift the bands under the point become the whole selection; with Shift they toggle and
// the others keep their state. It acts on all bands at the point, unlike BandAt, which picks one.
// The answer tells whether any state changed, so a plain click on the only selected band gives
// false.
bool STAFFSTYLELIST::SelectAtPoint(POINT point, bool shift) {
    bool changed = false;
    for (STYLEASSIGNSTUFF& band : elements) {
        const bool hit = BandHolds(band, point);
        const bool next = hit ? (shift ? !band.selected : true) : (shift && band.selected);
        changed = changed || next != band.selected;
        band.selected = next;
    }
    return changed;
}

void STAFFSTYLELIST::DeselectAll() {
    bool any = false;
    for (STYLEASSIGNSTUFF& band : elements) {
        any = any || band.selected;
        band.selected = false;
    }
    if (any)
        RepaintActiveScoreView();
}

// 0 means no band at the point, and callers test for it.
int16_t STAFFSTYLELIST::StyleAtPoint(POINT point) const {
    const STYLEASSIGNSTUFF* band = BandAt(elements, point);
    return band ? band->style : 0;
}

bool STAFFSTYLELIST::AssignmentAtPoint(POINT point, StaffStyleAssign& assign, int16_t& staff) const {
    const STYLEASSIGNSTUFF* band = BandAt(elements, point);
    if (!band)
        return false;
    // Starts from a fresh record, so only style and range come from the band. On a miss the
    // caller's values stay as they were.
    assign = StaffStyleAssign();
    assign.style = band->style;
    assign.range = band->range;
    staff = band->staff;
    return true;
}

// Gives the position in elements, not the assignment's index on its staff. Both outputs are left
// alone when nothing is selected.
bool STAFFSTYLELIST::FirstSelected(int& index, int16_t& style) const {
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].selected) {
            index = static_cast<int>(i);
            style = elements[i].style;
            return true;
        }
    return false;
}

bool SelectStaffStylesAtPoint(POINT point, bool shift) {
    return Overlay().SelectAtPoint(point, shift);
}

void DeselectStaffStyles() {
    Overlay().DeselectAll();
}

int16_t StaffStyleAtPoint(POINT point) {
    return Overlay().StyleAtPoint(point);
}

int16_t FirstSelectedStaffStyle() {
    int index = 0;
    int16_t style = 0;
    return Overlay().FirstSelected(index, style) ? style : 0;
}

bool AnyStaffStyleSelected() {
    return FirstSelectedStaffStyle() != 0;
}

bool StyleOverlayClick(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    // A click that changes no band is reported as not handled, and the tool goes on to its other
    // meanings of a click.
    if (!SelectStaffStylesAtPoint(point, click.shift))
        return false;
    if (SelectionHandleList* list = GetHandleList())
        list->DeselectAllHandles();
    // Selected bands and a selected region exclude each other. A click that only cleared bands
    // leaves the region.
    if (AnyStaffStyleSelected())
        ClearCurrentRegion();
    RepaintActiveScoreView();
    return (click.doubleClick && StaffStyleAtPoint(point) > 0) || AnyStaffStyleSelected();
}

// The mode picks where assignments are removed: the score, all linked parts, both, or otherwise
// the current part. Score work needs the score to be current, so the part is switched first and
// restored at the end.
bool DeleteSelectedStyleAssignments(int partMode) {
    STAFFSTYLELIST& overlay = Overlay();
    const uint16_t previous = GetCurrentPartId();
    if (partMode == kStylePartModeScore || partMode == kStylePartModeAll)
        SetCurrentPart(SCORE_PART_ID, false);
    bool deleted = false;
    // Runs from the back because each erase shifts the elements behind it; the indexes still to
    // come stay valid.
    for (size_t i = overlay.elements.size(); i-- > 0;) {
        const STYLEASSIGNSTUFF& band = overlay.elements[i];
        if (!band.selected)
            continue;
        StaffStyleAssign record;
        record.style = band.style;
        record.range = band.range;
        // The call stands left of the "or" so that it runs even when an earlier band has already
        // set deleted.
        if (partMode != kStylePartModeParts)
            deleted = RemoveStaffStyleAssignment(band.staff, record) || deleted;
        if (partMode == kStylePartModeParts || partMode == kStylePartModeAll)
            deleted = RemoveStaffStyleAssignmentInAllParts(record, band.staff) || deleted;
        // The erase comes last, since band refers to this very element.
        overlay.elements.erase(overlay.elements.begin() + static_cast<std::ptrdiff_t>(i));
    }
    SetCurrentPart(previous, false);
    return deleted;
}

bool CopySelectedStylesToAllParts() {
    const uint16_t current = GetCurrentPartId();
    bool copied = false, firstConflict = true;
    // A copy of the list, so the loop does not depend on the overlay staying unchanged while the
    // styles are copied to other parts.
    const std::vector<STYLEASSIGNSTUFF> bands = Overlay().elements;
    for (auto band = bands.rbegin(); band != bands.rend(); ++band)
        if (band->selected)
            copied = CopyStaffStylesToOtherParts(current, band->staff, band->range, firstConflict) || copied;
    SetCurrentPart(current, false);
    return copied;
}
