#pragma once
// The notice shown when nothing on this computer opens PDF files: OK opens the download page of a PDF reader in
// the web browser (through the desktop's opener), Cancel closes it. Nothing is downloaded or run by the program.

#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Dialogs/ScorvoDialog.h"

namespace PdfReaderDialogIds {
inline constexpr UINT kTemplate = 60009;
} // namespace PdfReaderDialogIds

class SVGetPdfReaderDialog : public SVScorvoDialog {
public:
    SVGetPdfReaderDialog() : SVScorvoDialog(PdfReaderDialogIds::kTemplate, nullptr, false) {}
    // The page's address opened (a failure is told in an alert); the dialog closes either way.
    void OnOK() override;

private:
    // The string whose text is the page's address.
    UINT linkString_ = LibraryString::PdfReaderDownloadAddress;
};

// Runs the notice modally, without a parent.
void RunGetPdfReaderDialog();
// Whether the shell's answer to an open request says that no program is set up to open the file's kind.
bool IsNoHandlerResult(INT_PTR result);
