// The dedicated handlers of lyric syllable assignments (older plug-ins see the first half of the newer pairs under
// the older tags) and of chord symbols (older plug-ins name a chord by the entry at its position).

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Scv/PlugIns/Host/Records/EDataKinds.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordEntries.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <cstring>
#include <vector>

namespace {

// ---- Lyric syllable assignments (Details 1048-1050 and 1106-1108; key entry number and assignment index).

constexpr uint32_t kLyricPairVersion = 0x10000000;
// Ten 16-bit words, the whole of a stored assignment; the older layout is its first five words, so
// one copy from the start serves both sizes.
constexpr int32_t kLyricPairSize = 20;
constexpr int32_t kOlderLyricSize = 10;
constexpr int kOlderLyricWords = 5;
// Word 2 lies within an older caller's five words, so such a caller can change it. Word 5 is the
// first one beyond them, which is why CallerLyric has to look after it.
constexpr int kSyllableWord = 2;
constexpr int kSyllableExtraWord = 5;

// Newer tags, and tags of other kinds, come back unchanged, so mapping a tag twice gives the same
// result as mapping it once.
int16_t NewerLyricTag(int16_t tag) {
    switch (tag) {
    case DetailTag::OldChorusLyricAssign:
        return DetailTag::ChorusLyricAssign;
    case DetailTag::OldSectionLyricAssign:
        return DetailTag::SectionLyricAssign;
    case DetailTag::OldVerseLyricAssign:
        return DetailTag::VerseLyricAssign;
    default:
        return tag;
    }
}

bool OlderLayout(const RecordCall& call) {
    return call.version < kLyricPairVersion;
}

// In bytes. The size reported, the room demanded of the buffer and the length copied all come from
// here and must agree.
int32_t LyricSize(const RecordCall& call) {
    return OlderLayout(call) ? kOlderLyricSize : kLyricPairSize;
}

// The tag an older caller's call works on.
int16_t ServedTag(const RecordCall& call, int16_t tag) {
    return OlderLayout(call) ? NewerLyricTag(tag) : tag;
}

// Without a buffer this fails before a size is reported, unlike the chord, suffix and fretboard
// loads below, which report the size first.
template <int16_t Tag> bool LoadLyric(RecordCall& call) {
    if (!call.buffer)
        return false;
    call.ReportSize(LyricSize(call));
    if (!call.Holds(LyricSize(call)))
        return false;
    LyricAssign assignment;
    if (!LoadLyricAssignment(NewerLyricTag(Tag), call.Entry(), call.K(2), assignment, nullptr))
        return false;
    // For an older caller this copies words 0-4 and drops the rest of the stored pair.
    std::memcpy(call.buffer, assignment.words, static_cast<size_t>(LyricSize(call)));
    return true;
}

// The caller's syllable as the record of the tag: an older caller's five words over the stored pair, whose extra
// word goes when the syllable changes.
bool CallerLyric(const RecordCall& call, int16_t tag, LyricAssign& out) {
    if (!call.buffer || !call.Holds(LyricSize(call)))
        return false;
    if (!OlderLayout(call)) {
        std::memcpy(out.words, call.buffer, kLyricPairSize);
        return true;
    }
    // The stored record is read first so that words 5-9, which an older caller can't supply,
    // survive the copy below. A failed load doesn't end the call, since an assignment being
    // created has no record yet.
    LoadLyricAssignment(tag, call.Entry(), call.K(2), out, nullptr);
    // Must be read before the caller's words overwrite it. If the stored words begin 1, 0, 7 and
    // the caller sends 1, 0, 9, then 7 differs from 9 and word 5 is cleared; if the caller sends 7
    // again, word 5 stays.
    const int16_t storedSyllable = out.words[kSyllableWord];
    std::memcpy(out.words, call.buffer, kOlderLyricSize);
    if (out.words[kSyllableWord] != storedSyllable)
        out.words[kSyllableExtraWord] = 0;
    return true;
}

// Shared by save and create. The tag is mapped once here, and the count, the merge with the stored
// record, the write and the entry flag all use the mapped tag.
bool WriteLyric(RecordCall& call, int16_t tag, bool mayAppend) {
    if (call.Entry() == 0)
        return false;
    const int16_t served = ServedTag(call, tag);
    LyricAssign assignment;
    if (!CallerLyric(call, served, assignment))
        return false;
    // Taken before the append, so it is also the index the new assignment gets.
    const int count = CountLyricAssignments(served, call.Entry());
    bool saved;
    // With two assignments on the entry, an index of -1 or 2 appends and the key comes back as 2.
    // An index of 0 or 1 goes to the save below, even in a create call.
    if (mayAppend && (call.K(2) < 0 || call.K(2) == count)) {
        saved = AppendLyricAssignment(served, call.Entry(), assignment);
        if (saved) {
            // Hands the caller the index actually used, which matters when the key came in
            // negative.
            call.SetK(2, static_cast<int16_t>(count));
            // The entry is drawn with its syllables only when it says it has some.
            PlugInData::MarkEntryDetailFlag(served, call.Entry(), true);
        }
    } else {
        saved = SaveLyricAssignment(served, call.Entry(), call.K(2), assignment);
    }
    return saved;
}

template <int16_t Tag> bool SaveLyric(RecordCall& call) {
    return WriteLyric(call, Tag, false);
}
template <int16_t Tag> bool CreateLyric(RecordCall& call) {
    return WriteLyric(call, Tag, true);
}

// The entry's lyric flag goes with its last syllable of any kind.
void ForgetLyricFlagWhenNone(int16_t tag, int32_t entry) {
    // All three newer kinds are counted, whichever one was deleted from: an entry that loses its
    // last chorus syllable but still has a verse syllable keeps its flag.
    for (int16_t kind : {DetailTag::ChorusLyricAssign, DetailTag::SectionLyricAssign, DetailTag::VerseLyricAssign})
        if (CountLyricAssignments(kind, entry) > 0)
            return;
    PlugInData::MarkEntryDetailFlag(tag, entry, false);
}

template <int16_t Tag> bool DeleteLyric(RecordCall& call) {
    bool deleted = true;
    // A newer caller's tag is used as it stands and the delete's result is returned. An older
    // caller's delete under an older tag goes to the newer record, and its result isn't passed on.
    if (!OlderLayout(call))
        deleted = DeleteLyricAssignment(Tag, call.Entry(), call.K(2));
    else if (NewerLyricTag(Tag) != Tag)
        DeleteLyricAssignment(NewerLyricTag(Tag), call.Entry(), call.K(2));
    // Has to follow the delete, because the check counts what is left on the entry.
    if (deleted)
        ForgetLyricFlagWhenNone(NewerLyricTag(Tag), call.Entry());
    return deleted;
}

// Moves to the neighbouring assignment, possibly on another entry, and fills the buffer if there
// is one. Without a buffer it reports just the new key.
template <int16_t Tag, bool Forward> bool StepLyric(RecordCall& call) {
    const int16_t served = ServedTag(call, Tag);
    int32_t entry = call.Entry();
    int16_t k = call.K(2);
    if (!(Forward ? NextLyricAssignment(served, entry, k) : PreviousLyricAssignment(served, entry, k)))
        return false;
    // The key is updated before the load because LoadLyric reads the entry and index from the
    // call. If the load then fails, the call already holds the new key.
    call.SetEntry(entry);
    call.SetK(2, k);
    return !call.buffer || LoadLyric<Tag>(call);
}

// One table of functions per tag: the tag is a template argument, so each function knows its tag
// without reading it from the call.
template <int16_t Tag>
constexpr RecordHandler kLyricHandler{LoadLyric<Tag>,   SaveLyric<Tag>,        CreateLyric<Tag>,
                                      DeleteLyric<Tag>, StepLyric<Tag, false>, StepLyric<Tag, true>};

// ---- Chord symbols ("SDCh" and (E, 2, Ch); Details 1104, three incidents a chord).

constexpr uint32_t kStaffMeasureChordVersion = 0x0F000000;
// Fifteen words: the fourteen mapped by kChordWordOrder and a last one written as zero. The older
// 20 bytes are the first ten words in the same order, which takes in the whole of the moved group
// 5-9.
constexpr int32_t kChordSize = 30;
constexpr int32_t kOlderChordSize = 20;
// The caller's words 5-9 are the chord's words 6, 7, 8, 9 and 5.
constexpr int kChordWordOrder[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 5, 10, 11, 12, 13};
// Must match the number of entries in kChordWordOrder, as both conversion loops index that table
// up to this limit.
constexpr int kCallerChordWords = 14;

// This one test decides both the record's size and the meaning of the key: staff, measure and
// index for newer callers, an entry and a count among its chords for older ones.
bool ByStaffMeasure(const RecordCall& call) {
    return call.version >= kStaffMeasureChordVersion;
}

int32_t ChordSize(const RecordCall& call) {
    return ByStaffMeasure(call) ? kChordSize : kOlderChordSize;
}

// Always writes fifteen words, so the target must have room for 30 bytes even when the caller is
// to get 20. With stored words 5 and 6 holding 50 and 60, the caller's word 5 is 60 and its word 9
// is 50.
void ChordToCaller(const ChordAssign& chord, int16_t* caller) {
    int16_t words[ChordAssign::kWords];
    std::memcpy(words, &chord, sizeof words);
    for (int i = 0; i < kCallerChordWords; ++i)
        caller[i] = words[kChordWordOrder[i]];
    caller[kCallerChordWords] = 0;
}

// Overwrites just the words the caller has. An older caller's ten words leave the chord's words
// 10-13 as they were, and a newer caller's fifteenth word is ignored.
void CallerToChord(const int16_t* caller, int words, ChordAssign& chord) {
    int16_t stored[ChordAssign::kWords];
    std::memcpy(stored, &chord, sizeof stored);
    for (int i = 0; i < words && i < kCallerChordWords; ++i)
        stored[kChordWordOrder[i]] = caller[i];
    std::memcpy(static_cast<void*>(&chord), stored, sizeof stored);
}

// Where the call's chord stands: (staff, measure, index) from the key, or, for an older caller, the k2-th of the
// chords at the position of the key's entry.
struct ChordPlace {
    // Means that the staff and measure are known, not that the chord exists. An index still at -1
    // with this set is what an older caller gets for a position without the wanted chord, and
    // appending there is allowed.
    bool found = false;
    int16_t staff = 0;
    int16_t measure = 0;
    // Filled in for older callers alone; newer ones give the position within the chord record
    // itself.
    int32_t position = 0;
    int index = -1;
};

ChordPlace PlaceOf(const RecordCall& call) {
    ChordPlace place;
    if (ByStaffMeasure(call)) {
        place.found = true;
        place.staff = call.K(0);
        place.measure = call.K(1);
        place.index = call.K(2);
        return place;
    }
    // An older key names an entry, so its staff, measure and position have to be looked up in the
    // score.
    const EntryPlace entry = FindEntryInScore(call.Entry());
    if (!entry.found)
        return place;
    place.found = true;
    place.staff = entry.staff;
    place.measure = entry.measure;
    place.position = entry.position;
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(entry.staff, entry.measure);
    // Turns a count among the chords at one position into an index within the measure. The counter
    // moves on just for chords at that position, because the second test is skipped for others.
    // With chords at 0, 1024, 1024 and 2048, an entry at 1024 and k2 = 1, the chord at n = 1 is
    // counted as 0 and the one at n = 2 matches, so the index is 2.
    for (int n = 0, seen = 0; n < static_cast<int>(chords.size()); ++n)
        if (chords[static_cast<size_t>(n)].horzEdu == entry.position && seen++ == call.K(2))
            place.index = n;
    return place;
}

bool LoadChordRecord(RecordCall& call) {
    // Reported ahead of all checks, so a call without a buffer learns the size and succeeds
    // whether or not the chord exists.
    call.ReportSize(ChordSize(call));
    if (!call.buffer)
        return true;
    if (!call.Holds(ChordSize(call)))
        return false;
    const ChordPlace place = PlaceOf(call);
    ChordAssign chord;
    if (!place.found || place.index < 0 || !chord.Load(place.staff, place.measure, place.index))
        return false;
    // Conversion goes through a full-size local array because ChordToCaller writes all fifteen
    // words, more than an older caller's 20-byte buffer holds.
    int16_t caller[kChordSize / 2];
    ChordToCaller(chord, caller);
    std::memcpy(call.buffer, caller, static_cast<size_t>(ChordSize(call)));
    return true;
}

bool WriteChord(RecordCall& call, bool append) {
    if (!call.buffer || !call.Holds(ChordSize(call)))
        return false;
    const ChordPlace place = PlaceOf(call);
    // Stricter than the load: a chord is written just to a positive staff and measure.
    if (!place.found || place.staff <= 0 || place.measure <= 0)
        return false;
    ChordAssign chord;
    // An existing chord is loaded first so that words the caller's layout lacks keep their stored
    // values. An appended chord starts from a default one.
    if (!append && !chord.Load(place.staff, place.measure, place.index))
        return false;
    CallerToChord(static_cast<const int16_t*>(call.buffer), ChordSize(call) / 2, chord);
    // An older caller's chord belongs at its entry, so the entry's position replaces whatever the
    // caller's words put there. This must come after CallerToChord, which would overwrite it.
    if (!ByStaffMeasure(call))
        chord.horzEdu = place.position;
    const bool saved =
        append ? chord.Insert(place.staff, place.measure) >= 0 : chord.Save(place.staff, place.measure, place.index);
    // The measure is marked once the write has succeeded; a refused write leaves its flag alone.
    if (saved)
        SetMeasureChordFlag(place.measure, true);
    return saved;
}

// A save whose index is kChooseKey has no chord to replace and so appends one.
bool SaveChordRecord(RecordCall& call) {
    return WriteChord(call, call.K(2) == kChooseKey);
}

bool CreateChordRecord(RecordCall& call) {
    // Creation demands kChooseKey as the index, so a caller can't pick the new chord's place among
    // the others. The zero test applies to newer keys, where K(0) and K(1) are staff and measure.
    if (call.K(2) != kChooseKey || (ByStaffMeasure(call) && (call.K(0) == 0 || call.K(1) == 0)))
        return false;
    return WriteChord(call, true);
}

bool DeleteChordRecord(RecordCall& call) {
    const ChordPlace place = PlaceOf(call);
    return place.found && place.index >= 0 && DeleteChordAndUpdateMeasure(place.staff, place.measure, place.index);
}

template <bool Forward> bool StepChordRecord(RecordCall& call) {
    // Stepping walks the indexes of one staff and measure, which an older key doesn't contain.
    if (!ByStaffMeasure(call))
        return false;
    int n = call.K(2);
    if (!(Forward ? NextChordInMeasure(call.K(0), call.K(1), n) : PreviousChordInMeasure(call.K(0), call.K(1), n)))
        return false;
    // Staff and measure in the key stay as they were; stepping ends at the last or first chord of
    // the measure.
    call.SetK(2, static_cast<int16_t>(n));
    return !call.buffer || LoadChordRecord(call);
}

constexpr RecordHandler kChordHandler{LoadChordRecord,   SaveChordRecord,        CreateChordRecord,
                                      DeleteChordRecord, StepChordRecord<false>, StepChordRecord<true>};

// ---- Chord-suffix elements ("SOIV": Others ChordSuffix, key suffix id and element index, two incidents an
// element): 16 bytes from layout 0x11000000 on, 12 before it with a 16-bit symbol and the font and size in one word.

constexpr uint32_t kSuffixLayoutVersion = 0x11000000;
constexpr int32_t kSuffixElementSize = 16;
constexpr int32_t kOlderSuffixElementSize = 12;

bool NewerSuffixLayout(const RecordCall& call) {
    return call.version >= kSuffixLayoutVersion;
}

int32_t SuffixElementSize(const RecordCall& call) {
    return NewerSuffixLayout(call) ? kSuffixElementSize : kOlderSuffixElementSize;
}

// The buffer must already be known to hold SuffixElementSize bytes; both layouts are cleared to
// that size before being filled.
void SuffixToCaller(const ChordSuffix& element, const RecordCall& call) {
    std::memset(call.buffer, 0, static_cast<size_t>(SuffixElementSize(call)));
    if (NewerSuffixLayout(call)) {
        const int32_t symbol = element.Character();
        std::memcpy(call.Bytes(), &symbol, sizeof symbol);
        const int16_t words[] = {element.xOffset,
                                 element.yOffset,
                                 element.font,
                                 element.size,
                                 static_cast<int16_t>(element.efx),
                                 static_cast<int16_t>(element.flags)};
        // The 32-bit symbol takes words 0 and 1, so the six fields start at word 2 and end at word
        // 7, filling the 16 bytes.
        for (int i = 0; i < 6; ++i)
            call.SetW(2 + i, words[i]);
        return;
    }
    call.SetW(0, element.charLow);
    call.SetW(1, element.xOffset);
    call.SetW(2, element.yOffset);
    // Size in the high byte, font in the low one: size 12 with font 3 gives 0x0C03.
    call.SetW(3, static_cast<int16_t>((element.size << 8) | (element.font & 0xFF)));
    call.SetW(4, static_cast<int16_t>(element.efx));
    call.SetW(5, static_cast<int16_t>(element.flags));
}

// The element the caller gives; fields an older layout lacks keep what `element` held.
void SuffixFromCaller(ChordSuffix& element, const RecordCall& call) {
    if (NewerSuffixLayout(call)) {
        int32_t symbol;
        std::memcpy(&symbol, call.Bytes(), sizeof symbol);
        element.SetCharacter(symbol);
        element.xOffset = call.W(2);
        element.yOffset = call.W(3);
        element.font = call.W(4);
        element.size = call.W(5);
        element.efx = static_cast<uint16_t>(call.W(6));
        element.flags = static_cast<uint16_t>(call.W(7));
        return;
    }
    // Cleared rather than kept: an older caller's 16 bits are its whole symbol, and a high half
    // left from the stored element would turn it into a different one.
    element.charHigh = 0;
    element.charLow = call.W(0);
    element.xOffset = call.W(1);
    element.yOffset = call.W(2);
    // Unsigned, so that the shift brings in zeros. 0x0C03 splits into font 3 and size 12, and
    // 0xC803 gives size 200 where a signed word would give a negative size.
    const auto sizeFont = static_cast<uint16_t>(call.W(3));
    element.font = static_cast<int16_t>(sizeFont & 0xFF);
    element.size = static_cast<int16_t>(sizeFont >> 8);
    element.efx = static_cast<uint16_t>(call.W(4));
    element.flags = static_cast<uint16_t>(call.W(5));
}

bool LoadSuffix(RecordCall& call) {
    call.ReportSize(SuffixElementSize(call));
    ChordSuffix element;
    // Unlike the chord load, this checks that the element exists even without a buffer, so a call
    // without one also works as a test for existence.
    if (!LoadSuffixElement(element, call.K(0), call.K(1)))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(SuffixElementSize(call)))
        return false;
    SuffixToCaller(element, call);
    return true;
}

