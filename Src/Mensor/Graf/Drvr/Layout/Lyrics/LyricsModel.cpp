/*
 * Keeps the lyric being edited, its kind, number and syllable, in one stored record, and reads,
 * changes and walks the assignments that tie syllables to entries. Each setter of the current
 * lyric loads the record, changes it and stores it through StoreCurrentLyricRecord, which then
 * calls the listener. AddLyricAssignment and RemoveLyricAssignment refresh the entry's Lyrics
 * flag; the walks test that flag before reading assignments, so one stored without them can stay
 * unseen. Stepping follows the entry chain, then finds the measure by loading frames, and changes
 * the caller's position only on success.
 */
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>

namespace {

constexpr int16_t kModelLyricTags[] = {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign,
                                       DetailTag::SectionLyricAssign};
constexpr uint16_t kModelLyricNumberMask = 0x0FFF;
constexpr uint32_t kLastLyricSeparator = 32;

CurrentLyricListener currentLyricListener = nullptr;
const GlobalReset lyricsModelReset([] { currentLyricListener = nullptr; });

CurrentLyricRecord LoadCurrentLyricRecord() {
    CurrentLyricRecord record;
    LoadCurrentLyric(record);
    return record;
}

// Stores the record in an edit of its own and tells the listener.
void StoreCurrentLyricRecord(const CurrentLyricRecord& record, bool syllableOnly) {
    SaveCurrentLyric(record);
    // Called after the save, so a listener that reads the current lyric gets the new values.
    if (currentLyricListener)
        currentLyricListener(syllableOnly);
}

} // namespace

bool IsLyricSeparator(uint32_t c, bool smartWordExtensions) {
    return c <= kLastLyricSeparator || c == u'-' || (smartWordExtensions && c == u'_');
}

bool IsLyricSeparator(uint32_t c) {
    return IsLyricSeparator(c, GetDocOptions().smartWordExtensions);
}

int16_t LyricTextTagOf(int16_t assignTag) {
    switch (assignTag) {
    case DetailTag::ChorusLyricAssign:
    case DetailTag::OldChorusLyricAssign:
        return TextTag::Chorus;
    case DetailTag::SectionLyricAssign:
    case DetailTag::OldSectionLyricAssign:
        return TextTag::Section;
    default:
        return TextTag::Verse;
    }
}

int16_t LyricFontSlot(int16_t assignTag) {
    switch (assignTag) {
    case DetailTag::ChorusLyricAssign:
        return LyricKind::kChorusFontSlot;
    case DetailTag::SectionLyricAssign:
        return LyricKind::kSectionFontSlot;
    default:
        return LyricKind::kVerseFontSlot;
    }
}

int16_t CurrentLyricTag() {
    CurrentLyricRecord record = LoadCurrentLyricRecord();
    return ResetCurrentLyric(record);
}

int16_t CurrentLyricTextTag() {
    return LyricTextTagOf(CurrentLyricTag());
}

int16_t CurrentLyricNumber() {
    return LoadCurrentLyricRecord().number;
}

int16_t CurrentSyllable() {
    return LoadCurrentLyricRecord().third;
}

void SetCurrentLyricTag(int16_t tag) {
    CurrentLyricRecord record = LoadCurrentLyricRecord();
    record.tag = tag;
    // third holds the syllable; it goes back to the first, as the old place belonged to another
    // text.
    record.third = 1;
    StoreCurrentLyricRecord(record, false);
}

void SetCurrentLyricNumber(int16_t number) {
    CurrentLyricRecord record = LoadCurrentLyricRecord();
    record.number = number;
    record.third = 1;
    StoreCurrentLyricRecord(record, false);
}

void SetCurrentSyllable(int16_t syllable) {
    CurrentLyricRecord record = LoadCurrentLyricRecord();
    // Setting the same syllable neither saves nor calls the listener, unlike the other setters,
    // which do both even when nothing differs.
    if (record.third == syllable)
        return;
    record.third = syllable;
    StoreCurrentLyricRecord(record, true);
}

void SetCurrentLyric(int16_t number, int16_t tag) {
    CurrentLyricRecord record = LoadCurrentLyricRecord();
    record.tag = tag;
    record.number = number;
    record.third = 1;
    StoreCurrentLyricRecord(record, false);
}

CurrentLyricListener SetCurrentLyricListener(CurrentLyricListener listener) {
    const CurrentLyricListener before = currentLyricListener;
    currentLyricListener = listener;
    return before;
}

bool HasAnyLyricAssignment(int16_t tag) {
    eDetailKey key;
    key.tag = key.cmper1 = key.cmper2 = 0;
    return NextEntryDetailInci(key, tag);
}

bool EntryHasAnyLyricAssignment(int32_t entry) {
    return std::any_of(std::begin(kModelLyricTags), std::end(kModelLyricTags),
                       [&](int16_t tag) { return CountLyricAssignments(tag, entry) > 0; });
}

