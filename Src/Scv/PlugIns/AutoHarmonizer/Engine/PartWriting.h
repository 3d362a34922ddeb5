#pragma once
// Harmonies that sing keep the rules of four-part writing: each voice moves from its last pitch to the nearest
// chord tone that leaves no two voices in parallel fifths or octaves, crosses no other voice and keeps every tone
// of the chord; the table's voicing stands at the first chord and where no leading fits.

#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineState.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyFile.h"

#include <array>
#include <cstdint>

namespace harm {

// Whether the harmony sings: its name says choir, vocal, barbershop or chorale.
bool KeepsPartWriting(const THarmony& harmony);

// Leads the voices of the output (the slot tagged melodyTag keeps its pitch) from the last chord, which it then
// becomes; 0 in last for a voice that has not sounded.
void LeadVoices(SlotNote (&output)[kOutputSlots], int melodyTag, LastVoicing& last);

// The parallel fifths and octaves between two chords, each a pitch by voice (0: silent).
int CountParallels(const int* before, const int* after, int voices);

} // namespace harm
