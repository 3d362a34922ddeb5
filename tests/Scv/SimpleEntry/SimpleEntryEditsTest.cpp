// Simple Entry's commands on the selected entry or notes: each change is one undoable step that undo takes back;
// what cannot be done sounds the alert and changes nothing.

#include "Tools/ToolTestHost.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCommands.h"
#include "Scv/SimpleEntry/SimpleEntryContextItems.h"
#include "Scv/SimpleEntry/SimpleEntryEdits.h"
#include "Scv/SimpleEntry/SimpleEntryMouse.h"
#include "Scv/SimpleEntry/SimpleEntryNoteOps.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ViewInput.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace simple_entry_edits_test {

// The step counts diatonic steps from middle C and the alteration counts half steps, negative for
// flats. The tests store notes with these codes and also compare a loaded note's tcd with them
// directly.
int16_t Tone(int step, int alteration = 0) {
    return NoteRec::PackToneCode(step, alteration, false, nullptr);
}

// Steps (diatonic, from middle C) of the notes used.
constexpr int kF4 = 3, kG4 = 4, kC5 = 7;
// Zero can serve as this marker because a mask of real notes has at least one bit set. Select
// replaces it with a mask that fits the entry.
constexpr uint32_t kAllNotes = 0;

// The frame as text: each entry's duration (g: grace, (t): starts a tuplet, ^/v: a fixed stem), then "r" for a rest
// or its notes as step:alteration with > tied on and < tied from.
std::string DumpEditedFrame(const TGRAF& frame) {
    std::string text;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = *frame.GetEntry(i);
        // Invalid entries leave no trace in the text, not even a comma, so an expected string
        // names the valid entries alone.
        if (!e.IsValid())
            continue;
        // The separator depends on the text so far, not on i, so skipped entries at the front
        // leave no leading comma. A frame without valid entries gives "", which the deletion test
        // relies on.
        if (!text.empty())
            text += ", ";
        text += std::to_string(e.dura);
        text += e.IsGrace() ? "g" : "";
        text += e.HasTuplets() ? "(t)" : "";
        // The direction is printed for a fixed stem alone; otherwise an up or down bit on a free
        // stem would change the expected text.
        if (e.ef & EntryFlag::StemFixed)
            text += (e.ef & EntryFlag::StemUp) ? "^" : "v";
        if (e.IsRest()) {
            text += " r";
            continue;
        }
        for (int n = 0; n < e.numNotes; ++n) {
            // The tone code holds sign and size apart: low bits for the size of the alteration,
            // one bit for its sign, and the step above them. Step 4 with size 1 and the sign bit
            // set prints as "4:-1". The step is shifted down as a signed value, so notes below
            // middle C keep a negative step.
            const int16_t t = e.notes[n].tcd;
            const int size = t & ToneCodeBits::AlterationSize;
            const int alteration = (t & ToneCodeBits::AlterationNegative) ? -size : size;
            text += " " + std::to_string(t >> ToneCodeBits::DisplacementShift) + ":" + std::to_string(alteration);
            text += (e.notes[n].flags & NoteFlag::TiedNext) ? ">" : "";
            text += (e.notes[n].flags & NoteFlag::TiedPrevious) ? "<" : "";
        }
    }
    return text;
}

// The step that undo takes back: a step the case before undid, left for redo, does not count.
uint32_t CurrentStepNumber() {
    // A failed load counts as step 0, so the first step a test makes still compares as greater.
    DocUndoInfo step;
    return step.LoadCurrentStep(true) ? step.header.number : 0;
}

// Fixture with a small three-measure document on staff 1. Tests either edit its first two measures
// as they stand or overwrite a measure with StoreLayer, then point Select at an entry and run a
// command.
class SimpleEntryEditsTest : public DialogRobotTest<ToolWindowTest> {
protected:
    // The order matters: the document slot comes first, then the page layout, then the notes, and
    // spacing runs once the notes are there. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        // Measure 1 full: G4, G4, F#4, a quarter rest; measure 2: a half C5.
        ScoreBuilder b;
        b.Measures(3).Staff(1);
        // Four quarters of 1024 make 4096, exactly a 4/4 measure, so lengthening an entry here
        // must overflow. Measure 2 holds 2048 and leaves room for another half.
        b.Layer(1, 1, 0,
                {Note(QUARTER, {Tone(kG4)}), Note(QUARTER, {Tone(kG4)}),
                 WithNoteFlags(Note(QUARTER, {Tone(kF4, 1)}), NoteFlag::AccidentalShown), Rest(QUARTER)});
        b.Layer(1, 2, 0, {Note(HALF, {Tone(kC5)})});
        RespaceDocument();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        // The robot answers a dialog with OK. It posts the message instead of sending it, so the
        // dialog handles it in its own message loop and a modal call returns without a user.
        WindowCore::SetDialogRobot([](HWND dialog, int) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
    }
    // The entry of measure m at index i selected (its notes in the mask, kAllNotes: all, a rest as a whole).
    static void Select(int16_t m, int i, uint32_t mask) {
        // The selection lives in two shared places: the pending entry holds staff and measure, the
        // note selection holds entry number and mask. Both must be set together, or a command
        // would look for the entry in the wrong measure. Index i counts from 0 within the frame
        // and must exist, since the pointer is not checked.
        TGRAF frame = LoadedLayer(1, m, 0);
        const TENTRY& e = *frame.GetEntry(i);
        GetPendingSimpleEntry().staff = 1;
        GetPendingSimpleEntry().measure = m;
        NoteSelection& selection = GetNoteSelection();
        selection.entry = e.entnum;
        // Bit n of the mask stands for notes[n]. An explicit mask wins; a rest has no notes to
        // mark and takes the whole-entry value; otherwise the low numNotes bits are set, so a
        // chord of three gives (1 << 3) - 1 = 0x7.
        selection.mask = mask != kAllNotes ? mask : e.IsRest() ? NoteSelection::kWholeEntry : (1u << e.numNotes) - 1;
    }
};

// One row of the command table: where the selection stands, which command runs, and what the
// measure must look like afterwards.
struct EditCase {
    const char* what;
    int16_t measure;
    // Index into the measure's frame from 0, not the entry number.
    int entry;
    uint32_t mask;
    int32_t command;
    // Goes into the shared checkOverflow option before the command, so the same edit can be tried
    // with and without the limit.
    bool overflowChecked;
    // The frame of the measure afterwards; empty: the command is refused with the alert.
    std::string after;
};

