#include "Mensor/Graf/Drvr/Layout/AssignmentUpgrades.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/PageSpecs.h"

#include <cmath>

namespace {
// A measure text: word 1 its horizontal place, word 2 its vertical offset.
constexpr int kMeasureTextPlaceWord = 1, kMeasureTextOffsetWord = 2;
} // namespace

void ConvertMeasureTextPositions() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::MeasureTextAssign, [](const eDetailKey& key, int16_t* w) {
        const auto staff = static_cast<int16_t>(key.cmper1), measure = static_cast<int16_t>(key.cmper2);
        const int32_t position = MeasureXToMDUR(MSPEC(measure).measpace, w[kMeasureTextPlaceWord], staff, measure,
                                                MapFlag::AllowNegative, 0);
        // The offset was drawn at the staff's size; the current layout scales it by that size.
        if (const int16_t percent = GetMeasureStaffPercent(measure, staff); percent != 0)
            w[kMeasureTextOffsetWord] = static_cast<int16_t>(std::lround(w[kMeasureTextOffsetWord] * 100.0 / percent));
        w[kMeasureTextPlaceWord] = static_cast<int16_t>(position);
        return true;
    });
}
