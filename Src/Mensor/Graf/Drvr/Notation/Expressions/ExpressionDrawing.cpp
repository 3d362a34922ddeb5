#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/EntryResize.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Nutx/ExpressionText.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/TextMeasuring.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The definition's words: the text block (text) or shape (shape) it draws, its flag word, its category word.
constexpr int kExprDrawnItemWord = 0, kExprDefFlagWord = 5, kExprDefCategoryWord = 13;
constexpr uint16_t kExprCategoryNumberBits = 0x3FFF;
constexpr int16_t kMiscellaneousCategory = 7;
// The built-in category of dynamics.
constexpr int16_t kDynamicsCategory = 1;
constexpr int32_t kFullEntrySize = 100;
// The flag bit of a text definition with an enclosure.
constexpr uint16_t kExprDefEnclosed = 0x0800;
constexpr TextColor kHiddenExpressionColor{128, 128, 128, 0};
constexpr int32_t kStaffSpacesToReferenceLine = 4;
// The display colour category of expressions.
constexpr int32_t kExpressionColorCategory = 6;

ExpressionInsertValues insertValues = nullptr;
const GlobalReset insertValuesReset([] { insertValues = nullptr; });

void DrawExpressionEnclosure(const void* enclosure, const RECT& box, int32_t, RECT* drawn) {
    const auto* spec = static_cast<const EnclosureSpec*>(enclosure);
    RECT frame{};
    if (spec && spec->Draw(box.left, box.top, box.right, box.bottom, true, &frame) && drawn)
        *drawn = frame;
}

bool IsPartCurrent() {
    return GetCurrentPartId() != SCORE_PART_ID;
}

// The slot (0-based) of the staff in the system's list, -1 when it does not hold it.
int SlotOfExpressionStaff(const StaffSystemInfo& system, int16_t staff) {
    for (int slot = 0; slot < system.iuList.GetSize(); ++slot)
        if (system.iuList[slot].inst == staff)
            return slot;
    return -1;
}

// The staff of a top- or bottom-staff assignment in the system: its first or last shown plain staff.
int16_t ResolveSystemStaff(const StaffSystemInfo& system, int16_t assigned) {
    if (assigned > 0)
        return assigned;
    int16_t found = 0;
    for (int slot = 0; slot < system.iuList.GetSize(); ++slot) {
        const INSTUSED& entry = system.iuList[slot];
        if (entry.inst <= 0 || entry.kind != kIUPlainStaff || !system.IsStaffShown(slot))
            continue;
        found = entry.inst;
        if (assigned == kExpressionTopStaff)
            break;
    }
    return found;
}

// Another assignment of the measure that already draws this top- or bottom-staff assignment on its staff.
bool IsDrawnByAnother(int16_t measure, int index, const ScoreExpressionRecord& record, int16_t staff) {
    ScoreExpressionRecord other;
    for (int i = 0; LoadMeasureExpression(measure, i, other); ++i) {
        if (i == index || other.staffAssign != staff || !IsExpressionShownHere(other))
            continue;
        if (record.staffGroup == 0 && other.staffGroup == 0 && other.dynumber == record.dynumber &&
            other.IsShape() == record.IsShape() && other.GetPosition() == record.GetPosition() &&
            other.horzMvpuOff == record.horzMvpuOff && other.vertOff == record.vertOff)
            return true;
        if (record.staffGroup != 0 && other.staffGroup == record.staffGroup)
            return true;
    }
    return false;
}

// The layer filter: an expression of a layer shows while its layer does (only the current layer while only it is
// shown); under an alternate notation that hides the other layers' items, only that notation's layer.
bool ShowsOnItsLayer(const ScoreExpressionRecord& record, const StaffSpec& staffSpec) {
    const int layer = record.GetLayer() - 1;
    if (layer < 0)
        return true;
    if (GetShowCurrentLayerOnly() ? layer != GetCurrentLayer() : !IsLayerShown(layer, nullptr))
        return false;
    const AltNotationSettings alt = GetAltNotation(staffSpec);
    return alt.style == AltNotationKind::None || alt.showOtherLayers || layer == alt.layer;
}

int16_t DefinitionCategory(const int16_t (&words)[kExprDefWords]) {
    const auto category =
        static_cast<int16_t>(static_cast<uint16_t>(words[kExprDefCategoryWord]) & kExprCategoryNumberBits);
    return category == 0 ? kMiscellaneousCategory : category;
}

