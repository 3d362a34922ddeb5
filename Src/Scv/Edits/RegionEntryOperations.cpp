/*
 * Walks a selection region staff by staff and measure by measure to add articulations, take back
 * manual smart shape adjustments, choose tablature strings again and find out which notation
 * styles occur. IterateEntries drives subclasses through hooks and leaves its position in members;
 * the other region edits pass lambdas to ForEachRegionFrame or ForEachStaffMeasure. Edits started
 * by the user check the region, open an edit transaction, walk, then keep or cancel the step, and
 * redraw the views when it was kept. The per-entry functions open no transaction themselves, so
 * their callers must hold one.
 */
#include "Scv/Edits/RegionEntryOperations.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/EditDialogs/ArticulationChooser.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionFrameWalk.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Definition flag bits that place an articulation by rule.
constexpr uint16_t kCentredOverNotehead = 0x0010;
constexpr uint16_t kVerticalModeSet = ArticDef::kRelativeToNotes;
constexpr uint16_t kVerticalModeMask = 0x0007;
constexpr int kMirroredVerticalMode = 3;
// A horizontal run starts 24 MVPU out; a vertical run ends 24 MVPU below the note.
constexpr int16_t kRunDistance = 24;
// Stands in for the notehead width of an entry whose layout has no positive width, so centring
// still has something to work with.
constexpr int32_t kNoExtentWidth = TENTRYLAYOUT::kDefaultWidthUnit;
// Note flags that the articulation rule counts: tied to the next and from the previous note.
constexpr uint32_t kCountedBitA = NoteFlag::TiedNext;
constexpr uint32_t kCountedBitB = NoteFlag::TiedPrevious;
// Entry-attached smart shapes whose manual adjustments a reset takes back.
constexpr int16_t kResettableShapes[] = {0, 1, 8, 9, 15, 16};

// Whole MVPU from 1/64 MVPU, halves away from zero.
int32_t RoundHiRes(int32_t value) {
    // Integer division truncates towards zero, so the half added must carry the sign of the value.
    // With 64 units, 96 gives 128 / 64 = 2 and -96 gives -128 / 64 = -2; adding the half to -96
    // would give -1.
    return value >= 0 ? (value + kHiRes / 2) / kHiRes : (value - kHiRes / 2) / kHiRes;
}

// Width of the definition's main glyph, measured in the current graphics context. Without a
// context or a main character it is 0, and a centred mark then starts at the middle of the
// notehead. The main font stays selected in the context afterwards.
int32_t MainCharacterWidth(const ArticDef& definition) {
    EGraphicsContext* context = CurrentContext();
    if (!context || definition.MainChar() == 0)
        return 0;
    MENSORFONT font = definition.GetMainFont();
    SetCurrentFont(font);
    return GetCharWidthRounded(*context, definition.MainChar(), 1);
}

// The result is in 1/64 MVPU, so PlaceArticulation rounds it before it is compared with a glyph
// width.
int32_t NoteheadWidth(const TENTRY& entry) {
    const int32_t width = entry.layout.widthUnit;
    return width > 0 ? width : kNoExtentWidth;
}

bool IsResettableShape(const SmartShape& shape) {
    return shape.IsAttachedToEntries() && std::find(std::begin(kResettableShapes), std::end(kResettableShapes),
                                                    shape.shapeType) != std::end(kResettableShapes);
}

// Clears the offsets and the control point and break adjustments of one end; the rest of the term
// is left alone, so the shape keeps its attachment.
void ResetTerm(SmartShapeTerm& term) {
    term.xOffset = term.yOffset = 0;
    term.segCtlAdj = SmartShapeCtlAdj();
    term.breakAdj = SmartShapeBreakAdj();
}

} // namespace

// Gives the staff number for a slot that a walk should visit, 0 when the slot holds no staff, and
// -1 for a special or placeholder staff. Callers must test for a value above 0, not for nonzero.
int16_t WalkStaffOfSlot(uint16_t list, int slot) {
    INSTUSED entry;
    const int16_t staff = SlotToInst(list, slot, -1, &entry);
    if (staff <= 0)
        return 0;
    return entry.IsSpecialStaff() || staff == kPlaceholderStaff ? int16_t{-1} : staff;
}

// With the option to show just the current layer switched on, edits leave the hidden layers
// untouched.
bool IsLayerWalked(int layer) {
    return !GetShowCurrentLayerOnly() || layer == GetCurrentLayer();
}

bool StaffSpecAt(int16_t staff, int16_t measure, int32_t position, StaffSpec& spec) {
    return spec.Load(staff, measure, position, kStaffSpecRecordVersion);
}

// A staff whose specification does not load counts as not percussion. The style is read at the
// start of the measure and holds for the whole of it.
bool IsPercussionAt(int16_t staff, int16_t measure) {
    StaffSpec spec;
    return StaffSpecAt(staff, measure, 0, spec) && spec.IsPercussion();
}

