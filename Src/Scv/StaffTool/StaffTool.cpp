/*
 * Turns clicks, keys, menu commands and item drags into edits of staves, names, groups and staff
 * styles. Handlers find or select handles first, then call commands that act on the selection; a
 * command that none of them takes falls through to EditSelectTool. Edits made here end in
 * AfterStaffToolChange, which lays out the views and builds the handles anew, so a handle pointer
 * must not be used after an edit. The hooks around view updates and page drawing keep handles and
 * style bands in step with the page.
 */
#include "Scv/StaffTool/StaffTool.h"
#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffOperations.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/UiTextHelpers.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Dialogs/ScoreManagerCells.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/StaffTool/StaffToolUtil.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// The context menus of the handles (sub-menus of the context-menu resource).
constexpr int kStaffMenu = 35, kPercussionStaffMenu = 36, kGroupFullNameMenu = 37, kGroupAbbrvNameMenu = 38,
              kBracketMenu = 39, kFullNameMenu = 40, kAbbrvNameMenu = 41;
// The commands the tool takes without acting.
constexpr int32_t kIgnoredCommands[] = {28006, 28011, 28022, 53123, 53124, 53145, 54001,
                                        54002, 54003, 54037, 54038, 58518, 58521};
// Set in a staff's flag word, it gives the staff handle the percussion menu.
constexpr uint16_t kPercussionFlag = 0x2000;
// A staff handle's menu items that only a plain staff has, and those that act on staff systems.
constexpr int32_t kPlainStaffOnlyItems[] = {15009, 58521, 15015, 15017};
constexpr int32_t kPageViewStaffItems[] = {54037, 54038};
// Held during a double-click of the tool's button, the key adds the third view's special staff instead.
constexpr int kSpecialStaffKey = 'A';
// The overlay's menus, and the style flag that lists a style in the score's menu.
constexpr int kStyleBandMenu = 42, kScoreStyleMenu = 43;
constexpr uint16_t kListedStyleFlag = 0x0004;

// A menu text's "%s" replaced by the name.
std::u16string FormatWithName(const WCHAR* format, const char16_t* name) {
    // Only the first "%s" is replaced, as plain text, so a percent sign in a name has no effect. A
    // format without it comes back unchanged.
    std::u16string text(reinterpret_cast<const char16_t*>(format));
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, name);
    return text;
}

SELECTIONS* StaffToolHandleAt(POINT point) {
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* h = list ? list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
    // Only staff, name and group handles count; anything else at the point is treated as no
    // handle. OnMouseDown relies on this when it takes the remaining case for a name.
    return h && (IsStaffHandle(*h) || IsNameHandle(*h) || IsGroupHandle(*h)) ? h : nullptr;
}

// Name handles are tested before group handles, so what reaches the lower lines is a group handle.
// Any part of it other than the name gets the bracket menu, and a nonzero keys[1] marks the
// abbreviated name.
int MenuOfHandle(const SELECTIONS& h) {
    if (IsStaffHandle(h))
        return (StaffSpec(HandleStaff(h)).flag & kPercussionFlag) ? kPercussionStaffMenu : kStaffMenu;
    if (IsNameHandle(h))
        return h.kind == StaffHandleKind::FullName || h.kind == StaffHandleKind::GroupFullName ? kFullNameMenu
                                                                                               : kAbbrvNameMenu;
    if (h.subKey != GroupHandlePart::Name)
        return kBracketMenu;
    return h.keys[1] != 0 ? kGroupAbbrvNameMenu : kGroupFullNameMenu;
}

// Deletes the selected staves as one undo step. The result is handed to the end of the
// transaction, and the views are refreshed only when something was deleted.
bool DeleteStavesInOneStep(bool closeGaps) {
    if (StartEditTransaction(DeleteStavesCaption()) == 0)
        return false;
    const bool deleted = DeleteSelectedStaves(closeGaps);
    EndEditTransaction(deleted, true);
    if (deleted) {
        RequestViewSwitch(ViewRequest::ScrollViewsToo);
        AfterStaffToolChange();
    }
    return deleted;
}

