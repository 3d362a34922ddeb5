/*
 * Edits the stored entries and notes of one frame in a modal dialog. OpenFrameEditor loads the
 * frame into a graph and passes the state to the dialog procedure as user data. A click on any
 * button but Cancel first stores the controls into the entry and note shown; the button's action
 * follows, and unless the dialog closes the controls are filled again. The edited graph is written
 * by SaveFrame on OK, while deleting an entry opens the edit transaction at once. One file-wide
 * flag tracks that transaction, so that deletions and the final save form a single edit.
 */
#include "Scv/Debug/FrameEditor.h"

#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MeasureEdits/Pickup.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <iterator>

// For the entry flags the bit is 131 minus the item, so box 107 shows bit 24; for items 200 to 207
// it is 231 minus the item. The remaining rows follow no such rule. A bit without a row is not
// shown and keeps its value when the fields are stored.
const FrameFlagBox kFrameFlagBoxes[] = {
    {100, FrameFlagBox::EntryFlags, 31, false},     {101, FrameFlagBox::EntryFlags, 30, false},
    {102, FrameFlagBox::EntryFlags, 29, false},     {103, FrameFlagBox::EntryFlags, 28, false},
    {107, FrameFlagBox::EntryFlags, 24, false},     {108, FrameFlagBox::EntryFlags, 23, false},
    {109, FrameFlagBox::EntryFlags, 22, false},     {110, FrameFlagBox::EntryFlags, 21, false},
    {111, FrameFlagBox::EntryFlags, 20, false},     {112, FrameFlagBox::EntryFlags, 19, false},
    {114, FrameFlagBox::EntryFlags, 17, false},     {116, FrameFlagBox::EntryFlags, 15, false},
    {117, FrameFlagBox::EntryFlags, 14, false},     {118, FrameFlagBox::EntryFlags, 13, false},
    {119, FrameFlagBox::EntryFlags, 12, false},     {120, FrameFlagBox::EntryFlags, 11, false},
    {121, FrameFlagBox::EntryFlags, 10, false},     {123, FrameFlagBox::EntryFlags, 8, false},
    {124, FrameFlagBox::EntryFlags, 7, false},      {125, FrameFlagBox::EntryFlags, 6, false},
    {127, FrameFlagBox::EntryFlags, 4, false},      {128, FrameFlagBox::EntryFlags, 3, false},
    {129, FrameFlagBox::EntryFlags, 2, false},      {130, FrameFlagBox::EntryFlags, 1, false},
    {131, FrameFlagBox::EntryFlags, 0, false},      {132, FrameFlagBox::EntryExtraFlags, 6, true},
    {133, FrameFlagBox::EntryExtraFlags, 5, false}, {16, FrameFlagBox::EntryExtraFlags, 9, false},
    {17, FrameFlagBox::EntryExtraFlags, 8, false},  {18, FrameFlagBox::EntryExtraFlags, 12, false},
    {281, FrameFlagBox::EntryExtraFlags, 10, true}, {282, FrameFlagBox::EntryExtraFlags, 11, true},
    {200, FrameFlagBox::NoteFlags, 31, false},      {201, FrameFlagBox::NoteFlags, 30, false},
    {202, FrameFlagBox::NoteFlags, 29, false},      {203, FrameFlagBox::NoteFlags, 28, false},
    {204, FrameFlagBox::NoteFlags, 27, false},      {205, FrameFlagBox::NoteFlags, 26, false},
    {206, FrameFlagBox::NoteFlags, 25, false},      {207, FrameFlagBox::NoteFlags, 24, false},
    {320, FrameFlagBox::NoteFlags, 1, false},       {330, FrameFlagBox::NoteFlags, 23, false},
    {283, FrameFlagBox::NoteFlags, 22, true},       {284, FrameFlagBox::NoteFlags, 21, true},
};
const int kFrameFlagBoxCount = static_cast<int>(std::size(kFrameFlagBoxes));

