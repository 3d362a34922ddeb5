/*
 * Two modeless margins dialogs and a group of modal ones edit the layout of the score's pages and
 * staff systems. The modeless pair share AnswerMarginsMessage and keep their window handles, apply
 * boxes and the filling switch in one shared record. Their Apply reads the fields, changes the
 * page or system records inside an edit transaction, updates the layout and writes the fields
 * back. Whoever writes their fields sets filling first, because a field change otherwise counts as
 * the user's. The modal dialogs run over small records with Init, Read and Command; some only hand
 * the input to the caller, others save pages or systems in Read.
 */
#include "Scv/PageLayout/PageLayoutDialogs.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Dialogs/PageSizes.h"
#include "Scv/PageLayout/PageLayoutEdits.h"
#include "Scv/PageLayout/PageLayoutState.h"
#include "Scv/PageLayout/PageLayoutTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/WindowPositions.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <span>
#include <string>

namespace {

// Passed to the unit helpers in place of a fixed unit; these dialogs have no unit choice of their
// own, unlike the page format dialog.
constexpr int kCurrentUnit = MeasurementUnit::Current;

// An empty field stands for the end of a range.
void SetRangeEnd(HWND dialog, int id, int16_t value, int16_t end) {
    // Zero is shown as empty too, so a range that has no end yet looks the same as one running to
    // the end. GetRangeEnd reads both back as end.
    if (value == end || value == 0)
        SetDlgItemTextW(dialog, id, u"");
    else
        SetDlgItemShort(dialog, id, value);
}

// The counterpart of SetRangeEnd: an empty field or a zero gives end, anything else the number
// typed. With end as the through-the-last marker, "" gives the marker and "7" gives 7. The result
// is not compared with the start of the range.
int16_t GetRangeEnd(HWND dialog, int id, int16_t end) {
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, id, text, 16);
    const int16_t value = GetDlgItemShort(dialog, id);
    return text[0] == 0 || value == 0 ? end : value;
}

// Takes 32 bits because callers negate and offset 16-bit record values; the clamp keeps an extreme
// result at the limit instead of letting the cast change its sign.
void SetDistance(HWND dialog, int id, int32_t mvpu) {
    SetDlgItemUnits16(dialog, id, static_cast<int16_t>(std::clamp<int32_t>(mvpu, INT16_MIN, INT16_MAX)), kCurrentUnit);
}

int32_t GetDistance(HWND dialog, int id) {
    return GetDlgItemUnits16(dialog, id, kCurrentUnit);
}

// ---------------------------------------------------------------------------------------------------------------
// The system-margins dialog (371)

namespace SysItem {
// The order of Values and Boxes is a contract: the entry at an index in one belongs to the same
// index in the other, and ApplySystemMargins addresses both by number (0 top, 1 left, 2 right, 3
// bottom, 4 distance).
constexpr int First = 1050, Last = 1051, Shown = 1001;
constexpr int Top = 10, Left = 20, Right = 30, Bottom = 40, Distance = 1004;
constexpr int ApplyTop = 1128, ApplyLeft = 1129, ApplyRight = 1130, ApplyBottom = 1131, ApplyDistance = 1132;
constexpr int PageValue = 1069, PageNumber = 57101, AllSystems = 1012, Apply = 1047;
constexpr int Values[] = {Top, Left, Right, Bottom, Distance};
constexpr int Boxes[] = {ApplyTop, ApplyLeft, ApplyRight, ApplyBottom, ApplyDistance};
} // namespace SysItem

namespace PageItem {
constexpr int CurrentPage = 1053, FirstPage = 1054, LastPage = 1055;
constexpr int ScopeCurrent = 1030, ScopeAll = 1031, ScopeLeft = 1032, ScopeRight = 1033, ScopeRange = 1034;
constexpr int SameParity = 1083;
constexpr int Top = 10, Left = 20, Right = 30, Bottom = 40;
constexpr int ApplyTop = 1002, ApplyLeft = 1003, ApplyRight = 1004, ApplyBottom = 1005, Apply = 1047;
// Paired by index like the lists of the system dialog: ApplyPageMargins uses 0 top, 1 left, 2
// right, 3 bottom for both.
constexpr int Values[] = {Top, Left, Right, Bottom};
constexpr int Boxes[] = {ApplyTop, ApplyLeft, ApplyRight, ApplyBottom};
} // namespace PageItem

// State of the two modeless dialogs, which outlives their windows. A null handle means that the
// window has not been created or has been closed; a hidden dialog keeps its handle.
struct ModelessDialogs {
    HWND system = nullptr, page = nullptr;
    bool systemBoxes[5] = {true, true, true, true, true};
    bool pageBoxes[4] = {true, true, true, true};
    // Set while a refresh writes the fields: their changes are not the user's.
    bool filling = false;
};
ModelessDialogs modeless;
SpaceSystemsChoice spaceChoice;
InsertSystemsChoice insertChoice;
// The records are assigned in place, so the pointers to the box arrays held by the two
// MarginsDialog constants stay valid. The window handles are merely forgotten here, not closed;
// closing the windows is the work of ClosePageLayoutDialogs.
const GlobalReset dialogsReset([] {
    modeless = ModelessDialogs{};
    spaceChoice = SpaceSystemsChoice{};
    insertChoice = InsertSystemsChoice{};
});

// Gives the position of a control id in a list, or -1 when it is not there. As Values and Boxes
// run parallel, the position of a value field is also that of its apply box.
int BoxIndex(const int* boxes, int count, int id) {
    for (int i = 0; i < count; ++i)
        if (boxes[i] == id)
            return i;
    return -1;
}

// What tells the two margins dialogs apart in the messages they answer alike: their apply boxes (kept while the
// dialog is away), where the dialog's place is kept, and their Apply.
struct MarginsDialog {
    // boxes must point to at least as many switches as boxIds has entries, since the two are
    // walked together.
    std::span<const int> boxIds;
    bool* boxes;
    const char16_t* placeName;
    int applyId;
    void (*apply)(HWND);
};

