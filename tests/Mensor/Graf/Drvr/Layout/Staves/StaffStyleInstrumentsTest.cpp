// Instrument changes within a staff: instrument-defining styles found by segment, gaps after the first change
// filled, a style saved with instrument and other groups split in two with its uses kept, duplicates merged,
// unused styles purged, and the assignment bookkeeping over all parts.
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace instrument_styles_test {

// Checks the functions that treat a staff style as an instrument change when it sets groups such
// as clef or transposition. SetUp saves a clef style, a transposition style and a lines style;
// tests place them over measures, call one function, and read the assignments back through Stored
// or the resolved staff through StaffSpec. Stored and StyleOver act on the current part, so the
// test with parts has to switch back to the score after looking at a part. Overlapping instrument
// styles are written directly through StoreOverlapping, and the old-layout test works on raw
// record bytes.
constexpr int16_t kStaff = 1;
// The ids are literals in the expected strings, and kOneLine is 3 here.
constexpr int16_t kBassStyle = 1, kTransposing = 2, kOneLine = 3;
// A clef index, compared with clefs[0]; it shares the value 3 with kOneLine but is not a style id.
constexpr uint8_t kBassClef = 3;

std::string Stored(int16_t staff = kStaff) {
    StaffStyleAssignList list;
    list.Load(staff);
    std::ostringstream out;
    // Only measures are printed, so a wrong position within a measure would not show here.
    for (int i = 0; i < list.GetSize(); ++i)
        out << (i ? " " : "") << list[i].style << "@" << list[i].range.start.meas << "-" << list[i].range.end.meas;
    return out.str();
}

class StaffStyleInstrumentsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(8).Staff(1).Staff(2);
        StaffStyle bass;
        bass.mask1 = StyleMask1::Clef;
        bass.spec.clefs[0] = kBassClef;
        ASSERT_TRUE(bass.Save(kBassStyle));
        StaffStyle transposing;
        transposing.mask1 = StyleMask1::Transposition;
        transposing.spec.transposition = 0x0042;
        ASSERT_TRUE(transposing.Save(kTransposing));
        StaffStyle lines;
        lines.mask1 = StyleMask1::Lines;
        lines.spec.botLines = 1;
        ASSERT_TRUE(lines.Save(kOneLine));
    }
};

TEST_F(StaffStyleInstrumentsTest, TranspositionDefinesAnInstrumentAndLinesDoNot) {
    // The groups a style sets decide this; once the split test below takes the clef group out of a
    // style, the answer for it turns false.
    EXPECT_TRUE(StaffStyle(kTransposing).DefinesInstrument());
    EXPECT_FALSE(StaffStyle(kOneLine).DefinesInstrument());
}

TEST_F(StaffStyleInstrumentsTest, SegmentsOfOneInstrumentAroundAMeasure) {
    MeasPointRange range;
    // Starts at -1 so that the expected 0, meaning no instrument style, must have been written by
    // the call.
    int16_t style = -1;
    GetInstrumentSegment(range, kStaff, 4, style);
    EXPECT_EQ(style, 0);
    EXPECT_TRUE(range == (MeasPointRange{{1, 0}, {8, kEndOfMeasure}})) << "no change: the whole piece";
    // The lines style covers the whole piece but sets no instrument, so it must neither add
    // segment borders nor appear in the list of instrument styles.
    ScoreBuilder().StyleOver(kStaff, kBassStyle, 3, 4).StyleOver(kStaff, kOneLine, 1, 8);
    struct Case {
        int16_t measure;
        int16_t style, first, last, segmentEnd;
    } cases[] = {{1, 0, 1, 2, 2}, {3, kBassStyle, 3, 4, 4}, {4, kBassStyle, 3, 4, 4}, {6, 0, 5, 8, 8}};
    for (const Case& c : cases) {
        GetInstrumentSegment(range, kStaff, c.measure, style);
        EXPECT_EQ(style, c.style) << c.measure;
        EXPECT_EQ(range.start.meas, c.first) << c.measure;
        EXPECT_EQ(range.end.meas, c.last) << c.measure;
        EXPECT_EQ(GetInstrumentSegmentEnd(kStaff, c.measure), c.segmentEnd) << c.measure;
        EXPECT_EQ(GetInstrumentStyleAt(kStaff, c.measure), c.style) << c.measure;
    }
    SCVLIST<int16_t> styles;
    ListInstrumentStyles(kStaff, styles);
    ASSERT_EQ(styles.GetSize(), 1);
    EXPECT_EQ(styles[0], kBassStyle);
    EXPECT_TRUE(HasInstrumentChanges(kStaff));
    EXPECT_FALSE(HasInstrumentChanges(2));
}

