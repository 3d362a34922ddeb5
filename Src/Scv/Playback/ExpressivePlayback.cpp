/*
 * Wraps a performance in one edit transaction: ApplyExpressivePlayback opens it and lets the
 * plug-in write into it, and DiscardExpressivePlayback cancels it. The snapshot carries the
 * playback records across that cancellation. A change of style takes a separate path, through an
 * edit that is kept. The functions that drive the plug-in first check that it is loaded and
 * otherwise return without touching the document.
 */
#include "Scv/Playback/ExpressivePlayback.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/ExpressivePlaybackRecord.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Playback/AudioExport.h"
#include "Scv/PlugIns/InternalPlugins.h"

namespace {

// Starts from the current status so that the fields not set here keep their values.
void ShowPreparing() {
    UiService::StatusBarState status = GetUiService().GetStatusBar();
    status.text = CachedStringResource(LibraryString::ExpressivePlaybackStatus);
    status.idle = false;
    GetUiService().SetStatusBar(status);
}

} // namespace

bool IsExpressivePlaybackLoaded() {
    return IsInternalPluginLoaded(InternalPluginKind::VivenzaPlayback);
}

// Starting from a fresh object empties the lists and both seen tables, so a second capture can't
// mix with the first. A staff, track or style record that does not load is left out and therefore
// not written back; only the master falls back to defaults.
void PlaybackSettingsSnapshot::CaptureSettings() {
    *this = PlaybackSettingsSnapshot{};
    if (!master_.Load(kMasterChannelPlaySpec))
        master_.SetMasterDefaults();
    for (int slot = 2;; ++slot) {
        INSTUSED entry;
        // Staff 0 marks the end of the list and is the loop's only exit.
        const int16_t staff = SlotToInst(kFirstSpecialIUList, slot, -1, &entry);
        if (staff == 0)
            break;
        const auto number = static_cast<uint16_t>(staff);
        if (entry.IsSpecialStaff()) {
            SV_AudioPlaySpec track;
            if (track.Load(number))
                tracks_.emplace_back(number, track);
            continue;
        }
        SV_PlaySpec spec;
        if (staff == kPlaceholderStaff || !spec.Load(number, false))
            continue;
        staves_.emplace_back(number, spec);
        CollectSnapshotRoutes(spec);
    }
    for (uint16_t style : StylesWithPlaySpecs()) {
        SV_PlaySpec spec;
        if (!spec.Load(style, true))
            continue;
        styles_.emplace_back(style, spec);
        CollectSnapshotRoutes(spec);
    }
    valid_ = true;
}

// Stores each route once, however many records share it. Routes 3 and 5 both on channel 2 give two
// entries in routes_ but one in channels_.
void PlaybackSettingsSnapshot::CollectSnapshotRoutes(const SV_PlaySpec& spec) {
    for (int entry = 0; entry < PlaySpecEntry::kExpressions; ++entry) {
        const int16_t route = spec.GetRoute(entry);
        if (route < 0 || route >= kRouteCount || routeSeen_[route] || !RouteExists(route))
            continue;
        routeSeen_[route] = true;
        const PlaybackRoute record = LoadRoute(route);
        routes_.emplace_back(route, record);
        // The range test must come before the table lookup. A route whose channel lies outside 0
        // to 127 keeps its route record but brings no channel record.
        if (record.channel < 0 || record.channel >= static_cast<int16_t>(std::size(channelSeen_)) ||
            channelSeen_[record.channel])
            continue;
        channelSeen_[record.channel] = true;
        SV_ChannelPlaySpec channel;
        if (channel.Load(static_cast<uint16_t>(record.channel)))
            channels_.push_back(channel);
    }
}

void PlaybackSettingsSnapshot::RestoreSettings(bool keepAudioMuteSolo) {
    if (!valid_)
        return;
    // Lives to the end of the function, so all the saves below fall into one edit.
    const KeptEdit edit(LibraryString::KeepPlaybackSettingsCaption);
    for (const auto& [staff, spec] : staves_)
        spec.Save(staff, false);
    for (const auto& [style, spec] : styles_)
        spec.Save(style, true);
    for (const auto& [staff, kept] : tracks_) {
        SV_AudioPlaySpec track = kept;
        SV_AudioPlaySpec now;
        // Captured at volume 90 and muted, now at volume 60 and unmuted, a track is saved at
        // volume 90 and unmuted. If no current record loads, the captured one is saved whole.
        if (keepAudioMuteSolo && now.Load(staff)) {
            now.volume = kept.volume;
            now.pan = kept.pan;
            track = now;
        }
        track.Save(staff);
    }
    for (const auto& [route, record] : routes_)
        SaveRoute(route, record);
    for (const SV_ChannelPlaySpec& channel : channels_)
        channel.Save(static_cast<uint16_t>(channel.channel));
    master_.Save(kMasterChannelPlaySpec);
}

bool ApplyExpressivePlayback() {
    if (!IsExpressivePlaybackLoaded())
        return false;
    SaveDocumentOptions();
    ExpressivePlaybackRecord record;
    LoadExpressivePlaybackSettings(record);
    if (record.Style() == PlaybackStyle::kNone)
        return false;
    // Still open when the function returns true. Both checks that return false come earlier, so
    // they leave no edit behind.
    StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
    InvokeInternalPlugin(InternalPluginKind::VivenzaPlayback, VivenzaPlaybackCommand::kApplyStyle, 0, nullptr);
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    settings.flags |= PlaybackSettingFlag::kPerformance;
    SavePlaybackSettings(settings);
    ShowPreparing();
    // An audio export renders the whole piece.
    if (IsAudioExportRunning()) {
        PlaybackRange& range = GetDocOptions().playbackRange;
        range.start = PlaybackPoint{1, 0};
        range.startChoice = 2;
        SaveDocumentOptions();
    }
    InvokeInternalPlugin(InternalPluginKind::VivenzaPlayback, VivenzaPlaybackCommand::kPerform, 0, nullptr);
    LoadDocumentOptions();
    return true;
}

void DiscardExpressivePlayback(bool keepAudioMuteSolo) {
    if (!IsExpressivePlaybackLoaded())
        return;
    PlaybackSettingsSnapshot snapshot;
    // The capture has to precede the cancellation, which would take the user's changes with it,
    // and the restore has to follow it, or it would be rolled back too.
    snapshot.CaptureSettings();
    CancelEditTransaction();
    snapshot.RestoreSettings(keepAudioMuteSolo);
}

bool SetExpressivePlaybackStyle(int index) {
    if (!IsExpressivePlaybackLoaded())
        return false;
    SaveDocumentOptions();
    const KeptEdit edit(LibraryString::ChangePlaybackStyleCaption);
    ExpressivePlaybackRecord record;
    ReadExpressivePlaybackSettings(record);
    const int16_t key = StyleKeyOfIndex(index);
    record.SetStyle(key);
    SaveExpressivePlaybackSettings(record);
    InvokeInternalPlugin(InternalPluginKind::VivenzaPlayback, VivenzaPlaybackCommand::kApplyStyle, 0, nullptr);
    // Stays 0 unless StyleSetsSwing writes to it, so such a style stores a swing of 0. The custom
    // style skips this block and keeps the document's swing.
    int16_t swing = 0;
    if (key != PlaybackStyle::kCustom) {
        StyleSetsSwing(key, &swing);
        GetDocOptions().playbackSwing = swing;
        SaveDocumentOptions();
    }
    return true;
}
