// Track set-up files of a MIDI import (the binary chunk form and the raw form, in either byte order). Whatever the
// bytes, every record read is one a record can hold (split mode, staff count, clef, a terminated name, no
// percussion), and what was read saves and reads back to the same records.

#include "FuzzSupport.h"

#include "Mensor/Util/MensorFile.h"
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/Midi/TrackSetupFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("input.tss");
    static DiskInputFile copy("copy.tss");
    disk.Write(data, size);
    MidiFile read;
    MENSORFILE source(disk.WidePath());
    if (source.Open(0) != 0)
        return 0;
    ReadTrackSetupFile(read, source);
    source.Close();
    for (int n = 0; n < kMidiStaffSetupCount; ++n)
        if (const MidiStaffSetup* setup = read.GetStaffSetup(n)) {
            FUZZ_CHECK(setup->splitMode >= MidiSplitMode::kOneStaff &&
                       setup->splitMode <= MidiSplitMode::kStaffPerTrack);
            FUZZ_CHECK(setup->staffCount >= 1 && setup->staffCount <= kMidiSetupStaves);
            for (int s = 0; s < kMidiSetupStaves; ++s) {
                FUZZ_CHECK(setup->staves[s].clef >= 0 && setup->staves[s].clef <= 17);
                FUZZ_CHECK(memchr(setup->staves[s].name, 0, kMidiStaffNameSize) != nullptr);
                FUZZ_CHECK(setup->percussion[s] == 0 && setup->firstChannels[s] == -1);
            }
        }
    MENSORFILE target(copy.WidePath());
    FUZZ_CHECK(target.Open(1) == 0);
    FUZZ_CHECK(WriteTrackSetupFile(read, target) == 0);
    target.Close();
    MidiFile again;
    FUZZ_CHECK(target.Open(0) == 0);
    FUZZ_CHECK(ReadTrackSetupFile(again, target) == 0);
    target.Close();
    for (int n = 0; n < kMidiStaffSetupCount; ++n) {
        const MidiStaffSetup* first = read.GetStaffSetup(n);
        const MidiStaffSetup* second = again.GetStaffSetup(n);
        FUZZ_CHECK((first == nullptr) == (second == nullptr));
        FUZZ_CHECK(!first || std::memcmp(first, second, sizeof *first) == 0);
    }
    return 0;
}
