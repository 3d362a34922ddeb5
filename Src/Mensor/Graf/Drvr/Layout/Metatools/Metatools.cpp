/*
 * Moves metatool objects to and from their Others records and searches the records by content.
 * Kinds made of plain words share the WordMetatool template, while chords, time signatures and
 * tuplets read their own layouts. Saves test whether the number exists and then write inside one
 * captioned edit transaction; searches walk the existing numbers upward and load each record into
 * a fresh object before comparing. A failed Load differs by kind: key and time signatures return
 * to their defaults, chords and tuplets keep what they held, and the other word kinds have their
 * fields overwritten.
 */
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <cstring>

namespace {

// One incident carries 12 bytes, so a 24-byte chord fills two and a 30-byte tuplet fills two and
// half of a third.
constexpr int kMetatoolIncidentWords = 6;
constexpr int kMetatoolIncidentBytes = kMetatoolIncidentWords * 2;
// A walk from one number to the next passes every incident of the current one.
constexpr int16_t kPastLastIncident = 0x7FFF;
// All incidents of a number.
constexpr int16_t kAllMetatoolIncidents = 0x7FFF;
// The Others tags of the shape and staff-style kinds.
constexpr int16_t kShapeMetatoolTag = OtherTag::TagAmph;
constexpr int16_t kStaffStyleMetatoolTag = OtherTag::TagAmps;
// The fretboard number of a chord: the low 15 bits of its fretboard word.
constexpr uint16_t kMetatoolFretboardMask = 0x7FFF;

// String ids for the edit captions. A save picks defineNew or changeExisting by whether the number
// already has a record; a delete uses remove.
struct MetatoolCaptions {
    int32_t defineNew;
    int32_t changeExisting;
    int32_t remove;
};

constexpr MetatoolCaptions kArticCaptions{LibraryString::DefineArticulationMetatoolCaption,
                                          LibraryString::ChangeArticulationMetatoolCaption,
                                          LibraryString::DeleteArticulationMetatoolCaption};
constexpr MetatoolCaptions kChordCaptions{LibraryString::DefineChordMetatoolCaption,
                                          LibraryString::ChangeChordMetatoolCaption,
                                          LibraryString::DeleteChordMetatoolCaption};
constexpr MetatoolCaptions kClefCaptions{LibraryString::DefineClefMetatoolCaption,
                                         LibraryString::ChangeClefMetatoolCaption,
                                         LibraryString::DeleteClefMetatoolCaption};
constexpr MetatoolCaptions kDynamCaptions{LibraryString::DefineExpressionMetatoolCaption,
                                          LibraryString::ChangeExpressionMetatoolCaption,
                                          LibraryString::DeleteExpressionMetatoolCaption};
constexpr MetatoolCaptions kKeySigCaptions{LibraryString::DefineKeySigMetatoolCaption,
                                           LibraryString::ChangeKeySigMetatoolCaption,
                                           LibraryString::DeleteKeySigMetatoolCaption};
// Repeats take the general metatool captions, where the other kinds here have captions of their
// own.
constexpr MetatoolCaptions kRepeatCaptions{LibraryString::DefineMetatoolCaption, LibraryString::ChangeMetatoolCaption,
                                           LibraryString::DeleteMetatoolCaption};
constexpr MetatoolCaptions kStaffStyleCaptions{LibraryString::DefineStaffStyleMetatoolCaption,
                                               LibraryString::ChangeStaffStyleMetatoolCaption,
                                               LibraryString::DeleteStaffStyleMetatoolCaption};
constexpr MetatoolCaptions kTimeSigCaptions{LibraryString::DefineTimeSigMetatoolCaption,
                                            LibraryString::ChangeTimeSigMetatoolCaption,
                                            LibraryString::DeleteTimeSigMetatoolCaption};
constexpr MetatoolCaptions kTupletCaptions{LibraryString::DefineTupletMetatoolCaption,
                                           LibraryString::ChangeTupletMetatoolCaption,
                                           LibraryString::DeleteTupletMetatoolCaption};

// Record keys are unsigned, so -1 would turn into 65535. The callers here reject n <= 0 before
// they use the key.
uint16_t MetatoolCmper(int16_t n) {
    return static_cast<uint16_t>(n);
}

// Writes bytes from incident 0 on inside an edit captioned for a new or an existing number.
bool SaveMetatoolRecord(int16_t tag, int16_t n, const void* record, int bytes, const MetatoolCaptions& captions) {
    if (n <= 0)
        return false;
    // Must be asked before the write, which would itself make the number exist and turn every
    // caption into changeExisting.
    const bool exists = OtherInciExists(tag, MetatoolCmper(n), 0);
    StartEditTransaction(exists ? captions.changeExisting : captions.defineNew);
    bool saved = false;
    // A record of up to 12 bytes is copied into a zeroed buffer first, because the single-incident
    // write takes six whole words; a shorter record gets zeros after its last byte.
    if (bytes <= kMetatoolIncidentBytes) {
        int16_t words[kMetatoolIncidentWords] = {};
        std::memcpy(words, record, static_cast<size_t>(bytes));
        saved = SaveOtherInci(tag, MetatoolCmper(n), 0, words);
    } else {
        // Longer records are split over successive incidents. This call reports a count where the
        // single write reports a bool, so anything above 0 counts as saved.
        saved = SaveOtherMultiInci(tag, MetatoolCmper(n), 0, record, bytes) > 0;
    }
    // Reached after a failed write as well, so the transaction is not left open.
    EndEditTransaction(false, true);
    return saved;
}

// An empty number returns before a transaction starts, so deleting nothing adds no edit. Otherwise
// the range from incident 0 to the upper limit covers records of one, two or three incidents
// alike, and callers need not know the size of the kind.
bool DeleteMetatoolRecord(int16_t tag, int16_t n, const MetatoolCaptions& captions) {
    if (n <= 0 || !OtherInciExists(tag, MetatoolCmper(n), 0))
        return false;
    StartEditTransaction(captions.remove);
    const bool deleted = DeleteOtherIncis(tag, MetatoolCmper(n), 0, kAllMetatoolIncidents);
    EndEditTransaction(false, true);
    return deleted;
}

bool LoadMetatoolWords(int16_t tag, int16_t n, int16_t (&words)[kMetatoolIncidentWords]) {
    // Cleared first because n <= 0 skips the read, and WordMetatool copies the words into the
    // object even then.
    std::memset(words, 0, sizeof words);
    return n > 0 && LoadOtherInci(tag, MetatoolCmper(n), 0, words);
}

// A kind kept in one incident of six words: its fields by member in word order, then its reserved words.
template <class Kind, auto... Fields> struct WordMetatool {
    static constexpr size_t kFieldCount = sizeof...(Fields);
    // Fields and reserved words must fill the incident exactly: METAKEYSIG has four fields (8
    // bytes) and two reserved words (4 bytes), 12 in total. A new field therefore has to take the
    // place of a reserved word.
    static_assert(kFieldCount * 2 + sizeof(Kind::reserved) == kMetatoolIncidentBytes);

    static bool Load(Kind& meta, int16_t tag, int16_t n) {
        int16_t words[kMetatoolIncidentWords];
        // The result is kept for the caller but does not stop the copying below, so a missing
        // number still overwrites the object. A kind whose defaults are not zero has to restore
        // them itself, as METAKEYSIG::Load does.
        const bool found = LoadMetatoolWords(tag, n, words);
        // The comma fold runs from left to right, so the order of the template arguments is the
        // stored word order. For METADYNAM, expression takes word 0, kind takes word 1, and the
        // reserved words start at word 2.
        size_t i = 0;
        ((meta.*Fields = words[i++]), ...);
        std::memcpy(meta.reserved, words + kFieldCount, sizeof meta.reserved);
        return found;
    }
    static bool Save(const Kind& meta, int16_t tag, int16_t n, const MetatoolCaptions& captions) {
        int16_t words[kMetatoolIncidentWords] = {meta.*Fields...};
        // The reserved words are written back as they were loaded, so changing a field and saving
        // again does not lose them.
        std::memcpy(words + kFieldCount, meta.reserved, sizeof meta.reserved);
        return SaveMetatoolRecord(tag, n, words, sizeof words, captions);
    }
};

using ArticWords = WordMetatool<METAARTIC, &METAARTIC::articulation>;
using ClefWords = WordMetatool<METACLEF, &METACLEF::clef>;
using DynamWords = WordMetatool<METADYNAM, &METADYNAM::expression, &METADYNAM::kind>;
using KeySigWords =
    WordMetatool<METAKEYSIG, &METAKEYSIG::key, &METAKEYSIG::option, &METAKEYSIG::transposeLater, &METAKEYSIG::simplify>;
using RepeatWords = WordMetatool<METAREPEAT, &METAREPEAT::element>;
using ShapeWords = WordMetatool<METASHAPE, &METASHAPE::type, &METASHAPE::lineStyle>;
using StaffStyleWords = WordMetatool<METASTAFFSTYLE, &METASTAFFSTYLE::style>;

// The number after n that has a record of the tag; false and n = 0 at the end.
bool NextMetatoolNumber(int16_t tag, int16_t& n) {
    eOtherKey key;
    key.tag = tag;
    key.cmper = n;
    // Starting past the last incident makes the search leave the current number. With records at
    // 65 and 70, a search from 65 lands on 70 and not on a later incident of 65.
    key.inci = kPastLastIncident;
    // The search may run on into another tag, which ends the walk. The test for a larger number
    // guarantees progress; without it a caller's while loop could stay on the same number.
    if (!NextOtherInci(key, tag) || key.tag != tag || key.cmper <= n) {
        n = 0;
        return false;
    }
    n = key.cmper;
    return true;
}

// The first number after start whose loaded record matches; 189 passed over when asked.
template <class Kind, class Match> int16_t FindMetatool(int16_t tag, int16_t start, bool skipLastUsed, Match match) {
    // The start number itself is excluded, so a result can be passed back in to get the next
    // match. With matches at 50 and 66, start 0 gives 50, start 50 gives 66 and start 66 gives 0.
    // A negative start counts as 0.
    int16_t n = start > 0 ? start : int16_t{0};
    while (NextMetatoolNumber(tag, n)) {
        // n already stands at the skipped number here, so the loop condition steps on to higher
        // ones.
        if (skipLastUsed && n == kLastItemMetatool)
            continue;
        // A fresh object for each record, so that nothing from the previous number can remain in a
        // part that Load leaves alone.
        Kind meta;
        if (meta.Load(n) && match(meta))
            return n;
    }
    return 0;
}

struct ShapeToolPair {
    int16_t type;
    int32_t tool;
};
// Read in both directions by the lookups at the end. Each type and each tool id occurs once, so
// the mapping can be reversed: type 16 gives 33218, and 33218 gives 16. A duplicate would be
// hidden by the first entry.
constexpr ShapeToolPair kShapeTools[] = {
    {1, 33212},  {2, 33205},  {3, 33202},  {4, 33214},  {5, 33213},  {6, 33210},  {7, 33211},
    {8, 33201},  {9, 33204},  {10, 33208}, {11, 33207}, {12, 33209}, {13, 33200}, {14, 33203},
    {15, 33206}, {16, 33218}, {17, 33216}, {18, 33217}, {19, 33215},
};
// The line tools whose metatools also keep a line style.
constexpr int32_t kStyledLineTools[] = {33206, 33215, 33217, 33218};

// Calls change on each loadable chord metatool and saves only those for which it returns true, so
// untouched records cause no edit. The suffix, a and b go through unchanged, because a plain
// function pointer cannot carry captured values. Each save opens its own edit transaction, and
// since it rewrites an existing number it does not disturb the walk.
void SaveChordMetatoolsWhere(bool (*change)(ChordAssign&, int16_t, int16_t, int16_t), int16_t suffix, int16_t a,
                             int16_t b) {
    int16_t n = 0;
    while (NextMetatoolNumber(OtherTag::MetaChord, n)) {
        METACHORD meta;
        if (meta.Load(n) && change(meta.chord, suffix, a, b))
            meta.Save(n);
    }
}

// The walk remembers only the number n, not a position among the records, so removing the current
// record does not stop it from going on to the next larger number.
template <class Match> void DeleteChordMetatoolsWhere(Match match) {
    int16_t n = 0;
    while (NextMetatoolNumber(OtherTag::MetaChord, n)) {
        METACHORD meta;
        if (meta.Load(n) && match(meta.chord))
            METACHORD::Delete(n);
    }
}

} // namespace

