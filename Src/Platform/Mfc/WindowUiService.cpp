/*
 * Answers the program's requests to the user with Qt dialogs, and passes work on the main window,
 * focus and window positions to the window core. Whatever would show something asks HasDisplay
 * first. Without a display, messages and refused choosers go to the standard error as one line,
 * and the caller gets an answer that lets it go on without a user. Progress windows are the only
 * state kept between calls, apart from the reason why the last address did not open:
 * OpenProgressWindow gives out a handle that SetProgress and CloseProgressWindow look up again.
 */
#include "Platform/Mfc/WindowUiService.h"

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/FileChooser.h"
#include "Platform/Mfc/QtText.h"
#include "Platform/Mfc/WindowInternals.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value && *value;
}

// One line on the standard error: what a window would have shown.
void PrintLine(std::u16string_view caption, const QString& text) {
    // simplified() turns line breaks and runs of spaces into single spaces, so a text of several
    // lines still prints as one.
    std::fprintf(stderr, "%s: %s\n", ToQ(caption).toUtf8().constData(), text.simplified().toUtf8().constData());
    // FatalExit ends the process with _Exit right after this, which need not write out buffered
    // output.
    std::fflush(stderr);
}

// A chooser cannot be shown without a display: the command that needed it stops here, saying so.
bool NoChooser(std::u16string_view title) {
    PrintLine(title.empty() ? std::u16string_view(u"scorvo") : title,
              QStringLiteral("no file or folder can be chosen without a display"));
    // Always false, so that a chooser can return this call directly as its own result.
    return false;
}

// The token of a progress window that is not shown.
int hiddenProgress;

// How long the desktop's opener is watched for a failure, and how often.
constexpr int kOpenerWatchMs = 1500, kOpenerPollMs = 50;

// The address handed to the desktop's opener (xdg-open) in a shell of its own, which writes the opener's exit
// status into a file of a private folder when it ends. An opener that ends within the moment with a failure has not
// opened it: its last words are the reason. One still running then waits for the browser it started, which shows
// the page; so does one that ended well.
bool OpenWithDesktopOpener(const QUrl& url, QString& failure) {
    // The folder and its files are deleted when this function returns, so the status and the words
    // must be read before then.
    const QTemporaryDir folder;
    if (!folder.isValid())
        return QDesktopServices::openUrl(url);
    const QString status = folder.filePath(QStringLiteral("status")), words = folder.filePath(QStringLiteral("words"));
    // The address and both paths arrive as $1 to $3 and are not pasted into the script, so the
    // shell does not interpret quotes or dollar signs in them. The status is written under another
    // name and then moved, so a file named status is complete as soon as it exists.
    const QString script = QStringLiteral("xdg-open \"$1\" 2>\"$2\"; echo $? >\"$3.part\" && mv \"$3.part\" \"$3\"");
    // The "sh" after the script fills $0; without it the address would land there and every
    // argument would be off by one.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), script, QStringLiteral("sh"), url.toString(), words, status}))
        return QDesktopServices::openUrl(url);
    QElapsedTimer watch;
    watch.start();
    // Looks up to about 30 times, 50 ms apart, and blocks the calling thread meanwhile. It ends as
    // soon as the status file is there.
    while (!QFileInfo::exists(status) && watch.elapsed() < kOpenerWatchMs)
        QThread::msleep(kOpenerPollMs);
    QFile file(status);
    // No status file means the opener is still running, which counts as success.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    if (file.readAll().trimmed() == "0")
        return true;
    QFile said(words);
    const QStringList lines = said.open(QIODevice::ReadOnly)
                                  ? QString::fromUtf8(said.readAll()).trimmed().split(QLatin1Char('\n'))
                                  : QStringList();
    // Only the last line is kept as the reason. It may be empty, so a false result can come
    // without one.
    failure = lines.isEmpty() ? QString() : lines.last().trimmed();
    return false;
}

} // namespace

