#include "Scv/SimpleEntry/SimpleEntryCaretEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCommands.h"
#include "Scv/SimpleEntry/SimpleEntryFeedback.h"
#include "Scv/SimpleEntry/SimpleEntryRebeam.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryAddNote.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryContext.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryEdits.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/SimpleEntry/SimpleMidiInput.h"
#include "Scv/SimpleEntry/SimpleTuplet.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Simple Entry marks its undo steps with this user value.

namespace CaretCommand {
constexpr int32_t Enter = 10057, EnterRest = 10058, AddPitch = 10059, StepUp = 10081, StepDown = 10082,
                  OctaveUp = 13050, OctaveDown = 13051, FirstLetterEnter = 13011, LastLetterEnter = 13017,
                  FirstLetterAdd = 13018, LastLetterAdd = 13024, FirstString = 14041, LastString = 14064,
                  FirstFret = 14070, LastFret = 14094;
} // namespace CaretCommand

// Staff kinds as the selection names them.
constexpr int32_t kStandardStaff = 1, kPercussionStaff = 2, kTablatureStaff = 3;
// Half spaces from the top line to the middle line of a five-line staff, where caret line 0 stands.
constexpr int32_t kCaretMiddleLine = 4;
constexpr int kCaretLettersPerOctave = 7;
// The nearest step of a letter lies at most this many steps from the caret.
constexpr int kCaretLetterReach = 3;
// MDUR: a remainder too short to keep as a rest, a part of a split duration too short to carry over, how far two
// ends may differ and still meet, and how near an actual duration lies to a tuplet's reference to read as it.
constexpr int32_t kShortestRemainder = 32;
constexpr int32_t kShortestCarriedPart = 15;
constexpr int32_t kEndTolerance = 5;
constexpr int32_t kTupletReadTolerance = 2;
// Entries of this flag (voice 2) are passed over by every search and insertion at the caret.
constexpr uint32_t kCaretSkippedEntry = EntryFlag::Voice2;
// Set on every rest the caret makes.
constexpr uint32_t kCaretRestFlags = EntryFlag::FloatingRest;
// Set on a rest that fills the gap before the caret.
constexpr uint32_t kGapRestFlag = EntryFlag::Hidden;

bool Skipped(const TENTRY& entry) {
    return !entry.IsValid() || (entry.ef & kCaretSkippedEntry) != 0;
}

int32_t EndOf(const TENTRY& entry) {
    return entry.elldur + entry.actdur;
}

bool Eraser() {
    return GetSimpleEntryPalette().Has(SimpleEntryPalette::kEraser);
}

bool Chosen(uint32_t flag) {
    return !Eraser() && GetSimpleEntryPalette().Has(flag);
}

int32_t StaffKindAt(int16_t staff, int16_t measure, int32_t position) {
    const StaffSpec spec(staff, MeasPoint{measure, position});
    return spec.IsPercussion() ? kPercussionStaff : spec.IsTablature() ? kTablatureStaff : kStandardStaff;
}

HWND MainWindowOrNull() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// The caret is painted from the state: its view is painted again.

void RecomputePositions(TGRAF& frame, int16_t measure) {
    frame.CalcElapsedDurations(GetMeasureStartPos(measure));
}

// The percussion-map mode of the staff at a point, put back when the edit ends.
class PercussionModeScope {
public:
    PercussionModeScope(int16_t staff, int16_t measure, int32_t position) : previous(GetPercussionMapMode()) {
        const StaffSpec spec(staff, MeasPoint{measure, position});
        SetPercussionMapMode(spec.IsPercussion());
        if (spec.IsPercussion())
            SelectPercussionMap(spec);
    }
    ~PercussionModeScope() { SetPercussionMapMode(previous); }
    PercussionModeScope(const PercussionModeScope&) = delete;
    PercussionModeScope& operator=(const PercussionModeScope&) = delete;

private:
    bool previous;
};

// A frame of the caret's staff and current layer, loaded with its holder for saving.
struct CaretFrame {
    int16_t staff = 0, measure = 0;
    int layer = 0;
    GFHOLD holder;
    TGRAF graph;
    int16_t number = 0;

    void Load(int16_t s, int16_t m) {
        staff = s;
        measure = m;
        layer = GetCurrentLayer();
        holder = GFHOLD();
        graph = TGRAF();
        number = graph.LoadFrame(staff, measure, layer, {.holder = &holder});
    }
    void Save() { graph.SaveFrame(staff, measure, layer, {.holder = &holder, .tieCheck = TGRAF::kCheckTies}); }
};

// What a note entered at the caret is, and the details it keeps once its entry is stored.
struct CaretNote {
    int step = 0;
    int alteration = 0;
    int16_t string = -1;
    uint16_t noteType = 0;
};

// The alteration the palette's accidental gives a step whose earlier alteration in the measure is given.
int PaletteAlteration(int earlier) {
    const SimpleEntryPalette& palette = GetSimpleEntryPalette();
    if (palette.Has(SimpleEntryPalette::kSharp))
        return 1;
    if (palette.Has(SimpleEntryPalette::kFlat))
        return -1;
    if (palette.Has(SimpleEntryPalette::kNatural))
        return 0;
    if (palette.Has(SimpleEntryPalette::kHalfStepUp))
        return earlier + 1;
    if (palette.Has(SimpleEntryPalette::kHalfStepDown))
        return earlier - 1;
    return earlier;
}

