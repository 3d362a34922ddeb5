/*
 * Checks the conversions between the program's string classes, ICU strings, UTF-16, UTF-8 and the
 * windows-1252 code page, largely as round trips over tables. UnitsOf, Units and Bytes take the
 * results out as standard strings for exact comparison. Whole-text conversions end at the first
 * zero unit and give empty text for malformed UTF-8 or, on the way to UTF-8, for an unpaired
 * surrogate. The code point readers work one character at a time and answer U+FFFD for a bad one.
 */
#include "Mensor/Util/UnicodeConversions.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Tutorio/CharString.h"
#include "Tutorio/TutorioCharString.h"
#include "support/CleanState.h"

#include <string>
#include <vector>

namespace {
// The text is read up to its terminator, so a zero unit inside it would not show.
std::u16string UnitsOf(const ScvUString& s) {
    return s.GetText();
}
// Built from buffer and length, so a zero unit that slipped through a conversion would make the
// comparison fail.
std::u16string Units(const icu::UnicodeString& s) {
    return std::u16string(s.getBuffer(), s.length());
}
} // namespace

class UnicodeConversionsTest : public CleanStateTest {};

TEST_F(UnicodeConversionsTest, UnicodeStringPivotStopsAtTheFirstZeroUnit) {
    // The explicit length puts the zero and the c into the ICU string; without it the literal
    // would end at the zero and prove nothing.
    EXPECT_EQ(UnitsOf(ToScvUString(icu::UnicodeString(u"ab\0c", 4))), u"ab");
    // An empty source gives a string that stays on the shared buffer.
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
        // The vector starts with one piece to show that splitting appends. The number returned is
        // the size of the whole vector, hence the + 1 below.
        std::vector<icu::UnicodeString> pieces{icu::UnicodeString(u"kept")};
        int n = SplitUnicodeString(icu::UnicodeString(c.text), icu::UnicodeString(c.separator), pieces);
        ASSERT_EQ(n, static_cast<int>(c.pieces.size()) + 1);
        EXPECT_EQ(Units(pieces[0]), u"kept");
        // A separator at either end gives an empty piece there, and an empty separator gives the
        // text whole. Empty text adds no piece.
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(Units(pieces[i + 1]), c.pieces[i]);
    }
}

TEST_F(UnicodeConversionsTest, CodePointReadersAndWriter) {
    const WCHAR pair[] = {0xD83D, 0xDE00, u'a', 0};
    uint32_t cp = 0;
    // The reader returns the index of the next character: 2 after a surrogate pair, one more after
    // a single unit.
    EXPECT_EQ(NextCodePoint(pair, 0, &cp), 2);
    EXPECT_EQ(cp, 0x1F600u);
    EXPECT_EQ(NextCodePoint(pair, 2, &cp), 3);
    EXPECT_EQ(cp, u'a');
    // An index in the middle of a pair moves on by one unit, and the output pointer may be null.
    EXPECT_EQ(NextCodePoint(pair, 1, nullptr), 2);
    const WCHAR lone[] = {u'x', 0xD83D, 0};
    EXPECT_EQ(NextCodePoint(lone, 1, &cp), 2); // never steps over the terminator
    EXPECT_EQ(cp, 0xFFFDu);
    const WCHAR loneBeforeLetter[] = {0xD83D, u'a', 0xDE00, 0};
    EXPECT_EQ(NextCodePoint(loneBeforeLetter, 0, &cp), 1); // the letter after it is kept
    EXPECT_EQ(cp, 0xFFFDu);
    EXPECT_EQ(NextCodePoint(loneBeforeLetter, 1, &cp), 2);
    EXPECT_EQ(cp, u'a');
    EXPECT_EQ(NextCodePoint(loneBeforeLetter, 2, &cp), 3);
    EXPECT_EQ(cp, 0xFFFDu);

    WCHAR out[4] = {};
    int count = 0;
    EXPECT_EQ(EncodeUTF16(0x1F600, out, 1, count), out); // no room: nothing written, still counted
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], 0);
    // The count runs on from the call before, which wrote nothing: 2, then 4 here and 5 after the
    // next. The size is the room left from the pointer, so after two of four units the next call
    // is given 2.
    WCHAR* end = EncodeUTF16(0x1F600, out, 4, count);
    end = EncodeUTF16(0x20AC, end, 2, count);
    EXPECT_EQ(end, out + 3);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::u16string(out, 3), u"\U0001F600\u20AC");
    // A null target writes nothing but still counts, which allows a text to be measured first.
    EXPECT_EQ(EncodeUTF16(0x41, nullptr, 9, count), nullptr);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(EncodeUTF16(0xD800, out, 4, count), out + 1);
    EXPECT_EQ(out[0], 0xFFFD); // a surrogate is no code point

    struct Case {
        const char* bytes;
        int index;
        uint32_t value;
        int next;
    } cases[] = {
        {"\xE2\x82\xAC", 0, 0x20AC, 3},
        {"a\xC3\xA9", 1, 0xE9, 3},
        {"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
        {"", 0, 0, 1},
        {"\x80", 0, 0xFFFD, 1},             // a continuation byte alone
        {"\xF8\x88", 0, 0xFFFD, 1},         // not a lead byte
        {"\xE2\x82", 0, 0xFFFD, 2},         // a NUL ends the sequence early
        {"\xC3(", 0, 0xFFFD, 1},            // the byte that breaks a sequence begins the next character
        {"\xC0\xAF", 0, 0xFFFD, 1},         // an overlong form
        {"\xED\xA0\x80", 0, 0xFFFD, 1},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0xFFFD, 1}, // above U+10FFFF
    };
    // The index moves on by at least one even for bad bytes, so a loop over malformed text ends.
    // It also moves past the terminator, as the empty text shows with value 0 and index 1, so a
    // caller has to stop at the zero value.
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(DecodeUTF8(reinterpret_cast<const unsigned char*>(c.bytes), c.index, &value), c.next) << c.bytes;
        EXPECT_EQ(value, c.value) << c.bytes;
    }
}

