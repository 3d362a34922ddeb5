#include "Mensor/Output/PostScriptTexts.h"

#include <cstdio>

namespace {
bool Printable(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}

// The escape of a character inside a PostScript string; octal of three digits, so that a digit after it is never
// read as part of it.
std::string Escaped(unsigned char c) {
    switch (c) {
    case '(':
    case ')':
    case '\\':
        return std::string{'\\', static_cast<char>(c)};
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (Printable(c))
        return std::string(1, static_cast<char>(c));
    char octal[5];
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    return octal;
}
} // namespace

std::string DscCommentLine(std::string_view keyword, std::string_view text) {
    std::string line(keyword);
    const size_t room = kDscLineLength > line.size() ? kDscLineLength - line.size() : 0;
    bool plain = text.empty() || text.front() != '(';
    for (char c : text)
        plain = plain && Printable(static_cast<unsigned char>(c));
    if (plain) {
        line += text.substr(0, room);
        return line;
    }
    if (room < 2)
        return line;
    line += '(';
    for (char c : text) {
        const std::string escaped = Escaped(static_cast<unsigned char>(c));
        // Room is kept for the closing parenthesis.
        if (line.size() + escaped.size() + 1 > kDscLineLength)
            break;
        line += escaped;
    }
    line += ')';
    return line;
}

std::string PostScriptNameOf(std::string_view text) {
    static constexpr std::string_view kDelimiters = "()<>[]{}/%";
    std::string name;
    for (char c : text)
        if (Printable(static_cast<unsigned char>(c)) && c != ' ' && kDelimiters.find(c) == std::string_view::npos)
            name += c;
    return name;
}
