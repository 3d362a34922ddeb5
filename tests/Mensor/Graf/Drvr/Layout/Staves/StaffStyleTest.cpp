// Staff styles: the style record and its masks, assignments per part, merging the styles of a point into a staff
// record, and comparing, combining and deleting styles.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Nutx/TextBlockRecords.h"

#include <string>
#include <vector>

namespace {

// Checks how a style, which is a staff record plus three mask words saying which of its groups
// count, gets from storage into a resolved staff. The small builders make styles that set one
// group, ScoreBuilder assigns them to measures of staff 1 in the current part, and a StaffSpec
// built at a point then merges the assigned styles into the staff's own record and notes the range
// over which that result holds. Database records and the current part are shared state, so a style
// is saved before it is resolved, and tests that switch parts go back to part 0 before checking
// the score there.
class StaffStyleTest : public ScoreTest {};

// A style that sets only the clef.
StaffStyle ClefStyle(uint8_t clef) {
    // The clef group is marked in mask1; without that bit, the value in spec.clefs would be
    // ignored when the style is applied.
    StaffStyle style;
    style.mask1 = StyleMask1::Clef;
    style.spec.clefs[0] = clef;
    return style;
}

// A style that sets only the line count.
StaffStyle LinesStyle(int16_t lines) {
    StaffStyle style;
    style.mask1 = StyleMask1::Lines;
    style.spec.botLines = lines;
    return style;
}

// A style that gives an instrument. One byte of an otherwise zero id is enough to tell two
// instruments apart, as in 0x11 against 0x22.
StaffStyle InstrumentStyle(uint8_t uuidByte) {
    StaffStyle style;
    style.mask3 = StyleMask3::Instrument;
    style.spec.instUuid = UuidBytes{};
    style.spec.instUuid[0] = uuidByte;
    return style;
}

// The end of a range that no later style cuts short.
constexpr MeasPoint kEnd{kLastMeasPointMeasure, kEndOfMeasure};

TEST_F(StaffStyleTest, TheRecordIsThreeHundredBytesAndOlderRecordsGetTheirFlags) {
    StaffStyle style = LinesStyle(1);
    style.SetName(u"One line");
    ASSERT_TRUE(style.Save(4));
    // An incident holds six 16-bit words, 12 bytes, so 25 of them make the 300 bytes of the
    // record.
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffStyle, 4), 25);
    StaffStyle loaded(int16_t(4));
    char16_t name[49];
    loaded.GetName(name, 49);
    EXPECT_EQ(std::u16string(name), u"One line");
    EXPECT_EQ(loaded.spec.botLines, 1);
    EXPECT_EQ(loaded.sfflag, StyleFlag::Default);

    // A flag word of 0 stands for a record without flags: it reads back with Default and Selected
    // set, while the style above, which had its flags when saved, keeps just Default.
    StaffStyle older;
    older.sfflag = 0;
    older.mask2 = StyleMask2::AltNotation;
    older.Save(5);
    EXPECT_EQ(StaffStyle(int16_t(5)).sfflag, StyleFlag::Default | StyleFlag::Selected);
    // Loading an id that does not exist fails, and constructing from such an id gives a style that
    // sets nothing. The free id is 1 although 4 and 5 are taken, so gaps below the used ids are
    // filled.
    EXPECT_FALSE(StaffStyle().Load(6));
    EXPECT_EQ(StaffStyle(int16_t(6)).mask1, 0);
    EXPECT_EQ(StaffStyle::GetFreeId(), 1);
}

TEST_F(StaffStyleTest, TheTablaturePresetSetsUpATablatureStyle) {
    StaffStyle style;
    // Both fields start out non-zero so that the checks below show the preset clearing them: the
    // transposition goes to 0, and the bits 0x001E go from moreFlags.
    style.spec.transposition = 0x0042;
    style.spec.moreFlags = 0xFFFF;
    style.SetTablaturePreset();
    // The masks are compared on the listed bits alone, so the preset may set further groups
    // without failing here.
    EXPECT_EQ(style.mask1 & 0x0190, 0x0190);
    EXPECT_EQ(style.mask2 & 0xF0E0, 0xF0E0);
    EXPECT_TRUE(style.mask2 & StyleMask2::AltNotation);
    EXPECT_EQ(style.mask3 & 0x0007, 0x0007);
    EXPECT_EQ(style.spec.botLines, 6);
    EXPECT_EQ(style.spec.clefs[0], 16);
    EXPECT_EQ(style.spec.transposition, 0);
    EXPECT_EQ(style.spec.instflag & 0x0038, 0x0038);
    EXPECT_TRUE(style.spec.flag & 0x0100);
    EXPECT_EQ(style.spec.moreFlags & 0x001E, 0);
}

