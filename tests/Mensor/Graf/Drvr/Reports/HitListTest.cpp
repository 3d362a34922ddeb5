// A drawn page fills the report table: one staff-measure report per drawn staff and measure in table order, with
// the reports of its entries and signs; the hit list finds what lies under a point of the drawing or wholly inside
// a rectangle, in its order of passes.
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/FrameReports.h"
#include "Mensor/Graf/Drvr/Reports/HitList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Drvr/Reports/StaffMeasureQuery.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The product is computed as an int and narrowed back, so Step(2) gives 32 and Step(7) gives 112.
// Only small steps are passed here, far inside the int16_t range.
int16_t Step(int step) {
    return static_cast<int16_t>(step * 16);
}

// Three staves over two measures: quarters, a half note and a half rest, a whole note.
void Trio(ScoreBuilder& b) {
    // The tests count on this shape: three staves by two measures give six staff-measure reports,
    // and the staves hold four, two and one entries per measure. Adding a staff, a measure or a
    // note here shifts the indices and counts expected further down.
    b.Measures(2).Staff(1).Staff(2).Staff(3);
    for (int16_t m = 1; m <= 2; ++m) {
        // Both measures get the same music, so a lookup that ignores its measure key would still
        // find a plausible entry. The tests therefore compare entry numbers, indices or measure
        // numbers and not only the shape of what was found.
        b.Layer(
            1, m, 0,
            {Note(QUARTER, {Step(2)}), Note(QUARTER, {Step(4)}), Note(QUARTER, {Step(5)}), Note(QUARTER, {Step(7)})});
        b.Layer(2, m, 0, {Note(HALF, {Step(4)}), Rest(HALF)});
        b.Layer(3, m, 0, {Note(WHOLE, {Step(0), Step(4)})});
    }
}

// Each test starts from a freshly drawn first page and reads the current report table that the
// drawing filled. The points and bands given to the hit functions are derived from the drawn
// reports, so the tests do not depend on exact engraving positions.
class HitListTest : public ScoreTest {
protected:
    // Page 1 drawn at 100 % on a bitmap of the page at 96 dpi, the page's corner at the bitmap's.
    void SetUp() override {
        ScoreTest::SetUp();
        // The layout document is set up before the music is built, and the music is respaced
        // before the page is drawn. The reports take their places from the drawing, so whatever a
        // test changes later shows up in the table only after another DrawPageOne.
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        Trio(b);
        RespaceDocument();
        // 816 by 1056 is 8.5 by 11 inches at 96 dots per inch. The bands that are meant to take in
        // the whole drawing use the same two numbers, so they have to change together with this
        // size.
        dc = GdiDC::CreateBitmap(816, 1056);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        // A fatal failure here leaves SetUp at once, and googletest then skips the test body, so
        // no test runs against a table that was not drawn.
        ASSERT_TRUE(g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
        g.SetOrigin(0, 0);
        DrawPageOne();
    }
    // Tests that alter the document call this again and read the table afterwards. References and
    // iterators into the table's vectors should be taken after the last call, since drawing fills
    // the table anew.
    static void DrawPageOne() {
        DISPLIST list;
        // The drawing runs between the start and the end of a recording because the entry reports
        // carry the id of their display-list object, which the first test expects to be non-zero.
        // The list itself is local and goes away on return, while the reports stay in the table.
        list.BeginRecording(100);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        list.EndRecording();
    }
    void TearDown() override {
        // Drawing ends before the base class cleans up, and while the bitmap still exists: the dc
        // member is destroyed with the fixture object, which happens after TearDown has returned.
        GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    std::unique_ptr<GdiDC> dc;
    // The device point of the drawing at the centre of a report's rectangle.
    static POINT CentreOf(const Report_Object& report) {
        // The table keeps the origin, page height and scale of the last drawing, so the conversion
        // follows the page as it was drawn. Report y grows upwards and device y downwards: with
        // origin 0 and a page height of 1056, a centre 300 device units above the page's bottom
        // edge comes out at y 756. The report must have a real rectangle, as an empty one has no
        // centre.
        const IMTReportTable& t = GetCurrentReportTable();
        const EFRECT b = report.GetBounds();
        return POINT{t.drawOriginX + static_cast<LONG>(std::lround((b.left + b.right) / 2 / t.unitsPerDeviceX)),
                     t.drawOriginY + t.drawPageHeight -
                         static_cast<LONG>(std::lround((b.top + b.bottom) / 2 / t.unitsPerDeviceY))};
    }
    // Returns the id under which the text block was stored, ready to be put into a name field of a
    // staff or a group. The save is checked with EXPECT because googletest's ASSERT macros need a
    // function that returns void.
    static int16_t SaveText(const char16_t* words) {
        FORMATTED_TEXT_BLOCK text;
        text.SetFromCaretText(words, MENSORFONT{1, 12, 0}, TextColor{}, 0, true);
        EXPECT_TRUE(text.SaveTextBlock());
        return static_cast<int16_t>(text.blockId);
    }
    // The first item of the class in the list, null when none.
    template <typename Report> static const HitList_Item* FirstOf(const HitList& hits) {
        // The cast also accepts classes derived from the one asked for. The pointer returned
        // refers to an item inside the list, so it is good only as long as the list lives and is
        // not changed.
        for (int32_t i = 0; i < hits.GetSize(); ++i)
            if (dynamic_cast<const Report*>(hits[i].report.get()))
                return &hits[i];
        return nullptr;
    }
    // Returns the report stored in the table and not a copy, which lets the tests compare
    // addresses with what FindStoredReport and FindEntryReport give back.
    static const IMTREPORT& Frame(int16_t staff, int16_t measure) {
        const IMTREPORT* r = GetIMTReportAt(FindIMTReport(staff, measure, nullptr));
        EXPECT_NE(r, nullptr) << "staff " << staff << " measure " << measure;
        // A missing report is recorded as a failure and replaced by this empty one, so the caller
        // gets a valid reference instead of a null dereference. It is static because the reference
        // outlives the call.
        static const IMTREPORT none;
        return r ? *r : none;
    }
};

TEST_F(HitListTest, EveryDrawnStaffMeasureIsReportedInTableOrderWithItsEntries) {
    const std::vector<IMTREPORT>& reports = GetCurrentReportTable().reports;
    // The size is asserted and not just expected, because the lines below index the reports
    // directly.
    ASSERT_EQ(reports.size(), 6u);
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        // The table is ordered by measure first and by slot within the measure, so the index is
        // (measure - 1) * 3 + (slot - 1). Index 4, for example, gives 4 / 3 + 1 = 2 and 4 % 3 + 1
        // = 2: measure 2, slot 2. The literal indices in the other tests follow from this.
        EXPECT_EQ(reports[i].measure, static_cast<int16_t>(i / 3 + 1));
        EXPECT_EQ(reports[i].slot, static_cast<int16_t>(i % 3 + 1));
        // Staff and slot agree only because the system shows staves 1 to 3 in order from its first
        // slot.
        EXPECT_EQ(reports[i].staff, reports[i].slot);
        EXPECT_EQ(reports[i].system, 1);
        EXPECT_EQ(reports[i].attached.staff, reports[i].staff);
        // Stored distances are in 1/64 MVPU, so a staff space of 24 MVPU is kept as 1536.
        EXPECT_EQ(reports[i].lineSpacing, 24 * 64);
        EXPECT_FALSE(IsEmptyRect(reports[i].bounds));
        EXPECT_GT(reports[i].bounds.top, reports[i].bounds.bottom) << "page y grows upwards";
    }
    // Indices 0 and 3 are staff 1 in the two measures, while 0 and 1 are staves 1 and 2 of the
    // first measure. With y growing upwards, the lower staff has the smaller values, so its top
    // lies under the bottom of the staff above.
    EXPECT_LT(reports[0].bounds.right, reports[3].bounds.right) << "measure 2 right of measure 1";
    EXPECT_GT(reports[0].bounds.bottom, reports[1].bounds.top) << "staff 2 below staff 1";
    EXPECT_EQ(Frame(1, 1).entries.size(), 4u);
    // The half rest counts as an entry beside the half note. The chord on staff 3 is one entry
    // with two notes.
    EXPECT_EQ(Frame(2, 2).entries.size(), 2u);
    ASSERT_EQ(Frame(3, 1).entries.size(), 1u);
    const ENTREPORT& whole = Frame(3, 1).entries[0];
    EXPECT_EQ(whole.noteCount, 2);
    EXPECT_NE(whole.reportId, 0) << "its display-list object";
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(whole.notes[n].staff, 3);
        // The middle of the notehead is tested and not its edges, which may coincide with those of
        // the entry.
        const EFRECT head = whole.notes[n].bounds;
        const float x = (head.left + head.right) / 2, y = (head.top + head.bottom) / 2;
        EXPECT_TRUE(x > whole.bounds.left && x < whole.bounds.right && y < whole.bounds.top && y > whole.bounds.bottom)
            << "the notehead lies in the entry";
    }
    // A key of 0 finds nothing here. FindEntryReport and SetReportsSelected differ: they take 0 as
    // any staff or any measure.
    EXPECT_EQ(FindIMTReport(0, 1, nullptr), -1);
    EXPECT_EQ(FindIMTReport(2, 0, nullptr), -1);
    IMTRACKER copy;
    // The keys are given as system, staff, measure. Staff 2 in measure 2 is index (2 - 1) * 3 + (2
    // - 1) = 4, and the report found is also copied out through the pointer.
    EXPECT_EQ(FindIMTReportByKeys(1, 2, 2, &copy), 4);
    EXPECT_EQ(copy.staff, 2);
    EXPECT_EQ(copy.measure, 2);
}

