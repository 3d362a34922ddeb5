/*
 * Translates articulation definitions between the stored ArticDef and the two record layouts
 * exchanged with plug-ins. Reading goes through Fill, which loads the definition and copies it out
 * through ToWide or ToOld; writing goes through FromWide or FromOld and ends in Save. Both
 * directions choose the layout by the same version comparison, so a caller must pass the same
 * pluginVersion both ways. Numbers are unsigned for the plug-in and cast to int16_t for the store,
 * so 0x8000 and above travel as negative values.
 */
#include "Mensor/File/Records/ArticDefPlugin.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"

#include <cstring>

namespace {

// Offsets of the 60-byte form: the characters as native 32-bit values, the words around them as stored.
constexpr int kWideMainChar = 0, kWideAltChar = 12, kWideFirstWords = 4, kWideFirstWordsEnd = 12, kWideSecondWords = 16,
              kWideSecondWordsEnd = 50;

// Needs sizeof(ArticDef) writable bytes. Bytes 4 to 11 and 16 to 49 keep their offsets, the
// characters fill 0 to 3 and 12 to 15, and everything from byte 50 on stays zero.
void ToWide(const ArticDef& def, uint8_t* out) {
    std::memset(out, 0, sizeof(ArticDef));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&def);
    const int32_t main = def.MainChar(), alt = def.AltChar();
    std::memcpy(out + kWideMainChar, &main, sizeof main);
    std::memcpy(out + kWideAltChar, &alt, sizeof alt);
    std::memcpy(out + kWideFirstWords, bytes + kWideFirstWords, kWideFirstWordsEnd - kWideFirstWords);
    std::memcpy(out + kWideSecondWords, bytes + kWideSecondWords, kWideSecondWordsEnd - kWideSecondWords);
}

// Input bytes from 50 on are ignored; the new definition keeps its initial values there.
ArticDef FromWide(const uint8_t* in) {
    ArticDef def;
    auto* bytes = reinterpret_cast<uint8_t*>(&def);
    int32_t main = 0, alt = 0;
    std::memcpy(&main, in + kWideMainChar, sizeof main);
    std::memcpy(&alt, in + kWideAltChar, sizeof alt);
    std::memcpy(bytes + kWideFirstWords, in + kWideFirstWords, kWideFirstWordsEnd - kWideFirstWords);
    std::memcpy(bytes + kWideSecondWords, in + kWideSecondWords, kWideSecondWordsEnd - kWideSecondWords);
    def.SetMainChar(main);
    def.SetAltChar(alt);
    return def;
}

// Effects, fonts and sizes keep only their low byte, so just -128 to 127 survive a round trip
// through FromOld: a size of 200 comes back as -56.
ArticDefOld ToOld(const ArticDef& def) {
    TextEngineServices& text = Subsystem<TextEngineServices>();
    ArticDefOld old;
    // A character the font's code page cannot express becomes '?'.
    const auto code = [&](int32_t character, int16_t font) {
        // Zero means no character and must stay zero; without this test an empty symbol could turn
        // into '?'.
        if (character == 0)
            return uint8_t{0};
        const uint8_t byte = text.UnicodeToFontChar(static_cast<uint32_t>(character), font);
        return byte != 0 ? byte : static_cast<uint8_t>('?');
    };
    old.SetByte(ArticDefOld::kMainChar, code(def.MainChar(), def.fontMain));
    old.SetByte(ArticDefOld::kMainEfx, static_cast<uint8_t>(def.efxMain));
    old.SetByte(ArticDefOld::kMainFont, static_cast<uint8_t>(def.fontMain));
    old.SetByte(ArticDefOld::kMainSize, static_cast<uint8_t>(def.sizeMain));
    old.w[5] = static_cast<int16_t>(def.flags);
    old.SetByte(ArticDefOld::kAltChar, code(def.AltChar(), def.fontAlt));
    old.SetByte(ArticDefOld::kAltEfx, static_cast<uint8_t>(def.efxAlt));
    old.SetByte(ArticDefOld::kAltFont, static_cast<uint8_t>(def.fontAlt));
    old.SetByte(ArticDefOld::kAltSize, static_cast<uint8_t>(def.sizeAlt));
    old.w[8] = def.xOffsetMain;
    old.w[9] = def.yOffsetMain;
    old.w[10] = def.placement11;
    old.w[11] = static_cast<int16_t>(def.flags2);
    // Copies ten words as one block into w[14] to w[23], so the ten fields from xOffsetAlt on must
    // stay adjacent and in this order in ArticDef.
    std::memcpy(old.w + 14, &def.xOffsetAlt, 10 * sizeof(int16_t));
    return old;
}

