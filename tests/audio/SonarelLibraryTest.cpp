// The library as its hosts meet it: loaded by name, every export bound by name, and the answers of the exports
// to bad arguments. The library keeps its own copy of the platform layer, so its save dialog answers with the
// proposed file name.
#include "Platform/Win32/Modules.h"
#include "audio/Sonarel.h"

#include "SmfBuilder.h"
#include "SoundFontBuilder.h"
#include "WaveReading.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// The list is checked in one direction only: a name here that the library lacks fails the test,
// while a new export that is not added here goes unnoticed.
const char* const kExports[] = {
    "SONAREL_GetSystemTime",
    "SONAREL_SetDebugLevel",
    "SONAREL_GetSoundOutInstance",
    "SONAREL_GetSoundInInstance",
    "SONAREL_SaveAsWave",
    "SONAREL_SaveAsWaveWithSource",
    "SONAREL_InitSoftSynth",
    "SONAREL_InitSoftSynthCustom",
    "SONAREL_FreeSoftSynth",
    "SONAREL_SetSoftSynthParameter",
    "SONAREL_GetSoftSynthParameter",
    "SONAREL_GetSoftSynthSources",
    "SONAREL_GetSoftSynthBankInfo",
    "SONAREL_GetSoftSynthPatchInfo",
    "SONAREL_SendSoftSynthMessage",
    "SONAREL_GetSoftSynthBuffer",
    "SONAREL_LoadSoftSynthBank",
    "SONAREL_FlushSoftSynthMIDIQueue",
    "SONAREL_InitPitchRec",
    "SONAREL_InitPitchRecCustom",
    "SONAREL_FreePitchRec",
    "SONAREL_SetPRecParameter",
    "SONAREL_GetPRecParameter",
    "SONAREL_GetPRecSources",
    "SONAREL_GetPRecMessage",
    "SONAREL_InitAEC",
    "SONAREL_FreeAEC",
    "SONAREL_SetAECParameter",
    "SONAREL_GetAECParameter",
    "SONAREL_PerformAEC",
};

// Loads the library anew for each test and reaches it only through Bind, so a test calls the
// loaded module and not code linked into the test program.
class SonarelLibraryTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        module = LoadLibraryA("sonarel");
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        // A failed load ends SetUp and skips the test body, but TearDown still runs, then with a
        // null module.
        if (module) {
            EXPECT_TRUE(FreeLibrary(module));
        }
        CleanStateTest::TearDown();
    }
    // Nothing checks F against the export: the caller must spell the signature as the header
    // declares it. A missing name gives null, to be tested before the call.
    template <class F> F Bind(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    HMODULE module = nullptr;
};

TEST_F(SonarelLibraryTest, EveryExportIsFoundByNameAndNothingElse) {
    for (const char* name : kExports)
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(module, "SonarelDebugLevel"), nullptr); // the library's insides stay hidden
    EXPECT_EQ(GetProcAddress(module, "GlobalAlloc"), nullptr);
    // The decorated 32-bit stdcall spelling, 16 bytes for four arguments, is not offered: hosts
    // must ask for the plain name.
    EXPECT_EQ(GetProcAddress(module, "_SONAREL_SaveAsWave@16"), nullptr);
}

