#pragma once
// MP3 decoding through LAME's decoder: the first Layer III frame of a stream is found (an ID3v2 tag or an album-ID
// header before it is skipped), its parameters are read, and the stream is then decoded frame by frame into
// 16-bit samples of one or two channels.

#include "Tutorio/kvFile.h"

#include <cstdint>
#include <vector>

class Mp3Decoder {
public:
    static constexpr int kMaxFrameSamples = 1152;

    struct StreamInfo {
        int32_t channels = 0;
        int32_t sampleRate = 0;
        int32_t bitRate = 0;       // kbit/s
        int64_t totalSamples = -1; // -1: unknown
    };

    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Whether four bytes are the header of a Layer III frame of MPEG 1, 2 or 2.5.
    static bool IsLayer3Header(const uint8_t* b);
    // Reads from the file's position up to and through the first frame's header; false at the end of the file or
    // on a decoder error. The file then stands after the bytes the scan consumed.
    bool Scan(kvLib::kvFile& file, StreamInfo& info);
    // The next block of decoded samples (left and right; right equals left for mono): their count, 0 at the end.
    int Next(kvLib::kvFile& file, std::vector<int16_t>& left, std::vector<int16_t>& right);
    // Forgets the stream, for a new scan.
    void Restart();

private:
    int Feed(uint8_t* bytes, size_t count, void* headers);

    void* hip = nullptr;
    int16_t pcmLeft[kMaxFrameSamples * 2] = {};
    int16_t pcmRight[kMaxFrameSamples * 2] = {};
    bool ended = false;
};
