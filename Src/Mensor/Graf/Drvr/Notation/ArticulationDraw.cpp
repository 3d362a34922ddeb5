/*
 * Draws the articulations of one entry as single characters, shapes or repeated runs, and files a
 * report with the bounds of those drawn. DrawEntryArticulations prepares what the assignments
 * share, namely the outer notes, the staff lines from the cache and the body's bounds in system
 * units, then hands them one by one to DrawArticulationAssign. A single symbol gets its position
 * from PlaceArticulation, while runs step along from their own start. Heights grow upwards;
 * rectangles are in 1/64 units, places in whole ones. Symbols leave their font set, so the
 * caller's font is put back once, after the last assignment.
 */
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t kArticHiRes = 64;
constexpr int32_t kArticulationColor = 4;
constexpr int32_t kArticulationBounds = 11;
// A symbol of a font that names no size is drawn at the music font's size.
constexpr int16_t kDefaultSymbolSize = 24;
// A shape symbol is drawn at its own size.
constexpr int32_t kFullShapeScale = 100;

// Without a body both edges count as 0.
int32_t TopOf(const RECT* body) {
    return body ? Round64(body->top) : 0;
}
int32_t BottomOf(const RECT* body) {
    return body ? Round64(body->bottom) : 0;
}

// Draws one character of the font at (x, y); its right edge.
float DrawSymbolChar(int32_t character, MENSORFONT font, float x, float y) {
    EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr;
    // Returning x unchanged tells the horizontal run that nothing moved it on.
    if (!c || character == 0)
        return x;
    if (font.size == 0)
        font.size = kDefaultSymbolSize;
    SetCurrentFont(font);
    return DrawCharacterAt(*c, character, x, y, true, 1);
}

void AddRect(RECT& into, const RECT& r) {
    // A rectangle with right below left is empty: it adds nothing, and an empty target is replaced
    // instead of joined, so its sentinel values never enter the union.
    if (r.right < r.left)
        return;
    if (into.right < into.left)
        into = r;
    else
        UnionPageRect(into, r);
}

} // namespace

// Gives 1 for up, 2 for down and 0 when neither is settled. A stem fixed on the entry wins over
// the layer-wide direction in the layout flags.
int ArticulationStemCode(const TENTRY& entry) {
    if (entry.ef & EntryFlag::StemFixed)
        return (entry.ef & EntryFlag::StemUp) ? 1 : 2;
    if (entry.layout.flags & SecondFlag::StemsUp)
        return 1;
    if (entry.layout.flags & SecondFlag::StemsDown)
        return 2;
    return 0;
}

// Works in a fixed order: the raw height, then the move out of the staff or into a space, then the
// choice of the alternate symbol, and last the definition's offsets. The choice therefore sees the
// moved height but not the offsets.
ArticulationPlace PlaceArticulation(const ArticDef& def, const ArticAssign& assign, int32_t x, int32_t topY,
                                    int32_t bottomY, bool stemUp, const ArticulationStaff& staff, const RECT* body,
                                    int stemCode) {
    const int32_t t = TopOf(body), b = BottomOf(body);
    // The top note then also serves as the reference for choosing the alternate symbol below.
    if (def.flags & ArticDef::kTopNoteOnly)
        bottomY = topY;
    const int32_t r = bottomY;
    const int32_t off = assign.yOffset;
    int32_t y = 0;
    if (!(def.flags & ArticDef::kRelativeToNotes)) {
        y = r + off;
    } else if (def.flags & ArticDef::kByStemDirection) {
        // With a body from 40 down to -60 and an offset of 12, code 1 gives 52 and code 2 gives
        // -72. Code 0 falls back to the note side: -72 for an up-stem, 52 for a down-stem.
        switch (stemCode) {
        case 1:
            y = t + off;
            break;
        case 2:
            y = b - off;
            break;
        case 0:
            y = stemUp ? b - off : t + off;
            break;
        default:
            y = 0;
            break;
        }
    } else {
        switch (def.flags & ArticDef::kPositionMask) {
        case 0:
            y = stemUp ? b - off : t + off;
            break; // note side
        case 1:
            y = stemUp ? t + off : b - off;
            break; // stem side
        case 2:
            y = t + off;
            break;
        default:
            // Here the offset is added, so a negative one moves the symbol down, unlike the other
            // cases that start from the bottom.
            y = b + off;
            break;
        }
    }
    ArticulationPlace place;
    place.x = x + assign.xOffset;
    if ((def.flags & ArticDef::kOutsideStaff) || (def.flags2 & ArticDef::kSnapToSpace)) {
        // Rounded up to an even number so that half is exact: a line space of 24 stays 24, 25
        // becomes 26. The minimum of 2 keeps the divisor below from being zero.
        const int32_t step = std::max<int32_t>(2, 2 * ((staff.lineSpace + 1) / 2));
        const int32_t half = step / 2;
        // Only heights inside the staff, widened by half a space on both sides, are moved;
        // anything further out stays where it is.
        if (staff.bottomLine - half < y && y < staff.topLine + half) {
            if (def.flags & ArticDef::kOutsideStaff) {
                // The side is the one the symbol already has relative to the body's middle. With
                // staff lines from 0 to -96, a space of 24, a body from -30 to -54 and y -10, the
                // middle -42 lies lower, so y becomes 12 + max(0, -30) = 12.
                if ((t + b) / 2 < y)
                    y = half + std::max(staff.topLine, t);
                else
                    y = std::min(b - half, staff.bottomLine - half);
            } else {
                // Division truncates towards zero, so a negative distance is first lowered by one
                // step to land in the space beneath. With the top line at 0 and a step of 24, y
                // -30 gives -54 / 24 = -2 and so 12 - 48 = -36, the middle of the second space.
                const int32_t from = y - staff.topLine;
                y = staff.topLine + half + step * ((from - (from < 0 ? step : 0)) / step);
            }
        }
    }
    // A symbol level with the reference note counts as above it.
    place.alternate = (def.flags & (y < r ? ArticDef::kAltBelow : ArticDef::kAltAbove)) != 0;
    place.x += place.alternate ? def.xOffsetAlt : def.xOffsetMain;
    place.y = y + (place.alternate ? def.yOffsetAlt : def.yOffsetMain);
    return place;
}

