/*
 * Holds the numerator and beat-duration elements of a composite time signature in fixed arrays and
 * moves them to and from their records. Load fills the arrays, the Add methods build them up one
 * element at a time, and SaveUpper and SaveLower write each half under its own id. Group starts,
 * group counts and multipliers are derived from the elements, so code that changes the arrays has
 * to rebuild the starts first and the multipliers after them.
 */
#include "Mensor/Edit/Entr/CompositeMeter.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/Durations.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kUppersPerInci = 2;
constexpr int kLowersPerInci = 3;
constexpr uint16_t kLastCompositeCmper = 0xFFFF;

// Zero whole beats alone do not end the list: 0x01020000 is 0 plus 1/2 and counts, while
// 0x01000000 has no denominator and ends it.
bool IsEnd(const CompositeUpperElement& e) {
    return e.Whole() == 0 && !e.HasFraction();
}

} // namespace

void CompositeMeter::ClearUpper() {
    upperCount = upperGroups = 0;
    std::fill(std::begin(upper), std::end(upper), CompositeUpperElement{});
    std::fill(std::begin(upperStarts), std::end(upperStarts), 0);
    std::fill(std::begin(multiplier), std::end(multiplier), 1);
}

void CompositeMeter::ClearLower() {
    lowerCount = lowerGroups = 0;
    std::fill(std::begin(lower), std::end(lower), CompositeLowerElement{});
    std::fill(std::begin(lowerStarts), std::end(lowerStarts), 0);
}

void CompositeMeter::Clear() {
    ClearUpper();
    ClearLower();
}

// A group starts at every flagged element; the table ends with the element count (room for 24 and 6 entries,
// the end marker included, so a list of only group starts keeps its last group open to the end).
void CompositeMeter::BuildUpperStarts() {
    upperGroups = 0;
    // Flags 1, 0, 1 give starts 0 and 2 and the end marker 3, so group 0 has two elements and
    // group 1 has one. Elements ahead of the first flagged one fall in no group.
    for (int i = 0; i < upperCount && upperGroups < kMaxUpper - 1; ++i)
        if (upper[i].flags & kGroupStart)
            upperStarts[upperGroups++] = i;
    upperStarts[upperGroups] = upperCount;
}

void CompositeMeter::BuildLowerStarts() {
    lowerGroups = 0;
    for (int i = 0; i < lowerCount && lowerGroups < kMaxLower - 1; ++i)
        if (lower[i].flags & kGroupStart)
            lowerStarts[lowerGroups++] = i;
    lowerStarts[lowerGroups] = lowerCount;
}

void CompositeMeter::BuildMultipliers() {
    int groups = std::min(upperGroups, lowerGroups);
    for (int g = 0; g < kMaxUpper; ++g)
        multiplier[g] = 1;
    // Only a paired group with a single beat duration gets a factor: one dot gives (1 << 2) - 1 =
    // 3, no dot gives 1. Groups with several durations keep 1.
    for (int g = 0; g < groups; ++g)
        if (CountLowerElements(g) == 1)
            multiplier[g] = (1 << (CountDurationDots(lower[lowerStarts[g]].value) + 1)) - 1;
}

// With neither composite flag set, nothing is cleared and the object keeps its earlier contents.
bool CompositeMeter::Load(const TimeSig& ts) {
    bool any = false;
    if (ts.flags & TimeSig::kCompositeBeats) {
        Clear();
        uint16_t id = static_cast<uint16_t>(ts.beats);
        for (int16_t inci = 0; upperCount < kMaxUpper; ++inci) {
            CompositeUpperElement pair[kUppersPerInci];
            if (!LoadOtherInci(OtherTag::CompositeTimeUpper, id, inci, pair))
                break;
            bool ended = false;
            for (const CompositeUpperElement& e : pair) {
                if (IsEnd(e) || upperCount >= kMaxUpper) {
                    ended = true;
                    break;
                }
                upper[upperCount++] = e;
            }
            if (ended)
                break;
        }
        BuildUpperStarts();
        any = upperCount > 0;
    }
    if (ts.flags & TimeSig::kCompositeBeat) {
        // When both halves are composite, the numerator read just above must survive, so only the
        // lower half is cleared.
        if (!(ts.flags & TimeSig::kCompositeBeats))
            Clear();
        else
            ClearLower();
        uint16_t id = static_cast<uint16_t>(ts.beatDuration);
        for (int16_t inci = 0; lowerCount < kMaxLower; ++inci) {
            CompositeLowerElement triple[kLowersPerInci];
            if (!LoadOtherInci(OtherTag::CompositeTimeLower, id, inci, triple))
                break;
            bool ended = false;
            for (const CompositeLowerElement& e : triple) {
                if (e.value == 0 || lowerCount >= kMaxLower) {
                    ended = true;
                    break;
                }
                lower[lowerCount++] = e;
            }
            if (ended)
                break;
        }
        BuildLowerStarts();
        any = any || lowerCount > 0;
    }
    if (!any)
        return false;
    // Groups pair by index, so a half without groups gets one made from the plain field: beats of
    // 3 over a composite lower half become one group holding 3.
    if (upperGroups > 0 && lowerGroups == 0) {
        lower[0] = {ts.beatDuration, kGroupStart};
        lowerCount = 1;
        BuildLowerStarts();
    } else if (lowerGroups > 0 && upperGroups == 0) {
        upper[0] = {ts.beats, kGroupStart};
        upperCount = 1;
        BuildUpperStarts();
    }
    BuildMultipliers();
    return true;
}

int CompositeMeter::CountUpperElements(int g) const {
    return g >= 0 && g < upperGroups ? upperStarts[g + 1] - upperStarts[g] : 0;
}

