/*
 * Turns old smart shapes, spread over several small records and link items in the measures'
 * expression lists, into single 92-byte records, and later corrects the lyric fields of those
 * records. CleanOldShapeLinks works on the link items from before 3.0 and leaves a shape one
 * matching pair of links or nothing. ConvertOldMeasureShapes builds the new record, centre records
 * and measure marks for each shape, then removes the old data it was built from. The lyric
 * upgrades all go through ForEachSmartShape, which loads a record, lets a callback edit its lyric
 * fields and saves it if asked. State passes between the steps only through the stored records.
 */
#include "Mensor/File/Upgrade/UpgradeOldShapes.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kItemTag = OtherTag::MeasureExpression;
// In links this word holds the marking and kind bits at the top and the staff in its low byte.
constexpr int kItemFlagWord = 5;
// A link item names its smart shape in this word.
constexpr int kLinkShapeWord = 0;
// Link items from 3.0 on: the marking bit and the kind bits.
constexpr uint16_t kLinkItem = 0x8000;
constexpr uint16_t kLinkKindMask = 0x6000;
// Link items before 3.0: the marking bit, and the bit that tells a start link from an end link.
constexpr uint16_t kOldLinkItem = 0x4000;
// The two layouts use the same bits differently. 0xC003 is a start link on staff 3 before 3.0, but
// reads as an end link from 3.0 on, so the tests of one layout must not be applied to items of the
// other.
constexpr uint16_t kOldStartLink = 0x8000;
// At most this many start and end links of one shape are gathered.
constexpr size_t kMostLinksOfAKind = 128;
// The highest shape id checked when no shape has a start record.
constexpr int16_t kFewestShapeIds = 6;

// Words of the measure record: the flags a measure loses when its expression list empties, and the aux flags.
constexpr int kOldShapeMeasureFlagWord = 5;
constexpr uint16_t kMeasureHasLinks = 0x4000;
constexpr uint16_t kMeasureHasExpressions = 0x0010;
constexpr int kMeasureAuxWord = 4;
constexpr uint16_t kMeasureSmartShapes = 0x2000;

// The smart-shape record: 92 bytes, the two end terms at bytes 6 and 36, a position record at byte 66. A term:
// staff, measure, 32-bit position, end-point adjustment {x, y, flags}, position record, second adjustment.
constexpr int kShapeBytes = 92;
// A term takes 30 bytes: 2 for the staff, 2 for the measure, 4 for the position, 6 for an
// adjustment, 10 for the position record and 6 for the second adjustment. That puts the end term
// at 6 + 30 = 36 and the shape's own position record at 66.
constexpr int kStartTerm = 6, kEndTerm = 36, kShapePositionRecord = 66;
constexpr int kTermPosition = 4, kTermAdjust = 8, kTermPositionRecord = 14, kTermSecondAdjust = 24;
constexpr uint32_t kShapeFlagsSet = 0x8000;
constexpr uint32_t kShapeFlagsCleared = 0x00000003 | 0x40000000;
constexpr uint16_t kAdjustFlags = 0x4000;
constexpr int kPositionRecordWords = 5;
// A centre record: two adjustments and a position record, in three Details incidents.
constexpr int kCenterWords = 11;
// Three incidents of five words hold 15; the four words after the record's 11 stay zero.
constexpr int16_t kCenterIncis = 3;

// A kind other than start or continuation yields the end bits, so a caller that must not touch end
// links by mistake has to check the kind first.
uint16_t KindBits(int16_t kind) {
    return kind == OldShapeLink::Start ? 0 : kind == OldShapeLink::Continuation ? 0x2000 : 0x4000;
}
// The unsigned form keeps the top bit from spreading when the word is widened for a mask test.
uint16_t Flags(const IncidentWords& item) {
    return static_cast<uint16_t>(item.w[kItemFlagWord]);
}
// Store keys are unsigned while shapes and measures travel as signed words; the cast keeps the bit
// pattern.
uint16_t Cmper(int16_t value) {
    return static_cast<uint16_t>(value);
}

