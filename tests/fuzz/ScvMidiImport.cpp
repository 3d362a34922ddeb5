// The program's MIDI file import into a fresh document, as a file open runs it (no undo recording): staff set-up,
// staves, then the measure loop with its quantisation and notation. Whatever the bytes, the import ends, stays
// within the measure and staff limits and leaves frames that load in every measure; the document it made saves,
// reopens with the same records and saves again to the same bytes. A file of more measures than a run may take is
// stopped through its progress window, as a user would. Lyric import is on, so lyric events become verses and the
// syllables of notes.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "support/RecordingUiService.h"

namespace {

// An import stops after this many measures.
constexpr int kMostMeasures = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("input.mid");
    static StoppingUi ui(kMostMeasures);
    disk.Write(data, size);
    FreshDocuments documents(1);
    ui.steps = 0;
    MidiLyricImport() = true;
    UiService* previous = SetUiService(&ui);
    MENSORFILE source(disk.WidePath());
    MidiFile file(source);
    if (file.File().Open(0) != 0) {
        SetUiService(previous);
        return 0;
    }
    {
        UndoRecordingScope loading(kUndoRecordingBulk);
        file.Import();
    }
    file.File().Close();
    SetUiService(previous);
    IULIST staves(kScoreIUList);
    FUZZ_CHECK(staves.Count(-1) <= 128);
    const int measures = MSPEC::CountMeasures();
    FUZZ_CHECK(measures <= kMostMeasures + 1);
    for (int slot = 1; slot <= staves.Count(-1); ++slot)
        for (int m = 1; m <= measures; ++m) {
            TGRAF graph;
            graph.LoadFrame(staves.GetEntry(slot, -1), static_cast<int16_t>(m), 0, true, nullptr, false, true, nullptr);
            FUZZ_CHECK(graph.GetDuration() <= MSPEC(m).GetTimeSig().GetDuration());
        }
    CheckSavedDocumentReopens();
    return 0;
}
