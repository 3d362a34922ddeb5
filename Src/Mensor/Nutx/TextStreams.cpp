#include "Mensor/Nutx/TextStreams.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/Simd.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kCommandScratch = 256;
constexpr uint16_t kTimeFlagOn = 2, kTimeFlagOff = 1;

bool typographicQuotes = false;
const GlobalReset quotesReset([] { typographicQuotes = false; });

bool InByteRange(uint16_t unit) {
    return unit < 0x100 || unit >= 0xFF00;
}

void AppendUtf8(uint32_t codePoint, std::string& out) {
    char bytes[kMaxUtf8Bytes];
    out.append(bytes, PutUtf8(codePoint, bytes));
}

// The character at index within [index, end): a surrogate pair is one code point, any other surrogate U+FFFD.
uint32_t CharacterAt(const uint16_t* units, int index, int end, int& next) {
    size_t at = static_cast<size_t>(index);
    const char32_t codePoint =
        NextUtf16CodePoint(std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(end)), at);
    next = static_cast<int>(at);
    return codePoint;
}

// The bytes of one unit of an 8-bit stream at out; the position after them.
char* PutByteUnit(uint16_t unit, char* out) {
    *out++ = static_cast<char>(unit & 0xFF);
    if (!InByteRange(unit))
        *out++ = static_cast<char>(unit >> 8);
    return out;
}

void AppendByteUnit(uint16_t unit, std::string& out) {
    char bytes[2];
    out.append(bytes, static_cast<size_t>(PutByteUnit(unit, bytes) - bytes));
}

// The clipped range [start, end); false when nothing is in it.
bool Clip(int length, int start, int count, int& end) {
    if (start < 0 || start >= length || count < 1)
        return false;
    end = start + std::min(count, length - start);
    return true;
}

// The most bytes one unit of a range becomes: three of UTF-8 (a surrogate pair, two units, makes four), or a
// unit with its doubled caret or its LF.
constexpr size_t kMaxBytesPerUnit = 3;
#if SCV_SIMD
// Plain ASCII is written a block of units at a time.
constexpr int kPlainBlock = 16;
#else
constexpr int kPlainBlock = 1;
#endif
// The room past its bytes that WriteRangeBytes may write over: a whole block of plain bytes.
constexpr size_t kRangeBytesSlack = kPlainBlock;

// The blocks of units that WriteRangeBytes reads, never past the text's own units: straight from the text while a
// whole block lies within it, else from a copy of its last block followed by zeros, made at the start.
class UnitBlocks {
public:
    UnitBlocks(const uint16_t* units, int length)
        : units(units), lastInPlace(length - kPlainBlock),
          copyStart(kPlainBlock > 1 ? CopyLastBlock(units, length, copy) : 0) {}
    const uint16_t* Units() const { return units; }
    // The block at index, an index of the text.
    const uint16_t* At(int index) const { return index <= lastInPlace ? units + index : copy + (index - copyStart); }

private:
    // The text's last block (or all of a shorter one) at the start of copy, zeros after it; where the copy starts
    // in the text.
    [[gnu::noinline]] static int CopyLastBlock(const uint16_t* units, int length, uint16_t (&copy)[2 * kPlainBlock]) {
        const int from = std::max(length - kPlainBlock, 0);
        const int kept = length - from;
        std::memcpy(copy, units + from, sizeof(uint16_t) * static_cast<size_t>(kept));
        std::fill(copy + kept, std::end(copy), uint16_t{0});
        return from;
    }
    const uint16_t* units;
    int lastInPlace;
    uint16_t copy[2 * kPlainBlock];
    int copyStart;
};

#if SCV_SIMD
// The narrowed bytes of the block of units at from, and a bit for each that is not plain ASCII (a unit past 0x7F,
// a caret or a CR), lowest bit first.
struct PlainBlock {
    __m128i bytes;
    unsigned stops;
};
PlainBlock ReadPlainBlock(const uint16_t* from) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + kPlainBlock / 2));
    // Units past 0xFF saturate to 0xFF or 0, so a caret or CR byte stands for that unit only.
    const __m128i bytes = _mm_packus_epi16(low, high);
    // A unit past 0x7F raised by 0x7F80 reaches the sign bit and packs to a negative byte; ASCII packs to 0x7F.
    const __m128i raise = _mm_set1_epi16(0x7F80);
    const __m128i wide = _mm_packs_epi16(_mm_adds_epu16(low, raise), _mm_adds_epu16(high, raise));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kCaret))),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kCR))));
    return {bytes, static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(wide, special)))};
}
#endif

// The bytes of a unit that is not plain ASCII (or of a pair of surrogates) at out; next is where the units after it
// start.
[[gnu::always_inline]] inline char* PutOtherUnit(const uint16_t* units, int i, int end, bool utf16, bool doubleCarets,
                                                 int& next, char* out) {
    const uint16_t unit = units[i];
    next = i + 1;
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
    } else if (utf16) {
        out += PutUtf8(CharacterAt(units, i, end, next), out);
    } else {
        out = PutByteUnit(unit, out);
    }
    if (unit == kCaret && doubleCarets)
        *out++ = '^';
    if (unit == kCR)
        *out++ = static_cast<char>(kLF);
    return out;
}

