// The note mover tool on a drawn page of two staves: a click on a note takes the notes of its staff-measure's layer
// and selects the clicked one, Shift adds another, a click on the other staff carries the selected notes there in
// the mode chosen from the tool's menu, Delete removes them; each is one undo step.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/CopyTools/NoteMoverTool.h"
#include "Scv/Edits/NoteMover.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// White keys as tone codes.
constexpr int16_t kToneC = 0, kToneD = 16, kToneE = 32, kToneF = 48;

// The notes of layer 0 as "position:tone" in entry order.
std::string Notes(int16_t staff, int16_t measure) {
    // Each note gives one item, so a chord repeats its position and a rest leaves a gap. The
    // fixture's staff 1 reads "0:0 1024:16 2048:32", with nothing for the rest at 3072.
    const TGRAF frame = LoadedLayer(staff, measure, 0);
    std::string out;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = frame.entries[i];
        for (int n = 0; e.IsValid() && e.IsNote() && n < e.NoteCount(); ++n)
            out += (out.empty() ? "" : " ") + std::to_string(e.elldur) + ":" + std::to_string(e.notes[n].tcd);
    }
    return out;
}

// Drives the selected tool through its own handlers, at points worked out from the drawn page. The
// score must therefore be spaced and drawn before a test presses anywhere.
class NoteMoverToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder()
            .Measures(2)
            .Staff(1)
            .Staff(2)
            .Layer(1, 1, 0, {Note(QUARTER, {kToneC}), Note(QUARTER, {kToneD}), Note(QUARTER, {kToneE}), Rest(QUARTER)})
            .Layer(2, 1, 0, {Note(WHOLE, {kToneF})});
        RespaceDocument();
        DrawPageOneIntoReports();
        // The display in force before is kept so that TearDown can put it back; the fixture's own
        // display goes away with the test object.
        previousDisplay = SetReportDisplay(&display);
        ASSERT_TRUE(SelectToolByID(kCmdNoteMoverTool));
    }
    void TearDown() override {
        SetReportDisplay(previousDisplay);
        ToolWindowTest::TearDown();
    }
    static const IMTREPORT& Frame(int16_t staff, int16_t measure) {
        // The result is dereferenced at once, so the staff-measure must be on the drawn page.
        // Press draws the page again, so look the frame up anew after it and don't hold the
        // reference.
        return *GetIMTReportAt(FindIMTReport(staff, measure, nullptr));
    }
    static POINT CentreOf(const Report_Object& report) {
        const RECT r = ReportRectToWindow(report.GetHiResRect());
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The centre of a note of the entry at the index in staff 1, measure 1.
    static POINT NoteOf(int entry) { return CentreOf(Frame(1, 1).entries.at(static_cast<size_t>(entry)).notes[0]); }
    // A point of the staff-measure's frame away from its notes: its right end, on the middle of the staff.
    static POINT EmptyPartOf(int16_t staff, int16_t measure) {
        // Three pixels in from the right edge, so the point still falls within the frame.
        const RECT r = ReportRectToWindow(Frame(staff, measure).frameRect);
        return POINT{r.right - 3, (r.top + r.bottom) / 2};
    }
    // Returns the tool's own answer to the click, true when it took it.
    bool Press(POINT at, bool shift = false) {
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = at.x, record.y = at.y;
        record.shift = shift;
        const bool answer = GetCurrentTool().OnMouseDown(&record);
        // Drawn again after the click, since an edit may have moved or removed notes and the next
        // point is read from these reports.
        DrawPageOneIntoReports();
        return answer;
    }
    bool Key(int32_t key) {
        TM_KEYDOWN_DATA record;
        record.window = host->view;
        // The mark sets virtual key codes such as VK_DELETE apart from other key values; callers
        // pass the bare code.
        record.key = kVirtualKeyMark | key;
        return GetCurrentTool().OnKeyDown(&record);
    }
    // Counts the selected note handles only, while GetCount takes in all the handles, selected or
    // not.
    static int Selected() { return GetNoteMoverHandles().CountHandles(kNoteHandleKind, true); }

    ViewReportDisplay display;
    ReportDisplay* previousDisplay = nullptr;
};

