// The geometry of a staff's lines: counts and custom line masks, line offsets, the classification of vertical
// positions and moving them into spaces, the transposition classification, the stem settings group and the runs of
// measures with the same lines.
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr uint16_t kCustomLinesOn = 0x0001;
// The mask is split over two 16-bit words: its low 11 bits fill bits 5-15 of topLines, and the
// bits from 11 up go to botLines. The two shifts must add up to 16, or bits would be lost or
// stored twice.
constexpr int kMaskLowShift = 5;
constexpr int kMaskHighShift = 11;
constexpr int kStandardLastLineIndex = 4;
constexpr int kSubUnits = 64;

// The transposition word: a signed key alteration (bits 0-5), a signed interval (bits 6-11), a further mode and
// the classification bit.
constexpr uint16_t kTransposeFurtherMode = 0x2000;
constexpr uint16_t kTransposeUnusual = 0x4000;
constexpr int kIntervalShift = 6;
constexpr int kSixBits = 0x3F;

// The mask comes first because callers pass the word with its higher fields still in it. Values
// above the largest positive one stand for negatives and are brought down by the range.
int SignedSixBits(int value) {
    value &= kSixBits;
    return value > kLargestTransposeKeyShift ? value - kTransposeKeyShiftRange : value;
}

// The usual transpositions (key alteration, interval) of transposing instruments.
struct UsualTransposition {
    int keyAlteration;
    int interval;
};
// Pairs are matched exactly, so the same alteration needs an entry for each octave: (3, -2), (3,
// 5) and (3, 12) differ by seven steps in the interval.
constexpr UsualTransposition kUsualTranspositions[] = {{1, 4},  {2, 1},  {2, 8},   {3, -2}, {3, 5},
                                                       {3, 12}, {-1, 3}, {-2, -1}, {-3, 2}};

// The stem settings group of the flag words.
constexpr uint16_t kStemGroupBits = StaffMoreFlag::StemDirectionMask | StaffMoreFlag::StemStartsAbsolute |
                                    StaffMoreFlag::BeamHeightsFixed | StaffMoreFlag::ShowsStems |
                                    StaffMoreFlag::BeamsFlat;
constexpr uint16_t kAltInstBit = 0x0002;
constexpr uint16_t kAltFlagBit = 0x0800;
constexpr uint16_t kHidesLyricsBit = StaffFlag::HidesLyrics;

// Rounds to the nearest unit with halves away from zero, so 5 at 50 percent gives 3 and -5 gives
// -3.
int32_t Scale(int64_t value, int pct) {
    return static_cast<int32_t>(std::lround(static_cast<double>(value) * pct / 100.0));
}

} // namespace

// Also turns custom lines on, since bit 0 is set with the mask. Mask 0x1800 (bits 11 and 12)
// leaves topLines at 0x0001 and puts 3 into botLines.
void StaffSpec::SetCustomLineMask(uint32_t mask) {
    topLines = static_cast<uint16_t>(((mask << kMaskLowShift) | kCustomLinesOn) & 0xFFFF);
    botLines = static_cast<int16_t>(mask >> kMaskHighShift);
}

// Clearing topLines drops the custom bit and the low mask bits together, after which botLines
// holds a plain count instead of the upper mask bits.
void StaffSpec::SetLineCount(int16_t count) {
    topLines = 0;
    botLines = count;
}

// Only the flag changes. The mask bits in both words stay, and botLines is not turned into a line
// count.
void StaffSpec::SetCustomLinesOn(bool on) {
    topLines = static_cast<uint16_t>(on ? topLines | kCustomLinesOn : topLines & ~kCustomLinesOn);
}

void StaffSpec::SetCustomLine(int bit, bool on) {
    // Bits outside the mask are ignored, which also keeps the shift below within range.
    if (bit < 0 || bit >= kCustomLineMaskBits)
        return;
    const uint32_t mask = GetCustomLineMask();
    // The write goes through SetCustomLineMask, so custom lines are on afterwards even when a line
    // is taken away.
    SetCustomLineMask(on ? mask | (1u << bit) : mask & ~(1u << bit));
}

int StaffSpec::GetFirstCustomLineIndex() const {
    const uint32_t mask = GetCustomLineMask();
    // The lowest set bit is the top line. The result is relative to kMaskBitOfTopLine, so a mask
    // whose lowest bit lies two above it gives 2, and bits below it give negative indexes. An
    // empty mask falls back to 0.
    return HasCustomLines() && mask != 0 ? std::countr_zero(mask) - kMaskBitOfTopLine : 0;
}

int StaffSpec::GetLastCustomLineIndex() const {
    const uint32_t mask = GetCustomLineMask();
    // The bit width less one is the highest set bit: binary 10100 has width 5 and gives bit 4,
    // before the top line's bit is taken off. Without a usable mask the answer is the fifth line
    // of a standard staff, whatever the count.
    return HasCustomLines() && mask != 0 ? std::bit_width(mask) - 1 - kMaskBitOfTopLine : kStandardLastLineIndex;
}

