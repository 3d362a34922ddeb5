// Simple Entry on a drawn page: a click with a palette sub-tool adds, changes or removes what lies under it in one
// undoable step (the staff-measure redrawn in place), Ctrl selects only, and the caret keeps to the staff's lines.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/FrameRebeam.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryClick.h"
#include "Scv/SimpleEntry/SimpleEntryMouse.h"
#include "Scv/SimpleEntry/SimpleEntryPitch.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/SimpleEntry/SimpleTuplet.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace simple_entry_tool_test {

// The tests compare the whole packed code with a stored tcd, so a wrong alteration fails as surely
// as a wrong step: F sharp is Tone(kF4, 1) and must not equal Tone(kF4).
int16_t Tone(int step, int alteration = 0) {
    return NoteRec::PackToneCode(step, alteration, false, nullptr);
}

// Steps (diatonic, from middle C) of the notes used.
constexpr int kF4 = 3, kG4 = 4, kB4 = 6, kC5 = 7, kE4 = 2, kD5 = 8, kE5 = 9, kF5 = 10, kG5 = 11, kC6 = 14;

// Fixture for a one-staff, two-measure score drawn into the report table. The click helpers read
// positions from that table, not from the stored records, so a test that stores, undoes or adds
// entries calls Redraw before it relies on where something stands. Results are checked the other
// way round, in frames loaded from the records, so a click that only changed the drawing would not
// pass.
class SimpleEntryToolTest : public ToolWindowTest {
protected:
    // The order matters: the document slot comes before the layout and the records, Redraw needs
    // the records, and the helpers need the reports that Redraw leaves. The ASSERTs stop the setup
    // at the first step that fails.
    void SetUp() override {
        ToolWindowTest::SetUp();
        // The zoom is static and outlives a test, so one that ended at 200 would otherwise hand
        // that scale to the next.
        zoom = 100;
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        // Measure 1 full: G4, G4, F#4 (its sharp shown), a quarter rest; measure 2: a half C5.
        ScoreBuilder b;
        // Measure 1 adds up to four quarters, 4 x 1024 = 4096, so it has no room left. Measure 2
        // holds 2048 and has room for one more half, which is what the entry, dot and triplet
        // cases build on.
        b.Measures(2).Staff(1);
        b.Layer(1, 1, 0,
                {Note(QUARTER, {Tone(kG4)}), Note(QUARTER, {Tone(kG4)}),
                 WithNoteFlags(Note(QUARTER, {Tone(kF4, 1)}), NoteFlag::AccidentalShown), Rest(QUARTER)});
        b.Layer(1, 2, 0, {Note(HALF, {Tone(kC5)})});
        Redraw();
        // SetReportDisplay hands back the display it replaces. TearDown needs it, because the new
        // one is a member that dies with the fixture.
        previousDisplay = SetReportDisplay(&display);
        // The measure a click leaves stays as it is, unless a test asks for the rests.
        GetSimpleEntryOptions().fillWithRests = false;
        // Starting from the selection tool, a test's first palette button has to activate Simple
        // Entry as well as choose the sub-tool.
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
        // A dialog (the tuplet's) is answered with OK unless a test answers otherwise.
        ASSERT_EQ(LoadResourceLibrary(), 0);
        AnswerDialogs({IDOK});
    }
    // Undone before the base class tears its part down: display is a member of this fixture, so
    // the previous display must be back in place while the fixture still exists, and the dialog
    // robot must not go on answering after the test.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        SetReportDisplay(previousDisplay);
        ToolWindowTest::TearDown();
    }
    // The document laid out and page 1 drawn at 100 % into the report table, as the page view draws it.
    static void Redraw() {
        // Spacing comes first, as the reports take their positions from the laid-out document.
        // Points read before a change to the music are worked out again after this call.
        RespaceDocument();
        DrawPageOneIntoReports(zoom);
    }
    // A palette button as the program's Simple Entry palette sends it.
    void Button(int subTool) { host->manager.OnCmdMsg(static_cast<UINT>(subTool), CN_COMMAND, nullptr); }
    // Looks the report up on each call, so the result follows the latest drawing. The measure must
    // be on the drawn page, since the found report is dereferenced at once. The staff is fixed at
    // 1.
    static const IMTREPORT& Measure(int16_t m) { return *GetIMTReportAt(FindIMTReport(1, m, nullptr)); }
    // An index beyond the drawn entries makes at throw, which fails the test instead of reading
    // past the end.
    static const ENTREPORT& Entry(int16_t m, size_t i) { return Measure(m).entries.at(i); }
    // The window y of a diatonic step on the treble staff of the measure.
    static int32_t StepY(int16_t m, int step) {
        // The clef's negated adjust is the step of the top line (10 in the treble clef), so below
        // counts half spaces down from it: E4 is 10 - 2 = 8, the bottom line, and C6 is 10 - 14 =
        // -4, two spaces above the staff. Report y grows upwards, hence the subtraction.
        const IMTREPORT& report = Measure(m);
        const int32_t half = StaffSpec(1, MeasPoint{m, 0}).GetStepSize();
        const int32_t below = -GetClefDef(0).adjust - step;
        // The report's lines are unscaled; the page is drawn at the report's scale.
        const auto y = static_cast<int32_t>((report.topLine * kHiResPerMVPU - below * half) * report.vScale / 100);
        return ReportRectToWindow(EHRECT{0, y, 1, y}).top;
    }
    static int32_t CentreX(const ENTREPORT& entry) {
        const RECT r = ReportRectToWindow(entry.GetHiResRect());
        return (r.left + r.right) / 2;
    }
    // Left of the notehead of the entry's note n: where its accidental stands.
    static int32_t AccidentalX(const ENTREPORT& entry, int n) {
        return ReportRectToWindow(entry.notes[n].GetHiResRect()).left - 3;
    }
    // After the last entry of the measure.
    static int32_t AfterLastX(int16_t m) { return ReportRectToWindow(Measure(m).GetHiResRect()).right - 10; }
    // Between the last entry drawn in the measure and its barline.
    static int32_t BehindLastX(int16_t m) {
        // Needs at least one drawn entry. A point halfway between the last entry and AfterLastX
        // stays behind the music as entries are added, which lets a test append notes one by one,
        // with a Redraw after each.
        const int32_t last = ReportRectToWindow(Measure(m).entries.back().GetHiResRect()).right;
        return (last + AfterLastX(m)) / 2;
    }
    // A click of the tool; whether it changed the score (it then made one undo step). The tool's own answer, whether
    // a staff-measure was hit, goes to hit.
    bool Click(POINT at, bool ctrl = false, bool shift = false, bool* hit = nullptr) {
        // The returned bool comes from the undo step number, not from OnMouseDown: a click can hit
        // a staff-measure, select something and still give false here. A step made for the rests
        // of the measure left counts as well, so a test of a single change needs that option off.
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = at.x, record.y = at.y;
        record.ctrl = ctrl, record.shift = shift;
        const uint32_t steps = GetLastUndoStepNumber();
        const bool answer = GetCurrentTool().OnMouseDown(&record);
        if (hit)
            *hit = answer;
        // Messages the click has posted are handled before the step number is read again, so a
        // change made by one of them is counted too.
        Pump();
        return GetLastUndoStepNumber() != steps;
    }

    ViewReportDisplay display;
    ReportDisplay* previousDisplay = nullptr;
    // The view's zoom of the page drawings.
    static inline float zoom = 100;
};

// One click of the table: the sub-tools pressed (in order, on a palette that starts empty), where it lands, and what
// the frame of the measure must show then.
struct ClickCase {
    const char* what;
    std::vector<int> buttons;
    // Whether an edit that would run past the measure's end is refused.
    bool overflowChecked;
    int16_t measure;
    // A function, not a point: the place is worked out when the case runs, from the reports as
    // drawn at the zoom of that moment. A stored point would fit one drawing only.
    std::function<POINT()> at;
    // False means refused: records and undo step stay as they were and the alert sounds once.
    bool changes;
    // Gets the frame of the case's measure, loaded from the records after the click. It is nullptr
    // where changes is false and is not called then.
    std::function<void(const TGRAF&)> check;
};

