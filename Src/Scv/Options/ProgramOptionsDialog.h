#pragma once
// Edit > Program Options: the sheet of the program's own settings, its pages chosen from a list (Save, Edit,
// Folders, Palettes and Background, New, Open, View, Display Colors), with Help and Apply. OK and Apply write the
// changed pages into the program options and the settings file at once; nothing is written into a document and nothing
// can be undone.

#include "Scv/Options/ProgramOptionPages.h"

namespace ProgramOptionsSheet {
// The score view's command opens the sheet asking for the View page.
inline constexpr UINT kViewCommand = 60302;
inline constexpr int kApply = 12321, kHelp = 32000;
} // namespace ProgramOptionsSheet

class SVProgramOptionsDlg : public SVScvListPropertySheet {
public:
    explicit SVProgramOptionsDlg(UINT requestedPage);

    BOOL OnInitDialog() override;
    void OnListSelect() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnApplyNow();

    SVSaveOptionsPage savePage;
    SVEditOptionsPage editPage;
    SVFolderOptionsPage folderPage;
    SVPalettesBackgroundPage palettesPage;
    SVNewOptionsPage newPage;
    SVOpenOptionsPage openPage;
    SVViewOptionsPage viewPage;
    SVDisplayColorsOptionsPage colorsPage;

private:
    void CreateButtons();
    SVProgramOptionPage* ActiveOptionPage();
};

// Who opens the sheet decides what follows it: the main frame saves the options after OK and refreshes the views
// in every case, the launch window only saves them, the score view's command does neither.
enum class ProgramOptionsOpener { MainFrame, LaunchWindow, ScoreView };
// Runs the sheet modally over the main window; whether it ended with OK.
bool RunProgramOptions(ProgramOptionsOpener opener);
