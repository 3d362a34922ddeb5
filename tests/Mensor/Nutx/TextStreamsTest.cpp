#include "DatabaseFixture.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Platform/Win32/Heap.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sanitizer/asan_interface.h>
#include <string>

namespace {

std::u16string Units(const RAW_TEXT_STREAM& stream) {
    return stream.GetSize() ? std::u16string(reinterpret_cast<const char16_t*>(stream.GetPointer(0)),
                                             static_cast<size_t>(stream.GetSize()))
                            : std::u16string();
}

std::string Encoded(STYLED_TEXT_STREAM& stream, bool textCommands) {
    ScvString out;
    stream.GetRange(0, stream.GetSize(), out, textCommands ? 1 : 0);
    return out.GetText();
}

std::u16string Wide(const std::string& bytes) {
    std::u16string out;
    for (char c : bytes)
        out.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
    return out;
}

class TextStreamsTest : public DatabaseTest {};

TEST_F(TextStreamsTest, PlainStreamsDropLfAndWriteItAfterCr) {
    RAW_TEXT_STREAM stream;
    EXPECT_EQ(stream.SetText8("a\r\nb"), 3);
    EXPECT_EQ(Units(stream), u"a\rb");
    char bytes[8] = {};
    EXPECT_EQ(stream.GetRange8(0, 3, bytes, 8, 0), 4);
    EXPECT_EQ(std::string(bytes, 4), "a\r\nb");
    EXPECT_EQ(stream.GetRange8(0, 3, nullptr, 0, 0), 4);
    RAW_TEXT_STREAM front;
    front.SetTextW(u"xy");
    front.SetTextW(u"ab");
    EXPECT_EQ(Units(front), u"abxy");
}

TEST_F(TextStreamsTest, CopiesKeepWholeCharactersAndReplaceLoneSurrogates) {
    RAW_TEXT_STREAM stream;
    stream.SetTextW(u"a\u00E9b");
    char bytes[4] = {};
    EXPECT_EQ(stream.GetRange8(0, 3, bytes, 3, 0), 3);
    EXPECT_EQ(std::string(bytes, 3), "a\xC3\xA9");
    EXPECT_EQ(stream.GetRange8(0, 3, bytes, 2, 0), 1);
    RAW_TEXT_STREAM pair;
    pair.SetTextW(u"\U0001D11E");
    ScvString utf8;
    EXPECT_EQ(pair.GetRange(0, 2, utf8, 0), 4);
    EXPECT_STREQ(utf8.GetText(), "\xF0\x9D\x84\x9E");
    WCHAR wide[4];
    EXPECT_EQ(pair.GetRangeW(0, 2, wide, 4, 0), 2);
    EXPECT_EQ(pair.GetRange8(0, 1, nullptr, 0, 0), 3); // a high surrogate alone is U+FFFD
    RAW_TEXT_STREAM lone;
    lone.SetTextW(u"\xDC00");
    EXPECT_EQ(lone.GetRange(0, 1, utf8, 0), 3);
    EXPECT_STREQ(utf8.GetText(), "\xEF\xBF\xBD");
}

TEST_F(TextStreamsTest, StrippingKeepsCharactersAndEscapesThemBack) {
    const std::string text = "^^x^font(Times,0)y\n^flat()";
    STRIPPED_TEXT_STREAM stream;
    stream.SetText8(text.c_str());
    EXPECT_EQ(Units(stream), u"^xyb");
    STRIPPED_TEXT_STREAM kept;
    kept.keepCaretText = 1;
    kept.SetTextW(Wide(text).c_str());
    EXPECT_EQ(Units(kept), u"^^xy\n^flat()");
    STRIPPED_TEXT_STREAM caret;
    caret.SetTextW(u"^^\r");
    char bytes[8] = {};
    EXPECT_EQ(caret.GetRange8(0, 2, bytes, 8, 0), 4);
    EXPECT_STREQ(bytes, "^^\r\n");
    ScvUString out;
    caret.GetTextU(out);
    EXPECT_EQ(std::u16string(out.GetText()), u"^^\r\n");
}

TEST_F(TextStreamsTest, AnEmptyStyledTextHasOneRunAndEncodesToNothing) {
    STYLED_TEXT_STREAM stream;
    EXPECT_EQ(stream.SetTextW(u""), 0);
    EXPECT_EQ(stream.styles.GetSize(), 1);
    ASSERT_EQ(stream.runs.GetSize(), 1);
    EXPECT_EQ(int32_t{stream.runs[0].start}, 0);
    EXPECT_EQ(Encoded(stream, true), "");
    EXPECT_EQ(stream.GetRange8(0, 0, nullptr, 0, 0), 1);
}

TEST_F(TextStreamsTest, CaretTextBecomesRunsAndComesBackInItsCanonicalForm) {
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(u"^font(Times New Roman,8192)^size(12)a^^b");
    EXPECT_EQ(Units(stream), u"a^b");
    ASSERT_EQ(stream.runs.GetSize(), 1);
    const std::string canonical = Encoded(stream, true);
    EXPECT_EQ(canonical, "^font(Times New Roman,8192)^size(12)^nfx(0)a^^b");
    STYLED_TEXT_STREAM again;
    again.SetText8(canonical.c_str());
    EXPECT_TRUE(again == stream);
    EXPECT_EQ(Encoded(again, true), canonical);
}

TEST_F(TextStreamsTest, EveryCommandMakesTheRoundTripInBothForms) {
    int count = 0;
    const CaretWord* words = CaretWords(count);
    const char* arguments[] = {"(Times New Roman,8192)",
                               "(14)",
                               "(5)",
                               "(bold)",
                               "(65280 512 256)",
                               "(-7)",
                               "(2)",
                               "(-3)",
                               "(1)",
                               "(9)",
                               "()",
                               "(3)"};
    for (int i = 0; i < count; ++i)
        for (const char* argument : arguments) {
            SCOPED_TRACE(words[i].word);
            const std::string text = std::string("x^") + words[i].word + argument + "y^^z";
            STYLED_TEXT_STREAM first;
            first.SetText8(text.c_str());
            const std::string textForm = Encoded(first, true);
            const std::string binaryForm = Encoded(first, false);
            STYLED_TEXT_STREAM fromText, fromBinary;
            fromText.SetText8(textForm.c_str());
            fromBinary.SetTextW(ScvUString(ScvStringUTF8(binaryForm.c_str())).GetText()); // stored as UTF-8
            // Colour is not written back, so a coloured text comes back black; staff-name inserts are written
            // without their staff number; a time insert shows the clock, which may move between two readings.
            const bool staff = words[i].token == tti_staffname || words[i].token == tti_abrvstaffname;
            if (words[i].token != tts_color && !staff && words[i].token != tti_time) {
                EXPECT_TRUE(fromText == first) << text << " -> " << textForm;
            }
            EXPECT_EQ(Encoded(fromText, true), textForm) << text;
            // The binary forms keep no staff number and no time format above 5.
            if (words[i].token != tti_perftime && !staff) {
                EXPECT_EQ(Encoded(fromBinary, true), textForm) << text;
            }
        }
}

TEST_F(TextStreamsTest, EachCharacterIsEncodedWhereverItFallsAmongPlainOnes) {
    // A character that is not plain ASCII at every offset from the start and the end of a longer plain stretch.
    const struct {
        std::u16string unit;
        std::string bytes;
    } cases[] = {
        {u"^^", "^^"},
        {u"\r\n", "\r\n"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001D11E", "\xF0\x9D\x84\x9E"},
        {u"\xD834", "\xEF\xBF\xBD"}, // a high surrogate with no low one after it
        {u"\x7F", "\x7F"},
    };
    const std::string header = "^font(Font0,0)^size(0)^nfx(0)";
    for (const auto& c : cases)
        for (size_t before = 0; before <= 17; before += 1)
            for (size_t after : {size_t{0}, size_t{1}, size_t{7}, size_t{9}, size_t{15}, size_t{16}, size_t{17}}) {
                const std::u16string text = std::u16string(before, u'a') + c.unit + std::u16string(after, u'b');
                STYLED_TEXT_STREAM stream;
                stream.SetTextW(text.c_str());
                EXPECT_EQ(Encoded(stream, true), header + std::string(before, 'a') + c.bytes + std::string(after, 'b'))
                    << c.bytes << " after " << before << " before " << after;
            }
}

// Stretches shorter than eight characters that follow other runs, and parts of a plain text that start and end
// anywhere: each character goes out once, in its own encoding.
TEST_F(TextStreamsTest, ShortStretchesAndPartsAreEncodedWhole) {
    const std::string header = "^font(Font0,0)^size(0)^nfx(0)";
    const struct {
        std::u16string text;
        std::string encoded;
    } cases[] = {
        {u"abcdefghij^size(9)k", header + "abcdefghij^size(9)k"},
        {u"abcdefghij^size(9)k\u00E9m^size(10)^^\r\nx", header + "abcdefghij^size(9)k\xC3\xA9m^size(10)^^\r\nx"},
        {u"a^size(9)b^size(10)c^size(11)d^size(12)e", header + "a^size(9)b^size(10)c^size(11)d^size(12)e"},
        {u"abcdefgh^nfx(1)\x7F\u20AC^^", header + "abcdefgh^nfx(1)\x7F\xE2\x82\xAC^^"},
    };
    for (const auto& c : cases) {
        STYLED_TEXT_STREAM stream;
        stream.SetTextW(c.text.c_str());
        EXPECT_EQ(Encoded(stream, true), c.encoded);
    }
    const std::u16string plain = u"abcdefghijkl\u00E9nopq\rstuvwxyz";
    const std::string bytes = "abcdefghijkl\xC3\xA9nopq\r\nstuvwxyz";
    RAW_TEXT_STREAM stream;
    stream.SetTextW(plain.c_str());
    for (int start = 0; start < static_cast<int>(plain.size()); ++start)
        for (int count = 1; start + count <= static_cast<int>(plain.size()); ++count) {
            ScvString out;
            stream.GetRange(start, count, out, 0);
            const int from = start + (start > 12 ? 1 : 0) + (start > 17 ? 1 : 0);
            const int to = start + count + (start + count > 12 ? 1 : 0) + (start + count > 17 ? 1 : 0);
            EXPECT_EQ(std::string(out.GetText()),
                      bytes.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)))
                << start << " " << count;
        }
}