#if SCV_SIMD
// Plain ASCII goes out as it stands, a block at a time: the block at i is narrowed whole to out; a bit for each of
// its units that is not plain, and one for the first unit past the block or past end.
[[gnu::always_inline]] inline unsigned PutPlainBlock(const UnitBlocks& blocks, int i, int end, char* out) {
    const PlainBlock block = ReadPlainBlock(blocks.At(i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block.bytes);
    return block.stops | 1u << std::min(kPlainBlock, end - i);
}

// WriteRangeBytes from i on, whose block is at out with its stops. The block is read once: after each unit that is
// not plain, the plain units that follow it in the block are narrowed again where the output then stands.
[[gnu::always_inline]] inline char* WriteRangeBytesFrom(const UnitBlocks& blocks, int i, int end, bool utf16,
                                                        bool doubleCarets, char* out, unsigned stops) {
    const uint16_t* units = blocks.Units();
    for (;;) {
        const int lanes = std::min(kPlainBlock, end - i);
        int lane = 0;
        for (;;) {
            const int stop = __builtin_ctz(stops);
            out += stop - lane;
            lane = stop;
            if (stop == lanes)
                break;
            int next = 0;
            out = PutOtherUnit(units, i + stop, end, utf16, doubleCarets, next, out);
            lane = next - i;
            if (lane >= lanes)
                break;
            stops &= ~0u << lane;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), ReadPlainBlock(blocks.At(i + lane)).bytes);
        }
        i += lane;
        if (i >= end)
            return out;
        stops = PutPlainBlock(blocks, i, end, out);
    }
}
#endif

// The bytes of [start, end) of the text at out, an LF after every CR: UTF-8 in mode 1, the 8-bit units in mode 0;
// doubleCarets adds a second caret after each caret. The position after them; the room at out holds
// kMaxBytesPerUnit bytes a unit and kRangeBytesSlack more.
[[gnu::always_inline]] inline char* WriteRangeBytes(const UnitBlocks& blocks, int start, int end, bool utf16,
                                                    bool doubleCarets, char* out) {
#if SCV_SIMD
    // Most runs of a lyric or an expression are one plain block at most: that block is written here.
    const unsigned stops = PutPlainBlock(blocks, start, end, out);
    const int plain = __builtin_ctz(stops);
    if (plain == end - start)
        return out + plain;
    return WriteRangeBytesFrom(blocks, start, end, utf16, doubleCarets, out, stops);
#else
    const uint16_t* units = blocks.Units();
    for (int i = start; i < end;)
        out = PutOtherUnit(units, i, end, utf16, doubleCarets, i, out);
    return out;
#endif
}

std::string RangeBytes(const RAW_TEXT_STREAM& stream, int start, int end, bool doubleCarets) {
    std::string out;
    if (end <= start)
        return out;
    out.resize(kMaxBytesPerUnit * static_cast<size_t>(end - start) + kRangeBytesSlack);
    UnitBlocks blocks(stream.GetPointer(0), stream.GetSize());
    const char* written =
        WriteRangeBytes(blocks, start, end, stream.GetTextMode() == TextModeUTF16, doubleCarets, out.data());
    out.resize(static_cast<size_t>(written - out.data()));
    return out;
}

} // namespace

bool& TypographicQuotes() {
    return typographicQuotes;
}

// Plain streams.

int RAW_TEXT_STREAM::GetRange(int start, int count, ScvString& out, int) {
    int end = 0;
    if (GetSize() == 0) {
        out = ScvString();
        return 0;
    }
    if (!Clip(GetSize(), start, count, end))
        return 0;
    const std::string bytes = RangeBytes(*this, start, end, false);
    if (textMode == TextModeUTF16) {
        out = ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
        return out.GetLength();
    }
    out += ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}

int RAW_TEXT_STREAM::GetRange8(int start, int count, char* buffer, int size, int) {
    int end = 0;
    if (GetSize() == 0) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    if (!Clip(GetSize(), start, count, end))
        return 0;
    const uint16_t* units = GetPointer(0);
    int written = 0;
    const bool limited = buffer != nullptr;
    for (int i = start; i < end;) {
        std::string character;
        int next = i + 1;
        if (textMode == TextModeUTF16)
            AppendUtf8(CharacterAt(units, i, end, next), character);
        else
            AppendByteUnit(units[i], character);
        if (limited && written + static_cast<int>(character.size()) > size)
            break;
        if (limited)
            std::memcpy(buffer + written, character.data(), character.size());
        written += static_cast<int>(character.size());
        if (units[i] == kCR && (!limited || written < size)) {
            if (limited)
                buffer[written] = static_cast<char>(kLF);
            ++written;
        }
        i = next;
    }
    return written;
}

