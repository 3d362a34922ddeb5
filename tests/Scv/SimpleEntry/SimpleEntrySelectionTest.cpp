// The Simple Entry selection: the navigation keys move it (and the caret) through chords, entries, staves and
// measures; the state record keeps selection and caret with every edit so that undo and redo put them back.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryStateRecord.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ToolManager.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace simple_entry_selection_test {

// Only the step varies, so the tests can describe a note by its step alone; negative steps are
// allowed, as on staff 2.
int16_t Tone(int step) {
    return NoteRec::PackToneCode(step, 0, false, nullptr);
}

// The music has known lengths and chord sizes, so each move has one expected result. Entry numbers
// are given out by the store, so the helpers find an entry by staff, measure, index and layer
// instead. Selection and caret are global state, which the tests set up and read back directly.
class SimpleEntrySelectionTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        // Staff 1: measure 1 a three-note chord, a quarter, a half (full); measure 2 a half (not full); measure 3
        // empty; measure 4 a whole. Staff 2: measure 1 a whole note. Layer 2 of staff 1, measure 1: one eighth.
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        // The third argument is the layer counted from 0, so "layer 2" above is index 1. Two
        // quarters and a half fill this measure, while the lone half in measure 2 leaves it
        // incomplete; several moves depend on that difference.
        b.Layer(1, 1, 0, {Note(QUARTER, {Tone(0), Tone(2), Tone(4)}), Note(QUARTER, {Tone(5)}), Note(HALF, {Tone(7)})});
        b.Layer(1, 2, 0, {Note(HALF, {Tone(3)})});
        b.Layer(1, 4, 0, {Note(WHOLE, {Tone(1)})});
        b.Layer(2, 1, 0, {Note(WHOLE, {Tone(-7), Tone(-5)})});
        b.Layer(1, 1, 1, {Note(EIGHTH, {Tone(9)})});
        RespaceDocument();
        // Drawing comes after the music and its spacing, because the reports are taken from the
        // drawn page. FindIMTReport in the report test looks its staff-measure up there.
        DrawPageOneIntoReports(100);
        // The caret changes what most navigation keys do, so it is off here and the tests that
        // need it turn it on.
        GetSimpleEntryOptions().caret = false;
    }
    // The quarter note of the Simple Entry palette: the tool becomes current.
    void ChooseSimpleEntry() {
        // Starting from another tool makes the command below a real change of tool. The current
        // tool is then the quarter note's id, not the general Simple Entry one.
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
        host->manager.OnCmdMsg(static_cast<UINT>(kCmdSimpleQuarterNoteTool), CN_COMMAND, nullptr);
        ASSERT_EQ(GetCurrentToolID(), kCmdSimpleQuarterNoteTool);
    }
    static std::vector<int32_t> Entries(int16_t staff, int16_t measure, int layer = 0) {
        std::vector<int32_t> numbers;
        // Loaded afresh on each call, so the numbers follow edits, undo and redo. Entries that are
        // not valid are left out, so an index counts the valid ones only.
        TGRAF frame = LoadedLayer(staff, measure, layer);
        for (int i = 0; i < frame.GetEntryCount(); ++i)
            if (frame.GetEntry(i)->IsValid())
                numbers.push_back(frame.GetEntry(i)->entnum);
        return numbers;
    }
    static int32_t Entry(int16_t staff, int16_t measure, size_t index, int layer = 0) {
        // With at(), an index past the layer's entries throws and fails the test instead of
        // reading beyond the list.
        return Entries(staff, measure, layer).at(index);
    }
    static void Select(int16_t staff, int16_t measure, size_t index, int note, bool all = false) {
        // The note counts from the bottom of the chord: note 1 gives mask 0x2. With all set, the
        // whole entry is taken, so the first chord gives 0x7. Mind the order of arguments, which
        // differs from this helper's own.
        SelectSimpleEntry(Entry(staff, measure, index), measure, note, staff, all, false);
    }
    // Joins the two records that make up a selection: staff and measure come from the pending
    // entry, entry number and note mask from the note selection.
    struct Where {
        int16_t staff, measure;
        int32_t entry;
        uint32_t mask;
    };
    static Where Selected() {
        return {GetPendingSimpleEntry().staff, GetPendingSimpleEntry().measure, GetNoteSelection().entry,
                GetNoteSelection().mask};
    }
    static void ExpectSelected(const Where& expected, const char* what) {
        const Where now = Selected();
        EXPECT_EQ(now.staff, expected.staff) << what;
        EXPECT_EQ(now.measure, expected.measure) << what;
        EXPECT_EQ(now.entry, expected.entry) << what;
        EXPECT_EQ(now.mask, expected.mask) << what;
    }
};

