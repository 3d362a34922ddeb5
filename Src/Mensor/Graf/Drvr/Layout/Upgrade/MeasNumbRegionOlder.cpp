/*
 * Reads measure-number regions stored in two older layouts and rewrites them in the current one.
 * The conversion is a chain: the oldest record is first turned into the middle layout, and the
 * middle one into the current, so a change to the second step affects both.
 * LoadOlderMeasNumbRegion chooses the entry point by data version. ConvertMeasNumbRegionsToCurrent
 * replaces the document's whole list during an upgrade. Style, time-code format and view pass from
 * the oldest to the middle layout as plain numbers, decoded by getters and encoded again by
 * setters.
 */
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/ScvUString.h"

#include <cstring>
#include <vector>

namespace {

// Two of these bits have a second meaning. In a time-code region 0x0020 is the variant and 0x0040
// is format 4, so kTimeCode has to be tested before either is read as a letter style.
constexpr uint16_t kNumeric = 0x0080, kRepeatedLetters = 0x0020, kBijectiveLetters = 0x0040;
constexpr uint16_t kTimeCode = MeasNumbRegion::kTimeCodeFlag;
constexpr uint16_t kStyleFlags = kTimeCode | kRepeatedLetters | kBijectiveLetters | kNumeric;
constexpr uint16_t kTimeCodeVariant = 0x0020, kTimeCodeFormat4 = 0x0040;
constexpr uint16_t kTimeCodeFormatMask = 0x0F00;
constexpr int kTimeCodeFormatShift = 8;
constexpr int kLastTimeCodeFormat = 3;
constexpr int16_t kLetterBase = 26, kDecimalBase = 10;
constexpr int16_t kDigitZero = u'0', kLowerA = u'a', kUpperA = u'A';
constexpr uint16_t kEnclosureShapeMask = 0x000F;
constexpr uint16_t kNoEnclosure = 1;
constexpr int kEnclosureFlagWord = 5;
constexpr int kViewAll = 0, kViewPageOnly = 1, kViewScrollOnly = 2;

uint16_t StoredCmperOf(int index) {
    return static_cast<uint16_t>(index + 1);
}

// The record is reset first, so a failed load leaves defaults rather than values from an earlier
// region.
template <class Record> bool LoadStored(int index, Record& record) {
    record = Record();
    if (index < 0 || index >= MeasNumbRegion::kLastRegionNumber)
        return false;
    return LoadOtherMultiInci(OtherTag::MeasNumbRegion, StoredCmperOf(index), 0, &record, sizeof record) > 0;
}

// The style of a region from its style bits, base and first character.
int StyleOf(uint16_t flag, int16_t base, uint32_t firstChar) {
    // Time code is decided first because its variant and format bits would otherwise look like
    // letter styles.
    if (flag & kTimeCode)
        return 6;
    // Style 7 is the catch-all for settings that match no preset. Decimal numbering is style 1
    // only if it starts at '0' and has the numeric bit without a letter bit.
    if (base == kDecimalBase)
        return firstChar == static_cast<uint32_t>(kDigitZero) &&
                       (flag & (kNumeric | kBijectiveLetters | kRepeatedLetters)) == kNumeric
                   ? 1
                   : 7;
    if (base != kLetterBase || (flag & kNumeric))
        return 7;
    const bool lower = firstChar == static_cast<uint32_t>(kLowerA), upper = firstChar == static_cast<uint32_t>(kUpperA);
    // With base 26 and the repeated bit, 'a' gives 2, 'A' gives 3 and any other first character
    // gives 7. If both letter bits are set, the repeated one wins.
    if (flag & kRepeatedLetters)
        return lower ? 2 : upper ? 3 : 7;
    if (flag & kBijectiveLetters)
        return lower ? 4 : upper ? 5 : 7;
    return 7;
}

// Writes one two-bit alignment into three neighbouring fields: alignment 2 gives 0x2A from shift 0
// and 0xA8 from shift 2. A value above 3 would spill into the next field, so the caller masks it.
uint16_t Repeated(uint16_t alignment, int firstShift) {
    return static_cast<uint16_t>(alignment << firstShift | alignment << (firstShift + 2) |
                                 alignment << (firstShift + 4));
}

// A character of a font as a Unicode code point in two halves; 0 stays 0.
void ToUnicode(int16_t character, int16_t font, uint16_t& lo, uint16_t& hi) {
    // Only the low byte is the character, which also undoes sign extension: -23 (0xFFE9) is read
    // as 0xE9.
    const uint8_t code = static_cast<uint8_t>(character & 0xFF);
    const uint32_t point = code == 0 ? 0 : FontCharToUnicode(code, font);
    // A code point above 0xFFFF needs both halves: 0x1D15E is stored as low 0xD15E and high
    // 0x0001.
    lo = static_cast<uint16_t>(point);
    hi = static_cast<uint16_t>(point >> 16);
}

// An 8-bit text of the system code page into a UTF-16 buffer of the current layout; too long a text is reported
// and left out.
void ToUtf16(const char (&from)[MeasNumbRegion_Scv2010b23::kTextBytes], char16_t (&into)[MeasNumbRegion::kTextLength]) {
    // The extra byte guarantees a terminator even when all stored bytes are in use.
    char bytes[MeasNumbRegion_Scv2010b23::kTextBytes + 1] = {};
    std::memcpy(bytes, from, sizeof from);
    const ScvUString text(bytes);
    const int length = text.GetStrLength();
    // Clearing first leaves an empty text after an overrun, and supplies the terminator that the
    // copy below does not write.
    std::memset(into, 0, sizeof into);
    if (length + 1 > MeasNumbRegion::kTextLength) {
        ReportBufferOverrun(length);
        return;
    }
    std::memcpy(into, text.GetText(), static_cast<size_t>(length) * sizeof(char16_t));
}

MeasNumbScorePartData ConvertBlock(const MeasNumbScorePartData_Scv2010b23& old) {
    MeasNumbScorePartData data;
    data.startFont = old.startFont;
    data.multipleFont = old.multipleFont;
    data.restFont = old.restFont;
    std::memcpy(data.startEnclosure, old.startEnclosure, sizeof data.startEnclosure);
    std::memcpy(data.multipleEnclosure, old.multipleEnclosure, sizeof data.multipleEnclosure);
    data.startxdisp = old.startxdisp;
    data.startydisp = old.startydisp;
    data.multiplexdisp = old.multiplexdisp;
    data.multipleydisp = old.multipleydisp;
    data.mmrestxdisp = old.mmrestxdisp;
    data.mmrestydisp = old.mmrestydisp;
    // The brackets are characters of the multimeasure-rest font.
    ToUnicode(old.leftBracketChar, old.restFont.font, data.leftMMBracketCharLo, data.leftMMBracketCharHi);
    ToUnicode(old.rightBracketChar, old.restFont.font, data.rightMMBracketCharLo, data.rightMMBracketCharHi);
    data.startWith = old.startWith;
    data.incidence = old.incidence;
    data.flags = old.flags;
    data.flags2 = old.flags2;
    return data;
}

} // namespace

