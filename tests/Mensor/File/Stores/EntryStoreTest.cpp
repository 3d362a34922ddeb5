/*
 * Checks the store of numbered entries: how numbers are given out and walked, how entries are
 * looked up, saved, undone, cut into file records and converted from the legacy form. ENTRYREC is
 * the flat form that SaveEntry takes and LoadEntry fills, while FindStoredEntry and
 * StoredEntryCursor give pointers into the store, which keeps entries in blocks of 64 numbers and
 * frees a block once it is empty. NEWENTRY is the file form, several to an entry when it has many
 * notes. Cursor results are held against a direct lookup by number throughout.
 */
#include "DatabaseFixture.h"

#include "RecordingSubsystems.h"

#include "Mensor/File/Stores/RecordPrefetch.h"

#include <cstring>
#include <iterator>

namespace {

class EntryStoreTest : public DatabaseTest {
protected:
    // Builds a record whose contents follow from its arguments, so that a loaded copy can be
    // compared whole. Record(5, 3) has neighbours 4 and 6 and notes starting with the words 1, 2
    // and 3, whose second words are 0, 10 and 20. The neighbours need not exist in the store.
    // Slots past the count stay zero, which is also what LoadEntry puts there. The number of notes
    // must not exceed kMaxEntryNotes.
    static ENTRYREC Record(int32_t number, int notes) {
        ENTRYREC r{};
        r.number = number;
        r.previous = number - 1;
        r.next = number + 1;
        r.wordA = 1;
        r.wordB = 2;
        r.wordC = 3;
        r.flags = kEntryValidFlag;
        r.count = static_cast<int16_t>(notes);
        for (int i = 0; i < notes; ++i)
            r.notes[i] = ENTRYNOTE{{static_cast<uint16_t>(i + 1), static_cast<uint16_t>(10 * i), 0x8000}};
        return r;
    }
};

TEST_F(EntryStoreTest, NumbersAreOneAboveTheLargest) {
    EXPECT_EQ(CreateEntry(), 1);
    EXPECT_EQ(CreateEntry(), 2);
    ENTRYREC seven = Record(7, 1);
    ASSERT_TRUE(SaveEntry(seven));
    EXPECT_EQ(CreateEntry(), 8);
    // Deleting the largest entry frees its number: the largest is 7 again, so the next one made is
    // 8 once more.
    ASSERT_TRUE(DeleteEntry(8));
    EXPECT_EQ(CreateEntry(), 8);
    // EnsureEntry gives back a number that exists, as with 7 below. For a missing one it makes a
    // new entry by the same rule as CreateEntry, so asking for 100 gives 10 and not 100.
    EXPECT_EQ(EnsureEntry(0), 9);
    EXPECT_EQ(EnsureEntry(100), 10);
    EXPECT_EQ(EnsureEntry(7), 7);
    ENTRYREC r;
    ASSERT_TRUE(LoadEntry(1, r));
    // An entry made by CreateEntry carries the valid flag from the start, without a save.
    EXPECT_EQ(r.flags, kEntryValidFlag);
}

TEST_F(EntryStoreTest, NextAndPreviousNumbers) {
    UndoRecordingState = kUndoRecordingOff;
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(CreateEntry(), i);
    // A number that is not stored has no previous one, even with ten entries below it. The
    // exception is 0x7FFFFFFF, which asks for the last entry, as 0 asks GetNextEntryNumber for the
    // first.
    EXPECT_EQ(GetPreviousEntryNumber(100), 0);
    EXPECT_EQ(GetPreviousEntryNumber(0x7FFFFFFF), 10);
    EXPECT_EQ(GetPreviousEntryNumber(5), 4);
    EXPECT_EQ(GetNextEntryNumber(10), 0);
    EXPECT_EQ(GetNextEntryNumber(0), 1);
    EXPECT_EQ(CountEntries(), 10);
}

TEST_F(EntryStoreTest, ACursorFindsWhatADirectLookupFindsThroughDeletionsAndNewEntries) {
    UndoRecordingState = kUndoRecordingOff;
    // Numbers across several blocks of 64, with gaps.
    for (int32_t number : {1, 2, 3, 63, 64, 65, 127, 128, 129, 200, 1000})
        ASSERT_TRUE(SaveEntry(Record(number, 1)));
    StoredEntryCursor cursor;
    // One cursor serves all the calls, so whatever it remembers from one number or one step is
    // carried into the next. The numbers run upwards across the blocks and then jump back to 3 and
    // 64. Comparing pointers shows that the very same stored entry is found, or none by either
    // way.
    auto agree = [&](const char* step) {
        for (int32_t number : {0, -5, 1, 2, 3, 4, 63, 64, 65, 66, 127, 128, 129, 130, 200, 999, 1000, 1001, 3, 64})
            EXPECT_EQ(cursor.Find(number), FindStoredEntry(number)) << step << " " << number;
    };
    agree("stored");
    // Emptying a block frees it; a cursor that stood in it must not read it.
    EXPECT_NE(cursor.Find(64), nullptr);
    // These are all the entries stored in the block for 64 to 127, so the last deletion frees it;
    // 63 and 128 lie in the blocks on either side.
    for (int32_t number : {64, 65, 127})
        ASSERT_TRUE(DeleteEntry(number));
    agree("deleted");
    EXPECT_EQ(cursor.Find(65), nullptr);
    // Entry 66 brings back the block that the cursor has just found missing, so its absence must
    // not be remembered either.
    ASSERT_TRUE(SaveEntry(Record(66, 2)));
    agree("made again");
    ASSERT_NE(cursor.Find(66), nullptr);
    EXPECT_EQ(cursor.Find(66)->count, 2);
}

// A walk going on to the entry numbered one above the one it found last takes it from the next slot: it finds what
// a lookup by number finds, within a block of 64, at the block's end, past gaps, at the end of the numbers, and
// once blocks have been emptied and freed (a cursor that stood in a freed block reads nothing of it).
TEST_F(EntryStoreTest, TheEntryAfterTheOneFoundLastIsWhatALookupByNumberFinds) {
    UndoRecordingState = kUndoRecordingOff;
    for (int32_t number : {1, 2, 3, 5, 62, 63, 64, 65, 127, 128, 0x7FFFFFFD, 0x7FFFFFFE})
        ASSERT_TRUE(SaveEntry(Record(number, 1)));
    auto agree = [](const char* step) {
        StoredEntryCursor cursor;
        // Next to the following number, the cursor is asked for the one after that, the one before
        // and 0, none of which may be taken from the next slot. The sums are made in 64 bits
        // because 0x7FFFFFFE + 2 does not fit in 32; that case is skipped, while 0x7FFFFFFF is
        // still asked for.
        for (int32_t number : {1, 2, 3, 4, 5, 62, 63, 64, 65, 127, 128, 0x7FFFFFFD, 0x7FFFFFFE})
            for (int64_t next : {int64_t{number} + 1, int64_t{number} + 2, int64_t{number} - 1, int64_t{0}}) {
                // Repeated for every number asked, so that FindNext starts with the cursor
                // standing on this entry and not where the previous call left it.
                const ScvEntry* found = cursor.Find(number);
                if (!found || next > INT32_MAX)
                    continue;
                const auto asked = static_cast<int32_t>(next);
                EXPECT_EQ(cursor.FindNext(found, number, asked), FindStoredEntry(asked))
                    << step << " " << number << " " << next;
            }
    };
    agree("stored");
    for (int32_t number : {3, 64, 65, 127})
        ASSERT_TRUE(DeleteEntry(number));
    agree("deleted");
    // The cursor last found an entry of the block that is then freed.
    StoredEntryCursor cursor;
    // After the deletions above, 64 and 65 are the only entries in their block, so deleting both
    // frees it.
    ASSERT_TRUE(SaveEntry(Record(64, 1)));
    ASSERT_TRUE(SaveEntry(Record(65, 1)));
    const ScvEntry* before = cursor.Find(64);
    ASSERT_NE(before, nullptr);
    // From here on the pointer in before is stale. It is handed to FindNext as it is, which has to
    // notice that the block is gone before it reads through the pointer.
    ASSERT_TRUE(DeleteEntry(64));
    ASSERT_TRUE(DeleteEntry(65));
    EXPECT_EQ(cursor.FindNext(before, 64, 65), nullptr);
    // Entry 65 now lives in a block made anew, while 64 is still missing; FindNext has to come to
    // the new one by its number.
    ASSERT_TRUE(SaveEntry(Record(65, 2)));
    ASSERT_NE(cursor.FindNext(before, 64, 65), nullptr);
    EXPECT_EQ(cursor.FindNext(before, 64, 65), FindStoredEntry(65));
}

// Asking ahead for a run of entries reads nothing and changes nothing: within a block of 64, across blocks, over
// gaps and blocks never made, at the ends of the numbers.
TEST_F(EntryStoreTest, AskingAheadForARunChangesNothing) {
    UndoRecordingState = kUndoRecordingOff;
    const int32_t stored[] = {1, 2, 3, 63, 64, 65, 200, 0x7FFFFFFE};
    for (int32_t number : stored)
        ASSERT_TRUE(SaveEntry(Record(number, 1)));
    // The runs lie within a block, across the boundary at 64, over a gap, in a block never made,
    // backwards, from below 1, up to the largest 32-bit number, where counting one further would
    // overflow, and over many blocks at once.
    const struct Run {
        int32_t first, last;
    } runs[] = {{1, 3}, {60, 70}, {4, 62}, {300, 310}, {5, 1}, {-5, 5}, {0x7FFFFFF0, 0x7FFFFFFF}, {1, 1000}};
    for (const Run& run : runs)
        PrefetchEntryRun(run.first, run.last);
    EXPECT_EQ(CountEntries(), static_cast<int32_t>(std::size(stored)));
    for (int32_t number : stored) {
        ENTRYREC out;
        ASSERT_TRUE(LoadEntry(number, out)) << number;
        ENTRYREC expected = Record(number, 1);
        EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0) << number;
    }
    // None of these was stored, though the runs passed over them: asking ahead must not create an
    // entry.
    for (int32_t number : {4, 62, 66, 305, 0x7FFFFFF0, 0x7FFFFFFF})
        EXPECT_FALSE(EntryExists(number)) << number;
    // Asked through a walk's cursor, which the runs move from block to block, every entry is still found as stored
    // and no other.
    StoredEntryCursor cursor;
    for (const Run& run : runs) {
        // The run may leave the cursor on another block than the one a following Find needs, so
        // lookups start from a different place for each run.
        cursor.Prefetch(run.first, run.last);
        for (int32_t number : stored) {
            const ScvEntry* entry = cursor.Find(number);
            ASSERT_NE(entry, nullptr) << number;
            EXPECT_EQ(entry, FindStoredEntry(number)) << number;
        }
        for (int32_t number : {4, 62, 66, 305})
            EXPECT_EQ(cursor.Find(number), nullptr) << number;
    }
}

