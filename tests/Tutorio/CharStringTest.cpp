/*
 * Checks how CharString manages its storage, then how its edits behave. An empty string points at
 * one shared buffer and moves to a private one on its first write or on a mutable At; private
 * capacity grows in steps of 64 bytes. In the editing test each step starts from the text the
 * previous one left, so the order of the calls matters.
 */
#include "Tutorio/CharString.h"

#include "support/CleanState.h"

#include <string>

namespace {

using kvLib::CharString;

class CharStringTest : public CleanStateTest {};

TEST_F(CharStringTest, EmptyStringsUseTheSharedBufferUntilTheirFirstWrite) {
    CharString a;
    CharString b(static_cast<const char*>(nullptr));
    CharString c("");
    EXPECT_TRUE(a.UsesSharedBuffer());
    EXPECT_TRUE(b.UsesSharedBuffer());
    EXPECT_TRUE(c.UsesSharedBuffer());
    EXPECT_EQ(a.GetText(), c.GetText());
    EXPECT_EQ(a.GetCapacity(), 0);
    c.Append("x");
    EXPECT_EQ(c.GetCapacity(), 64);
    EXPECT_STREQ(a.GetText(), "");
}

TEST_F(CharStringTest, AtGivesAPrivateZeroFilledBufferBeforeAnyWrite) {
    CharString s;
    char* p = s.At(3);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(s.UsesSharedBuffer());
    EXPECT_EQ(s.GetCapacity(), 64);
    // The length byte holds the size set aside, not the length of the text: index 3 asks for 3 + 2
    // = 5, while GetLength still stops at the zero in byte 0.
    EXPECT_EQ(s.GetLengthByte(), 5);
    *p = 'z';
    EXPECT_EQ(s.GetLength(), 0) << "bytes 0 to 2 are still zero";
    EXPECT_STREQ(CharString().GetText(), "");
    EXPECT_EQ(s.At(-1), nullptr);

    CharString small("ab");
    char* far = small.At(100);
    ASSERT_NE(far, nullptr);
    EXPECT_GE(small.GetCapacity(), 103) << "a byte past a private buffer grows it";
    EXPECT_STREQ(small.GetText(), "ab");
}

TEST_F(CharStringTest, SetLengthStepsAndLengthByte) {
    struct Case {
        int32_t n;
        int32_t capacity;
        int lengthByte;
    };
    // Capacity is n + 2 rounded up to a multiple of 64: 62 needs 64 and fits one step, 63 needs 65
    // and takes 128. The length byte stops at 255, so 300 is recorded as 255.
    for (const Case& c : {Case{1, 64, 1}, Case{62, 64, 62}, Case{63, 128, 63}, Case{126, 128, 126}, Case{127, 192, 127},
                          Case{300, 320, 255}}) {
        CharString s("abcd");
        EXPECT_TRUE(s.SetLength(c.n));
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.n;
        EXPECT_EQ(s.GetLengthByte(), c.lengthByte) << c.n;
        EXPECT_EQ(std::string(s.GetText()), std::string("abcd").substr(0, static_cast<size_t>(c.n))) << c.n;
    }
    CharString s("abcd");
    EXPECT_TRUE(s.SetLength(0));
    EXPECT_TRUE(s.UsesSharedBuffer());
    EXPECT_FALSE(s.SetLength(INT32_MAX));
    EXPECT_TRUE(s.UsesSharedBuffer());
}

TEST_F(CharStringTest, EditsAndCopies) {
    CharString s("abcdef");
    s.Delete(3, 10);
    // A range that runs past the end is ignored whole, not cut short: 3 + 10 exceeds the 6
    // characters.
    EXPECT_STREQ(s.GetText(), "abcdef");
    s.Delete(1, 2);
    EXPECT_STREQ(s.GetText(), "adef");
    s.Insert("XY", 1);
    EXPECT_STREQ(s.GetText(), "aXYdef");
    // Source and target are the same buffer here and in the Assign below, so the text has to
    // survive growth or overlap while it is being read.
    s.Append(s);
    EXPECT_STREQ(s.GetText(), "aXYdefaXYdef");
    s.Assign(s.GetText() + 6);
    EXPECT_STREQ(s.GetText(), "aXYdef");
    CharString copy(s);
    EXPECT_NE(copy.GetText(), s.GetText());
    CharString moved(std::move(copy));
    EXPECT_STREQ(moved.GetText(), "aXYdef");
    CharString padded(" \t a b \r\n");
    padded.Trim();
    EXPECT_STREQ(padded.GetText(), "a b");
    EXPECT_STREQ(CharString("abcdef", 3).GetText(), "abc");
    EXPECT_STREQ(CharString::Format("%ld|%s", 42L, "x").GetText(), "42|x");
    EXPECT_TRUE(kvLib::EqualsNoCase(CharString("Section"), CharString("sECTION")));
    EXPECT_FALSE(kvLib::EqualsNoCase(CharString("abc"), CharString("ab")));
    EXPECT_FALSE(kvLib::EqualsNoCase(CharString("\xC9"), CharString("\xE9"))) << "ASCII only";
}

} // namespace
