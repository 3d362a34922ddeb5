// Dialog list tables: set-up, check marks, row data and in-place editing agreed with the owner dialog.

#include "Scv/Dialogs/EditableTable.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"

#include "DialogTestSupport.h"

#include <string>
#include <vector>

namespace {

// Id of the list view that the fixture creates in the dialog. The table's own notifications carry
// it, which sets them apart from those of the in-place edit, whose id is 103.
constexpr int kTable = 130;

// A notification copied field by field, so that a test can look at it after the message is over.
// The text is copied because the sender's buffer need not outlive the message, and hasText keeps a
// null text distinct from an empty one, as both leave the string empty.
struct Notification {
    UINT code;
    uintptr_t id;
    int row, column;
    bool hasText;
    std::u16string text;
};

// The owner dialog: it lets every cell be edited and stores what an ended edit brings.
class DlgTableTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        InstallTestDialogs();
        // Set before the dialog exists, because Proc is a static callback with no other way to the
        // fixture and ignores every WM_NOTIFY while this is null.
        current = this;
        dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr, &Proc, 0);
        ASSERT_TRUE(dialog);
        // Only the control is made here. A test attaches its own table object with Fill, either
        // the fixture's editable one or a PlainTable.
        ASSERT_TRUE(NewList());
    }
    // A list view in the dialog, in place of any one before.
    HWND NewList() {
        // The old control has to go first: with two children of the same id, GetDlgItem returns
        // just one of them and a table could be attached to the stale list.
        if (HWND old = GetDlgItem(dialog, kTable))
            DestroyWindow(old);
        return AddListView(dialog, kTable);
    }
    // Top edge of a row in the list's client coordinates. It is asked of the control because the
    // header and font heights decide it.
    int RowTop(int row) const {
        RECT bounds{};
        table.GetItemRect(row, &bounds, LVIR_BOUNDS);
        return bounds.top;
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that a notification sent late finds no
        // fixture in Proc and is dropped.
        current = nullptr;
        CleanStateTest::TearDown();
    }

    // Plays the owner. It records each label-edit notification and then answers it: a begin opens
    // the edit, and an end that comes from the edit control is handed back to the table to be
    // stored. The table's own end notification is only recorded, because it reports a text that is
    // already stored.
    static intptr_t Proc(HWND, UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_INITDIALOG)
            return TRUE;
        if (message != WM_NOTIFY || !current)
            return FALSE;
        // Other notifications come with other structures, so nothing beyond the common header may
        // be read until the code is known to be one of the two label-edit codes.
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        const UINT code = info->hdr.code;
        if (code != LVN_BEGINLABELEDITW && code != LVN_ENDLABELEDITW)
            return FALSE;
        const std::u16string text = info->item.pszText ? std::u16string(info->item.pszText) : u"";
        // Recorded before it is answered: the answer can send further notifications from inside
        // this call, and they would otherwise stand ahead of the one that caused them.
        current->notes.push_back(
            {code, info->hdr.idFrom, info->item.iItem, info->item.iSubItem, info->item.pszText != nullptr, text});
        SVEditableTable& t = current->table;
        // The table's edit calls take 8-bit text, so a character that the system code page lacks
        // does not survive this step.
        const ScvString bytes(WideToAnsi(text).c_str());
        if (code == LVN_BEGINLABELEDITW)
            t.BeginEdit(info->item.iItem, info->item.iSubItem, bytes, true);
        else if (info->hdr.idFrom == SVSubEdit::kControlId)
            t.EndEdit(info->item.iItem, info->item.iSubItem, bytes, false);
        return TRUE;
    }

    // Attaches the table and gives row r the text r + 10, so FillTable(2) leaves "10" and "11" in
    // column 0. A newly attached table has no rows; these writes create them.
    void FillTable(int rows) {
        ASSERT_TRUE(table.Fill(nullptr, dialog, kTable));
        for (int r = 0; r < rows; ++r)
            table.SetCell8(DlgTableCell{static_cast<int16_t>(r), 0}, std::to_string(r + 10).c_str(), true, true, r);
    }
    // Types a text into the active edit and ends it with Enter.
    void TypeAndEnter(const std::string& text) {
        // Needs an open edit, since ActiveEdit() is null without one. The handle is taken once,
        // before Enter closes the edit.
        HWND edit = table.ActiveEdit()->m_hWnd;
        for (char c : text)
            SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
        SendMessageW(edit, WM_CHAR, VK_RETURN, 0);
    }
    std::u16string Cell(int row, int column) const { return table.GetItemText(row, column).Str(); }
    std::u16string Title(int column) const {
        // Zeroed, so that a column that cannot be read gives an empty title instead of stray
        // characters.
        WCHAR buffer[64] = {};
        LVCOLUMNW info{LVCF_TEXT, 0, 0, buffer, 64, 0};
        table.GetColumn(column, &info);
        return buffer;
    }

    static inline DlgTableTest* current = nullptr;
    HWND dialog = nullptr;
    SVEditableTable table;
    std::vector<Notification> notes;
};