TEST_F(SimpleEntrySelectionTest, UpAndDownWalkTheChordThenTheStaves) {
    Select(1, 1, 0, 0, true);
    // Three notes give bits 0 to 2, so 0x7. Down leaves 0x1 and Up leaves 0x4, after which each
    // key moves one bit at a time.
    ASSERT_EQ(GetNoteSelection().mask, 0x7u);
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Down));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x1}, "the whole chord leaves its bottom note");
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Up));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x2}, "the note above");
    Select(1, 1, 0, 0, true);
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Up));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x4}, "the whole chord leaves its top note");
    // At the top of the first staff the key still counts as handled, although the selection stays
    // where it is.
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Up));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x4}, "no staff above: nothing moves");
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Down));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x2}, "the note below");
    // Staff 2 holds a two-note chord, so its top note is 0x2. Going back up lands on 0x1, the
    // bottom of the three-note chord, because a change of staff enters at the nearest note.
    Select(1, 1, 0, 0);
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Down));
    ExpectSelected({2, 1, Entry(2, 1, 0), 0x2}, "from the bottom note to the staff below, its top note");
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Up));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x1}, "already the top note: the staff above, its bottom note");
}

TEST_F(SimpleEntrySelectionTest, TheCommandsMoveTheSelectionThroughEntriesAndMeasures) {
    // The entry number in from and to stays 0, since the numbers are known only at run time;
    // from_index and to_index name the entries instead. In the first row note 1 (0x2) is carried
    // to an entry with a single note, so the result is 0x1. All rows run without the caret.
    struct Case {
        const char* what;
        bool caret;
        Where from;
        int from_index;
        int32_t command;
        Where to;
        int to_index;
        bool handled;
    };
    // Entries as (staff, measure, index); mask of the note or 0x80000000 for a whole rest.
    const Case cases[] = {
        {"next carries the first selected note's index",
         false,
         {1, 1, 0, 0x2},
         0,
         SimpleNavigation::Next,
         {1, 1, 0, 0x1},
         1,
         true},
        {"a whole chord carries to a chord's every note",
         false,
         {1, 1, 0, 0x7},
         0,
         SimpleNavigation::Next,
         {1, 1, 0, 0x1},
         1,
         true},
        {"next after the last entry: the next measure's first",
         false,
         {1, 1, 0, 0x1},
         2,
         SimpleNavigation::Next,
         {1, 2, 0, 0x1},
         0,
         true},
        {"previous", false, {1, 1, 0, 0x1}, 1, SimpleNavigation::Previous, {1, 1, 0, 0x1}, 0, true},
        {"previous from a measure's first: the full measure before, its last",
         false,
         {1, 2, 0, 0x1},
         0,
         SimpleNavigation::Previous,
         {1, 1, 0, 0x1},
         2,
         true},
        {"next measure", false, {1, 1, 0, 0x1}, 1, SimpleNavigation::NextMeasure, {1, 2, 0, 0x1}, 0, true},
        {"previous measure from position 0",
         false,
         {1, 2, 0, 0x1},
         0,
         SimpleNavigation::PreviousMeasure,
         {1, 1, 0, 0x1},
         0,
         true},
        {"previous measure from a later entry: the same measure's first",
         false,
         {1, 1, 0, 0x1},
         2,
         SimpleNavigation::PreviousMeasure,
         {1, 1, 0, 0x1},
         0,
         true},
        {"all notes of a chord", false, {1, 1, 0, 0x1}, 0, SimpleNavigation::AllNotes, {1, 1, 0, 0x7}, 0, true},
        {"all notes of a single note: not handled",
         false,
         {1, 1, 0, 0x1},
         1,
         SimpleNavigation::AllNotes,
         {1, 1, 0, 0x1},
         1,
         false},
        {"next over an empty measure finds the following one",
         false,
         {1, 2, 0, 0x1},
         0,
         SimpleNavigation::Next,
         {1, 4, 0, 0x1},
         0,
         true},
    };
    // The measures left stay as they are.
    GetSimpleEntryOptions().fillWithRests = false;
    for (const Case& c : cases) {
        GetSimpleEntryOptions().caret = c.caret;
        // Clears what the row before has left, so that the outcome does not depend on the order of
        // the rows.
        ResetSimpleSelection();
        SelectSimpleEntry(Entry(c.from.staff, c.from.measure, static_cast<size_t>(c.from_index)), c.from.measure, 0,
                          c.from.staff, false, false);
        // SelectSimpleEntry takes one note or the whole entry; writing the mask afterwards lets a
        // row start from any set of notes.
        GetNoteSelection().mask = c.from.mask;
        // A command that is not handled must also leave the selection as it was, which is why that
        // row's to equals its from.
        EXPECT_EQ(RunSimpleNavigation(c.command), c.handled) << c.what;
        ExpectSelected(
            {c.to.staff, c.to.measure, Entry(c.to.staff, c.to.measure, static_cast<size_t>(c.to_index)), c.to.mask},
            c.what);
    }
}

