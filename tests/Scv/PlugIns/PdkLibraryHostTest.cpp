// The plug-in support library against the program's own plug-in API: smart shapes with their marks and centers,
// the copy of a region's shapes, the instrument-use list and group operations that write staves, and the typed
// record functions (arrays, per-note records, definitions found by content, texts, points and regions).

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Scv/PlugIns/Support/PdkSmartShapes.h"
#include "Scv/PlugIns/Support/PdkStaffLists.h"
#include "Scv/PlugIns/Support/PdkTyped.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Runs the pdk support code against a small score held by the host and checks the outcome by
// reading the stored records back, often by a second route. The fixture provides eight measures on
// three staves, with three entries in measure 2 of staff 1 to which shapes and note records are
// attached. List objects hold a copy of the host's entries, so tests change and save one object
// and then load a fresh one to see what was stored. Helpers collect marks and incidents by
// counting inci up from 0 until a load fails. Tests of pure list arithmetic build their lists in
// memory instead.
class PdkLibraryHostTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(8).Staff(1).Staff(2).Staff(3);
        entries = StoreEntryRun({Note(QUARTER), Note(QUARTER), Note(HALF)});
        // The frame goes on staff 1 in measure 2, so a slur on these entries must have both its
        // ends in that measure.
        StoreFrame(1, 2, 0, entries);
    }
    // A measure-attached shape on the staff over the measures.
    static pdk::CSmartShape Shape(int16_t staff, int16_t first, int16_t last) {
        pdk::CSmartShape shape;
        // The flag keeps its default, which leaves both ends as measure positions: 0 in the first
        // measure and 1024, a quarter, into the last. Tests that want a shape on entries set the
        // flag and both mdurOrEntry values afterwards.
        shape.shapeType = 1;
        shape.startTermSeg.endPt = {staff, first, 0};
        shape.endTermSeg.endPt = {staff, last, 1024};
        return shape;
    }
    std::vector<int32_t> entries;
};

// The shape numbers of the marks of a measure, in inci order, and the center numbers beside them.
std::vector<std::pair<int16_t, int16_t>> MarksOf(int16_t measure) {
    std::vector<std::pair<int16_t, int16_t>> marks;
    // The walk ends at the first inci that does not load, so the size of the result is the number
    // of marks without a gap from 0. A measure with no marks gives an empty vector.
    for (int inci = 0;; ++inci) {
        SmartShapeMeasMark mark;
        if (!mark.Load(measure, inci))
            return marks;
        marks.emplace_back(mark.shapeId, mark.centerNum);
    }
}

// Walks an entry's marks in the same way, keeping just the shape numbers; an unmarked entry gives
// an empty vector.
std::vector<int16_t> EntryMarksOf(int32_t entry) {
    std::vector<int16_t> marks;
    for (int inci = 0;; ++inci) {
        SmartShapeEntryMark mark;
        if (!mark.Load(entry, inci))
            return marks;
        marks.push_back(mark.shapeId);
    }
}

TEST_F(PdkLibraryHostTest, AShapeIsMadeAndDeletedWithItsMarksAndCenters) {
    // Four measures give both cases at once: 3 and 6 hold the ends and carry center 0, while 4 and
    // 5 are crossed in full and need a center of their own.
    pdk::CSmartShape shape = Shape(1, 3, 6);
    int16_t number = 0;
    ASSERT_TRUE(shape.CreateSmartShape(number));
    ASSERT_GT(number, 0);
    EXPECT_EQ(pdk::SmartShapeSizeInUse(), pdk::kSmartShapeBytes) << "the host answers in the current layout";
    EXPECT_EQ(MarksOf(2).size(), 0u);
    ASSERT_EQ(MarksOf(3).size(), 1u);
    EXPECT_EQ(MarksOf(3)[0], std::make_pair(number, int16_t{0})) << "no center in the first measure";
    EXPECT_EQ(MarksOf(6)[0], std::make_pair(number, int16_t{0})) << "nor in the last";
    std::vector<int16_t> centers;
    // The center numbers are kept for later, because once the shape is deleted the marks that name
    // them can no longer be read.
    for (int16_t m : {4, 5}) {
        ASSERT_EQ(MarksOf(m).size(), 1u) << m;
        EXPECT_EQ(MarksOf(m)[0].first, number);
        centers.push_back(MarksOf(m)[0].second);
        // A center is stored under the shape number together with the center number from the mark,
        // so a mark whose center was not made would fail here.
        CenterShape center;
        EXPECT_TRUE(center.Load(number, centers.back())) << "measure " << m << " has its center";
    }
    // Measures 4 and 5 must not share one center, or a change to the shape in one measure would
    // show in the other as well.
    EXPECT_NE(centers[0], centers[1]);
    EXPECT_GT(centers[0], 0);
    EXPECT_EQ(MarksOf(7).size(), 0u);

    pdk::CSmartShape loaded;
    ASSERT_TRUE(loaded.LoadSmartShape(number));
    EXPECT_EQ(loaded.endTermSeg.endPt.meas, 6);
    EXPECT_FALSE(loaded.IsEntryAttached());

    // Deleting has to clean up three kinds of record: the shape itself, its marks in measures 3 to
    // 6 and the centers of 4 and 5. Each is looked up again below with a fresh object.
    ASSERT_TRUE(loaded.DeleteSmartShape(number));
    EXPECT_FALSE(pdk::CSmartShape().LoadSmartShape(number));
    for (int16_t m = 3; m <= 6; ++m)
        EXPECT_EQ(MarksOf(m).size(), 0u) << m;
    for (int16_t c : centers)
        EXPECT_FALSE(CenterShape().Load(number, c)) << "the centers go with the marks";
}

