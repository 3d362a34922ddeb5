/*
 * Finds the shown staves that a staff group spans in a system, and draws the group's bracket and
 * name against them. One of the two Init methods has to return true first, since the drawing code
 * reads the spec and slots it fills in; a false return can leave the object half filled. Drawing
 * takes the staff heights afresh from the system passed in, and adds the recorded bounds to the
 * current report table. Heights grow upwards, so a staff's bottom is its top less kStaffHeight.
 */
#include "Mensor/Graf/Drvr/Notation/SystemGroup.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"

#include <algorithm>
#include <limits>

bool SystemGroup::InitFromSystem(const StaffSystemInfo& system, int16_t group) {
    groupNumber = group;
    if (!spec.Load(group, kScoreIUList) || !spec.CoversMeasure(system.firstMeasure))
        return false;
    // The slots come back counted from 1, with a start of 0 for none, hence the shift below: 3 to
    // 5 become 2 to 4.
    int start = 0, end = 0;
    spec.GetSlots(system.spec.GetIUListId(), start, end, true);
    if (start == 0)
        return false;
    firstSlot = start - 1, lastSlot = end - 1;
    // Only the ends are trimmed: if slot 2 of 2 to 4 is hidden the range becomes 3 to 4, but a
    // hidden staff between two shown ones stays inside it. When none is shown the two ends cross.
    while (firstSlot <= lastSlot && !system.IsStaffShown(firstSlot))
        ++firstSlot;
    while (lastSlot >= firstSlot && !system.IsStaffShown(lastSlot))
        --lastSlot;
    if (firstSlot > lastSlot)
        return false;
    systemNumber = system.system;
    systemSpec = system.spec;
    topY = system.topY, x = system.leftX;
    firstTop = system.StaffTop(firstSlot);
    lastBottom = system.StaffTop(lastSlot) - kStaffHeight;
    return true;
}

// Works without a StaffSystemInfo: it takes the hidden state from the staff records, and does not
// test whether the group covers the system's measures.
bool SystemGroup::InitFromStore(uint16_t list, int16_t system, int16_t group, int32_t top, int32_t anchorX,
                                const StaffSystemSpec* givenSpec) {
    groupNumber = group;
    if (!spec.Load(group, kScoreIUList))
        return false;
    int start = 0, end = 0;
    spec.GetSlots(list, start, end, true);
    if (start == 0)
        return false;
    IULIST staves(list);
    auto shown = [&](int slot) {
        const INSTUSED& entry = staves[slot];
        return !entry.IsSpecialStaff() && !StaffSpec(entry.inst).IsHidden();
    };
    firstSlot = start - 1, lastSlot = end - 1;
    while (firstSlot <= lastSlot && !shown(firstSlot))
        ++firstSlot;
    while (lastSlot >= firstSlot && !shown(lastSlot))
        --lastSlot;
    if (firstSlot > lastSlot)
        return false;
    systemNumber = system;
    if (givenSpec)
        systemSpec = *givenSpec;
    else
        systemSpec.Load(system);
    topY = top, x = anchorX;
    // separ is added to the system's top and is lower for lower staves: with top at 0 and separ at
    // -300, the staff's top is -300.
    firstTop = top + staves[firstSlot].separ;
    lastBottom = top + staves[lastSlot].separ - kStaffHeight;
    return true;
}

// Compares the trimmed slots, so a group of three staves with one shown counts as a single staff
// and needs the flag.
bool SystemGroup::DrawsBracket() const {
    return spec.bracket.id != BracketKind::None &&
           ((spec.bracFlag & BracketFlag::ShowOnSingleStaff) || firstSlot != lastSlot);
}

// The test comes before the marker is opened, so a group without a bracket leaves no empty marker
// pair. The draw flag reaches only the bracket call; the marker and the report entry are made
// either way.
bool SystemGroup::DrawBracketObject(const StaffSystemInfo& system, bool draw) const {
    if (!DrawsBracket())
        return false;
    const MarkerKey marker = BeginObjectMarker(ObjectKind::GroupBracket, 0);
    BoundsRecorder bounds;
    bounds.Start(BoundsKind::Character);
    const BracketEntry bracket{spec.bracket.id, spec.bracket.bracpos, spec.bracTop, spec.bracBot};
    bracket.DrawGroupBracket(system.StaffTop(firstSlot), system.StaffTop(lastSlot) - kStaffHeight, system.leftX, draw);
    bounds.Stop(true);
    GetCurrentReportTable().groupBrackets.push_back(
        GroupBracketReport{bounds.GetBounds(), spec.startInst, spec.endInst, groupNumber, system.system, marker.id});
    AddDisplayListMarkerEnd();
    return true;
}