// The selected staves, in score order, take the instrument chosen at the mouse, through the Score Manager as one edit.
bool ChangeInstrumentOfSelectedStaves() {
    std::deque<int16_t> staves;
    // Several selected handles can name the same staff, so each staff is taken once.
    for (const SELECTIONS* h : SelectedStaffToolHandles(StaffHandleKind::Staff))
        if (std::find(staves.begin(), staves.end(), HandleStaff(*h)) == staves.end())
            staves.push_back(HandleStaff(*h));
    if (staves.empty())
        return false;
    // Staff numbers need not follow the score's order, so the sort compares slots in the score's
    // list.
    std::sort(staves.begin(), staves.end(),
              [](int16_t a, int16_t b) { return InstToSlot(kScoreIUList, a, -1) < InstToSlot(kScoreIUList, b, -1); });
    // The first staff's present instrument is offered as the starting choice, or 0 when the
    // database does not know it.
    const SVInstrumentData* current = GetInstrumentDatabase()->FindInstrumentByUuid(StaffSpec(staves.front()).instUuid);
    POINT at{};
    GetCursorPos(&at);
    int32_t chosen = -1;
    // Leaving the chooser without a choice returns before anything is changed.
    if (!GetScoreManagerCellServices().ChooseInstrument(StaffToolOwner(), at, current ? current->instrumentId : 0,
                                                        false, chosen))
        return false;
    if (!ChangeInstrumentThroughScoreManager(chosen, staves))
        return false;
    AfterStaffToolChange();
    return true;
}

// Runs an operation as one undo step. The operation must return whether it changed anything, since
// that answer closes the transaction and decides whether the views are rebuilt.
template <typename Operation> bool GroupsInOneStep(int32_t caption, Operation operation) {
    if (StartEditTransaction(caption) == 0)
        return false;
    const bool changed = operation();
    EndEditTransaction(changed, true);
    if (changed)
        AfterStaffToolChange();
    return changed;
}

// A command of a handle's context menu carried out.
bool RunHandleCommand(int32_t command, SELECTIONS& handle) {
    // Serves both OnContextMenu and OnItemContextCommand. Most commands act on the whole
    // selection; the attributes command uses the handle it is given.
    switch (command) {
    case kCmdStaffDeleteStaffKeepItsPlace:
    case kCmdStaffDeleteStaff:
        return DeleteStavesInOneStep(command == kCmdStaffDeleteStaff);
    case kCmdStaffAttributes:
        // A name handle keeps its slot in keys[2], while a staff handle's slot has to be worked
        // out.
        return OpenStaffAttributes(IsNameHandle(handle) ? handle.keys[2] : ScoreSlotOfHandle(handle));
    case kCmdGroupNameDeleteGroup:
        return GroupsInOneStep(StaffToolCaption::DeleteGroupsFromMenu, [] { return DeleteSelectedGroups(); });
    case kCmdStaffHandleNewGroup:
        return AddGroupFromSelection();
    case kCmdGroupNameEditGroup:
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        handle.selected = true;
        return EditGroupAtSelection();
    case kCmdBracketRemoveBracket:
        return GroupsInOneStep(StaffToolCaption::RemoveBrackets, [] { return RemoveSelectedBrackets(); });
    default:
        return false;
    }
}