bool StaffSpec::IsLinePosition(int index) const {
    if (HasCustomLines())
        return IsCustomLine(index + kMaskBitOfTopLine);
    const int count = GetLineCount();
    // A count of 3 accepts indexes 0 to 2; a count of zero or less is treated as five lines and
    // accepts 0 to 4.
    return index >= 0 && index <= (count > 0 ? count : kStandardLastLineIndex + 1) - 1;
}

int32_t StaffSpec::GetLineOffsetMVPU(int line) const {
    return static_cast<int32_t>(std::lround(GetLineOffset(line) / double(kSubUnits)));
}

int32_t StaffSpec::GetTopLineY64(int32_t base, int pct) const {
    const int first = HasCustomLines() ? GetFirstCustomLineIndex() : 0;
    return base * kSubUnits - Scale(int64_t(first) * GetEvenLineSpace() * kSubUnits, pct);
}

int32_t StaffSpec::GetTopLineY(int32_t base) const {
    return base - (HasCustomLines() ? GetFirstCustomLineIndex() : 0) * GetEvenLineSpace();
}

int32_t StaffSpec::GetBottomLineY(int32_t base) const {
    return base - GetLastLineIndex() * GetEvenLineSpace();
}

int32_t StaffSpec::GetLinesDistance(int pct) const {
    const int first = HasCustomLines() ? GetFirstCustomLineIndex() : 0;
    return Scale(int64_t(GetLastLineIndex() - first) * GetEvenLineSpace(), pct);
}

bool StaffSpec::IsOnLinePosition(int32_t y) const {
    const int32_t space = GetEvenLineSpace();
    // The remainder of a negative number is negative in C++, so the space is added and the
    // remainder taken again. With a space of 24, y = -5 gives 19, which is 5 from the next line
    // and under the limit of 6, so it counts as on a line.
    const int32_t r = ((y % space) + space) % space;
    return std::min(r, space - r) < space / 4;
}

// Measures against the lines actually drawn, because a custom mask may leave gaps that
// IsOnLinePosition does not know of. A distance of exactly a quarter space still counts here.
bool StaffSpec::IsNearCustomLine(int32_t y) const {
    const int32_t reach = GetEvenLineSpace() / 4;
    for (int line = 0; line < GetLineCount(); ++line)
        if (std::abs(GetLineOffsetMVPU(line) - y) <= reach)
            return true;
    return false;
}

bool StaffSpec::IsLedgerPosition(int32_t y) const {
    return IsOnLinePosition(y) && !IsNearCustomLine(y);
}

bool StaffSpec::IsInsideStaff(int32_t y) const {
    // The comparison is made in 64ths, so the staff's edges are not rounded first. A position
    // exactly on an edge is inside.
    const int64_t at = int64_t(y) * kSubUnits;
    return GetTopLineY64(0, 100) >= at && at >= GetBottomLineY64(0, 100);
}

// Returns 0 on a staff line, 1 at a line position without a staff line, 2 in a space within the
// staff and 3 in a space outside it.
int StaffSpec::ClassifyVerticalPos(int32_t y) const {
    if (IsOnLinePosition(y)) {
        // With custom lines, lying between the outer lines is not enough, since a line position
        // there may have no line.
        const bool line = HasCustomLines() ? IsNearCustomLine(y) : IsInsideStaff(y);
        return line ? 0 : 1;
    }
    return IsInsideStaff(y) ? 2 : 3;
}

bool StaffSpec::IsOutOfStaff(int32_t y) const {
    // Line positions beyond the staff are not reported either, so the result is true exactly where
    // ClassifyVerticalPos gives 3.
    if (IsOnLinePosition(y))
        return false;
    const int64_t at = int64_t(y) * kSubUnits;
    return at > GetTopLineY64(0, 100) || at < GetBottomLineY64(0, 100);
}

// Finds the nearest line and the middles of the spaces on both sides of it, then picks one of them
// by direction. A y outside the staff, or a staff without lines, gives y back unchanged.
int32_t StaffSpec::MoveIntoSpace(int32_t y, int direction, bool toSpace, int32_t tolerance) const {
    const int count = GetLineCount();
    if (count <= 0 || !IsInsideStaff(y))
        return y;
    int nearest = 0;
    // The strict comparison keeps the upper line when y is equally far from two.
    for (int line = 1; line < count; ++line)
        if (std::abs(GetLineOffsetMVPU(line) - y) < std::abs(GetLineOffsetMVPU(nearest) - y))
            nearest = line;
    const int32_t at = GetLineOffsetMVPU(nearest);
    const int32_t half = GetEvenLineSpace() / 2;
    // Lines are listed from the top down.
    const int32_t below = nearest + 1 < count ? (at + GetLineOffsetMVPU(nearest + 1)) / 2 : at - half;
    // Beyond the first or last line there is no neighbour to average with, so half an even space
    // is used instead.
    const int32_t above = nearest > 0 ? (at + GetLineOffsetMVPU(nearest - 1)) / 2 : at + half;
    // The move is unconditional here, and direction 0 keeps y on its own side of the line. With
    // lines at 0, -24 and -48, y = -20 is nearest to -24: directions 0 and 1 give -12, direction
    // -1 gives -36.
    if (toSpace) {
        if (y < at)
            return direction <= 0 ? below : above;
        return direction >= 0 ? above : below;
    }
    // Without toSpace, a y farther than the tolerance from its nearest line is left alone.
    if (std::abs(y - at) > tolerance)
        return y;
    if (direction > 0 && above < at + tolerance)
        return above;
    if (direction <= 0 && below >= at - tolerance)
        return below;
    return y;
}

