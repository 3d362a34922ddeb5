// The wave-in recognizer over a capture device that the test feeds: the notes of steady tones, a glitch that
// stays unheard, the decay of a fading note, onset controllers, raw notes and bends, the device's sample formats,
// the message ring, and the refusals without a device.

#include "Tutorio/PitchRecWaveIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace wave_in_recognizer_test {

using Tutorio::PitchAnalysisState;
using Tutorio::PitchRecWaveIn;

constexpr int kRate = 44100;
constexpr int kBlock = 512;

// A device whose blocks come from the test, in the format it is given.
class FeedDevice : public Tutorio::SoundIn {
public:
    // Sets the format fields inherited from SoundIn without checking them, which lets a test
    // present widths such as 24 or -8 bits.
    FeedDevice(int channelCount, int bits) {
        channels = channelCount;
        bitsPerSample = bits;
    }
    // The tests drain messages straight after feeding, so they count on the analysis being
    // finished when Deliver returns.
    void Feed(int32_t time, const std::vector<uint8_t>& bytes) { Deliver(time, bytes.data(), int32_t(bytes.size())); }
};

struct Tone {
    double hz;
    double amplitude; // of a 16-bit sample
};

// One block of 16-bit frames of a tone with two partials, its phase carried across blocks (the other channels
// carry a softer, inverted copy).
std::vector<uint8_t> Block16(const Tone& tone, int64_t& frame, int channelCount = 1, int length = kBlock) {
    // The frame counter belongs to the caller and advances with each frame, so consecutive blocks
    // of one tone join smoothly. The phase comes from absolute time, however, so a change of hz
    // between blocks makes it jump.
    std::vector<uint8_t> out;
    for (int i = 0; i < length; ++i, ++frame) {
        const double t = double(frame) / kRate;
        // The partials' weights add up to 1, so the sample never exceeds the amplitude and 9000
        // stays well within 16 bits.
        const double v = tone.amplitude * (0.8 * std::sin(2 * std::numbers::pi * tone.hz * t) +
                                           0.2 * std::sin(4 * std::numbers::pi * tone.hz * t));
        for (int c = 0; c < channelCount; ++c) {
            // Converting to int16_t first keeps the sign; the unsigned copy then splits into
            // bytes, low byte first.
            const auto s = uint16_t(int16_t(c == 0 ? v : -v / 3));
            out.push_back(uint8_t(s & 0xFF));
            out.push_back(uint8_t(s >> 8));
        }
    }
    return out;
}

struct Message {
    int time, status, data1, data2;
};

std::vector<Message> Drain(PitchRecWaveIn& recognizer) {
    std::vector<Message> out;
    Message m{};
    // GetMessage returns false once the queue is empty, which ends the loop. Messages keep the
    // order in which they were queued.
    while (recognizer.GetMessage(m.time, m.status, m.data1, m.data2))
        out.push_back(m);
    return out;
}

// The whole status byte is compared, channel included, so raw notes on 0x91 are not counted by
// default. Passing 0x80 lists the keys of the note-offs instead.
std::vector<int> NotesOn(const std::vector<Message>& messages, int status = 0x90) {
    std::vector<int> keys;
    for (const Message& m : messages)
        if (m.status == status)
            keys.push_back(m.data1);
    return keys;
}

struct Fixture {
    // Has to stay declared before the recognizer: members are initialised in declaration order,
    // and the recognizer's initialiser reads this pointer.
    FeedDevice* device;
    PitchRecWaveIn recognizer;
    int64_t frame = 0;
    int32_t time = 0;

    explicit Fixture(int channelCount = 1, int bits = 16)
        : device(new FeedDevice(channelCount, bits)), recognizer(device) {
        // EXPECT is used because an ASSERT returns from its function, which a constructor does not
        // permit.
        EXPECT_TRUE(recognizer.Init(kRate));
        EXPECT_TRUE(recognizer.Enable(true));
    }
    // Feeds blocks of the tone; the messages they gave.
    std::vector<Message> Play(const Tone& tone, int blocks, int length = kBlock) {
        for (int b = 0; b < blocks; ++b) {
            // The time moves on before the block is fed, so the stamp marks the block's end.
            // Integer division drops the fraction: 512 frames count as 11 ms, not 11.6.
            time += length * 1000 / kRate;
            device->Feed(time, Block16(tone, frame, 1, length));
        }
        return Drain(recognizer);
    }
};

