#include "Mensor/Util/BitVector.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
int WordsFor(int bits) {
    return static_cast<int>((int64_t(bits) + 15) / 16);
}

// Word arrays come from array new; a refused allocation gives null instead of an exception.
uint16_t* NewWords(int n) {
    return new (std::nothrow) uint16_t[n]();
}
} // namespace

BitVector::BitVector(int bits, bool value) {
    Init(bits, value);
}

BitVector::BitVector(const BitVector& other) {
    if (other.wordCount == 0 || (words = NewWords(other.wordCount)) == nullptr)
        return;
    std::memcpy(words, other.words, sizeof(uint16_t) * other.wordCount);
    bitCount = other.bitCount;
    wordCount = other.wordCount;
}

BitVector& BitVector::operator=(const BitVector& other) {
    if (this == &other)
        return *this;
    uint16_t* copy = nullptr;
    if (other.wordCount != 0) {
        if ((copy = NewWords(other.wordCount)) == nullptr)
            return *this;
        std::memcpy(copy, other.words, sizeof(uint16_t) * other.wordCount);
    }
    Free();
    words = copy;
    bitCount = copy ? other.bitCount : 0;
    wordCount = copy ? other.wordCount : 0;
    return *this;
}

BitVector::~BitVector() {
    Free();
}

void BitVector::Free() {
    delete[] words;
    words = nullptr;
    bitCount = 0;
    wordCount = 0;
}

void BitVector::Init(int bits, bool value) {
    Free();
    if (bits <= 0 || (words = NewWords(WordsFor(bits))) == nullptr)
        return;
    bitCount = bits;
    wordCount = WordsFor(bits);
    std::fill_n(words, wordCount, value ? 0xFFFF : 0x0000);
}

void BitVector::Resize(int bits, bool fill) {
    bits = std::max(bits, 0);
    if (bits == bitCount)
        return;
    if (bits == 0) {
        Free();
        return;
    }
    int old = bitCount;
    int newWords = WordsFor(bits);
    if (newWords != wordCount) {
        uint16_t* grown = NewWords(newWords);
        if (!grown)
            return;
        if (words)
            std::memcpy(grown, words, sizeof(uint16_t) * std::min(newWords, wordCount));
        delete[] words;
        words = grown;
        wordCount = newWords;
    }
    bitCount = bits;
    for (int i = old; i < bits; ++i) {
        if (fill)
            words[i / 16] |= static_cast<uint16_t>(1u << (i % 16));
        else
            words[i / 16] &= static_cast<uint16_t>(~(1u << (i % 16)));
    }
}

void BitVector::AppendBit(bool value) {
    Resize(bitCount + 1, value);
}

void BitVector::SetBit(int i, bool grow, bool fill) {
    if (grow && i >= bitCount)
        Resize(i + 1, fill);
    if (words && i >= 0 && i < bitCount)
        words[i / 16] |= static_cast<uint16_t>(1u << (i % 16));
}

void BitVector::ClearBit(int i) {
    if (words && i >= 0 && i < bitCount)
        words[i / 16] &= static_cast<uint16_t>(~(1u << (i % 16)));
}

bool BitVector::GetBit(int i) const {
    if (!words || i < 0 || i >= bitCount)
        return false;
    return (words[i / 16] >> (i % 16)) & 1;
}

void BitVector::SetAll(bool value) {
    std::fill_n(words, wordCount, value ? 0xFFFF : 0x0000);
}

void BitVector::Clamp(int& from, int& to) const {
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 0);
    to = std::max(std::min(to, bitCount - 1), from);
}

void BitVector::SetRange(int from, int to, int value) {
    Clamp(from, to);
    for (int i = from; i <= to; ++i) {
        if (value == 1)
            SetBit(i, false, false);
        else
            ClearBit(i);
    }
}

bool BitVector::AreAll(int from, int to, int value) const {
    if (value != 0 && value != 1)
        return true;
    Clamp(from, to);
    for (int i = from; i <= to; ++i) {
        if (GetBit(i) != (value == 1))
            return false;
    }
    return true;
}

bool BitVector::AnyIs(int from, int to, int value) const {
    if (value != 0 && value != 1)
        return false;
    if (!words)
        return value == 0;
    Clamp(from, to);
    for (int i = from; i <= to; ++i) {
        if (GetBit(i) == (value == 1))
            return true;
    }
    return false;
}

int BitVector::GetWords(uint16_t* out, int n) const {
    for (int i = 0; i < n; ++i)
        out[i] = i < wordCount ? words[i] : 0;
    return n;
}

int BitVector::SetWords(const uint16_t* in, int n) {
    int copied = std::max(std::min(n, wordCount), 0);
    std::copy_n(in, copied, words);
    return copied;
}

BitVector BitVector::operator&(const BitVector& other) const {
    BitVector result(std::max(bitCount, other.bitCount), false);
    int both = std::min({wordCount, other.wordCount, result.wordCount});
    for (int i = 0; i < both; ++i)
        result.words[i] = words[i] & other.words[i];
    return result;
}

BitVector BitVector::operator|(const BitVector& other) const {
    BitVector result(std::max(bitCount, other.bitCount), false);
    for (int i = 0; i < result.wordCount; ++i) {
        bool mine = i < wordCount;
        bool theirs = i < other.wordCount;
        result.words[i] = mine && theirs ? words[i] | other.words[i] : mine ? words[i] : theirs ? other.words[i] : 0;
    }
    return result;
}
