// The graphics tool's procedure: which operation of the document's graphics tool state each message reaches and
// what it answers, and a page graphic handed to the tool nudged, dragged and deleted in its record.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Graphics/GraphicsToolProc.h"
#include "Scv/Graphics/GraphicsToolState.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/PageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Messages go to the tool's procedure in two setups. In the first a recording state stands in for
// the real one, so the order of the logged operations and the answer are compared. In the second
// the real state works on two stored page graphics, and the tests read the record back after each
// message. Messages build on what earlier ones left behind, such as a delegated activation, a
// pending reselection or an open drag, so the order of sends within a test matters. The later
// tests also call the state directly, to count undo steps and to check selection and menu marks.
constexpr int32_t kRightKey = kVirtualKeyMark | VK_RIGHT;
constexpr int32_t kUpKey = kVirtualKeyMark | VK_UP;
constexpr int32_t kDeleteKey = kVirtualKeyMark | VK_DELETE;

// A state that keeps the operations it was asked for.
class RecordingGraphicsState : public GraphicsToolState {
public:
    // The log belongs to the fixture and is held by reference, because the state itself is handed
    // over to the tool while the test goes on reading and clearing the entries.
    explicit RecordingGraphicsState(std::vector<std::string>& log) : log(log) {}
    void UpdateMenus() override { log.push_back("menus"); }
    void Activate() override { log.push_back("activate"); }
    // The two texts show which flag the procedure passed, so a test can tell a delegated tool from
    // one the user chose.
    void Deactivate(bool flag) override { log.push_back(flag ? "deactivate delegated" : "deactivate"); }
    // The comma operator logs first and then answers true, which lets a test see the state's
    // answer passed on by the procedure.
    bool AcceptMenuCommand(int32_t) override { return log.push_back("menu command"), true; }
    // Both distances are logged with their signs, in the sub-units of SetNudgeDistance and before
    // any rounding to whole units.
    bool Nudge(int32_t dx, int32_t dy) override {
        log.push_back("nudge " + std::to_string(dx) + "," + std::to_string(dy));
        return true;
    }
    bool DeleteSelected() override { return log.push_back("delete"), true; }
    void ReselectAfterScroll() override { log.push_back("reselect"); }
    void RedrawHandles() override { log.push_back("handles"); }

    std::vector<std::string>& log;
};

class GraphicsToolProcTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The slot has to exist before a test installs or asks for a graphics tool state, since
        // that state belongs to the document.
        ASSERT_GT(CreateDocumentSlot(), 0);
        // 96 is one and a half whole units of 64, so a nudge that truncated instead of rounding
        // would move a record by 1 and not by 2.
        SetNudgeDistance(96);
    }
    // Ownership of the state passes to the tool; what it logs stays readable through the fixture's
    // log.
    void UseRecordingState() { SetGraphicsToolState(std::make_unique<RecordingGraphicsState>(log)); }
    // Literals and cast pointers come here, because a temporary cannot bind to the non-const
    // reference of the overload below.
    static bool Send(int message, ToolParam param = 0) { return GraphicsToolProc(message, param); }
    template <typename Record> static bool Send(int message, Record& record) {
        // The cast to TM_DATA goes first so that the number holds the address of the base part,
        // and so that a type not derived from TM_DATA fails to compile. A direct reinterpret_cast
        // from the record would check neither.
        return GraphicsToolProc(message, reinterpret_cast<ToolParam>(static_cast<TM_DATA*>(&record)));
    }
    static TM_KEYDOWN_DATA Key(int32_t key) {
        TM_KEYDOWN_DATA record;
        record.key = key;
        return record;
    }

    std::vector<std::string> log;
};

