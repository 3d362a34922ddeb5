// The rhythm-section generator's style library from outside bytes: its index read with bounds checks, then, when it
// is taken, a whole generation over a progression that asks for every kind of material (four-, two- and one-measure
// groups, split measures, both feels), written into the bytes of a MIDI file.

#include "FuzzSupport.h"

#include "rhythmsection/MidiFileWriter.h"
#include "rhythmsection/RhythmSection.h"
#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"
#include "support/RecordingUiService.h"

#include <cstring>

namespace {

uint32_t SameTicks() {
    return 1234;
}

const char* const kChords[] = {"Dm7", "G7",    "CM7",   "CM7", "Dm7b5", "G7", "Cm",
                               "E7",  "F7 D7", "C7 C7", "Am6", "Bbm7",  "Eb7"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<rhythm::StyleLibrary> library =
        rhythm::StyleLibrary::FromBytes(std::vector<uint8_t>(data, data + size));
    if (!library)
        return kFuzzInputRefused;
    static RecordingUiService ui;
    ui.messages.clear();
    SetUiService(&ui);
    rhythm::SetTickSource(SameTicks);
    static rhythm::TRhySectionRequest request;
    std::memset(&request, 0, sizeof request);
    request.Tempo = 120;
    request.MeasureCount = static_cast<uint16_t>(std::size(kChords));
    request.PianoVolume = request.BassVolume = request.DrumVolume = 100;
    for (size_t i = 0; i < std::size(kChords); ++i)
        std::strncpy(request.Chords[i], kChords[i], rhythm::kChordTextBytes - 1);
    for (const int16_t style : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{3}}) {
        request.Style = style;
        rhythm::Generator().StyleModule = rhythm::StyleLibrary::FromBytes(std::vector<uint8_t>(data, data + size));
        rhythm::InitGenerator();
        rhythm::ApplyRequest(request);
        rhythm::GenerateRhythmSection();
        rhythm::TMidiOutSettings settings{120, 480, 0, 0, 1, 1, 1, 100, 100, 100, "fuzz"};
        const std::vector<uint8_t> file = rhythm::BuildMidiFile(settings);
        FUZZ_CHECK(file.size() >= 14 && std::memcmp(file.data(), "MThd", 4) == 0);
        rhythm::ReleaseGeneration();
    }
    rhythm::SetTickSource(nullptr);
    SetUiService(nullptr);
    return 0;
}
