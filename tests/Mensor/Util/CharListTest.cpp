#include "Mensor/Util/CharList.h"

#include "Mensor/Util/ScvString.h"

#include "support/CleanState.h"

#include <string>

namespace {
using CharListTest = CleanStateTest;

std::string Bytes(const CHAR_LIST& list) {
    std::string s;
    for (int i = 0; i < list.GetSize(); ++i)
        s += list[i];
    return s;
}
} // namespace

TEST_F(CharListTest, NulTerminateAddsOneNulOnly) {
    CHAR_LIST list;
    EXPECT_FALSE(list.EndsWithNul());
    list.AppendText("ab");
    EXPECT_FALSE(list.EndsWithNul());
    list.NulTerminate();
    list.NulTerminate();
    EXPECT_EQ(Bytes(list), std::string("ab\0", 3));
    EXPECT_TRUE(list.EndsWithNul());
}

TEST_F(CharListTest, TextAndBytesAppendWithoutTerminators) {
    CHAR_LIST list;
    list << "key" << '=' << ""
         << "value";
    list.AppendChar('\n');
    list.AppendText(ScvString());
    EXPECT_EQ(list.AppendN(2, "xy\0", false), 10);
    EXPECT_EQ(list.AppendN(3, nullptr, false), 12);
    EXPECT_EQ(Bytes(list), std::string("key=value\nxy\0\0\0", 15));

    CHAR_LIST copy(list);
    copy << "!";
    EXPECT_EQ(list.GetSize(), 15);
    EXPECT_EQ(copy.GetSize(), 16);
}

TEST_F(CharListTest, RefusedMemoryLeavesTheBytes) {
    CHAR_LIST list;
    list.AppendText("0123456789012345678901234567890"); // 31 of 32 bytes
    HeapFailNextAllocations(1);
    list << "ab";
    EXPECT_EQ(list.GetSize(), 31);
    list.AppendChar('a'); // fits the block: no heap call
    EXPECT_EQ(list.GetSize(), 32);
    EXPECT_EQ(list[31], 'a');
}

TEST_F(CharListTest, AByteStringAppendsItsCharactersWithoutItsNul) {
    CHAR_LIST list;
    list.AppendText(ScvString("name"));
    list.AppendText(ScvString("s\xE9", 2));
    EXPECT_EQ(Bytes(list), "names\xE9");
    EXPECT_FALSE(list.EndsWithNul());
}
