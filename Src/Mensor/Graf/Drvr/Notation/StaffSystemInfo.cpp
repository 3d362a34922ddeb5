/*
 * Places staff systems on the page, draws them, and keeps the table of reports that drawing leaves
 * behind. LayOutSystem places a system, settles which measures it holds and saves the result.
 * DrawSystem walks those measures from left to right to fix their places in a list, then goes over
 * the list again to draw their contents. The report table finds staff-measures through a chained
 * index that is rebuilt when the reports change under it. Scale lives in the shared graphics
 * state, so each step depends on the scale left by the one before it.
 */
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureFit.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureItems.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "Mensor/Graf/Drvr/Notation/Measures/SystemMeasure.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/OptimizedStaffServices.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeList.h"
#include "Mensor/Graf/Drvr/Notation/SystemDrawingAids.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace {

constexpr float kHiddenMarkerPen = 1.84375f;
constexpr int32_t kBarlineUnits = 64;
// A measure's barline ends at its right edge.
constexpr uint8_t kLeftwardBarline = 1;
// The display-colour category of the beat staff's barlines and the colour of a special staff's.
constexpr int32_t kBeatStaffBarlineColor = 23;
constexpr COLORREF kSpecialStaffColor = 0xBFD7DA;
// The scroll view's system number when it shows the score's list.
constexpr int16_t kScrollViewSystem = -9;
constexpr int32_t kFullHorizontalScale = 10000;
constexpr float kFullSize = 100;
constexpr float kHiddenMarkerDash = 10;
// How far above and below its system a part of a split measure may draw (ledger lines, texts).
constexpr int32_t kSplitClipReach = 4 * 288;

// This state outlasts a single drawing: the flag decides whether hidden-staff markers are drawn,
// and the list collects them across systems. The global reset returns both to their starting
// values.
bool staffToolActive = false;
std::vector<HiddenStaffMarker> hiddenStaffMarkers;
const GlobalReset resetStaffTool([] {
    staffToolActive = false;
    hiddenStaffMarkers.clear();
});

// Line spaces are compared after normalising, so two stored values that draw at the same spacing
// do not break a staff's lines into separate stretches.
bool DrawsSameLines(const StaffSpec& a, const StaffSpec& b) {
    return a.topLines == b.topLines && a.botLines == b.botLines &&
           NormalizedLineSpace(a.lineSpace) == NormalizedLineSpace(b.lineSpace) &&
           (a.instflag & StaffInstFlag::NoStaffLines) == (b.instflag & StaffInstFlag::NoStaffLines);
}

// The scale is a percentage: a width of 600 at 90 gives 540.
int32_t ScaledWidth(int32_t width, double scale) {
    return MulDivRound(width, scale, 100);
}

} // namespace

std::vector<HiddenStaffMarker>& GetHiddenStaffMarkers() {
    return hiddenStaffMarkers;
}

bool IsStaffToolActive() {
    return staffToolActive;
}

void SetStaffToolActive(bool active) {
    staffToolActive = active;
}

// Sets the system's edges from its spec and staff list and returns its bottom in page units. The
// edges themselves are kept in the system's own scaled units, so the two must not be mixed. The
// list and the staff specs have to be loaded already, because the names' room is worked out from
// them.
int32_t StaffSystemInfo::PlaceSystem(int32_t pageTop, const RECT& margin, bool firstOnPage) {
    topY = pageTop;
    leftX = margin.left + spec.left;
    rightX = std::max<int32_t>(margin.right + spec.right, leftX);
    // Distances run downward as negative numbers, so the minimum is the lowest shown staff. Staves
    // at 0, -300 and -620 with a spec bottom of -96 give a height of -716. With no staff shown the
    // depth stays 0.
    int32_t depth = 0;
    for (int i = 0; i < iuList.GetSize(); ++i)
        if (IsStaffShown(i))
            depth = std::min(depth, iuList[i].separ);
    const int32_t height = depth + spec.bottom;
    // The first system of a page that would reach below the bottom margin is reduced until it fits, when its
    // heights scale with its staves; a later one goes to the next page.
    const int32_t reach = MulDivRound(-height, spec.GetStaffScale(), 100), room = pageTop - margin.bottom;
    // With 500 of room, a reach of 716 and a system percentage of 100, the result is floor(69.8) =
    // 69. Rounding down keeps the reduced system inside the margin, and the lower limit of 1 keeps
    // the scale from becoming zero.
    if (firstOnPage && (spec.staveflag & SystemFlag::ScalesWithStaff) && room > 0 && reach > room)
        spec.ssysPercent = static_cast<int16_t>(std::max(1.0, std::floor(spec.ssysPercent * double(room) / reach)));
    bottomY = topY + height;
    int32_t pageBottom = bottomY;

    double r = spec.GetStaffScale();
    // The comparison is made in hundredths of a percent, so a tiny floating-point difference from
    // 100 does not count as a reduction.
    if (MulDivRound(r, 100, 1) != 10000) {
        // The graphics state is about to shrink or enlarge everything, so page positions are
        // divided by the scale first. At 50 percent a top of 400 is stored as 800 and lands on 400
        // again when drawn.
        topY = MulDivRound(topY, 100, r);
        leftX = MulDivRound(leftX, 100, r);
        bottomY = MulDivRound(bottomY, 100, r);
        if (spec.staveflag & SystemFlag::FromFormat)
            rightX = MulDivRound(rightX, 100, r);
        // Here the height is already in the system's units and shrinks with the staves. A height
        // of -716 at 50 percent takes 358 on the page, which is what the returned bottom has to
        // reflect.
        if (spec.staveflag & SystemFlag::ScalesWithStaff) {
            bottomY = height + topY;
            pageBottom = pageTop + MulDivRound(height, r, 100);
        }
        // The new zoom is relative to the zoom in force. A second call without restoring the
        // page's zoom would apply the reduction twice, for example 50 percent of 50 percent.
        GState& g = GetGState();
        float s = static_cast<float>(r * g.uniformZoom / 100);
        g.SetUniformScale(s > 0 ? s : 100, false, true);
        g.SetFontScale(static_cast<float>(r * g.fontScaling / 100), false);
    }
    uniformScale = GetGState().uniformZoom;
    // The system starts where its staves' and groups' names leave room: no name starts left of the page's margin.
    const int32_t printableLeft = MulDivRound(margin.left, 100, r);
    // Names can push the left edge in only as far as the right edge, so the system's width never
    // becomes negative here. The room is measured after the scale is set, in the same units as
    // leftX.
    leftX = std::min(rightX, leftX + RoomForNames(leftX, printableLeft, !ShowsFullStaffNames()));
    return pageBottom;
}

