// The services of the program's one Mixer that other parts of the program call: its staff count, the shown state
// the mixer command remembers, and its destruction at exit, which holds with or without a Mixer.
#include "Scv/Mixer/MixerListener.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Mixer/MixerDlg.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class MixerServicesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        DestroyMixer();
        CDialog::SetTemplateModule(nullptr);
        ScoreTest::TearDown();
    }
};

TEST_F(MixerServicesTest, TheStaffCountLeavesOutThePlaceholderAndIsZeroWithoutAScore) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3);
    const int slots = CountInstruments(kFirstSpecialIUList, -1);
    EXPECT_EQ(GetMixerStaffCount(), uint16_t(std::max(slots - 1, 0)));
    const int16_t document = CurrentDocumentState::document;
    CurrentDocumentState::document = 0;
    EXPECT_EQ(GetMixerStaffCount(), 0) << "no current document";
    CurrentDocumentState::document = document;
}

// Fitted to the score, the mixer gives the active document window its strip count: at most sixteen.
TEST_F(MixerServicesTest, FittingTheMixerToTheScoreGivesTheDocumentWindowItsStripCount) {
    static HWND frame = reinterpret_cast<HWND>(0x5150);
    SetActiveFrameQuery([] { return frame; });
    ScoreBuilder b;
    b.Measures(1);
    for (int16_t staff = 1; staff <= 3; ++staff)
        b.Staff(staff);
    ASSERT_TRUE(CreateMixer());
    FitMixerToScore();
    EXPECT_EQ(GetMixerFrameState(frame).strips, GetMixerStaffCount());
    EXPECT_GT(GetMixerFrameState(frame).strips, 0);
    EXPECT_EQ(SetMixerFrameStripCount(frame, 40), 16) << "at most sixteen are kept";
    EXPECT_EQ(GetMixerFrameState(frame).strips, 16);
    ForgetMixerFrame(frame);
    SetActiveFrameQuery(nullptr);
}

TEST_F(MixerServicesTest, DestroyingTheMixerAlwaysSucceedsAndLeavesNone) {
    EXPECT_TRUE(DestroyMixer()) << "without a Mixer";
    EXPECT_FALSE(IsMixerWindowShown());
    ASSERT_TRUE(CreateMixer());
    ASSERT_NE(GetMixer(), nullptr);
    EXPECT_NE(GetMixer()->Window(), nullptr);
    FitMixerToScore();
    RefreshMixerLevelMeters();
    GetMixer()->CloseWindow();
    EXPECT_EQ(GetMixer()->Window(), nullptr) << "a closed window is gone";
    GetMixer()->CloseWindow();
    FitMixerToScore();
    RefreshMixerLevelMeters();
    EXPECT_TRUE(DestroyMixer()) << "with a Mixer whose window is closed";
    EXPECT_EQ(GetMixer(), nullptr);
    EXPECT_FALSE(IsMixerWindowShown());
}

} // namespace
