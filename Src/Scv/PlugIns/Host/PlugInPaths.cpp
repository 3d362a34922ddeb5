/*
 * Copies paths out of and into plug-in buffers whose size is not passed, so both directions rely
 * on 260 characters and use at most 259, leaving one for the terminator.
 */
#include "Scv/PlugIns/Host/PlugInPaths.h"

#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cstring>

std::u16string CallerPath(const void* path, bool wide) {
    if (!path)
        return {};
    if (wide) {
        const auto* units = static_cast<const char16_t*>(path);
        // Stops at the terminator or after 259 units, whichever comes first.
        return std::u16string(units, std::find(units, units + kPlugInPathUnits - 1, u'\0'));
    }
    const auto* bytes = static_cast<const char*>(path);
    std::u16string text = AnsiToWide(std::string(bytes, strnlen(bytes, kPlugInPathUnits - 1)));
    if (text.size() > kPlugInPathUnits - 1)
        text.resize(kPlugInPathUnits - 1);
    return text;
}

void WriteCallerPath(void* buffer, std::u16string_view path, bool wide) {
    if (!buffer)
        return;
    // Text behind an embedded null is dropped; without one, the whole path is kept.
    path = path.substr(0, path.find(u'\0'));
    if (wide) {
        size_t units = std::min<size_t>(path.size(), kPlugInPathUnits - 1);
        // A cut never leaves half of a surrogate pair.
        if (units < path.size() && units > 0 && path[units - 1] >= 0xD800 && path[units - 1] <= 0xDBFF)
            --units;
        // The full 520 bytes are cleared, however short the path, so the caller's buffer must
        // really be that large.
        std::memset(buffer, 0, kPlugInPathUnits * sizeof(char16_t));
        std::memcpy(buffer, path.data(), units * sizeof(char16_t));
        return;
    }
    std::memset(buffer, 0, kPlugInPathUnits);
    std::string narrow = WideToAnsi(path);
    if (narrow.size() > kPlugInPathUnits - 1)
        narrow.resize(kPlugInPathUnits - 1);
    std::memcpy(buffer, narrow.c_str(), narrow.size());
}