TEST_F(StaffStyleInstrumentsTest, GapsAreFilledAfterTheFirstInstrumentChangeOnly) {
    ScoreBuilder().StyleOver(kStaff, kBassStyle, 3, 4);
    // With true the call only searches: it returns 5, the first measure of the gap after style 1,
    // and stores nothing. With false it returns the same measure and fills 5-8.
    EXPECT_EQ(FillInstrumentGaps(kStaff, true, kTransposing), 5);
    EXPECT_EQ(Stored(), "1@3-4") << "finding changes nothing";
    EXPECT_EQ(FillInstrumentGaps(kStaff, false, kTransposing), 5);
    EXPECT_EQ(Stored(), "1@3-4 2@5-8") << "measures 1-2 keep the staff's own instrument";
    // Zero means no gap is left; measures 1-2 do not count, as they come before the first change.
    EXPECT_EQ(FillInstrumentGaps(kStaff, true, kTransposing), 0);
}

TEST_F(StaffStyleInstrumentsTest, AStyleWithInstrumentAndOtherGroupsIsSplitAndItsUsesCarryBoth) {
    StaffStyle mixed(kBassStyle);
    // The loaded style already sets the clef, so adding a group that is not an instrument's makes
    // it a mixture that can be split.
    mixed.mask2 |= StyleMask2::HideMode;
    // The old mode bits are cleared first, so that the new value replaces them instead of being
    // merged with them.
    mixed.spec.moreFlags = static_cast<uint16_t>((mixed.spec.moreFlags & ~StaffMoreFlag::HideModeMask) | 0xC000);
    ASSERT_TRUE(mixed.Save(kBassStyle));
    // The use has to exist before the split, which gives each use of the old style a second
    // assignment with the new one.
    ScoreBuilder().StyleOver(kStaff, kBassStyle, 2, 3);
    const int16_t split = SeparateInstrumentChange(mixed, kBassStyle);
    ASSERT_NE(split, 0);
    // The split takes the instrument groups out of the object passed in, so that same object is
    // written back under the old id. Saving an earlier copy instead would bring the clef group
    // back.
    ASSERT_TRUE(mixed.Save(kBassStyle));
    EXPECT_FALSE(StaffStyle(kBassStyle).DefinesInstrument());
    EXPECT_TRUE(StaffStyle(kBassStyle).mask2 & StyleMask2::HideMode);
    const StaffStyle clef(split);
    EXPECT_EQ(clef.mask1 & StyleMask1::Clef, StyleMask1::Clef);
    EXPECT_EQ(clef.spec.clefs[0], kBassClef);
    EXPECT_EQ(Stored(), "1@2-3 " + std::to_string(split) + "@2-3");
    // The clef at measure 2 now comes from the split-off style, so the staff resolves as before.
    EXPECT_EQ(StaffSpec(kStaff, MeasPoint{2, 0}).clefs[0], kBassClef);
    StaffStyle plain(kTransposing);
    EXPECT_EQ(SeparateInstrumentChange(plain, kTransposing), 0) << "only instrument groups: nothing to split";
}

TEST_F(StaffStyleInstrumentsTest, DuplicateStylesMergeIntoTheLowerIdAndUnusedOnesArePurged) {
    // Stores the definition of style 3 again under id 4, which makes the two exact duplicates.
    StaffStyle(kOneLine).Save(4);
    ScoreBuilder().StyleOver(kStaff, 4, 2, 2).StyleOver(2, kOneLine, 5, 5).StyleOver(kStaff, kBassStyle, 6, 6);
    // The use of 4 on staff 1 is redirected to 3 before 4 disappears, so measure 2 keeps its look.
    // The use of 3 on staff 2 needs no change.
    MergeDuplicateStaffStyles();
    EXPECT_FALSE(StaffStyle::Exists(4));
    EXPECT_EQ(Stored(), "3@2-2 1@6-6");
    PurgeUnusedStaffStyles();
    EXPECT_FALSE(StaffStyle::Exists(kTransposing)) << "used nowhere";
    EXPECT_TRUE(StaffStyle::Exists(kOneLine));
    EXPECT_TRUE(StaffStyle::Exists(kBassStyle));
    EnableStaffStyleCleanup(false);
    // Another unused duplicate, which the purge would remove if the clean-up were on.
    StaffStyle(kOneLine).Save(5);
    PurgeUnusedStaffStyles();
    EXPECT_TRUE(StaffStyle::Exists(5)) << "the clean-up is switched off";
    // The switch is not tied to an object of this test, so it is turned on again here.
    EnableStaffStyleCleanup(true);
}

