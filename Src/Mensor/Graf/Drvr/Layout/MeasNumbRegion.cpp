#include "Mensor/Graf/Drvr/Layout/MeasNumbRegion.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/OtherMultiInci.h"
#include "Mensor/File/RecordTags.h"

#include <vector>

namespace {

uint16_t CmperOf(int index) {
    return static_cast<uint16_t>(index + 1);
}

} // namespace

bool MeasNumbRegion::Load(int index) {
    *this = MeasNumbRegion();
    if (index < 0 || index >= kLastRegionNumber)
        return false;
    return LoadOtherMultiInci(OtherTag::MeasNumbRegion, CmperOf(index), 0, this, sizeof *this) > 0;
}

bool MeasNumbRegion::Save(int index) const {
    if (index < 0 || index >= kLastRegionNumber)
        return false;
    return SaveOtherMultiInci(OtherTag::MeasNumbRegion, CmperOf(index), 0, this, sizeof *this) > 0;
}

int16_t MeasNumbRegionList::Load(int16_t measure, bool includeTimeCode) {
    regions.SetSize(0);
    // The record each kept region came from.
    std::vector<int> sources;
    MeasNumbRegion region;
    for (int index = 0; region.Load(index); ++index) {
        if (!includeTimeCode && (region.flag & MeasNumbRegion::kTimeCodeFlag))
            continue;
        if (measure != 0 && !region.Covers(measure))
            continue;
        if (regions.Append(region) < 0)
            break;
        sources.push_back(index);
    }
    if (Number())
        for (int i = 0; i < regions.GetSize(); ++i)
            regions[i].Save(sources[static_cast<size_t>(i)]);
    return Count();
}

int MeasNumbRegionList::PresentCount() const {
    int n = 0;
    while (n < regions.GetSize() && regions[n].IsPresent())
        ++n;
    return n;
}

bool MeasNumbRegionList::Number() {
    const int present = PresentCount();
    std::vector<bool> taken(MeasNumbRegion::kLastRegionNumber + 1, false);
    for (int i = 0; i < present; ++i)
        if (regions[i].region > 0 && regions[i].region <= MeasNumbRegion::kLastRegionNumber)
            taken[static_cast<size_t>(regions[i].region)] = true;
    bool numbered = false;
    int16_t next = 1;
    for (int i = 0; i < present; ++i) {
        if (regions[i].region != 0)
            continue;
        while (next <= MeasNumbRegion::kLastRegionNumber && taken[static_cast<size_t>(next)])
            ++next;
        if (next > MeasNumbRegion::kLastRegionNumber)
            break;
        regions[i].region = next;
        taken[static_cast<size_t>(next)] = true;
        numbered = true;
    }
    return numbered;
}

bool MeasNumbRegionList::GetRegion(int index, MeasNumbRegion& out) const {
    if (index < 0 || index >= PresentCount())
        return false;
    out = regions[index];
    return true;
}

bool MeasNumbRegionList::SetRegion(int index, const MeasNumbRegion& region) {
    if (index < 0 || index >= regions.GetSize())
        return false;
    regions[index] = region;
    return true;
}

int16_t MeasNumbRegionList::AppendRegion(const MeasNumbRegion& region) {
    return static_cast<int16_t>(regions.Append(region));
}

void MeasNumbRegionListEditor::Save() {
    DeleteAllOthersOfTag(OtherTag::MeasNumbRegion);
    Number();
    const int present = PresentCount();
    for (int i = 0; i < present; ++i)
        regions[i].Save(i);
}
