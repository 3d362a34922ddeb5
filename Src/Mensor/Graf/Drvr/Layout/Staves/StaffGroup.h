#pragma once
// Staff groups (Details StaffGroup, cmper1 = instrument-use list, cmper2 = group number, 40 bytes): consecutive
// staves joined under a bracket, a name and optionally barlines through the group, for a range of measures; their
// upkeep when measures, texts and barline shapes change or a file was read; and the per-system form the drawing
// uses.

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"

#include <cstdint>
#include <string>

struct SCVREGION;

namespace GroupFlag {
inline constexpr uint16_t FullJustificationMask = 0x0007;
inline constexpr uint16_t AbbrvJustificationMask = 0x0038;
inline constexpr int AbbrvJustificationShift = 3;
inline constexpr uint16_t BarlineKindMask = 0x03C0;
// The kind's accessors exchange the stored bits shifted left by 4 (kind 1 reads as 0x10).
inline constexpr int BarlineKindShift = 2;
inline constexpr uint16_t BarlineStyleMask = 0x0C00;
inline constexpr int BarlineStyleShift = 10;
inline constexpr uint16_t OwnBarlineKind = 0x1000;
inline constexpr uint16_t FullNameOwnPosition = 0x2000;
inline constexpr uint16_t AbbrvNameOwnPosition = 0x4000;
inline constexpr uint16_t NameHidden = 0x8000;
} // namespace GroupFlag

namespace GroupAuxFlag {
inline constexpr uint16_t FullAlignmentMask = 0x0003;
inline constexpr uint16_t AbbrvAlignmentMask = 0x000C;
inline constexpr int AbbrvAlignmentShift = 2;
inline constexpr uint16_t OptModeMask = 0x1800;
inline constexpr int OptModeShift = 11;
inline constexpr uint16_t Bit13 = 0x2000;
inline constexpr uint16_t AbbrvExpand = 0x4000;
inline constexpr uint16_t FullExpand = 0x8000;
} // namespace GroupAuxFlag

namespace GroupBarlineStyle {
inline constexpr int PerStaff = 0;
inline constexpr int ThroughGroup = 1;
} // namespace GroupBarlineStyle

// The group stands for its staves as one when staves are shown or hidden.
inline constexpr int GROUP_OPT_AS_GROUP = 1;

namespace BracketFlag {
inline constexpr uint16_t ShowOnSingleStaff = 0x0001;
} // namespace BracketFlag

constexpr int16_t kGroupWholePieceEnd = 0x7FFF;
constexpr int16_t kDefaultBracketPos = -12;
// Characters of a group name as plain text, and of a name copied from another group.
constexpr size_t kGroupNameTextLength = 256;
constexpr size_t kCopiedGroupNameLength = 96;

#pragma pack(push, 1)
// The kinds of a group's bracket.
namespace BracketKind {
inline constexpr int16_t None = 0;
inline constexpr int16_t Plain = 1;
inline constexpr int16_t Beaked = 2;
inline constexpr int16_t Piano = 3;
inline constexpr int16_t BeakedMirror = 4;
inline constexpr int16_t PianoMirror = 5;
inline constexpr int16_t CurveChorus = 6;
inline constexpr int16_t CurveChorusMirror = 7;
inline constexpr int16_t Desk = 8;
inline constexpr int16_t DeskMirror = 9;
} // namespace BracketKind

struct GroupBracket {
    int16_t id = 0;
    int16_t bracpos = 0;
};

struct GroupSpecData {
    int16_t startInst = 0, endInst = 0;
    int16_t fullNameID = 0, fullNameXadj = 0, fullNameYadj = 0;
    GroupBracket bracket;
    int16_t bracTop = 0, bracBot = 0;
    uint16_t bracFlag = 0;
    uint16_t flag = 0;
    int16_t abrvNameID = 0, abrvNameXadj = 0, abrvNameYadj = 0;
    uint16_t auxFlag = 0;
    int16_t customBarShape = 0;
    int16_t startMeas = 1;
    int16_t endMeas = kGroupWholePieceEnd;
    int32_t unused = 0;
};
#pragma pack(pop)
static_assert(sizeof(GroupSpecData) == 40);

