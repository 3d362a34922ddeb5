#include "Platform/Win32/CodePages.h"

#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <memory>
#include <type_traits>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

namespace {
// The East Asian pages whose characters take one or two bytes.
constexpr UINT kJapanese = 932, kSimplifiedChinese = 936, kKorean = 949, kTraditionalChinese = 950;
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
    // The East Asian pages of fonts of those character sets, as Windows defines them.
    case kJapanese:
        return "ibm-943_P15A-2003";
    case kSimplifiedChinese:
        return "windows-936-2000";
    case kKorean:
        return "windows-949-2000";
    case kTraditionalChinese:
        return "windows-950-2000";
    // The single-byte pages of the other Windows character sets.
    case 874:
        return "windows-874-2000";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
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

// ASCII that a single-byte page keeps as it is, without its converter. UTF-8 goes straight to the one converter.
template <typename Unit> bool KeptAsItIs(UINT codePage, const Unit* text, int n) {
    if (codePage == CP_UTF8)
        return false;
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

// Room for what ICU writes, which it may end with a NUL: on the stack for ordinary texts, on the heap for long ones.
template <typename Unit> class Room {
public:
    explicit Room(size_t units) : data(local) {
        if (units > kLocalUnits) {
            heap = std::make_unique_for_overwrite<Unit[]>(units);
            data = heap.get();
        }
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    Unit* data;

private:
    static constexpr size_t kLocalUnits = 1024;
    Unit local[kLocalUnits];
    std::unique_ptr<Unit[]> heap;
};

// Converts n bytes into out (room units: 2 a byte and 2 more hold any result). Input that is not valid in the page
// becomes U+FFFD, as the system's own conversion does, or fails when strict. The length, or -1.
int BytesToUnits(UINT codePage, bool strict, const char* src, int n, UChar* out, int room) {
    if (codePage == CP_UTF8) {
        const std::string_view text(src, static_cast<size_t>(n));
        if (strict && !IsWellFormedUtf8(text))
            return -1;
        const size_t len = Utf8ToUtf16(text, out, static_cast<size_t>(room));
        return len <= static_cast<size_t>(room) ? static_cast<int>(len) : -1;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = OpenConverter(codePage);
    if (!conv)
        return -1;
    ucnv_setToUCallBack(conv, strict ? UCNV_TO_U_CALLBACK_STOP : UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr,
                        nullptr, &status);
    const int32_t len = ucnv_toUChars(conv, out, room, src, n, &status);
    return U_FAILURE(status) ? -1 : len;
}

// UTF-16 into UTF-8 through the one converter; see UnitsToBytes.
int UnitsToUtf8(bool strict, const UChar* src, int n, char* out, int room) {
    const std::u16string_view text(src, static_cast<size_t>(n));
    if (strict && !IsWellFormedUtf16(text))
        return -1;
    const size_t len = Utf16ToUtf8(text, out, static_cast<size_t>(room));
    return len <= static_cast<size_t>(room) ? static_cast<int>(len) : -1;
}

// A character the page lacks becomes the substitution bytes, default-ignorable ones (a soft hyphen) too, which
// ICU's own substitution would drop.
void SubstituteEveryUnmapped(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                             UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    ucnv_cbFromUWriteSub(args, 0, status);
}

// Converts n units into out (room bytes: 4 a unit and 4 more hold any result). An unpaired surrogate becomes
// U+FFFD in UTF-8, or fails when strict; a character another page lacks becomes the default character. The
// length, or -1.
int UnitsToBytes(UINT codePage, bool strict, const UChar* src, int n, char* out, int room, LPCSTR defaultChar,
                 BOOL* usedDefaultChar) {
    if (codePage == CP_UTF8)
        return UnitsToUtf8(strict, src, n, out, room);
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0;
    UConverter* conv = OpenConverter(codePage);
    if (!conv)
        return -1;
    const char* subst = (defaultChar && *defaultChar) ? defaultChar : "?";
    ucnv_setSubstChars(conv, subst, 1, &status);
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, SubstituteEveryUnmapped, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    len = ucnv_fromUChars(conv, out, room, src, n, &status);
    if (U_FAILURE(status))
        return -1;
    if (usedDefaultChar) {
        // Any unit that did not come back unchanged used the default character.
        Room<UChar> back(static_cast<size_t>(len) + 1);
        UErrorCode st = U_ZERO_ERROR;
        ucnv_reset(conv);
        int32_t backLen = ucnv_toUChars(conv, back.data, len + 1, out, len, &st);
        bool same = backLen == n;
        for (int32_t i = 0; same && i < n; ++i)
            same = back.data[i] == src[i];
        *usedDefaultChar = same ? FALSE : TRUE;
    }
    return len;
}

// Copies a converted result into the caller's destination (null only measures) under the Win32 rules.
template <typename Unit> int Deliver(const Unit* out, int len, Unit* dst, int room) {
    if (len < 0 || (dst && len > room))
        return 0;
    if (dst)
        std::copy(out, out + len, dst);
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
    LPWSTR into = dstUnits ? dst : nullptr;
    if (n == 0 || KeptAsItIs(codePage, src, n))
        return std::max(CopyAscii(src, n, into, dstUnits), 0);
    if (n > (INT_MAX - 2) / 2)
        return 0;
    int room = n * 2 + 2;
    Room<UChar> out(static_cast<size_t>(room));
    int len = BytesToUnits(codePage, (flags & MB_ERR_INVALID_CHARS) != 0, src, n, out.data, room);
    return Deliver(out.data, len, into, dstUnits);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (!src || dstBytes < 0 || !Usable(codePage, flags))
        return 0;
    int n = MeasureUnits(src, srcUnits);
    LPSTR into = dstBytes ? dst : nullptr;
    if (n == 0 || KeptAsItIs(codePage, src, n))
        return std::max(CopyAscii(src, n, into, dstBytes), 0);
    if (n > (INT_MAX - 4) / 4)
        return 0;
    int room = n * 4 + 4;
    Room<char> out(static_cast<size_t>(room));
    int len = UnitsToBytes(codePage, (flags & WC_ERR_INVALID_CHARS) != 0, src, n, out.data, room, defaultChar,
                           usedDefaultChar);
    return Deliver(out.data, len, into, dstBytes);
}

bool MultiByteToWideText(UINT codePage, DWORD flags, std::string_view bytes, std::u16string& wide) {
    wide.clear();
    if (!Usable(codePage, 0) || bytes.size() > (INT_MAX - 2) / 2)
        return false;
    int n = static_cast<int>(bytes.size());
    if (KeptAsItIs(codePage, bytes.data(), n)) {
        wide.assign(bytes.begin(), bytes.end());
        return true;
    }
    int room = n * 2 + 2;
    Room<UChar> out(static_cast<size_t>(room));
    int len = BytesToUnits(codePage, (flags & MB_ERR_INVALID_CHARS) != 0, bytes.data(), n, out.data, room);
    if (len < 0)
        return false;
    wide.assign(out.data, static_cast<size_t>(len));
    return true;
}

bool WideToMultiByteText(UINT codePage, DWORD flags, std::u16string_view wide, std::string& bytes) {
    bytes.clear();
    if (wide.size() > (INT_MAX - 4) / 4)
        return false;
    size_t room = wide.size() * 4 + 4;
    Room<char> out(room);
    int len = WideToMultiByteText(codePage, flags, wide, out.data, room);
    if (len < 0)
        return false;
    bytes.assign(out.data, static_cast<size_t>(len));
    return true;
}

int WideToMultiByteText(UINT codePage, DWORD flags, std::u16string_view wide, char* buffer, size_t size) {
    if (!buffer || !Usable(codePage, flags) || wide.size() > INT_MAX || size > INT_MAX)
        return -1;
    int n = static_cast<int>(wide.size()), room = static_cast<int>(size);
    bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
    int len;
    if (codePage == CP_UTF8) // the engine's UTF-8 strings come this way
        len = UnitsToUtf8(strict, wide.data(), n, buffer, room);
    else if (KeptAsItIs(codePage, wide.data(), n))
        len = CopyAscii(wide.data(), n, buffer, room - 1);
    else
        len = UnitsToBytes(codePage, strict, wide.data(), n, buffer, room, nullptr, nullptr);
    if (len < 0 || len >= room)
        return -1;
    buffer[len] = 0;
    return len;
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

BOOL IsValidCodePage(UINT codePage) {
    return IcuName(codePage) != nullptr;
}

bool CharsetToCodePage(UINT charset, UINT& codePage) {
    static constexpr struct {
        UINT charset, codePage;
    } kCharsets[] = {
        {ANSI_CHARSET, kAnsiCodePage},
        {SYMBOL_CHARSET, CP_SYMBOL},
        {MAC_CHARSET, kOtherPlatformCodePage},
        {SHIFTJIS_CHARSET, kJapanese},
        {HANGUL_CHARSET, kKorean},
        {JOHAB_CHARSET, 1361},
        {GB2312_CHARSET, kSimplifiedChinese},
        {CHINESEBIG5_CHARSET, kTraditionalChinese},
        {GREEK_CHARSET, 1253},
        {TURKISH_CHARSET, 1254},
        {VIETNAMESE_CHARSET, 1258},
        {HEBREW_CHARSET, 1255},
        {ARABIC_CHARSET, 1256},
        {BALTIC_CHARSET, 1257},
        {RUSSIAN_CHARSET, 1251},
        {THAI_CHARSET, 874},
        {EASTEUROPE_CHARSET, 1250},
        {OEM_CHARSET, 437},
    };
    for (const auto& entry : kCharsets)
        if (entry.charset == charset) {
            codePage = entry.codePage;
            return true;
        }
    return false;
}

UINT CharsetDrawCodePage(UINT charset) {
    UINT codePage = kAnsiCodePage;
    CharsetToCodePage(charset, codePage);
    return codePage;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte) {
    if (!IsDoubleByteCodePage(codePage))
        return FALSE;
    // The bytes that start a two-byte character, as the page's converter knows them.
    thread_local std::map<UINT, std::array<UBool, 256>> leads;
    auto found = leads.find(codePage);
    if (found == leads.end()) {
        std::array<UBool, 256> starters{};
        UErrorCode status = U_ZERO_ERROR;
        if (UConverter* converter = OpenConverter(codePage))
            ucnv_getStarters(converter, starters.data(), &status);
        if (U_FAILURE(status))
            starters.fill(0);
        found = leads.emplace(codePage, starters).first;
    }
    return found->second[byte] ? TRUE : FALSE;
}

bool IsDoubleByteCodePage(UINT codePage) {
    return codePage == kJapanese || codePage == kSimplifiedChinese || codePage == kKorean ||
           codePage == kTraditionalChinese;
}
