// The Mixer as a listener of the instrument playback model: each notice reaches the mixer window's controls of the
// kinds it concerns, and a notice about one entry of a slot reaches none (the model sends the whole slot's after it).
#include "Scv/Mixer/MixerListener.h"

#include "Scv/Mixer/SkinnedControls.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A registered control of the mixer window that keeps every value pushed into it.
class RecordingControl : public CBitCtrlBase {
public:
    // Kind and slot are set before the control registers, so that it is never registered without
    // them. The log is held by reference and must outlive the control.
    RecordingControl(int controlKind, int slot, std::vector<std::string>& log) : log_(log) {
        kind = controlKind;
        track = static_cast<int16_t>(slot);
        Register();
    }
    // Taking itself off the register lets each case below start with its own controls and leaves
    // no pointer to a destroyed one.
    ~RecordingControl() override { Unregister(); }
    // An entry reads kind:value,value2, so one log shows which control was reached, with what, and
    // in which order.
    void SetValue(int value, int value2) override {
        log_.push_back(std::to_string(kind) + ":" + std::to_string(value) + "," + std::to_string(value2));
    }

private:
    std::vector<std::string>& log_;
};

class MixerListenerTest : public ScoreTest {};

TEST_F(MixerListenerTest, EachNoticeReachesTheControlsOfItsKindsForTheWholeSlotOnly) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2);
    Mixer mixer;
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    // The expected text is built from the model's current values, so the test does not depend on
    // the defaults of a new score.
    const std::string volume = std::to_string(MixerKind::kVolume) + ":" + std::to_string(model.GetSlotVolume(0)) + "," +
                               std::to_string(model.IsSlotVolumeOn(0));
    // The volume's on/off control receives the same pair as the fader, so its entry differs from
    // the one above in the kind alone.
    const std::string volumeFlag = std::to_string(MixerKind::kVolumeEnabled) + ":" +
                                   std::to_string(model.GetSlotVolume(0)) + "," +
                                   std::to_string(model.IsSlotVolumeOn(0));
    const std::string pan = std::to_string(MixerKind::kPan) + ":" + std::to_string(model.GetSlotPan(0)) + "," +
                            std::to_string(model.IsSlotPanOn(0));
    // Controls that take a single value get -1 as their second.
    const std::string plays = std::to_string(MixerKind::kPlays) + ":" + std::to_string(model.GetSlotPlays(0)) + ",-1";
    const std::string solo = std::to_string(MixerKind::kSolo) + ":" + std::to_string(model.GetSlotSolo(0)) + ",-1";
    struct Case {
        const char* what;
        std::function<void(Mixer&)> notice;
        std::vector<std::string> pushed;
    };
    // The second argument of a notice is the entry within the slot, and -1 stands for the whole
    // slot. Controller 7 goes to the volume controls, while 10 and also 11 go to pan. A route
    // notice refreshes volume, pan and sound name together, but neither plays nor solo.
    const std::vector<Case> cases = {
        {"volume", [](Mixer& m) { m.OnControllerChanged(0, -1, 7); }, {volume, volumeFlag}},
        {"pan", [](Mixer& m) { m.OnControllerChanged(0, -1, 10); }, {pan}},
        {"another controller", [](Mixer& m) { m.OnControllerChanged(0, -1, 11); }, {pan}},
        {"pan notice", [](Mixer& m) { m.OnPanChanged(0, -1); }, {pan}},
        {"plays", [](Mixer& m) { m.OnPlaysChanged(0, -1); }, {plays}},
        {"solo", [](Mixer& m) { m.OnSoloChanged(0, -1); }, {solo}},
        {"sound", [](Mixer& m) { m.OnPatchChanged(0, -1); }, {std::to_string(MixerKind::kSoundName) + ":-1,-1"}},
        {"route",
         [](Mixer& m) { m.OnRouteChanged(0, -1); },
         {volume, volumeFlag, pan, std::to_string(MixerKind::kSoundName) + ":-1,-1"}},
        {"one entry's plays", [](Mixer& m) { m.OnPlaysChanged(0, 2); }, {}},
        {"one entry's volume", [](Mixer& m) { m.OnControllerChanged(0, 1, 7); }, {}},
        {"another slot's plays", [](Mixer& m) { m.OnPlaysChanged(1, -1); }, {}},
        {"a level", [](Mixer& m) { m.OnLevelChanged(0, -1); }, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        {
            // One control of each kind listens on slot 0 in every case, so a notice that reaches a
            // kind too many shows up as an extra entry. The block ends their registration before
            // the next case makes new ones.
            RecordingControl controls[] = {{MixerKind::kVolume, 0, log}, {MixerKind::kVolumeEnabled, 0, log},
                                           {MixerKind::kPan, 0, log},    {MixerKind::kPlays, 0, log},
                                           {MixerKind::kSolo, 0, log},   {MixerKind::kSoundName, 0, log}};
            c.notice(mixer);
        }
        // Vectors are compared in order, so the sequence of the pushes counts too: for a route
        // notice volume comes first, then its flag, pan and sound name.
        EXPECT_EQ(log, c.pushed) << c.what;
    }
}

TEST_F(MixerListenerTest, TheMasterNoticesReachTheMasterStrip) {
    ScoreBuilder().Measures(1).Staff(1);
    Mixer mixer;
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    std::vector<std::string> log;
    // The master strip's controls are registered under slot -1, which belongs to no staff's slot.
    RecordingControl level(MixerKind::kReverbLevel, -1, log), room(MixerKind::kReverbRoom, -1, log);
    RecordingControl all(MixerKind::kAllPlays, -1, log);
    mixer.OnMasterReverbChanged();
    const int on = model.IsMasterReverbOn() ? 1 : 0;
    const std::vector<std::string> reverb = {
        std::to_string(MixerKind::kReverbLevel) + ":" + std::to_string(model.GetMasterReverbLevel()) + "," +
            std::to_string(on),
        std::to_string(MixerKind::kReverbRoom) + ":" + std::to_string(model.GetMasterReverbType()) + "," +
            std::to_string(on)};
    // Level and room each carry the reverb's on/off state as their second value. The third control
    // is registered too but must stay silent here.
    EXPECT_EQ(log, reverb);
    // Without clearing, the reverb entries would still stand before the one expected next.
    log.clear();
    mixer.OnAllPlaysChanged();
    EXPECT_EQ(log, std::vector<std::string>{std::to_string(MixerKind::kAllPlays) + ":" +
                                            std::to_string(model.GetAllPlays()) + ",-1"});
}

} // namespace