// Hundreds of runs, each with its command, outgrow the first room of the encoded bytes in both forms.
TEST_F(TextStreamsTest, ManyRunsAreEncodedWholeAsTheBytesGrow) {
    std::u16string text;
    std::string canonical;
    for (int i = 0; i < 400; ++i) {
        const std::string command = "^size(" + std::to_string(9 + i % 2) + ")";
        text += Wide(command) + u"w\u00E9";
        // The first size is part of the starting font triple.
        canonical += (i == 0 ? "^font(Font0,0)" + command + "^nfx(0)" : command) + "w\xC3\xA9";
    }
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(text.c_str());
    EXPECT_EQ(Encoded(stream, true), canonical);
    const std::string binary = Encoded(stream, false);
    STYLED_TEXT_STREAM again;
    again.SetTextW(ScvUString(ScvStringUTF8(ScvString(binary.c_str(), static_cast<int>(binary.size())))).GetText());
    EXPECT_TRUE(again == stream);
    EXPECT_EQ(Encoded(again, true), canonical);
}

// A run of kind 2 whose end lies before it leads back to the run in effect there, whose characters go out again:
// no more runs are met than the list holds and one more, and the characters written past the range's own get
// their room as they come.
TEST_F(TextStreamsTest, ARunThatLeadsBackWritesItsRunsAgainUpToTheirCount) {
    const std::string euro = "\xE2\x82\xAC";
    for (const int length : {8, 600}) {
        SCOPED_TRACE(length);
        const int back = length - 2;
        STYLED_TEXT_STREAM stream;
        stream.SetTextW(std::u16string(static_cast<size_t>(length), u'\u20AC').c_str());
        ASSERT_EQ(stream.runs.GetSize(), 1);
        stream.runs.AddRun(back, 0, stream.runs[0].styleId, StyleKindInsertRange, false, 0);
        ASSERT_EQ(stream.runs.GetSize(), 2);
        std::string twice;
        for (int i = 0; i < 2 * back; ++i)
            twice += euro;
        EXPECT_EQ(Encoded(stream, true), "^font(Font0,0)^size(0)^nfx(0)" + twice);
        // The binary form is that of the same characters in one run.
        STYLED_TEXT_STREAM same;
        same.SetTextW(std::u16string(static_cast<size_t>(2 * back), u'\u20AC').c_str());
        EXPECT_EQ(Encoded(stream, false), Encoded(same, false));
    }
}

