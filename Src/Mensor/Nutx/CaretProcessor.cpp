/*
 * Turns the text of a caret command into changes of a style or an insert and answers where the
 * command ends, so that a parse can go on from there. ApplyCaretCommand enters the inline
 * ApplyCaretCommandWithin, which comes back here for binary codes (ApplyBinaryCaretCommand) and
 * for argument lists that its plain reading refuses (ApplyWordArgument). Font commands of both
 * kinds meet in SetCaretFont, which keeps the style's cached encoding class in step with its font
 * number. That class also rests on the double-byte setting, which DbcsEnabled reads once and keeps
 * in a global.
 */
#include "Mensor/Nutx/CaretProcessor.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Nutx/TextTagEncoding.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <limits>

namespace {

constexpr char kTimesName[] = "Times";

// The font test of a face named without an encoding: plain text in the ANSI character set.
constexpr uint16_t kPlainTextEncoding = FontEncoding::WindowsCharset;

// "Settings"/"DBCS": 1 reads 8-bit text as double-byte, 2 (the default) when the system's code page is one,
// anything else never. Read once a run.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kDoubleByteKey = "DBCS";
constexpr int32_t kDoubleByteOn = 1;
constexpr int32_t kDoubleByteIfSystem = 2;
// -1 while the setting has not been read, then 0 or 1 as DbcsEnabled found it.
int doubleByteText = -1;
void ResetDoubleByteText() {
    doubleByteText = -1;
}
const GlobalReset doubleByteReset(ResetDoubleByteText);

// NUL is tested before the range up to ' ', which would otherwise include it and carry the scan
// past the end of the text.
template <class Unit> const Unit* SkipSeparators(const Unit* p) {
    for (;; ++p) {
        uint32_t unit = CaretUnit(*p);
        if (unit == 0 || !(unit <= ' ' || unit == '-' || (unit == '_' && GetDocOptions().smartWordExtensions)))
            return p;
    }
}

} // namespace

template <class Unit>
const Unit* ApplyBinaryCaretCommand(const Unit* caret, CaretToken code, CaretInsert* insert, TextStyle* style) {
    // The switch below runs on word tokens, so that binary and written commands share their names;
    // the code itself is still needed for the digit count and the font category.
    const CaretToken token = BinaryCodeToToken(code);
    constexpr int kComponentDigits = 4;
    // For a colour BinaryCaretDigits counts all three components together, so the first read is
    // held to one component and the case below reads the other two.
    const int digits = token == tts_color ? kComponentDigits : BinaryCaretDigits(code);
    uint32_t value = 0;
    const Unit* end = ReadCaretDigits(caret + 2, digits, value);
    switch (token) {
    case tts_baseline:
    case tts_superscript:
    case tts_tracking:
        // The digits are read unsigned and the cast brings back the sign: 0xFFFFFFFF becomes -1
        // before SetSigned32Field clamps it.
        SetSigned32Field(style, token, static_cast<int32_t>(value));
        break;
    case tts_color: {
        // Three components read one after the other, each stopping at the end of the text.
        uint32_t green = 0, blue = 0;
        end = ReadCaretDigits(end, kComponentDigits, green);
        end = ReadCaretDigits(end, kComponentDigits, blue);
        // The colour changes only when every digit was there; a command cut short leaves the old
        // one. Components have 16 bits and the style keeps the high byte, so 0x80FF is stored as
        // 0x80.
        if (end == caret + 2 + BinaryCaretDigits(code))
            style->color = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(green >> 8),
                            static_cast<uint8_t>(blue >> 8), 0};
        break;
    }
    case tts_nfx:
        style->font.efx = static_cast<uint16_t>(value);
        break;
    case tts_size:
        style->font.size = static_cast<int16_t>(value);
        break;
    case tts_url:
        style->urlId = static_cast<int16_t>(value);
        break;
    case tts_font:
    case tts_fontTxt:
    case tts_fontMus:
    case tts_fontNum:
        // The binary code can be passed as it is, because FontCategoryOfToken translates it: 0xA5
        // gives the category of fontMus, 2.
        SetCaretFont(style, static_cast<int16_t>(value), code);
        break;
    default:
        // Without an insert nothing is stored, but the digits have been read, so the position
        // answered is the same.
        if (insert) {
            insert->token = static_cast<int16_t>(token);
            if (token == tti_date || token == tti_fdate)
                insert->dateFormat =
                    value <= kLastDateFormat ? static_cast<int32_t>(value) : GetDocOptions().dateFormat;
            else if (token == tti_page)
                insert->pageOffset = static_cast<int16_t>(value);
            else if (token == tti_time)
                insert->timeFlag = value != kBinaryTimeFlagOff - 1u ? 1 : 0;
            else if (token == tti_perftime)
                insert->timeFormat = value <= kLastTimeFormat ? static_cast<int32_t>(value) : kDefaultTimeFormat;
        }
        break;
    }
    return end;
}