// Returns false when the system does not fit on the page and belongs on the next one. In that case
// measure and newY have already been changed, but the closing save of the spec and the split is
// skipped. The graphics state keeps the system's scale on return, so the caller has to restore the
// page's scale itself.
bool StaffSystemInfo::LayOutSystem(int16_t n, int16_t& measure, int32_t y, int32_t& newY, const RECT& margin,
                                   RECT& systemRect, int32_t listOption, int32_t layoutMode, bool firstOnPage) {
    system = laidOutSystem = n;
    this->firstOnPage = firstOnPage;
    (void)listOption; // the list a new system copies is the default list until the second page-view list exists
    if (spec.Load(n)) {
        // A stored start measure overrides the caller's and is handed back through measure. A
        // start of 0 means none has been settled, so the caller's is taken and saved.
        if (spec.mestart == 0) {
            spec.mestart = measure;
            spec.Save(n);
        } else {
            measure = spec.mestart;
        }
    } else {
        spec.InitFromDefaults(n, measure, 0, GetCurrentPageFormat());
        spec.Save(n);
    }
    firstMeasure = lastMeasure = measure;
    const int32_t pageTop = y + spec.betweenSystems + spec.top;
    iuList.Load(spec.GetIUListId());
    staffSpecs.Build(spec.GetIUListId(), MeasPoint{measure, 0});
    const GState& state = GetGState();
    // These are read before PlaceSystem changes them, since a second placement has to start from
    // the page's own scale.
    const float pageZoom = state.uniformZoom, pageFontScaling = state.fontScaling;
    int32_t pageBottom = PlaceSystem(pageTop, margin, firstOnPage);

    // A stored end is reused unless layout mode 2 asks for a new fit. The horizontal percentage is
    // held in hundredths, so values below 50 round to 0 and count as not yet fitted.
    if (spec.mend != 0 && layoutMode != 2) {
        // The piece's last system is fitted every time: where it ends depends on its stretch.
        if (MulDivRound(spec.GetHorzPercent(), 1, 100) == 0 || !MSPEC::MeasureExists(spec.mend))
            FitMeasuresIntoSystem(spec.mestart, spec.mend, leftX, rightX);
        else if (spec.staveflag & SystemFlagMore::Split)
            split.Load(n);
    } else {
        FitMeasuresIntoSystem(spec.mestart, spec.mend, leftX, rightX);
    }
    // A system with a staff list of its own takes back the staves it left out that hold music in the measures it
    // now holds, and inside an edit lets go of those hidden throughout them; when its staves change it is placed
    // again at the page's scale, keeping its measures.
    if (spec.HasIUList() &&
        Notify<OptimizedStaffServices>().RecheckOptimizedStaves(*this, UndoRecordingState == kUndoRecordingOn)) {
        // The staff list has changed, so the specs are rebuilt before anything reads them by slot.
        // The page's zoom is then restored, because PlaceSystem scales relative to the current
        // one.
        staffSpecs.Build(spec.GetIUListId(), MeasPoint{spec.mestart, 0});
        GState& g = GetGState();
        g.SetUniformScale(pageZoom, false, true);
        g.SetFontScale(pageFontScaling, false);
        pageBottom = PlaceSystem(pageTop, margin, firstOnPage);
        FitMeasuresIntoSystem(spec.mestart, spec.mend, leftX, rightX);
    }

    // The end is exclusive and becomes the next system's start. With an end of 9 the last whole
    // measure is 8, but when measure 9 is split here the last measure is 9 as well.
    measure = spec.mend;
    // A measure split at the system's end is its last, also when the system holds only a part of it.
    lastMeasure = spec.mend == split.preSplitMeas || spec.mend == split.postSplitMeas
                      ? spec.mend
                      : static_cast<int16_t>(spec.mend - 1);
    systemRect = RECT{leftX, topY, rightX, bottomY};
    // The next system goes on from this one's bottom on the page, whatever this one's reduction.
    newY = pageBottom;
    // The first system on a page is accepted even if it is too tall, because moving it to another
    // page would not give it more room.
    if (!firstOnPage && pageBottom < margin.bottom)
        return false;
    // Without a split the stored split record is deleted, so that a later load cannot bring back
    // one from an earlier layout.
    if (split.preSplitMeas != 0 || split.postSplitMeas != 0)
        split.Save(n);
    else
        FrozenSplit::Delete(n);
    spec.Save(n);
    return true;
}

bool StaffSystemInfo::ShowsFullStaffNames() const {
    return !(spec.staveflag & SystemFlagMore::AbbreviatedNames) && StaffSystemSpec::UsesFullStaffNames(system);
}

// Gives a measure's stored width and, through next, where the walk goes on. A multimeasure rest at
// 5 with stopBefore 9 answers with the rest's width and 9, so measures 6 to 8 are passed over.
int32_t StaffSystemInfo::MeasureWidthInSystem(int16_t measure, const MSPEC& measureSpec, int16_t& next) {
    MultimeasureRest rest;
    // A rest that would not lead forward is ignored, which guarantees that next is always greater
    // than measure and that loops stepping by it come to an end.
    if (rest.Load(measure) && rest.stopBefore > measure) {
        next = rest.stopBefore;
        return rest.measureWidth;
    }
    next = static_cast<int16_t>(measure + 1);
    return measureSpec.measpace;
}

// Tells whether the measure ends the system with no signature change behind it. The two flags tell
// the caller which changes to draw after the barline.
bool StaffSystemInfo::CheckSystemEndCourtesy(int16_t measure, int16_t next, const MSPEC& measureSpec, int16_t systemEnd,
                                             int16_t splitMeasure, bool& courtesyKey, bool& courtesyTime) const {
    (void)measure;
    courtesyKey = courtesyTime = true;
    // Inside the system, or before a measure split at its end, changes are drawn normally. Both
    // flags therefore stay true while the answer is false.
    if (next != systemEnd || (splitMeasure != 0 && systemEnd == splitMeasure))
        return false;
    courtesyKey = courtesyTime = false;
    const SystemOptions options = GetSystemOptions();
    if ((measureSpec.auxflag & MeasureAuxFlag::KeepNoChangeWidths) || (!options.courtesyKey && !options.courtesyTime) ||
        !MSPEC::MeasureExists(next))
        return true;
    // The changes are measured from x 0 without drawing, so any result other than 0 means that a
    // signature would appear.
    courtesyKey = options.courtesyKey && DrawSystemEndChanges(next, 0, false, true, false, true) != 0;
    courtesyTime = options.courtesyTime && DrawSystemEndChanges(next, 0, false, false, true, true) != 0;
    return !courtesyKey && !courtesyTime;
}

// Measures or draws the key and time changes before measure next and returns the pen position
// behind them. Using one routine for both purposes keeps the width reserved at a system's end
// equal to the width drawn there.
int32_t StaffSystemInfo::DrawSystemEndChanges(int16_t next, int32_t x, bool draw, bool key, bool time, bool courtesy,
                                              bool* keyDrawn, bool* timeDrawn) const {
    const int32_t start = x;
    if (key)
        x = DrawSystemKeySignatures(*this, next, x, draw, false, nullptr, false, courtesy);
    const int32_t afterKey = x;
    if (time) {
        const MSPEC nextSpec(next), previousSpec(next - 1);
        const int16_t space = GetSystemOptions().spaceBeforeTimeWithKey;
        // The gap is added only when a key was placed and a time signature will follow it, which
        // is found by measuring the time column at 0 first. A key ending at 40 with a space of 12
        // puts the time signature at 52.
        if (afterKey != start && space != 0 &&
            DrawTimeSigColumn(next, topY, 0, false, false, nullptr, false, courtesy, nextSpec, previousSpec) != 0)
            x += space;
        x = DrawTimeSigColumn(next, topY, x, draw, false, nullptr, false, courtesy, nextSpec, previousSpec);
    }
    if (keyDrawn)
        *keyDrawn = afterKey != start;
    if (timeDrawn)
        *timeDrawn = x != afterKey;
    return x;
}

// Collects the groups that apply to this system for DrawSystemGroups to use. It has to run again
// for each drawing, since groups can change between drawings.
void StaffSystemInfo::CollectGroups() {
    groups.clear();
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        // A group the file reader bound to this system takes its measures first.
        GroupSpec stored;
        if (UndoRecordingState == kUndoRecordingOn && stored.Load(group, kScoreIUList) &&
            (stored.startMeas == -system || stored.endMeas == 0))
            ConvertSystemBoundGroups(system, false, true);
        SystemGroup shown;
        // A group that does not initialise for this system is left out, so the drawing code needs
        // no further test.
        if (shown.InitFromSystem(*this, group))
            groups.push_back(shown);
    }
}