// Ranges that start and end inside runs: the run in effect at the start writes the font triple and every attribute
// that is not 0, the runs after it what changed, and only the range's characters go out, in both forms.
TEST_F(TextStreamsTest, ARangeInsideRunsWritesTheStyleInEffectAtItsStart) {
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(u"abc^size(9)def\u00E9gh^nfx(1)^page(3)ij^tracking(4)k");
    ASSERT_EQ(Units(stream), u"abcdef\u00E9gh#ijk"); // no document to give the page
    const struct {
        int start;
        int count;
        std::string text;
    } cases[] = {
        {0, 3, "^font(Font0,0)^size(0)^nfx(0)abc"},
        {1, 3, "^font(Font0,0)^size(0)^nfx(0)bc^size(9)d"},
        {4, 3, "^font(Font0,0)^size(9)^nfx(0)ef\xC3\xA9"},
        {6, 1, "^font(Font0,0)^size(9)^nfx(0)\xC3\xA9"},
        {7, 4, "^font(Font0,0)^size(9)^nfx(0)gh^nfx(1)^page(3)i"},
        {9, 2, "^font(Font0,0)^size(9)^nfx(1)^page(3)i"},
        {10, 3, "^font(Font0,0)^size(9)^nfx(1)ij^tracking(4)k"},
        {12, 5, "^font(Font0,0)^size(9)^nfx(1)^tracking(4)k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        ScvString text, binary;
        stream.GetRange(c.start, c.count, text, 1);
        EXPECT_EQ(std::string(text.GetText()), c.text);
        // The binary form reads back as the text form.
        stream.GetRange(c.start, c.count, binary, 0);
        STYLED_TEXT_STREAM again;
        again.SetTextW(ScvUString(ScvStringUTF8(binary)).GetText());
        EXPECT_EQ(Encoded(again, true), c.text);
    }
}

// Run boundaries at every place of the first two blocks of plain units, each with a character that is not plain
// ASCII just before or just after it, in both forms.
TEST_F(TextStreamsTest, RunBoundariesAnywhereInABlockKeepTheirCharactersWhole) {
    const struct {
        std::u16string unit;
        std::string bytes;
    } cases[] = {
        {u"", ""}, {u"\u00E9", "\xC3\xA9"}, {u"^^", "^^"}, {u"\r\n", "\r\n"}, {u"\U0001D11E", "\xF0\x9D\x84\x9E"}};
    const std::string header = "^font(Font0,0)^size(0)^nfx(0)";
    for (const auto& c : cases)
        for (size_t before = 0; before <= 33; ++before)
            for (const bool unitFirst : {true, false}) {
                const std::u16string boundary = unitFirst ? c.unit + u"^size(9)" : u"^size(9)" + c.unit;
                const std::u16string text = std::u16string(before, u'a') + boundary + u"bcdefghijklmnopqr";
                STYLED_TEXT_STREAM stream;
                stream.SetTextW(text.c_str());
                // Without a character before it, the size is the first run's.
                const std::string leading = std::string(before, 'a') + (unitFirst ? c.bytes : "");
                const std::string expected =
                    (leading.empty() ? "^font(Font0,0)^size(9)^nfx(0)" : header + leading + "^size(9)") +
                    (unitFirst ? "" : c.bytes) + "bcdefghijklmnopqr";
                EXPECT_EQ(Encoded(stream, true), expected) << c.bytes << " " << before << " " << unitFirst;
                STYLED_TEXT_STREAM again;
                again.SetTextW(ScvUString(ScvStringUTF8(Encoded(stream, false).c_str())).GetText());
                EXPECT_TRUE(again == stream) << c.bytes << " " << before << " " << unitFirst;
            }
}

// When the heap refuses the encoded bytes, the list stays empty and nothing counts as written.
TEST_F(TextStreamsTest, AnEncodingTheHeapRefusesLeavesNothing) {
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(u"abc^size(9)d\u00E9f");
    SCVLIST<unsigned char> bytes;
    HeapFailNextAllocations(1);
    EXPECT_EQ(stream.EncodeRange(0, stream.GetSize(), bytes, false), 0);
    EXPECT_EQ(bytes.GetSize(), 0);
    char buffer[64] = "unchanged";
    HeapFailNextAllocations(1);
    EXPECT_EQ(stream.GetRange8(0, stream.GetSize(), buffer, static_cast<int>(sizeof buffer), 1), 1);
    EXPECT_STREQ(buffer, "");
    const int written = stream.EncodeRange(0, stream.GetSize(), bytes, true);
    ASSERT_GT(written, 0);
    ASSERT_EQ(bytes.GetSize(), written + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetPointer(0))),
              "^font(Font0,0)^size(0)^nfx(0)abc^size(9)d\xC3\xA9"
              "f");
}

// Streams refilled with shorter texts keep the units of longer ones in the room past their end, and copies have no
// room past it: either way only the text's own characters go out, in both forms.
TEST_F(TextStreamsTest, OnlyTheTextsOwnUnitsAreEncodedWhateverLiesPastIt) {
    std::u16string stale;
    for (int i = 0; i < 8; ++i)
        stale += u"^^\u00E9\r\u20AC^size(9)x";
    const std::u16string plain = u"abcdefghij^size(9)klmnopqrstuvwxyz0123456789ABCDEFGH";
    STYLED_TEXT_STREAM refilled;
    for (size_t length = 1; length <= plain.size(); ++length) {
        const std::u16string text = plain.substr(0, length);
        STYLED_TEXT_STREAM fresh;
        fresh.SetTextW(text.c_str());
        refilled.SetTextW(stale.c_str());
        refilled.SetTextW(text.c_str());
        STYLED_TEXT_STREAM copy(fresh);
        for (bool textCommands : {false, true}) {
            const std::string expected = Encoded(fresh, textCommands);
            EXPECT_EQ(Encoded(refilled, textCommands), expected) << length;
            EXPECT_EQ(Encoded(copy, textCommands), expected) << length;
        }
    }
}

