#include "Mensor/Util/BoundedCopy.h"

#include "Mensor/Util/Alerts.h"

#include <cstring>

size_t WideLength(const WCHAR* text) {
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

void estrncpy(char* dst, size_t size, const char* src, size_t count) {
    if (!dst || size == 0) {
        ReportBufferOverrun(0);
        return;
    }
    if (!src)
        src = "";
    size_t length = strnlen(src, count);
    if (count >= size && length + 1 > size) {
        // A text too long for its buffer is cut to fit (a title or a name is still usable) and reported.
        length = size - 1;
        ReportBufferOverrun(0);
    }
    std::memcpy(dst, src, length);
    dst[length] = '\0';
}

void estrncpy(WCHAR* dst, size_t size, const WCHAR* src, size_t count) {
    if (!dst || size == 0) {
        ReportBufferOverrun(0);
        return;
    }
    if (!src)
        src = u"";
    size_t length = 0;
    while (length < count && src[length])
        ++length;
    if (count >= size && length + 1 > size) {
        ReportBufferOverrun(0);
        return;
    }
    std::memcpy(dst, src, length * sizeof(WCHAR));
    dst[length] = 0;
}

void estrncat(char* dst, size_t size, const char* src, size_t count) {
    if (!dst || size == 0) {
        ReportBufferOverrun(0);
        return;
    }
    size_t used = strnlen(dst, size);
    if (used == size) {
        ReportBufferOverrun(0);
        return;
    }
    estrncpy(dst + used, size - used, src, count);
}

bool CheckedMemCopy(void* dst, size_t size, const void* src, size_t count) {
    if (count > size) {
        ReportBufferOverrun(0);
        return false;
    }
    if (count)
        std::memmove(dst, src, count);
    return true;
}

bool CheckedStrCopy(char* dst, size_t size, const char* src) {
    size_t length = src ? std::strlen(src) : 0;
    if (!dst || length + 1 > size) {
        ReportBufferOverrun(0);
        return false;
    }
    std::memmove(dst, src ? src : "", length + 1);
    return true;
}

bool SafeWideStrCopy(WCHAR* dst, size_t sizeInUnits, const WCHAR* src) {
    size_t length = WideLength(src);
    if (!dst || length + 1 > sizeInUnits) {
        ReportBufferOverrun(0);
        return false;
    }
    for (size_t i = 0; i < length; ++i)
        dst[i] = src[i];
    dst[length] = 0;
    return true;
}
