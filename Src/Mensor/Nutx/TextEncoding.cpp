/*
 * Works out which code page a document font's 8-bit text is in and converts such text between
 * pages, UTF-8 and UTF-16. The choice rests on the font's encoding word and on a list of symbol
 * font names, read from a configuration file at first use. Text in a listed font is widened byte
 * by byte, while other text goes through ConvertCodePage, whose failures several callers turn into
 * an unchanged copy. The last part brings the encoding words of Mac fonts in line with the same
 * list. The names are cached, so an edited list file is seen only after the cache is cleared.
 */
#include "Mensor/Nutx/TextEncoding.h"

#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/ScoreViewServices.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/UnicodeConversions.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Tutorio/CharString.h"
#include "Tutorio/kvFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT kDefaultListParts[] = {LibraryString::SymbolFontsCadenzo,   LibraryString::SymbolFontsBopface,
                                      LibraryString::SymbolFontsBrodisto,  LibraryString::SymbolFontsSymbol,
                                      LibraryString::SymbolFontsWingdings, LibraryString::SymbolFontsEnd};
constexpr char kListSeparator = ';';
constexpr char kSkippedListLine[] = "Times";
constexpr char kMarbeloName[] = "Marbelo";
constexpr int kFontNameBuffer = 129;
constexpr uint8_t kUnmappedChar = '?';
// 0xFFFF is a Unicode noncharacter, so it cannot be mistaken for the code of a real character.
constexpr uint32_t kNoCodePoint = 0xFFFF;
constexpr int kMarbeloCodes = 4;
// The two tables are paired by index: byte 17 on the Mac side is byte 252 on the Windows side, 18
// is 253, and so on. A new entry needs a place in both and a larger kMarbeloCodes.
constexpr uint8_t kMarbeloMac[kMarbeloCodes] = {17, 18, 19, 20};
constexpr uint8_t kMarbeloWindows[kMarbeloCodes] = {252, 253, 254, 255};

// Marks of the Mac fonts: text in Mac Roman, and glyph numbers of a symbol font.
constexpr uint16_t kMacRomanFont = FontEncoding::OtherPlatformScript | FontEncoding::smRoman;
constexpr uint16_t kMacSymbolFont = FontEncoding::OtherPlatformScript | FontEncoding::smUninterpMensor;
constexpr uint32_t kRedrawEverything = 0;

std::vector<std::string> symbolFonts;
// Kept apart from the vector because an empty list is a valid loaded state; testing for emptiness
// would read the file again at each lookup.
bool symbolFontsLoaded = false;
std::optional<kvLib::kvFile> symbolFontListFile;

bool convertingText = false;

// The names and their loaded flag must be reset together. An empty list still flagged as loaded
// would make every font look unlisted.
const GlobalReset symbolFontsReset([] {
    symbolFonts.clear();
    symbolFontsLoaded = false;
    symbolFontListFile.reset();
    convertingText = false;
});

// The load's result is dropped here. A caller that must tell a missing record from a real encoding
// word asks TextFontNames::LoadFontName itself, as IsSymbolFont does.
uint16_t FontEncodingWord(int16_t font, char* name = nullptr, int size = 0) {
    uint16_t encoding = 0;
    TextFontNames::LoadFontName(font, encoding, name, size);
    return encoding;
}

