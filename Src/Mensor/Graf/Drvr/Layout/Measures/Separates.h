#pragma once
// Separate positions of repeat items per staff (and of expressions in documents of older versions): one 12-byte
// incident per staff of a partially shared Others record, keyed by the owning item. A linked part shows the score's
// value but in the fields it unlinked; each kind of record knows which fields may differ per part, and a save in a
// part unlinks exactly the fields it changed.

#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>
#include <memory>

// Which fields may differ per part: offsets and the shown bit, only the shown bit, only the offsets.
enum SeparatesUnlinkKind : int { kUnlinkOffsetsAndShown = 0, kUnlinkShownOnly = 1, kUnlinkOffsetsOnly = 2 };

// The item that owns the records answers whether the switch of its per-staff data (bit 0 of its flag word) is
// linked in the current part.
class SeparatesOwner {
public:
    virtual ~SeparatesOwner() = default;
    virtual bool IsIndividualFlagLinked(uint16_t cmper, int16_t inci) const = 0;
};

// A request of SEPARATES::SaveLinked; an incident with bit 15 set asks for a new incident.
struct SeparatesSaveRequest {
    static constexpr int16_t kNewIncident = static_cast<int16_t>(0x8000);
    uint16_t cmper = 0;
    int16_t inci = kNewIncident;
    const SeparatesOwner* owner = nullptr;
    uint16_t ownerCmper = 0;
    int16_t ownerInci = 0;
    bool editAll = false;
    int kind = kUnlinkOffsetsAndShown;
};

class SEPARATES {
public:
    static constexpr int kWords = 6;
    static constexpr int16_t kShownBit = 0x0001;

    virtual ~SEPARATES() = default;
    virtual int16_t GetOthersTag() const = 0;
    // Fills the object with the bits to unlink (none for a relink).
    virtual void MakeUnlinkMask(bool relink, int kind) = 0;
    // Fills the object with the bits that never differ per part.
    virtual void MakeFixedMask(int kind) = 0;
    // ORs in the bits to unlink because a and b (of this class) differ.
    virtual void AddDifferenceMask(const SEPARATES& a, const SEPARATES& b) = 0;
    virtual std::unique_ptr<SEPARATES> NewInstance() const = 0;
    virtual bool AlwaysUnlinked() const { return false; }

    // Writes the object for the current part; the incident number written.
    int16_t SaveLinked(const SeparatesSaveRequest& request);
    // Incident inci of the cmper as the current part shows it; count receives the cmper's incidents.
    bool Load(uint16_t cmper, int16_t inci, int16_t* count = nullptr);
    // The incident of the staff (and of word 1 when key2 is not -1); -1, with the object made a new one for the
    // staff, when there is none.
    int FindForStaff(uint16_t cmper, int16_t staff, int16_t key2);
    // The link state of the incident in the current part: 2 nothing that may differ is unlinked, 3 no data of the
    // part.
    int GetLinkState(uint16_t cmper, int16_t inci) const;

    int16_t GetStaff() const { return words[0]; }
    int16_t words[kWords] = {};
};

// The fields of the three layouts: two offset pairs and a shown bit in word 1 ('BI', 'EI'); one offset pair and a
// shown bit in word 5 ('RI', 'DI'); the ending text's offset pair and the bracket's further offset in word 5 ('LI').
enum class SeparatesLayout { OffsetPairs, Offset, EndingText };

template <int16_t Tag, SeparatesLayout Layout> class SeparatesOf final : public SEPARATES {
public:
    int16_t GetOthersTag() const override { return Tag; }
    void MakeUnlinkMask(bool relink, int kind) override;
    void MakeFixedMask(int kind) override;
    void AddDifferenceMask(const SEPARATES& a, const SEPARATES& b) override;
    std::unique_ptr<SEPARATES> NewInstance() const override { return std::make_unique<SeparatesOf>(); }
};

using SEPARATES_RepeatBack = SeparatesOf<OtherTag::SeparatesRepeatBack, SeparatesLayout::OffsetPairs>;
using SEPARATES_RepeatEndingLine = SeparatesOf<OtherTag::SeparatesEndingLine, SeparatesLayout::OffsetPairs>;
using SEPARATES_RepeatEndingText = SeparatesOf<OtherTag::SeparatesEndingText, SeparatesLayout::EndingText>;
using SEPARATES_TextRepeat = SeparatesOf<OtherTag::SeparatesTextRepeat, SeparatesLayout::Offset>;
using SEPARATES_DYNAMIC_Pre2k9 = SeparatesOf<OtherTag::SeparatesDynamic, SeparatesLayout::Offset>;

extern template class SeparatesOf<OtherTag::SeparatesRepeatBack, SeparatesLayout::OffsetPairs>;
extern template class SeparatesOf<OtherTag::SeparatesEndingLine, SeparatesLayout::OffsetPairs>;
extern template class SeparatesOf<OtherTag::SeparatesEndingText, SeparatesLayout::EndingText>;
extern template class SeparatesOf<OtherTag::SeparatesTextRepeat, SeparatesLayout::Offset>;
extern template class SeparatesOf<OtherTag::SeparatesDynamic, SeparatesLayout::Offset>;

class OtherCmperMapPartialSharedMgr;
// The store of a partially shared tag; null for a tag of another storage class.
OtherCmperMapPartialSharedMgr* PartialManager(int16_t tag);

// Steps to the next stored incident of the tag in the current part; false at the end.
bool NextSeparateInci(int16_t tag, uint16_t& cmper, int16_t& inci);
