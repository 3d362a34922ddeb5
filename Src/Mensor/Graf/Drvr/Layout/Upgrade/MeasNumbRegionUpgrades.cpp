#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionUpgrades.h"

#include "Mensor/File/Fonts/FontScope.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"
#include "Mensor/Output/EnclosureSpec.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using RegionA = MeasNumbRegion_PreScv2010b23;
using RegionB = MeasNumbRegion_Scv2010b23;

// The measure flags (the auxiliary flag word, word 4 of the measure record) of the number positions: the measure has
// individual positions; the two older flags that the positions take over.
constexpr int kAuxFlagWord = 4;
constexpr uint16_t kHasIndividualPositions = 0x0400;
constexpr uint16_t kOldNumberHidden = 0x0200, kOldNumberShown = 0x0800;

// The numbering settings of the oldest layout that the merge settles.
constexpr uint16_t kOldestStyleBits = 0x00E0, kOldestCountsFromOne = 0x0080, kKeepsEnclosure = 0x0800;
constexpr int16_t kOldestDecimalRadix = 10, kOldestDigitZero = '0';
// The block flags of a region shown at the start of each system; the three alignment fields of both flag words.
constexpr uint16_t kBlockAtSystemStart = MeasNumbScorePartData::kAtSystemStart;
constexpr uint16_t kAlignmentFields = 0x003F;
constexpr int kSecondAlignmentShift = 2;

constexpr int kOldPositionStaffWord = 0;
constexpr int kOldPositionOffsetWord = 2;

// Reads by index from 0 and stops at the first region that is missing or has a zero start or end
// measure, so a region behind such a gap is not in the list.
template <class Region> std::vector<Region> LoadRegions() {
    std::vector<Region> regions;
    Region region;
    for (int index = 0; region.Load(index) && region.startMeas != 0 && region.endMeas != 0; ++index)
        regions.push_back(region);
    return regions;
}

// Every stored region replaced by the list, as cmpers 1, 2, ... in list order.
template <class Region> void SaveRegions(const std::vector<Region>& regions) {
    // Deleting first keeps leftovers out: when five regions shrink to three, cmpers 4 and 5 would
    // otherwise load again. An empty list would clear the tag, hence the callers' checks for one.
    DeleteAllOthersOfTag(OtherTag::MeasNumbRegion);
    for (size_t i = 0; i < regions.size(); ++i)
        SaveOtherMultiInci(OtherTag::MeasNumbRegion, static_cast<uint16_t>(i + 1), 0, &regions[i], sizeof regions[i]);
}

// The end measure is exclusive: a region from 5 to 9 covers 5, 6, 7 and 8.
template <class Region> bool RegionCovers(const Region& region, int measure) {
    return region.startMeas <= measure && measure < region.endMeas;
}

int16_t AddToNumber(int16_t a, int b) {
    return static_cast<int16_t>(a + b);
}

// Clears before it sets, so a bit named in both ends up set. A measure without a record is passed
// over.
void ChangeMeasureFlags(int measure, uint16_t set, uint16_t clear) {
    int16_t words[kUpgradeMeasureSpecWords];
    if (!LoadMeasureSpecForUpgrade(measure, words))
        return;
    const auto before = static_cast<uint16_t>(words[kAuxFlagWord]);
    const auto after = static_cast<uint16_t>((before & ~clear) | set);
    if (after == before)
        return;
    words[kAuxFlagWord] = static_cast<int16_t>(after);
    SaveMeasureSpecForUpgrade(measure, words);
}

uint16_t MeasureFlags(int measure) {
    int16_t words[kUpgradeMeasureSpecWords];
    return LoadMeasureSpecForUpgrade(measure, words) ? static_cast<uint16_t>(words[kAuxFlagWord]) : 0;
}

// The staves of the score's instrument-use list, in slot order.
std::vector<int16_t> ScoreListStaves() {
    std::vector<int16_t> staves;
    const int count = CountInstruments(kScoreIUList, -1);
    for (int slot = 1; slot <= count; ++slot) {
        const int16_t staff = SlotToInst(kScoreIUList, slot, -1);
        if (staff == 0)
            break;
        staves.push_back(staff);
    }
    return staves;
}