TEST_F(SonarelLibraryTest, BadArgumentsGiveInvalidParameter) {
    auto setDebugLevel = Bind<int32_t (*)(int32_t)>("SONAREL_SetDebugLevel");
    auto freeSynth = Bind<int32_t (*)(SONAREL_HANDLE)>("SONAREL_FreeSoftSynth");
    auto setParam = Bind<int32_t (*)(SONAREL_HANDLE, int32_t, intptr_t)>("SONAREL_SetSoftSynthParameter");
    auto getParam = Bind<int32_t (*)(SONAREL_HANDLE, int32_t, intptr_t*)>("SONAREL_GetSoftSynthParameter");
    auto send = Bind<int32_t (*)(SONAREL_HANDLE, uint32_t, uint32_t)>("SONAREL_SendSoftSynthMessage");
    auto initCustom = Bind<SONAREL_HANDLE (*)(const char*, int32_t, void*)>("SONAREL_InitSoftSynthCustom");
    auto setPRec = Bind<int32_t (*)(SONAREL_HANDLE, int32_t, intptr_t)>("SONAREL_SetPRecParameter");
    auto getPRec = Bind<int32_t (*)(SONAREL_HANDLE, int32_t, intptr_t*)>("SONAREL_GetPRecParameter");
    auto getMessage = Bind<int32_t (*)(SONAREL_HANDLE, int32_t*, uint32_t*)>("SONAREL_GetPRecMessage");
    auto performAec = Bind<int32_t (*)(SONAREL_HANDLE, const char*, const char*)>("SONAREL_PerformAEC");
    // Calling through a null pointer would crash the whole run, so one missing export ends the
    // test here.
    ASSERT_TRUE(setDebugLevel && freeSynth && setParam && getParam && send && initCustom && setPRec && getPRec &&
                getMessage && performAec);
    // The refusals below are failures, which the default level would log.
    setDebugLevel(0);

    ScratchFolder scratch;
    // A null device is accepted here and still gives a live synthesizer, whereas
    // SONAREL_InitPitchRecCustom answers null for one.
    SONAREL_HANDLE synth = initCustom(WriteSineBank(scratch).c_str(), 44100, nullptr);
    ASSERT_NE(synth, nullptr);

    intptr_t value = 0;
    uint32_t message = 0;
    // Made up while a real synthesizer is registered, so the refusal does not come from an empty
    // registry.
    auto unknown = reinterpret_cast<SONAREL_HANDLE>(uintptr_t{0x0000000200000009});
    for (SONAREL_HANDLE handle : {SONAREL_HANDLE{nullptr}, unknown}) {
        EXPECT_EQ(freeSynth(handle), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(setParam(handle, SONAREL_SOFTSYNTH_VOLUME, 128), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(getParam(handle, SONAREL_SOFTSYNTH_VOLUME, &value), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(send(handle, 0, 0x00903C64), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(setPRec(handle, SONAREL_PREC_ENABLE, 1), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(getPRec(handle, SONAREL_PREC_ENABLE, &value), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(getMessage(handle, nullptr, &message), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(performAec(handle, "a.wav", "b.wav"), SONAREL_INVALID_PARAMETER);
    }
    // A live synthesizer handle is no pitch-recognition handle.
    EXPECT_EQ(setPRec(synth, SONAREL_PREC_ENABLE, 1), SONAREL_INVALID_PARAMETER);
    for (int32_t id : {-1, 6, 21, 0x7FFFFFFF})
        EXPECT_EQ(setParam(synth, id, 1), SONAREL_INVALID_PARAMETER) << id;
    // Id 0 is tried for reading only; the list for setting does not include it.
    for (int32_t id : {-1, 0, 6})
        EXPECT_EQ(getParam(synth, id, &value), SONAREL_INVALID_PARAMETER) << id;
    // The next call differs only in its pointer and succeeds, so it is the null output that is
    // refused here, not the handle or the id.
    EXPECT_EQ(getParam(synth, SONAREL_SOFTSYNTH_LATENCY, nullptr), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(getParam(synth, SONAREL_SOFTSYNTH_LATENCY, &value), SONAREL_SUCCESS);
    EXPECT_EQ(value, 50);
    EXPECT_EQ(freeSynth(synth), SONAREL_SUCCESS);
    // The handle is dead after the first free, and a second one is refused instead of reaching the
    // freed synthesizer.
    EXPECT_EQ(freeSynth(synth), SONAREL_INVALID_PARAMETER);
}

TEST_F(SonarelLibraryTest, SaveAsWaveThroughTheLoadedLibraryWritesTheProposedFile) {
    auto saveAsWave = Bind<int32_t (*)(const char*, const char*, const char*, int32_t)>("SONAREL_SaveAsWave");
    ASSERT_NE(saveAsWave, nullptr);
    ScratchFolder scratch;
    WriteSineBank(scratch);
    SmfBuilder::Track t;
    // The times are steps from the event before: the note starts at tick 0 and ends at tick 500.
    t.Event(0, {0x90, 69, 100}).Event(500, {0x80, 69, 0}).End();
    auto midi = SmfBuilder::File(0, 480, {t});
    scratch.Write("take.mid", std::string(midi.begin(), midi.end()));
    // The test writes no take.mus itself, and the save succeeds with the name alone.
    ASSERT_EQ(saveAsWave(scratch.File("take.mid").c_str(), scratch.File("take.mus").c_str(),
                         scratch.File("bank.sf2").c_str(), 22050),
              SONAREL_SUCCESS);
    // No output name was passed in: the proposed one is the MIDI file's name with the extension
    // changed, in the same folder.
    WaveLayout wave = ReadWaveLayout(scratch.Read("take.wav"));
    ASSERT_TRUE(wave.ok);
    EXPECT_EQ(wave.rate, 22050u);
    // Without a tempo a tick is a millisecond: 0 to 500 ms and the four seconds of tail, 4.5 × 22050 frames.
    const size_t frames = 45 * 2205;
    // 45 × 2205 is 4.5 × 22050 in whole numbers, 99225 frames. At four bytes a frame the data
    // takes 396900 bytes.
    EXPECT_EQ(wave.dataBytes, frames * 4);
}

} // namespace
