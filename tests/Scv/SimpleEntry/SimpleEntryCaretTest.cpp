// Entry at the Simple Entry caret on a drawn page: what a note or rest of the palette's duration does to the music
// where the caret stands (replaced, shortened, split over the barline with a tie, a gap filled first), where the caret
// goes next, the caret commands of the keys, the caret's pitch added to the selection, and the pieces they stand on
// (tuplet scaling, the staff-measure's entry context, one note added to an entry).

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryAddNote.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryContext.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCaretEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCommands.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace simple_entry_caret_test {

// Caret commands: enter, enter a rest, a letter entered (C … B), a step up.
constexpr int32_t kEnter = 10057, kEnterRest = 10058, kLetterC = 13011, kStepUp = 10081, kOctaveDown = 13051;
// A letter's step taken by the caret, the note added to the selected entry.
constexpr int32_t kLetterAddC = 13018;

// Steps count from C4 as 0, so -1 is B3 and 7 the C an octave up. The expected strings in the
// tests use the same count.
int16_t Tone(int step, int alteration = 0) {
    return NoteRec::PackToneCode(step, alteration, false, nullptr);
}

// One line per valid entry: duration, "r" for a rest or the notes' steps, ">" tied on, "<" tied from, "h" hidden.
std::string Summary(int16_t measure) {
    // Layer 0 of staff 1 is read anew on each call, so a string kept from before an edit can be
    // compared with one made after it. A measure without entries gives an empty string.
    const TGRAF graph = LoadedLayer(1, measure, 0);
    std::string text;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& entry = *graph.GetEntry(i);
        // An entry that is not valid leaves no trace in the text, so an expected string lists the
        // valid ones alone and cannot be used to count slots in the graph.
        if (!entry.IsValid())
            continue;
        text += std::to_string(entry.dura);
        if (entry.IsRest())
            text += "r";
        for (int n = 0; entry.IsNote() && n < entry.NoteCount(); ++n) {
            // The shift keeps the displacement and drops the bits below it: two notes on one step
            // with different alterations read the same here. Steps below C4 stay negative, as in
            // "1024 -6; ".
            text += " " + std::to_string(entry.notes[n].tcd >> ToneCodeBits::DisplacementShift);
            if (entry.notes[n].flags & NoteFlag::TiedNext)
                text += ">";
            if (entry.notes[n].flags & NoteFlag::TiedPrevious)
                text += "<";
        }
        // The mark comes after the notes or the "r", so a hidden quarter rest reads "1024rh; ".
        // The separator also follows the last entry, which is why expected strings end in a space.
        if (entry.ef & EntryFlag::Hidden)
            text += "h";
        text += "; ";
    }
    return text;
}

// The tests mostly run Build, then Caret, then a command, and read the result back with Summary.
// The caret, palette, options and selection are reached through global accessors rather than
// fixture members, so a test has to set whatever it depends on.
class SimpleEntryCaretTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    }
    // The score of the measures (4/4 unless beats are given) on staff 1, laid out and drawn on page 1.
    void Build(const std::vector<std::vector<EntrySpec>>& measures, int16_t beats = 4) {
        // The outer list gives the number of measures and an empty inner list a measure with no
        // entries, so {{}, {}} is two blank measures for the caret to fill. Redraw comes last,
        // since it spaces and draws what the builder has written.
        ScoreBuilder b;
        b.Measures(static_cast<int>(measures.size()), beats).Staff(1);
        for (size_t m = 0; m < measures.size(); ++m)
            if (!measures[m].empty())
                b.Layer(1, static_cast<int16_t>(m + 1), 0, measures[m]);
        Redraw();
    }
    static void Redraw() {
        // Spacing goes before drawing so that the page is drawn from the new positions. Entry at
        // the caret needs its measure among the drawn reports, so a test that changes the score or
        // staff after Build calls this again.
        RespaceDocument();
        DrawPageOneIntoReports(100);
    }
    // The caret at the staff-measure and position, on the displacement, with the palette's sub-tool chosen.
    static void Caret(int16_t measure, int32_t position, int displacement, int subTool) {
        SimpleEntryState& state = GetSimpleEntryState();
        // Staff and measure are set before the displacement because the caret keeps a line, and
        // the line that stands for a step depends on the transposition of the staff.
        state.caretStaff = 1;
        state.caretMeasure = measure;
        state.caretPosition = position;
        state.SetCaretDisplacement(displacement);
        SimpleEntryPalette& palette = GetSimpleEntryPalette();
        // The palette goes back to its defaults first, so a dot or duration chosen earlier does
        // not combine with this sub-tool. A test that wants a further modifier has to select it
        // after Caret.
        palette = SimpleEntryPalette();
        SelectSimpleTool(subTool, false, false, false, true);
    }
};