// The caret's pitch for an entry at index of the frame: its string's fretted pitch on tablature, its note type's
// step on percussion, else its displacement with the alteration in effect there (unless an accidental is chosen).
CaretNote CaretNoteAt(const TGRAF& frame, int index, int16_t staff, int16_t measure, const KeySigInfo& key) {
    SimpleEntryState& state = GetSimpleEntryState();
    const StaffSpec spec(staff, MeasPoint{measure, state.caretPosition});
    CaretNote note;
    if (spec.IsTablature()) {
        const FretInst instrument(spec.fretInstID);
        note.string =
            static_cast<int16_t>(std::clamp(state.CaretString(), 1, std::max(instrument.GetStringCount(), 1)));
        const int midiKey = std::clamp(instrument.GetOpenKey(note.string) + state.fretToEnter, 0, 127);
        note.step = key.StepOfKeyNumber(midiKey, &note.alteration);
        return note;
    }
    note.step = state.CaretDisplacement();
    if (spec.IsPercussion() && state.percussionNoteType != 0) {
        if (int16_t at = 0; GetPercussionNotePosition(state.percussionNoteType, at)) {
            note.step = at;
            note.noteType = state.percussionNoteType;
        }
        return note;
    }
    const int earlier = frame.FindEarlierAlteration(index, note.step, &key);
    note.alteration = Chosen(SimpleEntryPalette::kAccidentals) ? PaletteAlteration(earlier) : earlier;
    state.caretAlteration = note.alteration;
    return note;
}

// The string or note type of the entry's notes of the caret's pitch kept as note details, now that the entry is
// stored with its number and note ids.
void SaveCaretNoteDetails(int32_t entry, const CaretNote& note) {
    if (entry == 0 || (note.string < 1 && note.noteType == 0))
        return;
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return;
    const TENTRY loaded(record);
    const int16_t tone = NoteRec::PackToneCode(note.step, note.noteType ? 0 : note.alteration);
    bool saved = false;
    for (int n = 0; n < loaded.NoteCount(); ++n) {
        if (loaded.notes[n].tcd != tone)
            continue;
        const auto id = static_cast<int16_t>(loaded.notes[n].GetNoteID());
        NoteCodeRec code;
        code.noteType = note.noteType;
        saved =
            note.noteType != 0 ? code.SaveForNote(entry, id) >= 0 : SaveNoteStringAssignment(entry, id, note.string);
        break;
    }
    if (saved && !(record.flags & EntryFlag::NoteDetails)) {
        record.flags |= EntryFlag::NoteDetails;
        SaveEntry(record);
    }
}

// What one caret edit wrote: the entry that is selected afterwards and what its notes keep as details.
struct CaretWrite {
    int16_t measure = 0;
    int index = -1;
    bool allNotes = false;
    CaretNote note;
    bool hasNote = false;
};

// The notes of an entry made or changed at the caret: the MIDI chord, or one note of the caret's pitch. False when
// a MIDI change brought no chord (the entry is then a rest).
bool GiveCaretNotes(CaretFrame& frame, int index, bool fromMidi, uint32_t tieFlags, CaretWrite& write) {
    TENTRY& entry = frame.graph.entries[index];
    entry.ef = (entry.ef | EntryFlag::Valid | EntryFlag::Note) & ~(kCaretRestFlags | kGapRestFlag);
    if (fromMidi) {
        const int32_t kind = StaffKindAt(frame.staff, frame.measure, entry.elldur);
        if (!GetSimpleMidiInput().ApplyToEntry(frame.graph, index, frame.staff, frame.measure,
                                               static_cast<int16_t>(frame.layer), kind)) {
            TENTRY& rest = frame.graph.entries[index];
            rest.ReserveNotes(0);
            rest.ef = (rest.ef & ~EntryFlag::Note) | kCaretRestFlags;
            return false;
        }
        write.allNotes = true;
    } else {
        EntryContext context;
        context.Load(frame.staff, frame.measure);
        write.note = CaretNoteAt(frame.graph, index, frame.staff, frame.measure, context.key);
        write.hasNote = true;
        entry.ReserveNotes(1);
        entry.notes[0].flags = NoteFlag::Present;
        entry.notes[0].tcd = NoteRec::PackToneCode(write.note.step, write.note.noteType ? 0 : write.note.alteration);
        if (write.note.alteration != 0 && write.note.noteType == 0)
            entry.notes[0].flags |= NoteFlag::AccidentalShown;
    }
    TENTRY& made = frame.graph.entries[index];
    for (int n = 0; n < made.NoteCount(); ++n)
        made.notes[n].flags |= tieFlags;
    made.SortNotes();
    return true;
}

// The tuplet chosen in the palette started at the entry (the dialog unless asked otherwise).
void StartCaretTuplet(CaretFrame& frame, int index, bool withoutDialog) {
    ToggleSimpleTuplet(frame.graph, index, frame.staff, frame.measure, withoutDialog,
                       GetStaffTimeSig(frame.staff, frame.measure), false, MainWindowOrNull());
}

// The entry's clef, the frame's accidentals and its beams after a change at index.
void FinishCaretEntry(CaretFrame& frame, int index) {
    RecomputePositions(frame.graph, frame.measure);
    if (TENTRY* entry = frame.graph.GetEntry(index))
        entry->layout.clef = GetStaffClefAtPoint(frame.staff, frame.measure, entry->elldur);
    GrafLayout::UpdateAccidentalFlags(frame.graph, frame.staff, frame.measure, true, nullptr, true);
    RebeamStaffStyleRanges(frame.graph, frame.staff, frame.measure);
}

