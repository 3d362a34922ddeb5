#include "audio/OutputLimiter.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr float kLimiterRate = 44100.0f;

class OutputLimiterTest : public CleanStateTest {
protected:
    // Runs two-channel audio (left, right) through a limiter in blocks of the given size; the whole output.
    static std::vector<std::vector<float>> Limit(const std::vector<std::vector<float>>& input, int32_t blockFrames,
                                                 int64_t* limited = nullptr) {
        OutputLimiter limiter(2, kLimiterRate);
        kvLib::kvAudioBuffer block(blockFrames, 2, kLimiterRate);
        std::vector<std::vector<float>> out(2);
        auto take = [&](int32_t frames) {
            for (int c = 0; c < 2; ++c)
                out[size_t(c)].insert(out[size_t(c)].end(), block.Channel(c), block.Channel(c) + frames);
        };
        const auto total = static_cast<int32_t>(input[0].size());
        for (int32_t at = 0; at < total; at += blockFrames) {
            const int32_t frames = std::min(blockFrames, total - at);
            block.Resize(blockFrames, 2, kLimiterRate);
            block.frameCount = frames;
            for (int c = 0; c < 2; ++c)
                std::memcpy(block.Channel(c), input[size_t(c)].data() + at, size_t(frames) * sizeof(float));
            take(limiter.Process(block));
        }
        take(limiter.Flush(block));
        if (limited)
            *limited = limiter.LimitedFrames();
        return out;
    }

    static std::vector<std::vector<float>> Music(float peak, int32_t frames) {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
        std::vector<std::vector<float>> out(2, std::vector<float>(size_t(frames)));
        for (int32_t f = 0; f < frames; ++f) {
            const float tone = std::sin(2.0f * 3.14159265f * 220.0f * float(f) / kLimiterRate);
            out[0][size_t(f)] = (peak - 0.05f) * tone + noise(random);
            out[1][size_t(f)] = (peak - 0.05f) * tone * 0.5f + noise(random);
        }
        return out;
    }
};

TEST_F(OutputLimiterTest, MaterialWithinTheCeilingComesOutBitForBitWhateverTheBlocks) {
    const auto input = Music(OutputLimiter::kCeiling, 30000);
    for (int32_t blockFrames : {1, 7, 220, 512, 4096}) {
        SCOPED_TRACE(blockFrames);
        int64_t limited = -1;
        const auto output = Limit(input, blockFrames, &limited);
        ASSERT_EQ(output[0].size(), input[0].size());
        EXPECT_EQ(std::memcmp(output[0].data(), input[0].data(), input[0].size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(output[1].data(), input[1].data(), input[1].size() * sizeof(float)), 0);
        EXPECT_EQ(limited, 0);
    }
}

// Peaks come down to the ceiling, under full scale: in the 16-bit file no sample stands at full scale. Whatever the
// blocks (a file render with dense controllers gives blocks of a millisecond), the gain falls over the look-ahead.
TEST_F(OutputLimiterTest, PeaksAreHeldToTheCeilingAndTheRestIsLeftAlone) {
    for (int32_t blockFrames : {44, 512}) {
        SCOPED_TRACE(blockFrames);
        auto input = Music(0.5f, 44100);
        // Two bursts well apart: a loud chord and a single spike on the right channel.
        for (int32_t f = 10000; f < 12000; ++f)
            input[0][size_t(f)] *= 3.6f;
        input[1][30000] = -1.7f;
        int64_t limited = 0;
        const auto output = Limit(input, blockFrames, &limited);
        ASSERT_EQ(output[0].size(), input[0].size());
        EXPECT_GT(limited, 0);
        const int32_t lookAhead = int32_t(kLimiterRate * OutputLimiter::kLookAheadMs / 1000.0f);
        const int32_t release = int32_t(kLimiterRate * OutputLimiter::kReleaseMs / 1000.0f);
        for (int c = 0; c < 2; ++c)
            for (size_t f = 0; f < input[0].size(); ++f) {
                ASSERT_LE(std::fabs(output[size_t(c)][f]), OutputLimiter::kCeiling) << c << " " << f;
                const bool nearBurst = (int32_t(f) >= 10000 - lookAhead && int32_t(f) < 12000 + release + 1) ||
                                       (int32_t(f) >= 30000 - lookAhead && int32_t(f) < 30000 + release + 1);
                if (!nearBurst) {
                    ASSERT_EQ(output[size_t(c)][f], input[size_t(c)][f]) << c << " " << f;
                }
            }
        // The spike comes out at the ceiling, both channels lowered together; the gain is back afterwards.
        EXPECT_NEAR(output[1][30000], -OutputLimiter::kCeiling, 1e-6f);
        EXPECT_NEAR(output[0][30000], input[0][30000] * OutputLimiter::kCeiling / 1.7f, 1e-6f);
        EXPECT_LT(OutputLimiter::kCeiling, 32767.0f / 32768.0f) << "16-bit samples stay below full scale";
        // Ten frames before the spike the gain is on its straight way down to the spike's.
        const float need = OutputLimiter::kCeiling / 1.7f;
        const float ramp = need + (1.0f - need) * 10.0f / float(lookAhead);
        ASSERT_GT(std::fabs(input[0][29990]), 0.01f);
        EXPECT_NEAR(output[0][29990] / input[0][29990], ramp, 1e-4f);
    }
}

} // namespace