TEST_F(EntryStoreTest, LoadFillsUnusedNoteSlotsWithZeros) {
    ENTRYREC r = Record(3, 3);
    ASSERT_TRUE(SaveEntry(r));
    ENTRYREC out;
    // Filled with a pattern first, so that zeros in the unused slots can only come from LoadEntry.
    std::memset(&out, 0x5A, sizeof out);
    ASSERT_TRUE(LoadEntry(3, out));
    EXPECT_EQ(out.count, 3);
    EXPECT_EQ(out.notes[2].words[0], 3);
    for (int i = 3; i < kMaxEntryNotes; ++i)
        EXPECT_EQ(out.notes[i].words[0] | out.notes[i].words[1] | out.notes[i].words[2], 0) << i;
    EXPECT_FALSE(LoadEntry(4, out));
}

TEST_F(EntryStoreTest, UnchangedSaveRecordsNothingAndPlaybackFlagInvalidates) {
    ENTRYREC r = Record(1, 2);
    ASSERT_TRUE(SaveEntry(r));
    // Reset after the first save, so that a dirty value or undo step seen afterwards must come
    // from saving the same record again.
    SetDocumentDirty(kDocumentUnchanged);
    int steps = eDocList::GetCurrentDocRec(false)->undoList.GetSize();
    ASSERT_TRUE(SaveEntry(r));
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    EXPECT_EQ(eDocList::GetCurrentDocRec(false)->undoList.GetSize(), steps);
    RecordingSubsystems subsystems;
    // One flag is enough to make the record differ. It makes the document dirty and also has the
    // playback data dropped, by exactly one call.
    r.flags |= kEntryPlaybackFlag;
    ASSERT_TRUE(SaveEntry(r));
    EXPECT_EQ(subsystems.Take(), std::vector<std::string>{"InvalidatePlaybackData(0,0)"});
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
}

