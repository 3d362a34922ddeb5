#include "audio/MidiRenderEvents.h"
#include "audio/Sonarel.h"

#include "BankAndSongTest.h"
#include "SmfBuilder.h"
#include "SoundFontBuilder.h"
#include "WaveReading.h"
#include "support/CleanState.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int16_t SampleAt(const std::string& bytes, const WaveLayout& wave, size_t frame, int channel) {
    return static_cast<int16_t>(WaveU16(bytes, wave.dataOffset + frame * 4 + static_cast<size_t>(channel) * 2));
}

// Scratch paths are plain ASCII.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class SaveAsWaveTest : public BankAndSongTest {
protected:
    int32_t Save(const std::string& midi = "song.mid", int32_t rate = 44100) {
        return SONAREL_SaveAsWave(scratch.File(midi).c_str(), scratch.File("song.mus").c_str(),
                                  scratch.File("bank.sf2").c_str(), rate);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(scratch.Path() / name); }
};

TEST_F(SaveAsWaveTest, RendersTheFileToAWaveFileWithItsTail) {
    ASSERT_EQ(Save(), SONAREL_SUCCESS);
    ASSERT_EQ(ui->audioFileQuestions.size(), 1u);
    const auto& question = ui->audioFileQuestions[0];
    EXPECT_EQ(question.title, u"Save As Audio File");
    EXPECT_EQ(question.initialName, u"song.wav");
    EXPECT_EQ(question.initialFolder, Widen(scratch.Path().string()));
    EXPECT_EQ(question.filter, u"Audio files (*.wav, *.aif, *.mp3)|*.WAV;*.AIF;*.AIFF;*.MP3|All files (*.*)|*.*");

    std::string wav = scratch.Read("song.wav");
    // 0 to 1000 ms and the four seconds of tail, in blocks of 23 ms whose frames carry their fractions: 5 × 44100.
    const uint32_t frames = 5 * 44100;
    WaveLayout wave = ReadWaveLayout(wav);
    ASSERT_TRUE(wave.ok);
    EXPECT_EQ(wave.formatTag, 1); // PCM
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.rate, 44100u);
    EXPECT_EQ(wave.bytesPerSecond, 44100u * 4);
    EXPECT_EQ(wave.blockAlign, 4);
    EXPECT_EQ(wave.bits, 16);
    EXPECT_EQ(wave.dataBytes, frames * 4);
    EXPECT_EQ(wav.size(), wave.dataOffset + frames * 4);
    EXPECT_EQ(wave.riffSize, wav.size() - 8);

    // The note sounds 50 ms (2205 frames) after its time, the latency of the private synthesizer.
    int silentPeak = 0, notePeak = 0;
    for (size_t f = 0; f < 2150; ++f)
        silentPeak = std::max(silentPeak, std::abs(int{SampleAt(wav, wave, f, 0)}));
    for (size_t f = 2300; f < 40000; ++f)
        notePeak = std::max(notePeak, std::abs(int{SampleAt(wav, wave, f, 0)}));
    EXPECT_EQ(silentPeak, 0);
    EXPECT_GT(notePeak, 1000);

    // Progress: the window opens at 0, rises, and is closed at the end.
    ASSERT_FALSE(ui->progressValues.empty());
    EXPECT_EQ(ui->progressValues.front(), 0);
    EXPECT_TRUE(std::is_sorted(ui->progressValues.begin(), ui->progressValues.end()));
    EXPECT_EQ(ui->progressValues.back(), 100);
    EXPECT_EQ(ui->progressWindowsOpened, 1);
    EXPECT_EQ(ui->progressWindowsOpen, 0);
}

// Rendered time stays on MIDI time over any length: with a controller event in every millisecond (each one a
// block of its own), a note twenty seconds after the first starts 20 × 44100 frames after it, to the frame.
TEST_F(SaveAsWaveTest, DenseControllersKeepNotesOnTime) {
    SmfBuilder::Track t; // no tempo: a tick is a millisecond
    t.Event(0, {0x90, 69, 127}).Event(100, {0x80, 69, 0});
    for (uint32_t ms = 101; ms < 20000; ++ms)
        t.Event(1, {0xB0, 1, static_cast<uint8_t>(ms % 2)});
    t.Event(1, {0x90, 69, 127}).Event(100, {0x80, 69, 0}).End();
    auto midi = SmfBuilder::File(0, 480, {t});
    scratch.Write("dense.mid", std::string(midi.begin(), midi.end()));
    ASSERT_EQ(Save("dense.mid"), SONAREL_SUCCESS);
    std::string wav = scratch.Read("song.wav");
    WaveLayout wave = ReadWaveLayout(wav);
    ASSERT_TRUE(wave.ok);
    auto onsetFrom = [&](size_t from) {
        for (size_t f = from; f < wave.dataBytes / 4; ++f)
            if (SampleAt(wav, wave, f, 0) != 0)
                return f;
        return size_t{0};
    };
    const size_t first = onsetFrom(0);
    const size_t second = onsetFrom(first + 44100 * 10);
    ASSERT_GT(first, 0u);
    EXPECT_NEAR(double(second) - double(first), 20.0 * 44100, 1.0);
    // The file ends four seconds after the last event.
    EXPECT_EQ(wave.dataBytes / 4, 24100u * 441 / 10);
}

