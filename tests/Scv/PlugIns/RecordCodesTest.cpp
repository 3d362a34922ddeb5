// The families of the four-character record codes plug-ins name records by: Others, Details and texts, told by
// their first one or two characters.

#include "Scv/PlugIns/Host/Records/RecordCodes.h"

#include <gtest/gtest.h>

namespace {

// Checks how a record code is packed and how the family tests read it. A code holds four bytes
// with the first character highest, and the family tests are tried on codes that differ mainly in
// their first two. The last test ties the named constants to literal numbers.
TEST(RecordCodesTest, TheFirstCharactersTellTheFamily) {
    // 'o' is 0x6F and 't' is 0x74, so the shift by 16 drops 'M' and 'G' and leaves 0x6F74.
    EXPECT_EQ(MakeRecordCode('o', 't', 'M', 'G') >> 16, 0x6F74u) << "the first character is the highest byte";
    for (uint32_t code :
         {MakeRecordCode('o', 'n', 'x', 'x'), MakeRecordCode('o', 's', 'x', 'x'), MakeRecordCode('o', 't', 'M', 'G'),
          MakeRecordCode('S', 'O', 'M', 'S'), MakeRecordCode('O', '4', 'I', 'X')}) {
        EXPECT_TRUE(IsOthersRecordCode(code)) << code;
        EXPECT_FALSE(IsDetailsRecordCode(code)) << code;
    }
    // An upper-case D is enough whatever follows it, as "Dxxx" shows; the next test has the
    // lower-case "dx" refused.
    for (uint32_t code :
         {MakeRecordCode('d', 's', 'x', 'x'), MakeRecordCode('d', 't', 'D', 'F'), MakeRecordCode('e', 'd', 'C', 'N'),
          MakeRecordCode('S', 'D', 'G', 'F'), MakeRecordCode('S', 'd', 'x', 'x'), MakeRecordCode('D', 'x', 'x', 'x'),
          MakeRecordCode('E', '2', 'A', 'h')}) {
        EXPECT_TRUE(IsDetailsRecordCode(code)) << code;
        EXPECT_FALSE(IsOthersRecordCode(code)) << code;
    }
    EXPECT_TRUE(IsTextRecordCode(MakeRecordCode('t', 'x', 'v', 'e')));
    EXPECT_FALSE(IsTextRecordCode(MakeRecordCode('t', 'y', 'v', 'e')));
}

TEST(RecordCodesTest, ALowerCaseDOrAnSWithALowerCaseONamesNoFamily) {
    const uint32_t dx = MakeRecordCode('d', 'x', 'A', 'B');
    EXPECT_FALSE(IsDetailsRecordCode(dx));
    EXPECT_FALSE(IsOthersRecordCode(dx));
    // Case matters in the second character too: "SO" is Others and "Sd" is Details, but "So" is
    // neither.
    const uint32_t so = MakeRecordCode('S', 'o', 'A', 'B');
    EXPECT_FALSE(IsOthersRecordCode(so));
    EXPECT_FALSE(IsDetailsRecordCode(so));
    EXPECT_FALSE(IsTextRecordCode(so));
}

TEST(RecordCodesTest, TheNamedCodesHoldTheValuesPlugInsPass) {
    // The numbers are written out, so a changed constant fails here. In a counted code the second
    // byte is the count itself, not a digit: O11SY has 0x0B for 11 and D21HI has 0x15 for 21,
    // whereas the character '4' used above would be 0x34.
    const struct {
        uint32_t code, value;
    } cases[] = {{RecordCode::otDO, 0x6F74444F},  {RecordCode::O3DO, 0x4F03444F}, {RecordCode::O2BR, 0x4F024252},
                 {RecordCode::O2SS, 0x4F025353},  {RecordCode::O2pT, 0x4F027054}, {RecordCode::O8SY, 0x4F085359},
                 {RecordCode::O11SY, 0x4F0B5359}, {RecordCode::O4IX, 0x4F044958}, {RecordCode::O2DS, 0x4F024453},
                 {RecordCode::O2FY, 0x4F024659},  {RecordCode::E2Ch, 0x45024368}, {RecordCode::E3TP, 0x45035450},
                 {RecordCode::E2cn, 0x4502636E},  {RecordCode::E2Ah, 0x45024168}, {RecordCode::D21HI, 0x44154849},
                 {RecordCode::D21HY, 0x44154859}, {RecordCode::SOIS, 0x534F4953}, {RecordCode::SOMS, 0x534F4D53},
                 {RecordCode::SDGF, 0x53444746},  {RecordCode::SOTX, 0x534F5458}, {RecordCode::SOSD, 0x534F5344},
                 {RecordCode::otSD, 0x6F745344},  {RecordCode::pfPL, 0x7066504C}, {RecordCode::pfTs, 0x70665473}};
    for (const auto& c : cases)
        EXPECT_EQ(c.code, c.value) << std::hex << c.value;
}

} // namespace