TEST_F(PdkLibraryHostTest, ShapesInOneMeasureAndOnEntriesAndDeletingMarksOfOneShapeOnly) {
    // Start and end fall in the same measure, which must give one mark and not one for each end.
    pdk::CSmartShape single = Shape(2, 4, 4);
    int16_t first = 0;
    ASSERT_TRUE(single.CreateSmartShape(first));
    ASSERT_EQ(MarksOf(4).size(), 1u);
    EXPECT_EQ(MarksOf(4)[0].second, 0) << "one mark and no center";

    pdk::CSmartShape slur = Shape(1, 2, 2);
    // With this flag set, mdurOrEntry holds an entry number in place of a position. The two ends
    // are therefore overwritten before the shape is created.
    slur.flag = static_cast<int32_t>(pdk::kEntryAttachedShape);
    slur.startTermSeg.endPt.mdurOrEntry = entries[0];
    slur.endTermSeg.endPt.mdurOrEntry = entries[2];
    int16_t second = 0;
    ASSERT_TRUE(slur.CreateSmartShape(second));
    EXPECT_EQ(EntryMarksOf(entries[0]), std::vector<int16_t>{second});
    EXPECT_EQ(EntryMarksOf(entries[1]), std::vector<int16_t>{}) << "only the first and last entries are marked";
    EXPECT_EQ(EntryMarksOf(entries[2]), std::vector<int16_t>{second});

    // A second mark of another shape in the same measure stays when the first shape's marks go.
    pdk::CSmartShape other = Shape(3, 4, 4);
    int16_t third = 0;
    ASSERT_TRUE(other.CreateSmartShape(third));
    ASSERT_EQ(MarksOf(4).size(), 2u);
    // The marks are picked by shape number within the measure. This removes marks alone: the first
    // shape's own record stays and is still counted by the walk at the end.
    pdk::DeleteShapeMeasureMarks(4, first);
    ASSERT_EQ(MarksOf(4).size(), 1u);
    EXPECT_EQ(MarksOf(4)[0].first, third);

    // The delete must find the marks on both end entries as well as whatever the shape left in
    // measure 2.
    ASSERT_TRUE(slur.DeleteSmartShape(second));
    EXPECT_TRUE(EntryMarksOf(entries[0]).empty());
    EXPECT_TRUE(EntryMarksOf(entries[2]).empty());
    EXPECT_TRUE(MarksOf(2).empty());

    // NextSmartShape takes the number it stands on and moves it to the next shape, so 0 starts
    // before the first one. Three shapes were made and the slur was deleted, which leaves 2.
    int16_t number = 0, shapes = 0;
    for (pdk::CSmartShape walk; walk.NextSmartShape(number);)
        ++shapes;
    EXPECT_EQ(shapes, 2) << "the two shapes left";
}

TEST_F(PdkLibraryHostTest, ARegionsMeasureShapesAreCopiedToTheOtherRegion) {
    // Three shapes test the choice: the hairpin on staff 1 qualifies, the second lies on staff 3
    // and the slur hangs on entries. The last two must not be copied.
    pdk::CSmartShape hairpin = Shape(1, 1, 2);
    int16_t original = 0;
    ASSERT_TRUE(hairpin.CreateSmartShape(original));
    pdk::CSmartShape outside = Shape(3, 1, 1);
    int16_t outsideNumber = 0;
    ASSERT_TRUE(outside.CreateSmartShape(outsideNumber));
    pdk::CSmartShape slur = Shape(1, 2, 2);
    slur.flag = static_cast<int32_t>(pdk::kEntryAttachedShape);
    slur.startTermSeg.endPt.mdurOrEntry = entries[0];
    slur.endTermSeg.endPt.mdurOrEntry = entries[1];
    int16_t slurNumber = 0;
    ASSERT_TRUE(slur.CreateSmartShape(slurNumber));

    PlugInRegion from{}, to{};
    // After the first value, a point holds slot, measure and position. The source is slots 1 to 2
    // in measures 1 to 2, and the end position 0x7FFFFFFF takes in the whole last measure.
    from.start = {0, 1, 1, 0};
    from.end = {0, 2, 2, 0x7FFFFFFF};
    // The target starts one slot lower and four measures later, so staff 1 in measures 1-2 becomes
    // staff 2 in measures 5-6. It is four measures long, yet the two-measure source is laid down
    // once and not repeated.
    to.start = {0, 2, 5, 0};
    to.end = {0, 3, 8, 0x7FFFFFFF};
    pdk::CopySmartShapes(from, to);

    // The hairpin crosses both measures: copied once for each, as a new shape on staff 2 in measures 5-6.
    std::vector<int16_t> copies;
    int16_t number = 0;
    for (pdk::CSmartShape walk; walk.NextSmartShape(number);)
        if (number != original && number != outsideNumber && number != slurNumber) {
            copies.push_back(number);
            EXPECT_EQ(walk.startTermSeg.endPt.inst, 2);
            EXPECT_EQ(walk.endTermSeg.endPt.inst, 2);
            EXPECT_EQ(walk.startTermSeg.endPt.meas, 5);
            EXPECT_EQ(walk.endTermSeg.endPt.meas, 6);
            EXPECT_FALSE(walk.IsEntryAttached());
        }
    EXPECT_EQ(copies.size(), 2u) << "staff 3 lies outside the source slots, the slur is on entries";
    // Both copies run from measure 5 to 6 and each marks both measures, hence two marks in either
    // one.
    EXPECT_EQ(MarksOf(5).size(), 2u);
    EXPECT_EQ(MarksOf(6).size(), 2u);
    EXPECT_EQ(MarksOf(1).size(), 2u) << "the source keeps its shapes";

    // Onto itself one measure on: the copies made in measure 2 are not copied again.
    PlugInRegion next = from;
    // Source and target now overlap in measure 2. The hairpin in 1-2 becomes two copies in 2-3; if
    // the search met those copies in measure 2, it would put further ones in 3-4.
    next.start.meas = 2;
    next.end.meas = 3;
    pdk::CopySmartShapes(from, next);
    EXPECT_EQ(MarksOf(3).size(), 2u) << "the hairpin copied once for each of its two measures";
    EXPECT_EQ(MarksOf(4).size(), 0u) << "a copy of a copy would reach measure 4";
}

