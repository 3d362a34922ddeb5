// Caret texts at the edges of the reader (doubled carets, carets at either end, commands cut short, unknown
// commands, line feeds, surrogate pairs, binary commands) parsed in both widths: the characters, runs, style
// elements and both encoded forms are compared with the dump kept beside the test.

#include "DatabaseFixture.h"
#include "support/ExpectedDump.h"

#include "Mensor/Nutx/TextStreams.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

const char16_t* const kTrickyTexts[] = {
    u"",
    u"plain words",
    u"^",
    u"a^",
    u"^^",
    u"a^^",
    u"^^^",
    u"^^^^",
    u"^^^^^",
    u"^^a^^",
    u"0123456^^89abcdef\nhijklmnopqrstu^^wxyz0123456789ABCDE\n^size(9)0123456789abcdef0123456789^",
    u"0123456789abcde^^\n0123456789abcd\n^^^size(9)0123456789abcdef0123456^^",
    u"^^^size(12)x",
    u"x^size(12",
    u"x^size(",
    u"^size()x",
    u"^size (12)x",
    u"^size  x(12)y",
    u"^size)(12)x",
    u"^size (12))x^efx(bold)y)z",
    u"^font(Font0 ,  12 )x)y^fontTxt)(Font0)z",
    u"^color( 65535  0 32768 )x)y^color(1 2 3 4)z",
    u"^baseline(- 3)x^page)y^title)z(",
    u"^size(12)^size(12)x",
    u"x^size(12)^size(10)",
    u"a^size(9)b^size(10)c^size(9)d^size(10)e",
    u"^unknown(3)x",
    u"^unknown x",
    u"^zz-y",
    u"a^-b",
    u"^(",
    u"^verse(1)x^lyrics y",
    u"^end",
    u"^font(Font0)a^fontMus(Font0)b^fontTxt(font0,0)c^fontNum()d",
    u"^font(,7)x^font(Times New Roman,8192)y",
    u"^efx(bold)^efx(italic)x^efx(plain)y^efx(ITALIC)z^efx(nothing)w",
    u"^nfx(65537)x^size(65548)y^size(0)z",
    u"^baseline(-24)x^baseline()y^baseline(q)z^baseline",
    u"^tracking(-2147483649)x^superscript(99999999999)y",
    u"^color(65535 0 0)x^color(1 2)y^color(256 512 768)z",
    u"^url(-5)x^url(40000)y",
    u"a\nb\r\nc",
    u"\n^size(9)\n\n",
    u"^title()^sharp()^flat()x^natural()^dbsharp()^dbflat()^cprsym()",
    u"^page(0)^page()^page(-3)^totpages()",
    u"^perftime(7)^perftime()^fdate(1)^filename()",
    u"^staffname(2)^abrvstaffname()^value()^control()^pass()",
    u"^composer()^copyright()^description()^subtitle()^arranger()^lyricist()^partname()^rehearsal()",
    u"\U0001D11E^size(9)\U0001D11E^^\U0001D11E",
    u"\xD834^^x\xDD1E",
    u"\u00E9t\u00E9 ^efx(italic)dolce ^size(9)cresc.",
    u"^\x86\x01\x01\x01\x0Dx",
    u"^\x86\x01\x01",
    u"^\x86\x01\x01\x20\x0Dx",
    u"^\x82\x02\x01\x01\x01\x03\x01\x01\x01\x04\x01\x01\x01x^\x82\x02\x01",
    u"^\x83x^\x93y^\xA9z",
    u"^\x95\x01\x01\x01\x01\x01\x01\x01\x03x^\x99y",
    // Argument lists in and just out of their common form: the word, '(' at once, the argument and ')'.
    u"^size(12 )x^size( 12)y^size(1 2)z^size(12)3)w^size(0012)v^size(-1)u^size(256)t^size(99999999999999999999)s",
    u"^nfx(65536)x^nfx(0)y^nfx(-1)z^nfx(7",
    u"^tracking(-)x^tracking(--1)y^tracking(2147483648)z^tracking(-2147483648)w^tracking(-0)v",
    u"^baseline(12x)y^baseline(-0)z^superscript(-7)w^superscript(3 )v",
    u"^url(32768)x^url(-32769)y^url()z^url(-)w",
    u"^page(40000)x^page(-)y^staffname(-2)z^abrvstaffname(7)w^page(3",
    u"^efx(bold)x^efx(bol)y^efx(boldd)z^efx(Bold)w^efx(bold )v^efx(underline)u^efx(strikeout)t",
    u"^efx(absolute)x^efx(hidden)y^efx()z^efx(plain)w^efx(italic)v^efx(bold",
    u"^font(Font0)x^font(Font0,)y^font(Font0,12)z^font(Font0, 12)w^font(Font0,12 )v^font(Font0 )u",
    u"^font(font0)x^font(Font0,1)2)y^font(Font0,1x)z^fontTxt(Font0,0)w^fontNum(Font0)v^fontMus(Font0,4096)u",
    u"^font(Font0",
    u"^font(Font0,",
    u"^fontMus(Font",
    u"^size\u0128(12)x^size(\u0131\u0132)y^efx(\u0162old)z^font(\u0146ont0)w^efx(bold\u0129x",
    u"^sizzle(9)x^nfxy(1)y^tracks(3)z^efxx(bold)w^fonts(Font0)v^fontMusic(Font0)u^pages(2)t",
    // Plain units read a block at a time: bytes above 0x7F, carets and line feeds at every place in a block, a
    // doubled caret across two blocks, a command right after a whole block and a caret that ends the text.
    u"\u00E9t\u00E9 \u00E9t\u00E9 \u00FF\u0080\u00E9t\u00E9 \u00E9t\u00E9 \u00E9t\u00E9 ^size(9)\u00E9t\u00E9 "
    u"\u00E9t\u00E9 "
    u"\u00FF\u0080\u00E9t\u00E9 \u00E9t\u00E9",
    u"^^1234567\n9abcdef^0123456^^89abcdef\n123456789abcde^^0123456789abcdef^^^size(9)0123456789abcdef0123456789a^",
    u"01234567\n^^\n\n\n\n\n\n\n\n^^\n\n\n\n\n\n0123456789abcdef0123456789abcdef^nfx(1)0123456789abcdef",
    u"0123456789abcdef0123456^",
    u"0123456789abcdef^^",
    // Runs whose style comes back to the last one or to an earlier one.
    u"a^tracking(10)^tracking(10)b^tracking(0)c^tracking(10)d",
    u"a^nfx(0)b^size(0)c^baseline(0)d^unknown(1)e",
    u"a^page(0)b^size(9)c^page(0)d^size(12)e^size(9)f",
    u"^title()^title()x^page(1)^page(1)y^sharp()^size(9)^sharp()",
    // Command words and empty lists read a block at a time: words longer than a block, lists closing past one,
    // units whose low byte is a parenthesis, and words and lists cut short by the end inside or past the last
    // whole block.
    u"^abrvstaffname(2)x^superscript(3)y^description()z^sizeABCDEFGHIJ(9)w^title(\u0129\u0129\u0129\u0129\u0129"
    u"\u0129\u0129\u0129)v",
    u"a^size\u0129\u0129(9)b^size\u0228(9)c^title\u0129)d^title(\u0129)e^sharp(\u0229))f",
    u"^title(      x",
    u"^tracking1234567(",
    u"^tracking123456(1",
    u"^tracking12345678",
    u"^sharp()",
    u"^sharp(",
    u"x^sharp",
};

