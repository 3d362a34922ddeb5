// Captured blocks as any bytes, heard by the wave-in recognizer: the first bytes give the device's channels, sample
// width and rate and the recognizer's settings, the rest is cut into blocks of lengths the input names. Whatever
// the blocks hold, the history stays within its length and every message is one the recognizer gives.

#include "FuzzSupport.h"

#include "Tutorio/PitchRecWaveIn.h"

#include <algorithm>
#include <vector>

namespace {

class BytesDevice : public Tutorio::SoundIn {
public:
    BytesDevice(int channelCount, int bits) {
        channels = channelCount;
        bitsPerSample = bits;
    }
    void Feed(int32_t time, const uint8_t* data, int32_t length) { Deliver(time, data, length); }
};

bool Known(int status) {
    switch (status) {
    case 0x80:
    case 0x81:
    case 0x90:
    case 0x91:
    case 0xB0:
    case 0xE0:
    case 0xE1:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 6;
    if (size < kHeader)
        return 0;
    const int rates[] = {8000, 11025, 22050, 44100, 48000, 96000, 192000, 0};
    auto* device = new BytesDevice(int8_t(data[0]), int8_t(data[1]));
    Tutorio::PitchRecWaveIn recognizer(device);
    FUZZ_CHECK(recognizer.Init(rates[data[2] & 7]));
    recognizer.SetVoiceMode(data[3] & 1);
    recognizer.SetPitchBend(data[3] & 2);
    recognizer.SetRawNoteOutput(data[3] & 4);
    recognizer.SetOnsetDetection(data[3] & 8, data[4] * 16);
    recognizer.SetWaveType(int8_t(data[5]));
    recognizer.SetAFrequency(data[3] & 16 ? data[4] : 440);
    recognizer.Enable(true);
    constexpr int32_t kHistory = Tutorio::PitchRecWaveIn::kHistoryWindows * Tutorio::PitchRecWaveIn::kWindowAt44100;
    size_t at = kHeader;
    int32_t time = 0;
    while (at < size) {
        // Each block: a length byte (times 64 bytes, plus one), then that many bytes or what is left.
        const size_t length = std::min(size - at - 1, size_t(data[at]) * 64 + 1);
        device->Feed(time += 12, data + at + 1, int32_t(length));
        at += 1 + length;
        FUZZ_CHECK(recognizer.ValidSamples() >= 0 && recognizer.ValidSamples() <= kHistory);
        int t = 0, status = 0, data1 = 0, data2 = 0;
        while (recognizer.GetMessage(t, status, data1, data2))
            FUZZ_CHECK(Known(status) && data1 >= 0 && data1 <= 127 && data2 >= 0 && data2 <= 127);
    }
    return 0;
}
