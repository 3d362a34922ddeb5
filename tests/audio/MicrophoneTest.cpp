// The microphone that the library makes for itself: ALSA capture from the default device, which the tests
// point at ALSA's file device (interleaved floats read from a file) or at a card that is not there.

#include "PitchSignals.h"
#include "Platform/Media/DeviceChanges.h"
#include "Platform/Media/MicArrayFilter.h"
#include "Platform/Media/Mixer.h"
#include "audio/Sonarel.h"
#include "audio/SoundInDx.h"
#include "support/CleanState.h"
#include "support/FakeMixerCard.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

class MicrophoneTest : public CleanStateTest {
protected:
    // The default capture device plays the signal (the same on both channels), then silence.
    void MicrophoneHears(const std::vector<float>& signal) {
        std::vector<float> interleaved;
        for (float v : signal)
            interleaved.insert(interleaved.end(), {v, v});
        interleaved.resize(interleaved.size() + 4 * size_t(kSignalRate), 0.0f);
        std::string bytes(interleaved.size() * sizeof(float), '\0');
        std::memcpy(bytes.data(), interleaved.data(), bytes.size());
        scratch.Write("mic.raw", bytes);
        scratch.Write(".asoundrc", "pcm.!default { type file slave.pcm null file \"/dev/null\" infile \"" +
                                       scratch.File("mic.raw") + "\" format \"raw\" }\n");
    }
    void NoMicrophone() { scratch.Write(".asoundrc", "pcm.!default { type hw card 29 }\n"); }

    intptr_t Parameter(SONAREL_HANDLE handle, int32_t id) {
        intptr_t value = -1;
        EXPECT_EQ(SONAREL_GetPRecParameter(handle, id, &value), SONAREL_SUCCESS);
        return value;
    }

    ScratchFolder scratch;
    ScopedEnvironment home{"HOME", scratch.Path().c_str()};
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
};

TEST_F(MicrophoneTest, AToneSungIntoTheMicrophoneBecomesItsNote) {
    std::vector<float> signal = Silence(0.2f);
    std::vector<float> tone = Sine(NoteHz(69), 1.0f, 0.7f);
    signal.insert(signal.end(), tone.begin(), tone.end());
    MicrophoneHears(signal);

    SONAREL_HANDLE handle = SONAREL_InitPitchRec(44100);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_INSTRUMENTTYPE, kStringType), SONAREL_SUCCESS);
    ASSERT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 1), SONAREL_SUCCESS);
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_MICBUSY), 1);

    bool heard = false;
    intptr_t meter = 0;
    for (int wait = 0; wait < 1000 && !heard; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        meter = std::max(meter, Parameter(handle, SONAREL_PREC_METERLEVEL));
        int32_t time = 0;
        uint32_t word = 0;
        while (SONAREL_GetPRecMessage(handle, &time, &word) == SONAREL_SUCCESS)
            if ((word >> 16 & 0xF0u) == kPitchRecNoteOn && (word >> 8 & 0xFFu) == 69 && (word & 0xFFu) > 0)
                heard = true;
    }
    EXPECT_TRUE(heard) << "no note-on for A4 came from the microphone";
    EXPECT_GE(meter, 50); // a 0.7 peak, in percent of full scale

    ASSERT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 0), SONAREL_SUCCESS);
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_MICBUSY), 0);
    EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
}

TEST_F(MicrophoneTest, AMissingMicrophoneCapturesNothingAndFailsNoCall) {
    NoMicrophone();
    SONAREL_HANDLE handle = SONAREL_InitPitchRec(44100);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_INSTRUMENTTYPE, kStringType), SONAREL_SUCCESS);
    // The answer is the controller's; the device simply does not run.
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 1), SONAREL_SUCCESS);
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_MICBUSY), 0);
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_METERLEVEL), 0);
    uint32_t word = 0;
    EXPECT_EQ(SONAREL_GetPRecMessage(handle, nullptr, &word), SONAREL_CANCEL);
    EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
}

