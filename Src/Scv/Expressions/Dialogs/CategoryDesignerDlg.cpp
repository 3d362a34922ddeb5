/*
 * Edits marking categories through one working copy, which is compared with its stored record and
 * saved when another category is chosen or OK is pressed. Fonts, the staff list and the
 * multimeasure rest setting go into the copy as they change; alignment and offsets stay in the
 * controls until StoreControls reads them, so it has to run before CommitAndLoad if those edits
 * are to be kept. CommitAndLoad saves what differs and then fills the controls for the popup's
 * category. New, Rename and Delete write to the store at once. One edit transaction spans the
 * work, ended by OK and cancelled by Cancel.
 */
#include "Scv/Expressions/Dialogs/CategoryDesignerDlg.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Dyna/CategoryStaffLists.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Expressions/Dialogs/StaffListSetupDlg.h"
#include "Scv/Views/ScoreViews.h"

#include <iterator>

// The name of category staff list n (the staff lists' own header clashes with the categories' one).
ScvString GetCategoryStaffListName(int number);
#include <string>

namespace {

constexpr int kJustificationList = 1274, kHorizontalList = 1273, kVerticalList = 1271;
constexpr UINT kFirstItemString = 9217, kSeparatorString = 6545, kSuffixString = 9200, kEditCaption = 57518;
constexpr UINT kSlotCaptions[] = {9201, 9202, 9203};
constexpr int kStaffListCount = 8;
constexpr uint16_t kTextUse = MarkingCategory::kUsesTextFont, kMusicUse = MarkingCategory::kUsesMusicFont,
                   kNumberUse = MarkingCategory::kUsesNumberFont;
// Item values of the horizontal and vertical alignment popups, by list position.
constexpr long kHorizontalValues[] = {3, 9, 13, 10, 11, 12, 14, 0, 1, 2, 7, 4, 5, 6};
constexpr long kVerticalValues[] = {2, 3, 0, 1, 4, 5, 6, 7, 8, 9};
// Efx bits of the five font check boxes.
struct CategoryEffectBox {
    int item;
    uint16_t bit;
};
constexpr CategoryEffectBox kCategoryEffectBoxes[] = {{CategoryDesignerItem::FixedSize, 0x40},
                                                      {CategoryDesignerItem::Bold, 0x01},
                                                      {CategoryDesignerItem::Italic, 0x02},
                                                      {CategoryDesignerItem::Underline, 0x04},
                                                      {CategoryDesignerItem::Hidden, 0x80}};
constexpr int kFontControls[] = {CategoryDesignerItem::FontName,  CategoryDesignerItem::FontSize,
                                 CategoryDesignerItem::FixedSize, CategoryDesignerItem::Bold,
                                 CategoryDesignerItem::Italic,    CategoryDesignerItem::Underline,
                                 CategoryDesignerItem::Hidden};

void CheckBox(SVItemOperations& items, int id, bool checked) {
    if (checked)
        items.CheckItem(id);
    else
        items.UncheckItem(id);
}

bool RunNameDialog(ScvUString& name) {
    NewCategoryDlg dialog(name);
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.name;
    return true;
}

// A null GetText counts as an empty string, since std::u16string can't be built from a null
// pointer.
std::u16string Units(const ScvUString& text) {
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

} // namespace

void CategoryPopup::Attach(HWND dialog, int item, bool withFirstItem, bool showMiscellaneous) {
    popup_.Bind(dialog, item);
    withFirstItem_ = withFirstItem;
    showMiscellaneous_ = showMiscellaneous;
    Fill();
}

// Refilling drops the selection and puts it on the first item, so callers that want to stay on a
// category call SelectId or SetSelection afterwards.
void CategoryPopup::Fill() {
    popup_.Clear();
    constexpr long kFirstItemValue = 0x7FFF;
    if (withFirstItem_)
        popup_.AddItem(ScvUString(ScvString::FromStringId(kFirstItemString)), kFirstItemValue);
    int16_t id = 0;
    while (MarkingCategory::GetNextNumber(id)) {
        MarkingCategory category;
        if (!category.Load(id))
            continue;
        // Leaves out the built-in category of type Misc unless it was asked for; one the user made
        // with that type still shows.
        if (!category.UserCreated() && category.GetCategoryType() == CategoryType::Misc && !showMiscellaneous_)
            continue;
        popup_.AddItem(category.GetName(), id);
    }
    popup_.SetSelection(1);
}

void CategoryPopup::SelectId(int16_t id) {
    const int position = popup_.FindValue(id);
    if (position > 0)
        popup_.SetSelection(position);
}

int16_t CategoryPopup::GetSelectedId() const {
    return static_cast<int16_t>(popup_.GetSelectedValue());
}

int CategoryPopup::GetSelection() const {
    return popup_.GetSelection();
}

void CategoryPopup::SetSelection(int position) {
    popup_.SetSelection(position);
}

void CategoryValuePopup::AttachCategories(HWND dialog, int item, UINT firstItemString) {
    Bind(dialog, item);
    Clear();
    if (firstItemString != 0) {
        // The entry and the separator below it both carry 0, so choosing either reads as no
        // category.
        AddStringItem(firstItemString, 0);
        AddStringItem(kSeparatorString, 0);
    }
    int16_t id = 0;
    while (MarkingCategory::GetNextNumber(id)) {
        MarkingCategory category;
        if (category.Load(id))
            AddItem(category.GetName(), id);
    }
    SetSelection(1);
}

NewCategoryDlg::NewCategoryDlg(const ScvUString& shown)
    : SVScorvoDialog(CategoryDesignerItem::kNameTemplate, nullptr, false), name(shown) {}

BOOL NewCategoryDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    LimitItemText(CategoryDesignerItem::NameEdit, kCategoryNameMost);
    SetItemScvUString(CategoryDesignerItem::NameEdit, name);
    return TRUE;
}

