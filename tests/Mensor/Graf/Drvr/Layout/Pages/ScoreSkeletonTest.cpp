// Measure records and instrument-use lists of a score.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

namespace {

class ScoreSkeletonTest : public ScoreTest {};

TEST_F(ScoreSkeletonTest, MeasuresLoadWithDefaultsAndTheirTimeSignature) {
    // Measure 0 doesn't exist. The failed Load must still leave the record with its defaults, as
    // the next checks show.
    MSPEC none;
    EXPECT_FALSE(none.Load(0));
    EXPECT_EQ(none.newflag, MeasureNewFlag::NewMeasure);
    EXPECT_EQ(none.number, 0);
    // Gives measures 1 and 2 three quarters each and measure 3 six eighths, so that the measures
    // can be told apart by their time signature.
    ScoreBuilder().Measures(2, 3, QUARTER).Measures(1, 6, EIGHTH);
    EXPECT_EQ(MSPEC::CountMeasures(), 3);
    EXPECT_TRUE(MSPEC::MeasureExists(3));
    EXPECT_FALSE(MSPEC::MeasureExists(4));
    EXPECT_EQ(MSPEC(1).GetMeasureDuration(false), 3 * QUARTER);
    EXPECT_EQ(MSPEC(3).GetMeasureDuration(false), 6 * EIGHTH);
    EXPECT_EQ(MSPEC(3).measpace, kDefaultMeasureWidth);
    // Deleting closes the gap: the former measure 3 becomes measure 2, which is why measure 2 now
    // has 6 beats.
    ASSERT_TRUE(DeleteMeasureSpec(2));
    EXPECT_EQ(MSPEC::CountMeasures(), 2);
    EXPECT_EQ(MSPEC(2).GetTimeSig().beats, 6);
}

TEST_F(ScoreSkeletonTest, TheMeasureStoreKeepsItsLayoutVersion) {
    EXPECT_EQ(GetMeasureSpecVersion(), kCurrentDataVersion);
    constexpr int32_t kOlderLayout = 0x10000100;
    // The version can be set by itself and is read back unchanged, with no measure saved in
    // between.
    SetMeasureSpecVersion(kOlderLayout);
    EXPECT_EQ(GetMeasureSpecVersion(), kOlderLayout);
}

TEST_F(ScoreSkeletonTest, ALinkedPartReadsItsOwnWidthAndPositioningMode) {
    ScoreBuilder().Measures(1);
    MSPEC spec(1);
    spec.measpace = 900;
    // Clears the bit in the score while the default has it set, so the part's value can be told
    // from the score's.
    spec.auxflag = static_cast<uint16_t>(spec.auxflag & ~MeasureAuxFlag::PositioningMode);
    ASSERT_TRUE(spec.Save());
    // The part must be current before the MSPEC is constructed, because the constructor reads the
    // measure as the current part sees it. The part still shows the default width and bit, not the
    // score's 900 and cleared bit.
    SetCurrentPart(1, false);
    MSPEC part(1);
    EXPECT_EQ(part.measpace, kDefaultMeasureWidth);
    EXPECT_EQ(part.auxflag & MeasureAuxFlag::PositioningMode, 4);
    SetCurrentPart(0, false);
    EXPECT_EQ(MSPEC(1).measpace, 900);
}

TEST_F(ScoreSkeletonTest, ResettingAMeasureKeepsOnlyTheStatedBits) {
    MSPEC spec;
    // With every bit set beforehand, a zero bit in the results was cleared by the reset. Of the
    // sixteen bits, two remain in auxflag, two in meflag and nine in newflag.
    spec.meflag = 0xFFFF;
    spec.auxflag = 0xFFFF;
    spec.newflag = 0xFFFF;
    spec.key = 3;
    spec.customBarShape = 4;
    spec.frontSpaceExtra = 9;
    spec.ResetToDefaults();
    EXPECT_EQ(spec.measpace, kDefaultMeasureWidth);
    EXPECT_EQ(spec.key, 0);
    EXPECT_EQ(spec.auxflag, 0x0204);
    EXPECT_EQ(spec.meflag, 0x1010);
    EXPECT_EQ(spec.newflag, 0xC4F9);
    EXPECT_EQ(spec.customBarShape, 0);
    EXPECT_EQ(spec.frontSpaceExtra, 0);
    EXPECT_EQ(spec.GetTimeSig().GetDuration(), WHOLE);
}

TEST_F(ScoreSkeletonTest, BarShapesAreShiftedAndReplacedInEveryMeasure) {
    ScoreBuilder().Measures(3);
    MSPEC a(1), b(2);
    a.customBarShape = 3;
    b.customLeftBarShape = 5;
    a.customLeftBarShape = 2;
    // The bar shape functions work on the stored measures, so both records must be saved before
    // the shift, and they are read anew after it.
    a.Save();
    b.Save();
    // Shapes numbered 3 and above go down by one: 3 becomes 2 and 5 becomes 4, while the 2 below
    // the limit stays.
    ShiftBarShapes(3, -1);
    EXPECT_EQ(MSPEC(1).customBarShape, 2);
    EXPECT_EQ(MSPEC(1).customLeftBarShape, 2);
    EXPECT_EQ(MSPEC(2).customLeftBarShape, 4);
    EXPECT_TRUE(IsBarShapeUsed(4));
    // Measure 1 now has shape 2 as both its right and its left bar shape, so both fields must be
    // cleared for the number to count as unused.
    ClearBarShape(2);
    EXPECT_FALSE(IsBarShapeUsed(2));
    // Replacing a shape by itself changes nothing and returns false, even though shape 4 is in
    // use.
    EXPECT_FALSE(ReplaceBarShape(4, 4));
    EXPECT_TRUE(ReplaceBarShape(4, 7));
}

TEST_F(ScoreSkeletonTest, TheScoreListAndItsSpecialPartner) {
    // The staves are added out of numerical order on purpose: slots 1, 2 and 3 hold staves 3, 1
    // and 2, so a slot can't be mistaken for a staff number.
    ScoreBuilder().Staff(3).Staff(1).Staff(2);
    IULIST score(kScoreIUList);
    ASSERT_EQ(score.Count(-1), 3);
    EXPECT_EQ(score.GetDistance(2), GetDefaultStaffSeparation());
    EXPECT_EQ(InstToSlot(kScoreIUList, 1, -1), 2);
    EXPECT_EQ(SlotToInst(kScoreIUList, 3, -1), 2);
    IULIST special(kFirstSpecialIUList);
    // The special list has one entry more than the score list because entry 0 is a placeholder.
    // Staff 1, in slot 2 of the score, is therefore entry 2 and slot 3 here, and the first real
    // staff is in slot 2.
    ASSERT_EQ(special.GetSize(), 4);
    EXPECT_EQ(special[0].inst, kPlaceholderStaff);
    EXPECT_EQ(special[2].inst, 1);
    EXPECT_EQ(special[2].separ, SpecialListDistance(2));
    EXPECT_EQ(MapSlotToList(2, kScoreIUList, kFirstSpecialIUList), 3);
    EXPECT_EQ(GetFirstStaffSlot(kFirstSpecialIUList), 2);
    // Entries are counted from 0, so this removes staff 3. The special list follows: staff 3 is
    // gone from it too, and FindStaff gives 0 for a staff it doesn't find.
    EXPECT_TRUE(DeleteIUEntry(kScoreIUList, 0, true));
    EXPECT_EQ(IULIST(kFirstSpecialIUList).FindStaff(3, -1), 0);
    EXPECT_TRUE(DeleteIUList(kScoreIUList));
    EXPECT_FALSE(IUListExists(kFirstSpecialIUList));
}

TEST_F(ScoreSkeletonTest, ASpecialListIsCreatedWithItsPlaceholderAndNormalisesEntries) {
    INSTUSED entry;
    entry.inst = 4;
    entry.kind = 2;
    entry.separ = 55;
    entry.startMeas = 3;
    // Saving to a special list that has no entries yet also creates the placeholder at entry 0.
    // The entry itself is not stored as given: kind 2 becomes kIUPlainStaff, the distance 55
    // becomes -736 and the start measure 3 becomes 1.
    ASSERT_TRUE(entry.Save(65403, 2, false));
    INSTUSED placeholder(65403, 0), stored(65403, 2);
    EXPECT_EQ(placeholder.inst, kPlaceholderStaff);
    EXPECT_EQ(stored.separ, -736);
    EXPECT_EQ(stored.kind, kIUPlainStaff);
    EXPECT_EQ(stored.startMeas, 1);
    // Partners point at each other, and a list without a partner, such as 7, is returned as its
    // own.
    EXPECT_EQ(GetIUListPartner(65500), 65401);
    EXPECT_EQ(GetIUListPartner(65401), 65500);
    EXPECT_EQ(GetIUListPartner(7), 7);
    ASSERT_TRUE(INSTUSED().Save(65500, 0, false));
    // Deleting one special list must not take another with it: 65403 is not the partner of 65500
    // and stays.
    EXPECT_TRUE(DeleteIUList(65500));
    EXPECT_TRUE(IUListExists(65403));
    INSTUSED kind;
    kind.kind = 2;
    kind.SetKind(1);
    EXPECT_EQ(kind.kind, 2);
}

TEST_F(ScoreSkeletonTest, DistancesNormaliseAndClamp) {
    IULIST list;
    for (int32_t d : {20, 0, -300}) {
        INSTUSED e;
        e.inst = 1;
        e.separ = d;
        list.Append(e);
    }
    // The first entry's distance is taken from all of them and returned: 20, 0 and -300 become 0,
    // -20 and -320.
    EXPECT_EQ(list.NormalizeDistances(), 20);
    EXPECT_EQ(list.GetDistance(3), -320);
    // Index 2 is slot 3. Slot 2 now lies between neighbours at 0 and -600, and a distance outside
    // that range is brought to the nearer limit: 50 gives 0 and -900 gives -600.
    list[2].separ = -600;
    list.SetDistanceClamped(2, 50);
    EXPECT_EQ(list.GetDistance(2), 0);
    list.SetDistanceClamped(2, -900);
    EXPECT_EQ(list.GetDistance(2), -600);
    IULIST empty;
    // An empty list has no first distance. INT_MIN keeps that apart from a list that was already
    // normalised, which gives 0.
    EXPECT_EQ(empty.NormalizeDistances(), INT_MIN);
}

TEST_F(ScoreSkeletonTest, TheViewRecordChoosesThePageViewList) {
    int16_t words[6] = {0, 0, 0, -8, 0, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::ViewRecord, 0xFFFE, 0, words));
    // Must follow the save of the view record, so that the options read next are worked out from
    // the new words.
    UpdatePageDrawOptions();
    EXPECT_EQ(GetPageDrawOptions(), 1);
    EXPECT_EQ(GetPageViewListID(), kPageViewSecondList);
    // The same words are saved again with part 1 current. They choose the second list for the
    // score but have no such effect in a part.
    SetCurrentPart(1, false);
    SaveOtherInci(OtherTag::ViewRecord, 0xFFFE, 0, words);
    UpdatePageDrawOptions();
    EXPECT_EQ(GetPageDrawOptions(), 0);
    EXPECT_EQ(GetPageViewListID(), 0);
}

} // namespace

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