// The entry's tuplets taken off, and one started with the palette's tuplet.
void RestartTupletAt(CaretFrame& frame, int index, bool tupletAllowed, bool withoutDialog) {
    TENTRY& entry = frame.graph.entries[index];
    if (entry.HasTuplets() && entry.entnum != 0) {
        TupletDef::DeleteAll(entry.entnum);
        entry.ef &= ~EntryFlag::TupletStart;
        RecomputePositions(frame.graph, frame.measure);
    }
    if (tupletAllowed && Chosen(SimpleEntryPalette::kTuplet))
        StartCaretTuplet(frame, index, withoutDialog);
}

// Ties of a changed entry: tie start when it continues (or the tie is chosen), tie end when it is continued.
void SetCaretTies(TENTRY& entry, bool tieStart, bool tieEnd) {
    for (int n = 0; n < entry.NoteCount(); ++n) {
        if (tieStart || Chosen(SimpleEntryPalette::kTie))
            entry.notes[n].flags |= NoteFlag::TiedNext;
        if (tieEnd)
            entry.notes[n].flags |= NoteFlag::TiedPrevious;
    }
}

// Every note of the note entry carries tie end.
bool TiedBackAsAWhole(const TENTRY& entry) {
    if (!entry.IsNote() || entry.NoteCount() == 0)
        return false;
    for (int n = 0; n < entry.NoteCount(); ++n)
        if (!(entry.notes[n].flags & NoteFlag::TiedPrevious))
            return false;
    return true;
}

int32_t ChangeEntryAt(CaretFrame& frame, int index, bool fromMidi, bool rest, bool keepTies, CaretWrite& write);
bool InsertEntryAt(CaretFrame& frame, int index, int32_t duration, bool rest, bool select, bool tieStart, bool tieEnd,
                   bool fromMidi, bool tupletAllowed, bool tupletWithoutDialog, CaretWrite& write);

} // namespace

int32_t TupletScaledDuration(const TGRAF& frame, int index, int32_t duration, bool inverse, bool includeFirst) {
    int found = -1;
    if (index < 0 || !frame.FindTupletCovering(index, found))
        return duration;
    const TupletRec& tuplet = frame.tuplets[found];
    if (tuplet.stoff == index && !includeFirst)
        return duration;
    const int32_t reference = tuplet.tpDef.tupSymDur;
    const int32_t symbolic = tuplet.tpDef.SymbolicLength();
    if (reference <= 0 || symbolic <= 0 || duration <= 0)
        return duration;
    // The actual duration of the tuplet's reference value.
    const int32_t actual = static_cast<int32_t>(int64_t{reference} * tuplet.tpDef.ReferenceLength() / symbolic);
    if (!inverse)
        return duration == reference ? actual : static_cast<int32_t>(int64_t{duration} * actual / reference);
    if (std::abs(duration - actual) <= kTupletReadTolerance)
        return reference;
    if (duration < actual && actual > 0)
        return reference / std::max(actual / duration, 1);
    return duration;
}

int32_t SimpleEntryState::CaretDisplacement() const {
    const StaffSpec spec(caretStaff, MeasPoint{caretMeasure, caretPosition});
    // The caret stands on the line it is drawn on: on a transposing staff, at written pitch.
    KeySigInfo key;
    int added = 0;
    key.LoadShownForMeasure(caretStaff, caretMeasure, &added);
    const int16_t clef = GetStaffClefAtPoint(caretStaff, caretMeasure, caretPosition);
    return StaffPositionToStep(clef, key, spec, -(kCaretMiddleLine + caretLine)) - added;
}

void SimpleEntryState::SetCaretDisplacement(int32_t displacement) {
    const StaffSpec spec(caretStaff, MeasPoint{caretMeasure, caretPosition});
    KeySigInfo key;
    int added = 0;
    key.LoadShownForMeasure(caretStaff, caretMeasure, &added);
    const int16_t clef = GetStaffClefAtPoint(caretStaff, caretMeasure, caretPosition);
    const int32_t line = -StepToStaffPosition(clef, key, spec, displacement + added) - kCaretMiddleLine;
    caretLine = std::clamp(line, kLowestCaretLine, kHighestCaretLine);
}

int32_t SimpleEntryState::CaretString() const {
    const StaffSpec spec(caretStaff, MeasPoint{caretMeasure, caretPosition});
    return spec.IsTablature() ? caretLine / 2 + 1 : -1;
}

