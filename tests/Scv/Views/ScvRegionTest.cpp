// Selection regions: validity, whole measures, slots, measure stepping, and the current region of each part.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Views/ScvRegion.h"

#include <string>

namespace {

class ScvRegionTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Ten measures and four staves are relied on by number below: measure 10 is the end of the
        // full document, slot 4 completes a full staff selection, and staff n stands at slot n of
        // list 0.
        ScoreBuilder().Measures(10).Staff(1).Staff(2).Staff(3).Staff(4);
    }
};

TEST_F(ScvRegionTest, ARegionOfStavesAndMeasuresIsNotEmpty) {
    ScvRegion region(0, 1, 1, 0, 2, 4, kEndOfMeasure);
    EXPECT_FALSE(region.IsEmpty());
    EXPECT_TRUE(region.IsValid());
    // The unary plus makes a temporary int of the field, so the assertion's reference parameter
    // binds to that copy and not to the field itself.
    EXPECT_EQ(+region.region.end.iuSlot, 2);
    EXPECT_TRUE(region.IsWholeMeasures());
    EXPECT_FALSE(region.IsFullStaffWholeMeasures());
    // Slots 1 to 2 covered whole measures but not all four staves; moving the end to slot 4 makes
    // the region full in both directions. The span counts time once, not per staff: measures 1 to
    // 4 give four whole notes.
    region.SetEnd(4, 4, kEndOfMeasure);
    EXPECT_TRUE(region.IsFullStaffWholeMeasures());
    EXPECT_EQ(+region.CalcSpanDuration(), 4 * WHOLE);
}

TEST_F(ScvRegionTest, ValidityOfPoints) {
    // A region that was never filled counts as both empty and valid, so validity alone does not
    // tell that something is selected. Once a list and points are set, two equal points are
    // invalid, and so is an end in slot 0, even with its measure later than the start's.
    ScvRegion empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.IsValid());
    ScvRegion same;
    same.SetIUList(0);
    same.SetStart(1, 2, 0);
    same.SetEnd(1, 2, 0);
    EXPECT_FALSE(same.IsValid());
    ScvRegion noSlot = same;
    noSlot.SetEnd(0, 3, 0);
    EXPECT_FALSE(noSlot.IsValid());
    // Swapping turns measure 3 into 0x0300, and a second swap restores the point, so the same call
    // serves both directions.
    SCVMUSICPOINT p{0, 2, 3, EIGHTH};
    SwapBytes(p);
    EXPECT_EQ(+p.meas, 0x0300);
    SwapBytes(p);
    EXPECT_EQ(+p.duraPos, EIGHTH);
}

TEST_F(ScvRegionTest, WholeMeasuresHonourThePickup) {
    // With a pickup of one quarter, measure 1 begins at three quarters, the part of the whole note
    // that is left out before it. A full document therefore starts there and not at 0.
    SetPickupValueRaw(QUARTER);
    ScvRegion region;
    region.SetFullDocument(0, false);
    EXPECT_EQ(+region.region.start.duraPos, 3 * QUARTER);
    EXPECT_EQ(+region.region.end.meas, 10);
    EXPECT_EQ(+region.region.end.iuSlot, 4);
    // Position 0 in the pickup measure lies before its first sounding position and is still
    // accepted as whole measures.
    region.region.start.duraPos = 0;
    EXPECT_TRUE(region.IsWholeMeasures());
    // Widening can move the start later: from one quarter to three quarters, where the pickup
    // measure begins. The return value tells whether anything changed, so the second call gives
    // false.
    ScvRegion part(0, 2, 1, QUARTER, 3, 2, HALF);
    EXPECT_TRUE(part.ExtendToWholeMeasures());
    EXPECT_EQ(+part.region.start.duraPos, 3 * QUARTER);
    EXPECT_FALSE(part.ExtendToWholeMeasures());
}