// The encoders read a text's units a block at a time, but never past its own units, even where its list has room
// past them: that room is poisoned here, so that AddressSanitizer stops any read of it.
TEST_F(TextStreamsTest, EncodingReadsNoUnitPastTheTextIntoItsListsRoom) {
    constexpr int kRoom = 64;
    const std::u16string plain = u"abcdefghij^size(9)klmnopqrstuvwxyz0123456789ABCDEFGH\u00E9";
    for (size_t length = 1; length <= plain.size(); ++length) {
        STYLED_TEXT_STREAM stream;
        stream.SetTextW(plain.substr(0, length).c_str());
        STYLED_TEXT_STREAM exact(stream);
        const int size = stream.GetSize();
        ASSERT_TRUE(stream.Reserve(size + kRoom));
        const uint16_t* room = stream.GetPointer(0) + size;
        for (bool textCommands : {false, true}) {
            SCVLIST<unsigned char> bytes;
            ASAN_POISON_MEMORY_REGION(room, kRoom * sizeof(uint16_t));
            stream.EncodeRange(0, size, bytes, textCommands);
            ASAN_UNPOISON_MEMORY_REGION(room, kRoom * sizeof(uint16_t));
            SCVLIST<unsigned char> expected;
            exact.EncodeRange(0, size, expected, textCommands);
            EXPECT_EQ(std::string(bytes.GetPointer(0), bytes.GetPointer(0) + bytes.GetSize()),
                      std::string(expected.GetPointer(0), expected.GetPointer(0) + expected.GetSize()))
                << length;
        }
    }
}

// Caret texts cut at every length, commands and plain stretches alike, each with its NUL at the very end of a heap
// block of its size: reading and encoding them read nothing past the NUL, in either width.
TEST_F(TextStreamsTest, TextsEndingAtTheEndOfTheirHeapBlockAreReadNoFurther) {
    const std::string whole = "abc^size(12)defghijklmnopqrstu^^vwxyz^nfx(1)0123456789^fontTxt(Times New Roman,4096)"
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n^sup(-5)^value(x)tail^";
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::string text = whole.substr(0, length);
        auto narrow = std::make_unique<char[]>(length + 1);
        auto wide = std::make_unique<WCHAR[]>(length + 1);
        std::copy(text.begin(), text.end(), narrow.get());
        std::copy(text.begin(), text.end(), wide.get());
        narrow[length] = 0;
        wide[length] = 0;
        STYLED_TEXT_STREAM fromNarrow, fromWide;
        fromNarrow.SetText8(narrow.get());
        fromWide.SetTextW(wide.get());
        EXPECT_EQ(Units(fromNarrow), Units(fromWide)) << length;
        for (bool textCommands : {false, true})
            EXPECT_EQ(Encoded(fromNarrow, textCommands), Encoded(fromWide, textCommands)) << length;
        STRIPPED_TEXT_STREAM strippedNarrow, strippedWide;
        strippedNarrow.SetText8(narrow.get());
        strippedWide.SetTextW(wide.get());
        EXPECT_EQ(Units(strippedNarrow), Units(strippedWide)) << length;
    }
}

// Each attribute of a run's style that differs from the run before writes its own command, in the order of the
// commands; the color and the font's cached encoding class write none. With no run before, the font triple and
// every attribute that is not 0 are written.
TEST_F(TextStreamsTest, EachChangedAttributeWritesItsCommand) {
    const std::string header = "^font(Font0,0)^size(0)^nfx(0)";
    const struct {
        void (*change)(TextStyle&);
        const char* commands;
    } cases[] = {
        {[](TextStyle& s) { s.encodingCache = TextStyle::kEncodingDoubleByte; }, ""},
        {[](TextStyle& s) {
             s.color = TextColor{1, 2, 3, 0};
         },
         ""},
        {[](TextStyle& s) { s.font.size = 12; }, "^size(12)"},
        {[](TextStyle& s) { s.font.efx = 1; }, "^nfx(1)"},
        {[](TextStyle& s) { s.tracking = 3; }, "^tracking(3)"},
        {[](TextStyle& s) { s.baselineShiftMVPU = -24; }, "^baseline(-24)"},
        {[](TextStyle& s) { s.superscript = 5; }, "^superscript(5)"},
        {[](TextStyle& s) { s.urlId = 7; }, "^url(7)"},
        // A tracking whose binary form takes all eight digits (the least the style holds).
        {[](TextStyle& s) {
             s.tracking = kLeastTextTracking;
             s.urlId = 7;
             s.encodingCache = 0;
         },
         "^tracking(-1000)^url(7)"},
    };
    for (const auto& c : cases) {
        TEXTSTYLE_LISTELEM first, second;
        c.change(second.style);
        STYLED_TEXT_STREAM stream;
        stream.AppendPlainRun(u"a", 1, first, false);
        stream.AppendPlainRun(u"b", 1, second, false);
        EXPECT_EQ(Encoded(stream, true), header + "a" + c.commands + "b") << c.commands;
        // The binary form reads back to the same commands.
        const std::string binary = Encoded(stream, false);
        STYLED_TEXT_STREAM again;
        again.SetTextW(ScvUString(ScvStringUTF8(ScvString(binary.c_str(), static_cast<int>(binary.size())))).GetText());
        EXPECT_EQ(Encoded(again, true), header + "a" + c.commands + "b") << c.commands;
    }
    TEXTSTYLE_LISTELEM alone;
    alone.style.tracking = 3;
    alone.style.baselineShiftMVPU = -24;
    alone.style.superscript = 5;
    alone.style.urlId = 7;
    alone.style.color = TextColor{1, 2, 3, 0};
    alone.style.encodingCache = TextStyle::kEncodingSingleByte;
    STYLED_TEXT_STREAM stream;
    stream.AppendPlainRun(u"b", 1, alone, false);
    EXPECT_EQ(Encoded(stream, true), header + "^tracking(3)^baseline(-24)^superscript(5)^url(7)b");
}

TEST_F(TextStreamsTest, LongTextsGrowTheStreamAsTheyAreRead) {
    // LF dropped and "^^" one caret in a text long enough to outgrow the stream's first blocks.
    std::u16string text, units;
    for (int i = 0; i < 1500; ++i) {
        if (i % 7 == 3) {
            text += u'\n';
        } else if (i % 13 == 5) {
            text += u"^^";
            units += u'^';
        } else {
            text += static_cast<char16_t>(u'a' + i % 26);
            units += static_cast<char16_t>(u'a' + i % 26);
        }
    }
    std::string narrow;
    for (char16_t unit : text)
        narrow += static_cast<char>(unit);
    STYLED_TEXT_STREAM stream;
    for (int pass = 0; pass < 2; ++pass) { // the second pass refills the blocks of the first
        stream.SetTextW(text.c_str());
        EXPECT_EQ(Units(stream), units);
        EXPECT_EQ(stream.runs.GetSize(), 1);
        stream.SetText8(narrow.c_str());
        EXPECT_EQ(Units(stream), units);
    }
}