// The form in which font names are compared: lower case, with outer white space removed, so "
// Symbol \r" becomes "symbol". Both the list entries and the name looked up must pass through it,
// or equal names would not match. Inner spaces stay.
std::string Folded(const char* text) {
    std::string name;
    for (const char* p = text; *p; ++p)
        name.push_back(static_cast<char>(CharLowerChar(static_cast<uint8_t>(*p)) & 0xFF));
    const auto first = name.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return std::string();
    return name.substr(first, name.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// The parts are joined in array order with nothing put between them, so the separators that
// CreateDefaultSymbolFontFile splits at have to come from the string resources themselves.
std::string DefaultSymbolFontList() {
    std::string list;
    for (UINT id : kDefaultListParts) {
        ScvString part;
        LoadStringResourceToScvString(id, part);
        list += part.GetText();
    }
    return list;
}

ScvString StringOf(UINT id) {
    ScvString text;
    LoadStringResourceToScvString(id, text);
    return text;
}

kvLib::kvFile ListFile(UINT nameId) {
    kvLib::kvFile file("");
    OpenDataFile(file, StringOf(nameId), kFolderConfigFiles, true, false, 0, false);
    return file;
}

// Visits every Mac font of the current part with its script and name; the visit may re-mark fonts.
template <class Visit> void EveryMacFont(Visit visit) {
    // Steps from one font number to the next instead of walking a stored list, since a visit that
    // calls ChangeFontEncoding can add and delete font records. The encoding word is read before
    // the visit, so the script passed is the one from before any re-marking.
    for (int16_t font = -1; NextFontNumber(font);) {
        char name[kFontNameBuffer] = {};
        const uint16_t encoding = FontEncodingWord(font, name, sizeof name);
        if ((encoding & FontEncoding::ClassMask) == FontEncoding::OtherPlatformScript)
            visit(font, static_cast<uint16_t>(encoding & FontEncoding::ValueMask), name);
    }
}

// The font numbers that stand for the current drawing context's font.
constexpr int16_t kContextFontBit = static_cast<int16_t>(0x8000);
constexpr int16_t kNoCachedFont = -1;

// The double-byte answer for the last font asked, kept while the current document stays.
struct DbcsFontCache {
    int16_t document = 0;
    int16_t font = kNoCachedFont;
    bool doubleByte = false;
};
DbcsFontCache dbcsFontCache;
const GlobalReset dbcsFontCacheReset([] { dbcsFontCache = DbcsFontCache(); });

// The document font a font number names: one with bit 15 set stands for the drawing context's font.
int16_t DocumentFontOf(int16_t font) {
    // Bit 15 is the sign bit of int16_t, so every negative number, -1 included, stands for the
    // context's font here. Without a current context the answer is font 0.
    if (!(font & kContextFontBit))
        return font;
    const EGraphicsContext* context = CurrentContext();
    return context ? context->fontState.font.font : 0;
}

// Our conversions know no symbol page: its bytes convert as the system page's, one for one.
UINT Convertible(UINT codePage) {
    return codePage == CP_SYMBOL ? CP_ACP : codePage;
}

} // namespace

// Gives a number that is no valid code page, used as the answer "no page determined". It is
// searched downwards from 0xFFFFFFFF and kept for the run, so callers can compare against it with
// ==. It must not be handed to a conversion.
UINT GetUnknownCodePage() {
    static const UINT unknown = [] {
        constexpr UINT kFallback = 21027;
        for (UINT page = 0xFFFFFFFF; page != 0; --page)
            if (!IsValidCodePage(page))
                return page;
        return kFallback;
    }();
    return unknown;
}

bool IsMacRomanAvailable() {
    return IsValidCodePage(kMacRomanCodePage) == TRUE;
}

// The symbol charset is looked up as ANSI, and a charset without a page yields CP_UTF16 rather
// than the unknown page, so callers cannot test this result against GetUnknownCodePage.
UINT CodePageFromCharset(UINT charset) {
    UINT codePage = 0;
    return CharsetToCodePage(charset == SYMBOL_CHARSET ? ANSI_CHARSET : charset, codePage) ? codePage : CP_UTF16;
}

// Only the Windows and Mac kinds name a page by themselves. TextKindFromFont and TextKindSymbol
// give the unknown page, because they need the font to decide.
UINT CodePageForKind(int32_t kind) {
    switch (kind) {
    case TextKindWindows:
        return CP_ACP;
    case TextKindMac:
        return kMacRomanCodePage;
    default:
        return GetUnknownCodePage();
    }
}

// needsConversion is set first and cleared only on the way to the last return, so true always
// comes with the Mac Roman page and false with CP_ACP. ConvertTextForFont relies on the pair.
UINT GetFontStorageCodePage(int16_t font, bool& needsConversion) {
    needsConversion = true;
    const uint16_t encoding = FontEncodingWord(font);
    const uint16_t value = encoding & FontEncoding::ValueMask;
    switch (encoding & FontEncoding::ClassMask) {
    case FontEncoding::OtherPlatformScript:
        if (value == FontEncoding::smRoman && GetFontDrawCodePage(font) != CP_SYMBOL)
            return kMacRomanCodePage;
        break;
    case FontEncoding::WindowsCharset:
        if (value == ANSI_CHARSET)
            return kMacRomanCodePage;
        break;
    default:
        break;
    }
    needsConversion = false;
    return CP_ACP;
}

// kind is read and written. It must come in as TextKindFromFont for the encoding word to be
// consulted, and it leaves as TextKindSymbol for a listed font. The unknown page means that the
// caller has to choose; ok turns false only when the word belongs to neither known class.
UINT GetFontTextCodePage(int32_t& kind, bool& ok, int16_t font, int32_t requested) {
    ok = true;
    // The list is asked before the encoding word, so a listed name counts as a symbol font
    // whatever charset or script its record carries.
    if (IsSymbolFont(font)) {
        kind = TextKindSymbol;
        return GetUnknownCodePage();
    }
    if (kind != TextKindFromFont)
        return GetUnknownCodePage();
    const uint16_t encoding = FontEncodingWord(font);
    const uint16_t value = encoding & FontEncoding::ValueMask;
    switch (encoding & FontEncoding::ClassMask) {
    case FontEncoding::WindowsCharset:
        // A Windows font gets a page here only when Mac text is requested. With ANSI_CHARSET,
        // TextKindMac gives 10000, while TextKindWindows gives the unknown page and
        // FontTextToUnicode goes on to the drawing page.
        if (requested != TextKindMac)
            return GetUnknownCodePage();
        if (value == ANSI_CHARSET || value == DEFAULT_CHARSET)
            return kMacRomanCodePage;
        return value == SYMBOL_CHARSET ? CP_SYMBOL : GetUnknownCodePage();
    case FontEncoding::OtherPlatformScript:
        if (value == FontEncoding::smRoman || value == FontEncoding::smUninterp ||
            value == FontEncoding::smUninterpMensor)
            return requested == TextKindWindows ? CP_ACP : kMacRomanCodePage;
        return GetUnknownCodePage();
    default:
        ok = false;
        return GetUnknownCodePage();
    }
}

UINT GetFontDrawCodePage(int16_t font) {
    const uint16_t encoding = font < 0 ? 0 : FontEncodingWord(font);
    if ((encoding & FontEncoding::ClassMask) != FontEncoding::WindowsCharset)
        return CP_ACP;
    return CharsetDrawCodePage(encoding & FontEncoding::ValueMask);
}

// Goes through UTF-16 in two steps, each with a sizing call followed by the real one. out is
// assigned only at the end, so a throw leaves it as it was.
void ConvertCodePage(const char* text, UINT from, UINT to, ScvString& out) {
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    const UINT source = Convertible(from), target = Convertible(to);
    // The explicit length keeps the terminator out of the count: "abc" gives 3 units. Null or
    // empty text skips the call and leaves 0, which is then reported as a failure.
    int units = length > 0 ? MultiByteToWideChar(source, 0, text, length, nullptr, 0) : 0;
    if (units == 0)
        throw CharEncodeException(static_cast<int32_t>(GetLastError()));
    if (units < 0)
        throw CharEncodeException(0);
    std::u16string wide(static_cast<size_t>(units), u'\0');
    if (MultiByteToWideChar(source, 0, text, length, wide.data(), units) < 1)
        throw CharEncodeException(static_cast<int32_t>(GetLastError()));
    // Length -1 makes the call run to the terminator and count it, so "abc" gives 4 bytes in a
    // single-byte page. That is why the result is stored with bytes - 1.
    const int bytes = WideCharToMultiByte(target, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes == 0)
        throw CharEncodeException(static_cast<int32_t>(GetLastError()));
    if (bytes < 0)
        throw CharEncodeException(0);
    std::string converted(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(target, 0, wide.c_str(), -1, converted.data(), bytes, nullptr, nullptr) != bytes)
        throw CharEncodeException(static_cast<int32_t>(GetLastError()));
    out = ScvString(converted.c_str(), bytes - 1);
}

void ConvertCodePageOrCopy(UINT from, UINT to, const char* text, ScvString& out) {
    try {
        ConvertCodePage(text, from, to, out);
    } catch (const CharEncodeException&) {
        // Empty text also lands here, since ConvertCodePage throws for it, and so comes out as
        // empty text. Null is treated the same way.
        out = ScvString(text ? text : "");
    }
}

// Only the four paired codes change, other bytes pass through. From Mac to Windows, the bytes 65,
// 18 become 65, 253. With equal sides the text is copied.
void RemapMarbeloChars(bool fromWindows, bool toWindows, const char* text, ScvString& out) {
    std::string bytes = text ? text : "";
    if (fromWindows != toWindows) {
        const uint8_t* from = fromWindows ? kMarbeloWindows : kMarbeloMac;
        const uint8_t* to = fromWindows ? kMarbeloMac : kMarbeloWindows;
        for (char& c : bytes)
            for (int i = 0; i < kMarbeloCodes; ++i)
                if (static_cast<uint8_t>(c) == from[i]) {
                    c = static_cast<char>(to[i]);
                    break;
                }
    }
    out = ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
}

// Marbelo text is remapped by glyph number before any code page is considered; other text is
// converted only if its page differs from the target's. Empty or null text gives empty out and
// false. False otherwise means that out holds an unchanged copy.
bool ConvertTextForFont(int16_t font, const char* text, ScvString& out, int32_t source, int32_t target) {
    out = ScvString();
    if (!text || !*text)
        return false;
    if (font >= 0) {
        char name[kFontNameBuffer] = {};
        const uint16_t encoding = FontEncodingWord(font, name, sizeof name);
        if (std::strcmp(name, kMarbeloName) == 0) {
            // A missing record reads as a Windows font.
            const bool fromMac = (source == TextKindFromFont &&
                                  (encoding & FontEncoding::ClassMask) == FontEncoding::OtherPlatformScript) ||
                                 source == TextKindMac;
            // The goal is always the Windows numbering, so Mac byte 17 becomes 252 and text
            // already in Windows numbering is copied. The result is true in both cases.
            RemapMarbeloChars(!fromMac, true, text, out);
            return true;
        }
    }
    const UINT to = target == TextKindMac ? kMacRomanCodePage : CP_ACP;
    UINT from = CP_ACP;
    bool needs = false;
    // With no font to ask, the source kind alone decides. TextKindFromFont then sets a Mac page
    // but leaves needs false, so the text is copied.
    if (font < 0) {
        from = source == TextKindWindows ? CP_ACP : kMacRomanCodePage;
        needs = source == TextKindMac;
    } else {
        from = GetFontStorageCodePage(font, needs);
    }
    // Either an explicit source that differs from the target or the font's own storage page can
    // call for conversion. With font -1, source Mac and target Windows, from is 10000 and to is
    // CP_ACP, so the text is converted. Equal pages are left out because the round trip through
    // UTF-16 would gain nothing.
    if (((source != TextKindFromFont && source != target) || needs) && from != to) {
        ConvertCodePage(text, from, to, out);
        return true;
    }
    out = ScvString(text);
    return false;
}

uint8_t RemapFontCharacter(uint8_t character, int16_t font) {
    if (character == 0)
        return character;
    const char text[] = {static_cast<char>(character), 0};
    ScvString out;
    try {
        if (!ConvertTextForFont(font, text, out, TextKindFromFont, TextKindWindows))
            return character;
    } catch (const CharEncodeException&) {
        return character;
    }
    // A single character can only be replaced by a single byte; a longer or empty result leaves
    // the original in place.
    return out.GetLength() == 1 ? static_cast<uint8_t>(out.GetText()[0]) : character;
}

// Each byte becomes the unit of the same value, so glyph 0xE1 becomes U+00E1. The cast through
// uint8_t keeps bytes above 0x7F from being sign-extended to 0xFFE1.
void SymbolBytesToUnicode(const char* text, ScvUString& out) {
    std::u16string units;
    for (const char* p = text; p && *p; ++p)
        units.push_back(static_cast<char16_t>(static_cast<uint8_t>(*p)));
    out = ScvUString(units.c_str(), static_cast<int>(units.size()));
}

// Picks the page in three stages: the requested kind when useKind is set, then the font's encoding
// word, then the drawing page as the fallback. The result is always true, even where the
// conversion failed and the bytes were only copied.
bool FontTextToUnicode(const char* text, int16_t font, int32_t kind, ScvUString& out, bool useKind) {
    UINT codePage = GetUnknownCodePage();
    if (useKind) {
        if (font < 0) {
            codePage = kind == TextKindWindows ? CP_ACP : kind == TextKindMac ? kMacRomanCodePage : codePage;
        } else {
            int32_t found = TextKindFromFont;
            bool ok = true;
            codePage = GetFontTextCodePage(found, ok, font, kind);
            // Glyph numbers must not pass through a code page, which would turn them into other
            // characters.
            if (found == TextKindSymbol) {
                SymbolBytesToUnicode(text, out);
                return true;
            }
        }
    }
    if (codePage == GetUnknownCodePage())
        codePage = GetFontDrawCodePage(font);
    ScvString utf8;
    ConvertCodePageOrCopy(codePage, CP_UTF8, text, utf8);
    out = ScvUString(ScvStringUTF8(utf8));
    return true;
}

// Splits the text into caret commands, doubled carets and single characters, and converts only the
// last two. Command bytes may hold binary values that a code page would alter.
bool FontCaretTextToUnicode(const char* text, int16_t font, int32_t kind, ScvUString& out, bool useKind) {
    std::u16string units;
    auto convert = [&](const char* piece) {
        ScvUString part;
        FontTextToUnicode(piece, font, kind, part, useKind);
        units += part.GetText();
    };
    for (const char* p = text; p && *p;) {
        // A caret at the very end of the text also comes this way, as the terminator after it is
        // not a caret.
        if (*p == '^' && p[1] != '^') {
            TextStyle ignored;
            // A caret that starts no valid command is copied as itself.
            const char* end = std::max(ApplyCaretCommand(p, false, nullptr, &ignored), p + 1);
            for (; p < end; ++p)
                units.push_back(static_cast<char16_t>(static_cast<uint8_t>(*p)));
        } else if (*p == '^') {
            // Both carets are kept, so the result is still caret text in which the pair stands for
            // one literal caret.
            convert("^^");
            p += 2;
        } else {
            const char single[2] = {*p++, '\0'};
            convert(single);
        }
    }
    out = ScvUString(units.c_str(), static_cast<int>(units.size()));
    return true;
}

std::string UnicodeCaretTextToAnsi(std::u16string_view text) {
    std::string bytes;
    // The copy supplies the terminator that a string_view does not promise; the loop, the look at
    // p[1] and the final run all stop at it.
    const std::u16string whole(text);
    const WCHAR* start = whole.c_str();
    // Start of the plain run not yet converted. Doubled carets stay inside a run, so "ab^^c" is
    // converted in one piece, and the run is written out just before a command to keep the order.
    const WCHAR* plain = start;
    constexpr char16_t kHighestByte = 0xFF;
    for (const WCHAR* p = start; *p;) {
        if (*p != u'^') {
            ++p;
            continue;
        }
        if (p[1] == u'^') {
            p += 2;
            continue;
        }
        bytes += WideToAnsi(std::u16string_view(plain, static_cast<size_t>(p - plain)));
        TextStyle ignored;
        const WCHAR* end = std::max(ApplyCaretCommand(p, false, nullptr, &ignored), p + 1);
        for (; p < end; ++p)
            bytes += *p <= kHighestByte ? std::string(1, static_cast<char>(*p)) : WideToAnsi(std::u16string_view(p, 1));
        plain = p;
    }
    return bytes + WideToAnsi(std::u16string_view(plain));
}

// Code 0 stays 0 and an empty conversion gives 0xFFFF. For a symbol font the result is the byte's
// own value.
uint32_t FontCharToUnicode(uint8_t character, int16_t font) {
    if (character == 0)
        return 0;
    const char single[2] = {static_cast<char>(character), '\0'};
    ScvUString wide;
    FontTextToUnicode(single, font, TextKindFromFont, wide, true);
    if (wide.GetStrLength() == 0)
        return kNoCodePoint;
    uint32_t codePoint = 0;
    NextCodePoint(wide.GetText(), 0, &codePoint);
    return codePoint;
}

// Tries the symbol routes first, then the font's drawing page. A character that takes more than
// one byte there gives '?', as does one that cannot be converted at all. SymbolFontBase + 65 gives
// 65 for any font.
uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t font) {
    constexpr uint32_t kByteLimit = 256, kFirstSymbolChar = 32;
    if (codePoint == 0)
        return 0;
    if (IsSymbolFont(font) && codePoint < kByteLimit)
        return static_cast<uint8_t>(codePoint);
    // The symbol page of the private use area holds an 8-bit symbol font's characters by their bytes (no code page
    // maps it), also where the symbol-font list does not name the font.
    if (codePoint >= SymbolFontBase + kFirstSymbolChar && codePoint < SymbolFontBase + kByteLimit)
        return static_cast<uint8_t>(codePoint - SymbolFontBase);
    ScvUString wide;
    wide.AppendCodePoint(codePoint);
    ScvString bytes;
    if (!UnicodeToFontText(wide, font, bytes) || bytes.GetLength() != 1)
        return kUnmappedChar;
    return static_cast<uint8_t>(bytes.GetText()[0]);
}

