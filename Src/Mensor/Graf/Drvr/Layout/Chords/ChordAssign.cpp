/*
 * Stores chord symbols in the Details store, where a chord is fifteen words split over three
 * consecutive incidents of its staff and measure key. A chord number is turned into its first
 * incident before the store is called, so chord 2 covers incidents 6 to 8. A flag in the measure
 * spec tells whether a measure holds chords: Insert and DeleteChord leave it alone, while Add,
 * DeleteChordAndUpdateMeasure and the copy and move functions also update it. In a linked part,
 * Save widens the part's unlink mask before it writes the record. LearnedChord follows the same
 * pattern with two incidents a record, and MergeFrom changes a chord in memory without touching
 * the store.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kChordTag = DetailTag::ChordAssign;
constexpr int kIncis = ChordAssign::kIncis;
constexpr int32_t kChordsWholeMeasure = 0x7FFFFFFF;

uint16_t ChordCmper(int16_t v) {
    return static_cast<uint16_t>(v);
}

// The first incident of chord n; false beyond what a 16-bit incident number holds.
bool FirstChordIncident(int n, int16_t& inci) {
    // The limit leaves room for all three incidents: chord 10921 begins at 32763 and ends at
    // 32765, while chord 10922 would end at 32768, one more than int16_t holds.
    if (n < 0 || n > (INT16_MAX - kIncis) / kIncis)
        return false;
    inci = static_cast<int16_t>(n * kIncis);
    return true;
}

// Null when the tag's manager is of another type, so callers test the result before they use
// masks.
DetailCmperMapPartialSharedMgr* ChordPartialManager() {
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kChordTag));
}

// The record as fifteen words, and back.
struct ChordWords {
    uint16_t w[ChordAssign::kWords] = {};
};
// MergeFrom and ByteSwap copy whole records to and from word arrays, and masks are passed to the
// store word by word, so the sizes must agree.
static_assert(sizeof(ChordWords) == sizeof(ChordAssign));

// Word numbers of the field groups that link or unlink together in parts.
enum ChordWord : int {
    kShowPlayWord = 0,
    kAltBassWord = 1,
    kPosaddWord = 3,
    kLineaddWord = 4,
    kCapoWord = 5,
    kFbPosaddWord = 6,
    kFbLineaddWord = 7,
    // The two halves of horzEdu are set or skipped together wherever these words are used, so
    // neither may be handled alone.
    kHorzEduHigh = 10,
    kHorzEduLow = 11,
    kChPercentWord = 12,
    kFbPercentWord = 13,
};

// The unlink mask of the groups whose values differ between the score's chord and the part's new one.
ChordWords DifferingGroups(const ChordAssign& score, const ChordAssign& chord) {
    ChordWords m;
    // Position and offsets form one group: if just lineadd differs, words 3, 4, 10 and 11 are all
    // unlinked, so a part cannot keep its own offset on a position that still follows the score.
    if (score.horzEdu != chord.horzEdu || score.posadd != chord.posadd || score.lineadd != chord.lineadd)
        m.w[kHorzEduHigh] = m.w[kHorzEduLow] = m.w[kPosaddWord] = m.w[kLineaddWord] = 0xFFFF;
    if (score.fbPosadd != chord.fbPosadd || score.fbLineadd != chord.fbLineadd)
        m.w[kFbPosaddWord] = m.w[kFbLineaddWord] = 0xFFFF;
    // The exclusive or leaves a bit set where the two chords disagree. Just the hidden bit is
    // marked, so the capo fret in the same word stays linked.
    if ((score.capoData ^ chord.capoData) & ChordAssign::kHidden)
        m.w[kCapoWord] |= ChordAssign::kHidden;
    // Each show flag is tested by itself, so hiding the suffix in a part marks 0x2000 and leaves
    // root, alteration and play bits linked.
    for (uint16_t bit : {ChordAssign::kShowRoot, ChordAssign::kShowSuffix, ChordAssign::kShowFretboard})
        if ((score.showPlay ^ chord.showPlay) & bit)
            m.w[kShowPlayWord] |= bit;
    if ((score.altBass ^ chord.altBass) & ChordAssign::kShowBass)
        m.w[kAltBassWord] |= ChordAssign::kShowBass;
    return m;
}

bool AnyChordOnStaffOf(int16_t measure) {
    const IULIST staves(kScoreIUList);
    // An entry with inst 0 ends the list even when GetSize is larger.
    for (int i = 0; i < staves.GetSize() && staves[i].inst != 0; ++i)
        if (ChordsExist(staves[i].inst, measure))
            return true;
    return false;
}

} // namespace

ChordAssign::ChordAssign() : fbStyleID(GetDocOptions().defaultFretStyle) {}

bool ChordAssign::Load(int16_t staff, int16_t measure, int n, int* count) {
    // The count is delivered before the read, so the caller gets it even when chord n does not
    // exist.
    if (count)
        *count = CountChords(staff, measure);
    int16_t inci = 0;
    // Reading into a local chord leaves this one unchanged when fewer than three incidents arrive.
    ChordAssign read;
    if (!FirstChordIncident(n, inci) ||
        LoadDetailIncis(kChordTag, ChordCmper(staff), ChordCmper(measure), inci, kIncis, &read) != kIncis)
        return false;
    *this = read;
    return true;
}

bool ChordAssign::Save(int16_t staff, int16_t measure, int n, bool keepLinks) const {
    int16_t inci = 0;
    if (!FirstChordIncident(n, inci))
        return false;
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    DetailCmperMapPartialSharedMgr* manager = ChordPartialManager();
    // Part 0 is the score, which has nothing to unlink. With keepLinks, or with a manager that has
    // no part support, the record goes straight to the store.
    if (part != 0 && !keepLinks && manager) {
        ChordAssign score;
        // Part 0 is asked for explicitly, so that the comparison is made with the score's chord
        // and not with the current part's view of it.
        manager->LoadIncis(ChordCmper(staff), ChordCmper(measure), 0, inci, kIncis, &score, nullptr);
        ChordWords mask;
        manager->LoadMaskIncis(ChordCmper(staff), ChordCmper(measure), part, inci, kIncis, mask.w, nullptr);
        const ChordWords differing = DifferingGroups(score, *this);
        // The new bits are added to the part's present mask, so groups unlinked earlier stay
        // unlinked even if their values now equal the score's.
        for (int w = 0; w < kWords; ++w)
            mask.w[w] |= differing.w[w];
        // The mask goes in before the record, and a refused mask ends the save with the record
        // unwritten.
        if (!manager->SaveMaskIncis(eDetailKey(kChordTag, ChordCmper(staff), ChordCmper(measure), part, inci), kIncis,
                                    mask.w, manager->GetUndoTarget()))
            return false;
    }
    return SaveDetailIncis(kChordTag, ChordCmper(staff), ChordCmper(measure), inci, kIncis, this);
}

int ChordAssign::Insert(int16_t staff, int16_t measure) const {
    // The store answers with the first incident it appended; 6 means the new chord is number 2.
    const int first = AppendDetailIncis(kChordTag, ChordCmper(staff), ChordCmper(measure), kIncis, this);
    return first < 0 ? -1 : first / kIncis;
}

int ChordAssign::Add(int16_t staff, int16_t measure) const {
    const int n = Insert(staff, measure);
    if (n < 0)
        return -1;
    // These steps follow a successful insert only, so a refused chord neither marks the measure
    // nor replaces the last chord metatool. The metatool's own result does not change the number
    // returned.
    SetMeasureChordFlag(measure, true);
    StoreAsMetachord();
    return n;
}

bool ChordAssign::StoreAsMetachord() const {
    return METACHORD(*this).Save(kLastItemMetatool);
}

int ChordAssign::GetAltBassPlacement() const {
    const bool under = (altBass & kBassUnder) != 0, beside = (altBass & kBassBeside) != 0;
    if (under && beside)
        return kBassBothPlacements;
    if (under)
        return kBassPlacedUnder;
    return beside ? kBassPlacedBeside : kBassAfterSlash;
}

bool ChordAssign::CapoApplies() const {
    // The document option is asked last because it needs a record lookup, which chords without a
    // capo or with fret 0 are spared.
    return IsCapoOn() && CapoFret() != 0 && GetCapoOption();
}

uint16_t ChordAssign::GetFretGroupID() const {
    // Suffix 0 means that the chord has none; the root's case then picks one of two reserved group
    // numbers.
    if (suffix != 0)
        return static_cast<uint16_t>(suffix);
    return (showPlay & kLowercase) ? kLowercaseGroup : kUppercaseGroup;
}

namespace {
void SetChordBits(uint16_t& word, uint16_t bits, bool on) {
    word = static_cast<uint16_t>(on ? word | bits : word & ~bits);
}
} // namespace

void ChordAssign::SetPlayFretboard(bool on) {
    SetChordBits(showPlay, kPlayFretboard, on);
}
void ChordAssign::SetPlayChord(bool on) {
    SetChordBits(showPlay, kPlayChord, on);
}
void ChordAssign::SetCapoOn(bool on) {
    SetChordBits(capoData, kCapoOn, on);
}
void ChordAssign::SetCapoFret(int fret) {
    // The capo flag shares this word and is kept: 0x0045 with fret 3 becomes 0x0043. Setting a
    // fret does not switch the capo on.
    if (fret >= 0 && fret <= kMaxCapoFret)
        capoData = static_cast<uint16_t>((capoData & ~kCapoFretMask) | fret);
}
void ChordAssign::SetFontFretboard(bool on) {
    SetChordBits(fbData, kFontFretboard, on);
}
void ChordAssign::SetFretboardIndex(int index) {
    // The index is cut to 15 bits, so a large one cannot reach bit 15 and change the font flag.
    if (index >= 0)
        fbData = static_cast<uint16_t>((fbData & kFontFretboard) | (index & kFretboardIndexMask));
}

bool ChordAssign::operator==(const ChordAssign& other) const {
    // Comparing raw bytes works because the packed record has no padding. The 28 bytes before
    // reserved include position, offsets and sizes, so equal symbols at different positions are
    // unequal.
    return std::memcmp(this, &other, offsetof(ChordAssign, reserved)) == 0;
}

void ChordAssign::ByteSwap() {
    ChordWords words;
    std::memcpy(words.w, this, sizeof words.w);
    // The words of horzEdu are left for the 32-bit swap below. Swapped as two words, bytes 01 02
    // 03 04 would become 02 01 04 03 instead of 04 03 02 01.
    for (int w = 0; w < kWords; ++w)
        if (w != kHorzEduHigh && w != kHorzEduLow)
            SwapBytes16(words.w[w]);
    std::memcpy(static_cast<void*>(this), words.w, sizeof words.w);
    SwapBytes32(horzEdu);
}

std::vector<ChordAssign> LoadStaffMeasureChords(int16_t staff, int16_t measure) {
    std::vector<ChordAssign> chords;
    const int count = CountChords(staff, measure);
    for (int n = 0; n < count; ++n) {
        ChordAssign chord;
        // The first chord that cannot be read ends the loop, so the result may be shorter than the
        // count but has no gaps.
        if (!chord.Load(staff, measure, n))
            break;
        chords.push_back(chord);
    }
    return chords;
}

void LoadChordList(int16_t staff, int16_t measure, SCVLIST<ChordAssign>& list) {
    // Entries already in the list stay where they are; just the part from here on is checked and
    // sorted.
    const int first = list.GetSize();
    for (const ChordAssign& chord : LoadStaffMeasureChords(staff, measure))
        if (list.Append(chord) < 0)
            return;
    bool ordered = true;
    for (int i = first + 1; i < list.GetSize() && ordered; ++i)
        ordered = list[i - 1].horzEdu <= list[i].horzEdu;
    // Reached with ordered false only after two new entries were compared, so list[first] exists
    // here. The stable sort keeps chords at the same position in their stored order.
    if (!ordered)
        std::stable_sort(&list[first], &list[first] + (list.GetSize() - first),
                         [](const ChordAssign& a, const ChordAssign& b) { return a.horzEdu < b.horzEdu; });
}

bool ChordsExist(int16_t staff, int16_t measure) {
    // Chords are numbered from 0 without gaps, so looking for incident 0 answers for the whole
    // pair.
    return DetailInciExists(kChordTag, ChordCmper(staff), ChordCmper(measure), 0);
}

bool ChordExists(int16_t staff, int16_t measure, int n) {
    int16_t inci = 0;
    return FirstChordIncident(n, inci) && DetailInciExists(kChordTag, ChordCmper(staff), ChordCmper(measure), inci);
}

int CountChords(int16_t staff, int16_t measure) {
    // The division drops an incomplete tail: seven incidents count as two chords.
    return CountDetailIncis(kChordTag, ChordCmper(staff), ChordCmper(measure)) / kIncis;
}

bool DeleteChord(int16_t staff, int16_t measure, int n) {
    int16_t inci = 0;
    return FirstChordIncident(n, inci) &&
           DeleteDetailIncis(kChordTag, ChordCmper(staff), ChordCmper(measure), inci, kIncis);
}

bool DeleteChordAndUpdateMeasure(int16_t staff, int16_t measure, int n) {
    const bool deleted = DeleteChord(staff, measure, n);
    // The flag is worked out after the deletion and from all staves, since another staff may still
    // hold a chord in this measure. It is refreshed even when nothing was deleted.
    SetMeasureChordFlag(measure, MeasureHasChords(measure));
    return deleted;
}

namespace {

// Steps a key through the tag's chords: only incidents that begin a chord count.
bool StepChordKey(int16_t& staff, int16_t& measure, int& n, bool forward) {
    eDetailKey key(kChordTag, ChordCmper(staff), ChordCmper(measure), static_cast<int16_t>(GetCurrentPartId()), 0);
    int16_t inci = 0;
    if (forward && n < 0)
        inci = -1;
    else if (!FirstChordIncident(std::max(n, 0), inci))
        return false;
    // Going forward starts at the chord's last incident: from chord 2 the key is 8 and the next
    // incident, 9, begins chord 3. Going back starts at 6, passes 5 and 4, and stops at 3, which
    // begins chord 1.
    key.inci = forward ? static_cast<int16_t>(inci + kIncis - 1) : inci;
    // The starting key must lie before incident 0, or the first chord's own opening incident would
    // be passed over.
    if (staff == 0 && measure == 0 && n == 0 && forward)
        key.inci = -1;
    while (forward ? NextDetailInci(key, kChordTag) : PreviousDetailInci(key, kChordTag)) {
        if (key.inci % kIncis != 0)
            continue;
        // The caller's key changes only when a chord was found, so it still names the last chord
        // after the walk ends.
        staff = key.cmper1, measure = key.cmper2, n = key.inci / kIncis;
        return true;
    }
    return false;
}

} // namespace

bool NextChord(int16_t& staff, int16_t& measure, int& n) {
    return StepChordKey(staff, measure, n, true);
}

bool PreviousChord(int16_t& staff, int16_t& measure, int& n) {
    // The zero key stands before the first chord, so there is nothing to step back to.
    if (staff == 0 && measure == 0 && n == 0)
        return false;
    return StepChordKey(staff, measure, n, false);
}

bool NextChordInMeasure(int16_t staff, int16_t measure, int& n) {
    // From -1 this gives chord 0. At the end n keeps its value, so the caller still holds the last
    // chord's number.
    const int next = n < 0 ? 0 : n + 1;
    if (!ChordExists(staff, measure, next))
        return false;
    n = next;
    return true;
}

bool PreviousChordInMeasure(int16_t staff, int16_t measure, int& n) {
    // From -1 this gives the last chord; an empty measure gives -1 as well and fails the test
    // below.
    const int previous = n < 0 ? CountChords(staff, measure) - 1 : n - 1;
    if (previous < 0 || !ChordExists(staff, measure, previous))
        return false;
    n = previous;
    return true;
}

bool MeasureHasChords(int16_t measure) {
    return AnyChordOnStaffOf(measure);
}

void SetMeasureChordFlag(int16_t measure, bool on) {
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    const auto changed = static_cast<uint16_t>(on ? spec.newflag | MeasureNewFlag::HasChords
                                                  : spec.newflag & ~MeasureNewFlag::HasChords);
    // The measure spec is written only when the bit really changes, so repeated calls for one
    // measure cost no extra saves.
    if (changed != spec.newflag) {
        spec.newflag = changed;
        spec.Save();
    }
}

namespace {
template <typename Transfer>
bool TransferChordRecords(Transfer transfer, int16_t fromStaff, int16_t fromMeasure, int16_t toStaff,
                          int16_t toMeasure) {
    // The four public functions differ just in the store call passed in; the destination's flag is
    // set after that call succeeds.
    const bool done =
        transfer(kChordTag, ChordCmper(fromStaff), ChordCmper(fromMeasure), ChordCmper(toStaff), ChordCmper(toMeasure));
    if (done)
        SetMeasureChordFlag(toMeasure, true);
    return done;
}
} // namespace

bool CopyChordsAppend(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure) {
    return TransferChordRecords(CopyDetailAppend, fromStaff, fromMeasure, toStaff, toMeasure);
}
bool CopyChordsReplace(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure) {
    return TransferChordRecords(CopyDetailReplace, fromStaff, fromMeasure, toStaff, toMeasure);
}
bool MoveChordsAppend(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure) {
    return TransferChordRecords(MoveDetailAppend, fromStaff, fromMeasure, toStaff, toMeasure);
}
bool MoveChordsReplace(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure) {
    return TransferChordRecords(MoveDetailReplace, fromStaff, fromMeasure, toStaff, toMeasure);
}

int CopyChord(int16_t fromStaff, int16_t fromMeasure, int n, int16_t toStaff, int16_t toMeasure) {
    int16_t inci = 0;
    if (!FirstChordIncident(n, inci))
        return -1;
    int first = -1;
    for (int k = 0; k < kIncis; ++k) {
        // Incidents are appended one at a time, in order, so the first one's place gives the new
        // number: incident 9 is chord 3.
        const int at = CopyDetailInci(kChordTag, ChordCmper(fromStaff), ChordCmper(fromMeasure),
                                      static_cast<int16_t>(inci + k), ChordCmper(toStaff), ChordCmper(toMeasure));
        if (at < 0)
            return -1;
        if (k == 0)
            first = at;
    }
    SetMeasureChordFlag(toMeasure, true);
    return first / kIncis;
}

void DeleteChordsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to) {
    if (from == 0 && to == kChordsWholeMeasure) {
        // The count 0x7FFF covers every incident number from 0 up, so the pair is emptied in one
        // call.
        DeleteDetailIncis(kChordTag, ChordCmper(staff), ChordCmper(measure), 0, 0x7FFF);
    } else {
        const int32_t musicStart = GetMeasureStartPos(measure);
        // A deletion moves the next chord down to number n, so n advances only past chords that
        // are kept, and the count is taken afresh. With positions 0, 512, 1024 and range 512 to
        // 1024, n stays 1 for both deletions.
        for (int n = 0; n < CountChords(staff, measure);) {
            ChordAssign chord;
            if (!chord.Load(staff, measure, n))
                break;
            // Both ends of the range are included. A chord with a negative position is judged by
            // comparing from with the music start.
            const bool inRange = chord.horzEdu >= 0 ? from <= chord.horzEdu && chord.horzEdu <= to : from <= musicStart;
            if (inRange)
                DeleteChord(staff, measure, n);
            else
                ++n;
        }
    }
    // Other staves may still hold chords, so the flag is cleared only when the whole measure is
    // empty.
    if (!MeasureHasChords(measure))
        SetMeasureChordFlag(measure, false);
}

void DeleteAllChords() {
    eDetailKey key(kChordTag, 0, 0, static_cast<int16_t>(GetCurrentPartId()), -1);
    while (NextDetailInci(key, kChordTag)) {
        // Staff and measure are copied out of the key because the calls below need them after the
        // record is gone.
        const auto staff = static_cast<int16_t>(key.cmper1), measure = static_cast<int16_t>(key.cmper2);
        DeleteDetailIncis(kChordTag, ChordCmper(staff), ChordCmper(measure), key.inci, kIncis);
        SetMeasureChordFlag(measure, MeasureHasChords(measure));
        // The pair's remaining chords have moved down to the deleted number. Stepping the key back
        // by one, from 0 to -1, makes the next search find them instead of skipping them.
        key.inci = static_cast<int16_t>(key.inci - 1);
    }
}

int GetChordLinkState(int16_t staff, int16_t measure, int n, bool positions, bool fretboard) {
    int16_t inci = 0;
    DetailCmperMapPartialSharedMgr* manager = ChordPartialManager();
    // A number out of range, or a store without part support, is reported as linked.
    if (!FirstChordIncident(n, inci) || !manager)
        return 2;
    ChordWords mask;
    if (positions) {
        mask.w[kShowPlayWord] |= ChordAssign::kShowRoot | ChordAssign::kShowSuffix;
        mask.w[kPosaddWord] = mask.w[kLineaddWord] = 0xFFFF;
        mask.w[kHorzEduHigh] = mask.w[kHorzEduLow] = mask.w[kChPercentWord] = 0xFFFF;
        mask.w[kCapoWord] |= ChordAssign::kHidden;
    }
    if (fretboard) {
        mask.w[kShowPlayWord] |= ChordAssign::kShowFretboard;
        mask.w[kFbPosaddWord] = mask.w[kFbLineaddWord] = mask.w[kFbPercentWord] = 0xFFFF;
    }
    // The selector keeps the bits to look at clear; words it fills are not looked at.
    ChordWords selector;
    // With fretboard alone, word 0 of the selector is 0xBFFF, words 6, 7 and 13 are 0, and the
    // others are 0xFFFF.
    for (int w = 0; w < ChordAssign::kWords; ++w)
        selector.w[w] = static_cast<uint16_t>(~mask.w[w]);
    const ChordWords pattern;
    return manager->GetLinkStates(ChordCmper(staff), ChordCmper(measure), static_cast<int16_t>(GetCurrentPartId()),
                                  inci, kIncis, pattern.w, selector.w);
}

bool ResetChordOffsets(int16_t staff, int16_t measure, int n, int handleKind, bool keepLinks) {
    ChordAssign chord;
    // The chord is loaded first so that everything except the offsets, including its position
    // horzEdu, is saved back unchanged.
    if (!chord.Load(staff, measure, n))
        return false;
    constexpr int kFretboardHandle = 3;
    if (handleKind == kFretboardHandle) {
        chord.fbPosadd = chord.fbLineadd = 0;
    } else {
        chord.posadd = ChordAssign::kDefaultPosadd;
        // The reset gives 0, not the 144 a newly constructed chord starts with.
        chord.lineadd = 0;
    }
    return chord.Save(staff, measure, n, keepLinks);
}

int MoveChord(int16_t fromStaff, int16_t fromMeasure, int n, int16_t toStaff, int16_t toMeasure,
              const ChordAssign& chord) {
    // Nothing is written when both places are equal, so changes the caller made in chord are not
    // stored by this call.
    if (fromStaff == toStaff && fromMeasure == toMeasure)
        return n;
    DeleteChordAndUpdateMeasure(fromStaff, fromMeasure, n);
    // The new record comes from the caller's chord, not from the deleted one. Add also sets the
    // destination's flag and the last chord metatool.
    return chord.Add(toStaff, toMeasure);
}

// The chord module's first flag of its option record, on by default.
bool GetChordPlaybackOption() {
    return GetDocOptions().chordT55I2W0;
}

// The capo option has no word of the option records: it is kept in an incident of its own after the chord
// module's, written only while it is on, so that documents without a capo keep their records as they were.
namespace {
constexpr int16_t kCapoOptionIncident = 3;
}

bool GetCapoOption() {
    int16_t words[6] = {};
    // A missing incident and a first word of 0 both mean off.
    return LoadOptionIncident(OtherTag::OptionBlock41, kCapoOptionIncident, words) && words[0] != 0;
}

void SetCapoOption(bool on, bool withEdit) {
    // Leaving before the transaction starts keeps an unchanged option from opening an edit.
    if (on == GetCapoOption())
        return;
    if (withEdit)
        StartEditTransaction(LibraryString::CapoOptionCaption);
    const int16_t words[6] = {1};
    if (on)
        SaveOptionIncident(OtherTag::OptionBlock41, kCapoOptionIncident, words);
    else
        DeleteOtherInci(OtherTag::OptionBlock41, kOptionBlockCmper, kCapoOptionIncident);
    if (withEdit)
        EndEditTransaction(false, true);
}

bool LearnedChord::operator==(const LearnedChord& other) const {
    // The casts limit the comparison to the stored record: words 0 to 6 count, while the key cmp1,
    // cmp2 and the number n do not.
    return std::memcmp(static_cast<const LearnedChordRecord*>(this), static_cast<const LearnedChordRecord*>(&other),
                       offsetof(LearnedChordRecord, unused)) == 0;
}

void LearnedChord::ToChordAssign(ChordAssign& out) const {
    out.showPlay = showPlay;
    out.altBass = altBass;
    out.suffix = suffix;
    // Every field of out is written, so nothing it held before remains. Position, lineadd and both
    // percents end at 0, unlike the 144 and 100 of a newly constructed chord.
    out.posadd = ChordAssign::kDefaultPosadd;
    out.lineadd = out.fbPosadd = out.fbLineadd = 0;
    out.fbStyleID = fbStyleID;
    out.fbData = fbData;
    out.capoData = capoData;
    out.horzEdu = 0;
    out.chPercent = out.fbPercent = out.reserved = 0;
}

void LearnedChord::FromChordAssign(const ChordAssign& chord) {
    // Intervals, key and number are not derived from the chord and keep their values. Position,
    // offsets and sizes have no field in a learned record.
    showPlay = chord.showPlay;
    altBass = chord.altBass;
    suffix = chord.suffix;
    fbStyleID = chord.fbStyleID;
    fbData = chord.fbData;
    capoData = chord.capoData;
}

bool LearnedChord::Load(uint16_t c1, uint16_t c2, int index) {
    LearnedChordRecord read;
    // Inside this class kIncis is the record's own 2, which hides the 3 defined for chords above.
    // The largest index, 16383, uses incidents 32766 and 32767, the last that fit.
    if (index < 0 || index > INT16_MAX / kIncis ||
        LoadDetailIncis(DetailTag::LearnedChord, c1, c2, static_cast<int16_t>(index * kIncis), kIncis, &read) != kIncis)
        return false;
    static_cast<LearnedChordRecord&>(*this) = read;
    // The key and number are taken over after a complete read, so Save and Delete keep addressing
    // the earlier record if this one is missing.
    cmp1 = c1, cmp2 = c2, n = index;
    return true;
}

bool LearnedChord::Save() {
    const LearnedChordRecord& record = *this;
    if (n < 0) {
        const int first = AppendDetailIncis(DetailTag::LearnedChord, cmp1, cmp2, kIncis, &record);
        // After a refused append n stays negative, so a later Save tries to append again.
        if (first < 0)
            return false;
        // Remembering the number makes the next Save overwrite this record instead of appending a
        // second one.
        n = first / kIncis;
        return true;
    }
    return n <= INT16_MAX / kIncis &&
           SaveDetailIncis(DetailTag::LearnedChord, cmp1, cmp2, static_cast<int16_t>(n * kIncis), kIncis, &record);
}

bool LearnedChord::Delete() {
    // A record that has no number yet gives false without a call to the store.
    return n >= 0 && n <= INT16_MAX / kIncis &&
           DeleteDetailIncis(DetailTag::LearnedChord, cmp1, cmp2, static_cast<int16_t>(n * kIncis), kIncis);
}

namespace ChordMerge {

// The words as the merge reads them.
enum Word : int {
    kRoot = 0,
    kBass = 1,
    kChordX = 3,
    kChordY = 4,
    kCapo = 5,
    kFretboardX = 6,
    kFretboardY = 7,
    // Word 8 is fbStyleID in ChordAssign.
    kBits = 8,
    kFretboardData = 9,
    kChordPercent = 12,
    kFretboardPercent = 13,
};
constexpr uint16_t kCapoFlag = 0x0040;
constexpr uint16_t kCapoValueMask = 0x003F;
constexpr uint16_t kFretboardFlag = 0x8000;
// The complement of the step and alteration bits, 0x0F1F: the play, show and placement flags that
// a transposition must carry over.
constexpr uint16_t kKeptFlags = 0xF0E0;
constexpr int16_t kDefaultChordX = 12;
constexpr int kDefaultStepsPerOctave = 7;
constexpr int kAlterationBits = 0x0F;
constexpr int kSignedAlterationRange = 16;
constexpr int kLowByte = 0xFF;

int StepsPerOctave(const KeySigInfo& key) {
    // The fallback also keeps the base of Modulo above zero, so it cannot divide by zero.
    return key.GetScaleSteps() > 0 ? key.GetScaleSteps() : kDefaultStepsPerOctave;
}

int Modulo(int value, int base) {
    // The remainder of a negative value is negative in C++, so the base is added once: -1 in base
    // 7 gives 6.
    return ((value % base) + base) % base;
}

int AlterationOf(uint16_t word) {
    const int a = (word & ChordAssign::kAlterationMask) >> ChordAssign::kAlterationShift;
    // The four bits are a signed number: 7 stays 7, 8 means -8 and 15 means -1.
    return a >= kSignedAlterationRange / 2 ? a - kSignedAlterationRange : a;
}

uint16_t WithStep(uint16_t word, int step, int alteration) {
    // Masking the alteration to four bits is the reverse of AlterationOf: -1 is stored as 0x0F00.
    return static_cast<uint16_t>((word & kKeptFlags) | (step & ChordAssign::kStepMask) |
                                 ((alteration & kAlterationBits) << ChordAssign::kAlterationShift));
}

// The root or bass word moved by the chromatic interval in the key.
uint16_t TransposeWord(uint16_t word, int steps, int alteration, const KeySigInfo& key) {
    // The word is turned into a temporary entry with one note so that chords are transposed by the
    // same routine as notes, then read back as step and alteration.
    TENTRY entry;
    entry.ef = EntryFlag::Valid | EntryFlag::Note;
    entry.ReserveNotes(1);
    entry.notes[0].SetToneCode(word & ChordAssign::kStepMask, AlterationOf(word));
    EntryTransposition::TransposeChromatic(entry, steps, alteration, false, key, kTransposeWithoutRecord, false);
    int newAlteration = 0;
    const int step = entry.notes[0].DecodeToneCode(0, &newAlteration);
    // A chord word holds no octave, so the step is folded into one: step 8 in a seven-step key
    // becomes 1.
    return WithStep(word, Modulo(step, StepsPerOctave(key)), newAlteration);
}

} // namespace ChordMerge

void ChordAssign::MergeFrom(const ChordAssign& source, const ChordAssign& mask, bool keepOffsets, int16_t interval,
                            int16_t diatonicSteps, const KeySigInfo& key) {
    using namespace ChordMerge;
    // All three records are copied before anything is written, so source or mask may be this very
    // chord.
    uint16_t w[kWords], s[kWords], m[kWords];
    std::memcpy(w, this, sizeof w);
    std::memcpy(s, &source, sizeof s);
    std::memcpy(m, &mask, sizeof m);
    // Bits set in the mask come from the source and the rest stay: 0x60E0 with source 0x0002 and
    // mask 0x001F gives 0x60E2.
    for (int i : {kRoot, kBass, kBits})
        w[i] = static_cast<uint16_t>((s[i] & m[i]) | (w[i] & ~m[i]));
    // The capo flag in the mask governs flag and fret together. A source without a capo clears
    // just the flag, so 0x0045 becomes 0x0005 and the fret is remembered.
    if (m[kCapo] & kCapoFlag) {
        if (s[kCapo] & kCapoFlag)
            w[kCapo] = static_cast<uint16_t>((w[kCapo] & ~kCapoValueMask) | kCapoFlag | (s[kCapo] & kCapoValueMask));
        else
            w[kCapo] = static_cast<uint16_t>(w[kCapo] & ~kCapoFlag);
    }
    // Just the font flag is taken over; the fretboard index stays this chord's own.
    if (m[kFretboardData] & kFretboardFlag)
        w[kFretboardData] =
            static_cast<uint16_t>((w[kFretboardData] & ~kFretboardFlag) | (s[kFretboardData] & kFretboardFlag));
    // This runs after the masked merge, so a root or bass just taken from the source is transposed
    // too.
    if (interval != 0) {
        // Both bytes are signed: 0xFF02 means two steps up with an alteration of -1.
        const int steps = static_cast<int8_t>(interval & kLowByte);
        const int alteration = static_cast<int8_t>((interval >> 8) & kLowByte);
        w[kRoot] = TransposeWord(w[kRoot], steps, alteration, key);
        w[kBass] = TransposeWord(w[kBass], steps, alteration, key);
    }
    // Diatonic steps move the degree and leave the alteration bits alone: step 6 moved by 2 in a
    // seven-step key becomes 1.
    if (diatonicSteps != 0)
        for (int i : {kRoot, kBass})
            w[i] = static_cast<uint16_t>((w[i] & ~kStepMask) |
                                         Modulo((w[i] & kStepMask) + diatonicSteps, StepsPerOctave(key)));
    // The reset must come before the addition below, or it would wipe out the source's offsets.
    if (!keepOffsets) {
        w[kChordX] = static_cast<uint16_t>(kDefaultChordX);
        w[kChordY] = w[kFretboardX] = w[kFretboardY] = 0;
    }
    // The source's words act as distances. The unsigned sum wraps to the right signed value: 12
    // plus -4, stored as 0xFFFC, gives 8.
    for (int i : {kChordX, kChordY, kFretboardX, kFretboardY})
        w[i] = static_cast<uint16_t>(w[i] + s[i]);
    // A size is a number, not a set of bits, so any nonzero mask word takes the source's whole
    // value.
    for (int i : {kChordPercent, kFretboardPercent})
        if (m[i] != 0)
            w[i] = s[i];
    // Words not handled above, such as those of horzEdu, go back as they were.
    std::memcpy(this, w, sizeof w);
}
