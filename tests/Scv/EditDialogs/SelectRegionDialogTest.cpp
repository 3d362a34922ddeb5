// The select-region dialog: a region shown in beats where its points fall on beats and in MDUR elsewhere, the unit
// switches, whole measures only, and the measures and staves put in order on OK.
#include "Scv/EditDialogs/SelectRegionDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "ScoreRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A copy of a field of a packed record, which a reference must not bind to.
template <class T> T Value(T value) {
    return value;
}

class SelectRegionDialogTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(3).Staff(1).Staff(2);
    }
    void Robot(std::function<void(HWND)> step) {
        WindowCore::SetDialogRobot([step](HWND dialog, int templateId) {
            if (templateId == SelectRegionDialog::kTemplate || templateId == ChooseStaffDialog::kTemplate)
                step(dialog);
        });
    }
    static void Post(HWND dialog, int id, WORD code = 0) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), 0); }
};

TEST_F(SelectRegionDialogTest, BeatsAndPositionsConvertByTheTimeSignature) {
    EXPECT_EQ(CountBeatsAtPoint({kScoreIUList, 1, 1, 0}), 4);
    EXPECT_EQ(BeatToMeasurePosition(2, kScoreIUList, 1, 1), QUARTER);
    EXPECT_EQ(BeatToMeasurePosition(5, kScoreIUList, 1, 1), 4 * QUARTER) << "one past the last beat: the measure end";
    bool exact = true;
    EXPECT_EQ(MeasurePositionToBeat(kScoreIUList, 1, &exact, 1500, 1), 2);
    EXPECT_FALSE(exact);
    EXPECT_EQ(MeasurePositionToBeat(kScoreIUList, 1, &exact, 2048, 1), 3);
    EXPECT_TRUE(exact);
    // A slot without a staff falls back.
    EXPECT_EQ(CountBeatsAtPoint({kScoreIUList, 9, 1, 0}), 0);
    EXPECT_EQ(BeatToMeasurePosition(2, kScoreIUList, 9, 1), 0);
    exact = true;
    EXPECT_EQ(MeasurePositionToBeat(kScoreIUList, 9, &exact, 1500, 1), 1);
    EXPECT_TRUE(exact) << "left as it was";
    SCVMUSICPOINT end{kScoreIUList, 1, 1, 4 * QUARTER - 1};
    NormaliseEndPosition(end);
    EXPECT_EQ(Value(end.duraPos), kEndOfMeasure);
}

TEST_F(SelectRegionDialogTest, TheRecordShowsBeatsWherePointsFallOnThem) {
    SelectRegionRecord r = RegionToSelectRegionRecord(ScoreRegion(1, 1, 1024, 1, 1, 2047));
    EXPECT_EQ(Value(r.startPosition), 2);
    EXPECT_EQ(Value(r.startInBeats), 1);
    EXPECT_EQ(Value(r.endPosition), 2);
    EXPECT_EQ(Value(r.endInBeats), 1);
    SCVREGION back{};
    SelectRegionRecordToRegion(r, back);
    EXPECT_EQ(Value(back.start.duraPos), 1024);
    EXPECT_EQ(Value(back.end.duraPos), 2047);

    r = RegionToSelectRegionRecord(ScoreRegion(1, 1, 1500, 2, 2, kEndOfMeasure));
    EXPECT_EQ(Value(r.startPosition), 1500);
    EXPECT_EQ(Value(r.startInBeats), 0);
    EXPECT_EQ(Value(r.endPosition), 4);
    EXPECT_EQ(Value(r.endInBeats), 1);
    SelectRegionRecordToRegion(r, back);
    EXPECT_EQ(Value(back.end.duraPos), kEndOfMeasure) << "the last beat is the end of the measure";

    // An empty region: slot 1, measure 1, beat 1 to the last beat; back as the whole of measure 1.
    r = RegionToSelectRegionRecord(SCVREGION{});
    EXPECT_EQ(Value(r.startSlot), 1);
    EXPECT_EQ(Value(r.startMeasure), 1);
    EXPECT_EQ(Value(r.startPosition), 1);
    EXPECT_EQ(Value(r.endPosition), 4);
    SelectRegionRecordToRegion(r, back);
    EXPECT_EQ(Value(back.start.duraPos), 0);
    EXPECT_EQ(Value(back.end.duraPos), kEndOfMeasure);
    EXPECT_EQ(Value(back.end.meas), 1);
}