// Deletes every item of the measure that matches; how many went. The walk looks at the same index again after a
// deletion.
template <typename Match> int DeleteItems(int16_t measure, Match&& match) {
    // With items A, B and C, deleting B at index 1 brings C to index 1, so stepping on would miss
    // C. An item that matches but cannot be deleted is stepped over, otherwise the loop would
    // never end.
    int deleted = 0;
    IncidentWords item;
    for (int16_t i = 0; LoadOtherInci(kItemTag, Cmper(measure), i, item.w);) {
        if (match(item) && DeleteOtherInci(kItemTag, Cmper(measure), i))
            ++deleted;
        else
            ++i;
    }
    return deleted;
}

// A measure left without expression items loses the flag.
void ClearMeasureFlagWhenEmpty(int16_t measure, uint16_t flag) {
    int16_t w[kUpgradeMeasureSpecWords];
    // The count takes in every expression item of the measure, not just links, so the flag stays
    // as long as anything is left in the list.
    if (CountOtherIncis(kItemTag, Cmper(measure)) > 0 || !LoadMeasureSpecForUpgrade(measure, w) ||
        !(static_cast<uint16_t>(w[kOldShapeMeasureFlagWord]) & flag))
        return;
    w[kOldShapeMeasureFlagWord] = static_cast<int16_t>(w[kOldShapeMeasureFlagWord] & ~flag);
    SaveMeasureSpecForUpgrade(measure, w);
}

// Loops over measures count from 1 until this fails, so they rely on the measures being numbered
// without gaps.
bool MeasureExists(int measure) {
    int16_t w[kUpgradeMeasureSpecWords];
    return LoadMeasureSpecForUpgrade(measure, w);
}

void Put16(unsigned char* bytes, int offset, int16_t value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}
// The flags sit at byte 2 and the start position at byte 10, neither a multiple of four; copying
// bytes avoids an unaligned write.
void Put32(unsigned char* bytes, int offset, int32_t value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}
void PutWords(unsigned char* bytes, int offset, const int16_t* words, int n) {
    std::memcpy(bytes + offset, words, static_cast<size_t>(n) * sizeof *words);
}
// An end-point adjustment as the conversion writes it.
void PutAdjust(unsigned char* bytes, int offset, int16_t x, int16_t y) {
    const int16_t adjust[] = {x, y, static_cast<int16_t>(kAdjustFlags)};
    PutWords(bytes, offset, adjust, 3);
}

// The index is the item's place in its measure's list and holds only until an earlier item of that
// measure is deleted.
struct Link {
    int16_t measure, index;
    uint8_t staff;
};

} // namespace

// The index is set only on a match, but the item is overwritten by each one looked at. After a
// false answer its contents must not be taken for a link.
bool FindSmartShapeMarker(int16_t measure, int16_t& index, IncidentWords& item, int16_t shape, int16_t kind) {
    const uint16_t bits = KindBits(kind);
    for (int16_t i = 0; LoadOtherInci(kItemTag, Cmper(measure), i, item.w); ++i) {
        const uint16_t f = Flags(item);
        if (item.w[kLinkShapeWord] == shape && (f & kLinkItem) && (f & kLinkKindMask) == bits) {
            index = i;
            return true;
        }
    }
    return false;
}

// Continuation links are refused because they may name Details records that have to go with them;
// RemoveOldSmartShapeRecords handles those.
void DeleteSmartShapeMarkers(int16_t kind, int16_t measure, int16_t shape) {
    if (kind != OldShapeLink::Start && kind != OldShapeLink::End)
        return;
    const uint16_t bits = KindBits(kind);
    DeleteItems(measure, [&](const IncidentWords& item) {
        return item.w[kLinkShapeWord] == shape && (Flags(item) & kLinkItem) && (Flags(item) & kLinkKindMask) == bits;
    });
}

