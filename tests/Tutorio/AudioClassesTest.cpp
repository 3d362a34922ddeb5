/*
 * Checks the audio classes by feeding them small known signals and comparing the results with
 * worked values or with a second object run alongside. Filters and reverbs keep history between
 * calls, so the tests that compare two forms of a computation give each form its own object and
 * the same input, and most of those comparisons are exact. The listener test alone needs a second
 * thread, and its steps depend on a strict order of locks. The tests up to the clock run on the
 * clean-state fixture; the reverb tail and module loader tests at the end stand without it.
 */
#include "Tutorio/SF_Filter.h"
#include "Tutorio/SoundOut.h"
#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvClock.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvLibrary.h"
#include "Tutorio/kvListenerList.h"
#include "Tutorio/kvReverb.h"

#include "support/CleanState.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace kvLib;

class AudioClassesTest : public CleanStateTest {};

// A biquad whose coefficients the test sets.
class FixedBiquad : public ButterworthFilter {
public:
    // The recurrence is y = a0 x + a1 x1 + a2 x2 - b1 y1 - b2 y2: the a terms weigh the inputs and
    // the b terms, which are subtracted, the earlier outputs. The negative b2 therefore adds to
    // the result.
    FixedBiquad() {
        a0 = 0.5f;
        a1 = 0.25f;
        a2 = 0.125f;
        b1 = 0.5f;
        b2 = -0.25f;
    }
};

// Pitch in cents maps to Hz as 440 x 2^((cents - 6900) / 1200), so 8100 gives 880 and 5700 gives
// 220. Resonance in centibels is a power of 1.0115795, about 10^(1/200).
TEST_F(AudioClassesTest, FilterBaseStoresItsSettings) {
    SF_Filter f;
    f.Init(48000);
    EXPECT_FALSE(f.IsActive());
    EXPECT_EQ(f.GetCutoff(), 0.0f);
    f.SetParams(1000, -3);
    EXPECT_TRUE(f.IsActive());
    EXPECT_EQ(f.GetResonance(), 0.0f) << "a negative resonance becomes 0";
    // The limit itself counts as off; the comparison with 19000 is strict.
    f.SetParams(19000, 1);
    EXPECT_FALSE(f.IsActive()) << "active only below 19000 Hz";
    f.SetFromSoundFont(6900, 2000);
    EXPECT_NEAR(f.GetCutoff(), 440.0f, 0.01f);
    EXPECT_NEAR(f.GetResonance(), std::pow(1.0115795, 960.0), 1e-3) << "Q at most 960 cB";
    // The negative value is raised to 0 centibels, and 1.0115795^0 is the expected 1.
    f.SetFromSoundFont(8100, -5);
    EXPECT_NEAR(f.GetCutoff(), 880.0f, 0.05f);
    EXPECT_EQ(f.GetResonance(), 1.0f) << "Q below 1 becomes 0";
    f.SetCutoffCents(5700);
    EXPECT_NEAR(f.GetCutoff(), 220.0f, 0.01f);
    // The base class has no filtering of its own, so the sample comes back unchanged whatever the
    // settings.
    EXPECT_EQ(f.Process(0.3f), 0.3f);
}

TEST_F(AudioClassesTest, ButterworthProcessesWithItsHistoryOnlyWhenActive) {
    FixedBiquad f;
    EXPECT_EQ(f.Process(1.0f), 1.0f) << "inactive: passes through";
    // SetParams has to leave the coefficients of the constructor in place, as the values worked
    // out below rest on them.
    f.SetParams(1000, 0);
    ASSERT_TRUE(f.IsActive());
    // 0.5 is a0 alone, so the sample passed through while inactive has left no trace in the
    // history.
    float y0 = f.Process(1.0f); // 0.5
    float y1 = f.Process(0.0f); // 0.25 - 0.5 * 0.5
    float y2 = f.Process(0.0f); // 0.125 - 0.5 * y1 + 0.25 * y0
    EXPECT_FLOAT_EQ(y0, 0.5f);
    EXPECT_FLOAT_EQ(y1, 0.0f);
    EXPECT_FLOAT_EQ(y2, 0.25f);
    // Without the reset the old output 0.25 would still count, and the first sample below would be
    // 0.5 - 0.5 x 0.25 = 0.375.
    f.Reset();
    std::vector<float> buf = {1.0f, 0.0f, 0.0f};
    f.ProcessBlock(buf.data(), 3);
    EXPECT_EQ(buf, (std::vector<float>{0.5f, 0.0f, 0.25f})) << "the buffer form gives the same samples";
}