TEST_F(SimpleEntrySelectionTest, WithTheCaretOnAnIncompleteMeasureEndsAtTheCaret) {
    GetSimpleEntryOptions().caret = true;
    SimpleEntryState& caret = GetSimpleEntryState();
    Select(1, 2, 0, 0);
    // Starts with the selection in charge. Measure 2 holds only a half, so Next brings up the
    // caret at HALF; without the caret option the same key goes on to measure 4, as the table
    // above shows.
    caret.caretHidden = true;
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Next));
    EXPECT_FALSE(caret.caretHidden) << "the caret shows at the end of the music";
    EXPECT_EQ(caret.caretMeasure, 2);
    EXPECT_EQ(caret.caretPosition, HALF);
    EXPECT_EQ(GetNoteSelection().entry, Entry(1, 2, 0)) << "the selection stays";

    // Escape first hides the shown caret, then empties the selection, keeping it as the previous one.
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Escape));
    EXPECT_TRUE(caret.caretHidden);
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Escape));
    EXPECT_EQ(GetNoteSelection().entry, 0);
    EXPECT_EQ(GetPendingSimpleEntry().remembered.entry, Entry(1, 2, 0));

    // Without a selection a hidden caret shows again; previous measure then moves it.
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Next));
    EXPECT_FALSE(caret.caretHidden);
    // Puts the caret at the start of the empty measure 3. From there PreviousMeasure goes to
    // position 0 of measure 2, while Previous goes to the end of its music, at HALF.
    caret.MoveCaret(1, 3, 0);
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::PreviousMeasure));
    EXPECT_EQ(caret.caretMeasure, 2);
    EXPECT_EQ(caret.caretPosition, 0);
    // From the start of an empty measure, previous: the earlier measure is not full, the caret goes to its end.
    caret.MoveCaret(1, 3, 0);
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Previous));
    EXPECT_EQ(caret.caretMeasure, 2);
    EXPECT_EQ(caret.caretPosition, HALF);
    // Next from there selects the entry before the caret.
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Next));
    ExpectSelected({1, 2, Entry(1, 2, 0), 0x1}, "the entry before the caret");
    // Selecting an entry hides the caret again, so the two take turns: Next has gone from the
    // selection to the caret and now back.
    EXPECT_TRUE(caret.caretHidden);
}

TEST_F(SimpleEntrySelectionTest, PreviousWithoutSelectionAndCaretRestoresThePreviousSelection) {
    Select(1, 1, 1, 0);
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Escape));
    EXPECT_EQ(GetNoteSelection().entry, 0);
    // Next has neither a selection nor a caret to start from and is refused. Previous alone brings
    // back the entry that Escape remembered, so the order of these two checks matters.
    EXPECT_FALSE(RunSimpleNavigation(SimpleNavigation::Next)) << "nothing to move";
    EXPECT_TRUE(RunSimpleNavigation(SimpleNavigation::Previous));
    ExpectSelected({1, 1, Entry(1, 1, 1), 0x1}, "the previous selection back");
    // The second quarter begins at QUARTER and lasts as long again.
    EXPECT_EQ(GetNoteSelection().caretPosition, 2 * QUARTER) << "its end";
}