TEST_F(TextStreamsTest, ACommandThatLeavesTheStyleAsItWasKeepsItsRun) {
    const struct {
        const char16_t* text;
        const char* runs; // start:style id per run
    } cases[] = {
        {u"ab^size(12)cd^size(12)ef", "0:1 2:2 "},
        {u"^size(12)a^size(9)b^size(12)c", "0:1 1:2 2:1 "},
        {u"a^size(0)b^^c", "0:1 "},
        {u"a^sharp()b^size(0)c", "0:1 1:2 2:1 "},
        {u"^size(12)a^page(0)^size(12)b", "0:1 1:2 2:1 "},
    };
    for (const auto& c : cases) {
        STYLED_TEXT_STREAM stream;
        stream.SetTextW(c.text);
        std::string runs;
        for (int i = 0; i < stream.runs.GetSize(); ++i)
            runs += std::to_string(stream.runs[i].start) + ":" + std::to_string(stream.runs[i].styleId) + " ";
        EXPECT_EQ(runs, c.runs) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
}

TEST_F(TextStreamsTest, RunsThatDifferOnlyInSizeWriteOnlyTheSize) {
    STYLED_TEXT_STREAM stream;
    stream.SetText8("^size(10)ab^size(12)cd^color(65535 0 0)ef^tracking(3)g");
    EXPECT_EQ(Encoded(stream, true), "^font(Font0,0)^size(10)^nfx(0)ab^size(12)cdef^tracking(3)g");
}

TEST_F(TextStreamsTest, InsertsKeepTheirPlaceAndTheirCommands) {
    STYLED_TEXT_STREAM stream;
    stream.SetText8("Page ^page(1) of ^totpages()^title()^date(2)!");
    const std::string canonical = Encoded(stream, true);
    EXPECT_EQ(canonical, "^font(Font0,0)^size(0)^nfx(0)Page ^page(1) of ^totpages()^title()^date(2)!");
    STYLED_TEXT_STREAM again;
    again.SetTextW(ScvUString(ScvStringUTF8(Encoded(stream, false).c_str())).GetText());
    EXPECT_EQ(Encoded(again, true), canonical);
}

TEST_F(TextStreamsTest, ReplacingARangeMovesTheRunsBehindIt) {
    STYLED_TEXT_STREAM stream, source, empty;
    stream.SetText8("ab^size(9)cd");
    source.SetText8("xy");
    EXPECT_EQ(stream.ReplaceRange(2, 2, source), 2);
    EXPECT_EQ(Units(stream), u"abxycd");
    EXPECT_EQ(int32_t{stream.runs[stream.runs.FindRun(4, false)].start}, 4);
    EXPECT_EQ(stream.runs.GetSize(), 2); // xy has the style of ab
    EXPECT_EQ(stream.ReplaceRange(1, 5, empty), 0);
    EXPECT_EQ(Units(stream), u"ad");
    EXPECT_EQ(stream.styles.GetSize(), 2);
    stream.InsertText(1, 1, nullptr, nullptr, u"Q", 1, 1);
    EXPECT_EQ(Units(stream), u"aQd");
}

TEST_F(TextStreamsTest, TypographicQuotesOpenAndClose) {
    TypographicQuotes() = true;
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(u"'a' \"b\"\x0122");
    EXPECT_EQ(Units(stream), u"\xFF91"
                             u"a\xFF92 \xFF93"
                             u"b\xFF94\x0122");
}

TEST_F(TextStreamsTest, StoredTextsAreUtf8AndSaveOnlyWhenChanged) {
    RAW_TEXT_STREAM stream;
    stream.SetTextW(u"^\x0085(0)hello\u266Dworld");
    bool changed = false;
    ASSERT_TRUE(stream.SaveText(TextTag::Block, 3, &changed));
    EXPECT_TRUE(changed);
    EXPECT_STREQ(GetTextBytes(TextTag::Block, 3), "\x5E\xC2\x85\x28\x30\x29hello\xE2\x99\xADworld");
    ASSERT_TRUE(stream.SaveText(TextTag::Block, 3, &changed));
    EXPECT_FALSE(changed);
    RAW_TEXT_STREAM back;
    EXPECT_EQ(back.LoadText(TextTag::Block, 3), stream.GetSize());
    EXPECT_TRUE(back == stream);
    EXPECT_FALSE(stream.SaveText(TextTag::Block, 0, &changed));
    RAW_TEXT_STREAM empty;
    ASSERT_TRUE(empty.SaveText(TextTag::Block, 4, &changed));
    EXPECT_FALSE(changed);
    STYLED_TEXT_STREAM styledEmpty;
    styledEmpty.SetTextW(u"");
    ASSERT_TRUE(styledEmpty.SaveText(TextTag::Block, 4, &changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(TextExists(TextTag::Block, 4));
}

TEST_F(TextStreamsTest, StyledTextsAreStoredWithBinaryCommandsAndReadBack) {
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(u"^fontMus(Font0)^size(24)^baseline(-5)\u00E9^^^sharp()");
    bool changed = false;
    ASSERT_TRUE(stream.SaveText(TextTag::Expression, 1, &changed));
    const std::string stored = GetTextBytes(TextTag::Expression, 1);
    EXPECT_EQ(stored.find("^fontMus"), std::string::npos);
    STYLED_TEXT_STREAM back;
    back.LoadText(TextTag::Expression, 1);
    EXPECT_TRUE(back == stream);
    ASSERT_TRUE(back.SaveText(TextTag::Expression, 1, &changed));
    EXPECT_FALSE(changed);
}

TEST_F(TextStreamsTest, OldDocumentsBeingConvertedAreReadAs8BitText) {
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 1, "caf\xE9"));
    UpgradeDriverState::converting = true;
    UpgradeDriverState::dataVersion = 0x11000200;
    RAW_TEXT_STREAM stream;
    EXPECT_EQ(stream.LoadText(TextTag::Block, 1), 4);
    EXPECT_EQ(Units(stream), u"caf\u00E9");
    ResetUpgradeDriverState();
    RAW_TEXT_STREAM versioned;
    EXPECT_EQ(versioned.LoadTextVersioned(TextTag::Block, 1, 0x11000200), 4);
    EXPECT_EQ(versioned.LoadTextVersioned(TextTag::Block, 9, 0x11000292), 0);
}

TEST_F(TextStreamsTest, BlockTextsFollowTheirDefinitions) {
    TextBlockDef definition;
    const uint16_t id = definition.Save(0);
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(u"hi");
    ASSERT_TRUE(stream.SaveBlockText(id));
    TextBlockDef saved(id);
    ASSERT_NE(saved.textID, 0);
    STYLED_TEXT_STREAM back;
    EXPECT_EQ(back.LoadBlockText(id), 2);
    STYLED_TEXT_STREAM empty;
    ASSERT_TRUE(empty.SaveBlockText(id));
    EXPECT_EQ(TextBlockDef(id).textID, 0);
    EXPECT_FALSE(TextExists(TextTag::Block, static_cast<uint16_t>(saved.textID)));
}

// A plain stream of the given mode holding the units as they stand.
RAW_TEXT_STREAM StreamOfUnits(const std::u16string& units, int32_t mode) {
    RAW_TEXT_STREAM stream;
    stream.SetTextMode(mode);
    if (!units.empty())
        stream.InsertAt(0, static_cast<int>(units.size()), reinterpret_cast<const uint16_t*>(units.data()));
    return stream;
}

// Single-line copies into a byte buffer: CR and LF become spaces, whole characters only, a NUL after them, and
// nothing past the size given; a range that is not within the text, or a buffer without room for the NUL, copies
// nothing.
TEST_F(TextStreamsTest, LineCopiesIntoBytesStayWithinTheirBuffer) {
    constexpr int kUnset = -1;
    const struct {
        int32_t mode;
        int size;
        int from;
        int to;
        const char* bytes; // null: the buffer is left alone
    } cases[] = {
        {TextModeUTF16, 16, 0, 6,
         "ab c\xC3\xA9"
         "d"},
        {TextModeUTF16, 16, 1, 5, "b c\xC3\xA9"},
        {TextModeUTF16, 16, 4, 99,
         "\xC3\xA9"
         "d"},                                    // the end is cut to the text
        {TextModeUTF16, 6, 0, 6, "ab c"},         // U+00E9 does not fit in the 5 bytes before the NUL
        {TextModeUTF16, 7, 0, 6, "ab c\xC3\xA9"}, // it does in 6
        {TextModeUTF16, 1, 0, 6, ""},             // room for the NUL alone
        {TextModeUTF16, 16, 3, 3, ""},            // an empty range
        {TextModeUTF16, 16, 4, 2, ""},            // from after to
        {TextModeUTF16, 16, -1, 3, ""},           // from before the text
        {TextModeUTF16, 16, 6, 8, ""},            // from at the end
        {TextModeUTF16, 0, 0, 6, nullptr},        // no room
        {TextModeUTF16, kUnset, 0, 6, nullptr},   // a negative size
        {TextMode8Bit, 16, 0, 6, "ab c\x81\x42"}, // a double-byte unit, lead byte low
        {TextMode8Bit, 6, 0, 6, "ab c"},          // which is never split
        {TextMode8Bit, 16, 0, 3, "ab "},          // the CR of the range
    };
    const std::u16string utf16 = u"ab\rc\u00E9d";
    const std::u16string bytes8 = u"ab\rc\x4281";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.size << " " << c.from << " " << c.to);
        RAW_TEXT_STREAM stream = StreamOfUnits(c.mode == TextModeUTF16 ? utf16 : bytes8, c.mode);
        char buffer[20];
        std::memset(buffer, '#', sizeof buffer);
        const int written = stream.CopyRangeAsLine8(buffer, c.size, c.from, c.to);
        if (!c.bytes) {
            EXPECT_EQ(written, 0);
            EXPECT_EQ(buffer[0], '#');
            continue;
        }
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(written)), c.bytes);
        EXPECT_EQ(buffer[written], '\0');
        EXPECT_EQ(buffer[c.size], '#'); // nothing past the buffer
    }
    RAW_TEXT_STREAM stream = StreamOfUnits(utf16, TextModeUTF16);
    EXPECT_EQ(stream.CopyRangeAsLine8(nullptr, 16, 0, 6), 0);
}

