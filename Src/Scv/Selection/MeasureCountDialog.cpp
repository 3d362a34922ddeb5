/*
 * Asks the user for a number of measures and bounds it by what the current document can still
 * take. The three Run functions differ in template and parent and share RunCount, which computes
 * the room, runs the dialog modally and turns its result into a count, with 0 for no count.
 */
#include "Scv/Selection/MeasureCountDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"

#include <algorithm>

namespace {

// Measure numbers are 16-bit: a document holds at most this many.
constexpr int32_t kMostMeasures = 0x7FFF;

// With 32,760 measures in the document the room is 7, so 7 is returned and 8 is refused by OnOK.
// The test on the result also maps a failed DoModal (-1) to 0 and keeps the narrowing to 16 bits
// in range.
int16_t RunCount(UINT templateId, CWnd* parent) {
    const int32_t room = std::max(kMostMeasures - MSPEC::CountMeasures(), 0);
    SVMeasureCountDialog dialog(templateId, parent, room);
    const intptr_t result = dialog.DoModal();
    return result > 0 && result <= room ? static_cast<int16_t>(result) : int16_t{0};
}

} // namespace

SVMeasureCountDialog::SVMeasureCountDialog(UINT templateId, CWnd* parent, int32_t room)
    : SVScorvoDialog(templateId, parent, false), room_(room) {}

BOOL SVMeasureCountDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    SetItemInt(MeasureCount::kCountEdit, 1);
    FocusItem(MeasureCount::kCountEdit);
    SendDlgItemMessageW(m_hWnd, MeasureCount::kCountEdit, EM_SETSEL, 0, -1);
    // FALSE tells Windows to keep the focus set above; TRUE would let it choose the control
    // itself.
    return FALSE;
}

void SVMeasureCountDialog::OnOK() {
    const int32_t count = GetItemInt(MeasureCount::kCountEdit);
    if (count < 0 || count > room_) {
        // A count that no document can take never reaches the measure commands.
        MessageBeep(MB_ICONEXCLAMATION);
        FocusItem(MeasureCount::kCountEdit);
        return;
    }
    EndDialog(static_cast<int>(count));
}

void SVMeasureCountDialog::OnCancel() {
    EndDialog(0);
}

int16_t RunMeasureCountDialog(CWnd* parent) {
    return RunCount(MeasureCount::kAppendTemplate, parent);
}

int16_t RunInsertCountDialog() {
    return RunCount(MeasureCount::kInsertTemplate, nullptr);
}

int16_t RunCountDialog() {
    return RunCount(MeasureCount::kCountTemplate, nullptr);
}