namespace {

int32_t ChangeEntryAt(CaretFrame& frame, int index, bool fromMidi, bool rest, bool keepTies, CaretWrite& write) {
    TENTRY& entry = frame.graph.entries[index];
    // The ties every old note had.
    uint32_t ties = 0;
    if (entry.IsNote() && entry.NoteCount() > 0) {
        ties = NoteFlag::TiedNext | NoteFlag::TiedPrevious;
        for (int n = 0; n < entry.NoteCount(); ++n)
            ties &= entry.notes[n].flags;
    }
    entry.ReserveNotes(0);
    write.measure = frame.measure;
    write.index = index;
    write.allNotes = false;
    write.hasNote = false;
    if (rest || Chosen(SimpleEntryPalette::kRestValue)) {
        entry.ef = (entry.ef & ~EntryFlag::Note) | kCaretRestFlags;
    } else {
        entry.ef &= ~kGapRestFlag;
        GiveCaretNotes(frame, index, fromMidi, keepTies ? ties : 0, write);
    }
    FinishCaretEntry(frame, index);
    return StaffKindAt(frame.staff, frame.measure, frame.graph.entries[index].elldur);
}

bool InsertEntryAt(CaretFrame& frame, int index, int32_t duration, bool rest, bool select, bool tieStart, bool tieEnd,
                   bool fromMidi, bool tupletAllowed, bool tupletWithoutDialog, CaretWrite& write) {
    while (const TENTRY* at = frame.graph.GetEntry(index)) {
        if (!(at->ef & kCaretSkippedEntry))
            break;
        ++index;
    }
    TENTRY* entry = frame.graph.InsertEntry(index);
    if (!entry)
        return false;
    entry->ef = EntryFlag::Valid;
    entry->dura = static_cast<int16_t>(std::min<int32_t>(duration, INT16_MAX));
    const bool grace = Chosen(SimpleEntryPalette::kGrace);
    if (rest) {
        entry->ef |= kCaretRestFlags;
        entry->ReserveNotes(0);
    } else {
        const uint32_t ties = (tieStart || Chosen(SimpleEntryPalette::kTie) ? NoteFlag::TiedNext : 0) |
                              (tieEnd ? NoteFlag::TiedPrevious : 0);
        CaretWrite made;
        GiveCaretNotes(frame, index, fromMidi, ties, made);
        if (select)
            write = made;
    }
    if (grace)
        frame.graph.entries[index].ef |= EntryFlag::Grace;
    RecomputePositions(frame.graph, frame.measure);
    if (tupletAllowed && Chosen(SimpleEntryPalette::kTuplet))
        StartCaretTuplet(frame, index, tupletWithoutDialog);
    FinishCaretEntry(frame, index);
    if (select) {
        write.measure = frame.measure;
        write.index = index;
    }
    return true;
}

// The caret's edit of one frame: the entries from first to last replaced by a part of duration L.
void ReplaceEntries(CaretFrame& frame, int32_t duration, int first, int last, bool tieStart, bool tieEnd, bool fromMidi,
                    bool rest, bool tupletAllowed, bool tupletWithoutDialog, CaretWrite& write) {
    TGRAF& graph = frame.graph;
    if (first < 0 && last < 0) {
        InsertEntryAt(frame, graph.GetEntryCount(), duration, rest, true, tieStart, tieEnd, fromMidi, tupletAllowed,
                      tupletWithoutDialog, write);
        return;
    }
    if (first < 0)
        first = last;
    if (last < first)
        last = first;
    const bool tupletChosen = Chosen(SimpleEntryPalette::kTuplet);
    const int32_t actual = TupletScaledDuration(graph, first, duration, false, tupletChosen);
    auto finish = [&](int index) {
        TENTRY& entry = graph.entries[index];
        if (entry.IsNote())
            SetCaretTies(entry, tieStart, tieEnd);
        FinishCaretEntry(frame, index);
    };
    if (first == last) {
        TENTRY& entry = graph.entries[first];
        if (duration == entry.actdur) {
            RestartTupletAt(frame, first, tupletAllowed, tupletWithoutDialog);
            ChangeEntryAt(frame, first, fromMidi, rest, false, write);
            finish(first);
            return;
        }
        int32_t remainder = entry.actdur - actual;
        int valid = 0;
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            valid += Skipped(graph.entries[i]) ? 0 : 1;
        const int32_t measureLength = GetStaffTimeSig(frame.staff, frame.measure).GetMeasureDuration();
        // A whole-measure rest gives way without leaving a rest behind.
        if (valid == 1 && entry.IsRest() && entry.actdur > measureLength)
            remainder = 0;
        else if (remainder < kShortestRemainder)
            remainder = 0;
        entry.dura = static_cast<int16_t>(duration);
        entry.actdur = actual;
        RecomputePositions(graph, frame.measure);
        RestartTupletAt(frame, first, tupletAllowed, tupletWithoutDialog);
        ChangeEntryAt(frame, first, fromMidi, rest, false, write);
        if (remainder > 0) {
            const int32_t notated = TupletScaledDuration(graph, first, remainder, true, false);
            CaretWrite ignored;
            InsertEntryAt(frame, first + 1, notated, true, false, false, false, false, false, true, ignored);
        }
        finish(first);
        return;
    }
    const int32_t span = EndOf(graph.entries[last]) - graph.entries[first].elldur;
    const bool exact = span == duration || std::abs(span - actual) <= kEndTolerance;
    // Replacing the covered entries exactly, the new one is tied into where the last of them was.
    const bool inheritedTieEnd = exact && TiedBackAsAWhole(graph.entries[last]);
    graph.entries[first].dura = static_cast<int16_t>(duration);
    ChangeEntryAt(frame, first, fromMidi, rest, false, write);
    if (exact) {
        for (int i = last; i > first; --i)
            graph.DeleteEntryAndRecord(i);
        if (inheritedTieEnd && graph.entries[first].IsNote())
            SetCaretTies(graph.entries[first], false, true);
    } else if (span - actual >= kShortestRemainder) {
        // The last covered entry keeps what the new one leaves of it.
        graph.entries[last].dura = static_cast<int16_t>(span - actual);
        for (int i = last - 1; i > first; --i)
            graph.DeleteEntryAndRecord(i);
    } else {
        for (int i = last; i > first; --i)
            graph.DeleteEntryAndRecord(i);
    }
    finish(first);
}

// The frame's filled duration (the end of its last entry; the start of the music in a pickup measure).
int32_t FilledDuration(const TGRAF& graph, int16_t measure) {
    int32_t filled = GetMeasureStartPos(measure);
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (!Skipped(graph.entries[i]))
            filled = std::max(filled, EndOf(graph.entries[i]));
    return filled;
}

} // namespace