std::string ParsedUnitsEscaped(const char16_t* units, size_t count) {
    std::string out;
    char hex[8];
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x20 && unit < 0x7F && unit != u'\\') {
            out += static_cast<char>(unit);
        } else {
            std::snprintf(hex, sizeof hex, unit < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(unit));
            out += hex;
        }
    }
    return out;
}

std::string ParsedBytesEscaped(const std::string& bytes) {
    std::u16string units;
    for (char c : bytes)
        units += static_cast<char16_t>(static_cast<uint8_t>(c));
    return ParsedUnitsEscaped(units.data(), units.size());
}

std::string ParsedDump(STYLED_TEXT_STREAM& stream) {
    std::ostringstream out;
    const auto* units = reinterpret_cast<const char16_t*>(stream.GetPointer(0));
    out << "  units: " << ParsedUnitsEscaped(units, units ? static_cast<size_t>(stream.GetSize()) : 0) << "\n";
    for (int i = 0; i < stream.runs.GetSize(); ++i) {
        const STYLERUN& r = stream.runs[i];
        out << "  run " << r.start << " end " << r.end << " group " << int{r.insertGroup} << " marker " << r.marker
            << " id " << r.styleId << " kind " << r.kind << "\n";
    }
    for (int i = 0; i < stream.styles.GetSize(); ++i) {
        const TEXTSTYLE_LISTELEM& e = stream.styles[i];
        const TextStyle& s = e.style;
        const CaretInsert& n = e.insert;
        out << "  style " << e.styleId << " kind " << e.kind << " font " << s.font.font << " " << s.font.size << " "
            << s.font.efx << " color " << int{s.color.red} << " " << int{s.color.green} << " " << int{s.color.blue}
            << " tracking " << s.tracking << " baseline " << s.baselineShiftMVPU << " superscript " << s.superscript
            << " category " << s.fontCategory << " url " << s.urlId << " encoding " << s.encodingCache << " insert "
            << n.token << " " << n.dateFormat << " " << int{n.timeFlag} << " " << n.pageOffset << " " << n.staffNumber
            << " " << n.timeFormat << "\n";
    }
    for (const int textCommands : {0, 1}) {
        ScvString encoded;
        stream.GetRange(0, stream.GetSize(), encoded, textCommands);
        out << (textCommands ? "  text: " : "  binary: ")
            << ParsedBytesEscaped(std::string(encoded.GetText(), static_cast<size_t>(encoded.GetLength()))) << "\n";
    }
    return out.str();
}

