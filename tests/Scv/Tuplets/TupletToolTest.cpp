// The tuplet tool: a tuplet made on an entry marks the entry and keeps its definition (a second one on the same
// entry adds another), deleting the last tuplet of an entry clears the mark, the context commands change the
// definition's flags (a tuplet placed by hand does not flip), a reset keeps the counts and values; each change is
// one undo step. The dialog starts from 3 in the time of 2 of the entry's value.

#include "Tools/ToolTestHost.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tuplets/TupletHandles.h"
#include "Scv/Tuplets/TupletTool.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tuplet_tool_test {

// Exercises the tuplet tool at two levels on one small built score. The first fixture calls the
// tool's functions on the first entry and checks the stored definition, the entry's mark, the undo
// steps and the dialog. The second adds a handle list of its own and draws the page, since handles
// take their places from the drawing; drags, keys and clicks then act on the handle that is
// selected. After a definition is changed the page has to be drawn again before handle positions
// are compared. The popup conversions at the end need no document.
constexpr int kTupletDialog = 313;

// AnswerDialogs and shownDialogs are inherited; the tests use them to run the tuplet dialog
// without a user.
class TupletToolTest : public DialogRobotTest<ToolWindowTest> {
protected:
    // If an assertion fails here, gtest skips the test body, so no test runs without a document,
    // the resource library or a valid entry.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        // The notes and the rest add up to 4 * 512 + 2048 = 4096 units, a whole note.
        b.Layer(1, 1, 0, {Note(EIGHTH, {0}), Note(EIGHTH, {1}), Note(EIGHTH, {2}), Note(EIGHTH, {3}), Rest(HALF)});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        // The builder decides the entry numbers, so the first one is read back from the layer.
        at = TupletEntry{1, 1, 0, LoadedLayer(1, 1, 0).entries[0].entnum};
        ASSERT_NE(at.entry, 0);
    }
    // Three eighths in the time of two: 3 * 512 = 1536 units written, 2 * 512 = 1024 units
    // sounding. The other fields keep their defaults, which the tests later compare with
    // TupletDef{}.
    static TupletDef ThreeInTwo() {
        TupletDef def;
        def.tupNum = 3, def.refNum = 2, def.tupSymDur = def.refDur = EIGHTH;
        return def;
    }
    // Reads the layer again at each call, so it reflects the last change or undo and not an
    // earlier copy.
    bool Marked() const { return LoadedLayer(1, 1, 0).entries[0].HasTuplets(); }

    TupletEntry at;
};

TEST_F(TupletToolTest, ATupletMarksTheEntryAndASecondOneAddsToIt) {
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    EXPECT_EQ(TupletDef::Count(at.entry), 1);
    EXPECT_TRUE(Marked());
    // The mark and the definition must land in the same step; otherwise the two undos below would
    // not restore the first dump.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    EXPECT_EQ(TupletDef::Count(at.entry), 2);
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
    // The remaining tuplet has number 0, and with it the mark goes; a further deletion finds
    // nothing and reports false.
    ASSERT_TRUE(DeleteTuplet(at, 0));
    EXPECT_EQ(TupletDef::Count(at.entry), 0);
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(DeleteTuplet(at, 0));
}

// A command with the flag word it starts from and the two flag words it must leave. tuplFlag is
// not listed before the command because it starts at the definition's default.
struct FlagCase {
    int command;
    uint16_t flagBefore;
    uint16_t flagAfter;
    uint16_t tuplFlagAfter;
};

