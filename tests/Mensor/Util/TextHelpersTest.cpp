/*
 * Checks the helpers for number labels, measure numbers, number lists, file extensions, bounded
 * copies, hex digits, scaling, rectangles and escaping against exact results, many of them in
 * tables. Narrow, Ranges and Formatted carry the helpers' own string, list and buffer types over
 * to standard ones that gtest can compare and print. The fixture's ui collects the messages a
 * helper reports, and the expected message counts build up within one case.
 */
#include "Mensor/Util/TextHelpers.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/XmlEscape.h"
#include "support/CleanState.h"

#include <string>
#include <vector>

using TextHelpersTest = CleanStateTest;

namespace {
// Each unit is cast to char, which keeps its value only for ASCII; the labels compared here are
// all ASCII.
std::string Narrow(const ScvUString& s) {
    std::string out;
    for (int i = 0; i < s.GetStrLength(); ++i)
        out += static_cast<char>(s.GetText()[i]);
    return out;
}
std::vector<short> Ranges(const char* text) {
    SCVLIST<short> list;
    ParseRanges(text, list);
    // The vector is filled from a pointer range, which relies on the list keeping its elements
    // side by side.
    return std::vector<short>(list.GetPointer(0), list.GetPointer(0) + list.GetSize());
}
std::string Formatted(std::vector<short> numbers, size_t size = 64) {
    SCVLIST<short> list;
    for (short n : numbers)
        list.Append(n, false);
    // Filled with x and not with zeros, so the returned text ends in the right place only if
    // FormatRanges writes its own terminator, also when the text is cut.
    std::vector<char> buffer(size, 'x');
    FormatRanges(buffer.data(), size, list);
    return buffer.data();
}
} // namespace

TEST_F(TextHelpersTest, NumberLabels) {
    // The letter follows (n - 1) % 26 and the number behind it is (n - 1) / 26, left out when
    // zero: 53 gives remainder 0 and quotient 2, hence A2. Zero has no letter. Ordinals go by the
    // last digit, except that 11 to 13, 111 and 112 take th.
    struct Case {
        int n;
        const char *letter, *ordinal, *roman;
    } cases[] = {{0, "", "0th", "N"},
                 {1, "A", "1st", "I"},
                 {2, "B", "2nd", "II"},
                 {3, "C", "3rd", "III"},
                 {4, "D", "4th", "IV"},
                 {11, "K", "11th", "XI"},
                 {12, "L", "12th", "XII"},
                 {13, "M", "13th", "XIII"},
                 {20, "T", "20th", "XX"},
                 {21, "U", "21st", "XXI"},
                 {22, "V", "22nd", "XXII"},
                 {26, "Z", "26th", "XXVI"},
                 {27, "A1", "27th", "XXVII"},
                 {52, "Z1", "52nd", "LII"},
                 {53, "A2", "53rd", "LIII"},
                 {101, "W3", "101st", "CI"},
                 {111, "G4", "111th", "CXI"},
                 {112, "H4", "112th", "CXII"},
                 {1994, "R76", "1994th", "MCMXCIV"},
                 {3999, "U153", "3999th", "MMMCMXCIX"},
                 {4000, "V153", "4000th", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Narrow(LetterLabel(c.n)), c.letter) << c.n;
        EXPECT_EQ(Narrow(OrdinalText(c.n)), c.ordinal) << c.n;
        EXPECT_EQ(Narrow(RomanNumeral(c.n)), c.roman) << c.n;
    }
    // Below zero the numeral is empty, as it is for 4000 in the table; zero itself gives N.
    EXPECT_EQ(Narrow(RomanNumeral(-1)), "");
}