TEST(PitchRecWaveIn, SteadyTonesSoundTheirKeysUntilSilence) {
    // The keys follow from 69 + 12 * log2(hz / 440): 880 Hz is one octave up, 69 + 12 = 81, and
    // 130.81 Hz is 21 semitones down, 48.
    struct Case {
        double hz;
        int key;
    };
    for (const Case& c :
         {Case{440.0, 69}, Case{466.16, 70}, Case{261.63, 60}, Case{880.0, 81}, Case{130.81, 48}, Case{1760.0, 93}}) {
        SCOPED_TRACE(c.hz);
        Fixture f;
        const std::vector<Message> heard = f.Play({c.hz, 9000}, 40);
        // Forty blocks of a steady tone give exactly one note-on; a held note is not repeated.
        ASSERT_EQ(NotesOn(heard), std::vector<int>{c.key});
        EXPECT_EQ(f.recognizer.Current().soundingNote, c.key);
        EXPECT_LE(std::abs(f.recognizer.Current().bend), 5);
        // Amplitude 0 makes silent blocks. The single message over two of them shows that the
        // note-off comes once.
        const std::vector<Message> after = f.Play({c.hz, 0}, 2);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].status, 0x80);
        EXPECT_EQ(after[0].data1, c.key);
        EXPECT_EQ(after[0].data2, PitchRecWaveIn::kOffVelocity);
    }
}

TEST(PitchRecWaveIn, SilenceGivesNothingAndDiscardsTheHistory) {
    Fixture f;
    EXPECT_TRUE(f.Play({440.0, 15}, 10).empty()); // below the idle level of 20
    // Quiet blocks leave no samples behind, so a later tone is not analysed together with old
    // silence.
    EXPECT_EQ(f.recognizer.ValidSamples(), 0);
    EXPECT_EQ(f.recognizer.Current().soundingNote, PitchAnalysisState::kNoNote);
}

TEST(PitchRecWaveIn, TheATuningMovesTheKeys) {
    // With A at 415 Hz, 440 Hz lies 12 * log2(440 / 415), about 1.01 semitones, above key 69, so
    // it is heard as 70.
    Fixture f;
    f.recognizer.SetAFrequency(415);
    EXPECT_EQ(NotesOn(f.Play({440.0, 9000}, 30)), std::vector<int>{70});
}

TEST(PitchRecWaveIn, ANoteSoundsOnlyWhenTwoBlocksAgree) {
    // Blocks as long as the history, so that each block's window holds that block alone.
    constexpr int kWhole = PitchRecWaveIn::kHistoryWindows * PitchRecWaveIn::kWindowAt44100;
    Fixture f;
    ASSERT_EQ(NotesOn(f.Play({440.0, 9000}, 4, kWhole)), std::vector<int>{69});
    // One block of another pitch: detected once, never sounded.
    EXPECT_TRUE(f.Play({659.26, 9000}, 1, kWhole).empty());
    // detectedNote follows the latest block, while soundingNote waits for a second block to agree.
    // 659.26 Hz is key 76.
    EXPECT_EQ(f.recognizer.Current().detectedNote, 76);
    EXPECT_EQ(f.recognizer.Current().soundingNote, 69);
    // Four blocks of the old pitch give no messages, because key 69 never stopped sounding during
    // the glitch.
    EXPECT_TRUE(f.Play({440.0, 9000}, 4, kWhole).empty());
    // Two blocks of it: the new note.
    const std::vector<Message> moved = f.Play({659.26, 9000}, 2, kWhole);
    EXPECT_EQ(NotesOn(moved), std::vector<int>{76});
    EXPECT_EQ(NotesOn(moved, 0x80), std::vector<int>{69});
}

TEST(PitchRecWaveIn, ANoteChangeWhileTheLevelFallsOnlyEndsTheNote) {
    Fixture f;
    ASSERT_EQ(NotesOn(f.Play({440.0, 12000}, 20)), std::vector<int>{69});
    std::vector<Message> changed;
    double amplitude = 12000;
    // Fading fast, the new pitch never sounds while the fall lasts.
    for (int b = 0; b < 6 && changed.empty(); ++b) {
        // The amplitude halves before each block: 6000, 3000, 1500 and so on, down to 187.5 at the
        // sixth, still above the idle level.
        amplitude *= 0.5;
        // Feeding one block at a time lets the loop stop at the first message, so the size check
        // below sees the note-off by itself. The amplitude reached here is the level at which the
        // steady tone then continues.
        changed = f.Play({659.26, amplitude}, 1);
    }
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].status, 0x80);
    EXPECT_EQ(changed[0].data1, 69);
    // Steady again, it does.
    EXPECT_EQ(NotesOn(f.Play({659.26, amplitude}, 20)), std::vector<int>{76});
}