// Draws the barline, or only measures it when draw is false, and returns its width in whole units.
// It takes one of two ways: a single line through the whole system at its end, or the groups'
// barlines first and then one for each remaining staff.
int32_t StaffSystemInfo::DrawMeasureBarline(int16_t measure, int32_t y, int32_t x, uint8_t leftward, bool atSystemEnd,
                                            bool draw, const MSPEC& mspec) const {
    const BarlineOptions& options = GetBarlineOptions();
    uint8_t kind = GetMeasureBarlineStyle(mspec);
    // A measure of kind None without the hide flag goes on, because its groups may still have
    // barlines to draw.
    if (!options.shown || ((mspec.auxflag & MeasureAuxFlag::HideBarline) && kind == BarlineStyle::None))
        return 0;
    const int32_t at = x * kBarlineUnits;
    if (draw)
        if (PageProgressCallbackFunction progress = GetPageProgressCallback())
            progress(kPageProgressBarline, system, 0, 0);
    // The staves are read at the measure's last position, so a staff change inside the measure
    // already counts. A duration of 4096 gives position 4095, and the maximum keeps an empty
    // measure at 0.
    const StaffSpecList atEnd = SpecsAt(MeasPoint{measure, std::max(mspec.GetMeasureDuration(false) - 1, 0)});
    if (atEnd.GetSize() == 0)
        return 0;
    // Inside the system a staff takes the barline as the next measure starts too.
    StaffSpecList atNext;
    if (!atSystemEnd)
        atNext = SpecsAt(MeasPoint{static_cast<int16_t>(measure + 1), 0});
    const StaffSpecList* next = atSystemEnd ? nullptr : &atNext;
    const bool pieceEnd = measure == MSPEC::CountMeasures();
    if (options.finalAtPieceEnd && atSystemEnd && pieceEnd && kind == BarlineStyle::Normal)
        kind = BarlineStyle::Final;
    const int16_t shape = mspec.customBarShape;
    const bool toLeft = leftward != 0;
    auto rounded = [](int32_t width) { return MulDivRound(width, 1, kBarlineUnits); };

    // A tick stays on each staff.
    const bool throughSystem = atSystemEnd && kind != BarlineStyle::Tick &&
                               (options.systemEndThrough || (options.pieceEndThrough && pieceEnd));
    if (throughSystem) {
        // The width does not depend on the staves' positions here, so a barline at 0 is measured
        // without looking for usable staves.
        if (!draw)
            return rounded(DrawBarline(kind, shape, 0, 0, at, toLeft, false, false));
        int first = -1, last = -1;
        for (int slot = 0; slot < atEnd.GetSize(); ++slot)
            if (IsStaffUsableForBarline(atEnd[slot], false)) {
                if (first < 0)
                    first = slot;
                last = slot;
            }
        if (first < 0)
            return 0;
        int32_t top = 0, bottom = 0, lastTop = 0, lastBottom = 0;
        // Only the top of the first usable staff and the bottom of the last one are used. The line
        // between them also crosses the gaps and any unusable staves in between.
        SlotBarlineEnds(*this, first, y, atEnd[first], nullptr, false, &top, &bottom);
        SlotBarlineEnds(*this, last, y, atEnd[last], nullptr, false, &lastTop, &lastBottom);
        return DrawBarlineRounded(toLeft, at, lastBottom, kind, shape, top);
    }

    // Group barlines come first and mark the slots they have dealt with. The staff loop below
    // skips marked slots, so no staff gets two barlines.
    std::vector<uint8_t> marks;
    int32_t widest = DrawGroupBarlines(*this, marks, y, at, kind, shape, toLeft, true, draw, atEnd, next, false);
    if (kind == BarlineStyle::None)
        return widest;
    for (int slot = 0; slot < atEnd.GetSize(); ++slot) {
        if (slot < static_cast<int>(marks.size()) && marks[static_cast<size_t>(slot)])
            continue;
        const StaffSpec& end = atEnd[slot];
        if (end.instflag & BarlineStaffFlag::NoBarline)
            continue;
        // A staff hidden at the end of this measure still gets the barline when it is shown at the
        // start of the next one. At the system's end there is no next measure to look at, so
        // hidden means skipped.
        if (end.IsHidden() && (!next || (*next)[slot].IsHidden()))
            continue;
        int32_t top = 0, bottom = 0;
        SlotBarlineEnds(*this, slot, y, end, next ? &(*next)[slot] : nullptr, kind == BarlineStyle::Tick, &top,
                        &bottom);
        const bool beatStaff = iuList[slot].inst == kBeatStaff, special = iuList[slot].IsSpecialStaff();
        const COLORREF previous = GetDrawColor();
        if (beatStaff)
            SetDisplayColor(kBeatStaffBarlineColor, false, false, -1);
        else if (special)
            SetDrawColor(kSpecialStaffColor);
        widest = std::max(widest, rounded(DrawBarline(kind, shape, top, bottom, at, toLeft, draw, false)));
        if (special || (beatStaff && GetColorDisplay()))
            SetDrawColor(previous);
        // When only measuring, the first staff that takes a barline gives the width and the others
        // are not visited.
        if (!draw)
            break;
    }
    return widest;
}

// Runs one line from the top of the first shown staff to the bottom of the last, in 1/64 units. A
// system without shown staves gets none.
void StaffSystemInfo::DrawSystemBarline(int32_t x, uint8_t style, int16_t shape) const {
    int first = -1, last = -1;
    for (int slot = 0; slot < iuList.GetSize(); ++slot)
        if (IsStaffShown(slot)) {
            if (first < 0)
                first = slot;
            last = slot;
        }
    if (first >= 0)
        DrawBarline(style, shape, StaffTop(first) * 64, (StaffTop(last) - kStaffHeight) * 64, x * 64, false, true,
                    false);
}

namespace {

// The left barline of a system that starts with the measure: the measure's own left style, or for the default
// style the plain barline, or (when the default follows the measure before) none for measure 1 and else the
// previous measure's right barline, a tick counting as plain.
uint8_t SystemStartBarlineStyle(int16_t first, bool followsMeasure, int16_t& shape) {
    const MSPEC measure(first);
    auto style = static_cast<uint8_t>(measure.newflag & BarlineStyle::Mask);
    shape = measure.customLeftBarShape;
    if (style != BarlineStyle::Default)
        return style;
    // The plain barline and the empty one must not carry the custom left shape read above, so the
    // shape is cleared before the default is resolved.
    shape = 0;
    if (!followsMeasure)
        return BarlineStyle::Normal;
    if (first <= 1)
        return BarlineStyle::None;
    const MSPEC previous(first - 1);
    style = static_cast<uint8_t>(previous.meflag & BarlineStyle::Mask);
    shape = previous.customBarShape;
    return style == BarlineStyle::Tick || style == BarlineStyle::Default ? BarlineStyle::Normal : style;
}

} // namespace

// Returns the pen position after the left barline, or x unchanged when there is none. A system
// with one shown staff follows a different option than one with several.
int32_t StaffSystemInfo::DrawSystemStartBarline(int32_t x, int16_t first, bool draw) {
    int shown = CountShownStaves();
    if (shown == 0)
        return x;
    const SystemOptions options = GetSystemOptions();
    if (shown == 1 ? !options.leftBarlineSingleStaff : !options.leftBarlineMultiStaff)
        return x;
    int16_t shape = 0;
    const uint8_t style = SystemStartBarlineStyle(first, options.leftBarlineFollowsMeasure, shape);
    if (style == BarlineStyle::None)
        return x;
    if (draw)
        DrawSystemBarline(x, style, shape);
    // The width is measured in a separate call that does not draw, so the pen moves equally far
    // whether or not drawing is on.
    return x + MulDivRound(DrawBarline(style, shape, 0, 0, x * 64, false, false, false), 1, 64);
}

// Draws each staff's lines and its name, then the markers of left-out staves and the groups.
// Special staves are handled apart and do not count as a neighbour when staff distances are shown.
void StaffSystemInfo::DrawSystemStaves(int32_t top, int32_t left, int32_t right, bool fullNames) {
    (void)top;
    const bool distances = ShowsStaffDistances();
    int previous = -1;
    for (int slot = 0; slot < iuList.GetSize(); ++slot) {
        if (iuList[slot].IsSpecialStaff()) {
            DrawSpecialStaff(iuList[slot].inst, StaffTop(slot), left, right);
            continue;
        }
        // The lines are drawn before the test for being shown, because a staff hidden at the
        // system's start can appear in a later measure.
        DrawStaffStretches(slot, left, right);
        if (!IsStaffShown(slot))
            continue;
        int32_t y = StaffTop(slot);
        // The upper staff's distance is less negative than the lower one's, so the difference is
        // positive: -300 minus -620 is 320.
        if (distances && previous >= 0)
            DrawStaffDistance(iuList[previous].separ - iuList[slot].separ, left, y);
        previous = slot;
        DrawStaffName(iuList[slot].inst, left, y, !fullNames, kNewMarker);
    }
    DrawHiddenStaffMarkers(left, right);
    DrawSystemGroups(fullNames);
}

void StaffSystemInfo::DrawStaffStretches(int slot, int32_t left, int32_t right) const {
    const int16_t staff = iuList[slot].inst;
    const int32_t y = StaffTop(slot), percent = spec.GetStaffPercent(staff);
    auto draw = [&](const StaffSpec& lines, int32_t from, int32_t to) {
        if (IsOutsideHorizontally(from, to) == Outside::Visible)
            DrawLines(lines, y, from, to, percent);
    };
    // Without measure places there is nothing to split at, so the staff's lines run across the
    // whole width in the form they have at the system's start.
    if (measures.empty()) {
        if (IsStaffShown(slot))
            draw(slot < staffSpecs.GetSize() ? staffSpecs[slot] : StaffSpec(staff), left, right);
        return;
    }
    // A stretch of one set of lines starts at the barline before its first measure (the system's left edge for the
    // first) and ends at the barline after its last (the system's right edge for the last).
    std::optional<StaffSpec> open;
    int32_t start = left;
    for (size_t i = 0; i < measures.size(); ++i) {
        const int32_t from = i == 0 ? left : measures[i - 1].x + measures[i - 1].width;
        // The staff is read again at each measure, so a style that changes or hides its lines
        // takes effect from that measure's barline.
        const StaffSpec at(staff, MeasPoint{measures[i].measure, 0});
        const bool hidden = at.IsHidden();
        // A change closes the open stretch at the barline, and the next test can open a new one at
        // the same place. Lines of different forms therefore meet without a gap, while a hidden
        // measure leaves one.
        if (open && (hidden || !DrawsSameLines(*open, at))) {
            draw(*open, start, from);
            open.reset();
        }
        if (!hidden && !open) {
            open = at;
            start = from;
        }
    }
    if (open)
        draw(*open, start, right);
}