// Rounds halves away from zero.
int16_t RoundedAway(double value) {
    // The negative branch mirrors the positive one: -2.5 gives -3, where a plain floor(value +
    // 0.5) would give -2.
    return static_cast<int16_t>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// The individual positions of regions shown at system starts, rescaled by the horizontal stretch of their systems.
void RescalePositions(const std::vector<RegionB>& regions) {
    // A position fills three incidents, so a key whose incident divides by 3 starts one: incident
    // 6 is position index 2. The keys are gathered first, which keeps the walk over the store
    // apart from the writes below.
    eDetailKey key;
    key.tag = kNoTag;
    std::vector<eDetailKey> records;
    while (NextDetailInci(key, DetailTag::MeasNumbPosition))
        if (key.inci % 3 == 0)
            records.push_back(key);
    for (const eDetailKey& k : records) {
        const auto staff = static_cast<int16_t>(k.cmper1), measure = static_cast<int16_t>(k.cmper2);
        const auto index = static_cast<int16_t>(k.inci / 3);
        MeasNumbIndivPos position;
        if (!position.LoadAt(staff, measure, index))
            continue;
        const RegionB* region = nullptr;
        for (const RegionB& r : regions)
            if (r.region == position.region) {
                region = &r;
                break;
            }
        if (!region || !(region->scoreData.flags & kBlockAtSystemStart))
            continue;
        StaffSystemSpec system;
        if (!system.LoadSystemOfMeasure(measure) || system.mestart == measure)
            continue;
        // The system's value is in hundredths of a percent: 8000 gives 80.0. Zero or less is
        // skipped because the rescaling divides by it.
        const double percent = system.GetHorzPercent() / 100.0;
        if (percent <= 0)
            continue;
        // The stretch applies to the offset together with the region's own displacement b, which
        // is then taken off again. With b = 10, an offset of 30 and 80 percent, (10 + 30) * 100 /
        // 80 = 50, so 40 is stored.
        const int16_t b = region->scoreData.startxdisp;
        for (int16_t* x : {&position.xOffset, &position.secondXOffset})
            *x = static_cast<int16_t>(RoundedAway((b + *x) * 100.0 / percent) - b);
        position.SaveAt(staff, measure, index);
    }
}

// The oldest region list (Others MeasNumbRegion and OldMeasNumbRegionRest at cmper 0, an incident a region).
constexpr uint16_t kOldRegionListCmper = 0;
// Drops bits 8 to 11. Bits 8 to 10 are the shape, taken out separately; bit 11 serves as
// kKeepsEnclosure in the new word, so an older value there must not pass through.
constexpr uint16_t kOldFlagsKept = 0xF0FF;
constexpr int kOldShapeShift = 8;
constexpr uint16_t kOldShapeBits = 0x0007;
constexpr int kEnclosureWords = 6;
constexpr double kPercentTo256 = 256.0 / 100.0;

// The width of the measure's number as the region draws it, in its start font.
int32_t MeasureNumberTextWidth(const RegionA& region, int16_t measure) {
    // Both layout conversions are needed because the number text and start font are asked of the
    // current class. Widths add up as floats and are rounded once, at the end.
    const MeasNumbRegion current = ConvertMeasNumbRegion(ConvertMeasNumbRegion(region));
    const ScvUString text = current.GetNumberText(measure);
    const FontScope scope(current.GetData().startFont);
    DrawingServices& drawing = Subsystem<DrawingServices>();
    float width = 0;
    for (int i = 0; i < text.GetStrLength(); ++i)
        width += drawing.GetCharWidth(text.GetText()[i]);
    return static_cast<int32_t>(std::lround(width));
}

// The older per-measure enclosure in the current layout: the ratio of its words 3 and 4 scales the number's width
// with its margins into an inset (from a text box at 0), the percent of word 5 becomes 1/256.
void ConvertMeasureEnclosure(const RegionA& region, int16_t measure, uint16_t shape) {
    IncidentWords e;
    if (!LoadOtherInci(OtherTag::MeasureNumberEnclosure, static_cast<uint16_t>(measure), 0, e.w))
        return;
    // A zero in either word means a ratio of 1 to 1, which also avoids a division by zero.
    const bool ratio = e.w[3] != 0 && e.w[4] != 0;
    const int g = ratio ? e.w[3] : 1, h = ratio ? e.w[4] : 1;
    const int32_t width = MeasureNumberTextWidth(region, measure);
    // For a width of 20, a word 2 of 4 and a ratio of 3 to 2, (20 + 8) * 3 / 2 = 42 is halved to
    // 21. A percent of 50 becomes 128, and the shape takes over word 5.
    const int16_t enclosure[kEnclosureWords] = {
        e.w[0],
        e.w[1],
        e.w[2],
        static_cast<int16_t>(RoundedAway(double(width + 2 * e.w[2]) * g / h) / 2),
        RoundedAway(e.w[5] * kPercentTo256),
        static_cast<int16_t>(shape)};
    SaveOtherInci(OtherTag::MeasureNumberEnclosure, static_cast<uint16_t>(measure), 0, enclosure);
}

} // namespace