TEST_F(SimpleEntrySelectionTest, ALayerChangeTakesTheSelectionToTheNewLayersMusic) {
    GetSimpleEntryOptions().caret = true;
    SimpleEntryState& caret = GetSimpleEntryState();
    Select(1, 1, 2, 0);
    // The selected half begins here, at a position past the end of the other layer's single
    // eighth, so the caret has to move when the layer changes.
    caret.MoveCaret(1, 1, 2 * QUARTER);
    caret.caretHidden = true;
    SetCurrentLayer(1);
    // Runs once the new layer is current, because the selection is looked up in the current
    // layer's music.
    ResyncSimpleSelectionAfterLayerChange(0);
    EXPECT_EQ(GetNoteSelection().entry, Entry(1, 1, 0, 1)) << "layer 2's last entry";
    EXPECT_EQ(GetNoteSelection().mask, 0x1u) << "its top note";
    EXPECT_EQ(caret.caretPosition, EIGHTH) << "the caret at its end";
    // The current layer is not part of the fixture, so it is put back for the tests that follow.
    SetCurrentLayer(0);
}

TEST_F(SimpleEntrySelectionTest, AnEntryReportSelectsItsEntryWhole) {
    GetSimpleEntryOptions().caret = true;
    IMTRACKER frame;
    // A negative result means that no report was found; the index itself is not needed.
    ASSERT_GE(FindIMTReport(1, 1, &frame), 0);
    EXPECT_TRUE(SelectReportedSimpleEntry(frame, Entry(1, 1, 0)));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x7}, "a chord with all its notes");
    EXPECT_TRUE(GetSimpleEntryState().caretHidden);
    EXPECT_EQ(GetSimpleEntryState().caretPosition, QUARTER) << "the caret at the entry's end";

    ENTREPORT entry;
    // Built by hand, with just the staff, measure and entry number that this check compares.
    entry.staff = 1;
    entry.measure = 2;
    entry.entryNumber = Entry(1, 2, 0);
    EXPECT_TRUE(SelectReportedSimpleEntry(HitList_Item(entry)));
    ExpectSelected({1, 2, Entry(1, 2, 0), 0x1}, "the reported entry");
    EXPECT_FALSE(SelectReportedSimpleEntry(HitList_Item(frame))) << "a staff-measure is no entry report";
    ExpectSelected({1, 2, Entry(1, 2, 0), 0x1}, "a refused report leaves the selection");
}

TEST_F(SimpleEntrySelectionTest, ThePreviousShownMeasurePassesOverAMultimeasureRest) {
    EXPECT_EQ(PreviousShownMeasure(1, 4), 3);
    EXPECT_EQ(PreviousShownMeasure(1, 1), 0);
    // The rest begins at measure 2, under which it is saved, and ends before stopBefore, so 4
    // makes it cover measures 2 and 3. From measure 4 the step back therefore lands on 1. Without
    // a rest it is 3, and 0 means that there is no earlier measure.
    MultimeasureRest rest = MultimeasureRest::DocumentDefaults();
    rest.stopBefore = 4;
    ASSERT_TRUE(rest.Save(2));
    EXPECT_EQ(PreviousShownMeasure(1, 4), 1) << "measures 2 and 3 lie in the rest";
    EXPECT_EQ(PreviousShownMeasure(1, 2), 1);
}

