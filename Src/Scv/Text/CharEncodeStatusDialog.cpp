#include "Scv/Text/CharEncodeStatusDialog.h"

#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"

#include <string>

namespace {

struct ColumnTitle {
    const char* title;
    int width;
};
constexpr ColumnTitle kResultColumns[CharEncodeStatus::kColumns] = {
    {"Text Type", 250}, {"Found", 75}, {"Converted", 75}, {"Character Overflows", 135}, {" ", 0}};

void ShowResults(const ENCODETEXT_DATA& data) {
    SVCharEncodeStatusDialog dialog(data, CWnd::FromHandlePermanent(GetUiService().MainWindow()));
    dialog.DoModal();
}

const GlobalReset resultsShowerSet([] { SetConversionResultsShower(ShowResults); }, ResetRound::StartUp);

} // namespace

void FontEncodingResultsDlgTable::GetInitialSize(int16_t& rows, int16_t& columns) {
    rows = EncodeTextKind::Count + 1;
    columns = CharEncodeStatus::kColumns;
}

bool FontEncodingResultsDlgTable::SetColumnTitles() {
    for (int column = 0; column < CharEncodeStatus::kColumns; ++column)
        SetColumn(column, kResultColumns[column].title, 0, kResultColumns[column].width);
    return true;
}

void FontEncodingResultsDlgTable::SetRow(int16_t row, const char* name, int32_t found, int32_t converted,
                                         int32_t overflows) {
    SetCellText8(DlgTableCell{row, 0}, name);
    int16_t column = 1;
    for (int32_t count : {found, converted, overflows})
        SetCellText8(DlgTableCell{row, column++}, std::to_string(count).c_str());
    SetCellText8(DlgTableCell{row, column}, " ");
}

bool FontEncodingResultsDlgTable::FillRows() {
    int32_t found = 0, converted = 0, overflows = 0;
    for (int kind = 0; kind < EncodeTextKind::Count; ++kind) {
        found += data_.found[kind];
        converted += data_.converted[kind];
        overflows += data_.overflows[kind];
        SetRow(static_cast<int16_t>(kind + 1), EncodeTextKindName(kind), data_.found[kind], data_.converted[kind],
               data_.overflows[kind]);
    }
    SetRow(0, "Totals", found, converted, overflows);
    return true;
}

SVCharEncodeStatusDialog::SVCharEncodeStatusDialog(const ENCODETEXT_DATA& data, CWnd* parent)
    : SVScorvoDialog(CharEncodeStatus::kTemplate, parent, false), table_(data) {}

BOOL SVCharEncodeStatusDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    table_.Fill(this, m_hWnd, CharEncodeStatus::kTable);
    return TRUE;
}
