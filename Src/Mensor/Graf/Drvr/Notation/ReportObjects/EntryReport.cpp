#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Output/BoundsRecorder.h"

#include <algorithm>
#include <climits>

bool ENTREPORT::IsNoteEntry() const {
    return (entryFlags & EntryFlag::Note) && noteCount > 0;
}

bool ENTREPORT::StemUp() const {
    return (entryFlags & EntryFlag::StemUp) != 0;
}

bool ENTREPORT::HasStem() const {
    return notatedDuration < WHOLE;
}

bool ENTREPORT::IsGrace() const {
    return (entryFlags & EntryFlag::Grace) != 0;
}

const NOTEREPORT* ENTREPORT::NoteAtY(int32_t y) const {
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (notes[i].y == y)
            return &notes[i];
    return nullptr;
}

void ENTREPORT::TreatAsRest() {
    entryFlags &= ~EntryFlag::Note;
    noteCount = 0;
}

void ENTREPORT::SetReportBounds(const RECT& drawn, float zoom) {
    SetBoundsFromIntRect(drawn);
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        NOTEREPORT& note = notes[i];
        RECT r = note.rect;
        ScalePageRect(r, zoom, 100);
        note.SetBoundsFromIntRect(r);
        note.staff = staff;
        note.measure = measure;
        note.reportId = reportId;
    }
}

namespace {
// A staff space: notes nearer than this form a second.
constexpr int32_t kSecondSpan = 24;

bool RectsEqual(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The note's hit rectangle: widened to the handle size, in whole report units.
EHRECT NoteHitRect(const NOTEREPORT& note) {
    EHRECT r;
    note.GetHiResRectInto(r, true);
    return IsEmptyRect(r) ? r : HiResRectToWholeMVPU(r);
}
} // namespace

bool NOTEREPORT::IsEqual(const NOTEREPORT& other) const {
    return noteFlags == other.noteFlags && tieFlags == other.tieFlags && y == other.y && noteId == other.noteId &&
           RectsEqual(rect, other.rect) && IsSameReportedItem(other);
}

int16_t ENTREPORT::FindNoteById(int16_t id) const {
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (notes[i].noteId == id)
            return static_cast<int16_t>(i);
    return -1;
}

int ENTREPORT::CountTiedNotesBelow(int n, int direction) const {
    const uint32_t bit = direction == 1 ? NoteFlag::TiedPrevious : NoteFlag::TiedNext;
    int count = 0;
    for (int i = 0; i < n && i < noteCount && i < kMaxEntryNotes; ++i)
        count += (notes[i].noteFlags & bit) != 0;
    return count;
}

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

bool ENTREPORT::IsAtOrAboveTopNote(int32_t y) const {
    const int last = std::min<int>(noteCount, kMaxEntryNotes) - 1;
    return last >= 0 && y >= notes[last].y + verticalBase;
}

bool ENTREPORT::IsAtOrBelowBottomNote(int32_t y) const {
    return noteCount > 0 && notes[0].y + verticalBase >= y;
}

bool ENTREPORT::IsSecondAbove(int index) const {
    return index >= 0 && index < std::min<int>(noteCount, kMaxEntryNotes) - 1 &&
           notes[index + 1].y - notes[index].y < kSecondSpan;
}

bool ENTREPORT::IsSecondBelow(int index) const {
    return index >= 1 && index < std::min<int>(noteCount, kMaxEntryNotes) &&
           notes[index].y - notes[index - 1].y < kSecondSpan;
}

bool ENTREPORT::IsEqual(const ENTREPORT& other) const {
    if (layer != other.layer || entryNumber != other.entryNumber || elapsedPosition != other.elapsedPosition ||
        notatedDuration != other.notatedDuration || duration != other.duration || noteCount != other.noteCount ||
        entryFlags != other.entryFlags || reportFlags != other.reportFlags || !RectsEqual(entryRect, other.entryRect) ||
        !RectsEqual(fallback, other.fallback) || noteheadOffset != other.noteheadOffset ||
        afterDotsX != other.afterDotsX || stemSideX != other.stemSideX || verticalBase != other.verticalBase ||
        stemPlace != other.stemPlace || placeCount != other.placeCount || tabBits != other.tabBits ||
        !IsSameReportedItem(other))
        return false;
    for (int i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (!notes[i].IsEqual(other.notes[i]))
            return false;
    return true;
}

bool ENTREPORT::CollectNoteHits(const EHRECT& query, uint32_t flags, int32_t index, HitList& list) const {
    const int before = list.GetSize();
    const EPOINT corner{query.left, query.top};
    const int count = std::min<int>(noteCount, kMaxEntryNotes);
    unsigned best = UINT_MAX;
    int nearest = -1;
    auto append = [&](const NOTEREPORT& note) {
        HitList_Item item(note);
        item.SetIndex(index);
        item.SetEntryReport(*this);
        AppendHitListItem(list, item);
    };
    for (int i = 0; i < count; ++i) {
        const EHRECT rect = NoteHitRect(notes[i]);
        const bool hit = IsHitByQuery(query, rect);
        const unsigned distance = hit ? 0 : RectDistanceToPoint(rect, corner);
        // Of equal distances the later note wins.
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
        if (hit)
            append(notes[i]);
    }
    if ((flags & EntryHitOption::Nearest) && list.GetSize() == before && nearest >= 0)
        append(notes[nearest]);
    return list.GetSize() != before;
}

void ENTREPORT::HighlightNotes(int mode, int16_t noteId) const {
    for (int n = 0; n < noteCount && n < kMaxEntryNotes; ++n)
        if (noteId == 0 || notes[n].noteId == noteId) {
            // A note's highlight is drawn from a copy: the stored report stays as it was.
            NOTEREPORT note = notes[n];
            note.DrawHighlight(mode);
        }
}
