#include "Mensor/File/ScoreFiles/GenericLibraryMerge.h"

#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// A field of a record that may name another record.
struct RecordDependency {
    // The word of the 12-byte incident; -1 applies always.
    int16_t field;
    // The entry applies when the field has any of these bits.
    uint16_t presence;
    int16_t dependentTag;
    uint16_t valueMask;
    uint16_t flags;
};
namespace RecordDependencyFlag {
// The field holds the dependent record's number, renumbered on loading.
inline constexpr uint16_t Number = 0x0040;
// The number is the field's bits under the value mask.
inline constexpr uint16_t Masked = 0x4000;
} // namespace RecordDependencyFlag

// The entries of incident firstIncident of a tag's records (with a step, also of every step-th incident after it).
struct RecordDependencyGroup {
    int16_t tag;
    int16_t firstIncident;
    int16_t incidentStep;
    std::span<const RecordDependency> entries;
};

namespace Flag = RecordDependencyFlag;

// Record numbers stay positive as 16-bit keys.
constexpr uint16_t kLastRecordNumber = 0x7FFF;

constexpr RecordDependency kFretboardFont[] = {{3, 0x00FF, OtherTag::FontName, 0x00FF, Flag::Masked | Flag::Number}};
constexpr RecordDependency kGraphicFile[] = {{5, 0xFFFF, OtherTag::GraphicFileDesc, 0, Flag::Number}};
constexpr RecordDependency kGraphicFilePaths[] = {{2, 0xFFFF, OtherTag::GraphicFilePath, 0, Flag::Number},
                                                  {2, 0xFFFF, OtherTag::GraphicFileAlias, 0, Flag::Number}};
constexpr RecordDependency kFretStyleShapes[] = {{3, 0xFFFF, OtherTag::Shape, 0, Flag::Number},
                                                 {4, 0xFFFF, OtherTag::Shape, 0, Flag::Number},
                                                 {5, 0xFFFF, OtherTag::Shape, 0, Flag::Number}};
constexpr RecordDependency kFretStyleMoreShapes[] = {{0, 0xFFFF, OtherTag::Shape, 0, Flag::Number},
                                                     {1, 0xFFFF, OtherTag::Shape, 0, Flag::Number}};
constexpr RecordDependency kFretStyleFont[] = {{5, 0xFFFF, OtherTag::FontName, 0, Flag::Number}};
constexpr RecordDependency kFretStyleOtherFont[] = {{2, 0xFFFF, OtherTag::FontName, 0, Flag::Number}};

constexpr RecordDependencyGroup kDependencyTable[] = {
    {OtherTag::Fretboard, 0, 0, kFretboardFont},          {OtherTag::ShapeGraphic, 0, 0, kGraphicFile},
    {OtherTag::GraphicFileDesc, 0, 0, kGraphicFilePaths}, {OtherTag::FretStyle, 0, 0, kFretStyleShapes},
    {OtherTag::FretStyle, 1, 0, kFretStyleMoreShapes},    {OtherTag::FretStyle, 4, 0, kFretStyleFont},
    {OtherTag::FretStyle, 5, 0, kFretStyleOtherFont}};

// The records a section puts in place of the document's record of the same number.
constexpr int16_t kReplacingTags[] = {OtherTag::Fretboard, OtherTag::LayerAttributes, OtherTag::PlaybackSettings};
// The fretboards name their font by the first incident whatever the incident.
constexpr int16_t kFirstIncidentRuleTag = OtherTag::Fretboard;

const RecordDependencyGroup* GroupOf(int16_t tag, int16_t incident) {
    for (const RecordDependencyGroup& group : kDependencyTable)
        if (group.tag == tag &&
            (incident == group.firstIncident || (group.incidentStep != 0 && incident > group.firstIncident &&
                                                 (incident - group.firstIncident) % group.incidentStep == 0)))
            return &group;
    return nullptr;
}

const OTLIB* CurrentOther(const LIBFILE& file) {
    const auto* other = dynamic_cast<const OTLIB*>(file.current.get());
    return other && other->form == LibPacketForm::OtherIncident ? other : nullptr;
}

const RECORDLIB* CurrentDetail(const LIBFILE& file) {
    const auto* detail = dynamic_cast<const RECORDLIB*>(file.current.get());
    return detail && detail->IsDetails() && detail->Bytes() == kDetailInciSize ? detail : nullptr;
}

int MergeOtherRecord(LIBFILE& file, uint16_t& newNumber);

// The dependent record named by old, which follows in the section, merged; its number here in stored (old when
// nothing of it follows).
int MergeDependent(LIBFILE& file, int16_t tag, uint16_t old, uint16_t& stored) {
    stored = old;
    if (tag == OtherTag::FontName) {
        FONTNAMELIB font;
        int error = 0;
        if (const auto* packet = dynamic_cast<const FONTNAMELIB*>(file.current.get())) {
            font = *packet;
            error = ReadNextPacket(file);
        } else if (!ReadFontNamePacket(file, font.record, font.name, sizeof font.name, &font.font, error)) {
            return error;
        }
        int16_t mapped = 0;
        if (error == 0 && !MapFontName(font, mapped))
            return FontChoiceCancelled() ? MensorError::FontNotMapped : 0;
        stored = static_cast<uint16_t>(mapped);
        return error;
    }
    if (tag == OtherTag::Shape) {
        if (const OTLIB* header = CurrentOther(file); !header || header->type != OtherTag::Shape)
            return 0;
        uint16_t libraryShape = 0;
        return ReadAndStoreShapeGroup(file, libraryShape, stored);
    }
    const OTLIB* next = CurrentOther(file);
    if (!next || next->type != tag || next->cmper != old)
        return 0;
    return MergeOtherRecord(file, stored);
}