// The cases share one document. That works because an accepted change is undone at the end of its
// turn and a refused one changes nothing, so each case starts from the notes of SetUp and expected
// strings do not build on one another.
TEST_F(SimpleEntryEditsTest, EachCommandOnTheSelectionIsOneUndoStepOrTheAlert) {
    const std::string measure1 = "1024 4:0, 1024 4:0, 1024 3:1, 1024 r";
    // Durations are in units of 1024 to a quarter. A half note at the front of measure 1 would
    // make 2048 + 3 * 1024 = 5120, over the 4096 of 4/4, so it is refused while the check is on.
    // The dot in measure 2 gives 2048 + 1024 = 3072 and fits. Intervals move by steps: a third
    // above step 7 is 9, an octave below it is 0. The tuplet row shows written durations, hence
    // three times 2048.
    const std::vector<EditCase> cases = {
        {"a half note in a full measure", 1, 0, kAllNotes, 10005, true, ""},
        {"a half note without the overflow check", 1, 0, kAllNotes, 10005, false,
         "2048 4:0, 1024 4:0, 1024 3:1, 1024 r"},
        {"a quarter from the half note", 2, 0, kAllNotes, 10007, true, "1024 7:0"},
        {"a dot on the half note", 2, 0, kAllNotes, 10019, true, "3072 7:0"},
        {"a dot in a full measure", 1, 1, kAllNotes, 10019, true, ""},
        {"a half step up", 1, 0, kAllNotes, 10021, true, "1024 4:1, 1024 4:0, 1024 3:1, 1024 r"},
        {"a half step down from the sharp", 1, 2, kAllNotes, 10023, true, "1024 4:0, 1024 4:0, 1024 3:0, 1024 r"},
        {"a flat", 1, 1, kAllNotes, 13003, true, "1024 4:0, 1024 4:-1, 1024 3:1, 1024 r"},
        {"a double sharp", 1, 1, kAllNotes, 13007, true, "1024 4:0, 1024 4:2, 1024 3:1, 1024 r"},
        {"a third above", 2, 0, kAllNotes, 13062, true, "2048 7:0 9:0"},
        {"a unison", 2, 0, kAllNotes, 13060, true, "2048 7:0 7:0"},
        {"a step up", 1, 0, kAllNotes, 10047, true, "1024 5:0, 1024 4:0, 1024 3:1, 1024 r"},
        {"an octave down", 2, 0, kAllNotes, 13051, true, "2048 0:0"},
        {"a tie to the next note", 1, 0, kAllNotes, 10025, true, "1024 4:0>, 1024 4:0<, 1024 3:1, 1024 r"},
        {"a tie back from the previous note", 1, 1, kAllNotes, 10026, true, "1024 4:0>, 1024 4:0<, 1024 3:1, 1024 r"},
        {"a tuplet of three halves", 2, 0, kAllNotes, 10028, true, "2048(t) 7:0, 2048 r, 2048 r"},
        {"a grace note", 1, 0, kAllNotes, 10031, true, "1024g 4:0, 1024 4:0, 1024 3:1, 1024 r"},
        {"the rest becomes a note on the middle line", 1, 3, kAllNotes, 10044, true,
         "1024 4:0, 1024 4:0, 1024 3:1, 1024 6:0"},
        {"the note becomes a rest", 2, 0, kAllNotes, 10044, true, "2048 r"},
        {"an entry deleted", 1, 1, kAllNotes, 10033, true, "1024 4:0, 1024 3:1, 1024 r"},
        {"the stem flipped", 1, 0, kAllNotes, 10054, true, "1024^ 4:0, 1024 4:0, 1024 3:1, 1024 r"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The option is shared state that outlasts a case, so it is set anew in each turn.
        GetSimpleEntryOptions().checkOverflow = c.overflowChecked;
        Select(c.measure, c.entry, c.mask);
        // The records, the step number and the alert count are taken after Select, so what is
        // compared below comes from the command alone.
        const std::string before = DumpEntryRecords();
        const uint32_t steps = CurrentStepNumber();
        const size_t beeps = ui->beeps.size();
        // True means that the command was handled, not that something changed: a refusal with the
        // alert returns true as well.
        EXPECT_TRUE(EditSimpleSelection(c.command, 1));
        if (c.after.empty()) {
            // The list of beeps keeps growing over the cases, so the difference is checked and not
            // the total.
            EXPECT_EQ(ui->beeps.size(), beeps + 1) << "the alert sounds";
            EXPECT_EQ(DumpEntryRecords(), before);
            EXPECT_EQ(CurrentStepNumber(), steps);
            continue;
        }
        EXPECT_EQ(ui->beeps.size(), beeps) << "no alert";
        EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, c.measure, 0)), c.after);
        EXPECT_GT(CurrentStepNumber(), steps) << "a step of its own";
        // A single undo must bring back the whole record dump. If the edit had been spread over
        // two steps, one of them would remain and the comparison below would fail.
        UndoStep();
        EXPECT_EQ(DumpEntryRecords(), before) << "undo gives the records back";
    }
    // A last look at measure 1 as text, apart from the record dumps, shows that nothing has piled
    // up over the whole table.
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 1, 0)), measure1);
}

// Another press adds another dot, worth half of the one before: 1024 + 512 = 1536, then + 256 =
// 1792, then + 128 = 1920. The turns build on each other, so nothing is undone in between.
TEST_F(SimpleEntryEditsTest, DotsAddUpOnAQuarter) {
    StoreLayer(1, 2, 0, {Note(QUARTER, {Tone(kC5)})});
    for (const char* after : {"1536 7:0", "1792 7:0", "1920 7:0"}) {
        Select(2, 0, kAllNotes);
        EXPECT_TRUE(EditSimpleSelection(10019, 1));
        EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), after);
    }
}

