#include "Mensor/Nutx/TextRangeBytes.h"
#include "Mensor/Nutx/TextStreams.h"

#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/Simd.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

using namespace TextRangeBytes;

namespace {

constexpr int kCommandScratch = 256;
constexpr uint16_t kTimeFlagOn = 2, kTimeFlagOff = 1;

// The bytes of an encoded text, written through a raw pointer straight into the list that keeps them: room for
// each run is made before it is written, and what was written is counted into the list as the room grows and at
// the end. The writer keeps the room; the caller keeps where it has written to. Once the heap refuses room,
// nothing more is written.
class ByteWriter {
public:
    explicit ByteWriter(SCVLIST<unsigned char>& list) : list(list) {}
    // Room for n more bytes after what was written up to at (null before the first room); where they go, null once
    // the heap has refused.
    [[gnu::always_inline]] char* Room(char* at, size_t n) {
        return n <= static_cast<size_t>(limit - at) ? at : Grow(at, n);
    }
    // The first room, for n bytes: inline, as it is made for every text.
    [[gnu::always_inline]] char* Start(size_t n) { return TakeRoom(n); }
    // Counts what was written up to at and a NUL after it into the list; the bytes before the NUL, -1 when the
    // heap refused. Nothing written leaves the list as it is, without the NUL.
    int Finish(char* at) {
        if (failed)
            return -1;
        if (list.GetSize() == 0 && at == start)
            return 0;
        char* end = Room(at, 1);
        if (!end)
            return -1;
        *end = '\0';
        Count(end + 1);
        return list.GetSize() - 1;
    }

private:
    void Count(const char* end) {
        list.CountWritten(static_cast<int>(end - start));
        start = limit = nullptr;
    }
    // Apart from Room, so that the test for room is all that goes inline.
    [[gnu::noinline]] char* Grow(char* at, size_t n) {
        if (failed)
            return nullptr;
        if (at != start)
            Count(at);
        return TakeRoom(n);
    }
    [[gnu::always_inline]] char* TakeRoom(size_t n) {
        const auto room =
            n <= INT32_MAX ? list.MakeRoomPastEnd(static_cast<int>(n)) : SCVLIST<unsigned char>::RoomPastEnd{};
        if (!room.at) {
            failed = true;
            return nullptr;
        }
        start = reinterpret_cast<char*>(room.at);
        limit = start + room.size;
        return start;
    }
    SCVLIST<unsigned char>& list;
    char* start = nullptr; // the room's start: what lies before it is counted
    char* limit = nullptr;
    bool failed = false;
};

// A byte of a command: a text command in mode 1 goes out as UTF-8 of the byte values, binary too.
[[gnu::always_inline]] inline char* PutCommandByte(uint8_t c, bool utf8, char* out) {
    if (utf8 && c >= 0x80)
        return out + PutUtf8(c, out);
    *out = static_cast<char>(c);
    return out + 1;
}

// The most bytes of one text command, before UTF-8.
constexpr size_t kLongestTextCommand = kCommandScratch;

char* PutCommand(const std::string& command, bool utf8, char* out) {
    const size_t length = SCV_CHECK(command.size() <= kLongestTextCommand) ? command.size() : kLongestTextCommand;
    for (size_t i = 0; i < length; ++i)
        out = PutCommandByte(static_cast<uint8_t>(command[i]), utf8, out);
    return out;
}

// The longest binary command: the caret, the code and three 4-digit values.
constexpr int kLongestBinaryCommand = 14;

// The caret and the code of a binary command; the position after them.
[[gnu::always_inline]] inline char* PutBinaryCode(uint16_t code, bool utf8, char* out) {
    *out++ = '^';
    return PutCommandByte(static_cast<uint8_t>(code), utf8, out);
}

std::string Narrowed(const WCHAR* wide, int units) {
    std::string out;
    for (int i = 0; i < units; ++i)
        out += static_cast<char>(wide[i] & 0xFF);
    return out;
}

// The text form of a command: the builders' commands, or the word of the token with its value.
std::string TextCommand(CaretToken token, const TEXTSTYLE_LISTELEM& element) {
    WCHAR wide[kCommandScratch];
    const TextStyle& style = element.style;
    switch (token) {
    case tts_font:
    case tts_fontTxt:
    case tts_fontMus:
    case tts_fontNum:
        return Narrowed(wide, FormatFontCaret(style.font.font, wide, kCommandScratch, style.fontCategory));
    case tts_size:
        return Narrowed(wide, FormatSizeCaret(style.font.size, wide, kCommandScratch));
    case tts_nfx:
    case tts_efx: // the effects as one number
        return Narrowed(wide, std::max(FormatEfxCaret(style.font.efx, wide, kCommandScratch), 0));
    case tts_baseline:
        return Narrowed(wide, FormatBaselineCaret(style.baselineShiftMVPU, wide, kCommandScratch));
    default:
        break;
    }
    const std::string& format = GetCaretFormat(token);
    char command[kCommandScratch];
    // The command's template printed with its values (the table's templates take them as these types).
    const auto print = [&](auto... values) {
        return std::snprintf(command, sizeof command, format.c_str(), values...);
    };
    const CaretInsert& insert = element.insert;
    constexpr unsigned kComponentScale = 256;
    int length = 0;
    switch (token) {
    case tts_color:
        length = print(style.color.red * kComponentScale, style.color.green * kComponentScale,
                       style.color.blue * kComponentScale);
        break;
    case tts_tracking:
        length = print(static_cast<long>(style.tracking));
        break;
    case tts_superscript:
        length = print(static_cast<long>(style.superscript));
        break;
    case tts_url:
        length = print(int{style.urlId});
        break;
    case tti_date:
    case tti_fdate:
        length = print(static_cast<int>(insert.dateFormat));
        break;
    case tti_time:
        length = print(int{insert.timeFlag});
        break;
    case tti_page:
        length = print(int{insert.pageOffset});
        break;
    case tti_perftime:
        length = print(static_cast<int>(insert.timeFormat));
        break;
    default: // a command without a value, as it stands
        return format;
    }
    return length > 0 ? std::string(command, std::min(static_cast<size_t>(length), sizeof command - 1)) : std::string();
}

int FontCategoryIndex(int32_t category) {
    return category >= FontCategoryNamed && category <= FontCategoryNumber ? category : FontCategoryNamed;
}

// The text form of a command (a token or a binary code) for the element at out; the position after it.
char* PutTextCommand(CaretToken token, const TEXTSTYLE_LISTELEM& element, bool utf8, char* out) {
    CaretToken word = BinaryCodeToToken(token);
    if (IsFontToken(word))
        word = FontToken(element.style.fontCategory);
    return PutCommand(TextCommand(word, element), utf8, out);
}

// A binary command as written in one mode: the caret and code, copied in one store, then the digits of a value
// read from the element. The value is the 32-bit word at offset moved up by shiftUp bits and back down by
// shiftDown bits keeping its sign; digitCount digits of it are written, from its top nibble down, all of them in
// one store. A time flag is one digit: 1 when it is set.
struct BinaryForm {
    char prefix[4] = {};
    uint8_t prefixLength = 0;
    uint8_t offset = 0;
    uint8_t shiftUp = 0;
    uint8_t shiftDown = 0;
    uint8_t digitCount = 0;
    bool timeFlag = false;
};
static_assert(std::endian::native == std::endian::little, "a field's low bytes come first in the word read");
static_assert(kTimeFlagOff == 0 + 1 && kTimeFlagOn == 1 + 1, "the time flag's digit is that of 0 or 1");
// The digits of one store, of which digitCount are kept.
constexpr size_t kBinaryFormDigits = sizeof(uint64_t);

// The caret and code of a binary command as written in one mode, without digits.
BinaryForm PrefixOf(uint16_t code, bool utf8) {
    BinaryForm form;
    form.prefixLength = static_cast<uint8_t>(PutBinaryCode(code, utf8, form.prefix) - form.prefix);
    return form;
}

// The form of a command whose digits are those of the low bytes of the field at offset in the element: 16-bit
// values give four digits, 32-bit ones eight, a sign-extended 16-bit value eight too; a colour component's byte is
// the high byte of a 16-bit value.
enum class FormValue : uint8_t { Unsigned16, Unsigned32, Signed16As32, TimeFlag, HighByte16 };
BinaryForm WithValue(BinaryForm form, size_t offset, FormValue value) {
    constexpr int kWordBits = 32, kNibbleBits = 4, kHalfBits = 16, kByteBits = 8;
    form.offset = static_cast<uint8_t>(offset);
    switch (value) {
    case FormValue::Unsigned16:
        form.shiftUp = kHalfBits;
        form.digitCount = kHalfBits / kNibbleBits;
        break;
    case FormValue::Unsigned32:
        form.digitCount = kWordBits / kNibbleBits;
        break;
    case FormValue::Signed16As32:
        form.shiftUp = form.shiftDown = kHalfBits;
        form.digitCount = kWordBits / kNibbleBits;
        break;
    case FormValue::TimeFlag:
        form.shiftUp = kWordBits - kByteBits;
        form.timeFlag = true;
        form.digitCount = 1;
        break;
    case FormValue::HighByte16:
        form.shiftUp = kWordBits - kByteBits;
        form.digitCount = kHalfBits / kNibbleBits;
        break;
    }
    return form;
}

// The kBinaryFormDigits digit bytes of a value at out, as CaretDigitBytes32 makes them: on the vector unit, each
// byte's high and low nibbles are spread to two bytes.
[[gnu::always_inline]] inline void PutDigitBytes32(uint32_t value, char* out) {
#if SCV_SIMD
    constexpr int kNibbleBits = 4;
    // The most significant byte first, as the digits go.
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(__builtin_bswap32(value)));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, kNibbleBits), nibble);
    const __m128i low = _mm_and_si128(bytes, nibble);
    const __m128i digits = _mm_add_epi8(_mm_unpacklo_epi8(high, low), _mm_set1_epi8(1));
    static_assert(kBinaryFormDigits == sizeof(uint64_t), "the low half of the vector");
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), digits);
#else
    const uint64_t digits = CaretDigitBytes32(value);
    std::memcpy(out, &digits, kBinaryFormDigits);