int RAW_TEXT_STREAM::GetRangeW(int start, int count, WCHAR* buffer, int size, int) {
    int end = 0;
    if (!Clip(GetSize(), start, count, end))
        return 0;
    const uint16_t* units = GetPointer(0);
    int written = 0;
    const bool limited = buffer != nullptr;
    for (int i = start; i < end;) {
        int next = i + 1;
        uint32_t codePoint = textMode == TextModeUTF16 ? CharacterAt(units, i, end, next) : units[i];
        const int needed = codePoint > 0xFFFF ? 2 : 1;
        if (limited && written + needed > size)
            break;
        if (limited && needed == 1)
            buffer[written] = static_cast<WCHAR>(codePoint); // a unit of an 8-bit stream as it stands
        else if (limited)
            PutUtf16(codePoint, buffer + written);
        written += needed;
        if (units[i] == kCR && (!limited || written < size)) {
            if (limited)
                buffer[written] = static_cast<WCHAR>(kLF);
            ++written;
        }
        i = next;
    }
    return written;
}

int RAW_TEXT_STREAM::InsertPlain(int position, const char* text8, const WCHAR* textW, bool wide) {
    std::vector<uint16_t> units;
    if (wide) {
        for (const WCHAR* p = textW; p && *p; ++p)
            if (*p != kLF)
                units.push_back(*p);
    } else {
        for (const char* p = text8; p && *p; ++p)
            if (*p != kLF)
                units.push_back(static_cast<uint8_t>(*p));
    }
    if (units.empty() || !InsertAt(position, static_cast<int>(units.size()), units.data()))
        return 0;
    return static_cast<int>(units.size());
}

int RAW_TEXT_STREAM::SetTextW(const WCHAR* text) {
    return InsertPlain(0, nullptr, text, true);
}

int RAW_TEXT_STREAM::SetText8(const char* text) {
    return InsertPlain(0, text, nullptr, false);
}

int RAW_TEXT_STREAM::LoadText(int16_t tag, int16_t number) {
    const auto t = static_cast<uint16_t>(tag), n = static_cast<uint16_t>(number);
    if (IsConvertingDocument() && GetDataVersion() < kUtf8TextVersion) {
        const char* bytes = GetTextBytes(t, n);
        return bytes ? SetText8(bytes) : 0;
    }
    const WCHAR* text = nullptr;
    TextScratch* slot = GetLyricText(tag, number, &text);
    if (!slot)
        return 0;
    int stored = 0;
    if (textMode == TextModeUTF16) {
        stored = SetTextW(text);
    } else {
        const std::string bytes = WideToAnsi(text);
        stored = SetText8(bytes.c_str());
    }
    ReleaseTextScratch(slot);
    return stored;
}

int RAW_TEXT_STREAM::LoadTextVersioned(int16_t tag, int16_t number, uint32_t version) {
    const auto t = static_cast<uint16_t>(tag), n = static_cast<uint16_t>(number);
    if (version >= kUtf8TextVersion) {
        const WCHAR* text = nullptr;
        TextScratch* slot = GetLyricText(tag, number, &text);
        if (!slot)
            return 0;
        const int stored = RAW_TEXT_STREAM::SetTextW(text);
        ReleaseTextScratch(slot);
        return stored;
    }
    const char* bytes = GetTextBytes(t, n);
    return bytes ? RAW_TEXT_STREAM::SetText8(bytes) : 0;
}

int RAW_TEXT_STREAM::LoadBlockText(uint16_t definition) {
    TextBlockDef block;
    if (!block.Load(definition))
        return 0;
    return LoadText(block.GetTextTag(), block.textID);
}

bool RAW_TEXT_STREAM::SaveText(int16_t tag, int16_t number, bool* changed) {
    if (changed)
        *changed = false;
    if (number == 0)
        return false;
    const auto t = static_cast<uint16_t>(tag), n = static_cast<uint16_t>(number);
    const int measure = GetText8(nullptr, 0);
    const char* stored = GetTextBytes(t, n);
    if (!stored && measure == 0)
        return true;
    std::vector<char> bytes(static_cast<size_t>(measure) + 1, '\0');
    GetText8(bytes.data(), measure);
    bytes[static_cast<size_t>(measure)] = '\0';
    if (stored && std::strcmp(stored, bytes.data()) == 0)
        return true;
    const bool written = ::SaveTextZ(t, n, bytes.data());
    if (changed)
        *changed = written;
    return written;
}

bool RAW_TEXT_STREAM::SaveBlockText(uint16_t definition) {
    TextBlockDef block;
    block.Load(definition);
    const int16_t tag = block.GetTextTag();
    if (block.textID == 0) {
        if (GetSize() == 0)
            return true;
        block.textID = static_cast<int16_t>(NewTextNumber(static_cast<uint16_t>(tag)));
        if (block.textID == 0 || block.Save(definition) == 0)
            return false;
    } else if (GetSize() == 0) {
        DeleteText(static_cast<uint16_t>(tag), static_cast<uint16_t>(block.textID));
        block.textID = 0;
        return block.Save(definition) != 0;
    }
    bool changed = false;
    return SaveText(tag, block.textID, &changed);
}

