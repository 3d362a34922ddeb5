#pragma once
// Scores whose layout tests bring up to date: one staff of empty measures of set widths, new pages where asked, and
// frozen systems, and what their layout records say (the measure ranges of the systems, those of page 1, the staves
// of a part's list).

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

inline constexpr int16_t kNarrowMeasure = 300;
inline constexpr int16_t kWideMeasure = 900;

inline void SetMeasureWidths(int16_t first, int16_t last, int16_t width) {
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec(m);
        spec.measpace = width;
        ASSERT_TRUE(spec.Save());
    }
}

inline void BreakPageAt(int16_t measure, bool on) {
    MSPEC spec(measure);
    spec.newflag =
        static_cast<uint16_t>(on ? spec.newflag | MeasureNewFlag::NewPage : spec.newflag & ~MeasureNewFlag::NewPage);
    ASSERT_TRUE(spec.Save());
}

// A backward repeat at the end of the measure that jumps back while the pass is below 2: the measure plays twice.
inline void BackwardRepeatOnce(int16_t measure) {
    MSPEC spec(measure);
    spec.SetMeasureFlag8(true);
    spec.meflag |= MeasureFlag::BackwardRepeat;
    ASSERT_TRUE(spec.Save());
    RepeatBack back;
    back.words[RepeatBack::kFlagWord] = static_cast<int16_t>(2 << RepeatBack::kPassConditionShift);
    back.actuate() = 2;
    ASSERT_TRUE(back.Save(static_cast<uint16_t>(measure)));
}

// One staff of narrow empty measures, a new page at each of the measures named.
inline void BuildPagedScore(int measures, std::initializer_list<int16_t> pageBreaks) {
    ScoreBuilder builder;
    builder.Measures(measures).Staff(1);
    SetMeasureWidths(1, static_cast<int16_t>(measures), kNarrowMeasure);
    for (int16_t at : pageBreaks)
        BreakPageAt(at, true);
}

// A freeze record: the system from the first measure ends before after.
inline void FreezeSystem(int16_t first, int16_t after) {
    const int16_t words[6] = {after};
    ASSERT_TRUE(SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, words));
}

// The measure ranges (first, after the last) of the systems of the current part, in system order.
inline std::vector<std::pair<int16_t, int16_t>> SystemRanges() {
    std::vector<std::pair<int16_t, int16_t>> ranges;
    for (int16_t n = 0; StaffSystemSpec::StepNext(n);)
        ranges.emplace_back(StaffSystemSpec(n).mestart, StaffSystemSpec(n).mend);
    return ranges;
}

// Those of the systems of page 1: up to the first system of page 2.
inline std::vector<std::pair<int16_t, int16_t>> PageOneSystems() {
    auto ranges = SystemRanges();
    const int16_t next = PageSpec(2).stavestr;
    if (next > 1 && static_cast<size_t>(next - 1) < ranges.size())
        ranges.resize(static_cast<size_t>(next - 1));
    return ranges;
}

// The staves of the score's instrument-use list as the part holds it, in order (the current part kept).
inline std::vector<int16_t> ScoreListStaves(uint16_t part) {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(part, false);
    const IULIST list(kScoreIUList);
    std::vector<int16_t> staves;
    for (int i = 0; i < list.GetSize(); ++i)
        staves.push_back(list[i].inst);
    SetCurrentPart(entered, false);
    return staves;
}
