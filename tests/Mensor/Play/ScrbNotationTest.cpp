// Quantised notes written as entries: the written pieces that respect the beats, rests in the gaps, ties between
// the pieces of a note, chords and grace notes.
#include "Mensor/Play/ScrbNotation.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// The beat is given in ticks, so a compound meter is passed as its felt beats: six-eight is
// Meter(2, QUARTER + EIGHTH), two beats of 1536 ticks, and its measure is the 3072 ticks of a
// dotted half.
TimeSig Meter(int16_t beats, int16_t beat) {
    TimeSig ts;
    ts.beats = beats;
    ts.beatDuration = beat;
    return ts;
}

// Each case asks for only the first written piece of a span. A caller gets the rest by asking
// again from start plus the returned length, and 0 means the span is used up.
TEST(ScrbNotationTest, NextNotatedLengthRespectsTheBeats) {
    struct Case {
        const char* name;
        TimeSig ts;
        // Both are positions in the measure, not a start and a length: EIGHTH to DOTTED_QUARTER is
        // 512 to 1536, one beat long.
        int32_t start, end;
        bool dots, rest;
        int32_t expected;
    };
    const TimeSig common = Meter(4, QUARTER), threeFour = Meter(3, QUARTER), sixEight = Meter(2, QUARTER + EIGHTH);
    // With a quarter of 1024 ticks, a note from 512 to 1536 or to 2048 stays whole (1024 and
    // 1536), but one from 512 to 2560 is cut at the beat at 1024 and gives 512. Rests are cut more
    // strictly: 1024 to 3072 is one half for a note, yet a rest stops at the middle, 2048, and
    // gives 1024. In six-eight the beat lies at 1536, so 1024 to 2048 gives 512.
    const Case cases[] = {
        {"two beats from the second beat: one half note", common, QUARTER, DOTTED_HALF, true, false, HALF},
        {"the same silence: cut at the middle", common, QUARTER, DOTTED_HALF, true, true, QUARTER},
        {"two and a half beats from the second beat: cut at the middle", common, QUARTER, DOTTED_HALF + EIGHTH, true,
         false, QUARTER},
        {"half a beat late, one beat long: a syncopation written whole", common, EIGHTH, DOTTED_QUARTER, true, false,
         QUARTER},
        {"half a beat late, one and a half beats long: whole", common, EIGHTH, HALF, true, false, DOTTED_QUARTER},
        {"half a beat late, two beats long: to the next beat", common, EIGHTH, HALF + EIGHTH, true, false, EIGHTH},
        {"the same silence: to the next beat", common, EIGHTH, DOTTED_QUARTER, true, true, EIGHTH},
        {"half a beat into the second beat: to the next beat", common, DOTTED_QUARTER, HALF + EIGHTH, true, false,
         EIGHTH},
        {"one and a half beats from the downbeat: dotted", common, 0, DOTTED_QUARTER, true, false, DOTTED_QUARTER},
        {"the same without dots: the beat", common, 0, DOTTED_QUARTER, false, false, QUARTER},
        {"whole measure", common, 0, WHOLE, true, false, WHOLE},
        {"three-four silence after a quarter: one beat", threeFour, QUARTER, DOTTED_HALF, false, true, QUARTER},
        {"six-eight whole measure: dotted half", sixEight, 0, DOTTED_HALF, true, false, DOTTED_HALF},
        {"six-eight across the second beat: to the beat", sixEight, QUARTER, HALF, true, false, EIGHTH},
        {"nothing to write", common, HALF, HALF, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextNotatedLength(c.start, c.end, c.ts.GetDuration(), c.ts, c.dots, c.rest), c.expected);
    }
    // The options are global and this test has no fixture of its own to restore them, so the
    // defaults are put back at the end. EXPECT_EQ rather than an assertion that returns early
    // makes sure that line is reached.
    GetNotationOptions().softEbeats = false;
    EXPECT_EQ(NextNotatedLength(EIGHTH, DOTTED_QUARTER, WHOLE, common, true, false), EIGHTH)
        << "without the syncopated figures a note half a beat late is tied over the beat";
    GetNotationOptions() = NotationOptions{};
}

