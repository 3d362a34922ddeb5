#pragma once
// The frame graph: the entries of one layer of one staff and measure, loaded from the entry chain that the
// layer's frame record names, with elapsed positions, actual durations and tuplets worked out; what tools,
// drawing, the clipboard and plug-ins read and edit, and what saving writes back.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRuns.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <atomic>
#include <climits>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <type_traits>
#include <vector>

// Entry flags (ef), the same word as the stored entry's flags.
namespace EntryFlag {
inline constexpr uint32_t Valid = 0x80000000;
inline constexpr uint32_t Note = 0x40000000;
inline constexpr uint32_t Voice2Launch = 0x20000000;
inline constexpr uint32_t Voice2 = 0x10000000;
inline constexpr uint32_t FloatingRest = 0x01000000;
inline constexpr uint32_t Grace = 0x00800000;
inline constexpr uint32_t NoteDetails = 0x00400000;
inline constexpr uint32_t Articulations = 0x00200000;
inline constexpr uint32_t Lyrics = 0x00100000;
inline constexpr uint32_t TupletStart = 0x00080000;
inline constexpr uint32_t Details1060 = 0x00020000;
inline constexpr uint32_t Hidden = 0x00008000;
inline constexpr uint32_t Details1021 = 0x00004000;
inline constexpr uint32_t LayerStem = 0x00002000;
inline constexpr uint32_t DotsOrTies = 0x00001000;
inline constexpr uint32_t Details1061 = 0x00000400;
inline constexpr uint32_t StemFixed = 0x00000100;
inline constexpr uint32_t StemAlterations = 0x00000080;
inline constexpr uint32_t CrossStaff = 0x00000040;
inline constexpr uint32_t StemUp = 0x00000001;
// Every detail-presence bit (all entry detail kinds), and the stem bits that a free stem clears: the fixed
// direction and the stem settings beside it.
inline constexpr uint32_t AllDetails = NoteDetails | Articulations | Lyrics | TupletStart | Details1060 | Details1021 |
                                       DotsOrTies | Details1061 | StemAlterations | CrossStaff;
inline constexpr uint32_t StemSettings = 0x0000011E;
} // namespace EntryFlag

// The second flag word (xef).
namespace ExtraFlag {
inline constexpr uint16_t Details1059 = 0x0001;
inline constexpr uint16_t FillerA = 0x0002;
inline constexpr uint16_t RecomputeAccidentals = 0x0004;
inline constexpr uint16_t InTuplet = 0x0008;
inline constexpr uint16_t FillerB = 0x0010;
inline constexpr uint16_t SmartShapes = 0x0020;
inline constexpr uint16_t PlainOrder = 0x0080;
inline constexpr uint16_t SlashedGrace = 0x0100;
// Playback leaves the entry as written: no grace timing, swing or articulation adjustments.
inline constexpr uint16_t PlaybackAdjustmentsOff = 0x0400;
// The entry's first note was set from a staff position (by entry editing).
inline constexpr uint16_t PitchFromPosition = 0x2000;
} // namespace ExtraFlag

// Note flags.
namespace NoteFlag {
inline constexpr uint32_t Present = 0x80000000;
inline constexpr uint32_t TiedNext = 0x40000000;
inline constexpr uint32_t TiedPrevious = 0x20000000;
inline constexpr uint32_t CrossStaff = 0x10000000;
inline constexpr uint32_t AccidentalShown = 0x01000000;
// Notes a step apart: the notehead moves to the other side of the stem.
inline constexpr uint32_t SecondFirst = 0x04000000;
inline constexpr uint32_t SecondSecond = 0x08000000;
inline constexpr uint32_t AccidentalFrozen = 0x00000002;
// Handed to the accidental drawing: the outline switch and the style switch (also: the accidental always shows).
inline constexpr uint32_t OutlineSwitch = 0x00000010;
inline constexpr uint32_t AccidentalAlways = 0x00800000;
inline constexpr int IdShift = 16;
inline constexpr uint32_t IdMask = 0x1Fu << IdShift;
} // namespace NoteFlag

// The tone code: displacement above bit 4, bit 3 a negative alteration, bits 0-2 its size; the flags above bit
// 15 carried over when a note is spelled.
namespace ToneCodeBits {
inline constexpr uint32_t CarriedBits = 0xFFFF0000;
inline constexpr int DisplacementShift = 4;
inline constexpr uint16_t AlterationNegative = 0x0008;
inline constexpr uint16_t AlterationSize = 0x0007;
} // namespace ToneCodeBits

// Note ids: 1-12 in a note entry; a slot that takes no id (a rest's position slot); none yet.
constexpr int kNoNoteId = 0;
constexpr int kSlotWithoutId = 31;

// Display bits of a frame-graph entry.
namespace EntryDisplay {
inline constexpr uint16_t New = 0x001D;
inline constexpr uint16_t Dimmed = 0x0020;
inline constexpr uint16_t OutsideRange = 0x4000;
} // namespace EntryDisplay

// The key in effect, which layout evaluates.
class KeySigInfo;
struct TimeSig;

#pragma pack(push, 1)
struct NoteRec {
    int16_t tcd = 0;
    uint32_t flags = 0;