TEST_F(ScvRegionTest, NormalisingOrdersPointsAndSlots) {
    // The points are given backward in both directions, slot 3 to 1 and measure 5 to 2.
    // Normalizing sorts slots and measures independently, so the result is slots 1 to 3 over
    // measures 2 to 5.
    ScvRegion region;
    region.SetIUList(0);
    region.SetStart(3, 5, 0);
    region.SetEnd(1, 2, 100);
    region.Normalize();
    EXPECT_EQ(+region.region.start.meas, 2);
    EXPECT_EQ(+region.region.start.iuSlot, 1);
    EXPECT_EQ(+region.region.end.iuSlot, 3);
    int16_t first = 0, last = 0;
    ASSERT_TRUE(region.GetSlotRange(first, last));
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(region.ContainsSlotAndMeasure(2, 4));
    EXPECT_FALSE(region.ContainsSlotAndMeasure(4, 4));
    EXPECT_TRUE(region.OverlapsMeasureRange(5, 9));
    ScvRegion clip;
    // Measure 3 lies strictly between the first and last measures, so the clip covers all of it,
    // from 0 to the end. Measure 6 is past the region, and the call reports false.
    ASSERT_TRUE(region.ClipToMeasure(clip, 3));
    EXPECT_EQ(+clip.region.start.duraPos, 0);
    EXPECT_EQ(+clip.region.end.duraPos, kEndOfMeasure);
    EXPECT_FALSE(region.ClipToMeasure(clip, 6));
    // The source's own start and end positions stay in its first and last measures.
    region.region.start.duraPos = 256;
    // Measure 2 now begins at 256 and measure 5 stops at 512. Restricting to measure 2 keeps the
    // 256 and runs to the measure's end; restricting to measure 5 starts at 0 and keeps the 512.
    region.region.end.duraPos = 512;
    ASSERT_TRUE(clip.RestrictToMeasure(region, region.region.start.meas));
    EXPECT_EQ(+clip.region.start.duraPos, 256);
    EXPECT_EQ(+clip.region.end.duraPos, kEndOfMeasure);
    ASSERT_TRUE(clip.RestrictToMeasure(region, region.region.end.meas));
    EXPECT_EQ(+clip.region.start.duraPos, 0);
    EXPECT_EQ(+clip.region.end.duraPos, 512);
    EXPECT_EQ(+clip.region.start.meas, +clip.region.end.meas);
}

