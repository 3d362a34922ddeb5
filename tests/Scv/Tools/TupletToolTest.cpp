// The tuplet tool: a tuplet made on an entry marks the entry and keeps its definition (a second one on the same
// entry adds another), deleting the last tuplet of an entry clears the mark, the context commands change the
// definition's flags (a tuplet placed by hand does not flip), a reset keeps the counts and values; each change is
// one undo step. The dialog starts from 3 in the time of 2 of the entry's value.

#include "ToolTestHost.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/TupletTool.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tuplet_tool_test {

// Runs the tuplet tool on a small built score and judges it by what it leaves behind. The fixture
// lays four eighths and a half rest in one layer and remembers the first entry. The tests call the
// tool's functions on that entry, then load the stored definition, reread the entry's mark and
// compare undo step numbers. Where a dialog would wait for a user, a robot notes its template
// number, fills its controls and posts the closing commands.
constexpr int kTupletDialog = 313;

class TupletToolTest : public ToolWindowTest {
protected:
    // A fatal assertion here keeps gtest from running the test body, so the tests can rely on a
    // document, a loaded resource library and a nonzero entry number.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        // Four eighths and a half rest make 4 * 512 + 2048 = 4096 units, the length of a whole
        // note.
        b.Layer(1, 1, 0, {Note(EIGHTH, {0}), Note(EIGHTH, {1}), Note(EIGHTH, {2}), Note(EIGHTH, {3}), Rest(HALF)});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        at = TupletEntry{1, 1, 0, LoadedLayer(1, 1, 0).entries[0].entnum};
        ASSERT_NE(at.entry, 0);
    }
    // The robot holds this fixture's address, so it has to go before the fixture does; a dialog
    // opened later would otherwise call into a destroyed object.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        ToolWindowTest::TearDown();
    }
    // A new call replaces the earlier robot, while shownDialogs goes on growing. The robot keeps
    // its own copies of commands and fill, so the caller's temporaries may be gone when the dialog
    // opens.
    void AnswerDialogs(std::vector<int> commands, std::function<void(HWND)> fill = nullptr) {
        WindowCore::SetDialogRobot([this, commands, fill](HWND dialog, int templateId) {
            shownDialogs.push_back(templateId);
            if (fill)
                fill(dialog);
            // Posted, not sent: the commands wait in the queue for the dialog's message loop, by
            // which time fill has set the controls.
            for (int command : commands)
                PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
    }
    static TupletDef ThreeInTwo() {
        TupletDef def;
        def.tupNum = 3, def.refNum = 2, def.tupSymDur = def.refDur = EIGHTH;
        return def;
    }
    // Asks for the layer anew at each call, so the answer follows the latest change or undo.
    bool Marked() const { return LoadedLayer(1, 1, 0).entries[0].HasTuplets(); }

    TupletEntry at;
    std::vector<int> shownDialogs;
};

TEST_F(TupletToolTest, ATupletMarksTheEntryAndASecondOneAddsToIt) {
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    EXPECT_EQ(TupletDef::Count(at.entry), 1);
    EXPECT_TRUE(Marked());
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    EXPECT_EQ(TupletDef::Count(at.entry), 2);
    // Two creations were two steps, so two undos must give back the first dump, mark and
    // definitions included.
    UndoStep();
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    TupletDef empty;
    EXPECT_FALSE(CreateTuplet(at, empty)) << "no counts: nothing is made";
    EXPECT_FALSE(CreateTuplet(TupletEntry{1, 1, 0, 9999}, ThreeInTwo())) << "no such entry";
}

TEST_F(TupletToolTest, DeletingTheLastTupletOfAnEntryClearsItsMark) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    ASSERT_TRUE(DeleteTuplet(at, 1));
    EXPECT_EQ(TupletDef::Count(at.entry), 1);
    EXPECT_TRUE(Marked()) << "one of two deleted: the mark stays";
    // One definition is left and it is number 0; removing it is what clears the mark.
    ASSERT_TRUE(DeleteTuplet(at, 0));
    EXPECT_EQ(TupletDef::Count(at.entry), 0);
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(DeleteTuplet(at, 0));
}

// One row of the flag table: the command, the flag word stored before it, and both flag words
// expected after it. The starting tuplFlag is the default of TupletDef.
struct FlagCase {
    int command;
    uint16_t flagBefore;
    uint16_t flagAfter;
    uint16_t tuplFlagAfter;
};