// On false, out is not touched. A failed conversion still returns true, with the UTF-8 bytes
// copied as they are.
bool UTF8ToFontText(const char* text, int16_t font, ScvString& out) {
    const UINT codePage = GetFontDrawCodePage(font);
    if (codePage == GetUnknownCodePage())
        return false;
    ConvertCodePageOrCopy(CP_UTF8, codePage, text, out);
    return true;
}

bool UnicodeToFontText(const ScvUString& text, int16_t font, ScvString& out) {
    return UTF8ToFontText(ScvStringUTF8(text).GetText(), font, out);
}

bool UseWideTextOutput() {
    return true;
}

bool IsDbcsFont(int16_t font) {
    if (!UseWideTextOutput())
        return false;
    const int16_t document = GetCurrentDocumentNumber();
    if (document == 0)
        return false;
    // Resolved before the cache is consulted, because the context's font can change between two
    // calls that pass the same number.
    font = DocumentFontOf(font);
    // Font numbers belong to a document, so the same number in another document may be another
    // font. Emptying the entry makes the next test look the font up again.
    if (document != dbcsFontCache.document)
        dbcsFontCache = {document, kNoCachedFont, false};
    if (font != dbcsFontCache.font)
        dbcsFontCache = {document, font, IsDoubleByteCodePage(GetFontDrawCodePage(font))};
    return dbcsFontCache.doubleByte;
}

