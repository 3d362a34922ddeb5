#pragma once
// Chord note distribution: the notes of the chords of a staff spread over a run of destination staves, measure by
// measure and layer by layer, by a share rule of the program-wide distribution settings.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Play/Quantise.h"

#include <cstdint>

inline constexpr int kMostDistributionStaves = 8;

struct StaffDistributionSettings {
    int16_t staffCount = 2;
    uint8_t oneNotePerStaff = 1;
    // Staff numbers from 1 at the top destination staff that the extra notes go to (mode 2).
    int16_t extraNoteStaves[kMostDistributionStaves] = {1, 2, 3, 4, 0, 0, 0, 0};
    int16_t clefs[kMostDistributionStaves] = {0, 0, 3, 3, 0, 0, 0, 0};
    uint8_t setClefs = 0;
    // 0 fills from the top staff with the highest notes, 1 from the bottom staff with the lowest.
    int32_t direction = 0;
    // Where the notes beyond an even share go: 0 the top staff, 1 the bottom staff, 2 the staves of the table,
    // 3 nowhere.
    int32_t extraNoteMode = 1;
    int32_t destinationKind = 1;
    int16_t destinationStaff = 1;
};
StaffDistributionSettings& GetStaffDistributionSettings();

// The first note index (in fill order) and the note count of destination k of n for m notes.
int16_t ComputeStaffShare(int16_t staffCount, int16_t noteCount, int16_t k, bool oneNotePerStaff, int32_t mode,
                          int32_t direction, const int16_t* extraNoteStaves, int16_t* count);
// The clef of the k-th destination staff when the settings set clefs, else the document's default clef.
int16_t GetDistributionClef(int k);
// The destination staff (fill index + 1, 0 for none) of every note of the list up to its end record: notes struck
// together (at most 12 a group) are shared out from the highest (direction 0) or the lowest. The destination is
// kept in the record's voice number, which the transcription's notation does not read.
void AssignNotesToStaves(ScrbList& list, int16_t staffCount, bool oneNotePerStaff, int32_t mode, int32_t direction,
                         const int16_t* extraNoteStaves);
// The list keeps the notes of the destination staff; the others go, in order, into the emptied spare list; both
// end with an end record.
void KeepNotesOfStaff(ScrbList& list, ScrbList& spare, int16_t staffNumber);
// Spreads the chords of the region over the destination staves from the destination slot, in the destination
// measures from the destination point's. One staff without voice 2 keeps its entries (each chord shares out its
// notes); several staves, or voice 2, go through a note list notated anew on each destination. False outside the
// score.
bool DistributeMeasureToStaves(const SCVREGION& region, const SCVMUSICPOINT& destination, int layer, bool firstLayer);