// Alterations stop at seven half steps either way. Entry 0 stands at +7 and is pushed up, entry 1
// stands at -7 and is pushed down; both must be refused without touching the records.
TEST_F(SimpleEntryEditsTest, AHalfStepBeyondSevenIsRefused) {
    StoreLayer(1, 2, 0, {Note(HALF, {Tone(kC5, 7)}), Note(HALF, {Tone(kC5, -7)})});
    for (const auto& [entry, command] : {std::pair{0, 10021}, std::pair{1, 10023}}) {
        Select(2, entry, kAllNotes);
        const std::string before = DumpEntryRecords();
        const size_t beeps = ui->beeps.size();
        EXPECT_TRUE(EditSimpleSelection(command, 1));
        EXPECT_EQ(ui->beeps.size(), beeps + 1);
        EXPECT_EQ(DumpEntryRecords(), before);
    }
    Select(2, 0, kAllNotes);
    EXPECT_TRUE(EditSimpleSelection(10023, 1)) << "back toward zero is fine";
    // The first note goes from 7 to 6, while the second still holds -7 from the refused attempt.
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), "2048 7:6, 2048 7:-7");
}

TEST_F(SimpleEntryEditsTest, AnIntervalNeedsOneSelectedNoteAndBecomesTheSelection) {
    StoreLayer(1, 2, 0, {Note(HALF, {Tone(kF4), Tone(kC5)})});
    // Mask 0x3 selects both notes, which leaves no single note to measure the interval from.
    Select(2, 0, 0x3);
    const size_t beeps = ui->beeps.size();
    EXPECT_TRUE(EditSimpleSelection(13061, 1));
    EXPECT_EQ(ui->beeps.size(), beeps + 1) << "two selected notes";
    Select(2, 0, 0x1);
    EXPECT_TRUE(EditSimpleSelection(13061, 1));
    // The command adds a second above the selected F: 3 + 1 = 4. Notes stand from low to high, so
    // the new one lands at index 1 between 3 and 7, and the selection mask becomes 1 << 1 = 0x2.
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), "2048 3:0 4:0 7:0");
    EXPECT_EQ(GetNoteSelection().mask, 0x2u) << "the added note alone";
}

// With measure 2 emptied there is no entry left in it to select, so both halves of the selection
// state must move: the pending measure back to 1 and the entry to its last one, the rest at index
// 3.
TEST_F(SimpleEntryEditsTest, DeletingAMeasuresOnlyEntrySelectsTheLastEntryBefore) {
    Select(2, 0, kAllNotes);
    EXPECT_TRUE(EditSimpleSelection(10033, 1));
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), "");
    const TGRAF first = LoadedLayer(1, 1, 0);
    EXPECT_EQ(GetPendingSimpleEntry().measure, 1);
    EXPECT_EQ(GetNoteSelection().entry, first.GetEntry(3)->entnum);
    EXPECT_EQ(GetNoteSelection().mask, NoteSelection::kWholeEntry) << "the rest as a whole";
}

TEST_F(SimpleEntryEditsTest, DeletingSomeNotesKeepsTheEntry) {
    StoreLayer(1, 2, 0, {Note(HALF, {Tone(kF4), Tone(kG4), Tone(kC5)})});
    Select(2, 0, 0x2);
    EXPECT_TRUE(EditSimpleSelection(10033, 1));
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), "2048 3:0 7:0");
    // The mask value is the same as before but names another note: with G gone, C5 has moved from
    // index 2 to index 1.
    EXPECT_EQ(GetNoteSelection().mask, 0x2u) << "the note now at the deleted index";
}

// Three slurs run from the chord to the next entry: one from F, one from G, one from the chord as
// a whole. Deleting a note may take its own slur alone; deleting the entry must take the three of
// them.
TEST_F(SimpleEntryEditsTest, DeletedNotesAndEntriesTakeTheShapesHangingOnThem) {
    StoreLayer(1, 2, 0, {Note(HALF, {Tone(kF4), Tone(kG4), Tone(kC5)}), Note(HALF, {Tone(kC5)})});
    const TGRAF frame = LoadedLayer(1, 2, 0);
    const int32_t chord = frame.GetEntry(0)->entnum, next = frame.GetEntry(1)->entnum;
    // Makes an entry-based slur and returns its number, by which it is loaded later. A start note
    // of 0 hangs it on the entry instead of on one of its notes.
    auto slur = [&](int16_t startNote) {
        SmartShape shape(SmartShapeType::SlurAuto, 0);
        shape.flags |= SmartShapeFlag::EntryBased;
        shape.SetStartAnchor({1, 2, chord, startNote});
        shape.SetEndAnchor({1, 2, next, startNote});
        return shape.CreateNew();
    };
    // Anchors use note IDs, not indexes, because an index shifts as soon as a lower note is
    // deleted.
    const int16_t onF = slur(static_cast<int16_t>(frame.GetEntry(0)->notes[0].GetNoteID()));
    const int16_t onG = slur(static_cast<int16_t>(frame.GetEntry(0)->notes[1].GetNoteID()));
    const int16_t onEntry = slur(0);

    // Only G at index 1 goes, so the slurs on F and on the entry must survive.
    Select(2, 0, 0x2);
    EXPECT_TRUE(EditSimpleSelection(10033, 1));
    EXPECT_FALSE(SmartShape().Load(onG));
    EXPECT_TRUE(SmartShape().Load(onF));
    EXPECT_TRUE(SmartShape().Load(onEntry));
    UndoStep();
    EXPECT_TRUE(SmartShape().Load(onG)) << "undo gives the shape back";

    // The undo has brought G and its slur back, so the whole chord is now deleted with three slurs
    // on it.
    Select(2, 0, kAllNotes);
    EXPECT_TRUE(EditSimpleSelection(10033, 1));
    for (int16_t id : {onF, onG, onEntry})
        EXPECT_FALSE(SmartShape().Load(id)) << id;
    // The entry at the far end is still there, and no mark of the deleted slurs may stay behind on
    // it.
    EXPECT_EQ(CountEntryMarks(next), 0);
}