int NextCharPos(const char* text, int pos, int16_t font, int16_t* code, int mode) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    // A positive mode skips only the question whether the font is double-byte; the lead byte is
    // still tested against the font's drawing page.
    const bool pairs = mode > 0 || (mode < 0 && IsDbcsFont(font));
    if (pairs && text[pos + 1] != 0 && IsDBCSLeadByteEx(GetFontDrawCodePage(DocumentFontOf(font)), lead)) {
        // The lead byte goes into the low half: in a Shift-JIS font 0x82 0xA0 gives 0xA082. That
        // is negative as int16_t, so a reader of the value has to cast it to uint16_t, as
        // SplitTextCharCodes does.
        if (code)
            *code = static_cast<int16_t>(lead | static_cast<uint8_t>(text[pos + 1]) << 8);
        return pos + 2;
    }
    if (code)
        *code = static_cast<int16_t>(lead);
    return pos + 1;
}

// Stops at n bytes or at a NUL, whichever comes first. With a Shift-JIS font and pairs on, the
// bytes 41 82 A0 (hex) give the codes 0x0041 and 0xA082 for n = 3, but 0x0041 and 0x0082 for n =
// 2. Null text or a negative n also gives null.
std::unique_ptr<uint16_t[]> SplitTextCharCodes(const char* text, int n, int16_t font, int& count, int doubleByte) {
    count = 0;
    if (!text || n < 0)
        return nullptr;
    // A character takes at least one byte, so n codes and the terminator always fit.
    std::unique_ptr<uint16_t[]> codes(new (std::nothrow) uint16_t[static_cast<size_t>(n) + 1]);
    if (!codes)
        return nullptr;
    // A negative doubleByte follows the DbcsEnabled setting, not the font, so the mode passed on
    // is 0 or 1 and NextCharPos never asks IsDbcsFont.
    const int mode = doubleByte > 0 || (doubleByte < 0 && DbcsEnabled()) ? 1 : 0;
    for (int i = 0; i < n && text[i] != 0;) {
        int16_t code = 0;
        // A character whose trail byte lies past n is read as its lead byte alone.
        const int next = NextCharPos(text, i, font, &code, mode);
        if (next > n) {
            codes[count++] = static_cast<uint8_t>(text[i]);
            ++i;
            continue;
        }
        codes[count++] = static_cast<uint16_t>(code);
        i = next;
    }
    codes[count] = 0;
    return codes;
}

