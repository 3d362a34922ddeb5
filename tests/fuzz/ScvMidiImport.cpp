// The program's MIDI file import into a fresh document: staff set-up, staves, then the measure loop with its
// quantisation and notation. Whatever the bytes, the import ends, stays within the measure and staff limits and
// leaves frames that load.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Scv/Midi/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("input.mid");
    disk.Write(data, size);
    FreshDocuments documents(1);
    MENSORFILE source(disk.WidePath());
    MidiFile file(source);
    if (file.File().Open(0) != 0)
        return 0;
    file.Import();
    file.File().Close();
    IULIST staves(kScoreIUList);
    FUZZ_CHECK(staves.Count(-1) <= 128);
    const int measures = MSPEC::CountMeasures();
    FUZZ_CHECK(measures <= 32767);
    for (int slot = 1; slot <= staves.Count(-1); ++slot)
        for (int m = 1; m <= measures && m <= 4; ++m) {
            TGRAF graph;
            graph.LoadFrame(staves.GetEntry(slot, -1), static_cast<int16_t>(m), 0, true, nullptr, false, true, nullptr);
            FUZZ_CHECK(graph.GetDuration() <= MSPEC(m).GetTimeSig().GetDuration());
        }
    return 0;
}