void FillGapBeforeCaret(int16_t measure, int32_t& position, int16_t staff, TGRAF& graph, int16_t frameNumber) {
    static_cast<void>(frameNumber);
    const int32_t filled = FilledDuration(graph, measure);
    if (filled >= position)
        return;
    if (!GetSimpleEntryOptions().fillGaps) {
        position = filled;
        return;
    }
    CaretFrame frame;
    frame.Load(staff, measure);
    frame.graph = graph;
    StartEditTransaction(LibraryString::SimpleFillRestsCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    const int first = frame.graph.GetEntryCount();
    CaretWrite ignored;
    InsertEntryAt(frame, first, position - filled, true, false, false, false, false, false, true, ignored);
    frame.graph.RebarFrame(0, GetStaffTimeSig(staff, measure), staff, measure, filled, position - 1);
    RecomputePositions(frame.graph, measure);
    RebeamStaffStyleRanges(frame.graph, staff, measure);
    for (int i = 0; i < frame.graph.GetEntryCount(); ++i)
        if (!Skipped(frame.graph.entries[i]) && frame.graph.entries[i].elldur >= filled)
            frame.graph.entries[i].ef ^= kGapRestFlag;
    frame.Save();
    graph = frame.graph;
    ResetPendingEntry(false, true);
    SaveSimpleEntryState(1);
    EndEditTransaction(true, true);
    RedrawMeasureInPlace(measure);
}

bool ReplaceEntries(TGRAF& graph, int16_t staff, int16_t measure, int32_t duration, int first, int last, bool tieStart,
                    bool tieEnd, bool fromMidi, bool rest, bool tupletAllowed, bool tupletWithoutDialog) {
    CaretFrame frame;
    frame.Load(staff, measure);
    frame.graph = graph;
    CaretWrite write;
    ReplaceEntries(frame, duration, first, last, tieStart, tieEnd, fromMidi, rest, tupletAllowed, tupletWithoutDialog,
                   write);
    graph = frame.graph;
    return write.index >= 0;
}

namespace {

// The entries of the frame that a part at position p of duration d replaces: the one whose span holds p, and the
// last that ends where the part ends (within 5 MDUR).
void FindCoveredEntries(const TGRAF& graph, int32_t p, int32_t duration, int& first, int& last) {
    first = last = -1;
    const bool tuplet = Chosen(SimpleEntryPalette::kTuplet);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& entry = graph.entries[i];
        if (Skipped(entry))
            continue;
        if (first < 0 && entry.elldur <= p && p < EndOf(entry))
            first = i;
        const int32_t scaled = TupletScaledDuration(graph, i, duration, false, tuplet);
        if (entry.elldur < p + scaled && EndOf(entry) >= p + scaled - kEndTolerance)
            last = i;
    }
}

// The last entry of a continued part in the next measure: the one whose span holds the part's end.
int LastCoveredFromStart(const TGRAF& graph, int32_t start, int32_t length) {
    int last = -1;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& entry = graph.entries[i];
        if (!Skipped(entry) && entry.elldur < start + length && EndOf(entry) >= start + length)
            last = i;
    }
    return last;
}

int FirstUnskipped(const TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (!Skipped(graph.entries[i]))
            return i;
    return -1;
}

// The selection taken to the written entry once it is stored, the details of its note kept.
void SelectWritten(CaretFrame& frame, const CaretWrite& write) {
    const TENTRY* entry = frame.graph.GetEntry(write.index);
    if (!entry || entry->entnum == 0)
        return;
    if (write.hasNote)
        SaveCaretNoteDetails(entry->entnum, write.note);
    SelectSimpleEntry(entry->entnum, frame.measure, 0, frame.staff, entry->IsRest() || write.allNotes, false);
    if (const int16_t articulation = CurrentSimpleArticulation(); articulation != 0)
        ArticulateSimpleSelection(articulation);
    // A note of the caret's pitch sounds; a chord from the MIDI keyboard was heard as it was played.
    if (write.hasNote)
        PlaySimpleEntryNotes(*entry, -1, frame.staff, frame.measure, nullptr);
}

// The caret hidden, without redraws, for the length of an edit; its state put back after.
class CaretHiddenScope {
public:
    CaretHiddenScope() : state(GetSimpleEntryState()), wasHidden(state.caretHidden) { state.caretHidden = true; }
    ~CaretHiddenScope() {
        state.caretHidden = wasHidden;
        RepaintActiveScoreView();
    }
    CaretHiddenScope(const CaretHiddenScope&) = delete;
    CaretHiddenScope& operator=(const CaretHiddenScope&) = delete;
    bool WasHidden() const { return wasHidden; }

private:
    SimpleEntryState& state;
    bool wasHidden;
};

// The measures from first to last respaced, the layout brought up to date and the views drawn again.
void AfterCaretEdit(int16_t staff, int16_t first, int16_t last) {
    SpaceMeasuresInAllParts(first, last, staff);
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateLayoutFromShownPage();
}

bool CaretMeasureShown(int16_t staff, int16_t measure) {
    return FindIMTReport(staff, measure, nullptr) >= 0;
}

// The views drawn now, so that the report table holds what they show.
void DrawViewsNow() {
    ToolHost* host = GetToolHost();
    if (!host)
        return;
    host->UpdateScoreViews(ViewUpdateHint::Layout);
    if (HWND view = host->ActiveScoreView())
        UpdateWindow(view);
}

// A caret at or past the end of its measure goes to the start of the next one; past the last measure a measure is
// added (and drawn, so that it can be entered into). False when none could be added.
bool MoveCaretPastFullMeasure() {
    SimpleEntryState& state = GetSimpleEntryState();
    if (state.caretPosition < GetStaffTimeSig(state.caretStaff, state.caretMeasure).GetMeasureDuration())
        return true;
    const auto next = static_cast<int16_t>(state.caretMeasure + 1);
    if (!MSPEC::MeasureExists(next)) {
        if (!InsertMeasures(1, next, false))
            return false;
        UpdateLayoutFromShownPage();
        DrawViewsNow();
    }
    state.caretMeasure = next;
    state.caretPosition = 0;
    return true;
}

