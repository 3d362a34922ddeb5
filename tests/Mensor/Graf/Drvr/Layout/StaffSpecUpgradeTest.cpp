// Staff records of the oldest layout widened to the 72-byte layout: the tablature offset and fret instrument of
// bytes 2 and 3, the defaults of the fields the short record lacks, and the repeat dots centred on custom lines.
#include "Mensor/Graf/Drvr/Layout/StaffSpecUpgrade.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/FretInst.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class StaffSpecUpgradeTest : public ScoreTest {};

StaffSpecData Oldest(uint16_t flag, uint8_t fretInst, int8_t tabOffset) {
    StaffSpecData record;
    std::memset(static_cast<void*>(&record), 0xAB, sizeof record); // what lies after the 36 bytes must not count
    uint8_t bytes[kOldestStaffSpecBytes] = {};
    bytes[2] = fretInst;
    bytes[3] = static_cast<uint8_t>(tabOffset);
    std::memcpy(bytes + 10, &flag, sizeof flag);
    std::memcpy(static_cast<void*>(&record), bytes, sizeof bytes);
    return record;
}

} // namespace

TEST_F(StaffSpecUpgradeTest, ATablatureRecordTakesItsOffsetAndFretInstrumentFromBytesTwoAndThree) {
    ScoreBuilder().Measures(1);
    int16_t option[kOtherInciSize / 2] = {0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::OptionBlock06, 0xFFFE, 0, option));
    StaffSpecData record = Oldest(StaffFlag::Tablature, 2, -4);
    WidenOldestStaffRecord(record);
    EXPECT_EQ(record.vertTabNumOff, -1024);
    EXPECT_EQ(record.fretInstID, ConvertOldFretInstNumber(2));
    EXPECT_EQ(record.capoLowFret, 0);
    EXPECT_EQ(record.moreFlags, 0x241F & 0xDFE4) << "no tablature-number option in the document";
    EXPECT_EQ(record.lineSpace, 1536);
    EXPECT_EQ(record.horzStemOffUp, 0);
    EXPECT_EQ(record.vertStemEndOffDown, 0);

    option[0] = 1;
    ASSERT_TRUE(SaveOtherInci(OtherTag::OptionBlock06, 0xFFFE, 0, option));
    record = Oldest(StaffFlag::Tablature, 2, 3);
    WidenOldestStaffRecord(record);
    EXPECT_EQ(record.moreFlags, (0x241F & 0xDFE4) | 0x0800);
    EXPECT_EQ(record.vertTabNumOff, 768);

    record = Oldest(StaffFlag::Tablature | StaffFlag::Percussion, 2, 0);
    WidenOldestStaffRecord(record);
    EXPECT_EQ(record.moreFlags, 0x241F) << "percussion wins over tablature";
    EXPECT_EQ(record.fretInstID, 0);
}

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
        lines.Stored() = record;
        if (c.mask)
            lines.SetCustomLineMask(c.mask);
        std::memcpy(static_cast<void*>(&record), &lines.Stored(), kOldestStaffSpecBytes);
        WidenOldestStaffRecord(record);
        EXPECT_EQ(record.repeatDotsOff[1], c.upper) << std::hex << c.mask;
        EXPECT_EQ(record.repeatDotsOff[0], c.lower) << std::hex << c.mask;
    }
}