TEST_F(SimpleEntryToolTest, EachClickOfThePaletteIsOneUndoStepThatUndoRestores) {
    // Rows do not build on each other. Each starts from the music of SetUp, since a change is
    // undone and the page drawn again at the end of its turn, and a refused click leaves nothing
    // to undo.
    const std::vector<ClickCase> cases = {
        {"a quarter note after the half note at E4",
         {kCmdSimpleQuarterNoteTool},
         true,
         2,
         [] {
             // 2048 + 1024 = 3072, within the measure. The new entry starts where the half ends,
             // so its elldur is 2048.
             return POINT{AfterLastX(2), StepY(2, kE4)};
         },
         true,
         [](const TGRAF& f) {
             ASSERT_EQ(f.GetEntryCount(), 2);
             EXPECT_EQ(f.GetEntry(1)->dura, QUARTER);
             EXPECT_EQ(f.GetEntry(1)->notes[0].tcd, Tone(kE4));
             EXPECT_EQ(f.GetEntry(1)->elldur, HALF);
         }},
        {"a quarter rest after the half note",
         {kCmdSimpleQuarterRestTool},
         true,
         2,
         [] {
             // The same point as for the note before, but with a rest sub-tool chosen, so the
             // entry must come out as a rest.
             return POINT{AfterLastX(2), StepY(2, kE4)};
         },
         true,
         [](const TGRAF& f) {
             ASSERT_EQ(f.GetEntryCount(), 2);
             EXPECT_TRUE(f.GetEntry(1)->IsRest());
         }},
        {"a note in a full measure with the overflow check",
         {kCmdSimpleQuarterNoteTool},
         true,
         1,
         [] {
             // Four quarters are there already; a fifth would make 5120 of 4096.
             return POINT{AfterLastX(1), StepY(1, kE4)};
         },
         false,
         nullptr},
        {"a note in a full measure without the check",
         {kCmdSimpleQuarterNoteTool},
         false,
         1,
         [] {
             // The same click as before. With the check off the frame may run over, so it ends
             // with five entries.
             return POINT{AfterLastX(1), StepY(1, kE4)};
         },
         true,
         [](const TGRAF& f) { EXPECT_EQ(f.GetEntryCount(), 5); }},
        {"a shorter duration on a note of a full measure",
         {kCmdSimpleEighthNoteTool},
         true,
         1,
         [] {
             // The click is on G4 itself, so the entry takes the chosen duration instead of
             // gaining a note. It shrinks to 512, and the entry after it must then start at 512
             // instead of 1024.
             return POINT{CentreX(Entry(1, 0)), StepY(1, kG4)};
         },
         true,
         [](const TGRAF& f) {
             EXPECT_EQ(f.GetEntry(0)->dura, EIGHTH);
             EXPECT_EQ(f.GetEntry(1)->elldur, EIGHTH) << "the frame is timed again";
         }},
        {"a longer duration with the overflow check",
         {kCmdSimpleHalfNoteTool},
         true,
         1,
         [] {
             // A half in place of a quarter makes 2048 + 3 x 1024 = 5120, more than the 4096 the
             // measure holds.
             return POINT{CentreX(Entry(1, 0)), StepY(1, kG4)};
         },
         false,
         nullptr},
        {"a longer duration without the check",
         {kCmdSimpleHalfNoteTool},
         false,
         1,
         [] {
             return POINT{CentreX(Entry(1, 0)), StepY(1, kG4)};
         },
         true,
         [](const TGRAF& f) { EXPECT_EQ(f.GetEntry(0)->dura, HALF); }},
        {"a chord note on a quarter of the same duration",
         {kCmdSimpleQuarterNoteTool},
         true,
         1,
         [] {
             // The same duration but another line: B4 joins the chord. The measure's length does
             // not change, so the overflow check lets it pass. Notes are stored from the lowest
             // up, hence G4 at index 0.
             return POINT{CentreX(Entry(1, 0)), StepY(1, kB4)};
         },
         true,
         [](const TGRAF& f) {
             ASSERT_EQ(f.GetEntry(0)->numNotes, 2);
             EXPECT_EQ(f.GetEntry(0)->notes[0].tcd, Tone(kG4));
             EXPECT_EQ(f.GetEntry(0)->notes[1].tcd, Tone(kB4));
         }},
        {"the eraser on the sharp",
         {kCmdSimpleEraserTool},
         true,
         1,
         [] {
             // The point lies left of the notehead, on the accidental, and the eraser takes just
             // that: F sharp becomes a plain F and the shown flag goes, while the entry count
             // stays at four.
             return POINT{AccidentalX(Entry(1, 2), 0), StepY(1, kF4)};
         },
         true,
         [](const TGRAF& f) {
             ASSERT_EQ(f.GetEntryCount(), 4) << "the note stays";
             EXPECT_EQ(f.GetEntry(2)->notes[0].tcd, Tone(kF4));
             EXPECT_FALSE(f.GetEntry(2)->notes[0].flags & NoteFlag::AccidentalShown);
         }},
        {"the eraser on a notehead",
         {kCmdSimpleEraserTool},
         true,
         1,
         [] {
             // An entry with a single note goes as a whole when its notehead is erased. No rest
             // takes its place, so four entries become three.
             return POINT{CentreX(Entry(1, 1)), StepY(1, kG4)};
         },
         true,
         [](const TGRAF& f) { EXPECT_EQ(f.GetEntryCount(), 3); }},
        {"a dot on the half note",
         {kCmdSimpleDotTool},
         true,
         2,
         [] {
             // 2048 becomes 3072, still within 4096.
             return POINT{CentreX(Entry(2, 0)), StepY(2, kC5)};
         },
         true,
         [](const TGRAF& f) { EXPECT_EQ(f.GetEntry(0)->dura, HALF + QUARTER); }},
        {"a dot that would overflow",
         {kCmdSimpleDotTool},
         true,
         1,
         [] {
             // The quarter would grow to 1536 and the measure to 4608, so the check refuses the
             // dot.
             return POINT{CentreX(Entry(1, 0)), StepY(1, kG4)};
         },
         false,
         nullptr},
        {"a tie from the first G to the second",
         {kCmdSimpleTieTool},
         true,
         1,
         [] {
             // A tie is kept at both ends, with one flag on the note it starts from and one on the
             // note it reaches. The single click must set both.
             return POINT{CentreX(Entry(1, 0)), StepY(1, kG4)};
         },
         true,
         [](const TGRAF& f) {
             EXPECT_TRUE(f.GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
             EXPECT_TRUE(f.GetEntry(1)->notes[0].flags & NoteFlag::TiedPrevious);
         }},
        {"a grace note",
         {kCmdSimpleGraceNoteTool},
         true,
         1,
         [] {
             // The measure is full and the check is on, yet the click goes through: turning a
             // quarter into a grace note must not count as an overflow.
             return POINT{CentreX(Entry(1, 0)), StepY(1, kG4)};
         },
         true,
         [](const TGRAF& f) { EXPECT_TRUE(f.GetEntry(0)->IsGrace()); }},
        {"a triplet",
         {kCmdSimpleTupletTool},
         true,
         2,
         [] {
             // The dialog is answered with OK, which takes its initial 3 in the time of 2, in
             // units of the entry's own duration. The triplet spans two halves, 4096, and so just
             // fills measure 2. The first half lasts 2048 x 2 / 3 = 1365.33, and the tolerance of
             // 1 leaves the rounding open.
             return POINT{CentreX(Entry(2, 0)), StepY(2, kC5)};
         },
         true,
         [](const TGRAF& f) {
             const TENTRY& first = *f.GetEntry(0);
             EXPECT_TRUE(first.HasTuplets());
             TupletDef def;
             ASSERT_TRUE(def.Load(first.entnum, 0));
             EXPECT_EQ(def.tupNum, 3);
             EXPECT_EQ(def.refNum, 2);
             EXPECT_EQ(def.tupSymDur, HALF);
             EXPECT_NEAR(first.actdur, HALF * 2 / 3, 1);
         }},
    };
    // A click lands where the page is drawn at any zoom.
    for (const float z : {100.0f, 200.0f})
        for (const ClickCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(static_cast<int>(z)) + " %");
            // Drawn here only when the zoom changes, because the case before left the page drawn
            // with the right music.
            if (zoom != z) {
                zoom = z;
                Redraw();
            }
            // The palette keeps its state between clicks, and picking a chosen sub-tool again may
            // take it off, so each row starts with an empty one.
            GetSimpleEntryPalette() = SimpleEntryPalette();
            GetSimpleEntryOptions().checkOverflow = c.overflowChecked;
            for (int button : c.buttons)
                Button(button);
            // Taken after the buttons, so whatever differs later comes from the click alone.
            const std::string before = DumpEntryRecords();
            const uint32_t steps = GetLastUndoStepNumber();
            const size_t beeps = ui->beeps.size();
            // Cleared right before the click, so the redraw count further down does not take in
            // earlier drawing.
            host->log.clear();
            EXPECT_EQ(Click(c.at()), c.changes);
            // A refused click must leave no trace but one alert: no changed record and no empty
            // undo step.
            if (!c.changes) {
                EXPECT_EQ(DumpEntryRecords(), before);
                EXPECT_EQ(GetLastUndoStepNumber(), steps);
                EXPECT_EQ(ui->beeps.size(), beeps + 1) << "the alert sounds";
                continue;
            }
            EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
            EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "redraw 4096"), 0) << "redrawn in place";
            // Loaded afresh from the records, so the check sees what was stored, not what was
            // drawn.
            c.check(LoadedLayer(1, c.measure, 0));
            // One undo has to be enough, which also shows that a change touching several records
            // was kept in a single step. The page is then drawn again, as the reports may still
            // show the changed frame and the next row takes its point from them.
            UndoStep();
            EXPECT_EQ(DumpEntryRecords(), before) << "undo gives the frame's records back";
            Redraw();
        }
}

TEST_F(SimpleEntryToolTest, ATieOnTheLastNoteOfAMeasureReachesTheNextMeasuresNote) {
    // Measure 1 now ends on the C5 with which measure 2 begins, so the tie has a note of the same
    // pitch to reach across the barline. Without the Redraw that follows, Entry(1, 1) would still
    // be the old second G4.
    StoreLayer(1, 1, 0, {Note(HALF + QUARTER, {Tone(kG4)}), Note(QUARTER, {Tone(kC5)})});
    Redraw();
    Button(kCmdSimpleQuarterNoteTool); // the tool is active; the tie alone is chosen
    GetSimpleEntryPalette() = SimpleEntryPalette();
    Button(kCmdSimpleTieTool);
    const std::string before = DumpEntryRecords();
    ASSERT_TRUE(Click(POINT{CentreX(Entry(1, 1)), StepY(1, kC5)}));
    EXPECT_TRUE(LoadedLayer(1, 1, 0).GetEntry(1)->notes[0].flags & NoteFlag::TiedNext);
    EXPECT_TRUE(LoadedLayer(1, 2, 0).GetEntry(0)->notes[0].flags & NoteFlag::TiedPrevious);
    UndoStep();
    EXPECT_EQ(DumpEntryRecords(), before) << "one undo step takes back both measures";
}

TEST_F(SimpleEntryToolTest, InAnotherKeyTheClickedLineGivesThatKeysStep) {
    MSPEC spec(2);
    spec.key = 1; // G major
    ASSERT_TRUE(spec.Save());
    Redraw();
    KeySigInfo g;
    g.LoadForMeasure(1, 2);
    // How many steps the key's reference note lies from middle C. Stored tone codes count from
    // that note, not from C, so the E line gives kE4 - gSteps. The ASSERT keeps the test
    // meaningful: with 0 the expected code would be the same as in C major.
    const int gSteps = g.GetAttributes().harmRefer + g.GetTonalCentre();
    ASSERT_NE(gSteps, 0);
    Button(kCmdSimpleQuarterNoteTool);
    ASSERT_TRUE(Click(POINT{AfterLastX(2), StepY(2, kE4)}));
    const TGRAF frame = LoadedLayer(1, 2, 0);
    ASSERT_EQ(frame.GetEntryCount(), 2);
    EXPECT_EQ(frame.GetEntry(1)->notes[0].tcd, Tone(kE4 - gSteps)) << "the E line, the key's sixth step";
    Redraw();
    // The way back: the stored code, drawn in the new key, must land on the line that was clicked.
    // Two pixels are left for rounding.
    const RECT head = ReportRectToWindow(Entry(2, 1).notes[0].GetHiResRect());
    EXPECT_NEAR((head.top + head.bottom) / 2, StepY(2, kE4), 2) << "drawn on the clicked line";
}