#endif
}

// The command of the form for the element at out; the position after it. The store of the digits writes
// kBinaryFormDigits bytes whatever digitCount is. Style commands read unsigned fields only; an insert's form may
// keep a sign or be a time flag.
template <bool kInsert>
[[gnu::always_inline]] inline char* PutBinaryForm(const BinaryForm& form, const TEXTSTYLE_LISTELEM& element,
                                                  char* out) {
    std::memcpy(out, form.prefix, sizeof form.prefix);
    out += form.prefixLength;
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&element) + form.offset, sizeof word);
    uint32_t value = word << form.shiftUp;
    if constexpr (kInsert) {
        constexpr int kTopNibbleShift = 28;
        value = static_cast<uint32_t>(static_cast<int32_t>(value) >> form.shiftDown);
        value = form.timeFlag ? static_cast<uint32_t>(value != 0) << kTopNibbleShift : value;
    }
    PutDigitBytes32(value, out);
    return out + form.digitCount;
}

// The style commands, in the order they are written: the token of each and the field whose value it writes.
constexpr unsigned kFontCommand = 1u << 0, kSizeCommand = 1u << 1, kNfxCommand = 1u << 2, kTrackingCommand = 1u << 3,
                   kBaselineCommand = 1u << 4, kSuperscriptCommand = 1u << 5, kUrlCommand = 1u << 6;