// One entry at the caret: the score before, the caret and the palette, and what the measures hold after.
struct EntryCase {
    // This text is more than a label: the test looks for the word "dotted" in it to decide whether
    // to add the dot, so rewording a case can change what is entered.
    const char* what;
    // One inner list for each measure before the entry. The list of results may be longer, as when
    // the entry adds a measure at the end of the score.
    std::vector<std::vector<EntrySpec>> before;
    int16_t beats;
    int16_t measure;
    // Counted in duration units from the start of the measure, where a quarter is 1024. The
    // caret's expected position below uses the same units.
    int32_t position;
    int subTool;
    std::vector<std::string> after;
    int16_t caretMeasure;
    int32_t caretPosition;
};

// The caret stands on step 2 while the music before it uses 4, 5 and 6, so each 2 in a result is
// the newly entered note and the other steps show what survived.
TEST_F(SimpleEntryCaretTest, AnEntryAtTheCaretReplacesShortensOrSplitsWhatItCovers) {
    // In the first case a half of 2048 starts at 3072 in a measure of 4096: 1024 fits, 1024 goes
    // over the barline, and the caret ends at 1024 in measure 2. A sixteenth over 276 leaves 20,
    // under the limit of 32, so no rest is written. The dotted quarter of 1536 covers the first
    // quarter and 512 of the second, which keeps its other 512.
    const std::vector<EntryCase> cases = {
        {"a half note at the last quarter of the last measure is tied into a measure added after it",
         {{Note(QUARTER, {Tone(4)}), Note(QUARTER, {Tone(4)}), Note(QUARTER, {Tone(4)})}},
         4,
         1,
         3 * QUARTER,
         kCmdSimpleHalfNoteTool,
         {"1024 4; 1024 4; 1024 4; 1024 2>; ", "1024 2<; "},
         2,
         QUARTER},
        {"a quarter over the only rest, longer than a 3/4 measure, leaves no rest",
         {{Rest(WHOLE)}},
         3,
         1,
         0,
         kCmdSimpleQuarterNoteTool,
         {"1024 2; "},
         1,
         QUARTER},
        {"a quarter over a half note leaves a quarter rest after it",
         {{Note(HALF, {Tone(4)}), Note(HALF, {Tone(4)})}},
         4,
         1,
         0,
         kCmdSimpleQuarterNoteTool,
         {"1024 2; 1024r; 2048 4; "},
         1,
         QUARTER},
        {"a sixteenth over an entry of 276 leaves no remainder below 32",
         {{Note(276, {Tone(4)}), Note(EIGHTH, {Tone(4)})}},
         4,
         1,
         0,
         kCmdSimpleSixteenthNoteTool,
         {"256 2; 512 4; "},
         1,
         SIXTEENTH},
        {"a quarter over two eighths replaces both",
         {{Note(EIGHTH, {Tone(4)}), Note(EIGHTH, {Tone(5)}), Note(HALF, {Tone(6)})}},
         4,
         1,
         0,
         kCmdSimpleQuarterNoteTool,
         {"1024 2; 2048 6; "},
         1,
         QUARTER},
        {"a dotted quarter over two quarters shortens the second to what is left of it",
         {{Note(QUARTER, {Tone(4)}), Note(QUARTER, {Tone(5)}), Note(HALF, {Tone(6)})}},
         4,
         1,
         0,
         kCmdSimpleQuarterNoteTool, // made dotted below
         {"1536 2; 512 5; 2048 6; "},
         1,
         DOTTED_QUARTER},
        // After a half: a note that leads a measure is tied only from the previous measure.
        {"a quarter over two eighths, the second tied from the first, is tied back as the second was",
         {{Note(HALF, {Tone(6)}), WithNoteFlags(Note(EIGHTH, {Tone(4)}), NoteFlag::TiedNext),
           WithNoteFlags(Note(EIGHTH, {Tone(4)}), NoteFlag::TiedPrevious), Note(QUARTER, {Tone(6)})}},
         4,
         1,
         HALF,
         kCmdSimpleQuarterNoteTool,
         {"2048 6; 1024 2<; 1024 6; "},
         1,
         HALF + QUARTER},
        {"a half note at the last quarter goes on tied over the two eighths that start the next measure",
         {{Note(QUARTER, {Tone(4)}), Note(QUARTER, {Tone(4)}), Note(QUARTER, {Tone(4)})},
          {Note(EIGHTH, {Tone(5)}), Note(EIGHTH, {Tone(5)}), Note(DOTTED_HALF, {Tone(6)})}},
         4,
         1,
         3 * QUARTER,
         kCmdSimpleHalfNoteTool,
         {"1024 4; 1024 4; 1024 4; 1024 2>; ", "1024 2<; 3072 6; "},
         2,
         QUARTER},
        {"a rest entered after the music",
         {{Note(HALF, {Tone(4)})}},
         4,
         1,
         HALF,
         kCmdSimpleQuarterRestTool,
         {"2048 4; 1024r; "},
         1,
         HALF + QUARTER},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once and will run TearDown after the last case, so
        // closing first and opening again keeps the two paired. It also gives each case a new
        // document, free of the entries of the case before.
        TearDown();
        SetUp();
        Build(c.before, c.beats);
        Caret(c.measure, c.position, 2, c.subTool);
        // The dot is chosen after Caret, which would otherwise reset it with the palette. It joins
        // the quarter already chosen, giving 1024 + 512 = 1536.
        if (std::string(c.what).find("dotted") != std::string::npos)
            SelectSimpleTool(33111, false, false, false, true);
        ASSERT_TRUE(EnterAtCaret(false, false, false, false));
        for (size_t m = 0; m < c.after.size(); ++m)
            EXPECT_EQ(Summary(static_cast<int16_t>(m + 1)), c.after[m]) << "measure " << m + 1;
        // The caret is expected at the end of what was entered, which after a split is the end of
        // the tied part in the next measure.
        EXPECT_EQ(GetSimpleEntryState().caretMeasure, c.caretMeasure);
        EXPECT_EQ(GetSimpleEntryState().caretPosition, c.caretPosition);
    }
}

