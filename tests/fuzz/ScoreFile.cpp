// The engine's open over outside bytes: the kind test with its chunk census, the header in both byte orders and
// every section of the binary score file, and the text transport reader. Each input is opened into a scratch
// document slot, emptied again after it (the slot is kept: the document list never reuses a closed slot); the
// document open beside it must never change.

#include "FuzzSupport.h"

#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/ScoreFile.h"
#include "Mensor/File/TransportFile.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/UiService.h"

#include <array>

namespace {

constexpr std::array<int16_t, 6> kWitness = {1, -2, 3, -4, 5, -6};

int16_t OpenWitnessDocument() {
    int16_t n = CreateDocumentSlot();
    SaveOtherInci(OtherTag::BeatChart, 7, 0, kWitness.data());
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("score");
    static int16_t witness = OpenWitnessDocument();
    static int16_t scratch = CreateDocumentSlot();
    FUZZ_CHECK(scratch > 0 && scratch != witness);
    ResetRecordingUiService();
    disk.Write(data, size);
    SetCurrentDocument(scratch);
    MENSORFILE file(disk.WidePath());
    int32_t kind = 0;
    OpenScoreFile(nullptr, file, &kind, false, false, true);
    ClearDocument(scratch);
    if (file.Open(0) == 0) {
        ReadTransportFile(file);
        file.Close();
    }
    ClearDocument(scratch);
    SetCurrentDocument(witness);
    std::array<int16_t, 6> words{};
    FUZZ_CHECK(LoadOtherInci(OtherTag::BeatChart, 7, 0, words.data()) && words == kWitness);
    FUZZ_CHECK(CountOtherIncis(OtherTag::BeatChart, 7) == 1);
    return 0;
}
