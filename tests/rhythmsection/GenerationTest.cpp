// Whole generations from requests: the file written into the request's folder, the parts it holds and what the
// user is told.

#include "RhythmTestSupport.h"

#include "rhythmsection/RhythmSection.h"
#include "rhythmsection/RhythmSectionExports.h"
#include "support/ExpectedDump.h"
#include "support/ScratchFolder.h"

#include "Platform/Win32/Modules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>

using namespace rhythm;

namespace {

class GenerationTest : public RhythmTest {
protected:
    void SetUp() override {
        RhythmTest::SetUp();
        // The slash at the end matters, because file names are appended to root as plain text.
        root = folder.Path().string() + "/";
        FillLibraryFolder(root);
    }
    // The file of the request, as text; "no file" when none was written.
    std::string Generate(const TRhySectionRequest& request, const std::string& name = "Song") {
        // The result of RunRequest and the presence of the file must agree, so a refused request
        // may not leave a file behind, nor a successful one fail to write it. A test that
        // generates twice under one name overwrites the first file. The dump is given root so that
        // it can print the folder as <folder>, which keeps the expected texts independent of the
        // scratch folder's path.
        const bool written = RunRequest(request);
        const std::string path = root + name + ".mid";
        EXPECT_EQ(written, std::filesystem::exists(path));
        return written ? DumpMidiFile(ReadBytes(path), root) : "no file\n";
    }
    ScratchFolder folder;
    std::string root;
};

TEST_F(GenerationTest, ChordListsGiveTheirParts) {
    struct Case {
        const char* name;
        std::vector<std::string> chords;
        int16_t style;
    };
    // Each text is one measure and may hold two chords, so minor-turnaround has six measures and
    // eight chords. The styles 0 to 3 all occur, so every feel has an expected dump.
    const Case cases[] = {
        {"pop-cadence", {"C", "Am", "F", "G7", "C"}, 1},
        {"two-five-one", {"Dm7", "G7", "CM7", "CM7"}, 1},
        {"minor-turnaround", {"Dm7b5", "G7", "Cm", "E7", "Am7 D7", "C7 C7"}, 0},
        {"fast-blues", {"F7", "Bb7", "F7", "F7", "Bb7", "Bb7", "F7", "D7", "Gm7", "C7", "F7 D7", "Gm7 C7"}, 2},
        {"alternative-feel", {"Am6", "Bm7b5 E7b9", "Am6", "Dm7", "G7", "CM7", "F#m7b5", "B7"}, 3},
    };
    for (const Case& c : cases) {
        auto request = MakeRequest(c.chords, root);
        request->Style = c.style;
        // The expected dump lies beside this source file under the case's name, such as
        // pop-cadence.txt, so renaming a case means renaming its file too.
        ExpectDumpBeside(__FILE__, Generate(*request), std::string(c.name) + ".txt");
        EXPECT_TRUE(ui->messages.empty()) << c.name;
    }
}

// The notes of the named track of a dump: tick, key and whether it starts or ends.
struct TrackNote {
    int tick, key;
    bool on;
};
std::vector<TrackNote> TrackNotes(const std::string& dump, const std::string& name) {
    std::vector<TrackNote> notes;
    // The quotes are part of the search, so only the whole track name matches. A dump without the
    // track gives an empty list, not a failure, and the caller has to check that it got notes.
    const size_t start = dump.find("meta 3 \"" + name + "\"");
    if (start == std::string::npos)
        return notes;
    // The text runs from the name to the heading of the next track. For the last track find gives
    // npos, and the huge count that results is cut by substr to the end of the dump.
    std::istringstream lines(dump.substr(start, dump.find("track", start) - start));
    for (std::string line; std::getline(lines, line);) {
        int tick = 0, channel = 0, key = 0, velocity = 0;
        char kind[4] = {};
        // Only note lines yield all five fields. In "0 program 0 0" the %3s takes "pro" and the
        // next number fails on "gram", so the line is dropped. The width of 3 also keeps the text
        // inside kind with its terminator. A note on with velocity 0 is recorded as an end, as
        // MIDI defines it.
        if (std::sscanf(line.c_str(), "%d %3s %d %d %d", &tick, kind, &channel, &key, &velocity) == 5 &&
            (std::string(kind) == "on" || std::string(kind) == "off"))
            notes.push_back(TrackNote{tick, key, std::string(kind) == "on" && velocity > 0});
    }
    return notes;
}

// Five progressions in every feel: each piano chord stands with its lowest note near C3 or above and never under the
// bass note that sounds with it, and from one chord to the next the voices move by the nearest voicing (the chord's
// middle moves less than an octave).
TEST_F(GenerationTest, ThePianoVoicesEveryFeelAboveTheBassAndMovesToTheNearestVoicing) {
    const std::vector<std::vector<std::string>> progressions = {
        {"C", "Am", "F", "G7", "C"},
        {"Dm7", "G7", "CM7", "CM7"},
        {"Dm7b5", "G7", "Cm", "E7", "Am7 D7", "C7 C7"},
        {"F7", "Bb7", "F7", "F7", "Bb7", "Bb7", "F7", "D7", "Gm7", "C7", "F7 D7", "Gm7 C7"},
        {"Am6", "Bm7b5 E7b9", "Am6", "Dm7", "G7", "CM7", "F#m7b5", "B7"},
    };
    // Twenty generations write the same Song.mid in turn, and each one is dumped before the next
    // replaces it.
    for (int16_t feel = 0; feel < 4; ++feel)
        for (size_t p = 0; p < progressions.size(); ++p) {
            const std::string what = "feel " + std::to_string(feel) + ", progression " + std::to_string(p);
            auto request = MakeRequest(progressions[p], root);
            request->Style = feel;
            const std::string dump = Generate(*request);
            // The chords: the keys struck at one tick.
            std::map<int, std::vector<int>> chords;
            for (const TrackNote& n : TrackNotes(dump, "Piano"))
                if (n.on)
                    chords[n.tick].push_back(n.key);
            // Without enough chords the loop below would check little or nothing and still pass.
            ASSERT_GT(chords.size(), 3u) << what;
            const std::vector<TrackNote> bass = TrackNotes(dump, "Bass");
            double previousMiddle = -1;
            std::vector<int> previous;
            // The map is sorted by tick, so the chords come in the order they sound, which the
            // comparison with the previous chord relies on.
            for (const auto& [tick, keys] : chords) {
                const int lowest = *std::min_element(keys.begin(), keys.end());
                // C3, or up to a whole tone under it where the voicing spans the register and an octave up would
                // leave it.
                EXPECT_GE(lowest, 46) << what << " at " << tick;
                // The bass note sounding at the tick: the last one struck at or before it, not yet ended.
                int sounding = -1;
                // An end clears the note only if its key is the one now sounding. With 36 struck
                // at 0, 43 struck at 480 and the end of 36 after it, 43 stays as the sounding
                // note.
                for (const TrackNote& n : bass) {
                    if (n.tick <= tick && n.on)
                        sounding = n.key;
                    else if (n.tick <= tick && n.key == sounding)
                        sounding = -1;
                }
                // Where the bass rests, sounding is -1 and the check passes for every chord.
                EXPECT_LE(sounding, lowest) << what << " at " << tick;
                const double middle = std::accumulate(keys.begin(), keys.end(), 0.0) / static_cast<double>(keys.size());
                // The middle is the mean of the keys: 48, 52, 55 gives about 51.7 and 53, 57, 60
                // about 56.7, a move of 5. Keys cannot be negative, so -1 marks the first chord,
                // which has nothing to be compared with.
                if (previousMiddle >= 0 && keys != previous) {
                    EXPECT_LT(std::abs(middle - previousMiddle), 12.0) << what << " at " << tick;
                }
                previousMiddle = middle;
                previous = keys;
            }
        }
}

TEST_F(GenerationTest, TheRequestChoosesTracksTempoKeyAndStyle) {
    auto request = MakeRequest({"C", "G7"}, root);
    request->PianoMode = kPartOff;
    request->Resolution = 96;
    request->KeySig = 3;
    request->KeyMode = 1;
    request->Tempo = 90;
    const std::string dump = Generate(*request);
    // The numbers of the meta events are in hexadecimal. Tempo 90 is 60,000,000 / 90 = 666,667
    // microseconds a quarter note, written a 2c 2b. The key event 59 carries three sharps and
    // minor, as requested. With the piano off the file has three tracks instead of four.
    EXPECT_EQ(dump.substr(0, dump.find("track 2")), "format 1 tracks 3 division 480\n"
                                                    "track 1 (MTrk)\n"
                                                    "  0 meta 58 4 2 18 8\n"
                                                    "  0 meta 51 a 2c 2b\n"
                                                    "  0 meta 59 3 1\n"
                                                    "  0 meta 3 \"<folder>/Song\"\n"
                                                    "  384 meta 2f\n");
    EXPECT_NE(dump.find("\"Bass\""), std::string::npos);
    EXPECT_NE(dump.find("\"Drums\""), std::string::npos);
    EXPECT_EQ(dump.find("\"Piano\""), std::string::npos);

    struct Style {
        int16_t code;
        bool altFeel;
        uint16_t tempo;
    };
    // Code 7 is outside the four feels and gets 120 without the alternative feel. The request
    // still carries its own tempo of 90, so StyleTempo comes from the style alone.
    for (const Style s : {Style{0, false, 60}, Style{2, false, 260}, Style{3, true, 140}, Style{7, false, 120}}) {
        request->Style = s.code;
        // The generator's state is shared between requests, so it is reset before each one is
        // applied. Only the state is looked at here; no file is generated.
        InitGenerator();
        ApplyRequest(*request);
        EXPECT_EQ(Generator().AltFeel, s.altFeel) << s.code;
        EXPECT_EQ(Generator().StyleTempo, s.tempo) << s.code;
    }
}

TEST_F(GenerationTest, AMeasureCountOutsideOneTo96GivesOneMeasureOfC7) {
    // These are the nearest counts outside the range. The request does hold two valid chords, so
    // the empty second measure shows that its texts are dropped and not just left uncounted.
    for (const uint16_t count : {uint16_t{0}, uint16_t{97}}) {
        auto request = MakeRequest({"Dm7", "G7"}, root);
        request->MeasureCount = count;
        InitGenerator();
        ApplyRequest(*request);
        EXPECT_EQ(Generator().MeasureCount, 1);
        EXPECT_EQ(Generator().ChordText[1], "C7");
        EXPECT_EQ(Generator().ChordText[2], "");
    }
    auto request = MakeRequest({"Dm7 G7 and a long tail"}, root);
    InitGenerator();
    ApplyRequest(*request);
    // A measure keeps 17 characters of its text, and the cut falls just before the space in front
    // of "tail".
    EXPECT_EQ(Generator().ChordText[1], "Dm7 G7 and a long");
    EXPECT_EQ(Generator().ChordText[1].size(), 17u);
}

TEST_F(GenerationTest, AnUnreadableChordIsReportedOnceAndLeavesThePartsEmpty) {
    auto request = MakeRequest({"C", "F", "G7", "C", "Hm7", "C"}, root);
    // Generate still returns a dump, because an unreadable chord does not stop the file from being
    // written. The one bad measure, the fifth of six, empties all the parts, including the
    // measures before it: each keeps its name, its program if it has one, and its end.
    const std::string dump = Generate(*request);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u" There are errors in the chord progression.  Measures containing errors will be "
                                    u"highlighted.    ");
    EXPECT_EQ(ui->messages[0].caption, u"Error");
    EXPECT_EQ(dump.substr(dump.find("track 2")), "track 2 (MTrk)\n"
                                                 "  0 meta 3 \"Piano\"\n"
                                                 "  0 program 0 0\n"
                                                 "  1920 meta 2f\n"
                                                 "track 3 (MTrk)\n"
                                                 "  0 meta 3 \"Bass\"\n"
                                                 "  0 program 1 32\n"
                                                 "  1920 meta 2f\n"
                                                 "track 4 (MTrk)\n"
                                                 "  0 meta 3 \"Drums\"\n"
                                                 "  1920 meta 2f\n");
}