uint16_t StaffSpec::ClassifyTransposition(uint16_t word) {
    const int keyAlteration = SignedSixBits(word);
    // The shifted word still carries the mode and classification bits, which SignedSixBits masks
    // off.
    const int interval = SignedSixBits(word >> kIntervalShift);
    const bool usual =
        !(word & kTransposeFurtherMode) &&
        std::any_of(std::begin(kUsualTranspositions), std::end(kUsualTranspositions), [&](const UsualTransposition& t) {
            return t.keyAlteration == keyAlteration && t.interval == interval;
        });
    // Only the classification bit changes. 0x0101 holds alteration 1 and interval 4, a usual pair,
    // and comes back as 0x0101; with the further mode set, 0x2101 becomes 0x6101.
    return static_cast<uint16_t>(usual ? word & ~kTransposeUnusual : word | kTransposeUnusual);
}

void StaffSpec::CopyStemSettings(const StaffSpec& from) {
    // The group's bits are cleared before the other staff's are put in, so bits it has off are
    // turned off here too, while flags outside the group keep their values.
    moreFlags = static_cast<uint16_t>((moreFlags & ~kStemGroupBits) | (from.moreFlags & kStemGroupBits));
    horzStemOffUp = from.horzStemOffUp;
    horzStemOffDown = from.horzStemOffDown;
    vertStemStartOffUp = from.vertStemStartOffUp;
    vertStemStartOffDown = from.vertStemStartOffDown;
    vertStemEndOffUp = from.vertStemEndOffUp;
    vertStemEndOffDown = from.vertStemEndOffDown;
}

bool StaffSpec::StemSettingsEqual(const StaffSpec& other) const {
    if ((moreFlags ^ other.moreFlags) & StaffMoreFlag::OwnStemSettings)
        return false;
    // These flags count even when neither staff has stem settings of its own.
    if (((instflag ^ other.instflag) & kAltInstBit) || ((flag ^ other.flag) & (kAltFlagBit | kHidesLyricsBit)))
        return false;
    // Both staves agree on this bit by now. When it is off, differences in the stored offsets do
    // not matter.
    if (!(moreFlags & StaffMoreFlag::OwnStemSettings))
        return true;
    return ((moreFlags ^ other.moreFlags) & kStemGroupBits) == 0 && horzStemOffUp == other.horzStemOffUp &&
           horzStemOffDown == other.horzStemOffDown && vertStemStartOffUp == other.vertStemStartOffUp &&
           vertStemStartOffDown == other.vertStemStartOffDown && vertStemEndOffUp == other.vertStemEndOffUp &&
           vertStemEndOffDown == other.vertStemEndOffDown;
}

LinesInfo GetLinesInfo(const StaffSpec& spec) {
    LinesInfo info;
    info.custom = spec.HasCustomLines() ? 1 : 0;
    if (info.custom)
        info.mask = static_cast<int32_t>(spec.GetCustomLineMask());
    else
        info.count = static_cast<int16_t>(spec.GetLineCount());
    // Normalized here and in SetLinesInfo, so that comparing two results is not upset by different
    // stored forms of the same spacing.
    info.lineSpace = NormalizedLineSpace(spec.lineSpace);
    return info;
}

void SetLinesInfo(StaffSpec& spec, const LinesInfo& info) {
    if (info.custom)
        spec.SetCustomLineMask(static_cast<uint32_t>(info.mask));
    else
        spec.SetLineCount(info.count);
    spec.lineSpace = NormalizedLineSpace(info.lineSpace);
}

namespace {

// The lines the staff record shows where it stands: none where the staff is hidden.
LinesInfo VisibleLines(const StaffSpec& spec) {
    // A hidden staff and one without staff lines both give the default value, so neighbouring
    // ranges of the two kinds join into one run.
    return spec.IsHidden() || (spec.instflag & StaffInstFlag::NoStaffLines) ? LinesInfo{} : GetLinesInfo(spec);
}

} // namespace

// Joins neighbouring ranges for as long as their visible lines stay equal, and hands those lines
// back through the last parameter. The run is not trimmed to from and to: it starts with the whole
// range loaded at from, and its end may lie past to.
MeasPointRange GetLineRunExtent(int16_t staff, const MeasPoint& from, const MeasPoint& to, LinesInfo& lines) {
    StaffSpec spec;
    spec.LoadAtPoint(staff, from, kStaffSpecRecordVersion);
    lines = VisibleLines(spec);
    MeasPointRange run = spec.range;
    while (run.end < to && spec.LoadAfterRange()) {
        // Tested before the end is moved, so the range with different lines stays out of the run.
        if (!(VisibleLines(spec) == lines))
            break;
        run.end = spec.range.end;
    }
    return run;
}
