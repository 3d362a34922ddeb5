#pragma once
// Keys of Others and Details records.

#include "Mensor/File/Stores/CurrentDocument.h"

#include <cstdint>

// Document index, tag, cmper (used as unsigned), inci (-1 before the first, 0x7fff after the last), part id.
struct eOtherKey {
    int16_t document;
    int16_t tag;
    int16_t cmper;
    int16_t inci;
    int16_t part;

    // {current document, tag 0, cmper 0, inci 0, current part}
    eOtherKey() { Clear(); }
    // Note the order: part id before inci.
    eOtherKey(int16_t t, uint16_t c, int16_t p, int16_t i)
        : document(GetCurrentDocumentNumber()), tag(t), cmper(static_cast<int16_t>(c)), inci(i), part(p) {}
    void Clear() {
        document = GetCurrentDocumentNumber();
        tag = cmper = inci = 0;
        part = static_cast<int16_t>(GetCurrentPartId());
    }
};
static_assert(sizeof(eOtherKey) == 10);

// A detail attached to an entry keeps the entry number as cmper1 (high half) and cmper2 (low half).
struct eDetailKey {
    int16_t document;
    int16_t tag;
    int16_t cmper1;
    int16_t cmper2;
    int16_t inci;
    int16_t part;

    eDetailKey() { Clear(); }
    eDetailKey(int16_t t, uint16_t c1, uint16_t c2, int16_t p, int16_t i)
        : document(GetCurrentDocumentNumber()), tag(t), cmper1(static_cast<int16_t>(c1)),
          cmper2(static_cast<int16_t>(c2)), inci(i), part(p) {}
    void Clear() {
        document = GetCurrentDocumentNumber();
        tag = cmper1 = cmper2 = inci = 0;
        part = static_cast<int16_t>(GetCurrentPartId());
    }
};
static_assert(sizeof(eDetailKey) == 12);

// Key of the Details managers: ordered by cmper1, then cmper2, both unsigned.
class CmperPair {
public:
    CmperPair() = default;
    CmperPair(uint16_t c1, uint16_t c2) : cmper1(c1), cmper2(c2) {}
    virtual ~CmperPair() = default;
    CmperPair(const CmperPair&) = default;
    CmperPair& operator=(const CmperPair&) = default;

    uint16_t cmper1 = 0;
    uint16_t cmper2 = 0;

    // The order as one unsigned number.
    uint32_t Packed() const { return (static_cast<uint32_t>(cmper1) << 16) | cmper2; }
    static CmperPair FromPacked(uint32_t v) { return {static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v)}; }
    friend bool operator<(const CmperPair& a, const CmperPair& b) { return a.Packed() < b.Packed(); }
    friend bool operator==(const CmperPair& a, const CmperPair& b) { return a.Packed() == b.Packed(); }
};

// The two halves of an entry number as a Details pair.
inline uint16_t EntryHigh(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) >> 16);
}
inline uint16_t EntryLow(int32_t entry) {
    return static_cast<uint16_t>(entry);
}
