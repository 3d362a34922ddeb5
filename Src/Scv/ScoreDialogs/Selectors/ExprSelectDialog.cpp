/*
 * Shows text and shape expressions from the document's order list in a selection grid, narrowed to
 * the marking category chosen in a popup. Three things have to stay in step: the order list of the
 * whole document, the listed items_, and selection_, which holds one bit per listed item. Filling
 * copies from the order list into items_, while inserting, swapping and editing change both and
 * then write the order back if it was modified. The grid and the common buttons belong to the base
 * SelectDialog, and loading, drawing and storing a single expression is left to the functions of
 * ExpressionSelectItems. RunExprSelectDialog is the way in and carries the results back to the
 * caller.
 */
#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Dyna/ExpressionOrderList.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Selectors/ExpressionSelectItems.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Stored settings are found again by these exact strings, so a changed spelling loses what users
// have saved.
constexpr char kExprZoomKey[] = "SelExprZoom", kExprRectKey[] = "SeExprWinpos", kExprCategoryKey[] = "SelExprCatID";
// GetGridSize adds the zoom to the column count, so the minimum keeps at least one column: 4 at
// zoom 0 become 1 at -3 and 8 at 4.
constexpr int32_t kExprZoomMinimum = -3, kExprZoomMaximum = 4;
constexpr int kExprColumnsAtZoom0 = 4;
// Rows are counted in quarter inches of the grid's height, two to a row.
constexpr int kExprScreenDpi = 96, kExprQuartersPerInch = 4, kExprQuartersPerRow = 2;
// The create button names at most this many characters of a category's own name.
constexpr size_t kExprCreateNameLength = 20;

// Gives an empty string when the category cannot be loaded.
std::u16string ExprCategoryName(int16_t category) {
    MarkingCategory loaded;
    if (!loaded.Load(category))
        return std::u16string();
    return ToWide(loaded.GetName());
}

} // namespace

// The order list of the document and the category ids of the popup's entries.
struct ExprSelectDialog::Order {
    // Holds both kinds of expression in one sequence and ignores the popup's filter; FillItems
    // picks the listed items from it.
    ExpressionOrderList list;
    // Runs parallel to the popup: the id at index i belongs to the popup's position i + 1, so an
    // entry must be added to both or to neither.
    std::vector<int16_t> popupCategories;
};

ExprSelectDialog::ExprSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection, int32_t designer)
    : SelectDialog(owner, ExprSelect::kTitle, ExprSelect::kTypeFilter, item, singleSelection),
      designerArgument(designer), order_(std::make_unique<Order>()) {}

// Defined here because unique_ptr needs the complete Order to delete it, and the header merely
// declares that type.
ExprSelectDialog::~ExprSelectDialog() = default;

// Writes the order only after a change, so looking through the dialog stores nothing.
void ExprSelectDialog::SaveOrderIfChanged() {
    if (order_->list.IsModified())
        order_->list.Save(false);
}

// The argument is ignored: a changed order is saved after Cancel as well as after OK.
void ExprSelectDialog::OnDialogEnd(bool) {
    SaveOrderIfChanged();
}

// The stored zoom is taken as it was read; OnInitDialog clamps it to this range before it hands it
// to SetZoom.
void ExprSelectDialog::InitZoomRange() {
    zoomMinimum_ = kExprZoomMinimum;
    zoomMaximum_ = kExprZoomMaximum;
    zoom_ = LoadZoom();
}

void ExprSelectDialog::SaveZoom(int32_t zoom) {
    Subsystem<ApplicationServices>().WriteSettingInt(SelectItems::kSettingsSection, kExprZoomKey, zoom);
}

int32_t ExprSelectDialog::LoadZoom() {
    return Subsystem<ApplicationServices>().ReadSettingInt(SelectItems::kSettingsSection, kExprZoomKey, kDefaultZoom);
}

const char* ExprSelectDialog::WindowRectKey() {
    return kExprRectKey;
}

// Changes the filter and the popup's selection but not the listed items, so the caller has to fill
// them again afterwards. A category missing from the popup still becomes the filter and leaves the
// popup as it was. For the id at index 2 position 3 is selected.
void ExprSelectDialog::SetCategory(int16_t category) {
    category_ = category;
    const auto& ids = order_->popupCategories;
    const auto at = std::find(ids.begin(), ids.end(), category);
    // The popup's positions count from 1.
    if (window_ && at != ids.end())
        SetDlgComboSelection(window_, ExprSelect::kCategoryPopup, static_cast<int>(at - ids.begin()) + 1);
}

