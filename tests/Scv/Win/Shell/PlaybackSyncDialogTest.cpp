// MIDI > Synchronisation...: the sync mode and its two options go into the document's playback settings, the tap
// staff and the Space-bar switch into the program's tap options; the two options are open only in mode 2, and
// Cancel keeps everything. The frame rate, the score's start in time code and the movie's offsets go into the
// record too, the movie's into the movie window's sync.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Play/TimeCode.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Movie/MovieSync.h"
#include "Scv/Win/Shell/PlaybackMenu/PlaybackSyncDialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint16_t kStaffList = 65400;

// A radio clicked: its group's other radios go off (the first and last of the group given).
void Choose(HWND dialog, int first, int last, int id) {
    CheckRadioButton(dialog, first, last, id);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class PlaybackSyncDialogTest : public DialogRobotTest<ProgramTest> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Open(WriteTwoPageScore("sync.mus")), nullptr);
    }
    // The command run with the robot's answer; true when the dialog came.
    bool Run(const std::function<bool(HWND)>& robot) {
        bool came = false;
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            came = templateId == PlaybackSyncItem::kTemplate;
            PostMessageW(dialog, WM_COMMAND, came && robot(dialog) ? IDOK : IDCANCEL, 0);
        });
        Command(kCmdMIDISynchronisation);
        return came;
    }
};

TEST_F(PlaybackSyncDialogTest, TheChoicesGoIntoTheRecordAndTheProgramsTapOptions) {
    const int16_t firstStaff = SlotToInst(kStaffList, 1, -1);
    ASSERT_GT(firstStaff, 0);
    EXPECT_TRUE(Run([&](HWND dialog) {
        // A new document: mode 1, the tap keys, no Space bar.
        EXPECT_TRUE(Checked(dialog, PlaybackSyncItem::kModeOne));
        EXPECT_TRUE(Checked(dialog, PlaybackSyncItem::kTapKeysRadio));
        EXPECT_TRUE(Checked(dialog, PlaybackSyncItem::kNoSpaceTaps));
        EXPECT_FALSE(Enabled(dialog, PlaybackSyncItem::kOptionHigh));
        EXPECT_FALSE(Enabled(dialog, PlaybackSyncItem::kOptionLow));
        Choose(dialog, PlaybackSyncItem::kModeOne, PlaybackSyncItem::kModeThree, PlaybackSyncItem::kModeTwo);
        EXPECT_TRUE(Enabled(dialog, PlaybackSyncItem::kOptionHigh));
        EXPECT_TRUE(Enabled(dialog, PlaybackSyncItem::kOptionLow));
        Choose(dialog, PlaybackSyncItem::kModeOne, PlaybackSyncItem::kModeThree, PlaybackSyncItem::kModeFour);
        EXPECT_FALSE(Enabled(dialog, PlaybackSyncItem::kOptionHigh)) << "open only in mode 2";
        Choose(dialog, PlaybackSyncItem::kModeOne, PlaybackSyncItem::kModeThree, PlaybackSyncItem::kModeTwo);
        CheckDlgButton(dialog, PlaybackSyncItem::kOptionHigh, BST_CHECKED);
        Choose(dialog, PlaybackSyncItem::kTapStaff, PlaybackSyncItem::kTapKeysRadio, PlaybackSyncItem::kTapStaff);
        SendDlgItemMessageW(dialog, PlaybackSyncItem::kTapStaffPopup, CB_SETCURSEL, 0, 0);
        Choose(dialog, PlaybackSyncItem::kSpaceTaps, PlaybackSyncItem::kNoSpaceTaps, PlaybackSyncItem::kSpaceTaps);
        return true;
    }));
    PlaybackSettings settings;
    ASSERT_TRUE(LoadPlaybackSettings(settings));
    EXPECT_EQ(settings.GetSyncMode(), 2);
    EXPECT_TRUE(settings.Has(PlaybackSettingFlag::kSyncOptionHigh));
    EXPECT_FALSE(settings.Has(PlaybackSettingFlag::kSyncOptionLow));
    EXPECT_TRUE(settings.Has(PlaybackSettingFlag::kFollowView)) << "the other bits are kept";
    EXPECT_EQ(GetTapSourceOption(), firstStaff);
    EXPECT_TRUE(GetSpaceBarTapOption());

    // Opened again it shows what was chosen; Cancel after other choices keeps it.
    EXPECT_TRUE(Run([&](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, PlaybackSyncItem::kModeTwo));
        EXPECT_TRUE(Checked(dialog, PlaybackSyncItem::kOptionHigh));
        EXPECT_FALSE(Checked(dialog, PlaybackSyncItem::kOptionLow));
        EXPECT_TRUE(Checked(dialog, PlaybackSyncItem::kTapStaff));
        EXPECT_EQ(SendDlgItemMessageW(dialog, PlaybackSyncItem::kTapStaffPopup, CB_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(Checked(dialog, PlaybackSyncItem::kSpaceTaps));
        Choose(dialog, PlaybackSyncItem::kModeOne, PlaybackSyncItem::kModeThree, PlaybackSyncItem::kModeOne);
        Choose(dialog, PlaybackSyncItem::kSpaceTaps, PlaybackSyncItem::kNoSpaceTaps, PlaybackSyncItem::kNoSpaceTaps);
        return false;
    }));
    ASSERT_TRUE(LoadPlaybackSettings(settings));
    EXPECT_EQ(settings.GetSyncMode(), 2);
    EXPECT_TRUE(GetSpaceBarTapOption());

    // Mode 4 and the tap keys: the options of mode 2 go with it.
    EXPECT_TRUE(Run([&](HWND dialog) {
        Choose(dialog, PlaybackSyncItem::kModeOne, PlaybackSyncItem::kModeThree, PlaybackSyncItem::kModeFour);
        Choose(dialog, PlaybackSyncItem::kTapStaff, PlaybackSyncItem::kTapKeysRadio, PlaybackSyncItem::kTapKeysRadio);
        CheckDlgButton(dialog, PlaybackSyncItem::kOptionHigh, BST_UNCHECKED);
        return true;
    }));
    ASSERT_TRUE(LoadPlaybackSettings(settings));
    EXPECT_EQ(settings.GetSyncMode(), 4);
    EXPECT_FALSE(settings.Has(PlaybackSettingFlag::kSyncOptionHigh));
    EXPECT_EQ(GetTapSourceOption(), kNoTapSource);
}

