#pragma once
// Upgrades of the layout records of 1997 to 2004: name positions and their option records, the instrument-use
// lists of 1999 (OldInstrumentUseList), the measure records of 2000 with their older flags (OldMeasureSpec), frames
// shared by several cells, the system margins and page-format options of 2001 measured from the top staff, the
// page-format record of parts and the text accidentals in their wider entries, and the measure flag 0x8000 of 2004.

#include <cstdint>

// One older name-position record (a staff's, or option record 18 or 80 at the option cmper) in the current layout.
void ConvertGroupRecord(const int16_t* old, int16_t tag, uint16_t cmper);
void ConvertNamePositions();
// The percentage of a page in the older page layout (before 3.6b5): its OldPagePercent record's value when the page
// record says it has one and it exists, else 100.
int16_t OldPageResizePercent(uint16_t page);
void ConvertInstrumentUseLists();
void ConvertMeasureSpecs2000();
void UnshareFrames();
void ConvertSystemTopMargins();
// The beta files of 2001 whose margins were already measured from the top staff: the user checks them.
void WarnPageFormatOfBetaFile();
void ConvertPageFormatOptions();
void ConvertPageFormatRecord91();
void ConvertTextAccidentalRecord92();
void SetMeasureFlag8000();