// The list marks that wait for the slurs go to while a page is drawn (null: drawn at once).
std::vector<WaitingMark>* waitingMarks = nullptr;

// Whether a slur not set below the notes starts, ends or runs through the staff-measure.
bool SlurRunsOver(int16_t staff, int16_t measure) {
    bool found = false;
    ForEachSmartShapeInMeasures(measure, measure, [&](int16_t id, int16_t) {
        SmartShape shape;
        int direction = 0;
        found = shape.Load(id) && shape.IsSlur() && (shape.startTerm.staff == staff || shape.endTerm.staff == staff) &&
                !(shape.GetSlurDirection(direction) && direction < 0);
        return !found;
    });
    return found;
}

// The room a mark keeps from the music and marks it is moved clear of (MVPU).
constexpr float kMarkClearance = 6;

// A recorded box (at the drawing's zoom) in the units the marks are placed in.
FRECT Unzoomed(FRECT box) {
    const GState& g = GetGState();
    ScaleFloatRectXY(box, 100, g.xZoom, 100, g.yZoom);
    return box;
}

bool Overlaps(const FRECT& a, const FRECT& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top + kMarkClearance &&
           b.bottom < a.top + kMarkClearance;
}

// Whether a mark of the vertical mode moves up (above the staff or its entries), down (below them), or the way its
// place says (the reference line, which the offset may put on either side).
int OutwardOf(int32_t verticalMode) {
    switch (verticalMode) {
    case ExprPositioning::kAboveStaff:
    case ExprPositioning::kEntriesTop:
    case ExprPositioning::kAboveStaffOrEntries:
    case ExprPositioning::kLastNotes:
        return 1;
    case ExprPositioning::kBelowStaff:
    case ExprPositioning::kEntriesBottom:
    case ExprPositioning::kBelowStaffOrEntries:
    case ExprPositioning::kFirstNotes:
        return -1;
    default:
        return 0;
    }
}

// The left edge of the time signature the staff-measure draws at its start, at the staff's size (0: none), where a
// mark aligned on the time signature stands.
int32_t TimeSignatureX(const ExpressionStaffPlace& place) {
    const IMTREPORT& block = GetCurrentReportTable().StaffMeasureBlock(place.staff, place.measure);
    for (const Time_Sig_Object& signature : block.attached.timeSigs)
        if (signature.courtesyMeasure == 0 && !IsEmptyFloatRect(signature.bounds))
            return MulDivRound(RoundToInt(signature.bounds.left), place.percent > 0 ? place.percent : 100, 100);
    return 0;
}

} // namespace

FRECT MeasureUndrawn(const std::function<void()>& draw) {
    GState& g = GetGState();
    const bool savedBoundsOnly = std::exchange(g.boundsOnly, true);
    const TextMeasuring texts;
    const bool savedSuppressed = IsRecordingSuppressed();
    SetRecordingSuppressed(true);
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Character);
    draw();
    recorder.Stop(false);
    SetRecordingSuppressed(savedSuppressed);
    g.boundsOnly = savedBoundsOnly;
    return Unzoomed(recorder.GetBoundsF());
}

