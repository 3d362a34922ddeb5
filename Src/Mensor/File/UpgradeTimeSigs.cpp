/*
 * Converts composite time signatures from packed groups to one incident per group, and sets the
 * common time bit of old measures from the document's options. The split steps read the old words
 * into a local array, delete the record and write it anew. Input and output order their words
 * differently, so a record must be split only once.
 */
#include "Mensor/File/UpgradeTimeSigs.h"

#include "Mensor/File/DocumentOptions.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"

#include <vector>

namespace {

// The old upper record: up to eight incidents read as one list of words, four words per beat group.
constexpr int kOldUpperIncis = 8;
constexpr int kUpperGroupWords = 4;

// A value whose high or low byte is 0 stood for nothing in the old layout.
int16_t WholeOrZero(int16_t v) {
    // 0x0304 is kept, while 0x0300 and 0x0004 both become 0.
    const uint16_t u = static_cast<uint16_t>(v);
    return (u & 0xFF00) == 0 || (u & 0x00FF) == 0 ? int16_t{0} : v;
}

void SplitUpper(uint16_t cmper) {
    int16_t words[kOldUpperIncis * kOtherInciWords] = {};
    const int n = LoadOtherIncis(OtherTag::CompositeTimeUpper, cmper, 0, kOldUpperIncis, words);
    DeleteOtherCmper(OtherTag::CompositeTimeUpper, cmper);
    // Groups straddle incidents: one incident of 6 words gives groups at words 0 and 4, the second
    // running into the zeros behind the loaded data. Eight incidents give 12 groups, exactly
    // filling the array.
    for (int i = 0; kUpperGroupWords * i < kOtherInciWords * n; ++i) {
        const int16_t* g = words + kUpperGroupWords * i;
        const int16_t g1 = WholeOrZero(g[1]), g3 = WholeOrZero(g[3]);
        // An empty group ends the list. If it is the first, nothing is written and the record
        // stays deleted.
        if (g[0] == 0 && g1 == 0)
            break;
        const int16_t incident[kOtherInciWords] = {g[0], g1, static_cast<int16_t>(i == 0 ? 1 : 0), g[2], g3, 0};
        SaveOtherInci(OtherTag::CompositeTimeUpper, cmper, static_cast<int16_t>(i), incident);
        // A group with an empty second half is still saved, but is the last one.
        if (g[2] == 0 && g3 == 0)
            break;
    }
}

void SplitLower(uint16_t cmper) {
    int16_t s[kOtherInciWords] = {};
    if (!LoadOtherInci(OtherTag::CompositeTimeLower, cmper, 0, s))
        return;
    DeleteOtherCmper(OtherTag::CompositeTimeLower, cmper);
    for (int j = 0; j < 2; ++j) {
        // A zero ends the list, so whatever follows it is dropped. The words 1024, 512, 256, 2048,
        // 0, 0 become the incidents 1024, 1, 512, 0, 256, 0 and 2048, 0, 0, 0, 0, 0. The first
        // incident is written even when it is all zero.
        const int16_t a = s[3 * j], b = a == 0 ? int16_t{0} : s[3 * j + 1];
        const int16_t c = a == 0 || b == 0 ? int16_t{0} : s[3 * j + 2];
        const int16_t incident[kOtherInciWords] = {a, static_cast<int16_t>(j == 0 ? 1 : 0), b, 0, c, 0};
        SaveOtherInci(OtherTag::CompositeTimeLower, cmper, static_cast<int16_t>(j), incident);
        if (a == 0 || b == 0 || c == 0)
            break;
    }
}

} // namespace

void SplitTimeSigCompositeRecords() {
    AdvanceUpgradeProgress();
    for (uint16_t cmper : OtherCmpersOf(OtherTag::CompositeTimeUpper))
        SplitUpper(cmper);
    for (uint16_t cmper : OtherCmpersOf(OtherTag::CompositeTimeLower))
        SplitLower(cmper);
}

void MarkCommonTimeMeasures() {
    AdvanceUpgradeProgress();
    constexpr int16_t kCommonTime = 0x0002;
    constexpr int16_t kComposite = 0x0080 | 0x0040;
    constexpr int16_t kCommonBeats = 4, kCutBeats = 2;
    constexpr int16_t kQuarter = 1024, kHalf = 2048;
    IncidentWords o;
    bool common = false, cut = false;
    if (LoadOptionRecord(OptionRecord(33), o)) {
        common = o.w[2] != 0;
        cut = o.w[3] != 0;
    } else {
        common = GetDocOptions().abbreviateCommonTime;
        cut = GetDocOptions().abbreviateCutTime;
    }
    OtherTagCursor measures(OtherTag::OldMeasureSpec);
    while (measures.Next()) {
        int16_t w[kOtherInciWords];
        if (!measures.Load(w))
            continue;
        // The old bit is cleared first, so a measure that no longer qualifies loses it. Four beats
        // of 1024 or two of 2048 set it again, if the matching option is on and neither composite
        // bit is set.
        w[4] = static_cast<int16_t>(w[4] & ~kCommonTime);
        if ((w[4] & kComposite) == 0 &&
            ((common && w[2] == kCommonBeats && w[3] == kQuarter) || (cut && w[2] == kCutBeats && w[3] == kHalf)))
            w[4] = static_cast<int16_t>(w[4] | kCommonTime);
        SaveOtherInci(OtherTag::OldMeasureSpec, static_cast<uint16_t>(measures.key.cmper), measures.key.inci, w);
    }
}