bool SaveSuffix(RecordCall& call) {
    ChordSuffix element;
    // The load both refuses an element that doesn't exist and supplies the values that
    // SuffixFromCaller may leave untouched.
    if (!call.buffer || !call.Holds(SuffixElementSize(call)) || !LoadSuffixElement(element, call.K(0), call.K(1)))
        return false;
    SuffixFromCaller(element, call);
    return SaveSuffixElement(element, call.K(0), call.K(1));
}

bool CreateSuffix(RecordCall& call) {
    if (!call.buffer || !call.Holds(SuffixElementSize(call)))
        return false;
    // With kChooseKey a new suffix is started and its id goes into the key at once; any other
    // positive id gets the element added at its end.
    if (call.K(0) == kChooseKey)
        call.SetK(0, NewSuffixID());
    if (call.K(0) <= 0)
        return false;
    ChordSuffix element;
    SuffixFromCaller(element, call);
    const int k = AppendSuffixElement(element, call.K(0));
    if (k < 0)
        return false;
    // The caller's own element index isn't read; the one given by the append is returned in its
    // place.
    call.SetK(1, static_cast<int16_t>(k));
    return true;
}

bool DeleteSuffix(RecordCall& call) {
    return DeleteSuffixElement(call.K(0), call.K(1));
}