// The overlay's context menus: a band's, or the score's beside the bands with an item for each named style.
bool StyleContextMenu(const TM_MOUSECLICK_DATA& record) {
    POINT at{record.x, record.y};
    // A menu opened from the keyboard has no useful mouse point, so it takes the first selected
    // band instead.
    int16_t style = record.keyboardMenu ? FirstSelectedStaffStyle() : StaffStyleAtPoint(at);
    if (style != 0) {
        // A right click on a band while no band is selected selects it, because the menu's
        // commands act on the selection.
        if (!record.keyboardMenu && !AnyStaffStyleSelected())
            SelectStaffStylesAtPoint(at, false);
        RepaintActiveScoreView();
        char16_t name[64] = {};
        StaffStyle(style).GetName(name, 64);
        const int32_t command =
            TrackContextSubmenu(record.window, at, kStyleBandMenu, kNoMenuCommand, [&name](HMENU menu) {
                // The title item's text is a format that gets the style's name just before the
                // menu is shown.
                WCHAR format[128] = {};
                if (GetMenuStringW(menu, static_cast<UINT>(kCmdForwardRepeatOrBandTitle), format, 128, MF_BYCOMMAND) >
                    0) {
                    const std::u16string title = FormatWithName(format, name);
                    ModifyMenuW(menu, static_cast<UINT>(kCmdForwardRepeatOrBandTitle), MF_BYCOMMAND | MF_STRING,
                                static_cast<UINT_PTR>(kCmdForwardRepeatOrBandTitle), title.c_str());
                }
            });
        if (command != kNoMenuCommand)
            RunStyleMenuCommand(command);
        return true;
    }
    IMTRACKER frame;
    // Off the bands the menu belongs to a staff-measure; a point outside all of them opens none.
    if (FindReportAtPoint(at, &frame, 0) < 0)
        return false;
    std::vector<std::pair<std::u16string, int16_t>> styles;
    StaffStyle loaded;
    // The search starts at id 0, and LoadNext moves id on to each style it loads.
    for (int16_t id = 0; loaded.LoadNext(id, 2);) {
        char16_t name[64] = {};
        loaded.GetName(name, 64);
        if ((loaded.sfflag & kListedStyleFlag) && name[0] != 0)
            styles.emplace_back(name, id);
    }
    // By name unit by unit, styles of one name in the order of their ids.
    std::sort(styles.begin(), styles.end(), [](const auto& x, const auto& y) {
        // Styles may share a name; comparing ids then keeps their order the same each time the
        // menu opens.
        const int order = CompareWide(x.first.c_str(), y.first.c_str());
        return order != 0 ? order < 0 : x.second < y.second;
    });
    const int32_t command =
        TrackContextSubmenu(record.window, at, kScoreStyleMenu, kNoMenuCommand, [&styles](HMENU menu) {
            // Without any listed style the apply and clear items are grayed and no separator or
            // style item is added.
            if (styles.empty()) {
                for (int32_t id : {kCmdStaffStylesApplyStaffStyle, kCmdStaffStylesApplyStaffStyleToTheCurrentPart,
                                   kCmdStaffStylesClearStaffStyles, kCmdStaffStylesClearStaffStylesInTheScore,
                                   kCmdStaffStylesClearStaffStylesInTheParts})
                    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_GRAYED);
                return;
            }
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            for (size_t i = 0; i < styles.size(); ++i) {
                std::u16string shown;
                // A single & in a menu text marks an access key, so it is doubled: "Brass & Reeds"
                // is passed as "Brass && Reeds" and shown as typed.
                for (char16_t c : styles[i].first)
                    shown += c == u'&' ? std::u16string(u"&&") : std::u16string(1, c);
                // The item's id is FirstStyleItem plus the index in the sorted list. The choice is
                // turned back into that index below, so the list must not change in between.
                AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(StaffToolCommand::FirstStyleItem + i),
                            shown.c_str());
            }
        });
    if (command == kNoMenuCommand)
        return true;
    // Ids below FirstStyleItem are the menu's own commands. Above it the index is checked against
    // the list before use.
    if (command < StaffToolCommand::FirstStyleItem) {
        RunStyleMenuCommand(command);
    } else if (static_cast<size_t>(command - StaffToolCommand::FirstStyleItem) < styles.size()) {
        // The keys are read after the menu closes, so they count if held while the style is
        // chosen.
        const bool bothKeys = (GetKeyState(VK_CONTROL) & 0x8000) && (GetKeyState(VK_SHIFT) & 0x8000);
        ApplyStaffStyleToRegion(bothKeys,
                                styles[static_cast<size_t>(command - StaffToolCommand::FirstStyleItem)].second);
    }
    return true;
}

} // namespace

HWND StaffToolOwner() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// Called after each successful edit. The views are laid out first, because handles are placed from
// the new layout, and the repaint comes last to show both.
void AfterStaffToolChange() {
    UpdateScoreViews(ViewUpdateHint::Full);
    // The View menu changes the special staff under any tool; only the staff tool's own handles follow.
    if (IsStaffToolActive())
        BuildStaffToolHandles();
    RepaintActiveScoreView();
}

bool StaffTool::UpdateMenus(HWND window) {
    return EditSelectTool::UpdateMenus(window);
}

