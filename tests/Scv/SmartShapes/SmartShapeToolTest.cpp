// The smart-shape tool: the type a sub-tool creates (by the default slur direction, above or below the staff), the
// attachment of each type; a double-click on a note dragged to another note makes an entry-attached slur with its
// marks as one undo step, a double-click in a measure dragged along makes a measure-attached hairpin, a double-click
// on a note without a drag ends the slur on the next note; Delete removes the shape being edited as one undo step;
// the tool menu sets the direction of new slurs or of the edited one; Tab walks the main handles; the context menu
// offers what the shape takes, checked by its state, and Horizontal takes the clicked shape's opposite.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Clipboard/ClipPaste.h"
#include "Scv/SmartShapes/SmartShapeCommands.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/SmartShapes/SmartShapeEditDisplay.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"
#include "Scv/SmartShapes/SmartShapeMouse.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/Tools/ItemRecords.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace smart_shape_tool_test {

struct TypeCase {
    int toolId;
    int slurDirection;
    bool above;
    int type;
    int attach;
};

TEST(SmartShapeToolTypes, EachSubToolCreatesItsTypeWithItsAttachment) {
    const TypeCase cases[] = {
        {33200, 0, true, 15, SmartShapeAttach::Entry},   {33200, 1, false, 1, SmartShapeAttach::Entry},
        {33200, -1, true, 0, SmartShapeAttach::Entry},   {33211, 0, true, 16, SmartShapeAttach::Entry},
        {33211, -1, true, 8, SmartShapeAttach::Entry},   {33201, 0, true, 2, SmartShapeAttach::Measure},
        {33202, 0, false, 3, SmartShapeAttach::Measure}, {33205, 0, true, 5, SmartShapeAttach::Measure},
        {33205, 0, false, 4, SmartShapeAttach::Measure}, {33212, 0, false, 20, SmartShapeAttach::Measure},
        {33214, 0, true, 7, SmartShapeAttach::Measure},  {33206, 0, true, 25, SmartShapeAttach::Note},
        {33216, 0, true, 27, SmartShapeAttach::Entry},   {33217, 0, true, 26, SmartShapeAttach::Note},
        {33218, 0, true, 29, SmartShapeAttach::Measure}, {33100, 0, true, -1, SmartShapeAttach::Measure},
    };
    for (const TypeCase& c : cases) {
        SetDefaultSlurDirection(c.slurDirection);
        const SmartShapeTypeKey key = ChooseShapeType(c.toolId, c.above);
        EXPECT_TRUE(key.valid) << c.toolId;
        EXPECT_EQ(key.type, c.type) << c.toolId << " direction " << c.slurDirection << " above " << c.above;
        if (c.type >= 0) {
            EXPECT_EQ(GetAttachKind(key), c.attach) << c.toolId;
        }
    }
    SetDefaultSlurDirection(0);
    EXPECT_EQ(GetAttachKind(SmartShapeTypeKey{}), SmartShapeAttach::Invalid);
    const SmartShapeCapabilities slide = GetShapeCapabilities(SmartShapeTypeKey{true, 26, 0});
    EXPECT_FALSE(slide.measure);
    EXPECT_TRUE(slide.note);
}

class SmartShapeToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        b.Layer(1, 1, 0, std::vector<EntrySpec>(4, Note(QUARTER, {32})));
        b.Layer(1, 2, 0, std::vector<EntrySpec>(4, Note(QUARTER, {32})));
        RespaceDocument();
        DrawPageOneIntoReports();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        previousHandles = GetHandleList();
        SetHandleList(&handles);
        host->manager.SetCurrentTool(kCmdSmartShapesTool);
        ASSERT_TRUE(SmartShapeToolProc(ToolMessage::Activate, 0));
        ASSERT_NE(GetSmartShapeEditContext(), nullptr);
    }
    void TearDown() override {
        SmartShapeToolProc(ToolMessage::Deactivate, 0);
        SetDefaultSlurDirection(0);
        SetHandleList(previousHandles);
        ToolWindowTest::TearDown();
    }
    // The window point at the centre of the n-th entry (from 0) of the staff-measure.
    static POINT EntryPoint(int16_t measure, int n) {
        const ENTREPORT* entry = FindEntryReport(1, measure, LoadedLayer(1, measure, 0).GetEntry(n)->entnum, nullptr);
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return POINT{};
        const RECT r = ReportRectToWindow(entry->GetHiResRect());
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A double-click at the point whose second press is held to the end point (none: no drag).
    bool DoubleClickDrag(POINT from, POINT to) {
        // A hand's drag passes the points between.
        if (to.x != from.x || to.y != from.y) {
            Move((from.x + to.x) / 2, (from.y + to.y) / 2);
            Move(to.x, to.y);
        }
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = from.x, record.y = from.y;
        record.doubleClick = true;
        const bool answer = SmartShapeToolProc(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&record));
        Pump();
        return answer;
    }
    SelectionHandleList handles;
    SelectionHandleList* previousHandles = nullptr;
    static int16_t LastShapeId() {
        int16_t id = 0, last = 0;
        while (SmartShape::GetNextId(id))
            last = id;
        return last;
    }
};