// Steps over (suffix, element) in order.
template <bool Forward> bool StepSuffix(RecordCall& call) {
    int16_t suffix = call.K(0);
    int k = call.K(1) + (Forward ? 1 : -1);
    // Leaves the suffix when it has no element k, and repeats so that ids without elements are
    // passed over. Going back from (5, 0), k is -1; if suffix 4 is empty, k is -1 again, and if
    // suffix 3 has two elements, the step ends at (3, 1).
    while (!(k >= 0 && SuffixElementExists(suffix, k))) {
        // Forward asks for the next id in use, while backward tries each lower number down to 1.
        if (Forward ? !NextSuffixID(suffix) : --suffix < 1)
            return false;
        k = Forward ? 0 : CountSuffixElements(suffix) - 1;
    }
    call.SetK(0, suffix);
    call.SetK(1, static_cast<int16_t>(k));
    return !call.buffer || LoadSuffix(call);
}

constexpr RecordHandler kSuffixHandler{LoadSuffix,   SaveSuffix,        CreateSuffix,
                                       DeleteSuffix, StepSuffix<false>, StepSuffix<true>};

// ---- Fretboard group items ("SOfg": Others FretGroup, key group id and item number, seventeen incidents an item):
// 204 bytes from layout 0x11000000 on (the name in UTF-16), 60 before it (the name in 48 bytes of 8-bit text); the
// caller's count must be the layout's exactly.

