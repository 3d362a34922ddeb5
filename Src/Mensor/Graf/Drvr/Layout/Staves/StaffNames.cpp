/*
 * Builds the names of staves, either from stored text blocks with an automatic number or from
 * string resources with the staff number filled in. GetStaffNameText loads the record and its
 * block, AppendAutoNumber inserts the number that CountAutoNumber finds in the score's list, and
 * GetShownText turns the result into plain text. CreateStaffNameBlock goes the other way and saves
 * plain text as a block. Counting switches the current part for a while and puts it back, so it
 * must not be left early.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/TextHelpers.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstdio>

namespace {

constexpr size_t kDefaultNameLength = 64;
// The default fonts of full and abbreviated staff names.
constexpr int kFullStaffNameFontKind = 31;
constexpr int kAbbrvStaffNameFontKind = 32;

bool showDefaultStaffNames = true;
// The reset repeats the initial value above; the two have to be changed together.
const GlobalReset showDefaultReset([] { showDefaultStaffNames = true; });

std::u16string ToU16(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

std::u16string NumberText(int n, int style) {
    switch (style) {
    case AutoNumberStyle::Roman:
        return ToU16(RomanNumeral(n));
    case AutoNumberStyle::Ordinal:
        return ToU16(OrdinalText(n));
    case AutoNumberStyle::Letter:
        return ToU16(LetterLabel(n));
    case AutoNumberStyle::DecimalPeriod:
        return ToU16(ScvUString((std::to_string(n) + ".").c_str()));
    // Plain decimal and unknown styles both end here, so 7 becomes "7" where DecimalPeriod gives
    // "7.".
    default:
        return ToU16(ScvUString(std::to_string(n).c_str()));
    }
}

} // namespace

std::u16string CaretEscaped(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text)
        out += c == u'^' ? u"^^" : std::u16string(1, c);
    return out;
}

MENSORFONT GetDefaultStaffNameFont(bool abbreviated) {
    const MENSORFONT font = MENSORFONT::OfKind(abbreviated ? kAbbrvStaffNameFontKind : kFullStaffNameFontKind);
    // A table that start-up has not filled sets no size for these kinds.
    return font.size != 0 ? font : StartUpTextFont();
}

bool GetShowDefaultStaffNames() {
    return showDefaultStaffNames;
}

void SetShowDefaultStaffNames(bool show) {
    showDefaultStaffNames = show;
}

// The beat and special staves are tested before the abbreviated flag, so each has one name for
// both forms.
std::u16string GetDefaultStaffName(int16_t staff, bool abbreviated) {
    ScvUString pattern;
    // The beat staff and the special staff have names of their own, with no number.
    const int32_t id = staff == kBeatStaff            ? LibraryString::BeatStaffName
                       : StaffSpec(staff).IsSpecial() ? LibraryString::SpecialStaffName
                       : abbreviated                  ? LibraryString::DefaultAbbreviatedStaffName
                                                      : LibraryString::DefaultStaffName;
    LoadStringResourceToScvUString(id, pattern);
    std::u16string text = ToU16(pattern);
    const std::u16string number = ToU16(ScvUString(std::to_string(staff).c_str()));
    // Only the first marker is replaced; a pattern without one is used as it stands.
    const size_t at = text.find(u"%d");
    if (at != std::u16string::npos)
        text.replace(at, 2, number);
    // Cut after the number is in, so the limit covers the finished name.
    if (text.size() > kDefaultNameLength)
        text.resize(kDefaultNameLength);
    return text;
}

// Walks the score's list and counts the numbered staves with the same instrument id, up to the
// wanted one. With matches 3, 5 and 8, staff 5 gets 2 and staff 3 gets 1; a single match gets 0,
// meaning no number.
int CountAutoNumber(const StaffSpec& spec, int16_t staff) {
    const uint16_t part = GetCurrentPartId();
    // The list and groups are read as part 0 has them. The loop below leaves by break, never by
    // return, so that the caller's part is restored after it.
    SetCurrentPart(0, false);
    const uint16_t ownGroup = FindMultiStaffInstGroupOfStaff(staff);
    IULIST list(0);
    int counted = 0, position = 0;
    bool passed = false;
    uint16_t lastGroup = 0;
    for (int slot = 0; slot < list.GetSize() && list[slot].inst != 0; ++slot) {
        if (list[slot].IsSpecialStaff())
            continue;
        const int16_t other = list[slot].inst;
        StaffSpec otherSpec;
        otherSpec.LoadRecord(other);
        if (!(static_cast<uint16_t>(otherSpec.autoNum) & AutoNumberStyle::On) ||
            !UuidEquals(otherSpec.instUuid, spec.instUuid))
            continue;
        uint16_t group = 0;
        if (ownGroup != 0) {
            // A multi-staff instrument counts once: its later staves are passed over.
            group = FindMultiStaffInstGroupOfStaff(other);
            // Only the group counted last is compared, so a group's staves are merged when no
            // other counted staff stands between them.
            if (group != 0 && group == lastGroup)
                continue;
            lastGroup = group;
        }
        ++counted;
        if (!passed)
            position = counted;
        // The group's first staff stands for the whole group, because the wanted staff may be a
        // later one that was passed over above.
        const bool named = other == staff || (ownGroup != 0 && group == ownGroup);
        if (named)
            passed = true;
        // A first match cannot stop at once: a second has to be seen before 1 is known to be the
        // answer rather than 0.
        if (passed && counted > 1)
            break;
    }
    SetCurrentPart(part, false);
    return counted == 1 ? 0 : position;
}

int AppendAutoNumber(STYLED_TEXT_STREAM& text, int16_t staff) {
    StaffSpec spec;
    spec.LoadRecord(staff);
    const auto word = static_cast<uint16_t>(spec.autoNum);
    if (!(word & AutoNumberStyle::On))
        return 0;
    const int n = CountAutoNumber(spec, staff);
    if (n == 0)
        return 0;
    const int style = word & AutoNumberStyle::StyleMask;
    // Ordinals and numbers with a period go before the name, as in "2. Name"; the others follow
    // it, as in "Name 2".
    const bool inFront = style == AutoNumberStyle::Ordinal || style == AutoNumberStyle::DecimalPeriod;
    const std::u16string number = NumberText(n, style);
    const std::u16string inserted = inFront ? number + u" " : u" " + number;
    const int size = text.GetSize();
    const int at = inFront ? 0 : size;
    TEXTSTYLE_LISTELEM element;
    // The number takes the style of the character it will stand next to, the first or the last;
    // where no run is found, the stream's default style is used.
    if (!text.runs.GetRunStyle(inFront || size == 0 ? 0 : size - 1, nullptr, &element)) {
        element = TEXTSTYLE_LISTELEM{};
        element.style = text.defaultStyle;
    }
    const int before = text.GetSize();
    text.InsertText(at, at, &element, nullptr, inserted.c_str(), 1, 0);
    // The growth is measured on the stream itself rather than taken from the inserted string.
    return text.GetSize() - before;
}

std::u16string GetStaffNameText(int16_t staff, bool abbreviated) {
    StaffSpec spec;
    if (!spec.LoadRecord(staff))
        return {};
    const int16_t textId = abbreviated ? spec.abbrvName : spec.fullName;
    FORMATTED_TEXT_BLOCK block;
    if (textId == 0 || !block.LoadTextBlockCurrent(static_cast<uint16_t>(textId)))
        return {};
    // Staves of a multi-staff instrument get no number in their own names here. The number goes
    // into the loaded block, which is not saved.
    if (FindMultiStaffInstGroupOfStaff(staff) == 0)
        AppendAutoNumber(block, staff);
    return GetShownText(block);
}

std::u16string GetShownText(RAW_TEXT_STREAM& text) {
    const int size = text.GetSize();
    // The first call, without a buffer, gives the length that the second one fills. Both name the
    // base class, so an override in a derived stream is bypassed.
    std::u16string out(static_cast<size_t>(text.RAW_TEXT_STREAM::GetRangeW(0, size, nullptr, 0, 0)), u'\0');
    text.RAW_TEXT_STREAM::GetRangeW(0, size, out.data(), static_cast<int>(out.size()), 0);
    // Placeholders are taken out only after the text is fetched, so the string may end up shorter
    // than the length asked for.
    std::erase(out, static_cast<char16_t>(kInsertPlaceholder));
    return out;
}

int16_t CreateStaffNameBlock(const std::u16string& text, bool abbreviated) {
    if (text.empty())
        return 0;
    FORMATTED_TEXT_BLOCK block;
    // The text is read as caret commands, so its own carets are doubled first.
    block.SetFromCaretText(CaretEscaped(text).c_str(), GetDefaultStaffNameFont(abbreviated), block.defaultStyle.color,
                           0, true);
    return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : 0;
}