TEST_F(SimpleEntrySelectionTest, ASingleSelectedPercussionNoteIsLabelledWithItsNoteType) {
    constexpr uint16_t kSnare = 4;
    ASSERT_TRUE(LoadPercNoteTypes());
    // Kept in a variable because entry below is a reference into this frame and must not outlive
    // it.
    const TGRAF chord = LoadedLayer(1, 1, 0);
    const TENTRY& entry = *chord.GetEntry(0);
    NoteCodeRec code;
    code.noteType = kSnare;
    // The code is tied to the ID of the middle note alone, so note 1 gets a label while note 0 of
    // the same chord has none.
    ASSERT_GE(code.SaveForNote(entry.entnum, static_cast<int16_t>(entry.notes[1].GetNoteID())), 0);
    ScvString name;
    GetPercNoteTypeName(name, kSnare);
    ASSERT_GT(name.GetLength(), 0);

    char16_t label[64] = {};
    Select(1, 1, 0, 1);
    ASSERT_TRUE(GetSimpleSelectionPitchLabel(label, 64));
    EXPECT_EQ(std::u16string(label), AnsiToWide(std::string(name.GetText(), static_cast<size_t>(name.GetLength()))));
    Select(1, 1, 0, 0);
    EXPECT_FALSE(GetSimpleSelectionPitchLabel(label, 64)) << "a note without a note type";
    // The buffer still held the snare's name, so a refused call has to empty it as well as return
    // false.
    EXPECT_EQ(label[0], u'\0');
    Select(1, 1, 0, 0, true);
    EXPECT_FALSE(GetSimpleSelectionPitchLabel(label, 64)) << "more than one note";
}

TEST_F(SimpleEntrySelectionTest, TheStateRecordHoldsFourIncidentsInItsLayout) {
    SimpleEntryStateRecord record;
    EXPECT_FALSE(record.Load(SimpleEntryStateRecord::kAfterEdit)) << "nothing stored";
    EXPECT_FALSE(record.IsSet());
    EXPECT_EQ(record.caretLine, 4);

    GetSimpleEntryOptions().caret = true;
    Select(1, 1, 0, 1);
    // A second selection that differs from the current one in staff, entry and note place, so that
    // fields swapped in the record would show up in the offsets below.
    GetPendingSimpleEntry().remembered = PendingSimpleEntry::Remembered{2, 1, Entry(2, 1, 0), 0x2};
    GetSimpleEntryState().MoveCaret(1, 2, HALF);
    GetSimpleEntryState().caretLine = -3;
    StoreSimpleEntryState(record);
    ASSERT_TRUE(record.Save(SimpleEntryStateRecord::kAfterEdit));

    // Four incidents of 12 bytes are read as one run of 48. Offset 28 is incident 2, byte 4, and
    // offset 40 is incident 3, byte 4. The four-byte values start at multiples of 4, so none
    // crosses from one incident to the next.
    unsigned char incidents[4][12] = {};
    for (int16_t i = 0; i < 4; ++i)
        ASSERT_TRUE(LoadOtherInci(OtherTag::SimpleEntryState, 1, i, incidents[i]));
    auto int32At = [&incidents](int offset) {
        int32_t v = 0;
        // Copied with memcpy because a byte array promises no alignment for wider integers.
        std::memcpy(&v, &incidents[offset / 12][offset % 12], sizeof v);
        return v;
    };
    auto int16At = [&incidents](int offset) {
        int16_t v = 0;
        std::memcpy(&v, &incidents[offset / 12][offset % 12], sizeof v);
        return v;
    };
    EXPECT_EQ(int32At(0), Entry(1, 1, 0));
    EXPECT_EQ(int32At(4), 0x2);
    EXPECT_EQ(int16At(8), 1);
    EXPECT_EQ(int16At(10), 1);
    EXPECT_EQ(int32At(12), Entry(2, 1, 0));
    EXPECT_EQ(int32At(16), 0x2);
    EXPECT_EQ(int16At(20), 2);
    EXPECT_EQ(int16At(22), 1);
    EXPECT_EQ(int32At(24), HALF) << "caret position";
    EXPECT_EQ(int32At(28), QUARTER) << "end of the selected entry";
    EXPECT_EQ(int16At(32), 1);
    EXPECT_EQ(int16At(34), 2);
    EXPECT_EQ(int16At(36), 1) << "caret used";
    EXPECT_EQ(int16At(38), 0) << "layer";
    EXPECT_EQ(int16At(40), -3) << "caret line";

    SimpleEntryStateRecord loaded;
    ASSERT_TRUE(loaded.Load(SimpleEntryStateRecord::kAfterEdit));
    // Compares the whole object, so members that the offsets above do not cover must survive the
    // round trip too.
    EXPECT_EQ(std::memcmp(&loaded, &record, sizeof record), 0);
}