TEST_F(SimpleEntryCaretTest, EachEntryIsOneUndoStepThatUndoTakesBack) {
    Build({{Note(HALF, {Tone(4)})}});
    Caret(1, HALF, 0, kCmdSimpleQuarterNoteTool);
    const std::string before = Summary(1);
    // Read after the score is built and the caret placed, so only the entry itself can account for
    // the difference of one.
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(EnterAtCaret(false, false, false, false));
    EXPECT_EQ(Summary(1), "2048 4; 1024 0; ");
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    // Comparing the whole text shows that undo removes the new quarter and leaves the half before
    // it as it was.
    EXPECT_EQ(Summary(1), before);
}

// A caret whose measure the screen does not show enters nothing: the view is not moved to it.
TEST_F(SimpleEntryCaretTest, ACaretOffTheScreenEntersNothing) {
    // Measures 1 and 2 are full and measure 3 gets no layer, so any text in Summary(3) at the end
    // could only come from the caret.
    const std::vector<EntrySpec> quarters(4, Note(QUARTER, {Tone(4)}));
    ScoreBuilder b;
    b.Measures(3).Staff(1).Layer(1, 1, 0, quarters).Layer(1, 2, 0, quarters);
    MSPEC third(3);
    // The flag makes measure 3 start a new page. It has to be saved before the document is
    // respaced for the page layout to take it up.
    third.newflag |= MeasureNewFlag::NewPage;
    ASSERT_TRUE(third.Save());
    RespaceDocument();
    // Laying the pages out once gives them their records; then page 1 alone is on the screen.
    {
        std::unique_ptr<GdiDC> dc = GdiDC::CreateBitmap(600, 400);
        ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
        // Both pages are drawn here for the sake of their records. The later draw of page 1 alone
        // leaves measure 3 with a page but no report, and the two asserts that follow confirm this
        // state before the entry is tried.
        for (int16_t page = 1; page <= 2; ++page)
            GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
        GetGState().EndDrawing();
    }
    DrawPageOneIntoReports(100);
    ASSERT_EQ(PageSpec::FindPageOfMeasure(3), 2);
    ASSERT_LT(FindIMTReport(1, 3, nullptr), 0) << "page 2 is not on the screen";
    ScoreView view;
    view.viewMode = ViewMode::Page;
    view.currentPage = 1;
    // The current view state points at a local object, so it has to be set back to nullptr before
    // the test returns.
    SetCurrentViewState(&view);
    Caret(3, 0, 0, kCmdSimpleQuarterNoteTool);
    const uint32_t steps = GetLastUndoStepNumber();
    // An EXPECT rather than an ASSERT, so that a failure still reaches the next line, which takes
    // the local view out of use.
    EXPECT_FALSE(EnterAtCaret(false, false, false, false));
    SetCurrentViewState(nullptr);
    EXPECT_EQ(Summary(3), "");
    // A refused entry leaves no undo step behind, not even an empty one.
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    EXPECT_EQ(view.currentPage, 1) << "the view stays on its page";
}