int32_t ClearingLift(const FRECT& mark, const MarkClearance& clearance) {
    if (IsEmptyFloatRect(mark))
        return 0;
    const auto top = static_cast<float>(clearance.staffTopY), bottom = static_cast<float>(clearance.staffBottomY);
    // A mark moved onto the music keeps clear of the marks only.
    const bool music = !clearance.marksOnly;
    std::vector<FRECT> obstacles;
    if (music)
        obstacles.push_back({mark.left, top, mark.right, bottom});
    const IMTREPORT& block = GetCurrentReportTable().StaffMeasureBlock(clearance.staff, clearance.measure);
    // An entry's drawn bounds (at the drawing's zoom) hold its stem, beam and accidentals; its rectangle (in page
    // units at any zoom), the notes.
    auto entriesOf = [&](const IMTREPORT& of) {
        for (const ENTREPORT& entry : of.entries) {
            if (entry.HasBounds())
                obstacles.push_back(HiResRectToFloat(entry.entryRect));
            if (!IsEmptyFloatRect(entry.bounds))
                obstacles.push_back(Unzoomed(entry.bounds));
            // Its articulations: a fermata or an accent over the note.
            for (const Articulation_Object& a : GetCurrentReportTable().articulations)
                if (a.entry == entry.entryNumber && !IsEmptyFloatRect(a.bounds))
                    obstacles.push_back(Unzoomed(a.bounds));
        }
    };
    // A mark moved back over the barline stands over the measure before on the system too, drawn before it.
    if (music) {
        entriesOf(block);
        for (const IMTREPORT& before : GetCurrentReportTable().reports)
            if (before.staff == block.staff && before.measure == clearance.measure - 1 && before.system == block.system)
                entriesOf(before);
    }
    // The block still holds the reports of the page's last drawing: only those drawn before this mark count. A mark
    // placed after the slurs counts every mark placed before them; those never count it.
    auto marksOf = [&](const IMTREPORT& of, int expressions, int chords) {
        for (const Expression_Object& other : of.attached.expressions) {
            if (IsEmptyFloatRect(other.bounds) || (&of == &block && other.incidentIndex == clearance.self))
                continue;
            // A mark moved onto the music counts only the marks of this drawing, so that two never push each other.
            const bool before = other.afterSlurs == clearance.afterSlurs
                                    ? other.incidentIndex < expressions || (other.recordValues[1] != 0 && music)
                                    : clearance.afterSlurs;
            if (before)
                obstacles.push_back(Unzoomed(other.bounds));
        }
        for (const Chord_Object& other : of.attached.chords)
            if (!clearance.withoutChords && other.incidentIndex < chords && !IsEmptyFloatRect(other.bounds))
                obstacles.push_back(Unzoomed(other.bounds));
    };
    marksOf(block, clearance.expressionsBefore, clearance.chordsBefore);
    // The syllables the staff-measure's layers drew before its marks.
    for (const Lyric_Object& syllable : GetCurrentReportTable().lyrics)
        if (music && syllable.staff == clearance.staff && syllable.measure == clearance.measure &&
            !IsEmptyFloatRect(syllable.bounds))
            obstacles.push_back(Unzoomed(syllable.bounds));
    // The tuplets' brackets and numbers the staff's layers drew before its marks.
    for (const Tuplet_Object& tuplet : GetCurrentReportTable().multiPoint.tuplets)
        if (music && (tuplet.startStaff == clearance.staff || tuplet.endStaff == clearance.staff) &&
            !IsEmptyFloatRect(tuplet.bounds))
            obstacles.push_back(Unzoomed(tuplet.bounds));
    // The text repeats the staff-measure drew before its marks ("D.S. al Coda" at its end), and its ending's bracket
    // and number, which marks and chord symbols stand over.
    for (const Repeat_Object& repeat : GetCurrentReportTable().repeats)
        if (music && (repeat.kind == RepeatReportKind::TextRepeat || repeat.kind == RepeatReportKind::Ending) &&
            repeat.staff == clearance.staff && repeat.measure == clearance.measure && !IsEmptyFloatRect(repeat.bounds))
            obstacles.push_back(Unzoomed(repeat.bounds));
    // A long mark of the measure before on the system reaches into this one.
    for (const IMTREPORT& before : GetCurrentReportTable().reports)
        if (before.staff == block.staff && before.measure == clearance.measure - 1 && before.system == block.system)
            marksOf(before, INT16_MAX, INT16_MAX);
    // The slurs drawn on the staff in its system.
    if (clearance.afterSlurs && music)
        for (const Entry_Att_Smartshape_Object& piece : GetCurrentReportTable().multiPoint.entryShapes) {
            SmartShape shape;
            if (piece.system == block.system &&
                (piece.startStaff == clearance.staff || piece.endStaff == clearance.staff) &&
                !IsEmptyFloatRect(piece.bounds) && shape.Load(piece.shapeId) && shape.IsSlur())
                obstacles.push_back(Unzoomed(piece.bounds));
        }
    const bool up = clearance.outward != 0 ? clearance.outward > 0 : (mark.top + mark.bottom) / 2 >= (top + bottom) / 2;
    FRECT at = mark;
    // Each obstacle met pushes the mark past it; moving one way only, the first clear place is the nearest.
    for (size_t pass = 0; pass <= obstacles.size(); ++pass) {
        const FRECT* hit = nullptr;
        for (const FRECT& o : obstacles)
            if (Overlaps(at, o) && (!hit || (up ? o.top > hit->top : o.bottom < hit->bottom)))
                hit = &o;
        if (!hit)
            break;
        const float shift = up ? hit->top + kMarkClearance - at.bottom : hit->bottom - kMarkClearance - at.top;
        at.top += shift, at.bottom += shift;
    }
    return RoundToInt(at.bottom - mark.bottom);
}