// With -1, IsSymbolFont answers false and ConvertTextForFont looks at no font record, so the
// source kind alone selects the page.
int16_t GetMidiTextFont() {
    return -1;
}

// Callers share this one file object, so whoever opens it must close it again before another reads
// or deletes the file.
kvLib::kvFile& OpenSymbolFontListFile() {
    if (!symbolFontListFile)
        symbolFontListFile.emplace(ListFile(LibraryString::SymbolFontListFileName));
    return *symbolFontListFile;
}

void LoadSymbolFontList() {
    // Set before the file is opened, so a missing file counts as an empty list and is not tried
    // again at each lookup. The names are appended, so the vector must be empty on entry.
    symbolFontsLoaded = true;
    kvLib::kvFile& file = OpenSymbolFontListFile();
    if (!file.OpenRead())
        return;
    kvLib::CharString line;
    while (file.ReadLine(line)) {
        // Compared before folding, so only the exact line "Times" is left out; "times" would be
        // taken as a symbol font.
        if (std::strcmp(line.GetText(), kSkippedListLine) == 0)
            continue;
        symbolFonts.push_back(Folded(line.GetText()));
    }
    file.Close();
}

void ClearSymbolFontCache() {
    symbolFonts.clear();
    symbolFontsLoaded = false;
}

