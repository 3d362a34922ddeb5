#pragma once
// The raw frame editor, a debugging dialog: the entries of one layer of one staff and measure as they are stored,
// with their flag bits, and the notes of each entry. Entries and notes are stepped through, inserted and deleted;
// OK saves the frame, Cancel rolls back every change made while the dialog was open (one undoable edit).

#include "Mensor/Edit/Entr/TGraf.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace FrameEditorDialog {
inline constexpr int kTemplate = 276;
inline constexpr int32_t kEditCaption = 5131;
inline constexpr int kFrameNumber = 10, kFirstEntry = 20, kLastEntry = 30, kEntryIndex = 40, kEntryNumber = 50;
inline constexpr int kDuration = 60, kOffset = 70, kDurationButton = 5;
inline constexpr int kNextEntry = 150, kPreviousEntry = 160, kInsertEntry = 170, kDeleteEntry = 180;
inline constexpr int kNoteIndex = 190, kNoteId = 220, kDisplacement = 230, kAlteration = 240;
inline constexpr int kNextNote = 250, kPreviousNote = 260, kInsertNote = 270, kDeleteNote = 280;
// A duration below 1 is stored as a quarter note.
inline constexpr int16_t kDurationOfNone = 1024;
} // namespace FrameEditorDialog

// One check box of the dialog: a bit of the entry's flag word, of its second flag word or of the note's flags; an
// inverted box is ticked while the bit is clear.
struct FrameFlagBox {
    enum Word : uint8_t { EntryFlags, EntryExtraFlags, NoteFlags };
    int item;
    Word word;
    int bit;
    bool inverted;
};
extern const FrameFlagBox kFrameFlagBoxes[];
extern const int kFrameFlagBoxCount;

struct FrameEditorState {
    int16_t staff = 0, measure = 0, frame = 0;
    int entryIndex = 0, noteIndex = 0;
    TGRAF graph;
};

// The edit of the dialog's changes: opened once, closed kept or rolled back; both do nothing when none is open.
void BeginFrameEditorEdit();
void EndFrameEditorEdit(bool cancel);
bool IsFrameEditorEditOpen();

// Loads the current layer's frame of the staff and measure (its percussion map selected) and runs the dialog when
// the frame exists; the percussion-map mode is restored afterwards. True when it ended with OK.
bool OpenFrameEditor(HWND owner, int16_t staff, int16_t measure);
