// The beat and note lists keyed by time, with their sentinel and the four find modes.

#include "Mensor/Util/TimeLists.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

namespace {

class TimeListsTest : public CleanStateTest {};

ScvNoteEntry NoteAt(int32_t start, int32_t end, uint8_t pitch, bool sounding) {
    ScvNoteEntry e;
    e.start = start;
    e.end = end;
    e.pitch = pitch;
    // The state is set as a whole, so a note that is not sounding carries no flag at all.
    e.state = sounding ? ScvNoteEntry::kSounding : 0;
    return e;
}

TEST_F(TimeListsTest, AnEmptyBeatListAnswersItsSentinel) {
    ScvBeatList& beats = GetBeatList();
    ASSERT_EQ(beats.Count(), 0);
    ScvBeatEntry entry{1, 1};
    // The search itself puts the sentinel into the empty list, which is why the count goes from 0
    // to 1.
    EXPECT_TRUE(beats.GetBeat(entry, 0, kFindAtOrAfter));
    EXPECT_EQ(entry.time, kTimeListEnd);
    EXPECT_EQ(entry.value, 0);
    EXPECT_EQ(beats.Count(), 1);
    // Nothing follows the sentinel, and an exact search does not fall back on it.
    EXPECT_FALSE(beats.GetBeat(entry, kTimeListEnd, kFindNext));
    EXPECT_FALSE(beats.GetBeat(entry, 5, kFindExact));
}

TEST_F(TimeListsTest, FindModesOfTheBeatList) {
    ScvBeatList& beats = GetBeatList();
    // The reset leaves the sentinel alone, so the three beats added next make four entries.
    beats.ResetBeats();
    for (int32_t t : {0, 480, 960})
        beats.SetBeat({t, t / 480 + 1});
    struct Case {
        int32_t key;
        int mode;
        bool found;
        int32_t result;
    } cases[] = {
        {500, kFindNext, true, 960},          {480, kFindPrevious, true, 0}, {0, kFindPrevious, false, 0},
        {481, kFindExact, false, 481},        {480, kFindExact, true, 480},  {481, kFindAtOrAfter, true, 960},
        {960, kFindNext, true, kTimeListEnd},
    };
    for (const Case& c : cases) {
        // The key is both input and output, so each row works on a copy. Next and previous are
        // strict: from 480 previous gives 0, and from 960 next gives the sentinel.
        int32_t key = c.key;
        EXPECT_EQ(beats.FindBeat(key, c.mode), c.found) << c.key << " mode " << c.mode;
        if (c.found) {
            EXPECT_EQ(key, c.result) << c.key << " mode " << c.mode;
        }
    }
    // A beat at a time already present replaces the old one, so the count stays at 4.
    beats.SetBeat({480, 7});
    ScvBeatEntry entry;
    ASSERT_TRUE(beats.GetBeat(entry, 480, kFindExact));
    EXPECT_EQ(entry.value, 7);
    EXPECT_EQ(beats.Count(), 4);
    EXPECT_TRUE(beats.UpdateBeat({960, 0x30005}));
    EXPECT_FALSE(beats.UpdateBeat({961, 1}));
    // The third argument acts as the flags to keep in the high half: 3 & 2 leaves 2, so 0x30005
    // becomes 0x20005 and the low half stays 5.
    beats.ClearBeatFlags(0, 961, 2);
    ASSERT_TRUE(beats.GetBeat(entry, 960, kFindExact));
    EXPECT_EQ(entry.value, 0x20005);
    // The end of the range is excluded: 0 and 480 go, while 960 and the sentinel remain.
    beats.EraseBeats(0, 960);
    EXPECT_EQ(beats.Count(), 2);
    int32_t key = 0;
    EXPECT_TRUE(beats.FindBeat(key, kFindAtOrAfter));
    EXPECT_EQ(key, 960);
}

TEST_F(TimeListsTest, NotesAreFoundByCursorAndByKey) {
    ScvNoteList& notes = GetNoteList();
    notes.ClearNotes();
    TimeCursor cursor;
    notes.InsertNote(cursor, NoteAt(100, 300, 60, true));
    notes.InsertNote(cursor, NoteAt(200, 250, 64, false));
    notes.InsertNote(cursor, NoteAt(200, 400, 67, true));
    EXPECT_EQ(notes.Count(), 4);

    TimeCursor walk(0);
    ScvNoteEntry e;
    std::vector<int> pitches;
    // The sentinel counts as found, so the loop has to test for it. Notes with the same start come
    // in the order of insertion, 64 before 67.
    while (notes.GetNote(e, walk, kFindNext) && e.start != kTimeListEnd)
        pitches.push_back(e.pitch);
    EXPECT_EQ(pitches, (std::vector<int>{60, 64, 67}));
    // The walk ended on the sentinel, so one step back is the last real note.
    ASSERT_TRUE(notes.GetNote(e, walk, kFindPrevious));
    EXPECT_EQ(e.pitch, 67);

    TimeCursor sounding;
    EXPECT_TRUE(notes.FindSoundingNote(sounding, 250, 67));
    // The cursor takes the note's start, 200, and not the time asked for, 250.
    EXPECT_EQ(sounding.GetKey(), 200);
    EXPECT_FALSE(notes.FindSoundingNote(sounding, 250, 64)); // no longer sounding
    EXPECT_FALSE(notes.FindSoundingNote(sounding, 350, 60)); // ended
    ASSERT_TRUE(notes.FindSoundingNote(sounding, 250, 67));
    // The replacement has another start, so the entry changes its place and the cursor follows it
    // to 500.
    EXPECT_TRUE(notes.ReplaceNote(sounding, NoteAt(500, 600, 70, true)));
    EXPECT_EQ(sounding.GetKey(), 500);

    // A cursor whose place another erasure may have taken searches by its key again.
    TimeCursor stale(100);
    ASSERT_TRUE(notes.FindNote(stale, kFindExact));
    // This takes the very note the cursor stands on; the replacement below must then fail and
    // write nothing.
    notes.EraseNotes(100, 101);
    EXPECT_FALSE(notes.ReplaceNote(stale, NoteAt(1, 2, 3, false)));
    EXPECT_FALSE(notes.FindNote(stale, kFindExact));
    TimeCursor next(100);
    ASSERT_TRUE(notes.FindNote(next, kFindAtOrAfter));
    EXPECT_EQ(next.GetKey(), 200);
    notes.EraseNote(next);
    // What remains is the note moved to 500 and the sentinel.
    EXPECT_EQ(notes.Count(), 2);
}

TEST_F(TimeListsTest, TheNoteSentinelIsEnsuredByTheForwardModes) {
    ScvNoteList& notes = GetNoteList();
    ASSERT_EQ(notes.Count(), 0);
    TimeCursor cursor(5);
    ScvNoteEntry e;
    EXPECT_TRUE(notes.GetNote(e, cursor, kFindAtOrAfter));
    EXPECT_EQ(e.start, kTimeListEnd);
    EXPECT_EQ(e.end, kTimeListEnd);
    EXPECT_FALSE(notes.GetNote(e, cursor, kFindNext));
    // Equal bounds at the sentinel's time do remove it, leaving the list truly empty.
    notes.EraseNotes(kTimeListEnd, kTimeListEnd);
    EXPECT_EQ(notes.Count(), 0);
    // A note at the sentinel's own time does not add an entry beside it.
    notes.InsertNote(cursor, NoteAt(kTimeListEnd, 0, 1, true));
    EXPECT_EQ(notes.Count(), 1);
    // After the reset each list holds its sentinel and nothing else.
    ResetTimeLists();
    EXPECT_EQ(GetBeatList().Count(), 1);
    EXPECT_EQ(notes.Count(), 1);
}

} // namespace