// A biquad with coefficients of the test's choosing.
class SetBiquad : public ButterworthFilter {
public:
    // Sets the coefficients only. Whether the filter runs is decided by SetParams, which the test
    // calls first. d1 and d2 are the feedback terms that the recurrence subtracts.
    void Coefficients(float c0, float c1, float c2, float d1, float d2) {
        a0 = c0;
        a1 = c1;
        a2 = c2;
        b1 = d1;
        b2 = d2;
    }
};

TEST_F(AudioClassesTest, FiltersSideBySideGiveWhatEachGivesAlone) {
    constexpr int kMost = ButterworthFilter::kMaxLanes;
    // Eight rows, so kMaxLanes must be at least 8 for this to compile; with a larger value the
    // further rows would be zero.
    const float coefficients[kMost][5] = {{0.5f, 0.25f, 0.125f, 0.5f, -0.25f}, {0.02f, 0.04f, 0.02f, -1.6f, 0.7f},
                                          {0.3f, 0.6f, 0.3f, -0.2f, 0.1f},     {0.9f, -0.1f, 0.05f, 0.3f, 0.2f},
                                          {0.1f, 0.2f, 0.1f, -0.9f, 0.3f},     {0.7f, 0.1f, -0.2f, 0.4f, 0.1f},
                                          {0.05f, 0.1f, 0.05f, -1.2f, 0.45f},  {0.4f, -0.3f, 0.2f, 0.1f, -0.05f}};
    // Which of them are active, for each count of filters side by side.
    const std::vector<std::vector<bool>> layouts = {{true},
                                                    {true, true},
                                                    {true, false, true},
                                                    {true, true, true, true},
                                                    {false, true, true, true},
                                                    {false, false},
                                                    {true, true, true, true, true},
                                                    {true, false, true, true, true, true, false},
                                                    {true, true, true, true, true, true, true, true},
                                                    {true, true, true, true, false, true, true, true}};
    // Mixed layouts matter because an inactive filter between active ones must not shift the
    // others to a wrong buffer or history.
    for (const std::vector<bool>& active : layouts) {
        int n = int(active.size());
        SetBiquad together[kMost], alone[kMost];
        std::vector<float> a[kMost], b[kMost];
        for (int k = 0; k < n; ++k) {
            for (SetBiquad* f : {&together[k], &alone[k]}) {
                // 1000 and 20000 lie on either side of the 19000 Hz limit, which is how a filter
                // is switched on or off here.
                f->SetParams(active[size_t(k)] ? 1000.0f : 20000.0f, 0);
                f->Coefficients(coefficients[k][0], coefficients[k][1], coefficients[k][2], coefficients[k][3],
                                coefficients[k][4]);
            }
        }
        // Two calls, so that the histories carry over from one buffer to the next.
        for (int call = 0; call < 2; ++call) {
            // Entries from n on stay unset, so ProcessBuffers may read only the first n of both
            // arrays.
            ButterworthFilter* filters[kMost];
            float* buffers[kMost];
            for (int k = 0; k < n; ++k) {
                // 37 is a multiple of neither 4 nor 8, so work done in groups of samples would
                // leave a remainder to handle.
                a[k].resize(37);
                // Each filter gets a frequency of its own, so swapped buffers would show. The
                // second call starts at 40 and not 37; the small jump is harmless, as both sides
                // receive the same input.
                for (size_t i = 0; i < a[k].size(); ++i)
                    a[k][i] = float(std::sin(0.3 * double(i + 40 * size_t(call)) * (k + 1)));
                // Copied before any processing, since both forms overwrite their buffer.
                b[k] = a[k];
                filters[k] = &together[k];
                buffers[k] = a[k].data();
                alone[k].ProcessBlock(b[k].data(), 37);
            }
            // The comparison after this is exact, so the joint form has to round as the single
            // form does, not merely come close.
            ButterworthFilter::ProcessBuffers(filters, buffers, n, 37);
            for (int k = 0; k < n; ++k)
                EXPECT_EQ(a[k], b[k]) << n << " filters, filter " << k << ", call " << call;
        }
    }
}

