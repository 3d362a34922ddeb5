#pragma once
// Text repeats: a numbered definition gives the look (font, justification, text with a '#' for its target, pass
// numbers, enclosure); each assignment places one at a measure with its jump target and pass condition. Assignment
// n of a measure is incidents 2n and 2n+1 of a partially shared Others record; per-staff records are keyed by the
// definition and keep the measure in their word 1.

#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <functional>
#include <vector>

class TextRepeatAssign : public SEPARATE_USER {
public:
    static constexpr int kFlagWord = 5;
    static constexpr uint16_t kPlaybackFlag = 0x0004;
    static constexpr uint16_t kUsesDefinitionPasses = 0x0008;
    static constexpr uint16_t kModeMask = 0x0070;
    static constexpr int kModeShift = 4;
    static constexpr int kRelativeTargetMode = 2;
    // The target names the definition of another text repeat.
    static constexpr int kTextRepeatTargetMode = 3;
    static constexpr uint16_t kTargetIsMeasure = 0x0080;
    static constexpr uint16_t kHidden = 0x4000;

    TextRepeatAssign() : SEPARATE_USER(OtherTag::TextRepeatAssign) {}
    TextRepeatAssign(uint16_t measure, int16_t index) : TextRepeatAssign() { Load(measure, index); }

    // True when the first of its incidents exists (a missing second reads as zeros); otherwise all zero.
    bool Load(uint16_t measure, int16_t index);
    // Refused for measure 0, an assignment without a definition or an index with bit 15; in a linked part the
    // positions unlink together, the hidden and individual-positioning bits alone.
    bool Save(uint16_t measure, int16_t index, bool force = false);
    // After the measure's last assignment; its index, -1 when refused.
    int16_t Append(uint16_t measure);
    static bool Exists(uint16_t measure, int16_t index);
    static bool Delete(uint16_t measure, int16_t index);
    static int Count(uint16_t measure);
    int GetLinkState(uint16_t measure, int16_t index) const;
    bool IsIndividualFlagLinked(uint16_t cmper, int16_t inci) const override;

    uint16_t Flags() const { return static_cast<uint16_t>(words[kFlagWord]); }
    bool IsIndividuallyPositioned() const { return (Flags() & kIndividualPositioning) != 0; }
    bool IsTopStaffOnly() const { return (Flags() & kTopStaffOnly) != 0; }
    bool IsHidden() const { return (Flags() & kHidden) != 0; }
    int GetJumpMode() const { return (Flags() & kModeMask) >> kModeShift; }
    int16_t GetStaffList() const { return words[6]; }
    void SetStaffList(int16_t list) { words[6] = list; }
    // Without individual positioning the hidden bit; with it the staff's own record at the measure (none: shown).
    bool IsHiddenOnStaff(int16_t staff, uint16_t measure) const;
    // The staff's per-staff record at the measure under individual positioning; false when it has none.
    bool LoadStaffRecord(int16_t staff, uint16_t measure, SEPARATES& record) const;
    // Per-staff data switched on, or off with every per-staff record of the assignment shown again at offset 0.
    // The caller saves the assignment.
    void SetIndividualPositioning(bool on, uint16_t measure);

    int16_t& horzPos() { return words[0]; }
    int16_t& actuate() { return words[1]; }
    int16_t& target() { return words[2]; }
    int16_t& repnum() { return words[3]; }
    int16_t& vertPos() { return words[4]; }
    int16_t repnum() const { return words[3]; }
    int16_t target() const { return words[2]; }
    int16_t actuate() const { return words[1]; }
    void SetFlags(uint16_t flags) { words[kFlagWord] = static_cast<int16_t>(flags); }
};

// A text-repeat assignment of the older one-incident layout: the position, the actuation, the jump target, the
// definition, the vertical offset and the flags (bit 6 then marked playback).
struct TextRepeatAssignPre2K5a10 {
    int16_t horzPos = 0, actuate = 0, target = 0, repnum = 0, vertPos = 0, flag = 0;
};
static_assert(sizeof(TextRepeatAssignPre2K5a10) == 12, "an older assignment is one 12-byte incident");

