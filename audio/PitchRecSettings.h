#pragma once
// The pitch-recognition settings file "IRCAMLib.dat" in the common application-data folder, and the way the
// analyzers read their sections: a general section, then one per instrument type that overrides it.

#include "Tutorio/kvINIFile.h"

#include <cstdint>
#include <memory>

namespace kvLib {

// The settings file when it exists, else null.
std::unique_ptr<kvINIFile> OpenPitchRecSettings();

// Reads each key of a general section and then of "<section>_<type id>", each key keeping the value it had
// when absent or empty.
// The longest analysis window the analyzers take, in samples (more than a second at the highest rates).
constexpr int32_t kMaxAnalysisWindow = 1 << 16;

class PitchRecSectionReader {
public:
    PitchRecSectionReader(const kvINIFile& file, const char* section, int32_t typeId);
    void Read(const char* key, int32_t& value) const;
    // A size of samples: a value outside 1 to kMaxAnalysisWindow keeps what was there.
    void ReadWindowSize(const char* key, int32_t& value) const;
    void Read(const char* key, float& value) const;
    void Read(const char* key, uint8_t& flag) const;

private:
    const kvINIFile& file;
    CharString general;
    CharString specific;
};

} // namespace kvLib
