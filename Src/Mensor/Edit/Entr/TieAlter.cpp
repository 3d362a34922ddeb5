/*
 * Stores and interprets the words that alter one tie, kept in the detail store under the tie's
 * entry, with one tag for start records and another for end records. The store works in incidents
 * and a record takes three, so lookups step by three and tell records apart by the note id in word
 * 0. Loading also fills in the entry, note and end, and Save later uses them as its key. The
 * setters change only the words in memory, so nothing reaches the store until a save method runs.
 * Offsets and contour words count only while their active bits are set.
 */
#include "Mensor/Edit/Entr/TieAlter.h"

#include "Mensor/Edit/Entr/EntryDetailGroups.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

constexpr int16_t kOldFraction = 512;

uint16_t DirectionBits(int direction) {
    return direction < 0 ? TieAlter::kStoredUnder : direction > 0 ? TieAlter::kStoredOver : uint16_t(0);
}

// The stored direction of a connection word: -1, 1, or 0 when neither or both bits are set.
int StoredDirection(uint16_t word) {
    bool under = word & TieAlter::kStoredUnder, over = word & TieAlter::kStoredOver;
    return under == over ? 0 : under ? -1 : 1;
}

} // namespace

// The table is searched in the column of the given direction, so -1 with type 5 gives type 6 and
// direction 1, while 1 with type 5 finds nothing and fails. A direction of 0 fails before either
// output is written. An unknown type fails after newDirection has been set, so the outputs are
// meaningful only when the result is true.
bool MirrorConnection(int direction, int type, int& newType, int& newDirection) {
    static constexpr int kUnderToOver[][2] = {{5, 6}, {9, 10}, {11, 13}, {12, 14}};
    if (direction != -1 && direction != 1)
        return false;
    newDirection = -direction;
    for (const auto& pair : kUnderToOver) {
        if (type == pair[direction < 0 ? 0 : 1]) {
            newType = pair[direction < 0 ? 1 : 0];
            return true;
        }
    }
    // The beside-the-note, dots, stem-side and system-edge connections are the same either way.
    static constexpr int kSameEitherWay[] = {1, 2, 3, 4, 7, 8, 15, 16};
    if (std::find(std::begin(kSameEitherWay), std::end(kSameEitherWay), type) == std::end(kSameEitherWay))
        return false;
    newType = type;
    return true;
}

int16_t TieAlter::TagFor(int16_t end) {
    return end == kTieAlterEndSelector ? DetailTag::TieAlterEnd : DetailTag::TieAlterStart;
}

// Unlike Clear, this keeps the entry, note and end that Save uses as its key.
void TieAlter::ClearWords() {
    for (int16_t& word : w)
        word = 0;
}

// A negative index or a record with fewer than three readable incidents clears the whole object,
// key included, so no earlier alteration stays behind after a failure.
bool TieAlter::LoadAt(int32_t entry, int16_t inci, int16_t end) {
    TieAlter read;
    if (inci < 0 || LoadEntryDetailIncis(TagFor(end), entry, inci, kTieAlterIncis, read.w) != kTieAlterIncis) {
        Clear();
        return false;
    }
    *this = read;
    // The key is set after the assignment because copying the local object resets these fields to
    // zero.
    entryNumber = entry;
    endSelector = end;
    noteID = w[NoteId];
    return true;
}

// Only the first incident of each group is read to compare the note id, and the full record is
// loaded on a match. An incomplete group at the end is ignored: with 7 incidents the groups at 0
// and 3 are tried. The first match wins if a note has several records. The SHRT_MAX limit keeps
// the index within int16_t. When nothing is found the object is cleared.
int TieAlter::Find(int32_t entry, int16_t noteId, int16_t end) {
    const int16_t tag = TagFor(end);
    const int count = CountEntryDetailIncis(tag, entry);
    for (int inci = 0; inci + kTieAlterIncis <= count && inci <= SHRT_MAX - kTieAlterIncis; inci += kTieAlterIncis) {
        int16_t first[kTieAlterWords / kTieAlterIncis];
        if (!LoadEntryDetailInci(tag, entry, static_cast<int16_t>(inci), first) || first[NoteId] != noteId)
            continue;
        if (!LoadAt(entry, static_cast<int16_t>(inci), end))
            break;
        return inci;
    }
    Clear();
    return -1;
}

