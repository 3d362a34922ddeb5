// The families of the four-character record codes plug-ins name records by: Others, Details and texts, told by
// their first one or two characters.

#include "Scv/PlugIns/Host/Records/RecordCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordCodesTest, TheFirstCharactersTellTheFamily) {
    EXPECT_EQ(MakeRecordCode('o', 't', 'M', 'G') >> 16, 0x6F74u) << "the first character is the highest byte";
    for (uint32_t code :
         {MakeRecordCode('o', 'n', 'x', 'x'), MakeRecordCode('o', 's', 'x', 'x'), MakeRecordCode('o', 't', 'M', 'G'),
          MakeRecordCode('S', 'O', 'M', 'S'), MakeRecordCode('O', '4', 'I', 'X')}) {
        EXPECT_TRUE(IsOthersRecordCode(code)) << code;
        EXPECT_FALSE(IsDetailsRecordCode(code)) << code;
    }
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
    const uint32_t so = MakeRecordCode('S', 'o', 'A', 'B');
    EXPECT_FALSE(IsOthersRecordCode(so));
    EXPECT_FALSE(IsDetailsRecordCode(so));
    EXPECT_FALSE(IsTextRecordCode(so));
}

} // namespace
