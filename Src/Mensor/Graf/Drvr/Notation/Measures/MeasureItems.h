#pragma once
// What a staff of a measure shows besides its entries that page layout draws: the text blocks attached to the
// measure, the rest of an empty measure and the multimeasure rest.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"

#include <cstdint>

class IMTReportTable;
class StaffSpec;
struct ShownEntryRange;

// Font kinds of the document's default-font table that these items use.
inline constexpr int32_t kMultimeasureNumberFontKind = 12;
inline constexpr int32_t kRestFontKind = 22;

// The measure's texts on the staff at their positions in the music area (left: its start; musicWidth: its width),
// each between an object marker and an end marker and reported; hidden texts only on the screen. Staves are
// drawn at the system's size: a text stands at its offset from the staff's top line. Of a split measure, only the
// texts whose position the shown part holds.
void DrawMeasureTexts(IMTReportTable& table, int16_t staff, const MSPEC& spec, int16_t measure, int32_t left,
                      int32_t musicWidth, int32_t staffY, const ShownEntryRange* shown = nullptr);

// The duration the document gives a rest character (whole, breve, double breve, half ... 128th); a character
// that is none of them counts as a whole rest.
int32_t RestGlyphDuration(int32_t character);

// The default rest of an empty staff measure, centred in the whole measure (front space, music and back space)
// whose left edge is left; in a pickup measure it lasts the pickup.
void DrawEmptyMeasureRest(const StaffSpec& spec, int32_t frontSpace, int32_t backSpace, int32_t musicWidth,
                          int32_t left, int32_t staffTop, bool isPickup);

// The multimeasure rest starting at the measure on one staff between left and right (scale in percent, space the
// staff's space height): rest symbols up to its symbol measures, else its stretched bar, and the count above.
// Nothing when no rest starts there.
void DrawMultimeasureRest(int16_t measure, int32_t staffTop, int32_t scale, int32_t left, int32_t right, int32_t space);

// The clef change that starts the measure on a staff, drawn by this measure when its frame holder says so (never
// in the measure that opens a system, whose own clef stands there, which the caller also says of a part of a split
// measure that does not show its start); origin is the measure's left edge.
void DrawMeasureStartClef(int16_t staff, int16_t measure, int32_t origin, int32_t staffTop, bool opensSystem);

// The next measure's new clef at the end of this one, ending just before its barline at xEnd; at a system's end
// only while courtesy clefs are shown and the measure does not refuse courtesy signs.
void DrawCourtesyClef(const MSPEC& spec, int16_t nextMeasure, int16_t staff, int16_t measure, int32_t xEnd,
                      int32_t staffTop, bool lastOfSystem);

// The measure-repeat symbol of a staff measure between the staff's left origin and right end: a one-bar repeat
// centred in the measure; a two-bar repeat once per pair of measures from firstMeasure, centred on the barline
// between them with the digit 2 below (space: the staff's space height). Other kinds draw nothing.
void DrawMeasureRepeatSymbol(int32_t space, int32_t right, int16_t firstMeasure, int32_t kind, int32_t origin,
                             int32_t staffTop, int16_t measure);