TEST_F(TupletToolTest, TheContextCommandsChangeTheFlags) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    // A command may touch just its own bits. Placement is the digit of 0x0070, so 0x6711 becomes
    // 0x6721 on a flip and 0x6741 on choosing placement 4; the number's style is the top digit,
    // which goes from 6 to 5 or 4. In tuplFlag the flat bracket adds 0x0001, and the horizontal
    // offset command takes 0x0008 away.
    const FlagCase cases[] = {
        {kCmdTupletFlip, 0x6711, 0x6721, 0x000C}, // follows the drawn side: placement 1 becomes 2
        {kCmdTupletFlip, 0x0731, 0x0741, 0x000C}, // placed above by choice becomes below
        {kCmdTupletAlwaysFlat, 0x6711, 0x6711, 0x000D},
        {kCmdTupletIgnoreHorizontalOffset, 0x6711, 0x6711, 0x0004},
        {kCmdTupletNumberNone, 0x6711, 0x5711, 0x000C},
        {kCmdTupletNumberCount, 0x6711, 0x4711, 0x000C},
        {kCmdTupletPlacementManual + 4, 0x6711, 0x6741, 0x000C},
    };
    for (const FlagCase& c : cases) {
        TupletDef def = ThreeInTwo();
        def.flag = c.flagBefore;
        // The row's flags are written straight into the stored definition, so the rows do not
        // build on each other.
        ASSERT_TRUE(def.Save(at.entry, 0));
        EXPECT_TRUE(SetTupletFlags(c.command, at, 0)) << c.command;
        ASSERT_TRUE(def.Load(at.entry, 0));
        EXPECT_EQ(def.flag, c.flagAfter) << c.command;
        EXPECT_EQ(def.tuplFlag, c.tuplFlagAfter) << c.command;
    }
    TupletDef manual = ThreeInTwo();
    // Placement digit 0 is the placement by hand, which has no opposite side to flip to.
    manual.flag = 0x0701;
    ASSERT_TRUE(manual.Save(at.entry, 0));
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(SetTupletFlags(kCmdTupletFlip, at, 0)) << "placement 0 does not flip";
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "and records no step";
}

TEST_F(TupletToolTest, AResetKeepsTheCountsAndValues) {
    TupletDef def = ThreeInTwo();
    // An offset, a slope and flags that differ from the defaults, so a reset that did nothing
    // would show.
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
    // Compared with a new definition, so the test follows the defaults if they change.
    EXPECT_EQ(reset.flag, TupletDef{}.flag);
}

TEST_F(TupletToolTest, TheDialogStartsFromThreeInTwoOfTheEntrysValue) {
    // Control 5 is the count of the tuplet. With 5 typed there, the remaining 2 and the two
    // eighths are the values the dialog offered by itself.
    AnswerDialogs({IDOK}, [](HWND dialog) { SetDlgItemInt(dialog, 5, 5, FALSE); });
    ASSERT_TRUE(CreateTupletAt(0, at));
    EXPECT_EQ(shownDialogs, std::vector<int>{kTupletDialog});
    TupletDef def;
    ASSERT_TRUE(def.Load(at.entry, 0));
    EXPECT_EQ(def.tupNum, 5);
    EXPECT_EQ(def.refNum, 2);
    EXPECT_EQ(def.tupSymDur, EIGHTH);
    EXPECT_EQ(def.refDur, EIGHTH);
    // 0x0090 joins placement 1 (0x0010) with the sideways dragging bit (0x0080).
    EXPECT_EQ(def.flag & 0x00F0, 0x0090) << "placed by rule and dragged sideways after every OK";
    AnswerDialogs({IDCANCEL});
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(EditTupletWithDialog(at, 0));
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "a cancelled dialog leaves no step";
}

// Works on a definition in memory: the edit changes def in place, and no entry has a tuplet here.
TEST_F(TupletToolTest, TheUnitPopupsShowAndSetTheTupletsValues) {
    TupletDef def = ThreeInTwo();
    def.tupSymDur = SIXTEENTH;
    def.refDur = 100; // no popup value: shown as the eighth
    // -1 matches no selection, so a robot that did not run fails the checks below.
    LRESULT shown = -1, referenceShown = -1;
    AnswerDialogs({IDOK}, [&](HWND dialog) {
        // Controls 6 and 9 are the unit popups of the tuplet and of its reference. What they show
        // is read before a new choice is made.
        shown = SendDlgItemMessageW(dialog, 6, CB_GETCURSEL, 0, 0);
        referenceShown = SendDlgItemMessageW(dialog, 9, CB_GETCURSEL, 0, 0);
        SendDlgItemMessageW(dialog, 6, CB_SETCURSEL, 1, 0); // item 2
        SendDlgItemMessageW(dialog, 9, CB_SETCURSEL, 2, 0); // item 3
    });
    bool ratioChanged = false;
    ASSERT_TRUE(EditTupletDefinition(nullptr, def, ratioChanged));
    // The control counts from 0 and the popup items from 1, hence the + 1. A sixteenth, 256 units,
    // is item 7, so the control's index is 6.
    EXPECT_EQ(shown + 1, TupletUnitToPopup(SIXTEENTH));
    EXPECT_EQ(referenceShown + 1, 5);
    // Index 1 is item 2, 1536 units; index 2 is item 3, 1024 units.
    EXPECT_EQ(def.tupSymDur, DOTTED_QUARTER);
    EXPECT_EQ(def.refDur, QUARTER);
    EXPECT_TRUE(ratioChanged);
}