void MergeOverlappingMeasNumbRegions() {
    AdvanceUpgradeProgress();
    std::vector<RegionA> regions = LoadRegions<RegionA>();
    if (regions.empty())
        return;
    // The earlier region wins. Erasing and inserting happen behind region i, so its place is final
    // when its inner loop ends.
    for (size_t i = 0; i < regions.size(); ++i) {
        for (size_t j = i + 1; j < regions.size();) {
            const RegionA& r = regions[i];
            RegionA& l = regions[j];
            if (!(r.startMeas < l.endMeas && l.startMeas < r.endMeas)) {
                ++j;
                continue;
            }
            // With r from 10 to 20, a later region 12 to 18 is removed, 5 to 15 becomes 5 to 10,
            // 15 to 30 becomes 20 to 30, and 5 to 30 is split into 5 to 10 and 20 to 30.
            const bool startsWithin = l.startMeas >= r.startMeas, endsWithin = l.endMeas <= r.endMeas;
            if (startsWithin && endsWithin) {
                regions.erase(regions.begin() + static_cast<long>(j));
                continue;
            }
            if (endsWithin) {
                l.endMeas = r.startMeas;
                ++j;
                continue;
            }
            // Copied while l still has its full range and first offset. Moving a start from 15 to
            // 20 raises the offset by 5, the measures cut from the front, so the offset is worked
            // out before startMeas changes.
            RegionA before = l;
            l.offset = AddToNumber(l.offset, r.endMeas - l.startMeas);
            l.startMeas = r.endMeas;
            if (!startsWithin) {
                // The region spans the earlier one: its part before it comes first.
                before.endMeas = r.startMeas;
                // The insertion may move the vector's storage, so r and l must not be used after
                // it; both are bound afresh later. j then goes up twice, past both halves.
                regions.insert(regions.begin() + static_cast<long>(j), before);
                ++j;
            }
            ++j;
        }
        RegionA& r = regions[i];
        // Plain decimal numbering gets the counting flag and an offset one lower: 0 becomes -1.
        // The flag is itself one of kOldestStyleBits, so a region changed once does not match
        // again.
        if (r.base == kOldestDecimalRadix && r.startChar == kOldestDigitZero && !(r.flags & kOldestStyleBits)) {
            r.offset = AddToNumber(r.offset, -1);
            r.flags |= kOldestCountsFromOne;
        }
        r.startWith = 0;
        // Equals the cmper that SaveRegions gives the region; individual positions refer to their
        // region by this number.
        r.region = static_cast<int16_t>(i + 1);
        // ConvertMeasureNumberRecords sets this bit to have the enclosure kept. It is used up
        // here, and a region without it has its enclosure zeroed.
        if (r.flags & kKeepsEnclosure)
            r.flags &= static_cast<uint16_t>(~kKeepsEnclosure);
        else
            std::memset(r.enclosure, 0, sizeof r.enclosure);
    }
    SaveRegions(regions);
}