// The steps depend on each other: the popup is filled first because the starting category is
// checked against its ids, and the order list and category must be set before the items are
// filled.
void ExprSelectDialog::OnInitDialog(HWND window, bool selectCurrent) {
    // The category popup: every category, then "all".
    window_ = window;
    order_->popupCategories.clear();
    // The number goes in as the last category visited and comes out as the next one, so 0 starts
    // the walk.
    int16_t number = 0;
    while (MarkingCategory::GetNextNumber(number)) {
        const std::u16string name = ExprCategoryName(number);
        AddComboEntry(window, ExprSelect::kCategoryPopup, name.c_str());
        order_->popupCategories.push_back(number);
    }
    AddComboEntry(window, ExprSelect::kCategoryPopup, LoadWideString(LibraryString::AllCategoriesEntry).c_str());
    order_->popupCategories.push_back(ExprSelect::kAllCategories);

    // The base's layout of the still empty list would forget the caller's expression.
    const SelectionDialogItem caller = current;
    // Called with false because the order list is not loaded yet; the zoom and buttons are brought
    // up to date further down.
    SelectDialog::OnInitDialog(window, false);
    order_->list.Load();
    current = caller;

    // The category last chosen in the popup is the starting point, but the category of an
    // expression passed in by the caller overrides it, so that this expression is among those
    // listed.
    int16_t category = static_cast<int16_t>(
        Subsystem<ApplicationServices>().ReadSettingInt(SelectItems::kSettingsSection, kExprCategoryKey, 0));
    if (current.number != 0) {
        ExpressionSummary summary;
        if (LoadExpressionSummary(current, summary))
            category = summary.category;
    }
    const auto& ids = order_->popupCategories;
    // A stored category that no longer exists, or the 0 read when nothing was stored, falls back
    // to the entry for all categories.
    if (std::find(ids.begin(), ids.end(), category) == ids.end())
        category = ExprSelect::kAllCategories;
    SetCategory(category);
    InvalidateDlgItem(window, ExprSelect::kCategoryPopup, true, false);
    Reload();
    if (selectCurrent)
        SetZoom(std::clamp(LoadZoom(), zoomMinimum_, zoomMaximum_));
    UpdateButtons();
    DestroyDlgItem(window, SelectItems::kRemove);
    // The category and caption stay at the top, the staff-list and zoom buttons with the bottom-left corner.
    SetDlgItemAnchor(window, ExprSelect::kCategoryPopup, kAnchorLeft | kAnchorTop);
    SetDlgItemAnchor(window, ExprSelect::kCaption, kAnchorLeft | kAnchorTop | kAnchorRight);
    for (int id : {ExprSelect::kStaffListButton, SelectItems::kZoomIn, SelectItems::kZoomOut})
        SetDlgItemAnchor(window, id, kAnchorLeft | kAnchorBottom);
}

// Looks at the number and kind alone; whether a record exists under that number shows only when it
// is loaded.
bool ExprSelectDialog::IsItemValid(const SelectionDialogItem& item) {
    return item.number != SelectItems::kNoItem &&
           (item.kind == ExprSelect::kTextKind || item.kind == ExprSelect::kShapeKind);
}

// Appends in the document's order without clearing items_ first, so a caller that refills must
// empty it, as Refilter does.
bool ExprSelectDialog::FillItems() {
    const ExpressionOrderList& list = order_->list;
    for (int i = 0; i < list.GetSize(); ++i) {
        const SelectionDialogItem& entry = list[i];
        ExpressionSummary summary;
        const bool loaded = LoadExpressionSummary(entry, summary);
        // An entry that cannot be loaded has no known category: it is left out under a single
        // category but stays listed under "all".
        if (category_ != ExprSelect::kAllCategories && (!loaded || summary.category != category_))
            continue;
        // Shape expressions not meant to be offered stay out.
        if (entry.kind == ExprSelect::kShapeKind && loaded && !(summary.flags & ExprSelect::kListedShapeFlag))
            continue;
        items_.Append(entry);
    }
    return items_.GetSize() > 0;
}

// Does nothing: in this class entries reach the lists through FillItems and InsertItem.
void ExprSelectDialog::AddItem(const SelectionDialogItem&) {}

