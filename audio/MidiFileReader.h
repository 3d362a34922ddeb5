#pragma once
// Reads a Standard MIDI File into a list of owning tracks, all times converted to one resolution (ticks per
// quarter note) and tempo changes to ticks per second.
//
// The file is outside input. Damage never leads to a read outside the bytes: a track chunk that claims more
// bytes than the file holds is read up to the end of the file; a number longer than four bytes, an event cut
// off by the end of its chunk, a meta event too short for its fields or a time past the 32-bit range ends the
// track at that point (what was read before stays); a channel message whose data byte has bit 7 set is dropped.
// A division of 0 or in time-code form cannot be converted, and the file is refused. Tracks that the header
// announces past the last track chunk are not built: they would be empty.

#include "audio/OrbTrack.h"

#include <cstddef>
#include <cstdint>

namespace kvLib {
class kvFile;
}

enum class MidiFileProblem {
    None,
    CannotOpen,
    UnsupportedDivision,
    TrackPastEndOfFile,
    NumberTooLong,
    TruncatedEvent,
    ShortMetaEvent,
    DataByteOutOfRange,
    TimeOutOfRange,
    MissingEndOfTrack,
};

struct MidiReadReport {
    int32_t format = -1;
    int32_t trackCount = 0; // as the header announces
    int32_t division = 0;
    int32_t droppedEvents = 0; // damaged events left out
    int32_t damagedTracks = 0; // tracks that ended before their end-of-track event or past the file
    MidiFileProblem firstProblem = MidiFileProblem::None;
};

constexpr int32_t kOrbResolution = 480;

// Fills tracks from the bytes of a file; false (and nothing built) when the file's times cannot be converted.
bool ReadMidiBytes(const uint8_t* data, size_t size, OrbTrackList& tracks, int32_t resolution, uint32_t headerId,
                   uint32_t trackId, MidiReadReport* report = nullptr);

// Reads the file through the file layer; false when it cannot be opened for reading.
bool ReadMidiFile(kvLib::kvFile& file, OrbTrackList& tracks, int32_t resolution, uint32_t headerId, uint32_t trackId,
                  MidiReadReport* report = nullptr);