TEST_F(PdkLibraryHostTest, InsertedStavesTakeTheirNeighboursPlaceAndGroups) {
    pdk::CInstrList score(0);
    ASSERT_EQ(score.Count(), 3);
    // Positions in the list count from 1. The three staves get the distances 0, -300 and -600 from
    // the top, and saving them makes the host's list hold the same values before a staff is
    // inserted.
    for (int32_t p = 1; p <= 3; ++p)
        score.At(p).separ = -300 * (p - 1);
    score.Save(0);
    pdk::GroupSpec group{};
    group.startInst = 1;
    group.endInst = 2;
    int16_t key[4] = {0, 1, 0, 0};
    // Save and create cover the two cases of a record that is already there and one that is not;
    // the second call runs only if the first one fails.
    ASSERT_TRUE(pdk::SX_SaveEData(pdk::FourCC('S', 'D', 'N', 'G'), key, &group, sizeof group, 0x0F000200) ||
                pdk::SX_CreateEData(pdk::FourCC('S', 'D', 'N', 'G'), key, &group, sizeof group, 0x0F000200));

    // Below staff 2 (position 2), like it: the new staff takes staff 3's place, staff 3 moves one gap down, and
    // the group ending at staff 2 now ends at the new staff.
    ASSERT_TRUE(score.InsertStaff(2, true, false));
    pdk::CInstrList after(0);
    ASSERT_EQ(after.Count(), 4);
    const int16_t added = after.StaffAt(3);
    // Staves 1 to 3 are taken, so the new staff must have a higher number although it stands third
    // in the list. Position and staff number differ from here on.
    EXPECT_GT(added, 3);
    EXPECT_EQ(static_cast<int32_t>(after.At(3).separ), -600);
    EXPECT_EQ(static_cast<int32_t>(after.At(4).separ), -900);
    EXPECT_EQ(after.StaffAt(4), 3);
    pdk::CGroupList groups(0, false, false, false);
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(static_cast<int16_t>(groups.GetNthStartingAt(1, 1).spec.endInst), added);
    EXPECT_EQ(groups.CountStartingAt(1), 1);

    // In a staff system's own list the host adds nothing: the entry is made from the neighbour, no staff twice.
    pdk::CInstrList system(0);
    // Saving the score's list under number 1 gives the staff system its own list, with the same
    // four staves at 0, -300, -600 and -900.
    system.Save(1);
    pdk::CInstrList own(1);
    ASSERT_EQ(own.Count(), 4);
    // The new staff goes below position 1 and takes the -300 of the staff that was second. The
    // staves after it move down one gap, so the old second one lands at -600.
    ASSERT_TRUE(own.InsertStaff(1, true, false));
    pdk::CInstrList ownAfter(1);
    ASSERT_EQ(ownAfter.Count(), 5);
    const int16_t inOwn = ownAfter.StaffAt(2);
    EXPECT_GT(inOwn, added);
    EXPECT_EQ(ownAfter.IndexOf(ownAfter.StaffAt(5)), 5) << "the last staff is not put in twice";
    EXPECT_EQ(static_cast<int32_t>(ownAfter.At(2).separ), -300) << "the place of the staff below";
    EXPECT_EQ(static_cast<int32_t>(ownAfter.At(3).separ), -600);

    // At the bottom, not like a neighbour: appended with nothing moved.
    ASSERT_TRUE(after.InsertStaff(9, false, true));
    pdk::CInstrList bottom(0);
    ASSERT_EQ(bottom.Count(), 6) << "the staff made for the system's list is in the score's too";
    EXPECT_EQ(static_cast<int32_t>(bottom.At(4).separ), -900);
}

TEST_F(PdkLibraryHostTest, ListsReloadWhenTheHostsEntriesAreGone) {
    pdk::CInstrList score(0);
    ASSERT_EQ(score.Count(), 3);
    // A group list that was never loaded has no entry to compare with the host, so Refresh reports
    // no change.
    pdk::CGroupList groups;
    EXPECT_FALSE(groups.Refresh(score)) << "an empty group list";
    // The result says whether a reload took place. Staff 3 is still in the host's list, and staff
    // 9 was never in this one, so neither call has a reason to reload.
    EXPECT_FALSE(score.ReloadIfEntryMissing(3));
    EXPECT_FALSE(score.ReloadIfEntryMissing(9)) << "a staff the list does not hold";

    // A second object shortens the host's list behind the back of the first, which goes on holding
    // three entries until it is asked to check.
    pdk::CInstrList shorter(0);
    shorter.Entries().pop_back();
    shorter.Save(0);
    // The number -1 asks about the last entry, whichever staff it is. The reload brings the count
    // to 2, after which the same question finds the entry and answers false.
    EXPECT_TRUE(score.ReloadIfEntryMissing(-1)) << "the last entry is gone";
    EXPECT_EQ(score.Count(), 2);
    EXPECT_FALSE(score.ReloadIfEntryMissing(-1));
    // An empty list has no last entry, so -1 must be answered without a reload.
    EXPECT_FALSE(pdk::CInstrList().ReloadIfEntryMissing(-1));

    pdk::GroupSpec group{};
    group.startInst = 1;
    group.endInst = 2;
    int16_t key[4] = {0, 1, 0, 0};
    ASSERT_TRUE(pdk::SX_CreateEData(pdk::FourCC('S', 'D', 'N', 'G'), key, &group, sizeof group, 0x0F000200) ||
                pdk::SX_SaveEData(pdk::FourCC('S', 'D', 'N', 'G'), key, &group, sizeof group, 0x0F000200));
    groups.Load(0, false, false, false);
    ASSERT_EQ(groups.Count(), 1);
    // Refresh is tried first with the group still stored and then after its record is deleted.
    // True means that the list was reloaded, so callers can tell from it that earlier positions
    // may no longer hold.
    EXPECT_FALSE(groups.Refresh(score)) << "nothing changed";
    pdk::SX_DeleteEData(pdk::FourCC('S', 'D', 'N', 'G'), key, 0x0F000200);
    EXPECT_TRUE(groups.Refresh(score)) << "the last group is gone";
    EXPECT_EQ(groups.Count(), 0);
}

