// The note codes of percussion notes: one incident per note, found by note id or by place, walked over the
// document and taken with their entry to another.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Stores note codes under an entry number, reads them back and checks the numbering of their
// incidents. The fixture builds one layer of a chord, a single note and a rest, and keeps their
// entry numbers as the keys that the tests save under. Records are made by Code, written through
// the calls under test and turned into one string by Codes, so one comparison covers order, note
// ids and types. Two further suites cover the listing of keys from a set of bits and the older
// percussion details under their two tags.
class NoteCodeTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // The three entries come back as entries 0, 1 and 2 of the loaded layer. The rest has no
        // notes but still serves as a place for codes, because codes are stored by entry number.
        ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, {Note(QUARTER, {0, 2}), Note(QUARTER, {4}), Rest(HALF)});
        const TGRAF layer = LoadedLayer(1, 1, 0);
        first = layer.GetEntry(0)->entnum;
        second = layer.GetEntry(1)->entnum;
        rest = layer.GetEntry(2)->entnum;
    }
    static NoteCodeRec Code(int16_t note, uint16_t type) {
        NoteCodeRec record;
        record.noteId = note;
        record.noteType = type;
        // A marker in one of the further words, so that a test can tell whether a save and load
        // carry more than the id and type.
        record.words[2] = 77;
        return record;
    }
    // "note id:type" of each incident of the entry.
    static std::string Codes(int32_t entry) {
        std::string out;
        NoteCodeRec record;
        // The loop ends at the first incident that can't be read, so an entry without codes gives
        // an empty string and a gap in the numbering would hide what follows it. Each item ends in
        // a blank, which is why the expected strings do too.
        for (int16_t i = 0; record.LoadAt(entry, i); ++i)
            out += std::to_string(record.noteId) + ":" + std::to_string(record.noteType) + " ";
        return out;
    }

    int32_t first = 0, second = 0, rest = 0;
};

TEST_F(NoteCodeTest, SavingForANoteAppendsOnceAndThenOverwritesTheSameIncident) {
    EXPECT_FALSE(HasNoteCodes(first));
    NoteCodeRec record = Code(1, 40);
    EXPECT_EQ(record.Save(first), 0);
    // Save looks for the note id first: note 2 is new to the entry and takes incident 1, while the
    // later save for note 1 finds incident 0 again.
    EXPECT_EQ(Code(2, 41).Save(first), 1);
    record.noteType = 42;
    EXPECT_EQ(record.Save(first), 0) << "the incident of note 1 again";
    EXPECT_EQ(Codes(first), "1:42 2:41 ");

    NoteCodeRec found;
    EXPECT_EQ(found.LoadForNote(first, 2), 1);
    EXPECT_EQ(found.noteType, 41);
    EXPECT_EQ(found.words[2], 77) << "the further words come back unchanged";
    // The record still holds note 2 with type 41 here. A failed load returns a negative number,
    // keeps the id that was asked for and clears the type, so nothing of the previous note is
    // left.
    EXPECT_LT(found.LoadForNote(first, 9), 0);
    EXPECT_EQ(found.noteId, 9);
    EXPECT_EQ(found.noteType, 0);
    EXPECT_TRUE(NoteHasCode(first, 2));
    EXPECT_FALSE(NoteHasCode(first, 9));
}

