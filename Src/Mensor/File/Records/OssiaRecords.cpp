/*
 * Stores and retrieves ossia records as raw blocks of 16-bit words in the document's detail and
 * other stores, and decides which words of an assignment a linked part owns. The plain loads and
 * saves hand the record straight to the store. Saving an assignment in a linked part first
 * compares it with what the part shows, widens the part's ownership mask where they differ, and
 * then stores the record. The part-state queries read the same masks back through the managers,
 * and the walks resume from the key that the caller's arguments hold.
 */
#include "Mensor/File/Records/OssiaRecords.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstring>
#include <type_traits>

namespace {

constexpr uint16_t kScorePartOfOssias = 0;
// Kept as an int because 0x8000 is 32768, one more than an int16_t can hold; the save functions
// test it before they narrow the incident.
constexpr int kAppendIncident = 0x8000;
constexpr uint16_t kAllBitsOfWord = 0xFFFF;
constexpr int16_t kAllIncidents = 0x7FFF;

// Keeps the 16 bits, so -1 becomes 0xFFFF; the walks cast back to int16_t when they return a key.
uint16_t Cmper(int16_t value) {
    return static_cast<uint16_t>(value);
}

// The words of an assignment that a linked part may own: the two offsets as one unit and the hidden bit of the flag
// word.
template <typename Record> constexpr int FlagWord() {
    // The flag word follows the offsets at index 3 in a measure assignment, but a page assignment
    // has mwidth there, which moves its flags to index 4. A field added or moved before the flags
    // must be matched here.
    return std::is_same_v<Record, MeasOssiaAssign> ? 3 : 4;
}
// Word 0 is arbnum in both record types, so the offsets share these indices.
constexpr int kTopWord = 1, kLeftWord = 2;

// A record seen as 16-bit words, 5 for a measure assignment and 6 for a page assignment. Masks,
// patterns and selectors use the same layout, so bit n of word i in a mask speaks for bit n of
// word i in the record; a fresh one is all zeros.
template <typename Record> struct Words {
    int16_t w[sizeof(Record) / sizeof(int16_t)] = {};
};

// The mask of a part after saving record where it showed shown: offsets that moved and a hidden bit that changed
// become the part's own; what it owned stays owned.
template <typename Record> bool WidenMask(const Record& record, const Record& shown, Words<Record>& mask) {
    Words<Record> now, before;
    std::memcpy(now.w, &record, sizeof record);
    std::memcpy(before.w, &shown, sizeof shown);
    bool widened = false;
    // Either offset claims both: with (10, 20) shown and (10, 24) saved, the top word is
    // unchanged, yet both mask words become 0xFFFF. Otherwise the part would combine its own left
    // offset with a top offset that still follows the score.
    if (now.w[kTopWord] != before.w[kTopWord] || now.w[kLeftWord] != before.w[kLeftWord]) {
        mask.w[kTopWord] = mask.w[kLeftWord] = static_cast<int16_t>(kAllBitsOfWord);
        widened = true;
    }
    constexpr int flag = FlagWord<Record>();
    // The XOR leaves the bits that differ, so flags going from 0x0000 to 0x0001 claim the hidden
    // bit, while a change in another flag bit claims nothing. The measure constant serves page
    // assignments too, because both hidden bits are 0x0001.
    if ((now.w[flag] ^ before.w[flag]) & MeasOssiaFlag::Hidden) {
        mask.w[flag] = static_cast<int16_t>(mask.w[flag] | MeasOssiaFlag::Hidden);
        widened = true;
    }
    return widened;
}

// The selector of the words a part may own: every other word is left out of the comparison.
template <typename Record> Words<Record> OwnableSelector() {
    Words<Record> selector;
    // A set selector bit excludes that bit from the comparison and a clear one includes it. Hence
    // the offsets get 0 and the flag word 0xFFFE, which leaves just the hidden bit to compare.
    for (int16_t& w : selector.w)
        w = static_cast<int16_t>(kAllBitsOfWord);
    selector.w[kTopWord] = selector.w[kLeftWord] = 0;
    selector.w[FlagWord<Record>()] = static_cast<int16_t>(kAllBitsOfWord & ~MeasOssiaFlag::Hidden);
    return selector;
}

// The manager answers 2 when every compared mask bit equals the pattern (nothing owned), 3 when nothing was compared.
OssiaPartState StateOfLinkState(bool scoreHasRecord, int linkState) {
    constexpr int kAllEqual = 2, kNothingCompared = 3;
    // This goes first because the link state says nothing about whether the score has a record to
    // follow.
    if (!scoreHasRecord)
        return OssiaPartState::NoScoreRecord;
    return linkState == kAllEqual || linkState == kNothingCompared ? OssiaPartState::FollowsScore
                                                                   : OssiaPartState::PartsOwn;
}

DetailCmperMapPartialSharedMgr* MeasOssiaManager() {
    // The cast gives null when the store's manager is not of the partially shared kind, so callers
    // test the result before using masks.
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::MeasOssiaAssign));
}