namespace {

class PageSpecTest : public ScoreTest {
protected:
    // The end measure is exclusive: a system from 1 to 5 holds measures 1 to 4. A failed ASSERT in
    // here leaves only the helper, and the calling test goes on.
    static void System(int16_t n, int16_t first, int16_t end) {
        StaffSystemSpec spec;
        spec.mestart = first;
        spec.mend = end;
        ASSERT_TRUE(spec.Save(n));
    }
    static void Page(int16_t n, int16_t firstSystem) {
        PageSpec page;
        page.stavestr = firstSystem;
        ASSERT_TRUE(page.Save(n));
    }
};

TEST_F(PageSpecTest, SystemsAreFoundByMeasureUpToTheFirstGap) {
    ScoreBuilder().Staff(1).Staff(2);
    System(1, 1, 5);
    System(2, 5, 13);
    EXPECT_EQ(StaffSystemSpec::FindSystemOfMeasure(9), 2);
    EXPECT_EQ(StaffSystemSpec::FindSystemOfMeasure(5), 2);
    EXPECT_EQ(StaffSystemSpec::FindSystemOfMeasure(13), 0);
    // Number 3 is left out. FindSystemOfMeasure stops at the first missing number and gives 0 for
    // measure 15, while LoadSystemOfMeasure and the two step functions get past the gap to system
    // 4.
    System(4, 13, 20);
    EXPECT_EQ(StaffSystemSpec::FindSystemOfMeasure(15), 0);
    StaffSystemSpec spec;
    EXPECT_TRUE(spec.LoadSystemOfMeasure(15));
    EXPECT_EQ(spec.number, 4);
    int16_t n = 2;
    EXPECT_TRUE(StaffSystemSpec::StepNext(n));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(StaffSystemSpec::StepPrevious(n));
    EXPECT_EQ(n, 2);
    // Searching upwards from 1, numbers 1 and 2 are taken and the gap at 3 is the first free one.
    EXPECT_EQ(StaffSystemSpec::GetFreeNumber(1), 3);
    // Every saved system has an instrument-use list, copied from the one before or the score's.
    EXPECT_EQ(IULIST(2).Count(-1), 2);
    EXPECT_TRUE(StaffSystemSpec::Delete(2));
    EXPECT_FALSE(IUListExists(2));
    // The spec still held system 4 from above. A failed Load puts back the defaults, number 0
    // included.
    EXPECT_FALSE(spec.Load(2));
    EXPECT_EQ(spec.staffHeight, kStandardStaffHeight);
    EXPECT_EQ(spec.number, 0);
}

TEST_F(PageSpecTest, PagesOfSystemsAndLayoutSpace) {
    System(1, 1, 2);
    System(2, 2, 3);
    System(3, 3, 4);
    System(4, 4, 5);
    System(5, 5, 6);
    // A first system of -1 marks a blank page. Page 2 runs from system 1 up to the one before page
    // 3's first, so it holds 1 to 3, and page 3 holds the rest.
    Page(1, -1);
    Page(2, 1);
    Page(3, 4);
    for (int16_t s = 1; s <= 3; ++s)
        EXPECT_EQ(PageSpec::FindPageOfSystem(s), 2) << s;
    EXPECT_EQ(PageSpec::FindPageOfSystem(5), 3);
    EXPECT_EQ(PageSpec::FindPageOfMeasure(4), 3);
    EXPECT_EQ(PageSpec::CountPages(), 3);
    EXPECT_TRUE(PageSpec::IsBlankPage(1));
    EXPECT_FALSE(PageSpec::HasPageWithoutSystems());
    PageSpec page;
    page.height = 200;
    // The top margin is negative and the bottom one positive, and both reduce the space: 200 - 25
    // - 25 = 150. At 50 percent the page has room for twice as much layout, 300.
    page.margTop = -25;
    page.margBottom = 25;
    EXPECT_EQ(page.GetLayoutSpace(), 150);
    page.percent = 50;
    EXPECT_EQ(page.GetLayoutSpace(), 300);
}

TEST_F(PageSpecTest, PageNumbersAcrossPartsWithLeadingBlankPages) {
    ScoreBuilder().Parts(1);
    // The score starts with two blank pages and the part with none, so the largest count is 2 and
    // the part's own is 0.
    Page(1, -1);
    Page(2, -1);
    Page(3, 1);
    SetCurrentPart(1, false);
    Page(1, 1);
    int16_t largest = 0, own = 0;
    CountLeadingBlankPages(&largest, &own);
    EXPECT_EQ(largest, 2);
    EXPECT_EQ(own, 0);
    // Counting looks at other parts as well, and the current part must be the same afterwards.
    EXPECT_EQ(GetCurrentPartId(), 1);
    // With the second argument true the difference of 2 is taken off, 3 - 2 = 1, and with false it
    // is added, 1 + 2 = 3. The result isn't held at 1: page 1 gives -1.
    EXPECT_EQ(AdjustPageNumberForBlankPages(3, true, false), 1);
    EXPECT_EQ(AdjustPageNumberForBlankPages(1, false, false), 3);
    EXPECT_EQ(AdjustPageNumberForBlankPages(1, true, false), -1);
}

TEST_F(PageSpecTest, StaffPercentsAndHeights) {
    StaffSystemSpec spec;
    spec.number = 1;
    EXPECT_EQ(spec.GetStaffPercent(3), 100);
    spec.SetStaffPercent(3, 80);
    EXPECT_TRUE(spec.staveflag & SystemFlag::StaffPercents);
    EXPECT_EQ(spec.GetStaffPercent(3), 80);
    // 100 percent is the default, so setting it for the only changed staff also clears the flag
    // that says the system has percentages of its own.
    spec.SetStaffPercent(3, 100);
    EXPECT_FALSE(spec.staveflag & SystemFlag::StaffPercents);
    // A height of 0 gives 96 and not 0.
    spec.staffHeight = 0;
    EXPECT_EQ(spec.GetStaffHeightMVPU(), 96.0f);
    spec.staffHeight = kStandardStaffHeight;
    spec.ssysPercent = 75;
    EXPECT_FLOAT_EQ(spec.GetStaffScale(), 75.0f);
    // The argument is in 64ths and the field is in units of four of them: 6146 / 4 = 1536.5, which
    // is rounded to 1537, not cut off.
    spec.SetStaffHeight64(6146);
    EXPECT_EQ(spec.staffHeight, 1537);
}

} // namespace
