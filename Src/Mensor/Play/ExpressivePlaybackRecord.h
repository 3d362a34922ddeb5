#pragma once
// The document's expressive-playback settings (Others record PlaybackStyle, cmper 1, 36 bytes: the int16 style key
// at byte 12, and at byte 14 -1 for a custom style without swing; the rest belongs to the expressive-playback
// plug-in), the style menu's table of keys, the swing a style sets, and the conversion of playback values between
// their stored form and the unit they are shown in.

#include <array>
#include <cstdint>

#pragma pack(push, 1)
struct ExpressivePlaybackRecord {
    static constexpr int kBytes = 36;
    uint8_t bytes[kBytes] = {};
    int16_t Style() const;
    void SetStyle(int16_t key);
    bool IsCustomWithoutSwing() const;
};
#pragma pack(pop)
static_assert(sizeof(ExpressivePlaybackRecord) == 36);

namespace PlaybackStyle {
// The key that means no expressive playback, and the custom style.
inline constexpr int16_t kNone = 1;
inline constexpr int16_t kCustom = 9;
inline constexpr int16_t kSwing = 5;
inline constexpr int16_t kStandard = 18;
// The style menu's keys in menu order.
inline constexpr std::array<int16_t, 18> kMenuKeys{-1, 1, 18, 4, 2, 3, 8, 19, 11, 10, 14, 5, 12, 17, 16, 6, 13, 9};
} // namespace PlaybackStyle

// The menu index (from 0) of a style key; 18 when the table does not hold it.
int StyleIndexOfKey(int16_t key);
// The key at a menu index; the key of no expressive playback outside the table.
int16_t StyleKeyOfIndex(int index);
// Whether choosing the style sets the swing, and to what (MDUR): 5 a quarter, 13 and 16 a dotted eighth, 1 and 6
// none.
bool StyleSetsSwing(int16_t key, int16_t* swing);

// The record of the current document: true when all 36 bytes were there. Otherwise the style becomes 1 when
// expressive playback is off by default, else 18 without swing and 5 with it, stored in its own edit, and false.
bool LoadExpressivePlaybackSettings(ExpressivePlaybackRecord& record);
// The record as stored (zeros where missing), nothing written; true when all 36 bytes were there.
bool ReadExpressivePlaybackSettings(ExpressivePlaybackRecord& record);
bool SaveExpressivePlaybackSettings(const ExpressivePlaybackRecord& record);
// The program's choice for documents without a record (off at start).
bool GetExpressivePlaybackByDefault();
void SetExpressivePlaybackByDefault(bool on);

// Playback values as shown in the unit of a display mode: 0 a percentage around 50 (a swing of -3072..3072 MDUR
// shows as 0..100), 1 a percentage of a quarter, 2 sixths; any other mode shows 0 and reads 0.
double PlaybackValueToDisplay(int32_t stored, int mode);
// The stored value of a shown one, rounded half up (not narrowed: callers check its range).
int32_t DisplayToPlaybackValue(double shown, int mode);
