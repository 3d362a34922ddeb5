#pragma once

struct MENSORFILE;

// MIDI files: the import of a Standard MIDI File.
class MidiFileServices {
public:
    virtual ~MidiFileServices() = default;
    // Reads the Standard MIDI File at the file's path into the current document; false when the reader refuses it.
    // With the data checks in, the measures are left unspaced: the clean-up of the imported score that follows spaces
    // every one of them.
    virtual bool ImportMidiFile(const MENSORFILE& /*file*/) { return false; }
    // While an older document is upgraded: its percussion staves' key tables become percussion layouts of their
    // own, and the keys the notes play become the layouts' note types.
    virtual void ConvertOldPercussionMaps() {}
};
