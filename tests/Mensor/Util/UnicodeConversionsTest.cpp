#include "Mensor/Util/UnicodeConversions.h"
#include "Mensor/Util/ScvUString.h"
#include "support/CleanState.h"

#include <string>
#include <vector>

namespace {
std::u16string Text(const ScvUString& s) { return s.GetText(); }
std::u16string Units(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), s.length()); }
} // namespace

class UnicodeConversionsTest : public CleanStateTest {};

TEST_F(UnicodeConversionsTest, UnicodeStringPivotStopsAtTheFirstZeroUnit) {
    EXPECT_EQ(Text(ToScvUString(icu::UnicodeString(u"ab\0c", 4))), u"ab");
    EXPECT_TRUE(ToScvUString(icu::UnicodeString()).UsesSharedBuffer());
    EXPECT_EQ(Units(ToUnicodeStringFromScvUString(ScvUString(u"x\U0001F600"))), u"x\U0001F600");
    EXPECT_TRUE(ToUnicodeStringFromScvUString(ScvUString()).isEmpty());
}

TEST_F(UnicodeConversionsTest, SplitKeepsEmptyPiecesAndAppends) {
    struct Case {
        const char16_t* text;
        const char16_t* separator;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {u"a--b", u"--", {u"a", u"b"}},
        {u"a--", u"--", {u"a", u""}},
        {u"--", u"--", {u"", u""}},
        {u"abc", u"", {u"abc"}},
        {u"", u"-", {}},
        {u"/x//y", u"/", {u"", u"x", u"", u"y"}},
    };
    for (const Case& c : cases) {
        std::vector<icu::UnicodeString> pieces{icu::UnicodeString(u"kept")};
        int n = SplitUnicodeString(icu::UnicodeString(c.text), icu::UnicodeString(c.separator), pieces);
        ASSERT_EQ(n, static_cast<int>(c.pieces.size()) + 1);
        EXPECT_EQ(Units(pieces[0]), u"kept");
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(Units(pieces[i + 1]), c.pieces[i]);
    }
}

TEST_F(UnicodeConversionsTest, CodePointReadersAndWriter) {
    const WCHAR pair[] = {0xD83D, 0xDE00, u'a', 0};
    uint32_t cp = 0;
    EXPECT_EQ(NextCodePoint(pair, 0, &cp), 2);
    EXPECT_EQ(cp, 0x1F600u);
    EXPECT_EQ(NextCodePoint(pair, 2, &cp), 3);
    EXPECT_EQ(cp, u'a');
    EXPECT_EQ(NextCodePoint(pair, 1, nullptr), 2);
    const WCHAR lone[] = {u'x', 0xD83D, 0};
    EXPECT_EQ(NextCodePoint(lone, 1, &cp), 2); // never steps over the terminator
    EXPECT_EQ(cp, 0xD83Du);

    WCHAR out[4] = {};
    int count = 0;
    EXPECT_EQ(EncodeUTF16(0x1F600, out, 1, count), out); // no room: nothing written, still counted
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], 0);
    WCHAR* end = EncodeUTF16(0x1F600, out, 4, count);
    end = EncodeUTF16(0x20AC, end, 2, count);
    EXPECT_EQ(end, out + 3);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::u16string(out, 3), u"\U0001F600\u20AC");
    EXPECT_EQ(EncodeUTF16(0x41, nullptr, 9, count), nullptr);
    EXPECT_EQ(count, 6);

    struct Case {
        const char* bytes;
        int index;
        uint32_t value;
        int next;
    } cases[] = {
        {"\xE2\x82\xAC", 0, 0x20AC, 3}, {"\x80", 0, 0x80, 1},
        {"a\xC3\xA9", 1, 0xE9, 3},      {"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
        {"\xF8\x88", 0, 0xF8, 1}, // not a lead byte
        {"\xE2\x82", 0, 0x82, 2}, // a NUL ends the sequence early
        {"\xC3(", 0, 0xE8, 2},    // continuation bytes are not validated
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(DecodeUTF8(reinterpret_cast<const unsigned char*>(c.bytes), c.index, &value), c.next) << c.bytes;
        EXPECT_EQ(value, c.value) << c.bytes;
    }
}