// Menu state follows the selected handles, the stored region, the current part and the view mode.
// Commands that delete staves or change instruments need a selected staff and the score as the
// current part.
bool StaffTool::IsToolCommandEnabled(int commandId) {
    const bool staffSelected = !SelectedStaffToolHandles(StaffHandleKind::Staff).empty();
    const bool groupSelected = !SelectedStaffToolHandles(StaffHandleKind::Group).empty();
    const bool inScore = GetCurrentPartId() == SCORE_PART_ID;
    ToolHost* host = GetToolHost();
    const bool thirdView = host && host->CurrentViewMode() == ViewMode::Third;
    switch (commandId) {
    case kCmdStaffDeleteStavesAndGroups:
    case kCmdStaffDeleteStaves:
        return staffSelected && inScore;
    case kCmdStaffStaffAttributes:
        return IULIST(kScoreIUList).GetSize() > 0 && !OnlySpecialStaffSelected();
    case kCmdStaffNewGroup:
        return IULIST(kScoreIUList).GetSize() > 0 && !thirdView;
    case kCmdStaffDeleteGroups:
        return !thirdView && (groupSelected || !GetStoredCurrentRegion().IsEmpty());
    case kCmdStaffEditGroup: {
        int16_t group = 0;
        // Without a selected group the command still works as long as the score has one; the
        // search from 0 finds the first.
        return !thirdView && (groupSelected || GetNextGroupId(group, kScoreIUList));
    }
    case kCmdStaffScoreManager:
        return inScore;
    case kCmdStaffChangeInstrument:
        return staffSelected && inScore && !OnlySpecialStaffSelected();
    case kCmdStaffHideEmptyStavesInSystems:
    case kCmdStaffShowAllStavesInSystems:
        return host && host->CurrentViewMode() == ViewMode::Page && !GetStoredCurrentRegion().IsEmpty();
    case kCmdStaffShowStaffStyles:
    case kCmdStaffRedrawWhileDraggingStaves:
        return true;
    case kCmdStaffShowStaffStyleNames:
        // The names are drawn inside the bands, so the item is of use only while the bands are
        // shown.
        return StaffStylesShown();
    case kCmdStaffClearStaffStyles:
    case kCmdStaffClearStylesScore:
    case kCmdStaffClearStylesParts:
    case kCmdStaffApplyStaffStyle:
    case kCmdStaffApplyStaffStyleToTheCurrentPart:
    case kCmdStaffCopyStylesToParts: {
        int16_t style = 0;
        // At least one style must exist, and there must be a selected staff or a region to act on.
        return StaffStyle().LoadNext(style, 2) && (staffSelected || !GetStoredCurrentRegion().IsEmpty());
    }
    default:
        // The group commands and their neighbours have nothing to act on in the third view.
        if (thirdView && commandId >= 28006 && commandId <= 28015 && commandId != 28010)
            return false;
        // An id without a case of its own is enabled only between 28000 and 28999.
        return commandId >= 28000 && commandId <= 28999;
    }
}

// Answers 1 for checked, 0 for unchecked and -1 for a command that carries no check mark.
int StaffTool::MenuCheck(int commandId) const {
    if (commandId == kCmdStaffShowStaffStyles)
        return StaffStylesShown() ? 1 : 0;
    if (commandId == kCmdStaffShowStaffStyleNames)
        return StaffStyleNamesShown() ? 1 : 0;
    if (commandId == kCmdStaffRedrawWhileDraggingStaves)
        return StaffDragLiveRedraw() ? 1 : 0;
    return -1;
}

bool StaffTool::Activate(int mode) {
    const bool answer = EditSelectTool::Activate(mode);
    // Set before the handles and bands are built, since the overlay's build asks for it and makes
    // nothing while the tool is delegated.
    SetStaffToolDelegated(mode == ToolMode::Delegation);
    // A delegated tool lends its handles to another one. It is not marked as active and gets no
    // bands.
    if (mode != ToolMode::Delegation)
        SetStaffToolActive(true);
    ClearCurrentHandles(false);
    BuildStaffToolHandles();
    if (mode != ToolMode::Delegation)
        BuildStaffStyleOverlay();
    UpdateScoreViews(ViewUpdateHint::Full);
    return answer;
}

void StaffTool::ClearStyleOverlay() {
    ClearStaffStyleOverlay();
}

