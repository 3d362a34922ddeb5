// The instrument database file: whatever the bytes, loading ends, and a database that loads answers its lookups
// with records that carry the ids asked for.

#include "FuzzSupport.h"

#include "Scv/Instruments/InstrumentDatabase.h"

#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder of this process's own.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("scv-fuzz-instruments-" + std::filesystem::read_symlink("/proc/self").string());
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / InstrumentDatabase::kFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        InstrumentDatabase database(folder.string());
        if (database.IsLoaded())
            for (const int32_t id : database.GetAllInstrumentIds())
                if (const SVInstrumentData* instrument = database.GetInstrument(id))
                    FUZZ_CHECK(instrument->instrumentId == id);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