TEST_F(SmartShapeToolTest, ADoubleClickDraggedFromNoteToNoteMakesASlurAsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    host->manager.SelectTool(33200);
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 0), EntryPoint(1, 2)));
    const int16_t id = LastShapeId();
    ASSERT_GT(id, 0);
    SmartShape shape;
    ASSERT_TRUE(shape.Load(id));
    EXPECT_TRUE(shape.IsEntryBased());
    EXPECT_EQ(+shape.shapeType, SmartShapeType::SlurAuto);
    EXPECT_EQ(+shape.startTerm.entryOrPos, LoadedLayer(1, 1, 0).GetEntry(0)->entnum);
    EXPECT_EQ(+shape.endTerm.entryOrPos, LoadedLayer(1, 1, 0).GetEntry(2)->entnum);
    EXPECT_EQ(shape.GetSlurShapeModeRaw(), SmartShapeFlag::SlurShapeOn);
    SmartShapeMeasMark mark;
    EXPECT_GE(SmartShapeMeasMark::Find(id, 1, mark), 0);
    SmartShapeEntryMark entryMark;
    EXPECT_GE(SmartShapeEntryMark::Find(shape.startTerm.entryOrPos, id, entryMark), 0);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(SmartShapeToolTest, ADoubleClickInAMeasureDraggedAlongMakesAHairpin) {
    host->manager.SelectTool(33202);
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 0), EntryPoint(2, 1)));
    SmartShape shape;
    ASSERT_TRUE(shape.Load(LastShapeId()));
    EXPECT_FALSE(shape.IsEntryBased());
    EXPECT_EQ(+shape.shapeType, SmartShapeType::Crescendo);
    EXPECT_EQ(+shape.startTerm.measure, 1);
    EXPECT_EQ(+shape.endTerm.measure, 2);
    // Each end at the position under the notehead clicked: the start in the measure's first beat, the end in the
    // second.
    EXPECT_LT(+shape.startTerm.entryOrPos, QUARTER);
    EXPECT_GE(+shape.endTerm.entryOrPos, QUARTER);
    EXPECT_LT(+shape.endTerm.entryOrPos, 2 * QUARTER);
    EXPECT_NE(shape.startTerm.termFlags & SmartShapeAdjFlag::Active, 0);
}

TEST_F(SmartShapeToolTest, AHairpinDraggedAtAnyZoomStandsWhereThePointerWent) {
    // From under the first note of measure 1 to under the second of measure 2, below the staff: the same places of
    // the page at 100 and at 200 percent (the window's points twice as far from its corner).
    DrawPageOneIntoReports(100);
    const POINT start = EntryPoint(1, 0), end = EntryPoint(2, 1);
    constexpr int kBelow = 30;
    std::vector<SmartShapeTerm> made;
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        DrawPageOneIntoReports(100.0f * scale);
        host->manager.SelectTool(33202);
        ASSERT_TRUE(DoubleClickDrag(POINT{start.x * scale, (start.y + kBelow) * scale},
                                    POINT{end.x * scale, (end.y + kBelow) * scale}));
        SmartShape shape;
        ASSERT_TRUE(shape.Load(LastShapeId()));
        made.push_back(shape.startTerm);
        made.push_back(shape.endTerm);
        // Below the staff, where the pointer went: the offset from the top line is more than the staff's height.
        EXPECT_LT(+shape.startTerm.yOffset, -96);
    }
    ASSERT_EQ(made.size(), 4u);
    for (int end = 0; end < 2; ++end) {
        const SmartShapeTerm &atFull = made[static_cast<size_t>(end)], &atDouble = made[static_cast<size_t>(2 + end)];
        EXPECT_EQ(+atDouble.measure, +atFull.measure);
        EXPECT_EQ(+atDouble.entryOrPos, +atFull.entryOrPos);
        EXPECT_NEAR(+atDouble.xOffset, +atFull.xOffset, 1);
        EXPECT_NEAR(+atDouble.yOffset, +atFull.yOffset, 1);
    }
}

