// Staff records of the oldest layout widened to the 72-byte layout: the tablature offset and fret instrument of
// bytes 2 and 3, the defaults of the fields the short record lacks, and the repeat dots centred on custom lines.
// Staff records and styles of the later older layouts written in the current one while a document is upgraded, and
// the beat staff's record.
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes staff and staff style records in older, shorter layouts, converts them and checks the
// fields that were moved, filled in or cleared. Some tests call a conversion on a record in
// memory, others save records by byte size and let a conversion rewrite the whole store. Record
// size tells the layouts apart, so the tests multiply the incident count by the incident size to
// see which layout was written. Where a routine depends on the converting flag and the data
// version, the test sets them first and resets them before it checks current behaviour.
class StaffSpecUpgradeTest : public ScoreTest {};

// Builds a record in which the first 36 bytes are zero except for the fret instrument, the
// tablature offset and the flag word at byte 10. The rest is filled with 0xAB, so a field that
// widening forgets to set shows up as garbage instead of a plausible zero.
StaffSpecData Oldest(uint16_t flag, uint8_t fretInst, int8_t tabOffset) {
    StaffSpecData record;
    std::memset(static_cast<void*>(&record), 0xAB, sizeof record); // what lies after the 36 bytes must not count
    uint8_t bytes[kOldestStaffSpecBytes] = {};
    bytes[2] = fretInst;
    // The cast keeps the bit pattern of a negative offset: -4 is stored as 0xFC and has to be read
    // back as signed.
    bytes[3] = static_cast<uint8_t>(tabOffset);
    std::memcpy(bytes + 10, &flag, sizeof flag);
    std::memcpy(static_cast<void*>(&record), bytes, sizeof bytes);
    return record;
}

} // namespace

TEST_F(StaffSpecUpgradeTest, ATablatureRecordTakesItsOffsetAndFretInstrumentFromBytesTwoAndThree) {
    ScoreBuilder().Measures(1);
    // The option record exists but its first word is 0, which counts as the option being off.
    int16_t option[kOtherInciSize / 2] = {0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::OptionBlock06, 0xFFFE, 0, option));
    StaffSpecData record = Oldest(StaffFlag::Tablature, 2, -4);
    WidenOldestStaffRecord(record);
    // The offset byte is scaled by 256: -4 gives -1024 here, and 3 gives 768 further down.
    EXPECT_EQ(record.vertTabNumOff, -1024);
    EXPECT_EQ(record.fretInstID, ConvertOldFretInstNumber(2));
    EXPECT_EQ(record.capoLowFret, 0);
    // The tablature mask reduces the default 0x241F to 0x0404; with the option on, 0x0800 is added
    // and the result is 0x0C04.
    EXPECT_EQ(record.moreFlags, 0x241F & 0xDFE4) << "no tablature-number option in the document";
    EXPECT_EQ(record.lineSpace, 1536);
    EXPECT_EQ(record.horzStemOffUp, 0);
    EXPECT_EQ(record.vertStemEndOffDown, 0);

    option[0] = 1;
    ASSERT_TRUE(SaveOtherInci(OtherTag::OptionBlock06, 0xFFFE, 0, option));
    // Widening changes the record in place, so each case starts from a newly built one.
    record = Oldest(StaffFlag::Tablature, 2, 3);
    WidenOldestStaffRecord(record);
    EXPECT_EQ(record.moreFlags, (0x241F & 0xDFE4) | 0x0800);
    EXPECT_EQ(record.vertTabNumOff, 768);

    // The option is still on and byte 2 still holds 2, yet with the percussion flag set neither
    // the tablature flags nor the fret instrument are taken over.
    record = Oldest(StaffFlag::Tablature | StaffFlag::Percussion, 2, 0);
    WidenOldestStaffRecord(record);
    EXPECT_EQ(record.moreFlags, 0x241F) << "percussion wins over tablature";
    EXPECT_EQ(record.fretInstID, 0);
}

