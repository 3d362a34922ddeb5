#pragma once
// The results of a whole-document text conversion: per kind of text, how many texts were found, converted and cut,
// under a row of totals.

#include "Scv/Dialogs/DlgTable.h"
#include "Scv/Dialogs/ScorvoDialog.h"

class ENCODETEXT_DATA;

namespace CharEncodeStatus {
inline constexpr UINT kTemplate = 1568;
inline constexpr int kTable = 1225;
inline constexpr int kColumns = 5;
} // namespace CharEncodeStatus

class FontEncodingResultsDlgTable : public UDlgTable {
public:
    explicit FontEncodingResultsDlgTable(const ENCODETEXT_DATA& data) : data_(data) {}
    void GetInitialSize(int16_t& rows, int16_t& columns) override;
    bool SetColumnTitles() override;
    bool FillRows() override;

private:
    void SetRow(int16_t row, const char* name, int32_t found, int32_t converted, int32_t overflows);

    const ENCODETEXT_DATA& data_;
};

class SVCharEncodeStatusDialog : public SVScorvoDialog {
public:
    SVCharEncodeStatusDialog(const ENCODETEXT_DATA& data, CWnd* parent);
    BOOL OnInitDialog() override;

private:
    FontEncodingResultsDlgTable table_;
};
