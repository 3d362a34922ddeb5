// The main frame's program-wide commands as a user gives them: a measurement unit chosen reaches the current tool,
// whose open dialogs show their distances again in the new unit.

#include "ProgramFixture.h"

#include "Mensor/Util/CommandIds.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/PageLayout/PageLayoutDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace main_frame_commands_test {

// The page margins dialog's top margin.
constexpr int kTopMargin = 10;

std::u16string MarginText(HWND dialog, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

TEST_F(SongDocumentTest, AUnitChosenShowsThePageLayoutToolsOpenDialogInThatUnit) {
    Command(kCmdPageLayoutTool);
    Command(kCmdViewMeasurementUnitsMVPUs);
    ShowPageMarginsDialog();
    HWND dialog = GetPageMarginsDialog();
    ASSERT_NE(dialog, nullptr);
    const std::u16string mvpus = MarginText(dialog, kTopMargin);
    ASSERT_FALSE(mvpus.empty());
    Command(kCmdViewMeasurementUnitsInches);
    EXPECT_EQ(CurrentMeasurementUnit, MeasurementUnit::Inches);
    const std::u16string inches = MarginText(dialog, kTopMargin);
    EXPECT_NE(inches, mvpus) << "the dialog shows the margin again in inches";
    Command(kCmdViewMeasurementUnitsMVPUs);
    EXPECT_EQ(MarginText(dialog, kTopMargin), mvpus);
    ClosePageLayoutDialogs();
}

} // namespace main_frame_commands_test