void StaffSystemInfo::DrawSystemGroups(bool fullNames) const {
    for (const SystemGroup& group : groups) {
        group.DrawBracketObject(*this, true);
        group.DrawName(*this, fullNames);
    }
}

// Draws a dashed line where the system leaves out a staff of the score and records it in the
// shared marker list. It works only on the screen while the staff tool is active.
void StaffSystemInfo::DrawHiddenStaffMarkers(int32_t left, int32_t right) const {
    EGraphicsContext* c = CurrentContext();
    if (!staffToolActive || !IsScreenOutput() || !c || !c->IsDrawing() || GetPageDrawOptions() != 0)
        return;
    const IULIST score(kScoreIUList);
    // A system whose list is at least as long as the score's is treated as leaving nothing out.
    if (iuList.GetSize() >= score.GetSize())
        return;
    // Where the system places a staff of the score's list: its top, or nothing when it leaves the staff out.
    // FindStaff answers 1-based slots, 0 for none.
    auto shownTop = [&](int scoreSlot, int32_t& top) {
        const int slot = iuList.FindStaff(score[scoreSlot].inst, 0) - 1;
        if (slot < 0 || !IsStaffShown(slot))
            return false;
        top = StaffTop(slot);
        return true;
    };
    for (int k = 0; k < score.GetSize(); ++k) {
        if (score[k].IsSpecialStaff() || iuList.FindStaff(score[k].inst, 0) > 0)
            continue;
        if (StaffSpec(score[k].inst, MeasPoint{firstMeasure, 0}).IsHidden())
            continue;
        // Midway between the shown neighbours, by the score's distances when one side has none.
        int32_t above = 0, below = 0;
        int a = k - 1, b = k + 1;
        while (a >= 0 && !shownTop(a, above))
            --a;
        while (b < score.GetSize() && !shownTop(b, below))
            ++b;
        const bool hasAbove = a >= 0, hasBelow = b < score.GetSize();
        if (!hasAbove && !hasBelow)
            continue;
        // Between neighbours at 0 and -600 the marker stands at -300. With only an upper neighbour
        // at 0 and a score distance of 300 down to this staff, it stands at -150.
        int32_t y = 0;
        if (hasAbove && hasBelow)
            y = (above + below) / 2;
        else if (hasAbove)
            y = above + (score[k].separ - score[a].separ) / 2;
        else
            y = below + (score[k].separ - score[b].separ) / 2;
        const auto slot = static_cast<int16_t>(k + 1);
        // Several staves left out between the same neighbours fall on the same y. The line is then
        // drawn once, and the marker gathers all their slots, numbered from 1 in the score's list.
        auto same = std::find_if(hiddenStaffMarkers.begin(), hiddenStaffMarkers.end(),
                                 [&](const HiddenStaffMarker& m) { return m.system == system && m.y == y; });
        if (same != hiddenStaffMarkers.end()) {
            same->slots.push_back(slot);
            continue;
        }
        // The pen and colour belong to the shared context, so both are saved here and put back
        // right after the line.
        const PenStyle saved = c->pen;
        COLORREF previous = 0;
        c->GetColor(&previous);
        const COLORREF highlight = GetHighlightColor();
        c->SetColor(&highlight);
        c->SetPenAndRealize(1, kHiddenMarkerPen, kHiddenMarkerDash, kHiddenMarkerDash, 0);
        c->Line(float(left), float(y), float(right), float(y));
        c->pen = saved;
        c->SetColor(&previous);
        hiddenStaffMarkers.push_back(HiddenStaffMarker{system, {slot}, left, kHiddenMarkerPen, y});
    }
}

// Ties read the staff measure's extent, whether it starts or ends the system, and the key and time signature
// change drawn before it, which ties crossing into it leave a gap for.
void StaffSystemInfo::RecordTieMeasure(int16_t staff, const MeasureReport& report, int32_t staffTop) const {
    TieList* ties = TieList::GetCurrent();
    if (!ties)
        return;
    TieStaffMeasure m;
    m.reportStaff = m.staff = staff;
    m.measure = report.measure;
    m.left = report.x;
    m.right = report.x + report.width;
    m.systemStart = (report.flags & MeasureReportFlag::FirstOfSystem) != 0;
    m.systemEnd = (report.flags & MeasureReportFlag::LastOfSystem) != 0;
    m.systemZoom = GetGState().uniformZoom;
    m.systemFontScaling = GetGState().fontScaling;
    // The area is the gap between the previous measure's right edge and this one's left edge. A
    // previous measure at 100 with width 400 and this one at 540 give an area that starts at 500
    // and is 40 wide.
    for (const MeasureReport& before : measures)
        if (before.measure + 1 == report.measure && before.x + before.width < report.x)
            m.firstArea = {before.x + before.width, report.x - before.x - before.width, staffTop - kStaffHeight,
                           kStaffHeight};
    ties->RecordStaffMeasure(m);
}

void StaffSystemInfo::DrawEmptyStaffMeasure(int16_t staff, int16_t measure, int32_t x, int32_t staffTop, int32_t width,
                                            int32_t front, int32_t back) const {
    const StaffSpec staffSpec(staff, MeasPoint{measure, 0});
    if (MultimeasureRest::Exists(measure)) {
        if (staffSpec.moreFlags & StaffMoreFlag::ShowsMultimeasureRests)
            DrawMultimeasureRest(measure, staffTop, 100, x, x + width, NormalizedLineSpace(staffSpec.lineSpace) / 64);
    } else if (!(staffSpec.flag & StaffFlag::HidesRests)) {
        // The rest gets the room between the front and back parts: 600 with a front of 80 and a
        // back of 20 leaves 500. Parts wider than the measure give 0.
        DrawEmptyMeasureRest(staffSpec, front, back, std::max(width - front - back, 0), x, staffTop,
                             GetPickupValue(measure) > 0);
    }
}

static uint16_t RepeatFlagsOf(bool opensSystem, bool closesSystem) {
    return static_cast<uint16_t>((opensSystem ? RepeatDrawFlag::OpensSystem : 0) |
                                 (closesSystem ? RepeatDrawFlag::ClosesSystem : 0));
}