void ConvertMeasureNumberingToRegions() {
    AdvanceUpgradeProgress();
    const std::vector<RegionA> regions = LoadRegions<RegionA>();
    auto firstCovering = [&](int measure) -> const RegionA* {
        for (const RegionA& r : regions)
            if (RegionCovers(r, measure))
                return &r;
        return nullptr;
    };
    // The older positions: one incident a staff.
    for (uint16_t measure : OtherCmpersOf(OtherTag::OldMeasNumbPosition)) {
        // Without a covering region the loop does not start, and the measure's older positions go
        // with the deletion below.
        const RegionA* region = firstCovering(measure);
        IncidentWords w;
        for (int16_t inci = 0; region && LoadOtherInci(OtherTag::OldMeasNumbPosition, measure, inci, w.w); ++inci) {
            if (w.w[kOldPositionStaffWord] <= 0)
                continue;
            MeasNumbIndivPos position;
            position.region = region->region;
            position.xOffset = w.w[kOldPositionOffsetWord];
            position.yOffset = w.w[kOldPositionOffsetWord + 1];
            position.secondXOffset = w.w[kOldPositionOffsetWord + 2];
            const uint16_t flags = MeasureFlags(measure);
            if (flags & kOldNumberShown)
                position.flags |= MeasNumbIndivPos::kShown;
            if (flags & kOldNumberHidden)
                position.flags |= MeasNumbIndivPos::kHidden;
            // The older flags stay for now, because the next staff's incident of this measure
            // reads them again; they are cleared after the loop.
            ChangeMeasureFlags(measure, kHasIndividualPositions, 0);
            position.Append(w.w[kOldPositionStaffWord], static_cast<int16_t>(measure));
        }
    }
    DeleteAllOthersOfTag(OtherTag::OldMeasNumbPosition);
    ForEachMeasureSpecForUpgrade([](int, int16_t* words) {
        const auto flags = static_cast<uint16_t>(words[kAuxFlagWord]);
        if (!(flags & (kOldNumberHidden | kOldNumberShown)))
            return false;
        words[kAuxFlagWord] = static_cast<int16_t>(flags & ~(kOldNumberHidden | kOldNumberShown));
        return true;
    });
    // The older enclosures: one record a measure, given to every staff's position of each region covering it.
    const std::vector<uint16_t> enclosed = OtherCmpersOf(OtherTag::MeasureNumberEnclosure);
    const std::vector<int16_t> staves = enclosed.empty() ? std::vector<int16_t>() : ScoreListStaves();
    for (uint16_t measure : enclosed) {
        IncidentWords enclosure;
        if (!LoadOtherInci(OtherTag::MeasureNumberEnclosure, measure, 0, enclosure.w))
            continue;
        const auto m = static_cast<int16_t>(measure);
        for (const RegionA& region : regions) {
            if (!RegionCovers(region, m))
                continue;
            for (int16_t staff : staves) {
                MeasNumbIndivPos position;
                // Looks for a position made from the older offsets above, so that the enclosure
                // joins it instead of making a second one for the same staff, measure and region.
                // The positions are therefore converted first.
                const int16_t index = position.Find(staff, m, region.region, 0);
                position.region = region.region;
                position.flags |= MeasNumbIndivPos::kOwnEnclosure;
                std::memcpy(position.enclosure, enclosure.w, sizeof position.enclosure);
                if (index >= 0)
                    position.SaveAt(staff, m, index);
                else
                    position.Append(staff, m);
            }
            ChangeMeasureFlags(m, kHasIndividualPositions, 0);
        }
    }
    DeleteAllOthersOfTag(OtherTag::MeasureNumberEnclosure);
}

void ConvertMeasNumbRegionsToScv2010b23() {
    AdvanceUpgradeProgress();
    std::vector<RegionB> regions;
    for (const RegionA& old : LoadRegions<RegionA>())
        regions.push_back(ConvertMeasNumbRegion(old));
    if (!regions.empty())
        SaveRegions(regions);
    // The positions are read with the regions in the layout just written.
    const uint32_t version = GetDataVersion();
    // The previous version is put back afterwards, so the switch holds for the rescaling alone.
    SetDataVersion(kMeasNumbRegionLayout196);
    RescalePositions(regions);
    SetDataVersion(version);
}

