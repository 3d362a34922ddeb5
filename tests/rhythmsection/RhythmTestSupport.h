#pragma once
// What the generator's tests share: a clean generator state under a fixed clock, requests filled from chord lists,
// and Standard MIDI Files read back as text.

#include "rhythmsection/GeneratorState.h"
#include "rhythmsection/RhythmRequest.h"
#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"
#include "support/CleanState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The same clock for every generation: the parts come out the same each run.
inline uint32_t FixedTicks() {
    return 86000;
}

class RhythmTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        rhythm::SetTickSource(FixedTicks);
        rhythm::ReleaseGeneration();
        rhythm::InitGenerator();
    }
    void TearDown() override {
        rhythm::ReleaseGeneration();
        rhythm::SetTickSource(nullptr);
        CleanStateTest::TearDown();
    }
    // Makes the resources the style library of the generation.
    static void UseStyle(const std::vector<rhythm::StyleResource>& resources) {
        rhythm::Generator().StyleModule = rhythm::StyleLibrary::FromBytes(rhythm::WriteStyleLibrary(resources));
        rhythm::SelectStyleModule(0);
    }
};

// A request with the chords of the measures (one text each) and the parts on, writing NAME into folder.
std::unique_ptr<rhythm::TRhySectionRequest> MakeRequest(const std::vector<std::string>& measures,
                                                        const std::string& folder, const std::string& name = "Song");
// The demonstration style library of the build.
std::string DemoStyleLibrary();
// A folder ready for the generator: the demonstration style library as "default.srl" and a chord map.
void FillLibraryFolder(const std::string& folder);

// The file's chunks and events as text, one event a line with its absolute tick; the text events that start with
// folder show it as "<folder>/" (and the track lengths are left out).
std::string DumpMidiFile(const std::vector<uint8_t>& bytes, const std::string& folder = "");
std::vector<uint8_t> ReadBytes(const std::string& path);
// The measure records of the analysis as text: kind, start, bass types and piano types.
std::string DumpMeasures(int count);
