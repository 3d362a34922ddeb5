/*
 * Answers questions about one laid-out staff system from its loaded spec, split record, staff list
 * and staff records, and reads and writes the split record itself. The split is stored under the
 * system number, and numbers below 1 are refused.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <algorithm>

bool FrozenSplit::Load(int16_t system) {
    *this = FrozenSplit();
    return system >= 1 && LoadOtherInci(OtherTag::FrozenSplit, static_cast<uint16_t>(system), 0, this);
}

bool FrozenSplit::Save(int16_t system) const {
    return system >= 1 && SaveOtherInci(OtherTag::FrozenSplit, static_cast<uint16_t>(system), 0, this);
}

void FrozenSplit::Delete(int16_t system) {
    if (system >= 1)
        DeleteOtherRecords(OtherTag::FrozenSplit, static_cast<uint16_t>(system));
}

int32_t StaffSystemLayout::SplitReached(int16_t measure) const {
    if (measure == 0 || spec.mend != measure)
        return 0;
    // The system's end measure is exclusive, so a measure it ends inside equals that end. The
    // continued part is tested first: a start of 200 and a width of 300 reach 500.
    if (split.postSplitMeas == measure)
        return split.postSplitWidth > 0 ? int32_t{split.postSplitStart} + split.postSplitWidth : 0;
    return split.preSplitMeas == measure ? std::max<int32_t>(split.preSplitWidth, 0) : 0;
}

const MeasureReport* StaffSystemLayout::FindMeasureReport(int16_t measure) const {
    for (const MeasureReport& r : measures)
        if (r.measure == measure)
            return &r;
    return nullptr;
}

bool StaffSystemLayout::IsStaffShown(int slot) const {
    if (slot < 0 || slot >= iuList.GetSize() || iuList[slot].IsSpecialStaff())
        return false;
    // A slot without a loaded staff record counts as shown.
    return slot >= staffSpecs.GetSize() || !staffSpecs[slot].IsHidden();
}

int StaffSystemLayout::CountShownStaves() const {
    int shown = 0;
    for (int slot = 0; slot < iuList.GetSize(); ++slot)
        shown += IsStaffShown(slot);
    return shown;
}

StaffSpecList StaffSystemLayout::SpecsAt(const MeasPoint& point) const {
    StaffSpecList specs;
    // If the list cannot be sized, the caller gets it as it stands, so check its size before
    // indexing.
    if (!specs.SetSize(iuList.GetSize(), true))
        return specs;
    for (int slot = 0; slot < iuList.GetSize(); ++slot)
        specs[slot] = iuList[slot].IsSpecialStaff() ? StaffSpec() : StaffSpec(iuList[slot].inst, point);
    return specs;
}
