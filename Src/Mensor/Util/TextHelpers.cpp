#include "Mensor/Util/TextHelpers.h"

#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/CharCase.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kAlphabet = 26;
constexpr int kLargestRoman = 3999;
struct RomanDigit {
    int value;
    const char* text;
};
constexpr RomanDigit kRomanDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                       {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                       {5, "V"},    {4, "IV"},   {1, "I"}};
// A run of this many consecutive numbers or more is written as a range.
constexpr int kShortestRange = 3;
constexpr const char* kListSeparator = ", ";
constexpr size_t kRoomBeforeSeparator = 3;
constexpr size_t kRoomBeforeDash = 2;

// Appends text within the buffer; false, with the buffer-overrun report, when it does not fit.
bool Append(char* buffer, size_t size, size_t& used, const char* text) {
    size_t n = std::strlen(text);
    if (used + n + 1 > size) {
        ReportBufferOverrun(static_cast<intptr_t>(size));
        return false;
    }
    std::memcpy(buffer + used, text, n + 1);
    used += n;
    return true;
}

bool HasRoom(size_t size, size_t used, size_t room) {
    if (size - used >= room)
        return true;
    ReportBufferOverrun(static_cast<intptr_t>(size));
    return false;
}

int UpperHexDigit(char c) {
    WCHAR upper = CharUpperChar(static_cast<WCHAR>(static_cast<unsigned char>(c)));
    if (upper >= u'0' && upper <= u'9')
        return upper - u'0';
    if (upper >= u'A' && upper <= u'F')
        return upper - u'A' + 10;
    return -1;
}

} // namespace

ScvUString LetterLabel(int n) {
    if (n <= 0)
        return ScvUString();
    int k = n - 1;
    std::string label(1, static_cast<char>('A' + k % kAlphabet));
    if (k / kAlphabet != 0)
        label += std::to_string(k / kAlphabet);
    return ScvUString(ScvString(label.c_str()));
}

ScvUString OrdinalText(int n) {
    int lastTwo = std::abs(n % 100), last = std::abs(n % 10);
    const char* suffix = "th";
    if (lastTwo < 10 || lastTwo > 20)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return ScvUString((std::to_string(n) + suffix).c_str());
}

ScvUString RomanNumeral(int n) {
    if (n == 0)
        return ScvUString("N");
    if (n < 0 || n > kLargestRoman)
        return ScvUString();
    std::string text;
    for (const RomanDigit& d : kRomanDigits)
        for (; n >= d.value; n -= d.value)
            text += d.text;
    return ScvUString(text.c_str());
}

void FormatMeasureNumber(int16_t value, char* buffer, size_t size) {
    if (buffer && size > 0)
        std::snprintf(buffer, size, "%2d", value);
}

void FormatMeasureNumber(int16_t value, int16_t, char* buffer, size_t size) {
    FormatMeasureNumber(value, buffer, size);
}

const char* ParseRange(const char* text, int16_t& from, int16_t& to) {
    from = to = 0;
    if (!text)
        return text;
    while (*text && !std::isdigit(static_cast<unsigned char>(*text)))
        ++text;
    char* end = nullptr;
    from = static_cast<int16_t>(std::strtol(text, &end, 10));
    for (const char* c = end;; ++c) {
        if (!*c || std::isdigit(static_cast<unsigned char>(*c))) {
            to = from;
            return c;
        }
        if (*c == '-') {
            to = static_cast<int16_t>(std::strtol(c + 1, &end, 10));
            return end;
        }
    }
}

void ParseRanges(const char* text, SCVLIST<short>& list) {
    list.SetSize(0, false);
    const char* at = text ? text : "";
    do {
        int16_t from, to;
        at = ParseRange(at, from, to);
        for (int n = from; n <= to; ++n)
            list.Append(static_cast<short>(n), false);
    } while (*at);
}