TEST_F(TupletToolTest, TheContextCommandsChangeTheFlags) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    const FlagCase cases[] = {
        {TupletCommand::kFlip, 0x6711, 0x6721, 0x000C}, // follows the drawn side: placement 1 becomes 2
        {TupletCommand::kFlip, 0x0731, 0x0741, 0x000C}, // placed above by choice becomes below
        {TupletCommand::kFlatBracket, 0x6711, 0x6711, 0x000D},
        {TupletCommand::kOutsideStaff, 0x6711, 0x6711, 0x0004},
        {TupletCommand::kStyleSecond, 0x6711, 0x5711, 0x000C},
        {TupletCommand::kStyleNone, 0x6711, 0x4711, 0x000C},
        {TupletCommand::kFirstPlacement + 4, 0x6711, 0x6741, 0x000C},
    };
    for (const FlagCase& c : cases) {
        // Number 0 is overwritten with a fresh definition for each row, so a row does not depend
        // on the changes of the one before.
        TupletDef def = ThreeInTwo();
        def.flag = c.flagBefore;
        ASSERT_TRUE(def.Save(at.entry, 0));
        EXPECT_TRUE(SetTupletFlags(c.command, at, 0)) << c.command;
        ASSERT_TRUE(def.Load(at.entry, 0));
        EXPECT_EQ(def.flag, c.flagAfter) << c.command;
        EXPECT_EQ(def.tuplFlag, c.tuplFlagAfter) << c.command;
    }
    TupletDef manual = ThreeInTwo();
    // Placement sits in the bits 0x0070: 0 here, against 1 and 3 in the two rows that flip.
    manual.flag = 0x0701;
    ASSERT_TRUE(manual.Save(at.entry, 0));
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(SetTupletFlags(TupletCommand::kFlip, at, 0)) << "placement 0 does not flip";
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "and records no step";
}

TEST_F(TupletToolTest, AResetKeepsTheCountsAndValues) {
    TupletDef def = ThreeInTwo();
    // Values unlike the defaults, so that the reset has something to put back.
    def.tupOffX = 40, def.slope = 9, def.flag = 0x0701;
    ASSERT_TRUE(CreateTuplet(at, def));
    ASSERT_TRUE(ResetTupletAppearance(at, 0));
    TupletDef reset;
    ASSERT_TRUE(reset.Load(at.entry, 0));
    EXPECT_EQ(reset.tupNum, 3);
    EXPECT_EQ(reset.refNum, 2);
    EXPECT_EQ(reset.tupSymDur, EIGHTH);
    EXPECT_EQ(reset.tupOffX, 0);
    EXPECT_EQ(reset.slope, 0);
    EXPECT_EQ(reset.flag, TupletDef{}.flag);
}

TEST_F(TupletToolTest, TheDialogStartsFromThreeInTwoOfTheEntrysValue) {
    // Control 5 holds the tuplet's count. Writing 5 there gives 5 in the time of 2, and the
    // untouched fields show what the dialog started from.
    AnswerDialogs({IDOK}, [](HWND dialog) { SetDlgItemInt(dialog, 5, 5, FALSE); });
    ASSERT_TRUE(CreateTupletAt(0, at));
    EXPECT_EQ(shownDialogs, std::vector<int>{kTupletDialog});
    TupletDef def;
    ASSERT_TRUE(def.Load(at.entry, 0));
    EXPECT_EQ(def.tupNum, 5);
    EXPECT_EQ(def.refNum, 2);
    EXPECT_EQ(def.tupSymDur, EIGHTH);
    EXPECT_EQ(def.refDur, EIGHTH);
    // 0x0090 is 0x0010, placement 1, together with 0x0080, the bit for sideways dragging.
    EXPECT_EQ(def.flag & 0x00F0, 0x0090) << "placed by rule and dragged sideways after every OK";
    AnswerDialogs({IDCANCEL});
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(EditTupletWithDialog(at, 0));
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "a cancelled dialog leaves no step";
}

TEST_F(TupletToolTest, TheSelectionToolsTupletIsNudgedAndDeletedByItsTool) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    RespaceDocument();
    DrawPageOneIntoReports();
    ScorvoTool& tool = GetToolTable().GetTool(33008);
    HitList_Item item(Tuplet_Object(1, at.entry, at.entry, 0));
    TM_ITEM_NUDGE_DATA right(kVirtualKeyMark | VK_RIGHT, item), up(kVirtualKeyMark | VK_UP, item);
    EXPECT_FALSE(tool.OnItemNudge(&right)) << "a definition that is not dragged sideways ignores Right";
    ASSERT_TRUE(tool.OnItemNudge(&up));
    TupletDef def;
    ASSERT_TRUE(def.Load(at.entry, 0));
    // tupOffY grows up the page, against the direction of window coordinates.
    EXPECT_GT(def.tupOffY, TupletDef{}.tupOffY) << "Up moves the tuplet up the page";
    EXPECT_EQ(def.tupOffX, 0);
    EXPECT_TRUE(tool.OnItemDelete(&item));
    EXPECT_EQ(TupletDef::Count(at.entry), 0);
    EXPECT_FALSE(Marked());
}

TEST(TupletUnits, ThePopupItemsAndTheirValues) {
    EXPECT_EQ(TupletUnitAt(1), HALF);
    EXPECT_EQ(TupletUnitAt(5), EIGHTH);
    // An eighth is 512 units, so 64 is an eighth part of it, the sixty-fourth note.
    EXPECT_EQ(TupletUnitAt(10), 64);
    EXPECT_EQ(TupletUnitAt(11), EIGHTH) << "any other item reads as an eighth";
    EXPECT_EQ(TupletUnitItem(DOTTED_QUARTER), 2);
    EXPECT_EQ(TupletUnitItem(100), 5) << "any other value shows the eighth";
}

} // namespace tuplet_tool_test
