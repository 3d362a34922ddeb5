// The exported functions of `sonarel`: each is a logged wrapper that checks its arguments, finds its engine
// among the live ones and turns the engine's answer into a result code.

#include "audio/Sonarel.h"

#include "audio/SaveAsWave.h"
#include "audio/SonarelHandles.h"
#include "audio/SonarelLog.h"

namespace {

// "\t\tparam = " shows the parameter's name, or its number when the id is outside the name table.
template <class Log> void LogParam(const Log& log, const char* name, int32_t id) {
    if (name)
        log.Arg("param", name);
    else
        log.Arg("param", id);
}

} // namespace

extern "C" {

int64_t SONAREL_GetSystemTime() { return kvLib::GetMilliseconds(); }

int32_t SONAREL_SetDebugLevel(int32_t level) {
    SetSonarelDebugLevel(level);
    return SONAREL_SUCCESS;
}

int32_t SONAREL_SaveAsWave(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                           int32_t sampleRate) {
    SonarelCallLog log("SONAREL_SaveAsWave", 3);
    log.Arg("midiFilePath", midiFilePath ? midiFilePath : "");
    log.Arg("defaultFile", defaultFile ? defaultFile : "");
    log.Arg("sndFontPath", sndFontPath ? sndFontPath : "");
    log.Arg("sampleRate", sampleRate);
    SaveAsWaveOutcome outcome = SaveMidiFileAsAudio(midiFilePath, defaultFile, sndFontPath, sampleRate);
    int32_t result = outcome.result;
    switch (result) {
    case SONAREL_CANNOT_CREATE_OUTPUTFILE:
    case SONAREL_CANNOT_INIT_SOFTSYNTH:
    case SONAREL_CANNOT_READ_MIDIFILE:
        return log.Result(result, 3, 3);
    case SONAREL_CANCEL:
        return log.Result(result, outcome.dialogCancelled ? 1 : 3);
    default:
        return log.Result(result);
    }
}

// Pitch recognition and echo cancelling: no engine of either family is available in this build, so no Init
// call makes one and every handle is unknown.

SONAREL_HANDLE SONAREL_InitPitchRec(int32_t sampleRate) {
    SonarelCallLog log("SONAREL_InitPitchRec", 3);
    log.Arg("sampleRate", sampleRate);
    SonarelLogEvent(1, "Initialize failed\n");
    return nullptr;
}

SONAREL_HANDLE SONAREL_InitPitchRecCustom(int32_t sampleRate, void* soundIn) {
    SonarelCallLog log("SONAREL_InitPitchRec", 3);
    log.Arg("sampleRate", sampleRate);
    (void)soundIn;
    SonarelLogEvent(1, "Initialize failed\n");
    return nullptr;
}

int32_t SONAREL_FreePitchRec(SONAREL_HANDLE handle) {
    SonarelCallLog log("SONAREL_FreePitchRec", 3);
    if (!UnregisterSonarelObject(SonarelFamily::PitchRec, handle))
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_SUCCESS);
}

int32_t SONAREL_SetPRecParameter(SONAREL_HANDLE handle, int32_t param, intptr_t value) {
    SonarelCallLog log("SONAREL_SetPRecParameter", 3);
    LogParam(log, PRecParameterName(param), param);
    log.Arg("value", value);
    if (!FindSonarelObject(SonarelFamily::PitchRec, handle))
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_INVALID_PARAMETER);
}

int32_t SONAREL_GetPRecParameter(SONAREL_HANDLE handle, int32_t param, intptr_t* value) {
    SonarelCallLog log("SONAREL_GetPRecParameter", 3);
    LogParam(log, PRecParameterName(param), param);
    if (!FindSonarelObject(SonarelFamily::PitchRec, handle) || !value)
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_INVALID_PARAMETER);
}

int32_t SONAREL_GetPRecSources(SONAREL_HANDLE handle, int32_t* count, SONAREL_BLOCK* names) {
    SonarelCallLog log("SONAREL_GetPRecSources", 2);
    if (!FindSonarelObject(SonarelFamily::PitchRec, handle) || !count || !names)
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_INVALID_PARAMETER);
}

int32_t SONAREL_GetPRecMessage(SONAREL_HANDLE handle, int32_t* timeStamp, uint32_t* message) {
    SonarelCallLog log("SONAREL_GetPRecMessage", 3);
    (void)timeStamp;
    if (!FindSonarelObject(SonarelFamily::PitchRec, handle) || !message)
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_INVALID_PARAMETER);
}

SONAREL_HANDLE SONAREL_InitAEC(int32_t instrument) {
    SonarelCallLog log("SONAREL_InitAEC", 3);
    log.Arg("Instrument", instrument);
    SonarelLogEvent(1, "Initialize failed\n");
    return nullptr;
}

int32_t SONAREL_FreeAEC(SONAREL_HANDLE handle) {
    SonarelCallLog log("SONAREL_FreeAEC", 3);
    if (!UnregisterSonarelObject(SonarelFamily::EchoCanceller, handle))
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_SUCCESS);
}

int32_t SONAREL_SetAECParameter(SONAREL_HANDLE handle, int32_t param, float value) {
    SonarelCallLog log("SONAREL_SetAECParameter", 3);
    log.Arg("param", param);
    log.Arg("value", value);
    if (!FindSonarelObject(SonarelFamily::EchoCanceller, handle))
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_INVALID_PARAMETER);
}

int32_t SONAREL_GetAECParameter(SONAREL_HANDLE handle, int32_t param, float* value) {
    SonarelCallLog log("SONAREL_GetAECParameter", 3);
    log.Arg("param", param);
    if (!FindSonarelObject(SonarelFamily::EchoCanceller, handle) || !value)
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_INVALID_PARAMETER);
}

int32_t SONAREL_PerformAEC(SONAREL_HANDLE handle, const char* srcPath, const char* dstPath) {
    SonarelCallLog log("SONAREL_PerformAEC", 3);
    log.Arg("SrcPath", srcPath ? srcPath : "");
    log.Arg("DstPath", dstPath ? dstPath : "");
    if (!FindSonarelObject(SonarelFamily::EchoCanceller, handle) || !srcPath || !dstPath)
        return log.Result(SONAREL_INVALID_PARAMETER);
    return log.Result(SONAREL_INVALID_PARAMETER);
}

} // extern "C"
