// A Standard MIDI File opened as File > Open opens one: the engine's open with the program's MIDI subsystem, the
// whole measure loop with nobody to stop it, and the re-spacing of the imported measures. Whatever the bytes, the
// measures stay proportional to the file's events (each event takes at least two bytes, and the time after one makes
// at most 16 measures of silence), within the most a score holds, and every frame loads and fits its measure; the
// document saves and reopens the same. Inputs over 64 KB are passed over, so that each run stays short.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/MidiFileServices.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Midi/MidiFileImportServices.h"
#include "Scv/Midi/MidiFileRegistration.h"
#include "support/RecordingUiService.h"

namespace {

constexpr size_t kMostBytes = 64 * 1024;
constexpr size_t kLeastEventBytes = 2;
constexpr int kMeasuresPerEvent = 1 + 16;
constexpr int kMostMeasures = 32767;
constexpr int kMostStaves = 128;

void CheckImportedDocument(size_t size) {
    const int measures = MSPEC::CountMeasures();
    FUZZ_CHECK(measures <= kMostMeasures);
    FUZZ_CHECK(int64_t{measures} <= int64_t(size / kLeastEventBytes + 1) * kMeasuresPerEvent);
    IULIST staves(kScoreIUList);
    FUZZ_CHECK(staves.Count(-1) <= kMostStaves);
    for (int slot = 1; slot <= staves.Count(-1); ++slot)
        for (int m = 1; m <= measures; ++m) {
            TGRAF graph;
            graph.LoadFrame(staves.GetEntry(slot, -1), static_cast<int16_t>(m), 0, true, nullptr, false, true, nullptr);
            FUZZ_CHECK(graph.GetDuration() <= MSPEC(m).GetTimeSig().GetDuration());
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMostBytes)
        return 0;
    static DiskInputFile disk("input.mid");
    // The MIDI import registers as the program does at its start.
    static const bool started = (StartFuzzedProgram(), RegisterMidiFileServices(), RegisterSubsystemStandIns(), true);
    static RecordingUiService ui;
    StartFuzzedProgram();
    FUZZ_CHECK(started && IsRealSubsystem<MidiFileServices>() && IsSubsystemRegistered<MidiFileImportServices>());
    ui = RecordingUiService();
    SetUiService(&ui);
    disk.Write(data, size);
    OpenScoreFileBesideWitness(disk, [size] { CheckImportedDocument(size); });
    return 0;
}
