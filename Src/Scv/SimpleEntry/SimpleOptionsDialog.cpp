/*
 * Shows the Simple Entry options in a modal dialog and writes them back when it is confirmed.
 * Opening copies the shared options into check boxes through one table of box and member pairs,
 * and loads the shortcut sets into a popup. Confirming walks the same table the other way, then
 * reloads the chosen set into the shared current table. Set numbers start at 1, while the popup
 * values and the dialog's own list start at 0.
 */
#include "Scv/SimpleEntry/SimpleOptionsDialog.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/SimpleEntry/SimpleEntry.h"

namespace {

// The shortcut file holds few sets; a file that names more is read no further.
constexpr int kMostShortcutSets = 256;

struct SimpleOptionBox {
    int box;
    bool SimpleEntryOptions::*option;
};
// Both loading and storing run over this table, so a new on/off option needs just one row here.
constexpr SimpleOptionBox kSimpleOptionBoxes[] = {
    {SimpleOptions::kCheckCapacityBox, &SimpleEntryOptions::checkOverflow},
    {SimpleOptions::kFillWithRestsBox, &SimpleEntryOptions::fillWithRests},
    {SimpleOptions::kPlayNotesBox, &SimpleEntryOptions::playEnteredNotes},
    {SimpleOptions::kClickKeepsSelectionBox, &SimpleEntryOptions::clickKeepsSelection},
    {SimpleOptions::kTabClickKeepsSelectionBox, &SimpleEntryOptions::tabClickKeepsSelection},
    {SimpleOptions::kCaretBox, &SimpleEntryOptions::caret},
    {SimpleOptions::kCaretFollowBox, &SimpleEntryOptions::caretFollow},
    {SimpleOptions::kFillGapsBox, &SimpleEntryOptions::fillGaps},
};

} // namespace

BEGIN_MESSAGE_MAP(SVSimpleOptionsDialog, SVScorvoDialog)
ON_BN_CLICKED(SimpleOptions::kCaretBox, &SVSimpleOptionsDialog::OnCaretBox)
END_MESSAGE_MAP()

SVSimpleOptionsDialog::SVSimpleOptionsDialog(CWnd* parent) : SVScorvoDialog(SimpleOptions::kTemplate, parent, false) {}

BOOL SVSimpleOptionsDialog::OnInitDialog() {
    const SimpleEntryOptions& options = GetSimpleEntryOptions();
    for (const SimpleOptionBox& b : kSimpleOptionBoxes)
        CheckDlgButton(m_hWnd, b.box, options.*b.option ? BST_CHECKED : BST_UNCHECKED);
    // Reads the caret box, so it has to come after the loop that checks the boxes.
    EnableClickBoxes();
    FillShortcutSets();
    return SVScorvoDialog::OnInitDialog();
}

void SVSimpleOptionsDialog::FillShortcutSets() {
    tables_.clear();
    for (int n = 1; n <= kMostShortcutSets; ++n) {
        SVCommandTable table;
        bool created = false;
        // Loading ends at the first number that fails, so the list has no gaps and index i always
        // holds set i + 1.
        if (!LoadTable(table, n, false, created))
            break;
        tables_.push_back(table);
    }
    // With no set loaded, a default table under a resource name keeps the popup from being empty.
    if (tables_.empty()) {
        SVCommandTable table;
        ResetToDefaultTable(table);
        char name[kStringResourceBufferLength] = {};
        LoadStringResourceA(LibraryString::DefaultShortcutTable, name, kStringResourceBufferLength);
        table.SetName(name);
        tables_.push_back(table);
    }
    const int current = CurrentShortcutTableNumber() - 1;
    // With five sets, current number 3 gives index 2, while 0 or 7 falls back to index 0.
    chosen_ = current >= 0 && current < static_cast<int>(tables_.size()) ? current : 0;
    shortcutSets_.Bind(m_hWnd, SimpleOptions::kShortcutSetPopup);
    shortcutSets_.Clear();
    for (size_t i = 0; i < tables_.size(); ++i)
        shortcutSets_.AddItem(tables_[i].GetName(), static_cast<long>(i));
    shortcutSets_.SetVisible(true);
    shortcutSets_.SelectValue(chosen_);
}

// The two click options can be changed only while the caret box is unchecked.
void SVSimpleOptionsDialog::EnableClickBoxes() {
    const bool free = !IsItemChecked(SimpleOptions::kCaretBox);
    EnableItem(SimpleOptions::kClickKeepsSelectionBox, free);
    EnableItem(SimpleOptions::kTabClickKeepsSelectionBox, free);
}

void SVSimpleOptionsDialog::OnCaretBox() {
    EnableClickBoxes();
}

void SVSimpleOptionsDialog::OnOK() {
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    // Greyed boxes are stored too.
    for (const SimpleOptionBox& b : kSimpleOptionBoxes)
        options.*b.option = IsItemChecked(b.box);
    const long chosen = shortcutSets_.GetSelectedValue();
    chosen_ = chosen >= 0 && chosen < static_cast<long>(tables_.size()) ? static_cast<int>(chosen) : 0;
    // A reference, so clearing and loading change the shared table itself.
    SVCommandTable& current = CurrentShortcutTable();
    current.Clear();
    bool created = false;
    LoadTable(current, chosen_ + 1, true, created);
    CurrentShortcutTableNumber() = chosen_ + 1;
    SVScorvoDialog::OnOK();
}

bool RunSimpleOptionsDialog(CWnd* parent) {
    SVSimpleOptionsDialog dialog(parent);
    return dialog.DoModal() == IDOK;
}
