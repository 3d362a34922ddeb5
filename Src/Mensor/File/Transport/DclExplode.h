#pragma once
// The imploded sections of older score files: the PKWare Data Compression Library format (a two-byte head with the
// literal coding and the dictionary size, then a bit stream of literals and length/distance pairs under fixed
// Huffman codes, ended by the length 519).

#include <cstdint>

// Bytes written into buffer (at most room); 0 at the end of the input.
using DclInput = int32_t (*)(void* context, uint8_t* buffer, int32_t room);
// Takes count decompressed bytes; 0 to go on.
using DclOutput = int (*)(void* context, const uint8_t* bytes, int32_t count);

enum DclResult : int {
    kDclEnd = 0,             // the end code was read
    kDclOutputRefused = 1,   // the output callback answered non-zero
    kDclInputEnded = 2,      // the input ran out before the end code (what came before it is handed over)
    kDclBadLiteralFlag = -1, // the literal flag is neither 0 nor 1
    kDclBadDictionary = -2,  // the dictionary size is not 4, 5 or 6 (1024, 2048 or 4096 bytes)
    kDclDistanceTooFar = -3, // a distance reaches before the start of the output
    kDclInvalidCode = -4,    // bits that no code of the fixed tables begins with
};

// Most input bytes asked for per call, and most output bytes handed over per call.
constexpr int32_t kDclInputBlock = 1024;
constexpr int32_t kDclOutputBlock = 4096;

int ExplodeDcl(DclInput input, void* inputContext, DclOutput output, void* outputContext);