namespace {

// Template items the dialog does not use.
constexpr int kFrameEditorUnusedItems[] = {13, 14, 15, 290, 300, 310};
// Bit 31 of the entry flags and of the note flags alike, shown by boxes 100 and 200. An entry
// without it counts as the end of the frame when stepping forward, so whatever is inserted here
// must have it set.
constexpr uint32_t kFramePresentBit = 0x80000000u;

// True from the start of the transaction until it is kept or cancelled. It makes the begin and end
// calls harmless to repeat.
bool frameEditorEditOpen = false;
const GlobalReset frameEditorEditReset([] { frameEditorEditOpen = false; });

// What the dialog procedure gets as user data. The state pointer refers to a local of
// OpenFrameEditor, which outlives the modal run. The holder is filled when the frame is loaded and
// is handed back when it is saved.
struct FrameEditorRun {
    FrameEditorState* state;
    GFHOLD holder;
};

TENTRY* CurrentEntry(FrameEditorState& s) {
    return s.graph.GetEntry(s.entryIndex);
}

// Null without an entry or with an index out of range. The bound is the most notes an entry can
// have, not the number it has now.
NoteRec* CurrentNote(FrameEditorState& s) {
    TENTRY* entry = CurrentEntry(s);
    return entry && s.noteIndex >= 0 && s.noteIndex < kMaxEntryNotes ? &entry->notes[s.noteIndex] : nullptr;
}

// The word a box shows; false when there is no entry (or note).
bool ReadFlagWord(FrameEditorState& s, const FrameFlagBox& box, uint32_t& word) {
    const TENTRY* entry = CurrentEntry(s);
    if (!entry)
        return false;
    switch (box.word) {
    case FrameFlagBox::EntryFlags:
        word = entry->ef;
        return true;
    case FrameFlagBox::EntryExtraFlags:
        word = entry->xef;
        return true;
    // Only the note flags are left here. When there is no note the word is not written, so callers
    // must look at the result first.
    default:
        if (const NoteRec* note = CurrentNote(s)) {
            word = note->flags;
            return true;
        }
        return false;
    }
}

// Changes the one bit of this box and passes the rest of the word through. Box 132 is inverted and
// stands for bit 6: ticked, it clears the value 64, and unticked, it sets it.
uint32_t WithBoxBit(HWND dialog, const FrameFlagBox& box, uint32_t word) {
    const bool ticked = IsDlgButtonChecked(dialog, box.item) == BST_CHECKED;
    // The unsigned 1 matters for the boxes of bit 31, where shifting a signed one would reach the
    // sign bit.
    return ticked != box.inverted ? word | (1u << box.bit) : word & ~(1u << box.bit);
}

// An empty field, or text that is no valid number, reads as 0 and can't be told from a typed 0.
int32_t ReadSigned(HWND dialog, int item) {
    BOOL read = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(dialog, item, &read, TRUE));
    return read ? value : 0;
}

