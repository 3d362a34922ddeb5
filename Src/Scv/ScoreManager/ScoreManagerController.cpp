/*
 * Owns the single Score Manager controller and carries document, playback and user events to the
 * window's File Info and Instruments pages. Free functions reach the controller through one static
 * pointer and mostly do nothing until GetScoreManagerController has made it. Two states are kept
 * apart: the shown flag, which records that the window is wanted, and the window's real
 * visibility, which also needs an open document. Document events end in a page reload or rebuild,
 * playback notices in a table refresh or an update of single rows. File Info edits travel the
 * other way, from the page into the document as one transaction.
 */
#include "Scv/ScoreManager/ScoreManagerController.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/ScoreManager/ScoreManagerDlg.h"

namespace {

ScoreManagerController* controller = nullptr;

// The file-information text numbers in the page's order: title, subtitle, composer, arranger, lyricist,
// copyright, description.
constexpr uint16_t kFileInfoNumbers[ScoreFileInfo::kTexts] = {1, 7, 2, 6, 5, 3, 4};

bool DocumentOpen() {
    return GetCurrentDocumentNumber() != 0;
}

// Tests neither visibility nor an open document, unlike ShownInstrumentsView, so column changes
// and the suspender reach the page while the window is hidden.
ScoreManagerInstrumentsView* InstrumentsView() {
    return controller && controller->view ? controller->view->GetInstrumentsView() : nullptr;
}

// Caret text as the user reads it: a doubled caret single.
std::u16string CaretUnescaped(const char16_t* text) {
    // Null text gives an empty string. Carets are paired from the left: "A^^B" becomes "A^B", and
    // "^^^" becomes "^^" because the third caret has no partner and is copied as it is.
    std::u16string plain;
    for (const char16_t* p = text; p && *p; ++p) {
        plain += *p;
        if (*p == u'^' && p[1] == u'^')
            ++p;
    }
    return plain;
}

// File-information texts are plain: a caret stands doubled.
std::u16string FileInfoText(uint16_t number) {
    ScvUString stored;
    LoadTextUString(static_cast<uint16_t>(TextTag::FileInfo), number, stored);
    return CaretUnescaped(stored.GetText());
}

// An empty text deletes its record instead of storing an empty one. Carets are doubled here, the
// reverse of what FileInfoText does when loading.
void SaveFileInfoText(uint16_t number, const std::u16string& text) {
    const std::u16string stored = CaretEscaped(text);
    if (stored.empty())
        DeleteText(static_cast<uint16_t>(TextTag::FileInfo), number);
    else
        SaveTextW(static_cast<uint16_t>(TextTag::FileInfo), number, ScvUString(stored.c_str()));
}

// The score's name as the user reads it: its caret commands dropped, a literal caret single.
std::u16string PlainScoreName() {
    // The commands are stripped while literal carets are still doubled. Halving the carets first
    // would make a literal one look like the start of a command.
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(GetScoreName().c_str());
    ScvUString kept;
    plain.GetTextU(kept);
    return CaretUnescaped(kept.GetText());
}

// The font commands that open the stored name, so that a typed name keeps the name's font.
std::u16string LeadingCaretCommands(const std::u16string& stored) {
    // Each pass takes one command up to its closing parenthesis: "^font(Times)^size(12)Suite"
    // yields "^font(Times)^size(12)". A doubled caret is literal text and ends the scan, as does a
    // command without a closing parenthesis, so "^^A" yields an empty string.
    size_t end = 0;
    while (end + 1 < stored.size() && stored[end] == u'^' && stored[end + 1] != u'^') {
        const size_t close = stored.find(u')', end);
        if (close == std::u16string::npos)
            break;
        end = close + 1;
    }
    return stored.substr(0, end);
}

} // namespace