TEST_F(SimpleEntryCaretTest, ACaretBeyondTheMusicEntersAfterItOrAfterAGapRest) {
    for (const bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "gap filled" : "gap closed");
        TearDown();
        SetUp();
        Build({{Note(QUARTER, {Tone(4)})}});
        // Set in both passes, so neither depends on the value the option had before. The music
        // ends at 1024 and the caret stands at 3072. Without filling, the note moves back to 1024
        // and the caret ends at 2048; with filling, 2048 of rests come first, the note stays at
        // 3072 and the caret ends at 4096.
        GetSimpleEntryOptions().fillGaps = fill;
        Caret(1, HALF + QUARTER, 0, kCmdSimpleQuarterNoteTool);
        ASSERT_TRUE(EnterAtCaret(false, false, false, false));
        // The gap rest is written by the beats: two quarter rests, both hidden.
        EXPECT_EQ(Summary(1), fill ? "1024 4; 1024rh; 1024rh; 1024 0; " : "1024 4; 1024 0; ");
        EXPECT_EQ(GetSimpleEntryState().caretPosition, fill ? WHOLE : HALF);
    }
}

TEST_F(SimpleEntryCaretTest, RepitchChangesTheEntryUnderTheCaretAndMovesOnToTheNextNoteEntry) {
    Build({{Note(HALF, {Tone(4)}), Rest(HALF)}, {Rest(QUARTER), Note(QUARTER, {Tone(5)}), Rest(HALF)}});
    // Only the pitch of the half changes, from 4 to 2, although the palette was just reset. The
    // caret then passes the half rest and the quarter rest at the start of measure 2 and stops on
    // the note at 1024.
    Caret(1, 0, 2, kCmdSimpleRepitchTool);
    ASSERT_TRUE(EnterAtCaret(false, false, false, false));
    EXPECT_EQ(Summary(1), "2048 2; 2048r; ");
    EXPECT_EQ(GetSimpleEntryState().caretMeasure, 2);
    EXPECT_EQ(GetSimpleEntryState().caretPosition, QUARTER);
}

TEST_F(SimpleEntryCaretTest, ACMajorScaleTypedByLettersFillsTwoMeasures) {
    Build({{}, {}});
    Caret(1, 0, 0, kCmdSimpleQuarterNoteTool);
    // The seven letter commands have consecutive ids from C to B. From step 0 each letter is one
    // step above the last, and four quarters fill a measure, so the fifth letter starts measure 2.
    for (int letter = 0; letter < 7; ++letter)
        ASSERT_TRUE(RunCaretCommand(kLetterC + letter)) << letter;
    // From B at step 6 the nearest C is 7, one step up, not 0, six steps down. This is how the
    // scale closes on the upper octave.
    ASSERT_TRUE(RunCaretCommand(kLetterC));
    EXPECT_EQ(Summary(1), "1024 0; 1024 1; 1024 2; 1024 3; ");
    EXPECT_EQ(Summary(2), "1024 4; 1024 5; 1024 6; 1024 7; ");
}

TEST_F(SimpleEntryCaretTest, TheCaretCommandsMoveThePitchAndEnterAtIt) {
    Build({{}, {}});
    Caret(1, 0, 0, kCmdSimpleQuarterNoteTool);
    ASSERT_TRUE(RunCaretCommand(kStepUp));
    EXPECT_EQ(GetSimpleEntryState().CaretDisplacement(), 1);
    // An octave is seven steps: 1 - 7 = -6. Neither move enters anything, so Enter below writes
    // the first entry, at -6.
    ASSERT_TRUE(RunCaretCommand(kOctaveDown));
    EXPECT_EQ(GetSimpleEntryState().CaretDisplacement(), -6);
    ASSERT_TRUE(RunCaretCommand(kEnter));
    ASSERT_TRUE(RunCaretCommand(kEnterRest));
    EXPECT_EQ(Summary(1), "1024 -6; 1024r; ");
    // Letters go to the nearest step of their name: from D3 (-6) up to F3 (-4), up to B3 (-1), down to G3 (-3).
    ASSERT_TRUE(RunCaretCommand(kLetterC + 3));
    ASSERT_TRUE(RunCaretCommand(kLetterC + 6));
    ASSERT_TRUE(RunCaretCommand(kLetterC + 4));
    EXPECT_EQ(Summary(1), "1024 -6; 1024r; 1024 -4; 1024 -1; ");
    // The B was the fourth quarter and filled measure 1, so the G goes to the start of measure 2.
    EXPECT_EQ(Summary(2), "1024 -3; ");
    // A command that is not one for the caret is reported as not handled.
    EXPECT_FALSE(RunCaretCommand(10001));
}