OtherCmperMapPartialSharedMgr* PageOssiaManager() {
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(OtherTag::PageOssiaAssign));
}

bool InScoreOfOssias() {
    return GetCurrentPartId() == kScorePartOfOssias;
}

} // namespace

// The record itself is the buffer, here and in the loads and saves below, so the packed field
// order is the layout the store sees.
bool MeasOssiaAssign::Load(int16_t staff, int16_t measure, int16_t index) {
    return LoadDetailInci(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure), index, this);
}

bool MeasOssiaAssign::Save(int16_t staff, int16_t measure, int16_t index) const {
    return SaveDetailInci(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure), index, this);
}

bool PageOssiaAssign::Load(int16_t page, int16_t index) {
    return LoadOtherInci(OtherTag::PageOssiaAssign, Cmper(page), index, this);
}

bool PageOssiaAssign::Save(int16_t page, int16_t index) const {
    return SaveOtherInci(OtherTag::PageOssiaAssign, Cmper(page), index, this);
}

bool OssiaMusic::Load(int16_t ossia, int16_t n) {
    return LoadOtherInci(OtherTag::Ossia, Cmper(ossia), n, this);
}

bool OssiaMusic::Save(int16_t ossia, int16_t n) const {
    return SaveOtherInci(OtherTag::Ossia, Cmper(ossia), n, this);
}

bool OssiaBounds::Load(int16_t ossia, int16_t n) {
    return LoadOtherInci(OtherTag::OssiaBounds, Cmper(ossia), n, this);
}

bool OssiaBounds::Save(int16_t ossia, int16_t n) const {
    return SaveOtherInci(OtherTag::OssiaBounds, Cmper(ossia), n, this);
}

bool OssiaHeader::Load(int16_t ossia, int16_t n) {
    return LoadOtherInci(OtherTag::OssiaHeader, Cmper(ossia), n, this);
}

bool OssiaHeader::Save(int16_t ossia, int16_t n) const {
    return SaveOtherInci(OtherTag::OssiaHeader, Cmper(ossia), n, this);
}

int16_t SaveMeasOssiaAssign(const MeasOssiaAssign& record, int16_t staff, int16_t measure, int incident,
                            bool propagate) {
    // An append returns before the mask code, since a new incident has no earlier state in the
    // part to compare with.
    if (incident >= kAppendIncident)
        return static_cast<int16_t>(
            AppendDetailInci(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure), &record));
    const auto index = static_cast<int16_t>(incident);
    DetailCmperMapPartialSharedMgr* manager = MeasOssiaManager();
    if (!InScoreOfOssias() && !propagate && manager) {
        MeasOssiaAssign shown;
        const auto part = static_cast<int16_t>(GetCurrentPartId());
        // Has to happen before the record is saved: afterwards the part would show the new values,
        // no difference would be found and nothing would become its own.
        shown.Load(staff, measure, index);
        Words<MeasOssiaAssign> mask;
        // Without a stored mask the part owns nothing yet, so widening starts from zeros.
        if (!manager->LoadMaskInci(Cmper(staff), Cmper(measure), part, index, mask.w, nullptr))
            mask = {};
        // A change in another word, such as arbnum, does not touch the mask; the record is saved
        // below either way.
        if (WidenMask(record, shown, mask))
            manager->SaveMaskInci(eDetailKey(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure), part, index),
                                  mask.w, manager->GetUndoTarget());
    }
    // Incident 0 is a valid answer, so success is a result of 0 or more, not a nonzero one.
    return record.Save(staff, measure, index) ? index : -1;
}