void BringCaretIntoView() {
    const SimpleEntryState& state = GetSimpleEntryState();
    LocateMeasureReport(state.caretStaff, state.caretMeasure, LocateMode::Measure, {.redraw = false});
}

// Repitch: the entry under the caret takes the caret's pitch, and the caret goes on to the next note entry.
bool RepitchAtCaret(CaretFrame& frame, int32_t p, bool fromMidi, bool forceRest, CaretWrite& write) {
    SimpleEntryState& state = GetSimpleEntryState();
    for (int i = 0; i < frame.graph.GetEntryCount(); ++i) {
        const TENTRY& entry = frame.graph.entries[i];
        if (Skipped(entry) || !(entry.elldur <= p && p < EndOf(entry)))
            continue;
        ChangeEntryAt(frame, i, fromMidi, forceRest, true, write);
        frame.Save();
        frame.Load(frame.staff, frame.measure);
        SelectWritten(frame, write);
        int16_t measure = frame.measure;
        int32_t position = EndOf(frame.graph.entries[i]);
        if (FindNextNoteEntry(frame.staff, measure, position)) {
            state.caretMeasure = measure;
            state.caretPosition = position;
        }
        return true;
    }
    return false;
}

} // namespace

bool EnterAtCaret(bool fromMidi, bool forceRest, bool bringIntoView, bool tupletWithoutDialog) {
    SimpleEntryState& state = GetSimpleEntryState();
    const SimpleEntryPalette& palette = GetSimpleEntryPalette();
    CaretHiddenScope hidden;
    const bool rest = forceRest || (!Eraser() && palette.Has(SimpleEntryPalette::kRestValue));
    const int32_t duration = palette.GetDuration(true);
    if (palette.mode != SimpleEntryPalette::kNoteCaretMode && duration <= 0)
        return false;
    SaveSimpleEntryState(0);
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    if (!MoveCaretPastFullMeasure()) {
        EndEditTransaction(false, true);
        return false;
    }
    const int16_t pendingMeasure = GetPendingSimpleEntry().measure;
    const int16_t firstRedrawn = pendingMeasure > 0 ? std::min(pendingMeasure, state.caretMeasure) : state.caretMeasure;
    // A caret the screen does not show enters nothing: the view is not moved to it.
    if (!CaretMeasureShown(state.caretStaff, state.caretMeasure)) {
        EndEditTransaction(false, true);
        return false;
    }

    const PercussionModeScope percussion(state.caretStaff, state.caretMeasure, state.caretPosition);
    CaretFrame frame;
    frame.Load(state.caretStaff, state.caretMeasure);
    const int32_t start = GetMeasureStartPos(frame.measure);
    int32_t p = state.caretPosition;
    if (GetPickupValue(frame.measure) > 0 && p < start)
        p += start;
    if (FilledDuration(frame.graph, frame.measure) < p) {
        FillGapBeforeCaret(frame.measure, p, frame.staff, frame.graph, frame.number);
        frame.Load(frame.staff, frame.measure);
    }

    CaretWrite write;
    bool entered = false;
    int16_t lastMeasure = frame.measure;
    if (palette.mode == SimpleEntryPalette::kNoteCaretMode) {
        entered = RepitchAtCaret(frame, p, fromMidi, forceRest, write);
    } else {
        const bool tupletChosen = Chosen(SimpleEntryPalette::kTuplet);
        int first = -1, last = -1;
        FindCoveredEntries(frame.graph, p, duration, first, last);
        int32_t remaining = duration;
        bool continued = false;
        while (remaining > 0) {
            const int32_t actual = TupletScaledDuration(frame.graph, first, remaining, false, tupletChosen);
            const int32_t measureLength = GetStaffTimeSig(frame.staff, frame.measure).GetMeasureDuration();
            int32_t part = remaining;
            if (p + actual <= measureLength || Chosen(SimpleEntryPalette::kGrace)) {
                remaining = 0;
            } else {
                part = measureLength - p;
                remaining -= part;
            }
            bool tupletAllowed = true;
            if (tupletChosen && remaining != 0) {
                remaining = 0;
                tupletAllowed = GetPickupValue(frame.measure) == 0;
            } else if (remaining < kShortestCarriedPart) {
                remaining = 0;
            }
            if (first >= 0 && last < 0)
                last = frame.graph.GetEntryCount() - 1;
            // A caret at the very end of the measure writes nothing there.
            const bool writes = part > 0;
            CaretWrite partWrite;
            if (writes)
                ReplaceEntries(frame, part, first, last, remaining != 0, continued, fromMidi, rest, tupletAllowed,
                               tupletWithoutDialog, partWrite);
            if (remaining != 0 && !frame.graph.AllDurationsLegal()) {
                frame.graph.RebarFrame(0, GetStaffTimeSig(frame.staff, frame.measure), frame.staff, frame.measure, 0,
                                       kEndOfMeasure);
                RebeamStaffStyleRanges(frame.graph, frame.staff, frame.measure);
            }
            frame.Save();
            entered = entered || partWrite.index >= 0;
            if (partWrite.index >= 0) {
                write = partWrite;
                lastMeasure = frame.measure;
            }
            if (remaining == 0)
                break;
            const auto next = static_cast<int16_t>(frame.measure + 1);
            if (!MSPEC::MeasureExists(next) && !InsertMeasures(1, next, false))
                break;
            frame.Load(frame.staff, next);
            p = GetMeasureStartPos(next);
            continued = continued || writes;
            first = frame.graph.GetEntryCount() == 0 ? -1 : FirstUnskipped(frame.graph);
            last = LastCoveredFromStart(frame.graph, p, remaining);
        }
        if (write.index >= 0) {
            // Saving leaves the positions of a pickup measure counted from the pickup: they are read again.
            frame.Load(frame.staff, write.measure);
            SelectWritten(frame, write);
            if (const TENTRY* entry = frame.graph.GetEntry(write.index)) {
                state.caretMeasure = write.measure;
                state.caretPosition = EndOf(*entry);
            }
        }
    }
    if (entered) {
        AfterCaretEdit(frame.staff, firstRedrawn, std::max(lastMeasure, state.caretMeasure));
        if (!hidden.WasHidden() || bringIntoView)
            BringCaretIntoView();
        SaveSimpleEntryState(1);
    }
    EndEditTransaction(entered, true);
    return entered;
}