TEST_F(AudioClassesTest, HighPassRemovesAConstantAndPassesATone) {
    HighPassFilter filter;
    filter.Init(44100.0f);
    filter.SetParams(20.0f, 1.0f);
    filter.Reset();
    float y = 0.0f;
    // One second of a constant, twenty periods of the 20 Hz cutoff, lets the response to the
    // initial step die away.
    for (int i = 0; i < 44100; ++i)
        y = filter.Process(1.0f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    // Setting the values it has keeps the history: the run goes on as if nothing was set.
    HighPassFilter twin = filter;
    // Had this cleared the history, the constant would look like a new step and the output would
    // part from the twin's at once.
    filter.SetParams(20.0f, 1.0f);
    float peak = 0.0f;
    for (int i = 0; i < 4410; ++i) {
        // The tone rides on the constant, which stays removed.
        const float x = 1.0f + std::sin(float(2.0 * M_PI * 1000.0 * i / 44100.0));
        const float out = filter.Process(x);
        ASSERT_EQ(out, twin.Process(x)) << i;
        // Only the second half of the tenth of a second is measured, fifty cycles of the tone, so
        // that its onset does not count.
        if (i >= 2205)
            peak = std::max(peak, std::fabs(out));
    }
    EXPECT_NEAR(peak, 1.0f, 0.01f);
    // At 19000 Hz or more it is off and passes what it is given.
    filter.SetParams(19000.0f, 1.0f);
    EXPECT_FALSE(filter.IsActive());
    EXPECT_EQ(filter.Process(0.3f), 0.3f);
}

// The cutoff and resonance conversions by example: 13500 cents is 6600 above 6900, or 5.5 octaves,
// and 200 centibels are 20 dB, a factor of 10. The tolerances are relative, as the expected values
// range from 1 to tens of thousands.
TEST_F(AudioClassesTest, SoundFontUnitsSetCutoffAndResonance) {
    struct Case {
        int32_t cents, centibels;
        float cutoff, q;
        bool active;
    } cases[] = {
        {6900, 0, 440.0f, 1.0f, true},
        {13500, 960, 19912.1f, float(std::pow(1.0115795, 960.0)), false}, // 440 x 2^5.5: above 19000 Hz, off
        {5700, 200, 220.0f, 10.0f, true},
    };
    for (const Case& c : cases) {
        HighPassFilter f;
        f.Init(44100.0f);
        f.SetFromSoundFont(c.cents, c.centibels);
        EXPECT_NEAR(f.GetCutoff(), c.cutoff, c.cutoff * 1e-4f) << c.cents;
        EXPECT_NEAR(f.GetResonance(), c.q, c.q * 1e-4f) << c.cents;
        EXPECT_EQ(f.IsActive(), c.active) << c.cents;
    }
}

TEST_F(AudioClassesTest, CheapLowPassPassesAConstantAndAlwaysRuns) {
    // 19500 lies above the activity limit. The filter reports itself inactive there and yet still
    // smooths, unlike the high-pass, which passes its input through.
    for (float cutoff : {200.0f, 2000.0f, 19500.0f}) {
        CheapLowPassFilter f;
        f.Init(44100.0f);
        f.SetParams(cutoff, 1.0f);
        EXPECT_EQ(f.IsActive(), cutoff < 19000.0f) << cutoff;
        const float first = f.Process(1.0f);
        EXPECT_LT(first, 1.0f) << "runs also when off: " << cutoff;
        float y = first;
        for (int i = 0; i < 44100; ++i)
            y = f.Process(1.0f);
        EXPECT_NEAR(y, 1.0f, 1e-3f) << "unity gain for a constant: " << cutoff;
        // The block form is the same recurrence; Reset clears the output history only.
        CheapLowPassFilter twin = f;
        // The level drops from 1 to 0.25, so the output has to move; a constant already settled
        // would hide a wrong recurrence.
        std::vector<float> block(100, 0.25f);
        twin.ProcessBlock(block.data(), 100);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(block[size_t(i)], f.Process(0.25f)) << i;
        f.Reset();
        // The very first result returns exactly, although the last input was 0.25 and not silence.
        EXPECT_EQ(f.Process(1.0f), first) << cutoff;
        // The same values again keep the state.
        twin = f;
        f.SetParams(cutoff, 1.0f);
        // f has just had its values set again and twin has not; a cleared output history would
        // make f start from zero and differ.
        EXPECT_EQ(f.Process(0.5f), twin.Process(0.5f));
    }
}

TEST_F(AudioClassesTest, SampleBufferHelpers) {
    const std::vector<float> samples = {9.0f, 0.2f, -0.6f, 0.4f, 9.0f};
    struct Case {
        std::vector<float> in;
        float largest, smallest;
    } ranges[] = {{{0.2f, -0.6f, 0.4f}, 0.4f, -0.6f}, {{0.5f, 0.25f}, 0.5f, 0.0f}, {{-0.5f, -0.25f}, 0.0f, -0.5f}};
    for (const Case& c : ranges) {
        // The starting 1s must be overwritten. The range includes zero even if no sample does:
        // {0.5, 0.25} has a smallest value of 0, and {-0.5, -0.25} a largest value of 0.
        float hi = 1, lo = 1;
        PeakRange(c.in.data(), 0, int32_t(c.in.size()), hi, lo);
        EXPECT_EQ(hi, c.largest);
        EXPECT_EQ(lo, c.smallest);
    }
    std::vector<float> v = samples;
    // The factor divides: 0.2 becomes 0.1. The 9s at both ends stand guard outside the range of
    // three samples from offset 1.
    ScaleSamples(v.data(), 1, 3, 2.0f);
    EXPECT_EQ(v, (std::vector<float>{9.0f, 0.1f, -0.3f, 0.2f, 9.0f})) << "only count samples from the offset";
    v = {2.0f, 4.0f, 6.0f};
    // Maps 2 to -1 and 6 to 1 in a straight line, so 4, the midpoint, becomes 0.
    MapToUnitRange(v.data(), 0, 3, 2.0f, 6.0f);
    EXPECT_EQ(v, (std::vector<float>{-1.0f, 0.0f, 1.0f}));
}

TEST_F(AudioClassesTest, ReverbSampleFormIsTheBlockForm) {
    for (int32_t type : {1, 3, 5}) {
        // Two reverbs are needed because each call advances the delay lines.
        kvReverb bySample(type, 44100.0f), byBlock(type, 44100.0f);
        bySample.mix = byBlock.mix = 0.3f;
        constexpr int32_t n = 6000;
        std::vector<float> send(n), left(n, 0.0f), right(n, 0.0f);
        // A burst of 500 samples followed by silence: most of the run compares what comes out of
        // the lines alone.
        for (int32_t i = 0; i < n; ++i)
            send[size_t(i)] = std::sin(float(i) * 0.05f) * (i < 500 ? 1.0f : 0.0f);
        byBlock.ProcessMonoBlock({n, left.data(), right.data(), send.data()});
        for (int32_t i = 0; i < n; ++i) {
            float l = 0.0f, r = 0.0f;
            bySample.ProcessSample(send[size_t(i)], l, r);
            ASSERT_EQ(l, left[size_t(i)]) << type << " sample " << i;
            ASSERT_EQ(r, right[size_t(i)]) << type << " sample " << i;
        }
    }
}

TEST_F(AudioClassesTest, ReverbStereoBlockCrossfadesTowardTheReverbOfTheMiddle) {
    // The first sample by hand at mix 0.25: the lines are still empty, so the reverb part is 0,
    // and left goes from 1 to 1 + (0 - 1) x 0.25 = 0.75, right from 0.5 to 0.375.
    struct Case {
        float mix;
    } cases[] = {{1.0f}, {0.25f}, {0.0f}};
    for (const Case& c : cases) {
        kvReverb stereo(1, 44100.0f), mono(1, 44100.0f);
        stereo.mix = c.mix;
        mono.mix = 1.0f;
        constexpr int32_t n = 2000;
        std::vector<float> left(n, 0.0f), right(n, 0.0f);
        left[0] = 1.0f;
        right[0] = 0.5f;
        // The stereo form overwrites its buffers, so the dry signal is kept for the expected
        // values.
        const std::vector<float> dryLeft = left, dryRight = right;
        stereo.ProcessStereoBlock({n, left.data(), right.data()});
        for (int32_t i = 0; i < n; ++i) {
            // The mono form at mix 1 from the middle gives the comb outputs themselves.
            const float middle = (dryLeft[size_t(i)] + dryRight[size_t(i)]) / 2.0f;
            // ProcessSample adds (comb output - input) x mix to what it is given. Starting from
            // the input itself at mix 1 cancels it and leaves the comb output.
            float s3 = middle, s4 = middle;
            mono.ProcessSample(middle, s3, s4);
            if (c.mix == 0.0f) {
                ASSERT_EQ(left[size_t(i)], dryLeft[size_t(i)]) << "mix 0 leaves the signal alone";
                continue;
            }
            ASSERT_NEAR(left[size_t(i)], dryLeft[size_t(i)] + (s3 - dryLeft[size_t(i)]) * c.mix, 1e-6f) << i;
            ASSERT_NEAR(right[size_t(i)], dryRight[size_t(i)] + (s4 - dryRight[size_t(i)]) * c.mix, 1e-6f) << i;
        }
    }
}

// The lines are not in order of length: in each case listed, index 2 is the longest. Type 0 has
// the reverb switched off.
TEST_F(AudioClassesTest, ReverbLinesFollowTypeAndRate) {
    struct Case {
        int type;
        int d[4];
    } cases[] = {{3, {581, 1811, 3528, 2930}}, {1, {73, 226, 441, 366}}, {9, {726, 2264, 4410, 3662}}};
    for (const Case& c : cases) {
        kvReverb r(c.type, 44100);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.Delay(i), c.d[i]) << c.type << " line " << i;
    }
    kvReverb off(0, 44100);
    EXPECT_FALSE(off.IsEnabled());
}

