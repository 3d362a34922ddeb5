/*
 * Turns each call into a window message or API call on the attached control and casts the answer
 * back to a plain type. The classes here add no data members, so positions, items and selection
 * live in the control and are read afresh by each getter. A window must therefore be attached
 * before any of these calls means something. The list and tree classes pass item structures whose
 * mask says which fields count. Those structures are often locals, which works because SendMessage
 * returns after the control has handled the message.
 */
#pragma once
// The framework's thin classes over the common controls: a button, an edit field, a scroll bar and a spin button.
// Each is attached to (or takes over) a control window and sends it the control's messages.

#include "Platform/Mfc/AfxWin.h"

#include <algorithm>
#include <string>

// The check value is the BST_ number of the control: 0 unchecked, 1 checked, 2 indeterminate for
// three-state buttons.
class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CEdit : public CWnd {
public:
    // Positions count characters and the end is exclusive: 2 and 5 select three characters. 0 and
    // -1 select the whole text, and a start of -1 drops the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
        (void)noScroll;
    }
    // The limit holds for what the user types or pastes; text already in the field, or set by the
    // program, is not cut.
    void LimitText(int characters) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(characters)); }
};

class CScrollBar : public CWnd {
public:
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    // The position before.
    int SetScrollPos(int position, BOOL redraw = TRUE) {
        // SBM_SETPOS answers with the position it replaces, which is why the old value needs no
        // separate query beforehand.
        const int old = static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(position), redraw));
        if (redraw)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return old;
    }
    // SBM_SETRANGE itself does not repaint, so the bar is invalidated here when the caller wants
    // to see the change.
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) {
        SendMessage(SBM_SETRANGE, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
        if (redraw)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    void GetScrollRange(int* minimum, int* maximum) const {
        // Both pointers travel in the message and the control writes the limits through them.
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
    }
    // The API answers with the thumb position, where 0 is an ordinary value, so its result is not
    // passed on as a success flag; the method returns TRUE in each case.
    BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE) {
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        return TRUE;
    }
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const {
        // The API refuses a structure without its size. Both cbSize and fMask are overwritten
        // here, so a caller chooses the fields to fetch through the mask argument and not by
        // filling in the structure.
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    void ShowScrollBar(BOOL show = TRUE) { ::ShowWindow(m_hWnd, show ? SW_SHOWNORMAL : SW_HIDE); }
};

class CSpinButtonCtrl : public CWnd {
public:
    // The 32-bit messages are used for range and position, as the older ones carry just 16 bits. A
    // lower limit above the upper one is allowed and reverses what the arrows do.
    void SetRange32(int lower, int upper) {
        SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    }
    int GetPos32() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
    // Returns the position before the change. A value outside the range is moved to the nearest
    // limit by the control.
    int SetPos32(int position) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, position)); }
};

// A list view in report mode.
class CListCtrl : public CWnd {
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // The number of columns of the header.
    int GetColumnCount() const {
        // A list without a header control answers null here, and counts as having no columns.
        const auto header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
        return header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    }
    // Returns the row the item really got, which in a sorted list can differ from the one asked
    // for, or -1 on failure.
    int InsertItem(const LVITEMW* item) { return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, ToParam(item))); }
    int InsertItem(int row, LPCWSTR text) {
        // The fields in order are mask, row, column, state, state mask, text, text length, image
        // and data. The cast drops const because the structure is shared with reading; inserting
        // does not write to the text.
        LVITEMW item{LVIF_TEXT, row, 0, 0, 0, const_cast<LPWSTR>(text), 0, 0, 0};
        return InsertItem(&item);
    }
    BOOL SetItem(const LVITEMW* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, ToParam(item))); }
    BOOL GetItem(LVITEMW* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, ToParam(item))); }
    // Column 0 is the row's own label and 1 upward are its subitems; the row must already exist.
    BOOL SetItemText(int row, int column, LPCWSTR text) {
        LVITEMW item{LVIF_TEXT, row, column, 0, 0, const_cast<LPWSTR>(text), 0, 0, 0};
        return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), ToParam(&item)));
    }
    CString GetItemText(int row, int column) const;
    // The rows below move up by one, so a loop that deletes several rows has to run from the
    // bottom.
    BOOL DeleteItem(int row) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(row))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    int InsertColumn(int column, const LVCOLUMNW* info) {
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), ToParam(info)));
    }
    BOOL SetColumn(int column, const LVCOLUMNW* info) {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNW, static_cast<WPARAM>(column), ToParam(info)));
    }
    BOOL GetColumn(int column, LVCOLUMNW* info) const {
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), ToParam(info)));
    }
    BOOL SetColumnWidth(int column, int width) {
        // The width travels in the low 16 bits, so the special width -1 (fit to the contents) goes
        // out as 0xFFFF.
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
    }
    int GetColumnWidth(int column) const {
        return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    }
    // The search starts behind the given row: -1 includes row 0, and passing the last result
    // continues the walk. With LVNI_SELECTED and rows 1 and 4 selected, the calls with -1, 1 and 4
    // give 1, 4 and -1.
    int GetNextItem(int after, UINT flags) const {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(after), static_cast<LPARAM>(flags)));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // Just the bits in mask change; the others keep their value. A row of -1 applies the change to
    // all rows.
    BOOL SetItemState(int row, UINT state, UINT mask) {
        LVITEMW item{LVIF_STATE, row, 0, state, mask, nullptr, 0, 0, 0};
        return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), ToParam(&item)));
    }
    UINT GetItemState(int row, UINT mask) const {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(row), static_cast<LPARAM>(mask)));
    }
    // The list stores the number and does not own what it may point to; freeing that is up to the
    // caller.
    BOOL SetItemData(int row, DWORD_PTR data) {
        LVITEMW item{LVIF_PARAM, row, 0, 0, 0, nullptr, 0, 0, static_cast<LPARAM>(data)};
        return SetItem(&item);
    }
    DWORD_PTR GetItemData(int row) const {
        LVITEMW item{LVIF_PARAM, row, 0, 0, 0, nullptr, 0, 0, 0};
        // A failed query and a stored 0 give the same answer, so 0 cannot serve as proof that the
        // row exists.
        return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
    }
    BOOL EnsureVisible(int row, BOOL partialOk) {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), partialOk));
    }
    int SetSelectionMark(int row) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, row)); }
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    DWORD SetExtendedStyle(DWORD style) {
        // With 0 as the mask in wParam the whole extended style is replaced: bits absent from
        // style are cleared. To add one bit, combine it with GetExtendedStyle first. The former
        // style is returned.
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    // The caller sets the point, in client coordinates; the control fills in row, column and
    // flags. The result is the row, or -1 where the point hits none.
    int SubItemHitTest(LVHITTESTINFO* info) const {
        return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, ToParam(info)));
    }
    BOOL GetItemRect(int row, RECT* rect, UINT code) const {
        // LVM_GETITEMRECT reads which part is wanted (an LVIR_ code) from the left field before it
        // overwrites the rectangle, so the code has to be stored first.
        if (rect)
            rect->left = static_cast<LONG>(code);
        return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(row), ToParam(rect)));
    }
    // Amounts are in pixels; in report mode the list rounds the vertical one to whole rows.
    BOOL Scroll(SIZE size) {
        return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), static_cast<LPARAM>(size.cy)));
    }
    // The state image of a row: checked when 2.
    BOOL GetCheck(int row) const { return (GetItemState(row, LVIS_STATEIMAGEMASK) >> 12) >= 2; }
    // State images count from 1, so unchecked is 1 and checked is 2. The index sits in bits 12 to
    // 15: checking stores 0x2000, and GetCheck shifts that back to 2.
    BOOL SetCheck(int row, BOOL check = TRUE) {
        return SetItemState(row, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
    }

private:
    // Takes const and plain pointers alike, so the setters can pass a const structure; the message
    // parameter itself carries no constness.
    template <class T> static LPARAM ToParam(T* p) { return reinterpret_cast<LPARAM>(p); }
};