void FixMeasNumbRegionBitsScv2010b23() {
    AdvanceUpgradeProgress();
    std::vector<RegionB> regions = LoadRegions<RegionB>();
    if (regions.empty())
        return;
    // Bits 0 to 5 of flags replace bits 2 to 7 of flags2, whose other bits stay: flags 0x0025 and
    // flags2 0x0103 give 0x0197. Repeating the step changes nothing.
    for (RegionB& region : regions)
        for (MeasNumbScorePartData_Scv2010b23* block : {&region.scoreData, &region.partData})
            block->flags2 = static_cast<uint16_t>((block->flags2 & ~(kAlignmentFields << kSecondAlignmentShift)) |
                                                  ((block->flags & kAlignmentFields) << kSecondAlignmentShift));
    SaveRegions(regions);
}

void ConvertMeasureNumberRecords() {
    AdvanceUpgradeProgress();
    IncidentWords m;
    // Incident k of both records makes one region. It is saved at cmper k + 1 under the same tag,
    // so the old list at cmper 0 stays readable while the loop runs.
    for (int16_t k = 0; LoadOtherInci(OtherTag::MeasNumbRegion, kOldRegionListCmper, k, m.w); ++k) {
        IncidentWords n;
        LoadOtherInci(OtherTag::OldMeasNumbRegionRest, kOldRegionListCmper, k, n.w);
        RegionA r;
        // One word packs two font values: 0x0C01 splits into 1 from the low byte and 12 from the
        // high byte.
        const auto fontWord = static_cast<uint16_t>(n.w[2]);
        r.font = MENSORFONT{static_cast<int16_t>(fontWord & 0xFF), static_cast<int16_t>(fontWord >> 8),
                            static_cast<uint16_t>(n.w[4])};
        r.startMeas = m.w[0];
        r.endMeas = m.w[1];
        r.incidence = m.w[2];
        r.startChar = m.w[3];
        r.base = m.w[4];
        r.offset = n.w[3];
        r.xdisp = n.w[0];
        r.ydisp = n.w[1];
        const auto prefix = static_cast<uint16_t>(n.w[5]);
        r.prefix[0] = static_cast<char>(prefix >> 8);
        r.prefix[1] = static_cast<char>(prefix & 0xFF);
        const auto oldFlags = static_cast<uint16_t>(m.w[5]);
        r.flags = oldFlags & kOldFlagsKept;
        const auto shape = static_cast<uint16_t>((oldFlags >> kOldShapeShift) & kOldShapeBits);
        // The range, font, prefix and numbering fields have to be filled by now, because
        // converting an enclosure measures the region's number text.
        for (uint16_t measure : OtherCmpersOf(OtherTag::MeasureNumberEnclosure)) {
            const auto at = static_cast<int16_t>(measure);
            if (!RegionCovers(r, at))
                continue;
            if (shape != 0)
                ConvertMeasureEnclosure(r, at, shape);
            else
                DeleteOtherIncis(OtherTag::MeasureNumberEnclosure, measure, 0, kInciToEnd);
        }
        // Without this mark, MergeOverlappingMeasNumbRegions zeroes the enclosure stored below.
        if (shape != 0)
            r.flags |= kKeepsEnclosure;
        EnclosureSpec own;
        own.SetDefaults();
        own.flag = static_cast<uint16_t>((own.flag & ~EnclosureSpec::kShapeMask) | shape);
        static_assert(sizeof own == sizeof r.enclosure);
        std::memcpy(r.enclosure, &own, sizeof r.enclosure);
        SaveOtherMultiInci(OtherTag::MeasNumbRegion, static_cast<uint16_t>(k + 1), 0, &r, sizeof r);
    }
    // Cleared only after the last incident is read; the regions just written at cmpers 1 and up
    // stay.
    DeleteOtherIncis(OtherTag::MeasNumbRegion, kOldRegionListCmper, 0, kInciToEnd);
    DeleteOtherIncis(OtherTag::OldMeasNumbRegionRest, kOldRegionListCmper, 0, kInciToEnd);
}