// The tool's handles come from the drawing of the tuplets of the entry under edit.
class TupletHandlesTest : public TupletToolTest {
protected:
    // The tool works on the list that is set, so the fixture puts its own in place and keeps the
    // earlier one for TearDown.
    void SetUp() override {
        TupletToolTest::SetUp();
        previous = GetHandleList();
        SetHandleList(&handles);
    }
    // The list is a member of the fixture, so the earlier one is put back while this one still
    // exists, and before the window and document are taken down.
    void TearDown() override {
        SetHandleList(previous);
        TupletToolTest::TearDown();
    }
    // The page drawn with the entry's tuplets under edit.
    void DrawWithHandles() {
        // Names the entry under edit before the drawing, because the drawing gives handles to the
        // tuplets of that entry.
        SetTupletRefreshKey(at.entry);
        RespaceDocument();
        DrawPageOneIntoReports();
        // As the tool does after each painting: the drawing's scale is known once the page is drawn.
        PlaceTupletHandles();
    }
    // Finds a handle by tuplet number and handle index, or returns null. A kind of 0 ends the used
    // part of the list. The pointer goes into the list itself, so the tests fetch it again after a
    // drawing or a deletion. Index 0 is the whole tuplet, 1 the number, 2 and 3 the bracket's left
    // and right ends, 4 and 5 the left and right hooks.
    SELECTIONS* Handle(int16_t index, int16_t tuplet = 0) {
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (IsTupletHandle(handles[i]) && TupletHandleTuplet(handles[i]) == tuplet &&
                TupletHandleIndex(handles[i]) == index)
                return &handles[i];
        return nullptr;
    }
    // The assertion leaves this helper but not the test that called it; with no handle selected, a
    // following drag then reports false.
    void SelectOnly(int16_t index) {
        handles.DeselectAllHandles();
        ASSERT_NE(Handle(index), nullptr);
        Handle(index)->selected = true;
    }
    // A missing handle gives a point far off any page, so a position check fails instead of
    // reading through null.
    POINT Where(int16_t index) {
        const SELECTIONS* h = Handle(index);
        return h ? POINT{h->x, h->y} : POINT{INT32_MIN, INT32_MIN};
    }

    SelectionHandleList handles;
    // The handle list that was set before this fixture's own, handed back in TearDown.
    SelectionHandleList* previous = nullptr;
};

TEST_F(TupletHandlesTest, SixHandlesStandWhereTheTupletWasDrawn) {
    TupletDef def = ThreeInTwo();
    // Two equal tuplets on one entry, so the handles can be told apart by the tuplet number they
    // carry and not by their looks.
    ASSERT_TRUE(CreateTuplet(at, def));
    ASSERT_TRUE(CreateTuplet(at, def));
    DrawWithHandles();
    for (int16_t tuplet : {0, 1})
        for (int16_t index = 0; index < kTupletHandleCount; ++index) {
            const SELECTIONS* h = Handle(index, tuplet);
            ASSERT_NE(h, nullptr) << tuplet << " " << index;
            EXPECT_EQ(h->kind, 1072);
            EXPECT_EQ(TupletHandleEntry(*h), at.entry);
            EXPECT_TRUE(h->visible) << "a number and a bracket drawn";
            // The whole tuplet's handle is the square one; the five for its parts are diamonds.
            EXPECT_EQ(h->style, index == 0 ? HandleStyle::Square : HandleStyle::Diamond);
        }
    TupletDrawnGeometry g;
    // The geometry is found from a handle alone, and it must name the staff and measure of the
    // entry.
    ASSERT_TRUE(GetTupletHandleGeometry(*Handle(0), g));
    EXPECT_EQ(g.staff, 1);
    EXPECT_EQ(g.measure, 1);
    EXPECT_TRUE(g.shapeDrawn);
    // The whole tuplet's handle stands between the bracket's ends, above the number; the ends' handles inside them.
    EXPECT_EQ(Where(0).x, (Where(4).x + Where(5).x) / 2);
    // Window coordinates grow downwards, so one handle height less is above the number.
    EXPECT_EQ(Where(0).y, Where(1).y - GetHandleSizeY());
    // The bracket ends' handles stand one handle width inside the hooks' handles, so they do not
    // cover each other.
    EXPECT_EQ(Where(2).x, Where(4).x + GetHandleSizeX());
    EXPECT_EQ(Where(3).x, Where(5).x - GetHandleSizeX());
    EXPECT_NE(Where(4).y, Where(2).y) << "the hooks reach past the bracket";

    // Without a bracket only the whole tuplet's and the number's handles are in use.
    def.flag &= static_cast<uint16_t>(~TupletDef::kShapeMask);
    // Just the second tuplet loses its shape. All six of its handles stay in the list, and those
    // without a drawn part turn invisible.
    ASSERT_TRUE(def.Save(at.entry, 1));
    DrawWithHandles();
    for (int16_t index = 0; index < kTupletHandleCount; ++index)
        EXPECT_EQ(Handle(index, 1)->visible, index <= 1) << index;

    // Another entry's tuplets take the place of these.
    SetTupletRefreshKey(0);
    // The second entry has no tuplets, so taking it under edit must leave the list empty, with
    // nothing of the first entry remaining.
    RefreshTupletHandles(LoadedLayer(1, 1, 0).entries[1].entnum, 1, 1, false);
    EXPECT_EQ(handles.CountHandles(0, false), 0);
}