TEST_F(SmartShapeToolTest, ADoubleClickWithoutADragEndsASlurOnTheNextNote) {
    host->manager.SelectTool(33200);
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 1), EntryPoint(1, 1)));
    SmartShape shape;
    ASSERT_TRUE(shape.Load(LastShapeId()));
    EXPECT_EQ(+shape.startTerm.entryOrPos, LoadedLayer(1, 1, 0).GetEntry(1)->entnum);
    EXPECT_EQ(+shape.endTerm.entryOrPos, LoadedLayer(1, 1, 0).GetEntry(2)->entnum);
}

TEST_F(SmartShapeToolTest, DeleteRemovesTheEditedShapeAsOneUndoStep) {
    host->manager.SelectTool(33200);
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 0), EntryPoint(1, 3)));
    const int16_t id = LastShapeId();
    ASSERT_GT(id, 0);
    const std::string made = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    TM_KEYDOWN_DATA key;
    key.window = host->view;
    key.key = kVirtualKeyMark | VK_DELETE;
    ASSERT_TRUE(SmartShapeToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&key)));
    SmartShape shape;
    EXPECT_FALSE(shape.Load(id));
    SmartShapeMeasMark mark;
    EXPECT_LT(SmartShapeMeasMark::Find(id, 1, mark), 0);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), made);
}

TEST_F(SmartShapeToolTest, TheSlurMenuSetsTheDirectionOfNewSlursWhenNothingIsSelected) {
    struct Case {
        int32_t command;
        int direction;
        int16_t type;
    };
    const Case cases[] = {{kCmdSmartShapeSlurDirectionOver, 1, SmartShapeType::SlurUp},
                          {kCmdSmartShapeSlurDirectionUnder, -1, SmartShapeType::SlurDown},
                          {kCmdSmartShapeFlipSlurDirection, -1, SmartShapeType::SlurDown},
                          {kCmdSmartShapeSlurDirectionAutomatic, 0, SmartShapeType::SlurAuto}};
    host->manager.SelectTool(33200);
    for (const Case& c : cases) {
        TM_MENU_DATA menu(c.command, false);
        EXPECT_TRUE(SmartShapeToolProc(ToolMessage::OnMenuCommand, reinterpret_cast<ToolParam>(&menu)));
        EXPECT_EQ(GetDefaultSlurDirection(), c.direction) << c.command;
        EXPECT_EQ(ChooseShapeType(0, false).type, c.type) << c.command;
    }
    // With a slur being edited the command turns that slur instead.
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 0), EntryPoint(1, 2)));
    TM_MENU_DATA up(kCmdSmartShapeSlurDirectionOver, false);
    EXPECT_TRUE(SmartShapeToolProc(ToolMessage::OnMenuCommand, reinterpret_cast<ToolParam>(&up)));
    SmartShape shape;
    ASSERT_TRUE(shape.Load(LastShapeId()));
    EXPECT_EQ(+shape.shapeType, SmartShapeType::SlurUp);
    EXPECT_EQ(GetDefaultSlurDirection(), 0);
}

TEST_F(SmartShapeToolTest, TabWalksTheMainHandlesBySystemStaffAndPlace) {
    // Three shapes' handle runs: shape 3 on system 2, shapes 1 and 2 on system 1 with shape 2 to the left.
    // At the height of the first staff, which the window shows.
    const int32_t y = WindowPointToReportUnits(EntryPoint(1, 0)).y;
    const auto points = [y](int32_t x) {
        SCVLIST<EPOINT> list;
        for (int i = 0; i < 3; ++i)
            list.Append(EPOINT{x + 50 * i, y});
        return list;
    };
    MakeHandleSet(SmartShapeHandleSet::Line, 3, 1, 2, 0, 0, points(100), 0);
    MakeHandleSet(SmartShapeHandleSet::Line, 1, 1, 1, 0, 0, points(600), 0);
    MakeHandleSet(SmartShapeHandleSet::Line, 2, 1, 1, 0, 0, points(300), 0);
    TM_KEYDOWN_DATA tab;
    tab.window = host->view;
    tab.key = kVirtualKeyMark | VK_TAB;
    std::vector<int16_t> walked;
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(SmartShapeToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&tab)));
        const SELECTIONS* selected = GetHandleList()->NextHandle(nullptr, true, true);
        ASSERT_NE(selected, nullptr);
        walked.push_back(GetSmartShapeHandleFields(*selected).shapeId);
    }
    EXPECT_EQ(walked, (std::vector<int16_t>{2, 1, 3, 2}));
    tab.shift = true;
    ASSERT_TRUE(SmartShapeToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&tab)));
    EXPECT_EQ(GetSmartShapeHandleFields(*GetHandleList()->NextHandle(nullptr, true, true)).shapeId, 3);
}

