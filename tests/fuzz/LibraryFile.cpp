// A library file as a damaged or foreign file may hold it: its header, its chunk and sections of clef definitions,
// articulations, text expressions, percussion maps and document options, in either byte order. Loading ends with 0
// or an error; every percussion map it added has notes, and the clef table stays whole.
// Input: the file.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("input.lib");
    FreshDocuments documents(1);
    disk.Write(data, size);
    std::set<int16_t> maps;
    for (int16_t id = 0; GetNextPercussionMapId(id);)
        maps.insert(id);
    UndoRecordingState = kUndoRecordingBulk;
    MENSORFILE file(disk.WidePath());
    FUZZ_CHECK(LoadLibraryFile(file) <= 0);
    for (int16_t id = 0; GetNextPercussionMapId(id);)
        FUZZ_CHECK(maps.count(id) != 0 || PercussionMapHasEntries(id));
    ClefDef table[kClefCount];
    const int stored = ClefDefs::Load(table, kClefCount);
    FUZZ_CHECK(stored == 0 || stored == kClefCount);
    UndoRecordingState = kUndoRecordingOff;
    return 0;
}
