/*
 * Runs the special tools: a click picks a staff-measure, the sub-tool's handles appear on it, and
 * drags, nudges, clicks and keys on them become stored changes of entries and their details. The
 * sub-tool and the current staff-measure sit in one shared state object. A change runs inside an
 * edit transaction, reaches its record through the handle's keys, then reloads the frames, redraws
 * the staff-measure and rebuilds the handles. References to handles do not outlast that rebuild.
 * The status line is worked out from the stored records and the data of the selected handles.
 */
#include "Scv/SpecialTools/SpecialTools.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxFrame.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/SpecialTools/SpecialToolHandles.h"
#include "Scv/SpecialTools/SpecialToolsFrameSet.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// One state for the whole tool; GetSpecialToolState hands it out by reference, so outside changes
// act on it directly. A staff or measure below 0 means that no staff-measure is current.
SpecialToolState specialState;
const GlobalReset specialStateReset([] { specialState = SpecialToolState{}; });
// The size the symbol selection shows the music font at when a notehead is chosen.
constexpr int16_t kNoteheadChooserPoints = 24;

bool IsNoteHandle(const SELECTIONS& handle) {
    return handle.kind == SpecialHandle::Note || handle.kind == SpecialHandle::NoteAltered;
}

// A broken beam's stub drawn while the flip stub sub-tool redraws its staff-measure.
struct SpecialStubSeen {
    int32_t entry;
    // True when the stub's side was set by a record; it decides whether one of the stub's two
    // handles shows selected.
    bool chosen;
    int32_t stemX; // 1/64 MVPU from the measure's left
    bool right;
};
std::vector<SpecialStubSeen> specialStubs;

// The first report of an entry wins and later ones are dropped, so an entry gets one pair of stub
// handles. A direction of 1 is a stub to the right; other values count as left.
void RecordSpecialStub(int32_t entry, int32_t, bool chosen, int32_t stemX, int direction) {
    for (const SpecialStubSeen& seen : specialStubs)
        if (seen.entry == entry)
            return;
    specialStubs.push_back(SpecialStubSeen{entry, chosen, stemX, direction == 1});
}

// The stub-direction word of the entry's beam-stub record: a level's bit set points its stub left.
constexpr int kStubWords = 5, kStubDirectionWordIndex = 4;
constexpr uint16_t kAllStubsLeft = 0xFFFF;

void AddStubHandles();

// Entries this long or longer get no stem toggles; the secondary-beam break needs a sixteenth or shorter.
constexpr int16_t kNoStemTogglesFrom = 4096, kNoBreakToggleFrom = 512;
// The toggle handles stand 11/4 staff spaces (24 MVPU each) beyond the staff.
constexpr int32_t kToggleDistance = 24 * 11 / 4;
// The "vertical moves allowed" bit of a notehead's or accidental's change.
constexpr uint16_t kAlterVerticalAllowed = 0x0002;
constexpr int kManualPositionWidth = 600;
// The beam alteration pairs an entry holds at most.
constexpr int16_t kMaxSpecialBeamPairs = 16;
constexpr COLORREF kSpecialOutline = RGBColor(0, 96, 255);

// Halves go away from zero in both directions: 95 gives 1, 96 gives 2 and -96 gives -2. The
// separate negative branch is needed because integer division cuts toward zero.
int32_t ToMvpu(int32_t v64) {
    return v64 >= 0 ? (v64 + 32) / 64 : (v64 - 32) / 64;
}

// The sum is formed in 32 bits and then held at the ends of the 16-bit range, so 32760 moved by 20
// stays at 32767 instead of wrapping round to a negative offset.
int16_t AddClamped16(int32_t value, int32_t by) {
    return static_cast<int16_t>(std::clamp<int32_t>(value + by, INT16_MIN, INT16_MAX));
}

// The entry position sub-tool is not among these although it shows HI handles: its handles are
// dragged, not clicked on and off.
bool IsToggleSubTool(int subTool) {
    return !SpecialToolAppliesToSelection(subTool) && subTool >= kCmdSpecialEntryPositionTool &&
           subTool <= kCmdSpecialBeamStemAdjustTool;
}

// The flip stub sub-tool is left to the default and gives 0. Its handles come from AddStubHandles,
// once the drawing has reported the stubs, and not from AddMeasureToggleHandles.
int16_t ToggleKindOf(int subTool) {
    switch (subTool) {
    case kCmdSpecialEntryPositionTool:
        return SpecialHandle::EntryToggle;
    case kCmdSpecialFreezeStemTool:
        return SpecialHandle::FreezeToggle;
    case kCmdSpecialReverseStemTool:
        return SpecialHandle::ReverseToggle;
    case kCmdSpecialSecondaryBeamBreakTool:
        return SpecialHandle::BreakToggle;
    case kCmdSpecialDoubleStemTool:
        return SpecialHandle::DoubleToggle;
    default:
        return 0;
    }
}

// Whether a toggle handle of the kind shows its option set for the entry flags.
bool ToggleShownSet(int16_t toggle, bool high, uint32_t ef) {
    using namespace SpecialEntryFlag;
    switch (toggle) {
    case SpecialHandle::FreezeToggle:
        // At most one side shows set: a frozen stem lights HI when FrozenUp is set and LO when it
        // is clear, and a stem that is not frozen lights neither.
        return (ef & Frozen) && (high ? (ef & FrozenUp) != 0 : (ef & FrozenUp) == 0);
    case SpecialHandle::ReverseToggle:
        return (ef & (high ? ReverseUpper : ReverseLower)) != 0;
    case SpecialHandle::DoubleToggle:
        return (ef & (high ? DoubleUpper : DoubleLower)) != 0;
    case SpecialHandle::BreakToggle:
        return (ef & SecondaryBreak) != 0;
    default:
        return false;
    }
}

// Entry number 0 stands for no entry and is refused before the store is asked.
bool StoredEntry(int32_t entry, ENTRYREC& record) {
    return entry != 0 && LoadEntry(entry, record);
}

// The bits to clear go first, so a bit named in both masks ends up set. With flags 0110, set 0001
// and clear 0010 the result is 0101. Flags that already fit count as success without a save; false
// means that the entry could not be loaded or saved.
bool SetStoredFlags(int32_t entry, uint32_t set, uint32_t clear) {
    ENTRYREC record;
    if (!StoredEntry(entry, record))
        return false;
    const uint32_t flags = (record.flags & ~clear) | set;
    if (flags == record.flags)
        return true;
    record.flags = flags;
    return SaveEntry(record);
}

void ReloadSpecialFrames() {
    GetSpecialToolsFrameSet().Load(specialState.staff, specialState.measure, specialState.width);
}

// The frames are reloaded before the redraw because the toggle and stub handles are made from
// them; in the other order they would show the flags from before the change.
void AfterSpecialChange() {
    Notify<PlaybackServices>().MarkMusicChanged(false);
    ReloadSpecialFrames();
    RedrawSpecialToolMeasure();
    // Ties are drawn with their page, not with the staff-measure: the page is drawn anew.
    if (specialState.subTool == kCmdSpecialTieAdjustTool)
        if (ToolHost* host = GetToolHost())
            host->UpdateScoreViews(ViewUpdateHint::PaintNow);
    ShowSpecialHandles(true);
    ShowSpecialToolStatus();
}

// Closes a change's edit step: a change that moves entries respaces the staff-measure inside the step, so that
// undo takes the spacing back with it; then the staff-measure is drawn again with its handles.
void EndSpecialEdit(bool changed, bool respace) {
    if (changed && respace)
        SpaceMeasuresInAllParts(specialState.measure, specialState.measure, specialState.staff);
    EndEditTransaction(changed, true);
    // An edit that changed nothing still closes its transaction above, but skips the redraw, so
    // the handles and references to them stay as they are.
    if (changed)
        AfterSpecialChange();
}

// The report of the current staff-measure, looked up again when the table changed.
const IMTREPORT* CurrentSpecialReport() {
    if (specialState.staff < 0 || specialState.measure < 0)
        return nullptr;
    // The remembered index is a shortcut that may point at another staff-measure once the table
    // was rebuilt. It is trusted when the report there has the right staff and measure, and
    // searched for again otherwise.
    const IMTREPORT* report = specialState.reportIndex >= 0 ? GetIMTReportAt(specialState.reportIndex) : nullptr;
    if (!report || report->staff != static_cast<uint16_t>(specialState.staff) ||
        report->measure != specialState.measure) {
        specialState.reportIndex = FindIMTReport(specialState.staff, specialState.measure, nullptr);
        report = specialState.reportIndex >= 0 ? GetIMTReportAt(specialState.reportIndex) : nullptr;
    }
    return report;
}

// Setting staff and measure to -1 makes CurrentSpecialReport give null at once. The frames and
// handles go with them, since both describe the staff-measure being left; the sub-tool stays
// chosen.
void ForgetSpecialMeasure() {
    specialState.reportIndex = -1;
    specialState.staff = specialState.measure = -1;
    GetSpecialToolsFrameSet().Clear();
    ClearSpecialHandles();
}

// --- Record changes of one handle -----------------------------------------------------------------------------

bool MoveEntryPosition(const SELECTIONS& handle, int32_t v) {
    // Here and in the other movers v is the horizontal offset and h the vertical one, both in MVPU
    // with y upward. Swapping them by their letters would move items along the wrong axis.
    ENTRYREC record;
    if (v == 0 || !StoredEntry(SpecialHandleEntry(handle), record))
        return false;
    record.wordB = AddClamped16(record.wordB, v);
    return SaveEntry(record);
}

bool MoveNotehead(const SELECTIONS& handle, int32_t h, int32_t v) {
    const int32_t entry = SpecialHandleEntry(handle);
    const int16_t note = SpecialHandleNote(handle);
    NOTEALTER record;
    // The result of the load is not looked at: a note without an alteration simply starts from a
    // fresh record, and its id is set in either case.
    LoadNoteHeadAlter(handle, record);
    record.noteID = note;
    record.horizPos = AddClamped16(record.horizPos, v);
    // A vertical move is dropped silently unless the record has the bit; the horizontal part is
    // stored all the same.
    if (record.flag & kAlterVerticalAllowed)
        record.vertPos = AddClamped16(record.vertPos, h);
    // The entry's flag goes in first, since it is what says that the entry has note details. If
    // the entry cannot be saved, no record is written.
    if (!SetStoredFlags(entry, SpecialEntryFlag::NoteDetails, 0))
        return false;
    SaveNoteAlterOfNote(record, entry, note, false);
    return true;
}

bool MoveAccidental(const SELECTIONS& handle, int32_t h, int32_t v) {
    const int16_t note = SpecialHandleNote(handle);
    ACCIALTER record;
    LoadAccidentalAlter(handle, record);
    record.noteID = note;
    record.horizPos = AddClamped16(record.horizPos, v);
    if (record.flag & kAlterVerticalAllowed)
        record.vertPos = AddClamped16(record.vertPos, h);
    // No flag is set here because SaveAccidentalAlter does it before it stores the record.
    return SaveAccidentalAlter(handle, record);
}

// Holds the result in a signed byte: 120 moved by 20 gives 127, not a wrapped negative shift.
int8_t ShiftedByte(int8_t byte, int32_t by) {
    return static_cast<int8_t>(std::clamp<int32_t>(byte + by, INT8_MIN, INT8_MAX));
}

