// The about box of the harmonizer: four lines about the accompaniment program whose harmony the plug-in uses, and
// two buttons that open its web page.

#include "Scv/PlugIns/AutoHarmonizer/HarmonizerForm.h"

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"
#include "Scv/PlugIns/Support/PdkApi.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ShellOpen.h"
#include "Platform/Win32/WinMessages.h"

#include <string>

namespace autoharm {
namespace {

using M = TMoreInfoForm;
// ShowMoreInfoForm builds the form on its stack and hands its address to the modal dialog call.
// MoreInfoProc gets that address back as its user pointer with each message and turns messages
// into calls on the form. The window handle comes in with WM_INITDIALOG, and the other methods
// work through it, so Attach has to run first. Each button ends the dialog, the web ones after the
// address has gone to the desktop's opener.
constexpr int kLabels = 4;

intptr_t MoreInfoProc(HWND box, UINT message, WPARAM wParam, LPARAM, void* user) {
    auto* form = static_cast<TMoreInfoForm*>(user);
    if (!form)
        return 0;
    if (message == WM_INITDIALOG) {
        // FormShow finds the labels through box_, which Attach sets, so these two calls cannot
        // change places.
        form->Attach(box);
        form->FormShow();
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case M::OKButton:
    // Escape and the close box arrive as IDCANCEL and end the box just as OK does.
    case IDCANCEL:
        form->OKButtonClick();
        return 1;
    case M::WebButton:
        form->WebButtonClick();
        return 1;
    case M::CheckUpgradesButton:
        form->CheckUpgradesButtonClick();
        return 1;
    default:
        return 0;
    }
}

} // namespace

void TMoreInfoForm::Attach(HWND box) {
    box_ = box;
    ApplyFormScaling(box);
}

void TMoreInfoForm::FormShow() {
    for (int i = 0; i < kLabels; ++i) {
        // String ids and control ids both run in sequence, so i = 2 puts string kAboutLine1 + 2
        // into control Label1 + 2.
        const std::u16string text = AnsiToWide(LoadPluginString(kAboutLine1 + static_cast<unsigned>(i)));
        SetWindowTextW(GetDlgItem(box_, Label1 + i), text.c_str());
    }
}

void TMoreInfoForm::OKButtonClick() {
    pdk::SX_EndDialog(box_, kVersion);
}

void TMoreInfoForm::WebButtonClick() {
    OpenWebPage(box_, LoadPluginString(kWebAddress));
    pdk::SX_EndDialog(box_, kVersion);
}

void TMoreInfoForm::CheckUpgradesButtonClick() {
    WebButtonClick();
}

std::string WebAddressToOpen(const std::string& address) {
    std::string upper = address;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // The test reads an upper-case copy, so the letter case of the address does not matter and the
    // returned text keeps its own. The rfind from position 0 matches at the very start alone.
    if (upper.find("HTTP://") == std::string::npos && upper.rfind("WWW", 0) == 0)
        return "http://" + address;
    return address;
}

int32_t OpenWebPage(HWND owner, const std::string& address) {
    // The desktop's own opener takes the address; no browser program is started by name.
    const INT_PTR result = ShellExecuteA(owner, "open", WebAddressToOpen(address).c_str(), nullptr, nullptr, 1);
    return static_cast<int32_t>(result);
}

void ShowMoreInfoForm(HWND owner) {
    TMoreInfoForm form;
    pdk::SX_Dialog(kAboutBoxId, MoreInfoProc, owner ? owner : Globals().hostWindow, 1, &form, 0, kVersion);
}

} // namespace autoharm
