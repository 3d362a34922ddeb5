/*
 * Groups the changes of one user action into one undo step and moves the current document back and
 * forth through its steps. StartEditTransaction pushes a level on a nesting stack and
 * EndEditTransaction or CancelEditTransaction pops it; only a level that opened a step closes it
 * or rolls it back, and each popped level restores the recording state it found. UndoToStep and
 * RedoToStep work between edits: they clear the change flags, apply steps one at a time, then
 * refresh playback, parts and drawing once. The stack, the hooks and the log switches are globals
 * shared by these functions, not kept per document.
 */
#include "Mensor/File/Undo/EditTransactions.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/EntryServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/DebugOutput.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Tutorio/kvFile.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

#pragma pack(push, 1)
// One bracket level: opened is 1 only for the level that opened the undo step, and saved is the
// EditRecordingState to put back when the level ends. Packed, the two fields take 1 + 4 = 5 bytes,
// which the assertion below holds fixed.
struct NESTUNDO {
    uint8_t opened;
    int32_t saved;
};
#pragma pack(pop)
static_assert(sizeof(NESTUNDO) == 5);

// The nesting stack. A level is dropped without giving back the block, so that brackets do not allocate
// once the stack has grown to the deepest nesting.
class NestingStack : public SCVLIST<NESTUNDO> {
public:
    // The stack must not be empty, since the top is read at count - 1 without a test; both callers
    // check the depth first.
    NESTUNDO Pop() {
        NESTUNDO top = *GetPointer(count - 1);
        --count;
        return top;
    }
};

NestingStack nesting;
EditTransactionHooks hooks;

void NotifyStep(const DocUndoInfo& info, bool redo) {
    if (hooks.stepApplied)
        hooks.stepApplied(info.header.userValue, info, redo);
}

// The frame redrawn and the playback data made again where the changes undone or redone touched it.
PlaybackServices& RefreshAfterChangesUndone() {
    if (hooks.refreshFrame)
        hooks.refreshFrame();
    // Runs after the changes have been applied, because the change summary is read here to decide
    // whether playback data has to be made again. The music is marked changed in either case.
    PlaybackServices& playback = Notify<PlaybackServices>();
    bool full = false;
    if (UndoChangeSummary::AffectsPlayback(full))
        playback.InvalidatePlaybackData(full, false);
    playback.MarkMusicChanged(false);
    return playback;
}

void FinishUndoRedo() {
    PlaybackServices& playback = RefreshAfterChangesUndone();
    if (UndoChangeSummary::AffectsInstrumentSetup())
        playback.RefreshPlaybackModelAndMixer(true);
    Notify<EntryServices>().ClearBeatChartCache();
    Notify<DrawingServices>().UpdateDocumentFontList(GetCurrentDocumentNumber());
    // An undo or redo can take away the definition of the part on view. Part 0 needs no
    // definition, so it is the one to fall back to.
    uint16_t part = GetCurrentPartId();
    if (part != 0 && !PartDefinitionExists(part))
        SetCurrentPart(0, true);
    Notify<EntryServices>().UpdatePartInstrumentUseFlag();
    Notify<DrawingServices>().ResetDrawingCache();
}

// The caption of a step type: the text of that string id.
ScvUString CaptionOfType(int32_t type) {
    ScvUString text;
    LoadStringResourceToScvUString(static_cast<UINT>(type), text);
    return text;
}

constexpr int kCaptionLength = 128;
constexpr int kShortcutLength = 24;

bool undoLogOn = false;
bool undoLogHeaderDue = true;

// Appends src to the text in dst of size units; a text that would not fit is not appended and is reported.
void AppendWide(WCHAR* dst, int size, const WCHAR* src) {
    size_t have = WideLength(dst);
    size_t add = WideLength(src);
    // Equality is refused too, because the terminator needs a unit. With size 128 and 6 units
    // present, 121 more fit (127 and the terminator), while 122 are left out whole rather than
    // cut.
    if (have + add >= static_cast<size_t>(size)) {
        ReportBufferOverrun(0);
        return;
    }
    std::memcpy(dst + have, src, (add + 1) * sizeof(WCHAR));
}

std::string ToUtf8(const WCHAR* text) {
    ScvStringUTF8 bytes{ScvUString(text)};
    return bytes.GetText();
}

