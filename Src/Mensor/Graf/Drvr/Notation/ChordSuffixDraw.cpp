/*
 * Loads a chord suffix as a list of elements and draws or measures it. The elements do not follow
 * one another: each starts from the same x and y, shifted by its own offsets, and the result is
 * the rightmost x reached. One fixed-size element makes the whole suffix fixed-size, so that is
 * settled before the first element is drawn. Measuring takes the same path with draw false, which
 * is handed on to the character drawing.
 */
#include "Mensor/Graf/Drvr/Notation/ChordSuffixDraw.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Alerts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSuffixIncisPerElement = 2;
// The accidental font kind of the document's default fonts.
constexpr int32_t kSuffixAccidentalFontKind = 5;
constexpr int32_t kSuffixPrefixGap = 4;

} // namespace

void ChordSuffixList::Load(int16_t suffix) {
    // Emptied first, so a suffix without records leaves an empty list and not the previous one.
    SetSize(0);
    int16_t total = 0;
    ChordSuffix element;
    if (!LoadOtherInci(OtherTag::ChordSuffix, uint16_t(suffix), 0, &element, &total))
        return;
    // An element spans two incidents and an odd one at the end is ignored: a total of 5 gives 2
    // elements.
    const int count = total / kSuffixIncisPerElement;
    for (int n = 0; n < count; ++n) {
        // A short read ends the loading; the elements before it are kept.
        if (LoadOtherIncis(OtherTag::ChordSuffix, uint16_t(suffix), int16_t(n * kSuffixIncisPerElement),
                           kSuffixIncisPerElement, &element) != kSuffixIncisPerElement)
            break;
        Append(element);
    }
}

int32_t ChordSuffixList::Draw(int32_t y, int32_t x, bool draw, int32_t* lowestY, bool extraEffect) const {
    return DrawChordSuffixElements(GetSize() ? &(*this)[0] : nullptr, GetSize(), y, x, draw, lowestY, extraEffect);
}

bool AnyFixedSizeElement(const ChordSuffix* elements, int count) {
    for (int i = 0; i < count; ++i)
        if (!elements[i].IsEmpty() && (elements[i].efx & ChordSuffix::kFixedSizeEffect))
            return true;
    return false;
}

int32_t DrawChordSuffixElements(const ChordSuffix* elements, int count, int32_t y, int32_t x, bool draw,
                                int32_t* lowestY, bool extraEffect) {
    const bool fixedSize = AnyFixedSizeElement(elements, count);
    // Starting at x means that an empty suffix, or one that ends left of x, returns x.
    int32_t right = x;
    for (int i = 0; i < count; ++i)
        right = std::max(right, DrawChordSuffixElement(elements[i], y, x, draw, lowestY, fixedSize, extraEffect));
    return right;
}

int32_t DrawChordSuffixElement(const ChordSuffix& element, int32_t y, int32_t x, bool draw, int32_t* lowestY,
                               bool fixedSize, bool extraEffect) {
    if (element.IsEmpty())
        return x;
    int32_t dx = element.xOffset, dy = element.yOffset;
    if (fixedSize) {
        // A fixed-size element keeps its size whatever the scaling, and so do its offsets.
        const float scale = GetGState().fontScaling > 0 ? GetGState().fontScaling : 100;
        // Dividing by the scaling cancels it: at 50 percent an offset of 10 becomes 20, which
        // scales back to 10.
        dx = int32_t(std::lround(dx * 100.0 / scale));
        dy = int32_t(std::lround(dy * 100.0 / scale));
    }
    const int32_t elementY = y + dy;
    // Only elements shifted below y are noted, and a lowestY of 0 counts as not yet set. With y
    // 100 and lowestY 0, an offset of -12 stores 88; a later one of -6 gives 94 and leaves it.
    if (elementY < y && lowestY && (*lowestY == 0 || *lowestY > elementY))
        *lowestY = elementY;
    int32_t at = x + dx;

    // A current context must exist by now, for measuring too; empty elements have already
    // returned.
    EGraphicsContext& context = *CurrentContext();
    const MENSORFONT previous = GetCurrentFont();
    const uint16_t fixedBit = fixedSize ? FontEffect::Absolute : 0;
    const MENSORFONT own{element.font, element.size,
                         uint16_t(element.efx | fixedBit | (extraEffect ? FontEffect::Italic : 0))};
    // Each character starts where the last one ended, rounded to a whole unit.
    auto drawAt = [&](int32_t character, int32_t charY) {
        at = int32_t(std::lround(DrawCharacterAt(context, character, float(at), float(charY), draw, 0)));
    };
    // The prefixes are not exclusive: those set are drawn in the order flat, sharp, plus, minus.
    // The accidentals use the document's font for them, without the extra italic, and have their
    // own lifts.
    if (element.flags & (ChordSuffix::kSharpPrefix | ChordSuffix::kFlatPrefix)) {
        MENSORFONT accidentals = DefaultFontOfKind(kSuffixAccidentalFontKind);
        accidentals.efx = uint16_t(accidentals.efx | fixedBit);
        SetCurrentFont(accidentals);
        const DOCOPTIONBLOCK& o = GetDocOptions();
        if (element.flags & ChordSuffix::kFlatPrefix) {
            drawAt(GetMusicCharacters()[symChordFlat], elementY + o.flatLift);
            at += kSuffixPrefixGap;
        }
        if (element.flags & ChordSuffix::kSharpPrefix) {
            drawAt(GetMusicCharacters()[symChordSharp], elementY + o.sharpLift);
            at += kSuffixPrefixGap;
        }
    }
    // Plus, minus and the element itself use its own font, so it must be set after the
    // accidentals.
    SetCurrentFont(own);
    if (element.flags & ChordSuffix::kPlusPrefix)
        drawAt('+', elementY);
    if (element.flags & ChordSuffix::kMinusPrefix)
        drawAt('-', elementY);
    if (element.flags & ChordSuffix::kNumber) {
        char digits[16];
        // Here the character code is a number to be written out: 13 is drawn as 1 and then 3.
        std::snprintf(digits, sizeof digits, "%d", element.Character());
        for (const char* c = digits; *c; ++c)
            drawAt(*c, elementY);
    } else {
        drawAt(element.Character(), elementY);
    }
    // Later drawing relies on the current font, so the caller's is put back.
    SetCurrentFont(previous);
    return at;
}

int32_t DrawChordSuffix(int16_t suffix, int32_t y, int32_t x, bool draw, int32_t* lowestY, bool extraEffect) {
    return ChordSuffixList(suffix).Draw(y, x, draw, lowestY, extraEffect);
}

int ChordSuffixText(int16_t suffix, char* buffer, int size) {
    return SuffixPlainText(suffix, buffer, size);
}