// Without a document the empty info is still displayed, which clears the texts of a document
// closed before.
void ScoreManagerFileInfoView::LoadFromDocument() {
    ScoreFileInfo info;
    if (DocumentOpen()) {
        for (int i = 0; i < ScoreFileInfo::kTexts; ++i)
            info.texts[i] = FileInfoText(kFileInfoNumbers[i]);
        info.scoreName = PlainScoreName();
        SCOREFILEHEADER header;
        header.LoadFromDocument();
        ScvString code, date, program;
        header.GetVersionTexts(kCreatedBlock, code, date, program);
        // The three strings are reused for the saved block, so the created block's values are
        // copied out before the next call.
        info.createdCode = code.GetText(), info.createdDate = date.GetText(), info.createdWith = program.GetText();
        header.GetVersionTexts(kSavedBlock, code, date, program);
        info.savedCode = code.GetText(), info.savedDate = date.GetText(), info.savedWith = program.GetText();
    }
    Display(info);
}

// Compares the page with the document in the same plain form LoadFromDocument shows, so an
// untouched field causes no write.
void ScoreManagerFileInfoController::Apply() {
    if (!view || !DocumentOpen())
        return;
    ScoreFileInfo info;
    view->ReadInto(info);
    // Opened before the first comparison so that whatever is written below falls into one edit; if
    // nothing turns out to differ, it is cancelled.
    StartEditTransaction(LibraryString::FileInfoCaption);
    bool textChanged = false;
    for (int i = 0; i < ScoreFileInfo::kTexts; ++i)
        if (FileInfoText(kFileInfoNumbers[i]) != info.texts[i]) {
            SaveFileInfoText(kFileInfoNumbers[i], info.texts[i]);
            textChanged = true;
        }
    if (info.scoreName != PlainScoreName()) {
        // The page shows the name without its commands, so the stored ones are put back in front:
        // with "^font(Times)Suite" stored, typing "Duo" stores "^font(Times)Duo". The typed part
        // is escaped so that its carets stay literal.
        SetScoreName(LeadingCaretCommands(GetScoreName()) + CaretEscaped(info.scoreName), false);
        textChanged = true;
    }
    SCOREFILEHEADER header;
    // The header is read afresh and just its two code texts are replaced, so its other values go
    // back as they were stored.
    header.LoadFromDocument();
    const bool codesChanged =
        header.GetBlockText(kCreatedBlock) != info.createdCode || header.GetBlockText(kSavedBlock) != info.savedCode;
    if (codesChanged) {
        header.SetBlockText(kCreatedBlock, info.createdCode.c_str());
        header.SetBlockText(kSavedBlock, info.savedCode.c_str());
        header.StoreInDocument();
        SetDocumentDirty(kDocumentChanged);
    }
    if (!codesChanged && !textChanged) {
        CancelEditTransaction();
        return;
    }
    EndEditTransaction(false, true);
    // A change of the codes alone marks the document dirty but does not update the score views.
    if (textChanged)
        UpdateScoreViews(0);
}

// The page controllers exist from the start because AttachView connects them to the window's pages
// later; until then view is null and the methods that use it return early.
ScoreManagerController::ScoreManagerController()
    : fileInfo_(std::make_unique<ScoreManagerFileInfoController>()),
      instruments_(std::make_unique<ScoreManagerInstrumentsController>()) {
    SetPlaybackListener(PlaybackListener::ScoreManager, this);
}

ScoreManagerController::~ScoreManagerController() {
    // The slot is cleared only if it still holds this controller, so a listener registered later
    // is left in place. Both registrations go before the members do, so that notices do not reach
    // a controller half taken down.
    if (GetPlaybackListener(PlaybackListener::ScoreManager) == this)
        SetPlaybackListener(PlaybackListener::ScoreManager, nullptr);
    SetScoreManagerListener(nullptr);
    fileInfo_.reset();
    instruments_.reset();
    // The window writes its settings, the shown flag among them, while this controller is whole.
    delete view;
    view = nullptr;
}