// Which entries of the measure start a beam group: "1" for a beam break before the entry, "0" for none.
std::string BeamBreaks(int16_t measure) {
    return BeamBreakMarks(LoadedLayer(1, measure, 0));
}

TEST_F(SimpleEntryCaretTest, EighthsEnteredByTheEnterKeyAreBeamedByTheTimeSignatureTheStaffCounts) {
    struct BeamCase {
        const char* what;
        bool ownEightEight;
        std::string breaks;
    };
    // Both meters last 4096, 4 × 1024 or 8 × 512, so the same four eighths fit in either case and
    // only the beat that groups them differs.
    const std::vector<BeamCase> cases = {
        {"the measure's 4/4: the four eighths of a half share a beam", false, "1000"},
        {"the staff's own 8/8: every eighth is a beat of its own", true, "1111"},
    };
    for (const BeamCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build({{}, {}});
        if (c.ownEightEight) {
            StaffSpec spec;
            ASSERT_TRUE(spec.LoadRecord(1));
            // The staff needs both parts: this flag, which lets it have its own time, and the
            // record for staff 1 in measure 1 that holds the 8/8 and is marked with OwnTime.
            spec.instflag |= IndependentFlag::Time;
            ASSERT_TRUE(spec.Save(1));
            TimeSig eightEight;
            eightEight.beats = 8;
            eightEight.beatDuration = EIGHTH;
            FLOATS own;
            own.SetTimeSig(eightEight);
            own.flag |= FloatsFlag::OwnTime;
            ASSERT_TRUE(own.Save(1, 1));
            // Build drew the page before the staff had its own time, so it is spaced and drawn
            // again with it.
            Redraw();
        }
        Caret(1, 0, 2, kCmdSimpleEighthNoteTool);
        // This test goes through RunSimpleCommand, not straight to RunCaretCommand, so Simple
        // Entry is made active and the caret visible for Enter to act at the caret. The Caret
        // helper sets neither.
        GetSimpleEntryState().active = true;
        GetSimpleEntryState().caretHidden = false;
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE(RunSimpleCommand(kEnter)) << k;
        EXPECT_EQ(Summary(1), "512 2; 512 2; 512 2; 512 2; ");
        EXPECT_EQ(BeamBreaks(1), c.breaks);
    }
}

TEST_F(SimpleEntryCaretTest, OnTablatureTheFretKeysEnterTheCaretsStringAtThatFret) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    StaffSpec spec(1);
    // The notation style makes the staff a tablature staff. It is saved before Redraw, so the page
    // is drawn with it.
    spec.SetNotationStyle(4);
    ASSERT_TRUE(spec.Save(1));
    Redraw();
    Caret(1, 0, 0, kCmdSimpleQuarterNoteTool);
    // String 2 of the default instrument is B3: its first fret C4, its open string B3.
    ASSERT_TRUE(RunCaretCommand(14042));
    EXPECT_EQ(GetSimpleEntryState().CaretString(), 2);
    // The fret keys enter at once, at the string chosen before: 14071 is fret 1 and gives step 0,
    // 14070 is the open string and gives -1.
    ASSERT_TRUE(RunCaretCommand(14071));
    ASSERT_TRUE(RunCaretCommand(14070));
    EXPECT_EQ(Summary(1), "1024 0; 1024 -1; ");
    const TGRAF graph = LoadedLayer(1, 1, 0);
    for (int i = 0; i < 2; ++i) {
        const TENTRY& entry = *graph.GetEntry(i);
        // The string is stored apart from the note, under the entry number and note ID, and the
        // entry carries a flag for such details. Both are checked, since the pitch alone does not
        // tell which string was meant.
        EXPECT_EQ(LoadNoteString(entry.entnum, entry.notes[0].GetNoteID()), 2) << i;
        EXPECT_TRUE(entry.ef & EntryFlag::NoteDetails) << i;
    }
    EXPECT_EQ(GetSimpleEntryState().fretToEnter, 0) << "the last fret asked for";
    EXPECT_FALSE(RunCaretCommand(14095));
    // A string the instrument lacks is its last string: the default instrument has six.
    ASSERT_EQ(FretInst(spec.fretInstID).GetStringCount(), 6);
    // Commands for strings 6 and beyond all give 6, while 14045 and 14041 give 5 and 1, which
    // shows that the limit applies only above the last string.
    for (const auto& [command, string] :
         {std::pair{14064, 6}, std::pair{14047, 6}, std::pair{14046, 6}, std::pair{14045, 5}, std::pair{14041, 1}}) {
        ASSERT_TRUE(RunCaretCommand(command)) << command;
        EXPECT_EQ(GetSimpleEntryState().CaretString(), string) << command;
    }
}

