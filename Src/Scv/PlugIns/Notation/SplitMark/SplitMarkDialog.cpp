/*
 * Runs the modal settings dialog and writes the user's choices into the record the caller passed.
 * The dialog procedure fills the controls at the start, enables or disables dependent controls as
 * choices change, and on OK checks the entries before it stores them. The remove button erases
 * dividers straight from the dialog; if it found some, the dialog closes with ok still 0, so the
 * caller inserts nothing. The helpers share the file-level record pointer and measurement unit,
 * which suit one open dialog at a time.
 */
#include "Scv/PlugIns/Notation/SplitMark/SplitMark.h"

#include "Scv/PlugIns/Notation/LayoutQueries.h"
#include "Scv/PlugIns/Support/PdkDialogItems.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace splitmark {
namespace {

// The values must equal the control ids in the dialog template kDialogId, since the host and
// Windows find the controls by them.
enum Item : int32_t {
    kOk = 1,
    kCancel = 2,
    kFontSizeLabel = 102,
    kFontSize = 103,
    kRightSide = 104,
    kBetweenLines = 105,
    kBetweenSystems = 106,
    kAllPages = 108,
    kSelectedPages = 109,
    kFirstPage = 110,
    kPageTo = 111,
    kLastPage = 112,
    kRightAdjust = 113,
    kRightSpin = 114,
    kLeftAdjust = 115,
    kVerticalAdjust = 117,
    kRemove = 121,
    kFirstSpin = 122,
    kLastSpin = 123,
    kLeftSpin = 124,
    kVerticalSpin = 125,
    kCurrentPage = 127,
    kLeftSide = 135,
    kLeftLabel = 140,
    kRightLabel = 141,
};
// Value styles for the host's item calls: kSelection reads the chosen row of the size list,
// kNumber reads or writes the number in a page edit.
constexpr int16_t kSelection = 0;
constexpr int16_t kNumber = 3;
// The size list is filled in this order, so a row's index in the list is also its index here.
constexpr int16_t kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};
// Index 7 is size 18, used when the stored size is not offered or no row is selected.
constexpr int kDefaultSizeIndex = 7;
// Limit in MVPU on both sides of zero. The check on OK and the arrow buttons both use it, so the
// arrows cannot reach a value that OK refuses.
constexpr int32_t kMostAdjustment = 1000;
// The longest texts of the page and adjustment edits.
constexpr int kPageDigits = 3;
constexpr int kAdjustmentCharacters = 7;
// The window record's page-view word and page number.
constexpr int kShowsPages = 268;
// Both offsets count bytes into the 276-byte record of CurrentWindow; the two-byte word at 272
// ends inside it.
constexpr int kPageShown = 272;

// Points to the caller's record only while the dialog is open. XQD_UI_DlgGetPageRange takes the
// page count through it, so that method must run only within that time.
structDialogRecord* editing = nullptr;
// Measurement unit of the adjustment edits, fetched when the dialog starts. Filling and reading
// must use the same unit, or the stored MVPU would change between the two.
int16_t unit = 1;