// The refresh does not depend on visibility, but it needs a tree: before the page has a root there
// are no rows to bring up to date.
void ScoreManagerController::OnPlaybackChanged() {
    // Under a suspender the table is refreshed once when it ends.
    if (ScoreManagerInstrumentsView* page = instruments_ ? instruments_->view : nullptr; page && page->Root())
        page->RefreshTable();
}

ScoreManagerInstrumentsView* ScoreManagerController::ShownInstrumentsView() {
    return IsScoreManagerVisible() && instruments_ ? instruments_->view : nullptr;
}

void ScoreManagerController::OnTranscriptionModeChanged() {
    if (ScoreManagerInstrumentsView* page = instruments_ ? instruments_->view : nullptr)
        page->OnColumnModeChanged();
    // Every slot's record target went with the mode.
    OnPlaybackChanged();
}

// Slot and entry are ignored and the whole table is refreshed, unlike volume, pan, mute, solo and
// record target, which update the slot's rows in a visible window.
void ScoreManagerController::OnSlotChannelChanged(int, int) {
    OnPlaybackChanged();
}

// The model tells the Score Manager of patches all at once (OnPatchesChanged), never slot by slot.
void ScoreManagerController::OnSlotPatchChanged(int, int) {}

// The controller number is ignored: volume and pan are refreshed together, so OnPanChanged can use
// the same path.
void ScoreManagerController::OnSlotControllerChanged(int slot, int entry, int) {
    if (ScoreManagerInstrumentsView* page = ShownInstrumentsView())
        page->RefreshVolumeAndPan(slot, entry);
}

void ScoreManagerController::OnSlotMuteChanged(int slot, int entry) {
    if (ScoreManagerInstrumentsView* page = ShownInstrumentsView())
        page->RefreshMuteIcons(slot, entry);
}

void ScoreManagerController::OnSlotSoloChanged(int slot, int entry) {
    if (ScoreManagerInstrumentsView* page = ShownInstrumentsView())
        page->RefreshSoloIcons(slot, entry);
}

void ScoreManagerController::OnSlotRecordTargetChanged(int slot, int entry) {
    if (ScoreManagerInstrumentsView* page = ShownInstrumentsView())
        page->RefreshRecordTargetIcons(slot, entry);
}

void ScoreManagerController::OnSlotRecordChannelChanged(int, int) {
    OnPlaybackChanged();
}

void ScoreManagerController::OnSlotInstrumentChanged(int, int) {
    OnPlaybackChanged();
}

void ScoreManagerController::OnSlotEntryValueChanged(int, int) {
    OnPlaybackChanged();
}

void ScoreManagerController::OnSlotPercussionMapChanged(int, int) {
    OnPlaybackChanged();
}

// GetScoreManagerController calls this before the window's Create, so the window must already be
// able to return its pages; a page that is null here is left unconnected.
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
        page->Rebuild(0, true);
}

void ScoreManagerController::Show(bool show) {
    if (!view)
        return;
    // Read before the window changes, so that the pages reload only when it goes from hidden to
    // visible. Showing a window already open costs no rebuild.
    const bool wasVisible = DocumentOpen() && view->IsVisible();
    // Without a document a request to show becomes a request to hide. The shown flag is not
    // touched here, so the window can come back once a document is open.
    show = show && DocumentOpen();
    view->Show(show);
    if (!wasVisible && show)
        ReloadPages();
}

// The user's choice is kept in the shown flag, by which Refresh and OnDocumentChanged reopen the
// window. Without a document the result is hidden and the flag is cleared.
void ScoreManagerController::Toggle() {
    if (!view)
        return;
    const bool show = DocumentOpen() && !view->IsVisible();
    Show(show);
    shown = show;
    if (show)
        view->TakeKeyboard();
}

// Reopens a wanted window first, or hides it when no document is open. The table is then refreshed
// rather than rebuilt, which is what separates this from OnDocumentChanged.
void ScoreManagerController::Refresh() {
    if (shown)
        Show(true);
    if (!view || !DocumentOpen() || !view->IsVisible())
        return;
    if (ScoreManagerFileInfoView* page = view->GetFileInfoView())
        page->LoadFromDocument();
    if (ScoreManagerInstrumentsView* page = view->GetInstrumentsView())
        page->RefreshTable();
}