// Shows the current entry and note and sets which step buttons are enabled. It runs when the
// dialog opens and after every handled button that leaves it open, so the controls follow the
// state and not the other way round.
void FillFrameEditor(HWND dialog, FrameEditorState& s) {
    FRAMEREC record;
    int16_t count = 0;
    // When the first record is a start record and others follow, the first and last entry are
    // taken from the second record instead.
    if (record.Load(s.frame, 0, &count) && record.IsStart() && count > 1)
        record.Load(s.frame, 1);
    SetDlgItemInt(dialog, FrameEditorDialog::kFrameNumber, static_cast<UINT>(s.frame), FALSE);
    SetDlgItemInt(dialog, FrameEditorDialog::kFirstEntry, static_cast<UINT>(record.first), TRUE);
    SetDlgItemInt(dialog, FrameEditorDialog::kLastEntry, static_cast<UINT>(record.last), TRUE);
    SetDlgItemInt(dialog, FrameEditorDialog::kEntryIndex, static_cast<UINT>(s.entryIndex), TRUE);
    SetDlgItemInt(dialog, FrameEditorDialog::kNoteIndex, static_cast<UINT>(s.noteIndex), TRUE);
    TENTRY* entry = CurrentEntry(s);
    SetDlgItemInt(dialog, FrameEditorDialog::kEntryNumber, static_cast<UINT>(entry ? entry->entnum : 0), TRUE);
    SetDlgItemInt(dialog, FrameEditorDialog::kDuration, static_cast<UINT>(entry ? entry->dura : 0), TRUE);
    SetDlgItemInt(dialog, FrameEditorDialog::kOffset, static_cast<UINT>(entry ? entry->orgposi : 0), TRUE);
    for (const FrameFlagBox& box : kFrameFlagBoxes) {
        uint32_t word = 0;
        // Without an entry or note the bit counts as clear, so an inverted box such as 281 is then
        // shown ticked.
        const bool set = ReadFlagWord(s, box, word) && ((word >> box.bit) & 1u) != 0;
        CheckDlgButton(dialog, box.item, set != box.inverted ? BST_CHECKED : BST_UNCHECKED);
    }
    const NoteRec* note = CurrentNote(s);
    int alteration = 0, displacement = 0;
    if (note && entry) {
        // The note is decoded with the percussion map mode off, and the mode found before is put
        // back straight after, so the rest of the program doesn't notice the change.
        const bool mode = SetPercussionMapMode(false);
        displacement = note->DecodeToneCode(entry->entnum, &alteration);
        SetPercussionMapMode(mode);
    }
    SetDlgItemInt(dialog, FrameEditorDialog::kNoteId, static_cast<UINT>(note ? note->GetNoteID() : 0), TRUE);
    SetDlgItemInt(dialog, FrameEditorDialog::kDisplacement, static_cast<UINT>(displacement), TRUE);
    SetDlgItemInt(dialog, FrameEditorDialog::kAlteration, static_cast<UINT>(alteration), TRUE);
    const TENTRY* next = s.graph.GetEntry(s.entryIndex + 1);
    EnableWindow(GetDlgItem(dialog, FrameEditorDialog::kPreviousEntry), s.entryIndex > 0);
    // A pointer alone is not enough: the slot after the last entry may exist without the present
    // bit.
    EnableWindow(GetDlgItem(dialog, FrameEditorDialog::kNextEntry), next && (next->ef & kFramePresentBit));
    EnableWindow(GetDlgItem(dialog, FrameEditorDialog::kPreviousNote), s.noteIndex > 0);
    EnableWindow(GetDlgItem(dialog, FrameEditorDialog::kNextNote),
                 entry && s.noteIndex < kMaxEntryNotes - 1 && entry->notes[s.noteIndex + 1].IsPresent());
}

// Gathers all the note boxes in a local word and writes it once, before the id and the tone code
// are set. Does nothing without an entry and a note.
void StoreNoteFields(HWND dialog, FrameEditorState& s) {
    TENTRY* entry = CurrentEntry(s);
    NoteRec* note = CurrentNote(s);
    if (!entry || !note)
        return;
    uint32_t flags = note->flags;
    for (const FrameFlagBox& box : kFrameFlagBoxes)
        if (box.word == FrameFlagBox::NoteFlags)
            flags = WithBoxBit(dialog, box, flags);
    note->flags = flags;
    note->SetNoteID(ReadSigned(dialog, FrameEditorDialog::kNoteId));
    note->SetToneCode(ReadSigned(dialog, FrameEditorDialog::kDisplacement),
                      ReadSigned(dialog, FrameEditorDialog::kAlteration), GetPercussionMapMode(), nullptr);
}

// Runs after StoreNoteFields, so that the sorting at its end already sees the note as edited.
void StoreEntryFields(HWND dialog, FrameEditorState& s) {
    TENTRY* entry = CurrentEntry(s);
    if (!entry)
        return;
    uint32_t flags = entry->ef, extra = entry->xef;
    for (const FrameFlagBox& box : kFrameFlagBoxes) {
        if (box.word == FrameFlagBox::EntryFlags)
            flags = WithBoxBit(dialog, box, flags);
        else if (box.word == FrameFlagBox::EntryExtraFlags)
            extra = WithBoxBit(dialog, box, extra);
    }
    entry->ef = flags;
    // The highest bit that a box of this word uses is 12, so narrowing to 16 bits loses none of
    // them.
    entry->xef = static_cast<uint16_t>(extra);
    const int32_t duration = ReadSigned(dialog, FrameEditorDialog::kDuration);
    // An empty field reads as 0 and is stored as 1024 too; 40000 is cut to 32767, the largest
    // value the field can hold.
    entry->dura = duration < 1 ? FrameEditorDialog::kDurationOfNone
                               : static_cast<int16_t>(std::min<int32_t>(duration, INT16_MAX));
    entry->orgposi =
        static_cast<int16_t>(std::clamp<int32_t>(ReadSigned(dialog, FrameEditorDialog::kOffset), INT16_MIN, INT16_MAX));
    entry->ReserveNotes(entry->NoteCount());
    entry->SortNotes();
    // A new duration shifts the entries after it, so the elapsed times of the frame are worked out
    // again.
    s.graph.CalcElapsedForFrame(s.frame);
}