// Articulation.

bool METAARTIC::Load(int16_t n) {
    return ArticWords::Load(*this, OtherTag::MetaArtic, n);
}

bool METAARTIC::Save(int16_t n) const {
    return ArticWords::Save(*this, OtherTag::MetaArtic, n, kArticCaptions);
}

bool METAARTIC::Delete(int16_t n) {
    return DeleteMetatoolRecord(OtherTag::MetaArtic, n, kArticCaptions);
}

int16_t METAARTIC::Find(int16_t id, int16_t start, bool skipLastUsed) {
    return FindMetatool<METAARTIC>(OtherTag::MetaArtic, start, skipLastUsed,
                                   [id](const METAARTIC& m) { return m.articulation == id; });
}

bool METAARTIC::NextNumber(int16_t& n) {
    return NextMetatoolNumber(OtherTag::MetaArtic, n);
}

// Chord.

bool METACHORD::Load(int16_t n) {
    if (n <= 0)
        return false;
    unsigned char bytes[2 * kMetatoolIncidentBytes] = {};
    const int read = LoadOtherIncis(OtherTag::MetaChord, MetatoolCmper(n), 0, 2, bytes);
    // Both incidents are required. A partial read returns before the copy, so chord keeps its
    // earlier contents.
    if (read < 2)
        return false;
    // Replaces only the stored 24 bytes; whatever ChordAssign holds beyond them stays as it was in
    // this object.
    std::memcpy(static_cast<void*>(&chord), bytes, kStoredBytes);
    return true;
}