TEST(PitchRecWaveIn, InVoiceModeAGlideBendsTheNoteAndALeapChangesIt) {
    Fixture f;
    f.recognizer.SetVoiceMode(true);
    f.recognizer.SetPitchBend(true);
    ASSERT_EQ(NotesOn(f.Play({440.0, 9000}, 10)), std::vector<int>{69});
    // Up a semitone and a half, slowly and without a break in phase.
    double phase = 0;
    std::vector<Message> glide;
    for (int b = 0; b < 60; ++b) {
        // The exponent is in octaves: the last block, b = 59, lies 1.475 semitones up, at about
        // 479 Hz.
        const double hz = 440.0 * std::pow(2.0, 1.5 * b / 60 / 12);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < kBlock; ++i) {
            // The phase is summed sample by sample instead of computed from time as in Block16,
            // because hz changes with each block and would otherwise cause a jump.
            phase += 2 * std::numbers::pi * hz / kRate;
            const auto s = uint16_t(int16_t(9000 * std::sin(phase)));
            bytes.push_back(uint8_t(s & 0xFF));
            bytes.push_back(uint8_t(s >> 8));
        }
        f.time += 12;
        f.device->Feed(f.time, bytes);
        for (const Message& m : Drain(f.recognizer))
            glide.push_back(m);
    }
    EXPECT_TRUE(NotesOn(glide).empty());
    // The glide ends nearest to key 70, yet 69 goes on sounding. The bend is measured from the
    // sounding note, which is how it can pass 100 cents.
    EXPECT_EQ(f.recognizer.Current().soundingNote, 69);
    EXPECT_GT(f.recognizer.Current().bend, 100);
    // Says that at least one pitch-bend message arrived during the glide.
    EXPECT_FALSE(std::none_of(glide.begin(), glide.end(), [](const Message& m) { return m.status == 0xE0; }));
    // From the end of the glide, about key 70.5, to key 76 is a leap of some five and a half
    // semitones, which does start a new note.
    const std::vector<Message> leap = f.Play({659.26, 9000}, 10);
    EXPECT_EQ(NotesOn(leap), std::vector<int>{76});
}

TEST(PitchRecWaveIn, OnsetsGiveController12OnceEachWay) {
    Fixture f;
    // The threshold of 2000 lies between the two levels played below, 100 and 9000.
    f.recognizer.SetOnsetDetection(true, 2000);
    // Starting from silence makes the next tone a rise through the threshold.
    f.Play({440.0, 0}, 4);
    const std::vector<Message> rising = f.Play({440.0, 9000}, 10);
    std::vector<int> values;
    for (const Message& m : rising)
        if (m.status == 0xB0 && m.data1 == 12)
            values.push_back(m.data2);
    // Ten loud blocks give a single 127: the controller reports the crossing, not the level of
    // each block.
    EXPECT_EQ(values, (std::vector<int>{127}));
    values.clear();
    // An amplitude of 100 is above the idle level but below the threshold, so the 0 comes from the
    // fall and not from silence.
    for (const Message& m : f.Play({440.0, 100}, 10))
        if (m.status == 0xB0 && m.data1 == 12)
            values.push_back(m.data2);
    EXPECT_EQ(values, (std::vector<int>{0}));
    f.recognizer.SetOnsetDetection(false, 2000);
    // Silence and a loud tone again repeat the rise that gave 127 before; with detection off it
    // has to stay unreported.
    f.Play({440.0, 0}, 4);
    for (const Message& m : f.Play({440.0, 9000}, 10))
        EXPECT_NE(m.status, 0xB0);
}

TEST(PitchRecWaveIn, RawNotesAndBendsComeOnTheirOwnChannels) {
    // The low four bits of a status byte are the channel, so 0x91 is a raw note-on and 0x90 a
    // confirmed one. Raw notes appear first, since the confirmed note waits for blocks to agree.
    // With both options on, the bends move to the raw channel as 0xE1.
    struct Case {
        bool raw, bend;
        std::vector<int> statuses; // the kinds heard, in order of first appearance
    };
    const Case cases[] = {
        {false, false, {0x90}},
        {true, false, {0x91, 0x90}},
        {false, true, {0x90, 0xE0}},
        {true, true, {0x91, 0xE1, 0x90}},
    };
    for (const Case& c : cases) {
        // The number is built from the flags and is not the position in the table: the second
        // case, raw without bend, shows as 2.
        SCOPED_TRACE(c.raw * 2 + c.bend);
        Fixture f;
        f.recognizer.SetRawNoteOutput(c.raw);
        f.recognizer.SetPitchBend(c.bend);
        // A third of a semitone sharp of A: the bend lies far from 0.
        std::vector<int> kinds;
        for (const Message& m : f.Play({448.0, 9000}, 30))
            if (std::find(kinds.begin(), kinds.end(), m.status) == kinds.end())
                kinds.push_back(m.status);
        EXPECT_EQ(kinds, c.statuses);
        if (!c.bend)
            continue;
        const int bend = f.recognizer.Current().bend;
        // 448 Hz is 1200 * log2(448 / 440), about 31 cents, above A, so 20 leaves room for error
        // in the detected pitch.
        EXPECT_GT(bend, 20);
    }
}

