// Audio export of a score built with the score builder, through the real audio library and a SoundFont of one sine
// wave made by the audio tests' builder: the rendered file sounds where the score has notes and is silent where it
// has none, the document's folder may have any letters, the temporary MIDI file is private and always removed, and
// failures are reported.
#include "Scv/Playback/AudioExport.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/ProgramFolders.h"

#include "SoundFontBuilder.h"
#include "WaveReading.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int16_t kA4 = 0x50;
constexpr size_t kFramesPerSecond = 44100;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The largest sample of the left channel between two times.
int Peak(const std::string& wav, const WaveLayout& wave, double from, double to) {
    int peak = 0;
    for (size_t f = static_cast<size_t>(from * kFramesPerSecond); f < static_cast<size_t>(to * kFramesPerSecond); ++f) {
        const size_t at = wave.dataOffset + f * wave.blockAlign;
        if (at + 2 > wav.size())
            break;
        peak = std::max(peak, std::abs(int{static_cast<int16_t>(WaveU16(wav, at))}));
    }
    return peak;
}

class AudioExportTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // A note for the first measure (2.5 s at 96 quarters a minute), silence in the second.
        ScoreBuilder builder;
        builder.Measures(2).Staff(1);
        builder.Layer(1, 1, 0, {Note(WHOLE, {kA4})});
        builder.Layer(1, 2, 0, {Rest(WHOLE)});
        const std::vector<uint8_t> bank = SfBuilder::Sine().Build();
        scratch.Write("bank.sf2", std::string(bank.begin(), bank.end()));
        fs::create_directories(temp);
        fs::create_directories(documentFolder);
        SetProgramFolderPath(kFolderTemp, 0, temp.u16string().c_str());
        SetProgramFolderPath(kFolderData, 0, scratch.Path().u16string().c_str());
        UseSoundFont(scratch.File("bank.sf2"));
        EDOCREC record(GetCurrentDocumentNumber());
        record.file.SetPath((documentFolder / "Menuett.mus").u16string().c_str());
        record.StoreAt(GetCurrentDocumentNumber());
    }
    void UseSoundFont(const std::string& path) const {
        scratch.Write("SCVMIDI.INI", "[SSYNTHDRVR]\nSoundFontPath=" + path + "\n");
    }
    bool TempIsEmpty() const { return fs::is_empty(temp); }

    ScratchFolder scratch;
    fs::path temp = scratch.Path() / "tmp";
    // Letters outside Latin-1: the paths stay UTF-8 from the document to the audio file.
    fs::path documentFolder = scratch.Path() / u8"Sätze 小品";
};

} // namespace

TEST_F(AudioExportTest, TheScoreSoundsInTheWaveFileBesideTheDocument) {
    ExportAudio();
    EXPECT_TRUE(ui->messages.empty()) << (ui->messages.empty()
                                              ? ""
                                              : std::string(ui->messages[0].text.begin(), ui->messages[0].text.end()));
    ASSERT_EQ(ui->audioFileQuestions.size(), 1u);
    EXPECT_EQ(ui->audioFileQuestions[0].initialName, u"Menuett.wav");
    const std::string wav = ReadFile(documentFolder / "Menuett.wav");
    const WaveLayout wave = ReadWaveLayout(wav);
    ASSERT_TRUE(wave.ok);
    EXPECT_EQ(wave.rate, kFramesPerSecond);
    EXPECT_GT(Peak(wav, wave, 0.1, 2.4), 200);
    EXPECT_EQ(Peak(wav, wave, 2.7, 5.0), 0);
    EXPECT_FALSE(IsAudioExportRunning());
    EXPECT_TRUE(TempIsEmpty()) << "the temporary MIDI file is removed";
    EXPECT_EQ(std::distance(fs::directory_iterator(documentFolder), fs::directory_iterator()), 1)
        << "nothing but the audio file is written beside the document";
}

TEST_F(AudioExportTest, AnMp3FileIsWrittenWhenAsked) {
    ui->audioKindAnswer = 3;
    ui->audioFileAnswer = (documentFolder / "Menuett.mp3").u16string();
    ExportAudio();
    EXPECT_TRUE(ui->messages.empty());
    const std::string mp3 = ReadFile(documentFolder / "Menuett.mp3");
    ASSERT_GT(mp3.size(), 1000u);
    // An MPEG frame header (or an ID3 tag before it).
    EXPECT_TRUE(mp3.compare(0, 3, "ID3") == 0 || (static_cast<uint8_t>(mp3[0]) == 0xFF && (mp3[1] & 0xE0) == 0xE0));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(AudioExportTest, AMissingSoundFontIsNamedAndNothingIsLeft) {
    UseSoundFont(scratch.File("gone.sf2"));
    ExportAudio();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"\"gone.sf2\""), std::u16string::npos);
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(fs::is_empty(documentFolder));
}

TEST_F(AudioExportTest, ACancelledFileDialogWritesNothingAndSaysNothing) {
    ui->cancelAudioFile = true;
    ExportAudio();
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(fs::is_empty(documentFolder));
}

