#pragma once
// Staff records of the oldest stored layout (36 bytes) brought to the 72-byte layout of 2001: the tablature number
// offset and fret instrument that bytes 2 and 3 held move to their own fields, and the fields the short record
// lacks get the values the older program used.

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

constexpr int kOldestStaffSpecBytes = 36;
// The bytes after the staff part of the older style layouts: three masks, two words and the flags, then the
// 48-byte 8-bit name.
constexpr int kStyleWordsBytes = 12, kStyleNameBytes = 48, kStyleTailBytes = kStyleWordsBytes + kStyleNameBytes;

// The record holds the 36 stored bytes in its first bytes; the fields after them are set here.
void WidenOldestStaffRecord(StaffSpecData& record);
// Every staff record of the current part stored in the oldest layout, read over the defaults, widened and written in
// the 72-byte layout.
void WidenOldestStaffRecords();

// While a document is upgraded, a style record of the 2001 layout (132 bytes: the 72-byte staff part, then the
// masks, flags and an 8-bit name; a record of the oldest layout of that size is refused until it carries the
// conversion mark) or of the 2010 layout (144 bytes: the 84-byte staff part, then the same 60 bytes) is read into
// the current layout: the staff part without the fields it lacked, the 60 bytes from byte 96 on. The name stays
// 8-bit text until ConvertStaffStyles2012. False for a record of another size and outside an upgrade.
bool LoadOlderStaffStyleRecord(uint16_t cmper, StaffStyleData& out);
// The masks of the layouts before 2012: two mask bits and an instrument flag of theirs go, a shape-note style's
// notation-style bit becomes the shape-note bit, and a percussion or tablature style stops setting its own font.
void UpgradeStaffStyleMasks2012(StaffStyleData& style);
// A name still held as 8-bit text (two non-zero bytes first) converted through the ANSI code page, at most 48
// characters; whether it was.
bool UpgradeStaffStyleName2012(StaffStyle& style);
// Every style of the document loaded (older layouts too), its masks and name upgraded and saved in the current
// layout.
void ConvertStaffStyles2012();
// The internal beat staff's record made (in the layout of the document's data version) and the score's special
// partner list rebuilt.
void SetUpBeatStaff();
// Every staff record of the current part stored in the 72- or 84-byte layout written in the current one, without an
// instrument identifier.
void ConvertStaffSpecs2012();
// Staves without an instrument take the one the database finds for their clef, notation, transposition and name;
// then runs of up to three staves under a piano brace that the database finds to be one instrument of several
// staves become that instrument, with a multi-staff group of their own.
void AssignInstrumentIdentifiers();
