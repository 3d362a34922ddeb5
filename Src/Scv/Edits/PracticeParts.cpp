/*
 * Judges parts by their staves in list 0 of the current part, so the functions that go through
 * several parts make each one current before looking and restore the entered part at the end. The
 * grand-staff test serves both eligibility and instrument detection. Filtering writes its findings
 * back into the part definitions, and the route search and the export list later read the
 * assessment flag from there.
 */
#include "Scv/Edits/PracticeParts.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Scv/Edits/PracticeFileSettings.h"

namespace {

constexpr uint16_t kScoreList = 0;
constexpr int kAnyKind = -1;
constexpr uint8_t kTrebleClef = 0, kBassClef = 3;

bool IsUntransposed(const StaffSpec& staff) {
    // The classification bit is masked out, so a staff with only that bit set still counts as
    // untransposed.
    return (staff.GetTransposition() & ~StaffTransposition::ClassificationBit) == 0;
}

} // namespace

bool IsKeyboardGrandStaff() {
    if (CountInstruments(kScoreList, kAnyKind) != 2)
        return false;
    const int16_t upper = SlotToInst(kScoreList, 1, kAnyKind), lower = SlotToInst(kScoreList, 2, kAnyKind);
    const StaffSpec upperSpec(upper), lowerSpec(lower);
    if (upperSpec.clefs[0] != kTrebleClef || lowerSpec.clefs[0] != kBassClef)
        return false;
    if (!IsUntransposed(upperSpec) || !IsUntransposed(lowerSpec))
        return false;
    // Only the first group after id 0 is examined; a piano bracket on a later group does not make
    // a grand staff.
    int16_t group = 0;
    if (!GetNextGroupId(group, kScoreList))
        return false;
    GroupSpec spec;
    if (!spec.Load(group, kScoreList))
        return false;
    int start = 0, end = 0;
    spec.GetSlots(kScoreList, start, end);
    // The group has to cover exactly slots 1 and 2, counted from 1 as in the lookups above.
    return start == 1 && end == 2 && spec.bracket.id == BracketKind::Piano;
}

bool IsEligiblePracticePart(bool assess) {
    const int staves = CountInstruments(kScoreList, kAnyKind);
    return staves == 1 || (assess && staves == 2 && IsKeyboardGrandStaff());
}

int16_t DetectPracticeInstrument() {
    return IsKeyboardGrandStaff() ? PracticeInstrument::kKeyboard : PracticeInstrument::kNone;
}

void FilterPracticeParts(bool assess, SCVLIST<SVPartSpec>& parts) {
    const uint16_t entered = GetCurrentPartId();
    // The index advances only past a kept part. With A, B, C and B removed at index 1, C moves to
    // index 1 and is examined next.
    for (int i = 0; i < parts.GetSize();) {
        const uint16_t part = parts[i].partDef.partId;
        SetCurrentPart(part, false);
        SVPartDefinition definition;
        const bool defined = definition.LoadPartDefinition(part);
        // An instrument already stored is never replaced. Detection comes before the eligibility
        // test, so a keyboard part gets its instrument stored even when assess is off and its two
        // staves then drop it from the list.
        if (defined && definition.record.practiceInstrument == PracticeInstrument::kNone) {
            const int16_t detected = DetectPracticeInstrument();
            if (detected != PracticeInstrument::kNone) {
                definition.record.practiceInstrument = detected;
                definition.SavePartDefinition();
            }
        }
        if (IsEligiblePracticePart(assess)) {
            ++i;
            continue;
        }
        // Without assess the flag is left alone, since a part refused there may still suit an
        // assessment.
        if (assess && defined && (definition.record.flags & PartFlag::Assess)) {
            definition.record.flags &= static_cast<uint16_t>(~PartFlag::Assess);
            definition.SavePartDefinition();
        }
        parts.RemoveAt(i);
    }
    SetCurrentPart(entered, false);
}

void FindPracticePartsOnRoute(int16_t route, SCVLIST<short>& ids) {
    constexpr int kFirstLayer = 0;
    const uint16_t entered = GetCurrentPartId();
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);) {
        SVPartDefinition definition;
        if (!definition.LoadPartDefinition(static_cast<uint16_t>(part)) ||
            !(definition.record.flags & PartFlag::Assess))
            continue;
        SetCurrentPart(static_cast<uint16_t>(part), false);
        // Slots are walked from 1 until one gives staff 0, the end of the list.
        for (int slot = 1;; ++slot) {
            INSTUSED entry;
            const int16_t staff = SlotToInst(kScoreList, slot, kAnyKind, &entry);
            if (staff == 0)
                break;
            if (entry.IsSpecialStaff())
                continue;
            if (SV_PlaySpec::LoadOrDefault(static_cast<uint16_t>(staff), false).GetRoute(kFirstLayer) == route) {
                ids.Append(static_cast<short>(part));
                // One matching staff is enough; going on could append the same part twice.
                break;
            }
        }
    }
    SetCurrentPart(entered, false);
}

std::vector<int16_t> GetPracticePartIds() {
    TKPFileSettings settings;
    // The result is not needed: a failed load resets the header to multipleParts 0 and soloPartId
    // 0, so the answer is then the single id 0.
    settings.Load();
    if (!settings.header.multipleParts)
        return {settings.header.soloPartId};
    std::vector<int16_t> ids;
    // Only definitions are read here, so the current part need not change.
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);) {
        SVPartDefinition definition;
        if (definition.LoadPartDefinition(static_cast<uint16_t>(part)) && (definition.record.flags & PartFlag::Assess))
            ids.push_back(static_cast<int16_t>(part));
    }
    return ids;
}