bool StaffTool::Deactivate(int mode) {
    // Only a normal exit ends the overlay and the active state. Both go before the view update, so
    // that the update does not build the bands again.
    if (mode == ToolMode::Normal) {
        ClearStyleOverlay();
        SetStaffToolActive(false);
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    ClearCurrentHandles(true);
    SetStaffToolDelegated(false);
    return EditSelectTool::Deactivate(mode);
}

bool StaffTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (!record)
        return false;
    int32_t dx = 0, dy = 0;
    // Arrow keys move the selected items; with Shift they fall through to the base tool.
    if (!record->shift && ArrowKeyStep(record->key, dx, dy)) {
        NudgeStaffToolItems(record->key);
        return true;
    }
    switch (record->key) {
    case kVirtualKeyMark | VK_BACK:
        // Backspace tries three things in turn. Positions are reset only when no region is
        // selected, then staff styles are cleared, and the base tool gets the key when neither did
        // anything.
        if (GetStoredCurrentRegion().IsEmpty() && ResetStaffToolPositions())
            return true;
        if (ClearStaffStyles(record->ctrl && record->shift ? 4 : 3))
            return true;
        return EditSelectTool::OnKeyDown(record);
    case kVirtualKeyMark | VK_RETURN:
        // The first selected handle decides what Enter opens: staff attributes for a staff or a
        // name, the group editor for a group. The special staff has nothing to open and beeps.
        if (SELECTIONS* h = FirstSelectedStaffToolHandle()) {
            if (IsSpecialStaffHandle(*h))
                AlertBeep();
            else if (IsStaffHandle(*h))
                OpenStaffAttributes(ScoreSlotOfHandle(*h));
            else if (IsNameHandle(*h))
                OpenStaffAttributes(h->keys[2]);
            else
                EditGroupAtSelection();
            return true;
        }
        return EditSelectTool::OnKeyDown(record);
    case kVirtualKeyMark | VK_DELETE:
        // Without Shift the base tool also receives the key, whatever was deleted here. With Shift
        // it never does, and the key counts as handled even if nothing was selected.
        if (DeleteStaffToolItems(record->shift, true) && record->shift)
            return true;
        return record->shift || EditSelectTool::OnKeyDown(record);
    default:
        return EditSelectTool::OnKeyDown(record);
    }
}

bool StaffTool::OnMenuCommand(TM_MENU_DATA* record) {
    // A null record reads as command 0, which none of the ignored ids match.
    const int32_t command = record ? record->commandId : 0;
    for (int32_t ignored : kIgnoredCommands)
        if (command == ignored)
            return true;
    switch (command) {
    case kCmdStaffDeleteStavesAndGroups:
        DeleteStaffToolItems(true, true);
        return true;
    case kCmdStaffDeleteStaves:
        DeleteStavesInOneStep(true);
        return true;
    case kCmdStaffStaffAttributes:
        OpenStaffAttributesOfSelection();
        return true;
    case kCmdStaffNewGroup:
        AddGroupFromSelection();
        return true;
    case kCmdStaffDeleteGroups:
        GroupsInOneStep(StaffToolCaption::DeleteGroups, [] { return DeleteSelectedGroups(); });
        return true;
    case kCmdStaffEditGroup:
        EditGroupAtSelection();
        return true;
    case kCmdStaffScoreManager:
        ShowScoreManagerInstruments();
        return true;
    case kCmdStaffChangeInstrument:
        ChangeInstrumentOfSelectedStaves();
        return true;
    case kCmdStaffHideEmptyStavesInSystems:
    case kCmdStaffShowAllStavesInSystems:
        ShowOrHideEmptyStavesOfRegion(command == kCmdStaffHideEmptyStavesInSystems);
        return true;
    case kCmdStaffRedrawWhileDraggingStaves:
        SetStaffDragLiveRedraw(!StaffDragLiveRedraw());
        return true;
    default:
        if (RunStyleMenuCommand(command))
            return true;
        // Remaining ids from 28000 to 28999 count as handled, so the base tool never sees them.
        return command >= 28000 && command <= 28999 ? true : EditSelectTool::OnMenuCommand(record);
    }
}

