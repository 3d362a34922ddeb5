#pragma once
// Document > Document Options: the sheet of the document's option pages, chosen from a list, with the measurement
// unit of its distances, Help, and a library of document options loaded into the document or saved from it. OK and
// Apply write each changed page back as one undoable edit.

#include "Scv/ScoreDialogs/OptionPropertyPage.h"

#include <memory>
#include <vector>

namespace DocumentOptionsSheet {
inline constexpr int kUnitsCombo = 8188, kApply = 12321, kHelp = 32000;
inline constexpr UINT kCaptionPrefix = 7102;
inline constexpr UINT kHelpText = 8218, kLoadText = 8219, kSaveText = 8220, kUnitsText = 8221;
inline constexpr WORD kLoadWarning = 6093, kSaveWarning = 6094;
// The page the repeat tool's command asks for (none of the sheet's).
inline constexpr UINT kRepeatPage = 5065;
} // namespace DocumentOptionsSheet

class SVDocumentOptionsDlg : public SVScvListPropertySheet {
public:
    explicit SVDocumentOptionsDlg(UINT requestedPage);
    ~SVDocumentOptionsDlg() override;

    BOOL OnInitDialog() override;
    void OnListSelect() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnUnitsChange();
    void OnLoadLibrary();
    void OnSaveLibrary();
    void OnApplyNow();

    std::vector<std::unique_ptr<SVScvOptionPropertyPage>> pages;

private:
    void CreateExtraControls();
    SVScvOptionPropertyPage* ActiveOptionPage();
};

// Runs the sheet modally over the main window, opening on the page of the template id (or on the one shown last);
// the score views are redrawn after OK. Whether it ended with OK.
bool RunDocumentOptions(UINT requestedPage);

// The settings of the library warnings: "Settings" "DOShowLoadLibMessage" and "DOShowSaveLibMessage".
bool IsLoadLibWarningOn();
void SetLoadLibWarningOn(bool on);
bool IsSaveLibWarningOn();
void SetSaveLibWarningOn(bool on);

// How the grids page shows the rulers of the main window when it turns the guides on; the program's frame sets it.
void SetDocumentOptionsRulersShower(void (*show)());

// The three zoom presets of the View menu (1-3; any other number reads preset 1, and is not set).
int16_t GetZoomPreset(int n);
void SetZoomPreset(int n, int16_t value);
