/*
 * Runs the File > New commands from wizard dialog to finished score. The dialog runs first; on
 * Finish the chosen file is opened through the document template, and the wizard's choices are
 * then written into the document that has just become current, with undo recording paused. The
 * setup wizard commands put the Score Manager away before their dialog and bring it back on both
 * Finish and cancel. Two flags kept for the run make the user folders get set up once, on first
 * use.
 */
#include "Scv/Win/Shell/SetupWizardCommand.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/DataChecks/DataChecks.h"
#include "Scv/Dialogs/PageSizes.h"
#include "Scv/Edits/NewDocumentDefaults.h"
#include "Scv/OpenSave/DefaultPaths.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/UserFolders.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Wizards/Ensembles.h"
#include "Scv/Wizards/ExercisePages.h"
#include "Scv/Wizards/SetupWizard.h"
#include "Scv/Wizards/SetupWizardDocument.h"
#include "Tutorio/kvINIFile.h"

namespace {

// The templates and the default files folders are set up on their command's first use in a run.
bool templatesReady = false;
bool defaultFilesReady = false;
// Both flags are cleared together, so after this function has run the next template or default
// file command calls SetupUserFolder again.
const GlobalReset foldersReadyReset([] { templatesReady = defaultFilesReady = false; });

// The wizard set the score's tempo after the window opened: the transport shows it.
void RefreshTransportFromDocument() {
    // The cast gives null when there is no main window or it is of another type, and the refresh
    // is then skipped.
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        main->PlaybackControls().RefreshFromDocument();
}

} // namespace

bool OpenWizardDocument(const std::u16string& path, HWND owner) {
    SVScorvoApp* app = GetScorvoApp();
    // An empty path passes false as the second argument, which asks for the program's own new
    // document instead of a file.
    if (!app || !app->GetDocTemplate() ||
        !app->GetDocTemplate()->OpenDefaultDocument(path.c_str(), !path.empty(), owner))
        return false;
    // The pause lasts until the function returns, so neither the clean-up nor the playback data
    // leaves an undo step in the new document.
    const UndoRecordingScope unrecorded(kUndoRecordingPaused);
    CleanUpImportedScore(false);
    PrepareDocumentPlaybackData();
    return true;
}

void RunNewDocumentWizard() {
    NewDocumentWithSetupWizard();
}

void NewDocumentWithSetupWizard() {
    HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    // The font, configuration file and style checks all come before the Score Manager is touched,
    // so their early returns have nothing to restore.
    if (!CheckDefaultMusicFontFile(owner))
        return;
    ConfigFile papers(kPageSizesFileName, kFolderConfigFiles, false);
    ConfigFile ensembles(kEnsemblesFileName, kFolderConfigFiles, false);
    if (!papers.VerifyConfigFile(true, LibraryString::ConfigFileMissingAlert) ||
        !ensembles.VerifyConfigFile(true, LibraryString::ConfigFileMissingAlert))
        return;
    std::vector<std::string> styles;
    if (!FillDocumentStyleList(styles)) {
        AlertBox(owner, MB_ICONERROR, LibraryString::WizardNoDocumentStyleAlert);
        return;
    }
    // The Score Manager stays out of the way while the wizard runs.
    const bool shown = IsScoreManagerShown();
    // The flag must be read before it is cleared here. It is kept apart from wasVisible, since the
    // two can differ and the end of the function needs both.
    SetScoreManagerShown(false);
    const bool wasVisible = ShowScoreManager(false, false);
    // The pages read page formats and instruments of a current document: one serves them when none is open.
    int16_t serving = 0;
    // serving stays 0 when a document is already open, so the close after the dialog can't hit a
    // document of the user's.
    if (GetCurrentDocumentNumber() < 1 && (serving = NewEmptyDocument(true, false)) > 0)
        InitNewDocumentRecords();
    // Declared before the sheet because the sheet holds a pointer to it: locals are destroyed in
    // reverse order, so the file outlives the dialog.
    kvLib::kvINIFile ensembleFile(ensembles.File());
    SetupWizardDialog sheet(&ensembleFile, std::move(styles));
    const bool finished = sheet.DoModal() == WizardButton::kFinish;
    // Finish and cancel both pass here, and the serving document is gone before the chosen style
    // opens.
    if (serving > 0)
        CloseDocumentRecord(serving);
    if (finished) {
        if (OpenWizardDocument(sheet.templatePage.GetChosenStylePath(), owner)) {
            // Neither an automatic copy nor the instrument list catches the score half made.
            const int32_t autoSave = GetProgramOptionSlot(OptionSlot::AutoSave);
            // The old value goes back at the end of this block. When the document doesn't open,
            // the option is never changed.
            SetProgramOptionSlot(OptionSlot::AutoSave, 0);
            UInstrumentListWindow* list = GetInstrumentListWindow();
            const bool listVisible = list && list->IsVisible();
            if (listVisible)
                list->Show(false);
            {
                // The inner braces end the undo pause as soon as the score is made, before the
                // setting is written and the list comes back.
                const UndoRecordingScope unrecorded(kUndoRecordingPaused);
                MakeDocumentFromWizard(sheet);
            }
            WriteSettingBool(Setting::SeparateChannelEachStaff, sheet.instrumentsPage.separateChannels);
            if (listVisible)
                list->Show(true);
            SetProgramOptionSlot(OptionSlot::AutoSave, autoSave);
        }
        RefreshTransportFromDocument();
        // Finish follows the remembered flag, cancel the actual visibility. With shown true and
        // wasVisible false, Finish brings the window up and cancel leaves it hidden.
        ShowScoreManager(shown, false);
    } else if (wasVisible) {
        ShowScoreManager(true, false);
    }
    SetScoreManagerShown(shown);
}