class PlainTable : public UDlgTable {};

} // namespace

TEST_F(DlgTableTest, ANewTableHasNoRowsAndOneColumnTitledOne) {
    PlainTable plain;
    ASSERT_TRUE(plain.Fill(nullptr, dialog, kTable));
    EXPECT_EQ(plain.RowCount(), 0);
    ASSERT_EQ(plain.GetColumnCount(), 1);
    WCHAR buffer[16] = {};
    LVCOLUMNW info{LVCF_TEXT | LVCF_WIDTH, 0, 0, buffer, 16, 0};
    plain.GetColumn(0, &info);
    EXPECT_EQ(std::u16string(buffer), u"1");
    EXPECT_EQ(info.cx, 50);
    // AppendColumns returns the new number of columns, 1 + 2 = 3, whereas AddRows returns an
    // index.
    EXPECT_EQ(plain.AppendColumns(2), 3);
    EXPECT_EQ(plain.AddRows(3, 0), 2) << "the index of the last row inserted";
    EXPECT_FALSE(plain.IsValidCell(3, 0));
    EXPECT_FALSE(plain.IsValidCell(0, 3));
    EXPECT_TRUE(plain.IsValidCell(2, 2));
}

TEST_F(DlgTableTest, CellsKeepTheirTextsInEveryEncodingAndRowsTheirData) {
    FillTable(2);
    EXPECT_EQ(Title(0), u" ") << "the editable table's first column";
    EXPECT_EQ(table.GetColumnWidth(0), 195);
    table.AppendColumns(1);
    // The sharp sign U+266F is missing from Western 8-bit code pages, so it comes back intact only
    // if the cell holds wide text throughout.
    table.SetCellUnicodeString(DlgTableCell{0, 1}, icu::UnicodeString(u"\u00e9t\u00e9 \u266f"), false, false, 0);
    table.SetCell8(DlgTableCell{1, 1}, "caf\xe9", false, false, 0);
    EXPECT_EQ(Cell(0, 1), u"\u00e9t\u00e9 \u266f");
    EXPECT_EQ(Cell(1, 1), u"caf\u00e9") << "8-bit texts are in the system code page";
    ScvString eight;
    table.GetCellText(DlgTableCell{1, 1}, eight);
    EXPECT_STREQ(eight.GetText(), "caf\xe9");
    // Neither start value is a likely result: 99 shows that row 5 of a two-row table wrote
    // nothing, which a start value of 0 could not.
    uint32_t data = 99;
    int size = 0;
    table.GetRowData(DlgTableCell{5, 0}, data, size);
    EXPECT_EQ(data, 99u) << "a row outside the table leaves the variables alone";
    EXPECT_EQ(size, 0);
    table.SetRowData(DlgTableCell{1, 0}, 0xCAFEu);
    table.GetRowData(DlgTableCell{1, 0}, data, size);
    EXPECT_EQ(data, 0xCAFEu);
    EXPECT_EQ(size, 4);
    table.SetColumn(1, static_cast<UINT>(LibraryString::AllPartsRow), 1, 80);
    EXPECT_EQ(Title(1), u"All Parts");
    // Row 1 moves up into the gap, so its "11" is now read from row 0.
    EXPECT_TRUE(table.DeleteRow(0));
    EXPECT_EQ(Cell(0, 0), u"11");
}