// The window point at the middle of a drawn report.
POINT MiddleOf(const Report_Object& report) {
    const RECT r = ReportRectToWindow(report.GetHiResRect());
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(SimpleEntryToolTest, TheEraserTakesATupletOrATieUnderItAndLeavesTheNotes) {
    Button(kCmdSimpleQuarterNoteTool); // the tool is active; the tuplet alone is chosen
    GetSimpleEntryPalette() = SimpleEntryPalette();
    Button(kCmdSimpleTupletTool);
    // The tuplet and the tie are made with the tool's own clicks: a triplet on the half of measure
    // 2, then a tie between the first two notes of measure 1. The palette is emptied in between,
    // so that the tie is chosen without the tuplet.
    ASSERT_TRUE(Click(POINT{CentreX(Entry(2, 0)), StepY(2, kC5)}));
    GetSimpleEntryPalette() = SimpleEntryPalette();
    Button(kCmdSimpleTieTool);
    ASSERT_TRUE(Click(POINT{CentreX(Entry(1, 0)), StepY(1, kG4)}));
    Redraw();
    // Read after Redraw, since the table must hold the reports of the new tie and tuplet. Each
    // count has to be 1, so that index 0 is surely the one just made.
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.multiPoint.tuplets.size(), 1u);
    ASSERT_EQ(table.multiPoint.ties.size(), 1u);
    const POINT tuplet = MiddleOf(table.multiPoint.tuplets[0]);
    const POINT tie = MiddleOf(table.multiPoint.ties[0]);

    GetSimpleEntryPalette() = SimpleEntryPalette();
    Button(kCmdSimpleEraserTool);
    // Taken with the triplet and the tie in place: the state that the refused click must keep and
    // the undo must return to.
    const std::string tied = DumpEntryRecords();
    // As a triplet, the half and the rests that fill it take 3 x 2048 x 2 / 3 = 4096. Without the
    // tuplet they would take 6144, which the overflow check refuses.
    EXPECT_FALSE(Click(tuplet)) << "three halves would overflow the measure: the tuplet stays";
    EXPECT_EQ(DumpEntryRecords(), tied);
    GetSimpleEntryOptions().checkOverflow = false;
    ASSERT_TRUE(Click(tuplet));
    const TGRAF second = LoadedLayer(1, 2, 0);
    ASSERT_EQ(second.GetEntryCount(), 3) << "the note and the rests of the triplet stay";
    EXPECT_FALSE(second.GetEntry(0)->HasTuplets());
    // A tuplet leaves two traces that both must go: the mark in the entry and the definition
    // stored under the entry's number. With them gone the half lasts its full 2048 again.
    EXPECT_EQ(TupletDef::Count(second.GetEntry(0)->entnum), 0);
    EXPECT_EQ(second.GetEntry(0)->actdur, HALF);
    UndoStep();
    // The entry number in the frame loaded earlier still serves here, as undo brings the
    // definition back under the same number.
    EXPECT_EQ(TupletDef::Count(second.GetEntry(0)->entnum), 1) << "undo gives the tuplet back";
    EXPECT_EQ(DumpEntryRecords(), tied);

    Redraw();
    // The tie's point was worked out before the tuplet was erased. It still fits, because undo and
    // Redraw have brought the same music back. Just as the tie set a flag at both ends, the eraser
    // must clear both.
    ASSERT_TRUE(Click(tie));
    const TGRAF first = LoadedLayer(1, 1, 0);
    ASSERT_EQ(first.GetEntryCount(), 4) << "the notes stay";
    EXPECT_FALSE(first.GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
    EXPECT_FALSE(first.GetEntry(1)->notes[0].flags & NoteFlag::TiedPrevious);
}

TEST_F(SimpleEntryToolTest, AnErasedEntryTakesTheNoteAlignedExpressionsAtItsPositionWithIt) {
    // Appends an expression to measure 1 on staff 1 and tells whether it was stored. The layer
    // goes into flag counted from 1, with 0 for an expression that belongs to no layer.
    // LoadedLayer counts from 0, so flag 1 is the layer of the clicked entries.
    auto assign = [](int32_t position, uint16_t layer) {
        ScoreExpressionRecord record;
        record.dynumber = 1; // a definition never saved: placed by a note
        record.staffAssign = 1;
        record.horzMdurOffLo = static_cast<uint16_t>(position);
        record.flag = layer;
        return AppendMeasureExpression(1, record) >= 0;
    };
    // Of these four, the first and the last stand at 1024 and belong to no layer or to the erased
    // entry's own, so they go with the second G4. The one at 0 is kept for its position, the one
    // with layer 2 for its layer.
    ASSERT_TRUE(assign(QUARTER, 0));
    ASSERT_TRUE(assign(0, 0));
    ASSERT_TRUE(assign(QUARTER, 2));
    ASSERT_TRUE(assign(QUARTER, 1));
    Button(kCmdSimpleEraserTool);
    ASSERT_TRUE(Click(POINT{CentreX(Entry(1, 1)), StepY(1, kG4)}));
    ASSERT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 3);
    ASSERT_EQ(CountMeasureExpressions(1), 2) << "those of its layer or of none";
    ScoreExpressionRecord kept;
    // What is left closes up: the second and third appended are now at indices 0 and 1.
    ASSERT_TRUE(LoadMeasureExpression(1, 0, kept));
    EXPECT_EQ(kept.GetPosition(), 0);
    ASSERT_TRUE(LoadMeasureExpression(1, 1, kept));
    EXPECT_EQ(kept.GetLayer(), 2) << "another layer's stays";
    // The expressions are part of the same undo step as the entry, so one undo brings the count
    // back to four.
    UndoStep();
    EXPECT_EQ(CountMeasureExpressions(1), 4);
}

TEST_F(SimpleEntryToolTest, TheTupletDialogDefinesTheTupletAndMayKeepItsValuesForTheNext) {
    constexpr int kTupletDialog = 5056, kEighthPosition = 6;
    std::u16string shownCount;
    int shownUnit = 0;
    // The callback reads what the dialog shows before it writes over it. Controls 5 and 6 hold the
    // tuplet's count and unit, 8 and 9 the count and unit it stands in for, and 14 is the box that
    // keeps the values. The combo box index starts at 0 and the popup position at 1, hence the + 1
    // and - 1.
    AnswerDialogs({IDOK}, [&](HWND dialog) {
        WCHAR text[8] = {};
        GetDlgItemTextW(dialog, 5, text, 8);
        shownCount = text;
        shownUnit = static_cast<int>(SendDlgItemMessageW(dialog, 6, CB_GETCURSEL, 0, 0)) + 1;
        SetDlgItemInt(dialog, 5, 5, FALSE);
        SendDlgItemMessageW(dialog, 6, CB_SETCURSEL, kEighthPosition - 1, 0);
        SetDlgItemInt(dialog, 8, 4, FALSE);
        SendDlgItemMessageW(dialog, 9, CB_SETCURSEL, kEighthPosition - 1, 0);
        CheckDlgButton(dialog, 14, BST_CHECKED);
    });
    Button(kCmdSimpleQuarterNoteTool); // the tool is active; the tuplet alone is chosen
    GetSimpleEntryPalette() = SimpleEntryPalette();
    Button(kCmdSimpleTupletTool);
    const POINT half{CentreX(Entry(2, 0)), StepY(2, kC5)};
    ASSERT_TRUE(Click(half));
    ASSERT_EQ(shownDialogs, std::vector<int>{kTupletDialog});
    EXPECT_EQ(shownCount, u"3") << "a triplet to start with";
    EXPECT_EQ(shownUnit, 1) << "of the entry's duration";
    // Five eighths in the time of four: the written half is worth four of the five, 2048 of 2560,
    // so one eighth rest of 512 completes the tuplet.
    auto expectFiveEighths = [](const TGRAF& f) {
        ASSERT_EQ(f.GetEntryCount(), 2) << "an eighth rest fills the span";
        EXPECT_TRUE(f.GetEntry(1)->IsRest());
        EXPECT_EQ(f.GetEntry(1)->dura, EIGHTH);
        TupletDef def;
        ASSERT_TRUE(def.Load(f.GetEntry(0)->entnum, 0));
        EXPECT_EQ(def.tupNum, 5);
        EXPECT_EQ(def.tupSymDur, EIGHTH);
        EXPECT_EQ(def.refNum, 4);
        EXPECT_EQ(def.refDur, EIGHTH);
    };
    expectFiveEighths(LoadedLayer(1, 2, 0));
    // The ticked box changes two places: the options used for the next tuplet, and the program
    // option slots, where the slot after the count holds the unit.
    EXPECT_EQ(GetSimpleEntryOptions().tupletCount, 5) << "kept for the next tuplets";
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::SimpleEntryTuplet), 5) << "and with the program options";
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::SimpleEntryTuplet + 1), EIGHTH);
    UndoStep();
    Redraw();

    shownDialogs.clear();
    // Shift takes the kept five in the time of four, not the triplet the first dialog started
    // with. Had a dialog come up, shownDialogs would not be empty.
    ASSERT_TRUE(Click(half, false, true));
    EXPECT_TRUE(shownDialogs.empty()) << "Shift makes the tuplet without asking";
    expectFiveEighths(LoadedLayer(1, 2, 0));
    Redraw();
    // On an entry that already has a tuplet the same sub-tool takes it off, and it needs no dialog
    // for that even without Shift.
    ASSERT_TRUE(Click(half));
    EXPECT_FALSE(LoadedLayer(1, 2, 0).GetEntry(0)->HasTuplets()) << "a second click takes the tuplet off";
    EXPECT_TRUE(shownDialogs.empty());

    Redraw();
    // The half has no tuplet now, so the click asks once more. Cancel differs from a refusal: the
    // records and the undo step stay the same, but no alert sounds, and nothing is left selected.
    AnswerDialogs({IDCANCEL});
    const std::string before = DumpEntryRecords();
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(Click(half));
    EXPECT_EQ(shownDialogs.size(), 1u);
    EXPECT_EQ(DumpEntryRecords(), before);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    EXPECT_TRUE(ui->beeps.empty()) << "a cancelled dialog is silent";
    EXPECT_EQ(GetNoteSelection().entry, 0);
}

TEST(SimpleTupletUnits, PopupPositionsAndDurations) {
    // Position 1 stands for the entry's own duration and gives 0. Positions run from 1 to 11; 0
    // and 12 lie outside and give 0 as well. The way back cannot be exact for a duration that is
    // not in the list: 100 gives position 5, the same as 768.
    const struct {
        int position;
        int32_t unit;
    } table[] = {{1, 0}, {2, 2048}, {3, 1536}, {6, 512}, {11, 64}, {0, 0}, {12, 0}};
    for (const auto& c : table)
        EXPECT_EQ(SimpleTupletUnitAt(c.position), c.unit) << c.position;
    EXPECT_EQ(SimpleTupletPositionOf(0), 1);
    EXPECT_EQ(SimpleTupletPositionOf(768), 5);
    EXPECT_EQ(SimpleTupletPositionOf(64), 11);
    EXPECT_EQ(SimpleTupletPositionOf(100), 5) << "a duration outside the list";
}

TEST_F(SimpleEntryToolTest, OnAPercussionStaffANoteTakesTheMapsNoteTypeNearestTheMouse) {
    constexpr uint16_t kBassDrum = 2, kSnare = 4;
    // Displacements above middle C, which a percussion staff puts where the treble clef does.
    constexpr int16_t kBassDrumPosition = 3, kSnarePosition = 7;
    // The click needs all of this to treat the staff as percussion: the staff's flag, a map with
    // two note types at their positions, and the record that joins staff 1 to map 1. The page is
    // drawn after all of it.
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(1));
    ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Kit")));
    for (const auto& [type, position] : {std::pair{kBassDrum, kBassDrumPosition}, std::pair{kSnare, kSnarePosition}}) {
        PercussionNoteInfo info;
        info.noteType = type;
        info.staffPosition = position;
        ASSERT_GE(AppendPercussionEntry(1, info), 0);
    }
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
    Redraw();
    Button(kCmdSimpleQuarterNoteTool);
    // One step above the snare: 1 away from it and 5 away from the bass drum. The snare is the
    // nearest type, although no type lies at exactly this height.
    const POINT above{AfterLastX(2), StepY(2, kSnarePosition + 1)};
    ASSERT_TRUE(UpdateSimpleEntryPreview(above));
    EXPECT_EQ(GetSimpleEntryState().percussionNoteType, kSnare);
    // 10 - 7 = 3 half spaces below the top line, where the snare stands, not 2, where the mouse
    // is.
    EXPECT_EQ(GetSimpleEntryOverlays().previewSteps, -GetClefDef(0).adjust - kSnarePosition) << "on the snare's line";
    ASSERT_TRUE(Click(above));
    const TGRAF frame = LoadedLayer(1, 2, 0);
    ASSERT_EQ(frame.GetEntryCount(), 2);
    const TENTRY& added = *frame.GetEntry(1);
    EXPECT_EQ(added.notes[0].tcd, Tone(kSnarePosition));
    EXPECT_TRUE(added.ef & EntryFlag::NoteDetails);
    // The type is not part of the tone code. It has a record of its own, found by entry number and
    // note ID, and NoteDetails marks the entry that has one.
    EXPECT_EQ(NoteCodeRec(added.entnum, static_cast<int16_t>(added.notes[0].GetNoteID())).noteType, kSnare);
    UndoStep();
    EXPECT_EQ(LoadedLayer(1, 2, 0).GetEntryCount(), 1);
}