bool InsertSimpleEntry(int16_t staff, int16_t measure, TGRAF& graph, int index, int32_t duration, bool rest,
                       bool select, bool tieStart, bool tieEnd, bool fromMidi, bool tupletAllowed,
                       bool tupletWithoutDialog) {
    CaretFrame frame;
    frame.Load(staff, measure);
    frame.graph = graph;
    CaretWrite write;
    const bool inserted = InsertEntryAt(frame, index, duration, rest, select, tieStart, tieEnd, fromMidi, tupletAllowed,
                                        tupletWithoutDialog, write);
    graph = frame.graph;
    return inserted;
}

int32_t ChangeSimpleEntry(int index, TGRAF& graph, int16_t staff, int16_t measure, bool fromMidi, bool rest,
                          bool keepTies) {
    CaretFrame frame;
    frame.Load(staff, measure);
    frame.graph = graph;
    CaretWrite write;
    const int32_t kind = frame.graph.GetEntry(index) ? ChangeEntryAt(frame, index, fromMidi, rest, keepTies, write)
                                                     : StaffKindAt(staff, measure, 0);
    graph = frame.graph;
    return kind;
}

bool IsCaretCommand(int32_t command) {
    return (command >= 10057 && command <= 10059) || command == 10081 || command == 10082 ||
           (command >= 13011 && command <= 13024) || command == 13050 || command == 13051 ||
           (command >= 14041 && command <= 14064) || (command >= 14070 && command <= 14094);
}

namespace {

// The caret's pitch on the nearest step of the letter (0 C … 6 B), at most three steps away.
void SetCaretLetter(int letter) {
    SimpleEntryState& state = GetSimpleEntryState();
    // A letter names the note as the staff writes it: on a transposing staff, its written note.
    KeySigInfo key;
    int added = 0;
    key.LoadShownForMeasure(state.caretStaff, state.caretMeasure, &added);
    const int32_t from = state.CaretDisplacement();
    for (int distance = 0; distance <= kCaretLetterReach; ++distance)
        for (const int sign : {1, -1})
            if (LetterOfDisplacement(key, from + sign * distance + added) == letter) {
                state.SetCaretDisplacement(from + sign * distance);
                return;
            }
}

// The frame of the measure that holds the selection; false without a selection.
bool LoadSelectedMeasureFrame(CaretFrame& frame) {
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    if (pending.staff == 0 || pending.measure == 0 || GetNoteSelection().entry == 0)
        return false;
    frame.Load(pending.staff, pending.measure);
    return true;
}

// The selected entry of the current staff-measure takes the caret's pitch, in one step.
void ChangeSelectionToCaretPitch() {
    CaretFrame frame;
    if (!LoadSelectedMeasureFrame(frame))
        return;
    const int32_t selected = GetNoteSelection().entry;
    int index = -1;
    for (int i = 0; i < frame.graph.GetEntryCount() && index < 0; ++i)
        if (frame.graph.entries[i].IsValid() && frame.graph.entries[i].entnum == selected)
            index = i;
    if (index < 0)
        return;
    SaveSimpleEntryState(0);
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    {
        const PercussionModeScope percussion(frame.staff, frame.measure, frame.graph.entries[index].elldur);
        CaretWrite write;
        ChangeEntryAt(frame, index, false, false, true, write);
        frame.Save();
        SelectWritten(frame, write);
    }
    SaveSimpleEntryState(1);
    EndEditTransaction(true, true);
    Notify<PlaybackServices>().MarkMusicChanged(false);
    RedrawMeasureInPlace(frame.measure);
}

// With the caret hidden the palette takes its last sub-tool again (not in repitch mode) and the caret shows.
void ShowCaretAgain(bool repickTool) {
    SimpleEntryPalette& palette = GetSimpleEntryPalette();
    if (repickTool && palette.mode != SimpleEntryPalette::kNoteCaretMode && palette.lastTool != 0)
        ChooseSimpleEntrySubTool(palette.lastTool, false);
    GetSimpleEntryState().caretHidden = false;
}

bool RunHiddenCaretCommand(int32_t command) {
    if (command == CaretCommand::Enter || command == CaretCommand::AddPitch) {
        ShowCaretAgain(true);
        return true;
    }
    const bool enterLetter = command >= CaretCommand::FirstLetterEnter && command <= CaretCommand::LastLetterEnter;
    const bool addLetter = command >= CaretCommand::FirstLetterAdd && command <= CaretCommand::LastLetterAdd;
    if (!enterLetter && !addLetter)
        return false;
    ShowCaretAgain(true);
    SetCaretLetter(command - (enterLetter ? CaretCommand::FirstLetterEnter : CaretCommand::FirstLetterAdd));
    if (enterLetter)
        ChangeSelectionToCaretPitch();
    else
        AddCaretPitchToSelection();
    return true;
}

bool RunShownCaretCommand(int32_t command) {
    SimpleEntryState& state = GetSimpleEntryState();
    switch (command) {
    case CaretCommand::Enter:
        EnterAtCaret();
        return true;
    case CaretCommand::EnterRest:
        EnterAtCaret({.forceRest = true});
        return true;
    case CaretCommand::AddPitch:
        state.caretHidden = true;
        AddCaretPitchToSelection();
        state.caretHidden = false;
        return true;
    case CaretCommand::StepUp:
    case CaretCommand::StepDown:
    case CaretCommand::OctaveUp:
    case CaretCommand::OctaveDown: {
        const int32_t steps =
            command == CaretCommand::OctaveUp || command == CaretCommand::OctaveDown ? kCaretLettersPerOctave : 1;
        const bool up = command == CaretCommand::StepUp || command == CaretCommand::OctaveUp;
        // Caret lines count downward.
        state.StepCaretLine(up ? -steps : steps);
        return true;
    }
    default:
        break;
    }
    if (command >= CaretCommand::FirstLetterEnter && command <= CaretCommand::LastLetterEnter) {
        SetCaretLetter(command - CaretCommand::FirstLetterEnter);
        EnterAtCaret({.bringIntoView = true});
        return true;
    }
    if (command >= CaretCommand::FirstLetterAdd && command <= CaretCommand::LastLetterAdd) {
        SetCaretLetter(command - CaretCommand::FirstLetterAdd);
        AddCaretPitchToSelection();
        return true;
    }
    if (command >= CaretCommand::FirstString && command <= CaretCommand::LastString) {
        state.SetCaretLine(command - CaretCommand::FirstString + 1);
        return true;
    }
    if (command >= CaretCommand::FirstFret && command <= CaretCommand::LastFret) {
        state.fretToEnter = command - CaretCommand::FirstFret;
        EnterAtCaret({.bringIntoView = true});
        return true;
    }
    return false;
}

} // namespace

