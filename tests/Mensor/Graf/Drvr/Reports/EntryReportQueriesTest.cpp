// The queries on drawn entry reports that the tools and the tie drawing ask: notes by id, ties and seconds of a
// chord, equal reports, and the entry of a staff-measure under a point or nearest to it.
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A chord of notes at the given heights above the base, each with an id one above its index.
ENTREPORT Chord(int32_t entryNumber, std::initializer_list<int32_t> heights, RECT bounds = {640, 2560, 3200, 0}) {
    ENTREPORT e;
    e.entryNumber = entryNumber;
    e.entryFlags = EntryFlag::Valid | EntryFlag::Note;
    e.notatedDuration = QUARTER;
    e.noteBaseY = 100;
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

// A note missed by its head is hit by an optional rectangle only when the query asks for that one; copies keep
// their own rectangles, and a note without one compares as with the empty rectangle.
TEST_F(EntryReportQueries, ANotesOptionalRectanglesHitOnlyWhenAskedFor) {
    ENTREPORT e = Chord(6, {0});
    e.notes[0].SetBoundsFromIntRect(RECT{640, 2560, 3200, 0});
    e.notes[0].SetOptRect2(EHRECT{6400, 2560, 9600, 0});
    struct Case {
        uint32_t flags;
        bool hit;
    } cases[] = {{0, false},
                 {EntryHitOption::OptRect1, false},
                 {EntryHitOption::OptRect2, true},
                 {EntryHitOption::OptRect1 | EntryHitOption::OptRect2, true}};
    for (const Case& c : cases) {
        HitList hits;
        EXPECT_EQ(e.CollectNoteHits(PointQuery(120, 20), c.flags, 2, hits), c.hit) << c.flags;
    }
    EHRECT r;
    EXPECT_TRUE(IsEmptyRect(e.notes[0].GetOptRect1(r)));
    EXPECT_EQ(e.notes[0].GetOptRect2(r).left, 6400);
    NOTEREPORT copy = e.notes[0];
    copy.SetOptRect2(EHRECT{0, 64, 64, 0});
    EXPECT_EQ(e.notes[0].GetOptRect2(r).left, 6400) << "the copy has its own rectangle";
    EXPECT_FALSE(copy.IsEqual(e.notes[0]));
    NOTEREPORT none = e.notes[0];
    none.SetOptRect2(kEmptyHiResRect);
    NOTEREPORT cleared = none;
    cleared.optRect2.reset();
    EXPECT_TRUE(none.IsEqual(cleared)) << "an empty rectangle is kept as none";
}

// Whole MVPU rounded half away from zero in every field; the empty rectangle's sentinels stay wherever they are.
TEST(EntryReportRects, ARectangleInWholeMvpuKeepsTheSentinels) {
    const EHRECT r = RectToMVPU(EHRECT{32, -32, 95, -96});
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.bottom, -2);
    const EHRECT s = RectToMVPU(EHRECT{INT_MIN, INT_MAX, INT_MAX, INT_MIN});
    EXPECT_EQ(s.left, INT_MIN);
    EXPECT_EQ(s.top, INT_MAX);
    EXPECT_EQ(s.right, INT_MAX);
    EXPECT_EQ(s.bottom, INT_MIN);
}

namespace {
Articulation_Object Articulation(int32_t entry, int16_t index, RECT bounds) {
    Articulation_Object a;
    a.entry = entry;
    a.index = index;
    a.def = static_cast<int16_t>(10 + index);
    a.SetBoundsFromIntRect(bounds);
    return a;
}
} // namespace

