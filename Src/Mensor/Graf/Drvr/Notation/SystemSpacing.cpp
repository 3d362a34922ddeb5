#include "Mensor/Graf/Drvr/Notation/SystemSpacing.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// A staff's drawing in its system: the boxes of what it draws and its outer lines (page MVPU, y up).
struct StaffInkBoxes {
    int slot = -1;
    float topLine = -FLT_MAX, bottomLine = FLT_MAX;
    std::vector<FRECT> boxes;
};

struct SystemInkBoxes {
    const StaffSystemInfo* system = nullptr;
    // Page units of one system unit.
    double toPage = 1;
    // The shown staves, top to bottom.
    std::vector<StaffInkBoxes> staves;
    StaffInkBoxes* OfStaff(int16_t staff) {
        for (StaffInkBoxes& ink : staves)
            if (system->iuList[ink.slot].inst == staff)
                return &ink;
        return nullptr;
    }
    bool HoldsMeasure(int16_t measure) const {
        return measure >= system->firstMeasure && measure <= system->lastMeasure;
    }
};

// What the first system's drawing keeps under the heading's lowest line when it rises to it (MVPU): a space and a
// half, so that a clef standing over the staff stays clear of a text at the left.
constexpr double kHeadingClearance = 36;

// How far above or below the drawing of the entry it starts from a tie may stand (MVPU): two spaces.
constexpr double kTieReach = 48;

// The room left of a note that its accidentals may take (MVPU).
constexpr double kAccidentalRoom = 30;

// A box recorded at the zoom, in page units.
FRECT InkBoxToPage(const FRECT& box, float zoom, double toPage) {
    const double f = zoom > 0 ? 100.0 / zoom * toPage : toPage;
    return FRECT{static_cast<float>(box.left * f), static_cast<float>(box.top * f), static_cast<float>(box.right * f),
                 static_cast<float>(box.bottom * f)};
}

void AddInkBox(StaffInkBoxes* ink, const FRECT& box, float zoom, double toPage) {
    if (ink && !IsEmptyFloatRect(box) && box.top > box.bottom && box.right > box.left)
        ink->boxes.push_back(InkBoxToPage(box, zoom, toPage));
}

// An entry's drawing as high and deep as it reaches, but only as wide as its notes and their accidentals: a beam
// that runs on to the next entries is left to theirs.
FRECT EntryColumn(const ENTREPORT& entry, float zoom) {
    FRECT box = entry.bounds;
    if (IsEmptyFloatRect(box))
        return box;
    float left = FLT_MAX, right = -FLT_MAX;
    for (int i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i)
        if (const FRECT& note = entry.notes[i].bounds; !IsEmptyFloatRect(note) && note.right > note.left) {
            left = std::min(left, note.left);
            right = std::max(right, note.right);
        }
    if (left < right) {
        const auto accidental = static_cast<float>(kAccidentalRoom * zoom / 100.0);
        box.left = std::max(box.left, left - accidental);
        box.right = std::min(box.right, right);
    }
    return box;
}

FRECT MiddleHalf(FRECT box) {
    if (IsEmptyFloatRect(box))
        return box;
    const float quarter = (box.right - box.left) / 4;
    box.left += quarter;
    box.right -= quarter;
    return box;
}

