#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"

#include <algorithm>

namespace {

// What a new measure takes over from its template besides the time signatures: the positioning bits of the
// first flag word and the shown displayed time signature.
constexpr uint16_t kCopiedAuxBits = 0x000F;
constexpr uint16_t kCopiedNewBits = MeasureNewFlag::ShowsDisplayTimeSig;

MSPEC NewMeasureFrom(int templateMeasure) {
    const MSPEC source(templateMeasure);
    MSPEC made;
    made.ResetToDefaults();
    made.measpace = source.measpace;
    made.auxflag = static_cast<uint16_t>((made.auxflag & ~kCopiedAuxBits) | (source.auxflag & kCopiedAuxBits));
    made.newflag = static_cast<uint16_t>((made.newflag & ~kCopiedNewBits) | (source.newflag & kCopiedNewBits));
    made.CopyTimeSigFrom(source);
    made.CopyDisplayTimeSigFrom(source);
    return made;
}

// Each staff with its own keys or times keeps those of the measure before.
void CarryStaffSignatures(int16_t measure) {
    StaffSpecList specs;
    specs.Build(kScoreIUList, MeasPoint{measure, 0});
    const IULIST list(kScoreIUList);
    for (int i = 0; i < list.GetSize() && i < specs.GetSize(); ++i) {
        if (list[i].IsSpecialStaff() || !(specs[i].instflag & (IndependentFlag::Key | IndependentFlag::Time)))
            continue;
        FLOATS floats;
        if (floats.Load(list[i].inst, static_cast<int16_t>(measure - 1)))
            floats.Save(list[i].inst, measure);
    }
}

} // namespace

int16_t InsertMeasureSpecs(int16_t count, bool copy, int16_t measure) {
    const int measures = MSPEC::CountMeasures();
    const int after = measure > 0 ? std::min(measure - 1, measures) : measures;
    MSPEC made;
    made.ResetToDefaults();
    if (copy && measures > 0)
        made = NewMeasureFrom(after == 0 ? 1 : after);
    for (int i = after + 1; i <= after + count; ++i) {
        // The first takes the composite-meter records made for it, every other one copies of its own.
        MSPEC each = made;
        if (i > after + 1)
            each.DuplicateComposites();
        each.Insert(i);
    }
    return static_cast<int16_t>(after + 1);
}

int16_t AddMeasures(int16_t count, bool updateLayout, int16_t before) {
    const int measures = MSPEC::CountMeasures();
    const int16_t first = InsertMeasureSpecs(count, true, before);
    if (measures > 0) {
        for (int i = first; i < first + count; ++i)
            CarryStaffSignatures(static_cast<int16_t>(i));
    } else {
        const IULIST list(kScoreIUList);
        for (int i = 0; i < list.GetSize(); ++i)
            if (!list[i].IsSpecialStaff())
                SyncIndependentSignatures(list[i].inst, 1, count);
    }
    if (updateLayout)
        UpdateLayout(true, static_cast<int16_t>(PageSpec::CountPages()), kToLastPage, false, true);
    return first;
}
