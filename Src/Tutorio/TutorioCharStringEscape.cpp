// URL and HTML escaping of the practice library's byte string.

#include "Tutorio/TutorioCharString.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace Tutorio {

namespace {

bool IsAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Bytes a URL carries as they are when a space is not written as '+'.
bool IsUrlSafe(unsigned char c) {
    return IsAlnum(c) || c == '*' || c == '-' || c == '.' || c == '@' || c == '_';
}

void AppendEscape(CharString& out, unsigned char c) {
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%.2X", unsigned(c));
    out += escape;
}

constexpr const char* kLineBreak = "<br>";

// The entity of every byte that is escaped: a name, or "" for the numeric form; null for a byte copied as it is.
std::array<const char*, 256> MakeEntityTable() {
    std::array<const char*, 256> t{};
    t['\n'] = t['\r'] = kLineBreak;
    t['"'] = "quot";
    t['&'] = "amp";
    t['<'] = "lt";
    t['>'] = "gt";
    for (int c = 127; c <= 159; ++c)
        t[size_t(c)] = "";
    t[134] = "dagger";
    t[135] = "Dagger";
    t[145] = "lsquo";
    t[146] = "rsquo";
    t[147] = "ldquo";
    t[148] = "rdquo";
    // The en dash of the ANSI code page; "shi" of old texts is no entity a browser knows.
    t[150] = "ndash";
    t[153] = "trade";
    static const char* const kLatin1[96] = {
        "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
        "laquo",  "not",    "",       "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
        "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
        "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
        "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
        "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
        "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
        "iacute", "icirc",  "iuml",   "",       "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
        "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
    for (int c = 160; c <= 255; ++c)
        t[size_t(c)] = kLatin1[c - 160];
    return t;
}

} // namespace

void CharString::URLEncode(CharString& out, const char* source, bool plusForSpace) {
    out = CharString();
    if (!source)
        return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(source); *p; ++p) {
        unsigned char c = *p;
        if (IsAlnum(c) || (!plusForSpace && IsUrlSafe(c)))
            out += char(c);
        else if (plusForSpace && c == ' ')
            out += '+';
        else
            AppendEscape(out, c);
    }
}

void CharString::URLDecode(CharString& out, const char* source) {
    out = CharString();
    if (!source)
        return;
    size_t n = std::strlen(source);
    for (size_t i = 0; i < n; ++i) {
        char c = source[i];
        if (c == '%') {
            // A '%' closer than two bytes to the end takes what is left.
            if (n - i < 3)
                break;
            char hex[4] = {'$', source[i + 1], source[i + 2], 0};
            long value = ParseNumber(hex);
            if (value != 0)
                out += char(value);
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
}

void CharString::HTMLEncode(CharString& out, const char* source, bool named) {
    static const std::array<const char*, 256> kEntities = MakeEntityTable();
    out = CharString();
    if (!source)
        return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(source); *p; ++p) {
        const char* entity = kEntities[*p];
        if (!entity) {
            out += char(*p);
        } else if (named && entity[0] == '<') {
            out += entity;
        } else if (named && entity[0] != '\0') {
            out += '&';
            out += entity;
            out += ';';
        } else {
            char numeric[8];
            std::snprintf(numeric, sizeof numeric, "&#%u;", unsigned(*p));
            out += numeric;
        }
    }
}

} // namespace Tutorio
