#pragma once
// Text written into XML: the five characters XML reserves as their entities.

#include <string>
#include <string_view>

// Each reserved character replaced once, by its entity; every other character as it is.
template <class Char> std::basic_string<Char> EscapeXml(std::basic_string_view<Char> text) {
    std::basic_string<Char> out;
    out.reserve(text.size());
    for (const Char c : text) {
        const char* entity = c == Char('&')    ? "&amp;"
                             : c == Char('<')  ? "&lt;"
                             : c == Char('>')  ? "&gt;"
                             : c == Char('"')  ? "&quot;"
                             : c == Char('\'') ? "&apos;"
                                               : nullptr;
        if (!entity)
            out += c;
        else
            for (; *entity != 0; ++entity)
                out += Char(*entity);
    }
    return out;
}