TEST_F(TextHelpersTest, MeasureNumbers) {
    char text[8];
    // Without a width the number is padded to two places, so one digit gets a leading space.
    FormatMeasureNumber(7, text, sizeof text);
    EXPECT_STREQ(text, " 7");
    FormatMeasureNumber(-12, 3, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    // Three bytes hold two digits and the terminator, so 12345 is cut to 12.
    FormatMeasureNumber(12345, text, 3);
    EXPECT_STREQ(text, "12");
}

TEST_F(TextHelpersTest, NumberLists) {
    EXPECT_EQ(Ranges("1, 3-5"), (std::vector<short>{1, 3, 4, 5}));
    // An open or a descending range adds nothing, while empty text further down yields a single 0;
    // an empty list is therefore not the sign of empty input.
    EXPECT_EQ(Ranges("5-"), std::vector<short>{});
    EXPECT_EQ(Ranges("5-3"), std::vector<short>{});
    EXPECT_EQ(Ranges("7"), std::vector<short>{7});
    EXPECT_EQ(Ranges(""), std::vector<short>{0});
    // Blanks separate numbers as commas do, and the stray letter is passed over without ending the
    // parse.
    EXPECT_EQ(Ranges("2 4-6 x 9"), (std::vector<short>{2, 4, 5, 6, 9}));

    // A run is joined with a hyphen from three numbers on: 4, 5, 6 becomes 4-6, but 1, 2 stays
    // apart.
    EXPECT_EQ(Formatted({1, 2, 4, 5, 6, 9}), "1, 2, 4-6, 9");
    EXPECT_EQ(Formatted({}), "");
    EXPECT_EQ(Formatted({3, 4, 5, 6}), "3-6");
    EXPECT_EQ(Formatted({-2, -1, 0}), "-2-0");
    // None of the calls so far overran its buffer, so the single message counted below belongs to
    // the short one.
    EXPECT_TRUE(ui->messages.empty());
    // A buffer too small: what fits is kept and the overrun is reported.
    EXPECT_EQ(Formatted({10, 20, 30}, 8), "10, 20");
    // The text kept takes 7 of the 8 bytes with its terminator; the next item would have needed
    // 11.
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(TextHelpersTest, Extensions) {
    struct Case {
        const char* name;
        bool found;
        const char *without, *with, *removed;
    } cases[] = {{"a.txt", true, "txt", ".txt", "a"},
                 {"archive.tar.gz", true, "gz", ".gz", "archive.tar"},
                 {"file.x", false, "", "", "file.x"},
                 {"noext", false, "", "", "noext"}};
    for (const Case& c : cases) {
        // The old text shows that a failed lookup empties the output and does not leave it as it
        // was.
        ScvString out("old");
        EXPECT_EQ(GetExtensionOf(ScvString(c.name), out, false), c.found) << c.name;
        EXPECT_STREQ(out.GetText(), c.without);
        // The last argument decides whether the point belongs to the answer.
        GetExtensionOf(ScvString(c.name), out, true);
        EXPECT_STREQ(out.GetText(), c.with);
        ScvString name(c.name);
        RemoveExtension(name);
        EXPECT_STREQ(name.GetText(), c.removed);
    }
    ScvString name("score.mus");
    // With true the old extension is replaced and a missing point is supplied; with false the new
    // one is appended to the whole name.
    ChangePathExtension(name, "scv", 0, true);
    EXPECT_STREQ(name.GetText(), "score.scv");
    ChangePathExtension(name, ".bak", 0, false);
    EXPECT_STREQ(name.GetText(), "score.scv.bak");
    ScvString limited("abcdefgh");
    // The limit covers the result: 8 less the 3 characters of the suffix leaves 5 of the base
    // text.
    AppendWithLimit(limited, ".xy", 8);
    EXPECT_STREQ(limited.GetText(), "abcde.xy");
}

TEST_F(TextHelpersTest, BoundedCopiesAndMoves) {
    WCHAR wide[20];
    // A nonzero pattern, so the comparison fails unless the copy writes its terminator.
    std::fill(std::begin(wide), std::end(wide), 0x5555);
    estrncpy(wide, 20, u"hello", 5);
    EXPECT_EQ(std::u16string(wide), u"hello");
    estrncpy(wide, 10, u"hello", 4); // at most count units
    EXPECT_EQ(ui->messages.size(), 0u);
    EXPECT_EQ(std::u16string(wide), u"hell");
    std::fill(std::begin(wide), std::end(wide), 0x5555);
    // The word needs six units with its terminator and the size is 5, so the copy is refused as a
    // whole and the pattern stays.
    estrncpy(wide, 5, u"hello", 100);
    EXPECT_EQ(ui->messages.size(), 1u); // refused
    EXPECT_EQ(wide[0], 0x5555);

    char bytes[8] = "abcdefg";
    // Source and target overlap by two bytes; a plain forward byte copy would repeat the a and
    // give aaaaefg.
    EXPECT_TRUE(BoundedMove(bytes + 1, 7, bytes, 3));
    EXPECT_STREQ(bytes, "aabcefg");
    // Three bytes do not fit into two, and no part of them is written.
    EXPECT_FALSE(BoundedMove(bytes, 2, "xyz", 3));
    EXPECT_STREQ(bytes, "aabcefg");
}

TEST_F(TextHelpersTest, HexDigits) {
    uint8_t value = 9;
    HexParseStatus status;
    const char* text = "  7f 10";
    // Leading blanks are skipped and columns count from zero, so the digits start at column 2 and
    // the returned pointer stands just behind them, ready for the next call.
    const char* next = ParseHexDigits(text, value, status, 2);
    EXPECT_EQ(value, 0x7F);
    EXPECT_EQ(status.error, 0);
    EXPECT_EQ(status.firstColumn, 2);
    EXPECT_EQ(next, text + 4);
    next = ParseHexDigits(next, value, status, 2);
    EXPECT_EQ(value, 0x10);
    // Blank text has no number to give: the answer is null and the value is cleared.
    EXPECT_EQ(ParseHexDigits("   ", value, status, 2), nullptr);
    EXPECT_EQ(value, 0);
    const char* bad = " 4g";
    // On a bad digit the pointer returned is the start of the text, blank included, so the caller
    // has not advanced.
    EXPECT_EQ(ParseHexDigits(bad, value, status, 2), bad);
    EXPECT_EQ(status.error, -1);
    EXPECT_EQ(status.lastColumn, 3);
    EXPECT_EQ(value, 0);
    const char* four = "aBcD";
    EXPECT_EQ(ParseHexDigits(four, value, status, 4), four + 4);
    EXPECT_EQ(value, 0xCD); // the 8-bit result
}

TEST_F(TextHelpersTest, Scaling) {
    // The results agree with 10 + 3 * 1 / 2, where 1.5 is rounded away from zero to 2: 12, and 8
    // for the negative step. A first argument of zero gives the 10 unchanged.
    EXPECT_EQ(ScaleIntRound(2, 3, 0, 10, 1), 12);
    EXPECT_EQ(ScaleIntRound(2, 3, 0, 10, -1), 8);
    EXPECT_EQ(ScaleIntRound(0, 3, 0, 10, 1), 10);
    // Here 1 + 1 * 2 / 4 is 1.5, and zero again gives the base.
    EXPECT_FLOAT_EQ(ScaleFloat(4, 1, 0.0f, 1.0f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(ScaleFloat(0, 1, 0.0f, 1.0f, 2.0f), 1.0f);
}

TEST_F(TextHelpersTest, RectangleIntersections) {
    RECTLIST list;
    list.Append(ERECT{0, 10, 10, 0}, false);
    list.Append(ERECT{20, 10, 30, 0}, false);
    // Both outputs start with values that a miss has to overwrite: the index with -1 and the
    // rectangle with zeros.
    ERECT out{1, 1, 1, 1};
    int index = 7;
    EXPECT_FALSE(list.FindIntersecting(ERECT{10, 10, 20, 0}, out, index)); // shares only edges
    EXPECT_EQ(index, -1);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.top, 0);
    ASSERT_TRUE(list.FindIntersecting(ERECT{25, 5, 40, -5}, out, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(out.left, 25);
    EXPECT_EQ(out.top, 5);
    EXPECT_EQ(out.right, 30);
    EXPECT_EQ(out.bottom, 0);

    int painted = 0;
    // The callback's result decides whether the walk goes on: false at the first rectangle stops
    // it after one, true below lets it reach both.
    list.ForEachHighlight([](const ERECT&, void* n) { return ++*static_cast<int*>(n) < 1; }, &painted);
    EXPECT_EQ(painted, 1);
    painted = 0;
    list.ForEachHighlight([](const ERECT&, void* n) { return ++*static_cast<int*>(n) > 0; }, &painted);
    EXPECT_EQ(painted, 2);
}

TEST(XmlEscape, EachReservedCharacterBecomesItsEntityOnceInBothWidths) {
    EXPECT_EQ(EscapeXml(std::string_view("a<b>&\"c'd")), "a&lt;b&gt;&amp;&quot;c&apos;d");
    // The input is not searched for entities, so escaping a text twice changes it twice.
    EXPECT_EQ(EscapeXml(std::string_view("&amp;")), "&amp;amp;") << "an entity already written is text";
    EXPECT_EQ(EscapeXml(std::u16string_view(u"Sch\u00f6n & gut")), u"Sch\u00f6n &amp; gut");
    EXPECT_EQ(EscapeXml(std::string_view("")), "");
}

TEST_F(TextHelpersTest, UrlEscapeTextKeepsLettersAndDigitsAndEscapesEveryOtherByte) {
    // The flag affects more than the blank: with it the point becomes %2E, without it the point
    // stays. Bytes of a UTF-8 character are escaped one by one.
    const struct {
        const char* text;
        bool spaceAsPlus;
        const char* escaped;
    } cases[] = {
        {"/home/ann/My Song.mus", true, "%2Fhome%2Fann%2FMy+Song%2Emus"},
        {"/home/ann/My Song.mus", false, "%2Fhome%2Fann%2FMy%20Song.mus"},
        {"a&b=c?d#e+f", true, "a%26b%3Dc%3Fd%23e%2Bf"},
        {"\xc3\xa9t\xc3\xa9", true, "%C3%A9t%C3%A9"},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlEscapeText(c.text, c.spaceAsPlus), c.escaped) << c.text;
}
