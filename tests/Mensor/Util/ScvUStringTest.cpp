/*
 * Checks ScvUString, a text of 16-bit units, from construction and editing through search,
 * conversion, comparison and formatting. The tests build their own strings and read most of them
 * back through Text, which stops at the first zero unit; whatever lies behind a zero is checked
 * through CharPtrAt instead. Capacity, length unit and use of the shared buffer are checked apart
 * from the text, because equal texts may be stored differently. The editing test also counts the
 * messages in ui, so a report raised by an edit is part of the expected result.
 */
#include "Mensor/Util/ScvUString.h"
#include "support/CleanState.h"

#include <climits>
#include <functional>
#include <new>
#include <string>
#include <unicode/unistr.h>

namespace {
std::u16string Text(const ScvUString& s) {
    // The conversion copies the units, so expectations compare contents; comparing two GetText
    // results directly would compare addresses.
    return s.GetText();
}
} // namespace

class ScvUStringTest : public CleanStateTest {};

TEST_F(ScvUStringTest, EmptyStringsShareOneBufferAndGrowInSixtyFourUnitSteps) {
    // The cast gives the null a type; a bare nullptr would fit more than one of the pointer
    // constructors.
    for (const ScvUString& s : {ScvUString(), ScvUString(static_cast<const WCHAR*>(nullptr)), ScvUString(u"")}) {
        EXPECT_TRUE(s.UsesSharedBuffer());
        EXPECT_EQ(s.GetCapacity(), 0);
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_NE(s.CharPtrAt(0), nullptr);
        // With capacity 0 the terminating zero at index 0 can still be read, but nothing beyond
        // it.
        EXPECT_EQ(s.CharPtrAt(1), nullptr);
    }

    ScvUString s;
    // Asking for a writable unit must first move the string to a buffer of its own, or a write
    // would show up in the other empty strings.
    WCHAR* first = s.WritableCharPtrAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(s.GetCapacity(), 64);
    EXPECT_EQ(s.GetLengthUnit(), 2);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(*s.CharPtrAt(i), 0) << i;
    // The last of the 64 units is never handed out here: index 62 is the highest readable one.
    EXPECT_EQ(s.CharPtrAt(63), nullptr);

    struct Case {
        // Capacity is n + 2 rounded up to a multiple of 64. 62 needs exactly 64 units and stays in
        // one step, while 63 needs 65 and moves to 128; 127 needs 129 and moves to 192.
        int n, capacity;
    } sizes[] = {{1, 64}, {62, 64}, {63, 128}, {126, 128}, {127, 192}};
    for (const Case& c : sizes) {
        ASSERT_TRUE(s.Resize(c.n));
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.n;
    }
    // Shrinking to nothing gives the own buffer up again instead of keeping 192 units.
    s.Resize(0);
    EXPECT_TRUE(s.UsesSharedBuffer());
    EXPECT_EQ(s.WritableCharPtrAt(-1), nullptr);
}

TEST_F(ScvUStringTest, LengthUnitKeepsTheLastRequestedSizeCapped) {
    ScvUString s(std::u16string(300, u'x').c_str());
    EXPECT_EQ(s.GetLengthUnit(), 255);
    // 300 + 2 is 302, and the next multiple of 64 is 320. The length unit stops at 255, so it
    // can't serve as the length of a long text.
    EXPECT_EQ(s.GetCapacity(), 320);
    s.Delete(0, 200);
    EXPECT_EQ(s.GetStrLength(), 100);
    // A delete shortens the text but leaves both the length unit and the buffer size as they were.
    EXPECT_EQ(s.GetLengthUnit(), 255);
    EXPECT_EQ(s.GetCapacity(), 320);
    EXPECT_EQ(*s.CharPtrAt(100), 0); // the units the delete freed are zero again
    EXPECT_EQ(*s.CharPtrAt(299), 0);

    ScvUString hello(u"hello");
    hello.Resize(3);
    // Resizing below the length cuts the text; the three units left make 6 bytes.
    EXPECT_EQ(Text(hello), u"hel");
    EXPECT_EQ(hello.GetByteLength(), 6);

    *hello.WritableCharPtrAt(0) = 0;
    // Emptiness follows the first unit, so a zero written there is enough, without a resize and
    // with later units still in the buffer.
    EXPECT_TRUE(hello.IsEmpty());
}

