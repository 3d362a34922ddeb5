#pragma once
// A sound card of the test's own for the mixer layer: one recording destination with the controls given, a stereo
// line input and a mono microphone, each with a volume of the values given. Reads give the model; writes replace it.

#include "Platform/Media/Mixer.h"

#include <utility>
#include <vector>

class FakeMixerCard : public MixerDevices {
public:
    MixerDeviceModel model;

    FakeMixerCard(std::vector<MixerControlModel> recording, std::vector<DWORD> lineVolume, std::vector<DWORD> micVolume,
                  bool micUniform) {
        model.name = "Test card";
        model.destination = {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, "Recording", 2, std::move(recording)};
        model.sources.push_back({MIXERLINE_COMPONENTTYPE_SRC_LINE,
                                 "Line",
                                 2,
                                 {{MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", false, std::move(lineVolume), {}}}});
        model.sources.push_back({MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
                                 "Mic",
                                 1,
                                 {{MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", micUniform, std::move(micVolume), {}}}});
    }
    UINT Count() override { return 1; }
    bool Read(UINT, MixerDeviceModel& out) override {
        out = model;
        return true;
    }
    bool Write(UINT, const MixerDeviceModel& written, int, int) override {
        model = written;
        return true;
    }
};
