/*
 * Tells what a drawn entry is from its flags, note count and duration, and sets the bounds of the
 * entry's report and of its notes' reports.
 */
#include "Mensor/Graf/Drvr/Notation/EntryReport.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Output/BoundsRecorder.h"

bool ENTREPORT::IsNoteEntry() const {
    return (entryFlags & EntryFlag::Note) && noteCount > 0;
}

bool ENTREPORT::StemUp() const {
    return (entryFlags & EntryFlag::StemUp) != 0;
}

bool ENTREPORT::HasStem() const {
    return notatedDuration < WHOLE;
}

bool ENTREPORT::IsGrace() const {
    return (entryFlags & EntryFlag::Grace) != 0;
}

const NOTEREPORT* ENTREPORT::NoteAtY(int32_t y) const {
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (notes[i].y == y)
            return &notes[i];
    return nullptr;
}

// With flag and count both cleared, IsNoteEntry is false and the note loops here run zero times.
void ENTREPORT::TreatAsRest() {
    entryFlags &= ~EntryFlag::Note;
    noteCount = 0;
}

void ENTREPORT::SetReportBounds(const RECT& drawn, float zoom) {
    SetBoundsFromIntRect(drawn);
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        NOTEREPORT& note = notes[i];
        // Scaled in a copy, so note.rect keeps its size and a second call does not scale twice.
        RECT r = note.rect;
        ScalePageRect(r, zoom, 100);
        note.SetBoundsFromIntRect(r);
        note.staff = staff;
        note.measure = measure;
        note.reportId = reportId;
    }
}
