/*
 * Walks the elements of all chord suffixes in the document and saves those whose values differ
 * afterwards. The replacement tests each element against the chosen criteria, changes the matching
 * ones and can carry a horizontal shift from element to element within a suffix. It therefore
 * relies on the elements of a suffix arriving in order from element 0. The rescaling needs no such
 * state and treats each element alone.
 */
#include "Mensor/Graf/Drvr/Notation/Chords/SuffixFontChanges.h"

#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr uint16_t kFixedSize = ChordSuffix::kFixedSizeEffect;

int16_t Clamped(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

bool Matches(const ChordSuffix& e, const SuffixFontChange& c) {
    if (c.matchFont && e.font != c.find.font)
        return false;
    // The fixed-size bit belongs to the size, not the style, so it is compared here and masked out
    // of the style test.
    if (c.matchSize && (e.size != c.find.size || (e.efx & kFixedSize) != (c.find.efx & kFixedSize)))
        return false;
    return !c.matchStyle || (e.efx & ~kFixedSize) == (c.find.efx & ~kFixedSize);
}

void Change(ChordSuffix& e, const SuffixFontChange& c, int16_t line) {
    // Without the font as a criterion, an element without a font keeps its font and size.
    if (c.changeFont && (c.matchFont || e.font != 0))
        e.font = c.replace.font;
    if (c.changeSize && (c.matchSize || e.font != 0)) {
        e.size = c.replace.size;
        e.efx = static_cast<uint16_t>((e.efx & ~kFixedSize) | (c.replace.efx & kFixedSize));
    }
    // The style replaces all effect bits but fixed size, which only a size change may alter.
    if (c.changeStyle)
        e.efx = static_cast<uint16_t>((c.replace.efx & ~kFixedSize) | (e.efx & kFixedSize));
    if (c.alignVertically)
        e.yOffset = line;
}

} // namespace

bool ReplaceSuffixFonts(const SuffixFontChange& c) {
    bool changed = false;
    int32_t shift = 0, previousEnd = 0;
    bool previousMeasured = false;
    int16_t line = 0;
    int16_t id = 0;
    int k = 0;
    while (NextSuffixElement(id, k)) {
        ChordSuffix e;
        if (!LoadSuffixElement(e, id, k))
            continue;
        const ChordSuffix before = e;
        if (k == 0) {
            shift = 0, previousEnd = 0, previousMeasured = false;
            line = e.yOffset;
        }
        // With offsets 0, 10 and 20 and a matching first element now 14 wide, the second moves to
        // 14 and the shift becomes 4. If the second doesn't match, the third moves by that shift
        // to 24, keeping its distance.
        if (c.respace) {
            e.xOffset = Clamped(e.xOffset + shift);
            if (previousMeasured) {
                shift = previousEnd - before.xOffset;
                e.xOffset = Clamped(previousEnd);
            }
        }
        const bool matching = Matches(e, c);
        if (matching)
            Change(e, c, line);
        previousMeasured = c.respace && matching;
        // Measured after the change, so the width is that of the new font and size.
        if (previousMeasured)
            previousEnd = e.xOffset + MeasureSuffixElementWidth(e);
        if (e.xOffset != before.xOffset || e.yOffset != before.yOffset || e.font != before.font ||
            e.size != before.size || e.efx != before.efx) {
            SaveSuffixElement(e, id, k);
            changed = true;
        }
    }
    return changed;
}

bool RescaleChordSuffixFonts(int num, int den) {
    if (num <= 0 || den <= 0 || num == den)
        return false;
    bool changed = false;
    int16_t id = 0;
    int k = 0;
    while (NextSuffixElement(id, k)) {
        ChordSuffix e;
        if (!LoadSuffixElement(e, id, k) || e.size <= 0)
            continue;
        // A small ratio can round back to the same size, as 10 times 26 / 25 does, and such an
        // element isn't saved.
        const int16_t size = ScaledFontSize(e.size, num, den);
        if (size == e.size)
            continue;
        e.size = size;
        SaveSuffixElement(e, id, k);
        changed = true;
    }
    return changed;
}
