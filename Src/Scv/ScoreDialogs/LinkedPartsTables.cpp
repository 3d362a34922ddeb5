/*
 * Shows linked parts as table rows and carries their ticks to and from the part definitions. One
 * base class fills and stores the rows, a Layout value says which columns and leading rows exist,
 * and subclasses override hooks for columns, row content and the choice of parts. Rows hold no
 * part id: a row is matched to its part by position, so filling, storing and selection must
 * collect the parts in the same order. The staff list table reuses the columns but handles its
 * ticks itself, and a popup offers the same parts by name.
 */
#include "Scv/ScoreDialogs/LinkedPartsTables.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WinMessages.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kCentre = 2, kLeft = 0;
constexpr int kCheckWidth = 20;
// The upper limit is the largest int16_t, the type the copies are stored in.
constexpr int kFirstCopiesValue = 1, kLastCopiesValue = 32767;

std::u16string GetPartSpecName(const SVPartDefinition& definition) {
    return definition.GetPartName(true, false);
}

// Loads the score's own definition and creates one when the load fails. The load is then repeated,
// so the returned object is filled by LoadPartDefinition in either case.
SVPartDefinition ScoreDefinition() {
    SVPartDefinition score;
    if (!score.LoadPartDefinition(SCORE_PART_ID))
        score.CreateScoreDefinition(u"", true);
    score.LoadPartDefinition(SCORE_PART_ID);
    return score;
}

} // namespace

SVPartsTable::SVPartsTable(const Layout& layout) : layout_(layout) {
    SetNumericCells(true, kFirstCopiesValue, kLastCopiesValue);
    // No column has the index -1, so a table starts without an editable one; the print table names
    // its copies column afterwards.
    SetEditableColumn(-1);
}

void SVPartsTable::GetInitialSize(int16_t& rows, int16_t& columns) {
    rows = 0;
    columns = 3;
}

// Calls the virtual InsertColumns, so it has to run after construction, when a subclass's override
// is reached. It makes columns only; rows appear with FillTable.
bool SVPartsTable::SetupTable() {
    InsertColumns();
    SetTextCheckMarks(!layout_.useCheckBoxes);
    if (layout_.useCheckBoxes)
        SetCheckBoxes();
    if (layout_.allowSelection)
        SetFullRowSelect();
    return true;
}

void SVPartsTable::InsertColumns() {
    SetColumn(0, u" ", kCentre, kCheckWidth);
    SetColumn(1, u" ", kLeft, 208);
    // Width 0 keeps the third column out of sight while its index stays valid for subclasses that
    // use it as the extra column.
    SetColumn(2, u" ", kCentre, 0);
}

// Finishes the open cell edit first, so that StoreTable reads the typed text from the cell. The
// result is true whatever the base class answers.
bool SVPartsTable::CommitActiveEdit() {
    SVEditableTable::CommitActiveEdit();
    StoreTable();
    return true;
}

// Subclasses may narrow this list. FillTable, StoreTable and SelectedSpec each call it afresh and
// pair entry i with a row, so an override must give the same parts in the same order each time.
void SVPartsTable::CollectPartSpecs(SCVLIST<SVPartSpec>& specs) {
    LoadPartSpecList(specs, true);
}

bool SVPartsTable::IsChecked(int row) const {
    return IsRowChecked(row, layout_.checkColumn);
}

void SVPartsTable::SetChecked(int row, bool on) {
    SetRowChecked(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(layout_.checkColumn)}, on);
}

void SVPartsTable::SetNameCells(const SVPartDefinition& definition, int row) {
    // The row must be inserted before the name can be written, since SetCellText addresses a cell
    // of an existing row.
    InsertRowText(DlgTableCell{static_cast<int16_t>(row), 0}, ScvUString(u" "));
    SetCellText(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(layout_.nameColumn)},
                ScvUString(GetPartSpecName(definition).c_str()));
}

void SVPartsTable::FillRow(const SVPartDefinition& definition, int row) {
    SetNameCells(definition, row);
    // A layout without a flag leaves the row unticked.
    SetChecked(row, layout_.flag != 0 && (definition.record.flags & layout_.flag) != 0);
}

// Changes the layout's own bit and keeps the others: with flag 4, flags 5 become 1 when unticked
// and stay 5 when ticked. The definition is changed in memory only; StoreTable saves it.
void SVPartsTable::StoreRow(SVPartDefinition& definition, bool checked, int) {
    if (layout_.flag == 0)
        return;
    definition.record.flags = static_cast<uint16_t>(checked ? definition.record.flags | layout_.flag
                                                            : definition.record.flags & ~layout_.flag);
}