// The two dot offsets stay 2 apart and follow the middle of the lines, dropping by 2 for each bit
// it moves up. Bits 11-15 centre on 13 and give -3 and -5; bits 13-15 centre on 14 and give -5 and
// -7. Bits 11 and 12 have no middle line and are treated as centred on 12, giving -1 and -3.
TEST_F(StaffSpecUpgradeTest, RepeatDotsSitAroundTheMiddleOfTheCustomLines) {
    ScoreBuilder().Measures(1);
    struct Case {
        uint32_t mask;
        int8_t upper, lower;
    } cases[] = {
        {0, -3, -5},                                    // no custom lines: the defaults
        {0x1Fu << 11, -3, -5},                          // bits 11-15
        {1u << 13, -3, -5},                             // one line at bit 13
        {(1u << 11) | (1u << 12), -1, -3},              // two lines: m = 2
        {(1u << 13) | (1u << 14) | (1u << 15), -5, -7}, // bits 13-15
    };
    for (const Case& c : cases) {
        StaffSpecData record = Oldest(0, 0, 0);
        StaffSpec lines;
        // The mask is set through StaffSpec, which knows how custom lines are stored in the
        // record.
        lines.Stored() = record;
        if (c.mask)
            lines.SetCustomLineMask(c.mask);
        // Copying back just the oldest layout's bytes keeps the 0xAB filler behind them.
        std::memcpy(static_cast<void*>(&record), &lines.Stored(), kOldestStaffSpecBytes);
        WidenOldestStaffRecord(record);
        // Index 1 holds the upper dot and index 0 the lower one.
        EXPECT_EQ(record.repeatDotsOff[1], c.upper) << std::hex << c.mask;
        EXPECT_EQ(record.repeatDotsOff[0], c.lower) << std::hex << c.mask;
    }
}

namespace {

// A style record of an older layout: the staff part (72 or 84 bytes), then the masks, two words, the flags and an
// 8-bit name.
std::vector<uint8_t> OlderStyleRecord(int staffBytes, const StaffSpecData& spec, uint16_t mask1, uint16_t mask3,
                                      const char* name) {
    // The 60 bytes are six words (12 bytes) and 48 bytes of name, which gives 132 bytes for a
    // 72-byte staff part and 144 for an 84-byte one. The zero fill also ends the name, since it is
    // copied without its NUL.
    std::vector<uint8_t> record(static_cast<size_t>(staffBytes) + 60, 0);
    std::memcpy(record.data(), &spec, static_cast<size_t>(staffBytes));
    const uint16_t words[] = {mask1, 0, mask3, 0, 0, StyleFlag::Default};
    std::memcpy(record.data() + staffBytes, words, sizeof words);
    std::memcpy(record.data() + staffBytes + 12, name, std::strlen(name));
    return record;
}

// The buffer has one unit more than the longest name because the string is built up to the
// terminating NUL.
std::u16string NameOf(const StaffStyle& style) {
    char16_t name[kStaffStyleNameLength + 1];
    style.GetName(name, kStaffStyleNameLength + 1);
    return name;
}

} // namespace

