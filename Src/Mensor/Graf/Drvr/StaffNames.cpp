/*
 * Lays out, draws and reports the names beside staves, full or abbreviated, with the automatic
 * number that tells staves of the same instrument apart. Drawing runs from DrawStaffNameInSystem
 * through DrawStaffName to LayOutStaffNameFor, which picks text and position, and on to
 * LayOutStaffName, which places the block. A staff without usable text of its own can get a
 * default name, on the screen only. GetStaffNameText builds the text without drawing, and numbers
 * are counted over the score's staff list even while a part is current.
 */
#include "Mensor/Graf/Drvr/StaffNames.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/DefaultFontRecords.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/SubsystemServices.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/PageCoordinates.h"
#include "Mensor/Graf/Drvr/PageSpecs.h"
#include "Mensor/Graf/Drvr/StaffStyle.h"
#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/DrawColors.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/TextHelpers.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstdio>

namespace {

constexpr size_t kDefaultNameLength = 64;
// Hidden names are shown greyed on the screen.
constexpr TextColor kHiddenNameColor{128, 128, 128, 0};
constexpr int32_t kThirdViewMode = 3;
// The default fonts of full and abbreviated staff names.
constexpr int kFullStaffNameFontKind = 31;
constexpr int kAbbrvStaffNameFontKind = 32;
// The display colour of staff names.
constexpr int32_t kStaffNameColorCategory = 16;

bool showDefaultStaffNames = true;
// The reset puts the switch back to the value it starts with, so a new starting value has to be
// changed in both lines.
const GlobalReset showDefaultReset([] { showDefaultStaffNames = true; });

TextColor TextColorOf(COLORREF color) {
    return TextColor{static_cast<uint8_t>(RedOf(color)), static_cast<uint8_t>(GreenOf(color)),
                     static_cast<uint8_t>(BlueOf(color)), 0};
}

std::u16string ToU16(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

// For 3, DecimalPeriod gives "3." and a style without a case of its own gives plain "3".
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
    default:
        return ToU16(ScvUString(std::to_string(n).c_str()));
    }
}

// SetFromCaretText reads a caret as the start of a command, so a literal one is doubled: "A^B"
// becomes "A^^B".
std::u16string CaretEscaped(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text)
        out += c == u'^' ? u"^^" : std::u16string(1, c);
    return out;
}

// The name position that applies: the record's own, or the document's default with the record's hidden bit.
NamePos ResolvedPosition(const StaffRecordRef& ref, bool abbreviated) {
    const int16_t defaultTag = abbreviated ? OtherTag::StaffAbbrvNamePos : OtherTag::StaffFullNamePos;
    NamePos position;
    const bool loaded = ref.tag != kNoTag && position.Load(ref.tag, static_cast<uint16_t>(ref.cmper));
    if (!loaded || !position.UsesOwnPosition()) {
        // The hidden bit is taken before SetDefaults refills the position and is put back
        // afterwards. A record that did not load counts as not hidden.
        const bool hidden = loaded && position.IsHidden();
        position.SetDefaults(defaultTag);
        position.SetHidden(hidden);
    }
    return position;
}

} // namespace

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

// The number replaces the first "%d" as plain text, so a pattern "Staff %d" would give "Staff 3"
// for staff 3, and a pattern without the mark is used as it is. The cut to 64 characters comes
// last and so covers the number too.
std::u16string GetDefaultStaffName(int16_t staff, bool abbreviated) {
    ScvUString pattern;
    LoadStringResourceToScvUString(
        abbreviated ? LibraryString::DefaultAbbreviatedStaffName : LibraryString::DefaultStaffName, pattern);
    std::u16string text = ToU16(pattern);
    const std::u16string number = ToU16(ScvUString(std::to_string(staff).c_str()));
    const size_t at = text.find(u"%d");
    if (at != std::u16string::npos)
        text.replace(at, 2, number);
    if (text.size() > kDefaultNameLength)
        text.resize(kDefaultNameLength);
    return text;
}

// Gives the staff's rank among the score's staves that have numbering on and share its instrument
// UUID. A lone instrument gets 0, meaning no number; two alike get 1 and 2.
int CountAutoNumber(const StaffSpec& spec, int16_t staff) {
    const uint16_t part = GetCurrentPartId();
    // Part 0 is made current so that the list and the staff records are read for the score. The
    // caller's part has to be put back below, so the loop may break but must not return.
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
            if (group != 0 && group == lastGroup)
                continue;
            // Only the group of the previous matching staff is remembered, which relies on an
            // instrument's staves following one another among the matches.
            lastGroup = group;
        }
        ++counted;
        // The position follows the count until the wanted staff is reached and then stays.
        if (!passed)
            position = counted;
        // For a multi-staff instrument the staff that was counted may be another one of the same
        // group, so a matching group is accepted as well.
        const bool named = other == staff || (ownGroup != 0 && group == ownGroup);
        if (named)
            passed = true;
        // Finding the staff is not enough to stop: a second match is needed to know that it is not
        // alone. For the first of three, the loop ends at the second with position 1.
        if (passed && counted > 1)
            break;
    }
    SetCurrentPart(part, false);
    return counted == 1 ? 0 : position;
}

