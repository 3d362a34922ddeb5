// The staff systems of the layouts before 3.8b2: the older one-incident record with its staff percentage and
// resize records becomes the current system record, and the older records go.

#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSystemUpgrade.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

void PutRecord(int16_t tag, uint16_t cmper, std::array<int16_t, 6> words) {
    ASSERT_TRUE(SaveOtherInci(tag, cmper, 0, words.data()));
}

} // namespace

TEST_F(ScoreTest, OlderSystemRecordsBecomeTheCurrentSystemRecord) {
    ScoreBuilder().Measures(12).Staff(1);
    // System 1: a staff percentage of 80 with its second flag, a resize of 85% over measures to 9.
    PutRecord(OtherTag::StaffSystemSpec, 1, {10, 20, 30, 40, 5, 0x0080 | 0x0800 | 0x0010});
    PutRecord(OtherTag::OldStaffSystemPercent, 1, {80, 0, 0, 0, 0, 0x2000});
    const int32_t stretch = 8500;
    std::array<int16_t, 6> resize{0, 9, 0, 0, 0, 0x0400};
    std::memcpy(reinterpret_cast<unsigned char*>(resize.data()) + 6, &stretch, sizeof stretch);
    PutRecord(OtherTag::SystemResize, 1, resize);
    // System 2: a percentage record of 0 counts as none; system 3 has no records of its own.
    PutRecord(OtherTag::StaffSystemSpec, 2, {1, 2, 3, 4, 10, 0x0800});
    PutRecord(OtherTag::OldStaffSystemPercent, 2, {0, 0, 0, 0, 0, 0x2000});
    PutRecord(OtherTag::StaffSystemSpec, 3, {1, 2, 3, 4, 11, 0});

    ConvertStaffSystemSpecs();

    StaffSystemSpec s;
    ASSERT_TRUE(s.Load(1));
    EXPECT_EQ((std::array<int16_t, 5>{s.top, s.left, s.right, s.bottom, s.mestart}),
              (std::array<int16_t, 5>{10, 20, 30, 40, 5}));
    EXPECT_EQ(s.staveflag, 0x0010 | 0x0002 | 0x0004);
    EXPECT_EQ(s.mend, 9);
    EXPECT_EQ(s.GetHorzPercent(), 8500);
    EXPECT_EQ(s.ssysPercent, 80);
    EXPECT_EQ(s.staffHeight, kStandardStaffHeight);
    EXPECT_TRUE(s.HasIUList());
    for (int16_t n : {2, 3}) {
        ASSERT_TRUE(s.Load(n)) << n;
        EXPECT_EQ(s.staveflag, 0x0001) << n;
        EXPECT_EQ(s.ssysPercent, 100) << n;
        EXPECT_EQ(s.GetHorzPercent(), 0) << n;
    }
    EXPECT_FALSE(OtherInciExists(OtherTag::SystemResize, 1, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::OldStaffSystemPercent, 2, 0));
}