// Each end is handled from its own record, so a shape with only one of the two still loses the
// links of that end. The measures between can be worked out only when both are there.
void RemoveOldSmartShapeRecords(int16_t shape) {
    IncidentWords start, end;
    const bool hasStart = LoadOtherInci(OtherTag::TagsX, Cmper(shape), 0, start.w);
    const bool hasEnd = LoadOtherInci(OtherTag::TageX, Cmper(shape), 0, end.w);
    // Word 0 of the start record is the shape's last measure, that of the end record its first.
    const int16_t lastMeasure = start.w[0], firstMeasure = end.w[0];
    const auto removeIn = [&](bool has, int16_t measure, int16_t kind) {
        int16_t index = 0;
        IncidentWords item;
        if (!has || measure == 0 || !FindSmartShapeMarker(measure, index, item, shape, kind))
            return;
        DeleteOtherInci(kItemTag, Cmper(measure), index);
        ClearMeasureFlagWhenEmpty(measure, kMeasureHasLinks);
        DeleteSmartShapeMarkers(kind, measure, shape);
    };
    removeIn(hasStart, lastMeasure, OldShapeLink::End);
    removeIn(hasEnd, firstMeasure, OldShapeLink::Start);
    // Only the measures strictly between are visited: for a shape from 3 to 6 these are 4 and 5.
    if (hasStart && hasEnd)
        for (int m = firstMeasure + 1; m < lastMeasure; ++m) {
            const auto measure = static_cast<int16_t>(m);
            int16_t index = 0;
            IncidentWords item;
            if (!FindSmartShapeMarker(measure, index, item, shape, OldShapeLink::Continuation))
                continue;
            // Word 1 of a continuation link is the second cmper of its Details records, and 0
            // means it has none. Once the link is gone nothing else leads to them.
            if (item.w[1] != 0)
                for (int16_t tag : {DetailTag::TagbX, DetailTag::TagdX})
                    if (const int n = CountDetailIncis(tag, Cmper(shape), Cmper(item.w[1])); n > 0)
                        DeleteDetailIncis(tag, Cmper(shape), Cmper(item.w[1]), 0, static_cast<int16_t>(n));
            DeleteOtherInci(kItemTag, Cmper(measure), index);
            ClearMeasureFlagWhenEmpty(measure, kMeasureHasLinks);
        }
    // This runs whether or not the start and end records were found, so leftovers of an incomplete
    // shape go too.
    for (int16_t tag : {OtherTag::TagsX, OtherTag::TagcX, OtherTag::TageX, OtherTag::TagoX, OtherTag::TagaX})
        DeleteOtherCmper(tag, Cmper(shape));
}

// Start and end links both go, since the test is for the marking bit alone. All measures are
// searched because the links may lie outside the measures the shape's records name.
void DeleteSmartShapeEndMarkers(int16_t shape) {
    for (int m = 1; MeasureExists(m); ++m) {
        const auto measure = static_cast<int16_t>(m);
        const int deleted = DeleteItems(measure, [&](const IncidentWords& item) {
            return item.w[kLinkShapeWord] == shape && (Flags(item) & kOldLinkItem);
        });
        if (deleted > 0)
            ClearMeasureFlagWhenEmpty(measure, kMeasureHasExpressions);
    }
}