constexpr CaretToken kStyleCommandTokens[] = {tts_font,     tts_size,        tts_nfx, tts_tracking,
                                              tts_baseline, tts_superscript, tts_url};
constexpr size_t kStyleCommands = std::size(kStyleCommandTokens);

struct StyleField {
    size_t offset;
    size_t size;
    constexpr bool Holds(size_t at) const { return at >= offset && at < offset + size; }
};
constexpr StyleField kStyleCommandFields[kStyleCommands] = {
    {offsetof(TextStyle, font) + offsetof(TextFont, font), sizeof(int16_t)},
    {offsetof(TextStyle, font) + offsetof(TextFont, size), sizeof(int16_t)},
    {offsetof(TextStyle, font) + offsetof(TextFont, efx), sizeof(uint16_t)},
    {offsetof(TextStyle, tracking), sizeof(int32_t)},
    {offsetof(TextStyle, baselineShiftMVPU), sizeof(int32_t)},
    {offsetof(TextStyle, superscript), sizeof(int32_t)},
    {offsetof(TextStyle, urlId), sizeof(int16_t)},
};
// The font command also follows the category, whose word it writes.
constexpr StyleField kFontCategoryField = {offsetof(TextStyle, fontCategory), sizeof(int32_t)};

// The colour command's three components, each a value of its own.
constexpr size_t kColorComponents[] = {offsetof(TextColor, red), offsetof(TextColor, green), offsetof(TextColor, blue)};
constexpr size_t ColorComponentOffset(size_t component) {
    return offsetof(TEXTSTYLE_LISTELEM, style) + offsetof(TextStyle, color) + component;
}