TEST_F(TupletHandlesTest, ADraggedHandleMovesItsPartOfTheTupletWithTheMouse) {
    // Placed by the stems of its group, above: the whole tuplet, the number alone, the bracket's right end and the
    // left hook follow a drag up and to the right.
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    DrawWithHandles();
    // Pixels of the drag: negative is up, as window coordinates grow downwards.
    constexpr int32_t kUp = -12, kRight = 9;
    // A handle in neither list moves by some other amount. When the left hook is dragged by 9,
    // handle 0 stays midway between the two hooks and shifts by about half of that, and handle 2
    // follows the hook's x but not its height.
    struct Case {
        int16_t dragged;
        std::vector<int16_t> following; // handles that move by the drag
        std::vector<int16_t> staying;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5}, {}},
        {1, {1}, {2, 3, 4, 5}},
        {4, {4}, {1, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged);
        TupletDef def = ThreeInTwo();
        // 0x6391 has the sideways bit 0x0080 and lacks 0x0400, the bit that ties the two hooks
        // together.
        def.flag = 0x6391; // dragged sideways too, each hook on its own
        def.tuplFlag = 0;  // not pushed outside the staff
        ASSERT_TRUE(def.Save(at.entry, 0));
        // Drawn again from the restored definition, so that before does not hold places left by
        // the last case.
        DrawWithHandles();
        POINT before[kTupletHandleCount];
        for (int16_t i = 0; i < kTupletHandleCount; ++i)
            before[i] = Where(i);
        SelectOnly(c.dragged);
        ASSERT_TRUE(ApplyTupletDrag(kRight, kUp));
        DrawWithHandles();
        for (int16_t i : c.following) {
            // The tolerance leaves room for rounding between the drag in pixels and the offsets
            // kept in the definition.
            EXPECT_NEAR(Where(i).x - before[i].x, kRight, 2) << i;
            EXPECT_NEAR(Where(i).y - before[i].y, kUp, 2) << i;
        }
        for (int16_t i : c.staying) {
            EXPECT_NEAR(Where(i).x, before[i].x, 1) << i;
            EXPECT_NEAR(Where(i).y, before[i].y, 1) << i;
        }
    }
}