TEST_F(StaffStyleTest, NamesKeepAtMostFortyEightCharacters) {
    StaffStyle style;
    std::u16string longName(60, u'x');
    style.SetName(longName.c_str());
    // The buffer has room for 96 characters and a terminator, so the cut from 60 to 48 comes from
    // the name's own limit and not from the buffer.
    char16_t name[97];
    style.GetName(name, 97);
    EXPECT_EQ(std::u16string(name).size(), 48u);
}

// A style that defines an instrument does not report other attributes, even if it has some: Lines
// alone counts as other, but Lines with Clef counts as an instrument style. Likewise 0x0010 alone
// is other, while together with NotationStyle and the Tablature flag it is part of an instrument.
TEST_F(StaffStyleTest, WhatAStyleDefines) {
    struct Case {
        uint16_t m1, m2, m3;
        uint16_t flag;
        bool instrument;
        bool other;
    } cases[] = {
        {StyleMask1::Clef, 0, 0, 0, true, false},
        {StyleMask1::Transposition, 0, 0, 0, true, false},
        {0, 0, StyleMask3::Instrument, 0, true, false},
        {0x0002, 0, 0, 0, false, true},
        {StyleMask1::Lines, 0, 0, 0, false, true},
        {StyleMask1::Lines | StyleMask1::Clef, 0, 0, 0, true, false},
        {0x0010, 0, 0, 0, false, true},
        {StyleMask1::NotationStyle | 0x0010, 0, 0, StaffFlag::Tablature, true, false},
        {0, 0x0100, 0, 0, false, true},
        {0, 0, 0x0008, 0, false, true},
    };
    for (const Case& c : cases) {
        StaffStyle style;
        style.mask1 = c.m1;
        style.mask2 = c.m2;
        style.mask3 = c.m3;
        style.spec.flag = c.flag;
        EXPECT_EQ(style.DefinesInstrument(), c.instrument) << c.m1 << " " << c.m2 << " " << c.m3;
        EXPECT_EQ(style.HasOtherAttributes(), c.other) << c.m1 << " " << c.m2 << " " << c.m3;
    }
}

// A tri-state is 0 or 1 when the style sets the attribute and 2 when it leaves it to the staff,
// which is the state of a clear mask bit. For inverted rows the stored bit means the opposite:
// with mask bit 0x0008, value 0 sets 0x0400 in flag and value 1 clears it.
TEST_F(StaffStyleTest, TriStateAccessorsFollowTheirMaskAndSense) {
    struct Case {
        StyleMaskWord word;
        uint16_t maskBit;
        // A pointer to member lets one table cover value bits that live in three different words
        // of the spec.
        uint16_t StaffSpecData::*field;
        uint16_t valueBit;
        bool inverted;
    } cases[] = {
        {kMask1, 0x0001, &StaffSpecData::flag, 0x0020, false},
        {kMask1, 0x0008, &StaffSpecData::flag, 0x0400, true},
        {kMask1, 0x0400, &StaffSpecData::instflag, 0x1000, false},
        {kMask1, 0x8000, &StaffSpecData::instflag, 0x0080, true},
        {kMask2, 0x0200, &StaffSpecData::instflag, 0x0001, false},
        {kMask2, 0x0080, &StaffSpecData::instflag, 0x0008, true},
        {kMask2, 0x8000, &StaffSpecData::moreFlags, 0x0002, false},
        {kMask3, 0x0001, &StaffSpecData::moreFlags, 0x0010, false},
        {kMask3, 0x0004, &StaffSpecData::flag, 0x0800, true},
        {kMask3, 0x0080, &StaffSpecData::flag, 0x0080, false},
    };
    for (const Case& c : cases) {
        StaffStyle style;
        style.spec.moreFlags = 0;
        EXPECT_EQ(style.GetTriState(c.word, c.maskBit), 2);
        // Going from 0 to 1 without a reset between them shows that a value replaces the one
        // before it, in both senses.
        for (int value : {0, 1}) {
            ASSERT_TRUE(style.SetTriState(c.word, c.maskBit, value));
            EXPECT_TRUE(style.Mask(c.word) & c.maskBit);
            bool bitSet = ((style.spec.*c.field) & c.valueBit) != 0;
            EXPECT_EQ(bitSet, c.inverted ? value == 0 : value == 1) << c.maskBit;
            EXPECT_EQ(style.GetTriState(c.word, c.maskBit), value);
        }
        // Setting 2 takes the mask bit away again, so the attribute goes back to the staff.
        style.SetTriState(c.word, c.maskBit, 2);
        EXPECT_EQ(style.GetTriState(c.word, c.maskBit), 2);
    }
    StaffStyle style;
    // Mask bits without a tri-state are refused when set and read as -1, which keeps them apart
    // from the 2 of an unset attribute.
    EXPECT_FALSE(style.SetTriState(kMask1, 0x0800, 1));
    EXPECT_EQ(style.GetTriState(kMask1, 0x0040), -1);
    // The Instrument bit has a mask but no value bit behind it: setting it to 1 changes mask3 and
    // leaves the flags at 0.
    ASSERT_TRUE(style.SetTriState(kMask3, 0x0020, 1));
    EXPECT_EQ(style.mask3, StyleMask3::Instrument);
    EXPECT_EQ(style.spec.flag, 0);
}