TEST_F(ScvUStringTest, EditingFollowsThePositionRules) {
    // Inserting at -1 or at the length appends, and any position further out leaves the text
    // alone. A delete whose range passes the end is refused whole, not clipped: Delete(2, 10) on
    // five units changes nothing. ReplaceParameter changes the first match and leaves a second
    // one, and a null marker works as ^.
    struct Case {
        const char16_t* start;
        // The edit works on the live string, because some cases feed it its own text.
        // Insert(s.GetText(), 1), s = s.GetText() + 1 and s += s go wrong if the buffer is shifted
        // or freed before the argument has been read.
        std::function<void(ScvUString&)> edit;
        // SetWidth cuts at its position argument: 123456 at width 4 and position 1 loses two units
        // from index 1 and gives 1456. PadTo only lengthens, so a width of 1 leaves 12 alone.
        const char16_t* result;
    } cases[] = {
        {u"xy", [](ScvUString& s) { s.Insert(u"ab", 1); }, u"xaby"},
        {u"xy", [](ScvUString& s) { s.Insert(u"ab", -1); }, u"xyab"},
        {u"xy", [](ScvUString& s) { s.Insert(u"ab", 2); }, u"xyab"},
        {u"xy", [](ScvUString& s) { s.Insert(u"ab", 3); }, u"xy"},
        {u"xy", [](ScvUString& s) { s.Insert(u"ab", 4); }, u"xy"},
        {u"xy", [](ScvUString& s) { s.Insert(static_cast<const WCHAR*>(nullptr), 0); }, u"xy"},
        {u"hello", [](ScvUString& s) { s.Delete(2, 10); }, u"hello"},
        {u"hello", [](ScvUString& s) { s.Delete(-1, 2); }, u"hello"},
        {u"hello", [](ScvUString& s) { s.Delete(5, 1); }, u"hello"},
        {u"hello", [](ScvUString& s) { s.Delete(1, 3); }, u"ho"},
        {u"hello", [](ScvUString& s) { s.Truncate(9); }, u"hello"},
        {u"123456", [](ScvUString& s) { s.SetWidth(4, u'0'); }, u"1234"},
        {u"123456", [](ScvUString& s) { s.SetWidth(4, u'0', 1); }, u"1456"},
        {u"12", [](ScvUString& s) { s.SetWidth(4, u'0'); }, u"1200"},
        {u"12", [](ScvUString& s) { s.PadTo(4, u'-', 0); }, u"--12"},
        {u"12", [](ScvUString& s) { s.PadTo(1, u'-', 0); }, u"12"},
        {u"ab", [](ScvUString& s) { s.ReplaceAll(u"", u"-"); }, u"-a-b"},
        {u"a.b.c", [](ScvUString& s) { s.ReplaceAll(u".", u"::"); }, u"a::b::c"},
        {u"aab", [](ScvUString& s) { s.ReplaceAll(u"ab", u"b"); }, u"b"}, // tested again after each change
        {u"^1 ^2 ^2", [](ScvUString& s) { s.ReplaceParameter(2, u"two", u"^"); }, u"^1 two ^2"},
        {u"%3%", [](ScvUString& s) { s.ReplaceParameter(3, u"x", u'%'); }, u"x%"},
        {u"^4", [](ScvUString& s) { s.ReplaceParameter(4, u"y", static_cast<const WCHAR*>(nullptr)); }, u"y"},
        {u"end.,.", [](ScvUString& s) { s.TrimRightChars(u".,"); }, u"end"},
        {u",,", [](ScvUString& s) { s.TrimRightChars(u".,"); }, u""},
        {u"ab", [](ScvUString& s) { s.Insert(s.GetText(), 1); }, u"aabb"}, // own text inserted
        {u"abc", [](ScvUString& s) { s = s.GetText() + 1; }, u"bc"},
        {u"ab", [](ScvUString& s) { s += s; }, u"abab"},
        {u"x", [](ScvUString& s) { s += u'y'; }, u"xy"},
    };
    for (const Case& c : cases) {
        ScvUString s(c.start);
        c.edit(s);
        // Narrowing the start text unit by unit for the message loses nothing, since the start
        // texts are all ASCII.
        EXPECT_EQ(Text(s), c.result) << std::string(c.start, c.start + std::char_traits<char16_t>::length(c.start));
    }
    // Only the insert two past the end reached the overrun report.
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(ScvUStringTest, MidAndSearchAnswerInUnits) {
    ScvUString s(u"hello world");
    EXPECT_EQ(Text(s.Mid(6, 5)), u"world");
    // A count past the end is clipped here, unlike in Delete: five units remain from index 6.
    EXPECT_EQ(Text(s.Mid(6, 50)), u"world");
    // A start equal to the length, 11, is valid and gives an empty string without a buffer of its
    // own.
    EXPECT_TRUE(s.Mid(11, 3).UsesSharedBuffer());
    EXPECT_TRUE(s.Mid(-1, 3).IsEmpty());
    EXPECT_EQ(s.Find(u"o"), 4);
    EXPECT_EQ(s.Find(u"o", 5), 7);
    // The match starts at 6, before the search start of 7, so it doesn't count.
    EXPECT_EQ(s.Find(ScvUString(u"world"), 7), -1);
    EXPECT_EQ(s.FindOneOf(u"wr", 0), 6);
    EXPECT_EQ(s.FindOneOf(u"z", 0), -1);
    // The last l is at 9, behind the last o at 7; the order within the set doesn't matter.
    EXPECT_EQ(s.FindLastOneOf(u"lo"), 9);
}

TEST_F(ScvUStringTest, TrimsUseIcuWhiteSpace) {
    // Trimming stops at the first unit that isn't white space. In the third case the trailing
    // U+202F stays and so shields the U+0085 before it, which TrimRight does remove in the next
    // case. Stripping the blank between two lone surrogates leaves them side by side as a pair.
    struct Case {
        const char16_t* text;
        void (ScvUString::*op)();
        const char16_t* result;
    } cases[] = {
        {u"\u00A0x", &ScvUString::TrimLeft, u"\u00A0x"}, // no-break space is not white space
        {u"\u2003x", &ScvUString::TrimLeft, u"x"},
        {u"\u3000\u2028x\u0085\u202F", &ScvUString::Trim, u"x\u0085\u202F"},
        {u"x\u0085 \t", &ScvUString::TrimRight, u"x"},
        {u"a \u3000b\u00A0c\u2007", &ScvUString::StripWhitespace, u"ab\u00A0c\u2007"},
        {u" \U0001F600 ", &ScvUString::Trim, u"\U0001F600"},
        {u"\xD83D \xDE00", &ScvUString::StripWhitespace, u"\xD83D\xDE00"}, // lone surrogates stay
        {u" \t\r\n", &ScvUString::Trim, u""},
    };
    for (const Case& c : cases) {
        ScvUString s(c.text);
        (s.*c.op)();
        EXPECT_EQ(Text(s), c.result);
    }
}

TEST_F(ScvUStringTest, CaseMappingIsFullAndMayChangeTheLength) {
    // One unit may become two, as sharp s becomes SS and takes the word from 6 to 7 units, so a
    // mapping done in place within the old length would cut the result.
    struct Case {
        const char16_t* text;
        bool upper;
        const char16_t* result;
    } cases[] = {
        {u"stra\u00DFe", true, u"STRASSE"},          {u"\u0149", true, u"\u02BCN"}, {u"\u0130", false, u"i\u0307"},
        {u"\U00010428x", true, u"\U00010400X"}, // a supplementary letter maps as one code point
        {u"\u00C9T\u00C9", false, u"\u00E9t\u00E9"},
    };
    for (const Case& c : cases) {
        ScvUString s(c.text);
        c.upper ? s.ToUpper() : s.ToLower();
        EXPECT_EQ(Text(s), c.result);
    }
}

TEST_F(ScvUStringTest, CodePointsAndByteSwapping) {
    ScvUString s;
    // A code point above U+FFFF is stored as two units: 0x1F600 gives D83D and DE00.
    s.AppendCodePoint(0x1F600);
    s.AppendCodePoint(0x41);
    EXPECT_EQ(Text(s), u"\xD83D\xDE00\x41");
    // Bytes swap within a unit while the units keep their order: D83D becomes 3DD8 and 0041
    // becomes 4100.
    s.SwapUnitBytes();
    EXPECT_EQ(Text(s), u"\x3DD8\x00DE\x4100");
}

TEST_F(ScvUStringTest, ConstructionFromBytesGoesThroughTheAnsiCodePage) {
    // Byte 0x80 must become the euro sign, as in Windows-1252; widening the byte as it is would
    // give U+0080.
    EXPECT_EQ(Text(ScvUString("caf\xE9 \x80")), u"caf\u00E9 \u20AC");
    EXPECT_EQ(Text(ScvUString("abcdef", 3)), u"abc");
    ScvUString wideCount(u"ab\0cd", 5); // stops at the 0 unit, sized for the count
    EXPECT_EQ(Text(wideCount), u"ab");
    EXPECT_EQ(wideCount.GetLengthUnit(), 5);

    ScvUString one('A');
    EXPECT_EQ(Text(one), u"A");
    EXPECT_EQ(one.GetCapacity(), 64);
    EXPECT_EQ(one.GetLengthUnit(), 1);
    EXPECT_EQ(Text(ScvUString('\xE9')), u"\u00E9"); // not the sign-extended U+FFE9

    icu::UnicodeString withZero(u"ab\0c", 4);
    ScvUString kept(withZero);
    // The length counts to the first zero, yet all four units were copied, so the c behind the
    // zero is still there.
    EXPECT_EQ(kept.GetStrLength(), 2);
    EXPECT_EQ(*kept.CharPtrAt(3), u'c');
}

TEST_F(ScvUStringTest, CopiesOwnTheirBuffersAndMovesEmptyTheSource) {
    ScvUString a(u"text");
    ScvUString b(a);
    // Different addresses show that the copy has its own buffer; sharing one would let an edit or
    // a destructor reach the other string.
    EXPECT_NE(a.GetText(), b.GetText());
    ScvUString c(std::move(a));
    // Reading the source after the move is intended: it must be a usable empty string, as the
    // assignment to it below relies on.
    EXPECT_TRUE(a.UsesSharedBuffer());
    EXPECT_EQ(Text(c), u"text");
    a = c;
    EXPECT_EQ(Text(a), u"text");
    // Self-assignment must not free the buffer before copying from it.
    a = a;
    EXPECT_EQ(Text(a), u"text");
    a.Clear();
    EXPECT_TRUE(a.UsesSharedBuffer());
    EXPECT_EQ(Text(b + c), u"texttext");

    // Raw storage has no destructor call of its own, so DestroyScvUString ends the object's life
    // exactly once. alignas is needed because a plain byte array may be misaligned for the class.
    alignas(ScvUString) unsigned char storage[sizeof(ScvUString)];
    ScvUString* placed = new (storage) ScvUString(u"freed by the plain entry point");
    DestroyScvUString(placed); // the leak checker fails the run if the buffer stays
}

TEST_F(ScvUStringTest, FormattedConstructionUsesTheWideFormatter) {
    ScvUString number = ScvUString::Format("%d", 12345);
    EXPECT_EQ(Text(number), u"12345");
    EXPECT_EQ(number.GetCapacity(), 64);
    EXPECT_EQ(number.GetLengthUnit(), 5);
    // Even with a narrow format, %s takes wide text and bytes need %hs; mixing them up would read
    // the argument with the wrong unit size.
    EXPECT_EQ(Text(ScvUString::Format("%s and %hs", u"wide\u20AC", "bytes")), u"wide\u20AC and bytes");
    EXPECT_EQ(Text(ScvUString::Format("caf\xE9 %d", 1)), u"caf\u00E9 1"); // the format is ANSI
    EXPECT_EQ(Text(ScvUString::Format(u"%s=%.2f", u"x", 0.5)), u"x=0.50");
    EXPECT_TRUE(ScvUString::Format(u"%s", u"").UsesSharedBuffer());
    EXPECT_TRUE(ScvUString::Format(u"bad %n", nullptr).UsesSharedBuffer()); // a failing format gives ""
}

TEST_F(ScvUStringTest, NumberTexts) {
    EXPECT_EQ(Text(ScvUString::int_to_String(-42)), u"-42");
    // The magnitude 2147483648 is one more than INT32_MAX, so negating first would overflow.
    EXPECT_EQ(Text(ScvUString::long_to_String(INT32_MIN)), u"-2147483648");
    EXPECT_EQ(Text(ScvUString::float_to_String(1.5f)), u"1.500000");
    EXPECT_EQ(Text(ScvUString::hex_to_String(0xBEEF)), u"BEEF");
    // Too long for 64 units: kept whole rather than cut.
    ScvUString big = ScvUString::double_to_String(1e100);
    // 1e100 has 101 digits before the point; the point and six decimals add 7.
    EXPECT_EQ(big.GetStrLength(), 101 + 7);
    EXPECT_EQ(Text(big).substr(0, 5), u"10000");

    // Parsing skips leading blanks and stops at the first character that doesn't fit. For -7.75e1
    // the integer readers stop at the point and give -7, while the floating ones take the exponent
    // and give -77.5.
    struct Case {
        const char16_t* text;
        int i;
        double d;
    } cases[] = {{u" 42abc", 42, 42.0}, {u"abc", 0, 0.0}, {u"-7.75e1", -7, -77.5}, {u"+3.5", 3, 3.5}};
    for (const Case& c : cases) {
        ScvUString s(c.text);
        EXPECT_EQ(s.ToInt(), c.i);
        EXPECT_EQ(s.ToLong(), c.i);
        EXPECT_DOUBLE_EQ(s.ToDouble(), c.d);
        EXPECT_FLOAT_EQ(s.ToFloat(), static_cast<float>(c.d));
    }
    // A value out of range is held at the limit instead of wrapping.
    EXPECT_EQ(ScvUString(u"99999999999").ToLong(), INT32_MAX);
}

TEST_F(ScvUStringTest, ComparisonIsByUnsignedUnitsAndFoldsOnlyAscii) {
    EXPECT_EQ(compare(ScvUString(u"abc"), ScvUString(u"abc")), 0);
    EXPECT_EQ(compare(ScvUString(u"ab"), ScvUString(u"abc")), -1);
    // As a signed 16-bit value U+FFFF would be -1 and sort before A.
    EXPECT_EQ(compare(ScvUString(u"\uFFFF"), ScvUString(u"A")), 1);
    // The first unit, D83D, is below FFFD although the code point is above it.
    EXPECT_EQ(compare(ScvUString(u"\U0001F600"), ScvUString(u"\uFFFD")), -1); // units, not code points
    EXPECT_EQ(CompareWide(u"", u""), 0);
    EXPECT_EQ(CompareWide(u"b", u"ab"), 1);
    EXPECT_EQ(CompareWide(u"\u00E9", u"\u00E9t"), -1);
    EXPECT_NE(icompare(ScvUString(u"\u00C9"), ScvUString(u"\u00E9")), 0);
    EXPECT_EQ(icompare(ScvUString(u"E"), ScvUString(u"e")), 0);
    EXPECT_TRUE(ScvUString(u"a") < ScvUString(u"b"));
    EXPECT_TRUE(ScvUString(u"b") >= ScvUString(u"b"));
    EXPECT_TRUE(ScvUString() == ScvUString(u""));
}

TEST_F(ScvUStringTest, UuidText) {
    uint8_t bytes[16];
    // Each byte gets two equal hex digits, 00 to ff, so the text shows where every byte went.
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i * 0x11);
    // Bytes appear in memory order; reading the first group as a little-endian number would start
    // the text with 33221100.
    EXPECT_EQ(Text(ScvUString::FromUUID(bytes)), u"00112233-4455-6677-8899-aabbccddeeff");
}
