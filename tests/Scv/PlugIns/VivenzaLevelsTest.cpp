// What the expressive-playback run leaves the mix, measured in the audio the export renders through the audio
// library (a SoundFont of one sine wave made by the audio tests' builder): the mixer's fader is heard after the run as
// before it, because the run writes its levels as expression (controller 11), never as the channel volume; and the
// written lengths, fermatas and dynamics of a string part, before and after the run.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/StandardArticulations.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/RealTimePositions.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Scv/Playback/AudioExport.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ApplyDriver.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"
#include "SoundFontBuilder.h"
#include "WaveReading.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vivenza_levels {

namespace fs = std::filesystem;

constexpr int16_t kC5 = 7 * 16, kE5 = 9 * 16, kG5 = 11 * 16;
constexpr double kFramesPerSecond = 44100;

// The levels a dynamic's playback gives the keys (the default library's).
TextExpressionSpec Dynamic(const char16_t* letters, int16_t velocity) {
    constexpr int16_t kDynamics = 1;
    constexpr int kKeyVelocity = 2;
    TextExpressionSpec dynamic;
    dynamic.text = std::u16string(u"^fontMus(Engraver Font Set,0)^size(24)") + letters;
    dynamic.category = kDynamics;
    dynamic.playbackKind = kKeyVelocity;
    dynamic.value = velocity;
    return dynamic;
}

class VivenzaLevelsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        const std::vector<uint8_t> bank = SfBuilder::Sine().Build();
        scratch.Write("bank.sf2", std::string(bank.begin(), bank.end()));
        fs::create_directories(scratch.Path() / "tmp");
        SetProgramFolderPath(kFolderTemp, 0, (scratch.Path() / "tmp").u16string().c_str());
        SetProgramFolderPath(kFolderData, 0, scratch.Path().u16string().c_str());
        scratch.Write("SCVMIDI.INI", "[SSYNTHDRVR]\nSoundFontPath=" + scratch.File("bank.sf2") + "\n");
        EDOCREC record(GetCurrentDocumentNumber());
        record.file.SetPath((scratch.Path() / "Levels.mus").u16string().c_str());
        record.StoreAt(GetCurrentDocumentNumber());
    }
    // The staves, named, each on a channel of its own.
    void Staves(std::initializer_list<const char16_t*> names) {
        int16_t staff = 1;
        for (const char16_t* name : names) {
            StaffSpec spec(staff);
            spec.fullName = CreateStaffNameBlock(name, false);
            ASSERT_TRUE(spec.Save(staff));
            PlaybackRoute route;
            route.channel = static_cast<int16_t>(staff - 1);
            ASSERT_TRUE(SaveRoute(static_cast<int16_t>(staff - 1), route));
            ASSERT_TRUE(CreatePlaySpecWithRoute(staff, false, static_cast<int16_t>(staff - 1)));
            ++staff;
        }
    }
    static void Fader(int16_t channel, int16_t volume) {
        SV_ChannelPlaySpec spec;
        spec.pan.Init(64, true, true);
        spec.volume.Init(volume, true, false);
        ASSERT_TRUE(spec.Save(static_cast<uint16_t>(channel)));
    }
    // The run as its menu item starts it: with the settings and the preference set in force.
    static void Run() {
        vzp::PerformanceScore& score = vzp::Score();
        vzp::LoadSettings(0, score.settings);
        vzp::PreferenceSetList list;
        vzp::LoadPreferenceFile(list);
        score.prefSet = vzp::SetInForce(list);
        vzp::ForgetEscapePress();
        ASSERT_TRUE(vzp::RunApply(nullptr));
    }
    // The exported audio's left channel, as samples of -1..1.
    std::vector<double> Render() {
        const fs::path wav = scratch.Path() / "Levels.wav";
        fs::remove(wav);
        ExportAudio();
        std::ifstream in(wav, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const WaveLayout layout = ReadWaveLayout(bytes);
        std::vector<double> samples;
        if (!layout.ok)
            return samples;
        for (size_t at = layout.dataOffset; at + 2 <= bytes.size(); at += layout.blockAlign)
            samples.push_back(static_cast<int16_t>(WaveU16(bytes, at)) / 32768.0);
        return samples;
    }
    // The RMS level (dB of full scale) between two times in seconds; -200 for silence.
public:
    static double Level(const std::vector<double>& samples, double from, double to) {
        double sum = 0;
        size_t n = 0;
        for (auto f = static_cast<size_t>(from * kFramesPerSecond);
             f < static_cast<size_t>(to * kFramesPerSecond) && f < samples.size(); ++f, ++n)
            sum += samples[f] * samples[f];
        return n == 0 || sum <= 0 ? -200 : 10 * std::log10(sum / static_cast<double>(n));
    }

protected:
    ScratchFolder scratch;
};