TEST(PdkInstrList, EntriesGoBelowAStaffWithTheMeanOfTheirGaps) {
    const auto List = [](std::vector<std::pair<int16_t, int32_t>> staves) {
        pdk::CInstrList list;
        for (auto [staff, separ] : staves) {
            pdk::TInstrRec entry{};
            entry.inst = staff;
            // A separ is the distance from the top of the list, not from the staff above. The gap
            // between two staves is the difference of their values.
            entry.separ = separ;
            list.Entries().push_back(entry);
        }
        return list;
    };
    const auto Separs = [](const pdk::CInstrList& list) {
        std::vector<std::pair<int16_t, int32_t>> out;
        for (int32_t p = 1; p <= list.Count(); ++p)
            out.emplace_back(list.StaffAt(p), static_cast<int32_t>(list.At(p).separ));
        return out;
    };
    // The gaps in the reference are -300, -200 and -400. For staff 3, the one inserted below, the
    // gap above is -200 and the gap below is -400.
    const pdk::CInstrList reference = List({{1, 0}, {2, -300}, {3, -500}, {4, -900}});
    pdk::TInstrRec entry{};
    entry.inst = 3;

    pdk::CInstrList empty;
    // With no neighbours there is no gap to average, so the entry keeps the -500 it has in the
    // reference.
    empty.InsertEntryAfter(entry, 0, reference);
    EXPECT_EQ(Separs(empty), (std::vector<std::pair<int16_t, int32_t>>{{3, -500}})) << "its own distance";

    pdk::CInstrList top = List({{1, 0}, {4, -400}});
    // The new top staff takes the place 0 of the old one. The others move by -400, so 0 becomes
    // -400 and -400 becomes -800.
    top.InsertEntryAfter(entry, 0, reference);
    EXPECT_EQ(Separs(top), (std::vector<std::pair<int16_t, int32_t>>{{3, 0}, {1, -400}, {4, -800}}))
        << "at the top, the others move down by its gap below in the reference";

    // After staff 1: gap above (-200 reference, -400 here) halves to -300; the gap below becomes the mean of -400
    // (reference) and -400 (here).
    pdk::CInstrList middle = List({{1, 0}, {4, -400}});
    // The new staff lands at 0 - 300 = -300, and the gap of -400 below it puts staff 4 at -700,
    // where it stood at -400 before.
    middle.InsertEntryAfter(entry, 1, reference);
    EXPECT_EQ(Separs(middle), (std::vector<std::pair<int16_t, int32_t>>{{1, 0}, {3, -300}, {4, -700}}));

    // After the last staff the gap above it serves and nothing moves.
    pdk::CInstrList last = List({{1, 0}, {2, -50}});
    // The gap above is the mean of -200 in the reference and -50 here, which is -125, so the entry
    // lands at -50 - 125 = -175.
    last.InsertEntryAfter(entry, 2, reference);
    EXPECT_EQ(Separs(last), (std::vector<std::pair<int16_t, int32_t>>{{1, 0}, {2, -50}, {3, -175}}));
    // A gap of less than 100 downwards (here one upwards) becomes the default gap.
    pdk::CInstrList upward = List({{1, 0}, {2, 150}});
    // The mean of -200 and 150 is -25, which is too small a step down, so -200 is used instead.
    // The limit is put to the mean and not to the single gaps: the -50 in the list before was
    // accepted because its mean was -125.
    upward.InsertEntryAfter(entry, 2, reference);
    EXPECT_EQ(static_cast<int32_t>(upward.At(3).separ), 150 - 200);
}

TEST_F(PdkLibraryHostTest, ArraysAndStringsAcrossIncidents) {
    constexpr uint32_t kTag = pdk::FourCC('o', 't', 'D', 'C');
    const int16_t staves[8] = {3, 1, 2, 7, 5, 6, 8, 4};
    // An incident holds 12 bytes, six of these two-byte numbers. Eight elements therefore fill one
    // incident and two places of a second, with the other four places left zero.
    ASSERT_TRUE(pdk::SaveArray(kTag, 40, 0, 8, 2, staves));
    EXPECT_EQ(pdk::CountArrayElements(kTag, 40, 0, 2, false), 12) << "two incidents of six";
    EXPECT_EQ(pdk::CountArrayElements(kTag, 40, 0, 2, true), 8) << "up to the first empty element";
    int16_t back[8] = {};
    ASSERT_TRUE(pdk::LoadArray(kTag, 40, 0, 8, 2, back));
    EXPECT_EQ(std::memcmp(back, staves, sizeof back), 0);
    // The buffer has room for three whole incidents, so asking for 13 elements fails for want of a
    // stored record and not of space.
    int16_t more[18] = {};
    EXPECT_FALSE(pdk::LoadArray(kTag, 40, 0, 13, 2, more)) << "a third incident is not there";

    // Three elements fit in one incident. The second one from the longer array must go, or a later
    // count would still find its old elements.
    ASSERT_TRUE(pdk::SaveArray(kTag, 40, 0, 3, 2, staves));
    EXPECT_EQ(pdk::CountArrayElements(kTag, 40, 0, 2, false), 6) << "the incident beyond is deleted";

    ASSERT_TRUE(pdk::SaveString(kTag, 41, 0, "Strings and winds"));
    // The text has 17 characters, more than one incident of 12 bytes holds, so loading must join
    // the pieces. The caller owns the returned array, and unique_ptr<char[]> releases it with
    // delete[].
    std::unique_ptr<char[]> text(pdk::LoadString(kTag, 41, 0));
    ASSERT_TRUE(text);
    EXPECT_STREQ(text.get(), "Strings and winds");
    EXPECT_EQ(pdk::LoadString(kTag, 42, 0), nullptr) << "no such record";
    // One element of 13 bytes cannot be kept whole in an incident of 12, so the save is refused.
    EXPECT_FALSE(pdk::SaveArray(kTag, 40, 0, 1, 13, staves)) << "an element wider than an incident";
}

TEST_F(PdkLibraryHostTest, DefinitionsAreFoundByContentOrMade) {
    uint8_t articulation[pdk::kArticulationDefBytes] = {};
    articulation[0] = 0x3E;
    articulation[10] = 7;
    // The first call finds nothing equal and makes a definition. The same bytes must then lead
    // back to its number, even after a change at byte 5, while a change at byte 10 counts as
    // different content.
    const int16_t id = pdk::FindOrCreateArticulation(articulation);
    ASSERT_GT(id, 0);
    articulation[5] = 9; // a byte that is not compared
    EXPECT_EQ(pdk::FindOrCreateArticulation(articulation), id);
    articulation[10] = 8;
    const int16_t other = pdk::FindOrCreateArticulation(articulation);
    EXPECT_GT(other, 0);
    EXPECT_NE(other, id);

    // A suffix is stored as one element of 12 bytes for each of its parts, so a match depends on
    // the number of elements as well as on their compared bytes.
    std::vector<std::array<uint8_t, 12>> suffix(2);
    suffix[0][0] = 7;
    suffix[1][0] = 9;
    const int16_t made = pdk::FindOrCreateChordSuffix(suffix);
    ASSERT_GT(made, 0);
    EXPECT_EQ(pdk::LoadChordSuffix(made).size(), 2u);
    suffix[1][2] = 1; // bytes 2-3 are not compared
    EXPECT_EQ(pdk::FindOrCreateChordSuffix(suffix), made);
    // The element that is left equals the first one of the stored suffix. A search that compared
    // just the elements it was given would wrongly match here.
    suffix.pop_back();
    EXPECT_NE(pdk::FindOrCreateChordSuffix(suffix), made) << "another element count";
}

