/*
 * Decides on which side of the notes an entry-attached slur lies and which connection row each end
 * uses, and prepares the ends of glissandos and hyphens. PlaceSlur collects drawn entries from the
 * current report table and visits them in order, noting in a SlurWalkState the stems seen, a vote
 * for one side and any syllables, while obstacle boxes go into the context. ChooseConnections
 * turns that state and the copied end entries into a direction and two rows. ResolveConnection
 * reads those rows and the articulation boxes kept during the walk, so it has to come after
 * PlaceSlur.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurPlacement.h"

#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <algorithm>
#include <vector>

namespace {

bool SlurEntryUp(const ENTREPORT& e) {
    return (e.entryFlags & SlurEntryFlag::Up) != 0;
}

bool SlurEntryGrace(const ENTREPORT& e) {
    return (e.entryFlags & SlurEntryFlag::Grace) != 0;
}

bool SlurEntryHasStem(const ENTREPORT& e) {
    return e.IsNoteEntry() && e.HasStem();
}

// Slurs between two single frets of tablature: over the frets, or under them when asked or when the frets' stems
// point up; false when the rule does not decide (chords, another kind of entry, stems of no known way, or a request
// to the side the stems take).
bool PlaceTablatureSlur(const ENTREPORT& S, const ENTREPORT& E, int32_t requested, int32_t& direction, int32_t& from,
                        int32_t& to) {
    const uint8_t bits = S.tabBits & TabStemBit::All;
    if (S.placeCount != 1 || E.placeCount != 1 || bits != (E.tabBits & TabStemBit::All) || bits == TabStemBit::Shown)
        return false;
    constexpr int32_t kOverStart = 25, kOverEnd = 26, kUnderStart = 27, kUnderEnd = 28;
    auto has = [bits](uint8_t way) { return (bits & (TabStemBit::Shown | way)) == (TabStemBit::Shown | way); };
    const bool stemsUp = has(TabStemBit::Up), stemsDown = has(TabStemBit::Down);
    // The outputs are still unwritten here, which matters because ChooseConnections passes the
    // context's own members and goes on to its other rules after false.
    if ((stemsUp && requested == 1) || (!stemsUp && stemsDown && requested == -1))
        return false;
    // Shown stems pointing up with no request give -1 and rows 27 and 28; no shown stems and no
    // request give 1 and rows 25 and 26.
    const bool under = stemsUp || requested == -1;
    direction = under ? -1 : 1;
    from = under ? kUnderStart : kOverStart;
    to = under ? kUnderEnd : kOverEnd;
    return true;
}

// One drawn entry of the walk, with the frame it was drawn in.
struct SlurWalkEntry {
    const ENTREPORT* report;
    const IMTREPORT* frame;
};

// The drawn entries of the staff from the first to the last measure, of the layer and grace kind when asked, in
// the order of their measures and positions.
std::vector<SlurWalkEntry> SlurWalkEntries(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layer,
                                           int graceKind) {
    std::vector<SlurWalkEntry> out;
    for (const IMTREPORT& frame : GetCurrentReportTable().reports) {
        if (frame.staff != static_cast<uint16_t>(staff) || frame.measure < firstMeasure || frame.measure > lastMeasure)
            continue;
        // A negative layer or graceKind switches that filter off.
        for (const ENTREPORT& e : frame.entries)
            if ((layer < 0 || e.layer == layer) && (graceKind < 0 || SlurEntryGrace(e) == (graceKind != 0)))
                out.push_back(SlurWalkEntry{&e, &frame});
    }
    // Stable, so entries at one position stay in the table's order. The walk relies on this sort:
    // it skips what comes before the start and stops at the end entry.
    std::stable_sort(out.begin(), out.end(), [](const SlurWalkEntry& a, const SlurWalkEntry& b) {
        if (a.frame->measure != b.frame->measure)
            return a.frame->measure < b.frame->measure;
        return a.report->elapsedPosition < b.report->elapsedPosition;
    });
    return out;
}

// The union of the boxes of the entry's shown articulations (1/64 MVPU at 100 percent).
EHRECT SlurArticulationBoxes(SSDRAWCONTEXT_SLUR& context, const ENTREPORT& e, bool gather, bool atEnd) {
    EHRECT all = kEmptyHiResRect;
    const IMTReportTable& table = GetCurrentReportTable();
    const float zoom = table.EntryDrawZoom(e);
    const float scale[2] = {zoom, zoom};
    for (const Articulation_Object& a : table.articulations) {
        if (a.entry != e.entryNumber || IsEmptyRect(a.bounds))
            continue;
        // The obstacle goes in as drawn, with its zoom alongside, while the returned union is at
        // 100 percent: at a zoom of 50 a drawn left of 320 counts as 640.
        const EHRECT box = FloatRectToHiRes(a.bounds);
        if (gather)
            context.AddObstacleBox(SlurObstacle::Articulation, box, scale, atEnd);
        const EHRECT unscaled = {
            static_cast<int32_t>(box.left * 100 / zoom), static_cast<int32_t>(box.top * 100 / zoom),
            static_cast<int32_t>(box.right * 100 / zoom), static_cast<int32_t>(box.bottom * 100 / zoom)};
        // The first box replaces the empty rectangle, whose coordinates must not enter the union.
        // y grows upward, so top takes the maximum and bottom the minimum.
        all = IsEmptyRect(all) ? unscaled
                               : EHRECT{std::min(all.left, unscaled.left), std::max(all.top, unscaled.top),
                                        std::max(all.right, unscaled.right), std::min(all.bottom, unscaled.bottom)};
    }
    return all;
}

// The obstacles of one entry under the slur: its articulations, its notes, its stem and its notes' dots.
void GatherSlurObstacles(SSDRAWCONTEXT_SLUR& context, const ENTREPORT& e, bool gather, bool isStart, bool isEnd) {
    const bool atEnd = isStart || isEnd;
    // Runs even when nothing is gathered, because ResolveConnection uses the end boxes whether or
    // not collisions are avoided. One entry can be both start and end and then fills both boxes.
    const EHRECT articulations = SlurArticulationBoxes(context, e, gather, atEnd);
    if (isStart)
        context.startBox = articulations;
    if (isEnd)
        context.endBox = articulations;
    if (!gather)
        return;
    const float full[2] = {100, 100};
    context.AddObstacleBox(SlurObstacle::Entry, e.entryRect, full, atEnd);
    if (SlurEntryHasStem(e)) {
        // The stem runs from the notes to the far edge of the entry's drawing on its side.
        const float zoom = GetCurrentReportTable().EntryDrawZoom(e);
        const EHRECT drawn = FloatRectToHiRes(e.bounds);
        if (!IsEmptyRect(drawn)) {
            const int32_t x = e.stemSideX;
            // The drawn bounds are brought to 100 percent to match entryRect. At a zoom of 50 and
            // a drawn top of 400, an up stem reaches from entryRect.top to 800; a down stem hangs
            // from entryRect.bottom. The box has no width.
            const int32_t top = SlurEntryUp(e) ? static_cast<int32_t>(drawn.top * 100 / zoom) : e.entryRect.bottom;
            const int32_t bottom = SlurEntryUp(e) ? e.entryRect.top : static_cast<int32_t>(drawn.bottom * 100 / zoom);
            context.AddObstacleBox(SlurObstacle::Stem, EHRECT{x, top, x, bottom}, full, atEnd);
        }
    }
    if ((e.reportFlags & ReportFlag::HasDots) && e.afterDotsX > e.entryRect.right)
        for (int i = 0; i < e.noteCount && i < kMaxEntryNotes; ++i) {
            const RECT& head = e.notes[i].rect;
            context.AddObstacleBox(SlurObstacle::Dots, EHRECT{e.entryRect.right, head.top, e.afterDotsX, head.bottom},
                                   full, atEnd);
        }
}

} // namespace

// A level tie, with equal y at both points, fits here and in SelectTieBelow. Of rising ties
// starting at 10 and 30 the one at 30 wins, and of equal starts the first in the list. When none
// fits, out is left unwritten.
bool SelectTieAbove(const SCVLIST<TIEREPORT>& list, EPOINT out[4]) {
    int best = -1;
    for (int i = 0; i < list.GetSize(); ++i) {
        const TIEREPORT& t = list[i];
        if (t.points[1].y >= t.points[0].y && (best < 0 || t.points[0].y > list[best].points[0].y))
            best = i;
    }
    if (best < 0)
        return false;
    std::copy(list[best].points, list[best].points + 4, out);
    return true;
}

bool SelectTieBelow(const SCVLIST<TIEREPORT>& list, EPOINT out[4]) {
    int best = -1;
    for (int i = 0; i < list.GetSize(); ++i) {
        const TIEREPORT& t = list[i];
        if (t.points[0].y >= t.points[1].y && (best < 0 || t.points[0].y < list[best].points[0].y))
            best = i;
    }
    if (best < 0)
        return false;
    std::copy(list[best].points, list[best].points + 4, out);
    return true;
}

SSCONNECTION CopySlurConnectionRow(int32_t row) {
    SSCONNECTION out;
    GetConnectionRow(SSConnectionTable::Slur, row, out);
    return out;
}

// Takes the connectionType found in a row, not the row number that ChooseConnections sets. Codes
// up to 13 that are not listed count as over the entry.
int32_t ConnectionCodeSide(int32_t code) {
    switch (code) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
        return -1;
    case 12:
    case 13:
        return 0;
    default:
        return code > 13 ? 0 : 1;
    }
}

// The side and the offsets are filled in even when the connection itself cannot be resolved, so
// the result speaks for value alone.
bool SSDRAWCONTEXT_SLUR::ResolveConnection(const ENTREPORT& report, SmartShapeEndPoint& value, bool isStart,
                                           int32_t* side, int32_t* packedOffsets) const {
    const SSCONNECTION row = CopySlurConnectionRow(isStart ? startConnection : endConnection);
    const EHRECT& box = isStart ? startBox : endBox;
    const bool ok = ResolveEntryConnection(row.connectionType, report, 0, IsEmptyRect(box) ? nullptr : &box, -1, -1, -1,
                                           100, value);
    if (side)
        *side = ConnectionCodeSide(row.connectionType);
    // y sits in the high half and x in the low one. Going through uint16_t keeps the sign bits of
    // a negative x out of y: x -2 and y 3 pack to 0x0003FFFE. A reader has to sign-extend each
    // half.
    if (packedOffsets)
        *packedOffsets = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(row.yOffset)) << 16) |
                                              static_cast<uint16_t>(row.xOffset));
    return ok;
}

// Returns false when a term's entry cannot be found or the walk misses an end; direction then
// still holds the request. A slur not attached to entries succeeds at once, with no rows chosen.
bool SSDRAWCONTEXT_SLUR::PlaceSlur(int32_t requestedDirection, const SmartShape& shape, int16_t system) {
    // The staff specs are carried across Reset, so what was set before the call still holds.
    const StaffSpec keptStart = startStaff, keptEnd = endStaff;
    Reset();
    startStaff = keptStart, endStaff = keptEnd;
    direction = requestedDirection;
    if (!shape.IsEntryBased())
        return true;
    startEntryMissing = endEntryMissing = true;
    SlurWalkState walk;
    walk.startEntryNum = shape.startTerm.entryOrPos;
    walk.endEntryNum = shape.endTerm.entryOrPos;
    walk.system = system;
    walk.shapeMode = shape.GetSlurShapeMode();
    walk.insetMode = shape.GetSlurInsetMode();
    avoidCollisions = walk.shapeMode == SmartShapeFlag::SlurShapeOn;
    accidentalsAreObstacles = walk.insetMode == SmartShapeFlag::SlurInsetOn;
    int16_t startLayer = 0, endLayer = 0;
    bool startGrace = false, endGrace = false;
    if (!FindTermEntry(shape, false, startLayer, startGrace) || !FindTermEntry(shape, true, endLayer, endGrace))
        return false;
    const IMTREPORT* layersOf = nullptr;
    bool shared = false;
    auto sharesStaffMeasure = [&](const IMTREPORT& frame) {
        if (layersOf != &frame)
            layersOf = &frame, shared = CountStaffMeasureLayers(static_cast<int16_t>(frame.staff), frame.measure) > 1;
        return shared;
    };
    auto visit = [&](const SlurWalkEntry& w) {
        const ENTREPORT& e = *w.report;
        bool isStart = false, isEnd = false;
        // Entries before the start leave no trace. A start number of 0 names no particular entry,
        // so the first one visited becomes the start.
        if (!walk.startFound) {
            if (walk.startEntryNum != 0 && e.entryNumber != walk.startEntryNum)
                return;
            startEntry = e;
            walk.startFound = true;
            isStart = true;
            walk.graceRun = SlurEntryGrace(e) ? -1 : 0;
            startOriginY = w.frame->topLine;
            startEntryMissing = false;
        }
        // Tested after the start block, so an end that precedes the start is not taken, and a slur
        // from an entry to itself finds both ends in one visit.
        if (e.entryNumber == walk.endEntryNum && !walk.endFound) {
            endEntry = e;
            walk.endFound = true;
            isEnd = true;
            endOriginY = w.frame->topLine;
            endEntryMissing = false;
            if (walk.graceRun == -1)
                walk.graceRun = SlurEntryGrace(e) ? 0 : 1;
        } else if (!isStart && walk.graceRun == -1 && !SlurEntryGrace(e)) {
            walk.graceRun = 0;
        }
        if (e.IsNoteEntry()) {
            if (e.entryFlags & SlurEntryFlag::BothWays)
                walk.upSeen = walk.downSeen = true;
            else if (SlurEntryUp(e))
                walk.upSeen = true;
            else
                walk.downSeen = true;
            // The first non-grace note with one of these flags, or with another layer beside it,
            // settles the vote; later notes cannot change it, as vote is no longer 0.
            if (walk.vote == 0 && !SlurEntryGrace(e) &&
                (e.entryFlags & (SlurEntryFlag::StemFixed | SlurEntryFlag::SecondVoice)))
                walk.vote = SlurEntryUp(e) ? 1 : -1;
            // Where another layer shares the staff-measure, the slur keeps to its voice's side: the stems' side.
            if (walk.vote == 0 && !SlurEntryGrace(e) && sharesStaffMeasure(*w.frame))
                walk.vote = SlurEntryUp(e) ? 1 : -1;
            walk.lyricsSeen = walk.lyricsSeen || (e.entryFlags & EntryFlag::Lyrics) != 0;
        }
        // Only entries on the system being placed become obstacles, while stems and votes count
        // from every visited note, so the pieces of a slur on different systems come to the same
        // side.
        GatherSlurObstacles(*this, e, w.frame->system == walk.system && avoidCollisions, isStart, isEnd);
    };
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& t = shape.endTerm;
    // With a common staff, layer and grace kind the whole stretch is walked. The filter means that
    // grace notes between two main notes neither vote nor become obstacles.
    if (s.staff == t.staff && startLayer == endLayer && startGrace == endGrace) {
        for (const SlurWalkEntry& w : SlurWalkEntries(s.staff, s.measure, t.measure, startLayer, startGrace ? 1 : 0)) {
            visit(w);
            if (walk.endFound)
                break;
        }
    } else {
        // Only the two end entries are visited.
        for (const SlurWalkEntry& w : SlurWalkEntries(s.staff, s.measure, s.measure, startLayer, -1))
            if (w.report->entryNumber == walk.startEntryNum) {
                visit(w);
                break;
            }
        walk.graceRun = 0;
        for (const SlurWalkEntry& w : SlurWalkEntries(t.staff, t.measure, t.measure, endLayer, -1))
            if (w.report->entryNumber == walk.endEntryNum) {
                visit(w);
                break;
            }
    }
    // ChooseConnections reads the copies of both end entries, so it must not run before both were
    // visited.
    if (!walk.endFound || !walk.startFound)
        return false;
    ChooseConnections(walk, requestedDirection);
    walk.startTies.SetSize(0);
    walk.endTies.SetSize(0);
    return true;
}

// The first rule that fits wins, so their order matters. A nonzero request is never overridden,
// since each rule that would give the other side checks it and steps aside. Outside tablature, a
// vote of 1 with a request of -1 falls through the vote and mixed-stem rules and ends in
// belowRows.
void SSDRAWCONTEXT_SLUR::ChooseConnections(SlurWalkState& walk, int32_t requested) {
    const ENTREPORT& S = startEntry;
    const ENTREPORT& E = endEntry;
    const bool sUp = SlurEntryUp(S), eUp = SlurEntryUp(E);
    const bool sStem = SlurEntryHasStem(S), eStem = SlurEntryHasStem(E);
    const int32_t sPlace = S.stemPlace, ePlace = E.stemPlace;
    auto set = [&](int32_t dir, int32_t from, int32_t to) {
        direction = dir, startConnection = from, endConnection = to;
    };
    // A stem matters only on the slur's own side: an up-stemmed start takes row 18, 23 or 2, any
    // other start row 0. The start tests stemPlace for 1, 2 and 4 but the end for 2 and 3, so the
    // two tests are not interchangeable.
    auto aboveRows = [&]() {
        if (sUp && sStem)
            startConnection = sPlace == 1 || sPlace == 2 ? 18 : sPlace == 4 ? 23 : 2;
        else
            startConnection = 0, hasStartPoints = SelectTieAbove(walk.startTies, startPoints);
        if (eUp && eStem)
            endConnection = ePlace == 2 || ePlace == 3 ? 19 : 3;
        else
            endConnection = 1, hasEndPoints = SelectTieAbove(walk.endTies, endPoints);
    };
    // Here down stems decide: a start with stemPlace 4 uses row 24, an end with stemPlace 2 row
    // 21.
    auto belowRows = [&]() {
        if (sUp || !sStem)
            startConnection = 4, hasStartPoints = SelectTieBelow(walk.startTies, startPoints);
        else
            startConnection = sPlace == 1 || sPlace == 2 ? 20 : sPlace == 4 ? 24 : 6;
        if (eUp || !eStem)
            endConnection = 5, hasEndPoints = SelectTieBelow(walk.endTies, endPoints);
        else
            endConnection = ePlace == 2 || ePlace == 3 ? 21 : 7;
    };
    if (PlaceTablatureSlur(S, E, requested, direction, startConnection, endConnection))
        return;
    if (walk.graceRun == 1 && E.noteCount <= 1 && requested != 1 && sUp && !eUp) {
        set(-1, 14, eStem ? 15 : 5);
        return;
    }
    if (walk.graceRun == 1 && requested != -1 && sUp && eUp && walk.vote > 0) {
        set(1, sPlace == 1 || sPlace == 2 ? 18 : 10, eStem ? 11 : 1);
        return;
    }
    if (walk.graceRun == 1 && requested != 1 && !sUp && !eUp && walk.vote < 0) {
        set(-1, sPlace == 1 || sPlace == 2 ? 20 : 12, eStem ? 13 : 5);
        return;
    }
    if (walk.vote > 0 && requested != -1) {
        direction = 1;
        aboveRows();
        return;
    }
    if (walk.vote < 0 && requested != 1) {
        direction = -1;
        belowRows();
        return;
    }
    // Stems both ways send the slur over the notes. An up-stemmed end without a special stemPlace
    // then takes row 9, where aboveRows would take 3.
    if (walk.upSeen && walk.downSeen && requested != -1) {
        direction = 1;
        if (sUp && sStem)
            startConnection = sPlace == 1 || sPlace == 2 ? 18 : sPlace == 4 ? (walk.graceRun == 1 ? 10 : 22) : 8;
        else
            startConnection = 0, hasStartPoints = SelectTieAbove(walk.startTies, startPoints);
        if (eUp && eStem)
            endConnection = ePlace == 2 || ePlace == 3 ? 19 : 9;
        else
            endConnection = 1, hasEndPoints = SelectTieAbove(walk.endTies, endPoints);
        return;
    }
    // Notes whose stems all point up take the slur under them, unless they carry syllables: a slur there would run
    // through the words, so it goes over the notes.
    direction = requested != 0 ? requested : (walk.upSeen && !walk.downSeen && !walk.lyricsSeen ? -1 : 1);
    // With no request, only down stems give 1, and so does a walk that met no notes at all.
    if (direction == 1)
        aboveRows();
    else
        belowRows();
}

// Fails only when neither end is found; a single absent end is just flagged, so a user of the
// context has to check both flags. A shape not attached to entries returns before any rows are
// set.
bool SSDRAWCONTEXT_GLISSANDO::Prepare(const SmartShape& shape) {
    Reset();
    if (!shape.IsEntryBased())
        return true;
    startConnection = 0, endConnection = 1;
    const SmartShapeTerm& s = shape.startTerm;
    const SmartShapeTerm& t = shape.endTerm;
    auto look = [](const SmartShapeTerm& term, ENTREPORT& into) {
        for (const IMTREPORT& frame : GetCurrentReportTable().reports)
            if (frame.staff == static_cast<uint16_t>(term.staff) && frame.measure == term.measure)
                if (const ENTREPORT* e = frame.FindEntry(term.entryOrPos)) {
                    into = *e;
                    return true;
                }
        return false;
    };
    startEntryMissing = !look(s, startEntry);
    // Terms naming the same entry and the same note share one search, and with it the same missing
    // flag.
    if (s.staff == t.staff && s.measure == t.measure && s.entryOrPos == t.entryOrPos &&
        shape.endNoteId == shape.startNoteId) {
        endEntry = startEntry;
        endEntryMissing = startEntryMissing;
    } else {
        endEntryMissing = !look(t, endEntry);
    }
    return !(startEntryMissing && endEntryMissing);
}

// Only the end entry is looked up, and a search without a match is not reported: the result is
// true in all cases.
bool SSDRAWCONTEXT_HYPHEN::Prepare(const SmartShape& shape) {
    Reset();
    startConnection = 0, endConnection = 1;
    const SmartShapeTerm& t = shape.endTerm;
    if (t.entryOrPos != 0)
        for (const IMTREPORT& frame : GetCurrentReportTable().reports)
            if (frame.staff == static_cast<uint16_t>(t.staff) && frame.measure == t.measure)
                if (const ENTREPORT* e = frame.FindEntry(t.entryOrPos)) {
                    endEntry = *e;
                    break;
                }
    return true;
}
