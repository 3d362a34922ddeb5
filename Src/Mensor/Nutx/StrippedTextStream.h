#pragma once
// The plain characters of a caret text: the least the text store needs until the text streams are built.
// "^^" is one literal caret; a caret followed by a word drops the word and, when a '(' follows it, everything
// through the next ')' (to the end when there is none); any other caret is dropped alone.

#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinTypes.h"

#include <string>

class STRIPPED_TEXT_STREAM {
public:
    void SetTextW(const WCHAR* text) {
        units.clear();
        if (!text)
            return;
        for (const WCHAR* p = text; *p;) {
            if (*p != u'^') {
                units.push_back(*p++);
                continue;
            }
            if (p[1] == u'^') {
                units.push_back(u'^');
                p += 2;
                continue;
            }
            ++p;
            if (!IsLetter(*p))
                continue;
            while (IsLetter(*p))
                ++p;
            if (*p == u'(') {
                while (*p && *p != u')')
                    ++p;
                if (*p)
                    ++p;
            }
        }
    }
    int GetTextU(ScvUString& out) const {
        out = ScvUString(units.c_str(), static_cast<int>(units.size()));
        return static_cast<int>(units.size());
    }
    const std::u16string& Units() const { return units; }

private:
    static bool IsLetter(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    std::u16string units;
};