// One record serves both ends of a stem, with a height for each and the two sideways shifts packed
// into one word: the high byte for the first end, the low byte for the other. The tag selects the
// record for plain or for beamed stems.
bool MoveStemEnd(const SELECTIONS& handle, int16_t tag, int32_t h, int32_t v) {
    const int32_t entry = SpecialHandleEntry(handle);
    StemAlterRecord record;
    // An entry without the record starts from zeros, so that the first drag counts from the
    // unaltered stem.
    if (!LoadEntryDetailInci(tag, entry, 0, &record))
        record = StemAlterRecord{};
    const bool first = handle.keys[SpecialHandle::kFlagsKey] == SpecialHandle::FirstEnd;
    auto high = static_cast<int8_t>(static_cast<uint16_t>(record.shifts) >> 8);
    auto low = static_cast<int8_t>(record.shifts & 0xFF);
    if (first) {
        record.upTip = AddClamped16(record.upTip, h);
        high = ShiftedByte(high, v);
    } else {
        record.downTip = AddClamped16(record.downTip, h);
        low = ShiftedByte(low, v);
    }
    // Both bytes go through uint8_t so that a negative low shift does not spread its sign over the
    // high one. From 0x05FE (5 and -2), moving the first end by 3 gives 0x08FE.
    record.shifts = static_cast<int16_t>((static_cast<uint8_t>(high) << 8) | static_cast<uint8_t>(low));
    if (!SetStoredFlags(entry, SpecialEntryFlag::Alterations, 0))
        return false;
    return SaveEntryDetailInci(tag, entry, 0, &record);
}

bool MoveCustomStem(const SELECTIONS& handle, int32_t h, int32_t v) {
    const int32_t entry = SpecialHandleEntry(handle);
    const int16_t inci = handle.keys[SpecialHandle::kIndexKey];
    StemShapeRecord record;
    // The handle's kind doubles as the record tag here, so it must stay equal to the tag the
    // custom stem is stored under. Unlike the plain stem's mover, this one needs an existing
    // record and makes none.
    if ((v == 0 && h == 0) || !LoadEntryDetailInci(handle.kind, entry, inci, &record))
        return false;
    record.x = AddClamped16(record.x, v);
    record.y = AddClamped16(record.y, h);
    return SaveEntryDetailInci(handle.kind, entry, inci, &record);
}

// The tie's alteration for a handle, loaded (or cleared for the handle's note when it has none).
void LoadTieForEdit(const SELECTIONS& handle, TieAlter& a) {
    // LoadTieAlter leaves a cleared record on failure, so the note id is the one word that has to
    // be filled in for a new alteration.
    if (!LoadTieAlter(handle, a))
        a.w[TieAlter::NoteId] = SpecialHandleNote(handle);
}

// The contour a tie shows now: its alteration's when that sets one as fractions, else the drawn one.
TieContourPoint CurrentTieContour(const TieAlter& a, const TIE_SEL_AUX_INFO& drawn, bool left) {
    const auto flags = static_cast<uint16_t>(a.w[TieAlter::ContourFlags]);
    // Insets stored as distances cannot be used as fractions of the span, so such an alteration
    // falls back on the contour the tie was drawn with.
    if ((flags & TieAlter::kContourActive) && !(flags & TieAlter::kInsetsAreDistances))
        return left
                   ? TieContourPoint{a.w[TieAlter::FirstInset], a.w[TieAlter::FirstHeight], a.w[TieAlter::ContourFlags]}
                   : TieContourPoint{a.w[TieAlter::SecondInset], a.w[TieAlter::SecondHeight],
                                     a.w[TieAlter::ContourFlags]};
    return left ? drawn.left : drawn.right;
}

// The tie's handle of an index (the same tie: entry, note and record as the given handle).
const SELECTIONS* FindTieHandle(const SELECTIONS& of, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    // The end-record bit is compared as well, because a tie kept in its start record and one kept
    // in its end record can name the same entry and note.
    const int16_t record = of.keys[SpecialHandle::kFlagsKey] & TieHandleBits::EndRecord;
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (IsSpecialHandle(h) && h.kind == of.kind && h.GetItemKey() == of.GetItemKey() && h.subKey == of.subKey &&
            (h.keys[SpecialHandle::kFlagsKey] & TieHandleBits::EndRecord) == record &&
            TieHandleBits::IndexOf(h) == index)
            return &h;
    }
    return nullptr;
}

// The beam alteration pair of a handle's beam side, reset when made for another beam style.
int16_t BeamTagOf(const SELECTIONS& handle) {
    // A flags key other than 0 marks a beam above, and each side keeps a pair of its own.
    return handle.keys[SpecialHandle::kFlagsKey] != 0 ? DetailTag::PrimaryBeamAlterUp : DetailTag::PrimaryBeamAlterDown;
}

bool LoadBeamForEdit(int16_t tag, int32_t entry, BeamAlt& beam) {
    beam.Load(tag, entry, 0);
    // Offsets made for one beam style do not carry over to another, so they are dropped and the
    // pair is stamped with the document's style. The reset touches the copy in memory; the store
    // changes when the caller saves. A pair that could not be loaded is treated in the same way.
    if (beam.mode != GetDocOptions().beamStyle) {
        beam.Reset();
        beam.mode = GetDocOptions().beamStyle;
    }
    return true;
}

bool SaveBeam(int16_t tag, int32_t entry, const BeamAlt& beam) {
    // Without the Alterations flag on its entry the pair is not written at all, so the flag and
    // the record go in together.
    if (!SetStoredFlags(entry, SpecialEntryFlag::Alterations, 0))
        return false;
    return SaveBeamAlteration(tag, entry, beam, 0);
}

bool MoveBeamEnd(const SELECTIONS& handle, int32_t h, bool extendedEdit) {
    const int32_t entry = SpecialHandleEntry(handle);
    const bool rightEnd = handle.kind == SpecialHandle::BeamRight;
    // The right end answers to the extended edit alone. A purely horizontal drag changes nothing
    // and leaves no record.
    if (h == 0 || (rightEnd && !extendedEdit))
        return false;
    const int16_t tag = BeamTagOf(handle);
    BeamAlt beam;
    LoadBeamForEdit(tag, entry, beam);
    if (rightEnd) {
        beam.endVertAdjust = AddClamped16(beam.endVertAdjust, h);
    } else {
        // The left end moves alone: the right end keeps its height.
        beam.startVertAdjust = AddClamped16(beam.startVertAdjust, h);
        // The right end's height is the sum of the two values, so what the start gains has to be
        // taken off the end. With start 10 and end -4 the right end stands at 6; raising the left
        // end by 5 gives 15 and -9, still 6.
        beam.endVertAdjust = AddClamped16(beam.endVertAdjust, -h);
    }
    return SaveBeam(tag, entry, beam);
}

// A beam extension's end drawn out or in (by a horizontal offset at the drawn measure's width, stored at its
// specified width); a new extension carries every beam of the group.
bool MoveBeamExtension(const SELECTIONS& handle, int32_t v) {
    const int32_t entry = SpecialHandleEntry(handle);
    const int32_t specified = handle.values[SpecialHandle::kSpecifiedWidthValue];
    const int32_t drawn = handle.values[SpecialHandle::kDrawnWidthValue];
    // The drag was measured on the drawn width: 12 MVPU in a measure drawn 300 wide and specified
    // as 600 are stored as 24. Without both widths the offset is taken as it is.
    if (specified > 0 && drawn > 0)
        v = MulDivRoundInt(v, specified, drawn);
    // Tested after the scaling, since a small drag can round to nothing: 1 MVPU at specified 200
    // and drawn 600 becomes 0.
    if (v == 0)
        return false;
    const int16_t tag =
        handle.keys[SpecialHandle::kFlagsKey] != 0 ? DetailTag::BeamExtensionUp : DetailTag::BeamExtensionDown;
    ENTRYREC stored;
    if (!StoredEntry(entry, stored))
        return false;
    BeamExtensionRecord record;
    // The stored record counts when the entry's flag is set as well; otherwise the extension is
    // started afresh with zero adjustments.
    if (!(stored.flags & EntryFlag::Details1021) || !LoadEntryDetailInci(tag, entry, 0, &record)) {
        record = BeamExtensionRecord{};
        record.beams = BeamExtensionRecord::kPrimaryLevel | BeamExtensionRecord::kExtendsSecondary |
                       BeamExtensionRecord::kSecondaryLevels;
    }
    // The reference picks one of the two ends, so that a drag of the left handle leaves the right
    // adjustment alone, and the other way round.
    int16_t& adjust = handle.kind == SpecialHandle::ExtensionLeft ? record.leftAdjust : record.rightAdjust;
    adjust = AddClamped16(adjust, v);
    if (!SetStoredFlags(entry, EntryFlag::Details1021, 0))
        return false;
    return SaveEntryDetailInci(tag, entry, 0, &record);
}

// The alteration pair of a secondary beam's level at the run's first entry: the handle's, else the one made for the
// level, else a new one after the others; -1 when the entry has no room for another.
int16_t SecondaryBeamPair(const SELECTIONS& handle, int16_t tag, int32_t entry, int32_t level) {
    if (handle.values[SpecialHandle::kPairValue] >= 0)
        return static_cast<int16_t>(handle.values[SpecialHandle::kPairValue]);
    BeamAlt beam;
    int16_t n = 0;
    // The loop ends at the first pair that cannot be loaded, which leaves n at the next free
    // number. With pairs 0 and 1 stored for levels 256 and 128, level 64 gets 2.
    for (; n < kMaxSpecialBeamPairs && beam.Load(tag, entry, n); ++n)
        if (beam.secondaryBeamMdur == level)
            return n;
    return n < kMaxSpecialBeamPairs ? n : static_cast<int16_t>(-1);
}

// A secondary beam raised or lowered by its left end (the level's whole line), or its right end alone with the
// extended edit.
bool MoveSecondaryBeamEnd(SELECTIONS& handle, int32_t h, bool extendedEdit) {
    const int32_t entry = SpecialHandleEntry(handle);
    const bool rightEnd = handle.kind == SpecialHandle::BeamRight;
    // Nothing is looked up or stored for a purely horizontal drag, nor for the right end without
    // the extended edit.
    if (h == 0 || (rightEnd && !extendedEdit))
        return false;
    const int16_t tag = handle.keys[SpecialHandle::kFlagsKey] != 0 ? DetailTag::SecondaryBeamAlterUp
                                                                   : DetailTag::SecondaryBeamAlterDown;
    const int16_t level = handle.keys[SpecialHandle::kBeamKey];
    const int16_t pair = SecondaryBeamPair(handle, tag, entry, level);
    if (pair < 0)
        return false;
    BeamAlt beam;
    // Whether the pair was stored is noted before a reset can wipe it, because saving depends on
    // it: an existing pair is written back in place, a new one is passed on as -1.
    const bool existed = beam.Load(tag, entry, pair);
    if (beam.mode != GetDocOptions().beamStyle) {
        beam.Reset();
        beam.mode = GetDocOptions().beamStyle;
    }
    // Set after the reset above, which may have cleared it; the level is what SecondaryBeamPair
    // finds the pair by later.
    beam.secondaryBeamMdur = level;
    if (rightEnd)
        beam.endVertAdjust = AddClamped16(beam.endVertAdjust, h);
    else
        beam.startVertAdjust = AddClamped16(beam.startVertAdjust, h);
    // Unlike a primary beam's left end, raising the start value here leaves the end value as it
    // is, so the whole line goes along.
    if (!SetStoredFlags(entry, SpecialEntryFlag::Alterations, 0))
        return false;
    const bool saved = SaveBeamAlteration(tag, entry, beam, existed ? pair : int16_t{-1});
    // The handle remembers its pair, so that another move or the status line goes straight to it
    // without a search.
    if (saved)
        handle.values[SpecialHandle::kPairValue] = pair;
    return saved;
}