// The binary form of a code (a token maps to its code) in one mode: its caret and code, and the digits of the value
// that follows them; a colour's form writes its red component only.
BinaryForm FormOfCode(CaretToken token, bool utf8) {
    const uint16_t code = TokenToBinaryCode(token);
    const BinaryForm prefix = PrefixOf(code, utf8);
    const CaretToken word = BinaryCodeToToken(code);
    for (size_t command = 0; command < kStyleCommands; ++command)
        if (word == kStyleCommandTokens[command] || (command == 0 && IsFontToken(word))) {
            const StyleField field = kStyleCommandFields[command];
            return WithValue(prefix, offsetof(TEXTSTYLE_LISTELEM, style) + field.offset,
                             field.size == sizeof(uint32_t) ? FormValue::Unsigned32 : FormValue::Unsigned16);
        }
    const size_t insert = offsetof(TEXTSTYLE_LISTELEM, insert);
    switch (word) {
    case tts_color:
        return WithValue(prefix, ColorComponentOffset(kColorComponents[0]), FormValue::HighByte16);
    case tti_date:
    case tti_fdate:
        return WithValue(prefix, insert + offsetof(CaretInsert, dateFormat), FormValue::Unsigned16);
    case tti_page:
        return WithValue(prefix, insert + offsetof(CaretInsert, pageOffset), FormValue::Signed16As32);
    case tti_time:
        return WithValue(prefix, insert + offsetof(CaretInsert, timeFlag), FormValue::TimeFlag);
    case tti_perftime:
        return WithValue(prefix, insert + offsetof(CaretInsert, timeFormat), FormValue::Unsigned16);
    default:
        return prefix;
    }
}

// A style is compared a 16-bit word at a time; every field starts on a word.
constexpr int kStyleWords = sizeof(TextStyle) / sizeof(uint16_t);
static_assert(sizeof(TextStyle) % sizeof(uint16_t) == 0 && kStyleWords <= 16);

// The commands that a change of the style word calls for (the color and the encoding cache none).
constexpr unsigned CommandsOfStyleWord(int word) {
    const size_t at = static_cast<size_t>(word) * sizeof(uint16_t);
    unsigned commands = kFontCategoryField.Holds(at) ? kFontCommand : 0;
    for (size_t command = 0; command < kStyleCommands; ++command)
        if (kStyleCommandFields[command].Holds(at))
            commands |= 1u << command;
    return commands;
}

// The commands that the changed words of a style call for, looked up by the mask of the changed words in two
// halves.
struct StyleWordCommands {
    static constexpr int kHalf = 8;
    uint8_t low[1 << kHalf] = {};
    uint8_t high[1 << kHalf] = {};
    constexpr StyleWordCommands() {
        for (unsigned mask = 0; mask < 1u << kHalf; ++mask)
            for (int bit = 0; bit < kHalf; ++bit)
                if (mask & 1u << bit) {
                    low[mask] = static_cast<uint8_t>(low[mask] | CommandsOfStyleWord(bit));
                    high[mask] = static_cast<uint8_t>(high[mask] | CommandsOfStyleWord(kHalf + bit));
                }
    }
    unsigned Of(unsigned changedWords) const { return low[changedWords & 0xFF] | high[changedWords >> kHalf]; }
};
constexpr StyleWordCommands kStyleWordCommands;

// A bit for each word of the styles that differs, the first word lowest.
[[gnu::always_inline]] inline unsigned ChangedStyleWords(const TextStyle& a, const TextStyle& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
#if SCV_SIMD
    // Words 0 to 7, and the last eight words (7 to 14), in two compares packed to one byte a word.
    constexpr int kBlock = sizeof(__m128i), kLastBlock = sizeof(TextStyle) - kBlock;
    static_assert(kStyleWords == 15 && kLastBlock == 14, "the two blocks meet at word 7");
    const auto load = [](const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i first = _mm_cmpeq_epi16(load(x), load(y));
    const __m128i last = _mm_cmpeq_epi16(load(x + kLastBlock), load(y + kLastBlock));
    const unsigned changed = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(first, last)));
    // Bit 8 + k stands for word 7 + k.
    return (changed & 0xFF) | (changed >> 1 & 0x7F00);
#else
    unsigned changed = 0;
    for (int word = 0; word < kStyleWords; ++word)
        if (std::memcmp(x + 2 * word, y + 2 * word, sizeof(uint16_t)) != 0)
            changed |= 1u << word;
    return changed;