// Works in two passes. The first moves the pen from left to right, draws barlines and signatures,
// and records each measure's place; the second draws staves and measure contents from those
// records. With draw false the places are still worked out.
bool StaffSystemInfo::DrawSystem(bool draw, bool firstOnPage) {
    this->firstOnPage = firstOnPage;
    const double hScale = spec.GetHorzPercent() / 100.0;
    // The marker opened here stays open around everything the system draws and is closed just
    // before the final return.
    AppendSystemMarker(system);
    bool canDraw = draw && IsDrawingNow();
    if (canDraw && !scrollView)
        DrawLayoutIcons(firstMeasure, MSPEC(firstMeasure), leftX, rightX, topY);
    // The measure list, groups and staff infos all describe the current drawing, so they are
    // rebuilt before anything reads them. DrawStaffName can file its report only in staff infos
    // that already exist.
    measures.clear();
    CollectGroups();
    RebuildStaffInfos(firstMeasure);

    const SystemOptions& options = GetSystemOptions();
    // The spaces the options put before the key and time signature at the start, where they are drawn.
    const bool startSpaces =
        options.spaceBeforeKey != 0 || options.spaceBeforeTime != 0 || options.spaceBeforeTimeWithKey != 0;
    const SystemStartWidths start = startSpaces ? GetStartWidths(firstMeasure) : SystemStartWidths{};
    int32_t penX = DrawSystemStartBarline(leftX, firstMeasure, canDraw);
    penX = DrawSystemClefs(firstMeasure, topY, penX, canDraw, firstOnPage);
    const bool endsInClef = penX != leftX;
    // The space is added before the position is remembered, so the space alone does not count as a
    // drawn key signature.
    penX += start.keySpace;
    int32_t before = penX;
    penX = DrawSystemKeySignatures(*this, firstMeasure, penX, canDraw, true, nullptr, false, false);
    bool keyDrawn = penX != before, timeDrawn = false;
    // A system that starts inside a split measure does not show the time signature again.
    if (split.postSplitMeas == 0) {
        penX += start.timeSpace;
        before = penX;
        penX = DrawTimeSigColumn(firstMeasure, topY, penX, canDraw, true, nullptr, false, false, MSPEC(firstMeasure),
                                 MSPEC(firstMeasure - 1));
        timeDrawn = penX != before;
    }
    penX += spec.extraStartSystemSpace;

    // The system ends inside the measure that starts the next one.
    const bool endsInSplit = !scrollView && split.preSplitMeas != 0 && split.preSplitMeas == spec.mend;
    // The leading space of a measure: the spacing after what was drawn just before it.
    auto leadingSpace = [&](int16_t m) {
        return GetMeasureLeadingSpace(options, timeDrawn, keyDrawn, m == firstMeasure && endsInClef);
    };
    // MeasureWidthInSystem sets next in each round, so a multimeasure rest is crossed in one step.
    // The end measure itself is not part of this walk.
    for (int16_t m = firstMeasure, next = m; m < spec.mend; m = next) {
        MSPEC mspec(m);
        // The scroll view's endless system ends at the right limit.
        if (mspec.number == 0 || (scrollView && penX >= rightX))
            break;
        int32_t storedWidth = MeasureWidthInSystem(m, mspec, next);
        const bool continuesSplit = !scrollView && m == firstMeasure && split.postSplitMeas == m;
        // A continued measure takes only the width of its second part instead of the whole
        // measure's.
        if (continuesSplit)
            storedWidth = split.postSplitWidth;
        // After a multimeasure rest its last measure closes it: its barline and what follows it.
        const MSPEC closing = next == m + 1 ? mspec : MSPEC(next - 1);
        const bool last = next >= spec.mend;
        bool courtesyKey = true, courtesyTime = true;
        const bool plain =
            CheckSystemEndCourtesy(m, next, closing, spec.mend, split.preSplitMeas, courtesyKey, courtesyTime);
        // Extra space at the end also stops the measure from running to the right edge, unless the
        // system's flag keeps that space.
        const bool plainEnd =
            plain && (spec.extraEndSystemSpace == 0 || (spec.staveflag & SystemFlagMore::KeepEndSpace));
        // Courtesy signatures follow the last measure's barline when the next system starts with a change.
        const bool courtesyEnd = last && !plain && !endsInSplit && (courtesyKey || courtesyTime);
        penX += leadingSpace(m);
        // The repeat barlines stand in room of their own before and after the measure's place.
        const MeasurePart repeatPart = continuesSplit
                                           ? MeasurePart{true, split.postSplitStart, split.postSplitStart + storedWidth}
                                           : MeasurePart();
        const RepeatBarlineWidths repeat = GetRepeatBarlineWidths(m, static_cast<int16_t>(next - 1), mspec, closing,
                                                                  RepeatFlagsOf(m == firstMeasure, last), repeatPart);
        penX += repeat.forward;
        // Inner measures get their stored width scaled. The last one may instead take what is left
        // up to the right edge, which absorbs the rounding of those before it: with the edge at
        // 2000 and the pen at 1700 it gets 300.
        int32_t width = ScaledWidth(storedWidth, hScale);
        if (scrollView)
            ; // measures keep their own widths
        else if (spec.extraEndSystemSpace == 0 && plainEnd)
            width = rightX - penX - repeat.backward;
        else if (spec.extraEndSystemSpace == 0 && courtesyEnd)
            width =
                rightX - penX - repeat.backward - DrawSystemEndChanges(next, 0, false, courtesyKey, courtesyTime, true);
        MeasureReport report;
        report.measure = m;
        report.x = penX;
        report.width = std::max(width, 0);
        report.flags = static_cast<uint16_t>(
            (m == firstMeasure ? MeasureReportFlag::FirstOfSystem : 0) | (last ? MeasureReportFlag::LastOfSystem : 0) |
            (plainEnd ? MeasureReportFlag::EndsSystem : 0) | (continuesSplit ? MeasureReportFlag::ContinuesSplit : 0) |
            (canDraw && IsOutsideHorizontally(penX, penX + report.width) == Outside::Visible ? MeasureReportFlag::Drawn
                                                                                             : 0));
        report.repeatFront = repeat.forward;
        report.repeatBack = repeat.backward;
        // The report is kept even when nothing is drawn, since the second pass, the staff lines
        // and the ties all read their places from this list.
        measures.push_back(report);
        penX += report.width + repeat.backward;
        // The pen already stands behind the room for a backward repeat, and the barline grows
        // leftward from there, so it ends at the measure's right edge.
        if (canDraw)
            DrawMeasureBarline(closing.number, topY, penX, kLeftwardBarline, last, true, closing);
        // The flags are cleared for each measure, so the next one's leading space depends only on
        // a signature drawn directly before it.
        keyDrawn = timeDrawn = false;
        // Changes at a measure split at the system's end stand before its first part, as inside the system.
        if (!last || courtesyEnd || endsInSplit) {
            const bool courtesy = last && !endsInSplit;
            const int32_t after =
                DrawSystemEndChanges(next, penX, canDraw, courtesyKey, courtesyTime, courtesy, &keyDrawn, &timeDrawn);
            // The pen moves on only when a key or time signature was placed.
            if (keyDrawn || timeDrawn)
                penX = after;
        }
    }

    // The measure after the system when the system holds a part of it: the part before the split, or the part of
    // the continued measure up to where the system ends inside it again.
    const int16_t after = spec.mend;
    const bool afterIsSplit =
        !scrollView && after != 0 && (after == split.preSplitMeas || after == split.postSplitMeas);
    if (afterIsSplit && MSPEC::MeasureExists(after)) {
        MeasureReport report;
        report.measure = after;
        // A measure continued from the last system and split again at the end of this one matches
        // both fields. Testing the continued part first gives it the width left for that part.
        if (after == split.postSplitMeas) {
            report.width = ScaledWidth(split.postSplitWidth, hScale);
            report.flags = MeasureReportFlag::PostSplit;
        } else {
            penX += leadingSpace(after);
            report.width = ScaledWidth(split.preSplitWidth, hScale);
            report.flags = static_cast<uint16_t>(MeasureReportFlag::PreSplit |
                                                 (after == firstMeasure ? MeasureReportFlag::FirstOfSystem : 0));
        }
        report.x = penX;
        report.width = std::max(report.width, 0);
        if (canDraw && IsOutsideHorizontally(penX, penX + report.width) == Outside::Visible)
            report.flags |= MeasureReportFlag::Drawn;
        measures.push_back(report);
        penX += report.width;
    }

    // The scroll view's right limit can lie far beyond the music, so its staves end at the pen. A
    // page system's staves run to its right edge.
    if (canDraw)
        DrawSystemStaves(topY, leftX, scrollView ? penX : rightX, scrollView || ShowsFullStaffNames());
    // The endless system of the scroll view has no row: each chord clears what is under it.
    chordsWait = !scrollView && (GetDrawFlags() & DrawFlag::HitReports);
    // Both lists are emptied before the measures are drawn, so that chords left waiting are only
    // those of this drawing.
    waitingChords.clear();
    chordRows.clear();
    // The loop holds references into measures, so nothing called from it may add to or clear that
    // list.
    for (const MeasureReport& report : measures) {
        MSPEC mspec(report.measure);
        if (mspec.number == 0)
            break;
        const bool drawn = (report.flags & MeasureReportFlag::Drawn) != 0;
        // The part of a split measure after the system is drawn without a measure marker of its own.
        if (report.flags & (MeasureReportFlag::PreSplit | MeasureReportFlag::PostSplit)) {
            DrawReportedMeasure(report, mspec, drawn);
            continue;
        }
        AppendMeasureMarker(report.measure);
        const bool continues = (report.flags & MeasureReportFlag::ContinuesSplit) != 0;
        DrawReportedMeasure(report, mspec, drawn);
        if (report.repeatFront != 0 || report.repeatBack != 0) {
            // The report does not store where its measure ends, so the step over a multimeasure
            // rest is worked out again to find the closing measure.
            int16_t next = report.measure;
            MeasureWidthInSystem(report.measure, mspec, next);
            const MSPEC closing = next == report.measure + 1 ? mspec : MSPEC(next - 1);
            // The flags and the part have to match those used when the widths were measured in the
            // first pass, or the repeats would not fill the room reserved for them.
            const uint16_t flags = RepeatFlagsOf((report.flags & MeasureReportFlag::FirstOfSystem) != 0,
                                                 (report.flags & MeasureReportFlag::LastOfSystem) != 0) |
                                   (drawn ? RepeatDrawFlag::Draw : 0);
            const MeasurePart part =
                continues ? MeasurePart{true, split.postSplitStart, split.postSplitStart + split.postSplitWidth}
                          : MeasurePart();
            int32_t backwardExtent = 0;
            DrawMeasureRepeatBarlines(report.measure, static_cast<int16_t>(next - 1), topY,
                                      report.x - report.repeatFront,
                                      report.repeatFront + report.width + report.repeatBack, mspec, closing,
                                      static_cast<uint16_t>(flags), part, backwardExtent);
        }
        AddDisplayListMarkerEnd();
    }
    // Waiting chords are drawn after all measures, because a staff's row height depends on every
    // chord of that staff in the system.
    DrawChordRows();
    AddDisplayListMarkerEnd();
    return true;
}