TEST_F(ScvRegionTest, CopyingStepsMeasuresSafelyOverOverlaps) {
    // Source measures 3 to 5 are copied to a start inside or just before them. With destination 4
    // the walk must go from the back, or writing measure 4 would destroy it before it is read;
    // with destination 2 it goes from the front for the same reason.
    struct Case {
        int16_t destination;
        const char* steps;
    } cases[] = {{4, "5>6 4>5 3>4 "}, {2, "3>2 4>3 5>4 "}};
    for (const Case& c : cases) {
        std::string steps;
        // The walk keeps its place in these two variables between calls: zero starts it, and the
        // function returns false once the last measure has been handed out.
        int16_t current = 0, to = 0;
        while (StepMeasureForCopy(3, 5, c.destination, current, to))
            steps += std::to_string(current) + ">" + std::to_string(to) + " ";
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(ScvRegionTest, APointAndADurationRunIntoTheNextMeasure) {
    SCVMUSICPOINT start{0, 1, 2, 0};
    ScvRegion region;
    // A duration that exactly fills measure 2 ends at that measure's end and not at position 0 of
    // the next one. One unit more reaches into measure 3, and since the end is inclusive it lies
    // at position 0 there.
    region.SetFromPointAndDuration(start, WHOLE);
    EXPECT_EQ(+region.region.end.meas, 2);
    EXPECT_EQ(+region.region.end.duraPos, kEndOfMeasure);
    region.SetFromPointAndDuration(start, WHOLE + 1);
    EXPECT_EQ(+region.region.end.meas, 3);
    EXPECT_EQ(+region.region.end.duraPos, 0);
}

TEST_F(ScvRegionTest, SpecialSlotsAreDroppedOrTheRegionEmptied) {
    // The list gets a single special staff, so when special slots are dropped no ordinary slot
    // remains and the whole region is emptied.
    INSTUSED special;
    special.inst = 9;
    special.kind = kIUSpecialStaff;
    special.Save(kFirstSpecialIUList, 1, false);
    ScvRegion region;
    region.SetIUList(static_cast<int16_t>(kFirstSpecialIUList));
    region.SetStart(1, 1, 0);
    region.SetEnd(2, 1, 100);
    region.DropSpecialSlots(false);
    EXPECT_TRUE(region.IsEmpty());
}

TEST_F(ScvRegionTest, TheCurrentRegionOfAPartIsSeenInTheScoreThroughItsStaves) {
    SetCurrentPart(1, false);
    INSTUSED entry;
    entry.inst = 3;
    // The entry is appended while part 1 is current, and it has to be there before the region is
    // set, because the region is later carried to the score through the staff in that slot.
    ASSERT_TRUE(entry.Save(kScoreIUList, kIUAppend, false));
    ScvRegion mine(0, 3, 1, 0, 3, 2, kEndOfMeasure);
    // Part -1 stands for the current part, which is why the region is recorded as made in part 1.
    SetCurrentRegion(mine.region, -1);
    EXPECT_EQ(GetCurrentRegionPart(), 1);
    SetCurrentPart(0, false);
    // Asked with false from the score, the region is translated through its staves, and staff 3
    // stands at slot 3 there. Asked with true it comes back in its own part's slots, where staff 3
    // is at slot 1.
    SCVREGION seen = GetCurrentRegion(false);
    EXPECT_EQ(+seen.start.iuSlot, 3);
    EXPECT_EQ(+seen.end.iuSlot, 3);
    EXPECT_EQ(+GetCurrentRegion(true).start.iuSlot, 1);
    // The saved copy is separate from the current region, so clearing does not touch it and
    // restoring brings the selection back.
    SaveCurrentRegion();
    ClearCurrentRegion();
    EXPECT_TRUE(IsCurrentRegionEmpty());
    RestoreCurrentRegion();
    EXPECT_FALSE(IsCurrentRegionEmpty());
}

TEST_F(ScvRegionTest, TheFieldsOfARegionAreReadAndSetOneByOne) {
    // The arguments are the list, then slot, measure and position of the start, then the same
    // three for the end. Neighbouring numbers differ so that a getter reading the wrong field
    // would show.
    ScvRegion region(0, 1, 2, SIXTEENTH, 3, 5, kEndOfMeasure);
    EXPECT_EQ(region.GetIUList(), 0);
    EXPECT_EQ(region.GetStartSlot(), 1);
    EXPECT_EQ(region.GetStartMeas(), 2);
    EXPECT_EQ(region.GetStartDuraPos(), SIXTEENTH);
    EXPECT_EQ(region.GetEndSlot(), 3);
    EXPECT_EQ(region.GetEndMeas(), 5);
    EXPECT_EQ(region.GetEndDuraPos(), kEndOfMeasure);
    region.SetStartSlot(2);
    region.SetStartMeas(3);
    region.SetStartDuraPos(EIGHTH);
    region.SetEndSlot(4);
    region.SetEndMeas(6);
    region.SetEndDuraPos(QUARTER);
    EXPECT_TRUE(region.GetStartPoint() == (SCVMUSICPOINT{0, 2, 3, EIGHTH}));
    // The end point carries the region's list, whatever the end's own list says.
    region.region.end.iuList = 7;
    EXPECT_TRUE(region.GetEndPoint() == (SCVMUSICPOINT{0, 4, 6, QUARTER}));
    SCVREGION copy;
    // Set before the copy so that the test can tell the anchors are left alone and only the two
    // points are written.
    copy.horizontalAnchor = kAnchorEnd;
    region.CopyPointsTo(copy);
    EXPECT_TRUE(copy.start == region.region.start && copy.end == region.region.end);
    EXPECT_EQ(copy.horizontalAnchor, kAnchorEnd);
    ScvRegion swapped = region;
    swapped.region.verticalAnchor = kAnchorStart;
    // Only the points are swapped: measure 3 becomes 0x0300 and slot 4 becomes 0x0400, while the
    // anchor keeps its value. Swapping twice gives the region back.
    swapped.SwapBytes();
    EXPECT_EQ(swapped.GetStartMeas(), 0x0300);
    EXPECT_EQ(swapped.GetEndSlot(), 0x0400);
    EXPECT_EQ(swapped.region.verticalAnchor, kAnchorStart);
    swapped.SwapBytes();
    EXPECT_TRUE(swapped == region);
    EXPECT_FALSE(IsMensorRegionEmpty(region.region));
    EXPECT_TRUE(IsMensorRegionEmpty(SCVREGION{}));
    EXPECT_EQ(GetStaffSlotAtMeasure(3, 0, 1), 3);
    // Slot numbers start at 1, so 0 is the answer for a staff that is not in the list.
    EXPECT_EQ(GetStaffSlotAtMeasure(9, 0, 1), 0);
}

TEST_F(ScvRegionTest, TheScoresSpecialListGivesItsSlotRange) {
    int16_t list = 0, first = 0, last = 0;
    INSTUSED special;
    special.inst = 9;
    special.kind = kIUSpecialStaff;
    ASSERT_TRUE(special.Save(kFirstSpecialIUList, kIUAppend, false));
    const int slots = IULIST(kFirstSpecialIUList).GetSize();
    ASSERT_GT(slots, 0);
    EXPECT_TRUE(ScvRegion::GetScoreListSlotRange(list, first, last));
    // The list number comes back through a signed 16-bit variable, so it is compared as unsigned;
    // a number above 32767 would otherwise read as negative.
    EXPECT_EQ(static_cast<uint16_t>(list), kFirstSpecialIUList);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, slots);
}

TEST_F(ScvRegionTest, TheCurrentRegionIsSetPointByPointAndKeepsItsPartWhereAsked) {
    SetCurrentRegionTo(0, 1, 2, 0, 3, 5, kEndOfMeasure);
    SCVREGION current = GetCurrentRegion(true);
    EXPECT_EQ(+current.start.iuSlot, 1);
    EXPECT_EQ(+current.end.iuSlot, 3);
    EXPECT_EQ(current.horizontalAnchor, kAnchorUnset);
    EXPECT_TRUE(IsCurrentRegionValid());

    // Each call replaces one point and leaves the other, so the start can be changed without
    // giving the end again.
    SetCurrentRegionStart(SCVMUSICPOINT{0, 2, 3, EIGHTH});
    SetCurrentRegionEnd(SCVMUSICPOINT{0, 4, 6, QUARTER});
    current = GetCurrentRegion(true);
    EXPECT_TRUE(current.start == (SCVMUSICPOINT{0, 2, 3, EIGHTH}));
    EXPECT_TRUE(current.end == (SCVMUSICPOINT{0, 4, 6, QUARTER}));

    // Slots go in as they are, and the anchors stay.
    current.horizontalAnchor = kAnchorEnd;
    SetCurrentRegion(current, -1);
    // The start slot 4 is below the end slot 2, and both are read back in that order: this setter
    // does not sort its points as Normalize does.
    SetCurrentRegionSlots(0, 4, 1, 0, 2, 1, 100);
    current = GetCurrentRegion(true);
    EXPECT_TRUE(current.start == (SCVMUSICPOINT{0, 4, 1, 0}));
    EXPECT_TRUE(current.end == (SCVMUSICPOINT{0, 2, 1, 100}));
    EXPECT_EQ(current.horizontalAnchor, kAnchorEnd);
    SCVREGION points;
    points.verticalAnchor = kAnchorStart;
    CopyCurrentRegionPoints(points);
    EXPECT_TRUE(points.start == current.start && points.end == current.end);
    EXPECT_EQ(points.verticalAnchor, kAnchorStart);

    // A plug-in's region leaves the anchors unset.
    SCVREGION plugin = ScvRegion(0, 1, 1, 0, 1, 1, 100).region;
    plugin.horizontalAnchor = plugin.verticalAnchor = kAnchorEnd;
    SetCurrentRegionFromPlugin(plugin);
    current = GetCurrentRegion(true);
    EXPECT_EQ(+current.end.duraPos, 100);
    EXPECT_EQ(current.horizontalAnchor, kAnchorUnset);
    EXPECT_EQ(current.verticalAnchor, kAnchorUnset);

    // Two identical points are not a valid region.
    SetCurrentRegionSlots(0, 1, 1, 0, 1, 1, 0);
    EXPECT_FALSE(IsCurrentRegionValid());

    SetCurrentRegionFullDocument(false);
    ScvRegion whole;
    whole.SetFullDocumentForView(false);
    EXPECT_TRUE(ScvRegion(GetCurrentRegion(true)) == whole);
    EXPECT_EQ(+whole.region.end.meas, 10);

    // Made in part 2, widened to whole measures: still part 2's region.
    SetCurrentRegion(ScvRegion(0, 1, 2, SIXTEENTH, 2, 3, 100).region, 2);
    EXPECT_TRUE(ExtendCurrentRegionToWholeMeasures());
    EXPECT_EQ(GetCurrentRegionPart(), 2);
    EXPECT_EQ(+GetCurrentRegion(true).start.duraPos, 0);
    EXPECT_EQ(+GetCurrentRegion(true).end.duraPos, kEndOfMeasure);
    EXPECT_FALSE(ExtendCurrentRegionToWholeMeasures());
    DropSpecialSlotsOfCurrentRegion(false);
    EXPECT_EQ(GetCurrentRegionPart(), 2);
}

} // namespace

