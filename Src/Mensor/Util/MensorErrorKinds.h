#pragma once
// What the engine error reporter passes to the message of a code, and how it shows it (the argument kind
// column of the engine error table, Src/Resources/MensorErrors.txt).

#include <cstdint>

namespace MensorError {

enum class ArgumentKind : uint8_t {
    None,         // no argument
    Path,         // the file's path; the system's text of the file's stored error on a line of its own
    PathVersion,  // the file's path and its saved version
    ErrorPath,    // the file's stored system error number and path; its system text as for Path
    Text,         // a text
    Number,       // the low 16 bits of a number
    SystemError,  // the thread's current system error number; its system text on a line of its own
    Notice,       // no argument, shown as information
    Fatal,        // no argument; the program ends
    GlobalMemory, // a fixed box over the focused window
    LibraryName,  // a fixed text with the name of the resource library that could not be loaded
};

} // namespace MensorError
