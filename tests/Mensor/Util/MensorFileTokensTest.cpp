/*
 * Checks how a MENSORFILE writes lines, quoted text, packed fields and record headers, and how
 * ReadToken takes such text apart again. The fixture holds one scratch folder and one file context
 * shared by its helpers. Written opens for writing, runs a writer, closes and returns the bytes on
 * disk; OpenText puts given text on disk and leaves the file open for reading. A test that opens
 * text more than once closes the file in between, and TearDown closes whatever is still open.
 */
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvString.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// A packed field descriptor: int16 count, then the int32 codes.
std::vector<unsigned char> Descriptor(int16_t count, std::vector<int32_t> codes) {
    // The count is stored apart from the codes and need not equal their number, because for code 0
    // it is a text length. Codes {1, 2, 4} take 2 + 12 = 14 bytes.
    std::vector<unsigned char> bytes(2 + 4 * codes.size());
    std::memcpy(bytes.data(), &count, 2);
    // The codes start at offset 2, which is not aligned for an int32, so they are copied bytewise
    // instead of through a pointer cast.
    for (size_t i = 0; i < codes.size(); ++i)
        std::memcpy(bytes.data() + 2 + 4 * i, &codes[i], 4);
    return bytes;
}
} // namespace

class MensorFileTokensTest : public CleanStateTest {
protected:
    ScratchFolder temp;
    MENSORFILE file;

    // Writes through the file context and returns what reached the file.
    template <typename Write> std::string Written(Write write, int expected = 0) {
        file.SetPath(temp.WideFile("written").c_str());
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns a string.
        EXPECT_EQ(file.Open(1), 0);
        EXPECT_EQ(write(file), expected);
        // The close comes before the read, so that text still held back by the file context also
        // reaches the returned string.
        file.Close();
        return temp.Read("written");
    }
    void OpenText(const std::string& text) {
        temp.Write("text", text);
        file.SetPath(temp.WideFile("text").c_str());
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(file.Open(0), 0);
    }
    void TearDown() override {
        if (file.handle)
            file.Close();
        CleanStateTest::TearDown();
    }
};

TEST_F(MensorFileTokensTest, LinesTabsAndEntryHeaders) {
    // The number is the count of leading tabs and the flag adds the line end: 2 and true put two
    // tabs before "abc" and CR LF after it.
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteLine("abc", 2, true); }), "\t\tabc\r\n");
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteLine("abc", 0, false); }), "abc");
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteNewline(); }), "\r\n");
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteTabs(3); }), "\t\t\t");
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteEntryHeader(-5); }), "^eE(-5) ");
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteEntryHeader(2147483647); }), "^eE(2147483647) ");
}

TEST_F(MensorFileTokensTest, WritersStopAtTheFirstFailedWrite) {
    // Mode 0 opens for reading, so the writes fail. The error must come back from the call and
    // also stay in lastError.
    OpenText("");
    EXPECT_EQ(file.WriteLine("abc", 1, true), MensorError::CannotWrite);
    EXPECT_EQ(file.WriteQuotedText("abc", 3), MensorError::CannotWrite);
    EXPECT_EQ(file.lastError, MensorError::CannotWrite);
}

TEST_F(MensorFileTokensTest, QuotedTextEscapesAndReadsBackUnchanged) {
    // The quote and the backslash each gain a backslash: 4 characters, 2 escapes and 2 enclosing
    // quotes make the 8 bytes checked below.
    std::string written = Written([](MENSORFILE& f) { return f.WriteQuotedText("a\"b\\", 4); });
    EXPECT_EQ(written, "\"a\\\"b\\\\\"");
    EXPECT_EQ(written.size(), 8u);
    // The length argument decides how much is written, not the terminator, and length 0 still
    // gives a pair of quotes.
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteQuotedText("abc", 0); }), "\"\"");
    // A zero byte inside the text is written escaped, so that the bytes after it are kept; the zeros that end it
    // are not written.
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteQuotedText("ab\0cd", 5); }), std::string("\"ab\\\0cd\"", 8));
    EXPECT_EQ(Written([](MENSORFILE& f) { return f.WriteQuotedText("ab\0\0", 4); }), "\"ab\"");

    // The first token returns 0 because more text follows. The second ends with the file and
    // returns EndOfFile, yet its buffer and count are valid, so a caller must use them before
    // acting on the code. The count is that of the unescaped text: 4, not the 8 bytes in the file.
    OpenText(written + " \"next token\"");
    char buffer[16];
    int32_t count = -1;
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, false, false, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(buffer, "a\"b\\");
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, false, false, &count), MensorError::EndOfFile);
    EXPECT_STREQ(buffer, "next token");
    EXPECT_EQ(count, 10);
}

