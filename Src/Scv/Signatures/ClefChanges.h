#pragma once
// How a clef change is written into the score: the clef of a staff-measure lives in its frame holder, changes
// inside a measure in a mid-measure clef list. The clef is changed over a region or from a point; lists left with
// their first entry only fold back into the holder; the clef changes of a region are captured and pasted for the
// music clipboard. Notes keep their pitches: only the clef records change.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

// A clef argument that asks the user through the Change Clef dialog.
inline constexpr uint16_t kAskForClef = 0xFFFF;
// The horizontal offset of a new mid-measure clef, and the argument that stands for it.
inline constexpr int16_t kDefaultMidClefOffset = -45;
inline constexpr int16_t kDefaultMidClefOffsetArg = static_cast<int16_t>(0x8000);
// The clef metatool that keeps the last clef applied (the minus key).
inline constexpr int16_t kLastClefMetatool = 189;

// How far a change reaches: the region only (the clef after it restored), until the next clef change, or to the
// end of the piece.
namespace ClefChangeMode {
inline constexpr int RegionOnly = 0;
inline constexpr int UntilNextChange = 1;
inline constexpr int ToEnd = 2;
} // namespace ClefChangeMode

// A clef change captured for the clipboard: where it stands and its list entry.
#pragma pack(push, 1)
struct ClefChange {
    int16_t staff = 0;
    int16_t measure = 0;
    CLEFENUM entry;
};
#pragma pack(pop)
static_assert(sizeof(ClefChange) == 16);

// Changes the clef of every staff of the region; hOffset kDefaultMidClefOffsetArg gives new mid-measure entries the
// default offset. The region's start measure in mode RegionOnly, else the measure where the change stopped (the
// furthest of the staves). Opens no edit of its own.
int16_t ApplyClefChange(const SCVREGION& region, int mode, int16_t clef, int displayMode, int16_t percent,
                        bool clefFlag, int16_t hOffset, int16_t vOffset);
// A measure whose list has only its first entry gets that clef back in its holder (true) and the list goes.
bool CollapseSingleEntryClefList(int16_t staff, int16_t measure);

// The clef of entry 0 of the list (0 when none), and how many entries the list has.
int16_t GetClefListFirstClef(int16_t listId);
int CountClefListEntries(int16_t listId);
// The staff's clef at the start of the piece (its staff record).
bool SetStaffFirstClef(int16_t staff, int16_t clef);
// The staff-measure's clef-list id; 0 when it has no list.
int16_t GetMeasureClefListId(int16_t staff, int16_t measure);
// Overwrites entry 0 of the list; false (nothing written) when the list has no entry 0.
bool SaveFirstClefListEntry(int16_t listId, const CLEFENUM& entry);
// The minus key's clef metatool now holds the clef.
void RememberLastClef(int16_t clef);

// The clef changes of the region, staff by staff (with the clef in effect at its start when asked): the changes
// where the clef differs from the one before; false when there is none.
bool CollectClefChanges(const SCVREGION& region, std::vector<ClefChange>& list, bool withStartClef);
// Each captured change applied from its point to the end of the region.
void PasteClefChanges(const std::vector<ClefChange>& list, const SCVREGION& region);

// Views after a change from measure `from` of the staff: redrawn in full.
void UpdateViewsFromMeasure(int16_t from, int16_t to, int16_t staff);
// Closes a clef change's edit step: the measures from first to last (none when first is 0) respaced in every part
// and, when a width changed (or widened stands set by an earlier respacing), the layout brought up to date, so that
// the systems hold what fits as they will after the score is opened again; the music marked changed.
void FinishClefEdit(int16_t first = 0, int16_t last = 0, int16_t staff = 0, bool widened = false);

// The clef of a staff-measure changed (kAskForClef: through the Change Clef dialog) over the current region or, when
// it is empty, from the report's measure until the next change; with midMeasure and a point, from the point. The
// holder given is the measure's (null: as stored); report is the index of the staff-measure report (-1: none
// drawn, the staff and measure then come from `staff` and `measure`). One undo step; false when cancelled.
bool ChangeClefAtPoint(uint16_t clef, const GFHOLD* holder, int32_t report, const POINT* point, int32_t position,
                       bool midMeasure, bool rebuildHandles, int16_t staff = 0, int16_t measure = 0);
// ChangeClefAtPoint at the start of the current region.
bool ChangeClefAtRegionStart(uint16_t clef);
// The Change Clef dialog for the clef at the start of the staff-measure (Simple Entry's clef command); one undo
// step; false when cancelled.
bool AskClefChangeAt(int16_t staff, int16_t measure, int32_t position);