// An entry's table keeps the articulations and syllables drawn on it by their identity: drawn again, one replaces
// its report; removed, the later articulations are numbered one lower, as deleting the assignment numbers them.
TEST_F(EntryReportQueries, AnEntrysTableKeepsItsArticulationsAndSyllables) {
    ENTREPORT e = Chord(5, {0, 48});
    NOTERPTTABLE& t = e.notes;
    for (int16_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(t.AddOrUpdateAttached(Articulation(5, i, {640 * i, 6400, 640 * i + 320, 5760})));
    Articulation_Object again = Articulation(5, 2, {0, 64, 64, 0});
    again.def = 99;
    EXPECT_TRUE(t.AddOrUpdateAttached(again));
    ASSERT_EQ(t.articulations.size(), 3u);
    EXPECT_EQ(t.articulations[1].def, 99);
    EXPECT_FALSE(t.AddOrUpdateAttached(t[0])) << "a note is no attached report";

    Lyric_Object verse;
    verse.entry = 5, verse.lyricNumber = 1, verse.typeTag = 1108, verse.indexInType = 0, verse.assignIndex = 0;
    Lyric_Object second = verse;
    second.lyricNumber = 2, second.indexInType = 1, second.assignIndex = 1;
    EXPECT_TRUE(t.AddOrUpdateAttached(verse));
    EXPECT_TRUE(t.AddOrUpdateAttached(second));
    EXPECT_EQ(t.FindAttached(second, e.noteCount), &t.lyrics[1]);
    EXPECT_EQ(t.FindAttached(t[1], e.noteCount), &t.notes[1]);

    // A copy of the table shares nothing; the notes alone are assigned by AssignNotes.
    NOTERPTTABLE copy;
    copy.AppendAttachedFrom(t);
    EXPECT_EQ(copy.articulations.size(), 3u);
    EXPECT_EQ(copy.lyrics.size(), 2u);
    copy.AssignNotes(t);
    EXPECT_EQ(copy[1].y, 48);
    EXPECT_EQ(copy.GetAt(2, e.noteCount).noteId, 0) << "beyond the notes: the shared empty report";

    EXPECT_TRUE(t.RemoveAttached(Articulation(5, 2, {})));
    ASSERT_EQ(t.articulations.size(), 2u);
    EXPECT_EQ(t.articulations[0].index, 1);
    EXPECT_EQ(t.articulations[1].index, 2) << "number 3 became 2";
    EXPECT_FALSE(t.RemoveAttached(Articulation(5, 7, {})));
    EXPECT_TRUE(t.RemoveAttached(verse));
    ASSERT_EQ(t.lyrics.size(), 1u);
    EXPECT_EQ(t.lyrics[0].indexInType, 0);
    EXPECT_EQ(t.lyrics[0].assignIndex, 0);
}

// The entry query collects the articulations its entry keeps; a hit item leads back to the stored report, and
// removing it takes it out of its entry's table.
TEST_F(EntryReportQueries, AttachedHitsLeadBackToTheEntrysTable) {
    EntryReportList list;
    list.Append(Chord(1, {0}));
    ENTREPORT second = Chord(2, {0}, {3840, 2560, 6400, 0});
    second.notes.AddOrUpdateAttached(Articulation(2, 1, {4480, 6400, 5120, 5760}));
    list.Append(second);
    EntryQuery q;
    q.query = PointQuery(75, 95);
    q.kinds = HitKind::Articulations | HitKind::Entries;
    HitList hits;
    list.FindEntryAt(q, hits, nullptr);
    ASSERT_EQ(hits.GetSize(), 1);
    const HitList_Item& item = hits[0];
    ASSERT_NE(dynamic_cast<const Articulation_Object*>(item.report.get()), nullptr);
    ASSERT_NE(item.entryReport, nullptr);
    EXPECT_EQ(item.entryReport->entryNumber, 2);
    EXPECT_EQ(list.FindReportFor(item), &list[1].notes.articulations[0]);

    HitList_Item entryItem(list[0]);
    EXPECT_EQ(list.FindReportFor(entryItem), &list[0]);
    EXPECT_TRUE(list.RemoveReportFor(item));
    EXPECT_TRUE(list[1].notes.articulations.empty());
    EXPECT_EQ(list.FindReportFor(item), nullptr);
    EXPECT_TRUE(list.RemoveReportFor(entryItem));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].entryNumber, 2);
}

// A syllable is found by its entry's report in the staff-measure, by its lyric number and type; drawn as the table's
// syllables are, it is kept there.
TEST_F(EntryReportQueries, ASyllableIsFoundThroughItsEntrysReport) {
    IMTReportTable& table = GetCurrentReportTable();
    IMTREPORT& block = table.reports.emplace_back();
    block.staff = 1;
    block.measure = 2;
    block.entries.Append(Chord(8, {0}));
    Lyric_Object verse;
    verse.staff = 1, verse.measure = 2, verse.entry = 8;
    verse.lyricNumber = 2, verse.typeTag = 1108, verse.x64 = 4096;
    table.AddLyric(verse);
    EXPECT_EQ(table.lyrics.size(), 1u);
    Lyric_Object found;
    EXPECT_TRUE(FindLyricReport(1, 2, 8, 2, 1108, found));
    EXPECT_EQ(found.x64, 4096);
    EXPECT_TRUE(FindLyricReport(0, 0, 8, 2, 1108, found)) << "zero keys match any staff-measure";
    EXPECT_FALSE(FindLyricReport(1, 2, 8, 1, 1108, found)) << "another verse";
    EXPECT_FALSE(FindLyricReport(1, 3, 8, 2, 1108, found)) << "another measure";
    EXPECT_FALSE(FindLyricReport(1, 2, 9, 2, 1108, found)) << "another entry";
    table.reports.clear();
    table.lyrics.clear();
}

