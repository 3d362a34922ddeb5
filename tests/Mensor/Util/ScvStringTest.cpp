/*
 * Tests a byte string whose buffer is either one static buffer shared by empty strings or a
 * zero-padded heap block. The text length is found from the text, while a separate length byte and
 * the capacity record the size last requested, so the three can differ. Many tests therefore check
 * the text through Text, the padding through TailIsZero and the recorded size on its own. The
 * later tests cover searching, tokens, comparison, number formatting, hex escapes and splitting.
 */
#include "Mensor/Util/ScvString.h"

#include "Tutorio/CharString.h"
#include "support/CleanState.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

class ScvStringTest : public CleanStateTest {};

// Copies up to the first zero byte, so bytes left behind a terminator go unnoticed here;
// TailIsZero looks for those.
std::string Text(const ScvString& s) {
    return s.GetText();
}

// Every byte after the text, up to the end of the buffer, is zero.
bool TailIsZero(const ScvString& s) {
    // The shared buffer reports capacity 0, so it has no padding to look at.
    if (s.UsesSharedBuffer())
        return true;
    int length = s.GetLength();
    for (int i = length; i < s.GetCapacity() - 1; ++i)
        if (*s.CharPtrAt(i) != '\0')
            return false;
    return true;
}

TEST_F(ScvStringTest, EmptyStringsShareTheStaticBufferAndAllocateNothing) {
    const ScvString fromNothing;
    const ScvString fromNull(static_cast<const char*>(nullptr));
    const ScvString fromEmpty("");
    const ScvString fromZeroCount("abc", 0);
    const ScvString fromNulByte('\0');
    for (const ScvString* s : {&fromNothing, &fromNull, &fromEmpty, &fromZeroCount, &fromNulByte}) {
        EXPECT_TRUE(s->UsesSharedBuffer());
        EXPECT_EQ(s->GetCapacity(), 0);
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->GetText(), fromNothing.GetText()) << "one buffer for every empty string";
    }
    // Index 0 of an empty string is its terminator and can be read; index 1 is already outside.
    EXPECT_NE(fromNothing.CharPtrAt(0), nullptr);
    EXPECT_EQ(fromNothing.CharPtrAt(1), nullptr);
}

TEST_F(ScvStringTest, WritingAtIndexZeroOfAnEmptyStringAllocatesAZeroFilledBlock) {
    ScvString s;
    char* p = s.WritableCharPtrAt(0);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(s.UsesSharedBuffer());
    EXPECT_EQ(s.GetCapacity(), 64);
    // The text is still empty, but the length byte holds the size requested for the write.
    EXPECT_EQ(s.GetLengthByte(), 2);
    EXPECT_TRUE(TailIsZero(s));
    EXPECT_EQ(s.WritableCharPtrAt(-1), nullptr);
    const ScvString shared;
    EXPECT_EQ(Text(shared), "") << "the shared buffer was not written";
}

TEST_F(ScvStringTest, ResizeRoundsNPlusTwoUpToSixtyFourByteStepsAndCapsTheLengthByte) {
    struct Case {
        int n;
        int capacity;
        int lengthByte;
    };
    // The capacity is n + 2 rounded up to a multiple of 64: 62 gives 64, while 63 gives 65 and so
    // 128. The length byte repeats n up to 255, so 300 has capacity 320 and length byte 255.
    const Case cases[] = {{1, 64, 1},      {62, 64, 62},    {63, 128, 63},   {126, 128, 126},
                          {127, 192, 127}, {254, 256, 254}, {255, 320, 255}, {300, 320, 255}};
    for (const Case& c : cases) {
        ScvString s("abc");
        EXPECT_TRUE(s.Resize(c.n));
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.n;
        EXPECT_EQ(s.GetLengthByte(), c.lengthByte) << c.n;
        // With n = 1 the text is cut to "a"; from 3 upwards it is kept whole.
        EXPECT_EQ(Text(s), std::string("abc").substr(0, static_cast<size_t>(c.n))) << c.n;
        EXPECT_TRUE(TailIsZero(s)) << c.n;
    }
    ScvString s("abc");
    EXPECT_TRUE(s.Resize(0));
    EXPECT_TRUE(s.UsesSharedBuffer());
    EXPECT_EQ(s.GetCapacity(), 0);
}