TEST_F(PdkLibraryHostTest, TextsOfPagesAndMeasures) {
    uint8_t pageText[pdk::kPageTextBytes] = {};
    uint8_t block[pdk::kTextBlockBytes] = {};
    const int16_t blockText = 0x626C; // "bl": the raw text of a block
    // The block is a plain byte buffer, so the two-byte value is copied in at offset 24 with
    // memcpy and not through a cast pointer, which might be misaligned.
    std::memcpy(block + 24, &blockText, 2);
    int16_t inci = 0;
    ASSERT_TRUE(pdk::CreatePageTextWithText(1, inci, pageText, block, "Nocturne"));
    uint8_t loaded[pdk::kPageTextBytes] = {};
    const char* text = nullptr;
    ASSERT_TRUE(pdk::LoadPageTextWithText(1, inci, loaded, &text));
    EXPECT_STREQ(text, "Nocturne");
    ASSERT_TRUE(pdk::SavePageTextWithText(1, inci, loaded, "Nocturne in E"));
    // The text pointer is fetched again after the save. The one from the first load belongs to the
    // old text and is not used any further.
    ASSERT_TRUE(pdk::LoadPageTextWithText(1, inci, loaded, &text));
    EXPECT_STREQ(text, "Nocturne in E");

    uint8_t detail[10] = {};
    // The second call must find the detail by its text and add nothing; the third has another text
    // and makes a second record under the same numbers.
    ASSERT_TRUE(pdk::FindOrCreateTextDetail(1, 3, detail, block, "rit."));
    ASSERT_TRUE(pdk::FindOrCreateTextDetail(1, 3, detail, block, "rit."));
    ASSERT_TRUE(pdk::FindOrCreateTextDetail(1, 3, detail, block, "a tempo"));
    int16_t count = 0;
    while (pdk::LoadTextDetailWithText(1, 3, count, detail, &text))
        ++count;
    EXPECT_EQ(count, 2) << "the same text is not made twice";
}

TEST_F(PdkLibraryHostTest, RecordsOfNotesAndEntries) {
    // This entry is built by hand with just its number and the id of its first note, which is what
    // the record functions need. They set the flags in this copy, where the test reads them.
    EXENTRY entry{};
    entry.entryNumber = entries[0];
    entry.notes[0].noteId = 1;
    ASSERT_TRUE(pdk::SetNoteheadMods(entry, 0, 0x5A));
    EXPECT_TRUE(entry.flags & pdk::kEntryHasNoteheadMods);
    // The second call for the same note must replace the value. If it appended a record, the
    // search would still find the first one with 0x5A.
    ASSERT_TRUE(pdk::SetNoteheadMods(entry, 0, 0x5B));
    int16_t record[5] = {}, index = -1;
    ASSERT_TRUE(pdk::FindNoteRecord(entries[0], 1, record, index, pdk::kNoteheadModsTag));
    EXPECT_EQ(index, 0) << "the note's record is saved in place";
    EXPECT_EQ(record[1], 0x5B);
    // Note records are matched by note id, not by the note's place in the entry: index 0 above has
    // id 1, and id 2 has no record.
    EXPECT_FALSE(pdk::FindNoteRecord(entries[0], 2, record, index, pdk::kNoteheadModsTag));
    pdk::DeleteNoteRecords(entries[0], pdk::kNoteheadModsTag);
    EXPECT_FALSE(pdk::FindNoteRecord(entries[0], 1, record, index, pdk::kNoteheadModsTag));

    ASSERT_TRUE(pdk::AddArticulation(entry, 3, 0, 24));
    EXPECT_TRUE(entry.flags & pdk::kEntryHasArticulations);
    int16_t articulation[5] = {};
    // Reading the detail back by its tag shows that the definition number 3 was stored with the
    // entry, and not merely flagged.
    ASSERT_TRUE(pdk::LoadEntryDetail(pdk::kArticulationDetailTag, entries[0], 0, articulation, 10));
    EXPECT_EQ(articulation[0], 3);
}

TEST_F(PdkLibraryHostTest, StaffNamesAndRecordsOfOneKindEach) {
    // An older block with its text becomes the staff's full name; the name is read without its caret commands.
    uint8_t block[48] = {};
    int16_t number = -1;
    int16_t none = -1;
    std::memcpy(block, &none, 2);
    // The number goes in as -1 and comes back as that of the stored block, under which the text is
    // read next.
    ASSERT_TRUE(pdk::SaveOlderTextBlock(number, block, "^size(12)Flute"));
    EXPECT_STREQ(pdk::GetOlderTextBlockText(number, false), "^size(12)Flute");
    uint8_t spec[pdk::kOlderStaffSpecBytes] = {};
    // The record is loaded and saved with the older size and version together. Both calls must
    // name the same layout, since the name's offset is valid for that one alone.
    ASSERT_TRUE(pdk::LoadOthers(pdk::kStaffSpecTag, 2, 0, spec, sizeof spec, pdk::kOlderStaffSpecVersion));
    EXPECT_STREQ(pdk::GetStaffNameText(2), "") << "no name yet";
    // Just the abbreviated name is set, so the full-name call has to fall back on it. Both calls
    // drop the leading ^size(12) and return Flute.
    std::memcpy(spec + pdk::kStaffAbbreviatedNameAt, &number, 2);
    ASSERT_TRUE(pdk::SaveOthers(pdk::kStaffSpecTag, 2, 0, spec, sizeof spec, pdk::kOlderStaffSpecVersion));
    EXPECT_STREQ(pdk::GetStaffNameText(2), "Flute") << "the abbreviated name when there is no full name";
    EXPECT_STREQ(pdk::GetStaffAbbreviatedNameText(2), "Flute");
    EXPECT_STREQ(pdk::GetStaffNameText(99), "") << "no such staff";

    uint8_t measure[24] = {};
    ASSERT_TRUE(pdk::LoadOlderMeasureSpec(1, measure));
    int16_t beats;
    // The beat count is read as a two-byte value at offset 4 of the older measure record; memcpy
    // avoids an unaligned read.
    std::memcpy(&beats, measure + 4, 2);
    EXPECT_EQ(beats, 4);
    uint8_t inEffect[pdk::kStaffSpecBytes] = {};
    EXPECT_TRUE(pdk::LoadStaffSpecAt(1, 2, 0, inEffect, false));
    EXPECT_TRUE(pdk::LoadStaffSpecAt(1, 2, 0, inEffect, true));

    // Starting from 0, the walk moves entry to the first stored one and then to the second.
    // Loading entries[2] directly does not touch that variable, so the step back leads from the
    // second to the first.
    int32_t entry = 0;
    uint8_t record[52] = {};
    ASSERT_TRUE(pdk::NextEntryRecord(entry, record));
    EXPECT_EQ(entry, entries[0]);
    ASSERT_TRUE(pdk::NextEntryRecord(entry, record));
    EXPECT_EQ(entry, entries[1]);
    EXPECT_TRUE(pdk::LoadEntryRecord(entries[2], record));
    EXPECT_TRUE(pdk::PreviousEntryRecord(entry, record));
    EXPECT_EQ(entry, entries[0]);

    const int16_t font = pdk::FontNameToNumber("Times New Roman");
    const int16_t repeat = pdk::FindOrCreateTextRepeatByFontName("Fine", "Times New Roman", 12, 0, 1);
    ASSERT_GT(repeat, 0);
    EXPECT_EQ(pdk::FindOrCreateTextRepeat("Fine", font, 12, 0, 1), repeat) << "the font by name is the font by number";
    EXPECT_EQ(pdk::FontNameToNumber(CPdkString("Times New Roman")), font) << "the string form names the same font";
    // A name longer than a face name is added once and found again by its stored part, whichever form asks.
    const std::string stem(250, 'q');
    const int16_t longName = pdk::FontNameToNumber(CPdkString(stem + "one"));
    EXPECT_NE(longName, font);
    EXPECT_EQ(pdk::FontNameToNumber(CPdkString(stem + "two")), longName);
    EXPECT_EQ(pdk::FontNameToNumber(stem.c_str()), longName);
}