bool TieAlter::Save() {
    return SaveFor(entryNumber, noteID, endSelector);
}

// Overwrites the note's existing record or appends a new one, so saving repeatedly does not add
// duplicates. The key fields change only on success, but word 0 takes the note id even when the
// save fails.
bool TieAlter::SaveFor(int32_t entry, int16_t noteId, int16_t end) {
    w[NoteId] = noteId;
    // The search needs its own object, because Find overwrites the one it is called on and would
    // destroy the words to be saved.
    TieAlter existing;
    int at = existing.Find(entry, noteId, end);
    bool saved = at >= 0 ? SaveAt(entry, static_cast<int16_t>(at), end)
                         : AppendEntryDetailIncis(TagFor(end), entry, kTieAlterIncis, w) >= 0;
    if (saved) {
        entryNumber = entry;
        noteID = noteId;
        endSelector = end;
    }
    return saved;
}

// The words go out as they stand, word 0 included, so the caller must have put the right note id
// there.
bool TieAlter::SaveAt(int32_t entry, int16_t inci, int16_t end) const {
    return inci >= 0 && SaveEntryDetailIncis(TagFor(end), entry, inci, kTieAlterIncis, w);
}

bool TieAlter::Delete(int32_t entry, int16_t noteId, int16_t end) {
    TieAlter found;
    int at = found.Find(entry, noteId, end);
    return at >= 0 && DeleteEntryDetailIncis(TagFor(end), entry, static_cast<int16_t>(at), kTieAlterIncis);
}

// Loading first makes sure that a full record can be read at the index. The index must be the
// first incident of a group, as Find returns it.
bool TieAlter::DeleteAt(int32_t entry, int16_t inci, int16_t end) {
    TieAlter found;
    return found.LoadAt(entry, inci, end) && DeleteEntryDetailIncis(TagFor(end), entry, inci, kTieAlterIncis);
}

bool TieAlter::DeleteAll(int32_t entry, int16_t end) {
    return DeleteEntryDetailIncis(TagFor(end), entry, 0, kInciToEnd);
}

// The store's walk counts groups, while callers count incidents, so the index is converted both
// ways: incident 3 goes in as group 1, and group 2 comes back as incident 6.
bool TieAlter::Next(int32_t& entry, int16_t& inci, int16_t end) {
    int16_t group = static_cast<int16_t>(inci / kTieAlterIncis);
    if (!NextEntryDetailGroup(TagFor(end), kTieAlterIncis, entry, group))
        return false;
    inci = static_cast<int16_t>(group * kTieAlterIncis);
    return true;
}

bool TieAlter::AnyExists() {
    for (int16_t end : {kTieAlterStartSelector, kTieAlterEndSelector}) {
        int32_t entry = 0;
        int16_t inci = 0;
        if (Next(entry, inci, end))
            return true;
    }
    return false;
}

void TieAlter::ResetPlacement() {
    for (int word : {StartX, EndX, StartY, EndY, FirstInset, FirstHeight, SecondInset, SecondHeight})
        w[word] = 0;
    // The stored direction bits of both connection words survive, as do the overrides and the flag
    // word.
    for (int word : {StartConnection, EndConnection})
        PutU(word, static_cast<uint16_t>(U(word) & ~(kConnectionTypeMask | kOffsetsActive)));
    PutU(ContourFlags, static_cast<uint16_t>(U(ContourFlags) & ~(kContourActive | kInsetsAreDistances)));
}

// Gives all five types an explicit value, so OverrideOn no longer consults the options for this
// tie. The override word becomes 0x017D.
void TieAlter::SetConvertedOverrides() {
    SetOverride(TieOverride::PlaceByStems, 2);
    SetOverride(TieOverride::AfterSingleDot, 1);
    SetOverride(TieOverride::AfterDots, 1);
    SetOverride(TieOverride::SecondAware, 2);
    SetOverride(TieOverride::StemSideStart, 2);
}

// The note id is skipped because it only identifies the record. Any direction or break flag makes
// the alteration count as not empty, even without offsets.
bool TieAlter::IsEmpty() const {
    for (int word = StartX; word < kTieAlterWords; ++word)
        if (word != Unused && w[word] != 0)
            return false;
    return true;
}

