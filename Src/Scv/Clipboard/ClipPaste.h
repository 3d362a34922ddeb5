#pragma once
// Placing a clip read whole into the document: its measures over (paste) or in front of (insert) the destination's,
// its staves from the destination's slot on, entries under new numbers with their details, clefs, expressions,
// chord symbols, smart shapes, lyric texts and the definitions (text expressions, text repeats, articulations,
// barline shapes, composite meters) with their numbers mapped.

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/ScoreFiles/ClipContents.h"
#include "Mensor/File/Stores/SelectionRegion.h"

#include <optional>
#include <vector>

class EditFilter;

// Pastes (paste, else inserts) the clip at the destination's start point and slot; the destination becomes the
// region the clip now fills. The filter (none: everything) chooses what travels: the entries (without them the
// clip's details land on the destination's entries at the same places), the entry detail kinds and the measure
// items; a paste clears only what it chooses. False when nothing could be placed (no staff at the slot, no
// measures in the clip).
bool PlaceClip(const ClipContents& clip, SCVREGION& destination, bool paste, const EditFilter* filter = nullptr);

// The index of the first of the clip's first clefs that is the staff's; -1 when none.
int FindFirstClefClip(const std::vector<FIRSTCLEFCLIP>& clefs, int16_t staff);
// The first clef at the index; one whose fields are all 0 for an index outside the list.
FIRSTCLEFCLIP FirstClefAt(const std::vector<FIRSTCLEFCLIP>& clefs, int index);

// The entries a paste made, each clip entry once, so that a smart shape finds where its ends went: the clip's
// entry number, the entry made, its staff and measure. Pastes open it (they may nest); the outermost one empties it
// as it begins and as it ends, and while none holds it open it finds nothing.
struct SSPASTELOGELEM {
    int32_t source = 0;
    int32_t entry = 0;
    int16_t staff = 0;
    int16_t measure = 0;
};
class SmartShapePasteLog {
public:
    void Begin();
    void End();
    void LogPastedEntry(int32_t source, int32_t entry, int16_t staff, int16_t measure);
    // The index of the clip entry's element (copied into out when given); -1 when it made no entry or the log is
    // closed.
    int FindEntryInPasteLog(int32_t source, SSPASTELOGELEM* out = nullptr) const;

private:
    std::vector<SSPASTELOGELEM> elements;
    int16_t nesting = 0;
};
SmartShapePasteLog& TheSmartShapePasteLog();
void BeginSmartShapePasteLog();
void EndSmartShapePasteLog();

// The notehead alteration a pasted note ends with, from the clip's record and the destination note's current one:
// the part flag travels with the notes (entries), the rest when the filter selects note alterations. Both: the
// clip's record; neither: none, the note keeps its own. A merged record that is empty deletes the note's record.
std::optional<NOTEALTER> MergedNoteAlteration(const NOTEALTER& pasted, const NOTEALTER& current, bool selected,
                                              bool entries);

// Sets a clef over a one-staff region (the clef after it restored): kind is its display mode, shown whether the
// change is drawn. The clef tools register it at start-up; without it a partial paste keeps the destination's clefs.
using PasteClefSetter = void (*)(const SCVREGION& region, int16_t clef, int kind, int16_t percent, bool shown);
PasteClefSetter SetPasteClefSetter(PasteClefSetter setter);

// Saves a measure-attached shape that a paste made, through the smart-shape tool (its number, centre number, start
// staff and measure), so that the tool's adjustments of the shape are kept. The tool registers it at start-up.
using PastedShapeHandler = void (*)(int16_t shapeId, int16_t centerNum, int16_t staff, int16_t measure);
PastedShapeHandler SetPastedShapeHandler(PastedShapeHandler handler);