// Has to run while the dialog's controls still exist, because it reads the check marks from them;
// this is why it is called on hiding and closing and not on the next opening.
void StoreBoxes(const MarginsDialog& d, HWND dialog) {
    for (size_t i = 0; i < d.boxIds.size(); ++i)
        d.boxes[i] = IsDlgButtonChecked(dialog, d.boxIds[i]) == BST_CHECKED;
    StoreDialogLocation(dialog, d.placeName);
}

// A command the dialog answers itself.
constexpr int kOwnCommand = -1;

// The messages both margins dialogs answer alike: the boxes shown on opening (with what the dialog fills besides)
// and kept on closing, OK and Apply apply, Cancel keeps the boxes and hides the dialog. kOwnCommand for any other
// command.
int AnswerMarginsMessage(const MarginsDialog& d, HWND dialog, UINT message, WPARAM wParam, void (*fill)(HWND)) {
    switch (message) {
    case WM_INITDIALOG:
        for (size_t i = 0; i < d.boxIds.size(); ++i)
            CheckDlgButton(dialog, d.boxIds[i], d.boxes[i] ? BST_CHECKED : BST_UNCHECKED);
        if (fill)
            fill(dialog);
        RestoreDialogLocation(dialog, d.placeName);
        return 1;
    case WM_CLOSE:
    case WM_DESTROY:
        StoreBoxes(d, dialog);
        return 0;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    const int id = LOWORD(wParam);
    // OK does the same as Apply and leaves the dialog open.
    if (id == IDOK || id == d.applyId) {
        d.apply(dialog);
        return 1;
    }
    if (id == IDCANCEL) {
        StoreBoxes(d, dialog);
        // The window is hidden and not destroyed, so the stored handle stays good and the next
        // showing reuses it with its contents.
        ShowWindow(dialog, SW_HIDE);
        return 1;
    }
    return kOwnCommand;
}

// Turns the stored signs into what the user sees: a top of -200 shows as 200, a left of 200 stays
// 200. The bottom is shown without the depth of the staff lines. The caller sets filling around
// the call, or else the written fields would check their apply boxes.
void ShowSystemValues(HWND dialog, const StaffSystemSpec& system) {
    SetDistance(dialog, SysItem::Top, -system.top);
    SetDistance(dialog, SysItem::Left, system.left);
    SetDistance(dialog, SysItem::Right, -system.right);
    SetDistance(dialog, SysItem::Bottom, -system.bottom - kStaffLinesDepth);
    SetDistance(dialog, SysItem::Distance, -system.betweenSystems);
}

// Writes the checked margins to each system of the range, and the page format too when that option
// is on, all as one undo step. The values in shown keep the user's signs throughout, so that they
// can be put back into the fields at the end.
void ApplySystemMargins(HWND dialog) {
    const bool keep = KeepsMarginsInPage();
    int32_t shown[5];
    for (int i = 0; i < 5; ++i) {
        shown[i] = GetDistance(dialog, SysItem::Values[i]);
        // With margins kept inside the page, a negative entry counts as zero: -50 is applied as 0
        // and shows as 0 afterwards.
        if (keep)
            shown[i] = std::max<int32_t>(shown[i], 0);
    }
    // The inverse of ShowSystemValues: top, right and distance change sign, left does not, and the
    // bottom gets the depth of the staff lines added below the shown value before it is stored.
    const auto top = static_cast<int16_t>(-shown[0]), left = static_cast<int16_t>(shown[1]);
    const auto right = static_cast<int16_t>(-shown[2]), bottom = static_cast<int16_t>(-shown[3] - kStaffLinesDepth);
    const auto between = static_cast<int16_t>(-shown[4]);
    int16_t first = GetDlgItemShort(dialog, SysItem::First);
    const int16_t last = GetRangeEnd(dialog, SysItem::Last, kThroughLastSystem);
    if (first == 0)
        first = 1;
    SetSystemRange(first, last);
    StartEditTransaction(LibraryString::ApplyMarginsCaption);
    bool boxes[5];
    for (int i = 0; i < 5; ++i)
        boxes[i] = IsDlgButtonChecked(dialog, SysItem::Boxes[i]) == BST_CHECKED;
    // An open range ends at the first system that does not load. The second bound keeps n below
    // the marker, so the marker is never taken for a system number.
    for (int16_t n = first; n <= last && n < kThroughLastSystem; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            break;
        // An unchecked box leaves the system's own value alone, so one margin can be made equal
        // across systems whose other margins differ.
        if (boxes[0])
            system.top = top;
        if (boxes[1])
            system.left = left;
        if (boxes[2])
            system.right = right;
        if (boxes[3])
            system.bottom = bottom;
        if (boxes[4])
            system.betweenSystems = between;
        system.Save(n);
    }
    if (GetPageEditsUpdatePageFormat()) {
        LayoutPageFormat f = GetScorePageFormat();
        // The first system has its own top, left and distance only while its switch is on. With
        // the switch on, systems 1 to 1 change only those, 2 to 4 change only the general ones,
        // and 1 to 4 change both. With it off, the general ones are changed in each case.
        if (first == 1 && f.firstSystemSwitch != 0) {
            f.firstSysTop = top, f.firstSysLeft = left, f.firstSysDistance = between;
        }
        if (last > 1 || f.firstSystemSwitch == 0) {
            f.sysTop = top, f.sysLeft = left, f.sysDistance = between;
        }
        // Bottom and right have no separate first-system version, so they are set whichever
        // systems the range covers.
        f.sysBottom = bottom, f.sysRight = right;
        StoreScorePageFormat(f);
    }
    SaveDocumentOptions();
    // The layout is updated before the transaction ends, so that what it changes belongs to the
    // same undo step as the margins.
    UpdateLayout(false, 1, kToLastPage, false, true);
    UpdateScoreViews(kMarginsRedrawHint);
    EndEditTransaction(false, true);
    // The fields are written again so that they show the applied values, including those raised to
    // zero. Without filling, this would check all five apply boxes.
    modeless.filling = true;
    SetDistance(dialog, SysItem::Top, shown[0]);
    SetDistance(dialog, SysItem::Left, shown[1]);
    SetDistance(dialog, SysItem::Right, shown[2]);
    SetDistance(dialog, SysItem::Bottom, shown[3]);
    SetDistance(dialog, SysItem::Distance, shown[4]);
    modeless.filling = false;
    SelectSystemHandlesInRange(true);
}

// Keeps the range sensible while one of its ends is typed, then moves the handle selection along.
// With 3 to 5 set, typing 8 as the first system gives 8 to 8; an open end stays open. Typing an
// end while there is no start makes the range begin at 1.
void SystemRangeEdited(HWND dialog, int id) {
    int16_t first = GetDlgItemShort(dialog, SysItem::First);
    int16_t last = GetRangeEnd(dialog, SysItem::Last, kThroughLastSystem);
    if (id == SysItem::First && first > last && last != kThroughLastSystem)
        last = first;
    if (id == SysItem::Last && first == 0 && last != kThroughLastSystem)
        first = 1;
    SetSystemRange(first, last);
    SelectSystemHandlesInRange(true);
}

int SystemMarginsCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    // A static constant holding the address of the lasting box array; one instance serves each
    // creation of the dialog.
    static const MarginsDialog kDialog{SysItem::Boxes, modeless.systemBoxes, u"EditSysMargins", SysItem::Apply,
                                       ApplySystemMargins};
    if (const int answer = AnswerMarginsMessage(kDialog, dialog, message, wParam, nullptr); answer != kOwnCommand)
        return answer;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case SysItem::AllSystems:
        // The range is set before the handles are selected and the dialog is refreshed, because
        // both work from the stored range. The refresh is forced and shows the values of system 1.
        SetSystemRange(1, kThroughLastSystem);
        SelectSystemHandlesInRange(true);
        RefreshSystemMarginsDialog(1, true);
        return 1;
    case SysItem::First:
    case SysItem::Last:
        if (code == EN_CHANGE && !modeless.filling)
            SystemRangeEdited(dialog, id);
        return 1;
    default:
        if (code == EN_CHANGE && !modeless.filling) {
            for (int i = 0; i < 5; ++i)
                if (SysItem::Values[i] == id) {
                    // Editing a value marks it for Apply. The number of the shown system gives way
                    // to question marks because the fields no longer hold that system's values;
                    // the next refresh that loads a system puts a number back.
                    CheckDlgButton(dialog, SysItem::Boxes[i], BST_CHECKED);
                    SetDlgItemTextW(dialog, SysItem::Shown, u"??");
                }
        }
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The page-margins dialog (375)

int ScopeRadio(int scope) {
    switch (scope) {
    case MarginScope::AllPages:
        return PageItem::ScopeAll;
    case MarginScope::LeftRightPages:
        // The stored scope does not tell left from right, since RadioScope maps both buttons to
        // one value. The side comes from the page in view: page 4 selects left, page 5 right.
        return ShownPage() % 2 == 0 ? PageItem::ScopeLeft : PageItem::ScopeRight;
    case MarginScope::PageRange:
        return PageItem::ScopeRange;
    default:
        return PageItem::ScopeCurrent;
    }
}

int RadioScope(int radio) {
    switch (radio) {
    case PageItem::ScopeAll:
        return MarginScope::AllPages;
    case PageItem::ScopeLeft:
    case PageItem::ScopeRight:
        return MarginScope::LeftRightPages;
    case PageItem::ScopeRange:
        return MarginScope::PageRange;
    default:
        return MarginScope::CurrentPage;
    }
}

int CheckedScopeRadio(HWND dialog) {
    // No checked button is reported as 0, which counts as the current page.
    const int radio = GetCheckedRadioButton(dialog, PageItem::ScopeCurrent, PageItem::ScopeRange);
    return radio != 0 ? radio : PageItem::ScopeCurrent;
}

// Stores the scope as an undo step of its own, without changing any margins. The page range is
// replaced only when the range button is checked, so a detour through another scope keeps the
// earlier range. The box for pages of the same parity makes sense only for a range and is disabled
// otherwise.
void StorePageScope(HWND dialog) {
    const int radio = CheckedScopeRadio(dialog);
    if (radio == PageItem::ScopeRange)
        SetPageRange(std::max<int16_t>(GetDlgItemShort(dialog, PageItem::FirstPage), 1),
                     GetRangeEnd(dialog, PageItem::LastPage, kThroughLastPage));
    SetDlgItemEnabled(dialog, PageItem::SameParity, radio == PageItem::ScopeRange);
    StartEditTransaction(LibraryString::MarginScopeCaption);
    SetMarginScope(RadioScope(radio));
    SaveDocumentOptions();
    EndEditTransaction(false, true);
}

// Follows the course of ApplySystemMargins for pages: the scope is turned into a first page, a
// last page and a step, and the checked margins are written to those pages.
void ApplyPageMargins(HWND dialog) {
    const bool keep = KeepsMarginsInPage();
    int32_t shown[4];
    for (int i = 0; i < 4; ++i) {
        shown[i] = GetDistance(dialog, PageItem::Values[i]);
        if (keep)
            shown[i] = std::max<int32_t>(shown[i], 0);
    }
    // Unlike a system's bottom, a page's bottom margin is stored as shown, with neither a change
    // of sign nor the depth of the staff lines.
    const auto top = static_cast<int16_t>(-shown[0]), left = static_cast<int16_t>(shown[1]);
    const auto right = static_cast<int16_t>(-shown[2]), bottom = static_cast<int16_t>(shown[3]);
    bool boxes[4];
    for (int i = 0; i < 4; ++i)
        boxes[i] = IsDlgButtonChecked(dialog, PageItem::Boxes[i]) == BST_CHECKED;
    const int radio = CheckedScopeRadio(dialog);
    // The starting values describe all pages. Left pages are 2, 4, 6 and so on, right pages 1, 3,
    // 5; a range of 3 to 8 with the parity box checked visits 3, 5 and 7.
    int16_t first = 1, last = kThroughLastPage, step = 1;
    switch (radio) {
    case PageItem::ScopeCurrent:
        first = last = std::max<int16_t>(GetDlgItemShort(dialog, PageItem::CurrentPage), 1);
        break;
    case PageItem::ScopeLeft:
        first = 2, step = 2;
        break;
    case PageItem::ScopeRight:
        step = 2;
        break;
    case PageItem::ScopeRange:
        first = std::max<int16_t>(GetDlgItemShort(dialog, PageItem::FirstPage), 1);
        last = GetRangeEnd(dialog, PageItem::LastPage, kThroughLastPage);
        if (IsDlgButtonChecked(dialog, PageItem::SameParity) == BST_CHECKED)
            step = 2;
        break;
    default:
        break;
    }
    StartEditTransaction(LibraryString::ApplyMarginsCaption);
    if (radio == PageItem::ScopeRange)
        SetPageRange(first, last);
    SetMarginScope(RadioScope(radio));
    // The counter is an int so that a step of 2 near the upper limit cannot overflow 16 bits; it
    // is narrowed only after the bounds have been checked. The loop ends at the first page that
    // does not load.
    for (int n = first; n <= last && n < kThroughLastPage; n += step) {
        PageSpec page;
        if (!page.Load(static_cast<int16_t>(n)))
            break;
        if (boxes[0])
            page.margTop = top;
        if (boxes[1])
            page.margLeft = left;
        if (boxes[2])
            page.margRight = right;
        if (boxes[3])
            page.margBottom = bottom;
        page.Save(static_cast<int16_t>(n));
    }
    if (GetPageEditsUpdatePageFormat()) {
        LayoutPageFormat f = GetScorePageFormat();
        // In the page format the A margins belong to left pages and the B margins to right ones,
        // and each side is skipped when the scope covers only the other. Page 1 is a right page:
        // when it has a top margin of its own, applying to all pages sets both firstPageTop and
        // margTopB, while applying to page 1 alone leaves margTopB as it was.
        if (radio != PageItem::ScopeLeft) {
            f.margLeftB = left, f.margBottomB = bottom, f.margRightB = right;
            if (last > 1 || f.firstPageSwitch == 0)
                f.margTopB = top;
            if (first == 1 && f.firstPageSwitch != 0)
                f.firstPageTop = top;
        }
        if (radio != PageItem::ScopeRight) {
            f.margTopA = top, f.margLeftA = left, f.margBottomA = bottom, f.margRightA = right;
        }
        StoreScorePageFormat(f);
    }
    SaveDocumentOptions();
    UpdateLayout(false, 1, kToLastPage, false, true);
    EndEditTransaction(false, true);
    UpdateScoreViews(kMarginsRedrawHint);
    modeless.filling = true;
    for (int i = 0; i < 4; ++i)
        SetDistance(dialog, PageItem::Values[i], shown[i]);
    modeless.filling = false;
}

int PageMarginsCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    static const MarginsDialog kDialog{PageItem::Boxes, modeless.pageBoxes, u"EditPageMargins", PageItem::Apply,
                                       ApplyPageMargins};
    const auto fill = [](HWND page) { SetDlgItemShort(page, PageItem::CurrentPage, 1); };
    if (const int answer = AnswerMarginsMessage(kDialog, dialog, message, wParam, fill); answer != kOwnCommand)
        return answer;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case PageItem::ScopeCurrent:
    case PageItem::ScopeAll:
    case PageItem::ScopeLeft:
    case PageItem::ScopeRight:
    case PageItem::ScopeRange:
        if (code == BN_CLICKED && !modeless.filling)
            StorePageScope(dialog);
        return 1;
    case PageItem::CurrentPage:
    case PageItem::FirstPage:
    case PageItem::LastPage:
        if (code == EN_CHANGE && !modeless.filling) {
            // Typing a page number also chooses the scope it belongs to. The button is checked
            // first because StorePageScope takes the scope from the buttons.
            CheckRadioButton(dialog, PageItem::ScopeCurrent, PageItem::ScopeRange,
                             id == PageItem::CurrentPage ? PageItem::ScopeCurrent : PageItem::ScopeRange);
            StorePageScope(dialog);
        }
        return 1;
    case PageItem::SameParity:
        // The restriction is held as a command id, and RefreshPageMarginsDialog compares it with
        // the same id to set the box. It goes straight into the layout state, with no undo step.
        GetPageLayoutState().restriction = IsDlgButtonChecked(dialog, PageItem::SameParity) == BST_CHECKED
                                               ? kCmdPageLayoutApplyPageMarginsToLeftOrRightPages
                                               : kCmdPageLayoutApplyPageMarginsToAllPages;
        return 1;
    default:
        if (code == EN_CHANGE && !modeless.filling)
            if (const int box = BoxIndex(PageItem::Values, 4, id); box >= 0)
                CheckDlgButton(dialog, PageItem::Boxes[box], BST_CHECKED);
        return 0;
    }
}