TEST_F(EntryStoreTest, EntriesAreCutIntoFileRecordsAndReadBack) {
    struct Case {
        int notes;
        int records;
    };
    // The first file record holds two notes and each further one five: 3 notes need 2 records, 7 =
    // 2 + 5 still fit in 2, 8 need a third, and 12 = 2 + 5 + 5 fill it.
    for (Case c : {Case{0, 1}, Case{2, 1}, Case{3, 2}, Case{7, 2}, Case{8, 3}, Case{12, 3}}) {
        ClearDocument(document);
        ENTRYREC r = Record(5, c.notes);
        ASSERT_TRUE(SaveEntry(r));
        std::vector<NEWENTRY> records;
        // The record is result and cursor in one: its number and part say where the next call goes
        // on, and a zeroed one starts at the beginning.
        NEWENTRY cursor{};
        while (NextEntryRecordForFile(cursor))
            records.push_back(cursor);
        ASSERT_EQ(static_cast<int>(records.size()), c.records) << c.notes;
        for (int i = 0; i < c.records; ++i)
            EXPECT_EQ(records[i].part, i);
        if (c.notes == 8) {
            // With 8 notes the third record takes only the last of them, whose first word is 8;
            // the slot after it must be zero and not left over from the record before.
            EXPECT_EQ(records[2].more.notes[0].words[0], 8);
            EXPECT_EQ(records[2].more.notes[1].words[2], 0);
        }
        ClearDocument(document);
        // The records go back in the order written, part 0 first, since later parts are not
        // accepted for an entry that does not exist yet.
        for (const NEWENTRY& f : records)
            EXPECT_EQ(ReadEntryRecordFromFile(f), 0);
        ENTRYREC back;
        ASSERT_TRUE(LoadEntry(5, back));
        EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0) << c.notes;
    }
}

