#include "Mensor/Graf/Drvr/Notation/FrozenSystems.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/ScvList.h"

#include <climits>

std::vector<int16_t> FrozenRangeStarts(int16_t from, int16_t to) {
    std::vector<int16_t> starts;
    SCVLIST<short> cmpers;
    if (from < 1)
        from = 1;
    if (from <= to &&
        ListOtherCmpers(OtherTag::FrozenMeasures, static_cast<uint16_t>(from), static_cast<uint16_t>(to), cmpers))
        for (int i = 0; i < cmpers.GetSize(); ++i)
            starts.push_back(*cmpers.GetPointer(i));
    return starts;
}

bool LoadFrozenRange(int16_t first, int16_t& after, int16_t& mode) {
    FreezeMeasures record;
    if (first < 1 || !LoadOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, &record))
        return false;
    after = record.measure;
    mode = record.mode;
    return true;
}

bool SaveFrozenRange(int16_t first, int16_t after, int16_t mode) {
    FreezeMeasures record;
    record.measure = after;
    record.mode = mode;
    return first >= 1 && SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, &record);
}

void FreezeMeasureRange(int16_t first, int16_t last, int16_t mode, bool unfreezeFirst, bool clearBreaks) {
    if (first < 1 || last < first)
        return;
    for (int32_t m = first + 1; m <= last; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        if (clearBreaks && (spec.meflag & MeasureFlag::NewSystem)) {
            spec.meflag &= static_cast<uint16_t>(~MeasureFlag::NewSystem);
            spec.Save(m);
        }
        if (spec.newflag & MeasureNewFlag::NewPage) {
            last = static_cast<int16_t>(m - 1);
            break;
        }
    }
    if (unfreezeFirst) {
        UnfreezeMeasureRange(first, last);
        TruncateFrozenAt(first);
    }
    SaveFrozenRange(first, static_cast<int16_t>(last + 1), mode);
}

void TruncateFrozenAt(int16_t measure) {
    for (int16_t start : FrozenRangeStarts(1, static_cast<int16_t>(measure - 1))) {
        int16_t after = 0, mode = 0;
        if (LoadFrozenRange(start, after, mode) && after > measure)
            SaveFrozenRange(start, measure, kFrozenRangeMode);
    }
}

void SystemSpanOfMeasures(int16_t first, int16_t last, int16_t& spanStart, int16_t& spanEnd) {
    spanStart = spanEnd = 0;
    StaffSystemSpec system;
    if (system.LoadSystemOfMeasure(first))
        spanStart = system.mestart;
    StaffSystemSpec lastSystem;
    if (lastSystem.LoadSystemOfMeasure(last))
        spanEnd = static_cast<int16_t>(lastSystem.mend - 1);
}

namespace {

// The stretch a system's record stores for its measures at their own widths: 100 percent at the layout's font scaling
// of 100.
constexpr double kStoredFullStretch = 100.0 * 100.0;

// The least share of its spaced width a kept system may draw a measure at: four fifths. Tighter, its notes, dots,
// accidentals and beams crowd.
constexpr double kLeastShareOfSpacedWidth = 0.8;

// Whether a measure of the system would be drawn crushed: its width at the system's stretch under the least share of
// the width its spacing found.
bool CrushesAMeasure(const StaffSystemSpec& system) {
    const double stretch = system.GetHorzPercent() / kStoredFullStretch;
    for (int16_t m = system.mestart; m > 0 && m < system.mend; ++m) {
        MSPEC spec;
        LoadedBeatChart chart;
        if (!spec.Load(m) || !chart.Load(m) || chart.header.end <= 0)
            continue;
        const int32_t spaced = GetMeasureFrontSpace(spec) + GetMeasureBackSpace(spec) + chart.header.end;
        if (spec.measpace * stretch < spaced * kLeastShareOfSpacedWidth)
            return true;
    }
    return false;
}

} // namespace

int ReleaseSqueezedFrozenRanges() {
    StaffSystemSpec system;
    for (int32_t n = 1; n <= INT16_MAX && system.Load(static_cast<int16_t>(n)); ++n) {
        int16_t after = 0, mode = 0;
        if (system.mestart < 1 || !LoadFrozenRange(system.mestart, after, mode) || !CrushesAMeasure(system))
            continue;
        // The kept systems after it go too: once this one takes fewer measures, the next would start with the few
        // it left over, a system of its own.
        int released = 0;
        for (int16_t first : FrozenRangeStarts(system.mestart, INT16_MAX))
            if (LoadFrozenRange(first, after, mode)) {
                DeleteOtherRecords(OtherTag::FrozenMeasures, static_cast<uint16_t>(first));
                ++released;
            }
        return released;
    }
    return 0;
}