// The tool's menu item Graphic Attributes opens the attributes of the selected graphic.
TEST_F(GraphicsToolProcTest, TheMenusGraphicAttributesEditsTheSelectedGraphic) {
    // Only EditAttributes is replaced; the menu command still runs through the real state's own
    // handling, which is what has to lead to it.
    struct AttributesState : GraphicsToolState {
        bool EditAttributes() override { return ++edits, true; }
        int edits = 0;
    };
    auto owned = std::make_unique<AttributesState>();
    // The plain pointer is taken before the move empties the owner, and it is good only while this
    // state stays installed.
    AttributesState* state = owned.get();
    SetGraphicsToolState(std::move(owned));
    TM_MENU_DATA menu(kCmdGraphicsGraphicAttributes, false);
    EXPECT_TRUE(Send(ToolMessage::OnMenuCommand, menu));
    EXPECT_EQ(state->edits, 1);
    TM_MENU_DATA other(kCmdGraphicsAlignLeft, false);
    // The answer is true although nothing is selected to align, so true means that the message was
    // handled, not that something changed.
    EXPECT_TRUE(Send(ToolMessage::OnMenuCommand, other));
    EXPECT_EQ(state->edits, 1) << "another command edits nothing";
}

TEST_F(GraphicsToolProcTest, EachMessageReachesItsOperation) {
    UseRecordingState();
    EXPECT_TRUE(Send(ToolMessage::Activate, 0)) << "chosen by the user, the tool takes its own presses";
    EXPECT_FALSE(IsGraphicsToolDelegated());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "activate");
    log.clear();
    // The parameter decides the mode: 0 above left the tool undelegated, 2 makes it delegated. The
    // last row of the table depends on this.
    EXPECT_TRUE(Send(ToolMessage::Activate, 2));
    EXPECT_TRUE(IsGraphicsToolDelegated());

    // The key records are named variables because Send needs something a reference can bind to,
    // and the lambdas use them later in the loop. The letter lacks the virtual key mark and must
    // reach no operation.
    TM_KEYDOWN_DATA right = Key(kRightKey), up = Key(kUpKey), del = Key(kDeleteKey), letter = Key('A');
    // The rows run in order and share one state. A scroll in page view logs nothing itself but
    // leaves a reselection for the next redraw, which does it before the handles; a scroll in
    // scroll view leaves none, so the redraw after it draws handles only. The closing Deactivate
    // is sent with 0 and still reports a delegated tool, because the flag comes from the earlier
    // activation.
    const struct {
        std::function<bool()> send;
        bool answer;
        std::vector<std::string> ops;
    } cases[] = {
        {[] { return Send(ToolMessage::UpdateMenus); }, true, {"menus"}},
        {[] { return Send(ToolMessage::OnMenuCommand); }, true, {"menu command"}},
        {[&] { return Send(ToolMessage::OnKeyDown, right); }, true, {"nudge 96,0"}},
        {[&] { return Send(ToolMessage::OnKeyDown, up); }, true, {"nudge 0,-96"}},
        {[&] { return Send(ToolMessage::OnKeyDown, del); }, true, {"delete"}},
        {[&] { return Send(ToolMessage::OnKeyDown, letter); }, false, {}},
        {[] { return Send(ToolMessage::OnEndRedraw); }, true, {"handles"}},
        {[&] { return host->viewMode = ViewMode::Page, Send(ToolMessage::OnViewScrolled, 1); }, true, {}},
        {[] { return Send(ToolMessage::OnEndRedraw); }, true, {"reselect", "handles"}},
        {[&] { return host->viewMode = ViewMode::Scroll, Send(ToolMessage::OnViewScrolled, 1); }, true, {}},
        {[] { return Send(ToolMessage::OnEndRedraw); }, true, {"handles"}},
        {[] { return Send(ToolMessage::OnMouseDown); }, false, {}},
        {[] { return Send(ToolMessage::Deactivate, 0); }, true, {"deactivate delegated"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each row is compared with its own operations only, so whatever the row before logged has
        // to go first.
        log.clear();
        EXPECT_EQ(c.send(), c.answer) << "case " << n;
        EXPECT_EQ(log, c.ops) << "case " << n;
        ++n;
    }
}

// A whole unit is 64 sub-units. 31 is just under half and gives 0, 32 is exactly half and gives 1,
// 96 is 1.5 and gives 2. The negative rows mirror these: adding a half and rounding down would
// turn -32 into 0 and -96 into -1, so left and right nudges would differ in length.
TEST_F(GraphicsToolProcTest, NudgeDistancesBecomeWholeUnitsHalvesAwayFromZero) {
    const struct {
        int32_t sub, whole;
    } cases[] = {{0, 0}, {31, 0}, {32, 1}, {64, 1}, {96, 2}, {-31, 0}, {-32, -1}, {-96, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(NudgeToWholeMVPU(c.sub), c.whole) << c.sub;
}

// Stores two equal graphics under the same page key and reports the second one, so that an
// operation reaching the wrong index shows up as a change in the first.
class GraphicsToolRecordTest : public GraphicsToolProcTest {
protected:
    void SetUp() override {
        // The base class makes the document slot that the records below are saved in.
        GraphicsToolProcTest::SetUp();
        GraphicRecord g;
        g.left = 100;
        g.bottom = 200;
        g.width = g.height = 144;
        g.tgraphicVersion = kSizedGraphicVersion;
        // Saving with kAppendGraphic answers the index the graphic got. The tests rely on 0 and 1,
        // so any other answer stops the setup.
        ASSERT_EQ(SaveGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, kAppendGraphic, g), 0);
        ASSERT_EQ(SaveGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, kAppendGraphic, g), 1);
        // The last number is the index within the page key, which ties the reported item to the
        // second record.
        const GraphicID id(OtherTag::PageGraphic, 1, kNoSecondKey, 1);
        item.report = std::make_unique<XGraphic>(g, nullptr, 1, 1, &id, nullptr);
    }
    // Reads the record afresh on each call, so the tests see what was stored and not what an
    // object in memory holds. If the record is missing the test fails and a default record comes
    // back.
    static GraphicRecord Stored(int16_t n) {
        GraphicRecord g;
        EXPECT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, n, g));
        return g;
    }

    // Owns the reported graphic, and has to live as long as the message records built around it
    // are in use.
    HitList_Item item;
};

