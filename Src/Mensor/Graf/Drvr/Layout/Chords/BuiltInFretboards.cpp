#include "Mensor/Graf/Drvr/Layout/Chords/BuiltInFretboards.h"

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBuiltInRoots = 12;
constexpr int kGuitarStrings = 6;
constexpr int kBuiltInFrets = 4;

constexpr uint8_t kLegacyCharacters[kBuiltInChordTypes][kBuiltInRoots] = {
    {97, 119, 98, 99, 118, 100, 114, 101, 102, 116, 103, 121},
    {65, 87, 66, 67, 86, 68, 82, 69, 70, 84, 71, 89},
    {140, 183, 186, 141, 195, 182, 168, 142, 196, 160, 169, 180},
    {129, 227, 245, 130, 215, 235, 229, 228, 236, 230, 237, 231},
    {72, 85, 63, 60, 62, 75, 79, 73, 76, 80, 58, 123},
    {104, 117, 47, 44, 46, 107, 111, 105, 108, 112, 59, 91},
    {250, 159, 214, 178, 179, 251, 191, 148, 194, 185, 201, 210},
    {238, 232, 192, 248, 249, 240, 175, 233, 241, 184, 242, 211},
    {113, 138, 110, 122, 120, 115, 252, 106, 109, 93, 39, 92},
    {207, 139, 150, 189, 197, 167, 254, 198, 181, 212, 190, 199},
    {188, 208, 173, 193, 170, 163, 162, 176, 164, 166, 165, 187},
    {226, 209, 177, 218, 219, 220, 221, 222, 223, 224, 161, 225},
    {81, 128, 78, 90, 88, 83, 255, 74, 77, 125, 34, 124},
    {206, 204, 246, 243, 244, 234, 253, 239, 247, 213, 174, 200},
    {203, 137, 158, 216, 133, 147, 143, 145, 205, 152, 132, 156},
    {136, 135, 157, 149, 154, 146, 131, 144, 155, 151, 153, 134},
};