TEST_F(SimpleEntryCaretTest, InAPickupMeasureTheCaretsPositionsCountFromWhereThePickupStarts) {
    ScoreBuilder b;
    b.Measures(2).Staff(1).Pickup(QUARTER);
    Redraw();
    // The helper's position 0 lies before the pickup. In a measure of 4096 with a pickup of 1024
    // the music starts at 3072, so the quarter is expected there and the caret ends at 4096, the
    // end of the measure.
    Caret(1, 0, 0, kCmdSimpleQuarterNoteTool);
    ASSERT_TRUE(RunCaretCommand(kEnter));
    const TGRAF pickup = LoadedLayer(1, 1, 0);
    ASSERT_EQ(pickup.GetEntryCount(), 1);
    EXPECT_EQ(pickup.GetEntry(0)->elldur, 3 * QUARTER);
    EXPECT_EQ(GetSimpleEntryState().caretPosition, WHOLE);
    // The first quarter filled the pickup, so the second Enter goes on in measure 2 and measure 1
    // keeps its single note.
    ASSERT_TRUE(RunCaretCommand(kEnter));
    EXPECT_EQ(Summary(1), "1024 0; ");
    EXPECT_EQ(Summary(2), "1024 0; ");
    EXPECT_EQ(GetSimpleEntryState().caretMeasure, 2);
}

TEST_F(SimpleEntryCaretTest, WithTheCaretHiddenALetterChangesTheSelectedEntry) {
    Build({{Note(QUARTER, {Tone(4)}), Note(QUARTER, {Tone(4)})}});
    Caret(1, 0, 4, kCmdSimpleQuarterNoteTool);
    const TGRAF graph = LoadedLayer(1, 1, 0);
    // The pending entry's staff and measure say where the selected entry lies, and the selection
    // adds the entry number and the mask of its notes.
    GetPendingSimpleEntry().staff = 1;
    GetPendingSimpleEntry().measure = 1;
    GetNoteSelection().entry = graph.GetEntry(1)->entnum;
    GetNoteSelection().mask = 1;
    // The caret stands on the first quarter while the second is selected. The first stays as it
    // was, so with the caret hidden the selection decides what changes. From step 4 the nearest C
    // is 7, three steps up, rather than 0, four down, and the command shows the caret again.
    GetSimpleEntryState().caretHidden = true;
    ASSERT_TRUE(RunCaretCommand(kLetterC));
    EXPECT_EQ(Summary(1), "1024 4; 1024 7; ");
    EXPECT_FALSE(GetSimpleEntryState().caretHidden);
}

TEST_F(SimpleEntryCaretTest, TheCaretPitchIsAddedToTheSelectedEntryOnce) {
    Build({{Note(QUARTER, {Tone(4)}), Rest(QUARTER)}});
    const TGRAF graph = LoadedLayer(1, 1, 0);
    GetPendingSimpleEntry().staff = 1;
    GetPendingSimpleEntry().measure = 1;
    GetNoteSelection().entry = graph.GetEntry(0)->entnum;
    GetNoteSelection().mask = NoteSelection::kWholeEntry;
    Caret(1, 0, 2, kCmdSimpleQuarterNoteTool);
    // The new note 2 is placed below the 4 already there, so notes run from low to high. Adding
    // the same pitch again changes nothing, and adding it to the rest makes that a note of the
    // same duration.
    AddCaretPitchToSelection();
    EXPECT_EQ(Summary(1), "1024 2 4; 1024r; ");
    AddCaretPitchToSelection();
    EXPECT_EQ(Summary(1), "1024 2 4; 1024r; ");
    GetNoteSelection().entry = graph.GetEntry(1)->entnum;
    AddCaretPitchToSelection();
    EXPECT_EQ(Summary(1), "1024 2 4; 1024 2; ");
}