// The command works as a switch: the first press makes a tuplet starting at the selected entry,
// the next one on that entry takes it off. Removal changes how much time the notes fill, so it
// passes the overflow check too.
TEST_F(SimpleEntryEditsTest, TheTupletCommandTakesTheTupletOffWhenTheMeasureHoldsItsNotes) {
    GetSimpleEntryOptions().checkOverflow = true;
    Select(2, 0, kAllNotes);
    ASSERT_TRUE(EditSimpleSelection(10028, 1));
    TupletDef kept;
    ASSERT_TRUE(kept.LoadMetatool());
    EXPECT_EQ(kept.tupNum, 3) << "the tuplet made is kept as the tuplet metatool";
    // Without the tuplet the three halves would overfill the measure.
    const std::string made = DumpEntryRecords();
    // Three halves without the tuplet fill 3 * 2048 = 6144, more than the 4096 of the measure. The
    // press must sound the alert and leave the tuplet and its entries as they were.
    const size_t beeps = ui->beeps.size();
    Select(2, 0, kAllNotes);
    EXPECT_TRUE(EditSimpleSelection(10028, 1));
    EXPECT_EQ(ui->beeps.size(), beeps + 1);
    EXPECT_EQ(DumpEntryRecords(), made);
    // With the check off the same press goes through, and the measure is left overfull at 6144
    // units.
    GetSimpleEntryOptions().checkOverflow = false;
    Select(2, 0, kAllNotes);
    EXPECT_TRUE(EditSimpleSelection(10028, 1));
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), "2048 7:0, 2048 r, 2048 r");
}

// A grace note takes no room in the measure: 3072 + 1024 already fill 4096. Turned back into an
// ordinary quarter it would bring the total to 5120, so the switch is refused while the check is
// on.
TEST_F(SimpleEntryEditsTest, TheGraceSwitchBackNeedsRoom) {
    StoreLayer(1, 1, 0,
               {WithNoteFlags(Note(QUARTER, {Tone(kG4)}, EntryFlag::Grace), 0), Note(HALF + QUARTER, {Tone(kG4)}),
                Rest(QUARTER)});
    GetSimpleEntryOptions().checkOverflow = true;
    Select(1, 0, kAllNotes);
    const size_t beeps = ui->beeps.size();
    EXPECT_TRUE(EditSimpleSelection(10031, 1));
    EXPECT_EQ(ui->beeps.size(), beeps + 1);
    GetSimpleEntryOptions().checkOverflow = false;
    // Select is not called again: the refused command must have left the selection standing, or
    // this one would find nothing to edit.
    EXPECT_TRUE(EditSimpleSelection(10031, 1));
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 1, 0)), "1024 4:0, 3072 4:0, 1024 r");
}

// A press moves to the next spelling, like counting in binary with the lower note as the low
// digit: first F sharp turns into G flat (3:1 to 4:-1), then C sharp into D flat (7:1 to 8:-1),
// then both, then neither. Two notes give four combinations, so the fourth press is back at the
// start. The sound stays the same throughout.
TEST_F(SimpleEntryEditsTest, RespellingRunsThroughEveryCombination) {
    StoreLayer(1, 2, 0, {Note(HALF, {Tone(kF4, 1), Tone(kC5, 1)})});
    const std::vector<std::string> presses = {"2048 4:-1 7:1", "2048 3:1 8:-1", "2048 4:-1 8:-1", "2048 3:1 7:1"};
    for (const std::string& after : presses) {
        Select(2, 0, kAllNotes);
        EXPECT_TRUE(EditSimpleSelection(13056, 1));
        EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), after);
    }
}

// False tells the caller that the command was not taken here, unlike a refusal, which returns true
// with the alert. It is returned for an empty selection and for a command that does not edit.
TEST_F(SimpleEntryEditsTest, NothingSelectedOrAnotherCommandIsNotHandled) {
    GetNoteSelection() = NoteSelection();
    EXPECT_FALSE(EditSimpleSelection(10005, 1));
    Select(2, 0, kAllNotes);
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(EditSimpleSelection(10061, 1)) << "Escape is the selection's";
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
}

// The second argument is the change in duration, added to what the frame holds already.
TEST_F(SimpleEntryEditsTest, FitsMeasureCountsTheChangeAgainstTheTimeSignature) {
    const TGRAF full = LoadedLayer(1, 1, 0);
    TimeSig fourFour;
    fourFour.LoadFromMeasure(1);
    GetSimpleEntryOptions().checkOverflow = true;
    // Measure 1 holds exactly 4096 units. A change of 0 still fits, so the limit itself is
    // allowed, and a single unit more is too much.
    EXPECT_TRUE(FitsMeasure(full, 0, fourFour, 1, 1));
    EXPECT_FALSE(FitsMeasure(full, 1, fourFour, 1, 1));
    EXPECT_TRUE(FitsMeasure(full, -QUARTER, fourFour, 1, 1));
    // The scratch staff is exempt: the same extra unit that fails on staff 1 passes there.
    EXPECT_TRUE(FitsMeasure(full, 1, fourFour, 1, kScratchStaff));
    GetSimpleEntryOptions().checkOverflow = false;
    // With the option off a whole extra measure passes, so callers can ask without looking at the
    // option themselves.
    EXPECT_TRUE(FitsMeasure(full, WHOLE, fourFour, 1, 1));
}