// Checks three part rows one at a time, then clears the "All Parts" row, once with marks kept as
// text and once with state images. Both modes have to give the same answers.
TEST_F(DlgTableTest, TheAllRowFollowsThePartRowsInBothMarkModes) {
    for (bool textMarks : {true, false}) {
        SCOPED_TRACE(textMarks ? "text marks" : "state images");
        // Columns, rows and state images belong to the control, so each mode starts on a fresh
        // one.
        ASSERT_TRUE(NewList());
        PlainTable plain;
        ASSERT_TRUE(plain.Fill(nullptr, dialog, kTable));
        plain.DeleteAllRows();
        plain.AppendColumns(1);
        plain.SetTextCheckMarks(textMarks);
        if (!textMarks)
            plain.SetCheckBoxes();
        // Column 0 holds the marks, so the title goes into column 1, which must have been appended
        // before.
        plain.AddAllRow(DlgTableCell{0, 1});
        EXPECT_EQ(plain.GetItemText(0, 1).Str(), u"All Parts");
        plain.AppendRows(3);
        for (int16_t row = 1; row <= 3; ++row) {
            // Looked at before each new mark, thus with 0, 1 and 2 of the three part rows checked.
            // The all row must stay unchecked until the third is marked.
            EXPECT_FALSE(plain.IsRowChecked(plain.AllRow(), 0));
            plain.SetRowChecked(DlgTableCell{row, 0}, true);
            // SetRowChecked marks the one row; OnCheckToggled then brings the others into line
            // with it, so it has to come second.
            plain.OnCheckToggled(row, 0);
        }
        EXPECT_TRUE(plain.IsRowChecked(0, 0)) << "every part row is checked";
        plain.SetRowChecked(DlgTableCell{0, 0}, false);
        plain.OnCheckToggled(0, 0);
        for (int row = 0; row <= 3; ++row)
            EXPECT_FALSE(plain.IsRowChecked(row, 0)) << row;
    }
}

// With text marks the cell's text is the mark itself, so writing a capital "X" as ordinary text
// checks the row. The comparison is case-sensitive.
TEST_F(DlgTableTest, ALowerCaseXIsNotACheckMark) {
    PlainTable plain;
    ASSERT_TRUE(plain.Fill(nullptr, dialog, kTable));
    plain.SetTextCheckMarks(true);
    plain.SetCell8(DlgTableCell{0, 0}, "x", true, false, 0);
    plain.SetCell8(DlgTableCell{1, 0}, "X", true, false, 0);
    EXPECT_FALSE(plain.IsRowChecked(0, 0));
    EXPECT_TRUE(plain.IsRowChecked(1, 0));
}

TEST_F(DlgTableTest, NumericCellsTakeOnlyWholeNumbersInTheirRange) {
    struct Case {
        const char* typed;
        const char16_t* stored;
        bool refused;
    };
    // 0 and 32768 lie just outside the two ends of the range and leave the old "10" in place with
    // a message. "7x" is not refused: its digit is stored and the letter is dropped.
    const Case cases[] = {{"0", u"10", true}, {"32768", u"10", true}, {"5", u"5", false}, {"7x", u"7", false}};
    FillTable(1);
    table.SetNumericCells(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every case starts again from "10" and an empty message list, so a refused entry shows as
        // an unchanged cell and the count belongs to this case alone.
        table.SetCell8(DlgTableCell{0, 0}, "10", false, false, 0);
        ui->messages.clear();
        ASSERT_TRUE(table.BeginEdit(0, 0, "10", true));
        TypeAndEnter(c.typed);
        EXPECT_EQ(table.ActiveEdit(), nullptr);
        EXPECT_EQ(Cell(0, 0), c.stored);
        ASSERT_EQ(ui->messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(ui->messages[0].text, u"Please enter a whole number from 1 to 32767.");
        }
    }
}

