/*
 * Applies a command to the entry selected in Simple Entry and brings the saved music and the views
 * up to date. EditSimpleSelection loads the selection's frame into a SimpleSelectionEdit, opens a
 * transaction, lets Run pick the operation and has Finish save and redraw. The global note
 * selection and the pending entry say which entry, staff and measure are meant, so operations that
 * change or remove the entry must keep both in step. Dialog commands, articulations and
 * expressions have functions of their own, the last two working on a freshly loaded frame.
 */
#include "Scv/SimpleEntry/SimpleEntryEdits.h"
#include "Scv/SimpleEntry/SimpleEntryFeedback.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/UiTextHelpers.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/EditDialogs/ArticulationChooser.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionEntryOperations.h"
#include "Scv/Edits/SignatureServices.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryNoteOps.h"
#include "Scv/SimpleEntry/SimpleEntryRebeam.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/SimpleEntry/SimpleTuplet.h"
#include "Scv/Tools/ExpressionSelection.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <vector>

namespace {

// The commands of the selection edit.
namespace SelectionEditCommand {
inline constexpr int32_t FirstDuration = 10001, LastDuration = 10017;
inline constexpr int32_t Dot = 10019;
inline constexpr int32_t HalfStepUp = 10021, HalfStepDown = 10023;
inline constexpr int32_t TieNext = 10025, TiePrevious = 10026;
inline constexpr int32_t Tuplet = 10028, TupletDialog = 10029;
inline constexpr int32_t Grace = 10031;
inline constexpr int32_t Delete = 10033;
inline constexpr int32_t NoteRest = 10044;
inline constexpr int32_t MovePitch = 10046, PitchUp = 10047, PitchDown = 10048, PitchUpKey = 10081,
                         PitchDownKey = 10082;
inline constexpr int32_t FixBeam = 10051, FreeBeam = 10052, HideSwitch = 10053, FlipStem = 10054, FreeStem = 10055,
                         SecondaryBeamBreak = 10056;
inline constexpr int32_t ArticulationChooser = 10085, ExpressionChooser = 10087;
inline constexpr int32_t TieAllNext = 10090, TieAllPrevious = 10091;
inline constexpr int32_t TieDirectionAsDrawn = 10092, TieDirectionDefault = 10093;
inline constexpr int32_t Sharp = 13001, Flat = 13003, Natural = 13005, DoubleSharp = 13007, DoubleFlat = 13008;
inline constexpr int32_t FreezeAccidental = 13009, AccidentalDisplay = 13010;
inline constexpr int32_t OctaveUp = 13050, OctaveDown = 13051, OctaveUpKey = 13052, OctaveDownKey = 13053;
inline constexpr int32_t Respell = 13056;
inline constexpr int32_t FirstInterval = 13060, LastInterval = 13076;
// Both ranges hold 25 ids, one for each fret from 0 to 24.
inline constexpr int32_t FirstFret = 14001, LastFret = 14025, FirstCaretFret = 14070, LastCaretFret = 14094;
// The ids count strings from 1: 14100 is string 1 and 14123 is string 24.
inline constexpr int32_t FirstStringNote = 14100, LastStringNote = 14123;
inline constexpr int32_t PercussionType = 15000, ChosenPercussionType = 15001;
} // namespace SelectionEditCommand

namespace SimpleDialogCommandId {
inline constexpr int32_t Clef = 10078, TimeSignature = 10079, KeySignature = 10080, Articulation = 10086;
} // namespace SimpleDialogCommandId

// Entry flag bit 11 (a beam starts here) and the extra flag word's beam switches (bits 12 and 9).
constexpr uint32_t kEntryBeamStart = 0x00000800;
constexpr uint16_t kExtraBeamFixed = 0x1000;
constexpr uint16_t kExtraSecondaryBreak = 0x0200;
// The note's accidental display switch (note flag bit 23).
constexpr uint32_t kNoteDisplaySwitch = NoteFlag::AccidentalAlways;
// The staff's middle line, in half spaces above its top line: where a rest made a note puts it.
constexpr int kEditMiddleLinePosition = -4;
constexpr int kEditOctaveSteps = 7;

// Two fret digits typed within this time (ms, the system's double-click time) make one two-digit fret.
constexpr DWORD kFretDigitPairTime = 500;
constexpr int kHighestFret = 24;
constexpr int kHighestMidiKey = 127;

// Presses of the respelling key in a row.
int respellPresses = 0;
// 0 when none is chosen. CurrentSimpleArticulation hands out a reference to it, so it can also
// change from outside.
int16_t currentArticulation = 0;
// The last fret digit typed (-1: none) and when.
int lastFretDigit = -1;
DWORD lastFretDigitTime = 0;
// Puts the four variables above back to their initial values; state added to this group needs a
// line here as well.
const GlobalReset simpleEditsReset([] {
    respellPresses = 0;
    currentArticulation = 0;
    lastFretDigit = -1;
    lastFretDigitTime = 0;
});

} // namespace

// The digit of -1 is what says that none is waiting. RunSimpleCommand calls this after a command
// the selection edit did not take, so that digits typed around such a command do not join into one
// fret.
void ClearSimpleFretDoubleClick() {
    lastFretDigit = -1;
    lastFretDigitTime = 0;
}

bool IsSimpleFretDigitPending() {
    return lastFretDigit >= 0;
}

