/*
 * Keeps the styles of a text as two sorted lists: style elements ordered by id, and runs ordered
 * by start and end that refer to an element through styleId. Several runs may share one element,
 * so DeleteRun removes an element only once no equal run is left. Runs with a nonzero marker refer
 * to no element. Lookups are binary searches, so every insertion and every change of a start must
 * keep the order.
 */
#include "Mensor/Nutx/StyleRuns.h"

#include <algorithm>
#include <new>

namespace {

// Equal starts order by end: larger ends first, -1 last.
int CompareRunKey(int32_t startA, int32_t endA, int32_t startB, int32_t endB) {
    if (startA != startB)
        return startA < startB ? -1 : 1;
    if (endA == endB)
        return 0;
    if (endA == -1)
        return 1;
    if (endB == -1)
        return -1;
    return endA > endB ? -1 : 1;
}

// Tells whether inserts with this token can be compared by SameInsertValue. Token 0 and the caret
// words qualify without having a value of their own to compare.
bool InsertUsesValue(CaretToken token) {
    switch (token) {
    case 0:
    case tti_date:
    case tti_fdate:
    case tti_time:
    case tti_page:
    case tti_staffname:
    case tti_abrvstaffname:
    case tti_perftime:
        return true;
    default:
        return IsCaretWordToken(token);
    }
}

// Compares only the field that belongs to a's token; differences in the other fields do not count.
bool SameInsertValue(const CaretInsert& a, const CaretInsert& b) {
    switch (static_cast<CaretToken>(a.token)) {
    case tti_date:
    case tti_fdate:
        return a.dateFormat == b.dateFormat;
    case tti_time:
        return a.timeFlag == b.timeFlag;
    case tti_page:
        return a.pageOffset == b.pageOffset;
    case tti_staffname:
    case tti_abrvstaffname:
        return a.staffNumber == b.staffNumber;
    case tti_perftime:
        return a.timeFormat == b.timeFormat;
    default:
        return true;
    }
}

} // namespace

bool TEXTSTYLE_LISTELEM::SameInsert(const TEXTSTYLE_LISTELEM& other) const {
    const auto token = static_cast<CaretToken>(insert.token);
    // A token in binary form, or any other the insert table lacks, equals nothing.
    return InsertUsesValue(token) && !IsBinaryCaretCode(token) && SameInsertValue(insert, other.insert);
}

