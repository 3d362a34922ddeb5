// Conversions between UTF-8 and UTF-16: the string classes' (through ICU), the code-page layer's CP_UTF8, and the
// text engine's code-point readers and writers. The input is taken both as UTF-8 bytes and as UTF-16 units.

#include "FuzzSupport.h"

#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/UnicodeConversions.h"
#include "Platform/Win32/CodePages.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// UTF-8 bytes up to their first NUL.
void FromBytes(const std::string& bytes) {
    icu::UnicodeString wide = ToUnicodeString(ScvString(bytes.c_str()), true);
    if (!wide.isEmpty()) {
        // Valid UTF-8 comes back byte for byte, and the code-page layer reads it as ICU does.
        FUZZ_CHECK(ToScvString(wide, true).GetText() == bytes);
        int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        FUZZ_CHECK(units == wide.length());
        auto exact = std::make_unique<char16_t[]>(size_t(units));
        FUZZ_CHECK(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), exact.get(), units) == units);
        FUZZ_CHECK(icu::UnicodeString(exact.get(), units) == wide);
        // One unit short of room converts nothing (no room at all would ask for the size).
        if (units > 1)
            FUZZ_CHECK(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), exact.get(), units - 1) == 0);
    } else {
        // The code-page layer still answers for any bytes, within the room it is given.
        int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        FUZZ_CHECK(units >= 0);
        auto exact = std::make_unique<char16_t[]>(size_t(units));
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), exact.get(), units);
    }
    // Refusing invalid input, the code-page layer refuses exactly what ICU refuses.
    std::u16string strict;
    FUZZ_CHECK(MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, strict) == (!wide.isEmpty() || bytes.empty()));
    // Every byte has a character in the other platform's page, and comes back from it.
    std::u16string mac;
    std::string macBack;
    FUZZ_CHECK(MultiByteToWideText(CP_MACCP, 0, bytes, mac) && WideToMultiByteText(CP_MACCP, 0, mac, macBack));
    FUZZ_CHECK(macBack == bytes);
    WideToAnsi(AnsiToWide(bytes));

    ScvUString fromUtf8{ScvStringUTF8(bytes.c_str())};
    ScvStringUTF8 back(fromUtf8);
    if (fromUtf8.GetStrLength() > 0)
        FUZZ_CHECK(back.GetText() == bytes);
    ScvUString fromAnsi{ScvString(bytes.c_str())};
    ToScvString(ToUnicodeString(ScvString(bytes.c_str()), false), false);

    const auto* text = reinterpret_cast<const unsigned char*>(bytes.c_str());
    for (int index = 0; text[index] != 0;) {
        uint32_t codePoint = 0;
        int next = DecodeUTF8(text, index, &codePoint);
        FUZZ_CHECK(next > index && size_t(next) <= bytes.size());
        index = next;
    }
}

// UTF-16 units up to their first 0.
void FromUnits(const std::u16string& units) {
    ScvUString text(units.c_str());
    ScvStringUTF8 utf8(text);
    if (utf8.GetLength() > 0) {
        // Well-formed UTF-16 comes back unit for unit, and the code-page layer writes it as ICU does.
        FUZZ_CHECK(std::u16string(ScvUString(utf8).GetText()) == units);
        int bytes = WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), nullptr, 0, nullptr, nullptr);
        FUZZ_CHECK(bytes == utf8.GetLength());
        auto exact = std::make_unique<char[]>(size_t(bytes));
        FUZZ_CHECK(WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), exact.get(), bytes, nullptr,
                                       nullptr) == bytes);
        FUZZ_CHECK(std::memcmp(exact.get(), utf8.GetText(), size_t(bytes)) == 0);
    } else {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), nullptr, 0, nullptr, nullptr);
        FUZZ_CHECK(bytes >= 0);
        auto exact = std::make_unique<char[]>(size_t(bytes));
        WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), exact.get(), bytes, nullptr, nullptr);
    }
    std::string strict;
    FUZZ_CHECK(WideToMultiByteText(CP_UTF8, WC_ERR_INVALID_CHARS, units, strict) ==
               (utf8.GetLength() > 0 || units.empty()));
    // Into a buffer: the text and its NUL fit exactly, one byte less does not.
    if (!strict.empty()) {
        auto buffer = std::make_unique<char[]>(strict.size() + 1);
        FUZZ_CHECK(WideToMultiByteText(CP_UTF8, WC_ERR_INVALID_CHARS, units, buffer.get(), strict.size() + 1) ==
                   int(strict.size()));
        FUZZ_CHECK(strict == buffer.get());
        FUZZ_CHECK(WideToMultiByteText(CP_UTF8, WC_ERR_INVALID_CHARS, units, buffer.get(), strict.size()) == -1);
    }
    ScvString ansi(text);
    ToScvString(ToUnicodeStringFromScvUString(text), false);

    // The text engine's walk: each code point written back takes the units it was read from.
    std::vector<char16_t> written(units.size() + 1);
    int count = 0;
    char16_t* out = written.data();
    for (int index = 0; units[size_t(index)] != 0;) {
        uint32_t codePoint = 0;
        int next = NextCodePoint(units.c_str(), index, &codePoint);
        FUZZ_CHECK(next > index && size_t(next) <= units.size());
        int room = int(written.data() + written.size() - out);
        out = EncodeUTF16(codePoint, out, room, count);
        index = next;
    }
    FUZZ_CHECK(size_t(count) <= units.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FromBytes(bytes.substr(0, bytes.find('\0')));
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    FromUnits(units.substr(0, units.find(u'\0')));
    return 0;
}