bool METACHORD::Save(int16_t n) const {
    unsigned char bytes[2 * kMetatoolIncidentBytes] = {};
    std::memcpy(bytes, &chord, kStoredBytes);
    if (n <= 0)
        return false;
    // Asked before the write for the same reason as in SaveMetatoolRecord. The chord has its own
    // save because it writes exactly two incidents, matching the count that Load asks for.
    const bool exists = OtherInciExists(OtherTag::MetaChord, MetatoolCmper(n), 0);
    StartEditTransaction(exists ? kChordCaptions.changeExisting : kChordCaptions.defineNew);
    const bool saved = SaveOtherIncis(OtherTag::MetaChord, MetatoolCmper(n), 0, 2, bytes);
    EndEditTransaction(false, true);
    return saved;
}

bool METACHORD::Delete(int16_t n) {
    return DeleteMetatoolRecord(OtherTag::MetaChord, n, kChordCaptions);
}

int16_t METACHORD::Find(const ChordAssign& wanted, int16_t start) {
    return FindMetatool<METACHORD>(OtherTag::MetaChord, start, false, [&wanted](const METACHORD& m) {
        // Compares the whole ChordAssign byte by byte. Bytes past the stored 24 are defaults in
        // m.chord, so wanted matches only when its own bytes there are the same.
        return std::memcmp(&m.chord, &wanted, sizeof wanted) == 0;
    });
}