class GroupSpec : public GroupSpecData {
public:
    GroupSpec() = default;
    // Group n of the score's list (the bracket words cleared when it is missing).
    explicit GroupSpec(int16_t group);
    // The next group of any staff list after (list, group) in list and group order; (0, 0) starts before the first.
    static bool GetNextGroup(uint16_t& list, int16_t& group);
    // Copies keep the first 36 bytes; the last word is always 0.
    GroupSpec(const GroupSpec& other) : GroupSpecData(other) { unused = 0; }
    GroupSpec& operator=(const GroupSpec& other);

    bool Load(int16_t group, uint16_t list);
    bool Save(int16_t group, uint16_t list) const;
    void SetPianoDefaults();

    int GetFullJustification() const { return flag & GroupFlag::FullJustificationMask; }
    void SetFullJustification(int justification);
    int GetAbbrvJustification() const {
        return (flag & GroupFlag::AbbrvJustificationMask) >> GroupFlag::AbbrvJustificationShift;
    }
    void SetAbbrvJustification(int justification);
    int GetBarlineKind() const { return (flag & GroupFlag::BarlineKindMask) >> GroupFlag::BarlineKindShift; }
    void SetBarlineKind(int kind);
    int GetBarlineStyle() const { return (flag & GroupFlag::BarlineStyleMask) >> GroupFlag::BarlineStyleShift; }
    void SetBarlineStyle(int style);
    bool UsesOwnBarlineKind() const { return flag & GroupFlag::OwnBarlineKind; }
    void SetUsesOwnBarlineKind(bool on) { SetBit(flag, GroupFlag::OwnBarlineKind, on); }
    bool FullNameUsesOwnPosition() const { return flag & GroupFlag::FullNameOwnPosition; }
    void SetFullNameUsesOwnPosition(bool on) { SetBit(flag, GroupFlag::FullNameOwnPosition, on); }
    bool AbbrvNameUsesOwnPosition() const { return flag & GroupFlag::AbbrvNameOwnPosition; }
    void SetAbbrvNameUsesOwnPosition(bool on) { SetBit(flag, GroupFlag::AbbrvNameOwnPosition, on); }
    bool IsNameShowing() const { return !(flag & GroupFlag::NameHidden); }
    void SetNameShowing(bool on) { SetBit(flag, GroupFlag::NameHidden, !on); }
    int GetFullAlignment() const { return auxFlag & GroupAuxFlag::FullAlignmentMask; }
    void SetFullAlignment(int alignment);
    int GetAbbrvAlignment() const {
        return (auxFlag & GroupAuxFlag::AbbrvAlignmentMask) >> GroupAuxFlag::AbbrvAlignmentShift;
    }
    void SetAbbrvAlignment(int alignment);
    int GetGroupOptMode() const { return (auxFlag & GroupAuxFlag::OptModeMask) >> GroupAuxFlag::OptModeShift; }
    void SetGroupOptMode(int mode);
    bool GetAuxBit13() const { return auxFlag & GroupAuxFlag::Bit13; }
    void SetAuxBit13(bool on) { SetBit(auxFlag, GroupAuxFlag::Bit13, on); }
    bool IsFullNameExpanded() const { return auxFlag & GroupAuxFlag::FullExpand; }
    void SetFullNameExpanded(bool on) { SetBit(auxFlag, GroupAuxFlag::FullExpand, on); }
    bool IsAbbrvNameExpanded() const { return auxFlag & GroupAuxFlag::AbbrvExpand; }
    void SetAbbrvNameExpanded(bool on) { SetBit(auxFlag, GroupAuxFlag::AbbrvExpand, on); }
    int16_t GetCustomBarShape() const { return customBarShape; }
    void SetCustomBarShape(int16_t shape) { customBarShape = shape; }