// The log lies in the current directory, where the debug build's other logs go.
std::string UndoLogPath() {
    return "scvundo.log";
}

void WriteUndoLogHeaderIfDue(const std::string& path) {
    if (!undoLogHeaderDue)
        return;
    // Cleared before writing, so the header appears once until ResetEditTransactionGlobals makes
    // it due again.
    undoLogHeaderDue = false;
    char date[32] = {};
    char time[32] = {};
    std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(date, sizeof date, "%x", local);
        std::strftime(time, sizeof time, "%H:%M", local);
    }
    AppendToLogFile(path.c_str(), "\nSession Log %s %s\n\n", date, time);
}

// The current document's file name and ":    ".
std::string UndoLogPrefix() {
    std::u16string name;
    EDOCREC record;
    if (GetDocumentRecord(record, GetCurrentDocumentNumber()))
        name = record.file.GetFileName();
    // Cut to MAX_PATH - 1 units. Without a document record the name stays empty and the prefix is
    // only the colon and the spaces.
    if (name.size() >= MAX_PATH)
        name.resize(MAX_PATH - 1);
    return ToUtf8(name.c_str()) + ":    ";
}

// The status text of an undo or redo: the action word and the caption, at most 127 characters; the word
// alone when the caption does not fit.
void MakeActionText(const DocUndoInfo& info, bool redo, WCHAR (&text)[kCaptionLength]) {
    LoadStringResource(redo ? LibraryString::RedoStatusPrefix : LibraryString::UndoStatusPrefix, text, kCaptionLength);
    WCHAR caption[kCaptionLength];
    info.GetCaption(caption, kCaptionLength);
    AppendWide(text, kCaptionLength, caption);
}

void ShowAction(const DocUndoInfo& info, bool redo) {
    WCHAR text[kCaptionLength];
    MakeActionText(info, redo, text);
    if (hooks.showStatus)
        hooks.showStatus(text);
    if (!undoLogOn)
        return;
    std::string path = UndoLogPath();
    WriteUndoLogHeaderIfDue(path);
    // The document name and the caption are passed as arguments and not as the format, so a
    // percent sign in them is printed as it stands.
    AppendToLogFile(path.c_str(), "%s%s, transID = %u\n", UndoLogPrefix().c_str(), ToUtf8(text).c_str(),
                    info.header.number);
}

// One step undone or redone, shown and announced; answers the undo position after it.
uint32_t TakeUndoStep(bool redo) {
    // The description is loaded before the step is applied, because UndoStep and RedoStep move the
    // undo position that the loaders start from. It is loaded with exact true, so that a hidden
    // step is logged and announced as itself and not as the visible step before or after it.
    DocUndoInfo info;
    if (redo)
        info.LoadNextStep(true);
    else
        info.LoadCurrentStep(true);
    ShowAction(info, redo);
    if (redo)
        RedoStep();
    else
        UndoStep();
    NotifyStep(info, redo);
    Notify<DrawingServices>().RefreshPlacedGraphics();
    return static_cast<uint32_t>(GetUndoPosition());
}

// The entry of an ended or cancelled edit: the last step of the list, which the edit made or merged into.
void LogTransactionEnd() {
    if (!undoLogOn)
        return;
    std::string path = UndoLogPath();
    WriteUndoLogHeaderIfDue(path);
    std::string line = UndoLogPrefix();
    // Read from the end of the list, so EndEditTransaction calls this after its merge: the line
    // then names the step that is left. A missing step or an empty caption gives the text without
    // a number.
    DocUndoInfo last;
    WCHAR caption[kCaptionLength] = {};
    if (GetUndoStepInfo(GetLastUndoStepNumber(), last) && last.GetCaption(caption, kCaptionLength) > 0)
        line += ToUtf8(caption) + ", transID = " + std::to_string(last.header.number);
    else
        line += "-- no undo ID --";
    AppendToLogFile(path.c_str(), "%s\n", line.c_str());
}