constexpr uint32_t kFretGroupLayoutVersion = 0x11000000;
constexpr int32_t kOlderFretGroupSize = 60;
constexpr int32_t kFretGroupNameOffset = 12;
constexpr int32_t kOlderFretGroupNameBytes = 48;
// Stands for "none given" in both key words: as a group it makes a create fail, as an item number
// it asks for the next free one.
constexpr int16_t kNoGroup = -1;

int32_t FretGroupSize(const RecordCall& call) {
    return call.version >= kFretGroupLayoutVersion ? static_cast<int32_t>(sizeof(FretGroupItem)) : kOlderFretGroupSize;
}

// Keeps the item's first incident number within 16 bits. At seventeen incidents an item the
// highest number is 1927, whose first incident is 32759; 1928 would give 32776. Calls that take
// the item number from the key test this before converting it.
bool FretGroupItemKeyed(const RecordCall& call) {
    return call.K(1) >= 0 && call.K(1) <= 0x7FFF / kItemIncidents;
}

// Items lie one after another in the group's incidents: at seventeen each, item 3 starts at 51.
int16_t FretGroupFirstInci(int16_t item) {
    return static_cast<int16_t>(item * kItemIncidents);
}

// Words 1-5, between the instrument id and the name, go out as zeros in both layouts. The older
// name stops at 47 characters, so the last byte cleared here remains as its terminator.
void FretGroupToCaller(const FretGroupItem& item, const RecordCall& call) {
    std::memset(call.buffer, 0, static_cast<size_t>(FretGroupSize(call)));
    call.SetW(0, item.fretInstID);
    if (call.version >= kFretGroupLayoutVersion) {
        std::memcpy(call.Bytes() + kFretGroupNameOffset, item.name, sizeof item.name);
        return;
    }
    // Code units beyond eight bits become '?' in the older text.
    for (int i = 0; i < kOlderFretGroupNameBytes - 1 && item.name[i]; ++i)
        call.Bytes()[kFretGroupNameOffset + i] = item.name[i] < 0x100 ? static_cast<uint8_t>(item.name[i]) : '?';
}

