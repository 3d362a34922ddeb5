#pragma once
// What a staff of a measure shows besides its entries that page layout draws: the text blocks attached to the
// measure.

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include <cstdint>

class IMTReportTable;

// The measure's texts on the staff at their positions in the music area (left: its start; musicWidth: its width),
// each between an object marker and an end marker and reported; hidden texts only on the screen. Staves are
// drawn at the system's size: a text stands at its offset from the staff's top line.
void DrawMeasureTexts(IMTReportTable& table, int16_t staff, const MSPEC& spec, int16_t measure, int32_t left,
                      int32_t musicWidth, int32_t staffY);
