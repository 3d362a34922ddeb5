// The record exchange of lyric syllable assignments and chord symbols in the layouts of each layout version: older
// plug-ins read the newer pairs under the older tags, and name chords by the entry at their position.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The two verse codes below differ in the case of their last letter. The newer one names a record
// of ten words, and the older one is answered with the first five words of the same stored data.
constexpr uint32_t kChord = MakeRecordCode('S', 'D', 'C', 'h');
constexpr uint32_t kOldVerse = MakeRecordCode('d', 't', 'v', 'e');
constexpr uint32_t kVerse = MakeRecordCode('d', 't', 'v', 'E');
constexpr uint32_t kOlderLyrics = 0x0F000000;

// Two quarters and a half fill one measure, so the entries stand at 0, 1024 and 2048. The chord
// test relies on these positions, and the lyric tests use the entry numbers kept here.
class LyricChordRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        entries = StoreEntryRun({Note(QUARTER), Note(QUARTER), Note(HALF)});
        StoreFrame(1, 1, 0, entries);
    }
    // An entry key: the entry number, then k2.
    static std::vector<uint8_t> EntryKey(int32_t entry, int16_t k2) {
        // The entry number takes four bytes and would not fit one of the 16-bit words used in
        // other keys, so the key is built as bytes: the entry at 0 and k2 at 4, with the rest
        // zero.
        std::vector<uint8_t> key(8, 0);
        std::memcpy(key.data(), &entry, 4);
        std::memcpy(key.data() + 4, &k2, 2);
        return key;
    }
    std::vector<int32_t> entries;
};

// A syllable a plug-in adds marks its entry as one with lyrics, which the layout draws; the mark goes with the
// entry's last syllable of any kind.
TEST_F(LyricChordRecordsTest, AnAddedSyllableMarksItsEntryUntilTheLastOneGoes) {
    // The entry is loaded anew on each call, so the flag is the stored one. An EXPECT is used
    // because an ASSERT cannot stand in a function that returns a value.
    const auto hasLyrics = [&] {
        ENTRYREC record{};
        EXPECT_TRUE(LoadEntry(entries[0], record));
        return (record.flags & EntryFlag::Lyrics) != 0;
    };
    ASSERT_FALSE(hasLyrics());
    int16_t words[10] = {1, 1};
    // Each syllable needs a key of its own: the create replaces the -1 with the new index, and the
    // delete further down uses the key in that form.
    std::vector<uint8_t> verse = EntryKey(entries[0], -1);
    std::vector<uint8_t> chorus = EntryKey(entries[0], -1);
    ASSERT_EQ(SX_CreateEData(kVerse, verse.data(), words, 20, kPlugInHostVersion), 1);
    EXPECT_TRUE(hasLyrics());
    ASSERT_EQ(SX_CreateEData(MakeRecordCode('d', 't', 'c', 'H'), chorus.data(), words, 20, kPlugInHostVersion), 1);
    ASSERT_EQ(SX_DeleteEData(kVerse, verse.data(), kPlugInHostVersion), 1);
    EXPECT_TRUE(hasLyrics()) << "the chorus syllable stays";
    ASSERT_EQ(SX_DeleteEData(MakeRecordCode('d', 't', 'c', 'H'), chorus.data(), kPlugInHostVersion), 1);
    EXPECT_FALSE(hasLyrics());
    // A delete that finds nothing returns 0 for the newer code and leaves the entry's mark as it
    // was.
    EXPECT_EQ(SX_DeleteEData(kVerse, verse.data(), kPlugInHostVersion), 0) << "nothing left to delete";
    EXPECT_FALSE(hasLyrics());
}