void NewCategoryDlg::OnOK() {
    ScvUString text;
    GetItemScvUString(CategoryDesignerItem::NameEdit, text, kCategoryNameMost + 1);
    // An empty field keeps the name passed in, and the dialog still ends with OK.
    if (!Units(text).empty())
        name = text;
    SVScorvoDialog::OnOK();
}

ScvUString ProposeNewCategoryName(const ScvUString& name, const ScvUString& suffix) {
    std::u16string proposed = Units(name);
    const std::u16string tail = Units(suffix);
    const size_t at = proposed.find(tail);
    const bool endsWithSuffix = !tail.empty() && at != std::u16string::npos && proposed.size() >= tail.size() &&
                                at == proposed.size() - tail.size();
    if (!endsWithSuffix) {
        constexpr size_t kRoom = 64;
        // Counts one more than the two lengths. With a suffix of 7, a name of 56 gives 64 and
        // stays whole; one of 60 gives 68 and loses 8 characters, so the result is 52 + 7 = 59.
        // The second test keeps the cut from going below zero, as these sizes are unsigned.
        if (proposed.size() + tail.size() + 1 > kRoom && proposed.size() > tail.size() + 1)
            proposed.resize(proposed.size() - tail.size() - 1);
        proposed += tail;
    }
    return ScvUString(proposed.c_str());
}

CategoryDesignerDlg::CategoryDesignerDlg() : SVScorvoDialog(CategoryDesignerItem::kTemplate, nullptr, false) {}

CategoryDesignerDlg::NameAsker& CategoryDesignerDlg::AskName() {
    // One asker shared by all dialogs of this class. It is returned by reference, so assigning to
    // it replaces the prompt that OnNew and OnRename use.
    static NameAsker asker = RunNameDialog;
    return asker;
}

