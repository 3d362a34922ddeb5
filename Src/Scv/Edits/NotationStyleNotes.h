#pragma once
// Notes carried from one notation style to another: the pitch each note of a region has (its MIDI key, its stored
// pitch code and whether it is a percussion note) kept beside it, and the notes made again for the style of the
// staff they stand on now; and the percussion notes that a region holds.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/RegionEntryOperations.h"

#include <cstdint>
#include <set>
#include <utility>

// The pitch a note had where it was written (entry detail NotePitch, one incident per note).
#pragma pack(push, 1)
struct NotePitchRecord {
    int16_t noteId = 0;
    int16_t midiKey = 0;
    int16_t pitchCode = 0;
    int16_t kind = 0;
    int16_t unused = 0;
};
#pragma pack(pop)
static_assert(sizeof(NotePitchRecord) == 10);
// The kind of a note written as a percussion note.
inline constexpr int16_t kPercussionNoteKind = 5;

// Percussion notes by step, then by the value compared unsigned; a note code is {PitchStep::kNone, code}, a note
// without one {its MIDI key, 0}.
struct PitchStepOrder {
    bool operator()(const PitchStep& a, const PitchStep& b) const {
        if (a.step != b.step)
            return a.step < b.step;
        return static_cast<uint16_t>(a.alteration) < static_cast<uint16_t>(b.alteration);
    }
};
using PitchStepSet = std::set<PitchStep, PitchStepOrder>;

// The key a note plays: a percussion note through the default MIDI map of its note type, any other by its pitch.
int MidiKeyOfNote(const TENTRY& entry, int n, const KeySigInfo& key, bool percussion);
// Keeps the pitch a note had where it was written beside it (a pasted note, from its clip); false when refused.
bool SaveNotePitch(int32_t entry, const NotePitchRecord& record);
// Every note of the region gets the record of the pitch it has now, on the staff it stands on.
void RecordNotePitches(SCVREGION* region);
// The records go again.
void ClearNotePitches(SCVREGION* region);
// The notes with a pitch record are made again for the notation style of their staff: mode 0 finds a percussion
// note by the MIDI key, modes 1 and 2 by the stored pitch code; option 0 gives a percussion note that now stands on
// a pitched staff the pitch of its MIDI key, option 1 its stored position.
void ChangeNotesForNotationStyles(SCVREGION* region, int32_t mode, int32_t option);
// Adds the percussion notes of the region's percussion staves to the set.
void GetPercussionNotes(SCVREGION* region, PitchStepSet& notes);

// Which layer's frame of the current staff-measure was evaluated for the staff's notation style.
struct FrameEvaluation {
    static constexpr int16_t kNoLayer = 4;
    int16_t layer = kNoLayer;
    void Clear() { layer = kNoLayer; }
    // True once per layer: the first time the layer's frame is met.
    bool Begin(int16_t current) { return std::exchange(layer, current) != current; }
};

class ChangeNotesForNotationStylesIterator : public IterateEntries {
public:
    ChangeNotesForNotationStylesIterator(SCVREGION* region, int32_t mode, int32_t option)
        : IterateEntries(region, nullptr), mode(mode), option(option) {}
    void BeginStaffMeasure() override;
    void EndStaffMeasure() override;
    void ProcessEntry() override;
    void EndLayer() override;

private:
    int32_t mode = 0;
    int32_t option = 0;
    FrameEvaluation evaluation;
    bool layerMarked = false;
    bool savedMapMode = false;
    KeySigInfo key;
    StaffSpec spec;
};

class GetPercussionNotesIterator : public IterateEntries {
public:
    GetPercussionNotesIterator(SCVREGION* region, MassEditState* report, PitchStepSet* notes)
        : IterateEntries(region, report), notes(notes) {}
    void BeginStaffMeasure() override;
    void EndStaffMeasure() override;
    void ProcessEntry() override;

private:
    FrameEvaluation evaluation;
    bool savedMapMode = false;
    KeySigInfo key;
    StaffSpec spec;
    PitchStepSet* notes = nullptr;
};