// The fields of the incident that name records, each dependent merged and the field renumbered.
int RenumberDependents(LIBFILE& file, int16_t tag, int16_t incident, unsigned char* data) {
    const RecordDependencyGroup* group = GroupOf(tag, tag == kFirstIncidentRuleTag ? int16_t{0} : incident);
    if (!group)
        return 0;
    // Each entry reads the field as loaded, so that one renumbering never feeds another.
    unsigned char loaded[kOtherInciSize];
    std::memcpy(loaded, data, sizeof loaded);
    for (const RecordDependency& entry : group->entries) {
        // Only a field that holds a number has one to renumber.
        if (entry.field < 0 || (entry.flags & Flag::Number) == 0)
            continue;
        uint16_t field = 0;
        std::memcpy(&field, loaded + 2 * entry.field, sizeof field);
        if ((field & entry.presence) == 0)
            continue;
        const uint16_t mask = (entry.flags & Flag::Masked) != 0 ? entry.valueMask : uint16_t{0xFFFF};
        uint16_t stored = 0;
        if (int error = MergeDependent(file, entry.dependentTag, static_cast<uint16_t>(field & mask), stored))
            return error;
        field = static_cast<uint16_t>((field & ~mask) | (stored & mask));
        std::memcpy(data + 2 * entry.field, &field, sizeof field);
    }
    return 0;
}

// With a record's first incident current: all its incidents stored under its number here, in newNumber.
int MergeOtherRecord(LIBFILE& file, uint16_t& newNumber) {
    const OTLIB* first = CurrentOther(file);
    const int16_t tag = first->type;
    const uint16_t cmper = first->cmper;
    if (tag == OtherTag::OldToolSettings)
        return MensorError::MisplacedRecord;
    const bool replaces =
        std::find(std::begin(kReplacingTags), std::end(kReplacingTags), tag) != std::end(kReplacingTags);
    newNumber = replaces ? cmper : GetFreeOtherCmper(tag, 1, kLastRecordNumber, true);
    if (newNumber == 0)
        return MensorError::RecordRefused;
    if (replaces)
        DeleteOtherRecords(tag, cmper);
    for (int16_t incident = 0;; ++incident) {
        const OTLIB* packet = CurrentOther(file);
        if (!packet || packet->type != tag || packet->cmper != cmper)
            return 0;
        unsigned char data[kOtherInciSize];
        std::memcpy(data, packet->data, sizeof data);
        int error = ReadNextPacket(file);
        if (error == 0)
            error = RenumberDependents(file, tag, incident, data);
        if (error != 0)
            return error;
        if (AppendOtherInci(tag, newNumber, data) < 0)
            return MensorError::RecordRefused;
    }
}

// With a record's first incident current: every incident of it read past.
int SkipOtherRecord(LIBFILE& file) {
    const OTLIB* first = CurrentOther(file);
    const int16_t tag = first->type;
    const uint16_t cmper = first->cmper;
    for (const OTLIB* packet = first; packet && packet->type == tag && packet->cmper == cmper;
         packet = CurrentOther(file))
        if (int error = ReadNextPacket(file))
            return error;
    return 0;
}

int MergeDetailRecord(LIBFILE& file) {
    const RECORDLIB* first = CurrentDetail(file);
    const int16_t tag = first->type;
    const uint16_t cmper1 = first->cmper1, cmper2 = first->cmper2;
    const uint16_t newNumber = GetFreeDetailCmp1(tag, 1, cmper2);
    if (newNumber == 0)
        return MensorError::RecordRefused;
    for (;;) {
        const RECORDLIB* packet = CurrentDetail(file);
        if (!packet || packet->type != tag || packet->cmper1 != cmper1 || packet->cmper2 != cmper2)
            return 0;
        if (AppendDetailInci(tag, newNumber, cmper2, packet->data.data()) < 0)
            return MensorError::RecordRefused;
        if (int error = ReadNextPacket(file))
            return error;
    }
}

} // namespace

bool IsGenericRecordPacket(const LIBFILE& file) {
    return CurrentOther(file) || CurrentDetail(file);
}

int MergeGenericSection(LIBFILE& file) {
    for (;;) {
        int error = 0;
        const OTLIB* other = CurrentOther(file);
        // Playback channels replace the document's: their reader takes the rest of the section.
        if (other && other->type == OtherTag::Channel)
            return 0;
        // A percussion map comes only whole, through its own section, which keeps no map without notes.
        if (other && (other->type == OtherTag::PercussionMapName || other->type == OtherTag::PercussionNote)) {
            error = SkipOtherRecord(file);
        } else if (other) {
            uint16_t number = 0;
            error = MergeOtherRecord(file, number);
        } else if (CurrentDetail(file)) {
            error = MergeDetailRecord(file);
        } else {
            return 0;
        }
        if (error != 0)
            return error;
    }
}