HWND CreateLayoutDialog(WORD templateId, DialogCallback callback) {
    return CreateModelessDialog(PageLayoutOwnerWindow(), templateId, callback, nullptr, AfxGetResourceHandle());
}

// ---------------------------------------------------------------------------------------------------------------
// The modal dialogs

namespace SpaceItem {
constexpr int OnePage = 1114, Page = 1115, AllPages = 1116, PageRange = 1117, FirstPage = 1118, LastPage = 1119;
constexpr int Fixed = 1120, Reset = 1121, SpreadOnly = 1122, PerPage = 1012, Percent = 1127;
} // namespace SpaceItem

// Edits the caller's choice through a pointer: Read writes into it directly, and leaving the
// dialog without Read keeps it as it was.
struct SpaceSystemsData {
    SpaceSystemsChoice* choice = nullptr;

    // A fixed number of systems per page and a fill percentage exclude each other, so exactly one
    // of the two fields is open for input.
    void Enable(HWND dialog) {
        const bool fixed = IsDlgButtonChecked(dialog, SpaceItem::Fixed) == BST_CHECKED;
        SetDlgItemEnabled(dialog, SpaceItem::PerPage, fixed);
        SetDlgItemEnabled(dialog, SpaceItem::Percent, !fixed);
    }
    void Init(HWND dialog) {
        const SpaceSystemsChoice& c = *choice;
        // The choice is remembered as the id of a button. A value outside the buttons' ids, such
        // as 0, selects all pages.
        const int pages = c.pageChoice >= SpaceItem::OnePage && c.pageChoice <= SpaceItem::PageRange
                              ? c.pageChoice
                              : SpaceItem::AllPages;
        CheckRadioButton(dialog, SpaceItem::OnePage, SpaceItem::PageRange, pages);
        SetDlgItemShort(dialog, SpaceItem::Page, ShownPage());
        const PageLayoutState& s = GetPageLayoutState();
        SetDlgItemShort(dialog, SpaceItem::FirstPage, s.firstPage);
        SetRangeEnd(dialog, SpaceItem::LastPage, s.lastPage, kThroughLastPage);
        // Fixed takes precedence over reset when both are set; with neither set, the systems are
        // only spread.
        CheckRadioButton(dialog, SpaceItem::Fixed, SpaceItem::SpreadOnly,
                         c.fixed   ? SpaceItem::Fixed
                         : c.reset ? SpaceItem::Reset
                                   : SpaceItem::SpreadOnly);
        SetDlgItemShort(dialog, SpaceItem::PerPage, c.perPage);
        SetDlgItemShort(dialog, SpaceItem::Percent, c.percent);
        Enable(dialog);
    }
    bool Read(HWND dialog) {
        SpaceSystemsChoice& c = *choice;
        c.pageChoice = GetCheckedRadioButton(dialog, SpaceItem::OnePage, SpaceItem::PageRange);
        if (c.pageChoice == SpaceItem::OnePage) {
            c.firstPage = c.lastPage = std::max<int16_t>(GetDlgItemShort(dialog, SpaceItem::Page), 1);
        } else if (c.pageChoice == SpaceItem::PageRange) {
            c.firstPage = std::max<int16_t>(GetDlgItemShort(dialog, SpaceItem::FirstPage), 1);
            // In this record a last page of 0 means through the last page, unlike the marker used
            // for the stored page range. An empty field gives 0 through GetRangeEnd, and the
            // marker itself is converted to 0. "3" with an empty end becomes 3 and 0.
            const int16_t last = GetRangeEnd(dialog, SpaceItem::LastPage, 0);
            c.lastPage = last == kThroughLastPage ? int16_t{0} : last;
        } else {
            c.pageChoice = SpaceItem::AllPages;
            c.firstPage = 1, c.lastPage = 0;
        }
        c.reset = IsDlgButtonChecked(dialog, SpaceItem::Reset) == BST_CHECKED;
        c.fixed = IsDlgButtonChecked(dialog, SpaceItem::Fixed) == BST_CHECKED;
        c.percent = std::clamp<int16_t>(GetDlgItemShort(dialog, SpaceItem::Percent), 0, 100);
        c.perPage = GetDlgItemShort(dialog, SpaceItem::PerPage);
        // A fixed layout needs at least two systems per page. The user is asked to accept 2 in
        // place of a smaller number, and any answer but Yes rejects the input.
        if (c.fixed && c.perPage < 2) {
            if (AlertBox(dialog, MB_YESNO | MB_ICONWARNING, LibraryString::TwoSystemsPerPageQuestion) != IDYES)
                return false;
            c.perPage = 2;
        }
        return true;
    }
    int Command(HWND dialog, int id, int) {
        if (id >= SpaceItem::Fixed && id <= SpaceItem::SpreadOnly) {
            Enable(dialog);
            return 1;
        }
        return 0;
    }
};

