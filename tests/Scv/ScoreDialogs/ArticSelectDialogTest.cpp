// The articulation select dialog: the document's definitions in the grid, the first shown chosen, and Create and
// Edit through the articulation designer, each one undo step.

#include "Scv/ScoreDialogs/ArticulationDesigner.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/EditDialogs/ArticulationChooser.h"
#include "support/Mensor/File/UndoCaptions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The fixture scripts modal dialogs: a Script entry pairs a template id with an action for the
// dialog opened from that template, so a test whose grid opens the designer lists both.
// Definitions 1 and 2 exist before each test, which makes 3 the first free number.
class ArticSelectDialogTest : public ScriptedDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        for (int16_t number : {1, 2}) {
            ArticDef definition;
            // Definition 1 gets 0xE4A1 and definition 2 gets 0xE4A2; the differing characters show
            // later which definition ended up under which number.
            definition.SetMainChar(0xE4A0 + number);
            ASSERT_TRUE(definition.Save(number));
        }
    }
    // Sent rather than posted: the command, with any designer it opens, has finished when this
    // returns, so an Ok placed after it confirms the result.
    static void Command(HWND window, int id) { SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    // Posted, so the grid handles the button from its message queue after the script has returned,
    // not in the middle of it.
    static void Ok(HWND window) { PostMessageW(window, WM_COMMAND, IDOK, 0); }
    // The header type of the newest undo step, to be compared with the LibraryString ids; 0 when
    // the step's info can't be read.
    static int32_t LastCaption() {
        DocUndoInfo info;
        return GetUndoStepInfo(GetLastUndoStepNumber(), info) ? info.header.type : 0;
    }
};

// A document without articulation definitions.
class ArticSelectEmptyTest : public ArticSelectDialogTest {
protected:
    // Calls ScoreTest::SetUp directly, passing over the base fixture's SetUp, which would save
    // definitions 1 and 2.
    void SetUp() override { ScoreTest::SetUp(); }
};

constexpr int kGrid = static_cast<int>(SelectItems::kTemplate);
constexpr int kDesigner = static_cast<int>(ArticulationDesignerDialog::kTemplate);

} // namespace

TEST_F(ArticSelectDialogTest, TheChooserStartsOnTheFirstDefinitionAndAKeyMovesOn) {
    Script({{kGrid, [](HWND d) { Ok(d); }}});
    EXPECT_EQ(ChooseArticulation(nullptr), 1);
    // The key is sent and so moves the choice from 1 to 2 before the queued OK is handled.
    Script({{kGrid, [](HWND d) { SendMessageW(d, WM_KEYDOWN, VK_RIGHT, 0), Ok(d); }}});
    EXPECT_EQ(ChooseArticulation(nullptr), 2);
    Script({});
    EXPECT_EQ(ChooseArticulation(nullptr), 0) << "cancelled";
}

TEST_F(ArticSelectDialogTest, CreateAndEditRunTheDesignerInOneStepEach) {
    // Steps are counted from here, because the fixture's own saves may already have left some
    // behind.
    const uint32_t steps = GetLastUndoStepNumber();
    Script({{kGrid, [](HWND d) { Command(d, SelectItems::kCreate), Ok(d); }}, {kDesigner, [](HWND d) { Ok(d); }}});
    uint16_t chosen = 1;
    ASSERT_TRUE(RunArticSelectDialog(nullptr, chosen, nullptr, true));
    EXPECT_EQ(chosen, 3) << "the new definition takes the first free number and is the choice";
    EXPECT_TRUE(ArticDef().Load(3));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(LastUndoCaption(), "Create Articulation");

    // The designer cancelled: nothing new, no step; the dialog's choice stays.
    Script({{kGrid, [](HWND d) { Command(d, SelectItems::kCreate), Ok(d); }}});
    // Starting from 2 tells a kept choice apart from the 3 that the first Create returned.
    chosen = 2;
    ASSERT_TRUE(RunArticSelectDialog(nullptr, chosen, nullptr, true));
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(ArticDef().Load(4));
    // The one step is still that of the first Create.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);

    bool edited = false;
    // Edit works on the number passed in, still 2 here; the change is reported through the edited
    // pointer while the number stays the same.
    Script({{kGrid, [](HWND d) { Command(d, SelectItems::kEdit), Ok(d); }}, {kDesigner, [](HWND d) { Ok(d); }}});
    ASSERT_TRUE(RunArticSelectDialog(nullptr, chosen, &edited, true));
    EXPECT_TRUE(edited);
    EXPECT_EQ(chosen, 2);
}

TEST_F(ArticSelectEmptyTest, WithoutDefinitionsTheDialogStillOpensAndCreateMakesTheFirst) {
    Script({{kGrid, [](HWND d) { Ok(d); }}});
    EXPECT_EQ(ChooseArticulation(nullptr), 0) << "nothing to choose";
    // With no definition present the first free number is 1, and creating it turns the earlier
    // result 0 into a real choice.
    Script({{kGrid, [](HWND d) { Command(d, SelectItems::kCreate), Ok(d); }}, {kDesigner, [](HWND d) { Ok(d); }}});
    EXPECT_EQ(ChooseArticulation(nullptr), 1);
    EXPECT_TRUE(ArticDef().Load(1));
}

