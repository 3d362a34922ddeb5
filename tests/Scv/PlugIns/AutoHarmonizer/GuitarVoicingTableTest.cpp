// The guitar voicing table as built at start-up: its runs by chord class and melody interval, how its fingerings
// spread over melody strings, popularity, kinds, marks and played strings, repeated fingerings, the entries a
// chord-melody guitarist reads first, and that every fingering sounds its named chord under the melody.

#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace harm;

// Rebuilds the global voicing table for each test and frees it afterwards, so the tests may hold
// pointers into it only while they run. The table is one array in which each pair of chord class
// and melody interval owns a stretch bounded by Start and an exclusive End. The tests pin the
// stretches first, then totals over the entire array, then musical rules for each voicing, and
// last some particular entries. The short name for an unplayed string keeps the fret lists
// readable; those lists run from the highest string to the lowest.
constexpr int X = kNotPlayed;

class GuitarVoicingTable : public ::testing::Test {
protected:
    void SetUp() override {
        AssignGuitarChordsForChordMelodies();
        // The indexes describe runs in the filled array, so the fingerings have to be assigned
        // first.
        AssignTheStartAndEndIndexes();
    }
    void TearDown() override { FreeGuitarVoicings(); }

    static std::vector<const GuitarVoicing*> Voicings() {
        // The pointers refer to the table's own storage, which lets a caller recover the slot
        // number by subtracting GC; they dangle once TearDown has freed it.
        std::vector<const GuitarVoicing*> all;
        for (int i = 0; i < GuitarTable().GChordIndex; ++i)
            all.push_back(&GuitarTable().GC[i]);
        return all;
    }
    // An open string has fret 0 and counts as played; only the X mark is left out.
    static int Played(const GuitarVoicing& v) {
        return static_cast<int>(std::count_if(v.frets, v.frets + kGuitarStrings, [](uint8_t f) { return f != X; }));
    }
};

TEST_F(GuitarVoicingTable, EveryChordClassAndMelodyIntervalHasItsRun) {
    // Rows are chord classes 0 to 7 and columns are melody intervals 0 to 11 in semitones. A zero
    // means that the class has no voicing for that melody note. The first two rows add up to 242 +
    // 239 = 481, where class 2 begins.
    const int counts[8][12] = {
        {33, 0, 25, 0, 39, 11, 21, 40, 0, 23, 25, 25}, {37, 0, 22, 0, 34, 12, 21, 36, 10, 22, 22, 23},
        {30, 0, 32, 42, 0, 26, 0, 45, 0, 31, 26, 28},  {33, 0, 27, 34, 0, 28, 0, 42, 0, 39, 34, 34},
        {20, 11, 14, 0, 0, 12, 0, 14, 0, 12, 13, 0},   {9, 0, 0, 13, 0, 11, 14, 0, 0, 0, 13, 0},
        {9, 0, 9, 9, 0, 9, 9, 0, 9, 9, 0, 9},          {55, 26, 23, 19, 41, 6, 32, 38, 31, 37, 33, 0}};
    const GuitarTableState& t = GuitarTable();
    EXPECT_EQ(t.gErrorDuringInit, 0) << "every fixed fingering keeps the table's rules";
    EXPECT_EQ(t.GChordIndex, 1581);
    EXPECT_EQ(t.TotalGuitarChordsDefined, 1581);
    EXPECT_EQ(t.Start[0][0], 0);
    int previousEnd = 0;
    // Two more classes than the list has rows are visited, because the index arrays have room for
    // them; both must stay empty.
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < 12; ++i) {
            const int want = c < 8 ? counts[c][i] : 0;
            EXPECT_EQ(t.End[c][i] - t.Start[c][i], want) << "class " << c << ", interval " << i;
            if (want == 0) {
                // An empty run is stored as 0 to 0, not at the current place in the table, so it
                // must not move previousEnd. In class 0, interval 0 covers 0 to 33, interval 1 is
                // empty, and interval 2 starts at 33 and ends at 58.
                EXPECT_EQ(t.Start[c][i], 0) << "class " << c << ", interval " << i;
                continue;
            }
            EXPECT_EQ(t.Start[c][i], previousEnd) << "the runs follow each other, class " << c << ", interval " << i;
            previousEnd = t.End[c][i];
        }
    // The four batches: classes 0-1, 2, 3-5, 6-7.
    EXPECT_EQ(t.Start[2][0], 481);
    EXPECT_EQ(t.Start[3][0], 481 + 260);
    EXPECT_EQ(t.Start[6][0], 481 + 260 + 427);
    EXPECT_EQ(t.GChordIndex - t.Start[6][0], 413);
}