TEST_F(SimpleEntryCaretTest, NoteEntriesAreFoundForwardAndBackAcrossMeasures) {
    Build({{Note(HALF, {Tone(4)}), Rest(HALF)}, {Rest(WHOLE)}, {Rest(QUARTER), Note(QUARTER, {Tone(4)}), Rest(HALF)}});
    // The search forward counts an entry at the start position itself: from 0 in measure 1 it
    // stays there, from 1 it passes the measure of rest to the note in measure 3. The search back
    // also counts notes later in its own start measure, as from 0 in measure 3. When nothing is
    // found, measure and position keep their values.
    struct Case {
        bool next;
        int16_t measure;
        int32_t position;
        bool found;
        int16_t foundMeasure;
        int32_t foundPosition;
    } cases[] = {
        {true, 1, 0, true, 1, 0},        {true, 1, 1, true, 3, QUARTER},  {true, 2, 0, true, 3, QUARTER},
        {true, 3, HALF, false, 3, HALF}, {false, 3, 0, true, 3, QUARTER}, {false, 2, 0, true, 1, 0},
    };
    for (const Case& c : cases) {
        // The finders write their result into these two variables, so they work on copies and the
        // case keeps its start values for the messages.
        int16_t measure = c.measure;
        int32_t position = c.position;
        const bool found =
            c.next ? FindNextNoteEntry(1, measure, position) : FindPreviousNoteEntry(1, measure, position);
        EXPECT_EQ(found, c.found) << c.next << " " << c.measure << " " << c.position;
        EXPECT_EQ(measure, c.foundMeasure) << c.next << " " << c.measure << " " << c.position;
        EXPECT_EQ(position, c.foundPosition) << c.next << " " << c.measure << " " << c.position;
    }
}

TEST_F(SimpleEntryCaretTest, TupletScalingReadsTheTupletAnEntryLiesIn) {
    TGRAF graph = MakeGraph({Note(EIGHTH), Note(EIGHTH), Note(EIGHTH), Note(QUARTER)});
    TupletRec triplet;
    // Both offsets are entry indexes and the end is included, so entries 0 to 2 form the triplet
    // and the quarter at index 3 lies outside it.
    triplet.stoff = 0;
    triplet.enoff = 2;
    triplet.tpDef.tupNum = 3;
    triplet.tpDef.tupSymDur = EIGHTH;
    triplet.tpDef.refNum = 2;
    triplet.tpDef.refDur = EIGHTH;
    graph.tuplets.Append(triplet);
    // Three eighths in the time of two: 512 × 2 / 3 gives 341 and 256 × 2 / 3 gives 170, rounded
    // down. The inverse has to make up for that, as 341 × 3 / 2 is 511.5 and 512 is expected. The
    // tuplet's first entry is scaled only when includeFirst is set, and an entry outside the
    // tuplet keeps its duration both ways.
    struct Case {
        int index;
        int32_t duration;
        bool inverse, includeFirst;
        int32_t result;
    } cases[] = {
        {1, EIGHTH, false, false, 341},   {1, SIXTEENTH, false, false, 170},  {0, EIGHTH, false, false, EIGHTH},
        {0, EIGHTH, false, true, 341},    {3, EIGHTH, false, false, EIGHTH},  {1, 341, true, false, EIGHTH},
        {1, 170, true, false, SIXTEENTH}, {1, QUARTER, true, false, QUARTER}, {3, 341, true, false, 341},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TupletScaledDuration(graph, c.index, c.duration, c.inverse, c.includeFirst), c.result)
            << c.index << " " << c.duration << " " << c.inverse;
}

TEST_F(SimpleEntryCaretTest, TheEntryContextHoldsKeyClefTimeAndTheMeasureLength) {
    ScoreBuilder b;
    b.Measures(2, 3).Staff(1).Pickup(QUARTER);
    EntryContext context;
    context.Load(1, 1);
    // The pickup shortens the measure to 1024 while the time signature still counts 3072, so the
    // two cannot stand in for each other. Measure 2, loaded into the same context, has the full
    // length again.
    EXPECT_EQ(context.measureLength, QUARTER);
    EXPECT_EQ(context.timeSig.GetMeasureDuration(), 3 * QUARTER);
    EXPECT_EQ(context.clef, 0);
    context.Load(1, 2);
    EXPECT_EQ(context.measureLength, 3 * QUARTER);
    EXPECT_EQ(LetterOfDisplacement(context.key, 0), 0);
    // Letters run from 0 for C to 6 for B and wrap in both directions: -1 is B, 6, and 9 is E, 2.
    // A plain C++ remainder would give -1 for the first.
    EXPECT_EQ(LetterOfDisplacement(context.key, -1), 6);
    EXPECT_EQ(LetterOfDisplacement(context.key, 9), 2);
}