TEST_F(HitListTest, AClickOnANoteheadNamesItsEntryFirstThenTheStaffMeasure) {
    // The third quarter of measure 2 has an equal twin in measure 1, so the entry number and the
    // report index below show that the right measure was hit.
    const ENTREPORT& third = Frame(1, 2).entries[2];
    const POINT click = CentreOf(third.notes[0]);
    HitList hits;
    ASSERT_TRUE(CollectHitsAtWindowPoint(click, kSelectionHitKinds, HitOption::Selection, hits));
    ASSERT_GE(hits.GetSize(), 2);
    // The order of the hits matters as much as their presence: the most specific item comes first
    // and the staff-measure under it last, so a caller that takes item 0 gets the entry.
    const auto* entry = dynamic_cast<const ENTREPORT*>(GetHitListItem(hits, 0).report.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->entryNumber, third.entryNumber);
    EXPECT_EQ(GetHitListItem(hits, 0).reportIndex, FindIMTReport(1, 2, nullptr));
    EXPECT_EQ(GetHitListItem(hits, 0).report->GetToolID(), kCmdSimpleEntryTool);
    const auto* frame = dynamic_cast<const IMTRACKER*>(GetHitListItem(hits, hits.GetSize() - 1).report.get());
    ASSERT_NE(frame, nullptr) << "the staff-measure itself comes last";
    EXPECT_EQ(frame->staff, 1);
    EXPECT_EQ(frame->measure, 2);
    // Each comparison adds 0 or 1. The entry pass must not list the entry a second time, for
    // instance once as the exact hit and once as the nearest.
    int entries = 0;
    for (int i = 0; i < hits.GetSize(); ++i)
        entries += dynamic_cast<const ENTREPORT*>(GetHitListItem(hits, i).report.get()) != nullptr;
    EXPECT_EQ(entries, 1) << "the exact entry appears once";

    HitList notes;
    // With the mask reduced to notes the note is the first item. Its own report identifies it only
    // within its entry, so the item also carries the entry's report, and FindStoredReport uses the
    // item to get back to the stored note.
    ASSERT_TRUE(CollectHitsAtWindowPoint(click, HitKind::Notes, 0, notes));
    const auto* note = dynamic_cast<const NOTEREPORT*>(GetHitListItem(notes, 0).report.get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->noteId, third.notes[0].noteId);
    ASSERT_NE(GetHitListItem(notes, 0).entryReport, nullptr) << "a note carries its entry's report";
    EXPECT_EQ(GetHitListItem(notes, 0).entryReport->entryNumber, third.entryNumber);
    // Addresses are compared here: the lookup must return the object in the table itself and not
    // an equal copy.
    EXPECT_EQ(FindStoredReport(GetHitListItem(notes, 0)), &third.notes[0]);
    EXPECT_EQ(FindStoredReport(GetHitListItem(hits, 0)), &third);
}

TEST_F(HitListTest, APageTextThatDrewNothingIsNeverHit) {
    // A page number on a page that shows none draws nothing: its report keeps the empty rectangle.
    IMTReportTable& table = GetCurrentReportTable();
    // Left and right are swapped extremes, and so are top and bottom with y growing upwards. No
    // point can lie between such edges, and a rectangle merged into them simply takes over. A hit
    // test that did not recognise this value as empty could do arithmetic on the extremes and
    // overflow.
    table.pageTexts.push_back(PageTextReport{RECT{INT_MAX, INT_MIN, INT_MIN, INT_MAX}, 1, 0, false, 0});
    const POINT click = CentreOf(Frame(1, 2).entries[2]);
    HitList hits;
    ASSERT_TRUE(CollectHitsAtWindowPoint(click, kSelectionHitKinds, HitOption::Selection, hits));
    EXPECT_EQ(FirstOf<Page_Att_Text_Object>(hits), nullptr);
    HitList inBand;
    // The band covers the whole bitmap, so a text with a drawn rectangle on the page would be
    // inside it. Only the empty rectangle keeps this one out.
    CollectHitsInWindowRect(RECT{0, 0, 816, 1056}, HitKind::Texts, 0, inBand);
    EXPECT_EQ(FirstOf<Page_Att_Text_Object>(inBand), nullptr);
    // The report was added by hand, so it is taken out again and the table holds only what was
    // drawn.
    table.pageTexts.pop_back();
}

TEST_F(HitListTest, ARubberBandCollectsOnlyTheItemsWhollyInsideIt) {
    const IMTREPORT& frame = Frame(1, 1);
    // From left of the first entry to the middle of the third: the first two entries only.
    const POINT first = CentreOf(frame.entries[0]), third = CentreOf(frame.entries[2]);
    // Window y grows downwards, so the band runs from 40 units above the first entry to 40 below
    // the third. Its right edge passes through the middle of the third entry: that entry is
    // touched but not wholly inside, and so must be left out.
    const RECT band{first.x - 20, first.y - 40, third.x, third.y + 40};
    HitList hits;
    ASSERT_TRUE(CollectHitsInWindowRect(band, HitKind::Entries, HitOption::AllEntries, hits));
    std::vector<int32_t> numbers;
    for (int i = 0; i < hits.GetSize(); ++i)
        numbers.push_back(dynamic_cast<const ENTREPORT&>(*GetHitListItem(hits, i).report).entryNumber);
    // Comparing whole vectors checks the order too: the entries come in the order in which the
    // staff-measure keeps them.
    EXPECT_EQ(numbers, (std::vector<int32_t>{frame.entries[0].entryNumber, frame.entries[1].entryNumber}));
}

