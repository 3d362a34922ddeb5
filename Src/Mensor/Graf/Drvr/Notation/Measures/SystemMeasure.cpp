/*
 * Draws one measure of a system by going through its staves. DrawReportedMeasure chooses between
 * the whole measure and a part of a split one; DrawMeasure adds the current options and
 * DrawMeasureWith does the work. For each shown staff a StaffSizeScope sets the zoom, PlaceMeasure
 * converts the page places to that size, and the staff's report, music, signatures, texts,
 * repeats, expressions and chords follow between a pair of display-list markers.
 * DrawMeasureExpressionAgain takes the same steps for a single expression.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/SystemMeasure.h"

#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"

#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureItems.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureNumbers.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatItemsDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>

// A percentage of zero or less counts as 100 and leaves zoom and font scale alone. The ZoomScope
// has to be made before either is changed, since its end is all that puts them back. With a font
// scale of 100, a staff at 80 percent gets a font scale of 80.
StaffSizeScope::StaffSizeScope(int32_t percent) : percent(percent > 0 ? percent : kFullStaffPercent) {
    if (!IsResized())
        return;
    GState& g = GetGState();
    fullFontScale = g.fontScaling;
    zoom.emplace();
    ScaleZoomByPercent(static_cast<float>(this->percent));
    g.SetFontScale(static_cast<float>(this->percent) * fullFontScale / kFullStaffPercent, false);
}

// The right end is placed from x + width, not as the sum of two rounded values, so it lands
// exactly where the next measure's left edge does. The music width is what remains between the
// placed values, never below 0. At 50 percent, x 100, width 400, front 20 and back 10 give left
// 200, right 1000, front 40, back 20 and music width 740.
StaffMeasurePlaces StaffSizeScope::PlaceMeasure(int32_t x, int32_t width, int32_t staffY, const MSPEC& spec) const {
    StaffMeasurePlaces p;
    p.left = p.barline = Place(x);
    p.right = Place(x + width);
    p.top = Place(staffY);
    p.front = Place(GetMeasureFrontSpace(spec));
    p.back = Place(GetMeasureBackSpace(spec));
    p.musicWidth = std::max(p.right - p.back - p.front - p.left, 0);
    return p;
}

// The numbers every region of the measure shows on the staff (the page's regions read, never written back).
static void DrawStaffMeasureNumbers(const StaffSystemInfo& system, int16_t staff, int16_t measure, int16_t last,
                                    const MSPEC& mspec, bool systemStart, const MeasureNumberFrame& frame) {
    const MeasNumbRegionReader regions(measure);
    MeasureNumberQuery query;
    query.staff = staff;
    query.measure = measure;
    // `last` differs from the measure only when the drawing covers several measures, as a
    // multimeasure rest does.
    query.rest = last != measure;
    query.systemStart = systemStart;
    query.view = system.scrollView ? MeasureNumberView::Scroll : MeasureNumberView::Page;
    MeasNumbRegion region;
    for (int i = 0; regions.GetRegion(i, region); ++i) {
        bool everyN = false;
        const int answer = GetNumberVisibility(region, system.iuList, query, mspec, nullptr, true, false, &everyN);
        if (answer != 0)
            DrawMeasureNumbers(region, query, answer, everyN, frame, last);
    }
}

int32_t StaffSystemInfo::DrawMeasure(int16_t measure, int32_t y, int32_t x, const MSPEC& mspec,
                                     const MeasureReport& report, bool draw, const MeasurePart& part) {
    return DrawMeasureWith(measure, y, x, mspec, report, draw, part, CurrentMeasureDrawOptions());
}

void StaffSystemInfo::DrawReportedMeasure(const MeasureReport& report, const MSPEC& mspec, bool draw) {
    // A part is given as a start and a width in the measure. The part before the split starts at
    // 0; the part after it and a continuing part both start at postSplitStart. If a report carried
    // both split flags, PreSplit would win.
    if (report.flags & (MeasureReportFlag::PreSplit | MeasureReportFlag::PostSplit)) {
        const bool pre = (report.flags & MeasureReportFlag::PreSplit) != 0;
        DrawMeasurePart(report, mspec, pre ? 0 : split.postSplitStart, pre ? split.preSplitWidth : split.postSplitWidth,
                        draw);
    } else if (report.flags & MeasureReportFlag::ContinuesSplit) {
        DrawMeasurePart(report, mspec, split.postSplitStart, split.postSplitWidth, draw);
    } else {
        DrawMeasure(report.measure, topY, report.x, mspec, report, draw);
    }
}

void StaffSystemInfo::RecordStaffMeasureReport(int slot, int16_t staff, int16_t measure,
                                               const StaffMeasurePlaces& at) const {
    IMTReportTable& table = GetCurrentReportTable();
    const float zoom = GetGState().uniformZoom;
    IMTRACKER frame;
    frame.page = table.page;
    frame.system = system;
    frame.iuList = iuList.id;
    // The report counts slots from 1, while the system's list counts from 0.
    frame.slot = static_cast<int16_t>(slot + 1);
    frame.specialStaff = iuList[slot].kind != kIUPlainStaff ? 1 : 0;
    frame.staff = static_cast<uint16_t>(staff);
    frame.measure = measure;
    frame.drawZoom = frame.hScale = frame.vScale = zoom;
    frame.left = at.left;
    frame.barline = at.barline;
    frame.width = static_cast<int16_t>(at.right - at.left);
    frame.systemTop = topY;
    frame.staffTop = frame.topLine = at.top;
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    frame.bottomLine = Round64(spec.GetBottomLineY64(at.top, 100));
    frame.lineSpacing = GetEvenLineSpacing64(spec);
    // The places come in at the staff's size, and the zoom in force already includes the staff's
    // percentage, so multiplying by it leads back to the page. Rounding comes before the change to
    // the finer unit: at zoom 50 a place of 201 becomes 101 whole units (100.5 rounded) times
    // kHiResPerMVPU.
    auto scaled = [zoom](int32_t v) { return RoundToInt(v * zoom / 100.0) * kHiResPerMVPU; };
    frame.frameRect = {scaled(at.left), scaled(frame.topLine), scaled(at.right), scaled(frame.bottomLine)};
    frame.SetBoundsFromIntRect(frame.frameRect);
    table.AddStaffMeasureReport(frame);
}

// Of a split measure only the entries of the part this system shows are drawn (the part scaled from the stored width
// to the music width), and its rest only in the part that reaches the measure's end.
static ShownEntryRange ShownRangeOfPart(const MeasurePart& part, int32_t storedWidth, int32_t musicWidth) {
    // With a stored width of 1000 and a music width of 600, the part from 400 to 1000 becomes 240
    // to 600 and reaches the end. A stored width of 0 cannot be divided by, so the part's limits
    // are then taken unscaled.
    ShownEntryRange shown;
    shown.start = storedWidth != 0 ? MulDivRound(musicWidth, part.partStart, storedWidth) : part.partStart;
    shown.end = storedWidth != 0 ? MulDivRound(musicWidth, part.partEnd, storedWidth) : part.partEnd;
    shown.reachesEnd = part.partEnd >= storedWidth;
    return shown;
}

// The right end of the previous measure's report, or the system's left edge when there is no such
// report, but never right of x. A previous measure at 100 with width 300 gives 400 for x 430.
int32_t StaffSystemInfo::BarlineBefore(int16_t measure, int32_t x) const {
    const MeasureReport* previous = FindMeasureReport(static_cast<int16_t>(measure - 1));
    return std::min(previous ? previous->x + previous->width : leftX, x);
}

// Mixes two scales on purpose: x and width are page places at full size, while staffTop is already
// at the staff's size.
ExpressionStaffPlace StaffSystemInfo::ExpressionPlaceOf(int slot, int16_t measure, int32_t x, int32_t width,
                                                        int32_t staffTop, const ShownEntryRange* shown) const {
    ExpressionStaffPlace place;
    place.slot = slot;
    place.staff = iuList[slot].inst;
    place.measure = measure;
    place.left = x;
    place.width = width;
    place.staffTop = staffTop;
    place.percent = spec.GetStaffPercent(place.staff);
    place.shown = shown;
    place.barline = BarlineBefore(measure, x);
    if (!scrollView)
        place.systemRight = rightX;
    for (const SystemGroup& group : groups) {
        const bool brace =
            group.spec.bracket.id == BracketKind::Piano || group.spec.bracket.id == BracketKind::PianoMirror;
        if (!brace || slot < group.firstSlot || slot >= group.lastSlot)
            continue;
        int below = slot + 1;
        while (below < group.lastSlot && !IsStaffShown(below))
            ++below;
        if (IsStaffShown(below) && place.percent == 100 && spec.GetStaffPercent(iuList[below].inst) == 100)
            place.grandStaffBelowTop = staffTop + iuList[below].separ - iuList[slot].separ;
        // The first brace group that holds the slot settles the matter, whether or not a lower
        // staff was found; later groups are not looked at.
        break;
    }
    return place;
}

// Returns 0 for a split measure and for a staff that this system does not show; otherwise the id
// of the expression drawn on the first shown slot of the staff.
uint32_t StaffSystemInfo::DrawMeasureExpressionAgain(const MeasureReport& report, const MSPEC& mspec, int16_t staff,
                                                     int index, Shape* shape) {
    // The part of a split measure is placed by the drawing of its part.
    if (report.flags & (MeasureReportFlag::PreSplit | MeasureReportFlag::PostSplit | MeasureReportFlag::ContinuesSplit))
        return 0;
    for (int slot = 0; slot < iuList.GetSize(); ++slot) {
        if (iuList[slot].inst != staff || !IsStaffShown(slot))
            continue;
        const StaffSizeScope size(spec.GetStaffPercent(staff));
        const StaffMeasurePlaces at = size.PlaceMeasure(report.x, report.width, topY + iuList[slot].separ, mspec);
        // Inside a range of its staff-measure, so that the staff-measure drawn again takes it with it.
        AppendStaffMeasureMarker(staff, report.measure);
        const uint32_t id = DrawStaffMeasureExpression(
            *this, ExpressionPlaceOf(slot, report.measure, report.x, report.width, at.top, nullptr), mspec, index,
            shape);
        AddDisplayListMarkerEnd();
        return id;
    }
    return 0;
}

// Returns the page x after the measure even when `draw` is false or no staff was visible, so a
// caller can step along the system in any case.
int32_t StaffSystemInfo::DrawMeasureWith(int16_t measure, int32_t y, int32_t x, const MSPEC& mspec,
                                         const MeasureReport& report, bool draw, const MeasurePart& part,
                                         const MeasureDrawOptions& options) {
    if (TranscriptionMeasureHookFunction hook = GetTranscriptionMeasureHook())
        hook(options);
    const int32_t fullMusicWidth = std::max(report.width - GetMeasureFrontSpace(mspec) - GetMeasureBackSpace(mspec), 0);
    int16_t next = measure;
    const int32_t storedWidth = MeasureWidthInSystem(measure, mspec, next);
    // MeasureWidthInSystem moves `next` to the measure after the last one covered. For a rest over
    // measures 5 to 8 it is 9, and `closing` is the spec of measure 8, which the courtesy clef and
    // the ending repeats need; for a single measure it is the measure's own spec.
    const MSPEC closing = next == measure + 1 ? mspec : MSPEC(next - 1);
    const bool selective = options.mode == MeasureDrawMode::Selective;
    const IMTReportTable& table = GetCurrentReportTable();
    int selectedLeft = selective ? table.CountSelected() : 0;
    for (int slot = 0; slot < iuList.GetSize(); ++slot) {
        if (!IsStaffShown(slot))
            continue;
        int16_t staff = iuList[slot].inst;
        if (selective && !table.IsSelected(system, staff, measure))
            continue;
        int32_t staffY = y + iuList[slot].separ;
        // Visibility is tested with page places, so it must come before the StaffSizeScope changes
        // the zoom. A staff out of view gets neither a marker nor a report.
        bool drawStaff = draw && IsOutsideVertically(staffY, staffY - kStaffHeight) == Outside::Visible;
        if (!drawStaff)
            continue;
        const StaffSizeScope size(spec.GetStaffPercent(staff));
        StaffMeasurePlaces at = size.PlaceMeasure(x, report.width, staffY, mspec);
        // BarlineBefore answers in page places, so its result must be converted like the others
        // before it goes into the report.
        at.barline = size.Place(BarlineBefore(measure, x));
        const int32_t width = at.right - at.left, music = at.left + at.front;
        const ShownEntryRange shown =
            part.partial ? ShownRangeOfPart(part, storedWidth, at.musicWidth) : ShownEntryRange();
        // Null stands for a whole measure. Otherwise it points at `shown`, which lives only for
        // this pass of the loop.
        const ShownEntryRange* range = part.partial ? &shown : nullptr;
        // Opens the staff-measure's range, closed by AddDisplayListMarkerEnd below. Nothing
        // between the two may leave the loop early, or the range would stay open.
        AppendStaffMeasureMarker(staff, measure);
        RecordStaffMeasureReport(slot, staff, measure, at);
        RecordTieMeasure(staff, report, staffY);
        // A measure-repeat notation stands for its layer's music.
        int16_t repeatLayer = -1, repeatFrom = measure;
        const int32_t repeat = GetMeasureRepeatKind(staff, measure, &repeatLayer, &repeatFrom);
        // The layers must stay the first operand: they are drawn by this call, and the test after
        // it only decides whether a rest may stand in. The other way round, a part that stops
        // short of the measure's end would lose its music.
        const bool restIfEmpty =
            DrawStaffMeasureLayers(*this, staff, measure, music, at.top, at.musicWidth, repeat ? repeatLayer : -1,
                                   FullSizeMeasure{size.IsResized() ? fullMusicWidth : 0, size.FullFontScale()},
                                   range) &&
            (!part.partial || shown.reachesEnd);
        // Of a split measure, each part shows the clefs and texts that stand in it: the clef at the measure's start
        // in the first part, the courtesy clef at its end in the last.
        DrawMeasureClefChanges(staff, measure, music, at.top, at.musicWidth, range);
        DrawMeasureStartClef(staff, measure, at.left, at.top,
                             (report.flags & MeasureReportFlag::FirstOfSystem) != 0 || (range && !range->Holds(0)));
        if (!range || range->reachesEnd)
            DrawCourtesyClef(closing, next, staff, closing.number, at.right, at.top,
                             (report.flags & MeasureReportFlag::LastOfSystem) != 0);
        DrawMeasureTexts(GetCurrentReportTable(), staff, mspec, measure, music, at.musicWidth, at.top, range);
        // Repeat items hang from the barlines, outside the room of the repeat barlines.
        RepeatItemPlace repeatPlace;
        repeatPlace.staff = staff;
        repeatPlace.measure = measure;
        // The repeat room is taken off on the left and added on the right, which widens the span:
        // at full size, left 200 with a repeatFront of 30 gives 170.
        repeatPlace.xLeft = at.left - size.Place(report.repeatFront);
        repeatPlace.xRight = at.right + size.Place(report.repeatBack);
        repeatPlace.yRef = at.top;
        repeatPlace.split = part.partial;
        // These limits stay in stored width units, unlike `shown`, which is scaled to the music
        // width.
        repeatPlace.from = part.partStart;
        repeatPlace.to = part.partEnd;
        repeatPlace.list = iuList.id;
        repeatPlace.slot = slot + 1;
        DrawMeasureRepeats(repeatPlace, static_cast<int16_t>(next - 1), mspec, closing);
        DrawStaffMeasureNumbers(*this, staff, measure, static_cast<int16_t>(next - 1), mspec,
                                (report.flags & MeasureReportFlag::FirstOfSystem) != 0,
                                MeasureNumberFrame{repeatPlace.xLeft, repeatPlace.xRight, size.Place(leftX), at.top,
                                                   part.partial, part.partStart, part.partEnd, storedWidth});
        DrawMeasureOssias(GetCurrentReportTable(), staff, mspec, measure, at.top, at.left, at.musicWidth);
        const ExpressionStaffPlace expressionPlace = ExpressionPlaceOf(slot, measure, x, report.width, at.top, range);
        // A staff-measure drawn again on its own redraws the expressions of a measure marked as holding some.
        if (selective)
            DrawMeasureExpressionsAndChords(mspec, *this, expressionPlace);
        else
            DrawStaffMeasureExpressions(*this, expressionPlace, mspec);
        ChordStaffPlace chordPlace;
        chordPlace.staff = staff;
        chordPlace.measure = measure;
        chordPlace.system = system;
        chordPlace.musicLeft = music;
        chordPlace.musicWidth = at.musicWidth;
        chordPlace.staffTop = at.top;
        chordPlace.percent = spec.GetStaffPercent(staff);
        // Only whole measures are put in waitingChords, and their range is null, so no waiting
        // place keeps a pointer to `shown` after this pass. Letting parts wait would break that.
        chordPlace.shown = range;
        chordPlace.rowLift = ChordRowLift(staff);
        // A part of a split measure is drawn clipped to its place: its chords with it.
        if (chordsWait && !part.partial && (mspec.newflag & MeasureNewFlag::HasChords))
            waitingChords.push_back(chordPlace);
        else
            DrawStaffMeasureChords(chordPlace, mspec);
        // The repeat symbol takes precedence over the rest of an empty measure. The rest is drawn
        // only if the layers allowed it and the frame's layer mask is 0 as well.
        if (repeat)
            DrawMeasureRepeatSymbol(NormalizedLineSpace(StaffSpec(staff, MeasPoint{measure, 0}).lineSpace) / 64,
                                    at.right, repeatFrom, repeat, at.left, at.top, measure);
        else if (restIfEmpty && GetFrameLayerMask(staff, measure, 0) == 0)
            DrawEmptyStaffMeasure(staff, measure, at.left, at.top, width, at.front, at.back);
        DrawMeasureGraphics(staff, measure);
        AddDisplayListMarkerEnd();
        // Once the last selected staff-measure is drawn nothing else is asked for.
        if (selective && --selectedLeft <= 0)
            break;
    }
    return x + report.width;
}
