#pragma once
// The notice shown when nothing on this computer opens PDF files: it names the Debian package of a PDF reader to
// install. Nothing is downloaded or run.

#include "Scv/Dialogs/ScorvoDialog.h"

namespace PdfReaderDialogIds {
inline constexpr UINT kTemplate = 60009;
} // namespace PdfReaderDialogIds

class SVGetPdfReaderDialog : public SVScorvoDialog {
public:
    SVGetPdfReaderDialog() : SVScorvoDialog(PdfReaderDialogIds::kTemplate, nullptr, false) {}
};

// Runs the notice modally, without a parent.
void RunGetPdfReaderDialog();
// Whether the shell's answer to an open request says that no program is set up to open the file's kind.
bool IsNoHandlerResult(INT_PTR result);
