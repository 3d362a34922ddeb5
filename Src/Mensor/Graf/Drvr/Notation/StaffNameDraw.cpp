/*
 * Chooses a staff's name text and position, lays the text out and draws it beside the system.
 * DrawStaffName goes through LayOutSystemStaffName, LayOutStaffNameFor and LayOutStaffName, each
 * settling one part of the choice and returning false when no name is to be shown. RoomForNames
 * uses the same layout without drawing, so the room a system reserves agrees with the names it
 * draws. A drawn name is reported both in the current report table and in the slot's staff info.
 */
#include "Mensor/Graf/Drvr/Notation/StaffNameDraw.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SystemGroup.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"

#include <algorithm>

namespace {

// Hidden names are shown greyed on the screen.
constexpr TextColor kHiddenNameColor{128, 128, 128, 0};
constexpr int32_t kThirdViewMode = 3;
// The display colour of staff names.
constexpr int32_t kStaffNameColorCategory = 16;

TextColor TextColorOf(COLORREF color) {
    return TextColor{static_cast<uint8_t>(RedOf(color)), static_cast<uint8_t>(GreenOf(color)),
                     static_cast<uint8_t>(BlueOf(color)), 0};
}

// The name position that applies: the record's own, or the document's default with the record's hidden bit.
NamePos ResolvedPosition(const StaffRecordRef& ref, bool abbreviated) {
    const int16_t defaultTag = abbreviated ? OtherTag::StaffAbbrvNamePos : OtherTag::StaffFullNamePos;
    NamePos position;
    const bool loaded = ref.tag != kNoTag && position.Load(ref.tag, static_cast<uint16_t>(ref.cmper));
    // A record that loads but has no position of its own still contributes its hidden bit. The bit
    // is read before SetDefaults and set again after it, so the default position cannot decide
    // whether this name is hidden.
    if (!loaded || !position.UsesOwnPosition()) {
        const bool hidden = loaded && position.IsHidden();
        position.SetDefaults(defaultTag);
        position.SetHidden(hidden);
    }
    return position;
}

} // namespace

bool LayOutStaffName(ALIGNED_TEXT_BLOCK& block, int16_t staff, int32_t x, int32_t y, bool abbreviated, int16_t textId,
                     bool& hidden, bool& expanded, bool showDefault, const NamePos& position, bool autoNumber) {
    // Both results are set before the first return, so callers can read them even when no name is
    // laid out.
    hidden = position.IsHidden();
    expanded = position.IsExpanded();
    const bool screen = IsScreenOutput();
    if (hidden && !screen)
        return false;
    const int justification = position.GetJustification();
    const int32_t anchorX = x + position.horizAdjust, anchorY = y + position.vertAdjust;
    if (hidden)
        block.defaultStyle.color = kHiddenNameColor;
    block.SetAnchor(anchorX, anchorY, position.GetAlignment(), TextAlign::LeftOrTop);
    // Text id 0 and a text block that cannot be loaded both go on to the default name below.
    if (textId != 0 && block.LoadTextBlockCurrent(static_cast<uint16_t>(textId))) {
        block.SetJustification(justification);
        // Staves that belong to a multi-staff instrument group get no automatic number of their
        // own.
        if (autoNumber && FindMultiStaffInstGroupOfStaff(staff) == 0)
            AppendAutoNumber(block, staff);
        block.Layout();
        block.Place();
        return true;
    }
    if (!showDefault || !screen)
        return false;
    // The next call reads caret commands in its text, so carets in the name itself are escaped
    // first.
    const std::u16string name = CaretEscaped(GetDefaultStaffName(staff, abbreviated));
    block.SetFromCaretText(name.c_str(), GetDefaultStaffNameFont(abbreviated), block.defaultStyle.color, justification,
                           true);
    block.definition.flag &= static_cast<uint16_t>(~TextBlockFlag::DrawBorder);
    block.Layout();
    block.SetAnchor(anchorX, anchorY, position.GetAlignment(), TextAlign::LeftOrTop);
    block.Place();
    // A default name only helps on the screen: where its position would put it past the page's left edge, it
    // starts at the edge (the page view places later pages to the right of the first). The scroll view has no
    // page.
    const IMTReportTable& table = GetCurrentReportTable();
    int32_t pageLeft = 0;
    for (const ArrangedPage& shown : table.pageObjects)
        if (shown.page == table.page)
            pageLeft = shown.x;
    // With the page's left edge at 0, an origin of -30 and a left bound of -10, the overhang is 40
    // and the anchor moves 40 to the right. A name already inside the page gives zero or less and
    // stays.
    const int32_t overhang = pageLeft - (block.originX + block.bounds.left);
    if (table.page > 0 && overhang > 0)
        block.MoveAnchor(POINT{block.anchorX + overhang, block.anchorY});
    return true;
}

bool LayOutStaffNameFor(ALIGNED_TEXT_BLOCK& block, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                        const StaffSpec& spec, bool& hidden, bool& expanded, bool showDefault, const NamePos* position,
                        bool autoNumber) {
    const int16_t textId = abbreviated ? spec.abbrvName : spec.fullName;
    const NamePos resolved =
        position ? *position : ResolvedPosition(abbreviated ? spec.abbrvNamePos : spec.fullNamePos, abbreviated);
    return LayOutStaffName(block, staff, x, y, abbreviated, textId, hidden, expanded, showDefault, resolved,
                           autoNumber);
}

