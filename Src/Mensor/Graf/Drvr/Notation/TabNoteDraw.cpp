/*
 * Draws one note of a tablature staff as text. DrawTabNote gets the fret's number or letter from
 * FretText, measures it in the entry's font without drawing, centres it in the notehead box and
 * draws it, over a white box when the staff asks for one.
 */
#include "Mensor/Graf/Drvr/Notation/TabNoteDraw.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/SystemDrawingAids.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

namespace {

// The entry's two tablature bytes, as the tablature layout takes them from the staff.
constexpr int kLettersByte = 0, kWhiteOutByte = 1;
constexpr int32_t kLetterSkippedAfter = 8; // 'i': frets above it skip 'j'
constexpr int32_t kWhiteOutPercent = 80;   // of a space: the height of the white box
constexpr int16_t kWhiteShade = 100;
constexpr int32_t kSubUnits = 64;

} // namespace

ScvString FretText(int16_t fret, bool letters) {
    if (!letters || fret < 0)
        return ScvString::Format("%d", fret);
    // Past 'i' one more is added to step over 'j': fret 8 gives 'i' and fret 9 gives 'k'.
    const int letter = 'a' + fret + (fret > kLetterSkippedAfter ? 1 : 0);
    return ScvString::Format("%c", static_cast<char>(letter));
}

int32_t DrawTabNote(int note, const TENTRY& entry, int32_t x, int32_t y, int32_t lineSpace) {
    // With nothing to draw, x comes back unchanged.
    EGraphicsContext* c = CurrentContext();
    const TablaturePosition* positions = entry.tablaturePositions.Get();
    if (!c || !positions || note < 0 || note >= entry.tablaturePositions.Count())
        return x;
    // The font is set before the measuring, since the centring depends on the width in that font.
    SetCurrentFont(entry.layout.musicFont);
    const ScvString text = FretText(positions[note].fret, entry.layout.noteStyle[kLettersByte] != 0);
    float width = 0;
    TextRunArgs measure;
    measure.draw = false;
    measure.widthOut = &width;
    c->DrawScvStringAdvance(text, FPOINT{float(x), float(y)}, nullptr, measure);
    // A text 10 wide starts 7 to the right of x; one wider than the box starts left of x.
    const int32_t left = x + RoundToInt((kTabNoteBoxWidth - width) / 2);
    // The text offset is kept in 64ths: 128 adds 2 to y.
    const int32_t baseline = y + RoundToInt(float(entry.layout.tabTextOffset) / kSubUnits);
    if (entry.layout.noteStyle[kWhiteOutByte] != 0 && c->IsDrawing()) {
        // The colour is put back after the box, so that the text keeps the colour it would have
        // without one.
        const COLORREF saved = GetDrawColor();
        const float height = float(lineSpace * kWhiteOutPercent / 100);
        c->Rectangle(FRECT{float(left), float(baseline) + height, float(left) + width, float(baseline)}, 0, 1,
                     kWhiteShade);
        SetDrawColor(saved);
    }
    return left + DrawStringAt(*c, text, left, baseline, TextAlign::Left);
}