void NewExerciseWithWizard() {
    SVScorvoApp* app = GetScorvoApp();
    if (!app || !app->GetDocTemplate())
        return;
    HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    // The list is shared by the whole program and a cancelled sheet returns without emptying it,
    // so it has to be emptied before the sheet runs.
    GetExerciseList().SetSize(0);
    std::vector<SVExercise> chosen;
    {
        // The preview document closes with the sheet, before the scores open.
        ExerciseWizardDialog sheet;
        if (sheet.DoModal() != WizardButton::kFinish)
            return;
        // The choices are copied out so that the loop below depends neither on the closed sheet
        // nor on the shared list.
        for (int i = 0; i < GetExerciseList().GetSize(); ++i)
            chosen.push_back(GetExerciseList()[i]);
    }
    for (SVExercise& exercise : chosen) {
        const std::u16string path = ExerciseFilePath(exercise);
        // A score that fails to open is passed over: if the second of three fails, the first and
        // third are still made.
        if (!app->GetDocTemplate()->OpenDefaultDocument(path.c_str(), true, owner))
            continue;
        {
            const UndoRecordingScope unrecorded(kUndoRecordingPaused);
            MakeDocumentFromExercise(exercise);
        }
        // Layout and views follow inside the loop, once per opened score and before the next one
        // opens. The layout comes first so that the views show its result.
        UpdateLayout(false, 1, kToLastPage, true, true);
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    GetExerciseList().SetSize(0);
}

bool OpenDefaultFileChecked(bool reportMissing) {
    if (!defaultFilesReady) {
        // Set before the call, whose result isn't looked at, so the set-up is tried once and not
        // repeated by later commands.
        defaultFilesReady = true;
        SetupUserFolder(UserFolderKind::DefaultFiles, false, false);
    }
    SVScorvoApp* app = GetScorvoApp();
    SVScvMultiDocTemplate* docTemplate = app ? app->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return false;
    WCHAR path[MAX_PATH] = {};
    // A file that exists but fails to open returns false here, without the alert or the built-in
    // document; those are for a missing file.
    if (GetDefaultFilePath(path, MAX_PATH) && MENSORFILE(path).Exists())
        return docTemplate->OpenDefaultDocument(path, true, nullptr) != nullptr;
    if (reportMissing) {
        HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
        AlertBox(owner, MB_ICONINFORMATION, LibraryString::FileNotFoundAlert, FindPathFileName(path));
    }
    // The user still gets a new document: the one the program makes without a file.
    return docTemplate->OpenDocumentFile(nullptr, TRUE, TRUE) != nullptr;
}

// False covers three cases: the option is off, no document is current, or the dialog was
// cancelled. In none of them is the document given wizard settings.
bool RunSetupWizardOnDocument() {
    if (!GetProgramOptionSlot(OptionSlot::TemplateWizard) || GetCurrentDocumentNumber() < 1)
        return false;
    const bool shown = IsScoreManagerShown();
    SetScoreManagerShown(false);
    const bool wasVisible = ShowScoreManager(false, false);
    // This form of the sheet gets no ensemble file and no styles, as the document already exists.
    SetupWizardDialog sheet(nullptr, {}, true);
    const bool finished = sheet.DoModal() == WizardButton::kFinish;
    if (finished) {
        {
            const UndoRecordingScope unrecorded(kUndoRecordingPaused);
            // The measure count is set before the other settings, and one pause covers both so
            // that neither is recorded for undo.
            SetMeasureCount(sheet.scoreSettingsPage.measureCount);
            ApplyWizardSettings(sheet, false);
        }
        UpdateLayout(false, 1, kToLastPage, true, true);
        UpdateScoreViews(ViewUpdateHint::Full);
        RefreshTransportFromDocument();
        ShowScoreManager(shown, false);
    } else if (wasVisible) {
        ShowScoreManager(true, false);
    }
    SetScoreManagerShown(shown);
    return finished;
}

bool ChooseAndOpenTemplate() {
    if (!templatesReady) {
        templatesReady = true;
        SetupUserFolder(UserFolderKind::Templates, false, false);
    }
    SVScorvoApp* app = GetScorvoApp();
    HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    MENSORFILE file;
    // The tests run left to right, so the dialog doesn't come up unless there is a document
    // template to open the choice with.
    if (!app || !app->GetDocTemplate() || !ChooseFileToOpen(owner, file, DialogKind::OpenTemplate, 0))
        return false;
    return app->GetDocTemplate()->OpenDefaultDocument(file.path, true, owner) != nullptr;
}

void NewDocumentFromTemplateWithWizard() {
    // The test matters: the wizard function works on whatever document is current, so after a
    // cancelled choice it would otherwise change the score that was already open.
    if (ChooseAndOpenTemplate())
        RunSetupWizardOnDocument();
}