TEST_F(SimpleEntrySelectionTest, TheStateRecordIsSavedWithTheScoreAndReadBack) {
    GetSimpleEntryOptions().caret = true;
    Select(1, 2, 0, 0);
    GetSimpleEntryState().MoveCaret(1, 2, QUARTER);
    SimpleEntryStateRecord record;
    StoreSimpleEntryState(record);
    ASSERT_TRUE(record.Save(SimpleEntryStateRecord::kBeforeEdit));
    ScratchFolder folder;
    {
        // The inner block ends this file object before the same path is opened again below.
        MENSORFILE file(folder.File("state.mus").c_str());
        ASSERT_EQ(file.Open(1), 0);
        ASSERT_EQ(SaveScoreFile(file, nullptr), 0);
        file.Close();
    }
    ASSERT_GT(CreateDocumentSlot(), 0);
    SimpleEntryStateRecord none;
    // Shows that the record belongs to the document and not to the program; otherwise the load
    // after reopening would prove nothing.
    EXPECT_FALSE(none.Load(SimpleEntryStateRecord::kBeforeEdit)) << "a new document has none";
    MENSORFILE file(folder.File("state.mus").c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenScoreFile(nullptr, file, &kind, false, false, true), 0);
    SimpleEntryStateRecord reopened;
    ASSERT_TRUE(reopened.Load(SimpleEntryStateRecord::kBeforeEdit));
    EXPECT_EQ(std::memcmp(&reopened, &record, sizeof record), 0);
    // Entry() now reads the reopened score, so the stored number must still name measure 2's note
    // there.
    EXPECT_EQ(reopened.entry, Entry(1, 2, 0));
    EXPECT_EQ(reopened.caretMeasure, 2);
    EXPECT_EQ(reopened.caretPosition, QUARTER);
}

TEST_F(SimpleEntrySelectionTest, ANewDocumentKeepsTheStateBeforeAnEditWithoutBecomingModified) {
    ClearAllUndo();
    // With the undo list emptied and the document marked unchanged, a step or change flag seen
    // below can come only from the selecting and saving that follow.
    SetDocumentDirty(kDocumentUnchanged);
    Select(1, 1, 1, 0);
    SaveSimpleEntryState(SimpleEntryStateRecord::kBeforeEdit);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    DocUndoInfo step;
    // A step exists only if it loads and its number is not 0, so either one failing is enough
    // here.
    EXPECT_FALSE(step.LoadCurrentStep(true) && step.header.number != 0) << "no undo step";
    SimpleEntryStateRecord record;
    ASSERT_TRUE(record.Load(SimpleEntryStateRecord::kBeforeEdit));
    EXPECT_EQ(record.entry, Entry(1, 1, 1));
}

// One Simple Entry edit: the state saved before, the entry's duration changed, the new selection saved after.
void EditStep(int32_t entry, int16_t duration, int16_t staff, int16_t measure) {
    // Stored before the transaction opens, so it holds the selection and caret to which an undo
    // returns.
    SaveSimpleEntryState(SimpleEntryStateRecord::kBeforeEdit);
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entry, record));
    record.wordA = duration;
    ASSERT_TRUE(SaveEntry(record));
    SelectSimpleEntry(entry, measure, 0, staff, false, false);
    // Stored while the transaction is still open, so the new state belongs to the same step as the
    // changed duration.
    SaveSimpleEntryState(SimpleEntryStateRecord::kAfterEdit);
    EndEditTransaction(false, true);
}

