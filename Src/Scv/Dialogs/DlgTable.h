#pragma once
// Dialog list tables: a list view in report mode that its dialog fills cell by cell, with check marks for lists
// whose rows are each included or not, and in-place editing of cells.

#include "Platform/Mfc/AfxControls.h"

#include "Mensor/Util/ScvString.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

class ScvUString;

struct DlgTableCell {
    int16_t row;
    int16_t column;
};

class UDlgTable : public CListCtrl {
public:
    // Inserts a row (insert) or sets an existing cell; withParam also stores param as the row's data.
    virtual bool SetCellUnicodeString(const DlgTableCell& cell, const icu::UnicodeString& text, bool insert,
                                      bool withParam, LPARAM param);
    virtual bool SetCell8(const DlgTableCell& cell, const char* text, bool insert, bool withParam, LPARAM param);
    virtual bool SetCellScvUString(const DlgTableCell& cell, const ScvUString& text, bool insert, bool withParam,
                                   LPARAM param);
    // The text of an existing cell, or of the first cell of a new row; no row data either way.
    bool SetCellText8(const DlgTableCell& cell, const char* text) { return SetCell8(cell, text, false, false, 0); }
    bool SetCellText(const DlgTableCell& cell, const ScvUString& text) {
        return SetCellScvUString(cell, text, false, false, 0);
    }
    bool InsertRowText(const DlgTableCell& cell, const ScvUString& text) {
        return SetCellScvUString(cell, text, true, false, 0);
    }
    // The text is UTF-8 when utf8 is set, else in the system code page.
    virtual bool SetCell(const DlgTableCell& cell, const ScvString& text, bool insert, bool withParam, LPARAM param,
                         bool utf8);
    virtual bool DeleteRow(int row);
    // The set-up sequence, run from the dialog's OnInitDialog; the result is that of FinishFill.
    virtual bool Fill(CWnd* ownerDialog, HWND ownerWindow, int controlId);
    // The empty rows and columns that Fill adds.
    virtual void GetInitialSize(int16_t& rows, int16_t& columns);
    virtual bool SetColumnTitles() { return true; }
    virtual bool FillRows() { return true; }
    virtual bool FinishFill() { return true; }
    virtual bool SetupColumns() { return true; }
    virtual bool IsValidCell(int row, int column);
    virtual void EditCell(int, int) {}
    virtual void CommitCell(int, int, const ScvString&) {}

    int RowCount() const { return GetItemCount(); }
    int SelectedCount() const { return static_cast<int>(GetSelectedCount()); }
    void DeleteAllRows() { DeleteAllItems(); }
    // Inserts count empty rows from first; the index of the last one.
    int16_t AddRows(int count, int first);
    int16_t AppendRows(int count) { return AddRows(count, RowCount()); }
    // Inserts count columns from first, each titled with its number; the index of the first one.
    int AddColumns(int count, int first);
    // Appends count columns; the new column count.
    int AppendColumns(int count);
    void GetSelectedCell(DlgTableCell& cell) const;
    void SelectRow(int row, bool setFocus);
    void SetFullRowSelect();
    void SetCheckBoxes();
    void SetRowData(const DlgTableCell& cell, uint32_t data);
    // Writes nothing for a row outside the table; size becomes 4 when it writes.
    void GetRowData(const DlgTableCell& cell, uint32_t& data, int& size) const;
    void GetCellText(const DlgTableCell& cell, ScvString& text) const;
    // At most 2048 characters.
    void GetCellUnicodeString(const DlgTableCell& cell, icu::UnicodeString& text) const;
    void GetCellScvUString(const DlgTableCell& cell, ScvUString& text) const;
    void SetColumnWidth(int16_t column, int16_t width) { CListCtrl::SetColumnWidth(column, width); }
    // alignment: 1 right, 2 centred, anything else left.
    void SetColumn(int column, const WCHAR* title, int alignment, int width);
    void SetColumn(int column, const char* title, int alignment, int width);
    void SetColumn(int column, const ScvString& title, int alignment, int width);
    void SetColumn(int column, const ScvUString& title, int alignment, int width);
    void SetColumn(int column, UINT stringId, int alignment, int width);
    void SetColumnTitle(int column, const WCHAR* title);
    void SetColumnTitle(int column, const ScvString& title);
    void SetColumnTitle(int column, const char* title);
    void SetColumnTitle(int column, UINT stringId);
    void SetColumnOption(int, int) {}
    void InvalidateColumn(int column);

    // Check marks; in text mode a row's mark is the text "X" or "." of a cell.
    void SetTextCheckMarks(bool on) { textCheckMarks_ = on; }
    void SetRowChecked(const DlgTableCell& cell, bool checked);
    bool IsRowChecked(int row, int column) const;
    void SetAllChecked(bool checked);
    void UpdateAllRow(int column);
    void OnCheckToggled(int row, int column);
    void AddAllRow(const DlgTableCell& cell);
    int AllRow() const { return allRow_; }

protected:
    int controlId_ = 0;
    bool textCheckMarks_ = false;
    HWND owner_ = nullptr;
    int allRow_ = -1;
    int firstPartRow_ = 0;

    // The x offset of a column from the left of the rows: the widths of the columns shown before it.
    int ColumnOffset(int column) const;
};
