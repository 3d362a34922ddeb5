/*
 * Converts font names between two spellings by whole-name lookup, and writes effect and size
 * descriptions into caller-supplied buffers. Both description functions build their text piece by
 * piece through AppendCut, which keeps the buffer terminated and tracks the length. Effect names
 * come from the string resources first and from the English table otherwise.
 */
#include "Mensor/Util/FontTexts.h"

#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/StringResources.h"

#include <cstdio>
#include <cstring>

namespace {

struct SpacedName {
    const char* runTogether;
    const char* spaced;
};
constexpr SpacedName kEngravingFonts[] = {
    {"BurinetFontExtras", "Burinet Font Extras"}, {"BurinetFontSet", "Burinet Font Set"},
    {"BurinetTextH", "Burinet Text H"},           {"BurinetTextNCS", "Burinet Text NCS"},
    {"BurinetTextT", "Burinet Text T"},           {"BurinetTime", "Burinet Time"},
};

constexpr int kFirstEffectIndex = 1;
constexpr int kLastEffectIndex = 9;
constexpr int kPlainEffectIndex = 1;
// The first entry belongs to index 1, so bit b of an effects word is found at entry b + 1. The
// empty entries hold the places of bits 3 and 4; removing them would shift the later names.
constexpr const char* kEffectNames[] = {"plain", "bold",      "italic",   "underline", "",
                                        "",      "strikeout", "absolute", "hidden"};
constexpr int kTextLength = 256;

// Appends text to buffer after used characters, cutting it to what fits; the new length.
int AppendCut(char* buffer, int length, int used, const char* text) {
    if (!buffer || length <= 0)
        return 0;
    // One place is kept for the terminator. With length 6 and "bold" already written, the room is
    // 1: a blank still fits, and the next name is cut to nothing.
    int room = length - 1 - used;
    int n = static_cast<int>(std::strlen(text));
    if (n > room)
        n = room > 0 ? room : 0;
    std::memcpy(buffer + used, text, static_cast<size_t>(n));
    buffer[used + n] = 0;
    return used + n;
}

} // namespace

std::string NormalizeBurinetName(const std::string& name, bool toSpaced) {
    for (const SpacedName& n : kEngravingFonts) {
        if (name == (toSpaced ? n.runTogether : n.spaced))
            return toSpaced ? n.spaced : n.runTogether;
    }
    return name;
}

void NormalizeBurinetName(char* name, int size, bool toSpaced) {
    if (!name || size <= 0)
        return;
    // The length is bounded by size, so a name that fills the buffer without a terminator is not
    // read past its end.
    std::string normal = NormalizeBurinetName(std::string(name, strnlen(name, static_cast<size_t>(size))), toSpaced);
    // The comparison is strict because the terminator is copied too.
    if (static_cast<int>(normal.size()) < size)
        std::memcpy(name, normal.c_str(), normal.size() + 1);
}

const char* EffectName(int index) {
    if (index < kFirstEffectIndex || index > kLastEffectIndex)
        return "";
    return kEffectNames[index - kFirstEffectIndex];
}

std::string EffectDisplayName(int index) {
    // An index without a name returns before any resource is looked up.
    if (*EffectName(index) == 0)
        return "";
    char text[kTextLength] = {};
    // The texts of the effect names follow the plain effect's, from index 1.
    LoadStringResourceA(LibraryString::FontEffectPlain + static_cast<unsigned>(index - kFirstEffectIndex), text,
                        kTextLength);
    // The array starts zeroed, so if no text is loaded the first character is 0 and the English
    // name is used.
    return text[0] ? text : EffectName(index);
}

int EffectsText(uint16_t effects, char* buffer, int length) {
    // Appending an empty text terminates the buffer before anything else is written.
    int used = AppendCut(buffer, length, 0, "");
    // Absolute concerns the size and is shown by SizeText; a word holding only that bit therefore
    // reads as plain.
    effects &= static_cast<uint16_t>(~FontEffect::Absolute);
    if (effects == 0)
        return AppendCut(buffer, length, used, EffectDisplayName(kPlainEffectIndex).c_str());
    for (int bit = 0; bit < 16; ++bit) {
        if (!(effects & (1u << bit)))
            continue;
        std::string name = EffectDisplayName(bit + 2);
        // Skipping nameless bits before the blank is added avoids doubled separators. With the
        // English names, effects 5 (bits 0 and 2) gives "bold underline".
        if (name.empty())
            continue;
        if (used > 0)
            used = AppendCut(buffer, length, used, " ");
        used = AppendCut(buffer, length, used, name.c_str());
    }
    return used;
}

int SizeText(int16_t size, uint16_t effects, char* buffer, int length) {
    char text[kTextLength];
    std::snprintf(text, sizeof text, "%d", size);
    int used = AppendCut(buffer, length, 0, text);
    if (effects & FontEffect::Absolute) {
        char marker[kTextLength] = {};
        LoadStringResourceA(LibraryString::AbsoluteSizeMarker, marker, kTextLength);
        used = AppendCut(buffer, length, used, " ");
        used = AppendCut(buffer, length, used, marker);
    }
    return used;
}