    bool IsPresent() const { return (flags & NoteFlag::Present) != 0; }
    int GetNoteID() const { return static_cast<int>((flags & NoteFlag::IdMask) >> NoteFlag::IdShift); }
    void SetNoteID(int id) {
        flags = (flags & ~NoteFlag::IdMask) | ((static_cast<uint32_t>(id) << NoteFlag::IdShift) & NoteFlag::IdMask);
    }
    // The tone code: displacement above the key's tonic in bits 4-15, bit 3 a negative alteration, bits 0-2 its
    // size. Read through a pitch context (ToneCode.h, notation drawing).
    static int16_t PackToneCode(int displacement, int alteration, bool viaPercussionMap, uint16_t* cachedType);
    int16_t SetToneCode(int displacement, int alteration, bool viaPercussionMap, uint16_t* cachedType);
    // The same without the percussion map and without a cached note type.
    static int16_t PackToneCode(int displacement, int alteration) {
        return PackToneCode(displacement, alteration, false, nullptr);
    }
    int16_t SetToneCode(int displacement, int alteration) {
        return SetToneCode(displacement, alteration, false, nullptr);
    }
    void SetToneCodeFromNoteType(uint16_t noteType);
    int16_t GetToneCode() const { return tcd; }
    int DecodeToneCode(int32_t entry, int* alteration) const;
    void SwapBytes();
    // Another pitch or other note flags; a note's id and marks are among its flags.
    bool Differs(const NoteRec& other) const { return tcd != other.tcd || flags != other.flags; }
};
#pragma pack(pop)
static_assert(sizeof(NoteRec) == sizeof(ENTRYNOTE));

// Percussion notes read and take their positions through the current percussion map, which the notation drawing
// keeps: it registers these at start. notePosition gives the position of a note's note type (false leaves the
// stored displacement); pack turns a position into the displacement and alteration to store and names the note
// type placed there through cachedType.
struct PercussionPitchHooks {
    bool (*notePosition)(int32_t entry, int noteId, int& displacement) = nullptr;
    void (*pack)(int& displacement, int& alteration, uint16_t* cachedType) = nullptr;
};
void SetPercussionPitchHooks(const PercussionPitchHooks& hooks);

// The blocks that the per-note arrays of entries hold, over the process: while there are none, no entry owns
// anything, and lists of entries are dropped without a destructor for each entry.
namespace NoteSideArrayBlocks {
inline std::atomic<int64_t> held{0};
inline bool NoneHeld() {
    return held.load(std::memory_order_relaxed) == 0;
}
} // namespace NoteSideArrayBlocks

// An array of per-note values owned by one entry, created on demand; copied deep, moved as raw bytes.
template <class T> class NoteSideArray {
public:
    NoteSideArray() = default;
    NoteSideArray(const NoteSideArray& other) { CopyFrom(other); }
    NoteSideArray& operator=(const NoteSideArray& other) {
        if (this != &other) {
            Free();
            CopyFrom(other);
        }
        return *this;
    }
    ~NoteSideArray() { Free(); }

    T* Get() const { return items; }
    int Count() const { return count; }
    // The array sized for n elements (at least one), default values; null when memory runs out.
    T* Ensure(int n) {
        if (n < 1)
            n = 1;
        if (items && count >= n)
            return items;
        T* grown = new (std::nothrow) T[static_cast<size_t>(n)]();
        if (!grown)
            return nullptr;
        for (int i = 0; i < count; ++i)
            grown[i] = items[i];
        Free();
        NoteSideArrayBlocks::held.fetch_add(1, std::memory_order_relaxed);
        items = grown;
        count = n;
        return items;
    }
    void Free() {
        if (!items)
            return;
        delete[] items;
        NoteSideArrayBlocks::held.fetch_sub(1, std::memory_order_relaxed);
        items = nullptr;
        count = 0;
    }

private:
    void CopyFrom(const NoteSideArray& other) {
        if (other.items && Ensure(other.count))
            for (int i = 0; i < other.count; ++i)
                items[i] = other.items[i];
    }
    T* items = nullptr;
    int count = 0;
};

// The alteration record of a note (two incidents of its note details).
struct NoteAlteration {
    int16_t kind = 0;
    int16_t percent = 100;
    int16_t words[8] = {};
};

struct TablatureNoteData {
    int16_t a = 0;
    int16_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    int16_t e = 0;
    NoteAlteration shape;
    int16_t f = 0;
    NoteAlteration alteration;
    int16_t words[8] = {};
    uint8_t g = 0;
};

struct TablaturePosition {
    int16_t string = 0;
    int16_t fret = 0;
    int16_t value = 0;
    uint8_t slide = 0;
};

// The note of another entry each note was copied from: 12 note ids, then 12 entry numbers.
struct NoteOrigins {
    int16_t noteIds[kMaxEntryNotes] = {};
    int32_t entries[kMaxEntryNotes] = {};
};

struct NoteDetailCache {
    uint8_t hasNoteCode = 0;
    int16_t noteCode = 0;
    int16_t second = static_cast<int16_t>(0x8000);
    NoteAlteration alteration;
};

// Drawing values of an entry, computed by the layout passes; the defaults of a new entry.
struct TENTRYLAYOUT {
    static constexpr uint32_t kDefaultFlags = 0x101F;
    static constexpr uint32_t kRespelledForKey = 0x2000;
    static constexpr int32_t kDefaultWidthUnit = 1536;

    int32_t verticalBase = 0;
    int32_t notePositions[kMaxEntryNotes] = {};
    int16_t noteValues[kMaxEntryNotes] = {};
    int16_t clef = 0;
    int32_t words[4] = {};
    int16_t shortWords[2] = {};
    uint32_t noteCodes = 0;
    int32_t mode = 0;
    int32_t word = 0;
    // Tablature: frets as letters, frets whited out; the frets' vertical offset from their string (1/64 MVPU).
    uint8_t noteStyle[2] = {};
    int32_t tabTextOffset = 0;
    MENSORFONT musicFont;
    int16_t fontWord = 0;
    int32_t topLine = 0;
    int16_t clefOffset = 0;
    int32_t bounds[4] = {INT_MAX, INT_MIN, INT_MIN, INT_MAX};
    int32_t widthUnit = kDefaultWidthUnit;
    // The staff's stem offsets (horizontal up, down; start up, down; end up, down; 1/64 MVPU) where it has stem
    // settings of its own, and its top and bottom line at full size from the vertical base (1/64 MVPU).
    int32_t stemOffsets[6] = {};
    int32_t topLine64 = 0;
    int32_t bottomLine64 = 0;
    uint32_t flags = kDefaultFlags;
    // A floating rest among several layers: its layer's rest offset (steps), added to the staff's rest position.
    int16_t layerRestSteps = 0;
};