std::vector<WaitingMark>* SetWaitingMarks(std::vector<WaitingMark>* list) {
    return std::exchange(waitingMarks, list);
}

ExpressionInsertValues SetExpressionInsertValues(ExpressionInsertValues values) {
    const ExpressionInsertValues previous = insertValues;
    insertValues = values;
    return previous;
}

bool IsExpressionShownHere(const ScoreExpressionRecord& record) {
    if (record.flag & (IsPartCurrent() ? ExpressionAssignFlag::HiddenInParts : ExpressionAssignFlag::HiddenInScore))
        return false;
    return !(record.flag & ExpressionAssignFlag::Hidden) || IsScreenOutput();
}

int16_t GetExpressionDrawingStaff(const StaffSystemInfo& system, int16_t measure, int index,
                                  const ScoreExpressionRecord& record) {
    if (record.dynumber == 0 || !IsExpressionShownHere(record))
        return 0;
    const int16_t staff = ResolveSystemStaff(system, record.staffAssign);
    if (staff <= 0)
        return 0;
    if (record.staffAssign < 0)
        return IsDrawnByAnother(measure, index, record, staff) ? 0 : staff;
    const int slot = SlotOfExpressionStaff(system, staff);
    if (slot >= 0 && system.IsStaffShown(slot))
        return staff;
    // A staff this system leaves out: a group's expression moves to the next staff below that it shows.
    if (record.staffGroup == 0 || slot < 0)
        return 0;
    for (int below = slot + 1; below < system.iuList.GetSize(); ++below)
        if (system.iuList[below].inst > 0 && system.IsStaffShown(below))
            return system.iuList[below].inst;
    return 0;
}

int32_t ExpressionReferenceLineY(int16_t staff, int16_t measure, int32_t position, int32_t staffTop) {
    const StaffSpec spec(staff, MeasPoint{measure, position});
    return staffTop - kStaffSpacesToReferenceLine * spec.GetEvenLineSpace();
}

std::vector<ExprEntryPlace> FindExpressionEntries(int16_t staff, int16_t measure, int32_t position, int layer,
                                                  int16_t graceIndex, int32_t musicStart) {
    std::vector<ExprEntryPlace> places;
    if (!(GetDrawFlags() & DrawFlag::HitReports))
        return places;
    const IMTREPORT& block = GetCurrentReportTable().StaffMeasureBlock(staff, measure);
    std::vector<const ENTREPORT*> at;
    for (const ENTREPORT& entry : block.entries)
        if (entry.elapsedPosition == position && (layer < 0 || entry.layer == layer) && entry.HasBounds())
            at.push_back(&entry);
    if (graceIndex > 0) {
        if (graceIndex >= static_cast<int16_t>(at.size()))
            return places;
        at = {at[static_cast<size_t>(graceIndex)]};
    }
    for (const ENTREPORT* entry : at) {
        ExprEntryPlace place;
        place.rect64 = entry->entryRect;
        place.x = Round64(entry->entryRect.left) - musicStart;
        place.left = Round64(entry->entryRect.left + entry->noteheadOffset) - musicStart;
        place.anchor = place.left;
        place.sizePercent = GetEntrySizePercent(entry->entryNumber, entry->entryFlags);
        place.right = Round64(entry->entryRect.right) - musicStart;
        if (entry->noteCount > 0) {
            place.firstNoteY = entry->noteBaseY + entry->notes[0].y;
            place.lastNoteY = entry->noteBaseY + entry->notes[entry->noteCount - 1].y;
        } else {
            place.firstNoteY = place.lastNoteY = Round64(entry->entryRect.bottom);
        }
        places.push_back(place);
    }
    return places;
}

