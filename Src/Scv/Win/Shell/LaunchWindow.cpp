/*
 * Fills the launch dialog, records the button or recent file picked in it, and carries that pick
 * out after the dialog object is destroyed. Most picks become a WM_COMMAND sent to the main
 * window, so they run the same handlers as the menu; a recent file goes straight to the
 * application object. The recent list is read once before the dialog runs, and the same order
 * serves both the combo box and the later lookup by index. RunStartAction is the other way in: it
 * sends a command directly or falls back to the window, depending on a program option.
 */
#include "Scv/Win/Shell/LaunchWindow.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Options/ProgramOptionsDialog.h"
#include "Scv/Printing/ScanImport.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Wizards/SetupWizard.h"

namespace {

namespace Launch = LaunchWindow;

// The commands of the main window that the choices and the start action route.
// The recent list's two first entries: a heading and the prompt shown until a file is chosen.
constexpr int kRecentPromptEntry = 1, kFirstRecentEntry = 2;
// The start action that opens nothing: the program waits on its empty main window.
constexpr int32_t kStartWithNothing = 5;

// LaunchChoice::Recent has no row here, because it comes from a combo box selection and needs an
// index as well; OnRecentChoice sets it.
struct ChoiceButton {
    int button;
    LaunchChoice choice;
};
constexpr ChoiceButton kChoiceButtons[] = {
    {Launch::kNewWithWizard, LaunchChoice::SetupWizard},
    {Launch::kNewFromTemplate, LaunchChoice::TemplateWithWizard},
    {Launch::kNewDefault, LaunchChoice::DefaultDocument},
    {Launch::kNothing, LaunchChoice::Nothing},
    {Launch::kScan, LaunchChoice::Scan},
    {Launch::kOpen, LaunchChoice::Open},
    {Launch::kImportXml, LaunchChoice::ImportXml},
    {Launch::kClose, LaunchChoice::None},
};

// Maps a button to the string resource that holds its topic number. Two buttons may share one
// topic, as the first two rows do.
struct HelpButton {
    int button;
    UINT topicString;
};
constexpr HelpButton kHelpButtons[] = {
    {Launch::kHelpIndex, LibraryString::HelpTopicIndex},
    {Launch::kHelpStarted, LibraryString::HelpTopicIndex},
    {Launch::kHelpTroubleshooting, LibraryString::HelpTopicTroubleshooting},
};

// A help topic's number as its string holds it in decimal.
int TopicNumber(const WCHAR* text) {
    // Reading stops at the first character that is not a digit, so "12a" gives 12 and an empty
    // string gives 0. The limit is tested before each digit is added: 99999 still takes one more
    // and becomes at most 999999, then the loop ends, so the int cannot overflow.
    int number = 0;
    for (; *text >= u'0' && *text <= u'9' && number < 100000; ++text)
        number = number * 10 + (*text - u'0');
    return number;
}

// SendMessage returns only after the command's handler has finished, including a modal dialog that
// the handler runs. Without a main window the command is dropped.
void RouteToMainWindow(UINT command) {
    if (CWnd* main = AfxGetMainWnd())
        ::SendMessageW(main->m_hWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// Empty entries are left out, so positions in the result can differ from positions in the
// application's own list. An index is meaningful only against the vector returned here.
std::vector<std::u16string> ApplicationRecentFiles() {
    std::vector<std::u16string> files;
    if (CWinApp* app = AfxGetApp())
        for (const CString& path : app->RecentFiles())
            if (!path.IsEmpty())
                files.push_back(path.Str());
    return files;
}

void OpenRecentFile(const std::vector<std::u16string>& files, int index) {
    // An index outside the list, such as the initial -1, leads to the open dialog instead of a
    // file.
    if (index < 0 || index >= static_cast<int>(files.size())) {
        RouteToMainWindow(kCmdFileOpen);
        return;
    }
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(files[static_cast<size_t>(index)].c_str());
}

} // namespace

ScorvoLaunchDialog::ScorvoLaunchDialog(std::vector<std::u16string> recentFiles)
    : SVScorvoDialog(Launch::kTemplate, nullptr, true), recentFiles_(std::move(recentFiles)) {}

// Resets the choice, so a dialog that ends without Choose reports None. Combo entries 0 and 1 are
// the heading and the prompt; file i of recentFiles_ stands at entry i + 2, which OnRecentChoice
// relies on, so the combo must keep the order of insertion.
BOOL ScorvoLaunchDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    choice = LaunchChoice::None;
    HWND combo = ::GetDlgItem(m_hWnd, Launch::kRecent);
    WCHAR text[MAX_PATH] = {};
    for (UINT id : {LibraryString::LaunchRecentHeading, LibraryString::LaunchRecentPrompt}) {
        LoadStringResource(id, text, MAX_PATH);
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // A path without a file name ends the list rather than being skipped. Skipping file 1 would
    // put file 2 at entry 3, which maps back to index 1, and the wrong file would open.
    for (const std::u16string& path : recentFiles_) {
        const WCHAR* name = FindPathFileName(path.c_str());
        if (name[0] == 0)
            break;
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // Two entries or fewer means that only the heading and prompt were added.
    recentEmpty_ = ::SendMessageW(combo, CB_GETCOUNT, 0, 0) <= kFirstRecentEntry;
    ::SendMessageW(combo, CB_SETCURSEL, kRecentPromptEntry, 0);
    if (recentEmpty_)
        ::EnableWindow(combo, FALSE);
    SetItemTextW(Launch::kTipText, tips_.Tip().c_str());
    EnableItem(Launch::kPreviousTip, tips_.HasFile());
    EnableItem(Launch::kNextTip, tips_.HasFile());
    return TRUE;
}

// The result travels in the choice field; ShowLaunchWindow does not look at the value DoModal
// returns.
void ScorvoLaunchDialog::Choose(LaunchChoice chosen) {
    choice = chosen;
    EndDialog(IDOK);
}

void ScorvoLaunchDialog::OnRecentChoice() {
    if (recentEmpty_) {
        AlertBox(m_hWnd, MB_ICONERROR, LibraryString::LaunchNoRecentFilesAlert);
        return;
    }
    const int entry = static_cast<int>(::SendDlgItemMessageW(m_hWnd, Launch::kRecent, CB_GETCURSEL, 0, 0));
    // The heading, the prompt and CB_ERR (-1, no selection) are not files: the prompt is selected
    // again and the window stays open. CB_SETCURSEL sends no CBN_SELCHANGE, so this does not call
    // the handler again.
    if (entry < kFirstRecentEntry) {
        ::SendDlgItemMessageW(m_hWnd, Launch::kRecent, CB_SETCURSEL, kRecentPromptEntry, 0);
        return;
    }
    // Entry 4 is file 2. The index is stored before Choose ends the dialog.
    recentIndex = entry - kFirstRecentEntry;
    Choose(LaunchChoice::Recent);
}

BOOL ScorvoLaunchDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == Launch::kRecent) {
        // Other notifications of the combo box, such as its dropping down or gaining focus, are
        // consumed without effect.
        if (code == CBN_SELCHANGE)
            OnRecentChoice();
        return TRUE;
    }
    for (const ChoiceButton& b : kChoiceButtons)
        if (id == b.button && code == BN_CLICKED) {
            Choose(b.choice);
            return TRUE;
        }
    if ((id == Launch::kNextTip || id == Launch::kPreviousTip) && code == BN_CLICKED) {
        if (id == Launch::kNextTip)
            tips_.NextTip();
        else
            tips_.PreviousTip();
        SetItemTextW(Launch::kTipText, tips_.Tip().c_str());
        return TRUE;
    }
    if (id == Launch::kProgramOptions && code == BN_CLICKED) {
        // The options open on top of this window, which stays open with its choice unchanged.
        RunProgramOptions(ProgramOptionsOpener::LaunchWindow);
        return TRUE;
    }
    for (const HelpButton& b : kHelpButtons)
        if (id == b.button && code == BN_CLICKED) {
            WCHAR topic[16] = {};
            LoadStringResource(b.topicString, topic, 16);
            if (SVScorvoApp* app = GetScorvoApp())
                app->OpenHelpTopic(TopicNumber(topic));
            return TRUE;
        }
    return SVScorvoDialog::OnCommand(wParam, lParam);
}

// The list is copied into the dialog and also kept here, so the index that comes back still finds
// its path after the dialog is gone.
void ShowLaunchWindow() {
    const std::vector<std::u16string> recent = ApplicationRecentFiles();
    LaunchChoice choice = LaunchChoice::None;
    int recentIndex = -1;
    {
        // The inner block destroys the dialog before the switch, so both results are copied out
        // first.
        ScorvoLaunchDialog window(recent);
        window.DoModal();
        choice = window.choice;
        recentIndex = window.recentIndex;
    }
    switch (choice) {
    case LaunchChoice::SetupWizard:
        RouteToMainWindow(kCmdFileNewDocumentWithSetupWizard);
        break;
    case LaunchChoice::TemplateWithWizard:
        RouteToMainWindow(kCmdFileNewDocumentFromTemplate);
        break;
    case LaunchChoice::DefaultDocument:
        RouteToMainWindow(kCmdFileNewDefaultDocumentAlias);
        break;
    case LaunchChoice::Scan:
        RouteToMainWindow(kCmdScanAndImport);
        break;
    case LaunchChoice::Open:
        RouteToMainWindow(kCmdFileOpen);
        break;
    case LaunchChoice::Recent:
        OpenRecentFile(recent, recentIndex);
        break;
    case LaunchChoice::ImportXml:
        RouteToMainWindow(kCmdFileImport);
        break;
    // Both None (closed) and Nothing end here: no command is sent.
    default:
        break;
    }
}

// The option's numbers are not LaunchChoice values: 1 is the setup wizard here but None there, and
// 4 is the open dialog here but the template there. A value outside 1 to 5, including 0, shows the
// launch window.
void RunStartAction() {
    switch (GetProgramOptionSlot(OptionSlot::StartAction)) {
    case 1:
        RouteToMainWindow(kCmdFileNewDocumentWithSetupWizard);
        break;
    case 3:
        RouteToMainWindow(kCmdFileNewDocumentFromTemplate);
        break;
    case 2:
        RouteToMainWindow(kCmdFileNewDefaultDocumentAlias);
        break;
    case 4:
        RouteToMainWindow(kCmdFileOpen);
        break;
    case kStartWithNothing:
        break;
    default:
        ShowLaunchWindow();
        break;
    }
}
