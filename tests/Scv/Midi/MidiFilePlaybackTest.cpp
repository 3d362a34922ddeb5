// A MIDI file's notes played through the driver to the synthesizer slot make sound: the file is read, its notes
// queued as driver packets, the timer plays them on a manual clock to the synthesizer of the audio library, and
// the rendered audio holds each note where it was played and silence between. The machine's default audio output
// is ALSA's null device (no sound card is needed), stopped once the slot has started it, so that the test can
// pull the synthesizer's output itself.
#include "Scv/Midi/MidiFile.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Win32/Modules.h"

#include "SmfBuilder.h"
#include "SoundFontBuilder.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kStart = 100000;

class NoteCollector : public MidiTrackSweeper {
public:
    void OnEvent(const uint8_t* event, int32_t tick) override {
        MIDIPACKET p{};
        p.time = tick * 500 / 96; // 120 beats per minute, 96 ticks per quarter
        p.virtChannel = event[0] & 0x0F;
        p.dataBytes = 2;
        p.status = event[0] & 0xF0;
        p.data[0] = event[1];
        p.data[1] = event[2];
        packets.push_back(p);
    }
    std::vector<MIDIPACKET> packets;
};

class MidiFilePlaybackTest : public CleanStateTest {
protected:
    void TearDown() override {
        ScvStopMIDI();
        CloseMIDIDriver();
        ResetMidiDriverForTesting();
        SetMmClock(nullptr);
        CleanStateTest::TearDown();
    }
    ScratchFolder folder;
    ManualMmClock clock{50'000'000};
};

TEST_F(MidiFilePlaybackTest, NotesOfAFileSoundThroughTheSynthesizerSlot) {
    const std::vector<uint8_t> bank = SfBuilder::Sine().Build();
    folder.Write("bank.sf2", std::string(bank.begin(), bank.end()));
    folder.Write("SCVMIDI.INI", "[SCVMIDI]\nMMESpeed=1\n[SSYNTHDRVR]\nSoundFontPath=" + folder.File("bank.sf2") + "\n");
    SmfBuilder::Track track;
    track.Event(0, {0x90, 69, 110}).Event(96, {0x80, 69, 0}).Event(288, {0x90, 76, 110}).Event(96, {0x80, 76, 0}).End();
    const std::vector<uint8_t> smf = SmfBuilder::File(0, 96, {track});
    folder.Write("song.mid", std::string(smf.begin(), smf.end()));

    MENSORFILE source(reinterpret_cast<const WCHAR*>(folder.WideFile("song.mid").c_str()));
    MidiFile reader(source);
    ASSERT_EQ(reader.File().Open(0), 0);
    ASSERT_TRUE(reader.ReadHeader());
    NoteCollector notes;
    notes.stopOnNotes = true;
    ASSERT_TRUE(notes.Sweep(reader, 0));
    reader.File().Close();
    ASSERT_EQ(notes.packets.size(), 4u);

    folder.Write(".asoundrc", "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
    ScopedEnvironment home("HOME", folder.Path().c_str());
    SetMmClock(&clock);
    SetProgramFolderPath(kFolderData, 0, reinterpret_cast<const WCHAR*>(folder.Path().u16string().c_str()));
    ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    ASSERT_NE(SoftSynthHandle(), nullptr) << "the synthesizer slot could not create its synthesizer";
    MapSynthPort(0, 0, false);
    UpdateSynthWanted(true);
    ASSERT_TRUE(ScvAllocMIDI(1, 64));
    ASSERT_TRUE(ScvStartMIDI(true)); // starting empties the queues
    // The driver's clock is set to a position; the synthesizer takes the packets' times as its time stamps.
    ScvSetMIDITimer(kStart);
    for (MIDIPACKET p : notes.packets) {
        p.time = p.time + kStart;
        ASSERT_TRUE(ScvXmit(1, &p));
    }
    HMODULE library = LoadLibraryW(SoftSynthLibraryPath().c_str());
    ASSERT_NE(library, nullptr);
    auto setParameter = reinterpret_cast<int32_t (*)(void*, int32_t, intptr_t)>(
        reinterpret_cast<void*>(GetProcAddress(library, "SONAREL_SetSoftSynthParameter")));
    ASSERT_NE(setParameter, nullptr);
    ASSERT_EQ(setParameter(SoftSynthHandle(), SynthParameter::kEnable, 0), 1);
    for (int t = 0; t < 3000; t += 5)
        clock.Advance(5);
    EXPECT_TRUE(ScvXmitEmpty(false));

    auto pull = reinterpret_cast<int32_t (*)(void*, uint32_t, float**, int32_t, int32_t)>(
        reinterpret_cast<void*>(GetProcAddress(library, "SONAREL_GetSoftSynthBuffer")));
    ASSERT_NE(pull, nullptr);
    // 10 ms blocks from the driver's time 0; the energy of each block.
    std::vector<double> energy;
    std::vector<float> left(kRate / 100), right(kRate / 100);
    for (uint32_t ms = 0; ms < 3200; ms += 10) {
        float* channels[2] = {left.data(), right.data()};
        if (pull(SoftSynthHandle(), kStart + ms, channels, 2, kRate / 100) != kRate / 100) {
            FreeLibrary(library);
            GTEST_SKIP() << "the synthesizer plays to a running audio device here and cannot be pulled";
        }
        double sum = 0;
        for (float v : left)
            sum += double(v) * v;
        energy.push_back(std::sqrt(sum / left.size()));
    }
    FreeLibrary(library);
    auto loudest = [&](int fromMs, int toMs) {
        double m = 0;
        for (int b = fromMs / 10; b < toMs / 10; ++b)
            m = std::max(m, energy[size_t(b)]);
        return m;
    };
    const double first = loudest(150, 450), gap = loudest(1300, 1900), second = loudest(2150, 2450);
    EXPECT_GT(first, 0.01);
    EXPECT_GT(second, 0.01);
    EXPECT_LT(gap, first / 20);
    EXPECT_LT(gap, second / 20);
}

} // namespace