bool MeasNumbRegion_PreScv2010b23::Load(int index) {
    return LoadStored(index, *this);
}

int MeasNumbRegion_PreScv2010b23::GetStyle() const {
    // The cast through uint16_t keeps a negative startChar from being sign-extended to 32 bits.
    return StyleOf(flags, base, static_cast<uint16_t>(startChar));
}

// Meaningful only for a time-code region, since the two flag bits are shared with the letter
// styles; the conversion checks that before calling.
int MeasNumbRegion_PreScv2010b23::GetTimeCodeFormat(bool& variant) const {
    variant = (flags & kTimeCodeVariant) != 0;
    if (flags & kTimeCodeFormat4)
        return 4;
    // Formats 0 to 3 sit in bits 8-11 of flags2, and larger values are held at 3: 0x0200 gives 2,
    // 0x0900 gives 3.
    const int format = (flags2 & kTimeCodeFormatMask) >> kTimeCodeFormatShift;
    return format > kLastTimeCodeFormat ? kLastTimeCodeFormat : format;
}

int MeasNumbRegion_PreScv2010b23::GetView() const {
    const bool notPage = flags2 & kHiddenInPageView, notScroll = flags2 & kHiddenInScrollView;
    if (notScroll && !notPage)
        return kViewPageOnly;
    if (notPage && !notScroll)
        return kViewScrollOnly;
    // A region hidden in both views is reported like one hidden in neither.
    return kViewAll;
}

bool MeasNumbRegion_Scv2010b23::Load(int index) {
    return LoadStored(index, *this);
}