SystemInkBoxes CollectInk(const IMTReportTable& table, const StaffSystemInfo& system) {
    SystemInkBoxes ink;
    ink.system = &system;
    const double scale = system.spec.GetStaffScale();
    ink.toPage = scale > 0 ? scale / 100.0 : 1.0;
    for (int slot = 0; slot < system.iuList.GetSize(); ++slot)
        if (system.IsStaffShown(slot))
            ink.staves.push_back(StaffInkBoxes{slot, -FLT_MAX, FLT_MAX, {}});
    const float zoom = system.uniformScale;
    // The system's entries: the staff each stands on, the zoom it was drawn at and its drawing (page units), for the
    // ties that start on them.
    struct EntryPlace {
        StaffInkBoxes* staff;
        float zoom;
        FRECT box;
    };
    std::unordered_map<int32_t, EntryPlace> entries;
    struct EntryInk {
        StaffInkBoxes* staff;
        float zoom;
        FRECT column;
        bool crossStaff;
    };
    std::vector<EntryInk> columns;
    for (const IMTREPORT& r : table.reports) {
        if (r.system != system.system)
            continue;
        StaffInkBoxes* staff = ink.OfStaff(r.staff);
        if (!staff)
            continue;
        staff->topLine = std::max(staff->topLine, static_cast<float>(r.topLine * ink.toPage));
        staff->bottomLine = std::min(staff->bottomLine, static_cast<float>(r.bottomLine * ink.toPage));
        const float at = r.drawZoom != 0 ? r.drawZoom : zoom;
        for (const ENTREPORT& entry : r.entries) {
            columns.push_back(
                EntryInk{staff, at, EntryColumn(entry, at), (entry.entryFlags & EntryFlag::CrossStaff) != 0});
            entries.emplace(entry.entryNumber, EntryPlace{staff, at, InkBoxToPage(entry.bounds, at, ink.toPage)});
        }
        for (const Expression_Object& mark : r.attached.expressions)
            AddInkBox(staff, mark.bounds, at, ink.toPage);
        for (const Chord_Object& chord : r.attached.chords)
            AddInkBox(staff, chord.bounds, at, ink.toPage);
        for (const Fretboard_Object& frame : r.attached.fretboards)
            AddInkBox(staff, frame.bounds, at, ink.toPage);
    }
    // An entry whose notes stand on the staff below or above (a beam across a piano's staves) reaches into that
    // staff's lines on purpose: it keeps the staves where they are.
    for (const EntryInk& entry : columns) {
        const StaffInkBoxes* first = ink.staves.data();
        const StaffInkBoxes* below = entry.staff + 1 < first + ink.staves.size() ? entry.staff + 1 : nullptr;
        const StaffInkBoxes* above = entry.staff > first ? entry.staff - 1 : nullptr;
        const FRECT box = InkBoxToPage(entry.column, entry.zoom, ink.toPage);
        if (entry.crossStaff && ((below && below->topLine != -FLT_MAX && box.bottom < below->topLine) ||
                                 (above && above->bottomLine != FLT_MAX && box.top > above->bottomLine)))
            continue;
        AddInkBox(entry.staff, entry.column, entry.zoom, ink.toPage);
    }
    // Marks reported by staff and measure.
    const auto byMeasure = [&](const auto& list) {
        for (const auto& item : list)
            if (ink.HoldsMeasure(item.measure))
                AddInkBox(ink.OfStaff(item.staff), item.bounds, zoom, ink.toPage);
    };
    byMeasure(table.lyrics);
    // An articulation that reaches into the lines of the staff below (an arpeggio through both hands) is drawn
    // across the staves on purpose.
    for (const auto& mark : table.articulations) {
        StaffInkBoxes* staff = ink.HoldsMeasure(mark.measure) ? ink.OfStaff(mark.staff) : nullptr;
        if (!staff)
            continue;
        const StaffInkBoxes* below = staff + 1 < ink.staves.data() + ink.staves.size() ? staff + 1 : nullptr;
        const FRECT box = InkBoxToPage(mark.bounds, zoom, ink.toPage);
        if (below && below->topLine != -FLT_MAX && box.bottom < below->topLine)
            continue;
        AddInkBox(staff, mark.bounds, zoom, ink.toPage);
    }
    byMeasure(table.measureNumbers);
    byMeasure(table.repeats);
    // Smart shapes by the staff they start on. A curve between entries reaches its box's far edge only in its
    // middle: its middle half stands for it.
    const auto byStart = [&](const auto& list, bool curved) {
        for (const auto& item : list)
            if (item.system == system.system)
                AddInkBox(ink.OfStaff(item.startStaff), curved ? MiddleHalf(item.bounds) : item.bounds, zoom,
                          ink.toPage);
    };
    byStart(table.multiPoint.measureShapes, false);
    byStart(table.multiPoint.entryShapes, true);
    byStart(table.multiPoint.noteShapes, true);
    byStart(table.multiPoint.lyricShapes, false);
    // A tie by the entry it starts from, when it is drawn beside that entry (not as the half that ends it on the next
    // system); it reaches its box's far edge only in its middle.
    for (const Tie_Object& tie : table.multiPoint.ties) {
        const auto place = entries.find(tie.startEntry);
        if (place == entries.end() || IsEmptyFloatRect(tie.bounds))
            continue;
        const EntryPlace& entry = place->second;
        const FRECT box = InkBoxToPage(tie.bounds, entry.zoom, ink.toPage);
        const float middle = (box.top + box.bottom) / 2, reach = static_cast<float>(kTieReach * ink.toPage);
        if (middle < entry.box.top + reach && middle > entry.box.bottom - reach)
            AddInkBox(entry.staff, MiddleHalf(tie.bounds), entry.zoom, ink.toPage);
    }
    // A staff's lines across the system.
    const auto left = static_cast<float>(system.leftX * ink.toPage),
               right = static_cast<float>(system.rightX * ink.toPage);
    for (StaffInkBoxes& staff : ink.staves) {
        if (staff.topLine == -FLT_MAX) {
            staff.topLine = static_cast<float>(system.StaffTop(staff.slot) * ink.toPage);
            staff.bottomLine = staff.topLine - static_cast<float>(96 * ink.toPage);
        }
        staff.boxes.push_back(FRECT{left, staff.topLine, right, staff.bottomLine});
    }
    return ink;
}