bool ChangeBeamWidth(const SELECTIONS& handle, int32_t dy64, bool extendedEdit) {
    const int32_t entry = SpecialHandleEntry(handle);
    const bool rightEnd = handle.kind == SpecialHandle::BeamRight;
    if (dy64 == 0 || (rightEnd && !extendedEdit))
        return false;
    const int16_t tag = BeamTagOf(handle);
    BeamAlt beam;
    LoadBeamForEdit(tag, entry, beam);
    // A negative stored width means that the beam follows the document's thickness, which then
    // serves as the starting value.
    int32_t width = beam.beamWidth < 0 ? GetDocOptions().beamThickness : beam.beamWidth;
    // Dragging upward thins the beam: 768 with an upward drag of 128 becomes 640. The width is in
    // 1/64 MVPU like dy64, so no rounding to whole MVPU is needed. It stops at 0 and at the
    // largest 16-bit value.
    width = std::max<int32_t>(0, width - dy64);
    beam.beamWidth = static_cast<int16_t>(std::min<int32_t>(width, INT16_MAX));
    return SaveBeam(tag, entry, beam);
}

// dx and dy come in by reference because the caller moves the handle by them afterwards, and they
// have to match what was really stored.
bool MoveDots(SELECTIONS& handle, int32_t& dx, int32_t& dy, int32_t h, int32_t v) {
    const int32_t entry = SpecialHandleEntry(handle);
    ENTRYREC stored;
    if (!StoredEntry(entry, stored))
        return false;
    DotOffset record;
    // The index is -1 when the note has no dot record; the record then holds the note id and the
    // document's dot spacing.
    const int16_t inci = LoadDotAlter(handle, record);
    if (IsFirstDotHandle(handle)) {
        record.x = AddClamped16(record.x, v);
        record.y = AddClamped16(record.y, h);
    } else {
        // The last dot changes the spacing between the dots; it moves at least a whole MVPU per gap.
        const int n = std::max(1, static_cast<int>(CountDurationDots(stored.wordA)));
        // With three dots a drag of 1 MVPU would divide down to no change at all, so it is raised
        // to 3, one for each dot, and dx grows threefold to keep the handle with the dot.
        if (v != 0 && std::abs(v) < n) {
            const int32_t was = v;
            v = v > 0 ? n : -n;
            dx = was != 0 ? dx * v / was : dx;
        }
        dy = 0;
        // The drag is shared out over the dots, cut toward zero: 7 MVPU over three dots adds 2 to
        // the spacing.
        record.spacing = AddClamped16(record.spacing, v / n);
    }
    // A record that was not found is saved under kNewDotIncident, which SaveDotAlter takes as a
    // request to append.
    return SaveDotAlter(handle, inci < 0 ? kNewDotIncident : inci, record);
}

// --- Dragging ---------------------------------------------------------------------------------------------------

// The outlines of the selected special handles follow the mouse; the end applies the offset.
class SpecialDragHelper : public ScvDragHelper {
public:
    // The helper keeps a reference into the handle list, so the list must not be rebuilt while the
    // mouse is down; the rebuild comes with the edit that EndDrag applies.
    explicit SpecialDragHelper(SELECTIONS& grabbed) : grabbed(grabbed) {}
    bool BeginDrag(GdiDC& work, POINT) override {
        Draw(work, 0, 0);
        return true;
    }
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override {
        Draw(work, dx, dy);
        return true;
    }
    bool EndDrag(POINT start, POINT current, bool moved) override {
        rects.Clear();
        // A press and release on the same spot applies nothing, so a plain click opens no edit
        // step.
        if (moved && (start.x != current.x || start.y != current.y))
            ApplySpecialDrag(grabbed, current.x - start.x, current.y - start.y);
        return true;
    }

private:
    void Draw(GdiDC& work, int32_t dx, int32_t dy) {
        // The rectangles of the previous position are dropped first; the list then holds just the
        // outlines drawn now.
        rects.Clear();
        SelectionHandleList* list = GetHandleList();
        if (!list)
            return;
        const IMTReportTable& t = GetCurrentReportTable();
        for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
            SELECTIONS& h = (*list)[i];
            // The grabbed handle moves with every sub-tool, the other selected ones just with
            // those that work on the whole selection, in step with what ApplyOffset changes.
            const bool moves = &h == &grabbed || (h.selected && SpecialToolAppliesToSelection(specialState.subTool));
            if (!IsSpecialHandle(h) || !h.visible || !moves)
                continue;
            const RECT r = h.GetHitRect(t.drawOriginX + dx, t.drawOriginY + dy);
            // Four filled strips one pixel thick make the outline. The right and bottom edges of a
            // rectangle lie outside it, hence the - 1 on those two sides.
            work.FillRect(r.left, r.top, r.right, r.top + 1, kSpecialOutline);
            work.FillRect(r.left, r.bottom - 1, r.right, r.bottom, kSpecialOutline);
            work.FillRect(r.left, r.top, r.left + 1, r.bottom, kSpecialOutline);
            work.FillRect(r.right - 1, r.top, r.right, r.bottom, kSpecialOutline);
            rects.AppendRect(r);
        }
    }

    SELECTIONS& grabbed;
};

class SpecialDragger : public ScvHelperDragger {
public:
    explicit SpecialDragger(SELECTIONS& grabbed) : ScvHelperDragger(std::vector<int32_t>{}), helper(grabbed) {}

protected:
    ScvDragHelper& Helper() override { return helper; }

private:
    SpecialDragHelper helper;
};

// Device pixels as page offsets (1/64 MVPU, y up) at the view's drawing scale.
void DeviceToPage64(int32_t dx, int32_t dy, int32_t& dx64, int32_t& dy64) {
    const IMTReportTable& t = GetCurrentReportTable();
    // With 2 units to a pixel, a mouse move of 3 pixels up (dy = -3) gives 3 * 2 * 64 = 384. The
    // sign of dy is turned because window y grows downward and page y upward.
    dx64 = static_cast<int32_t>(std::lround(dx * static_cast<double>(t.unitsPerDeviceX) * 64));
    dy64 = static_cast<int32_t>(std::lround(-dy * static_cast<double>(t.unitsPerDeviceY) * 64));
}

bool SpecialMouseDown(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    // The handles are put in their view positions first, so that the hit test below works with the
    // present scroll and zoom.
    PlaceSpecialHandles();
    SelectionHandleList* list = GetHandleList();
    if (SELECTIONS* handle = SpecialHandleAt(point); handle && list) {
        if (handle->kind == SpecialHandle::High || handle->kind == SpecialHandle::Low) {
            // HI and LO handles act as buttons for the toggle sub-tools. With the entry position
            // sub-tool they fall through to selection and dragging. Toggling rebuilds the handles,
            // so the function returns without using this one again.
            if (IsToggleSubTool(specialState.subTool)) {
                ToggleSpecialHandle(*handle);
                return true;
            }
        }
        // Shift adds the handle or takes it away. A plain click on a handle already selected
        // leaves the selection as it is, so that the whole group can be dragged by it.
        if (click.shift) {
            handle->selected = !handle->selected;
        } else if (!handle->selected) {
            list->DeselectAllHandles();
            handle->selected = true;
        }
        ShowSpecialHandles(true);
        ShowSpecialToolStatus();
        // The shape sub-tool opens the symbol choice on a plain click in place of a drag; a shift
        // click still just builds up the selection.
        if (specialState.subTool == kCmdSpecialNoteHeadShapeTool && !click.shift && IsNoteHandle(*handle)) {
            ChooseNoteheadShape(*handle);
            return true;
        }
        // A shift click that took the handle out of the selection starts no drag.
        if (handle->selected) {
            SpecialDragger dragger(*handle);
            dragger.Track(point, TrackAxis::WithShift);
        }
        // The handle is not read any more at this point: a drag that changed something has rebuilt
        // the list.
        ShowSpecialHandles(true);
        return true;
    }
    // The click met no special handle, so the selection is dropped and the staff-measure under the
    // point becomes the current one, or none does when the click lies outside them.
    if (list)
        list->DeselectAllHandles();
    ShowSpecialToolStatus();
    const int32_t index = LastHitIndex(point, false, false);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report) {
        ForgetSpecialMeasure();
        ShowSpecialHandles(true);
        return true;
    }
    SetSpecialToolMeasure(static_cast<int16_t>(report->staff), report->measure);
    return true;
}

bool SpecialKeyDown(const TM_KEYDOWN_DATA& key) {
    // The nudge keys come first, and their result is final: false from NudgeSpecialHandles is
    // returned without trying the tie keys.
    if (IsNudgeKey(key.key))
        return NudgeSpecialHandles(key.key);
    if (key.key == (kVirtualKeyMark | VK_DELETE) || key.key == (kVirtualKeyMark | VK_BACK))
        return ResetSelectedTies();
    if ((key.key == kFlipTieKey || key.key == std::tolower(kFlipTieKey)) && !key.ctrl && !key.alt)
        return FlipSelectedTies();
    return false;
}

} // namespace

SpecialToolState& GetSpecialToolState() {
    return specialState;
}

namespace {
// One handle of each selected tie of the tie adjust tool: its five handles share entry, note and record.
std::vector<SELECTIONS> SelectedTies() {
    std::vector<SELECTIONS> ties;
    SelectionHandleList* list = GetHandleList();
    // Outside the tie adjust sub-tool the result is empty, which makes the reset and flip keys do
    // nothing there.
    if (specialState.subTool != kCmdSpecialTieAdjustTool || !list)
        return ties;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        if (!IsSpecialHandle(*h) || (h->kind != SpecialHandle::TieStart && h->kind != SpecialHandle::TieEnd))
            continue;
        const auto sameTie = [&](const SELECTIONS& t) {
            // The exclusive or with the end-record mask compares just that bit, since the index
            // and the direction in the same word must not make two handles of one tie look
            // different.
            return t.kind == h->kind && t.GetItemKey() == h->GetItemKey() && t.subKey == h->subKey &&
                   ((t.keys[SpecialHandle::kFlagsKey] ^ h->keys[SpecialHandle::kFlagsKey]) &
                    TieHandleBits::EndRecord) == 0;
        };
        if (std::none_of(ties.begin(), ties.end(), sameTie))
            ties.push_back(*h);
    }
    return ties;
}