// Code 1 is a signed byte (FF gives -1), code 2 a 16-bit value with the low byte first (34 12
// gives 4660), code 3 one with the high byte first (12 34 gives 4660), code 4 a 32-bit decimal and
// code 5 a 32-bit hex value. Codes 6 and 7 quote 2 and 10 characters. A blank follows each of
// these fields.
TEST_F(MensorFileTokensTest, FieldsAreWrittenByTheirTypeCodes) {
    struct Case {
        // With code 0 alone the count is the text length, so 3 cuts "abcdef" to "abc"; count 0
        // means that the text runs to its zero byte. No blank follows such text.
        std::vector<unsigned char> descriptor;
        // The values lie back to back without padding, 1 + 2 + 4 = 7 bytes in the first case.
        // Lengths are given explicitly because the bytes include zeros.
        std::string values;
        std::string written;
    } cases[] = {
        {Descriptor(3, {1, 2, 4}), std::string("\xFF\x34\x12\x10\x00\x00\x00", 7), "-1 4660 16 "},
        {Descriptor(1, {5}), std::string("\xFF\x00\x00\x00", 4), "$000000FF "},
        {Descriptor(1, {3}), std::string("\x12\x34", 2), "4660 "},
        {Descriptor(2, {6, 7}), std::string("Ab0123456789", 12), "\"Ab\" \"0123456789\" "},
        {Descriptor(3, {9, 2, 0}), std::string("\x02\x00", 2), "2 "}, // unknown codes write and consume nothing
        {Descriptor(0, {0}), std::string("say \"hi\"\0rest", 13), "\"say \\\"hi\\\"\""},
        {Descriptor(3, {0}), std::string("abcdef", 6), "\"abc\""},
    };
    // The cases share one path, and "4660 " follows a longer text, so the exact comparison also
    // needs Open(1) to drop the old content.
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](MENSORFILE& f) { return f.WriteFields(c.descriptor.data(), c.values.data()); }),
                  c.written);
}