void LogMerge(uint32_t first, uint32_t last, int32_t caption) {
    if (!undoLogOn)
        return;
    WCHAR text[kCaptionLength] = {};
    LoadStringResource(static_cast<UINT>(caption), text, kCaptionLength);
    AppendToLogFile(UndoLogPath().c_str(), "%sMerging transactions %u - %u into %s\n", UndoLogPrefix().c_str(), first,
                    last, ToUtf8(text).c_str());
}

bool MenuText(WCHAR* buffer, int length, bool disabled, bool redo) {
    if (!buffer || length <= 0)
        return false;
    // Emptied first, because AppendWide looks for the end of the text already in the buffer.
    buffer[0] = 0;
    DocUndoInfo step;
    WCHAR caption[kCaptionLength] = {};
    // The tests run from left to right and stop at the first failure: a disabled item looks up no
    // step, and an undo barred at the save point does not load one. The step is loaded with exact
    // false, so the item names the visible step in place of a hidden one.
    bool named = !disabled &&
                 (redo ? step.LoadNextStep(false) : !eDocList::UndoStopsAtSave() && step.LoadCurrentStep(false)) &&
                 step.GetCaption(caption, kCaptionLength) > 0;
    if (!named) {
        LoadStringResource(redo ? LibraryString::CannotRedoMenuItem : LibraryString::CannotUndoMenuItem, buffer,
                           length);
        return false;
    }
    WCHAR word[kCaptionLength];
    WCHAR shortcut[kShortcutLength];
    LoadStringResource(redo ? LibraryString::RedoMenuPrefix : LibraryString::UndoMenuPrefix, word, kCaptionLength);
    LoadStringResource(redo ? LibraryString::RedoShortcut : LibraryString::UndoShortcut, shortcut, kShortcutLength);
    // Each piece is added whole or not at all. In a short buffer the caption can be missing while
    // the shortcut still fits, and the result is true all the same.
    AppendWide(buffer, length, word);
    AppendWide(buffer, length, caption);
    AppendWide(buffer, length, shortcut);
    return true;
}

eDocRec* CurrentDoc() {
    return GetCurrentDocumentNumber() > 0 ? eDocList::GetCurrentDocRec(true) : nullptr;
}

} // namespace

// Step descriptions.

bool DocUndoInfo::LoadCurrentStep(bool exact) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    uint32_t n = static_cast<uint32_t>(GetUndoPosition());
    if (!eDocList::GetStepInfo(n, *this))
        return false;
    // With the position at hidden step 8 and visible step 7 before it, exact true describes 8 and
    // exact false describes 7.
    if (!exact && IsMergeableStep()) {
        uint32_t visible = FindUndoStepBefore(n, false);
        return eDocList::GetStepInfo(visible, *this);
    }
    return true;
}

bool DocUndoInfo::LoadNextStep(bool exact) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    // 0 means that no step follows the undo position.
    uint32_t n = FindUndoStepAfter(static_cast<uint32_t>(GetUndoPosition()), exact);
    return n != 0 && eDocList::GetStepInfo(n, *this);
}