TEST_F(HitListTest, ARubberBandOverAChordCollectsItsNotesWhollyInside) {
    // The whole note of staff 3: a chord of two notes.
    const ENTREPORT& chord = Frame(3, 1).entries[0];
    ASSERT_EQ(chord.noteCount, 2);
    HitList all;
    // The 7 is an arbitrary report index. The function only passes it through to the items it
    // makes, as the check on the second item shows.
    EXPECT_TRUE(CollectNoteHitsInWindowRect(chord, RECT{0, 0, 816, 1056}, 0, 7, all));
    ASSERT_EQ(all.GetSize(), 2);
    EXPECT_EQ(GetHitListItem(all, 1).reportIndex, 7);
    // A band beside the chord holds no note; asked for the nearest, one comes.
    const POINT centre = CentreOf(chord.notes[0]);
    // The band starts 200 device units to the right of the note, well past the chord. Without the
    // option the call reports no hit and leaves the list empty; with it, one of the two notes is
    // added and not both.
    const RECT beside{centre.x + 200, centre.y - 5, centre.x + 240, centre.y + 5};
    HitList none;
    EXPECT_FALSE(CollectNoteHitsInWindowRect(chord, beside, 0, 7, none));
    EXPECT_TRUE(CollectNoteHitsInWindowRect(chord, beside, HitOption::Nearest, 7, none));
    EXPECT_EQ(none.GetSize(), 1);
}

TEST_F(HitListTest, TheNearestEntryIsCollectedOnlyInNearestMode) {
    const IMTREPORT& frame = Frame(1, 1);
    POINT above = CentreOf(frame.entries[1]);
    // Subtracting moves the point up, as window y grows downwards. At 60 units above the entry's
    // centre the point is off the entry but still closer to it than to its neighbours.
    above.y -= 60;
    HitList plain, nearest;
    CollectHitsAtWindowPoint(above, HitKind::Entries, 0, plain);
    EXPECT_EQ(plain.GetSize(), 0);
    ASSERT_TRUE(CollectHitsAtWindowPoint(above, HitKind::Entries, HitOption::Nearest, nearest));
    EXPECT_EQ(dynamic_cast<const ENTREPORT&>(*GetHitListItem(nearest, 0).report).entryNumber,
              frame.entries[1].entryNumber);
}

TEST_F(HitListTest, TheClefAtTheSystemStartIsReportedInItsStaffMeasureAndHit) {
    const IMTREPORT& frame = Frame(2, 1);
    ASSERT_EQ(frame.attached.clefs.size(), 1u);
    const Clef_Object& clef = frame.attached.clefs[0];
    HitList hits;
    ASSERT_TRUE(CollectHitsAtWindowPoint(CentreOf(clef), kSelectionHitKinds, HitOption::Selection, hits));
    // The clef comes first in the list, ahead of the staff-measure it belongs to. Its index points
    // to that staff-measure's report, here 1 for staff 2 in measure 1, and not to a place in the
    // list of clefs.
    const auto* hit = dynamic_cast<const Clef_Object*>(GetHitListItem(hits, 0).report.get());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->staff, 2);
    EXPECT_EQ(GetHitListItem(hits, 0).reportIndex, FindIMTReport(2, 1, nullptr));
    EXPECT_EQ(FindStoredReport(GetHitListItem(hits, 0)), &clef);
    IMTRACKER under;
    EXPECT_EQ(FindReportAtPoint(CentreOf(frame.entries[0]), &under, 0, false, false, false, false),
              FindIMTReport(2, 1, nullptr));
    EXPECT_EQ(under.staff, 2);
}

} // namespace

namespace {

TEST_F(HitListTest, TheSideOfTheNearestFrameFollowsThePoint) {
    const IMTREPORT& frame = Frame(1, 1);
    // After the conversion the rectangle is in window units with y growing downwards, so r.top - 2
    // below is a point above the frame.
    const RECT r = ReportRectToWindow(frame.frameRect);
    const int y = (r.top + r.bottom) / 2;
    int direction = 0;
    IMTRACKER copy;
    EXPECT_EQ(FindIMTReportAtPoint(POINT{r.left + 5, y}, 0, 0, false, &direction, &copy, false, false),
              FindIMTReport(1, 1, nullptr));
    EXPECT_EQ(direction, FrameSide::Inside);
    EXPECT_EQ(copy.staff, 1);
    // The point lies outside the frame, yet the frame is still found as the nearest one and the
    // direction tells on which side the point is. The copy pointer may be null when only index and
    // side are wanted.
    EXPECT_EQ(FindIMTReportAtPoint(POINT{r.left - 3, y}, 0, 0, false, &direction, nullptr, false, false),
              FindIMTReport(1, 1, nullptr));
    EXPECT_EQ(direction, FrameSide::Left);
    EXPECT_EQ(FindIMTReportAtPoint(POINT{r.left + 5, r.top - 2}, 0, 1, false, &direction, nullptr, false, false),
              FindIMTReport(1, 1, nullptr));
    EXPECT_EQ(direction, FrameSide::Above);
    // Right of and below every frame: the last staff's last measure.
    const RECT last = ReportRectToWindow(Frame(3, 2).frameRect);
    EXPECT_EQ(
        FindIMTReportAtPoint(POINT{last.right + 40, last.bottom + 40}, 0, 0, false, &direction, nullptr, false, false),
        FindIMTReport(3, 2, nullptr));
    EXPECT_EQ(direction, FrameSide::RightBelow);
}

TEST_F(HitListTest, AnEntrysReportIsFoundByItsNumber) {
    const ENTREPORT& half = Frame(2, 2).entries[0];
    IMTRACKER frame;
    // With both keys 0 the entry number alone decides, and the staff-measure that holds the entry
    // is copied out. A key that is given must match: staff 1 with an entry of staff 2 gives null
    // although the entry is drawn.
    EXPECT_EQ(FindEntryReport(0, 0, half.entryNumber, &frame), &half);
    EXPECT_EQ(frame.staff, 2);
    EXPECT_EQ(frame.measure, 2);
    EXPECT_EQ(FindEntryReport(2, 2, half.entryNumber, nullptr), &half);
    EXPECT_EQ(FindEntryReport(1, 0, half.entryNumber, nullptr), nullptr) << "not on staff 1";
    EXPECT_EQ(FindEntryReport(0, 0, 9999, nullptr), nullptr);
}

TEST_F(HitListTest, SystemsAndSelectionMarksOfTheTable) {
    // Systems are counted from 0 but numbered from 1, so the first one has the number 1, and 0
    // means there is no such system.
    EXPECT_EQ(GetNthSystem(0), 1);
    EXPECT_EQ(GetNthSystem(1), 0) << "one system only";
    EXPECT_EQ(FindFirstReportOfMeasure(2, nullptr), 3);
    EXPECT_EQ(FindFirstReportOfStaff(3, nullptr), 2);
    // The range may run past the last measure. Measures 2 to 5 begin with staff 1 in measure 2, at
    // index 3.
    EXPECT_EQ(FindFirstReportInMeasures(2, 5, nullptr, false, false), 3);
    // The zero keys select a row or a column of the table. Staff 2 in any measure marks indices 1
    // and 4; clearing measure 1 on any staff then removes index 1 and leaves one mark.
    SetReportsSelected(2, 0, true);
    EXPECT_EQ(CountSelectedReports(), 2) << "staff 2 in both measures";
    SetReportsSelected(0, 1, false);
    EXPECT_EQ(CountSelectedReports(), 1);
    SetAllReportsSelected(true);
    EXPECT_EQ(CountSelectedReports(), 6);
}

} // namespace

