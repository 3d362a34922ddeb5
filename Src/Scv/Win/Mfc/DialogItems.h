#pragma once
// Small helpers of the plain dialogs: typed access to dialog items by (dialog, control id), combo boxes with 1-based
// positions (0 = none), mouse capture, the busy cursor and expandable dialogs. A missing control makes a helper do
// nothing and give 0 or false; disabling a control never leaves the keyboard focus on it.

#include "Platform/Mfc/AfxWin.h"

#include <cstdint>
#include <string>
#include <vector>

class ScvString;
class ScvUString;

// Numbers.
int16_t GetDlgItemShort(HWND dialog, int id);
void SetDlgItemShort(HWND dialog, int id, int16_t value);
uint16_t GetDlgItemUnsigned(HWND dialog, int id);
void SetDlgItemUnsigned(HWND dialog, int id, uint16_t value);
int32_t GetDlgItemLong(HWND dialog, int id);
void SetDlgItemLong(HWND dialog, int id, int32_t value);
uint32_t GetDlgItemULong(HWND dialog, int id);
void SetDlgItemULong(HWND dialog, int id, uint32_t value);

// Texts.
void SetDlgItemUString(HWND dialog, int id, const ScvUString& text);
void SetWindowUString(HWND window, const ScvUString& text);
// The whole text, cut to maxLength characters when maxLength is above 0.
void GetDlgItemUString(HWND dialog, int id, ScvUString& text, int maxLength = 0);
void GetWindowUString(HWND window, ScvUString& text, int maxLength = 0);
// A buffer length of 0 or less reads the whole text.
int GetDlgItemCString(HWND dialog, int id, CString& text, int bufferLength = 0);
void SetDlgItemScvString(HWND dialog, int id, const ScvString& text);
void GetDlgItemScvString(HWND dialog, int id, ScvString& text, int maxLength = 0);
// count above 0: the first count characters; 0: the whole text; below 0: nothing.
void SetDlgItemTextCounted(HWND dialog, int id, const WCHAR* text, int count);
void SetDlgItemTextCountedA(HWND dialog, int id, const char* text, int count);
void SetWindowTextFromBytes(HWND window, const char* text);
void SetDlgItemTextFromBytes(HWND dialog, int id, const char* text);

// Buttons, enabling, visibility and focus.
// A WM_NOTIFY step of the spin control `spinId` (UDN_DELTAPOS) to a position outside first..last is refused;
// whether the notification was that control's step (the dialog procedure has then answered it).
bool LimitSpinStep(HWND dialog, LPARAM notification, int spinId, int first, int last);
// Whether a WM_VSCROLL is the spin control `spinId` set to a position (in the high word of wParam).
bool IsSpinThumbPosition(HWND dialog, int spinId, WPARAM wParam, LPARAM lParam);

int IsDlgItemChecked(HWND dialog, int id);
int ToggleDlgItemCheck(HWND dialog, int id);
void SetDlgItemThreeState(HWND dialog, int id, bool threeState);
// lastId 0: up to the item before the next one with WS_GROUP.
int GetCheckedRadioButton(HWND dialog, int firstId, int lastId);
bool EnableDlgItem(HWND dialog, int id);
bool DisableWindowMovingFocus(HWND window);
bool DisableDlgItem(HWND dialog, int id);
bool SetDlgItemEnabled(HWND dialog, int id, bool enabled);
void ShowDlgItem(HWND dialog, int id);
void HideDlgItem(HWND dialog, int id);
void SetDlgItemVisible(HWND dialog, int id, bool visible);
bool IsDlgItemEnabled(HWND dialog, int id);
// Whether the item is the window with the keyboard focus (an edit's change from the user, not from the program).
bool IsDlgItemFocused(HWND dialog, int id);
void FocusDlgItem(HWND dialog, int id);
void SelectDlgItemText(HWND dialog, int id, int start, int end);
WNDPROC SubclassDlgItem(HWND dialog, int id, WNDPROC proc);
void DestroyDlgItem(HWND dialog, int id);
BOOL ShowWindowNow(HWND window, int command);

// Geometry.
HWND GetDlgItemRect(HWND dialog, int id, RECT& rect);
void MoveWindowToRect(HWND window, const RECT& rect, bool repaint);
void MoveDlgItemToRect(HWND dialog, int id, const RECT& rect, bool repaint);
void ClientRectToScreen(HWND window, RECT& rect);
void ScreenRectToClient(HWND window, RECT& rect);
void InvalidateDlgItem(HWND dialog, int id, bool erase, bool updateNow);
void RepaintWindowNow(HWND window);
bool IsComboBoxWindow(HWND window);
bool IsEditWindow(HWND window);
bool IsStaticWindow(HWND window);

// Combo boxes (positions from 1; 0 = none).
bool FillComboFromStringTable(HWND dialog, int id, UINT firstStringId);
// The items of a string list of the resource library (else of the program's own tables); false when it has none.
bool LoadStringListItems(UINT resourceId, std::vector<std::u16string>& items);
bool FillComboFromResource(HWND dialog, int id, UINT resourceId);
int AddComboEntry(HWND dialog, int id, const char* text, LPARAM data = 0);
int AddComboEntry(HWND dialog, int id, const WCHAR* text, LPARAM data = 0);
int AddComboEntry(HWND dialog, int id, const ScvString& text, LPARAM data = 0);
int AddComboEntry(HWND dialog, int id, const ScvUString& text, LPARAM data = 0);
int InsertComboEntry(HWND dialog, int id, const char* text, int position, LPARAM data = 0);
void ReplaceComboEntry(HWND dialog, int id, int position, const char* text);
void ReplaceComboEntry(HWND dialog, int id, int position, const ScvUString& text);
void DeleteComboEntry(HWND dialog, int id, int position);
void DeleteComboEntriesFrom(HWND dialog, int id, int position);
int GetComboCount(HWND dialog, int id);
int GetDlgComboSelection(HWND dialog, int id);
bool SetDlgComboSelection(HWND dialog, int id, int position);
int GetComboSelectionTextLength(HWND dialog, int id);
// The entry (0-based index) as 8-bit text, cut to size - 1 bytes (and reported when it does not fit).
int GetComboEntryText(HWND combo, int index, char* buffer, int size);
int GetDlgComboEntryText(HWND dialog, int id, int position, char* buffer, int size);
bool GetComboEntryNumber(long& value, HWND dialog, int id, int position);
bool SelectComboEntryByNumber(HWND dialog, int id, long value, bool writeIfAbsent);
int16_t GetComboNumber(HWND dialog, int id);
bool SelectComboEntryByText(HWND dialog, int id, const char* text);

// The main window; null before it exists.
HWND MainWindowHandle();

// Mouse capture and the busy cursor.
bool BeginMouseCapture(HWND window, HWND& previous, bool* captured = nullptr);
bool EndMouseCapture(HWND previous, bool* captured = nullptr);
class StWaitAndSpinCursor {
public:
    StWaitAndSpinCursor();
    virtual ~StWaitAndSpinCursor();
    StWaitAndSpinCursor(const StWaitAndSpinCursor&) = delete;
    StWaitAndSpinCursor& operator=(const StWaitAndSpinCursor&) = delete;

private:
    HCURSOR previous_;
};

// A string of the program or of the resource library into the framework's string.
int32_t LoadStringResourceToCString(UINT id, CString& text);
