#pragma once
// The instrument of one staff slot as every instrument-dependent decision of the engine asks it: its names, its
// output (device, patch, sample library), its clef and transposition, its family code (family bits over the
// instrument's index) with the predicates over it, its role flags and its keyboard and bracket groups; and the
// table of them for the slots of the run.

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

// Family bits of an instrument's family code; its low byte is the instrument's index.
namespace Family {
inline constexpr uint32_t kSustaining = 0x100;
inline constexpr uint32_t kWind = 0x200;
inline constexpr uint32_t kWoodwind = 0x400;
inline constexpr uint32_t kBrass = 0x800;
inline constexpr uint32_t kBowedStrings = 0x1000;
inline constexpr uint32_t kPlucked = 0x2000;
inline constexpr uint32_t kKeyboard = 0x4000;
inline constexpr uint32_t kUnpitchedPercussion = 0x8000;
inline constexpr uint32_t kPitchedPercussion = 0x10000;
inline constexpr uint32_t kVoice = 0x20000;
inline constexpr uint32_t kOrgan = 0x100000;
inline constexpr uint32_t kHarpsichord = 0x200000;
inline constexpr uint32_t kIndex = 0xFF;
// The family bits IsPlainSustaining looks at.
inline constexpr uint32_t kFamilyBits = 0xFFF00;
// Instrument indexes the predicates name.
inline constexpr uint32_t kTrumpet = 22, kGuitar = 31, kBassGuitar = 32, kTimpani = 65, kPiano = 80,
                          kHarpsichordIndex = 82, kHarp = 83, kOrganIndex = 84, kPianoInSmallScore = 100;
} // namespace Family

// The role flags of an instrument slot.
namespace StaffRole {
inline constexpr uint32_t kSolo = 0x1;
// The engine's own marks.
inline constexpr uint32_t kSection = 0x2;
inline constexpr uint32_t kKeyboardPartner = 0x4;
inline constexpr uint32_t kBracketGroup = 0x8;
inline constexpr uint32_t kGroupMember = 0x20;
inline constexpr uint32_t kKeyboardMember = 0x40;
inline constexpr uint32_t kKeyboardFirst = 0x80;
inline constexpr uint32_t kKeyboardLast = 0x100;
// No layer of the staff sounds (no route of its play spec is set): a run reads none of its frames.
inline constexpr uint32_t kPlaysNoLayer = 0x1000;
} // namespace StaffRole

// A slot's place in the instrument-use list and the keyboard and bracket groups it belongs to.
class Slot {
public:
    Slot() = default;
    // A slot of its own: both keyboard-group fields the slot itself.
    explicit Slot(int16_t slot) : number(slot), keyboardFirst(slot), keyboardLast(slot) {}
    Slot(const Slot&) = default;
    Slot& operator=(const Slot&) = default;
    virtual ~Slot() = default;
    void CopyFrom(const Slot& other) { *this = other; }

    int16_t number = 0;
    int16_t keyboardFirst = 0, keyboardLast = 0;
    int16_t unused = 0;
    int16_t bracketFirst = 0, bracketLast = 0;
};

class UniversalInstrumentProperty {
public:
    UniversalInstrumentProperty() = default;
    explicit UniversalInstrumentProperty(uint32_t code) : familyWord(code) {}
    UniversalInstrumentProperty(const UniversalInstrumentProperty&) = default;
    UniversalInstrumentProperty& operator=(const UniversalInstrumentProperty&) = default;
    virtual ~UniversalInstrumentProperty() = default;
    void Assign(const UniversalInstrumentProperty& other) { *this = other; }

    uint32_t Index() const { return familyWord & Family::kIndex; }
    uint32_t FamilyBits() const { return familyWord & ~Family::kIndex; }
    void SetFamilyCode(uint32_t code) { familyWord = code; }
    // The code of the instrument key ("Flte", "Pian"); keyboard and harp keys make the flags the keyboard type
    // alone; any other key gives 0.
    void SetFromKey(uint32_t key);
    // The staff's instrument identifier kept, and the code of the key the universal-instrument table gives it.
    void SetUid(const std::string& uuid);
    void AddFlags(uint32_t bits) { staffFlags |= bits; }
    uint32_t Flags() const { return staffFlags; }
    bool IsUnidentified() const { return familyWord == 0; }
    void SetSlot(Slot other) { slot.CopyFrom(other); }
    void SetKeyboardGroupRange(int16_t first, int16_t last) {
        slot.keyboardFirst = first;
        slot.keyboardLast = last;
    }
    int16_t KeyboardGroupFirst() const { return slot.keyboardFirst; }
    int16_t KeyboardGroupLast() const { return slot.keyboardLast; }