namespace {

// A hosted instrument on slot 1 that sounds a constant level in both channels for the whole rendering.
class SteadyHostedPart : public AudioExportPart {
public:
    uint8_t Slots() const override { return 0x02; }
    void Message(int, int32_t, uint8_t, uint8_t, uint8_t) override {}
    void Render(int32_t, int32_t, float* left, float* right, int32_t frames) override {
        for (int32_t i = 0; i < frames; ++i) {
            left[i] += 0.5f;
            right[i] += 0.5f;
        }
    }
};

std::unique_ptr<AudioExportPart> MakeSteadyPart() {
    return std::make_unique<SteadyHostedPart>();
}

// The largest sample of one channel (0 left, 1 right) over the first two seconds.
int ChannelPeak(const std::string& wav, const WaveLayout& wave, int channel) {
    int peak = 0;
    for (size_t f = 0; f < 2 * kFramesPerSecond; ++f) {
        const size_t at = wave.dataOffset + f * wave.blockAlign + static_cast<size_t>(channel) * 2;
        if (at + 2 > wav.size())
            break;
        peak = std::max(peak, std::abs(int{static_cast<int16_t>(WaveU16(wav, at))}));
    }
    return peak;
}

} // namespace

TEST_F(AudioExportTest, TheMixersPanAndVolumeActOnTheHostedInstrumentsSound) {
    // The staff plays on channel value 16, slot 1, which the hosted part takes.
    PlaybackRoute route;
    route.channel = 16;
    ASSERT_TRUE(SaveRoute(0, route));
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
    SetAudioExportPartMaker(MakeSteadyPart);
    struct Case {
        const char* name;
        int16_t pan, volume, master;
        double left, right;
    };
    // A full-scale 0.5 is 16383; the volume processor's gain is (volume / 101)³ x (master / 101)³.
    const double half = (50.0 / 101) * (50.0 / 101) * (50.0 / 101);
    for (const Case c :
         {Case{"centre", 64, 101, 101, 1, 1}, Case{"hard left", 1, 101, 101, 1, 0},
          Case{"half right", 96, 101, 101, 1 - 32.0 / 63, 1}, Case{"channel at 50", 64, 50, 101, half, half},
          Case{"master at 50", 64, 101, 50, half, half}}) {
        SV_ChannelPlaySpec channel;
        channel.pan.Init(c.pan, true, true);
        channel.volume.Init(c.volume, true, false);
        ASSERT_TRUE(channel.Save(16));
        SV_ChannelPlaySpec master;
        master.SetMasterDefaults();
        master.volume.Init(c.master, true, false);
        ASSERT_TRUE(master.Save(kMasterChannelPlaySpec));
        fs::remove(documentFolder / "Menuett.wav");
        ExportAudio();
        const std::string wav = ReadFile(documentFolder / "Menuett.wav");
        const WaveLayout wave = ReadWaveLayout(wav);
        ASSERT_TRUE(wave.ok) << c.name;
        ASSERT_EQ(wave.channels, 2) << c.name;
        EXPECT_NEAR(ChannelPeak(wav, wave, 0), 16383 * c.left, 330) << c.name;
        EXPECT_NEAR(ChannelPeak(wav, wave, 1), 16383 * c.right, 330) << c.name;
    }
    SetAudioExportPartMaker(nullptr);
}

// The synthesizer's own sound: the channel settings go out before the music as its pan and volume controllers.
TEST_F(AudioExportTest, TheMixersPanAndVolumeOfAChannelAreHeardInTheExportedAudio) {
    PlaybackRoute route;
    route.channel = 0;
    ASSERT_TRUE(SaveRoute(0, route));
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
    struct Case {
        const char* name;
        int16_t pan, volume;
    };
    std::vector<std::pair<int, int>> peaks;
    for (const Case c : {Case{"centre", 64, 101}, Case{"hard left", 0, 101}, Case{"hard right", 127, 101},
                         Case{"half volume", 64, 50}}) {
        SV_ChannelPlaySpec channel;
        channel.pan.Init(c.pan, true, true);
        channel.volume.Init(c.volume, true, false);
        ASSERT_TRUE(channel.Save(0));
        fs::remove(documentFolder / "Menuett.wav");
        ExportAudio();
        const std::string wav = ReadFile(documentFolder / "Menuett.wav");
        const WaveLayout wave = ReadWaveLayout(wav);
        ASSERT_TRUE(wave.ok) << c.name;
        peaks.emplace_back(ChannelPeak(wav, wave, 0), ChannelPeak(wav, wave, 1));
    }
    // The synthesizer pans at constant power and follows the volume as its square: (50 / 101)² of the level.
    const auto [centreLeft, centreRight] = peaks[0];
    ASSERT_GT(centreLeft, 200);
    EXPECT_EQ(centreLeft, centreRight);
    EXPECT_EQ(peaks[1].second, 0);
    EXPECT_NEAR(peaks[1].first, centreLeft * std::sqrt(2.0), centreLeft * 0.05);
    EXPECT_EQ(peaks[2].first, 0);
    EXPECT_EQ(peaks[2].second, peaks[1].first);
    EXPECT_NEAR(peaks[3].first, centreLeft * (50.0 / 101) * (50.0 / 101), centreLeft * 0.03);
    EXPECT_EQ(peaks[3].first, peaks[3].second);
}