TEST_F(SimpleEntryToolTest, OnTablatureAClickEntersTheClickedStringAtTheFretAskedFor) {
    StaffSpec spec(1);
    // Style 4 makes this a tablature staff, as IsTablature confirms in a later test.
    spec.SetNotationStyle(4);
    ASSERT_TRUE(spec.Save(1));
    Redraw();
    Button(kCmdSimpleQuarterNoteTool);
    // The six strings of the default instrument from the top line down: string 2 (B3) two steps below it.
    constexpr int kTopLine = 10, kB3 = -1, kC4 = 0;
    // Strings lie two steps apart, so string 1 is at step 10 and string 2 at step 8. The step only
    // names the height on the staff here; the pitch comes from the string and the fret.
    const POINT secondString{AfterLastX(2), StepY(2, kTopLine - 2)};
    // With no fret asked for, the click enters the open string. The string is stored apart from
    // the pitch, since the same pitch may be playable on another string.
    ASSERT_TRUE(Click(secondString));
    TGRAF frame = LoadedLayer(1, 2, 0);
    ASSERT_EQ(frame.GetEntryCount(), 2);
    EXPECT_EQ(frame.GetEntry(1)->notes[0].tcd, Tone(kB3)) << "the open string";
    EXPECT_EQ(LoadNoteString(frame.GetEntry(1)->entnum, frame.GetEntry(1)->notes[0].GetNoteID()), 2);
    UndoStep();
    Redraw();
    // Fret 1 raises the B by a semitone to C4. The click uses the fret up and leaves -1, which
    // stands for no fret asked for.
    GetSimpleEntryState().pendingFret = 1;
    ASSERT_TRUE(Click(secondString));
    frame = LoadedLayer(1, 2, 0);
    EXPECT_EQ(frame.GetEntry(1)->notes[0].tcd, Tone(kC4)) << "the first fret";
    EXPECT_EQ(GetSimpleEntryState().pendingFret, -1) << "the fret is used once";
}

// The pitch under the mouse: the line or space under the window y at the staff-measure's own scale, the
// displacement it gives in the clef and key; on tablature the string under it and the fret's pitch on it.
TEST_F(SimpleEntryToolTest, ThePitchUnderTheMouseIsTheLineAtTheReportsScale) {
    KeySigInfo key;
    key.LoadForMeasure(1, 1);
    const StaffSpec spec(1, MeasPoint{1, 0});
    constexpr int16_t kTrebleClef = 0;
    constexpr int kTopLineStep = 10;
    for (const float scale : {100.0f, 75.0f, 50.0f})
        for (const int step : {kE4, kF4, kG4, kB4, kC5, kTopLineStep + 3, kE4 - 5}) {
            // A copy, so that the scale can be changed without touching the report table.
            IMTREPORT report = Measure(1);
            report.vScale = scale;
            const int32_t half = spec.GetStepSize();
            const int32_t below = -GetClefDef(kTrebleClef).adjust - step;
            // The same sum as in StepY, but with the scale of the copy. The helper reads the
            // report in the table and would not see the changed scale.
            const auto y64 = static_cast<int32_t>((report.topLine * kHiResPerMVPU - below * half) * scale / 100);
            const int32_t y = ReportRectToWindow(EHRECT{0, y64, 1, y64}).top;
            // staffPosition counts from the top line with up as positive: E4 gives 2 - 10 = -8.
            // StaffPositionAtWindowY has the same sign, so the preview's count downwards is its
            // negative, 8. On a staff without tablature string is 0.
            MousePitchPlace place;
            EXPECT_EQ(PitchFromMousePosition(place, &report, spec, report.topLine, y, kTrebleClef, 0, key), step)
                << step << " at " << scale << " %";
            EXPECT_EQ(place.staffPosition, step - kTopLineStep) << step << " at " << scale << " %";
            EXPECT_EQ(place.string, 0);
            EXPECT_EQ(-StaffPositionAtWindowY(&report, spec, report.topLine, y), kTopLineStep - step)
                << "the preview's half spaces below the top line";
        }

    StaffSpec tab(1);
    tab.SetNotationStyle(4);
    ASSERT_TRUE(tab.Save(1));
    Redraw();
    // Loaded after the save and the Redraw, because spec still describes the staff as it was
    // before it became tablature.
    const StaffSpec strings(1, MeasPoint{1, 0});
    ASSERT_TRUE(strings.IsTablature());
    // String 2 (B3) two half spaces below the top line; the sixth string is the lowest.
    constexpr int kB3 = -1, kC4 = 0;
    // Strings lie at 0, 2, 4, 6, 8 and 10 half spaces below the top. A click at 20, far under the
    // staff, takes the sixth and last string, whose open step is -12. Fret 200 is out of range and
    // gives step 0, though the string is still named.
    const struct Case {
        int halfSpacesBelowTop;
        int32_t fret;
        int32_t string;
        int step;
    } cases[] = {
        {2, 0, 2, kB3}, {2, 1, 2, kC4}, {0, 0, 1, kE4}, {20, 0, 6, -12}, {2, 200, 2, 0},
    };
    for (const Case& c : cases) {
        const IMTREPORT& report = Measure(1);
        MousePitchPlace place;
        EXPECT_EQ(PitchFromMousePosition(place, &report, strings, report.topLine,
                                         StepY(1, kTopLineStep - c.halfSpacesBelowTop), kTrebleClef, c.fret, key),
                  c.step)
            << c.halfSpacesBelowTop << " fret " << c.fret;
        EXPECT_EQ(place.string, c.string) << c.halfSpacesBelowTop << " fret " << c.fret;
    }
    // Between two strings the nearer one counts: a click 0.7 half spaces below the top line (the rounded line or
    // space is the one below) is on the first string, 1.3 below on the second.
    for (const auto& [tenths, string] : {std::pair{7, 1}, std::pair{13, 2}}) {
        IMTREPORT report = Measure(1);
        report.vScale = 100;
        const int32_t half = strings.GetStepSize();
        const auto y64 = static_cast<int32_t>(report.topLine * kHiResPerMVPU - half * tenths / 10);
        MousePitchPlace place;
        PitchFromMousePosition(place, &report, strings, report.topLine, ReportRectToWindow(EHRECT{0, y64, 1, y64}).top,
                               kTrebleClef, 0, key);
        // Both heights round to the half space below the top line, which has no string of its own.
        // So the string has to come from the unrounded height: 0.7 is nearer to the string at 0,
        // 1.3 to the one at 2.
        EXPECT_EQ(place.staffPosition, -1) << tenths;
        EXPECT_EQ(place.string, string) << tenths;
    }
}

TEST_F(SimpleEntryToolTest, TheNoteToolOnANoteAlreadyThereSelectsItSilently) {
    Button(kCmdSimpleQuarterNoteTool);
    const std::string before = DumpEntryRecords();
    // The chosen quarter is the quarter already there, at the same pitch, so nothing is left to
    // change. Unlike a refusal this sounds no alert. The note is selected instead, with bit 0 of
    // the mask for the entry's first note.
    EXPECT_FALSE(Click(POINT{CentreX(Entry(1, 1)), StepY(1, kG4)}));
    EXPECT_EQ(DumpEntryRecords(), before);
    EXPECT_TRUE(ui->beeps.empty()) << "no alert";
    EXPECT_EQ(GetNoteSelection().entry, Entry(1, 1).entryNumber);
    EXPECT_EQ(GetNoteSelection().mask, 0x1u);
}

TEST_F(SimpleEntryToolTest, CtrlClicksSelectWithoutChangingAndShiftExtends) {
    Button(kCmdSimpleQuarterNoteTool);
    // A chord to pick notes from.
    ASSERT_TRUE(Click(POINT{CentreX(Entry(1, 0)), StepY(1, kB4)}));
    Redraw();
    const std::string before = DumpEntryRecords();
    const int32_t entry = Entry(1, 0).entryNumber;
    // Bit n of the mask is the entry's note n, from the lowest up. The chord is G4 and B4, so B4
    // alone gives 0x2, and G4 with Shift adds 0x1 to make 0x3. The false results say that none of
    // these clicks made an undo step.
    EXPECT_FALSE(Click(POINT{CentreX(Entry(1, 0)), StepY(1, kB4)}, true));
    EXPECT_EQ(GetNoteSelection().entry, entry);
    EXPECT_EQ(GetNoteSelection().mask, 0x2u) << "only the clicked note";
    EXPECT_FALSE(Click(POINT{CentreX(Entry(1, 0)), StepY(1, kG4)}, true, true));
    EXPECT_EQ(GetNoteSelection().mask, 0x3u) << "Shift adds the note";
    EXPECT_FALSE(Click(POINT{AfterLastX(2), StepY(2, kG4)}, true));
    EXPECT_EQ(GetNoteSelection().entry, 0) << "between entries the selection goes";
    EXPECT_EQ(DumpEntryRecords(), before);
}

TEST_F(SimpleEntryToolTest, AClickSelectsWhatItEnteredAndTheCaretFollows) {
    GetSimpleEntryOptions().caret = true;
    Button(kCmdSimpleQuarterNoteTool);
    ASSERT_TRUE(Click(POINT{AfterLastX(2), StepY(2, kE4)}));
    const TGRAF frame = LoadedLayer(1, 2, 0);
    ASSERT_EQ(frame.GetEntryCount(), 2);
    // The selection must hold the number of the entry in the stored frame, so a number used only
    // while the entry was pending would fail here.
    EXPECT_EQ(GetNoteSelection().entry, frame.GetEntry(1)->entnum) << "the new entry once it is stored";
    const SimpleEntryState& state = GetSimpleEntryState();
    EXPECT_EQ(state.caretMeasure, 2);
    // 2048 + 1024 = 3072, the place where the next entry would start.
    EXPECT_EQ(state.caretPosition, HALF + QUARTER) << "after what was entered";
    EXPECT_GT(GetSimpleEntryOverlays().caret.bottom, GetSimpleEntryOverlays().caret.top) << "the caret is shown";
}