void ReloadTextEncodingTables() {
    ClearSymbolFontCache();
    LoadSymbolFontList();
}

bool IsSymbolFontName(const char* name) {
    if (!symbolFontsLoaded)
        LoadSymbolFontList();
    const std::string folded = Folded(name ? name : "");
    for (const std::string& symbol : symbolFonts)
        if (symbol == folded)
            return true;
    return false;
}

bool IsMusicFontName(const char* name) {
    // The family test comes first, so the list is consulted, and if need be loaded, only for names
    // outside the known families.
    return name && *name && (MusicFontFamilyOf(name) != MusicFontFamily::Other || IsSymbolFontName(name));
}

bool IsSymbolFont(int16_t font) {
    char name[kFontNameBuffer] = {};
    uint16_t encoding = 0;
    if (font < 0 || !TextFontNames::LoadFontName(font, encoding, name, sizeof name))
        return false;
    return IsSymbolFontName(name);
}

bool CreateDefaultSymbolFontFile() {
    kvLib::kvFile file = ListFile(LibraryString::SymbolFontListNewFileName);
    if (!file.Create())
        return false;
    const std::string list = DefaultSymbolFontList();
    size_t start = 0;
    // Writes one name per line and drops empty pieces: "A;;B;" gives the lines A and B. Setting
    // start past the end after the last piece ends the loop.
    while (start < list.size()) {
        size_t end = list.find(kListSeparator, start);
        if (end == std::string::npos)
            end = list.size();
        const std::string line = list.substr(start, end - start) + "\n";
        if (end > start)
            file.Write(line.data(), static_cast<int32_t>(line.size()));
        start = end + 1;
    }
    file.Close();
    return true;
}