TEST_F(MicrophoneTest, ARefusedDeviceLeavesTheMicrophoneOnTheOneThatWorks) {
    MicrophoneHears(Silence(1.0f));
    kvLib::SoundInDx microphone;
    std::vector<std::string> names;
    ASSERT_GE(microphone.GetDevices(names), 1);
    EXPECT_EQ(names.front(), kvLib::SoundInDx::kDefaultMicrophone);
    // The device that hears nothing is not offered: the second entry, where a new start points, is a real one.
    EXPECT_EQ(std::count(names.begin(), names.end(), kvLib::SoundInDx::kSilentDevice), 0);
    EXPECT_EQ(microphone.GetDeviceName(), kvLib::SoundInDx::kDefaultMicrophone);

    microphone.SetRate(22050.0f);
    ASSERT_TRUE(microphone.Start());
    EXPECT_FALSE(microphone.SetDevice("no-such-capture-device"));
    EXPECT_EQ(microphone.GetDeviceName(), kvLib::SoundInDx::kDefaultMicrophone);
    EXPECT_TRUE(microphone.IsRunning());
    EXPECT_TRUE(microphone.Stop());
    EXPECT_FALSE(microphone.IsRunning());

    // A stopped device takes any name and tries it at the next start.
    EXPECT_TRUE(microphone.SetDevice("no-such-capture-device"));
    EXPECT_FALSE(microphone.Start());
    EXPECT_FALSE(microphone.IsRunning());
}

namespace {

// Whether a sound card of the machine captures, as the kernel lists its devices.
bool KernelListsCapture() {
    std::ifstream pcm("/proc/asound/pcm");
    std::string line;
    while (std::getline(pcm, line))
        if (line.find(": capture ") != std::string::npos)
            return true;
    return false;
}

} // namespace

// The device list starts with the two fixed entries, then names the capture devices of GetDevices, each with its
// own identity; the microphone-array calls answer from the sound cards: without a capture device voice recording
// is not available and no filter is set.
TEST_F(MicrophoneTest, TheDeviceListHasNoMicrophoneTheDefaultAndEachCaptureDevice) {
    NoMicrophone();
    std::vector<kvLib::SoundInDeviceInfo> devices;
    const int count = kvLib::SoundInDx::GetDeviceInfos(devices);
    ASSERT_GE(count, 2);
    ASSERT_EQ(static_cast<size_t>(count), devices.size());
    EXPECT_STREQ(devices[0].description.GetText(), kvLib::SoundInDx::kNoMicrophone);
    const uint8_t none[16] = {};
    EXPECT_EQ(std::memcmp(devices[0].guid, none, 16), 0);
    EXPECT_STREQ(devices[1].description.GetText(), kvLib::SoundInDx::kDefaultMicrophone);
    EXPECT_STREQ(devices[1].module.GetText(), "default");
    EXPECT_EQ(std::memcmp(devices[1].guid, kvLib::SoundInDx::kDefaultVoiceCapture, 16), 0);
    kvLib::SoundInDx microphone;
    std::vector<std::string> names;
    microphone.GetDevices(names);
    ASSERT_EQ(names.size() + 1, devices.size());
    for (size_t i = 2; i < devices.size(); ++i) {
        EXPECT_EQ(names[i - 1], devices[i].description.GetText());
        EXPECT_NE(std::memcmp(devices[i].guid, none, 16), 0) << names[i - 1];
        EXPECT_NE(std::memcmp(devices[i].guid, devices[1].guid, 16), 0) << names[i - 1];
    }

    const bool available = KernelListsCapture();
    EXPECT_EQ(AEIsVoiceRecordingAvailable() != FALSE, available);
    EXPECT_EQ(microphone.MicArrayFilter(), available ? 0 : -1);
    if (!available) {
        EXPECT_EQ(AEGetFilter(), -1) << "not available: no filter is set";
    }
}

TEST_F(MicrophoneTest, TheMicrophoneSettingsCentreTheInputAndBoostItsMeter) {
    scratch.Write("Cantorel/Tutorio 10/Components/Assessment/IRCAMLib.dat",
                  "[Microphone_Default]\nCorrectForDCOffset=1\nBoostOffFactor=3\n");
    std::vector<float> signal = Sine(NoteHz(69), 2.0f, 0.2f);
    for (float& v : signal)
        v += 0.5f;
    MicrophoneHears(signal);
    // The mean of what the listener hears after the first half second.
    struct Heard {
        std::mutex lock;
        double sum = 0.0;
        int64_t frames = 0;
        static void Block(kvLib::kvAudioBuffer& block, void* self) {
            auto* heard = static_cast<Heard*>(self);
            std::lock_guard<std::mutex> hold(heard->lock);
            for (int32_t f = 0; f < block.frameCount; ++f, ++heard->frames)
                if (heard->frames >= int64_t(kSignalRate / 2))
                    heard->sum += block.Channel(0)[f];
        }
    } heard;
    kvLib::SoundInDx microphone;
    ASSERT_TRUE(microphone.AddListener(&Heard::Block, &heard));
    ASSERT_TRUE(microphone.Start());
    // Inside the tone, once the filter has settled on the offset.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const int meter = microphone.GetMeterLevel();
    microphone.Close();
    // A 0.2 tone boosted three times, without its offset (which would read as 0.7, boosted past full scale).
    EXPECT_NEAR(meter, 60, 6);
    std::lock_guard<std::mutex> hold(heard.lock);
    ASSERT_GT(heard.frames, int64_t(kSignalRate * 3 / 4));
    EXPECT_NEAR(heard.sum / double(heard.frames - int64_t(kSignalRate / 2)), 0.0, 0.01);
}

