// SoundFont bank loading into a slot of the synthesizer, from a memory file and from a file on the disk (whose sample
// words are read in place through a view of the file), then what a bank's records steer: preset lookup, the zone
// walk and the names, and a few notes of the first presets rendered from the disk's bank, so that sample indices and
// generator amounts from the file reach the voices.

#include "FuzzSupport.h"

#include "Tutorio/kvAudioBuffer.h"
#include "audio/SynthEngine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
constexpr float kRate = 22050.0f;
constexpr int32_t kFrames = 256;
constexpr size_t kPresetsPlayed = 4;
constexpr int kReverbType = 3; // the engine's own
constexpr int kDiskSlot = 1;

bool AllFinite(const kvLib::kvAudioBuffer& block) {
    for (int32_t c = 0; c < block.ChannelCount(); ++c)
        for (int32_t i = 0; i < block.frameCount; ++i)
            if (!std::isfinite(block.Channel(c)[i]))
                return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One engine for every input (a new one costs more than the input): each starts silent, with its reverb
    // emptied and slot 0 unloaded.
    static SynthEngine engine(kRate);
    engine.StopAll();
    engine.ReverbSetting(1, kReverbType);
    engine.UnloadBankSlot(0);
    engine.UnloadBankSlot(kDiskSlot);
    static const std::filesystem::path folder = [] {
        std::filesystem::path f = std::filesystem::temp_directory_path() /
                                  ("scv-fuzz-soundfont-" + std::filesystem::read_symlink("/proc/self").string());
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::string diskPath = (folder / "bank.sf2").string();
    std::ofstream(diskPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    kvLib::kvFile file = MemoryFileOf(data, size, "bank.sf2");
    bool loaded = engine.LoadBankSlot(0, file);
    FUZZ_CHECK(engine.LoadBankSlot(kDiskSlot, diskPath) == loaded);
    const SoundFontBank& bank = engine.Bank(kDiskSlot);
    // Read in place or read into memory, the sample words are the same.
    const SoundFontBank& read = engine.Bank(0);
    FUZZ_CHECK(bank.SampleCount() == read.SampleCount());
    FUZZ_CHECK(std::equal(bank.SampleData(), bank.SampleData() + bank.SampleCount(), read.SampleData()));
    // Whatever a bank holds was read from the bytes: never more records than they have room for.
    FUZZ_CHECK(bank.SampleCount() <= size / 2);
    FUZZ_CHECK(bank.presets.size() <= size / 38 && bank.instruments.size() <= size / 22);
    FUZZ_CHECK(bank.presetBags.size() + bank.instrumentBags.size() <= size / 4);
    FUZZ_CHECK(bank.presetGens.size() + bank.instrumentGens.size() <= size / 4);
    FUZZ_CHECK(bank.sampleHeaders.size() <= size / 46);
    if (!loaded)
        return 0;

    std::string name;
    engine.GetBankName(kDiskSlot, name);
    size_t presets = std::min(bank.presets.size(), kPresetsPlayed + 1);
    for (size_t p = 0; p + 1 < presets; ++p) {
        const SFPresetHeader& preset = bank.presets[p];
        engine.GetPresetName(kDiskSlot, preset.bank, preset.preset, name);
        int channel = int(p);
        if (!engine.SelectProgram(channel, preset.preset, kDiskSlot, preset.bank))
            continue;
        for (int key : {0, 60, 127}) {
            engine.GetZoneName(kDiskSlot, preset.bank, preset.preset, key, name);
            engine.NoteOn(channel, key, 100);
        }
    }
    kvLib::kvAudioBuffer block(kFrames, 2, kRate);
    engine.RenderBlock(block, 0, kFrames);
    FUZZ_CHECK(AllFinite(block));
    for (size_t p = 0; p + 1 < presets; ++p)
        engine.AllNotesOff(int(p));
    engine.RenderBlock(block, 0, kFrames);
    FUZZ_CHECK(AllFinite(block));
    return 0;
}
