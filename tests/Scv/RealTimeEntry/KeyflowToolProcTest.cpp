// The transcription tool's procedure: standby switched by its menu command, clicks that start no take in standby,
// the menu's items greyed but standby's and the ties', and the messages the tool does not answer.
#include "Mensor/Util/CommandIds.h"
#include "Scv/Midi/KeyflowTake.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class KeyflowToolProcTest : public ScoreTest {
protected:
    static bool Command(int32_t id) {
        TM_MENU_DATA record(id, false);
        return KeyflowToolProc(ToolMessage::OnMenuCommand, reinterpret_cast<ToolParam>(&record));
    }
};

} // namespace

TEST_F(KeyflowToolProcTest, StandbyIsSwitchedByItsCommandAndGreysTheMenu) {
    TapscribeTool& tool = GetToolTable().m_TapscribeTool;
    EXPECT_FALSE(TapscribeTool::KeyflowStandby);
    EXPECT_TRUE(tool.IsToolCommandEnabled(kCmdRealTimeClickOptions));
    ASSERT_TRUE(Command(kCmdRealTimeStandby));
    EXPECT_TRUE(TapscribeTool::KeyflowStandby);
    EXPECT_EQ(tool.MenuCheck(kCmdRealTimeStandby), 1);
    struct Item {
        int id;
        bool enabled;
    };
    for (const Item& item : {Item{kCmdRealTimeStandby, true}, Item{kCmdRealTimeTieNotesOverBarlines, true},
                             Item{kCmdRealTimeClickOptions, false}, Item{kCmdRealTimeSplitIntoTwoStaves, false}}) {
        SCOPED_TRACE(item.id);
        EXPECT_EQ(tool.IsToolCommandEnabled(item.id), item.enabled);
    }
    // A click in standby is taken and starts nothing.
    TM_MOUSECLICK_DATA click;
    EXPECT_TRUE(KeyflowToolProc(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&click)));
    ASSERT_TRUE(Command(kCmdRealTimeStandby));
    EXPECT_FALSE(TapscribeTool::KeyflowStandby);

    // The ties over bar lines toggle; commands the tool does not handle and messages it does not answer are false.
    const bool ties = GetKeyflowOptions().TieOverBarlines;
    ASSERT_TRUE(Command(kCmdRealTimeTieNotesOverBarlines));
    EXPECT_NE(GetKeyflowOptions().TieOverBarlines, ties);
    EXPECT_FALSE(Command(kCmdSelectionTool));
    EXPECT_FALSE(KeyflowToolProc(ToolMessage::OnKeyDown, 0));
}
