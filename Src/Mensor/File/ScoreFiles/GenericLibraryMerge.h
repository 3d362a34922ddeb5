#pragma once
// Library sections of records of a kind without a reader of its own: each record is a run of generic Others or
// Details packets of one key. A record is added under the first free number of its tag (Details: the first free
// first key beside the same second key), gaps first; the fretboards, layer attributes and playback settings replace
// the document's record of their number instead. The fields a record names other records by (fonts, shapes, the
// file records of graphics) are renumbered: the record named follows in the section, comes with it, and the field
// takes its number here.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <cstdint>

// Whether the current packet is a generic Others or Details incident, which can open such a section.
bool IsGenericRecordPacket(const LIBFILE& file);
// With the section's first packet current: its records merged, up to the first packet that is no generic record
// (normally the section's null packet) or a playback channel's record, which stays current. A record of the older tool
// settings in it is MisplacedRecord; 0, RecordRefused when a record could not be stored, or the read error.
int MergeGenericSection(LIBFILE& file);