// Switching the end to MDUR shows the last MDUR of its beat, the start shows where its beat starts.
TEST_F(SelectRegionDialogTest, TheUnitSwitchesConvertThePositions) {
    int32_t endShown = 0, startShown = 0;
    Robot([&](HWND d) {
        SetDlgComboSelection(d, SelectRegionDialog::kEndUnit, SelectRegionDialog::kMdurEntry);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(SelectRegionDialog::kEndUnit, CBN_SELCHANGE), 0);
        endShown = GetDlgItemLong(d, SelectRegionDialog::kEndPosition);
        SetDlgComboSelection(d, SelectRegionDialog::kStartUnit, SelectRegionDialog::kMdurEntry);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(SelectRegionDialog::kStartUnit, CBN_SELCHANGE), 0);
        startShown = GetDlgItemLong(d, SelectRegionDialog::kStartPosition);
        Post(d, IDCANCEL);
    });
    SCVREGION region = ScoreRegion(1, 1, 1024, 1, 1, 2047);
    EXPECT_FALSE(RunSelectRegionDialog(&region, false));
    EXPECT_EQ(endShown, 2047);
    EXPECT_EQ(startShown, 1024);
    EXPECT_EQ(Value(region.start.duraPos), 1024) << "Cancel leaves the region";
    EXPECT_EQ(Value(region.end.duraPos), 2047);

    // A start inside a beat switched to beats shows that beat.
    Robot([&](HWND d) {
        SetDlgComboSelection(d, SelectRegionDialog::kStartUnit, SelectRegionDialog::kBeatsEntry);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(SelectRegionDialog::kStartUnit, CBN_SELCHANGE), 0);
        startShown = GetDlgItemLong(d, SelectRegionDialog::kStartPosition);
        Post(d, IDOK);
    });
    region = ScoreRegion(1, 1, 1500, 1, 1, kEndOfMeasure);
    EXPECT_TRUE(RunSelectRegionDialog(&region, false));
    EXPECT_EQ(startShown, 2);
    EXPECT_EQ(Value(region.start.duraPos), 1024);
}

// With whole measures only the position controls are disabled; OK gives whole measures. An end measure typed
// before the start and the lower staff chosen first are put in order.
TEST_F(SelectRegionDialogTest, OKPutsMeasuresAndStavesInOrder) {
    bool positionsEnabled = true;
    Robot([&](HWND d) {
        positionsEnabled = IsWindowEnabled(GetDlgItem(d, SelectRegionDialog::kStartPositionCheck)) != FALSE ||
                           IsWindowEnabled(GetDlgItem(d, SelectRegionDialog::kEndPosition)) != FALSE;
        SetDlgItemShort(d, SelectRegionDialog::kStartMeasure, 3);
        SetDlgItemShort(d, SelectRegionDialog::kEndMeasure, 2);
        SetDlgComboSelection(d, SelectRegionDialog::kStartStaff, 2);
        SetDlgComboSelection(d, SelectRegionDialog::kEndStaff, 1);
        Post(d, IDOK);
    });
    SCVREGION region = ScoreRegion(1, 1, 1024, 1, 1, 2047);
    EXPECT_TRUE(RunSelectRegionDialog(&region, true));
    EXPECT_FALSE(positionsEnabled);
    EXPECT_EQ(Value(region.start.meas), 2);
    EXPECT_EQ(Value(region.end.meas), 3);
    EXPECT_EQ(Value(region.start.iuSlot), 1);
    EXPECT_EQ(Value(region.end.iuSlot), 2);
    EXPECT_EQ(Value(region.start.duraPos), 0);
    EXPECT_EQ(Value(region.end.duraPos), kEndOfMeasure);
}

// A start inside a beat and an end on a beat are compared as positions in the measure, not as their numbers.
TEST_F(SelectRegionDialogTest, OKComparesAStartInMdurWithAnEndInBeatsByTheirPlaces) {
    Robot([](HWND d) { Post(d, IDOK); });
    SCVREGION region = ScoreRegion(1, 1, 1500, 1, 1, 3 * QUARTER - 1);
    EXPECT_TRUE(RunSelectRegionDialog(&region, false));
    EXPECT_EQ(Value(region.start.duraPos), 1500);
    EXPECT_EQ(Value(region.end.duraPos), 3 * QUARTER - 1);
    // A start on beat 3 after an end inside beat 2 moves to the end.
    region = ScoreRegion(1, 1, 2 * QUARTER, 1, 1, 1499);
    EXPECT_TRUE(RunSelectRegionDialog(&region, false));
    EXPECT_EQ(Value(region.start.duraPos), 1499);
    EXPECT_EQ(Value(region.end.duraPos), 1499);
}

TEST_F(SelectRegionDialogTest, TheStaffChoiceGivesTheChosenStaff) {
    Robot([&](HWND d) {
        SetDlgComboSelection(d, ChooseStaffDialog::kStaff, 2);
        Post(d, IDOK);
    });
    int16_t staff = 1;
    EXPECT_TRUE(RunChooseStaffDialog(nullptr, kScoreIUList, -1, &staff));
    EXPECT_EQ(staff, 2);
    Robot([&](HWND d) { Post(d, IDCANCEL); });
    EXPECT_FALSE(RunChooseStaffDialog(nullptr, kScoreIUList, -1, &staff));
    EXPECT_EQ(staff, 2);
}

} // namespace