// Each selected tie changed as one "Adjust Note Detail" step; whether one changed.
template <typename Change> bool ChangeSelectedTies(Change change) {
    // The ties are copies of the handles, one for each tie, so a tie with several selected handles
    // is not flipped twice and back again.
    std::vector<SELECTIONS> ties = SelectedTies();
    if (ties.empty() || StartEditTransaction(LibraryString::AdjustNoteDetailCaption) == 0)
        return false;
    bool changed = false;
    // The change is called before the || is looked at, so that one success does not keep the
    // remaining ties from being changed.
    for (SELECTIONS& tie : ties)
        changed = change(tie) || changed;
    EndSpecialEdit(changed, false);
    return changed;
}
} // namespace

bool ResetSelectedTies() {
    return ChangeSelectedTies([](SELECTIONS& tie) { return DeleteTieAlter(tie); });
}

bool FlipSelectedTies() {
    // Each tie turns from its own present direction, so a mixed selection stays mixed with the
    // sides exchanged.
    return ChangeSelectedTies([](SELECTIONS& tie) { return SetTieDirection(tie, kOppositeTieDirection); });
}

TENTRY* FindFrameEntry(int32_t entry) {
    return GetSpecialToolsFrameSet().FindEntry(GetCurrentLayer(), entry);
}

bool LoadNoteHeadAlter(const SELECTIONS& handle, NOTEALTER& out) {
    // An index of 0 or more means that the note has a stored alteration, and false that there is
    // none; some callers pass over the result and go on with the record as it stands.
    return FindNoteAlteration(out, SpecialHandleEntry(handle), SpecialHandleNote(handle)) >= 0;
}

bool LoadAccidentalAlter(const SELECTIONS& handle, ACCIALTER& out) {
    return FindAcciAlter(out, SpecialHandleEntry(handle), SpecialHandleNote(handle)) >= 0;
}

bool SaveAccidentalAlter(const SELECTIONS& handle, const ACCIALTER& record) {
    const int32_t entry = SpecialHandleEntry(handle);
    // The flag has to reach the entry before the record is stored; when the entry cannot be loaded
    // or saved, the alteration is not written and the result is false.
    if (!SetStoredFlags(entry, SpecialEntryFlag::NoteDetails, 0))
        return false;
    SaveAcciAlterOfNote(record, entry, SpecialHandleNote(handle));
    return true;
}

namespace {
TIE_SEL_AUX_INFO TieDataOf(const SELECTIONS& handle) {
    TIE_SEL_AUX_INFO data;
    handle.GetAuxData(data);
    return data;
}
int16_t TieEndOf(const SELECTIONS& handle) {
    return (handle.keys[SpecialHandle::kFlagsKey] & TieHandleBits::EndRecord) ? kTieAlterEndSelector
                                                                              : kTieAlterStartSelector;
}
bool TieOffsetOf(const SELECTIONS& handle, const TieAlter& alter, bool start, TieEndOffset& out) {
    const TIE_SEL_AUX_INFO data = TieDataOf(handle);
    // An offset counts as stored when the handle was made with an alteration and that end's
    // connection word has its offsets active. Otherwise the values kept in the handle are given
    // and the result is false, which the status line uses to choose its wording.
    const bool stored = (start ? data.startAlterExists : data.endAlterExists) &&
                        (static_cast<uint16_t>(alter.w[start ? TieAlter::StartConnection : TieAlter::EndConnection]) &
                         TieAlter::kOffsetsActive);
    out = stored ? TieEndOffset{alter.w[start ? TieAlter::StartX : TieAlter::EndX],
                                alter.w[start ? TieAlter::StartY : TieAlter::EndY]}
                 : TieEndOffset{start ? data.startX : data.endX, start ? data.startY : data.endY};
    return stored;
}
bool EntryHasFlag(int32_t entry, uint32_t flag) {
    ENTRYREC record;
    return StoredEntry(entry, record) && (record.flags & flag) != 0;
}
} // namespace

void GetTieHandleOffsets(const SELECTIONS& handle, TieEndOffset& start, TieEndOffset& end) {
    const TIE_SEL_AUX_INFO data = TieDataOf(handle);
    start = TieEndOffset{data.startX, data.startY};
    end = TieEndOffset{data.endX, data.endY};
}

void GetTieHandleContour(const SELECTIONS& handle, TieContourPoint& left, TieContourPoint& right) {
    const TIE_SEL_AUX_INFO data = TieDataOf(handle);
    left = data.left;
    right = data.right;
}

void GetTieHandleAlterFlags(const SELECTIONS& handle, bool& start, bool& end) {
    const TIE_SEL_AUX_INFO data = TieDataOf(handle);
    start = data.startAlterExists != 0;
    end = data.endAlterExists != 0;
}

void GetTieNoteIds(const SELECTIONS& handle, const TieAlter& alter, int16_t& start, int16_t& end, bool useHandleData) {
    // There are two sources for the ids: what the handle was made with, or the low byte of the
    // alteration's connection words, so that a word of 0x0103 gives note 3.
    if (useHandleData) {
        const TIE_SEL_AUX_INFO data = TieDataOf(handle);
        start = data.startNote, end = data.endNote;
        return;
    }
    start = static_cast<int16_t>(static_cast<uint16_t>(alter.w[TieAlter::StartConnection]) & 0xFF);
    end = static_cast<int16_t>(static_cast<uint16_t>(alter.w[TieAlter::EndConnection]) & 0xFF);
}

bool GetTieStartOffset(const SELECTIONS& handle, const TieAlter& alter, TieEndOffset& out) {
    return TieOffsetOf(handle, alter, true, out);
}

bool GetTieEndOffset(const SELECTIONS& handle, const TieAlter& alter, TieEndOffset& out) {
    return TieOffsetOf(handle, alter, false, out);
}

// The record is cleared on entry and again after a failed search or load, so on false the caller
// always gets an empty one. The entry's flag is asked first, and without it no search is made.
bool LoadTieAlter(const SELECTIONS& handle, TieAlter& out) {
    out.Clear();
    const int32_t entry = SpecialHandleEntry(handle);
    if (!EntryHasFlag(entry, SpecialEntryFlag::DotsOrTies))
        return false;
    const int16_t end = TieEndOf(handle);
    // The search is for one note and one end selector, so that a tie's start record and end record
    // are not taken for each other.
    const int inci = out.Find(entry, SpecialHandleNote(handle), end);
    if (inci >= 0 && out.LoadAt(entry, static_cast<int16_t>(inci), end))
        return true;
    out.Clear();
    return false;
}

bool SaveTieAlter(SELECTIONS& handle, const TieAlter& alter) {
    const int32_t entry = SpecialHandleEntry(handle);
    if (!SetStoredFlags(entry, SpecialEntryFlag::DotsOrTies, 0))
        return false;
    // The save works on a copy, which leaves the caller's alteration as it was.
    TieAlter copy = alter;
    const bool saved = copy.SaveFor(entry, SpecialHandleNote(handle), TieEndOf(handle));
    handle.background.reset();
    return saved;
}

bool DeleteTieAlter(SELECTIONS& handle) {
    const int32_t entry = SpecialHandleEntry(handle);
    const bool deleted = TieAlter::Delete(entry, SpecialHandleNote(handle), TieEndOf(handle));
    // Ties and dots share one entry flag. It is taken off when neither kind of detail is left;
    // clearing it with the last tie alone would hide the entry's dot offsets from LoadDotAlter.
    if (deleted && !EntryHasDetailOfKind(kKindTieAlterations, entry) && !EntryHasDetailOfKind(kKindDotOffsets, entry))
        SetStoredFlags(entry, 0, SpecialEntryFlag::DotsOrTies);
    handle.background.reset();
    return deleted;
}

bool SetTieDirection(SELECTIONS& handle, int direction) {
    // The opposite direction is worked out from the handle's Over bit, that is from the way the
    // tie was drawn: -1 when it bends over, 1 when it bends under.
    if (direction == kOppositeTieDirection)
        direction = (handle.keys[SpecialHandle::kFlagsKey] & TieHandleBits::Over) ? -1 : 1;
    TieAlter a;
    const bool existed = LoadTieAlter(handle, a);
    if (!existed)
        a.w[TieAlter::NoteId] = SpecialHandleNote(handle);
    a.SetDirection(direction);
    // Setting a direction can leave nothing worth keeping. An empty record is deleted instead of
    // stored, and when none was stored before, the result is false because nothing changed.
    if (a.IsEmpty())
        return existed && DeleteTieAlter(handle);
    return SaveTieAlter(handle, a);
}

int16_t LoadDotAlter(const SELECTIONS& handle, DotOffset& out) {
    const int32_t entry = SpecialHandleEntry(handle);
    const int16_t note = SpecialHandleNote(handle);
    // The entry flag saves a search for entries without dot or tie details; -1 then leads on to
    // the default record below.
    const int16_t inci = EntryHasFlag(entry, SpecialEntryFlag::DotsOrTies) ? FindDotOffsetIndex(entry, note) : -1;
    if (inci >= 0 && LoadEntryDetailInci(DetailTag::DotOffset, entry, inci, &out))
        return inci;
    out = DotOffset{};
    out.noteId = note;
    // A new record starts from the document's spacing, because the last dot's drag adds to this
    // value; from 0 the first drag would pull the dots together.
    out.spacing = GetDocOptions().dotSpacing;
    return -1;
}

bool SaveDotAlter(SELECTIONS& handle, int16_t incident, const DotOffset& record) {
    const int32_t entry = SpecialHandleEntry(handle);
    if (!SetStoredFlags(entry, SpecialEntryFlag::DotsOrTies, 0))
        return false;
    // The new-dot value is tested as a bit mask. Appending succeeds with an index of 0 or more,
    // while saving in place gives its result directly.
    const bool saved = (incident & kNewDotIncident)
                           ? AppendEntryDetailInci(DetailTag::DotOffset, entry, &record) >= 0
                           : SaveEntryDetailInci(DetailTag::DotOffset, entry, incident, &record);
    handle.background.reset();
    return saved;
}

void SetSpecialSubTool(int subTool) {
    // An id outside the sub-tool range, or the sub-tool already in use, changes nothing, so the
    // selection is kept.
    if (subTool < kCmdSpecialEntryPositionTool || subTool > kCmdSpecialBeamStemAdjustTool ||
        subTool == specialState.subTool)
        return;
    specialState.subTool = subTool;
    // The sub-tools show different handles, so the old ones are cleared before the redraw;
    // CollectSpecialHandles then finds no selected handles to carry over to the new sub-tool.
    if (GetSpecialToolMeasure()) {
        ClearSpecialHandles();
        RedrawSpecialToolMeasure();
        ShowSpecialHandles(true);
    }
}

namespace {

// The handles each sub-tool collects besides the master handles (the toggle tools collect none of their own).
struct SubToolHandles {
    int subTool;
    int kind;
};
// Several sub-tools share a kind, such as the beam adjust and beam width tools. A sub-tool without
// a row here gets the master kind alone.
constexpr SubToolHandles kSubToolHandles[] = {
    {kCmdSpecialNoteHeadPositionTool, SpecialHandleKind::Notes},
    {kCmdSpecialNoteHeadShapeTool, SpecialHandleKind::Notes},
    {kCmdSpecialDoubleStemTool, SpecialHandleKind::Notes},
    {kCmdSpecialAccidentalPositionTool, SpecialHandleKind::Accidentals},
    {kCmdSpecialStemAdjustTool, SpecialHandleKind::Stems},
    {kCmdSpecialCustomStemTool, SpecialHandleKind::CustomStems},
    {kCmdSpecialBeamAdjustTool, SpecialHandleKind::Beams},
    {kCmdSpecialBeamWidthTool, SpecialHandleKind::Beams},
    {kCmdSpecialBeamExtendTool, SpecialHandleKind::BeamExtensions},
    {kCmdSpecialSecondaryBeamAdjustTool, SpecialHandleKind::SecondaryBeams},
    {kCmdSpecialTieAdjustTool, SpecialHandleKind::Ties},
    {kCmdSpecialDotAdjustTool, SpecialHandleKind::Dots},
    {kCmdSpecialBeamStemAdjustTool, SpecialHandleKind::BeamStems},
};

} // namespace