// Relies on ascending ids; an element stored out of order could be missed.
int TEXT_STYLE_LIST::SearchId(int16_t id) const {
    int low = 0, high = GetSize() - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int16_t at = (*this)[mid].styleId;
        if (at == id)
            return mid;
        if (at < id)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

bool TEXT_STYLE_LIST::CopyElement(int16_t id, TEXTSTYLE_LISTELEM& out) const {
    const TEXTSTYLE_LISTELEM* element = GetElement(id);
    if (element)
        out = *element;
    return element != nullptr;
}

TEXTSTYLE_LISTELEM TEXT_STYLE_LIST::ElementAt(int index) const {
    return Holds(index) ? (*this)[index] : TEXTSTYLE_LISTELEM{};
}

// Ids ascend, so the first element that does not match the running number marks a gap: with 1, 2
// and 4 in use the result is 3.
int16_t TEXT_STYLE_LIST::FirstFreeId() const {
    int16_t id = 1;
    for (int i = 0; i < GetSize() && (*this)[i].styleId == id; ++i)
        ++id;
    return id;
}

int16_t TEXT_STYLE_LIST::Add(const TEXTSTYLE_LISTELEM& element) {
    const int16_t id = NewId();
    const int at = count;
    // After the last id and with room, as parsing adds elements: the element is copied in and takes its id in place.
    if (at == 0 || data[at - 1].styleId < id) {
        // The capacity is measured in bytes, hence the multiplication by the element size. Past
        // count the storage holds no object yet, so the element is constructed there and not
        // assigned.
        if (static_cast<int64_t>(at + 1) * static_cast<int64_t>(sizeof(TEXTSTYLE_LISTELEM)) <= capacity) {
            ::new (static_cast<void*>(data + at)) TEXTSTYLE_LISTELEM(element);
            data[at].styleId = id;
            count = at + 1;
            return id;
        }
    }
    return AddGrowing(element, id);
}

int16_t TEXT_STYLE_LIST::AddGrowing(const TEXTSTYLE_LISTELEM& element, int16_t id) {
    // The element goes in as it is and takes its id in place: a copy given the id first would be read back whole
    // right after its two id bytes were written.
    int at = GetSize();
    // An id that fills a gap goes before the first larger one, which keeps SearchId working. A
    // return of 0 means that the element could not be stored.
    if (at != 0 && data[at - 1].styleId > id) {
        at = 0;
        while (at < GetSize() && data[at].styleId < id)
            ++at;
    }
    if (!(at == GetSize() ? Append(element) >= 0 : InsertAt(at, 1, &element)))
        return 0;
    data[at].styleId = id;
    return id;
}

bool TEXT_STYLE_LIST::DeleteId(int16_t id) {
    int index = FindId(id);
    return index >= 0 && RemoveAt(index);
}

// Ids must match as well: the same styles under other ids make the lists unequal, because runs
// refer to them by id.
bool TEXT_STYLE_LIST::operator==(const TEXT_STYLE_LIST& other) const {
    if (GetSize() != other.GetSize())
        return false;
    for (int i = 0; i < GetSize(); ++i)
        if ((*this)[i].styleId != other[i].styleId || !((*this)[i] == other[i]))
            return false;
    return true;
}

// Returns the index of the equal run, or else of the last run ordered before the key, -1 when
// there is none. A new run therefore belongs at the result plus one.
int STYLE_RUN_LIST::Search(int32_t start, int32_t end, bool& found) const {
    int low = 0, high = GetSize() - 1;
    found = false;
    // Runs are mostly added in order: a key past the last run goes after it.
    if (high >= 0) {
        const STYLERUN& last = *GetPointer(high);
        if (CompareRunKey(start, end, last.start, last.end) > 0)
            return high;
    }
    while (low <= high) {
        int mid = (low + high) / 2;
        int order = CompareRunKey(start, end, (*this)[mid].start, (*this)[mid].end);
        if (order == 0) {
            found = true;
            return mid;
        }
        if (order > 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return low - 1;
}

// An end of -1 sorts last among equal starts, so the search lands on the last run starting at or
// before the position: with starts 0, 5 and 9, position 7 gives index 1. Stepping back walks over
// runs with a nonzero insertGroup to the one before them.
int STYLE_RUN_LIST::FindRun(int32_t position, bool stepBack, STYLERUN* run) const {
    bool found = false;
    int index = Search(std::max(position, 0), -1, found);
    if (index < 0 || index >= GetSize())
        return -1;
    while (stepBack && index > 0 && (*this)[index].insertGroup)
        --index;
    if (run)
        *run = (*this)[index];
    return index;
}

bool STYLE_RUN_LIST::GetRunStyle(int32_t position, STYLERUN* run, TEXTSTYLE_LISTELEM* element) const {
    STYLERUN found;
    if (FindRun(position, false, &found) < 0)
        return false;
    if (run)
        *run = found;
    // A marker run succeeds without a style and leaves the element argument as it was.
    if (found.marker != 0)
        return true;
    TEXTSTYLE_LISTELEM copy;
    if (!styles || !styles->CopyElement(found.styleId, copy))
        return false;
    if (element)
        *element = copy;
    return true;
}

bool STYLE_RUN_LIST::Grow(int n) {
    return Reserve(n);
}

int STYLE_RUN_LIST::AddRunBefore(int32_t start, int32_t marker, int16_t styleId, int32_t kind, uint8_t group,
                                 int32_t end) {
    const STYLERUN run{start, end, group, marker, styleId, kind};
    bool found = false;
    int index = Search(start, end, found);
    if (found) {
        const STYLERUN& old = (*this)[index];
        // When the new run has the same style, the old one goes by RemoveAt, because DeleteRun
        // could delete the very element the new run is about to use.
        if (old.SameStyle(run) || old.insertGroup == run.insertGroup)
            RemoveAt(index);
        else
            DeleteRun(index);
        // Steps back to the run before the removed one, so that index + 1 is the freed slot.
        --index;
    }
    // A plain run that would only continue the one before it is not stored; the index of that
    // earlier run is returned.
    if (kind == StyleKindPlain && index >= 0) {
        const STYLERUN& before = (*this)[index];
        if (before.SameStyle(run) && before.insertGroup == run.insertGroup)
            return index;
    }
    if (index + 1 == GetSize())
        return Append(run) >= 0 ? index + 1 : -1;
    return InsertAt(index + 1, 1, &run) ? index + 1 : -1;
}

void STYLE_RUN_LIST::DeleteRun(int index) {
    if (!Holds(index))
        return;
    // The run is copied because its slot is gone after RemoveAt. Removal comes before
    // FindEqualRun, which would otherwise find the run itself and keep its style element forever.
    const STYLERUN run = (*this)[index];
    RemoveAt(index);
    if (run.marker == 0 && styles && FindEqualRun(run) < 0)
        styles->DeleteId(run.styleId);
}

void STYLE_RUN_LIST::SplitAt(int32_t position) {
    STYLERUN run;
    int index = FindRun(position, false, &run);
    // Nothing to split when no run covers the position or one already starts there. Otherwise the
    // second half shares the styleId of the first, so no element is added.
    if (index < 0 || run.start >= position)
        return;
    run.start = position;
    if (run.kind == StyleKindInsertRange)
        run.end = -1;
    InsertAt(index + 1, 1, &run);
}

void STYLE_RUN_LIST::ShiftRuns(int32_t position, int32_t delta) {
    if (delta == 0)
        return;
    int first = std::max(FindRun(position, true), 0);
    for (int i = first; i < GetSize(); ++i) {
        (*this)[i].start += delta;
        // An end of -1 is a mark and not a position, so it stays.
        if ((*this)[i].end != -1)
            (*this)[i].end += delta;
    }
}

void STYLE_RUN_LIST::DeleteRunRange(int32_t from, int32_t to, bool keepTail, bool merge) {
    bool found = false;
    // INT32_MAX sorts before the other ends at the same start, so first becomes the first run
    // starting at or after from.
    int first = Search(from, INT32_MAX, found);
    first = found ? first : first + 1;
    int last = FindRun(to, true);
    if (first >= GetSize() || last < first)
        return;
    STYLERUN& tail = (*this)[last];
    if (tail.start >= to) {
        --last;
    } else if (keepTail && tail.kind == StyleKindPlain) {
        // The tail is kept by moving its start to the end of the range. With plain runs at 0, 5, 8
        // and 12, deleting 5 to 10 removes the run at 5 and moves the one at 8 to 10.
        tail.start = to;
        --last;
    }
    // Going backwards keeps the lower indices valid while runs are removed.
    for (int i = last; i >= first; --i)
        DeleteRun(i);
    if (merge)
        MergeRuns(std::max(first - 1, 0), first + 1);
}

void STYLE_RUN_LIST::MergeRuns(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, GetSize() - 1);
    for (int i = first; i < last;) {
        const STYLERUN& a = (*this)[i];
        const STYLERUN& b = (*this)[i + 1];
        if (a.kind == StyleKindPlain && b.kind == StyleKindPlain && a.SameStyle(b) && a.insertGroup == b.insertGroup) {
            // The index stays put so that the next run is compared with the same one, and a whole
            // chain collapses. The style element survives, because the run kept still equals the
            // deleted one.
            DeleteRun(i + 1);
            --last;
        } else {
            ++i;
        }
    }
}

void STYLE_RUN_LIST::NormalizeRange(int32_t from, int32_t to) {
    // The extra index takes in the run after the range, so it can join the last run inside. A
    // result of -1 from FindRun is clamped in MergeRuns.
    MergeRuns(FindRun(from, false), FindRun(to - 1, false) + 1);
}

int STYLE_RUN_LIST::CountStyleUsers(int16_t styleId) const {
    // Marker runs are left out, as their styleId refers to no element.
    int count = 0;
    for (int i = 0; i < GetSize(); ++i)
        if ((*this)[i].marker == 0 && (*this)[i].styleId == styleId)
            ++count;
    return count;
}

int STYLE_RUN_LIST::FindEqualRun(const STYLERUN& run) const {
    for (int i = 0; i < GetSize(); ++i)
        if ((*this)[i].SameStyle(run))
            return i;
    return -1;
}

bool STYLE_RUN_LIST::operator==(const STYLE_RUN_LIST& other) const {
    if (GetSize() != other.GetSize())
        return false;
    for (int i = 0; i < GetSize(); ++i)
        if (!((*this)[i] == other[i]))
            return false;
    return true;
}
