/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, for whole texts and for one code
 * point at a time. Tables pair bytes with units: well-formed pairs must convert both ways, while
 * an ill-formed text must fail its check and still convert, with U+FFFD in place of what could not
 * be read. The tests share no state.
 */
#include "Platform/Win32/Utf8Utf16.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(Utf8Utf16Test, WellFormedTextsMakeTheRoundTrip) {
    // The escapes sit on the edges of each encoded length: U+0080 and U+07FF take two bytes,
    // U+0800 and U+FFFF three, U+10000 and U+10FFFF four. The text with a zero inside is built
    // with its length, since a plain literal would end there.
    const struct {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"", u""},
        {"Allegro", u"Allegro"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", u"\u0080\u07FF\u0800\uFFFF"},
        {"\xF0\x90\x80\x80\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF", u"\U00010000\U0001D11E\U0010FFFF"},
        {"\xEF\xBF\xBD", u"\uFFFD"}, // a replacement character that was there is no fault
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsWellFormedUtf8(c.bytes)) << c.bytes;
        EXPECT_TRUE(IsWellFormedUtf16(c.units)) << c.bytes;
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.units) << c.bytes;
        EXPECT_EQ(Utf16ToUtf8(c.units), c.bytes) << c.bytes;
    }
}

TEST(Utf8Utf16Test, ALoneSurrogateBecomesTheReplacementAndTheNextUnitIsKept) {
    // In D834 D834 DD1E the first unit finds no partner and is replaced alone, so the second can
    // still join DD1E into U+1D11E.
    const struct {
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {{0xD834, u'x'}, "\xEF\xBF\xBDx"},
        {{u'a', 0xDD1E, u'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {{u'a', 0xD834}, "a\xEF\xBF\xBD"},
        {{0xD834, 0xD834, 0xDD1E}, "\xEF\xBF\xBD\xF0\x9D\x84\x9E"},
        {{0xDD1E, 0xD834}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(IsWellFormedUtf16(c.units)) << c.bytes;
        EXPECT_EQ(Utf16ToUtf8(c.units), c.bytes) << c.bytes;
    }
}

TEST(Utf8Utf16Test, EachIllFormedSequenceBecomesOneReplacement) {
    // A lead byte and the bytes that may validly follow it fall together, so E2 82 gives one
    // replacement. After E0 the byte 80 is not allowed, so E0, 80 and AF are each replaced and
    // give three.
    const struct {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"\x80", u"\uFFFD"}, // a continuation byte alone
        {"a\xFF"
         "b",
         u"a\uFFFD"
         "b"},                                             // a byte that begins nothing
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // an overlong form: its lead begins nothing
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82", u"\uFFFD"},                           // cut short by the end
        {"\xE2\x82"
         "a",
         u"\uFFFD"
         "a"}, // the byte that breaks it is kept
        {"\xF0\x9D\x84"
         "\xE2\x82\xAC",
         u"\uFFFD\u20AC"},
        {std::string("\xC3\0", 2), std::u16string(u"\uFFFD\0", 2)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(IsWellFormedUtf8(c.bytes)) << c.bytes;
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.units) << c.bytes;
    }
}

TEST(Utf8Utf16Test, ConversionIntoRoomWritesWholeCharactersOnlyAndMeasuresAll) {
    const std::u16string units = u"a\u00E9\U0001D11E";
    std::vector<char> bytes(8, '#');
    EXPECT_EQ(Utf16ToUtf8(units, bytes.data(), 4), 7u); // a, e acute; the clef's four bytes do not fit
    // The fourth byte keeps its filler: neither a piece of the clef nor a terminator is written.
    EXPECT_EQ(std::string(bytes.data(), 4), "a\xC3\xA9#");
    EXPECT_EQ(Utf16ToUtf8(units, nullptr, 0), 7u);
    std::vector<char16_t> wide(4, u'#');
    // The clef needs two units and has room for one, so nothing is written, not even the b that
    // would fit; the answer still counts all three units.
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9D\x84\x9E"
                          "b",
                          wide.data(), 1),
              3u);
    EXPECT_EQ(wide[0], u'#');
}

TEST(Utf8Utf16Test, CodePointsAreReadAndWrittenOneAtATime) {
    const std::u16string units = {u'a', 0xD834, 0xDD1E, 0xDD1E};
    size_t index = 0;
    EXPECT_EQ(NextUtf16CodePoint(units, index), U'a');
    EXPECT_EQ(NextUtf16CodePoint(units, index), U'\U0001D11E');
    EXPECT_EQ(index, 3u);
    // A closing surrogate without an opening one uses up a single unit, so a loop over the text
    // moves on.
    EXPECT_EQ(NextUtf16CodePoint(units, index), kReplacementCharacter);
    EXPECT_EQ(index, 4u);

    const std::string bytes = "\xE2\x82\xAC\xE2";
    index = 0;
    EXPECT_EQ(NextUtf8CodePoint(bytes, index), U'\u20AC');
    EXPECT_EQ(NextUtf8CodePoint(bytes, index), kReplacementCharacter);
    EXPECT_EQ(index, 4u);

    const struct {
        char32_t codePoint;
        std::u16string units;
        std::string bytes;
    } writes[] = {
        {U'A', u"A", "A"},
        {0x10FFFF, u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {0xD800, u"\uFFFD", "\xEF\xBF\xBD"},
        {0x110000, u"\uFFFD", "\xEF\xBF\xBD"},
    };
    // The Put functions answer how many units or bytes they wrote, which serves here as the
    // string's length.
    for (const auto& w : writes) {
        char16_t wide[kMaxUtf16Units];
        char narrow[kMaxUtf8Bytes];
        EXPECT_EQ(std::u16string(wide, PutUtf16(w.codePoint, wide)), w.units) << uint32_t(w.codePoint);
        EXPECT_EQ(std::string(narrow, PutUtf8(w.codePoint, narrow)), w.bytes) << uint32_t(w.codePoint);
    }
}
