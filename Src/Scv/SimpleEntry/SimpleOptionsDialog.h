#pragma once
// The Simple Entry options dialog: a check box for each Simple Entry option and the choice of the keyboard shortcut
// set; OK writes the options and makes the chosen set the current one, Cancel changes nothing.

#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Win/Prefs/ShortcutTables.h"

#include <vector>

namespace SimpleOptions {
inline constexpr UINT kTemplate = 57336;
// The boxes, each showing one option (by the Simple menu item that toggles the same option): 57278 27001,
// 57280 27002, 57279 27004, 57281 27005, 57282 its tablature twin, 1364 27193, 1367 27194, 57283 27195.
inline constexpr int kCheckCapacityBox = 57278, kFillWithRestsBox = 57279, kPlayNotesBox = 57280,
                     kClickKeepsSelectionBox = 57281, kTabClickKeepsSelectionBox = 57282, kCaretBox = 57283,
                     kCaretFollowBox = 1364, kFillGapsBox = 1367;
// The popup of the shortcut sets.
inline constexpr int kShortcutSetPopup = 57215;
} // namespace SimpleOptions

class SVSimpleOptionsDialog : public SVScorvoDialog {
public:
    explicit SVSimpleOptionsDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The two click-keeps-selection boxes are offered only while the caret box is clear.
    void OnCaretBox();

    DECLARE_MESSAGE_MAP()

private:
    void FillShortcutSets();
    void EnableClickBoxes();

    DlgPopupControl shortcutSets_;
    // The chosen set (0: the first).
    int chosen_ = 0;
    // Copies of the sets of the shortcut file, in order (the built-in set alone when the file has none).
    std::vector<SVCommandTable> tables_;
};

// Runs the dialog modally; whether it closed with OK.
bool RunSimpleOptionsDialog(CWnd* parent = nullptr);
