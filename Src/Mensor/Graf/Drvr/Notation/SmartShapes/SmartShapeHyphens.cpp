/*
 * Draws the row of hyphens between two lyric syllables for one system's piece of a shape. The font
 * comes from the syllable at the shape's start, found through the lyric assignments of the start
 * entry. It is made current before the hyphen is measured and placed, and the caller's font is put
 * back at the end.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHyphens.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePieceScope.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"

namespace {

// The words of a syllable assignment that name its lyric number and its syllable.
constexpr int kHyphenAssignNumberWord = 0;
constexpr int kHyphenAssignSyllableWord = 1;
// Keeps the low 12 bits of the word: 0x1003 gives lyric number 3, so the top four bits never
// affect the match.
constexpr uint16_t kHyphenLyricNumberMask = 0x0FFF;
// Text runs of UTF-16 text.
constexpr int32_t kHyphenTextEncoding = 1;

// The lyric text of an assignment kind.
int16_t HyphenLyricTextTag(int16_t assignTag) {
    // 0 stands for a tag that is none of the three lyric kinds; FindStartSyllableFont then gives
    // up before loading anything.
    switch (assignTag) {
    case kLyricTagChorus:
        return TextTag::Chorus;
    case kLyricTagSection:
        return TextTag::Section;
    case kLyricTagVerse:
        return TextTag::Verse;
    default:
        return 0;
    }
}

// The font of the start syllable of the shape's lyric; false when it is not found.
bool FindStartSyllableFont(const SmartShape& shape, MENSORFONT& font) {
    const int16_t textTag = HyphenLyricTextTag(shape.startLyricTag);
    if (textTag == 0)
        return false;
    LyricAssign a;
    // k steps through the entry's assignments of this kind until a load fails, since one entry can
    // carry several lyric numbers.
    for (int16_t k = 0; LoadLyricAssignment(shape.startLyricTag, shape.startTerm.entryOrPos, k, a, nullptr); ++k) {
        const auto number =
            static_cast<int16_t>(static_cast<uint16_t>(a.words[kHyphenAssignNumberWord]) & kHyphenLyricNumberMask);
        if (number != shape.startLyricNumber)
            continue;
        // The first assignment with the shape's number decides: if its syllable can't be fetched,
        // the search ends without trying later ones.
        TextScratch* slot = GetLyricSyllable(textTag, number, a.words[kHyphenAssignSyllableWord]);
        if (!slot)
            return false;
        // The font is copied out before the slot is released, as the slot must not be read
        // afterwards.
        font = slot->style.font;
        ReleaseTextScratch(slot);
        return true;
    }
    return false;
}

} // namespace

void DrawHyphens(const SmartShape& shape, int segmentKind, const SmartShapeSegmentPoints& points, const float scale[2],
                 bool visible) {
    EGraphicsContext* c = CurrentContext();
    // Leaves before the font is touched, so there is nothing to restore on this path.
    if (!visible || !c)
        return;
    SmartShapePieceScope scope(scale[0], scale[1]);
    const MENSORFONT savedFont = GetCurrentFont();
    MENSORFONT font;
    // When no syllable font is found, the font already current stays in use and the hyphens are
    // still drawn.
    if (FindStartSyllableFont(shape, font))
        SetCurrentFontOrDefault(font);
    const float hyphen = LyricHyphenWidth();
    // A Whole piece is open on neither side, First only on the right, Last only on the left and
    // Middle on both.
    const bool openRight = segmentKind == SSSegmentKind::First || segmentKind == SSSegmentKind::Middle;
    const bool openLeft = segmentKind == SSSegmentKind::Last || segmentKind == SSSegmentKind::Middle;
    TextRunArgs run;
    run.encoding = kHyphenTextEncoding;
    // The hyphens all sit at the height of the start point; only the x of the end point is used.
    for (float x : LyricHyphenPositions(static_cast<float>(points.start.x), static_cast<float>(points.end.x), hyphen,
                                        static_cast<float>(GetDocOptions().hyphenMaxSpacing), openRight, openLeft))
        c->DrawTextW(u"-", 1, x, static_cast<float>(points.start.y), nullptr, run);
    SetCurrentFont(savedFont);
}