TEST_F(MensorFileTokensTest, RecordHeaderLines) {
    // The old tag is spelled from its high byte, then its low byte: 0x49 0x58 is "IX". The final
    // flag chooses between (mask) and (data).
    ScvString type("OtherRec");
    EXPECT_EQ(Written([&](MENSORFILE& f) { return f.WriteOtherTagHeader(0x4958, 9, type, 65535, -1, 2, false); }),
              "^oldtag(IX) newtag(9) type(OtherRec) cmper(65535) part(-1) inci(2) (data) ");
    // Tags with the top bit set are written as numbers taken from the low twelve bits: 0xAFFF
    // gives 4095 after "s". For 0xB001 and 0xF00C a digit precedes that number, 3 then 1 and 7
    // then 12.
    struct Case {
        uint16_t oldTag;
        const char* written;
    } cases[] = {
        {0x4E41, "^oldtag(NA) "},     {0x8005, "^oldtag(#v5) "}, {0x9005, "^oldtag(#c5) "},
        {0xAFFF, "^oldtag(#s4095) "}, {0xB001, "^oldtag(#31) "}, {0xF00C, "^oldtag(#712) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            Written([&](MENSORFILE& f) { return f.WriteDetailTagHeader(c.oldTag, 1002, type, 7, 65535, 0, -3, true); }),
            std::string(c.written) + "newtag(1002) type(OtherRec) cmp(7,65535) part(0) inci(-3) (mask) ");
}

// A header line is never cut at a zero byte of the old tag and reported as written: the tag is refused.
TEST_F(MensorFileTokensTest, OldTagsWithAZeroByteAreRefused) {
    // The three tags have a zero in both bytes, in the low byte and in the high byte. A refusal
    // must leave the file empty, without a partial header.
    for (uint16_t tag : {0x0000, 0x4100, 0x0041}) {
        EXPECT_EQ(Written([&](MENSORFILE& f) { return f.WriteOtherTagHeader(tag, 9, ScvString("T"), 1, 0, 0, false); },
                          MensorError::SectionNotWritten),
                  "")
            << tag;
        EXPECT_EQ(
            Written([&](MENSORFILE& f) { return f.WriteDetailTagHeader(tag, 1009, ScvString("T"), 1, 2, 0, 0, false); },
                    MensorError::SectionNotWritten),
            "")
            << tag;
    }
    // 0x8000 also has a zero low byte but is accepted, since it is written as the number #v0 and
    // puts no zero byte in the line. rfind with position 0 tests the start of the text.
    EXPECT_EQ(Written([](MENSORFILE& f) {
                  return f.WriteDetailTagHeader(0x8000, 1009, ScvString("T"), 1, 2, 0, 0, false);
              }).rfind("^oldtag(#v0) ", 0),
              0u);
}

TEST_F(MensorFileTokensTest, AnOverlongTypeNameIsCutSoThatTheLineStaysWhole) {
    ScvString type(std::string(200, 'T').c_str());
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // The widest numbers leave the least room for the name. The text around it takes 32 + 48 = 80
    // characters, so 47 of the 200 letters remain in the 127, and the fields after the name stay
    // complete.
    std::string other = Written(
        [&](MENSORFILE& f) { return f.WriteOtherTagHeader(0x4142, -32768, type, 65535, -32768, -32768, true); });
    EXPECT_EQ(other.size(), 127u);
    EXPECT_EQ(other.rfind("^oldtag(AB) newtag(-32768) type(TTTT", 0), 0u);
    EXPECT_TRUE(endsWith(other, "TTT) cmper(65535) part(-32768) inci(-32768) (mask) ")) << other;

    // In a detail header the old tag part does not count towards the 127: its 13 characters come
    // on top, 140 in all.
    std::string head = "^oldtag(#c5) ";
    std::string detail =
        Written([&](MENSORFILE& f) { return f.WriteDetailTagHeader(0x9005, 1, type, 1, 2, 3, 4, false); });
    EXPECT_EQ(detail.size(), head.size() + 127);
    EXPECT_EQ(detail.rfind(head + "newtag(1) type(TTTT", 0), 0u);
    EXPECT_TRUE(endsWith(detail, "TTT) cmp(1,2) part(3) inci(4) (data) ")) << detail;
}

TEST_F(MensorFileTokensTest, WordModeStopsAtACaretAndKeepsTheBlanksThatFollow) {
    // A caret begins a new token even without a blank before it. The first read stops at position
    // 6 and leaves the second caret for the next read.
    OpenText("^eE(3)^eE(4)");
    char buffer[32];
    int32_t count = -1;
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, true, false, &count), 0);
    EXPECT_STREQ(buffer, "^eE(3)");
    EXPECT_EQ(count, 6);
    EXPECT_EQ(file.TellOrMinusOne(), 6);
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, true, false, &count), MensorError::EndOfFile);
    EXPECT_STREQ(buffer, "^eE(4)");
    file.Close();

    // Blanks and the line end after a word belong to its token: 4 + 2 + 2 = 8, and the next read
    // would start at "next".
    OpenText("word  \r\nnext");
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, true, false, &count), 0);
    EXPECT_STREQ(buffer, "word  \r\n");
    EXPECT_EQ(count, 8);
    EXPECT_EQ(file.TellOrMinusOne(), 8);
}

