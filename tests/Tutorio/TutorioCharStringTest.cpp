/*
 * Exercises CharString from construction through in-place editing, searching, number conversion,
 * string resources and escaping. The tests read three things separately: the text, the room of its
 * buffer and a one-byte length, because these do not move together. Extraction and escaping calls
 * write into a string passed as first argument, and the tests reuse one such string to show that
 * its old text is replaced. The resource test installs a program-wide table and has to clear it
 * again.
 */
#include "Tutorio/TutorioCharString.h"

#include "Platform/Win32/Modules.h"
#include "support/CleanState.h"

#include <string>

namespace {

using TString = Tutorio::CharString;

class TutorioCharStringTest : public CleanStateTest {};

TEST_F(TutorioCharStringTest, EmptyStringsShareOneBufferThatNoWriteTouches) {
    TString a, b(static_cast<const char*>(nullptr)), c(""), d("abc", 0);
    for (const TString* s : {&a, &b, &c, &d}) {
        EXPECT_TRUE(s->UsesSharedBuffer());
        EXPECT_EQ(s->GetRoom(), 0);
    }
    // Comparing two char pointers with EXPECT_EQ compares addresses, so this proves one buffer,
    // not merely two empty texts.
    EXPECT_EQ(a.GetText(), c.GetText());
    c.MakeUpper();
    EXPECT_FALSE(c.UsesSharedBuffer()) << "upper-casing an empty text takes a private buffer first";
    // An empty text with a buffer of its own has room 2, so room above 0 does not mean that there
    // is text.
    EXPECT_EQ(c.GetRoom(), 2);
    *d.At(0) = 'q';
    // Writing through At must first leave the shared buffer; otherwise the 'q' would also appear
    // in a, which still uses it.
    EXPECT_STREQ(d.GetText(), "q");
    EXPECT_STREQ(a.GetText(), "");
}

TEST_F(TutorioCharStringTest, BuffersAreExactlySizedAndTheLengthByteFollowsEachOperation) {
    TString s("abc");
    s += 'x';
    EXPECT_STREQ(s.GetText(), "abcx");
    // Appending grows the buffer to the new length and no further: 3 + 1 = 4, with no spare room
    // for the next append.
    EXPECT_EQ(s.GetRoom(), 4);
    EXPECT_EQ(s.GetLengthByte(), 4);
    s.Insert("x", -1);
    EXPECT_STREQ(s.GetText(), "abcx") << "a negative position inserts nothing";

    // 300 is 256 + 44, so the low byte is 44. After one deletion the length is 299, whose low byte
    // would be 43, but the stored value is 255. The byte therefore cannot stand in for GetLength
    // on long texts.
    TString long300(std::string(300, 'a').c_str());
    EXPECT_EQ(long300.GetLengthByte(), 44) << "constructors keep the low 8 bits";
    long300.Delete(0, 1);
    EXPECT_EQ(long300.GetLengthByte(), 255) << "deletions store min(length, 255)";
    EXPECT_EQ(long300.GetLength(), 299);

    TString single('z');
    // The one-character constructor leaves the length byte at 0 although the text has one
    // character, so code must not take a zero byte to mean empty.
    EXPECT_EQ(single.GetRoom(), 2);
    EXPECT_EQ(single.GetLengthByte(), 0);
    EXPECT_STREQ(single.GetText(), "z");

    TString shortCopy("ab", 10);
    EXPECT_EQ(shortCopy.GetRoom(), 10) << "room is the length asked for even when the text was shorter";
    EXPECT_STREQ(shortCopy.GetText(), "ab");

    // The first byte is a count and the array has no terminator. Reading must stop after three
    // characters, which leaves out the 'w'.
    const unsigned char prefixed[] = {3, 'x', 'y', 'z', 'w'};
    EXPECT_STREQ(TString(prefixed).GetText(), "xyz");
}

TEST_F(TutorioCharStringTest, ReserveLetsAppendsFillOneBuffer) {
    TString s;
    s.Reserve(10);
    s += "abc";
    // The address is kept to detect a move. 3 + 3 = 6 characters fit the reserved 10, so the
    // buffer stays; five more make 11, which forces a new one.
    const char* before = s.GetText();
    s += "def";
    EXPECT_EQ(s.GetText(), before);
    EXPECT_EQ(s.GetRoom(), 10);
    EXPECT_STREQ(s.GetText(), "abcdef");
    s += "ghijk";
    EXPECT_STREQ(s.GetText(), "abcdefghijk") << "past the reserve the text moves to a new exact buffer";
    EXPECT_EQ(s.GetRoom(), 11);
}

TEST_F(TutorioCharStringTest, SelfChecksOfTheLibrary) {
    TString untitled("Untitled1");
    // A position equal to the length is the end of the text, and an empty insertion there must
    // change nothing.
    untitled.Insert("", untitled.GetLength());
    EXPECT_STREQ(untitled.GetText(), "Untitled1");
    TString fox("The brown fox jumped over the moon.");
    int32_t before = fox.GetLength();
    fox.Insert("lazy ", 4);
    EXPECT_EQ(fox.GetLength(), before + 5);
    EXPECT_STREQ(fox.GetText(), "The lazy brown fox jumped over the moon.");
}

TEST_F(TutorioCharStringTest, EditingOperations) {
    TString s("a-b-c");
    // The replacement contains the searched text, so the search has to go on behind what was just
    // inserted; starting over at the same place would never end.
    s.ReplaceAll("-", "--");
    EXPECT_STREQ(s.GetText(), "a--b--c");
    TString p("Page ^1 of ^2");
    p.ReplaceParameter(2, "9", "^");
    EXPECT_STREQ(p.GetText(), "Page ^1 of 9");
    TString mid;
    // The text has 12 characters, so from position 5 there are 7 left and the count of 100 is cut
    // to that. A start beyond the end empties the target instead of leaving its previous text.
    p.Mid(mid, 5, 100);
    EXPECT_STREQ(mid.GetText(), "^1 of 9");
    p.Mid(mid, 50, 3);
    EXPECT_TRUE(mid.IsEmpty());
    TString d("abcdef");
    // The four pairs are a negative position, a zero count, a position at the end, and a range
    // reaching 4 + 3 = 7 in a text of 6. The last is refused whole, where Mid would shorten it.
    for (auto [pos, count] : {std::pair{-1, 1}, {2, 0}, {6, 1}, {4, 3}})
        d.Delete(pos, count);
    EXPECT_STREQ(d.GetText(), "abcdef") << "out-of-range deletions are ignored";
    // Deleting the last character gives up the private buffer and returns to the shared one.
    d.Delete(0, 6);
    EXPECT_TRUE(d.UsesSharedBuffer());

    TString t("\xE9 ab \t");
    t.Trim();
    EXPECT_STREQ(t.GetText(), "ab") << "0xE9 counts as a blank";
    TString blanks(" a b\tc ");
    blanks.StripBlanks();
    EXPECT_STREQ(blanks.GetText(), "abc");
    // Trim removes the byte 0xE9, but changing case leaves it as it is in both directions.
    TString mixed("Ab\xE9z");
    mixed.MakeUpper();
    EXPECT_STREQ(mixed.GetText(), "AB\xE9Z");
    mixed.MakeLower();
    EXPECT_STREQ(mixed.GetText(), "ab\xE9z");
}

TEST_F(TutorioCharStringTest, SearchAndTokens) {
    TString s("folder/name.tar.gz");
    EXPECT_EQ(s.Find("name"), 7);
    // The match starts at 7, so a search from 8 misses it. The next two calls treat their argument
    // as a set of characters: the slash at 6 comes first and the dot at 15 comes last.
    EXPECT_EQ(s.Find("name", 8), -1);
    EXPECT_EQ(s.FindOneOf("./", 0), 6);
    EXPECT_EQ(s.FindLastOneOf("./"), 15);
    TString ext;
    s.GetExtension(ext);
    EXPECT_STREQ(ext.GetText(), "gz");
    // The target still holds "gz" here, so the check also shows that a refused extension clears
    // it.
    TString("file.x").GetExtension(ext);
    EXPECT_TRUE(ext.IsEmpty()) << "one byte after the dot is no extension";
    TString list("a, b,c");
    TString token;
    int32_t pos = 0;
    std::string seen;
    // NextToken moves pos past the separator it found. The loop also runs when pos equals the
    // length, so reading the last token must push pos beyond 6 or the loop would not end. The
    // blank before b is dropped.
    while (pos <= list.GetLength()) {
        list.NextToken(token, ",", pos);
        seen += std::string("[") + token.GetText() + "]";
    }
    EXPECT_EQ(seen, "[a][b][c]");
    s.AfterLastOf(token, "/");
    EXPECT_STREQ(token.GetText(), "name.tar.gz");
}

TEST_F(TutorioCharStringTest, NumbersAndConcatenation) {
    EXPECT_STREQ(TString(-12).GetText(), "-12");
    // This value does not fit in 32 bits, so the conversion has to keep the full width of a 64-bit
    // long.
    EXPECT_STREQ(TString(123456789012L).GetText(), "123456789012");
    EXPECT_STREQ(TString(1.5).GetText(), "1.500000");
    EXPECT_STREQ(TString::Hex(255).GetText(), "FF");
    TString joined = TString("ab") + "cd";
    EXPECT_STREQ(joined.GetText(), "abcd");
    EXPECT_EQ(joined.GetRoom(), 4);
    EXPECT_STREQ(("x" + TString("y")).GetText(), "xy");
    EXPECT_STREQ((TString("1") + TString("2")).GetText(), "12");
    struct Case {
        const char* text;
        long value;
    };
    // A dollar sign and 0x both introduce hexadecimal: 1F is 16 + 15 = 31. A letter directly
    // behind the digits spoils the whole number and gives 0, while a blank ends it, so "  7 8"
    // gives 7.
    for (const Case& c : {Case{" $1F", 31}, {"0x1f", 31}, {"-12", -12}, {"12a", 0}, {"  7 8", 7}, {"", 0}})
        EXPECT_EQ(Tutorio::ParseNumber(c.text), c.value) << c.text;
}

TEST_F(TutorioCharStringTest, StringResources) {
    static const char16_t kText[] = u"Saved";
    static const ScvStringResource kTable[] = {{4001, 5, kText}};
    SetProgramResourceTables(kTable, 1, nullptr, 0);
    EXPECT_STREQ(TString(Tutorio::StringResourceId{4001}).GetText(), "Saved");
    EXPECT_TRUE(TString(Tutorio::StringResourceId{4002}).IsEmpty());
    // The tables are program-wide, so they are removed before the next test. The checks above are
    // EXPECTs, which carry on after a failure, so this line is still reached.
    SetProgramResourceTables(nullptr, 0, nullptr, 0);
}

TEST_F(TutorioCharStringTest, UrlAndHtmlEscaping) {
    struct Case {
        const char* source;
        bool plus;
        const char* encoded;
    };
    // The flag changes more than the blank: with it, the hyphen and the dot are escaped too. The
    // tilde is escaped even without it, while the star, at sign and underscore stay.
    for (const Case& c : {Case{"a b&c", false, "a%20b%26c"},
                          {"a b&c", true, "a+b%26c"},
                          {"a-b.c", false, "a-b.c"},
                          {"a-b.c", true, "a%2Db%2Ec"},
                          {"\xE9", false, "%E9"},
                          {"*@_~", false, "*@_%7E"}}) {
        TString out;
        TString::URLEncode(out, c.source, c.plus);
        EXPECT_STREQ(out.GetText(), c.encoded) << c.source << " " << c.plus;
    }
    struct Decode {
        const char* source;
        const char* decoded;
    };
    // A broken escape vanishes instead of being copied: "x%4" loses both the percent sign and the
    // 4. An encoded zero byte is dropped as well, so it cannot end the text early and "y" and "q"
    // survive.
    for (const Decode& c : {Decode{"a%20b+c", "a b c"}, {"100%", "100"}, {"x%4", "x"}, {"%00y%zzq", "yq"}}) {
        TString out;
        TString::URLDecode(out, c.source);
        EXPECT_STREQ(out.GetText(), c.decoded) << c.source;
    }
    struct Html {
        const char* source;
        bool named;
        const char* html;
    };
    // Without names, special characters become decimal references, such as 60 for the less-than
    // sign. With names, bytes such as 0xAD, 0xF0 and 0x81 still fall back to decimal, and a line
    // feed becomes a break tag.
    for (const Html& c : {Html{"a<b", true, "a&lt;b"},
                          {"a<b", false, "a&#60;b"},
                          {"x\n", true, "x<br>"},
                          {"x\n", false, "x&#10;"},
                          {"\xE9\xAD\xF0\x99\x81", true, "&eacute;&#173;&#240;&trade;&#129;"},
                          {"\"&>", true, "&quot;&amp;&gt;"},
                          {"plain", true, "plain"}}) {
        TString out;
        TString::HTMLEncode(out, c.source, c.named);
        EXPECT_STREQ(out.GetText(), c.html) << c.source;
    }
}

} // namespace