bool PrepareSpecialHandles(bool forSubTool) {
    // The kinds are switched off first, so that none is left on from another sub-tool. Called with
    // forSubTool false, the function stops there and just reports whether a staff-measure is
    // current.
    ClearSpecialHandleKinds();
    const bool current = GetSpecialToolMeasure();
    if (!forSubTool)
        return current;
    for (const SubToolHandles& row : kSubToolHandles)
        if (row.subTool == specialState.subTool)
            SetSpecialHandleKind(row.kind, true);
    SetSpecialHandleKind(SpecialHandleKind::Master, true);
    const int layer = GetCurrentLayer();
    // A layer number outside -1 to 3 leaves the filter as it was.
    if (layer >= -1 && layer <= 3)
        SetSpecialHandleLayerFilter(static_cast<int16_t>(layer));
    return current;
}

bool GetSpecialToolMeasure() {
    if (CurrentSpecialReport())
        return true;
    // A staff-measure whose report has gone is given up here, with its frames and handles. The
    // test keeps that clearing from running again once nothing is current.
    if (specialState.staff >= 0)
        ForgetSpecialMeasure();
    return false;
}

bool SetSpecialToolMeasure(int16_t staff, int16_t measure) {
    const int32_t index = FindIMTReport(staff, measure, nullptr);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    // An unknown staff-measure returns before anything is written, so the one current until now
    // stays.
    if (!report)
        return false;
    // Clicking in the staff-measure already current keeps the handles, so that the redraw below
    // can match them by key. For another one they go first.
    if (specialState.staff != staff || specialState.measure != measure)
        ClearSpecialHandles();
    specialState.reportIndex = index;
    specialState.staff = staff;
    specialState.measure = measure;
    // These measurements are copies from the report. The toggle and stub handles are placed from
    // them, and the frames are loaded with the width, so they must be set before the two calls
    // below.
    specialState.width = report->width;
    specialState.left = report->left;
    specialState.topLine = report->topLine;
    specialState.bottomLine = report->bottomLine;
    ReloadSpecialFrames();
    RedrawSpecialToolMeasure();
    ShowSpecialHandles(true);
    return true;
}

void RedrawSpecialToolMeasure() {
    if (specialState.redrawSuspended || !GetSpecialToolMeasure())
        return;
    ++specialState.redrawNesting;
    // The kinds have to be switched on before the collection, which draws the staff-measure, and
    // they are switched off again after it so that other drawings offer no handles.
    PrepareSpecialHandles(true);
    const int sub = specialState.subTool;
    // The stubs are gathered afresh for each redraw: the hook fills the list during the
    // collection, and AddStubHandles reads it after that.
    specialStubs.clear();
    const BrokenBeamObserverHook previousHook =
        sub == kCmdSpecialFlipStubTool ? SetBrokenBeamObserverHook(RecordSpecialStub) : nullptr;
    CollectSpecialHandles(specialState.staff, specialState.measure, specialState.left);
    if (sub == kCmdSpecialFlipStubTool) {
        // The earlier observer is put back before anything else is done, so that drawings outside
        // this redraw are not recorded as stubs.
        SetBrokenBeamObserverHook(previousHook);
        AddStubHandles();
    }
    ClearSpecialHandleKinds();
    // The toggle handles come after the collection, because that begins by clearing the special
    // handles and would take them away again.
    if (ToggleKindOf(sub) != 0)
        AddMeasureToggleHandles();
    // Needed again although the collection has placed its own handles: those added since then have
    // just a page position.
    PlaceSpecialHandles();
    --specialState.redrawNesting;
}

void AddMeasureToggleHandles() {
    const int16_t toggle = ToggleKindOf(specialState.subTool);
    SpecialToolsFrameSet& set = GetSpecialToolsFrameSet();
    if (toggle == 0 || !set.IsLoaded())
        return;
    TGRAF& frame = set.Frame(GetCurrentLayer());
    // One and a half handle heights: with handles 8 pixels high, 3 * 8 / 2 = 12 pixels, turned
    // into page units below so that the gap on screen stays the same at any zoom.
    const int32_t further = 3 * GetHandleSizeY() / 2;
    const IMTReportTable& t = GetCurrentReportTable();
    const int32_t furtherPage = static_cast<int32_t>(std::lround(further * static_cast<double>(t.unitsPerDeviceY)));
    const int32_t halfWidthPage =
        static_cast<int32_t>(std::lround(GetHandleSizeX() / 2 * static_cast<double>(t.unitsPerDeviceX)));
    const IMTREPORT* report = CurrentSpecialReport();
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!entry || !entry->IsValid())
            break;
        // Long notes are passed over for the stem toggles. The entry position and break handles
        // are exempt here, and the break has its own, shorter limit next.
        if (toggle != SpecialHandle::EntryToggle && toggle != SpecialHandle::BreakToggle &&
            entry->dura >= kNoStemTogglesFrom)
            continue;
        if (toggle == SpecialHandle::BreakToggle && entry->dura >= kNoBreakToggleFrom)
            continue;
        // Breaks and entry positions have no upper and lower side, so they get the HI handle
        // alone.
        const bool single = toggle == SpecialHandle::BreakToggle || toggle == SpecialHandle::EntryToggle;
        // Entries with this flag have their handles pushed out by the extra gap, above and below
        // alike.
        const int32_t extra = (entry->ef & SpecialEntryFlag::TogglesFurther) ? furtherPage : 0;
        // Where the entry was drawn, the handle's centre half a handle inside it.
        const ENTREPORT* drawn = report ? report->FindEntry(entry->entnum) : nullptr;
        // The drawn bounds are in finer units and are divided down to MVPU. An entry without
        // bounds falls back on its position in the frame, counted from the measure's left.
        const int32_t x = drawn && drawn->HasBounds() ? drawn->GetHiResRect().left / kHiResPerMVPU + halfWidthPage
                                                      : specialState.left + entry->xpos;
        // Runs HI first and then LO; for a single handle the loop ends after HI.
        for (int high = 1; high >= (single ? 1 : 0); --high) {
            // Page y grows upward, so HI adds to the top line and LO takes off from the bottom
            // line. The distance is 24 * 11 / 4 = 66, so without extra a top line at 1000 puts HI
            // at 1066, and a bottom line at 900 puts LO at 834.
            const int32_t y = high ? specialState.topLine + kToggleDistance + extra
                                   : specialState.bottomLine - kToggleDistance - extra;
            SELECTIONS* h = AddSpecialHandle(high ? SpecialHandle::High : SpecialHandle::Low, entry->entnum, x, y);
            if (!h)
                return;
            h->values[SpecialHandle::kToggleValue] = toggle;
            // For the toggles, selected means that the option is set, not that the user picked the
            // handle. Entry position handles are really selected by the mouse and so start
            // unselected.
            if (toggle != SpecialHandle::EntryToggle)
                h->selected = ToggleShownSet(toggle, high != 0, entry->ef);
        }
    }
}

// The five sub-tools named here act on the one handle clicked. For the others in the range a drag
// changes the whole selection, and an id outside the range gives false.
bool SpecialToolAppliesToSelection(int subTool) {
    switch (subTool) {
    case kCmdSpecialFlipStubTool:
    case kCmdSpecialFreezeStemTool:
    case kCmdSpecialDoubleStemTool:
    case kCmdSpecialReverseStemTool:
    case kCmdSpecialSecondaryBeamBreakTool:
        return false;
    default:
        return subTool >= kCmdSpecialEntryPositionTool && subTool <= kCmdSpecialBeamStemAdjustTool;
    }
}

namespace {

// A secondary-beam break at every level, or a broken beam's stub turned right (HI) or left (LO); the same choice
// again takes it back.
bool ToggleBeamDetail(const SELECTIONS& handle, ENTRYREC record) {
    const bool high = handle.kind == SpecialHandle::High;
    const int32_t entry = record.number;
    const bool isBreak = handle.values[SpecialHandle::kToggleValue] == SpecialHandle::BreakToggle;
    if (StartEditTransaction(LibraryString::ChangeBeamOptionCaption) == 0)
        return false;
    bool saved = false;
    if (isBreak) {
        uint8_t breaks[kDetailInciSize] = {};
        // Flag and record must both be there for the break to count as set; if one of them is
        // lacking, the click sets the break afresh.
        const bool shown = (record.flags & SpecialEntryFlag::SecondaryBreak) &&
                           LoadEntryDetailInci(DetailTag::TagsB, entry, 0, breaks);
        if (shown) {
            // The record and its flag go together, and the entry is saved below with the flag's
            // new state.
            DeleteEntryDetailInci(DetailTag::TagsB, entry, 0);
            record.flags &= ~SpecialEntryFlag::SecondaryBreak;
        } else {
            // Each byte of the record is set to 1, which breaks the secondary beams at every level
            // at once.
            std::fill(std::begin(breaks), std::end(breaks), uint8_t{1});
            SaveEntryDetailInci(DetailTag::TagsB, entry, 0, breaks);
            record.flags |= SpecialEntryFlag::SecondaryBreak;
        }
        saved = SaveEntry(record);
    } else {
        int16_t words[kStubWords] = {};
        const bool chosen =
            (record.flags & SpecialEntryFlag::Alterations) && LoadEntryDetailInci(DetailTag::Tagub, entry, 0, words);
        const bool left = words[kStubDirectionWordIndex] != 0;
        // HI stands for right and LO for left, so left != high means that the clicked side is the
        // one already chosen: with a stub set to the right, left is false and HI is true, and the
        // record is deleted. The other handle overwrites it.
        if (chosen && left != high) {
            // The Alterations flag stays on after the deletion, as stem and primary beam changes
            // use the same flag.
            DeleteEntryDetailInci(DetailTag::Tagub, entry, 0);
        } else {
            std::fill(std::begin(words), std::end(words), int16_t{0});
            words[kStubDirectionWordIndex] = static_cast<int16_t>(high ? 0 : kAllStubsLeft);
            SaveEntryDetailInci(DetailTag::Tagub, entry, 0, words);
            record.flags |= SpecialEntryFlag::Alterations;
        }
        saved = SaveEntry(record);
    }
    EndEditTransaction(saved, true);
    // The redraw comes after the transaction has been closed and runs whether or not the save
    // succeeded, so the handles show what is really stored.
    AfterSpecialChange();
    return saved;
}

// The HI and LO handles of the stubs the drawing reported, the chosen side's handle selected.
void AddStubHandles() {
    SpecialToolsFrameSet& set = GetSpecialToolsFrameSet();
    for (const SpecialStubSeen& stub : specialStubs) {
        // The drawing can report stubs of entries that are not in the current layer; those get no
        // handles.
        if (!set.FindEntry(GetCurrentLayer(), stub.entry))
            continue;
        const int32_t x = specialState.left + ToMvpu(stub.stemX);
        for (int high = 1; high >= 0; --high) {
            const int32_t y = high ? specialState.topLine + kToggleDistance : specialState.bottomLine - kToggleDistance;
            SELECTIONS* h = AddSpecialHandle(high ? SpecialHandle::High : SpecialHandle::Low, stub.entry, x, y);
            if (!h)
                return;
            h->values[SpecialHandle::kToggleValue] = SpecialHandle::StubToggle;
            // Without a choice on record both handles stay unselected, although the stub does
            // point to one side.
            h->selected = stub.chosen && stub.right == (high != 0);
        }
    }
}

} // namespace

