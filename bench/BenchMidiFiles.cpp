/*
 * Composes a fixed set of test pieces as Standard MIDI Files in memory and can write them to a
 * folder. A piece adds events at absolute ticks to one TrackWriter per track; File then has each
 * writer sort its events, turn ticks into deltas and pack a chunk, and puts the header in front.
 * Pieces with chance in them draw from a Dice with a fixed seed, so adding, removing or moving a
 * draw changes the notes after it. Melody and ClickTrack also return the times and keys of their
 * notes; the other pieces leave that list empty.
 */
#include "BenchMidiFiles.h"

#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// Ticks per quarter note, which File writes to the header; at a tempo of 600,000 microseconds a
// tick lasts 1.25 ms.
constexpr int kDivision = 480;

// Events on one tick are ranked by order: -1 for names and tempos, 0 for note-offs, 1 for
// everything else.
struct TimedEvent {
    uint32_t tick;
    int order; // note-offs before note-ons at the same tick
    std::vector<uint8_t> bytes;
};

class TrackWriter {
public:
    void Add(uint32_t tick, std::vector<uint8_t> bytes, int order = 1) {
        events.push_back({tick, order, std::move(bytes)});
    }
    // The note-off takes order 0 so that a key struck again on the tick where it ends is released
    // first; the other way round the release would cut the new note. Only the key is clamped:
    // channel must be 0 to 15 and velocity 1 to 127, as a note-on of velocity 0 means a note-off.
    void Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
        key = std::clamp(key, 0, 127);
        Add(tick, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
        Add(tick + length, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 64}, 0);
    }
    void Control(uint32_t tick, int channel, int controller, int value) {
        Add(tick,
            {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)});
    }
    void Program(int channel, int program) {
        Add(0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
    }
    // The length goes out as a single byte, which holds for texts of up to 127 bytes.
    void Name(const std::string& text) {
        std::vector<uint8_t> bytes{0xFF, 0x03, static_cast<uint8_t>(text.size())};
        bytes.insert(bytes.end(), text.begin(), text.end());
        Add(0, bytes, -1);
    }
    // Microseconds per quarter as three bytes, high byte first: 600,000 is 0x0927C0, so 09 27 C0.
    void Tempo(uint32_t tick, uint32_t micros) {
        Add(tick,
            {0xFF, 0x51, 3, static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
             static_cast<uint8_t>(micros)},
            -1);
    }

    // The chunk's bytes, with running status where the status repeats.
    std::vector<uint8_t> Chunk() {
        // Stability matters: a program change and a note at tick 0 both have order 1, so the
        // program comes first only because it was added first.
        std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<uint8_t> body;
        uint32_t last = 0;
        uint8_t running = 0;
        for (const TimedEvent& event : events) {
            VarLen(body, event.tick - last);
            last = event.tick;
            size_t skip = 0;
            // Running status: when a note-on follows another on the same channel, its status byte
            // is skipped and only key and velocity are written.
            if (event.bytes[0] < 0xF0) {
                if (event.bytes[0] == running)
                    skip = 1;
                running = event.bytes[0];
            } else {
                // A meta event cancels running status, so the next channel event must carry its
                // status byte again.
                running = 0;
            }
            body.insert(body.end(), event.bytes.begin() + static_cast<std::ptrdiff_t>(skip), event.bytes.end());
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
        // The size covers the body, end of track included, but not the eight bytes of chunk head,
        // so the body has to be finished first.
        U32(chunk, static_cast<uint32_t>(body.size()));
        chunk.insert(chunk.end(), body.begin(), body.end());
        return chunk;
    }

    static void VarLen(std::vector<uint8_t>& out, uint32_t value) {
        // Seven bits go into a byte, with the top bit set on all but the last: 480 becomes 83 60.
        uint8_t bytes[kMidiVarLenMaxBytes];
        out.insert(out.end(), bytes, bytes + WriteMidiVarLen(value, bytes));
    }
    static void U32(std::vector<uint8_t>& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }

private:
    std::vector<TimedEvent> events;
};

// A small deterministic generator, so that every run plays the same notes.
class Dice {
public:
    explicit Dice(uint32_t seed) : state(seed) {}
    int Next(int below) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so eight of them are shifted
        // out. The bound must be positive.
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(below));
    }

private:
    uint32_t state;
};

