#pragma once
// The time signature tool's change of meter: the time signature of measures (or, on a staff whose time signatures
// are its own, of that staff) stored with its displayed form, the music rebarred to the new measure lengths, the beat
// charts, the beat staff and the multimeasure rests at the edges brought in line (by the rebar options of
// Scv/MeasureEdits/Rebarring.h); the dialog change and the presets of the context menu.

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The time signature metatool that keeps the last applied change.
inline constexpr int kLastTimeSigMetatool = 189;
// The actual and displayed halves of a time signature metatool; false when it does not exist.
bool LoadTimeSigMetatool(int key, TimeSig& actual, TimeSig& displayed);
bool SaveTimeSigMetatool(int key, const TimeSig& actual, const TimeSig& displayed);

// The measure's actual and displayed time signatures (the displayed one is the actual one unless the measure shows
// its own); false when the measure does not load.
bool LoadMeasureTimeSigs(int16_t measure, TimeSig& actual, TimeSig& displayed);

// Stores the actual and displayed signatures over the region and rebars; false only when rebarring failed (the
// signatures are stored already: the caller's edit rolls them back). Opens no edit of its own.
bool ChangeTimeSignature(const TimeSig* actual, const TimeSig* displayed, SCVREGION* region);

// The actual and displayed signatures of a preset command; false when the command is not a preset.
bool TimeSigOfPresetCommand(int command, TimeSig& actual, TimeSig& displayed);
// A command of the menu applied to the staff-measure (staff, measure) and the current region, as one undo step.
bool ApplyTimeSigCommand(int command, int16_t staff, int16_t measure);
// The dialog change on the region (Enter, a double-click, the menu's edit), with the metatool of the key when one
// exists; one undo step; false when cancelled or refused.
bool EditTimeSigOfRegion(SCVREGION region, bool staffOwn, int metatoolKey);
// The dialog change on the time signature of the staff-measure: the measures from it (or the current region's),
// every staff, or the staff alone when it keeps its own time signature there.
bool EditTimeSigAt(int16_t staff, int16_t measure, int metatoolKey);
