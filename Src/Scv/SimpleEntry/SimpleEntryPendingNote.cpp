/*
 * Draws the note or rest about to be entered, with its ledger lines, stem, flags, dot, accidental
 * and percussion name, and finds the staff-measure a mouse point belongs to. Sketch turns staff
 * steps and page distances into window pixels, and each mark it makes widens one shared area.
 * Without a device context the same path runs and only measures, so the returned rectangle matches
 * what a drawing call would cover. The percussion label depends on the area gathered so far and
 * therefore comes last.
 */
#include "Scv/SimpleEntry/SimpleEntryPendingNote.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/EngineGeometry.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/SimpleEntry/SimpleEntry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Half spaces from the top line to the bottom line of a five-line staff.
constexpr int32_t kBottomLineSteps = 8;
// Page distances (1/64 MVPU): the stem from just above the notehead's centre and its length, the stem's longer reach
// for the flags of a 16th to a 128th, the marks over an entry under the mouse, the stem's width.
constexpr int32_t kStemStart = 250, kStemLength = 5200, kStemWidth = 150;
// Indexed by the number of flags less one, with no flag and one flag sharing entry 0.
constexpr int32_t kFlagAllowance[] = {0, 100, 1900, 3150, 4400};
constexpr int32_t kMarkNear = 1500, kMarkFar = 2500;
// The percussion label: the default font of kind 8 at 12 points on the screen, a little apart from the note.
constexpr int kLabelFontKind = 8;
// Comes to 16 pixels.
constexpr double kLabelPixels = 12 * 96 / 72.0;
constexpr double kLabelGap = 4;
constexpr int kScreenDpi = 96;

// The face stays owned by the font list's entry; callers get a borrowed pointer and must allow for
// null.
const GdiFace* FaceOf(const MENSORFONT& font) {
    WinFontList& list = GetWinFontList();
    const WINFONTHEAD* head = list.Get(list.Realize(font.font, font.efx, kScreenDpi, kScreenDpi));
    return head && head->face ? head->face.get() : nullptr;
}

// Rounds outwards before adding the margin: a mark from 10.3 to 20.2 covers 9 to 22.
void Grow(RECT& area, double left, double top, double right, double bottom) {
    // A pixel more on every side for the antialiased edges.
    const RECT drawn{static_cast<LONG>(std::floor(left)) - 1, static_cast<LONG>(std::floor(top)) - 1,
                     static_cast<LONG>(std::ceil(right)) + 1, static_cast<LONG>(std::ceil(bottom)) + 1};
    UnionRects(&area, area, drawn);
}

// Window pixels of a page distance (1/64 MVPU) in the staff-measure.
double PixelsPerUnit(const IMTRACKER& report) {
    const IMTReportTable& table = GetCurrentReportTable();
    // Without a usable device scale the result is 0, which avoids a division by zero and shrinks
    // page distances to nothing.
    return table.unitsPerDeviceY > 0
               ? report.vScale / 100.0 / kHiResPerMVPU / static_cast<double>(table.unitsPerDeviceY)
               : 0;
}

// The staff-measure's page distances in window pixels, and the marks of the pending note drawn there (or only
// measured, without a device context), each growing the area covered.
class Sketch {
public:
    Sketch(GdiDC* dc, const IMTRACKER& report, COLORREF colour)
        : dc(dc), colour(colour), spec(static_cast<int16_t>(report.staff), MeasPoint{report.measure, 0}) {
        pixelsPerUnit = PixelsPerUnit(report);
        // The top line is scaled by the staff's percentage and put into page units first, since
        // the window conversion works on those. Only the top edge of the converted rectangle is
        // used.
        const auto top = static_cast<int32_t>(std::lround(report.topLine * report.vScale / 100.0 * kHiResPerMVPU));
        topY = ReportRectToWindow(EHRECT{0, top, 1, top}).top;
        step = StaffSpacePixels(report) / 2;
        music = FaceOf(MENSORFONT::OfKind(FontKind::Music));
    }

    double Px(double units) const { return units * pixelsPerUnit; }
    // Steps count downwards in half spaces from the top line. With topY at 100 and a step of 4
    // pixels, step 8 is the bottom line at 132 and step -2 the first ledger line above at 92.
    double LineY(int32_t steps) const { return topY + steps * step; }
    const StaffSpec& Spec() const { return spec; }
    // The music font's em is four spaces of the staff.
    double MusicSize() const { return 8 * step; }