TEST_F(StaffStyleInstrumentsTest, ReplacingAStyleFromAMeasureChangesOnlyTheLastAssignmentStartingThere) {
    ScoreBuilder().StyleOver(kStaff, kBassStyle, 2, 2).StyleOver(kStaff, kBassStyle, 5, 5);
    // The last argument selects the assignment starting at measure 5; the one at measure 2 keeps
    // its style.
    ReplaceStaffStyleInAssignments(kBassStyle, kTransposing, kStaff, 5);
    EXPECT_EQ(Stored(), "1@2-2 2@5-5");
    // With -1 no start measure is singled out, so the use at measure 2 is reached, and a
    // replacement of 0 removes the assignment.
    ReplaceStaffStyleInAssignments(kBassStyle, 0, kStaff, -1);
    EXPECT_EQ(Stored(), "2@5-5");
    // Staff 0 and measure 0 except nothing, so the use at measure 5 counts. Naming staff 1 and
    // measure 5 leaves out that only use.
    EXPECT_TRUE(IsStaffStyleUsed(kTransposing, 0, 0));
    EXPECT_FALSE(IsStaffStyleUsed(kTransposing, kStaff, 5)) << "the excepted use";
    // A value unlike the expected one, so the check on SCORE_PART_ID shows that the call filled it
    // in.
    uint16_t part = 99;
    int16_t staff = 0;
    MeasPoint start;
    ASSERT_TRUE(FindStaffStyleUse(kTransposing, part, staff, start));
    EXPECT_EQ(part, SCORE_PART_ID);
    EXPECT_EQ(staff, kStaff);
    EXPECT_EQ(start.meas, 5);
    EXPECT_EQ(FindStaffUsingStyle(kTransposing), kStaff);
    EXPECT_EQ(FindStaffUsingStyle(kOneLine), 1) << "unused: the first staff";
}

