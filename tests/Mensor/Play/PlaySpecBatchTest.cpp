// Saving staves' play records tells the playback model: a staff it does not know yet makes it rebuild, once per
// save, or once at the end of a rebuild batch (nested batches: at the end of the outermost).
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackModelServices.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// A model that knows no staff: every saved record asks for a rebuild.
class CountingModel : public PlaybackModelServices {
public:
    int rebuilds = 0;
    bool RefreshStaff(int16_t) override { return false; }
    bool Rebuild(bool) override {
        ++rebuilds;
        return true;
    }
};

class PlaySpecBatchTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        previous_ = RegisterSubsystem<PlaybackModelServices>(&model_);
        ScoreBuilder builder;
        builder.Measures(1).Staff(1).Staff(2).Staff(3);
    }
    void TearDown() override {
        RegisterSubsystem<PlaybackModelServices>(previous_);
        ScoreTest::TearDown();
    }
    CountingModel model_;
    PlaybackModelServices* previous_ = nullptr;
};

TEST_F(PlaySpecBatchTest, EachSaveRebuildsTheModelOutsideABatchAndABatchRebuildsItOnce) {
    for (uint16_t staff = 1; staff <= 3; ++staff)
        ASSERT_TRUE(CreatePlaySpecWithRoute(staff, false, 1));
    EXPECT_EQ(model_.rebuilds, 3);

    model_.rebuilds = 0;
    {
        const PlaybackModelRebuildBatch outer;
        {
            const PlaybackModelRebuildBatch inner;
            for (uint16_t staff = 1; staff <= 3; ++staff)
                ASSERT_TRUE(CreatePlaySpecWithRoute(staff, false, 2));
        }
        EXPECT_EQ(model_.rebuilds, 0);
    }
    EXPECT_EQ(model_.rebuilds, 1);
    EXPECT_EQ(GetPlaySpecRoute(3, false, 0), 2);

    // A batch in which nothing was saved, and a staff style's record, leave the model alone.
    model_.rebuilds = 0;
    {
        const PlaybackModelRebuildBatch batch;
        ASSERT_TRUE(CreatePlaySpecWithRoute(1, true, 3));
    }
    { const PlaybackModelRebuildBatch empty; }
    EXPECT_EQ(model_.rebuilds, 0);
}

} // namespace
