/*
 * Keeps a due time on the system tick count and, once a timer tick finds it reached, saves copies
 * of the changed documents. FollowAutoSaveOption starts or stops the timer from the program
 * options; StartAutoSaveTimer sets the first due time and AutoSaveTick the next one after a pass.
 * The tick takes its target from MakeAutoSavePath and hands it to SaveDocumentWorker. The due time
 * and the busy flag form one shared state, which a registered reset puts back to its defaults.
 */
#include "Scv/Options/AutoSave.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr char16_t kUntitledFormat[] = u"untl";

struct AutoSaveState {
    uint32_t nextDue = 0;
    bool busy = false;
};
AutoSaveState autoSave;
const GlobalReset autoSaveReset([] { autoSave = AutoSaveState{}; });

HWND AutoSaveWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

uint32_t AutoSaveIntervalMs() {
    // An option below 1 counts as one second, so the interval is never zero: 0 gives 1000 ms, 30
    // gives 30000 ms.
    return static_cast<uint32_t>(std::max(GetProgramOptionSlot(OptionSlot::AutoSaveInterval), 1)) *
           kMillisecondsPerSecond;
}

bool IsFolderSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

} // namespace

void StartAutoSaveTimer() {
    HWND main = AutoSaveWindow();
    // Starting again with the same window and id replaces the running timer instead of adding a
    // second one.
    if (!main || ::SetTimer(main, kAutoSaveTimerId, kAutoSaveTimerPeriod, nullptr) == 0) {
        SetProgramOptionSlot(OptionSlot::AutoSave, 0);
        ReportMensorError(MensorError::AutoSaveTimerFailed, static_cast<intptr_t>(GetLastError()));
        return;
    }
    autoSave.nextDue = GetTickCount() + AutoSaveIntervalMs();
}

void StopAutoSaveTimer() {
    if (HWND main = AutoSaveWindow())
        ::KillTimer(main, kAutoSaveTimerId);
}

void FollowAutoSaveOption() {
    if (GetProgramOptionSlot(OptionSlot::AutoSave) == 0) {
        StopAutoSaveTimer();
        return;
    }
    if (GetProgramOptionSlot(OptionSlot::AutoSaveInterval) < kShortestAutoSaveInterval)
        SetProgramOptionSlot(OptionSlot::AutoSaveInterval, kShortestAutoSaveInterval);
    StartAutoSaveTimer();
}

void MakeAutoSaveDue() {
    autoSave.nextDue = GetTickCount();
}

bool MakeAutoSavePath(const WCHAR* path, int16_t untitledNumber, const WCHAR* folder, const WCHAR* extension,
                      WCHAR* out, int size) {
    // A nonzero untitled number wins and the path is not read: number 3 gives "untl3".
    const std::u16string source =
        untitledNumber != 0 ? kUntitledFormat + Utf8ToUtf16(std::to_string(untitledNumber)) : path;
    // A null folder counts as an empty one, and the copy then keeps the folder of its source.
    std::u16string prefix = folder ? folder : u"";
    if (!prefix.empty() && !IsFolderSeparator(prefix.back()))
        prefix += u'/';
    // A copy of a document that lies in the auto-save folder already stays beside it.
    const bool inFolder =
        prefix.empty() || (source.size() > prefix.size() && source.compare(0, prefix.size(), prefix) == 0);
    std::u16string target = inFolder ? source : JoinPath(prefix, FindPathFileName(source.c_str()));
    // The terminator needs room too. A negative size would become huge in the cast, hence the
    // second test.
    if (target.size() >= static_cast<size_t>(size) || size <= 0)
        return false;
    target.copy(out, target.size());
    out[target.size()] = 0;
    ApplyExtensionPattern(extension, out, size);
    return true;
}

int AutoSaveTick(bool playing) {
    // The signed difference survives the wrap of the tick count: due at 0x10 and now 0xFFFFFFF0
    // gives -32, not yet due.
    if (autoSave.busy || static_cast<int32_t>(GetTickCount() - autoSave.nextDue) < 0)
        return 0;
    // The due time stays as it is, so the pass runs on the first tick after the edit or the
    // playing ends.
    if (GetOpenUndoTransactionNumber() != 0 || playing)
        return 0;
    autoSave.busy = true;
    int saved = 0;
    for (int16_t n = GetNextOpenDocument(0); n > 0; n = GetNextOpenDocument(n)) {
        EDOCREC record;
        if (!GetDocumentRecord(record, n) || !record.inUse || record.dirty != kDocumentChanged)
            continue;
        MENSORFILE copy = record.file;
        WCHAR target[MAX_PATH] = {};
        if (!MakeAutoSavePath(record.file.path, record.untitledNumber, ProgramFolders.autoSaves,
                              FileKindExtensions[FileKindEntry::AutoSave], target, MAX_PATH))
            continue;
        copy.SetPath(target);
        if (SaveDocumentWorker(AutoSaveWindow(), n, copy, false, false, true, FileKind::Score))
            ++saved;
    }
    // Counted from the end of the pass, even when saves failed: a failed document waits a whole
    // interval for its next try.
    autoSave.nextDue = GetTickCount() + AutoSaveIntervalMs();
    autoSave.busy = false;
    return saved;
}