namespace {

TEST_F(HitListTest, TheDrawnPageIsReportedAndFoundUnderAPoint) {
    const std::vector<Page_Object>& pages = GetCurrentReportTable().pages;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page, 1);
    const POINT inside = CentreOf(Frame(1, 1));
    EXPECT_EQ(GetReportedPageAtPoint(inside), 1);
    const RECT r = ReportRectToWindow(pages[0].GetHiResRect());
    // Page numbers start at 1, so 0 can stand for no page under the point.
    EXPECT_EQ(GetReportedPageAtPoint(POINT{r.right + 30, inside.y}), 0) << "beside the page";
    HitList hits;
    CollectHitsAtWindowPoint(inside, HitKind::Pages, 0, hits);
    ASSERT_EQ(hits.GetSize(), 1) << "a mask of pages alone tests the pages only";
    EXPECT_EQ(GetHitListItem(hits, 0).report->GetToolID(), kCmdPageLayoutTool);
    // A band over the page's corner: hit by overlap only.
    const RECT corner{r.left - 20, r.top - 20, r.left + 20, r.top + 20};
    HitList wholly, overlapping;
    EXPECT_FALSE(CollectHitsInWindowRect(corner, HitKind::Pages, 0, wholly));
    EXPECT_TRUE(CollectHitsInWindowRect(corner, HitKind::Pages, HitOption::PageOverlap, overlapping));
}

// A placed graphic of the drawn page is hit after the pages, owned by the graphics tool and found again; a graphic of
// another page, or any page graphic outside the page view, is not.
TEST_F(HitListTest, APlacedGraphicOfTheDrawnPageIsHitAfterThePages) {
    GraphicRecord g;
    g.left = 100;
    g.bottom = 200;
    g.width = g.height = 144;
    g.tgraphicVersion = kSizedGraphicVersion;
    // Pages 1 and 2 get graphics with the same size and place. The point tested below would lie on
    // both of them, so the single hit shows that the page number is taken into account.
    ASSERT_EQ(SaveGraphicRecord(OtherTag::PageGraphic, 1, kNoSecondKey, kAppendGraphic, g), 0);
    ASSERT_EQ(SaveGraphicRecord(OtherTag::PageGraphic, 2, kNoSecondKey, kAppendGraphic, g), 0);
    IMTReportTable& table = GetCurrentReportTable();
    table.SetViewMode(0);
    GraphicGroup* group = table.GetGraphicGroup();
    ASSERT_NE(group, nullptr);
    const GraphicID first(OtherTag::PageGraphic, 1, kNoSecondKey, 0), second(OtherTag::PageGraphic, 2, kNoSecondKey, 0);
    // The group takes over the graphic through the unique_ptr and hands back a plain pointer,
    // which stays usable as long as the group's cache keeps the graphic.
    XGraphic* placed = group->AddToCache(std::make_unique<XGraphic>(g, nullptr, 1, 1, &first, group));
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(group->AddToCache(std::make_unique<XGraphic>(g, nullptr, 2, 2, &second, group)), nullptr);
    const RECT frame = ReportRectToWindow(placed->GetPageRect());
    const POINT centre{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};

    HitList hits;
    ASSERT_TRUE(CollectHitsAtWindowPoint(centre, kSelectionHitKinds | HitKind::Pages, HitOption::Selection, hits));
    int graphics = 0, graphicAt = -1, pageAt = -1;
    for (int32_t i = 0; i < hits.GetSize(); ++i) {
        if (const auto* hit = dynamic_cast<const XGraphic*>(hits[i].report.get())) {
            ++graphics;
            graphicAt = i;
            EXPECT_EQ(hit->Key1(), 1) << "the drawn page's graphic only";
            // A page graphic belongs to no staff-measure, so its item has -1 where other items
            // have the index of their report.
            EXPECT_EQ(hits[i].reportIndex, -1);
            EXPECT_EQ(hit->GetToolID(), kCmdGraphicsTool);
        }
        if (dynamic_cast<const Page_Object*>(hits[i].report.get()))
            pageAt = i;
    }
    EXPECT_EQ(graphics, 1);
    EXPECT_LT(pageAt, graphicAt) << "the graphics pass follows the pages";
    const HitList_Item& item = hits[graphicAt];
    const EHRECT r = item.report->GetHiResRect();
    const RECT page = placed->GetPageRect();
    EXPECT_EQ(r.left, page.left) << "the report is where the graphic is drawn";
    EXPECT_EQ(r.bottom, page.bottom);
    // FindLiveReport builds a report that the caller owns, so it is compared by identity with
    // IsSameReportedItem. An address comparison like that for FindStoredReport would not work
    // here.
    const std::unique_ptr<Report_Object> live = FindLiveReport(item);
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->IsSameReportedItem(*item.report));

    HitList beside;
    CollectHitsAtWindowPoint(POINT{frame.right + 40, centre.y}, HitKind::Graphics, 0, beside);
    EXPECT_EQ(beside.GetSize(), 0);
    // The graphic stays in the cache and the point is the same; only the view mode differs from
    // the call that found it. The mode is set to -1 at the end, as it belongs to the table and not
    // to this test.
    table.SetViewMode(1);
    HitList scrolled;
    CollectHitsAtWindowPoint(centre, HitKind::Graphics, 0, scrolled);
    EXPECT_EQ(scrolled.GetSize(), 0) << "page graphics belong to the page view";
    table.SetViewMode(-1);
}