// Copies into a byte list end with a NUL that is not counted; as text they keep the line breaks, as a line they
// turn them into spaces; a range that is not within the text leaves the NUL alone.
TEST_F(TextStreamsTest, RangeCopiesIntoListsEndWithANul) {
    const struct {
        int32_t mode;
        std::u16string units;
        int from;
        int to;
        bool asText;
        std::string bytes;
    } cases[] = {
        {TextModeUTF16, u"a\r\U0001D11E^", 0, 5, true, "a\r\n\xF0\x9D\x84\x9E^"},
        {TextModeUTF16, u"a\r\U0001D11E^", 0, 5, false, "a \xF0\x9D\x84\x9E^"},
        {TextModeUTF16, u"a\r\U0001D11E^", 2, 3, true, "\xEF\xBF\xBD"}, // the pair's high half alone
        {TextModeUTF16, u"\r\r\r", 0, 3, true, "\r\n\r\n\r\n"},         // each CR with its LF fits
        {TextModeUTF16, u"a\rb", 2, 1, true, ""},
        {TextModeUTF16, u"a\rb", 3, 4, false, ""},
        {TextModeUTF16, u"", 0, 0, false, ""},
        {TextMode8Bit, u"\x4281\r\x00E9", 0, 3, true, "\x81\x42\r\n\xE9"},
        {TextMode8Bit, u"\x4281\r\x00E9", 0, 3, false, "\x81\x42 \xE9"},
        {TextMode8Bit, u"\r\r", 0, 2, true, "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.from << " " << c.to << " " << c.asText);
        RAW_TEXT_STREAM stream = StreamOfUnits(c.units, c.mode);
        SCVLIST<unsigned char> out;
        out.Append('x');
        const int written = stream.CopyRangeToBytes(out, c.from, c.to, c.asText);
        EXPECT_EQ(written, static_cast<int>(c.bytes.size()));
        ASSERT_EQ(out.GetSize(), written + 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetPointer(0)), static_cast<size_t>(written)), c.bytes);
        EXPECT_EQ(out[written], '\0');
    }
}

