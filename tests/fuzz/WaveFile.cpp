// WAVE files: the RIFF header, the format record in each of its forms and the sample data.

#include "AudioFileReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAudioFile(data, size, "input.wav");
    return 0;
}
