#pragma once
// The note shown before the export of accompaniment files for the practice product, with a check box to stop
// showing it (the setting "TKSAccompSplash": true shows the note).

#include "Scv/Dialogs/ScorvoDialog.h"

namespace AccompSplash {
inline constexpr UINT kTemplate = 57337;
inline constexpr int kDoNotShowAgain = 57291;
} // namespace AccompSplash

class TutorioAccompSplashDialog : public SVScorvoDialog {
public:
    explicit TutorioAccompSplashDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};

// Whether the note is to be shown before the export (it is until the user asks otherwise).
bool ShouldShowAccompSplash();