TEST_F(TupletHandlesTest, TheHandlesChangeTheirFieldsOfTheDefinition) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    DrawWithHandles();
    // A handle, the flags it is dragged under, whether the drag changes anything, and a check that
    // compares the definition before and after.
    struct Case {
        int16_t handle;
        uint16_t flag, tuplFlag;
        bool changed;
        std::function<void(const TupletDef& before, const TupletDef& after)> check;
    } cases[] = {
        {1, 0x6791, 0, true,
         [](const TupletDef& b, const TupletDef& a) {
             EXPECT_NE(a.tupOffX, b.tupOffX);
             // The bracket's place is the sum of both offsets. Moving the number alone must
             // therefore take from brackOffX what it adds to tupOffX: 5 more and 5 less leave the
             // sum as it was.
             EXPECT_EQ(a.tupOffX + a.brackOffX, b.tupOffX + b.brackOffX) << "the bracket stays";
             EXPECT_EQ(a.tupOffY + a.brackOffY, b.tupOffY + b.brackOffY);
         }},
        {3, 0x6711, 0, true,
         [](const TupletDef& b, const TupletDef& a) {
             EXPECT_NE(a.slope, b.slope);
             // The slope changes by twice the step and the bracket's offset by one step the other
             // way. If the slope grows by 12, brackOffY falls by 6, which holds the left end in
             // place while the right end moves.
             EXPECT_EQ(a.slope - b.slope, -2 * (a.brackOffY - b.brackOffY)) << "twice the step, the left end back";
         }},
        {3, 0x6711, TupletDef::kFlatBracket, true,
         [](const TupletDef& b, const TupletDef& a) {
             EXPECT_EQ(a.slope, b.slope);
             EXPECT_NE(a.brackOffY, b.brackOffY) << "a flat bracket moves whole";
         }},
        {4, 0x6791, 0, true,
         [](const TupletDef& b, const TupletDef& a) {
             EXPECT_NE(a.leftHookExt, b.leftHookExt);
             EXPECT_NE(a.leftHookLen, b.leftHookLen);
             // Flag 0x6791 contains 0x0400, so a change of the left hook's length is given to the
             // right one as well; the next case drops the bit and the other hook stays.
             EXPECT_EQ(a.rightHookLen - b.rightHookLen, a.leftHookLen - b.leftHookLen) << "the hooks move together";
         }},
        {5, 0x6391, 0, true,
         [](const TupletDef& b, const TupletDef& a) {
             EXPECT_NE(a.rightHookLen, b.rightHookLen);
             EXPECT_EQ(a.leftHookLen, b.leftHookLen) << "each hook on its own";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        TupletDef def = ThreeInTwo();
        def.flag = c.flag, def.tuplFlag = c.tuplFlag;
        ASSERT_TRUE(def.Save(at.entry, 0));
        DrawWithHandles();
        SelectOnly(c.handle);
        // A diagonal drag, so one call tests both directions: fields for height change in all
        // cases, and fields for sideways movement where the flags allow it.
        EXPECT_EQ(ApplyTupletDrag(6, -6), c.changed);
        TupletDef after;
        ASSERT_TRUE(after.Load(at.entry, 0));
        c.check(def, after);
    }
    // Without sideways dragging a horizontal drag changes nothing.
    TupletDef fixed = ThreeInTwo();
    // 0x6711 lacks the sideways bit 0x0080, so a drag of 8 to the right has nothing to change.
    fixed.flag = 0x6711;
    ASSERT_TRUE(fixed.Save(at.entry, 0));
    DrawWithHandles();
    SelectOnly(0);
    EXPECT_FALSE(ApplyTupletDrag(8, 0));
    handles.DeselectAllHandles();
    EXPECT_FALSE(ApplyTupletDrag(0, -8)) << "no handle selected";
}

TEST_F(TupletHandlesTest, KeysWorkOnTheSelectedHandlesTupletOneUndoStepEach) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    DrawWithHandles();
    ScorvoTool& tool = GetToolTable().GetTool(33008);
    handles.DeselectAllHandles();
    // Selects tuplet 0 of two equal ones; a key that worked on the wrong tuplet would show in
    // definition 1 below.
    Handle(0, 0)->selected = true;
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    TM_KEYDOWN_DATA up;
    up.key = kVirtualKeyMark | VK_UP;
    ASSERT_TRUE(tool.OnKeyDown(&up));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_GT(TupletDef(at.entry, 0).tupOffY, TupletDef{}.tupOffY) << "Up moves the tuplet up the page";
    EXPECT_EQ(TupletDef(at.entry, 1).tupOffY, TupletDef{}.tupOffY) << "the other tuplet stays";
    TM_KEYDOWN_DATA left;
    left.key = kVirtualKeyMark | VK_LEFT;
    // The result says that the tool used the key, not that something changed. A false would hand
    // Left on to the view's own key handling.
    EXPECT_TRUE(tool.OnKeyDown(&left)) << "taken, though the tuplet does not move sideways";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1) << "and no step recorded";
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    // Delete takes the selected tuplet, the first of two.
    TupletDef second = ThreeInTwo();
    // The offset 30 marks the second definition, so it can be recognised after the deletion has
    // made it number 0.
    second.tupOffX = 30;
    ASSERT_TRUE(second.Save(at.entry, 1));
    // The undo and the direct save bypassed the drawing, so the handles are made again before one
    // is selected.
    DrawWithHandles();
    handles.DeselectAllHandles();
    Handle(0, 0)->selected = true;
    TM_KEYDOWN_DATA del;
    del.key = kVirtualKeyMark | VK_DELETE;
    ASSERT_TRUE(tool.OnKeyDown(&del));
    ASSERT_EQ(TupletDef::Count(at.entry), 1);
    EXPECT_EQ(TupletDef(at.entry, 0).tupOffX, 30);
    // Checked without another drawing: the deletion itself has to renumber the handles, or a key
    // pressed right after it would address a tuplet that is gone.
    EXPECT_EQ(Handle(0, 1), nullptr) << "the later tuplet's handles moved down";
    EXPECT_TRUE(Marked());
}