// On tablature the commands work through strings and frets, and the string is stored beside the
// note, so both pitch and string are checked after the edits. The edits build on each other
// without undo.
TEST_F(SimpleEntryEditsTest, OnTablatureFretsHalfStepsAndStringsMoveTheNoteOnItsString) {
    StaffSpec spec(1);
    spec.SetNotationStyle(4);
    ASSERT_TRUE(spec.Save(1));
    // B3 is string 2's open note; the default instrument's strings are E4 B3 G3 D3 A2 E2 from string 1.
    constexpr int kB3 = -1, kC4 = 0;
    StoreLayer(1, 2, 0, {Note(HALF, {Tone(kB3)}), Rest(HALF)});
    // Pitches are compared as key numbers because the same sound can be spelled in two ways: 61
    // may be C sharp or D flat. The tone code is unpacked into step and signed alteration first.
    KeySigInfo key;
    key.LoadForMeasure(1, 2);
    auto keyOf = [&key](const NoteRec& note) {
        const int16_t t = note.tcd;
        const int size = t & ToneCodeBits::AlterationSize;
        return key.KeyNumberOf(t >> ToneCodeBits::DisplacementShift,
                               (t & ToneCodeBits::AlterationNegative) ? -size : size);
    };
    // The string is not part of the tone code; it is looked up by entry number and note ID.
    auto stringOf = [](const TENTRY& e, int n) { return LoadNoteString(e.entnum, e.notes[n].GetNoteID()); };
    Select(2, 0, kAllNotes);
    // The open string sounds 59, so fret 1 gives 60, which is C4. The note must stay on string 2.
    ASSERT_TRUE(EditSimpleSelection(14002, 1)) << "fret 1";
    TGRAF frame = LoadedLayer(1, 2, 0);
    EXPECT_EQ(frame.GetEntry(0)->notes[0].tcd, Tone(kC4));
    EXPECT_EQ(stringOf(*frame.GetEntry(0), 0), 2);
    Select(2, 0, kAllNotes);
    // A half step is one fret here: 60 becomes 61.
    ASSERT_TRUE(EditSimpleSelection(10021, 1)) << "one fret up";
    frame = LoadedLayer(1, 2, 0);
    EXPECT_EQ(keyOf(frame.GetEntry(0)->notes[0]), 61);
    Select(2, 0, kAllNotes);
    ASSERT_TRUE(EditSimpleSelection(10047, 1)) << "one string up, the pitch kept";
    frame = LoadedLayer(1, 2, 0);
    EXPECT_EQ(keyOf(frame.GetEntry(0)->notes[0]), 61);
    EXPECT_EQ(stringOf(*frame.GetEntry(0), 0), 1);
    Select(2, 1, kAllNotes);
    // The selected entry is a rest, so the command has to turn it into a note first. String 3 open
    // is G3, key number 55.
    ASSERT_TRUE(EditSimpleSelection(14102, 1)) << "a note on string 3 into the rest";
    frame = LoadedLayer(1, 2, 0);
    ASSERT_TRUE(frame.GetEntry(1)->IsNote());
    EXPECT_EQ(keyOf(frame.GetEntry(1)->notes[0]), 55);
    EXPECT_EQ(stringOf(*frame.GetEntry(1), 0), 3);
    const std::string before = DumpEntryRecords();
    Select(2, 0, kAllNotes);
    // The command is still taken, hence true, but the records must stay as they are.
    EXPECT_TRUE(EditSimpleSelection(13001, 1)) << "no accidentals on tablature";
    EXPECT_EQ(DumpEntryRecords(), before);
}

// Putting an articulation on an entry takes both an assignment record and the entry's flag. The
// two must appear together in one undo step, and undo must take the assignment away again.
TEST_F(SimpleEntryEditsTest, AnArticulationGoesOnTheSelectedEntryInOneStep) {
    constexpr int16_t kTrillRun = 3, kMissing = 40;
    ArticDef run;
    run.SetMainChar('t');
    run.flags = ArticDef::kHorizontalRun;
    ASSERT_TRUE(run.Save(kTrillRun));
    Select(2, 0, kAllNotes);
    const uint32_t steps = GetLastUndoStepNumber();
    // No definition is stored under this number, so nothing may be assigned and no empty undo step
    // may be left behind.
    ArticulateSimpleSelection(kMissing);
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "no such definition";
    ArticulateSimpleSelection(kTrillRun);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    const TGRAF frame = LoadedLayer(1, 2, 0);
    EXPECT_TRUE(frame.GetEntry(0)->ef & EntryFlag::Articulations);
    ArticAssign assign;
    ASSERT_TRUE(LoadArticulationAssign(assign, frame.GetEntry(0)->entnum, 0));
    EXPECT_EQ(assign.def, kTrillRun);
    EXPECT_EQ(assign.run, 24) << "a horizontal run starts its length out";
    UndoStep();
    EXPECT_FALSE(LoadArticulationAssign(assign, LoadedLayer(1, 2, 0).GetEntry(0)->entnum, 0));
}

// Without a selection to act on, this command picks the current articulation for later use. It
// alternates: with none chosen it opens the chooser, with one chosen it goes back to 0, which
// means none.
TEST_F(SimpleEntryEditsTest, TheArticulationCommandChoosesTheCurrentArticulationAndClearsIt) {
    ArticDef staccato;
    staccato.SetMainChar('.');
    ASSERT_TRUE(staccato.Save(1));
    // The chooser's OK takes its first definition.
    EXPECT_TRUE(RunSimpleDialogCommand(10086));
    EXPECT_EQ(CurrentSimpleArticulation(), 1);
    EXPECT_TRUE(RunSimpleDialogCommand(10086));
    EXPECT_EQ(CurrentSimpleArticulation(), 0) << "pressed again it clears";
    EXPECT_FALSE(RunSimpleDialogCommand(10061)) << "not a dialog command";
}

// The expression belongs to the measure, not to the entry, so the entry's place has to be carried
// over as staff, position and layer.
TEST_F(SimpleEntryEditsTest, AnExpressionGoesAtTheSelectedEntrysPlaceInItsLayer) {
    Select(1, 2, kAllNotes);
    DrawPageOneIntoReports();
    // Number 0 stands for no choice and must store nothing.
    ExpressSimpleSelection(0, false);
    EXPECT_EQ(CountMeasureExpressions(1), 0) << "no expression chosen";
    const uint32_t steps = GetLastUndoStepNumber();
    ExpressSimpleSelection(5, true);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    ASSERT_EQ(CountMeasureExpressions(1), 1);
    ScoreExpressionRecord record;
    ASSERT_TRUE(LoadMeasureExpression(1, 0, record));
    EXPECT_EQ(record.dynumber, 5);
    EXPECT_EQ(GetExpressionStaff(record), 1);
    // The position is counted in duration units from the start of the measure: two quarters stand
    // before entry 2, so 2 * 1024 = 2048.
    EXPECT_EQ(record.GetPosition(), 2 * QUARTER);
    // The record counts layers from 1, so the frame's layer 0 appears as 1.
    EXPECT_EQ(record.GetLayer(), 1);
    EXPECT_TRUE(record.IsShape());
    UndoStep();
    EXPECT_EQ(CountMeasureExpressions(1), 0);
}

