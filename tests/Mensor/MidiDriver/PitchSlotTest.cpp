// The microphone pitch-input slot: its settings, its start by the switch, and the notes it hears becoming MIDI
// input on its channel. A WAVE file made here stands in for the microphone through the same recogniser.
#include "DriverTestHost.h"

#include "Mensor/MidiDriver/PitchSlot.h"
#include "Platform/Win32/IniProfile.h"
#include "Tutorio/PitchRecWaveIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Writes the low byte first, as WAVE files store numbers. The shift binds tighter than the mask,
// so each pass picks one byte: 44100 is 0xAC44 and in 4 bytes becomes 44 AC 00 00.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
}

// A mono 16-bit WAVE file of harmonic tones, each followed by a rest.
void WriteTones(const std::string& path, const std::vector<int>& keys) {
    std::vector<int16_t> samples;
    for (int key : keys) {
        // Equal temperament from key 69 at 440 Hz: key 72 lies three semitones higher, 440 *
        // 2^(3/12), about 523.25 Hz.
        const double hz = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        // 44100 * 6 / 10 is 26460 samples, 0.6 seconds of tone. The multiplication comes first,
        // since 6 / 10 in integers would be 0.
        for (int i = 0; i < kRate * 6 / 10; ++i) {
            const double t = double(i) / kRate;
            // Three partials of strength 1, 1/2 and 1/3 sum to less than 1.84, so the scaled value
            // stays below 16500 and fits 16 bits.
            double v = 0;
            for (int p = 1; p <= 3; ++p)
                v += std::sin(2 * std::numbers::pi * hz * p * t) / p;
            samples.push_back(int16_t(v * 9000));
        }
        // 0.3 seconds of silence after each tone, the last one too, so that its end can be heard
        // as well.
        samples.insert(samples.end(), kRate * 3 / 10, 0);
    }
    std::string data;
    for (int16_t s : samples)
        PutLE(data, uint16_t(s), 2);
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the header of the data chunk make 36, plus the samples.
    PutLE(file, uint32_t(36 + data.size()), 4);
    file += "WAVEfmt ";
    PutLE(file, 16, 4);
    PutLE(file, 1, 2); // PCM
    PutLE(file, 1, 2);
    PutLE(file, kRate, 4);
    // Bytes per second: one channel of 2 bytes per sample. The next two fields, 2 bytes per frame
    // and 16 bits per sample, must agree with it.
    PutLE(file, kRate * 2, 4);
    PutLE(file, 2, 2);
    PutLE(file, 16, 2);
    file += "data";
    PutLE(file, uint32_t(data.size()), 4);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test names it to the slot.
    std::ofstream(path, std::ios::binary) << file << data;
}

// Reads the settings file itself and not the driver's values, so a test sees what was really
// written. A missing key gives an empty string.
std::u16string Setting(const char16_t* key) {
    WCHAR text[64] = {};
    GetPrivateProfileStringW(u"PRECDRVR", key, u"", text, 64, MidiSettingsPath());
    return text;
}

class PitchSlotTest : public MidiDriverTest {
protected:
    void SetUp() override {
        MidiDriverTest::SetUp();
        SetDriverSlotOperations(kPitchSlot, nullptr); // the slot's own operations
    }
    void TearDown() override {
        ResetPitchSlot();
        MidiDriverTest::TearDown();
    }
};