bool StaffTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    const POINT point{record->x, record->y};
    // A press is tried against handles first, then, for a double-click, the staff-measure under
    // it, then the style bands, then a new staff, and last the base tool. Each step that takes the
    // press ends the search, so the order decides who wins where things overlap.
    if (SELECTIONS* h = StaffToolHandleAt(point)) {
        // Handles and bands are not selected together; taking a handle lets the bands go.
        DeselectStaffStyles();
        // Names and groups are selected by their handles alone.
        if (!IsStaffHandle(*h))
            ClearCurrentRegion();
        if (IsStaffHandle(*h))
            StaffHandleClick(*record, *h);
        else if (IsGroupHandle(*h))
            GroupHandleClick(*record, *h);
        else
            NameHandleClick(*record, *h);
        RepaintActiveScoreView();
        return true;
    }
    if (record->doubleClick) {
        IMTRACKER frame;
        // Tested before the bands, so a double-click inside a staff-measure's frame opens the
        // staff's attributes even where a band lies over it.
        if (FindReportAtPoint(point, &frame, 0) >= 0 && frame.staff != 0) {
            OpenStaffAttributes(InstToSlot(kScoreIUList, static_cast<int16_t>(frame.staff), -1));
            return true;
        }
    }
    if (StyleOverlayClick(*record))
        return true;
    if (record->doubleClick && AddStaffAtPoint(*record))
        return true;
    // Without Shift the old handle selection goes before the base tool starts its own selection.
    if (SelectionHandleList* list = GetHandleList(); list && !record->shift)
        list->DeselectAllHandles();
    const bool answer = EditSelectTool::OnMouseDown(record);
    RepaintActiveScoreView();
    return answer;
}

bool StaffTool::OnContextMenu(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    // From the keyboard the first selected handle gets the menu. With no handle at all, the style
    // menus take over.
    SELECTIONS* h = record->keyboardMenu ? FirstSelectedStaffToolHandle() : StaffToolHandleAt({record->x, record->y});
    if (!h)
        return StyleContextMenu(*record);
    // An unselected handle becomes the only selection. One already selected leaves the others
    // alone, so the chosen command acts on all of them.
    if (!h->selected) {
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        h->selected = true;
    }
    RepaintActiveScoreView();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    // Handle positions are relative to the drawing's origin: a handle at (100, 50) with the origin
    // at (-20, 10) opens its menu at (80, 60).
    const POINT at = record->keyboardMenu ? POINT{h->x + origin.x, h->y + origin.y} : POINT{record->x, record->y};
    const bool inPart = GetCurrentPartId() != SCORE_PART_ID;
    const bool staff = IsStaffHandle(*h), special = IsSpecialStaffHandle(*h);
    ToolHost* host = GetToolHost();
    const int mode = host ? host->CurrentViewMode() : ViewMode::Page;
    const int32_t command = TrackContextSubmenu(record->window, at, MenuOfHandle(*h), kNoMenuCommand, [&](HMENU menu) {
        auto gray = [menu](int32_t id) { EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_GRAYED); };
        // Staves are deleted only in the score, as in IsToolCommandEnabled, so a part's menu drops
        // both items.
        if (inPart) {
            DeleteMenu(menu, static_cast<UINT>(kCmdStaffDeleteStaffKeepItsPlace), MF_BYCOMMAND);
            DeleteMenu(menu, static_cast<UINT>(kCmdStaffDeleteStaff), MF_BYCOMMAND);
        }
        if (!staff)
            return;
        // The special staff has no attributes, instrument or playback of a plain staff to edit.
        if (special)
            for (int32_t id : kPlainStaffOnlyItems)
                gray(id);
        if (mode == ViewMode::Third)
            DeleteMenu(menu, static_cast<UINT>(kCmdStaffHandleNewGroup), MF_BYCOMMAND);
        if (mode != ViewMode::Page)
            for (int32_t id : kPageViewStaffItems)
                gray(id);
    });
    if (command == kNoMenuCommand) {
        h->selected = false;
        return false;
    }
    // The command may build the handle list anew, which would leave h pointing at a handle that no
    // longer exists. The copy outlives that.
    SELECTIONS copy = *h;
    RunHandleCommand(command, copy);
    return true;
}

