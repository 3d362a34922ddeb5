// MIDI > Instrument List in the program: the list of the open score's routes, where a patch is chosen from the
// General MIDI document that lies beside the program.

#include "ProgramFixture.h"

#include "Mensor/Play/PlaybackRoute.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/MidiSetup/InstrumentList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST_F(ProgramTest, TheInstrumentListCommandShowsTheRoutesOfTheOpenScoreAndStoresAChosenPatch) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Open(WriteTwoPageScore("two.scv")), nullptr);
    PlaybackRoute route;
    route.channel = 0;
    ASSERT_TRUE(SaveRoute(0, route));
    std::vector<std::u16string> patches;
    WindowCore::SetMenuRobot([](HMENU) { return 100u + 40u; });
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != kInstrumentListDialog)
            return;
        auto* rows = static_cast<SVInstrumentRows*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, kInstrumentListRows)));
        ASSERT_NE(rows, nullptr);
        patches.push_back(rows->TextAt(0, SVInstrumentRows::kPatchColumn));
        const RECT cell = rows->CellRect(0, SVInstrumentRows::kPatchColumn);
        SendMessageW(rows->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        patches.push_back(rows->TextAt(0, SVInstrumentRows::kPatchColumn));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(kInstrumentListCommand);
    WindowCore::SetDialogRobot(nullptr);
    WindowCore::SetMenuRobot(nullptr);
    EXPECT_EQ(patches, (std::vector<std::u16string>{u"1 Acoustic Grand Piano", u"41 Violin"}));
    EXPECT_EQ(LoadRoute(0).patch.GetProgram(), 40);
}