int RAW_TEXT_STREAM::GetTextAs(ScvString& out, int form) {
    out = ScvString();
    const int length = GetText(out);
    if ((form == TextFormUTF8 && textMode == TextModeUTF16) || (form == TextFormSystem && textMode == TextMode8Bit))
        return length + 1;
    if (form == TextFormSystem && textMode == TextModeUTF16) {
        out = ScvString(ScvUString(ScvStringUTF8(out)));
        return out.GetLength() + 1;
    }
    out = ScvString();
    return 1;
}

int RAW_TEXT_STREAM::GetTextZ(char* buffer) {
    const int needed = GetRange8(0, GetSize(), nullptr, 0, 0);
    if (buffer) {
        GetRange8(0, GetSize(), buffer, needed, 0);
        buffer[needed] = '\0';
    }
    return needed + 1;
}

int RAW_TEXT_STREAM::CopyToScvUString(ScvUString& out) {
    ScvString utf8;
    GetTextAs(utf8, TextFormUTF8);
    out = ScvUString(ScvStringUTF8(utf8));
    return out.GetStrLength();
}

namespace {

// The end of a single-line copy's range, cut to the text; false for a range that copies nothing.
bool LineRange(int length, int from, int to, int& end) {
    if (from < 0 || from > to || from >= length)
        return false;
    end = std::min(to, length);
    return true;
}

// The units of [from, end) in a plain stream of the same mode, every CR and LF a space; empty when the heap refused.
RAW_TEXT_STREAM LineOf(const RAW_TEXT_STREAM& stream, int from, int end) {
    RAW_TEXT_STREAM line;
    line.SetTextMode(stream.GetTextMode());
    if (end == from || !line.InsertAt(0, end - from, stream.GetPointer(from)))
        return line;
    for (int i = 0; i < line.GetSize(); ++i)
        if (line[i] == kCR || line[i] == kLF)
            line[i] = ' ';
    return line;
}

// The bytes of a copy in UTF-16: UTF-8 in mode 1, the system code page in mode 0.
ScvUString WideOfBytes(const char* bytes, int length, int32_t mode) {
    if (length <= 0)
        return ScvUString();
    return mode == TextModeUTF16 ? ScvUString(ScvStringUTF8(bytes, length)) : ScvUString(ScvString(bytes, length));
}

} // namespace

int RAW_TEXT_STREAM::CopyRangeAsLine8(char* buffer, int size, int from, int to) {
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    int end = 0;
    if (!LineRange(GetSize(), from, to, end))
        return 0;
    RAW_TEXT_STREAM line = LineOf(*this, from, end);
    const int written = line.GetRange8(0, line.GetSize(), buffer, size - 1, 0);
    buffer[written] = '\0';
    return written;
}

int RAW_TEXT_STREAM::CopyRangeToBytes(SCVLIST<unsigned char>& out, int from, int to, bool asText) {
    out.ClearKeepingBlock();
    int end = 0;
    const int units = LineRange(GetSize(), from, to, end) ? end - from : 0;
    // Room for every unit's bytes (three of UTF-8, or two of an 8-bit unit or a CR and its LF) and the NUL.
    const int64_t room = int64_t{units} * (textMode == TextModeUTF16 ? 3 : 2) + 1;
    if (room > INT32_MAX || !out.SetSize(static_cast<int>(room)))
        return 0;
    char* bytes = reinterpret_cast<char*>(out.GetPointer(0));
    int written = 0;
    if (units > 0)
        written = asText ? RAW_TEXT_STREAM::GetRange8(from, units, bytes, static_cast<int>(room) - 1, 0)
                         : CopyRangeAsLine8(bytes, static_cast<int>(room), from, end);
    bytes[written] = '\0';
    out.TruncateKeepingBlock(written + 1);
    return written;
}

int RAW_TEXT_STREAM::CopyRangeToUString(ScvUString& out, int from, int to, bool asText) {
    SCVLIST<unsigned char> bytes;
    const int length = CopyRangeToBytes(bytes, from, to, asText);
    out = WideOfBytes(reinterpret_cast<const char*>(bytes.GetPointer(0)), length, textMode);
    return out.GetStrLength();
}

int RAW_TEXT_STREAM::LineLength() {
    if (textMode == TextModeUTF16) {
        ScvUString line;
        return CopyRangeToUString(line, 0, GetSize(), false);
    }
    SCVLIST<unsigned char> line;
    return CopyRangeToBytes(line, 0, GetSize(), false);
}