BOOL CategoryDesignerDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    categories_.Attach(m_hWnd, CategoryDesignerItem::CategoryList, false, false);
    categories_.SelectId(currentId != 0 ? currentId : int16_t{1});
    FillStaffLists(1);
    fonts_.AttachFontList(m_hWnd, CategoryDesignerItem::FontName);
    sizes_.AttachNumbers(m_hWnd, CategoryDesignerItem::FontSize);
    slots_.Bind(m_hWnd, CategoryDesignerItem::FontSlot);
    justification_.Attach(m_hWnd, CategoryDesignerItem::Justification, kJustificationList);
    horizontal_.AttachWithValues(m_hWnd, CategoryDesignerItem::HorzAlign, kHorizontalList, false);
    // Gives list positions their stored values: position 2 of the horizontal popup carries 9.
    // Popup positions count from 1, the table from 0.
    for (int i = 0; i < static_cast<int>(std::size(kHorizontalValues)); ++i)
        horizontal_.SetItemValue(i + 1, kHorizontalValues[i]);
    vertical_.AttachWithValues(m_hWnd, CategoryDesignerItem::VertAlign, kVerticalList, false);
    for (int i = 0; i < static_cast<int>(std::size(kVerticalValues)); ++i)
        vertical_.SetItemValue(i + 1, kVerticalValues[i]);
    for (int id = CategoryDesignerItem::FirstPicture; id <= CategoryDesignerItem::LastPicture; ++id)
        ShowItem(id, false);
    CommitAndLoad();
    // Opened after the controls are filled, so the first load is outside the edit.
    // transactionOpen_ tells OnOK and OnCancel whether there is still an edit to close.
    StartEditTransaction(static_cast<int32_t>(kEditCaption), EditRecording::Forced);
    transactionOpen_ = true;
    return TRUE;
}

void CategoryDesignerDlg::FillStaffLists(int select) {
    staffLists_.Bind(m_hWnd, CategoryDesignerItem::StaffList);
    staffLists_.Clear();
    // Value and position are the same number here, which lets OnStaffListChanged pass the position
    // on as the staff list number.
    for (int list = 1; list <= kStaffListCount; ++list)
        staffLists_.AddItem(ScvUString(GetCategoryStaffListName(list)), list);
    staffLists_.SetSelection(select);
}

void CategoryDesignerDlg::CommitAndLoad() {
    MarkingCategory loaded;
    if (!loaded.Load(categories_.GetSelectedId()))
        return;
    if (working.GetNumber() > 0) {
        MarkingCategory stored;
        stored.Load(working.GetNumber());
        // Without the comparison, just stepping through the categories would save each one left
        // and reset its markings.
        if (!MarkingCategory::IsSame(stored, working)) {
            working.Save(working.GetNumber());
            working.ResetAllMarkings();
        }
    }
    // Built-in categories can be neither deleted nor renamed. OnRename tests this again, while
    // OnDelete relies on the disabled button.
    EnableItem(CategoryDesignerItem::Delete, loaded.UserCreated());
    EnableItem(CategoryDesignerItem::Rename, loaded.UserCreated());
    working = loaded;
    ShowFontTab();
    const uint16_t flags = working.GetFlags();
    if (flags & MarkingCategory::kOverridesBreak) {
        ShowItem(CategoryDesignerItem::BreakMultimeasureRest, true);
        CheckBox(*this, CategoryDesignerItem::BreakMultimeasureRest, working.GetBreakMultimeasureRest());
    } else {
        UncheckItem(CategoryDesignerItem::BreakMultimeasureRest);
        ShowItem(CategoryDesignerItem::BreakMultimeasureRest, false);
    }
    const bool staffList = (flags & MarkingCategory::kUsesStaffList) != 0;
    for (int id :
         {CategoryDesignerItem::StaffListLabel, CategoryDesignerItem::StaffList, CategoryDesignerItem::StaffListSetup})
        ShowItem(id, staffList);
    if (flags & MarkingCategory::kUsesPositioning) {
        // Stored from 0, listed from 1: value 2 is position 3, and StoreControls takes the 1 off
        // again.
        justification_.SetSelection(working.GetJustification() + 1);
        const int horizontal = horizontal_.FindValue(working.GetHorzAlign());
        // A value that is not in the list shows no selection, which StoreControls later writes as
        // 0.
        horizontal_.SetSelection(horizontal > 0 ? horizontal : 0);
        SetItemUnits16(CategoryDesignerItem::HorzOffset, working.GetHorzOffset(), CurrentMeasurementUnit);
        const int vertical = vertical_.FindValue(working.GetVertAlign());
        vertical_.SetSelection(vertical > 0 ? vertical : 0);
        SetItemUnits16(CategoryDesignerItem::VertOffsetBaseline, working.GetVertOffsetBaseline(),
                       CurrentMeasurementUnit);
        SetItemUnits16(CategoryDesignerItem::VertOffsetEntry, working.GetVertOffsetEntry(), CurrentMeasurementUnit);
        UpdateVerticalFields();
    }
    if (staffList)
        staffLists_.SetSelection(working.GetStaffList() > 0 ? working.GetStaffList() : 1);
    UpdateAlignmentPictures();
}