// The file lasts the music's exact time and the four seconds of tail, to the frame, when the last event falls
// between two milliseconds: at 120 and 100 beats per minute, after a tempo change, at 44.1 and 48 kHz.
TEST_F(SaveAsWaveTest, TheFileLastsTheMusicsExactTimeAndItsTail) {
    struct Case {
        uint32_t firstMicros, firstTicks, secondMicros, lastTicks; // per quarter of 480 ticks; secondMicros 0: none
        int32_t rate;
    } cases[] = {
        {500000, 1, 0, 0, 44100},        // 1000/960 ms
        {600000, 7, 0, 0, 44100},        // 8.75 ms
        {500000, 481, 0, 0, 48000},      // 501.04 ms
        {500000, 480, 700001, 3, 44100}, // 500 ms, then 3 ticks at 700001 us per quarter
    };
    for (const Case& c : cases) {
        SmfBuilder::Track t;
        t.Tempo(0, c.firstMicros).Event(0, {0x90, 69, 100}).Event(c.firstTicks, {0x80, 69, 0});
        double seconds = c.firstTicks * (c.firstMicros / 1e6) / 480;
        if (c.secondMicros) {
            t.Tempo(0, c.secondMicros).Event(c.lastTicks, {0xB0, 7, 100});
            seconds += c.lastTicks * (c.secondMicros / 1e6) / 480;
        }
        t.End();
        auto midi = SmfBuilder::File(0, 480, {t});
        scratch.Write("exact.mid", std::string(midi.begin(), midi.end()));
        ASSERT_EQ(Save("exact.mid", c.rate), SONAREL_SUCCESS) << seconds;
        WaveLayout wave = ReadWaveLayout(scratch.Read("song.wav"));
        ASSERT_TRUE(wave.ok);
        EXPECT_EQ(wave.dataBytes / 4, static_cast<uint32_t>(std::llround((seconds + 4.0) * c.rate))) << seconds;
    }
}

// A dense chord of full-level voices is rendered below full scale: not one sample of the file stands there.
TEST_F(SaveAsWaveTest, ATuttiChordLeavesNoSampleAtFullScale) {
    SmfBuilder::Track t; // no tempo: a tick is a millisecond
    for (int octave = 0; octave < 4; ++octave)
        for (uint8_t key : {48, 52, 55, 58})
            t.Event(0, {0x90, static_cast<uint8_t>(key + 12 * octave), 127});
    t.Event(2000, {0xB0, 123, 0}).End();
    auto midi = SmfBuilder::File(0, 480, {t});
    scratch.Write("tutti.mid", std::string(midi.begin(), midi.end()));
    ASSERT_EQ(Save("tutti.mid"), SONAREL_SUCCESS);
    std::string wav = scratch.Read("song.wav");
    WaveLayout wave = ReadWaveLayout(wav);
    ASSERT_TRUE(wave.ok);
    int peak = 0;
    for (size_t f = 0; f < wave.dataBytes / 4; ++f)
        for (int c = 0; c < 2; ++c)
            peak = std::max(peak, std::abs(int{SampleAt(wav, wave, f, c)}));
    EXPECT_GT(peak, 3000) << "the chord sounds";
    EXPECT_LT(peak, 32767);
}

// The caller's part: it claims tracks by device name, receives their messages at the synthesizer's times, and
// adds a constant level wherever its note sounds.
struct PartSource {
    std::string claimed;
    std::vector<std::string> devices;
    std::vector<std::array<int32_t, 5>> messages; // part, time, status, data1, data2
    static constexpr float kLevel = 0.25f;