// Calls BeginStaffMeasure, then for each walked layer ProcessEntry per entry in range and
// EndLayer, then EndStaffMeasure. Staff, measure, slot and layer are set before the hooks that
// need them. Returns false for a null region or when the walk was stopped; the region is not
// validated here and no transaction is opened.
bool IterateEntries::Run() {
    if (!region)
        return false;
    if (report)
        report->Begin(region, 0);
    const bool finished =
        ForEachStaffMeasure(*region, [&](int16_t s, int16_t m, int32_t first, int32_t last, int walkedSlot) {
            staff = s;
            measure = m;
            slot = static_cast<int16_t>(walkedSlot);
            // A stop is noticed between staff measures, before BeginStaffMeasure, so the begin and
            // end hooks stay paired.
            if (report && !report->Step(StopFlag::Click | StopFlag::Escape, 1, m, s, -1))
                return false;
            BeginStaffMeasure();
            const bool percussion = IsPercussionAt(s, m);
            for (int l = 0; l < kLayerCount; ++l) {
                if (!IsLayerWalked(l))
                    continue;
                layer = static_cast<int16_t>(l);
                // Starts from an empty graph, so a layer that does not load cannot show EndLayer
                // the entries of the layer before it.
                graph = TGRAF();
                if (graph.LoadFrame(s, m, l, {.holder = &holder, .percussion = percussion}) != 0)
                    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
                        // A partly selected measure is still loaded whole; entries outside the
                        // selected positions are passed over here.
                        if (!graph.entries[i].LiesIn(first, last))
                            continue;
                        entryIndex = static_cast<int16_t>(i);
                        entry = &graph.entries[i];
                        ProcessEntry();
                    }
                // The pointer reaches into the graph, which the next layer replaces, so it is
                // valid during ProcessEntry alone. EndLayer is called even when the layer did not
                // load.
                entry = nullptr;
                EndLayer();
            }
            EndStaffMeasure();
            return true;
        });
    if (report)
        report->End(finished);
    return finished;
}

// Writes the offsets into the assignment, whose def must already be set. A placement rule in the
// definition replaces baseX or baseY, while addX and addY count in either case. The result is the
// vertical mode, or 0 when no vertical rule applies or the definition did not load, so 0 does not
// tell these two apart.
int PlaceArticulation(const TENTRY& entry, ArticAssign* assignment, int16_t baseX, int16_t baseY, int16_t addX,
                      int16_t addY, const KeySigInfo&) {
    ArticDef definition;
    if (!assignment || !definition.Load(assignment->def))
        return 0;
    if (definition.flags & kCentredOverNotehead) {
        const int32_t glyph = MainCharacterWidth(definition);
        const int32_t notehead = RoundHiRes(NoteheadWidth(entry));
        // Half the difference in widths centres the glyph: a notehead of 24 and a glyph of 10 give
        // 7, and a glyph of 30 gives -3, hanging over on the left.
        assignment->xOffset = static_cast<int16_t>(addX + (notehead - glyph) / 2);
    } else {
        assignment->xOffset = static_cast<int16_t>(baseX + addX);
    }
    if (definition.flags & kVerticalModeSet) {
        const int mode = definition.flags & kVerticalModeMask;
        const int offset = addY + definition.yOffsetMain;
        // Mode 3 flips the sign of the whole sum: addY 4 with a main offset of 12 gives -16, where
        // other modes give 16.
        assignment->yOffset = static_cast<int16_t>(mode == kMirroredVerticalMode ? -offset : offset);
        return mode;
    }
    assignment->yOffset = static_cast<int16_t>(baseY + addY);
    return 0;
}

