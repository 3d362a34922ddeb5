#include "Mensor/Util/DefaultFonts.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <array>

namespace {

using FontTable = std::array<MENSORFONT, kFontKindCount>;

constexpr int16_t kSerif = 2;
constexpr MENSORFONT kMusic{0, 24, 0};
constexpr MENSORFONT kNone{0, 0, 0};
constexpr MENSORFONT kText12{kSerif, 12, 0};
constexpr MENSORFONT kText10{kSerif, 10, 0};
constexpr MENSORFONT kText8{kSerif, 8, 0};
constexpr MENSORFONT kKind1At10{1, 10, 0};

constexpr FontTable MakeBuiltIn() {
    FontTable t{};
    for (MENSORFONT& f : t)
        f = kMusic;
    t[4] = kText12;
    t[6] = kKind1At10;
    t[7] = kText10;
    for (int k = 8; k <= 11; ++k)
        t[k] = kKind1At10;
    t[12] = {1, 18, 0};
    t[13] = {1, 11, 0};
    t[14] = kNone;
    t[15] = kText12;
    t[16] = {kSerif, 12, FontEffect::Italic};
    t[17] = {3, 36, 0};
    for (int k = 30; k <= 33; ++k)
        t[k] = kNone;
    t[39] = kNone;
    for (int k = 40; k <= 42; ++k)
        t[k] = kText12;
    return t;
}
constexpr FontTable kBuiltIn = MakeBuiltIn();

// The current table at start: the built-in one with smaller lyric-like kinds 40-42.
constexpr FontTable MakeInitial() {
    FontTable t = kBuiltIn;
    t[FontKind::Kind40] = kText10;
    t[FontKind::Kind41] = kText10;
    t[FontKind::Kind42] = kText8;
    return t;
}

FontTable currentFonts = MakeInitial();
FontGlobals fontGlobals;

void ResetFontGlobals() {
    currentFonts = MakeInitial();
    fontGlobals = FontGlobals{};
}
const GlobalReset resetFonts(ResetFontGlobals);

bool ValidKind(int kind) {
    return kind >= 0 && kind < kFontKindCount;
}

} // namespace

bool GetDefaultFont(int kind, MENSORFONT& font) {
    if (!ValidKind(kind))
        return false;
    font = currentFonts[kind];
    return true;
}

bool GetDefaultFont(int kind, int16_t& font, int16_t& size, uint16_t& efx) {
    MENSORFONT f;
    if (!GetDefaultFont(kind, f))
        return false;
    font = f.font;
    size = f.size;
    efx = f.efx;
    return true;
}

bool SetDefaultFont(int kind, int16_t font, int16_t size, uint16_t efx) {
    return StoreDefaultFont(kind, MENSORFONT{font, size, efx});
}

bool StoreDefaultFont(int kind, const MENSORFONT& font) {
    if (!ValidKind(kind))
        return false;
    currentFonts[kind] = font;
    return true;
}

MENSORFONT* CurrentDefaultFonts() {
    return currentFonts.data();
}

const MENSORFONT* BuiltInDefaultFonts() {
    return kBuiltIn.data();
}

void ResetDefaultFonts() {
    currentFonts = kBuiltIn;
    if (currentFonts[FontKind::MusicCompanion].size == 0)
        currentFonts[FontKind::MusicCompanion].size = currentFonts[FontKind::Music].size;
}

void UpgradeDefaultFontTable(MENSORFONT* table, int count) {
    count = std::min(count, kFontKindCount);
    if (!table || count <= FontKind::MusicCompanion)
        return;
    if (table[FontKind::MusicCompanion].size == 0)
        table[FontKind::MusicCompanion].size = table[FontKind::Music].size;
    // The entries an older document did not store read as zeros.
    if (count > FontKind::Kind42 && table[FontKind::Kind40].size == 0) {
        table[FontKind::Kind40] = kText10;
        table[FontKind::Kind41] = kText10;
        table[FontKind::Kind42] = kText8;
    }
    if (count > FontKind::Kind44 && table[FontKind::Kind43].size == 0) {
        table[FontKind::Kind43] = table[FontKind::Kind3];
        table[FontKind::Kind44] = table[FontKind::Kind26];
    }
}

FontGlobals& ProgramFonts() {
    return fontGlobals;
}
