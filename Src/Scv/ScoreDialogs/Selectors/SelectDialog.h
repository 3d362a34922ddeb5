#pragma once
// The select-item dialogs: the items of one kind as a scrollable grid of equal cells, each cell drawn by the
// subclass, one or several cells selected with the mouse or the keys, and the chosen item returned when the dialog
// closes with OK. A plain modal dialog of the resource library whose control 20 becomes the grid window and
// control 25 its scroll bar.

#include "Mensor/Graf/Dyna/LibraryItems.h"
#include "Mensor/Graf/Dyna/SelectionDialogItem.h"
#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GdiDC;
class GdiFace;

namespace SelectItems {
inline constexpr uint16_t kNoItem = 0xFFFF;
// The settings file's section of the dialogs' zooms and window rectangles.
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr unsigned kTemplate = 270;
inline constexpr int kGrid = 20, kScrollBar = 25, kZoomIn = 40, kZoomOut = 41, kCreate = 42, kEdit = 43,
                     kDuplicate = 44, kRemove = 45, kMoveEarlier = 47, kMoveLater = 48;
// Characters, preset arrowheads and stem connections name no stored record.
inline constexpr uint16_t kCharacterKind = 8;
// Colours of the item numbers and of the lines between the cells.
inline constexpr COLORREF kNumberColour = 0x735959, kSeparatorColour = 0xE9DFC1;
} // namespace SelectItems

// Opens the undo step of a library item made (isNew) or changed in a select dialog, named by the verb and the kind
// of item its title names: "Select Shape" gives "Create Shape", "Expression Selection" gives "Edit Expression".
uint32_t StartLibraryItemEdit(bool isNew, int32_t titleId);
// The steps made since `before` while a library item was designed and stored, joined into one named as the edit.
void JoinLibraryItemSteps(uint32_t before, bool isNew, int32_t titleId);

class SelectDialog {
public:
    SelectDialog(HWND owner, int32_t titleId, int32_t typeFilter, const SelectionDialogItem* current,
                 bool singleSelection);
    virtual ~SelectDialog();
    SelectDialog(const SelectDialog&) = delete;
    // The zoom step a dialog starts at when no zoom of its own is stored.
    static constexpr int32_t kDefaultZoom = -2;
    SelectDialog& operator=(const SelectDialog&) = delete;

    // Runs the dialog; true for OK, the chosen item then in current.
    bool DoModal();

