/*
 * Two constant clef tables are built at compile time, and the music font's face name picks between
 * them. Font start-up remembers the chosen table and copies its rows into the document options,
 * where GetClefDef reads them. Later changes to the options therefore leave the remembered table
 * as it was.
 */
#include "Mensor/File/ClefDef.h"

#include "Mensor/File/DocumentOptions.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr uint16_t kTablatureClefFlags = 5;

// Fields not passed here keep their defaults, so every factory row has baseAdjust 0.
constexpr ClefDef Row(int16_t adjust, uint32_t clefChar, int16_t clefYdisp, uint16_t flag = 0) {
    ClefDef def;
    def.adjust = adjust;
    def.clefChar = clefChar;
    def.clefYdisp = clefYdisp;
    def.flag = flag;
    return def;
}

// The position of a row is its clef index, so reordering rows changes what a stored index means.
constexpr std::array<ClefDef, kClefCount> kFactory = {
    Row(-10, 38, -6),
    Row(-4, 66, -4),
    Row(-2, 66, -2),
    Row(2, 63, -2),
    Row(-10, 214, -4),
    Row(-3, 86, -6),
    Row(9, 116, -2),
    Row(0, 63, -4),
    Row(-12, 38, -8),
    Row(0, 66, 0),
    Row(-6, 66, -6),
    Row(-8, 66, -8),
    Row(-10, 139, -6),
    Row(-17, 160, -6),
    Row(-5, 230, -2),
    Row(-10, 0, -6),
    Row(-10, 0, 0, kTablatureClefFlags),
    Row(-10, 0, 0, kTablatureClefFlags),
};

// The baselines of the clefs in a "Sonata" music font (1/64 MVPU); the other fields are the factory rows'.
constexpr int16_t kSonataBaseAdjust[kClefCount] = {-1536, -3072, -3072, -4608, -3072, 0, 0, -4608, -1536,
                                                   -3072, -3072, -3072, -3072, 0,     0, 0, 0,     0};

constexpr std::array<ClefDef, kClefCount> SonataTable() {
    std::array<ClefDef, kClefCount> table = kFactory;
    for (int k = 0; k < kClefCount; ++k)
        table[k].baseAdjust = kSonataBaseAdjust[k];
    return table;
}
constexpr std::array<ClefDef, kClefCount> kSonata = SonataTable();

bool IsSonataFace(const char* face) {
    static constexpr char kSonata[] = "sonata";
    if (!face)
        return false;
    // sizeof counts the terminator, 7 in all, so k runs 0 to 5 and "SONATA Two" matches. The cast
    // is needed because tolower is undefined for negative char values.
    for (size_t k = 0; k + 1 < sizeof kSonata; ++k)
        if (std::tolower(static_cast<unsigned char>(face[k])) != kSonata[k])
            return false; // the face's end (0) never equals a letter
    return true;
}

// Points at one of the two static tables, so it never dangles.
const ClefDef* startUpTable = kFactory.data();
const GlobalReset startUpTableReset([] { startUpTable = kFactory.data(); });

} // namespace

bool IsValidClefIndex(int32_t clef) {
    return clef >= 0 && clef < kClefCount;
}

const ClefDef& GetFactoryClefDef(int32_t clef) {
    return kFactory[IsValidClefIndex(clef) ? clef : 0];
}

const ClefDef& GetClefDef(int32_t clef) {
    return GetDocOptions().clefDefs[IsValidClefIndex(clef) ? clef : 0];
}

const ClefDef* BuiltInClefDefs(const char* musicFace) {
    return IsSonataFace(musicFace) ? kSonata.data() : kFactory.data();
}

// Overwrites all eighteen rows in the options, including any edited there.
void CopyFontDependentOptionTable(const char* musicFace) {
    startUpTable = BuiltInClefDefs(musicFace);
    std::copy_n(startUpTable, kClefCount, GetDocOptions().clefDefs);
}

const ClefDef* StartUpClefDefs() {
    return startUpTable;
}
