/*
 * Picks the smart shapes that touch a system and draws the piece of each that falls on it.
 * DrawSystemSmartShapes collects them into a list, sets the system's scale, draws measure shapes,
 * then entry and lyric shapes, then the shapes that mirrored staff-measures repeat, and puts the
 * scale back. A single piece can be redrawn through RedrawSmartShapePiece, which goes through the
 * same visibility checks. The current report table must already hold the system's staff-measures,
 * because a shape whose start staff has no report there is skipped.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeList.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameFilter.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"

#include <algorithm>

namespace {

// The staff record's layer settings for smart shapes: the word at byte 4 names a layer and whether shapes attached
// to it are shown; the word at byte 72 whether shapes attached to the other layers are.
constexpr uint16_t kSmartShapeLayerBits = 0x00F0;
constexpr int kSmartShapeLayerShift = 4;
constexpr uint16_t kShowsShapesOfItsLayer = 0x0400;
constexpr uint16_t kShowsShapesOfOtherLayers = 0x0002;

// A first word of 0x0410 names layer 1 and shows its shapes. A shape on layer 1 is then shown,
// while for one on layer 0 or 2 the second word decides.
bool StaffShowsShapesOfLayer(const StaffSpec& spec, int16_t layer) {
    const int named = (spec.altFlag & kSmartShapeLayerBits) >> kSmartShapeLayerShift;
    return named == layer ? (spec.altFlag & kShowsShapesOfItsLayer) != 0
                          : (spec.altFlag2 & kShowsShapesOfOtherLayers) != 0;
}

// The complete mask is tested first and takes in everything. After that a shape belongs to exactly
// one class, entry before lyric before measure, so passes with separate bits do not draw it twice.
bool SelectedByMode(const SmartShape& shape, int mode) {
    if ((mode & SmartShapeDrawMode::DrawAllShapes) == SmartShapeDrawMode::DrawAllShapes)
        return true;
    if (shape.IsEntryBased())
        return (mode & SmartShapeDrawMode::DrawEntryShapes) != 0;
    if (shape.IsLyricType())
        return (mode & SmartShapeDrawMode::DrawLyricShapes) != 0;
    return (mode & SmartShapeDrawMode::DrawMeasureShapes) != 0;
}

// Whether the staff has a staff-measure report on the system for the measure.
bool HasStaffMeasureOnSystem(int16_t system, int16_t staff, int16_t measure) {
    const IMTReportTable& table = GetCurrentReportTable();
    return std::any_of(table.reports.begin(), table.reports.end(), [&](const IMTREPORT& r) {
        return r.system == system && r.staff == static_cast<uint16_t>(staff) && r.measure == measure;
    });
}

} // namespace

// Fills the list anew with the shapes marked in the measures, dropping what it held. A bound of 0
// means the system's own: on a system of measures 5 to 8, a request for 3 to 6 becomes 5 to 6, and
// 0 to 0 becomes 5 to 8.
void SmartShapeList::CollectForMeasures(int16_t firstMeasure, int16_t lastMeasure, Filter filter, void* data) {
    // The range stays inside the system's own; 0 is its bound.
    if (firstMeasure == 0 || (system.firstMeasure != 0 && firstMeasure < system.firstMeasure))
        firstMeasure = system.firstMeasure;
    if (lastMeasure == 0 || (system.lastMeasure != 0 && lastMeasure > system.lastMeasure))
        lastMeasure = system.lastMeasure;
    // Stays empty without a caller's filter. Otherwise it wraps the plain function pointer, adding
    // the list and the caller's data to each call.
    SmartShapeMarkFilter accepts;
    if (filter)
        accepts = [this, filter, data](const SmartShapeMeasMark& mark, int16_t first, int16_t last) {
            return filter(*this, first, last, mark, data);
        };
    SetSize(0);
    for (SmartShapeMeasElem& found : CollectSmartShapesForMeasures(firstMeasure, lastMeasure, accepts)) {
        SS_LIST_ELEM elem;
        elem.shapeId = found.shapeId;
        elem.centerNum = found.centerNum;
        elem.measure = found.measure;
        elem.markKind = found.kind;
        elem.shape = found.shape;
        Append(elem);
    }
}

namespace {

// A listed shape's piece on the system, unless its staves, layers or lyric setting hide it there; whether it was
// drawn.
bool DrawShapeOnSystem(const SmartShape& shape, const CenterShape& center, int16_t centerNum,
                       const DrawnSystemInfo& system, bool visible, bool slurEditFlag, uint32_t markerId) {
    // The system's first measure stands for the whole system here: the start staff must have a
    // report in it.
    if (!HasStaffMeasureOnSystem(system.system, shape.startTerm.staff, system.firstMeasure))
        return false;
    StaffSpec startStaff, endStaff;
    LoadSmartShapeEndStaffSpecs(shape, startStaff, endStaff);
    // One visible staff is enough to keep a shape that runs between two staves.
    if (startStaff.IsHidden() && endStaff.IsHidden())
        return false;
    if (shape.IsEntryBased()) {
        int16_t startLayer = 0, endLayer = 0;
        bool grace = false;
        // An end whose entry is not found counts as being on layer 0, and the staff's settings for
        // that layer then apply.
        if (!FindTermEntry(shape, false, startLayer, grace))
            startLayer = 0;
        if (!FindTermEntry(shape, true, endLayer, grace))
            endLayer = 0;
        // Unlike hidden staves, layers are strict: one end on a layer that is not shown hides the
        // whole shape.
        if (!StaffShowsShapesOfLayer(startStaff, startLayer) || !StaffShowsShapesOfLayer(endStaff, endLayer))
            return false;
    }
    if (shape.IsLyricType() && (startStaff.flag & StaffFlag::HidesLyrics))
        return false;
    // None means that the shape has no piece on this system, so there is nothing to draw.
    const int segmentKind = GetSegmentKind(shape, system.system);
    if (segmentKind == SSSegmentKind::None)
        return false;
    DrawSmartShapeSegment(shape, center, centerNum, startStaff, endStaff, segmentKind, system, slurEditFlag, visible,
                          false, markerId);
    return true;
}

} // namespace

// Draws the listed shapes that the mode selects, in list order. It uses the scale already set and
// does not change it, so the caller has to set it first.
void SmartShapeList::DrawPass(int mode) {
    if (!(GetDrawFlags() & kDrawFlagSmartShapes) || GetSize() == 0)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        const SS_LIST_ELEM& elem = (*this)[i];
        const SmartShape& shape = elem.shape;
        if (!SelectedByMode(shape, mode))
            continue;
        // Only a middle piece loads a stored centre shape; the other kinds are drawn with an empty
        // one.
        CenterShape center;
        if (GetSegmentKind(shape, system.system) == SSSegmentKind::Middle)
            center.Load(elem.shapeId, elem.centerNum);
        DrawShapeOnSystem(shape, center, elem.centerNum, system, visible, false, kNewMarker);
    }
}

// Returns false without drawing when smart shapes are switched off or the system has not been
// drawn. A centre passed by the caller wins over the stored one, so a piece can be shown with
// values that differ from those stored.
bool RedrawSmartShapePiece(const SmartShape& shape, int16_t systemNumber, const CenterShape* center, int16_t centerNum,
                           bool slurEditFlag) {
    DrawnSystemInfo system;
    if (!(GetDrawFlags() & kDrawFlagSmartShapes) || !GetDrawnSystemInfo(systemNumber, system))
        return false;
    const IMTReportTable& table = GetCurrentReportTable();
    const auto drawn = std::find_if(table.systems.begin(), table.systems.end(),
                                    [&](const StaffSystemInfo& s) { return s.system == systemNumber; });
    CenterShape stored;
    // Without a centre from the caller, a middle piece looks up its mark in the system's first
    // measure. The centre number is replaced only if the stored centre really loads.
    if (!center && GetSegmentKind(shape, systemNumber) == SSSegmentKind::Middle) {
        SmartShapeMeasMark mark;
        if (SmartShapeMeasMark::Find(shape.id, system.firstMeasure, mark) >= 0 && mark.centerNum != 0 &&
            stored.Load(shape.id, mark.centerNum))
            centerNum = mark.centerNum;
    }
    // At the system's scale, as the page drawing draws it.
    GState& g = GetGState();
    const float pageScale = g.uniformZoom, pageFont = g.fontScaling;
    // A system missing from the table is drawn at the current scale.
    const float systemScale = drawn != table.systems.end() ? drawn->uniformScale : pageScale;
    g.SetUniformScale(systemScale, false, true);
    // The font follows the change of scale: going from 100 to 80 turns a font scale of 1.0 into
    // 0.8. A page scale of 0 would divide by zero, so the font scale is then kept.
    g.SetFontScale(pageScale != 0 ? pageFont * systemScale / pageScale : pageFont, false);
    const bool drew =
        DrawShapeOnSystem(shape, center ? *center : stored, centerNum, system, true, slurEditFlag, kNewMarker);
    // Restored whether or not the piece was drawn, as the result was kept above.
    g.SetUniformScale(pageScale, false, true);
    g.SetFontScale(pageFont, false);
    return drew;
}

bool PageHasMirroredStaffMeasures() {
    const IMTReportTable& table = GetCurrentReportTable();
    return std::any_of(table.reports.begin(), table.reports.end(), [](const IMTREPORT& r) {
        GFHOLD holder;
        return holder.Load(static_cast<int16_t>(r.staff), r.measure) && holder.IsMirror();
    });
}

namespace {

// Whether a staff-measure the system drew is a mirror.
bool SystemHasMirroredStaffMeasure(const DrawnSystemInfo& system) {
    const IMTReportTable& table = GetCurrentReportTable();
    return std::any_of(table.reports.begin(), table.reports.end(), [&](const IMTREPORT& r) {
        GFHOLD holder;
        return r.system == system.system && holder.Load(static_cast<int16_t>(r.staff), r.measure) && holder.IsMirror();
    });
}

} // namespace

// With smart shapes switched off nothing happens, and the scale is left alone too.
void DrawSystemSmartShapes(const DrawnSystemInfo& system, bool visible, float zoom, float fontScale) {
    if (!(GetDrawFlags() & kDrawFlagSmartShapes))
        return;
    SmartShapeList list(system);
    list.visible = visible;
    // The zeros ask for all measures of the system.
    list.CollectForMeasures(0, 0);
    // A system without smart shapes leaves the drawing untouched, its zoom included.
    if (list.GetSize() == 0 && !SystemHasMirroredStaffMeasure(system))
        return;
    GState& g = GetGState();
    // Kept before the first change and restored after the last pass, so that later drawing finds
    // the scale it had.
    const float savedZoom = g.uniformZoom, savedFont = g.fontScaling;
    g.SetUniformScale(zoom, false, true);
    g.SetFontScale(fontScale, false);
    list.DrawPass(SmartShapeDrawMode::DrawMeasureShapes);
    list.DrawPass(SmartShapeDrawMode::DrawEntryShapes | SmartShapeDrawMode::DrawLyricShapes);
    DrawMirroredSmartShapes(system);
    g.SetUniformScale(savedZoom, false, true);
    g.SetFontScale(savedFont, false);
}

namespace {

// The slot of a staff in the score's staff list (list 0), 0 when it is not there.
int ScoreSlotOfStaff(int16_t staff) {
    return InstToSlot(0, staff, -1);
}

// Whether the layer frame of a mirrored staff-measure shows the attachments of its entries: its frame attributes
// exist and do not filter the entry flags out.
bool MirrorFrameShowsAttachments(int16_t frame) {
    constexpr uint16_t kKeepsEntryFlags = 0x8000;
    FrameFilterRec attributes;
    // Without the filter flag the attachments are shown; with it they are shown only if the high
    // mask keeps the same bit. An absent frame, or one without attributes, shows none.
    return frame != 0 && attributes.Load(frame) &&
           (!(attributes.flag & kKeepsEntryFlags) || (attributes.flagMaskHigh & kKeepsEntryFlags));
}

} // namespace

// Moves a loaded copy of the shape to the mirror and draws it there. It returns false when the
// shape cannot be loaded or placed, was already handled, or has no piece to draw on this system.
bool DrawMirroredSmartShape(const DrawnSystemInfo& system, int16_t measure, int16_t shapeId, int32_t entryNumber,
                            int16_t staff, SCVLIST<MIRROR_SS_LIST_ELEM>& mirrorList) {
    SmartShape shape;
    if (!shape.Load(shapeId))
        return false;
    // The shape moves with the mirrored entry; its other end keeps its distance in measures and in staff slots.
    const bool atStart = shape.startTerm.entryOrPos == entryNumber;
    // A shape from measure 3 to 5 has a span of 2. Mirrored in measure 10 it runs from 10 to 12
    // when the entry is its start, and from 8 to 10 when the entry is its end.
    const int span = shape.endTerm.measure - shape.startTerm.measure;
    shape.startTerm.measure = static_cast<int16_t>(atStart ? measure : measure - span);
    shape.endTerm.measure = static_cast<int16_t>(atStart ? measure + span : measure);
    if (shape.startTerm.staff == shape.endTerm.staff) {
        shape.startTerm.staff = shape.endTerm.staff = staff;
    } else {
        // Distances are taken in slots of the staff list, because staff numbers need not follow
        // the order on the page. With ends in slots 2 and 3 and the mirror in slot 5, the other
        // end goes to slot 6 if the entry is the start, or to slot 4 if it is the end. A staff not
        // found at any step gives up the shape.
        const int startSlot = ScoreSlotOfStaff(shape.startTerm.staff);
        const int endSlot = ScoreSlotOfStaff(shape.endTerm.staff);
        const int mirrorSlot = ScoreSlotOfStaff(staff);
        if (startSlot == 0 || endSlot == 0 || mirrorSlot == 0)
            return false;
        const int otherSlot = atStart ? mirrorSlot + (endSlot - startSlot) : mirrorSlot - (endSlot - startSlot);
        const int16_t other = SlotToInst(0, otherSlot, -1);
        if (other == 0)
            return false;
        shape.startTerm.staff = atStart ? staff : other;
        shape.endTerm.staff = atStart ? other : staff;
    }
    // Both ends of a shape may lie in mirrored measures, and each would produce the same moved
    // shape. Comparing shape, start staff and start measure after the move lets only the first
    // through.
    for (int i = 0; i < mirrorList.GetSize(); ++i)
        if (mirrorList[i].shapeId == shapeId && mirrorList[i].staff == shape.startTerm.staff &&
            mirrorList[i].measure == shape.startTerm.measure)
            return false;
    // Noted before the piece kind is known, so a shape without a drawable piece here is not worked
    // through again.
    mirrorList.Append(MIRROR_SS_LIST_ELEM{shapeId, shape.startTerm.staff, shape.startTerm.measure});
    // Taken from the moved ends, not from the place where the shape is stored.
    const int segmentKind = GetSegmentKind(shape, system.system);
    // A middle piece is not drawn at a mirror.
    if (segmentKind < SSSegmentKind::Whole || segmentKind > SSSegmentKind::Last)
        return false;
    StaffSpec startStaff, endStaff;
    LoadSmartShapeEndStaffSpecs(shape, startStaff, endStaff);
    DrawSmartShapeSegment(shape, CenterShape{}, 0, startStaff, endStaff, segmentKind, system, false, true, false,
                          kNewMarker);
    return true;
}

void DrawMirroredSmartShapes(const DrawnSystemInfo& system) {
    if (!(GetDrawFlags() & kDrawFlagSmartShapes))
        return;
    // One list for the whole system, so a shape is recognised again across reports, layers and
    // entries.
    SCVLIST<MIRROR_SS_LIST_ELEM> mirrorList;
    const IMTReportTable& table = GetCurrentReportTable();
    // Indexes, not references: drawing may add reports to the table.
    for (size_t r = 0; r < table.reports.size(); ++r) {
        // A copy, because a growing table may move its reports while the loops below still walk
        // this one's entries.
        const IMTREPORT report = table.reports[r];
        if (report.system != system.system)
            continue;
        const auto staff = static_cast<int16_t>(report.staff);
        GFHOLD holder;
        if (!holder.Load(staff, report.measure) || !holder.IsMirror())
            continue;
        // Each layer that shows attachments goes through all entries of the report. When several
        // layers do, the list of handled shapes keeps the repeats from being drawn.
        for (int layer = 0; layer < kLayerCount; ++layer) {
            if (!MirrorFrameShowsAttachments(holder.GetFrame(layer)))
                continue;
            for (const ENTREPORT& entry : report.entries)
                for (int i = 0; i < CountEntryMarks(entry.entryNumber); ++i)
                    DrawMirroredSmartShape(system, report.measure, LoadEntryMark(entry.entryNumber, i),
                                           entry.entryNumber, staff, mirrorList);
        }
    }
}