namespace InsertItem {
constexpr int Measures = 1034, Before = 1036, Count = 1004, SpaceEvenly = 1126;
} // namespace InsertItem

// Works directly on the caller's choice, as the record for spacing does. Read raises the measures
// per system, the insertion point and the count to at least 1, so the caller never gets zero or
// negative numbers from it.
struct InsertSystemsData {
    InsertSystemsChoice* choice = nullptr;
    void Init(HWND dialog) {
        SetDlgItemShort(dialog, InsertItem::Measures, choice->measuresPerSystem);
        SetDlgItemShort(dialog, InsertItem::Before, choice->before);
        SetDlgItemShort(dialog, InsertItem::Count, choice->count);
        CheckDlgButton(dialog, InsertItem::SpaceEvenly, choice->spaceEvenly ? BST_CHECKED : BST_UNCHECKED);
    }
    bool Read(HWND dialog) {
        choice->measuresPerSystem = std::max<int16_t>(GetDlgItemShort(dialog, InsertItem::Measures), 1);
        choice->before = std::max<int16_t>(GetDlgItemShort(dialog, InsertItem::Before), 1);
        choice->count = std::max<int16_t>(GetDlgItemShort(dialog, InsertItem::Count), 1);
        choice->spaceEvenly = IsDlgButtonChecked(dialog, InsertItem::SpaceEvenly) == BST_CHECKED;
        return true;
    }
    int Command(HWND, int, int) { return 0; }
};