// Inserts the number and returns by how many characters the text grew, 0 when numbering is off or
// the instrument stands alone. With number 2, DecimalPeriod turns "Violin" into "2. Violin", and
// the default style gives "Violin 2".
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
    const bool inFront = style == AutoNumberStyle::Ordinal || style == AutoNumberStyle::DecimalPeriod;
    const std::u16string number = NumberText(n, style);
    const std::u16string inserted = inFront ? number + u" " : u" " + number;
    const int size = text.GetSize();
    const int at = inFront ? 0 : size;
    TEXTSTYLE_LISTELEM element;
    // The number takes the style of the character it will stand next to, the first or the last;
    // text without such a run falls back to its default style.
    if (!text.runs.GetRunStyle(inFront || size == 0 ? 0 : size - 1, nullptr, &element)) {
        element = TEXTSTYLE_LISTELEM{};
        element.style = text.defaultStyle;
    }
    const int before = text.GetSize();
    text.InsertText(at, at, &element, nullptr, inserted.c_str(), 1, 0);
    return text.GetSize() - before;
}

// Tries the staff's own text first and the default name second. The hidden and expanded results
// are set before the first exit, so they hold even when false is returned.
bool LayOutStaffName(ALIGNED_TEXT_BLOCK& block, int16_t staff, int32_t x, int32_t y, bool abbreviated, int16_t textId,
                     bool& hidden, bool& expanded, bool showDefault, const NamePos& position, bool autoNumber) {
    hidden = position.IsHidden();
    expanded = position.IsExpanded();
    const bool screen = IsScreenOutput();
    if (hidden && !screen)
        return false;
    const int justification = position.GetJustification();
    const int32_t anchorX = x + position.horizAdjust, anchorY = y + position.vertAdjust;
    // This has to come before the text is built, since the default name below takes its colour
    // from the block's default style.
    if (hidden)
        block.defaultStyle.color = kHiddenNameColor;
    block.SetAnchor(anchorX, anchorY, position.GetAlignment(), TextAlign::LeftOrTop);
    if (textId != 0 && block.LoadTextBlockCurrent(static_cast<uint16_t>(textId))) {
        block.SetJustification(justification);
        // A staff that belongs to a multi-staff instrument gets no number on its own name.
        if (autoNumber && FindMultiStaffInstGroupOfStaff(staff) == 0)
            AppendAutoNumber(block, staff);
        block.Layout();
        block.Place();
        return true;
    }
    // Reached when there is no text id and also when the text could not be loaded.
    if (!showDefault || !screen)
        return false;
    const std::u16string name = CaretEscaped(GetDefaultStaffName(staff, abbreviated));
    block.SetFromCaretText(name.c_str(), GetDefaultStaffNameFont(abbreviated), block.defaultStyle.color, justification,
                           true);
    block.definition.flag &= static_cast<uint16_t>(~TextBlockFlag::DrawBorder);
    block.Layout();
    block.SetAnchor(anchorX, anchorY, position.GetAlignment(), TextAlign::LeftOrTop);
    block.Place();
    // A default name only helps on the screen: where its position would put it past the page's left edge, it
    // starts at the edge (the page view places later pages to the right of the first). The scroll view has no
    // page.
    const IMTReportTable& table = GetCurrentReportTable();
    int32_t pageLeft = 0;
    for (const Page_Object& shown : table.pageObjects)
        if (shown.page == table.page)
            pageLeft = shown.x;
    // With the page's left edge at 0 and the text starting at -30, the overhang is 30 and the
    // block moves right by 30. A negative overhang means the name is already on the page.
    const int32_t overhang = pageLeft - (block.originX + block.bounds.left);
    if (table.page > 0 && overhang > 0)
        block.MoveAnchor(POINT{block.anchorX + overhang, block.anchorY});
    return true;
}

bool LayOutStaffNameFor(ALIGNED_TEXT_BLOCK& block, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                        const StaffSpec& spec, bool& hidden, bool& expanded, bool showDefault, const NamePos* position,
                        bool autoNumber) {
    const int16_t textId = abbreviated ? spec.abbrvName : spec.fullName;
    // A position handed in by the caller wins over the staff's record and the document default.
    const NamePos resolved =
        position ? *position : ResolvedPosition(abbreviated ? spec.abbrvNamePos : spec.fullNamePos, abbreviated);
    return LayOutStaffName(block, staff, x, y, abbreviated, textId, hidden, expanded, showDefault, resolved,
                           autoNumber);
}

