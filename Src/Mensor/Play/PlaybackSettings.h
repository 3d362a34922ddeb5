#pragma once
// The document's playback options (Others record PlaybackSettings, cmper 0, two 12-byte incidents): which kinds of
// recorded and notated data play, how a run starts, how the program synchronises with other MIDI equipment, the
// time-code settings and the movie offsets.

#include <cstdint>

namespace PlaybackSettingFlag {
inline constexpr uint16_t kRecordedTimes = 0x0001;
inline constexpr uint16_t kRecordedVelocities = 0x0002;
inline constexpr uint16_t kChannelSetup = 0x0010;
inline constexpr uint16_t kTempoChanges = 0x0020;
inline constexpr uint16_t kMidiData = 0x0080;
inline constexpr uint16_t kFollowView = 0x0400;
inline constexpr uint16_t kRepeats = 0x0800;
// The two options of sync mode 2.
inline constexpr uint16_t kSyncOptionLow = 0x1000;
inline constexpr uint16_t kSyncOptionHigh = 0x2000;
inline constexpr uint16_t kSyncModeMask = 0xC000;
inline constexpr int kSyncModeShift = 14;
// The performance a recording left: its start and stop times, key velocities, tempo changes and MIDI data.
inline constexpr uint16_t kPerformance = kRecordedTimes | kRecordedVelocities | kTempoChanges | kMidiData;
} // namespace PlaybackSettingFlag

// The frame-rate field: the rate type in bits 0-3; its flag 0x10 shows times as time code instead of clock time.
namespace PlaybackFrameField {
inline constexpr int16_t kRateTypeMask = 0x000F;
inline constexpr int16_t kTimeCodeDisplay = 0x0010;
} // namespace PlaybackFrameField

// How a run that starts inside the score sets up its channels.
namespace RunStartMode {
// Every channel gets the patches and controllers the music before the start point leaves on it.
inline constexpr int16_t kChase = 0;
inline constexpr int16_t kReset = 1;
// The playback state stored in the document.
inline constexpr int16_t kRestore = 2;
} // namespace RunStartMode

#pragma pack(push, 1)
struct PlaybackSettings {
    int32_t timeCodeStart = 0;
    int16_t reserved = 0;
    int16_t startMode = RunStartMode::kChase;
    // Bits 0-3: the time-code frame-rate type.
    int16_t frameRate = 0;
    uint16_t flags;
    int32_t movieStart = 0;
    int32_t movieScoreTime = 0;
    int32_t reserved2 = 0;

    PlaybackSettings();
    bool Has(uint16_t flag) const { return (flags & flag) != 0; }
    int32_t RateType() const { return frameRate & PlaybackFrameField::kRateTypeMask; }
    bool ShowsTimeCode() const { return (frameRate & PlaybackFrameField::kTimeCodeDisplay) != 0; }
    // 1-4; setting a mode outside 2-4 gives 1.
    int16_t GetSyncMode() const;
    void SetSyncMode(int16_t mode);
};
#pragma pack(pop)
static_assert(sizeof(PlaybackSettings) == 24, "the playback settings are two 12-byte incidents");

// The record of the current document; the defaults where an incident is missing (false when the first is).
bool LoadPlaybackSettings(PlaybackSettings& settings);
// Both incidents, as one undoable edit.
bool SavePlaybackSettings(const PlaybackSettings& settings);

// The time-code display bit of the current document's record; setting it saves the record as one undoable edit
// when the bit changes.
bool GetPlaybackOptionBit10();
void SetPlaybackOptionBit10(bool on);

// The channel set-up flag of the current document's record (a missing record counts as the defaults); setting it
// saves the record as one undoable edit.
bool GetMidiPlaybackOptionFlag();
void SetMidiPlaybackOptionFlag(bool on);

// The program's tap options: the staff whose notes tap the tempo (kNoTapSource: none) and whether the Space bar
// taps (tempo recording hands it to the MIDI driver).
inline constexpr int16_t kNoTapSource = -1;
int16_t GetTapSourceOption();
void SetTapSourceOption(int16_t staff);
bool GetSpaceBarTapOption();
void SetSpaceBarTapOption(bool on);

// The performance flags all cleared when all are set, else all set.
void TogglePerformanceFlags(PlaybackSettings& settings);
// The same on the current document's record, saved as one undoable edit; true.
bool TogglePlaybackFlagGroup();
// Whether playback counts the passes of repeats, inverted as one undoable edit.
void TogglePassCounting();