// Places the item right after its source in both lists, whose positions differ while a filter is
// on. Without a source, or with one that is not found, the item goes to the end of that list.
void ExprSelectDialog::InsertItem(const SelectionDialogItem& item, const SelectionDialogItem& after) {
    items_.Append(item);
    // The bit count has to follow the item count; the new entry starts unselected.
    selection_.AppendBit(false);
    ExpressionOrderList& list = order_->list;
    const int afterInOrder = after.number == SelectItems::kNoItem ? -1 : list.Find(after);
    if (afterInOrder >= 0)
        list.InsertAt(afterInOrder + 1, item);
    else
        list.Append(item);
    // Saved before the early return below, since an item without a listed source has changed the
    // order too.
    SaveOrderIfChanged();
    const int afterListed = after.number == SelectItems::kNoItem ? -1 : FindItem(after);
    if (afterListed < 0)
        return;
    // Back, one swap at a time, to just after its source; the selection bits go with their items.
    for (int i = items_.GetSize() - 1; i > afterListed + 1; --i) {
        // With A B C listed and X inserted after A, X starts at index 3, changes places with C and
        // then B, and the loop stops at index 1 with A X B C.
        std::swap(items_[i], items_[i - 1]);
        // Both bits are read before either is written, because the first write would destroy the
        // value the second one needs.
        const bool moved = selection_.GetBit(i), other = selection_.GetBit(i - 1);
        other ? selection_.SetBit(i, false, false) : selection_.ClearBit(i);
        moved ? selection_.SetBit(i - 1, false, false) : selection_.ClearBit(i - 1);
    }
}

// With one category in the popup the answer does not depend on the selection, so Create stays
// enabled even while nothing is listed.
int16_t ExprSelectDialog::CommonCategory() {
    if (category_ != ExprSelect::kAllCategories)
        return category_;
    int16_t common = 0;
    bool first = true;
    for (const SelectionDialogItem& item : SelectedItems()) {
        ExpressionSummary summary;
        // An expression that cannot be loaded counts as category 0, which makes the result 0
        // whatever else is selected.
        const int16_t category = LoadExpressionSummary(item, summary) ? summary.category : 0;
        if (first)
            common = category;
        else if (category != common)
            return 0;
        first = false;
    }
    return common;
}

void ExprSelectDialog::UpdateButtons() {
    UpdateCaption();
    const int selected = CountSelected(true);
    UpdateSelectionButtons(selected);
    for (int id : {SelectItems::kRemove, SelectItems::kDuplicate})
        SetDlgItemEnabled(window_, id, selected > 0);
    // A new expression takes its category from this value in EditItem, so Create is disabled when
    // there is no single one.
    const int16_t common = CommonCategory();
    SetDlgItemEnabled(window_, SelectItems::kCreate, common != 0);
    std::u16string text = LoadWideString(LibraryString::CreateExpressionPrefix);
    if (common != 0) {
        // The label is prefix, category name and suffix. A category flagged for it shows its own
        // name, cut to 20 characters; others use a fixed name by id, and one without such a name
        // leaves prefix and suffix alone.
        MarkingCategory category;
        const bool loaded = category.Load(common);
        if (loaded && (category.GetFlags() & ExprSelect::kOwnNameFlag))
            text += ToWide(category.GetName()).substr(0, kExprCreateNameLength);
        else if (const int id = DefaultCategoryButtonName(common))
            text += LoadWideString(id);
    }
    text += LoadWideString(LibraryString::CreateExpressionSuffix);
    SetDlgItemTextW(window_, SelectItems::kCreate, text.c_str());
    // The kind is taken from the current item, not from every selected one. This also narrows the
    // state given to Duplicate above, so the later call decides.
    const bool noEdit = current.kind == ExprSelect::kShapeKind || selected == 0;
    SetDlgItemEnabled(window_, SelectItems::kEdit, !noEdit);
    SetDlgItemEnabled(window_, SelectItems::kDuplicate, !noEdit);
}

void ExprSelectDialog::UpdateSelectionButtons(int selected) {
    SelectDialog::UpdateSelectionButtons(selected);
    // Without a caller that takes a staff-list choice the button is hidden, not just disabled.
    if (!staffListOffered) {
        HideDlgItem(window_, ExprSelect::kStaffListButton);
        return;
    }
    bool enabled = false;
    ExpressionSummary summary;
    // The button needs exactly one selected expression, because the flag that switches it off
    // belongs to that expression's category.
    if (selected == 1 && LoadExpressionSummary(current, summary)) {
        MarkingCategory category;
        category.Load(summary.category);
        enabled = !(category.GetFlags() & ExprSelect::kNoStaffListFlag);
    }
    SetDlgItemEnabled(window_, ExprSelect::kStaffListButton, enabled);
}

