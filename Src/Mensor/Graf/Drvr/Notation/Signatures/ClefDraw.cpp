/*
 * Measures or draws one clef, and places the clef changes inside a measure by calling that same
 * routine twice: first to learn the width, then to draw. Vertical positions are worked out in 1/64
 * MVPU and turned back to MVPU only when the glyph or shape is placed. Drawing changes the shared
 * graphics state (font, font scale, zoom), so the old values are saved first and put back before
 * returning. A drawn clef is wrapped in a display-list marker, whose id goes into the report left
 * in the current report table.
 */
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kClefHiRes = 64;
constexpr int32_t kBaselineSpaceUnit = 1536; // the baseline adjustment is given for a 24-MVPU space
constexpr int32_t kFourSpaces = 6144;
constexpr int32_t kBoundsKindClef = 5;
// Room between a clef change and the note it stands before.
constexpr int32_t kClefChangeGap = 12;

} // namespace

// A null spec stands for a staff of standard line spacing, so callers without a staff can still
// measure.
int32_t EvenLineSpacing(const StaffSpec* spec) {
    return NormalizedLineSpace(spec ? spec->lineSpace : kStandardLineSpace);
}

int32_t DrawClef(int16_t clef, int16_t staff, int16_t measure, int16_t clefMeasure, int16_t clefListIndex, int32_t x,
                 int32_t y, int32_t sizePercent, bool draw, const StaffSpec* staffSpec, const ClefDef* definition,
                 uint32_t markerId) {
    const ClefDef& def = definition ? *definition : GetClefDef(clef);
    EGraphicsContext* c = GetGState().current;
    // Without a context that is drawing, the call falls back to measuring: no marker, no report,
    // but the returned x is still worked out.
    draw = draw && c && c->IsDrawing();
    const int32_t even = EvenLineSpacing(staffSpec);
    int32_t size = sizePercent;
    if ((def.flag & ClefDefFlag::Shape) && (def.flag & ClefDefFlag::ScaleWithStaff) && staffSpec) {
        // The shape grows with the staff's height relative to four spaces of 24 MVPU (4 * 1536 =
        // 6144). With botLines 5 and even 1536 the size stays as it is; with botLines 3 it is
        // halved. The max keeps a one-line staff from giving size 0.
        int lines = std::max(1, staffSpec->botLines - 1);
        size = static_cast<int32_t>(static_cast<int64_t>(size) * lines * even / kFourSpaces);
    }
    if (draw)
        markerId = BeginObjectMarker(ObjectKind::Clef, markerId).id;
    GState& g = GetGState();
    float savedScale = g.fontScaling;
    MENSORFONT savedFont = GetCurrentFont();
    const bool ownFont = (def.flag & ClefDefFlag::OwnFont) != 0;
    MENSORFONT font = DefaultFontOfKind(kClefFontKind);
    if (ownFont) {
        const int16_t kindSize = font.size;
        font = def.font;
        if (font.size == 0) // a definition's font without a size keeps the clef font's size
            font.size = kindSize;
    }
    if (draw) {
        g.SetFontScale(savedScale * size / 100.0f, false);
        if (ownFont)
            SetCurrentFont(font);
        else
            SetCurrentFontByKind(kClefFontKind);
    }
    // clefYdisp counts half line spaces: at even 1536, a value of -6 gives -4608, which is 72 MVPU
    // below y.
    int32_t origin = y * kClefHiRes + even * def.clefYdisp / 2;
    // The adjustment follows both line spacing and clef size. At even 1536 and size 75, a
    // baseAdjust of 64 adds 48, or three quarters of an MVPU.
    if (def.baseAdjust != 0)
        origin +=
            MulDivRound(MulDivRound(double(even) * def.baseAdjust / kBaselineSpaceUnit, 1, 1) * size / 100.0, 1, 1);
    BoundsRecorder recorder;
    if (draw)
        recorder.Start(kBoundsKindClef);
    int32_t after = x;
    if (def.flag & ClefDefFlag::Shape) {
        // The shape at full size under a zoom enlarged by the clef's size, placed so that it lands at (x, origin).
        const float z0 = g.uniformZoom;
        g.SetUniformScale(z0 * size / 100.0f, false, true);
        // The zoom is read back after setting, and the ratio converts positions into the enlarged
        // or reduced space. At size 75 toShape is 4/3, so x 300 is passed as 400 and a box 40 wide
        // advances x by 30.
        const float z1 = g.uniformZoom;
        const double toShape = z1 != 0 ? z0 / z1 : 1.0;
        const RECT box =
            DrawShapeAt(nullptr, RoundHalfAway(x * toShape), RoundHalfAway(origin / double(kClefHiRes) * toShape),
                        def.shapeID, nullptr, draw, 100, 100);
        after = x + RoundHalfAway((box.right - box.left) / toShape);
        if (std::fabs(z0) > FloatEpsilon && z0 != g.uniformZoom)
            g.SetUniformScale(z0, false, true);
    } else if (def.clefChar != 0) {
        // A character clef advances by its glyph.
        float advance =
            DrawMusicChar(static_cast<int32_t>(def.clefChar), float(x), origin / float(kClefHiRes), draw, font.size);
        // The size is applied to the advance here: 40 at 75 percent moves x by 30.
        after = x + MulDivRound(advance * size / 100.0, 1, 1);
    }
    if (draw) {
        recorder.Stop(true);
        // A zero staff, measure or clefMeasure means the clef is drawn without a report.
        if (staff != 0 && measure != 0 && clefMeasure != 0) {
            Clef_Object report(staff, measure, 0, -1);
            report.SetBoundsFromIntRect(recorder.GetBounds());
            if (clefListIndex >= 0) {
                report.clefListIndex = clefListIndex;
                report.midMeasure = 1;
            }
            // Left at -1 when the clef belongs to the measure it is drawn in.
            if (clefMeasure != measure)
                report.clefMeasure = clefMeasure;
            report.reportId = static_cast<int32_t>(markerId);
            GetCurrentReportTable().StaffMeasureBlock(report.staff, report.measure).attached.AddOrReplaceClef(report);
        }
        SetCurrentFontOrDefault(savedFont);
        g.SetFontScale(savedScale, false);
        AddDisplayListMarkerEnd();
    }
    return after;
}