namespace {

// The step lies above the alteration bits. Shifting the signed value keeps steps below the
// reference step negative.
int EditStepOf(int16_t toneCode) {
    return toneCode >> ToneCodeBits::DisplacementShift;
}

// The alteration is kept as a size and a sign bit, not as a signed number: size 1 with the sign
// bit set reads as -1.
int EditAlterationOf(int16_t toneCode) {
    const int size = toneCode & ToneCodeBits::AlterationSize;
    return (toneCode & ToneCodeBits::AlterationNegative) ? -size : size;
}

// The largest power of two not above the duration.
int32_t UndottedValue(int32_t duration) {
    // For 1536 the value doubles up to 1024 and stops, since 2048 would be too much. A duration of
    // 0 gives 1.
    int32_t plain = 1;
    while (plain * 2 <= duration)
        plain *= 2;
    return plain;
}

// One more dot: the first clear bit below the highest set bit set (1024, 1536, 1792, 1920).
int32_t DottedOnceMore(int32_t duration) {
    // For 1536 the bit starts at 512, which is set, and moves to 256, which is clear, giving 1792.
    // When every lower bit is set already, the duration comes back unchanged, and AddDot takes
    // that as a refusal.
    for (int32_t bit = UndottedValue(duration) >> 1; bit > 0; bit >>= 1)
        if (!(duration & bit))
            return duration | bit;
    return duration;
}

// The duration a duration command names: the double whole (8192) halving down to the 128th (32).
int32_t SimpleCommandDuration(int32_t command) {
    // Command 10001 gives 8192, 10007 is three halvings on and gives 1024, and 10017 gives 32.
    return 8192 >> ((command - SelectionEditCommand::FirstDuration) / 2);
}

bool IsSimpleDurationCommand(int32_t command) {
    // Duration ids lie two apart, so 10002 falls inside the range but names no duration.
    return command >= SelectionEditCommand::FirstDuration && command <= SelectionEditCommand::LastDuration &&
           (command - SelectionEditCommand::FirstDuration) % 2 == 0;
}

// The accidental change of the accidental commands (0 for the others).
uint32_t SimpleAccidentalChange(int32_t command) {
    switch (command) {
    case SelectionEditCommand::Sharp:
        return StepNoteChange::Sharp;
    case SelectionEditCommand::Flat:
        return StepNoteChange::Flat;
    case SelectionEditCommand::Natural:
        return StepNoteChange::Natural;
    case SelectionEditCommand::DoubleSharp:
        return StepNoteChange::DoubleSharp;
    case SelectionEditCommand::DoubleFlat:
        return StepNoteChange::DoubleFlat;
    default:
        return 0;
    }
}

// The diatonic steps a pitch move goes: the repeat count for 10046.
bool SimplePitchMoveSteps(int32_t command, int32_t steps, int& count) {
    // A positive count goes up. When the command is no pitch move, count keeps the caller's value.
    switch (command) {
    case SelectionEditCommand::MovePitch:
        count = steps;
        return true;
    case SelectionEditCommand::PitchUp:
    case SelectionEditCommand::PitchUpKey:
        count = 1;
        return true;
    case SelectionEditCommand::PitchDown:
    case SelectionEditCommand::PitchDownKey:
        count = -1;
        return true;
    case SelectionEditCommand::OctaveUp:
    case SelectionEditCommand::OctaveUpKey:
        count = kEditOctaveSteps;
        return true;
    case SelectionEditCommand::OctaveDown:
    case SelectionEditCommand::OctaveDownKey:
        count = -kEditOctaveSteps;
        return true;
    default:
        return false;
    }
}

HWND SimpleEditOwner() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

bool SimpleEditCaretShown() {
    const SimpleEntryState& state = GetSimpleEntryState();
    return GetSimpleEntryOptions().caret && state.caretEnabled && !state.caretHidden;
}

// The selection made the entry's (a rest as a whole, else all notes or note n) at the staff-measure.
void TakeSimpleEditSelection(TENTRY& entry, int16_t staff, int16_t measure, int note, bool allNotes) {
    // The entry number and an empty mask are set before the Select calls, so that no note bits of
    // the former entry stay in the selection.
    NoteSelection& selection = GetNoteSelection();
    selection.entry = entry.entnum;
    selection.mask = 0;
    if (entry.IsRest())
        entry.SelectEntry(true);
    else if (allNotes || note < 0)
        entry.SelectAllNotes(true);
    else
        entry.SelectNote(std::min<int>(note, entry.numNotes - 1), true);
    selection.caretPosition = entry.elldur + entry.actdur;
    // EditSimpleSelection reads the staff and measure of the next command from here, so the place
    // has to move together with the selected entry. Otherwise Load would look for the entry in the
    // wrong frame.
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    pending.staff = staff;
    pending.measure = measure;
    SelectSimpleEntry(entry.entnum, measure, note, staff, allNotes || note < 0, false);
}

// One selection edit on the frame of the current staff-measure and layer.
class SimpleSelectionEdit {
public:
    // The layer is taken once, so the frame is loaded from and saved to the same layer.
    SimpleSelectionEdit(int16_t staff, int16_t measure) : staff(staff), measure(measure), layer(GetCurrentLayer()) {}

    bool Load();
    // Whether the command was handled.
    bool Run(int32_t command, int32_t steps);
    // The frame saved and the views brought up to date.
    void Finish();

    // Set when the frame or a record belonging to its entries was altered. Finish saves the frame
    // only then, and EditSimpleSelection records the state after the edit only then.
    bool changed = false;
    bool chooserRan = false;
    // The articulation the chooser gave, put on the selection after the frame is saved.
    int16_t articulation = 0;
    // Works as the articulation does: 0 for none, and put on by Finish after the save.
    int16_t expression = 0;
    bool shapeExpression = false;

private:
    int32_t Start() const { return GetMeasureStartPos(measure); }
    // Recomputes where each entry starts from the measure's start. After a change of duration,
    // grace state or entry count it must run before elldur is used for the caret.
    void Retime() { frame.CalcElapsedDurations(Start()); }
    int KeyStepOf(const TENTRY& entry, int n) const {
        return GetToneCodeStep(entry.notes[n], NotePitchContext(&key, entry.ef, entry.entnum), nullptr);
    }
    // The caret position is held both in the entry state and in the note selection; moving it here
    // keeps the two equal.
    void MoveCaretTo(int16_t toMeasure, int32_t position) {
        GetSimpleEntryState().MoveCaret(staff, toMeasure, position);
        GetNoteSelection().caretPosition = position;
    }
    // The selected notes of the entry, from the top down (so that removing one leaves the others' indexes).
    std::vector<int> SelectedNotes(const TENTRY& entry) const;
    // Returns true because a refused command still counts as handled. With false,
    // RunSimpleCommandSteps would pass it on, and it could end up as a palette pick.
    bool Refuse() {
        AlertBeep();
        return true;
    }

    bool ChangeDuration(TENTRY& entry, int32_t duration);
    bool AddDot(TENTRY& entry);
    bool Accidental(TENTRY& entry, uint32_t change);
    bool Tie(TENTRY& entry, int direction);
    bool TieAll(TENTRY& entry, int direction);
    bool MakeTuplet(bool withDialog);
    bool SwitchGrace(TENTRY& entry);
    bool Delete(TENTRY& entry);
    bool SwitchNoteRest(TENTRY& entry);
    bool MovePitch(TENTRY& entry, int count);
    bool StemOrBeam(int32_t command);
    bool FreezeAccidental(TENTRY& entry);
    bool AccidentalDisplay(TENTRY& entry);
    bool RespellSelected(TENTRY& entry);
    bool AddInterval(TENTRY& entry, int interval);
    void DeleteExpressionsAt(int32_t position) const;
    bool SelectInEarlierMeasure();

    // Tablature: the note's MIDI key and its string (the string it is assigned to, else the highest string whose
    // open key is not above it; 0 when none).
    int NoteKey(const NoteRec& note) const { return key.KeyNumberOf(EditStepOf(note.tcd), EditAlterationOf(note.tcd)); }
    void SetNoteKey(NoteRec& note, int midiKey) const {
        int alteration = 0;
        const int step = key.StepOfKeyNumber(midiKey, &alteration);
        note.tcd = NoteRec::PackToneCode(step, alteration);
    }
    int NoteString(TENTRY& entry, int n) const;
    void SaveString(TENTRY& entry, int n, int string);
    bool SetFret(TENTRY& entry, int digit);
    bool StepFret(TENTRY& entry, int delta);
    bool MoveString(TENTRY& entry, int count);
    bool AddOnString(TENTRY& entry, int string);
    bool StepPercussionTypes(TENTRY& entry);
    bool SetChosenPercussionType(TENTRY& entry);
    // The note's percussion note type kept as its note code; whether it was stored.
    bool SaveNoteType(TENTRY& entry, int n, uint16_t type);
    bool FixTieDirections(TENTRY& entry);
    bool ResetTieDirections(TENTRY& entry);