class TENTRY {
public:
    TENTRY() = default;
    explicit TENTRY(const ENTRYREC& record) { FillFromRecord(record); }

    // Back to a new entry, side arrays freed.
    void Clear();
    void LoadFromRecord(const ENTRYREC& record) {
        Clear();
        FillFromRecord(record);
    }
    // The record's fields into an entry that is still new (as constructed or cleared).
    void FillFromRecord(const ENTRYREC& record);
    // The same from the stored entry under the number; whether every note keeps its id (NoteIdsSettled).
    bool FillFromStored(int32_t number, const ScvEntry& stored);
    // Whether the stored entry holds what ToRecord would write (its neighbours apart).
    bool Matches(const ScvEntry& stored) const;
    // The stored form of the entry with its current notes, numbered and linked as given.
    void ToRecord(ENTRYREC& record, int32_t previous, int32_t next) const;
    void SetElapsedDur(int32_t position) { elldur = position; }
    // The two-bit layout code of a note.
    int GetNoteCode(int index) const;
    void SetNoteCode(int index, int code);

    bool IsValid() const { return (ef & EntryFlag::Valid) != 0; }
    bool IsNote() const { return (ef & EntryFlag::Note) != 0; }
    bool IsRest() const { return !IsNote(); }
    bool IsGrace() const { return (ef & EntryFlag::Grace) != 0; }
    bool IsVoice2() const { return (ef & EntryFlag::Voice2) != 0; }
    bool IsVoice2Launch() const { return (ef & EntryFlag::Voice2Launch) != 0; }
    bool HasTuplets() const { return (ef & EntryFlag::TupletStart) != 0; }

    // Notes: lookups answer -1 (or false) for a rest and for what is not found; indexes out of range are ignored.
    int FindNoteIndexById(int id) const;
    // Whether one of the entry's notes has the id (a rest's slots included).
    bool HasNote(int16_t noteId) const;
    bool AllNotesHaveIds() const;
    // Gives every note without an id the lowest free id (a rest's slots take 31); with store set, the ids also go
    // into the stored entry record. True when an id changed.
    bool AssignNoteIds(bool store) { return (store || !NoteIdsSettled()) && AssignMissingNoteIds(store); }
    // Whether every note keeps its id: those of a note entry are all 1-12, a rest's slots all take none. Entries
    // are loaded and saved with their ids in place, so this is the usual case.
    bool NoteIdsSettled() const {
        const int n = numNotes < kMaxEntryNotes ? numNotes : kMaxEntryNotes;
        const uint32_t kept = SettledIds(IsNote());
        uint32_t settled = 1;
        for (int i = 0; i < n; ++i)
            settled &= kept >> notes[i].GetNoteID();
        return (settled & 1) != 0;
    }
    // The ids that the notes of an entry keep (bit n: id n): 1-12 in a note entry, none in a rest's slot.
    static constexpr uint32_t SettledIds(bool noteEntry) {
        return noteEntry ? ((1u << kMaxEntryNotes) - 1) << 1 : 1u << kSlotWithoutId;
    }
    // Makes n the note count: new slots are present notes with tone code 0, slots from n on are cleared.
    int16_t ReserveNotes(int n);
    // The leading current notes with the note-present bit.
    int NoteCount() const;
    void CopyNoteFrom(int target, const TENTRY& source, int sourceIndex);
    void CopyNote(int target, int source) { CopyNoteFrom(target, *this, source); }
    // A copy of note source (its details under a fresh id) inserted at target; refused (false) when target is
    // beyond the last of the twelve slots.
    bool DuplicateNote(int target, int source);
    // Removes a note, with its note details when asked (clearing the presence bits of kinds left empty).
    void DeleteNote(int index, bool deleteDetails, bool updateSelection);
    // Orders the notes by pitch (only when out of order), their stored copies, masks, origins and selection with
    // them; true when the order changed.
    bool SortNotes();
    // Cycles normal, grace and slashed grace (plain grace and normal for rests and long values).
    void ToggleGrace();
    // A note entry becomes a rest: a voice-2 launch keeps one position slot, any other rest floats.
    void MakeRest();
    // Which copy of the notes a lookup reads.
    enum class NoteCopy { Current, Stored };
    bool NotesSortedByPitch() const;

    bool IsNoteRespelled(int index, bool fromDetail) const;
    // The entry is flagged as respelled for the key; its notes whose alteration record asks for it are marked
    // respelled (only a note entry with note details has such records).
    void ApplyKeyRespelling() {
        layout.flags |= TENTRYLAYOUT::kRespelledForKey;
        if (IsNote() && (ef & EntryFlag::NoteDetails))
            MarkRequestedRespellings();
    }
    // Respelled notes take back their stored spelling; the entry is no longer respelled for the key.
    void UndoKeyRespelling();
    // With inDetail, toggles the note's stored respelling request and sets the masks to match; otherwise only
    // the respelled bit. The note's index, or -1 when the entry has no such note.
    int ToggleNoteRespell(int noteId, bool inDetail);
    // Takes the respelling request of the note (of every note) back in the score and every part.
    void ClearRespellAllParts(int index);
    void ClearRespellAllNotes();
    void SetRespelled(int index, bool on);
    void SetNoteMark(int index, bool on);
    bool HasNoteMark(int index) const { return index >= 0 && index < kMaxEntryNotes && (noteMarks >> index) & 1; }
    void SetNoteOrigin(int index, int16_t noteId, int32_t entry);
    bool GetNoteOrigin(int index, int16_t& noteId, int32_t& entry) const;
    bool LiesIn(int32_t from, int32_t to) const { return elldur >= from && elldur <= to; }
    // Playback leaves the entry as written exactly while it is hidden: clear with the hidden flag off.
    void SetExtraFlag0400(bool clear) {
        xef = clear ? static_cast<uint16_t>(xef & ~ExtraFlag::PlaybackAdjustmentsOff)
                    : static_cast<uint16_t>(xef | ExtraFlag::PlaybackAdjustmentsOff);
    }
    // The stem fixed up or down.
    void FixStem(bool up) {
        ef |= EntryFlag::StemFixed;
        ef = up ? ef | EntryFlag::StemUp : ef & ~EntryFlag::StemUp;
    }

