#pragma once
// The question the upgrade of an older file asks once when staves were hidden by leaving them out of systems:
// leave that music as it is (1663) or hide it with staff styles (1664).

#include "Scv/Dialogs/ScorvoDialog.h"

namespace HiddenMusic {
inline constexpr UINT kTemplate = 1858;
inline constexpr int kLeaveUnconverted = 1663;
inline constexpr int kConvert = 1664;
} // namespace HiddenMusic

class SVHiddenMusicDialog : public SVScorvoDialog {
public:
    explicit SVHiddenMusicDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
};