void ExprSelectDialog::MoveSelected(bool towardsStart) {
    // The order list is written in the move's own step.
    StartEditTransaction(LibraryString::MoveLibraryItemCaption);
    SelectDialog::MoveSelected(towardsStart);
    // SwapItems changes the order list in memory only; saving after the transaction has ended
    // would put the write outside the undo step.
    SaveOrderIfChanged();
    EndEditTransaction(false, true);
}

// Refuses unless both items are listed, so the two lists cannot drift apart. The order list is
// given the items and not their indexes, since other categories may lie between them there. The
// current index follows a to its new place; the selection bits are not touched.
bool ExprSelectDialog::SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b) {
    const int at = FindItem(a), bt = FindItem(b);
    if (at < 0 || bt < 0)
        return false;
    std::swap(items_[at], items_[bt]);
    order_->list.Swap(a, b);
    currentIndex_ = bt;
    return true;
}

// Creates and names the copy but enters it in no list; InsertItem does that. The kind is carried
// over because a number identifies an expression only together with its kind.
bool ExprSelectDialog::DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem& newItem) {
    const uint16_t copy = DuplicateExpression(item);
    if (copy == 0)
        return false;
    newItem = SelectionDialogItem{copy, item.kind};
    ExpressionSummary summary;
    if (LoadExpressionSummary(newItem, summary))
        RenameExpression(newItem,
                         NameWithCopySuffix(summary.description, LoadWideString(LibraryString::ExprCopySuffix)));
    return true;
}

bool ExprSelectDialog::EditItem(SelectionDialogItem& item, bool isNew) {
    const int16_t category = category_ == ExprSelect::kAllCategories ? CommonCategory() : category_;
    // The lambda below holds this by reference: EditExpressionInDesigner fills in the replaced
    // item before it calls back, so the lambda sees the final outcome.
    ExpressionEditOutcome outcome;
    // The lists follow the stored expressions inside the same undo step.
    const auto follow = [&](const SelectionDialogItem& stored) {
        if (outcome.replaced.number != SelectItems::kNoItem) {
            // The expression changed kind: the old key is replaced and the ids above it moved down.
            order_->list.Load();
            for (int i = 0; i < items_.GetSize(); ++i)
                if (items_[i] == outcome.replaced)
                    items_[i] = stored;
        } else if (isNew)
            InsertItem(stored, SelectionDialogItem{SelectItems::kNoItem, ExprSelect::kTextKind});
        SaveOrderIfChanged();
    };
    return EditExpressionInDesigner(window_, item, isNew, category, designerArgument, outcome, follow);
}

bool ExprSelectDialog::OnCommand(int id, int notifyCode) {
    switch (id) {
    case ExprSelect::kSpareControl:
    case ExprSelect::kFirstPopup:
    case ExprSelect::kSecondPopup:
        return true;
    case ExprSelect::kCategoryPopup:
        // A combo box also reports focus changes and opening or closing its list; a changed
        // selection is the one event that needs new items.
        if (notifyCode == CBN_SELCHANGE)
            Refilter();
        return true;
    case ExprSelect::kStaffListButton:
        if (staffListOffered)
            ChooseStaffList();
        return true;
    default:
        return SelectDialog::OnCommand(id, notifyCode);
    }
}

// Picking an entry also confirms the dialog. The choice is edited in a copy, so a dismissed menu
// leaves the earlier one in place. IDOK is posted, not sent, which lets the current command finish
// before the dialog closes.
void ExprSelectDialog::ChooseStaffList() {
    int16_t choice = staffListChoice;
    if (!RunExpressionStaffListMenu(window_, choice))
        return;
    staffListChoice = choice;
    PostMessageW(window_, WM_COMMAND, IDOK, 0);
}