// Rebuilds all rows from the stored definitions, so ticks not yet stored are lost.
void SVPartsTable::FillTable() {
    DeleteAllRows();
    SVPartDefinition score = ScoreDefinition();
    int row = 0;
    if (layout_.hasAllPartsRow) {
        // The row is made once: named in the name column, its check cleared.
        AddAllRow(DlgTableCell{0, static_cast<int16_t>(layout_.nameColumn)});
        row = 1;
    }
    // The score takes the next free row and pushes the parts down by one. In the print table the
    // score is row 0 and specs[0] is row 1; in the assessment table the all-parts row is row 0 and
    // specs[0] is again row 1.
    if (layout_.includeScorePart)
        FillRow(score, row++);
    SCVLIST<SVPartSpec> specs;
    CollectPartSpecs(specs);
    for (int i = 0; i < specs.GetSize(); ++i)
        FillRow(specs[i].partDef, row + i);
    // Selects the first row after the all-parts row, which is the score's row when the score is
    // included. An empty table gets no selection.
    if (layout_.allowSelection && RowCount() > FirstPartRow())
        SelectRow(FirstPartRow(), true);
}

// Walks the rows in the order FillTable made them, skipping the all-parts row because it belongs
// to no definition.
void SVPartsTable::StoreTable() {
    int row = FirstPartRow();
    if (layout_.includeScorePart) {
        SVPartDefinition score = ScoreDefinition();
        StoreRow(score, IsChecked(row), row);
        score.SavePartDefinition(SCORE_PART_ID);
        ++row;
    }
    SCVLIST<SVPartSpec> specs;
    CollectPartSpecs(specs);
    // Stops at the shorter of the two lists, so parts without a row are not saved.
    for (int i = 0; i < specs.GetSize() && row + i < RowCount(); ++i) {
        // The spec list is a temporary; a copy of the definition takes the changes and is saved
        // under its own part id.
        SVPartDefinition definition = specs[i].partDef;
        StoreRow(definition, IsChecked(row + i), row + i);
        definition.SavePartDefinition(definition.partId);
    }
}

// The part spec of the selected row, its index in specs; -1 when no part row is selected.
int SVPartsTable::SelectedSpec(SCVLIST<SVPartSpec>& specs) {
    DlgTableCell cell;
    GetSelectedCell(cell);
    CollectPartSpecs(specs);
    // Takes off the leading rows to turn a row into a list index. Print table: row 3 is 3 - 0 - 1
    // = 2. Assessment table: row 3 is 3 - 1 - 0 = 2. The all-parts row and the score's row give
    // -1, which counts as no part.
    const int index = cell.row - FirstPartRow() - (layout_.includeScorePart ? 1 : 0);
    return cell.row >= 0 && index >= 0 && index < specs.GetSize() ? index : -1;
}

int SVPartsTable::GetSelectedAssessIndex() {
    SCVLIST<SVPartSpec> specs;
    const int index = SelectedSpec(specs);
    return index < 0 ? -1 : specs[index].partDef.record.practiceInstrument;
}

void SVPartsTable::SetSelectedAssessIndex(int16_t instrument) {
    SCVLIST<SVPartSpec> specs;
    const int index = SelectedSpec(specs);
    if (index < 0)
        return;
    // Saves at once, without waiting for StoreTable; the shown instrument name is a separate step
    // through SetSelectedExtraText.
    SVPartDefinition definition = specs[index].partDef;
    definition.record.practiceInstrument = instrument;
    definition.SavePartDefinition(definition.partId);
}

// Changes the shown text only and leaves the part's definition alone.
void SVPartsTable::SetSelectedExtraText(const std::u16string& text) {
    DlgTableCell cell;
    GetSelectedCell(cell);
    if (cell.row >= 0 && layout_.extraColumn >= 0)
        SetCellText(DlgTableCell{cell.row, static_cast<int16_t>(layout_.extraColumn)}, ScvUString(text.c_str()));
}

// Judges by the text in the cells, so edited copies count before they are stored. Text that
// doesn't start with a number reads as 0.
bool SVPartsTable::AnyRowHasSeveralCopies() {
    for (int row = 0; row < RowCount(); ++row) {
        ScvString text;
        GetCellText(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(layout_.extraColumn)}, text);
        if (std::atoi(text.GetText()) > 1)
            return true;
    }
    return false;
}

// Changes the ticks on screen; the definitions follow with the next StoreTable. In the print table
// the first row is the score.
void SVPartsTable::CheckOnlyFirstRow() {
    for (int row = 0; row < RowCount(); ++row)
        SetChecked(row, row == 0);
}

