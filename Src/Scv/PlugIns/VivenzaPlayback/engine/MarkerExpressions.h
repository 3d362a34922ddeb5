#pragma once
// Marker expressions: effects that ride on neither a note nor a MIDI expression (key switches, program and channel
// changes) written into the score as text expressions the run marks as its own, whose playback carries the effect.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>
#include <string>

namespace vzp {

namespace MarkerCode {
inline constexpr int16_t kProgramChange = 81;
inline constexpr int16_t kSwing = 86;
inline constexpr int16_t kKeySwitch = 87;
inline constexpr int16_t kChannel = 88;
} // namespace MarkerCode

// The flag of an assignment the run placed; a later run removes it.
inline constexpr uint16_t kMarkerAssignment = 0x8000;
// The flag of a definition the run wrote.
inline constexpr uint16_t kRunDefinition = 0x100;

// The text a marker's definition carries ("VZP: KS=36", with ":off" for an off marker).
std::string MarkerText(int16_t code, int16_t value, bool off);
// The definition of the marker, reused from the document or created; -1 when the host refused it.
int16_t GetMarkerExpression(PerformanceScore& score, int16_t code, int16_t value, int16_t aux, int16_t extra, bool off);
// The definition placed in the measure at the position on the staff; nothing for an id of 0 or below.
bool PlaceExpression(int16_t id, int16_t measure, int32_t position, int16_t staff, int16_t verticalOffset,
                     uint16_t flags);

} // namespace vzp
