#pragma once
// Two passes over the ties of the drawn pages, each with a switch that the tie drawing reads. The drawing only notes
// what it finds; each pass changes the records after every page is drawn. Fixing ties at system ends: the measures
// of a region are drawn again, and every tie that leaves its system there gets a start alteration that ends it at
// the system's end. Upgrading old tie alterations (a pass of the upgrade): every page is drawn once, and each tie's
// alteration is turned into the current form with the direction the tie takes.

#include <cstdint>

// Whether tie end points computed at a system end are being fixed.
bool IsFixingSystemEndTies();
// Notes a tie that leaves its system, only while fixing and for measures of the region: once every page is drawn,
// its start alteration takes the system-end connection.
void FixSystemEndTie(uint32_t entry, int16_t noteId, int16_t measure);
// The command: draws every page while fixing the ties that leave their systems in measures first to last.
void FixTiesAtSystemEnds(int16_t first, int16_t last);

struct OldTieSettings;
struct TieAlter;

// Converts every tie alteration of the document's drawn ties from the form older documents stored, with the old tie
// settings and inset mode of the document being upgraded; nothing when the document has no tie alteration.
void ConvertOldTieAlterations(const OldTieSettings& old, int16_t oldInsetMode);
// While converting: the tie's alteration (slot inci of its entry's record for the end) in the current form, which
// the pass saves once every page is drawn.
void ConvertTieAlterationIfUpgrading(TieAlter& alteration, int32_t entry, int inci, int16_t end, int direction,
                                     bool hasDots);
