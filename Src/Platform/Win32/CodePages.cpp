#include "Platform/Win32/CodePages.h"

#include <map>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <vector>

namespace {
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

const char* IcuName(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case kAnsiCodePage:
        return "windows-1252";
    case CP_MACCP:
    case kOtherPlatformCodePage:
        return "macintosh";
    case CP_UTF8:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// One converter per page and thread, reset before each use: opening one costs more than most conversions.
UConverter* OpenConverter(UINT codePage) {
    const char* name = IcuName(codePage);
    if (!name)
        return nullptr;
    thread_local std::map<const char*, ConverterPtr> converters;
    ConverterPtr& conv = converters[name];
    if (!conv) {
        UErrorCode status = U_ZERO_ERROR;
        conv.reset(ucnv_open(name, &status));
        if (U_FAILURE(status))
            conv.reset();
    }
    if (conv)
        ucnv_reset(conv.get());
    return conv.get();
}

int MeasureBytes(LPCSTR src, int srcBytes) {
    if (srcBytes >= 0)
        return srcBytes;
    int n = 0;
    while (src[n])
        ++n;
    return n + 1; // the NUL is converted too
}

int MeasureUnits(LPCWSTR src, int srcUnits) {
    if (srcUnits >= 0)
        return srcUnits;
    int n = 0;
    while (src[n])
        ++n;
    return n + 1;
}
} // namespace

UINT GetACP() { return kAnsiCodePage; }

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcBytes, LPWSTR dst, int dstUnits) {
    if (!src || dstUnits < 0)
        return 0;
    int n = MeasureBytes(src, srcBytes);
    if (n == 0)
        return 0;
    UConverter* conv = OpenConverter(codePage);
    if (!conv)
        return 0;
    // Invalid input becomes U+FFFD, as the system's own conversion does without MB_ERR_INVALID_CHARS.
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> out(static_cast<size_t>(n) * 2 + 2);
    int32_t len = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), src, n, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return 0;
    if (dstUnits == 0)
        return len;
    if (len > dstUnits)
        return 0;
    for (int32_t i = 0; i < len; ++i)
        dst[i] = out[static_cast<size_t>(i)];
    return len;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (!src || dstBytes < 0)
        return 0;
    int n = MeasureUnits(src, srcUnits);
    if (n == 0)
        return 0;
    UConverter* conv = OpenConverter(codePage);
    if (!conv)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    if (codePage != CP_UTF8) {
        const char* subst = (defaultChar && *defaultChar) ? defaultChar : "?";
        ucnv_setSubstChars(conv, subst, 1, &status);
        status = U_ZERO_ERROR;
    }
    std::vector<char> out(static_cast<size_t>(n) * 4 + 4);
    int32_t len = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), src, n, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return 0;
    if (usedDefaultChar && codePage != CP_UTF8) {
        // Any unit that did not come back unchanged used the default character.
        std::vector<UChar> back(static_cast<size_t>(len) + 1);
        UErrorCode st = U_ZERO_ERROR;
        ucnv_reset(conv);
        int32_t backLen = ucnv_toUChars(conv, back.data(), static_cast<int32_t>(back.size()), out.data(), len, &st);
        bool same = backLen == n;
        for (int32_t i = 0; same && i < n; ++i)
            same = back[static_cast<size_t>(i)] == src[i];
        *usedDefaultChar = same ? FALSE : TRUE;
    }
    if (dstBytes == 0)
        return len;
    if (len > dstBytes)
        return 0;
    for (int32_t i = 0; i < len; ++i)
        dst[i] = out[static_cast<size_t>(i)];
    return len;
}