// Chooses the version passed with the host calls: a host above 0x0B01FFFF gets the library's
// version, an older one its own number.
uint32_t Version() {
    return pdk::HostVersion() > 0x0B01FFFF ? pdk::kLibraryVersion : pdk::HostVersion();
}
// The control helpers of the dialog's edits and up-downs.
void XQFX_SetMaxInputLen(HWND dialog, int32_t edit, int characters) {
    SendMessageW(GetDlgItem(dialog, edit), EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}
void XQFX_SetUpDownCtrlRange(HWND dialog, int32_t upDown, int32_t low, int32_t high) {
    SendMessageW(GetDlgItem(dialog, upDown), UDM_SETRANGE32, static_cast<WPARAM>(low), high);
}
void XQFX_SelectAllText(HWND dialog, int32_t edit) {
    // A start of 0 with an end of -1 selects the whole text of an edit.
    SendMessageW(GetDlgItem(dialog, edit), EM_SETSEL, 0, -1);
}
// An MVPU value shown in the edit in the measurement unit.
void XQFX_SetDlgItemUser(HWND dialog, int32_t edit, int16_t style, double value) {
    pdk::SX_SetDlgItemUser(dialog, edit, style, value, Version());
}
void Focus(HWND dialog, int32_t item, bool select) {
    pdk::SX_SetDlgFocus(dialog, item, Version());
    if (select)
        XQFX_SelectAllText(dialog, item);
}
// Converts the edit's text from the measurement unit back to MVPU, the reverse of
// XQFX_SetDlgItemUser. The result stays 0 if the host call writes nothing.
double UserValue(HWND dialog, int32_t item) {
    double value = 0;
    pdk::SX_GetDlgItemUser(dialog, item, unit, &value, Version());
    return value;
}
// The font-size list's selection from 0 (-1: none), and the size it offers there (18 for none).
int XQD_UI_GetSelectedFontIndex(HWND dialog) {
    // The host numbers rows from 1, so the third row arrives as 3 and becomes index 2, and no
    // selection becomes -1.
    return pdk::SX_GetDlgItemVal(dialog, kFontSize, kSelection, Version()) - 1;
}
int16_t XQD_UI_DlgGetFontSize(HWND dialog) {
    const int index = XQD_UI_GetSelectedFontIndex(dialog);
    return kFontSizes[index >= 0 && index < static_cast<int>(std::size(kFontSizes)) ? index : kDefaultSizeIndex];
}

// Reads the current ticks and sets the dependent controls to match, so it must run after a tick
// has changed, not before.
void XQD_UI_EnableUserDialogControls(HWND dialog) {
    const bool selected = pdk::IsItemOn(dialog, kSelectedPages, Version());
    for (int32_t item : {kFirstPage, kFirstSpin, kPageTo, kLastPage, kLastSpin})
        pdk::EnableItem(dialog, item, selected, Version());
    const bool left = pdk::IsItemOn(dialog, kLeftSide, Version()), right = pdk::IsItemOn(dialog, kRightSide, Version());
    for (int32_t item : {kLeftLabel, kLeftAdjust, kLeftSpin})
        pdk::EnableItem(dialog, item, left, Version());
    for (int32_t item : {kRightLabel, kRightAdjust, kRightSpin})
        pdk::EnableItem(dialog, item, right, Version());
}

// The initial values are what callers get when the host cannot describe the window: no page view,
// page 1.
struct WindowInfo {
    bool showsPages = false;
    int16_t page = 1;
};
WindowInfo CurrentWindow() {
    uint8_t record[276] = {};
    WindowInfo info;
    if (pdk::SX_GetCurrentWindowInfo(record, 0x0F000200)) {
        int16_t word;
        // The words are copied out bytewise because the record is a plain byte array, with no
        // aligned 16-bit fields to read from.
        std::memcpy(&word, record + kShowsPages, 2);
        info.showsPages = word != 0;
        std::memcpy(&info.page, record + kPageShown, 2);
    }
    return info;
}

// Fills the controls from the record. The page count comes first because the spin ranges and the
// last-page edit use it; the unit must be known before the adjustment edits are filled; and the
// enabling comes last because it reads the ticks made here.
void XQD_UI_InitUserDialogData(HWND dialog, structDialogRecord& settings) {
    settings.pageCount = layout::XQGEN_CountNoOfScorePages();
    for (int32_t item : {kFirstPage, kLastPage})
        XQFX_SetMaxInputLen(dialog, item, kPageDigits);
    for (int32_t item : {kLeftAdjust, kRightAdjust, kVerticalAdjust})
        XQFX_SetMaxInputLen(dialog, item, kAdjustmentCharacters);
    for (int32_t spin : {kFirstSpin, kLastSpin})
        XQFX_SetUpDownCtrlRange(dialog, spin, 1, settings.pageCount);
    HWND sizes = GetDlgItem(dialog, kFontSize);
    // The loop looks for the stored size while it fills the list: 14 selects index 5, and a size
    // that is not listed, such as 15, leaves index 7, which is 18.
    int chosen = kDefaultSizeIndex;
    for (int i = 0; i < static_cast<int>(std::size(kFontSizes)); ++i) {
        const std::u16string text = Utf8ToUtf16(std::to_string(kFontSizes[i]));
        SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (kFontSizes[i] == settings.fontSize)
            chosen = i;
    }
    SendMessageW(sizes, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    pdk::SetItemOn(dialog, settings.verticalPlacement == 0 ? kBetweenLines : kBetweenSystems, true, Version());
    pdk::SetItemOn(dialog,
                   settings.pageRange == 1   ? kCurrentPage
                   : settings.pageRange == 2 ? kSelectedPages
                                             : kAllPages,
                   true, Version());
    // The typed range starts as the whole score, 1 to the page count, whatever range the record
    // holds from before.
    pdk::SX_SetDlgItemVal(dialog, kFirstPage, kNumber, 1, Version());
    pdk::SX_SetDlgItemVal(dialog, kLastPage, kNumber, settings.pageCount, Version());
    unit = layout::XQGEN_GetCurrentUnitStyle();
    XQFX_SetDlgItemUser(dialog, kLeftAdjust, unit, settings.leftAdjust);
    XQFX_SetDlgItemUser(dialog, kRightAdjust, unit, settings.rightAdjust);
    XQFX_SetDlgItemUser(dialog, kVerticalAdjust, unit, settings.verticalAdjust);
    pdk::SetItemOn(dialog, kLeftSide, settings.leftSide != 0, Version());
    pdk::SetItemOn(dialog, kRightSide, settings.rightSide != 0, Version());
    // The current-page choice makes sense only when the window shows pages and part 0 is current.
    // Otherwise a stored choice of it is moved to all pages before the item is disabled, or the
    // dialog would open with a disabled item chosen.
    const WindowInfo window = CurrentWindow();
    const bool scorePages = window.showsPages && pdk::SX_GetCurrentPartID(Version()) == 0;
    if (!scorePages && pdk::IsItemOn(dialog, kCurrentPage, Version())) {
        pdk::SetItemOn(dialog, kAllPages, true, Version());
        pdk::SetItemOn(dialog, kCurrentPage, false, Version());
    }
    pdk::EnableItem(dialog, kCurrentPage, scorePages, Version());
    XQD_UI_EnableUserDialogControls(dialog);
}

// Gives the inclusive page range of the chosen option. Only a typed range can fail: it shows a
// message, puts the focus on the edit at fault and returns false, so the caller must stop and
// leave the dialog open.
bool XQD_UI_DlgGetPageRange(HWND dialog, int16_t* first, int16_t* last) {
    const int16_t pages = editing->pageCount;
    if (pdk::IsItemOn(dialog, kSelectedPages, Version())) {
        *first = static_cast<int16_t>(pdk::SX_GetDlgItemVal(dialog, kFirstPage, kNumber, Version()));
        *last = static_cast<int16_t>(pdk::SX_GetDlgItemVal(dialog, kLastPage, kNumber, Version()));
        // With 10 pages, 3 to 12 fails here and sends the user to the last page. A range of 5 to
        // 3, or one starting at 0, fails in the next test and sends the user to the first page.
        if (*last > pages) {
            XQFX_MessageBoxID(dialog, kBadPageRange, kBadPageRange + kCaptionOffset, MB_OK | MB_ICONERROR);
            Focus(dialog, kLastPage, false);
            return false;
        }
        if (*first <= 0 || *last < *first) {
            XQFX_MessageBoxID(dialog, kBadPageRange, kBadPageRange + kCaptionOffset, MB_OK | MB_ICONERROR);
            Focus(dialog, kFirstPage, true);
            return false;
        }
        return true;
    }
    if (pdk::IsItemOn(dialog, kCurrentPage, Version())) {
        *first = *last = CurrentWindow().page;
        return true;
    }
    *first = 1;
    *last = pages;
    return true;
}

// Reads and checks the whole dialog before it writes these fields, so a refused OK leaves the
// earlier settings as they were. Without a side there would be nothing to insert, so that is
// tested first.
bool XQD_UI_GetUserDialogData(HWND dialog, structDialogRecord& settings) {
    if (!pdk::IsItemOn(dialog, kLeftSide, Version()) && !pdk::IsItemOn(dialog, kRightSide, Version())) {
        XQFX_MessageBoxID(dialog, kNoSide, kNoSide + kCaptionOffset, MB_OK | MB_ICONERROR);
        return false;
    }
    int16_t first = 0, last = 0;
    if (!XQD_UI_DlgGetPageRange(dialog, &first, &last))
        return false;
    // The casts drop any fraction towards zero, so 12.7 MVPU is stored as 12. The values stay 32
    // bits wide until the range check has passed, and only then are they narrowed to 16 bits.
    const int32_t values[3] = {static_cast<int32_t>(UserValue(dialog, kLeftAdjust)),
                               static_cast<int32_t>(UserValue(dialog, kRightAdjust)),
                               static_cast<int32_t>(UserValue(dialog, kVerticalAdjust))};
    // Same order as the values above, so that index i leads to the edit that holds the bad value.
    const int32_t edits[3] = {kLeftAdjust, kRightAdjust, kVerticalAdjust};
    for (int i = 0; i < 3; ++i)
        if (values[i] < -kMostAdjustment || values[i] > kMostAdjustment) {
            XQFX_MessageBoxID(dialog, kAdjustmentRange, kAdjustmentRange + kCaptionOffset, MB_OK | MB_ICONERROR);
            Focus(dialog, edits[i], true);
            return false;
        }
    settings.firstPage = first;
    settings.lastPage = last;
    settings.leftAdjust = static_cast<int16_t>(values[0]);
    settings.rightAdjust = static_cast<int16_t>(values[1]);
    settings.verticalAdjust = static_cast<int16_t>(values[2]);
    settings.fontSize = XQD_UI_DlgGetFontSize(dialog);
    settings.verticalPlacement = pdk::IsItemOn(dialog, kBetweenLines, Version()) ? 0 : 1;
    settings.pageRange = pdk::IsItemOn(dialog, kAllPages, Version())      ? 0
                         : pdk::IsItemOn(dialog, kCurrentPage, Version()) ? 1
                                                                          : 2;
    settings.rightSide = pdk::IsItemOn(dialog, kRightSide, Version());
    settings.leftSide = pdk::IsItemOn(dialog, kLeftSide, Version());
    return true;
}

// Erases dividers on the chosen range once the user agrees. True means some were removed and the
// dialog should close; a bad range, a refusal or an empty result returns false and keeps it open.
bool XQD_UI_RemoveDividersMain(HWND dialog) {
    int16_t first = 0, last = 0;
    if (!XQD_UI_DlgGetPageRange(dialog, &first, &last))
        return false;
    if (XQFX_MessageBoxID(dialog, kEraseQuestion, kEraseQuestion + kCaptionOffset, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const int16_t n = XQD_RemoveDividers(first, last);
    if (n > 0) {
        char format[501] = {}, text[520], caption[201] = {};
        pdk::LoadPlugInString(kErased, format, sizeof format);
        // The resource text itself is the format, so it must take exactly one int, the number
        // removed.
        std::snprintf(text, sizeof text, format, n);
        pdk::LoadPlugInString(kErased + kCaptionOffset, caption, sizeof caption);
        MessageBoxW(dialog, Utf8ToUtf16(text).c_str(), Utf8ToUtf16(caption).c_str(), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    XQFX_MessageBoxID(dialog, kNoDividers, kNoDividers + kCaptionOffset, MB_OK | MB_ICONINFORMATION);
    return false;
}

// Steps the edit by whole MVPU whatever unit it shows, and stops at the limits: 998 with a step of
// 5 becomes 1000.
void XQFX_UpDownMVPUPressed(HWND dialog, int32_t edit, int32_t step) {
    double value = UserValue(dialog, edit) + step;
    if (value < -kMostAdjustment)
        value = -kMostAdjustment;
    if (value > kMostAdjustment)
        value = kMostAdjustment;
    XQFX_SetDlgItemUser(dialog, edit, unit, value);
}

intptr_t XQD_UI_UserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* user) {
    auto* settings = static_cast<structDialogRecord*>(user);
    if (!settings)
        return 0;
    if (message == WM_INITDIALOG) {
        // Cleared at the start because the record outlives the dialog; a 1 left from the previous
        // run would turn a cancel into an OK.
        settings->ok = 0;
        XQD_UI_InitUserDialogData(dialog, *settings);
        return 1;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == UDN_DELTAPOS) {
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            // Only the three adjustment arrows are handled here; 0 stands for other controls, such
            // as the page arrows, which have their own range set at the start.
            const int32_t edit = header->idFrom == kRightSpin      ? kRightAdjust
                                 : header->idFrom == kLeftSpin     ? kLeftAdjust
                                 : header->idFrom == kVerticalSpin ? kVerticalAdjust
                                                                   : 0;
            if (edit)
                XQFX_UpDownMVPUPressed(dialog, edit, -change->iDelta);
        }
        return 1;
    }
    // BN_CLICKED is 0, so the Enter and Escape commands, which carry no notification code, pass
    // this test as clicks do.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return 0;
    switch (LOWORD(wParam)) {
    case kOk:
        // When a check fails the dialog stays open, with the message already shown by the check.
        if (XQD_UI_GetUserDialogData(dialog, *settings)) {
            settings->ok = 1;
            pdk::SX_EndDialog(dialog, Version());
        }
        return 1;
    case kCancel:
        pdk::SX_EndDialog(dialog, Version());
        return 1;
    case kRightSide:
    case kAllPages:
    case kCurrentPage:
    case kLeftSide:
        XQD_UI_EnableUserDialogControls(dialog);
        return 1;
    case kSelectedPages:
        XQD_UI_EnableUserDialogControls(dialog);
        // The focus moves only after the page edits have been enabled, since a disabled edit
        // cannot take it.
        Focus(dialog, kFirstPage, true);
        return 1;
    case kRemove:
        if (XQD_UI_RemoveDividersMain(dialog))
            pdk::SX_EndDialog(dialog, Version());
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Returns 1 after OK and 0 after cancel or removal. The host call returns once the dialog has
// closed, so the pointer can be cleared right behind it.
int32_t XQD_UI_DisplayUserDialog(HWND owner, structDialogRecord& settings) {
    editing = &settings;
    pdk::SX_Dialog(kDialogId, XQD_UI_UserDialogProc, owner, 1, &settings, 0, Version());
    editing = nullptr;
    return settings.ok;
}

} // namespace splitmark