class CaretTextParsingTest : public DatabaseTest {};

TEST_F(CaretTextParsingTest, TrickyTextsParseAndEncodeAsTheDumpSays) {
    std::ostringstream dump;
    for (const char16_t* text : kTrickyTexts) {
        const std::u16string wide = text;
        dump << "text \"" << ParsedUnitsEscaped(wide.data(), wide.size()) << "\"\n";
        STYLED_TEXT_STREAM utf16;
        utf16.SetTextW(text);
        dump << " UTF-16\n" << ParsedDump(utf16);
        if (std::any_of(wide.begin(), wide.end(), [](char16_t unit) { return unit > 0xFF; }))
            continue; // units above a byte have no 8-bit form
        const std::string narrow(wide.begin(), wide.end());
        STYLED_TEXT_STREAM bytes;
        bytes.SetTextMode(TextMode8Bit);
        bytes.SetText8(narrow.c_str());
        dump << " 8-bit\n" << ParsedDump(bytes);
    }
    ExpectDumpBeside(__FILE__, dump.str(), "CaretTextParsing.txt");
}

// A stream refilled text after text keeps its blocks, so its units go in with room to spare from the start: the
// result is the same as in a new stream, whose blocks grow while it is read. (Compared as dumps: an element with
// an insert in binary form equals no other.)
TEST_F(CaretTextParsingTest, AStreamRefilledReadsEachTextAsANewOneDoes) {
    STYLED_TEXT_STREAM refilledWide, refilledNarrow;
    refilledNarrow.SetTextMode(TextMode8Bit);
    for (const char16_t* text : kTrickyTexts) {
        const std::u16string wide = text;
        STYLED_TEXT_STREAM fresh;
        refilledWide.SetTextW(text);
        fresh.SetTextW(text);
        EXPECT_EQ(ParsedDump(refilledWide), ParsedDump(fresh));
        if (std::any_of(wide.begin(), wide.end(), [](char16_t unit) { return unit > 0xFF; }))
            continue;
        const std::string narrow(wide.begin(), wide.end());
        STYLED_TEXT_STREAM freshNarrow;
        freshNarrow.SetTextMode(TextMode8Bit);
        refilledNarrow.SetText8(narrow.c_str());
        freshNarrow.SetText8(narrow.c_str());
        EXPECT_EQ(ParsedDump(refilledNarrow), ParsedDump(freshNarrow));
    }
}

// A text parsed under a start element, as text typed into a run takes the run's element: plain, an insert with
// its value, an insert in binary form, and a range insert without a token.
TEST_F(CaretTextParsingTest, TextsUnderAStartElementParseAsTheDumpSays) {
    TEXTSTYLE_LISTELEM plain;
    plain.style.font.size = 12;
    TEXTSTYLE_LISTELEM page = plain;
    page.kind = StyleKindInsert;
    page.insert.token = static_cast<int16_t>(tti_page);
    page.insert.pageOffset = 2;
    TEXTSTYLE_LISTELEM binaryPage = page;
    binaryPage.insert.token = static_cast<int16_t>(TokenToBinaryCode(tti_page));
    TEXTSTYLE_LISTELEM range = plain;
    range.kind = StyleKindInsertRange;
    const struct {
        const char* name;
        const TEXTSTYLE_LISTELEM& element;
    } starts[] = {{"plain", plain}, {"page", page}, {"binary page", binaryPage}, {"range", range}};
    const char16_t* const texts[] = {u"ab", u"a^size(9)b^size(12)c", u"a^nfx(0)b^^c", u"^title()a", u"a^size(12)"};
    std::ostringstream dump;
    for (const auto& start : starts) {
        for (const char16_t* text : texts) {
            const std::u16string wide = text;
            dump << start.name << " \"" << ParsedUnitsEscaped(wide.data(), wide.size()) << "\"\n";
            STYLED_TEXT_STREAM stream;
            stream.SetStyledText(nullptr, text, true, &start.element, true);
            dump << ParsedDump(stream);
        }
    }
    ExpectDumpBeside(__FILE__, dump.str(), "CaretTextParsingStart.txt");
}

} // namespace
