#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>
#include <string>

namespace pdk {
namespace {

constexpr int16_t kMostDefinitions = 1000;
constexpr int16_t kMostElements = 1000;
constexpr int32_t kTextDetailBytes = 10;
using SuffixElement = std::array<uint8_t, 12>;

// Articulation definitions compare in every field but two (bytes 4-7 and 24-27).
bool SameArticulation(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, 4) == 0 && std::memcmp(a + 8, b + 8, 16) == 0 && std::memcmp(a + 28, b + 28, 20) == 0;
}

// Suffix elements compare in every byte but 2-3.
bool SameSuffix(const std::vector<SuffixElement>& a, const std::vector<SuffixElement>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(a[i].data(), b[i].data(), 2) != 0 || std::memcmp(a[i].data() + 4, b[i].data() + 4, 8) != 0)
            return false;
    return true;
}

int16_t Word0(const void* record) {
    int16_t word;
    std::memcpy(&word, record, 2);
    return word;
}

void SetWord0(void* record, int16_t word) {
    std::memcpy(record, &word, 2);
}

// Creates the block with its text (2004 layout, the raw-text number of the block record replaced) and puts the
// block's number into word 0 of the record.
bool MakeBlockFor(void* record, void* block, const char* text) {
    int16_t number = -1;
    SetWord0(block, -1);
    if (!SaveTextBlock(number, block, text))
        return false;
    SetWord0(record, number);
    return true;
}

} // namespace

int16_t FindOrCreateArticulation(const void* definition) {
    const auto* wanted = static_cast<const uint8_t*>(definition);
    for (int16_t id = 1; id <= kMostDefinitions; ++id) {
        uint8_t stored[kArticulationDefBytes] = {};
        if (LoadOthers(kArticulationDefTag, id, 0, stored, kArticulationDefBytes) && SameArticulation(stored, wanted))
            return id;
    }
    int16_t id = -1, inci = 0;
    return CreateOthers(kArticulationDefTag, id, inci, definition, kArticulationDefBytes) ? id : int16_t{0};
}

std::vector<SuffixElement> LoadChordSuffix(int16_t suffix) {
    std::vector<SuffixElement> elements;
    for (int16_t inci = 0; inci < kMostElements; ++inci) {
        SuffixElement element{};
        if (!LoadOthers(kChordSuffixTag, suffix, inci, element.data(), kIncidentBytes))
            break;
        elements.push_back(element);
    }
    return elements;
}

bool SaveChordSuffix(int16_t& suffix, const std::vector<SuffixElement>& elements) {
    if (elements.empty())
        return false;
    int16_t first = 0;
    if (suffix == -1 ? !CreateOthers(kChordSuffixTag, suffix, first, elements[0].data(), kIncidentBytes)
                     : !SaveOthers(kChordSuffixTag, suffix, 0, elements[0].data(), kIncidentBytes))
        return false;
    // The host saves only elements that exist: a new one is appended, which puts it at that index.
    for (size_t i = 1; i < elements.size(); ++i) {
        int16_t inci = kAppendInci;
        if (!SaveOthers(kChordSuffixTag, suffix, static_cast<int16_t>(i), elements[i].data(), kIncidentBytes) &&
            !CreateOthers(kChordSuffixTag, suffix, inci, elements[i].data(), kIncidentBytes))
            return false;
    }
    TrimIncidents(kChordSuffixTag, suffix, 0, static_cast<int32_t>(elements.size()));
    return true;
}

int16_t FindOrCreateChordSuffix(const std::vector<SuffixElement>& elements) {
    for (int16_t id = 1; id <= kMostDefinitions; ++id)
        if (SameSuffix(LoadChordSuffix(id), elements))
            return id;
    int16_t id = -1;
    return SaveChordSuffix(id, elements) ? id : int16_t{0};
}

bool LoadPageTextWithText(int16_t page, int16_t inci, void* record, const char** text) {
    if (!LoadOthers(kPageTextTag, page, inci, record, kPageTextBytes))
        return false;
    if (text)
        *text = GetTextBlockText(Word0(record), false);
    return true;
}

