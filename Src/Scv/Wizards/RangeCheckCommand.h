#pragma once
// Utilities > Fit to Instrument Range: the selected staff's notes moved by octaves into the range of the staff's
// instrument for the player's level chosen in a dialog, as one undoable edit.

#include "Scv/Dialogs/ScorvoDialog.h"

namespace RangeCheckIds {
inline constexpr UINT kTemplate = 58650;
inline constexpr int kBeginning = 58651, kIntermediate = 58652, kAdvanced = 58653;
inline constexpr int kWholePiece = 58654;
} // namespace RangeCheckIds

class SVRangeCheckDialog : public SVScorvoDialog {
public:
    explicit SVRangeCheckDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Expertise levels from 0 (beginning); the last choice is offered again.
    int level = 1;
    bool wholePiece = false;
};

// The command is offered with a selection in a score.
bool CanFitToInstrumentRange();
// False when the dialog is cancelled, nothing is selected or the staff's instrument has no range.
bool RunFitToInstrumentRange(CWnd* parent);