// Each drawn system keeps, slot by slot, its staves' size and place and the report of the name drawn for each named
// staff; a click on a name finds it, owned by the staff tool.
TEST_F(HitListTest, EachDrawnSystemKeepsItsStavesAndTheNamesDrawnForThem) {
    // Staff 2 is left without a name on purpose: the test also needs a slot that shows none.
    for (const auto& [staff, text] : {std::pair{int16_t{1}, u"Violin"}, std::pair{int16_t{3}, u"Cello"}}) {
        StaffSpec named;
        // The record is loaded before it is saved so that only the name changes and the staff
        // keeps its other settings.
        ASSERT_TRUE(named.LoadRecord(staff));
        named.fullName = SaveText(text);
        ASSERT_TRUE(named.Save(staff));
    }
    StaffSystemSpec system;
    ASSERT_TRUE(system.Load(1));
    system.SetStaffPercent(3, 75);
    ASSERT_TRUE(system.Save(1));
    // SetUp has already drawn the page without names and with staff 3 at full size, so it must be
    // drawn again before the table is read.
    DrawPageOne();

    const StaffSystemInfo* drawn = FindStaffSystemInfo(1);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(FindStaffSystemInfo(2), nullptr);
    ASSERT_EQ(drawn->staffInfos.size(), 3u);
    IMTStaffInfo info;
    // Slots count from 1 while the vector of staff infos counts from 0: slot 3 is the last one,
    // and both 0 and 4 are refused.
    EXPECT_FALSE(GetStaffInfoOf(1, 0, info));
    EXPECT_FALSE(GetStaffInfoOf(1, 4, info));
    EXPECT_FALSE(GetStaffInfoOf(2, 1, info)) << "no such system";
    ASSERT_TRUE(GetStaffInfoOf(1, 3, info)) << "the last slot";
    EXPECT_EQ(info.slot, 3);
    EXPECT_EQ(info.use.inst, 3);
    EXPECT_EQ(info.staffPercent, 75);
    EXPECT_EQ(info.staffY, drawn->topY + drawn->iuList[2].separ);
    EXPECT_EQ(info.upperExtent, info.staffY * 64) << "a five-line staff reaches up to its top line";
    // Four spaces of 24 MVPU at 75 % are 4 * 24 * 3 / 4 = 72 MVPU, so the bottom line is 72 under
    // the top line, or 4608 in the 1/64 units of the extents. Multiplying before dividing keeps
    // the integer result exact.
    EXPECT_EQ(info.lowerExtent, (info.staffY - 4 * 24 * 3 / 4) * 64) << "and down to its bottom line at 75 %";
    EXPECT_EQ(info.name.staff, 3) << "each slot keeps the name drawn for its staff";
    ASSERT_TRUE(GetStaffInfoOf(1, 2, info));
    EXPECT_EQ(info.name.staff, 0) << "an unnamed staff shows no name on the page, as it prints";

    ASSERT_TRUE(GetStaffInfoOf(1, 1, info));
    EXPECT_EQ(info.staffPercent, 100);
    const StaffName_Object& name = drawn->staffInfos[0].name;
    EXPECT_EQ(name.system, 1);
    EXPECT_EQ(name.staff, 1);
    ASSERT_FALSE(IsEmptyRect(name.GetHiResRect()));
    EXPECT_LT(name.bounds.right, Frame(1, 1).bounds.left) << "the name stands left of the staff";
    EXPECT_EQ(FindStoredStaffName(StaffName_Object(1, 1)), &name);
    EXPECT_EQ(FindStoredStaffName(StaffName_Object(1, 9)), nullptr) << "never stored";
    EXPECT_EQ(FindStoredStaffName(StaffName_Object(2, 1)), nullptr) << "no such system";

    HitList hits;
    ASSERT_TRUE(CollectHitsAtWindowPoint(CentreOf(name), kSelectionHitKinds, HitOption::Selection, hits));
    // The name is the last item of the list here, a place the staff-measure takes when a click
    // falls on a notehead. The name stands left of the staff, so the click does not end on a
    // staff-measure.
    const HitList_Item& item = GetHitListItem(hits, hits.GetSize() - 1);
    ASSERT_NE(dynamic_cast<const StaffName_Object*>(item.report.get()), nullptr);
    EXPECT_EQ(item.report->GetToolID(), kCmdStaffTool);
    EXPECT_EQ(FindStoredReport(item), &name);

    // The value is copied before the updates because name refers to the stored object, whose
    // bounds change when the slot is updated.
    const float drawnRight = name.bounds.right;
    StaffName_Object moved(1, 1);
    // The rectangle is given in 1/64 MVPU and the bounds are kept in MVPU, so a right edge of 640
    // is read back below as 10.
    moved.SetBoundsFromIntRect(EHRECT{0, 640, 640, 0});
    UpdateStaffNameOf(1, 0, moved);
    EXPECT_EQ(FindStoredStaffName(moved)->bounds.right, drawnRight) << "slot 0 changes nothing";
    UpdateStaffNameOf(1, 1, moved);
    EXPECT_EQ(FindStoredStaffName(moved)->bounds.right, 10);
}

TEST(StaffInfo, TheEvenLineSpacingIsWholeEvenAndAtLeastTwo) {
    // An odd count of MVPU goes up to the next even one: 23 becomes 24 and 25 becomes 26, while 24
    // stays. A value of 1 or 0 ends at the minimum of 2, which is 128 in 1/64 units. With 23.5 the
    // result is 24 as well.
    struct Case {
        int32_t lineSpace, expected;
    } cases[] = {{64, 128}, {0, 128}, {24 * 64, 1536}, {23 * 64, 24 * 64}, {23 * 64 + 32, 24 * 64}, {25 * 64, 26 * 64}};
    for (const Case& c : cases) {
        StaffSpec spec;
        spec.lineSpace = c.lineSpace;
        EXPECT_EQ(GetEvenLineSpacing64(spec), c.expected) << c.lineSpace;
    }
}

// Entry starts, beats and the end of the last entry are where items attach; an empty beat has its beat only.
TEST_F(HitListTest, AttachmentPointsAreEntryStartsBeatsAndTheEnd) {
    std::vector<int32_t> quarters;
    GetAttachmentPoints(SCVMUSICPOINT{0, 1, 1, 0}, quarters, -1, true);
    // Each quarter starts on a beat, so its position is listed twice, once for the entry and once
    // for the beat; duplicates are kept. The closing 4096 is the end of the last entry, asked for
    // by the last argument.
    EXPECT_EQ(quarters, (std::vector<int32_t>{0, 0, 1024, 1024, 2048, 2048, 3072, 3072, 4096}));
    std::vector<int32_t> whole;
    GetAttachmentPoints(SCVMUSICPOINT{0, 3, 2, 0}, whole, -1, false);
    // The whole note starts only at 0, so 0 appears twice and the other beats once. With the last
    // argument false the end at 4096 is left out.
    EXPECT_EQ(whole, (std::vector<int32_t>{0, 0, 1024, 2048, 3072}));
    std::vector<int32_t> starts;
    EXPECT_TRUE(GetEntryMDURsInMeasure(SCVMUSICPOINT{0, 2, 1, 0}, starts, 0));
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 2048}));
    EXPECT_FALSE(GetEntryMDURsInMeasure(SCVMUSICPOINT{0, 2, 3, 0}, starts, 0)) << "measure 3 is not drawn";

    const IMTREPORT& first = Frame(1, 1);
    const std::vector<int32_t> points{0, 1024, 2048};
    // 1300 lies 276 after 1024 and 748 before 2048, so the earlier point wins; 1800 lies only 248
    // before 2048, so the later one does.
    EXPECT_EQ(GetNearestAttachmentPoint(first, -1, 1300, 0, &points, true).chosen, 1024);
    EXPECT_EQ(GetNearestAttachmentPoint(first, -1, 1800, 0, &points, true).chosen, 2048);
    const AttachmentChoice beyond = GetNearestAttachmentPoint(first, -1, 3500, 0, &points, true);
    EXPECT_EQ(beyond.chosen, 2048) << "past the last point the last point";
    EXPECT_GT(beyond.offset, 0) << "the place lies right of it";
    // Without a list of points the function works them out itself from the staff-measure.
    EXPECT_EQ(GetNearestAttachmentPoint(first, -1, 1100, 0, nullptr, true).chosen, 1024);
}