// No graphic is selected beforehand: the item in the message is enough to name the one to move.
TEST_F(GraphicsToolRecordTest, AnArrowKeyMovesTheReportedGraphicByTheNudgeStep) {
    TM_ITEM_NUDGE_DATA right(kRightKey, item), up(kUpKey, item);
    EXPECT_TRUE(Send(ToolMessage::OnItemNudge, right));
    EXPECT_EQ(Stored(1).left, 102) << "96/64 MVPU, half away from zero";
    // The up key nudges by -96 in the tool's downward y, which rounds to -2; the record counts
    // upward, so bottom goes from 200 to 202.
    EXPECT_TRUE(Send(ToolMessage::OnItemNudge, up));
    EXPECT_EQ(Stored(1).bottom, 202) << "records are y upward";
    EXPECT_EQ(Stored(0).left, 100) << "the other graphic of the page stays";
    HitList_Item none;
    TM_ITEM_NUDGE_DATA nothing(kRightKey, none);
    EXPECT_FALSE(Send(ToolMessage::OnItemNudge, nothing)) << "no graphic reported";
}

TEST_F(GraphicsToolRecordTest, ADragMovesTheGraphicByItsOffsetAndAZeroOffsetDoesNothing) {
    TM_ITEM_DRAG_BEGIN_DATA begin(item, 10, 10);
    ASSERT_TRUE(Send(ToolMessage::OnItemDragBegin, begin));
    // The handler of the begin message supplies the helper through the record. The following
    // messages have to carry the same pointer, as it holds the offset reached so far.
    auto* helper = dynamic_cast<GraphicDragHelper*>(begin.dragHelper);
    ASSERT_NE(helper, nullptr);
    TM_ITEM_DRAG_DATA drag(item);
    drag.dragHelper = helper;
    drag.pageDX = 30;
    // Page offsets count upward like the record, so -12 is a move down the page.
    drag.pageDY = -12;
    EXPECT_TRUE(Send(ToolMessage::OnItemDrag, drag));
    drag.pageDX = drag.pageDY = 0;
    EXPECT_TRUE(Send(ToolMessage::OnItemDrag, drag));
    EXPECT_EQ(helper->PageDX(), 30) << "a zero offset leaves the drag where it was";
    EXPECT_EQ(helper->PageDY(), -12);
    // The end points differ by 30 and 12 in downward coordinates, the same move as the page offset
    // of 30 and -12. Hence left 100 becomes 130 and bottom 200 becomes 188.
    helper->EndDrag(POINT{10, 10}, POINT{40, 22}, true);
    TM_ITEM_DRAG_END_DATA end(item);
    end.dragHelper = helper;
    end.result = true;
    EXPECT_TRUE(Send(ToolMessage::OnItemDragEnd, end));
    // The end message clears the pointer in the record, and the helper is not used again after it.
    EXPECT_EQ(end.dragHelper, nullptr);
    EXPECT_EQ(Stored(1).left, 130);
    EXPECT_EQ(Stored(1).bottom, 188);
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "redraw 0"), host->log.end());
}