void FretGroupFromCaller(FretGroupItem& item, const RecordCall& call) {
    // Starts from a fresh item, so a save replaces the whole record and nothing of the stored one
    // is merged in, unlike chords and suffix elements.
    item = FretGroupItem();
    item.fretInstID = call.W(0);
    if (call.version >= kFretGroupLayoutVersion) {
        std::memcpy(item.name, call.Bytes() + kFretGroupNameOffset, sizeof item.name);
    } else {
        // The older name may fill all 48 bytes without a terminator, so the loop stops at that
        // length as well as at a zero. Each byte becomes the code unit of the same value.
        for (int i = 0; i < kOlderFretGroupNameBytes && call.Bytes()[kFretGroupNameOffset + i]; ++i)
            item.name[i] = call.Bytes()[kFretGroupNameOffset + i];
    }
    // Ends the name even when a newer caller's text fills the whole array.
    item.name[FretGroupItem::kNameUnits - 1] = 0;
}

bool LoadFretGroup(RecordCall& call) {
    call.ReportSize(FretGroupSize(call));
    if (!FretGroupItemKeyed(call) || !FretGroupItemExists(static_cast<uint16_t>(call.K(0)), call.K(1)))
        return false;
    if (!call.buffer)
        return true;
    FretGroupItem item;
    // The size must match exactly here, where the other records use Holds. A load that brings
    // fewer incidents than a full item also counts as failed.
    if (call.count != FretGroupSize(call) ||
        LoadOtherIncis(OtherTag::FretGroup, static_cast<uint16_t>(call.K(0)), FretGroupFirstInci(call.K(1)),
                       kItemIncidents, &item) != kItemIncidents)
        return false;
    FretGroupToCaller(item, call);
    return true;
}