// Eighths clicked one after another behind the half C5 of a 4/4 measure: a beam starts on every beat, and beats 3-4
// share one only when the document's option to beam four eighths asks for it.
TEST_F(SimpleEntryToolTest, EighthsClickedAfterTheMusicAreBeamedByTheBeats) {
    struct BeamCase {
        int16_t options;
        // One expected flag for each entry, the half first. The eighths start at 2048, 2560, 3072
        // and 3584. With options 0 those on a beat, 2048 and 3072, begin a beam; with
        // kBeamFourEighths only the one at 2048 does.
        std::vector<bool> breaks;
    };
    // The option belongs to the document options and not to the fixture, so the test puts it back
    // at its end.
    const int16_t saved = GetDocOptions().beamFlags;
    Button(kCmdSimpleEighthNoteTool);
    for (const BeamCase& c : {BeamCase{0, {true, true, false, true, false}},
                              BeamCase{kBeamFourEighths, {true, true, false, false, false}}}) {
        SCOPED_TRACE(c.options);
        GetDocOptions().beamFlags = c.options;
        // Each case starts again from the lone half. Otherwise the second would find the measure
        // already full of the first one's eighths.
        StoreLayer(1, 2, 0, {Note(HALF, {Tone(kC5)})});
        Redraw();
        for (const int step : {kD5, kE5, kG5, kF5}) {
            // The place behind the last entry moves with each new note, so it is worked out again
            // from a fresh drawing. An old point could land on a note and add to it or change it
            // instead.
            ASSERT_TRUE(Click(POINT{BehindLastX(2), StepY(2, step)})) << step;
            Redraw();
        }
        const TGRAF frame = LoadedLayer(1, 2, 0);
        ASSERT_EQ(frame.GetEntryCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((frame.GetEntry(i)->ef & kBeamBreak) != 0, c.breaks[static_cast<size_t>(i)]) << "entry " << i;
    }
    GetDocOptions().beamFlags = saved;
}

// Above the staff a click enters the note the preview shows there: G5 half a space above the top line, C6 on the
// second ledger line; eleven spaces above the staff there is no staff-measure to enter into.
TEST_F(SimpleEntryToolTest, AClickAboveTheStaffEntersTheNoteOnItsLedgerLines) {
    Button(kCmdSimpleQuarterNoteTool);
    for (const int step : {kG5, kC6}) {
        // The two quarters fill the room behind the half exactly, up to 4096, so the overflow
        // check has no reason to refuse either.
        ASSERT_TRUE(Click(POINT{BehindLastX(2), StepY(2, step)})) << step;
        Redraw();
    }
    const TGRAF frame = LoadedLayer(1, 2, 0);
    ASSERT_EQ(frame.GetEntryCount(), 3);
    EXPECT_EQ(frame.GetEntry(1)->notes[0].tcd, Tone(kG5));
    EXPECT_EQ(frame.GetEntry(2)->notes[0].tcd, Tone(kC6));
    // Starts as true, so the false checked below must have come from the tool's answer.
    bool hit = true;
    EXPECT_FALSE(Click(POINT{BehindLastX(1), StepY(1, kF5 + 2 * 11)}, false, false, &hit));
    EXPECT_FALSE(hit);
}

TEST_F(SimpleEntryToolTest, TheCaretLineIsClampedAndNamesAStringOnTablature) {
    GetSimpleEntryOptions().caret = true;
    Button(kCmdSimpleQuarterNoteTool);
    SimpleEntryState& state = GetSimpleEntryState();
    state.caretLine = 0;
    // The line is kept within -20 and 30: 0 - 25 stops at -20, then comes -17, then -17 + 60 = 43
    // stops at 30, then 29. Down the staff is positive, so the Up key below takes 29 to 28.
    const struct { int32_t delta, line; } standard[] = {{-25, -20}, {3, -17}, {60, 30}, {-1, 29}};
    for (const auto& c : standard) {
        state.StepCaretLine(c.delta);
        EXPECT_EQ(state.caretLine, c.line) << c.delta;
    }
    TM_KEYDOWN_DATA up;
    up.window = host->view;
    up.key = kVirtualKeyMark | VK_UP;
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&up));
    EXPECT_EQ(state.caretLine, 28) << "Up moves the caret a step up the staff";

    StaffSpec spec(1);
    spec.SetNotationStyle(4);
    ASSERT_TRUE(spec.Save(1));
    state.caretLine = 0;
    // Here the line is an even number from 0 to 10, one for each string. An odd result goes on to
    // the next string in the direction of the move: 2 + 3 = 5 becomes 6, and 10 - 3 = 7 becomes 6
    // too. A move that is too long stops at the first or last string.
    const struct { int32_t delta, line; } tablature[] = {{1, 2}, {1, 4}, {-1, 2}, {3, 6}, {20, 10}, {-3, 6}, {-30, 0}};
    for (const auto& c : tablature) {
        state.StepCaretLine(c.delta);
        EXPECT_EQ(state.caretLine, c.line) << c.delta;
    }
    // When a line is set outright, an odd one goes to the string below it: 3 becomes 4 and 9
    // becomes 10.
    state.SetCaretLine(3);
    EXPECT_EQ(state.caretLine, 4);
    state.SetCaretLine(9);
    EXPECT_EQ(state.caretLine, 10) << "six strings";
}

TEST_F(SimpleEntryToolTest, ACaretBeyondTheScoreGoesBackToMeasureOne) {
    SimpleEntryState& state = GetSimpleEntryState();
    // The score has two measures and one staff, so neither the measure nor the staff exists. The
    // position must go too, as it belonged to a place that is not there.
    state.caretMeasure = 9;
    state.caretPosition = QUARTER;
    state.caretStaff = 5;
    state.ValidateCaret();
    EXPECT_EQ(state.caretMeasure, 1);
    EXPECT_EQ(state.caretStaff, 1);
    EXPECT_EQ(state.caretPosition, 0);
    // The arguments are staff, measure and position. Measure 2 holds only the half, so 4096 is cut
    // back to 2048.
    state.MoveCaret(1, 2, WHOLE);
    EXPECT_EQ(state.caretPosition, HALF) << "no later than the end of the frame's last entry";
}

TEST_F(SimpleEntryToolTest, ACaretTheViewDoesNotWhollyShowGoesToTheFirstStaffMeasureShown) {
    GetSimpleEntryOptions().caret = true;
    SimpleEntryState& state = GetSimpleEntryState();
    // Both rectangles are taken before the view is resized. The ASSERT makes sure that measure 2
    // reaches further right than measure 1, since the test depends on a narrower view cutting
    // through measure 2 first.
    const RECT second = ReportRectToWindow(Measure(2).GetHiResRect());
    const RECT first = ReportRectToWindow(Measure(1).GetHiResRect());
    ASSERT_LT(first.right, second.right);
    state.MoveCaret(1, 2, QUARTER);
    // The view cut through measure 2.
    ASSERT_TRUE(MoveWindow(host->view, 10, 20, (second.left + second.right) / 2, 400, FALSE));
    // Activating the tool checks the caret against the view. Measure 2 is shown only in part, so
    // the caret goes to the start of measure 1 and loses its position of 1024.
    Button(kCmdSimpleQuarterNoteTool);
    EXPECT_EQ(state.caretMeasure, 1);
    EXPECT_EQ(state.caretPosition, 0);

    ASSERT_TRUE(MoveWindow(host->view, 10, 20, 600, 400, FALSE));
    state.MoveCaret(1, 2, QUARTER);
    // The end of a redraw brings the caret back only if the zoom has changed: here it is the same
    // and the caret stays in measure 2, while further down, at 200 % in a narrowed view, it
    // returns to measure 1.
    GetCurrentTool().SendEndRedraw();
    EXPECT_EQ(state.caretMeasure, 2) << "a redraw at the same zoom leaves the caret";
    ASSERT_TRUE(MoveWindow(host->view, 10, 20, (second.left + second.right) / 2, 400, FALSE));
    ASSERT_TRUE(host->SetZoom(200));
    GetCurrentTool().SendEndRedraw();
    EXPECT_EQ(state.caretMeasure, 1) << "after a zoom change the caret comes back into the view";
}

TEST_F(SimpleEntryToolTest, ThePreviewSnapsToLinesAndSpacesOfTheStaffUnderTheMouse) {
    Button(kCmdSimpleQuarterNoteTool);
    const int32_t x = CentreX(Entry(1, 0));
    // Halfway between two steps, where one pixel more could round to either. So the test accepts
    // F4 and also the step above it, which is f4 - 1, since previewSteps counts down from the top
    // line.
    const int32_t space = (StepY(1, kG4) + StepY(1, kF4)) / 2;
    ASSERT_TRUE(UpdateSimpleEntryPreview(POINT{x + 30, StepY(1, kF4) - 1}));
    const int32_t f4 = GetSimpleEntryOverlays().previewSteps;
    // 10 - 3 = 7 half spaces below the top line. The one pixel by which the mouse misses the line
    // makes no difference.
    EXPECT_EQ(f4, -GetClefDef(0).adjust - kF4);
    ASSERT_TRUE(UpdateSimpleEntryPreview(POINT{x, space + 1}));
    EXPECT_TRUE(GetSimpleEntryOverlays().itemUnderMouse);
    EXPECT_TRUE(GetSimpleEntryOverlays().previewSteps == f4 || GetSimpleEntryOverlays().previewSteps == f4 - 1);
    // Away from the staff-measures the preview goes, and previewReport is then -1 for no report.
    EXPECT_FALSE(UpdateSimpleEntryPreview(POINT{590, 390})) << "off the music";
    EXPECT_EQ(GetSimpleEntryOverlays().previewReport, -1);
}

// The palette's small operations.
// The overlays painted on a white bitmap wide enough for the page's second measure.
std::unique_ptr<GdiDC> PaintedOverlays() {
    // The bitmap shares the view's coordinates, so points from StepY and CentreX serve as pixel
    // positions in it. Each call paints a new bitmap with the overlays as they are at that moment.
    auto memory = GdiDC::CreateBitmap(900, 400);
    PaintSimpleEntryOverlays(*memory);
    return memory;
}

// Pixels of the bitmap other than white inside the rectangle; with a colour, only the pixels of that colour (wholly
// covered by what was drawn in it).
int Inked(GdiDC& memory, const RECT& r, std::optional<COLORREF> colour = std::nullopt) {
    // Right and bottom are outside, as is usual for a Win32 RECT, so an empty rectangle gives 0.
    // Asking for one colour leaves out the blended pixels along the edge of a glyph.
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF pixel = memory.GetPixel(x, y);
            count += (colour ? pixel == *colour : pixel != WhiteColor) ? 1 : 0;
        }
    return count;
}