namespace {

// The measure's expressions that the staff of the place draws: chosen by drawingStaff (0: not here); the system
// number reads its baselines (0 in an ossia, which also draws at the beats without entry reports and records none).
// A shape drawn from its shape number is loaded into the receiver when one is given. The marker id of the last
// expression drawn, 0 for none.
template <class DrawingStaff>
uint32_t DrawPlacedExpressions(int16_t systemNumber, const ExpressionStaffPlace& place, const MSPEC& spec, bool ossia,
                               DrawingStaff drawingStaff, Shape* receiver = nullptr) {
    if (!(GetDrawFlags() & DrawFlag::ScrollExpressions))
        return 0;
    const int16_t measure = place.measure;
    const int count = CountMeasureExpressions(measure);
    if (count == 0)
        return 0;
    uint32_t lastMarker = 0;
    const float percent = static_cast<float>(place.percent > 0 ? place.percent : 100);
    auto placed = [&](int32_t v) { return DivideByPercent(v, place.percent > 0 ? place.percent : 100); };
    const int32_t front = GetMeasureFrontSpace(spec), back = GetMeasureBackSpace(spec);
    const int32_t musicStart = placed(front) + placed(place.left);
    const int32_t musicWidth = std::max(placed(place.left + place.width) - placed(back) - musicStart, 0);
    const ExpressionEnclosureDrawer previousDrawer = SetExpressionEnclosureDrawer(DrawExpressionEnclosure);
    ScoreExpressionRecord record;
    // The marks placed by hand first, so that those placed by their rules move clear of them too.
    const int passes = ossia ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass)
        for (int index = 0; index < count && LoadMeasureExpression(measure, index, record); ++index) {
            if (drawingStaff(index, record) != place.staff || (passes == 2 && (record.vertOff != 0) != (pass == 0)))
                continue;
            const int32_t position = record.GetPosition();
            const StaffSpec staffSpec(place.staff, MeasPoint{measure, position});
            if (staffSpec.IsHidden() || !ShowsOnItsLayer(record, staffSpec))
                continue;
            ExprPositioning positioning;
            positioning.LoadForDefinition(record.IsShape(), record.dynumber);
            int16_t words[kExprDefWords] = {};
            if (LoadOtherWords(record.IsShape() ? OtherTag::ShapeExprDef : OtherTag::TextExprDef,
                               static_cast<uint16_t>(record.dynumber), words, kExprDefWords) <= 0)
                continue;
            const auto defFlag = static_cast<uint16_t>(words[kExprDefFlagWord]);
            const int layer = record.GetLayer() - 1;
            if (HidesCategoryInLayer(staffSpec, DefinitionCategory(words), layer))
                continue;
            const std::vector<ExprEntryPlace> entries =
                !ossia && (positioning.IsNoteAligned() || positioning.verticalMode >= ExprPositioning::kLastNotes)
                    ? FindExpressionEntries(place.staff, measure, position, layer, record.graceNoteIndex, musicStart)
                    : std::vector<ExprEntryPlace>();
            // The music's room starts after the signatures at the measure's start; its left edge is the barline.
            const int32_t x = CalcXPos(positioning, place.left, place.barline.value_or(place.left), percent,
                                       TimeSignatureX(place), measure, place.width, entries);
            const int32_t top = staffSpec.GetTopLineY(place.staffTop);
            const int32_t reference = ExpressionReferenceLineY(place.staff, measure, position, place.staffTop);
            int32_t y = CalcYPos(positioning, systemNumber, place.staff, reference, top, entries, percent);
            int32_t offset = placed(record.horzMvpuOff);
            if (positioning.horizontalMode == ExprPositioning::kStartOfMusic ||
                positioning.horizontalMode == ExprPositioning::kManual ||
                (positioning.IsNoteAligned() && entries.empty()))
                offset += MeasureOffsetOfPosition(measure, std::max<int32_t>(position, 0), musicWidth);
            if (place.shown && !place.shown->Holds(x + offset - musicStart))
                continue;
            // A text above the staff at its computed place where a slur runs is placed after the page's slurs.
            const bool afterSlurs = !ossia && record.vertOff == 0 && (GetDrawFlags() & DrawFlag::HitReports) &&
                                    !record.IsShape() && !place.shown && OutwardOf(positioning.verticalMode) > 0 &&
                                    SlurRunsOver(place.staff, measure);
            if (afterSlurs && waitingMarks) {
                waitingMarks->push_back(WaitingMark{systemNumber, place.staff, measure, index});
                continue;
            }
            const bool hidden = (record.flag & ExpressionAssignFlag::Hidden) != 0;
            // A note-aligned expression takes the size of the entry it belongs to, unless it keeps its own.
            GState& gs = GetGState();
            const float savedFontScale = gs.fontScaling;
            const int32_t entrySize =
                !(record.flag & ExpressionAssignFlag::KeepOwnSize) && positioning.IsNoteAligned() && !entries.empty()
                    ? entries.front().sizePercent
                    : kFullEntrySize;
            if (entrySize != kFullEntrySize && entrySize > 0)
                gs.SetFontScale(savedFontScale * static_cast<float>(entrySize) / kFullEntrySize, false);
            const MarkerKey marker = BeginObjectMarker(ObjectKind::Expression, kNewMarker);
            const COLORREF savedColor = GetDrawColor();
            SetDisplayColor(kExpressionColorCategory, hidden, false, static_cast<int16_t>(layer));
            RECT enclosureBounds{};
            // A shape the marking draws itself (not by bracket entries), for the outline its report keeps.
            const bool drawsShape =
                record.IsShape() && !(defFlag & ShapeExprFlag::DrawnByDetails) && words[kExprDrawnItemWord] > 0;
            // A text's block, laid out once: measured where it would stand, then drawn.
            ALIGNED_TEXT_BLOCK block;
            EnclosureSpec enclosure;
            bool textLoaded = false;
            if (!record.IsShape() && words[kExprDrawnItemWord] > 0) {
                // The text takes the colour of expressions, as the enclosure does.
                const COLORREF color = GetDrawColor();
                block.defaultStyle.color =
                    hidden ? kHiddenExpressionColor
                           : TextColor{static_cast<uint8_t>(RedOf(color)), static_cast<uint8_t>(GreenOf(color)),
                                       static_cast<uint8_t>(BlueOf(color)), 0};
                block.SetAnchor(0, 0, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
                if (insertValues)
                    insertValues(record.dynumber, measure, block.blockSettings);
                textLoaded = block.LoadTextBlockCurrent(static_cast<uint16_t>(words[kExprDrawnItemWord]));
            }
            const bool enclosed =
                textLoaded && (defFlag & kExprDefEnclosed) &&
                LoadOtherInci(OtherTag::TextExprEnclosure, static_cast<uint16_t>(record.dynumber), 0, &enclosure);
            const ExpressionTextSource source{enclosed ? ExpressionTextFlag::HasEnclosure : uint16_t{0}, &enclosure,
                                              &block};
            auto drawMark = [&](int32_t lift) {
                const int32_t markY = y + record.vertOff + lift;
                if (record.IsShape()) {
                    Shape* shape =
                        drawsShape && receiver && receiver->Load(static_cast<uint16_t>(words[kExprDrawnItemWord]))
                            ? receiver
                            : nullptr;
                    DrawShapeExpressionAt(defFlag, words[kExprDrawnItemWord], shape, x + offset, markY, place.percent,
                                          positioning.justification, true);
                } else if (textLoaded) {
                    DrawExpressionText(source, x + offset, markY, positioning.justification, false, &enclosureBounds,
                                       nullptr);
                }
            };
            // Where the mark stands before it is moved clear: an enclosed text's box as its enclosure takes it; a
            // shape and a bare text measured by what they draw (a dynamic's glyphs, not its font's line height).
            auto markBox = [&] {
                if (!enclosed)
                    return MeasureUndrawn([&] { drawMark(0); });
                const RECT box = ExpressionTextBox(source, x + offset, y + record.vertOff, positioning.justification);
                return FRECT{static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
                             static_cast<float>(box.bottom)};
            };
            // A mark that would reach past the system's end moves left to end there ("Solo over form" under the
            // last measure).
            if (!ossia && place.systemRight) {
                const FRECT box = markBox();
                const int32_t over = IsEmptyFloatRect(box) ? 0 : RoundToInt(box.right) - placed(*place.systemRight);
                if (over > 0)
                    offset -= over;
            }
            // A mark aligned on its note that would reach back over the barline before the measure moves right to
            // clear it, as a dynamic under a measure's first note does.
            if (!ossia && place.barline && record.horzMvpuOff == 0 && positioning.IsNoteAligned()) {
                const FRECT box = markBox();
                const float barline = static_cast<float>(placed(*place.barline));
                if (!IsEmptyFloatRect(box) && box.left < barline + kMarkClearance && box.right > barline)
                    offset += static_cast<int32_t>(std::ceil(barline + kMarkClearance - box.left));
            }
            // A dynamic under the upper staff of a grand staff stands centred between its two staves, from where it
            // moves clear of the music.
            if (!ossia && place.grandStaffBelowTop && record.vertOff == 0 && OutwardOf(positioning.verticalMode) < 0 &&
                DefinitionCategory(words) == kDynamicsCategory) {
                const FRECT box = markBox();
                if (!IsEmptyFloatRect(box))
                    y += (staffSpec.GetBottomLineY(place.staffTop) + *place.grandStaffBelowTop) / 2 -
                         RoundToInt((box.top + box.bottom) / 2);
            }
            // A mark at its computed place, or moved by hand away from the staff, moves clear of the music and the
            // marks before it; one moved by hand towards the staff or onto the music stays there, clear of the marks.
            const int outward = OutwardOf(positioning.verticalMode);
            const bool movedOut = outward != 0 && (record.vertOff > 0) == (outward > 0);
            MarkClearance clearance{place.staff,
                                    measure,
                                    staffSpec.GetTopLineY(place.staffTop),
                                    staffSpec.GetBottomLineY(place.staffTop),
                                    afterSlurs ? INT16_MAX : index,
                                    afterSlurs ? INT16_MAX : 0,
                                    outward,
                                    afterSlurs,
                                    index};
            clearance.marksOnly = record.vertOff != 0 && !movedOut;
            const int32_t lift =
                !ossia && (GetDrawFlags() & DrawFlag::HitReports) ? ClearingLift(markBox(), clearance) : 0;
            BoundsRecorder recorder;
            recorder.Start(BoundsKind::Character);
            drawMark(lift);
            recorder.Stop(true);
            SetDrawColor(savedColor);
            AddDisplayListMarkerEnd();
            lastMarker = marker.id;
            if (entrySize != kFullEntrySize && entrySize > 0)
                gs.SetFontScale(savedFontScale, false);
            if (!ossia && (GetDrawFlags() & DrawFlag::HitReports)) {
                Expression_Object report;
                report.Init(measure, static_cast<int16_t>(index), record);
                report.staff = place.staff;
                report.reportId = static_cast<int32_t>(marker.id);
                report.SetBoundsFromIntRect(recorder.GetBounds());
                report.afterSlurs = afterSlurs;
                if (drawsShape) {
                    report.shapeNumber = words[kExprDrawnItemWord];
                    report.shapeX = x + offset;
                    report.shapeY = y + record.vertOff + lift;
                }
                GetCurrentReportTable().StaffMeasureBlock(place.staff, measure).attached.AddOrReplaceExpression(report);
            }
        }
    SetExpressionEnclosureDrawer(previousDrawer);
    return lastMarker;
}

} // namespace

