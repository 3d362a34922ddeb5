// A frame-graph entry and its stored form: filled from the stored entry, and whether the stored entry holds what
// a save would write.
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class EntryStoredFormTest : public ScoreTest {};

// A chord of count notes with their ids, as loaded: its stored notes the same.
TENTRY StoredChord(int count) {
    TENTRY entry;
    entry.ef = EntryFlag::Valid | EntryFlag::Note;
    entry.dura = QUARTER;
    entry.orgposi = 3;
    entry.xef = ExtraFlag::PlainOrder;
    entry.ReserveNotes(count);
    for (int i = 0; i < count; ++i) {
        entry.notes[i].tcd = static_cast<int16_t>((i + 1) << 4 | i);
        entry.notes[i].flags |= NoteFlag::TiedNext >> (i % 4);
        entry.notes[i].SetNoteID(i + 1);
        entry.storedNotes[i] = entry.notes[i];
    }
    return entry;
}

ScvEntry StoredFormOf(const TENTRY& entry) {
    ENTRYREC record;
    entry.ToRecord(record, 0, 0);
    return ScvEntry(record);
}

// Whether the stored entry holds what ToRecord writes for the entry.
bool StoredAsWritten(const TENTRY& entry, const ScvEntry& stored) {
    ENTRYREC written, held;
    entry.ToRecord(written, 0, 0);
    stored.ToRecord(0, held);
    return std::memcmp(&written, &held, sizeof written) == 0;
}

// Every byte of every note of chords of each size: a bit changed anywhere makes the entry differ from its stored
// form; as it was, it matches again.
TEST_F(EntryStoredFormTest, AChangedNoteByteIsSeenInChordsOfEverySize) {
    for (int count = 0; count <= kMaxEntryNotes; ++count) {
        TENTRY entry = StoredChord(count);
        const ScvEntry stored = StoredFormOf(entry);
        ASSERT_TRUE(entry.Matches(stored)) << count;
        auto* bytes = reinterpret_cast<unsigned char*>(entry.notes);
        for (size_t at = 0; at < static_cast<size_t>(count) * sizeof(NoteRec); ++at)
            for (unsigned char bit : {0x01, 0x80}) {
                bytes[at] ^= bit;
                EXPECT_FALSE(entry.Matches(stored)) << count << " byte " << at;
                bytes[at] ^= bit;
            }
        EXPECT_TRUE(entry.Matches(stored)) << count;
    }
}

