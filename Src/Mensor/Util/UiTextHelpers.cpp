/*
 * Formats, packs, sorts and appends on behalf of user-interface code; the functions stand alone
 * and keep no state between calls. The formatting and appending functions take the buffer's size,
 * and each meets a text that does not fit in its own way: a cut, a -1, or a report that leaves the
 * buffer alone.
 */
#include "Mensor/Util/UiTextHelpers.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WideFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

char* FormatFixed(char* buffer, size_t size, double value, int decimals) {
    if (!buffer || size == 0)
        return buffer;
    char work[64];
    std::snprintf(work, sizeof work, "%.*f", decimals < 0 ? 0 : (decimals > 20 ? 20 : decimals), value);
    std::string text = work;
    // Zeros go only from a text with a point, so 100 at no decimals stays "100" while "2.50"
    // becomes "2.5".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // -0.001 at two decimals prints as "-0.00", which the trimming above turns into "-0".
    if (text == "-0")
        text = "0";
    estrncpy(buffer, size, text.c_str(), text.size());
    return buffer;
}

int PackCharCode(int16_t code, unsigned char out[3]) {
    // The cast keeps the sixteen bits: -2 becomes 0xFFFE and leaves as the single byte 0xFE.
    uint16_t c = static_cast<uint16_t>(code);
    if ((c & 0xFF) == 0) {
        out[0] = 0;
        return 0;
    }
    if (c < 256 || c > 0xFEFF) {
        out[0] = static_cast<unsigned char>(c & 0xFF);
        out[1] = 0;
        return 1;
    }
    out[0] = static_cast<unsigned char>(c & 0xFF);
    out[1] = static_cast<unsigned char>(c >> 8);
    out[2] = 0;
    return 2;
}

bool SortIfUnsorted(void* items, size_t count, size_t elementSize, int (*compare)(const void*, const void*)) {
    auto* bytes = static_cast<unsigned char*>(items);
    for (size_t i = 1; i < count; ++i)
        if (compare(bytes + (i - 1) * elementSize, bytes + i * elementSize) > 0) {
            std::qsort(items, count, elementSize, compare);
            return true;
        }
    return false;
}

int VSPrintf(char* buffer, size_t size, const char* format, va_list args) {
    if (!buffer || size == 0)
        return -1;
    int n = std::vsnprintf(buffer, size, format, args);
    // vsnprintf returns the length the whole text needs without its NUL, so n equal to size
    // already means a lost character.
    return (n < 0 || static_cast<size_t>(n) >= size) ? -1 : n;
}

int VSWPrintf(WCHAR* buffer, size_t size, const WCHAR* format, va_list args) {
    return _vsnwprintf_s(buffer, size, _TRUNCATE, format, args);
}

void SafeWcscat(WCHAR* buffer, size_t size, const WCHAR* text) {
    size_t used = WideLength(buffer), add = WideLength(text);
    if (used + add + 1 > size) {
        ReportBufferOverrun(static_cast<intptr_t>(used + add));
        return;
    }
    for (size_t i = 0; i <= add; ++i)
        buffer[used + i] = i < add ? text[i] : 0;
}

void AlertBeep() {
    MessageBeep(MB_ICONEXCLAMATION);
}
