#pragma once
// The marking category designer: the marking categories of the current document edited, created, renamed and
// deleted in one modal dialog, inside one edit transaction that OK keeps and Cancel rolls back.

#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Text/FontPopup.h"

#include <cstdint>

namespace CategoryDesignerItem {
inline constexpr WORD kTemplate = 57103;
inline constexpr WORD kNameTemplate = 57104;
inline constexpr int CategoryList = 57107, Delete = 57108, New = 57109, BaselineLabel = 57110;
inline constexpr int BreakMultimeasureRest = 57111, EntryLabel = 57112, Bold = 57113, FixedSize = 57114;
inline constexpr int FontName = 57115, Hidden = 57116, Italic = 57117, FontSample = 57118, FontSize = 57119;
inline constexpr int FontSlot = 57120, Underline = 57121, HorzAlign = 57122, HorzOffset = 57123;
inline constexpr int Justification = 57124, StaffListSetup = 57125, StaffList = 57126, StaffListLabel = 57127;
inline constexpr int VertAlign = 57128, VertOffsetEntry = 57129, VertOffsetBaseline = 57130;
inline constexpr int AboveBaselineLabel = 57131, Rename = 57132, NameEdit = 57133;
inline constexpr int FirstPicture = 2501, LastPicture = 2552, FirstVerticalPicture = 2543;
} // namespace CategoryDesignerItem

// The longest category name.
inline constexpr int kCategoryNameMost = 63;

// A combo box of the current part's categories, the item data of each its id.
class CategoryPopup {
public:
    void Attach(HWND dialog, int item, bool withFirstItem, bool showMiscellaneous);
    void Fill();
    void SelectId(int16_t id);
    int16_t GetSelectedId() const;
    int GetSelection() const;
    void SetSelection(int position);

private:
    DlgPopupControl popup_;
    bool withFirstItem_ = false;
    bool showMiscellaneous_ = false;
};

// A value popup of the current part's categories (values = ids), after an optional first item and separator.
class CategoryValuePopup : public DlgPopupControl {
public:
    void AttachCategories(HWND dialog, int item, UINT firstItemString);
};

// The name dialog of New and Rename: an empty edit keeps the name shown.
class NewCategoryDlg : public SVScorvoDialog {
public:
    explicit NewCategoryDlg(const ScvUString& shown);
    BOOL OnInitDialog() override;
    void OnOK() override;
    ScvUString name;
};

// The name proposed for a copy of a category: the name with the suffix, unless it already ends with it; a name too
// long for the suffix is cut first.
ScvUString ProposeNewCategoryName(const ScvUString& name, const ScvUString& suffix);

class CategoryDesignerDlg : public SVScorvoDialog {
public:
    CategoryDesignerDlg();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    void CommitAndLoad();
    void StoreControls();
    void ShowFontTab();
    void UpdateAlignmentPictures();
    void UpdateVerticalFields();
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnFontChanged();
    void OnStaffListChanged();

    // The name dialog, replaceable by tests; the name given, false on Cancel.
    using NameAsker = bool (*)(ScvUString& name);
    static NameAsker& AskName();

    int16_t currentId = 0;
    MarkingCategory working;

private:
    int SelectedSlot() const;
    void FillStaffLists(int select);

    CategoryPopup categories_;
    DlgPopupControl justification_, horizontal_, vertical_, slots_, sizes_, staffLists_;
    SVFontPopup fonts_;
    bool transactionOpen_ = false;
};

// Runs the designer over the current document with no parent window; its result is not used.
void RunCategoryDesigner();
