// The master fader of the shown mixer follows the playback model's master volume, or the host's master gain on the
// gain scale while a virtual-instrument host plays; a synchronisation asked for while one runs does nothing.
#include "Scv/Mixer/MasterVolumeLink.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Edits/GainScale.h"
#include "Scv/Edits/MixerServices.h"
#include "Scv/Mixer/MixerDlg.h"
#include "Scv/Mixer/MixerListener.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// A host that plays at a gain, and asks for the synchronisation again while it is asked for its gain.
struct PlayingHost : VirtualInstrumentServices {
    float gain = 1.0f;
    bool playing = true;
    int asked = 0;
    bool HostAnswers() override { return playing; }
    float MasterGain() override {
        ++asked;
        MasterVolumeLink::Instance().SyncMixer();
        return gain;
    }
};

class MasterVolumeLinkTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        ScoreBuilder().Measures(1).Staff(1);
        ASSERT_TRUE(CreateMixer());
        ShowMixer(true);
        ASSERT_TRUE(IsMixerShown());
    }
    void TearDown() override {
        RegisterSubsystem<VirtualInstrumentServices>(nullptr);
        DestroyMixer();
        CDialog::SetTemplateModule(nullptr);
        ScoreTest::TearDown();
    }
    static int Fader() { return GetMixer()->Window()->MasterFaderValue(); }
};

TEST_F(MasterVolumeLinkTest, WithoutAHostTheShownFaderTakesTheModelsMasterVolume) {
    GetInstrumentPlaybackModel().SetMasterVolume(90);
    GetMixer()->SetMasterVolumeControls(0);
    MasterVolumeLink::Instance().SyncMixer();
    EXPECT_EQ(Fader(), 90);
    ShowMixer(false);
    GetMixer()->SetMasterVolumeControls(5);
    MasterVolumeLink::Instance().SyncMixer();
    EXPECT_EQ(Fader(), 5) << "a hidden mixer is left alone";
}

TEST_F(MasterVolumeLinkTest, APlayingHostsGainIsShownOnTheGainScaleAndANestedSyncDoesNothing) {
    PlayingHost host;
    RegisterSubsystem<VirtualInstrumentServices>(&host);
    GetInstrumentPlaybackModel().SetMasterVolume(90);
    const struct {
        float gain;
        int fader;
    } cases[] = {{2.0f, 127}, {1.0f, 101}, {0.0f, 0}, {3.5f, 127}, {0.25f, 50}};
    for (const auto& c : cases) {
        host.gain = c.gain;
        host.asked = 0;
        MasterVolumeLink::Instance().SyncMixer();
        EXPECT_EQ(Fader(), c.fader) << c.gain;
        EXPECT_EQ(host.asked, 1) << "the nested call asked nothing";
        MasterVolumeLink::Instance().SetMixerFromGain(c.gain);
        EXPECT_EQ(Fader(), c.fader) << c.gain;
    }
    host.playing = false;
    MasterVolumeLink::Instance().SyncMixer();
    EXPECT_EQ(Fader(), 90) << "a host that does not play leaves the model's volume";
}

TEST(GainScaleTest, GainsFallOnTheNearestPercentAndPositionsOnTheirGain) {
    EXPECT_EQ(PositionForGain(-1.0f), 0);
    EXPECT_EQ(PositionForGain(1.0f), 80);
    EXPECT_EQ(PositionForGain(1.5f), 90);
    EXPECT_EQ(PositionForGain(2.0f), 100);
    // The master volume link's name gives the same percent, the lower step on a tie.
    for (const float gain : {-1.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f})
        EXPECT_EQ(GainToPercent(gain), PositionForGain(gain)) << gain;
    EXPECT_EQ(GainToPercent(0.5f), 57);
    EXPECT_FLOAT_EQ(GainForPosition(40), 0.25f);
    EXPECT_FLOAT_EQ(GainForPosition(100), 2.0f);
}

} // namespace