// The entries of a staff-measure at a position, bounded by the caller's limit; with an offset the entry that many
// places further on.
TEST_F(HitListTest, EntryReportsAtAPositionFillTheGivenListWithinItsLimit) {
    const int32_t index = FindIMTReport(1, 1, nullptr);
    const std::vector<ENTREPORT>& drawn = Frame(1, 1).entries;
    std::vector<ENTREPORT> found;
    EXPECT_TRUE(CollectEntryReportsAt(index, 0, 1024, found, 4, 0, false, false));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entryNumber, drawn[1].entryNumber);
    // The limit counts what the list already holds: one entry is left from the call above, so with
    // a limit of 1 there is no room and the call fails.
    EXPECT_FALSE(CollectEntryReportsAt(index, 0, 1024, found, 1, 0, false, false)) << "the list is full";
    std::vector<ENTREPORT> further;
    EXPECT_TRUE(CollectEntryReportsAt(index, 0, 1024, further, 4, 3, false, false));
    ASSERT_EQ(further.size(), 1u);
    EXPECT_EQ(further[0].entryNumber, drawn[3].entryNumber);
    std::vector<ENTREPORT> snapped;
    // No entry starts at 2000. With snapping on, the nearest start, 2048, is used, which is the
    // third quarter.
    EXPECT_TRUE(CollectEntryReportsAt(index, 0, 2000, snapped, 4, 0, true, false));
    ASSERT_EQ(snapped.size(), 1u);
    EXPECT_EQ(snapped[0].entryNumber, drawn[2].entryNumber);
    EXPECT_FALSE(CollectEntryReportsAt(-1, 0, 0, snapped, 4, 0, false, false));
}

// A walk over entries stops at the first rest unless every entry is asked for, and goes on over measures.
TEST_F(HitListTest, EntryWalksStopAtARestUnlessAllAreAsked) {
    int seen = 0;
    // The visitor's result decides whether the walk goes on, so this one counts and returns true
    // to stay out of the way. It captures the counter by reference, which is why seen is set back
    // to 0 between the walks.
    const EntryVisitor count = [&seen](const ENTREPORT&, const EntryVisit&) { return ++seen, true; };
    EXPECT_FALSE(ForEachEntry(Frame(2, 1), 2, 1, -1, -1, true, false, false, count));
    EXPECT_EQ(seen, 1) << "the half note, then the rest ends the walk";
    seen = 0;
    EXPECT_TRUE(ForEachEntry(Frame(2, 1), 2, 1, -1, -1, true, true, false, count));
    EXPECT_EQ(seen, 2);
    std::vector<int16_t> measures;
    ForEachEntryInMeasures(1, 1, 2, 0, -1, true, false, [&measures](const ENTREPORT&, const EntryVisit& at) {
        measures.push_back(at.measure);
        // Returning fromTable would end the walk at the first entry that was not taken from the
        // drawn table, so the full list of eight also shows that the entries all came from it.
        return at.fromTable;
    });
    EXPECT_EQ(measures, (std::vector<int16_t>{1, 1, 1, 1, 2, 2, 2, 2}));
}

// A staff-measure the current table did not draw is built off-screen without touching the table, the drawing or the
// display list, and stays in place while more are built.
TEST_F(HitListTest, StaffMeasuresNotDrawnAreBuiltOffscreen) {
    IMTReportTable& shown = GetCurrentReportTable();
    const GState& g = GetGState();
    // These are copies, while g is a reference to the live state. Comparing them afterwards shows
    // whether the off-screen build put the origin and zoom back.
    const int32_t originX = g.originX;
    const float zoom = g.uniformZoom;
    IMTReportTable other;
    // The result is the index in the table that was passed in. It is 4, the same as on the drawn
    // page, so the other staff-measures of the page are built along with the one asked for.
    EXPECT_EQ(RebuildOffscreen(other, 2, 2), 4);
    EXPECT_EQ(&GetCurrentReportTable(), &shown);
    EXPECT_EQ(shown.reports.size(), 6u);
    EXPECT_EQ(g.originX, originX);
    EXPECT_EQ(g.uniformZoom, zoom);
    EXPECT_EQ(other.reports[4].entries.size(), 2u);
    EXPECT_EQ(RebuildOffscreen(other, 2, 9), -1) << "no page holds measure 9";

    // The number must be read before the tables are switched, because Frame looks in the current
    // table and would find nothing in the empty one.
    const int32_t entry = Frame(3, 2).entries[0].entryNumber;
    IMTReportTable empty;
    IMTReportTable* previous = SetCurrentReportTable(&empty);
    ENTREPORT out;
    // The result tells where the report came from: 1 for the drawn table, 2 for one built
    // off-screen, 0 when the entry is not found. In either of the first two cases the report is
    // copied into out.
    EXPECT_EQ(LocateEntryReport(3, 2, entry, out), 2) << "built, not drawn";
    EXPECT_EQ(out.entryNumber, entry);
    EXPECT_EQ(LocateEntryReport(3, 2, 999999, out), 0);
    const IMTREPORT* built = EnsureFrameReport(3, 2);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(EnsureFrameReport(1, 1)->measure, 1);
    // The pointer was taken before another staff-measure was built and must still be valid. The
    // container behind scratch therefore has to keep its elements in place as it grows.
    EXPECT_EQ(EnsureFrameReport(3, 2), built) << "built once and kept in place";
    EXPECT_EQ(empty.scratch.size(), 2u);
    EXPECT_TRUE(empty.reports.empty());
    // The earlier table must be made current again before empty goes out of scope, or the current
    // table would be a destroyed local.
    SetCurrentReportTable(previous);
    EXPECT_EQ(LocateEntryReport(3, 2, entry, out), 1) << "drawn";
    EXPECT_TRUE(FindEntryReportOffscreen(3, 2, entry, out, nullptr, true, nullptr));
}

// A repeat barline is found in the pass of its staff-measure and stands for the stored report.
TEST_F(HitListTest, ARepeatBarlineIsHitWithItsStaffMeasure) {
    MSPEC first(1);
    first.SetBackwardRepeat(true);
    ASSERT_TRUE(first.Save());
    DrawPageOne();
    const std::vector<Repeat_Object>& repeats = GetCurrentReportTable().repeats;
    // The repeats are kept in one list for the table, with a report for each staff, so both keys
    // are needed to pick the one on staff 2. The iterator holds until the page is drawn again.
    const auto stored = std::find_if(repeats.begin(), repeats.end(),
                                     [](const Repeat_Object& r) { return r.staff == 2 && r.measure == 1; });
    ASSERT_NE(stored, repeats.end());
    HitList hits;
    ASSERT_TRUE(CollectHitsAtWindowPoint(CentreOf(*stored), kSelectionHitKinds, HitOption::Selection, hits));
    const HitList_Item* found = FirstOf<Repeat_Object>(hits);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->reportIndex, FindIMTReport(2, 1, nullptr));
    EXPECT_EQ(found->report->GetToolID(), kCmdRepeatTool);
    EXPECT_EQ(FindStoredReport(*found), &*stored);
    HitList none;
    // The same point is asked again with just the repeat bit removed from the mask, so the mask
    // alone accounts for the missing item.
    CollectHitsAtWindowPoint(CentreOf(*stored), kSelectionHitKinds & ~HitKind::Repeats, HitOption::Selection, none);
    for (int32_t i = 0; i < none.GetSize(); ++i)
        EXPECT_EQ(dynamic_cast<const Repeat_Object*>(none[i].report.get()), nullptr) << "not asked for";
}