TEST_F(MensorFileTokensTest, WordModeEndsAtMaximumWithoutTerminator) {
    OpenText("abcdef ghi");
    // The fourth byte must stay 'x': a word that fills the maximum of 3 gets no terminator, so the
    // caller has to keep its own count.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    int32_t count = -1;
    EXPECT_EQ(file.ReadToken(buffer, 3, true, false, &count), 0);
    EXPECT_EQ(std::string(buffer, 4), "abcx");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(file.TellOrMinusOne(), 3);
}

TEST_F(MensorFileTokensTest, CountOnlyMeasuresAndKeepsThePosition) {
    for (bool word : {false, true}) {
        OpenText("first \"second one\" x");
        // Position 6 is the opening quote. Plain mode counts the 10 characters between the quotes.
        ASSERT_EQ(file.Seek(6), 0);
        int32_t count = -1;
        EXPECT_EQ(file.ReadToken(nullptr, 64, word, true, &count), 0);
        EXPECT_EQ(count, word ? 8 : 10); // word mode: the quote, "second" and the blank after it
        EXPECT_EQ(file.TellOrMinusOne(), 6);
        // Position 19 is the final "x". When only counting, reaching the end of the file gives 0
        // and not EndOfFile.
        ASSERT_EQ(file.Seek(19), 0);
        EXPECT_EQ(file.ReadToken(nullptr, 64, word, true, &count), 0); // at the end too
        EXPECT_EQ(count, 1);
        EXPECT_EQ(file.TellOrMinusOne(), 19);
        file.Close();
    }
}

TEST_F(MensorFileTokensTest, TokenAtTheEndAndRewinding) {
    OpenText("one two");
    char buffer[8];
    int32_t count = -1;
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, false, false, &count), 0);
    EXPECT_STREQ(buffer, "one");
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, false, false, &count), MensorError::EndOfFile);
    EXPECT_STREQ(buffer, "two");
    EXPECT_EQ(count, 3);
    // A null buffer with maximum 0, when not counting, rewinds the file to its start and sets the
    // count to 0, even after EndOfFile.
    EXPECT_EQ(file.ReadToken(nullptr, 0, false, false, &count), 0);
    EXPECT_EQ(file.TellOrMinusOne(), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, false, false, &count), 0);
    EXPECT_STREQ(buffer, "one");
}

TEST_F(MensorFileTokensTest, OverlongQuotedTokenIsCutAtTheBufferAndReadToItsEnd) {
    OpenText("\"abcdefghij\" next");
    for (int32_t maximum : {4, 0}) {
        ASSERT_EQ(file.Seek(0), 0);
        auto buffer = std::make_unique<char[]>(static_cast<size_t>(maximum) + 1); // ASan watches the end
        int32_t count = -1;
        // The buffer gets at most maximum characters, but the count tells the full 10, so a caller
        // can detect the cut. The position becomes 13: 12 characters with the quotes and the blank
        // after them, ready for "next".
        EXPECT_EQ(file.ReadToken(buffer.get(), maximum, false, false, &count), 0);
        EXPECT_EQ(std::string(buffer.get(), static_cast<size_t>(maximum)), std::string("abcdefghij", maximum));
        EXPECT_EQ(count, 10);
        EXPECT_EQ(file.TellOrMinusOne(), 13);
    }
    char rest[8];
    int32_t count = -1;
    EXPECT_EQ(file.ReadToken(rest, sizeof rest, false, false, &count), MensorError::EndOfFile);
    EXPECT_STREQ(rest, "next");
}

TEST_F(MensorFileTokensTest, ReadErrorsOtherThanTheEndAreReturned) {
    file.SetPath(temp.WideFile("w").c_str());
    ASSERT_EQ(file.Open(1), 0);
    ASSERT_EQ(file.Write("abc", 3), 0);
    // Going back to the start puts "abc" ahead of the position, so the failure comes from reading
    // a file opened for writing and not from its end.
    ASSERT_EQ(file.Seek(0), 0);
    char buffer[8];
    int32_t count = -1;
    EXPECT_EQ(file.ReadToken(buffer, sizeof buffer, false, false, &count), MensorError::CannotRead);
}
