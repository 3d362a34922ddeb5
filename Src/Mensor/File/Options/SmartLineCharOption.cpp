/*
 * Gives out the wiggle entry of the current music-character table, raw for editing or with a 0
 * read as '~'.
 */
#include "Mensor/File/Options/SmartLineCharOption.h"

#include "Mensor/File/Options/MusicCharacters.h"

namespace {
constexpr uint32_t kDefaultSmartLineChar = '~';
} // namespace

int32_t& SmartLineCharOption() {
    return GetMusicCharacters()[symWiggleChar];
}

uint32_t GetSmartLineChar() {
    const int32_t stored = SmartLineCharOption();
    return stored ? static_cast<uint32_t>(stored) : kDefaultSmartLineChar;
}
