#pragma once
// The report of one drawn entry and of its notes, as the hit reports keep them and ties read them back: where the
// entry and each note were drawn. Rectangles are in 1/64 MVPU, page y upwards (top above bottom); note y values
// are MVPU above the report's vertical base. As reports, their bounds are those rectangles at the zoom they were
// drawn at (the units of every report), the entry's for the entry and the notehead's for a note.

#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

// Options of the entry and note queries of a staff-measure's entry reports.
namespace EntryHitOption {
// Also entries (notes) not hit: the nearest one counts.
inline constexpr uint32_t Nearest = 0x1;
inline constexpr uint32_t Rests = 0x10;
inline constexpr uint32_t HiddenEntries = 0x80;
// Only the horizontal distance: the entry spans the query's height.
inline constexpr uint32_t HorizontalOnly = 0x100;
// A note not hit by its head is also tested by its first, then its second optional rectangle.
inline constexpr uint32_t OptRect1 = 0x2;
inline constexpr uint32_t OptRect2 = 0x4;
} // namespace EntryHitOption

namespace ReportFlag {
inline constexpr uint16_t FallbackValid = 0x0001;
// A one-note entry whose tie ends at the stem side when the tie asks for it.
inline constexpr uint16_t StemSideEnd = 0x0002;
inline constexpr uint16_t HasDots = 0x0008;
inline constexpr uint16_t Hidden = 0x0010;
} // namespace ReportFlag

// Where an entry's stem stands: plain, the first, a middle or the last stem of a beamed group, or with flags.
namespace StemPlace {
inline constexpr int32_t Plain = 0, BeamStart = 1, BeamMiddle = 2, BeamEnd = 3, Flagged = 4;
} // namespace StemPlace

// Bits of a tablature entry's stem: shown, and which way it points.
namespace TabStemBit {
inline constexpr uint8_t Shown = 0x20, Up = 0x40, Down = 0x80;
inline constexpr uint8_t All = Shown | Up | Down;
} // namespace TabStemBit

// Bits of a note report's tie flags.
namespace NoteTieFlag {
inline constexpr uint8_t Flip = 0x01;
inline constexpr uint8_t TiedOut = 0x02;
inline constexpr uint8_t TiedIn = 0x04;
} // namespace NoteTieFlag

struct HitList_Item;

struct NOTEREPORT : ReportClone<NOTEREPORT, Entry_Attached_Report_Obj> {
    // A note is no item of its own tool.
    int GetToolID() const override { return 0; }

    int32_t y = 0;
    uint32_t noteFlags = 0;
    uint8_t tieFlags = 0;
    int16_t noteId = 0;
    RECT rect{};
    // The note's two-bit layout code from its entry (0-3).
    uint8_t layoutCode = 0;
    // Two further hit rectangles of the note (1/64 MVPU at the report's zoom), each its own copy; none when the
    // drawing gave none.
    std::optional<EHRECT> optRect1, optRect2;

    // The rectangle, or the empty rectangle without one.
    EHRECT& GetOptRect1(EHRECT& out) const { return out = optRect1.value_or(kEmptyHiResRect); }
    EHRECT& GetOptRect2(EHRECT& out) const { return out = optRect2.value_or(kEmptyHiResRect); }
    // An empty rectangle is kept as none.
    void SetOptRect1(const EHRECT& r) { optRect1 = IsEmptyRect(r) ? std::nullopt : std::optional<EHRECT>(r); }
    void SetOptRect2(const EHRECT& r) { optRect2 = IsEmptyRect(r) ? std::nullopt : std::optional<EHRECT>(r); }

    // Flags, position, id, layout code, rectangles (none counting as empty) and the reported item alike.
    bool IsEqual(const NOTEREPORT& other) const;
    // Codes 1, 2 and 3 are kept; anything else is 0.
    void SetLayoutCode(int code) { layoutCode = code >= 1 && code <= 3 ? static_cast<uint8_t>(code) : 0; }
    bool HasLowLayoutCode() const { return layoutCode <= 1; }
};

struct ENTREPORT;

// The reports drawn for one entry: its note reports in note order (the first of them as many as the entry's note
// count) and the reports of the articulations and lyric syllables drawn on it, each list holding its own copies.
struct NOTERPTTABLE {
    NOTEREPORT& operator[](int i) { return notes[i]; }
    const NOTEREPORT& operator[](int i) const { return notes[i]; }
    // Note i of the first count, or for an index outside them a shared empty report, reset on every such call.
    const NOTEREPORT& GetAt(int32_t i, int count) const;
    // The notes alone; the attached reports stay.
    void AssignNotes(const NOTERPTTABLE& other);
    // The index among the first count notes of the first one with the report's flags, tie flags and id (copied to
    // out when given), -1 when none.
    int32_t FindNote(const NOTEREPORT& report, NOTEREPORT* out, int count) const;
    // An articulation by its number in the entry, a syllable by its keys (lyric number, lyric type, place among the
    // entry's syllables of that type): a copy appended, or the stored one assigned from the report. False for any
    // other report.
    bool AddOrUpdateAttached(const Report_Object& report);
    // The stored articulation or syllable of the report's identity, or among the first count notes the one
    // FindNote finds; null when none.
    const Report_Object* FindAttached(const Report_Object& report, int count) const;
    // Takes the articulation or syllable out; the later articulations are numbered one lower, the later syllables
    // of the entry one lower in their type and among the entry's syllables, as deleting the assignment numbers
    // them. False for anything else or when none is stored.
    bool RemoveAttached(const Report_Object& report);
    // Copies of all the other table's articulations and syllables appended.
    void AppendAttachedFrom(const NOTERPTTABLE& other);
    void ClearAttached();
    // Appends the notes hit by the query as items of the staff-measure at the index, each with a copy of the entry;
    // with EntryHitOption::Nearest and none hit, the note nearest the query's corner. True when the list grew.
    bool CollectNoteHits(const EHRECT& query, uint32_t flags, int32_t index, const ENTREPORT& entry,
                         SCVLIST<HitList_Item>& list) const;
    // The notes (HitKind::Notes, with the flags), then the articulations (HitKind::Articulations) and syllables
    // (HitKind::Lyrics) the query hits, as items with a copy of the entry; true when the list grew.
    bool CollectHits(const EHRECT& query, uint32_t kinds, uint32_t flags, int32_t index, const ENTREPORT& entry,
                     SCVLIST<HitList_Item>& list) const;