bool SaveFretGroup(RecordCall& call) {
    // Saving replaces an existing item; adding one is left to CreateFretGroup.
    if (!call.buffer || call.count != FretGroupSize(call) || !FretGroupItemKeyed(call) ||
        !FretGroupItemExists(static_cast<uint16_t>(call.K(0)), call.K(1)))
        return false;
    FretGroupItem item;
    FretGroupFromCaller(item, call);
    return SaveOtherIncis(OtherTag::FretGroup, static_cast<uint16_t>(call.K(0)), FretGroupFirstInci(call.K(1)),
                          kItemIncidents, &item);
}

// A new item goes after the group's last (an item number past it is refused: items have no gaps).
bool CreateFretGroup(RecordCall& call) {
    if (!call.buffer || call.count != FretGroupSize(call) || call.K(0) == kNoGroup)
        return false;
    // Group ids are unsigned in the store but signed in the key, so a key of -2 is group 65534.
    // The value -1 has been refused above.
    const auto group = static_cast<uint16_t>(call.K(0));
    const int count = CountFretGroupItems(group);
    // With three items in the group, -1 and 3 are accepted and both create item 3.
    if (call.K(1) != kNoGroup && call.K(1) != count)
        return false;
    // The same limit as in FretGroupItemKeyed, applied to the count because the new item's number
    // is the count.
    if (count > 0x7FFF / kItemIncidents)
        return false;
    FretGroupItem item;
    FretGroupFromCaller(item, call);
    if (!SaveOtherIncis(OtherTag::FretGroup, group, FretGroupFirstInci(static_cast<int16_t>(count)), kItemIncidents,
                        &item))
        return false;
    call.SetK(1, static_cast<int16_t>(count));
    return true;
}

