// Audio files of any name: the format is chosen by the header alone (WAVE, AIFF) before the file is read.

#include "AudioFileReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAudioFile(data, size, "input.dat");
    return 0;
}
