#pragma once
// The MIDI tool's edit records as a data view starts them, and the undo steps of its edits, captioned by the data
// view and the operation.

#include "Scv/Edits/MidiToolFunctions.h"

#include <cstdint>

void ClearMidiEditSpec(MIDIEDITSPEC& spec);
// The record for the view (MidiDataView) with the continuous-data kind and controller; any other view leaves it
// cleared.
void FillMidiEditSpec(int32_t view, MIDIEDITSPEC& spec, int16_t status, int16_t controller);
// The caption of the view's operation (1-7), clear (kClearCaption) or copy (kCopyCaption); 0 when it has none.
inline constexpr int16_t kClearCaption = 8;
inline constexpr int16_t kCopyCaption = 9;
int32_t MidiEditCaption(int32_t view, int16_t operation);
// Starts the undo step of the record's operation (clear, copy) in the view; false when the operation has no
// caption or the step cannot start.
bool BeginMidiEditUndo(int32_t view, const MIDIEDITSPEC& spec);
bool BeginMidiClearUndo(int32_t view);
bool BeginMidiCopyUndo(int32_t view);
