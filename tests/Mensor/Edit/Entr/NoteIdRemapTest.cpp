// Details of single notes follow their notes: the remap table, the renumbering of an entry's details of every
// note-attached kind, the copy of a note's details to another id, and the duplication of a note in a chord.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/NoteIdRemap.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NoteIdRemapTest : public ScoreTest {};

// The note id at the start of each of the entry's groups under the tag.
std::vector<int16_t> GroupIds(int16_t tag, int32_t entry) {
    std::vector<int16_t> ids;
    const int incis = NoteDetailGroupIncis(tag);
    for (int inci = 0; inci + incis <= CountEntryDetailIncis(tag, entry); inci += incis) {
        int16_t words[5] = {};
        LoadEntryDetailInci(tag, entry, static_cast<int16_t>(inci), words);
        ids.push_back(words[0]);
    }
    return ids;
}

// One group of the tag for the note, its second word marking it.
void AddGroup(int16_t tag, int32_t entry, int16_t noteId, int16_t mark) {
    int16_t words[15] = {noteId, mark};
    AppendEntryDetailIncis(tag, entry, static_cast<int16_t>(NoteDetailGroupIncis(tag)), words);
}

TEST_F(NoteIdRemapTest, TheFirstSlotWithANewIdAnswers) {
    NoteIdRemap remap;
    remap.Set(0, 3, 0);
    remap.Set(1, 3, 5);
    remap.Set(2, 3, 7);
    remap.Set(12, 4, 9);
    remap.Set(-1, 4, 9);
    EXPECT_EQ(remap.Get(3), 5);
    EXPECT_EQ(remap.Get(4), 0);
    EXPECT_EQ(remap.Get(0), 0);
    remap.Clear();
    EXPECT_EQ(remap.Get(3), 0);
}

TEST_F(NoteIdRemapTest, EveryNoteAttachedKindIsRenumberedOnceAndOtherTagsKeepTheirWords) {
    ScoreBuilder().Measures(1);
    const int32_t entry = StoreEntryRun({Note(QUARTER, {0, 32, 64})})[0];
    const int16_t tags[] = {DetailTag::NoteAlter,       DetailTag::AcciAlter,     DetailTag::StringAssign,
                            DetailTag::NoteCode,        DetailTag::CrossStaff,    DetailTag::DotOffset,
                            DetailTag::NotePerformance, DetailTag::TieAlterStart, DetailTag::TieAlterEnd};
    for (int16_t tag : tags)
        for (int16_t id = 1; id <= 3; ++id)
            AddGroup(tag, entry, id, static_cast<int16_t>(10 * id));
    // Articulations name no note: their first word is a definition number.
    AddGroup(DetailTag::ArticAssign, entry, 2, 0);

    NoteIdRemap cleared;
    RemapNoteIdsOfEntry(cleared, entry);
    EXPECT_EQ(GroupIds(DetailTag::NoteAlter, entry), (std::vector<int16_t>{1, 2, 3}));

    // A swap of 1 and 2 and a move of 3 to 4: each group moves once.
    NoteIdRemap remap;
    remap.Set(0, 1, 2);
    remap.Set(1, 2, 1);
    remap.Set(2, 3, 4);
    RemapNoteIdsOfEntry(remap, entry);
    for (int16_t tag : tags) {
        EXPECT_EQ(GroupIds(tag, entry), (std::vector<int16_t>{2, 1, 4})) << tag;
        int16_t words[5] = {};
        LoadEntryDetailInci(tag, entry, 0, words);
        EXPECT_EQ(words[1], 10) << tag;
    }
    EXPECT_EQ(GroupIds(DetailTag::ArticAssign, entry), (std::vector<int16_t>{2}));
}

TEST_F(NoteIdRemapTest, ACopiedNoteTakesEveryDetailOfItsSourceUnderItsOwnId) {
    ScoreBuilder().Measures(1);
    const int32_t entry = StoreEntryRun({Note(QUARTER, {0, 32})})[0];
    AddGroup(DetailTag::NoteAlter, entry, 1, 11);
    AddGroup(DetailTag::TieAlterStart, entry, 1, 12);
    AddGroup(DetailTag::NotePerformance, entry, 1, 13);
    AddGroup(DetailTag::StringAssign, entry, 3, 99); // the target's own record is overwritten
    AddGroup(DetailTag::StringAssign, entry, 1, 14);
    AddGroup(DetailTag::DotOffset, entry, 2, 15); // another note's detail is not copied

    CopyNoteDetails(3, entry, 1);
    EXPECT_EQ(GroupIds(DetailTag::NoteAlter, entry), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(GroupIds(DetailTag::TieAlterStart, entry), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(GroupIds(DetailTag::NotePerformance, entry), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(GroupIds(DetailTag::StringAssign, entry), (std::vector<int16_t>{3, 1}));
    EXPECT_EQ(GroupIds(DetailTag::DotOffset, entry), (std::vector<int16_t>{2}));
    int16_t words[5] = {};
    LoadEntryDetailInci(DetailTag::StringAssign, entry, 0, words);
    EXPECT_EQ(words[1], 14);
}

TEST_F(NoteIdRemapTest, ADuplicatedNoteGetsAFreshIdAndItsSourcesDetailsAndAFullChordRefuses) {
    ScoreBuilder().Measures(1);
    const int32_t number = StoreEntryRun({Note(QUARTER, {0, 32})})[0];
    AddGroup(DetailTag::NoteCode, number, 2, 7);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(number, record));
    TENTRY entry(record);
    entry.entnum = number;
    entry.AssignNoteIds(false);
    entry.SetRespelled(1, true);

    ASSERT_TRUE(entry.DuplicateNote(entry.NoteCount(), 1));
    ASSERT_EQ(entry.NoteCount(), 3);
    EXPECT_EQ(entry.notes[2].tcd, 32);
    EXPECT_EQ(entry.notes[2].GetNoteID(), 3);
    EXPECT_TRUE(entry.IsNoteRespelled(2, false));
    EXPECT_EQ(GroupIds(DetailTag::NoteCode, number), (std::vector<int16_t>{2, 3}));

    TENTRY full;
    full.ef = EntryFlag::Valid | EntryFlag::Note;
    full.ReserveNotes(kMaxEntryNotes);
    for (int i = 0; i < kMaxEntryNotes; ++i)
        full.notes[i].tcd = static_cast<int16_t>(16 * i);
    const TENTRY before = full;
    EXPECT_FALSE(full.DuplicateNote(kMaxEntryNotes, 0));
    EXPECT_FALSE(full.DuplicateNote(3, 0));
    for (int i = 0; i < kMaxEntryNotes; ++i)
        EXPECT_EQ(full.notes[i].tcd, before.notes[i].tcd);
}

} // namespace
