/*
 * Translates between the codes stored in technique records and the positions of the lists that
 * offer them, and builds the texts shown for a record. An instrument class leads through
 * TechniqueFamilyTable to a family table, whose row in kFamilies gives the order of its techniques
 * and the one that stands for a custom text. CodeAtPosition and PositionOfCode work on these rows;
 * TechniqueItemText joins name, actions and filter into a line, and TechniqueHeaderColumns places
 * the header by the same proportions. Label texts and text widths come from callbacks, so nothing
 * here touches a window.
 */
#include "Scv/PlugIns/VivenzaPlayback/preferences/TechniqueCodes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

namespace vzp {
namespace {

// The codes of positions 1, 2, ... of a list.
using CodeRow = std::vector<int16_t>;

// Positions count from 1: position 7 holds code 8, position 8 holds 19 and position 9 holds 9.
// Changing the order changes only what the list shows, while changing a number changes what
// records mean.
const CodeRow kInstrumentRow{2,  3,  4,  5,  6,  7,  8,  19, 9,  26, 10, 23, 28, 11, 27,
                             20, 24, 12, 13, 15, 14, 16, 21, 17, 18, 22, 25, 29, 30, 31};
const CodeRow kFilterRow{1, 2, 10, 9, 3, 11, 4, 5, 6, 12, 7, 13};
// The first action offers all 20 kinds; position 4 is kind 14 and position 9 is kind 4.
const CodeRow kAction1Row{1, 2, 3, 14, 15, 16, 17, 18, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 13, 20};
// The second and third actions offer subsets, so one kind can have different positions in
// different lists: kind 12 is at 17 for the first action and at 9 for the second.
const CodeRow kAction2Row{1, 2, 3, 14, 15, 16, 17, 18, 12, 19, 13, 20};
const CodeRow kAction3Row{1, 14, 15, 16, 17, 18};

// customText is the technique code for which the record's own filter text is what counts; 0 means
// the family has none.
struct FamilyRow {
    unsigned table;
    CodeRow codes;
    int16_t customText;
};

// An empty row means that position and code are the same number. In the filled rows the custom
// text comes last, whatever its code: 25 ends the strings, 15 the brass. The row with table 0 must
// stay last, as FamilyRowOf falls back to it.
const std::array<FamilyRow, 10> kFamilies{{
    {TechniqueTable::kAny, {}, 1},
    {TechniqueTable::kAnySustaining, {1, 2, 3, 4, 5, 6, 8, 9, 7}, 7},
    {TechniqueTable::kStrings,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 26, 11, 12, 29, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 25},
     25},
    {TechniqueTable::kWinds, {1, 2, 3, 9, 4, 5, 6, 7, 10, 11, 8}, 8},
    {TechniqueTable::kBrass, {1, 2, 3, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 15}, 15},
    {TechniqueTable::kHarp, {1, 2, 3, 4, 6, 5}, 5},
    {TechniqueTable::kPercussion, {}, 4},
    {TechniqueTable::kMallets, {1, 2, 3, 4}, 4},
    {TechniqueTable::kOrgan, {2, 3}, 3},
    {0, {}, 0},
}};

const FamilyRow& FamilyRowOf(unsigned table) {
    for (const FamilyRow& row : kFamilies)
        if (row.table == table)
            return row;
    return kFamilies.back();
}

// The family matters only for the technique list. A null result tells the callers to use position
// and code as one number.
const CodeRow* RowOf(TechniqueList list, unsigned family) {
    switch (list) {
    case TechniqueList::kInstrument:
        return &kInstrumentRow;
    case TechniqueList::kFilter:
        return &kFilterRow;
    case TechniqueList::kAction1:
        return &kAction1Row;
    case TechniqueList::kAction2:
        return &kAction2Row;
    case TechniqueList::kAction3:
        return &kAction3Row;
    case TechniqueList::kTechnique: {
        const CodeRow& codes = FamilyRowOf(family).codes;
        return codes.empty() ? nullptr : &codes;
    }
    }
    return nullptr;
}

bool Among(int16_t code, std::initializer_list<int16_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Zero gets no sign: 3 gives "+3", 0 gives "0", -2 gives "-2".
std::string Signed(int value) {
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

// Label texts of the string tables the item text shows.
constexpr int16_t kDefaultText = 45, kNotText = 28, kSoftSynthText = 29, kExternalText = 30,
                  kSoftSynthExternalText = 31;
constexpr unsigned kPassTextTable = 200;
constexpr int32_t kChannelRange = 16, kSemitoneRange = 12, kVolumeRange = 20;
// The actions start at half the width and the filter at 17/20 of it, in the lines and in the
// header alike.
constexpr int kNameShare = 2, kFilterColumnAt = 17, kFilterColumnOf = 20;
// Room beside a header title: the bar's own indent of a title and a gap before the next column.
constexpr int kTitleRoom = 10;
constexpr int kLastKey = 127, kLastController = 101, kLastPpBase = 30;

// The value shown after an action's label; empty when its stored value lies outside what the lists offer.
std::string ValueText(const TechniqueAction& action, const TableText& text) {
    const int v1 = action.value1, v2 = action.value2;
    // No kind has a negative first value; stopping here also keeps NoteName from indexing its
    // table with a negative remainder.
    if (v1 < 0)
        return {};
    switch (action.kind) {
    case ActionKind::kKeySwitch:
    case ActionKind::kAbsolutePitch:
        return NoteName(v1);
    case ActionKind::kController:
        return v2 < 0 ? std::string{} : std::to_string(v1) + "=" + std::to_string(v2);
    case ActionKind::kChannelChange:
    case ActionKind::kProgramChange:
        // Stored from 0, shown from 1: a stored 0 reads "1".
        return std::to_string(v1 + 1);
    case ActionKind::kStaffRelativeChannel:
        // Offsets are stored raised by a fixed zero point so that they stay non-negative. Three
        // above it shows "+3"; 17 above it exceeds the range of 16 and shows nothing.
        return std::abs(v1 - kChannelOffsetZero) > kChannelRange ? std::string{} : Signed(v1 - kChannelOffsetZero);
    case ActionKind::kBank0Program:
        return v2 < 0 ? std::string{} : std::to_string(v1) + "-" + std::to_string(v2);
    case ActionKind::kAddPitch:
        return std::abs(v1 - kSemitoneZero) > kSemitoneRange ? std::string{} : Signed(v1 - kSemitoneZero);
    case ActionKind::kBaseVolume:
        // Same scheme with a range of 20, except that no change is shown as the word for the
        // default.
        if (std::abs(v1 - kBaseVolumeZero) > kVolumeRange)
            return {};
        return v1 == kBaseVolumeZero ? text(kPassTextTable, kDefaultText) : Signed(v1 - kBaseVolumeZero);
    default:
        return {};
    }
}

std::string ActionsText(const TechniqueRecord& r, const TableText& text) {
    std::string out;
    // The range test relies on the numbers of the kinds from kKeySwitch to kBaseVolume; a new kind
    // numbered outside them would not be shown.
    if (r.action1.kind >= ActionKind::kKeySwitch && r.action1.kind <= ActionKind::kBaseVolume)
        out = text(TechniqueTable::kActionLabels, r.action1.kind) + ValueText(r.action1, text);
    if (r.action2.kind > ActionKind::kSkip) {
        const std::string label = text(TechniqueTable::kActionLabels, r.action2.kind);
        if (!label.empty()) {
            out += ", " + label;
            // Other kinds show their label alone as a second action, even where ValueText could
            // give a value.
            if (Among(r.action2.kind, {ActionKind::kKeySwitch, ActionKind::kController, ActionKind::kAddPitch}))
                out += ValueText(r.action2, text);
        }
    }
    return out;
}

std::string FilterText(const TechniqueRecord& r, const TableText& text) {
    // For a custom-text technique the stored filter kind is overridden, so the switch reaches its
    // default case and shows the record's text.
    const int16_t kind = IsCustomText(r) ? FilterKind::kDeviceContains : r.filterKind;
    switch (kind) {
    case FilterKind::kDeviceLacks:
        return text(kPassTextTable, kNotText) + r.filterText;
    case FilterKind::kSoftSynth:
        return text(kPassTextTable, kSoftSynthText);
    case FilterKind::kSoftSynthOrDefault:
        return text(kPassTextTable, kSoftSynthExternalText);
    case FilterKind::kDefaultExternal:
        return text(kPassTextTable, kExternalText);
    case FilterKind::kNone:
    case FilterKind::kNotOffered:
        return {};
    default:
        return r.filterText;
    }
}

// Blanks after the text up to `pixels` in the tree's font.
std::string FilledTo(std::string line, int pixels, const std::function<int(const std::string&)>& width) {
    // Stops before the blank that would pass the limit: with blanks of 5 pixels, a text of 20
    // filled to 33 gets two and ends at 30. A text already too wide comes back unchanged. The
    // width function must grow with each blank, or the loop does not end.
    while (width(line + ' ') <= pixels)
        line += ' ';
    return line;
}

} // namespace

unsigned TechniqueFamilyTable(int16_t c) {
    namespace IC = InstrumentClass;
    // Takes in every class number between the two names, so the string classes must stay
    // consecutive.
    if (c >= IC::kStrings && c <= IC::kContrabass)
        return TechniqueTable::kStrings;
    if (Among(c, {IC::kWoodwinds, IC::kFlute, 11, 12, IC::kWinds, 20, 23, 24, IC::kPiccolo, 27, 28}))
        return TechniqueTable::kWinds;
    if (Among(c, {IC::kBrass, IC::kTrumpet, 15, 16, 21}))
        return TechniqueTable::kBrass;
    switch (c) {
    case IC::kAny:
    case IC::kHarpsichord:
        return TechniqueTable::kAny;
    case IC::kAnySustaining:
        return TechniqueTable::kAnySustaining;
    case IC::kHarp:
        return TechniqueTable::kHarp;
    case IC::kTimpani:
    case IC::kUnpitchedPercussion:
        return TechniqueTable::kPercussion;
    case IC::kMallets:
        return TechniqueTable::kMallets;
    case IC::kOrgan:
    case IC::kAccordion:
        return TechniqueTable::kOrgan;
    default:
        // Matches the last row of kFamilies, which has no techniques and no custom text.
        return 0;
    }
}

int16_t CustomTextTechnique(int16_t instrumentClass) {
    return FamilyRowOf(TechniqueFamilyTable(instrumentClass)).customText;
}

bool IsCustomText(const TechniqueRecord& record) {
    const int16_t custom = CustomTextTechnique(record.instrumentClass);
    // Without the test for 0, technique 0 of a class without a custom text would count as one.
    return custom != 0 && record.technique == custom;
}

int16_t CodeAtPosition(TechniqueList list, unsigned family, int position) {
    // Position 0 or below means nothing chosen and gives code 0.
    if (position <= 0)
        return 0;
    const CodeRow* row = RowOf(list, family);
    // Without a row, or past its end, the position itself is the code: in the first action's list
    // 4 gives 14, but 21 gives 21.
    if (!row || position > static_cast<int>(row->size()))
        return static_cast<int16_t>(position);
    return (*row)[static_cast<size_t>(position - 1)];
}

int PositionOfCode(TechniqueList list, unsigned family, int16_t code) {
    const CodeRow* row = RowOf(list, family);
    if (!row)
        return code;
    const auto at = std::find(row->begin(), row->end(), code);
    // A code that the row lacks comes back unchanged, so 0 stays 0; in the first action's list 14
    // gives position 4.
    return at == row->end() ? code : static_cast<int>(at - row->begin()) + 1;
}

ActionValueLists ValueListsOf(int16_t kind, int action) {
    using namespace ActionKind;
    // The third action has a single value, and only the two dynamic kinds use it. In each result
    // the third member is the stored number that stands for no change, 0 where values are stored
    // directly.
    if (action == 3)
        return kind == kDynamicModulation || kind == kDynamicExpressionOnly
                   ? ActionValueLists{TechniqueTable::kPpBaseValues, 0, 0, true}
                   : ActionValueLists{};
    switch (kind) {
    case kKeySwitch:
    case kAbsolutePitch:
        return {TechniqueTable::kNotes, 0, 0, false};
    case kController:
        return {TechniqueTable::kControllers, TechniqueTable::kControllerValues, 0, false};
    case kChannelChange:
    case kProgramChange:
        return {TechniqueTable::kNumbers, 0, 0, false};
    case kStaffRelativeChannel:
        return {TechniqueTable::kChannelOffsets, 0, kChannelOffsetZero, false};
    case kBank0Program:
    case kBank32Program:
    case kTwoPrograms:
        return {TechniqueTable::kNumbers, TechniqueTable::kNumbers, 0, false};
    case kAddPitch:
        return {TechniqueTable::kSemitones, 0, kSemitoneZero, false};
    case kTheseNotesOnly:
        return {TechniqueTable::kNotes, TechniqueTable::kNotes, 0, false};
    case kDynamicModulation:
    case kDynamicExpressionOnly:
        return {TechniqueTable::kPpBaseValues, 0, 0, true};
    case kBaseVolume:
        return {TechniqueTable::kVolumeChanges, 0, kBaseVolumeZero, false};
    default:
        return {};
    }
}

std::string NoteName(int key) {
    static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Octaves count from -2: key 0 is "C-2", 60 is "C3" and 127 is "G8". The key must not be
    // negative.
    return std::string(kNames[key % 12]) + std::to_string(key / 12 - 2);
}

std::vector<std::string> ValueListTexts(int16_t list) {
    std::vector<std::string> out;
    switch (list) {
    case TechniqueTable::kControllers: {
        const std::array<std::pair<int, const char*>, 9> named{{{0, "Bank 0"},
                                                                {1, "Modulation"},
                                                                {2, "Breath"},
                                                                {7, "Volume"},
                                                                {10, "Pan"},
                                                                {11, "Expression"},
                                                                {32, "Bank 32"},
                                                                {64, "Sustain Pedal"},
                                                                {68, "Legato"}}};
        // Controllers without a name still get an entry, such as "CC#3: ", so that an entry's
        // index equals its controller number.
        for (int n = 0; n <= kLastController; ++n) {
            const auto at = std::find_if(named.begin(), named.end(), [n](const auto& e) { return e.first == n; });
            out.push_back("CC#" + std::to_string(n) + ": " + (at == named.end() ? "" : at->second));
        }
        break;
    }
    case TechniqueTable::kControllerValues:
        for (int n = 0; n <= kLastKey; ++n)
            out.push_back(std::to_string(n));
        break;
    case TechniqueTable::kNumbers:
        // Entry 0 reads "1", which agrees with the shift by one that ValueText makes for channels
        // and programs.
        for (int n = 1; n <= kLastKey + 1; ++n)
            out.push_back(std::to_string(n));
        break;
    case TechniqueTable::kNotes:
        for (int n = 0; n <= kLastKey; ++n)
            out.push_back(NoteName(n) + " (" + std::to_string(n) + ")");
        break;
    case TechniqueTable::kChannelOffsets:
        // 33 entries with "0" in the middle, at index 16; the semitone list has 25 with its zero
        // at index 12.
        for (int n = -kChannelRange; n <= kChannelRange; ++n)
            out.push_back(Signed(n));
        break;
    case TechniqueTable::kSemitones:
        for (int n = -kSemitoneRange; n <= kSemitoneRange; ++n)
            out.push_back(Signed(n));
        break;
    case TechniqueTable::kPpBaseValues:
        // "Default" takes index 0 and the numbers 0 to 30 follow at 1 to 31, so the list has 32
        // entries.
        out.push_back("Default");
        for (int n = 0; n <= kLastPpBase; ++n)
            out.push_back(std::to_string(n));
        break;
    case TechniqueTable::kVolumeChanges:
        for (int n = -kVolumeRange; n <= kVolumeRange; ++n)
            out.push_back(n == 0 ? "Default" : Signed(n));
        break;
    default:
        break;
    }
    return out;
}

std::string TechniqueItemText(const TechniqueRecord* record, ItemPart part, const TableText& text,
                              const std::function<int(const std::string&)>& width, int columns) {
    if (!record)
        return "error!";
    // A folder has a name but no actions or filter, so those parts are empty and its line is the
    // bare name.
    if (IsFolder(*record))
        return part == ItemPart::kLine || part == ItemPart::kName ? std::string(record->name) : std::string{};
    const std::string name = record->name;
    if (part == ItemPart::kName)
        return name;
    const std::string actions = ActionsText(*record, text);
    // A record whose first two actions both do nothing shows no filter, even if it stores one.
    const bool filtered = record->action1.kind > ActionKind::kSkip || record->action2.kind > ActionKind::kSkip;
    const std::string filter = filtered ? FilterText(*record, text) : std::string{};
    if (part == ItemPart::kActions)
        return actions;
    if (part == ItemPart::kFilter)
        return filter;
    // With 400 columns the actions start near pixel 200 and the filter near 340. A longer name
    // pushes the actions to the right instead of being cut.
    std::string line = FilledTo(name, columns / kNameShare, width) + actions;
    if (!filter.empty())
        line = FilledTo(line, columns * kFilterColumnAt / kFilterColumnOf, width) + filter;
    return line;
}

std::array<int, 3> TechniqueHeaderColumns(int columns, int textLeft, int visible,
                                          const std::array<int, 3>& titleWidths) {
    // Worked out from the right: the filter column moves left until its title fits, then the
    // actions column gives way to it. With columns 400, textLeft 20, visible 300 and titles of 50
    // and 40 for actions and filter, the filter starts at min(360, 250) = 250 and the actions at
    // min(220, 190) = 190.
    const int filterAt = std::max(
        std::min(textLeft + columns * kFilterColumnAt / kFilterColumnOf, visible - titleWidths[2] - kTitleRoom), 0);
    const int actionsAt =
        std::max(std::min(textLeft + columns / kNameShare, filterAt - titleWidths[1] - kTitleRoom), 0);
    // These are widths, not positions; the example gives 190, 60 and 50, which add up to the
    // visible 300.
    return {actionsAt, filterAt - actionsAt, std::max(visible - filterAt, 0)};
}

} // namespace vzp
