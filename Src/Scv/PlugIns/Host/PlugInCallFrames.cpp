/*
 * Keeps one shared state for the running plug-in and moves it through nested frames: a push saves
 * the previous plug-in, item and folder in the caller's record and installs the new ones, and the
 * matching pop puts them back. The first changing export turns the tool off, empties the report
 * table and opens an edit; later ones find the changed flag set and only save and restore. A pop
 * that leaves no plug-in current ends the run, closing the edit and turning the tool on again.
 * Frames must therefore be popped in the reverse order of their pushes.
 */
#include "Scv/PlugIns/Host/PlugInCallFrames.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/EntryServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/PlugIns/Host/PlugInShellServices.h"
#include "Scv/PlugIns/Host/ScvPlugIn.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Views/ScvRegion.h"

#include <cstring>

namespace {

// The host state, shared by every part of the plug-in host.
struct HostState {
    ScvPlugIn* current = nullptr;
    int16_t item = 0;
    bool changed = false;
    // Opens not yet matched by a close. Only the step up from 0 can start a transaction, and only
    // the return to 0 ends it.
    int16_t editDepth = 0;
    // Set only when OpenPlugInEdit started the transaction itself, so that a close leaves a
    // transaction begun elsewhere alone.
    bool editOpen = false;
    // The selection as it stood when the outermost call began; GetPlugInRegions answers from it
    // while a change is under way.
    SCVREGION regionSnapshot;
    int32_t temporarySnapshot = 0;
    int32_t toolSwitchMode = 0;
};
HostState state;

IMTReportTable& ReportTable() {
    // Built on first use, so a reset that runs early still finds a constructed table.
    static IMTReportTable table;
    return table;
}

void ResetHostState() {
    state = HostState();
    ReportTable().ResetReports();
}
const GlobalReset hostStateReset(ResetHostState);

// The view mode whose whole-document region is the score's list.

void SaveFolder(WCHAR (&folder)[MAX_PATH]) {
    // With too small a buffer the call returns the length it needs, which is above 260, and the
    // buffer holds no usable path. The empty name then makes RestoreFolder leave the folder alone.
    if (GetCurrentDirectoryW(MAX_PATH, folder) >= static_cast<DWORD>(MAX_PATH))
        folder[0] = 0;
}

void RestoreFolder(const WCHAR (&folder)[MAX_PATH]) {
    if (folder[0])
        SetCurrentDirectoryW(folder);
}

PlugInMusicPoint ToPoint(const SCVMUSICPOINT& point) {
    return {point.iuList, point.iuSlot, point.meas, point.duraPos};
}
SCVMUSICPOINT FromPoint(const PlugInMusicPoint& point) {
    SCVMUSICPOINT out;
    out.iuList = point.iuList;
    out.iuSlot = point.iuSlot;
    out.meas = point.meas;
    out.duraPos = point.duraPos;
    return out;
}

void DeactivateCurrentTool() {
    GetCurrentTool().DeactivateTool(state.toolSwitchMode);
}

void ActivateCurrentTool() {
    GetCurrentTool().ActivateTool(state.toolSwitchMode);
}

} // namespace

void PushPlugInCallFrame(PlugInCallFrame& frame, ScvPlugIn* plugin, int16_t item) {
    // Only the outermost call takes the snapshots. A nested call finds a plug-in current and must
    // not replace what the outer one recorded.
    if (!state.current) {
        state.regionSnapshot = GetCurrentRegion(false);
        state.temporarySnapshot = IsTemporaryToolSwitch() ? 1 : 0;
    }
    frame.plugin = state.current;
    frame.item = state.item;
    SaveFolder(frame.folder);
    state.current = plugin;
    state.item = item;
}

void PopPlugInCallFrame(PlugInCallFrame& frame) {
    state.current = frame.plugin;
    state.item = frame.item;
    RestoreFolder(frame.folder);
    // A plug-in that is still current means a nested call has ended; the edit and the tool stay as
    // they are for the outer one.
    if (state.current)
        return;
    if (state.changed) {
        state.changed = false;
        // The prologue's steps in reverse: the tool comes back only after the edit is closed and
        // the table emptied.
        ClosePlugInEdit();
        ClearPlugInReportTable();
        ActivateCurrentTool();
    }
    // Assigned after ActivateCurrentTool, which reads the mode; set earlier, it would change the
    // mode passed for this switch.
    state.toolSwitchMode = state.temporarySnapshot;
}

void PlugInExportPrologue(PlugInCallFrame& frame, bool changes, bool save) {
    frame = PlugInCallFrame();
    if (!save)
        return;
    SaveFolder(frame.folder);
    frame.plugin = state.current;
    frame.item = state.item;
    // The flag outlives the export, so a run with five changing exports turns the tool off once
    // and opens one edit.
    if (changes && !state.changed) {
        state.changed = true;
        DeactivateCurrentTool();
        ClearPlugInReportTable();
        OpenPlugInEdit();
    }
}

// Must be given the same answer as the prologue's save: restoring a frame that was never filled
// would leave no plug-in current. The edit stays open here, as the end of the outermost call
// closes it.
void PlugInExportEpilogue(PlugInCallFrame& frame, bool restore) {
    if (!restore)
        return;
    state.current = frame.plugin;
    state.item = frame.item;
    RestoreFolder(frame.folder);
}