// The flag covers all three kinds: removing an entry's last verse assignment leaves it set while a
// chorus or section one remains. The entry is saved only when the flag really changes.
void UpdateEntryLyricFlag(int32_t entry) {
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return;
    const bool has = EntryHasAnyLyricAssignment(entry);
    const uint32_t flags = has ? record.flags | EntryFlag::Lyrics : record.flags & ~EntryFlag::Lyrics;
    if (flags != record.flags) {
        record.flags = flags;
        SaveEntry(record);
    }
}

bool AddLyricAssignment(int16_t tag, int32_t entry, const LyricAssign& record) {
    if (!EntryExists(entry) || !AppendLyricAssignment(tag, entry, record))
        return false;
    UpdateEntryLyricFlag(entry);
    return true;
}

bool RemoveLyricAssignment(int16_t tag, int32_t entry, int16_t k) {
    const bool removed = DeleteLyricAssignment(tag, entry, k);
    if (removed)
        UpdateEntryLyricFlag(entry);
    return removed;
}

int16_t AssignmentLyricNumber(const LyricAssign& a) {
    return static_cast<int16_t>(static_cast<uint16_t>(a.words[0]) & kModelLyricNumberMask);
}

// The number takes the low twelve bits of the first word and the upper four are kept, so 0x3005
// given number 7 becomes 0x3007.
void SetAssignmentLyricNumber(LyricAssign& a, int16_t number) {
    a.words[0] = static_cast<int16_t>((static_cast<uint16_t>(a.words[0]) & ~kModelLyricNumberMask) |
                                      (static_cast<uint16_t>(number) & kModelLyricNumberMask));
}

bool IsLyricAssignTag(int16_t tag) {
    return tag == DetailTag::VerseLyricAssign || tag == DetailTag::ChorusLyricAssign ||
           tag == DetailTag::SectionLyricAssign;
}

// Gives the index of the first match, or -1 with out left as it was.
int16_t FindLyricAssignment(int16_t tag, int32_t entry, int16_t number, LyricAssign* out) {
    LyricAssign a;
    for (int16_t k = 0; LoadLyricAssignment(tag, entry, k, a, nullptr); ++k)
        if (AssignmentLyricNumber(a) == number) {
            if (out)
                *out = a;
            return k;
        }
    return -1;
}

bool FrameHoldsEntry(int16_t staff, int16_t measure, int16_t layer, int32_t entry) {
    TGRAF frame;
    if (frame.LoadFrame(staff, measure, layer) == 0)
        return false;
    for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i)
        if (frame.GetEntry(i)->entnum == entry)
            return true;
    return false;
}

namespace {

// The measure from the position's on in the direction whose frame holds the entry; 0 when none does.
int16_t MeasureHoldingEntry(const LyricPosition& position, int direction, int32_t entry) {
    // The position's own measure is tried first, since a neighbouring entry can share it; a
    // starting measure outside 1 to last gives 0 at once.
    const int last = MSPEC::CountMeasures();
    for (int m = position.measure; m >= 1 && m <= last; m += direction)
        if (FrameHoldsEntry(position.staff, static_cast<int16_t>(m), position.layer, entry))
            return static_cast<int16_t>(m);
    return 0;
}

// 0 stands both for an entry that cannot be loaded and for the end of the chain, so walks stop at
// either.
int32_t EntryChainNeighbour(int32_t entry, int direction) {
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return 0;
    return direction > 0 ? record.next : record.previous;
}

// The first (forward) or last entry of the staff's layer in the document.
int32_t StaffEndLyricEntry(const LyricPosition& position, bool first, int16_t& measure) {
    const int last = MSPEC::CountMeasures();
    for (int m = first ? 1 : last; m >= 1 && m <= last; m += first ? 1 : -1) {
        TGRAF frame;
        if (frame.LoadFrame(position.staff, static_cast<int16_t>(m), position.layer) == 0)
            continue;
        int count = 0;
        while (count < frame.GetEntryCount() && frame.GetEntry(count)->IsValid())
            ++count;
        if (count == 0)
            continue;
        measure = static_cast<int16_t>(m);
        return frame.GetEntry(first ? 0 : count - 1)->entnum;
    }
    return 0;
}

// The flag test spares reading the assignments of entries without lyrics. Number and syllable must
// match in the same assignment, as an entry can carry several lyrics of one kind.
bool EntryCarriesSyllable(int32_t entry, int16_t tag, int16_t number, int16_t syllable) {
    ENTRYREC record;
    if (!LoadEntry(entry, record) || !(record.flags & EntryFlag::Lyrics))
        return false;
    LyricAssign a;
    for (int16_t k = 0; LoadLyricAssignment(tag, entry, k, a, nullptr); ++k)
        if (AssignmentLyricNumber(a) == number && AssignmentSyllable(a) == syllable)
            return true;
    return false;
}

// The jump to the entry with the current lyric's first (-2) or last (+2) syllable.
int32_t JumpToLyricEndEntry(LyricPosition& position, int step, int32_t from) {
    const int16_t tag = CurrentLyricTag(), number = CurrentLyricNumber();
    const uint16_t count = CountSyllables(LyricTextTagOf(tag), number);
    if (count == 0)
        return 0;
    const int direction = step > 0 ? 1 : -1;
    // Syllables count from 1, so the last one's number is the count itself: with 12 syllables, +2
    // looks for 12 and -2 for 1.
    const auto sought = static_cast<int16_t>(step > 0 ? count : 1);
    const auto search = [&](int32_t start) -> int32_t {
        for (int32_t e = EntryChainNeighbour(start, direction); e != 0; e = EntryChainNeighbour(e, direction))
            if (EntryCarriesSyllable(e, tag, number, sought))
                return e;
        return 0;
    };
    // search leaves out the entry it starts from, so it looks only beyond the present one. A hit
    // whose measure cannot be found falls through to the second search.
    if (const int32_t found = search(from)) {
        const int16_t m = MeasureHoldingEntry(position, direction, found);
        if (m != 0) {
            position.measure = m;
            return found;
        }
    }
    // Again from the other end of the staff, walking measures against the step.
    int16_t endMeasure = 0;
    // A forward jump restarts at the layer's first entry and a backward one at its last, then goes
    // on in the step's own direction, so a syllable behind the starting entry is reached too.
    const int32_t end = StaffEndLyricEntry(position, step > 0, endMeasure);
    if (end == 0)
        return 0;
    // The end entry is tested by itself because search begins with its neighbour.
    int32_t found = EntryCarriesSyllable(end, tag, number, sought) ? end : search(end);
    if (found == 0)
        return 0;
    // The measure walk has to begin at the end entry's measure; from the caller's measure it would
    // miss an entry that lies behind.
    LyricPosition at = position;
    at.measure = endMeasure;
    const int16_t m = MeasureHoldingEntry(at, direction, found);
    if (m == 0)
        return 0;
    position.measure = m;
    return found;
}

} // namespace