namespace RangeItem {
constexpr int First = 6, Last = 8, Before = 9, After = 10, Flag = 11;
} // namespace RangeItem

// A system range held by value; the callers copy it out after OK. The first system is taken as
// typed and may be 0, so a user of the range has to allow for that.
struct SystemRangeData {
    int16_t first = 0, last = kThroughLastSystem;
    void Init(HWND dialog) {
        SetDlgItemShort(dialog, RangeItem::First, first);
        SetRangeEnd(dialog, RangeItem::Last, last, kThroughLastSystem);
    }
    bool Read(HWND dialog) {
        first = GetDlgItemShort(dialog, RangeItem::First);
        last = GetRangeEnd(dialog, RangeItem::Last, kThroughLastSystem);
        return true;
    }
    int Command(HWND, int, int) { return 0; }
};

// Flag 0x10 of a system's flag word, set by the extra-space dialog's three-state box.
constexpr int16_t kSystemSpaceFlag = 0x10;

// Its Init and Read hide those of the base, which are not virtual, and call them by name. The
// dialog must therefore be run with this type as the callback's argument, or only the range would
// be handled.
struct SystemSpaceData : SystemRangeData {
    void Init(HWND dialog) {
        if (first == 0)
            first = 1;
        // An open end is replaced by the number of the last existing system, so the dialog shows
        // real limits: with seven systems, 2 to the end becomes 2 to 7. When first itself does not
        // exist, the range shrinks to that one number.
        if (last == kThroughLastSystem) {
            last = first;
            for (int16_t n = first; StaffSystemSpec::Exists(n) && n < kThroughLastSystem; ++n)
                last = n;
        }
        SystemRangeData::Init(dialog);
        SetDlgItemThreeState(dialog, RangeItem::Flag, true);
        StaffSystemSpec start(first);
        // Each system is compared with the first of the range. A distance is shown only when all
        // agree; a differing one is not written to its field, and a differing flag shows as the
        // third state of the box. Read treats an empty field and the third state as leave alone,
        // so OK without edits does not level the differences.
        bool sameBefore = true, sameAfter = true, sameFlag = true;
        for (int16_t n = static_cast<int16_t>(first + 1); n <= last; ++n) {
            StaffSystemSpec system;
            if (!system.Load(n))
                break;
            sameBefore &= system.extraStartSystemSpace == start.extraStartSystemSpace;
            sameAfter &= system.extraEndSystemSpace == start.extraEndSystemSpace;
            sameFlag &= (system.staveflag & kSystemSpaceFlag) == (start.staveflag & kSystemSpaceFlag);
        }
        if (sameBefore)
            SetDistance(dialog, RangeItem::Before, start.extraStartSystemSpace);
        if (sameAfter)
            SetDistance(dialog, RangeItem::After, start.extraEndSystemSpace);
        CheckDlgButton(dialog, RangeItem::Flag,
                       !sameFlag                              ? BST_INDETERMINATE
                       : (start.staveflag & kSystemSpaceFlag) ? BST_CHECKED
                                                              : 0);
    }
    bool Read(HWND dialog) {
        SystemRangeData::Read(dialog);
        // The text is fetched besides the number because the number alone cannot tell an empty
        // field from a typed 0: empty keeps each system's distance, 0 removes it.
        WCHAR before[32] = {}, after[32] = {};
        GetDlgItemTextW(dialog, RangeItem::Before, before, 32);
        GetDlgItemTextW(dialog, RangeItem::After, after, 32);
        const int16_t beforeValue = static_cast<int16_t>(GetDistance(dialog, RangeItem::Before));
        const int16_t afterValue = static_cast<int16_t>(GetDistance(dialog, RangeItem::After));
        const UINT flag = IsDlgButtonChecked(dialog, RangeItem::Flag);
        // Covers the range as it now stands in the fields, which may differ from the one compared
        // in Init. No edit transaction is opened here, so grouping the changes for undo is up to
        // the caller.
        for (int16_t n = std::max<int16_t>(first, 1); n <= last && n < kThroughLastSystem; ++n) {
            StaffSystemSpec system;
            if (!system.Load(n))
                break;
            bool set = false;
            if (before[0]) {
                system.extraStartSystemSpace = beforeValue;
                set = true;
            }
            if (after[0]) {
                system.extraEndSystemSpace = afterValue;
                set = true;
            }
            // Only the one bit is changed; the other flags of the word stay as they are.
            if (flag == BST_CHECKED || flag == BST_UNCHECKED) {
                system.staveflag = static_cast<int16_t>(flag == BST_CHECKED ? system.staveflag | kSystemSpaceFlag
                                                                            : system.staveflag & ~kSystemSpaceFlag);
                set = true;
            }
            if (set)
                system.Save(n);
        }
        return true;
    }
};