bool StaffTool::OnToolButtonClick(int16_t high, int32_t) {
    // The high bit of GetKeyState tells that the key is down now; a plain click without Ctrl is
    // not taken.
    return high == 0 && (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool StaffTool::OnToolButtonDoubleClick(int16_t high, int32_t) {
    if (high != 0)
        return false;
    // With the key held, a double-click toggles the special staff; otherwise it adds one staff at
    // the default separation.
    if ((GetKeyState(kSpecialStaffKey) & 0x8000) != 0)
        ToggleSpecialStaff(false);
    else
        AddStavesCommand(1, GetDefaultStaffSeparation(), 0);
    return true;
}

bool StaffTool::OnSelectAll() {
    const bool answer = EditSelectTool::OnSelectAll();
    if (SelectionHandleList* list = GetHandleList())
        list->SelectAllHandles(true);
    RepaintActiveScoreView();
    return answer;
}

// Selects the handles that belong to a drawn name, group name or bracket. The handles are built
// first, so the match runs against the current page. Dragging and nudging ask for both ends of a
// bracket, plain selection for the top end alone.
void SelectReportedStaffToolItem(const HitList_Item& item, bool bothBracketEnds) {
    BuildStaffToolHandles();
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const Report_Object* report = item.report.get();
    // A handle of kind 0 marks the end of the used part of the list.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (const auto* name = dynamic_cast<const StaffName_Object*>(report)) {
            if (IsNameHandle(h) && HandleStaff(h) == name->staff)
                h.selected = true;
        } else if (const auto* group = dynamic_cast<const Group_Name_Object*>(report)) {
            if (IsGroupHandle(h) && h.keyLow == group->values[0] && h.subKey == GroupHandlePart::Name)
                h.selected = true;
        } else if (const auto* bracket = dynamic_cast<const Group_Bracket_Object*>(report)) {
            if (IsGroupHandle(h) && h.keyLow == bracket->values[0] &&
                (h.subKey == GroupHandlePart::BracketTop ||
                 (bothBracketEnds && h.subKey == GroupHandlePart::BracketBottom)))
                h.selected = true;
        }
    }
    // Runs after the loop, as it extends the selection from the handles just chosen to those that
    // match them.
    SelectMatchingNameHandles();
    SelectMatchingGroupHandles();
}

bool StaffTool::SelectReportedItem(HitList_Item* item) {
    if (!item)
        return true;
    SelectReportedStaffToolItem(*item, false);
    RepaintActiveScoreView();
    return true;
}

bool StaffTool::OnItemDragBegin(TM_DATA* data) {
    auto* record = dynamic_cast<TM_ITEM_DRAG_BEGIN_DATA*>(data);
    const Report_Object* report = record ? record->item.report.get() : nullptr;
    const bool name = dynamic_cast<const StaffName_Object*>(report) != nullptr;
    // Only names, group names and brackets can be dragged. A missing record or report fails all
    // three casts and is refused here, before either is used.
    if (!name && !dynamic_cast<const Group_Name_Object*>(report) && !dynamic_cast<const Group_Bracket_Object*>(report))
        return false;
    SelectReportedStaffToolItem(record->item, true);
    EHRECT bounds;
    report->GetHiResRectInto(bounds);
    const RECT start = ReportRectToWindow(bounds);
    // The helper is created here and handed over in the record; OnItemDragEnd deletes it.
    record->dragHelper = name ? NewNameDragHelper(start) : NewGroupDragHelper(start);
    return true;
}

bool StaffTool::OnItemDrag(TM_DATA* data) {
    // Nothing moves here; the drag helper does the work, and this only accepts the record.
    return dynamic_cast<TM_ITEM_DRAG_DATA*>(data) != nullptr;
}

bool StaffTool::OnItemDragEnd(TM_DATA* data) {
    auto* record = dynamic_cast<TM_ITEM_DRAG_END_DATA*>(data);
    if (!record)
        return false;
    // The helper moved the names or groups at the release.
    delete record->dragHelper;
    // Cleared so that nobody holding the record uses or deletes the helper again.
    record->dragHelper = nullptr;
    // The handles are rebuilt only when the drag reports a result.
    if (record->result)
        AfterStaffToolChange();
    return true;
}

bool StaffTool::OnItemNudge(TM_DATA* record) {
    auto* nudge = dynamic_cast<TM_ITEM_NUDGE_DATA*>(record);
    if (!nudge)
        return true;
    SelectReportedStaffToolItem(nudge->item, true);
    NudgeStaffToolItems(nudge->key);
    return true;
}

bool StaffTool::OnItemDelete(HitList_Item* item) {
    SelectReportedItem(item);
    DeleteStaffToolItems(true, false);
    return true;
}

bool StaffTool::OnItemBackspace(HitList_Item* item) {
    SelectReportedItem(item);
    ResetStaffToolPositions();
    return true;
}

