/*
 * Loads and saves staff-group records and turns them into what one system draws. InitFromSystem
 * fills a SystemGroup by loading the spec, testing its measure range and trimming its slots to
 * shown staves; the bracket and name methods rely on those slots, so they need it to have returned
 * true first. LayoutName places the name without drawing it, and DrawName adds the output, the
 * marker and the report entry.
 */
#include "Mensor/Graf/Drvr/StaffGroup.h"

#include "Mensor/Edit/Entr/DetailData.h"
#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/RecordKeys.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/BracketShapes.h"
#include "Mensor/Graf/Drvr/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/NamePos.h"
#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Nutx/AlignedTextBlock.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int16_t kGroupTag = DetailTag::StaffGroup;
// Together the two masks clear 0x0B80 and set 0x0440, which leaves the barline-style bits at 01,
// ThroughGroup, whatever they held before.
constexpr uint16_t kPianoFlagKeep = 0xF47F;
constexpr uint16_t kPianoFlagSet = 0x0440;
} // namespace

// The record is read into a local first, so a missing or short one returns false and leaves this
// spec as it was.
bool GroupSpec::Load(int16_t group, uint16_t list) {
    GroupSpecData read;
    if (LoadDetailData(kGroupTag, list, static_cast<uint16_t>(group), 0, &read, sizeof read) != sizeof read)
        return false;
    *static_cast<GroupSpecData*>(this) = read;
    unused = 0;
    return true;
}

bool GroupSpec::Save(int16_t group, uint16_t list) const {
    GroupSpecData data = *this;
    data.unused = 0;
    return SaveDetailData(kGroupTag, list, static_cast<uint16_t>(group), 0, &data, sizeof data) > 0;
}

void GroupSpec::SetPianoDefaults() {
    fullNameXadj = -48;
    bracket.bracpos = kDefaultBracketPos;
    bracFlag |= BracketFlag::ShowOnSingleStaff;
    flag = static_cast<uint16_t>((flag & kPianoFlagKeep) | kPianoFlagSet);
    bracket.id = BracketKind::Piano;
}

// The value is cut to its two bits: style 1 is stored as 0x0400, and 5 would be stored as 1 too.
// The other flag bits stay.
void GroupSpec::SetBarlineStyle(int style) {
    flag = static_cast<uint16_t>((flag & ~GroupFlag::BarlineStyleMask) |
                                 ((style << GroupFlag::BarlineStyleShift) & GroupFlag::BarlineStyleMask));
}

// Both ends are inclusive; the default end 0x7FFF keeps a group open to the end of the piece.
bool GroupSpec::CoversMeasure(int16_t measure) const {
    return startMeas <= measure && measure <= endMeas;
}

void GroupSpec::GetSlots(uint16_t list, int& startSlot, int& endSlot) const {
    IULIST staves(list);
    startSlot = staves.FindStaff(startInst, -1);
    endSlot = staves.FindStaff(endInst, -1);
    // One missing end staff is enough to give 0 and 0, so callers need to test just one of the
    // two.
    if (startSlot <= 0 || endSlot <= 0) {
        startSlot = endSlot = 0;
        return;
    }
    if (endSlot < startSlot)
        std::swap(startSlot, endSlot);
}

// The scan starts afresh on each call, and the number passed in is the only position kept: pass
// the last result back to go on. Testing inci 0 returns a group once even if it has further incis.
// On false the number is unchanged.
bool GetNextGroupId(int16_t& group, uint16_t list) {
    eDetailKey key;
    while (NextDetailInciOfCmper1(key, kGroupTag, list))
        if (key.cmper1 == static_cast<int16_t>(list) && key.inci == 0 && key.cmper2 > group) {
            group = key.cmper2;
            return true;
        }
    return false;
}

bool SystemGroup::InitFromSystem(const StaffSystemInfo& system, int16_t group) {
    groupNumber = group;
    // Only the system's first measure is tested, so a group that starts in the system's second
    // measure is not shown on it.
    if (!spec.Load(group, kScoreIUList) || !spec.CoversMeasure(system.firstMeasure))
        return false;
    int start = 0, end = 0;
    spec.GetSlots(system.spec.GetIUListId(), start, end);
    if (start == 0)
        return false;
    // GetSlots counts from 1, while the system's staves count from 0.
    firstSlot = start - 1, lastSlot = end - 1;
    // Hidden staves are trimmed from both ends but not from the middle: slots 2 to 5 with 2 and 5
    // hidden become 3 to 4. If none is shown, the first passes the last and the group is dropped.
    while (firstSlot <= lastSlot && !system.IsStaffShown(firstSlot))
        ++firstSlot;
    while (lastSlot >= firstSlot && !system.IsStaffShown(lastSlot))
        --lastSlot;
    return firstSlot <= lastSlot;
}