// Works as SaveMeasOssiaAssign does, with a single comparison key, the page. A new mwidth alone
// does not widen the mask, as WidenMask looks at just the offsets and the hidden bit.
int16_t SavePageOssiaAssign(const PageOssiaAssign& record, int16_t page, int incident, bool propagate) {
    if (incident >= kAppendIncident)
        return static_cast<int16_t>(AppendOtherInci(OtherTag::PageOssiaAssign, Cmper(page), &record));
    const auto index = static_cast<int16_t>(incident);
    OtherCmperMapPartialSharedMgr* manager = PageOssiaManager();
    if (!InScoreOfOssias() && !propagate && manager) {
        PageOssiaAssign shown;
        const auto part = static_cast<int16_t>(GetCurrentPartId());
        shown.Load(page, index);
        Words<PageOssiaAssign> mask;
        if (!manager->LoadOtherInciMask(Cmper(page), part, index, mask.w, nullptr))
            mask = {};
        if (WidenMask(record, shown, mask))
            manager->SaveOtherInciMask(eOtherKey(OtherTag::PageOssiaAssign, Cmper(page), part, index), mask.w,
                                       manager->GetUndoTarget());
    }
    return record.Save(page, index) ? index : -1;
}

OssiaPartState GetMeasOssiaPartState(int16_t staff, int16_t measure, int16_t incident) {
    const DetailCmperMapPartialSharedMgr* manager = MeasOssiaManager();
    if (!manager)
        return OssiaPartState::NoScoreRecord;
    MeasOssiaAssign score;
    // Names part 0 explicitly, so the score's record is looked up even while a linked part is
    // current.
    const bool inScore = manager->LoadInci(Cmper(staff), Cmper(measure), kScorePartOfOssias, incident, &score, nullptr);
    // The all-zero pattern stands for a mask that owns nothing; the selector limits the match to
    // the bits a part may own.
    const Words<MeasOssiaAssign> pattern, selector = OwnableSelector<MeasOssiaAssign>();
    return StateOfLinkState(inScore, manager->GetLinkState(Cmper(staff), Cmper(measure),
                                                           static_cast<int16_t>(GetCurrentPartId()), incident,
                                                           pattern.w, selector.w));
}

OssiaPartState GetPageOssiaPartState(int16_t page, int16_t incident) {
    const OtherCmperMapPartialSharedMgr* manager = PageOssiaManager();
    if (!manager)
        return OssiaPartState::NoScoreRecord;
    PageOssiaAssign score;
    const bool inScore = manager->LoadOtherInci(Cmper(page), kScorePartOfOssias, incident, &score, nullptr);
    const Words<PageOssiaAssign> pattern, selector = OwnableSelector<PageOssiaAssign>();
    return StateOfLinkState(inScore, manager->GetOtherLinkState(Cmper(page), static_cast<int16_t>(GetCurrentPartId()),
                                                                incident, pattern.w, selector.w));
}

bool LoadMeasOssiaAssign(MeasOssiaAssign& record, int16_t staff, int16_t measure, int16_t incident) {
    return record.Load(staff, measure, incident);
}

bool DeleteMeasOssiaAssign(int16_t staff, int16_t measure, int16_t incident) {
    return DeleteDetailInci(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure), incident);
}

bool CopyMeasOssiasReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure) {
    return CopyDetailReplace(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure), Cmper(toStaff),
                             Cmper(toMeasure));
}

bool MoveMeasOssiasReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure) {
    return MoveDetailReplace(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure), Cmper(toStaff),
                             Cmper(toMeasure));
}

