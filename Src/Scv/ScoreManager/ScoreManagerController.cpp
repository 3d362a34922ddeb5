#include "Scv/ScoreManager/ScoreManagerController.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/ScoreManager/ScoreManagerDlg.h"

namespace {

ScoreManagerController* controller = nullptr;
bool updatesEnabled = true;
bool rebuildPending = false;

// The file-information text numbers in the page's order: title, subtitle, composer, arranger, lyricist,
// copyright, description.
constexpr uint16_t kFileInfoNumbers[ScoreManagerFileInfoView::kTexts] = {1, 7, 2, 6, 5, 3, 4};

bool DocumentOpen() {
    return GetCurrentDocumentNumber() != 0;
}

// File-information texts are plain: a caret stands doubled.
std::u16string FileInfoText(uint16_t number) {
    ScvUString stored;
    LoadTextUString(static_cast<uint16_t>(TextTag::FileInfo), number, stored);
    std::u16string text;
    for (const char16_t* p = stored.GetText(); p && *p; ++p) {
        text += *p;
        if (*p == u'^' && p[1] == u'^')
            ++p;
    }
    return text;
}

void SaveFileInfoText(uint16_t number, const std::u16string& text) {
    std::u16string stored;
    for (const char16_t c : text) {
        stored += c;
        if (c == u'^')
            stored += c;
    }
    if (stored.empty())
        DeleteText(static_cast<uint16_t>(TextTag::FileInfo), number);
    else
        SaveTextW(static_cast<uint16_t>(TextTag::FileInfo), number, ScvUString(stored.c_str()));
}

} // namespace

void ScoreManagerFileInfoView::LoadFromDocument() {
    std::u16string texts[kTexts];
    if (DocumentOpen())
        for (int i = 0; i < kTexts; ++i)
            texts[i] = FileInfoText(kFileInfoNumbers[i]);
    Display(texts);
}

void ScoreManagerFileInfoController::Apply() {
    if (!view || !DocumentOpen())
        return;
    std::u16string texts[ScoreManagerFileInfoView::kTexts];
    view->ReadInto(texts);
    StartEditTransaction(LibraryString::FileInfoCaption, false, 0, nullptr, nullptr);
    bool changed = false;
    for (int i = 0; i < ScoreManagerFileInfoView::kTexts; ++i)
        if (FileInfoText(kFileInfoNumbers[i]) != texts[i]) {
            SaveFileInfoText(kFileInfoNumbers[i], texts[i]);
            changed = true;
        }
    if (!changed) {
        CancelEditTransaction();
        return;
    }
    EndEditTransaction(false, true);
    UpdateScoreViews(0);
}

ScoreManagerController::ScoreManagerController()
    : fileInfo_(std::make_unique<ScoreManagerFileInfoController>()),
      instruments_(std::make_unique<ScoreManagerInstrumentsController>()) {}

ScoreManagerController::~ScoreManagerController() {
    SetScoreManagerListener(nullptr);
    fileInfo_.reset();
    instruments_.reset();
    // The window writes its settings, the shown flag among them, while this controller is whole.
    delete view;
    view = nullptr;
}

void ScoreManagerController::AttachView(ScoreManagerView* window) {
    ConnectMVC(*this, *window);
    if (ScoreManagerFileInfoView* page = window->GetFileInfoView())
        ConnectMVC(*fileInfo_, *page);
    if (ScoreManagerInstrumentsView* page = window->GetInstrumentsView())
        ConnectMVC(*instruments_, *page);
}

void ScoreManagerController::ReloadPages() {
    if (!view || !DocumentOpen() || !view->IsVisible())
        return;
    if (ScoreManagerFileInfoView* page = view->GetFileInfoView())
        page->LoadFromDocument();
    if (ScoreManagerInstrumentsView* page = view->GetInstrumentsView())
        page->Rebuild();
}

void ScoreManagerController::Show(bool show) {
    if (!view)
        return;
    const bool wasVisible = DocumentOpen() && view->IsVisible();
    show = show && DocumentOpen();
    view->Show(show);
    if (!wasVisible && show)
        ReloadPages();
}

void ScoreManagerController::Toggle() {
    if (!view)
        return;
    const bool show = DocumentOpen() && !view->IsVisible();
    Show(show);
    shown = show;
}

void ScoreManagerController::Refresh() {
    if (shown)
        Show(true);
    ReloadPages();
}

void ScoreManagerController::OnDocumentChanged(int, bool) {
    if (!updatesEnabled) {
        rebuildPending = true;
        return;
    }
    if (shown)
        Show(true);
    ReloadPages();
}

void ScoreManagerController::RevealInstrument(int) {
    Show(true);
    if (view)
        view->SetActivePage(1);
}

ScoreManagerController* GetScoreManagerController() {
    if (!controller) {
        controller = new ScoreManagerController;
        auto* window = new SVScoreManagerDlg;
        controller->AttachView(window);
        window->Create();
        SetScoreManagerListener(controller);
    }
    return controller;
}

void DestroyScoreManagerController() {
    delete controller;
    controller = nullptr;
}

void ToggleScoreManager(bool instrumentsPage) {
    if (!controller)
        return;
    controller->Toggle();
    if (instrumentsPage && IsScoreManagerVisible())
        controller->view->SetActivePage(1);
}

bool IsScoreManagerShown() {
    return controller && controller->shown;
}

bool SetScoreManagerShown(bool shown) {
    if (!controller)
        return false;
    const bool previous = controller->shown;
    controller->shown = shown;
    return previous;
}

bool ShowScoreManager(bool show, bool instrumentsPage) {
    if (!controller)
        return false;
    const bool wasVisible = IsScoreManagerVisible();
    controller->Show(show);
    if (show && instrumentsPage && controller->view)
        controller->view->SetActivePage(1);
    return wasVisible;
}

void ShowScoreManagerInstrumentsPage() {
    ShowScoreManager(true, true);
}

bool IsScoreManagerVisible() {
    return controller && controller->view && DocumentOpen() && controller->view->IsVisible();
}

void ScoreManagerDocumentChanged(int mode, bool keep) {
    if (controller)
        controller->OnDocumentChanged(mode, keep);
}

void RefreshScoreManager() {
    if (controller)
        controller->Refresh();
}

void AskAndReassignPlaybackSounds(HWND owner) {
    if (!controller || !DocumentOpen())
        return;
    if (AlertBox(owner, MB_YESNO | MB_ICONEXCLAMATION, LibraryString::ReassignSoundsQuestion) != IDYES)
        return;
    StartEditTransaction(LibraryString::ReassignSoundsCaption, false, 0, nullptr, nullptr);
    controller->Instruments().ReassignPlaybackSounds(false);
    EndEditTransaction(false, true);
    RefreshScoreManager();
}

ScoreManagerUpdateSuspender::ScoreManagerUpdateSuspender(bool refreshAtEnd)
    : saved_(updatesEnabled), refreshAtEnd_(refreshAtEnd) {
    updatesEnabled = false;
}

ScoreManagerUpdateSuspender::~ScoreManagerUpdateSuspender() {
    updatesEnabled = saved_;
    if (!saved_ || !refreshAtEnd_)
        return;
    rebuildPending = false;
    if (IsScoreManagerVisible())
        if (ScoreManagerInstrumentsView* page = controller->view->GetInstrumentsView())
            page->Rebuild();
}

bool ScoreManagerUpdateSuspender::UpdatesEnabled() {
    return updatesEnabled;
}