bool ToggleSpecialHandle(const SELECTIONS& handle) {
    using namespace SpecialEntryFlag;
    const int32_t entry = SpecialHandleEntry(handle);
    const bool high = handle.kind == SpecialHandle::High;
    ENTRYREC record;
    if (!StoredEntry(entry, record))
        return false;
    uint32_t flags = record.flags;
    switch (handle.values[SpecialHandle::kToggleValue]) {
    case SpecialHandle::FreezeToggle:
        // A click on the side already shown thaws the stem. A click on the other side of a frozen
        // stem keeps it frozen and changes FrozenUp alone: from frozen up, LO clears that bit.
        if (ToggleShownSet(SpecialHandle::FreezeToggle, high, flags))
            flags &= ~Frozen;
        else
            flags = (flags | Frozen | (high ? FrozenUp : 0)) & ~(high ? 0 : FrozenUp);
        break;
    case SpecialHandle::ReverseToggle:
        // The exclusive or turns the one side's bit over and leaves the other side alone, so upper
        // and lower can both be set.
        flags ^= high ? ReverseUpper : ReverseLower;
        break;
    case SpecialHandle::DoubleToggle:
        flags ^= high ? DoubleUpper : DoubleLower;
        break;
    case SpecialHandle::BreakToggle:
    case SpecialHandle::StubToggle:
        // Breaks and stubs live in detail records as well as flags and open their own transaction,
        // so they leave before the one below is started.
        return ToggleBeamDetail(handle, record);
    default:
        return false;
    }
    if (flags == record.flags)
        return false;
    if (StartEditTransaction(LibraryString::ChangeStemOptionCaption) == 0)
        return false;
    record.flags = flags;
    const bool saved = SaveEntry(record);
    EndEditTransaction(saved, true);
    // The list is rebuilt here, so the handle passed in must not be read after this call.
    AfterSpecialChange();
    return saved;
}

void SpecialHandleMover::BeginTieContourDrag(bool useGivenPoint, POINT point) {
    if (!grabbed)
        return;
    // The drag starts at the grabbed handle's own position unless the caller gives a point.
    running = useGivenPoint ? point : POINT{grabbed->x, grabbed->y};
    const IMTReportTable& t = GetCurrentReportTable();
    // The page position is the handle's, shifted by how far the starting point lies from it; y is
    // subtracted because view and page run opposite ways.
    startPage =
        POINT{grabbed->x2 +
                  static_cast<int32_t>(std::lround((running.x - grabbed->x) * static_cast<double>(t.unitsPerDeviceX))),
              grabbed->y2 -
                  static_cast<int32_t>(std::lround((running.y - grabbed->y) * static_cast<double>(t.unitsPerDeviceY)))};
    insetScale = kTieInsetScale;
    const SELECTIONS* start = FindTieHandle(*grabbed, TieHandleBits::Start);
    const SELECTIONS* end = FindTieHandle(*grabbed, TieHandleBits::End);
    // The span is the horizontal distance between the tie's end handles. It is 0 when one of them
    // is not found, and MoveTie then leaves the insets unchanged, since it cannot divide by it.
    span = start && end ? std::abs(end->x2 - start->x2) : 0;
    TieAlter a;
    LoadTieForEdit(*grabbed, a);
    TIE_SEL_AUX_INFO drawn;
    grabbed->GetAuxData(drawn);
    const TieContourPoint left = CurrentTieContour(a, drawn, true), right = CurrentTieContour(a, drawn, false);
    // The insets are kept from the drag's start, and MoveTie counts a contour point's way along
    // the tie from them.
    startLeftInset = left.inset, startLeftHeight = left.height;
    startRightInset = right.inset, startRightHeight = right.height;
    contourDragBegun = true;
}

// A tie's end moves (carrying the other end's height along unless the tie mode keeps it), its middle raises or
// lowers its contour, or a contour point moves along the tie and away from it.
bool SpecialHandleMover::MoveTie(SELECTIONS& handle, int32_t dx, int32_t dy, int32_t h, int32_t v) {
    const int32_t entry = SpecialHandleEntry(handle);
    const int16_t note = SpecialHandleNote(handle);
    const int16_t bits = handle.keys[SpecialHandle::kFlagsKey];
    const int index = TieHandleBits::IndexOf(handle);
    const bool over = (bits & TieHandleBits::Over) != 0;
    const int16_t end = (bits & TieHandleBits::EndRecord) ? kTieAlterEndSelector : kTieAlterStartSelector;
    TIE_SEL_AUX_INFO data;
    handle.GetAuxData(data);
    TieAlter a;
    LoadTieForEdit(handle, a);
    // An end's word takes the connection type the tie was drawn with, marks the offsets as active
    // and fixes the direction drawn. The rest of the old word is replaced.
    const auto endWord = [&](int word, int16_t connection) {
        const uint16_t stored = over ? TieAlter::kStoredOver : TieAlter::kStoredUnder;
        a.w[word] = static_cast<int16_t>((static_cast<uint16_t>(connection) & TieAlter::kConnectionTypeMask) |
                                         TieAlter::kOffsetsActive | stored);
    };
    // A contour change writes both points (the side not moved keeps what it shows) as fractions of the span.
    const auto setContour = [&](TieContourPoint left, TieContourPoint right) {
        a.w[TieAlter::FirstInset] = left.inset, a.w[TieAlter::FirstHeight] = left.height;
        a.w[TieAlter::SecondInset] = right.inset, a.w[TieAlter::SecondHeight] = right.height;
        const auto flags = static_cast<uint16_t>(a.w[TieAlter::ContourFlags]);
        // The insets just written are fractions, so the flag for distances has to go; left on,
        // CurrentTieContour would pass over them and fall back on the drawn contour.
        a.w[TieAlter::ContourFlags] =
            static_cast<int16_t>((flags | TieAlter::kContourActive) & ~TieAlter::kInsetsAreDistances);
    };
    // The contour's height grows away from the notes' line in the direction the tie bends. Pulling
    // a tie that bends under down by 5 (h = -5) raises its height by 5.
    const int32_t raise = over ? h : -h;
    bool changed = false;
    if (index == TieHandleBits::Start || index == TieHandleBits::End) {
        const bool start = index == TieHandleBits::Start;
        a.w[start ? TieAlter::StartX : TieAlter::EndX] =
            AddClamped16(a.w[start ? TieAlter::StartX : TieAlter::EndX], v);
        // The other end, moved along with this one's height, does not move the tie's height again.
        const auto tie = std::make_tuple(entry, note, end);
        // Both ends of a tie can be selected together. The first one handled moves both heights
        // and enters the tie in tiesRaised, so the second adds its sideways move alone.
        const bool raised = std::find(tiesRaised.begin(), tiesRaised.end(), tie) != tiesRaised.end();
        if (!raised || tieMode == 1)
            a.w[start ? TieAlter::StartY : TieAlter::EndY] =
                AddClamped16(a.w[start ? TieAlter::StartY : TieAlter::EndY], h);
        // In tie mode 1 the ends are independent and each takes its own height. In the other modes
        // the opposite end follows, so the tie keeps its slope.
        if (tieMode != 1 && !raised) {
            a.w[start ? TieAlter::EndY : TieAlter::StartY] =
                AddClamped16(a.w[start ? TieAlter::EndY : TieAlter::StartY], h);
            if (h != 0)
                tiesRaised.push_back(tie);
        }
        // Both words are written even though one end was dragged, because the opposite end's
        // height may have changed with it and needs its offsets marked active.
        endWord(TieAlter::StartConnection, data.startConnection);
        endWord(TieAlter::EndConnection, data.endConnection);
        changed = v != 0 || h != 0;
    } else if (index == TieHandleBits::Middle && extendedEdit && h != 0) {
        // Both contour points rise by the same amount, so the curve gets higher or flatter without
        // changing its insets.
        TieContourPoint left = CurrentTieContour(a, data, true), right = CurrentTieContour(a, data, false);
        left.height = AddClamped16(left.height, raise);
        right.height = AddClamped16(right.height, raise);
        setContour(left, right);
        changed = true;
    } else if ((index == TieHandleBits::LeftContour || index == TieHandleBits::RightContour) && extendedEdit &&
               (h != 0 || v != 0)) {
        // The grabbed point's drag began with its tie's span and contour; another selected tie's point starts from
        // its own.
        SpecialHandleMover own;
        const SpecialHandleMover* from = this;
        // A mover whose drag was not begun, as with the nudge keys, also takes this way and starts
        // from the tie's stored or drawn contour.
        if (&handle != grabbed || !contourDragBegun) {
            own.grabbed = &handle;
            own.BeginTieContourDrag(false, POINT{});
            from = &own;
        }
        if (&handle == grabbed)
            running.x += dx, running.y += dy;
        // How far along the span the point went, from where the drag began.
        const int32_t along = from->span > 0 ? MulDivRoundInt(v, from->insetScale, from->span) : 0;
        // The contour is read before it is changed, so that the side not dragged is written back
        // with the values it shows.
        TieContourPoint left = CurrentTieContour(a, data, true), right = CurrentTieContour(a, data, false);
        if (index == TieHandleBits::LeftContour) {
            // With a scale of 2048 and a span of 512, a move of 25 to the right is 25 * 2048 / 512
            // = 100, so a left inset of 300 becomes 400. The right inset counts from the other end
            // and would fall from 300 to 200.
            left.inset = AddClamped16(from->startLeftInset, along);
            left.height = AddClamped16(left.height, raise);
        } else {
            right.inset = AddClamped16(from->startRightInset, -along);
            right.height = AddClamped16(right.height, raise);
        }
        setContour(left, right);
        changed = true;
    }
    // Nothing is stored for a middle or contour handle without the extended edit, nor for a move
    // of zero.
    return changed && SaveTieAlter(handle, a);
}

