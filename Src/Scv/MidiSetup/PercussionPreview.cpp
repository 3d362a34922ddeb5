/*
 * Computes where a five-line staff sits in a rectangle and draws it with an optional percussion
 * note. The line geometry comes first, and the note and its ledger lines are then placed by staff
 * position from the same base. The note is a font glyph when a usable face and character are
 * given, and a filled square otherwise.
 */
#include "Scv/MidiSetup/PercussionPreview.h"

#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Output/WinFontList.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kStaffLines = 5;
constexpr int16_t kMiddleLine = 6;
// Half spaces between the middle line and the outer lines.
constexpr int kHalfStaff = 2;
// Ledger lines reach this far beyond the note on each side, in spaces.
constexpr double kLedgerOverhang = 0.3;
constexpr COLORREF kInk = 0x000000;
constexpr int16_t kScreenFaceDpi = 96;
// The music font's em is four spaces.
constexpr double kSpacesPerEm = 4;

void Line(GdiDC& dc, double x1, double y, double x2) {
    dc.NewPath();
    dc.MoveTo(x1, y);
    dc.LineTo(x2, y);
    dc.StrokePath(GdiPen{kInk, 1});
}

} // namespace

PercussionPreviewLines PercussionPreviewLinesIn(const RECT& rect, double space) {
    PercussionPreviewLines lines;
    // With a rectangle from 0 to 100 and a space of 10, the top line is at (100 - 40) / 2 = 30 and
    // the base at 80. Position 10 then gives 80 - 50 = 30, the top line again.
    lines.topLine = rect.top + ((rect.bottom - rect.top) - kSpacesPerEm * space) / 2;
    lines.base = lines.topLine + (kStaffLines * space);
    return lines;
}

double PercussionPositionY(const PercussionPreviewLines& lines, double space, int16_t position) {
    return lines.base - position * space / 2;
}

// Position 12 is 3 spaces away and needs 1 ledger line, and position 0 gives -1. Position 11
// truncates to 2 spaces and needs none, because the note only touches the outer line's space.
int PercussionLedgerLines(int16_t position) {
    // Whole spaces from the middle line, truncated toward it.
    const int away = (position - kMiddleLine) / 2;
    if (std::abs(away) <= kHalfStaff)
        return 0;
    return away > 0 ? away - kHalfStaff : away + kHalfStaff;
}

PercussionPreviewLines DrawPercussionStaffPreview(GdiDC& dc, const RECT& rect, double space, int16_t position,
                                                  uint32_t character, const GdiFace* face, bool square, bool drawNote) {
    const PercussionPreviewLines lines = PercussionPreviewLinesIn(rect, space);
    for (int i = 0; i < kStaffLines; ++i)
        Line(dc, rect.left, std::round(lines.topLine + i * space) + 0.5, rect.right);
    if (!drawNote)
        return lines;
    const auto code = static_cast<uint32_t>(MusicFontCode(static_cast<int32_t>(character)));
    const double size = kSpacesPerEm * space;
    // A missing face, a face without em units or character 0 falls back to the square, which also
    // keeps the width's division from meeting zero.
    const bool glyph = !square && face && face->UnitsPerEm() > 0 && character != 0;
    // The advance is in font units, so it is scaled by the drawn em size: 250 units of 1000 at a
    // space of 10 give 250 * 40 / 1000 = 10.
    const double width = glyph ? face->Advance(code) * size / face->UnitsPerEm() : space;
    const double left = (rect.left + rect.right) / 2.0 - width / 2;
    const double y = PercussionPositionY(lines, space, position);
    const int ledgers = PercussionLedgerLines(position);
    for (int i = 1; i <= std::abs(ledgers); ++i) {
        // Above the staff the ledgers stand at positions 12, 14, ...; below it at 0, -2, ...
        const auto at = static_cast<int16_t>(ledgers > 0 ? 10 + 2 * i : 2 - 2 * i);
        Line(dc, left - kLedgerOverhang * space, std::round(PercussionPositionY(lines, space, at)) + 0.5,
             left + width + kLedgerOverhang * space);
    }
    if (glyph) {
        const uint32_t index = face->GlyphIndex(code);
        dc.DrawGlyphs(*face, size, &index, &left, 1, y, kInk);
    } else {
        dc.FillRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(y - space / 2)),
                    static_cast<int>(std::lround(left + space)), static_cast<int>(std::lround(y + space / 2)), kInk);
    }
    return lines;
}

const GdiFace* PercussionNoteheadFace() {
    WinFontList& list = GetWinFontList();
    // The face stays owned by the font list's entry; callers borrow the pointer and must not
    // delete it.
    const WINFONTHEAD* head = list.Get(list.Realize(kMusicFont.font, kMusicFont.efx, kScreenFaceDpi, kScreenFaceDpi));
    return head && head->face ? head->face.get() : nullptr;
}