// Must run while the controls still show the category of the working copy; once CommitAndLoad has
// filled them for the next one, the edits are gone.
void CategoryDesignerDlg::StoreControls() {
    working.SetJustification(static_cast<int16_t>(justification_.GetSelection() - 1));
    working.SetHorzAlign(static_cast<int16_t>(horizontal_.GetSelection() > 0 ? horizontal_.GetSelectedValue() : 0));
    working.SetHorzOffset(GetItemUnits16(CategoryDesignerItem::HorzOffset, CurrentMeasurementUnit));
    working.SetVertAlign(static_cast<int16_t>(vertical_.GetSelection() > 0 ? vertical_.GetSelectedValue() : 0));
    working.SetVertOffsetEntry(GetItemUnits16(CategoryDesignerItem::VertOffsetEntry, CurrentMeasurementUnit));
    working.SetVertOffsetBaseline(GetItemUnits16(CategoryDesignerItem::VertOffsetBaseline, CurrentMeasurementUnit));
}

int CategoryDesignerDlg::SelectedSlot() const {
    const int position = slots_.GetSelection();
    return position > 0 ? static_cast<int>(slots_.GetValueAt(position)) : CategoryFontRole::Text;
}

// A category need not use all three fonts, so the role shown before falls back: from number to
// music if that is used, else to text; from music to text. It is read before the slot list is
// cleared, as clearing loses the selection.
void CategoryDesignerDlg::ShowFontTab() {
    const uint16_t flags = working.GetFlags();
    int role = slots_.GetSelection() > 0 ? SelectedSlot() : CategoryFontRole::Text;
    if (role == CategoryFontRole::Number && !(flags & kNumberUse))
        role = (flags & kMusicUse) ? CategoryFontRole::Music : CategoryFontRole::Text;
    if (role == CategoryFontRole::Music && !(flags & kMusicUse))
        role = CategoryFontRole::Text;
    slots_.Clear();
    const uint16_t uses[] = {kTextUse, kMusicUse, kNumberUse};
    for (int slot = 0; slot < 3; ++slot)
        if (flags & uses[slot])
            slots_.AddStringItem(kSlotCaptions[slot], slot + 1);
    // The values slot + 1 are compared with the role here and read back as roles by SelectedSlot.
    // If the role isn't listed, the first slot is shown.
    const int position = slots_.FindValue(role);
    slots_.SetSelection(position > 0 ? position : 1);
    const MENSORFONT font = working.GetFont(role);
    fonts_.SelectFontNumber(font.font);
    if (!sizes_.SelectNumberText(font.size))
        sizes_.SetSelection(sizes_.GetCount());
    for (const CategoryEffectBox& box : kCategoryEffectBoxes)
        CheckBox(*this, box.item, (font.efx & box.bit));
    ScvUString sample;
    fonts_.GetItemText(fonts_.GetSelection(), sample);
    SetItemScvUString(CategoryDesignerItem::FontSample, sample);
    for (int id : kFontControls) {
        // Hiding and showing a control makes Windows paint it afresh with the new font's values.
        ShowItem(id, false);
        ShowItem(id, true);
    }
}

