#pragma once
// A staff group (StaffGroup details, cmper1 = instrument-use list, cmper2 = group number): consecutive staves
// under a bracket and a name for a range of measures. Loading and stepping through the groups of list 0.

#include <cstdint>

#pragma pack(push, 2)
struct GroupSpecRecord {
    static constexpr uint16_t kNameHidden = 0x8000;
    int16_t startInst = 0;
    int16_t endInst = 0;
    int16_t fullNameID = 0;
    int16_t fullNameXadj = 0;
    int16_t fullNameYadj = 0;
    int16_t bracID = 0;
    int16_t bracPos = 0;
    int16_t bracTop = 0;
    int16_t bracBot = 0;
    uint16_t bracFlag = 0;
    uint16_t flag = 0;
    int16_t abrvNameID = 0;
    int16_t abrvNameXadj = 0;
    int16_t abrvNameYadj = 0;
    uint16_t auxFlag = 0;
    int16_t customBarShape = 0;
    int16_t startMeas = 1;
    int16_t endMeas = 0x7FFF;
    int32_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(GroupSpecRecord) == 40, "a staff group is 40 bytes");

enum BracketKind : int16_t { kNoBracket = 0, kPianoBracket = 3 };

class GroupSpec : public GroupSpecRecord {
public:
    GroupSpec() = default;
    // Group n of list 0 of the current part; the defaults when it is missing.
    explicit GroupSpec(int16_t group);
    bool Load(uint16_t list, int16_t group);
    bool Save(uint16_t list, int16_t group) const;
    // The next group of list 0 in the current part after group (from the first for 0).
    static bool GetNextGroupId(int16_t& group);

    bool loaded = false;
};
