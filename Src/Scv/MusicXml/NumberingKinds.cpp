// The measure-number regions the converter exchanges: the newer records with the score's and the parts' own
// styles, the older ones with a single style, and the oldest generation, the older record spread over eight
// incidents of its own tag.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/OtherCopies.h"

#include <array>
#include <cstring>

namespace xmlbridge {
namespace {

using F = OtherField;
using C = OtherClass;
using namespace OtherKindFlag;

constexpr uint32_t kRegionTag = 0x534F4D4E;

// The fonts of the first measure of a system, of multiple measures and of multimeasure rests, then the first two
// enclosures, for the score or the parts from the base offset.
#define SCV_NUMBER_STYLE(who, b)                                                                                       \
    I16(b, F::MeasNumberRegion_##who##StartFont), I16(b + 2, F::MeasNumberRegion_##who##StartSize),                    \
        I16(b + 4, F::MeasNumberRegion_##who##StartEfx), I16(b + 6, F::MeasNumberRegion_##who##MultipleFont),          \
        I16(b + 8, F::MeasNumberRegion_##who##MultipleSize), I16(b + 10, F::MeasNumberRegion_##who##MultipleEfx),      \
        I16(b + 12, F::MeasNumberRegion_##who##MmRestFont), I16(b + 14, F::MeasNumberRegion_##who##MmRestSize),        \
        I16(b + 16, F::MeasNumberRegion_##who##MmRestEfx),                                                             \
        Nested(b + 18, F::MeasNumberRegion_##who##StartEnclosure, C::Enclosure, kEnclosureCells),                      \
        Nested(b + 30, F::MeasNumberRegion_##who##MultipleEnclosure, C::Enclosure, kEnclosureCells),                   \
        I16(b + 42, F::MeasNumberRegion_##who##StartXdisp), I16(b + 44, F::MeasNumberRegion_##who##StartYdisp),        \
        I16(b + 46, F::MeasNumberRegion_##who##MultipleXdisp), I16(b + 48, F::MeasNumberRegion_##who##MultipleYdisp),  \
        I16(b + 50, F::MeasNumberRegion_##who##MmRestXdisp), I16(b + 52, F::MeasNumberRegion_##who##MmRestYdisp)
// The brackets of multimeasure rests (32-bit characters in the newest record, 16-bit ones before), then how the
// numbers start and repeat; b is where the brackets begin.
#define SCV_NUMBER_BRACKETS(who, b)                                                                                    \
    I32(b, F::MeasNumberRegion_##who##LeftMmBracketChar), I32(b + 4, F::MeasNumberRegion_##who##RightMmBracketChar),   \
        I16(b + 8, F::MeasNumberRegion_##who##StartWith), I16(b + 10, F::MeasNumberRegion_##who##Incidence),           \
        I16(b + 12, F::MeasNumberRegion_##who##Flags), I16(b + 14, F::MeasNumberRegion_##who##Flags2)
#define SCV_NUMBER_NATIVE_BRACKETS(who, b)                                                                             \
    I16(b, F::MeasNumberRegion_##who##LeftMmBracketCharNative),                                                        \
        I16(b + 2, F::MeasNumberRegion_##who##RightMmBracketCharNative),                                               \
        I16(b + 4, F::MeasNumberRegion_##who##StartWith), I16(b + 6, F::MeasNumberRegion_##who##Incidence),            \
        I16(b + 8, F::MeasNumberRegion_##who##Flags), I16(b + 10, F::MeasNumberRegion_##who##Flags2)

constexpr OtherCell kRegion[] = {SCV_NUMBER_STYLE(score, 0),
                                 SCV_NUMBER_BRACKETS(score, 54),
                                 SCV_NUMBER_STYLE(part, 70),
                                 SCV_NUMBER_BRACKETS(part, 124),
                                 I16(140, F::MeasNumberRegion_startMeas),
                                 I16(142, F::MeasNumberRegion_endMeas),
                                 I32(144, F::MeasNumberRegion_startChar),
                                 I16(148, F::MeasNumberRegion_base),
                                 I16(150, F::MeasNumberRegion_offset),
                                 Text16(152, F::MeasNumberRegion_prefix, 48),
                                 Text16(248, F::MeasNumberRegion_suffix, 48),
                                 I16(344, F::MeasNumberRegion_flag),
                                 I16(346, F::MeasNumberRegion_region),
                                 I16(348, F::MeasNumberRegion_flag2)};
constexpr OtherCell kRegion2011[] = {SCV_NUMBER_STYLE(score, 0),
                                     SCV_NUMBER_NATIVE_BRACKETS(score, 54),
                                     SCV_NUMBER_STYLE(part, 66),
                                     SCV_NUMBER_NATIVE_BRACKETS(part, 120),
                                     I16(132, F::MeasNumberRegion_startMeas),
                                     I16(134, F::MeasNumberRegion_endMeas),
                                     I16(136, F::MeasNumberRegion_startCharNative),
                                     I16(138, F::MeasNumberRegion_base),
                                     I16(140, F::MeasNumberRegion_offset),
                                     Text8(142, F::MeasNumberRegion_prefix, 24),
                                     Text8(166, F::MeasNumberRegion_suffix, 24),
                                     I16(190, F::MeasNumberRegion_flag),
                                     I16(192, F::MeasNumberRegion_region),
                                     I16(194, F::MeasNumberRegion_flag2)};
// One style for the score and its parts.
#define SCV_SINGLE_STYLE                                                                                               \
    I16(0, F::MeasNumberRegion_font), I16(2, F::MeasNumberRegion_size), I16(4, F::MeasNumberRegion_efx),               \
        I16(6, F::MeasNumberRegion_startMeas), I16(8, F::MeasNumberRegion_endMeas),                                    \
        I16(10, F::MeasNumberRegion_incidence), I16(12, F::MeasNumberRegion_startCharNative),                          \
        I16(14, F::MeasNumberRegion_base), I16(16, F::MeasNumberRegion_offset), I16(18, F::MeasNumberRegion_xdisp),    \
        I16(20, F::MeasNumberRegion_ydisp), Text8(22, F::MeasNumberRegion_prefix, 24),                                 \
        Text8(46, F::MeasNumberRegion_suffix, 24),                                                                     \
        Nested(70, F::MeasNumberRegion_enclosure, C::Enclosure, kEnclosureCells), I16(82, F::MeasNumberRegion_flag),   \
        I16(84, F::MeasNumberRegion_startWith), I16(86, F::MeasNumberRegion_region)
constexpr OtherCell kRegion2007[] = {SCV_SINGLE_STYLE, I16(88, F::MeasNumberRegion_leftMmBracketChar),
                                     I16(90, F::MeasNumberRegion_rightMmBracketChar),
                                     I16(92, F::MeasNumberRegion_flag2)};
constexpr OtherCell kRegion2001[] = {SCV_SINGLE_STYLE};
SCV_OTHER_CHECK(kRegion, 350);
SCV_OTHER_CHECK(kRegion2011, 196);
SCV_OTHER_CHECK(kRegion2007, 94);
SCV_OTHER_CHECK(kRegion2001, 88);

constexpr uint32_t kRegionTags[] = {kRegionTag};
constexpr OtherLayout kRegionLayouts[] = {Layout(kBridgeVersion, kRegionTag, kBridgeVersion, 350, kRegion),
                                          Layout(kVersion2010, kRegionTag, kVersion8BitText, 196, kRegion2011),
                                          Layout(kVersion2007, kRegionTag, kVersion2009, 94, kRegion2007),
                                          Layout(kVersion2001, kRegionTag, kVersion2006, 88, kRegion2001),
                                          kNotExchanged};

constexpr OtherKind kNumberingKinds[] = {{kRegionTags, kRegionLayouts, OwnDelete}};

const OtherKindsRegistration kNumberingRegistration(kNumberingKinds);

// ---- The oldest generation: the 88-byte record spread over eight incidents of six words at the region's number.

constexpr uint32_t kIncidentTag = 0x6F744D4E;
constexpr uint32_t kIncidentVersion = 0x05000005;
constexpr int kIncidents = 8, kIncidentWords = 6;
constexpr int32_t kIncidentBytes = 2 * kIncidentWords;
constexpr uint16_t kOldestRecord = 88;
// The byte of the 88-byte record each incident word holds (-1: a word kept 0). The texts are not kept.
constexpr int16_t kSpread[kIncidents][kIncidentWords] = {
    {0, 2, 4, 6, 8, 10},      {12, 14, 16, 18, 20, -1}, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, 70}, {72, 74, 76, 78, 80, 82}, {84, 86, -1, -1, -1, -1}};
using Incidents = std::array<std::array<int16_t, kIncidentWords>, kIncidents>;

// The newer generations' routines, which the oldest one's stand in front of.
const RecordRoutines kNewer = *FindRecordRoutines(RecordFamily::Other, kRegionTag);

bool Oldest(JNIEnv* env, jobject record) {
    return VersionValueOf(env, record) < kVersion2001;
}

Incidents Spread(JNIEnv* env, jobject record) {
    uint8_t bytes[kOldestRecord] = {};
    WriteOtherCells(env, record, kRegion2001, bytes);
    Incidents incidents{};
    for (int i = 0; i < kIncidents; ++i)
        for (int w = 0; w < kIncidentWords; ++w)
            if (kSpread[i][w] >= 0)
                std::memcpy(&incidents[i][w], bytes + kSpread[i][w], 2);
    return incidents;
}

void Gather(JNIEnv* env, jobject record, const Incidents& incidents) {
    uint8_t bytes[kOldestRecord] = {};
    for (int i = 0; i < kIncidents; ++i)
        for (int w = 0; w < kIncidentWords; ++w)
            if (kSpread[i][w] >= 0)
                std::memcpy(bytes + kSpread[i][w], &incidents[i][w], 2);
    ReadOtherCells(env, record, kRegion2001, bytes);
}

bool CreateRegion(JNIEnv* env, jobject record, const RecordKey& at, uint32_t tag) {
    if (!Oldest(env, record))
        return kNewer.create(env, record, at, tag);
    if (at.second != 0)
        return false;
    const Incidents incidents = Spread(env, record);
    OthersKey key{static_cast<int16_t>(at.first), 0, 0};
    const bool first =
        api::SX_CreateEData(kIncidentTag, &key, incidents[0].data(), kIncidentBytes, kIncidentVersion) != 0;
    KeepOthersKey(env, record, key);
    if (!first)
        return false;
    for (int16_t i = 1; i < kIncidents; ++i) {
        OthersKey next{key.cmper, i, 0};
        if (api::SX_CreateEData(kIncidentTag, &next, incidents[i].data(), kIncidentBytes, kIncidentVersion) == 0)
            return false;
    }
    return true;
}

bool LoadRegion(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t tag) {
    if (!Oldest(env, record))
        return kNewer.load(env, record, at, direction, tag);
    if (at.second != 0 || direction < -1 || direction > 1)
        return false;
    Incidents incidents{};
    OthersKey key{static_cast<int16_t>(at.first), 0, 0};
    if (direction == 1) {
        key.inci = kIncidents - 1;
        if (api::SX_NextEData(kIncidentTag, &key, incidents[0].data(), kIncidentBytes, kIncidentVersion) == 0 ||
            key.inci != 0)
            return false;
    } else if (direction == -1) {
        if (api::SX_PreviousEData(kIncidentTag, &key, incidents[0].data(), kIncidentBytes, kIncidentVersion) == 0)
            return false;
        key.inci = 0;
    }
    int32_t size = kIncidentBytes;
    if (api::SX_LoadEData(kIncidentTag, &key, incidents[0].data(), &size, kIncidentVersion) == 0)
        return false;
    for (const int16_t i : std::array<int16_t, 4>{1, 5, 6, 7}) {
        OthersKey part{key.cmper, i, 0};
        size = kIncidentBytes;
        if (api::SX_LoadEData(kIncidentTag, &part, incidents[i].data(), &size, kBridgeVersion) == 0)
            return false;
    }
    Gather(env, record, incidents);
    KeepOthersKey(env, record, OthersKey{key.cmper, 0, 0});
    return true;
}

bool SaveRegion(JNIEnv* env, jobject record, uint32_t tag) {
    if (!Oldest(env, record))
        return kNewer.save(env, record, tag);
    const OthersKey key = OthersKeyOf(env, record);
    if (key.inci != 0)
        return false;
    const Incidents incidents = Spread(env, record);
    for (int16_t i = 0; i < kIncidents; ++i) {
        OthersKey part{key.cmper, i, 0};
        if (api::SX_SaveEData(kIncidentTag, &part, incidents[i].data(), kIncidentBytes, kIncidentVersion) == 0)
            return false;
    }
    return true;
}

bool DeleteRegion(JNIEnv* env, jobject record, uint32_t tag) {
    if (!Oldest(env, record))
        return kNewer.remove && kNewer.remove(env, record, tag);
    const OthersKey key = OthersKeyOf(env, record);
    for (int16_t i = kIncidents - 1; i >= 0; --i) {
        OthersKey part{key.cmper, i, 0};
        if (api::SX_DeleteEData(kIncidentTag, &part, kIncidentVersion) == 0)
            return false;
    }
    return true;
}

const RecordRoutinesRegistration kOldestRegistration(RecordFamily::Other,
                                                     {kRegionTag, CreateRegion, LoadRegion, SaveRegion, DeleteRegion});

} // namespace
} // namespace xmlbridge