void ExprSelectDialog::Refilter() {
    // The popup counts from 1, so no selection gives -1 here and ends up as all categories.
    const int at = GetDlgComboSelection(window_, ExprSelect::kCategoryPopup) - 1;
    const auto& ids = order_->popupCategories;
    category_ =
        at >= 0 && at < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(at)] : ExprSelect::kAllCategories;
    // Remembered as items, not indexes, and before items_ is emptied, because the same expression
    // may have another index under the new filter.
    const std::vector<SelectionDialogItem> remembered = SelectedItems();
    items_.SetSize(0, true);
    FillItems();
    selection_.Resize(0, false);
    // Going through size 0 drops the old bits, which belong to positions of the former list.
    selection_.Resize(GetItemCount(), false);
    int first = -1;
    for (const SelectionDialogItem& item : remembered)
        if (const int i = FindItem(item); i >= 0) {
            selection_.SetBit(i, false, false);
            first = first < 0 ? i : std::min(first, i);
        }
    // When none of the remembered items passes the new filter, the first listed one is selected;
    // an empty list leaves the current index at -1.
    if (first < 0 && GetItemCount() > 0) {
        first = 0;
        selection_.SetBit(0, false, false);
    }
    currentIndex_ = first;
    current = GetItem(std::max(first, 0));
    LayoutAndUpdate();
    InvalidateRect(grid_, nullptr, TRUE);
    UpdateWindow(grid_);
    UpdateButtons();
    Subsystem<ApplicationServices>().WriteSettingInt(SelectItems::kSettingsSection, kExprCategoryKey, category_);
}

unsigned ExprSelectDialog::GetTemplateId() {
    return ExprSelect::kTemplate;
}

uint16_t ExprSelectDialog::GetItemKind() {
    return ExprSelect::kTextKind;
}

bool ExprSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    if (item.kind != ExprSelect::kTextKind && item.kind != ExprSelect::kShapeKind)
        return false;
    if (!DrawExpressionInCell(Canvas(), item, cell))
        return false;
    // Drawn after the expression, so that the number lies on top of it.
    DrawItemNumber(item.number, cell, true);
    return true;
}

void ExprSelectDialog::GetGridSize(int& rows, int& columns) {
    const RECT client = GridClient();
    // A grid 480 pixels high holds 20 quarters of 24 pixels, which makes 10 rows at zoom 0; at
    // zoom 2 it has 12 rows and 6 columns, so a higher zoom value means smaller cells.
    rows = ((client.bottom - client.top) / (kExprScreenDpi / kExprQuartersPerInch)) / kExprQuartersPerRow + zoom_;
    columns = zoom_ + kExprColumnsAtZoom0;
}

// Several selected expressions of one category, or none under a single category, give just the
// category name and the colon.
std::u16string ExprSelectDialog::CaptionText() {
    const int16_t common = CommonCategory();
    if (common == 0)
        return std::u16string();
    std::u16string text = ExprCategoryName(common) + u": ";
    ExpressionSummary summary;
    if (CountSelected(true) == 1 && LoadExpressionSummary(current, summary))
        text += summary.name;
    return text;
}

void ExprSelectDialog::UpdateCaption() {
    if (window_)
        SetDlgItemTextW(window_, ExprSelect::kCaption, CaptionText().c_str());
}

std::u16string ExprSelectDialog::NameWithCopySuffix(const std::u16string& name, const std::u16string& suffix) {
    if (suffix.empty())
        return name;
    // The size test comes first because the subtraction is unsigned: for a name one character
    // shorter than the suffix it would wrap to npos, the very value find returns when there is no
    // match.
    if (name.size() >= suffix.size() && name.find(suffix) == name.size() - suffix.size())
        return name;
    std::u16string cut = name;
    // The extra 1 is the space. A name of 92 characters with a suffix of 6 would reach 99, so it
    // is cut to 85 and the result is 92 long.
    if (cut.size() + suffix.size() + 1 > static_cast<size_t>(ExprSelect::kNameLimit))
        cut.resize(cut.size() - suffix.size() - 1);
    return cut + u" " + suffix;
}

bool RunExprSelectDialog(HWND owner, SelectionDialogItem& item, bool* edited, bool singleSelection,
                         int32_t designerArgument, int16_t* staffListChoice) {
    ExprSelectDialog dialog(owner, &item, singleSelection, designerArgument);
    dialog.staffListOffered = staffListChoice != nullptr;
    if (staffListChoice)
        dialog.staffListChoice = *staffListChoice;
    // Edits are stored while the dialog is open, so the edited flag is passed on after Cancel too,
    // whereas the item and the staff-list choice are written back for OK alone.
    const bool confirmed = dialog.DoModal();
    if (edited)
        *edited = dialog.edited;
    if (confirmed) {
        item = dialog.current;
        if (staffListChoice)
            *staffListChoice = dialog.staffListChoice;
    }
    return confirmed;
}
