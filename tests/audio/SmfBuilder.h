/*
 * Track gathers one track's event bytes through chained calls, and File wraps them: a header chunk
 * first, then one MTrk chunk per track in list order. Fixed-width numbers go out high byte first
 * through U16 and U32, while delta times and meta lengths go through VarLen. Event order and the
 * closing End are up to the caller, as File adds neither.
 */
#pragma once
// Builds Standard MIDI File bytes for tests, byte by byte, so that damaged copies are easy to make.

#include "Tutorio/MidiVarLen.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class SmfBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    // Bits above the low 16 are dropped without notice. 480 (0x01E0) becomes 01 E0.
    static void U16(Bytes& out, uint32_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    static void U32(Bytes& out, uint32_t v) {
        U16(out, v >> 16);
        U16(out, v & 0xFFFF);
    }
    // WriteMidiVarLen returns how many bytes it wrote, so only the used part of the buffer is
    // appended.
    static void VarLen(Bytes& out, uint32_t v) {
        uint8_t bytes[kMidiVarLenMaxBytes];
        out.insert(out.end(), bytes, bytes + WriteMidiVarLen(v, bytes));
    }

    // A track's event bytes.
    struct Track {
        Bytes bytes;
        Track& Delta(uint32_t ticks) {
            VarLen(bytes, ticks);
            return *this;
        }
        Track& Raw(std::initializer_list<uint8_t> raw) {
            bytes.insert(bytes.end(), raw);
            return *this;
        }
        Track& Event(uint32_t delta, std::initializer_list<uint8_t> raw) { return Delta(delta).Raw(raw); }
        Track& Meta(uint32_t delta, uint8_t type, const Bytes& data) {
            Delta(delta).Raw({0xFF, type});
            VarLen(bytes, static_cast<uint32_t>(data.size()));
            bytes.insert(bytes.end(), data.begin(), data.end());
            return *this;
        }
        Track& Text(uint32_t delta, uint8_t kind, const std::string& text) {
            return Meta(delta, kind, Bytes(text.begin(), text.end()));
        }
        // The tempo is three bytes, high byte first: 500000 is 0x07A120 and gives 07 A1 20.
        Track& Tempo(uint32_t delta, uint32_t microsPerQuarter) {
            return Meta(delta, 0x51,
                        {static_cast<uint8_t>(microsPerQuarter >> 16), static_cast<uint8_t>(microsPerQuarter >> 8),
                         static_cast<uint8_t>(microsPerQuarter)});
        }
        // The empty data still writes a length, so the event is FF 2F 00 after its delta.
        Track& End(uint32_t delta = 0) { return Meta(delta, 0x2F, {}); }
    };

    static Bytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
        Bytes out{'M', 'T', 'h', 'd'};
        U32(out, 6);
        U16(out, format);
        U16(out, tracks);
        U16(out, division);
        return out;
    }
    // A claimedSize of 0 or more is written as the chunk length whatever the body holds, which is
    // how a test makes a chunk that lies about its size. A negative one means the true size. Four
    // characters are read from id.
    static void AppendChunk(Bytes& out, const char* id, const Bytes& body, int64_t claimedSize = -1) {
        out.insert(out.end(), id, id + 4);
        U32(out, claimedSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimedSize));
        out.insert(out.end(), body.begin(), body.end());
    }
    static Bytes File(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
        Bytes out = Header(format, static_cast<uint16_t>(tracks.size()), division);
        for (const Track& track : tracks)
            AppendChunk(out, "MTrk", track.bytes);
        return out;
    }
    // One note at A4 from 0 to 1000 ms: tempo 960 ticks a second at 480 a quarter.
    static Bytes OneSecondOfA4() {
        Track t;
        t.Tempo(0, 500000).Event(0, {0x90, 69, 127}).Event(960, {0x80, 69, 0}).End();
        return File(0, 480, {t});
    }
};