TEST_F(SmartShapeToolTest, APastedShapeIsSavedThroughATemporaryContextAndLeavesAnOpenEditAlone) {
    // The program's paste hands its measure-attached shapes to the tool.
    const PastedShapeHandler registered = SetPastedShapeHandler(nullptr);
    SetPastedShapeHandler(registered);
    EXPECT_EQ(registered, &ApplyPastedShape);
    host->manager.SelectTool(33202);
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 0), EntryPoint(1, 2)));
    const int16_t edited = LastShapeId();
    SmartShape pasted;
    pasted.InitForType(SmartShapeType::Crescendo, 0);
    pasted.startTerm.staff = pasted.endTerm.staff = 1;
    pasted.startTerm.measure = pasted.endTerm.measure = 2;
    pasted.endTerm.entryOrPos = 2 * QUARTER;
    const int16_t id = pasted.CreateNew();
    ASSERT_GT(id, 0);
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    ASSERT_TRUE(context && context->active);
    ApplyPastedShape(id, 0, 1, 2);
    EXPECT_EQ(GetSmartShapeEditContext(), context);
    EXPECT_TRUE(context->active);
    EXPECT_EQ(context->current.shapeId, edited);
    // With the tool put away, a temporary context saves the shape as it stands and goes again.
    const std::string before = ScoreBuilder::Dump();
    ASSERT_TRUE(SmartShapeToolProc(ToolMessage::Deactivate, 0));
    ApplyPastedShape(id, 0, 1, 2);
    EXPECT_EQ(GetSmartShapeEditContext(), nullptr);
    EXPECT_FALSE(IsSmartShapeToolDelegated());
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// The items of a shape context menu as it showed: command and whether checked.
using ShownItems = std::map<int32_t, bool>;

class SmartShapeContextMenuTest : public SmartShapeToolTest {
protected:
    void TearDown() override {
        WindowCore::SetMenuRobot(nullptr);
        SmartShapeToolTest::TearDown();
    }
    // The view's context menu at the point (from the keyboard: at the first selected handle), the choice made.
    ShownItems ContextMenu(POINT at, bool keyboard, int32_t choice) {
        ShownItems shown;
        separators.clear();
        WindowCore::SetMenuRobot([&](HMENU menu) {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                separators.push_back((GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) != 0);
                const UINT id = GetMenuItemID(menu, i);
                if (id != 0 && id != UINT(-1))
                    shown[static_cast<int32_t>(id)] = (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
            }
            return static_cast<UINT>(choice);
        });
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = at.x, record.y = at.y;
        record.keyboardMenu = keyboard;
        EXPECT_TRUE(SmartShapeToolProc(ToolMessage::OnContextMenu, reinterpret_cast<ToolParam>(&record)));
        return shown;
    }
    // Of each item of the last menu shown, in order, whether it is a separator.
    std::vector<bool> separators;
    // The window point of the shape's main handle.
    static POINT MainHandlePoint(int16_t shapeId) {
        const IMTReportTable& table = GetCurrentReportTable();
        SelectionHandleList& list = *GetHandleList();
        for (int i = 0; i < list.GetCount(); ++i)
            if (IsSmartShapeHandle(list[i]) && GetSmartShapeHandleFields(list[i]).shapeId == shapeId &&
                GetSmartShapeHandleFields(list[i]).number == SmartShapeHandleNumber::Main)
                return POINT{list[i].x + table.drawOriginX, list[i].y + table.drawOriginY};
        ADD_FAILURE() << "no main handle of shape " << shapeId;
        return POINT{};
    }
};