// Under is stored as both bits and over as kDirectionSet alone. Any value other than -1 and 1
// clears both, which GetDirection reports as 0.
void TieAlter::SetDirection(int direction) {
    uint16_t flags = static_cast<uint16_t>(U(Flags) & ~(kUnder | kDirectionSet));
    if (direction == -1)
        flags |= kUnder | kDirectionSet;
    else if (direction == 1)
        flags |= kDirectionSet;
    PutU(Flags, flags);
}

int TieAlter::GetDirection() const {
    if (!(U(Flags) & kDirectionSet))
        return 0;
    return (U(Flags) & kUnder) ? -1 : 1;
}

// Packs three states into two bits: 1 sets both, 2 sets only the overridden bit, and any other
// value clears both. The other bits of the word are kept.
bool TieAlter::SetFlagPair(uint16_t& word, uint16_t overridden, uint16_t on, int v) {
    word = static_cast<uint16_t>(word & ~(overridden | on));
    if (v == 1)
        word |= overridden | on;
    else if (v == 2)
        word |= overridden;
    return true;
}

int TieAlter::GetFlagPair(uint16_t word, uint16_t overridden, uint16_t on) {
    if (!(word & overridden))
        return 0;
    return (word & on) ? 1 : 2;
}

void TieAlter::SetBreakSecond(int v) {
    uint16_t flags = U(Flags);
    SetFlagPair(flags, kBreakSecondOverridden, kBreakSecondOn, v);
    PutU(Flags, flags);
}

int TieAlter::GetBreakSecond() const {
    return GetFlagPair(U(Flags), kBreakSecondOverridden, kBreakSecondOn);
}

void TieAlter::SetBreakFirst(int v) {
    uint16_t flags = U(Flags);
    SetFlagPair(flags, kBreakFirstOverridden, kBreakFirstOn, v);
    PutU(Flags, flags);
}

int TieAlter::GetBreakFirst() const {
    return GetFlagPair(U(Flags), kBreakFirstOverridden, kBreakFirstOn);
}

// Each type owns two neighbouring bits, the overridden bit below the on bit, so type 3 uses 0x40
// and 0x80. A type out of range reads as not overridden.
int TieAlter::GetOverride(int type) const {
    if (type < 0 || type >= kTieOverrideTypes)
        return 0;
    return GetFlagPair(U(Overrides), static_cast<uint16_t>(1u << (2 * type)), static_cast<uint16_t>(2u << (2 * type)));
}

void TieAlter::SetOverride(int type, int v) {
    if (type < 0 || type >= kTieOverrideTypes)
        return;
    uint16_t word = U(Overrides);
    SetFlagPair(word, static_cast<uint16_t>(1u << (2 * type)), static_cast<uint16_t>(2u << (2 * type)), v);
    PutU(Overrides, word);
}

namespace {
bool OptionOfOverride(int type) {
    switch (type) {
    case TieOverride::PlaceByStems:
        return TieOptions::Flag(TieOpt::PlaceByStems);
    case TieOverride::AfterSingleDot:
        return TieOptions::Flag(TieOpt::AfterSingleDot);
    case TieOverride::AfterDots:
        return TieOptions::Flag(TieOpt::AfterDots);
    case TieOverride::SecondAware:
        // This option is a word and not a flag, and only the value 3 counts as on.
        return TieOptions::Word(TieOpt::SecondAware) == 3;
    case TieOverride::StemSideStart:
        return TieOptions::Flag(TieOpt::StemSideStart);
    default:
        return false;
    }
}
} // namespace

// Afterwards later changes to the options no longer affect this tie.
void TieAlter::FillOverridesFromOptions() {
    for (int type = 0; type < kTieOverrideTypes; ++type)
        if (GetOverride(type) == 0)
            SetOverride(type, OptionOfOverride(type) ? 1 : 2);
}

bool TieAlter::OverrideOn(int type) const {
    int v = GetOverride(type);
    return v == 0 ? OptionOfOverride(type) : v == 1;
}