TEST_F(StaffSpecUpgradeTest, StylesOfTheOlderLayoutsAreReadWhileUpgradingAndWrittenInTheCurrentOne) {
    ScoreBuilder().Measures(1);
    StaffSpecData bass;
    bass.clefs[0] = 3;
    bass.transposition = 0x0013;
    // 2010: 144 bytes, a clef style with the two mask-3 bits that mean nothing now.
    std::vector<uint8_t> of2010 = OlderStyleRecord(84, bass, StyleMask1::Clef, 0x00C0, "Bass cl\xE9");
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::StaffStyle, 4, 0, of2010.data(), static_cast<int>(of2010.size())));
    // 2001: 132 bytes of 47 name characters and the conversion mark in the last byte.
    std::vector<uint8_t> of2001 = OlderStyleRecord(72, bass, StyleMask1::Transposition, 0, "");
    // The name starts at 72 + 12 = 84 and fills bytes 84 to 130. The mark follows at 131 with no
    // NUL between, so a reader has to stop after 47 characters.
    std::memset(of2001.data() + 84, 'n', 47);
    of2001[131] = '7';
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::StaffStyle, 5, 0, of2001.data(), static_cast<int>(of2001.size())));

    StaffStyle style;
    EXPECT_FALSE(style.Load(4)) << "outside an upgrade an older record is not a style";
    // The same Load that has just refused record 4 accepts it once the document counts as
    // converting from an older version.
    SetConvertingDocument(true);
    SetDataVersion(0x0F000220);
    ASSERT_TRUE(style.Load(4));
    EXPECT_EQ(style.mask1, StyleMask1::Clef);
    EXPECT_EQ(style.spec.clefs[0], 3);
    EXPECT_EQ(style.spec.instUuid, UuidBytes{}) << "the older layouts held no instrument";
    // The text is compared as eight raw bytes because loading moves the name but does not yet
    // widen it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(style.styleName), 8), "Bass cl\xE9")
        << "the name moved to byte 108, still 8-bit text";
    ASSERT_TRUE(style.Load(5));
    EXPECT_EQ(style.mask1, StyleMask1::Transposition);
    EXPECT_EQ(style.spec.transposition, 0x0013);
    EXPECT_EQ(style.spec.altFlag2, 0) << "the 72-byte staff part had no second flag word";

    // The stored records are rewritten while the flag is still set; the loads after the reset then
    // succeed as for any current style.
    ConvertStaffStyles2012();
    SetConvertingDocument(false);
    SetDataVersion(kCurrentLayoutVersion);
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffStyle, 4) * kOtherInciSize, kStaffStyleBytes);
    ASSERT_TRUE(style.Load(4));
    EXPECT_EQ(NameOf(style), u"Bass cl\u00E9");
    // The two meaningless bits 0x00C0 are dropped from the stored style.
    EXPECT_EQ(style.mask3, 0);
    EXPECT_EQ(style.spec.clefs[0], 3);
    ASSERT_TRUE(style.Load(5));
    EXPECT_EQ(NameOf(style), std::u16string(47, u'n')) << "the conversion mark is no part of the name";
}

TEST_F(StaffSpecUpgradeTest, TheMasksOfTheOlderLayoutsTakeTheirMeaningOf2012) {
    struct Case {
        const char* name;
        uint16_t flag, mask1;
        uint16_t expectedMask1, expectedMask3;
    } cases[] = {
        {"shape notes move to their own mask bit", StaffFlag::ShapeNotes, StyleMask1::NotationStyle, 0,
         StyleMask3::ShapeNotes},
        {"percussion stops setting its own font", StaffFlag::Percussion,
         StyleMask1::NotationStyle | StyleMask1::OwnFont, StyleMask1::NotationStyle, 0},
        {"tablature likewise", StaffFlag::Tablature, StyleMask1::NotationStyle | StyleMask1::OwnFont,
         StyleMask1::NotationStyle, 0},
        {"without the notation style the font stays", StaffFlag::Percussion, StyleMask1::OwnFont, StyleMask1::OwnFont,
         0},
    };
    for (const Case& c : cases) {
        StaffStyleData style;
        style.spec.flag = c.flag;
        // Each case starts with this flag and the stale mask-3 bits set, so their removal is
        // checked whatever the notation style.
        style.spec.instflag = StaffInstFlag::NoStaffLines;
        style.mask1 = c.mask1;
        style.mask3 = 0x00C0;
        UpgradeStaffStyleMasks2012(style);
        EXPECT_EQ(style.mask1, c.expectedMask1) << c.name;
        EXPECT_EQ(style.mask3, c.expectedMask3) << c.name;
        EXPECT_EQ(style.spec.instflag, 0) << c.name;
    }
}

// The same source record is saved at two sizes. The 2010 size includes the second flag word, while
// the 72-byte size cuts it off, so after the conversion staff 2 still has 9 and staff 3 has the
// default 0.
TEST_F(StaffSpecUpgradeTest, OlderStaffRecordsAreWrittenInFull) {
    ScoreBuilder().Measures(1);
    StaffSpecData old;
    old.botLines = 1;
    old.altFlag2 = 9;
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::StaffSpec, 2, 0, &old, kStaffSpec2010Bytes));
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::StaffSpec, 3, 0, &old, kOldStaffSpecBytes));
    ConvertStaffSpecs2012();
    for (int16_t staff : {2, 3}) {
        EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, static_cast<uint16_t>(staff)) * kOtherInciSize, kStaffSpecBytes);
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadRecord(staff));
        EXPECT_EQ(spec.botLines, 1);
        EXPECT_EQ(spec.altFlag2, staff == 2 ? 9 : 0);
        EXPECT_EQ(spec.instUuid, UuidBytes{});
    }
}