void MeasNumbRegion_Scv2010b23::SetStyle(int style) {
    switch (style) {
    case 2:
    case 3:
    case 4:
    case 5:
        base = kLetterBase;
        startChar = style == 2 || style == 4 ? kLowerA : kUpperA;
        // The old style bits are cleared before one is set, so a region never carries two letter
        // styles: 2 and 3 are repeated letters, 4 and 5 bijective.
        flag = static_cast<uint16_t>((flag & ~kStyleFlags) | (style <= 3 ? kRepeatedLetters : kBijectiveLetters));
        break;
    case 6:
        // The letter bits are left alone here, because in a time-code region they hold the variant
        // and format 4.
        flag |= kTimeCode;
        base = kDecimalBase;
        startChar = kDigitZero;
        break;
    case 7:
        // A custom style keeps the base and first character already in the region.
        flag &= static_cast<uint16_t>(~kTimeCode);
        break;
    // Style 1 and any unknown number become plain decimal numbering from '0'.
    default:
        base = kDecimalBase;
        startChar = kDigitZero;
        flag = static_cast<uint16_t>((flag & ~kStyleFlags) | kNumeric);
        break;
    }
}

void MeasNumbRegion_Scv2010b23::SetTimeCodeFormat(int format, bool variant) {
    flag = variant ? flag | kTimeCodeVariant : flag & static_cast<uint16_t>(~kTimeCodeVariant);
    // Format 4 has a bit of its own, so the format field in flag2 is left as it was.
    if (format == 4) {
        flag |= kTimeCodeFormat4;
        return;
    }
    flag &= static_cast<uint16_t>(~kTimeCodeFormat4);
    flag2 = static_cast<uint16_t>((flag2 & ~kTimeCodeFormatMask) |
                                  ((format << kTimeCodeFormatShift) & kTimeCodeFormatMask));
}

void MeasNumbRegion_Scv2010b23::SetView(int view) {
    constexpr uint16_t kBoth = MeasNumbRegion::kHiddenInPageView | MeasNumbRegion::kHiddenInScrollView;
    // Both bits are cleared first, so that kViewAll needs no case of its own. Showing only one
    // view means hiding the other.
    flag2 &= static_cast<uint16_t>(~kBoth);
    if (view == kViewPageOnly)
        flag2 |= MeasNumbRegion::kHiddenInScrollView;
    else if (view == kViewScrollOnly)
        flag2 |= MeasNumbRegion::kHiddenInPageView;
}

void MeasNumbRegion_Scv2010b23::SetText(char (&into)[kTextBytes], const char (&from)[kTextBytes]) {
    // The longest text that fits is 23 bytes; with no NUL among the 24, the length is 24 and the
    // text is refused, leaving the target unchanged.
    const size_t length = strnlen(from, kTextBytes);
    if (length + 1 > kTextBytes) {
        ReportBufferOverrun(static_cast<intptr_t>(length));
        return;
    }
    std::memset(into, 0, kTextBytes);
    std::memcpy(into, from, length);
}