bool RAW_TEXT_STREAM::operator==(const RAW_TEXT_STREAM& other) const {
    if (textMode != other.textMode || GetSize() != other.GetSize())
        return false;
    return GetSize() == 0 || std::memcmp(GetPointer(0), other.GetPointer(0), sizeof(uint16_t) * GetSize()) == 0;
}

// Stripped streams.

std::u16string STRIPPED_TEXT_STREAM::Escaped(int start, int count) const {
    std::u16string out;
    int end = 0;
    if (!Clip(GetSize(), start, count, end))
        return out;
    for (int i = start; i < end; ++i) {
        const uint16_t unit = (*this)[i];
        out += static_cast<char16_t>(unit);
        if (unit == kCaret && !keepCaretText)
            out += u'^';
        if (unit == kCR)
            out += static_cast<char16_t>(kLF);
    }
    return out;
}

int STRIPPED_TEXT_STREAM::GetRange(int start, int count, ScvString& out, int) {
    int end = 0;
    if (!Clip(GetSize(), start, count, end)) {
        if (GetSize() == 0)
            out = ScvString();
        return 0;
    }
    if (textMode == TextModeUTF16) {
        const std::string bytes = Utf16ToUtf8(Escaped(start, count));
        out = ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
        return out.GetLength();
    }
    const std::string bytes = RangeBytes(*this, start, end, true);
    out += ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}

int STRIPPED_TEXT_STREAM::GetRange8(int start, int count, char* buffer, int size, int) {
    int end = 0;
    if (!Clip(GetSize(), start, count, end))
        return 0;
    if (textMode == TextModeUTF16) {
        const std::string bytes = Utf16ToUtf8(Escaped(start, count));
        if (buffer && size > 0) {
            const size_t copied = std::min(bytes.size(), static_cast<size_t>(size - 1));
            std::memcpy(buffer, bytes.data(), copied);
            buffer[copied] = '\0';
        }
        return static_cast<int>(bytes.size());
    }
    const std::string bytes = RangeBytes(*this, start, end, true);
    const int n = buffer ? std::min(static_cast<int>(bytes.size()), size) : static_cast<int>(bytes.size());
    if (buffer && n > 0)
        std::memcpy(buffer, bytes.data(), static_cast<size_t>(n));
    return n;
}

int STRIPPED_TEXT_STREAM::GetRangeW(int start, int count, WCHAR* buffer, int size, int) {
    if (textMode != TextModeUTF16)
        return 0;
    const std::u16string escaped = Escaped(start, count);
    const int n = buffer ? std::min(static_cast<int>(escaped.size()), size) : static_cast<int>(escaped.size());
    if (buffer && n > 0)
        std::memcpy(buffer, escaped.data(), sizeof(WCHAR) * static_cast<size_t>(n));
    return n;
}

int STRIPPED_TEXT_STREAM::GetRangeU(int start, int count, ScvUString& out, int) {
    if (textMode != TextModeUTF16)
        return 0;
    const std::u16string escaped = Escaped(start, count);
    out += ScvUString(escaped.c_str(), static_cast<int>(escaped.size()));
    return out.GetStrLength();
}

int STRIPPED_TEXT_STREAM::CopyRangeAsLineW(WCHAR* buffer, int size, int from, int to) {
    ScvUString line;
    const int length = CopyRangeAsLine(line, from, to);
    if (!buffer || size < 1)
        return length;
    int kept = std::min(length, size - 1);
    // A surrogate pair is kept whole or not at all.
    if (kept > 0 && kept < length && IsHighSurrogate(line.GetText()[kept - 1]))
        --kept;
    if (kept > 0)
        std::memcpy(buffer, line.GetText(), sizeof(WCHAR) * static_cast<size_t>(kept));
    buffer[kept] = 0;
    return length;
}

namespace {

// The characters of caret text: commands dropped (inserts kept as text with keep set; the two accidental
// inserts leave their sign), "^^" one caret, LF dropped unless kept.
template <class Unit> std::vector<uint16_t> StripCaretText(const Unit* text, bool keep) {
    std::vector<uint16_t> units;
    TextStyle style;
    for (const Unit* p = text; p && CaretUnit(*p) != 0;) {
        const uint32_t unit = CaretUnit(*p);
        if (unit == kCaret && CaretUnit(p[1]) == kCaret) {
            units.push_back(static_cast<uint16_t>(kCaret));
            if (keep)
                units.push_back(static_cast<uint16_t>(kCaret));
            p += 2;
        } else if (unit == kCaret) {
            CaretInsert insert;
            const Unit* end = ApplyCaretCommand(p, false, &insert, &style);
            const auto token = BinaryCodeToToken(static_cast<CaretToken>(insert.token));
            if (keep && insert.token != 0) {
                for (; p < end; ++p)
                    units.push_back(static_cast<uint16_t>(CaretUnit(*p)));
            } else if (token == tti_flat) {
                units.push_back('b');
            } else if (token == tti_sharp) {
                units.push_back('#');
            }
            p = end;
        } else {
            if (unit != kLF || keep)
                units.push_back(static_cast<uint16_t>(unit));
            ++p;
        }
    }
    return units;
}

} // namespace