int CompositeMeter::CountLowerElements(int g) const {
    return g >= 0 && g < lowerGroups ? lowerStarts[g + 1] - lowerStarts[g] : 0;
}

bool CompositeMeter::GetUpperElement(int g, int k, CompositeUpperElement* out) const {
    if (k < 0 || k >= CountUpperElements(g))
        return false;
    *out = upper[upperStarts[g] + k];
    return true;
}

bool CompositeMeter::GetLowerElement(int g, int k, CompositeLowerElement* out) const {
    if (k < 0 || k >= CountLowerElements(g))
        return false;
    *out = lower[lowerStarts[g] + k];
    return true;
}

// Everything after the new element is dropped, so elements go in by rising g and k. With starts 0,
// 2, 3, adding at g 1, k 1 lands at index 3, while g 0, k 1 lands at index 1 and removes group 1.
// A g equal to upperGroups opens a new group and needs k 0 to get its start flag.
bool CompositeMeter::AddUpperElement(int g, int k, const CompositeUpperElement& element) {
    int start = g == upperGroups ? upperCount : (g >= 0 && g < upperGroups ? upperStarts[g] : -1);
    int at = start + k;
    if (start < 0 || k < 0 || at >= kMaxUpper)
        return false;
    upper[at] = {element.value, static_cast<int16_t>(k == 0 ? kGroupStart : 0)};
    upperCount = at + 1;
    BuildUpperStarts();
    BuildMultipliers();
    return true;
}

bool CompositeMeter::AddLowerElement(int g, int k, int16_t value) {
    int start = g == lowerGroups ? lowerCount : (g >= 0 && g < lowerGroups ? lowerStarts[g] : -1);
    int at = start + k;
    if (start < 0 || k < 0 || at >= kMaxLower)
        return false;
    lower[at] = {value, static_cast<int16_t>(k == 0 ? kGroupStart : 0)};
    lowerCount = at + 1;
    BuildLowerStarts();
    BuildMultipliers();
    return true;
}

// The old incidents go first, since a shorter list would otherwise leave a tail to be read back.
// Three elements fill incident 0 and half of incident 1, whose zero second slot is the end Load
// looks for; an empty list writes nothing and returns true.
bool CompositeMeter::SaveUpper(uint16_t id) const {
    DeleteOtherRecords(OtherTag::CompositeTimeUpper, id);
    int n = 0;
    while (n < upperCount && !IsEnd(upper[n]))
        ++n;
    bool ok = true;
    for (int i = 0; i < n; i += kUppersPerInci) {
        CompositeUpperElement pair[kUppersPerInci] = {};
        for (int k = 0; k < kUppersPerInci && i + k < n; ++k)
            pair[k] = upper[i + k];
        ok = SaveOtherInci(OtherTag::CompositeTimeUpper, id, static_cast<int16_t>(i / kUppersPerInci), pair) && ok;
    }
    return ok;
}

bool CompositeMeter::SaveLower(uint16_t id) const {
    DeleteOtherRecords(OtherTag::CompositeTimeLower, id);
    int n = 0;
    while (n < lowerCount && lower[n].value != 0)
        ++n;
    bool ok = true;
    for (int i = 0; i < n; i += kLowersPerInci) {
        CompositeLowerElement triple[kLowersPerInci] = {};
        for (int k = 0; k < kLowersPerInci && i + k < n; ++k)
            triple[k] = lower[i + k];
        ok = SaveOtherInci(OtherTag::CompositeTimeLower, id, static_cast<int16_t>(i / kLowersPerInci), triple) && ok;
    }
    return ok;
}

// Group-start flags count too, as the elements are compared byte for byte; they are packed, so no
// padding can differ.
bool CompositeMeter::Equals(const CompositeMeter& o) const {
    return upperCount == o.upperCount && lowerCount == o.lowerCount &&
           std::memcmp(upper, o.upper, sizeof(CompositeUpperElement) * static_cast<size_t>(upperCount)) == 0 &&
           std::memcmp(lower, o.lower, sizeof(CompositeLowerElement) * static_cast<size_t>(lowerCount)) == 0;
}

bool CompositeMeter::HasIllegalLowerValue() const {
    for (int i = 0; i < lowerCount; ++i) {
        int32_t v = lower[i].value;
        // For a positive v, v & (v - 1) is 0 only with a single bit set: 1024 passes, 1536 leaves
        // 1024 and is reported, so a dotted value counts as illegal here.
        if (v <= 0 || (v & (v - 1)) != 0)
            return true;
    }
    return false;
}

uint16_t NewCompositeUpperId() {
    return GetFreeOtherCmper(OtherTag::CompositeTimeUpper, 1, kLastCompositeCmper, false);
}

uint16_t NewCompositeLowerId() {
    return GetFreeOtherCmper(OtherTag::CompositeTimeLower, 1, kLastCompositeCmper, false);
}

void DeleteCompositeUpper(uint16_t id) {
    DeleteOtherRecords(OtherTag::CompositeTimeUpper, id);
}

void DeleteCompositeLower(uint16_t id) {
    DeleteOtherRecords(OtherTag::CompositeTimeLower, id);
}

int CompositeMeter::CountGroups() const {
    return std::min(upperGroups, lowerGroups);
}

int32_t CompositeMeter::GroupBeatSum(int g) const {
    int32_t sum = 0;
    // A g out of range counts 0 elements, so the sum stays 0 and lowerStarts[g] is not read.
    for (int k = 0; k < CountLowerElements(g); ++k)
        sum += lower[lowerStarts[g] + k].value;
    return sum;
}
