// The one converter between UTF-8 and UTF-16 (Platform/Win32/Utf8Utf16.h), checked against ICU's substituting
// conversions, which follow the same rule for ill-formed input; and its users: the code-page layer's CP_UTF8, the
// string classes and the text engine's code-point readers and writers. The input is taken both as UTF-8 bytes and
// as UTF-16 units.

#include "FuzzSupport.h"

#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/UnicodeConversions.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cstring>
#include <memory>
#include <string>
#include <unicode/ustring.h>
#include <vector>

namespace {

std::u16string IcuUtf16(const std::string& bytes) {
    std::u16string units(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &length, bytes.data(), int32_t(bytes.size()), 0xFFFD,
                         nullptr, &status);
    FUZZ_CHECK(U_SUCCESS(status));
    units.resize(size_t(length));
    return units;
}

std::string IcuUtf8(const std::u16string& units) {
    std::string bytes(3 * units.size(), '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), int32_t(bytes.size()), &length, units.data(), int32_t(units.size()), 0xFFFD,
                       nullptr, &status);
    FUZZ_CHECK(U_SUCCESS(status));
    bytes.resize(size_t(length));
    return bytes;
}

bool IcuWellFormed(const std::string& bytes) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), int32_t(bytes.size()), &status);
    return status != U_INVALID_CHAR_FOUND;
}

// UTF-8 bytes (embedded NULs included).
void FromBytes(const std::string& bytes) {
    const std::u16string units = Utf8ToUtf16(bytes);
    FUZZ_CHECK(units == IcuUtf16(bytes));
    const bool well = IsWellFormedUtf8(bytes);
    FUZZ_CHECK(well == IcuWellFormed(bytes));
    // Well-formed text comes back byte for byte; replaced text comes back well formed.
    FUZZ_CHECK(IsWellFormedUtf16(units));
    FUZZ_CHECK(!well || Utf16ToUtf8(units) == bytes);
    // One unit short of room writes only whole characters, and nothing past the room.
    if (!units.empty()) {
        std::vector<char16_t> room(units.size() + 1, u'#');
        FUZZ_CHECK(Utf8ToUtf16(bytes, room.data(), units.size() - 1) == units.size());
        FUZZ_CHECK(room[units.size() - 1] == u'#');
    }
    // The step reader takes the same characters.
    std::u16string stepped;
    for (size_t index = 0; index < bytes.size();) {
        const size_t before = index;
        char16_t out[kMaxUtf16Units];
        stepped.append(out, PutUtf16(NextUtf8CodePoint(bytes, index), out));
        FUZZ_CHECK(index > before && index <= before + kMaxUtf8Bytes && index <= bytes.size());
    }
    FUZZ_CHECK(stepped == units);

    // The code-page layer converts through it, and refuses exactly what is not well formed.
    std::u16string wide;
    FUZZ_CHECK(MultiByteToWideText(CP_UTF8, 0, bytes, wide) && wide == units);
    FUZZ_CHECK(MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, wide) == well);
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    FUZZ_CHECK(n == int(units.size()));

    // The string classes refuse ill-formed text: an empty string.
    const std::string text = bytes.substr(0, bytes.find('\0'));
    ScvUString fromUtf8{ScvStringUTF8(text.c_str())};
    FUZZ_CHECK(std::u16string(fromUtf8.GetText()) == (IsWellFormedUtf8(text) ? Utf8ToUtf16(text) : u""));

    const auto* zeroEnded = reinterpret_cast<const unsigned char*>(text.c_str());
    for (int index = 0; zeroEnded[index] != 0;) {
        const int next = DecodeUTF8(zeroEnded, index, nullptr);
        FUZZ_CHECK(next > index && size_t(next) <= text.size());
        index = next;
    }
}

// UTF-16 units (embedded zeros included).
void FromUnits(const std::u16string& units) {
    const std::string bytes = Utf16ToUtf8(units);
    FUZZ_CHECK(bytes == IcuUtf8(units));
    FUZZ_CHECK(IsWellFormedUtf8(bytes));
    const bool well = IsWellFormedUtf16(units);
    FUZZ_CHECK(!well || Utf8ToUtf16(bytes) == units);
    if (!bytes.empty()) {
        std::vector<char> room(bytes.size() + 1, '#');
        FUZZ_CHECK(Utf16ToUtf8(units, room.data(), bytes.size() - 1) == bytes.size());
        FUZZ_CHECK(room[bytes.size() - 1] == '#');
    }

    std::string strict;
    FUZZ_CHECK(WideToMultiByteText(CP_UTF8, WC_ERR_INVALID_CHARS, units, strict) == well);
    FUZZ_CHECK(!well || strict == bytes);
    const int n = WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), nullptr, 0, nullptr, nullptr);
    FUZZ_CHECK(n == int(bytes.size()));

    const std::u16string text = units.substr(0, units.find(u'\0'));
    ScvStringUTF8 utf8{ScvUString(text.c_str())};
    FUZZ_CHECK(std::string(utf8.GetText()) == (IsWellFormedUtf16(text) ? Utf16ToUtf8(text) : ""));

    // The text engine's walk: each code point written back takes no more units than it was read from.
    std::vector<char16_t> written(text.size() + 1);
    int count = 0;
    char16_t* out = written.data();
    for (int index = 0; text[size_t(index)] != 0;) {
        uint32_t codePoint = 0;
        const int next = NextCodePoint(text.c_str(), index, &codePoint);
        FUZZ_CHECK(next > index && size_t(next) <= text.size());
        const int room = int(written.data() + written.size() - out);
        out = EncodeUTF16(codePoint, out, room, count);
        index = next;
    }
    FUZZ_CHECK(size_t(count) <= text.size());
    FUZZ_CHECK(!IsWellFormedUtf16(text) || std::u16string(written.data(), size_t(count)) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FromBytes(std::string(reinterpret_cast<const char*>(data), size));
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    FromUnits(units);
    return 0;
}