namespace {

template <class Unit>
void ApplyInsertWord(const Unit* caret, CaretToken token, CaretInsert* insert, CaretArgumentStop<Unit>* stop) {
    // The argument is left unread here; ApplyWordArgument still gets the end of the command from
    // its stop.
    if (!insert)
        return;
    insert->token = static_cast<int16_t>(token);
    switch (token) {
    case tti_date:
    case tti_fdate:
        insert->dateFormat = ParseDateFormatArgument(caret, GetDocOptions().dateFormat, stop);
        break;
    case tti_time:
        insert->timeFlag = ParseTimeFlagArgument(caret, GetDocOptions().timeFlag, stop) ? 1 : 0;
        break;
    case tti_page:
        insert->pageOffset = ParsePageArgument(caret, stop);
        break;
    case tti_staffname:
    case tti_abrvstaffname:
        insert->staffNumber = ParsePageArgument(caret, stop);
        break;
    case tti_perftime:
        insert->timeFormat = ParseTimeFormatArgument(caret, stop);
        break;
    default:
        break;
    }
}

// The field of the style that a command word with a 32-bit argument sets, read and written by value: the style is
// packed, so no reference may be bound to its fields.
int32_t Signed32Field(const TextStyle* style, CaretToken token) {
    // The last branch takes every token but the first two, just as SetSigned32Field does. A new
    // word with a 32-bit argument needs its branch in both, or it would read and write the
    // superscript.
    return token == tts_tracking   ? style->tracking
           : token == tts_baseline ? style->baselineShiftMVPU
                                   : style->superscript;
}
} // namespace

// Most parsers get the field's present value to fall back on, and each notes in stop where its
// reading ended, which spares a second pass to find the end of the command.
template <class Unit>
const Unit* ApplyWordArgument(const Unit* caret, const CaretWord& word, CaretInsert* insert, TextStyle* style) {
    const CaretToken token = word.token;
    CaretArgumentStop<Unit> stop;
    // The word's argument kind names the field: one dense switch instead of one over the tokens.
    switch (word.argument) {
    case CaretArgument::Font:
        // The category is set even if the argument names no font: an empty list after fontMus
        // keeps the font number and still gives category 2.
        SetCaretFont(style, ResolveFontArgument(caret, style->font.font, &stop), token);
        break;
    case CaretArgument::Size:
        style->font.size = ParseSizeArgument(caret, style->font.size, &stop);
        break;
    case CaretArgument::EffectName:
        style->font.efx = ParseEffectArgument(caret, style->font.efx, &stop);
        break;
    case CaretArgument::Unsigned:
        style->font.efx = ParseUnsignedArgument(caret, &stop);
        break;
    case CaretArgument::Color: {
        // The parser works on a copy, so a colour that it refuses leaves the style untouched.
        uint8_t rgb[3] = {style->color.red, style->color.green, style->color.blue};
        if (ParseColorArgument(caret, rgb, &stop))
            style->color = {rgb[0], rgb[1], rgb[2], 0};
        break;
    }
    case CaretArgument::Signed32:
        SetSigned32Field(style, token, ParseSigned32Argument(caret, Signed32Field(style, token), &stop));
        break;
    case CaretArgument::Signed16:
        style->urlId = ParseSigned16Argument(caret, style->urlId, &stop);
        break;
    default:
        ApplyInsertWord(caret, token, insert, &stop);
        break;
    }
    return stop.CommandEnd(caret);
}

void SetCaretFont(TextStyle* style, int16_t font, CaretToken token) {
    // The encoding class is worked out again only for a new number, which relies on it matching
    // the old one. Code that writes the font number directly must call RefreshStyleEncoding
    // itself.
    if (font != style->font.font) {
        style->font.font = font;
        RefreshStyleEncoding(style);
    }
    style->fontCategory = FontCategoryOfToken(token);
}

