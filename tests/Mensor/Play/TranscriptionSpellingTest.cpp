// Performed keys spelled as the transcription writes them: the choice for a chromatic key by its chord, the next
// entry, the key and the strategy; the measure's memory of the spellings given; the half-beat syncopation that the
// duration splitting keeps whole.
#include "Mensor/Play/TranscriptionSpelling.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/ChromaticSpellingTable.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ChromaticSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Play/TranscriptionRhythm.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Chord = std::vector<int>;

// The low byte of a key word is a signed count of accidentals, sharps positive: 2 is D major,
// 0x00FF F major and 0x00FE B flat major. A minor has no accidentals either, so its word differs
// from C major's 0 in the high byte alone.
constexpr uint16_t kAMinor = 0x0100;
constexpr uint16_t kGMajor = 0x0001;

// The notes keep the order of the keys, so a test can address a note by its place in the list. At
// this point tcd holds the bare performed key; the spelling is expressed in the note's flags.
TENTRY ChordEntry(const Chord& keys, uint32_t extraFlags = 0) {
    TENTRY entry;
    entry.ef = EntryFlag::Valid | EntryFlag::Note | extraFlags;
    for (int key : keys) {
        NoteRec& note = entry.notes[entry.numNotes];
        note.tcd = static_cast<int16_t>(key);
        note.flags = NoteFlag::Present;
        ++entry.numNotes;
    }
    return entry;
}

// Each chord becomes one entry at the same index, so entry 1 is what follows entry 0 when the next
// entry is consulted.
TGRAF Frame(const std::vector<Chord>& chords) {
    TGRAF frame;
    for (const Chord& keys : chords)
        frame.AppendEntryCopy(ChordEntry(keys));
    return frame;
}

// "l" lowered, "r" raised (the requests a note in chromatic form carries into its tone code), "n" a scale step that
// shows its accidental again, "-" nothing asked.
std::string Requests(const NoteRec& note) {
    // A lowered note sets both bits, because it is written on the step above (61 as D flat,
    // through 62). A raised note sets SpellToNeighbour alone, because its step lies below (61 as C
    // sharp, through 60). NeighbourAbove by itself, or a request together with ShowAccidental,
    // comes out as "?".
    constexpr uint32_t kRequests = ChromaticNoteFlag::NeighbourAbove | ChromaticNoteFlag::SpellToNeighbour;
    switch (note.flags & (kRequests | ChromaticNoteFlag::ShowAccidental)) {
    case kRequests:
        return "l";
    case ChromaticNoteFlag::SpellToNeighbour:
        return "r";
    case ChromaticNoteFlag::ShowAccidental:
        return "n";
    case 0:
        return "-";
    default:
        return "?";
    }
}

class TranscriptionSpellingTest : public ScoreTest {
protected:
    // The spelling of the note with key in the first entry of the frame.
    static std::string Choose(const std::vector<Chord>& chords, int key, uint16_t keyWord, int strategy) {
        // The table is filled afresh for each call, so marks left by one case cannot steer the
        // next. If the key is not in the first entry the result is "absent", which no case
        // expects, so a mistyped case fails.
        TGRAF frame = Frame(chords);
        const KeySigInfo keySig(keyWord);
        KeySpellingTable table;
        FillSpellingTable(table, keySig);
        TENTRY& entry = *frame.GetEntry(0);
        for (int n = 0; n < entry.numNotes; ++n)
            if (entry.notes[n].tcd == key)
                return Requests(ChooseKeySpelling(table, frame, 0, entry.notes[n], keySig, strategy));
        return "absent";
    }
};

