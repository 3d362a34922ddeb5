/*
 * Rewrites old shape, articulation, text definition and measure expression records into newer
 * layouts. Each parameterless step advances the progress once, then walks the records of its tag,
 * changing the words of an incident in memory and saving it back under the same number. Shape
 * headers refer to their instruction and data lists by number, so those steps create or copy a
 * list first and store its number in the header afterwards. Articulations pass through two stages:
 * the mode bits that UpgradeArticDefFlags writes are those that UpgradeArticDef33 reads.
 */
#include "Mensor/File/UpgradeShapeRecords.h"

#include "Mensor/File/ShapeRecords.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr uint16_t kLastListCmper = 0x7FFF;
constexpr int kArticDefIncis = 4;

// Appends every incident of one record to another: the cmper it went to.
uint16_t MoveList(int16_t fromTag, uint16_t from, int16_t toTag) {
    const uint16_t to = GetFreeOtherCmper(toTag, 1, kLastListCmper, true);
    const int n = CountOtherIncis(fromTag, from);
    std::vector<IncidentWords> incidents(static_cast<size_t>(n));
    LoadOtherIncis(fromTag, from, 0, static_cast<int16_t>(n), incidents.data());
    AppendOtherIncis(toTag, to, static_cast<int16_t>(n), incidents.data());
    return to;
}

IncidentWords Instructions(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f) {
    return IncidentWords{{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c),
                          static_cast<int16_t>(d), static_cast<int16_t>(e), static_cast<int16_t>(f)}};
}

IncidentWords Longs(int32_t a, int32_t b, int32_t c) {
    IncidentWords w;
    SetOptionLong(w.w, a);
    SetOptionLong(w.w + 2, b);
    SetOptionLong(w.w + 4, c);
    return w;
}

// The two-letter codes of shape instructions, first letter in the high byte.
constexpr uint16_t Code(char a, char b) {
    // The casts to unsigned keep a char with its top bit set from spreading into the high byte.
    // Code('s', 'o') gives 0x736F.
    return static_cast<uint16_t>((static_cast<uint8_t>(a) << 8) | static_cast<uint8_t>(b));
}

} // namespace

void AddDefaultShapeLists(int16_t* s) {
    // Words 2 to 5 are the box as top, left, bottom, right, with y growing upward. A shape that
    // already names instructions, or whose box has no width or no height, is left as it is.
    if (s[0] != 0 || s[3] >= s[5] || s[4] >= s[2])
        return;
    s[0] = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ShapeInstructions, 1, kLastListCmper, true));
    s[1] = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ShapeData, 1, kLastListCmper, true));
    const IncidentWords instructions[] = {
        Instructions(Code('s', 'o'), 0x020B, Code('l', 'w'), 0x0201, Code('r', 'e'), 0x0202),
        Instructions(Code('s', 't'), 0x0200, 0, 0, 0, 0)};
    // The last entry holds the box's size with a height that is negative, since it runs from top
    // to bottom: top 100, left 0, bottom -50, right 200 give 200 and -150. The differences are
    // taken as int, so a wide box can't overflow 16 bits.
    const IncidentWords data[] = {Longs(s[3], s[2], 0x7FFFFFFF), Longs(INT32_MIN, INT32_MIN, 0x7FFFFFFF),
                                  Longs(1000, 1000, 0), Longs(0, 0, 0), Longs(s[5] - s[3], s[4] - s[2], 0)};
    AppendOtherIncis(OtherTag::ShapeInstructions, static_cast<uint16_t>(s[0]), 2, instructions);
    AppendOtherIncis(OtherTag::ShapeData, static_cast<uint16_t>(s[1]), 5, data);
}

void MoveOldShapeLists() {
    AdvanceUpgradeProgress();
    for (uint16_t shape : OtherCmpersOf(OtherTag::Shape)) {
        IncidentWords s;
        LoadOtherInci(OtherTag::Shape, shape, 0, s.w);
        IncidentWords first;
        // An old list counts only if its first incident loads and begins with a long other than 0;
        // otherwise the shape is treated as having no lists.
        const bool oldList = s.w[0] != 0 &&
                             LoadOtherInci(OtherTag::OldShapeInstructions, static_cast<uint16_t>(s.w[0]), 0, first.w) &&
                             OptionLong(first.w) != 0;
        if (oldList) {
            s.w[0] = static_cast<int16_t>(
                MoveList(OtherTag::OldShapeInstructions, static_cast<uint16_t>(s.w[0]), OtherTag::ShapeInstructions));
            if (s.w[1] != 0 && OtherInciExists(OtherTag::OldShapeData, static_cast<uint16_t>(s.w[1]), 0))
                s.w[1] = static_cast<int16_t>(
                    MoveList(OtherTag::OldShapeData, static_cast<uint16_t>(s.w[1]), OtherTag::ShapeData));
            else
                s.w[1] = 0;
        } else {
            // Word 0 must be cleared before the call, because AddDefaultShapeLists returns at once
            // when it is set. A shape with an empty box therefore ends with both numbers 0.
            s.w[0] = s.w[1] = 0;
            AddDefaultShapeLists(s.w);
        }
        SaveOtherInci(OtherTag::Shape, shape, 0, s.w);
    }
    // Only after the loop, since a later shape may still name a list that an earlier one has
    // copied.
    DeleteAllOthersOfTag(OtherTag::OldShapeInstructions);
    DeleteAllOthersOfTag(OtherTag::OldShapeData);
}