bool NextLyricEntry(LyricEntryIterator& iterator, int16_t tag) {
    for (int32_t entry = iterator.entry; entry != 0;) {
        ENTRYREC record;
        if (!LoadEntry(entry, record))
            break;
        if (record.flags & EntryFlag::Lyrics) {
            // The iterator's own entry continues after the assignment last given, while other
            // entries start at 0; an iterator set to assignment -1 therefore begins with the first
            // of its entry. Lyric numbers are not compared, so the caller gets assignments of the
            // tag whatever their number.
            const int16_t k = entry == iterator.entry ? static_cast<int16_t>(iterator.assignment + 1) : int16_t{0};
            if (LoadLyricAssignment(tag, entry, k, iterator.record, nullptr)) {
                iterator.entry = entry;
                iterator.assignment = k;
                return true;
            }
        }
        // backwards turns only the order of entries; the assignments within one are given upwards
        // either way.
        entry = iterator.backwards ? record.previous : record.next;
    }
    return false;
}

// Steps of 2 and -2 jump to the entry with the current lyric's last or first syllable; other steps
// move one entry by their sign. A return of 0 leaves the position as it was.
int32_t StepLyricEntry(LyricPosition& position, int step, int32_t entry) {
    if (step == 2 || step == -2)
        return JumpToLyricEndEntry(position, step, entry);
    const int direction = step > 0 ? 1 : -1;
    const int32_t next = EntryChainNeighbour(entry, direction);
    if (next == 0)
        return 0;
    const int16_t m = MeasureHoldingEntry(position, direction, next);
    if (m == 0)
        return 0;
    position.measure = m;
    return next;
}

bool RenumberLyricSyllables(int16_t tag, int16_t number, int16_t fromSyllable, int mode, bool clamp) {
    const int count = clamp ? CountSyllables(LyricTextTagOf(tag), number) : 0;
    bool changed = false;
    for (int32_t entry : LyricEntriesWith(tag)) {
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(tag, entry, k, a, nullptr); ++k) {
            if (AssignmentLyricNumber(a) != number || AssignmentSyllable(a) < fromSyllable)
                continue;
            int syllable = AssignmentSyllable(a) + (mode == kRenumberUp ? 1 : -1);
            // max keeps the upper bound at 1 or more, as std::clamp needs its bounds in order even
            // when the text has no syllables. With 5 syllables, renumbering up turns 4 into 5 and
            // leaves 5, which is then skipped without a save.
            if (clamp)
                syllable = std::clamp(syllable, 1, std::max(count, 1));
            if (syllable == AssignmentSyllable(a))
                continue;
            SetAssignmentSyllable(a, static_cast<int16_t>(syllable));
            // The save stands first so that it still runs once changed is true.
            changed = SaveLyricAssignment(tag, entry, k, a) || changed;
        }
    }
    return changed;
}
