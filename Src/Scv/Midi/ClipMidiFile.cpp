#include "Scv/Midi/ClipMidiFile.h"

#include "Scv/Midi/MidiStaffSetup.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

namespace {

// A clip import may not nest in itself; it is independent of a document import.
bool clipImportRunning = false;

} // namespace

bool ClipMidiFile::Import() {
    if (clipImportRunning || region.start.meas < 1 || region.end.meas < region.start.meas || region.start.iuSlot < 1 ||
        region.end.iuSlot < region.start.iuSlot || region.start.meas > MSPEC::CountMeasures())
        return false;
    clipImportRunning = true;
    MidiImportOptions& options = GetMidiImportOptions();
    const MidiImportOptions saved = options;
    struct Done {
        MidiImportOptions& options;
        const MidiImportOptions& saved;
        ~Done() {
            options = saved;
            clipImportRunning = false;
        }
    } done{options, saved};
    options.importMarkers = false;
    // The music takes the key and meter of the score where it lands.
    const MSPEC first(region.start.meas);
    const TimeSig timeSig = first.GetTimeSig();
    const auto keyWord = static_cast<uint16_t>(first.key);
    if (!ReadHeader())
        return false;
    options.trackSetupMode = 0;
    options.keyMode = MidiKeyMode::kFixed;
    options.fixedKey = keyWord;
    AutoSetup(TrackCount(), false, twoStaffSplit);
    const MidiStaffSetup* record = GetStaffSetup(0);
    if (!record || record->tracks[0] == kMidiNoTrack)
        return true;
    ImportMeasures(keyWord, timeSig);
    return true;
}

void ClipMidiFile::CreateStaves() {
    const IULIST list(static_cast<uint16_t>(region.start.iuList));
    int slot = region.start.iuSlot;
    for (int n = 0; n < kMidiStaffSetupCount && AcceptsStaffRecord(n); ++n) {
        MidiStaffSetup* setup = GetStaffSetup(n);
        if (!setup || setup->tracks[0] == kMidiNoTrack)
            break;
        for (int s = 0; s < setup->staffCount && s < kMidiSetupStaves; ++s) {
            // Special staves take no music: the next plain staff of the region does.
            int16_t staff = 0;
            while (slot <= region.end.iuSlot && staff == 0)
                staff = list.GetEntry(slot++, 0);
            setup->staves[s].staff = staff;
            // The music is notated in the clef in effect where it lands (the measure's own, a drum clef too).
            if (staff)
                setup->staves[s].clef = GetClefAtPoint(staff, region.start.meas);
        }
    }
}
