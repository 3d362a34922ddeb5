#pragma once
// Staff styles in clip and library files: a style's definition with the name of its font, in libraries the text
// blocks of the names it sets, and the rows of the notehead table it sets. The staff-style section of library files
// holds every style of the document; loading adds each under the first free style id, its font mapped by name, its
// names in text blocks of their own and its notehead table saved for it. The name positions a style sets are
// records of its own document: in another document the style leaves them to the staff.

#include "Mensor/File/ScoreFiles/StaffStyleLib.h"

#include <cstdint>

class StaffStyle;

// The style's definition, its font's name when the style sets the font and, with names, a text block for each name
// it sets; 0 or the first write error.
int WriteStaffStyle(LIBFILE& file, int16_t number, bool names);
// The style a packet carries, its font mapped into the current document (a font that cannot be had is not set).
StaffStyle StyleOfPacket(const StaffStyleGroup& packet);
// The style without what names records of another document (its names too, unless keepNames; its noteheads unless
// the packet brought their table).
void LeaveOwnRecordsToStaff(StaffStyle& style, bool keepNames, const StaffStyleGroup& packet);
// The notehead table the packet brought saved for the style stored under number; nothing when it brought none.
void SaveNoteShapesOfPacket(const StaffStyleGroup& packet, int16_t number);
// The style just stored under number from the source's style folded into an equal one the document has: the
// source's own number when it lies below and is equal, else the first equal one; true when number was replaced.
bool FoldStaffStyle(uint16_t source, uint16_t& number);
// Every style of the current document, then the null packet; 0 or the first error.
int WriteStaffStylesSection(LIBFILE& file);
// With the section's first packet current: each style up to the null packet stored under a free id; 0 or the error.
int ReadStaffStylesSection(LIBFILE& file);
