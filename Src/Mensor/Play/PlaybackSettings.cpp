/*
 * Keeps the document's playback settings as one 24-byte struct copied to and from two 12-byte
 * incidents. The option setters load the whole record, change one field or flag group and save it
 * again, so they act on what is stored and not on a copy the caller holds. Saving opens its own
 * edit transaction. The two tap options are variables of the program: the global reset's Clear
 * round returns them to their defaults, and they never reach the record.
 */
#include "Mensor/Play/PlaybackSettings.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>

namespace {

constexpr uint16_t kSettingsCmper = 0;
constexpr size_t kIncidentBytes = 12;
constexpr int16_t kFirstSyncMode = 1, kLastSyncMode = 4;

int16_t tapSourceOption = kNoTapSource;
bool spaceBarTapOption = false;

[[maybe_unused]] const bool tapOptionsResetRegistered = [] {
    RegisterGlobalReset(
        [] {
            tapSourceOption = kNoTapSource;
            spaceBarTapOption = false;
        },
        ResetRound::Clear);
    return true;
}();

} // namespace

PlaybackSettings::PlaybackSettings() : flags(kPlaybackSettingsDefaultFlags) {}

int16_t PlaybackSettings::GetSyncMode() const {
    // The mode is stored less one in the top two bits: flags 0x8000 shifted right by 14 gives 2,
    // which is mode 3.
    return static_cast<int16_t>(kFirstSyncMode +
                                ((flags & PlaybackSettingFlag::kSyncModeMask) >> PlaybackSettingFlag::kSyncModeShift));
}

void PlaybackSettings::SetSyncMode(int16_t mode) {
    // Mode 1 and a mode out of range both store 0, which reads back as mode 1; mode 4 stores 3,
    // the bits 0xC000.
    const int bits = mode > kFirstSyncMode && mode <= kLastSyncMode ? mode - kFirstSyncMode : 0;
    flags = static_cast<uint16_t>((flags & ~PlaybackSettingFlag::kSyncModeMask) |
                                  (bits << PlaybackSettingFlag::kSyncModeShift));
}

bool LoadPlaybackSettings(PlaybackSettings& settings) {
    // The defaults go in first, so a missing incident leaves its twelve bytes of the struct at
    // them.
    settings = PlaybackSettings{};
    auto* bytes = reinterpret_cast<unsigned char*>(&settings);
    unsigned char incident[kIncidentBytes];
    const bool found = LoadOtherInci(OtherTag::PlaybackSettings, kSettingsCmper, 0, incident);
    if (found)
        std::memcpy(bytes, incident, kIncidentBytes);
    // This half holds the movie offsets and a reserved field; its absence does not change the
    // result.
    if (LoadOtherInci(OtherTag::PlaybackSettings, kSettingsCmper, 1, incident))
        std::memcpy(bytes + kIncidentBytes, incident, kIncidentBytes);
    return found;
}

bool SavePlaybackSettings(const PlaybackSettings& settings) {
    PlaybackSettings stored = settings;
    stored.reserved2 = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&stored);
    StartEditTransaction(LibraryString::PlaybackSettingsCaption);
    // The second incident is not written when the first fails, but the transaction is closed
    // either way.
    const bool saved = SaveOtherInci(OtherTag::PlaybackSettings, kSettingsCmper, 0, bytes) &&
                       SaveOtherInci(OtherTag::PlaybackSettings, kSettingsCmper, 1, bytes + kIncidentBytes);
    EndEditTransaction(false, true);
    return saved;
}

bool GetPlaybackOptionBit10() {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    return settings.ShowsTimeCode();
}

void SetPlaybackOptionBit10(bool on) {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    // Leaving here when nothing changes keeps an empty step out of the undo list.
    if (settings.ShowsTimeCode() == on)
        return;
    settings.frameRate = static_cast<int16_t>(on ? settings.frameRate | PlaybackFrameField::kTimeCodeDisplay
                                                 : settings.frameRate & ~PlaybackFrameField::kTimeCodeDisplay);
    SavePlaybackSettings(settings);
}

bool GetMidiPlaybackOptionFlag() {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    return settings.Has(PlaybackSettingFlag::kChannelSetup);
}

void SetMidiPlaybackOptionFlag(bool on) {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    settings.flags = static_cast<uint16_t>(on ? settings.flags | PlaybackSettingFlag::kChannelSetup
                                              : settings.flags & ~PlaybackSettingFlag::kChannelSetup);
    SavePlaybackSettings(settings);
}

int16_t GetTapSourceOption() {
    return tapSourceOption;
}

void SetTapSourceOption(int16_t staff) {
    tapSourceOption = staff;
}

bool GetSpaceBarTapOption() {
    return spaceBarTapOption;
}

void SetSpaceBarTapOption(bool on) {
    spaceBarTapOption = on;
}

void TogglePerformanceFlags(PlaybackSettings& settings) {
    constexpr uint16_t all = PlaybackSettingFlag::kPerformance;
    // A partly set group counts as not set: flags 0x0021 become 0x00A3, and only the next toggle
    // clears all four bits.
    settings.flags =
        static_cast<uint16_t>((settings.flags & all) == all ? settings.flags & ~all : settings.flags | all);
}

bool TogglePlaybackFlagGroup() {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    TogglePerformanceFlags(settings);
    // SavePlaybackSettings opens its own transaction inside this edit.
    KeptEdit edit(LibraryString::PlaybackSettingsCaption);
    SavePlaybackSettings(settings);
    return true;
}

void TogglePassCounting() {
    KeptEdit edit(LibraryString::PassCountingCaption);
    RepeatPassOptions options = GetRepeatPassOptions();
    options.countPasses = !options.countPasses;
    SetRepeatPassOptions(options);
    SaveDocumentOptions();
}