// Works in two passes. The first drops links that stand in the wrong measure; the second takes
// each shape that has both records, keeps one start and one end link on the same staff and deletes
// its other links.
void CleanOldShapeLinks() {
    AdvanceUpgradeProgress();
    // A link stays when the record it names (the end record for a start link) names its measure.
    for (int m = 1; MeasureExists(m); ++m) {
        const auto measure = static_cast<int16_t>(m);
        const int deleted = DeleteItems(measure, [&](const IncidentWords& item) {
            if (!(Flags(item) & kOldLinkItem))
                return false;
            const int16_t tag = (Flags(item) & kOldStartLink) ? OtherTag::TageX : OtherTag::TagsX;
            IncidentWords x;
            // If shape 5 has 3 in its end record and 7 in its start record, its start link stays
            // only in measure 3 and its end link only in measure 7. A link whose record is missing
            // goes as well.
            return !LoadOtherInci(tag, Cmper(item.w[0]), 0, x.w) || x.w[0] != measure;
        });
        if (deleted > 0)
            ClearMeasureFlagWhenEmpty(measure, kMeasureHasExpressions);
    }
    const std::vector<uint16_t> started = OtherCmpersOf(OtherTag::TagsX);
    // Taking the last entry as the highest id relies on the list being in ascending order.
    const int last = started.empty() ? kFewestShapeIds : started.back();
    for (int id = 1; id <= last; ++id) {
        const auto shape = static_cast<int16_t>(id);
        IncidentWords start, end;
        if (!LoadOtherInci(OtherTag::TagsX, Cmper(shape), 0, start.w) ||
            !LoadOtherInci(OtherTag::TageX, Cmper(shape), 0, end.w))
            continue;
        std::vector<Link> starts, ends;
        for (int m = 1; MeasureExists(m); ++m) {
            IncidentWords item;
            for (int16_t i = 0; LoadOtherInci(kItemTag, Cmper(static_cast<int16_t>(m)), i, item.w); ++i) {
                if (item.w[kLinkShapeWord] != shape || !(Flags(item) & kOldLinkItem))
                    continue;
                auto& links = (Flags(item) & kOldStartLink) ? starts : ends;
                if (links.size() < kMostLinksOfAKind)
                    links.push_back({static_cast<int16_t>(m), i, static_cast<uint8_t>(Flags(item) & 0xFF)});
            }
        }
        // One start link in the first measure and one end link in the last that agree on the staff.
        const Link* keptStart = nullptr;
        const Link* keptEnd = nullptr;
        // The first start link whose staff also has an end link wins. With starts on staves 2 and
        // 4 and an end on staff 4 only, the pair on staff 4 is kept. The pointers lead into the
        // two lists, which must not change until the deletions have been chosen.
        for (const Link& s : starts) {
            if (s.measure != end.w[0])
                continue;
            for (const Link& e : ends)
                if (e.measure == start.w[0] && e.staff == s.staff) {
                    keptStart = &s;
                    keptEnd = &e;
                    break;
                }
            if (keptStart)
                break;
        }
        // Without a matching pair the shape cannot be drawn from one staff to the same staff, so
        // its links and records all go.
        if (!keptStart) {
            DeleteSmartShapeEndMarkers(shape);
            for (int16_t tag : {OtherTag::TagsX, OtherTag::TageX, OtherTag::TagoX})
                DeleteOtherCmper(tag, Cmper(shape));
            continue;
        }
        std::vector<std::pair<int16_t, int16_t>> gone;
        for (const auto* links : {&starts, &ends})
            for (const Link& l : *links)
                if (&l != keptStart && &l != keptEnd)
                    gone.emplace_back(l.measure, l.index);
        // Within a measure the last index goes first, so that the others keep theirs.
        std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) {
            // Entries (3,1), (5,0) and (3,4) come out as (3,4), (3,1), (5,0).
            return a.first != b.first ? a.first < b.first : a.second > b.second;
        });
        for (const auto& [measure, index] : gone)
            DeleteOtherInci(kItemTag, Cmper(measure), index);
        // Sorting has put each measure's entries side by side, so each measure is checked once,
        // and only after its last deletion, when the item count is final.
        for (size_t i = 0; i < gone.size(); ++i)
            if (i == 0 || gone[i].first != gone[i - 1].first)
                ClearMeasureFlagWhenEmpty(gone[i].first, kMeasureHasExpressions);
    }
}