    // The one-entry note selection.
    bool IsNoteSelected(int index) const;
    void SelectNote(int index, bool on);
    bool IsEntrySelected() const;
    void SelectEntry(bool on);
    bool AreAllNotesSelected() const;
    void SelectAllNotes(bool on);
    int CountSelectedNotes() const;
    bool AnyNoteSelected() const;

    int32_t entnum = 0;
    int32_t origin = 0;
    int32_t elldur = 0;
    int32_t actdur = 0;
    int16_t orgposi = 0;
    uint16_t display = EntryDisplay::New;
    int16_t dura = 0;
    int16_t xpos = 0;
    uint32_t ef = 0;
    uint16_t xef = 0;
    int16_t numNotes = 0;
    NoteRec storedNotes[kMaxEntryNotes];
    NoteRec notes[kMaxEntryNotes];
    TENTRYLAYOUT layout;
    NoteSideArray<TablatureNoteData> tablature;
    NoteSideArray<NoteOrigins> noteOrigins;
    NoteSideArray<TablaturePosition> tablaturePositions;
    NoteSideArray<NoteDetailCache> noteDetails;
    uint16_t respelled = 0;
    uint16_t noteMarks = 0;
    uint8_t layoutBytes[2] = {};
    // Per note: respelled before its last transposition (kept while a transposition records it), so that a move
    // back can restore the spelling; whether that record is being kept, and the plain-pitch bit at the time.
    uint16_t respellMemory = 0;
    uint8_t memoryMode = 0;
    uint8_t plainAtMemory = 0;

private:
    bool AssignMissingNoteIds(bool store);
    // Matches for an entry with respelled notes, n of them.
    bool MatchesRespelled(const ENTRYNOTE* stored, int n) const;
    void MarkRequestedRespellings();
};

// Every member of an entry has its initial value, so the entry lists of graphs are not zero-filled first.
template <> struct ScvListZeroFill<TENTRY> : std::false_type {};
// An entry owns nothing but its per-note arrays: while none is held, entries are dropped without a destructor.
static_assert(std::is_trivially_destructible_v<TENTRYLAYOUT> && std::is_trivially_destructible_v<NoteRec>,
              "an entry's destructor frees its per-note arrays and nothing else");
template <> struct ScvListOwnsNothing<TENTRY> {
    static bool Now() { return NoteSideArrayBlocks::NoneHeld(); }
};

