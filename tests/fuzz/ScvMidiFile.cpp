// The program's MIDI file reader: the header and track index, a sweep of every track, its events read into a list,
// and the measure-by-measure advance that an import runs. Whatever the bytes, every read stays inside the file,
// ticks never go back, a list holds what the sweep of its track handed over and the advance ends.

#include "FuzzSupport.h"

#include "Scv/Midi/MidiEventList.h"

#include <array>
#include <climits>
#include <vector>

namespace {

class CheckingSweeper : public MidiTrackSweeper {
public:
    void OnEvent(const uint8_t* event, int32_t tick) override {
        FUZZ_CHECK(tick >= last);
        FUZZ_CHECK(event[0] >= 0x80);
        if (event[0] == MidiStatus::kMeta)
            FUZZ_CHECK(event[2] <= kMidiMetaStoredMax);
        last = tick;
        // Only the bytes of the event itself: the buffer keeps what earlier events left behind.
        const uint8_t status = event[0];
        const uint8_t kind = status & 0xF0;
        const int data = status == MidiStatus::kMeta                                            ? 2
                         : status >= MidiStatus::kSysex                                         ? 0
                         : kind == MidiStatus::kProgram || kind == MidiStatus::kChannelPressure ? 1
                                                                                                : 2;
        seen.push_back({status, data > 0 ? event[1] : uint8_t(0), data > 1 ? event[2] : uint8_t(0)});
        ticks.push_back(tick);
    }
    int32_t last = 0;
    std::vector<std::array<uint8_t, 3>> seen;
    std::vector<int32_t> ticks;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("input.mid");
    disk.Write(data, size);
    MENSORFILE source(disk.WidePath());
    MidiFile reader(source);
    if (reader.File().Open(0) != 0)
        return 0;
    if (reader.ReadHeader()) {
        FUZZ_CHECK(reader.TrackCount() >= 0 && reader.TrackCount() <= kMidiMaxTracks);
        FUZZ_CHECK(reader.Division() > 0);
        for (int t = 0; t < reader.TrackCount(); ++t) {
            FUZZ_CHECK(reader.TrackPosition(t) <= int32_t(size));
            CheckingSweeper sweeper;
            sweeper.stopOnNotes = sweeper.stopOnChannel = sweeper.stopOnSysex = true;
            sweeper.metaList = MidiMeta::kAdvanceList;
            sweeper.last = reader.TrackTick(t) < 0 ? 0 : reader.TrackTick(t);
            const bool whole = sweeper.Sweep(reader, t);
            // Every event takes at least two bytes of its track.
            MidiEventList list;
            FUZZ_CHECK(ReadTrackEvents(reader, t, list) == whole);
            FUZZ_CHECK(list.Size() <= size_t(reader.TrackBytesLeft(t)) / 2);
            FUZZ_CHECK(list.Size() == sweeper.seen.size());
            for (size_t i = 0; i < list.Size() && i < sweeper.seen.size(); ++i) {
                FUZZ_CHECK(list[i].tick == sweeper.ticks[i]);
                FUZZ_CHECK((std::array<uint8_t, 3>{list[i].bytes[0], list[i].bytes[1], list[i].bytes[2]}) ==
                           sweeper.seen[i]);
            }
        }
        // Measures of one whole note each; positions only move forward.
        const int32_t measure = reader.Division() * 4;
        int32_t previous[kMidiMaxTracks] = {};
        for (int32_t end = measure, n = 0; n < 64 && !reader.AllTracksEnded(); end += measure, ++n) {
            reader.AdvanceTracks(end);
            for (int t = 0; t < reader.TrackCount(); ++t) {
                int32_t tick = reader.TrackTick(t);
                FUZZ_CHECK(tick == -1 || (tick < end && tick >= previous[t]));
                FUZZ_CHECK(reader.TrackPosition(t) <= int32_t(size));
                previous[t] = tick < 0 ? INT_MAX : tick;
            }
            (void)reader.TicksToMdur(end);
        }
    }
    reader.File().Close();
    return 0;
}
