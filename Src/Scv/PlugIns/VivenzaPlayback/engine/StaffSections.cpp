/*
 * Groups staves into sections with solo and section roles, spreads them from left to right by
 * those sections, and also checks shared channels and estimates the number of notes. The slots'
 * first-measure cells are the shared state: StartStaffModel stores them, BuildStaffSections fills
 * in and marks their instruments, and AutoPan reads the instruments back, so the calls must run in
 * that order. MarkStaffSections and AutoPanPositions work on plain lists and count staves from 1,
 * so staff k is element k - 1.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/StaffSections.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>

namespace vzp {
namespace {

constexpr int kMostCheckedSlots = 128;
// Small scores count all their winds as one family.
constexpr size_t kMostStavesOfOneWindFamily = 6;
// A single staff before a string section plays solo when the score has more staves than this after it.
constexpr size_t kStavesAfterSoloBeforeStrings = 4;
// Scores with fewer staves play every staff as a section.
constexpr size_t kFewestStavesWithoutSections = 6;

// Timpani, unpitched percussion and keyboard instruments are never taken for solo instruments.
bool NeverSolo(const UniversalInstrumentProperty& r) {
    return (r.familyWord & Family::kIndex) == Family::kTimpani || (r.familyWord & Family::kUnpitchedPercussion) ||
           (r.familyWord & Family::kKeyboard) || (r.staffFlags & StaffRole::kKeyboardMember);
}

bool SlotPlays(int16_t slot, int16_t measure) {
    return LoadFrameHolder(pdk::SX_SlotToInst(slot, 0, kVersion), measure, nullptr);
}

constexpr int16_t kCentrePan = 64;
// Larger scores are placed as an orchestra, by family; in scores of more than eight a solo staff stands near the
// centre.
constexpr size_t kMostStavesOfEnsemble = 7, kMostStavesWithoutCentredSolo = 8;
constexpr int16_t kTimpaniPan = 50, kHarpPan = 30, kOrchestraKeyboardPan = 20, kSoloPan = 54;
constexpr int16_t kLoneKeyboardPan = 40, kLoneStaffPan = 88;
constexpr int32_t kLeftmostPan = 14, kRightmostPan = 120, kWoodwindRightmostPan = 90;
constexpr int32_t kBrassLeftmostPan = 40, kBrassRightmostPan = 105;
// A section of up to four staves keeps away from its side's ends: 25 less 5 a staff.
constexpr int32_t kMostNarrowedStaves = 4, kNarrowedInset = 25, kInsetPerStaff = 5;

// Staff k (from 1) of an orchestra: its family's place, or its place in its section spread over its family's side.
int16_t OrchestraPan(const std::vector<UniversalInstrumentProperty>& staves, size_t k) {
    const UniversalInstrumentProperty& r = staves[k - 1];
    // A staff without a group, or whose group claims to start after it, is its own starting point,
    // so k - first below can't be negative.
    const size_t first = r.groupStart > 0 && static_cast<size_t>(r.groupStart) <= k ? r.groupStart : k;
    const UniversalInstrumentProperty& head = staves[first - 1];
    const int32_t s = head.groupStart > 0 ? head.groupEnd - head.groupStart + 1 : 1;
    const uint32_t code = r.familyWord & Family::kIndex;
    if (code == Family::kTimpani)
        return kTimpaniPan;
    if (code == Family::kHarp)
        return kHarpPan;
    // The organ is tested before the keyboard role, so an organ that is also a keyboard member
    // stands at the centre and not at the keyboards' place.
    if (code == Family::kOrganIndex)
        return kCentrePan;
    if (r.staffFlags & StaffRole::kKeyboardMember)
        return kOrchestraKeyboardPan;
    // A section of one has nothing to spread, and the division by s - 1 at the end needs at least
    // two staves.
    if (s < 2)
        return kCentrePan;
    int32_t low = kLeftmostPan, high = kRightmostPan;
    if (r.familyWord & Family::kWoodwind)
        high = kWoodwindRightmostPan;
    if (r.familyWord & Family::kBrass) {
        low = kBrassLeftmostPan;
        high = kBrassRightmostPan;
    }
    // The inset is 15 for two staves, 10 for three and 5 for four, and would reach 0 at five,
    // where the full side is used. Three brass staves get the range 50 to 95 and stand at 50, 72
    // and 95.
    if (s <= kMostNarrowedStaves) {
        low += kNarrowedInset - kInsetPerStaff * s;
        high -= kNarrowedInset - kInsetPerStaff * s;
    }
    return static_cast<int16_t>(low + static_cast<int32_t>(k - first) * (high - low) / (s - 1));
}

// The place of the i-th of `count` (from 0) spread from left to right.
int16_t SpreadPan(int32_t i, int32_t count) {
    // Needs a count of at least 2, or it divides by zero; the callers treat a count of one apart.
    // Four staves stand at 14, 49, 84 and 120.
    return static_cast<int16_t>(i * (kRightmostPan - kLeftmostPan) / (count - 1) + kLeftmostPan);
}

} // namespace

void MarkStaffSections(std::vector<UniversalInstrumentProperty>& staves, bool detectSolo) {
    const size_t n = staves.size();
    // Runs of staves of one family (staff numbers from 1).
    uint32_t runFlags = 0;
    size_t runStart = 1;
    // The extra step at n + 1 closes a run that reaches the last staff. With strings on staves 3
    // to 7 of a larger score, the change at 8 gives those five staves groupStart 3 and groupEnd 7.
    for (size_t i = 1; i <= n + 1; ++i) {
        uint32_t f = 0;
        if (i <= n) {
            f = staves[i - 1].familyWord & ~Family::kIndex;
            if (n <= kMostStavesOfOneWindFamily && (f & Family::kWind))
                f &= ~(Family::kWoodwind | Family::kBrass);
        }
        // A staff without family bits (timpani) ends the run before it, as a staff of another family does.
        if (i == n + 1 || f != runFlags) {
            if (runFlags != 0 && i - runStart > 1)
                for (size_t k = runStart; k < i; ++k) {
                    staves[k - 1].groupStart = static_cast<int16_t>(runStart);
                    staves[k - 1].groupEnd = static_cast<int16_t>(i - 1);
                }
            if (i == n + 1)
                break;
            runStart = i;
        }
        // A staff that already has a group, such as a keyboard's, leaves no run flags behind, so
        // its group numbers are not overwritten by a run.
        runFlags = staves[i - 1].groupStart != 0 ? 0 : f;
    }
    for (size_t k = 1; k <= n; ++k) {
        UniversalInstrumentProperty& r = staves[k - 1];
        if (r.groupStart == 0) {
            r.groupStart = r.groupEnd = static_cast<int16_t>(k);
            if (detectSolo && !NeverSolo(r))
                r.staffFlags |= StaffRole::kSolo;
        }
        if (!detectSolo)
            continue;
        const bool alone = r.groupStart == r.groupEnd;
        // This loop has not reached the next staff yet, so a lone string staff still has
        // groupStart 0 and fails the test: only a string section already marked counts. With k + 4
        // < n the element staves[k] exists, and staff 5 qualifies from ten staves on.
        if (k + kStavesAfterSoloBeforeStrings < n && alone && (staves[k].familyWord & Family::kBowedStrings) &&
            staves[k].groupStart == static_cast<int16_t>(k + 1)) {
            r.staffFlags |= StaffRole::kSolo;
            continue;
        }
        // In a score of at least six staves only a section's first staff carries the section role,
        // and not when it is solo. Below six the second condition is enough by itself, so a staff
        // can be both solo and section.
        if ((r.groupStart == static_cast<int16_t>(k) && !(r.staffFlags & StaffRole::kSolo)) ||
            n < kFewestStavesWithoutSections)
            r.staffFlags |= StaffRole::kSection;
    }
}

void BuildStaffSections(PerformanceScore& score) {
    BuildInstrumentTable(score, InstrumentNames());
    const RunRegion& region = score.region;
    std::vector<UniversalInstrumentProperty> staves;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
        staves.push_back(score.CellAt(slot, score.firstMeasure).instrument);
    MarkStaffSections(staves, (score.settings.optionFlags & Option::kDetectSolo) != 0);
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
        score.CellAt(slot, score.firstMeasure).instrument = staves[static_cast<size_t>(slot - region.startSlot)];
}

bool SharedChannelConflict(const std::vector<int16_t>& channels, const std::vector<uint32_t>& families,
                           int16_t firstMeasure, int16_t lastMeasure, bool (*plays)(int16_t slot, int16_t measure)) {
    const size_t n = std::min(channels.size(), families.size());
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (channels[i] == 0 || channels[i] != channels[j] || !(families[i] & Family::kSustaining))
                continue;
            for (int16_t m = firstMeasure; m <= lastMeasure; ++m)
                if (plays(static_cast<int16_t>(i + 1), m) && plays(static_cast<int16_t>(j + 1), m))
                    return true;
        }
    return false;
}

bool SharedChannelConflict(const PerformanceScore& score) {
    const RunRegion& region = score.region;
    std::vector<int16_t> channels;
    std::vector<uint32_t> families;
    for (int16_t slot = region.startSlot; slot <= region.endSlot && channels.size() < kMostCheckedSlots; ++slot) {
        // SlotChannel counts from 0 and the list from 1, so an answer of -1 would become the 0
        // that the pair test passes over.
        channels.push_back(static_cast<int16_t>(SlotChannel(slot) + 1));
        families.push_back(score.SlotInstrument(slot).familyWord);
    }
    return SharedChannelConflict(channels, families, region.startMeasure, region.endMeasure, SlotPlays);
}

std::vector<int16_t> AutoPanPositions(const std::vector<UniversalInstrumentProperty>& staves) {
    const size_t n = staves.size();
    std::vector<int16_t> pans(n, kCentrePan);
    if (n <= 1)
        return pans;
    if (n > kMostStavesOfEnsemble) {
        for (size_t k = 1; k <= n; ++k) {
            pans[k - 1] = OrchestraPan(staves, k);
            // This overrides the family's place, so a solo harp stands at 54 and not at 30. A
            // score of exactly eight staves leaves its solo staves where their family puts them.
            if (n > kMostStavesWithoutCentredSolo && (staves[k - 1].staffFlags & StaffRole::kSolo))
                pans[k - 1] = kSoloPan;
        }
        return pans;
    }
    const auto isKeyboard = [](const UniversalInstrumentProperty& r) {
        return (r.staffFlags & StaffRole::kKeyboardMember) != 0;
    };
    // A keyboard is counted at its first staff (a keyboard staff outside a group is a keyboard of its own).
    int32_t keyboards = 0, others = 0;
    for (size_t k = 1; k <= n; ++k) {
        const UniversalInstrumentProperty& r = staves[k - 1];
        if (!isKeyboard(r))
            ++others;
        else if (r.groupStart == 0 || r.groupStart == static_cast<int16_t>(k))
            ++keyboards;
    }
    // Every staff of a keyboard takes the keyboard's place: the keyboards before it count, not its own staves.
    int32_t keyboardsBefore = 0, othersBefore = 0;
    for (size_t k = 1; k <= n; ++k) {
        const UniversalInstrumentProperty& r = staves[k - 1];
        if (!isKeyboard(r)) {
            // In a piano trio on four staves the two strings stand at 14 and 120 and both piano
            // staves at 40; a single string staff beside the piano would stand at 88.
            pans[k - 1] = others == 1 ? kLoneStaffPan : SpreadPan(othersBefore, others);
            ++othersBefore;
            continue;
        }
        const int32_t size = r.groupStart > 0 ? r.groupEnd - r.groupStart + 1 : 1;
        // A keyboard that fills the whole score stays at the centre. Two keyboards stand at 14 and
        // 120; the cap at keyboards - 1 keeps the index in range, and so the pan at or below 120.
        pans[k - 1] = static_cast<size_t>(size) >= n ? kCentrePan
                      : keyboards <= 1               ? kLoneKeyboardPan
                                                     : SpreadPan(std::min(keyboardsBefore, keyboards - 1), keyboards);
        // The count moves on only at a keyboard's last staff, so that its earlier staves share one
        // place. A groupEnd of 0, on a keyboard without a group, moves it on at once.
        if (r.groupEnd <= static_cast<int16_t>(k))
            ++keyboardsBefore;
    }
    return pans;
}

void AutoPan(PerformanceScore& score) {
    const RunRegion region = DocumentRegion();
    const int16_t n = region.endSlot;
    if (n <= 0)
        return;
    if (n == 1) {
        SetStaffPan(1, kCentrePan);
        return;
    }
    StartStaffModel(score, region, 1);
    BuildStaffSections(score);
    std::vector<UniversalInstrumentProperty> staves;
    for (int16_t slot = 1; slot <= n; ++slot)
        staves.push_back(score.SlotInstrument(slot));
    const std::vector<int16_t> pans = AutoPanPositions(staves);
    for (int16_t slot = 1; slot <= n; ++slot)
        SetStaffPan(slot, pans[static_cast<size_t>(slot - 1)]);
    score.ResetScore(1);
}

RunRegion DocumentRegion() {
    int32_t context = 0;
    PlugInRegion selected{}, document{};
    pdk::SX_GetCurERegions(&context, &selected, &document, kVersion);
    RunRegion region;
    region.list = 0;
    region.startSlot = 1;
    region.endSlot = StaffCount();
    region.startMeasure = std::max<int16_t>(document.start.meas, 1);
    region.endMeasure = document.end.meas;
    return region;
}

void StartStaffModel(PerformanceScore& score, const RunRegion& region, int resetFlags) {
    // The reset comes first, so that it cannot clear the region and range set after it.
    score.ResetScore(resetFlags);
    score.region = region;
    score.document = region;
    // Measures 5 to 12 give 8; an end before the start still gives one.
    const auto measures = static_cast<int16_t>(std::max(region.endMeasure - region.startMeasure + 1, 1));
    score.SetRange(measures, region.endSlot, region.startMeasure);
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        MeasureCell cell;
        cell.slot = slot;
        cell.measure = region.startMeasure;
        score.StoreCell(cell);
    }
}

int32_t EstimateNoteCount(PerformanceScore& score) {
    // About one cell in twenty is looked into; chords and generated notes make the notes outnumber the entries.
    constexpr int32_t kSampleOdds = 20, kSampledDraw = 10, kFirstEntries = 4;
    constexpr double kNotesPerEntry = 2.2;
    // Both counts start as if one frame of four entries had been sampled: that rules out a
    // division by zero, and with no samples the estimate rests on 4 entries a cell.
    int32_t cells = 0, samples = 1, entries = kFirstEntries;
    const RunRegion& region = score.region;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        const int16_t staff = pdk::SX_SlotToInst(slot, region.list, kVersion);
        for (int16_t measure = region.startMeasure; measure <= region.endMeasure; ++measure) {
            FrameHolder holder;
            if (!LoadFrameHolder(staff, measure, &holder) || holder.layerFrames[0] == 0)
                continue;
            ++cells;
            if (score.Random(kSampleOdds) != kSampledDraw)
                continue;
            if (EXTGF2005a* frame = pdk::SX_LoadTGF(region.list, slot, measure, 0, 0, kVersion)) {
                if (frame->entryCount > 0) {
                    ++samples;
                    entries += frame->entryCount;
                }
                pdk::SX_FreeTGF(frame, kVersion);
            }
        }
    }
    // With 200 cells and 9 sampled frames of 56 entries together, the sums are 10 and 60: 200 * 60
    // / 10 is 1200, and 1200 * 2.2 gives 2640 notes. Without any frames the result is 0.
    return static_cast<int32_t>(static_cast<double>(cells * entries / samples) * kNotesPerEntry);
}

} // namespace vzp
