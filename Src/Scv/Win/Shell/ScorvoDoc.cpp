#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Scv/ScoreManager/FileInfoDialog.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/DataChecks/CheckGraphicsDialog.h"
#include "Scv/DataChecks/FontUtilitiesDialog.h"
#include "Scv/DataChecks/SlurContourDialog.h"
#include "Scv/DataChecks/SmartFindDialog.h"
#include "Scv/DataChecks/TieContourDialog.h"
#include "Scv/Edits/LeftBarlineOption.h"
#include "Scv/Expressions/Dialogs/CategoryDesignerDlg.h"
#include "Scv/Measures/MeasureNumberRegions.h"
#include "Scv/MidiSetup/NoteTypeDialogs.h"
#include "Scv/Movie/MovieWindow.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Options/DocumentOptionsDialog.h"
#include "Scv/Options/MusicFontChange.h"
#include "Scv/Options/SpacingDialogs.h"
#include "Scv/PageLayout/PageFormatDialogs.h"
#include "Scv/PlugIns/Host/PlugInHostServices.h"
#include "Scv/Printing/ExportOptionsDialog.h"
#include "Scv/StaffTool/StaffToolUtil.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Win/Shell/CommandStates.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/ShellExtensions.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <memory>

namespace {

// While an export draws, the views of the score stop painting; a view with an area waiting paints it afterwards.
constexpr int16_t kExportPaintSuspension = 2;

// Whether a score document other than this one exists.
bool AnotherScoreExists(const CScorvoDoc* self) {
    SVDocList documents;
    while (CScorvoDoc* document = documents.Next())
        if (document != self)
            return true;
    return false;
}

// The part of a path after its last separator.
std::u16string FileNameOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\:");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

} // namespace

IMPLEMENT_DYNCREATE(CScorvoDoc)

BEGIN_MESSAGE_MAP(CScorvoDoc, CDocument)
ON_COMMAND(kCmdFileSave, &CScorvoDoc::OnFileSave)
ON_COMMAND(kCmdFileSaveAs, &CScorvoDoc::OnFileSaveAs)
ON_COMMAND(kCmdFileClose, &CScorvoDoc::OnFileClose)
ON_COMMAND(kCmdWindowNewWindow, &CScorvoDoc::OnWindowNew)
ON_COMMAND(kCmdFileExportPDF, &CScorvoDoc::OnExportPdf)
ON_COMMAND(kCmdFileExportGraphic, &CScorvoDoc::OnExportGraphic)
ON_COMMAND(kCmdDocumentLeftBarlineFollowsPreviousMeasure, &CScorvoDoc::OnLeftBarlineOption)
ON_COMMAND(kCmdDocumentMarkingCategories, &CScorvoDoc::OnCategoryDesigner)
ON_COMMAND(kCmdDocumentPageFormatForScore, &CScorvoDoc::OnPageFormatForScore)
ON_COMMAND(kCmdDocumentPageFormatForParts, &CScorvoDoc::OnPageFormatForParts)
ON_COMMAND(kCmdDocumentConvertPercussionNoteTypes, &CScorvoDoc::OnConvertNoteTypes)
ON_COMMAND(kCmdDocumentMusicSpacingWidths, &CScorvoDoc::OnSpacingWidths)
ON_COMMAND(kCmdDocumentMeasureNumberRegions, &CScorvoDoc::OnMeasureNumberRegions)
ON_COMMAND(kCmdDocumentSlurContour, &CScorvoDoc::OnSlurContour)
ON_COMMAND(kCmdDocumentTieContour, &CScorvoDoc::OnTieContour)
ON_COMMAND(kCmdEditSmartFind, &CScorvoDoc::OnSmartFind)
ON_COMMAND(kCmdDocumentCheckGraphics, &CScorvoDoc::OnCheckGraphics)
ON_COMMAND(kCmdDocumentFontUtilities, &CScorvoDoc::OnFontUtilities)
ON_COMMAND(kCmdDocumentChangeMusicFont, &CScorvoDoc::OnChangeMusicFont)
ON_COMMAND(kCmdDocumentOptions, &CScorvoDoc::OnDocumentOptions)
ON_COMMAND(kCmdDocumentFileInfo, &CScorvoDoc::OnFileInfo)
ON_COMMAND(kCmdViewAddSpecialStaff, &CScorvoDoc::OnSpecialStaff)
ON_UPDATE_COMMAND_UI(kCmdDocumentLeftBarlineFollowsPreviousMeasure, &CScorvoDoc::OnUpdateLeftBarlineOption)
ON_UPDATE_COMMAND_UI(kCmdEditSmartFind, &CScorvoDoc::OnUpdateSmartFind)
ON_COMMAND(53136, &CScorvoDoc::OnNothing)
ON_COMMAND(10025, &CScorvoDoc::OnNothing)
ON_COMMAND(10020, &CScorvoDoc::OnNothing)
END_MESSAGE_MAP()