TEST_F(PitchSlotTest, SettingsReadAndWriteTheGainInThousandthsAndKeepAMissingLatency) {
    WriteSettings("[PRECDRVR]\nEnablePitchRec=0\nChannel=5\nInputGain=1500\nInputLatencey=20\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    EXPECT_FLOAT_EQ(GetPitchInputGain(), 1.5f);
    EXPECT_EQ(GetPitchInputChannel(), 5);
    // The file names no source, so this is the default.
    EXPECT_EQ(GetPitchInputSource(), 1);
    // The call also writes the settings out: InputSource, absent from the file above, can be read
    // back afterwards.
    ScvSetUsePitchquill(false);
    EXPECT_EQ(Setting(u"InputGain"), u"1500");
    EXPECT_EQ(Setting(u"InputLatencey"), u"20");
    EXPECT_EQ(Setting(u"InputSource"), u"1");
    // Without the key the latency in effect stays.
    WriteSettings("[PRECDRVR]\nEnablePitchRec=0\n");
    ReadPitchInputSettings();
    ScvSetUsePitchquill(false);
    EXPECT_EQ(Setting(u"InputLatencey"), u"20");
}

TEST_F(PitchSlotTest, TheSwitchDecidesWhetherTheSlotRunsAndHeardNotesEnterTheInputOnItsChannel) {
    WriteTones(folder.File("tones.wav"), {69, 72});
    SetPitchInputWaveFile(folder.File("tones.wav"));
    WriteSettings("[PRECDRVR]\nEnablePitchRec=0\nChannel=5\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 64));
    ASSERT_TRUE(ScvStartMIDI(true));
    EXPECT_FALSE(GetDriverSlot(kPitchSlot).running) << "switched off, the slot is not started";

    WriteSettings("[PRECDRVR]\nEnablePitchRec=1\nChannel=5\n");
    // Takes up the changed file while MIDI is already started; the slot has to run without the
    // driver being opened again.
    ScvConfigMIDIDriverSilent(0, kPitchSlot);
    ASSERT_TRUE(GetDriverSlot(kPitchSlot).running);

    std::vector<MIDIPACKET> heard;
    // The file holds 1.8 seconds of sound. The limit makes a recogniser that hears nothing fail at
    // the comparison below instead of looping for ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::chrono::steady_clock::now() < until) {
        PitchPoll();
        MIDIPACKET p{};
        while (ScvRcv(&p, false))
            heard.push_back(p);
        int ons = 0;
        // A note-on of velocity 0 is a note end in MIDI and is not counted.
        for (const MIDIPACKET& h : heard)
            ons += h.status == 0x90 && h.data[1] > 0;
        // Leaves at the second note-on, perhaps before that note's end has arrived, which is why
        // only the note-ons are compared.
        if (ons >= 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<int> keys;
    for (const MIDIPACKET& h : heard) {
        EXPECT_EQ(h.virtChannel, 5);
        if (h.status == 0x90 && h.data[1] > 0)
            keys.push_back(h.data[0]);
    }
    EXPECT_EQ(keys, (std::vector<int>{69, 72}));

    WriteSettings("[PRECDRVR]\nEnablePitchRec=0\n");
    ScvConfigMIDIDriverSilent(0, kPitchSlot);
    EXPECT_FALSE(GetDriverSlot(kPitchSlot).running);
    ScvStopMIDI();
}

// The program's own detector in place of the library's recognizer: the capture device's blocks go through the
// wave-in detector into MIDI input on the slot's channel, and the choice is kept in the settings.
TEST_F(PitchSlotTest, TheBuiltInDetectorHearsTheDeviceIntoTheInput) {
    WriteTones(folder.File("tones.wav"), {64, 69, 72});
    SetPitchInputWaveFile(folder.File("tones.wav"));
    WriteSettings("[PRECDRVR]\nEnablePitchRec=1\nChannel=3\nDetector=1\n");
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_TRUE(ScvAllocMIDI(kInputQueue, 64));
    ASSERT_TRUE(ScvStartMIDI(true));
    ASSERT_TRUE(GetDriverSlot(kPitchSlot).running);
    EXPECT_TRUE(GetPitchBuiltInDetector());
    // Stays false, with an empty kind, if the callback is not run, so that case fails the check
    // below too.
    bool builtIn = false;
    std::string kind;
    // By name: the test program and the driver's library each carry the type's information.
    WithPitchRecogniser([&](Tutorio::PitchRec& r) {
        kind = typeid(r).name();
        builtIn = kind == typeid(Tutorio::PitchRecWaveIn).name();
    });
    EXPECT_TRUE(builtIn) << kind;

    std::vector<int> keys, offs;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for three note ends, not three starts: the last end comes only in the rest that closes
    // the file.
    while (std::chrono::steady_clock::now() < until && offs.size() < 3) {
        PitchPoll();
        MIDIPACKET p{};
        while (ScvRcv(&p, false)) {
            const int channel = p.virtChannel;
            EXPECT_EQ(channel, 3);
            // Both forms of a note end count as one: status 0x80, and 0x90 with velocity 0.
            if (p.status == 0x90 && p.data[1] > 0)
                keys.push_back(p.data[0]);
            else if (p.status == 0x80 || p.status == 0x90)
                offs.push_back(p.data[0]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(keys, (std::vector<int>{64, 69, 72}));
    EXPECT_EQ(offs, (std::vector<int>{64, 69, 72})) << "each note ends in the rest after it";

    // The file still says Detector=1 here, so reading 0 back shows that the write replaced it.
    SetPitchBuiltInDetector(false);
    WritePitchInputSettings();
    EXPECT_EQ(Setting(u"Detector"), u"0");
    ScvStopMIDI();
}

} // namespace