int32_t VerticalRunStep(float fontScaling, float viewZoom) {
    // A zoom of 0 or less counts as 100, which also avoids dividing by zero.
    const float zoom = viewZoom > 0 ? viewZoom : 100;
    // At a tiny scaling the step would round to 0 and the run would never end.
    return std::max(1, RoundToInt(static_cast<long double>(kArticulationRunStep) * fontScaling / zoom));
}

bool DrawArticulationAssign(const ArticAssign& assign, int n, int32_t x, int32_t topY, int32_t bottomY, bool stemUp,
                            const ArticulationStaff& staff, const TENTRY& entry, int16_t layer, const RECT* body,
                            RECT* bounds, Articulation_Object* report) {
    ArticDef def;
    // False means that no definition could be loaded. A definition hidden from view returns true
    // below but leaves the report untouched. Both exits come before the marker and the colour
    // change, so neither needs undoing.
    if (assign.def <= 0 || !def.Load(assign.def))
        return false;
    if ((def.flags & ArticDef::kHidden) && !GetColorDisplay())
        return true;
    const COLORREF savedColor = GetDrawColor();
    const GState& gs = GetGState();
    const float xPercent = gs.xZoom, yPercent = gs.yZoom;
    const MarkerKey marker = BeginObjectMarker(ObjectKind::Articulation, kNewMarker);
    bool alternate = false;
    BoundsRecorder recorder;
    recorder.Start(kArticulationBounds);
    const bool hidden = (assign.flags & ArticAssign::kHidden) != 0;
    SetDisplayColor(kArticulationColor, hidden || GetArticAssignLinkState(entry.entnum, n) != 2, false, layer);
    const uint16_t copy = def.flags & ArticDef::kCopyMask;
    const MENSORFONT main = def.GetMainFont();
    if (copy == ArticDef::kHorizontalRun) {
        // In this mode run is the length of the row; in the vertical run it is the sideways shift
        // per symbol.
        int32_t at = x + assign.xOffset;
        const int32_t end = at + assign.run;
        const float y = static_cast<float>(topY + assign.yOffset + def.yOffsetMain);
        while (at < end) {
            const int32_t right = RoundToInt(DrawSymbolChar(def.MainChar(), main, float(at + def.xOffsetMain), y));
            // The definition's offset is taken off again so that it does not add up along the row:
            // from 100 with offset 5 and a width of 20, the symbol stands at 105, ends at 125, and
            // the next start is 120.
            const int32_t next = right - def.xOffsetMain;
            // A character without width still moves the run on.
            at = next > at ? next : at + kArticulationRunStep;
        }
    } else if (copy == ArticDef::kVerticalRun) {
        const int32_t step = VerticalRunStep(gs.fontScaling, gs.viewZoom);
        int32_t at = x + assign.xOffset, y = topY + assign.yOffset;
        // Runs downwards and stops before the limit itself: from 60 to a limit of 0 with a step of
        // 24, symbols stand at 60, 36 and 12. The definition's offsets shift the symbols but not
        // this test.
        while (bottomY + assign.runLimit < y) {
            DrawSymbolChar(def.MainChar(), main, float(at + def.xOffsetMain), float(y + def.yOffsetMain));
            y -= step;
            at += assign.run;
        }
    } else {
        const ArticulationPlace place =
            PlaceArticulation(def, assign, x, topY, bottomY, stemUp, staff, body, ArticulationStemCode(entry));
        alternate = place.alternate;
        // Each of the two symbols has its own flag, so the main one can be a character while the
        // alternate is a shape.
        const bool shape = (def.flags2 & (place.alternate ? ArticDef::kAltIsShape : ArticDef::kMainIsShape)) != 0;
        if (shape)
            DrawShapeAt(nullptr, place.x, place.y, place.alternate ? def.flipShape : def.mainShape, nullptr,
                        IsDrawingNow(), kFullShapeScale, kFullShapeScale);
        else
            DrawSymbolChar(place.alternate ? def.AltChar() : def.MainChar(), place.alternate ? def.GetAltFont() : main,
                           float(place.x), float(place.y));
    }
    recorder.Stop(true);
    AddDisplayListMarkerEnd();
    if (bounds)
        AddRect(*bounds, recorder.GetBounds());
    if (report) {
        report->SetBoundsFromIntRect(recorder.GetBounds());
        report->reportId = marker.id;
        report->entry = entry.entnum;
        report->def = assign.def;
        report->index = static_cast<int16_t>(n);
        report->handedBack = (def.flags & ArticDef::kHandedBack) != 0;
        report->copyMode = copy != 0;
        report->alternate = alternate;
        report->xPercent = xPercent, report->yPercent = yPercent;
    }
    SetDrawColor(savedColor);
    return true;
}