TEST_F(SmartShapeContextMenuTest, AnEditedSlurOffersResetAndItsDirectionButNotHorizontal) {
    host->manager.SelectTool(33200);
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 0), EntryPoint(1, 2)));
    const ShownItems shown = ContextMenu(POINT{}, true, kCmdSmartShapeDirectionOver);
    EXPECT_EQ(shown.count(kCmdSmartShapeReset), 1u);
    EXPECT_EQ(shown.count(kCmdSmartShapeHorizontal), 0u);
    EXPECT_EQ(shown, (ShownItems{{kCmdSmartShapeEdit, false},
                                 {kCmdSmartShapeDirectionAutomatic, true},
                                 {kCmdSmartShapeDirectionOver, false},
                                 {kCmdSmartShapeDirectionUnder, false},
                                 {kCmdSmartShapeFlip, false},
                                 {kCmdEndingPairOrIndependentEndHeights, false},
                                 {kCmdSmartShapeEqualEndHeights, false},
                                 {kCmdSmartShapeAlignPositions, false},
                                 {kCmdSmartShapeAlignHeights, false},
                                 {15115, false},
                                 {15116, false},
                                 {15117, false},
                                 {15118, false},
                                 {15119, false},
                                 {15120, false},
                                 {kCmdSmartShapeReset, false},
                                 {kCmdSmartShapeDelete, false}}));
    SmartShape slur;
    ASSERT_TRUE(slur.Load(LastShapeId()));
    EXPECT_EQ(+slur.shapeType, SmartShapeType::SlurUp);
    // Shown again, the menu checks the new direction.
    EXPECT_TRUE(ContextMenu(POINT{}, true, kNoMenuCommand).at(kCmdSmartShapeDirectionOver));
}

TEST_F(SmartShapeContextMenuTest, HorizontalGivesEverySelectedLineTheOppositeOfTheClickedOne) {
    host->manager.SelectTool(33202);
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(1, 0), EntryPoint(1, 2)));
    const int16_t clicked = LastShapeId();
    ASSERT_TRUE(DoubleClickDrag(EntryPoint(2, 0), EntryPoint(2, 2)));
    const int16_t other = LastShapeId();
    ASSERT_NE(clicked, other);
    for (auto [id, on] : {std::pair{clicked, false}, std::pair{other, true}}) {
        SmartShape shape;
        ASSERT_TRUE(shape.Load(id));
        shape.SetHorizontal(on);
        ASSERT_TRUE(shape.SaveSelf());
    }
    ASSERT_TRUE(SmartShapeToolProc(ToolMessage::OnSelectAll, 0));
    const uint32_t steps = GetLastUndoStepNumber();
    const ShownItems shown = ContextMenu(MainHandlePoint(clicked), false, kCmdSmartShapeHorizontal);
    // A hairpin has no direction and no adjustments to reset; Horizontal shows the clicked one's setting.
    for (int32_t absent : {kCmdSmartShapeReset, kCmdSmartShapeDirectionAutomatic, kCmdSmartShapeDirectionOver,
                           kCmdSmartShapeDirectionUnder, kCmdSmartShapeFlip})
        EXPECT_EQ(shown.count(absent), 0u) << absent;
    ASSERT_EQ(shown.count(kCmdSmartShapeHorizontal), 1u);
    EXPECT_FALSE(shown.at(kCmdSmartShapeHorizontal));
    for (int16_t id : {clicked, other}) {
        SmartShape shape;
        ASSERT_TRUE(shape.Load(id));
        EXPECT_TRUE(shape.IsHorizontal()) << id;
    }
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // The separators of the removed direction and reset items go with them.
    ASSERT_FALSE(separators.empty());
    EXPECT_FALSE(separators.front());
    EXPECT_FALSE(separators.back());
    EXPECT_EQ(std::adjacent_find(separators.begin(), separators.end(), [](bool a, bool b) { return a && b; }),
              separators.end());
    EXPECT_EQ(std::count(separators.begin(), separators.end(), true), 3);
    // Both stay selected: the clicked main handle joins the selection rather than replacing it.
    EXPECT_TRUE(ContextMenu(MainHandlePoint(other), false, kCmdSmartShapeHorizontal).at(kCmdSmartShapeHorizontal));
    for (int16_t id : {clicked, other}) {
        SmartShape shape;
        ASSERT_TRUE(shape.Load(id));
        EXPECT_FALSE(shape.IsHorizontal()) << id;
    }
}

} // namespace smart_shape_tool_test
