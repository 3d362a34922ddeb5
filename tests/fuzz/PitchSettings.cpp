// The pitch-analysis settings file "IRCAMLib.dat" as any bytes, read by each analyzer of pitch recognition when
// an instrument is set: whatever the file holds, every window size lies within 1 to kMaxAnalysisWindow samples, or is
// 0 (no window, which the analysis refuses to start with). The capture device reads its microphone settings from the
// same file: its boost stays within 1 to 50 dB and its DC-offset cut-off at 5 Hz or more.

#include "FuzzSupport.h"

#include "Tutorio/SoundIn.h"
#include "Tutorio/kvPrefs.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecSettings.h"
#include "audio/PitchRecWaveIn_PitchF0.h"
#include "audio/PitchRecWaveIn_PitchPerc2.h"
#include "audio/PitchRecWaveIn_TransDetect.h"
#include "audio/SvpLibrary.h"

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The common application-data folder of this process, holding the settings file while an input runs.
const std::filesystem::path& SettingsFile() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path home =
            std::filesystem::temp_directory_path() /
            ("scv-fuzz-" + std::filesystem::read_symlink("/proc/self").string() + "-pitch");
        const std::filesystem::path folder = home / "Cantorel" / "Tutorio 10" / "Components" / "Assessment";
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        return folder / "IRCAMLib.dat";
    }();
    return file;
}

// 0 is no window at all: the analysis then refuses to start.
bool InRange(int32_t size) {
    return size >= 0 && size <= kvLib::kMaxAnalysisWindow;
}

template <class Analyzer> Analyzer& SetUp(Analyzer& analyzer, const PitchRecInstrument& instrument) {
    analyzer.SetInstrument(&instrument);
    FUZZ_CHECK(InRange(analyzer.windowSize));
    return analyzer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The analysis module stays loaded for the whole run, through the leak check at its end: each analyzer loads and
    // frees it, and a module freed under the fuzzer leaves its coverage counters unmapped.
    static const SvpLibrary* const keptLoaded = new SvpLibrary;
    (void)keptLoaded;
    std::ofstream(SettingsFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    static PitchRecController controller(nullptr);
    static const bool prepared = controller.Prepare(44100.0f);
    (void)prepared;
    // A melodic instrument and a string instrument: their sections differ by the type id.
    for (int32_t type : {1, 49}) {
        PitchRecInstrument instrument;
        FUZZ_CHECK(BuildPitchRecInstrument(type, instrument));
        {
            kvLib::PitchRecWaveIn_PitchF0 analyzer(&controller);
            SetUp(analyzer, instrument);
        }
        {
            kvLib::PitchRecWaveIn_PitchPerc2 analyzer(&controller);
            SetUp(analyzer, instrument);
        }
        {
            kvLib::PitchRecWaveIn_TransDetect analyzer(&controller);
            SetUp(analyzer, instrument);
        }
    }
    kvLib::SoundIn device;
    device.Start();
    FUZZ_CHECK(device.GetBoostOff(false) >= 1.0f && device.GetBoostOff(false) <= kvLib::SoundIn::kMaxBoost);
    FUZZ_CHECK(std::isfinite(device.GetDCOffsetCutoff()) &&
               device.GetDCOffsetCutoff() >= kvLib::SoundIn::kMinDCOffsetCutoff);
    kvLib::kvPrefs prefs(kvLib::kvPrefs::kKindPitchRecSettings, kvLib::CharString("Microphone_Default"),
                         kvLib::kvPrefs::kAccessRead);
    uint8_t bytes[8];
    int32_t count = sizeof bytes;
    FUZZ_CHECK(prefs.GetBinary(kvLib::CharString("BoostOffFactor"), bytes, count) <= int32_t(sizeof bytes));
    return 0;
}