    SONAREL_RENDERSOURCE Callbacks() {
        return {this,
                [](void* context, const char* device) {
                    auto& self = *static_cast<PartSource*>(context);
                    self.devices.emplace_back(device);
                    return self.claimed == device ? int32_t{7} : int32_t{-1};
                },
                [](void* context, int32_t part, int32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
                    static_cast<PartSource*>(context)->messages.push_back({part, time, status, data1, data2});
                },
                [](void* context, int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames) {
                    auto& self = *static_cast<PartSource*>(context);
                    for (int32_t f = 0; f < frames; ++f) {
                        const int32_t ms = startMs + (endMs - startMs) * f / frames;
                        if (self.Sounds(ms)) {
                            left[f] += kLevel;
                            right[f] += kLevel;
                        }
                    }
                }};
    }
    bool Sounds(int32_t ms) const {
        bool on = false;
        for (const auto& m : messages)
            if (m[1] <= ms)
                on = (m[2] & 0xF0) == 0x90;
        return on;
    }
};

TEST_F(SaveAsWaveTest, ACallersPartPlaysTheTracksItClaimsAndIsMixedIn) {
    // A conductor and one track on the device "Slot", whose note on channel 3 lasts from 0 to 1000 ms.
    SmfBuilder::Track conductor, voice;
    conductor.Tempo(0, 500000).End();
    voice.Text(0, 0x09, "Slot").Event(0, {0x92, 60, 100}).Event(960, {0x82, 60, 0}).End();
    auto midi = SmfBuilder::File(1, 480, {conductor, voice});
    scratch.Write("part.mid", std::string(midi.begin(), midi.end()));
    struct Case {
        std::string claimed;
        bool partSounds;
    };
    for (const Case& c : {Case{"Slot", true}, Case{"Other", false}}) {
        SCOPED_TRACE(c.claimed);
        PartSource part;
        part.claimed = c.claimed;
        const SONAREL_RENDERSOURCE callbacks = part.Callbacks();
        ASSERT_EQ(SONAREL_SaveAsWaveWithSource(scratch.File("part.mid").c_str(), scratch.File("song.mus").c_str(),
                                               scratch.File("bank.sf2").c_str(), 44100, &callbacks),
                  SONAREL_SUCCESS);
        EXPECT_EQ(part.devices, (std::vector<std::string>{"", "Slot"}));
        const std::string wav = scratch.Read("song.wav");
        const WaveLayout wave = ReadWaveLayout(wav);
        ASSERT_TRUE(wave.ok);
        ASSERT_GT(wave.dataBytes / 4, 50000u);
        const int level = static_cast<int>(PartSource::kLevel * 32767);
        if (c.partSounds) {
            // The note reaches the part with the synthesizer's 50 ms of latency, and the synthesizer stays silent.
            EXPECT_EQ(part.messages,
                      (std::vector<std::array<int32_t, 5>>{{7, 50, 0x92, 60, 100}, {7, 1050, 0x82, 60, 0}}));
            for (size_t frame : {size_t{2100}, size_t{47000}})
                EXPECT_EQ(SampleAt(wav, wave, frame, 0), 0) << frame;
            for (size_t frame : {size_t{2300}, size_t{44100}})
                EXPECT_NEAR(SampleAt(wav, wave, frame, 1), level, 2) << frame;
        } else {
            EXPECT_TRUE(part.messages.empty());
            int peak = 0;
            for (size_t f = 2300; f < 40000; ++f)
                peak = std::max(peak, std::abs(int{SampleAt(wav, wave, f, 0)}));
            EXPECT_GT(peak, 500) << "the synthesizer plays an unclaimed track";
        }
    }
}