TEST_F(EntryStoreTest, AFileRecordWithMoreNotesThanTheSlotsIsRefused) {
    NEWENTRY f{};
    f.number = 4;
    f.part = 0;
    // A count above 12 or below zero is refused before anything is stored, so no half-read entry
    // remains.
    for (int16_t count : {int16_t(13), int16_t(0x7FFF), int16_t(-1)}) {
        f.head.count = count;
        EXPECT_EQ(ReadEntryRecordFromFile(f), MensorError::RecordRefused) << count;
        EXPECT_FALSE(EntryExists(4));
    }
    f.head.count = 12;
    EXPECT_EQ(ReadEntryRecordFromFile(f), 0);
    EXPECT_TRUE(EntryExists(4));
    f.number = 0;
    EXPECT_EQ(ReadEntryRecordFromFile(f), MensorError::RecordRefused);
    // SaveEntry is more lenient than the file reader: it takes a count of 40 and stores it as 12.
    ENTRYREC r = Record(9, 1);
    r.count = 40;
    ASSERT_TRUE(SaveEntry(r));
    ENTRYREC back;
    ASSERT_TRUE(LoadEntry(9, back));
    EXPECT_EQ(back.count, 12);
}

TEST_F(EntryStoreTest, MoreNotesOfAnEntryWhoseFirstRecordNeverCameAreDamage) {
    NEWENTRY f{};
    f.number = 6;
    for (int16_t part : {int16_t(1), int16_t(2)}) {
        // Parts 1 and 2 hold only notes, with no head to attach them to. This gives Damaged, not
        // the RecordRefused of a bad count or number, and no entry is made.
        f.part = part;
        EXPECT_EQ(ReadEntryRecordFromFile(f), MensorError::Damaged) << part;
        EXPECT_FALSE(EntryExists(6));
    }
}

TEST_F(EntryStoreTest, LegacyEntriesAreConverted) {
    // A legacy note is one 32-bit word: the tone in the low half and 0x8000 in the high half when
    // it is used, so note(5 << 4, true) is 0x80000050.
    auto note = [](uint16_t tone, bool used) {
        return static_cast<int32_t>((static_cast<uint32_t>(used ? 0x8000 : 0) << 16) | tone);
    };
    // A discard chain headed by record 0.
    const int32_t zero[8] = {3, 2, 0, 0, 0, 0, 0, 0};
    const int32_t discarded[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    // Entry head 10 with two notes of its own and a note record 11 with two more (the last unused).
    const int32_t head[8] = {
        9, 12, 0, 11, 0x00020001, static_cast<int32_t>(0x80010000u), note(5 << 4, true), note(1 << 4, true)};
    const int32_t notes[8] = {0, 0, 1, 0, 0, 0, note(3 << 4, true), note(7 << 4, false)};
    // Its flags word is 0, without the top bit that the head has, and the conversion drops it.
    const int32_t invalid[8] = {0, 0, 0, 0, 0, 0, note(1, true), 0};
    StoreOlderEntry(0, zero);
    StoreOlderEntry(2, discarded);
    StoreOlderEntry(10, head);
    StoreOlderEntry(11, notes);
    StoreOlderEntry(20, invalid);
    ConvertLegacyEntries();
    EXPECT_FALSE(EntryExists(2));
    EXPECT_FALSE(EntryExists(20));
    ENTRYREC r;
    ASSERT_TRUE(LoadEntry(10, r));
    EXPECT_EQ(r.previous, 9);
    EXPECT_EQ(r.next, 12);
    EXPECT_EQ(r.wordA, 1);
    EXPECT_EQ(r.wordB, 2);
    EXPECT_EQ(r.flags, 0x80000000u);
    // Two notes from the head and one from record 11 remain, as the unused one is left out. They
    // come out sorted by tone, 1, 3, 5, although they were stored as 5, 1, 3.
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.notes[0].words[0], 1 << 4);
    EXPECT_EQ(r.notes[1].words[0], 3 << 4);
    EXPECT_EQ(r.notes[2].words[0], 5 << 4);
    EXPECT_TRUE(eDocList::GetCurrentDocRec(false)->entries.legacy.empty());
}