CScorvoDoc::~CScorvoDoc() {
    if (!AnotherScoreExists(this))
        Notify<PlugInHostServices>().CloseAllPlugInWindows();
    if (documentKey_ > 0) {
        DocumentClosing(documentKey_);
        ForgetDocumentSetup(documentKey_);
        CloseDocumentRecord(documentKey_);
        documentKey_ = 0;
    }
}

BOOL CScorvoDoc::OnCmdMsg(UINT id, int code, void* extra) {
    if (ToolHost* host = GetToolHost(); host && host->ToolManager().OnCmdMsg(id, code, extra))
        return TRUE;
    return CDocument::OnCmdMsg(id, code, extra);
}

bool CScorvoDoc::Save(bool askName) {
    // The typing of the lyric window that waits for its write-back belongs in what is saved.
    CommitLyricWindowText(true);
    EDOCREC record(documentKey_);
    MENSORFILE file = record.file;
    // A document without a path is asked for one by the save of an unnamed document; an untitled one that kept its
    // path (an older file) by Save As, so that the older file is not overwritten.
    const bool ask = askName || (record.untitledNumber != 0 && file.path[0] != 0);
    const bool backup = GetProgramOptionSlot(OptionSlot::BackupOnSave) != 0;
    // The file holds the virtual-instrument set-up as it stands, the set-up window still open or not.
    CaptureLoadedSetup();
    if (!SaveDocumentWorker(nullptr, documentKey_, file, ask, backup, false,
                            file.fileType > 0 ? file.fileType : FileKind::Score))
        return false;
    // A transport or Standard MIDI File is a copy of the music: the window keeps the score's own name, and an
    // untitled score stays untitled, so that its next save still asks.
    if (file.fileType == FileKind::Transport || file.fileType == FileKind::MidiFile)
        return true;
    EDOCREC saved(documentKey_);
    const std::u16string path = saved.file.path;
    if (!path.empty()) {
        const std::u16string name = FileNameOf(path);
        const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        name.copy(saved.title, n);
        saved.title[n] = 0;
        saved.untitledNumber = 0;
        saved.StoreAt(documentKey_);
        SetPathName(path.c_str(), TRUE);
    }
    return true;
}

bool CScorvoDoc::SaveModified(bool& cancelled, bool staysOpen) {
    cancelled = false;
    // Typing of the lyric window not written back yet changes the score too: a score closed a moment after it
    // would lose it unasked.
    CommitLyricWindowText(true);
    EDOCREC record(documentKey_);
    if (documentKey_ < 1 || GetDocumentDirtyValue(documentKey_) == kDocumentUnchanged)
        return true;
    // A print run writes PDFs only and has nobody to ask: a changed score is closed unsaved, as it was opened.
    if (IsPrintRun()) {
        SetDocumentDirtyValue(documentKey_, kDocumentUnchanged);
        return true;
    }
    const int answer =
        AlertBox(nullptr, MB_YESNOCANCEL | MB_ICONQUESTION, LibraryString::SaveChangesQuestion, record.title);
    if (answer == IDCANCEL) {
        cancelled = true;
        return false;
    }
    if (answer == IDYES)
        return Save(false);
    if (!staysOpen)
        SetDocumentDirtyValue(documentKey_, kDocumentUnchanged);
    return true;
}

BOOL CScorvoDoc::SaveModified() {
    bool cancelled = false;
    return SaveModified(cancelled);
}

bool CScorvoDoc::CloseDocument(bool saved, bool force) {
    if (!saved && !force) {
        bool cancelled = false;
        if (!SaveModified(cancelled))
            return false;
    }
    if (!AnotherScoreExists(this))
        Notify<PlugInHostServices>().ClosePlugInWindowsNeedingDocument();
    CloseWindowsOfLastScore();
    OnCloseDocument();
    return true;
}

void CScorvoDoc::OnFileClose() {
    bool cancelled = false;
    if (SaveModified(cancelled) && !cancelled) {
        CloseWindowsOfLastScore();
        OnCloseDocument();
    }
}

void CScorvoDoc::CloseWindowsOfLastScore() {
    if (AnotherScoreExists(this))
        return;
    MovieWindowReset();
    ShowMovieWindow(false);
    // Hidden, not forgotten: the window comes back with the next score when the user keeps it shown.
    ShowScoreManager(false, false);
}

void CScorvoDoc::OnWindowNew() {
    if (auto* docTemplate = dynamic_cast<SVScvMultiDocTemplate*>(GetDocTemplate()))
        docTemplate->OpenNewWindow(this);
}

