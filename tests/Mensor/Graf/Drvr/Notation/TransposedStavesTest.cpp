// Transposing staves drawn at written pitch while the document shows transposed pitches, at sounding pitch in
// concert pitch: the same stored notes, their heads moved by the transposition's steps, their accidentals those of
// the key the staff shows.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"

#include <map>
#include <sstream>

namespace {

// The music font's black notehead and accidentals.
constexpr int kBlackHead = 207;
constexpr int kSharp = '#', kFlat = 'b', kNatural = 'n';
constexpr int32_t kStaffStepUnits = 12;

struct DrawnStaff {
    std::vector<int> heads;  // the heads' heights in measure 1
    std::string accidentals; // the accidentals drawn in measure 1, in order
    std::string key;         // the key signature's accidentals
};

// Measure 1 of each staff, read from the page's display-list dump; the system's key signatures (drawn for the staves
// that have one, from the top) under -1, -2, ...
std::map<int, DrawnStaff> ReadMeasureOne(const std::string& dump) {
    std::map<int, DrawnStaff> staves;
    std::istringstream in(dump);
    std::string line;
    int inst = 0;
    bool inKey = false;
    int keyCount = 0;
    while (std::getline(in, line)) {
        if (line.find("DLDATA_MARKER_MEAS:") != std::string::npos) {
            inst = 0;
        } else if (const size_t at = line.find("DLDATA_MARKER_INST_MEAS: meas = 1, inst = "); at != std::string::npos) {
            inst = std::stoi(line.substr(at + 42));
        } else if (line.find("DLDATA_MARKER_OBJECT:\tKEYSIG") != std::string::npos) {
            inKey = true;
            ++keyCount;
        } else if (line.find("DLDATA_MARKER_END") != std::string::npos) {
            inKey = false;
        } else if (const size_t c = line.find("DLDATA_DRAWCHAR: #"); c != std::string::npos) {
            const int code = std::stoi(line.substr(c + 18));
            const int y = static_cast<int>(std::stod(line.substr(line.rfind(", ") + 2)));
            if (inKey) {
                staves[-keyCount].key += static_cast<char>(code);
            } else if (inst != 0 && code == kBlackHead) {
                staves[inst].heads.push_back(y);
            } else if (inst != 0 && (code == kSharp || code == kFlat || code == kNatural)) {
                staves[inst].accidentals += static_cast<char>(code);
            }
        }
    }
    return staves;
}

class TransposedStavesTest : public PageLayoutTest {
protected:
    void TearDown() override {
        SetDisplayTransposed(true);
        PageLayoutTest::TearDown();
    }
};

} // namespace

TEST_F(TransposedStavesTest, WrittenNotesAndKeysWhereTransposedPitchesShowSoundingOnesInConcertPitch) {
    // Every staff holds the sounding C4, F4, B-flat 4 and F-sharp 4 in C major; staff 1 does not transpose.
    struct Staff {
        const char* what;
        uint16_t transposition;
        int steps;               // written above sounding
        const char* accidentals; // as drawn at written pitch
        const char* key;         // the key signature it shows
    };
    using namespace TranspositionWord;
    const Staff staves[] = {
        {"flute", 0, 0, "b#", ""},
        {"clarinet in B flat: a step up, two sharps (C natural, G sharp)", 2 | (1 << IntervalShift), 1, "n#", "##"},
        {"horn in F: a fifth up, one sharp (F natural, C sharp)", 1 | (4 << IntervalShift), 4, "n#", "#"},
        {"clarinet in B flat without keys: a major second up (G sharp)", Chromatic | (1 << ChromaticIntervalShift), 1,
         "#", ""},
        {"guitar: an octave up", KeepKey | (7 << IntervalShift), 7, "b#", ""},
    };
    const int count = static_cast<int>(std::size(staves));
    StartAfresh({"transposing", [&](ScoreBuilder& b) {
                     b.Measures(1);
                     for (int16_t s = 1; s <= count; ++s) {
                         b.Staff(s);
                         b.Layer(s, 1, 0,
                                 {Note(QUARTER, {ToneCodeOf(0)}), Note(QUARTER, {ToneCodeOf(3)}),
                                  Note(QUARTER, {ToneCodeOf(6, -1)}), Note(QUARTER, {ToneCodeOf(3, 1)})});
                         StaffSpec spec(s);
                         spec.transposition = staves[s - 1].transposition;
                         ASSERT_TRUE(spec.Save(s));
                     }
                 }});
    SetDisplayTransposed(false);
    BeginBitmap(96);
    const std::map<int, DrawnStaff> concert = ReadMeasureOne(DrawAndDump(1));
    GetGState().EndDrawing();
    SetDisplayTransposed(true);
    BeginBitmap(96);
    const std::map<int, DrawnStaff> written = ReadMeasureOne(DrawAndDump(1));
    GetGState().EndDrawing();
    std::vector<std::string> keys;
    for (const Staff& staff : staves)
        if (*staff.key)
            keys.emplace_back(staff.key);
    for (size_t k = 0; k < keys.size(); ++k)
        EXPECT_EQ(written.count(-1 - static_cast<int>(k)) ? written.at(-1 - static_cast<int>(k)).key : "", keys[k]);
    EXPECT_EQ(written.count(-1 - static_cast<int>(keys.size())), 0u);
    EXPECT_EQ(concert.count(-1), 0u) << "concert pitch: C major on every staff";
    for (int s = 1; s <= count; ++s) {
        const Staff& staff = staves[s - 1];
        SCOPED_TRACE(staff.what);
        ASSERT_EQ(concert.count(s), 1u);
        ASSERT_EQ(written.count(s), 1u);
        const DrawnStaff &c = concert.at(s), &w = written.at(s);
        ASSERT_EQ(c.heads.size(), 4u);
        ASSERT_EQ(w.heads.size(), 4u);
        for (size_t n = 0; n < 4; ++n)
            EXPECT_EQ(w.heads[n] - c.heads[n], staff.steps * kStaffStepUnits) << "note " << n;
        EXPECT_EQ(c.accidentals, "b#") << "concert pitch: the sounding notes' accidentals";
        EXPECT_EQ(w.accidentals, staff.accidentals);
    }
}