TEST_F(SimpleEntryEditsTest, ATieKeepsTheSideItIsDrawnOnUntilItsDirectionIsReset) {
    StoreLayer(1, 1, 0,
               {WithNoteFlags(Note(HALF, {Tone(kG4)}), NoteFlag::TiedNext),
                WithNoteFlags(Note(HALF, {Tone(kG4)}), NoteFlag::TiedPrevious)});
    // The tie's side is known once it has been drawn: the page has to be spaced and drawn into the
    // report table before the direction can be read from there.
    RespaceDocument();
    DrawPageOneIntoReports();
    const std::vector<Tie_Object>& ties = GetCurrentReportTable().multiPoint.ties;
    ASSERT_FALSE(ties.empty());
    // The expected side is taken from the drawn curve, not assumed: 1 if its second point lies at
    // the same y as its first or greater, otherwise -1.
    const int drawn = ties[0].points[1].y >= ties[0].points[0].y ? 1 : -1;
    Select(1, 0, kAllNotes);
    ASSERT_TRUE(EditSimpleSelection(10092, 1));
    TGRAF frame = LoadedLayer(1, 1, 0);
    // Entry number and note ID are kept as plain values, since the frame is loaded again after the
    // reset while the same note is looked up.
    const int32_t entry = frame.GetEntry(0)->entnum;
    const auto note = static_cast<int16_t>(frame.GetEntry(0)->notes[0].GetNoteID());
    TieAlter alter;
    // Find gives an index from 0 when a record exists and a negative number when there is none.
    ASSERT_GE(alter.Find(entry, note, kTieAlterStartSelector), 0);
    EXPECT_EQ(alter.GetDirection(), drawn);
    EXPECT_TRUE(frame.GetEntry(0)->ef & EntryFlag::DotsOrTies);
    Select(1, 0, kAllNotes);
    ASSERT_TRUE(EditSimpleSelection(10093, 1));
    frame = LoadedLayer(1, 1, 0);
    // A reset record would hold nothing but defaults, so it is removed and the entry's flag is
    // cleared with it. A flag left set would point to a record that no longer exists.
    EXPECT_LT(alter.Find(entry, note, kTieAlterStartSelector), 0) << "only defaults were left";
    EXPECT_FALSE(frame.GetEntry(0)->ef & EntryFlag::DotsOrTies);
}

// Mask 0x5 has bits 0 and 2 set, which selects F and C and skips G in the middle. The sharp must
// reach both and leave G at 0.
TEST_F(SimpleEntryEditsTest, AnAccidentalOnAChordChangesEverySelectedNote) {
    StoreLayer(1, 2, 0, {Note(HALF, {Tone(kF4), Tone(kG4), Tone(kC5)})});
    Select(2, 0, 0x5);
    ASSERT_TRUE(EditSimpleSelection(13001, 1));
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), "2048 3:1 4:0 7:1");
    EXPECT_EQ(GetNoteSelection().mask, 0x5u) << "the same notes stay selected";
    Select(2, 0, 0x7);
    // The half step is relative to each note's own alteration: 1, 0 and 1 become 0, -1 and 0.
    ASSERT_TRUE(EditSimpleSelection(10023, 1));
    EXPECT_EQ(DumpEditedFrame(LoadedLayer(1, 2, 0)), "2048 3:0 4:-1 7:0");
}

// These commands change flag bits on entries rather than notes or durations, which the text dump
// mostly leaves out, so the flags are read directly.
TEST_F(SimpleEntryEditsTest, StemAndBeamSwitchesSetTheEntrysFlags) {
    constexpr uint32_t kBeamStart = 0x0800;
    constexpr uint16_t kBeamFixed = 0x1000, kSecondaryBreak = 0x0200;
    // Loads the layer anew and returns the entry by value, so each check sees what was stored and
    // not a frame from before the command.
    auto entryOf = [](int i) { return *LoadedLayer(1, 1, 0).GetEntry(i); };
    // Selects the entry again before the command, so the runs do not depend on where the one
    // before left the selection.
    auto run = [](int i, int32_t command) {
        Select(1, i, kAllNotes);
        EXPECT_TRUE(EditSimpleSelection(command, 1)) << command;
    };
    const uint32_t beamStart = entryOf(1).ef & kBeamStart;
    run(1, 10051);
    EXPECT_TRUE(entryOf(1).xef & kBeamFixed);
    EXPECT_NE(entryOf(1).ef & kBeamStart, beamStart) << "the beam switch turns";
    run(2, 10056);
    // The secondary break goes on the entry that starts the beam, not on the selected one. The
    // search walks back from entry 2 and stops at entry 0 if no earlier start is found.
    int breakAt = 2;
    while (breakAt > 0 && !(entryOf(breakAt).ef & kBeamStart))
        --breakAt;
    EXPECT_TRUE(entryOf(breakAt).xef & kSecondaryBreak) << "on the nearest entry that starts a beam";
    run(1, 10052);
    EXPECT_FALSE(entryOf(1).xef & kBeamFixed);
    // Hiding an entry sets two flags in two different fields, and the second press must clear
    // both, or a visible entry would keep its changed playback.
    run(0, 10053);
    EXPECT_TRUE(entryOf(0).ef & EntryFlag::Hidden);
    EXPECT_TRUE(entryOf(0).xef & ExtraFlag::PlaybackAdjustmentsOff);
    run(0, 10053);
    EXPECT_FALSE(entryOf(0).ef & EntryFlag::Hidden);
    EXPECT_FALSE(entryOf(0).xef & ExtraFlag::PlaybackAdjustmentsOff);
    run(0, 10054);
    EXPECT_TRUE(entryOf(0).ef & EntryFlag::StemFixed);
    run(0, 10055);
    EXPECT_FALSE(entryOf(0).ef & EntryFlag::StemFixed);
}

// With an entry selected, the chooser's result goes straight onto it. The robot presses OK, which
// takes the first definition, so the accent has to be stored as number 1 beforehand.
TEST_F(SimpleEntryEditsTest, TheArticulationChooserPutsItsChoiceOnTheSelection) {
    ArticDef accent;
    accent.SetMainChar('>');
    ASSERT_TRUE(accent.Save(1));
    Select(2, 0, kAllNotes);
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(EditSimpleSelection(10085, 1));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    ArticAssign assign;
    ASSERT_TRUE(LoadArticulationAssign(assign, LoadedLayer(1, 2, 0).GetEntry(0)->entnum, 0));
    EXPECT_EQ(assign.def, 1);
}

// Which entries of the measure start a beam group: "1" for a beam break before the entry, "0" for none.
std::string EditedBeamBreaks(int16_t measure) {
    // The string has one character for each entry, so a measure of eight eighths gives eight
    // digits.
    return BeamBreakMarks(LoadedLayer(1, measure, 0));
}