int STRIPPED_TEXT_STREAM::SetTextStripped(const char* text8, const WCHAR* textW, bool wide) {
    const std::vector<uint16_t> units =
        wide ? StripCaretText(textW, keepCaretText) : StripCaretText(text8, keepCaretText);
    if (units.empty() || !InsertAt(0, static_cast<int>(units.size()), units.data()))
        return 0;
    return static_cast<int>(units.size());
}

// Styled streams.

STYLED_TEXT_STREAM::STYLED_TEXT_STREAM(const STYLED_TEXT_STREAM& other)
    : RAW_TEXT_STREAM(other), styles(other.styles), runs(other.runs), blockSettings(other.blockSettings),
      defaultStyle(other.defaultStyle), insertFlag(other.insertFlag) {
    runs.Bind(&styles);
}

STYLED_TEXT_STREAM& STYLED_TEXT_STREAM::operator=(const STYLED_TEXT_STREAM& other) {
    if (this != &other) {
        RAW_TEXT_STREAM::operator=(other);
        styles = other.styles;
        runs = other.runs;
        runs.Bind(&styles);
        blockSettings = other.blockSettings;
        defaultStyle = other.defaultStyle;
        insertFlag = other.insertFlag;
    }
    return *this;
}

bool STYLED_TEXT_STREAM::operator==(const STYLED_TEXT_STREAM& other) const {
    return RAW_TEXT_STREAM::operator==(other) && styles == other.styles && runs == other.runs &&
           blockSettings == other.blockSettings && defaultStyle == other.defaultStyle && insertFlag == other.insertFlag;
}

int STYLED_TEXT_STREAM::AddRunAt(int position, const TEXTSTYLE_LISTELEM& element, bool insertGroup) {
    const int16_t id = styles.FindOrAdd(element);
    return id == 0 ? -1 : runs.AddRun(position, 0, id, element.kind, insertGroup);
}

template <class Unit>
int STYLED_TEXT_STREAM::AppendPlainRun(const Unit* text, int length, const TEXTSTYLE_LISTELEM& element,
                                       bool insertGroup) {
    // The units are written in one pass into room for all of them and counted in once their run is in.
    const int position = GetSize();
    if (length <= 0)
        return 0;
    if (length > INT32_MAX - position || !Reserve(position + length))
        return std::all_of(text, text + length, [](Unit unit) { return CaretUnit(unit) == kLF; }) ? 0 : -1;
    uint16_t* out = data + position;
    for (int i = 0; i < length; ++i)
        if (CaretUnit(text[i]) != kLF)
            *out++ = static_cast<uint16_t>(CaretUnit(text[i]));
    const int kept = static_cast<int>(out - (data + position));
    if (kept == 0)
        return 0;
    if (AddRunAt(position, element, insertGroup) < 0)
        return -1;
    count = position + kept;
    return kept;
}
template int STYLED_TEXT_STREAM::AppendPlainRun(const char*, int, const TEXTSTYLE_LISTELEM&, bool);
template int STYLED_TEXT_STREAM::AppendPlainRun(const WCHAR*, int, const TEXTSTYLE_LISTELEM&, bool);

namespace {

// The units of a NUL-terminated text before its NUL, four tested a step (each only once the one before it is not
// the NUL).
template <class Unit> int64_t TextLength(const Unit* text) {
    const Unit* p = text;
    for (;; p += 4) {
        if (CaretUnit(p[0]) == 0)
            return p - text;
        if (CaretUnit(p[1]) == 0)
            return p + 1 - text;
        if (CaretUnit(p[2]) == 0)
            return p + 2 - text;
        if (CaretUnit(p[3]) == 0)
            return p + 3 - text;
    }
}

// Copies the plain units of caret text from p to out up to the next command (a caret not doubled) or end, LF
// dropped and "^^" one caret; the position reached, out past the units. out has room for every unit to end, which
// is all a block stored whole needs: a block is read only while the text holds it, and no unit becomes two.
template <class Unit> const Unit* CopyPlainUnits(const Unit* p, const Unit* end, uint16_t*& out) {
    for (;;) {
#if SCV_SIMD
        // A block at a time: the units stored as they stand and the caret and LF among them found in one test.
        constexpr int kUnits = static_cast<int>(sizeof(__m128i) / sizeof(Unit));
        while (end - p >= kUnits) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            unsigned stops = 0;
            if constexpr (sizeof(Unit) == sizeof(uint16_t)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
                stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                    _mm_cmpeq_epi16(block, _mm_set1_epi16(kCaret)), _mm_cmpeq_epi16(block, _mm_set1_epi16(kLF)))));
            } else {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kUnits / 2), _mm_unpackhi_epi8(block, zero));
                stops = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCaret))),
                                                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kLF))))));
            }
            const int plain = stops == 0 ? kUnits : __builtin_ctz(stops) / static_cast<int>(sizeof(Unit));
            p += plain;
            out += plain;
            if (plain != kUnits)
                break;
        }
