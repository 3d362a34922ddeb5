#pragma once
// The six switches of the file maintenance check, one check box each; every switch is on when the program starts.
// OK stores the boxes into the switches, Cancel leaves them.

#include "Scv/Dialogs/ScorvoDialog.h"

#include <array>
#include <cstdint>

namespace DataCheckFileMaint {
inline constexpr UINT kTemplate = 57331;
// The boxes in the order of the switches.
inline constexpr int kBoxes[] = {57194, 57193, 57197, 57196, 57195, 57198};
inline constexpr int kSwitches = static_cast<int>(sizeof kBoxes / sizeof kBoxes[0]);
} // namespace DataCheckFileMaint

// The program-wide switches (1 = on).
std::array<uint8_t, DataCheckFileMaint::kSwitches>& DataCheckFileMaintFlags();

class SVDataCheckFileMaintDialog : public SVScorvoDialog {
public:
    explicit SVDataCheckFileMaintDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
};
