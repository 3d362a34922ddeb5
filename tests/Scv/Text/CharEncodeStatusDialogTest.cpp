// The results of a text conversion, opened by the conversion when the program option asks for them: a row per kind
// of text under the totals, driven by the dialog robot.

#include "Scv/Text/CharEncodeStatusDialog.h"

#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Row = std::vector<std::u16string>;

// The control copies the text into the buffer, which holds 63 characters and the terminator, so
// longer text comes back cut. The row travels in wParam and the column in iSubItem.
std::u16string Cell(HWND table, int row, int column) {
    WCHAR text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

class CharEncodeStatusDialogTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        // The robot stands in for the user: it copies the whole table into rows while the dialog
        // still exists, then closes it.
        WindowCore::SetDialogRobot([this](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(CharEncodeStatus::kTemplate));
            HWND table = GetDlgItem(dialog, CharEncodeStatus::kTable);
            const int count = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < count; ++row) {
                Row cells;
                for (int column = 0; column < CharEncodeStatus::kColumns; ++column)
                    cells.push_back(Cell(table, row, column));
                rows.push_back(cells);
            }
            // Posted rather than sent, so OK is handled by the dialog's message loop after the
            // robot has returned.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    }
    void TearDown() override {
        // The robot holds this fixture's pointer and the option outlives a single test, so both
        // are reset before the fixture goes away.
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ShowTextConversionResults() = false;
        ScoreTest::TearDown();
    }
    // Row 0 holds the totals and kind k sits at 1 + k. It stays empty when no dialog opens.
    std::vector<Row> rows;
};

TEST_F(CharEncodeStatusDialogTest, AConversionShowsItsCountsPerKindUnderTheirTotals) {
    // Two staff list names, one of them too long for its field, and the header's initials.
    ASSERT_GE(SaveOtherString(OtherTag::StaffListName, 1, 0, ("\x8E" + std::string(69, 'n')).c_str()), 0);
    ASSERT_GE(SaveOtherString(OtherTag::StaffListName, 2, 0, "plain"), 0);
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    header.SetBlockText(kCreatedBlock, "J\x8E");
    // The emptied block adds nothing to the count: the initials row below expects 1, not 2.
    header.SetBlockText(kSavedBlock, "");
    header.StoreInDocument();
    ShowTextConversionResults() = true;
    ENCODETEXT_DATA data(0x11000292);
    ASSERT_TRUE(ConvertDocumentText(TextKindMac, header, data));

    // An assertion that stops the test, because the checks below index rows by kind.
    ASSERT_EQ(rows.size(), static_cast<size_t>(EncodeTextKind::Count + 1));
    EXPECT_EQ(rows[0], (Row{u"Totals", u"3", u"2", u"1", u" "}));
    EXPECT_EQ(rows[1 + EncodeTextKind::StaffListNames], (Row{u"Staff List Names", u"2", u"1", u"1", u" "}));
    EXPECT_EQ(rows[1 + EncodeTextKind::FileInfoInitials], (Row{u"File Info: Initials", u"1", u"1", u"0", u" "}));
    EXPECT_EQ(rows[1 + EncodeTextKind::Accidentals], (Row{u"Accidentals", u"0", u"0", u"0", u" "}));
    // Columns 1 to 3 hold numbers; column 0 is a name and column 4 a blank, on which stoi would
    // throw. The first column adds up as 2 + 1 = 3.
    for (int column = 1; column <= 3; ++column) {
        int sum = 0;
        for (size_t row = 1; row < rows.size(); ++row)
            sum += std::stoi(std::string(rows[row][column].begin(), rows[row][column].end()));
        const std::string total = std::to_string(sum);
        EXPECT_EQ(std::u16string(total.begin(), total.end()), rows[0][column]) << "column " << column;
    }
}

TEST_F(CharEncodeStatusDialogTest, WithoutTheOptionNoResultsAreShown) {
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    ENCODETEXT_DATA data(0x11000292);
    ASSERT_TRUE(ConvertDocumentText(TextKindMac, header, data));
    // Only the robot fills rows, so an empty list means it never read a table.
    EXPECT_TRUE(rows.empty());
}

} // namespace