ArticDef FromOld(const ArticDefOld& old) {
    ArticDef def;
    def.FromOld(old, false);
    // The plug-in's bytes are signed.
    const auto s = [&](int at) { return static_cast<int16_t>(static_cast<int8_t>(old.Byte(at))); };
    // These assignments replace what def.FromOld set, with sign extension: a font byte of 0xFF
    // becomes -1, not 255.
    def.fontMain = s(ArticDefOld::kMainFont);
    def.sizeMain = s(ArticDefOld::kMainSize);
    def.efxMain = static_cast<uint16_t>(s(ArticDefOld::kMainEfx));
    def.fontAlt = s(ArticDefOld::kAltFont);
    def.sizeAlt = s(ArticDefOld::kAltSize);
    def.efxAlt = static_cast<uint16_t>(s(ArticDefOld::kAltEfx));
    // Comes after the fonts have their final values, because the 8-bit codes belong to those
    // fonts.
    def.ConvertCharsToUnicode();
    return def;
}

// The buffer must fit the layout of the version: 0x10FFFFFF still gets the old one, 0x11000000 the
// wide one. It is left untouched when the load fails.
bool Fill(uint16_t number, void* record, uint32_t pluginVersion) {
    ArticDef def;
    if (!def.Load(static_cast<int16_t>(number)))
        return false;
    if (pluginVersion >= kPluginWideArticDefVersion) {
        ToWide(def, static_cast<uint8_t*>(record));
    } else {
        const ArticDefOld old = ToOld(def);
        std::memcpy(record, &old, sizeof old);
    }
    return true;
}

} // namespace

bool LoadArticDefForPlugin(uint16_t number, void* record, uint32_t pluginVersion) {
    if (!record)
        return ArticDefExists(static_cast<int16_t>(number));
    return Fill(number, record, pluginVersion);
}

bool SaveArticDefFromPlugin(uint16_t number, const void* record, uint32_t pluginVersion) {
    ArticDef def;
    if (record && pluginVersion >= kPluginWideArticDefVersion) {
        def = FromWide(static_cast<const uint8_t*>(record));
    } else if (record) {
        ArticDefOld old;
        std::memcpy(&old, record, sizeof old);
        def = FromOld(old);
    }
    // Whatever was stored under this number is replaced, also when no record was passed.
    def.Save(static_cast<int16_t>(number));
    return true;
}

// The chosen number goes back through the reference. Any other number is used as given, even if a
// definition already has it.
bool CreateArticDefFromPlugin(uint16_t& number, const void* record, uint32_t pluginVersion) {
    if (number == kPluginNewArticDef)
        number = GetFreeOtherCmper(OtherTag::ArticDef, 1, 0xFFFF, true);
    return SaveArticDefFromPlugin(number, record, pluginVersion);
}

bool DeleteArticDefForPlugin(uint16_t number) {
    // Must be asked before the deletion, or the answer would no longer tell what was there.
    const bool existed = ArticDefExists(static_cast<int16_t>(number));
    DeleteArticDef(static_cast<int16_t>(number));
    return existed;
}

bool NextArticDefForPlugin(uint16_t& number, void* record, uint32_t pluginVersion) {
    // Steps a copy, so the caller's number is unchanged when the walk ends.
    auto n = static_cast<int16_t>(number);
    if (!NextArticDefNumber(n))
        return false;
    number = static_cast<uint16_t>(n);
    return !record || Fill(number, record, pluginVersion);
}

bool PreviousArticDefForPlugin(uint16_t& number, void* record, uint32_t pluginVersion) {
    auto n = static_cast<int16_t>(number);
    if (!PreviousArticDefNumber(n))
        return false;
    number = static_cast<uint16_t>(n);
    return !record || Fill(number, record, pluginVersion);
}