// Fills five words from a distance, the shape's kind and a pair of offsets. Kinds 0 and 8 bend to
// the negative side and 1 and 9 to the positive; 2 and 3 use a single value. The other kinds,
// among them numbers outside the table, leave the record all zero.
void ComputeOldPositionRecord(int16_t a, int16_t k, int16_t b, int16_t c, int16_t* record) {
    static constexpr int kClassOfKind[] = {0, 1, 2, 2, 3, 3, 3, 3, 0, 1};
    std::fill(record, record + kPositionRecordWords, int16_t{0});
    const int kind = k >= 0 && k < static_cast<int>(std::size(kClassOfKind)) ? kClassOfKind[k] : 3;
    if (kind == 3)
        return;
    // Scales so that 288 becomes 2048, rounded to the nearest whole number: 96 gives 682.67 and so
    // 683.
    const auto scaled = [](int value) { return static_cast<int16_t>(std::lround(value * 2048.0 / 288.0)); };
    record[4] = static_cast<int16_t>(kAdjustFlags);
    // This class needs only the distance: 10 gives 2 * 10 + 24 = 44 in word 1, and words 0, 2 and
    // 3 stay zero.
    if (kind == 2) {
        record[1] = static_cast<int16_t>(2 * a + 24);
        return;
    }
    // With a = 12, b = 24 and c = 48 in class 0, word 0 is 96 scaled, 683; words 1 and 3 are -36;
    // word 2 is 48 scaled and negated, -341. Class 1 differs only in the sign of words 1 and 3.
    record[0] = scaled(c + b + 24);
    record[1] = record[3] = static_cast<int16_t>(kind == 0 ? -(a + 24) : a + 24);
    record[2] = static_cast<int16_t>(-scaled(c - b + 24));
}

