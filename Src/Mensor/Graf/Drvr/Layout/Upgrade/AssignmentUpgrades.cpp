#include "Mensor/Graf/Drvr/Layout/Upgrade/AssignmentUpgrades.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

#include <cmath>
#include <vector>

namespace {
// A measure text: word 1 its horizontal place, word 2 its vertical offset.
constexpr int kMeasureTextPlaceWord = 1, kMeasureTextOffsetWord = 2;
// An expression assignment whose position is already a duration.
constexpr uint16_t kExpressionPositionIsDuration = 0x8000;
// A chord symbol: the fretboard's position words and the chord's own they become relative to.
constexpr int kChordFretboardWords[] = {6, 7};
constexpr int kChordPositionWords[] = {3, 4};
constexpr int16_t kChordPositionIncis = 2;
// A part's link state of a record that shows the score's values throughout.
constexpr int kChordPartFollowsScore = 2;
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

void ConvertExpressionOffsetsToMDUR() {
    AdvanceUpgradeProgress();
    const int measures = MSPEC::CountMeasures();
    for (int m = 1; m <= measures; ++m) {
        const auto measure = static_cast<int16_t>(m);
        const int count = CountMeasureExpressions(measure);
        for (int index = 0; index < count; ++index) {
            ScoreExpressionRecord a;
            if (!LoadMeasureExpression(measure, index, a) || (a.flag & kExpressionPositionIsDuration))
                continue;
            const int32_t x = a.GetPosition();
            if (x <= 0)
                continue;
            const int32_t position = MeasureXToMDUR(MSPEC(measure).measpace, x, GetExpressionStaff(a), measure, 0, 0);
            a.horzMdurOffLo = static_cast<uint16_t>(position & 0xFFFF);
            a.horzMdurOffHi = static_cast<int16_t>(position >> 16);
            SaveMeasureExpression(measure, index, a);
        }
    }
}

void UpgradeChordAssignmentsPerPart() {
    AdvanceUpgradeProgress();
    constexpr int kWords = ChordAssign::kWords;
    std::vector<eDetailKey> chords;
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::ChordAssign))
        if (key.inci % ChordAssign::kIncis == 0)
            chords.push_back(key);
    const auto* manager = dynamic_cast<const DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::ChordAssign));
    const int16_t follows[kWords] = {};
    for (const eDetailKey& chord : chords) {
        const auto c1 = static_cast<uint16_t>(chord.cmper1), c2 = static_cast<uint16_t>(chord.cmper2);
        ForEachPart([&](uint16_t part) {
            int16_t mask[kWords];
            std::fill(std::begin(mask), std::end(mask), int16_t{-1});
            if (part != SCORE_PART_ID) {
                if (!manager || manager->GetLinkStates(c1, c2, static_cast<int16_t>(part), chord.inci,
                                                       ChordAssign::kIncis, follows, follows) == kChordPartFollowsScore)
                    return true;
                // Words the part shows from the score were converted there already.
                manager->LoadMaskIncis(c1, c2, static_cast<int16_t>(part), chord.inci, ChordAssign::kIncis, mask,
                                       nullptr);
            }
            // The words lie in the chord's first two incidents; the third is left as it is.
            int16_t w[kWords];
            if (LoadDetailIncis(DetailTag::ChordAssign, c1, c2, chord.inci, kChordPositionIncis, w) !=
                kChordPositionIncis)
                return true;
            for (int k = 0; k < 2; ++k)
                if (mask[kChordFretboardWords[k]] != 0)
                    w[kChordFretboardWords[k]] =
                        static_cast<int16_t>(w[kChordFretboardWords[k]] - w[kChordPositionWords[k]]);
            SaveDetailIncis(DetailTag::ChordAssign, c1, c2, chord.inci, kChordPositionIncis, w);
            return true;
        });
    }
}
