#include "Scv/PlugIns/Support/PdkTyped.h"

#include <algorithm>
#include <cstring>

namespace pdk {
namespace {

constexpr int16_t kMostIncidents = 0x7FFF;

// Elements of the width that one incident holds; 0 for a width that does not fit one.
int32_t PerIncident(int32_t width) {
    return width > 0 && width <= kIncidentBytes ? kIncidentBytes / width : 0;
}

bool IsEmptyElement(const uint8_t* element, int32_t width) {
    return std::all_of(element, element + width, [](uint8_t b) { return b == 0; });
}

} // namespace

int32_t CountArrayElements(uint32_t tag, int16_t cmper, int16_t inci, int32_t width, bool stopAtEmpty) {
    const int32_t per = PerIncident(width);
    if (per == 0)
        return 0;
    int32_t count = 0;
    for (int32_t i = inci; i < kMostIncidents; ++i) {
        uint8_t incident[kIncidentBytes] = {};
        if (!LoadOthers(tag, cmper, static_cast<int16_t>(i), incident, kIncidentBytes))
            break;
        if (!stopAtEmpty) {
            count += per;
            continue;
        }
        for (int32_t e = 0; e < per; ++e) {
            if (IsEmptyElement(incident + e * width, width))
                return count;
            ++count;
        }
    }
    return count;
}

bool LoadArray(uint32_t tag, int16_t cmper, int16_t inci, int32_t count, int32_t width, void* buffer) {
    const int32_t per = PerIncident(width);
    if (per == 0 || count < 0)
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    for (int32_t remaining = count, i = inci; remaining > 0; remaining -= per, ++i) {
        uint8_t incident[kIncidentBytes] = {};
        if (i >= kMostIncidents || !LoadOthers(tag, cmper, static_cast<int16_t>(i), incident, kIncidentBytes))
            return false;
        // Only the elements an incident holds are copied: the caller's buffer has room for count elements.
        const int32_t take = std::min(remaining, per);
        std::memcpy(out, incident, static_cast<size_t>(take * width));
        out += take * width;
    }
    return true;
}

void TrimIncidents(uint32_t tag, int16_t cmper, int16_t inci, int32_t keep) {
    const int32_t first = inci + keep;
    if (first >= kMostIncidents)
        return;
    // A deleted incident's followers move down, so the same inci is deleted until none is left.
    while (DeleteOthers(tag, cmper, static_cast<int16_t>(first))) {
    }
}

bool SaveArray(uint32_t tag, int16_t cmper, int16_t inci, int32_t count, int32_t width, const void* data) {
    const int32_t per = PerIncident(width);
    if (per == 0 || count < 0)
        return false;
    const int32_t needed = (count + per - 1) / per;
    if (inci + needed > kMostIncidents)
        return false;
    TrimIncidents(tag, cmper, inci, needed);
    const auto* in = static_cast<const uint8_t*>(data);
    for (int32_t i = 0, remaining = count; i < needed; ++i, remaining -= per) {
        uint8_t incident[kIncidentBytes] = {};
        const int32_t take = std::min(remaining, per);
        std::memcpy(incident, in, static_cast<size_t>(take * width));
        in += take * width;
        if (!SaveOthers(tag, cmper, static_cast<int16_t>(inci + i), incident, kIncidentBytes))
            return false;
    }
    return true;
}

bool SaveString(uint32_t tag, int16_t cmper, int16_t inci, const char* text) {
    return SaveArray(tag, cmper, inci, static_cast<int32_t>(std::strlen(text)), 1, text);
}

char* LoadString(uint32_t tag, int16_t cmper, int16_t inci) {
    const int32_t count = CountArrayElements(tag, cmper, inci, 1, true);
    auto* text = new char[static_cast<size_t>(count) + 1];
    text[count] = 0;
    if (count > 0 && !LoadArray(tag, cmper, inci, count, 1, text)) {
        delete[] text;
        return nullptr;
    }
    if (count == 0 && !LoadOthers(tag, cmper, inci, nullptr, 0)) {
        delete[] text;
        return nullptr;
    }
    return text;
}

} // namespace pdk