    int16_t staff, measure;
    int layer;
    // Filled while the frame loads and handed back when it is saved; DeleteExpressionsAt also asks
    // it how many frames the staff-measure has.
    GFHOLD holder;
    TGRAF frame;
    KeySigInfo key;
    StaffTimeSig timeSig;
    StaffSpec spec;
    FretInst instrument;
    bool percussion = false;
    // The selected entry's place in the frame, or -1 when there is none. Run dereferences the
    // entry at this index, so it may only be called after Load answered true.
    int index = -1;
    // Passed to SaveFrame as updateLyrics; ties and deletions set it.
    bool lyrics = false;
    // Set when a backward tie was switched on an entry with no earlier one in its voice, so the
    // tie reaches into the measure before. Finish then updates the layout instead of redrawing
    // this measure alone.
    bool tieAcrossStart = false;
    // The measure that holds the selection after the edit.
    int16_t selectedMeasure = 0;
};

// The staff's properties come first, since the frame is loaded according to whether the staff is
// percussion. Answers false when the layer has no frame here or the selected entry is not in it,
// and also when its note mask is empty.
bool SimpleSelectionEdit::Load() {
    spec = StaffSpec(staff, MeasPoint{measure, 0});
    percussion = spec.IsPercussion();
    key.LoadForMeasure(staff, measure);
    if (frame.LoadFrame(staff, measure, layer, {.holder = &holder, .percussion = percussion}) == 0)
        return false;
    timeSig = StaffTimeSig(staff, measure, spec);
    if (spec.IsTablature())
        instrument.Load(spec.fretInstID);
    selectedMeasure = measure;
    const NoteSelection& selection = GetNoteSelection();
    for (int i = 0; i < frame.GetEntryCount(); ++i)
        if (frame.GetEntry(i)->IsValid() && frame.GetEntry(i)->entnum == selection.entry && selection.mask != 0)
            index = i;
    return index >= 0;
}

std::vector<int> SimpleSelectionEdit::SelectedNotes(const TENTRY& entry) const {
    std::vector<int> notes;
    if (!entry.IsNote())
        return notes;
    // A selection of the entry as a whole counts as a selection of every note.
    for (int n = entry.numNotes - 1; n >= 0; --n)
        if (entry.IsNoteSelected(n) || entry.IsEntrySelected())
            notes.push_back(n);
    return notes;
}

bool SimpleSelectionEdit::ChangeDuration(TENTRY& entry, int32_t duration) {
    // Only the difference has to fit: going from 1024 to 2048 asks for 1024 more. A grace note is
    // not tested, as it takes no time in the measure.
    if (!entry.IsGrace() && !FitsMeasure(frame, duration - entry.dura, timeSig, measure, staff))
        return Refuse();
    // Choosing the duration the entry already has is handled without setting changed, so nothing
    // is saved or redrawn.
    if (entry.dura == duration)
        return true;
    entry.dura = static_cast<int16_t>(duration);
    Retime();
    changed = true;
    MoveCaretTo(measure, entry.elldur + duration);
    return true;
}

bool SimpleSelectionEdit::AddDot(TENTRY& entry) {
    const int32_t dotted = DottedOnceMore(entry.dura);
    // Dotting 1024 needs room for 512 more, while a grace note asks for none.
    if (dotted == entry.dura || !FitsMeasure(frame, entry.IsGrace() ? 0 : dotted - entry.dura, timeSig, measure, staff))
        return Refuse();
    entry.dura = static_cast<int16_t>(dotted);
    Retime();
    changed = true;
    MoveCaretTo(measure, entry.elldur + dotted);
    return true;
}

bool SimpleSelectionEdit::Accidental(TENTRY& entry, uint32_t change) {
    const std::vector<int> notes = SelectedNotes(entry);
    const bool percussionMap = percussion && GetPercussionMapMode();
    // In the loop the call stands to the left of the ||, so it runs for every selected note even
    // after one has succeeded. The edit is refused only when no note could take the change.
    bool stepped = false;
    // Every selected note first, then the notes in pitch order again (the selection moves with them).
    for (const int n : notes)
        stepped = ApplySimpleAccidental(entry, n, change, key, percussionMap, false) >= 0 || stepped;
    if (!stepped)
        return Refuse();
    entry.SortNotes();
    changed = true;
    // Sorting may have moved the note, so its index is looked up again. With several notes changed
    // it stays -1.
    int only = -1;
    for (int n = 0; n < entry.numNotes && notes.size() == 1; ++n)
        if (entry.IsNoteSelected(n))
            only = n;
    PlaySimpleEditFeedback(entry, only, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::Tie(TENTRY& entry, int direction) {
    for (const int n : SelectedNotes(entry)) {
        // No earlier entry in the same voice means that a backward tie crosses the barline. In
        // measure 1 there is nothing before it, so the flag is not raised there.
        const bool acrossStart = direction == kTieBackward && frame.PrevInSameVoice(index) < 0;
        // The tie is switched by the note's step and not by its index, and tieAcrossStart is
        // raised only when the switch really happened.
        if (::ToggleTie(frame, index, direction, KeyStepOf(entry, n), key, staff, measure, layer)) {
            changed = true;
            tieAcrossStart = tieAcrossStart || (acrossStart && measure != 1);
        }
    }
    lyrics = true;
    return true;
}

bool SimpleSelectionEdit::TieAll(TENTRY& entry, int direction) {
    if (!entry.IsNote())
        return true;
    const uint32_t flag = direction == kTieForward ? NoteFlag::TiedNext : NoteFlag::TiedPrevious;
    // In a chord of three with two notes tied, all becomes false and the loop below picks the one
    // untied note. With all three tied it stays true and picks all three, whose ties then go.
    bool all = true;
    for (int n = 0; n < entry.numNotes; ++n)
        all = all && (entry.notes[n].flags & flag);
    // Every tie goes, or every note without one gets one.
    std::vector<int> steps;
    // The steps are gathered before the first toggle, because toggling changes the ties that this
    // test reads.
    for (int n = 0; n < entry.numNotes; ++n)
        if (all == ((entry.notes[n].flags & flag) != 0))
            steps.push_back(KeyStepOf(entry, n));
    const bool acrossStart = direction == kTieBackward && frame.PrevInSameVoice(index) < 0;
    for (const int step : steps)
        if (::ToggleTie(frame, index, direction, step, key, staff, measure, layer)) {
            changed = true;
            tieAcrossStart = tieAcrossStart || (acrossStart && measure != 1);
        }
    lyrics = true;
    return true;
}

bool SimpleSelectionEdit::MakeTuplet(bool withDialog) {
    const int result = ToggleSimpleTuplet(frame, index, staff, measure, !withDialog, timeSig, true, SimpleEditOwner());
    // A cancelled dialog is handled without the alert and without a change, unlike a refusal.
    if (result == SimpleTupletResult::Cancelled)
        return true;
    if (result == SimpleTupletResult::Refused)
        return Refuse();
    changed = true;
    // Read only after the tuplet was switched, so that elldur and actdur are the new ones and the
    // caret lands behind the entry as it now sounds.
    const TENTRY* entry = frame.GetEntry(index);
    MoveCaretTo(measure, entry->elldur + entry->actdur);
    return true;
}

bool SimpleSelectionEdit::SwitchGrace(TENTRY& entry) {
    if (entry.IsGrace()) {
        // As a normal note the entry takes up its whole duration, which must fit first. The other
        // direction frees time and needs no test.
        if (!FitsMeasure(frame, entry.dura, timeSig, measure, staff))
            return Refuse();
        entry.ef &= ~EntryFlag::Grace;
        entry.xef &= static_cast<uint16_t>(~ExtraFlag::SlashedGrace);
    } else {
        entry.ef |= EntryFlag::Grace;
    }
    Retime();
    changed = true;
    // A grace note leaves the caret at its own start; a normal entry puts it after its actual
    // duration.
    if (GetSimpleEntryOptions().caret)
        MoveCaretTo(measure, entry.IsGrace() ? entry.elldur : entry.elldur + entry.actdur);
    return true;
}

void SimpleSelectionEdit::DeleteExpressionsAt(int32_t position) const {
    // Expression records number layers from 1 and use 0 for no layer, so layer 0 here is matched
    // as 1.
    const int expressionLayer = layer + 1;
    // An expression of no layer belongs to the entry only when the staff-measure has a single layer of music.
    const bool anyLayer = holder.CountFrames() < 2;
    // Goes from the last expression down, so that deleting one does not shift the indexes still to
    // be visited.
    for (int i = CountMeasureExpressions(measure) - 1; i >= 0; --i) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(measure, i, record) || GetExpressionStaff(record) != staff ||
            record.GetPosition() != position || !IsNoteAlignedExpression(record))
            continue;
        if (record.GetLayer() == expressionLayer || (record.GetLayer() == 0 && anyLayer))
            DeleteMeasureExpression(measure, i);
    }
}

bool SimpleSelectionEdit::SelectInEarlierMeasure() {
    // Walks back to measure 1, passing over measures where this layer has no frame or no valid
    // last entry. False means that no earlier music was found on this staff and layer.
    for (int16_t m = static_cast<int16_t>(measure - 1); m >= 1; --m) {
        TGRAF earlier;
        if (earlier.LoadFrame(staff, m, layer, {.percussion = percussion}) == 0)
            continue;
        TENTRY* last = earlier.GetLastEntry();
        if (!last || !last->IsValid())
            continue;
        TakeSimpleEditSelection(*last, staff, m, -1, true);
        // Finish redraws this measure as well, so that the new selection shows there.
        selectedMeasure = m;
        MoveCaretTo(m, last->elldur + last->actdur);
        return true;
    }
    return false;
}

bool SimpleSelectionEdit::Delete(TENTRY& entry) {
    lyrics = true;
    changed = true;
    // Only some notes of the chord are selected: the entry stays and loses just those. When all
    // notes or the entry itself are selected, the whole entry goes below.
    if (entry.IsNote() && !entry.IsEntrySelected() && !entry.AreAllNotesSelected()) {
        int lastDeleted = -1;
        for (const int n : SelectedNotes(entry)) {
            // The shapes whose end hangs on the note go with it.
            SmartShape::DeleteAttachedToEntry(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID()));
            entry.DeleteNote(n, true, false);
            lastDeleted = n;
        }
        // Notes are deleted from the top down, so lastDeleted is the lowest index removed. With
        // notes 3 and 1 of four deleted it is 1, and the note now at index 1, formerly note 2, is
        // selected. If the top notes went, the highest one left is taken.
        const int keep = std::min<int>(lastDeleted, entry.numNotes - 1);
        GetNoteSelection().mask = 0;
        entry.SelectNote(keep, true);
        PlaySimpleEditFeedback(entry, -1, staff, measure, key);
        return true;
    }
    // Read before the entry is deleted, as it cannot be asked afterwards. It counts from the
    // measure's start, the way expression records keep their position.
    const int32_t position = entry.elldur - Start();
    SmartShape::DeleteAttachedToEntry(entry.entnum, 0);
    frame.DeleteEntryAndRecord(index);
    DeleteExpressionsAt(position);
    Retime();
    // The selected entry no longer exists, so the selection is emptied before a neighbour is
    // chosen. If none is found, no stale entry number remains.
    GetNoteSelection().entry = 0;
    GetNoteSelection().mask = 0;
    // After the deletion the same index holds the following entry, which is selected next. When
    // the last entry was deleted, the nearest valid one before it is taken.
    int next = index < frame.GetEntryCount() && frame.GetEntry(index)->IsValid() ? index : frame.PrevValidIndex(index);
    if (TENTRY* now = frame.GetEntry(next)) {
        index = next;
        TakeSimpleEditSelection(*now, staff, measure, -1, true);
        MoveCaretTo(measure, now->elldur + now->actdur);
        return true;
    }
    // Nothing valid is left in this frame. The selection moves to the last entry of an earlier
    // measure or, failing that, is reset with the caret at this measure's start.
    index = -1;
    if (SelectInEarlierMeasure())
        return true;
    ResetSimpleSelection();
    if (GetSimpleEntryOptions().caret)
        MoveCaretTo(measure, Start());
    return true;
}

