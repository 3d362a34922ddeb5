/*
 * Walks a WAVE file held in a string chunk by chunk from offset 12, copies the fields of the fmt
 * chunk and stops at the data chunk, whose place and size it returns.
 */
#pragma once
// Reads the header chunks of a WAVE file made by a test, so that checks need not know the header's length.

#include <cstdint>
#include <string>

struct WaveLayout {
    // Becomes true only at a data chunk; the format fields stay 0 if no fmt chunk came before it.
    bool ok = false;
    uint32_t riffSize = 0;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    size_t dataOffset = 0;
    uint32_t dataBytes = 0;
};

inline uint32_t WaveU32(const std::string& bytes, size_t at) {
    // The uint8_t casts keep a byte of 0x80 or more from sign-extending over the others. The
    // caller makes sure that four bytes exist at this offset.
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}
inline uint16_t WaveU16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

inline WaveLayout ReadWaveLayout(const std::string& bytes) {
    WaveLayout wave;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return wave;
    wave.riffSize = WaveU32(bytes, 4);
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        uint32_t size = WaveU32(bytes, at + 4);
        if (id == "fmt " && at + 8 + 16 <= bytes.size()) {
            wave.formatTag = WaveU16(bytes, at + 8);
            wave.channels = WaveU16(bytes, at + 10);
            wave.rate = WaveU32(bytes, at + 12);
            wave.bytesPerSecond = WaveU32(bytes, at + 16);
            wave.blockAlign = WaveU16(bytes, at + 20);
            wave.bits = WaveU16(bytes, at + 22);
        } else if (id == "data") {
            wave.dataOffset = at + 8;
            wave.dataBytes = size;
            wave.ok = true;
            return wave;
        }
        // Chunks start at even offsets: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return wave;
}
