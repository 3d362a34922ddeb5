#pragma once
// A Standard MIDI File imported into a region of the current score: the staves of the region take the staff set-up
// records' staves in slot order, the music starts at the region's first measure and ends with its last, and the
// score's key and time signatures stay. Plug-ins import through it.

#include "Scv/Midi/MidiFile.h"

#include "Mensor/File/Stores/SelectionRegion.h"

// The paste options the program shows before a clip import that asks first (the program registers it): true when the
// user confirmed.
using PasteOptionsRunner = bool (*)();
void SetPasteOptionsRunner(PasteOptionsRunner runner);

class ClipMidiFile : public MidiFile {
public:
    ClipMidiFile(const MENSORFILE& source, const SCVREGION& target, bool allowTwoStaffSplit, bool askFirst = false)
        : MidiFile(source), region(target), twoStaffSplit(allowTwoStaffSplit), askFirst(askFirst) {}

    // False when the header is refused, the region is empty, a clip import runs or the paste options are cancelled.
    bool Import() override;
    int16_t GetFirstMeasure() const override { return region.start.meas; }
    int16_t GetLastMeasure() const override { return region.end.meas; }
    void CreateStaves() override;
    bool AcceptsStaffRecord(int n) const override { return n <= region.end.iuSlot - region.start.iuSlot; }
    bool IsNewDocument() const override { return false; }

private:
    SCVREGION region;
    bool twoStaffSplit;
    bool askFirst;
};