// Size is left alone here, since OnCommand handles it in a case of its own. The effect bits are
// merged one by one, so bits without a check box survive: with 0x02 stored, Bold checked and the
// other boxes clear, the result is 0x01.
void CategoryDesignerDlg::OnFontChanged() {
    const int role = SelectedSlot();
    MENSORFONT font = working.GetFont(role);
    const int16_t number = fonts_.GetSelectedFontNumber();
    if (number >= 0)
        font.font = number;
    for (const CategoryEffectBox& box : kCategoryEffectBoxes)
        font.efx = static_cast<uint16_t>(IsItemChecked(box.item) ? (font.efx | box.bit) : (font.efx & ~box.bit));
    working.SetFont(font, role);
    ShowFontTab();
}

// Picture ids run in rows of 14, one row per justification: justification position 1 with
// horizontal position 3 gives 2486 + 14 + 3 = 2503, and vertical position 1 gives 2543. The range
// checks keep a computed id from showing a control that is no alignment picture.
void CategoryDesignerDlg::UpdateAlignmentPictures() {
    constexpr int kHorizontalBase = 2486, kVerticalBase = 2542, kRow = 14;
    for (int id = CategoryDesignerItem::FirstPicture; id <= CategoryDesignerItem::LastPicture; ++id)
        ShowItem(id, false);
    const int horizontal = kHorizontalBase + kRow * justification_.GetSelection() + horizontal_.GetSelection();
    if (horizontal >= CategoryDesignerItem::FirstPicture && horizontal < CategoryDesignerItem::FirstVerticalPicture)
        ShowItem(horizontal, true);
    const int vertical = kVerticalBase + vertical_.GetSelection();
    if (vertical >= CategoryDesignerItem::FirstVerticalPicture && vertical <= CategoryDesignerItem::LastPicture)
        ShowItem(vertical, true);
}

// The alignment value picks which offsets apply: 0 and 1 show the baseline offset, 2 and 3 the
// same field under the above-baseline label, 4 to 7 the entry offset alone, 8 and 9 both. These
// are item values, not positions: position 1 carries 2.
void CategoryDesignerDlg::UpdateVerticalFields() {
    const long v = vertical_.GetSelection() > 0 ? vertical_.GetSelectedValue() : 0;
    const bool entry = v >= 4;
    const bool baseline = v <= 3 || v >= 8;
    ShowItem(CategoryDesignerItem::VertOffsetEntry, entry);
    ShowItem(CategoryDesignerItem::EntryLabel, entry);
    ShowItem(CategoryDesignerItem::VertOffsetBaseline, baseline);
    ShowItem(CategoryDesignerItem::AboveBaselineLabel, v == 2 || v == 3);
    ShowItem(CategoryDesignerItem::BaselineLabel, v <= 1 || v >= 8);
    UpdateAlignmentPictures();
}

// Takes effect on the category's markings at once rather than on saving; the category itself is
// written later, when CommitAndLoad finds the working copy changed. Text and shape definitions are
// walked as separate number series, so the id starts again from 0 for the second loop.
void CategoryDesignerDlg::OnStaffListChanged() {
    working.SetStaffList(static_cast<int16_t>(staffLists_.GetSelection()));
    working.SetUsesStaffList(true);
    int16_t id = 0;
    while (TextExprDef::GetNextId(id)) {
        TextExprDef definition;
        if (definition.Load(id) && definition.GetCategoryId() == working.GetNumber())
            working.ApplyStaffListToDefinition(id, true);
    }
    id = 0;
    while (ShapeExprDef::GetNextId(id)) {
        ShapeExprDef definition;
        if (definition.Load(id) && definition.GetCategory() == working.GetNumber())
            working.ApplyStaffListToDefinition(id, false);
    }
}

