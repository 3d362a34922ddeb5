#pragma once
// Vertical positions of notes and rests on their staff: from the note's step and the clef in effect, from the
// staff's rest positions, or, for a note written on another staff of the system, from that staff's place and clef.

#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"

#include <cstdint>

// The position classes of StaffSpec: on a line, on a ledger-line position, in a space inside or outside the staff.
namespace StaffPositionClass {
inline constexpr int Line = 0;
inline constexpr int LedgerLine = 1;
inline constexpr int InnerSpace = 2;
inline constexpr int OuterSpace = 3;
} // namespace StaffPositionClass

// The note's step counted from the tonic of its key: the tone code's displacement.
int16_t GetToneCodeStep(const NoteRec& note);
// Whether the cross-staff option lets notes stand on other staves.
bool IsCrossStaffOptionOn();
bool IsEntryAllCrossStaff(const TENTRY& entry);
int ClassifyStaffOffset(int step);

// The staff's rest positions by value, as a staff-measure context keeps them.
void TakeRestSteps(const class StaffSpec& spec, StaffMeasureContext& ctx);
// The step offsets of the key in effect for the context's staff and measure.
void TakeKeySteps(StaffMeasureContext& ctx);

// The page y of note i of the entry (a rest: its staff rest position; i outside the notes: the top line): its step
// from the key's tonic, moved by the key's step offsets and the clef's middle C. The step from the top line goes to
// stepOut, the class of the position to classOut.
int32_t NoteVerticalPosition(const TENTRY& entry, int i, const StaffMeasureContext& ctx, int16_t* stepOut,
                             int* classOut = nullptr);
// The staff a cross-staff note is written on, found in the system being drawn; 0 when it has none or the staff is
// not in the system. staffTopOut gets that staff's top line, clefStepOut its clef's middle-C step.
uint16_t FindCrossStaffTarget(int32_t entry, const NoteRec& note, const StaffMeasureContext& ctx, int32_t* staffTopOut,
                              int16_t* clefStepOut);