// After the header length of 6 and format 1 (tracks played together) come the track count and the
// division, high byte first: 480 is 01 E0.
std::vector<uint8_t> File(std::vector<TrackWriter>& tracks) {
    std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(static_cast<uint8_t>(tracks.size() >> 8));
    out.push_back(static_cast<uint8_t>(tracks.size()));
    out.push_back(static_cast<uint8_t>(kDivision >> 8));
    out.push_back(static_cast<uint8_t>(kDivision & 0xFF));
    for (TrackWriter& track : tracks) {
        auto chunk = track.Chunk();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// Chord roots of a simple progression (C, A minor, F, G), one per bar.
const int kRoots[] = {48, 45, 41, 43};
const int kMajor[] = {0, 4, 7};
const int kMinor[] = {0, 3, 7};
const int kScale[] = {0, 2, 4, 5, 7, 9, 11};

// The second bar of each four has the root 45, an A, and alone takes the minor triad: 45, 48, 52.
const int* ChordOf(int bar) {
    return bar % 4 == 1 ? kMinor : kMajor;
}

constexpr uint32_t kBeat = kDivision;
constexpr uint32_t kBar = 4 * kBeat;

BenchMidiFile PianoPiece() {
    // 40 bars at 100 beats per minute: 96 seconds.
    const int bars = 40;
    std::vector<TrackWriter> tracks(3);
    tracks[0].Name("Tempo");
    tracks[0].Tempo(0, 600000);
    TrackWriter& right = tracks[1];
    TrackWriter& left = tracks[2];
    right.Name("Piano right hand");
    left.Name("Piano left hand");
    // Both hands play on channel 0, so the one program change serves the left hand's track too.
    right.Program(0, 0);
    Dice dice(7);
    for (int bar = 0; bar < bars; ++bar) {
        uint32_t start = static_cast<uint32_t>(bar) * kBar;
        int root = kRoots[bar % 4];
        const int* chord = ChordOf(bar);
        left.Control(start, 0, 64, 127);
        // The pedal lifts 20 ticks (25 ms) before the bar line, so that the old chord is not held
        // into the next one.
        left.Control(start + kBar - 20, 0, 64, 0);
        // Left hand: broken chord in eighths.
        for (int step = 0; step < 8; ++step)
            left.Note(start + static_cast<uint32_t>(step) * kBeat / 2, kBeat / 2, 0,
                      root + chord[step % 3] + (step >= 4 ? 12 : 0), 60 + dice.Next(15));
        // Right hand: a melody in eighths and quarters over the chord, with a second voice now and then.
        uint32_t tick = 0;
        // The last note may cross the bar line: a quarter begun at tick 1680 ends at 2160, 240
        // ticks into the next bar.
        while (tick < kBar) {
            uint32_t length = dice.Next(3) == 0 ? kBeat : kBeat / 2;
            int key = 72 + kScale[dice.Next(7)] + (dice.Next(4) == 0 ? -12 : 0);
            right.Note(start + tick, length, 0, key, 70 + dice.Next(30));
            if (dice.Next(3) == 0)
                right.Note(start + tick, length, 0, key - 4, 55 + dice.Next(20));
            tick += length;
        }
    }
    return {"piano.mid", File(tracks), bars * 4 * 0.6, {}};
}

BenchMidiFile ChamberPiece() {
    // A quintet of flute, clarinet, violins, viola and cello: 48 bars at 90 beats per minute (128 seconds).
    const int bars = 48;
    struct Part {
        const char* name;
        int program;
        int low; // lowest key
        int pan;
    };
    const Part parts[] = {{"Flute", 73, 72, 40},     {"Clarinet", 71, 60, 88}, {"Violin I", 40, 67, 30},
                          {"Violin II", 40, 62, 50}, {"Viola", 41, 55, 78},    {"Cello", 42, 36, 96}};
    std::vector<TrackWriter> tracks(1 + std::size(parts));
    tracks[0].Name("Tempo");
    tracks[0].Tempo(0, 666667);
    tracks[0].Tempo(24 * kBar, 600000); // a little faster in the second half
    Dice dice(11);
    for (size_t p = 0; p < std::size(parts); ++p) {
        // Track 0 holds the tempo, hence p + 1. The channels run from 0 to 5, clear of drum
        // channel 9.
        TrackWriter& track = tracks[p + 1];
        int channel = static_cast<int>(p);
        track.Name(parts[p].name);
        track.Program(channel, parts[p].program);
        track.Control(0, channel, 10, parts[p].pan);
        track.Control(0, channel, 7, 100);
        for (int bar = 0; bar < bars; ++bar) {
            uint32_t start = static_cast<uint32_t>(bar) * kBar;
            int root = kRoots[bar % 4];
            const int* chord = ChordOf(bar);
            // An expression swell over each bar.
            for (int step = 0; step < 8; ++step)
                track.Control(start + static_cast<uint32_t>(step) * kBeat / 2, channel, 11,
                              80 + (step < 4 ? step : 7 - step) * 10);
            uint32_t tick = 0;
            while (tick < kBar) {
                uint32_t length = p == 5 ? kBeat * 2 : (dice.Next(2) ? kBeat : kBeat / 2);
                int key = root + chord[dice.Next(3)];
                // Raising by octaves keeps the chord tone: for the flute, lowest key 72, key 41
                // goes through 53 and 65 to 77.
                while (key < parts[p].low)
                    key += 12;
                track.Note(start + tick, length - 10, channel, key, 64 + dice.Next(30));
                tick += length;
            }
        }
    }
    return {"chamber.mid", File(tracks), 24 * 4 * 0.666667 + 24 * 4 * 0.6, {}};
}

BenchMidiFile OrchestralPiece() {
    // 24 tracks on 16 channels: winds, brass, timpani and percussion, strings; dense tutti chords in every bar.
    const int bars = 32; // at 120 beats per minute: 64 seconds
    struct Part {
        const char* name;
        int channel;
        int program;
        int low;
        int rhythm; // 0 long notes, 1 quarters, 2 eighths, 3 drums
    };
    const Part parts[] = {
        {"Piccolo", 0, 72, 79, 2},        {"Flutes", 0, 73, 72, 1},      {"Oboes", 1, 68, 67, 1},
        {"Clarinets", 2, 71, 60, 2},      {"Bassoons", 3, 70, 41, 1},    {"Horns 1-2", 4, 60, 55, 0},
        {"Horns 3-4", 4, 60, 50, 0},      {"Trumpets", 5, 56, 62, 1},    {"Trombones", 6, 57, 45, 0},
        {"Tuba", 7, 58, 33, 0},           {"Timpani", 8, 47, 40, 1},     {"Percussion", 9, 0, 35, 3},
        {"Harp", 10, 46, 48, 2},          {"Celesta", 11, 8, 72, 2},     {"Violins I", 12, 48, 67, 2},
        {"Violins I div", 12, 48, 72, 1}, {"Violins II", 13, 48, 62, 2}, {"Violins II div", 13, 48, 67, 1},
        {"Violas", 14, 48, 55, 1},        {"Violas div", 14, 48, 60, 0}, {"Cellos", 15, 48, 43, 1},
        {"Cellos div", 15, 48, 48, 0},    {"Basses", 15, 48, 31, 0},     {"Tutti strings", 12, 48, 55, 0},
    };
    static_assert(std::size(parts) == 24);
    std::vector<TrackWriter> tracks(std::size(parts));
    Dice dice(23);
    std::map<int, bool> programmed;
    for (size_t p = 0; p < std::size(parts); ++p) {
        TrackWriter& track = tracks[p];
        int channel = parts[p].channel;
        track.Name(parts[p].name);
        if (p == 0)
            track.Tempo(0, 500000);
        // The first part on a channel, in table order, sets program, pan and reverb send for the
        // parts that share it: channel 0 takes program 72 from the first row. Channel 9, the drum
        // channel, gets none of them. A channel not met yet reads as false, since the map creates
        // its entry on access.
        if (!programmed[channel] && channel != 9) {
            track.Program(channel, parts[p].program);
            track.Control(0, channel, 10, 10 + (channel * 7) % 108);
            track.Control(0, channel, 91, 40);
            programmed[channel] = true;
        }
        for (int bar = 0; bar < bars; ++bar) {
            uint32_t start = static_cast<uint32_t>(bar) * kBar;
            int root = kRoots[bar % 4];
            const int* chord = ChordOf(bar);
            uint32_t step = parts[p].rhythm == 0 ? kBar / 2 : parts[p].rhythm == 1 ? kBeat : kBeat / 2;
            for (uint32_t tick = 0; tick < kBar; tick += step) {
                if (parts[p].rhythm == 3) {
                    // One entry for each of the bar's eight steps of 240 ticks, so the pattern
                    // starts anew in every bar.
                    static const int kit[] = {35, 38, 42, 42, 49, 42, 38, 42};
                    track.Note(start + tick, step / 2, 9, kit[(tick / step) % 8], 70 + dice.Next(40));
                    continue;
                }
                int key = root + chord[dice.Next(3)];
                while (key < parts[p].low)
                    key += 12;
                track.Note(start + tick, step - 15, channel, key, 60 + dice.Next(50));
                // Long notes get a second voice a third above: 4 semitones in major bars, 3 in
                // minor ones.
                if (parts[p].rhythm == 0)
                    track.Note(start + tick, step - 15, channel, key + (chord[1] - chord[0]), 55 + dice.Next(40));
            }
        }
    }
    return {"orchestra.mid", File(tracks), bars * 4 * 0.5, {}};
}

// A tempo of 480,000 microseconds a quarter at 480 ticks: a tick is a millisecond.
constexpr uint32_t kMillisecondTempo = 480000;

// Single notes of the patch, one every 350 ms and held 280 ms, wandering by steps of up to four semitones within
// the range.
BenchMidiFile Melody(const char* name, int program, int low, int high, uint32_t seed) {
    constexpr int kNotes = 80;
    constexpr uint32_t kStepMs = 350, kHeldMs = 280;
    std::vector<TrackWriter> tracks(1);
    TrackWriter& track = tracks[0];
    track.Name(name);
    track.Tempo(0, kMillisecondTempo);
    track.Program(0, program);
    Dice dice(seed);
    std::vector<BenchMidiNote> notes;
    int key = (low + high) / 2;
    for (int i = 0; i < kNotes; ++i) {
        // Next(9) - 4 gives -4 to 4; at an edge of the range the clamp may repeat the key.
        key = std::clamp(key + dice.Next(9) - 4, low, high);
        // Milliseconds serve as ticks at this tempo: the note with i = 3 starts at 500 + 3 * 350 =
        // 1550.
        const uint32_t at = 500 + static_cast<uint32_t>(i) * kStepMs;
        track.Note(at, kHeldMs, 0, key, 96);
        notes.push_back({static_cast<int32_t>(at), key});
    }
    return {std::string(name) + ".mid", File(tracks), (500 + kNotes * kStepMs) / 1000.0, notes};
}

// A wood-block click every half second for two minutes on the drum channel, and on another channel a modulation
// change in every millisecond: each event of a render is a block of its own.
BenchMidiFile ClickTrack() {
    constexpr uint32_t kLengthMs = 120000, kClickMs = 500;
    constexpr int kWoodBlock = 76;
    std::vector<TrackWriter> tracks(2);
    tracks[0].Name("Clicks");
    tracks[0].Tempo(0, kMillisecondTempo);
    std::vector<BenchMidiNote> clicks;
    for (uint32_t at = kClickMs; at < kLengthMs; at += kClickMs) {
        tracks[0].Note(at, 50, 9, kWoodBlock, 110);
        clicks.push_back({static_cast<int32_t>(at), kWoodBlock});
    }
    tracks[1].Name("Controllers");
    tracks[1].Program(0, 48);
    // Starting at 1 keeps tick 0 for the program change; at % 128 stays within a controller's
    // range and differs from one tick to the next.
    for (uint32_t at = 1; at < kLengthMs; ++at)
        tracks[1].Control(at, 0, 1, static_cast<int>(at % 128));
    return {"clicks.mid", File(tracks), kLengthMs / 1000.0, clicks};
}

} // namespace

std::vector<BenchMidiFile> MakeBenchMidiFiles() {
    return {PianoPiece(),
            ChamberPiece(),
            OrchestralPiece(),
            Melody("piano-melody", 0, 48, 84, 31),
            Melody("flute-melody", 73, 67, 91, 37),
            ClickTrack()};
}

// The folder must exist already, since opening a file does not create it.
bool WriteBenchMidiFiles(const std::string& folder) {
    for (const BenchMidiFile& file : MakeBenchMidiFiles()) {
        std::ofstream out(folder + "/" + file.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        // A stream that failed to open fails the write too, so one test covers both. Files written
        // before a failure stay.
        if (!out)
            return false;
    }
    return true;
}