// Make builds a capture list by hand and Notate turns it into a text of the graph, so a test can
// compare a whole 4/4 measure, rests and ties included, with one string.
class ScrbNotationListTest : public ScoreTest {
protected:
    // Tuples are {attack, release, key} in ticks from the start of the measure. Equal attack and
    // release give a note without length, which is notated as a grace note. The list has 128 slots
    // and one is needed for the end mark, so at most 127 notes fit.
    static ScrbList Make(const std::vector<std::tuple<int32_t, int32_t, int>>& notes) {
        ScrbList list;
        list.SetSize(128);
        for (int i = 0; i < 128; ++i)
            list[i].Clear();
        int i = 0;
        for (auto [attack, release, key] : notes) {
            // Quantised and performed times are set alike, so the notation under test sees notes
            // that were played exactly on the grid.
            list[i].attack = list[i].performedAttack = attack;
            list[i].release = list[i].performedRelease = release;
            list[i].key = static_cast<uint8_t>(key);
            list[i].flags = ScrbFlag::kInUse;
            ++i;
        }
        // An attack of kNoTime ends the list. With no notes the mark lands in slot 0, which is how
        // the empty list is made.
        list[i].attack = list[i].release = kNoTime;
        return list;
    }
    // The list is taken by value, so whatever notating does to it stays in the copy and the const
    // cases can be passed directly.
    static std::string Notate(ScrbList list) {
        TGRAF graph;
        list.Notate(0, graph, true, WHOLE, Meter(4, QUARTER), GetCMajorKeySigInfo());
        return DumpFrame(graph);
    }
};

// In the expected texts a note is tone code#id:flags. The tone code is the step from the tonic
// times 16 plus an alteration, where 1 is a sharp and 9 a flat: key 54 is four steps below middle
// C and raised, -64 + 1 = -63, and key 56 is two steps below and lowered, -32 + 9 = -23.
TEST_F(ScrbNotationListTest, ChordsRestsGraceNotesAndTies) {
    // The keys are 48, 50 and so on up to 72 in whole tones. Eleven are kept, so 68 (tone code 89)
    // is the last one written and 70 and 72 drop out.
    std::vector<std::tuple<int32_t, int32_t, int>> thirteen;
    for (int k = 0; k < 13; ++k)
        thirteen.emplace_back(0, QUARTER, 48 + 2 * k);
    struct Case {
        const char* name;
        ScrbList list;
        const char* expected;
    };
    // Tie flags show in the G held from 512 to 2560: its pieces of 512, 1024 and 512 ticks carry
    // C0000000 (tied on), E0000000 (tied both ways) and A0000000 (tied back only), so 40000000
    // marks a tie forward and 20000000 a tie backward. The grace note comes last in its list but
    // is written before the chord at 1024, with an actual duration of 0. In the two-voice case the
    // held C is seven steps up, 112, so the rest stands at step one, 16.
    const Case cases[] = {
        {"a chord of thirteen keys keeps the lowest eleven, spelled by the table of C major: F sharp, A flat and "
         "B flat, each showing its accidental",
         Make(thirteen),
         "0: entry 0 at 0 dura 1024 act 1024 ef C0000000 xef 0080 notes -112#1:84000000 -96#2:88000000 "
         "-80#3:84000000 -63#4:89000000 -23#5:85000000 -7#6:89000000 0#7:84000000 16#8:88000000 32#9:84000000 "
         "49#10:89000000 89#11:81000000\n"
         "1: entry 0 at 1024 dura 1024 act 1024 ef 81000000 xef 0080 notes\n"
         "2: entry 0 at 2048 dura 2048 act 2048 ef 81000000 xef 0080 notes\n"},
        {"a grace note before a chord", Make({{QUARTER, HALF, 60}, {QUARTER, HALF, 64}, {QUARTER, QUARTER, 62}}),
         "0: entry 0 at 0 dura 1024 act 1024 ef 81000000 xef 0080 notes\n"
         "1: entry 0 at 1024 dura 512 act 0 ef C0800001 xef 0080 notes 16#1:80000000\n"
         "2: entry 0 at 1024 dura 1024 act 1024 ef C0000000 xef 0080 notes 0#1:80000000 32#2:80000000\n"
         "3: entry 0 at 2048 dura 2048 act 2048 ef 81000000 xef 0080 notes\n"},
        {"a note from the second half of a beat to the middle: tied pieces", Make({{EIGHTH, HALF + EIGHTH, 67}}),
         "0: entry 0 at 0 dura 512 act 512 ef 81000000 xef 0080 notes\n"
         "1: entry 0 at 512 dura 512 act 512 ef C0000000 xef 0080 notes 64#1:C0000000\n"
         "2: entry 0 at 1024 dura 1024 act 1024 ef C0000000 xef 0080 notes 64#1:E0000000\n"
         "3: entry 0 at 2048 dura 512 act 512 ef C0000000 xef 0080 notes 64#1:A0000000\n"
         "4: entry 0 at 2560 dura 512 act 512 ef 81000000 xef 0080 notes\n"
         "5: entry 0 at 3072 dura 1024 act 1024 ef 81000000 xef 0080 notes\n"},
        {"a longer note over a later one opens a second voice and is the upper voice; the second voice's rest "
         "stands six steps below it",
         Make({{0, HALF, 72}, {QUARTER, HALF, 60}}),
         "0: entry 0 at 0 dura 2048 act 2048 ef E0000001 xef 0080 notes 112#1:80000000\n"
         "1: entry 0 at 0 dura 1024 act 1024 ef 90000000 xef 0080 notes 16#31:80000000\n"
         "2: entry 0 at 1024 dura 1024 act 1024 ef D0000000 xef 0080 notes 0#1:80000000\n"
         "3: entry 0 at 2048 dura 2048 act 2048 ef 81000000 xef 0080 notes\n"},
    };
    // The graph text covers positions, durations, flags and tone codes together, so a change to
    // any of them shows up here as a changed string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Notate(c.list), c.expected);
    }
    // This mirrors the last case. The held key 48 lies at step -7, so the rest six steps above it
    // stands at step -1, tone code -16. The lowest bit of ef moves as well: here it is set on the
    // second voice's entries, in the case above on the held note, each time on the upper voice.
    EXPECT_EQ(Notate(Make({{0, HALF, 48}, {QUARTER, HALF, 64}})),
              "0: entry 0 at 0 dura 2048 act 2048 ef E0000000 xef 0080 notes -112#1:80000000\n"
              "1: entry 0 at 0 dura 1024 act 1024 ef 90000001 xef 0080 notes -16#31:80000000\n"
              "2: entry 0 at 1024 dura 1024 act 1024 ef D0000001 xef 0080 notes 32#1:80000000\n"
              "3: entry 0 at 2048 dura 2048 act 2048 ef 81000000 xef 0080 notes\n")
        << "a lower held note leaves the second voice the upper one, its rest six steps above the held note";
    // The option is global and holds for every later call, so this check has to come after the
    // ones that expect two voices.
    GetNotationOptions().noVoice2 = true;
    EXPECT_EQ(Notate(Make({{0, HALF, 72}, {QUARTER, HALF, 60}})),
              "0: entry 0 at 0 dura 1024 act 1024 ef C0000000 xef 0080 notes 112#1:80000000\n"
              "1: entry 0 at 1024 dura 1024 act 1024 ef C0000000 xef 0080 notes 0#1:80000000\n"
              "2: entry 0 at 2048 dura 2048 act 2048 ef 81000000 xef 0080 notes\n")
        << "with one voice only, a longer note is cut at the next attack";
}