    NOTEREPORT notes[kMaxEntryNotes];
    std::vector<Articulation_Object> articulations;
    std::vector<Lyric_Object> lyrics;
};

struct ENTREPORT : ReportClone<ENTREPORT, IMT_Attached_Report_Obj> {
    int GetToolID() const override { return kCmdSimpleEntryTool; }

    int32_t entryNumber = 0;
    int32_t notatedDuration = 0;
    // Where the entry starts in its measure and how long it lasts (MDUR).
    int32_t elapsedPosition = 0;
    int32_t duration = 0;
    int16_t noteCount = 0;
    int16_t layer = 0;
    uint32_t entryFlags = 0;
    uint16_t reportFlags = 0;
    RECT entryRect{};
    RECT fallback{};
    // Horizontal values in 1/64 MVPU: the notehead offset from the entry's left, the x after the dots and the x of
    // the stem side.
    int32_t noteheadOffset = 0;
    int32_t afterDotsX = 0;
    int32_t stemSideX = 0;
    // The drawn stem (1/64 MVPU, y up); empty when the entry has none.
    RECT stemRect{kEmptyHiResRect.left, kEmptyHiResRect.top, kEmptyHiResRect.right, kEmptyHiResRect.bottom};
    // The entry's horizontal position in its measure (MVPU) and the font scaling its notes were drawn at.
    int32_t xPos = 0;
    float drawScale = 0;
    int32_t noteBaseY = 0;
    int32_t stemPlace = StemPlace::Plain;
    // A tablature entry's frets (0 off tablature) and its stem's bits.
    int32_t placeCount = 0;
    uint8_t tabBits = 0;
    NOTERPTTABLE notes;

    bool HasBounds() const { return entryRect.right > entryRect.left || entryRect.top > entryRect.bottom; }
    bool IsNoteEntry() const;
    bool StemUp() const;
    // Whole notes and longer have no stem.
    bool HasStem() const;
    bool IsGrace() const;
    const NOTEREPORT* Note(int index) const { return index >= 0 && index < noteCount ? &notes[index] : nullptr; }
    // The note drawn at y, null when none.
    const NOTEREPORT* NoteAtY(int32_t y) const;
    // A hidden entry counts as a rest.
    void TreatAsRest();
    // The index of the first note with the id, -1 when none.
    int16_t FindNoteById(int16_t id) const;
    // Of the notes below index n, those tied from the previous entry (direction 1) or to the next (any other).
    int CountTiedNotesBelow(int n, int direction) const;
    // The notes whose tie ends in (direction 1) or starts out of (any other) the entry, and one note's mark.
    int CountTieMarkedNotes(int direction) const;
    bool NoteTieMarked(int index, int direction) const;
    bool IsLastNoteIndex(int index) const { return noteCount == index + 1; }
    // Against the top or bottom note's position (MVPU); false without notes.
    bool IsAtOrAboveTopNote(int32_t y) const;
    bool IsAtOrBelowBottomNote(int32_t y) const;
    // The note above (below) lies less than a staff space away: the two form a second.
    bool IsSecondAbove(int index) const;
    bool IsSecondBelow(int index) const;
    // Every drawn value, the notes and the reported item alike; staff and measure play no part.
    bool IsEqual(const ENTREPORT& other) const;
    // The highlight (mode of DrawHighlight) of every note, or with a non-zero id of the notes of that id.
    void HighlightNotes(int mode, int16_t noteId) const;
    // One part of the entry highlighted in the mode (HighlightPart): its whole rectangle, nothing, every note, its
    // bounds alone, or its stem widened by 4 MVPU on either side (nothing without a stem). Any other part draws
    // nothing.
    void HighlightPart(int part, int mode) const;
    // Appends the notes hit by the query as items of the staff-measure at the index, each with a copy of this
    // entry; with EntryHitOption::Nearest and none hit, the note nearest the query's corner. True when the list grew.
    bool CollectNoteHits(const EHRECT& query, uint32_t flags, int32_t index, SCVLIST<HitList_Item>& list) const;
    // The report bounds: the entry's what its drawing recorded, each note's its rectangle at the zoom (percent).
    void SetReportBounds(const RECT& drawn, float zoom);
};
