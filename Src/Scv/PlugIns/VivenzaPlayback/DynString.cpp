#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vzp {
namespace {

constexpr uint8_t kSharpS = 0xDF;
// The most digits a trailing number may have; the largest byte an escape can give.
constexpr size_t kLongestNumber = 9;
constexpr int kLargestByte = 255;
constexpr int32_t kNarrowestFit = 4;
constexpr char kEllipsis[] = "...";
constexpr size_t kEllipsisBytes = sizeof kEllipsis - 1;

bool IsPunct(uint8_t c) {
    return c < 0x80 && std::ispunct(c);
}

bool IsBoundary(const std::string& text, size_t at) {
    if (at >= text.size())
        return true;
    const auto c = static_cast<uint8_t>(text[at]);
    return c == ' ' || IsPunct(c);
}

uint8_t Lower(uint8_t c) {
    return c < 0x80 ? static_cast<uint8_t>(std::tolower(c)) : c;
}

bool SameBytes(const std::string& text, size_t at, const std::string& find, bool exact) {
    for (size_t i = 0; i < find.size(); ++i) {
        const auto a = static_cast<uint8_t>(text[at + i]), b = static_cast<uint8_t>(find[i]);
        if (exact ? a != b : Lower(a) != Lower(b))
            return false;
    }
    return true;
}

} // namespace

std::string Lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(Lower(static_cast<uint8_t>(c)));
    return text;
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
    return !part.empty() && Lowered(text).find(Lowered(part)) != std::string::npos;
}

uint8_t FoldAccent(uint8_t c) {
    switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE4:
        return 'a';
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
        return 'e';
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
        return 'i';
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF6:
        return 'o';
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
        return 'u';
    case 0xE7:
        return 'c';
    default:
        return c;
    }
}

uint8_t DynString::CharAt(int32_t index) const {
    return index < 0 || index >= Length() ? 0 : static_cast<uint8_t>(text_[static_cast<size_t>(index)]);
}

int32_t DynString::Replace(const std::string& find, const std::string& with, uint32_t flags) {
    if (find.empty() || find.size() > text_.size())
        return 0;
    const bool exact = (flags & SearchFlag::kExact) != 0, whole = (flags & SearchFlag::kWholeWords) != 0;
    const bool all = (flags & SearchFlag::kAll) != 0;
    std::string out;
    int32_t count = 0;
    size_t at = 0;
    while (at < text_.size()) {
        const bool fits = at + find.size() <= text_.size();
        const bool hit = fits && SameBytes(text_, at, find, exact) &&
                         (!whole || ((at == 0 || IsBoundary(text_, at - 1)) && IsBoundary(text_, at + find.size())));
        if (hit && (all || count == 0)) {
            out += with;
            at += find.size();
            ++count;
            continue;
        }
        out += text_[at++];
    }
    if (count > 0)
        text_ = out;
    return count;
}

void DynString::StripCaretCommands() {
    std::string out;
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] != '^') {
            out += text_[i];
            continue;
        }
        if (i + 1 < text_.size() && text_[i + 1] == '^') {
            out += '^';
            ++i;
            continue;
        }
        // The host's compact form of a command: the caret, a code byte that is no letter, four value bytes.
        constexpr size_t kCompactCommand = 6;
        if (i + 1 < text_.size() && !std::isalnum(static_cast<unsigned char>(text_[i + 1]))) {
            i = std::min(i + kCompactCommand, text_.size()) - 1;
            continue;
        }
        size_t j = i + 1;
        while (j < text_.size() && std::isalnum(static_cast<unsigned char>(text_[j])))
            ++j;
        if (j < text_.size() && text_[j] == '(') {
            const size_t close = text_.find(')', j);
            j = close == std::string::npos ? text_.size() : close + 1;
        }
        i = j - 1;
    }
    text_ = out;
}

void DynString::LinesToSpaces() {
    for (char& c : text_)
        if (c == '\r' || c == '\n')
            c = ' ';
}

void DynString::ToLower() {
    for (char& c : text_)
        c = static_cast<char>(Lower(static_cast<uint8_t>(c)));
}