// An assignment is addressed by staff and index within the current part. It takes two incidents,
// so two assignments make four, and the index is not the incident number.
TEST_F(StaffStyleTest, AssignmentsAreStoredAsIncidentPairsPerPart) {
    ScoreBuilder().Parts(1);
    StaffStyleAssign a;
    a.style = 3;
    a.range = {{2, 0}, {4, kEndOfMeasure}};
    EXPECT_EQ(AppendStaffStyleAssign(1, a), 0);
    a.style = 4;
    EXPECT_EQ(AppendStaffStyleAssign(1, a), 1);
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffStyleAssign, 1), 4);
    StaffStyleAssign read;
    int count = 0;
    ASSERT_TRUE(LoadStaffStyleAssign(1, 1, read, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(read.style, 4);
    EXPECT_TRUE(read.range == a.range);
    // Index 2 is past the two assignments. The failed load also resets the record, so the style 4
    // read before does not linger.
    EXPECT_FALSE(LoadStaffStyleAssign(1, 2, read));
    EXPECT_EQ(read.style, 0);
    EXPECT_TRUE(StaffStyleAssignExists(1, 1));
    // Part 1 has no assignments of its own and does not see those of the score.
    SetCurrentPart(1, false);
    EXPECT_EQ(CountStaffStyleAssigns(1), 0);
    SetCurrentPart(0, false);
    // Deleting index 0 moves the later assignment down, so style 4 is now found at 0. Code that
    // deletes while counting upwards has to allow for this.
    EXPECT_TRUE(DeleteStaffStyleAssign(1, 0));
    ASSERT_TRUE(LoadStaffStyleAssign(1, 0, read));
    EXPECT_EQ(read.style, 4);
    // The staff number is both the starting point and the result: the search goes on after the
    // number passed in, and 0 starts it from the beginning.
    int16_t staff = 0;
    EXPECT_TRUE(GetNextStaffWithStyles(staff));
    EXPECT_EQ(staff, 1);
    EXPECT_FALSE(GetNextStaffWithStyles(staff));
    StaffStyleAssignRec neutral = StaffStyleAssignRec::Neutral();
    EXPECT_EQ(neutral.style, 0);
    EXPECT_TRUE(neutral.range == MeasPointRange::WholePiece());
}

TEST_F(StaffStyleTest, ListsLoadUpToAPointAndForARange) {
    const std::pair<int16_t, int16_t> ranges[] = {{1, 2}, {4, 5}, {7, 9}, {11, 12}};
    ScoreBuilder builder;
    builder.Measures(12).Staff(1);
    int16_t style = 1;
    for (auto [first, last] : ranges) {
        ClefStyle(static_cast<uint8_t>(style)).Save(style);
        builder.StyleOver(1, style++, first, last);
    }
    // The third assignment starts at measure 7, after the point, and is still listed: a resolver
    // needs the first later start to know where the range before it ends. The fourth is left out.
    StaffStyleAssignList upTo(1, MeasPoint{5, 0});
    ASSERT_EQ(upTo.GetSize(), 3);
    EXPECT_EQ(upTo[2].index, 2);

    StaffStyleAssignList forRange;
    // The two assignments that overlap measures 5 to 8 are cut to that range: 4-5 becomes 5-5 and
    // 7-9 becomes 7-8.
    forRange.LoadForRange(1, {{5, 0}, {8, kEndOfMeasure}}, true, false, true);
    ASSERT_EQ(forRange.GetSize(), 2);
    EXPECT_TRUE(forRange[0].range == (MeasPointRange{{5, 0}, {5, kEndOfMeasure}}));
    EXPECT_TRUE(forRange[1].range == (MeasPointRange{{7, 0}, {8, kEndOfMeasure}}));
    // With the first and third switches off, the same range gives an empty list, which also shows
    // that a reload drops the earlier contents.
    forRange.LoadForRange(1, {{5, 0}, {8, kEndOfMeasure}}, false, false, false);
    EXPECT_EQ(forRange.GetSize(), 0);

    StaffStyleAssignList all;
    all.Load(1);
    // Starts and ends from measure 7 on move by two, so 7 becomes 9 and 12 becomes 14, while the
    // end at 5 stays.
    EXPECT_TRUE(all.ShiftMeasures({7, 0}, 2, false));
    EXPECT_EQ(all[1].range.end.meas, 5);
    EXPECT_EQ(all[2].range.start.meas, 9);
    EXPECT_EQ(all[3].range.end.meas, 14);
    // Start and end are moved separately: the end at 5 goes back to 4 and the start at 4 is before
    // the limit, leaving a range of one measure.
    EXPECT_TRUE(all.ShiftMeasures({5, 0}, -1, true));
    EXPECT_EQ(all[1].range.start.meas, 4);
    EXPECT_EQ(all[1].range.end.meas, 4);

    // By MDUR: points from (9, 0) on move two beats on; a measure's end moves into the next measure.
    all.Load(1);
    // The end of a measure counts as its last position, so half a measure later it lies at 2047 of
    // the next one, one short of HALF. The range from 7 to 9 moves at its end alone.
    EXPECT_TRUE(all.ShiftByDuration({9, 0}, HALF));
    EXPECT_TRUE(all[2].range == (MeasPointRange{{7, 0}, {10, 2047}}));
    EXPECT_TRUE(all[3].range == (MeasPointRange{{11, HALF}, {13, 2047}}));
    EXPECT_TRUE(all[0].range == (MeasPointRange{{1, 0}, {2, kEndOfMeasure}}));
    // Moving back turns the last position of measure 12 into kEndOfMeasure again, so the range
    // equals the one first loaded.
    EXPECT_TRUE(all.ShiftByDuration({11, 0}, -HALF));
    EXPECT_TRUE(all[3].range == (MeasPointRange{{11, 0}, {12, kEndOfMeasure}}));
    // No start or end lies at or after measure 13, so nothing moves and the call says so.
    EXPECT_FALSE(all.ShiftByDuration({13, 0}, EIGHTH));
}

// The HasStyles flag sits on the staff and covers all parts, so it can be set where the current
// part has no assignments. Resolving must then give the staff's own record for the whole piece.
TEST_F(StaffStyleTest, AStaffFlaggedWithStylesButWithoutAssignmentsHereIsItsRecord) {
    ScoreBuilder().Parts(1).Measures(4).Staff(1);
    ClefStyle(3).Save(1);
    SetCurrentPart(1, false);
    // StyleOver stores into the current part, here part 1, so the score itself gets no assignment.
    ScoreBuilder().StyleOver(1, 1, 1, 4);
    SetCurrentPart(0, false);
    StaffSpec spec(1, MeasPoint{2, 0});
    EXPECT_TRUE(spec.flag & StaffFlag::HasStyles);
    EXPECT_EQ(spec.clefs[0], 0);
    EXPECT_TRUE(spec.range == MeasPointRange::WholePiece());
    EXPECT_EQ(spec.stylesApplied, 0);
    SetCurrentPart(1, false);
    EXPECT_EQ(StaffSpec(1, MeasPoint{2, 0}).clefs[0], 3);
    SetCurrentPart(0, false);
}

TEST_F(StaffStyleTest, AStyleLaterOnEndsTheRangeBeforeItsStart) {
    ScoreBuilder builder;
    builder.Measures(10).Staff(1);
    LinesStyle(1).Save(1);
    builder.StyleOver(1, 1, 5, 8);
    StaffSpec before(1, MeasPoint{3, 0});
    EXPECT_EQ(before.botLines, 5);
    // The staff's own values are valid from measure 1 up to the end of measure 4, just before the
    // style begins. Without that limit a cached result would be reused inside the style.
    EXPECT_TRUE(before.range == (MeasPointRange{{1, 0}, {4, kEndOfMeasure}}));
    StaffSpec inside(1, MeasPoint{6, EIGHTH});
    EXPECT_EQ(inside.botLines, 1);
    EXPECT_EQ(inside.stylesApplied, 1);
    EXPECT_TRUE(inside.range == (MeasPointRange{{5, 0}, {8, kEndOfMeasure}}));
    StaffSpec after(1, MeasPoint{9, 0});
    EXPECT_TRUE(after.range == (MeasPointRange{{9, 0}, kEnd}));

    // Stepping from range to range.
    EXPECT_TRUE(before.LoadAfterRange());
    EXPECT_EQ(before.botLines, 1);
    EXPECT_TRUE(before.LoadAfterRange());
    EXPECT_EQ(before.botLines, 5);
    EXPECT_FALSE(before.LoadAfterRange());
    EXPECT_TRUE(before.LoadBeforeRange());
    EXPECT_EQ(before.botLines, 1);
}

TEST_F(StaffStyleTest, OnlyTheFirstInstrumentStyleAppliesButBothNarrowTheRange) {
    ScoreBuilder builder;
    builder.Measures(10).Staff(1);
    InstrumentStyle(0x11).Save(1);
    InstrumentStyle(0x22).Save(2);
    LinesStyle(2).Save(3);
    // At measure 5 all three assignments are active: 2-8, 4-9 and 3-6. The range is the latest
    // start and the earliest end, 4 to 6. The second instrument gives no values but still supplies
    // the start at 4.
    builder.StyleOver(1, 1, 2, 8).StyleOver(1, 2, 4, 9).StyleOver(1, 3, 3, 6);
    StaffSpec spec(1, MeasPoint{5, 0});
    EXPECT_EQ(spec.instUuid[0], 0x11);
    // The playback data is not copied into the staff: the spec points to the record kept under the
    // id of the style that supplied the instrument.
    EXPECT_EQ(spec.playSpec.tag, OtherTag::StylePlaySpec);
    EXPECT_EQ(spec.playSpec.cmper, 1);
    EXPECT_EQ(spec.botLines, 2);
    EXPECT_TRUE(spec.range == (MeasPointRange{{4, 0}, {6, kEndOfMeasure}}));
}

TEST_F(StaffStyleTest, ReResolvingInsideTheRangeReadsNothing) {
    ScoreBuilder builder;
    builder.Measures(10).Staff(1);
    LinesStyle(1).Save(1);
    builder.StyleOver(1, 1, 5, 8);
    StaffSpec spec(1, MeasPoint{6, 0});
    ASSERT_EQ(spec.botLines, 1);
    // Were the database read again, the style's line count would change.
    LinesStyle(3).Save(1);
    // Measure 8 is inside the range 5-8 the spec already holds, so the old line count stays. A
    // changed style becomes visible once a point outside the range has forced a new read: 2 gives
    // the staff's own five lines, and 7 then gives the new count of 3.
    EXPECT_TRUE(spec.ResolveAtPoint({8, 100}));
    EXPECT_EQ(spec.botLines, 1);
    EXPECT_TRUE(spec.ResolveAtPoint({2, 0}));
    EXPECT_EQ(spec.botLines, 5);
    EXPECT_EQ(spec.stylesApplied, 0);
    EXPECT_TRUE(spec.ResolveAtPoint({7, 0}));
    EXPECT_EQ(spec.botLines, 3);
    // Measure 0 is before the piece. The staff's own record is given, with an empty range.
    EXPECT_TRUE(spec.ResolveAtPoint({0, 0}));
    EXPECT_EQ(spec.botLines, 5);
    EXPECT_TRUE(spec.range.IsEmpty());
}

// A group is copied when its mask bit is set; all else must stay as the staff has it. The clef
// value 5 is the counterexample, filled in without its mask bit.
TEST_F(StaffStyleTest, ApplyingCopiesTheMaskedGroups) {
    StaffStyle style;
    style.mask1 = StyleMask1::Lines | 0x0010;
    style.mask2 = StyleMask2::HideMode | StyleMask2::FullNamePos | 0x0004;
    style.mask3 = StyleMask3::ShapeNotes | StyleMask3::StemSettings;
    style.spec.lineSpace = 1600;
    style.spec.stemReversal = -6;
    style.spec.flag = 0x0080 | 0x0100 | 0x8000;
    style.spec.instflag = 0x8000;
    style.spec.moreFlags = 0xC000 | StaffMoreFlag::OwnStemSettings | 0x0040;
    style.spec.horzStemOffUp = 77;
    style.spec.clefs[0] = 5;
    StaffSpec spec;
    // The references start out at staff 2's own records, so the ones a style redirects can be told
    // apart from those it leaves.
    spec.PointToOwnRecords(2);
    style.ApplyTo(9, spec, kStaffSpecRecordVersion);
    // The line space is made even on the way in: 1600 is 25 units of 64, which goes up to 26, or
    // 1664.
    EXPECT_EQ(spec.lineSpace, 1664);
    EXPECT_EQ(spec.stemReversal, -6);
    EXPECT_EQ(spec.flag, 0x0080 | 0x0100 | 0x8000);
    EXPECT_EQ(spec.instflag, 0x8000);
    EXPECT_EQ(spec.GetHideMode(), kHideAlways);
    EXPECT_EQ(spec.GetStemDirection(), 2);
    EXPECT_EQ(spec.horzStemOffUp, 77);
    EXPECT_EQ(spec.clefs[0], 0);
    EXPECT_EQ(spec.fullNamePos.tag, OtherTag::StyleFullNamePos);
    // The full name's position now comes from style 9, but the abbreviated name's mask bit is
    // clear, so its position is still that of staff 2.
    EXPECT_EQ(spec.fullNamePos.cmper, 9);
    EXPECT_EQ(spec.abbrvNamePos.cmper, 2);
    EXPECT_EQ(spec.shapeNote.tag, DetailTag::ShapeNotesStyle);
    EXPECT_EQ(spec.instUuid, DefaultInstrumentUuid());
}

TEST_F(StaffStyleTest, LineSpacesAreMadeEvenNumbersOfUnits) {
    const std::pair<int32_t, int32_t> cases[] = {{1600, 1664}, {1536, 1536}, {1568, 1664}, {1567, 1536},
                                                 {0, 128},     {-500, 128},  {64, 128}};
    for (auto [from, to] : cases)
        EXPECT_EQ(NormalizedLineSpace(from), to) << from;
}

TEST_F(StaffStyleTest, SteppingThroughStylesByMode) {
    ClefStyle(2).Save(1);
    LinesStyle(1).Save(2);
    InstrumentStyle(1).Save(4);
    // The id is passed by reference and carries the position from call to call. A walk ends with
    // it at 0 in both directions, and the missing id 3 is stepped over.
    auto walk = [](int mode, bool forward) {
        std::vector<int16_t> ids;
        StaffStyle style;
        int16_t id = forward ? 0 : kLastStaffStyleId;
        while (forward ? style.LoadNext(id, mode) : style.LoadPrevious(id, mode))
            ids.push_back(id);
        EXPECT_EQ(id, 0);
        return ids;
    };
    // Mode 0 gives styles that define no instrument, mode 1 those that do, with a clef being
    // enough. Modes 2 and 3 give all of them here.
    EXPECT_EQ(walk(0, true), (std::vector<int16_t>{2}));
    EXPECT_EQ(walk(1, true), (std::vector<int16_t>{1, 4}));
    EXPECT_EQ(walk(2, true), (std::vector<int16_t>{1, 2, 4}));
    EXPECT_EQ(walk(3, false), (std::vector<int16_t>{4, 2, 1}));
}

// Styles that set different groups can lie over the same measures. If they share a group, equal
// line settings are no conflict, but two clef or instrument styles conflict even when their values
// are equal.
TEST_F(StaffStyleTest, ConflictsBetweenStyles) {
    StaffStyle lines = LinesStyle(1), otherLines = LinesStyle(3), clef = ClefStyle(1);
    StaffStyle hideMode;
    hideMode.mask2 = StyleMask2::HideMode;
    EXPECT_FALSE(lines.ConflictsWith(1, 2, hideMode));
    EXPECT_TRUE(lines.ConflictsWith(1, 2, otherLines));
    EXPECT_FALSE(lines.ConflictsWith(1, 2, LinesStyle(1)));
    EXPECT_TRUE(InstrumentStyle(1).ConflictsWith(1, 2, InstrumentStyle(1)));
    EXPECT_TRUE(clef.ConflictsWith(1, 2, ClefStyle(1)));
    EXPECT_FALSE(clef.ConflictsWith(1, 2, lines));
    // Bits that are not compared.
    StaffStyle a, b;
    // Both styles set the same group, so the flag word is the one difference. 0x0010 in it is not
    // compared, while 0x0008 below is.
    a.mask3 = b.mask3 = 0x0008;
    a.spec.flag = 0x0010;
    EXPECT_FALSE(a.ConflictsWith(1, 2, b));
    a.mask3 = b.mask3 = 0x0010;
    a.spec.flag = 0x0008;
    EXPECT_TRUE(a.ConflictsWith(1, 2, b));
}

// This comparison is stricter than the one for conflicts: a different name or flag word is enough
// to keep two styles from counting as duplicates.
TEST_F(StaffStyleTest, DifferingStylesForMergingDuplicates) {
    StaffStyle a = LinesStyle(1), b = LinesStyle(1);
    a.SetName(u"Lines");
    b.SetName(u"Lines");
    EXPECT_FALSE(a.DiffersFrom(1, 2, b));
    b.SetName(u"Other");
    EXPECT_TRUE(a.DiffersFrom(1, 2, b));
    // The style is built anew with the matching name, so the flag is the sole difference;
    // restoring the flag afterwards does the same for the line space.
    b = LinesStyle(1);
    b.SetName(u"Lines");
    b.sfflag |= StyleFlag::Selected;
    EXPECT_TRUE(a.DiffersFrom(1, 2, b));
    b.sfflag = a.sfflag;
    b.spec.lineSpace = 1600;
    EXPECT_TRUE(a.DiffersFrom(1, 2, b));
}

TEST_F(StaffStyleTest, CombiningTakesEachGroupFromTheFirstStyleThatSetsIt) {
    StaffStyle first = LinesStyle(1), second = LinesStyle(3);
    second.mask1 |= StyleMask1::Clef;
    second.spec.clefs[0] = 4;
    second.mask3 |= StyleMask3::Instrument;
    // Save(0) makes a new text block and returns its number, which the style keeps as the full
    // name.
    uint16_t block = TextBlockDef().Save(0);
    second.mask2 = StyleMask2::FullName;
    second.spec.fullName = static_cast<int16_t>(block);
    first.SetName(u"First");
    first.Save(1);
    second.Save(2);
    // Ids 1 and 2 are in use, so the combined style is stored as 3. Both styles set the lines and
    // the first one wins with 1, while clef, instrument and name come from the second.
    int16_t id = first.Combine(1, 2, second);
    ASSERT_EQ(id, 3);
    StaffStyle combined(id);
    EXPECT_EQ(combined.spec.botLines, 1);
    EXPECT_EQ(combined.spec.clefs[0], 4);
    EXPECT_EQ(combined.mask1, StyleMask1::Lines | StyleMask1::Clef);
    EXPECT_EQ(combined.mask3, StyleMask3::Instrument);
    EXPECT_NE(combined.spec.fullName, 0);
    // The combined style gets a text block of its own. With a shared one, an edit to either name
    // would change the other.
    EXPECT_NE(combined.spec.fullName, static_cast<int16_t>(block));
    char16_t name[49];
    combined.GetName(name, 49);
    EXPECT_EQ(std::u16string(name).rfind(u"First", 0), 0u);
}

TEST_F(StaffStyleTest, DeletingAStyleKeepsNameBlocksStillInUse) {
    // One block is used by staff 1 and by the style, the other by the style alone; deletion has to
    // tell them apart.
    uint16_t shared = TextBlockDef().Save(0), own = TextBlockDef().Save(0);
    StaffSpec staff;
    staff.fullName = static_cast<int16_t>(shared);
    staff.Save(1);
    StaffStyle style;
    style.mask2 = StyleMask2::FullName | StyleMask2::AbbrvName;
    style.spec.fullName = static_cast<int16_t>(shared);
    style.spec.abbrvName = static_cast<int16_t>(own);
    style.Save(2);
    int16_t words[6] = {1};
    // These records hang on the style through its id alone. If they stayed behind, a new style
    // given id 2 would pick them up.
    SaveOtherInci(OtherTag::DrumStaffStyle, 2, 0, words);
    SaveOtherInci(OtherTag::StylePlaySpec, 2, 0, words);
    EXPECT_TRUE(StaffStyle::Delete(2));
    EXPECT_FALSE(StaffStyle::Exists(2));
    EXPECT_TRUE(TextBlockDef().Load(shared));
    EXPECT_FALSE(TextBlockDef().Load(own));
    EXPECT_FALSE(OtherInciExists(OtherTag::DrumStaffStyle, 2, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::StylePlaySpec, 2, 0));
    EXPECT_FALSE(StaffStyle::Delete(2));
}

// The assignment is in part 2, yet the flag shows on the staff in the score. A check at a point,
// by contrast, looks at the current part.
TEST_F(StaffStyleTest, TheHasStylesFlagSummarisesEveryPart) {
    ScoreBuilder builder;
    builder.Parts(2).Measures(4).Staff(1);
    ClefStyle(1).Save(1);
    SetCurrentPart(2, false);
    builder.StyleOver(1, 1, 1, 2);
    SetCurrentPart(0, false);
    EXPECT_TRUE(StaffSpec(int16_t(1)).flag & StaffFlag::HasStyles);
    EXPECT_TRUE(HasInstrumentStyleInAnyPart(1));
    EXPECT_FALSE(HasInstrumentStyleAt(1, {1, 0}));
    SetCurrentPart(2, false);
    EXPECT_TRUE(HasInstrumentStyleAt(1, {1, 0}));
    EXPECT_TRUE(StaffSpec::DeleteAssignment(1, 0));
    // Updating the flag needs a look at every part, and the caller's current part must be back in
    // place afterwards. This was the last assignment anywhere, so the flag goes off.
    EXPECT_EQ(GetCurrentPartId(), 2);
    SetCurrentPart(0, false);
    EXPECT_FALSE(StaffSpec(int16_t(1)).flag & StaffFlag::HasStyles);
    EXPECT_FALSE(HasInstrumentStyleInAnyPart(1));
}

// The assignments of style 1 go from the score and from part 1. Style 2 stays assigned, so the
// staff must keep its HasStyles flag.
TEST_F(StaffStyleTest, DeletingAStyleWithItsAssignmentsInEveryPart) {
    ScoreBuilder builder;
    builder.Parts(1).Measures(4).Staff(1);
    ClefStyle(1).Save(1);
    LinesStyle(2).Save(2);
    builder.StyleOver(1, 1, 1, 1).StyleOver(1, 2, 2, 2);
    SetCurrentPart(1, false);
    builder.StyleOver(1, 1, 3, 3);
    SetCurrentPart(0, false);
    EXPECT_TRUE(StaffStyle::DeleteWithAssignments(1));
    StaffStyleAssignList list;
    list.Load(1);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].style, 2);
    SetCurrentPart(1, false);
    EXPECT_EQ(CountStaffStyleAssigns(1), 0);
    SetCurrentPart(0, false);
    EXPECT_TRUE(StaffSpec(int16_t(1)).flag & StaffFlag::HasStyles);
}