// Puts a new note in the place of the one shown and moves the later ones up. A full entry is left
// unchanged.
void InsertNote(FrameEditorState& s) {
    TENTRY* entry = CurrentEntry(s);
    if (!entry)
        return;
    const int count = entry->NoteCount();
    if (count >= kMaxEntryNotes)
        return;
    // The upper limit is the count itself, so a note can also go in after the last one or into an
    // entry without notes.
    const int at = std::clamp(s.noteIndex, 0, count);
    // Room for one more comes first, then the copying from the top down, so that no note is
    // overwritten before it has moved. With 3 notes and at = 1, note 2 goes to 3 and note 1 to 2,
    // which frees slot 1.
    entry->ReserveNotes(count + 1);
    for (int i = count; i > at; --i)
        entry->CopyNote(i, i - 1);
    NoteRec fresh;
    fresh.flags = kFramePresentBit;
    entry->notes[at] = fresh;
    s.noteIndex = at;
}

// Returns false for an id it doesn't know, though the fields have been stored by then.
bool OnFrameEditorCommand(HWND dialog, FrameEditorRun& run, int id) {
    FrameEditorState& s = *run.state;
    TENTRY* entry = CurrentEntry(s);
    // Handled before anything is stored, so the values typed last never reach the graph.
    if (id == IDCANCEL) {
        EndFrameEditorEdit(true);
        EndDialogBool(dialog, FALSE);
        return true;
    }
    StoreNoteFields(dialog, s);
    // An entry about to be deleted doesn't get its own fields stored, which also skips the sorting
    // and the elapsed times.
    const bool entryStays = id != FrameEditorDialog::kDeleteEntry;
    if (entryStays)
        StoreEntryFields(dialog, s);
    switch (id) {
    case IDOK:
        // Does nothing when a deletion has already opened the edit; the save then joins it, and
        // one undo takes back both.
        BeginFrameEditorEdit();
        s.graph.SaveFrame(s.staff, s.measure, GetCurrentLayer(), {.holder = &run.holder});
        EndFrameEditorEdit(false);
        UpdateScoreViews(ViewUpdateHint::Full);
        EndDialogBool(dialog, TRUE);
        return true;
    case FrameEditorDialog::kDurationButton:
        if (entry) {
            // The stored fields are already in the entry, so the duration dialog starts from the
            // value just typed. A result of 0 or less leaves the duration alone.
            const int32_t chosen = RunDurationDialog(dialog, entry->dura);
            if (chosen > 0)
                entry->dura = static_cast<int16_t>(std::min<int32_t>(chosen, INT16_MAX));
        }
        break;
    case FrameEditorDialog::kNextEntry: {
        const TENTRY* next = s.graph.GetEntry(s.entryIndex + 1);
        if (next && (next->ef & kFramePresentBit)) {
            ++s.entryIndex;
            s.noteIndex = 0;
        }
        break;
    }
    case FrameEditorDialog::kPreviousEntry:
        s.entryIndex = std::max(s.entryIndex - 1, 0);
        s.noteIndex = 0;
        break;
    case FrameEditorDialog::kInsertEntry:
        // The index doesn't move, so the refill shows the entry that now stands there. The limit
        // is the entry count, which allows inserting into an empty frame.
        if (TENTRY* inserted = s.graph.InsertEntry(std::clamp<int>(s.entryIndex, 0, s.graph.GetEntryCount())))
            inserted->ef |= kFramePresentBit;
        s.noteIndex = 0;
        break;
    case FrameEditorDialog::kDeleteEntry:
        if (entry) {
            // Opened before the deletion, so that what DeleteEntry changes falls inside the edit
            // that Cancel rolls back.
            BeginFrameEditorEdit();
            s.graph.DeleteEntry(s.entryIndex, true, true, false);
            // Deleting the last of 5 entries, index 4, leaves a count of 4 and moves the index to
            // 3. With no entry left it rests at 0.
            s.entryIndex = std::clamp<int>(s.entryIndex, 0, std::max(s.graph.GetEntryCount() - 1, 0));
            s.noteIndex = 0;
        }
        break;
    case FrameEditorDialog::kNextNote:
        if (entry && s.noteIndex < kMaxEntryNotes - 1 && entry->notes[s.noteIndex + 1].IsPresent())
            ++s.noteIndex;
        break;
    case FrameEditorDialog::kPreviousNote:
        s.noteIndex = std::max(s.noteIndex - 1, 0);
        break;
    case FrameEditorDialog::kInsertNote:
        InsertNote(s);
        break;
    case FrameEditorDialog::kDeleteNote:
        if (entry && s.noteIndex < entry->NoteCount()) {
            entry->DeleteNote(s.noteIndex, false, false);
            // Steps back to the new last note when the last one was deleted, or to 0 when none is
            // left.
            s.noteIndex = std::clamp(s.noteIndex, 0, std::max(entry->NoteCount() - 1, 0));
        }
        break;
    default:
        return false;
    }
    FillFrameEditor(dialog, s);
    return true;
}