// A staff group's name and bracket are hit as the staff tool's items and found again after the page is drawn anew;
// a group that is not drawn is not found.
TEST_F(HitListTest, AStaffGroupsNameAndBracketAreHitAndFoundAgain) {
    GroupSpec strings;
    strings.startInst = 1, strings.endInst = 2;
    strings.bracket = {BracketKind::Beaked, kDefaultBracketPos};
    strings.fullNameID = SaveText(u"Strings");
    ASSERT_TRUE(strings.Save(1, kScoreIUList));
    DrawPageOne();
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.groupBrackets.size(), 1u);
    ASSERT_EQ(table.groupNames.size(), 1u);
    // The table keeps brackets and names in the form in which they were drawn. These helpers turn
    // them into reports, which can then be aimed at and compared like the others.
    const Group_Bracket_Object bracket = ReportOfGroupBracket(table.groupBrackets[0]);
    EXPECT_EQ(bracket.firstStaff, 1);
    EXPECT_EQ(bracket.lastStaff, 2);
    HitList hits;
    ASSERT_TRUE(CollectHitsAtWindowPoint(CentreOf(bracket), kSelectionHitKinds, HitOption::Selection, hits));
    const HitList_Item* hit = FirstOf<Group_Bracket_Object>(hits);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->report->GetToolID(), kCmdStaffTool);
    HitList names;
    const Group_Name_Object name = ReportOfGroupName(table.groupNames[0]);
    ASSERT_TRUE(CollectHitsAtWindowPoint(CentreOf(name), kSelectionHitKinds, HitOption::Selection, names));
    ASSERT_NE(FirstOf<Group_Name_Object>(names), nullptr);

    // The item is copied before the page is drawn again, the way a caller might hold a selection
    // over a redraw. The lookup has to recognise the bracket by its identity in the newly filled
    // table.
    const HitList_Item kept = *hit;
    DrawPageOne();
    const std::unique_ptr<Report_Object> live = FindLiveReport(kept);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->GetHiResRect().left, kept.report->GetHiResRect().left) << "the same bracket, drawn anew";
    EXPECT_EQ(dynamic_cast<const Group_Bracket_Object&>(*live).lastStaff, 2);
    // This bracket has the values of the drawn one but spans staves 2 to 3, so the range of staves
    // must be part of the identity.
    HitList_Item other(Group_Bracket_Object(2, 3, bracket.values[0], bracket.values[1]));
    EXPECT_EQ(FindLiveReport(other), nullptr);
}

} // namespace

// The further lookups of the drawn staff-measures: exact keys, per system, by region, a system's summary, the scales,
// the current report, the frame near a point and the first frame a window shows.
TEST_F(HitListTest, FurtherLookupsOfTheDrawnStaffMeasures) {
    IMTRACKER copy;
    EXPECT_EQ(FindIMTReportExact(1, 2, 2, &copy), 4);
    EXPECT_EQ(copy.staff, 2);
    // The exact lookup needs all three keys to match. There is no staff 4 in the first of these
    // calls and no system 2 in the second.
    EXPECT_EQ(FindIMTReportExact(1, 4, 2, nullptr), -1);
    EXPECT_EQ(FindIMTReportExact(2, 1, 1, nullptr), -1);
    EXPECT_EQ(FindReportOfSystemMeasure(1, 2, copy), 2);
    // A miss is 0 here, while the lookups around it that return an index use -1.
    EXPECT_EQ(FindReportOfSystemMeasure(1, 3, copy), 0);
    EXPECT_TRUE(GetIMTReport(5, &copy));
    EXPECT_FALSE(GetIMTReport(6, &copy));

    SCVREGION region;
    region.start = SCVMUSICPOINT{0, 2, 2, 0};
    region.end = SCVMUSICPOINT{0, 3, 2, 0};
    EXPECT_EQ(FindFirstReportOfRegion(region, &copy), 4) << "staff 2 in measure 2";
    // Swapping the slots makes the region start on slot 3 and end on slot 2. It is refused and not
    // put in order.
    std::swap(region.start.iuSlot, region.end.iuSlot);
    EXPECT_EQ(FindFirstReportOfRegion(region, nullptr), -1) << "slots running backwards";

    SystemSummary summary;
    ASSERT_TRUE(GetSystemSummary(0, summary));
    EXPECT_EQ(summary.system, 1);
    EXPECT_EQ(summary.firstMeasure, 1);
    EXPECT_EQ(summary.lastMeasure, 2);
    EXPECT_LT(summary.startX, summary.endX);
    // A failed call also resets the summary, so values from the earlier system are not left behind
    // to be taken for new ones.
    EXPECT_FALSE(GetSystemSummary(9, summary));
    EXPECT_EQ(summary.system, 0);

    ReportScales scales;
    EXPECT_TRUE(GetReportScales(1, 3, scales));
    EXPECT_EQ(scales.horizontal, 100);
    // The zoom is changed after the drawing. A staff-measure that was drawn reports its own scale,
    // while a lookup that finds none returns false and still fills in the zoom of the moment, here
    // 150.
    GetGState().SetUniformScale(150, true, false);
    EXPECT_FALSE(GetReportScales(1, 7, scales));
    EXPECT_EQ(scales.vertical, 150) << "the drawing state's zoom without a report";
    GetGState().SetUniformScale(100, true, false);

    EXPECT_EQ(SetCurrentIMTReport(3), 3);
    EXPECT_EQ(GetCurrentIMTReport(&copy), 3);
    EXPECT_EQ(copy.measure, 2);
    // Six is one past the last index. A refused index does not leave report 3 current: afterwards
    // there is no current report.
    EXPECT_EQ(SetCurrentIMTReport(6), -1);
    EXPECT_EQ(GetCurrentIMTReport(nullptr), -1);
    // A valid report is made current first, so that the clearing that follows has something to
    // clear.
    SetCurrentIMTReport(1);
    ClearCurrentIMTReport();
    EXPECT_EQ(GetCurrentIMTReport(nullptr), -1);
}

TEST_F(HitListTest, APointNearAStaffIsMovedOntoItsOuterLine) {
    const RECT staff = ReportRectToWindow(Frame(1, 1).frameRect);
    const int x = (staff.left + staff.right) / 2;
    // The point is passed by reference and moved when it lies close to the staff: 3 units above
    // the top line is near enough, 40 is not. Only y is checked here, since the correction is onto
    // a line of the staff.
    POINT above{x, staff.top - 3};
    EXPECT_EQ(FindReportNearPoint(above, nullptr, 0, false, false), 0);
    EXPECT_EQ(above.y, staff.top) << "onto the top line";
    POINT inside{x, staff.top + 3};
    EXPECT_EQ(FindReportNearPoint(inside, nullptr, 0, false, false), 0);
    EXPECT_EQ(inside.y, staff.top + 3) << "a point on the staff stays";
    POINT far{x, staff.top - 40};
    EXPECT_EQ(FindReportNearPoint(far, nullptr, 0, false, false), -1);
    IMTRACKER first;
    EXPECT_EQ(FindFirstVisibleReport(RECT{0, 0, 816, 1056}, &first, false, -1), 0);
    // The window begins one unit right of the start of measure 1, so the staves of that measure no
    // longer count although most of them is still visible. The first report that does is staff 1
    // in measure 2, index 3.
    EXPECT_EQ(FindFirstVisibleReport(RECT{staff.left + 1, 0, 816, 1056}, &first, false, -1), 3)
        << "measure 1 starts left of the window";
    EXPECT_EQ(FindFirstVisibleReport(RECT{0, 0, 816, 1056}, nullptr, false, 1), -1) << "no special staff";
}