TEST_F(StaffStyleTest, InstrumentMasksAndPresets) {
    StaffStyle style;
    style.SetInstrumentMasks(true);
    EXPECT_EQ(style.mask1, 0x01D4);
    EXPECT_EQ(style.mask2, 0xF0E3);
    EXPECT_EQ(style.mask3, 0x0027);
    // Turning the preset off removes 0x0010, 0xF0E0 and 0x0007 from the three masks, so 0x01D4
    // becomes 0x01C4, 0xF0E3 becomes 0x0003 and 0x0027 becomes 0x0020.
    style.SetInstrumentPresetMasks(false);
    EXPECT_EQ(style.mask1, 0x01C4);
    EXPECT_EQ(style.mask2, 0x0003);
    EXPECT_EQ(style.mask3, 0x0020);
    bool set = false;
    // The mode is stored less one. It can be read without its mask bit, and the out parameter then
    // says that the style does not set it.
    style.spec.moreFlags = static_cast<uint16_t>((kHideInPageView - 1) << StaffMoreFlag::HideModeShift);
    EXPECT_EQ(style.GetHideMode(&set), kHideInPageView);
    EXPECT_FALSE(set);
}

TEST_F(StaffStyleTest, TheCleanupSwitchAndThePartDriver) {
    EXPECT_TRUE(IsStaffStyleCleanupEnabled());
    EnableStaffStyleCleanup(false);
    EXPECT_FALSE(IsStaffStyleCleanupEnabled());
    ScoreBuilder().Parts(2);
    std::vector<int> seen;
    // The callback gets its vector through a plain pointer, as a lambda passed as a function
    // cannot capture. It fails at part 1, so part 2 is not visited, and the driver returns to part
    // 0 even after the failure.
    auto record = [](void* data) {
        auto* parts = static_cast<std::vector<int>*>(data);
        parts->push_back(GetCurrentPartId());
        return GetCurrentPartId() != 1;
    };
    EXPECT_FALSE(ForEachPartUntilFailure(record, &seen));
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(GetCurrentPartId(), 0);
}

} // namespace