TEST_F(GuitarVoicingTable, TheFingeringsSpreadOverStringsPopularityKindsAndMarks) {
    std::map<int, int> strings, popularity, kinds, flags, played;
    // The key leaves out popularity, kind, flags and name, so the same frets stored again under
    // another style mark count as a repeat.
    std::map<std::tuple<int, int, int, std::vector<int>>, int> fingerings;
    int lowest = 99, highest = 0;
    for (const GuitarVoicing* v : Voicings()) {
        ++strings[v->stringCode];
        ++popularity[v->popularity];
        ++kinds[v->kind];
        ++flags[v->flags];
        ++played[Played(*v)];
        ++fingerings[{v->chordClass, v->melodyInterval, v->stringCode, std::vector<int>(v->frets, v->frets + 6)}];
        for (const uint8_t f : v->frets)
            if (f != X) {
                lowest = std::min<int>(lowest, f);
                highest = std::max<int>(highest, f);
            }
    }
    // Each of these four distributions adds up to the 1581 entries. An added, removed or re-marked
    // fingering therefore changes numbers in several of them and in the run counts above.
    EXPECT_EQ(strings, (std::map<int, int>{{'2', 571}, {'3', 522}, {'4', 370}, {'5', 106}, {'6', 12}}));
    EXPECT_EQ(popularity, (std::map<int, int>{{40, 1107}, {41, 451}, {42, 16}, {43, 7}}));
    EXPECT_EQ(kinds, (std::map<int, int>{{kExact, 1038}, {kEmbellished, 543}}));
    // The barre flag combines with either style flag, giving 72 + 19 + 23 = 114 barre voicings,
    // but no entry carries both style flags. Comparing whole maps also rejects a combination that
    // is not listed.
    EXPECT_EQ(flags, (std::map<int, int>{{0, 815},
                                         {kBarreFlag, 72},
                                         {kStyleAFlag, 292},
                                         {kStyleAFlag | kBarreFlag, 19},
                                         {kStyleBFlag, 360},
                                         {kStyleBFlag | kBarreFlag, 23}}));
    // The map is ordered by its key, so its first and last entries give the fewest and the most
    // strings played.
    EXPECT_EQ(played.begin()->first, 2);
    EXPECT_EQ(played.rbegin()->first, 6);
    EXPECT_EQ(played[4], 783);
    for (const auto& [count, voicings] : played)
        EXPECT_LE(voicings, played[4]) << "four strings are played most often, not " << count;
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 15);
    EXPECT_EQ(fingerings.size(), 1114u);
    // Turns the counts around: the key is how many times a fingering occurs, the value how many
    // fingerings occur that often. With 1114 distinct ones and 343 repeated, 771 stand once, and
    // the repeated ones fill the other 1581 - 771 = 810 slots.
    std::map<int, int> repeats;
    for (const auto& [fingering, times] : fingerings)
        ++repeats[times];
    EXPECT_EQ(1114 - repeats[1], 343) << "fingerings that stand more than once";
    EXPECT_EQ(repeats.rbegin()->first, 5);
}