namespace {

// A staff space between a group's name and the staff names beside it.
constexpr int32_t kGroupNameGap = 24;

// Here top is the larger value. Boxes that only touch do not overlap: 100 to 50 and 50 to 0
// compare 50 < 50, which is false.
bool OverlapVertically(const RECT& a, const RECT& b) {
    return std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

} // namespace

// A name at the default position stands left of every staff name at its height, as an engraver sets a bracketed
// group's name beside its staves' names.
void KeepClearOfStaffNames(ALIGNED_TEXT_BLOCK& block, const StaffSystemInfo& system, bool abbreviated) {
    const RECT own = block.GetBoundsOnPage();
    int32_t limit = std::numeric_limits<int32_t>::max();
    for (int slot = 0; slot < system.iuList.GetSize(); ++slot) {
        if (system.iuList[slot].IsSpecialStaff() || !system.IsStaffShown(slot))
            continue;
        ALIGNED_TEXT_BLOCK name;
        bool hidden = false;
        if (!system.LayOutSystemStaffName(system.iuList[slot].inst, system.leftX, system.StaffTop(slot), abbreviated,
                                          false, name, hidden) ||
            hidden)
            continue;
        const RECT other = name.GetBoundsOnPage();
        if (other.right > other.left && OverlapVertically(own, other))
            limit = std::min(limit, other.left);
    }
    // Moves left only: with own.right at 500 and limit at 510, the name must end at 486, so the
    // anchor moves by 14; a name ending at 480 stays. A limit still at the maximum means that no
    // staff name stood at this height.
    if (limit != std::numeric_limits<int32_t>::max() && own.right > limit - kGroupNameGap)
        block.MoveAnchor(POINT{block.anchorX - (own.right - (limit - kGroupNameGap)), block.anchorY});
}

bool SystemGroup::LayoutName(ALIGNED_TEXT_BLOCK& block, const StaffSystemInfo& system, bool full) const {
    const int16_t id = full ? spec.fullNameID : spec.abrvNameID;
    if (id == 0 || (spec.flag & GroupFlag::NameHidden))
        return false;
    GroupNameDefault position;
    if (spec.flag & (full ? GroupFlag::FullNameOwnPosition : GroupFlag::AbbrvNameOwnPosition)) {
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
    block.SetAnchor(system.leftX + position.horizAdjust, position.vertAdjust + (top + bottom) / 2,
                    position.GetAlignment(), TextAlign::Center);
    if (!block.LoadTextBlockCurrent(static_cast<uint16_t>(id)))
        return false;
    block.SetJustification(position.GetJustification());
    block.Layout();
    // KeepClearOfStaffNames reads the block's bounds on the page, so it has to follow Place. A
    // name with its own position is not moved.
    block.Place();
    if (!(spec.flag & (full ? GroupFlag::FullNameOwnPosition : GroupFlag::AbbrvNameOwnPosition)))
        KeepClearOfStaffNames(block, system, !full);
    return true;
}

// The layout comes before the marker, so a hidden or missing name adds neither marker nor report.
bool SystemGroup::DrawName(const StaffSystemInfo& system, bool full) const {
    ALIGNED_TEXT_BLOCK block;
    if (!LayoutName(block, system, full))
        return false;
    const MarkerKey marker = BeginObjectMarker(ObjectKind::GroupName, kNewMarker);
    BoundsRecorder bounds;
    bounds.Start(BoundsKind::Character);
    block.DrawUnclipped();
    bounds.Stop(true);
    GetCurrentReportTable().groupNames.push_back(
        GroupNameReport{bounds.GetBounds(), spec.startInst, spec.endInst, groupNumber, system.system, marker.id});
    AddDisplayListMarkerEnd();
    return true;
}