#endif
}

// The commands that the first style of an encoding writes whatever their values: the font triple.
constexpr unsigned kFirstStyleCommands = kFontCommand | kSizeCommand | kNfxCommand;

// The style commands of a style after the previous one: those whose values differ.
[[gnu::always_inline]] inline unsigned StyleChanges(const TextStyle& style, const TextStyle& previous) {
    return kStyleWordCommands.Of(ChangedStyleWords(style, previous));
}

// The binary forms of the style commands in one mode, for each font category (whose code the font command has).
struct StyleForms {
    BinaryForm byCategory[FontCategoryNumber + 1][kStyleCommands];
    const BinaryForm* Of(int32_t fontCategory) const { return byCategory[FontCategoryIndex(fontCategory)]; }
};

StyleForms MakeStyleForms(bool utf8) {
    StyleForms forms;
    for (int category = FontCategoryNamed; category <= FontCategoryNumber; ++category)
        for (size_t command = 0; command < kStyleCommands; ++command)
            forms.byCategory[category][command] =
                FormOfCode(command == 0 ? FontToken(category) : kStyleCommandTokens[command], utf8);
    return forms;
}

// Worked out once for each mode. Inline, as every binary encoding starts with it.
[[gnu::always_inline]] inline const StyleForms& BinaryStyleForms(bool utf8) {
    static const StyleForms forms[] = {MakeStyleForms(false), MakeStyleForms(true)};
    return forms[utf8 ? 1 : 0];
}

// The binary form of a token or code in each mode; a colour's green and blue components follow its form.
struct CommandBinaryForm {
    BinaryForm form[2]; // by mode: 8-bit, UTF-8
    bool colorComponents = false;
};

CommandBinaryForm FormsOfCode(CaretToken token) {
    CommandBinaryForm forms;
    for (const bool utf8 : {false, true})
        forms.form[utf8 ? 1 : 0] = FormOfCode(token, utf8);
    forms.colorComponents = BinaryCodeToToken(TokenToBinaryCode(token)) == tts_color;
    return forms;
}

// The forms of the tokens of commands, worked out once: binary codes and the units below them, and the
// two-letter tokens of the command words.
class CommandForms {
public:
    // Apart from Get, which is inline in each command's writer.
    [[gnu::noinline]] CommandForms() {
        for (CaretToken unit = 0; unit < kUnits; ++unit)
            byUnit[unit] = FormsOfCode(unit);
        for (unsigned first = 0; first < kLetters; ++first)
            for (unsigned second = 0; second < kLetters; ++second)
                byLetters[first][second] =
                    FormsOfCode(CaretLetters(static_cast<char>('a' + first), static_cast<char>('a' + second)));
    }
    // Null for a token of neither kind.
    const CommandBinaryForm* Of(CaretToken token) const {
        if (token < kUnits)
            return &byUnit[token];
        const unsigned first = (token >> 8) - 'a', second = (token & 0xFF) - 'a';
        return first < kLetters && second < kLetters ? &byLetters[first][second] : nullptr;
    }
    // Made on first use.
    static const CommandForms& Get() {
        static const CommandForms forms;
        return forms;
    }

private:
    static constexpr int kUnits = 0x100;
    static constexpr unsigned kLetters = 26;
    CommandBinaryForm byUnit[kUnits];
    CommandBinaryForm byLetters[kLetters][kLetters];
};

// The most bytes of the commands before one run's characters: its style commands and its insert, in UTF-8.
constexpr size_t kMostBinaryRunCommandBytes = (kStyleCommands + 1) * 2 * kLongestBinaryCommand;
constexpr size_t kMostTextRunCommandBytes = (kStyleCommands + 1) * 2 * kLongestTextCommand;

// The green and blue components of a colour command, after its red one at out; the position after them.
[[gnu::noinline]] char* PutColorComponents(const TEXTSTYLE_LISTELEM& element, char* out) {
    for (size_t component = 1; component < std::size(kColorComponents); ++component)
        out = PutBinaryForm<false>(
            WithValue(BinaryForm{}, ColorComponentOffset(kColorComponents[component]), FormValue::HighByte16), element,
            out);
    return out;
}

