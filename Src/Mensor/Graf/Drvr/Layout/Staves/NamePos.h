#pragma once
// Where a staff or staff-style name stands relative to its staff (Others StaffFullNamePos, StaffAbbrvNamePos,
// StyleFullNamePos, StyleAbbrvNamePos; cmper = staff or style), the document's defaults for names without a
// position of their own, and the document's defaults of group names.

#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>

namespace NamePosFlag {
inline constexpr uint16_t JustificationMask = 0x0007;
inline constexpr uint16_t OwnPosition = 0x0008;
inline constexpr uint16_t AlignmentMask = 0x0030;
inline constexpr int AlignmentShift = 4;
inline constexpr uint16_t Hidden = 0x0040;
inline constexpr uint16_t Expand = 0x8000;
} // namespace NamePosFlag

#pragma pack(push, 1)
struct NamePosData {
    int16_t horizAdjust = 0;
    int16_t vertAdjust = 0;
    int16_t reserved[3] = {};
    uint16_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(NamePosData) == 12);

class NamePos : public NamePosData {
public:
    // The document's default for the tag's kind of name (abbreviated or full); other tags leave it unchanged.
    void SetDefaults(int16_t tag);
    bool Load(int16_t tag, uint16_t cmper);
    bool LoadCleared(int16_t tag, uint16_t cmper);
    bool LoadStaffFull(uint16_t staff);
    bool LoadStaffAbbreviated(uint16_t staff);
    bool LoadStyleFull(uint16_t style);
    bool LoadStyleAbbreviated(uint16_t style);
    static bool Exists(int16_t tag, uint16_t cmper);
    static bool Delete(int16_t tag, uint16_t cmper);

    // In a linked part the fields that differ from the part's values become its own; fieldGroup names the fields
    // a relink in the score would reset (0 position and flags, 1 flags, 2 position).
    bool Save(int16_t tag, uint16_t cmper, bool relink, int fieldGroup);
    bool SaveStaffFull(uint16_t staff) { return Save(OtherTag::StaffFullNamePos, staff, false, 0); }
    bool SaveStaffAbbreviated(uint16_t staff) { return Save(OtherTag::StaffAbbrvNamePos, staff, false, 0); }
    bool SaveStyleFull(uint16_t style) { return Save(OtherTag::StyleFullNamePos, style, false, 0); }
    bool SaveStyleAbbreviated(uint16_t style) { return Save(OtherTag::StyleAbbrvNamePos, style, false, 0); }
    // 3 when tag or cmper is 0 or the record is shared; 2 the score's values.
    static int GetLinkState(int16_t tag, uint16_t cmper);

    void GetPosition(int16_t& h, int16_t& v) const { h = horizAdjust, v = vertAdjust; }
    void SetPosition(int16_t h, int16_t v) { horizAdjust = h, vertAdjust = v; }
    void Set(int16_t h, int16_t v, bool ownPosition, int justification, int alignment, bool expand);
    bool UsesOwnPosition() const { return flag & NamePosFlag::OwnPosition; }
    void SetUsesOwnPosition(bool on) { SetBit(NamePosFlag::OwnPosition, on); }
    bool IsHidden() const { return flag & NamePosFlag::Hidden; }
    void SetHidden(bool on) { SetBit(NamePosFlag::Hidden, on); }
    int GetJustification() const { return flag & NamePosFlag::JustificationMask; }
    void SetJustification(int justification);
    int GetAlignment() const { return (flag & NamePosFlag::AlignmentMask) >> NamePosFlag::AlignmentShift; }
    void SetAlignment(int alignment);
    bool IsExpanded() const { return flag & NamePosFlag::Expand; }
    void SetExpanded(bool on) { SetBit(NamePosFlag::Expand, on); }
    // Position and flag; the words between are not compared.
    bool operator==(const NamePos& other) const {
        return horizAdjust == other.horizAdjust && vertAdjust == other.vertAdjust && flag == other.flag;
    }

    int16_t tag = 0;
    int16_t cmper = 0;

private:
    void SetBit(uint16_t bit, bool on) { flag = static_cast<uint16_t>(on ? flag | bit : flag & ~bit); }
};

// The document's default of full or abbreviated group names.
#pragma pack(push, 1)
struct GroupNameDefault {
    int16_t horizAdjust = 0;
    int16_t vertAdjust = 0;
    uint16_t flag = 0;

    static constexpr uint16_t kJustificationMask = 0x0007;
    static constexpr uint16_t kAlignmentMask = 0x0018;
    static constexpr int kAlignmentShift = 3;
    static constexpr uint16_t kExpand = 0x8000;

    void Clear() { *this = GroupNameDefault(); }
    void GetPosition(int16_t& h, int16_t& v) const { h = horizAdjust, v = vertAdjust; }
    void SetPosition(int16_t h, int16_t v) { horizAdjust = h, vertAdjust = v; }
    int GetJustification() const { return flag & kJustificationMask; }
    void SetJustification(int justification);
    int GetAlignment() const { return (flag & kAlignmentMask) >> kAlignmentShift; }
    void SetAlignment(int alignment);
    bool IsExpanded() const { return flag & kExpand; }
    void SetExpanded(bool on) { flag = static_cast<uint16_t>(on ? flag | kExpand : flag & ~kExpand); }
    void Set(int16_t h, int16_t v, int justification, int alignment, bool expand);
};
#pragma pack(pop)
static_assert(sizeof(GroupNameDefault) == 6);

// The current document's defaults of group names.
GroupNameDefault GetGroupNameDefault(bool abbreviated);