void DrawMeasureClefChanges(int16_t staff, int16_t measure, int32_t left, int32_t staffTop, int32_t musicWidth,
                            const ShownEntryRange* shown) {
    GFHOLD holder;
    if (!holder.Load(staff, measure) || !holder.HasClefList())
        return;
    StaffSpec spec(staff, MeasPoint{measure, 0});
    const int32_t percent = GetClefChangePercent();
    CLEFENUM entry;
    // Skipped entries still advance n, so the reported clefListIndex is the entry's true place in
    // the list. Entries at position 0 or before are not changes inside the measure.
    for (int n = 0; LoadClefListEntry(holder, n, entry); ++n) {
        if (entry.clefMdur <= 0 || entry.IsClefHidden())
            continue;
        const int32_t offset = MeasureOffsetOfPosition(measure, entry.clefMdur, musicWidth);
        if (shown && !shown->Holds(offset + entry.offset))
            continue;
        const int32_t at = left + offset;
        // Measuring from x 0 makes the returned x the clef's width. An unspaced clef 30 wide
        // before position 500 then starts at 500 - 30 - 12 = 458.
        int32_t width = DrawClef(entry.clef, staff, measure, measure, static_cast<int16_t>(n), 0, staffTop, percent,
                                 false, &spec, nullptr, 0);
        // Music spacing stores where the clef stands before its note; unspaced clefs stand just before it.
        const int32_t x = entry.offset != 0 ? at + entry.offset : at - width - kClefChangeGap;
        DrawClef(entry.clef, staff, measure, measure, static_cast<int16_t>(n), x, staffTop, percent, true, &spec,
                 nullptr, 0);
    }
}