namespace SizeItem {
constexpr int List = 1029, Height = 1060, Width = 1034, Portrait = 1058, Landscape = 1059;
constexpr int OnePage = 1061, AllPages = 1062, PageRange = 1065, Page = 1066, FirstPage = 1036, LastPage = 1037;
} // namespace SizeItem

// Unlike the records for spacing and insertion, this one stores its result itself: Read opens the
// transaction, changes the pages and updates the layout.
struct PageSizeData {
    bool updating = false;
    PageSizeList sizes;
    void SelectMatchingEntry(HWND dialog, int32_t height, int32_t width) {
        SetDlgComboSelection(dialog, SizeItem::List, sizes.MatchingEntry(height, width) + 1);
    }
    // Sets the fields, orientation and list together under updating. Otherwise the change of the
    // height would be answered while the width is still the old one, selecting an orientation and
    // an entry for a size nobody chose.
    void SetSize(HWND dialog, int32_t height, int32_t width) {
        updating = true;
        SetDlgItemLong(dialog, SizeItem::Height, height);
        SetDlgItemLong(dialog, SizeItem::Width, width);
        CheckRadioButton(dialog, SizeItem::Portrait, SizeItem::Landscape,
                         height >= width ? SizeItem::Portrait : SizeItem::Landscape);
        SelectMatchingEntry(dialog, height, width);
        updating = false;
    }
    void Init(HWND dialog) {
        sizes.Load();
        sizes.FillPageSizePopup(dialog, SizeItem::List);
        const int16_t page = ShownPage();
        PageSpec spec;
        spec.Load(page);
        SetSize(dialog, spec.height, spec.width);
        CheckRadioButton(dialog, SizeItem::OnePage, SizeItem::PageRange, SizeItem::AllPages);
        SetDlgItemShort(dialog, SizeItem::Page, page);
        const PageLayoutState& s = GetPageLayoutState();
        SetDlgItemShort(dialog, SizeItem::FirstPage, s.firstPage);
        SetRangeEnd(dialog, SizeItem::LastPage, s.lastPage, kThroughLastPage);
    }
    bool Read(HWND dialog) {
        const int32_t height = GetDlgItemLong(dialog, SizeItem::Height),
                      width = GetDlgItemLong(dialog, SizeItem::Width);
        // Tested before the transaction is opened, so rejected input leaves no unfinished
        // transaction behind.
        if (height <= 0 || width <= 0)
            return false;
        int16_t first = 1, last = kThroughLastPage;
        const int radio = GetCheckedRadioButton(dialog, SizeItem::OnePage, SizeItem::PageRange);
        if (radio == SizeItem::OnePage) {
            const int16_t page = GetDlgItemShort(dialog, SizeItem::Page);
            if (page >= 1)
                first = last = page;
        } else if (radio == SizeItem::PageRange) {
            first = std::max<int16_t>(GetDlgItemShort(dialog, SizeItem::FirstPage), 1);
            last = GetRangeEnd(dialog, SizeItem::LastPage, kThroughLastPage);
        }
        StartEditTransaction(LibraryString::PageSizeCaption);
        for (int16_t n = first; n <= last && n < kThroughLastPage; ++n) {
            PageSpec page;
            if (!page.Load(n))
                break;
            page.height = height;
            page.width = width;
            page.Save(n);
        }
        // The layout is renewed from the first changed page on, and before the transaction ends,
        // so that undo takes back the sizes and the new layout together.
        UpdateLayout(false, first, kToLastPage, false, true);
        if (GetPageEditsUpdatePageFormat()) {
            LayoutPageFormat f = GetScorePageFormat();
            f.pageHeight = height;
            f.pageWidth = width;
            StoreScorePageFormat(f);
            SaveDocumentOptions();
        }
        EndEditTransaction(false, true);
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        // Answers the notifications that SetSize and the typing case below cause themselves;
        // without it they would call back into this method.
        if (updating)
            return 1;
        int32_t height = GetDlgItemLong(dialog, SizeItem::Height), width = GetDlgItemLong(dialog, SizeItem::Width);
        switch (id) {
        case SizeItem::List:
            if (code == CBN_SELCHANGE) {
                int32_t entryHeight = 0, entryWidth = 0;
                if (sizes.GetEntrySize(GetDlgComboSelection(dialog, SizeItem::List) - 1, entryHeight, entryWidth)) {
                    const bool landscape = IsDlgButtonChecked(dialog, SizeItem::Landscape) == BST_CHECKED;
                    // The entry's sides are exchanged for landscape, so picking a paper size keeps
                    // the chosen orientation.
                    SetSize(dialog, landscape ? entryWidth : entryHeight, landscape ? entryHeight : entryWidth);
                }
            }
            return 1;
        case SizeItem::Portrait:
            // Height and width go in exchanged: a page 700 high and 1000 wide becomes 1000 high
            // and 700 wide. A page already in the chosen orientation, or a square one, is left
            // alone.
            if (height < width)
                SetSize(dialog, width, height);
            return 1;
        case SizeItem::Landscape:
            if (width < height)
                SetSize(dialog, width, height);
            return 1;
        case SizeItem::Height:
        case SizeItem::Width:
            if (code == EN_CHANGE) {
                // While the user types, only the orientation and the list follow. SetSize is not
                // used because it would rewrite the field being edited.
                updating = true;
                CheckRadioButton(dialog, SizeItem::Portrait, SizeItem::Landscape,
                                 height >= width ? SizeItem::Portrait : SizeItem::Landscape);
                SelectMatchingEntry(dialog, height, width);
                updating = false;
            }
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace

void ShowSystemMarginsDialog() {
    // The window is created on the first call and reused afterwards, also when Cancel has hidden
    // it. If creation fails the handle stays null and nothing is shown.
    if (!modeless.system)
        modeless.system = CreateLayoutDialog(PageLayoutDialog::kSystemMargins, SystemMarginsCallback);
    if (modeless.system) {
        ShowWindow(modeless.system, SW_SHOW);
        // System 0 asks for the first system of the range, or system 1 without one; forcing makes
        // sure that values appear even when no range is set.
        RefreshSystemMarginsDialog(0, true);
    }
}

void ShowPageMarginsDialog() {
    if (!modeless.page)
        modeless.page = CreateLayoutDialog(PageLayoutDialog::kPageMargins, PageMarginsCallback);
    if (modeless.page) {
        ShowWindow(modeless.page, SW_SHOW);
        RefreshPageMarginsDialog();
    }
}

// Brings both dialogs up to date after a change elsewhere; each refresh returns at once when its
// window does not exist. The system dialog is not forced, so without a range its margin values
// stay as they are.
void RefreshPageLayoutDialogs(int16_t system) {
    RefreshSystemMarginsDialog(system, false);
    RefreshPageMarginsDialog();
}

void RefreshSystemMarginsDialog(int16_t system, bool forced) {
    HWND dialog = modeless.system;
    if (!dialog)
        return;
    const PageLayoutState& s = GetPageLayoutState();
    // With a range of 4 to 6, 0 leads to system 4; without a range, to system 1.
    if (system == 0)
        system = s.firstSystem != 0 ? s.firstSystem : int16_t{1};
    modeless.filling = true;
    SetDlgItemTextW(dialog, SysItem::First, u"");
    if (s.firstSystem != 0)
        SetDlgItemShort(dialog, SysItem::First, s.firstSystem);
    SetRangeEnd(dialog, SysItem::Last, s.lastSystem, kThroughLastSystem);
    StaffSystemSpec spec;
    // The range fields above are always renewed, but the values only when a range exists or the
    // caller forces it, and only when the system loads. Otherwise the previous values remain in
    // the fields.
    if ((s.firstSystem != 0 || forced) && spec.Load(system)) {
        ShowSystemValues(dialog, spec);
        SetDlgItemShort(dialog, SysItem::Shown, system);
        const int16_t page = PageSpec::FindPageOfSystem(system);
        // The page's value and number are written together or not at all, so the number always
        // belongs to the value beside it.
        if (const std::optional<int32_t> value = page > 0 ? LookupDrawnValue(page) : std::nullopt) {
            SetDistance(dialog, SysItem::PageValue, *value);
            SetDlgItemShort(dialog, SysItem::PageNumber, page);
        }
    }
    modeless.filling = false;
}

void RefreshPageMarginsDialog() {
    HWND dialog = modeless.page;
    if (!dialog)
        return;
    const PageLayoutState& s = GetPageLayoutState();
    const int scope = GetMarginScope();
    modeless.filling = true;
    const int16_t current = ShownPage();
    SetDlgItemShort(dialog, PageItem::CurrentPage, current);
    SetDlgItemShort(dialog, PageItem::FirstPage, s.firstPage);
    SetRangeEnd(dialog, PageItem::LastPage, s.lastPage, kThroughLastPage);
    CheckDlgButton(dialog, PageItem::SameParity,
                   s.restriction == kCmdPageLayoutApplyPageMarginsToLeftOrRightPages ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, PageItem::ScopeCurrent, PageItem::ScopeRange, ScopeRadio(scope));
    SetDlgItemEnabled(dialog, PageItem::SameParity, scope == MarginScope::PageRange);
    PageSpec page;
    // For a page range the fields show the margins of its first page, for the other scopes those
    // of the page in view. If that page does not load, the old margins stay.
    if (page.Load(scope == MarginScope::PageRange ? s.firstPage : current)) {
        SetDistance(dialog, PageItem::Top, -page.margTop);
        SetDistance(dialog, PageItem::Left, page.margLeft);
        SetDistance(dialog, PageItem::Right, -page.margRight);
        SetDistance(dialog, PageItem::Bottom, page.margBottom);
    }
    modeless.filling = false;
}

// A window that does not exist leaves its switch as it was.
void ClosePageLayoutDialogs() {
    // Visibility is noted before the windows are closed, since it cannot be asked afterwards. A
    // dialog hidden by Cancel counts as not shown and will not be reopened.
    if (modeless.system)
        SetSystemMarginsWindowWasShown(IsWindowVisible(modeless.system) ? 1 : 0);
    if (modeless.page)
        SetPageMarginsWindowWasShown(IsWindowVisible(modeless.page) ? 1 : 0);
    for (HWND* dialog : {&modeless.system, &modeless.page}) {
        if (*dialog)
            CloseModelessWindow(*dialog);
        *dialog = nullptr;
    }
}

void ReopenPageLayoutDialogs() {
    if (GetSystemMarginsWindowWasShown()) {
        // The switch is cleared before the dialog is shown, so each closing leads to at most one
        // reopening.
        SetSystemMarginsWindowWasShown(0);
        ShowSystemMarginsDialog();
    }
    if (GetPageMarginsWindowWasShown()) {
        SetPageMarginsWindowWasShown(0);
        ShowPageMarginsDialog();
    }
}

// Null before the first showing and after ClosePageLayoutDialogs. A handle does not mean that the
// dialog is visible, as Cancel only hides it.
HWND GetSystemMarginsDialog() {
    return modeless.system;
}

HWND GetPageMarginsDialog() {
    return modeless.page;
}

// Gives the one shared record, not a copy: what a caller or the dialog writes into it is offered
// again next time, until dialogsReset restores the defaults.
SpaceSystemsChoice& GetSpaceSystemsChoice() {
    return spaceChoice;
}

InsertSystemsChoice& GetInsertSystemsChoice() {
    return insertChoice;
}

bool RunSpaceSystemsDialog(HWND parent, SpaceSystemsChoice& choice) {
    SpaceSystemsData data{&choice};
    return RunModalDialog(PageLayoutDialog::kSpaceSystems, RecordDialogCallback<SpaceSystemsData>, parent, &data,
                          AfxGetResourceHandle()) == IDOK;
}

bool RunInsertSystemsDialog(HWND parent, InsertSystemsChoice& choice) {
    InsertSystemsData data{&choice};
    return RunModalDialog(PageLayoutDialog::kInsertSystems, RecordDialogCallback<InsertSystemsData>, parent, &data,
                          AfxGetResourceHandle()) == IDOK;
}

bool RunSystemRangeDialog(HWND parent, int16_t& first, int16_t& last) {
    // The dialog works on a copy, so first and last change only after OK; the same holds for
    // RunSystemSpaceDialog.
    SystemRangeData data{first, last};
    if (RunModalDialog(PageLayoutDialog::kSystemRange, RecordDialogCallback<SystemRangeData>, parent, &data,
                       AfxGetResourceHandle()) != IDOK)
        return false;
    first = data.first;
    last = data.last;
    return true;
}

bool RunSystemSpaceDialog(HWND parent, int16_t& first, int16_t& last) {
    SystemSpaceData data;
    data.first = first, data.last = last;
    if (RunModalDialog(PageLayoutDialog::kSystemSpace, RecordDialogCallback<SystemSpaceData>, parent, &data,
                       AfxGetResourceHandle()) != IDOK)
        return false;
    // The range comes back as the user left it, with an open start or end possibly replaced by
    // real system numbers in Init. The distances and the flag are not returned, because Read has
    // already saved them in the systems.
    first = data.first;
    last = data.last;
    return true;
}

// True means that the pages have already been changed and laid out by Read; the caller gets no
// sizes back.
bool RunPageSizeDialog(HWND parent) {
    PageSizeData data;
    return RunModalDialog(PageLayoutDialog::kPageSize, RecordDialogCallback<PageSizeData>, parent, &data,
                          AfxGetResourceHandle()) == IDOK;
}