TEST_F(GraphicsToolRecordTest, DeleteRemovesTheReportedGraphicsRecord) {
    // This message takes the address of the item itself, not of a TM_DATA record, so it is cast by
    // hand and goes through the plain Send.
    EXPECT_TRUE(Send(ToolMessage::OnItemDelete, reinterpret_cast<ToolParam>(&item)));
    GraphicRecord g;
    EXPECT_FALSE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 1, g));
    EXPECT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 0, g));
    // The deleted graphic must not stay selected, or a later command would act on a record that is
    // gone.
    EXPECT_TRUE(GetGraphicsToolState()->Selection().empty());
}

TEST_F(GraphicsToolRecordTest, ANudgeAMoveAndADeleteAreEachOneUndoStep) {
    struct Case {
        const char* name;
        std::function<void()> act;
        // Compares the stored record with the values from SetUp: it has to be true after the act
        // and false again after the undo.
        std::function<bool()> changed;
    };
    // The cases share one document, and each starts from the record that the undo of the case
    // before restored. The move case makes two moves between BeginEdit and Commit, which have to
    // count as a single step.
    const Case cases[] = {
        {"nudge",
         [&] {
             TM_ITEM_NUDGE_DATA right(kRightKey, item);
             Send(ToolMessage::OnItemNudge, right);
         },
         [] { return Stored(1).left != 100; }},
        {"move",
         [&] {
             GraphicsToolState& state = *GetGraphicsToolState();
             state.BeginEdit(LibraryString::MoveGraphicCaption);
             state.MoveSelection(30, 20);
             state.MoveSelection(5, 0);
             state.Commit();
         },
         [] { return Stored(1).left != 100 || Stored(1).bottom != 200; }},
        {"delete", [&] { Send(ToolMessage::OnItemDelete, reinterpret_cast<ToolParam>(&item)); },
         [] {
             GraphicRecord g;
             return !LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 1, g);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected anew on each pass, because the acts may change the selection. The step count is
        // read only after this, so that it measures the act alone.
        SelectReportedGraphic(item);
        const uint32_t steps = GetLastUndoStepNumber();
        c.act();
        EXPECT_TRUE(c.changed());
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        UndoStep();
        EXPECT_FALSE(c.changed()) << "one undo takes it all back";
    }
}

TEST_F(GraphicsToolRecordTest, TheMenuFollowsTheSelectedPageGraphicsAlignment) {
    GraphicRecord g = Stored(1);
    // The bits stand for centre, bottom and page edges. Their order differs from the menu's, so
    // the marks expected below cannot be read off the word from left to right.
    g.alignFlags = 0x0004 | 0x0010 | 0x0080;
    // Saved after the item was built with no alignment, so the marks can be right only if they
    // follow the stored record.
    ASSERT_GE(SaveGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 1, g), 0);
    bool enabled = true;
    int checked = -1;
    // The return value says whether the tool knows the command; whether it can be used comes back
    // in enabled. That starts as true so that the false must come from the call.
    ASSERT_TRUE(GraphicsMenuItemState(29503, enabled, checked));
    EXPECT_FALSE(enabled) << "nothing selected";
    ASSERT_TRUE(GraphicsMenuItemState(29506, enabled, checked));
    EXPECT_FALSE(enabled);

    SelectReportedGraphic(item);
    ASSERT_TRUE(GraphicsMenuItemState(29503, enabled, checked));
    EXPECT_TRUE(enabled);
    // Left, centre, right, top, middle, bottom, page edges, margins.
    const int expected[] = {0, 1, 0, 0, 0, 1, 1, 0};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(GraphicsMenuItemState(29506 + i, enabled, checked));
        EXPECT_TRUE(enabled) << 29506 + i;
        EXPECT_EQ(checked, expected[i]) << 29506 + i;
    }
    // A known command can stay disabled even with a graphic selected.
    ASSERT_TRUE(GraphicsMenuItemState(29504, enabled, checked));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(GraphicsMenuItemState(60300, enabled, checked));
    EXPECT_FALSE(enabled) << "outside page view";
    EXPECT_EQ(checked, 0);
    ASSERT_TRUE(GraphicsMenuItemState(60301, enabled, checked));
    EXPECT_EQ(checked, 1);
    EXPECT_FALSE(GraphicsMenuItemState(29600, enabled, checked)) << "not a command of the tool";
}

