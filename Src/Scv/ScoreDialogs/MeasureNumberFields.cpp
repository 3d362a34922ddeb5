/*
 * Writes and reads measure numbers in dialog fields and replaces the fields' window procedure to
 * add a bookmark menu on right click. SubclassMeasureField installs one of two procedures, and the
 * installed one tells which mode the field has. A right click builds the menu from the document's
 * bookmarks, runs the chosen command and may write a new measure through SetDlgItemMeasure. Other
 * messages go on to the control's former procedure, which is kept per window class and shared by
 * all fields of that class.
 */
#include "Scv/ScoreDialogs/MeasureNumberFields.h"

#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/MeasureNumberTexts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kAllCharacters = 32767;
constexpr int kFieldTextLength = 64;
constexpr uint16_t kLastBookmarkNumber = 0xFFFF;
constexpr std::u16string_view kBookmarkSeparator = u" : ";

// The procedures the field procedures replaced, one per class; set by the first subclassing of each class.
WNDPROC savedEditProc = nullptr;
WNDPROC savedStaticProc = nullptr;
// Both saved procedures are cleared together, so the next subclassing of each class saves its
// procedure anew.
const GlobalReset measureFieldProcsReset([] { savedEditProc = savedStaticProc = nullptr; });

// Compares without regard to case, since Windows reports these classes as "Edit" and "Static". A
// null window matches no name.
bool ClassNamed(HWND window, std::u16string_view name) {
    WCHAR buffer[32] = {};
    return window && GetClassNameW(window, buffer, 32) > 0 && EqualsNoCaseAscii(buffer, name);
}

bool IsEditField(HWND window) {
    return ClassNamed(window, u"edit");
}

bool IsStaticField(HWND window) {
    return ClassNamed(window, u"static");
}

// Finds the former procedure by the window's class, as nothing is stored per window. Without a
// saved one the message is answered with 0.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC saved = IsEditField(window) ? savedEditProc : IsStaticField(window) ? savedStaticProc : nullptr;
    return saved ? CallWindowProcW(saved, window, message, wParam, lParam) : 0;
}

LRESULT FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int mode) {
    if (message == WM_RBUTTONDOWN) {
        const POINT point{static_cast<int16_t>(GET_X_LPARAM(lParam)), static_cast<int16_t>(GET_Y_LPARAM(lParam))};
        // A result of 0, as when there is no bookmark to offer, lets the control handle the click
        // in its usual way.
        if (const LRESULT result = ShowBookmarkMenu(window, point, mode))
            return result;
    }
    return PassOn(window, message, wParam, lParam);
}

// A window procedure receives no mode, so each mode has a procedure of its own that adds it.
LRESULT MeasureFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return FieldProc(window, message, wParam, lParam, MeasureFieldMode::Measure);
}

LRESULT MeasureBeforeFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return FieldProc(window, message, wParam, lParam, MeasureFieldMode::MeasureBefore);
}

bool IsFieldProc(WNDPROC proc) {
    return proc == MeasureFieldProc || proc == MeasureBeforeFieldProc;
}

std::u16string FieldText(HWND window) {
    // The length counts the closing zero, so at most 63 characters are read.
    WCHAR buffer[kFieldTextLength] = {};
    GetWindowTextW(window, buffer, kFieldTextLength);
    return std::u16string(buffer);
}

std::u16string MeasureText(int16_t measure) {
    std::u16string text;
    MeasureNumberString(text, measure, GetUseDisplayNumbers());
    return text;
}

UINT Grayed(bool enabled) {
    return enabled ? MF_ENABLED : MF_GRAYED;
}

// The editing commands before the bookmarks, enabled as the field's state allows.
void AddEditingCommands(HMENU menu, HWND field) {
    DWORD start = 0, end = 0;
    // Both positions start at 0, so a control that doesn't answer counts as having no selection.
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = start != end;
    const auto length = static_cast<DWORD>(GetWindowTextLengthW(field));
    // In a field with the text "12", a selection from 0 to 2 covers everything and greys Select
    // All.
    const bool allSelected = start == 0 && end >= length;
    AppendMenuW(menu, Grayed(SendMessageW(field, EM_CANUNDO, 0, 0) != 0), MeasureFieldMenu::kUndo, u"&Undo");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, Grayed(selection), MeasureFieldMenu::kCut, u"Cu&t");
    AppendMenuW(menu, Grayed(selection), MeasureFieldMenu::kCopy, u"&Copy");
    // Windows also offers CF_TEXT for Unicode text on the clipboard, so this one test covers both.
    AppendMenuW(menu, Grayed(IsClipboardFormatAvailable(CF_TEXT) != 0), MeasureFieldMenu::kPaste, u"&Paste");
    AppendMenuW(menu, Grayed(selection), MeasureFieldMenu::kClear, u"&Delete");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, Grayed(length != 0 && !allSelected), MeasureFieldMenu::kSelectAll, u"Select &All");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

LRESULT RunFieldCommand(HWND field, UINT command, int mode) {
    using namespace MeasureFieldMenu;
    if (command == kNothing)
        return 1;
    // Editing commands have ids above the 16-bit range, so an id below 0x10000 can carry a
    // bookmark number directly.
    if (command < 0x10000) {
        const int16_t measure = BookmarkFieldMeasure(static_cast<uint16_t>(command), mode);
        // A bookmark that no longer loads gives 0 and leaves the field as it is; the click still
        // counts as handled.
        if (measure > 0) {
            // Passes the field's own mode on, because SetDlgItemMeasure subclasses again and would
            // otherwise turn a measure-before field into a plain one.
            const int fieldMode = mode == MeasureFieldMode::MeasureBefore ? mode : MeasureFieldMode::Measure;
            SetDlgItemMeasure(GetParent(field), GetDlgCtrlID(field), measure, fieldMode);
        }
        return 1;
    }
    if (command == kUndo || (command >= kCut && command <= kClear))
        return SendMessageW(field, command - kMessageBase, 0, 0);
    if (command == kSelectAll) {
        SendMessageW(field, EM_SETSEL, 0, kAllCharacters);
        SetFocus(field);
        return 1;
    }
    return 0;
}

} // namespace

