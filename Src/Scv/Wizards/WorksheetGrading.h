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
// Whether every plain staff hides its rests; its clefs, time and key signatures (false without staves).
bool EveryStaffHidesRests();
bool EveryStaffHidesSignatures();

// The student writes in layer 1, the answer key lies in layer 4.
namespace WorksheetLayer {
inline constexpr int kStudent = 0;
inline constexpr int kKey = 3;
} // namespace WorksheetLayer
// Whether the layer is hidden while another layer is being edited.
bool IsWorksheetLayerHidden(int layer);
// The layer hidden (still playing, so that the student hears what to write) or shown, unless it already is; with
// keep, the worksheet keeps the layers as they then are (SaveLayerFlagsToWorksheet). One edit.
void SetWorksheetLayerHidden(int layer, bool hide, bool keep);
// Whether the student's layer is greyed to show the answers (its first entry is hidden).
bool AreAnswerColoursShown();

// What grading cannot judge: hidden entries in the student's layer, a second voice in the answer key, tuplets
// other than triplets in the answer key.
struct WorksheetConflicts {
    bool hiddenStudentEntries = false;
    bool secondVoiceInKey = false;
    bool nonTripletInKey = false;
    bool Any() const { return hiddenStudentEntries || secondVoiceInKey || nonTripletInKey; }
};
bool FindWorksheetConflicts(WorksheetConflicts& conflicts);