// Returns the staff's own name with its number, under the same multi-staff rule as
// LayOutStaffName. It never falls back to the default name: a staff with no text gives an empty
// string.
std::u16string GetStaffNameText(int16_t staff, bool abbreviated) {
    StaffSpec spec;
    if (!spec.LoadRecord(staff))
        return {};
    const int16_t textId = abbreviated ? spec.abbrvName : spec.fullName;
    FORMATTED_TEXT_BLOCK block;
    if (textId == 0 || !block.LoadTextBlockCurrent(static_cast<uint16_t>(textId)))
        return {};
    if (FindMultiStaffInstGroupOfStaff(staff) == 0)
        AppendAutoNumber(block, staff);
    return GetShownText(block);
}

std::u16string GetShownText(RAW_TEXT_STREAM& text) {
    const int size = text.GetSize();
    // The first call has no buffer and only yields the length; the second fills the string. The
    // qualified names select the RAW_TEXT_STREAM version even where a derived block overrides it.
    // Placeholders are erased last, so the result can be shorter than that length.
    std::u16string out(static_cast<size_t>(text.RAW_TEXT_STREAM::GetRangeW(0, size, nullptr, 0, 0)), u'\0');
    text.RAW_TEXT_STREAM::GetRangeW(0, size, out.data(), static_cast<int>(out.size()), 0);
    std::erase(out, static_cast<char16_t>(kInsertPlaceholder));
    return out;
}

bool StaffSystemInfo::DrawStaffName(int16_t staff, int32_t x, int32_t y, bool abbreviated, uint32_t markerId) {
    IMTReportTable& table = GetCurrentReportTable();
    // The view mode of the pass being drawn, else the window's.
    const int32_t viewMode =
        table.viewModeOverride >= 0 ? table.viewModeOverride : Subsystem<ApplicationServices>().GetCurrentViewMode();
    if (IsScreenOutput() && viewMode == kThirdViewMode)
        return false;
    int slot = 0;
    // Special staves are passed over even if their number matches. The slot found indexes
    // staffSpecs as well, which is why both sizes are checked.
    while (slot < iuList.GetSize() && (iuList[slot].IsSpecialStaff() || iuList[slot].inst != staff))
        ++slot;
    if (slot >= iuList.GetSize() || slot >= staffSpecs.GetSize())
        return false;
    const StaffSpec& spec = staffSpecs[slot];
    // The two flags work in opposite senses: a part shows the name only if NamesInParts is set,
    // the score shows it unless NamesHidden is set.
    if (GetCurrentPartId() != 0 ? !(spec.flag & StaffFlag::NamesInParts) : (spec.instflag & StaffInstFlag::NamesHidden))
        return false;
    ALIGNED_TEXT_BLOCK block;
    bool hidden = false, expanded = false;
    // The automatic number is left out while an instrument style applies to the staff at the start
    // of the system's first measure.
    const bool numbered = !HasInstrumentStyleAt(staff, MeasPoint{firstMeasure, 0});
    if (!LayOutStaffNameFor(block, staff, x, y, abbreviated, spec, hidden, expanded, GetShowDefaultStaffNames(),
                            nullptr, numbered))
        return false;
    const MarkerKey marker = BeginObjectMarker(ObjectKind::StaffName, markerId);
    BoundsRecorder bounds;
    bounds.Start(BoundsKind::Character);
    // The current colour is saved because SetDisplayColor changes it; the new colour is read back
    // into the block before drawing and the old one restored after.
    const COLORREF saved = GetDrawColor();
    SetDisplayColor(kStaffNameColorCategory, hidden, false, 0);
    block.defaultStyle.color = TextColorOf(GetDrawColor());
    block.Draw(false, nullptr, 0, 0);
    bounds.Stop(true);
    table.staffNames.push_back(StaffNameReport{system, staff, marker.id, bounds.GetBounds(), hidden});
    SetDrawColor(saved);
    AddDisplayListMarkerEnd();
    return true;
}

bool StaffSystemInfo::DrawStaffNameInSystem(int16_t staff, int32_t x, int32_t y, uint32_t markerId) {
    return DrawStaffName(staff, x, y, !StaffSystemSpec::UsesFullStaffNames(system), markerId);
}

// Returns the new block's id, or 0 for empty text and for a failed save; 0 is also what a staff
// record holds when it has no name.
int16_t CreateStaffNameBlock(const std::u16string& text, bool abbreviated) {
    if (text.empty())
        return 0;
    FORMATTED_TEXT_BLOCK block;
    block.SetFromCaretText(CaretEscaped(text).c_str(), GetDefaultStaffNameFont(abbreviated), block.defaultStyle.color,
                           0, true);
    return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : 0;
}
