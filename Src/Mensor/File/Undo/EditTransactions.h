#pragma once
// Edit brackets: every command brackets its changes so that one user action becomes one undo step.
// Brackets nest; only the outermost opens and closes a step. Also the undo entry points of the current
// document, the step description used by menus and tools, and undo/redo to a step.

#include "Mensor/File/Undo/UndoTransactions.h"

class DocUndoInfo {
public:
    DocUndoInfo() = default;
    DocUndoInfo(const DocUndoInfo& other) = default;
    DocUndoInfo& operator=(const DocUndoInfo& other) = default;
    virtual ~DocUndoInfo() = default;

    // The step at the current document's undo position; with exact false a hidden step stands for the last
    // visible step before it.
    bool LoadCurrentStep(bool exact);
    // The step after the undo position; with exact false the next visible step.
    bool LoadNextStep(bool exact);
    // The caption: the string of the type id, else the name cut to length - 1; its length in characters.
    int GetCaption(WCHAR* buffer, int length) const;
    bool IsMergeableStep() const { return IsMergeableUndoType(header.type); }

    UndoHeader header;
    int32_t savedStep = 0;
};

uint32_t StartEditTransaction(int32_t caption, bool force, int32_t userValue, const UndoContextObject* context,
                              const WCHAR* text);
// Whether an edit opens a step only while recording is on, or turns recording on for itself.
enum class EditRecording { IfOn, Forced };
// An edit for no tool, no context, the caption's own text, that ends as its outcome says (KeptEdit: always kept).
inline uint32_t StartEditTransaction(int32_t caption, EditRecording recording = EditRecording::IfOn) {
    return StartEditTransaction(caption, recording == EditRecording::Forced, 0, nullptr, nullptr);
}
// An edit named by a text of its own (a plug-in's item, the kind a dialog edits) rather than a caption string.
inline uint32_t StartEditTransaction(const WCHAR* captionText, EditRecording recording = EditRecording::IfOn) {
    return StartEditTransaction(0, recording == EditRecording::Forced, 0, nullptr, captionText);
}
bool EndEditTransaction(bool keep, bool cutRedo);
void CancelEditTransaction();
int32_t GetEditTransactionDepth();
// An edit rolled back when it ends: what a self-check changes in the open document goes again.
class RolledBackEdit {
public:
    explicit RolledBackEdit(int32_t caption) { StartEditTransaction(caption, EditRecording::Forced); }
    ~RolledBackEdit() { CancelEditTransaction(); }
    RolledBackEdit(const RolledBackEdit&) = delete;
    RolledBackEdit& operator=(const RolledBackEdit&) = delete;
};

// An edit kept as one undo step when it ends (nested in an open one, it joins that step).
class KeptEdit {
public:
    explicit KeptEdit(int32_t caption) { StartEditTransaction(caption); }
    ~KeptEdit() { EndEditTransaction(true, true); }
    KeptEdit(const KeptEdit&) = delete;
    KeptEdit& operator=(const KeptEdit&) = delete;
};

bool UndoToStep(uint32_t step);
bool RedoToStep(uint32_t step);

// The Undo and Redo menu items: the step's caption between the item's word and its shortcut, or the item's
// disabled text (false) when disabled is set or there is no step with a caption.
bool GetUndoMenuText(WCHAR* buffer, int length, bool disabled);
bool GetRedoMenuText(WCHAR* buffer, int length, bool disabled);

// The debug switch that appends every ended, undone, redone and merged step to "scvundo.log" in the log
// folder. Off at start, never stored.
bool IsUndoLogOn();
void SetUndoLogOn(bool on);
inline bool GetUndoLogFlag() {
    return IsUndoLogOn();
}
inline void SetUndoLogFlag(bool on) {
    SetUndoLogOn(on);
}

// Program-side reactions to undo and redo, installed by the program; none is installed in the engine alone.
struct EditTransactionHooks {
    // Sent to the tool whose id a step recorded (its user value) after that step was undone or redone.
    void (*stepApplied)(int32_t toolId, const DocUndoInfo& step, bool redo) = nullptr;
    // The main frame refreshes after undo, redo or a cancelled edit.
    void (*refreshFrame)() = nullptr;
    // Shows the undo or redo action text in the status bar.
    void (*showStatus)(const WCHAR* text) = nullptr;
};
void SetEditTransactionHooks(const EditTransactionHooks& hooks);

// Undo entry points of the current document.
uint32_t OpenUndoTransaction(int32_t type, int32_t userValue, const UndoContextObject* context, const WCHAR* name);
bool CloseUndoTransaction(bool keepEmpty, bool cutRedo);
void CloseUndoTransactionIfAny(const void* pointer);
void RollBackUndoTransaction();
uint32_t EnsureUndoTransaction();
void UndoStep();
void RedoStep();
uint32_t FindUndoStepAfter(uint32_t n, bool allTypes);
uint32_t FindUndoStepBefore(uint32_t n, bool allTypes);
uint32_t GetLastUndoStepNumber();
// The steps made after step `before` (while a dialog ran): joined into one with the caption, or undone and deleted
// (the step `before` itself stays either way).
void JoinStepsSince(uint32_t before, int32_t caption);
void DropStepsSince(uint32_t before);
int32_t GetUndoStepPosition(int16_t document, uint32_t n);
void MergeUndoSteps(uint32_t first, uint32_t last, int32_t caption);
void MoveUndoStepsInto(uint32_t target, uint32_t first, uint32_t last, int32_t caption);
uint32_t DuplicateUndoStep(int32_t position);
bool EmptyUndoStep(uint32_t n);
int32_t CountCurrentStepChanges();
bool DeleteUndoStep(int16_t document, uint32_t n);
bool DeleteUndoSteps(int16_t document, uint32_t from, uint32_t to);
bool IsUndoStepEmpty(uint32_t n);
uint32_t RecordSpecialEdit(int32_t kind);
bool ClearAllUndo();
bool GetUndoStepInfo(uint32_t n, DocUndoInfo& out);

// Test hook: depth 0, no hooks, undo log off with its session header due.
void ResetEditTransactionGlobals();