bool SimpleSelectionEdit::SwitchNoteRest(TENTRY& entry) {
    changed = true;
    // The note bits describe the entry in its old form; they are cleared so that the switched
    // entry starts with a selection of its own.
    GetNoteSelection().mask = 0;
    if (entry.IsNote()) {
        bool tiedBack = false;
        for (int n = 0; n < entry.numNotes; ++n)
            tiedBack = tiedBack || (entry.notes[n].flags & NoteFlag::TiedPrevious);
        // Copied before MakeRest, which may drop the notes. The copy is put back only when a tie
        // led into the entry and no note was left.
        const NoteRec first = entry.notes[0];
        entry.MakeRest();
        // A rest tied into keeps one note for the tie to end on.
        if (tiedBack && entry.numNotes == 0) {
            entry.ReserveNotes(1);
            entry.notes[0] = first;
        }
        entry.SelectEntry(true);
        return true;
    }
    // The clef is noted first, and then the rest's position slot is dropped, so that the new note
    // is placed from the staff position and not from where the rest stood.
    const int16_t clef = entry.layout.clef;
    entry.ReserveNotes(0);
    SetFirstNoteFromStaffPosition(entry, clef, staff, measure, key, &spec, kEditMiddleLinePosition, false);
    entry.ef |= EntryFlag::Note;
    entry.ef &= ~EntryFlag::FloatingRest;
    entry.SelectNote(0, true);
    PlaySimpleEditFeedback(entry, 0, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::MovePitch(TENTRY& entry, int count) {
    if (count == 0)
        return true;
    if (entry.IsRest()) {
        // The rest's position slot moves; a floating rest first takes the middle line.
        int step = 0;
        // A rest without a fixed position starts from the middle line, so a count of 1 puts it one
        // step above that line. A rest already placed moves on from its slot.
        if ((entry.ef & EntryFlag::FloatingRest) || entry.numNotes == 0) {
            step = StaffPositionToStep(entry.layout.clef, key, spec, kEditMiddleLinePosition);
            entry.ef &= ~EntryFlag::FloatingRest;
        } else {
            step = EditStepOf(entry.notes[0].tcd);
        }
        if (entry.numNotes == 0)
            entry.ReserveNotes(1);
        entry.notes[0].tcd = NoteRec::PackToneCode(step + count, 0);
        // Marks the slot as the position of a rest, not a note with an id of its own.
        entry.notes[0].SetNoteID(kSlotWithoutId);
        changed = true;
        return true;
    }
    for (const int n : SelectedNotes(entry)) {
        NoteRec& note = entry.notes[n];
        // Only the step moves; an alteration of 1 stays 1 on the new step. The respelled mark
        // belonged to the former pitch and is cleared.
        note.tcd = NoteRec::PackToneCode(EditStepOf(note.tcd) + count, EditAlterationOf(note.tcd));
        entry.SetRespelled(n, false);
    }
    // A moved note can pass an unselected one, so the order is restored only after the loop;
    // sorting inside it would upset the indexes still to come.
    entry.SortNotes();
    changed = true;
    PlaySimpleEditFeedback(entry, -1, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::StemOrBeam(int32_t command) {
    TENTRY& entry = *frame.GetEntry(index);
    switch (command) {
    case SelectionEditCommand::FixBeam:
        // Marks the beaming as fixed and at the same time switches whether a beam starts here, so
        // each use alternates between joining and breaking.
        entry.xef |= kExtraBeamFixed;
        entry.ef ^= kEntryBeamStart;
        break;
    case SelectionEditCommand::FreeBeam:
        entry.xef &= static_cast<uint16_t>(~kExtraBeamFixed);
        // With the fixed mark gone, the frame is beamed again by the time signature, which
        // replaces the beam start set by hand.
        RebeamFrameByTimeSig(frame, timeSig, Start(), frame.GetDuration(), false, false);
        break;
    case SelectionEditCommand::HideSwitch:
        entry.ef ^= EntryFlag::Hidden;
        // Extra flag 0400 is kept as the opposite of Hidden, so it is derived after Hidden has
        // been switched.
        entry.SetExtraFlag0400(!(entry.ef & EntryFlag::Hidden));
        break;
    case SelectionEditCommand::FlipStem:
        // Fixes the stem and turns it from its present direction, so two flips give the old
        // direction back but leave the stem fixed until it is freed.
        entry.ef |= EntryFlag::StemFixed;
        entry.ef ^= EntryFlag::StemUp;
        break;
    case SelectionEditCommand::FreeStem:
        entry.ef &= ~EntryFlag::StemFixed;
        break;
    default: {
        // The nearest entry at or before the selection that starts a beam.
        for (int i = index; i >= 0; --i) {
            TENTRY& at = *frame.GetEntry(i);
            if (at.IsValid() && (at.ef & kEntryBeamStart)) {
                at.xef ^= kExtraSecondaryBreak;
                changed = true;
                return true;
            }
        }
        // No beam starts at or before the entry: the command is handled, but changed stays false
        // and nothing is saved.
        return true;
    }
    }
    changed = true;
    return true;
}

bool SimpleSelectionEdit::FreezeAccidental(TENTRY& entry) {
    for (const int n : SelectedNotes(entry)) {
        NoteRec& note = entry.notes[n];
        const bool shown = note.flags & NoteFlag::AccidentalShown;
        // An accidental that is shown, or one not yet frozen, has its freeze switched. Freezing
        // also shows it, while releasing leaves the shown flag to the accidental update in Finish.
        if (shown || !(note.flags & NoteFlag::AccidentalFrozen)) {
            note.flags ^= NoteFlag::AccidentalFrozen;
            if (note.flags & NoteFlag::AccidentalFrozen)
                note.flags |= NoteFlag::AccidentalShown;
        } else if (note.flags & kNoteDisplaySwitch) {
            note.flags &= ~kNoteDisplaySwitch;
            // The note is frozen, hidden and has the display switch on. The accidentals are worked
            // out once without the switch; if the note still shows none it is kept frozen, and
            // then the switch is set again.
            GrafLayout::UpdateAccidentalFlags(frame, staff, measure, false, &key, true);
            if (!(entry.notes[n].flags & NoteFlag::AccidentalShown))
                entry.notes[n].flags |= NoteFlag::AccidentalFrozen;
            entry.notes[n].flags |= kNoteDisplaySwitch;
        }
        changed = true;
    }
    return true;
}

bool SimpleSelectionEdit::AccidentalDisplay(TENTRY& entry) {
    for (const int n : SelectedNotes(entry)) {
        NoteRec& note = entry.notes[n];
        // The switch alternates, but either way the accidental ends up shown and frozen, so a
        // second use turns back only the switch.
        note.flags ^= kNoteDisplaySwitch;
        note.flags |= NoteFlag::AccidentalShown | NoteFlag::AccidentalFrozen;
        changed = true;
    }
    return true;
}

bool SimpleSelectionEdit::RespellSelected(TENTRY& entry) {
    const int presses = ++respellPresses;
    // Counts selected notes only, and note k is respelled when bit k of the press count changes.
    // With two notes, press 1 respells the first, press 2 both, press 3 the first and press 4 both
    // again, which brings back the starting spellings after all four combinations.
    int k = 0;
    for (int n = 0; n < entry.numNotes; ++n) {
        if (!entry.IsNoteSelected(n) && !entry.IsEntrySelected())
            continue;
        // Presses in a row run through every combination of spellings of the selected notes.
        if (((presses >> k) & 1) != (((presses - 1) >> k) & 1)) {
            const NoteRec respelled = RespellNoteEnharmonically(entry.notes[n], key);
            // A note that has no other spelling comes back with the same tone code and is left
            // alone.
            if (respelled.tcd != entry.notes[n].tcd) {
                entry.notes[n].tcd = respelled.tcd;
                entry.notes[n].flags |= NoteFlag::AccidentalShown;
                changed = true;
            }
        }
        ++k;
    }
    return true;
}

bool SimpleSelectionEdit::AddInterval(TENTRY& entry, int interval) {
    // The interval is measured from one note, so several selected notes are refused. With none
    // selected individually it is measured from the first note.
    const int selected = entry.CountSelectedNotes();
    if (selected > 1 || entry.numNotes >= kMaxEntryNotes)
        return Refuse();
    int from = 0;
    for (int n = 0; n < entry.numNotes; ++n)
        if (entry.IsNoteSelected(n))
            from = n;
    const int step = EditStepOf(entry.notes[from].tcd) + interval;
    // The new note takes over the alteration an earlier note in the frame gave this step;
    // percussion notes have none.
    const int alteration = percussion ? 0 : frame.FindEarlierAlteration(index, step, nullptr);
    const int added = entry.numNotes;
    entry.ReserveNotes(added + 1);
    entry.notes[added].flags = NoteFlag::Present;
    entry.notes[added].tcd = NoteRec::PackToneCode(step, alteration);
    if (percussion) {
        // The new note stands for the instrument the staff's percussion map puts at its position.
        const bool mode = GetPercussionMapMode();
        SelectPercussionMap(spec);
        // Type 0 means that the map has nothing at this position; the note is then added without a
        // note code.
        if (const uint16_t type = GetPercussionNoteTypeAtPosition(static_cast<int16_t>(step)); type != 0)
            SaveNoteType(entry, added, type);
        SetPercussionMapMode(mode);
    }
    // The new note alone becomes selected, so a second interval command builds on it and not on
    // the note it came from.
    GetNoteSelection().mask = 0;
    entry.SelectNote(added, true);
    entry.SortNotes();
    changed = true;
    // Sorting can put the new note between the others, so its index is found again through the
    // selection before it is played.
    int now = added;
    for (int n = 0; n < entry.numNotes; ++n)
        if (entry.IsNoteSelected(n))
            now = n;
    PlaySimpleEditFeedback(entry, now, staff, measure, key);
    return true;
}

int SimpleSelectionEdit::NoteString(TENTRY& entry, int n) const {
    // A stored assignment wins over the search, and an entry without a number cannot have one.
    if (entry.entnum != 0)
        if (const int16_t string = GetNoteString(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())))
            return string;
    const int midiKey = NoteKey(entry.notes[n]);
    // Strings are tried from number 1 up. With open keys of 64, 59 and 55, key 57 fails on the
    // first two and lands on string 3.
    for (int string = 1; string <= instrument.GetStringCount(); ++string)
        if (instrument.GetOpenKey(string) <= midiKey)
            return string;
    return 0;
}

void SimpleSelectionEdit::SaveString(TENTRY& entry, int n, int string) {
    // A new note takes its id now, so that its string can be kept under it.
    entry.AssignNoteIds(false);
    // The flag saying that the entry has note details is set only when the assignment was really
    // stored.
    if (entry.entnum != 0 && SaveNoteStringAssignment(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID()),
                                                      static_cast<int16_t>(string)))
        entry.ef |= EntryFlag::NoteDetails;
}

bool SimpleSelectionEdit::SetFret(TENTRY& entry, int digit) {
    if (!entry.IsNote())
        return true;
    const DWORD now = GetTickCount();
    // A second digit joins the first only within the pair time. The subtraction is unsigned, so it
    // stays right when the tick count wraps round to 0.
    const bool pair = digit <= 9 && lastFretDigit >= 0 && now - lastFretDigitTime <= kFretDigitPairTime;
    // After a completed pair, or a fret above 9 given in one command, no digit waits; a third
    // digit therefore starts a new fret.
    lastFretDigit = pair || digit > 9 ? -1 : digit;
    lastFretDigitTime = now;
    for (const int n : SelectedNotes(entry)) {
        const int string = NoteString(entry, n);
        if (string == 0)
            continue;
        const int open = instrument.GetOpenKey(string);
        // Typing 1 and then 2 first puts the note on fret 1, then computes 1 * 10 + 2 = 12. Typing
        // 2 and then 5 gives 25, which is above the highest fret, so the note stays on fret 2.
        const int fret = pair ? (NoteKey(entry.notes[n]) - open) * 10 + digit : digit;
        if (fret > kHighestFret || open + fret > kHighestMidiKey)
            continue;
        SetNoteKey(entry.notes[n], open + fret);
        // The string is stored with the new key. Without it, NoteString could pick another string
        // the next time, and the second digit would be counted from the wrong open key.
        SaveString(entry, n, string);
        changed = true;
    }
    entry.SortNotes();
    PlaySimpleEditFeedback(entry, -1, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::StepFret(TENTRY& entry, int delta) {
    for (const int n : SelectedNotes(entry)) {
        // The string is looked up before the key changes, so the note slides along the string it
        // is on. A move below the open key or above key 127 skips that note only.
        const int string = NoteString(entry, n);
        const int midiKey = NoteKey(entry.notes[n]) + delta;
        if (string == 0 || midiKey < instrument.GetOpenKey(string) || midiKey > kHighestMidiKey)
            continue;
        SetNoteKey(entry.notes[n], midiKey);
        SaveString(entry, n, string);
        changed = true;
    }
    entry.SortNotes();
    PlaySimpleEditFeedback(entry, -1, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::MoveString(TENTRY& entry, int count) {
    for (const int n : SelectedNotes(entry)) {
        const int string = NoteString(entry, n);
        // Only the sign of count matters, so an octave command moves one string too. Upward goes
        // to the lower string number; at the outermost string the number does not change and the
        // note is skipped. The pitch stays and only the assigned string changes.
        const int moved = count >= 0 ? std::max(string - 1, 1) : std::min(string + 1, instrument.GetStringCount());
        if (string == 0 || moved == string)
            continue;
        SaveString(entry, n, moved);
        changed = true;
    }
    return true;
}

bool SimpleSelectionEdit::AddOnString(TENTRY& entry, int string) {
    if (entry.numNotes >= kMaxEntryNotes || string > instrument.GetStringCount())
        return Refuse();
    if (entry.IsRest()) {
        // The rest's position slot is dropped before the notes are counted, so the new note
        // becomes the first one.
        entry.ReserveNotes(0);
        entry.ef |= EntryFlag::Note;
        entry.ef &= ~EntryFlag::FloatingRest;
    }
    const int added = entry.numNotes;
    entry.ReserveNotes(added + 1);
    entry.notes[added].flags = NoteFlag::Present;
    // The note starts on the open string, its key held between 1 and 127.
    SetNoteKey(entry.notes[added], std::clamp(instrument.GetOpenKey(string), 1, kHighestMidiKey));
    // Done before sorting, while the index still points at the new note. That note is then the
    // only one selected, so a fret command that follows acts on it alone.
    SaveString(entry, added, string);
    GetNoteSelection().mask = 0;
    entry.SelectNote(added, true);
    entry.SortNotes();
    changed = true;
    PlaySimpleEditFeedback(entry, -1, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::StepPercussionTypes(TENTRY& entry) {
    const bool mode = GetPercussionMapMode();
    // The staff's map is in force while StepNote runs, and the former mode comes back before the
    // notes are played.
    SelectPercussionMap(spec);
    for (const int n : SelectedNotes(entry)) {
        const StepNoteRequest request{StepNoteChange::HalfStepUp, &key, &entry, n, true};
        changed = StepNote(entry.notes[n], request) || changed;
    }
    SetPercussionMapMode(mode);
    PlaySimpleEditFeedback(entry, -1, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::SaveNoteType(TENTRY& entry, int n, uint16_t type) {
    // A new note takes its id now, so that its note code can be kept under it.
    entry.AssignNoteIds(false);
    NoteCodeRec code;
    code.noteType = type;
    // An entry without a number cannot keep a note code, and a negative result means that storing
    // failed. In both cases the details flag is left alone.
    if (entry.entnum == 0 || code.SaveForNote(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())) < 0)
        return false;
    entry.ef |= EntryFlag::NoteDetails;
    return true;
}

bool SimpleSelectionEdit::SetChosenPercussionType(TENTRY& entry) {
    const uint16_t type = GetSimpleEntryState().percussionNoteType;
    const bool mode = GetPercussionMapMode();
    SelectPercussionMap(spec);
    int16_t position = 0;
    // With no type chosen, or one that the staff's map does not place, the notes stay as they are
    // and the command still counts as handled.
    if (type != 0 && GetPercussionNotePosition(type, position)) {
        for (const int n : SelectedNotes(entry)) {
            // The note moves to the staff position the map gives the type.
            entry.notes[n].tcd = NoteRec::PackToneCode(position, 0);
            changed = SaveNoteType(entry, n, type) || changed;
        }
        entry.SortNotes();
    }
    SetPercussionMapMode(mode);
    if (changed)
        PlaySimpleEditFeedback(entry, -1, staff, measure, key);
    return true;
}

bool SimpleSelectionEdit::FixTieDirections(TENTRY& entry) {
    // The sides come from the ties laid out in the current report table, so a tie that is not in
    // that table keeps its default direction.
    const std::vector<Tie_Object>& ties = GetCurrentReportTable().multiPoint.ties;
    for (const int n : SelectedNotes(entry)) {
        const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
        if (!(entry.notes[n].flags & NoteFlag::TiedNext))
            continue;
        for (const Tie_Object& tie : ties) {
            if (tie.startEntry != entry.entnum || tie.startNoteId != id)
                continue;
            // The tie keeps the side it is drawn on: over when its curve rises above its start.
            const int direction = tie.points[1].y >= tie.points[0].y ? 1 : -1;
            // The note's alteration when it has one (Find loads it), else a new one.
            TieAlter alter;
            alter.Find(entry.entnum, id, kTieAlterStartSelector);
            alter.SetDirection(direction);
            if (alter.SaveFor(entry.entnum, id, kTieAlterStartSelector)) {
                // Marks that the entry now has an alteration record, which ResetTieDirections
                // checks before it takes the mark away.
                entry.ef |= EntryFlag::DotsOrTies;
                changed = true;
            }
            break;
        }
    }
    return true;
}

bool SimpleSelectionEdit::ResetTieDirections(TENTRY& entry) {
    for (const int n : SelectedNotes(entry)) {
        const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
        TieAlter alter;
        if (alter.Find(entry.entnum, id, kTieAlterStartSelector) < 0)
            continue;
        alter.SetDirection(0);
        // With the direction gone the record may say nothing more and is then deleted; if it holds
        // other settings it is saved with them.
        changed = (alter.IsEmpty() ? TieAlter::Delete(entry.entnum, id, kTieAlterStartSelector)
                                   : alter.SaveFor(entry.entnum, id, kTieAlterStartSelector)) ||
                  changed;
    }
    // The entry's mark goes only when the lookup finds no start alteration left, as another note
    // of the chord may still have one.
    TieAlter any;
    if (changed && !any.LoadAt(entry.entnum, 0, kTieAlterStartSelector))
        entry.ef &= ~EntryFlag::DotsOrTies;
    return true;
}

bool SimpleSelectionEdit::Run(int32_t command, int32_t steps) {
    TENTRY& entry = *frame.GetEntry(index);
    // Any other command ends the run of presses, so the next respelling starts again from the
    // first combination.
    if (command != SelectionEditCommand::Respell)
        respellPresses = 0;
    const bool tablature = spec.IsTablature();
    if (IsSimpleDurationCommand(command))
        return ChangeDuration(entry, SimpleCommandDuration(command));
    // Where a command does not fit the staff or the entry, the conditions before the last ||
    // answer true. It then counts as handled without a change and does not go on to the palette.
    // The lines below use the same form.
    if (const uint32_t change = SimpleAccidentalChange(command))
        return tablature || !entry.IsNote() || Accidental(entry, change);
    if (command >= SelectionEditCommand::FirstFret && command <= SelectionEditCommand::LastFret)
        return !tablature || SetFret(entry, command - SelectionEditCommand::FirstFret);
    if (command >= SelectionEditCommand::FirstCaretFret && command <= SelectionEditCommand::LastCaretFret)
        return !tablature || SetFret(entry, command - SelectionEditCommand::FirstCaretFret);
    if (command >= SelectionEditCommand::FirstStringNote && command <= SelectionEditCommand::LastStringNote)
        return !tablature || AddOnString(entry, command - SelectionEditCommand::FirstStringNote + 1);
    int count = 0;
    if (SimplePitchMoveSteps(command, steps, count)) {
        // On tablature a pitch command moves the notes to another string and leaves the pitch
        // alone.
        if (tablature)
            return !entry.IsNote() || MoveString(entry, count);
        // Only the octave commands take a shown caret along. Its line is stepped with the opposite
        // sign to the pitch count.
        if ((command == SelectionEditCommand::OctaveUpKey || command == SelectionEditCommand::OctaveDownKey ||
             command == SelectionEditCommand::OctaveUp || command == SelectionEditCommand::OctaveDown) &&
            SimpleEditCaretShown())
            GetSimpleEntryState().StepCaretLine(-count);
        return MovePitch(entry, count);
    }
    if (command >= SelectionEditCommand::FirstInterval && command <= SelectionEditCommand::LastInterval)
        return spec.IsTablature() || !entry.IsNote() || AddInterval(entry, SimpleCommandSteps(command));
    switch (command) {
    case SelectionEditCommand::Dot:
        return AddDot(entry);
    case SelectionEditCommand::HalfStepUp:
        if (tablature)
            return !entry.IsNote() || StepFret(entry, 1);
        return !entry.IsNote() || Accidental(entry, StepNoteChange::HalfStepUp);
    case SelectionEditCommand::HalfStepDown:
        if (tablature)
            return !entry.IsNote() || StepFret(entry, -1);
        return !entry.IsNote() || Accidental(entry, StepNoteChange::HalfStepDown);
    case SelectionEditCommand::TieNext:
        return !entry.IsNote() || Tie(entry, kTieForward);
    case SelectionEditCommand::TiePrevious:
        return !entry.IsNote() || Tie(entry, kTieBackward);
    case SelectionEditCommand::TieAllNext:
        return TieAll(entry, kTieForward);
    case SelectionEditCommand::TieAllPrevious:
        return TieAll(entry, kTieBackward);
    case SelectionEditCommand::TieDirectionAsDrawn:
        return !entry.IsNote() || FixTieDirections(entry);
    case SelectionEditCommand::TieDirectionDefault:
        return !entry.IsNote() || ResetTieDirections(entry);
    case SelectionEditCommand::Tuplet:
    case SelectionEditCommand::TupletDialog:
        return MakeTuplet(command == SelectionEditCommand::TupletDialog);
    case SelectionEditCommand::Grace:
        return SwitchGrace(entry);
    case SelectionEditCommand::Delete:
        return Delete(entry);
    case SelectionEditCommand::NoteRest:
        return SwitchNoteRest(entry);
    case SelectionEditCommand::FixBeam:
    case SelectionEditCommand::FreeBeam:
    case SelectionEditCommand::HideSwitch:
    case SelectionEditCommand::FlipStem:
    case SelectionEditCommand::FreeStem:
    case SelectionEditCommand::SecondaryBeamBreak:
        return StemOrBeam(command);
    case SelectionEditCommand::FreezeAccidental:
        return spec.IsTablature() || !entry.IsNote() || FreezeAccidental(entry);
    case SelectionEditCommand::AccidentalDisplay:
        return spec.IsTablature() || !entry.IsNote() || AccidentalDisplay(entry);
    case SelectionEditCommand::PercussionType:
        return !entry.IsNote() || !percussion || StepPercussionTypes(entry);
    case SelectionEditCommand::ChosenPercussionType:
        return !entry.IsNote() || !percussion || SetChosenPercussionType(entry);
    case SelectionEditCommand::Respell:
        return !entry.IsNote() || RespellSelected(entry);
    case SelectionEditCommand::ArticulationChooser:
        // 0 means that nothing was chosen, and chooserRan then stays false.
        if (const int16_t chosen = ChooseArticulation(SimpleEditOwner()); chosen != 0) {
            chooserRan = true;
            // The chosen articulation goes on the entries once the frame's other changes are saved.
            articulation = chosen;
        }
        return true;
    case SelectionEditCommand::ExpressionChooser: {
        int16_t chosen = 0;
        bool isText = true, definitionsChanged = false;
        if (ChooseExpressionDefinition(chosen, isText, definitionsChanged, kNoPlaybackValue) && chosen > 0) {
            chooserRan = true;
            expression = chosen;
            shapeExpression = !isText;
        }
        return true;
    }
    // Unknown commands answer false, so EditSimpleSelection declines them and the command runner
    // tries its later steps.
    default:
        return false;
    }
}

void SimpleSelectionEdit::Finish() {
    if (changed) {
        // The entry positions come first, then the beams of the staff style ranges and the
        // accidentals, and the save last, so that the stored frame holds all of them.
        Retime();
        RebeamStaffStyleRanges(frame, staff, measure);
        GrafLayout::UpdateAccidentalFlags(frame, staff, measure, false, &key, true);
        frame.SaveFrame(staff, measure, layer,
                        {.holder = &holder, .tieCheck = TGRAF::kCheckTies, .updateLyrics = lyrics});
    }
    // This must follow the save: ArticulateSimpleSelection loads the frame anew and saves it
    // itself. Run earlier, it would not see this edit, and the save above would overwrite its
    // result.
    if (articulation != 0)
        ArticulateSimpleSelection(articulation);
    if (expression != 0)
        ExpressSimpleSelection(expression, shapeExpression);
    if (!changed && !chooserRan)
        return;
    const int16_t spacing = RespaceMeasuresInAllParts(measure, measure, staff);
    Notify<PlaybackServices>().MarkMusicChanged(false);
    // A changed width shifts the music that follows, and a tie across the barline touches the
    // measure before. Redrawing this measure alone would leave either out of date.
    if ((spacing & SpacingResult::WidthChanged) || tieAcrossStart) {
        UpdateLayoutFromShownPage();
        return;
    }
    RedrawMeasureInPlace(measure);
    if (selectedMeasure != measure)
        RedrawMeasureInPlace(selectedMeasure);
}

} // namespace

bool EditSimpleSelection(int32_t command, int32_t steps) {
    const NoteSelection& selection = GetNoteSelection();
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    // Answering false here, before a transaction is opened, lets the command runner offer the
    // command to its next step.
    if (selection.entry == 0 || selection.mask == 0 || pending.staff == 0 || pending.measure == 0)
        return false;
    SimpleSelectionEdit edit(pending.staff, pending.measure);
    if (!edit.Load())
        return false;
    // Taken only once the selection has been found and before Run can alter anything. The matching
    // state after the edit is saved only when something changed.
    SaveSimpleEntryState(0);
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    const bool handled = edit.Run(command, steps);
    if (handled)
        edit.Finish();
    if (edit.changed)
        SaveSimpleEntryState(1);
    // Reached on every path after the start, also when Run did not know the command; a choice made
    // in a chooser counts even if the frame itself did not change.
    EndEditTransaction(edit.changed || edit.chooserRan, true);
    return handled;
}

bool RunSimpleDialogCommand(int32_t command) {
    const SimpleEntryState& state = GetSimpleEntryState();
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    // A shown caret decides the place. Otherwise the pending entry's staff and measure are used
    // with position 0.
    const bool atCaret = SimpleEditCaretShown();
    const int16_t staff = atCaret ? state.caretStaff : pending.staff;
    const int16_t measure = atCaret ? state.caretMeasure : pending.measure;
    const int32_t position = atCaret ? state.caretPosition : 0;
    // A dialog at the place: the caret goes there when it changed something.
    const auto atPlace = [&](const auto& edit) {
        // Without a place the command is declined. Once the dialog has run it counts as handled,
        // even when the user changed nothing.
        if (staff == 0 || measure == 0)
            return false;
        if (edit())
            GetSimpleEntryState().MoveCaret(staff, measure, position);
        return true;
    };
    switch (command) {
    case SimpleDialogCommandId::Articulation:
        // The command works as a switch: with an articulation set it clears it without asking, and
        // otherwise it opens the chooser, where a cancelled choice leaves 0.
        if (currentArticulation != 0)
            currentArticulation = 0;
        else
            currentArticulation = ChooseArticulation(SimpleEditOwner());
        return true;
    case SimpleDialogCommandId::TimeSignature:
        return atPlace([&] { return Subsystem<SignatureServices>().EditTimeSigAt(staff, measure, 0); });
    case SimpleDialogCommandId::Clef:
        return atPlace([&] { return Subsystem<SignatureServices>().AskClefChangeAt(staff, measure, position); });
    case SimpleDialogCommandId::KeySignature:
        return atPlace([&] { return Subsystem<SignatureServices>().EditKeySigOfRun(staff, measure); });
    default:
        return false;
    }
}

int16_t& CurrentSimpleArticulation() {
    return currentArticulation;
}

bool AddSimpleArticulation(int16_t staff, int16_t measure, int16_t articulation, TENTRY& entry, TGRAF* frame) {
    ArticDef definition;
    // The articulation hangs on the entry's number, so an entry that has none yet cannot take one.
    if (articulation == 0 || entry.entnum == 0 || !definition.Load(articulation))
        return false;
    // With a frame this function does everything itself: transaction, save and redraw. Without one
    // only the measure is respaced, and the caller must save the entry, whose articulation flag
    // has changed.
    if (frame)
        StartEditTransaction(LibraryString::AddArticulationsCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    bool added = false;
    {
        // The painting context lives only inside this block, so it is gone before the frame is
        // saved and redrawn.
        const SCVPAINT measuring(100);
        ArticulationOptions options;
        options.definition = articulation;
        options.acceptMixed = 1;
        options.acceptAllBit29 = 1;
        options.minimumDuration = 0;
        added = ApplyArticulationToEntry(options, entry, definition, key);
    }
    if (added)
        entry.ef |= EntryFlag::Articulations;
    if (frame) {
        if (added) {
            frame->SaveFrame(staff, measure, GetCurrentLayer(), {.tieCheck = TGRAF::kCheckTies, .updateLyrics = true});
            const int16_t spacing = RespaceMeasuresInAllParts(measure, measure, staff);
            if (spacing & SpacingResult::WidthChanged)
                UpdateLayoutFromShownPage();
            else
                RedrawMeasureInPlace(measure);
        }
        EndEditTransaction(added, true);
    } else if (added) {
        RespaceMeasuresInAllParts(measure, measure, staff);
    }
    return added;
}

void ArticulateSimpleSelection(int16_t articulation) {
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const NoteSelection& selection = GetNoteSelection();
    if (articulation == 0 || pending.staff == 0 || selection.entry == 0)
        return;
    TGRAF frame;
    const bool percussion = StaffSpec(pending.staff, MeasPoint{pending.measure, 0}).IsPercussion();
    // Works on the saved frame and not on one the caller may be editing, so pending changes have
    // to be saved before the call.
    if (frame.LoadFrame(pending.staff, pending.measure, GetCurrentLayer(), {.percussion = percussion}) == 0)
        return;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (entry.IsValid() && entry.entnum == selection.entry && selection.mask != 0)
            AddSimpleArticulation(pending.staff, pending.measure, articulation, entry, &frame);
    }
}

void ExpressSimpleSelection(int16_t expression, bool shape) {
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const NoteSelection& selection = GetNoteSelection();
    // Only onto music the user sees.
    if (expression <= 0 || pending.staff == 0 || selection.entry == 0 || selection.mask == 0 ||
        FindIMTReport(pending.staff, pending.measure, nullptr) < 0)
        return;
    TGRAF frame;
    const int layer = GetCurrentLayer();
    const bool percussion = StaffSpec(pending.staff, MeasPoint{pending.measure, 0}).IsPercussion();
    if (frame.LoadFrame(pending.staff, pending.measure, layer, {.percussion = percussion}) == 0)
        return;
    const TENTRY* entry = frame.FindEntryByNumber(selection.entry);
    if (!entry || !entry->IsValid())
        return;
    ScoreExpressionRecord record;
    record.dynumber = expression;
    record.staffAssign = pending.staff;
    // The layer is stored counted from 1, so layer 0 becomes 1, the number by which
    // DeleteExpressionsAt finds the expression again.
    record.flag = static_cast<uint16_t>((layer + 1) | (shape ? ScoreExpressionRecord::kShapeExpression : 0));
    // Relative to the measure's start. DeleteExpressionsAt compares the same distance when the
    // entry is deleted.
    record.SetPosition(entry->elldur - GetMeasureStartPos(pending.measure));
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    const bool added = AppendMeasureExpression(pending.measure, record) >= 0;
    if (added) {
        RespaceMeasuresInAllParts(pending.measure, pending.measure, pending.staff);
        RedrawMeasureInPlace(pending.measure);
    }
    EndEditTransaction(added, true);
}

void PlaySimpleEditFeedback(const TENTRY& entry, int note, int16_t staff, int16_t measure, const KeySigInfo& key) {
    PlaySimpleEntryNotes(entry, note, staff, measure, &key);
}