// Finds how far each staff's chord row has to rise, then draws the waiting chords measure by
// measure.
void StaffSystemInfo::DrawChordRows() {
    chordsWait = false;
    // Each staff's row rises as far as the chord that must rise most; a chord still in the way of something there
    // rises further on its own.
    for (const ChordStaffPlace& place : waitingChords) {
        const StaffSizeScope size(place.percent);
        // Each chord place is measured at its own staff's size. Lifts of 0, 24 and 10 on one staff
        // give its row a lift of 24.
        const int32_t lift = MeasureChordRowLift(place, MSPEC(place.measure));
        auto row =
            std::find_if(chordRows.begin(), chordRows.end(), [&](const auto& r) { return r.first == place.staff; });
        if (row == chordRows.end())
            chordRows.emplace_back(place.staff, lift);
        else
            row->second = std::max(row->second, lift);
    }
    // Measure by measure, in the order they were drawn.
    while (!waitingChords.empty())
        DrawChordsOfMeasure(waitingChords.front().measure);
}

// Takes a measure's chords out of the waiting list before drawing them. DrawChordRows relies on
// that: its loop ends only because each call removes at least the place at the front.
void StaffSystemInfo::DrawChordsOfMeasure(int16_t measure) {
    std::vector<ChordStaffPlace> places;
    const auto ofMeasure = [measure](const ChordStaffPlace& p) { return p.measure == measure; };
    std::copy_if(waitingChords.begin(), waitingChords.end(), std::back_inserter(places), ofMeasure);
    waitingChords.erase(std::remove_if(waitingChords.begin(), waitingChords.end(), ofMeasure), waitingChords.end());
    if (places.empty())
        return;
    const MSPEC spec(measure);
    for (ChordStaffPlace& place : places) {
        const StaffSizeScope size(place.percent);
        place.rowLift = ChordRowLift(place.staff);
        // Inside a range of its staff-measure, so that the staff-measure drawn again takes them with it.
        AppendStaffMeasureMarker(place.staff, place.measure);
        DrawStaffMeasureChords(place, spec);
        AddDisplayListMarkerEnd();
    }
}

int32_t StaffSystemInfo::ChordRowLift(int16_t staff) const {
    for (const auto& [rowStaff, lift] : chordRows)
        if (rowStaff == staff)
            return lift;
    // A staff without a row of its own is not lifted.
    return 0;
}

// Draws the stretch from start to start + part of a measure into the report's place, by laying out
// the whole measure around it and clipping off the rest.
void StaffSystemInfo::DrawMeasurePart(const MeasureReport& report, const MSPEC& mspec, int32_t start, int32_t part,
                                      bool draw) {
    // The part is a divisor below, so an empty one must end here.
    if (part <= 0)
        return;
    // The whole measure as this system would draw it, placed so that the part lies on the report and clipped to it.
    int16_t next = report.measure;
    const int32_t whole = MeasureWidthInSystem(report.measure, mspec, next);
    MeasureReport full = report;
    // For a whole of 1000, a start of 400 and a part of 600 shown 300 wide at x 100, the measure
    // is placed at -100 with width 500. Its part then covers 100 to 400, exactly the report's
    // place.
    full.x = report.x - MulDivRound(start, report.width, part);
    full.width = MulDivRound(whole, report.width, part);
    // A part that stops short of the measure's end does not end the system, and one that starts
    // later does not begin it, so the matching flag is dropped.
    if (start + part < whole)
        full.flags &= static_cast<uint16_t>(~MeasureReportFlag::LastOfSystem);
    if (start > 0)
        full.flags &= static_cast<uint16_t>(~MeasureReportFlag::FirstOfSystem);
    EGraphicsContext* c = CurrentContext();
    const bool clip = draw && c && c->IsDrawing();
    if (clip)
        c->ClipRect(RECT{report.x, topY + kSplitClipReach, report.x + report.width, bottomY - kSplitClipReach});
    DrawMeasure(report.measure, topY, full.x, mspec, full, draw, MeasurePart{true, start, start + part});
    if (clip)
        c->RestoreClip();
}

// Draws all measures from the given one as a single endless system. The scale, font scale and page
// options in force are kept at the start and restored at the end, while the view mode override
// stays set in the table.
bool IMTReportTable::DrawScrollView(int16_t measure, const RECT* visible, bool draw, uint16_t list, float zoom) {
    if (!MSPEC::MeasureExists(measure))
        return false;
    ResetReports();
    page = 0;
    viewModeOverride = static_cast<int16_t>(Subsystem<ApplicationServices>().GetCurrentViewMode());
    systems.clear();
    const int32_t options = GetPageDrawOptions();
    SetPageDrawOptions(0);
    GState& g = GetGState();
    const float scale = g.uniformZoom, fontScale = g.fontScaling;
    g.SetUniformScale(zoom, true, false);
    g.SetFontScale(zoom, true);
    g.SetPageHeight(0);
    g.SetAllVisible();
    if (visible)
        g.visibleLeft = visible->left, g.visibleTop = visible->top, g.visibleRight = visible->right,
        g.visibleBottom = visible->bottom;

    // The reference points into systems, so that list must not grow while it is in use.
    StaffSystemInfo& endless = systems.emplace_back();
    endless.scrollView = true;
    endless.system = endless.laidOutSystem = static_cast<int16_t>(list != 0 ? list : kScrollViewSystem);
    endless.spec.mestart = measure;
    // The end measure is exclusive, so it is one past the last measure.
    endless.spec.mend = static_cast<int16_t>(MSPEC::CountMeasures() + 1);
    endless.spec.SetHorzPercent(kFullHorizontalScale);
    endless.firstMeasure = measure;
    endless.lastMeasure = static_cast<int16_t>(MSPEC::CountMeasures());
    endless.topY = endless.leftX = 0;
    // The visible edge is converted to unzoomed units: 3000 at a zoom of 50 becomes 6000. Without
    // a visible area the limit is half the largest integer, which leaves room to add widths
    // without overflow.
    endless.rightX = visible ? MulDivRound(visible->right, kFullSize, zoom) : std::numeric_limits<int32_t>::max() / 2;
    endless.iuList.Load(list);
    endless.staffSpecs.Build(list, MeasPoint{measure, 0});
    endless.uniformScale = zoom;
    endless.DrawSystem(draw, true);
    DrawSystemSmartShapes(MakeDrawnSystemInfo(endless), draw && IsDrawingNow(), g.uniformZoom, g.fontScaling);
    // Sorting comes after drawing, because it ends the use of the block being drawn. The drawing
    // state is kept while the view's zoom is still set, as it would otherwise record the caller's
    // zoom.
    SortStaffMeasureReports();
    KeepDrawingState();

    g.SetUniformScale(scale, true, false);
    g.SetFontScale(fontScale, false);
    SetPageDrawOptions(options);
    g.SetAllVisible();
    return true;
}

bool IMTReportTable::IsSelected(int16_t system, int16_t staff, int16_t measure) const {
    return std::find(selectedStaffMeasures.begin(), selectedStaffMeasures.end(),
                     SelectedStaffMeasure{system, staff, measure}) != selectedStaffMeasures.end();
}

namespace {
IMTReportTable* currentReportTable = nullptr;
} // namespace

// Falls back to one shared table when none is installed, so callers always get a usable reference.
IMTReportTable& GetCurrentReportTable() {
    static IMTReportTable viewTable;
    return currentReportTable ? *currentReportTable : viewTable;
}

// The table is borrowed, not owned: it must outlive its installation. The returned pointer lets
// the caller put the previous table back, and null selects the shared one again.
IMTReportTable* SetCurrentReportTable(IMTReportTable* table) {
    IMTReportTable* previous = currentReportTable;
    currentReportTable = table;
    return previous;
}