// The wide copies and the line length: UTF-16 from UTF-8 in mode 1, from the system code page in mode 0.
TEST_F(TextStreamsTest, RangeCopiesIntoWideTextsAndTheLineLength) {
    RAW_TEXT_STREAM utf16 = StreamOfUnits(u"a\r\U0001D11E\u00E9", TextModeUTF16);
    ScvUString out(u"old");
    EXPECT_EQ(utf16.CopyRangeToUString(out, 0, 5, true), 6);
    EXPECT_EQ(std::u16string(out.GetText()), u"a\r\n\U0001D11E\u00E9");
    EXPECT_EQ(utf16.CopyRangeToUString(out, 0, 5, false), 5);
    EXPECT_EQ(std::u16string(out.GetText()), u"a \U0001D11E\u00E9");
    EXPECT_EQ(utf16.CopyRangeToUString(out, 5, 1, false), 0);
    EXPECT_EQ(std::u16string(out.GetText()), u"");
    EXPECT_EQ(utf16.LineLength(), 5);
    RAW_TEXT_STREAM bytes8 = StreamOfUnits(u"a\r\x00E9\x4281", TextMode8Bit);
    EXPECT_EQ(bytes8.CopyRangeToUString(out, 0, 3, false), 3);
    EXPECT_EQ(std::u16string(out.GetText()), u"a \u00E9");
    EXPECT_EQ(bytes8.LineLength(), 5); // the double-byte unit is two bytes
    EXPECT_EQ(RAW_TEXT_STREAM().LineLength(), 0);
}

