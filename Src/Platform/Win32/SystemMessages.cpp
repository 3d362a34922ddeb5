#include "Platform/Win32/SystemMessages.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalMemory.h"

#include <string.h>

#include <climits>
#include <cstring>
#include <string>

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || messageId > static_cast<DWORD>(INT_MAX))
        return 0;
    int code = static_cast<int>(messageId);
    // Numbers the C library does not know have no text (it would only say "Unknown error").
    if (code != 0 && !strerrordesc_np(code))
        return 0;
    char text[256];
    const char* message = strerror_r(code, text, sizeof text);
    std::u16string wide;
    MultiByteToWideText(CP_UTF8, 0, message ? message : "", wide);
    DWORD length = static_cast<DWORD>(wide.size());
    if (length == 0)
        return 0;
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        DWORD units = (length + 1 > size ? length + 1 : size);
        auto* block = static_cast<LPWSTR>(LocalAlloc(LMEM_ZEROINIT, units * sizeof(WCHAR)));
        if (!block)
            return 0;
        wide.copy(block, length);
        block[length] = 0;
        *reinterpret_cast<LPWSTR*>(buffer) = block;
        return length;
    }
    if (length + 1 > size)
        return 0;
    wide.copy(buffer, length);
    buffer[length] = 0;
    return length;
}