TEST_F(GraphicsToolRecordTest, AnAlignmentCommandSetsItsChoiceAndClearsTheOffsetAlongItsAxisAsOneUndoStep) {
    SelectReportedGraphic(item);
    // From left 100, bottom 200 and no alignment: each command in turn, the word and offsets after it.
    const struct {
        int32_t command;
        // The word has three independent choices: horizontal (0x01, 0x02, 0x04), vertical (0x08,
        // 0x10, 0x20) and reference (0x40, 0x80). A command replaces only its own part: right
        // turns 0x000C into 0x000A by swapping 0x04 for 0x02 and keeping top, and margins turns
        // 0x008A into 0x004A.
        uint16_t word;
        // Centre clears left only and bottom stays 200 until the top command clears it. The
        // reference commands have no axis of their own to clear.
        int16_t left, bottom;
    } cases[] = {
        {kCmdGraphicsAlignCenter, 0x0004, 0, 200},      {kCmdGraphicsAlignTop, 0x000C, 0, 0},
        {kCmdGraphicsAlignRight, 0x000A, 0, 0},         {kCmdGraphicsAlignToPageEdges, 0x008A, 0, 0},
        {kCmdGraphicsAlignToPageMargins, 0x004A, 0, 0}, {kCmdGraphicsAlignMiddle, 0x0062, 0, 0},
        {kCmdGraphicsAlignLeft, 0x0061, 0, 0},
    };
    for (const auto& c : cases) {
        // Counted again for each command, because the commands build on one another and none is
        // undone until the loop is over.
        const uint32_t steps = GetLastUndoStepNumber();
        TM_MENU_DATA menu(c.command, false);
        EXPECT_TRUE(Send(ToolMessage::OnMenuCommand, menu));
        const GraphicRecord g = Stored(1);
        EXPECT_EQ(g.alignFlags, c.word) << c.command;
        EXPECT_EQ(g.left, c.left) << c.command;
        EXPECT_EQ(g.bottom, c.bottom) << c.command;
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1) << c.command;
    }
    UndoStep();
    EXPECT_EQ(Stored(1).alignFlags, 0x0062) << "one undo takes back the last alignment";
    EXPECT_EQ(Stored(0).alignFlags, 0) << "the other graphic of the page stays";
    GetGraphicsToolState()->DeselectAll();
    const uint32_t steps = GetLastUndoStepNumber();
    TM_MENU_DATA menu(kCmdGraphicsAlignRight, false);
    // The command still counts as handled; the unchanged step number is what shows that no edit
    // was made.
    EXPECT_TRUE(Send(ToolMessage::OnMenuCommand, menu));
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "nothing selected: nothing aligned";
}

