#pragma once
// The two families of incident records, Others and Details, as traits of the one record store: the incident
// lists of the family, how a key names its place in the map, the file record and block of the family, and the
// few rules in which the two families' managers differ.

#include "Mensor/File/Stores/IncidentLists.h"

#include <cstring>

struct OtherRecPre2007;
struct DetailRecPre2007;
class OtherRec;
class DetailRec;
class OtherRecClassicMgr;
class DetailRecMgr;

// A cmper filter of the key walks: a map key k matches when (k & mask) == value. A bounded filter also ends
// a walk once it has passed the value.
struct KeyFilter {
    uint32_t value = 0;
    uint32_t mask = 0;
    bool bounded = false;

    bool Matches(uint32_t k) const { return (k & mask) == value; }
    bool PassedForward(uint32_t k) const { return bounded && mask != 0 && k > value; }
    bool PassedBackward(uint32_t k) const { return bounded && mask != 0 && k < value; }
};

// Others: one cmper per record, the map key.
struct OtherRecordFamily {
    using Inci = OtherInciTraits;
    using Key = eOtherKey;
    using FileRecord = OtherRecPre2007;
    using Block = OtherRec;
    using Manager = OtherRecClassicMgr;
    static constexpr int kKeyBits = 16;
    static constexpr uint32_t kLastKey = 0xFFFF;
    // Tag lists: index = tag - kTagBase; element 0 (kNoTag) names no record.
    static constexpr int16_t kTagBase = kFirstOtherTag - 1;
    static constexpr int kFirstTagIndex = 1;
    static constexpr const char* kNames[3] = {"Other Shared", "Other Not Shared", "Other Partial Shared"};

    // A run of inserts goes on past a refused incident and answers the first position.
    static constexpr bool kInsertsStopAtRefusal = false;
    // A save of no incidents answers true.
    static constexpr bool kSavesNeedIncidents = false;
    // A partially shared insert with a negative part goes to the score.
    static constexpr bool kPartialInsertNeedsPart = false;
    // A raw save into the part lists for a negative part, or of no incidents, answers true.
    static constexpr bool kRawSaveNeedsPartAndIncidents = false;
    // A replacing copy answers whether it copied incidents, and copies no empty part list.
    static constexpr bool kReplaceAnswersCopied = true;
    // The block walk that follows a block continues the parts of the block's own cmper only after a hit
    // (inci >= 0), and an unsuccessful walk leaves the block's key as it was.
    static constexpr bool kAfterWalkPartsNeedPosition = true;
    static constexpr bool kAfterWalkRestoresKey = true;
    // The backward block walk from a negative part passes over the rest of its cmper.
    static constexpr bool kPreviousWalkNegativePartTakesAll = false;
    // A block of a part outside a partially shared record is not loaded.
    static constexpr bool kLoadFallsBackToScore = false;

    static uint32_t MapKey(const Key& k) { return static_cast<uint16_t>(k.cmper); }
    static void SetMapKey(Key& k, uint32_t m) { k.cmper = static_cast<int16_t>(m); }
    static Key MakeKey(int16_t tag, uint32_t m, int16_t part, int16_t inci) {
        return Key(tag, static_cast<uint16_t>(m), part, inci);
    }
    template <typename R> static uint32_t FileKey(const R& r) { return static_cast<uint16_t>(r.cmper); }
    template <typename R> static void SetFileKey(R& r, uint32_t m) { r.cmper = static_cast<int16_t>(m); }

    // The map manager of the tag in the current document (CopyToDocument).
    static Manager* FindManager(int16_t tag);
    static void SaveWhole(Manager& target, const Key& key, const SCVLIST<unsigned char>& bytes);
};

// Details: a cmper pair per record; the map key is cmper1 in the high half, cmper2 in the low half.
struct DetailRecordFamily {
    using Inci = DetailInciTraits;
    using Key = eDetailKey;
    using FileRecord = DetailRecPre2007;
    using Block = DetailRec;
    using Manager = DetailRecMgr;
    static constexpr int kKeyBits = 32;
    static constexpr uint32_t kLastKey = 0xFFFFFFFFu;
    // Element 0 of a tag list stands for tag kDetailTagBase, which no record uses but which gets a manager.
    static constexpr int16_t kTagBase = kDetailTagBase;
    static constexpr int kFirstTagIndex = 0;
    static constexpr const char* kNames[3] = {"Detail Shared", "Detail Unshared", "Detail Partial Shared"};

    static constexpr bool kInsertsStopAtRefusal = true;
    static constexpr bool kSavesNeedIncidents = true;
    static constexpr bool kPartialInsertNeedsPart = true;
    static constexpr bool kRawSaveNeedsPartAndIncidents = true;
    static constexpr bool kReplaceAnswersCopied = false;
    static constexpr bool kAfterWalkPartsNeedPosition = false;
    static constexpr bool kAfterWalkRestoresKey = false;
    static constexpr bool kPreviousWalkNegativePartTakesAll = true;
    static constexpr bool kLoadFallsBackToScore = true;

    static uint32_t Packed(uint16_t c1, uint16_t c2) { return (static_cast<uint32_t>(c1) << 16) | c2; }
    static uint32_t MapKey(const Key& k) {
        return Packed(static_cast<uint16_t>(k.cmper1), static_cast<uint16_t>(k.cmper2));
    }
    static void SetMapKey(Key& k, uint32_t m) {
        k.cmper1 = static_cast<int16_t>(m >> 16);
        k.cmper2 = static_cast<int16_t>(m);
    }
    static Key MakeKey(int16_t tag, uint32_t m, int16_t part, int16_t inci) {
        return Key(tag, static_cast<uint16_t>(m >> 16), static_cast<uint16_t>(m), part, inci);
    }
    template <typename R> static uint32_t FileKey(const R& r) {
        return Packed(static_cast<uint16_t>(r.cmper1), static_cast<uint16_t>(r.cmper2));
    }
    template <typename R> static void SetFileKey(R& r, uint32_t m) {
        r.cmper1 = static_cast<int16_t>(m >> 16);
        r.cmper2 = static_cast<int16_t>(m);
    }

    static Manager* FindManager(int16_t tag);
    static void SaveWhole(Manager& target, const Key& key, const SCVLIST<unsigned char>& bytes);
};

// A whole record copied into a list of incident-sized elements (emptied first).
template <typename Element> void CopyBytesToElements(const SCVLIST<unsigned char>& bytes, SCVLIST<Element>& out) {
    out.SetSize(0, false);
    int n = bytes.GetSize() / static_cast<int>(sizeof(Element));
    if (n > 0 && out.SetSize(n, true))
        std::memcpy(out.GetPointer(0), bytes.GetPointer(0), static_cast<size_t>(n) * sizeof(Element));
}