MeasNumbRegion_Scv2010b23 ConvertMeasNumbRegion(const MeasNumbRegion_PreScv2010b23& old) {
    using Old = MeasNumbRegion_PreScv2010b23;
    using Block = MeasNumbScorePartData;
    MeasNumbRegion_Scv2010b23 region;
    region.startMeas = old.startMeas;
    region.endMeas = old.endMeas;
    // The first character and base must be in place before SetStyle, which keeps them for style 7
    // and overwrites them for the other styles.
    region.startChar = old.startChar;
    region.base = old.base;
    region.offset = old.offset;
    region.region = old.region;
    MeasNumbRegion_Scv2010b23::SetText(region.prefix, old.prefix);
    MeasNumbRegion_Scv2010b23::SetText(region.suffix, old.suffix);

    region.flag |= old.flags & kTimeCode;
    region.SetStyle(old.GetStyle());
    if (old.flags & kTimeCode) {
        bool variant = false;
        const int format = old.GetTimeCodeFormat(variant);
        region.SetTimeCodeFormat(format, variant);
    }
    region.SetView(old.GetView());

    MeasNumbScorePartData_Scv2010b23& block = region.scoreData;
    // The oldest layout has a single font, enclosure and offset, so the start, multiple and
    // multimeasure-rest settings all begin with the same values.
    block.startFont = block.multipleFont = block.restFont = old.font;
    std::memcpy(block.startEnclosure, old.enclosure, sizeof block.startEnclosure);
    std::memcpy(block.multipleEnclosure, old.enclosure, sizeof block.multipleEnclosure);
    block.startxdisp = block.multiplexdisp = block.mmrestxdisp = old.xdisp;
    block.startydisp = block.multipleydisp = block.mmrestydisp = old.ydisp;
    block.leftBracketChar = old.leftBracketChar;
    block.rightBracketChar = old.rightBracketChar;
    block.incidence = old.incidence;
    // If the first measure is skipped and no start is given, numbering starts one interval in:
    // incidence 5 with startWith 0 stores 5.
    block.startWith = (old.flags & Old::kNotFirstMeasure) && old.startWith == 0 ? old.incidence : old.startWith;

    const auto alignment = static_cast<uint16_t>(old.flags & Old::kAlignMask);
    uint16_t flags = Repeated(alignment, 0);
    // The flags are moved bit by bit through pairs of names, so the two layouts need not agree on
    // bit positions.
    const struct {
        uint16_t from, to;
    } moved[] = {{Old::kAtSystemStart, Block::kAtSystemStart},
                 {Old::kEveryN, Block::kEveryN},
                 {Old::kNotFirstMeasure, Block::kNotFirstMeasure},
                 {Old::kRestRanges, Block::kRestRanges},
                 {Old::kOnRests, Block::kOnRests},
                 {Old::kTopStaff, Block::kTopStaff},
                 {Old::kBottomStaff, Block::kBottomStaff}};
    for (const auto& bit : moved)
        if (old.flags & bit.from)
            flags |= bit.to;
    // An enclosure needs the old flag and a shape other than none; the one old setting then turns
    // on both enclosures.
    if ((old.flags & Old::kEnclosed) &&
        (static_cast<uint16_t>(old.enclosure[kEnclosureFlagWord]) & kEnclosureShapeMask) != kNoEnclosure)
        flags |= Block::kStartEnclosed | Block::kMultipleEnclosed;
    if (old.flags2 & Old::kOnlyChosenStaves)
        flags |= Block::kOnlyChosenStaves;
    block.flags = flags;
    // The second set of alignments starts at bit 2: alignment 1 gives 0x54 here, against 0x15 in
    // flags.
    block.flags2 = Repeated(alignment, 2);

    region.flag |= MeasNumbRegion::kPartUsesScoreData;
    // The block is a reference into scoreData, so this copy has to come after its last change or
    // the part block would miss settings.
    region.partData = region.scoreData;
    return region;
}

MeasNumbRegion ConvertMeasNumbRegion(const MeasNumbRegion_Scv2010b23& old) {
    MeasNumbRegion region;
    // The flag chooses the target block: true for the score, false for the parts.
    region.SetData(ConvertBlock(old.scoreData), true);
    region.SetData(ConvertBlock(old.partData), false);
    region.startMeas = old.startMeas;
    region.endMeas = old.endMeas;
    region.base = old.base;
    region.offset = old.offset;
    region.flag = old.flag;
    region.region = old.region;
    region.flag2 = old.flag2;
    // The first character is read in the score block's start font, as the region has one first
    // character for score and parts.
    ToUnicode(old.startChar, old.scoreData.startFont.font, region.startCharLo, region.startCharHi);
    ToUtf16(old.prefix, region.prefix);
    ToUtf16(old.suffix, region.suffix);
    return region;
}

bool LoadOlderMeasNumbRegion(int index, uint32_t dataVersion, MeasNumbRegion& out) {
    out = MeasNumbRegion();
    MeasNumbRegion_Scv2010b23 middle;
    // The upper limit is not checked here: the caller must pass a version older than the current
    // layout. Version 0x0F000216 takes the oldest path, 0x0F000217 the middle one.
    if (dataVersion >= kMeasNumbRegionLayout196) {
        if (!middle.Load(index))
            return false;
    } else {
        MeasNumbRegion_PreScv2010b23 oldest;
        if (!oldest.Load(index))
            return false;
        middle = ConvertMeasNumbRegion(oldest);
    }
    out = ConvertMeasNumbRegion(middle);
    return true;
}

void ConvertMeasNumbRegionsToCurrent() {
    if (!IsConvertingDocument() || GetDataVersion() >= kMeasNumbRegionLayout350)
        return;
    // Every region is read in its old layout before any is written in the new one.
    std::vector<MeasNumbRegion> regions;
    MeasNumbRegion region;
    // Reading stops at the first index that fails to load or holds no region, so the list is taken
    // to have no gaps.
    for (int index = 0; region.Load(index) && region.IsPresent(); ++index)
        regions.push_back(region);
    // The regions are appended in the order they were read, and a single Save follows the last
    // one.
    MeasNumbRegionListEditor editor;
    for (const MeasNumbRegion& converted : regions)
        editor.AppendRegion(converted);
    editor.Save();
}
