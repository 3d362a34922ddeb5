// The measure-number regions the converter exchanges: the newer records with the score's and the parts' own
// styles, the older ones with a single style, and the oldest generation, the older record spread over eight
// incidents of its own tag.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/OtherCopies.h"

#include <array>
#include <cstring>

namespace xmlbridge {
namespace {

using C = OtherClass;
using namespace OtherKindFlag;

constexpr uint32_t kRegionTag = 0x534F4D4E;

// The fields of one block of a region, the score's or the parts'.
struct NumberBlock {
    OtherField startFont, startSize, startEfx, multipleFont, multipleSize, multipleEfx, mmRestFont, mmRestSize,
        mmRestEfx, startEnclosure, multipleEnclosure, startXdisp, startYdisp, multipleXdisp, multipleYdisp, mmRestXdisp,
        mmRestYdisp, leftMmBracketChar, rightMmBracketChar, leftMmBracketCharNative, rightMmBracketCharNative,
        startWith, incidence, flags, flags2;
};
constexpr NumberBlock kScoreBlock{
    Field::MeasNumberRegion::scoreStartFont,
    Field::MeasNumberRegion::scoreStartSize,
    Field::MeasNumberRegion::scoreStartEfx,
    Field::MeasNumberRegion::scoreMultipleFont,
    Field::MeasNumberRegion::scoreMultipleSize,
    Field::MeasNumberRegion::scoreMultipleEfx,
    Field::MeasNumberRegion::scoreMmRestFont,
    Field::MeasNumberRegion::scoreMmRestSize,
    Field::MeasNumberRegion::scoreMmRestEfx,
    Field::MeasNumberRegion::scoreStartEnclosure,
    Field::MeasNumberRegion::scoreMultipleEnclosure,
    Field::MeasNumberRegion::scoreStartXdisp,
    Field::MeasNumberRegion::scoreStartYdisp,
    Field::MeasNumberRegion::scoreMultipleXdisp,
    Field::MeasNumberRegion::scoreMultipleYdisp,
    Field::MeasNumberRegion::scoreMmRestXdisp,
    Field::MeasNumberRegion::scoreMmRestYdisp,
    Field::MeasNumberRegion::scoreLeftMmBracketChar,
    Field::MeasNumberRegion::scoreRightMmBracketChar,
    Field::MeasNumberRegion::scoreLeftMmBracketCharNative,
    Field::MeasNumberRegion::scoreRightMmBracketCharNative,
    Field::MeasNumberRegion::scoreStartWith,
    Field::MeasNumberRegion::scoreIncidence,
    Field::MeasNumberRegion::scoreFlags,
    Field::MeasNumberRegion::scoreFlags2,
};
constexpr NumberBlock kPartBlock{
    Field::MeasNumberRegion::partStartFont,
    Field::MeasNumberRegion::partStartSize,
    Field::MeasNumberRegion::partStartEfx,
    Field::MeasNumberRegion::partMultipleFont,
    Field::MeasNumberRegion::partMultipleSize,
    Field::MeasNumberRegion::partMultipleEfx,
    Field::MeasNumberRegion::partMmRestFont,
    Field::MeasNumberRegion::partMmRestSize,
    Field::MeasNumberRegion::partMmRestEfx,
    Field::MeasNumberRegion::partStartEnclosure,
    Field::MeasNumberRegion::partMultipleEnclosure,
    Field::MeasNumberRegion::partStartXdisp,
    Field::MeasNumberRegion::partStartYdisp,
    Field::MeasNumberRegion::partMultipleXdisp,
    Field::MeasNumberRegion::partMultipleYdisp,
    Field::MeasNumberRegion::partMmRestXdisp,
    Field::MeasNumberRegion::partMmRestYdisp,
    Field::MeasNumberRegion::partLeftMmBracketChar,
    Field::MeasNumberRegion::partRightMmBracketChar,
    Field::MeasNumberRegion::partLeftMmBracketCharNative,
    Field::MeasNumberRegion::partRightMmBracketCharNative,
    Field::MeasNumberRegion::partStartWith,
    Field::MeasNumberRegion::partIncidence,
    Field::MeasNumberRegion::partFlags,
    Field::MeasNumberRegion::partFlags2,
};

// The fonts of the first measure of a system, of multiple measures and of multimeasure rests, then the first two
// enclosures, of a block from the base offset.
#define SCV_NUMBER_STYLE(block, b)                                                                                     \
    I16(b, block.startFont), I16(b + 2, block.startSize), I16(b + 4, block.startEfx), I16(b + 6, block.multipleFont),  \
        I16(b + 8, block.multipleSize), I16(b + 10, block.multipleEfx), I16(b + 12, block.mmRestFont),                 \
        I16(b + 14, block.mmRestSize), I16(b + 16, block.mmRestEfx),                                                   \
        Nested(b + 18, block.startEnclosure, C::Enclosure, kEnclosureCells),                                           \
        Nested(b + 30, block.multipleEnclosure, C::Enclosure, kEnclosureCells), I16(b + 42, block.startXdisp),         \
        I16(b + 44, block.startYdisp), I16(b + 46, block.multipleXdisp), I16(b + 48, block.multipleYdisp),             \
        I16(b + 50, block.mmRestXdisp), I16(b + 52, block.mmRestYdisp)
// The brackets of multimeasure rests (32-bit characters in the newest record, 16-bit ones before), then how the
// numbers start and repeat; b is where the brackets begin.
#define SCV_NUMBER_BRACKETS(block, b)                                                                                  \
    I32(b, block.leftMmBracketChar), I32(b + 4, block.rightMmBracketChar), I16(b + 8, block.startWith),                \
        I16(b + 10, block.incidence), I16(b + 12, block.flags), I16(b + 14, block.flags2)
#define SCV_NUMBER_NATIVE_BRACKETS(block, b)                                                                           \
    I16(b, block.leftMmBracketCharNative), I16(b + 2, block.rightMmBracketCharNative), I16(b + 4, block.startWith),    \
        I16(b + 6, block.incidence), I16(b + 8, block.flags), I16(b + 10, block.flags2)

constexpr OtherCell kRegion[] = {SCV_NUMBER_STYLE(kScoreBlock, 0),
                                 SCV_NUMBER_BRACKETS(kScoreBlock, 54),
                                 SCV_NUMBER_STYLE(kPartBlock, 70),
                                 SCV_NUMBER_BRACKETS(kPartBlock, 124),
                                 I16(140, Field::MeasNumberRegion::startMeas),
                                 I16(142, Field::MeasNumberRegion::endMeas),
                                 I32(144, Field::MeasNumberRegion::startChar),
                                 I16(148, Field::MeasNumberRegion::base),
                                 I16(150, Field::MeasNumberRegion::offset),
                                 Text16(152, Field::MeasNumberRegion::prefix, 48),
                                 Text16(248, Field::MeasNumberRegion::suffix, 48),
                                 I16(344, Field::MeasNumberRegion::flag),
                                 I16(346, Field::MeasNumberRegion::region),
                                 I16(348, Field::MeasNumberRegion::flag2)};
constexpr OtherCell kRegion2011[] = {SCV_NUMBER_STYLE(kScoreBlock, 0),
                                     SCV_NUMBER_NATIVE_BRACKETS(kScoreBlock, 54),
                                     SCV_NUMBER_STYLE(kPartBlock, 66),
                                     SCV_NUMBER_NATIVE_BRACKETS(kPartBlock, 120),
                                     I16(132, Field::MeasNumberRegion::startMeas),
                                     I16(134, Field::MeasNumberRegion::endMeas),
                                     I16(136, Field::MeasNumberRegion::startCharNative),
                                     I16(138, Field::MeasNumberRegion::base),
                                     I16(140, Field::MeasNumberRegion::offset),
                                     Text8(142, Field::MeasNumberRegion::prefix, 24),
                                     Text8(166, Field::MeasNumberRegion::suffix, 24),
                                     I16(190, Field::MeasNumberRegion::flag),
                                     I16(192, Field::MeasNumberRegion::region),
                                     I16(194, Field::MeasNumberRegion::flag2)};
// One style for the score and its parts.
#define SCV_SINGLE_STYLE                                                                                               \
    I16(0, Field::MeasNumberRegion::font), I16(2, Field::MeasNumberRegion::size),                                      \
        I16(4, Field::MeasNumberRegion::efx), I16(6, Field::MeasNumberRegion::startMeas),                              \
        I16(8, Field::MeasNumberRegion::endMeas), I16(10, Field::MeasNumberRegion::incidence),                         \
        I16(12, Field::MeasNumberRegion::startCharNative), I16(14, Field::MeasNumberRegion::base),                     \
        I16(16, Field::MeasNumberRegion::offset), I16(18, Field::MeasNumberRegion::xdisp),                             \
        I16(20, Field::MeasNumberRegion::ydisp), Text8(22, Field::MeasNumberRegion::prefix, 24),                       \
        Text8(46, Field::MeasNumberRegion::suffix, 24),                                                                \
        Nested(70, Field::MeasNumberRegion::enclosure, C::Enclosure, kEnclosureCells),                                 \
        I16(82, Field::MeasNumberRegion::flag), I16(84, Field::MeasNumberRegion::startWith),                           \
        I16(86, Field::MeasNumberRegion::region)
constexpr OtherCell kRegion2007[] = {SCV_SINGLE_STYLE, I16(88, Field::MeasNumberRegion::leftMmBracketChar),
                                     I16(90, Field::MeasNumberRegion::rightMmBracketChar),
                                     I16(92, Field::MeasNumberRegion::flag2)};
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
