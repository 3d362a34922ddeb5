/*
 * Brings composite time signature records, and the measures that use them, to newer layouts.
 * Renumbering walks the measures and then the staves' own time signatures, gives each composite
 * user its own copy in a scratch tag, and swaps the copies in only at the end, so the old numbers
 * stay readable throughout. Splitting changes the layout inside the upper and lower records and
 * keeps their numbers. It must run once only, since a second pass would read the new words as old
 * groups. Marking common time works on the old measure records alone.
 */
#include "Mensor/File/Upgrade/UpgradeTimeSigs.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <vector>

namespace {

// The old upper record: up to eight incidents read as one list of words, four words per beat group.
constexpr int kOldUpperIncis = 8;
constexpr int kUpperGroupWords = 4;

// A value whose high or low byte is 0 stood for nothing in the old layout.
int16_t WholeOrZero(int16_t v) {
    // 0x0102 stays as it is, while 0x0100 and 0x0002 both give 0.
    const uint16_t u = static_cast<uint16_t>(v);
    return (u & 0xFF00) == 0 || (u & 0x00FF) == 0 ? int16_t{0} : v;
}

// Groups run across incident borders: two old incidents give 12 words, so groups start at words 0,
// 4 and 8, and each becomes an incident of its own. The old record is deleted once loaded because
// the new incidents take the same keys. A record whose first group is empty is not written back.
void SplitUpper(uint16_t cmper) {
    int16_t words[kOldUpperIncis * kOtherInciWords] = {};
    const int n = LoadOtherIncis(OtherTag::CompositeTimeUpper, cmper, 0, kOldUpperIncis, words);
    DeleteOtherCmper(OtherTag::CompositeTimeUpper, cmper);
    for (int i = 0; kUpperGroupWords * i < kOtherInciWords * n; ++i) {
        const int16_t* g = words + kUpperGroupWords * i;
        const int16_t g1 = WholeOrZero(g[1]), g3 = WholeOrZero(g[3]);
        if (g[0] == 0 && g1 == 0)
            break;
        // Word 2 marks the first incident, which moves the group's second pair to words 3 and 4.
        const int16_t incident[kOtherInciWords] = {g[0], g1, static_cast<int16_t>(i == 0 ? 1 : 0), g[2], g3, 0};
        SaveOtherInci(OtherTag::CompositeTimeUpper, cmper, static_cast<int16_t>(i), incident);
        // A group without a second pair is still saved, but it ends the list.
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
        // The incident holds two triples, words 0 to 2 and 3 to 5. A zero clears what follows it
        // in its triple: 4, 0, 7 is saved as 4, 0, 0, and the second triple is then not written.
        const int16_t a = s[3 * j], b = a == 0 ? int16_t{0} : s[3 * j + 1];
        const int16_t c = a == 0 || b == 0 ? int16_t{0} : s[3 * j + 2];
        const int16_t incident[kOtherInciWords] = {a, static_cast<int16_t>(j == 0 ? 1 : 0), b, 0, c, 0};
        SaveOtherInci(OtherTag::CompositeTimeLower, cmper, static_cast<int16_t>(j), incident);
        if (a == 0 || b == 0 || c == 0)
            break;
    }
}

// The measure record's words that the renumbering reads: beats, beat duration, the flag word (composite bits, the
// old flag 0x1000) and the second flag word.
constexpr int kMeasureBeatsWord = 2, kMeasureBeatWord = 3, kMeasureFlagsWord = 4, kMeasureSecondFlagsWord = 5;
constexpr uint16_t kCompositeUpperBit = 0x0080, kCompositeLowerBit = 0x0040;
constexpr uint16_t kOldMeasureFlag = 0x1000;
constexpr uint32_t kSecondFlagsLayout = 0x03000200;
constexpr uint32_t kCompositeNumbersLayout = 0x03000211;
// Compared with <=, this draws the same border as the < test against kCompositeNumbersLayout, so
// measures and staves are renumbered for the same data.
constexpr uint32_t kLastOwnTimeSigNumbersLayout = 0x03000210;
// An independent time signature (Details IndependentTimeSig): w1 beats or upper record, w2 beat duration or lower
// record, w4 flags.
constexpr int kOwnBeatsWord = 1, kOwnBeatWord = 2, kOwnFlagsWord = 4;
constexpr uint16_t kOwnTimeSigBit = 0x0400;

// The second flag word of the layouts before 3.0b0: bit 0x0010 becomes 0x4000, the display bits 0x00F0 become the
// mark 0x2000 and, unless the old flag of the flag word says otherwise, their value in bits 4-7.
void RebuildSecondMeasureFlags(int16_t* w) {
    // Bits 0x2000 and 0x4000 are cleared first because they are set anew below. A word of 0x0030
    // becomes 0x4020 in c and 0x6000 in d, before OldDisplayBits adds its part.
    auto c = static_cast<uint16_t>(static_cast<uint16_t>(w[kMeasureSecondFlagsWord]) & ~0x6000u);
    if (c & 0x0010)
        c = static_cast<uint16_t>((c & ~0x0010u) | 0x4000);
    // Bit 0x0010 has already left c, so on its own it sets 0x4000 but not the mark 0x2000.
    auto d = static_cast<uint16_t>((c & ~0x00F0u) | ((c & 0x00F0) ? 0x2000 : 0));
    const auto flags = static_cast<uint16_t>(w[kMeasureFlagsWord]);
    if (flags & kOldMeasureFlag)
        w[kMeasureFlagsWord] = static_cast<int16_t>(flags & ~kOldMeasureFlag);
    else
        d |= OldDisplayBits(c);
    w[kMeasureSecondFlagsWord] = static_cast<int16_t>(d);
}

// Copies of the composite records under new numbers, gathered in two scratch tags until they replace the old ones.
class CompositeRenumbering {
public:
    int16_t Upper(int16_t old) { return Copy(OtherTag::CompositeTimeUpper, OtherTag::RenumberScratch1, old); }
    int16_t Lower(int16_t old) { return Copy(OtherTag::CompositeTimeLower, OtherTag::RenumberScratch2, old); }
    void Finish() {
        // With no copy made, the existing records stay untouched. A single copy of either kind
        // replaces both tags, and records that nobody used are dropped.
        if (!started)
            return;
        DeleteAllOthersOfTag(OtherTag::CompositeTimeUpper);
        DeleteAllOthersOfTag(OtherTag::CompositeTimeLower);
        // The copies keep their scratch numbers, because the measures and staves already hold
        // them.
        for (uint16_t cmper : OtherCmpersOf(OtherTag::RenumberScratch1))
            AppendOtherCmperIncidents(OtherTag::RenumberScratch1, cmper, OtherTag::CompositeTimeUpper, cmper);
        for (uint16_t cmper : OtherCmpersOf(OtherTag::RenumberScratch2))
            AppendOtherCmperIncidents(OtherTag::RenumberScratch2, cmper, OtherTag::CompositeTimeLower, cmper);
        EmptyScratch();
    }

private:
    int16_t Copy(int16_t tag, int16_t scratch, int16_t old) {
        if (!started) {
            EmptyScratch();
            started = true;
        }
        // The number is free in the scratch tag, not in the real one, so it may equal an old
        // number still waiting to be copied. This is why the copies can't go straight into the
        // composite tag.
        const uint16_t number = GetFreeOtherCmper(scratch, 1, 0xFFFF, true);
        AppendOtherCmperIncidents(tag, static_cast<uint16_t>(old), scratch, number);
        return static_cast<int16_t>(number);
    }
    static void EmptyScratch() {
        DeleteAllOthersOfTag(OtherTag::RenumberScratch1);
        DeleteAllOthersOfTag(OtherTag::RenumberScratch2);
    }
    bool started = false;
};

} // namespace