int DocUndoInfo::GetCaption(WCHAR* buffer, int length) const {
    if (!buffer || length <= 0)
        return 0;
    // A type other than 0 wins over the stored name. The text is cut to leave room for the
    // terminator: a buffer of 128 holds at most 127 characters, and the result is the length after
    // the cut.
    ScvUString text = header.type != 0 ? CaptionOfType(header.type) : header.name;
    int n = text.GetStrLength();
    if (n > length - 1)
        n = length - 1;
    std::memcpy(buffer, text.GetText(), static_cast<size_t>(n) * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

// Edit brackets.

uint32_t StartEditTransaction(int32_t caption, bool force, int32_t userValue, const UndoContextObject* context,
                              const WCHAR* text) {
    // In bulk recording no level is pushed, and EndEditTransaction and CancelEditTransaction pop
    // none. A bracket therefore has to start and end on the same side of a change to or from bulk,
    // or the stack no longer matches the brackets.
    if (EditRecordingState == kUndoRecordingBulk)
        return 0;
    // The state is saved before force can switch recording on, so the end of this level can bring
    // the old one back.
    NESTUNDO level{0, EditRecordingState};
    if (EditRecordingState == kUndoRecordingOn || force) {
        EditRecordingState = kUndoRecordingOn;
        if (nesting.GetSize() == 0) {
            OpenUndoTransaction(caption, userValue, context, text);
            level.opened = 1;
        }
    }
    // A level is pushed even when recording is off and no step was opened, so that each end finds
    // its own start.
    nesting.Append(level, false);
    return GetOpenUndoTransactionNumber();
}

bool EndEditTransaction(bool keep, bool cutRedo) {
    if (EditRecordingState == kUndoRecordingBulk)
        return false;
    int depth = nesting.GetSize();
    if (depth == 0)
        return true;
    NESTUNDO level = nesting.Pop();
    // Taken before the step is closed, because the deletion below needs the number of the step
    // that was open.
    uint32_t n = GetOpenUndoTransactionNumber();
    // An inner level leaves the step open for the outer one and ignores keep and cutRedo; only the
    // values given to the level that opened the step count.
    if (!level.opened) {
        EditRecordingState = level.saved;
        return true;
    }
    bool kept = CloseUndoTransaction(keep, cutRedo);
    // A step that was opened by force under another recording state is closed like the rest, then
    // removed from the history; its changes stay in the document.
    if (level.saved != 1)
        DeleteUndoStep(GetCurrentDocumentNumber(), n);
    uint32_t f = GetLastUndoStepNumber();
    eDocRec* doc = CurrentDoc();
    int count = doc ? doc->undoList.GetSize() : 0;
    // A non-zero f proves that there is a document with at least one step, so doc and the index
    // count - 1 hold here. A last step of a mergeable type is joined to the visible step before it
    // under that step's type: with 7 visible and 8 mergeable, 8 goes into 7 and the caption of 7
    // stays. Without an earlier visible step it remains as it is.
    if (kept && f != 0 && IsMergeableUndoType(doc->undoList.GetPointer(count - 1)->header.type)) {
        uint32_t g = FindUndoStepBefore(f, false);
        DocUndoInfo target;
        if (g != 0 && eDocList::GetStepInfo(g, target))
            MergeUndoSteps(g, f, target.header.type);
    }
    LogTransactionEnd();
    EditRecordingState = level.saved;
    return kept;
}

void CancelEditTransaction() {
    int depth = nesting.GetSize();
    if (EditRecordingState == kUndoRecordingBulk || depth == 0)
        return;
    NESTUNDO level = nesting.Pop();
    uint32_t n = GetOpenUndoTransactionNumber();
    // Only the level that opened the step rolls anything back. An inner level just restores the
    // recording state, and its changes remain part of the outer step.
    if (level.opened) {
        // Cleared before the rollback, so that the refresh at the end answers to what this
        // rollback touched and not to earlier changes.
        ClearUndoChangeFlags();
        RollBackUndoTransaction();
        if (level.saved != 1)
            DeleteUndoStep(GetCurrentDocumentNumber(), n);
        LogTransactionEnd();
        RefreshAfterChangesUndone();
    }
    EditRecordingState = level.saved;
}

int32_t GetEditTransactionDepth() {
    return nesting.GetSize();
}

// Undoes the target step itself and the steps after it, so the document ends just before the
// target: from position 9, target 7 undoes 9, 8 and 7. Target 0 means the step at the position
// alone, and a target beyond the position is passed to RedoToStep. Refused while a step is open.
bool UndoToStep(uint32_t target) {
    if (GetOpenUndoTransactionNumber() != 0)
        return false;
    uint32_t position = static_cast<uint32_t>(GetUndoPosition());
    if (target == 0) {
        target = position;
        if (target == 0)
            return false;
    }
    if (target > position)
        return RedoToStep(target);
    if (position == 0 || eDocList::UndoStopsAtSave())
        return false;
    ClearUndoChangeFlags();
    uint32_t prev = 0xFFFFFFFFu;
    // The position has to fall with each round, or the loop ends; this stops it when an undo does
    // not move. The save point is asked about again each time, since the step just undone may have
    // reached it.
    while (target <= position && position < prev && !eDocList::UndoStopsAtSave()) {
        prev = position;
        position = TakeUndoStep(false);
    }
    FinishUndoRedo();
    return true;
}

// Redoes the steps before the target but not the target, so as in UndoToStep the document ends
// just before it. Target 0 goes through the next visible step: at position 4 with 5 hidden and 6
// visible, the target becomes 7, and both 5 and 6 are redone.
bool RedoToStep(uint32_t target) {
    if (GetOpenUndoTransactionNumber() != 0)
        return false;
    uint32_t position = static_cast<uint32_t>(GetUndoPosition());
    if (target == 0) {
        uint32_t next = FindUndoStepAfter(position, false);
        // The largest number is refused because adding 1 would wrap to 0.
        if (next == 0 || next == 0xFFFFFFFFu)
            return false;
        target = next + 1;
    }
    if (target <= position)
        return UndoToStep(target);
    ClearUndoChangeFlags();
    uint32_t end = FindUndoStepBefore(target, true);
    uint32_t last = 0;
    // Here last holds the position before the round plus 1, so a redo that leaves the position
    // where it was ends the loop.
    while (end > position && position + 1 > last) {
        last = position + 1;
        position = TakeUndoStep(true);
    }
    FinishUndoRedo();
    return true;
}

bool GetUndoMenuText(WCHAR* buffer, int length, bool disabled) {
    return MenuText(buffer, length, disabled, false);
}

bool GetRedoMenuText(WCHAR* buffer, int length, bool disabled) {
    return MenuText(buffer, length, disabled, true);
}

bool IsUndoLogOn() {
    return undoLogOn;
}

void SetUndoLogOn(bool on) {
    undoLogOn = on;
}

void SetEditTransactionHooks(const EditTransactionHooks& h) {
    hooks = h;
}

// Undo entry points.

uint32_t OpenUndoTransaction(int32_t type, int32_t userValue, const UndoContextObject* context, const WCHAR* name) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    if (!doc || GetCurrentDocumentNumber() <= 0)
        return 0;
    return doc->undoList.Begin(type, userValue, context, name);
}

bool CloseUndoTransaction(bool keepEmpty, bool cutRedo) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    return doc && GetCurrentDocumentNumber() > 0 && doc->undoList.End(keepEmpty, cutRedo);
}