bool SpecialHandleMover::ApplyToHandle(SELECTIONS& handle, int32_t dx, int32_t dy, int32_t h, int32_t v, int32_t dy64) {
    // The entry must be in the current layer's frame; a handle whose entry is not there is passed
    // over without a change.
    if (!GetSpecialToolsFrameSet().FindEntry(GetCurrentLayer(), SpecialHandleEntry(handle)))
        return false;
    bool changed = false;
    // These say how far the handle itself moves on the screen. The cases set an axis to 0 when
    // their change ignores it, so that the handle does not leave its item.
    int32_t moveX = dx, moveY = dy;
    switch (specialState.subTool) {
    // With scaling on, a drag of 20 in a measure 300 wide is stored as 20 * 600 / 300 = 40. The
    // status line turns it back for showing.
    case kCmdSpecialEntryPositionTool:
        // Manual positions kept in a measure 600 units wide.
        if (specialState.width > 0 && GetDocOptions().ScaleManualPositions)
            v = MulDivRoundInt(v, kManualPositionWidth, specialState.width);
        changed = MoveEntryPosition(handle, v);
        moveY = 0;
        break;
    case kCmdSpecialNoteHeadPositionTool:
        changed = MoveNotehead(handle, h, v);
        break;
    case kCmdSpecialAccidentalPositionTool:
        changed = MoveAccidental(handle, h, v);
        break;
    case kCmdSpecialStemAdjustTool:
        changed = MoveStemEnd(handle, DetailTag::StemAlter, h, v);
        break;
    case kCmdSpecialBeamStemAdjustTool:
        changed = MoveStemEnd(handle, DetailTag::StemEndOffsets, h, v);
        break;
    case kCmdSpecialCustomStemTool:
        changed = MoveCustomStem(handle, h, v);
        break;
    case kCmdSpecialTieAdjustTool:
        changed = MoveTie(handle, dx, dy, h, v);
        // The middle handle goes up and down alone, as a sideways drag of it has no effect on the
        // tie.
        moveX = TieHandleBits::IndexOf(handle) == TieHandleBits::Middle ? 0 : moveX;
        break;
    case kCmdSpecialBeamExtendTool:
        changed = MoveBeamExtension(handle, v);
        moveY = 0;
        break;
    case kCmdSpecialSecondaryBeamAdjustTool:
        changed = MoveSecondaryBeamEnd(handle, h, extendedEdit);
        moveX = 0;
        break;
    case kCmdSpecialBeamAdjustTool:
        changed = MoveBeamEnd(handle, h, extendedEdit);
        moveX = 0;
        break;
    case kCmdSpecialBeamWidthTool:
        // The width takes the unrounded 1/64 offset, unlike the other changes. The handle stays
        // where it is, since the beam's line does not move.
        changed = ChangeBeamWidth(handle, dy64, extendedEdit);
        moveX = moveY = 0;
        break;
    case kCmdSpecialDotAdjustTool:
        changed = MoveDots(handle, moveX, moveY, h, v);
        break;
    default:
        break;
    }
    // A change that was refused or came to nothing leaves the handle where it stood.
    if (changed)
        handle.Offset(moveX, moveY);
    return changed;
}

bool SpecialHandleMover::ApplyOffset(int32_t dx, int32_t dy, int32_t dx64, int32_t dy64) {
    if (!grabbed)
        return false;
    // The letters cross over here: h is made from the vertical offset and v from the horizontal
    // one, and the movers rely on that.
    const int32_t h = ToMvpu(dy64), v = ToMvpu(dx64);
    // The grabbed handle goes first, so that for a tie with both ends selected it is the grabbed
    // end that carries the heights.
    bool changed = ApplyToHandle(*grabbed, dx, dy, h, v, dy64);
    if (SpecialToolAppliesToSelection(specialState.subTool)) {
        SelectionHandleList* list = GetHandleList();
        for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i) {
            SELECTIONS& other = (*list)[i];
            // The change is applied first and combined with || after that, so that an earlier
            // success does not stop the rest of the selection from moving.
            if (&other != grabbed && other.selected && other.visible && IsSpecialHandle(other))
                changed = ApplyToHandle(other, dx, dy, h, v, dy64) || changed;
        }
    }
    ShowSpecialToolStatus();
    return changed;
}

bool ApplySpecialDrag(SELECTIONS& grabbed, int32_t deviceDX, int32_t deviceDY) {
    int32_t dx64 = 0, dy64 = 0;
    DeviceToPage64(deviceDX, deviceDY, dx64, dy64);
    if (StartEditTransaction(LibraryString::AdjustNoteDetailCaption) == 0)
        return false;
    SpecialHandleMover mover;
    mover.grabbed = &grabbed;
    // The contour drag is begun before any offset is applied, while the end handles still give the
    // span the tie was drawn with.
    if (specialState.subTool == kCmdSpecialTieAdjustTool)
        mover.BeginTieContourDrag(false, POINT{});
    const bool changed = mover.ApplyOffset(deviceDX, deviceDY, dx64, dy64);
    // Entry positions alter the spacing, so just that sub-tool asks for the staff-measure to be
    // respaced.
    EndSpecialEdit(changed, specialState.subTool == kCmdSpecialEntryPositionTool);
    return changed;
}

bool ChooseNoteheadShape(const SELECTIONS& clicked) {
    // The notes are taken before the dialog: the handles are built again whenever the view is drawn.
    std::vector<std::pair<int32_t, int16_t>> notes;
    SelectionHandleList* list = GetHandleList();
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        // The clicked note is taken even if it is not selected. The numbers are copied out, which
        // is why the handles may go while the dialog is open.
        if ((&h == &clicked || h.selected) && IsNoteHandle(h))
            notes.emplace_back(SpecialHandleEntry(h), SpecialHandleNote(h));
    }
    // The selection opens on the character the note is drawn with.
    NOTEALTER shown;
    FindNoteAlteration(shown, SpecialHandleEntry(clicked), SpecialHandleNote(clicked));
    // A character of 0 means that the note has none of its own; the default glyph for its entry is
    // then offered as the starting choice.
    auto character = static_cast<int32_t>(shown.GetFontChar());
    if (const TENTRY* entry = GetSpecialToolsFrameSet().FindEntry(GetCurrentLayer(), SpecialHandleEntry(clicked));
        entry && character == 0)
        character = GetDefaultGlyph(*entry);
    // The choice is made before the edit step is started, so cancelling the dialog leaves nothing
    // to close or undo.
    if (notes.empty() || !RunSymbolSelectDialog(GetUiService().MainWindow(), character,
                                                MENSORFONT{kMusicFontNumber, kNoteheadChooserPoints, 0}))
        return false;
    if (StartEditTransaction(LibraryString::AdjustNoteDetailCaption) == 0)
        return false;
    bool changed = false;
    for (const auto& [entry, note] : notes) {
        NOTEALTER record;
        FindNoteAlteration(record, entry, note);
        // A note that already has the character is skipped and does not count as changed. When
        // this holds for all of them, the edit step closes as unchanged and nothing is redrawn.
        if (record.GetFontChar() == static_cast<uint32_t>(character) ||
            !SetStoredFlags(entry, SpecialEntryFlag::NoteDetails, 0))
            continue;
        record.noteID = note;
        record.SetFontChar(static_cast<uint32_t>(character));
        SaveNoteAlterOfNote(record, entry, note, false);
        changed = true;
    }
    // A new notehead can have another width, so the staff-measure is spaced again inside the step.
    EndSpecialEdit(changed, true);
    return changed;
}

bool NudgeSpecialHandles(int32_t key) {
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* grabbed = nullptr;
    // The first selected and visible handle that is not a HI or LO one stands in for the grabbed
    // one; ApplyOffset then reaches the rest of the selection from it.
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0 && !grabbed; ++i)
        if (IsSpecialHandle((*list)[i]) && (*list)[i].selected && (*list)[i].visible &&
            (*list)[i].kind != SpecialHandle::High && (*list)[i].kind != SpecialHandle::Low)
            grabbed = &(*list)[i];
    const int32_t dx = NudgeDX(key), dy = NudgeDY(key);
    if (!grabbed || (dx == 0 && dy == 0))
        return false;
    int32_t dx64 = 0, dy64 = 0;
    DeviceToPage64(dx, dy, dx64, dy64);
    // At least one MVPU in the key's direction.
    if (dx != 0 && std::abs(dx64) < 64)
        dx64 = dx > 0 ? 64 : -64;
    // The sign turns round here, since a positive dy points down the window. At half a unit to a
    // pixel, dy = 1 gives -32, which would round to just one MVPU, while smaller steps would be
    // lost; both are set to -64.
    if (dy != 0 && std::abs(dy64) < 64)
        dy64 = dy > 0 ? -64 : 64;
    if (StartEditTransaction(LibraryString::NudgeNoteDetailCaption) == 0)
        return false;
    SpecialHandleMover mover;
    mover.grabbed = grabbed;
    // No contour drag is begun for a nudge, so MoveTie works out each tie's starting contour
    // itself.
    const bool changed = mover.ApplyOffset(dx, dy, dx64, dy64);
    EndSpecialEdit(changed, specialState.subTool == kCmdSpecialEntryPositionTool);
    // True even when no record changed: the key was meant for the handles and counts as used.
    return true;
}

