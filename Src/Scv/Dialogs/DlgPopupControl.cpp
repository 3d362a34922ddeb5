/*
 * Drives a combo box through its dialog and item id and keeps a parallel array in which values[p -
 * 1] belongs to position p. The control holds the texts and the selection, the object holds the
 * values. Methods that take a value, such as AddItem, change both sides, while AddText,
 * InsertText, DeleteItem and RemoveAll change the control alone, so mixing the two groups shifts
 * values against texts. An Attach method or Bind has to run first, because the rest address the
 * control through the stored pair. Reading goes from selection to position to value, and FindValue
 * goes the other way.
 */
#include "Scv/Dialogs/DlgPopupControl.h"

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTextBytes = 256;

// Ties a text to its value so that sorting moves the two as one.
struct POPSORT {
    std::u16string text;
    int32_t value;
};

} // namespace

// The handle is looked up on each call and not stored, so only the dialog handle and the id have
// to stay valid.
HWND DlgPopupControl::Combo() const {
    return GetDlgItem(dialog, item);
}

// Resource 0 means that the owner fills the list itself, which counts as success. Only texts are
// loaded; the array of values keeps its size.
bool DlgPopupControl::Attach(HWND d, int i, int resource) {
    dialog = d;
    item = i;
    listResource = resource;
    return resource == 0 || FillComboFromResource(d, i, static_cast<UINT>(resource));
}

bool DlgPopupControl::AttachStringTable(HWND d, int i, UINT firstStringId) {
    dialog = d;
    item = i;
    listResource = 0;
    return firstStringId == 0 || FillComboFromStringTable(d, i, firstStringId);
}

// Adds one slot per item to those already there and does not set the size to the count. With 12
// items an empty array grows to 12 and position p matches values[p - 1]; that match needs the
// array to be empty beforehand.
bool DlgPopupControl::SizeValues() {
    return values.SetSize(values.GetSize() + GetCount());
}

// The result tells whether the array could be sized. It does not report whether the list was
// filled.
bool DlgPopupControl::AttachWithValues(HWND d, int i, int resource, bool parseNumbers) {
    Attach(d, i, resource);
    int old = values.GetSize();
    if (!SizeValues())
        return false;
    for (int p = 1; p <= GetCount(); ++p)
        values[old + p - 1] = 0;
    // The value is the number at the start of the text: "12 pt" gives 12, and a text without
    // leading digits keeps 0.
    if (parseNumbers)
        for (int p = 1; p <= GetCount() && old + p - 1 < values.GetSize(); ++p) {
            char text[kTextBytes];
            GetItemText(p, text, sizeof text);
            values[old + p - 1] = std::atoi(text);
        }
    return true;
}

bool DlgPopupControl::AttachStringTableWithValues(HWND d, int i, UINT firstStringId) {
    AttachStringTable(d, i, firstStringId);
    int old = values.GetSize();
    if (!SizeValues())
        return false;
    for (int k = old; k < values.GetSize(); ++k)
        values[k] = 0;
    return true;
}

// Also points context at the same item, so RenameSelectedFromEdit then reads the text of the combo
// box itself.
void DlgPopupControl::Bind(HWND d, int i) {
    dialog = d;
    item = i;
    listResource = 0;
    context = i;
}

// An error count below zero becomes 0, so loops from position 1 up to the count do not run.
int DlgPopupControl::GetCount() const {
    return std::max(0, GetComboCount(dialog, item));
}

int DlgPopupControl::AddText(const char* text) {
    return AddComboEntry(dialog, item, text, 0);
}

int DlgPopupControl::AddText(const ScvString& text) {
    return AddComboEntry(dialog, item, text, 0);
}

int DlgPopupControl::AddText(const ScvUString& text) {
    return AddComboEntry(dialog, item, text, 0);
}

int DlgPopupControl::AddString(UINT stringId) {
    char text[kTextBytes];
    LoadStringResourceA(stringId, text, sizeof text);
    return AddText(text);
}