int32_t IMTReportTable::GetViewMode() const {
    return viewModeOverride >= 0 ? viewModeOverride : Subsystem<ApplicationServices>().GetCurrentViewMode();
}

bool MarkReportTableDisplayObject(uint32_t id) {
    // An empty display list answers false without being searched.
    DISPLIST& list = GetCurrentReportTable().displayList;
    return list.ObjectCount() > 0 && list.SelectObject(id) != 0;
}

int32_t PlayReportTableDisplayObject(uint32_t id, float zoom, const DisplayPlayOptions& options) {
    DISPLIST& list = GetCurrentReportTable().displayList;
    if (list.ItemCount() == 0)
        return -1;
    return list.PlayObject(zoom, id, options.colorOverride, options.color);
}

namespace {
// Staff 2 and measure 5 give 0x00020005. The measure is narrowed to 16 unsigned bits first, since
// a negative one would otherwise spread its sign into the staff's half.
uint32_t StaffMeasureKey(uint16_t staff, int16_t measure) {
    return static_cast<uint32_t>(staff) << 16 | static_cast<uint16_t>(measure);
}
// The entry takes the bits above the lowest 16 and the index those 16, so entry 3 with index 1
// gives 0x30001.
uint64_t ArticulationKey(int32_t entry, int16_t index) {
    return static_cast<uint64_t>(static_cast<uint32_t>(entry)) << 16 | static_cast<uint16_t>(index);
}
} // namespace

// Returns a position in articulations, or -1. A position found through the key is checked against
// the articulation itself, because the list can be changed without the index.
int32_t IMTReportTable::FindArticulation(int32_t entry, int16_t index) {
    const auto at = articulationOfKey.find(ArticulationKey(entry, index));
    if (at != articulationOfKey.end() && static_cast<size_t>(at->second) < articulations.size()) {
        const Articulation_Object& a = articulations[static_cast<size_t>(at->second)];
        if (a.entry == entry && a.index == index)
            return at->second;
    }
    // Stale or missing: the list was changed beside the index.
    if (articulationOfKey.size() != articulations.size()) {
        articulationOfKey.clear();
        for (size_t i = 0; i < articulations.size(); ++i)
            articulationOfKey.emplace(ArticulationKey(articulations[i].entry, articulations[i].index),
                                      static_cast<int32_t>(i));
        if (const auto again = articulationOfKey.find(ArticulationKey(entry, index)); again != articulationOfKey.end())
            return again->second;
    }
    return -1;
}

// Looks for the entry first in the staff-measure being drawn, then in the newest report of that
// staff and measure. The pointer leads into the reports' vectors, so it holds only until they are
// changed.
ENTREPORT* IMTReportTable::FindDrawnEntryReport(int16_t staff, int16_t measure, int32_t entry) {
    IMTREPORT* block = nullptr;
    if (drawingBlock >= 0 && static_cast<size_t>(drawingBlock) < reports.size() &&
        reports[static_cast<size_t>(drawingBlock)].staff == static_cast<uint16_t>(staff) &&
        reports[static_cast<size_t>(drawingBlock)].measure == measure)
        block = &reports[static_cast<size_t>(drawingBlock)];
    else if (const int32_t i = FindReport(static_cast<uint16_t>(staff), measure, false); i >= 0)
        block = &reports[static_cast<size_t>(i)];
    if (!block)
        return nullptr;
    const auto it = std::find_if(block->entries.begin(), block->entries.end(),
                                 [entry](const ENTREPORT& r) { return r.entryNumber == entry; });
    return it == block->entries.end() ? nullptr : &*it;
}

void IMTReportTable::AddLyric(const Lyric_Object& report) {
    lyrics.push_back(report);
    // The lyric is also attached to its entry's notes when that entry has been reported; otherwise
    // only the table's list holds it.
    if (ENTREPORT* entry = FindDrawnEntryReport(report.staff, report.measure, report.entry))
        entry->notes.AddOrUpdateAttached(report);
}

void IMTReportTable::AddArticulation(const Articulation_Object& report) {
    if (ENTREPORT* entry = FindDrawnEntryReport(report.staff, report.measure, report.entry))
        entry->notes.AddOrUpdateAttached(report);
    // An articulation drawn again replaces its earlier report, so each entry and index pair is
    // added once.
    if (const int32_t i = FindArticulation(report.entry, report.index); i >= 0) {
        articulations[static_cast<size_t>(i)] = report;
        return;
    }
    // The list's size before the addition is the position the new report will have, so the key is
    // stored first.
    articulationOfKey[ArticulationKey(report.entry, report.index)] = static_cast<int32_t>(articulations.size());
    articulations.push_back(report);
}

void IMTReportTable::AddMeasureNumber(const Meas_Number_Object& report) {
    auto same = std::find_if(measureNumbers.begin(), measureNumbers.end(),
                             [&report](const Meas_Number_Object& r) { return r.IsSameNumber(report); });
    if (same != measureNumbers.end())
        *same = report;
    else
        measureNumbers.push_back(report);
}

// Adds reports not yet indexed. Each key holds its newest report, and each report points to the
// one before it with the same key. If reports 0, 3 and 7 share a key, the key holds 7, and the
// chain runs 7, 3, 0, -1.
void IMTReportTable::IndexReports() {
    // An index longer than the list means that reports were removed, so old positions cannot be
    // used and indexing starts over.
    if (earlierReportOfKey.size() > reports.size()) {
        lastReportOfKey.clear();
        earlierReportOfKey.clear();
    }
    for (size_t i = earlierReportOfKey.size(); i < reports.size(); ++i) {
        const auto [at, added] =
            lastReportOfKey.try_emplace(StaffMeasureKey(reports[i].staff, reports[i].measure), static_cast<int32_t>(i));
        earlierReportOfKey.push_back(added ? -1 : at->second);
        at->second = static_cast<int32_t>(i);
    }
}

// Searches from the newest report back and returns a position or -1. With slotZero set, a report
// counts only if its slot is 0 or it belongs to the given system; a negative system matches none.
int32_t IMTReportTable::FindReport(uint16_t staff, int16_t measure, bool slotZero, int16_t system) {
    IndexReports();
    const auto at = lastReportOfKey.find(StaffMeasureKey(staff, measure));
    for (int32_t i = at == lastReportOfKey.end() ? -1 : at->second; i >= 0;
         i = earlierReportOfKey[static_cast<size_t>(i)]) {
        const IMTREPORT& r = reports[static_cast<size_t>(i)];
        // A report changed in place by someone else: the index is built again.
        if (r.staff != staff || r.measure != measure) {
            lastReportOfKey.clear();
            earlierReportOfKey.clear();
            // The rebuilt index takes its keys from the reports as they now are, so the repeated
            // search does not come back to this point.
            return FindReport(staff, measure, slotZero, system);
        }
        if (!slotZero || r.slot == 0 || (system >= 0 && r.system == system))
            return i;
    }
    return -1;
}

bool IMTReportTable::RemoveArticulation(const Articulation_Object& report) {
    auto same = [&](const Articulation_Object& a) { return a.entry == report.entry && a.index == report.index; };
    const auto it = std::find_if(articulations.begin(), articulations.end(), same);
    if (it == articulations.end())
        return false;
    // The stored report is used for the entry's notes before it is erased, since the iterator is
    // invalid afterwards.
    if (ENTREPORT* entry = FindDrawnEntryReport(it->staff, it->measure, it->entry))
        entry->notes.RemoveAttached(*it);
    articulations.erase(it);
    // Erasing shifts positions and the loop below changes indexes, so the whole key map is
    // dropped. FindArticulation builds it again when needed.
    articulationOfKey.clear();
    // The entry's later articulations move down to close the gap: after index 1 of 0, 1 and 2 is
    // removed, index 2 becomes 1.
    for (Articulation_Object& later : articulations)
        if (later.entry == report.entry && later.index > report.index)
            --later.index;
    return true;
}

// Returns the report of a staff-measure, adding one if none exists. Adding can move the whole
// list, so earlier references into it, and the returned one after a later addition, must not be
// kept.
IMTREPORT& IMTReportTable::StaffMeasureBlock(int16_t staff, int16_t measure) {
    if (drawingBlock >= 0 && static_cast<size_t>(drawingBlock) < reports.size()) {
        IMTREPORT& drawing = reports[static_cast<size_t>(drawingBlock)];
        if (drawing.staff == static_cast<uint16_t>(staff) && drawing.measure == measure)
            return drawing;
    }
    if (const int32_t i = FindReport(static_cast<uint16_t>(staff), measure, false); i >= 0)
        return reports[static_cast<size_t>(i)];
    IMTREPORT& block = reports.emplace_back();
    block.page = page;
    block.staff = block.attached.staff = static_cast<uint16_t>(staff);
    block.measure = block.attached.measure = measure;
    return block;
}