void FormatRanges(char* buffer, size_t size, const SCVLIST<short>& list) {
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    size_t used = 0;
    int count = list.GetSize();
    for (int i = 0; i < count;) {
        int run = 1;
        while (i + run < count && list[i + run] == list[i + run - 1] + 1)
            ++run;
        if (run < kShortestRange)
            run = 1;
        if (i > 0 && !(HasRoom(size, used, kRoomBeforeSeparator) && Append(buffer, size, used, kListSeparator)))
            return;
        if (!Append(buffer, size, used, std::to_string(list[i]).c_str()))
            return;
        if (run >= kShortestRange && !(HasRoom(size, used, kRoomBeforeDash) && Append(buffer, size, used, "-") &&
                                       Append(buffer, size, used, std::to_string(list[i + run - 1]).c_str())))
            return;
        i += run;
    }
}

bool GetExtensionOf(const ScvString& name, ScvString& out, bool withDot) {
    int dot = name.FindExtensionDot();
    if (dot < 0) {
        out = "";
        return false;
    }
    out = name.Mid(withDot ? dot : dot + 1, name.GetLength());
    return true;
}

void RemoveExtension(ScvString& name) {
    int dot = name.FindExtensionDot();
    if (dot >= 0)
        name.Truncate(dot);
}

void AppendWithLimit(ScvString& text, const char* suffix, int limit) {
    int n = suffix ? static_cast<int>(std::strlen(suffix)) : 0;
    if (limit != 0 && text.GetLength() + n > limit)
        text.Delete(limit - n, n);
    text += suffix ? suffix : "";
}

void ChangePathExtension(ScvString& name, const char* extension, int limit, bool removeOld) {
    if (removeOld)
        RemoveExtension(name);
    std::string suffix = extension ? extension : "";
    if (suffix.empty() || suffix[0] != '.')
        suffix.insert(0, ".");
    AppendWithLimit(name, suffix.c_str(), limit);
}

bool BoundedMove(void* dst, size_t size, const void* src, size_t count) {
    if (!dst || !src || size < count) {
        ReportBufferOverrun(static_cast<intptr_t>(size));
        return false;
    }
    std::memmove(dst, src, count);
    return true;
}

const char* ParseHexDigits(const char* text, uint8_t& value, HexParseStatus& status, int digits) {
    value = 0;
    status = HexParseStatus{};
    if (!text)
        return nullptr;
    int column = 0;
    while (text[column] == ' ')
        ++column;
    status.firstColumn = status.lastColumn = column;
    if (!text[column])
        return nullptr;
    unsigned result = 0;
    int read = 0;
    for (; text[column] && text[column] != ' ' && read < digits; ++column, ++read) {
        int digit = UpperHexDigit(text[column]);
        if (digit < 0) {
            status.error = -1;
            status.lastColumn = column + 1;
            value = 0;
            return text;
        }
        result = result * 16 + static_cast<unsigned>(digit);
    }
    value = static_cast<uint8_t>(result);
    return text + column;
}

int32_t ScaleIntRound(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    if (a == 0)
        return d;
    long double scaled = static_cast<long double>(e - static_cast<int64_t>(c)) * b / a;
    return static_cast<int32_t>(d + std::llround(scaled));
}

float ScaleFloat(int32_t a, int32_t b, float c, float d, float e) {
    if (a == 0)
        return d;
    return static_cast<float>(static_cast<long double>(d) +
                              (static_cast<long double>(e) - c) * static_cast<long double>(b) / a);
}

bool RECTLIST::FindIntersecting(const ERECT& r, ERECT& out, int& index) const {
    for (int i = 0; i < GetSize(); ++i) {
        const ERECT& e = (*this)[i];
        ERECT overlap{std::max(e.left, r.left), std::min(e.top, r.top), std::min(e.right, r.right),
                      std::max(e.bottom, r.bottom)};
        if (overlap.left < overlap.right && overlap.bottom < overlap.top) {
            out = overlap;
            index = i;
            return true;
        }
    }
    out = ERECT{0, 0, 0, 0};
    index = -1;
    return false;
}

void RECTLIST::ForEachHighlight(Painter paint, void* context) const {
    for (int i = 0; paint && i < GetSize(); ++i)
        if (!paint((*this)[i], context))
            return;
}

std::string UrlEscapeText(std::string_view text, bool spaceAsPlus) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric =
            (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        if (alphanumeric || (!spaceAsPlus && (byte == '-' || byte == '.' || byte == '_' || byte == '~'))) {
            out += c;
        } else if (spaceAsPlus && byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}
