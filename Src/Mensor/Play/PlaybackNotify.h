#pragma once
// Notifications to playback: edits that change the timing throw the real-time caches away; the instrument playback
// model is built anew when another document becomes current or the staves' instruments change, and the mixer
// follows it. Playback hands them to the database at start-up.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaySpecUpgrade.h"
#include "Mensor/Play/PlaybackModelServices.h"
#include "Mensor/Play/RealTimePositions.h"

inline void ResetInstrumentPlaybackModel() {
    Notify<PlaybackModelServices>().Rebuild(false);
}
inline void MarkMusicChanged(bool) {}
inline void RefreshPlaybackModelAndMixer(bool refreshList) {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    PlaybackModelServices& model = Notify<PlaybackModelServices>();
    model.Rebuild(refreshList);
    model.RefreshMixer();
}

inline void RegisterPlaybackServices() {
    struct Playback : PlaybackServices {
        void InvalidatePlaybackData(bool flag, bool second) override { ::InvalidatePlaybackData(flag, second); }
        void MarkMusicChanged(bool flag) override { ::MarkMusicChanged(flag); }
        void RefreshPlaybackModelAndMixer(bool flag) override { ::RefreshPlaybackModelAndMixer(flag); }
        void ResetInstrumentPlaybackModel() override { ::ResetInstrumentPlaybackModel(); }
        int16_t GetLayerOutputRouteNumber(int16_t staff, int16_t measure, int layer) override {
            return GetStaffEntryChannel(staff, measure, layer);
        }
        bool GetStaffLayerPercMap(int16_t staff, int16_t measure, int layer, int32_t& reference) override {
            return ::GetStaffLayerPercMap(staff, measure, layer, reference);
        }
        void ConvertPlaybackLists() override { ::ConvertPlaybackLists(); }
        void CopyStaffStylePlaySpecs() override { ::CopyStaffStylePlaySpecs(); }
    };
    static Playback playback;
    RegisterSubsystem<PlaybackServices>(&playback);
}