// Both notes are marked as going on past the bar line. When one voice forces the G to end at the
// C's attack, whatever would carry the G into the next measure must be told to forget it;
// otherwise the G would be taken up again there.
TEST_F(ScrbNotationListTest, ANoteTiedOverTheBarLineThatTheNextChordCutsStopsThere) {
    // Records the key and channel of every note it is told to drop, in call order, so that a
    // missing call and a surplus call both fail the comparison.
    struct Carrier : HeldNoteCarrier {
        std::vector<std::pair<int, int>> removed;
        int RemoveHeldNote(uint8_t key, uint8_t channel) override {
            removed.emplace_back(key, channel);
            return 0;
        }
    };
    struct Case {
        const char* name;
        bool oneVoice;
        std::vector<std::pair<int, int>> removed;
        const char* expected;
    };
    // With one voice the G is cut to 1024 ticks and loses its forward tie (80000000), and {67, 2}
    // is reported, its key and channel. With two voices it keeps 2048 ticks and the tie
    // (C0000000), and nothing is reported. The second voice's rest stands at 160, step ten, six
    // above the G's step four.
    const Case cases[] = {
        {"one voice: the G ends at the C's attack and no longer goes on",
         true,
         {{67, 2}},
         "0: entry 0 at 0 dura 2048 act 2048 ef 81000000 xef 0080 notes\n"
         "1: entry 0 at 2048 dura 1024 act 1024 ef C0000000 xef 0080 notes 64#1:80000000\n"
         "2: entry 0 at 3072 dura 1024 act 1024 ef C0000000 xef 0080 notes 112#1:C0000000\n"},
        {"two voices: the G holds under the C and goes on",
         false,
         {},
         "0: entry 0 at 0 dura 2048 act 2048 ef 81000000 xef 0080 notes\n"
         "1: entry 0 at 2048 dura 2048 act 2048 ef E0000000 xef 0080 notes 64#1:C0000000\n"
         "2: entry 0 at 2048 dura 1024 act 1024 ef 90000001 xef 0080 notes 160#31:80000000\n"
         "3: entry 0 at 3072 dura 1024 act 1024 ef D0000001 xef 0080 notes 112#1:C0000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Carrier carrier;
        // The carrier is registered by address and lives only for one turn of the loop, so it is
        // unregistered before the turn ends. Otherwise a dangling pointer would stay behind for
        // later notating.
        SetHeldNoteCarrier(&carrier);
        // Set in both cases, since the value chosen for the first would otherwise still hold for
        // the second.
        GetNotationOptions().noVoice2 = c.oneVoice;
        // A G held from the middle of the measure over the bar line, a C from the last beat over it too.
        ScrbList list = Make({{HALF, WHOLE, 67}, {HALF + QUARTER, WHOLE, 72}});
        // Make leaves these fields cleared, so the tie and the channel are added afterwards.
        // Channel 2 is a value the carrier can only have got from the note itself.
        for (int i = 0; i < 2; ++i) {
            list[i].flags |= ScrbFlag::kTiedToNext;
            list[i].channel = 2;
        }
        EXPECT_EQ(Notate(list), c.expected);
        EXPECT_EQ(carrier.removed, c.removed);
        SetHeldNoteCarrier(nullptr);
    }
}

// The alteration counts from the note the key itself has on that step, not from the natural: in D
// major the seventh step is C sharp, so C natural is 0x69, step six lowered.
TEST_F(ScrbNotationListTest, KeysOutsideTheScaleAreSpelledFromTheKey) {
    struct Case {
        const char* name;
        uint16_t keyWord;
        int key;
        int16_t toneCode; // displacement from the tonic in bits 4 on, the alteration below
    };
    // Below the tonic the step is negative and the alteration is still added: G sharp in A minor
    // is -1 x 16 + 1 = -15. In F major key 71 is step three above F, 3 x 16 + 1 = 0x31.
    const Case cases[] = {
        {"C major: D flat", 0, 61, 0x19},
        {"C major: F sharp", 0, 66, 0x31},
        {"F major: B natural is B flat raised", 0x00FF, 71, 0x31},
        {"F major: A flat", 0x00FF, 68, 0x29},
        {"D major: C natural is C sharp lowered", 2, 72, 0x69},
        {"D major: E flat", 2, 63, 0x19},
        {"A minor: the leading note G sharp, a step below the tonic", 0x0100, 68, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrbList list = Make({{0, WHOLE, c.key}});
        TGRAF graph;
        list.Notate(0, graph, true, WHOLE, Meter(4, QUARTER), KeySigInfo(c.keyWord));
        // Guards the GetEntry(0) below. A failure here ends the whole test, so the remaining keys
        // are not tried.
        ASSERT_GE(graph.GetEntryCount(), 1);
        EXPECT_EQ(graph.GetEntry(0)->notes[0].tcd, c.toneCode);
    }
}

// The score gets one measure and one staff first, so that WriteFrame has a place to write to and
// the layer can be read back.
TEST_F(ScrbNotationListTest, OnlyFramesWithNotesAreWritten) {
    ScoreBuilder().Measures(1).Staff(1);
    TGRAF rests;
    ScrbList empty = Make({});
    empty.Notate(0, rests, true, WHOLE, Meter(4, QUARTER), GetCMajorKeySigInfo());
    // Silence is still notated: an empty list fills the measure with a single entry. It is
    // WriteFrame that holds it back, returning false and leaving the layer empty.
    EXPECT_EQ(rests.GetEntryCount(), 1);
    EXPECT_FALSE(empty.WriteFrame(rests, 1, 1, 0, 3));
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 0);

    TGRAF notes;
    ScrbList one = Make({{0, WHOLE, 48}});
    one.Notate(3, notes, true, WHOLE, Meter(4, QUARTER), GetCMajorKeySigInfo());
    EXPECT_TRUE(one.WriteFrame(notes, 1, 1, 0, 3));
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 1);
    // The last argument of WriteFrame was 3, and the clef stored with the frame must agree.
    EXPECT_EQ(GFHOLD(1, 1).data.clef, 3);
}

