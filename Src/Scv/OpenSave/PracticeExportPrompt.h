#pragma once
// The message shown before a document is saved for the practice product, with a check box that stops it from being
// shown again.

#include "Scv/Dialogs/ScorvoDialog.h"

namespace PracticeExportIds {
inline constexpr UINT kTemplate = 1576;
inline constexpr int kDontShowAgain = 1250;
} // namespace PracticeExportIds

class TutorioExportDocs : public SVScorvoDialog {
public:
    explicit TutorioExportDocs(CWnd* parent);
    // The box checked stops later messages; Cancel writes nothing.
    void OnOK() override;
};

// The message unless the user stopped it; false when the user cancelled the save. A message that cannot be shown
// does not stop the save.
bool ShowPracticeExportMessage(CWnd* parent);
