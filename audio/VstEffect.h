#pragma once
// The effect plug-in interface (version 2) as the echo filter hosts it: the effect record that the plug-in's
// entry point returns, the host callback it is given, and the opcodes this library sends and answers. Written
// here from what the host uses; the plug-in of audio/DeEcho implements the same declarations.

#include <cstdint>

struct VstEffect;

using VstHostCallback = intptr_t (*)(VstEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                     float opt);
using VstDispatcher = intptr_t (*)(VstEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                   float opt);
using VstProcess = void (*)(VstEffect* effect, float** inputs, float** outputs, int32_t frames);
using VstSetParameter = void (*)(VstEffect* effect, int32_t index, float value);
using VstGetParameter = float (*)(VstEffect* effect, int32_t index);
// The entry point that a plug-in library exports as "main".
using VstEntry = VstEffect* (*)(VstHostCallback host);

struct VstEffect {
    int32_t magic;
    VstDispatcher dispatcher;
    VstProcess process; // adds its output to the output arrays
    VstSetParameter setParameter;
    VstGetParameter getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t hostSpare; // the host's own value (the hosting filter)
    intptr_t reserved;
    int32_t initialDelay; // frames of latency
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object; // the plug-in's own object
    void* user;
    int32_t uniqueId;
    int32_t version;
    VstProcess processReplacing; // overwrites the output arrays
    uint8_t future[60];
};

constexpr int32_t kVstMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';
constexpr int32_t kVstCanReplace = 0x10;

// Dispatcher opcodes.
enum : int32_t {
    kVstOpen = 0,
    kVstClose = 1,
    kVstSetSampleRate = 10,
    kVstSetBlockSize = 11,
    kVstMainsChanged = 12,
    kVstCanDo = 51,
};

// Host callback opcodes.
enum : int32_t {
    kVstHostAutomate = 0,
    kVstHostVersion = 1,
    kVstHostCurrentId = 2,
    kVstHostGetSampleRate = 16,
    kVstHostGetBlockSize = 17,
    kVstHostVendorString = 32,
    kVstHostProductString = 33,
    kVstHostVendorVersion = 34,
};