TEST_F(PdkLibraryHostTest, PointsAndRegions) {
    PlugInRegion region{};
    region.start = {0, 1, 2, 512};
    region.end = {0, 2, 4, 1024};
    struct Case {
        int16_t measure;
        int32_t position;
        bool inside;
    };
    // Positions count only in the first and last measures: 99999 in measure 3 is inside. Both
    // limits belong to the region, so 512 and 1024 are in while 511 and 1025 are out. In measure
    // 4, -8 counts as 0 and is inside.
    for (const Case& c : {Case{3, 99999, true}, Case{1, 0, false}, Case{5, 0, false}, Case{2, 511, false},
                          Case{2, 512, true}, Case{4, 1024, true}, Case{4, 1025, false}, Case{4, -8, true}})
        EXPECT_EQ(pdk::IsPositionInRegion(c.measure, c.position, region, 1), c.inside)
            << c.measure << "/" << c.position;
    // Taken as 0, the position lies before the region's start at 512 in measure 2.
    EXPECT_FALSE(pdk::IsPositionInRegion(2, -8, region, 0)) << "a negative position counts as the start";

    PlugInMusicPoint point{0, 2, 1, 0};
    EXPECT_TRUE(pdk::PointToScoreList(point));
    EXPECT_EQ(point.iuSlot, 2) << "already in the score's list";
    EXPECT_TRUE(pdk::RegionToScoreList(region));
    // The copy differs in its end slot and end position alone, which SameRegionMeasures passes
    // over but MusicPointsEqual does not. Moving the start to another measure then makes both
    // comparisons fail.
    PlugInRegion moved = region;
    moved.end.duraPos = 0;
    moved.end.iuSlot = 3;
    EXPECT_TRUE(pdk::SameRegionMeasures(region, moved)) << "end slot and positions are not compared";
    EXPECT_FALSE(pdk::MusicPointsEqual(region.end, moved.end));
    moved.start.meas = 1;
    EXPECT_FALSE(pdk::SameRegionMeasures(region, moved));
}

// The incidents of a staff list of one kind, six staves each.
std::vector<std::array<int16_t, 6>> StaffListOf(uint32_t tag, int16_t list) {
    std::vector<std::array<int16_t, 6>> incidents;
    for (int16_t inci = 0;; ++inci) {
        std::array<int16_t, 6> staves{};
        // Twelve bytes are six two-byte staff numbers, one full incident; the first inci that does
        // not load ends the list.
        if (!pdk::LoadOthers(tag, list, inci, staves.data(), 12))
            return incidents;
        incidents.push_back(staves);
    }
}

