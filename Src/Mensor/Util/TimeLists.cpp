#include "Mensor/Util/TimeLists.h"

#include "Platform/Win32/GlobalResets.h"

#include <climits>
#include <iterator>

namespace {

constexpr int32_t kFirstFlag = 0x00010000;
constexpr int32_t kSecondFlag = 0x00020000;
constexpr int kClearFirstFlag = 2;
constexpr int kClearSecondFlag = 1;

ScvBeatList beatList;
ScvNoteList noteList;

// Empty, as at start-up; the note list keeps counting its erasures so that no cursor outlives its place.
void ResetLists() {
    beatList = ScvBeatList();
    noteList.EraseNotes(INT32_MIN, kTimeListEnd);
    noteList.EraseNotes(kTimeListEnd, kTimeListEnd);
}
const GlobalReset timeListsReset(ResetLists);

ScvNoteEntry NoteSentinel() {
    ScvNoteEntry e;
    e.start = kTimeListEnd;
    e.end = kTimeListEnd;
    return e;
}

// The map entry a mode finds from a key in an ordered map; end() for none.
template <typename M> typename M::iterator Find(M& map, int32_t key, int mode) {
    switch (mode) {
    case kFindNext:
        return map.upper_bound(key);
    case kFindPrevious: {
        auto at = map.lower_bound(key);
        return at == map.begin() ? map.end() : std::prev(at);
    }
    case kFindExact:
        return map.find(key);
    case kFindAtOrAfter:
        return map.lower_bound(key);
    default:
        return map.end();
    }
}

bool MayAddSentinel(int mode, int32_t key) {
    return (mode == kFindNext || mode == kFindAtOrAfter) && key != kTimeListEnd;
}

} // namespace

bool ScvBeatList::FindBeat(int32_t& key, int mode) const {
    auto& map = const_cast<std::map<int32_t, ScvBeatEntry>&>(beats);
    auto at = Find(map, key, mode);
    if (at == map.end())
        return false;
    if (mode != kFindExact)
        key = at->first;
    return true;
}

bool ScvBeatList::GetBeat(ScvBeatEntry& out, int32_t key, int mode) {
    auto at = Find(beats, key, mode);
    if (at == beats.end()) {
        if (!MayAddSentinel(mode, key))
            return false;
        at = beats.try_emplace(kTimeListEnd, ScvBeatEntry{kTimeListEnd, 0}).first;
    }
    out = at->second;
    return true;
}

void ScvBeatList::SetBeat(const ScvBeatEntry& entry) {
    beats.erase(entry.time);
    beats.emplace(entry.time, entry);
}

bool ScvBeatList::UpdateBeat(const ScvBeatEntry& entry) {
    auto at = beats.find(entry.time);
    if (at == beats.end())
        return false;
    at->second.value = entry.value;
    return true;
}

void ScvBeatList::EraseBeat(int32_t key) {
    beats.erase(key);
}

void ScvBeatList::EraseBeats(int32_t from, int32_t to) {
    if (from < to)
        beats.erase(beats.lower_bound(from), beats.lower_bound(to));
}

void ScvBeatList::ClearBeatFlags(int32_t from, int32_t to, int flags) {
    if (flags == 0) {
        EraseBeats(from, to);
        return;
    }
    for (auto at = beats.lower_bound(from); at != beats.end() && at->first < to; ++at) {
        if (flags & kClearFirstFlag)
            at->second.value &= ~kFirstFlag;
        if (flags & kClearSecondFlag)
            at->second.value &= ~kSecondFlag;
    }
}

void ScvBeatList::ResetBeats() {
    beats.clear();
    beats.emplace(kTimeListEnd, ScvBeatEntry{kTimeListEnd, 0});
}

void ScvNoteList::Place(TimeCursor& cursor, Map::iterator at) const {
    if (at == notes.end()) {
        cursor.hasPlace = false;
        return;
    }
    cursor.key = at->first;
    cursor.place = at;
    cursor.hasPlace = true;
    cursor.generation = generation;
}

bool ScvNoteList::FindNote(TimeCursor& cursor, int mode) const {
    Map::iterator at = notes.end();
    bool placed = Valid(cursor);
    switch (mode) {
    case kFindNext:
        at = placed ? std::next(cursor.place) : notes.upper_bound(cursor.key);
        break;
    case kFindPrevious: {
        Map::iterator from = placed ? cursor.place : notes.lower_bound(cursor.key);
        at = from == notes.begin() ? notes.end() : std::prev(from);
        break;
    }
    case kFindExact:
        at = notes.find(cursor.key);
        break;
    case kFindAtOrAfter:
        if (placed)
            return true;
        at = notes.lower_bound(cursor.key);
        break;
    default:
        break;
    }
    Place(cursor, at);
    return cursor.hasPlace;
}

bool ScvNoteList::GetNote(ScvNoteEntry& out, TimeCursor& cursor, int mode) {
    int32_t key = cursor.key;
    if (!FindNote(cursor, mode)) {
        if (!MayAddSentinel(mode, key))
            return false;
        EnsureSentinel();
        cursor.key = kTimeListEnd;
        if (!FindNote(cursor, kFindExact))
            return false;
    }
    out = cursor.place->second;
    return true;
}

void ScvNoteList::EnsureSentinel() {
    if (notes.find(kTimeListEnd) == notes.end())
        notes.emplace(kTimeListEnd, NoteSentinel());
}

void ScvNoteList::InsertNote(TimeCursor& cursor, const ScvNoteEntry& entry) {
    if (entry.start == kTimeListEnd) {
        EnsureSentinel();
        Place(cursor, notes.find(kTimeListEnd));
        return;
    }
    Place(cursor, notes.emplace(entry.start, entry));
}

bool ScvNoteList::ReplaceNote(TimeCursor& cursor, const ScvNoteEntry& entry) {
    if (!Valid(cursor))
        return false;
    notes.erase(cursor.place);
    ++generation;
    InsertNote(cursor, entry);
    return true;
}

void ScvNoteList::EraseNote(TimeCursor& cursor) {
    if (Valid(cursor))
        notes.erase(cursor.place);
    else
        notes.erase(cursor.key);
    ++generation;
    cursor.Clear();
}

void ScvNoteList::EraseNotes(int32_t from, int32_t to) {
    if (from == kTimeListEnd && to == kTimeListEnd)
        notes.erase(kTimeListEnd);
    else if (from < to)
        notes.erase(notes.lower_bound(from), notes.lower_bound(to));
    ++generation;
}

bool ScvNoteList::FindSoundingNote(TimeCursor& cursor, int32_t time, uint8_t pitch) const {
    for (auto at = notes.begin(); at != notes.end() && at->first <= time; ++at) {
        const ScvNoteEntry& e = at->second;
        if ((e.state & ScvNoteEntry::kSounding) && e.end >= time && e.pitch == pitch) {
            Place(cursor, at);
            return true;
        }
    }
    return false;
}

void ScvNoteList::ResetNotes() {
    notes.erase(kTimeListEnd);
    ++generation;
    notes.emplace(kTimeListEnd, NoteSentinel());
}

void ScvNoteList::ClearNotes() {
    notes.clear();
    ResetNotes();
}

ScvBeatList& GetBeatList() {
    return beatList;
}

ScvNoteList& GetNoteList() {
    return noteList;
}

void ResetTimeLists(bool resetNotes) {
    if (resetNotes)
        noteList.ClearNotes();
    beatList.ResetBeats();
}
