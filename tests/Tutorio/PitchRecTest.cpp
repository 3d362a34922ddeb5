// The recognizer interface and its implementation over the audio library: the defaults, the refusals without a
// recognizer, the library's parameters, and the notes of a tone heard from a WAVE file through the library's file
// device.

#include "Tutorio/PitchRec.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>

namespace {

constexpr int kRate = 44100;

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
}

// Mono 16-bit: a second of silence, then 440 Hz (three partials) for a second, then silence.
std::string ToneWave() {
    std::string data;
    for (int i = 0; i < kRate * 3; ++i) {
        const bool sounding = i >= kRate && i < 2 * kRate;
        double v = 0;
        for (int p = 1; sounding && p <= 3; ++p)
            v += std::sin(2 * std::numbers::pi * 440.0 * p * i / kRate) / p;
        Put(data, uint16_t(int16_t(v * 9000)), 2);
    }
    std::string file = "RIFF";
    Put(file, uint32_t(36 + data.size()), 4);
    file += "WAVEfmt ";
    for (auto [value, bytes] :
         {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {uint32_t(kRate), 4}, {kRate * 2u, 4}, {2u, 2}, {16u, 2}})
        Put(file, value, bytes);
    file += "data";
    Put(file, uint32_t(data.size()), 4);
    return file + data;
}

class PitchRecTest : public CleanStateTest {
protected:
    ScratchFolder folder;
};

TEST_F(PitchRecTest, AFreshRecognizerHasItsDefaultsAndRefusesEverySetterWithoutARecognizer) {
    Tutorio::PitchRecSonarel rec;
    EXPECT_EQ(rec.GetMicSource(), -1);
    EXPECT_EQ(rec.AFrequency(), 440.0);
    EXPECT_EQ(rec.NoteOffThreshold(), 10);
    EXPECT_FALSE(rec.IsActive());
    EXPECT_FALSE(rec.Enable(true));
    EXPECT_FALSE(rec.SetMicVolume(10));
    EXPECT_FALSE(rec.SetPlayThru(true));
    EXPECT_FALSE(rec.SetMicSource(2));
    EXPECT_FALSE(rec.SetMicSourceName(Tutorio::CharString("Line")));
    rec.SetAFrequency(415);
    rec.SetNoteOffThreshold(3);
    EXPECT_EQ(rec.AFrequency(), 440.0) << "a refused set keeps the cached value";
    EXPECT_EQ(rec.NoteOffThreshold(), 10);
    int time = 99, status = 7, data1 = 7, data2 = 7;
    EXPECT_FALSE(rec.GetMessage(time, status, data1, data2));
    EXPECT_EQ(time, 0) << "the time is written in every case";
    EXPECT_EQ(status, 7);
    Tutorio::PtrList<Tutorio::CharString> sources;
    sources.Add(new Tutorio::CharString("old"));
    EXPECT_EQ(rec.GetMicSources(sources), 0);
    EXPECT_EQ(sources.GetCount(), 0);

    // The interface's own answers.
    Tutorio::PitchRec base;
    EXPECT_TRUE(base.Init(22050));
    EXPECT_EQ(base.SampleRate(), 22050);
    EXPECT_TRUE(base.Enable(true));
    EXPECT_FALSE(base.IsActive());
    EXPECT_EQ(base.GetSystemTime(), 0);
}

TEST_F(PitchRecTest, TheLibrarysRecognizerHearsATuneAndIsDrivenByItsParameters) {
    folder.Write("tone.wav", ToneWave());
    Tutorio::PitchRecSonarelFile rec(folder.File("tone.wav"));
    ASSERT_TRUE(rec.Init(kRate));
    EXPECT_EQ(rec.SampleRate(), kRate);
    EXPECT_FALSE(rec.IsActive());
    // -1 chooses no source without asking the library.
    EXPECT_TRUE(rec.SetMicSource(-1));
    EXPECT_EQ(rec.GetMicSource(), -1);
    Tutorio::PtrList<Tutorio::CharString> sources;
    const int count = rec.GetMicSources(sources);
    EXPECT_GE(count, 1);
    EXPECT_EQ(sources.GetCount(), count);
    // A volume the device refuses is read back: the answer says whether the device has it now.
    const bool taken = rec.SetMicVolume(200);
    EXPECT_EQ(taken, rec.GetMicVolume() == 200);
    rec.SetAFrequency(440);
    EXPECT_EQ(rec.AFrequency(), 440.0);

    ASSERT_TRUE(rec.Enable(true));
    EXPECT_TRUE(rec.IsActive());
    std::vector<int> on;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (on.empty() && std::chrono::steady_clock::now() < until) {
        int time = 0, status = 0, data1 = 0, data2 = 0;
        while (rec.GetMessage(time, status, data1, data2))
            if (status == 0x90 && data2 > 0)
                on.push_back(data1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(on.empty()) << "the tone's note";
    EXPECT_EQ(on.front(), 69);
    EXPECT_GE(rec.GetSystemTime(), 0);

    EXPECT_TRUE(rec.Enable(false));
    EXPECT_FALSE(rec.IsActive());
    // A second Init frees the first recognizer and starts anew with the defaults.
    ASSERT_TRUE(rec.Init(kRate));
    EXPECT_EQ(rec.GetMicSource(), -1);
    EXPECT_FALSE(rec.IsActive());
}

} // namespace