// The layer has four entries but three handles, as the rest has no note. Escape drops the handles
// themselves, not just their selection.
TEST_F(NoteMoverToolTest, AClickOnANoteTakesItsLayerAndSelectsIt) {
    EXPECT_TRUE(Press(NoteOf(1)));
    EXPECT_EQ(GetNoteMoverHandles().GetCount(), 3) << "a handle on every note of the layer";
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Press(NoteOf(0), true)) << "Shift adds";
    EXPECT_EQ(Selected(), 2);
    EXPECT_TRUE(Press(NoteOf(0), true)) << "and takes away again";
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Press(NoteOf(2))) << "a plain click selects that note alone";
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(GetCurrentTool().OnSelectAll());
    EXPECT_EQ(Selected(), 3);
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_EQ(GetNoteMoverHandles().GetCount(), 0);
}

// C at 0 and E at 2048 are carried over with their positions; D stays at 1024, and the whole note
// F is gone from staff 2.
TEST_F(NoteMoverToolTest, AClickOnAnotherStaffMovesTheSelectedNotesInOneUndoStep) {
    const std::string source = Notes(1, 1), destination = Notes(2, 1);
    ASSERT_EQ(GetNoteMoverMode(), NoteMoverMode::Move);
    Press(NoteOf(0));
    Press(NoteOf(2), true);
    // Read after the two selecting clicks, so the difference of one belongs to the move alone.
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Press(EmptyPartOf(2, 1)));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(Notes(1, 1), "1024:16") << "the moved notes leave the source";
    EXPECT_EQ(Notes(2, 1), "0:0 2048:32") << "and replace the destination layer";
    EXPECT_EQ(GetNoteMoverHandles().GetCount(), 0);
    UndoStep();
    EXPECT_EQ(Notes(1, 1), source);
    EXPECT_EQ(Notes(2, 1), destination);
}

// The modes of the tool's menu, each carried out by a click on the other staff.
struct MenuModeCase {
    // The menu command that sets the mode, then the notes expected on staff 1 and on staff 2 after
    // D alone is carried over.
    int command;
    const char* source;
    const char* destination;
};

class NoteMoverToolModes : public NoteMoverToolTest, public testing::WithParamInterface<MenuModeCase> {};

TEST_P(NoteMoverToolModes, TheChosenModeIsWhatAClickDoes) {
    TM_MENU_DATA menu(GetParam().command, false);
    EXPECT_TRUE(GetCurrentTool().OnMenuCommand(&menu));
    bool enabled = false, checked = false;
    // The menu state is read back through the same command, so the check mark has to follow the
    // mode just chosen.
    ASSERT_TRUE(GetNoteMoverMenuState(GetParam().command, enabled, checked));
    EXPECT_TRUE(checked);
    Press(NoteOf(1));
    EXPECT_TRUE(Press(EmptyPartOf(2, 1)));
    EXPECT_EQ(Notes(1, 1), GetParam().source);
    EXPECT_EQ(Notes(2, 1), GetParam().destination);
}

// The first mode leaves the source and replaces the destination; the second leaves the source and
// adds D at 1024 beside the F at 0; the third takes D out of the source and replaces the
// destination.
INSTANTIATE_TEST_SUITE_P(Modes, NoteMoverToolModes,
                         testing::Values(MenuModeCase{25001, "0:0 1024:16 2048:32", "1024:16"},
                                         MenuModeCase{25002, "0:0 1024:16 2048:32", "0:48 1024:16"},
                                         MenuModeCase{25003, "0:0 2048:32", "1024:16"}));

TEST_F(NoteMoverToolTest, DeleteRemovesTheSelectedNotes) {
    // Both start true, so the false expected below can only come from the call.
    bool enabled = true, checked = true;
    ASSERT_TRUE(GetNoteMoverMenuState(kCmdNoteMoverDeleteNotes, enabled, checked));
    EXPECT_FALSE(enabled) << "nothing selected";
    Press(NoteOf(1));
    ASSERT_TRUE(GetNoteMoverMenuState(kCmdNoteMoverDeleteNotes, enabled, checked));
    EXPECT_TRUE(enabled);
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Key(VK_DELETE));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // The notes left keep their positions: E stays at 2048 and does not close up to 1024.
    EXPECT_EQ(Notes(1, 1), "0:0 2048:32");
    EXPECT_FALSE(Key(VK_DELETE)) << "nothing is selected any more";
}

// A click that hits no music is answered false, yet it still clears the handles.
TEST_F(NoteMoverToolTest, AClickOffTheMusicLetsTheNotesGo) {
    Press(NoteOf(1));
    EXPECT_FALSE(Press(POINT{2, 2}));
    EXPECT_EQ(GetNoteMoverHandles().GetCount(), 0);
}

} // namespace