    virtual void OnDialogEnd(bool cancelled);
    virtual void InitZoomRange();
    virtual void SetZoom(int32_t zoom);
    virtual void SaveZoom(int32_t zoom);
    virtual int32_t LoadZoom();
    virtual void OnInitDialog(HWND window, bool selectCurrent);
    // The window's rectangle kept under the class's setting (none in the base): saved when the dialog is moved or
    // sized, restored when it opens; a dialog with none stored opens centred over its owner.
    virtual const char* WindowRectKey();
    void SaveWindowRect();
    void RestoreWindowRect();
    // The index under a point of the grid, stored as the current index; false when it names no item.
    virtual bool HitTest(POINT point);
    virtual bool IsItemValid(const SelectionDialogItem& item);
    virtual bool FillItems();
    virtual void AddItem(const SelectionDialogItem& item);
    virtual void InsertItem(const SelectionDialogItem& item, const SelectionDialogItem& after);
    virtual SelectionDialogItem GetItem(int index);
    virtual int FindItem(const SelectionDialogItem& item);
    virtual void UpdateButtons();
    virtual void UpdateSelectionButtons(int selected);
    virtual bool EditItem(SelectionDialogItem& item, bool isNew);
    // Library upkeep. The base duplicates, swaps and removes the items of a library item kind (asking what becomes
    // of the usages of an item in use) and has no routine for any other kind (nothing changes, false). Swapping
    // exchanges the two items with their usages, one edit; removing closes the gap, so the numbers above move down.
    virtual bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem& newItem);
    virtual bool SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b);
    // False when the removal is to stop; removed tells whether the item went (the user may keep an item in use).
    virtual bool DeleteItem(const SelectionDialogItem& item, bool& removed);
    // The metatools that name a library item follow it: swapped with another, or the item removed (the numbers
    // after it closing up, walked as swaps with the next).
    virtual void OnItemsSwapped(const SelectionDialogItem& a, const SelectionDialogItem& b);
    virtual void OnItemRemoved(const SelectionDialogItem& item, int index);
    virtual void MoveSelected(bool towardsStart);
    // A non-zero result ends the handling of the message with that result.
    virtual intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnCommand(int id, int notifyCode);
    virtual bool OnKeyDown(WPARAM key, LPARAM lParam);
    virtual unsigned GetTemplateId();
    virtual uint16_t GetItemKind() = 0;
    virtual void LayoutGrid();
    virtual int IndexOfCurrent();
    // Draws the cell of the item (on Canvas()); false ends the row.
    virtual bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) = 0;
    virtual void GetGridSize(int& rows, int& columns);
    virtual int GetItemCount();
    // Runs after every painting of the grid (the expression dialog shows the selection's caption).
    virtual void UpdateCaption() {}
    // Whether the cell at the index can be selected (a click or a key lands on it).
    virtual bool IsIndexSelectable(int index);

    int CountSelected(bool stopAtTwo) const;
    void DuplicateSelected();
    // From the last selected item to the first, in one edit; a removal that fails undoes them all.
    void RemoveSelected();
    void Reload();
    // The number in the interface font at 9 points, top-left at (cell left + 2, cell top); its width.
    int DrawItemNumber(long number, const RECT& cell, bool draw);
    // A text in the same font and colour, top-left at (x, top); its width.
    int DrawLabelText(const std::string& text, double x, double top);
    bool EnsureVisible(int index);
    void SelectIndex(int index);

    SelectionDialogItem current;
    bool edited = false;

    // For the grid window and the dialog procedure.
    void PaintGrid(HDC dc);
    void OnGridClick(POINT point, bool shift, bool ctrl);
    void OnGridDoubleClick(POINT point);
    void CreateLabelFont();
    void Scroll(int code, int trackPosition);
    void LayoutAndUpdate();
    HWND Window() const { return window_; }
    HWND Grid() const { return grid_; }
    int CurrentIndex() const { return currentIndex_; }
    int ScrollPosition() const { return scrollPosition_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool IsSelected(int index) const;

protected:
    // The device the cells are being drawn on.
    GdiDC& Canvas() { return *canvas_; }
    std::vector<SelectionDialogItem> SelectedItems() const;
    RECT GridClient() const;
    void ScrollBy(int rows);

    HWND window_ = nullptr;
    int32_t titleId_ = 0;
    // The answer that the items of one removal share.
    int32_t removeAnswer_ = RemoveAnswer::Ask;
    char title_[64] = {};
    int32_t typeFilter_ = 0;
    HWND scrollBar_ = nullptr;
    int32_t maximumScroll_ = 0;
    int32_t itemCount_ = 0;
    HWND grid_ = nullptr;
    int32_t currentIndex_ = -1;
    int32_t zoom_ = 0;
    int32_t zoomMaximum_ = 0, zoomMinimum_ = 0;
    int16_t rows_ = 1, columns_ = 1;
    int32_t cellWidth_ = 1, cellHeight_ = 1;
    std::shared_ptr<GdiFace> labelFace_;
    int16_t labelWidth_ = 0, labelHeight_ = 0;
    SCVLIST<SelectionDialogItem> items_;
    bool multipleSelection_ = true;
    BitVector selection_;
    bool singleSelection_ = false;
    SIZE minimumSize_{};
    bool initialised_ = false;
    int32_t scrollPosition_ = 0;

private:
    GdiDC* canvas_ = nullptr;
};

// The label font's size in pixels and the item numbers' size in points.
inline constexpr int kSelectLabelHeight = 14;
inline constexpr int kItemNumberPoints = 9;