namespace {

class RegionSlotsTest : public ScvRegionTest {
protected:
    // System 1 over measures 1-4 shows staves 1, 3 and 4.
    void SetUp() override {
        // The base set-up has to come first, since the system and its list are laid over the
        // measures and staves it creates.
        ScvRegionTest::SetUp();
        StaffSystemSpec system;
        system.mestart = 1;
        // The system's end measure is exclusive: 5 means that measure 4 is its last.
        system.mend = 5;
        system.Save(1);
        IULIST list(1);
        // The index counts from 0, so this takes out staff 2. In list 1 staves 1, 3 and 4 then
        // stand at slots 1, 2 and 3, which is what makes slot numbers differ between the two
        // lists.
        list.RemoveAt(1);
        list.Save();
    }
};

// Reports a view mode other than page view, to show that a region is then left in its list.
struct ScrollView : ApplicationServices {
    int32_t GetCurrentViewMode() override { return 1; }
};

TEST_F(RegionSlotsTest, SlotsInAnotherListWithTheNearestStaff) {
    ScvRegion region(0, 2, 1, 0, 2, 2, kEndOfMeasure);
    EXPECT_EQ(region.GetStartSlotIn(0, false), 2);
    EXPECT_EQ(region.GetStartSlotIn(1, false), 0);
    // Staff 2 is missing from list 1, so the nearest staff inside the region's direction is taken:
    // the start goes down to staff 3 at slot 2, the end goes up to staff 1 at slot 1. An end slot
    // before the start slot thus means that none of the region's staves is in that list.
    EXPECT_EQ(region.GetStartSlotIn(1, true), 2);
    EXPECT_EQ(region.GetEndSlotIn(1, true), 1);
    EXPECT_TRUE(region.ContainsStaffAndMeasure(2, 2));
    EXPECT_FALSE(region.ContainsStaffAndMeasure(3, 2));
    EXPECT_FALSE(region.ContainsStaffAndMeasure(2, 3));
    // In page view the region's slots are seen in list 0 here.
    EXPECT_TRUE(region.OverlapsSlots(0, 1, 2));
    EXPECT_FALSE(region.OverlapsSlots(0, 3, 4));
    // Slots 2 and 3 of list 1 show staves 3 and 4, while the region holds staff 2 alone. Comparing
    // bare slot numbers would wrongly find an overlap.
    EXPECT_FALSE(region.OverlapsSlots(1, 2, 3));
    EXPECT_TRUE(ScvRegion(0, 1, 1, 0, 4, 2, kEndOfMeasure).OverlapsSlots(1, 2, 2));
}

TEST_F(RegionSlotsTest, MeasuresAreAddedAndAllStavesSelected) {
    ScvRegion region;
    // The first measure added to an empty region becomes the region. Each later one stretches it
    // to the smallest rectangle that holds both: slot 3 measure 5 with slot 1 measure 7 gives
    // slots 1 to 3 over measures 5 to 7, including cells that were not added themselves.
    region.AddMeasure(0, 3, 5);
    EXPECT_EQ(+region.region.start.iuSlot, 3);
    EXPECT_EQ(+region.region.start.meas, 5);
    EXPECT_EQ(+region.region.end.duraPos, kEndOfMeasure);
    region.AddMeasure(0, 1, 7);
    EXPECT_EQ(+region.region.start.iuSlot, 1);
    EXPECT_EQ(+region.region.end.iuSlot, 3);
    EXPECT_EQ(+region.region.end.meas, 7);
    region.AddMeasure(0, 4, 2);
    EXPECT_EQ(+region.region.start.meas, 2);
    EXPECT_EQ(+region.region.end.iuSlot, 4);
    ScvRegion part(0, 2, 3, EIGHTH, 3, 3, 1000);
    // Besides taking in all staves, this widens the partial range from an eighth to 1000 in
    // measure 3 to the whole measure.
    part.SelectAllStaves();
    EXPECT_TRUE(part.IsFullStaffWholeMeasures());
    AddMeasureToCurrentRegion(0, 2, 6);
    EXPECT_EQ(+GetCurrentRegion(false).start.meas, 6);
}

TEST_F(RegionSlotsTest, APageViewRegionOutsideItsSystemMovesToThePageList) {
    ScvRegion inside(1, 1, 2, 0, 4, 4, kEndOfMeasure);
    inside.MapToCurrentView();
    EXPECT_EQ(+inside.region.start.iuList, 1);
    // Measure 6 lies past the system's last measure 4, so list 1 cannot describe the region in
    // page view.
    ScvRegion outside(1, 1, 2, 0, 4, 6, kEndOfMeasure);
    ScrollView scroll;
    // Registering returns the services that were there before. They must be put back while the
    // local object still exists, and the second mapping below needs them to be in page view again.
    ApplicationServices* before = RegisterSubsystem<ApplicationServices>(&scroll);
    outside.MapToCurrentView();
    EXPECT_EQ(+outside.region.start.iuList, 1);
    RegisterSubsystem<ApplicationServices>(before);
    outside.MapToCurrentView();
    EXPECT_EQ(+outside.region.start.iuList, 0);
    EXPECT_EQ(+outside.region.start.iuSlot, 1);
    EXPECT_EQ(+outside.region.end.iuSlot, 4);
}

TEST_F(RegionSlotsTest, TheCurrentRegionMadeInTheViewIsMappedToIt) {
    // Only a region made in the current view (part -1) is mapped; one given with its part is kept as it is.
    struct Case {
        int16_t lastMeasure;
        int32_t part;
        int16_t list;
    } cases[] = {{4, -1, 1}, {6, -1, 0}, {6, 0, 1}};
    for (const Case& c : cases) {
        ScvRegion region(1, 1, 2, 0, 4, c.lastMeasure, kEndOfMeasure);
        SetCurrentRegion(region.region, c.part);
        SCVREGION stored = GetCurrentRegion(true);
        EXPECT_EQ(+stored.start.iuList, c.list) << c.lastMeasure << " " << c.part;
        EXPECT_EQ(+stored.end.meas, c.lastMeasure) << c.lastMeasure << " " << c.part;
        EXPECT_EQ(GetCurrentRegionPart(), 0) << c.lastMeasure << " " << c.part;
    }
}

TEST_F(RegionSlotsTest, WholeMeasuresOfEveryStaffFitAFullStaffTarget) {
    // The source covers every staff over whole measures. The target then has to be position 0, and
    // slot 1 unless the second argument waives that; the position is never waived, so a target an
    // eighth into the measure is refused even with true.
    ScvRegion all(0, 1, 2, 0, 4, 3, kEndOfMeasure);
    SCVMUSICPOINT first{0, 1, 6, 0};
    EXPECT_TRUE(all.CanPasteAsStack(first, false));
    SCVMUSICPOINT second{0, 2, 6, 0};
    EXPECT_FALSE(all.CanPasteAsStack(second, false));
    EXPECT_TRUE(all.CanPasteAsStack(second, true));
    SCVMUSICPOINT later{0, 1, 6, EIGHTH};
    EXPECT_FALSE(all.CanPasteAsStack(later, true));
    EXPECT_FALSE(ScvRegion(0, 2, 2, 0, 4, 3, kEndOfMeasure).CanPasteAsStack(first, false));
}

TEST_F(RegionSlotsTest, SelectingTheMeasureAtAPoint) {
    // Position 700 lies inside the measure, yet the selection runs from 0 to its end. The second
    // call finds that very measure already selected and returns false.
    SCVMUSICPOINT point{0, 3, 4, 700};
    EXPECT_TRUE(SelectMeasureAtPoint(point, true));
    SCVREGION current = GetCurrentRegion(false);
    EXPECT_EQ(+current.start.iuSlot, 3);
    EXPECT_EQ(+current.start.duraPos, 0);
    EXPECT_EQ(+current.end.duraPos, kEndOfMeasure);
    EXPECT_FALSE(SelectMeasureAtPoint(point, true));
}

} // namespace