namespace {

// One value of the status line: a distance (MVPU) or a percentage.
struct SpecialStatusValue {
    double value = 0;
    bool percent = false;
    // The comparison is exact, on the stored numbers and not on the rounded text, and it decides
    // whether several handles can share one status line.
    bool operator==(const SpecialStatusValue&) const = default;
};

struct SpecialStatusLine {
    // 0 means that there is no line to show; otherwise it is the id of the format string whose %s
    // places take the values in order.
    int message = 0;
    std::vector<SpecialStatusValue> values;
    bool operator==(const SpecialStatusLine&) const = default;
};

SpecialStatusLine TwoDistances(int message, double a, double b) {
    return SpecialStatusLine{message, {{a, false}, {b, false}}};
}

bool IsTieEndHandle(const SELECTIONS& h) {
    const int16_t index = TieHandleBits::IndexOf(h);
    return index == TieHandleBits::Start || index == TieHandleBits::End;
}

// The status line one selected handle gives for the current sub-tool; message 0 when it gives none.
SpecialStatusLine SpecialHandleStatus(const SELECTIONS& handle, bool tieEnds) {
    const int32_t entry = SpecialHandleEntry(handle);
    const int16_t note = SpecialHandleNote(handle);
    const bool rightEnd = handle.kind == SpecialHandle::BeamRight;
    switch (specialState.subTool) {
    case kCmdSpecialEntryPositionTool: {
        ENTRYREC record;
        if (handle.values[SpecialHandle::kToggleValue] != SpecialHandle::EntryToggle || !StoredEntry(entry, record))
            return {};
        // This undoes the scaling of the entry position drag: a stored 40 in a measure 300 wide
        // shows as 40 * 300 / 600 = 20.
        int32_t offset = record.wordB;
        if (specialState.width > 0 && GetDocOptions().ScaleManualPositions)
            offset = MulDivRoundInt(offset, specialState.width, kManualPositionWidth);
        return TwoDistances(LibraryString::SpecialEntryOffsetStatus, offset, 0);
    }
    case kCmdSpecialNoteHeadPositionTool: {
        NOTEALTER record;
        FindNoteAlteration(record, entry, note);
        return TwoDistances(LibraryString::SpecialNoteheadOffsetStatus, record.horizPos, 0);
    }
    case kCmdSpecialAccidentalPositionTool: {
        const ACCIALTER record(entry, note);
        return TwoDistances(LibraryString::SpecialAccidentalOffsetStatus, record.horizPos, record.vertPos);
    }
    case kCmdSpecialStemAdjustTool:
    case kCmdSpecialBeamStemAdjustTool: {
        const bool beamed = specialState.subTool == kCmdSpecialBeamStemAdjustTool;
        StemAlterRecord record;
        // A stem without a record shows offsets of 0 in place of no line at all.
        if (!LoadEntryDetailInci(beamed ? DetailTag::StemEndOffsets : DetailTag::StemAlter, entry, 0, &record))
            record = StemAlterRecord{};
        const bool first = handle.keys[SpecialHandle::kFlagsKey] == SpecialHandle::FirstEnd;
        const auto high = static_cast<int8_t>(static_cast<uint16_t>(record.shifts) >> 8);
        const auto low = static_cast<int8_t>(record.shifts & 0xFF);
        return TwoDistances(beamed ? LibraryString::SpecialBeamedStemOffsetStatus
                                   : LibraryString::SpecialStemOffsetStatus,
                            first ? high : low, first ? record.upTip : record.downTip);
    }
    case kCmdSpecialCustomStemTool: {
        StemShapeRecord record;
        if (!LoadEntryDetailInci(handle.kind, entry, handle.keys[SpecialHandle::kIndexKey], &record))
            record = StemShapeRecord{};
        return TwoDistances(LibraryString::SpecialCustomStemOffsetStatus, record.x, record.y);
    }
    case kCmdSpecialBeamAdjustTool: {
        BeamAlt beam;
        LoadBeamForEdit(BeamTagOf(handle), entry, beam);
        // The right end is stored relative to the left, so its height is the sum: start 10 and end
        // -4 show as 6.
        return TwoDistances(LibraryString::SpecialBeamEndOffsetStatus, 0,
                            rightEnd ? beam.startVertAdjust + beam.endVertAdjust : beam.startVertAdjust);
    }
    case kCmdSpecialBeamExtendTool: {
        BeamExtensionRecord record;
        const int16_t tag =
            handle.keys[SpecialHandle::kFlagsKey] != 0 ? DetailTag::BeamExtensionUp : DetailTag::BeamExtensionDown;
        if (!LoadEntryDetailInci(tag, entry, 0, &record))
            record = BeamExtensionRecord{};
        return TwoDistances(LibraryString::SpecialBeamExtensionStatus,
                            handle.kind == SpecialHandle::ExtensionLeft ? record.leftAdjust : record.rightAdjust, 0);
    }
    case kCmdSpecialSecondaryBeamAdjustTool: {
        BeamAlt beam;
        const int16_t tag = handle.keys[SpecialHandle::kFlagsKey] != 0 ? DetailTag::SecondaryBeamAlterUp
                                                                       : DetailTag::SecondaryBeamAlterDown;
        const int32_t pair = handle.values[SpecialHandle::kPairValue];
        // A pair that was made for another beam style, or that does not exist yet, shows as
        // unaltered. The stored record is not touched.
        if (pair < 0 || !beam.Load(tag, entry, static_cast<int16_t>(pair)) || beam.mode != GetDocOptions().beamStyle)
            beam.Reset();
        return rightEnd ? TwoDistances(LibraryString::SpecialSecondaryBeamOffsetStatus, beam.endHorizAdjust,
                                       beam.startVertAdjust + beam.endVertAdjust)
                        : TwoDistances(LibraryString::SpecialSecondaryBeamOffsetStatus, beam.startHorizAdjust,
                                       beam.startVertAdjust);
    }
    case kCmdSpecialTieAdjustTool: {
        // A handle of the other group gives an empty line, which makes the caller show the idle
        // text.
        if (IsTieEndHandle(handle) != tieEnds)
            return {};
        TieAlter a;
        LoadTieForEdit(handle, a);
        TIE_SEL_AUX_INFO data;
        handle.GetAuxData(data);
        if (tieEnds) {
            const bool start = TieHandleBits::IndexOf(handle) == TieHandleBits::Start;
            TieEndOffset offset;
            const bool stored = start ? GetTieStartOffset(handle, a, offset) : GetTieEndOffset(handle, a, offset);
            return TwoDistances(stored ? LibraryString::SpecialTieEndAdjustedStatus
                                       : LibraryString::SpecialTieEndStatus,
                                offset.x, offset.y);
        }
        const TieContourPoint left = CurrentTieContour(a, data, true), right = CurrentTieContour(a, data, false);
        // The wording follows the flags kept in the handle when it was made, while the numbers
        // come from the alteration loaded just now.
        const bool overridden = (static_cast<uint16_t>(data.left.flags) & TieAlter::kContourActive) != 0;
        // The insets are fractions of kTieInsetScale; with a scale of 2048, an inset of 512 shows
        // as 25 percent.
        const auto percent = [](int16_t inset) { return inset * 100.0 / kTieInsetScale; };
        return SpecialStatusLine{static_cast<int>(overridden ? LibraryString::SpecialTieContourAdjustedStatus
                                                             : LibraryString::SpecialTieContourStatus),
                                 {{static_cast<double>(left.height), false},
                                  {percent(left.inset), true},
                                  {static_cast<double>(right.height), false},
                                  {percent(right.inset), true}}};
    }
    case kCmdSpecialDotAdjustTool: {
        DotOffset record;
        LoadDotAlter(handle, record);
        return IsFirstDotHandle(handle) ? TwoDistances(LibraryString::SpecialDotOffsetStatus, record.x, record.y)
                                        : TwoDistances(LibraryString::SpecialDotSpacingStatus, record.spacing, 0);
    }
    case kCmdSpecialBeamWidthTool: {
        BeamAlt beam;
        LoadBeamForEdit(BeamTagOf(handle), entry, beam);
        const int32_t width = beam.beamWidth < 0 ? GetDocOptions().beamThickness : beam.beamWidth;
        // The thickness is kept in 1/64 MVPU, so it is divided by 64 to give the distance the
        // formatter expects.
        return SpecialStatusLine{static_cast<int>(LibraryString::SpecialBeamThicknessStatus), {{width / 64.0, false}}};
    }
    default:
        return {};
    }
}

std::string FormatSpecialStatus(const SpecialStatusLine& line) {
    char format[kStringResourceBufferLength] = {};
    LoadStringResourceA(static_cast<UINT>(line.message), format, sizeof format);
    std::string text;
    size_t next = 0;
    for (const char* c = format; *c; ++c) {
        // The doubled sign is tested first and both characters are consumed, so that in a format
        // with %%s the s is plain text and takes no value.
        if (c[0] == '%' && c[1] == '%') {
            text += '%';
            ++c;
        } else if (c[0] == '%' && c[1] == 's') {
            // A place beyond the last value is left empty, and values without a place are ignored.
            // Any other character after a percent sign is copied with it as it stands.
            if (next < line.values.size()) {
                const SpecialStatusValue& v = line.values[next++];
                // Percentages print with two decimals; distances go through the user's measurement
                // unit first.
                if (v.percent) {
                    char number[32];
                    std::snprintf(number, sizeof number, "%.2f", v.value);
                    text += number;
                } else {
                    ScvString value;
                    MvpuDoubleToUserUnitString(CurrentMeasurementUnit, value, v.value, 5, true);
                    text += value.GetText() ? value.GetText() : "";
                }
            }
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}

} // namespace

bool GetSpecialToolStatusText(std::u16string& text) {
    text.clear();
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    std::vector<const SELECTIONS*> selected;
    bool tieEnds = false, tieContour = false;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (!IsSpecialHandle(h) || !h.selected || !h.visible)
            continue;
        selected.push_back(&h);
        // Records which groups are selected, the two end handles or the middle and contour ones;
        // the test below needs to know of both.
        if (specialState.subTool == kCmdSpecialTieAdjustTool)
            (IsTieEndHandle(h) ? tieEnds : tieContour) = true;
    }
    // The ends' offsets and the contour are not shown together.
    if (selected.empty() || (tieEnds && tieContour))
        return false;
    SpecialStatusLine shared;
    for (const SELECTIONS* h : selected) {
        const SpecialStatusLine line = SpecialHandleStatus(*h, tieEnds);
        // One handle without a line, or with values that differ from the first one's, is enough to
        // show nothing. The first has no earlier line to be compared with.
        if (line.message == 0 || (h != selected.front() && !(line == shared)))
            return false;
        shared = line;
    }
    text = Utf8ToUtf16(FormatSpecialStatus(shared));
    return true;
}

void ShowSpecialToolStatus() {
    ToolHost* host = GetToolHost();
    HWND frame = host ? host->MainWindow() : nullptr;
    if (!frame)
        return;
    std::u16string text;
    // SendMessageW returns after the frame has handled the message, so the local text lives long
    // enough. Without a line to show, the idle message is set so that old values do not stay.
    if (GetSpecialToolStatusText(text))
        SendMessageW(frame, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    else
        SendMessageW(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

bool SpecialToolsToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
        if (ToolHost* host = GetToolHost()) {
            // An effective tool outside the sub-tool range, such as the special tools' own id,
            // leaves the sub-tool chosen earlier in place.
            const int effective = host->ToolManager().GetEffectiveToolID();
            if (effective >= kCmdSpecialEntryPositionTool && effective <= kCmdSpecialBeamStemAdjustTool)
                specialState.subTool = effective;
        }
        ForgetSpecialMeasure();
        ClearSpecialHandleKinds();
        return true;
    case ToolMessage::Deactivate:
        ForgetSpecialMeasure();
        ClearSpecialHandleKinds();
        // Without handles the status line goes back to its idle text.
        ShowSpecialToolStatus();
        return true;
    case ToolMessage::OnLayerChanged:
    case ToolMessage::OnZoomChanged:
        // A change of layer needs other handles and a change of zoom other gaps, so they are
        // cleared and made anew. The selection is not carried over.
        if (GetSpecialToolMeasure()) {
            ClearSpecialHandles();
            RedrawSpecialToolMeasure();
            ShowSpecialHandles(true);
        }
        return true;
    case ToolMessage::OnViewScrolled:
    case ToolMessage::OnEndRedraw:
        // Scrolling and repainting change just the view, so the handles are placed again from
        // their page positions and keep their selection. The result is false, as it also is after
        // undo and redo.
        PlaceSpecialHandles();
        return false;
    case ToolMessage::OnMouseDown:
        // The parameter is a pointer to the click's data; an empty one is answered with false and
        // not followed.
        return param != 0 && SpecialMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    case ToolMessage::OnKeyDown:
        return param != 0 && SpecialKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(param));
    case ToolMessage::OnUndoCommandDone:
    case ToolMessage::OnRedoCommandDone:
        if (GetSpecialToolMeasure()) {
            // Undo and redo change the store behind the frames, so these are loaded again before
            // the handles are made from them.
            ReloadSpecialFrames();
            RedrawSpecialToolMeasure();
        }
        return false;
    default:
        return false;
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration specialToolsToolProc(kCmdSpecialToolsTool, kCmdSpecialToolsTool, &SpecialToolsToolProc);
// The sub-tools' own ids are registered as a range beside the main tool's id, so that messages for
// either reach the same procedure.
const ToolProcedureRegistration specialToolsToolProcSubTools(kCmdSpecialEntryPositionTool,
                                                             kCmdSpecialBeamStemAdjustTool, &SpecialToolsToolProc);
// The sub-tool chosen on the palette.
const SubToolChoiceRegistration specialToolsSubTool(kCmdSpecialToolsTool, &SetSpecialSubTool);
} // namespace
