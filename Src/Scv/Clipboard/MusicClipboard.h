#pragma once
// The music clipboard: two clip files for the run of the program (slot 0 the clipboard of the Edit commands, slot 1
// the private clip of a drag inside the score), Copy and Cut of a region into a slot, Paste and Insert from a slot
// as one undoable edit each, and the repeated paste.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

class EditFilter;
struct MultiplePasteRecord;

inline constexpr int kClipboardSlot = 0;
inline constexpr int kDragClipSlot = 1;

// How a copy ends: copy only, cut of part of the score (the music cleared) or of whole measures of every staff
// (the measures deleted).
enum class CutMode : int16_t { Copy = 1, ClearMusic = 2, DeleteMeasures = 3 };

// Start-up: a new temporary file name for each slot; false when one cannot be made.
bool CreateClipFileNames();
// Shut-down: both files deleted.
void DeleteClipFiles();
// True when slot 0's file does not exist, cannot be read, or is empty.
bool IsClipboardEmpty();

// Copy (cut clear) or Cut of the region into the slot; a cut of whole measures of every staff deletes them.
void CopySelectionToClip(const SCVREGION& region, bool cut, uint8_t unused, int slot);
// Copy (cut clear) or Cut of the region into the caller's clip file, as CopySelectionToClip does into a slot.
void CopySelectionToClipFile(const SCVREGION& region, bool cut, LIBFILE& file);
// Writes the clip file of the region and does the cut of the mode; a failed write is reported and cuts nothing.
// 0 or the error.
int CopyRegionToClipFile(const SCVREGION& region, CutMode mode, LIBFILE& file);

// Paste (paste true) or Insert from the slot at the region's start; the region becomes what the clip filled.
// Errors other than an empty clip are reported when report is set; then music of one staff that is not tablature,
// pasted onto a tablature staff, first asks from which fret it is set (Cancel pastes nothing).
void PasteFromClipSlot(SCVREGION& region, bool paste, bool report, int unused, int slot);
// The same on a private copy of the region: the caller's region is left as it was (the drag of a selection).
void PasteAtRegion(const SCVREGION& region, bool paste, bool report, int unused, int slot);
// The same on a clip file; 0, NothingToPaste, ClipVersion or the read error.
int PasteClipFile(SCVREGION& region, bool paste, bool report, EditFilter* filter, LIBFILE& file);

// The clip of the file read and pasted (paste, else inserted) at the destination, which becomes the region the clip
// filled: changed when music was placed, cancel when none could be; 0 or the read error.
int ReadClipMusic(const EditFilter* filter, bool& changed, LIBFILE& file, SCVREGION& destination, bool paste,
                  bool& cancel);

// Pastes the clip into the region as often as the record says (copies across, or to the end of the piece; rows
// down, or to the last staff), one undoable edit; false when nothing was pasted.
bool PasteMultiple(const MultiplePasteRecord& record, const SCVREGION& region, int unused, EditFilter* filter,
                   bool drag);