// The binary command of the forms for the element at out; the position after it.
[[gnu::always_inline]] inline char* PutCommandForm(const CommandBinaryForm& forms, const TEXTSTYLE_LISTELEM& element,
                                                   bool utf8, char* out) {
    out = PutBinaryForm<true>(forms.form[utf8 ? 1 : 0], element, out);
    if (forms.colorComponents) [[unlikely]]
        out = PutColorComponents(element, out);
    return out;
}

// A token that has no listed form.
[[gnu::noinline]] char* PutUnlistedCommand(CaretToken token, const TEXTSTYLE_LISTELEM& element, bool utf8, char* out) {
    return PutCommandForm(FormsOfCode(token), element, utf8, out);
}

// The binary command of a token or code (an insert's, or any other) for the element at out; the position after it.
[[gnu::noinline]] char* PutBinaryCommand(CaretToken token, const TEXTSTYLE_LISTELEM& element, bool utf8, char* out) {
    const CommandBinaryForm* known = CommandForms::Get().Of(token);
    if (!known) [[unlikely]]
        return PutUnlistedCommand(token, element, utf8, out);
    return PutCommandForm(*known, element, utf8, out);
}

// The binary style commands of the mask for the element's style at out, from the forms of its font category; the
// position after them.
[[gnu::noinline]] char* PutBinaryStyle(const TEXTSTYLE_LISTELEM& element, unsigned needed, const StyleForms& styles,
                                       char* w) {
    const BinaryForm* forms = styles.Of(element.style.fontCategory);
    for (; needed != 0; needed &= needed - 1)
        w = PutBinaryForm<false>(forms[__builtin_ctz(needed)], element, w);
    return w;
}

// The text style commands of the mask for the element at out; the position after them.
char* PutTextStyle(const TEXTSTYLE_LISTELEM& element, unsigned needed, bool utf8, char* w) {
    for (; needed != 0; needed &= needed - 1)
        w = PutTextCommand(kStyleCommandTokens[__builtin_ctz(needed)], element, utf8, w);
    return w;
}

// The commands of a run in binary form: style commands and inserts from their forms in the mode.
class BinaryCommands {
public:
    static constexpr size_t kRunRoom = kMostBinaryRunCommandBytes;
    [[gnu::always_inline]] explicit BinaryCommands(bool utf8) : forms(BinaryStyleForms(utf8)), utf8(utf8) {}
    [[gnu::always_inline]] char* Style(const TEXTSTYLE_LISTELEM& element, unsigned needed, char* w) const {
        return PutBinaryStyle(element, needed, forms, w);
    }
    [[gnu::always_inline]] char* Insert(const TEXTSTYLE_LISTELEM& element, char* w) const {
        return PutBinaryCommand(static_cast<CaretToken>(element.insert.token), element, utf8, w);
    }

private:
    const StyleForms& forms;
    bool utf8;
};

// The commands of a run as text commands, from their words.
class TextCommands {
public:
    static constexpr size_t kRunRoom = kMostTextRunCommandBytes;
    explicit TextCommands(bool utf8) : utf8(utf8) {}
    char* Style(const TEXTSTYLE_LISTELEM& element, unsigned needed, char* w) const {
        return PutTextStyle(element, needed, utf8, w);
    }
    char* Insert(const TEXTSTYLE_LISTELEM& element, char* w) const {
        return PutTextCommand(static_cast<CaretToken>(element.insert.token), element, utf8, w);
    }

private:
    bool utf8;
};

// What encoding reads of a stream, none of which changes while it is encoded: the units (in blocks), the runs
// and the style elements; and the range it encodes.
struct EncodeSource {
    const UnitBlocks& blocks;
    int length;
    bool utf16;
    const STYLE_RUN_LIST& runList;
    const TEXT_STYLE_LIST& styles;
    int start;
    int rangeEnd;
};

// The element of a run: ids are mostly given in turn, so the element is looked for at its own place first.
[[gnu::always_inline]] inline const TEXTSTYLE_LISTELEM*
ElementOfRun(const TEXT_STYLE_LIST& styles, const TEXTSTYLE_LISTELEM* elements, uint32_t elementCount, int16_t id) {
    const uint32_t at = static_cast<uint32_t>(id - 1);
    if (at < elementCount && elements[at].styleId == id) [[likely]]
        return elements + at;
    return styles.GetElement(id);
}

