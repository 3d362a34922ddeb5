#include "Mensor/Graf/Drvr/Layout/Upgrade/OldLayoutUpgrades.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Word 4 of the one-incident record: flags, of which bits 13-15 and 0-11 are kept; bit 15 picks the high clef byte.
constexpr uint16_t kOldStaffKeptFlags = 0xEFFF;
constexpr uint16_t kOldStaffHighClef = 0x8000;
// The attribute record: word 2 the lines, read only when word 5 has the lines flag.
constexpr int kAttributeLinesWord = 2;
constexpr int kAttributeFlagsWord = 5;
constexpr uint16_t kAttributeHasLines = 0x0040;
constexpr int16_t kStandardLines = 5;
// Lines below 0 are one custom line this far down; 1 is a single line in the middle.
constexpr int kLowestOldCustomLine = -16;
constexpr int kOldCustomLineBase = 10;
constexpr int kSingleLineBit = 13;
constexpr int16_t kSingleLineBarlineOffset = 48;
constexpr int kOldLineStep = 24;
// The clef offsets of the older layouts: option records 42-49, one for each of clefs 0-7 (words 0 and 1 add up).
constexpr int kFirstClefOptionRecord = 42;
constexpr int kClefOptionRecords = 8;
constexpr int16_t kMissingClefOffset = -4;

int16_t OldClefOffset(int clef) {
    IncidentWords option;
    if (clef < 0 || clef >= kClefOptionRecords ||
        !LoadOptionRecord(OptionRecord(kFirstClefOptionRecord + clef), option))
        return kMissingClefOffset;
    return static_cast<int16_t>(std::clamp(option.w[0] + option.w[1], -128, 127));
}

} // namespace

void FixEntryNoteCounts() {
    AdvanceUpgradeProgress();
    const NotePitchContext plain;
    auto lower = [&](const NoteRec& a, const NoteRec& b) {
        NoteRec x = a, y = b;
        x.tcd = GetEffectiveToneCode(a, plain);
        y.tcd = GetEffectiveToneCode(b, plain);
        return CompareNotePitch(x, y) < 0;
    };
    ChangeEachEntry([&](int32_t number, ScvEntry& entry) {
        ENTRYREC record;
        entry.ToRecord(number, record);
        NoteRec notes[kMaxEntryNotes];
        std::memcpy(static_cast<void*>(notes), record.notes, sizeof notes);
        int n = 0;
        while (n < kMaxEntryNotes && notes[n].IsPresent())
            ++n;
        const bool sorted = std::is_sorted(notes, notes + n, lower);
        if (sorted && record.count == n)
            return false;
        std::stable_sort(notes, notes + n, lower);
        std::memcpy(record.notes, static_cast<const void*>(notes), sizeof notes);
        record.count = static_cast<int16_t>(n);
        entry = record;
        return true;
    });
}

void UpgradeStaffSpecsFromIA() {
    AdvanceUpgradeProgress();
    for (uint16_t staff : OtherCmpersOf(OtherTag::StaffSpec)) {
        IncidentWords old;
        if (!LoadOtherInci(OtherTag::StaffSpec, staff, 0, old.w))
            continue;
        StaffSpec spec;
        std::memcpy(spec.clefs, &old.w[0], sizeof spec.clefs);
        const auto oldFlags = static_cast<uint16_t>(old.w[4]);
        spec.transposition =
            static_cast<uint16_t>((spec.transposition & ~kOldStaffKeptFlags) | (oldFlags & kOldStaffKeptFlags));
        spec.instflag = static_cast<uint16_t>(old.w[5]);

        IncidentWords a;
        const bool hasAttributes = LoadOtherInci(OtherTag::OldStaffAttributes, staff, 0, a.w);
        const auto attributeFlags = static_cast<uint16_t>(a.w[kAttributeFlagsWord]);
        int lines = hasAttributes && (attributeFlags & kAttributeHasLines) ? a.w[kAttributeLinesWord] : kStandardLines;
        spec.capoLowFret = a.w[1];
        spec.mfont = a.w[3];
        spec.sizeEfx = static_cast<uint16_t>(a.w[4]);
        spec.flag = static_cast<uint16_t>(attributeFlags & ~kAttributeHasLines);
        if (lines < 0) {
            lines = std::max(lines, kLowestOldCustomLine);
            spec.SetCustomLineMask(1u << (kOldCustomLineBase - lines));
            spec.topBarlineOffset = static_cast<int16_t>(kOldLineStep * std::abs(lines) - kOldLineStep);
        } else if (lines == 1) {
            spec.SetCustomLineMask(1u << kSingleLineBit);
            spec.topBarlineOffset = kSingleLineBarlineOffset;
            spec.botBarlineOffset = -kSingleLineBarlineOffset;
        } else {
            spec.SetLineCount(static_cast<int16_t>(lines));
        }

        const int clef = (spec.transposition & kOldStaffHighClef) ? spec.clefs[1] : spec.clefs[0];
        const int16_t offset = OldClefOffset(clef);
        const auto offsetByte = static_cast<int8_t>(offset);
        spec.dwWholeRest[0] = spec.dwWholeRest[1] = offsetByte;
        spec.halfOtherRest[0] = spec.halfOtherRest[1] = offsetByte;
        spec.stemReversal = offset;
        SaveOtherMultiInci(OtherTag::StaffSpec, staff, 0, static_cast<const StaffSpecData*>(&spec),
                           kOldestStaffSpecBytes);
    }
    DeleteAllOthersOfTag(OtherTag::OldStaffAttributes);
}