TEST_F(TupletHandlesTest, TheSelectionToolsTupletIsNudgedAndDeletedByItsTool) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    RespaceDocument();
    // The first drawing gives the reports an item can be taken from; no entry has been put under
    // edit yet.
    DrawPageOneIntoReports();
    ScorvoTool& tool = GetToolTable().GetTool(33008);
    HitList_Item item(Tuplet_Object(1, at.entry, at.entry, 0));
    // The tool's handles of the reported tuplet come with the drawing.
    ASSERT_TRUE(tool.SelectReportedItem(&item));
    // Selecting the item made its entry the one under edit, so this second drawing is the one that
    // brings handles.
    DrawPageOneIntoReports();
    ASSERT_NE(Handle(0), nullptr);
    TM_ITEM_NUDGE_DATA right(kVirtualKeyMark | VK_RIGHT, item), up(kVirtualKeyMark | VK_UP, item);
    EXPECT_FALSE(tool.OnItemNudge(&right)) << "a definition that is not dragged sideways ignores Right";
    ASSERT_TRUE(tool.OnItemNudge(&up));
    TupletDef def;
    ASSERT_TRUE(def.Load(at.entry, 0));
    // tupOffY counts upwards, opposite to the window's y, so Up makes it larger.
    EXPECT_GT(def.tupOffY, TupletDef{}.tupOffY) << "Up moves the tuplet up the page";
    EXPECT_EQ(def.tupOffX, 0);
    EXPECT_TRUE(tool.OnItemDelete(&item));
    EXPECT_EQ(TupletDef::Count(at.entry), 0);
    EXPECT_FALSE(Marked());
}

TEST_F(TupletHandlesTest, TheDialogFromAHandleSelectsTheWholeTupletsHandleToo) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    DrawWithHandles();
    handles.DeselectAllHandles();
    // A part's handle of the second tuplet, neither the whole tuplet's nor the first one's, so the
    // selection below can come just from the dialog's opening.
    Handle(3, 1)->selected = true;
    AnswerDialogs({IDCANCEL});
    TM_KEYDOWN_DATA enter;
    enter.key = kVirtualKeyMark | VK_RETURN;
    // Enter opens the dialog, and the robot cancels it. The selection changes even though the
    // definition does not.
    ASSERT_TRUE(GetToolTable().GetTool(33008).OnKeyDown(&enter));
    EXPECT_EQ(shownDialogs, std::vector<int>{kTupletDialog});
    EXPECT_TRUE(Handle(3, 1)->selected) << "the handle the edit came from";
    EXPECT_TRUE(Handle(0, 1)->selected) << "the whole tuplet's handle";
    EXPECT_FALSE(Handle(0, 0)->selected) << "the other tuplet's";
}

