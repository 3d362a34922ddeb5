#pragma once
// Popup menus built at run time: one menu object that fills, relabels, checks and queries any menu, optionally with
// owner-drawn items laid out in columns; byte blocks attached to menu items; the walk over a menu tree.

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/AfxMenu.h"

#include <cstdint>
#include <unicode/unistr.h>

struct FRECT;

// The owner-drawn item to draw and the rectangle the hook fills from its item rectangle.
struct SVMenuDrawItem {
    DRAWITEMSTRUCT* item;
    RECT rect;
};

// Positions are 1-based; an item addressed by command is found by its command id.
class SVMenuInterface {
public:
    virtual ~SVMenuInterface() = default;
    virtual BOOL Create() = 0;
    virtual HMENU GetHMenu() const = 0;
    virtual BOOL AppendItem(UINT id, const icu::UnicodeString& text) = 0;
    virtual BOOL AppendItem(UINT id, const ScvUString& text) = 0;
    virtual BOOL AppendItem(UINT id, const ScvString& text) = 0;
    virtual BOOL AppendItem(UINT id, const char* text) = 0;
    virtual BOOL AppendSubMenu(HMENU sub, const icu::UnicodeString& text) = 0;
    virtual BOOL AppendSubMenu(HMENU sub, const char* text) = 0;
    virtual BOOL AppendSeparator() = 0;
    virtual void CheckItem(UINT id, bool check) = 0;
    virtual void GetItemText(UINT id, ScvUString& text) const = 0;
    virtual void GetItemTextAt(int position, ScvUString& text) const = 0;
    virtual void GetItemText(UINT id, ScvString& text) const = 0;
    virtual void GetItemTextAt(int position, ScvString& text) const = 0;
    virtual BOOL SetItemText(UINT id, const icu::UnicodeString& text) = 0;
    virtual BOOL SetItemText(UINT id, const ScvString& text) = 0;
    virtual BOOL SetItemTextAt(int position, const icu::UnicodeString& text) = 0;
    virtual BOOL SetItemTextAt(int position, const ScvString& text) = 0;
    virtual void ReleaseOwnership() = 0;
    // Checks the first item with the id anywhere in the menu tree and every sub-menu entry on the path down to it.
    virtual void CheckItemInTree(UINT id, bool check) = 0;
    virtual int GetItemCount() const = 0;
    virtual UINT GetItemID(int position) const = 0;
    virtual void DrawItemHook(SVMenuDrawItem& item) = 0;
    virtual void MeasureItemHook(MEASUREITEMSTRUCT* item) = 0;
    virtual int GetMetric(int index) const = 0;
    // The menu check mark centred in a rectangle in page coordinates of the current drawing context.
    virtual void DrawCheckMark(const FRECT& rect) = 0;
};

class SVWinMenu : public CMenu, public SVMenuInterface {
public:
    // A menu that owns the menu it makes with Create (ownsMenu), or wraps one owned elsewhere. With ownerDraw every
    // item appended is owner-drawn; with columns above 1 the items stand in that many columns, unless
    // squareThreshold is set and columns² reaches the item count.
    explicit SVWinMenu(bool ownsMenu = true, bool ownerDraw = false, int32_t columns = 1, bool squareThreshold = false);
    // A wrapper around a menu owned elsewhere.
    explicit SVWinMenu(HMENU menu);
    ~SVWinMenu() override;

    BOOL Create() override;
    HMENU GetHMenu() const override { return m_hMenu; }
    BOOL AppendItem(UINT id, const icu::UnicodeString& text) override;
    BOOL AppendItem(UINT id, const ScvUString& text) override;
    BOOL AppendItem(UINT id, const ScvString& text) override;
    BOOL AppendItem(UINT id, const char* text) override;
    BOOL AppendSubMenu(HMENU sub, const icu::UnicodeString& text) override;
    BOOL AppendSubMenu(HMENU sub, const char* text) override;
    BOOL AppendSeparator() override;
    void CheckItem(UINT id, bool check) override;
    void GetItemText(UINT id, ScvUString& text) const override;
    void GetItemTextAt(int position, ScvUString& text) const override;
    void GetItemText(UINT id, ScvString& text) const override;
    void GetItemTextAt(int position, ScvString& text) const override;
    BOOL SetItemText(UINT id, const icu::UnicodeString& text) override;
    BOOL SetItemText(UINT id, const ScvString& text) override;
    BOOL SetItemTextAt(int position, const icu::UnicodeString& text) override;
    BOOL SetItemTextAt(int position, const ScvString& text) override;
    void ReleaseOwnership() override { ownsMenu_ = false; }
    void CheckItemInTree(UINT id, bool check) override;
    int GetItemCount() const override { return GetMenuItemCount(); }
    UINT GetItemID(int position) const override { return GetMenuItemID(position - 1); }
    int GetMetric(int index) const override;
    void DrawCheckMark(const FRECT& rect) override;

    // Fills the item with the highlight or the menu colour, then lets the hook draw its content.
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override { MeasureItemHook(item); }

    // Distributes the items into the columns: a builder that filled the menu by other means calls it after.
    void LayoutColumns();

    bool OwnsMenu() const { return ownsMenu_; }
    int32_t ColumnCount() const { return columns_; }

private:
    BOOL AppendText(UINT id, const std::u16string& text);
    BOOL ModifyText(UINT item, UINT by, const std::u16string& text);
    // Owner drawing and the column layout after an append.
    void AfterAppend();

    bool ownsMenu_;
    bool ownerDraw_;
    int32_t columns_;
    bool squareThreshold_;
};

class SVMenu : public SVWinMenu {
public:
    using SVWinMenu::SVWinMenu;
    void DrawItemHook(SVMenuDrawItem&) override {}
    void MeasureItemHook(MEASUREITEMSTRUCT*) override {}
    virtual void DrawItemImage(SVMenuDrawItem& item) { DrawItemHook(item); }
};

// Gives the item (by position with item 0: the menu itself) a data id if it has none and adds a copy of the bytes
// under it.
void SetMenuItemDataBlock(HMENU menu, UINT item, bool byPosition, int32_t tag, int32_t count, const void* bytes);
// Copies at most capacity bytes of the block stored first for the item (or the menu) into the buffer; with nothing
// stored the count is 0 and the buffer zero-filled.
void GetMenuItemDataBlock(HMENU menu, UINT item, bool byPosition, int32_t capacity, int32_t* count, void* buffer);
// Empties the store (at program exit).
void ClearMenuItemDataBlocks();

// Called with (menu, 1-based position, sub-menu or null, context) for every item; recurse descends into entries
// with id -1 that hold a sub-menu, calling for the entry before the descent (pre-order, which also calls once with
// position 0 first) or after it (post-order, which calls with position 0 after the last item). The last result.
using SVMenuItemCallback = int (*)(SVMenu& menu, int position, HMENU sub, void* context);
int ForEachMenuItem(SVMenu& menu, SVMenuItemCallback callback, void* context, bool recurse, bool postOrder);

// Sets the saved colour as the drawing colour again.
void RestoreDrawColor(COLORREF saved);
