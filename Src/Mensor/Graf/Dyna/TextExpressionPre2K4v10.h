#pragma once
// The older text-expression definition: 12 bytes in incident 0 (font number and size, effects, playback values,
// flag) and an 8-bit text of at most 96 characters from incident 1. Hidden text stood between angle brackets; a
// "#" showed a value.

#include "Mensor/Output/EnclosureSpec.h"

#include <cstdint>
#include <string>

namespace OlderTextExprFlag {
inline constexpr uint16_t HiddenText = 0x0200;
inline constexpr uint16_t InsertMask = 0xC000;
inline constexpr uint16_t InsertValue = 0x0000;
inline constexpr uint16_t InsertControl = 0x4000;
inline constexpr uint16_t InsertPass = 0x8000;
inline constexpr uint16_t InsertNone = 0xC000;
} // namespace OlderTextExprFlag

inline constexpr int kOlderExprTextMax = 96;

#pragma pack(push, 1)
struct TextExprDef_Pre2K4v10 {
    uint8_t fontNumber = 0;
    uint8_t pointSize = 0;
    int16_t efx = 0;
    int16_t value = 0;
    int16_t auxdata1 = 0;
    int16_t playPass = 0;
    uint16_t flag = 0;

    bool Load(int16_t id);
    bool Save(int16_t id) const;
};
#pragma pack(pop)
static_assert(sizeof(TextExprDef_Pre2K4v10) == 12, "an older definition is one 12-byte incident");

class TextExpression_Pre2K4v10 {
public:
    bool Load(int16_t id);
    bool Save(int16_t id) const;
    // The value the "#" shows under the insert bits.
    int32_t GetInsertValue() const;

    TextExprDef_Pre2K4v10 definition;
    int16_t id = 0;
    EnclosureSpec enclosure;
    char text[kOlderExprTextMax + 1] = {};
};

// The text of an older expression as the current text commands say it (font, size, effects, hidden runs, the
// value insert).
std::string ConvertOlderExpressionText(const TextExpression_Pre2K4v10& older);
// Whether the measure has a text assignment on the staff whose definition carries the designer's mark.
bool HasFlaggedTextAssignment(int16_t staff, int16_t measure);
// Upgrade steps over every stored definition.
void ResetAllPositioning();
void ClearAllEntryAdjust();
void ConvertDescriptionsToUnicode();