void DlgPopupControl::InsertText(const char* text, int position) {
    InsertComboEntry(dialog, item, text, position, 0);
}

void DlgPopupControl::DeleteItem(int position) {
    DeleteComboEntry(dialog, item, position);
}

void DlgPopupControl::RemoveAll() {
    SendDlgItemMessageW(dialog, item, CB_RESETCONTENT, 0, 0);
}

int DlgPopupControl::GetItemText(int position, char* buffer, int size) const {
    return GetDlgComboEntryText(dialog, item, position, buffer, size);
}

void DlgPopupControl::GetItemText(int position, ScvUString& text) const {
    int length = GetItemTextLength(position);
    // The reported length leaves out the terminating zero, hence the extra unit. A failed query
    // gives a negative length; the buffer is then a single zero and the result an empty text.
    std::u16string buffer(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
    if (length >= 0)
        SendMessageW(Combo(), CB_GETLBTEXT, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(buffer.data()));
    text = ScvUString(buffer.c_str());
}

int DlgPopupControl::GetItemTextLength(int position) const {
    return static_cast<int>(SendMessageW(Combo(), CB_GETLBTEXTLEN, static_cast<WPARAM>(position - 1), 0));
}

int DlgPopupControl::GetSelectedTextLength() const {
    return GetComboSelectionTextLength(dialog, item);
}

void DlgPopupControl::SetItemText(int position, const char* text) {
    ReplaceComboEntry(dialog, item, position, text);
}

void DlgPopupControl::SetItemText(int position, const ScvUString& text) {
    ReplaceComboEntry(dialog, item, position, text);
}

void DlgPopupControl::RenameSelectedFromEdit() {
    int length = GetWindowTextLengthW(GetDlgItem(dialog, context));
    // One UTF-16 unit can become two bytes in a double-byte code page, so 5 units get 10 bytes and
    // a terminator.
    std::string text(static_cast<size_t>(length) * 2 + 1, '\0');
    GetDlgItemTextA(dialog, context, text.data(), static_cast<int>(text.size()));
    SetSelectedItemText(text.c_str());
}

void DlgPopupControl::SetVisible(bool visible) {
    ShowWindow(Combo(), visible ? SW_SHOW : SW_HIDE);
}

int DlgPopupControl::GetSelection() const {
    return GetDlgComboSelection(dialog, item);
}

bool DlgPopupControl::SetSelection(int position) {
    return SetDlgComboSelection(dialog, item, position);
}

// Compares exact text, with regard to case, and returns the first match. With 4 items it looks at
// positions 1 to 3.
int DlgPopupControl::FindText(const ScvString& text) const {
    // The last item is the entry for other values: it is never compared.
    for (int p = 1; p < GetCount(); ++p) {
        char entry[kTextBytes];
        GetItemText(p, entry, sizeof entry);
        if (std::string(entry) == text.GetText())
            return p;
    }
    return 0;
}

bool DlgPopupControl::SelectText(const ScvString& text) {
    int p = FindText(text);
    return p != 0 && SetSelection(p);
}

// Keeps the last entry last: in "Flute", "Oboe", "Other", the text "Horn" goes to position 2, and
// "Tuba", which sorts after "Oboe" and "Other", goes to 3 and pushes "Other" to 4. A text equal
// but for case lands after the existing one. No value is inserted.
void DlgPopupControl::InsertSorted(const ScvString& text) {
    int count = GetCount();
    int at = count;
    for (int p = 1; p < count; ++p) {
        char entry[kTextBytes];
        GetItemText(p, entry, sizeof entry);
        if (CompareNoCase(AnsiToWide(entry), AnsiToWide(text.GetText())) > 0) {
            at = p;
            break;
        }
    }
    // Position 0 means none, so the first entry of an empty list has to be put at 1.
    if (count == 0)
        at = 1;
    InsertText(text.GetText(), at);
    SetSelection(at);
}

void DlgPopupControl::SelectNumber(int number) {
    bool found = false;
    for (int p = 1; p < GetCount(); ++p) {
        char entry[kTextBytes];
        // Ten bytes hold nine characters and the terminator, which is all that is read of the
        // number.
        GetItemText(p, entry, 10);
        if (static_cast<int16_t>(std::atoi(entry)) == static_cast<int16_t>(number)) {
            SetSelection(p);
            found = true;
        } else if (!found) {
            // Falls back to the last item until a match turns up. Once found is set, later entries
            // that differ no longer undo the selection; a second equal entry would take it over.
            SetSelection(GetCount());
        }
    }
}

bool DlgPopupControl::SelectNumberText(long number) {
    SelectComboEntryByNumber(dialog, item, number, true);
    return true;
}

long DlgPopupControl::GetSelectedNumber() const {
    return GetComboNumber(dialog, item);
}

// The value is appended, so it meets its text only if the text lands at the end and both sides had
// the same length before.
int DlgPopupControl::AddItem(const char* text, long value) {
    int p = AddText(text);
    values.Append(value);
    return p;
}

int DlgPopupControl::AddItem(const ScvUString& text, long value) {
    int p = AddText(text);
    values.Append(value);
    return p;
}

int DlgPopupControl::AddStringItem(UINT stringId, long value) {
    int p = AddString(stringId);
    values.Append(value);
    return p;
}

void DlgPopupControl::InsertItemWithValue(const char* text, int position, long value) {
    // With 3 values, position 4 appends, position 2 inserts at index 1, and position 0 is raised
    // to index 0.
    if (position - 1 >= values.GetSize())
        values.Append(value);
    else
        values.InsertAt(std::max(position - 1, 0), 1, &value);
    InsertText(text, position);
}

// The text is deleted in either case; false says that no value was removed with it.
bool DlgPopupControl::DeleteItemAndValue(int position) {
    DeleteItem(position);
    if (!values.Holds(position - 1))
        return false;
    return values.RemoveAt(position - 1);
}

void DlgPopupControl::Clear() {
    RemoveAll();
    values.SetSize(0);
}

// Where several items share a value, the lowest position wins.
int DlgPopupControl::FindValue(long key) const {
    for (int i = 0; i < values.GetSize(); ++i)
        if (values[i] == key)
            return i + 1;
    return 0;
}

// An unknown key leaves the current selection in place.
void DlgPopupControl::SelectValue(long key) {
    if (int p = FindValue(key))
        SetSelection(p);
}

// A result of 0 can be a stored 0 or a position without a value, such as position 0 when nothing
// is selected.
long DlgPopupControl::GetValueAt(int position) const {
    return values.Holds(position - 1) ? values[position - 1] : 0;
}

bool DlgPopupControl::SetItemValue(int position, long value) {
    if (!values.Holds(position - 1))
        return false;
    values[position - 1] = value;
    return true;
}

// Items before start stay where they are, and fewer than two items from start on need no sorting.
// The rows are copied out, sorted and written back over the same positions, so the count does not
// change.
void DlgPopupControl::SortItems(int start, int mode) {
    int count = GetCount();
    if (start >= count)
        return;
    // The selection is remembered by value because the positions are about to change.
    long selected = GetSelectedValue();
    std::vector<POPSORT> rows;
    for (int p = start; p <= count; ++p) {
        ScvUString text;
        GetItemText(p, text);
        rows.push_back({std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength())),
                        static_cast<int32_t>(GetValueAt(p))});
    }
    if (mode == 2) {
        bool ordered = std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.value < b.value; });
        if (!ordered)
            std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.value < b.value; });
    } else {
        // A stable sort keeps texts that differ only in case in their earlier order.
        std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return CompareNoCase(a.text, b.text) < 0; });
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        int p = start + static_cast<int>(i);
        SetItemText(p, ScvUString(rows[i].text.c_str()));
        SetItemValue(p, rows[i].value);
    }
    // Selects the first position that now holds the remembered value, so the same item returns
    // only if its value is unique.
    SetSelection(FindValue(selected));
}