namespace {
// Reads up to the terminator, like UnitsOf.
std::string Bytes(const ScvString& s) {
    return s.GetText();
}
} // namespace

TEST_F(UnicodeConversionsTest, Utf16ToUtf8AndBack) {
    struct Case {
        const char16_t* units;
        const char* utf8;
    } cases[] = {
        {u"\u00E9", "\xC3\xA9"},
        {u"a\u20ACb", "a\xE2\x82\xAC"
                      "b"},
        {u"\U0001F600!", "\xF0\x9F\x98\x80!"},
        {u"plain", "plain"},
    };
    // Each row goes to UTF-8 and back through both the program's Unicode string and the ICU
    // string.
    for (const Case& c : cases) {
        ScvStringUTF8 utf8{ScvUString(c.units)};
        EXPECT_EQ(Bytes(utf8), c.utf8);
        EXPECT_EQ(UnitsOf(ScvUString(utf8)), c.units);
        EXPECT_EQ(Units(ToUnicodeString(utf8, true)), c.units);
        EXPECT_EQ(Bytes(ToScvString(icu::UnicodeString(c.units), true)), c.utf8);
    }
    ScvStringUTF8 e{ScvUString(u"\u00E9")};
    EXPECT_EQ(e.GetCapacity(), 64);
    // The length counts bytes: one unit has become two.
    EXPECT_EQ(e.GetLengthByte(), 2);

    // Long enough to leave the one-pass local buffer.
    std::u16string longText;
    // Each round adds three units that become 2 + 4 bytes, so 900 units give 1800 bytes.
    for (int i = 0; i < 300; ++i)
        longText += u"\u00E9\U0001F600";
    ScvStringUTF8 longUtf8{ScvUString(longText.c_str())};
    EXPECT_EQ(longUtf8.GetLength(), 300 * 6);
    EXPECT_EQ(UnitsOf(ScvUString(longUtf8)), longText);

    EXPECT_EQ(Bytes(ToScvString(icu::UnicodeString(u"ab\0c", 4), true)), "ab"); // U+0000 ends the bytes
    // As in the other direction, empty text stays on the shared buffer.
    EXPECT_TRUE(ToScvString(icu::UnicodeString(), true).UsesSharedBuffer());
}

TEST_F(UnicodeConversionsTest, UnpairedSurrogatesGiveTheEmptyUtf8Text) {
    // The bad unit comes after 400 good ones, so a conversion that has already produced output
    // must drop it all.
    std::u16string longLone(400, u'x');
    longLone += u'\xD83D';
    // Written as hex escapes, since a universal character name may not denote a surrogate. The row
    // covers a lone high half, one behind good text and a low half without its partner.
    const char16_t* texts[] = {u"\xD83D", u"ab\xD83D", u"\xDE00z", longLone.c_str()};
    for (const char16_t* units : texts) {
        ScvStringUTF8 utf8{ScvUString(units)};
        EXPECT_TRUE(utf8.IsEmpty());
        EXPECT_TRUE(ToScvString(icu::UnicodeString(units), true).IsEmpty());
    }
}