void DrawStaffMeasureExpressions(const StaffSystemInfo& system, const ExpressionStaffPlace& place, const MSPEC& spec) {
    DrawPlacedExpressions(system.system, place, spec, false, [&](int index, const ScoreExpressionRecord& record) {
        return GetExpressionDrawingStaff(system, place.measure, index, record);
    });
}

uint32_t DrawStaffMeasureExpression(const StaffSystemInfo& system, const ExpressionStaffPlace& place, const MSPEC& spec,
                                    int index, Shape* shape) {
    return DrawPlacedExpressions(
        system.system, place, spec, false,
        [&](int at, const ScoreExpressionRecord& record) {
            return at == index ? GetExpressionDrawingStaff(system, place.measure, at, record) : int16_t{0};
        },
        shape);
}

void DrawOssiaExpressions(const ExpressionStaffPlace& place, const MSPEC& spec) {
    DrawPlacedExpressions(0, place, spec, true, [&](int, const ScoreExpressionRecord& record) {
        if (record.dynumber == 0 || !IsExpressionShownHere(record))
            return int16_t{0};
        return GetExpressionStaff(record);
    });
}

bool DrawMeasureExpressionsAndChords(const MSPEC& spec, const StaffSystemInfo& system,
                                     const ExpressionStaffPlace& place) {
    if (!(GetDrawFlags() & DrawFlag::ScrollExpressions) || !(spec.meflag & MeasureFlag::HasExpressions))
        return false;
    DrawStaffMeasureExpressions(system, place, spec);
    return true;
}
