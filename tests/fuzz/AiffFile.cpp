// AIFF files: the FORM header, the common chunk with its 80-bit rate and the sound data.

#include "AudioFileReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAudioFile(data, size, "input.aif");
    return 0;
}
