// A library file as a damaged or foreign file may hold it: its header, its chunk and sections of clef definitions,
// articulations, text and shape expressions, text repeats, chord suffixes (also of the older layout), percussion
// maps, document options, playback channels, staff styles, key formats, music spacing, page formats and records of
// other kinds, in either byte order.
// Loading ends with 0 or an error; every percussion map it added has notes, the clef table stays whole, every
// route it stored is one of the program's 128 and every staff style that sets a name has the name's text block.
// Input: the file.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Play/PlaybackRoute.h"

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
    for (int16_t tag : {OtherTag::Channel, OtherTag::ChannelName}) {
        int16_t last = 0;
        FUZZ_CHECK(!GetLastOtherCmper(tag, last) || (last >= 0 && last <= kRouteCount));
    }
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, kLoadEveryStyle);) {
        FUZZ_CHECK((style.mask2 & StyleMask2::FullName) == 0 || style.spec.fullName > 0);
        FUZZ_CHECK((style.mask2 & StyleMask2::AbbrvName) == 0 || style.spec.abbrvName > 0);
    }
    UndoRecordingState = kUndoRecordingOff;
    return 0;
}
