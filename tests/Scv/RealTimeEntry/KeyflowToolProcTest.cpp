// The transcription tool's procedure: standby switched by its menu command, clicks that start no take in standby,
// the menu's items greyed but standby's and the ties', and the messages the tool does not answer.
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Midi/KeyflowTake.h"
#include "Scv/RealTimeEntry/TapscribeTool.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// The standby flag is a static member and so outlives a case; both cases end with it false, the
// value the first one checks at its start.
class KeyflowToolProcTest : public ScoreTest {
protected:
    // The answer is the procedure's own: true when the tool handled the command, false when it did
    // not. The record lives on the stack and travels as an integer, so its address holds good only
    // during the call.
    static bool Command(int32_t id) {
        TM_MENU_DATA record(id, false);
        return KeyflowToolProc(ToolMessage::OnMenuCommand, reinterpret_cast<ToolParam>(&record));
    }
};

} // namespace

TEST_F(KeyflowToolProcTest, StandbyIsSwitchedByItsCommandAndGreysTheMenu) {
    // A cast to a reference throws when the tool under this command is of another type, so the
    // case fails here and does not go on with a wrong object.
    TapscribeTool& tool = dynamic_cast<TapscribeTool&>(GetToolTable().GetTool(kCmdKeyflowTool));
    EXPECT_FALSE(TapscribeTool::KeyflowStandby);
    EXPECT_TRUE(tool.IsToolCommandEnabled(kCmdRealTimeClickOptions));
    ASSERT_TRUE(Command(kCmdRealTimeStandby));
    EXPECT_TRUE(TapscribeTool::KeyflowStandby);
    EXPECT_EQ(tool.MenuCheck(kCmdRealTimeStandby), 1);
    struct Item {
        int id;
        bool enabled;
    };
    // The click options were enabled before standby, so their false here is the effect of the
    // switch and not a fixed state.
    for (const Item& item : {Item{kCmdRealTimeStandby, true}, Item{kCmdRealTimeTieNotesOverBarlines, true},
                             Item{kCmdRealTimeClickOptions, false}, Item{kCmdRealTimeSplitIntoTwoStaves, false}}) {
        SCOPED_TRACE(item.id);
        EXPECT_EQ(tool.IsToolCommandEnabled(item.id), item.enabled);
    }
    // A click in standby is taken and starts nothing.
    TM_MOUSECLICK_DATA click;
    EXPECT_TRUE(KeyflowToolProc(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&click)));
    // The same command switches back: the flag went from false to true above and returns to false
    // here.
    ASSERT_TRUE(Command(kCmdRealTimeStandby));
    EXPECT_FALSE(TapscribeTool::KeyflowStandby);

    // The ties over bar lines toggle; commands the tool does not handle and messages it does not answer are false.
    const bool ties = GetKeyflowOptions().TieOverBarlines;
    // Compared with the value read just before, so the check holds whichever way the option stood.
    ASSERT_TRUE(Command(kCmdRealTimeTieNotesOverBarlines));
    EXPECT_NE(GetKeyflowOptions().TieOverBarlines, ties);
    EXPECT_FALSE(Command(kCmdSelectionTool));
    EXPECT_FALSE(KeyflowToolProc(ToolMessage::OnKeyDown, 0));
}

TEST_F(KeyflowToolProcTest, UpdatingTheMenusGreysAndChecksTheRealTimeItems) {
    // The update message carries a window handle and the results are read from that window's menu,
    // so the case needs a real window with a real menu bar.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ScvTestKeyflowMenus";
    RegisterClassW(&wc);
    HWND window =
        CreateWindowExW(0, u"ScvTestKeyflowMenus", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HMENU bar = CreateMenu();
    HMENU items = CreatePopupMenu();
    for (int id : {kCmdRealTimeStandby, kCmdRealTimeTieNotesOverBarlines, kCmdRealTimeClickOptions,
                   kCmdRealTimeTapBeats, kCmdRealTimeRecordIntoOneStaff, kCmdRealTimeSplitIntoTwoStaves})
        AppendMenuW(items, MF_STRING, static_cast<UINT_PTR>(id), u"Item");
    // With MF_POPUP the id argument is the handle of the submenu. Once set on the window, the bar
    // and its submenu are destroyed along with it.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items), u"Real-Time");
    SetMenu(window, bar);
    // A lookup by command also searches submenus, so the bar's handle is enough. An id that is not
    // found gives all bits set, which would read as both grey and checked.
    const auto state = [bar](int id) { return GetMenuState(bar, static_cast<UINT>(id), MF_BYCOMMAND); };
    GetKeyflowOptions().staffMode = KeyflowStaffMode::kOneStaff;
    GetKeyflowOptions().TieOverBarlines = true;
    SetKeyflowBeatSource(GetKeyflowOptions(), BeatSourceKind::kTap, false);
    TapscribeTool::KeyflowStandby = true;
    ASSERT_TRUE(KeyflowToolProc(ToolMessage::UpdateMenus, reinterpret_cast<ToolParam>(window)));
    struct Item {
        int id;
        bool grey, checked;
    };
    // Grey and checked are independent: in standby the tap source and the one-staff mode are grey
    // but still show their check marks.
    for (const Item& item :
         {Item{kCmdRealTimeStandby, false, true}, Item{kCmdRealTimeTieNotesOverBarlines, false, true},
          Item{kCmdRealTimeClickOptions, true, false}, Item{kCmdRealTimeTapBeats, true, true},
          Item{kCmdRealTimeRecordIntoOneStaff, true, true}, Item{kCmdRealTimeSplitIntoTwoStaves, true, false}}) {
        SCOPED_TRACE(item.id);
        EXPECT_EQ((state(item.id) & MF_GRAYED) != 0, item.grey);
        EXPECT_EQ((state(item.id) & MF_CHECKED) != 0, item.checked);
    }
    // Out of standby every item is enabled again and the staff mode moves its check mark.
    TapscribeTool::KeyflowStandby = false;
    GetKeyflowOptions().staffMode = KeyflowStaffMode::kSplit;
    // The menu keeps its old marks when the flag or the options change; they are read anew when
    // this message is handled.
    ASSERT_TRUE(KeyflowToolProc(ToolMessage::UpdateMenus, reinterpret_cast<ToolParam>(window)));
    EXPECT_FALSE(state(kCmdRealTimeClickOptions) & MF_GRAYED);
    EXPECT_FALSE(state(kCmdRealTimeStandby) & MF_CHECKED);
    EXPECT_FALSE(state(kCmdRealTimeRecordIntoOneStaff) & MF_CHECKED);
    EXPECT_TRUE(state(kCmdRealTimeSplitIntoTwoStaves) & MF_CHECKED);
    DestroyWindow(window);
}
