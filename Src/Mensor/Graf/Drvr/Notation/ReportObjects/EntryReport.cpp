/*
 * Answers questions about a drawn entry and its notes, compares reports, and finds and highlights
 * what a query rectangle touches. The entry keeps its notes in a table that also carries the
 * articulations and syllables attached to it. The number of valid notes lives in the entry, so
 * table methods that need it are handed the count or the entry itself, and loops over the notes
 * stop at kMaxEntryNotes even if the count is larger. Hit testing appends to the caller's list,
 * giving each item the index and the entry report it belongs to.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Output/BoundsRecorder.h"

#include <algorithm>
#include <climits>
#include <cmath>

// The flag alone is not enough: an entry flagged as a note but without notes does not count as
// one.
bool ENTREPORT::IsNoteEntry() const {
    return (entryFlags & EntryFlag::Note) && noteCount > 0;
}

bool ENTREPORT::StemUp() const {
    return (entryFlags & EntryFlag::StemUp) != 0;
}

// Only the duration is looked at, so a rest shorter than a whole note also answers true.
bool ENTREPORT::HasStem() const {
    return notatedDuration < WHOLE;
}

bool ENTREPORT::IsGrace() const {
    return (entryFlags & EntryFlag::Grace) != 0;
}

// Needs an exact match in the notes' own y, without noteBaseY. Of several notes at that y the
// first is returned, and null if there is none.
const NOTEREPORT* ENTREPORT::NoteAtY(int32_t y) const {
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (notes[i].y == y)
            return &notes[i];
    return nullptr;
}

// The notes stay in the table, but with the count at 0 the loops over them no longer reach them.
void ENTREPORT::TreatAsRest() {
    entryFlags &= ~EntryFlag::Note;
    noteCount = 0;
}

// The entry's rectangle is taken as given, while each note's is first scaled by the zoom against
// 100. The scaling is done on a copy: note.rect keeps its unscaled value, so a second call does
// not scale it twice.
void ENTREPORT::SetReportBounds(const RECT& drawn, float zoom) {
    SetBoundsFromIntRect(drawn);
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        NOTEREPORT& note = notes[i];
        RECT r = note.rect;
        ScalePageRect(r, zoom, 100);
        note.SetBoundsFromIntRect(r);
        // A note takes its place and report id from its entry.
        note.staff = staff;
        note.measure = measure;
        note.reportId = reportId;
    }
}

namespace {
// A staff space: notes nearer than this form a second.
constexpr int32_t kSecondSpan = 24;
// Two drawing scales this close are the same.
constexpr float kDrawScaleTolerance = 1.0f / (1 << 23);
// How far the highlight of a stem reaches beyond it on either side (1/64 MVPU).
constexpr int32_t kStemHighlightMargin = 256;

bool RectsEqual(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The note's hit rectangle: widened to the handle size, in whole report units.
EHRECT NoteHitRect(const NOTEREPORT& note) {
    EHRECT r;
    note.GetHiResRectInto(r, true);
    return IsEmptyRect(r) ? r : RectToMVPU(r);
}
} // namespace

bool NOTEREPORT::IsEqual(const NOTEREPORT& other) const {
    // Each call gets its own buffer, so the two sides of a comparison never share one.
    EHRECT a1, b1, a2, b2;
    return noteFlags == other.noteFlags && tieFlags == other.tieFlags && y == other.y && noteId == other.noteId &&
           layoutCode == other.layoutCode && RectsEqual(rect, other.rect) &&
           RectsEqual(GetOptRect1(a1), other.GetOptRect1(b1)) && RectsEqual(GetOptRect2(a2), other.GetOptRect2(b2)) &&
           IsSameReportedItem(other);
}

// Gives the note's index in the table, the first if the id occurs twice, or -1.
int16_t ENTREPORT::FindNoteById(int16_t id) const {
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (notes[i].noteId == id)
            return static_cast<int16_t>(i);
    return -1;
}

// Looks at notes 0 to n - 1 only: with notes 0 and 2 tied, n = 2 gives 1 and n = 3 gives 2.
// Direction 1 counts ties from the previous entry, any other value ties to the next.
int ENTREPORT::CountTiedNotesBelow(int n, int direction) const {
    const uint32_t bit = direction == 1 ? NoteFlag::TiedPrevious : NoteFlag::TiedNext;
    int count = 0;
    for (int i = 0; i < n && i < noteCount && i < kMaxEntryNotes; ++i)
        count += (notes[i].noteFlags & bit) != 0;
    return count;
}

// Reads the marks in tieFlags, whereas CountTiedNotesBelow reads noteFlags. An index outside the
// counted notes gives false.
bool ENTREPORT::NoteTieMarked(int index, int direction) const {
    if (index < 0 || index >= noteCount || index >= kMaxEntryNotes)
        return false;
    return (notes[index].tieFlags & (direction == 1 ? NoteTieFlag::TiedIn : NoteTieFlag::TiedOut)) != 0;
}

int ENTREPORT::CountTieMarkedNotes(int direction) const {
    int count = 0;
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        count += NoteTieMarked(i, direction);
    return count;
}

// Relies on the notes being stored from lowest to highest, so the last counted one is the top.
// With noteBaseY 100 and a top note at 48, any y from 148 up gives true; an entry without notes
// gives false.
bool ENTREPORT::IsAtOrAboveTopNote(int32_t y) const {
    const int last = std::min<int>(noteCount, kMaxEntryNotes) - 1;
    return last >= 0 && y >= notes[last].y + noteBaseY;
}

bool ENTREPORT::IsAtOrBelowBottomNote(int32_t y) const {
    return noteCount > 0 && notes[0].y + noteBaseY >= y;
}

// A gap of 12 is a second and a gap of 24 no longer is; two notes at the same y also pass. The top
// note has no neighbour above and gives false.
bool ENTREPORT::IsSecondAbove(int index) const {
    return index >= 0 && index < std::min<int>(noteCount, kMaxEntryNotes) - 1 &&
           notes[index + 1].y - notes[index].y < kSecondSpan;
}

// True for a note exactly when IsSecondAbove is true for the note before it.
bool ENTREPORT::IsSecondBelow(int index) const {
    return index >= 1 && index < std::min<int>(noteCount, kMaxEntryNotes) &&
           notes[index].y - notes[index - 1].y < kSecondSpan;
}

// Compares the entry's own values first and the notes last. The counts are known to be equal by
// then, so one bound serves both tables. The drawing scale is compared with a tolerance, and
// attached articulations and syllables are not compared.
bool ENTREPORT::IsEqual(const ENTREPORT& other) const {
    if (layer != other.layer || entryNumber != other.entryNumber || elapsedPosition != other.elapsedPosition ||
        notatedDuration != other.notatedDuration || duration != other.duration || noteCount != other.noteCount ||
        entryFlags != other.entryFlags || reportFlags != other.reportFlags || !RectsEqual(entryRect, other.entryRect) ||
        !RectsEqual(fallback, other.fallback) || noteheadOffset != other.noteheadOffset ||
        afterDotsX != other.afterDotsX || stemSideX != other.stemSideX || noteBaseY != other.noteBaseY ||
        !RectsEqual(stemRect, other.stemRect) || xPos != other.xPos ||
        std::fabs(drawScale - other.drawScale) > kDrawScaleTolerance || stemPlace != other.stemPlace ||
        placeCount != other.placeCount || tabBits != other.tabBits || !IsSameReportedItem(other))
        return false;
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (!notes[i].IsEqual(other.notes[i]))
            return false;
    return true;
}

bool ENTREPORT::CollectNoteHits(const EHRECT& query, uint32_t flags, int32_t index, HitList& list) const {
    return notes.CollectNoteHits(query, flags, index, *this, list);
}

// A note id of 0 highlights all the notes.
void ENTREPORT::HighlightNotes(int mode, int16_t noteId) const {
    for (int n = 0; n < noteCount && n < kMaxEntryNotes; ++n)
        if (noteId == 0 || notes[n].noteId == noteId) {
            // A note's highlight is drawn from a copy: the stored report stays as it was.
            NOTEREPORT note = notes[n];
            note.DrawHighlight(mode);
        }
}

// Whole and Bounds both highlight the entry's bounds; Nothing and unknown values draw nothing.
// Notes are dealt with before the display is fetched, because each note draws its own highlight.
void ENTREPORT::HighlightPart(int part, int mode) const {
    enum : int { Whole = 0, Nothing = 1, Notes = 2, Bounds = 3, Stem = 4 };
    if (part == Notes) {
        HighlightNotes(mode, 0);
        return;
    }
    ReportDisplay* display = GetReportDisplay();
    if (display && part == Stem) {
        const EHRECT stem{stemRect.left, stemRect.top, stemRect.right, stemRect.bottom};
        // Emptiness is tested before the margin is added, since widening would turn a stem
        // rectangle without width into a visible one. A stem from 1000 to 1064 is highlighted from
        // 744 to 1320.
        if (HasStem() && !IsEmptyRect(stem))
            display->HighlightHiResRect(
                EHRECT{stem.left - kStemHighlightMargin, stem.top, stem.right + kStemHighlightMargin, stem.bottom},
                mode, nullptr);
        return;
    }
    if (!display || (part != Whole && part != Bounds))
        return;
    EHRECT rect;
    GetHiResRectInto(rect);
    if (!IsEmptyRect(rect))
        display->HighlightHiResRect(rect, mode, nullptr);
}

namespace {
// An articulation's identity in its entry: its number among the entry's articulations.
bool SameArticulation(const Articulation_Object& a, const Articulation_Object& b) {
    return a.entry == b.entry && a.index == b.index;
}

// A syllable's identity in its entry: its lyric number, its type and its place among the entry's syllables of it.
bool SameSyllable(const Lyric_Object& a, const Lyric_Object& b) {
    return a.entry == b.entry && a.lyricNumber == b.lyricNumber && a.typeTag == b.typeTag &&
           a.indexInType == b.indexInType;
}

// A report with the same identity is replaced where it stands, so the order is kept; a new one
// goes to the end. The result is true either way, telling the caller that the table keeps this
// kind of report.
template <typename Report, typename Same> bool AddOrUpdate(std::vector<Report>& list, const Report& report, Same same) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const Report& r) { return same(r, report); });
    if (it != list.end())
        *it = report;
    else
        list.push_back(report);
    return true;
}

// The pointer leads into the vector, so adding or removing reports may leave it dangling.
template <typename Report, typename Same>
const Report* FindIn(const std::vector<Report>& list, const Report& report, Same same) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const Report& r) { return same(r, report); });
    return it == list.end() ? nullptr : &*it;
}

// Unlike the search for notes, this has no fallback to the nearest report. An empty rectangle is
// never a hit, even where the query covers its position.
template <typename Report>
void CollectAttachedIn(const std::vector<Report>& reports, const EHRECT& query, int32_t index, const ENTREPORT& entry,
                       HitList& list) {
    for (const Report& r : reports) {
        EHRECT rect;
        r.GetHiResRectInto(rect, true);
        if (!IsEmptyRect(rect) && IsHitByQuery(query, RectToMVPU(rect))) {
            HitList_Item item(r);
            item.SetIndex(index);
            item.SetEntryReport(entry);
            AppendHitListItem(list, item);
        }
    }
}
} // namespace

// An index outside the counted notes yields a blank report instead of reading past them. All such
// calls share one static object, so its address tells nothing about the index asked for.
const NOTEREPORT& NOTERPTTABLE::GetAt(int32_t i, int count) const {
    if (i >= 0 && i < std::min(count, kMaxEntryNotes))
        return notes[i];
    static NOTEREPORT empty;
    empty = NOTEREPORT();
    return empty;
}

// Copies every slot, counted or not, but leaves the attached articulations and syllables as they
// are.
void NOTERPTTABLE::AssignNotes(const NOTERPTTABLE& other) {
    if (&other != this)
        std::copy(std::begin(other.notes), std::end(other.notes), std::begin(notes));
}

// A note is recognised by its flags, tie flags and id, not by where it was drawn. On a miss the
// result is -1 and out is left untouched; out may be null.
int32_t NOTERPTTABLE::FindNote(const NOTEREPORT& report, NOTEREPORT* out, int count) const {
    for (int i = 0; i < count && i < kMaxEntryNotes; ++i)
        if (notes[i].noteFlags == report.noteFlags && notes[i].tieFlags == report.tieFlags &&
            notes[i].noteId == report.noteId) {
            if (out)
                *out = notes[i];
            return i;
        }
    return -1;
}

// The report's dynamic type picks the list. Other kinds, notes among them, are refused with false.
bool NOTERPTTABLE::AddOrUpdateAttached(const Report_Object& report) {
    if (const auto* a = dynamic_cast<const Articulation_Object*>(&report))
        return AddOrUpdate(articulations, *a, SameArticulation);
    if (const auto* l = dynamic_cast<const Lyric_Object*>(&report))
        return AddOrUpdate(lyrics, *l, SameSyllable);
    return false;
}

// The count limits only the search for a note. The result points into the table and is null for a
// miss or a kind it does not hold.
const Report_Object* NOTERPTTABLE::FindAttached(const Report_Object& report, int count) const {
    if (const auto* a = dynamic_cast<const Articulation_Object*>(&report))
        return FindIn(articulations, *a, SameArticulation);
    if (const auto* l = dynamic_cast<const Lyric_Object*>(&report))
        return FindIn(lyrics, *l, SameSyllable);
    if (const auto* n = dynamic_cast<const NOTEREPORT*>(&report)) {
        const int32_t i = FindNote(*n, nullptr, count);
        return i < 0 ? nullptr : &notes[i];
    }
    return nullptr;
}

// Removal closes the gap in the numbering, which the identity of the remaining reports rests on:
// taking out articulation 1 of 0, 1 and 2 turns the old 2 into 1.
bool NOTERPTTABLE::RemoveAttached(const Report_Object& report) {
    if (const auto* a = dynamic_cast<const Articulation_Object*>(&report)) {
        const auto it = std::find_if(articulations.begin(), articulations.end(),
                                     [&](const Articulation_Object& r) { return SameArticulation(r, *a); });
        if (it == articulations.end())
            return false;
        // Read before the erase, which invalidates the iterator.
        const int16_t removed = it->index;
        articulations.erase(it);
        for (Articulation_Object& later : articulations)
            if (later.index > removed)
                --later.index;
        return true;
    }
    if (const auto* l = dynamic_cast<const Lyric_Object*>(&report)) {
        const auto it =
            std::find_if(lyrics.begin(), lyrics.end(), [&](const Lyric_Object& r) { return SameSyllable(r, *l); });
        if (it == lyrics.end())
            return false;
        // Copied before the erase because the loop below still needs its type and both its
        // indices.
        const Lyric_Object removed = *it;
        lyrics.erase(it);
        // indexInType counts within one type, so only syllables of the removed one's type move
        // down, while assignIndex moves down across all types. If the removed syllable had
        // indexInType 0 and assignIndex 1, one of the same type with 1 and 3 becomes 0 and 2, and
        // one of another type with 0 and 2 becomes 0 and 1.
        for (Lyric_Object& later : lyrics) {
            if (later.typeTag == removed.typeTag && later.indexInType > removed.indexInType)
                --later.indexInType;
            if (later.assignIndex > removed.assignIndex)
                --later.assignIndex;
        }
        return true;
    }
    return false;
}

void NOTERPTTABLE::AppendAttachedFrom(const NOTERPTTABLE& other) {
    // Inserting a vector's own range into itself is not allowed, so a table is never appended to
    // itself.
    if (&other == this)
        return;
    articulations.insert(articulations.end(), other.articulations.begin(), other.articulations.end());
    lyrics.insert(lyrics.end(), other.lyrics.begin(), other.lyrics.end());
}

// The notes are left in place.
void NOTERPTTABLE::ClearAttached() {
    articulations.clear();
    lyrics.clear();
}

// Appends each note that is hit, in table order. If none is hit and the Nearest option is given,
// the closest note is appended instead.
bool NOTERPTTABLE::CollectNoteHits(const EHRECT& query, uint32_t flags, int32_t index, const ENTREPORT& entry,
                                   HitList& list) const {
    const int before = list.GetSize();
    // Distances are measured from the query's top left corner, not from its middle.
    const EPOINT corner{query.left, query.top};
    const int count = std::min<int>(entry.noteCount, kMaxEntryNotes);
    unsigned best = UINT_MAX;
    int nearest = -1;
    auto append = [&](const NOTEREPORT& note) {
        HitList_Item item(note);
        item.SetIndex(index);
        item.SetEntryReport(entry);
        AppendHitListItem(list, item);
    };
    // A note's further rectangles count only where its head is missed.
    const auto hitsOptional = [&](const NOTEREPORT& note) {
        EHRECT r;
        // Each further rectangle is tested only if the caller passed its option.
        if ((flags & EntryHitOption::OptRect1) && IsHitByQuery(query, RectToMVPU(note.GetOptRect1(r))))
            return true;
        return (flags & EntryHitOption::OptRect2) && IsHitByQuery(query, RectToMVPU(note.GetOptRect2(r)));
    };
    for (int i = 0; i < count; ++i) {
        const EHRECT rect = NoteHitRect(notes[i]);
        const bool hit = IsHitByQuery(query, rect) || hitsOptional(notes[i]);
        // Distances of 10, 4 and 4 leave the third note as the nearest.
        const unsigned distance = hit ? 0 : RectDistanceToPoint(rect, corner);
        // Of equal distances the later note wins.
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
        if (hit)
            append(notes[i]);
    }
    // An entry without notes leaves nearest at -1, so nothing is appended even with the option.
    if ((flags & EntryHitOption::Nearest) && list.GetSize() == before && nearest >= 0)
        append(notes[nearest]);
    return list.GetSize() != before;
}

// The kinds are bits and may be combined; hits arrive as notes, then articulations, then
// syllables. The option flags affect only the notes. Comparing list sizes keeps items that were
// already in the list from counting as hits.
bool NOTERPTTABLE::CollectHits(const EHRECT& query, uint32_t kinds, uint32_t flags, int32_t index,
                               const ENTREPORT& entry, HitList& list) const {
    const int before = list.GetSize();
    if (kinds & HitKind::Notes)
        CollectNoteHits(query, flags, index, entry, list);
    if (kinds & HitKind::Articulations)
        CollectAttachedIn(articulations, query, index, entry, list);
    if (kinds & HitKind::Lyrics)
        CollectAttachedIn(lyrics, query, index, entry, list);
    return list.GetSize() != before;
}