TEST_F(SimpleEntryCaretTest, ANoteIsAddedOnceToAnEntryOfAtMostTwelveNotes) {
    const KeySigInfo key;
    TENTRY rest;
    rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
    int16_t index = -1;
    // Adding a note to a rest turns it into a note entry and clears the floating rest flag, which
    // has no meaning for a note. The index returned is the new note's place among the entry's
    // notes.
    ASSERT_TRUE(AddNote(rest, 4, 0, NotePitchContext(&key, rest.ef, 0), nullptr, &index));
    EXPECT_TRUE(rest.IsNote());
    EXPECT_FALSE(rest.ef & EntryFlag::FloatingRest);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(rest.NoteCount(), 1);
    // A lower note goes first.
    ASSERT_TRUE(AddNote(rest, 2, 0, NotePitchContext(&key, rest.ef, 0), nullptr, &index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(rest.notes[1].tcd, Tone(4));
    // Step 4 is already in the entry, so it is turned down and the count stays at two, even though
    // the third argument differs from the first time.
    EXPECT_FALSE(AddNote(rest, 4, 1, NotePitchContext(&key, rest.ef, 0), nullptr, &index));
    EXPECT_EQ(rest.NoteCount(), 2);
    // Starting at 10, above the notes 2 and 4, each step is new and the loop can only end by
    // filling the entry. Step 40 is new as well, so its refusal comes from the count alone.
    for (int step = 10; rest.NoteCount() < kMaxEntryNotes; ++step)
        ASSERT_TRUE(AddNote(rest, step, 0, NotePitchContext(&key, rest.ef, 0), nullptr, &index));
    EXPECT_FALSE(AddNote(rest, 40, 0, NotePitchContext(&key, rest.ef, 0), nullptr, &index));
    EXPECT_EQ(rest.NoteCount(), kMaxEntryNotes);
}

// On a transposing staff shown at written pitch the caret stands on the written note's line and enters the sounding
// note it stands for: the clarinet's written C4 line is the concert B-flat 3 (-1), the guitar's an octave lower.
TEST_F(SimpleEntryCaretTest, OnATransposingStaffTheCaretsLineIsTheWrittenNote) {
    using namespace TranspositionWord;
    // The letter C from the caret on the sounding C4 goes to the nearest written C.
    struct Case {
        const char* what;
        uint16_t transposition;
        // How many steps the written note lies above the sounding one, the same number as the
        // interval packed into the transposition: 1 for the clarinets, 7 for the guitar.
        int steps;
        int letterC;
    } cases[] = {{"flute", 0, 0, 0},
                 {"clarinet in B flat", 2 | (1 << IntervalShift), 1, -1},
                 {"clarinet in B flat without keys", Chromatic | (1 << ChromaticIntervalShift), 1, -1},
                 {"guitar", KeepKey | (7 << IntervalShift), 7, 0}};
    Build({{}});
    SimpleEntryState& state = GetSimpleEntryState();
    Caret(1, 0, 0, kCmdSimpleQuarterNoteTool);
    // Taken before any case sets a transposition, as the line of the sounding C4 against which
    // every case is measured.
    const int32_t concertLine = state.caretLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffSpec spec(1);
        spec.transposition = c.transposition;
        ASSERT_TRUE(spec.Save(1));
        SetDisplayTransposed(true);
        // Set again after the staff and the display have changed, because the caret stores a line
        // and its displacement is worked out from it under the transposition in effect.
        state.SetCaretDisplacement(0);
        EXPECT_EQ(state.caretLine, concertLine - c.steps) << "drawn a step higher is a line less";
        EXPECT_EQ(state.CaretDisplacement(), 0);
        // The reverse direction: on the line where C4 stands in concert pitch, the clarinet sounds
        // one step lower, -1, and the guitar seven, -7.
        state.caretLine = concertLine;
        EXPECT_EQ(state.CaretDisplacement(), -c.steps);
        state.SetCaretDisplacement(0);
        // For the clarinet, sounding C4 is a written D, so the nearest written C is one step down
        // and sounds at -1. The guitar's written note is a C already, an octave up, so its caret
        // stays at 0.
        ASSERT_TRUE(RunCaretCommand(kLetterAddC));
        EXPECT_EQ(state.CaretDisplacement(), c.letterC) << "the letter C";
        SetDisplayTransposed(false);
        state.SetCaretDisplacement(0);
        EXPECT_EQ(state.caretLine, concertLine) << "in concert pitch the caret stands on the sounding note";
    }
    SetDisplayTransposed(true);
}

} // namespace simple_entry_caret_test