// Empty when no plug-in is current, its item is not found or nothing but dots and spaces remains;
// OpenPlugInEdit then takes the library's caption. A menu text "Check notes ..." loses three dots
// and then the space, giving "Check notes".
std::u16string PlugInEditCaptionText() {
    ScvPlugInMenuItem item{};
    if (!state.current || !state.current->FindItem(state.item, &item))
        return {};
    const PlugInItemDescription& description = item.description;
    const char16_t* text = description.editCaption[0] ? description.editCaption : description.menuText;
    std::u16string caption(text, std::char_traits<char16_t>::length(text));
    // Without a caption of its own, the step is named as its menu item, without the dots of a dialog to come.
    while (!caption.empty() && (caption.back() == u'.' || caption.back() == u'\u2026' || caption.back() == u' '))
        caption.pop_back();
    return caption;
}

int16_t OpenPlugInEdit() {
    const int16_t before = state.editDepth++;
    // The depth counts even without a document, so that the matching close has its own step to
    // take back.
    if (before > 0 || GetCurrentDocumentNumber() < 1)
        return state.editDepth;
    if (const uint32_t open = GetOpenUndoTransactionNumber()) {
        // A transaction is open already and is not the host's to end, so the step is undone. The
        // matching close then goes from 0 to -1, is set back to 0, and ends nothing because
        // editOpen is false.
        --state.editDepth;
        return static_cast<int16_t>(open);
    }
    const std::u16string caption = PlugInEditCaptionText();
    const uint32_t opened = caption.empty() ? StartEditTransaction(LibraryString::PlugInEditCaption)
                                            : StartEditTransaction(caption.c_str());
    // The option globals written into the document inside the edit, which captures them as one step.
    SaveDocumentOptions();
    state.editOpen = true;
    return static_cast<int16_t>(opened);
}

void ClosePlugInEdit() {
    if (--state.editDepth <= 0) {
        state.editDepth = 0;
        if (state.editOpen) {
            // Recorded before the transaction ends, so that the options belong to the same undo
            // step, and only while one is still open.
            if (GetOpenUndoTransactionNumber())
                RecordSpecialEdit(kSpecialEditOptions);
            EndEditTransaction(false, true);
            // The counterpart of the save in OpenPlugInEdit: the option globals are read back from
            // the document.
            LoadDocumentOptions();
            state.editOpen = false;
        }
    }
}

// Takes the same steps as a first changing export, with the edit left to the caller's choice.
// False means a change is already under way, whether begun here or by an export, and nothing is
// done.
bool BeginPlugInChange(bool openEdit) {
    if (state.changed)
        return false;
    state.changed = true;
    DeactivateCurrentTool();
    ClearPlugInReportTable();
    if (openEdit)
        OpenPlugInEdit();
    return true;
}

bool EndPlugInChange(bool closeEdit) {
    if (!state.changed)
        return false;
    // With the flag cleared, the end of the outermost call has nothing left to close, and the next
    // changing export of the same run starts a new edit.
    state.changed = false;
    if (closeEdit)
        ClosePlugInEdit();
    ClearPlugInReportTable();
    ActivateCurrentTool();
    return true;
}

bool GetPlugInRegions(HWND* window, PlugInRegion* selection, PlugInRegion* whole) {
    ScvRegion chosen(state.changed ? state.regionSnapshot : GetCurrentRegion(false));
    chosen.DropSpecialSlots(true);
    SCVREGION points;
    chosen.CopyPointsTo(points);
    const PlugInRegion selected = ToPlugInRegion(points);
    if (selection)
        *selection = selected;
    ScvRegion all;
    if (Subsystem<PlugInShellServices>().CurrentViewMode() == ViewMode::Third)
        all.SetFullDocument(0, false);
    else
        all.SetFullDocumentForView(false);
    SCVREGION wholePoints;
    all.CopyPointsTo(wholePoints);
    if (whole)
        *whole = ToPlugInRegion(wholePoints);
    if (window)
        *window = GetPlugInOwnerWindow();
    // Measure 0 at both ends counts as no selection; a start in measure 3 alone is enough for
    // true.
    return selected.start.meas != 0 || selected.end.meas != 0;
}

void RefreshAfterPlugInChange() {
    Subsystem<PlugInShellServices>().RedrawCurrentDocument();
    Notify<EntryServices>().ClearBeatChartCache();
    Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(true);
}

SCVREGION ToFullRegion(const PlugInRegion& region) {
    SCVREGION full;
    full.start = FromPoint(region.start);
    full.end = FromPoint(region.end);
    return full;
}

PlugInRegion ToPlugInRegion(const SCVREGION& region) {
    return {ToPoint(region.start), ToPoint(region.end)};
}

HWND GetPlugInOwnerWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

ScvPlugIn* GetCurrentPlugIn() {
    return state.current;
}

int16_t GetCurrentPlugInItem() {
    return state.item;
}

void ForgetCurrentPlugIn(const ScvPlugIn* plugin) {
    // Without the null test, a null argument would match when no plug-in is current and clear the
    // item.
    if (plugin && state.current == plugin) {
        state.current = nullptr;
        state.item = 0;
    }
}

bool IsPlugInChangeUnderWay() {
    return state.changed;
}

int32_t GetPlugInToolSwitchMode() {
    return state.toolSwitchMode;
}

void SetPlugInToolSwitchMode(int32_t mode) {
    state.toolSwitchMode = mode;
}

IMTReportTable& GetPlugInReportTable() {
    return ReportTable();
}

void ClearPlugInReportTable() {
    ReportTable().ResetReports();
}

void ResetPlugInHostState() {
    ResetHostState();
}