// How much further down the lower drawing must stand to keep the clearance from the upper (negative: the room it
// has to spare), over the boxes that share some width. A box that reaches across the other staff's far line is
// music drawn across the staves and left out.
double NeededDrop(const StaffInkBoxes& upper, const StaffInkBoxes& lower, double clearance) {
    double need = -DBL_MAX;
    for (const FRECT& a : upper.boxes) {
        if (a.bottom < lower.bottomLine)
            continue;
        for (const FRECT& b : lower.boxes) {
            if (b.top > upper.topLine || a.right <= b.left || b.right <= a.left)
                continue;
            need = std::max(need, clearance - (a.bottom - b.top));
        }
    }
    return need;
}

// The room between the lowest of the texts and the highest drawing of the staff under them, less the clearance,
// whatever their widths (page units; 0 when there is none).
double RoomUnder(const StaffInkBoxes& texts, const StaffInkBoxes& staff, double clearance) {
    float lowest = FLT_MAX, highest = -FLT_MAX;
    for (const FRECT& box : texts.boxes)
        lowest = std::min(lowest, box.bottom);
    for (const FRECT& box : staff.boxes)
        highest = std::max(highest, box.top);
    return lowest == FLT_MAX || highest == -FLT_MAX ? 0 : std::max(0.0, double(lowest) - highest - clearance);
}

// The page's texts that the test takes, as the drawing of a staff of the system (page units).
template <class Takes> StaffInkBoxes PageTextInk(const IMTReportTable& table, const SystemInkBoxes& ink, Takes takes) {
    StaffInkBoxes texts{-1, -FLT_MAX, FLT_MAX, {}};
    for (const PageTextReport& text : table.pageTexts) {
        // The text's bounds in 1/64 of the zoom's units.
        constexpr float kPerUnit = kHiResPerMVPU;
        const FRECT box{text.bounds.left / kPerUnit, text.bounds.top / kPerUnit, text.bounds.right / kPerUnit,
                        text.bounds.bottom / kPerUnit};
        const FRECT onPage = InkBoxToPage(box, ink.system->uniformScale, ink.toPage);
        if (takes(onPage))
            texts.boxes.push_back(onPage);
    }
    return texts;
}