TEST_F(SimpleEntryToolTest, ThePendingNoteIsTheMusicFontsNoteheadOfTheDurationWithLedgerLinesOffTheStaff) {
    const int32_t x = AfterLastX(2), y = StepY(2, kG4);
    // Two steps apart, so this is one whole space between staff lines in pixels. The areas below
    // are measured in it, and the ASSERT makes sure that they do not shrink to nothing.
    const int32_t space = StepY(2, kG4) - StepY(2, kB4);
    ASSERT_GT(space, 4);
    // The notehead without its stem, which stands at its right edge.
    const RECT head{x - space / 2, y - space / 2, x + space / 3, y + space / 2};
    // The grey of the preview where it covers a pixel wholly.
    constexpr COLORREF kGrey = RGBColor(128, 128, 128);
    Button(kCmdSimpleQuarterNoteTool);
    // Only the preview.
    GetSimpleEntryState().caretHidden = true;
    // The mouse point stays the same for the next pictures. Choosing another duration changes the
    // pending note in place, so no new update is needed until the note goes above the staff.
    ASSERT_TRUE(UpdateSimpleEntryPreview(POINT{x, y}));
    const int filled = Inked(*PaintedOverlays(), head, kGrey);

    Button(kCmdSimpleHalfNoteTool);
    const int hollow = Inked(*PaintedOverlays(), head, kGrey);
    // The margin of one space in pixels keeps a few stray pixels from deciding the comparison. The
    // check after it makes sure that the half's count is not low merely because nothing was drawn.
    EXPECT_GT(filled, hollow + space) << "the half notehead is open, the quarter's filled";
    EXPECT_GT(hollow, 0) << "the half notehead is drawn";
    // Right of the stem's upper half: nothing for a quarter, the flag of an eighth.
    const RECT flag{x + space * 3 / 4, y - 4 * space, x + 2 * space, y - 2 * space};
    // The quarter shows that this area is empty without a flag, so the ink found there for the
    // eighth is its flag.
    Button(kCmdSimpleQuarterNoteTool);
    EXPECT_EQ(Inked(*PaintedOverlays(), flag), 0);
    Button(kCmdSimpleEighthNoteTool);
    EXPECT_GT(Inked(*PaintedOverlays(), flag), space) << "the flag";

    // Two lines above the staff's top line (F5): C6 on its second ledger line.
    constexpr int kA5 = 12, kC6 = 14;
    ASSERT_TRUE(UpdateSimpleEntryPreview(POINT{x, StepY(2, kC6)}));
    auto memory = PaintedOverlays();
    for (const int step : {kA5, kC6}) {
        // A strip left of the notehead, three pixels high. Ink there comes from a line that
        // reaches out beyond the head.
        const RECT ledger{x - space, StepY(2, step) - 1, x - space / 2 - 1, StepY(2, step) + 2};
        EXPECT_GT(Inked(*memory, ledger), 0) << "a ledger line wider than the notehead at step " << step;
    }
    // Just below the A5 line, towards the staff. The ledger lines must end at A5, so nothing may
    // be drawn here.
    const RECT between{x - space, StepY(2, kA5) + 2, x - space / 2 - 1, StepY(2, kA5) + space / 2 + 2};
    EXPECT_EQ(Inked(*memory, between), 0) << "nothing on the staff's own lines beside the note";
}

// Pixels of the bitmap other than white that lie in none of the rectangles.
int InkedOutside(GdiDC& memory, std::initializer_list<RECT> areas) {
    // Looks at the whole bitmap, not only near the overlays. The areas may overlap or be empty; an
    // empty one covers nothing.
    int count = 0;
    for (int y = 0; y < memory.Height(); ++y)
        for (int x = 0; x < memory.Width(); ++x)
            if (memory.GetPixel(x, y) != WhiteColor && std::none_of(areas.begin(), areas.end(), [&](const RECT& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                }))
                ++count;
    return count;
}

TEST_F(SimpleEntryToolTest, TheMarksOfThePaletteStandBesideThePendingNoteInsideTheAreaTheViewRepaints) {
    // A dotted sharp quarter above the staff, over an entry.
    GetSimpleEntryOptions().caret = true;
    // 33112 is the sharp. The three buttons add up, because the dot and the accidental do not
    // belong to the group of note values.
    for (const int button : {kCmdSimpleQuarterNoteTool, kCmdSimpleDotTool, 33112})
        Button(button);
    // Step 15 is five half spaces above the top line, at the x of the second G4. The note stands
    // clear of the staff, yet an entry lies under the mouse, which the marks over the entry need.
    const int32_t x = CentreX(Entry(1, 1)), y = StepY(1, 15);
    const int32_t space = StepY(1, kG4) - StepY(1, kB4);
    ASSERT_TRUE(UpdateSimpleEntryPreview(POINT{x, y}));
    ASSERT_TRUE(GetSimpleEntryOverlays().itemUnderMouse);
    auto memory = PaintedOverlays();
    const SimpleEntryOverlays& o = GetSimpleEntryOverlays();
    // One area for each mark, measured in spaces from the mouse point: left of the note, right of
    // it and above it.
    EXPECT_GT(Inked(*memory, RECT{x - 2 * space, y - space, x - space, y + 1}), 0) << "the sharp";
    EXPECT_GT(Inked(*memory, RECT{x + space, y - space, x + 2 * space, y + space}), 0) << "the dot";
    EXPECT_GT(Inked(*memory, RECT{x - 1, y - 3 * space, x + 2, y - space}), 0) << "the marks over the entry";
    EXPECT_GT(Inked(*memory, o.caret), 0);
    // The view repaints just these two areas. A pixel painted outside them would stay behind when
    // the note or the caret moves on.
    EXPECT_EQ(InkedOutside(*memory, {o.preview, o.caret}), 0) << "no overlay pixel outside the areas invalidated";
}

TEST_F(SimpleEntryToolTest, OnAPercussionStaffTheCaretStepsThroughTheMapsNoteTypesAndNamesTheCurrentOne) {
    // Three types from the lowest line up, two of them sharing a line.
    constexpr uint16_t kBassDrum = 2, kSnare = 4, kSideStick = 5;
    constexpr int16_t kBassDrumPosition = 3, kSnarePosition = 7;
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(1));
    ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Kit")));
    for (const auto& [type, position] : {std::pair{kBassDrum, kBassDrumPosition}, std::pair{kSnare, kSnarePosition},
                                         std::pair{kSideStick, kSnarePosition}}) {
        PercussionNoteInfo info;
        info.noteType = type;
        info.staffPosition = position;
        ASSERT_GE(AppendPercussionEntry(1, info), 0);
    }
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
    ASSERT_TRUE(LoadPercNoteTypes());
    Redraw();
    GetSimpleEntryOptions().caret = true;
    Button(kCmdSimpleQuarterNoteTool);
    SimpleEntryState& state = GetSimpleEntryState();
    state.MoveCaret(1, 2, 0);
    // Caret lines are half spaces below the middle line.
    auto line = [](int16_t position) { return -GetClefDef(0).adjust - position - 4; };
    state.caretLine = line(kBassDrumPosition) + 3;
    state.percussionNoteType = 0;
    state.StepCaretLine(-1);
    EXPECT_EQ(state.percussionNoteType, kBassDrum) << "the first type above the caret";
    EXPECT_EQ(state.caretLine, line(kBassDrumPosition));
    // The caret's area before the key press further down, kept for comparison with the area that
    // includes the name.
    const RECT plain = GetSimpleEntryOverlays().caret;
    state.StepCaretLine(-1);
    // Which of the two types on this line comes first is left open. What counts is that the next
    // step reaches the other one without moving the line.
    const uint16_t upper = state.percussionNoteType;
    EXPECT_TRUE(upper == kSnare || upper == kSideStick);
    EXPECT_EQ(state.caretLine, line(kSnarePosition));
    state.StepCaretLine(-1);
    EXPECT_EQ(state.percussionNoteType, upper == kSnare ? kSideStick : kSnare) << "the other type of the line";
    EXPECT_EQ(state.caretLine, line(kSnarePosition));
    // Above the highest type there is nothing to jump to, so the type falls back to 0 and the line
    // moves by one, from -1 to -2.
    state.StepCaretLine(-1);
    EXPECT_EQ(state.percussionNoteType, 0) << "past the highest type the line moves on its own";
    EXPECT_EQ(state.caretLine, line(kSnarePosition) - 1);
    // From line -2 the two steps are used up by the two types on line -1. The line is then that of
    // the snare, and the Down key that follows goes on to the bass drum.
    state.StepCaretLine(2);
    EXPECT_EQ(state.caretLine, line(kSnarePosition)) << "two steps down: through both types of the line";

    // The key moves the caret and shows the type's name beside the caret's note.
    TM_KEYDOWN_DATA down;
    down.window = host->view;
    down.key = kVirtualKeyMark | VK_DOWN;
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&down));
    EXPECT_EQ(state.percussionNoteType, kBassDrum);
    const RECT named = GetSimpleEntryOverlays().caret;
    EXPECT_GT(named.right - named.left, plain.right - plain.left + 10) << "the name widens the caret's area";
    auto memory = PaintedOverlays();
    // The name stands to the right of the note, so ink is looked for in the right half of the
    // widened area. The check after it shows that the area really covers the whole name.
    EXPECT_GT(Inked(*memory, RECT{(named.left + named.right) / 2, named.top, named.right, named.bottom}), 0);
    EXPECT_EQ(InkedOutside(*memory, {named, GetSimpleEntryOverlays().preview}), 0);
    // The preview names its type above the note (and its stem), inside its own area.
    ASSERT_TRUE(UpdateSimpleEntryPreview(POINT{AfterLastX(2), StepY(2, kSnarePosition + 1)}));
    const RECT preview = GetSimpleEntryOverlays().preview;
    // Eight steps above the snare's line is beyond the note and its stem, so ink in this strip
    // comes from the name.
    EXPECT_GT(Inked(*PaintedOverlays(), RECT{preview.left, preview.top, preview.right, StepY(2, kSnarePosition + 8)}),
              0);
    EXPECT_EQ(InkedOutside(*PaintedOverlays(), {GetSimpleEntryOverlays().caret, preview}), 0);
}

// Without caret entry the tool works by clicks alone: no caret is drawn, and Up and Down are not the tool's.
TEST_F(SimpleEntryToolTest, TheCaretShowsOnlyWhileCaretEntryIsOn) {
    // Must come before the option is changed, since it tests the value a clean start gives.
    EXPECT_TRUE(GetSimpleEntryOptions().caret) << "on by default: notes are typed at the caret";
    GetSimpleEntryOptions().caret = false;
    Button(kCmdSimpleQuarterNoteTool);
    ASSERT_TRUE(Click(POINT{AfterLastX(2), StepY(2, kE4)}));
    // One side without extent is enough for an empty caret area, so the check only denies that
    // both are positive and does not ask for particular coordinates.
    const RECT none = GetSimpleEntryOverlays().caret;
    EXPECT_FALSE(none.right > none.left && none.bottom > none.top) << "no caret after the click";
    EXPECT_EQ(Inked(*PaintedOverlays(), ReportRectToWindow(Measure(1).GetHiResRect())), 0) << "nothing over measure 1";
    TM_KEYDOWN_DATA up;
    up.window = host->view;
    up.key = kVirtualKeyMark | VK_UP;
    const int32_t line = GetSimpleEntryState().caretLine;
    // False tells the caller that the key was not used. The caret line must not have moved either.
    EXPECT_FALSE(GetCurrentTool().OnKeyDown(&up));
    EXPECT_EQ(GetSimpleEntryState().caretLine, line);

    // Switched on, the tool shows it once it is activated again.
    GetSimpleEntryOptions().caret = true;
    // Leaving for the selection tool and coming back makes the next button activate Simple Entry
    // again.
    ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    Button(kCmdSimpleQuarterNoteTool);
    const RECT shown = GetSimpleEntryOverlays().caret;
    EXPECT_GT(shown.bottom, shown.top);
    EXPECT_GT(Inked(*PaintedOverlays(), shown), 0);
}