TEST_F(PdkLibraryHostTest, StaffListsGainAndLoseStavesOfEachKind) {
    // The top-staff list is made once (score and parts, no hidden lists), then found again whatever its name.
    const int16_t list = pdk::FindOrCreateStaffList("Top");
    ASSERT_GT(list, 0);
    EXPECT_EQ(StaffListOf(pdk::kStaffListScore, list), (std::vector<std::array<int16_t, 6>>{{-1, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(StaffListOf(pdk::kStaffListParts, list), StaffListOf(pdk::kStaffListScore, list));
    EXPECT_TRUE(StaffListOf(pdk::kStaffListScoreOff, list).empty());
    EXPECT_EQ(pdk::FindOrCreateStaffList("Another name"), list);

    // A staff goes into the first free place of the last incident, or into a new incident when it is full.
    const int16_t other = 7;
    const std::array<int16_t, 6> three{3, 0, 0, 0, 0, 0};
    ASSERT_TRUE(pdk::SaveOthers(pdk::kStaffListScore, other, 0, three.data(), 12));
    // The arguments are kind, staff, list and whether to add. The result tells whether the staff
    // was in the list before the call, so a successful first add returns false.
    EXPECT_FALSE(pdk::StaffListOp(pdk::kStaffListScore, 7, other, true, false)) << "not there before";
    EXPECT_EQ(StaffListOf(pdk::kStaffListScore, other), (std::vector<std::array<int16_t, 6>>{{3, 7, 0, 0, 0, 0}}));
    const std::array<int16_t, 6> full{1, 2, 3, 4, 5, 6};
    // Saving incident 0 again replaces {3, 7} with six staves, which leaves no free place for
    // staff 7.
    ASSERT_TRUE(pdk::SaveOthers(pdk::kStaffListScore, other, 0, full.data(), 12));
    pdk::StaffListOp(pdk::kStaffListScore, 7, other, true, false);
    EXPECT_EQ(StaffListOf(pdk::kStaffListScore, other),
              (std::vector<std::array<int16_t, 6>>{{1, 2, 3, 4, 5, 6}, {7, 0, 0, 0, 0, 0}}));
    EXPECT_TRUE(pdk::StaffListOp(pdk::kStaffListScore, 7, other, false, false));
    EXPECT_FALSE(pdk::StaffListOp(pdk::kStaffListScore, 0, other, true, false)) << "no staff below 1";
    EXPECT_TRUE(pdk::StaffListOp(pdk::kStaffListScore, 9, 0, false, false)) << "list 0 holds every staff";

    // Membership of the four kinds as bits; a staff added to the kinds the new mask gains and removed from all.
    EXPECT_EQ(pdk::GetStaffListMask(2, other), 1);
    // The masks are the kinds the staff is in now and the kinds it should be in. Going from 1 to 1
    // | 2 | 8 adds it for bits 2 and 8 and does not touch the list for bit 1.
    pdk::AddToStaffLists(other, 2, 1, 1 | 2 | 8);
    EXPECT_EQ(pdk::GetStaffListMask(2, other), 1 | 2 | 8);
    EXPECT_EQ(StaffListOf(pdk::kStaffListScore, other)[0], full) << "a kind it was in already is left alone";
    EXPECT_TRUE(pdk::StaffListHasScoreStaff(pdk::kStaffListParts, other));
    // The staff comes first here and the list second, the reverse of AddToStaffLists. Both are
    // int16_t, so the compiler would accept a mix-up.
    pdk::RemoveFromStaffLists(2, other);
    EXPECT_EQ(pdk::GetStaffListMask(2, other), 0);
    // Removal puts 0 in the staff's place and moves nothing, so an incident may have a hole in the
    // middle and the staves after it still count.
    EXPECT_EQ(StaffListOf(pdk::kStaffListScore, other)[0], (std::array<int16_t, 6>{1, 0, 3, 4, 5, 6}));
    EXPECT_FALSE(pdk::StaffListHasScoreStaff(pdk::kStaffListParts, other)) << "its only staff left it";
}

// An instrument list in memory: the staves from the top, each 300 MVPU below the one above.
pdk::CInstrList ListOf(std::initializer_list<int16_t> staves) {
    pdk::CInstrList list;
    int32_t separ = 0;
    for (const int16_t staff : staves) {
        pdk::TInstrRec entry{};
        entry.inst = staff;
        // The first staff gets 0, so {1, 2, 3} becomes 0, -300 and -600.
        entry.separ = separ;
        separ -= 300;
        list.Entries().push_back(entry);
    }
    return list;
}

TEST_F(PdkLibraryHostTest, GroupsFollowAStaffThatLeavesAndRangesAreClippedToAList) {
    const pdk::CInstrList score = ListOf({1, 2, 3, 4, 5, 6});
    struct Case {
        int16_t start, end;
        int16_t wantStart, wantEnd;
        bool deleted;
    };
    // Staff 3 leaves, between staves 2 and 4.
    for (const Case& c :
         {Case{3, 5, 4, 5, false}, Case{1, 3, 1, 2, false}, Case{3, 3, 3, 3, true}, Case{1, 6, 1, 6, false}}) {
        pdk::CGroupList groups;
        pdk::TGroupRec group{1, false, {}, {}};
        group.spec.startInst = c.start;
        group.spec.endInst = c.end;
        groups.Groups().push_back(group);
        // The arguments are the staff above, the one that leaves and the one below, with the
        // score's list to give the order of the staves.
        groups.StaffRemoved(2, 3, 4, score);
        const pdk::TGroupRec& after = groups.Groups()[0];
        EXPECT_EQ(after.deleted, c.deleted) << c.start << "-" << c.end;
        if (!c.deleted) {
            EXPECT_EQ(std::make_pair(int16_t{after.spec.startInst}, int16_t{after.spec.endInst}),
                      std::make_pair(c.wantStart, c.wantEnd))
                << c.start << "-" << c.end;
        }
    }

    // The staves below move up by the gap of the staff that leaves; the last staff leaves alone.
    pdk::CInstrList list = ListOf({1, 2, 3});
    // Staff 2 has a gap of -300 to staff 3, so staff 3 rises from -600 to -300. When staff 3 goes
    // in turn there is nothing below it, and staff 1 keeps 0.
    list.RemoveStaff(2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.StaffAt(2), 3);
    EXPECT_EQ(static_cast<int32_t>(list.At(2).separ), -300);
    list.RemoveStaff(3);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(static_cast<int32_t>(list.At(1).separ), 0);
    list.RemoveStaff(9);
    EXPECT_EQ(list.Count(), 1) << "a staff the list does not hold";

    // A range of the score's staves clipped to a staff system's own list.
    const pdk::CInstrList system = ListOf({2, 5});
    // The range is changed in place. Of staves 1 to 6 the system has 2 and 5, which become the new
    // ends; the score's list decides which staves lie between the two given ones.
    int16_t range[2] = {1, 6};
    ASSERT_TRUE(system.ClipRangeToList(range, score));
    EXPECT_EQ(std::make_pair(range[0], range[1]), std::make_pair(int16_t{2}, int16_t{5}));
    int16_t between[2] = {3, 4};
    EXPECT_FALSE(system.ClipRangeToList(between, score)) << "no staff of the range in the list";
    // Staff 9 is not in the score's list, so the range has no end there and cannot be clipped.
    int16_t unknown[2] = {1, 9};
    EXPECT_FALSE(system.ClipRangeToList(unknown, score));

    const int16_t middle[2] = {2, 4};
    EXPECT_TRUE(score.StaffInRange(middle, 3));
    EXPECT_FALSE(score.StaffInRange(middle, 5));
    pdk::CGroupList groups;
    // This makes the groups 2-4, 4-4 and 2-4, numbered from 1. Two of them start at the same
    // staff, so a search by start needs to say which one it wants.
    for (const int16_t first : {2, 4, 2}) {
        pdk::TGroupRec group{static_cast<int16_t>(groups.Groups().size() + 1), false, {}, {}};
        group.spec.startInst = first;
        group.spec.endInst = 4;
        groups.Groups().push_back(group);
    }
    // CountStaves counts its groups from 0, unlike FindNthStartingAt, whose result counts from 1
    // and is 0 when there is no such group.
    EXPECT_EQ(groups.CountStaves(0, score), 3);
    EXPECT_EQ(groups.CountStaves(1, score), 1);
    EXPECT_EQ(groups.FindNthStartingAt(2, 2), 3) << "the second group starting at staff 2 is the third";
    EXPECT_EQ(groups.FindNthStartingAt(2, 3), 0);
    EXPECT_EQ(groups.CountStartingAt(2), 2);
}

TEST_F(PdkLibraryHostTest, TheHighestNumberOfAKindIsFoundByStridesAndThenStepByStep) {
    uint8_t measure[pdk::kMeasureSpecBytes] = {};
    // With a step of 3 from 1 the search finds 4 and 7 and misses 10, then goes on singly to 8.
    // With 100 the first stride already misses, and single steps cover the whole way. The array
    // serves as the buffer for the records tried.
    for (const int16_t step : {1, 3, 100})
        EXPECT_EQ(pdk::FindHighestCmper(pdk::kMeasureSpecTag, sizeof measure, step, measure, 1), 8) << step;
    EXPECT_EQ(pdk::FindHighestCmper(pdk::kMeasureSpecTag, sizeof measure, 2, measure, 8), 8);
    // The score has eight measures. When the record to start from is absent the answer is 0, even
    // though lower numbers exist.
    EXPECT_EQ(pdk::FindHighestCmper(pdk::kMeasureSpecTag, sizeof measure, 2, measure, 9), 0) << "no first record";
}

} // namespace

TEST_F(PdkLibraryHostTest, EachTypedRecordGoesOutAndComesBackThroughItsCode) {
    // The codes stand for their four characters, the first in the most significant byte.
    for (const auto& [code, value] :
         std::initializer_list<std::pair<uint32_t, uint32_t>>{{RecordCode::edsB, 0x65647342},
                                                              {RecordCode::edED, 0x65644544},
                                                              {RecordCode::otDe, 0x6F744465},
                                                              {RecordCode::eteE, 0x65746545},
                                                              {RecordCode::dtmt, 0x64746D74},
                                                              {RecordCode::otDC, 0x6F744443},
                                                              {RecordCode::otdc, 0x6F746463},
                                                              {RecordCode::otIO, 0x6F74494F},
                                                              {RecordCode::otio, 0x6F74696F},
                                                              {RecordCode::osDc, 0x6F734463},
                                                              {RecordCode::osRT, 0x6F735254},
                                                              {RecordCode::onIK, 0x6F6E494B}})
        EXPECT_EQ(code, value);

    // Entry details: what a typed save writes, a plain load of its code reads back.
    const int16_t breaks[5] = {1, 0x0F, 0, 0, 0};
    ASSERT_TRUE(pdk::SaveSecondaryBeamBreaks(entries[0], breaks));
    int16_t read[5] = {};
    ASSERT_TRUE(pdk::LoadEntryDetail(RecordCode::edsB, entries[0], 0, read, 10));
    EXPECT_EQ(std::memcmp(read, breaks, sizeof breaks), 0);
    // The program keeps no entry expression of its own (an older plug-in's becomes a measure's assignment).
    const int16_t expression[pdk::RecordBytes::ED / 2] = {4, 0, -24, 0, 0};
    EXPECT_FALSE(pdk::AppendEntryDetail(entries[1], expression));
    EXPECT_FALSE(pdk::LoadEntryDetail(RecordCode::edED, entries[1], 0, read, pdk::RecordBytes::ED));

    // The entry record: the typed load and the plain load of its code agree, and a save keeps it.
    uint8_t entry[pdk::RecordBytes::ete] = {}, plain[pdk::RecordBytes::ete] = {};
    ASSERT_TRUE(pdk::LoadEntryRecord(entries[2], entry));
    // An entry's key is its number followed by 0, as two 32-bit values. The size goes in by
    // pointer and states how many bytes the buffer can take.
    int32_t key[2] = {entries[2], 0};
    int32_t size = pdk::RecordBytes::ete;
    ASSERT_NE(pdk::SX_LoadEData(RecordCode::eteE, key, plain, &size, pdk::kLibraryVersion), 0);
    EXPECT_EQ(std::memcmp(entry, plain, sizeof entry), 0);
    // The loaded bytes are saved unchanged and read again into the other buffer, so a save that
    // altered or dropped a field would show in the comparison.
    ASSERT_TRUE(pdk::SaveEntryRecord(entries[2], entry));
    ASSERT_TRUE(pdk::LoadEntryRecord(entries[2], plain));
    EXPECT_EQ(std::memcmp(entry, plain, sizeof entry), 0);

    // An enclosure of a definition.
    const pdk::Enclosure box{2, -3, 4, 4, 64, 1};
    ASSERT_TRUE(pdk::SaveEnclosure(1, box));
    pdk::Enclosure back{};
    ASSERT_TRUE(pdk::LoadOthers(RecordCode::otDe, 1, 0, &back, sizeof back));
    EXPECT_EQ(std::memcmp(&back, &box, sizeof box), 0);

    // A measure's text detail and its text.
    int16_t detail[5] = {};
    uint8_t block[pdk::kTextBlockBytes] = {};
    const int16_t blockText = 0x626C; // "bl": the raw text of a block
    std::memcpy(block + 24, &blockText, 2);
    // The create call sets inci to the place it used, and the two loads below depend on that
    // value.
    int16_t inci = -1;
    ASSERT_TRUE(pdk::CreateTextDetailWithText(1, 2, inci, detail, block, "Allegro"));
    int16_t plainDetail[5] = {};
    ASSERT_TRUE(pdk::LoadDetail(RecordCode::dtmt, 1, 2, inci, plainDetail, 10));
    // The stored record must equal the caller's detail as the create call left it, so the caller
    // can go on using it without a reload.
    EXPECT_EQ(std::memcmp(plainDetail, detail, sizeof detail), 0);
    const char* text = nullptr;
    ASSERT_TRUE(pdk::LoadTextDetailWithText(1, 2, inci, plainDetail, &text));
    EXPECT_STREQ(text, "Allegro");

    // The four kinds of staff list, each under its own code, and the list's name.
    const int16_t list = pdk::FindOrCreateStaffList("Strings");
    ASSERT_GT(list, 0);
    char name[16] = {};
    // One byte less than the buffer is offered. The array starts zeroed, so the last byte stays 0
    // and the name is terminated even if the record fills the rest.
    int32_t nameSize = sizeof name - 1;
    ASSERT_TRUE(pdk::LoadOthersSized(RecordCode::osDc, list, 0, name, &nameSize));
    EXPECT_STREQ(name, "Strings");
    // List 20 does not exist yet under any of the four codes. If two kinds shared a code, the mask
    // below could still be full, but the first add of one would already be seen in the other.
    for (const uint32_t kind : {RecordCode::otDC, RecordCode::otdc, RecordCode::otIO, RecordCode::otio}) {
        const int16_t other = 20;
        pdk::StaffListOp(kind, 3, other, true, false);
        const std::vector<std::array<int16_t, 6>> stored = StaffListOf(kind, other);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0][0], 3);
    }
    EXPECT_EQ(pdk::GetStaffListMask(3, 20), 1 | 2 | 4 | 8);

    // A text-repeat style's text.
    const int16_t repeat = pdk::FindOrCreateTextRepeat("D.S.", pdk::FontNameToNumber("Times New Roman"), 12, 0, 1);
    ASSERT_GT(repeat, 0);
    char repeatText[16] = {};
    int32_t repeatSize = sizeof repeatText - 1;
    // The style's text is kept apart from the style, under its own code and the same number, so it
    // is read with the number that the find-or-create call returned.
    ASSERT_TRUE(pdk::LoadOthersSized(RecordCode::osRT, repeat, 0, repeatText, &repeatSize));
    EXPECT_STREQ(repeatText, "D.S.");
}