TEST_F(GenerationTest, NothingIsWrittenWithoutTheCompanionFilesOrOutsideTheFolder) {
    struct Case {
        const char* what;
        const char* remove;
        const char* name;
    };
    const Case cases[] = {{"no chord map", "chordmap.txt", "Song"},
                          {"no style library", "default.srl", "Song"},
                          {"a name with a folder", nullptr, "../Song"},
                          {"an empty name", nullptr, ""}};
    for (const Case& c : cases) {
        // Every case starts from a complete folder of its own, so a file removed for one case is
        // not missing in the next. Where remove is null all the companion files are there and only
        // the name can cause the refusal.
        ScratchFolder other;
        const std::string dir = other.Path().string() + "/";
        FillLibraryFolder(dir);
        if (c.remove)
            std::filesystem::remove(dir + c.remove);
        auto request = MakeRequest({"C"}, dir, c.name);
        EXPECT_FALSE(RunRequest(*request)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir + "Song.mid")) << c.what;
        // The name ../Song would land in the parent of the scratch folder, so that place is
        // checked as well as the folder itself.
        EXPECT_FALSE(std::filesystem::exists(other.Path().parent_path() / "Song.mid")) << c.what;
    }
    // These refusals are silent, and the false result of RunRequest is the only sign of them.
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(GenerationTest, AStyleLibraryThatCannotBeReadIsReportedByThePatternLoads) {
    // The file stays in place but is cut to 20 bytes. A missing library refuses the request
    // without a message, whereas this one lets the generation run and write a file without notes.
    std::filesystem::resize_file(root + "default.srl", 20);
    auto request = MakeRequest({"C", "G7"}, root);
    const std::string dump = Generate(*request);
    // Once a generation, not at every pattern.
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              u"Can't find the Bopface Libraries. Please reinstall the plug-in from your Scorvo CD");
    EXPECT_EQ(dump.find(" on "), std::string::npos);
}

