// The queries on drawn entry reports that the tools and the tie drawing ask: notes by id, ties and seconds of a
// chord, equal reports, and the entry of a staff-measure under a point or nearest to it.
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Output/GState.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A chord of notes at the given heights above the base, each with an id one above its index.
ENTREPORT Chord(int32_t entryNumber, std::initializer_list<int32_t> heights, RECT bounds = {640, 2560, 3200, 0}) {
    ENTREPORT e;
    e.entryNumber = entryNumber;
    e.entryFlags = EntryFlag::Valid | EntryFlag::Note;
    e.notatedDuration = QUARTER;
    e.verticalBase = 100;
    e.SetBoundsFromIntRect(bounds);
    for (int32_t y : heights) {
        NOTEREPORT& n = e.notes[e.noteCount];
        n.y = y;
        n.noteId = static_cast<int16_t>(++e.noteCount);
        n.noteFlags = NoteFlag::Present | static_cast<uint32_t>(n.noteId) << NoteFlag::IdShift;
    }
    return e;
}

EHRECT PointQuery(int32_t x, int32_t y) {
    return EHRECT{x, y, x, y};
}

// Hit rectangles are widened to the handle size at the drawing's zoom.
class EntryReportQueries : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        GetGState().SetUniformScale(100, true, false);
    }
};

} // namespace

TEST_F(EntryReportQueries, ChordNotesByIdTiesAndSeconds) {
    ENTREPORT e = Chord(7, {0, 23, 47, 96});
    e.notes[1].noteFlags |= NoteFlag::TiedNext;
    e.notes[2].noteFlags |= NoteFlag::TiedPrevious | NoteFlag::TiedNext;
    e.notes[3].tieFlags = NoteTieFlag::TiedIn;
    EXPECT_EQ(e.FindNoteById(3), 2);
    EXPECT_EQ(e.FindNoteById(9), -1);
    EXPECT_EQ(e.CountTiedNotesBelow(2, 0), 1);
    EXPECT_EQ(e.CountTiedNotesBelow(4, 0), 2);
    EXPECT_EQ(e.CountTiedNotesBelow(4, 1), 1);
    EXPECT_EQ(e.CountTieMarkedNotes(1), 1);
    EXPECT_EQ(e.CountTieMarkedNotes(0), 0);
    EXPECT_TRUE(e.NoteTieMarked(3, 1));
    EXPECT_FALSE(e.NoteTieMarked(-1, 1));
    EXPECT_FALSE(e.NoteTieMarked(4, 1));
    // 23 MVPU apart is a second, 24 (a staff space) is not.
    EXPECT_TRUE(e.IsSecondAbove(0));
    EXPECT_FALSE(e.IsSecondAbove(1));
    EXPECT_FALSE(e.IsSecondAbove(3));
    EXPECT_TRUE(e.IsSecondBelow(1));
    EXPECT_FALSE(e.IsSecondBelow(0));
    EXPECT_TRUE(e.IsLastNoteIndex(3));
    EXPECT_TRUE(e.IsAtOrAboveTopNote(196));
    EXPECT_FALSE(e.IsAtOrAboveTopNote(195));
    EXPECT_TRUE(e.IsAtOrBelowBottomNote(100));
    EXPECT_FALSE(e.IsAtOrBelowBottomNote(101));
    const ENTREPORT rest;
    EXPECT_FALSE(rest.IsAtOrAboveTopNote(INT_MAX));
    EXPECT_FALSE(rest.IsAtOrBelowBottomNote(INT_MIN));
    EXPECT_EQ(rest.FindNoteById(0), -1);
}