// The pointer is only tested, not read: null means that there is nothing to close.
void CloseUndoTransactionIfAny(const void* pointer) {
    if (pointer)
        CloseUndoTransaction(false, true);
}

void RollBackUndoTransaction() {
    if (eDocRec* doc = CurrentDoc())
        doc->undoList.RollBack(*doc);
}

// Returns a number only for a step opened by this call; 0 also stands for recording not being on
// or a step being open already. No nesting level is pushed, so such a step is closed with
// CloseUndoTransaction, as EndEditTransaction at depth 0 closes nothing.
uint32_t EnsureUndoTransaction() {
    if (EditRecordingState != kUndoRecordingOn || GetOpenUndoTransactionNumber() != 0)
        return 0;
    return OpenUndoTransaction(LibraryString::ChangeCaption, 0, nullptr, nullptr);
}

void UndoStep() {
    eDocList::UndoCurrentStep();
}
void RedoStep() {
    eDocList::RedoCurrentStep();
}
uint32_t FindUndoStepAfter(uint32_t n, bool allTypes) {
    return eDocList::NextStepNumber(n, allTypes);
}
uint32_t FindUndoStepBefore(uint32_t n, bool allTypes) {
    return eDocList::PreviousStepNumber(n, allTypes);
}

void JoinStepsSince(uint32_t before, int32_t caption) {
    const uint32_t last = GetLastUndoStepNumber();
    if (last == before)
        return;
    const uint32_t first = FindUndoStepAfter(before, true);
    // With before 4 and steps 5 to 7 made since, 5 to 7 are merged. A single new step is left
    // alone and keeps its own caption.
    if (first != 0 && first < last)
        MergeUndoSteps(first, last, caption);
}

void DropStepsSince(uint32_t before) {
    const uint32_t last = GetLastUndoStepNumber();
    if (last == before)
        return;
    const uint32_t first = FindUndoStepAfter(before, true);
    if (first == 0)
        return;
    // Undone before the deletion, since the steps are what the changes are taken back with.
    UndoToStep(first);
    DeleteUndoSteps(GetCurrentDocumentNumber(), first, last);
}

uint32_t GetLastUndoStepNumber() {
    eDocRec* doc = CurrentDoc();
    int n = doc ? doc->undoList.GetSize() : 0;
    return n > 0 ? doc->undoList.GetPointer(n - 1)->header.number : 0;
}