TEST(PitchRecWaveIn, TheBendValueIsCentsAroundTheCentre) {
    Fixture f;
    f.recognizer.SetPitchBend(true);
    // Stays at -1 if no bend message comes, which the ASSERT below catches before the comparison.
    int value = -1;
    // A bend is a 14-bit number with its low seven bits in data1 and its high seven in data2.
    // Later messages overwrite the value, so the last one is compared with the recognizer's
    // current bend.
    for (const Message& m : f.Play({448.0, 9000}, 30))
        if (m.status == 0xE0)
            value = m.data1 | m.data2 << 7;
    ASSERT_GE(value, 0);
    EXPECT_EQ(value, PitchRecWaveIn::kBendCentre + f.recognizer.Current().bend);
}

TEST(PitchRecWaveIn, EightBitStereoIsHeardOnItsFirstChannel) {
    // Play builds 16-bit mono blocks, so this test makes its own bytes.
    Fixture f(2, 8);
    std::vector<int> ons;
    int64_t frame = 0;
    for (int b = 0; b < 30; ++b) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < kBlock; ++i, ++frame) {
            const double t = double(frame) / kRate;
            // 8-bit samples are unsigned around 128, so the peak of 90 spans 38 to 218. The second
            // channel carries another pitch, near key 74, which would show up in the notes if the
            // channels were mixed or swapped.
            bytes.push_back(uint8_t(128 + int(std::lround(90 * std::sin(2 * std::numbers::pi * 440.0 * t)))));
            bytes.push_back(uint8_t(128 + int(std::lround(90 * std::sin(2 * std::numbers::pi * 587.3 * t)))));
        }
        f.device->Feed(b * 12, bytes);
    }
    const std::vector<Message> heard = Drain(f.recognizer);
    ASSERT_EQ(NotesOn(heard), std::vector<int>{69});
    // An 8-bit peak of 90 is velocity 90.
    for (const Message& m : heard)
        if (m.status == 0x90) {
            EXPECT_EQ(m.data2, 90);
        }
}

TEST(PitchRecWaveIn, BlocksItCannotReadAreIgnored) {
    for (int bits : {0, 24, 12, -8}) {
        SCOPED_TRACE(bits);
        // The fixture expects Init and Enable to succeed even with these widths; the blocks are
        // what gets ignored.
        Fixture f(1, bits);
        int64_t frame = 0;
        for (int b = 0; b < 10; ++b)
            f.device->Feed(b, Block16({440.0, 9000}, frame));
        EXPECT_TRUE(Drain(f.recognizer).empty());
        EXPECT_EQ(f.recognizer.ValidSamples(), 0);
    }
    // A block longer than the history keeps its newest samples; a block shorter than a frame is nothing.
    Fixture f;
    std::vector<uint8_t> whole;
    int64_t frame = 0;
    for (int b = 0; b < 12; ++b) {
        const std::vector<uint8_t> part = Block16({440.0, 9000}, frame);
        whole.insert(whole.end(), part.begin(), part.end());
    }
    // Twelve blocks arrive as one of 6144 samples, and the history is filled exactly to its limit.
    f.device->Feed(1, whole);
    EXPECT_EQ(f.recognizer.ValidSamples(), PitchRecWaveIn::kHistoryWindows * PitchRecWaveIn::kWindowAt44100);
    // One byte is half a 16-bit frame, so the sample count stays as it was.
    f.device->Feed(2, {0x7F});
    EXPECT_EQ(f.recognizer.ValidSamples(), PitchRecWaveIn::kHistoryWindows * PitchRecWaveIn::kWindowAt44100);
}