    // The family predicates, also asked of a family code alone.
    static bool IsSustaining(uint32_t code) { return code & Family::kSustaining; }
    static bool IsPlainSustaining(uint32_t code) { return (code & Family::kFamilyBits) == Family::kSustaining; }
    static bool IsWind(uint32_t code) { return code & Family::kWind; }
    static bool IsOtherWind(uint32_t code) {
        return (code & Family::kWind) && !(code & (Family::kWoodwind | Family::kBrass));
    }
    static bool IsWoodwind(uint32_t code) { return code & Family::kWoodwind; }
    static bool IsBrass(uint32_t code) { return code & Family::kBrass; }
    static bool IsStrings(uint32_t code) { return code & Family::kBowedStrings; }
    static bool IsUnpitchedPercussion(uint32_t code) { return code & Family::kUnpitchedPercussion; }
    static bool IsPitchedPercussion(uint32_t code) { return code & Family::kPitchedPercussion; }
    static bool IsVoice(uint32_t code) { return code & Family::kVoice; }
    static bool IsOrganFamily(uint32_t code) { return code & Family::kOrgan; }
    static bool IsTimpani(uint32_t code) { return (code & Family::kIndex) == Family::kTimpani; }
    static bool IsTimpaniOrUnpitched(uint32_t code) { return IsTimpani(code) || IsUnpitchedPercussion(code); }
    static bool IsAnyPercussion(uint32_t code) { return IsTimpaniOrUnpitched(code) || IsPitchedPercussion(code); }
    static bool IsTrumpet(uint32_t code) { return (code & Family::kIndex) == Family::kTrumpet; }
    static bool IsGuitar(uint32_t code) {
        return (code & Family::kIndex) == Family::kGuitar || (code & Family::kIndex) == Family::kBassGuitar;
    }
    static bool IsPiano(uint32_t code) {
        return (code & Family::kIndex) == Family::kPiano || (code & Family::kIndex) == Family::kPianoInSmallScore;
    }
    static bool IsHarpsichord(uint32_t code) { return (code & Family::kIndex) == Family::kHarpsichordIndex; }
    static bool IsHarp(uint32_t code) { return (code & Family::kIndex) == Family::kHarp; }
    static bool IsOrgan(uint32_t code) { return (code & Family::kIndex) == Family::kOrganIndex; }

    bool IsSustaining() const { return IsSustaining(familyWord); }
    bool IsPlainSustaining() const { return IsPlainSustaining(familyWord); }
    bool IsWind() const { return IsWind(familyWord); }
    bool IsOtherWind() const { return IsOtherWind(familyWord); }
    bool IsWoodwind() const { return IsWoodwind(familyWord); }
    bool IsBrass() const { return IsBrass(familyWord); }
    bool IsStrings() const { return IsStrings(familyWord); }
    bool IsUnpitchedPercussion() const { return IsUnpitchedPercussion(familyWord); }
    bool IsPitchedPercussion() const { return IsPitchedPercussion(familyWord); }
    bool IsVoice() const { return IsVoice(familyWord); }
    bool IsOrganFamily() const { return IsOrganFamily(familyWord); }
    bool IsTimpani() const { return IsTimpani(familyWord); }
    bool IsTimpaniOrUnpitched() const { return IsTimpaniOrUnpitched(familyWord); }
    bool IsAnyPercussion() const { return IsAnyPercussion(familyWord); }
    bool IsTrumpet() const { return IsTrumpet(familyWord); }
    bool IsGuitar() const { return IsGuitar(familyWord); }
    bool IsPiano() const { return IsPiano(familyWord); }
    bool IsHarpsichord() const { return IsHarpsichord(familyWord); }
    bool IsHarp() const { return IsHarp(familyWord); }
    bool IsOrgan() const { return IsOrgan(familyWord); }
    bool IsSolo() const { return staffFlags & StaffRole::kSolo; }
    bool HasFlag2() const { return staffFlags & StaffRole::kSection; }
    bool IsKeyboardType() const { return staffFlags & StaffRole::kKeyboardMember; }
    bool IsKeyboardGroupTop() const { return staffFlags & StaffRole::kKeyboardFirst; }
    bool IsKeyboardGroupBottom() const { return staffFlags & StaffRole::kKeyboardLast; }
    bool UsesDefaultRoutes() const { return staffFlags & StaffRole::kPlaysNoLayer; }

    // The output's predicates, by the device, library and patch names the detection found (names of sample-player
    // products are data here: on a system without them they answer false).
    bool IsSamplerLibrary() const;
    bool IsSamplerPlayer() const;
    bool IsSoftSynth() const;
    // A patch of the solo-string libraries, which play their own bowings.
    bool IsSoloStringPatch() const;

    // The staff's name in keyword form, and as the flat signs leave it for showing.
    std::string staffName, staffDisplayName;
    // The output's device, patch and sample library.
    std::string deviceName, patchName, libraryName;
    int16_t staff = 0;
    int16_t channel = 0;
    int16_t patchValue1 = 0, patchValue2 = 0;
    int16_t clef = 0;
    // The clef of the staff's frame holder at the region's first measure; -1 without one.
    int16_t measureClef = 0;
    int16_t transposition = 0;
    // The running number of the slot's keyboard group (or of the slot alone).
    int16_t groupNumber = 0;
    // The section the staff plays in: its keyboard group or its run of staves of one family; 0 when none.
    int16_t groupStart = 0, groupEnd = 0;
    Slot slot;
    uint32_t familyWord = 0;
    uint32_t staffFlags = 0;
    std::string instrumentUuidText;
};

// True when the output plays through the bellacore library (its device or library name says so); with
// `countSampler`, also a sampler's own libraries.
bool UsesBellacoreLibrary(const UniversalInstrumentProperty& instrument, bool countSampler = false);
// True when the sample library is one of the solo-string libraries (the solo violin's or the solo cello's).
bool PlaysSoloStringLibrary(const UniversalInstrumentProperty& instrument);

// The instruments of slots 1..N and the number of their keyboard groups.
class InstrumentTable {
public:
    // Empty; n default records for an n that is not 0.
    void Reset(int32_t n);
    int32_t Count() const { return static_cast<int32_t>(records_.size()); }
    // The record of a 1-based slot (1..Count).
    UniversalInstrumentProperty& At(int32_t slot) { return records_[static_cast<size_t>(slot - 1)]; }
    const UniversalInstrumentProperty& At(int32_t slot) const { return records_[static_cast<size_t>(slot - 1)]; }
    // Every record's group number: one for each keyboard group (all its slots) and for each slot outside one.
    void NumberGroups();
    int32_t GroupCount() const { return groupCount_; }

private:
    int32_t groupCount_ = 0;
    std::vector<UniversalInstrumentProperty> records_;
};

} // namespace vzp