TEST_F(UnicodeConversionsTest, InvalidUtf8GivesTheEmptyText) {
    // The bad byte stands at the very end, so what was converted before it must not survive.
    std::string longInvalid(500, 'a');
    longInvalid += "\xFF";
    const char* texts[] = {"\xC3(",    "ok\xFF",           "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                           "\xE2\x82", longInvalid.c_str()};
    // The three conversions from bytes have to agree: none keeps the good part, such as the ok
    // before the bad byte.
    for (const char* bytes : texts) {
        ScvStringUTF8 utf8(bytes);
        EXPECT_TRUE(ToUnicodeString(utf8, true).isEmpty()) << bytes;
        EXPECT_TRUE(ScvUString(utf8).UsesSharedBuffer()) << bytes;
        EXPECT_TRUE(ToUnicodeStringFromCharString(kvLib::CharString(bytes), true).isEmpty()) << bytes;
    }
    // Empty input gives the same result as invalid input, so a caller cannot tell them apart by
    // the result alone.
    EXPECT_TRUE(ToUnicodeString(ScvString(), true).isEmpty());
}

TEST_F(UnicodeConversionsTest, AnsiCodePageRoundTripsAndDefaultCharacter) {
    struct Case {
        const char16_t* units;
        const char* ansi;
        const char16_t* back;
    } cases[] = {
        {u"caf\u00E9", "caf\xE9", u"caf\u00E9"},
        {u"\u20AC 5", "\x80 5", u"\u20AC 5"},
        {u"a\u3042b", "a?b", u"a?b"},                 // not in the code page: the default character
        {u"\U0001F600", "?", u"?"},                   // one default character for the pair
        {u"plain {|}~", "plain {|}~", u"plain {|}~"}, // ASCII as it is
    };
    // The third column differs from the first where the code page lacks a character: the question
    // mark cannot be turned back.
    for (const Case& c : cases) {
        ScvString ansi{ScvUString(c.units)};
        EXPECT_EQ(Bytes(ansi), c.ansi);
        EXPECT_EQ(UnitsOf(ScvUString(ansi)), c.back);
        EXPECT_EQ(Bytes(TextToScvStringANSI(icu::UnicodeString(c.units))), c.ansi);
        EXPECT_EQ(Bytes(ToScvString(icu::UnicodeString(c.units), false)), c.ansi);
        EXPECT_EQ(Units(ToUnicodeStringANSI(ansi)), c.back);
        EXPECT_EQ(Units(ToUnicodeStringFromCharString(kvLib::CharString(c.ansi), false)), c.back);
    }
    ScvString assigned("old");
    // Assignment converts just as the constructor does and replaces the old text.
    assigned = ScvUString(u"\u00FC");
    EXPECT_EQ(Bytes(assigned), "\xFC");
    // The code page conversion also ends at the zero unit.
    EXPECT_EQ(Bytes(TextToScvStringANSI(icu::UnicodeString(u"ab\0c", 4))), "ab");
    EXPECT_TRUE(ToUnicodeStringANSI(ScvString("")).isEmpty());
    EXPECT_TRUE(ToUnicodeStringFromCharString(kvLib::CharString(), false).isEmpty());
}

namespace {

TEST_F(UnicodeConversionsTest, ThePracticeLibrarysByteStringFromUnicodeAndIntoScvString) {
    icu::UnicodeString text(u"caf\u00e9 \u20ac");
    // The flag picks the encoding: the euro sign takes three bytes in UTF-8 and the single byte
    // 0x80 in the code page.
    Tutorio::CharString utf8 = ToCharString(text, true);
    EXPECT_STREQ(utf8.GetText(), "caf\xC3\xA9 \xE2\x82\xAC");
    Tutorio::CharString ansi = ToCharString(text, false);
    EXPECT_STREQ(ansi.GetText(), "caf\xE9 \x80") << "windows-1252";
    EXPECT_TRUE(ToCharString(icu::UnicodeString(), true).UsesSharedBuffer());
    // Between the two byte string classes the bytes pass unchanged, with no conversion, so the
    // encoding is for the caller to remember.
    ScvString back(ansi);
    EXPECT_STREQ(back.GetText(), "caf\xE9 \x80");
    Tutorio::CharString fromScv(back.GetText());
    EXPECT_STREQ(fromScv.GetText(), back.GetText());
}

} // namespace