TEST(PitchRecWaveIn, AnEmptyQueueLeavesTheOutputsAlone) {
    Fixture f;
    int time = 7, status = 8, data1 = 9, data2 = 10;
    EXPECT_FALSE(f.recognizer.GetMessage(time, status, data1, data2));
    EXPECT_EQ(time, 7);
    EXPECT_EQ(status, 8);
    EXPECT_EQ(data1, 9);
    EXPECT_EQ(data2, 10);
}

TEST(PitchRecWaveIn, TheRingDropsWholeMessagesWhenFull) {
    Tutorio::MessageRing ring;
    int accepted = 0;
    for (int i = 0; i < Tutorio::MessageRing::kCapacity; ++i)
        accepted += ring.Put(i, uint32_t(i) * 3) ? 1 : 0;
    // Each message takes two of the ring's slots, so only half of the calls find room. A refused
    // Put stores nothing, neither the time nor the message alone.
    EXPECT_EQ(accepted, Tutorio::MessageRing::kCapacity / 2);
    EXPECT_EQ(ring.Count(), Tutorio::MessageRing::kCapacity);
    int32_t time = 0;
    uint32_t message = 0;
    ASSERT_TRUE(ring.Take(time, message));
    EXPECT_EQ(time, 0);
    EXPECT_TRUE(ring.Put(500, 1500)); // the freed room takes one more, across the wrap
    // The messages come out in the order they went in, each time still paired with its own
    // message, i with i * 3. The one added last follows them.
    for (int i = 1; i < Tutorio::MessageRing::kCapacity / 2; ++i) {
        ASSERT_TRUE(ring.Take(time, message));
        EXPECT_EQ(time, i);
        EXPECT_EQ(message, uint32_t(i) * 3);
    }
    ASSERT_TRUE(ring.Take(time, message));
    EXPECT_EQ(time, 500);
    EXPECT_EQ(message, 1500u);
    EXPECT_FALSE(ring.Take(time, message));
}

TEST(PitchRecWaveIn, WithoutADeviceEverythingRefuses) {
    PitchRecWaveIn recognizer(nullptr);
    // With a null device the setters and switches return false and the getters give 0 or false, so
    // a caller need not check for a device first.
    EXPECT_FALSE(recognizer.Init(kRate));
    EXPECT_FALSE(recognizer.Enable(true));
    EXPECT_FALSE(recognizer.IsActive());
    EXPECT_EQ(recognizer.GetMicVolume(), 0);
    EXPECT_FALSE(recognizer.SetMicVolume(64));
    EXPECT_FALSE(recognizer.GetPlayThru());
    EXPECT_FALSE(recognizer.SetPlayThru(true));
    EXPECT_EQ(recognizer.GetMicSource(), 0);
    EXPECT_FALSE(recognizer.SetMicSource(1));
    Tutorio::PtrList<Tutorio::CharString> names;
    EXPECT_EQ(recognizer.GetMicSources(names), 0);
}

TEST(PitchRecWaveIn, TheDeviceCarriesVolumeAndRunsWithTheRecognizer) {
    // The pointer is used only inside the inner block, while the recognizer that was given it is
    // alive.
    auto* device = new FeedDevice(1, 16);
    {
        PitchRecWaveIn recognizer(device);
        EXPECT_TRUE(recognizer.Init(22050));
        // The device takes the rate asked for, while the recognizer reports its own fixed analysis
        // rate.
        EXPECT_EQ(device->GetSampleRate(), 22050);
        EXPECT_EQ(recognizer.SampleRate(), PitchRecWaveIn::kAnalysisRate);
        EXPECT_TRUE(recognizer.SetMicVolume(64));
        // Volume 64 corresponds to a gain of 0.5, and the same gain appears in the shared
        // microphone setting read below.
        EXPECT_DOUBLE_EQ(device->GetGain(), 0.5);
        EXPECT_EQ(recognizer.GetMicVolume(), 64);
        EXPECT_DOUBLE_EQ(Tutorio::GetMicInputGain(), 0.5);
        EXPECT_TRUE(recognizer.SetMicSource(3));
        EXPECT_EQ(Tutorio::GetMicInputSource(), 3);
        EXPECT_FALSE(recognizer.IsActive());
        EXPECT_TRUE(recognizer.Enable(true));
        EXPECT_TRUE(recognizer.IsActive());
        EXPECT_TRUE(recognizer.Enable(false));
        EXPECT_FALSE(recognizer.IsActive());
        // The gain and source settings outlive the recognizer, so they are put back for the tests
        // that run after this one.
        Tutorio::SetMicInputGain(1.0);
        Tutorio::SetMicInputSource(0);
    }
}

} // namespace wave_in_recognizer_test