void METACHORD::SwapSuffix(int16_t a, int16_t b) {
    SaveChordMetatoolsWhere(
        [](ChordAssign& chord, int16_t, int16_t x, int16_t y) {
            // The else keeps a chord from being swapped twice. With a = 3 and b = 7, suffix 3
            // becomes 7 and stops there; two separate tests would turn it straight back into 3.
            if (chord.suffix == x)
                chord.suffix = y;
            else if (chord.suffix == y)
                chord.suffix = x;
            else
                return false;
            return true;
        },
        0, a, b);
}

// Removes the chord metatools that refer to the suffix, each through METACHORD::Delete and so each
// in its own edit.
void METACHORD::DeleteForSuffix(int16_t suffix) {
    DeleteChordMetatoolsWhere([suffix](const ChordAssign& chord) { return chord.suffix == suffix; });
}

void METACHORD::SwapFretboard(int16_t suffix, int16_t a, int16_t b) {
    SaveChordMetatoolsWhere(
        [](ChordAssign& chord, int16_t s, int16_t x, int16_t y) {
            // Fretboard numbers count only within one suffix, so the same number under another
            // suffix is left alone.
            if (chord.suffix != s)
                return false;
            const int16_t board = static_cast<int16_t>(chord.fbData & kMetatoolFretboardMask);
            int16_t other = 0;
            if (board == x)
                other = y;
            else if (board == y)
                other = x;
            else
                return false;
            // Only the low 15 bits change. With x = 5 and y = 9, a word of 0x8005 gives board 5,
            // is cleared to 0x8000 and becomes 0x8009.
            chord.fbData = static_cast<uint16_t>((chord.fbData & ~kMetatoolFretboardMask) |
                                                 (static_cast<uint16_t>(other) & kMetatoolFretboardMask));
            return true;
        },
        suffix, a, b);
}

void METACHORD::DeleteForFretboard(int16_t suffix, int16_t fretboard) {
    DeleteChordMetatoolsWhere([suffix, fretboard](const ChordAssign& chord) {
        // The top bit is masked off before comparing, so a chord matches whether that bit is set
        // or not. A negative fretboard matches nothing.
        return chord.suffix == suffix && (chord.fbData & kMetatoolFretboardMask) == fretboard;
    });
}