// A measure split over two systems has one report in each; the keys tell them apart.
TEST(ReportTableLookups, KeysFindEachPartOfASplitMeasure) {
    IMTReportTable table;
    // The lookups work on the current table, so the local one is made current for the test and the
    // earlier one put back at the end, before the local is destroyed.
    IMTReportTable* previous = SetCurrentReportTable(&table);
    for (int16_t system : {1, 2})
        for (int16_t measure : {7, 8, 9}) {
            // System 1 holds measures 7 and 8 and system 2 holds 8 and 9, so measure 8 is the one
            // that appears twice. Sorted, the four reports are (1, 7), (1, 8), (2, 8) and (2, 9)
            // at indices 0 to 3.
            if ((system == 1 && measure == 9) || (system == 2 && measure == 7))
                continue;
            IMTREPORT& r = table.reports.emplace_back();
            r.system = system, r.staff = 1, r.slot = 1, r.measure = measure;
            // The left edge encodes both keys, so 2008 can only be measure 8 on system 2. The
            // different scales serve the same purpose for the scale lookups.
            r.left = system * 1000 + measure;
            r.hScale = r.vScale = system == 1 ? 100.0f : 80.0f;
        }
    table.SortStaffMeasureReports();
    ReportScales scales;
    EXPECT_TRUE(GetReportScalesAt(SystemMeasureKeys{2, 8}, 1, scales));
    EXPECT_EQ(scales.horizontal, 80) << "the part of measure 8 on system 2";
    EXPECT_TRUE(GetReportScalesAt(SystemMeasureKeys{1, 8}, 1, scales));
    EXPECT_EQ(scales.vertical, 100);
    EXPECT_FALSE(GetReportScalesAt(SystemMeasureKeys{1, 9}, 1, scales)) << "measure 9 lies on system 2 only";
    IMTRACKER found;
    EXPECT_EQ(FindIMTReportByKeys(2, 1, 8, &found), 2);
    EXPECT_EQ(found.left, 2008);
    EXPECT_EQ(FindIMTReportByKeys(1, 1, 8, &found), 1);
    EXPECT_EQ(found.left, 1008);
    EXPECT_EQ(FindIMTReport(1, 8, &found), 1) << "without a system, the first part";
    EXPECT_EQ(FindIMTReportExact(2, 1, 8, nullptr), 2);
    SetCurrentReportTable(previous);
}

// A drawn quarter reports its stem, from its head to its tip on the stem side, with its drawn position and scale; a
// whole note reports none.
TEST_F(HitListTest, ADrawnEntryReportsItsStemAndItsPosition) {
    const IMTREPORT& quarters = Frame(1, 1);
    ASSERT_FALSE(quarters.entries.empty());
    const ENTREPORT& quarter = quarters.entries[0];
    EXPECT_LT(quarter.stemRect.left, quarter.stemRect.right);
    // Three spaces of 24 MVPU are 4608 in 1/64 units. The difference is positive for stems up and
    // down alike, because top is the larger value.
    EXPECT_GT(quarter.stemRect.top - quarter.stemRect.bottom, 3 * 24 * 64) << "a stem of more than three spaces";
    // The stem side is one of the two vertical edges of the stem; which one depends on the side of
    // the head it stands on, so either is accepted.
    EXPECT_TRUE(quarter.stemRect.left == quarter.stemSideX || quarter.stemRect.right == quarter.stemSideX);
    ASSERT_GE(quarters.entries.size(), 2u);
    EXPECT_GT(quarters.entries[1].xPos, quarter.xPos) << "the position it was drawn at in its measure";
    EXPECT_FLOAT_EQ(quarter.drawScale, GetGState().fontScaling);
    const IMTREPORT& whole = Frame(3, 1);
    ASSERT_FALSE(whole.entries.empty());
    EXPECT_TRUE(IsEmptyRect(EHRECT{whole.entries[0].stemRect.left, whole.entries[0].stemRect.top,
                                   whole.entries[0].stemRect.right, whole.entries[0].stemRect.bottom}));
}

// The point query of a drawn staff-measure names the entry drawn at the point, and marks that staff-measure alone.
TEST_F(HitListTest, APointQueryNamesTheEntryDrawnAtThePoint) {
    const IMTREPORT& frame = Frame(1, 2);
    const int32_t index = FindIMTReport(1, 2, nullptr);
    const EPOINT third = WindowPointToReportUnits(CentreOf(frame.entries[2]));
    // The words start at -1, so a 0 found later must have been written by the query.
    int32_t result[kQueryResultWords] = {-1, -1, -1, -1};
    EXPECT_EQ(QueryStaffMeasureAt(result, third, 0, index), frame.entries[2].entryNumber);
    EXPECT_EQ(result[0], frame.entries[2].entryNumber);
    // The entry's number comes both as the return value and in the first word, and the second word
    // is written too, here as 0.
    EXPECT_EQ(result[1], 0);
    EXPECT_EQ(CountSelectedReports(), 1);
    EXPECT_TRUE(GetIMTReportAt(index)->flags & IMTFlag::Selected);
    EXPECT_EQ(CurrentRedrawMode().kind, StaffMeasureDrawKind::Normal) << "the query's mode ends with it";

    // Report units are whole MVPU; a space is 24 of them: five spaces above the staff-measure clears every stem.
    EPOINT above = third;
    // Page y grows upwards, so adding 5 * 24 = 120 MVPU moves the point above the staff-measure.
    above.y = RectToMVPU(frame.GetHiResRect()).top + 5 * 24;
    EPOINT between = WindowPointToReportUnits(CentreOf(frame.entries[0]));
    // The middle between the right edge of the first entry and the left edge of the second lies
    // inside the staff-measure but on neither entry.
    between.x =
        (RectToMVPU(frame.entries[0].GetHiResRect()).right + RectToMVPU(frame.entries[1].GetHiResRect()).left) / 2;
    const struct {
        const char* what;
        EPOINT point;
        // The fourth case uses a point that does hit an entry, but asks a staff-measure it does
        // not lie in. The last index is the number of reports, one past the end, so it names none.
        int32_t index;
    } misses[] = {{"above the staff", above, index},
                  {"between two entries", between, index},
                  {"no point", EPOINT{}, index},
                  {"another staff-measure's tracker", third, FindIMTReport(2, 1, nullptr)},
                  {"no tracker", third, CountIMTReports()}};
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.what);
        EXPECT_EQ(QueryStaffMeasureAt(result, miss.point, 0, miss.index), 0);
        // The first word still holds the entry's number from the successful query when the loop
        // begins, so a miss has to overwrite it and not just return 0.
        EXPECT_EQ(result[0], 0);
    }
    // The queries in the loop asked for another staff-measure as well. This one names staff 1 in
    // measure 2 by its keys, and although it finds no entry it must move the mark there, leaving
    // no other report selected.
    EXPECT_EQ(QueryStaffMeasureOf(nullptr, 0, 1, 2), 0) << "without a point nothing lies there";
    EXPECT_EQ(CountSelectedReports(), 1) << "the staff-measure asked for is marked";
    EXPECT_TRUE(GetIMTReportAt(index)->flags & IMTFlag::Selected);
}