// A stored direction of 0 fits either direction when not mirrored, but can never match mirrored
// because MirrorConnection refuses it. Stored as under with type 5, the mirrored test matches an
// end that now uses type 6 on a tie that goes over.
bool TieAlter::ConnectionMatches(int direction, bool mirror, const TieEnds& ends, bool isStart) const {
    uint16_t word = U(isStart ? StartConnection : EndConnection);
    int type = word & kConnectionTypeMask;
    int stored = StoredDirection(word);
    if (mirror) {
        int newType = 0, newDirection = 0;
        if (!MirrorConnection(stored, type, newType, newDirection))
            return false;
        type = newType;
        stored = newDirection;
    }
    int current = isStart ? ends.startConnection : ends.endConnection;
    return type == current && (stored == 0 || stored == direction);
}

bool TieAlter::GetEndOffset(bool isStart, const TieEnds& ends, int direction, int& dx, int& dy) const {
    if (!(U(isStart ? StartConnection : EndConnection) & kOffsetsActive))
        return false;
    int x = w[isStart ? StartX : EndX], y = w[isStart ? StartY : EndY];
    if (ConnectionMatches(direction, false, ends, isStart)) {
        dx = x, dy = y;
        return true;
    }
    // A tie that has turned since the offset was stored gets it with y negated: (4, 10) becomes
    // (4, -10). When neither test matches, dx and dy stay untouched.
    if (ConnectionMatches(direction, true, ends, isStart)) {
        dx = x, dy = -y;
        return true;
    }
    return false;
}

// Rewrites the words in place, adding the old settings to them, so it must run only once per
// record. endSelector must already be right, because it decides which old words make up the
// insets.
void TieAlter::ConvertOldOffsets(const OldTieSettings& old, int16_t oldInsetMode, int direction, bool hasDots) {
    const int16_t* o = old.words;
    auto s16 = [](int v) { return static_cast<int16_t>(v); };
    // The old height is taken before both height words are overwritten. With a height of 10, o[0]
    // = 6, o[10] = 1 and o[12] = 2, mode 1 gives 16 twice and the other modes give 17 and 18.
    const int h = w[FirstHeight];
    uint16_t contour = U(ContourFlags);
    if (h != 0) {
        contour |= kContourActive;
        if (oldInsetMode == 1) {
            w[FirstHeight] = w[SecondHeight] = s16(h + o[0]);
            w[FirstInset] = w[SecondInset] = kOldFraction;
            contour = static_cast<uint16_t>(contour & ~kInsetsAreDistances);
        } else {
            const bool endRecord = endSelector == kTieAlterEndSelector;
            w[FirstHeight] = s16(h + o[0] + o[10]);
            w[SecondHeight] = s16(h + o[0] + o[12]);
            w[FirstInset] = s16(endRecord ? o[15] - o[4] : o[8] - o[4]);
            w[SecondInset] = s16(endRecord ? o[6] + o[15] : o[6] - o[9]);
            contour |= kInsetsAreDistances;
        }
    } else {
        contour = static_cast<uint16_t>(contour & ~(kContourActive | kInsetsAreDistances));
        w[FirstInset] = w[FirstHeight] = w[SecondInset] = w[SecondHeight] = 0;
    }
    PutU(ContourFlags, contour);

    // A direction of 0 takes the placements for under, but DirectionBits then stores no direction.
    const bool over = direction > 0;
    auto convertEnd = [&](int xWord, int yWord, int connection, int16_t type, int placement) {
        if (w[xWord] == 0 && w[yWord] == 0) {
            PutU(connection, static_cast<uint16_t>(U(connection) & ~kOffsetsActive));
            return false;
        }
        uint16_t word = static_cast<uint16_t>(U(connection) & ~(kConnectionTypeMask | kStoredUnder | kStoredOver));
        PutU(connection, static_cast<uint16_t>(word | type | kOffsetsActive | DirectionBits(direction)));
        TiePlacementOffset p = TieOptions::Placement(placement);
        w[xWord] = s16(w[xWord] + p.x);
        w[yWord] = s16(w[yWord] + p.y);
        return true;
    };
    // Both results are stored before they are combined, since calling the second inside the ||
    // would skip the end whenever the start had an offset.
    bool start = convertEnd(StartX, StartY, StartConnection,
                            hasDots ? TieConnection::AfterDots : TieConnection::EntryRight, over ? 0 : 2);
    bool end = convertEnd(EndX, EndY, EndConnection, TieConnection::EntryLeft, over ? 1 : 3);
    if (start || end)
        SetConvertedOverrides();
    else
        w[Overrides] = 0;
}