// Clef.

bool METACLEF::Load(int16_t n) {
    return ClefWords::Load(*this, OtherTag::MetaClef, n);
}

bool METACLEF::Save(int16_t n) const {
    return ClefWords::Save(*this, OtherTag::MetaClef, n, kClefCaptions);
}

bool METACLEF::Delete(int16_t n) {
    return DeleteMetatoolRecord(OtherTag::MetaClef, n, kClefCaptions);
}

int16_t METACLEF::Find(int16_t index, int16_t start, bool skipLastUsed) {
    return FindMetatool<METACLEF>(OtherTag::MetaClef, start, skipLastUsed,
                                  [index](const METACLEF& m) { return m.clef == index; });
}

// Expression.

bool METADYNAM::Load(int16_t n) {
    return DynamWords::Load(*this, OtherTag::MetaDynam, n);
}

bool METADYNAM::Save(int16_t n) const {
    return DynamWords::Save(*this, OtherTag::MetaDynam, n, kDynamCaptions);
}

bool METADYNAM::Delete(int16_t n) {
    return DeleteMetatoolRecord(OtherTag::MetaDynam, n, kDynamCaptions);
}

int16_t METADYNAM::Find(int16_t id, int16_t expressionKind, int16_t start, bool skipLastUsed) {
    return FindMetatool<METADYNAM>(OtherTag::MetaDynam, start, skipLastUsed, [id, expressionKind](const METADYNAM& m) {
        // Any nonzero kind counts as the same: a stored 2 matches a requested 1, but not 0.
        return m.expression == id && (m.kind != 0) == (expressionKind != 0);
    });
}

bool METADYNAM::NextNumber(int16_t& n) {
    return NextMetatoolNumber(OtherTag::MetaDynam, n);
}

// Key signature.

bool METAKEYSIG::Load(int16_t n) {
    // On failure the shared loader has already overwritten the fields, and simplify would not
    // reliably keep its default of 1; the assignment below restores a complete default object.
    if (KeySigWords::Load(*this, OtherTag::MetaKeySig, n))
        return true;
    *this = METAKEYSIG();
    return false;
}

bool METAKEYSIG::Save(int16_t n) const {
    return KeySigWords::Save(*this, OtherTag::MetaKeySig, n, kKeySigCaptions);
}

bool METAKEYSIG::Delete(int16_t n) {
    return DeleteMetatoolRecord(OtherTag::MetaKeySig, n, kKeySigCaptions);
}

int16_t METAKEYSIG::Find(int16_t keyWord, int16_t transposeOption, bool later, bool simplified, int16_t start) {
    return FindMetatool<METAKEYSIG>(OtherTag::MetaKeySig, start, false, [&](const METAKEYSIG& m) {
        // The stored flags are words and the arguments are bools, so each word is reduced to zero
        // or nonzero before comparing.
        return m.key == keyWord && m.option == transposeOption && (m.transposeLater != 0) == later &&
               (m.simplify != 0) == simplified;
    });
}

// Repeat.

bool METAREPEAT::Load(int16_t n) {
    return RepeatWords::Load(*this, OtherTag::MetaRepeat, n);
}

bool METAREPEAT::Save(int16_t n) const {
    return RepeatWords::Save(*this, OtherTag::MetaRepeat, n, kRepeatCaptions);
}

bool METAREPEAT::Delete(int16_t n) {
    return DeleteMetatoolRecord(OtherTag::MetaRepeat, n, kRepeatCaptions);
}

int16_t METAREPEAT::Find(int16_t choice, int16_t start, bool skipLastUsed) {
    return FindMetatool<METAREPEAT>(OtherTag::MetaRepeat, start, skipLastUsed,
                                    [choice](const METAREPEAT& m) { return m.element == choice; });
}

// Smart shape.

bool METASHAPE::Load(int16_t n) {
    return ShapeWords::Load(*this, kShapeMetatoolTag, n);
}

int16_t METASHAPE::Find(int32_t toolId, int16_t style, int16_t start) {
    // Decided once from the requested tool, since a matching record has the same tool. For tools
    // outside the list the style argument is ignored.
    bool styled = false;
    for (int32_t tool : kStyledLineTools)
        styled = styled || tool == toolId;
    return FindMetatool<METASHAPE>(kShapeMetatoolTag, start, false, [=](const METASHAPE& m) {
        // An unknown stored type maps to 0, so without the test on toolId a search for tool 0
        // would match such records.
        return SmartShapeTypeToToolID(m.type) == toolId && toolId != 0 && (!styled || m.lineStyle == style);
    });
}