bool NextMeasOssiaAssignInMeasure(int16_t& staff, int16_t measure, int16_t& incident) {
    eDetailKey key(DetailTag::MeasOssiaAssign, Cmper(staff < 0 ? 0 : staff), Cmper(measure),
                   static_cast<int16_t>(GetCurrentPartId()), incident);
    // A blank key starts the walk at the first record of the tag, whatever incident was passed.
    if (staff < 0)
        key = eDetailKey();
    // The store orders by staff before measure, so records of other measures lie between the
    // matches. Going on from staff 2, measure 5, the walk may pass (2, 6) before it returns (3,
    // 5). At the end staff and incident keep their old values.
    while (NextDetailInci(key, DetailTag::MeasOssiaAssign))
        if (key.cmper2 == Cmper(measure)) {
            staff = static_cast<int16_t>(key.cmper1);
            incident = key.inci;
            return true;
        }
    return false;
}

bool NextMeasOssiaAssign(int16_t& staff, int16_t& measure, int16_t& incident) {
    eDetailKey key;
    // With staff 0 or below, measure and incident are ignored and the walk starts over.
    if (staff > 0)
        key = eDetailKey(DetailTag::MeasOssiaAssign, Cmper(staff), Cmper(measure),
                         static_cast<int16_t>(GetCurrentPartId()), incident);
    if (!NextDetailInci(key, DetailTag::MeasOssiaAssign))
        return false;
    staff = static_cast<int16_t>(key.cmper1);
    measure = static_cast<int16_t>(key.cmper2);
    incident = key.inci;
    return true;
}

bool LoadPageOssiaAssign(PageOssiaAssign& record, int16_t page, int16_t incident) {
    return record.Load(page, incident);
}

bool DeletePageOssiaAssigns(int16_t page) {
    // The range 0 to 0x7FFF spans every non-negative incident number, so the whole page is emptied
    // in one call.
    return DeleteOtherIncis(OtherTag::PageOssiaAssign, Cmper(page), 0, kAllIncidents);
}

bool DeletePageOssiaAssign(int16_t page, int16_t incident) {
    return DeleteOtherInci(OtherTag::PageOssiaAssign, Cmper(page), incident);
}

bool PageOssiaAssignExists(int16_t page, int16_t incident) {
    return OtherInciExists(OtherTag::PageOssiaAssign, Cmper(page), incident);
}

bool NextPageOssiaAssign(int16_t& page, int16_t& incident) {
    eOtherKey key;
    // The incident is tested as well so that a walk that has returned a record of page 0 goes on
    // from it instead of starting again.
    if (page > 0 || incident >= 0)
        key = eOtherKey(OtherTag::PageOssiaAssign, Cmper(page), static_cast<int16_t>(GetCurrentPartId()), incident);
    if (!NextOtherInci(key, OtherTag::PageOssiaAssign))
        return false;
    page = static_cast<int16_t>(key.cmper);
    incident = key.inci;
    return true;
}

void SetModeBits(OssiaMusic& music, uint16_t mode) {
    // Clears bits 5-7 and puts the shifted mode there: flag 0x01E0 with mode 5 gives 0x0100 |
    // 0x00A0 = 0x01A0. The second mask keeps a mode above 7 from spilling into NoClef; mode 9 is
    // stored as 1.
    music.flag = static_cast<uint16_t>((music.flag & ~OssiaFlag::ModeBits) |
                                       ((mode << OssiaFlag::ModeShift) & OssiaFlag::ModeBits));
}

uint16_t GetOssiaHeaderBits4to7(const OssiaHeader& header) {
    return header.flag & OssiaHeaderFlag::StartLineBits;
}

void SetOssiaHeaderBits4to7(OssiaHeader& header, uint16_t bits) {
    // The bits are expected in place, as the getter returns them: flag 0x0250 with bits 0x0030
    // becomes 0x0230. An unshifted 3 would be masked away and leave the field 0.
    header.flag = static_cast<uint16_t>((header.flag & ~OssiaHeaderFlag::StartLineBits) |
                                        (bits & OssiaHeaderFlag::StartLineBits));
}
