// Expressive playback around a performance, with a stand-in of the plug-in that writes its performance data into a
// record of its own: without the plug-in nothing happens; with it the data is rolled back after the music while a mixer
// change made during it stays, as one undo step.
#include "Scv/Playback/ExpressivePlayback.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/ExpressivePlaybackRecord.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Must not be 0, because HasPerformance reads into a zeroed buffer and tells a written record by
// this byte.
constexpr unsigned char kGeneratedByte = 77;

class ExpressivePlaybackTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        // Both staves are put on route 0, which plays on channel 3. The snapshot test relies on
        // this sharing when it expects one route and one channel from two staves.
        builder.Measures(1).Staff(1).Staff(2);
        PlaybackRoute route;
        route.channel = 3;
        ASSERT_TRUE(SaveRoute(0, route));
        ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
        ASSERT_TRUE(CreatePlaySpecWithRoute(2, false, 0));
        SV_ChannelPlaySpec channel;
        channel.channel = 3;
        ASSERT_TRUE(channel.Save(3));
    }
    // The plug-in's performance: a record of its own.
    void LoadPlugin() {
        // The callback holds a pointer to this fixture, so it may only be called while the test
        // object lives. It records each command and answers true; command 1 alone also writes the
        // performance record.
        SetInternalPluginCommand(InternalPluginKind::VivenzaPlayback, [this](int command, MENSORFILE*) {
            commands.push_back(command);
            if (command == 1) {
                const unsigned char performance[12] = {kGeneratedByte};
                SaveOtherInci(OtherTag::TagrM, 1, 0, performance);
            }
            return true;
        });
    }
    static bool HasPerformance() {
        unsigned char performance[12] = {};
        return LoadOtherInci(OtherTag::TagrM, 1, 0, performance) && performance[0] == kGeneratedByte;
    }
    // Writes the style key straight into the stored record. SetExpressivePlaybackStyle returns
    // false while no plug-in is loaded, so a test that needs a style without one has to go this
    // way.
    void SetStyle(int16_t key) {
        ExpressivePlaybackRecord record;
        record.SetStyle(key);
        ASSERT_TRUE(SaveExpressivePlaybackSettings(record));
    }
    std::vector<int> commands;
};

} // namespace

TEST_F(ExpressivePlaybackTest, NothingWithoutThePluginOrWithTheStyleOfNone) {
    // Each half removes one condition: first a real style with no plug-in, then a plug-in with the
    // style of none. A depth of 0 shows that a refused run leaves no edit open.
    SetStyle(PlaybackStyle::kSwing);
    EXPECT_FALSE(ApplyExpressivePlayback());
    EXPECT_EQ(GetEditTransactionDepth(), 0);
    EXPECT_FALSE(SetExpressivePlaybackStyle(11));
    LoadPlugin();
    SetStyle(PlaybackStyle::kNone);
    EXPECT_FALSE(ApplyExpressivePlayback());
    EXPECT_EQ(GetEditTransactionDepth(), 0);
    EXPECT_TRUE(commands.empty());
}

TEST_F(ExpressivePlaybackTest, ThePerformanceGoesAndTheMixerChangeStays) {
    LoadPlugin();
    SetStyle(PlaybackStyle::kSwing);
    PlaybackSettings before;
    LoadPlaybackSettings(before);
    ASSERT_TRUE(ApplyExpressivePlayback());
    // Command 3 has to reach the plug-in before command 1, which generates the performance.
    EXPECT_EQ(commands, (std::vector<int>{3, 1}));
    EXPECT_EQ(GetEditTransactionDepth(), 1) << "the edit stays open for the run";
    EXPECT_TRUE(HasPerformance());
    // The mixer during the music.
    SV_ChannelPlaySpec channel;
    // This save falls inside the edit that is still open, so a plain rollback would take the
    // volume of 40 away together with the performance. The expectations below need the first to
    // survive and the second to go.
    ASSERT_TRUE(channel.Load(3));
    channel.volume.value = 40;
    ASSERT_TRUE(channel.Save(3));

    // Read after the mixer change and before the discard, so that a different number afterwards
    // can only come from the discard itself.
    const uint32_t stepsBefore = GetLastUndoStepNumber();
    DiscardExpressivePlayback(false);
    EXPECT_EQ(GetEditTransactionDepth(), 0);
    EXPECT_FALSE(HasPerformance());
    ASSERT_TRUE(channel.Load(3));
    EXPECT_EQ(channel.volume.value, 40);
    EXPECT_NE(GetLastUndoStepNumber(), stepsBefore) << "the kept settings are a step of their own";
    PlaybackSettings after;
    LoadPlaybackSettings(after);
    EXPECT_EQ(after.flags, before.flags) << "the performance flags the run set are rolled back";
}

TEST_F(ExpressivePlaybackTest, ASharedRouteIsCapturedOnceAndAStyleSetsTheSwing) {
    PlaybackSettingsSnapshot snapshot;
    // Restoring from a snapshot that holds nothing must neither fail nor make it valid.
    snapshot.RestoreSettings(false);
    EXPECT_FALSE(snapshot.IsValid());
    snapshot.CaptureSettings();
    EXPECT_TRUE(snapshot.IsValid());
    EXPECT_EQ(snapshot.RouteCount(), 1U);
    EXPECT_EQ(snapshot.ChannelCount(), 1U);

    LoadPlugin();
    // The setter takes a style's index while the record stores its key, so 13 is converted on the
    // way in and read back unconverted.
    ASSERT_TRUE(SetExpressivePlaybackStyle(StyleIndexOfKey(13)));
    EXPECT_EQ(GetDocOptions().playbackSwing, 768);
    ExpressivePlaybackRecord record;
    ASSERT_TRUE(ReadExpressivePlaybackSettings(record));
    EXPECT_EQ(record.Style(), 13);
    ASSERT_TRUE(SetExpressivePlaybackStyle(StyleIndexOfKey(PlaybackStyle::kCustom)));
    // The 768 is still the value that style 13 set above.
    EXPECT_EQ(GetDocOptions().playbackSwing, 768) << "the custom style keeps the swing";
}
