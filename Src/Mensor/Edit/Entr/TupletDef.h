#pragma once
// Tuplet definitions attached to an entry (Details TupletDef, keyed by the entry number): tuplet n of an entry is
// incidents 3n to 3n + 2, fifteen words. A linked part may own the placement words, the hook words, the hidden
// bit and the placement bits; everything else follows the score.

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

    // Flag word A (tuplFlag).
    static constexpr uint16_t kFlatBracket = 0x01, kFullDuration = 0x02, kCentreOnMiddleNote = 0x04,
                              kOutsideStaff = 0x08, kSecondBeamRule = 0x10, kHidden = 0x20;
    // Flag word B (flag).
    static constexpr uint16_t kStyleMask = 0x000F, kPlacementMask = 0x0070, kNoNumberOffsets = 0x0100,
                              kBracketGap = 0x0200, kRightHookUsesLeft = 0x0400, kBelowLowestNote = 0x0800,
                              kShapeMask = 0x3000, kByGroupStems = 0x4000, kNoShapeInBeam = 0x8000;
    static constexpr int kPlacementShift = 4, kShapeShift = 12;
    // Metatool number and the kinds of a relink.
    static constexpr int16_t kMetatool = 189;

    TupletDef() = default;
    TupletDef(int32_t entry, int n) { Load(entry, n); }

    // The defaults and false when tuplet n of the entry is not stored whole; count receives the entry's tuplets.
    bool Load(int32_t entry, int n, int16_t* count = nullptr);
    bool Save(int32_t entry, int n) const;
    // Saves for the current part; in a linked part (unless keepLinked) the placement groups that changed become
    // the part's own. A negative n writes nothing.
    bool Save(int32_t entry, int n, bool keepLinked, int16_t kind) const;
    // Appends the definition as a new tuplet and keeps it as the tuplet metatool; its index, -1 when not stored.
    int SaveWithMetatool(int32_t entry) const;
    bool SaveAsMetatool() const;
    bool LoadMetatool();
    // Tuplet notes totalling a take the time of reference notes totalling b (MDUR).
    void SetRatioFromDurations(int32_t a, int32_t b);
    static bool NextForEntry(int32_t entry, int16_t& n);
    static bool Next(int32_t& entry, int16_t& n);
    static bool Previous(int32_t& entry, int16_t& n);
    // 2 when nothing of the tuplet is unlinked in the current part.
    static int GetLinkState(int32_t entry, int n);
    static void Relink(int scope, int32_t entry, int n, int16_t kind);

    // Number style, placement (0 above, 1 stem side, 2 note side, 3 above, 4 below) and shape (0 none, 1 curve,
    // 2 bracket, 3 curved ends) from flag word B; a placement above 4 counts as 0.
    int NumberStyle() const { return flag & kStyleMask; }
    int Placement() const;
    int Shape() const { return (flag & kShapeMask) >> kShapeShift; }
    // Appends the definition as the entry's next tuplet; its index, -1 when it could not be stored.
    int Append(int32_t entry) const;
    static bool Exists(int32_t entry, int n);
    static bool Delete(int32_t entry, int n);
    static bool DeleteAll(int32_t entry);
    static int Count(int32_t entry);
    // All fifteen words equal.
    static bool IsEqual(const TupletDef& x, const TupletDef& y);
};
static_assert(sizeof(TupletDef) == 30);

constexpr int kMaxEntryTuplets = 8;

// Larger tuplets enclose smaller ones: larger symbolic length first, then larger reference length.
bool IsLargerTuplet(const TupletDef& a, const TupletDef& b);
// The entry's tuplet definitions (at most eight) ordered by size, larger first: their count; the indexes of the
// definitions in that order go to indexes (at most max of them).
int GetEntryTupletOrder(int32_t entry, int16_t* indexes, int max);

// Stores the value in the record's first word; the value.
int16_t StoreFirstShort(TupletDef& record, int16_t value);
