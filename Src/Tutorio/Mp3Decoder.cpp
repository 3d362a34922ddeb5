/*
 * Decodes MPEG Layer III audio from a file through LAME's hip decoder. Scan steps over leading
 * tags, finds a frame header and feeds the decoder until it reports the stream's format; Next
 * feeds further pieces and hands out the samples of one decoded frame at a time. Both advance the
 * file and share one decoder, whose buffered input lasts until Restart.
 */
#include "Tutorio/Mp3Decoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kScanPiece = 100;
constexpr int32_t kReadPiece = 1024;
constexpr int32_t kId3HeaderRest = 6;
constexpr int32_t kAlbumIdFixed = 6;

hip_t Hip(void* p) {
    return static_cast<hip_t>(p);
}

void Quiet(const char*, va_list) {}

} // namespace

Mp3Decoder::Mp3Decoder() {
    Restart();
}

Mp3Decoder::~Mp3Decoder() {
    if (hip)
        hip_decode_exit(Hip(hip));
}

// A new decoder drops all buffered input. If it cannot be created, Feed returns -1, Scan false and
// Next 0.
void Mp3Decoder::Restart() {
    if (hip)
        hip_decode_exit(Hip(hip));
    hip = hip_decode_init();
    if (hip) {
        hip_set_errorf(Hip(hip), Quiet);
        hip_set_debugf(Hip(hip), Quiet);
        hip_set_msgf(Hip(hip), Quiet);
    }
    ended = false;
}

// Needs four readable bytes. It checks the sync bits and the layer and refuses reserved version,
// bit rate, sample rate and emphasis values; FF FB 90 00 passes.
bool Mp3Decoder::IsLayer3Header(const uint8_t* b) {
    return b[0] == 0xFF && b[1] >= 0xE0 && (b[1] & 0x18) != 0x08 && (b[1] & 0x06) == 0x02 && b[2] < 0xF0 &&
           (b[2] & 0x0C) != 0x0C && (b[3] & 0x03) != 0x02;
}

// Returns the samples per channel now in pcmLeft and pcmRight, 0 when more input is needed, or -1
// on an error. A non-null headers must point to an mp3data_struct.
int Mp3Decoder::Feed(uint8_t* bytes, size_t count, void* headers) {
    if (!hip)
        return -1;
    mp3data_struct unused{};
    return hip_decode1_headers(Hip(hip), bytes, count, pcmLeft, pcmRight,
                               headers ? static_cast<mp3data_struct*>(headers) : &unused);
}

bool Mp3Decoder::Scan(kvLib::kvFile& file, StreamInfo& info) {
    info = StreamInfo{};
    if (!hip)
        return false;
    uint8_t window[8];
    if (file.Read(window, 4) != 4)
        return false;
    if (std::memcmp(window, "ID3", 3) == 0) {
        uint8_t rest[kId3HeaderRest];
        if (file.Read(rest, kId3HeaderRest) != kId3HeaderRest)
            return false;
        // The tag size has seven bits a byte, high byte first: 00 00 02 01 is 2 * 128 + 1 = 257.
        const int32_t size = (rest[2] & 0x7F) << 21 | (rest[3] & 0x7F) << 14 | (rest[4] & 0x7F) << 7 | (rest[5] & 0x7F);
        if (!file.SeekRelative(size) || file.Read(window, 4) != 4)
            return false;
    }
    if (std::memcmp(window, "AiD\1", 4) == 0) {
        uint8_t length[2];
        if (file.Read(length, 2) != 2)
            return false;
        // The length is little-endian and counts the six bytes already read: 80 01 is 384, leaving
        // 378 to skip.
        const int32_t skip = (length[0] | length[1] << 8) - kAlbumIdFixed;
        if (skip < 0 || !file.SeekRelative(skip) || file.Read(window, 4) != 4)
            return false;
    }
    if (file.Read(window + 4, 4) != 4)
        return false;
    for (;;) {
        if (IsLayer3Header(window)) {
            // Bit rate index 0 means free format, where a reported rate of 0 is no sign of a false
            // header.
            const bool freeFormat = (window[2] >> 4) == 0;
            mp3data_struct headers{};
            int result = Feed(window, sizeof window, &headers);
            uint8_t piece[kScanPiece];
            while (result >= 0 && !headers.header_parsed) {
                if (file.Read(piece, kScanPiece) != kScanPiece)
                    return false;
                result = Feed(piece, kScanPiece, &headers);
            }
            if (result < 0)
                return false;
            if (headers.bitrate == 0 && !freeFormat) {
                // A header that decoded to nothing: look on from here.
                Restart();
                if (file.Read(window, 8) != 8)
                    return false;
                continue;
            }
            info.channels = headers.stereo;
            info.sampleRate = headers.samplerate;
            info.bitRate = headers.bitrate;
            info.totalSamples = headers.totalframes > 0 ? int64_t(headers.nsamp) : -1;
            return true;
        }
        // Moves on by one byte, so a header is found at any offset.
        std::memmove(window, window + 1, 7);
        if (file.Read(window + 7, 1) != 1)
            return false;
    }
}

int Mp3Decoder::Next(kvLib::kvFile& file, std::vector<int16_t>& left, std::vector<int16_t>& right) {
    auto take = [&](int count) {
        // Copied out because the next Feed reuses the PCM buffers.
        left.assign(pcmLeft, pcmLeft + count);
        right.assign(pcmRight, pcmRight + count);
        return count;
    };
    // A frame the decoder holds already.
    int result = Feed(nullptr, 0, nullptr);
    // One piece can hold several frames: 1024 bytes hold two whole frames of 417. They are handed
    // out before more is read.
    if (result > 0)
        return take(result);
    if (result < 0 || ended)
        return 0;
    uint8_t piece[kReadPiece];
    for (;;) {
        const int32_t got = file.Read(piece, kReadPiece);
        if (got < 1) {
            ended = true;
            result = Feed(nullptr, 0, nullptr);
            return result > 0 ? take(result) : 0;
        }
        result = Feed(piece, size_t(got), nullptr);
        if (result > 0)
            return take(result);
        if (result < 0)
            return 0;
    }
}