// What a definition's '#' becomes.
namespace TextRepeatPlaceholder {
inline constexpr int PassNumbers = 0;
inline constexpr int TargetText = 1;
inline constexpr int TargetMeasure = 2;
} // namespace TextRepeatPlaceholder

struct TextRepeatDef {
    static constexpr uint16_t kJustificationMask = 0x0003;
    static constexpr uint16_t kKeepsFont = 0x0020;
    static constexpr uint16_t kPlaceholderMask = 0x00C0;
    static constexpr int kPlaceholderShift = 6;
    static constexpr uint16_t kEnclosed = 0x0800;

    TextRepeatDef() = default;
    explicit TextRepeatDef(int16_t number) { Load(number); }
    bool Load(int16_t number);
    bool Save(int16_t number) const;
    static bool Exists(int16_t number);
    static bool LoadText(int16_t number, ScvUString& text);
    static bool SaveText(int16_t number, const ScvUString& text);
    // The definition's pass numbers (incidents 1 and up, six to an incident, a 0 ending them).
    static std::vector<int16_t> LoadPassNumbers(int16_t number);
    static bool SavePassNumbers(int16_t number, const std::vector<int16_t>& passes);

    int GetJustification() const { return static_cast<uint16_t>(flag) & kJustificationMask; }
    bool KeepsFont() const { return (static_cast<uint16_t>(flag) & kKeepsFont) != 0; }
    int GetPlaceholderKind() const { return (static_cast<uint16_t>(flag) & kPlaceholderMask) >> kPlaceholderShift; }
    bool IsEnclosed() const { return (static_cast<uint16_t>(flag) & kEnclosed) != 0; }

    int16_t posadd = 0, lineadd = 0, font = 0, size = 0, efx = 0, flag = 0;
};
static_assert(sizeof(TextRepeatDef) == 12, "a text-repeat definition is one 12-byte incident");

// Jump targets that name measures follow measures deleted (first .. first + count - 1) or inserted (count before
// first): a target inside the deleted range becomes the assignment's own measure, a later one moves, a relative
// target stays relative to its measure. Every measure of the document is walked, the last one too; whether any
// assignment was treated.
bool RenumberTargetsAfterDelete(int16_t first, int16_t count);
bool RenumberTargetsAfterInsert(int16_t first, int16_t count);
// The definitions a and b exchange their numbers: what is kept under a number (the definition and its passes, its
// text, its enclosure, the per-staff records of its text repeats) moves along, and the text repeats that show one
// of them or jump to one, and the repeat metatools that hold one, follow it; the score shows what it showed. False
// when either does not exist.
bool SwapTextRepeatDefinitions(int16_t a, int16_t b);
// The definition deleted with what is kept under its number and the text repeats that show it (a jump to it goes
// nowhere, a repeat metatool holding it goes); each later definition moves down one number, followed as above, so
// that the numbers stay without a gap. False when it does not exist.
bool DeleteTextRepeatDefinition(int16_t number);
// Whether two definitions show the same: their font, size, effects and flags, their enclosures when they are
// enclosed, their pass numbers and their texts.
bool TextRepeatDefinitionsEqual(int16_t a, int16_t b);
// What is kept under the definition's number moves to the free number to; nothing names it there yet.
void MoveTextRepeatDefinition(int16_t from, int16_t to);
// A definition merged into keeper: its records go, the per-staff places of its text repeats go to keeper.
void RemoveMergedTextRepeatDefinition(int16_t number, int16_t keeper);
// Every text repeat and repeat metatool renumbered by map, as the deletion above does (0: the definition is gone).
void RenumberTextRepeatReferences(const std::function<int16_t(int16_t)>& map);
// Converts the older one-incident assignments of the document into incident pairs, measure by measure in their
// order; assignments without a definition are dropped.
void ConvertOldTextRepeats();
