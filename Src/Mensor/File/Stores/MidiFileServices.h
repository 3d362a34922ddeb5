#pragma once

// MIDI files: what the upgrade of older documents asks of the program's percussion maps.
class MidiFileServices {
public:
    virtual ~MidiFileServices() = default;
    // While an older document is upgraded: its percussion staves' key tables become percussion layouts of their
    // own, and the keys the notes play become the layouts' note types.
    virtual void ConvertOldPercussionMaps() {}
};
