// A Standard MIDI File pasted into a region of a score, as Edit > Paste imports one that another program put on the
// clipboard: the score (two measures of one staff, made by importing a small known file) takes the pasted tracks
// from the region's first measure. Whatever the bytes, the import ends, adds no staff and no measure, leaves frames
// that fit their measures, and the document saves and reopens with the same records.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/Durations.h"
#include "Scv/Midi/ClipMidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "support/RecordingUiService.h"

namespace {

// One track, division 96: eight quarter notes C5, two measures of 4/4.
const std::string kScoreFile("MThd\0\0\0\6\0\0\0\1\0\x60"
                             "MTrk\0\0\0\x44"
                             "\0\x90\x48\x64\x60\x80\x48\0\0\x90\x48\x64\x60\x80\x48\0"
                             "\0\x90\x48\x64\x60\x80\x48\0\0\x90\x48\x64\x60\x80\x48\0"
                             "\0\x90\x48\x64\x60\x80\x48\0\0\x90\x48\x64\x60\x80\x48\0"
                             "\0\x90\x48\x64\x60\x80\x48\0\0\x90\x48\x64\x60\x80\x48\0"
                             "\0\xFF\x2F\0",
                             90);

bool ImportScore(DiskInputFile& disk) {
    disk.Write(reinterpret_cast<const uint8_t*>(kScoreFile.data()), kScoreFile.size());
    MidiFile score(MENSORFILE(disk.WidePath()));
    if (score.File().Open(0) != 0)
        return false;
    {
        UndoRecordingScope loading(kUndoRecordingBulk);
        score.Import();
    }
    score.File().Close();
    return IULIST(kScoreIUList).Count(-1) >= 1 && MSPEC::CountMeasures() >= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile scoreDisk("score.mid");
    static DiskInputFile clipDisk("clip.mid");
    static RecordingUiService ui;
    FreshDocuments documents(1);
    UiService* previous = SetUiService(&ui);
    FUZZ_CHECK(ImportScore(scoreDisk));
    const IULIST staves(kScoreIUList);
    const int staffCount = staves.Count(-1);
    const int measures = MSPEC::CountMeasures();
    SCVREGION region;
    region.start = SCVMUSICPOINT{static_cast<int16_t>(kScoreIUList), 1, 1, 0};
    region.end = SCVMUSICPOINT{static_cast<int16_t>(kScoreIUList), static_cast<int16_t>(staffCount),
                               static_cast<int16_t>(measures), kEndOfMeasure};
    clipDisk.Write(data, size);
    ClipMidiFile clip(MENSORFILE(clipDisk.WidePath()), region, true);
    if (clip.File().Open(0) == 0) {
        UndoRecordingScope pasting(kUndoRecordingBulk);
        clip.Import();
        clip.File().Close();
    }
    SetUiService(previous);
    FUZZ_CHECK(IULIST(kScoreIUList).Count(-1) == staffCount);
    FUZZ_CHECK(MSPEC::CountMeasures() == measures);
    for (int slot = 1; slot <= staffCount; ++slot)
        for (int m = 1; m <= measures; ++m) {
            TGRAF graph;
            graph.LoadFrame(staves.GetEntry(slot, -1), static_cast<int16_t>(m), 0, true, nullptr, false, true, nullptr);
            FUZZ_CHECK(graph.GetDuration() <= MSPEC(m).GetTimeSig().GetDuration());
        }
    CheckSavedDocumentReopens();
    return 0;
}
