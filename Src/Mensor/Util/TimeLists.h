#pragma once
// Two process-wide lists keyed by a 32-bit time, each ending with a sentinel at kTimeListEnd: the beat list (a
// time and a packed beat value per beat) and the note list (start, end, pitch and state per sounding note).

#include <cstdint>
#include <map>
#include <memory>

inline constexpr int32_t kTimeListEnd = 0x7FFFFFFF;

// Find modes of both lists.
enum TimeFindMode : int { kFindNext = 1, kFindPrevious = 2, kFindExact = 3, kFindAtOrAfter = 4 };

struct ScvBeatEntry {
    int32_t time = 0;
    // Low 16 bits: a signed beat length; bits 16 and 17: two flags.
    int32_t value = 0;
};

#pragma pack(push, 1)
struct ScvNoteEntry {
    static constexpr uint16_t kSounding = 0x8000;
    int32_t start = 0;
    int32_t end = 0;
    int16_t word8 = 0;
    int16_t word10 = 0;
    uint16_t state = 0;
    uint8_t pitch = 0;
    uint8_t extra = 0;
    uint8_t spare = 0;
};
#pragma pack(pop)
static_assert(sizeof(ScvNoteEntry) == 17, "a note entry is 17 bytes");

class ScvBeatList {
public:
    ScvBeatList() = default;
    virtual ~ScvBeatList() = default;

    bool FindBeat(int32_t& key, int mode) const;
    bool GetBeat(ScvBeatEntry& out, int32_t key, int mode);
    void SetBeat(const ScvBeatEntry& entry);
    bool UpdateBeat(const ScvBeatEntry& entry);
    void EraseBeat(int32_t key);
    void EraseBeats(int32_t from, int32_t to);
    // Flag 2 clears value bit 16, flag 1 value bit 17; flags 0 erases the range.
    void ClearBeatFlags(int32_t from, int32_t to, int flags);
    void ResetBeats();
    int Count() const { return static_cast<int>(beats.size()); }

private:
    std::map<int32_t, ScvBeatEntry> beats;
};

class ScvNoteList;

// A position in the note list: its key and a cached place in the list, used only while the list has not lost an
// entry since the place was taken.
class TimeCursor {
public:
    TimeCursor() = default;
    explicit TimeCursor(int32_t key) : key(key) {}
    TimeCursor(const TimeCursor& other) = default;
    TimeCursor& operator=(const TimeCursor& other) = default;

    int32_t GetKey() const { return key; }
    void SetKey(int32_t k) {
        if (k != key)
            Clear();
        key = k;
    }
    void Clear() { hasPlace = false; }
    bool HasPlace() const { return hasPlace; }

private:
    friend class ScvNoteList;
    int32_t key = 0;
    bool hasPlace = false;
    std::multimap<int32_t, ScvNoteEntry>::iterator place;
    uint64_t generation = 0;
};

class ScvNoteList {
public:
    ScvNoteList() = default;
    virtual ~ScvNoteList() = default;

    bool FindNote(TimeCursor& cursor, int mode) const;
    bool GetNote(ScvNoteEntry& out, TimeCursor& cursor, int mode);
    void InsertNote(TimeCursor& cursor, const ScvNoteEntry& entry);
    bool ReplaceNote(TimeCursor& cursor, const ScvNoteEntry& entry);
    void EraseNote(TimeCursor& cursor);
    void EraseNotes(int32_t from, int32_t to);
    bool FindSoundingNote(TimeCursor& cursor, int32_t time, uint8_t pitch) const;
    void ResetNotes();
    void ClearNotes();
    int Count() const { return static_cast<int>(notes.size()); }

private:
    using Map = std::multimap<int32_t, ScvNoteEntry>;
    bool Valid(const TimeCursor& cursor) const { return cursor.hasPlace && cursor.generation == generation; }
    void Place(TimeCursor& cursor, Map::iterator at) const;
    void EnsureSentinel();

    // The cursors hold places in the map; the list hands them out from its const finds too.
    mutable Map notes;
    // Grows whenever an entry is erased, so that no cursor uses a place that may be gone.
    uint64_t generation = 1;
};

ScvBeatList& GetBeatList();
ScvNoteList& GetNoteList();
// Both lists empty but for their sentinels; with resetNotes false the note list stays as it is.
void ResetTimeLists(bool resetNotes = true);