MENSORFONT DefaultFontForTextKind(int16_t textTag) {
    TextStyle style;
    GetDefaultFontForTextTag(textTag, style);
    return style.font;
}

void RefreshStyleEncoding(TextStyle* style) {
    // The setting is asked first, so the font's code page is looked up only when double-byte text
    // is possible at all.
    style->encodingCache = DbcsEnabled() && IsDoubleByteCodePage(GetFontDrawCodePage(style->font.font))
                               ? TextStyle::kEncodingDoubleByte
                               : TextStyle::kEncodingSingleByte;
}

bool DbcsEnabled() {
    if (doubleByteText < 0) {
        const int32_t setting =
            Subsystem<ApplicationServices>().ReadSettingInt(kSettingsSection, kDoubleByteKey, kDoubleByteIfSystem);
        // With the default 2 and a system code page of 932 this gives 1; with a setting of 0 it
        // gives 0 on every system.
        doubleByteText = setting == kDoubleByteOn || (setting == kDoubleByteIfSystem && IsDoubleByteCodePage(GetACP()));
    }
    return doubleByteText > 0;
}

template <class Unit> int16_t ResolveFontArgument(const Unit* caret, int16_t current, CaretArgumentStop<Unit>* stop) {
    CaretFontArgument font;
    // Parsing comes before any return, so stop is filled whichever font is chosen.
    ParseFontArgument(caret, font, stop);
    if (!font.hasList || font.name[0] == '\0')
        return current;
    // The name as it is mostly written needs no folding.
    if (std::memcmp(font.name, kFontZeroName, sizeof kFontZeroName) == 0 ||
        EqualNoCaseN(font.name, kFontZeroName, sizeof kFontZeroName))
        return 0;
    uint16_t encoding = FontEncoding::Default;
    if (font.hasEncoding) {
        encoding = font.encoding;
        const uint16_t platform = encoding & FontEncoding::ClassMask;
        const size_t nameLength = std::strlen(font.name);
        // In 8-bit text the face "Times", or a beginning of it, keeps just the class bits of its
        // encoding for these two classes; the lower bits are dropped before the lookup.
        if (sizeof(Unit) == 1 && nameLength <= std::strlen(kTimesName) &&
            std::strncmp(font.name, kTimesName, nameLength) == 0 &&
            (platform == FontEncoding::WindowsCharset || platform == FontEncoding::OtherPlatformScript))
            encoding = platform;
    } else if (!Subsystem<ApplicationServices>().IsFontInstalled(font.name, kPlainTextEncoding)) {
        // A face that is not installed for plain text may already be known under another encoding;
        // that entry is taken rather than adding a new one.
        int16_t last = 0;
        if (TextFontNames::CountFontsNamed(font.name, last) > 0)
            return last;
    }
    // This can add an entry to the font names, so reading a text may change more than the style. A
    // negative number leaves the current font in place.
    const int16_t number = TextFontNames::FindOrAddFontName(encoding, font.name, 1);
    return number < 0 ? current : number;
}

template <class Unit>
const Unit* ApplyCaretCommand(const Unit* caret, bool skipSeparators, CaretInsert* insert, TextStyle* style) {
    // With no known end the 8-unit scans do not run, and the text is searched unit by unit up to
    // its NUL.
    const Unit* end = ApplyCaretCommandWithin(caret, static_cast<const Unit*>(nullptr), insert, style);
    return skipSeparators ? SkipSeparators(end) : end;
}

// The template bodies are in this file, so a further unit type needs its lines here as well as the
// extern ones in the header.
template const char* ApplyBinaryCaretCommand(const char*, CaretToken, CaretInsert*, TextStyle*);
template const WCHAR* ApplyBinaryCaretCommand(const WCHAR*, CaretToken, CaretInsert*, TextStyle*);
template const char* ApplyWordArgument(const char*, const CaretWord&, CaretInsert*, TextStyle*);
template const WCHAR* ApplyWordArgument(const WCHAR*, const CaretWord&, CaretInsert*, TextStyle*);
template const char* ApplyCaretCommand(const char*, bool, CaretInsert*, TextStyle*);
template const WCHAR* ApplyCaretCommand(const WCHAR*, bool, CaretInsert*, TextStyle*);
template int16_t ResolveFontArgument(const char*, int16_t, CaretArgumentStop<char>*);
template int16_t ResolveFontArgument(const WCHAR*, int16_t, CaretArgumentStop<WCHAR>*);