namespace {

SVPartsTable::Layout PrintLayout() {
    SVPartsTable::Layout layout;
    layout.allowSelection = true;
    layout.flag = PartFlag::Print;
    return layout;
}

// Keeps the defaults for the rest: check boxes, no row selection, and the score as the first row.
SVPartsTable::Layout FlagLayout(uint16_t flag) {
    SVPartsTable::Layout layout;
    layout.flag = flag;
    return layout;
}

SVPartsTable::Layout AssessLayout() {
    SVPartsTable::Layout layout;
    layout.allowSelection = true;
    layout.includeScorePart = false;
    layout.hasAllPartsRow = true;
    layout.flag = PartFlag::Assess;
    return layout;
}

// Column 1 is always a check column. With two columns the second check is column 2 and the name
// column 3; with one, the name moves to column 2 and checkColumn is -1. The flag stays 0, so
// StoreRow changes no definition.
SVPartsTable::Layout StaffListLayout(bool twoColumns) {
    SVPartsTable::Layout layout;
    layout.useCheckBoxes = false;
    layout.includeScorePart = false;
    layout.staffCheckColumn = 1;
    layout.checkColumn = twoColumns ? 2 : -1;
    layout.nameColumn = twoColumns ? 3 : 2;
    layout.extraColumn = -1;
    return layout;
}

} // namespace

SVPrintPartsTable::SVPrintPartsTable() : SVPartsTable(PrintLayout()) {
    SetEditableColumn(2);
}

void SVPrintPartsTable::InsertColumns() {
    SetColumn(0, u" ", kCentre, kCheckWidth);
    SetColumn(1, u" ", kLeft, 178);
    SetColumn(2, u" ", kCentre, 33);
}

void SVPrintPartsTable::FillRow(const SVPartDefinition& definition, int row) {
    SVPartsTable::FillRow(definition, row);
    SetCellText8(DlgTableCell{static_cast<int16_t>(row), 2}, std::to_string(definition.record.one).c_str());
}

// Needs the row as well as the tick, because the number of copies is read from the row's own cell.
void SVPrintPartsTable::StoreRow(SVPartDefinition& definition, bool checked, int row) {
    SVPartsTable::StoreRow(definition, checked, row);
    ScvString copies;
    GetCellText(DlgTableCell{static_cast<int16_t>(row), 2}, copies);
    definition.record.one = static_cast<int16_t>(std::atoi(copies.GetText()));
}

SVExtractPartsTable::SVExtractPartsTable() : SVPartsTable(FlagLayout(PartFlag::Extract)) {}

SVPartSpacingTable::SVPartSpacingTable() : SVPartsTable(FlagLayout(PartFlag::Respace)) {}

SVAssessPartsTable::SVAssessPartsTable() : SVPartsTable(AssessLayout()) {}

void SVAssessPartsTable::InsertColumns() {
    SetColumn(0, u" ", kCentre, kCheckWidth);
    SetColumn(1, LibraryString::AssessPartColumn, kLeft, 138);
    SetColumn(2, LibraryString::AssessInstrumentColumn, kLeft, 252);
}

// The pointer is kept and read on each fill, so the source must outlive its use here. Refilling
// brings the new names into the rows and resets the ticks to the stored flags.
void SVAssessPartsTable::SetInstrumentSource(const AssessInstrumentSource* source) {
    source_ = source;
    FillTable();
}

void SVAssessPartsTable::FillRow(const SVPartDefinition& definition, int row) {
    SVPartsTable::FillRow(definition, row);
    if (source_)
        SetCellText(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(layout_.extraColumn)},
                    ScvUString(source_->GetAssessInstrumentName(definition.record.practiceInstrument).c_str()));
}

void SVAssessPartsTable::CollectPartSpecs(SCVLIST<SVPartSpec>& specs) {
    SCVLIST<SVPartSpec> all;
    // Loads into a separate list and appends only the matches, so list positions agree with the
    // rows shown. Both sizes are tested because two nodes of one staff each would make a part of
    // two staves.
    LoadPartSpecList(all, false);
    // A part of one staff can be assessed.
    for (int i = 0; i < all.GetSize(); ++i)
        if (all[i].partNodes.GetSize() == 1 && all[i].partNodes[0].staffNums.GetSize() == 1)
            specs.Append(all[i]);
}

StaffListPartsTable::StaffListPartsTable(int allStavesRow, int firstStaffRow, bool twoColumns)
    : SVPartsTable(StaffListLayout(twoColumns)), allStavesRow_(allStavesRow), firstStaffRow_(firstStaffRow),
      twoColumns_(twoColumns) {}

void StaffListPartsTable::GetInitialSize(int16_t& rows, int16_t& columns) {
    rows = 0;
    // The name is the last column, so the count is its index plus one: 4 with two check columns, 3
    // with one.
    columns = static_cast<int16_t>(layout_.nameColumn + 1);
}

void StaffListPartsTable::InsertColumns() {
    SetColumn(0, u" ", kLeft, 0);
    SetColumn(1, LibraryString::StaffListScoreColumn, kCentre, 50);
    if (twoColumns_) {
        SetColumn(2, LibraryString::StaffListPartsColumn, kCentre, 50);
        SetColumn(3, LibraryString::StaffListNameColumn, kLeft, 195);
    } else {
        SetColumn(2, LibraryString::StaffListNameColumn, kLeft, 195);
    }
}