// A run of kind 2 with its end: its segment ends there, and the run in effect there comes next (null when none,
// or the run itself).
[[gnu::noinline]] const STYLERUN* AfterInsertRange(const STYLE_RUN_LIST& runList, const STYLERUN* run,
                                                   int& segmentEnd) {
    segmentEnd = run->end;
    const int found = runList.FindRun(run->end, false);
    const STYLERUN* next = found < 0 ? nullptr : runList.GetPointer(found);
    return next == run ? nullptr : next;
}

// The runs met from run on while their segments start before the range's end, each with the style commands that
// its element needs after the previous one, then its insert or the characters of its segment within the range.
// With kRoomEachRun each run's room is made before it is written; without, the room made at the start holds the
// commands of as many runs as can be met and the range's characters, and only characters past those (runs of
// kind 2 can lead back over them) need room of their own. The position after the bytes, null once the heap refused.
template <class Commands, bool kRoomEachRun>
[[gnu::noinline]] char* EncodeRuns(const EncodeSource& source, const Commands& commands, const STYLERUN* run,
                                   ByteWriter& bytes, char* w) {
    const int start = source.start, rangeEnd = source.rangeEnd;
    const int runCount = source.runList.GetSize();
    const STYLERUN* const runsEnd = source.runList.GetPointer(0) + runCount;
    const TEXTSTYLE_LISTELEM* const elements = source.styles.GetPointer(0);
    const auto elementCount = static_cast<uint32_t>(source.styles.GetSize());
    int64_t charactersLeft = rangeEnd - start;
    // The first element writes the font triple and every attribute that is not 0; later ones what changed.
    static const TEXTSTYLE_LISTELEM noElement;
    const TEXTSTYLE_LISTELEM* previous = &noElement;
    unsigned firstCommands = kFirstStyleCommands;
    // Runs of kind 2 can lead back to earlier runs: no more runs are met than the list holds, and one more.
    for (int left = runCount;;) {
        const STYLERUN* next = run + 1;
        int segmentEnd = next < runsEnd ? int32_t{next->start} : source.length;
        if (run->kind == StyleKindInsertRange && run->end >= 0) [[unlikely]] {
            next = AfterInsertRange(source.runList, run, segmentEnd);
            // Without a run to go on to, this run is the last one met.
            if (!next) {
                next = run;
                left = 0;
            }
        }
        segmentEnd = std::min(segmentEnd, rangeEnd);
        const TEXTSTYLE_LISTELEM* element =
            run->marker == 0 ? ElementOfRun(source.styles, elements, elementCount, run->styleId) : nullptr;
        if (element) {
            const int segmentStart = std::max(int32_t{run->start}, start);
            const bool plain = element->kind == StyleKindPlain;
            const int characters = plain ? std::max(segmentEnd - segmentStart, 0) : 0;
            charactersLeft -= characters;
            if (kRoomEachRun || charactersLeft < 0) {
                // Room for the run's characters, and for its commands and, without room of their own, those of
                // the runs after it.
                const size_t runsAhead = kRoomEachRun ? 1 : static_cast<size_t>(left) + 1;
                w = bytes.Room(w, runsAhead * Commands::kRunRoom + kMaxBytesPerUnit * static_cast<size_t>(characters) +
                                      kRangeBytesSlack);
                if (!w)
                    return nullptr;
            }
            if (element != previous) {
                const unsigned needed = StyleChanges(element->style, previous->style) | firstCommands;
                if (needed != 0)
                    w = commands.Style(*element, needed, w);
                firstCommands = 0;
                previous = element;
            }
            if (!plain)
                w = commands.Insert(*element, w);
            else if (characters > 0)
                w = WriteRangeBytes(source.blocks, segmentStart, segmentEnd, source.utf16, true, w);
        }
        // A run after the last one starts at the end of the text, past the range.
        if (segmentEnd >= rangeEnd || --left < 0)
            break;
        run = next;
    }
    return w;
}

// The most room made at the start of an encoding for the commands of all its runs; texts with more runs make room
// for them run by run.
constexpr size_t kMostCommandRoomAtOnce = 4096;

} // namespace