TEST_F(AudioClassesTest, ReverbAddsItsEchoesToBothSides) {
    kvReverb r(1, 44100);
    r.mix = 0.5f;
    std::vector<float> send(2000, 0.0f), left(2000, 0.0f), right(2000, 0.0f);
    send[0] = 1.0f;
    r.ProcessMonoBlock({2000, left.data(), right.data(), send.data()});
    // The dry input is taken out in proportion to the level: 0 + (0 - 1) x 0.5.
    EXPECT_FLOAT_EQ(left[0], -0.5f) << "(y3 - x) x level with nothing in the lines yet";
    EXPECT_FLOAT_EQ(right[0], -0.5f);
    int echoes = 0;
    for (int i = 1; i < 2000; ++i)
        echoes += left[size_t(i)] != 0.0f ? 1 : 0;
    EXPECT_GT(echoes, 0);
    // The shortest line of type 1 at this rate is 73 samples long.
    EXPECT_EQ(left[1], 0.0f) << "nothing before the shortest line's delay";
    // Level 0 or type 0: untouched.
    std::fill(left.begin(), left.end(), 0.0f);
    // send still starts with 1, so a result of 0 comes from the level.
    r.mix = 0.0f;
    r.ProcessMonoBlock({2000, left.data(), right.data(), send.data()});
    EXPECT_EQ(left[0], 0.0f);
}