// Loading and saving go through these for every entry of every frame: kept inline, and the notes copied and
// compared as the bytes they are stored in.
namespace EntryStoredForm {

// Where a note's flags lie in its stored bytes, after its tone code.
constexpr size_t kNoteFlagsAt = offsetof(NoteRec, flags);
static_assert(kNoteFlagsAt == sizeof(NoteRec::tcd) && sizeof(NoteRec) == sizeof(ENTRYNOTE));

template <class Word> inline Word WordAt(const unsigned char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether two runs of count notes (at most kMaxEntryNotes) hold the same bytes: eight at a time, the last eight
// overlapping those before; one note as its first four bytes and its last four. Most entries hold a few notes:
// those are compared without a loop.
inline bool SameNotes(const void* a, const void* b, int count) {
    if (count <= 0)
        return true;
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    const size_t size = static_cast<size_t>(count) * sizeof(NoteRec);
    if (size < sizeof(uint64_t)) {
        const size_t last = size - sizeof(uint32_t);
        return ((WordAt<uint32_t>(p) ^ WordAt<uint32_t>(q)) |
                (WordAt<uint32_t>(p + last) ^ WordAt<uint32_t>(q + last))) == 0;
    }
    const size_t last = size - sizeof(uint64_t);
    uint64_t differ =
        (WordAt<uint64_t>(p) ^ WordAt<uint64_t>(q)) | (WordAt<uint64_t>(p + last) ^ WordAt<uint64_t>(q + last));
    constexpr size_t kWord = sizeof(uint64_t);
    if (last > kWord) {
        differ |= WordAt<uint64_t>(p + kWord) ^ WordAt<uint64_t>(q + kWord);
        for (size_t at = 2 * kWord; at < last; at += kWord)
            differ |= WordAt<uint64_t>(p + at) ^ WordAt<uint64_t>(q + at);
    }
    return differ == 0;
}

// The notes the stored form of the entry holds.
inline int StoredNoteCount(const TENTRY& entry) {
    return entry.numNotes < 0 ? 0 : entry.numNotes < kMaxEntryNotes ? entry.numNotes : kMaxEntryNotes;
}

// The fields an entry that is still new takes from its stored form, a record or the stored entry itself; the notes
// up to the first that is not in use, at most slots of them. Whether every note keeps its id.
template <class Stored>
inline bool FillFields(TENTRY& entry, int32_t number, const Stored& stored, const ENTRYNOTE* notes, int slots) {
    entry.entnum = number;
    entry.dura = stored.wordA;
    entry.orgposi = stored.wordB;
    entry.ef = stored.flags;
    entry.xef = static_cast<uint16_t>(stored.wordC);
    const uint32_t kept = TENTRY::SettledIds(entry.IsNote());
    const int room = slots < kMaxEntryNotes ? slots : kMaxEntryNotes;
    const auto* at = reinterpret_cast<const unsigned char*>(notes);
    uint32_t settled = 1;
    int n = 0;
    // Each note as its two words, tone code and flags, read from the stored bytes and written twice.
    for (; n < room; ++n, at += sizeof(ENTRYNOTE)) {
        const int16_t tcd = WordAt<int16_t>(at);
        const uint32_t flags = WordAt<uint32_t>(at + kNoteFlagsAt);
        if (!(flags & NoteFlag::Present))
            break;
        settled &= kept >> ((flags & NoteFlag::IdMask) >> NoteFlag::IdShift);
        entry.storedNotes[n].tcd = entry.notes[n].tcd = tcd;
        entry.storedNotes[n].flags = entry.notes[n].flags = flags;
    }
    entry.numNotes = static_cast<int16_t>(n);
    return (settled & 1) != 0;
}

// The stored header words that differ from those the entry writes (flags and the three words), or-ed together: 0
// when all are the same.
inline uint32_t HeaderDifference(const TENTRY& entry, const ScvEntry& stored) {
    return (stored.flags ^ entry.ef) | static_cast<uint16_t>(stored.wordA ^ entry.dura) |
           static_cast<uint16_t>(stored.wordB ^ entry.orgposi) | static_cast<uint16_t>(stored.wordC ^ entry.xef);
}

} // namespace EntryStoredForm

inline void TENTRY::FillFromRecord(const ENTRYREC& record) {
    EntryStoredForm::FillFields(*this, record.number, record, record.notes, kMaxEntryNotes);
}

inline bool TENTRY::FillFromStored(int32_t number, const ScvEntry& stored) {
    return EntryStoredForm::FillFields(*this, number, stored, stored.notes.get(), stored.count);
}

inline bool TENTRY::Matches(const ScvEntry& stored) const {
    if (EntryStoredForm::HeaderDifference(*this, stored) != 0)
        return false;
    int n = numNotes;
    if (stored.count != n) {
        // A count out of range is stored as the nearest that is not.
        n = EntryStoredForm::StoredNoteCount(*this);
        if (n == numNotes || stored.count != n)
            return false;
    }
    // Notes not respelled are stored as they are; a respelled note is stored in its stored spelling.
    if ((respelled & ((1u << n) - 1)) == 0)
        return EntryStoredForm::SameNotes(stored.notes.get(), notes, n);
    return MatchesRespelled(stored.notes.get(), n);
}

// Sets (or clears) tied-to-next on the notes of first and tied-from-previous on those of second; note entries only.
void SetTieFlags(TENTRY* first, bool tie, TENTRY* second);

// The entry run of a layer's frame in a measure: false when the holder is missing or a mirror, the layer has no
// frame, or the frame has no run.
bool FindFrameRunAt(int16_t staff, int16_t measure, int layer, int32_t* first, int32_t* last);
// The same, and false too when the measure is not one of the score's.
bool FindScoreFrameRunAt(int16_t staff, int16_t measure, int layer, int32_t* first, int32_t* last);
// The last entry of the layer's run in the measure before and the first of its run in the measure after (one of the
// score's), as FindFrameRunAt finds them: the chain neighbours of the layer's frame in the measure. False when
// either measure has no such run; the neighbours are then further (FindChainNeighbours).
bool FindAdjacentRuns(int16_t staff, int16_t measure, int layer, int32_t* previousLast, int32_t* nextFirst);
// The nearest earlier frame's last entry and the nearest later frame's first entry of the layer (and each again
// when the frame is in the measure next to it); 0 where none.
void FindChainNeighbours(int32_t* nextFirst, int32_t* previousLastAdjacent, int16_t staff, int16_t measure, int layer,
                         int32_t* previousLast, int32_t* nextFirstAdjacent);

// The index of the next voice-2 entry after index among count entries, while they are valid; -1 when none.
int16_t NextVoice2Entry(int index, int count, const TENTRY* entries);

// Counts, walking a graph in order, the entries at one position with the same grace-note and voice-2 flags: the
// group index of each entry (0 for the first).
class GroupIndexTracker {
public:
    int Next(const TENTRY& entry);

private:
    struct Group {
        int32_t position;
        bool voice2, grace;
        int count;
    };
    std::vector<Group> groups;
};

// Pitch order of two notes: by diatonic step, then by alteration.
int CompareNotePitch(const NoteRec& a, const NoteRec& b);
// Sorts the notes by pitch when they are out of order; true when the order changed.
bool SortNotesByPitch(NoteRec* notes, int count);
// Gives the notes of the stored entry their ids (stored with it) and the matching stored note's id to the note
// (same tone code and flags); false when the entry cannot be loaded or has no such note.
bool AssignNoteIdToStoredNote(int32_t entry, NoteRec& note);

// The selected entry and its note mask (bit n: note n, bit 31: the whole entry), and the caret position the
// setters leave (the entry's end).
struct NoteSelection {
    static constexpr uint32_t kWholeEntry = 0x80000000;
    int32_t entry = 0;
    uint32_t mask = 0;
    int32_t caretPosition = 0;
};
NoteSelection& GetNoteSelection();

// Where tuplet drawing places a tuplet's number and bracket.
struct TupletPlacement {
    int32_t x = 0;
    int32_t y = 0;
};

struct TupletRec {
    int16_t stoff = 0;
    int16_t enoff = 0;
    int16_t logInci = 0;
    int32_t tupPeriod = 0;
    TupletDef tpDef;
    TupletPlacement numberPlacement[2];
    TupletPlacement bracketPlacement[2];
};

// What loading a layer's frame saw, so that saving the graph back unchanged needs no second look at the records:
// the layer's place when the load ended (no moment: nothing to rely on) and the run of its one incident. Kept only
// for a frame whose record is that one run and whose holder is not a mirror. With idsSettled, every stored entry
// of the run had every note in use, each with the id it keeps: an entry still stored as it is needs no look at its
// ids.
struct FrameLoadState {
    FramePlace place;
    int32_t first = 0;
    int32_t last = 0;
    bool idsSettled = false;
    bool accidentalsPending = false; // an entry's stored flag asked for its accidentals to be worked out again
};

class LTGRAF {
public:
    LTGRAF();
    LTGRAF(const LTGRAF& other) = default;
    LTGRAF& operator=(const LTGRAF& other) = default;
    virtual ~LTGRAF();

