#pragma once
// Tables of the document's linked parts with a check column each: which parts to print (with their copies), to
// extract, to respace, to assess; a table of the score's staves with one or two check columns for staff lists; and
// the popup of the linked parts by name. A part table reads its checks from the part definitions' flags and writes
// them back.

#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/EditableTable.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <string>

class SVPartsTable : public SVEditableTable {
public:
    struct Layout {
        bool useCheckBoxes = true;
        bool allowSelection = false;
        bool includeScorePart = true;
        bool hasAllPartsRow = false;
        int checkColumn = 0;
        int staffCheckColumn = -1;
        int nameColumn = 1;
        int extraColumn = 2;
        // The part-definition flag the check stands for (0: none).
        uint16_t flag = 0;
    };

    explicit SVPartsTable(const Layout& layout);

    void GetInitialSize(int16_t& rows, int16_t& columns) override;
    // The base table's set-up hook runs the parts tables' own set-up.
    bool SetupColumns() override { return SetupTable(); }
    // The columns, then check marks as text or check boxes, and full-row selection where rows can be selected.
    bool SetupTable();
    bool CommitActiveEdit() override;

    // The rows: an all-parts row when the table has one, the score when it is included, then every linked part.
    void FillTable();
    // Every row's check (and the copies of the print table) written into its part definition.
    void StoreTable();
    void CommitAndStore() { CommitActiveEdit(); }

    bool AllowSelection() const { return layout_.allowSelection; }
    bool IncludeScorePart() const { return layout_.includeScorePart; }
    int FirstPartRow() const { return layout_.hasAllPartsRow ? 1 : 0; }
    bool IsChecked(int row) const;
    void SetChecked(int row, bool on);
    // The assessment instrument of the selected row's part (-1 without a selected part row); a new one stored in the
    // part's definition (nothing without one); a text in the selected row's extra cell.
    int GetSelectedAssessIndex();
    void SetSelectedAssessIndex(int16_t index);
    void SetSelectedExtraText(const std::u16string& text);
    bool AnyRowHasSeveralCopies();
    void CheckOnlyFirstRow();

protected:
    // The linked parts the table shows after the score.
    virtual void CollectPartSpecs(SCVLIST<SVPartSpec>& specs);
    virtual void FillRow(const SVPartDefinition& definition, int row);
    virtual void StoreRow(SVPartDefinition& definition, bool checked, int row);
    virtual void InsertColumns();

    int SelectedSpec(SCVLIST<SVPartSpec>& specs);
    // The row inserted for the part, its name written as plain text.
    void SetNameCells(const SVPartDefinition& definition, int row);

    Layout layout_;
};

// Where the assessment table finds the names of the instruments a part can be assessed as.
class AssessInstrumentSource {
public:
    virtual ~AssessInstrumentSource() = default;
    // The instrument's name; empty for none.
    virtual std::u16string GetAssessInstrumentName(int16_t index) const = 0;
};

class SVPrintPartsTable : public SVPartsTable {
public:
    SVPrintPartsTable();

protected:
    void FillRow(const SVPartDefinition& definition, int row) override;
    void StoreRow(SVPartDefinition& definition, bool checked, int row) override;
    void InsertColumns() override;
};

class SVExtractPartsTable : public SVPartsTable {
public:
    SVExtractPartsTable();
};

class SVPartSpacingTable : public SVPartsTable {
public:
    SVPartSpacingTable();
};

// The parts an assessment may take (of one staff), with the instrument each is assessed as.
class SVAssessPartsTable : public SVPartsTable {
public:
    SVAssessPartsTable();
    // The names the rows show for their parts' assessment instruments (not owned; null: none); the rows are filled
    // again.
    void SetInstrumentSource(const AssessInstrumentSource* source);

protected:
    void CollectPartSpecs(SCVLIST<SVPartSpec>& specs) override;
    void FillRow(const SVPartDefinition& definition, int row) override;
    void InsertColumns() override;

private:
    const AssessInstrumentSource* source_ = nullptr;
};

// The score's staves with one or two check columns ("X" on, "." off); a row that ticks every staff row, and rows
// before the first staff row that stand for themselves.
class StaffListPartsTable : public SVPartsTable {
public:
    StaffListPartsTable(int allStavesRow, int firstStaffRow, bool twoColumns);
    void GetInitialSize(int16_t& rows, int16_t& columns) override;
    int NameColumn() const { return layout_.nameColumn; }

    // A check cell flipped (the all-staves row ticks or clears every staff row; a staff row renews the all-staves
    // row); false for a cell that is no check.
    bool ToggleCheck(int row, int column);
    void SetStaffRowChecks(int column, bool on);
    void UpdateAllStavesRow(int column);
    bool IsCellChecked(int row, int column);
    void SetCellChecked(int row, int column, bool on);
    int SecondCheckColumn() const { return layout_.checkColumn; }

    DECLARE_MESSAGE_MAP()

protected:
    void InsertColumns() override;

private:
    // A click on a check cell asks the dialog (a begin-label-edit notification), which toggles it.
    void OnClickCell(WPARAM keys, LPARAM point);

    int allStavesRow_;
    int firstStaffRow_;
    bool twoColumns_;
};

// A combo box of the linked parts by name, valued by part id.
class LinkedPartsPopup : public UPopupValueMenu {
public:
    virtual ~LinkedPartsPopup() = default;
    // Fills the combo box and selects the part (the first item when it is not listed).
    virtual bool Fill(HWND dialog, int item, int selected);
    virtual void FilterParts(SCVLIST<SVPartSpec>&) {}
    virtual int GetSelectedPartID();
    void SelectPart(int part);
};
