// The audio library's MIDI-file reader, and the steps of rendering that need no synthesizer: ports by device name,
// the merge of the tracks by time, times in milliseconds and the synthesizer messages of each event.

#include "FuzzSupport.h"

#include "audio/MidiChunkReader.h"
#include "audio/MidiFileReader.h"
#include "audio/MidiRenderEvents.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OrbTrackList tracks;
    MidiReadReport report;
    if (!ReadMidiBytes(data, size, tracks, kOrbResolution, MidiChunkId('M', 'T', 'h', 'd'),
                       MidiChunkId('M', 'T', 'r', 'k'), &report)) {
        FUZZ_CHECK(tracks.empty());
        return 0;
    }
    // Each track comes from a chunk of at least 8 bytes.
    FUZZ_CHECK(tracks.size() <= size / 8);
    FUZZ_CHECK(int64_t(tracks.size()) <= report.trackCount);

    AssignPorts(tracks);
    std::vector<std::pair<OrbEvent*, int32_t>> merged;
    MergeTracks(tracks, merged, [](size_t) { return true; });
    FUZZ_CHECK(std::is_sorted(merged.begin(), merged.end(),
                              [](const auto& a, const auto& b) { return a.first->time < b.first->time; }));
    OrbEventTimer timer;
    for (const auto& [event, port] : merged) {
        FUZZ_CHECK(event->time >= 0);
        FUZZ_CHECK(port >= 0 && size_t(port) < tracks.size());
        timer.Advance(*event);
        SynthMessage messages[5];
        int count = SynthMessagesOf(*event, port, messages);
        FUZZ_CHECK(count >= 0 && count <= 5);
        for (int m = 0; m < count; ++m)
            FUZZ_CHECK(messages[m].status >= 0x80 && messages[m].status <= 0xE0 && messages[m].data1 < 0x80);
    }
    return 0;
}
