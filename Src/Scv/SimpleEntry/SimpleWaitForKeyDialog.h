#pragma once
// A dialog that waits for one key stroke: its prompt in item 1371; the first key pressed (on the dialog or on one of
// its buttons) is recorded with the modifiers held and closes it, Esc as Cancel and any other key as OK.

#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Tools/ToolMessageRecords.h"

namespace SimpleWaitForKey {
inline constexpr UINT kTemplate = 1599;
inline constexpr int kPromptItem = 1371;
} // namespace SimpleWaitForKey

// A button that hands every key-down to its dialog, so that the key waited for is not taken by the button.
class SVWaitDlgButton : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SVSimpleWaitforKeyDlg : public SVScorvoDialog {
public:
    SVSimpleWaitforKeyDlg(UINT promptStringId, CWnd* parent);
    BOOL OnInitDialog() override;
    // The key recorded, with kVirtualKeyMark, and Ctrl, Shift, Caps Lock and Num Lock as they were.
    LRESULT OnKeyDown(WPARAM key, LPARAM);

    TM_KEYDOWN_DATA key;

    DECLARE_MESSAGE_MAP()

private:
    UINT promptStringId_;
    SVWaitDlgButton ok_, cancel_;
};