// All checks come before the first write, so a false answer before the record is saved leaves the
// document unchanged. The old records and links are only read; removing them is the caller's part,
// and they must still be there when this runs.
bool ConvertOldMeasureShape(int16_t shape) {
    IncidentWords start, end, offsets, pairs;
    if (!LoadOtherInci(OtherTag::TagsX, Cmper(shape), 0, start.w) ||
        !LoadOtherInci(OtherTag::TageX, Cmper(shape), 0, end.w))
        return false;
    LoadOtherInci(OtherTag::TagoX, Cmper(shape), 0, offsets.w);
    LoadOtherInci(OtherTag::TagaX, Cmper(shape), 0, pairs.w);
    const int16_t first = end.w[0], last = start.w[0];
    // Measures are numbered from 1: a shape starting before the first measure names none.
    if (last == 0 || last < first || first < 1)
        return false;
    int16_t startIndex = 0, endIndex = 0;
    IncidentWords s, e;
    // Both links are required, because the staff and the horizontal and vertical positions of the
    // ends are kept in them and not in the shape's records.
    if (!FindSmartShapeMarker(first, startIndex, s, shape, OldShapeLink::Start) ||
        !FindSmartShapeMarker(last, endIndex, e, shape, OldShapeLink::End))
        return false;
    const int16_t k = start.w[1];
    const auto old = static_cast<uint16_t>(start.w[5]);
    uint32_t flags = 0;
    if (old & 0x0400)
        flags = (flags | 0x0400) & ~0x0100u;
    if (old & 0x0200)
        flags |= 0x0200;
    // Only two bits of the old flags are carried over and 0x8000 is added: old flags 0x0600 become
    // 0x8600.
    flags = (flags & ~kShapeFlagsCleared) | kShapeFlagsSet;
    // The staff is taken from the start link and serves both terms.
    const auto staff = static_cast<int16_t>(Flags(s) & 0xFF);

    // The buffer starts as zeros, and the bytes behind the last position record are not written
    // below, so the lyric fields begin empty.
    unsigned char bytes[kShapeBytes] = {};
    int16_t record[kPositionRecordWords];
    Put16(bytes, 0, k);
    Put32(bytes, 2, static_cast<int32_t>(flags));
    // Writes one end of the shape at the given offset. The link supplies the position (word 1) and
    // the vertical part of the first adjustment (word 2). The position buffer is shared, so it is
    // copied out before the next computation overwrites it.
    const auto term = [&](int at, int16_t measure, const IncidentWords& link, int16_t x, int16_t x2, int16_t y2,
                          int16_t distance, int16_t b, int16_t c) {
        Put16(bytes, at, staff);
        Put16(bytes, at + 2, measure);
        Put32(bytes, at + kTermPosition, link.w[1]);
        PutAdjust(bytes, at + kTermAdjust, x, link.w[2]);
        ComputeOldPositionRecord(distance, k, b, c, record);
        PutWords(bytes, at + kTermPositionRecord, record, kPositionRecordWords);
        PutAdjust(bytes, at + kTermSecondAdjust, x2, y2);
    };
    // The offsets record holds three words for each end. The pairs record holds one pair for the
    // whole shape (words 0 and 1), one for the start (2 and 3) and one for the end (4 and 5).
    term(kStartTerm, first, s, offsets.w[0], offsets.w[1], offsets.w[2], start.w[4], pairs.w[2], pairs.w[3]);
    term(kEndTerm, last, e, offsets.w[3], offsets.w[4], offsets.w[5], end.w[4], pairs.w[4], pairs.w[5]);
    ComputeOldPositionRecord(start.w[4], k, pairs.w[0], pairs.w[1], record);
    PutWords(bytes, kShapePositionRecord, record, kPositionRecordWords);
    uint16_t id = 1;
    // The id is 16 bits wide and wraps from 65535 to 0, so 0 here means that no number was free.
    while (id != 0 && OtherInciExists(OtherTag::SmartShape, id, 0))
        ++id;
    if (id == 0 || SaveOtherMultiInci(OtherTag::SmartShape, id, 0, bytes, kShapeBytes) < 0)
        return false;

    // The first and last measures are included: each measure the shape touches gets a mark and a
    // flag, though not always a centre record. Counting in an int lets the loop end even when the
    // last measure is 32767.
    for (int m = first; m <= last; ++m) {
        const auto measure = static_cast<int16_t>(m);
        int16_t index = 0;
        IncidentWords c;
        const bool found = FindSmartShapeMarker(measure, index, c, shape, OldShapeLink::Continuation);
        int16_t center[kCenterIncis * kDetailInciWords] = {};
        bool built = true;
        // There are three cases. A continuation link that names Details records gets a centre
        // built from them, whichever measure it is in. A measure strictly inside the shape gets a
        // plain centre. The first and last measures otherwise get none.
        if (found && c.w[1] != 0) {
            int16_t b[kDetailInciWords] = {}, d[kDetailInciWords] = {};
            LoadDetailInci(DetailTag::TagbX, Cmper(shape), Cmper(c.w[1]), 0, b);
            LoadDetailInci(DetailTag::TagdX, Cmper(shape), Cmper(c.w[1]), 0, d);
            // The link's vertical offset applies to both sides: stored heights 10 and 20 with an
            // offset of -4 give 6 and 16.
            const int16_t adjust[] = {b[0], static_cast<int16_t>(b[1] + c.w[2]), static_cast<int16_t>(kAdjustFlags),
                                      b[2], static_cast<int16_t>(b[3] + c.w[2]), static_cast<int16_t>(kAdjustFlags)};
            std::copy(std::begin(adjust), std::end(adjust), center);
            ComputeOldPositionRecord(d[3], k, d[0], d[1], center + 6);
        } else if (m > first && m < last) {
            // Without a continuation link the measure takes the height of the start link.
            const int16_t y = found ? c.w[2] : s.w[2];
            const int16_t adjust[] = {0, y, static_cast<int16_t>(kAdjustFlags),
                                      0, y, static_cast<int16_t>(kAdjustFlags)};
            std::copy(std::begin(adjust), std::end(adjust), center);
            ComputeOldPositionRecord(0, k, 0, 0, center + 6);
        } else {
            built = false;
        }
        static_assert(kCenterWords <= kCenterIncis * kDetailInciWords);
        // A centre number of 0 in the mark says that the measure has no centre record.
        uint16_t centerNumber = 0;
        if (built) {
            centerNumber = GetFreeDetailCmp2(DetailTag::SmartShapeCenter, id, 1);
            SaveDetailIncis(DetailTag::SmartShapeCenter, id, centerNumber, 0, kCenterIncis, center);
        }
        // The shape's mark in the measure, over its earlier one.
        const int16_t mark[kOtherInciWords] = {static_cast<int16_t>(id), static_cast<int16_t>(centerNumber)};
        IncidentWords other;
        int16_t at = 0;
        while (LoadOtherInci(OtherTag::SmartShapeMeasMark, Cmper(measure), at, other.w) &&
               other.w[0] != static_cast<int16_t>(id))
            ++at;
        // The search ends either on this shape's mark or one past the last one. An existing
        // incident here therefore means a mark to replace, and a missing one means a mark to
        // append.
        if (OtherInciExists(OtherTag::SmartShapeMeasMark, Cmper(measure), at))
            SaveOtherInci(OtherTag::SmartShapeMeasMark, Cmper(measure), at, mark);
        else
            AppendOtherInci(OtherTag::SmartShapeMeasMark, Cmper(measure), mark);
        int16_t w[kUpgradeMeasureSpecWords];
        if (LoadMeasureSpecForUpgrade(measure, w) &&
            !(static_cast<uint16_t>(w[kMeasureAuxWord]) & kMeasureSmartShapes)) {
            w[kMeasureAuxWord] = static_cast<int16_t>(w[kMeasureAuxWord] | kMeasureSmartShapes);
            SaveMeasureSpecForUpgrade(measure, w);
        }
    }
    return true;
}