TEST_F(SimpleEntryEditsTest, AnEditBeamsTheMeasureByTheTimeSignatureTheStaffCountsThere) {
    // Eight eighths fill the 4/4 measure exactly, and raising a pitch does not alter durations, so
    // a change in the beam breaks must come from beaming the measure again.
    StoreLayer(1, 3, 0, std::vector<EntrySpec>(8, Note(EIGHTH, {Tone(kG4)})));
    ASSERT_EQ(EditedBeamBreaks(3), "00000000") << "stored without beam breaks";
    // The staff counts 8/8 in measure 3 where the measure says 4/4.
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(1));
    // The staff's own time takes two switches: this flag says that the staff may differ, and the
    // flag in the measure's own record says that it does so in measure 3.
    spec.instflag |= IndependentFlag::Time;
    ASSERT_TRUE(spec.Save(1));
    TimeSig eightEight;
    // With an eighth as the beat, no two eighths share a beat, so a break is due before each of
    // them. The measure's 4/4 would have grouped them.
    eightEight.beats = 8;
    eightEight.beatDuration = EIGHTH;
    FLOATS own;
    own.SetTimeSig(eightEight);
    own.flag |= FloatsFlag::OwnTime;
    ASSERT_TRUE(own.Save(1, 3));
    // Only entry 5 is edited, yet the breaks are checked for the whole measure, because the edit
    // beams the measure again as a unit.
    Select(3, 5, kAllNotes);
    ASSERT_TRUE(RunSimpleCommand(10021));
    EXPECT_EQ(EditedBeamBreaks(3), "11111111") << "every eighth a beat of its own";
    // One undo must take back the beam breaks along with the pitch, so both have to belong to the
    // same step.
    UndoStep();
    EXPECT_EQ(EditedBeamBreaks(3), "00000000");
}

// Puts staff 1 on a percussion map with two note types at positions 3 and 7, counted in the same
// steps as Tone. A note here has a position and also a note type stored beside it, and the edits
// must keep the two in agreement.
class SimpleEntryPercussionEditsTest : public SimpleEntryEditsTest {
protected:
    static constexpr uint16_t kBassDrum = 2, kSnare = 4;
    static constexpr int16_t kBassDrumPosition = 3, kSnarePosition = 7;
    void SetUp() override {
        // The base fixture must run first: it makes the document in which the staff, the map and
        // the notes are saved.
        SimpleEntryEditsTest::SetUp();
        StaffSpec spec(1);
        spec.flag |= StaffFlag::Percussion;
        ASSERT_TRUE(spec.Save(1));
        ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Kit")));
        for (const auto& [type, position] :
             {std::pair{kBassDrum, kBassDrumPosition}, std::pair{kSnare, kSnarePosition}}) {
            PercussionNoteInfo info;
            info.noteType = type;
            info.staffPosition = position;
            ASSERT_GE(AppendPercussionEntry(1, info), 0);
        }
        // The map comes into use through this record, which links staff 1 to map 1.
        ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
        // Measure 2's half note stands on the snare's position.
        StoreLayer(1, 2, 0, {Note(HALF, {Tone(kSnarePosition)})});
    }
    static uint16_t NoteTypeOf(const TENTRY& entry, int n) {
        // The type is read from its own record, found by entry number and note ID. A result of 0
        // means that the note has no type.
        return NoteCodeRec(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())).noteType;
    }
};

TEST_F(SimpleEntryPercussionEditsTest, TheContextMenuOffersTheMapsNoteTypesBesideTheDialogItems) {
    HMENU popup = CreatePopupMenu();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, kCmdSimpleEntryKeySignature, u"Key"));
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, kCmdSimpleEntryAddExpression, u"Expression"));
    ASSERT_TRUE(LoadPercNoteTypes());
    // The return value counts the types added, not the separator: 2 types plus the separator and
    // the 2 items already there make 5.
    EXPECT_EQ(PrepareSimpleContextMenu(popup, 1, 2, kSnare), 2);
    ASSERT_EQ(GetMenuItemCount(popup), 5) << "two items, a separator and a type for each of the map's types";
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i)
        ids.push_back(GetMenuItemID(popup, i));
    // A type's menu command is the first command plus the type minus 1: the snare, type 4, gets +3
    // and the bass drum, type 2, gets +1. The snare stands higher on the staff, at 7 against 3, so
    // it is listed first.
    EXPECT_EQ(ids[3], static_cast<UINT>(kSimpleMenuFirstPercussionType + kSnare - 1)) << "the map's top type first";
    EXPECT_EQ(ids[4], static_cast<UINT>(kSimpleMenuFirstPercussionType + kBassDrum - 1));
    ScvString snare;
    GetPercNoteTypeName(snare, kSnare);
    ASSERT_GT(snare.GetLength(), 0);
    WCHAR shown[64] = {};
    GetMenuStringW(popup, 3, shown, 64, MF_BYPOSITION);
    EXPECT_EQ(std::u16string(shown), AnsiToWide(std::string(snare.GetText(), static_cast<size_t>(snare.GetLength()))));
    // The check mark follows the type passed in as current, here the snare.
    EXPECT_TRUE(GetMenuState(popup, ids[3], MF_BYCOMMAND) & MF_CHECKED) << "the current type";
    EXPECT_FALSE(GetMenuState(popup, ids[4], MF_BYCOMMAND) & MF_CHECKED);
    // The key signature and expression dialogs are there to ask.
    EXPECT_FALSE(GetMenuState(popup, kCmdSimpleEntryKeySignature, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(popup, kCmdSimpleEntryAddExpression, MF_BYCOMMAND) & MF_GRAYED);
    // The menu belongs to no window, so nothing else frees it.
    DestroyMenu(popup);
    // Another staff has no types to offer.
    StaffSpec plain(1);
    plain.flag &= ~StaffFlag::Percussion;
    ASSERT_TRUE(plain.Save(1));
    HMENU other = CreatePopupMenu();
    // With the percussion flag gone there are no types, and the separator must stay out as well,
    // so the menu remains empty.
    EXPECT_EQ(PrepareSimpleContextMenu(other, 1, 2, 0), 0);
    EXPECT_EQ(GetMenuItemCount(other), 0);
    DestroyMenu(other);
}