    // The glyph's advance in pixels (0 without the glyph).
    double Advance(int32_t character) const {
        if (!music || character == 0)
            return 0;
        // Converts font design units to pixels: an advance of 500 in an em of 2000, drawn at 32
        // pixels, is 8.
        return music->Advance(static_cast<uint32_t>(MusicFontCode(character))) * MusicSize() / music->UnitsPerEm();
    }
    // A music glyph with its origin at (x, y); its advance.
    double Glyph(int32_t character, double x, double y) {
        if (!music || character == 0 || music->UnitsPerEm() <= 0)
            return 0;
        const auto code = static_cast<uint32_t>(MusicFontCode(character));
        const double scale = MusicSize() / music->UnitsPerEm();
        int box[4] = {};
        music->GlyphBox(code, box);
        // The glyph box measures upwards from the baseline while window coordinates grow
        // downwards, so box[3] gives the upper edge and box[1] the lower. A glyph with an empty
        // box adds nothing to the area.
        if (box[2] > box[0])
            Grow(area, x + box[0] * scale, y - box[3] * scale, x + box[2] * scale, y - box[1] * scale);
        if (dc) {
            const uint32_t glyph = music->GlyphIndex(code);
            dc->DrawGlyphs(*music, MusicSize(), &glyph, &x, 1, y, colour);
        }
        return Advance(character);
    }
    void Bar(double left, double top, double right, double bottom) {
        // The area takes the unrounded edges. Rounding for the fill moves an edge by half a pixel
        // at most, which the margin in Grow covers.
        Grow(area, left, top, right, bottom);
        if (dc)
            dc->FillRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                         static_cast<int>(std::lround(right)), static_cast<int>(std::lround(bottom)), colour);
    }
    // A text in the label font with its left at x and its middle at y.
    void Label(const ScvString& text, double x, double y) {
        const GdiFace* face = FaceOf(MENSORFONT::OfKind(kLabelFontKind));
        if (!face || face->UnitsPerEm() <= 0 || text.GetLength() == 0)
            return;
        const double scale = kLabelPixels / face->UnitsPerEm();
        // Centres the text's full height on y. With a scale of 0.01, an ascent of 1400 and a
        // descent of 400, the baseline is y + 5 and the text spans y - 9 to y + 9.
        const double baseline = y + (face->Ascent() - face->Descent()) * scale / 2;
        std::vector<uint32_t> glyphs;
        std::vector<double> xs;
        double at = x;
        // Each glyph gets its own pen position, and after the loop the running position is the
        // right edge of the text, used for the area below.
        for (const char16_t c : AnsiToWide(std::string(text.GetText(), static_cast<size_t>(text.GetLength())))) {
            glyphs.push_back(face->GlyphIndex(c));
            xs.push_back(at);
            at += face->Advance(c) * scale;
        }
        Grow(area, x, baseline - face->Ascent() * scale, at, baseline + face->Descent() * scale);
        if (dc)
            dc->DrawGlyphs(*face, kLabelPixels, glyphs.data(), xs.data(), static_cast<int>(glyphs.size()), baseline,
                           colour);
    }

    // Everything marked so far, in window pixels; still all zero when nothing has been marked.
    RECT area{};

private:
    GdiDC* dc;
    COLORREF colour;
    StaffSpec spec;
    double pixelsPerUnit = 0, topY = 0, step = 0;
    const GdiFace* music = nullptr;
};

// The note type a percussion staff's pending note takes (0: none, or not a percussion staff).
uint16_t PendingPercussionType(const StaffSpec& spec) {
    return spec.IsPercussion() ? GetSimpleEntryState().percussionNoteType : 0;
}

// The notehead of the pending duration: the percussion note type's own on a percussion staff.
int32_t NoteheadGlyph(const StaffSpec& spec, int32_t duration) {
    if (const uint16_t type = PendingPercussionType(spec)) {
        // The percussion map mode is shared state, so it is saved before the staff's map is
        // selected and put back before either way out of this block.
        const bool mode = GetPercussionMapMode();
        SelectPercussionMap(spec);
        const auto glyph = static_cast<int32_t>(GetPercNotehead(type, duration));
        SetPercussionMapMode(mode);
        // A type without a notehead for this duration falls through to the ordinary heads below.
        if (glyph != 0)
            return glyph;
    }
    const MusicCharacters& m = GetMusicCharacters();
    if (duration >= DWHOLE)
        return m[symDwholeHead];
    if (duration >= WHOLE)
        return m[symWholeHead];
    // Each test is a lower bound, so a duration between two values takes the head of the shorter
    // one: three quarters of a whole note gets the half head.
    return duration >= HALF ? m[symHalfHead] : m[symQuartHead];
}

