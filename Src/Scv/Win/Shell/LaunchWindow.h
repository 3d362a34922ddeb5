#pragma once
// The launch window: the panel that greets the user when the program starts without a file (and whenever the user
// asks for it, Window > Launch Window). Its buttons choose a way to begin: the setup wizard, the default document, a
// template with the wizard's remaining pages, a scan, an open dialog, a recent file, an XML score file. The window only
// records the choice and closes, so that the dialog that follows runs with the window gone; it also opens the Program
// Options over itself and the help topics, and shows the tip of the day.

#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Win/Shell/TipOfTheDay.h"

#include <string>
#include <vector>

namespace LaunchWindow {
inline constexpr UINT kTemplate = 1630;
// The buttons that choose, in the order of their choice codes 2-9.
inline constexpr int kNewWithWizard = 1165, kNewDefault = 1166, kNewFromTemplate = 1167, kNothing = 1168;
inline constexpr int kScan = 1169, kOpen = 1171, kRecent = 1445, kImportXml = 1173;
// The buttons that act without closing: the Program Options, three help topics, the close button.
inline constexpr int kProgramOptions = 1175, kHelpIndex = 1176, kHelpStarted = 1177, kHelpTroubleshooting = 1468;
inline constexpr int kClose = 1178;
// The tip of the day with its previous and next buttons.
inline constexpr int kTipText = 1447, kPreviousTip = 1448, kNextTip = 1449;
} // namespace LaunchWindow

// What the window chose; carried out once it is closed.
enum class LaunchChoice {
    None = 1,
    SetupWizard = 2,
    DefaultDocument = 3,
    TemplateWithWizard = 4,
    Nothing = 5,
    Scan = 6,
    Open = 7,
    Recent = 8,
    ImportXml = 9,
};

class ScorvoLaunchDialog : public SVScorvoDialog {
public:
    // The recent files the window lists, newest first.
    explicit ScorvoLaunchDialog(std::vector<std::u16string> recentFiles);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    LaunchChoice choice = LaunchChoice::None;
    // The recent file chosen (its index in the list given), for LaunchChoice::Recent.
    int recentIndex = -1;

private:
    void Choose(LaunchChoice chosen);
    void OnRecentChoice();
    std::vector<std::u16string> recentFiles_;
    TipReader tips_;
    bool recentEmpty_ = true;
};

// Runs the window modally and carries out its choice.
void ShowLaunchWindow();
// The start without a file: what the start action option says (the launch window unless it names a command).
void RunStartAction();