TEST_F(GuitarVoicingTable, EveryFingeringSoundsItsChordBelowTheMelody) {
    const std::map<int, std::set<std::string>> names = {
        {0, {"Maj", "6", "69", "Maj7", "Maj9", "Maj9#1", "2", "9", "maj", "maj7"}},
        {1, {"Maj7", "Maj", "6", "69", "Maj9", "Maj9#1", "2", "9", "maj7"}},
        {2, {"m", "m7", "m6", "mMaj7", "mmaj7", "m9", "m69", "m11", "m13"}},
        {3, {"m7", "m6", "mMaj7", "mmaj7", "m", "m9", "m69", "m11", "m13"}},
        {4, {"sus7", "sus"}},
        {5, {"m7b5"}},
        {6, {"dim"}},
        {7, {"7",    "9",    "13",    "7b9",   "7#5",   "7b5",  "7#9",  "13b9", "13b5", "7b9b13", "9b13", "9b5", "9#5",
             "sus7", "7b13", "7b5b9", "7b9b5", "13#11", "13#9", "9#11", "7alt", "7Aug", "13#5",   "#9#5", "b13"}}};
    // The chord of each class, which an exact voicing plays below its melody with nothing added.
    const std::set<int> chords[8] = {{0, 4, 7},     {0, 4, 7, 11}, {0, 3, 7},    {0, 3, 7, 10},
                                     {0, 5, 7, 10}, {0, 3, 6, 10}, {0, 3, 6, 9}, {0, 4, 7, 10}};
    // Collects the names met in each class, so that the list is checked both ways: no voicing has
    // an unlisted name, and no listed name goes unused.
    std::map<int, std::set<std::string>> used;
    for (const GuitarVoicing* v : Voicings()) {
        // Turns the string code into an index into Open and frets: '2' gives 0, the highest
        // string, and '6' gives 4. The lowest string, index 5, never carries the melody.
        const int s = v->stringCode - kFirstStringCode;
        // Stops the test instead of only noting the failure, because s indexes both arrays from
        // here on.
        ASSERT_TRUE(s >= 0 && s < 5) << GetGuitarChordString(static_cast<int>(v - GuitarTable().GC));
        // Voicings are stored as if the chord's root were C, so the pitch modulo 12 is itself the
        // interval. Fret 8 on the top E string gives 4 + 8 = 12, which is interval 0.
        EXPECT_EQ((Open[s] + v->frets[s]) % 12, v->melodyInterval);
        // Starts one semitone above the melody so that the melody string, the first one visited,
        // passes the same strict comparison as the strings below it.
        int above = Open[s] + v->frets[s] + 1;
        for (int k = s; k < kGuitarStrings; ++k) {
            // A skipped string leaves the bound alone, so the next played string is compared with
            // the last one that sounded. In {8, 5, 5, 5, X, 8} the lowest string is measured
            // against the fourth.
            if (v->frets[k] == X)
                continue;
            const int pitch = Open[k] + v->frets[k];
            EXPECT_LT(pitch, above) << "each lower string sounds below the one above it, slot " << v - GuitarTable().GC;
            above = pitch;
            // The melody string is exempt, since a melody note may lie outside the plain chord,
            // and so are embellished voicings, which may add tones. For {8, 5, 5, 5, X, 8} the
            // strings under the melody give 4, 0, 7 and 0, all in class 0's chord.
            if (k > s && v->kind == kExact) {
                EXPECT_TRUE(chords[v->chordClass].count(pitch % 12)) << "slot " << v - GuitarTable().GC;
            }
        }
        // A sounding string above the melody's string could cover the melody, so all of them must
        // be marked unplayed.
        for (int k = 0; k < s; ++k)
            EXPECT_EQ(v->frets[k], X);
        EXPECT_TRUE(names.at(v->chordClass).count(v->name.Str())) << v->name.Str();
        used[v->chordClass].insert(v->name.Str());
    }
    for (const auto& [chordClass, list] : names)
        EXPECT_EQ(used[chordClass], list) << "every name of class " << chordClass << " is played";
    // The longest run is class 7 with interval 0, the same 55 as in the list of run lengths.
    int longest = 0;
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < 12; ++i)
            longest = std::max(longest, GuitarTable().End[c][i] - GuitarTable().Start[c][i]);
    EXPECT_EQ(longest, 55) << "the chooser scans at most one run of 55";
}