// A stripped stream's line keeps its characters as they stand, carets single; cut into a wide buffer it keeps
// whole characters and reports the uncut length.
TEST_F(TextStreamsTest, StrippedLinesKeepSingleCaretsAndWholeCharacters) {
    STRIPPED_TEXT_STREAM stream;
    stream.SetTextW(u"a^^b\r\nc^size(9)\U0001D11E");
    ASSERT_EQ(Units(stream), u"a^b\rc\U0001D11E");
    ScvUString line;
    EXPECT_EQ(stream.CopyRangeAsLine(line, 0, stream.GetSize()), 7);
    EXPECT_EQ(std::u16string(line.GetText()), u"a^b c\U0001D11E");
    const struct {
        int size;
        std::u16string kept; // u"#": the buffer is left alone
    } cases[] = {
        {10, u"a^b c\U0001D11E"},
        {8, u"a^b c\U0001D11E"},
        {7, u"a^b c"}, // the pair does not fit in 6 units
        {6, u"a^b c"},
        {1, u""},
        {0, u"#"},
        {-3, u"#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        WCHAR buffer[12];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(stream.CopyRangeAsLineW(buffer, c.size, 0, stream.GetSize()), 7);
        if (c.kept == u"#") {
            EXPECT_EQ(buffer[0], u'#');
            continue;
        }
        EXPECT_EQ(std::u16string(buffer), c.kept);
        EXPECT_EQ(buffer[c.size], u'#');
    }
    EXPECT_EQ(stream.CopyRangeAsLineW(nullptr, 0, 1, 3), 2);
    WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(stream.CopyRangeAsLineW(buffer, 4, 3, 1), 0);
    EXPECT_EQ(buffer[0], 0);
}

// The element whose values the command writers are tested with.
TEXTSTYLE_LISTELEM CommandValues() {
    TEXTSTYLE_LISTELEM element;
    element.style.font.font = 7;
    element.style.font.size = 12;
    element.style.font.efx = 3;
    element.style.color = TextColor{1, 2, 3, 0};
    element.style.tracking = 10;
    element.style.baselineShiftMVPU = -24;
    element.style.superscript = 5;
    element.style.urlId = 0x1234;
    element.style.fontCategory = FontCategoryMusic;
    element.insert.dateFormat = 2;
    element.insert.timeFlag = 1;
    element.insert.pageOffset = -2;
    element.insert.timeFormat = 5;
    return element;
}

std::string Bytes(const SCVLIST<unsigned char>& list) {
    return list.GetSize()
               ? std::string(reinterpret_cast<const char*>(list.GetPointer(0)), static_cast<size_t>(list.GetSize()))
               : std::string();
}

// One command of an element: a binary code in binary form (a caret, the code, each digit the nibble + 1, most
// significant first), a command word's token in text form; a token that is neither writes nothing.
TEST_F(TextStreamsTest, OneCommandIsWrittenInItsForm) {
    const TEXTSTYLE_LISTELEM element = CommandValues();
    const struct {
        CaretToken token;
        std::string bytes;
    } cases[] = {
        {0x81, "^\x81\x10\x10\x10\x10\x10\x10\x0F\x09"},                 // baseline -24
        {0x82, "^\x82\x01\x02\x01\x01\x01\x03\x01\x01\x01\x04\x01\x01"}, // colour 256, 512, 768
        {0x84, "^\x84\x01\x01\x01\x04"},                                 // effects 3
        {0x85, "^\x85\x01\x01\x01\x08"},                                 // font 7
        {0xA6, "^\xA6\x01\x01\x01\x08"},                                 // the number font's code as given
        {0x86, "^\x86\x01\x01\x01\x0D"},                                 // size 12
        {0x87, "^\x87\x01\x01\x01\x01\x01\x01\x01\x06"},                 // superscript 5
        {0x88, "^\x88\x01\x01\x01\x01\x01\x01\x01\x0B"},                 // tracking 10
        {0xA8, "^\xA8\x02\x03\x04\x05"},                                 // url 0x1234
        {0x8C, "^\x8C\x01\x01\x01\x03"},                                 // date format 2
        {0x95, "^\x95\x10\x10\x10\x10\x10\x10\x10\x0F"},                 // page offset -2
        {0x98, "^\x98\x02"},                                             // time flag set
        {0x9B, "^\x9B\x01\x01\x01\x06"},                                 // time format 5
        {0x99, "^\x99"},                                                 // title
        {0x83, "^\x83"},                                                 // no meaning: the code alone
        {0x80, "^\x80"},
        {tts_color, "^color(256 512 768)"},
        {tts_tracking, "^tracking(10)"},
        {tts_superscript, "^superscript(5)"},
        {tts_url, "^url(4660)"},
        {tts_size, "^size(12)"},
        {tts_nfx, "^nfx(3)"},
        {tts_efx, "^nfx(3)"},
        {tts_baseline, "^baseline(-24)"},
        {tti_date, "^date(2)"},
        {tti_time, "^time(1)"},
        {tti_page, "^page(-2)"},
        {tti_perftime, "^perftime(5)"},
        {tti_title, "^title()"},
        {tti_staffname, "^staffname()"},
        {ttp_verse, ""},
        {'A', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        SCVLIST<unsigned char> out;
        EXPECT_EQ(STYLED_TEXT_STREAM::WriteCaretCommand(c.token, element, out, 0, false),
                  static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Bytes(out), c.bytes);
    }
    // The font's word follows the style's category; in UTF-8 each byte of a command is the code point of its value.
    TEXTSTYLE_LISTELEM fontZero = element;
    fontZero.style.font.font = 0;
    SCVLIST<unsigned char> out;
    STYLED_TEXT_STREAM::WriteCaretCommand(tts_font, fontZero, out, 0, true);
    EXPECT_EQ(Bytes(out), "^fontMus(Font0,0)");
    out.ClearKeepingBlock();
    EXPECT_EQ(STYLED_TEXT_STREAM::WriteCaretCommand(0x86, element, out, 0, true), 7);
    EXPECT_EQ(Bytes(out), "^\xC2\x86\x01\x01\x01\x0D");
}

// A command goes in at its position; a position outside the list, or a command that comes out empty, inserts
// nothing.
TEST_F(TextStreamsTest, ACommandIsInsertedAtItsPosition) {
    const TEXTSTYLE_LISTELEM element = CommandValues();
    SCVLIST<unsigned char> out;
    out.AppendN(2, reinterpret_cast<const unsigned char*>("AB"));
    EXPECT_EQ(STYLED_TEXT_STREAM::WriteCaretCommand(tti_title, element, out, 1, false), 9);
    EXPECT_EQ(Bytes(out), "A^title()B");
    for (const int position : {-1, 11})
        EXPECT_EQ(STYLED_TEXT_STREAM::WriteCaretCommand(tti_title, element, out, position, false), position);
    EXPECT_EQ(STYLED_TEXT_STREAM::WriteCaretCommand(ttp_verse, element, out, 10, false), 10);
    EXPECT_EQ(STYLED_TEXT_STREAM::WriteStyleChanges(element, element, out, 3, true, false), 3);
    EXPECT_EQ(STYLED_TEXT_STREAM::WriteStyleCommands(element, out, 12, false, false), 12);
    EXPECT_EQ(Bytes(out), "A^title()B");
    EXPECT_EQ(STYLED_TEXT_STREAM::WriteCaretCommand(0x99, element, out, 10, false), 12);
    EXPECT_EQ(Bytes(out), "A^title()B^\x99");
}

// All style commands of a style are its font triple and the attributes that are not 0; the changes are the
// commands whose values differ, the colour none. The binary commands read back as the style they were written from.
TEST_F(TextStreamsTest, StyleCommandsAndChangesAreTheCommandsOfTheirValues) {
    TEXTSTYLE_LISTELEM first;
    first.style.font.size = 12;
    first.style.tracking = 10;
    SCVLIST<unsigned char> out;
    EXPECT_EQ(STYLED_TEXT_STREAM::WriteStyleCommands(first, out, 0, true, false), 43);
    EXPECT_EQ(Bytes(out), "^font(Font0,0)^size(12)^nfx(0)^tracking(10)");
    TEXTSTYLE_LISTELEM second = first;
    second.style.font.size = 14;
    second.style.color = TextColor{9, 9, 9, 0};
    second.style.fontCategory = FontCategoryMusic;
    out.ClearKeepingBlock();
    STYLED_TEXT_STREAM::WriteStyleChanges(second, first, out, 0, true, false);
    EXPECT_EQ(Bytes(out), "^fontMus(Font0,0)^size(14)");
    out.ClearKeepingBlock();
    STYLED_TEXT_STREAM::WriteStyleChanges(first, second, out, 0, true, false);
    EXPECT_EQ(Bytes(out), "^font(Font0,0)^size(12)");

    const TEXTSTYLE_LISTELEM element = CommandValues();
    for (const bool utf8 : {false, true}) {
        SCVLIST<unsigned char> binary;
        const int end = STYLED_TEXT_STREAM::WriteStyleCommands(element, binary, 0, false, utf8);
        STYLED_TEXT_STREAM::WriteCaretCommand(TokenToBinaryCode(tts_color), element, binary, end, utf8);
        STYLED_TEXT_STREAM stream;
        const std::u16string text =
            utf8 ? std::u16string(ScvUString(ScvStringUTF8(Bytes(binary).c_str())).GetText()) : Wide(Bytes(binary));
        stream.SetTextW((text + u"x").c_str());
        TextStyle style;
        ASSERT_TRUE(stream.GetStyleAt(0, &style));
        EXPECT_TRUE(style == element.style) << utf8;
    }
}

// The encoding of a range is, run by run, the named steps' commands and the runs' characters.
TEST_F(TextStreamsTest, TheEncodingIsMadeOfTheStyleCommandsAndChanges) {
    STYLED_TEXT_STREAM stream;
    stream.SetTextW(u"^size(10)^superscript(4)ab^size(12)^tracking(3)^fontTxt(Font0)cd");
    ASSERT_EQ(stream.runs.GetSize(), 2);
    TEXTSTYLE_LISTELEM first, second;
    ASSERT_TRUE(stream.styles.CopyElement(stream.runs[0].styleId, first));
    ASSERT_TRUE(stream.styles.CopyElement(stream.runs[1].styleId, second));
    for (const bool textCommands : {false, true}) {
        SCVLIST<unsigned char> steps;
        int at = STYLED_TEXT_STREAM::WriteStyleCommands(first, steps, 0, textCommands, true);
        steps.AppendN(2, reinterpret_cast<const unsigned char*>("ab"));
        STYLED_TEXT_STREAM::WriteStyleChanges(second, first, steps, at + 2, textCommands, true);
        steps.AppendN(2, reinterpret_cast<const unsigned char*>("cd"));
        EXPECT_EQ(Encoded(stream, textCommands), Bytes(steps)) << textCommands;
    }
}

} // namespace