// How far the system's last staff must rise to keep the clearance from the texts under it (negative: the room it
// has to spare). The texts at the page's foot stand for a band across the page: music beside a short copyright line
// is still in the foot.
double FootTouch(const IMTReportTable& table, const SystemInkBoxes& ink, double clearance) {
    const StaffInkBoxes& last = ink.staves.back();
    StaffInkBoxes foot = PageTextInk(table, ink, [&](const FRECT& box) { return box.top < last.bottomLine; });
    for (FRECT& box : foot.boxes)
        box.left = -FLT_MAX, box.right = FLT_MAX;
    foot.topLine = last.bottomLine;
    foot.bottomLine = -FLT_MAX;
    return NeededDrop(last, foot, clearance);
}

bool ShownOnPage(const StaffSystemInfo& system) {
    return system.firstMeasure != 0 && !system.scrollView;
}

} // namespace

bool SpaceStavesByContents(const IMTReportTable& table, const SystemStartsAfresh& startsAfresh) {
    const IULIST base(GetPageViewListID());
    const auto baseDistance = [&](int16_t staff) {
        const int slot = base.FindStaff(staff, -1);
        return slot > 0 ? base.GetDistance(slot) : 0;
    };
    bool changed = false;
    std::vector<SystemInkBoxes> page;
    page.reserve(table.systems.size());
    for (const StaffSystemInfo& system : table.systems)
        if (ShownOnPage(system))
            page.push_back(CollectInk(table, system));
    for (size_t k = 0; k < page.size(); ++k) {
        SystemInkBoxes& ink = page[k];
        const StaffSystemInfo& system = *ink.system;
        if (ink.staves.empty())
            continue;
        const double toSystem = 1.0 / ink.toPage;
        const double clearance = kStaffContentsClearance;
        std::vector<int32_t> separ(static_cast<size_t>(system.iuList.GetSize()));
        for (size_t i = 0; i < separ.size(); ++i)
            separ[i] = system.iuList[static_cast<int>(i)].separ;
        std::vector<int32_t> wanted = separ;
        // The system's top margin grows for the lowest drawing of the system above on the page (page units).
        const LayoutPageFormat format = GetCurrentPageFormat();
        const int32_t baseTop =
            system.system == 1 && format.firstSystemSwitch != 0 ? format.firstSysTop : format.sysTop;
        int32_t top = system.spec.top;
        double need = -DBL_MAX, rise = 0;
        if (k > 0 && !system.firstOnPage) {
            for (const StaffInkBoxes& above : page[k - 1].staves)
                need = std::max(need, NeededDrop(above, ink.staves.front(), clearance));
        } else {
            // The page's first system under the texts of the page above it: the title, the composer.
            const StaffInkBoxes& first = ink.staves.front();
            StaffInkBoxes texts =
                PageTextInk(table, ink, [&](const FRECT& box) { return box.bottom > first.bottomLine; });
            texts.topLine = FLT_MAX;
            texts.bottomLine = first.bottomLine;
            need = NeededDrop(texts, first, clearance);
            // Under a heading the system rises from the format's place for it (or from where the layout has just
            // made it) into the room its drawing leaves below the heading's lowest line, across the page's width, but
            // never nearer the top margin than a later page's first system. A place of the user's stays.
            // Only a drawing that was measured (more than the staff's lines) rises.
            if (need <= 0 && system.system == 1 && !texts.boxes.empty() && first.boxes.size() > 1 &&
                (top == baseTop || startsAfresh(system.system)))
                rise = RoomUnder(texts, first, kHeadingClearance);
        }
        // The page's last system moves down, and its staves apart, only as far as the texts at the page's foot (a
        // copyright line) leave room under it (page units).
        const bool lastOnPage = k + 1 == page.size() && k > 0 && !system.firstOnPage;
        double footRoom = lastOnPage ? std::max(0.0, -FootTouch(table, ink, clearance)) : DBL_MAX;
        if (need > 0) {
            const double drop = std::min(need, footRoom);
            top = static_cast<int32_t>(
                std::lround(std::max(top - drop, std::min<double>(top, baseTop - kMostContentsGrowth))));
            if (lastOnPage)
                footRoom -= drop;
        } else if (rise > 0 && top < format.sysTop)
            top = std::min<int32_t>(top + static_cast<int32_t>(std::floor(rise)), format.sysTop);
        // The page's last system over the texts at the page's foot (a copyright line): it rises into the room it
        // has to spare above it when what it draws below its staves would touch them.
        if (k + 1 == page.size() && k > 0 && !system.firstOnPage && need < 0) {
            const double touch = FootTouch(table, ink, clearance);
            if (touch > 0)
                top += static_cast<int32_t>(std::lround(std::min(touch, -need)));
        }
        if (top != system.spec.top) {
            StaffSystemSpec spec(system.system);
            spec.top = static_cast<int16_t>(top);
            changed = spec.Save(system.system) || changed;
        }
        for (size_t s = 1; s < ink.staves.size(); ++s) {
            const StaffInkBoxes& upper = ink.staves[s - 1];
            const StaffInkBoxes& lower = ink.staves[s];
            const auto a = static_cast<size_t>(upper.slot), b = static_cast<size_t>(lower.slot);
            const int32_t gap = separ[a] - separ[b];
            const int32_t baseGap =
                baseDistance(system.iuList[upper.slot].inst) - baseDistance(system.iuList[lower.slot].inst);
            const double need = NeededDrop(upper, lower, clearance) * toSystem;
            const double floor = startsAfresh(system.system) ? std::max(baseGap, 0) : gap;
            const double ceiling = std::max<double>(gap, baseGap + kMostContentsGrowth);
            double want = std::min(std::max(floor, gap + need), std::max(floor, ceiling));
            if (lastOnPage && want > gap) {
                want = std::max(floor, gap + std::min(want - gap, footRoom * toSystem));
                footRoom = std::max(0.0, footRoom - (want - gap) * ink.toPage);
            }
            wanted[b] = wanted[a] - static_cast<int32_t>(std::lround(want));
        }
        // A slot not shown moves with the shown staff above it.
        int32_t shift = 0;
        for (size_t i = 0; i < separ.size(); ++i) {
            if (system.IsStaffShown(static_cast<int>(i)))
                shift = wanted[i] - separ[i];
            else
                wanted[i] = separ[i] + shift;
        }
        if (wanted == separ)
            continue;
        const uint16_t id = system.spec.GetIUListId();
        if (!system.spec.HasIUList())
            continue;
        IULIST list(id);
        for (int i = 0; i < list.GetSize(); ++i)
            for (int j = 0; j < system.iuList.GetSize(); ++j)
                if (list[i].inst == system.iuList[j].inst && list[i].kind == system.iuList[j].kind)
                    list[i].separ = wanted[static_cast<size_t>(j)];
        changed = list.SaveAll(id, false) || changed;
    }
    return changed;
}

const StaffSystemInfo* SystemOffTheFoot(const IMTReportTable& table) {
    const StaffSystemInfo* last = nullptr;
    size_t shown = 0;
    for (const StaffSystemInfo& system : table.systems)
        if (ShownOnPage(system))
            last = &system, ++shown;
    if (shown < 2 || last->firstOnPage)
        return nullptr;
    const SystemInkBoxes ink = CollectInk(table, *last);
    // Into the texts' letters: a text's box reaches about half a space over them, and a drawing only nearer than the
    // clearance stays where the rise left it.
    return !ink.staves.empty() && FootTouch(table, ink, -kStaffContentsClearance) > 0 ? last : nullptr;
}
