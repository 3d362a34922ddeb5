// The standard articulations of a new score as a player plays them, read back from the MIDI file the program
// writes: a staccato half its length, an accent and a marcato louder (the marcato also shorter), a tenuto its full
// length, a fermata's chord twice its length; each on its metatool key, and the articulation designer's new
// definition playing as the symbol chosen for it.

#include "Mensor/File/Records/StandardArticulations.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/MensorFile.h"
#include "Scv/Edits/NewDocumentDefaults.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "Tutorio/MidiVarLen.h"
#include "support/CleanState.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace standard_articulations {

constexpr int16_t kC4 = 0, kD4 = 0x10, kE4 = 0x20, kG4 = 0x40;
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kStatusKind = 0xF0, kMeta = 0xFF, kSysEx = 0xF0;

// Each note of the file's tracks, one a line in start order: start tick, key, velocity and length in ticks.
std::string NotesOfMidiFile(const std::vector<uint8_t>& bytes) {
    std::string text;
    size_t at = 14;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = uint32_t(bytes[at + 4]) << 24 | uint32_t(bytes[at + 5]) << 16 |
                              uint32_t(bytes[at + 6]) << 8 | bytes[at + 7];
        const uint8_t* p = bytes.data() + at + 8;
        const uint8_t* end = p + std::min<size_t>(size, bytes.size() - at - 8);
        at += 8 + size;
        struct Sounding {
            uint32_t start;
            int velocity;
            size_t line;
        };
        std::map<int, Sounding> sounding;
        std::vector<std::string> lines;
        uint32_t tick = 0;
        uint8_t running = 0;
        while (p < end) {
            uint32_t delta = 0;
            if (!ReadMidiVarLen(p, end, delta))
                break;
            tick += delta;
            uint8_t status = *p;
            if (status & 0x80)
                ++p;
            else
                status = running;
            if (status == kMeta || status == kSysEx) {
                if (status == kMeta)
                    ++p;
                uint32_t length = 0;
                if (!ReadMidiVarLen(p, end, length) || length > static_cast<uint32_t>(end - p))
                    break;
                p += length;
                continue;
            }
            running = status;
            const uint8_t kind = status & kStatusKind;
            const int dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (end - p < dataBytes)
                break;
            const uint8_t key = p[0], velocity = dataBytes > 1 ? p[1] : 0;
            p += dataBytes;
            if (kind != kNoteOn && kind != kNoteOff)
                continue;
            if (const auto it = sounding.find(key); it != sounding.end()) {
                lines[it->second.line] += " length " + std::to_string(tick - it->second.start) + "\n";
                sounding.erase(it);
            }
            if (kind == kNoteOn && velocity > 0) {
                sounding[key] = Sounding{tick, velocity, lines.size()};
                lines.push_back(std::to_string(tick) + " key " + std::to_string(key) + " velocity " +
                                std::to_string(velocity));
            }
        }
        for (const std::string& line : lines)
            text += line;
    }
    return text;
}

class StandardArticulationsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        InitNewDocumentRecords();
    }
    // The definition on the metatool key.
    static int16_t OnKey(char16_t key) {
        METAARTIC meta;
        return meta.Load(static_cast<int16_t>(key)) ? meta.articulation : 0;
    }
    std::vector<uint8_t> ExportedMidi() {
        MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("new.mid").c_str()));
        EXPECT_EQ(WriteStandardMidiFile(file, MidiExportMode::kSave), 0);
        std::ifstream in(folder.File("new.mid"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ScratchFolder folder;
};

TEST_F(StandardArticulationsTest, ANewScoresArticulationsSoundAsTheyRead) {
    ScoreBuilder builder;
    builder.Measures(1);
    // Measure 1: a plain quarter, a staccato, an accented and a marcato quarter; measure 2: a tenuto quarter, a
    // plain one and a half-note chord under a fermata.
    const uint32_t marked = EntryFlag::Articulations;
    const std::vector<int32_t> first = StoreEntryRun({Note(QUARTER, {kC4}), Note(QUARTER, {kD4}, marked),
                                                      Note(QUARTER, {kE4}, marked), Note(QUARTER, {kG4}, marked)});
    const std::vector<int32_t> second =
        StoreEntryRun({Note(QUARTER, {kC4}, marked), Note(QUARTER, {kD4}), Note(HALF, {kC4, kE4, kG4}, marked)});
    StoreFrame(1, 1, 0, first);
    StoreFrame(1, 2, 0, second);
    for (auto [entry, key] : {std::pair{first[1], u'S'}, std::pair{first[2], u'A'}, std::pair{first[3], u'M'},
                              std::pair{second[0], u'T'}, std::pair{second[2], u'F'}}) {
        ArticAssign assign;
        assign.def = OnKey(key);
        ASSERT_NE(assign.def, 0) << "no articulation on the key " << char(key);
        ASSERT_GE(AppendArticulationAssign(entry, assign), 0);
    }
    // A quarter is 1024 ticks; the score plays at velocity 64. The chord under the fermata keeps its length while the
    // time stops under it: the tempo halves at its start and comes back before its end.
    const std::vector<uint8_t> exported = ExportedMidi();
    const uint8_t tempoMeta[] = {0xFF, 0x51, 0x03};
    size_t tempos = 0;
    for (auto at = exported.begin();
         (at = std::search(at, exported.end(), std::begin(tempoMeta), std::end(tempoMeta))) != exported.end(); ++at)
        ++tempos;
    EXPECT_EQ(tempos, 3u) << "the piece's tempo, the hold and its end";
    EXPECT_EQ(NotesOfMidiFile(exported), "0 key 60 velocity 64 length 1024\n"
                                         "1024 key 62 velocity 64 length 512\n"
                                         "2048 key 64 velocity 80 length 1024\n"
                                         "3072 key 67 velocity 86 length 768\n"
                                         "4096 key 60 velocity 64 length 1024\n"
                                         "5120 key 62 velocity 64 length 1024\n"
                                         "6144 key 60 velocity 64 length 2048\n"
                                         "6144 key 64 velocity 64 length 2048\n"
                                         "6144 key 67 velocity 64 length 2048\n");
}

TEST_F(StandardArticulationsTest, EachStandardArticulationIsDrawnWithTheMusicFontAndPlaysOnItsKey) {
    for (const StandardArticulation& standard : StandardArticulations()) {
        SCOPED_TRACE(std::string(1, char(standard.character)));
        const ArticDef def(OnKey(standard.metatoolKey));
        EXPECT_EQ(FindStandardArticulation(def), &standard) << "the definition draws its own character";
        const bool plays = standard.durationPercent != 100 || standard.velocityPercent != 100;
        EXPECT_EQ((def.flags2 & ArticDef::kChangesPlayback) != 0, plays);
    }
}

} // namespace standard_articulations