TEST_F(SimpleEntrySelectionTest, UndoAndRedoPutTheSelectionAndCaretBack) {
    ChooseSimpleEntry();
    GetSimpleEntryOptions().caret = true;
    // Leaves the two edits below as the only steps, so two undos go back exactly to the state set
    // up here.
    ClearAllUndo();
    Select(1, 1, 0, 0);
    GetSimpleEntryState().MoveCaret(1, 1, QUARTER);
    const int32_t first = Entry(1, 2, 0), second = Entry(1, 4, 0);
    EditStep(first, QUARTER, 1, 2);
    // Made after the first step has stored its state, so the second step's state before the edit
    // is what records it. That is why undoing the second edit puts the caret at QUARTER in measure
    // 2.
    GetSimpleEntryState().MoveCaret(1, 2, QUARTER);
    EditStep(second, HALF, 1, 4);
    GetSimpleEntryState().MoveCaret(1, 4, HALF);

    // False undoes and true redoes. The call takes the music back as well as the selection, which
    // the duration checks below confirm.
    EXPECT_TRUE(RestoreSimpleEntryState(false));
    ExpectSelected({1, 2, first, 0x1}, "after undoing the second edit: the first edit's selection");
    EXPECT_EQ(GetSimpleEntryState().caretMeasure, 2);
    EXPECT_EQ(GetSimpleEntryState().caretPosition, QUARTER);
    EXPECT_TRUE(RestoreSimpleEntryState(false));
    ExpectSelected({1, 1, Entry(1, 1, 0), 0x1}, "after undoing both: the selection before them");
    EXPECT_EQ(GetSimpleEntryState().caretMeasure, 1);
    EXPECT_EQ(GetSimpleEntryState().caretPosition, QUARTER);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(first, record));
    // HALF is the length given in SetUp; the first edit had made it a quarter, which the redo
    // brings back.
    EXPECT_EQ(record.wordA, HALF) << "the music undone too";

    EXPECT_TRUE(RestoreSimpleEntryState(true));
    ExpectSelected({1, 2, first, 0x1}, "redo selects the edited entry again");
    ASSERT_TRUE(LoadEntry(first, record));
    EXPECT_EQ(record.wordA, QUARTER);
}

TEST_F(SimpleEntrySelectionTest, AnotherToolsUndoThatRemovesTheSelectedNotesLeavesNoSelection) {
    ChooseSimpleEntry();
    ClearAllUndo();
    // Another tool makes measure 2's note a three-note chord in a step of its own.
    StartEditTransaction(LibraryString::PasteMusicCaption);
    GFHOLD holder;
    TGRAF frame;
    ASSERT_NE(frame.LoadFrame(1, 2, 0, false, &holder, false, false, nullptr), 0);
    TENTRY& entry = *frame.GetEntry(0);
    // Room for three notes has to be there before notes 1 and 2 are written.
    entry.ReserveNotes(3);
    // Copying the first note fills in all its other fields, so only the tone has to change. The
    // steps 3, 5 and 7 rise, which makes index 2 the top note.
    entry.notes[1] = entry.notes[0];
    entry.notes[1].tcd = Tone(5);
    entry.notes[2] = entry.notes[0];
    entry.notes[2].tcd = Tone(7);
    frame.SaveFrame(1, 2, 0, &holder, TGRAF::kCheckTies, false, false, 0);
    EndEditTransaction(false, true);
    ASSERT_EQ(LoadedLayer(1, 2, 0).GetEntry(0)->numNotes, 3);

    // The chord's top note selected, and kept as the previous selection too.
    Select(1, 2, 0, 2);
    GetPendingSimpleEntry().remembered = PendingSimpleEntry::Remembered{1, 2, Entry(1, 2, 0), 0x4};
    // The undo leaves one note, so only bit 0 still names anything. Mask 0x4 points at a note that
    // is gone, and both the selection and the remembered one are emptied.
    EXPECT_TRUE(RestoreSimpleEntryState(false));
    EXPECT_EQ(LoadedLayer(1, 2, 0).GetEntry(0)->numNotes, 1) << "the notes are gone";
    ExpectSelected({0, 0, 0, 0}, "no selection");
    EXPECT_EQ(GetPendingSimpleEntry().remembered.entry, 0) << "no previous selection";

    // A selection that still names a note of its entry stays.
    Select(1, 2, 0, 0);
    EXPECT_TRUE(RestoreSimpleEntryState(true));
    // Bit 0 names a note both before and after the redo, so this selection survives the same check
    // that emptied the other.
    ExpectSelected({1, 2, Entry(1, 2, 0), 0x1}, "the bottom note is there after the redo");
}

} // namespace simple_entry_selection_test