TEST_F(DlgTableTest, AnEditThatGotNoCharacterStoresNothingAndSaysSo) {
    FillTable(2);
    ASSERT_TRUE(table.BeginEdit(1, 0, "11", true));
    // Taking the focus away ends the edit. As nothing was typed, the opening text "11" is not sent
    // back, and no second notification follows from the table because nothing was stored.
    SetFocus(dialog);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, LVN_ENDLABELEDITW);
    EXPECT_EQ(notes[0].id, 103u);
    EXPECT_FALSE(notes[0].hasText) << "a null text";
    EXPECT_EQ(Cell(1, 0), u"11");
    EXPECT_EQ(table.ActiveEdit(), nullptr);
}

TEST_F(DlgTableTest, UpAndDownMoveTheEditWithinTheTable) {
    FillTable(3);
    ASSERT_TRUE(table.BeginEdit(0, 0, "10", true));
    SendMessageW(table.ActiveEdit()->m_hWnd, WM_KEYDOWN, VK_UP, 0);
    ASSERT_NE(table.ActiveEdit(), nullptr) << "nothing above row 0";
    EXPECT_EQ(table.ActiveEdit()->Row(), 0);
    HWND edit = table.ActiveEdit()->m_hWnd;
    // The first character replaces the opening text: the cell becomes "a", not "10a".
    SendMessageW(edit, WM_CHAR, 'a', 0);
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Cell(0, 0), u"a") << "the cell left is committed";
    ASSERT_NE(table.ActiveEdit(), nullptr);
    EXPECT_EQ(table.ActiveEdit()->Row(), 1) << "the owner let the next cell be edited";
    // The edit is fetched anew for each key, since a move ends one edit and opens another. The
    // first Down goes from row 1 to row 2, the second finds no row 3 and leaves the edit open.
    SendMessageW(table.ActiveEdit()->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(table.ActiveEdit()->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_NE(table.ActiveEdit(), nullptr);
    EXPECT_EQ(table.ActiveEdit()->Row(), 2) << "nothing below the last row";
}

TEST_F(DlgTableTest, ASecondClickOnTheSelectedRowAsksToEditTheCell) {
    FillTable(3);
    // The point lies inside column 0 and a few pixels below the row's top edge, so both presses
    // hit the same cell.
    const LPARAM onRow1 = MAKELPARAM(20, RowTop(1) + 3);
    SendMessageW(table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, onRow1);
    EXPECT_TRUE(notes.empty()) << "the first click selects";
    EXPECT_EQ(table.GetNextItem(-1, LVNI_SELECTED), 1);
    SendMessageW(table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, onRow1);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, LVN_BEGINLABELEDITW);
    EXPECT_EQ(notes[0].id, static_cast<uintptr_t>(kTable));
    EXPECT_EQ(notes[0].text, u"11");
    ASSERT_NE(table.ActiveEdit(), nullptr);
    RECT place;
    GetWindowRect(table.ActiveEdit()->m_hWnd, &place);
    // The window rectangle is in screen coordinates; converting it as two points gives the list's
    // client coordinates, in which RowTop also answers.
    MapWindowPoints(nullptr, table.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, RowTop(1));
    TypeAndEnter("42");
    EXPECT_EQ(Cell(1, 0), u"42");
    // The three are the begin from the table, the end from the edit and the end from the table, in
    // that order.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].id, 103u) << "the edit ended";
    EXPECT_EQ(notes[2].id, static_cast<uintptr_t>(kTable)) << "the table tells what it stored";
    EXPECT_EQ(notes[2].text, u"42");
}

TEST_F(DlgTableTest, ANarrowColumnGetsNoEdit) {
    FillTable(1);
    table.SetColumnWidth(0, 4);
    // Row 0 exists, so the refusal comes from the column: 4 pixels leave no room for an edit.
    EXPECT_FALSE(table.BeginEdit(0, 0, "10", true));
    EXPECT_FALSE(table.BeginEdit(0, 5, "10", true)) << "a column outside the header";
    EXPECT_EQ(table.ActiveEdit(), nullptr);
}
