/*
 * Keeps the reports of what was drawn in staff-measures and leads from a query to hits and back.
 * The add-or-replace calls compare identifying fields, so an item drawn again overwrites its
 * earlier report instead of doubling it. FindEntryAt copies the entries and entry parts under a
 * query into a hit list; FindReportFor and RemoveReportFor lead such a copy back to the stored
 * report. Tuplets and ties are added and found through an index by identity, rebuilt when its size
 * differs from the list's.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The entries a staff-measure's report list makes room for at its first.
constexpr size_t kFirstEntryRoom = 8;

// Two reports of a kind are the same item when their identifying fields agree.
bool SameItem(const Clef_Object& a, const Clef_Object& b) {
    return a.midMeasure == b.midMeasure && a.clefListIndex == b.clefListIndex;
}
bool SameItem(const Key_Sig_Object& a, const Key_Sig_Object& b) {
    // No other field counts, so adding a key signature overwrites the stored one with the same
    // courtesyMeasure value, whatever key it shows.
    return a.courtesyMeasure == b.courtesyMeasure;
}
bool SameItem(const Time_Sig_Object& a, const Time_Sig_Object& b) {
    return a.courtesyMeasure == b.courtesyMeasure;
}
bool SameItem(const Tuplet_Object& a, const Tuplet_Object& b) {
    // Both ends count: a tuplet drawn again with another end is a new item beside the earlier one.
    // IdentityOf packs the same five fields and must change together with this, since adding goes
    // by the index and removing by this comparison.
    return a.tupletIndex == b.tupletIndex && a.startStaff == b.startStaff && a.startEntry == b.startEntry &&
           a.endStaff == b.endStaff && a.endEntry == b.endEntry;
}
bool SameItem(const Tie_Object& a, const Tie_Object& b) {
    // The end plays no part, so a tie drawn again from the same note to another end replaces the
    // earlier report.
    return a.startEntry == b.startEntry && a.startNoteId == b.startNoteId;
}
bool SameItem(const Expression_Object& a, const Expression_Object& b) {
    return a.staff == b.staff && a.measure == b.measure && a.incidentIndex == b.incidentIndex;
}
bool SameItem(const Chord_Object& a, const Chord_Object& b) {
    return a.staff == b.staff && a.measure == b.measure && a.incidentIndex == b.incidentIndex;
}
bool SameItem(const Fretboard_Object& a, const Fretboard_Object& b) {
    return a.staff == b.staff && a.measure == b.measure && a.incidentIndex == b.incidentIndex;
}

template <typename Report> const Report* FindSame(const std::vector<Report>& list, const Report& report) {
    // The first match in list order wins. The pointer leads into the vector and holds only until
    // the list grows or loses an item.
    auto it = std::find_if(list.begin(), list.end(), [&](const Report& r) { return SameItem(r, report); });
    return it != list.end() ? &*it : nullptr;
}

// Assigns over the stored item, which keeps its place, else appends a copy.
template <typename Report> void AddOrReplaceSame(std::vector<Report>& list, const Report& report) {
    if (const Report* found = FindSame(list, report)) {
        if (found != &report)
            list[static_cast<size_t>(found - list.data())] = report;
    } else {
        list.push_back(report);
    }
}

using Identity = MultiPointReportLists::Identity;

Identity IdentityOf(const Tuplet_Object& t) {
    // The casts to unsigned keep a negative field from spreading its sign bits over its
    // neighbours. Start entry 5, staff 2 and tuplet index 1 give 0x500020001; end entry 7 on staff
    // 2 gives 0x70002.
    return {static_cast<uint64_t>(static_cast<uint32_t>(t.startEntry)) << 32 |
                static_cast<uint64_t>(static_cast<uint16_t>(t.startStaff)) << 16 | static_cast<uint16_t>(t.tupletIndex),
            static_cast<uint64_t>(static_cast<uint32_t>(t.endEntry)) << 16 | static_cast<uint16_t>(t.endStaff)};
}
Identity IdentityOf(const Tie_Object& t) {
    return {static_cast<uint64_t>(static_cast<uint32_t>(t.startEntry)) << 16 | static_cast<uint16_t>(t.startNoteId), 0};
}

// The index of the list again when the list changed behind it (its first item of each identity, as a search finds).
template <typename Report, typename Places> void CatchUp(const std::vector<Report>& list, Places& places) {
    // Equal sizes count as up to date. Code that changes identities or places but leaves the count
    // alike must clear the index itself.
    if (places.size() == list.size())
        return;
    places.clear();
    for (size_t i = 0; i < list.size(); ++i)
        places.emplace(IdentityOf(list[i]), i);
}

template <typename Report, typename Places>
const Report* FindIndexed(const std::vector<Report>& list, Places& places, const Report& report) {
    CatchUp(list, places);
    const auto it = places.find(IdentityOf(report));
    return it != places.end() ? &list[it->second] : nullptr;
}

template <typename Report, typename Places>
void AddOrReplaceIndexed(std::vector<Report>& list, Places& places, const Report& report) {
    CatchUp(list, places);
    // The size before the append is the place the new item gets. An overwritten item keeps both
    // its identity and its place, so the index needs no change then.
    const auto [it, added] = places.try_emplace(IdentityOf(report), list.size());
    if (added)
        list.push_back(report);
    else if (&list[it->second] != &report)
        list[it->second] = report;
}

// Takes the item with the report's identity out, first numbering one lower the field of every item whose field is
// greater than the removed one's.
template <typename Report, typename Field>
bool RemoveSame(std::vector<Report>& list, const Report& report, Field field) {
    const Report* found = FindSame(list, report);
    if (!found)
        return false;
    const auto removed = static_cast<size_t>(found - list.data());
    // A null member pointer means that the kind has no numbering to close up. Otherwise numbers 0,
    // 1, 2 with 1 removed become 0, 1; the removed item is not greater than itself and keeps its
    // number until it is erased.
    if (field) {
        const int16_t number = list[removed].*field;
        for (Report& r : list)
            if (r.*field > number)
                --(r.*field);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(removed));
    return true;
}

} // namespace

void IMTAttachedReportLists::AddOrReplaceClef(const Clef_Object& report) {
    // Each mid-measure clef of the measure's list is an item of its own.
    AddOrReplaceSame(clefs, report);
}

void IMTAttachedReportLists::AddOrReplaceKeySig(const Key_Sig_Object& report) {
    AddOrReplaceSame(keySigs, report);
}

void IMTAttachedReportLists::AddOrReplaceTimeSig(const Time_Sig_Object& report) {
    AddOrReplaceSame(timeSigs, report);
}

void IMTAttachedReportLists::AddOrReplaceExpression(const Expression_Object& report) {
    AddOrReplaceSame(expressions, report);
}

void IMTAttachedReportLists::AddOrReplaceChord(const Chord_Object& report) {
    AddOrReplaceSame(chords, report);
}

void IMTAttachedReportLists::AddOrReplaceFretboard(const Fretboard_Object& report) {
    AddOrReplaceSame(fretboards, report);
}

void IMTAttachedReportLists::RemoveFretboard(int16_t chordIndex) {
    // The index alone decides: staff and measure are not compared, and every fretboard with that
    // number goes.
    std::erase_if(fretboards, [&](const Fretboard_Object& f) { return f.incidentIndex == chordIndex; });
}

// The report's type picks the list and its identifying fields the item, so a copy finds the stored
// report even when its other values differ.
const Report_Object* IMTAttachedReportLists::FindReport(const Report_Object& report) const {
    if (const auto* chord = dynamic_cast<const Chord_Object*>(&report))
        return FindSame(chords, *chord);
    if (const auto* fretboard = dynamic_cast<const Fretboard_Object*>(&report))
        return FindSame(fretboards, *fretboard);
    if (const auto* expression = dynamic_cast<const Expression_Object*>(&report))
        return FindSame(expressions, *expression);
    if (const auto* clef = dynamic_cast<const Clef_Object*>(&report))
        return FindSame(clefs, *clef);
    if (const auto* key = dynamic_cast<const Key_Sig_Object*>(&report))
        return FindSame(keySigs, *key);
    if (const auto* time = dynamic_cast<const Time_Sig_Object*>(&report))
        return FindSame(timeSigs, *time);
    return nullptr;
}

bool IMTAttachedReportLists::RemoveReport(const Report_Object& report) {
    // A chord's later chords are numbered one lower, as deleting its record numbers them.
    if (const auto* chord = dynamic_cast<const Chord_Object*>(&report)) {
        const int16_t index = chord->incidentIndex;
        // The chord's own fretboard has to go before the later ones move down, or the one numbered
        // next would take its number and be erased with it. Removing chord 1 from 0, 1, 2 leaves
        // fretboards 0 and 1, in step with the chords. The result speaks for the chord alone.
        RemoveFretboard(index);
        for (Fretboard_Object& f : fretboards)
            if (f.incidentIndex > index)
                --f.incidentIndex;
        return RemoveSame(chords, *chord, &Chord_Object::incidentIndex);
    }
    // Only removing a mid-measure clef closes up the clef list numbers; any other clef goes
    // without renumbering.
    if (const auto* clef = dynamic_cast<const Clef_Object*>(&report))
        return RemoveSame(clefs, *clef, clef->midMeasure ? &Clef_Object::clefListIndex : nullptr);
    if (const auto* key = dynamic_cast<const Key_Sig_Object*>(&report))
        return RemoveSame(keySigs, *key, static_cast<int16_t Key_Sig_Object::*>(nullptr));
    if (const auto* time = dynamic_cast<const Time_Sig_Object*>(&report))
        return RemoveSame(timeSigs, *time, static_cast<int16_t Time_Sig_Object::*>(nullptr));
    return false;
}

void IMTREPORT::AddOrReplaceEntry(const ENTREPORT& entry) {
    entries.AddOrReplace(entry);
}

const ENTREPORT* IMTREPORT::FindEntry(int32_t entryNumber) const {
    return entries.FindByEntryNumber(entryNumber);
}

const ENTREPORT& EntryReportList::GetAt(int32_t i) const {
    if (i >= 0 && static_cast<size_t>(i) < size())
        return (*this)[static_cast<size_t>(i)];
    static ENTREPORT empty;
    // Reset on each such call, so changes made through an earlier reference do not show. The
    // reference is good only until the next index outside the list.
    empty = ENTREPORT();
    return empty;
}

const ENTREPORT* EntryReportList::FindByEntryNumber(int32_t entryNumber) const {
    auto it = std::find_if(begin(), end(), [&](const ENTREPORT& r) { return r.entryNumber == entryNumber; });
    return it != end() ? &*it : nullptr;
}

void EntryReportList::AddOrReplace(const ENTREPORT& report) {
    if (const ENTREPORT* found = FindByEntryNumber(report.entryNumber)) {
        // A report that is the stored element itself is left alone, since the moves below would
        // empty the lists it is to be copied from.
        if (found != &report) {
            ENTREPORT& stored = (*this)[static_cast<size_t>(found - data())];
            // The articulations and syllables drawn on the entry stay until they are drawn again: a pass that
            // records the entry alone keeps them.
            NOTERPTTABLE earlier;
            // Taken out first because the assignment replaces the whole note table, attached lists
            // included.
            earlier.articulations = std::move(stored.notes.articulations);
            earlier.lyrics = std::move(stored.notes.lyrics);
            stored = report;
            // The new report wins where both have an item: with articulations 0 and 1 stored and
            // only 0 in the new report, the result is the new 0 and the earlier 1.
            for (const Articulation_Object& a : earlier.articulations)
                if (!stored.notes.FindAttached(a, stored.noteCount))
                    stored.notes.AddOrUpdateAttached(a);
            for (const Lyric_Object& l : earlier.lyrics)
                if (!stored.notes.FindAttached(l, stored.noteCount))
                    stored.notes.AddOrUpdateAttached(l);
        }
    } else {
        // A staff-measure holds a handful of entries or a few dozen: room for a measure of eighths at once, so that
        // the reports (large, and copied on every move) are not copied at each doubling from one.
        if (capacity() == 0)
            reserve(kFirstEntryRoom);
        push_back(report);
    }
}

int32_t EntryReportList::Append(const ENTREPORT& report) {
    // No search for the entry number here: of two reports with one number, FindByEntryNumber
    // returns the earlier.
    push_back(report);
    return static_cast<int32_t>(size()) - 1;
}

int32_t EntryReportList::FindEqual(const ENTREPORT& report, ENTREPORT* out) const {
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].IsEqual(report)) {
            if (out)
                *out = (*this)[i];
            return static_cast<int32_t>(i);
        }
    return -1;
}

bool EntryReportList::ForEach(const std::function<bool(const ENTREPORT& report)>& visit) const {
    // The first visit that returns false ends the walk; an empty list gives true.
    for (const ENTREPORT& r : *this)
        if (!visit(r))
            return false;
    return true;
}

const Report_Object* EntryReportList::FindReportFor(const HitList_Item& item) const {
    const Report_Object* report = item.report.get();
    // The cast of a null report gives null, so an item without a report passes both tests and ends
    // in the null return below.
    if (const auto* entry = dynamic_cast<const ENTREPORT*>(report))
        return FindByEntryNumber(entry->entryNumber);
    if (!dynamic_cast<const Entry_Attached_Report_Obj*>(report) && !dynamic_cast<const Articulation_Object*>(report))
        return nullptr;
    // The item's copy only supplies the entry number; the note or attachment is then looked up in
    // the entry as it is stored now.
    const ENTREPORT* entry = item.entryReport ? FindByEntryNumber(item.entryReport->entryNumber) : nullptr;
    return entry ? entry->notes.FindAttached(*report, entry->noteCount) : nullptr;
}

bool EntryReportList::RemoveReportFor(const HitList_Item& item) {
    const Report_Object* report = item.report.get();
    if (const auto* entry = dynamic_cast<const ENTREPORT*>(report)) {
        // Stricter than FindReportFor: the whole report must be equal, so an entry drawn again
        // with other values since the hit is not removed.
        const int32_t at = FindEqual(*entry, nullptr);
        if (at < 0)
            return false;
        erase(begin() + at);
        return true;
    }
    if (!report || !item.entryReport)
        return false;
    // Attached items go by entry number instead, so they are still found when the entry's other
    // values have changed.
    const auto it = std::find_if(begin(), end(),
                                 [&](const ENTREPORT& r) { return r.entryNumber == item.entryReport->entryNumber; });
    return it != end() && it->notes.RemoveAttached(*report);
}

unsigned EntryReportList::FindEntryAt(const EntryQuery& q, HitList& list, ENTREPORT* out) const {
    // Bit 28 of an entry's flags, a filter of the entry test.
    constexpr uint32_t kFilterBit = 0x10000000;
    const EPOINT corner{q.query.left, q.query.top};
    unsigned best = UINT_MAX;
    for (const ENTREPORT& entry : *this) {
        // A negative layer or bit 28 filter lets every entry through; a filter of 0 wants the bit
        // clear, any other value wants it set.
        if ((q.layer >= 0 && entry.layer != q.layer) ||
            (q.bit28Filter >= 0 && ((entry.entryFlags & kFilterBit) != 0) != (q.bit28Filter != 0)))
            continue;
        // Nearest is masked out because each entry would otherwise add its own nearest note to the
        // list without a hit. The call stands before the rest and hidden tests, so those options
        // do not hold back the parts collected here.
        entry.notes.CollectHits(q.query, q.kinds, q.flags & ~EntryHitOption::Nearest, q.index, entry, list);
        const bool rest = !entry.IsNoteEntry();
        if ((rest && !(q.flags & EntryHitOption::Rests)) ||
            ((entry.reportFlags & ReportFlag::Hidden) && !(q.flags & EntryHitOption::HiddenEntries)))
            continue;
        EHRECT rect;
        entry.GetHiResRectInto(rect, true);
        if (q.flags & EntryHitOption::HorizontalOnly)
            rect.top = rect.bottom = q.query.top * 64;
        rect = IsEmptyRect(rect) ? rect : RectToMVPU(rect);
        const bool hit = IsHitByQuery(q.query, rect);
        const unsigned distance = hit ? 0 : RectDistanceToPoint(rect, corner);
        if (!hit && !(q.flags & EntryHitOption::Nearest))
            continue;
        // Equal distances go to the later entry: 30, 12, 12 leaves the third in out, and of
        // several entries hit (distance 0) the last. When no entry counts, out stays untouched and
        // the result is UINT_MAX.
        if (distance <= best) {
            best = distance;
            if (out)
                *out = entry;
        }
        // Only a true hit enters the list; an entry that is merely nearest is handed back through
        // out alone.
        if (hit && (q.kinds & HitKind::Entries)) {
            HitList_Item item(entry);
            item.SetIndex(q.index);
            AppendHitListItem(list, item);
        }
    }
    return best;
}

void MultiPointReportLists::AddOrReplaceTuplet(const Tuplet_Object& report) {
    AddOrReplaceIndexed(tuplets, tupletPlaces, report);
}

void MultiPointReportLists::AddOrReplaceTie(const Tie_Object& report) {
    AddOrReplaceIndexed(ties, tiePlaces, report);
}

// Looking up may rebuild the index, so even this const call can write to the object.
const Report_Object* MultiPointReportLists::FindReport(const Report_Object& report) const {
    if (const auto* tuplet = dynamic_cast<const Tuplet_Object*>(&report))
        return FindIndexed(tuplets, tupletPlaces, *tuplet);
    if (const auto* tie = dynamic_cast<const Tie_Object*>(&report))
        return FindIndexed(ties, tiePlaces, *tie);
    return nullptr;
}

bool MultiPointReportLists::RemoveReport(const Report_Object& report) {
    // The items after the removed one move down and later tuplets are renumbered: the index is made again.
    if (const auto* tuplet = dynamic_cast<const Tuplet_Object*>(&report)) {
        // Cleared whether or not the tuplet is found; the next lookup or addition builds it again
        // from the list.
        tupletPlaces.clear();
        return RemoveSame(tuplets, *tuplet, &Tuplet_Object::tupletIndex);
    }
    if (const auto* tie = dynamic_cast<const Tie_Object*>(&report)) {
        tiePlaces.clear();
        return RemoveSame(ties, *tie, static_cast<int16_t Tie_Object::*>(nullptr));
    }
    return false;
}

void MultiPointReportLists::Clear() {
    tuplets.clear();
    ties.clear();
    // The index must go with its list: were two ties cleared and two others put straight into the
    // list, the sizes would agree and lookups would use the old places.
    tupletPlaces.clear();
    tiePlaces.clear();
    measureShapes.clear();
    entryShapes.clear();
    noteShapes.clear();
    lyricShapes.clear();
}

namespace {
template <typename Report> const Report* FindFirstSmartShapePiece(const std::vector<Report>& list, const Report& key) {
    // A shape can have several pieces, and the first in list order that matches the key is
    // returned. The key's type chooses, through the overloads below, the one list that is
    // searched.
    auto it = std::find_if(list.begin(), list.end(), [&](const Report& r) { return r.MatchesKey(key); });
    return it != list.end() ? &*it : nullptr;
}
} // namespace

const Meas_Att_Smartshape_Object*
MultiPointReportLists::FindSmartShapeReport(const Meas_Att_Smartshape_Object& key) const {
    return FindFirstSmartShapePiece(measureShapes, key);
}
const Entry_Att_Smartshape_Object*
MultiPointReportLists::FindSmartShapeReport(const Entry_Att_Smartshape_Object& key) const {
    return FindFirstSmartShapePiece(entryShapes, key);
}
const Note_Att_Smartshape_Object*
MultiPointReportLists::FindSmartShapeReport(const Note_Att_Smartshape_Object& key) const {
    return FindFirstSmartShapePiece(noteShapes, key);
}
const Lyric_Att_Smartshape_Object*
MultiPointReportLists::FindSmartShapeReport(const Lyric_Att_Smartshape_Object& key) const {
    return FindFirstSmartShapePiece(lyricShapes, key);
}

namespace {
template <typename Report>
int RemoveShapePieces(std::vector<Report>& list, int16_t shapeId, int16_t system, std::vector<int32_t>* reportIds) {
    // System 0 stands for all systems: of a shape's pieces on systems 1, 2 and 3, system 2 takes
    // one and system 0 all three.
    const auto gone = [&](const Report& r) { return r.shapeId == shapeId && (system == 0 || r.system == system); };
    // The ids are read before remove_if, which moves the kept pieces forward and leaves
    // unspecified values in the tail. They are appended to whatever the vector already holds.
    if (reportIds)
        for (const Report& r : list)
            if (gone(r))
                reportIds->push_back(r.reportId);
    const auto from = std::remove_if(list.begin(), list.end(), gone);
    const int count = static_cast<int>(list.end() - from);
    list.erase(from, list.end());
    return count;
}
} // namespace

int MultiPointReportLists::RemoveSmartShapeReports(int16_t shapeId, int16_t system, std::vector<int32_t>* reportIds) {
    // The operands of + have no fixed order of evaluation, so the ids come in list order within
    // one kind of piece, but the order of the four kinds is not to be relied on.
    return RemoveShapePieces(measureShapes, shapeId, system, reportIds) +
           RemoveShapePieces(entryShapes, shapeId, system, reportIds) +
           RemoveShapePieces(noteShapes, shapeId, system, reportIds) +
           RemoveShapePieces(lyricShapes, shapeId, system, reportIds);
}