// A click in another staff-measure fills the measure left with rests (one undo step of its own), unless the option is
// off or the click is a Ctrl-click, which only selects.
TEST_F(SimpleEntryToolTest, AClickThatLeavesAMeasureFillsItWithRests) {
    const struct {
        const char* what;
        // The first two are what the case sets, filled is the result it expects.
        bool option, ctrl, filled;
    } cases[] = {
        {"a plain click", true, false, true},
        {"a Ctrl-click", true, true, false},
        {"the option off", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Button(kCmdSimpleQuarterNoteTool);
        GetSimpleEntryOptions().fillWithRests = c.option;
        // Measure 2 holds a half note; a click there makes it the current staff-measure.
        EXPECT_FALSE(Click(POINT{CentreX(Entry(2, 0)), StepY(2, kC5)}, true));
        // Read after the click that prepares the case, so a difference comes from the next click
        // alone.
        const uint32_t steps = GetLastUndoStepNumber();
        bool hit = false;
        // The click lands on a quarter that is already there, with the quarter sub-tool chosen, so
        // it changes nothing itself and the one undo step that may appear is that of the rests.
        // Its result is not checked, as it would speak of the rests; hit shows that the click
        // arrived.
        Click(POINT{CentreX(Entry(1, 0)), StepY(1, kG4)}, c.ctrl, false, &hit);
        EXPECT_TRUE(hit);
        const TGRAF left = LoadedLayer(1, 2, 0);
        if (!c.filled) {
            EXPECT_EQ(left.GetEntryCount(), 1);
            EXPECT_EQ(GetLastUndoStepNumber(), steps);
            continue;
        }
        ASSERT_EQ(left.GetEntryCount(), 2);
        EXPECT_TRUE(left.GetEntry(1)->IsRest());
        // 2048 + 2048 = 4096: a single rest starts where the half ends and covers the whole gap.
        EXPECT_EQ(left.GetEntry(1)->elldur + left.GetEntry(1)->actdur, WHOLE) << "up to the measure's end";
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1) << "the rests are a step of their own";
        UndoStep();
        EXPECT_EQ(LoadedLayer(1, 2, 0).GetEntryCount(), 1);
        Redraw();
        // The next case starts from measure 2 again.
        GetPendingSimpleEntry() = PendingSimpleEntry();
    }
}

// The right button selects what lies under it without changing anything; the context menu then appears near it,
// and its items without a selection work on the palette.
TEST_F(SimpleEntryToolTest, TheRightButtonSelectsAndOffersTheContextMenuNearIt) {
    Button(kCmdSimpleQuarterNoteTool);
    const std::string before = DumpEntryRecords();
    TM_MOUSECLICK_DATA record;
    record.window = host->view;
    record.x = AfterLastX(2), record.y = StepY(2, kG4);
    EXPECT_FALSE(GetCurrentTool().OnRightMouseDown(&record)) << "nothing under it: no selection, no menu";
    int offered = -1;
    // The robot takes the place of a user at the popup menu: it notes the number of items and
    // returns 0, for no command chosen. As long as no menu comes up, offered stays at -1.
    WindowCore::SetMenuRobot([&offered](HMENU menu) {
        offered = GetMenuItemCount(menu);
        return 0u;
    });
    EXPECT_FALSE(GetCurrentTool().OnContextMenu(&record));
    EXPECT_EQ(offered, -1) << "without a selection no menu";

    record.x = CentreX(Entry(1, 1)), record.y = StepY(1, kG4);
    EXPECT_TRUE(GetCurrentTool().OnRightMouseDown(&record));
    EXPECT_EQ(GetNoteSelection().entry, Entry(1, 1).entryNumber);
    EXPECT_EQ(DumpEntryRecords(), before) << "a right click changes nothing";
    TM_MOUSECLICK_DATA far = record;
    // The menu belongs to the place of the right mouse-down. 10 pixels away is refused, while 9
    // pixels in both directions, tried below, are accepted.
    far.x += 10;
    EXPECT_FALSE(GetCurrentTool().OnContextMenu(&far));
    EXPECT_EQ(offered, -1) << "too far from the right mouse-down";
    // Pressed again, so the next call is measured from a fresh mouse-down and not from whatever
    // the refused one left.
    EXPECT_TRUE(GetCurrentTool().OnRightMouseDown(&record));
    TM_MOUSECLICK_DATA near = record;
    near.x += 9, near.y -= 9;
    // The result is not checked, because the robot picks no command. The item count shows that the
    // menu came up.
    GetCurrentTool().OnContextMenu(&near);
    EXPECT_EQ(offered, 10) << "eight items and two separators";
    // Removed before the test returns, because the robot refers to offered, a local variable.
    WindowCore::SetMenuRobot(nullptr);

    // Without a selection the note and rest swap and the eraser work on the palette.
    ResetPendingEntry(false, false);
    // The quarter chosen at the start of the test becomes a quarter rest of the same duration, and
    // delete then chooses the eraser. Both act on the palette, so the records stay as they were.
    RunSimpleContextCommand(kCmdSimpleEntryChangeToRestOrNote);
    EXPECT_TRUE(IsSimpleToolChecked(33123)) << "the quarter rest";
    RunSimpleContextCommand(kCmdSimpleEntryDelete);
    EXPECT_TRUE(IsSimpleToolChecked(kCmdSimpleEraserTool));
    EXPECT_EQ(DumpEntryRecords(), before);
}

// After a plain click without the caret and without click-keeps-selection, nothing stays selected; a Ctrl-click that
// selects nothing takes the caret to the start of the clicked measure.
TEST_F(SimpleEntryToolTest, WhatAClickLeavesSelectedAndWhereTheCaretGoes) {
    GetSimpleEntryOptions().caret = false;
    Button(kCmdSimpleQuarterNoteTool);
    // The click still enters its note. The option governs only whether the new entry stays
    // selected.
    GetSimpleEntryOptions().clickKeepsSelection = false;
    ASSERT_TRUE(Click(POINT{AfterLastX(2), StepY(2, kE4)}));
    EXPECT_EQ(GetNoteSelection().entry, 0);
    // Undone and drawn again, so the second click finds the same empty half measure and differs
    // from the first in the option alone.
    UndoStep();
    Redraw();
    GetSimpleEntryOptions().clickKeepsSelection = true;
    ASSERT_TRUE(Click(POINT{AfterLastX(2), StepY(2, kE4)}));
    EXPECT_NE(GetNoteSelection().entry, 0);
    UndoStep();
    Redraw();

    GetSimpleEntryOptions().caret = true;
    // The caret starts in measure 1 at 1024, so the measure 2 and the position 0 checked at the
    // end both have to come from the clicks.
    GetSimpleEntryState().MoveCaret(1, 1, QUARTER);
    EXPECT_FALSE(Click(POINT{CentreX(Entry(1, 0)), StepY(1, kG4)}, true));
    EXPECT_NE(GetNoteSelection().entry, 0);
    EXPECT_FALSE(Click(POINT{AfterLastX(2), StepY(2, kG4)}, true));
    EXPECT_EQ(GetNoteSelection().entry, 0);
    EXPECT_EQ(GetSimpleEntryState().caretMeasure, 2);
    EXPECT_EQ(GetSimpleEntryState().caretPosition, 0);
}

// The messages of the tool procedure: commands by number, Escape, the keypad digits let go, the MIDI poll's timer,
// and Edit > Clear while something is selected.
TEST_F(SimpleEntryToolTest, TheProcedureRunsCommandsKeysAndItsTimer) {
    // Without the caret, so that Escape and the unknown command find nothing of Simple Entry to act on.
    GetSimpleEntryOptions().caret = false;
    Button(kCmdSimpleQuarterNoteTool);
    // KillTimer succeeds only for a timer that exists, which makes it a probe. It also ends the
    // timer, so the test has to leave the tool and activate it again before it can ask whether
    // leaving kills it.
    EXPECT_EQ(KillTimer(host->view, 10), TRUE) << "the MIDI poll's timer runs while the tool is active";
    Button(kCmdSimpleEighthNoteTool);
    ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    Button(kCmdSimpleQuarterNoteTool);
    ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    EXPECT_EQ(KillTimer(host->view, 10), FALSE) << "and is killed when it goes";
    Button(kCmdSimpleQuarterNoteTool);

    // The rows run in order on one palette, so each starts from what the one before left. 33106
    // comes up twice, the second time after the rest 33124 had taken its place.
    const struct {
        int32_t command;
        int32_t checked;
    } commands[] = {{10009, 33106}, {10019, 33111}, {10044, 33124}, {10045, 33106}, {10033, kCmdSimpleEraserTool},
                    {10071, 33122}};
    for (const auto& c : commands) {
        EXPECT_TRUE(SimpleEntryToolProc(ToolMessage::Message16, c.command)) << c.command;
        EXPECT_TRUE(IsSimpleToolChecked(c.checked)) << c.command;
    }
    // With nothing of its own to act on, the procedure must not claim the command, so it answers
    // false.
    EXPECT_FALSE(SimpleEntryToolProc(ToolMessage::Message16, 10035)) << "no sub-tool, no caret, no selection";

    TM_KEYDOWN_DATA escape = MakeKeyRecord(host->view, kEscapeKeyCode);
    EXPECT_FALSE(GetCurrentTool().OnAppKeyDown(&escape)) << "no selection and no caret";
    EXPECT_FALSE(GetCurrentTool().OnKeyDown(&escape));
    // Without kVirtualKeyMark the record holds a character and not a virtual key, and the two are
    // treated differently.
    TM_KEYDOWN_DATA character = MakeKeyRecord(host->view, 'a');
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&character)) << "a character record is taken without action";

    for (int key : {VK_LEFT, VK_PRIOR, VK_DOWN}) {
        // Pressed anew for each key, as the turn before has let it go. None of Left, Page Up and
        // Down shares its keypad key with 3, so the tool must also let go of digits other than the
        // matching one.
        WindowCore::SetKeyDown(VK_NUMPAD0 + 3, true);
        TM_KEYDOWN_DATA up = MakeKeyRecord(host->view, kVirtualKeyMark | key);
        EXPECT_TRUE(GetCurrentTool().OnKeyUp(&up));
        // GetKeyState sets the high bit while a key is down, which makes the value negative; 0 or
        // more means that the key is up.
        EXPECT_GE(GetKeyState(VK_NUMPAD0 + 3), 0) << "keypad 3 let go after " << key;
    }
    TM_KEYDOWN_DATA other = MakeKeyRecord(host->view, kVirtualKeyMark | 'A');
    EXPECT_FALSE(GetCurrentTool().OnKeyUp(&other));

    // 10515 follows the selection: off now, on after the Ctrl-click. 10504 stays off even with a
    // selection, so the answer depends on the command as well.
    EXPECT_FALSE(GetCurrentTool().IsEditCommandEnabled(10515));
    Button(kCmdSimpleQuarterNoteTool);
    EXPECT_FALSE(Click(POINT{CentreX(Entry(1, 0)), StepY(1, kG4)}, true));
    ASSERT_NE(GetNoteSelection().entry, 0);
    EXPECT_TRUE(GetCurrentTool().IsEditCommandEnabled(10515));
    EXPECT_FALSE(GetCurrentTool().IsEditCommandEnabled(10504));
}