bool RunCaretCommand(int32_t command) {
    const bool hidden = GetSimpleEntryState().caretHidden;
    const bool handled = hidden ? RunHiddenCaretCommand(command) : RunShownCaretCommand(command);
    if (handled)
        RepaintActiveScoreView();
    else if (hidden && GetPendingSimpleEntry().measure > 0)
        RedrawMeasureInPlace(GetPendingSimpleEntry().measure);
    return handled;
}

void AddCaretPitchToSelection() {
    CaretFrame frame;
    if (!LoadSelectedMeasureFrame(frame))
        return;
    SaveSimpleEntryState(0);
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    bool changed = false;
    CaretWrite write;
    for (int i = 0; i < frame.graph.GetEntryCount(); ++i) {
        TENTRY& entry = frame.graph.entries[i];
        if (!entry.IsValid() || !(entry.IsEntrySelected() || entry.AnyNoteSelected()))
            continue;
        const PercussionModeScope percussion(frame.staff, frame.measure, entry.elldur);
        EntryContext context;
        context.Load(frame.staff, frame.measure);
        const CaretNote note = CaretNoteAt(frame.graph, i, frame.staff, frame.measure, context.key);
        if (entry.IsRest())
            entry.ef &= ~(kCaretRestFlags | kGapRestFlag);
        int16_t noteIndex = 0;
        uint16_t type = note.noteType;
        if (!AddNote(entry, note.step, note.noteType ? 0 : note.alteration,
                     NotePitchContext(&context.key, entry.ef, entry.entnum), type ? &type : nullptr, &noteIndex))
            continue;
        FinishCaretEntry(frame, i);
        write = CaretWrite{frame.measure, i, false, note, true};
        changed = true;
    }
    if (changed) {
        frame.Save();
        if (const TENTRY* entry = frame.graph.GetEntry(write.index); entry && entry->entnum != 0) {
            SaveCaretNoteDetails(entry->entnum, write.note);
            int noteIndex = 0;
            const int16_t tone = NoteRec::PackToneCode(write.note.step, write.note.alteration);
            for (int n = 0; n < entry->NoteCount(); ++n)
                if (entry->notes[n].tcd == tone)
                    noteIndex = n;
            SelectSimpleEntry(entry->entnum, frame.measure, noteIndex, frame.staff, false, false);
        }
        SaveSimpleEntryState(1);
        AfterCaretEdit(frame.staff, frame.measure, frame.measure);
    }
    EndEditTransaction(changed, true);
}

bool FindNextNoteEntry(int16_t staff, int16_t& measure, int32_t& position) {
    const int layer = GetCurrentLayer();
    for (int16_t m = measure; m >= 1 && MSPEC::MeasureExists(m); ++m) {
        TGRAF graph;
        graph.LoadFrame(staff, m, layer);
        const int32_t from = m == measure ? position : GetMeasureStartPos(m);
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            const TENTRY& entry = graph.entries[i];
            if (!Skipped(entry) && entry.IsNote() && entry.elldur >= from) {
                measure = m;
                position = entry.elldur;
                return true;
            }
        }
        if (m == INT16_MAX)
            break;
    }
    return false;
}

bool FindPreviousNoteEntry(int16_t staff, int16_t& measure, int32_t& position) {
    const int layer = GetCurrentLayer();
    for (int16_t m = std::min<int16_t>(measure, static_cast<int16_t>(MSPEC::CountMeasures())); m >= 1; --m) {
        TGRAF graph;
        graph.LoadFrame(staff, m, layer);
        for (int i = graph.GetEntryCount() - 1; i >= 0; --i) {
            const TENTRY& entry = graph.entries[i];
            if (!Skipped(entry) && entry.IsNote()) {
                measure = m;
                position = entry.elldur;
                return true;
            }
        }
    }
    return false;
}