void UpgradeArticDefFlags(int16_t* w) {
    const uint16_t old = static_cast<uint16_t>(w[5]);
    uint16_t flags = old & 0xF0FF;
    if (w[2] != 0 || w[3] != 0) {
        // Bits 0x0700 are rebuilt from the old word, not carried over. Without 0x0800 the mode is
        // 0x0200; with it, 0x0400 if the old 0x0200 was set and 0x0600 if not. When words 2 and 3
        // are both 0 no mode is set.
        flags |= (old & 0x0800) == 0 ? 0x0200 : (old & 0x0200) ? 0x0400 : 0x0600;
        const int low = static_cast<uint16_t>(w[2]) & 0xFF, high = static_cast<uint16_t>(w[2]) >> 8;
        if ((old & 0x0100) && low != 0) {
            // Word 2 packs a fraction, numerator in the high byte: 0x0304 is 3/4 and becomes 75 in
            // both words. A low byte of 0 skips this, which avoids the division and leaves 0x0100
            // clear.
            const int16_t percent = static_cast<int16_t>(std::lround(high * 100.0 / low));
            w[2] = w[3] = percent;
            flags |= 0x0100;
        }
    }
    w[5] = static_cast<int16_t>(flags);
}

void UpgradeArticDefsOld() {
    AdvanceUpgradeProgress();
    for (uint16_t articulation : OtherCmpersOf(OtherTag::ArticDef)) {
        IncidentWords d;
        LoadOtherInci(OtherTag::ArticDef, articulation, 0, d.w);
        UpgradeArticDefFlags(d.w);
        SaveOtherInci(OtherTag::ArticDef, articulation, 0, d.w);
    }
}

// Moves the single mode and its pair of values from words 2, 3 and 5 to a place of its own for
// each mode in the fourth incident. It must run once per record: a second pass would clear the
// bits in word 11 and find no mode left to set them again.
void UpgradeArticDef33(uint16_t articulation) {
    int16_t W[kArticDefIncis * kOtherInciWords] = {};
    int16_t read = 0;
    LoadOtherIncis(OtherTag::ArticDef, articulation, 0, kArticDefIncis, W, &read);
    // A record of one incident has no second symbol words yet, so they are filled from words 0 and
    // 1. Incidents that weren't read stay zero from the initializer.
    if (read < 2) {
        W[6] = W[0];
        W[7] = W[1];
        W[10] = 24;
    }
    W[11] = static_cast<int16_t>(W[11] & 0xFF87);
    const uint16_t e = static_cast<uint16_t>(W[5]) & 0x0600;
    const bool s = (W[5] & 0x0100) != 0;
    // Values that change nothing aren't moved: 100 and 100 when they are percentages, 0 and 0 when
    // they are not.
    if (e != 0 && !(s && W[2] == 100 && W[3] == 100) && !(!s && W[2] == 0 && W[3] == 0)) {
        const struct {
            uint16_t e;
            int first;
            int16_t bit;
        } targets[] = {{0x0200, 22, 0x0008}, {0x0400, 20, 0x0020}, {0x0600, 18, 0x0010}};
        for (const auto& t : targets)
            if (t.e == e) {
                // The pair changes order on the way. Mode 0x0600 with percentages 75 and 75 fills
                // words 18 and 19 and adds 0x0010, then 0x0040, to word 11.
                W[t.first] = W[3];
                W[t.first + 1] = W[2];
                if (s)
                    W[11] = static_cast<int16_t>(W[11] | t.bit);
            }
        W[11] = static_cast<int16_t>(W[11] | 0x0040);
    }
    W[5] = static_cast<int16_t>(W[5] & 0xF8FF);
    W[2] = W[3] = 0;
    SaveOtherIncis(OtherTag::ArticDef, articulation, 0, kArticDefIncis, W);
}

void UpgradeArticDefs33() {
    AdvanceUpgradeProgress();
    for (uint16_t articulation : OtherCmpersOf(OtherTag::ArticDef))
        UpgradeArticDef33(articulation);
}

