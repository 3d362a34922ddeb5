#pragma once
// Grading a notation worksheet: the student's layer 1 against the answer key in layer 4, measure by measure on
// every staff of the score. Matched notes and rests are correct; what the key holds and the student's layer lacks
// is missed; what the student wrote beyond the key is extra. Grading colours both layers (green, yellow, red;
// hidden notes grey) and keeps the counts and the percentage in the grading record. A reference grading (of the
// worksheet as handed out) only records the counts that later gradings are measured against.

#include "Scv/Wizards/WorksheetsUtils.h"

#include <cstdint>

struct WorksheetGradeCounts {
    int16_t correct = 0;
    int16_t missed = 0;
    int16_t extra = 0;
};

// One edit; the counts found (absolute, before the reference is taken off).
WorksheetGradeCounts GradeWorksheet(bool recordReference);
// Every colour grading gave, removed (one edit).
void ClearWorksheetColours();
// Whether layer 4 of any staff holds a note.
bool HasAnswerKeyNotes();
// The student's layer shown as given (show: its entries hidden and grey, so that the answer key stands out) or
// brought back (hide); the colours grading gave are removed first. One edit.
void ShowAnswerColours(bool show);
// Whether layers 1 and 4 are hidden and play when hidden, kept in the grading record's layer-flags word and set
// back from it (nothing without a grading record). One edit each.
void SaveLayerFlagsToWorksheet();
void LoadLayerFlagsFromWorksheet();
// Every plain staff shows (or hides) its rests; the same for its clefs, time signatures and key signatures
// together. One edit, kept only when a staff changed; the views are redrawn then.
void SetStaffFlagOnAllStaves(bool show);
void SetStaffFlagTrioOnAllStaves(bool show);

// What grading cannot judge: hidden entries in the student's layer, a second voice in the answer key, tuplets
// other than triplets in the answer key.
struct WorksheetConflicts {
    bool hiddenStudentEntries = false;
    bool secondVoiceInKey = false;
    bool nonTripletInKey = false;
    bool Any() const { return hiddenStudentEntries || secondVoiceInKey || nonTripletInKey; }
};
bool FindWorksheetConflicts(WorksheetConflicts& conflicts);
