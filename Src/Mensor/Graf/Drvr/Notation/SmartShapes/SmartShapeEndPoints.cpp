/*
 * Turns a smart shape into the points to draw on one system: which part of the shape falls there,
 * where its two ends stand and where its control points lie. GetSegmentKind picks the part,
 * MakeDrawContext creates the context class for the shape type and has SetupDrawContext choose
 * placement and connection rows, and ResolveSegmentEnds then uses that context to place the ends.
 * An end whose term lies on the system is resolved from an entry, a syllable or a measure
 * position; an open end is put at the system's edge. Positions come from the current report table,
 * so the system must have been reported first. Resolving also writes raw anchors, manual flags and
 * the bend interval back into the context, and the control points are computed last because they
 * depend on these results.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurGeometry.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurPlacement.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The last connection code of entries, and the codes of lyric syllables' edges.
constexpr int32_t kSSEntryCodeLast = 19;
constexpr int32_t kSSLyricRightEdge = 14;
constexpr int32_t kSSLyricLeftEdge = 15;
constexpr int16_t kSSEndLyricNone = -1;
constexpr int16_t kSSEndLyricNoneAlt = -2;

int32_t RoundSSCoord(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// A 1/64 MVPU value in whole MVPU; sentinels stay.
int32_t SSWhole(int32_t v) {
    if (v == INT_MAX || v == INT_MIN)
        return v;
    return RoundSSCoord(static_cast<double>(v) / kHiResPerMVPU);
}

// System 0 matches every system, and the first frame in table order is returned. For a measure
// split across systems that may be either part, so pass the real system when the part matters.
const IMTREPORT* FindSSFrame(int16_t system, int16_t staff, int16_t measure) {
    for (const IMTREPORT& r : GetCurrentReportTable().reports)
        if ((system == 0 || r.system == system) && r.staff == static_cast<uint16_t>(staff) && r.measure == measure)
            return &r;
    return nullptr;
}

// Measure numbers start at 1, so last stays 0 exactly when the system has no report. The result is
// then false and first is left at SHRT_MAX.
bool SSSystemMeasures(int16_t system, int16_t& first, int16_t& last) {
    first = SHRT_MAX, last = 0;
    for (const IMTREPORT& r : GetCurrentReportTable().reports)
        if (r.system == system) {
            first = std::min(first, r.measure);
            last = std::max(last, r.measure);
        }
    return last != 0;
}

// Whether the measure is drawn on another system too (split across systems).
bool SSMeasureSplit(int16_t system, int16_t measure) {
    for (const IMTREPORT& r : GetCurrentReportTable().reports)
        if (r.measure == measure && r.system != system)
            return true;
    return false;
}

// Goes on to the next matching frame when one lacks the entry, so with system 0 an entry of a
// split measure is found on whichever system drew it. The returned pointers refer into the report
// table and must not outlive its contents.
const ENTREPORT* FindSSEntry(int16_t system, int16_t staff, int16_t measure, int32_t entry,
                             const IMTREPORT** frameOut = nullptr) {
    for (const IMTREPORT& r : GetCurrentReportTable().reports)
        if ((system == 0 || r.system == system) && r.staff == static_cast<uint16_t>(staff) && r.measure == measure)
            if (const ENTREPORT* e = r.FindEntry(entry)) {
                if (frameOut)
                    *frameOut = &r;
                return e;
            }
    return nullptr;
}

const Lyric_Object* FindSSSyllable(int16_t staff, int16_t measure, int32_t entry, int16_t tag, int16_t number) {
    for (const Lyric_Object& l : GetCurrentReportTable().lyrics)
        if (l.staff == staff && l.measure == measure && l.entry == entry && l.typeTag == tag && l.lyricNumber == number)
            return &l;
    return nullptr;
}

bool IsLyricShapeType(const SmartShape& shape) {
    return shape.IsLyricType();
}

// The x of a measure position on a drawn frame (page MVPU).
int32_t SSFramePositionX(const IMTRACKER& frame, int32_t position) {
    return frame.left + frame.MDURToDrawnFrameX(position);
}

// The first and the last entry number of a layer-ordered frame's drawn entries.
bool SSFrameEntryRange(const IMTREPORT& frame, int32_t entry) {
    for (const ENTREPORT& e : frame.entries)
        if (e.entryNumber == entry)
            return true;
    return false;
}

// The measure counted for a term on a system whose first or last measure is split: a term that does not lie in
// the system's part of the measure is counted one measure outward.
int16_t SSEffectiveMeasure(const SmartShape& shape, const SmartShapeTerm& term, int16_t system, int16_t first,
                           int16_t last) {
    const bool entryShape = shape.IsAttachedToEntries();
    auto liesHere = [&]() {
        const IMTREPORT* frame = FindSSFrame(system, term.staff, term.measure);
        if (!frame)
            return false;
        // Entry shapes are located by the entries reported in the frame, other shapes by their
        // time position, where both section edges count as inside.
        if (entryShape)
            return SSFrameEntryRange(*frame, term.entryOrPos);
        return term.entryOrPos >= frame->GetSectionStartMDUR() && term.entryOrPos <= frame->GetSectionEndMDUR();
    };
    // For a system with measures 5 to 8 and measure 5 split, a term in 5 that is drawn on the
    // system before counts as measure 4. GetSegmentKind then sees it as lying before the system.
    // At the other edge, a term in a split measure 8 that is drawn later counts as 9.
    if (term.measure == first && SSMeasureSplit(system, first) && !liesHere())
        return static_cast<int16_t>(term.measure - 1);
    if (term.measure == last && SSMeasureSplit(system, last) && !liesHere())
        return static_cast<int16_t>(term.measure + 1);
    return term.measure;
}

// Puts a term's own offsets into the form that break adjustments have, so that
// ApplyStoredEndAdjustment can take them.
SmartShapeBreakAdj SSTermAdjustment(const SmartShapeTerm& term) {
    return SmartShapeBreakAdj{term.xOffset, term.yOffset, term.termFlags};
}

// The connection table of a context's kind, -1 for none.
int SSContextTable(const SSDRAWCONTEXT& context) {
    switch (context.kind) {
    case SSDrawContextKind::Slur:
        return SSConnectionTable::Slur;
    case SSDrawContextKind::TabSlide:
        return SSConnectionTable::TabSlide;
    case SSDrawContextKind::Glissando:
        return SSConnectionTable::Glissando;
    case SSDrawContextKind::BendCurve:
        return SSConnectionTable::BendCurve;
    case SSDrawContextKind::WordExt:
        return SSConnectionTable::WordExtension;
    case SSDrawContextKind::Hyphen:
        return SSConnectionTable::Hyphen;
    default:
        return -1;
    }
}

int32_t SSContextRow(const SSDRAWCONTEXT& context, bool end) {
    // Contexts without a connection table get rows 0 and 1, the same defaults the connected
    // contexts start with.
    if (const auto* c = dynamic_cast<const SSDRAWCONTEXT_CONNECTED*>(&context))
        return end ? c->endConnection : c->startConnection;
    return end ? 1 : 0;
}

// The context's own report of an end's entry, when it keeps one that was found for the term.
const ENTREPORT* SSContextEntry(const SSDRAWCONTEXT& context, const SmartShapeTerm& term, bool end) {
    const auto* s = dynamic_cast<const SSDRAWCONTEXT_SLUR*>(&context);
    if (!s || (end ? s->endEntryMissing : s->startEntryMissing))
        return nullptr;
    const ENTREPORT& report = end ? s->endEntry : s->startEntry;
    // The number is compared because the context may hold a report that does not belong to this
    // term. Null makes the caller look the entry up in the report table instead.
    return report.entryNumber == term.entryOrPos ? &report : nullptr;
}

} // namespace

// Works with y relative to the staff's top line. The first line nearer than the clearance decides,
// and the point is moved to exactly the clearance from it. With a line at 0, a clearance of 6 and
// side 0, y = 4 becomes 6 and y = -2 becomes -6. A given side wins over the point's own position,
// so side -1 moves y = 4 to -6. A point exactly at the clearance stays where it is.
int32_t SlurAvoidStaffLines(const StaffSpec& staff, int32_t y, int32_t side, int32_t clearance) {
    const int lines = staff.GetLineCount();
    for (int i = 0; i < lines; ++i) {
        const int32_t line = staff.GetLineOffsetMVPU(i);
        if (std::abs(y - line) < clearance) {
            if (side == 0)
                side = y >= line ? 1 : -1;
            return line + (side < 0 ? -clearance : clearance);
        }
    }
    return y;
}

// Compares the effective measures of both terms with the system's range. On a system with measures
// 5 to 8, a shape from 6 to 7 is Whole, from 6 to 10 First, from 3 to 6 Last and from 2 to 12
// Middle. A term without staff or measure gives None, as does a system without reports.
int GetSegmentKind(const SmartShape& shape, int16_t system) {
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& e = shape.endTerm;
    if (s.staff == 0 || s.measure == 0 || e.staff == 0 || e.measure == 0)
        return SSSegmentKind::None;
    int16_t first = 0, last = 0;
    if (!SSSystemMeasures(system, first, last))
        return SSSegmentKind::None;
    const int16_t sm = SSEffectiveMeasure(shape, s, system, first, last);
    const int16_t em = SSEffectiveMeasure(shape, e, system, first, last);
    if (em < first || sm > last)
        return SSSegmentKind::None;
    const bool startHere = sm >= first && sm <= last;
    const bool endHere = em >= first && em <= last;
    if (startHere && endHere)
        return SSSegmentKind::Whole;
    if (startHere)
        return SSSegmentKind::First;
    if (endHere)
        return SSSegmentKind::Last;
    return SSSegmentKind::Middle;
}

// The staff of an entry shape is taken at the entry's elapsed position in the measure. Other
// shapes, and entries without a report, use the start of the measure. The search covers all
// systems, since the two ends may be drawn on different ones.
void GetEndStaffSpecs(const SmartShape& shape, StaffSpec& startSpec, StaffSpec& endSpec) {
    const bool entryShape = shape.IsAttachedToEntries();
    auto positionOf = [&](const SmartShapeTerm& term) {
        if (!entryShape)
            return 0;
        const ENTREPORT* report = FindSSEntry(0, term.staff, term.measure, term.entryOrPos);
        return report ? report->elapsedPosition : 0;
    };
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& e = shape.endTerm;
    startSpec = StaffSpec(s.staff, MeasPoint{s.measure, positionOf(s)});
    endSpec = StaffSpec(e.staff, MeasPoint{e.measure, positionOf(e)});
}

// The class made here must agree with the casts in SetupDrawContext, which fails for an
// entry-based slur or bend hat whose context is not a slur context. Allocation does not throw, so
// the result can be null.
std::unique_ptr<SSDRAWCONTEXT> CreateDrawContext(const SmartShape& shape) {
    if (!shape.HasType())
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT());
    switch (shape.shapeType) {
    case SmartShapeType::Glissando:
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT_GLISSANDO());
    case SmartShapeType::TabSlide:
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT_TABSLIDE());
    // A bend hat shares the slur context because its placement also goes through PlaceSlur.
    case SmartShapeType::BendHat:
    case SmartShapeType::SlurDown:
    case SmartShapeType::SlurUp:
    case SmartShapeType::DashedSlurDown:
    case SmartShapeType::DashedSlurUp:
    case SmartShapeType::SlurAuto:
    case SmartShapeType::DashedSlurAuto:
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT_SLUR());
    case SmartShapeType::BendCurve:
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT_BENDCURVE());
    case SmartShapeType::LyricHyphen:
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT_HYPHEN());
    case SmartShapeType::WordExtension:
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT_WORDEXT());
    default:
        return std::unique_ptr<SSDRAWCONTEXT>(new (std::nothrow) SSDRAWCONTEXT());
    }
}

std::unique_ptr<SSDRAWCONTEXT> MakeDrawContext(const SmartShape& shape, int16_t system, const ENTREPORT* startReport,
                                               const ENTREPORT* endReport, bool& ok) {
    std::unique_ptr<SSDRAWCONTEXT> context = CreateDrawContext(shape);
    // A failed setup still returns the context, so a non-null pointer alone does not mean that it
    // is ready. Only ok tells that creation and setup both succeeded.
    ok = context && SetupDrawContext(shape, *context, system, startReport, endReport);
    return context;
}

// Drops the setup result: the caller gets the context even when its ends could not be prepared.
std::unique_ptr<SSDRAWCONTEXT> MakeDrawContext(const SmartShape& shape, int16_t system) {
    bool ok = false;
    return MakeDrawContext(shape, system, nullptr, nullptr, ok);
}

// Maps a connection code to a point on an entry. Codes 0 to 3 use the entry box narrowed to its
// middle, 4 to 7 the corners of the whole drawing and 8 to 13 a single note when noteId names one.
// The boxes are in 1/64 MVPU and the result in whole MVPU. On failure out.valid is not set.
bool ResolveEntryConnection(int32_t code, const ENTREPORT& report, int16_t noteId, const EHRECT* box, int32_t position,
                            int32_t endPosition, int32_t measureDuration, int32_t percent, SmartShapeEndPoint& out) {
    out = SmartShapeEndPoint();
    // Codes 14 and 15 are edges of syllables, which have no place on an entry; SSResolveLyricEnd
    // handles them.
    if (code < 0 || code == kSSLyricRightEdge || code == kSSLyricLeftEdge || code > kSSEntryCodeLast)
        return false;
    EHRECT entryBox = report.entryRect;
    // The entry's whole drawing (stem and flags too), back from the zoom it was drawn at.
    EHRECT outerBox = kEmptyHiResRect;
    if (!IsEmptyRect(report.bounds)) {
        const float zoom = GetCurrentReportTable().EntryDrawZoom(report);
        const EHRECT drawn = FloatRectToHiRes(report.bounds);
        // The zoom is a percentage: at 50, a drawn edge at 320 goes back to 640, which makes it
        // comparable with the entry box.
        outerBox = {RoundSSCoord(drawn.left * 100.0 / zoom), RoundSSCoord(drawn.top * 100.0 / zoom),
                    RoundSSCoord(drawn.right * 100.0 / zoom), RoundSSCoord(drawn.bottom * 100.0 / zoom)};
        // The union keeps the outer box from being smaller than the entry box. The top takes the
        // larger value and the bottom the smaller one because y grows upward.
        outerBox = {std::min(outerBox.left, entryBox.left), std::max(outerBox.top, entryBox.top),
                    std::max(outerBox.right, entryBox.right), std::min(outerBox.bottom, entryBox.bottom)};
    } else {
        outerBox = entryBox;
    }
    const NOTEREPORT* note = nullptr;
    if (noteId != 0)
        for (int i = 0; i < report.noteCount && i < kMaxEntryNotes; ++i)
            if (report.notes[i].noteId == noteId)
                note = &report.notes[i];
    const bool noteCode = code >= 8 && code <= 13;
    if (noteCode && noteId != 0) {
        // A named note that is not in the report fails the end instead of moving it to another
        // note of the chord.
        if (!note)
            return false;
        entryBox = note->rect;
    }
    // Kept for codes 16 and 17, which need the real right edge after the box has been replaced or
    // narrowed below.
    const int32_t rightBeforeNarrowing = entryBox.right;
    if (!noteCode || noteId == 0) {
        // A box from the caller replaces both boxes, so codes 4 to 7 follow it as well.
        if (box && !IsEmptyRect(*box))
            entryBox = outerBox = *box;
        // With both sides at the middle, codes 0 and 1 give the same point, as do 2 and 3. A box
        // from 100 to 164 gives 132. Codes 8 to 13 without a note id are narrowed too.
        const int32_t middle = entryBox.left + (entryBox.right - entryBox.left) / 2;
        entryBox.left = entryBox.right = middle;
    }
    int32_t x = 0, y = 0;
    switch (code) {
    case 0:
    case 8:
        x = entryBox.left, y = entryBox.top;
        break;
    case 1:
    case 9:
        x = entryBox.right, y = entryBox.top;
        break;
    case 2:
    case 10:
        x = entryBox.right, y = entryBox.bottom;
        break;
    case 3:
    case 11:
        x = entryBox.left, y = entryBox.bottom;
        break;
    case 4:
        x = outerBox.left, y = outerBox.top;
        break;
    case 5:
        x = outerBox.right, y = outerBox.top;
        break;
    case 6:
        x = outerBox.right, y = outerBox.bottom;
        break;
    case 7:
        x = outerBox.left, y = outerBox.bottom;
        break;
    case 12:
    case 13: {
        // These codes stand at the height of a note, or of the first note when none is named. The
        // note's y and the base are used as they are, without the division by 64 that the box
        // edges need. The flag records in the result that the end sits at note height.
        const NOTEREPORT* on = note ? note : report.Note(0);
        if (!on)
            return false;
        out.x = SSWhole(code == 12 ? entryBox.left : entryBox.right);
        out.y = on->y + report.noteBaseY;
        out.connectionFlags = kSSEndOnNoteHeight;
        out.valid = !IsEmptyRect(entryBox);
        return out.valid != 0;
    }
    case 16:
    case 17:
        x = rightBeforeNarrowing, y = entryBox.bottom;
        break;
    case 18:
        // Measured from the reported entry box and not from the narrowed one, so neither the
        // middle nor a caller's box changes this x.
        x = report.entryRect.left + report.noteheadOffset, y = entryBox.bottom;
        break;
    case kSSEntryCodeLast: {
        int32_t span = 0;
        // The span needs both positions and a measure duration; with the -1 values that
        // SSEntryConnection passes it stays 0 and x is the middle of the entry. Otherwise it moves
        // x by a percentage of the drawn distance: 40 MVPU at 50 percent is 40 * 64 * 50 / 100 =
        // 1280, or 20 MVPU.
        if (position >= 0 && endPosition >= position && measureDuration > 0) {
            const auto staff = report.staff;
            span = MeasureMDURToX(staff, report.measure, endPosition, 0, 0, measureDuration) -
                   MeasureMDURToX(staff, report.measure, position, 0, 0, measureDuration);
        }
        x = entryBox.left + RoundSSCoord(static_cast<double>(span) * kHiResPerMVPU * percent / 100);
        y = entryBox.bottom;
        break;
    }
    default:
        return false;
    }
    // An edge still at its sentinel means that there was no box to attach to. SSWhole would pass
    // the sentinel on as a coordinate, so the end is refused here.
    if (x == INT_MAX || x == INT_MIN || y == INT_MAX || y == INT_MIN)
        return false;
    out.x = SSWhole(x);
    out.y = SSWhole(y);
    out.valid = 1;
    return true;
}

// Finds an entry whether or not it is drawn at the moment. The reports are tried first, as they
// need no loading. On failure layer and graceFlag keep the caller's values.
bool FindTermEntry(const SmartShape& shape, bool endTerm, int16_t& layer, bool& graceFlag) {
    const SmartShapeTerm& term = endTerm ? shape.endTerm : shape.startTerm;
    if (const ENTREPORT* report = FindSSEntry(0, term.staff, term.measure, term.entryOrPos)) {
        layer = report->layer;
        graceFlag = report->IsGrace();
        return true;
    }
    // Without a report the stored layers of the measure are searched; this finds ends on systems
    // that have not been reported.
    for (int l = 0; l < kLayerCount; ++l) {
        TGRAF frame;
        if (!frame.LoadLayerRaw(term.staff, term.measure, l))
            continue;
        for (int i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* e = frame.GetEntry(i);
            if (e && e->entnum == term.entryOrPos) {
                layer = static_cast<int16_t>(l);
                graceFlag = (e->ef & EntryFlag::Grace) != 0;
                return true;
            }
        }
    }
    return false;
}

// Shapes not based on entries have nothing that could be missing, so they pass. ResolveSegmentEnds
// uses this for the end that does not lie on the system being drawn.
bool TermEntryExists(const SmartShape& shape, bool endTerm) {
    if (!shape.IsEntryBased())
        return true;
    int16_t layer = 0;
    bool grace = false;
    return FindTermEntry(shape, endTerm, layer, grace);
}

// Looks only at the first entry of each layer, and one matching layer is enough. Measures before
// the end term's are refused without loading anything.
bool EndEntryStartsMeasure(const SmartShape& shape, int16_t staff, int16_t measure) {
    if (measure < shape.endTerm.measure)
        return false;
    for (int l = 0; l < kLayerCount; ++l) {
        TGRAF frame;
        if (!frame.LoadLayerRaw(staff, measure, l) || frame.GetEntryCount() == 0)
            continue;
        const TENTRY* e = frame.GetEntry(0);
        if (e && e->entnum == shape.endTerm.entryOrPos)
            return true;
    }
    return false;
}

// Returns a page height, or 0 when the shape has no end lyric; SSPlaceOpenEnd takes 0 as no
// baseline and keeps its height. The first matching syllable at or after the tracker's measure
// counts if its measure has a frame on the tracker's system. The start's lyric tag and number are
// used throughout.
int32_t FindLyricBaseline(const SmartShape& shape, const IMTRACKER& tracker) {
    if (shape.endLyricNumber == kSSEndLyricNone || shape.endLyricNumber == kSSEndLyricNoneAlt)
        return 0;
    const IMTReportTable& table = GetCurrentReportTable();
    for (const Lyric_Object& l : table.lyrics)
        if (l.staff == static_cast<int16_t>(tracker.staff) && l.measure >= tracker.measure &&
            l.typeTag == shape.startLyricTag && l.lyricNumber == shape.startLyricNumber)
            if (FindSSFrame(tracker.system, l.staff, l.measure))
                return SSWhole(l.baseline64);
    // No syllable of the lyric stands on this system: the lyric's line there, as the system places it.
    const StaffSystemLayout* system = nullptr;
    for (const StaffSystemInfo& s : table.systems)
        if (s.system == tracker.system)
            system = &s;
    // A system missing from the table has no layout to ask, so the lyric's baseline offset is
    // added to the staff's top line.
    if (!system)
        return tracker.topLine + GetLyricBaselineOffset(shape.startLyricTag, tracker.system,
                                                        static_cast<int16_t>(tracker.staff), shape.startLyricNumber);
    return GetLyricLineInSystem(shape.startLyricTag, system, static_cast<int16_t>(tracker.staff),
                                shape.startLyricNumber, tracker.topLine);
}

// Fills two x, y pairs with the shape type's defaults. Slur x values and all bend curve values are
// fractions of 2048, which GetCtlAdjForSegment later scales to the distance between the ends.
// False means that the type has no control points.
bool DefaultCtlPoints(const SmartShape& shape, const SSDRAWCONTEXT& context, int32_t ctl[4]) {
    ctl[0] = ctl[1] = ctl[2] = ctl[3] = 0;
    if (!shape.HasType())
        return false;
    if (shape.IsSlur()) {
        // The long row of the contour table.
        const SlurContourRow row = GetSlurContourRow(2);
        // Only direction 1 bends the curve upward; 0 is treated like -1. The second inset is
        // negative because it runs back from the end, which makes the default curve symmetrical.
        const int32_t h = context.direction == 1 ? row.height : -row.height;
        ctl[0] = row.inset, ctl[1] = h, ctl[2] = -row.inset, ctl[3] = h;
        return true;
    }
    // The hairpin opening of the tool values (cmper 11, word 0).
    const int32_t opening = GetDocOptions().toolT141C11W0;
    switch (shape.shapeType) {
    case SmartShapeType::Decrescendo:
    case SmartShapeType::Crescendo:
        ctl[1] = opening;
        return true;
    case SmartShapeType::BendHat:
        ctl[1] = context.direction == 1 ? opening : -opening;
        return true;
    case SmartShapeType::BendCurve:
        // A full width and half a height in units of 2048. The sign depends on bendInterval, which
        // SSResolveEntryEnd sets, so the end must be resolved before this. An interval that was
        // never set is -1 and counts as falling.
        ctl[0] = 2048;
        ctl[3] = context.bendInterval < 0 ? 1024 : -1024;
        return true;
    default:
        return false;
    }
}

// Needs both end points in place, since it scales by the distance between them. The result says
// whether a manual adjustment was used; points.hasCtl says whether there are control points at
// all. The two differ for defaults, which set hasCtl but return false.
bool GetCtlAdjForSegment(const SmartShape& shape, int segmentKind, const CenterShape* center,
                         const SSDRAWCONTEXT& context, SmartShapeSegmentPoints& points) {
    const SmartShapeCtlAdj* adj = nullptr;
    switch (segmentKind) {
    case SSSegmentKind::Whole:
        adj = &shape.singleCtlAdj;
        break;
    case SSSegmentKind::First:
        adj = &shape.startTerm.segCtlAdj;
        break;
    case SSSegmentKind::Last:
        adj = &shape.endTerm.segCtlAdj;
        break;
    case SSSegmentKind::Middle:
        adj = center ? &center->ctlAdj : nullptr;
        break;
    default:
        break;
    }
    int32_t defaults[4] = {};
    const bool hasDefaults = DefaultCtlPoints(shape, context, defaults);
    points.ctlFromAdjustment = false;
    if (adj && (adj->ctlFlags & SmartShapeAdjFlag::Active)) {
        const int32_t tag = adj->ctlFlags & SmartShapeAdjFlag::DirectionTag;
        // An adjustment made for the opposite placement is mirrored, not dropped. One tagged 0x200
        // with y1 = 30 is used as -30 when the direction is -1, while the x values stay. A tag of
        // 0 fits both placements.
        const int32_t sign = tag != 0 && tag != PlacementTagOf(context.direction) ? -1 : 1;
        points.ctl[0] = adj->x1, points.ctl[1] = sign * adj->y1, points.ctl[2] = adj->x2,
        points.ctl[3] = sign * adj->y2;
        points.ctlFromAdjustment = true;
    } else if (hasDefaults) {
        std::copy(defaults, defaults + 4, points.ctl);
    } else {
        points.hasCtl = false;
        return false;
    }
    points.hasCtl = true;
    const double dx = static_cast<double>(points.end.x) - points.start.x;
    const double dy = static_cast<double>(points.end.y) - points.start.y;
    if (shape.IsSlur()) {
        // Only the x values scale with a slur's length; its heights are already distances. With a
        // span of 400, an x of 512 becomes 100. Measuring by distance uses the slanted length, so
        // dx = 300 and dy = 400 give a span of 500.
        const int32_t span = RoundSSCoord((shape.flags & SmartShapeFlag::SpanByDistance) ? std::hypot(dx, dy) : dx);
        if (span != 0) {
            points.ctl[0] = RoundSSCoord(static_cast<double>(points.ctl[0]) * span / 2048);
            points.ctl[2] = RoundSSCoord(static_cast<double>(points.ctl[2]) * span / 2048);
        }
    } else if (shape.HasType() && shape.shapeType == SmartShapeType::BendCurve) {
        // Bend curves scale in both directions. For ends 200 apart and 80 in height, the defaults
        // 2048, 0, 0, -1024 become 200, 0, 0, -40. The absolute sizes leave the sign to the
        // control values, and the minimum of 1 keeps a level or upright pair from losing its
        // control points entirely.
        const double w = std::max(1.0, std::abs(dx)), h = std::max(1.0, std::abs(dy));
        points.ctl[0] = RoundSSCoord(points.ctl[0] * w / 2048);
        points.ctl[2] = RoundSSCoord(points.ctl[2] * w / 2048);
        points.ctl[1] = RoundSSCoord(points.ctl[1] * h / 2048);
        points.ctl[3] = RoundSSCoord(points.ctl[3] * h / 2048);
    }
    return points.ctlFromAdjustment;
}

namespace {

// The connection point of an entry end: its code (by the context's row) and the row's offsets.
bool SSEntryConnection(const SmartShape& shape, const SSDRAWCONTEXT& context, const ENTREPORT& report, bool end,
                       SmartShapeEndPoint& point, int32_t& code, int32_t& dx, int32_t& dy) {
    // The row's offsets are handed back and not added, because SSResolveEntryEnd may replace them
    // with a stored adjustment. Slurs resolve the point through their own context, which holds the
    // entry boxes; the row is then read again for its code and offsets.
    const int16_t noteId = end ? shape.endNoteId : shape.startNoteId;
    const int table = SSContextTable(context);
    dx = dy = 0;
    if (const auto* slur = dynamic_cast<const SSDRAWCONTEXT_SLUR*>(&context)) {
        int32_t side = 0, packed = 0;
        if (!slur->ResolveConnection(report, point, !end, &side, &packed))
            return false;
        SSCONNECTION row;
        GetConnectionRow(SSConnectionTable::Slur, SSContextRow(context, end), row);
        code = row.connectionType, dx = row.xOffset, dy = row.yOffset;
        return true;
    }
    if (table >= 0) {
        SSCONNECTION row;
        GetConnectionRow(table, SSContextRow(context, end), row);
        code = row.connectionType, dx = row.xOffset, dy = row.yOffset;
        return ResolveEntryConnection(code, report, noteId, nullptr, -1, -1, -1, 100, point);
    }
    // A context without a table attaches to the top left corner of the entry box, with no offsets.
    code = 0;
    if (IsEmptyRect(report.entryRect))
        return false;
    point.x = SSWhole(report.entryRect.left);
    point.y = SSWhole(report.entryRect.top);
    point.valid = 1;
    return true;
}

// The end of an entry-attached shape (and of a lyric shape's entry side).
bool SSResolveEntryEnd(const SmartShape& shape, int16_t system, SSDRAWCONTEXT& context, const ENTREPORT* given,
                       bool end, SmartShapeEndPoint& point) {
    const SmartShapeTerm& term = end ? shape.endTerm : shape.startTerm;
    const IMTREPORT* frame = nullptr;
    // The caller's report comes first, then the one kept in the context, then the one drawn on
    // this system. The drawn entry is looked up in any case, because its frame gives the top line
    // needed for staff line avoidance and its notes give the bend interval.
    const ENTREPORT* report = given ? given : SSContextEntry(context, term, end);
    const ENTREPORT* drawn = FindSSEntry(system, term.staff, term.measure, term.entryOrPos, &frame);
    if (!report)
        report = drawn;
    if (!report)
        return false;
    int32_t code = 0, dx = 0, dy = 0;
    if (!SSEntryConnection(shape, context, *report, end, point, code, dx, dy))
        return false;
    const int index = end ? 1 : 0;
    context.rawAnchor[index] = EPOINT{point.x, point.y};
    context.rawAnchorValid[index] = true;
    EPOINT offsets{dx, dy};
    EPOINT stored;
    // A stored adjustment takes the place of the row's offsets and is not added to them. With row
    // offsets 0, 8 and stored offsets 5, 20, the end moves by 5, 20.
    context.manualEnd[index] =
        ApplyStoredEndAdjustment(SSTermAdjustment(term), static_cast<int16_t>(index), context, stored) != 0;
    if (context.manualEnd[index])
        offsets = stored;
    point.x += offsets.x;
    point.y += offsets.y;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    // A manually placed end stays where the user put it, even on a staff line. Without a frame on
    // this system there is no top line to measure from, so the step is left out.
    if (shape.IsSlur() && !context.manualEnd[index] && o.slurAvoidStaffLines && frame) {
        StaffSpec startSpec, endSpec;
        GetEndStaffSpecs(shape, startSpec, endSpec);
        const int32_t origin = frame->topLine;
        point.y = origin + SlurAvoidStaffLines(end ? endSpec : startSpec, point.y - origin, ConnectionCodeSide(code),
                                               o.slurStaffLineClearance);
    }
    if (shape.HasType() && shape.shapeType == SmartShapeType::BendCurve && end && drawn) {
        // The interval of the bend in staff steps, from the heights of the two notes.
        const ENTREPORT* start =
            FindSSEntry(0, shape.startTerm.staff, shape.startTerm.measure, shape.startTerm.entryOrPos);
        const NOTEREPORT* from = start ? start->Note(0) : nullptr;
        const NOTEREPORT* to = drawn->Note(0);
        // Half a line space is one staff step, and smaller differences are cut to 0. A positive
        // value means that the end note is higher. DefaultCtlPoints reads the sign to choose which
        // way the curve turns.
        if (from && to)
            context.bendInterval = static_cast<int16_t>((to->y - from->y) / (kStandardLineSpace / 64 / 2));
    }
    return true;
}

bool SSResolveLyricEnd(const SmartShape& shape, int16_t system, SSDRAWCONTEXT& context, const ENTREPORT* given,
                       bool end, SmartShapeEndPoint& point) {
    const SmartShapeTerm& term = end ? shape.endTerm : shape.startTerm;
    // A negative end number is a marker and not a lyric number, so the syllable is looked up under
    // the start's number, though still with the end's own tag.
    const int16_t number = end && shape.endLyricNumber > 0 ? shape.endLyricNumber : shape.startLyricNumber;
    const int16_t tag = end && shape.endLyricNumber != 0 ? shape.endLyricTag : shape.startLyricTag;
    const Lyric_Object* syllable = FindSSSyllable(term.staff, term.measure, term.entryOrPos, tag, number);
    const int index = end ? 1 : 0;
    SSCONNECTION row;
    GetConnectionRow(SSContextTable(context), SSContextRow(context, end), row);
    if (!syllable) {
        // Without a syllable, only an end marked -1 may fall back to its entry. In the other cases
        // the end fails, and ResolveSegmentEnds gives up the segment.
        const int16_t own = end ? shape.endLyricNumber : shape.startLyricNumber;
        if (own == kSSEndLyricNone)
            return SSResolveEntryEnd(shape, system, context, given, end, point);
        return false;
    }
    // The left edge is kept in 1/64 MVPU and needs the division, while the right edge is already
    // in MVPU and is only rounded.
    point.x = row.connectionType == kSSLyricLeftEdge ? SSWhole(syllable->x64) : RoundSSCoord(syllable->right);
    // An extension leaves the gap after its syllable that one the lyric draws itself leaves.
    if (!end && row.connectionType != kSSLyricLeftEdge && shape.HasType() &&
        shape.shapeType == SmartShapeType::WordExtension)
        point.x += GetDocOptions().wordExtensionXOffset;
    point.y = SSWhole(syllable->baseline64);
    point.valid = 1;
    context.rawAnchor[index] = EPOINT{point.x, point.y};
    context.rawAnchorValid[index] = true;
    // On the end of a manually adjusted word extension, the term's offsets replace those of the
    // connection row.
    if (end && shape.HasType() && shape.shapeType == SmartShapeType::WordExtension && shape.HasManualAdjustment()) {
        point.x += term.xOffset;
        point.y += term.yOffset;
    } else {
        point.x += row.xOffset;
        point.y += row.yOffset;
    }
    return true;
}

bool SSResolveMeasureEnd(const SmartShape& shape, int16_t system, SSDRAWCONTEXT& context, bool end,
                         SmartShapeEndPoint& point) {
    const SmartShapeTerm& term = end ? shape.endTerm : shape.startTerm;
    const IMTREPORT* frame = FindSSFrame(system, term.staff, term.measure);
    if (!frame)
        return false;
    // The x comes from the time position in the measure and the y starts at the staff's top line.
    point.x = SSFramePositionX(*frame, term.entryOrPos);
    point.y = frame->topLine;
    const int index = end ? 1 : 0;
    context.rawAnchor[index] = EPOINT{point.x, point.y};
    context.rawAnchorValid[index] = true;
    // The x offset counts only when the adjustment is active. The y offset is added regardless,
    // since it holds the shape's height over the staff; SSFarEndHeight relies on the same meaning.
    if (term.termFlags & SmartShapeAdjFlag::Active)
        point.x += term.xOffset;
    point.y += term.yOffset;
    point.valid = 1;
    return true;
}

bool SSResolveTermEnd(const SmartShape& shape, int16_t system, SSDRAWCONTEXT& context, const ENTREPORT* given, bool end,
                      SmartShapeEndPoint& point) {
    // Lyric shapes are sorted out before the entry test so that their syllables are used. An end
    // lyric number of 0 means that the end is attached to the entry itself.
    if (IsLyricShapeType(shape)) {
        if (end && shape.endLyricNumber == 0)
            return SSResolveEntryEnd(shape, system, context, given, end, point);
        return SSResolveLyricEnd(shape, system, context, given, end, point);
    }
    if (shape.IsEntryBased())
        return SSResolveEntryEnd(shape, system, context, given, end, point);
    return SSResolveMeasureEnd(shape, system, context, end, point);
}

// The height of a term's end above its staff's top line, for the open ends that take it from the far end.
int32_t SSFarEndHeight(const SmartShape& shape, SSDRAWCONTEXT& context, bool end) {
    // The far end is usually on another system, so the entry is searched on all of them. The
    // height is taken relative to that staff's top line, which lets the caller add it to the top
    // line of its own system. An entry that is not drawn gives 0, the top line itself.
    const SmartShapeTerm& term = end ? shape.endTerm : shape.startTerm;
    if (!shape.IsEntryBased())
        return term.yOffset;
    const IMTREPORT* frame = nullptr;
    const ENTREPORT* report = FindSSEntry(0, term.staff, term.measure, term.entryOrPos, &frame);
    if (!report || !frame)
        return 0;
    SmartShapeEndPoint far;
    int32_t code = 0, dx = 0, dy = 0;
    if (!SSEntryConnection(shape, context, *report, end, far, code, dx, dy))
        return 0;
    return far.y + dy - frame->topLine;
}

// Places an end where the shape runs on to another system. For First and Last segments the caller
// must already have put the near end's height in point.y; a Middle segment starts from the top
// line. An applied break adjustment comes first and ends the work, except for word extensions.
// After it come the rules for slurs, for lyric shapes and for the rest.
bool SSPlaceOpenEnd(const SmartShape& shape, int segmentKind, int16_t system, SSDRAWCONTEXT& context,
                    const CenterShape* center, bool left, SmartShapeEndPoint& point) {
    int16_t first = 0, last = 0;
    SSSystemMeasures(system, first, last);
    const int16_t staff = segmentKind == SSSegmentKind::Last ? shape.endTerm.staff : shape.startTerm.staff;
    const IMTREPORT* frame = FindSSFrame(system, staff, left ? first : last);
    if (!frame)
        return false;
    // Position 0 lies at the start of the measure's music; without the flag the shape begins at
    // the frame's left edge.
    if (left)
        point.x = (shape.flags & SmartShapeFlag::StartAfterSignatures) ? SSFramePositionX(*frame, 0) : frame->left;
    else
        point.x = frame->left + frame->width;
    if (segmentKind == SSSegmentKind::Middle)
        point.y = frame->topLine;
    point.valid = 1;
    const SmartShapeBreakAdj* adj = nullptr;
    if (segmentKind == SSSegmentKind::Middle)
        adj = center ? (left ? &center->leftAdj : &center->rightAdj) : nullptr;
    else
        adj = segmentKind == SSSegmentKind::First ? &shape.startTerm.breakAdj : &shape.endTerm.breakAdj;
    const bool wordExtension = shape.HasType() && shape.shapeType == SmartShapeType::WordExtension;
    const bool hyphen = shape.HasType() && shape.shapeType == SmartShapeType::LyricHyphen;
    if (adj && (adj->breakFlags & SmartShapeAdjFlag::Active)) {
        const int32_t tag = adj->breakFlags & SmartShapeAdjFlag::DirectionTag;
        // A break adjustment made for the other placement is ignored, unlike control points, which
        // are mirrored.
        if (tag == 0 || tag == PlacementTagOf(context.direction)) {
            point.x += adj->dx;
            // A word extension takes only the horizontal part and goes on, because its height must
            // still follow the lyric baseline.
            if (!wordExtension) {
                point.y += adj->dy;
                return true;
            }
        }
    }
    if (shape.IsSlur() || (shape.HasType() && shape.shapeType == SmartShapeType::BendHat)) {
        PlaceSlurBreakEnd(point, left, segmentKind, context, *frame);
        return true;
    }
    if (wordExtension || hyphen) {
        // Open ends of a word extension have rows of their own, 2 at the left and 3 at the right.
        // A hyphen uses its start row for both ends and takes only the vertical offset from it.
        int32_t row = SSContextRow(context, !left);
        if (wordExtension && !left && segmentKind != SSSegmentKind::Last)
            row = 3;
        if (wordExtension && left && segmentKind != SSSegmentKind::First)
            row = 2;
        if (hyphen)
            row = SSContextRow(context, false);
        SSCONNECTION connection;
        GetConnectionRow(SSContextTable(context), row, connection);
        if (wordExtension)
            point.x += connection.xOffset;
        // A First segment keeps the height of its start syllable. The later ones stand on another
        // system, where the lyric may lie at a different height.
        if (segmentKind == SSSegmentKind::Last || segmentKind == SSSegmentKind::Middle)
            if (const int32_t baseline = FindLyricBaseline(shape, *frame))
                point.y = baseline + connection.yOffset;
        return true;
    }
    if (segmentKind == SSSegmentKind::Middle)
        point.y += shape.startTerm.yOffset;
    // The left open end stands for the start term and the right one for the end term, hence the
    // negated flag.
    if ((shape.flags & SmartShapeFlag::EndHeightMode) == SmartShapeFlag::EndHeightFromFarEnd)
        point.y = frame->topLine + SSFarEndHeight(shape, context, !left);
    return true;
}

} // namespace

bool ResolveSegmentEnds(const SmartShape& shape, int segmentKind, int16_t system, SSDRAWCONTEXT& context,
                        const ENTREPORT* startReport, const ENTREPORT* endReport, SmartShapeSegmentPoints& points,
                        const CenterShape* center) {
    // Cleared first, so nothing from an earlier segment survives a failure. An open end is placed
    // after the resolved one, whose height it takes over, and control points come last. False
    // means that the segment cannot be drawn.
    points = SmartShapeSegmentPoints();
    if (segmentKind < SSSegmentKind::Whole || segmentKind > SSSegmentKind::Middle)
        return false;
    int16_t first = 0, last = 0;
    if (!SSSystemMeasures(system, first, last))
        return false;
    const int16_t staff = segmentKind == SSSegmentKind::Last ? shape.endTerm.staff : shape.startTerm.staff;
    if (!FindSSFrame(system, staff, first))
        return false;
    const bool entryBased = shape.IsEntryBased();
    switch (segmentKind) {
    case SSSegmentKind::Whole:
        if (!SSResolveTermEnd(shape, system, context, startReport, false, points.start) ||
            !SSResolveTermEnd(shape, system, context, endReport, true, points.end))
            return false;
        break;
    case SSSegmentKind::First:
        // The other end lies on a different system, but its entry must still exist. Otherwise part
        // of a shape would be drawn toward a deleted entry.
        if ((entryBased && !TermEntryExists(shape, true)) ||
            !SSResolveTermEnd(shape, system, context, startReport, false, points.start))
            return false;
        // Gives the open end its starting height, which SSPlaceOpenEnd keeps, shifts or replaces.
        points.end.y = points.start.y;
        if (!SSPlaceOpenEnd(shape, segmentKind, system, context, center, false, points.end))
            return false;
        break;
    case SSSegmentKind::Last:
        if ((entryBased && !TermEntryExists(shape, false)) ||
            !SSResolveTermEnd(shape, system, context, endReport, true, points.end))
            return false;
        points.start.y = points.end.y;
        if (!SSPlaceOpenEnd(shape, segmentKind, system, context, center, true, points.start))
            return false;
        break;
    default:
        if (entryBased && (!TermEntryExists(shape, false) || !TermEntryExists(shape, true)))
            return false;
        if (!SSPlaceOpenEnd(shape, segmentKind, system, context, center, true, points.start) ||
            !SSPlaceOpenEnd(shape, segmentKind, system, context, center, false, points.end))
            return false;
        break;
    }
    // Both ends must be final here, as their distance scales the control points. The result is not
    // needed: it tells only whether an adjustment was used.
    GetCtlAdjForSegment(shape, segmentKind, center, context, points);
    return points.start.valid && points.end.valid;
}

namespace {

// A note id of 0 accepts the first note. Null means that the entry has no notes or lacks the named
// one.
const NOTEREPORT* SSNoteOf(const ENTREPORT& report, int16_t noteId) {
    for (int i = 0; i < report.noteCount && i < kMaxEntryNotes; ++i)
        if (noteId == 0 || report.notes[i].noteId == noteId)
            return &report.notes[i];
    return nullptr;
}

// Tab slides and bend curves between two notes: the notes' heights choose placement and rows.
bool SSSetupNotePair(const SmartShape& shape, SSDRAWCONTEXT& context, const ENTREPORT* startReport,
                     const ENTREPORT* endReport) {
    if (!TermEntryExists(shape, false) || !TermEntryExists(shape, true))
        return false;
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& t = shape.endTerm;
    const ENTREPORT* from = startReport ? startReport : FindSSEntry(0, s.staff, s.measure, s.entryOrPos);
    const ENTREPORT* to = endReport ? endReport : FindSSEntry(0, t.staff, t.measure, t.entryOrPos);
    // Both entries exist at this point, but one may lie where nothing has been reported. A single
    // report is enough to go on, and the context marks the other as missing.
    if (!from && !to)
        return false;
    const NOTEREPORT* a = from ? SSNoteOf(*from, shape.startNoteId) : nullptr;
    const NOTEREPORT* b = to ? SSNoteOf(*to, shape.endNoteId) : nullptr;
    const int32_t ya = a ? a->y : 0, yb = b ? b->y : 0;
    const bool sameEntry = s.staff == t.staff && s.measure == t.measure && s.entryOrPos == t.entryOrPos;
    if (auto* slide = dynamic_cast<SSDRAWCONTEXT_TABSLIDE*>(&context)) {
        if (from)
            slide->startEntry = *from;
        if (to)
            slide->endEntry = *to;
        slide->startEntryMissing = !from, slide->endEntryMissing = !to;
        const bool level = ya == yb;
        // Heights grow upward, so notes at 40 and 52 give direction 1 with rows 0 and 1. The
        // reverse gives -1 with rows 4 and 5, and equal heights give 0 with rows 16 and 17.
        slide->slideDirection = yb > ya ? 1 : yb < ya ? -1 : 0;
        // Every drawn note counts as plain: the reports keep no tie state beyond the note's ties.
        switch (slide->slideDirection) {
        case 1:
            slide->startConnection = level ? 8 : 0, slide->endConnection = level ? 9 : 1;
            break;
        case -1:
            slide->startConnection = level ? 12 : 4, slide->endConnection = level ? 13 : 5;
            break;
        default:
            slide->startConnection = 16, slide->endConnection = 17;
            break;
        }
        return true;
    }
    if (auto* bend = dynamic_cast<SSDRAWCONTEXT_BENDCURVE*>(&context)) {
        if (from)
            bend->startEntry = *from;
        if (to)
            bend->endEntry = *to;
        bend->startEntryMissing = !from, bend->endEntryMissing = !to;
        // A falling bend is placed above and a rising one below. Equal heights on two different
        // entries are treated as rising. Only when both terms name the same entry at one height is
        // the direction left as it was, with row 6 for the end.
        if (yb < ya) {
            bend->direction = 1, bend->startConnection = 4, bend->endConnection = 3;
        } else if (yb > ya || !sameEntry) {
            bend->direction = -1, bend->startConnection = 0, bend->endConnection = 5;
        } else {
            bend->startConnection = 0, bend->endConnection = 6;
        }
        return true;
    }
    return false;
}

bool SSSetupWordExtension(const SmartShape& shape, SSDRAWCONTEXT_WORDEXT& context) {
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& t = shape.endTerm;
    if (const ENTREPORT* report = FindSSEntry(0, t.staff, t.measure, t.entryOrPos))
        context.endEntry = *report;
    const bool sameEntry = s.staff == t.staff && s.measure == t.measure && s.entryOrPos == t.entryOrPos;
    // The order of these tests matters. A missing end lyric overrides everything else, and a shape
    // within one entry is settled before the document option is asked. Only then does a manual
    // adjustment choose row 8, and dots on the end entry choose row 4 over row 1. The start row
    // keeps its default of 0.
    if (shape.endLyricNumber == kSSEndLyricNone || shape.endLyricNumber == kSSEndLyricNoneAlt)
        context.endConnection = 7;
    else if (sameEntry)
        context.endConnection = shape.endLyricNumber != 0 ? 6 : 8;
    else if (!GetDocOptions().wordExtensionMode)
        context.endConnection = 5;
    else if (shape.HasManualAdjustment())
        context.endConnection = 8;
    else
        context.endConnection = (context.endEntry.reportFlags & ReportFlag::HasDots) ? 4 : 1;
    return true;
}

} // namespace

bool SetupDrawContext(const SmartShape& shape, SSDRAWCONTEXT& context, int16_t system, const ENTREPORT* startReport,
                      const ENTREPORT* endReport) {
    // Shapes attached to measures take their placement from the type alone, as there are no
    // entries to judge by. A slur context still needs its staves and top lines. If the end's
    // measure is not on this system, its origin falls back to the start's.
    if (!shape.HasType() || (!shape.IsEntryBased() && !shape.IsLyricType())) {
        context.direction = shape.HasType() ? GetSmartShapeTypePlacement(shape.shapeType) : 0;
        if (auto* slur = dynamic_cast<SSDRAWCONTEXT_SLUR*>(&context)) {
            GetEndStaffSpecs(shape, slur->startStaff, slur->endStaff);
            const IMTREPORT* a = FindSSFrame(system, shape.startTerm.staff, shape.startTerm.measure);
            const IMTREPORT* b = FindSSFrame(system, shape.endTerm.staff, shape.endTerm.measure);
            slur->startOriginY = a ? a->topLine : 0;
            slur->endOriginY = b ? b->topLine : slur->startOriginY;
        }
        return true;
    }
    const int16_t type = shape.shapeType;
    if (shape.IsSlur() || type == SmartShapeType::BendHat) {
        auto* slur = dynamic_cast<SSDRAWCONTEXT_SLUR*>(&context);
        if (!slur)
            return false;
        GetEndStaffSpecs(shape, slur->startStaff, slur->endStaff);
        int dir = 0;
        if (type == SmartShapeType::BendHat)
            dir = shape.GetBendDirection();
        else
            shape.GetSlurDirection(dir);
        const bool ok = slur->PlaceSlur(dir, shape, system);
        // The caller's reports are stored after PlaceSlur so that they have the last word, and
        // they clear the missing flags. The result is still the one PlaceSlur gave.
        if (startReport)
            slur->startEntry = *startReport, slur->startEntryMissing = false;
        if (endReport)
            slur->endEntry = *endReport, slur->endEntryMissing = false;
        return ok;
    }
    if (type == SmartShapeType::Glissando)
        if (auto* glissando = dynamic_cast<SSDRAWCONTEXT_GLISSANDO*>(&context))
            return glissando->Prepare(shape);
    if (type == SmartShapeType::LyricHyphen)
        if (auto* hyphen = dynamic_cast<SSDRAWCONTEXT_HYPHEN*>(&context))
            return hyphen->Prepare(shape);
    if (type == SmartShapeType::WordExtension)
        if (auto* extension = dynamic_cast<SSDRAWCONTEXT_WORDEXT*>(&context))
            return SSSetupWordExtension(shape, *extension);
    if ((type == SmartShapeType::TabSlide || type == SmartShapeType::BendCurve) && shape.IsEntryBased())
        return SSSetupNotePair(shape, context, startReport, endReport);
    // Reached by types that have no setup of their own and by contexts of the wrong class.
    // MakeDrawContext reports both through ok.
    return false;
}