void ConvertOldMeasureShapes() {
    AdvanceUpgradeProgress();
    for (uint16_t shape : OtherCmpersOf(OtherTag::TagsX)) {
        // Conversion has to come first, as it reads what the next call deletes. The removal
        // follows whatever the answer was, so a shape that could not be converted leaves no old
        // records behind.
        ConvertOldMeasureShape(static_cast<int16_t>(shape));
        RemoveOldSmartShapeRecords(static_cast<int16_t>(shape));
    }
}

namespace {

// The lyric fields of a smart shape: the lyric numbers of its start and end, then the Details tags of their lyric
// assignments. Shapes of the two lyric types marked 0x8000 hang on lyrics.
constexpr int kLyricFields = 84;
constexpr int16_t kLyricHyphen = 38, kWordExtension = 39;
constexpr uint32_t kLyricShapeFlag = 0x8000;
// Four 16-bit words, 8 bytes from byte 84 to the end of the 92-byte record. The struct is copied
// and compared as raw bytes, so its order and size are part of the stored layout.
struct LyricFields {
    int16_t startNumber, endNumber, startTag, endTag;
};

// Every smart shape with its record: the change answers whether to save it.
template <typename Change> void ForEachSmartShape(Change&& change) {
    for (uint16_t id : OtherCmpersOf(OtherTag::SmartShape)) {
        unsigned char bytes[kShapeBytes] = {};
        // A stored record that is shorter than 92 bytes is filled up by the zeroed buffer, and
        // gets its full length if it is saved.
        if (LoadOtherMultiInci(OtherTag::SmartShape, id, 0, bytes, kShapeBytes) <= 0)
            continue;
        int16_t type = 0;
        uint32_t flags = 0;
        LyricFields lyric;
        std::memcpy(&type, bytes, sizeof type);
        std::memcpy(&flags, bytes + 2, sizeof flags);
        std::memcpy(&lyric, bytes + kLyricFields, sizeof lyric);
        const bool onLyrics = (type == kLyricHyphen || type == kWordExtension) && (flags & kLyricShapeFlag);
        // The callback can change only the lyric fields; type and flags serve to tell it whether
        // the shape hangs on lyrics.
        if (!change(onLyrics, lyric))
            continue;
        std::memcpy(bytes + kLyricFields, &lyric, sizeof lyric);
        SaveOtherMultiInci(OtherTag::SmartShape, id, 0, bytes, kShapeBytes);
    }
}

// The lyric assignment tags of the layouts before 2011.
bool IsLyricAssignTag(int16_t tag) {
    return tag == DetailTag::OldVerseLyricAssign || tag == DetailTag::OldChorusLyricAssign ||
           tag == DetailTag::OldSectionLyricAssign;
}

} // namespace