bool StaffTool::OnItemContextMenu(void* data) {
    // The cast is unchecked, so the caller must pass exactly this record type.
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA*>(data);
    if (!record)
        return false;
    SelectReportedItem(&record->item);
    // Only shows the menu and stores the choice in the record; OnItemContextCommand carries it
    // out.
    if (SELECTIONS* h = FirstSelectedStaffToolHandle())
        record->command = TrackContextSubmenu(record->window, POINT{record->x, record->y}, MenuOfHandle(*h));
    return true;
}

bool StaffTool::OnItemContextCommand(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
    if (!record)
        return false;
    // The item is selected again, since the handles may have been rebuilt after the menu was
    // shown.
    SelectReportedItem(&record->item);
    if (SELECTIONS* h = FirstSelectedStaffToolHandle()) {
        // Copied for the same reason as in OnContextMenu: the command can replace the handle list.
        SELECTIONS copy = *h;
        RunHandleCommand(record->command, copy);
    }
    return true;
}

// The overlay stays through a view update: the paint between its begin and end shows it, built again from the page
// drawing that paint makes.
bool StaffTool::OnBeginViewUpdate(int kind) {
    // During a staff drag the handles belong to the drag, so neither the base tool nor the handle
    // list is touched.
    if (IsStaffDragRunning())
        return true;
    EditSelectTool::OnBeginViewUpdate(kind);
    if (SelectionHandleList* list = GetHandleList())
        list->DropHandleBackgrounds();
    return true;
}

bool StaffTool::OnEndViewUpdate() {
    if (IsStaffDragRunning())
        return true;
    // Only an overlay already built is refreshed. One that is hidden, or was cleared on leaving
    // the tool, stays away.
    if (IsStaffStyleOverlayBuilt())
        BuildStaffStyleOverlay();
    EditSelectTool::OnEndViewUpdate();
    BuildStaffToolHandles();
    return true;
}

// The bands follow the staves the page was just drawn with (during a staff drag too), before the page is shown.
// The handles follow each new drawing before the paint shows them, so a staff change shows them at once.
bool StaffTool::OnPageDrawEnd(int) {
    if (!IsStaffDragRunning())
        BuildStaffToolHandles();
    // Stands outside the drag test on purpose: bands are rebuilt during a drag, handles are not.
    if (IsStaffStyleOverlayBuilt())
        BuildStaffStyleOverlay();
    return true;
}

bool StaffTool::OnEndRedraw() {
    // The drag moves the handles it selected; they are built again when it ends.
    if (!IsStaffDragRunning())
        BuildStaffToolHandles();
    return true;
}

bool StaffTool::OnRightMouseDown(TM_MOUSECLICK_DATA* record) {
    // A press on a handle leaves the selection to OnContextMenu, which decides whether the handle
    // replaces it.
    if (record && StaffToolHandleAt({record->x, record->y}))
        return true;
    // Off the bands and without Shift this clears their selection. On a band it selects it, so the
    // menu that follows finds something to act on.
    if (record && SelectStaffStylesAtPoint(POINT{record->x, record->y}, record->shift))
        RepaintActiveScoreView();
    // Keeps the base tool from treating a press on a band as one on the music below it.
    if (record && StaffStyleAtPoint(POINT{record->x, record->y}) != 0)
        return true;
    return EditSelectTool::OnRightMouseDown(record);
}

// A group made only to hold a bracket: removing the bracket leaves nothing unless a name shows.
SCV_TEST(DeleteGroupWithEmptyBracket, Scorvo) {
    // Declared first, so the groups saved below are undone when the test ends.
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    const int16_t groupID = GetFreeGroupId();
    GroupSpec spec;
    spec.SetNameShowing(false);
    spec.Save(groupID, kScoreIUList);
    CHECK(DeleteGroupWithEmptyBracket(groupID) == true);
    // The group is saved again before each check, because a successful call has deleted it.
    spec.SetNameShowing(true);
    spec.Save(groupID, kScoreIUList);
    CHECK(DeleteGroupWithEmptyBracket(groupID) == true);
    // A shown name with a text is the one case that keeps the group; the last step hides the name
    // again and the group can go.
    spec.fullNameID = 1;
    spec.Save(groupID, kScoreIUList);
    CHECK(DeleteGroupWithEmptyBracket(groupID) == false);
    spec.SetNameShowing(false);
    spec.Save(groupID, kScoreIUList);
    CHECK(DeleteGroupWithEmptyBracket(groupID) == true);
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<StaffTool> staffToolRegistration(kCmdStaffTool, kCmdStaffTool);