void RenumberCompositeTimeSigs(uint32_t dataVersion) {
    AdvanceUpgradeProgress();
    // One object serves both loops, so measures and staves draw from the same run of numbers and
    // Finish must wait until both are done.
    CompositeRenumbering renumbering;
    ForEachMeasureSpecForUpgrade([&](int, int16_t* w) {
        if (dataVersion < kSecondFlagsLayout)
            RebuildSecondMeasureFlags(w);
        if (dataVersion < kCompositeNumbersLayout) {
            const auto flags = static_cast<uint16_t>(w[kMeasureFlagsWord]);
            // Only with its composite bit set does the word hold a record number; otherwise it is
            // a plain beat count or duration and must stay.
            if (flags & kCompositeUpperBit)
                w[kMeasureBeatsWord] = renumbering.Upper(w[kMeasureBeatsWord]);
            if (flags & kCompositeLowerBit)
                w[kMeasureBeatWord] = renumbering.Lower(w[kMeasureBeatWord]);
        }
        return true;
    });
    if (dataVersion <= kLastOwnTimeSigNumbersLayout)
        ForEachDetailIncident(DetailTag::IndependentTimeSig, [&](const eDetailKey&, int16_t* w) {
            const auto flags = static_cast<uint16_t>(w[kOwnFlagsWord]);
            if (!(flags & kOwnTimeSigBit) || !(flags & (kCompositeUpperBit | kCompositeLowerBit)))
                return false;
            if (flags & kCompositeUpperBit)
                w[kOwnBeatsWord] = renumbering.Upper(w[kOwnBeatsWord]);
            if (flags & kCompositeLowerBit)
                w[kOwnBeatWord] = renumbering.Lower(w[kOwnBeatWord]);
            return true;
        });
    renumbering.Finish();
}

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
    if (LoadOptionRecord(OldOption::AbbreviateCommonTime.record, o)) {
        common = o[OldOption::AbbreviateCommonTime] != 0;
        cut = o[OldOption::AbbreviateCutTime] != 0;
    } else {
        common = GetDocOptions().abbreviateCommonTime;
        cut = GetDocOptions().abbreviateCutTime;
    }
    OtherTagCursor measures(OtherTag::OldMeasureSpec);
    while (measures.Next()) {
        int16_t w[kOtherInciWords];
        if (!measures.Load(w))
            continue;
        namespace M = OldWord::OldMeasureSpec;
        int16_t& flags = w[M::Flags];
        const int16_t beats = w[M::Beats], duration = w[M::BeatDuration];
        // The bit is worked out afresh for each measure, so one that no longer qualifies loses it.
        flags = static_cast<int16_t>(flags & ~kCommonTime);
        // Composite measures are left out because their words are record numbers: upper record 4
        // must not pass for four beats. Otherwise 4 beats of 1024 or 2 beats of 2048 qualify, each
        // under its own option.
        if ((flags & kComposite) == 0 && ((common && beats == kCommonBeats && duration == kQuarter) ||
                                          (cut && beats == kCutBeats && duration == kHalf)))
            flags = static_cast<int16_t>(flags | kCommonTime);
        SaveOtherInci(OtherTag::OldMeasureSpec, static_cast<uint16_t>(measures.key.cmper), measures.key.inci, w);
    }
}