// Each stored field on its own; the fields that are not stored change nothing.
TEST_F(EntryStoredFormTest, AnEntryMatchesItsStoredFormExactlyWhenItWouldWriteIt) {
    const struct Case {
        const char* name;
        std::function<void(TENTRY&)> change;
        bool matches;
    } cases[] = {
        {"unchanged", [](TENTRY&) {}, true},
        {"duration", [](TENTRY& e) { e.dura = EIGHTH; }, false},
        {"original position", [](TENTRY& e) { e.orgposi = 4; }, false},
        {"flags", [](TENTRY& e) { e.ef |= EntryFlag::Hidden; }, false},
        {"second flags", [](TENTRY& e) { e.xef |= ExtraFlag::SlashedGrace; }, false},
        {"a note more", [](TENTRY& e) { e.ReserveNotes(4); }, false},
        {"a note less", [](TENTRY& e) { e.numNotes = 2; }, false},
        {"no notes", [](TENTRY& e) { e.numNotes = 0; }, false},
        {"count below none", [](TENTRY& e) { e.numNotes = -1; }, false},
        {"position and length", [](TENTRY& e) { e.elldur = 99, e.actdur = 7; }, true},
        {"layout", [](TENTRY& e) { e.layout.flags = 0, e.layout.clef = 3; }, true},
        {"respelled note in its stored spelling", [](TENTRY& e) { e.notes[1].tcd = 0x55, e.respelled = 0x2; }, true},
        {"respelled note with other flags",
         [](TENTRY& e) { e.notes[1].tcd = 0x55, e.notes[1].flags ^= NoteFlag::TiedPrevious, e.respelled = 0x2; },
         false},
        {"respelled mark past the notes", [](TENTRY& e) { e.respelled = 0x10; }, true},
        {"note mark", [](TENTRY& e) { e.noteMarks = 0x1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TENTRY entry = StoredChord(3);
        const ScvEntry stored = StoredFormOf(entry);
        c.change(entry);
        EXPECT_EQ(entry.Matches(stored), c.matches);
        EXPECT_EQ(StoredAsWritten(entry, stored), c.matches);
    }
}

// A count past the twelve slots is written as twelve notes: such an entry matches a stored entry of twelve.
TEST_F(EntryStoredFormTest, ACountPastTheSlotsMatchesAsTheTwelveItWrites) {
    TENTRY entry = StoredChord(kMaxEntryNotes);
    const ScvEntry stored = StoredFormOf(entry);
    entry.numNotes = kMaxEntryNotes + 1;
    EXPECT_TRUE(entry.Matches(stored));
    EXPECT_TRUE(StoredAsWritten(entry, stored));
    const ScvEntry eleven = StoredFormOf(StoredChord(kMaxEntryNotes - 1));
    EXPECT_FALSE(entry.Matches(eleven));
}

// The notes up to the first one not in use are taken, the slots after them stay clear; whether every note taken
// keeps its id: 1-12 in a note entry, none (31) in a rest's slot.
TEST_F(EntryStoredFormTest, FillingTakesTheLeadingNotesInUseAndTellsWhetherTheirIdsAreSettled) {
    const struct Case {
        const char* name;
        bool note;
        std::vector<int> ids;
        int notInUse; // index of a note stored without the in-use bit; -1 for none
        int taken;
        bool settled;
    } cases[] = {
        {"chord", true, {2, 3, 1}, -1, 3, true},
        {"twelve notes", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, -1, 12, true},
        {"a note without an id", true, {1, 0, 2}, -1, 3, false},
        {"an id past twelve", true, {13}, -1, 1, false},
        {"a rest's slot", false, {kSlotWithoutId}, -1, 1, true},
        {"a rest's slot with an id", false, {1}, -1, 1, false},
        {"a note not in use in the middle", true, {1, 0, 2}, 1, 1, true},
        {"no note in use", true, {1}, 0, 0, true},
        {"no notes", true, {}, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ENTRYREC record{};
        record.number = 7;
        record.flags = EntryFlag::Valid | (c.note ? EntryFlag::Note : 0);
        record.wordA = HALF;
        record.wordB = 5;
        record.wordC = static_cast<int16_t>(ExtraFlag::InTuplet);
        record.count = static_cast<int16_t>(c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            NoteRec note;
            note.tcd = static_cast<int16_t>(i << 4);
            note.flags = static_cast<int>(i) == c.notInUse ? 0 : NoteFlag::Present;
            note.SetNoteID(c.ids[i]);
            std::memcpy(&record.notes[i], &note, sizeof note);
        }
        const ScvEntry stored(record);
        TENTRY entry;
        EXPECT_EQ(entry.FillFromStored(record.number, stored), c.settled);
        EXPECT_EQ(entry.entnum, record.number);
        EXPECT_EQ(entry.ef, record.flags);
        EXPECT_EQ(entry.dura, record.wordA);
        EXPECT_EQ(entry.orgposi, record.wordB);
        EXPECT_EQ(entry.xef, ExtraFlag::InTuplet);
        ASSERT_EQ(entry.numNotes, c.taken);
        for (int i = 0; i < kMaxEntryNotes; ++i) {
            NoteRec expected;
            if (i < c.taken)
                std::memcpy(static_cast<void*>(&expected), &record.notes[i], sizeof expected);
            // Compared as the bytes they are: the notes are packed.
            EXPECT_EQ(std::memcmp(&entry.notes[i], &expected, sizeof expected), 0) << i;
            EXPECT_EQ(std::memcmp(&entry.storedNotes[i], &expected, sizeof expected), 0) << i;
        }
        TENTRY fromRecord(record);
        EXPECT_EQ(fromRecord.numNotes, c.taken);
        EXPECT_TRUE(fromRecord.Matches(stored) == (c.taken == record.count));
    }
}

} // namespace