bool SystemGroup::DrawsBracket() const {
    return spec.bracket.id != BracketKind::None &&
           ((spec.bracFlag & BracketFlag::ShowOnSingleStaff) || firstSlot != lastSlot);
}

bool SystemGroup::DrawBracketObject(const StaffSystemInfo& system, bool draw) const {
    if (!DrawsBracket())
        return false;
    BeginObjectMarker(ObjectKind::GroupBracket, 0);
    int32_t top = system.StaffTop(firstSlot) + spec.bracTop;
    // Heights grow upward, so the last staff's bottom is its top less the staff height.
    int32_t bottom = system.StaffTop(lastSlot) - kStaffHeight + spec.bracBot;
    DrawBracket(spec.bracket.id, top, bottom, system.leftX + spec.bracket.bracpos, draw);
    AddDisplayListMarkerEnd();
    return true;
}

bool SystemGroup::LayoutName(ALIGNED_TEXT_BLOCK& block, const StaffSystemInfo& system, bool full) const {
    const int16_t id = full ? spec.fullNameID : spec.abrvNameID;
    if (id == 0 || (spec.flag & GroupFlag::NameHidden))
        return false;
    GroupNameDefault position;
    if (spec.flag & (full ? GroupFlag::FullNameOwnPosition : GroupFlag::AbbrvNameOwnPosition)) {
        // The full name's justification sits in the lowest three bits and needs no shift; the
        // abbreviated one is moved down by 3, so 0x0028 gives 5.
        const int justification =
            full ? spec.flag & GroupFlag::FullJustificationMask
                 : (spec.flag & GroupFlag::AbbrvJustificationMask) >> GroupFlag::AbbrvJustificationShift;
        const int alignment =
            full ? spec.auxFlag & GroupAuxFlag::FullAlignmentMask
                 : (spec.auxFlag & GroupAuxFlag::AbbrvAlignmentMask) >> GroupAuxFlag::AbbrvAlignmentShift;
        position.Set(full ? spec.fullNameXadj : spec.abrvNameXadj, full ? spec.fullNameYadj : spec.abrvNameYadj,
                     justification, alignment,
                     spec.auxFlag & (full ? GroupAuxFlag::FullExpand : GroupAuxFlag::AbbrvExpand));
    } else {
        position = GetGroupNameDefault(!full);
    }
    const int32_t top = system.StaffTop(firstSlot), bottom = system.StaffTop(lastSlot) - kStaffHeight;
    // The anchor is halfway between the first staff's top and the last staff's bottom: -100 and
    // -500 give -300 before the vertical adjustment.
    block.SetAnchor(system.leftX + position.horizAdjust, position.vertAdjust + (top + bottom) / 2,
                    position.GetAlignment(), TextAlign::Center);
    if (!block.LoadTextBlockCurrent(static_cast<uint16_t>(id)))
        return false;
    block.SetJustification(position.GetJustification());
    block.Layout();
    block.Place();
    return true;
}

bool SystemGroup::DrawName(const StaffSystemInfo& system, bool full) const {
    ALIGNED_TEXT_BLOCK block;
    // Layout comes before the marker is opened, so a group without a name leaves no empty marker
    // pair.
    if (!LayoutName(block, system, full))
        return false;
    const MarkerKey marker = BeginObjectMarker(ObjectKind::GroupName, kNewMarker);
    BoundsRecorder bounds;
    bounds.Start(BoundsKind::Character);
    block.Draw(false, nullptr, 0, 0);
    bounds.Stop(true);
    // The marker id ties this report entry to the drawn object in the display list.
    GetCurrentReportTable().groupNames.push_back(
        GroupNameReport{bounds.GetBounds(), spec.startInst, spec.endInst, groupNumber, system.system, marker.id});
    AddDisplayListMarkerEnd();
    return true;
}
