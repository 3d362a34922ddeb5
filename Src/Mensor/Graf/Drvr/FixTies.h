#pragma once
// Fixing ties at system ends: the measures of a region are drawn again while a switch is on, and every tie that
// leaves its system there gets a start alteration that ends it at the system's end.

#include <cstdint>

// Whether tie end points computed at a system end are being fixed.
bool IsFixingSystemEndTies();
// Gives the tied note's start alteration the system-end connection (a new, empty record when it has none) and marks
// its entry as having tie alterations; done only while fixing and for measures of the region.
void FixSystemEndTie(uint32_t entry, int16_t noteId, int16_t measure);
// The command: draws every page while fixing the ties that leave their systems in measures first to last.
void FixTiesAtSystemEnds(int16_t first, int16_t last);