// The pointer over a handle keeps the cursor it has; elsewhere the measure cursor follows it. A right-click is the
// tool's only on a handle; the context menu away from the handles is the view's own, its command sent to the frame.
TEST_F(TupletHandlesTest, AwayFromTheHandlesTheCursorAndTheMenuAreTheViews) {
    ASSERT_TRUE(CreateTuplet(at, ThreeInTwo()));
    DrawWithHandles();
    ScorvoTool& tool = GetToolTable().GetTool(33008);
    const IMTReportTable& t = GetCurrentReportTable();
    // Handles are kept relative to the drawing's origin, while the tool receives points of the
    // view, so the origin is added.
    POINT onHandle{Handle(0)->x + t.drawOriginX, Handle(0)->y + t.drawOriginY};
    POINT away{onHandle.x + 200, onHandle.y + 300};
    // A null cursor acts as the marker: it stays null if the tool leaves the cursor alone.
    host->cursor = nullptr;
    tool.OnMouseMove(&onHandle);
    EXPECT_EQ(host->cursor, nullptr);
    tool.OnMouseMove(&away);
    EXPECT_NE(host->cursor, nullptr);

    std::vector<std::string> shown;
    // Notes the first item's text, which tells the two menus apart, and answers with the
    // identifier of the last item as if the user had chosen it.
    WindowCore::SetMenuRobot([&shown](HMENU menu) {
        WCHAR text[64] = {};
        GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
        shown.emplace_back(text, text + std::char_traits<WCHAR>::length(text));
        return static_cast<UINT>(GetMenuItemID(menu, GetMenuItemCount(menu) - 1));
    });
    TM_MOUSECLICK_DATA click;
    click.window = host->view;
    click.x = away.x, click.y = away.y;
    // False hands the press back to the view.
    EXPECT_FALSE(tool.OnRightMouseDown(&click));
    EXPECT_FALSE(tool.OnContextMenu(&click)) << "no handle used";
    // The chosen command reaches the frame through the message queue, so it is there to count only
    // after the queue has been run.
    Pump();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0], "Zoom &In") << "the view's own menu";
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_NE(commands[0], 0U) << "its last item, carried out by the frame";

    // On a handle: the tuplet's menu; its last item resets the tuplet.
    TupletDef moved = ThreeInTwo();
    // An offset for the reset to remove; without it the final check would hold before the menu was
    // used.
    moved.tupOffX = 40;
    ASSERT_TRUE(moved.Save(at.entry, 0));
    DrawWithHandles();
    // The offset moved the tuplet, so the handle's place is taken again from the new drawing.
    onHandle = POINT{Handle(0)->x + t.drawOriginX, Handle(0)->y + t.drawOriginY};
    click.x = onHandle.x, click.y = onHandle.y;
    EXPECT_TRUE(tool.OnRightMouseDown(&click));
    EXPECT_TRUE(tool.OnContextMenu(&click));
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1], "&Delete");
    EXPECT_EQ(TupletDef(at.entry, 0).tupOffX, 0) << "reset";
    // The robot refers to the local vector shown, so it is removed before the vector goes.
    WindowCore::SetMenuRobot(nullptr);
}

TEST(TupletUnits, ThePopupItemsAndTheirValues) {
    // The list alternates between dotted and plain values: 1536 is a quarter with its dot, 1024 +
    // 512, and the last, 64, is the sixty-fourth note. Going through it both ways proves that the
    // two conversions undo each other.
    const int32_t units[] = {2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
    for (int item = 1; item <= 10; ++item) {
        EXPECT_EQ(TupletUnitFromPopup(item), units[item - 1]) << item;
        EXPECT_EQ(TupletUnitToPopup(units[item - 1]), item) << units[item - 1];
    }
    EXPECT_EQ(TupletUnitFromPopup(1), HALF);
    EXPECT_EQ(TupletUnitToPopup(DOTTED_QUARTER), 2);
    const struct {
        int item;
        // The low half of 0x10001 is 1, the half note; that of 0x10000 is 0, which is no item and
        // falls back to the eighth.
        int32_t unit;
    } others[] = {{0, EIGHTH}, {11, EIGHTH}, {-1, EIGHTH}, {0x10001, HALF}, {0x10000, EIGHTH}};
    for (const auto& c : others)
        EXPECT_EQ(TupletUnitFromPopup(c.item), c.unit) << "only the low 16 bits of " << c.item << " are read";
    // A whole note, 4096, is not in the popup either, so it shows as the eighth like zero and
    // negative values.
    for (int32_t unit : {EIGHTH, 100, 0, -512, 4096})
        EXPECT_EQ(TupletUnitToPopup(unit), 5) << unit << " shows the eighth";
}

} // namespace tuplet_tool_test