TEST_F(ScvStringTest, AResizeThatCannotBeAllocatedKeepsTheString) {
    ScvString s("abc");
    // Adding two to INT_MAX does not fit in an int, so the request has to be refused before a size
    // is computed from it.
    EXPECT_FALSE(s.Resize(INT_MAX));
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetCapacity(), 64);
    EXPECT_EQ(s.WritableCharPtrAt(INT_MAX), nullptr);
}

TEST_F(ScvStringTest, RemovingTextKeepsTheLengthByteAndTheCapacity) {
    ScvString s(std::string(300, 'x').c_str());
    EXPECT_EQ(s.GetLengthByte(), 255);
    EXPECT_EQ(s.GetCapacity(), 320);
    // Removing 200 of 300 characters shortens the text to 100 but does not return any room. The
    // freed bytes have to be zeroed, or the old x characters would remain behind the terminator.
    s.Delete(0, 200);
    EXPECT_EQ(s.GetLength(), 100);
    EXPECT_EQ(s.GetLengthByte(), 255);
    EXPECT_EQ(s.GetCapacity(), 320);
    EXPECT_TRUE(TailIsZero(s));
    s.Trim();
    s.Truncate(10);
    EXPECT_EQ(s.GetLengthByte(), 255);
}

TEST_F(ScvStringTest, ConstructorsRequestTheirStatedSize) {
    struct Case {
        const char* what;
        ScvString s;
        std::string text;
        int lengthByte;
        int capacity;
    };
    const unsigned char pascal[] = {3, 'a', 'b', 'c', 'd', 0};
    // The length byte shows the size asked for, not the text found. A count of 10 over "ab"
    // records 10. Formatting asks for one more than the text, so 62 characters record 63 and need
    // 128 bytes. Wide text asks for two per character, and one character above U+00FF empties the
    // text while the 6 for three characters stays.
    const Case cases[] = {
        {"text", ScvString("hello"), "hello", 5, 64},
        {"text and count", ScvString("abcdef", 3), "abc", 3, 64},
        {"count past a NUL", ScvString("ab", 10), "ab", 10, 64},
        {"length-prefixed", ScvString(pascal), "abc", 3, 64},
        {"one byte", ScvString('x'), "x", 1, 64},
        {"printf-style", ScvString::Format("%d", 5), "5", 2, 64},
        {"printf-style, 62 bytes", ScvString::Format("%s", std::string(62, 'y').c_str()), std::string(62, 'y'), 63,
         128},
        {"wide", ScvString(u"\u00e9a"),
         "\xE9"
         "a",
         4, 64},
        {"wide above U+00FF", ScvString(u"ab\u20ac"), "", 6, 64},
        {"class library string", ScvString(kvLib::CharString("kv")), "kv", 2, 64},
        {"sum", ScvString("ab") + "cde", "abcde", 5, 64},
        {"sum with null", static_cast<const char*>(nullptr) + ScvString("ab"), "ab", 2, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.s), c.text) << c.what;
        EXPECT_EQ(c.s.GetLengthByte(), c.lengthByte) << c.what;
        EXPECT_EQ(c.s.GetCapacity(), c.capacity) << c.what;
        EXPECT_TRUE(TailIsZero(c.s)) << c.what;
    }
}

TEST_F(ScvStringTest, WideTextAssignmentFollowsTheWideConstructor) {
    ScvString s("a long text that is replaced");
    s = u"\u00e9";
    EXPECT_EQ(Text(s), "\xE9");
    EXPECT_EQ(s.GetLengthByte(), 2);
    EXPECT_TRUE(TailIsZero(s));
    // One character outside Latin-1 discards the whole text, including the x before it.
    s = u"x\u20acy";
    EXPECT_EQ(Text(s), "");
    s = static_cast<const WCHAR*>(nullptr);
    EXPECT_TRUE(s.UsesSharedBuffer());
}

TEST_F(ScvStringTest, CopiesNeverShareBuffersAndMovesLeaveTheSourceEmpty) {
    ScvString a("text");
    ScvString b(a);
    EXPECT_NE(a.GetText(), b.GetText());
    // Appending to the copy must not show in the original.
    b += "!";
    EXPECT_EQ(Text(a), "text");
    ScvString c(std::move(b));
    EXPECT_EQ(Text(c), "text!");
    EXPECT_TRUE(b.UsesSharedBuffer()); // NOLINT(bugprone-use-after-move): the moved-from state is specified
    std::vector<ScvString> many(40, a);
    // Adding one more element can make the vector move its strings to new storage, where they must
    // keep their texts.
    many.emplace_back("last");
    EXPECT_EQ(Text(many[0]), "text");
}

