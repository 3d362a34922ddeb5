// Writes the grooves the drum-groove plug-in offers: Standard MIDI Files (format 0, 480 ticks a quarter) of drum
// patterns on MIDI channel 10, one or two measures long, into the folder given.
//   scv_make_grooves FOLDER

#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kDivision = 480;
constexpr uint8_t kNoteOn = 0x99, kNoteOff = 0x89;
constexpr int kHitTicks = 60;
// General MIDI drum keys.
constexpr uint8_t kKick = 36, kSideStick = 37, kSnare = 38, kClosedHat = 42, kPedalHat = 44, kOpenHat = 46, kCrash = 49,
                  kRide = 51;

struct Hit {
    int tick; // from the groove's start
    uint8_t key;
    uint8_t velocity;
};

struct Groove {
    const char* name;
    int numerator;
    int denominatorPower; // the meter's denominator as a power of two
    std::vector<Hit> hits;
};

void PutVariable(std::string& out, uint32_t value) {
    uint8_t bytes[kMidiVarLenMaxBytes];
    const int n = WriteMidiVarLen(value, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

void Put32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::string MidiFile(const Groove& g) {
    struct Event {
        int tick;
        int order; // note-offs before note-ons at the same tick
        std::string bytes;
    };
    std::vector<Event> events;
    for (const Hit& h : g.hits) {
        events.push_back(
            {h.tick, 1, {static_cast<char>(kNoteOn), static_cast<char>(h.key), static_cast<char>(h.velocity)}});
        events.push_back({h.tick + kHitTicks, 0, {static_cast<char>(kNoteOff), static_cast<char>(h.key), 0x40}});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string track;
    track += std::string("\x00\xFF\x58\x04", 4);
    track += static_cast<char>(g.numerator);
    track += static_cast<char>(g.denominatorPower);
    track += std::string("\x18\x08", 2);
    track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7); // 120 quarters a minute
    int now = 0;
    for (const Event& e : events) {
        PutVariable(track, static_cast<uint32_t>(e.tick - now));
        now = e.tick;
        track += e.bytes;
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string file("MThd", 4);
    Put32(file, 6);
    file += std::string("\x00\x00\x00\x01", 4);
    file += static_cast<char>(kDivision >> 8);
    file += static_cast<char>(kDivision & 0xFF);
    file += "MTrk";
    Put32(file, static_cast<uint32_t>(track.size()));
    return file + track;
}

// Hits on every tick of a step through the measures.
void Every(std::vector<Hit>& hits, int from, int to, int step, uint8_t key, uint8_t velocity) {
    for (int t = from; t < to; t += step)
        hits.push_back({t, key, velocity});
}

std::vector<Groove> Grooves() {
    constexpr int q = kDivision, e = kDivision / 2, t = kDivision / 3;
    std::vector<Groove> grooves;
    {
        // Eighth notes on the hi-hat, bass drum on 1 and 3 (and the "and" of 3 in the second measure), snare on 2, 4.
        Groove g{"Rock Beat", 4, 2, {}};
        Every(g.hits, 0, 8 * q, e, kClosedHat, 80);
        for (int m = 0; m < 2; ++m) {
            const int at = m * 4 * q;
            g.hits.push_back({at, kKick, 100});
            g.hits.push_back({at + 2 * q, kKick, 100});
            g.hits.push_back({at + q, kSnare, 100});
            g.hits.push_back({at + 3 * q, kSnare, 100});
        }
        g.hits.push_back({4 * q + 2 * q + e, kKick, 90});
        grooves.push_back(g);
    }
    {
        // Swung ride (quarter, then the last triplet of each beat on 2 and 4), pedal hi-hat on 2 and 4.
        Groove g{"Jazz Ride", 4, 2, {}};
        for (int beat = 0; beat < 4; ++beat) {
            g.hits.push_back({beat * q, kRide, 90});
            if (beat % 2 == 1) {
                g.hits.push_back({beat * q + 2 * t, kRide, 70});
                g.hits.push_back({beat * q, kPedalHat, 70});
            }
        }
        g.hits.push_back({0, kKick, 60});
        grooves.push_back(g);
    }
    {
        // Side stick in the two-measure clave figure, bass drum on 1 and the "and" of 2, eighths on the hi-hat.
        Groove g{"Bossa", 4, 2, {}};
        Every(g.hits, 0, 8 * q, e, kClosedHat, 70);
        for (int m = 0; m < 2; ++m) {
            const int at = m * 4 * q;
            g.hits.push_back({at, kKick, 90});
            g.hits.push_back({at + q + e, kKick, 80});
            g.hits.push_back({at + 2 * q, kKick, 90});
            g.hits.push_back({at + 3 * q + e, kKick, 80});
        }
        for (int at : {0, q + e, 3 * q, 4 * q + q, 4 * q + 2 * q + e})
            g.hits.push_back({at, kSideStick, 90});
        grooves.push_back(g);
    }
    {
        // Bass drum on 1, hi-hat on 2 and 3.
        Groove g{"Waltz", 3, 2, {}};
        g.hits.push_back({0, kKick, 100});
        g.hits.push_back({q, kClosedHat, 80});
        g.hits.push_back({2 * q, kClosedHat, 80});
        grooves.push_back(g);
    }
    {
        // Eighths on the hi-hat, bass drum on 1, snare on 4, an open hi-hat closing the measure.
        Groove g{"Six-Eight", 6, 3, {}};
        Every(g.hits, 0, 5 * e, e, kClosedHat, 75);
        g.hits.push_back({5 * e, kOpenHat, 75});
        g.hits.push_back({0, kKick, 100});
        g.hits.push_back({3 * e, kSnare, 100});
        grooves.push_back(g);
    }
    {
        // Crash and bass drum on 1, snare on 2, quarters on the hi-hat.
        Groove g{"Two-Beat", 2, 1, {}};
        g.hits.push_back({0, kCrash, 90});
        g.hits.push_back({0, kKick, 100});
        g.hits.push_back({2 * q, kSnare, 100});
        Every(g.hits, q, 4 * q, 2 * q, kClosedHat, 80);
        grooves.push_back(g);
    }
    return grooves;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scv_make_grooves FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Groove& g : Grooves()) {
        const std::string bytes = MidiFile(g);
        std::ofstream out(folder / (std::string(g.name) + ".mid"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "scv_make_grooves: %s.mid was not written\n", g.name);
            return 1;
        }
    }
    return 0;
}