int STYLED_TEXT_STREAM::EncodeRange(int start, int count, SCVLIST<unsigned char>& out, bool textCommands) {
    const int length = GetSize();
    const int rangeEnd = static_cast<int>(std::min<int64_t>(int64_t{start} + count, length));
    if (start < 0 || start >= rangeEnd)
        return 0;
    out.ClearKeepingBlock();
    const bool utf8 = textMode == TextModeUTF16;
    const UnitBlocks blocks(data, length);
    const EncodeSource source{blocks, length, utf8, runs, styles, start, rangeEnd};
    const STYLERUN* runList = runs.GetPointer(0);
    const int runCount = runs.GetSize();
    // Binary commands of a text with few runs get their room at once: as many runs as can be met.
    const size_t commandRoomAtOnce = (static_cast<size_t>(runCount) + 1) * kMostBinaryRunCommandBytes;
    const bool roomAtOnce = !textCommands && commandRoomAtOnce <= kMostCommandRoomAtOnce;
    // The first room holds the characters of the whole range and the commands of one run or of all runs; a list
    // that keeps its block from earlier texts has room for more, and other lists grow as runs need it.
    ByteWriter bytes(out);
    char* w = bytes.Start((roomAtOnce     ? commandRoomAtOnce
                           : textCommands ? kMostTextRunCommandBytes
                                          : kMostBinaryRunCommandBytes) +
                          kMaxBytesPerUnit * static_cast<size_t>(rangeEnd - start) + kRangeBytesSlack + 1);
    if (w && runCount > 0) {
        // Only the first run can be in effect at start when the second starts after it, as from the start of a text.
        const STYLERUN* first =
            runList + (runCount < 2 || runList[1].start > start ? 0 : std::max(runs.FindRun(start, true), 0));
        w = textCommands ? EncodeRuns<TextCommands, true>(source, TextCommands(utf8), first, bytes, w)
            : roomAtOnce ? EncodeRuns<BinaryCommands, false>(source, BinaryCommands(utf8), first, bytes, w)
                         : EncodeRuns<BinaryCommands, true>(source, BinaryCommands(utf8), first, bytes, w);
    }
    // A refusal of the heap leaves the list empty, as if nothing was written.
    const int encoded = bytes.Finish(w);
    if (encoded < 0) {
        out.ClearKeepingBlock();
        return 0;
    }
    return encoded;
}

namespace {

// The tokens written in binary form by WriteCaretCommand: the binary codes and the units around them.
constexpr CaretToken kFirstBinaryFormToken = 0x80, kLastBinaryFormToken = 0xFF;

// Inserts the bytes that put writes into out at position (put is given where they go and answers the position after
// them); the position after them in out.
template <class Put> int InsertCommandBytes(SCVLIST<unsigned char>& out, int position, const Put& put) {
    if (position < 0 || position > out.GetSize())
        return position;
    // Room for all commands before a run's characters, and for the digits a binary form's store writes past its own.
    char scratch[kMostTextRunCommandBytes + kBinaryFormDigits];
    const auto length = static_cast<int>(put(scratch) - scratch);
    if (length == 0 || !out.InsertAt(position, length, reinterpret_cast<const unsigned char*>(scratch)))
        return position;
    return position + length;
}

int InsertStyleCommands(const TEXTSTYLE_LISTELEM& element, unsigned needed, SCVLIST<unsigned char>& out, int position,
                        bool textCommands, bool toUtf8) {
    return InsertCommandBytes(out, position, [&](char* w) {
        return textCommands ? TextCommands(toUtf8).Style(element, needed, w)
                            : BinaryCommands(toUtf8).Style(element, needed, w);
    });
}

} // namespace

int STYLED_TEXT_STREAM::WriteStyleCommands(const TEXTSTYLE_LISTELEM& element, SCVLIST<unsigned char>& out, int position,
                                           bool textCommands, bool toUtf8) {
    return InsertStyleCommands(element, StyleChanges(element.style, TextStyle()) | kFirstStyleCommands, out, position,
                               textCommands, toUtf8);
}

int STYLED_TEXT_STREAM::WriteStyleChanges(const TEXTSTYLE_LISTELEM& element, const TEXTSTYLE_LISTELEM& previous,
                                          SCVLIST<unsigned char>& out, int position, bool textCommands, bool toUtf8) {
    return InsertStyleCommands(element, StyleChanges(element.style, previous.style), out, position, textCommands,
                               toUtf8);
}

int STYLED_TEXT_STREAM::WriteCaretCommand(CaretToken token, const TEXTSTYLE_LISTELEM& element,
                                          SCVLIST<unsigned char>& out, int position, bool toUtf8) {
    return InsertCommandBytes(out, position, [&](char* w) {
        return token >= kFirstBinaryFormToken && token <= kLastBinaryFormToken
                   ? PutBinaryCommand(token, element, toUtf8, w)
                   : PutTextCommand(token, element, toUtf8, w);
    });
}
