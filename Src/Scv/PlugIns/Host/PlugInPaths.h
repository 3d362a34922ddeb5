#pragma once
// Paths between the host and a plug-in: a buffer of 260 characters, either UTF-16 code units or 8-bit text of the
// system code page, as the caller's layout version selects.

#include <string>
#include <string_view>

// The characters of a path buffer, its terminator included.
inline constexpr int kPlugInPathUnits = 260;

// The caller's path as UTF-16, read no further than a path buffer.
std::u16string CallerPath(const void* path, bool wide);
// The path into the caller's buffer, zero-filled and cut so that its terminator fits.
void WriteCallerPath(void* buffer, std::u16string_view path, bool wide);
