#pragma once
// The setup wizard, the way a new score is made from scratch: four pages choose the ensemble, the document style
// and the paper; the instruments; the title texts; the time signature, key, tempo marking, pickup and number of
// measures. On Finish the caller makes the score from what the pages hold (SetupWizardDocument.h).

#include "Scv/MeasureEdits/Pickup.h"
#include "Scv/Wizards/ChooseInstrumentsPage.h"
#include "Scv/Wizards/WizardChoices.h"
#include "Scv/Wizards/WizardFileInfoPage.h"
#include "Scv/Wizards/WizardPageSize.h"
#include "Scv/Wizards/WizardSheet.h"

#include <string>
#include <vector>

namespace SetupWizardIds {
inline constexpr UINT kTemplatePage = 6099, kInstrumentsPage = 1569, kScoreSettingsPage = 6101;
// The first page.
inline constexpr int kEnsembles = 1542, kStyles = 1543, kDescription = 1194, kKeepStyle = 1547;
inline constexpr int kScoreSize = 11, kScorePortrait = 12, kScoreLandscape = 13;
inline constexpr int kPartsSize = 50061, kPartsPortrait = 50062, kPartsLandscape = 50063;
// The instruments page's own items.
inline constexpr int kBlankStaff = 13, kEnsembleName = 1550, kSeparateChannels = 60000;
// The score settings.
inline constexpr int kKeyPreview = 3, kKeyScrollBar = 4, kKeyMode = 5, kTempoMarking = 1163, kPickup = 1164,
                     kTempoText = 1382, kBeatsPerMinute = 1165, kBeatUnit = 21, kMeasureCount = 1549;
inline constexpr int kFirstPlainPickup = 82, kLastPlainPickup = 86, kFirstDottedPickup = 90, kLastDottedPickup = 94;
inline constexpr UINT kKeyModeList = 1021, kBeatUnitList = 439;
inline constexpr int kFewestMeasures = 1, kMostMeasures = 1000, kDefaultMeasures = 31;
} // namespace SetupWizardIds

class SetupWizardInstruments;

// One node of the document style tree: the folder, or a style (an empty name is the program's default document).
struct DocumentStyleNode {
    std::string name;
    bool folder = false;
};

// A score file that the full program created (and saved, or saved by a program of no known product): another
// product's score is not offered as a style.
bool IsListableStyleFile(const std::u16string& path);
// The file of the name in the pattern's folder (the pattern up to its first "*") is a listable style.
bool IsDocumentStyleFile(const std::u16string& pattern, const std::string& name);
// The style files of a folder: listable score files, by name.
std::vector<std::string> ListDocumentStyles(const std::u16string& folder);
// The styles of the document-style folder; false when there is no such folder.
bool FillDocumentStyleList(std::vector<std::string>& styles);
// The default document of the default-files folder when the user keeps one there, else empty: the program's own
// new document is the default style.
std::u16string DefaultDocumentFile();
// The default document, when there is one, must be a score: else an information box names it and false.
bool CheckDefaultMusicFontFile(HWND owner);

class SetupWizardTemplate : public SVWizardPage {
public:
    SetupWizardTemplate(kvLib::kvINIFile* ensembles, std::vector<std::string> styles);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnStyleTreeChanged(NMHDR*, LRESULT* result);

    const std::string& GetEnsembleName() const { return ensembleName; }
    std::string GetEnsembleDocStyle() const;
    // The style the score is made from: its file, empty for the default document.
    const std::u16string& GetChosenStylePath() const { return chosenStylePath; }

    WizardPageSize pageSizes;
    SetupWizardInstruments* instruments = nullptr;
    int ensembleIndex = 0;
    std::string ensembleName;
    std::string chosenStyleName;
    std::u16string chosenStylePath;

    // The ensemble chosen last, for the rest of the run.
    static int& LastEnsembleIndex();

    DECLARE_MESSAGE_MAP()

private:
    void OnEnsembleChosen();
    void OnStyleChosen();
    void OnKeepStyle();
    void UpdateKeepButton();
    void MarkStyle(bool mark);
    HTREEITEM FindStyleItem(const std::string& name) const;
    const DocumentStyleNode* SelectedNode() const;
    void SetItemText(HTREEITEM item, const std::string& text);

    kvLib::kvINIFile* ensembles_;
    std::vector<DocumentStyleNode> nodes_;
    bool initialising_ = false, activatedBefore_ = false, selecting_ = false;
};

class SetupWizardInstruments : public WizardChooseInstrumentsPage {
public:
    explicit SetupWizardInstruments(kvLib::kvINIFile* ensembles);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateButtons() override;

    bool separateChannels = true;
    bool ensembleChanged = false;
    SetupWizardTemplate* templatePage = nullptr;
};

class SetupWizardScoreSettings : public SVWizardPage {
public:
    SetupWizardScoreSettings();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnVScroll(WPARAM wParam, LPARAM lParam);

    WizardTimeSig timeSig;
    WizardKeySig keySig;
    WizardTempo tempo;
    WizardPickup pickup;
    int16_t measureCount = SetupWizardIds::kDefaultMeasures;

    DECLARE_MESSAGE_MAP()

private:
    void ShowKey();
    void LimitPickups();
    DurationRadioGroup pickupButtons_;
    // While the page fills its fields: their change notices are not the user's.
    bool showing_ = false;
};

class SetupWizardDialog : public SVWizardSheet {
public:
    // With the template run the sheet keeps the title and score-settings pages alone.
    SetupWizardDialog(kvLib::kvINIFile* ensembles, std::vector<std::string> styles, bool templateRun = false);

    SetupWizardTemplate templatePage;
    SetupWizardInstruments instrumentsPage;
    WizardFileInfoPage fileInfoPage;
    SetupWizardScoreSettings scoreSettingsPage;
};