// A tree view.
class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(const TVINSERTSTRUCTW* insert) {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
    }
    HTREEITEM InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data,
                         HTREEITEM parent, HTREEITEM insertAfter) {
        // The fields not named below stay zero. The mask decides which of the others the tree
        // reads, so text or data given without its TVIF_ bit is ignored.
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = insertAfter;
        insert.item.mask = mask;
        insert.item.pszText = const_cast<LPWSTR>(text);
        insert.item.iImage = image;
        insert.item.iSelectedImage = selectedImage;
        insert.item.state = state;
        insert.item.stateMask = stateMask;
        insert.item.lParam = data;
        return InsertItem(&insert);
    }
    BOOL DeleteItem(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    // Deleting the root pseudo-item removes the whole tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    // The code picks the relation to item. For TVGN_ROOT and TVGN_CARET the item plays no part,
    // hence the null in those callers; null as the result ends a walk.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // Looks for a child that is really in the tree; an item merely flagged as having children, to
    // be filled when expanded, answers FALSE.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    // Null clears the selection.
    BOOL SelectItem(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }
    BOOL EnsureVisible(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
    }
    // Returns the former height; -1 restores the default.
    int SetItemHeight(int height) { return static_cast<int>(SendMessage(TVM_SETITEMHEIGHT, height)); }
    BOOL GetItem(TVITEMW* item) const {
        return static_cast<BOOL>(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(const TVITEMW* item) {
        return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    LPARAM GetItemData(HTREEITEM item) const {
        TVITEMW tv{};
        tv.mask = TVIF_PARAM;
        tv.hItem = item;
        return GetItem(&tv) ? tv.lParam : 0;
    }
    BOOL SetItemData(HTREEITEM item, LPARAM data) {
        TVITEMW tv{};
        tv.mask = TVIF_PARAM;
        tv.hItem = item;
        tv.lParam = data;
        return SetItem(&tv);
    }
    UINT GetItemState(HTREEITEM item, UINT mask) const {
        TVITEMW tv{};
        tv.mask = TVIF_STATE;
        tv.hItem = item;
        tv.stateMask = mask;
        // The tree may fill in more state bits than were asked for, so the answer is cut to the
        // mask again.
        return GetItem(&tv) ? tv.state & mask : 0;
    }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) {
        TVITEMW tv{};
        tv.mask = TVIF_STATE;
        tv.hItem = item;
        tv.state = state;
        tv.stateMask = mask;
        return SetItem(&tv);
    }
    // The item's text, at most size - 1 units.
    std::u16string GetItemText(HTREEITEM item, int size = 260) const {
        // The buffer holds the terminator too, so a size of 0 or less is raised to 1, which yields
        // an empty text.
        std::u16string text(static_cast<size_t>(std::max(size, 1)), u'\0');
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text.data();
        tv.cchTextMax = static_cast<int>(text.size());
        if (!GetItem(&tv))
            return {};
        // Cuts the buffer at the first null: a label "abc" read with the default size shrinks from
        // 260 units to 3.
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return text;
    }
    // The tree copies the text, so the caller's string need not outlive the call.
    BOOL SetItemText(HTREEITEM item, LPCWSTR text) {
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = const_cast<LPWSTR>(text);
        return SetItem(&tv);
    }
};
