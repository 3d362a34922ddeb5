/*
 * Shows the record in a modal dialog working on a private copy: the window procedure fills the
 * fields from that copy and, on OK, writes the typed values into it. The caller's record is
 * overwritten only once the dialog has answered true.
 */
#include "Scv/Expressions/Dialogs/ExpressionRawDataDialog.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kRawDataByteItems[] = {ExprRawDataItem::FirstByte, ExprRawDataItem::SecondByte,
                                     ExprRawDataItem::ThirdByte};
constexpr int kRawDataHexDigits = 2;
constexpr UINT kLargestRawCount = 0xFFFF;

using RawPlaybackRecord = std::array<int16_t, kExprPlaybackWords>;

int RawDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* record = static_cast<RawPlaybackRecord*>(userData);
    if (!record)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        // The count is a signed word shown as unsigned, so a stored -1 appears as 65535.
        SetDlgItemInt(dialog, ExprRawDataItem::Count, static_cast<uint16_t>((*record)[0]), FALSE);
        // Word 0 is the count, so data byte i sits in word i + 1.
        for (int i = 0; i < static_cast<int>(std::size(kRawDataByteItems)); ++i)
            SetDlgItemHex(dialog, kRawDataByteItems[i], static_cast<uint8_t>((*record)[i + 1]), kRawDataHexDigits);
        return 1;
    case WM_COMMAND:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] {
            // Too large a count is clamped before the narrowing: 70000 becomes 65535, stored as
            // the bits of -1. Text that is no number reads as 0.
            const UINT count = GetDlgItemInt(dialog, ExprRawDataItem::Count, nullptr, FALSE);
            (*record)[0] = static_cast<int16_t>(static_cast<uint16_t>(std::min(count, kLargestRawCount)));
            // Only the low byte of what was typed is kept, as the record holds one byte there.
            for (int i = 0; i < static_cast<int>(std::size(kRawDataByteItems)); ++i)
                (*record)[i + 1] = static_cast<int16_t>(GetDlgItemHexOrDecimal(dialog, kRawDataByteItems[i]) & 0xFF);
        });
    default:
        return 0;
    }
}

} // namespace

bool RunExpressionRawDataDialog(HWND parent, int16_t record[kExprPlaybackWords]) {
    if (!record)
        return false;
    RawPlaybackRecord copy{};
    std::memcpy(copy.data(), record, sizeof(int16_t) * kExprPlaybackWords);
    if (!RunModalDialogBool(ExprRawDataItem::kTemplate, RawDataDialogProc, parent, &copy, ResourceLibraryHandle))
        return false;
    // The full length is copied back, so the words without a field return as they came.
    std::memcpy(record, copy.data(), sizeof(int16_t) * kExprPlaybackWords);
    return true;
}