// The card's recording side: a source selector on the line input, a line input and a mono microphone.
class RecordingCard : public FakeMixerCard {
public:
    RecordingCard()
        : FakeMixerCard({{MIXERCONTROL_CONTROLTYPE_MUX, "Capture Source", true, {1, 0}, {"Line", "Mic"}}}, {100, 100},
                        {1000}, false) {}
};

TEST_F(MicrophoneTest, TheVolumeSetForTheMicrophoneIsItsRecordingLevelOnTheCard) {
    MicrophoneHears(Silence(1.0f));
    RecordingCard card;
    SetMixerDevices(&card);
    SONAREL_HANDLE handle = SONAREL_InitPitchRec(44100);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 1), SONAREL_SUCCESS);
    // Started, the microphone records from the microphone input.
    EXPECT_EQ(card.model.destination.controls[0].values, (std::vector<DWORD>{0, 1}));
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_MICVOLUME, 128), SONAREL_SUCCESS);
    EXPECT_EQ(card.model.sources[1].controls[0].values, (std::vector<DWORD>{32768}));
    EXPECT_EQ(card.model.sources[0].controls[0].values, (std::vector<DWORD>{100, 100}));
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_MICVOLUME), 128);
    // The card has no monitoring of the microphone: the device plays the input through itself (to the default
    // playback device, here the null device).
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_HASMICPLAYTHRU), 1);
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_MICPLAYTHRU), 0);
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_MICPLAYTHRU, 1), SONAREL_SUCCESS);
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_MICPLAYTHRU), kvLib::SoundInDx::kPlayThroughOn);
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_MICPLAYTHRU, 0), SONAREL_SUCCESS);
    EXPECT_EQ(Parameter(handle, SONAREL_PREC_MICPLAYTHRU), 0);
    EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
    SetMixerDevices(nullptr);
}

// Device changes come from the test: the notifier the microphone registers with is started on this source.
class HandSource : public DeviceChangeSource {
public:
    bool Start(DeviceChangeSink s, void* c) override {
        std::lock_guard<std::mutex> hold(lock);
        sink = s;
        context = c;
        return true;
    }
    void Stop() override {
        std::lock_guard<std::mutex> hold(lock);
        sink = nullptr;
    }
    void Fire(int32_t code) {
        std::lock_guard<std::mutex> hold(lock);
        if (sink)
            sink(code, nullptr, context);
    }
    std::mutex lock;
    DeviceChangeSink sink = nullptr;
    void* context = nullptr;
};

TEST_F(MicrophoneTest, ThePracticeMicrophonePluggedInIsTakenForTheNextStart) {
    MicrophoneHears(Silence(1.0f));
    HandSource source;
    SetDeviceChangeSource(&source);
    {
        kvLib::SoundInDx microphone;
        EXPECT_EQ(microphone.GetDeviceName(), kvLib::SoundInDx::kDefaultMicrophone);
        // The device shows up among the capture devices, and the system tells of its arrival.
        const std::string own = "pcm.Tutorio_USB_Microphone { type file slave.pcm null file \"/dev/null\" infile \"" +
                                scratch.File("mic.raw") +
                                "\" format \"raw\" hint { show on description \"Tutorio USB Microphone\" } }\n";
        scratch.Write(".asoundrc", scratch.Read(".asoundrc") + own);
        source.Fire(kDeviceArrived);
        bool moved = false;
        for (int wait = 0; wait < 600 && !moved; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            moved = microphone.GetDeviceName() == "Tutorio_USB_Microphone";
        }
        EXPECT_TRUE(moved) << microphone.GetDeviceName();
        EXPECT_TRUE(microphone.Start());
        EXPECT_TRUE(microphone.IsRunning());
    }
    SetDeviceChangeSource(nullptr);
}

} // namespace