// Six marks for strings 6 down to 1 ('-' none, 'o' open, 'x' muted, a digit a dot in that fret space), led by
// "[p]" when the diagram starts above the nut at fret p and followed by "bL-H/f" for a barre.
constexpr const char* kBuiltInDiagrams[kBuiltInChordTypes][kBuiltInRoots] = {
    // 0 major
    {"- o 2 2 2 o", "- 1 3 3 3 1 b1-5/0", "- 2 4 4 4 2 b1-5/1", "- 3 2 o 1 o", "[4] - 1 3 3 3 1 b1-5/0", "- - o 2 3 2",
     "- - 1 3 4 3", "o 2 2 1 o o", "1 3 3 2 1 1 b1-6/0", "2 4 4 3 2 2 b1-6/1", "3 2 o o o 3", "[4] 1 3 3 2 1 1 b1-6/0"},
    // 1 minor
    {"- o 2 2 1 o", "- 1 3 3 2 1 b1-5/0", "- 2 4 4 3 2 b1-5/1", "[3] - 1 3 3 2 1 b1-5/0", "[4] - 1 3 3 2 1 b1-5/0",
     "- - o 2 3 1", "- - 1 3 4 2", "o 2 2 o o o", "1 3 3 1 1 1 b1-6/0", "2 4 4 2 2 2 b1-6/1", "[3] 1 3 3 1 1 1 b1-6/0",
     "[4] 1 3 3 1 1 1 b1-6/0"},
    // 2 augmented
    {"- o 3 2 2 -", "[3] 4 3 2 1 1 - b2-3/0", "- 2 1 o o -", "- 3 2 1 1 - b2-3/0", "- 4 3 2 2 - b2-3/1", "- - o 3 3 2",
     "[4] - 3 2 1 1 - b2-3/0", "o 3 2 1 1 o", "1 x 3 2 2 1", "2 x 4 3 3 2", "3 2 1 o o -", "4 3 2 1 1 - b2-3/0"},
    // 3 seventh
    {"- o 2 o 2 o", "- 1 3 1 3 1 b1-5/0", "- 2 1 2 o 2", "- 3 2 3 1 o", "- 4 3 4 2 -", "- - o 2 1 2", "- - 1 3 2 3",
     "o 2 o 1 o o", "1 3 1 2 1 1 b1-6/0", "2 4 2 3 2 2 b1-6/1", "3 2 o o o 1", "[4] 1 3 1 2 1 1 b1-6/0"},
    // 4 major seventh
    {"- o 2 1 2 o", "- 1 3 2 3 1 b1-5/0", "- 2 4 3 4 2 b1-5/1", "- 3 2 o o o", "[4] - 1 3 2 3 1 b1-5/0",
     "- - o 2 2 2 b1-3/1", "- - 1 3 3 3 b1-3/2", "o x 2 4 4 4 b1-3/3", "1 x 2 2 1 -", "2 x 3 3 2 -", "3 x 4 4 3 -",
     "[4] 1 x 2 2 1 -"},
    // 5 minor seventh
    {"- o 2 o 1 o", "- 1 3 1 2 1 b1-5/0", "- 2 o 2 o 2", "[3] - 1 3 1 2 1 b1-5/0", "[4] - 1 3 1 2 1 b1-5/0",
     "- - o 2 1 1", "- - 1 3 2 2", "o 2 2 o 3 o", "1 x 1 1 1 -", "2 x 2 2 2 -", "3 x 3 3 3 -", "[4] 1 x 1 1 1 -"},
    // 6 diminished seventh
    {"- o 1 2 1 2", "- 1 2 o 2 -", "- 2 3 1 3 -", "- 3 4 2 4 -", "[3] - 2 3 1 3 -", "- - o 1 o 1", "- - 1 2 1 2",
     "o 1 2 o 2 o", "1 x o 1 o 1", "2 x 1 2 1 -", "3 x 2 3 2 -", "[3] 2 x 1 2 1 -"},
    // 7 seventh, sharp fifth
    {"- o 3 o 2 -", "- 1 x 1 3 2", "- 2 x 2 4 3", "[3] - 1 x 1 3 2", "[4] - 1 x 1 3 2", "- - o 3 1 2", "- - 1 4 2 3",
     "o 3 o 1 1 o", "1 x 1 2 2 -", "2 x 2 3 3 -", "3 x 3 4 4 -", "[4] 1 x 1 2 2 -"},
    // 8 sixth
    {"- o 2 2 2 2 b1-4/1", "- 1 3 o 3 -", "- 2 1 1 o 2", "- 3 2 2 1 -", "- 4 3 3 2 -", "- - o 2 o 2",
     "- - 1 3 1 3 b2-4/0", "o 2 2 1 2 o", "1 x o 2 1 -", "2 x 1 3 2 -", "3 2 o o o o", "[3] 2 x 1 3 2 -"},
    // 9 ninth
    {"[4] 2 1 2 1 2 - b3-5/0", "- 1 o 1 1 -", "- 2 1 2 2 2 b1-3/1", "- 3 2 3 3 3 b1-3/2", "- 4 3 4 4 4 b1-3/3",
     "[4] - 2 1 2 2 2 b1-3/1", "- - 1 o 2 1", "o 2 x 1 3 2", "1 3 1 2 1 3 b1-6/0", "2 1 2 1 2 - b3-5/0", "3 x 3 2 o -",
     "[3] 2 1 2 1 2 - b3-5/0"},
    // 10 suspended fourth
    {"- o 2 2 3 o", "- 1 3 3 4 1 b1-5/0", "- 2 4 4 o o", "- 3 3 o 1 -", "[4] - 1 3 3 4 1 b1-5/0", "- - o 2 3 3",
     "- - 1 3 4 4 b1-2/3", "o 2 2 2 o o", "1 3 3 3 1 1 b1-6/0", "2 4 4 4 2 2 b1-6/1", "3 x o o 1 3",
     "[4] 1 3 3 3 1 1 b1-6/0"},
    // 11 seventh, suspended fourth
    {"- o 2 o 3 o", "- 1 3 1 4 1 b1-5/0", "- 2 2 2 o 2", "- 3 3 3 1 -", "- 4 4 4 2 -", "- - o 2 1 3", "- - 1 3 2 4",
     "o 2 o 2 o o", "1 3 1 3 1 1 b1-6/0", "2 4 2 4 2 2 b1-6/1", "3 x o o 1 1", "[4] 1 3 1 3 1 1 b1-6/0"},
    // 12 minor sixth
    {"- o 2 2 1 2", "- 1 3 o 2 -", "- 2 x 1 3 2", "- 3 x 2 4 3", "[3] - 2 x 1 3 2", "- - o 2 o 1", "- - 1 3 1 2",
     "o 2 2 o 2 o", "1 x o 1 1 -", "2 x 1 2 2 -", "3 x 2 3 3 -", "[3] 2 x 1 2 2 -"},
    // 13 added ninth or suspended second
    {"- o 2 2 o o", "- 1 3 3 1 1 b1-5/0", "- 2 4 4 2 2 b1-5/1", "- 3 2 o 3 -", "[4] - 1 3 3 1 1 b1-5/0", "- - o 2 3 o",
     "- - 1 3 4 1", "o 2 4 1 o o", "1 x 3 2 1 3", "2 x 4 1 2 -", "3 x o 2 o 3", "4 x 1 3 4 -"},
    // 14 minor seventh, flat fifth
    {"- o 1 2 1 3", "- 1 2 1 2 -", "- 2 3 2 3 -", "- 3 4 3 4 -", "[4] - 1 2 1 2 -", "- - o 1 1 1 b1-3/0",
     "- - 1 2 2 2 b1-3/1", "o x 2 3 3 3 b1-3/2", "1 x 1 1 o -", "2 x 2 2 1 -", "3 x 3 3 2 -", "[3] 2 x 2 2 1 -"},
    // 15 seventh, sharp ninth
    {"[4] 2 1 2 2 2 - b2-4/1", "- 1 o 1 2 -", "- 2 1 2 3 -", "- 3 2 3 4 -", "- 4 3 4 o o", "[4] - 2 1 2 3 -",
     "- - 1 o 2 2 b1-2/1", "o x 2 1 3 3 b1-2/2", "1 x 3 2 4 4 b1-2/3", "[2] 1 x 3 2 4 4 b1-2/3",
     "[3] 1 x 3 2 4 4 b1-2/3", "[4] 1 x 3 2 4 4 b1-2/3"},
};