    // The entries, the last always the end marker (a default entry).
    SCVLIST<TENTRY> entries;
    SCVLIST<TupletRec> tuplets;
    // Entries created in the document for a scratch graph; they are deleted with the graph.
    SCVLIST<int32_t> temporaryEntries;
    uint8_t scratch = 0;
    uint8_t hasOrigins = 0;
    FrameLoadState loaded;
};

// A note by its entry number and note id.
struct EntnumNoteIDPair {
    int32_t entry = 0;
    int16_t noteId = 0;
    friend auto operator<=>(const EntnumNoteIDPair&, const EntnumNoteIDPair&) = default;
};
// For a note, the note whose details are read instead.
using NoteRemapTable = std::map<EntnumNoteIDPair, EntnumNoteIDPair>;

// How TGRAF::LoadFrame reads a layer; the defaults read a plain staff's own frame, the key taken as stored.
struct FrameLoadOptions {
    bool loadMirrors = false;
    GFHOLD* holder = nullptr; // receives the frame holder when given
    bool percussion = false;
    bool reapplyKey = false;
    const KeySigInfo* key = nullptr;
};

// How TGRAF::RebarFrame rewrites; the defaults are an edit's rebar: the records of entries that go deleted, notes left
// apart, runs and rests combined, tuplet definitions kept, voice 2 merged without filling, the key as stored.
struct RebarOptions {
    bool deleteRecords = true;
    bool combineNotes = false;
    bool combineRuns = true;
    bool keepTupletDefs = true;
    const KeySigInfo* key = nullptr;
    bool combineRests = true;
    bool mergeVoice2NoFill = true;
};

// How TGRAF::SaveFrame writes a layer; the defaults check no ties and keep what lies beyond a pickup.
struct FrameSaveOptions {
    GFHOLD* holder = nullptr; // the holder to name the frame in; read from the document when null
    int16_t tieCheck = 0;
    bool dropBeyondPickup = false;
    bool updateLyrics = false;
    int beatStaffMode = 0;
};

class TGRAF : public LTGRAF {
public:
    TGRAF() = default;
    TGRAF(const TGRAF& other) = default;
    TGRAF& operator=(const TGRAF& other) = default;
    ~TGRAF() override = default;

    int16_t GetEntryCount() const { return static_cast<int16_t>(entries.GetSize() > 0 ? entries.GetSize() - 1 : 0); }
    // Resizes to n entries plus the end marker; false when memory runs out.
    bool SetEntryCount(int n);
    // AppendEntries' answer when the list cannot grow.
    static constexpr int16_t kCannotGrow = -2;
    // The index of the first of n new entries (the former end-marker slot); kCannotGrow when the list cannot grow.
    int16_t AppendEntries(int n);
    TENTRY* GetEntry(int index) { return index >= 0 && index < GetEntryCount() ? entries.GetPointer(index) : nullptr; }
    const TENTRY* GetEntry(int index) const {
        return index >= 0 && index < GetEntryCount() ? entries.GetPointer(index) : nullptr;
    }
    // The largest elldur + actdur of the valid entries; 0 for none.
    int32_t GetDuration() const;
    // Whether the note entry at index holds the note, or, when it launches a continuation, the continuing entry
    // right after it does; no further entry is looked at.
    bool EntryHasNote(int index, int16_t noteId) const;

    // Loads a layer (0-3) through the frame holder of the staff and measure; the frame number, 0 when the layer has
    // no frame, the holder is a mirror not asked for, or the frame could not be loaded.
    int16_t LoadFrame(int16_t staff, int16_t measure, int layer, bool loadMirrors, GFHOLD* holder, bool percussion,
                      bool reapplyKey, const KeySigInfo* key);
    int16_t LoadFrame(int16_t staff, int16_t measure, int layer, const FrameLoadOptions& options = {}) {
        return LoadFrame(staff, measure, layer, options.loadMirrors, options.holder, options.percussion,
                         options.reapplyKey, options.key);
    }
    bool LoadFrameNumber(int16_t staff, int16_t measure, int16_t frame, bool percussion, bool reapplyKey,
                         const KeySigInfo* key);
    // Appends the frame's entries to the graph; unless raw, the accidentals that an entry's stored flag asks for are
    // worked out again.
    bool LoadFrameEntries(int16_t staff, int16_t measure, int16_t frame, bool raw, bool percussion, bool reapplyKey,
                          const KeySigInfo* key);
    bool LoadLayer(int16_t staff, int16_t measure, int layer);
    bool LoadLayerRaw(int16_t staff, int16_t measure, int layer);

    // Elapsed positions, actual durations, the in-tuplet flag and the tuplet list, from a start position.
    void CalcElapsedDurations(int32_t start);
    void CalcElapsedFromFrameRec(const struct FRAMEREC& first);
    void CalcElapsedForFrame(int16_t frame);

    // Editing the entry list; none of these changes the document unless said.
    TENTRY* InsertEntry(int index);
    TENTRY* InsertEntryCopy(int index, const TENTRY& entry);
    // Before the end marker; the index, -1 when the list cannot grow.
    int AppendEntryCopy(const TENTRY& entry);
    void RemoveEntries(int index, int n);
    // Removes an entry; with deleteRecord its record leaves the chain and the store (with its details when asked);
    // with repairVoice2 the voice-2 run it launched becomes voice 1. The entry now at the index.
    TENTRY* DeleteEntry(int index, bool deleteRecord, bool deleteDetails, bool repairVoice2);
    // The edit's removal: the record with its details goes, and the voice-2 run it launched becomes voice 1.
    TENTRY* DeleteEntryAndRecord(int index) { return DeleteEntry(index, true, true, true); }
    // A floating filler rest.
    bool InsertRest(int index, int32_t position, int32_t length, bool voice2);
    // Floating rests appended from the graph's end up to the duration; false when the graph cannot grow.
    bool FillToDuration(int32_t duration);
    void CopyEntriesFrom(const TGRAF& source, int sourceIndex, int targetIndex, int n);
    void ClearEntryNumbers();
    void ClearNoteIds();