bool SavePageTextWithText(int16_t page, int16_t inci, void* record, const char* text) {
    uint8_t block[kTextBlockBytes] = {};
    int16_t number = Word0(record);
    GetTextBlockText(number, false, block);
    if (!SaveTextBlock(number, block, text))
        return false;
    SetWord0(record, number);
    return SaveOthers(kPageTextTag, page, inci, record, kPageTextBytes);
}

bool CreatePageTextWithText(int16_t page, int16_t& inci, void* record, void* block, const char* text) {
    if (!MakeBlockFor(record, block, text))
        return false;
    inci = kAppendInci;
    return CreateOthers(kPageTextTag, page, inci, record, kPageTextBytes);
}

bool LoadTextDetailWithText(int16_t staff, int16_t measure, int16_t inci, void* record, const char** text) {
    if (!LoadDetail(kTextDetailTag, staff, measure, inci, record, kTextDetailBytes))
        return false;
    if (text)
        *text = GetTextBlockText(Word0(record), false);
    return true;
}

bool CreateTextDetailWithText(int16_t staff, int16_t measure, int16_t& inci, void* record, void* block,
                              const char* text) {
    if (!MakeBlockFor(record, block, text))
        return false;
    int16_t cmper2 = measure;
    inci = kAppendInci;
    return CreateDetail(kTextDetailTag, staff, cmper2, inci, record, kTextDetailBytes);
}

bool FindOrCreateTextDetail(int16_t staff, int16_t measure, void* record, void* block, const char* text) {
    for (int16_t inci = 0; inci < kMostElements; ++inci) {
        uint8_t stored[kTextDetailBytes] = {};
        const char* storedText = nullptr;
        if (!LoadTextDetailWithText(staff, measure, inci, stored, &storedText))
            break;
        if (std::strcmp(storedText, text) == 0)
            return true;
    }
    int16_t inci = kAppendInci;
    return CreateTextDetailWithText(staff, measure, inci, record, block, text);
}

int16_t FindHighestCmper(uint32_t tag, int32_t size, int16_t step, void* buffer, int16_t first) {
    if (!LoadOthers(tag, first, 0, buffer, size))
        return 0;
    int16_t last = first;
    for (int32_t c = first + step; step > 0 && c <= 0x7FFF; c += step) {
        if (!LoadOthers(tag, static_cast<int16_t>(c), 0, buffer, size))
            break;
        last = static_cast<int16_t>(c);
    }
    for (int16_t cmper = last, inci = 0; NextOthers(tag, cmper, inci, buffer, size); inci = 0)
        last = cmper;
    return last;
}

bool PointToScoreList(PlugInMusicPoint& point) {
    if (point.iuList == 0)
        return true;
    const int16_t staff = SX_SlotToInst(point.iuSlot, point.iuList, kLibraryVersion);
    point.iuSlot = SX_InstToSlot(staff, 0, kLibraryVersion);
    point.iuList = 0;
    return point.iuSlot > 0;
}

bool RegionToScoreList(PlugInRegion& region) {
    const bool start = PointToScoreList(region.start);
    const bool end = PointToScoreList(region.end);
    return start && end;
}

bool IsPositionInRegion(int16_t measure, int32_t position, PlugInRegion region, int16_t staff) {
    if (measure > region.start.meas && measure < region.end.meas)
        return true;
    if (measure < region.start.meas || measure > region.end.meas)
        return false;
    int64_t at = position;
    if (staff)
        at = at * GetMeasureDurationOr4096(0, measure) / GetMeasureDurationOr4096(staff, measure);
    if (at < 0)
        at = 0;
    return (measure != region.start.meas || at >= region.start.duraPos) &&
           (measure != region.end.meas || at <= region.end.duraPos);
}

bool MusicPointsEqual(const PlugInMusicPoint& a, const PlugInMusicPoint& b) {
    return a.iuList == b.iuList && a.iuSlot == b.iuSlot && a.meas == b.meas && a.duraPos == b.duraPos;
}

bool SameRegionMeasures(const PlugInRegion& a, const PlugInRegion& b) {
    return a.start.iuList == b.start.iuList && a.start.iuSlot == b.start.iuSlot && a.start.meas == b.start.meas &&
           a.end.meas == b.end.meas;
}

bool IncidentsEqual(const int16_t* a, const int16_t* b) {
    return std::memcmp(a, b, kIncidentBytes) == 0;
}

} // namespace pdk
