#pragma once

#include "Mensor/Util/MensorErrors.h"

struct MENSORFILE;

// MIDI files: the Standard MIDI File writer.
class MidiFileWriterServices {
public:
    virtual ~MidiFileWriterServices() = default;
    // Writes the current document as a Standard MIDI File into the file opened for writing; 0 or a negative
    // engine error.
    virtual int WriteMidiFile(MENSORFILE& /*file*/) { return MensorError::UnknownKind; }
};