TEST_F(SaveAsWaveTest, TheCompressedChoiceWritesAnMp3StreamWhateverTheName) {
    ui->audioKindAnswer = 3;
    ASSERT_EQ(Save(), SONAREL_SUCCESS);
    std::string mp3 = scratch.Read("song.wav");
    ASSERT_GT(mp3.size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(mp3[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(mp3[1]) & 0xFE, 0xFA); // MPEG-1 Layer III frame sync
    // About five seconds at 192 kbit/s.
    EXPECT_GT(mp3.size(), 5 * 24000 * 9 / 10);
    EXPECT_LT(mp3.size(), 5 * 24000 * 11 / 10);
}

TEST_F(SaveAsWaveTest, CancellingTheDialogReturnsCancelAndWritesNothing) {
    ui->cancelAudioFile = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Save(), SONAREL_CANCEL);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\treturned SONAREL_CANCEL\n\n"), std::string::npos); // shown from level 1
    EXPECT_FALSE(Exists("song.wav"));
    EXPECT_EQ(ui->progressWindowsOpened, 0);
}

TEST_F(SaveAsWaveTest, CancellingWhileRenderingReturnsCancelAndLeavesNoFile) {
    ui->cancelProgressAt = 50;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Save(), SONAREL_CANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // a cancelled rendering is logged from level 3
    EXPECT_FALSE(Exists("song.wav"));
    EXPECT_EQ(ui->progressWindowsOpen, 0);
}

// The export writes under a name of its own and takes the chosen name only when complete: a cancelled one leaves
// the earlier file of that name as it was, a finished one replaces it, and nothing of the writing name stays.
TEST_F(SaveAsWaveTest, AnEarlierFileOfTheNameIsReplacedOnlyByAFinishedExport) {
    scratch.Write("song.wav", "earlier");
    ui->cancelProgressAt = 50;
    EXPECT_EQ(Save(), SONAREL_CANCEL);
    EXPECT_EQ(scratch.Read("song.wav"), "earlier");
    EXPECT_FALSE(Exists("song.wav.writing"));
    ui->Clear();
    ASSERT_EQ(Save(), SONAREL_SUCCESS);
    EXPECT_EQ(scratch.Read("song.wav").compare(0, 4, "RIFF"), 0);
    EXPECT_FALSE(Exists("song.wav.writing"));
}

TEST_F(SaveAsWaveTest, ALongStretchWithoutEventsCanBeCancelled) {
    // One note, then nothing for a minute: the window is looked at every ten seconds of rendering.
    SmfBuilder::Track t;
    t.Event(0, {0x90, 69, 100}).Event(60000, {0x80, 69, 0}).End();
    auto midi = SmfBuilder::File(0, 480, {t});
    scratch.Write("long.mid", std::string(midi.begin(), midi.end()));
    ASSERT_EQ(Save("long.mid"), SONAREL_SUCCESS);
    // Event 1 of 3 shows 46; while rendering up to event 2 the same value is shown again.
    EXPECT_GE(std::count(ui->progressValues.begin(), ui->progressValues.end(), 46), 6);

    const std::string finished = scratch.Read("song.wav");
    ui->Clear();
    ui->cancelProgressAt = 46;
    EXPECT_EQ(Save("long.mid"), SONAREL_CANCEL);
    EXPECT_EQ(scratch.Read("song.wav"), finished) << "the cancelled export leaves the finished one";
    EXPECT_FALSE(Exists("song.wav.writing"));
}

TEST_F(SaveAsWaveTest, FailuresGiveTheirResultCodes) {
    scratch.Write("undivided.mid", [] {
        SmfBuilder::Track t;
        t.Event(0, {0x90, 60, 100}).End();
        auto bytes = SmfBuilder::File(0, 0, {t});
        return std::string(bytes.begin(), bytes.end());
    }());
    EXPECT_EQ(Save("missing.mid"), SONAREL_CANNOT_OPEN_MIDIFILE);
    EXPECT_EQ(SONAREL_SaveAsWave(nullptr, nullptr, nullptr, 44100), SONAREL_CANNOT_OPEN_MIDIFILE);
    EXPECT_EQ(SONAREL_SaveAsWave(scratch.File("song.mid").c_str(), "", scratch.File("none.sf2").c_str(), 44100),
              SONAREL_CANNOT_OPEN_SNDFONT);
    EXPECT_EQ(Save("undivided.mid"), SONAREL_CANNOT_READ_MIDIFILE);
    EXPECT_EQ(Save("song.mid", 0), SONAREL_INVALID_PARAMETER);
    ui->audioFileAnswer = Widen(scratch.File("no-such-folder/out.wav"));
    EXPECT_EQ(Save(), SONAREL_CANNOT_CREATE_OUTPUTFILE);
    EXPECT_EQ(ui->progressWindowsOpen, 0);
}

// The child of the case below, in a process whose files may not grow past a limit: renders the song of the
// folder SCV_RENDER_FOLDER names.
TEST_F(SaveAsWaveTest, DISABLED_RendersUnderAFileSizeLimit) {
    const char* folder = std::getenv("SCV_RENDER_FOLDER");
    ASSERT_NE(folder, nullptr);
    const std::filesystem::path in(folder);
    EXPECT_EQ(
        SONAREL_SaveAsWave((in / "song.mid").c_str(), (in / "song.mus").c_str(), (in / "bank.sf2").c_str(), 44100),
        SONAREL_CANNOT_CREATE_OUTPUTFILE);
    EXPECT_FALSE(std::filesystem::exists(in / "song.wav"));
}

// A disk that fills up (a quota, a file-size limit) while the file is written fails the render, wherever the
// failed write falls: among the samples, or in the last bytes, where the closing steps write the samples the
// stream still holds and the chunk sizes. No broken file is left behind.
TEST_F(SaveAsWaveTest, AWriteThatFailsFailsTheRenderAndLeavesNoFile) {
    ASSERT_EQ(Save(), SONAREL_SUCCESS);
    const int64_t size = static_cast<int64_t>(std::filesystem::file_size(scratch.Path() / "song.wav"));
    std::filesystem::remove(scratch.Path() / "song.wav");
    const int64_t lastBytes = size / 1024 * 1024;
    ASSERT_GE(size - lastBytes, 1);
    ASSERT_LE(size - lastBytes, 570);
    ScopedEnvironment folder("SCV_RENDER_FOLDER", scratch.Path().c_str());
    for (int64_t limit : {lastBytes, size / 2048 * 1024}) {
        SCOPED_TRACE(limit);
        EXPECT_TRUE(RunCaseUnderFileSizeLimit("SaveAsWaveTest.DISABLED_RendersUnderAFileSizeLimit", limit));
    }
}

TEST_F(SaveAsWaveTest, AFileWithoutTracksGivesAnEmptyWaveFile) {
    scratch.Write("empty.mid", "MThd");
    ASSERT_EQ(Save("empty.mid"), SONAREL_SUCCESS);
    WaveLayout wave = ReadWaveLayout(scratch.Read("song.wav"));
    ASSERT_TRUE(wave.ok);
    EXPECT_EQ(wave.dataBytes, 0u);
}

TEST(SaveAsWaveMessages, PortsFollowDeviceNamesInTrackOrder) {
    OrbTrackList tracks;
    const char* devices[] = {"A", "A", "B", nullptr, nullptr};
    for (int i = 0; i < 5; ++i) {
        tracks.push_back(std::make_unique<OrbTrack>(i, true));
        if (devices[i])
            tracks.back()->AddEvent(new TextEvent(0, kTextDeviceName, devices[i]));
    }
    AssignPorts(tracks);
    EXPECT_EQ(tracks[0]->port, 0);
    EXPECT_EQ(tracks[1]->port, 0);
    EXPECT_EQ(tracks[2]->port, 1);
    EXPECT_EQ(tracks[3]->port, 2);
    EXPECT_EQ(tracks[4]->port, 2);

    SynthMessage messages[5];
    ASSERT_EQ(SynthMessagesOf(NoteEvent(0, 3, 60, 100, 0), tracks[2]->port, messages), 1);
    EXPECT_EQ(messages[0].status, 0x90);
    EXPECT_EQ(messages[0].channel, 19);
}

TEST(SaveAsWaveMessages, EachEventKindSendsItsMessages) {
    struct Case {
        std::unique_ptr<OrbEvent> event;
        std::vector<std::array<int, 4>> expected;
    };
    std::vector<Case> cases;
    cases.push_back(
        {std::make_unique<ProgramChangeEvent>(0, 2, 40, 5), {{0xB0, 2, 0, 0}, {0xB0, 2, 32, 5}, {0xC0, 2, 40, 255}}});
    cases.push_back({std::make_unique<ProgramChangeEvent>(0, 2, 40, kOrbNoBank, 3),
                     {{0xB0, 2, 0, 122}, {0xB0, 2, 32, 3}, {0xC0, 2, 40, 255}}});
    cases.push_back({std::make_unique<NoteEvent>(0, 1, 60, 0, 33), {{0x80, 1, 60, 33}}});
    cases.push_back({std::make_unique<ControllerEvent>(0, 4, 7, 90), {{0xB0, 4, 7, 90}}});
    cases.push_back({std::make_unique<StatusEvent>(kOrbChannelPressure, 0, 5, 70, kOrbNoData), {{0xD0, 5, 70, 255}}});
    cases.push_back({std::make_unique<StatusEvent>(kOrbPitchBend, 0, 6, 0x81, 0xC0), {{0xE0, 6, 0x01, 0x40}}});
    cases.push_back({std::make_unique<StatusEvent>(kOrbPolyPressure, 0, 6, 60, 10), {}});
    cases.push_back({std::make_unique<TempoEvent>(0, 960.0f), {}});
    for (const Case& c : cases) {
        SynthMessage messages[5];
        int count = SynthMessagesOf(*c.event, 0, messages);
        ASSERT_EQ(count, static_cast<int>(c.expected.size())) << "event type " << c.event->type;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(
                (std::array<int, 4>{messages[i].status, messages[i].channel, messages[i].data1, messages[i].data2}),
                c.expected[static_cast<size_t>(i)]);
        }
    }
}

} // namespace
