#pragma once
// The expression select dialog: text and shape expressions together in the user's own order, filtered by marking
// category; created and edited through the expression designer, duplicated with a copy suffix on the name,
// reordered, and, when the caller asks, with a staff-list choice for the placement.

#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ExprSelect {
inline constexpr uint16_t kTextKind = 241, kShapeKind = 235;
inline constexpr unsigned kTemplate = 6103;
inline constexpr int32_t kTitle = 7037;
// The type filter the dialog hands its base.
inline constexpr int32_t kTypeFilter = 4;
// Controls of the template beside the base's.
inline constexpr int kCaption = 26, kCategoryPopup = 30, kStaffListButton = 51, kSpareControl = 46, kFirstPopup = 49,
                     kSecondPopup = 50;
// The category value that lists every expression.
inline constexpr int16_t kAllCategories = 0x7FFF;
// The staff-list choices: every staff, this staff only; above that a staff-list number.
inline constexpr int16_t kAllStaves = -1, kThisStaffOnly = 0;
// The staff-list menu's commands; a staff list's is the first plus its number.
inline constexpr unsigned kAllStavesCommand = 50509, kThisStaffCommand = 50510, kFirstStaffListCommand = 50511;
// A duplicate's name, the suffix included, stays below this many characters.
inline constexpr int kNameLimit = 96;
// The shape-expression definition flag of an expression offered in the dialog.
inline constexpr uint16_t kListedShapeFlag = 0x800;
// The category's flags: its own name on the create button; the staff-list button is off.
inline constexpr uint16_t kOwnNameFlag = 0x80, kNoStaffListFlag = 0x10;
} // namespace ExprSelect

class ExprSelectDialog : public SelectDialog {
public:
    ExprSelectDialog(HWND owner, const SelectionDialogItem* current, bool singleSelection, int32_t designerArgument);
    ~ExprSelectDialog() override;

    void OnDialogEnd(bool cancelled) override;
    void InitZoomRange() override;
    void SaveZoom(int32_t zoom) override;
    int32_t LoadZoom() override;
    const char* WindowRectKey() override;
    void OnInitDialog(HWND window, bool selectCurrent) override;
    bool IsItemValid(const SelectionDialogItem& item) override;
    bool FillItems() override;
    void AddItem(const SelectionDialogItem& item) override;
    void InsertItem(const SelectionDialogItem& item, const SelectionDialogItem& after) override;
    void UpdateButtons() override;
    void UpdateSelectionButtons(int selected) override;
    void MoveSelected(bool towardsStart) override;
    bool SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b) override;
    bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem& newItem) override;
    bool EditItem(SelectionDialogItem& item, bool isNew) override;
    bool OnCommand(int id, int notifyCode) override;
    unsigned GetTemplateId() override;
    uint16_t GetItemKind() override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
    void GetGridSize(int& rows, int& columns) override;

    // The category the selection shares: the popup's unless it lists all, else that of every selected expression
    // (0 when they differ or nothing is selected).
    int16_t CommonCategory();
    // The text of control 26: the category's name, ": " and, with one item selected, its name or text.
    std::u16string CaptionText();
    void UpdateCaption() override;
    // A duplicate's name: the suffix added after a space unless the name already ends with it, cut so that the
    // whole stays below the name limit.
    static std::u16string NameWithCopySuffix(const std::u16string& name, const std::u16string& suffix);
    // The category shown by the popup (kAllCategories for all).
    int16_t Category() const { return category_; }
    void SetCategory(int16_t category);

    int32_t designerArgument = 0;
    bool staffListOffered = false;
    int16_t staffListChoice = ExprSelect::kAllStaves;

private:
    void Refilter();
    void ChooseStaffList();
    void SaveOrderIfChanged();
    int16_t category_ = ExprSelect::kAllCategories;
    struct Order;
    std::unique_ptr<Order> order_;
};

// Runs the dialog on item (number and kind 241 or 235); true for OK, the chosen expression then in item and, when
// asked for, the staff-list choice (-1 every staff, 0 this staff, else a staff-list number). edited (when given)
// tells whether expressions were created or edited while it was open.
bool RunExprSelectDialog(HWND owner, SelectionDialogItem& item, bool* edited, bool singleSelection,
                         int32_t designerArgument, int16_t* staffListChoice);