// The default list is written under a second name first, and the old list is deleted only once
// that has succeeded. If the new file cannot be created, the user's list stays as it was.
void ResetSymbolFontList() {
    if (!CreateDefaultSymbolFontFile())
        return;
    kvLib::kvFile& list = OpenSymbolFontListFile();
    list.Delete();
    kvLib::kvFile fresh = ListFile(LibraryString::SymbolFontListNewFileName);
    fresh.Move(list);
    ClearSymbolFontCache();
}

void CreateSymbolFontListIfMissing() {
    if (!OpenSymbolFontListFile().Exists(true))
        ResetSymbolFontList();
}

bool ChangeFontEncoding(uint16_t newEncoding, uint16_t oldEncoding, int16_t font) {
    FontNameRecord record;
    if (newEncoding == oldEncoding || !LoadFontNameRecord(record, font) || record.encoding != oldEncoding)
        return false;
    char name[kFontNameBufferSize] = {};
    FontNumToName(font, name, sizeof name);
    record.encoding = newEncoding;
    // The sum is capped at kLastNewFontNumber + 1 before it is narrowed to int16_t.
    const auto candidate = static_cast<int16_t>(std::min(HighestFontNumber() + 1, kLastNewFontNumber + 1));
    const int16_t other = FindOrAddFont(record, name, candidate);
    if (other < 0)
        return false;
    // The references are parked on the other number while the record is rewritten, then all come
    // back. If font 5 has the old word and font 9 the same name with the new one, 5's references
    // go to 9, 5 is rewritten, 9's references, its own included, go to 5, and 9 is deleted. Up to
    // here a false return leaves the references unmoved.
    ReplaceFontNumberInRecords(font, other);
    RewriteFontName(record, font, name);
    ReplaceFontNumberInRecords(other, font);
    DeleteFontName(other);
    return true;
}

