/*
 * Finds and rewrites the numbers by which records refer to definitions, across the score and its
 * linked parts. The public operations describe a change as a small callback on an incident's
 * words; ForEachField adds the flag test and runs it over the given fields, and
 * RewriteOtherIncidentsInEveryPart collects the results before it stores them. Both walks over the
 * parts switch the document's current part and put it back at the end. Deleting a definition
 * combines clearing, shifting and moving in a fixed order.
 */
#include "Mensor/File/Records/DefinitionReferences.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/ScvList.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Words = std::array<int16_t, kOtherInciWords>;
constexpr uint16_t kLastCmper = 0xFFFF;

// The score and every linked part.
std::vector<uint16_t> PartsOfDocument() {
    // Part 0, the score, must stay first, since the write pass follows this order.
    std::vector<uint16_t> parts{0};
    int highest = GetHighestPartId();
    // Part numbers may have holes, so each one up to the highest is checked.
    for (int p = 1; p <= highest; ++p)
        if (PartDefinitionExists(static_cast<uint16_t>(p)))
            parts.push_back(static_cast<uint16_t>(p));
    return parts;
}

// Returns a copy of the numbers, so callers can write or move records while going through it. The
// cast brings numbers above 0x7FFF back from the list's signed shorts.
std::vector<uint16_t> CmpersOf(int16_t tag) {
    SCVLIST<short> list;
    std::vector<uint16_t> cmpers;
    if (ListOtherCmpers(tag, 0, kLastCmper, list))
        for (int i = 0; i < list.GetSize(); ++i)
            cmpers.push_back(static_cast<uint16_t>(list[i]));
    return cmpers;
}

// One changed incident, held back until each part has been read.
struct PendingWrite {
    uint16_t part;
    uint16_t cmper;
    Words words;
};

bool Refers(const ReferenceField& f, const int16_t* words) {
    // A negative flagWord means the word is a reference in every record.
    return f.flagWord < 0 || (static_cast<uint16_t>(words[f.flagWord]) & f.flagBit);
}

// Applies change to each field's reference words.
bool ForEachField(const ReferenceField* fields, int n, const std::function<bool(const ReferenceField&, int16_t*)>& fn) {
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const ReferenceField& f = fields[i];
        // The call stands left of the || so that a change in one field does not keep later fields
        // from being processed.
        any = RewriteOtherIncidentsInEveryPart(f.tag, f.inci,
                                               [&](int16_t* words) { return Refers(f, words) && fn(f, words); }) ||
              any;
    }
    return any;
}

} // namespace

bool StepDefinitionNumber(int16_t tag, uint16_t& number, bool forward) {
    // Forward from the last incident of the number, backward from its first.
    eOtherKey key(tag, number, static_cast<int16_t>(GetCurrentPartId()), forward ? kInciToEnd : int16_t{0});
    // On failure number keeps its value.
    if (!(forward ? NextOtherInci(key, tag) : PreviousOtherInci(key, tag)))
        return false;
    number = static_cast<uint16_t>(key.cmper);
    return true;
}

// Reads everything first, then writes. Take a shift by 1 where the score holds 5 and a part shows
// the same 5: both get 6 as their new value. Writing at once would let the part read the score's
// new 6 and turn it into 7.
bool RewriteOtherIncidentsInEveryPart(int16_t tag, int16_t inci, const std::function<bool(int16_t*)>& change) {
    uint16_t savedPart = GetCurrentPartId();
    std::vector<PendingWrite> writes;
    for (uint16_t part : PartsOfDocument()) {
        SetCurrentPart(part, false);
        for (uint16_t cmper : CmpersOf(tag)) {
            Words words{};
            if (!LoadOtherInci(tag, cmper, inci, words.data()))
                continue;
            if (change(words.data()))
                writes.push_back({part, cmper, words});
        }
    }
    // The score first: a linked part then shows the score's new value and is written only when it differs.
    bool any = false;
    for (const PendingWrite& w : writes) {
        SetCurrentPart(w.part, false);
        // Read again, because an earlier write to the score may already show through in this part.
        Words now{};
        LoadOtherInci(tag, w.cmper, inci, now.data());
        if (now != w.words)
            any = SaveOtherInci(tag, w.cmper, inci, w.words.data()) || any;
        else
            any = true;
    }
    SetCurrentPart(savedPart, false);
    return any;
}

