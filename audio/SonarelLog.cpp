/*
 * Writes the call log of the library's exports to the standard error stream. A SonarelCallLog
 * carries the level of one call, compares it, or a line's own level, with the shared atomic debug
 * level, and sends what passes through SonarelWriteLine. Result ends the log of a call and hands
 * its code back, so a caller can return through it.
 */
#include "audio/SonarelLog.h"

#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

#include <atomic>
#include <cstdio>

namespace {
// Read from several threads (the timer thread's exports log too).
std::atomic<int32_t> debugLevel{1};

// Index 0 (code -11) names no result.
const char* const kResultNames[] = {
    nullptr,
    "SONAREL_COMPRESSION_ERROR",
    "SONAREL_UNKNOWN_EXTENSION",
    "SONAREL_CANNOT_READ_MIDIFILE",
    "SONAREL_CANNOT_OPEN_STREAM",
    "SONAREL_CANNOT_INIT_SOFTSYNTH",
    "SONAREL_CANNOT_SIZE_STREAM",
    "SONAREL_CANNOT_CREATE_OUTPUTFILE",
    "SONAREL_CANNOT_OPEN_SNDFONT",
    "SONAREL_CANNOT_OPEN_MIDIFILE",
    "SONAREL_INVALID_PARAMETER",
    "SONAREL_CANCEL",
    "SONAREL_SUCCESS",
};

// The index is the parameter id, so the order of the entries matters: id 9 gives
// "SONAREL_PREC_METERLEVEL", and id 21, one past the end, gives null.
const char* const kPRecNames[] = {
    "SONAREL_PREC_ENABLE",          "SONAREL_PREC_MICVOLUME",
    "SONAREL_PREC_MICPLAYTHRU",     "SONAREL_PREC_MICSOURCE",
    "SONAREL_PREC_AFREQUENCY",      "SONAREL_PREC_VOICEMODE",
    "SONAREL_PREC_PITCHBEND",       "SONAREL_PREC_NOTEOFFTHRESHOLD",
    "SONAREL_PREC_WAVETYPE",        "SONAREL_PREC_METERLEVEL",
    "SONAREL_PREC_HASMICPLAYTHRU",  "SONAREL_PREC_INSTRUMENTTYPE",
    "SONAREL_PREC_INSTRUMENTNAME",  "SONAREL_PREC_MICSOURCENAME",
    "SONAREL_PREC_AUDIORECORDFILE", "SONAREL_PREC_AUDIORECORDENABLE",
    "SONAREL_PREC_MIDIRECORDFILE",  "SONAREL_PREC_MIDIRECORDENABLE",
    "SONAREL_PREC_PITCHBENDRANGE",  "SONAREL_PREC_BUSY",
    "SONAREL_PREC_MICBUSY",
};

const char* const kSoftSynthNames[] = {
    "SONAREL_SOFTSYNTH_ENABLE", "SONAREL_SOFTSYNTH_VOLUME",  "SONAREL_SOFTSYNTH_MASTERVOLUME",
    "SONAREL_SOFTSYNTH_SOURCE", "SONAREL_SOFTSYNTH_LATENCY", "SONAREL_SOFTSYNTH_SOURCENAME",
};

// N comes from the array itself, so the bound follows a table that grows. The index is signed, so
// a negative one fails the first test.
template <size_t N> const char* Lookup(const char* const (&table)[N], int64_t index) {
    return index >= 0 && index < static_cast<int64_t>(N) ? table[index] : nullptr;
}
} // namespace

int32_t SonarelDebugLevel() {
    return debugLevel.load(std::memory_order_relaxed);
}
void SetSonarelDebugLevel(int32_t level) {
    debugLevel.store(level, std::memory_order_relaxed);
}
void ResetSonarelGlobals() {
    // This 1 has to match the initialiser of debugLevel, or a reset would not bring back the state
    // at load.
    SetSonarelDebugLevel(1);
}

namespace {
const GlobalReset sonarelReset(ResetSonarelGlobals);
} // namespace

// Code 1 becomes index 12, SUCCESS; 0 becomes 11, CANCEL; -1 becomes 10, INVALID_PARAMETER. The
// code is widened before 11 is added, so a value near the top of int32_t cannot overflow.
const char* SonarelResultName(int32_t code) {
    // The library answers only codes of its own.
    const char* name = Lookup(kResultNames, static_cast<int64_t>(code) + 11);
    return SCV_CHECK(name != nullptr) ? name : "SONAREL_UNKNOWN";
}
const char* PRecParameterName(int32_t id) {
    return Lookup(kPRecNames, id);
}
const char* SoftSynthParameterName(int32_t id) {
    return Lookup(kSoftSynthNames, id);
}

void SonarelWriteLine(const std::string& text) {
    // The line end is joined on first, so that text and end go out in one write.
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void SonarelLogEvent(int32_t level, const std::string& text) {
    if (SonarelDebugLevel() < level)
        return;
    auto time = static_cast<int32_t>(static_cast<uint32_t>(kvLib::GetMilliseconds()));
    SonarelWriteLine(std::to_string(time) + "\t" + text);
}

SonarelCallLog::SonarelCallLog(const char* name, int32_t headerLevel) : level(headerLevel) {
    if (headerLevel > 0 && SonarelDebugLevel() >= headerLevel)
        SonarelLogEvent(headerLevel, std::string("--") + name + "--");
}

void SonarelCallLog::ArgHex(const char* name, uint32_t value) const {
    if (!Shows(level))
        return;
    std::ostringstream text;
    text << "\t\t" << name << " = 0x" << std::hex << value << std::dec;
    SonarelWriteLine(text.str());
}

void SonarelCallLog::OutputHex(int32_t fromLevel, const std::string& prefix, uint32_t value) const {
    if (!Shows(fromLevel))
        return;
    std::ostringstream text;
    text << prefix << "0x" << std::hex << value << std::dec;
    SonarelWriteLine(text.str());
}

int32_t SonarelCallLog::Result(int32_t code, int32_t zeroLevel, int32_t failureLevel) const {
    // With the default levels and the initial debug level 1, a code of -1 is logged, while 0 and 1
    // stay silent until level 3.
    int32_t threshold = code > 0 ? 3 : code == 0 ? zeroLevel : failureLevel;
    if (SonarelDebugLevel() >= threshold) {
        SonarelLogEvent(threshold, std::string("returned ") + SonarelResultName(code));
        SonarelWriteLine("");
    }
    return code;
}