void DrawFlags(Sketch& sketch, int32_t duration, double x, double tip) {
    const MusicCharacters& m = GetMusicCharacters();
    const int flags = BeamCountForDuration(duration);
    if (flags <= 0)
        return;
    if (flags == 1) {
        sketch.Glyph(m[symFlgUp], x, tip);
        return;
    }
    // This glyph stands for the first two flags, and the loop adds one more for each flag beyond
    // them, going down from the stem's tip. Four flags give this glyph plus extras at one and two
    // spacings.
    sketch.Glyph(m[symFlg16Up], x, tip);
    const double spacing = sketch.Px(GetDocOptions().uFlagSepar * kHiResPerMVPU);
    for (int k = 1; k <= flags - 2; ++k)
        sketch.Glyph(m[symFlg2Up], x, tip + k * spacing);
}

// The first match wins in the order sharp, flat, natural; 0 tells the caller to draw none.
int32_t AccidentalGlyph(uint32_t flags) {
    const MusicCharacters& m = GetMusicCharacters();
    if (flags & SimpleEntryPalette::kSharp)
        return m[symSharp];
    if (flags & SimpleEntryPalette::kFlat)
        return m[symFlat];
    if (flags & SimpleEntryPalette::kNatural)
        return m[symNatural];
    return 0;
}

// How far above or below a staff-measure the preview and the click still find it (line spaces).
constexpr int kPreviewReachSpaces = 10;

} // namespace

double StaffSpacePixels(const IMTRACKER& report) {
    const StaffSpec spec(static_cast<int16_t>(report.staff), MeasPoint{report.measure, 0});
    // A staff step is half a space, hence the doubling.
    return 2 * spec.GetStepSize() * PixelsPerUnit(report);
}

// Gives a report index, or -1 when nothing is near enough. A frame containing the point wins at
// once; otherwise the nearest one above or below within reach is taken, the earlier one on a tie.
// Sideways there is no tolerance.
int32_t FindMeasureAtPoint(POINT point) {
    int32_t found = -1;
    int32_t nearest = 0;
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        const IMTREPORT& report = *GetIMTReportAt(i);
        if (report.staff == 0 || !PassesReportFilters(report, false, false))
            continue;
        const RECT frame = ReportRectToWindow(report.frameRect);
        if (point.x < frame.left || point.x > frame.right)
            continue;
        // Zero inside the frame, otherwise the gap to the nearer edge: for a frame from 100 to
        // 140, a point at 160 gives max(-60, 20, 0) = 20.
        const int32_t distance = std::max({frame.top - point.y, point.y - frame.bottom, 0});
        if (distance == 0)
            return i;
        const bool tablature =
            StaffSpec(static_cast<int16_t>(report.staff), MeasPoint{report.measure, 0}).IsTablature();
        // Tablature reaches a third as far: with spaces of 8 pixels, about 27 pixels instead of
        // 80.
        const double reach = kPreviewReachSpaces * StaffSpacePixels(report) / (tablature ? 3 : 1);
        // The found < 0 test lets the first candidate in, since nearest starts at 0 and no
        // distance is below that.
        if (distance <= reach && (found < 0 || distance < nearest)) {
            found = i;
            nearest = distance;
        }
    }
    return found;
}

