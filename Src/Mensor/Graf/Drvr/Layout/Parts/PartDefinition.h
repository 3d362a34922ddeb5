#pragma once
// Part definitions (Others PartDefinition, cmper = part id, the score is part 0): the part's name, its place in
// the list of parts and the flags the parts machinery shares; the walk over the parts of a document; the
// per-staff part voicing (Others PartVoicing) and the voiced-part flag.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"

#include <cstdint>
#include <string>

constexpr uint16_t SCORE_PART_ID = 0;

namespace PartFlag {
inline constexpr uint16_t CreatedScore = 0x0001;
// The part is printed, extracted, respaced, assessed (the checks of the parts tables).
inline constexpr uint16_t Print = 0x0001;
inline constexpr uint16_t Extract = 0x0002;
inline constexpr uint16_t Respace = 0x0004;
inline constexpr uint16_t Assess = 0x0100;
inline constexpr uint16_t Default = 0x0102;
inline constexpr uint16_t NeedsLayout = 0x0008;
inline constexpr uint16_t NewPart = 0x0020;
inline constexpr uint16_t Modified = 0x0040;
inline constexpr uint16_t GeneratedName = 0x0080;
inline constexpr uint16_t OwnStaffStyles = 0x0200;
} // namespace PartFlag

#pragma pack(push, 1)
struct PartDefinitionRecord {
    int16_t nameId = 0;
    int16_t order = 0;
    int16_t one = 1;
    uint16_t flags = PartFlag::Default;
    int16_t practiceInstrument = -1; // the practice product's instrument id, -1 none
    int16_t nameSource = 0;
};
#pragma pack(pop)
static_assert(sizeof(PartDefinitionRecord) == 12);

class SVPartDefinition {
public:
    bool LoadPartDefinition(uint16_t partId);
    bool SavePartDefinition(uint16_t partId);
    bool SavePartDefinition() { return SavePartDefinition(partId); }
    static bool PartExists(uint16_t partId);

    int16_t GetNameSourceStaff() const { return record.nameSource > 0 ? record.nameSource : 0; }
    int16_t GetNameSourceGroup() const { return record.nameSource < 0 ? static_cast<int16_t>(-record.nameSource) : 0; }
    bool GetNeedsUpdateLayout() const { return (record.flags & PartFlag::NeedsLayout) != 0; }
    bool GetIsNewPart() const { return (record.flags & PartFlag::NewPart) != 0; }
    bool GetPartIsModified() const { return (record.flags & PartFlag::Modified) != 0; }
    bool GetStaffStylesUnlinked() const { return partId != SCORE_PART_ID && (record.flags & PartFlag::OwnStaffStyles); }
    void SetLayoutUpdateFlag(bool on);
    // Sets or clears the own-staff-styles flag and unlinks or relinks the current part's assignments; the caller
    // saves the definition.
    void SetStaffStylesUnlinked(bool on, int arg);
    // The name's text-block id; without one of its own, derived from the name source when asked (PartNames.cpp).
    int16_t GetPartNameID(bool derive) const;
    // The full-name block of the staff (or, in the score, the group) the part is named after; 0 for none.
    int16_t GetDerivedNameID() const;
    // The part's name (a derived one with its staff's number), plain or with its caret commands, at most 128
    // characters; empty, or with useDefault the numbered default name, when it has none.
    std::u16string GetPartName(bool useDefault, bool withCarets) const;
    // The 8-bit form from the part's own block only (texts of layouts before UTF-8 read as 8-bit text): with
    // unicode the low byte of each character, else the text in the system code page; at most 128 bytes.
    std::string GetPartName8(bool useDefault, uint32_t dataVersion, bool unicode) const;
    // Makes the score's definition when it is missing, named (the default score name for an empty name) in the
    // default name font when asked; false when it existed.
    bool CreateScoreDefinition(const std::u16string& name, bool applyFont);

    // A new part at the first free id, flagged new.
    bool CreateNewPart();
    // Deletes the part's definition and closes the gap in the order of the others; the score stays.
    static void DeletePart(uint16_t partId);
    // Leaves only the score's definition.
    void DeleteAll();

    uint16_t partId = SCORE_PART_ID;
    PartDefinitionRecord record;
};

// The current part's definition has the own-staff-styles flag (never the score).
bool IsCurrentPartStaffStylesUnlinked();
// After an upgrade: each part whose assignments differ from the score's for some staff gets the flag.
void MarkPartsWithOwnStaffStyles();
// Parts that hold one of the staves lose the flag and follow the score's assignments again.
void ClearStaffStylesFlagForStaves(const int16_t* staves, int count);
// Before a part's definition goes: its layout records go and its measures read the values of a new part.
void ClearPartData(uint16_t partId);

// Steps to the next part id with a definition; a negative id starts before the score. False after the last.
bool GetNextPartID(int32_t& id);
// Runs work(part id) with the score and then every linked part current in turn (linkedOnly: the linked parts
// only) until it answers false; the part current before is current again afterwards. A document without part
// definitions runs it once in the current part, unless linkedOnly.
template <class Work> void ForEachPart(Work work, bool linkedOnly = false) {
    uint16_t entered = GetCurrentPartId();
    int32_t part = linkedOnly ? SCORE_PART_ID : -1;
    bool any = false;
    while (GetNextPartID(part)) {
        any = true;
        SetCurrentPart(static_cast<uint16_t>(part), false);
        if (!work(static_cast<uint16_t>(part)))
            break;
    }
    SetCurrentPart(entered, false);
    if (!any && !linkedOnly)
        work(entered);
}

// The name-font kind's default font over the whole text of a name block.
void ApplyDefaultNameFont(uint16_t block);
// A new block of the part-name text tag holding the text; its id, 0 when it could not be saved.
int16_t SavePartNameBlock(const std::u16string& text);
// Names the part by the block (the score's definition made when missing); false when the part has none.
bool SetPartNameID(uint16_t partId, int16_t nameId);
// The score's name with its caret commands, at most 128 characters.
std::u16string GetScoreName();
// Replaces the text of the score's name (a block made for it when it has none); false when it was already the
// name and not forced.
bool SetScoreName(const std::u16string& text, bool force);
// Whether a part is named by the block, or by a block holding that text of that text tag.
bool IsPartNameText(int16_t nameId, int16_t textTag, int16_t textNumber);
// The staff's full-name block when the name it shows is not empty; else 0.
int16_t GetSingleStaffName(int16_t staff);

// Parts other than the score.
int CountParts();
int GetMaxPartID();

#pragma pack(push, 1)
struct VoicingRecord {
    static constexpr uint16_t kDefined = 0x0004;
    uint16_t flags = 0;
    int16_t first = 0;
    int16_t second = 0;
    int16_t zero[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(VoicingRecord) == 12);

class PartVoicing {
public:
    PartVoicing() = default;
    explicit PartVoicing(int16_t staff) { Load(staff); }
    bool Load(int16_t staff);
    bool Save(int16_t staff);
    bool IsVoicingDefined() const { return (record.flags & VoicingRecord::kDefined) != 0; }
    void Clear() { *this = PartVoicing(); }

    VoicingRecord record;
    int16_t staff = 0;
};

// Recomputes the voiced-part flag: the current part is not the score and a staff of its list 0 has a defined
// voicing. Tools consult it.
void RefreshVoicedPartFlag();
bool IsCurrentPartVoiced();
// The current part is voiced: its notes come from the score's and are not edited in the part.
bool IsPartEntryLocked();