void CategoryDesignerDlg::OnNew() {
    MarkingCategory selected;
    if (!selected.Load(categories_.GetSelectedId()))
        return;
    // The edits on screen are stored before the source is loaded again below, so the new category
    // starts with them. They are saved even if the name prompt is then cancelled.
    StoreControls();
    if (working.GetNumber() > 0)
        working.Save(working.GetNumber());
    MarkingCategory created;
    created.Load(selected.GetNumber());
    created.SetUserCreated(true);
    ScvUString name = ProposeNewCategoryName(selected.GetName(), ScvUString(ScvString::FromStringId(kSuffixString)));
    if (!AskName()(name))
        return;
    created.SetName(name);
    const int16_t id = MarkingCategory::GetFreeNumber();
    if (id <= 0 || created.Save(id) <= 0)
        return;
    // The copy was loaded from the source's record; with its own number, later saves of the
    // working copy go to the new record.
    created.SetNumber(id);
    categories_.Fill();
    categories_.SelectId(id);
    currentId = categories_.GetSelectedId();
    // Replaced before CommitAndLoad, so that the comparison there concerns the new category, not
    // the one left, which is saved above.
    working = created;
    CommitAndLoad();
}

void CategoryDesignerDlg::OnRename() {
    MarkingCategory selected;
    if (!selected.Load(categories_.GetSelectedId()) || !selected.UserCreated())
        return;
    ScvUString name = selected.GetName();
    if (!AskName()(name))
        return;
    selected.SetName(name);
    selected.Save(selected.GetNumber());
    categories_.Fill();
    categories_.SelectId(selected.GetNumber());
    // Without this the working copy would still hold the old name, and a save by CommitAndLoad
    // would put it back.
    working = selected;
    CommitAndLoad();
}

// Markings are moved before the category goes, so that they don't keep a number that no longer
// exists. They go to the category whose number equals the deleted one's type, and take on its
// settings through the Apply calls.
void CategoryDesignerDlg::OnDelete() {
    MarkingCategory deleted;
    if (!deleted.Load(categories_.GetSelectedId()))
        return;
    const int position = categories_.GetSelection();
    const int16_t gone = deleted.GetNumber();
    const int16_t fallbackId = deleted.GetCategoryType();
    MarkingCategory fallback;
    fallback.Load(fallbackId);
    int16_t id = 0;
    while (TextExprDef::GetNextId(id)) {
        TextExpression expression;
        if (!expression.Load(id) || expression.GetCategoryId() != gone)
            continue;
        expression.SetCategory(fallbackId, false);
        fallback.ApplyToTextExpression(expression);
        expression.SaveToOwnId();
    }
    id = 0;
    while (ShapeExprDef::GetNextId(id)) {
        ShapeExpression expression;
        if (!expression.Load(id) || expression.GetCategory() != gone)
            continue;
        expression.SetCategory(fallbackId, false);
        fallback.ApplyToShapeExpression(expression);
        expression.Save(id);
    }
    MarkingCategory::Delete(gone);
    categories_.Fill();
    // Moves to the item above: position 5 becomes 4, position 1 stays 1.
    categories_.SetSelection(std::max(1, position - 1));
    RedrawItem(CategoryDesignerItem::CategoryList, true, false);
    currentId = categories_.GetSelectedId();
    // The working copy still holds the deleted category until this load; going straight to
    // CommitAndLoad could save it back.
    working.Load(currentId);
    CommitAndLoad();
}