// Counts the steps numbered up to n, so n need not exist: with steps 3, 5 and 9, n = 5 and n = 6
// both give 2, and n = 2 gives 0. An unknown document gives 0.
int32_t GetUndoStepPosition(int16_t document, uint32_t n) {
    eDocRec* doc = eDocList::GetDocRec(document);
    int32_t count = 0;
    for (int i = 0; doc && i < doc->undoList.GetSize(); ++i)
        if (doc->undoList.GetPointer(i)->header.number <= n)
            ++count;
    return count;
}

void MergeUndoSteps(uint32_t first, uint32_t last, int32_t caption) {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    eDocList::MergeSteps(first, last, caption);
    LogMerge(first, last, caption);
}

void MoveUndoStepsInto(uint32_t target, uint32_t first, uint32_t last, int32_t caption) {
    eDocRec* doc = CurrentDoc();
    if (!doc)
        return;
    UndoTransactionList& list = doc->undoList;
    int32_t t = list.FindStep(target);
    if (t < 0)
        return;
    // Deleting a step shifts the ones behind it, so i stays where it is to meet the next step, and
    // the target's index is looked up again.
    for (int i = 0; i < list.GetSize();) {
        uint32_t number = list.GetPointer(i)->header.number;
        if (number >= first && number <= last && number != target) {
            list.GetPointer(t)->MergeFrom(*list.GetPointer(i));
            list.DeleteStep(number);
            t = list.FindStep(target);
        } else {
            ++i;
        }
    }
    // Caption 0 leaves the target's own type in place.
    if (caption != 0)
        list.GetPointer(t)->header.type = caption;
}

uint32_t DuplicateUndoStep(int32_t position) {
    eDocRec* doc = CurrentDoc();
    if (!doc || position < 1 || position >= doc->undoList.GetSize())
        return 0;
    UndoTransactionList& list = doc->undoList;
    // A separate copy with a fresh number, because steps are looked up by number and two with the
    // same one could not be told apart.
    UndoTransaction copy(*list.GetPointer(position));
    copy.header.number = list.NextNumber();
    if (!list.AppendStep(copy))
        return 0;
    return copy.header.number;
}

bool EmptyUndoStep(uint32_t n) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    int32_t i = doc ? doc->undoList.FindStep(n) : -1;
    if (i < 0)
        return false;
    UndoTransaction& step = *doc->undoList.GetPointer(i);
    // The header is put back after the records are dropped, so the step keeps its number, its
    // caption and its place in the list.
    UndoHeader header = step.header;
    step = UndoTransaction();
    step.header = header;
    return true;
}

int32_t CountCurrentStepChanges() {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    if (!doc)
        return 0;
    uint32_t open = GetOpenUndoTransactionNumber();
    // The open step counts first; with none open, it is the step at the undo position.
    int32_t i = doc->undoList.FindStep(open ? open : static_cast<uint32_t>(GetUndoPosition()));
    return i < 0 ? 0 : doc->undoList.GetPointer(i)->GetRecordCount();
}

bool DeleteUndoStep(int16_t document, uint32_t n) {
    return eDocList::DeleteStep(document, n);
}
bool DeleteUndoSteps(int16_t document, uint32_t from, uint32_t to) {
    return eDocList::DeleteSteps(document, from, to);
}
bool IsUndoStepEmpty(uint32_t n) {
    return eDocList::IsStepEmpty(n);
}

uint32_t RecordSpecialEdit(int32_t kind) {
    eDocList::RecordSpecialEdit(kind);
    return 0;
}

bool ClearAllUndo() {
    return eDocList::ClearAllUndoLists();
}

bool GetUndoStepInfo(uint32_t n, DocUndoInfo& out) {
    if (n == 0 || GetCurrentDocumentNumber() < 0)
        return false;
    return eDocList::GetStepInfo(n, out);
}

void ResetEditTransactionGlobals() {
    // The levels are dropped without restoring their saved states, so EditRecordingState stays as
    // it is.
    nesting.SetSize(0, false);
    hooks = EditTransactionHooks();
    undoLogOn = false;
    undoLogHeaderDue = true;
}
