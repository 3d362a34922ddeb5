#include "Platform/Mfc/WindowUiService.h"

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/WindowInternals.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

QString ToQ(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool EnvironmentNamesDisplay() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool WindowUiService::HasDisplay() {
    WindowCore::EnsureApplication();
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool WindowUiService::OpenAddress(std::u16string_view address) {
    if (!HasDisplay())
        return RecordingUiService::OpenAddress(address);
    return QDesktopServices::openUrl(QUrl(ToQ(address)));
}

int WindowUiService::MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    if (!HasDisplay()) {
        const int answer = RecordingUiService::MessageBox(owner, text, caption, type);
        std::fprintf(stderr, "%s: %s\n", ToQ(caption).toUtf8().constData(),
                     ToQ(text).simplified().toUtf8().constData());
        return answer;
    }
    QMessageBox box;
    box.setWindowTitle(ToQ(caption));
    box.setText(ToQ(text));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    const int defaultId = DefaultMessageBoxButton(type);
    for (const Choice& c : choices)
        if (c.id == defaultId)
            box.setDefaultButton(c.button);
    const int chosen = box.exec();
    for (const Choice& c : choices)
        if (c.button == chosen)
            return c.id;
    return choices.size() > 1 ? IDCANCEL : IDOK;
}

HWND WindowUiService::MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

unsigned WindowUiService::DisableMainWindows(HWND owner) {
    HWND main = MainWindow();
    if (!main || main == owner || !IsWindowEnabled(main))
        return 0;
    EnableWindow(main, FALSE);
    return 1;
}

void WindowUiService::EnableMainWindows(unsigned mask) {
    if (HWND main = MainWindow(); main && (mask & 1))
        EnableWindow(main, TRUE);
}

void WindowUiService::CloseMainWindow() {
    if (HWND main = MainWindow())
        PostMessageW(main, WM_CLOSE, 0, 0);
}

HWND WindowUiService::GetFocusWindow() {
    return ::GetFocus();
}

void WindowUiService::SetFocusWindow(HWND window) {
    ::SetFocus(window);
}
