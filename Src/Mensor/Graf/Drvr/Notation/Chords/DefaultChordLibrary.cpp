#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/BuiltInFretboards.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Notation/ColumnPass.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The chord symbol font: its suffix elements are two points smaller.
constexpr int32_t kLibraryChordFontKind = 4;
constexpr int16_t kSuffixSizeStep = 2;
// Without a drawing context a character is taken as this share of its font size wide (MVPU: 4 a point).
constexpr double kEstimatedAdvance = 0.55;
constexpr int kLibraryMvpuPerPoint = 4;
constexpr int kNoBuiltInType = -1;

struct LibrarySuffix {
    // Letters are characters, digits numbers; 'b' and '#' before a number are its flat and sharp prefixes.
    const char* text;
    // The semitones above the root it plays.
    int16_t notes[6];
    // The built-in chord type of its diagrams.
    int type;
};

constexpr LibrarySuffix kLibrary[] = {
    {"m", {3, 7}, 1},
    {"7", {4, 7, 10}, 3},
    {"m7", {3, 7, 10}, 5},
    {"maj7", {4, 7, 11}, 4},
    {"sus4", {5, 7}, 10},
    {"7sus4", {5, 7, 10}, 11},
    {"6", {4, 7, 9}, 8},
    {"m6", {3, 7, 9}, 12},
    {"9", {4, 7, 10, 14}, 9},
    {"add9", {4, 7, 14}, 13},
    {"aug", {4, 8}, 2},
    {"dim", {3, 6}, kNoBuiltInType},
    {"dim7", {3, 6, 9}, 6},
    {"m7b5", {3, 6, 10}, 14},
    {"7#5", {4, 8, 10}, 7},
    {"7#9", {4, 7, 10, 15}, 15},
    {"7b9", {4, 7, 10, 13}, kNoBuiltInType},
    {"maj9", {4, 7, 11, 14}, kNoBuiltInType},
    {"m9", {3, 7, 10, 14}, kNoBuiltInType},
    {"sus2", {2, 7}, kNoBuiltInType},
};
// The diagrams of chords without a suffix: major for uppercase roots, minor for lowercase ones.
constexpr int kMajorType = 0, kMinorType = 1;

} // namespace

int32_t MeasureSuffixElementWidth(const ChordSuffix& e) {
    const MENSORFONT font = e.Font();
    if (EGraphicsContext* c = CurrentContext()) {
        const MENSORFONT saved = GetCurrentFont();
        SetCurrentFont(font);
        float width = 0;
        if (e.flags & ChordSuffix::kNumber) {
            const std::string digits = std::to_string(e.Character());
            for (char d : digits)
                width += GetCharWidth(*c, d, 1);
        } else {
            width = GetCharWidth(*c, e.Character(), 1);
        }
        SetCurrentFont(saved);
        if (width > 0)
            return static_cast<int32_t>(std::lround(width));
    }
    const int characters =
        (e.flags & ChordSuffix::kNumber) ? static_cast<int>(std::to_string(e.Character()).size()) : 1;
    return static_cast<int32_t>(std::lround(characters * font.size * kLibraryMvpuPerPoint * kEstimatedAdvance));
}

MENSORFONT DefaultSuffixFont() {
    MENSORFONT font = DefaultFontOfKind(kLibraryChordFontKind);
    font.size = static_cast<int16_t>(std::max(font.size - kSuffixSizeStep, 1));
    return font;
}

namespace {

void AppendLibrarySuffix(int16_t id, const LibrarySuffix& suffix) {
    const MENSORFONT font = DefaultSuffixFont();
    int32_t x = 0;
    uint16_t prefix = 0;
    for (const char* p = suffix.text; *p;) {
        ChordSuffix e;
        e.SetFont(font);
        e.xOffset = static_cast<int16_t>(x);
        if ((*p == 'b' || *p == '#') && std::isdigit(static_cast<unsigned char>(p[1]))) {
            prefix = *p == 'b' ? ChordSuffix::kFlatPrefix : ChordSuffix::kSharpPrefix;
            ++p;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            e.SetCharacter(static_cast<int32_t>(std::strtol(p, &end, 10)));
            e.flags = static_cast<uint16_t>(ChordSuffix::kNumber | prefix);
            p = end;
            prefix = 0;
        } else {
            e.SetCharacter(static_cast<unsigned char>(*p++));
        }
        AppendSuffixElement(e, id);
        x += MeasureSuffixElementWidth(e);
    }
    int count = 0;
    while (count < 6 && suffix.notes[count] != 0)
        ++count;
    SaveSuffixPlaybackNotes(id, suffix.notes, count);
}

// Item 0 of the group with the built-in diagrams of the chord type for every root.
void SaveBuiltInGroup(uint16_t group, int type, const ScvUString& name) {
    FretItem item;
    item.SetName(name);
    for (int root = 0; root < kFretRoots; ++root) {
        Fretboard& d = item.Diagram(root);
        d.BuildBuiltIn(type, root);
        d.fretFlags |= Fretboard::kEntered;
    }
    item.SaveAs(static_cast<int16_t>(group), 0, true);
}

} // namespace

int CreateDefaultChordLibrary() {
    if (LastSuffixID() != 0)
        return 0;
    // The elements are placed after each other by their widths in the chord font.
    const SpacingMeasuringSession measuring(false);
    if (!FretStyleExists(GetDefaultFretStyle())) {
        FretStyle style;
        style.SaveAs(GetDefaultFretStyle(), false);
    }
    if (!FretInstExists(GetDefaultFretInst())) {
        FretInst guitar;
        guitar.SaveAs(GetDefaultFretInst(), false);
    }
    int made = 0;
    for (const LibrarySuffix& suffix : kLibrary) {
        const int16_t id = NewSuffixID();
        if (id == 0)
            break;
        AppendLibrarySuffix(id, suffix);
        ++made;
        if (suffix.type != kNoBuiltInType)
            SaveBuiltInGroup(static_cast<uint16_t>(id), suffix.type, ScvUString(suffix.text));
    }
    ScvUString name;
    LoadStringResourceToScvUString(LibraryString::FretPlaceholderUppercase, name);
    SaveBuiltInGroup(ChordAssign::kUppercaseGroup, kMajorType, name);
    LoadStringResourceToScvUString(LibraryString::FretPlaceholderLowercase, name);
    SaveBuiltInGroup(ChordAssign::kLowercaseGroup, kMinorType, name);
    return made;
}
