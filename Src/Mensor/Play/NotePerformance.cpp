/*
 * Keeps one performance record per note in the entry's details, with the note id as the key inside
 * the entry. Load, Save and Delete reach the record through that pair, and ApplyNotePerformance
 * loads each note's record to add its offsets to the caller's playback deltas.
 */
#include "Mensor/Play/NotePerformance.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Play/MidiDataValues.h"
#include "Mensor/Play/NotePackets.h"

#include <algorithm>

int PERFDATA::Load(int32_t entry, int16_t note) {
    const int found = FindEntryDetailByValue(DetailTag::NotePerformance, entry, note, this);
    if (found < 0) {
        *this = PERFDATA{};
        noteId = note;
    }
    return found;
}

bool PERFDATA::Save(int32_t entry) const {
    // Entry number 0 is refused before the store is touched; noteId must already be set, since it
    // selects the record to overwrite.
    return entry != 0 && SaveEntryDetailByValue(DetailTag::NotePerformance, entry, noteId, this) >= 0;
}

bool PERFDATA::Delete(int32_t entry, int16_t note) {
    return DeleteEntryDetailByValue(DetailTag::NotePerformance, entry, note);
}

int16_t GetBaseKeyVelocity() {
    return ClampMidiDataByte(GetDocOptions().playbackT50W5);
}

void ApplyNotePerformance(const TENTRY& entry, bool times, bool velocities, PLAYDELTA* deltas) {
    if (!(entry.ef & EntryFlag::Details1060) || (!times && !velocities) || !entry.IsNote())
        return;
    // Bounds the writes to deltas, which the caller sizes for kMaxEntryNotes and indexes in the
    // entry's note order.
    const int notes = std::min(entry.NoteCount(), kMaxEntryNotes);
    for (int n = 0; n < notes; ++n) {
        PERFDATA performance;
        if (performance.Load(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())) < 0)
            continue;
        PLAYDELTA& delta = deltas[n];
        if (times) {
            // Offsets add to what the delta already holds: 20 with a recorded -5 becomes 15.
            delta.startOffset = static_cast<int16_t>(delta.startOffset + performance.startOffset);
            delta.endOffset = static_cast<int16_t>(delta.endOffset + performance.stopOffset);
        }
        if (velocities)
            delta.velocityOffset = static_cast<int16_t>(delta.velocityOffset + performance.velocityOffset);
    }
}