TEST_F(ScvStringTest, AssignmentFromTheOwnTextIsSafe) {
    ScvString s("abcdef");
    s = s.GetText();
    EXPECT_EQ(Text(s), "abcdef");
    // The source lies inside the buffer being overwritten. The result is two bytes shorter, and
    // the old tail has to be zeroed.
    s = s.GetText() + 2;
    EXPECT_EQ(Text(s), "cdef");
    EXPECT_TRUE(TailIsZero(s));
    const ScvString& same = s;
    s = same;
    EXPECT_EQ(Text(s), "cdef");
    // Inserting the string into itself: c, then the whole cdef, then the remaining def. The source
    // has to be read as it was before the tail moved.
    s.Insert(s, 1);
    EXPECT_EQ(Text(s), "ccdefdef");
    s = "";
    EXPECT_TRUE(s.UsesSharedBuffer());
}

TEST_F(ScvStringTest, LengthPrefixedTexts) {
    const unsigned char three[] = {3, 'a', 'b', 'c', 'd', 0};
    // A length byte of 1 in front of three letters: appending reads on to the zero byte and adds
    // xyz, whereas assigning the text above stops after three and leaves out the d.
    const unsigned char ignored[] = {1, 'x', 'y', 'z', 0};
    ScvString s;
    s.AssignPascal(three);
    EXPECT_EQ(Text(s), "abc");
    s.AppendPascal(ignored);
    EXPECT_EQ(Text(s), "abcxyz") << "the length byte of an appended text is not used";
    s.AssignChar('q');
    EXPECT_EQ(Text(s), "q");
    EXPECT_EQ(s.GetLengthByte(), 1);
    EXPECT_EQ(s.GetCapacity(), 64);
}

struct EditCase {
    const char* what;
    const char* start;
    std::function<void(ScvString&)> edit;
    const char* expected;
};