bool StaffSystemInfo::LayOutSystemStaffName(int16_t staff, int32_t x, int32_t y, bool abbreviated, bool showDefault,
                                            ALIGNED_TEXT_BLOCK& block, bool& hidden) const {
    int slot = 0;
    while (slot < iuList.GetSize() && (iuList[slot].IsSpecialStaff() || iuList[slot].inst != staff))
        ++slot;
    // The specs are looked up by the list's slot number, so the slot has to exist in both lists.
    if (slot >= iuList.GetSize() || slot >= staffSpecs.GetSize())
        return false;
    const StaffSpec& spec = staffSpecs[slot];
    // The two flags work in opposite ways: a part shows the name only when its flag is set, while
    // the score shows it unless its flag is set.
    if (GetCurrentPartId() != 0 ? !(spec.flag & StaffFlag::NamesInParts) : (spec.instflag & StaffInstFlag::NamesHidden))
        return false;
    bool expanded = false;
    // A staff with an instrument style at the system's first measure is not numbered
    // automatically.
    const bool numbered = !HasInstrumentStyleAt(staff, MeasPoint{firstMeasure, 0});
    return LayOutStaffNameFor(block, staff, x, y, abbreviated, spec, hidden, expanded, showDefault, nullptr, numbered);
}

int32_t StaffSystemInfo::RoomForNames(int32_t left, int32_t printableLeft, bool abbreviated) const {
    // The room is the farthest reach left of the printable edge: with the edge at 100 and a name
    // starting at 40 it is 60. Names that start right of the edge give negative values, which the
    // maximum with 0 discards.
    int32_t room = 0;
    for (int slot = 0; slot < iuList.GetSize(); ++slot) {
        if (iuList[slot].IsSpecialStaff() || !IsStaffShown(slot))
            continue;
        ALIGNED_TEXT_BLOCK block;
        bool hidden = false;
        // Names that only the screen shows take no room: the page is laid out as it prints.
        if (LayOutSystemStaffName(iuList[slot].inst, left, StaffTop(slot), abbreviated, false, block, hidden) &&
            !hidden)
            room = std::max(room, printableLeft - (block.originX + block.bounds.left));
    }
    // The groups' names as well, as the system draws them.
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        SystemGroup shown;
        ALIGNED_TEXT_BLOCK block;
        if (shown.InitFromSystem(*this, group) && shown.LayoutName(block, *this, !abbreviated))
            room = std::max(room, printableLeft - (block.originX + block.bounds.left));
    }
    return room;
}

bool StaffSystemInfo::DrawStaffName(int16_t staff, int32_t x, int32_t y, bool abbreviated, uint32_t markerId) {
    IMTReportTable& table = GetCurrentReportTable();
    // The view mode of the pass being drawn, else the window's.
    const int32_t viewMode =
        table.viewModeOverride >= 0 ? table.viewModeOverride : Subsystem<ApplicationServices>().GetCurrentViewMode();
    if (IsScreenOutput() && viewMode == kThirdViewMode)
        return false;
    // A page shows on the screen as it prints: the default names of unnamed staves only label the scroll views, whose
    // pass draws no page.
    const bool showDefault = GetShowDefaultStaffNames() && table.page == 0;
    ALIGNED_TEXT_BLOCK block;
    bool hidden = false;
    if (!LayOutSystemStaffName(staff, x, y, abbreviated, showDefault, block, hidden))
        return false;
    // The marker is opened only after the layout has succeeded, so the early returns above leave
    // none open. The end marker below closes it.
    const MarkerKey marker = BeginObjectMarker(ObjectKind::StaffName, markerId);
    BoundsRecorder bounds;
    bounds.Start(BoundsKind::Character);
    // SetDisplayColor changes the shared draw colour, from which the text colour is then taken.
    // The saved colour is put back once the name is drawn and reported.
    const COLORREF saved = GetDrawColor();
    SetDisplayColor(kStaffNameColorCategory, hidden, false, 0);
    block.defaultStyle.color = TextColorOf(GetDrawColor());
    block.DrawUnclipped();
    bounds.Stop(true);
    table.staffNames.push_back(StaffNameReport{system, staff, marker.id, bounds.GetBounds(), hidden});
    StaffName_Object name(system, staff);
    name.reportId = static_cast<int32_t>(marker.id);
    name.SetBoundsFromIntRect(bounds.GetBounds());
    // The name is matched to its slot through the staff list, so RebuildStaffInfos must have run
    // for this system.
    UpdateStaffName(iuList.FindStaff(staff, -1), name);
    SetDrawColor(saved);
    AddDisplayListMarkerEnd();
    return true;
}

bool StaffSystemInfo::DrawStaffNameInSystem(int16_t staff, int32_t x, int32_t y, uint32_t markerId) {
    return DrawStaffName(staff, x, y, !StaffSystemSpec::UsesFullStaffNames(system), markerId);
}