void SetDlgItemMeasure(HWND dialog, int item, int16_t measure, int mode) {
    SetDlgItemTextW(dialog, item, MeasureText(measure).c_str());
    SubclassMeasureField(dialog, item, mode);
}

int16_t GetDlgItemMeasure(HWND dialog, int item) {
    // Uses the same display setting as MeasureText, so a text written by SetDlgItemMeasure is read
    // back by the same numbering.
    return MeasureFromTextIfAsked(FieldText(GetDlgItem(dialog, item)), GetUseDisplayNumbers());
}

// The result tells the kind of control, not whether the procedure was changed. Calling it again
// with the same mode does nothing, and another mode swaps the procedure.
bool SubclassMeasureField(HWND dialog, int item, int mode) {
    HWND field = GetDlgItem(dialog, item);
    const bool edit = IsEditField(field);
    const bool isStatic = !edit && IsStaticField(field);
    WNDPROC proc = mode == MeasureFieldMode::MeasureBefore                                     ? MeasureBeforeFieldProc
                   : mode == MeasureFieldMode::Measure || mode == MeasureFieldMode::MeasureToo ? MeasureFieldProc
                                                                                               : nullptr;
    if (!proc || !field)
        return edit || isStatic;
    const auto replaced = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(field, GWLP_WNDPROC));
    if (replaced == proc)
        return edit || isStatic;
    SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    // On a change of mode the replaced procedure is the other field procedure. Saving that one
    // would make PassOn call back into FieldProc without end.
    if (replaced && !IsFieldProc(replaced)) {
        if (edit && !savedEditProc)
            savedEditProc = replaced;
        else if (isStatic && !savedStaticProc)
            savedStaticProc = replaced;
    }
    return edit || isStatic;
}

std::vector<BookmarkMenuItem> BookmarkMenuItems() {
    std::vector<BookmarkMenuItem> items;
    SCVLIST<short> numbers;
    if (!ListOtherCmpers(OtherTag::Bookmark, 1, kLastBookmarkNumber, numbers))
        return items;
    // The numbers arrive as signed shorts; the cast restores the upper half, so -25536 becomes
    // 40000 and sorts after the small ones. Sorting also brings duplicates together, which
    // std::unique needs.
    std::vector<uint16_t> sorted;
    for (int i = 0; i < numbers.GetSize(); ++i)
        sorted.push_back(static_cast<uint16_t>(numbers[i]));
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (uint16_t number : sorted) {
        BookmarkRecord record;
        if (!LoadBookmark(number, record) || record.kind != BookmarkKind::kMeasure)
            continue;
        std::u16string text = MeasureText(record.position);
        text += kBookmarkSeparator;
        ScvUString name;
        // A bookmark without a name still gets an item, ending after the separator. With the
        // number text "12" and the name "Coda" the item reads "12 : Coda".
        if (record.nameText != 0 && LoadTextUString(TextTag::Bookmark, static_cast<uint16_t>(record.nameText), name))
            text.append(name.GetText(), static_cast<size_t>(name.GetStrLength()));
        items.push_back(BookmarkMenuItem{number, std::move(text)});
    }
    return items;
}

int16_t BookmarkFieldMeasure(uint16_t number, int mode) {
    BookmarkRecord record;
    if (!LoadBookmark(number, record) || record.kind != BookmarkKind::kMeasure)
        return 0;
    const int16_t measure = record.position;
    // A bookmark at measure 9 gives 8, and one at measure 1 stays at 1, since 0 would be taken as
    // no measure. Bookmarks of other kinds also give 0.
    return mode == MeasureFieldMode::MeasureBefore ? std::max<int16_t>(static_cast<int16_t>(measure - 1), 1) : measure;
}

// Owns the loaded menu and destroys it on every path; the sub-menu goes with it.
LRESULT ShowBookmarkMenu(HWND field, POINT point, int mode) {
    HMENU resource = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(MeasureFieldMenu::kResource));
    HMENU menu = resource ? GetSubMenu(resource, 0) : nullptr;
    const std::vector<BookmarkMenuItem> bookmarks = BookmarkMenuItems();
    if (!menu || bookmarks.empty()) {
        if (resource)
            DestroyMenu(resource);
        return 0;
    }
    DeleteMenu(menu, 0, MF_BYPOSITION);
    AddEditingCommands(menu, field);
    // The bookmark's number serves as the command id, so the choice needs no lookup table.
    for (const BookmarkMenuItem& b : bookmarks)
        AppendMenuW(menu, MF_STRING, b.number, b.text.c_str());
    SetFocus(field);
    // The click comes in client coordinates, while TrackPopupMenu expects screen coordinates.
    POINT screen = point;
    ClientToScreen(field, &screen);
    // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu is dismissed. That 0
    // becomes kNothing, which is answered with 1, so the control does not handle the same click
    // again.
    const BOOL chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, 0, field, nullptr);
    DestroyMenu(resource);
    return RunFieldCommand(field, chosen != 0 ? static_cast<UINT>(chosen) : MeasureFieldMenu::kNothing, mode);
}