// Without spelling the notes of the notated graph keep their MIDI keys; with it they take the key's tone codes.
TEST_F(ScrbNotationListTest, NotesAreSpelledOnlyWhenAsked) {
    for (bool spell : {false, true}) {
        SCOPED_TRACE(spell);
        ScrbList list = Make({{0, WHOLE, 66}});
        TGRAF graph;
        ASSERT_TRUE(list.Notate(0, graph, spell, WHOLE, Meter(4, QUARTER), GetCMajorKeySigInfo()));
        ASSERT_GE(graph.GetEntryCount(), 1);
        // Key 66 is F sharp, step three raised in C major: 3 x 16 + 1 = 0x31, or 49, against the
        // bare key 66.
        EXPECT_EQ(graph.GetEntry(0)->notes[0].tcd, spell ? 0x31 : 66);
    }
}

// A note played at the velocity that needs no performance data keeps none: the document's base key velocity, or the
// notation option's when the document gives none.
TEST_F(ScrbNotationListTest, TheVelocityThatNeedsNoPerformanceDataIsTheDocumentsOrTheOptions) {
    struct Case {
        const char* name;
        int16_t documentVelocity;
        uint8_t played;
        int16_t offset;
    };
    // The offset is the played velocity minus the base: 90 - 80 = 10 and 60 - 64 = -4. A document
    // velocity of 0 counts as not given, and the base is then the option's 64.
    const Case cases[] = {{"the document's base velocity", 80, 80, 0},
                          {"above the document's", 80, 90, 10},
                          {"the option's when the document has none", 0, 64, 0},
                          {"below the option's", 0, 60, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetDocOptions().playbackT50W5 = c.documentVelocity;
        ScrbList list = Make({{0, WHOLE, 60}});
        list[0].velocity = c.played;
        TGRAF graph;
        ScrbNotePerformances performances;
        ASSERT_TRUE(
            list.Notate(0, graph, true, WHOLE, Meter(4, QUARTER), GetCMajorKeySigInfo(), nullptr, &performances));
        // The list gets an element only for notes that need one, so it must be checked before it
        // is indexed. An empty list counts as offset 0.
        const int16_t offset = performances.empty() ? int16_t{0} : performances[0].velocityOffset;
        EXPECT_EQ(offset, c.offset);
    }
}

} // namespace