TEST_F(SimpleEntryPercussionEditsTest, ANoteTypeChosenInTheContextMenuMovesTheSelectedNoteToIt) {
    Select(2, 0, kAllNotes);
    const std::string before = DumpEntryRecords();
    // The base command plus 1 names type 2, the inverse of how the menu numbers its items.
    RunSimpleContextCommand(kSimpleMenuFirstPercussionType + kBassDrum - 1);
    // Choosing a type also makes it the current one for later entry, besides changing the selected
    // note.
    EXPECT_EQ(GetSimpleEntryState().percussionNoteType, kBassDrum);
    const TGRAF frame = LoadedLayer(1, 2, 0);
    const TENTRY& entry = *frame.GetEntry(0);
    // The note moves from position 7 to 3, and its type record and the entry's details flag must
    // follow in the same step, since the position alone does not store the type.
    EXPECT_EQ(DumpEditedFrame(frame), "2048 3:0") << "on the bass drum's position";
    EXPECT_TRUE(entry.ef & EntryFlag::NoteDetails);
    EXPECT_EQ(NoteTypeOf(entry, 0), kBassDrum);
    UndoStep();
    EXPECT_EQ(DumpEntryRecords(), before);
}

TEST_F(SimpleEntryPercussionEditsTest, AnIntervalAddedOnAPercussionStaffKeepsTheNoteTypeOfItsPosition) {
    Select(2, 0, kAllNotes);
    // Four steps down from the snare: the bass drum's position.
    ASSERT_TRUE(RunSimpleCommand(13072));
    const TGRAF frame = LoadedLayer(1, 2, 0);
    const TENTRY& entry = *frame.GetEntry(0);
    // Four steps below 7 is 3. The added note is lower than the snare and so takes index 0,
    // pushing the snare to index 1; its type comes from the map's entry at that position.
    ASSERT_EQ(DumpEditedFrame(frame), "2048 3:0 7:0");
    EXPECT_TRUE(entry.ef & EntryFlag::NoteDetails);
    EXPECT_EQ(NoteTypeOf(entry, 0), kBassDrum);
    EXPECT_TRUE(entry.IsNoteSelected(0)) << "the added note is the selection";
    // A step where the map has no type adds a note without a type.
    Select(2, 0, 1u << 1);
    // The snare at index 1 is the base now, and 7 + 1 = 8 is a position without an entry in the
    // map. The note is still added, but its type must be 0 rather than one borrowed from the
    // snare.
    ASSERT_TRUE(RunSimpleCommand(13061));
    const TGRAF after = LoadedLayer(1, 2, 0);
    ASSERT_EQ(DumpEditedFrame(after), "2048 3:0 7:0 8:0");
    EXPECT_EQ(NoteTypeOf(*after.GetEntry(0), 2), 0);
}

} // namespace simple_entry_edits_test

namespace simple_entry_edits_test {

// Two fret digits typed one after the other make one fret of two digits; anything else in between (another
// command, Escape, a click) makes the second digit a fret of its own.
TEST_F(SimpleEntryEditsTest, AFretOfTwoDigitsIsTypedOnlyByTwoDigitCommandsInARow) {
    StaffSpec spec(1);
    spec.SetNotationStyle(4);
    ASSERT_TRUE(spec.Save(1));
    // B3 (MIDI 59) is string 2's open note.
    constexpr int kB3 = -1;
    // The fret commands are numbered by digit: 14002 is fret 1 and 14003 is fret 2.
    constexpr int32_t kFretOne = 14002, kFretTwo = 14003, kPickDoubleWhole = 10002;
    KeySigInfo key;
    key.LoadForMeasure(1, 2);
    GetSimpleEntryOptions().caret = false;
    // Typing 1 and then 2 gives fret 12 if the digits join, so 59 + 12 = 71. If the action in
    // between breaks them apart, the 2 counts alone and gives 59 + 2 = 61.
    const struct Case {
        const char* between;
        std::function<void()> action;
        int expectedKey;
    } cases[] = {
        {"nothing", [] {}, 59 + 12},
        {"a palette pick", [] { SimpleEntryToolProc(ToolMessage::Message16, kPickDoubleWhole); }, 59 + 2},
        {"Escape",
         [this] {
             // The tool takes the record's address as its parameter; the local record stays alive
             // for the length of the call.
             TM_KEYDOWN_DATA escape = MakeKeyRecord(host->view, kEscapeKeyCode);
             SimpleEntryToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&escape));
         },
         59 + 2},
        {"a click off the music",
         [this] {
             TM_MOUSECLICK_DATA click;
             click.window = host->view;
             // Negative coordinates lie outside the view's client area, so the click cannot hit an
             // entry.
             click.x = click.y = -50;
             SimpleEntryToolProc(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&click));
         },
         59 + 2},
    };
    for (const Case& c : cases) {
        // The case before has changed the note, so the open B3 is stored again.
        StoreLayer(1, 2, 0, {Note(HALF, {Tone(kB3)}), Rest(HALF)});
        Select(2, 0, kAllNotes);
        ASSERT_TRUE(SimpleEntryToolProc(ToolMessage::Message16, kFretOne)) << c.between;
        // Shows that the first digit is waiting, so a later fret 2 is due to the action in between
        // and not to a digit that was never remembered.
        EXPECT_TRUE(IsSimpleFretDigitPending()) << c.between;
        c.action();
        // Escape or a click may have dropped the selection, so it is set again. Setting it this
        // way does not end the waiting digit, as the "nothing" case shows by reaching fret 12.
        Select(2, 0, kAllNotes);
        ASSERT_TRUE(SimpleEntryToolProc(ToolMessage::Message16, kFretTwo)) << c.between;
        const TGRAF frame = LoadedLayer(1, 2, 0);
        const int16_t t = frame.GetEntry(0)->notes[0].tcd;
        const int size = t & ToneCodeBits::AlterationSize;
        EXPECT_EQ(key.KeyNumberOf(t >> ToneCodeBits::DisplacementShift,
                                  (t & ToneCodeBits::AlterationNegative) ? -size : size),
                  c.expectedKey)
            << c.between;
        // Forgets the last digit typed, so the next case's 1 is not taken as the second digit
        // after this case's 2.
        ClearSimpleFretDoubleClick();
    }
}

} // namespace simple_entry_edits_test
