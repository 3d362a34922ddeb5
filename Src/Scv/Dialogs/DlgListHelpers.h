/*
 * The window forms and the dialog forms mirror each other, and DlgListControl keeps a dialog
 * handle with an item id so that its list methods can forward to the dialog forms. It caches no
 * entries, so two objects made for the same item see the same list. Indexes travel as int16_t,
 * which puts the highest reachable item at 32767. Control results come back in several integer
 * types, so how "none" looks depends on the layer that is called.
 */
#pragma once
// List boxes and drop-down combo boxes filled and read through one family of helpers: each works on either kind
// (combo box or list box message). Three forms: by window (…List…), by dialog and item id (…DlgList…) and
// through DlgListControl. Indexes from 0, as in the controls.

#include "Platform/Mfc/WinUser.h"

#include <unicode/unistr.h>

#include <cstdint>

// The declarations take ScvUString only by reference, so callers that pass one must include its
// own header.
class ScvUString;

// The two kinds of control use different message numbers for the same job, such as CB_GETCOUNT and
// LB_GETCOUNT, so code that sends its own message has to know which one it has.
bool IsComboBox(HWND window);

int GetListCount(HWND list);
int GetListSelection(HWND list);
LRESULT SetListSelection(HWND list, int16_t index);
// LB_ERR and CB_ERR are -1, so a stored value of -1 cannot be told from an error result.
LRESULT GetListItemData(HWND list, int16_t index);
LRESULT SetListItemData(HWND list, int16_t index, LPARAM data);
void InsertListString(HWND list, int16_t index, const char* text);
void InsertListString(HWND list, int16_t index, const WCHAR* text);
void InsertListEmptyStrings(HWND list, int16_t index, int16_t n);
BOOL DeleteListItems(HWND list, int16_t index, int16_t n);
// The item's text as 8-bit text in a buffer of size bytes; a text that does not fit is cut and reported.
int GetListItemText(HWND list, int16_t index, char* buffer, int size);
LRESULT SetListTopIndex(HWND list, int16_t index);
LRESULT SelectAllList(HWND list);
LRESULT DeselectAllList(HWND list);
bool GetListClientRect(HWND list, RECT* rect);
// {0, first visible index, 1, the index after the last visible one}.
void GetListVisibleRange(HWND list, RECT& range);

void ResetDlgListContent(HWND dialog, int id);
uint16_t GetDlgListCount(HWND dialog, int id);
// The type is unsigned: a comparison of the result with -1 is never true, because 65535 promotes
// to the int 65535.
uint16_t GetDlgListSelection(HWND dialog, int id); // 65535: none
LRESULT SetDlgListSelection(HWND dialog, int id, int16_t index);
LRESULT GetDlgListItemData(HWND dialog, int id, int16_t index);
LRESULT SetDlgListItemData(HWND dialog, int id, int16_t index, LPARAM data);
LRESULT AddDlgListString(HWND dialog, int id, const char* text);
LRESULT AddDlgListString(HWND dialog, int id, const ScvUString& text);
LRESULT AddDlgListString(HWND dialog, int id, const icu::UnicodeString& text);
void InsertDlgListString(HWND dialog, int id, int16_t index, const char* text);
void InsertDlgListString(HWND dialog, int id, int16_t index, const WCHAR* text);
void InsertDlgListString(HWND dialog, int id, int16_t index, const ScvUString& text);
void InsertDlgListEmptyStrings(HWND dialog, int id, int16_t index, int16_t n);
LRESULT DeleteDlgListString(HWND dialog, int id, int16_t index);
BOOL DeleteDlgListItems(HWND dialog, int id, int16_t index, int16_t n);
int GetDlgListItemText(HWND dialog, int id, int16_t index, char* buffer, int size);
LRESULT SetDlgListTopIndex(HWND dialog, int id, int16_t index);
// Counting several selected items has a meaning only for a list box with multiple selection; a
// combo box has one selection at most.
LRESULT GetDlgListSelCount(HWND dialog, int id);
LRESULT GetDlgListSelItems(HWND dialog, int id, int max, int* items);
LRESULT SelectDlgListRange(HWND dialog, int id, int16_t first, int16_t last, bool select);
LRESULT SelectAllDlgList(HWND dialog, int id);
LRESULT DeselectAllDlgList(HWND dialog, int id);
void SetDlgListRedraw(HWND dialog, int id, bool redraw);
bool GetDlgListClientRect(HWND dialog, int id, RECT* rect);

// Owns neither the dialog nor the control, so copies are harmless to the list and destruction
// leaves it as it was. The dialog must outlive every use.
class DlgListControl {
public:
    // The five unnamed numbers are dropped: (dialog, 7, 1, 2) makes the same object as (dialog,
    // 7). No message is sent here, so the list is first touched by a later call.
    DlgListControl(HWND dialog, int id, int = 0, int = 0, int = 0, int = 0, int = 0) : dialog_(dialog), id_(id) {}
    // Leaves entries and selection alone whatever it is given; ResetContent is the call that
    // empties the list.
    void Init(int = 0, int = 0, int = 0, int = 0, int = 0) {}
    void ResetContent() { ResetDlgListContent(dialog_, id_); }
    int16_t GetCount() const { return static_cast<int16_t>(GetDlgListCount(dialog_, id_)); }
    // The cast turns 65535 into -1, so here "none" is tested as a negative number, while index 3
    // stays 3.
    int16_t GetSelection() const { return static_cast<int16_t>(GetDlgListSelection(dialog_, id_)); }
    LRESULT SetSelection(int16_t index) { return SetDlgListSelection(dialog_, id_, index); }
    LRESULT GetItemData(int16_t index) const { return GetDlgListItemData(dialog_, id_, index); }
    LRESULT SetItemData(int16_t index, LPARAM data) { return SetDlgListItemData(dialog_, id_, index, data); }
    LRESULT AddString(const char* text) { return AddDlgListString(dialog_, id_, text); }
    LRESULT AddString(const ScvUString& text) { return AddDlgListString(dialog_, id_, text); }
    void InsertString(int16_t index, const char* text) { InsertDlgListString(dialog_, id_, index, text); }
    void InsertString(int16_t index, const ScvUString& text) { InsertDlgListString(dialog_, id_, index, text); }
    BOOL DeleteItems(int16_t index, int16_t n) { return DeleteDlgListItems(dialog_, id_, index, n); }
    int GetItemText(int16_t index, char* buffer, int size) const {
        return GetDlgListItemText(dialog_, id_, index, buffer, size);
    }
    LRESULT SetTopIndex(int16_t index) { return SetDlgListTopIndex(dialog_, id_, index); }
    int16_t GetSelCount() const { return static_cast<int16_t>(GetDlgListSelCount(dialog_, id_)); }
    int16_t GetSelItems(int max, int* items) const {
        return static_cast<int16_t>(GetDlgListSelItems(dialog_, id_, max, items));
    }
    LRESULT SelectRange(int16_t first, int16_t last, bool select) {
        return SelectDlgListRange(dialog_, id_, first, last, select);
    }
    LRESULT SelectAll() { return SelectAllDlgList(dialog_, id_); }
    LRESULT DeselectAll() { return DeselectAllDlgList(dialog_, id_); }
    void SetRedraw(bool redraw) { SetDlgListRedraw(dialog_, id_, redraw); }

private:
    HWND dialog_;
    int32_t id_;
};