// A violin's whole notes under "mf": the fader at 40 is as much quieter than at 100 after the run as before it (the
// synthesizer follows the volume as its square: 40 log10(40 / 100), -15.9 dB).
TEST_F(VivenzaLevelsTest, TheFaderIsHeardAfterTheExpressiveRun) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    Staves({u"Violin"});
    for (int16_t m = 1; m <= 2; ++m)
        b.Layer(1, m, 0, {Note(WHOLE, {kE5})});
    AssignMeasureExpression(1, 1, AddTextExpression(Dynamic(u"mf", 75)));
    auto difference = [&] {
        Fader(0, 100);
        const double full = Level(Render(), 0.5, 4.5);
        Fader(0, 40);
        const double down = Level(Render(), 0.5, 4.5);
        return down - full;
    };
    const double before = difference();
    EXPECT_NEAR(before, -15.9, 1.0) << "plain playback";
    Run();
    const double after = difference();
    EXPECT_NEAR(after, -15.9, 1.0) << "after the run";
    std::printf("fader 40 against 100: plain %.1f dB, after the run %.1f dB\n", before, after);
}

// Seconds from the start to the point, as the performance plays it.
double At(int16_t measure, int32_t position = 0) {
    int32_t ms = 0;
    EXPECT_TRUE(MusicPointToRealTime(MusicPoint{measure, position}, 1, &ms, false, true));
    return ms / 1000.0;
}

// The level of each measure's middle, dB.
std::vector<double> MeasureLevels(const std::vector<double>& samples, int16_t measures) {
    std::vector<double> levels;
    for (int16_t m = 1; m <= measures; ++m) {
        const double start = At(m), end = At(static_cast<int16_t>(m + 1));
        levels.push_back(VivenzaLevelsTest::Level(samples, start + (end - start) * 0.2, end - (end - start) * 0.2));
    }
    return levels;
}

std::string Ladder(const std::vector<double>& levels) {
    std::string text;
    char cell[16];
    for (double level : levels) {
        std::snprintf(cell, sizeof cell, " %.2f", level);
        text += cell;
    }
    return text;
}

// Each dynamic of a violin louder than the one below it by at least 2 dB, before the run and after it.
TEST_F(VivenzaLevelsTest, EachDynamicOfAStringPartIsLouderThanTheOneBelowIt) {
    const struct {
        const char16_t* letters;
        int16_t velocity;
    } marks[] = {{u"ppp", 23}, {u"pp", 36}, {u"p", 49},   {u"mp", 62},
                 {u"mf", 75},  {u"f", 88},  {u"ff", 101}, {u"fff", 114}};
    constexpr auto kMarks = static_cast<int16_t>(std::size(marks));
    ScoreBuilder b;
    b.Measures(kMarks).Staff(1).Staff(2).Staff(3).Staff(4);
    Staves({u"Violin I", u"Violin II", u"Viola", u"Cello"});
    for (int16_t m = 1; m <= kMarks; ++m) {
        const int16_t mark = AddTextExpression(Dynamic(marks[m - 1].letters, marks[m - 1].velocity));
        for (int16_t staff = 1; staff <= 4; ++staff) {
            b.Layer(staff, m, 0, {Note(WHOLE, {static_cast<int16_t>(kE5 - 32 * (staff - 1))})});
            AssignMeasureExpression(m, staff, mark);
        }
    }
    // The first violin heard alone.
    for (int16_t channel = 1; channel < 4; ++channel)
        Fader(channel, 0);
    const std::vector<double> plain = MeasureLevels(Render(), kMarks);
    Run();
    const std::vector<double> applied = MeasureLevels(Render(), kMarks);
    std::printf("ppp..fff plain:%s\nppp..fff after the run:%s\n", Ladder(plain).c_str(), Ladder(applied).c_str());
    for (size_t k = 1; k < plain.size(); ++k) {
        EXPECT_GE(plain[k] - plain[k - 1], 2.0) << "plain, mark " << k << ":" << Ladder(plain);
        EXPECT_GE(applied[k] - applied[k - 1], 2.0) << "after the run, mark " << k << ":" << Ladder(applied);
    }
}

// A hairpin over measures on the staff, from the start of one to the end of another.
void Hairpin(int16_t type, int16_t staff, int16_t from, int16_t to) {
    SmartShape shape;
    shape.InitForType(type, 0);
    shape.startTerm.staff = shape.endTerm.staff = staff;
    shape.startTerm.measure = from;
    shape.endTerm.measure = to;
    shape.startTerm.entryOrPos = 0;
    shape.endTerm.entryOrPos = 3 * QUARTER;
    ASSERT_NE(shape.CreateNew(), 0);
}

