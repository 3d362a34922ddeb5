#include "Mensor/Util/UnicodeConversions.h"

#include "Mensor/Util/ScvUString.h"

icu::UnicodeString ToUnicodeStringFromScvUString(const ScvUString& text) {
    return icu::UnicodeString(text.GetText(), text.GetStrLength());
}

ScvUString ToScvUString(const icu::UnicodeString& text) {
    int length = text.indexOf(static_cast<char16_t>(0));
    return ScvUString(text.getBuffer(), length < 0 ? text.length() : length);
}

int SplitUnicodeString(const icu::UnicodeString& text, const icu::UnicodeString& separator,
                       std::vector<icu::UnicodeString>& pieces) {
    if (text.isEmpty())
        return static_cast<int>(pieces.size());
    int from = 0;
    if (!separator.isEmpty()) {
        for (int at = text.indexOf(separator, 0); at >= 0; at = text.indexOf(separator, from)) {
            pieces.emplace_back(text, from, at - from);
            from = at + separator.length();
        }
    }
    pieces.emplace_back(text, from);
    return static_cast<int>(pieces.size());
}

int NextCodePoint(const WCHAR* units, int index, uint32_t* out) {
    uint32_t unit = units[index];
    int next = index + 1;
    if (unit >= 0xD800 && unit <= 0xDBFF && units[index + 1] != 0) {
        unit = (unit << 10) + units[index + 1] - 0x35FDC00;
        next = index + 2;
    }
    if (out)
        *out = unit;
    return next;
}

WCHAR* EncodeUTF16(uint32_t codePoint, WCHAR* out, int room, int& count) {
    int units = codePoint > 0xFFFF ? 2 : 1;
    count += units;
    if (!out || room < units)
        return out;
    if (units == 2) {
        *out++ = static_cast<WCHAR>((codePoint >> 10) + 0xD7C0);
        *out++ = static_cast<WCHAR>(0xDC00 + (codePoint & 0x3FF));
    } else {
        *out++ = static_cast<WCHAR>(codePoint);
    }
    return out;
}

int DecodeUTF8(const unsigned char* bytes, int index, uint32_t* out) {
    unsigned char lead = bytes[index];
    uint32_t value = lead;
    int next = index + 1;
    if (lead >= 0xC0 && lead <= 0xF4) {
        int count = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        value = lead & ((1u << (6 - count)) - 1);
        for (int i = 0; i < count && bytes[next] != 0; ++i)
            value = (value << 6) | (bytes[next++] & 0x3F);
    }
    if (out)
        *out = value;
    return next;
}