namespace {
class ClipDisplay : public ReportDisplay {
public:
    void HighlightHiResRect(const EHRECT& rect, int mode, const COLORREF*) override {
        calls.push_back(std::to_string(rect.left) + " mode " + std::to_string(mode));
    }
    void RedrawReportTableDisplay(const EHRECT&) override {}
    void PlayReportTableObject(int32_t, bool, COLORREF, const EHRECT&) override {}
    void SelectStaffMeasure(uint16_t, uint16_t, int16_t) override {}
    void ClearStaffMeasureSelection() override {}
    std::vector<std::string> calls;
};
} // namespace

// The clips of one identity on a staff highlight together, whatever measure holds them; the point test asks every
// clip of the staff.
TEST_F(EntryReportQueries, AudioClipsOfAStaffHighlightByTheirIdentity) {
    IMTReportTable& table = GetCurrentReportTable();
    const auto clip = [](int16_t key, int32_t left) {
        AudioClip_Object c;
        c.clipKey = key;
        c.SetBoundsFromIntRect(EHRECT{left, 1280, left + 640, 0});
        return c;
    };
    for (int16_t m = 1; m <= 2; ++m) {
        IMTREPORT& block = table.reports.emplace_back();
        block.staff = 1;
        block.measure = m;
        block.attached.audioClips = {clip(4, 6400 * m), clip(5, 6400 * m + 1280)};
    }
    IMTREPORT& other = table.reports.emplace_back();
    other.staff = 2;
    other.attached.audioClips = {clip(4, 0)};
    ClipDisplay display;
    SetReportDisplay(&display);
    HighlightAudioClips(1, 4, HighlightMode::Selected);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"6400 mode 0", "12800 mode 0"}));
    display.calls.clear();
    HighlightAudioClips(1, 5, HighlightMode::Frame);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"7680 mode 1", "14080 mode 1"}));
    SetReportDisplay(nullptr);
    EXPECT_EQ(AudioClip_Object().GetToolID(), kCmdSelectionTool);
    EXPECT_TRUE(AudioClipAtPoint(1, EPOINT{205, 10}));
    EXPECT_FALSE(AudioClipAtPoint(2, EPOINT{205, 10})) << "another staff's clip is elsewhere";
    EXPECT_TRUE(AudioClipAtPoint(2, EPOINT{5, 10}));
    EXPECT_FALSE(AudioClipAtPoint(1, EPOINT{5, 10}));
    table.reports.clear();
}

// A note keeps its entry's two-bit layout code; codes outside 1-3 are kept as 0, and 0 and 1 count as low. Two
// notes of different codes are not equal.
TEST_F(EntryReportQueries, ANotesLayoutCodeIsOneOfFour) {
    struct Case {
        int code;
        uint8_t kept;
        bool low;
    } cases[] = {{0, 0, true}, {1, 1, true}, {2, 2, false}, {3, 3, false}, {4, 0, true}, {-1, 0, true}};
    for (const Case& c : cases) {
        NOTEREPORT note;
        note.SetLayoutCode(c.code);
        EXPECT_EQ(note.layoutCode, c.kept) << c.code;
        EXPECT_EQ(note.HasLowLayoutCode(), c.low) << c.code;
    }
    NOTEREPORT a, b;
    b.SetLayoutCode(2);
    EXPECT_FALSE(a.IsEqual(b));
    a.SetLayoutCode(2);
    EXPECT_TRUE(a.IsEqual(b));
}

// An entry drawn in a staff-measure is highlighted whole by its number; one that is not drawn draws nothing.
TEST_F(EntryReportQueries, AnEntryIsHighlightedWholeByItsNumber) {
    IMTReportTable& table = GetCurrentReportTable();
    IMTREPORT& block = table.reports.emplace_back();
    block.staff = 1;
    block.measure = 3;
    block.entries.Append(Chord(11, {0}, {1280, 2560, 3200, 0}));
    ClipDisplay display;
    SetReportDisplay(&display);
    HighlightEntryPart(1, 3, 11, HighlightMode::Frame);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"1280 mode 1"}));
    display.calls.clear();
    HighlightEntryPart(1, 3, 12, HighlightMode::Frame);
    HighlightEntryPart(2, 3, 11, HighlightMode::Frame);
    EXPECT_TRUE(display.calls.empty());
    SetReportDisplay(nullptr);
    table.reports.clear();
}