void ScoreManagerController::OnDocumentChanged(int mode, bool keep) {
    if (shown)
        Show(true);
    // Mode 0 is skipped for a hidden window, whose pages are reloaded when it is next shown. Any
    // other mode goes through even while hidden or without a document, and the File Info page is
    // then cleared.
    if (!view || (!(DocumentOpen() && view->IsVisible()) && mode == 0))
        return;
    if (ScoreManagerFileInfoView* page = view->GetFileInfoView())
        page->LoadFromDocument();
    if (ScoreManagerInstrumentsView* page = view->GetInstrumentsView())
        page->Rebuild(mode, keep);
}

void ScoreManagerController::ShowInstrumentsPage() {
    ShowScoreManagerInstrumentsPage();
}

bool ScoreManagerController::ChangeInstrument(int32_t instrument, const std::deque<int16_t>& staves) {
    return ScoreManagerChangeInstrument(instrument, staves);
}

void ScoreManagerController::AssignStaffDefaultSound(int16_t staffOrStyle, bool isStyle) {
    const int32_t instrument =
        isStyle ? GetStaffInstrumentID(StaffStyle(staffOrStyle).spec) : GetStaffInstrumentID(StaffSpec(staffOrStyle));
    BindStaffToInstrumentSound(staffOrStyle, isStyle, instrument, true);
}

// The row is selected last because showing a hidden window rebuilds the table, and a selection
// made earlier would precede that rebuild.
void ScoreManagerController::RevealInstrument(int staff) {
    Show(true);
    if (!view)
        return;
    view->SetActivePage(1);
    if (ScoreManagerInstrumentsView* page = view->GetInstrumentsView())
        page->SelectInstrument(staff);
}

void ScoreManagerController::SelectInstrument(int staff) {
    if (!view)
        return;
    if (ScoreManagerInstrumentsView* page = view->GetInstrumentsView())
        page->SelectInstrument(staff);
}

void ScoreManagerController::SetPlaybackActive(bool active) {
    // Stored before the pages update their enabling, and even without a window, so that
    // IsPlaybackActive already gives the new state.
    playbackActive = active;
    if (!view)
        return;
    if (ScoreManagerInstrumentsView* page = view->GetInstrumentsView())
        page->UpdateEnabling();
    if (ScoreManagerFileInfoView* page = view->GetFileInfoView())
        page->UpdateEnabling();
}

void ScoreManagerController::NotifyLibraryChanged() {
    if (ScoreManagerInstrumentsView* page = ShownInstrumentsView())
        page->NotifyChanged();
}

// The static pointer is set before the window is built, so a call made from the window's own
// set-up gets this controller instead of making a second one. The document listener is registered
// last, when window and pages are connected. The controller's destructor deletes the window.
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
    // The pointer is cleared after the destructor has run, so the window can still read the shown
    // flag through IsScoreManagerShown while it is being deleted.
    delete controller;
    controller = nullptr;
}

void ToggleScoreManager(bool instrumentsPage) {
    if (!controller)
        return;
    controller->Toggle();
    // The page comes forward only if the toggle opened the window; when it closed it, the active
    // page is left alone.
    if (instrumentsPage && IsScoreManagerVisible())
        controller->view->SetActivePage(1);
}

bool IsScoreManagerShown() {
    return controller && controller->shown;
}

// Changes the flag alone and returns the old value, so a caller can restore it. Setting it lets
// the next Refresh or document change open the window; clearing it does not hide a visible one.
bool SetScoreManagerShown(bool shown) {
    if (!controller)
        return false;
    const bool previous = controller->shown;
    controller->shown = shown;
    return previous;
}

// The shown flag stays as it was, so a window opened this way is not reopened by later refreshes
// on its own account.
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