RECT DrawPendingNote(GdiDC* dc, const IMTRACKER& report, const PendingNotePlace& place, COLORREF colour) {
    Sketch sketch(dc, report, colour);
    const StaffSpec& spec = sketch.Spec();
    const SimpleEntryPalette& palette = GetSimpleEntryPalette();
    const bool rest = palette.Has(SimpleEntryPalette::kRestValue);
    // A palette without a duration is shown as a quarter.
    const int32_t duration = palette.duration > 0 ? palette.duration : QUARTER;
    const int32_t glyph = rest ? RestGlyph(duration) : NoteheadGlyph(spec, duration);
    const double y = sketch.LineY(place.steps);
    const double width = sketch.Advance(glyph);
    // The head is centred on place.x, and the stem, dot and accidental are placed from these two
    // edges.
    const double left = place.x - width / 2, right = left + width;

    if (palette.HasPendingNote() && !spec.IsTablature()) {
        // At least one pixel, so the lines don't vanish at small zooms.
        const double thickness = std::max(sketch.Px(kStaffLineThickness), 1.0);
        const double reach = width / 4;
        auto ledger = [&](int32_t steps) {
            const double at = sketch.LineY(steps);
            sketch.Bar(left - reach, at - thickness / 2, right + reach, at + thickness / 2);
        };
        // Both loops run outwards from the staff in whole lines and stop at the note. Step -5 gets
        // lines at -2 and -4, step 11 one at 10, and steps -1 to 9 none.
        for (int32_t s = -2; s >= place.steps; s -= 2)
            ledger(s);
        for (int32_t s = kBottomLineSteps + 2; s <= place.steps; s += 2)
            ledger(s);
    }
    sketch.Glyph(glyph, left, y);

    if (!rest && duration < WHOLE) {
        const int flags = std::clamp<int>(BeamCountForDuration(duration), 0, 5);
        const double stem = std::max(sketch.Px(kStemWidth), 1.0);
        // The stem always points up, and its tip rises with the flags: two flags reach 5200 + 100
        // = 5300 units above the head's centre, five reach 9600. The clamp above keeps the table
        // index between 0 and 4.
        const double tip = y - sketch.Px(kStemLength + kFlagAllowance[std::max(flags - 1, 0)]);
        // The stem's right side is flush with the head's right edge, and the flags start from its
        // left side.
        sketch.Bar(right - stem, tip, right, y - sketch.Px(kStemStart));
        DrawFlags(sketch, duration, right - stem, tip);
    }
    if (palette.Has(SimpleEntryPalette::kDot)) {
        // A dot on a line moves up into the space.
        const double dotY = place.steps % 2 == 0 ? sketch.LineY(place.steps - 1) : y;
        // Even steps are lines, so a note at step 4 has its dot at step 3, while one at step -3
        // keeps its own height.
        sketch.Glyph(GetMusicCharacters()[symDot], right + width / 3, dotY);
    }
    // The accidental's own advance is subtracted as well, so wide and narrow signs end at the same
    // distance from the head.
    if (!rest)
        if (const int32_t accidental = AccidentalGlyph(palette.flags))
            sketch.Glyph(accidental, left - width / 4 - sketch.Advance(accidental), y);
    if (place.preview && place.itemUnderMouse) {
        // Width and left edge are rounded to whole pixels, so the strokes above and below stay
        // equally wide and in line.
        const double mark = std::max(std::round(sketch.Px(kStemWidth)), 1.0);
        const double x = std::round(place.x - mark / 2);
        sketch.Bar(x, y - sketch.Px(kMarkFar), x + mark, y - sketch.Px(kMarkNear));
        sketch.Bar(x, y + sketch.Px(kMarkNear), x + mark, y + sketch.Px(kMarkFar));
    }
    if (place.preview && !rest)
        if (const uint16_t type = PendingPercussionType(spec)) {
            ScvString name;
            GetPercNoteTypeName(name, type);
            // Uses the top of all that was marked before, stem and flags included, so the name
            // stands clear of them. With that top at 200 the text's middle lies at 200 - 4 - 8 =
            // 188.
            sketch.Label(name, left, sketch.area.top - kLabelGap - kLabelPixels / 2);
        }
    return sketch.area;
}

// Here the label stands beside the caret, its middle at y, instead of above a drawn note. A
// pending rest, or no percussion type, gives an empty rectangle, and a null device context only
// measures.
RECT DrawCaretPercussionLabel(GdiDC* dc, const IMTRACKER& report, int32_t left, int32_t y, COLORREF colour) {
    Sketch sketch(dc, report, colour);
    const uint16_t type = PendingPercussionType(sketch.Spec());
    if (type == 0 || GetSimpleEntryPalette().Has(SimpleEntryPalette::kRestValue))
        return RECT{};
    ScvString name;
    GetPercNoteTypeName(name, type);
    sketch.Label(name, left + kLabelGap, y);
    return sketch.area;
}