#endif
        // The units after the last whole block, or every unit without blocks.
        while (p != end && CaretUnit(*p) != kCaret && CaretUnit(*p) != kLF)
            *out++ = static_cast<uint16_t>(CaretUnit(*p++));
        if (p == end)
            return p;
        if (CaretUnit(*p) == kLF) {
            ++p;
            continue;
        }
        if (p + 1 == end || CaretUnit(p[1]) != kCaret)
            return p;
        *out++ = static_cast<uint16_t>(kCaret);
        p += 2;
    }
}

// Passes over the plain units as CopyPlainUnits reads them, keeping none.
template <class Unit> const Unit* PassPlainUnits(const Unit* p, const Unit* end) {
    for (; p != end; ++p)
        if (CaretUnit(*p) == kCaret) {
            if (p + 1 == end || CaretUnit(p[1]) != kCaret)
                return p;
            ++p;
        }
    return p;
}

} // namespace

template <class Unit> void STYLED_TEXT_STREAM::ParseCaretText(const Unit* text, TEXTSTYLE_LISTELEM& element) {
    // One pass after the text's length is known: the characters of each plain stretch go straight into the stream
    // and the stretch takes its run once it holds a unit.
    const Unit* p = text;
    const Unit* const end = text + TextLength(text);
    // The element's id in the list while commands leave the element as it was, 0 when it must be looked up: the
    // list holds no two equal elements, so an element that did not change keeps its id.
    int16_t id = 0;
    std::u16string insertText;
    for (;;) {
        const int runStart = count;
        // A stretch the heap would not hold, or whose run it would not hold, is dropped whole.
        const int64_t room = int64_t{count} + (end - p);
        if (room <= INT32_MAX && Reserve(static_cast<int>(room))) {
            uint16_t* out = data + count;
            p = CopyPlainUnits(p, end, out);
            count = static_cast<int32_t>(out - data);
        } else {
            p = PassPlainUnits(p, end);
        }
        if (count > runStart) {
            if (id == 0)
                id = styles.FindOrAdd(element);
            // The run goes after every other one: AddRun takes it without a search.
            if (id == 0 || runs.AddRun(runStart, 0, id, element.kind, false) < 0)
                count = runStart;
        }
        if (p == end)
            return;
        const TextStyle style = element.style;
        const int32_t kind = element.kind;
        const int16_t token = element.insert.token;
        p = ApplyCaretCommandWithin(p, end, &element.insert, &element.style);
        element.kind = element.insert.token != 0 ? StyleKindInsert : StyleKindPlain;
        if (element.kind != StyleKindPlain) {
            // The insert's evaluated text in a run of its own, which the encoders write back as the insert's command.
            ExpandInsert(*this, element, textMode, insertText);
            element.insert = CaretInsert{};
            element.kind = StyleKindPlain;
        }
        // With the token of the insert at 0 before and after, the insert's other fields do not tell elements apart.
        if (element.kind != kind || element.insert.token != token || !(element.style == style))
            id = 0;
    }
}

int STYLED_TEXT_STREAM::SetStyledText(const char* text8, const WCHAR* textW, bool wide, const TEXTSTYLE_LISTELEM* start,
                                      bool parse) {
    ClearKeepingBlock();
    styles.ClearKeepingBlock();
    runs.ClearKeepingBlock();
    TEXTSTYLE_LISTELEM element;
    if (start) {
        element = *start;
    } else {
        element.style = defaultStyle;
    }
    if (wide && textW) {
        if (parse)
            ParseCaretText(textW, element);
        else
            AppendPlainRun(textW, static_cast<int>(std::char_traits<char16_t>::length(textW)), element, false);
    } else if (!wide && text8) {
        if (parse)
            ParseCaretText(text8, element);
        else
            AppendPlainRun(text8, static_cast<int>(std::strlen(text8)), element, false);
    }
    const int stored = GetSize();
    if (stored == 0)
        AddRunAt(0, element);
    ConvertQuotes();
    return stored;
}

