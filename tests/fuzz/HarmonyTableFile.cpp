// The harmonizer's harmony table file: the input is the file. Whatever it holds (a short file, a long one, any
// voice switches, octaves, doublings, channels, velocities or guitar modes), the engine reads no byte past the table,
// voices a short melody with each of the first harmonies it defines, and writes back only MIDI notes 0-127.

#include "FuzzSupport.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineRun.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/NoteChordRecord.h"

#include <string>

namespace {

using namespace harm;

constexpr int kHarmoniesTried = 4;

NoteChordEntry Entry(int16_t kind, int16_t value, int32_t tick) {
    NoteChordEntry e;
    e.bar = 1;
    e.measure = 1;
    e.kind = kind;
    e.rootOrPitch = value;
    e.tick = e.position = tick;
    e.duration = 512;
    for (int16_t& tone : e.tonesOrPitches)
        tone = kEmptyPitch;
    if (kind == kpCHORD_TYPE) {
        e.tonesOrPitches[0] = 0;
        e.tonesOrPitches[1] = 3;
        e.tonesOrPitches[2] = 7;
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("default.har");
    disk.Write(data, size);
    HarmonyFileFolder() = disk.Path().substr(0, disk.Path().find_last_of('/'));

    BlankHarmony();
    ReadHarmonyBytes(data, size);
    for (const THarmony& harmony : Harmony()) {
        FUZZ_CHECK(harmony.Name().size() <= static_cast<size_t>(HarmonyField::NameBytes));
        FUZZ_CHECK(HarmonyVoiceCount(harmony) <= 4);
    }

    HarmPresetArray() = std::make_unique<HarmPresets>();
    for (int n = 0; n < kHarmoniesTried; ++n) {
        DefinePluginPreset(*HarmPresetArray(), 0, 3, "Fuzzed", static_cast<int16_t>(n));
        UserPrefs().SelectedPreset = 0;
        NoteChordRecord().entries = {Entry(kpKEY_TIME_SIG_TYPE, 0, 0), Entry(kpCHORD_TYPE, 5, 0),
                                     Entry(kpNOTE_TYPE, 7, 0),         Entry(kpNOTE_TYPE, 9, 700),
                                     Entry(kpNOTE_TYPE, -30, 1024),    Entry(kpNOTE_TYPE, 40, 2048)};
        NoteChordRecord().count = static_cast<int32_t>(NoteChordRecord().entries.size());
        ProcessNoteChordRecord();
        for (const NoteChordEntry& e : NoteChordRecord().entries)
            for (const uint8_t note : e.midiNotes)
                FUZZ_CHECK(note <= 127);
    }
    HarmPresetArray().reset();
    NoteChordRecord().entries.clear();
    return 0;
}
