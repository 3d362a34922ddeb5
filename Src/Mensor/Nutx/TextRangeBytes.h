#pragma once
// The bytes of a range of a stream's units, written a block of plain ASCII at a time: shared by the plain
// streams and the caret encoding of styled streams. Only the files of this folder include it.

#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/Simd.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace TextRangeBytes {

inline bool InByteRange(uint16_t unit) {
    return unit < 0x100 || unit >= 0xFF00;
}

// The character at index within [index, end): a surrogate pair is one code point, any other surrogate U+FFFD.
inline uint32_t CharacterAt(const uint16_t* units, int index, int end, int& next) {
    size_t at = static_cast<size_t>(index);
    const char32_t codePoint =
        NextUtf16CodePoint(std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(end)), at);
    next = static_cast<int>(at);
    return codePoint;
}

// The bytes of one unit of an 8-bit stream at out; the position after them.
inline char* PutByteUnit(uint16_t unit, char* out) {
    *out++ = static_cast<char>(unit & 0xFF);
    if (!InByteRange(unit))
        *out++ = static_cast<char>(unit >> 8);
    return out;
}

// The most bytes one unit of a range becomes: three of UTF-8 (a surrogate pair, two units, makes four), or a
// unit with its doubled caret or its LF.
inline constexpr size_t kMaxBytesPerUnit = 3;
#if SCV_SIMD
// Plain ASCII is written a block of units at a time.
inline constexpr int kPlainBlock = 16;
#else
inline constexpr int kPlainBlock = 1;
#endif
// The room past its bytes that WriteRangeBytes may write over: a whole block of plain bytes.
inline constexpr size_t kRangeBytesSlack = kPlainBlock;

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
inline PlainBlock ReadPlainBlock(const uint16_t* from) {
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

} // namespace TextRangeBytes
