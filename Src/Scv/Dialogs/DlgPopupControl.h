#pragma once
// A drop-down combo box of a dialog (a "popup") with a 32-bit value kept beside each item, so that a selection
// reads as a value. Positions from 1; 0 means none.

#include "Mensor/Util/ScvList.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

class ScvString;
class ScvUString;

// The list of numbers that AttachNumbers fills a popup with.
inline constexpr int kNumberListResource = 1121;

class DlgPopupControl {
public:
    DlgPopupControl() = default;
    ~DlgPopupControl() { values.SetSize(0, true); }

    bool Attach(HWND dialog, int item, int listResource);
    bool AttachStringTable(HWND dialog, int item, UINT firstStringId);
    bool AttachWithValues(HWND dialog, int item, int listResource, bool parseNumbers);
    bool AttachStringTableWithValues(HWND dialog, int item, UINT firstStringId);
    void Bind(HWND dialog, int item);
    bool AttachNumbers(HWND dialog, int item) { return Attach(dialog, item, kNumberListResource); }

    int GetCount() const;
    int AddText(const char* text);
    int AddText(const ScvString& text);
    int AddText(const ScvUString& text);
    int AddString(UINT stringId);
    void InsertText(const char* text, int position);
    void DeleteItem(int position);
    void RemoveAll();
    int GetItemText(int position, char* buffer, int size) const;
    void GetItemText(int position, ScvUString& text) const;
    int GetItemTextLength(int position) const;
    int GetSelectedTextLength() const;
    void SetItemText(int position, const char* text);
    void SetItemText(int position, const ScvUString& text);
    void SetSelectedItemText(const char* text) { SetItemText(GetSelection(), text); }
    void RenameSelectedFromEdit();
    void SetVisible(bool visible);

    int GetSelection() const;
    bool SetSelection(int position);
    int FindText(const ScvString& text) const;
    bool SelectText(const ScvString& text);
    void InsertSorted(const ScvString& text);
    void SelectNumber(int number);
    bool SelectNumberText(long number);
    long GetSelectedNumber() const;

    int AddItem(const char* text, long value);
    int AddItem(const ScvUString& text, long value);
    int AddStringItem(UINT stringId, long value);
    void InsertItemWithValue(const char* text, int position, long value);
    bool DeleteItemAndValue(int position);
    void Clear();
    int FindValue(long key) const;
    void SelectValue(long key);
    long GetValueAt(int position) const;
    long GetSelectedValue() const { return GetValueAt(GetSelection()); }
    bool SetItemValue(int position, long value);
    bool SetSelectedValue(long value) { return SetItemValue(GetSelection(), value); }
    // Mode 2: by value (only when out of order); any other mode: by text without regard to case.
    void SortItems(int start, int mode);

    HWND dialog = nullptr;
    int32_t item = 0;
    int32_t listResource = 0;
    SCVLIST<long> values;
    int32_t context = 0;

private:
    HWND Combo() const;
    bool SizeValues();
};

// A popup that its owner fills with items valued by what they stand for (a part's id, an instrument's number).
class UPopupValueMenu : public DlgPopupControl {};
