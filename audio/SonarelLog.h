#pragma once
// The library's call log: every export writes its name, arguments and result name to the standard error
// stream, each kind of line from its own threshold of the process-wide debug level.

#include "Tutorio/kvClock.h"

#include <cstdint>
#include <sstream>
#include <string>

// The process-wide debug level (initially 1; 0 or below writes nothing).
int32_t SonarelDebugLevel();
void SetSonarelDebugLevel(int32_t level);
// Puts the library's process-wide state back to its state at load.
void ResetSonarelGlobals();

// The name of a result code, indexed by code + 11; "SONAREL_UNKNOWN" outside the table.
const char* SonarelResultName(int32_t code);
// Names of parameter ids; null outside the tables.
const char* PRecParameterName(int32_t id);
const char* SoftSynthParameterName(int32_t id);

// Writes one line (a line end is added) and flushes.
void SonarelWriteLine(const std::string& text);
// An event line: the library time (low 32 bits, signed), a tab, the text.
void SonarelLogEvent(int32_t level, const std::string& text);

// The log of one export call.
class SonarelCallLog {
public:
    // Writes the header "--name--" from headerLevel on; headerLevel 0 writes no header.
    SonarelCallLog(const char* name, int32_t headerLevel);

    bool Shows(int32_t level) const { return SonarelDebugLevel() >= level; }
    // "\t\tname = value" at the header's threshold.
    template <class T> void Arg(const char* name, const T& value) const {
        if (Shows(level))
            Line(std::string("\t\t") + name + " = ", value);
    }
    void ArgHex(const char* name, uint32_t value) const;
    // An output line: prefix, "0x" and the value in hexadecimal, from the given level.
    void OutputHex(int32_t fromLevel, const std::string& prefix, uint32_t value) const;
    // An output line: prefix then value, from the given level.
    template <class T> void Output(int32_t fromLevel, const std::string& prefix, const T& value) const {
        if (Shows(fromLevel))
            Line(prefix, value);
    }
    void Event(const std::string& text) const { SonarelLogEvent(level, text); }
    // Writes "returned NAME" and an empty line: success from level 3, failures from level 1 and a 0 from
    // zeroLevel; returns the code.
    int32_t Result(int32_t code, int32_t zeroLevel = 3, int32_t failureLevel = 1) const;
    int32_t HeaderLevel() const { return level; }

private:
    template <class T> static void Line(const std::string& prefix, const T& value) {
        std::ostringstream text;
        text << prefix << value;
        SonarelWriteLine(text.str());
    }
    int32_t level;
};