TEST_F(ScvStringTest, EditingRules) {
    // Positions outside the text leave it unchanged, and so does a deletion that would run past
    // the end. Position -1 means the end for Insert and SetWidth. Replacements are not searched
    // again, so "a" to "aa" turns "aba" into "aabaa" and ends. The bytes 0xFF and 0xB5 keep their
    // values because their capitals lie outside Latin-1.
    const EditCase cases[] = {
        {"delete past the end", "hello", [](ScvString& s) { s.Delete(2, 10); }, "hello"},
        {"delete inside", "hello", [](ScvString& s) { s.Delete(1, 3); }, "ho"},
        {"delete at a negative position", "hello", [](ScvString& s) { s.Delete(-1, 2); }, "hello"},
        {"delete nothing", "hello", [](ScvString& s) { s.Delete(1, 0); }, "hello"},
        {"insert inside", "xy", [](ScvString& s) { s.Insert("ab", 1); }, "xaby"},
        {"insert at -1 appends", "xy", [](ScvString& s) { s.Insert("ab", -1); }, "xyab"},
        {"insert at the end", "xy", [](ScvString& s) { s.Insert("ab", 2); }, "xyab"},
        {"insert past the end", "xy", [](ScvString& s) { s.Insert("ab", 3); }, "xy"},
        {"insert null", "xy", [](ScvString& s) { s.Insert(static_cast<const char*>(nullptr), 0); }, "xy"},
        {"insert into empty", "", [](ScvString& s) { s.Insert("ab", 0); }, "ab"},
        {"insert nothing into empty", "",
         [](ScvString& s) {
             // Four ways to add nothing, applied in turn to the same empty string.
             s.Insert("", 0);
             s += "";
             s += '\0';
             s.Pad(0, 'x');
         },
         ""},
        {"append a byte", "ab", [](ScvString& s) { s += 'c'; }, "abc"},
        {"truncate", "hello", [](ScvString& s) { s.Truncate(2); }, "he"},
        {"truncate longer", "hello", [](ScvString& s) { s.Truncate(9); }, "hello"},
        {"pad at the front", "42", [](ScvString& s) { s.Pad(3, '0', 0); }, "00042"},
        {"pad to a width", "42", [](ScvString& s) { s.PadTo(6, '0', 0); }, "000042"},
        {"pad to a smaller width", "4242", [](ScvString& s) { s.PadTo(2, '0', 0); }, "4242"},
        {"set width cuts the end", "123456", [](ScvString& s) { s.SetWidth(4, '0', -1); }, "1234"},
        {"set width pads the end", "12", [](ScvString& s) { s.SetWidth(4, '0', -1); }, "1200"},
        {"set width cuts at a position", "123456", [](ScvString& s) { s.SetWidth(4, '0', 1); }, "1456"},
        {"replace every match", "aba", [](ScvString& s) { s.ReplaceAll("a", "aa"); }, "aabaa"},
        {"replace a longer pattern", "one two one", [](ScvString& s) { s.ReplaceAll("one", "1"); }, "1 two 1"},
        {"empty pattern goes before every byte", "abc", [](ScvString& s) { s.ReplaceAll("", "-"); }, "-a-b-c"},
        {"replace with nothing", "a.b.c", [](ScvString& s) { s.ReplaceAll(".", nullptr); }, "abc"},
        {"first parameter only", "^1 and ^1", [](ScvString& s) { s.ReplaceParameter(1, "x", "^"); }, "x and ^1"},
        {"parameter with a byte prefix", "%2%1", [](ScvString& s) { s.ReplaceParameter(2, "two", '%'); }, "two%1"},
        {"missing parameter", "^1", [](ScvString& s) { s.ReplaceParameter(2, "x", "^"); }, "^1"},
        {"trim", "\t a b \r\n\v\f", [](ScvString& s) { s.Trim(); }, "a b"},
        {"trim stops at a byte from 0x80", "\xA0 a \xA0", [](ScvString& s) { s.Trim(); }, "\xA0 a \xA0"},
        {"strip blanks", "a b\tc\xE9", [](ScvString& s) { s.StripBlanks(); }, "abc"},
        {"upper case of Latin-1", "ab\xE9z", [](ScvString& s) { s.ToUpper(); }, "AB\xC9Z"},
        {"upper case leaving Latin-1 keeps the byte", "\xFF\xB5", [](ScvString& s) { s.ToUpper(); }, "\xFF\xB5"},
        {"lower case of Latin-1", "\xC0Z1", [](ScvString& s) { s.ToLower(); }, "\xE0z1"},
    };
    for (const EditCase& c : cases) {
        ScvString s(c.start);
        c.edit(s);
        EXPECT_EQ(Text(s), c.expected) << c.what;
        EXPECT_TRUE(TailIsZero(s)) << c.what;
    }
    // None of the edits above shows a message, not even the insertion one place past the end.
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ScvStringTest, InsertingTwoOrMorePastTheEndRaisesTheOverrunReport) {
    ScvString s("xy");
    // Position 4 is two past the end of "xy". The text stays the same as for position 3, but here
    // one message is shown.
    s.Insert("ab", 4);
    EXPECT_EQ(Text(s), "xy");
    EXPECT_TRUE(TailIsZero(s));
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(ScvStringTest, MidTakesAtMostTheRestOfTheText) {
    const ScvString s("abcdef");
    EXPECT_EQ(Text(s.Mid(2, 3)), "cde");
    EXPECT_EQ(Text(s.Mid(4, 10)), "ef");
    // A start equal to the length, a zero count and a start outside the text all give the shared
    // empty string.
    EXPECT_TRUE(s.Mid(6, 2).UsesSharedBuffer());
    EXPECT_TRUE(s.Mid(2, 0).UsesSharedBuffer());
    EXPECT_TRUE(s.Mid(9, 2).UsesSharedBuffer());
    EXPECT_TRUE(s.Mid(-1, 2).UsesSharedBuffer());
}

TEST_F(ScvStringTest, Searches) {
    const ScvString s("song.midi");
    EXPECT_EQ(s.Find("i"), 6);
    EXPECT_EQ(s.Find("i", 7), 8);
    EXPECT_EQ(s.Find(ScvString("mid")), 5);
    EXPECT_EQ(s.Find("x"), -1);
    // The start lies beyond the nine characters, so the search fails without reading there.
    EXPECT_EQ(s.Find("s", 10), -1);
    EXPECT_EQ(s.FindOneOf(".d"), 4);
    EXPECT_EQ(s.FindOneOf(".d", 5), 7);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindLastOneOf("is"), 8);
    EXPECT_EQ(s.FindLastOneOf(""), -1);

    struct Case {
        const char* name;
        int dot;
        const char* extension;
    };
    // The last dot counts, and the part after it must have a fitting length: two to five
    // characters are accepted here, one or six are not. Without an accepted dot the position is -1
    // and the extension empty.
    const Case cases[] = {{"song.midi", 4, "midi"}, {"a.b", -1, ""},  {"a.abcdef", -1, ""},   {"x.tar.gz", 5, "gz"},
                          {"name.", -1, ""},        {"none", -1, ""}, {"a.abcde", 1, "abcde"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScvString(c.name).FindExtensionDot(), c.dot) << c.name;
        EXPECT_EQ(Text(ScvString(c.name).GetExtension()), c.extension) << c.name;
    }
}