TEST_F(GenerationTest, TheLibrarysExportsAnswerByName) {
    HMODULE module = LoadLibraryA(kRhythmSectionLibrary);
    ASSERT_NE(module, nullptr);
    RhythmGenerateProc generate = nullptr;
    RhythmVersionProc version = nullptr;
    // Both entries must be bound before the first call, since a null pointer would crash the test
    // instead of failing it.
    ASSERT_TRUE(BindEntry(module, generate, kGenerateEntryName));
    ASSERT_TRUE(BindEntry(module, version, kVersionEntryName));
    for (const int32_t v : {0, 1, -5, 0x12345678})
        EXPECT_EQ(version(v), v);
    auto request = MakeRequest({"C", "F", "G7", "C"}, root, "Exported");
    EXPECT_EQ(generate(request.get()), 0);
    // The entry returns 0 for a null request too, so its result does not show success. Reading the
    // written file back does.
    const std::string dump = DumpMidiFile(ReadBytes(root + "Exported.mid"), root);
    EXPECT_NE(dump.find("meta 3 \"<folder>/Exported\""), std::string::npos);
    // Channels count from 0 in the dump, so 9 is MIDI's drum channel. A note there shows that the
    // exported entry filled a part and did not just write track names.
    EXPECT_NE(dump.find(" on 9 "), std::string::npos);
    EXPECT_EQ(generate(nullptr), 0);
    // The two bound pointers lead into the library and may not be called after this.
    FreeLibrary(module);
}

} // namespace
