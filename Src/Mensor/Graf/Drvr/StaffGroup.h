#pragma once
// Staff groups (Details StaffGroup, cmper1 = instrument-use list, cmper2 = group number, 40 bytes): consecutive
// staves joined under a bracket, a name and optionally barlines through the group, for a range of measures; and
// the per-system form the drawing uses.

#include <cstdint>

class ALIGNED_TEXT_BLOCK;
class StaffSystemInfo;

namespace GroupFlag {
inline constexpr uint16_t FullJustificationMask = 0x0007;
inline constexpr uint16_t AbbrvJustificationMask = 0x0038;
inline constexpr int AbbrvJustificationShift = 3;
inline constexpr uint16_t BarlineStyleMask = 0x0C00;
inline constexpr int BarlineStyleShift = 10;
inline constexpr uint16_t FullNameOwnPosition = 0x2000;
inline constexpr uint16_t AbbrvNameOwnPosition = 0x4000;
inline constexpr uint16_t NameHidden = 0x8000;
} // namespace GroupFlag

namespace GroupAuxFlag {
inline constexpr uint16_t FullAlignmentMask = 0x0003;
inline constexpr uint16_t AbbrvAlignmentMask = 0x000C;
inline constexpr int AbbrvAlignmentShift = 2;
inline constexpr uint16_t AbbrvExpand = 0x4000;
inline constexpr uint16_t FullExpand = 0x8000;
} // namespace GroupAuxFlag

namespace GroupBarlineStyle {
inline constexpr int PerStaff = 0;
inline constexpr int ThroughGroup = 1;
} // namespace GroupBarlineStyle

namespace BracketFlag {
inline constexpr uint16_t ShowOnSingleStaff = 0x0001;
} // namespace BracketFlag

constexpr int16_t kGroupWholePieceEnd = 0x7FFF;
constexpr int16_t kDefaultBracketPos = -12;

#pragma pack(push, 1)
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
    bool Load(int16_t group, uint16_t list);
    bool Save(int16_t group, uint16_t list) const;
    void SetPianoDefaults();
    int GetBarlineStyle() const { return (flag & GroupFlag::BarlineStyleMask) >> GroupFlag::BarlineStyleShift; }
    void SetBarlineStyle(int style);
    bool CoversMeasure(int16_t measure) const;
    // The slots of the first and last staff in the list, first <= last; 0 and 0 when the list holds neither.
    void GetSlots(uint16_t list, int& startSlot, int& endSlot) const;
};

// Steps to the next group of the list; false after the last.
bool GetNextGroupId(int16_t& group, uint16_t list = 0);

// A group as one system shows it: the first and last shown slot.
struct SystemGroup {
    bool InitFromSystem(const StaffSystemInfo& system, int16_t group);
    bool DrawsBracket() const;
    // The bracket between an object marker and an end marker; false when the group draws none.
    bool DrawBracketObject(const StaffSystemInfo& system, bool draw) const;
    // The full or abbreviated name at its position (the group's own or the document's default) left of the
    // system, centred on the shown staves; false when the group shows no name.
    bool LayoutName(ALIGNED_TEXT_BLOCK& block, const StaffSystemInfo& system, bool full) const;
    // The name between an object marker and an end marker, reported.
    bool DrawName(const StaffSystemInfo& system, bool full) const;

    int16_t groupNumber = 0;
    GroupSpec spec;
    int firstSlot = 0, lastSlot = 0; // 0-based, shown staves
};