BOOL CategoryDesignerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
    case CategoryDesignerItem::CategoryList:
        if (code != CBN_SELCHANGE)
            break;
        currentId = categories_.GetSelectedId();
        StoreControls();
        CommitAndLoad();
        return TRUE;
    case CategoryDesignerItem::FontSlot:
        if (code == CBN_SELCHANGE)
            ShowFontTab();
        return TRUE;
    case CategoryDesignerItem::FontName:
        if (code == CBN_SELENDOK || code == CBN_SELCHANGE)
            OnFontChanged();
        return TRUE;
    case CategoryDesignerItem::FontSize: {
        if (code != CBN_SELENDOK && code != CBN_SELCHANGE)
            return TRUE;
        const int role = SelectedSlot();
        MENSORFONT font = working.GetFont(role);
        const long size = sizes_.GetSelectedNumber();
        if (size > 0)
            font.size = static_cast<int16_t>(size);
        font.efx = static_cast<uint16_t>(IsItemChecked(CategoryDesignerItem::FixedSize) ? (font.efx | 0x40)
                                                                                        : (font.efx & ~0x40));
        working.SetFont(font, role);
        ShowFontTab();
        return TRUE;
    }
    case CategoryDesignerItem::Bold:
    case CategoryDesignerItem::Italic:
    case CategoryDesignerItem::Underline:
    case CategoryDesignerItem::FixedSize:
    case CategoryDesignerItem::Hidden:
        if (code == BN_CLICKED)
            OnFontChanged();
        return TRUE;
    // Just the picture follows here; the values are read from the popups later by StoreControls.
    case CategoryDesignerItem::Justification:
    case CategoryDesignerItem::HorzAlign:
        if (code == CBN_SELCHANGE)
            UpdateAlignmentPictures();
        return TRUE;
    case CategoryDesignerItem::VertAlign:
        if (code == CBN_SELCHANGE)
            UpdateVerticalFields();
        return TRUE;
    case CategoryDesignerItem::BreakMultimeasureRest:
        if (code == BN_CLICKED)
            working.SetBreakMultimeasureRest(IsItemChecked(CategoryDesignerItem::BreakMultimeasureRest));
        return TRUE;
    case CategoryDesignerItem::StaffList:
        if (code == CBN_SELCHANGE)
            OnStaffListChanged();
        return TRUE;
    case CategoryDesignerItem::StaffListSetup:
        if (code == BN_CLICKED) {
            const int chosen = RunStaffListSetupDialog(m_hWnd, staffLists_.GetSelection());
            FillStaffLists(chosen);
        }
        return TRUE;
    case CategoryDesignerItem::New:
        if (code == BN_CLICKED)
            OnNew();
        return TRUE;
    case CategoryDesignerItem::Rename:
        if (code == BN_CLICKED)
            OnRename();
        return TRUE;
    case CategoryDesignerItem::Delete:
        if (code == BN_CLICKED)
            OnDelete();
        return TRUE;
    default:
        break;
    }
    // Reached for controls not listed above, and for notices of the category popup other than a
    // changed selection, so the base class can handle them.
    return SVScorvoDialog::OnCommand(wParam, lParam);
}

void CategoryDesignerDlg::OnOK() {
    // The order matters: the controls go into the working copy, the copy into the store, then the
    // staff lists are applied, while the transaction is still open to record them.
    StoreControls();
    CommitAndLoad();
    ApplyCategoryStaffLists();
    SVScorvoDialog::OnOK();
    if (transactionOpen_) {
        EndEditTransaction(false, true);
        transactionOpen_ = false;
    }
    UpdateScoreViews(0);
}

void CategoryDesignerDlg::OnCancel() {
    SVScorvoDialog::OnCancel();
    if (transactionOpen_) {
        // Takes back what New, Rename, Delete and category changes have already saved.
        CancelEditTransaction();
        transactionOpen_ = false;
    }
}

void RunCategoryDesigner() {
    CategoryDesignerDlg dialog;
    dialog.DoModal();
}
