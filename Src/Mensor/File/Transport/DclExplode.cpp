/*
 * Decompresses one imploded stream, pulling input blocks through one callback and pushing output
 * blocks through another. After the two head bytes, Decompress loops: a literal goes to Put, and a
 * length/distance pair is replayed from the window, also through Put. The window doubles as the
 * output buffer, so Flush hands it over when full while its bytes stay in place for later
 * distances. An Exploder serves a single stream, since its bit and window state is not reset.
 */
#include "Mensor/File/Transport/DclExplode.h"

#include <array>
#include <cstring>

namespace {

constexpr int kMaxCodeBits = 13;
constexpr int kEndLength = 519;
constexpr int kMinDictionaryBits = 4;
constexpr int kMaxDictionaryBits = 6;

// A canonical code given by the bit length of each symbol; the stream holds every code with its bits inverted.
template <int Symbols> struct HuffmanCode {
    // count[n] is the number of symbols with code length n; symbol lists the coded symbols by
    // length, then by value. Canonical codes are given out in that order, so Decode needs no
    // stored codes.
    std::array<int16_t, kMaxCodeBits + 1> count{};
    std::array<int16_t, Symbols> symbol{};

    // The lengths in the format's compact form: each byte is (repeats - 1) << 4 | length.
    constexpr explicit HuffmanCode(const uint8_t* compact, int n) {
        std::array<uint8_t, Symbols> length{};
        int s = 0;
        // For example, a byte 0x42 gives the next five symbols the length 2.
        for (int i = 0; i < n; ++i)
            for (int repeat = (compact[i] >> 4) + 1; repeat > 0 && s < Symbols; --repeat)
                length[s++] = compact[i] & 15;
        for (int k = 0; k < Symbols; ++k)
            ++count[length[k]];
        std::array<int16_t, kMaxCodeBits + 1> offset{};
        // offset[n] becomes the index in symbol of the first symbol with length n: the sum of the
        // counts of all shorter lengths, without count[0], which holds the symbols that have no
        // code.
        for (int bits = 1; bits < kMaxCodeBits; ++bits)
            offset[bits + 1] = static_cast<int16_t>(offset[bits] + count[bits]);
        for (int k = 0; k < Symbols; ++k)
            if (length[k] != 0)
                symbol[offset[length[k]]++] = static_cast<int16_t>(k);
    }
};

constexpr uint8_t kLiteralLengths[] = {
    11, 124, 8,  7,  28, 7,  188, 13,  76,  4,   10,  8,   12, 10, 12, 10, 8,  23, 8,  9,  7,  6,  7,  8,  7,
    6,  55,  8,  23, 24, 12, 11,  7,   9,   11,  12,  6,   7,  22, 5,  7,  24, 6,  11, 9,  6,  7,  22, 7,  11,
    38, 7,   9,  8,  25, 11, 8,   11,  9,   12,  8,   12,  5,  38, 5,  38, 5,  11, 7,  5,  6,  21, 6,  10, 53,
    8,  7,   24, 10, 27, 44, 253, 253, 253, 252, 252, 252, 13, 12, 45, 12, 45, 12, 61, 12, 45, 44, 173};
constexpr uint8_t kLengthLengths[] = {2, 35, 36, 53, 38, 23};
constexpr uint8_t kDistanceLengths[] = {2, 20, 53, 230, 247, 151, 248};
// A copy length is the base plus the extra bits: symbol 8 with extra bit 1 gives 10 + 1 = 11.
// Symbol 15 with all 8 extra bits set gives 264 + 255 = 519, the end code.
constexpr int16_t kLengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr uint8_t kLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

constexpr HuffmanCode<256> kLiteralCode(kLiteralLengths, sizeof kLiteralLengths);
constexpr HuffmanCode<16> kLengthCode(kLengthLengths, sizeof kLengthLengths);
constexpr HuffmanCode<64> kDistanceCode(kDistanceLengths, sizeof kDistanceLengths);

// The dictionary size is 64 << bits bytes: the largest, 4096, is the window kept.
constexpr int kDictionaryUnitBits = 6;
constexpr int kWindowSize = 1 << (kMaxDictionaryBits + kDictionaryUnitBits);
static_assert(kWindowSize == kDclOutputBlock);

class Exploder {
public:
    Exploder(DclInput input, void* inputContext, DclOutput output, void* outputContext)
        : input(input), inputContext(inputContext), output(output), outputContext(outputContext) {}

