#pragma once
// A resizable set of bits kept in 16-bit words: bit i is bit i % 16 of word i / 16. The bits of the last word
// beyond the bit count are not part of the value; they hold the fill of the last whole-word operation.

#include <cstdint>

class BitVector {
public:
    BitVector(int bits, bool value);
    BitVector(const BitVector& other);
    BitVector& operator=(const BitVector& other);
    virtual ~BitVector();

    void Init(int bits, bool value);
    void Resize(int bits, bool fill);
    void AppendBit(bool value);
    void SetBit(int i, bool grow, bool fill);
    void ClearBit(int i);
    // Bits outside the vector read as clear.
    bool GetBit(int i) const;
    void SetAll(bool value);

    // The range operations swap a reversed range and clamp it to the vector, visiting at least one index;
    // value 1 means set, 0 clear.
    void SetRange(int from, int to, int value);
    bool AreAll(int from, int to, int value) const;
    bool AnyIs(int from, int to, int value) const;

    int GetWords(uint16_t* out, int n) const;
    int SetWords(const uint16_t* in, int n);

    BitVector operator&(const BitVector& other) const;
    BitVector operator|(const BitVector& other) const;

protected:
    uint16_t* words = nullptr;
    int32_t bitCount = 0;
    int32_t wordCount = 0;

private:
    void Clamp(int& from, int& to) const;
    void Free();
};