// Adds one assignment to a note entry that passes the duration and tie tests; both duration limits
// are inclusive. True means that the assignment was appended and the entry saved.
bool ApplyArticulationToEntry(const ArticulationOptions& options, const TENTRY& entry, const ArticDef& definition,
                              const KeySigInfo& key) {
    if (!entry.IsNote() || entry.actdur < options.minimumDuration || entry.actdur > options.maximumDuration)
        return false;
    if (!(options.acceptMixed && options.acceptAllBit29)) {
        int countA = 0, countB = 0;
        const int notes = entry.NoteCount();
        for (int n = 0; n < notes; ++n) {
            countA += (entry.notes[n].flags & kCountedBitA) ? 1 : 0;
            countB += (entry.notes[n].flags & kCountedBitB) ? 1 : 0;
        }
        // Without acceptMixed, an entry with notes tied onwards passes just when as many are tied
        // from before. In a three-note chord, 3 onwards and 0 from before is refused, while 3 and
        // 3 passes here but is refused by the next test unless acceptAllBit29 is set.
        if (!options.acceptMixed && countA != 0 && countA != countB)
            return false;
        if (!options.acceptAllBit29 && notes > 0 && countB == notes)
            return false;
    }
    // Loaded before anything is appended, so an entry that cannot be read gains no assignment.
    ENTRYREC record{};
    if (!LoadEntry(entry.entnum, record))
        return false;
    ArticAssign assignment;
    assignment.def = options.definition;
    PlaceArticulation(entry, &assignment, 0, 0, options.horizontalAdd, options.verticalAdd, key);
    // Must follow PlaceArticulation, because a vertical run ends relative to the offset just
    // written: a yOffset of 10 gives a limit of -14.
    const uint16_t placement = definition.flags & ArticDef::kCopyMask;
    if (placement == ArticDef::kHorizontalRun)
        assignment.run = kRunDistance;
    else if (placement == ArticDef::kVerticalRun)
        assignment.runLimit = static_cast<int16_t>(assignment.yOffset - kRunDistance);
    if (AppendArticulationAssign(entry.entnum, assignment) < 0)
        return false;
    // The flag on the stored entry is set after the append has succeeded, so it does not announce
    // an assignment that was refused.
    record.flags |= EntryFlag::Articulations;
    return SaveEntry(record);
}

ApplyArticulationIterator::ApplyArticulationIterator(SCVREGION* region, MassEditState* report,
                                                     const ArticulationOptions* options, uint8_t* changed)
    : IterateEntries(region, report), options(options), changed(changed) {
    if (options)
        definition.Load(options->definition);
}

// The key is loaded once per staff measure and shared by the entries of all its layers.
void ApplyArticulationIterator::BeginStaffMeasure() {
    key.LoadForMeasure(staff, measure);
}

// The caller's flag is raised but never lowered here, so the caller must clear it before the walk.
void ApplyArticulationIterator::ProcessEntry() {
    if (options && entry && ApplyArticulationToEntry(*options, *entry, definition, key) && changed)
        *changed = 1;
}

void ApplyArticulationFromDialog(SCVREGION* region) {
    const int16_t chosen = ChooseArticulation(nullptr);
    if (chosen == 0)
        return;
    ArticulationOptions options;
    options.definition = chosen;
    // Lets entries through whose notes are tied onwards without matching ties from before, such as
    // the first chord of a tie.
    options.acceptMixed = 1;
    ApplyArticulationToRegion(options, region);
}

// Does nothing for a null or invalid region or a definition that does not load. A stopped walk
// cancels the transaction, which takes back the articulations already added.
void ApplyArticulationToRegion(const ArticulationOptions& options, SCVREGION* region) {
    ArticDef definition;
    if (!region || options.definition == 0 || !definition.Load(options.definition) || !IsValidEditRegion(*region))
        return;
    // Stays in scope for the whole walk, during which centred marks are measured through the
    // current graphics context.
    const SCVPAINT measuring(100);
    MassEditState report;
    report.Begin(region, 0);
    if (StartEditTransaction(LibraryString::AddArticulationsCaption) == 0) {
        report.End(false);
        return;
    }
    bool added = false;
    const bool finished = ForEachRegionFrame(
        *region, &report, [&](TGRAF& graph, GFHOLD&, int16_t staff, int16_t m, int, int32_t first, int32_t last) {
            KeySigInfo key;
            key.LoadForMeasure(staff, m);
            graph.ForEachEntryIn(first, last, [&](TENTRY& e) {
                // The call stands left of the "or" so that it runs for every entry; the other way
                // round, the first success would skip the rest.
                added = ApplyArticulationToEntry(options, e, definition, key) || added;
            });
        });
    report.End(finished);
    if (!finished) {
        CancelEditTransaction();
        return;
    }
    if (EndEditTransaction(true, true) && added)
        UpdateScoreViews(ViewUpdateHint::Full);
}

// Resets the shapes marked on one entry and tells whether any was saved. Marks without an id,
// shapes that do not load and other shape types are skipped.
bool ResetSmartShapesOfEntry(int32_t entry) {
    bool saved = false;
    const int marks = CountEntryMarks(entry);
    for (int inci = 0; inci < marks; ++inci) {
        const int16_t id = LoadEntryMark(entry, inci);
        SmartShape shape;
        if (id == 0 || !shape.Load(id) || !IsResettableShape(shape))
            continue;
        SmartShape reset = shape;
        ResetTerm(reset.startTerm);
        ResetTerm(reset.endTerm);
        reset.singleCtlAdj = SmartShapeCtlAdj();
        // Comparing the plain records keeps untouched shapes from being saved. A shape met again
        // through another entry is already reset, so it is not written twice.
        if (std::memcmp(static_cast<const SmartShapeRecord*>(&reset), static_cast<const SmartShapeRecord*>(&shape),
                        sizeof(SmartShapeRecord)) != 0 &&
            reset.Save(id))
            saved = true;
    }
    return saved;
}