void Append(kvAudioBuffer& b, void* context) {
    static_cast<std::vector<int>*>(context)->push_back(b.frameCount);
}
// Records twice the frame count, so the list of calls shows which listener ran and in which order.
void AppendTwice(kvAudioBuffer& b, void* context) {
    static_cast<std::vector<int>*>(context)->push_back(2 * b.frameCount);
}

// A listener that stays inside the list's lock until the test lets it go.
struct Blocker {
    static inline std::atomic<bool> entered{false};
    static inline std::mutex release;
    // The flag has to be set before the wait on the mutex, because the test holds that mutex until
    // it has seen the flag.
    static void Call(kvAudioBuffer&, void*) {
        entered = true;
        release.lock();
        release.unlock();
    }
};

TEST_F(AudioClassesTest, ListenersAreCalledInOrderUnlessTheListIsBusy) {
    kvListenerList list;
    std::vector<int> calls;
    EXPECT_TRUE(list.AddListener(&Append, &calls));
    // A pair of function and context can be registered once; a second attempt is refused, and so
    // is a second removal.
    EXPECT_FALSE(list.AddListener(&Append, &calls));
    EXPECT_TRUE(list.AddListener(&AppendTwice, &calls));
    kvAudioBuffer b(7, 1, 44100);
    list.Notify(b);
    EXPECT_EQ(calls, (std::vector<int>{7, 14}));
    EXPECT_TRUE(list.RemoveListener(&Append, &calls));
    EXPECT_FALSE(list.RemoveListener(&Append, &calls));
    calls.clear();
    list.Notify(b);
    EXPECT_EQ(calls, (std::vector<int>{14}));

    // While the list is held by another thread, a block goes to nobody.
    EXPECT_TRUE(list.AddListener(&Blocker::Call, nullptr));
    // Taken before the thread starts; otherwise the listener could run straight through and leave
    // the list free again.
    Blocker::release.lock();
    std::thread device([&] {
        kvAudioBuffer inner(1, 1, 44100);
        list.Notify(inner); // waits inside the list's lock until the test lets go
    });
    while (!Blocker::entered.load())
        std::this_thread::yield();
    // The device thread has called AppendTwice before it reached Blocker and so has stored a 2.
    // Waiting for the flag first makes it certain that the thread is done with this vector.
    calls.clear();
    // This must return at once. If it waited for the list, the test would hang, since the mutex
    // that frees the other thread is released only afterwards.
    list.Notify(b);
    EXPECT_TRUE(calls.empty());
    Blocker::release.unlock();
    // Joined before the list and the vector, which the thread uses, go out of scope.
    device.join();
}