void UpgradeTextDefSizePercent() {
    AdvanceUpgradeProgress();
    OtherTagCursor definitions(OtherTag::OldTextDef);
    while (definitions.Next()) {
        IncidentWords d;
        if (!definitions.Load(d.w))
            continue;
        // The size is held in quarters in bits 4 to 7, with 0 for full size: word 5 of 0x2063
        // gives 6 quarters, so 150 percent, and becomes 0x1003. The nibble is cleared here, so a
        // second run would reset every size to 100.
        const int quarters = (static_cast<uint16_t>(d.w[5]) >> 4) & 0xF;
        d.w[2] = static_cast<int16_t>(quarters ? quarters * 25 : 100);
        d.w[5] = static_cast<int16_t>((static_cast<uint16_t>(d.w[5]) & 0xDF0F) | 0x1000);
        SaveOtherInci(OtherTag::OldTextDef, static_cast<uint16_t>(definitions.key.cmper), definitions.key.inci, d.w);
    }
}

void UpgradeMeasureExpressionFlags() {
    AdvanceUpgradeProgress();
    OtherTagCursor expressions(OtherTag::MeasureExpression);
    while (expressions.Next()) {
        IncidentWords x;
        if (!expressions.Load(x.w))
            continue;
        const uint16_t f = static_cast<uint16_t>(x.w[5]);
        // The top four bits are recoded, so they are tested in the old word f and set in n;
        // testing n would mix the two meanings. For example 0x7005 becomes 0xB005, 0xC005 becomes
        // 0x8005, and 0x0005 becomes 0x2005.
        uint16_t n = f & 0x0FFF;
        if (f & 0x4000)
            n |= (f & 0x8000) ? 0x8000 : (f & 0x1000) ? 0xA000 : 0xC000;
        else if (!(f & 0x8000))
            n |= 0x2000;
        if (f & 0x2000)
            n |= 0x1000;
        if ((n & 0x8000) && n == f)
            continue;
        x.w[5] = static_cast<int16_t>(n);
        SaveOtherInci(OtherTag::MeasureExpression, static_cast<uint16_t>(expressions.key.cmper), expressions.key.inci,
                      x.w);
    }
}

void DeleteExpressionsFlag8000() {
    AdvanceUpgradeProgress();
    for (uint16_t measure : OtherCmpersOf(OtherTag::MeasureExpression))
        for (int16_t inci = 0; inci < CountOtherIncis(OtherTag::MeasureExpression, measure);) {
            IncidentWords x;
            LoadOtherInci(OtherTag::MeasureExpression, measure, inci, x.w);
            // The index moves on only when the expression is kept, so the same number is looked at
            // again after a deletion. UpgradeMeasureExpressionFlags rewrites this bit, so what is
            // deleted depends on which of the two runs first.
            if (x.w[5] & static_cast<int16_t>(0x8000))
                DeleteOtherInci(OtherTag::MeasureExpression, measure, inci);
            else
                ++inci;
        }
}

namespace {

// A list number of the header: 0 when the list is missing, a copy under a free number when an earlier header named
// it; whether it changed.
bool CheckShapeList(int16_t tag, int16_t& list, std::set<uint16_t>& named) {
    const auto number = static_cast<uint16_t>(list);
    if (number == 0)
        return false;
    if (CountOtherIncis(tag, number) == 0) {
        list = 0;
        return true;
    }
    // The first header to name a list keeps it. If shapes 1 and 2 both name list 5, shape 1 keeps
    // 5 and shape 2 gets the copy.
    if (named.insert(number).second)
        return false;
    const uint16_t copy = GetFreeOtherCmper(tag, 1, kLastShapeListNumber, false);
    // Without a free number or a finished copy the header keeps the shared number and counts as
    // unchanged.
    if (copy == 0 || !CopyOtherCmper(tag, number, copy))
        return false;
    named.insert(copy);
    list = static_cast<int16_t>(copy);
    return true;
}

} // namespace

void CheckShapeIds() {
    AdvanceUpgradeProgress();
    // Instruction and data lists are numbered under separate tags, so the same number in both is
    // no clash and each needs its own set.
    std::set<uint16_t> instructions, operands;
    for (uint16_t number : OtherCmpersOf(OtherTag::Shape)) {
        ShapeHeader header;
        if (!LoadOtherInci(OtherTag::Shape, number, 0, &header))
            continue;
        const bool a = CheckShapeList(OtherTag::ShapeInstructions, header.instructionList, instructions);
        // Kept as a statement of its own: inside the || below, a change to the first list would
        // skip the check of the second.
        const bool b = CheckShapeList(OtherTag::ShapeData, header.operandList, operands);
        if (a || b)
            SaveOtherInci(OtherTag::Shape, number, 0, &header);
    }
}