bool DeleteFretGroup(RecordCall& call) {
    return FretGroupItemKeyed(call) && FretGroupItemExists(static_cast<uint16_t>(call.K(0)), call.K(1)) &&
           DeleteOtherIncis(OtherTag::FretGroup, static_cast<uint16_t>(call.K(0)), FretGroupFirstInci(call.K(1)),
                            kItemIncidents);
}

template <bool Forward> bool StepFretGroup(RecordCall& call) {
    auto group = static_cast<uint16_t>(call.K(0));
    int16_t n = call.K(1);
    // A step may pass into another group, so both key words are written back before the load,
    // which reads them.
    if (!(Forward ? NextFretGroupItem(group, n) : PreviousFretGroupItem(group, n)))
        return false;
    call.SetK(0, static_cast<int16_t>(group));
    call.SetK(1, n);
    return !call.buffer || LoadFretGroup(call);
}

constexpr RecordHandler kFretGroupHandler{LoadFretGroup,   SaveFretGroup,        CreateFretGroup,
                                          DeleteFretGroup, StepFretGroup<false>, StepFretGroup<true>};

} // namespace

// Returns null for a code not handled here. The tables are constants that last as long as the
// program, so the caller doesn't own or free the result.
const RecordHandler* FindLyricChordHandler(uint32_t code) {
    if (code == RecordCode::SOIV)
        return &kSuffixHandler;
    if (code == RecordCode::SOfg)
        return &kFretGroupHandler;
    // Both codes share one handler, since the caller's version, and not the code, decides how the
    // key is read.
    if (code == RecordCode::SDCh || code == RecordCode::E2Ch)
        return &kChordHandler;
    return nullptr;
}

// Turns a tag known at run time into the table built for it at compile time. Older and newer tags
// have separate tables, and the functions behind them map an older tag to its newer one where
// needed. Other tags give null.
const RecordHandler* FindLyricTagHandler(int16_t tag) {
    switch (tag) {
    case DetailTag::OldChorusLyricAssign:
        return &kLyricHandler<DetailTag::OldChorusLyricAssign>;
    case DetailTag::OldSectionLyricAssign:
        return &kLyricHandler<DetailTag::OldSectionLyricAssign>;
    case DetailTag::OldVerseLyricAssign:
        return &kLyricHandler<DetailTag::OldVerseLyricAssign>;
    case DetailTag::ChorusLyricAssign:
        return &kLyricHandler<DetailTag::ChorusLyricAssign>;
    case DetailTag::SectionLyricAssign:
        return &kLyricHandler<DetailTag::SectionLyricAssign>;
    case DetailTag::VerseLyricAssign:
        return &kLyricHandler<DetailTag::VerseLyricAssign>;
    default:
        return nullptr;
    }
}