    // What was decoded before damage or the end of the input is handed over too.
    int Run() {
        int result = Decompress();
        // Decompress has already flushed at the end code, and after a refusal the output must not
        // be called again. In the other cases the rest is handed over, and a refusal then replaces
        // the first error.
        if (result != kDclEnd && result != kDclOutputRefused && Flush())
            return kDclOutputRefused;
        return result;
    }

private:
    int Decompress() {
        int literalFlag = 0, dictionaryBits = 0;
        if (!Bits(8, literalFlag) || !Bits(8, dictionaryBits))
            return kDclInputEnded;
        if (literalFlag > 1)
            return kDclBadLiteralFlag;
        if (dictionaryBits < kMinDictionaryBits || dictionaryBits > kMaxDictionaryBits)
            return kDclBadDictionary;
        for (;;) {
            int isCopy = 0;
            if (!Bits(1, isCopy))
                return kDclInputEnded;
            if (isCopy) {
                int symbol = 0, extra = 0;
                if (int status = Decode(kLengthCode, symbol))
                    return status;
                // Symbols without extra bits ask for 0 bits, which succeeds with the value 0 and
                // reads no input.
                if (!Bits(kLengthExtra[symbol], extra))
                    return kDclInputEnded;
                int length = kLengthBase[symbol] + extra;
                if (length == kEndLength)
                    return Flush() ? kDclOutputRefused : kDclEnd;
                // The shortest copies carry only 2 low distance bits, so they reach back at most
                // (63 << 2) + 3 + 1 = 256 bytes; with 6 bits the reach is 4096, the whole window.
                int distanceBits = length == 2 ? 2 : dictionaryBits;
                int high = 0, low = 0;
                if (int status = Decode(kDistanceCode, high))
                    return status;
                if (!Bits(distanceBits, low))
                    return kDclInputEnded;
                uint32_t distance = (static_cast<uint32_t>(high) << distanceBits) + static_cast<uint32_t>(low) + 1;
                // Only bytes already produced may be copied. Without this test an early distance
                // would read window bytes that were never written.
                if (distance > written + static_cast<uint32_t>(held))
                    return kDclDistanceTooFar;
                // Byte by byte on purpose: a distance shorter than the length reads bytes this
                // same copy has just put, so distance 1 with length 5 repeats the last byte five
                // times. The mask wraps positions before the window's start to its end, where the
                // previous block still lies: held 0 and distance 1 read index 4095.
                while (length-- > 0)
                    if (!Put(window[(held - distance) & (kWindowSize - 1)]))
                        return kDclOutputRefused;
            } else {
                int literal = 0;
                if (literalFlag) {
                    if (int status = Decode(kLiteralCode, literal))
                        return status;
                } else if (!Bits(8, literal)) {
                    // Uncoded literals are plain 8-bit values; their bits are not inverted as
                    // those of the codes are.
                    return kDclInputEnded;
                }
                if (!Put(static_cast<uint8_t>(literal)))
                    return kDclOutputRefused;
            }
        }
    }

    bool Bits(int need, int& value) {
        // Bits are taken from the low end of each byte. need is at most 8 here, so bitBuffer never
        // holds more than 15 bits.
        while (bitCount < need) {
            if (at == got) {
                got = input(inputContext, buffer, kDclInputBlock);
                at = 0;
                if (got <= 0) {
                    // A negative answer counts as the end of the input; zeroing got keeps at ==
                    // got true, so no stale byte is read later.
                    got = 0;
                    return false;
                }
            }
            bitBuffer |= static_cast<uint32_t>(buffer[at++]) << bitCount;
            bitCount += 8;
        }
        value = static_cast<int>(bitBuffer & ((1u << need) - 1));
        bitBuffer >>= need;
        bitCount -= need;
        return true;
    }

    // Reads a code bit by bit; first is the lowest code of the current length and index the place
    // of its symbol. With lengths 1, 2, 2 the stream bits 0, 1 go so: value 1 is not below 0 + 1,
    // so index becomes 1, first 2 and value 2; the next bit adds 0, and 2 < 2 + 2 picks symbol[1].
    template <int Symbols> int Decode(const HuffmanCode<Symbols>& code, int& symbol) {
        int value = 0, first = 0, index = 0;
        for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
            int bit = 0;
            if (!Bits(1, bit))
                return kDclInputEnded;
            value |= bit ^ 1;
            int count = code.count[bits];
            if (value < first + count) {
                symbol = code.symbol[index + value - first];
                return 0;
            }
            index += count;
            first = (first + count) << 1;
            value <<= 1;
        }
        return kDclInvalidCode;
    }

    // The window is the output buffer: it is handed over whenever it is full.
    bool Put(uint8_t byte) {
        window[held++ & (kWindowSize - 1)] = byte;
        if (held == kWindowSize) {
            if (Flush())
                return false;
        }
        return true;
    }
    int Flush() {
        // The callback gets the live window, which later Put calls overwrite, so it must use or
        // copy the bytes before it returns.
        int status = held > 0 ? output(outputContext, window, held) : 0;
        written += static_cast<uint32_t>(held);
        // Distances stay measured from the whole output: only the count of what is in the window restarts.
        if (written > kWindowSize)
            written = kWindowSize;
        held = 0;
        return status;
    }

    DclInput input;
    void* inputContext;
    DclOutput output;
    void* outputContext;
    uint8_t buffer[kDclInputBlock];
    int32_t got = 0, at = 0;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    uint8_t window[kWindowSize];
    int held = 0;
    uint32_t written = 0;
};

} // namespace

int ExplodeDcl(DclInput input, void* inputContext, DclOutput output, void* outputContext) {
    Exploder exploder(input, inputContext, output, outputContext);
    return exploder.Run();
}