bool MarkSymbolFonts(bool report, bool ownEdit, bool& unlistedSeen) {
    if (ownEdit)
        StartEditTransaction(LibraryString::MarkSymbolFontsCaption);
    bool marked = false;
    EveryMacFont([&](int16_t font, uint16_t script, const char* name) {
        if (script == FontEncoding::smRoman && IsSymbolFontName(name)) {
            // The call stands before || marked so that it still runs after an earlier font was
            // marked; the other order would stop at the first change.
            marked = ChangeFontEncoding(kMacSymbolFont, kMacRomanFont, font) || marked;
        } else if (script == FontEncoding::smUninterpMensor && report && !IsSymbolFontName(name)) {
            unlistedSeen = true;
            // The user may name it in the list before the next look.
            ClearSymbolFontCache();
        }
    });
    if (ownEdit)
        EndEditTransaction(false, true);
    return marked;
}

// Changes nothing itself. The remarks are collected first and applied later, so the font table is
// not altered during the walk. Each one also carries the old word, which ChangeFontEncoding
// checks, so a remark that no longer fits its font has no effect.
std::vector<FontRemark> SymbolFontRemarks() {
    std::vector<FontRemark> remarks;
    EveryMacFont([&](int16_t font, uint16_t script, const char* name) {
        if (script == FontEncoding::smUninterpMensor && !IsSymbolFontName(name))
            remarks.push_back({font, kMacRomanFont, kMacSymbolFont});
        else if (script == FontEncoding::smRoman && IsSymbolFontName(name))
            remarks.push_back({font, kMacSymbolFont, kMacRomanFont});
    });
    return remarks;
}

bool ApplyFontRemark(const FontRemark& remark) {
    return ChangeFontEncoding(remark.newEncoding, remark.oldEncoding, remark.font);
}

void FixSymbolFontEncodings() {
    bool changed = false;
    StartEditTransaction(LibraryString::MarkSymbolFontsCaption);
    // As in MarkSymbolFonts, the call comes before || so that every remark is applied, not just
    // those up to the first success.
    for (const FontRemark& remark : SymbolFontRemarks())
        changed = ApplyFontRemark(remark) || changed;
    EndEditTransaction(false, true);
    if (changed)
        Notify<ScoreViewServices>().UpdateScoreViews(kRedrawEverything);
}

bool IsConvertingText() {
    return convertingText;
}

// A plain flag, not a counter: a single false ends the state however many times true was set, so
// nested conversions must restore the earlier value themselves.
void SetConvertingText(bool converting) {
    convertingText = converting;
}
