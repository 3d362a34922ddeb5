#pragma once
// Library sections of records of a kind without a reader of its own: each record is a run of generic Others or
// Details packets of one key. A record is added under the first free number of its tag (Details: the first free
// first key beside the same second key), gaps first; the fretboards, layer attributes and playback settings replace
// the document's record of their number instead. The fields a record names other records by (fonts, shapes, the
// file records of graphics) are renumbered: the record named follows in the section, comes with it, and the field
// takes its number here.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <cstdint>
#include <span>

// A field of a record that may name another record.
struct RecordDependency {
    // The word of the 12-byte incident; -1 applies always.
    int16_t field;
    // The entry applies when the field has any of these bits.
    uint16_t presence;
    int16_t dependentTag;
    uint16_t valueMask;
    uint16_t flags;
};
namespace RecordDependencyFlag {
// The field holds the dependent record's number, renumbered on loading.
inline constexpr uint16_t Number = 0x0040;
// The number is the field's bits under the value mask.
inline constexpr uint16_t Masked = 0x4000;
} // namespace RecordDependencyFlag

// The entries of incident firstIncident of a tag's records (with a step, also of every step-th incident after it).
struct RecordDependencyGroup {
    int16_t tag;
    int16_t firstIncident;
    int16_t incidentStep;
    std::span<const RecordDependency> entries;
};
std::span<const RecordDependencyGroup> RecordDependencyTable();

// Whether the current packet is a generic Others or Details incident, which can open such a section.
bool IsGenericRecordPacket(const LIBFILE& file);
// With the section's first packet current: its records merged, up to the first packet that is no generic record
// (normally the section's null packet) or a playback channel's record, which stays current. A record of the older tool settings in it is
// MisplacedRecord; 0, RecordRefused when a record could not be stored, or the read error.
int MergeGenericSection(LIBFILE& file);