TEST_F(GuitarVoicingTable, TheTellingEntriesStandInTheirRuns) {
    struct Entry {
        int chordClass, interval;
        char string;
        int popularity, kind;
        std::vector<int> frets;
        int flags;
        std::string name;
    };
    // In the last entry the melody is on string code '6': fret 7 on the A string gives 9 + 7 = 16,
    // interval 4, and fret 6 on the low E string gives 10. Third and seventh alone stand for the
    // chord, with only two strings played.
    const Entry telling[] = {{0, 0, '2', 40, kExact, {8, 8, 9, 10, X, X}, 0, "Maj"},
                             {0, 0, '2', 40, kExact, {8, 5, 5, 5, X, 8}, kBarreFlag, "Maj"},
                             {0, 0, '2', 41, kExact, {8, X, X, 5, 7, X}, kStyleAFlag, "Maj"},
                             {0, 0, '2', 40, kEmbellished, {8, 8, 9, 12, X, X}, kStyleBFlag, "2"},
                             {0, 0, '3', 40, kExact, {X, 1, 0, 2, 3, X}, 0, "Maj"},
                             {0, 4, '2', 43, kEmbellished, {12, 13, 12, 10, X, X}, 0, "Maj"},
                             {3, 0, '2', 40, kExact, {8, 8, 8, 8, X, X}, 0, "m7"},
                             {6, 0, '2', 40, kExact, {8, 7, 8, 7, X, X}, 0, "dim"},
                             {7, 0, '2', 40, kExact, {8, 8, 9, 8, X, X}, 0, "7"},
                             {7, 4, '6', 40, kExact, {X, X, X, X, 7, 6}, 0, "7"}};
    const GuitarTableState& t = GuitarTable();
    // Compares every stored property, so an entry that differs only in its flags or popularity is
    // not taken for the one asked for.
    const auto same = [](const GuitarVoicing& v, const Entry& e) {
        return v.chordClass == e.chordClass && v.melodyInterval == e.interval && v.stringCode == e.string &&
               v.popularity == e.popularity && v.kind == e.kind && std::vector<int>(v.frets, v.frets + 6) == e.frets &&
               v.flags == e.flags && v.name.Str() == e.name;
    };
    for (const Entry& e : telling) {
        bool found = false;
        // Searching only the entry's own run makes the test fail when a voicing exists but its run
        // bounds are wrong.
        for (int i = t.Start[e.chordClass][e.interval]; i < t.End[e.chordClass][e.interval]; ++i)
            found = found || same(t.GC[i], e);
        EXPECT_TRUE(found) << "class " << e.chordClass << ", interval " << e.interval << ", " << e.name;
    }
    EXPECT_TRUE(same(t.GC[0], telling[0])) << "the table's first entry";
    // Here the order matters as well as the content: three shapes, each stored three times, first
    // unmarked, then with style B, then with style A.
    const Entry diminished[] = {{6, 0, '2', 40, kExact, {8, 7, 8, 7, X, X}, 0, "dim"},
                                {6, 0, '2', 40, kExact, {8, 7, 8, 7, X, X}, kStyleBFlag, "dim"},
                                {6, 0, '2', 40, kExact, {8, 7, 8, 7, X, X}, kStyleAFlag, "dim"},
                                {6, 0, '3', 40, kExact, {X, 13, 11, 13, 12, X}, 0, "dim"},
                                {6, 0, '3', 40, kExact, {X, 13, 11, 13, 12, X}, kStyleBFlag, "dim"},
                                {6, 0, '3', 40, kExact, {X, 13, 11, 13, 12, X}, kStyleAFlag, "dim"},
                                {6, 0, '4', 40, kExact, {X, X, 5, 4, X, 5}, 0, "dim"},
                                {6, 0, '4', 40, kExact, {X, X, 5, 4, X, 5}, kStyleBFlag, "dim"},
                                {6, 0, '4', 40, kExact, {X, X, 5, 4, X, 5}, kStyleAFlag, "dim"}};
    // The loop below reads nine slots from the run's start, so a shorter run must stop the test
    // before it compares entries of the next run.
    ASSERT_EQ(t.End[6][0] - t.Start[6][0], 9);
    for (int n = 0; n < 9; ++n)
        EXPECT_TRUE(same(t.GC[t.Start[6][0] + n], diminished[n])) << "diminished run, entry " << n;
}

} // namespace
