#pragma once
// Syllables of a stored lyric: the least the text store needs until the text engine is built. A syllable ends
// at white space or a hyphen after visible characters, and at the end of the text; caret commands do not
// count. The underscore option of the lyrics does not exist yet.

#include "Mensor/File/TextStore.h"
#include "Mensor/Nutx/StrippedTextStream.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

inline uint16_t CountTextSyllables(uint16_t tag, uint16_t number) {
    ScvString bytes;
    if (!LoadText(tag, number, bytes))
        return 0;
    ScvUString wide{ScvStringUTF8(bytes)};
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(wide.GetText());
    uint16_t count = 0;
    bool open = false;
    for (char16_t c : plain.Units()) {
        if (c <= u' ' || c == u'-') {
            if (open)
                ++count;
            open = false;
        } else {
            open = true;
        }
    }
    return open ? static_cast<uint16_t>(count + 1) : count;
}
