// The articulation section of a library file as a damaged or foreign file may hold it: any types, bodies, font
// names and shapes, of any of the three articulation layouts and either byte order. Reading ends with 0 or an
// error, never past the file; the definitions it stored are the ones it reported, each whole.
// Input: a byte choosing the library version, a byte whose low bit says the other byte order, then the section.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kVersions[] = {LibraryVersion::LastOlderArticulations, LibraryVersion::LastNarrowArticulations,
                                  LibraryVersion::Written};
constexpr size_t kVersionCount = sizeof kVersions / sizeof kVersions[0];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("articulations.lib");
    FreshDocuments documents(1);
    InputBytes in(data, size);
    uint8_t version = 0, order = 0;
    if (!in.Take(version) || !in.Take(order))
        return 0;
    disk.Write(data + 2, size - 2);
    UndoRecordingState = kUndoRecordingBulk;
    LIBFILE file(disk.WidePath());
    FUZZ_CHECK(file.file.Open(0) == 0);
    file.file.fileVersion = kVersions[version % kVersionCount];
    file.file.byteSwap = order & 1;
    std::vector<int16_t> stored;
    const int result = LoadLibraryArticulations(file, true, &stored);
    int32_t position = 0, length = 0;
    FUZZ_CHECK(file.file.Tell(position) == 0 && file.file.GetLength(length) == 0 && position <= length);
    FUZZ_CHECK(result <= 0);
    file.file.Close();
    // The definitions stored are the ones reported, each once and whole.
    std::vector<int16_t> found;
    for (int16_t number = 0; NextArticDefNumber(number);) {
        found.push_back(number);
        FUZZ_CHECK(CountOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number)) == ArticDef::kIncis);
    }
    std::sort(stored.begin(), stored.end());
    FUZZ_CHECK(found == stored);
    UndoRecordingState = kUndoRecordingOff;
    return 0;
}