TEST_F(StaffSpecUpgradeTest, TheBeatStaffRecordIsMadeInTheLayoutOfTheDocument) {
    ScoreBuilder().Measures(2, 3).Staff(1).Staff(2);
    // Counts the entries in layer 0 of the beat staff for one measure; 0 means that the staff has
    // not been filled yet.
    auto beats = [](int16_t measure) {
        TGRAF frame;
        frame.LoadLayer(kBeatStaff, measure, 0);
        return frame.GetEntryCount();
    };
    ASSERT_EQ(beats(1), 0);
    SetConvertingDocument(true);
    SetDataVersion(0x0B000105);
    SetUpBeatStaff();
    for (int16_t measure : {1, 2})
        EXPECT_EQ(beats(measure), 3) << "one note per beat of measure " << measure;
    // At this data version the new record is written at 72 bytes, not at the current size, so that
    // it matches the document's other staff records until they are converted.
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, static_cast<uint16_t>(kBeatStaff)) * kOtherInciSize,
              kOldStaffSpecBytes);
    for (int16_t staff : {1, 2})
        EXPECT_GT(InstToSlot(kFirstSpecialIUList, staff, -1), 0) << "the special list follows the score's";
    StaffSpec beat;
    // The short record is loaded while the converting flag is still set, and the copy is kept for
    // the comparison at the end.
    ASSERT_TRUE(beat.LoadRecord(kBeatStaff));
    SetConvertingDocument(false);
    SetDataVersion(kCurrentLayoutVersion);
    EXPECT_TRUE(beat.HasCustomLines());
    EXPECT_EQ(std::popcount(beat.GetCustomLineMask()), 1) << "one line";
    EXPECT_EQ(beat.clefs[0], 0);
    EXPECT_EQ(beat.GetStemDirection(), 2);
    // These bits must all be set; other bits of the flag word are not checked.
    EXPECT_EQ(beat.flag & 0x0669, 0x0669);

    ASSERT_TRUE(StaffSpec::SaveBeatStaff());
    StaffSpec current;
    ASSERT_TRUE(current.LoadRecord(kBeatStaff)) << "written in full outside an upgrade";
    // The comparison covers the first 72 bytes, which is all that the record made during the
    // upgrade stored.
    EXPECT_TRUE(std::memcmp(&current.Stored(), &beat.Stored(), kOldStaffSpecBytes) == 0);
}

TEST_F(StaffSpecUpgradeTest, StaffRecordsOfTheOldestLayoutAreWrittenWidened) {
    ScoreBuilder().Measures(1);
    StaffSpecData record = Oldest(StaffFlag::Tablature, 0, -4);
    // The line count lies within the oldest layout's bytes, so it has to survive the widening
    // unchanged.
    record.botLines = 6;
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::StaffSpec, 2, 0, &record, kOldestStaffSpecBytes));
    StaffSpecData current;
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::StaffSpec, 3, 0, &current, kStaffSpecBytes));
    WidenOldestStaffRecords();
    // The record grows from 36 to 72 bytes, an intermediate layout; bringing it to the current
    // size is left to a later conversion.
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, 2) * kOtherInciSize, kOldStaffSpecBytes);
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, 3) * kOtherInciSize, kStaffSpecBytes) << "other sizes stay";
    StaffSpecData widened;
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::StaffSpec, 2, 0, &widened, kOldStaffSpecBytes), kOldStaffSpecBytes);
    EXPECT_EQ(widened.botLines, 6);
    EXPECT_EQ(widened.vertTabNumOff, -1024);
    EXPECT_EQ(widened.lineSpace, 1536);
}