TEST_F(PlaybackSyncDialogTest, TheTimeCodeAndMovieOffsetsGoIntoTheRecord) {
    const auto setText = [](HWND dialog, int id, const char* text) {
        SetDlgItemTextW(dialog, id, reinterpret_cast<const WCHAR*>(Utf8ToUtf16(text).c_str()));
    };
    EXPECT_TRUE(Run([&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, PlaybackSyncItem::kFrameRate, CB_GETCOUNT, 0, 0), 5);
        // The fifth item is 30 frames a second (type 3).
        SendDlgItemMessageW(dialog, PlaybackSyncItem::kFrameRate, CB_SETCURSEL, 4, 0);
        setText(dialog, PlaybackSyncItem::kTimeCodeStart, "1:00:02:15");
        setText(dialog, PlaybackSyncItem::kMovieScoreTime, "2500");
        setText(dialog, PlaybackSyncItem::kMovieStart, "750");
        return true;
    }));
    PlaybackSettings settings;
    ASSERT_TRUE(LoadPlaybackSettings(settings));
    EXPECT_EQ(settings.RateType(), 3);
    EXPECT_EQ(settings.timeCodeStart, 3600000 + 2000 + 500) << "15 frames at 30 a second";
    EXPECT_EQ(settings.movieScoreTime, 2500);
    EXPECT_EQ(settings.movieStart, 750);
    EXPECT_EQ(GetMovieSyncScoreTime(), 2500);
    EXPECT_EQ(GetMovieSyncMovieTime(), 750);

    // Shown again as chosen; a start that is not four numbers keeps the one shown.
    EXPECT_TRUE(Run([&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, PlaybackSyncItem::kFrameRate, CB_GETCURSEL, 0, 0), 4);
        WCHAR text[32] = {};
        GetDlgItemTextW(dialog, PlaybackSyncItem::kTimeCodeStart, text, 32);
        EXPECT_EQ(Utf16ToUtf8(reinterpret_cast<const char16_t*>(text)), "1:00:02:15");
        setText(dialog, PlaybackSyncItem::kTimeCodeStart, "soon");
        return true;
    }));
    ASSERT_TRUE(LoadPlaybackSettings(settings));
    EXPECT_EQ(settings.timeCodeStart, 3600000 + 2000 + 500);
}

TEST(PlaybackSyncFrameRates, TheItemsCarryTheTypesAndTheStartsRoundTrip) {
    const int16_t types[] = {0, 1, 2, 4, 3};
    for (int item = 1; item <= 5; ++item) {
        EXPECT_EQ(RateTypeOfItem(item), types[item - 1]);
        EXPECT_EQ(ItemOfRateType(types[item - 1]), item);
    }
    // A start shown and read back is the same start (to the frame).
    int32_t ms = 0;
    for (int16_t type : types)
        for (int32_t start : {0, 3723000, 3723500}) {
            ASSERT_TRUE(ParseTimeCodeStart(TimeCodeStartText(start, type), type, ms)) << type;
            EXPECT_NEAR(ms, start, 1000.0 / TimeCode::FramesPerSecond(type)) << type << " " << start;
        }
    ms = 7;
    for (const char* bad : {"1:2:3", "0:60:00:00", "0:00:00:25", "x"})
        EXPECT_FALSE(ParseTimeCodeStart(Utf8ToUtf16(bad), 1, ms)) << bad;
    EXPECT_EQ(ms, 7);
}

} // namespace