namespace {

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

int STYLED_TEXT_STREAM::GetRange(int start, int count, ScvString& out, int option) {
    SCVLIST<unsigned char> bytes;
    const int n = EncodeRange(start, count, bytes, option != 0);
    out = n > 0 ? ScvString(reinterpret_cast<const char*>(bytes.GetPointer(0)), n) : ScvString();
    return n > 0 ? n + 1 : 0;
}

int STYLED_TEXT_STREAM::GetRange8(int start, int count, char* buffer, int size, int option) {
    SCVLIST<unsigned char> bytes;
    const int n = EncodeRange(start, count, bytes, option != 0);
    if (!buffer)
        return n + 1;
    const int copied = std::min(n, size);
    if (copied > 0)
        std::memcpy(buffer, bytes.GetPointer(0), static_cast<size_t>(copied));
    if (copied < size)
        buffer[copied] = '\0';
    return copied + 1;
}

int STYLED_TEXT_STREAM::GetRangeU(int start, int count, ScvUString& out, bool textCommands) {
    ScvString utf8;
    GetRange(start, count, utf8, textCommands ? 1 : 0);
    out = ScvUString(ScvStringUTF8(utf8));
    return out.GetStrLength() + 1;
}

int STYLED_TEXT_STREAM::GetRangeW(int start, int count, WCHAR* buffer, int size, int option) {
    ScvUString wide;
    const int full = GetRangeU(start, count, wide, option != 0) - 1;
    if (!buffer)
        return full + 1;
    if (size <= 0)
        return 0;
    const int copied = std::min(full, size - 1);
    if (copied > 0)
        std::memcpy(buffer, wide.GetText(), sizeof(WCHAR) * static_cast<size_t>(copied));
    buffer[copied] = 0;
    return copied + 1;
}

int STYLED_TEXT_STREAM::InsertText(int from, int to, const TEXTSTYLE_LISTELEM* style, const char* text8,
                                   const WCHAR* textW, int wide, int parse) {
    TEXTSTYLE_LISTELEM element;
    if (style) {
        element = *style;
    } else if (!runs.GetRunStyle(from, nullptr, &element)) {
        element = TEXTSTYLE_LISTELEM{};
        element.style = defaultStyle;
    }
    STYLED_TEXT_STREAM temporary;
    temporary.blockSettings = blockSettings;
    temporary.defaultStyle = defaultStyle;
    temporary.insertFlag = insertFlag;
    temporary.SetStyledText(text8, textW, wide != 0, &element, parse != 0);
    return ReplaceRange(from, to, temporary);
}

int STYLED_TEXT_STREAM::ReplaceRange(int from, int to, const STYLED_TEXT_STREAM& source) {
    const int n = source.GetSize();
    from = std::clamp(from, 0, GetSize());
    to = std::clamp(to, from, GetSize());
    const int d = to - from;
    if (n == 0 && d == 0)
        return 0;
    runs.SplitAt(from);
    if (d != 0) {
        runs.SplitAt(to);
        runs.DeleteRunRange(from, to, false, false);
    }
    runs.ShiftRuns(to, n - d);
    if (d > 0)
        RemoveRange(from, d);
    if (n > 0 && !InsertAt(from, n, source.GetPointer(0)))
        return 0;
    if (n != 0)
        CopyRunsFrom(from, source);
    runs.MergeRuns(runs.FindRun(from, true) - 1, runs.FindRun(from + n, false));
    return n;
}

void STYLED_TEXT_STREAM::CopyRunsFrom(int offset, const STYLED_TEXT_STREAM& source) {
    constexpr int32_t kEndOfRuns = 0x7FFFFFFF;
    for (int i = 0; i < source.runs.GetSize(); ++i) {
        const STYLERUN& run = source.runs[i];
        if (run.marker != 0)
            continue;
        if (run.start == kEndOfRuns)
            break;
        TEXTSTYLE_LISTELEM element;
        if (!source.styles.CopyElement(run.styleId, element))
            continue;
        const int16_t id = styles.FindOrAdd(element);
        if (id == 0)
            continue;
        const int32_t start = std::max(int32_t{run.start}, 0) + offset;
        runs.AddRun(start, 0, id, run.kind, run.insertGroup != 0, run.end == -1 ? -1 : run.end + offset);
    }
}

void STYLED_TEXT_STREAM::ConvertQuotes() {
    if (!typographicQuotes)
        return;
    constexpr uint16_t kOpenSingle = 0xFF91, kCloseSingle = 0xFF92, kOpenDouble = 0xFF93, kCloseDouble = 0xFF94;
    std::vector<uint8_t> open;
    for (int r = 0; r < runs.GetSize(); ++r) {
        const STYLERUN& run = runs[r];
        if (run.marker == 1 || !styles.GetElement(run.styleId))
            continue;
        int end = r + 1 < runs.GetSize() ? runs[r + 1].start : GetSize();
        if (run.kind == StyleKindInsertRange && run.end >= 0)
            end = run.end;
        for (int i = std::max(int32_t{run.start}, 0); i < std::min(end, GetSize()); ++i) {
            const uint16_t unit = (*this)[i];
            if (!InByteRange(unit))
                continue;
            uint8_t quote = static_cast<uint8_t>(unit & 0xFF);
            if (quote == 0x91 || quote == 0x92)
                quote = '\'';
            else if (quote == 0x93 || quote == 0x94)
                quote = '"';
            else if (quote != '\'' && quote != '"')
                continue;
            const bool single = quote == '\'';
            if (!open.empty() && open.back() == quote) {
                open.pop_back();
                (*this)[i] = single ? kCloseSingle : kCloseDouble;
            } else {
                open.push_back(quote);
                (*this)[i] = single ? kOpenSingle : kOpenDouble;
            }
        }
    }
}