// A query click describes an entry of the staff-measure (named, or the one under the point) without changing it.
TEST_F(SimpleEntryToolTest, AQueryClickDescribesWhereAnEntryLies) {
    IMTRACKER report;
    ASSERT_GE(CopyReportOut(FindIMTReport(1, 1, nullptr), &report), 0);
    const std::string before = DumpEntryRecords();
    // One result serves all the calls, so each must write it anew: the rest has to clear the tone
    // code of the call before, and a miss has to clear the entry number.
    SimpleEntryQueryResult result;
    const POINT sharp{CentreX(Entry(1, 2)), StepY(1, kF4)};
    // 0 names no entry, so the point decides. The click is on the notehead, and the tone code
    // returned includes the sharp.
    ASSERT_TRUE(QuerySimpleEntry(report, 0, sharp, result));
    EXPECT_EQ(result.entry, Entry(1, 2).entryNumber) << "the entry under the point";
    EXPECT_EQ(result.toneCode, Tone(kF4, 1)) << "its clicked note";
    EXPECT_EQ(result.duration, QUARTER);
    const RECT drawn = ReportRectToWindow(Entry(1, 2).GetHiResRect());
    EXPECT_GE(result.x, drawn.left - 1);
    EXPECT_LE(result.x, drawn.right);
    // The point still lies on the third entry. A result for the fourth shows that a named entry
    // goes before the point.
    ASSERT_TRUE(QuerySimpleEntry(report, Entry(1, 3).entryNumber, sharp, result));
    EXPECT_EQ(result.entry, Entry(1, 3).entryNumber) << "the entry named";
    EXPECT_EQ(result.toneCode, 0) << "a rest has no clicked note";
    EXPECT_FALSE(QuerySimpleEntry(report, 0, POINT{AfterLastX(1) + 5, StepY(1, kF4)}, result));
    EXPECT_EQ(result.entry, 0);
    EXPECT_EQ(DumpEntryRecords(), before);
}

TEST(SimpleEntryPalette, FlagsDurationsAndCommands) {
    SimpleEntryPalette palette;
    // Picks far apart in time: no double-click.
    uint32_t now = 0;
    // The picks are 10000 ms apart against a double-click time of 500, so none counts as the
    // second of a pair.
    auto choose = [&](int32_t tool) { palette.Pick(tool, false, false, true, true, now += 10000, 500); };
    choose(33105);
    choose(33111);
    EXPECT_TRUE(palette.Has(SimpleEntryPalette::kNoteValue));
    // The argument asks for the dot to be counted: 1024 + 512 = 1536 with it, 1024 without.
    EXPECT_EQ(palette.GetDuration(true), 1536);
    EXPECT_EQ(palette.GetDuration(false), 1024);
    palette.ToggleNoteRest();
    EXPECT_TRUE(palette.Has(SimpleEntryPalette::kRestValue));
    EXPECT_FALSE(palette.Has(SimpleEntryPalette::kNoteValue));
    // The sharp is chosen while the palette holds a rest, then the flat is picked after it. The
    // flat must replace the sharp, not join it.
    choose(33112);
    choose(33113);
    EXPECT_FALSE(palette.Has(SimpleEntryPalette::kSharp)) << "one accidental at a time";
    EXPECT_TRUE(palette.Has(SimpleEntryPalette::kFlat));
    choose(33100);
    // Sets the bit directly, without Pick. While the eraser is chosen, Has must deny a note value
    // even if its bit is there.
    palette.flags |= SimpleEntryPalette::kNoteValue;
    EXPECT_FALSE(palette.Has(SimpleEntryPalette::kNoteValue)) << "the eraser excludes the rest";
    EXPECT_TRUE(palette.Has(SimpleEntryPalette::kEraser));
    const uint32_t flags = palette.flags;
    // While the eraser is chosen there is no note or rest to swap, so the flags must stay exactly
    // as they are.
    palette.ToggleNoteRest();
    EXPECT_EQ(palette.flags, flags);

    // From 33102 to 33110 the duration halves eight times, from 8192 down to 32. The rests 33120
    // to 33128 run the same way, so 33123 is 8192 / 8 = 1024. A sub-tool without a duration of its
    // own, such as the dot 33111, gives 0.
    const struct {
        int32_t tool, duration;
    } durations[] = {{33102, 8192}, {33110, 32}, {33120, 8192}, {33123, 1024}, {33128, 32}, {33111, 0}, {33101, 0}};
    for (const auto& d : durations)
        EXPECT_EQ(SimpleToolDuration(d.tool), d.duration) << d.tool;
    // A tool of 0 means that the command chooses no sub-tool.
    const struct {
        int32_t command, tool;
    } commands[] = {{10001, 33102}, {10018, 33110}, {10022, 0},     {10029, 0},     {10027, 33117}, {13054, 33115},
                    {10069, 33120}, {10077, 33128}, {10089, 33101}, {13006, 33114}, {10035, 0}};
    for (const auto& c : commands)
        EXPECT_EQ(SimpleCommandToTool(c.command), c.tool) << c.command;
    // The sign gives the direction of the move. A command that is no step gives 0.
    EXPECT_EQ(SimpleCommandSteps(13061), 1);
    EXPECT_EQ(SimpleCommandSteps(13076), -8);
    EXPECT_EQ(SimpleCommandSteps(13077), 0);
    EXPECT_TRUE(IsSimpleEntryFirstCommand(13011));
    EXPECT_TRUE(IsSimpleEntryFirstCommand(14094));
    EXPECT_FALSE(IsSimpleEntryFirstCommand(10060));
    EXPECT_FALSE(IsSimpleEntryFirstCommand(13025));
}

// The palette pick: a sequence of picks (sub-tool, milliseconds since the last pick, reset, skip-if-chosen, force)
// on a palette that starts with an eighth note chosen, and the flags, duration and checked sub-tools it ends with.
struct PickCase {
    const char* what;
    struct Pick {
        int32_t tool;
        uint32_t after;
        // Rows that leave these out pick with no reset, no skip and with force on.
        bool reset = false, skipIfChosen = false, force = true;
    };
    std::vector<Pick> picks;
    uint32_t flags;
    // Without the dot: a dotted quarter still has 1024 here. Once neither a note nor a rest is
    // chosen it is 0.
    int32_t duration;
    // In ascending order, because the loop below collects the sub-tools that way and compares the
    // whole list.
    std::vector<int32_t> checked;
};

TEST(SimpleEntryPalette, PicksFollowTheButtonsAndTheirGroups) {
    // Measured against the 500 passed to Pick: 100 ms makes a double pick, 10000 ms two separate
    // ones.
    constexpr uint32_t kSlow = 10000, kQuick = 100;
    // Picked again with force, a chosen sub-tool goes off, unless it is the last flag left. In the
    // row about the dot alone, the dot joins the eighth, the second 33106 takes the note off and
    // leaves 0x4, and the second 33111 changes nothing. The eraser only covers the others: 0x2005
    // still holds the note and the dot, though just the eraser shows as checked. Repitch clears
    // them instead, down to 0x0.
    const std::vector<PickCase> cases = {
        {"the palette as the program starts", {}, 0x1, 512, {33106}},
        {"a quarter replaces the eighth", {{33105, kSlow}}, 0x1, 1024, {33105}},
        {"the quarter picked twice quickly starts the palette again",
         {{33111, kSlow}, {33105, kSlow}, {33105, kQuick}},
         0x1,
         1024,
         {33105}},
        {"the quarter picked twice slowly with the dot takes the note off",
         {{33111, kSlow}, {33105, kSlow}, {33105, kSlow}},
         0x4,
         0,
         {33111}},
        {"a quarter picked again alone stays", {{33105, kSlow}, {33105, kSlow}}, 0x1, 1024, {33105}},
        {"the dot as the only flag stays",
         {{33106, kSlow}, {33111, kSlow}, {33106, kSlow}, {33111, kSlow}},
         0x4,
         0,
         {33111}},
        {"the dot picked again with a duration goes", {{33111, kSlow}, {33111, kSlow}}, 0x1, 512, {33106}},
        {"sharp after flat leaves the sharp alone", {{33113, kSlow}, {33112, kSlow}}, 0x9, 512, {33106, 33112}},
        {"a sharp takes a rest and its duration off", {{33123, kSlow}, {33112, kSlow}}, 0x8, 0, {33112}},
        {"a tie takes a rest off", {{33123, kSlow}, {33117, kSlow}}, 0x400, 0, {33117}},
        {"a rest keeps the dot and takes the note, accidental and tie off",
         {{33111, kSlow}, {33112, kSlow}, {33117, kSlow}, {33123, kSlow}},
         0x6,
         1024,
         {33111, 33123}},
        {"the rest picked again with the dot takes the rest off",
         {{33111, kSlow}, {33123, kSlow}, {33123, kSlow}},
         0x4,
         0,
         {33111}},
        {"the eraser excludes every other button", {{33111, kSlow}, {33100, kSlow}}, 0x2005, 512, {33100}},
        {"a note after the eraser clears it", {{33100, kSlow}, {33105, kSlow}}, 0x1, 1024, {33105}},
        {"the eraser's note already chosen only clears the eraser",
         {{33100, kSlow}, {33106, kSlow}},
         0x1,
         512,
         {33106}},
        {"repitch stands alone", {{33111, kSlow}, {33101, kSlow}}, 0x0, 0, {33101}},
        {"without force a chosen sub-tool is left alone",
         {{33111, kSlow}, {33105, kSlow}, {33105, kSlow, false, false, false}},
         0x5,
         1024,
         {33105, 33111}},
        {"skip-if-chosen leaves a chosen sub-tool alone",
         {{33111, kSlow}, {33105, kSlow}, {33105, kSlow, false, true, true}},
         0x5,
         1024,
         {33105, 33111}},
        {"a reset empties the palette first", {{33111, kSlow}, {33119, kSlow, true}}, 0x800, 0, {33119}},
        {"a half step takes the other accidentals off", {{33114, kSlow}, {33116, kSlow}}, 0x201, 512, {33106, 33116}},
        {"no sub-tool picks nothing", {{0, kSlow}}, 0x1, 512, {33106}},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        SimpleEntryPalette palette = SimpleEntryPalette::Initial();
        uint32_t now = 100000;
        for (const PickCase::Pick& pick : c.picks) {
            now += pick.after;
            palette.Pick(pick.tool, pick.reset, pick.skipIfChosen, true, pick.force, now, 500);
        }
        EXPECT_EQ(palette.flags, c.flags);
        EXPECT_EQ(palette.duration, c.duration);
        std::vector<int32_t> checked;
        // Goes through the whole range of sub-tools, not just the expected ones, so a button that
        // wrongly stays checked is found as well.
        for (int32_t tool = 33100; tool <= 33128; ++tool)
            if (palette.IsChecked(tool))
                checked.push_back(tool);
        EXPECT_EQ(checked, c.checked);
    }
}

} // namespace simple_entry_tool_test