TEST_F(NoteCodeTest, AnIncidentIsReadOverwrittenOrAppendedByItsPlace) {
    ASSERT_EQ(Code(1, 40).Save(first), 0);
    // The cases run one after another on the same entry, so each expected string builds on the one
    // before. A place below the count overwrites, whatever note is there; a negative place, as
    // 0x8000 is in 16 bits, appends, and so does a place equal to the count. With three incidents,
    // 9 would leave a gap and is refused with -1.
    const struct {
        int16_t incident;
        int used;
        std::string after;
    } cases[] = {
        {0, 0, "5:50 "},
        {static_cast<int16_t>(0x8000), 1, "5:50 6:60 "},
        {-1, 2, "5:50 6:60 7:70 "},
        {9, -1, "5:50 6:60 7:70 "},
        {3, 3, "5:50 6:60 7:70 9:90 "},
    };
    // Notes 5 to 9 go with the five cases and their types are ten times the id. Note 8 belongs to
    // the refused case, so 9:90 follows 7:70.
    int16_t note = 5;
    for (const auto& c : cases) {
        EXPECT_EQ(Code(note, static_cast<uint16_t>(note * 10)).SaveAt(first, c.incident), c.used) << c.incident;
        EXPECT_EQ(Codes(first), c.after) << c.incident;
        ++note;
    }
    // Filled with values other than zero first, so that the zeros after the failed read prove the
    // record was cleared. The four incidents are 0 to 3, which makes 4 the first missing one.
    NoteCodeRec record = Code(3, 3);
    EXPECT_FALSE(record.LoadAt(first, 4));
    EXPECT_EQ(record.noteId, 0) << "a failed read leaves the record zeroed";
    EXPECT_EQ(record.words[2], 0);
}

TEST_F(NoteCodeTest, DeletingByPlaceTouchesOnlyAnIncidentThatExists) {
    for (int16_t note : {1, 2, 3})
        ASSERT_GE(Code(note, 10).Save(first), 0);
    // Incidents 0 to 2 exist, so 3 is one past the end.
    EXPECT_FALSE(DeleteNoteCodeAt(first, 3));
    EXPECT_EQ(Codes(first), "1:10 2:10 3:10 ");
    // The later incident moves down to close the gap; otherwise Codes would stop after note 1.
    EXPECT_TRUE(DeleteNoteCodeAt(first, 1));
    EXPECT_EQ(Codes(first), "1:10 3:10 ");
    // Note 3 now sits at incident 1, yet it is found by its id. The second call finds nothing and
    // says so.
    EXPECT_TRUE(DeleteNoteCodeOfNote(first, 3));
    EXPECT_FALSE(DeleteNoteCodeOfNote(first, 3));
    DeleteNoteCodes(first);
    EXPECT_FALSE(HasNoteCodes(first));
}

TEST_F(NoteCodeTest, TheIndexAndTheDocumentWalkVisitEveryNoteCodeInKeyOrder) {
    // The second entry is saved first on purpose: the walk must follow entry numbers and not the
    // order of saving.
    ASSERT_GE(Code(1, 10).Save(second), 0);
    ASSERT_GE(Code(1, 20).Save(first), 0);
    ASSERT_GE(Code(2, 21).Save(first), 0);
    std::vector<int> indices;
    // -1 stands before the first index. The call both tests and advances, so the loop header needs
    // no step of its own.
    for (int index = -1; NextNoteCodeIndex(first, index);)
        indices.push_back(index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    // From the last index there is no next one, and the index returns to -1, ready for another
    // walk.
    int index = 1;
    EXPECT_FALSE(NextNoteCodeIndex(first, index));
    EXPECT_EQ(index, -1);

    std::vector<std::pair<int32_t, int16_t>> walked;
    // A key as constructed stands before the first note code of the document.
    for (NoteCodeKey key; NextNoteCode(key);)
        walked.emplace_back(key.entry, key.incident);
    const std::vector<std::pair<int32_t, int16_t>> expected = {{first, 0}, {first, 1}, {second, 0}};
    EXPECT_EQ(walked, expected);
}

TEST_F(NoteCodeTest, CopiesAndMovesTakeTheCodesAfterOrInPlaceOfTheTargets) {
    ASSERT_GE(Code(1, 10).Save(first), 0);
    ASSERT_GE(Code(2, 11).Save(first), 0);
    ASSERT_GE(Code(1, 90).Save(second), 0);
    // The source comes first and the target second. Appending doesn't match note ids, so the
    // target ends with two codes for note 1, its own 90 and the copied 10.
    EXPECT_TRUE(CopyNoteCodesAppend(first, second));
    EXPECT_EQ(Codes(second), "1:90 1:10 2:11 ");
    // Replacing drops all three codes of the target before it takes the two of the source, which
    // keeps its own.
    EXPECT_TRUE(CopyNoteCodesReplace(first, second));
    EXPECT_EQ(Codes(second), "1:10 2:11 ");
    EXPECT_EQ(Codes(first), "1:10 2:11 ");

    ASSERT_GE(Code(3, 30).Save(rest), 0);
    // A move is a copy that also empties the source, so the rest has no codes when it becomes the
    // target below.
    EXPECT_TRUE(MoveNoteCodesAppend(rest, first));
    EXPECT_EQ(Codes(first), "1:10 2:11 3:30 ");
    EXPECT_FALSE(HasNoteCodes(rest));
    EXPECT_TRUE(MoveNoteCodesReplace(first, rest));
    EXPECT_EQ(Codes(rest), "1:10 2:11 3:30 ");
    EXPECT_FALSE(HasNoteCodes(first));
}

} // namespace