// The keys of a notated graph become tone codes of the key, an entry's notes sorted: a chord whose keys came high
// first holds its notes in pitch order, each the tone code its key has alone.
TEST_F(ScrbNotationListTest, KeysBecomeToneCodesOfTheKeyInPitchOrder) {
    // Notates one key without spelling and then converts it, giving the reference value for the
    // chord below. It uses EXPECT because an ASSERT can't be used in a function that returns a
    // value, and gives -1 when there is no entry to read.
    const auto alone = [](int16_t key) {
        ScrbList list = Make({{0, WHOLE, key}});
        TGRAF graph;
        EXPECT_TRUE(list.Notate(0, graph, false, WHOLE, Meter(4, QUARTER), GetCMajorKeySigInfo()));
        KeysToToneCodes(graph, GetCMajorKeySigInfo());
        return graph.GetEntryCount() > 0 ? int{graph.GetEntry(0)->notes[0].tcd} : -1;
    };
    const int low = alone(64), high = alone(72);
    EXPECT_LT(low, high);
    EXPECT_NE(high, 72) << "no longer a MIDI key";
    ScrbList list = Make({{0, WHOLE, 72}});
    TGRAF graph;
    ASSERT_TRUE(list.Notate(0, graph, false, WHOLE, Meter(4, QUARTER), GetCMajorKeySigInfo()));
    ASSERT_GE(graph.GetEntryCount(), 1);
    // The chord is put together by hand to get the keys in the wrong order, 72 before 64. The
    // second note is a copy of the first, so it has valid flags, and then gets its own key and
    // note ID.
    TENTRY& entry = *graph.GetEntry(0);
    ASSERT_EQ(entry.numNotes, 1);
    entry.numNotes = 2;
    entry.notes[1] = entry.notes[0];
    entry.notes[1].tcd = 64;
    entry.notes[1].SetNoteID(2);
    KeysToToneCodes(graph, GetCMajorKeySigInfo());
    // After the conversion the notes have changed places: 64, entered second, now comes first.
    EXPECT_EQ(graph.GetEntry(0)->notes[0].tcd, low);
    EXPECT_EQ(graph.GetEntry(0)->notes[1].tcd, high);
}
