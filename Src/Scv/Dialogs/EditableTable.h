#pragma once
// A dialog table whose cells are edited in place: a small multi-line edit laid over the cell. Editing is agreed
// with the owner dialog through the list-view label-edit notifications; numeric cells are range-checked.

#include "Scv/Dialogs/DlgTable.h"

#include <vector>

class SVEditableTable;

class SVSubEdit : public CEdit {
public:
    static constexpr int kControlId = 103;

    SVSubEdit(SVEditableTable& table, int row, int column, const ScvString& text);
    // Makes the edit over the table with the initial text selected and the focus.
    bool Create(const RECT& rect);
    BOOL PreTranslateMessage(MSG* msg) override;
    // Grows the edit to fit its text, up to the table's edges.
    void SizeToText();
    bool IsUnchanged() const { return unchanged_; }
    int Row() const { return row_; }
    int Column() const { return column_; }

    DECLARE_MESSAGE_MAP()

private:
    void OnKeyDown(WPARAM key, LPARAM);
    void OnChar(WPARAM character, LPARAM);
    void OnKillFocus(WPARAM, LPARAM);

    int row_;
    int column_;
    ScvString initialText_;
    SVEditableTable& table_;
    bool unchanged_ = true;
};

class SVEditableTable : public UDlgTable {
public:
    bool SetCellUnicodeString(const DlgTableCell& cell, const icu::UnicodeString& text, bool insert, bool withParam,
                              LPARAM param) override;
    bool SetCell8(const DlgTableCell& cell, const char* text, bool insert, bool withParam, LPARAM param) override;
    bool SetCellScvUString(const DlgTableCell& cell, const ScvUString& text, bool insert, bool withParam,
                           LPARAM param) override;
    bool SetCell(const DlgTableCell& cell, const ScvString& text, bool insert, bool withParam, LPARAM param,
                 bool utf8) override;
    bool SetupColumns() override;
    void EditCell(int row, int column) override;
    void CommitCell(int row, int column, const ScvString& text) override;
    virtual bool CommitActiveEdit();

    // With create false asks the owner (begin-edit notification); with create true makes the edit over the cell.
    bool BeginEdit(int row, int column, const ScvString& text, bool create);
    // True when the text was stored; the edit is gone afterwards.
    bool EndEdit(int row, int column, const ScvString& text, bool silent);
    void SendBeginEdit(int row, int column);
    void SendEndEdit(int row, int column, const ScvString& text);
    // From the edit losing the focus: the edit's text, or none when it is unchanged.
    void SendEditEnded(const SVSubEdit& edit);

    SVSubEdit* ActiveEdit() const { return activeEdit_.get(); }
    void SetEditableColumn(int16_t column) { editableColumn_ = column; }
    void SetNumericCells(bool on, int16_t minimum = 1, int16_t maximum = 32767) {
        numericCells_ = on;
        minimum_ = minimum;
        maximum_ = maximum;
    }

    DECLARE_MESSAGE_MAP()

protected:
    std::unique_ptr<SVSubEdit> activeEdit_;
    int16_t editableColumn_ = -1;
    int lastClickedColumn_ = 0;
    bool numericCells_ = false;
    int16_t minimum_ = 1;
    int16_t maximum_ = 32767;
    int32_t value_ = 0;

private:
    void OnLButtonDown(WPARAM keys, LPARAM point);
    void OnVScroll(WPARAM code, LPARAM bar);
    bool PlaceEdit(int row, int column, RECT& place);
    void Notify(UINT code, int id, int row, int column, const std::u16string* text);

    void RetireActiveEdit();

    // Edits that ended, perhaps while one of their own messages ran.
    std::vector<std::unique_ptr<SVSubEdit>> retiredEdits_;
};
