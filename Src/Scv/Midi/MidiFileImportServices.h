#pragma once

#include "Mensor/Util/MensorErrors.h"

struct MENSORFILE;

// MIDI files: the import of a Standard MIDI File, which the open command chooses for a file of that kind.
class MidiFileImportServices {
public:
    virtual ~MidiFileImportServices() = default;
    // Reads the Standard MIDI File at the file's path into the current document as its music; 0 or a negative
    // engine error.
    virtual int ImportMidiFile(const MENSORFILE& /*file*/) { return MensorError::CannotRead; }
};