constexpr int kItemNameCharacters = 47;

} // namespace

int LegacyFretboardType(uint8_t character) {
    for (int type = 0; type < kBuiltInChordTypes; ++type)
        for (int root = 0; root < kBuiltInRoots; ++root)
            if (kLegacyCharacters[type][root] == character)
                return type;
    return 0;
}

void Fretboard::BuildBuiltIn(int type, int root) {
    Fretboard& d = *this;
    d.cells.SetSize(0);
    d.barres.SetSize(0);
    d.fretFlags = static_cast<uint16_t>(d.fretFlags & ~Fretboard::kAboveNut);
    d.numFrets = kBuiltInFrets;
    if (type < 0 || type >= kBuiltInChordTypes || root < 0 || root >= kBuiltInRoots)
        return;
    const char* p = kBuiltInDiagrams[type][root];
    if (*p == '[') {
        d.fretNum = static_cast<int16_t>(std::atoi(p + 1));
        d.fretFlags |= Fretboard::kAboveNut;
        p = std::strchr(p, ']') + 1;
    }
    char marks[kGuitarStrings] = {};
    for (int s = kGuitarStrings; s >= 1; --s) {
        while (*p == ' ')
            ++p;
        marks[s - 1] = *p++;
    }
    for (int s = 1; s <= kGuitarStrings; ++s) {
        const char m = marks[s - 1];
        if (m == 'o')
            d.AddCell(s, 0, 0, SVFretCell::kOpen);
        else if (m == 'x')
            d.AddCell(s, 0, 0, SVFretCell::kMuted);
        else if (std::isdigit(static_cast<unsigned char>(m)))
            d.AddCell(s, m - '0', 0, SVFretCell::kDot);
    }
    if (const char* b = std::strchr(p, 'b')) {
        int lo = 0, hi = 0, fret = 0;
        if (std::sscanf(b, "b%d-%d/%d", &lo, &hi, &fret) == 3)
            d.AddBarre(lo, hi, fret);
    }
}

void CreateFretGroupFromBuiltIns(const ChordAssign& chord, uint8_t character) {
    const uint16_t group = chord.GetFretGroupID();
    FretItem item;
    if (group == ChordAssign::kLowercaseGroup || group == ChordAssign::kUppercaseGroup) {
        ScvUString name;
        LoadStringResourceToScvUString(group == ChordAssign::kLowercaseGroup ? LibraryString::FretPlaceholderLowercase
                                                                             : LibraryString::FretPlaceholderUppercase,
                                       name);
        item.SetName(name);
    } else {
        char text[kItemNameCharacters + 1];
        SuffixPlainText(chord.suffix, text, sizeof text);
        item.SetName(ScvUString(text));
    }
    item.record.fretInstID = 1;
    item.Instrument().Load(1);
    const int type = LegacyFretboardType(character);
    for (int root = 0; root < kBuiltInRoots; ++root)
        item.Diagram(root).BuildBuiltIn(type, root);
    item.SaveAs(static_cast<int16_t>(group), 0, true);
}
