// The analyzers' input queue: blocks that arrive while the analysis holds the queue are kept aside and still
// reach the analysis, in order, also when capture stops right after them.

#include "audio/PitchRecAnalyze.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

class QueueProbe : public kvLib::PitchRecAnalyze {
public:
    QueueProbe() : PitchRecAnalyze(nullptr) {}
    kvLib::kvMutex& SampleLock() { return sampleLock; }
    std::vector<float> TakeAll() {
        std::vector<float> out(QueuedSamples());
        if (!out.empty()) {
            EXPECT_TRUE(TakeSamples(out.data(), out.size()));
        }
        return out;
    }
};

kvLib::kvAudioBuffer Block(std::initializer_list<float> samples) {
    kvLib::kvAudioBuffer block(int32_t(samples.size()), 1, 44100.0f);
    std::copy(samples.begin(), samples.end(), block.Channel(0));
    block.timeStamp = 1000;
    return block;
}

// The analysis holds the queue on another thread while the capture thread delivers blocks.
void AddWhileHeld(QueueProbe& probe, std::vector<kvLib::kvAudioBuffer> blocks) {
    std::promise<void> held, release;
    std::future<void> holder = std::async(std::launch::async, [&] {
        std::lock_guard<kvLib::kvMutex> hold(probe.SampleLock());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    for (const kvLib::kvAudioBuffer& block : blocks)
        probe.AddSamples(block);
    release.set_value();
    holder.wait();
}

TEST(PitchRecQueueTest, BlocksKeptAsideJoinTheQueueBeforeTheNextBlockOrAtTheStop) {
    {
        QueueProbe probe;
        ASSERT_TRUE(probe.Start());
        probe.AddSamples(Block({1, 2}));
        AddWhileHeld(probe, {Block({3}), Block({4, 5})});
        probe.AddSamples(Block({6}));
        EXPECT_EQ(probe.TakeAll(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    }
    {
        QueueProbe probe;
        ASSERT_TRUE(probe.Start());
        probe.AddSamples(Block({1}));
        AddWhileHeld(probe, {Block({2, 3})});
        ASSERT_TRUE(probe.Stop());
        EXPECT_EQ(probe.TakeAll(), (std::vector<float>{1, 2, 3}));
        // Nothing arrives after the stop.
        probe.AddSamples(Block({4}));
        EXPECT_TRUE(probe.TakeAll().empty());
    }
}

} // namespace
