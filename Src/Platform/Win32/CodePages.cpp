#include "Platform/Win32/CodePages.h"

#include <climits>
#include <map>
#include <memory>
#include <type_traits>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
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

// A known page, and WC_ERR_INVALID_CHARS only with UTF-8.
bool Usable(UINT codePage, DWORD flags) {
    return IcuName(codePage) && (codePage == CP_UTF8 || !(flags & WC_ERR_INVALID_CHARS));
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

template <typename Unit> bool AllAscii(const Unit* text, int n) {
    for (int i = 0; i < n; ++i)
        if (static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(text[i])) >= 0x80)
            return false;
    return true;
}

// Copies n units of one width into the other (ASCII, which every page keeps); dst null only measures. The
// length, or -1 when dst holds fewer than n.
template <typename From, typename To> int CopyAscii(const From* src, int n, To* dst, int room) {
    if (!dst)
        return n;
    if (n > room)
        return -1;
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<To>(src[i]);
    return n;
}

// UTF-8 straight into dst (null only measures); an ill-formed sequence becomes U+FFFD, or fails when strict.
// The length, or -1.
int Utf8ToUnits(const char* src, int n, bool strict, UChar* dst, int room) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(src);
    int32_t i = 0, length = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        if (c < 0) {
            if (strict)
                return -1;
            c = 0xFFFD;
        }
        if (!dst) {
            length += U16_LENGTH(c);
            continue;
        }
        if (length + U16_LENGTH(c) > room)
            return -1;
        U16_APPEND_UNSAFE(dst, length, c);
    }
    return length;
}

// UTF-16 straight into dst as UTF-8 (null only measures); an unpaired surrogate becomes U+FFFD, or fails when
// strict. The length, or -1.
int UnitsToUtf8(const UChar* src, int n, bool strict, char* dst, int room) {
    int32_t i = 0, length = 0;
    while (i < n) {
        UChar32 c;
        U16_NEXT(src, i, n, c);
        if (U_IS_SURROGATE(c)) {
            if (strict)
                return -1;
            c = 0xFFFD;
        }
        if (!dst) {
            length += U8_LENGTH(c);
            continue;
        }
        if (length + U8_LENGTH(c) > room)
            return -1;
        U8_APPEND_UNSAFE(dst, length, c);
    }
    return length;
}

// The result of a single-byte page goes through a buffer of ours: ICU may end what it writes with a NUL.
// Invalid input becomes U+FFFD, as the system's own conversion does without MB_ERR_INVALID_CHARS.
int PageToUnits(UINT codePage, bool strict, const char* src, int n, std::vector<UChar>& out) {
    UConverter* conv = OpenConverter(codePage);
    if (!conv || n > (INT_MAX - 2) / 2)
        return -1;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv, strict ? UCNV_TO_U_CALLBACK_STOP : UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr,
                        nullptr, &status);
    out.resize(static_cast<size_t>(n) * 2 + 2);
    int32_t len = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), src, n, &status);
    return U_FAILURE(status) ? -1 : len;
}

int UnitsToPage(UINT codePage, const UChar* src, int n, LPCSTR defaultChar, BOOL* usedDefaultChar,
                std::vector<char>& out) {
    UConverter* conv = OpenConverter(codePage);
    if (!conv || n > (INT_MAX - 4) / 4)
        return -1;
    UErrorCode status = U_ZERO_ERROR;
    const char* subst = (defaultChar && *defaultChar) ? defaultChar : "?";
    ucnv_setSubstChars(conv, subst, 1, &status);
    status = U_ZERO_ERROR;
    out.resize(static_cast<size_t>(n) * 4 + 4);
    int32_t len = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), src, n, &status);
    if (U_FAILURE(status))
        return -1;
    if (usedDefaultChar) {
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
    return len;
}

// Copies a converted result into the caller's destination under the Win32 rules.
template <typename Unit> int Deliver(const std::vector<Unit>& out, int len, Unit* dst, int room) {
    if (len < 0 || (dst && len > room))
        return 0;
    for (int i = 0; dst && i < len; ++i)
        dst[i] = out[static_cast<size_t>(i)];
    return len;
}
} // namespace

UINT GetACP() {
    return kAnsiCodePage;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstUnits) {
    if (!src || dstUnits < 0 || !Usable(codePage, 0))
        return 0;
    int n = MeasureBytes(src, srcBytes);
    if (n == 0)
        return 0;
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    LPWSTR into = dstUnits ? dst : nullptr;
    int len;
    if (AllAscii(src, n)) {
        len = CopyAscii(src, n, into, dstUnits);
    } else if (codePage == CP_UTF8) {
        len = Utf8ToUnits(src, n, strict, into, dstUnits);
    } else {
        std::vector<UChar> out;
        return Deliver(out, PageToUnits(codePage, strict, src, n, out), into, dstUnits);
    }
    return len < 0 ? 0 : len;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (!src || dstBytes < 0 || !Usable(codePage, flags))
        return 0;
    bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
    int n = MeasureUnits(src, srcUnits);
    if (n == 0)
        return 0;
    LPSTR into = dstBytes ? dst : nullptr;
    int len;
    if (AllAscii(src, n)) {
        len = CopyAscii(src, n, into, dstBytes);
    } else if (codePage == CP_UTF8) {
        len = UnitsToUtf8(src, n, strict, into, dstBytes);
    } else {
        std::vector<char> out;
        return Deliver(out, UnitsToPage(codePage, src, n, defaultChar, usedDefaultChar, out), into, dstBytes);
    }
    return len < 0 ? 0 : len;
}

bool MultiByteToWideText(UINT codePage, DWORD flags, std::string_view bytes, std::u16string& wide) {
    wide.clear();
    if (!Usable(codePage, 0) || bytes.size() > INT_MAX)
        return false;
    int n = static_cast<int>(bytes.size());
    if (AllAscii(bytes.data(), n)) {
        wide.assign(bytes.begin(), bytes.end());
        return true;
    }
    int units = MultiByteToWideChar(codePage, flags, bytes.data(), n, nullptr, 0);
    if (units <= 0)
        return false;
    wide.resize(static_cast<size_t>(units));
    if (MultiByteToWideChar(codePage, flags, bytes.data(), n, wide.data(), units) == units)
        return true;
    wide.clear();
    return false;
}

bool WideToMultiByteText(UINT codePage, DWORD flags, std::u16string_view wide, std::string& bytes) {
    bytes.clear();
    if (!Usable(codePage, flags) || wide.size() > INT_MAX)
        return false;
    int n = static_cast<int>(wide.size());
    if (AllAscii(wide.data(), n)) {
        bytes.assign(wide.begin(), wide.end());
        return true;
    }
    int size = WideCharToMultiByte(codePage, flags, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    if (WideCharToMultiByte(codePage, flags, wide.data(), n, bytes.data(), size, nullptr, nullptr) == size)
        return true;
    bytes.clear();
    return false;
}

std::u16string AnsiToWide(std::string_view bytes) {
    std::u16string wide;
    MultiByteToWideText(CP_ACP, 0, bytes, wide);
    return wide;
}

std::u16string AnsiToWide(const char* bytes) {
    return bytes ? AnsiToWide(std::string_view(bytes)) : std::u16string();
}

std::string WideToAnsi(std::u16string_view wide) {
    std::string bytes;
    WideToMultiByteText(CP_ACP, 0, wide, bytes);
    return bytes;
}