    bool CoversMeasure(int16_t measure) const { return startMeas <= measure && measure <= endMeas; }
    bool CoversWholePiece() const;
    void SetWholePiece() { startMeas = 1, endMeas = kGroupWholePieceEnd; }
    bool OverlapsMeasureRange(int16_t first, int16_t last) const;
    // The slots (from 1) of the first and last staff in the list, first <= last; 0 and 0 when the list shows none
    // of the group. With fallback a staff the list lacks gives way to its nearest neighbour inside the group's
    // span in the score's list.
    void GetSlots(uint16_t list, int& startSlot, int& endSlot, bool fallback = false) const;
    bool ContainsSlot(uint16_t list, int16_t staff) const;

    // The name's plain text (at most kGroupNameTextLength characters); empty without a name.
    std::u16string GetNameText(bool full) const;
    // The group's full-name block; without one and with create, a new block with another group's full name.
    bool MakeFullNameFromGroup(int16_t& id, int16_t sourceGroup, bool create);
    // A copy of another group whose names are new blocks of the same content.
    void CopyWithNames(const GroupSpec& other);
    bool Equals(const GroupSpec& other, bool compareRange, bool compareStaves) const;

private:
    static void SetBit(uint16_t& word, uint16_t bit, bool on) {
        word = static_cast<uint16_t>(on ? word | bit : word & ~bit);
    }
};

// Steps over the first incidents of the current part's groups: all lists (GroupSpec::GetNextGroup), or list 0
// forward and backward.
bool GetNextGroupId(int16_t& group, uint16_t list = 0);
bool GetPreviousGroupId(int16_t& group);
// The next group of list 0 after group that covers the whole piece or the measure, loaded into buffer.
bool FindNextGroupForMeasure(int16_t measure, int16_t& group, GroupSpec& buffer);
int16_t GetFreeGroupId();
// The first group of list 0 that acts as a group, spans the staff (by number) and overlaps the measures; 0 if none.
int16_t FindAsGroupGroupForStaff(int16_t staff, int16_t first, int16_t last);

bool IsNameTextUsedOnce(int16_t text, bool full);
// The plain text of a name block (caret commands left out), cut to limit characters; empty for block 0.
std::u16string BlockPlainText(int16_t block, size_t limit);
// Some group of list 0 names the text block, or one of its name blocks holds the text record (tag, number).
bool IsTextUsedByGroups(int16_t text, int16_t textTag, int16_t number);

// Deletes the group, with its name blocks that no other group uses, and repicks the instruments' naming groups.
void DeleteStaffGroup(int16_t group);
void DeleteAllStaffGroups();

// Measures inserted (or deleted) at a measure (0: at the end) move the groups' ranges.
void ShiftGroupRanges(int16_t measure, bool inserted, int16_t count);
// Takes the measures out of the group's range: true when the range changed (it may split into two groups).
bool RemoveMeasuresFromGroup(int16_t group, int16_t first, int16_t last);
bool RemoveRegionFromGroups(const SCVREGION& region);

// Custom barline shapes of the groups of list 0, for the shape designer.
bool ReplaceGroupBarShape(int16_t oldShape, int16_t newShape);
bool IsGroupBarShapeUsed(int16_t shape);
bool ShiftGroupBarShapes(int16_t from, int16_t delta);
bool ClearGroupBarShape(int16_t shape);

// Groups of the score's list that the upgrade moved there from a system's list (the pair's list), which the pass
// after opening may widen and does not trim from that system.
void NotePendingGroup(uint16_t list, int16_t group);
void ClearPendingGroups();
// The pass after a file with the staff-group pass flag was opened: widens, trims, merges and deletes duplicate
// groups in every part.
void RepairGroupsAfterOpen();
// The layout update that converting system-bound groups may ask for: the measure tools register it at start-up
// (none until then: a system without measures leaves its groups bound).
void SetGroupLayoutUpdater(void (*update)());
// Groups bound to staff system n (startMeas -n; any system for 0) take that system's measure range.
void ConvertSystemBoundGroups(int16_t system, bool updateLayout, bool merge);