// The chord cases set the strategy against the expected answer: 60 beside 61 already occupies the
// step C, so 61 becomes D flat even under Raised. The context cases work by distance: 57 to 61 is
// four semitones, A to C sharp, while 58 to 61 is three, B flat to D flat. C major defaults to
// flats, so 66 coming out raised shows the tritone rule at work, and 63, which meets no rule,
// falls through to the default.
TEST_F(TranscriptionSpellingTest, AChromaticKeyIsSpelledByItsChordTheNextEntryTheKeyAndTheStrategy) {
    using namespace KeySpellingStrategy;
    const struct Case {
        const char* name;
        std::vector<Chord> chords;
        int key;
        uint16_t keyWord;
        int strategy;
        const char* expected;
    } cases[] = {
        {"C major by the table: D flat", {{61}}, 61, 0, ByTable, "l"},
        {"C major by the table: F sharp", {{66}}, 66, 0, ByTable, "r"},
        {"D major by the table: E flat, a minor second above the tonic", {{63}}, 63, 2, ByTable, "l"},
        {"D major by the table: C natural lowers the C sharp", {{72}}, 72, 2, ByTable, "l"},
        {"F major by the table: B natural raises the B flat", {{71}}, 71, 0x00FF, ByTable, "r"},
        {"A minor by the table: G sharp", {{68}}, 68, kAMinor, ByTable, "r"},
        {"C and C sharp together: D flat, whatever the strategy", {{60, 61}}, 61, 0, Raised, "l"},
        {"C sharp and D together: C sharp, whatever the strategy", {{61, 62}}, 61, 0, Lowered, "r"},
        {"always raised", {{61}}, 61, 0, Raised, "r"},
        {"always lowered", {{66}}, 66, 0, Lowered, "l"},
        {"by context in A minor: the leading note G sharp", {{68}}, 68, kAMinor, ByContext, "r"},
        {"by context in G major: F natural lowers the F sharp the key raised", {{65}}, 65, kGMajor, ByContext, "l"},
        {"by context: the next entry a semitone below", {{61}, {60}}, 61, 0, ByContext, "l"},
        {"by context: the next entry a semitone above", {{61}, {62}}, 61, 0, ByContext, "r"},
        {"by context: a major third above the chord's lowest note", {{57, 61}}, 61, 0, ByContext, "r"},
        {"by context: a minor third above", {{58, 61}}, 61, 0, ByContext, "l"},
        {"by context: a minor third below", {{61, 64}}, 61, 0, ByContext, "r"},
        {"by context: the tritone above the tonic", {{66}}, 66, 0, ByContext, "r"},
        {"by context, nothing else: the key's default (flats in C major)", {{63}}, 63, 0, ByContext, "l"},
        {"by context, nothing else: the key's default (sharps in G major)", {{63}}, 63, kGMajor, ByContext, "r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Choose(c.chords, c.key, c.keyWord, c.strategy), c.expected);
    }
}

// The two entries sound together as two voices. Key 62 in the second voice therefore acts like a
// chord note beside 61 and forces C sharp, although the strategy asks for lowered notes.
TEST_F(TranscriptionSpellingTest, TheSecondVoiceOfAnEntryCountsAsItsChord) {
    TGRAF frame;
    frame.AppendEntryCopy(ChordEntry({61}, EntryFlag::Voice2Launch));
    frame.AppendEntryCopy(ChordEntry({62}, EntryFlag::Voice2));
    const KeySigInfo cMajor(0);
    KeySpellingTable table;
    FillSpellingTable(table, cMajor);
    EXPECT_EQ(
        Requests(ChooseKeySpelling(table, frame, 0, frame.GetEntry(0)->notes[0], cMajor, KeySpellingStrategy::Lowered)),
        "r");
    EXPECT_FALSE(NextEntryHasKey(1, frame, 62)) << "no entry follows the last one";
    EXPECT_TRUE(NextEntryHasKey(0, frame, 62));
}

TEST_F(TranscriptionSpellingTest, TheChoiceMarksTheTableAndTheSpellingMemory) {
    const KeySigInfo cMajor(0);
    TGRAF frame = Frame({{61, 66}});
    KeySpellingTable table;
    FillSpellingTable(table, cMajor);
    // The table is indexed by key. A scale step starts as Diatonic, and a chromatic key starts at
    // 0 until a choice has been made for it.
    EXPECT_EQ(table[60], KeySpellingWord::Diatonic);
    EXPECT_EQ(table[61], 0u);
    SetSpellingOverridesActive(true);
    ChooseKeySpelling(table, frame, 0, frame.GetEntry(0)->notes[0], cMajor, KeySpellingStrategy::ByTable);
    ChooseKeySpelling(table, frame, 0, frame.GetEntry(0)->notes[1], cMajor, KeySpellingStrategy::ByTable);
    // A choice marks two words: the key's own and that of the scale step it is written on. Lowered
    // 61 marks 62, raised 66 marks 65. There is no separate mark for raised, only Accidental
    // without Lowered.
    EXPECT_EQ(table[61], KeySpellingWord::Lowered | KeySpellingWord::Accidental);
    EXPECT_EQ(table[62], KeySpellingWord::Diatonic | KeySpellingWord::ThroughNeighbour);
    EXPECT_EQ(table[66], KeySpellingWord::Accidental);
    EXPECT_EQ(table[65], KeySpellingWord::Diatonic | KeySpellingWord::ThroughNeighbour);
    // The memory is asked by pitch class, not by key: 61 % 12 is 1 and 66 % 12 is 6. It answers 3
    // after a lowered choice and 2 after a raised one.
    EXPECT_EQ(GetSpellingOverride(1, cMajor), 3);
    EXPECT_EQ(GetSpellingOverride(6, cMajor), 2);
    // A remembered pitch class takes the key's default: flats in C major.
    TGRAF again = Frame({{66}});
    // The table is filled again, so the difference comes from the memory: by a fresh table alone
    // 66 is raised in C major.
    FillSpellingTable(table, cMajor);
    EXPECT_EQ(
        Requests(ChooseKeySpelling(table, again, 0, again.GetEntry(0)->notes[0], cMajor, KeySpellingStrategy::ByTable)),
        "l");
}

// In the first case 61 is raised because of 62 and stays raised when it stands alone, where the
// table would lower it. Key 60 then returns to the step C, shows its natural and ends the hold, so
// the last 61 is D flat. In the second case 64 asks for nothing, as its step was never altered.
TEST_F(TranscriptionSpellingTest, AKeyKeepsItsSpellingInTheMeasureUntilItsScaleStepReturns) {
    const struct Case {
        const char* name;
        std::vector<Chord> chords;
        uint16_t keyWord;
        const char* expected; // the requests of every note, entry by entry
    } cases[] = {
        {"C sharp by its chord stays C sharp; the C after it shows its natural; then D flat by the table",
         {{61, 62}, {61}, {60}, {61}},
         0,
         "r- r n l"},
        {"D flat twice; the D after it shows its natural", {{61}, {61}, {62}, {64}}, 0, "l l n -"},
        {"B flat major: E natural raises the E flat, the E flat after it shows its flat again",
         {{64}, {64}, {63}},
         0x00FE,
         "r r n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGRAF frame = Frame(c.chords);
        SpellTranscribedNotes(frame, KeySigInfo(c.keyWord));
        std::string seen;
        for (int i = 0; i < frame.GetEntryCount(); ++i) {
            // Entries are separated by a blank and the notes of one entry are not, so "r- r" means
            // a chord of two notes followed by a single note.
            if (i > 0)
                seen += " ";
            for (int n = 0; n < frame.GetEntry(i)->numNotes; ++n)
                seen += Requests(frame.GetEntry(i)->notes[n]);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(TranscriptionSpellingTest, CompareKeySpellingsDecidesOnlyWhereTheAlterationsDiffer) {
    // 7 is neither true nor false as a flag, so finding it unchanged shows that the output is left
    // alone when the comparison decides nothing.
    uint8_t lowered = 7;
    EXPECT_FALSE(CompareKeySpellings(61, lowered, KeySigInfo(0))) << "a sharp and a flat are alike";
    EXPECT_EQ(lowered, 7);
}

// A quarter lasts 1024, so 512 is the half beat. Odd beats qualify only as the second-to-last:
// beat 1 does in 3/4 (3 - 2 = 1) but not in 4/4, where that is beat 2. In 6/8 the note starts at
// 768, exactly half of the dotted beat of 1536, and is refused for the dotted beat alone.
TEST(TranscriptionRhythmTest, AHalfBeatSyncopationLastsOneOrOneAndAHalfBeats) {
    TimeSig common, threeFour, sixEight;
    threeFour.beats = 3;
    sixEight.beats = 2;
    sixEight.beatDuration = DOTTED_QUARTER;
    const struct Case {
        const char* name;
        const TimeSig& ts;
        int beat;
        int32_t start, length;
        int mode;
        bool expected;
    } cases[] = {
        {"4/4 beat 0, one beat", common, 0, 512, 1024, 0, true},
        {"4/4 beat 0, one and a half beats", common, 0, 512, 1536, 0, true},
        {"4/4 beat 0, half a beat", common, 0, 512, 512, 0, false},
        {"4/4 beat 0, off the half beat", common, 0, 256, 1024, 0, false},
        {"4/4 beat 1, odd and not the second-to-last", common, 1, 1536, 1024, 0, false},
        {"4/4 beat 2", common, 2, 2560, 1024, 0, true},
        {"3/4 beat 1 is the second-to-last", threeFour, 1, 1536, 1024, 0, true},
        {"rests never", common, 0, 512, 1024, kSyncopationRestMode, false},
        {"a dotted beat never", sixEight, 0, 768, 1536, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function takes the end of the note, not its length: a start of 512 with a length of
        // 1536 is passed as 512 and 2048.
        EXPECT_EQ(IsHalfBeatSyncopation(c.ts, c.beat, c.start, c.start + c.length, c.mode), c.expected);
    }
    // 1536 is 1024 + 512, so the lower bit is 512. Zero has no bit to find and gives 0, and the
    // top bit survives because the values are unsigned.
    EXPECT_EQ(LowestSetBit(1536), 512u);
    EXPECT_EQ(LowestSetBit(0), 0u);
    EXPECT_EQ(LowestSetBit(0x80000000u), 0x80000000u);
}

} // namespace