void RemapLyricShapeTags() {
    AdvanceUpgradeProgress();
    ForEachSmartShape([](bool onLyrics, LyricFields& lyric) {
        if (!onLyrics)
            return false;
        bool changed = false;
        for (int16_t* tag : {&lyric.startTag, &lyric.endTag})
            if (*tag != 0) {
                const int16_t mapped = OldToNewDetailTag(*tag);
                // The shape is saved only when one of its tags really maps to another; a tag of 0
                // stands for no assignment and is passed over.
                changed = changed || mapped != *tag;
                *tag = mapped;
            }
        return changed;
    });
}

// The end numbers of a lyric-attached shape that name no syllable; its end tag goes with them.
constexpr int kNoEndSyllable = -1;
constexpr int kNoEndSyllableEither = -2;

// Recognizes only the assignment tags from before 2011. It has to run before
// ResetSmartShapeFields2011, since the tags written there would count as foreign here and the
// references would be wiped.
void ClearInvalidLyricShapeRefs() {
    AdvanceUpgradeProgress();
    ForEachSmartShape([](bool onLyrics, LyricFields& lyric) {
        const LyricFields before = lyric;
        if (!onLyrics) {
            lyric = {};
        } else {
            // Tag and number are valid only together. A missing tag clears the number, a number of
            // 0 clears a known tag, and an unknown tag clears both.
            if (lyric.startTag == 0)
                lyric.startNumber = 0;
            else if (IsLyricAssignTag(lyric.startTag) && lyric.startNumber == 0)
                lyric.startTag = 0;
            else if (!IsLyricAssignTag(lyric.startTag))
                lyric.startTag = lyric.startNumber = 0;
            // The end follows the same rules with one case more. The numbers -1 and -2 are tested
            // before the kind of tag, so they stay in place while the tag goes; behind a tag that
            // is already 0 they are cleared.
            if (lyric.endTag == 0)
                lyric.endNumber = 0;
            else if (lyric.endNumber == kNoEndSyllable || lyric.endNumber == kNoEndSyllableEither)
                lyric.endTag = 0;
            else if (IsLyricAssignTag(lyric.endTag) && lyric.endNumber == 0)
                lyric.endTag = 0;
            else if (!IsLyricAssignTag(lyric.endTag))
                lyric.endTag = lyric.endNumber = 0;
        }
        return std::memcmp(&before, &lyric, sizeof lyric) != 0;
    });
}

// Layouts before the lyric fields: what the bytes of those fields hold in a shape not on lyrics is cleared.
void ClearStaleLyricFields() {
    ForEachSmartShape([](bool onLyrics, LyricFields& lyric) {
        const LyricFields none{};
        // Shapes whose fields are already zero are not saved again, so a repeated run changes
        // nothing.
        if (onLyrics || std::memcmp(&lyric, &none, sizeof lyric) == 0)
            return false;
        lyric = none;
        return true;
    });
}

void UpgradeSmartShapes2000() {
    AdvanceUpgradeProgress();
    ClearStaleLyricFields();
}

// Does the same clearing as the 2000 upgrade, but without advancing the progress.
void UpgradeSmartShapes2004() {
    ClearStaleLyricFields();
}

void ResetSmartShapeFields2011() {
    AdvanceUpgradeProgress();
    ForEachSmartShape([](bool onLyrics, LyricFields& lyric) {
        if (!onLyrics)
            return false;
        // The test in front of the mapping is needed because the mapping answers with the section
        // tag for whatever it does not know. A tag of 0 or one already converted therefore stays
        // as it is.
        for (int16_t* tag : {&lyric.startTag, &lyric.endTag})
            if (IsLyricAssignTag(*tag))
                *tag = LyricTagToAssignmentTag(*tag);
        // Lyric shapes are saved even when neither tag changed.
        return true;
    });
}

// The last case is a catch-all, not a check: callers must first make sure that the tag is one of
// the old assignment tags.
int16_t LyricTagToAssignmentTag(int16_t tag) {
    return tag == DetailTag::OldVerseLyricAssign    ? DetailTag::VerseLyricAssign
           : tag == DetailTag::OldChorusLyricAssign ? DetailTag::ChorusLyricAssign
                                                    : DetailTag::SectionLyricAssign;
}