    // Voice 2 taken out into its own graph (voice-1 flags) and put back.
    int16_t ExtractVoice2(TGRAF& voice2, int32_t start);
    void FillGapsWithRests();
    void RemoveFillerRests();
    // Filler rests over duration at index (-1: at the end), each at most four whole notes long, with the clef and
    // the mark in their extra flag word; elapsed positions recomputed from the first entry's.
    void AppendFillerRests(int32_t duration, int16_t clef, uint16_t mark, int16_t index);
    // The filler rests that bring the graph up to target.
    void PadWithFillerRests(int32_t target, int16_t clef, uint16_t mark, int16_t index);
    // Every filler rest whose mark shares a bit with mask leaves the graph, its record and details too.
    void RemoveFillerRests(uint16_t mask);
    void MergeVoiceEntries(int index, int32_t position, const TGRAF& source, int from, int to, bool asVoice2,
                           bool noFill);
    void MergeVoice2After(int index, const TGRAF& source, int from, int to, bool noFill);
    void PadVoices(TGRAF& voice2, int32_t position, bool noFill);
    void MergeVoice2(TGRAF& voice2, int32_t position, bool noFill);

    // Splits an entry after firstLength: the second part is written at once as a new, unlinked entry record and
    // inserted after it; its entry number, 0 when nothing was split.
    int32_t SplitEntry(int index, int16_t firstLength, bool tie, bool tupletStartOnSecond);
    // Splits the entries of one voice that cross the position; the second parts are new entries that take their
    // details from the entry they were split from.
    void SplitEntriesAt(int32_t position, int32_t start, bool tie, bool scratch, bool breakTies);
    // Cuts tuplet firstDef of the entry at index where timeLeft (real MDUR from its start) ends, when that lies
    // inside it: the first part keeps the definition with the first share, the first entry after the cut starts a
    // new one (saved as the tuplet metatool) with the rest; an entry that crosses the cut is split. Smaller tuplets
    // of the same entry are cut first. The real lengths of the two parts and the new definition's index come out
    // (-1 when nothing was cut); the index of the last entry of the tuplet.
    int16_t SplitTupletAt(int index, bool tie, bool scratchGraph, int16_t firstDef, int32_t timeLeft, int32_t position,
                          int32_t* firstReal, int32_t* secondReal, int16_t* newDef);
    // Both voices split at the position; the index of the first entry at or after it, -1 when none.
    int16_t SplitAtPosition(int32_t position, bool tie, bool scratch, int32_t start, bool breakTies, bool noFill);

    // Ties of a frame saved by an edit are checked against both neighbours.
    static constexpr int16_t kCheckTies = 3;
    // Writes the graph into the staff's entry chain for layer 0-3 and names it in the frame record and the holder
    // (see FrameSave.cpp). The graph keeps its entries, numbered.
    void SaveFrame(int16_t staff, int16_t measure, int layer, GFHOLD* holder, int16_t tieCheck, bool dropBeyondPickup,
                   bool updateLyrics, int beatStaffMode);
    void SaveFrame(int16_t staff, int16_t measure, int layer, const FrameSaveOptions& options = {}) {
        SaveFrame(staff, measure, layer, options.holder, options.tieCheck, options.dropBeyondPickup,
                  options.updateLyrics, options.beatStaffMode);
    }
    // Writes every valid entry in order between the given neighbours; false when an entry could not be created.
    bool WriteEntryChain(int32_t previous, int32_t next);
    // Cuts the run from the first to the last entry out of the chain; false for an empty graph.
    bool DetachFromChain();

    // Navigation: indexes of valid entries, -1 for none.
    int16_t NextValidIndex(int index) const;
    int16_t PrevValidIndex(int index) const;
    int16_t NextInSameVoice(int index) const;
    int16_t PrevInSameVoice(int index) const;
    int16_t NextInTime(int index) const;
    int16_t PrevInTime(int index) const;
    int16_t LastInTime() const;
    // The entry nearest the position, within 1 MDUR.
    TENTRY* FindEntryNearPosition(int32_t position, bool includeGrace);
    // The groupIndex-th entry within 1 MDUR of the position with those voice-2 and grace flags.
    TENTRY* FindEntryByGroupIndex(int32_t position, bool voice2, bool grace, int groupIndex);
    TENTRY* FindEntryByNumber(int32_t number);
    // The alteration of the nearest note on the step before the entry (a negative index: from the last entry).
    int FindEarlierAlteration(int index, int step, const KeySigInfo* key) const;
    // The entries of this rebuilt graph take the numbers of the matching entries of the graph it replaces; old
    // entries without a match are unlinked and deleted; note details follow the notes' new ids.
    void AdoptEntryNumbers(const TGRAF& old, NoteRemapTable* table);
    TENTRY* GetLastEntry();
    TENTRY* FindSelectedEntry(int16_t* index);