TEST_F(EntryReportQueries, EqualReportsIgnoreStaffAndMeasure) {
    EntryReportList list;
    list.Append(Chord(1, {0}));
    list.Append(Chord(2, {0, 48}));
    ENTREPORT moved = Chord(2, {0, 48});
    moved.staff = 5;
    moved.measure = 9;
    ENTREPORT found;
    EXPECT_EQ(list.FindEqual(moved, &found), 1);
    EXPECT_EQ(found.noteCount, 2);
    moved.notes[1].y = 49;
    EXPECT_EQ(list.FindEqual(moved, nullptr), -1);
    moved = Chord(2, {0, 48});
    moved.layer = 1;
    EXPECT_EQ(list.FindEqual(moved, nullptr), -1);

    // Add-or-replace keeps the place of the report of the same entry number.
    list.AddOrReplace(Chord(1, {24, 48, 72}));
    list.AddOrReplace(Chord(3, {0}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.FindByEntryNumber(1)->noteCount, 3);
    EXPECT_EQ(list.FindByEntryNumber(1), &list[0]);
    EXPECT_EQ(list.FindByEntryNumber(4), nullptr);
    EXPECT_EQ(list.GetAt(2).entryNumber, 3);
    EXPECT_EQ(list.GetAt(3).entryNumber, 0);
    EXPECT_EQ(list.GetAt(-1).noteCount, 0);
    int visited = 0;
    EXPECT_FALSE(list.ForEach([&](const ENTREPORT& r) { return ++visited, r.entryNumber != 2; }));
    EXPECT_EQ(visited, 2);
}

TEST_F(EntryReportQueries, EntryUnderPointOrNearest) {
    // Two entries drawn over the same place (MVPU 10-50 across, 0-40 up), a third further right.
    EntryReportList list;
    list.Append(Chord(1, {0}));
    list.Append(Chord(2, {0}));
    list.Append(Chord(3, {0}, RECT{6400, 2560, 8960, 0}));
    struct Case {
        EHRECT query;
        uint32_t flags;
        unsigned distance;
        int32_t entry;
        int items;
    };
    const Case cases[] = {
        // A hit on the third; the two others are not near enough to count without the nearest flag.
        {PointQuery(120, 20), 0, 0, 3, 1},
        // Nothing hit: without the flag none is considered.
        {PointQuery(75, 500), 0, UINT_MAX, 0, 0},
        // With it the nearest counts, of equal distances the later one, and no item is made for it: 10 MVPU
        // from the drawn edge, less from the hit rectangle widened to the handle.
        {PointQuery(0, 20), EntryHitOption::Nearest, 10, 2, 0},
        // A rectangle around all three hits each; the last hit is the best.
        {EHRECT{0, 100, 200, -100}, 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        EntryQuery q;
        q.query = c.query;
        q.flags = c.flags;
        q.index = 4;
        HitList hits;
        ENTREPORT best;
        const unsigned distance = list.FindEntryAt(q, hits, &best);
        if (c.distance == 0 || c.distance == UINT_MAX) {
            EXPECT_EQ(distance, c.distance) << c.query.left << "," << c.query.top;
        } else {
            EXPECT_GT(distance, 0u);
            EXPECT_LE(distance, c.distance);
        }
        EXPECT_EQ(best.entryNumber, c.entry) << c.query.left << "," << c.query.top;
        ASSERT_EQ(hits.GetSize(), c.items) << c.query.left << "," << c.query.top;
        if (c.items > 0) {
            EXPECT_EQ(GetHitListItem(hits, 0).reportIndex, 4);
        }
    }
}

TEST_F(EntryReportQueries, NotesOfTheEntryHitOrNearest) {
    ENTREPORT e = Chord(6, {0, 48});
    e.notes[0].SetBoundsFromIntRect(RECT{640, 2560, 3200, 0});
    e.notes[1].SetBoundsFromIntRect(RECT{640, 7680, 3200, 5120});
    HitList hits;
    EXPECT_TRUE(e.CollectNoteHits(PointQuery(30, 100), 0, 2, hits));
    ASSERT_EQ(hits.GetSize(), 1);
    const HitList_Item& item = GetHitListItem(hits, 0);
    EXPECT_EQ(static_cast<const NOTEREPORT&>(*item.report).noteId, 2);
    ASSERT_NE(item.entryReport, nullptr);
    EXPECT_EQ(item.entryReport->entryNumber, 6);
    // Between the notes nothing is hit; asked for the nearest, the lower one (nearer the point) comes.
    HitList none;
    EXPECT_FALSE(e.CollectNoteHits(PointQuery(30, 55), 0, 2, none));
    EXPECT_TRUE(e.CollectNoteHits(PointQuery(30, 55), EntryHitOption::Nearest, 2, none));
    ASSERT_EQ(none.GetSize(), 1);
    EXPECT_EQ(static_cast<const NOTEREPORT&>(*GetHitListItem(none, 0).report).noteId, 1);
    HitList empty;
    EXPECT_FALSE(ENTREPORT().CollectNoteHits(PointQuery(0, 0), EntryHitOption::Nearest, 2, empty));
}