class PullOut : public SoundOut {
public:
    // Opens the notification to the test, which thus plays the part of the device asking for a
    // block.
    void Pull(kvAudioBuffer& b) { NotifyListeners(b); }
};

void FillBuffer(kvAudioBuffer& b, void*) {
    b.Fill(0.25f);
}

TEST_F(AudioClassesTest, OutputBaseKeepsSettingsAndRendersWhenAsked) {
    PullOut out;
    EXPECT_EQ(out.GetSampleRate(), 44100.0f);
    EXPECT_EQ(out.GetLatency(), 50);
    EXPECT_EQ(out.GetVolume(), 1.0f);
    EXPECT_EQ(out.GetDeviceName(), "Default Output");
    std::vector<std::string> names;
    EXPECT_EQ(out.GetDeviceNames(names), 0);
    EXPECT_FALSE(out.IsRunning());
    EXPECT_TRUE(out.OpenDevice(48000));
    EXPECT_EQ(out.GetSampleRate(), 48000.0f);
    EXPECT_TRUE(out.Start());
    // Set while running, so the output has to come back to the running state by itself.
    EXPECT_TRUE(out.SetLatency(80));
    EXPECT_TRUE(out.IsRunning()) << "restarted after the latency change";
    EXPECT_EQ(out.GetLatency(), 80);
    EXPECT_TRUE(out.AddListener(&FillBuffer, nullptr));
    kvAudioBuffer b(64, 2, 48000);
    out.Pull(b);
    EXPECT_EQ(b.Channel(1)[63], 0.25f);
    // Counts frames, not samples: two channels of 64 still make 64.
    EXPECT_EQ(out.FramesRendered(), 64);
    out.CloseDevice();
    EXPECT_FALSE(out.IsRunning());
    EXPECT_FALSE(out.IsOpen());
}

TEST_F(AudioClassesTest, SampleBlockGrowsAndFills) {
    kvAudioBuffer b(10, 2, 22050);
    EXPECT_EQ(b.Capacity(), 10);
    b.Fill(1.0f);
    b.Resize(4, 3, 44100);
    EXPECT_EQ(b.Capacity(), 10) << "never shrinks";
    EXPECT_EQ(b.frameCount, 4);
    EXPECT_EQ(b.ChannelCount(), 3);
    // The added channel is zeroed over the full capacity, not just the 4 frames in use, while the
    // old channels keep their contents beyond those frames.
    EXPECT_EQ(b.Channel(2)[9], 0.0f);
    EXPECT_EQ(b.Channel(0)[9], 1.0f);
    // Negative sizes are taken as 0.
    b.Resize(-5, -1, 8000);
    EXPECT_EQ(b.ChannelCount(), 0);
    EXPECT_EQ(b.frameCount, 0);
}