    // Values over the entries whose positions lie in [from, to].
    void SetClefInRange(int16_t clef, int32_t from, int32_t to);
    void AssignClefsFromClefList(int16_t list, int32_t from, int32_t to);
    // The clef in effect at each entry: the holder's clef list when it names one (from the start clef on), else
    // the start clef, the clef in effect at the measure's start.
    void AssignEntryClefs(const GFHOLD& holder, int16_t startClef, int32_t from, int32_t to);
    void SetFontInRange(const MENSORFONT& font, int32_t from, int32_t to);
    void SetDisplayBitsInRange(uint16_t bits, int32_t from, int32_t to);
    void ClearDisplayBitsInRange(uint16_t bits, int32_t from, int32_t to);
    void ShowEntriesInRange(int32_t from, int32_t to) { SetDisplayBitsInRange(EntryDisplay::New, from, to); }
    void HideEntriesInRange(int32_t from, int32_t to) { ClearDisplayBitsInRange(EntryDisplay::New, from, to); }
    void MarkEntriesOutside(int32_t from, int32_t to, bool inclusiveEnd);
    // The entries whose x lies outside the part [start, end) of the music area that a split measure shows in
    // one system are marked outside and not drawn; with reachesEnd the part runs to the measure's end.
    void ClipToMeasurePart(int32_t start, int32_t end, bool reachesEnd);
    bool AnyVisibleEntryInRange(int32_t from, int32_t to) const;
    // The layout mode word of the entries of the range.
    void SetLayoutModeInRange(int32_t mode, int32_t from, int32_t to);
    // Every valid entry's notated duration is legal, dots allowed.
    bool AllDurationsLegal() const;
    // Calls fn(entry) for each valid entry whose position lies in [from, to].
    template <class Fn> void ForEachEntryIn(int32_t from, int32_t to, Fn fn) {
        for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
            if (entries[i].LiesIn(from, to))
                fn(entries[i]);
    }

    // Note ids of every valid entry; true when any changed.
    bool AssignNoteIds(bool store);
    // Notes whose alteration record asks for it are marked respelled (spelled in the key by the key's owner);
    // every entry is flagged as respelled for the key.
    void ApplyKeyRespelling(const KeySigInfo* key);
    // Respelled notes take back their stored spelling; the flag is cleared on every entry.
    void UndoKeyRespelling(int16_t staff, int16_t measure);
    // Entries copied from another entry take its note details (made from their own side data where it has none),
    // its pitch records and its other details, and forget where they came from.
    void CopySourceEntryDetails();

    // Rewrites the rhythm of the entries from first to last (positions): tied notes of equal pitch and
    // attachments, and runs of rests, combined and split again as the time signature's beats call for, tuplets of
    // plain rests collapsed; voice 1 and voice 2 apart, until nothing changes. New pieces take their details from
    // the entry they were split from on saving.
    void RebarFrame(bool deleteRecords, int16_t frame, const TimeSig& timeSig, bool combineNotes, bool combineRuns,
                    bool keepTupletDefs, const KeySigInfo* key, int16_t staff, int16_t measure, int32_t first,
                    int32_t last, bool combineRests, bool mergeVoice2NoFill);
    void RebarFrame(int16_t frame, const TimeSig& timeSig, int16_t staff, int16_t measure, int32_t first, int32_t last,
                    const RebarOptions& options = {}) {
        RebarFrame(options.deleteRecords, frame, timeSig, options.combineNotes, options.combineRuns,
                   options.keepTupletDefs, options.key, staff, measure, first, last, options.combineRests,
                   options.mergeVoice2NoFill);
    }
    // Collapses the tuplet (definition index among the entry's, by size) starting at start when it holds nothing
    // but plain rests, or its first entry alone: that entry takes the reference length. The index of the tuplet's
    // last entry; its reference length comes out, allRests is cleared by what is not a plain rest.
    int CollapseRestTuplet(int16_t frame, bool deleteRecords, bool keepTupletDefs, int start, int definition,
                           int32_t& referenceLength, bool& allRests, bool& changed);
    // Voice-2 runs of nothing but rests (with fillersOnly: filler rests) go with their launch flag; a graph of
    // nothing but plain rests (filler rests) is emptied.
    void RemoveEmptyVoice2(bool deleteRecords, bool fillersOnly);

    int GetTupletCount() const { return tuplets.GetSize(); }
    bool GetTuplet(int index, TupletRec& out) const;
    bool FindTupletCovering(int entryIndex, int& first) const;
    void SortTuplets();

private:
    // The layer's frame number of the holder of (staff, measure); 0 when there is none.
    static int16_t LayerFrame(int16_t staff, int16_t measure, int layer);
    // Empties the graph for a load.
    void StartLoad();
    // Appends the entries of the frame's incidents, the first and their count given.
    bool LoadFrameIncidents(int16_t frame, const struct FRAMEREC& first, int16_t count, bool raw, bool percussion,
                            bool reapplyKey, const KeySigInfo* key);
    // The same for a frame record that is one run from first to last and nothing else, known without reading it.
    bool LoadOnlyRun(int32_t first, int32_t last, bool percussion, bool reapplyKey, const KeySigInfo* key);
    void UpdatePendingAccidentals(int16_t staff, int16_t measure, const KeySigInfo* key);
    // Readies the valid entries to be written, in one pass: respellings for the key taken back, note ids given.
    // With check set, when the records still hold the graph as a save would write it, also makes the key's
    // respellings again (all that such a save does) and answers true. That is known from the load without reading
    // the holder or the frame record again: nothing changed in the records since, and every entry is stored as it
    // is, linked to its neighbours in the chain (see FrameSave.cpp).
    bool ReadyEntriesForSave(int16_t staff, int16_t measure, int layer, bool check);
};

// One voice of RebarFrame, the graph holding voice-1 entries only.
void RebarVoice(TGRAF& graph, bool deleteRecords, int16_t frame, const TimeSig& timeSig, bool combineNotes,
                bool combineRuns, bool keepTupletDefs, const KeySigInfo* key, int16_t staff, int16_t measure,
                int32_t first, int32_t last, bool combineRests);
// The note codes, tablature strings and notehead alterations of two entries are the same.
bool SameNoteCodes(const TENTRY& a, const TENTRY& b);
bool SameTablatureData(const TENTRY& a, const TENTRY& b);
bool SameNoteAlterations(const TENTRY& a, const TENTRY& b);
// The graph holds a note entry.
bool FrameHasNoteEntry(const TGRAF& graph);

// Empties the target and copies the tuplets that start at the entry index; their count.
int CopyTupletsStartingAt(const SCVLIST<TupletRec>& from, SCVLIST<TupletRec>& to, int entryIndex);
