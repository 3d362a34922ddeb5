#include "Mensor/Graf/Drvr/Layout/Chords/ChordFretboard.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"

#include <algorithm>
#include <array>

namespace {

// Word 0 of an item's first incident names its fretted instrument.
constexpr uint16_t kItemMask = ChordAssign::kFretboardIndexMask;
// A diagram's key: item x 16 + the root index, 0 = A (C is 3).
constexpr int kRootIndexOfC = 3;
constexpr int kFretPitchClasses = 12;

// The diagram: a header {frets drawn, first fret, flags, cells, barres}, then cells and barres two to an incident.
struct DiagramWords {
    int16_t words[5] = {};
};
static_assert(sizeof(DiagramWords) == 10);
enum HeaderWord { kFretsDrawn = 0, kFirstFret = 1, kCells = 3, kBarres = 4 };
constexpr int kPairsPerIncident = 2;
// A cell: bits 11-15 its string, bits 0-10 its fret space (0: above the diagram); marks: 1 a dot, 2 an open string.
constexpr int kCellStringShift = 11;
constexpr uint16_t kCellFretMask = 0x07FF;
constexpr uint16_t kDotMark = 0x0001, kOpenString = 0x0002;
constexpr int kMaxStrings = 32;
constexpr int kHighestFrettedKey = 127;

} // namespace

uint16_t GetFretGroupID(const ChordAssign& chord) {
    return chord.GetFretGroupID();
}

int ChordFretboardKeys(const ChordAssign& chord, int rootPitchClass, uint8_t* keys, int maximum) {
    const uint16_t group = GetFretGroupID(chord);
    const int item = chord.fbData & kItemMask;
    const int capo = chord.IsCapoOn() ? chord.CapoFret() : 0;
    const int root =
        (((rootPitchClass - capo) % kFretPitchClasses + kFretPitchClasses) % kFretPitchClasses + kRootIndexOfC) %
        kFretPitchClasses;
    const auto c2 = static_cast<uint16_t>(item * kRootsPerItem + root);
    DiagramWords header;
    if (!LoadDetailInci(DetailTag::FretboardDiagram, group, c2, 0, &header))
        return 0;
    int16_t itemWords[kOtherInciWords] = {};
    const int16_t instrument =
        LoadOtherInci(OtherTag::FretGroup, group, static_cast<int16_t>(item * kItemIncidents), itemWords)
            ? itemWords[0]
            : GetDefaultFretInst();
    const FretInst fretted(instrument);
    // The fret each string sounds: -1 silent, 0 open.
    std::array<int, kMaxStrings + 1> fret;
    fret.fill(-1);
    const int first = std::max<int>(1, header.words[kFirstFret]) - 1;
    const int cells = std::max<int>(0, header.words[kCells]), barres = std::max<int>(0, header.words[kBarres]);
    const int cellIncidents = (cells + 1) / kPairsPerIncident;
    for (int k = 0; k < cells + barres; ++k) {
        const bool isCell = k < cells;
        const int at = isCell ? k : k - cells;
        DiagramWords pair;
        const int incident = 1 + (isCell ? 0 : cellIncidents) + at / kPairsPerIncident;
        if (!LoadDetailInci(DetailTag::FretboardDiagram, group, c2, static_cast<int16_t>(incident), &pair))
            break;
        const auto a = static_cast<uint16_t>(pair.words[(at % kPairsPerIncident) * 2]);
        const auto b = static_cast<uint16_t>(pair.words[(at % kPairsPerIncident) * 2 + 1]);
        if (isCell) {
            const int string = a >> kCellStringShift, space = a & kCellFretMask;
            if (string > kMaxStrings)
                continue;
            if ((b & kDotMark) && space >= 1 && space <= header.words[kFretsDrawn])
                fret[string] = std::max(fret[string], first + space);
            else if ((b & kOpenString) && space == 0)
                fret[string] = std::max(fret[string], 0);
        } else {
            // {fret, strings}: the barre rests on the lower line of the space above its dots; the lower string
            // number in the high byte.
            const int lo = std::min(b >> 8, b & 0xFF), hi = std::max(b >> 8, b & 0xFF);
            for (int string = std::max(1, lo); string <= std::min(hi, kMaxStrings); ++string)
                fret[string] = std::max(fret[string], first + static_cast<int16_t>(a) + 1);
        }
    }
    int count = 0;
    for (int string = fretted.GetStringCount(); string >= 1 && count < maximum; --string) {
        const int open = fretted.GetOpenKey(string);
        if (fret[string] < 0 || open < 0)
            continue;
        const int key = open + fret[string] + capo;
        if (key <= kHighestFrettedKey)
            keys[count++] = static_cast<uint8_t>(key);
    }
    return count;
}
