#pragma once
// The performance of a note as a recording or the MIDI tool left it (Details NotePerformance, keyed by entry number,
// one incident per note found by its note id): start and stop offsets from the notated times (MDUR) and the key
// velocity as an offset from the document's base key velocity. An entry with such records carries
// EntryFlag::Details1060.

#include <cstdint>

struct PLAYDELTA;
class TENTRY;

#pragma pack(push, 1)
struct PERFDATA {
    int16_t noteId = 0;
    int16_t startOffset = 0;
    int16_t stopOffset = 0;
    int16_t kept = 0;
    int16_t velocityOffset = 0;

    bool IsZero() const { return startOffset == 0 && stopOffset == 0 && kept == 0 && velocityOffset == 0; }
    // The incident of the entry's note, negative when the note has none (the record is then zeroed with the id).
    int Load(int32_t entry, int16_t note);
    // Over the note's incident, or appended when it has none; false when refused.
    bool Save(int32_t entry) const;
    // The note's incident removed; false when it had none.
    static bool Delete(int32_t entry, int16_t note);
};
#pragma pack(pop)
static_assert(sizeof(PERFDATA) == 10, "a Details incident");

// The document's base key velocity (0-127), to which the velocity offsets are added.
int16_t GetBaseKeyVelocity();

// The recorded start and stop offsets (times) and velocity offsets (velocities) of the entry's notes added to
// their playback adjustments (twelve per entry).
void ApplyNotePerformance(const TENTRY& entry, bool times, bool velocities, PLAYDELTA* deltas);