TEST_F(LyricChordRecordsTest, OlderPluginsSeeTheFirstHalfOfTheNewerSyllablesUnderTheOlderTags) {
    LyricAssign stored;
    for (int16_t i = 0; i < 10; ++i)
        stored.words[i] = static_cast<int16_t>(i + 1);
    // The words hold 1 to 10, so each value tells which word it came from: a 5 read back is word
    // 4, and a 6 is word 5.
    ASSERT_TRUE(AppendLyricAssignment(DetailTag::VerseLyricAssign, entries[1], stored));

    std::vector<uint8_t> key = EntryKey(entries[1], 0);
    int16_t words[10] = {};
    int32_t count = 20;
    // Unlike the chord records, this kind does not answer a load without a buffer with its size.
    EXPECT_EQ(SX_LoadEData(kVerse, key.data(), nullptr, &count, kPlugInHostVersion), 0) << "load needs a buffer";
    ASSERT_EQ(SX_LoadEData(kVerse, key.data(), words, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(words[9], 10);
    int16_t older[5] = {};
    count = 10;
    ASSERT_EQ(SX_LoadEData(kOldVerse, key.data(), older, &count, kOlderLyrics), 1);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(older[4], 5);

    // An older save keeps the second half, clearing its first word when the syllable changes.
    older[0] = 40;
    // Word 0 changes from 1 to 40 while the syllable word stays, so word 5 keeps its 6.
    ASSERT_EQ(SX_SaveEData(kOldVerse, key.data(), older, 10, kOlderLyrics), 1);
    LyricAssign after;
    ASSERT_TRUE(LoadLyricAssignment(DetailTag::VerseLyricAssign, entries[1], 0, after, nullptr));
    EXPECT_EQ(after.words[0], 40);
    EXPECT_EQ(after.words[5], 6);
    // Word 2 is the one that names the syllable. Changing it from 3 to 7 clears word 5, the first
    // word of the second half, while word 6 keeps its 7.
    older[2] = 7;
    ASSERT_EQ(SX_SaveEData(kOldVerse, key.data(), older, 10, kOlderLyrics), 1);
    ASSERT_TRUE(LoadLyricAssignment(DetailTag::VerseLyricAssign, entries[1], 0, after, nullptr));
    EXPECT_EQ(after.words[2], 7);
    EXPECT_EQ(after.words[5], 0);
    EXPECT_EQ(after.words[6], 7);

    // A create appends and tells the new index; the older steps walk the newer tag; older deletes always succeed.
    std::vector<uint8_t> append = EntryKey(entries[2], -1);
    ASSERT_EQ(SX_CreateEData(kVerse, append.data(), words, 20, kPlugInHostVersion), 1);
    // Byte 4 begins k2. It was 0xFF from the -1 and is now part of the new index 0.
    EXPECT_EQ(append[4], 0);
    // Entry 0 serves as a start ahead of all the entries. The first entry of the measure has no
    // verse syllable, so the walk visits the other two.
    std::vector<uint8_t> step = EntryKey(0, 0);
    std::vector<int32_t> visited;
    while (SX_NextEData(kOldVerse, step.data(), nullptr, 0, kOlderLyrics)) {
        int32_t entry;
        std::memcpy(&entry, step.data(), 4);
        visited.push_back(entry);
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{entries[1], entries[2]}));
    EXPECT_EQ(SX_DeleteEData(kOldVerse, key.data(), kOlderLyrics), 1);
    EXPECT_EQ(CountLyricAssignments(DetailTag::VerseLyricAssign, entries[1]), 0);
    // The syllable is already gone, yet the older code still reports success. A plug-in of that
    // version cannot tell from the result whether anything was deleted.
    EXPECT_EQ(SX_DeleteEData(kOldVerse, key.data(), kOlderLyrics), 1);
}

TEST_F(LyricChordRecordsTest, AChordIsReadByStaffMeasureAndByItsEntryForOlderPlugins) {
    ChordAssign chord;
    chord.suffix = 3;
    chord.capoData = 0x0041;
    // 1024 is the length of a quarter note, so this position is that of the second entry.
    chord.horzEdu = 1024;
    ASSERT_GE(chord.Insert(1, 1), 0);

    // The key is the staff, the measure and the index of the chord within them.
    int16_t key[4] = {1, 1, 0, 0};
    int32_t count = 0;
    EXPECT_EQ(SX_LoadEData(kChord, key, nullptr, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(count, 30);
    int16_t words[15];
    // No field is expected to hold -7, so the 0 found in word 14 at the end must have been written
    // by the load.
    std::fill(std::begin(words), std::end(words), int16_t{-7});
    count = 30;
    ASSERT_EQ(SX_LoadEData(kChord, key, words, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(words[2], 3);
    EXPECT_EQ(words[9], 0x0041) << "the capo word moves to word 9";
    int32_t position;
    // The position is a 32-bit value spread over words 10 and 11, so four bytes are copied into a
    // number of that size.
    std::memcpy(&position, words + 10, 4);
    EXPECT_EQ(position, 1024);
    EXPECT_EQ(words[14], 0);

    // An older plug-in names the second entry, which stands at 1024.
    std::vector<uint8_t> entryKey = EntryKey(entries[1], 0);
    int16_t older[10] = {};
    count = 20;
    ASSERT_EQ(SX_LoadEData(kChord, entryKey.data(), older, &count, 0x0E000000), 1);
    EXPECT_EQ(older[9], 0x0041);
    entryKey = EntryKey(entries[0], 0);
    EXPECT_EQ(SX_LoadEData(kChord, entryKey.data(), older, &count, 0x0E000000), 0) << "no chord at the first entry";

    // An older create puts the chord at its entry's position.
    entryKey = EntryKey(entries[2], -1);
    // The buffer still holds the chord read from the second entry, with a new suffix. The position
    // comes from the entry in the key: two quarters before it make 2048.
    older[2] = 5;
    ASSERT_EQ(SX_CreateEData(kChord, entryKey.data(), older, 20, 0x0E000000), 1);
    ChordAssign made;
    ASSERT_TRUE(made.Load(1, 1, 1));
    EXPECT_EQ(made.suffix, 5);
    EXPECT_EQ(made.horzEdu, 2048);
    EXPECT_TRUE(MeasureHasChords(1));

    // An index of an existing chord is refused, so a create cannot overwrite one. The same call
    // with -1 appends.
    key[2] = 0;
    EXPECT_EQ(SX_CreateEData(kChord, key, words, 30, kPlugInHostVersion), 0) << "create needs k2 -1";
    key[2] = -1;
    // These words were read from the first chord and still carry position 1024, so a second chord
    // at the same position is accepted and the count reaches 3.
    ASSERT_EQ(SX_CreateEData(kChord, key, words, 30, kPlugInHostVersion), 1);
    EXPECT_EQ(CountChords(1, 1), 3);
    // The walk begins at -1 because a step goes to the index after the one in the key. Starting
    // from 0 would pass over the first chord.
    key[2] = -1;
    std::vector<int16_t> steps;
    while (SX_NextEData(kChord, key, nullptr, 0, kPlugInHostVersion))
        steps.push_back(key[2]);
    EXPECT_EQ(steps, (std::vector<int16_t>{0, 1, 2}));
    key[2] = 1;
    EXPECT_EQ(SX_DeleteEData(kChord, key, kPlugInHostVersion), 1);
    EXPECT_EQ(CountChords(1, 1), 2);
}

TEST_F(LyricChordRecordsTest, ChordSuffixElementsInBothLayouts) {
    constexpr uint32_t kSuffix = MakeRecordCode('S', 'O', 'I', 'V');
    // An older plug-in's element: a 16-bit symbol, the font in the low byte and the size in the high byte of one word.
    const int16_t older[6] = {'7', 2, -3, 0x0C04, 0, 0x0800};
    // A -1 in the first place asks for a new suffix and in the second for a new element. The
    // create fills in both, and the element of a new suffix gets index 0.
    int16_t key[4] = {-1, -1, 0, 0};
    ASSERT_EQ(SX_CreateEData(kSuffix, key, older, 12, 0x10000000), 1);
    const int16_t suffix = key[0];
    ASSERT_GT(suffix, 0);
    EXPECT_EQ(key[1], 0);
    ChordSuffix stored;
    ASSERT_TRUE(LoadSuffixElement(stored, suffix, 0));
    EXPECT_EQ(stored.Character(), '7');
    // The word 0x0C04 splits into the low byte 4, the font, and the high byte 0x0C, the size 12.
    EXPECT_EQ(stored.font, 4);
    EXPECT_EQ(stored.size, 12);
    EXPECT_EQ(stored.flags, ChordSuffix::kNumber);

    int16_t newer[8] = {};
    int32_t count = 16;
    ASSERT_EQ(SX_LoadEData(kSuffix, key, newer, &count, 0x11000000), 1);
    EXPECT_EQ(count, 16);
    // The newer layout gives font and size a word each, words 4 and 5, which moves the effects to
    // word 6 and the flags to word 7. The comparison starts at word 2, the older layout's word 1.
    EXPECT_EQ(std::vector<int16_t>(newer + 2, newer + 8), (std::vector<int16_t>{2, -3, 4, 12, 0, 0x0800}));
    newer[6] = 1; // the effects
    ASSERT_EQ(SX_SaveEData(kSuffix, key, newer, 16, 0x11000000), 1);
    ASSERT_TRUE(LoadSuffixElement(stored, suffix, 0));
    EXPECT_EQ(stored.efx, 1);

    // A save replaces an element that exists and does not append. With one element stored, index 1
    // is refused until the create below adds it.
    key[1] = 1;
    EXPECT_EQ(SX_SaveEData(kSuffix, key, newer, 16, 0x11000000), 0) << "no second element yet";
    key[1] = -1;
    ASSERT_EQ(SX_CreateEData(kSuffix, key, newer, 16, 0x11000000), 1);
    EXPECT_EQ(key[1], 1) << "appended";
    int16_t walk[4] = {suffix, 0, 0, 0};
    ASSERT_EQ(SX_NextEData(kSuffix, walk, nullptr, 0, 0x11000000), 1);
    EXPECT_EQ(walk[1], 1);
    EXPECT_EQ(SX_NextEData(kSuffix, walk, nullptr, 0, 0x11000000), 0);
    // The step that found nothing left the key at element 1, so this deletes the second element
    // and one remains.
    EXPECT_EQ(SX_DeleteEData(kSuffix, walk, 0x11000000), 1);
    EXPECT_EQ(CountSuffixElements(suffix), 1);
}

// A fretboard group's items in both layouts: appended one after the other, read and written with their names, and
// refused at any byte count but the layout's own.
TEST_F(LyricChordRecordsTest, FretboardGroupItemsInBothLayouts) {
    constexpr uint32_t kItem = MakeRecordCode('S', 'O', 'f', 'g');
    constexpr int16_t kGroup = 3;
    // The record has the instrument at its start and the name at byte 12. The array is zeroed, and
    // the copy of the name below includes its end mark.
    uint8_t newer[204] = {};
    newer[0] = 2; // the instrument
    const char16_t name[] = u"Barr\u00e9 \u266d";
    std::memcpy(newer + 12, name, sizeof name);
    int16_t key[4] = {kGroup, -1, 0, 0};
    EXPECT_EQ(SX_CreateEData(kItem, key, newer, 60, 0x11000000), 0) << "the older size under the newer layout";
    ASSERT_EQ(SX_CreateEData(kItem, key, newer, 204, 0x11000000), 1);
    EXPECT_EQ(key[1], 0);
    key[1] = -1;
    ASSERT_EQ(SX_CreateEData(kItem, key, newer, 204, 0x11000000), 1);
    EXPECT_EQ(key[1], 1) << "appended";
    // Two items exist, so the next index is 2. An index of 5 would leave a gap and is refused,
    // which keeps the items numbered without holes.
    key[1] = 5;
    EXPECT_EQ(SX_CreateEData(kItem, key, newer, 204, 0x11000000), 0) << "no gap between items";
    EXPECT_EQ(CountFretGroupItems(kGroup), 2);
    EXPECT_EQ(GetItemFretInst(kGroup, 1), 2);

    FretItem item;
    ASSERT_TRUE(item.Load(kGroup, 1, false));
    EXPECT_EQ(std::u16string(item.record.name), std::u16string(name));
    // An older plug-in reads the name in eight bits, the sign beyond them as '?'.
    uint8_t older[60] = {};
    int32_t count = 60;
    key[1] = 1;
    ASSERT_EQ(SX_LoadEData(kItem, key, older, &count, 0x10000000), 1);
    EXPECT_EQ(count, 60);
    EXPECT_EQ(older[0], 2);
    // U+00E9 fits in eight bits and becomes the byte E9. The space after it in the literal also
    // ends the hex escape.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(older + 12)), "Barr\xe9 ?");
    older[0] = 4;
    // Five bytes are four letters and the end mark. Letters of the longer old name stay behind the
    // mark in the buffer, and they are not taken into the saved name.
    std::memcpy(older + 12, "Open", 5);
    ASSERT_EQ(SX_SaveEData(kItem, key, older, 60, 0x10000000), 1);
    ASSERT_TRUE(item.Load(kGroup, 1, false));
    EXPECT_EQ(item.record.fretInstID, 4);
    EXPECT_EQ(std::u16string(item.record.name), u"Open");
    count = 204;
    EXPECT_EQ(SX_LoadEData(kItem, key, newer, &count, 0x10000000), 0) << "the newer size under the older layout";

    int16_t walk[4] = {kGroup, 0, 0, 0};
    ASSERT_EQ(SX_NextEData(kItem, walk, nullptr, 0, 0x11000000), 1);
    EXPECT_EQ(walk[1], 1);
    ASSERT_EQ(SX_DeleteEData(kItem, walk, 0x11000000), 1);
    EXPECT_EQ(CountFretGroupItems(kGroup), 1);
}

// The fretboard options: a plug-in that shows the fretboards raises the chord symbols over the diagrams as the
// chord tool's command does, and hiding them brings the symbols down again.
TEST_F(LyricChordRecordsTest, ShowingFretboardsRaisesTheChordsOverThem) {
    constexpr uint32_t kFretboardPrefs = MakeRecordCode('p', 'f', 'F', 'B');
    BaselineRecord chordLine;
    // An offset other than 0 lets the checks tell a raise added to the present offset from one
    // that replaces it.
    chordLine.offset = 40;
    ASSERT_TRUE(SaveBaseline(chordLine, BaselineType::Chord, 0, 0, true));
    int16_t prefs[3] = {};
    int16_t key[4] = {};
    int32_t count = 6;
    ASSERT_EQ(SX_LoadEData(kFretboardPrefs, key, prefs, &count, 0x11000000), 1);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(prefs[0], 0);
    EXPECT_EQ(prefs[1], GetDefaultFretStyle());
    // Showing twice in a row must raise the chords once. The offset goes from 40 to 40 +
    // kChordAboveFretboard, stays there on the second save, and returns to 40 when the boards are
    // hidden.
    const struct {
        int16_t show;
        int32_t chordOffset;
    } cases[] = {{1, 40 + kChordAboveFretboard}, {1, 40 + kChordAboveFretboard}, {0, 40}};
    for (const auto& c : cases) {
        prefs[0] = c.show;
        ASSERT_EQ(SX_SaveEData(kFretboardPrefs, key, prefs, 6, 0x11000000), 1);
        EXPECT_EQ(GetShowFretboards(), c.show != 0);
        // The local record is a copy, so it is loaded again after each save to see the offset the
        // save stored.
        ASSERT_TRUE(LoadBaseline(chordLine, BaselineType::Chord, 0, 0));
        EXPECT_EQ(chordLine.offset, c.chordOffset) << "show " << c.show;
    }
    BaselineRecord fretboardLine;
    // The fretboard line is still stored after the last case has hidden the boards. Its offset is
    // measured from the chord line's original 40, not from the raised one.
    ASSERT_TRUE(LoadBaseline(fretboardLine, BaselineType::Fretboard, 0, 0));
    EXPECT_EQ(fretboardLine.offset, 40 + kFretboardBelowChord);
}

} // namespace