void CScorvoDoc::RunGraphicExport(ExportGraphic& exporter) {
    // The pages are drawn in the print state of the document's active window, as a print job draws them.
    CScorvoView* active = GetActiveScoreView();
    CScorvoView* window = active && active->GetDocument() == this ? active : nullptr;
    if (window)
        window->EnterPrintState();
    for (CView* view : Views())
        if (auto* score = dynamic_cast<CScorvoView*>(view))
            score->SuspendPainting(kExportPaintSuspension);
    exporter.Export(GetGState().outputType, true);
    for (CView* view : Views())
        if (auto* score = dynamic_cast<CScorvoView*>(view))
            score->ResumePainting(kExportPaintSuspension);
    if (window)
        window->LeavePrintState(true);
}

void CScorvoDoc::OnExportPdf() {
    const DocumentScope scope(documentKey_, DocumentScope::End::PreviousIfAny);
    // Every page of the current part into one PDF file, whole pages in black.
    ExportPageSettings settings;
    settings.InitDefaults(1);
    settings.firstPage = settings.lastPage = 0;
    settings.drawWholePages = 1;
    settings.colour = 0;
    PostScriptExportOptions options;
    options.InitDefaults();
    ExportPDF exporter(settings, options);
    RunGraphicExport(exporter);
}

void CScorvoDoc::OnCategoryDesigner() {
    RunCategoryDesigner();
}

void CScorvoDoc::OnPageFormatForScore() {
    RunPageFormatDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, false);
}

void CScorvoDoc::OnPageFormatForParts() {
    RunPageFormatDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, true);
}

void CScorvoDoc::OnConvertNoteTypes() {
    const DocumentScope scope(documentKey_);
    RunConvertNoteTypesDialog();
}

void CScorvoDoc::OnSpacingWidths() {
    const DocumentScope scope(documentKey_);
    EditSpacingWidths(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

void CScorvoDoc::OnMeasureNumberRegions() {
    const DocumentScope scope(documentKey_);
    RunMeasureNumberRegionsDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

void CScorvoDoc::OnSlurContour() {
    const DocumentScope scope(documentKey_);
    RunSlurContourDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

void CScorvoDoc::OnTieContour() {
    const DocumentScope scope(documentKey_);
    EditTieContour(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

void CScorvoDoc::OnSmartFind() {
    const DocumentScope scope(documentKey_);
    RunSmartFindCommand(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

void CScorvoDoc::OnFontUtilities() {
    const DocumentScope scope(documentKey_);
    RunFontUtilitiesDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

void CScorvoDoc::OnChangeMusicFont() {
    const DocumentScope scope(documentKey_);
    if (ChangeMusicFont(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr))
        if (ScoreManagerController* manager = GetScoreManagerController())
            manager->Refresh();
}

void CScorvoDoc::OnCheckGraphics() {
    const DocumentScope scope(documentKey_);
    RunCheckGraphicsDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

void CScorvoDoc::OnUpdateSmartFind(CCmdUI* ui) {
    const DocumentScope scope(documentKey_);
    ui->Enable(CanRunSmartFind());
}

void CScorvoDoc::OnFileInfo() {
    const DocumentScope scope(documentKey_);
    RunFileInfoDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
}

// Adds the third view's special staff and shows that view, or removes the staff when there is one.
void CScorvoDoc::OnSpecialStaff() {
    const DocumentScope scope(documentKey_);
    if (GetCurrentPartId() == SCORE_PART_ID)
        ToggleSpecialStaff(true);
}

void CScorvoDoc::OnDocumentOptions() {
    RunDocumentOptions(0);
}

void CScorvoDoc::OnLeftBarlineOption() {
    const DocumentScope scope(documentKey_);
    ToggleLeftBarlineFollowsMeasure();
}

void CScorvoDoc::OnUpdateLeftBarlineOption(CCmdUI* ui) {
    const DocumentScope scope(documentKey_);
    ui->SetCheck(GetDocOptions().leftBarlineFollowsMeasure);
}

void CScorvoDoc::OnExportGraphic() {
    const DocumentScope scope(documentKey_, DocumentScope::End::PreviousIfAny);
    // The pages, format and files the export options dialog chooses, from the current page on.
    ExportPageSettings settings;
    settings.InitDefaults(GetCurrentPage());
    settings.drawWholePages = 1;
    PostScriptExportOptions options;
    options.InitDefaults();
    int32_t kind = GraphicKind::Pdf;
    if (RunExportOptionsDialog(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, kind, settings, options, nullptr,
                               true)) {
        std::unique_ptr<ExportGraphic> exporter;
        if (kind == GraphicKind::Pdf)
            exporter = std::make_unique<ExportPDF>(settings, options);
        else if (kind == GraphicKind::Eps)
            exporter = std::make_unique<ExportEPS>(settings, options);
        else
            exporter = std::make_unique<ExportNativeGraphic>(kind, settings);
        RunGraphicExport(*exporter);
    }
}
