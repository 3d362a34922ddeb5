#pragma once
// Tuplet definitions attached to an entry (Details TupletDef, keyed by the entry number): tuplet n of an entry is
// incidents 3n to 3n + 2, fifteen words. The least that frames need until tuplet drawing owns it.

#include <cstdint>

constexpr int kTupletDefIncis = 3;

struct TupletDef {
    int16_t tupNum = 0;
    int16_t tupSymDur = 0;
    int16_t refNum = 0;
    int16_t refDur = 0;
    uint16_t tuplFlag = 0x000C;
    int16_t tupOffX = 0;
    int16_t tupOffY = 24;
    int16_t brackOffX = 0;
    int16_t brackOffY = 0;
    uint16_t flag = 0x6711;
    int16_t leftHookLen = -12;
    int16_t leftHookExt = 0;
    int16_t rightHookLen = -12;
    int16_t rightHookExt = 0;
    int16_t slope = 0;

    // Tuplet number x symbol duration, and reference number x reference duration, in MDUR.
    int32_t SymbolicLength() const { return int32_t(tupNum) * tupSymDur; }
    int32_t ReferenceLength() const { return int32_t(refNum) * refDur; }

    // The defaults and false when tuplet n of the entry is not stored whole; count receives the entry's tuplets.
    bool Load(int32_t entry, int n, int16_t* count = nullptr);
    bool Save(int32_t entry, int n) const;
    // Appends the definition as the entry's next tuplet; its index, -1 when it could not be stored.
    int Append(int32_t entry) const;
    static bool Exists(int32_t entry, int n);
    static bool Delete(int32_t entry, int n);
    static bool DeleteAll(int32_t entry);
    static int Count(int32_t entry);
};
static_assert(sizeof(TupletDef) == 30);

constexpr int kMaxEntryTuplets = 8;

// Larger tuplets enclose smaller ones: larger symbolic length first, then larger reference length.
bool IsLargerTuplet(const TupletDef& a, const TupletDef& b);
// The entry's tuplet definitions (at most eight) ordered by size, larger first: their count; the indexes of the
// definitions in that order go to indexes (at most max of them).
int GetEntryTupletOrder(int32_t entry, int16_t* indexes, int max);