// Touches the table alone and leaves a hidden window hidden, whereas RefreshScoreManager may
// reopen the window and also reloads the File Info page.
void RefreshScoreManagerTable() {
    if (ScoreManagerInstrumentsView* page = controller ? controller->ShownInstrumentsView() : nullptr)
        page->RefreshTable();
}

void ResetScoreManagerPlayState() {
    RefreshScoreManagerTable();
}

void RefreshScoreManagerTree() {
    if (controller && GetCurrentDocumentNumber() > 0)
        controller->Refresh();
}

void AskAndReassignPlaybackSounds(HWND owner) {
    if (!controller || !DocumentOpen())
        return;
    // The question comes before the transaction starts, so answering no leaves nothing to cancel.
    if (AlertBox(owner, MB_YESNO | MB_ICONEXCLAMATION, LibraryString::ReassignSoundsQuestion) != IDYES)
        return;
    StartEditTransaction(LibraryString::ReassignSoundsCaption);
    controller->Instruments().ReassignPlaybackSounds(false);
    EndEditTransaction(false, true);
    RefreshScoreManager();
}

void AutoGroupScoreManagerInstruments() {
    if (controller && DocumentOpen())
        controller->Instruments().AutoGroupInstruments();
}

// A refused change returns before the mixer or the pages are touched. After a successful one the
// mixer's staff count is updated first, then a visible window is rebuilt.
bool ScoreManagerChangeInstrument(int instrument, const std::deque<int16_t>& staves) {
    if (!controller || !controller->Instruments().ChangeInstrument(instrument, staves))
        return false;
    UpdateMixerStaffCount();
    controller->OnDocumentChanged(0, true);
    return true;
}

bool ScoreManagerChangeInstrumentAt(int, int, int) {
    return true;
}

void ApplyScoreManagerColumnMode() {
    if (ScoreManagerInstrumentsView* page = InstrumentsView())
        page->OnColumnModeChanged2();
}

void RebuildScoreManagerPlaybackSlots(int useSoundmaps) {
    if (controller && DocumentOpen())
        controller->Instruments().RebuildPlaybackSlots(useSoundmaps != 0);
}

void AssignStaffDefaultSound(int staffOrStyle, bool isStyle) {
    if (controller)
        controller->AssignStaffDefaultSound(static_cast<int16_t>(staffOrStyle), isStyle);
}

void SetScoreManagerPlaybackActive(bool active) {
    if (controller)
        controller->SetPlaybackActive(active);
}

bool IsScoreManagerRedrawPending() {
    const ScoreManagerInstrumentsView* page = InstrumentsView();
    return page && page->redrawPending;
}

bool IsScoreManagerRebuildPending() {
    const ScoreManagerInstrumentsView* page = InstrumentsView();
    return page && page->rebuildPending;
}

// Suspenders nest through the saved value: the outer one saves true and switches updates off, an
// inner one saves false. The inner end restores false and does nothing more; the outer end
// restores true and does the pending work.
ScoreManagerUpdateSuspender::ScoreManagerUpdateSuspender(bool refreshAtEnd) : refreshAtEnd_(refreshAtEnd) {
    ScoreManagerInstrumentsView* page = InstrumentsView();
    saved_ = page && page->updatesEnabled;
    if (page)
        page->updatesEnabled = false;
}

ScoreManagerUpdateSuspender::~ScoreManagerUpdateSuspender() {
    // The page is looked up again instead of being kept from the constructor, so a window
    // destroyed in between is simply skipped.
    ScoreManagerInstrumentsView* page = InstrumentsView();
    if (!page)
        return;
    page->updatesEnabled = saved_;
    if (!saved_ || !refreshAtEnd_ || !IsScoreManagerVisible())
        return;
    // A pending rebuild takes precedence over a pending redraw, so at most one of them runs, and
    // neither runs while the window is hidden.
    if (page->rebuildPending)
        page->Rebuild(0, true);
    else if (page->redrawPending)
        page->RefreshTable();
}