// A diminuendo of a string quartet from "f" to "p" falls measure by measure from the one to the other, before the
// run and after it, and as far after it as before.
TEST_F(VivenzaLevelsTest, ADiminuendoFallsAsFarAfterTheRunAsBefore) {
    constexpr int16_t kMeasures = 5;
    ScoreBuilder b;
    b.Measures(kMeasures).Staff(1).Staff(2).Staff(3).Staff(4);
    Staves({u"Violin I", u"Violin II", u"Viola", u"Cello"});
    const int16_t forte = AddTextExpression(Dynamic(u"f", 88)), piano = AddTextExpression(Dynamic(u"p", 49));
    for (int16_t staff = 1; staff <= 4; ++staff) {
        const auto key = static_cast<int16_t>(kE5 - 32 * (staff - 1));
        for (int16_t m = 1; m <= kMeasures; ++m)
            b.Layer(staff, m, 0,
                    {Note(QUARTER, {key}), Note(QUARTER, {key}), Note(QUARTER, {key}), Note(QUARTER, {key})});
        AssignMeasureExpression(1, staff, forte);
        Hairpin(SmartShapeType::Decrescendo, staff, 2, 4);
        AssignMeasureExpression(5, staff, piano);
    }
    for (int16_t channel = 1; channel < 4; ++channel)
        Fader(channel, 0);
    const std::vector<double> plain = MeasureLevels(Render(), kMeasures);
    Run();
    const std::vector<double> applied = MeasureLevels(Render(), kMeasures);
    std::printf("f, dim. over 2-4, p plain:%s\nafter the run:%s\n", Ladder(plain).c_str(), Ladder(applied).c_str());
    const double plainFall = plain.front() - plain.back(), appliedFall = applied.front() - applied.back();
    EXPECT_GE(appliedFall, plainFall - 1.5) << Ladder(plain) << " /" << Ladder(applied);
    for (size_t k = 1; k < applied.size(); ++k) {
        EXPECT_LT(plain[k], plain[k - 1]) << "plain, falls measure by measure:" << Ladder(plain);
        EXPECT_LT(applied[k], applied[k - 1]) << "after the run, falls measure by measure:" << Ladder(applied);
    }
}

// Five fermatas of a violin part, each on a note followed by another (the last one the final whole note): every one
// holds the time, twice the note before the run, 1.4 to 3 times after it.
TEST_F(VivenzaLevelsTest, EveryFermataHoldsTheTimeBeforeAndAfterTheRun) {
    GetDocOptions().playbackT53W3 = 96;
    GetDocOptions().playbackT27W1 = QUARTER;
    ScoreBuilder b;
    b.Measures(5).Staff(1);
    Staves({u"Violin"});
    const ArticDef fermata = MakeStandardArticDef(StandardArticulations()[4]);
    ASSERT_EQ(fermata.MainChar() != 0, true);
    ASSERT_TRUE(fermata.Save(1));
    constexpr uint32_t kMarked = EntryFlag::Articulations;
    const auto q = [](int16_t key, uint32_t flags = 0) { return Note(QUARTER, {key}, flags); };
    b.Layer(1, 1, 0, {q(kC5), q(kE5), q(kG5), q(kE5, kMarked)});
    b.Layer(1, 2, 0, {q(kC5), q(kE5), Note(HALF, {kG5}, kMarked)});
    b.Layer(1, 3, 0, {q(kG5, kMarked), q(kE5), q(kC5), q(kE5)});
    b.Layer(1, 4, 0, {q(kC5), q(kE5, kMarked), q(kG5), q(kE5)});
    b.Layer(1, 5, 0, {Note(WHOLE, {kC5}, kMarked)});
    struct Held {
        int16_t measure;
        int entry;
        int32_t position, length;
    } const held[] = {{1, 3, 3 * QUARTER, QUARTER},
                      {2, 2, HALF, HALF},
                      {3, 0, 0, QUARTER},
                      {4, 1, QUARTER, QUARTER},
                      {5, 0, 0, WHOLE}};
    for (const Held& h : held) {
        ArticAssign assign;
        assign.def = 1;
        ASSERT_GE(AppendArticulationAssign(LoadedLayer(1, h.measure, 0).GetEntry(h.entry)->entnum, assign), 0);
    }
    // Each held note's time to the next note (the last one's to the end), as a share of its written time.
    constexpr double kQuarterSeconds = 0.625;
    auto shares = [&] {
        std::vector<double> out;
        for (const Held& h : held) {
            const int32_t next = h.position + h.length;
            const double end = next >= WHOLE ? At(static_cast<int16_t>(h.measure + 1)) : At(h.measure, next);
            out.push_back((end - At(h.measure, h.position)) / (kQuarterSeconds * h.length / QUARTER));
        }
        return out;
    };
    const std::vector<double> plain = shares();
    Run();
    const std::vector<double> applied = shares();
    std::printf("fermatas held (share of the written time) plain:%s\nafter the run:%s\n", Ladder(plain).c_str(),
                Ladder(applied).c_str());
    for (size_t k = 0; k < plain.size(); ++k) {
        EXPECT_NEAR(plain[k], 2.0, 0.01) << "fermata " << k + 1 << ":" << Ladder(plain);
        EXPECT_GE(applied[k], 1.4) << "fermata " << k + 1 << " held after the run:" << Ladder(applied);
        EXPECT_LE(applied[k], 3.01) << "fermata " << k + 1 << " after the run:" << Ladder(applied);
    }
}

} // namespace vivenza_levels