TEST_F(ScvStringTest, NextTokenSkipsLeadingSpacesAndStepsPastTheSeparator) {
    const ScvString s("  ab, cd");
    ScvString token;
    int pos = 0;
    s.NextToken(token, ",", pos);
    EXPECT_EQ(Text(token), "ab");
    EXPECT_EQ(pos, 5);
    s.NextToken(token, ",", pos);
    EXPECT_EQ(Text(token), "cd");
    // The text has eight characters. With no separator left, the position goes to one past the
    // length, which tells a finished scan from one that still has an empty last piece.
    EXPECT_EQ(pos, 9);

    ScvTokenPosition record;
    std::vector<std::string> tokens;
    const ScvString list("a, b,,c");
    // The positions run 2, 5, 6 and 8 over a text of length 7, so the loop stops after four
    // tokens. The empty token comes from the two commas in a row.
    while (record.pos <= list.GetLength()) {
        list.NextToken(token, ",", record);
        tokens.emplace_back(Text(token));
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(ScvStringTest, AfterLastOfSkipsSpaces) {
    ScvString out;
    ScvString("dir/sub/  name").AfterLastOf(out, "/");
    EXPECT_EQ(Text(out), "name");
    ScvString("plain").AfterLastOf(out, "/");
    EXPECT_EQ(Text(out), "plain");
    // A separator at the very end leaves an empty result, while a text without one is returned
    // whole.
    ScvString("ends/").AfterLastOf(out, "/");
    EXPECT_EQ(Text(out), "");
}

TEST_F(ScvStringTest, ComparisonIsByUnsignedBytes) {
    EXPECT_FALSE(ScvStringsEqual(ScvString("abc"), ScvString("abd")));
    EXPECT_TRUE(ScvStringsEqual(ScvString("abc"), ScvString("abc")));
    EXPECT_TRUE(ScvStringsEqual(ScvString(), ScvString("")));
    // 0xE9 is 233 and z is 122. As signed char the first would be negative and the order would be
    // reversed.
    EXPECT_EQ(CompareScvStrings(ScvString("\xE9"), ScvString("z")), 1);
    EXPECT_EQ(CompareScvStrings(ScvString("ab"), ScvString("abc")), -1);
    EXPECT_EQ(CompareScvStrings(ScvString("abc"), ScvString("abc")), 0);
}

TEST_F(ScvStringTest, NumberConversions) {
    EXPECT_EQ(Text(ScvString::int_to_String(-42)), "-42");
    // The smallest value has no positive counterpart in 32 bits, so formatting by negating first
    // would overflow.
    EXPECT_EQ(Text(ScvString::long_to_String(INT32_MIN)), "-2147483648");
    EXPECT_EQ(Text(ScvString::float_to_String(1.5f)), "1.500000");
    EXPECT_EQ(Text(ScvString::double_to_String(-0.25)), "-0.250000");
    EXPECT_EQ(Text(ScvString::hex_to_String(0xBEEFu)), "BEEF");
    EXPECT_EQ(Text(ScvString::hex_to_String(0xFFFFFFFFu)), "FFFFFFFF");
    EXPECT_EQ(ScvString::int_to_String(7).GetLengthByte(), 1) << "built from the formatted text";
    // Too wide for the 64-byte buffer: the whole number, not a cut one.
    const ScvString wide = ScvString::double_to_String(1e60);
    ASSERT_GT(wide.GetLength(), 63);
    EXPECT_EQ(Text(wide).substr(static_cast<size_t>(wide.GetLength()) - 7), ".000000");
    // Reading the number back gives the same double, so no digit was lost in the middle.
    EXPECT_EQ(std::strtod(wide.GetText(), nullptr), 1e60);
}

TEST_F(ScvStringTest, EscapeHex) {
    struct Case {
        const char* text;
        const char* set;
        const char* prefix;
        const char* expected;
    };
    // Without a set, everything but letters, digits and - . _ is escaped. A set reverses this and
    // names the bytes to escape, so "/" leaves the blank alone and an empty set escapes nothing.
    // Of a longer prefix, the first byte is used.
    const Case cases[] = {
        {"a b/c", nullptr, nullptr, "a%20b%2Fc"},
        {"\xE9", nullptr, nullptr, "%E9"},
        {"keep-._09AZaz", nullptr, nullptr, "keep-._09AZaz"},
        {"a b/c", "/", nullptr, "a b%2Fc"},
        {"a%b", "%", nullptr, "a%25b"},
        {"a b", nullptr, "#", "a#20b"},
        {"a b", nullptr, "=?", "a=20b"},
        {"a b", "", nullptr, "a b"},
    };
    for (const Case& c : cases) {
        ScvString s(c.text);
        s.EscapeHex(c.set, c.prefix);
        EXPECT_EQ(Text(s), c.expected) << c.text;
    }
}

TEST_F(ScvStringTest, UnescapeHex) {
    struct Case {
        const char* text;
        const char* allowed;
        const char* marker;
        const char* expected;
    };
    // A single hex digit is enough, so "%4" becomes the byte 4, but a marker without one stays. An
    // allowed list limits the decoded bytes: with "A", %42 is left as it is. Decoding goes over
    // the text once, so %2541 gives %41 and not A. A null or empty marker decodes nothing.
    const Case cases[] = {
        {"%41%42", nullptr, "%", "AB"},     {"a%2fb", nullptr, "%", "a/b"},   {"%41%42", "A", "%", "A%42"},
        {"%zz%4", nullptr, "%", "%zz\x04"}, {"%4z", nullptr, "%", "\x04z"},   {"%00x", nullptr, "%", "x"},
        {"%2541", nullptr, "%", "%41"},     {"x=41=42", nullptr, "=", "xAB"}, {"%41", nullptr, nullptr, "%41"},
        {"%41", nullptr, "", "%41"},        {"% 41", nullptr, "%", "% 41"},
    };
    for (const Case& c : cases) {
        ScvString s(c.text);
        s.UnescapeHex(c.allowed, c.marker);
        EXPECT_EQ(Text(s), c.expected) << c.text;
    }
}

TEST_F(ScvStringTest, EscapeAndUnescapeRoundTripEveryByte) {
    std::string all;
    // Starts at 1 because a zero byte would end the text.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    ScvString s(all.c_str());
    s.EscapeHex(nullptr, nullptr);
    // A percent sign in the text becomes %25, so two never stand side by side.
    EXPECT_EQ(s.Find("%%"), -1);
    s.UnescapeHex(nullptr, "%");
    EXPECT_EQ(Text(s), all);
}

TEST_F(ScvStringTest, SplitAppendsEveryPieceAndJoinPutsThemBack) {
    std::vector<ScvString> pieces;
    // A separator at the front produces an empty first piece, which Join needs to restore the
    // leading slash.
    EXPECT_EQ(SplitScvString(ScvString("/Testing/Unicode/String/Split"), "/", pieces), 5);
    const char* expected[] = {"", "Testing", "Unicode", "String", "Split"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(ScvStringsEqual(pieces[i], ScvString(expected[i]))) << i;
    EXPECT_EQ(Text(JoinScvStrings(pieces, ScvString("/"))), "/Testing/Unicode/String/Split");

    // The result is the size of the whole vector: five pieces from before plus three. Any byte of
    // ",;" separates.
    EXPECT_EQ(SplitScvString(ScvString("a,,b"), ",;", pieces), 8) << "appended, not cleared";
    EXPECT_EQ(Text(pieces[6]), "");
    EXPECT_EQ(SplitScvString(ScvString("a;"), ",;", pieces), 10);
    EXPECT_EQ(Text(pieces[9]), "");
    // An empty text adds no piece, unlike the empty piece after the separator in "a;".
    EXPECT_EQ(SplitScvString(ScvString(""), ",", pieces), 10);
    // The text to split is an element of the vector that grows, so it has to be read correctly
    // even if appending moves the elements.
    EXPECT_EQ(SplitScvString(pieces[1], "s", pieces), 12) << "splitting one of the pieces";
    EXPECT_EQ(Text(pieces[10]), "Te");
    EXPECT_EQ(Text(pieces[11]), "ting");

    // Separators go between pieces, so neither an empty list nor a single piece gets one.
    EXPECT_EQ(Text(JoinScvStrings({}, ScvString(","))), "");
    EXPECT_EQ(Text(JoinScvStrings({ScvString("one")}, ScvString(","))), "one");
}

} // namespace
