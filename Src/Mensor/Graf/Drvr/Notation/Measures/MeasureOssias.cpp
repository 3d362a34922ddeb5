/*
 * Draws ossias as small staves of their own and keeps a report of each one attached to a measure.
 * DrawMeasureOssias goes through a staff measure's assignments, DrawMeasureOssia applies one
 * assignment's offsets and files its report, DrawOssiaObject adds the marker and the bounds, and
 * DrawOssia does the drawing. DrawOssia loads each ossia measure, sets its scale, measures the
 * header to find the left edge and then draws lines, header, layers, clef changes and expressions
 * from the source staff and measure. Drawing colour and font are shared state, saved at the start
 * of DrawOssia and put back at its end. DeleteMeasOssiasInRange works on the same assignments
 * without drawing.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/SystemMeasure.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/TimeSigDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Durations.h"

#include <algorithm>

namespace {

// The bounds of a drawn ossia as its report keeps them.
constexpr int32_t kOssiaBoundsKind = 4;
constexpr float kOssiaLinePen = 1.5625f;

// Display colours of ossias placed on a page and above a measure.
constexpr int32_t kPageOssiaColor = 14, kMeasureOssiaColor = 15;
// DrawBarline works in 64ths of the header's units, so DrawOssiaHeader multiplies positions by
// this and rounds the returned width back.
constexpr int32_t kBarlineUnits = 64;
// The staff's line spacing is kept in 64ths of the signatures' units.
constexpr int32_t kLineSpacingUnits = 64;

// What an ossia measure shows at its start.
struct OssiaStart {
    // The defaults stand for nothing to show: key 0 draws no key signature, group 0 no bracket,
    // and a time without beats no time signature.
    int16_t clef = 0;
    uint16_t key = 0;
    TimeSig time;
    int16_t group = 0;
    uint8_t startLine = BarlineStyle::None;
};

// Takes everything from the ossia's own header when there is one. Otherwise clef and time come
// from the source staff and measure, while key, group and start line keep their empty defaults.
OssiaStart LoadOssiaStart(int16_t ossia, int16_t n, const OssiaMusic& music) {
    OssiaStart start;
    OssiaHeader header;
    if (header.Load(ossia, n)) {
        start.clef = header.clef;
        start.key = static_cast<uint16_t>(header.key);
        start.time.beats = header.beats;
        start.time.beatDuration = header.divBeat;
        // The header's time flags have their own bit values and are translated one by one into
        // those of TimeSig.
        start.time.flags =
            static_cast<uint16_t>(((header.flag & OssiaHeaderFlag::CompositeTime) ? TimeSig::kCompositeBeats : 0) |
                                  ((header.flag & OssiaHeaderFlag::AbbreviatedTime) ? TimeSig::kCompositeBeat : 0));
        start.group = header.group;
        start.startLine = static_cast<uint8_t>(GetOssiaHeaderBits4to7(header));
        return start;
    }
    start.clef = GetClefAtPoint(music.qinst, music.qmeasure);
    start.time.LoadFromMeasure(music.qmeasure);
    return start;
}

// The header from x on, measured or drawn: clef, key and time signature unless the ossia leaves them out, then
// the start line; its width.
int32_t DrawOssiaHeader(const OssiaMusic& music, const OssiaStart& start, const StaffSpec& spec, int32_t x, int32_t y,
                        bool draw) {
    int32_t at = x;
    // The gap is added on both sides of the clef, so without a clef the next sign starts right at
    // x.
    if (!(music.flag & OssiaFlag::NoClef))
        at = DrawClef(start.clef, music.qinst, music.qmeasure, music.qmeasure, -1, at + kClefGap, y, kFullStaffPercent,
                      draw, &spec, nullptr, 0) +
             kClefGap;
    const int32_t spacing = EvenLineSpacing(&spec) / kLineSpacingUnits;
    if (!(music.flag & OssiaFlag::NoKeySig) && start.key != 0) {
        bool drew = false;
        at = DrawKeySignature(KeySigInfo(start.key), start.clef, 0, at, y, !draw, true, kFullStaffPercent, &drew,
                              spacing, nullptr);
    }
    if (!(music.flag & OssiaFlag::NoTimeSig) && start.time.beats != 0 && start.time.beatDuration != 0)
        at = DrawTimeSignature(start.time, music.qinst, music.qmeasure, false, at, y, !draw, kFullStaffPercent, spacing,
                               nullptr);
    if (start.startLine != BarlineStyle::None) {
        // The line runs from the top line at y down to y - kStaffHeight, as y grows upwards.
        const int32_t width = DrawBarline(start.startLine, 0, y * kBarlineUnits, (y - kStaffHeight) * kBarlineUnits,
                                          at * kBarlineUnits, false, draw, false);
        // Rounds to the nearest unit: a width of 100 gives (100 + 32) / 64 = 2, where plain
        // division would give 1.
        at += (width + kBarlineUnits / 2) / kBarlineUnits;
    }
    return at - x;
}

} // namespace

// Draws the ossia's measures in index order until one fails to load, each at its own percentage.
void DrawOssia(int16_t ossia, int32_t y, int32_t x, int32_t width, const OssiaLook& look) {
    OssiaMusic music;
    // Checked before the font and colour are saved, so this return has nothing to restore.
    EGraphicsContext* c = CurrentContext();
    if (!c || !music.Load(ossia, 0))
        return;
    const MENSORFONT savedFont = GetCurrentFont();
    const COLORREF savedColor = GetDrawColor();
    SetDisplayColor(look.onPage ? kPageOssiaColor : kMeasureOssiaColor, look.hidden || !look.followsScore, false, -1);
    // The ossia's ties stay among its own notes.
    TieList ties;
    CurrentTieListScope tieScope(ties);
    LayerAttributes attributes[kLayerCount] = {};
    LoadAllLayerAttributes(attributes);
    for (int16_t n = 0; music.Load(ossia, n); ++n) {
        int32_t right = x + width;
        if (OssiaBounds bounds; bounds.Load(ossia, n)) {
            // The top and left offsets change y and x themselves and so carry over to the ossia's
            // later measures. The right edge is computed from x before leftAdd is applied, so
            // leftAdd moves the left edge alone.
            y += bounds.topAdd;
            right += bounds.rightAdd;
            x += bounds.leftAdd;
        }
        // At its own size the ossia's places are divided by its percentage, which the scale then multiplies back.
        const ZoomScope size;
        const int32_t p = music.percent;
        // At 50 percent a place of 1000 becomes 2000, which the halved scale draws at 1000 again.
        const int32_t atY = DivideByPercent(y, p), atX = DivideByPercent(x, p), atRight = DivideByPercent(right, p);
        const int32_t atWidth = DivideByPercent(width, p);
        // A percentage of 0 leaves both scales as they are.
        if (p != 0) {
            MultiplyUniformScale(static_cast<float>(p));
            MultiplyFontScale(static_cast<float>(p));
        }
        const StaffSpec spec(music.qinst, MeasPoint{music.qmeasure, 0});
        const MSPEC source(music.qmeasure);
        const OssiaStart start = LoadOssiaStart(ossia, n, music);
        // The first pass only measures, so that the header ends exactly at atX, where the measure
        // begins; staff lines, left line and bracket start from the resulting left edge. The
        // drawing pass below must use the same arguments, or the header would miss that edge.
        const int32_t left = atX - DrawOssiaHeader(music, start, spec, atX, atY, false);
        if (!(music.flag & OssiaFlag::NoStaffLines))
            DrawLines(spec, atY, left, atRight, kFullStaffPercent);
        if (!(music.flag & OssiaFlag::NoLeftLine)) {
            c->SetSolidPenAndRealize(1, kOssiaLinePen);
            c->Line(float(left), float(atY), float(left), float(atY - kStaffHeight));
        }
        if (start.group != 0) {
            // Measured first, so that the bracket ends where the staff lines begin.
            const int32_t bracketWidth = DrawBracket(start.group, atY, atY - kStaffHeight, 0, false);
            DrawBracket(start.group, atY, atY - kStaffHeight, left - bracketWidth, true);
        }
        DrawOssiaHeader(music, start, spec, left, atY, true);
        const int32_t front = GetMeasureFrontSpace(source);
        // With width 0 the source's own space is used: a measpace of 600 with 40 in front and 20
        // behind leaves 540. The result is kept from going below 0.
        const int32_t musicWidth =
            atWidth > 0 ? atWidth : std::max(source.measpace - front - GetMeasureBackSpace(source), 0);
        StaffMeasureContext ctx =
            StaffMeasureContextAt(nullptr, music.qinst, music.qmeasure, atX + front, atY, musicWidth);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            if (!IsLayerShown(layer, &attributes[layer]))
                continue;
            // Has to be set before LoadLayer, which gets its layer only through the context.
            ctx.layer = layer;
            LAYERGRAFS layers;
            if (layers.LoadLayer(ctx))
                layers.DrawEntries(ctx);
        }
        DrawMeasureClefChanges(music.qinst, music.qmeasure, atX + front, atY, musicWidth);
        if (!(music.flag & OssiaFlag::NoExpressions) && (source.meflag & MeasureFlag::HasExpressions)) {
            ExpressionStaffPlace place;
            place.staff = music.qinst;
            place.measure = music.qmeasure;
            place.left = atX;
            // Expressions are placed across the whole measure from atX, including front and back
            // space, unlike the entries, which start after the front space.
            place.width = front + musicWidth + GetMeasureBackSpace(source);
            place.staffTop = atY;
            DrawOssiaExpressions(place, source);
        }
    }
    SetCurrentFontOrDefault(savedFont);
    SetDrawColor(savedColor);
}

// The recorder runs inside the marker pair and is stopped before the end marker, so the bounds
// cover just what DrawOssia drew.
RECT DrawOssiaObject(int32_t kind, int16_t ossia, int32_t y, int32_t x, int32_t width, const OssiaLook& look,
                     MarkerKey* marker) {
    const MarkerKey key = BeginObjectMarker(kind, kNewMarker);
    if (marker)
        *marker = key;
    BoundsRecorder recorder;
    recorder.Start(kOssiaBoundsKind);
    DrawOssia(ossia, y, x, width, look);
    recorder.Stop(true);
    AddDisplayListMarkerEnd();
    return recorder.GetBounds();
}

// Returns empty bounds, and leaves the table alone, when the assignment is missing or is hidden on
// an output other than the screen.
RECT DrawMeasureOssia(IMTReportTable& table, int16_t staff, int16_t measure, int16_t index, int32_t staffY, int32_t x,
                      int32_t musicWidth) {
    MeasOssiaAssign assign;
    if (!LoadMeasOssiaAssign(assign, staff, measure, index))
        return EmptyIntRect;
    const bool hidden = (assign.flags & MeasOssiaFlag::Hidden) != 0;
    if (hidden && !IsScreenOutput())
        return EmptyIntRect;
    const OssiaLook look{false, hidden, GetMeasOssiaPartState(staff, measure, index) != OssiaPartState::PartsOwn};
    MarkerKey marker;
    const GState& g = GetGState();
    // The assignment's offsets are added only for drawing. The report keeps staffY, x and
    // musicWidth as they were passed in, so the ossia can be drawn again from them without adding
    // the offsets twice.
    MeasureOssiaReport report{DrawOssiaObject(ObjectKind::MeasureOssia, assign.arbnum, staffY + assign.topadd,
                                              x + assign.leftadd, musicWidth, look, &marker),
                              staff, measure, index, assign.topadd};
    report.marker = marker.id;
    report.staffY = staffY, report.x = x, report.musicWidth = musicWidth;
    report.zoom = g.uniformZoom, report.fontScaling = g.fontScaling;
    // Staff, measure and index identify a report; redrawing overwrites it, so the table does not
    // collect duplicates.
    auto same = std::find_if(table.measureOssias.begin(), table.measureOssias.end(), [&](const MeasureOssiaReport& r) {
        return r.staff == staff && r.measure == measure && r.index == index;
    });
    if (same != table.measureOssias.end())
        *same = report;
    else
        table.measureOssias.push_back(report);
    return report.bounds;
}

void DrawMeasureOssias(IMTReportTable& table, int16_t staff, const MSPEC& mspec, int16_t measure, int32_t staffY,
                       int32_t x, int32_t musicWidth) {
    if (!(mspec.meflag & MeasureFlag::HasOssias))
        return;
    MeasOssiaAssign assign;
    // Indexes have to run without a gap, as the first missing one ends the loop. An ossia that is
    // not drawn does not end it, since the returned bounds are ignored.
    for (int16_t index = 0; LoadMeasOssiaAssign(assign, staff, measure, index); ++index)
        DrawMeasureOssia(table, staff, measure, index, staffY, x, musicWidth);
}

void DeleteMeasOssiasInRange(int16_t staff, int16_t measure, int32_t first, int32_t last) {
    // Deleted by key without mapping any position.
    if (first <= 0 && last == kEndOfMeasure) {
        DeleteDetailsMatching(DetailTag::MeasOssiaAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure));
        return;
    }
    const MSPEC spec(measure);
    const int32_t measureStart = GetMeasureStartPos(measure);
    MeasOssiaAssign assign;
    for (int16_t index = 0; LoadMeasOssiaAssign(assign, staff, measure, index);) {
        // Maps the ossia's left offset to a position in the measure. A negative result lies before
        // the music and is matched by the range's start alone; otherwise both ends count, so a
        // range of 1024 to 2048 includes an ossia at 2048.
        const int32_t m = MeasureXToMDUR(spec.measpace, assign.leftadd, staff, measure, MapFlag::AllowNegative, 0);
        const bool inside = m < 0 ? first <= measureStart : first <= m && m <= last;
        // After a deletion the next ossia is expected at the same index, so index moves on only
        // when this one stays. A failed deletion also moves on, which keeps the loop from
        // repeating forever.
        if (!inside || !DeleteMeasOssiaAssign(staff, measure, index))
            ++index;
    }
}