namespace {

// Bit b of word w stands for key 16 * w + b. So 0x8000 in word 0 is key 15, 0x0002 in word 3 is 48
// + 1 = 49, and 0x0500 in word 2 has bits 8 and 10 set and gives 40 and 42. The return value says
// whether a bit was set at all.
TEST(KeySets, TheKeysOfTheSetBitsComeInIncreasingOrderAfterWhatTheListHeld) {
    const struct {
        uint16_t words[8];
        std::vector<uint8_t> keys;
    } cases[] = {
        {{}, {}},
        {{0x0001}, {0}},
        {{0x8000, 0, 0, 0x0002, 0, 0, 0, 0x8000}, {15, 49, 127}},
        {{0, 0, 0x0500}, {40, 42}},
    };
    for (const auto& c : cases) {
        // 200 can't come from eight words of 16 bits, whose highest key is 127, so its survival
        // shows that the list is added to and not restarted.
        std::vector<uint8_t> keys = {200};
        EXPECT_EQ(ListKeysInKeySet(c.words, keys), !c.keys.empty());
        std::vector<uint8_t> expected = {200};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(keys, expected);
    }
}

class LegacyPercDetailTest : public ScoreTest {};

TEST_F(LegacyPercDetailTest, TheOlderDetailsAreReadWalkedAndDeletedTagByTag) {
    ScoreBuilder().Measures(1);
    const int16_t first[5] = {1, 2, 3, 4, 5}, second[5] = {9};
    ASSERT_TRUE(SaveDetailInci(DetailTag::OldPercussionLayoutKeys, 3, 40, 0, first));
    ASSERT_TRUE(SaveDetailInci(DetailTag::OldPercussionLayoutKeys, 3, 42, 0, second));
    // The same two numbers as the first record but under the other tag, to show that walking and
    // deleting keep the tags apart.
    ASSERT_TRUE(SaveDetailInci(DetailTag::TagDN, 3, 40, 0, second));
    int16_t read[5] = {};
    int16_t count = 0;
    ASSERT_TRUE(LoadLegacyPercDetail(3, 40, read, &count));
    EXPECT_EQ(read[4], 5);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(LoadLegacyPercDetail(3, 41, read));
    std::vector<int> walked;
    // Only the first tag is walked: the record of the other tag at 40 doesn't make 40 appear
    // twice.
    for (eDetailKey key; NextLegacyPercDetail(key);)
        walked.push_back(key.cmper2);
    EXPECT_EQ(walked, (std::vector<int>{40, 42}));
    eDetailKey back;
    // Two steps forward reach 42, so the step back has to land on 40.
    ASSERT_TRUE(NextLegacyPercDetail(back));
    ASSERT_TRUE(NextLegacyPercDetail(back));
    ASSERT_TRUE(PreviousLegacyPercDetail(back));
    EXPECT_EQ(back.cmper2, 40) << "back from the second to the first";
    // This call clears the first tag only; the one for the other tag follows below.
    DeleteAllLegacyPercDetails1038();
    EXPECT_FALSE(LoadLegacyPercDetail(3, 40, read));
    EXPECT_EQ(CountDetailIncis(DetailTag::TagDN, 3, 40), 1) << "the other tag stays";
    DeleteAllLegacyPercDetails1039();
    EXPECT_EQ(CountDetailIncis(DetailTag::TagDN, 3, 40), 0);
}

} // namespace