void IMTReportTable::AddStaffMeasureReport(const IMTRACKER& frame) {
    if (!(GetDrawFlags() & DrawFlag::HitReports))
        return;
    // A staff-measure drawn again fills its report of the same system.
    const int32_t i = FindReport(frame.staff, frame.measure, true, frame.system);
    IMTREPORT* target = i >= 0 ? &reports[static_cast<size_t>(i)] : &reports.emplace_back();
    // The block is remembered by position instead of by address, so it stays right when the list
    // grows and moves.
    drawingBlock = static_cast<int32_t>(target - reports.data());
    // Only the tracker part is overwritten, so the entries already reported for this staff-measure
    // stay in place.
    static_cast<IMTRACKER&>(*target) = frame;
    target->attached.staff = frame.staff;
    target->attached.measure = frame.measure;
    // Its expressions are drawn again after the frame, each reporting anew; one deleted since leaves no report.
    target->attached.expressions.clear();
}

void IMTReportTable::AddMultiPointReport(const Tuplet_Object& report) {
    if (GetDrawFlags() & DrawFlag::HitReports)
        multiPoint.AddOrReplaceTuplet(report);
}

void IMTReportTable::AddMultiPointReport(const Tie_Object& report) {
    if (GetDrawFlags() & DrawFlag::HitReports)
        multiPoint.AddOrReplaceTie(report);
}

void IMTReportTable::AddSmartShapeReport(const Meas_Att_Smartshape_Object& report) {
    if (GetDrawFlags() & DrawFlag::HitReports)
        multiPoint.AppendSmartShape(report);
}

void IMTReportTable::AddSmartShapeReport(const Entry_Att_Smartshape_Object& report) {
    if (GetDrawFlags() & DrawFlag::HitReports)
        multiPoint.AppendSmartShape(report);
}

void IMTReportTable::AddSmartShapeReport(const Note_Att_Smartshape_Object& report) {
    if (GetDrawFlags() & DrawFlag::HitReports)
        multiPoint.AppendSmartShape(report);
}

void IMTReportTable::AddSmartShapeReport(const Lyric_Att_Smartshape_Object& report) {
    if (GetDrawFlags() & DrawFlag::HitReports)
        multiPoint.AppendSmartShape(report);
}

// Records a page's bounds once per page number; a page drawn again replaces its report.
void IMTReportTable::AddPageReport(int16_t number, const RECT& pageRect) {
    if (!(GetDrawFlags() & DrawFlag::HitReports))
        return;
    const float zoom = GetGState().uniformZoom;
    Page_Object report(number, pageRect.left, pageRect.bottom, zoom);
    // The rectangle is brought to the finer unit before the zoom is applied, so less is lost to
    // rounding.
    RECT r{pageRect.left * kHiResPerMVPU, pageRect.top * kHiResPerMVPU, pageRect.right * kHiResPerMVPU,
           pageRect.bottom * kHiResPerMVPU};
    ScalePageRect(r, zoom, 100);
    report.SetBoundsFromIntRect(r);
    auto same = [number](const Page_Object& p) { return p.page == number; };
    if (auto it = std::find_if(pages.begin(), pages.end(), same); it != pages.end())
        *it = report;
    else
        pages.push_back(report);
}

void IMTReportTable::AddEntryReport(int16_t staff, int16_t measure, const ENTREPORT& entry) {
    // Entries numbered 0 or below are not reported, and no staff-measure block is created for
    // them.
    if (entry.entryNumber > 0 && (GetDrawFlags() & DrawFlag::HitReports))
        StaffMeasureBlock(staff, measure).AddOrReplaceEntry(entry);
}

// Builds the two directions between measures and their ordinals. With four measures of which the
// second is not counted, the ordinals are 1, -1, 2 and 3, and the counted measures are 1, 3 and 4.
void IMTReportTable::RebuildMeasureOrdinals() {
    const int count = MSPEC::CountMeasures();
    measureOrdinals.assign(static_cast<size_t>(count) + 1, 0);
    // Place 0 holds a filler, so that ordinals start at 1 and the list's size is the next ordinal
    // to give out.
    countedMeasures.assign(1, 0);
    for (int16_t m = 1; m <= count; ++m) {
        MSPEC spec;
        // A measure that cannot be loaded ends the walk, and the measures from there on keep
        // ordinal 0.
        if (!spec.Load(m))
            break;
        if (spec.meflag & MeasureFlag::NotCounted) {
            measureOrdinals[static_cast<size_t>(m)] = -1;
        } else {
            measureOrdinals[static_cast<size_t>(m)] = static_cast<int16_t>(countedMeasures.size());
            countedMeasures.push_back(m);
        }
    }
}

// Before the ordinals are built, every measure is its own ordinal. Afterwards -1 stands for an
// uncounted measure and 0 for one out of range.
int16_t IMTReportTable::GetMeasureOrdinal(int16_t measure) const {
    if (measureOrdinals.empty())
        return measure;
    return measure >= 0 && static_cast<size_t>(measure) < measureOrdinals.size()
               ? measureOrdinals[static_cast<size_t>(measure)]
               : 0;
}

int16_t IMTReportTable::FindMeasureOfOrdinal(int16_t ordinal) const {
    if (measureOrdinals.empty())
        return ordinal;
    // Ordinal 0 is refused along with negative ones, since it would reach the filler at the front.
    return ordinal > 0 && static_cast<size_t>(ordinal) < countedMeasures.size()
               ? countedMeasures[static_cast<size_t>(ordinal)]
               : 0;
}

// Copies the origin, page height and zoom in force, so that the table can be used after the
// graphics state has moved on. At a zoom of 50 the units per device step are half of what the
// state holds.
void IMTReportTable::KeepDrawingState() {
    const GState& g = GetGState();
    drawOriginX = g.originX, drawOriginY = g.originY;
    drawPageHeight = g.pageHeight;
    drawZoom = g.uniformZoom;
    unitsPerDeviceX = g.deviceToMvpuX * g.uniformZoom / 100;
    unitsPerDeviceY = g.deviceToMvpuY * g.uniformZoom / 100;
}

float IMTReportTable::EntryDrawZoom(const ENTREPORT& entry) const {
    // Entry numbers are the document's own: a copy of the report finds its staff-measure too.
    const auto zoomOf = [&](const IMTREPORT& r) { return r.drawZoom != 0 ? r.drawZoom : drawZoom; };
    for (const IMTREPORT& r : reports)
        if (r.FindEntry(entry.entryNumber))
            return zoomOf(r);
    for (const IMTREPORT& r : scratch)
        if (r.FindEntry(entry.entryNumber))
            return zoomOf(r);
    // An entry found in neither list gets the table's zoom, or 100 when that has not been set.
    return drawZoom != 0 ? drawZoom : 100;
}

// Orders the reports by system, then measure, then slot, keeping the drawing order among equals.
// The block being drawn and the key index are positions in the old order, so both are discarded.
void IMTReportTable::SortStaffMeasureReports() {
    drawingBlock = -1;
    std::stable_sort(reports.begin(), reports.end(), [](const IMTREPORT& a, const IMTREPORT& b) {
        if (a.system != b.system)
            return a.system < b.system;
        return a.measure != b.measure ? a.measure < b.measure : a.slot < b.slot;
    });
    lastReportOfKey.clear();
    earlierReportOfKey.clear();
}

// Empties the reports together with every index into them, since a leftover position would point
// at the wrong report. The systems and measure ordinals are not touched; DrawScrollView clears the
// systems itself.
void IMTReportTable::ResetReports() {
    pageBounds = RECT{};
    reports.clear();
    lastReportOfKey.clear();
    earlierReportOfKey.clear();
    drawingBlock = currentReport = -1;
    scratch.clear();
    multiPoint.Clear();
    pages.clear();
    staffNames.clear();
    groupNames.clear();
    groupBrackets.clear();
    measureTexts.clear();
    measureOssias.clear();
    pageTexts.clear();
    pageOssias.clear();
    selectedStaffMeasures.clear();
    articulations.clear();
    articulationOfKey.clear();
    repeats.clear();
    groupRepeats.clear();
    lyrics.clear();
    measureNumbers.clear();
}