void ResetEntrySmartShapes(SCVREGION* region) {
    if (!region || !IsValidEditRegion(*region))
        return;
    MassEditState report;
    report.Begin(region, 0);
    if (StartEditTransaction(LibraryString::ResetSmartShapesCaption) == 0) {
        report.End(false);
        return;
    }
    bool changed = false;
    const bool finished =
        ForEachRegionFrame(*region, &report, [&](TGRAF& graph, GFHOLD&, int16_t, int16_t, int, int32_t f, int32_t l) {
            graph.ForEachEntryIn(f, l, [&](TENTRY& e) { changed = ResetSmartShapesOfEntry(e.entnum) || changed; });
        });
    report.End(finished);
    if (!finished) {
        CancelEditTransaction();
        return;
    }
    if (EndEditTransaction(true, true) && changed)
        UpdateScoreViews(ViewUpdateHint::Full);
}

// Neither checks the region nor opens a transaction; RefretTablatureRegion does both around it.
// Staves without tablature are passed over entry by entry in RefretEntry.
void ConvertRegionToTab(const SCVREGION& region, int16_t value) {
    ForEachRegionFrame(region, nullptr,
                       [&](TGRAF& graph, GFHOLD&, int16_t staff, int16_t m, int, int32_t first, int32_t last) {
                           graph.ForEachEntryIn(first, last, [&](TENTRY& e) { RefretEntry(&e, staff, m, value); });
                       });
}

void RefretEntry(TENTRY* entry, int16_t staff, int16_t measure, int16_t value) {
    StaffSpec spec;
    // The specification is read at the entry's own position, not at the start of the measure, so a
    // staff style that begins mid-measure counts.
    if (!entry || !entry->IsNote() || !StaffSpecAt(staff, measure, entry->elldur, spec) || !spec.IsTablature())
        return;
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    FretInst instrument(spec.fretInstID);
    // The drawn frets count from the nut, so the strings are chosen without a capo.
    instrument.AssignTabStrings(*entry, key, value < 0 ? 0 : value, true, 0);
}

void RefretTablatureRegion(SCVREGION* region, int16_t value, bool redraw) {
    if (!region || !IsValidEditRegion(*region))
        return;
    // The lambda returns nothing, so the step is rolled back just when memory ran out during the
    // walk.
    const bool done = RunMassEdit(LibraryString::RefretTablatureCaption, [&] { ConvertRegionToTab(*region, value); });
    if (done && redraw)
        UpdateScoreViews(ViewUpdateHint::Full);
}

bool IsTabStaffAtPoint(const SCVMUSICPOINT& point) {
    const int16_t staff = SlotToInst(static_cast<uint16_t>(point.iuList), point.iuSlot, -1);
    StaffSpec spec;
    return staff > 0 && StaffSpecAt(staff, point.meas, point.duraPos, spec) && spec.IsTablature();
}

// Adds the wanted styles it meets to found, which is not cleared first, and stops once nothing
// wanted is left to find. Staves count by their style at the start of each measure.
void ScanRegionNotationStyles(const SCVREGION& region, uint8_t wanted, uint8_t& found) {
    using namespace RegionStyle;
    const uint8_t plain = Bit(Standard) | Bit(Percussion) | Bit(Tablature);
    auto done = [&] {
        // Looks at wanted bits alone. With Standard and Pitched wanted, a tablature staff supplies
        // Pitched but not Standard, so the walk goes on until a standard staff turns up.
        return (found & wanted & plain) == (wanted & plain) && (!(wanted & Bit(Pitched)) || (found & Bit(Pitched)));
    };
    ForEachStaffMeasure(region, [&](int16_t staff, int16_t m, int32_t, int32_t, int) {
        StaffSpec spec;
        if (!StaffSpecAt(staff, m, 0, spec))
            return true;
        // Percussion is tested first, so a staff has exactly one plain style; Pitched comes on top
        // for any staff that is not percussion.
        const int style = spec.IsPercussion() ? Percussion : spec.IsTablature() ? Tablature : Standard;
        if (wanted & Bit(style))
            found |= Bit(style);
        if ((wanted & Bit(Pitched)) && style != Percussion)
            found |= Bit(Pitched);
        return !done();
    });
}

bool RegionHasTablatureStaff(const SCVREGION& region) {
    bool tablature = false;
    ForEachStaffMeasure(region, [&](int16_t staff, int16_t m, int32_t, int32_t, int) {
        StaffSpec spec;
        // Overwritten at each step, which is sound because the walk ends at the first true value.
        // An empty region gives false.
        tablature = StaffSpecAt(staff, m, 0, spec) && spec.IsTablature();
        return !tablature;
    });
    return tablature;
}
