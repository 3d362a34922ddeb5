#include "Scv/Win/Shell/PdfReaderDialog.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Platform/Win32/ShellOpen.h"
#include "Scv/Win/Prefs/UpdateCheck.h"

namespace {

// The shell's "association incomplete" answer, beside SE_ERR_NOASSOC.
constexpr INT_PTR kAssociationIncomplete = 27;

} // namespace

void SVGetPdfReaderDialog::OnOK() {
    OpenStringWithShell(linkString_, true);
    SVScorvoDialog::OnOK();
}

void RunGetPdfReaderDialog() {
    SVGetPdfReaderDialog dialog;
    dialog.DoModal();
}

bool IsNoHandlerResult(INT_PTR result) {
    return result == SE_ERR_NOASSOC || result == kAssociationIncomplete;
}

// Registered to build the notice without showing it; no check.
SCV_TEST(DownloadPdfReader, Scorvo) {
    SVGetPdfReaderDialog dialog;
}