bool EnvironmentNamesDisplay() {
    // Looks only at the environment and needs no application object. Any value of QT_QPA_PLATFORM
    // counts, even "offscreen", which HasDisplay reports as no display.
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

struct WindowUiService::Progress {
    // The key is the dialog's address. The QPointer turns null if the dialog is deleted elsewhere,
    // so deleting through it does nothing then.
    std::map<HWND, QPointer<QProgressDialog>> windows;
};

WindowUiService::WindowUiService() : progress_(std::make_unique<Progress>()) {}

WindowUiService::~WindowUiService() {
    for (auto& [handle, window] : progress_->windows)
        delete window.data();
}

bool WindowUiService::HasDisplay() {
    // The platform name is known only once the application object exists, so that has to come
    // first.
    WindowCore::EnsureApplication();
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool WindowUiService::OpenAddress(std::u16string_view address) {
    // Cleared first, so that a reason left from an earlier address does not outlast a success.
    openFailure_.clear();
    if (!HasDisplay()) {
        PrintLine(address, QStringLiteral("not opened without a display"));
        openFailure_ = u"there is no display";
        return false;
    }
    QString failure;
    if (OpenWithDesktopOpener(QUrl(ToQ(address)), failure))
        return true;
    openFailure_ = FromQ(failure);
    return false;
}

int WindowUiService::MessageBox(HWND, std::u16string_view text, std::u16string_view caption, UINT type) {
    if (!HasDisplay()) {
        PrintLine(caption, ToQ(text));
        // Without a display the answer is the box's default button, the same one that is
        // preselected below when the box is shown.
        return DefaultMessageBoxButton(type);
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
    // One table serves three steps: which buttons to show, which one is the default, and which
    // Win32 id belongs to the button pressed.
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
    // For standard buttons exec() returns the button's own value, which the loop below turns back
    // into an id.
    const int chosen = box.exec();
    for (const Choice& c : choices)
        if (c.button == chosen)
            return c.id;
    // Reached only if the result matches none of the offered buttons: IDCANCEL where there was a
    // choice, IDOK for a lone OK button.
    return choices.size() > 1 ? IDCANCEL : IDOK;
}

void WindowUiService::Beep(UINT) {
    if (HasDisplay())
        QApplication::beep();
}

bool WindowUiService::AskContinueOrRetry(std::u16string_view text) {
    if (!HasDisplay()) {
        PrintLine(u"scorvo", ToQ(text));
        // False means continue, so a run without a user does not keep retrying.
        return false;
    }
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(ToQ(text));
    QPushButton* retry = box.addButton(QMessageBox::Retry);
    QPushButton* go = box.addButton(QStringLiteral("&Continue"), QMessageBox::AcceptRole);
    box.setDefaultButton(go);
    box.exec();
    // Only a click on Retry gives true; closing the box in another way counts as continue.
    return box.clickedButton() == retry;
}

void WindowUiService::FatalExit(std::u16string_view text) {
    if (HasDisplay())
        QMessageBox::critical(nullptr, QStringLiteral("scorvo"), ToQ(text));
    else
        PrintLine(u"fatal", ToQ(text));
    // Ends the process at once with status 3, without running destructors or exit handlers.
    std::_Exit(3);
}

bool WindowUiService::ChooseFile(HWND, const FileQuestion& question, FileChoice& choice) {
    if (!HasDisplay())
        return NoChooser(question.title);
    FileChooser dialog(nullptr, question);
    // A choice the question refuses was explained to the user; a dialog that closed comes back where it was.
    while (dialog.exec() == QDialog::Accepted) {
        FileChoice chosen = dialog.Choice();
        // A choice the dialog reports as checked is not put to the question again, and a question
        // without an accept function takes any. The caller's choice is written only once one has
        // passed.
        if (!dialog.Checked() && question.accept && !question.accept(chosen.paths, chosen.filter))
            continue;
        choice = std::move(chosen);
        return true;
    }
    return false;
}

bool WindowUiService::ChooseFolder(HWND, std::u16string_view title, std::u16string_view initial,
                                   std::u16string& chosen) {
    if (!HasDisplay())
        return NoChooser(title);
    QFileDialog dialog(nullptr, ToQ(title), ToQ(initial));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = FromQ(dialog.selectedFiles().front());
    return true;
}

bool WindowUiService::ChooseColor(HWND, COLORREF initial, COLORREF* custom, int customCount, COLORREF& chosen) {
    if (!HasDisplay()) {
        PrintLine(u"scorvo", QStringLiteral("no colour can be chosen without a display"));
        return false;
    }
    // A COLORREF holds red in the lowest byte: 0x00336699 is red 0x99, green 0x66 and blue 0x33.
    // fromQ is the exact reverse.
    const auto toQ = [](COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    const auto fromQ = [](const QColor& c) {
        return static_cast<COLORREF>(c.red() | (c.green() << 8) | (c.blue() << 16));
    };
    // The dialog's own table of custom colours is the process's: the caller's is lent to it for the question.
    const int shared = std::min(customCount, QColorDialog::customCount());
    // Without a table, or with a count of 0 or less, nothing is lent and nothing is read back.
    for (int i = 0; custom && i < shared; ++i)
        QColorDialog::setCustomColor(i, toQ(custom[i]));
    QColorDialog dialog(toQ(initial), nullptr);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Read back even after a cancel, so custom colours the user has edited are kept, while chosen
    // changes only on OK.
    for (int i = 0; custom && i < shared; ++i)
        custom[i] = fromQ(QColorDialog::customColor(i));
    if (ok)
        chosen = fromQ(dialog.selectedColor());
    return ok;
}

bool WindowUiService::ChooseAudioFile(HWND, const AudioFileQuestion& question, std::u16string& chosen, int& kind) {
    if (!HasDisplay())
        return NoChooser(question.title);
    AudioFileChooser dialog(nullptr, question);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = FromQ(dialog.selectedFiles().front());
    kind = dialog.Kind();
    return true;
}

HWND WindowUiService::OpenProgressWindow(HWND, std::u16string_view title, std::u16string_view text) {
    // The token is not null, so it does not look like a failure. It is never put into the map, so
    // SetProgress answers "go on" for it and CloseProgressWindow ignores it.
    if (!HasDisplay())
        return reinterpret_cast<HWND>(&hiddenProgress);
    auto* window = new QProgressDialog(ToQ(text), QStringLiteral("Cancel"), 0, 100, nullptr);
    window->setWindowTitle(ToQ(title));
    window->setWindowModality(Qt::ApplicationModal);
    window->setMinimumDuration(0);
    // By default the dialog hides and resets itself on reaching its maximum. With both turned off
    // it stays at 100 until CloseProgressWindow.
    window->setAutoClose(false);
    window->setAutoReset(false);
    window->setValue(0);
    window->show();
    // The handle is the dialog's address in disguise and unknown to the window core, so it is good
    // only for SetProgress and CloseProgressWindow.
    const HWND handle = reinterpret_cast<HWND>(window);
    progress_->windows[handle] = window;
    return handle;
}

bool WindowUiService::SetProgress(HWND handle, int percent) {
    const auto found = progress_->windows.find(handle);
    // True means carry on: a window that is hidden, closed or already gone cannot have been
    // cancelled.
    if (found == progress_->windows.end() || !found->second)
        return true;
    QProgressDialog& window = *found->second;
    window.setValue(std::clamp(percent, 0, 100));
    // The caller is busy and not in the event loop, so events are handled here; this lets a click
    // on Cancel be noticed before wasCanceled is asked.
    QCoreApplication::processEvents();
    return !window.wasCanceled();
}

void WindowUiService::CloseProgressWindow(HWND handle) {
    const auto found = progress_->windows.find(handle);
    if (found == progress_->windows.end())
        return;
    delete found->second.data();
    progress_->windows.erase(found);
}

HWND WindowUiService::MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

unsigned WindowUiService::DisableMainWindows(HWND owner) {
    HWND main = MainWindow();
    // A main window that is already disabled gives 0, so the matching EnableMainWindows leaves it
    // as it was found. The owner itself is not disabled either.
    if (!main || main == owner || !IsWindowEnabled(main))
        return 0;
    EnableWindow(main, FALSE);
    // Bit 0 stands for the main window. The result must be passed to EnableMainWindows, which acts
    // only if that bit is set.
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

bool WindowUiService::GetWindowPlace(HWND window, RECT& place) {
    return window && ::GetWindowRect(window, &place);
}

bool WindowUiService::MoveWindowTo(HWND window, int x, int y) {
    // The zero size is ignored because of SWP_NOSIZE; the other flags leave the stacking order and
    // the active window alone.
    return window && ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE WindowUiService::PrimaryScreenSize() {
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