TEST_F(ArticSelectDialogTest, MoveDuplicateAndRemoveChangeTheLibraryOneStepEach) {
    // Gives 0 for a definition that doesn't exist, so one comparison covers both the character and
    // the absence.
    auto mainChar = [](int16_t number) {
        ArticDef definition;
        return definition.Load(number) ? definition.MainChar() : 0;
    };
    // Metatool 'A' refers to definition 1 by number, so it must be renumbered whenever that
    // definition moves. It is saved before the steps are counted, to keep it out of the count.
    ASSERT_TRUE(METAARTIC(1).Save('A'));
    const uint32_t steps = GetLastUndoStepNumber();
    uint16_t chosen = 1;
    // Moving 1 later swaps it with 2: 0xE4A1 is now under 2, 0xE4A2 under 1, and both the choice
    // and the metatool go from 1 to 2.
    Script({{kGrid, [](HWND d) { Command(d, SelectItems::kMoveLater), Ok(d); }}});
    ASSERT_TRUE(RunArticSelectDialog(nullptr, chosen, nullptr, true));
    EXPECT_EQ(chosen, 2) << "the moved definition stays the choice";
    EXPECT_EQ(mainChar(1), 0xE4A2);
    EXPECT_EQ(mainChar(2), 0xE4A1);
    METAARTIC metatool;
    ASSERT_TRUE(metatool.Load('A'));
    EXPECT_EQ(metatool.articulation, 2) << "the metatool follows its definition";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(LastCaption(), LibraryString::MoveLibraryItemCaption);

    // The choice is still 2, so the copy carries 0xE4A1; it goes to 3, the next free number.
    Script({{kGrid, [](HWND d) { Command(d, SelectItems::kDuplicate), Ok(d); }}});
    ASSERT_TRUE(RunArticSelectDialog(nullptr, chosen, nullptr, true));
    EXPECT_EQ(chosen, 3) << "the copy is the choice";
    EXPECT_EQ(mainChar(3), 0xE4A1);
    EXPECT_EQ(LastCaption(), LibraryString::DuplicateLibraryItemCaption);

    // Definition 1 removed: the later ones move down, and so does the metatool.
    chosen = 1;
    // Before the removal the characters are 0xE4A2, 0xE4A1, 0xE4A1. Without the first, the two
    // equal ones become 1 and 2, number 3 is gone, and the metatool goes from 2 to 1.
    Script({{kGrid, [](HWND d) { Command(d, SelectItems::kRemove), Ok(d); }}});
    ASSERT_TRUE(RunArticSelectDialog(nullptr, chosen, nullptr, true));
    EXPECT_EQ(mainChar(1), 0xE4A1);
    EXPECT_EQ(mainChar(2), 0xE4A1);
    EXPECT_EQ(mainChar(3), 0);
    ASSERT_TRUE(metatool.Load('A'));
    EXPECT_EQ(metatool.articulation, 1);
    EXPECT_EQ(LastCaption(), LibraryString::RemoveLibraryItemCaption);
}

// Each library select dialog keeps its item kind, its window key and its grid: at the zoom it starts at with none
// stored, its rows and columns at zoom 0 and one less of each a step down.
TEST_F(ArticSelectDialogTest, LibraryDialogsKeepTheirKindKeyAndGrid) {
    const SelectionDialogItem none{0, 0};
    ShapeSelectDialog shapes(nullptr, 0, 0, &none, true);
    ExecShapeSelectDialog execShapes(nullptr, &none, true);
    SmartLineStylesSelectDialog lineStyles(nullptr, &none, true);
    ArticSelectDialog articulations(nullptr, &none, true);
    struct Case {
        // A reference, so the dialogs above must outlive the table; they are constructed but never
        // run.
        SelectDialog& dialog;
        uint16_t kind;
        const char* rectKey;
        int rowsAtZoom0, columnsAtZoom0;
    };
    const Case cases[] = {
        {shapes, LibrarySelect::kShapeKind, "SelShapeWinpos", 6, 8},
        {execShapes, LibrarySelect::kExecShapeKind, "SelExecShapeWinpos", 6, 8},
        {lineStyles, LibrarySelect::kLineStyleKind, "SelLineStyleWinpos", 3, 1},
        {articulations, LibrarySelect::kArticulationKind, "SelArticWinpos", 7, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dialog.GetItemKind(), c.kind) << c.rectKey;
        EXPECT_STREQ(c.dialog.WindowRectKey(), c.rectKey);
        // Sets the starting zoom that GetGridSize then works from, so it has to come first.
        c.dialog.InitZoomRange();
        int rows = 0, columns = 0;
        c.dialog.GetGridSize(rows, columns);
        // The table holds the size at zoom 0, and each zoom step adds one row and one column: the
        // articulations' 7 by 6 would be 8 by 7 at zoom 1.
        EXPECT_EQ(rows, SelectDialog::kDefaultZoom + c.rowsAtZoom0) << c.rectKey;
        EXPECT_EQ(columns, SelectDialog::kDefaultZoom + c.columnsAtZoom0) << c.rectKey;
    }
}
