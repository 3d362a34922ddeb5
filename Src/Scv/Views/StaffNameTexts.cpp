/*
 * Turns name text blocks into plain lines for staves and groups. The text passes through
 * BlockLine, which flattens a block, then StaffName or GroupName, which choose between that line
 * and a fallback, and last one of the two Put overloads, which write to a string or a fixed buffer
 * and return the length written. The public functions differ mainly in where the staff's record
 * comes from and which output they fill. CreateNameTextBlock goes the other way, from plain text
 * to a saved block.
 */
#include "Scv/Views/StaffNameTexts.h"
#include "Mensor/Util/LibraryStringIds.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/WideFormat.h"

#include <algorithm>

namespace {

// The suffix has its own limit beside that of the name, so name and suffix together can reach 256
// + 32 = 288 units.
constexpr int kSuffixLength = 32;
// A new name block's caret text is at most this long.
constexpr size_t kNameBlockLength = 352;

std::u16string ToU16(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

// The shown text of a name block as one line, numbered as the staff is when one is given; empty when the block is
// missing.
std::u16string BlockLine(int16_t textBlock, int16_t numberedStaff) {
    // Id 0 stands for no block and is tested before loading. The number is added only to a block
    // that loaded, so a staff without a name block yields an empty line and not a bare number.
    FORMATTED_TEXT_BLOCK block;
    if (textBlock == 0 || !block.LoadTextBlockCurrent(static_cast<uint16_t>(textBlock)))
        return {};
    if (numberedStaff != 0)
        AppendAutoNumber(block, numberedStaff);
    // A line break (CR LF as texts are read) becomes one space.
    std::u16string line;
    // "Violin", CR, LF, "I" becomes "Violin I": the CR gives the space and the LF is dropped. A
    // lone LF therefore joins its neighbours without a space.
    for (char16_t c : GetShownText(block))
        if (c == u'\r')
            line += u' ';
        else if (c != u'\n')
            line += c;
    return line;
}

// Either flag is enough; a staff with neither counts as standard notation and gets no suffix.
bool HasOtherNotation(const StaffSpecData& spec) {
    constexpr uint16_t kOtherNotation = StaffFlag::Percussion | StaffFlag::Tablature;
    return (spec.flag & kOtherNotation) != 0;
}

std::u16string Suffix() {
    std::u16string suffix = CachedStringResource(LibraryString::AlternateNotationSuffix);
    if (suffix.size() > kSuffixLength)
        suffix.resize(kSuffixLength);
    return suffix;
}

// The string resource is itself the format, so its text may use no more than one conversion, and
// that for an int. _TRUNCATE cuts an overlong result to 255 characters and the terminator instead
// of failing.
std::u16string Formatted(UINT id, int number) {
    WCHAR text[kStaffNameTextLength] = {};
    _snwprintf_s(text, kStaffNameTextLength, _TRUNCATE, CachedStringResource(id).c_str(), number);
    return text;
}

// The placeholder staff is tested first, so it keeps its own name whatever kind the caller passes.
// Just the plain form shows the staff number.
std::u16string StaffFallback(int16_t staff, int kind) {
    if (staff == kPlaceholderStaff)
        return CachedStringResource(LibraryString::BeatStaffName);
    if (kind == StaffNameFallback::Special)
        return CachedStringResource(LibraryString::SpecialStaffName);
    return Formatted(LibraryString::StaffFallbackName, staff);
}

// The staff's name, with its suffix, else its fallback when asked; the suffix is kept apart for the buffer form.
std::u16string StaffName(const StaffSpecData& spec, int16_t staff, int fallbackKind, bool full, bool useFallback,
                         std::u16string* suffix) {
    // A staff of an instrument on several staves is numbered with its instrument's group name, not by itself.
    const int16_t numbered = staff != 0 && FindMultiStaffInstGroupOfStaff(staff) == 0 ? staff : 0;
    std::u16string name = BlockLine(full ? spec.fullName : spec.abbrvName, numbered);
    // The name is cut before the suffix is added, so a very long name can't push the suffix out of
    // the string form.
    if (name.size() > kStaffNameTextLength)
        name.resize(kStaffNameTextLength);
    // Leaves before the suffix is set: neither a fallback name nor an empty result carries one.
    if (name.empty())
        return useFallback ? StaffFallback(staff, fallbackKind) : std::u16string();
    if (HasOtherNotation(spec))
        *suffix = Suffix();
    return name;
}

int Put(const std::u16string& text, ScvUString& out) {
    out = ScvUString(text.c_str(), static_cast<int>(text.size()));
    return static_cast<int>(text.size());
}

// Writes as much as fits before the terminator; its length.
int Put(const std::u16string& text, WCHAR* buffer, int length) {
    // A null buffer or a length of 0 is left untouched. Otherwise a terminator is always written:
    // with length 10 at most 9 units are copied, and the return value is the count after cutting.
    if (!buffer || length <= 0)
        return 0;
    const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

StaffSpec SpecAtMeasure(int16_t staff, int16_t measure) {
    return StaffSpec(staff, MeasPoint{measure, 0});
}

} // namespace

int GetStaffNameText(const StaffSpecData& spec, int16_t staff, ScvUString& out, int fallbackKind, bool full,
                     bool useFallback) {
    // Stays empty unless StaffName finds a real name on a staff of another notation, so the two
    // can be joined without a test. The length returned includes the suffix.
    std::u16string suffix;
    const std::u16string name = StaffName(spec, staff, fallbackKind, full, useFallback, &suffix);
    return Put(name + suffix, out);
}

int GetStaffNameW(const StaffSpecData& spec, int16_t staff, WCHAR* buffer, int length, int fallbackKind, bool full,
                  bool useFallback) {
    std::u16string suffix;
    const std::u16string name = StaffName(spec, staff, fallbackKind, full, useFallback, &suffix);
    // The suffix goes in only as far as the buffer allows; the name first.
    return Put(name + suffix, buffer, length);
}

// Staff 0 is passed on, so the line is never numbered, and no 256-unit cut applies here; the
// buffer alone limits it.
int GetNameBlockTextW(int16_t textBlock, bool suffix, WCHAR* buffer, int length) {
    const std::u16string line = BlockLine(textBlock, 0);
    // Without this test a missing block would be shown as the bare suffix.
    if (line.empty())
        return Put(std::u16string(), buffer, length);
    return Put(suffix ? line + Suffix() : line, buffer, length);
}

int GetStaffNameAt(int16_t staff, int16_t measure, ScvUString& out, int fallbackKind, bool full, bool useFallback) {
    // The temporary record lives until the whole call has returned, so passing it by reference is
    // sound. The buffer form below relies on the same.
    return GetStaffNameText(SpecAtMeasure(staff, measure), staff, out, fallbackKind, full, useFallback);
}

int GetStaffNameAtW(int16_t staff, int16_t measure, WCHAR* buffer, int length, int fallbackKind, bool full,
                    bool useFallback) {
    return GetStaffNameW(SpecAtMeasure(staff, measure), staff, buffer, length, fallbackKind, full, useFallback);
}

int GetSlotStaffName(uint16_t list, int slot, ScvUString& out, bool full, bool useFallback) {
    // SlotToInst fills the entry as well as returning the staff. The record is then built from
    // that entry, and the entry also decides the kind of fallback.
    INSTUSED entry;
    const int16_t staff = SlotToInst(list, slot, -1, &entry);
    const StaffSpec spec(entry);
    const int kind = entry.IsSpecialStaff() ? StaffNameFallback::Special : StaffNameFallback::Plain;
    return GetStaffNameText(spec, staff, out, kind, full, useFallback);
}

int16_t GetLongestStaffName(WCHAR* buffer, int length, bool full) {
    IULIST staves(kScoreIUList);
    int16_t winner = 0;
    std::u16string longest;
    const int count = staves.Count(-1);
    for (int slot = 1; slot <= count; ++slot) {
        const int16_t staff = staves.GetEntry(slot, -1);
        if (staff == 0)
            continue;
        ScvUString name;
        // Fallbacks are off, so an unnamed staff counts as length 0 and can't beat a named one.
        // The length compared includes the notation suffix.
        GetStaffNameText(StaffSpec(staff), staff, name, StaffNameFallback::Plain, full, false);
        // The strict comparison keeps the earlier staff on a tie: lengths 5, 8, 8 give the second.
        // The first staff is taken even with an empty name, which the test after the loop catches.
        if (winner == 0 || name.GetStrLength() > static_cast<int>(longest.size())) {
            winner = staff;
            longest = ToU16(name);
        }
    }
    if (winner == 0 || longest.empty()) {
        Put(CachedStringResource(LibraryString::InstrumentName), buffer, length);
        return 0;
    }
    Put(longest, buffer, length);
    return winner;
}

void StaffFallbackName(int16_t staff, ScvUString& out, int kind) {
    Put(StaffFallback(staff, kind), out);
}

void StaffFallbackNameW(int16_t staff, WCHAR* buffer, int length, int kind) {
    Put(StaffFallback(staff, kind), buffer, length);
}

void GroupFallbackName(int16_t group, ScvUString& out) {
    Put(Formatted(LibraryString::GroupFallbackName, group), out);
}

void GroupFallbackNameW(int16_t group, WCHAR* buffer, int length) {
    Put(Formatted(LibraryString::GroupFallbackName, group), buffer, length);
}

namespace {

std::u16string GroupName(int16_t group, int16_t textBlock, bool useFallback) {
    // An instrument on several staves is numbered as its first staff.
    int16_t numbered = 0;
    // The number stays 0, which means unnumbered, when the group belongs to no such instrument or
    // the instrument can't be loaded.
    MultiStaffInstGroup instrument;
    if (const uint16_t number = FindMultiStaffInstGroupByGroupID(group); number != 0 && instrument.Load(number))
        numbered = instrument.GetStaff(0);
    std::u16string name = BlockLine(textBlock, numbered);
    if (name.empty() && useFallback)
        name = Formatted(LibraryString::GroupFallbackName, group);
    return name;
}

} // namespace

int GetGroupNameText(int16_t group, int16_t textBlock, ScvUString& out, bool useFallback) {
    std::u16string name = GroupName(group, textBlock, useFallback);
    if (name.size() > kStaffNameTextLength)
        name.resize(kStaffNameTextLength);
    return Put(name, out);
}

// Here the buffer's length is the one limit; the 256-unit cut applies to the string form.
int GetGroupNameW(int16_t group, int16_t textBlock, WCHAR* buffer, int length, bool useFallback) {
    return Put(GroupName(group, textBlock, useFallback), buffer, length);
}

int16_t CreateNameTextBlock(const WCHAR* text, int fontKind) {
    if (!text || !text[0])
        return 0;
    // The block is set from caret text, so the plain text is escaped first; otherwise a caret
    // typed by the user would be read as the start of a command. The length limit counts the
    // escaped text.
    std::u16string caret = CaretEscaped(text);
    if (caret.size() > kNameBlockLength)
        caret.resize(kNameBlockLength);
    FORMATTED_TEXT_BLOCK block;
    if (!block.SetFromCaretText(caret.c_str(), MENSORFONT::OfKind(fontKind), block.defaultStyle.color, 0, true) ||
        !block.SaveTextBlock())
        return 0;
    // Ids above 32767 come back negative, and BlockLine's cast restores them: 40000 is returned as
    // -25536 and read as 40000 again. Callers should test for 0, not for a positive id.
    return static_cast<int16_t>(block.blockId);
}