// Staff style.

bool METASTAFFSTYLE::Load(int16_t n) {
    return StaffStyleWords::Load(*this, kStaffStyleMetatoolTag, n);
}

bool METASTAFFSTYLE::Save(int16_t n) const {
    return StaffStyleWords::Save(*this, kStaffStyleMetatoolTag, n, kStaffStyleCaptions);
}

bool METASTAFFSTYLE::Delete(int16_t n) {
    return DeleteMetatoolRecord(kStaffStyleMetatoolTag, n, kStaffStyleCaptions);
}

int16_t METASTAFFSTYLE::Find(int16_t id, int16_t start, bool skipLastUsed) {
    return FindMetatool<METASTAFFSTYLE>(kStaffStyleMetatoolTag, start, skipLastUsed,
                                        [id](const METASTAFFSTYLE& m) { return m.style == id; });
}

// Time signature.

bool METATIMESIG::Load(int16_t n) {
    TimeSig halves[2];
    // The two time signatures are read straight into one incident, so together they must fill
    // exactly 12 bytes; a change in the size of TimeSig stops the build here.
    static_assert(sizeof halves == kMetatoolIncidentBytes);
    if (n <= 0 || !LoadOtherInci(OtherTag::MetaTimeSig, MetatoolCmper(n), 0, halves)) {
        time = TimeSig();
        display = TimeSig();
        return false;
    }
    // The order, actual first and displayed second, must match the array that Save builds.
    time = halves[0];
    display = halves[1];
    return true;
}

bool METATIMESIG::Save(int16_t n) const {
    const TimeSig halves[2] = {time, display};
    return SaveMetatoolRecord(OtherTag::MetaTimeSig, n, halves, sizeof halves, kTimeSigCaptions);
}

bool METATIMESIG::Delete(int16_t n) {
    METATIMESIG meta;
    // The composite records are reached through the stored time signatures, so they have to be
    // released while the metatool record can still be loaded. Once it is gone, nothing here would
    // lead to them.
    if (meta.Load(n)) {
        meta.time.DeleteCompositeRecords();
        meta.display.DeleteCompositeRecords();
    }
    return DeleteMetatoolRecord(OtherTag::MetaTimeSig, n, kTimeSigCaptions);
}

int16_t METATIMESIG::Find(const TimeSig& actual, const TimeSig& displayed, int16_t start) {
    return FindMetatool<METATIMESIG>(OtherTag::MetaTimeSig, start, false, [&](const METATIMESIG& m) {
        return m.time.Equals(actual) && m.display.Equals(displayed);
    });
}

// Tuplet.

bool METATUPLET::Load(int16_t n) {
    if (n <= 0)
        return false;
    // Read into a local first, so that a short or missing record leaves tuplet as it was.
    TupletDef read;
    if (LoadOtherMultiInci(OtherTag::MetaTuplet, MetatoolCmper(n), 0, &read, sizeof read) <
        static_cast<int>(sizeof read))
        return false;
    tuplet = read;
    return true;
}

bool METATUPLET::Save(int16_t n) const {
    // At 30 bytes the definition is over the 12-byte limit and takes the multi-incident branch of
    // SaveMetatoolRecord.
    return SaveMetatoolRecord(OtherTag::MetaTuplet, n, &tuplet, sizeof tuplet, kTupletCaptions);
}

bool METATUPLET::Delete(int16_t n) {
    return DeleteMetatoolRecord(OtherTag::MetaTuplet, n, kTupletCaptions);
}

int16_t METATUPLET::Find(const TupletDef& def, int16_t start) {
    return FindMetatool<METATUPLET>(OtherTag::MetaTuplet, start, false,
                                    [&def](const METATUPLET& m) { return TupletDef::IsEqual(m.tuplet, def); });
}

// The 0 for an unknown type is a result callers rely on: METASHAPE::Find uses it to reject
// records.
int32_t SmartShapeTypeToToolID(int16_t type) {
    for (const ShapeToolPair& pair : kShapeTools)
        if (pair.type == type)
            return pair.tool;
    return 0;
}

int16_t ToolIDToSmartShapeType(int32_t toolId) {
    for (const ShapeToolPair& pair : kShapeTools)
        if (pair.tool == toolId)
            return pair.type;
    return 0;
}