TEST_F(AudioClassesTest, ClockRunsForwardAndTheProcessorHasAClock) {
    int64_t t0 = GetMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // One millisecond of slack, as the clock counts in whole milliseconds.
    EXPECT_GE(GetMilliseconds() - t0, 4);
    // A measured sleep answers at least the time slept; none is slept for a length of 0 or less.
    EXPECT_GE(MeasureSleep(5), 4);
    for (int64_t none : {0, -3})
        EXPECT_GE(MeasureSleep(none), 0) << none;
    EXPECT_GT(GetProcessorMHz(), 0);
    EXPECT_EQ(GetProcessorMHz(), GetProcessorMHz()) << "measured once";
}

} // namespace

// After an impulse the tail decays to exactly zero: no state value passes through the subnormal numbers,
// which cost many times a normal operation, and the output after the tail is exactly 0.
TEST(kvReverbTailTest, ImpulseDecaysToExactZeroWithoutSubnormals) {
    for (int32_t type : {1, 2, 3, 4, 5}) {
        kvLib::kvReverb reverb(type, 44100.0f);
        reverb.mix = 0.5f;
        constexpr int32_t kBlock = 441;
        std::vector<float> left(kBlock), right(kBlock), send(kBlock, 0.0f);
        send[0] = 1.0f;
        bool subnormalSeen = false;
        float lastBlockPeak = 1.0f;
        // A block is 441 samples, 10 ms at this rate, so 100 blocks make a second.
        for (int block = 0; block < 100 * 30; ++block) { // 30 s
            // The reverb adds to its output buffers; without clearing them the peak would include
            // earlier blocks.
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            reverb.ProcessMonoBlock({kBlock, left.data(), right.data(), send.data()});
            send[0] = 0.0f;
            // The state is looked at after every block, and one subnormal value found at any of
            // these points is remembered to the end.
            subnormalSeen = subnormalSeen || reverb.HasSubnormalState();
            // Started afresh for each block, so that the value left after the loop belongs to the
            // last one.
            lastBlockPeak = 0.0f;
            for (int32_t i = 0; i < kBlock; ++i)
                lastBlockPeak = std::max({lastBlockPeak, std::fabs(left[size_t(i)]), std::fabs(right[size_t(i)])});
        }
        EXPECT_FALSE(subnormalSeen) << type;
        EXPECT_EQ(lastBlockPeak, 0.0f) << type;
    }
}

TEST(kvLibraryTest, HoldsOneModuleAndFreesTheOldOneOnEveryLoad) {
    kvLib::kvLibrary library;
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetProc(kvLib::CharString("SONAREL_InitPitchRec")), nullptr);
    // Freeing an empty object is allowed and answers 0.
    EXPECT_EQ(library.Free(), 0);
    ASSERT_TRUE(library.Load(kvLib::CharString("sonarel.dll")));
    EXPECT_NE(library.GetProc(kvLib::CharString("SONAREL_InitPitchRec")), nullptr);
    EXPECT_EQ(library.GetProc(kvLib::CharString("NoSuchEntry")), nullptr);
    // A failed load leaves the object empty: the module it held is gone too.
    EXPECT_FALSE(library.Load(kvLib::CharString("no-such-module")));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetProc(kvLib::CharString("SONAREL_InitPitchRec")), nullptr);
    kvLib::kvFile file;
    EXPECT_FALSE(library.GetModuleFile(file)) << "nothing loaded";
    // The name works without its extension too. The path found must be absolute and name an
    // existing file.
    ASSERT_TRUE(library.Load(kvLib::CharString("sonarel")));
    ASSERT_TRUE(library.GetModuleFile(file));
    const std::string path = file.GetPath().GetText();
    EXPECT_EQ(path.front(), '/') << path;
    EXPECT_NE(path.find("sonarel"), std::string::npos) << path;
    EXPECT_TRUE(file.Exists()) << path;
    EXPECT_TRUE(library.Unload());
    EXPECT_FALSE(library.IsLoaded());
}