// The staff data is rebuilt only when staff, measure or staff top changes. The returned reference
// points into the cache, so a later call with another key overwrites what it shows.
const ArticulationStaff& ArticulationStaffCache::Get(const StaffMeasureContext& ctx) {
    if (known && staffNumber == ctx.staff && measure == ctx.measure && staffTop == ctx.staffTop)
        return staff;
    const StaffSpec spec(ctx.staff, MeasPoint{ctx.measure, 0});
    staff.topLine = ctx.staffTop;
    staff.bottomLine = Round64(spec.GetBottomLineY64(ctx.staffTop, 100));
    // The line space is stored in 1/64 units, and the division drops any fraction.
    staff.lineSpace = spec.lineSpace / kArticHiRes;
    staffNumber = ctx.staff, measure = ctx.measure, staffTop = ctx.staffTop;
    known = true;
    return staff;
}

void DrawEntryArticulations(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx,
                            const RECT* body, ArticulationStaffCache& staves) {
    if (!(entry.ef & EntryFlag::Articulations) || !(entry.display & AltNotationDisplay::Articulations))
        return;
    const MENSORFONT savedFont = CurrentContext() ? GetCurrentFont() : MENSORFONT{};
    NotifyDrawingObserver(DrawingObserverCode::Articulations, ctx.system ? ctx.system->system : 0, ctx.staff,
                          ctx.measure);
    const int32_t topY = g.TopNote();
    // An entry without noteheads uses its rest height.
    const int32_t bottomY = g.noteCount > 0 ? g.heads[0].y : g.restY;
    const int32_t x = ctx.left + entry.xpos;
    const ArticulationStaff& staff = staves.Get(ctx);
    // A rest's articulations stand around the point where its first note would be.
    RECT point{x * kArticHiRes, bottomY * kArticHiRes, x * kArticHiRes, bottomY * kArticHiRes};
    // The body's bounds are recorded at the drawing's zoom (a reduced system's is below 100); the places here are
    // the system's own units.
    RECT unzoomed{};
    if (entry.IsNote() && body) {
        const GState& gs = GetGState();
        unzoomed = *body;
        // A side at 4800 recorded at a zoom of 75 goes back to 6400. Sides still at the empty
        // value are left alone, so an empty rectangle stays recognisable.
        const auto back = [](LONG& side, LONG sentinel, float zoom) {
            if (side != sentinel && zoom > 0)
                side = RoundToInt(static_cast<float>(side) * 100 / zoom);
        };
        back(unzoomed.left, EmptyIntRect.left, gs.xZoom);
        back(unzoomed.right, EmptyIntRect.right, gs.xZoom);
        back(unzoomed.top, EmptyIntRect.top, gs.yZoom);
        back(unzoomed.bottom, EmptyIntRect.bottom, gs.yZoom);
    }
    // A rest gets the single point, so its top and bottom coincide; a note without a recorded body
    // passes null.
    const RECT* rect = entry.IsNote() ? (body ? &unzoomed : nullptr) : &point;
    ArticAssign assign;
    // The number also advances past skipped assignments, so the reported index remains the one the
    // assignment was loaded by.
    for (int n = 0; LoadArticulationAssign(assign, entry.entnum, n); ++n) {
        if ((assign.flags & ArticAssign::kHidden) && !GetColorDisplay())
            continue;
        Articulation_Object report;
        report.staff = ctx.staff, report.measure = ctx.measure;
        // Success alone is not enough: a hidden definition also returns true, and its report still
        // has no definition number.
        if (DrawArticulationAssign(assign, n, x, topY, bottomY, g.stemUp, staff, entry, ctx.layer, rect, nullptr,
                                   &report) &&
            report.def != 0)
            GetCurrentReportTable().AddArticulation(report);
    }
    if (CurrentContext())
        SetCurrentFont(savedFont);
}
