// MIDI > Instrument List in the program: it shows the instrument list window with the open score's instruments,
// where a patch is chosen from the General MIDI document that lies beside the program, and hides it again.

#include "ProgramFixture.h"

#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST_F(ProgramTest, TheInstrumentListCommandShowsTheInstrumentsOfTheOpenScoreAndStoresAChosenPatch) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Open(WriteTwoPageScore("two.scv")), nullptr);
    PlaybackRoute route;
    route.channel = 0;
    ASSERT_TRUE(SaveRoute(0, route));
    Command(kCmdMIDIInstrumentList);
    UInstrumentListWindow* window = GetInstrumentListWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsVisible());
    window->SetViewMode(UInstrumentListWindow::kInstrumentView);
    const int row = window->List()->FirstRowOf(window->List()->FindEntry(0));
    std::vector<std::u16string> patches{window->CellText(row, UInstrumentListWindow::kProgramNameColumn)};
    WindowCore::SetMenuRobot([](HMENU) { return 100u + 40u; });
    const RECT cell = window->CellRect(row, UInstrumentListWindow::kProgramNameColumn);
    window->OnListMouse(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, 0, WM_LBUTTONDOWN);
    WindowCore::SetMenuRobot(nullptr);
    patches.push_back(window->CellText(row, UInstrumentListWindow::kProgramNameColumn));
    EXPECT_EQ(patches, (std::vector<std::u16string>{u"1 Acoustic Grand Piano", u"41 Violin"}));
    EXPECT_EQ(LoadRoute(0).patch.GetProgram(), 40);
    Command(kCmdMIDIInstrumentList);
    EXPECT_FALSE(window->IsVisible());
}