TEST_F(GraphicsToolRecordTest, AGraphicShownOnSeveralPagesIsSelectedMovedAndDeletedAsOne) {
    struct Case {
        const char* what;
        // A value other than 0 gives the record a separate place for right-hand pages. Of pages 1,
        // 2 and 3 the odd ones are right-hand, so selecting on page 1 takes in pages 1 and 3 only.
        uint16_t rightPageAlign;
        size_t selected;
    };
    const Case cases[] = {
        {"one place on every page", 0, 3},
        {"a place of its own on right-hand pages: the left-hand pages' instance stays out", 0x0001, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphicRecord g = Stored(1);
        g.rightPgAlignFlags = c.rightPageAlign;
        ASSERT_GE(SaveGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 1, g), 0);
        GraphicGroup& group = GetDocumentGraphicGroup();
        const GraphicID id(OtherTag::PageGraphic, 1, kNoSecondKey, 1);
        // The three instances share one id and differ only in page, which is why the lookup below
        // needs both. Each is handed over to the group.
        for (int16_t page : {1, 2, 3})
            ASSERT_NE(group.AddToCache(std::make_unique<XGraphic>(g, nullptr, page, page, &id, &group)), nullptr);
        GraphicsToolState& state = *GetGraphicsToolState();
        state.SelectGraphic(*group.Find(id, 1), true);
        EXPECT_EQ(state.Selection().size(), c.selected);
        // Two or three selected instances still count as one graphic, since they come from one
        // record.
        EXPECT_TRUE(state.SelectionIsOneGraphic());
        state.BeginEdit(LibraryString::MoveGraphicCaption);
        // The offset must be applied once per record: with three instances selected, left goes
        // from 100 to 110, not to 130.
        state.MoveSelection(10, 0);
        state.Commit();
        // The instance on page 1 (a right-hand page) moves the right-hand pages' place when the record has one.
        const GraphicRecord moved = Stored(1);
        EXPECT_EQ(c.rightPageAlign != 0 ? moved.rightPgLeft : moved.left,
                  (c.rightPageAlign != 0 ? g.rightPgLeft : g.left) + 10)
            << "the record moves once";
        EXPECT_TRUE(state.DeleteSelected());
        GraphicRecord left;
        EXPECT_FALSE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 1, left));
        EXPECT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 0, left))
            << "the page's other graphic stays: the record is deleted once";
        // The first undo brings back the deleted record and the second takes back the move, so the
        // next case finds record 1 in place.
        UndoStep();
        UndoStep();
        // The next case adds instances under the same id and pages, so those of this case have to
        // leave the cache first.
        GraphicGroup::FlushDocument(GetCurrentDocumentNumber());
    }
}

TEST_F(GraphicsToolRecordTest, TheContextCommandsDeleteOrAreNotHandled) {
    SelectReportedGraphic(item);
    GraphicsToolState& state = *GetGraphicsToolState();
    // False leaves an unknown command to the caller; true below means the state carried it out.
    EXPECT_FALSE(state.DoContextCommand(12345, nullptr, false));
    EXPECT_TRUE(state.DoContextCommand(35582, nullptr, false));
    GraphicRecord g;
    EXPECT_FALSE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 1, g));
}

} // namespace

// A picture clicked with the right button in the selection tool shows the graphics' context menu, and the command
// chosen there is carried out for that picture: Delete removes it.
TEST_F(GraphicsToolRecordTest, TheSelectionToolsContextMenuOfAPictureIsTheGraphicsMenu) {
    int menusShown = 0;
    // The robot answers in place of a user, so the menu closes at once with Delete chosen. It
    // counts in a local variable by reference and therefore has to be removed before the test
    // ends.
    WindowCore::SetMenuRobot([&](HMENU) { return ++menusShown, static_cast<UINT>(kCmdGraphicDelete); });
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA display(item, nullptr, POINT{20, 20});
    ASSERT_TRUE(Send(ToolMessage::OnItemContextMenu, display));
    WindowCore::SetMenuRobot(nullptr);
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(display.command, kCmdGraphicDelete);
    // Showing the menu and carrying out the choice are two messages. The first only writes the
    // choice into its record, and the second has to be given that choice together with the same
    // item.
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command(item, display.command, POINT{20, 20});
    EXPECT_TRUE(Send(ToolMessage::OnItemContextCommand, command));
    GraphicRecord g;
    EXPECT_FALSE(LoadGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, 1, g));

    // The menu closed without a choice leaves nothing to carry out; an item that is no picture shows no menu.
    WindowCore::SetMenuRobot([](HMENU) { return UINT{0}; });
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA closed(item, nullptr, POINT{20, 20});
    // True tells that the menu was shown, even with nothing chosen. The item without a picture
    // gets false instead, so a caller has to look at both the answer and the command.
    EXPECT_TRUE(Send(ToolMessage::OnItemContextMenu, closed));
    EXPECT_EQ(closed.command, GraphicsCommand::kNothingChosen);
    HitList_Item none;
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA other(none, nullptr, POINT{20, 20});
    EXPECT_FALSE(Send(ToolMessage::OnItemContextMenu, other));
    WindowCore::SetMenuRobot(nullptr);
}