void DynString::SqueezePunctuation(bool keepCase) {
    std::string squeezed;
    for (char c : text_) {
        if (c == ' ' || c == '.' || c == '-' || c == ':')
            continue;
        squeezed += c == ';' ? ',' : keepCase ? c : static_cast<char>(Lower(static_cast<uint8_t>(c)));
    }
    text_ = std::move(squeezed);
}

void DynString::NormalizeKeywordText() {
    for (char& c : text_) {
        auto b = Lower(static_cast<uint8_t>(c));
        if (IsPunct(b))
            b = ' ';
        c = static_cast<char>(FoldAccent(b));
    }
    Replace(std::string(1, static_cast<char>(kSharpS)), "ss", SearchFlag::kAll | SearchFlag::kExact);
}

void DynString::NormalizeInstrumentName() {
    // The flat signs stay as letters: the instrument's key is part of its name.
    Replace("^flat()", "b", SearchFlag::kAll);
    Replace("^b", "b", SearchFlag::kAll);
    StripCaretCommands();
    ToLower();
    if (text_.size() > 3 && text_.compare(text_.size() - 3, 3, "...") == 0)
        text_.resize(text_.size() - 3);
    else if (!text_.empty() && static_cast<uint8_t>(text_.back()) == 0x85)
        text_.pop_back();
    for (char& c : text_) {
        const auto b = static_cast<uint8_t>(c);
        c = static_cast<char>(FoldAccent(b == '.' || b == '-' ? static_cast<uint8_t>(' ') : b));
    }
    Replace(std::string(1, static_cast<char>(kSharpS)), "ss", SearchFlag::kAll | SearchFlag::kExact);
    static const char* const kNumerals[][2] = {{"iv", "4"}, {"iii", "3"}, {"ii", "2"}, {"i", "1"}};
    for (const auto& numeral : kNumerals)
        Replace(numeral[0], numeral[1], SearchFlag::kAll | SearchFlag::kWholeWords);
    for (const char* blank : {" ", "\n", "\r"})
        Replace(blank, "", SearchFlag::kAll);
}

bool DynString::EndsWith(const DynString& other) const {
    const std::string& tail = other.text_;
    return tail.size() <= text_.size() && text_.compare(text_.size() - tail.size(), tail.size(), tail) == 0;
}

int32_t DynString::TrailingNumber(bool cut) {
    size_t digits = text_.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text_[digits - 1])))
        --digits;
    if (digits == text_.size() || digits < 2 || text_[digits - 1] != ' ' || text_.size() - digits > kLongestNumber)
        return 0;
    const auto number = static_cast<int32_t>(std::stol(text_.substr(digits)));
    if (cut)
        text_.resize(digits - 1);
    return number;
}

void DynString::DecodeByteEscapes() {
    std::string decoded;
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] != '<') {
            decoded += text_[i];
            continue;
        }
        size_t end = i + 1;
        int value = 0;
        while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) {
            value = std::min(value * 10 + (text_[end] - '0'), kLargestByte + 1);
            ++end;
        }
        if (end < text_.size() && text_[end] == '>' && end > i + 1 && value > 0 && value <= kLargestByte) {
            decoded += static_cast<char>(value);
            i = end;
            continue;
        }
        // The byte that ended the candidate is copied with it, never read as a new escape.
        const size_t through = std::min(end, text_.size() - 1);
        decoded.append(text_, i, through - i + 1);
        i = through;
    }
    text_ = std::move(decoded);
}

DynString DynString::FitWidth(int32_t width) const {
    const auto shown = static_cast<size_t>(std::max(width, kNarrowestFit) - 1);
    if (text_.size() < shown)
        return DynString(text_ + std::string(shown - text_.size(), ' '));
    return DynString(text_.substr(0, shown - kEllipsisBytes) + kEllipsis);
}

int32_t DynString::StripFolders(int32_t n) {
    int32_t passed = 0;
    for (size_t at = text_.size(); at-- > 0;) {
        if (text_[at] != '/' && text_[at] != '\\' && text_[at] != ':')
            continue;
        ++passed;
        if (passed == n + 1) {
            text_.erase(0, at + 1);
            return passed;
        }
    }
    return passed;
}

std::vector<std::string> DynString::Fields(char separator) const {
    std::vector<std::string> fields;
    if (text_.empty())
        return fields;
    size_t start = 0;
    for (;;) {
        const size_t end = text_.find(separator, start);
        fields.push_back(text_.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

} // namespace vzp