// Records stored out of order convert as in order; a number stored twice keeps its later record.
TEST_F(EntryStoreTest, LegacyRecordsConvertByNumberWhateverTheirOrder) {
    const auto note = [](uint16_t tone) { return static_cast<int32_t>(0x80000000u | tone); };
    const int32_t zero[8] = {};
    const int32_t invalid[8] = {0, 0, 0, 0, 0, 0, note(1), 0};
    const int32_t head[8] = {0, 0, 0, 11, 0, static_cast<int32_t>(0x80000000u), note(5 << 4), note(1 << 4)};
    const int32_t more[8] = {0, 0, 1, 0, 0, 0, note(3 << 4), 0};
    const int32_t single[8] = {0, 10, 0, 0, 0, static_cast<int32_t>(0x80000000u), note(2 << 4), 0};
    StoreOlderEntry(0, zero);
    // Note record 11 arrives before its head, and the first record 10 is one that would be
    // dropped; the second record 10 has to replace it for entry 10 to exist at all.
    StoreOlderEntry(11, more);
    StoreOlderEntry(10, invalid);
    StoreOlderEntry(7, single);
    StoreOlderEntry(10, head);
    ConvertLegacyEntries();
    ENTRYREC r;
    ASSERT_TRUE(LoadEntry(10, r));
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.notes[0].words[0], 1 << 4);
    EXPECT_EQ(r.notes[2].words[0], 5 << 4);
    ASSERT_TRUE(LoadEntry(7, r));
    EXPECT_EQ(r.next, 10);
    EXPECT_EQ(r.count, 1);
    // A note record is merged into its head and never becomes an entry under its own number.
    EXPECT_FALSE(EntryExists(11));
}

TEST_F(EntryStoreTest, WithoutADocumentEverythingIsNeutral) {
    SetCurrentDocument(0);
    ENTRYREC r = Record(1, 1);
    EXPECT_FALSE(EntryExists(1));
    EXPECT_FALSE(LoadEntry(1, r));
    EXPECT_EQ(GetNextEntryNumber(0), 0);
    EXPECT_FALSE(DeleteEntry(1));
    EXPECT_EQ(CountEntries(), 0);
    EXPECT_EQ(CreateEntry(), 0);
}

// A blank record for a missing number creates the number, and undo takes it back.
TEST_F(EntryStoreTest, SavingABlankRecordCreatesAMissingNumber) {
    ENTRYREC blank{};
    blank.number = 5;
    ASSERT_TRUE(SaveEntry(blank));
    ENTRYREC out;
    std::memset(&out, 0x5A, sizeof out);
    // The blank record comes back as saved, with flags 0: unlike CreateEntry, SaveEntry does not
    // set the valid flag.
    ASSERT_TRUE(LoadEntry(5, out));
    EXPECT_EQ(std::memcmp(&out, &blank, sizeof out), 0);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
    UndoTransactionList& undo = eDocList::GetCurrentDocRec(true)->undoList;
    ASSERT_EQ(undo.GetSize(), 1);
    // Now the number exists and the record is the same, so no second undo step is made.
    ASSERT_TRUE(SaveEntry(blank));
    EXPECT_EQ(undo.GetSize(), 1);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_FALSE(EntryExists(5));
    // Redo takes the number after that of the step to be done again.
    ASSERT_TRUE(RedoToStep(undo.GetPointer(0)->header.number + 1));
    EXPECT_TRUE(EntryExists(5));
}

} // namespace