BEGIN_MESSAGE_MAP(StaffListPartsTable, SVPartsTable)
ON_WINDOW_MESSAGE(WM_LBUTTONDOWN, &StaffListPartsTable::OnClickCell)
END_MESSAGE_MAP()

void StaffListPartsTable::OnClickCell(WPARAM keys, LPARAM point) {
    // The item starts at -1, so a click outside the rows fails the test below.
    LVHITTESTINFO hit{POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}, 0, -1, 0};
    SubItemHitTest(&hit);
    // The list handles the click first, and the request to the dialog follows. Nothing is toggled
    // here; that is left to ToggleCheck.
    DefWindowProc(WM_LBUTTONDOWN, keys, point);
    const bool check = hit.iSubItem == layout_.staffCheckColumn || (twoColumns_ && hit.iSubItem == layout_.checkColumn);
    if (hit.iItem >= 0 && check)
        SendBeginEdit(hit.iItem, hit.iSubItem);
}

bool StaffListPartsTable::IsCellChecked(int row, int column) {
    return IsRowChecked(row, column);
}

void StaffListPartsTable::SetCellChecked(int row, int column, bool on) {
    SetRowChecked(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(column)}, on);
}

bool StaffListPartsTable::ToggleCheck(int row, int column) {
    // The twoColumns_ test matters because checkColumn is -1 in the one-column table and must not
    // match a column of -1.
    if (column != layout_.staffCheckColumn && !(twoColumns_ && column == layout_.checkColumn))
        return false;
    const bool on = !IsCellChecked(row, column);
    SetCellChecked(row, column, on);
    // Each check column is kept in step on its own. With the all-staves row 0 and staves in rows 1
    // to 3, ticking row 0 ticks 1 to 3, and clearing row 2 then clears row 0.
    if (row == allStavesRow_)
        SetStaffRowChecks(column, on);
    else if (row >= firstStaffRow_)
        UpdateAllStavesRow(column);
    return true;
}

void StaffListPartsTable::SetStaffRowChecks(int column, bool on) {
    for (int row = firstStaffRow_; row < RowCount(); ++row)
        SetCellChecked(row, column, on);
}

// Ticks the all-staves row when no staff row is unticked, which includes a table without staff
// rows. An index outside the table means there is no such row to renew.
void StaffListPartsTable::UpdateAllStavesRow(int column) {
    if (allStavesRow_ < 0 || allStavesRow_ >= RowCount())
        return;
    bool all = true;
    for (int row = firstStaffRow_; row < RowCount() && all; ++row)
        all = IsCellChecked(row, column);
    SetCellChecked(allStavesRow_, column, all);
}

// Binds to the combo box before clearing it, then lets FilterParts drop entries before they become
// items. Each item carries its part id as value, so a selection can be found again whatever its
// position.
bool LinkedPartsPopup::Fill(HWND dialog, int item, int selected) {
    Bind(dialog, item);
    Clear();
    SCVLIST<SVPartSpec> specs;
    LoadPartSpecList(specs, true);
    FilterParts(specs);
    for (int i = 0; i < specs.GetSize(); ++i)
        AddItem(ScvUString(specs[i].partDef.GetPartName(true, false).c_str()), specs[i].partDef.partId);
    // Popup positions count from 1.
    if (selected < 1)
        SetSelection(1);
    else
        SelectPart(selected);
    return true;
}

int LinkedPartsPopup::GetSelectedPartID() {
    // No selection gives 0.
    return GetSelection() < 1 ? 0 : static_cast<int>(GetSelectedValue());
}

void LinkedPartsPopup::SelectPart(int part) {
    const int position = FindValue(part);
    SetSelection(position > 0 ? position : 1);
}

// Builds each table with its constructor alone and checks two layout switches, so a changed
// default in Layout that alters a table shows up here.
SCV_TEST(AllowSelection, Scorvo) {
    const SVPrintPartsTable printTable;
    CHECK(printTable.AllowSelection() == true);
    CHECK(printTable.IncludeScorePart() == true);
    const SVExtractPartsTable extractTable;
    CHECK(extractTable.AllowSelection() == false);
    CHECK(extractTable.IncludeScorePart() == true);
    const SVPartSpacingTable spaceTable;
    CHECK(spaceTable.AllowSelection() == false);
    CHECK(spaceTable.IncludeScorePart() == true);
    const SVAssessPartsTable assTable;
    CHECK(assTable.AllowSelection() == true);
    CHECK(assTable.IncludeScorePart() == false);
    const StaffListPartsTable staffListTable(0, 0, false);
    CHECK(staffListTable.AllowSelection() == false);
    CHECK(staffListTable.IncludeScorePart() == false);
}