// Returns 1 for what it has handled and 0 for the rest.
int FrameEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* run = static_cast<FrameEditorRun*>(userData);
    if (!run)
        return 0;
    if (message == WM_INITDIALOG) {
        for (int item : kFrameEditorUnusedItems)
            if (HWND unused = GetDlgItem(dialog, item))
                DestroyWindow(unused);
        FillFrameEditor(dialog, *run->state);
        return 1;
    }
    // Only clicks count. Filling the controls makes the edit fields send change notices as well,
    // and these must not store half-filled values.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        return OnFrameEditorCommand(dialog, *run, LOWORD(wParam)) ? 1 : 0;
    return 0;
}

} // namespace

void BeginFrameEditorEdit() {
    if (frameEditorEditOpen)
        return;
    StartEditTransaction(FrameEditorDialog::kEditCaption, EditRecording::Forced);
    frameEditorEditOpen = true;
}

void EndFrameEditorEdit(bool cancel) {
    if (!frameEditorEditOpen)
        return;
    // Lowered before the transaction ends, so that a nested call finds nothing open and returns.
    frameEditorEditOpen = false;
    if (cancel)
        CancelEditTransaction();
    else
        EndEditTransaction(true, true);
}

bool IsFrameEditorEditOpen() {
    return frameEditorEditOpen;
}

bool OpenFrameEditor(HWND owner, int16_t staff, int16_t measure) {
    // Remembered first, because selecting the map of the staff may change the mode; the load then
    // uses the mode as it is after that selection.
    const bool mode = GetPercussionMapMode();
    SelectPercussionMapForStaff(staff, measure, 0);
    FrameEditorState state;
    state.staff = staff;
    state.measure = measure;
    FrameEditorRun run{&state, GFHOLD()};
    state.frame = state.graph.LoadFrame(staff, measure, GetCurrentLayer(),
                                        {.holder = &run.holder, .percussion = GetPercussionMapMode()});
    bool ok = false;
    // Frame number 0 means there is no frame here: no dialog opens and the result is false.
    if (state.frame != 0)
        ok = RunModalDialogBool(FrameEditorDialog::kTemplate, FrameEditorProc, owner, &run, ResourceLibraryHandle);
    // After OK or Cancel the edit is closed already and this does nothing. It catches a dialog
    // that ended in another way, where an edit still open is rolled back.
    EndFrameEditorEdit(!ok);
    SetPercussionMapMode(mode);
    return ok;
}
