/*
 * Stores chord suffixes as numbered sets of records and keeps the chords that refer to them in
 * step. A suffix id is the comparator of its elements, its playback notes and its fretboard group,
 * which copying, moving and deleting handle together. An element is addressed by its index k,
 * which SuffixElementIncident turns into a record position. Chords hold just the id, so
 * renumbering a suffix takes a walk over the document through ChangeChordsOfSuffix besides the
 * move of the records. Id 0 in a chord means no suffix, and as a starting value it puts the walks
 * before the first one.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"

#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kSuffixTag = OtherTag::ChordSuffix;
constexpr int16_t kSuffixNotesTag = OtherTag::ChordSuffixPlayback;
constexpr int kSuffixElementIncis = 2;
constexpr int kSuffixNotesPerIncident = 6;
constexpr int kMaxSuffixPlaybackNotes = 64;

uint16_t SuffixCmper(int16_t id) {
    return static_cast<uint16_t>(id);
}

// Element k takes incidents 2k and 2k + 1, so element 3 starts at incident 6. The bound keeps the
// second incident within int16_t: the highest k is 16382, at 32764 and 32765. On false, inci is
// left as it was.
bool SuffixElementIncident(int k, int16_t& inci) {
    if (k < 0 || k > (INT16_MAX - kSuffixElementIncis) / kSuffixElementIncis)
        return false;
    inci = static_cast<int16_t>(k * kSuffixElementIncis);
    return true;
}

// Walks the chords of the document, saving those the change alters; whether any did (or, with test only, whether
// any would).
template <typename Change> bool ChangeChordsOfSuffix(Change change, bool testOnly = false) {
    bool any = false;
    int16_t staff = 0, measure = 0;
    int n = 0;
    while (NextChord(staff, measure, n)) {
        ChordAssign chord;
        if (!chord.Load(staff, measure, n) || !change(chord))
            continue;
        any = true;
        // The change has edited just the loaded copy, so leaving before Save keeps the document as
        // it was.
        if (testOnly)
            break;
        chord.Save(staff, measure, n);
    }
    return any;
}

// The element font walk of the document-wide font maintenance.
bool WalkSuffixFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    int16_t id = 0;
    int k = 0;
    // NextSuffixElement advances id and k itself, so the continue statements below cannot stall
    // the walk.
    while (NextSuffixElement(id, k)) {
        ChordSuffix e;
        if (!LoadSuffixElement(e, id, k))
            continue;
        MENSORFONT font = e.Font();
        bool changed = false;
        // The result of visit tells whether the font counts as a hit; changed separately tells
        // whether it must be written back.
        if (!visit(font, changed))
            continue;
        any = true;
        if (changed) {
            e.SetFont(font);
            SaveSuffixElement(e, id, k);
        }
        if (stopAtFirst)
            break;
    }
    return any;
}

// The font-fretboard characters (Others Fretboard: a code point, then font, size and effects).
struct FontFretboardCharacter {
    int32_t symbol = 0;
    int16_t font = 0, size = 0;
    uint16_t efx = 0;
    int16_t zero = 0;
};
// One incident is read straight into this struct and written straight from it, so the sizes must
// agree; the member zero fills the last two bytes.
static_assert(sizeof(FontFretboardCharacter) == 12);

bool WalkFontFretboardFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    eOtherKey key;
    key.tag = OtherTag::Fretboard;
    key.cmper = 0;
    // Starts before incident 0, so that a record at comparator 0, incident 0 is visited too.
    key.inci = -1;
    while (NextOtherInci(key, OtherTag::Fretboard) && key.tag == OtherTag::Fretboard) {
        FontFretboardCharacter c;
        const auto cmper = static_cast<uint16_t>(key.cmper);
        if (!LoadOtherInci(OtherTag::Fretboard, cmper, key.inci, &c))
            continue;
        MENSORFONT font{c.font, c.size, c.efx};
        bool changed = false;
        if (!visit(font, changed))
            continue;
        any = true;
        if (changed) {
            c.font = font.font, c.size = font.size, c.efx = font.efx;
            SaveOtherInci(OtherTag::Fretboard, cmper, key.inci, &c);
        }
        if (stopAtFirst)
            break;
    }
    return any;
}

const GlobalReset suffixFontWalksRegistered(
    [] {
        RegisterFontWalk(OtherTag::ChordSuffix, WalkSuffixFonts);
        RegisterFontWalk(OtherTag::Fretboard, WalkFontFretboardFonts);
    },
    ResetRound::StartUp);

} // namespace

// The element is read into a local first, so a failed or partial read gives the caller a default
// element instead of a half-filled one. The count is set even when k is out of range.
bool LoadSuffixElement(ChordSuffix& element, int16_t suffix, int k, int* count) {
    if (count)
        *count = CountSuffixElements(suffix);
    int16_t inci = 0;
    ChordSuffix read;
    const bool loaded =
        SuffixElementIncident(k, inci) &&
        LoadOtherIncis(kSuffixTag, SuffixCmper(suffix), inci, kSuffixElementIncis, &read) == kSuffixElementIncis;
    element = loaded ? read : ChordSuffix();
    return loaded;
}

bool SaveSuffixElement(const ChordSuffix& element, int16_t suffix, int k) {
    int16_t inci = 0;
    return SuffixElementIncident(k, inci) &&
           SaveOtherIncis(kSuffixTag, SuffixCmper(suffix), inci, kSuffixElementIncis, &element);
}

// Turns the first incident appended back into an element index: incident 6 gives element 3. The
// result is -1 when nothing was appended.
int AppendSuffixElement(const ChordSuffix& element, int16_t suffix) {
    const int first = AppendOtherIncis(kSuffixTag, SuffixCmper(suffix), kSuffixElementIncis, &element);
    return first < 0 ? -1 : first / kSuffixElementIncis;
}

bool SuffixElementExists(int16_t suffix, int k) {
    int16_t inci = 0;
    return SuffixElementIncident(k, inci) && OtherInciExists(kSuffixTag, SuffixCmper(suffix), inci);
}

int CountSuffixElements(int16_t suffix) {
    return CountOtherIncis(kSuffixTag, SuffixCmper(suffix)) / kSuffixElementIncis;
}

bool DeleteSuffixElement(int16_t suffix, int k) {
    int16_t inci = 0;
    return SuffixElementIncident(k, inci) &&
           DeleteOtherIncis(kSuffixTag, SuffixCmper(suffix), inci, kSuffixElementIncis);
}

// Removes the elements alone: playback notes, fretboards and the ids in chords stay. DeleteSuffix
// is the one that removes the whole suffix and closes the gap.
bool DeleteSuffixElements(int16_t suffix) {
    if (!SuffixExists(suffix))
        return false;
    DeleteOtherRecords(kSuffixTag, SuffixCmper(suffix));
    return true;
}

bool SuffixExists(int16_t suffix) {
    return OtherInciExists(kSuffixTag, SuffixCmper(suffix), 0);
}

// Takes the lowest free id, filling gaps: with 1, 2 and 4 in use it gives 3. 0 means that no id is
// free, so callers must test for it before storing anything.
int16_t NewSuffixID() {
    for (int16_t id = 1; id <= kLastSuffixID; ++id)
        if (!SuffixExists(id))
            return id;
    return 0;
}

int16_t LastSuffixID() {
    int16_t last = 0;
    for (int16_t id = 0; NextSuffixID(id);)
        last = id;
    return last;
}

// Ignores gaps, unlike NewSuffixID: with 1, 2 and 4 in use it gives 5. The result is not checked
// against kLastSuffixID.
int16_t SuffixIDAboveLast() {
    return static_cast<int16_t>(LastSuffixID() + 1);
}

bool NextSuffixID(int16_t& id) {
    eOtherKey key;
    key.tag = kSuffixTag;
    key.cmper = id;
    // The highest incident puts the key behind the records of id itself, so the next one found
    // belongs to a later suffix. In PreviousSuffixID incident 0 does the same in the other
    // direction.
    key.inci = 0x7FFF;
    while (NextOtherInci(key, kSuffixTag) && key.tag == kSuffixTag) {
        if (key.cmper > id && key.cmper <= kLastSuffixID) {
            id = key.cmper;
            return true;
        }
    }
    return false;
}

bool PreviousSuffixID(int16_t& id) {
    eOtherKey key;
    key.tag = kSuffixTag;
    key.cmper = id;
    key.inci = 0;
    while (PreviousOtherInci(key, kSuffixTag) && key.tag == kSuffixTag) {
        if (key.cmper < id && key.cmper >= 1) {
            id = key.cmper;
            return true;
        }
    }
    return false;
}

// Steps to the next element of the suffix, or to element 0 of the next suffix when there is none.
// Start with id 0; at the end id and k keep their values.
bool NextSuffixElement(int16_t& id, int& k) {
    if (id > 0 && SuffixElementExists(id, k + 1)) {
        ++k;
        return true;
    }
    int16_t next = id;
    if (!NextSuffixID(next))
        return false;
    id = next, k = 0;
    return true;
}

bool PreviousSuffixElement(int16_t& id, int& k) {
    if (id > 0 && k > 0 && SuffixElementExists(id, k - 1)) {
        --k;
        return true;
    }
    // Without a current suffix the walk starts above the highest id, so the first step lands on
    // the last element of the last suffix.
    int16_t previous = id > 0 ? id : static_cast<int16_t>(kLastSuffixID + 1);
    if (!PreviousSuffixID(previous))
        return false;
    id = previous;
    k = std::max(CountSuffixElements(previous) - 1, 0);
    return true;
}

// The target is emptied before the copy, so from and to must differ. Chords are not touched.
bool CopySuffix(int16_t from, int16_t to) {
    DeleteOtherRecords(kSuffixTag, SuffixCmper(to));
    DeleteOtherRecords(kSuffixNotesTag, SuffixCmper(to));
    CopyOtherCmper(kSuffixTag, SuffixCmper(from), SuffixCmper(to));
    CopyOtherCmper(kSuffixNotesTag, SuffixCmper(from), SuffixCmper(to));
    CopyFretGroup(SuffixCmper(from), SuffixCmper(to));
    return true;
}

// Moves the records only; chords that hold the old id must be renumbered separately, as
// DeleteSuffix and SwapSuffixes do.
bool MoveSuffix(int16_t from, int16_t to) {
    DeleteOtherRecords(kSuffixTag, SuffixCmper(to));
    DeleteOtherRecords(kSuffixNotesTag, SuffixCmper(to));
    MoveOtherCmper(kSuffixTag, SuffixCmper(from), SuffixCmper(to));
    MoveOtherCmper(kSuffixNotesTag, SuffixCmper(from), SuffixCmper(to));
    MoveFretGroup(SuffixCmper(from), SuffixCmper(to));
    return true;
}

int16_t DuplicateSuffix(int16_t id) {
    const int16_t copy = NewSuffixID();
    if (copy != 0)
        CopySuffix(id, copy);
    return copy;
}

// Closes the gap left by the suffix. Deleting 3 of 1 to 5 turns 4 into 3 and 5 into 4, in the
// chords first and then in the records. Chords that hold id itself are not changed here.
void DeleteSuffix(int16_t id) {
    ShiftSuffixInChords(static_cast<int16_t>(id + 1), -1);
    DeleteOtherRecords(kSuffixTag, SuffixCmper(id));
    DeleteOtherRecords(kSuffixNotesTag, SuffixCmper(id));
    DeleteFretGroup(SuffixCmper(id));
    // Goes upward, so each target has just been vacated, by the deletion or by the previous move.
    for (int16_t above = id; NextSuffixID(above);)
        MoveSuffix(above, static_cast<int16_t>(above - 1)), above = static_cast<int16_t>(above - 1);
}

// Does nothing when there is no free id for the temporary copy.
void SwapSuffixes(int16_t a, int16_t b) {
    const int16_t t = NewSuffixID();
    if (t == 0)
        return;
    CopySuffix(b, t);
    // The temporary id keeps the two groups of chords apart; changing a to b directly would merge
    // them. With a = 2, b = 5 and t = 9, chords go 5 to 9, then 2 to 5, then 9 to 2.
    ReplaceSuffixInChords(b, t);
    ReplaceSuffixInChords(a, b);
    ReplaceSuffixInChords(t, a);
    MoveSuffix(a, b);
    MoveSuffix(t, a);
    DeleteSuffix(t);
}

// Compares the elements over their first kComparedBytes bytes, then the playback notes. Fretboards
// are not compared, so suffixes that differ only there count as equal.
bool SuffixesEqual(int16_t a, int16_t b) {
    int k = 0;
    for (;; ++k) {
        ChordSuffix ea, eb;
        if (!LoadSuffixElement(ea, a, k))
            break;
        if (!LoadSuffixElement(eb, b, k) || std::memcmp(&ea, &eb, ChordSuffix::kComparedBytes) != 0)
            return false;
    }
    // Here k is the first index a lacks; an element of b at that place means b is longer.
    if (SuffixElementExists(b, k))
        return false;
    int16_t i = 0;
    for (;; ++i) {
        int16_t na[kSuffixNotesPerIncident] = {}, nb[kSuffixNotesPerIncident] = {};
        if (!LoadOtherInci(kSuffixNotesTag, SuffixCmper(a), i, na))
            break;
        if (!LoadOtherInci(kSuffixNotesTag, SuffixCmper(b), i, nb) || std::memcmp(na, nb, sizeof na) != 0)
            return false;
    }
    return !OtherInciExists(kSuffixNotesTag, SuffixCmper(b), i);
}

bool ReplaceSuffixInChords(int16_t a, int16_t b) {
    return ChangeChordsOfSuffix([&](ChordAssign& c) {
        if (c.suffix != a)
            return false;
        c.suffix = b;
        return true;
    });
}

bool ResetChordSuffixFlags() {
    constexpr uint16_t kSuffixFlags = ChordAssign::kShowSuffix | ChordAssign::kPlayChord;
    // The defaults come from a freshly constructed ChordAssign, so they follow its initial values.
    // The other bits of showPlay are preserved below.
    const uint16_t defaults = ChordAssign().showPlay & kSuffixFlags;
    return ChangeChordsOfSuffix([&](ChordAssign& c) {
        if ((c.showPlay & kSuffixFlags) == defaults)
            return false;
        c.showPlay = static_cast<uint16_t>((c.showPlay & ~kSuffixFlags) | defaults);
        return true;
    });
}

bool SuffixUsedByChords(int16_t a) {
    return ChangeChordsOfSuffix([&](ChordAssign& c) { return c.suffix == a; }, true);
}

bool ShiftSuffixInChords(int16_t from, int16_t delta) {
    return ChangeChordsOfSuffix([&](ChordAssign& c) {
        // 0 marks a chord without a suffix and must stay 0, even when from is 0 or less.
        if (c.suffix < from || c.suffix == 0)
            return false;
        c.suffix = static_cast<int16_t>(c.suffix + delta);
        return true;
    });
}

bool ClearSuffixInChords(int16_t a) {
    return ReplaceSuffixInChords(a, 0);
}

// Notes are packed six to an incident, and a zero word ends the list. A list that fills its last
// incident has no zero and ends at the missing next incident instead.
int LoadSuffixPlaybackNotes(int16_t suffix, int16_t* offsets, int max) {
    int count = 0;
    for (int16_t i = 0; count < max; ++i) {
        int16_t words[kSuffixNotesPerIncident] = {};
        if (!LoadOtherInci(kSuffixNotesTag, SuffixCmper(suffix), i, words))
            break;
        for (int w = 0; w < kSuffixNotesPerIncident && count < max; ++w) {
            if (words[w] == 0)
                return count;
            offsets[count++] = words[w];
        }
    }
    return count;
}

// Replaces the stored list, so a count of 0 just clears it. Since zero is the terminator, the list
// is cut at the first zero offset, and at 64 notes. Eight notes make two incidents, the second
// with two notes and four zeros.
bool SaveSuffixPlaybackNotes(int16_t suffix, const int16_t* offsets, int count) {
    DeleteOtherRecords(kSuffixNotesTag, SuffixCmper(suffix));
    count = std::min(count, kMaxSuffixPlaybackNotes);
    int n = 0;
    while (n < count && offsets[n] != 0)
        ++n;
    bool ok = true;
    for (int at = 0; at < n; at += kSuffixNotesPerIncident) {
        int16_t words[kSuffixNotesPerIncident] = {};
        std::copy(offsets + at, offsets + std::min(n, at + kSuffixNotesPerIncident), words);
        // The append stands before the && so that later incidents are still written after one has
        // failed.
        ok = AppendOtherInci(kSuffixNotesTag, SuffixCmper(suffix), words) >= 0 && ok;
    }
    return ok;
}

char ChordFlatCharacter() {
    return static_cast<char>(GetMusicCharacters()[symChordFlat] & 0xFF);
}

char ChordSharpCharacter() {
    return static_cast<char>(GetMusicCharacters()[symChordSharp] & 0xFF);
}

// Writes the prefixes of an element in a fixed order, then its number or character: a flat prefix
// with the number 9 gives the flat character and "9". Text that does not fit is cut but still
// terminated. With a size of 0 or less the buffer is not touched.
int SuffixPlainText(int16_t suffix, char* buffer, int size) {
    if (size <= 0)
        return 0;
    int length = 0;
    const auto put = [&](char c) {
        // Keeps the last byte for the terminating zero.
        if (length >= size - 1)
            return false;
        buffer[length++] = c;
        return true;
    };
    bool room = true;
    const int count = CountSuffixElements(suffix);
    for (int k = 0; k < count && room; ++k) {
        ChordSuffix e;
        if (!LoadSuffixElement(e, suffix, k))
            break;
        if (e.IsEmpty())
            continue;
        if (e.flags & ChordSuffix::kFlatPrefix)
            room = put(ChordFlatCharacter());
        if (room && (e.flags & ChordSuffix::kSharpPrefix))
            room = put(ChordSharpCharacter());
        if (room && (e.flags & ChordSuffix::kPlusPrefix))
            room = put('+');
        if (room && (e.flags & ChordSuffix::kMinusPrefix))
            room = put('-');
        if (!room)
            break;
        if (e.flags & ChordSuffix::kNumber) {
            char digits[8];
            // Read as unsigned 16 bits, the number has at most five digits (65535), which fits the
            // eight bytes.
            std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(static_cast<uint16_t>(e.charLow)));
            for (const char* c = digits; *c && room; ++c)
                if (!(room = put(*c)))
                    ReportBufferOverrun(size);
        } else {
            room = put(static_cast<char>(e.charLow & 0xFF));
        }
    }
    buffer[length] = 0;
    return length;
}