bool AnyOtherIncidentInEveryPart(int16_t tag, int16_t inci, const std::function<bool(const int16_t*)>& test) {
    uint16_t savedPart = GetCurrentPartId();
    bool found = false;
    for (uint16_t part : PartsOfDocument()) {
        SetCurrentPart(part, false);
        for (uint16_t cmper : CmpersOf(tag)) {
            Words words{};
            if (LoadOtherInci(tag, cmper, inci, words.data()) && test(words.data())) {
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    // Both loops are left by break, not return, so that the current part is restored on a hit too.
    SetCurrentPart(savedPart, false);
    return found;
}

bool ReplaceDefinitionRefs(const ReferenceField* fields, int n, int from, int to) {
    if (from == to)
        return false;
    return ForEachField(fields, n, [&](const ReferenceField& f, int16_t* words) {
        // Words are compared as signed values, so numbers must stay within 0x7FFF to match.
        if (words[f.word] != from)
            return false;
        words[f.word] = static_cast<int16_t>(to);
        return true;
    });
}

bool IsDefinitionReferenced(const ReferenceField* fields, int n, int number) {
    for (int i = 0; i < n; ++i) {
        const ReferenceField& f = fields[i];
        if (AnyOtherIncidentInEveryPart(
                f.tag, f.inci, [&](const int16_t* words) { return Refers(f, words) && words[f.word] == number; }))
            return true;
    }
    return false;
}

bool ShiftDefinitionRefs(const ReferenceField* fields, int n, int from, int delta) {
    if (delta == 0)
        return false;
    return ForEachField(fields, n, [&](const ReferenceField& f, int16_t* words) {
        // 0 means no reference and never moves. With from 5 and delta -1, 4 stays, 5 becomes 4 and
        // 8 becomes 7.
        if (words[f.word] == 0 || words[f.word] < from)
            return false;
        words[f.word] = static_cast<int16_t>(words[f.word] + delta);
        return true;
    });
}

void SwapDefinitionRefs(const ReferenceField* fields, int n, int a, int b, int firstFree) {
    constexpr int kLastNumber = 0x7FFF;
    int t = firstFree;
    // A number still referred to would have its references mixed with b's and end up as a.
    while (t < kLastNumber && (t == a || t == b || IsDefinitionReferenced(fields, n, t)))
        ++t;
    // With a 3, b 5 and t 8: 5 becomes 8, 3 becomes 5, then 8 becomes 3. Without the detour the
    // two sets would merge.
    ReplaceDefinitionRefs(fields, n, b, t);
    ReplaceDefinitionRefs(fields, n, a, b);
    ReplaceDefinitionRefs(fields, n, t, a);
}

bool ClearDefinitionRefs(const ReferenceField* fields, int n, int number) {
    if (number == 0)
        return false;
    return ForEachField(fields, n, [&](const ReferenceField& f, int16_t* words) {
        if (words[f.word] != number)
            return false;
        words[f.word] = 0;
        // A set bit would make the cleared word count as a reference to 0. The other flag bits
        // stay: 0x2401 becomes 0x0401 for bit 0x2000.
        if (f.flagWord >= 0)
            words[f.flagWord] = static_cast<int16_t>(static_cast<uint16_t>(words[f.flagWord]) & ~f.flagBit);
        return true;
    });
}

void DeleteDefinitionAndCloseGap(const int16_t* tags, int tagCount, const ReferenceField* fields, int n,
                                 uint16_t number, const std::function<void(uint16_t)>& deleteDefinition) {
    // Clearing must precede shifting. When 4 is deleted, references to 4 become 0 and then those
    // to 5 become 4; the other way round, the shifted ones would be cleared as well.
    ClearDefinitionRefs(fields, n, number);
    ShiftDefinitionRefs(fields, n, number + 1, -1);
    deleteDefinition(number);
    // Every number above the gap held by any of the tags, ascending, moves down by one.
    std::vector<uint16_t> above;
    for (int t = 0; t < tagCount; ++t)
        for (uint16_t cmper : CmpersOf(tags[t]))
            if (cmper > number)
                above.push_back(cmper);
    std::sort(above.begin(), above.end());
    above.erase(std::unique(above.begin(), above.end()), above.end());
    // Ascending order keeps each target vacant: after deleting 4 from 3, 4, 5, 7, record 5 moves
    // to 4 and 7 to 6. The count check passes over tags that have no record at that number.
    for (uint16_t k : above)
        for (int t = 0; t < tagCount; ++t)
            if (CountOtherIncis(tags[t], k) > 0)
                MoveOtherCmper(tags[t], k, static_cast<uint16_t>(k - 1));
}
