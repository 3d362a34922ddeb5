/*
 * Keeps the one set of state that the generator's functions share and prepares it for each
 * generation. InitGenerator resets everything, sizes the buffers and writes their empty records;
 * SetPlayRange then turns the intro, chorus and measure settings into the range InChorus tests.
 * ReleaseGeneration gives up the buffers and the library, so the buffers need allocating again
 * before reuse.
 */
#include "rhythmsection/GeneratorState.h"

#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"

namespace rhythm {

namespace {

constexpr std::array<uint8_t, kDrumKitEntries> kDefaultDrumKit = {45, 48, 52, 40, 38, 46, 44, 49, 54, 84};

void Allocate(EventBuffer& buffer, size_t size, uint8_t recordLength) {
    // The size must be at least kBufferReserve, or the unsigned limit below wraps round.
    buffer.bytes.assign(size, 0);
    buffer.limit = size - kBufferReserve;
    buffer.recordLength = recordLength;
}

} // namespace

GeneratorState& Generator() {
    static GeneratorState state;
    return state;
}

void AllocEventBuffers() {
    GeneratorState& g = Generator();
    Allocate(g.BassEvents, kBassBufferBytes, kShortRecord);
    Allocate(g.PianoEvents, kPianoBufferBytes, kLongRecord);
    Allocate(g.DrumEvents, kDrumBufferBytes, kShortRecord);
}

void EmptyEventBuffers() {
    GeneratorState& g = Generator();
    for (EventBuffer* buffer : {&g.BassEvents, &g.PianoEvents, &g.DrumEvents}) {
        size_t position = 0;
        InitEventBuffer(*buffer, position, buffer->recordLength);
    }
}

void ResetMeasureInfo() {
    for (TMeasureInfo& m : Generator().Measures)
        m = TMeasureInfo{};
}

void InitGenerator() {
    RandomizeSeed();
    GeneratorState& g = Generator();
    std::unique_ptr<StyleLibrary> module = std::move(g.StyleModule);
    g = GeneratorState{};
    // The style library of this call is loaded before the defaults are set and outlives them.
    g.StyleModule = std::move(module);
    // Allocation comes before EmptyEventBuffers, which writes into these bytes using the record
    // length set here.
    AllocEventBuffers();
    g.DrumKitMap = kDefaultDrumKit;
    ResetMeasureInfo();
    EmptyEventBuffers();
    g.ChordText[1] = "C7";
}

void SetPlayRange() {
    GeneratorState& g = Generator();
    if (!g.IntroOn)
        g.IntroMeasures = 0;
    // An intro of 4 with 12 measures and 3 choruses gives measures 5 to 40.
    g.ChorusFirst = static_cast<int16_t>(g.IntroMeasures + 1);
    g.ChorusLast = static_cast<int16_t>(g.IntroMeasures + g.MeasureCount * g.ChorusCount);
    if (!g.EndingOn)
        g.EndingMeasures = 0;
}

bool InChorus(int measure) {
    const GeneratorState& g = Generator();
    return g.ChorusFirst <= measure && measure <= g.ChorusLast;
}

void ReleaseGeneration() {
    GeneratorState& g = Generator();
    g.BassEvents = {};
    g.PianoEvents = {};
    g.DrumEvents = {};
    // Cleared before the library is destroyed, since this plain pointer may refer to it.
    g.LookupModule = nullptr;
    g.StyleModule.reset();
}

} // namespace rhythm
