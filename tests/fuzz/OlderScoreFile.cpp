// Score files of older layouts through the engine's open: the input is a score file whose saved data version is
// made older than the current layout, so that its 16-byte record chunks (plain, zlib and imploded), imploded entries
// and texts are read and the upgrade runs. A refused input leaves nothing behind; an opened one saves and reopens
// with the same records.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Scv/Midi/MidiFileRegistration.h"

#include <cstring>
#include <vector>

namespace {

// Where the saved version block's data version stands in the header, and the version forced there.
constexpr size_t kSavedDataVersionAt = 102 + 38 + 22;
constexpr uint32_t kOlderLayout = 0x0A000010;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("older.scv");
    // The open reads a Standard MIDI File through the MIDI import, which registers as the program does at its start.
    static const bool started = (StartFuzzedProgram(), RegisterMidiFileServices(), RegisterSubsystemStandIns(), true);
    StartFuzzedProgram();
    FUZZ_CHECK(started && IsSubsystemRegistered<MidiFileImportServices>());
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= kSavedDataVersionAt + sizeof kOlderLayout) {
        uint32_t version = 0;
        std::memcpy(&version, bytes.data() + kSavedDataVersionAt, sizeof version);
        // Either byte order: a version word at or above the current layout read either way is made older.
        if (version >= kCurrentLayoutVersion && __builtin_bswap32(version) >= kCurrentLayoutVersion)
            std::memcpy(bytes.data() + kSavedDataVersionAt, &kOlderLayout, sizeof kOlderLayout);
    }
    disk.Write(bytes.data(), bytes.size());
    OpenScoreFileBesideWitness(disk);
    return 0;
}