TEST_F(StaffStyleInstrumentsTest, DeletedMeasuresMoveTheAssignmentsOfEveryPartAsOneUndoStep) {
    ScoreBuilder().Parts(1).StyleOver(kStaff, kOneLine, 5, 6);
    SetCurrentPart(1, false);
    // The part gets a range of its own, so its result can be told apart from the score's.
    ScoreBuilder().StyleOver(kStaff, kOneLine, 7, 8);
    SetCurrentPart(SCORE_PART_ID, false);
    const std::string before = ScoreBuilder::Dump();
    ASSERT_NE(StartEditTransaction(5951), 0u);
    StaffStyleAssignList list;
    list.Load(kStaff);
    // The list passed in is changed in memory and saved by the caller, while the other part's list
    // is stored by the call itself. Removing measures 2-3 moves the score from 5-6 to 3-4 and the
    // part from 7-8 to 5-6.
    DeleteMeasuresInAllParts(list, {2, 0}, 2, kStaff);
    ASSERT_TRUE(list.Save(kStaff, false));
    ASSERT_TRUE(EndEditTransaction(true, true));
    EXPECT_EQ(Stored(), "3@3-4");
    SetCurrentPart(1, false);
    EXPECT_EQ(Stored(), "3@5-6");
    SetCurrentPart(SCORE_PART_ID, false);
    list.Load(kStaff);
    // The flag shares the argument with the staff number: 1 | 0x8000 is 0x8001, which becomes
    // negative as int16_t, hence the explicit cast. The list is not saved afterwards, so the store
    // keeps its state.
    DeleteMeasuresInAllParts(list, {1, 0}, 1, static_cast<int16_t>(kStaff | 0x8000));
    SetCurrentPart(1, false);
    EXPECT_EQ(Stored(), "3@5-6") << "bit 0x8000 keeps to the given list";
    // The first dump was taken with the score current, so the score is made current again before
    // the comparison.
    SetCurrentPart(SCORE_PART_ID, false);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(StaffStyleInstrumentsTest, AStyleMadeFromATablatureStaffCarriesItsTablatureSettings) {
    StaffSpec tab(kStaff);
    tab.SetNotationStyle(kNotationTablature);
    tab.fretInstID = 3;
    tab.altFlag = 0x1234;
    // Set with OR to keep the staff's other bits, which is why the check below masks out this one
    // bit.
    tab.instflag |= 0x0010;
    ASSERT_TRUE(tab.Save(kStaff));
    const int16_t id = CreateStaffStyleFromStaff(kStaff, 1);
    ASSERT_NE(id, 0);
    const StaffStyle style(id);
    // Claiming this group means the style's own values apply wherever it is used, so the fields
    // behind the mask have to be copied from the staff along with it.
    EXPECT_TRUE(style.mask2 & StyleMask2::AltNotation);
    EXPECT_EQ(style.spec.altFlag, 0x1234) << "the alternate notation the style claims is the staff's";
    EXPECT_EQ(style.spec.instflag & 0x0010, 0x0010);
    EXPECT_EQ(style.spec.fretInstID, 3);
}

// Assignments written as they stand: two instrument styles may overlap in a document of an older layout.
void StoreOverlapping(int16_t staff, std::initializer_list<StaffStyleAssign> assignments) {
    StaffStyleAssignList list;
    for (const StaffStyleAssign& a : assignments) {
        StaffStyleAssignRec rec;
        // Assigning through the base reference copies just the StaffStyleAssign part of the
        // record; index is set separately.
        static_cast<StaffStyleAssign&>(rec) = a;
        rec.index = -1;
        // Appending skips the conflict handling of AddAssignment, which could cut one of the
        // overlapping ranges.
        list.Append(rec);
    }
    ASSERT_TRUE(list.Save(staff, false));
}

StaffStyleAssign Over(int16_t style, int16_t first, int16_t last) {
    StaffStyleAssign a;
    a.style = style;
    // Runs from the start of the first measure to the end of the last, so Over(kBassStyle, 2, 5)
    // includes all of measure 5.
    a.range = {{first, 0}, {last, kEndOfMeasure}};
    return a;
}

TEST_F(StaffStyleInstrumentsTest, OverlappingInstrumentStylesBecomeOneCombinedStyleOverTheOverlap) {
    // The ranges 2-5 and 4-7 share measures 4-5, so the expected result is three pieces: 2-3, 4-5
    // and 6-7.
    StoreOverlapping(kStaff, {Over(kBassStyle, 2, 5), Over(kTransposing, 4, 7)});
    FinishStaffStyles2012();
    StaffStyleAssignList list;
    list.Load(kStaff);
    ASSERT_EQ(list.GetSize(), 3) << Stored();
    // The id of the combined style is chosen by the call, so it is read from the middle entry; the
    // size check above guards this index.
    const int16_t combined = list[1].style;
    EXPECT_EQ(Stored(), "1@2-3 " + std::to_string(combined) + "@4-5 2@6-7");
    const StaffSpec inside(kStaff, MeasPoint{4, 0});
    EXPECT_EQ(inside.clefs[0], kBassClef);
    EXPECT_EQ(inside.transposition, 0x0042) << "both instruments' groups hold over the overlap";
    // No style covers measure 1, so its clef is the staff's own; after the overlap the bass clef
    // must no longer apply.
    EXPECT_EQ(StaffSpec(kStaff, MeasPoint{6, 0}).clefs[0], StaffSpec(kStaff, MeasPoint{1, 0}).clefs[0]);
}

TEST_F(StaffStyleInstrumentsTest, AStyleOfInstrumentAndOtherGroupsIsCompletedOnceForEachUse) {
    StaffStyle mixed(kBassStyle);
    mixed.mask2 |= StyleMask2::HideMode;
    ASSERT_TRUE(mixed.Save(kBassStyle));
    StaffSpec staff2(2);
    // Differs from staff 1, so the completed styles show which staff supplied their transposition.
    staff2.transposition = 0x0013;
    ASSERT_TRUE(staff2.Save(2));
    // Two uses of one style on different staves cannot share a completed definition, because each
    // takes its missing groups from its own staff.
    ScoreBuilder().StyleOver(kStaff, kBassStyle, 2, 3).StyleOver(2, kBassStyle, 5, 6).StyleOver(kStaff, kOneLine, 7, 7);
    CompleteInstrumentStyles();
    StaffStyleAssignList first, second;
    first.Load(kStaff);
    second.Load(2);
    ASSERT_EQ(first.GetSize(), 2);
    ASSERT_EQ(second.GetSize(), 1);
    const int16_t copy = first[0].style;
    EXPECT_NE(copy, kBassStyle) << "the first use gets a copy while the style has another";
    EXPECT_EQ(second[0].style, kBassStyle) << "the last use keeps the definition";
    EXPECT_EQ(first[1].style, kOneLine) << "a style that sets no instrument is left alone";
    // The copy used on staff 1 expects transposition 0, and the original id, last used on staff 2,
    // expects 0x0013.
    for (auto [style, transposition] : {std::pair{copy, 0}, {kBassStyle, 0x0013}}) {
        const StaffStyle completed(style);
        EXPECT_EQ(completed.mask3 & StyleMask3::Instrument, StyleMask3::Instrument) << style;
        EXPECT_EQ(completed.mask1 & StyleMask1::Transposition, StyleMask1::Transposition) << style;
        EXPECT_EQ(completed.spec.transposition, transposition) << "taken from the staff of the use";
        EXPECT_EQ(completed.spec.clefs[0], kBassClef) << "the style's own clef stays";
        EXPECT_TRUE(completed.mask2 & StyleMask2::HideMode) << "and so do its other groups";
    }
}

TEST_F(StaffStyleInstrumentsTest, AStyleRecordOfTheOldestLayoutIsRearranged) {
    uint8_t record[kOldStaffStyleBytes] = {};
    record[10] = 0x00; // flag word: a standard staff
    record[12] = kBassClef;
    // The low half gives mask1 = 0x0040, and shifting right by 16 gives mask2 = 0x0005.
    const uint32_t masks = 0x00050040; // clef in the low half; mask2 0x0005 in bits 16-28
    // Copied bytewise, since a byte array promises no alignment for wider types.
    std::memcpy(record + 36, &masks, sizeof masks);
    const uint16_t flags = 0x0003;
    std::memcpy(record + 46, &flags, sizeof flags);
    const std::string name(60, 'x');
    // Fills bytes 48-95 completely, leaving no terminator, to test the longest name the old field
    // can hold.
    std::memcpy(record + 48, name.data(), 48);
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::StaffStyle, 9, 0, record, kOldStaffStyleBytes));

    UpgradeOldStaffStyles();

    uint8_t stored[kOldStaffStyleBytes];
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::StaffStyle, 9, 0, stored, kOldStaffStyleBytes), kOldStaffStyleBytes);
    uint16_t mask1 = 0, mask2 = 0, sfflag = 0;
    // Everything behind the staff part has moved up by 36 bytes: masks from 36 to 72, flags from
    // 46 to 82, name from 48 to 84.
    std::memcpy(&mask1, stored + 72, 2);
    std::memcpy(&mask2, stored + 74, 2);
    std::memcpy(&sfflag, stored + 82, 2);
    EXPECT_EQ(mask1, 0x0040);
    EXPECT_EQ(mask2, 0x0005);
    EXPECT_EQ(sfflag, 0x0003);
    // The name keeps 47 of its 48 characters, in bytes 84-130, because byte 131 now holds the
    // conversion mark.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored + 84), 47), std::string(47, 'x'));
    EXPECT_EQ(stored[131], kStaffStyleConvertedMark);
    EXPECT_EQ(stored[12], kBassClef);
    // Bytes 36-39 held the masks before; they now belong to the staff part, and the upgrade has to
    // write a value there that the old record did not contain.
    int32_t lineSpace = 0;
    std::memcpy(&lineSpace, stored + 36, 4);
    EXPECT_EQ(lineSpace, 1536) << "the staff part widened to 72 bytes";

    // Both layouts are read at the same length, so size cannot tell them apart. The mark in byte
    // 131 has to stop a second pass, which would otherwise shift the fields again.
    std::memcpy(record, stored, sizeof record);
    UpgradeOldStaffStyleRecord(9, record);
    EXPECT_EQ(std::memcmp(record, stored, sizeof record), 0) << "a converted record is left as it is";
}

} // namespace instrument_styles_test
