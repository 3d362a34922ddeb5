/*
 * Declares a C interface built around an untyped handle: each SVP_INIT_ function returns one as
 * void*, and the other SVP_ functions take it as their first argument. MMF02 stands apart: it has
 * no handle and gets its whole input in one call. C linkage carries no parameter types, so a
 * declaration that disagrees with the library would still bind by name and then pass wrong
 * arguments.
 */
#pragma once
// The C functions of the outside pitch-analysis library, as the analyzers bind them by name.

#include "audio/SvpRecords.h"

#include <cstdint>

extern "C" {
// Default visibility keeps these names exported even in a build that hides its symbols, which a
// lookup by name needs.
#define SVP_API __attribute__((visibility("default")))

SVP_API void* SVP_INIT_F0ESTIMATE(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                  double oversamp, int32_t type, double minF0, double maxF0, double maxAnaFreq,
                                  double noiseLevel, double weiSpecMatch, double weiEnvDif, double centerOfGravity);
// The first fourteen parameters, up to evMode, are the same here, in SVP_INIT_PITCHPERC2 and in
// SVP_INIT_TRANSDETECT.
SVP_API void* SVP_INIT_PITCHPERC(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                 double oversamp, double startThresh, double minConf, double minAttStrength,
                                 double minOff, double lowFreq, double highFreq, int32_t numPeaks, int32_t mode,
                                 int32_t evMode, double minF0, double maxF0, double durFac, double attenuateFac,
                                 double tuneFac, double minLevel);
// After evMode the order departs from SVP_INIT_PITCHPERC: minF0 comes first there but sixth here,
// and as both lists hold doubles, a swapped pair compiles unnoticed. Partials and weights travel
// as begin and end pointers, without a count.
SVP_API void* SVP_INIT_PITCHPERC2(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                  double oversamp, double startThresh, double minConf, double minAttStrength,
                                  double minOff, double lowFreq, double highFreq, int32_t numPeaks, int32_t mode,
                                  int32_t evMode, double hoff, double reserved, double histLen, double evExpo,
                                  double durFac, double minF0, double maxF0, double anaFreq, double avdur,
                                  double avtoff, double attenuateFac, const double* partialsBegin,
                                  const double* partialsEnd, const double* weightsBegin, const double* weightsEnd,
                                  double bandW, double comp);
SVP_API void* SVP_INIT_TRANSDETECT(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                   double oversamp, double startThresh, double minConf, double minAttStrength,
                                   double minOff, double lowFreq, double highFreq, int32_t numPeaks, int32_t mode,
                                   int32_t evMode, double minLevel);
SVP_API int32_t SVP_PROCESS_F(void* handle, const float* samples, int32_t count);
SVP_API int32_t SVP_FINISH(void* handle, int32_t flag);
SVP_API int32_t SVP_GETREQUIREDSAMPLEFRAMES(void* handle, int32_t flag);
SVP_API int32_t SVP_GETOUTPUT_F0INFO(void* handle, F0Info* records, int32_t count);
SVP_API int32_t SVP_GETOUTPUT_TRANSIENTINFO(void* handle, TransientInfo* records, int32_t count);
// minLevel comes before minAttStrength here, the reverse of their order in SVP_INIT_TRANSDETECT.
SVP_API void SVP_SET_TD_THRESHOLDS(void* handle, double minLevel, double minAttStrength);
SVP_API void SVP_DEINIT(void* handle);
SVP_API float MMF02(const float* samples, int32_t windowSize, int32_t fftSize, int32_t type, float sampleRate,
                    float minF0, float maxF0, float maxAnaFreq, float noiseLevel, float weiSpecMatch, float weiEnvDif,
                    float* confidence);
}
