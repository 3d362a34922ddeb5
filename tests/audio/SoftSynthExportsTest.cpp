/*
 * Drives the exported synthesizer functions as a client would and checks their result codes,
 * output buffers and log text. The fixture makes one synthesizer without a device on a generated
 * bank, so tests pull audio by hand. The SoftSynthInitTest cases make their own handles instead,
 * because they test creation, refusal and the handover of a device. Blocks returned by the exports
 * belong to the caller; Names and the tests free them with GlobalFree.
 */
#include "Platform/Win32/GlobalMemory.h"
#include "audio/MidiRenderEvents.h"
#include "audio/Sonarel.h"
#include "audio/SoundOutDx.h"

#include "SoundFontBuilder.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Copies count zero-terminated strings, stored back to back, out of a block and then frees it, so
// the block must not be used after the call. The count has to match the block, because the walk
// relies on it and not on the closing zero.
std::vector<std::string> Names(SONAREL_BLOCK block, int32_t count) {
    std::vector<std::string> names;
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    for (int32_t i = 0; i < count; ++i) {
        names.emplace_back(bytes);
        // The added 1 steps over the string's own terminator to the start of the next name.
        bytes += names.back().size() + 1;
    }
    EXPECT_EQ(*bytes, '\0'); // the list ends with one more zero byte
    GlobalUnlock(block);
    GlobalFree(block);
    return names;
}

// Largest absolute sample in [from, to), with the end cut to the buffer's size. An empty range
// gives 0, the same as silence.
float Peak(const std::vector<float>& samples, size_t from, size_t to) {
    float peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// Owns the synthesizer that a test works on. A test that frees it must set handle to null, or
// TearDown frees it a second time and fails.
class SoftSynthExportsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        bankPath = WriteSineBank(scratch);
        handle = SONAREL_InitSoftSynthCustom(bankPath.c_str(), 44100, nullptr);
        // A fatal failure here skips the test body, but TearDown still runs, which is one more
        // reason for its null check.
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle) {
            // The synthesizer goes first, while the base fixture's state and the scratch folder
            // still exist.
            EXPECT_EQ(SONAREL_FreeSoftSynth(handle), SONAREL_SUCCESS);
        }
        CleanStateTest::TearDown();
    }

    ScratchFolder scratch;
    std::string bankPath;
    SONAREL_HANDLE handle = nullptr;
};

TEST_F(SoftSynthExportsTest, APulledBufferPlaysAMessageOneLatencyAfterItsTimeStamp) {
    // Note on, channel 0, key 69, velocity 127, at 1000 ms: queued for 1050 ms.
    ASSERT_EQ(SONAREL_SendSoftSynthMessage(handle, 1000, 0x0090457F), SONAREL_SUCCESS);
    // The buffers start at 1.0, so samples the call leaves unwritten would break the silence check
    // below.
    std::vector<float> left(8820, 1.0f), right(8820, 1.0f);
    float* channels[] = {left.data(), right.data()};
    ASSERT_EQ(SONAREL_GetSoftSynthBuffer(handle, 1000, channels, 2, 8820), 8820);
    // The buffer starts at 1000 ms and the note is due at 1050 ms, which is 50 * 44.1 = 2205
    // frames in. The checked ranges stop at 2150 and start at 2300, leaving room around the onset.
    EXPECT_EQ(Peak(left, 0, 2150), 0.0f);
    EXPECT_GT(Peak(left, 2300, 8820), 0.02f);
    EXPECT_GT(Peak(right, 2300, 8820), 0.02f);
}

TEST_F(SoftSynthExportsTest, ABufferOfOtherShapesIsFilledAsAsked) {
    std::vector<float> one(3000, 1.0f), three(3000, 1.0f);
    // The null entry in the middle must be passed over without shifting the third channel or
    // lowering the returned frame count.
    float* channels[] = {one.data(), nullptr, three.data()};
    EXPECT_EQ(SONAREL_GetSoftSynthBuffer(handle, 0, channels, 3, 3000), 3000);
    EXPECT_EQ(Peak(one, 0, 3000), 0.0f);
    EXPECT_EQ(Peak(three, 0, 3000), 0.0f); // a channel the synthesizer lacks is silence
    // A null channel list is accepted when no channels and no frames are asked for, but refused as
    // soon as there is something to fill.
    EXPECT_EQ(SONAREL_GetSoftSynthBuffer(handle, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(SONAREL_GetSoftSynthBuffer(handle, 0, nullptr, 2, 100), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_GetSoftSynthBuffer(handle, 0, channels, 1, -1), SONAREL_INVALID_PARAMETER);
}

TEST_F(SoftSynthExportsTest, TheRingHoldsAtMost4096MessagesUntilFlushed) {
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(SONAREL_SendSoftSynthMessage(handle, 100000, 0x00904540), SONAREL_SUCCESS) << i;
    EXPECT_EQ(SONAREL_SendSoftSynthMessage(handle, 100000, 0x00904540), SONAREL_CANCEL);
    EXPECT_EQ(SONAREL_FlushSoftSynthMIDIQueue(handle), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_SendSoftSynthMessage(handle, 100000, 0x00904540), SONAREL_SUCCESS);
}

TEST_F(SoftSynthExportsTest, MessageWordsBecomeSynthesizerMessages) {
    // The word holds port, status with channel, and two data bytes, from high to low. The channel
    // is port * 16 + the status byte's low nibble: 1 * 16 + 0 = 16.
    SynthMessage message = SynthMessageOfWord(0x01903C64); // port 1, note on, channel 0, key 60, velocity 100
    EXPECT_EQ(message.status, 0x90);
    EXPECT_EQ(message.channel, 16);
    EXPECT_EQ(message.data1, 60);
    EXPECT_EQ(message.data2, 100);
    message = SynthMessageOfWord(0x10B30740); // port 16, controller, channel 3: channel number wraps to 8 bits
    EXPECT_EQ(message.status, 0xB0);
    // 16 * 16 + 3 = 259, which leaves 3 in 8 bits, so port 16 lands on the channels of port 0.
    EXPECT_EQ(message.channel, (16 * 16 + 3) & 0xFF);
}

TEST_F(SoftSynthExportsTest, ParametersReadBackAndRefuseWhatTheTablesRefuse) {
    intptr_t value = 0;
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_VOLUME, 128), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_GetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_VOLUME, &value), SONAREL_SUCCESS);
    EXPECT_EQ(value, 128);
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_LATENCY, 80), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_GetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_LATENCY, &value), SONAREL_SUCCESS);
    EXPECT_EQ(value, 80);
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_MASTERVOLUME, 256), SONAREL_CANCEL);
    // The 7 shows that a cancelled read still writes its output: the value must come back as 0.
    value = 7;
    EXPECT_EQ(SONAREL_GetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_MASTERVOLUME, &value), SONAREL_CANCEL);
    EXPECT_EQ(value, 0);
    // The device of a pulled synthesizer lists no devices: an index cannot be chosen, the index is left alone.
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_SOURCE, 0), SONAREL_CANCEL);
    // This read reports success yet writes nothing, so the 5 must survive.
    value = 5;
    EXPECT_EQ(SONAREL_GetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_SOURCE, &value), SONAREL_SUCCESS);
    EXPECT_EQ(value, 5);

    // The value is read as well as written for the source name: 0 means that the caller passes no
    // block to begin with.
    value = 0;
    ASSERT_EQ(SONAREL_GetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_SOURCENAME, &value), SONAREL_SUCCESS);
    ASSERT_NE(value, 0);
    auto nameBlock = reinterpret_cast<SONAREL_BLOCK>(value);
    // sizeof counts the terminating zero, so the block is 15 bytes for 14 characters.
    ASSERT_EQ(GlobalSize(nameBlock), sizeof "Default Output");
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(nameBlock)), "Default Output");
    GlobalUnlock(nameBlock);
    // Asked again with that block: the name comes back in a block of the name's size.
    ASSERT_EQ(SONAREL_GetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_SOURCENAME, &value), SONAREL_SUCCESS);
    EXPECT_EQ(GlobalSize(reinterpret_cast<SONAREL_BLOCK>(value)), sizeof "Default Output");
    // Only the block that came back from the second call is freed; the one passed in is not
    // touched again, as the call may have replaced it.
    GlobalFree(reinterpret_cast<SONAREL_BLOCK>(value));
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_SOURCENAME, 0), SONAREL_CANCEL);

    for (int32_t id : {-1, 6, 1000})
        EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, id, 1), SONAREL_INVALID_PARAMETER);
    // Id 0 is refused for reading, though it is left out of the list of ids refused for setting.
    for (int32_t id : {-1, 0, 6})
        EXPECT_EQ(SONAREL_GetSoftSynthParameter(handle, id, &value), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_GetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_VOLUME, nullptr), SONAREL_INVALID_PARAMETER);
    // Enabling a synthesizer whose device only renders on demand: the device takes the state.
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_ENABLE, 1), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_ENABLE, 0), SONAREL_SUCCESS);
}

TEST_F(SoftSynthExportsTest, BankAndPatchNamesAndBankSlots) {
    int32_t count = 0;
    SONAREL_BLOCK block = nullptr;
    ASSERT_EQ(SONAREL_GetSoftSynthBankInfo(handle, 0, 0, &count, &block), SONAREL_SUCCESS);
    // One entry precedes the presets, so preset n is found at names[n + 1], and 129 entries cover
    // presets 0 to 127.
    ASSERT_EQ(count, 129);
    auto names = Names(block, count);
    EXPECT_FALSE(names[0].empty());
    EXPECT_NE(names[1], "N/A"); // preset 0 exists
    // Preset 1 is not in the bank, and its place is kept with "N/A" so that later positions still
    // match their preset numbers.
    EXPECT_EQ(names[2], "N/A");
    EXPECT_EQ(SONAREL_GetSoftSynthBankInfo(handle, 5, 0, &count, &block), SONAREL_CANCEL);
    EXPECT_EQ(SONAREL_GetSoftSynthBankInfo(handle, 0, 0, nullptr, &block), SONAREL_INVALID_PARAMETER);

    // Slot -255 with no path empties the slots, so the bank query that succeeded above is now
    // cancelled.
    EXPECT_EQ(SONAREL_LoadSoftSynthBank(handle, -255, nullptr), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_GetSoftSynthBankInfo(handle, 0, 0, &count, &block), SONAREL_CANCEL);
    EXPECT_EQ(SONAREL_LoadSoftSynthBank(handle, -1, nullptr), SONAREL_CANCEL);
    // The path is a good one here, so the refusal comes from the slot number 129 alone.
    EXPECT_EQ(SONAREL_LoadSoftSynthBank(handle, 129, bankPath.c_str()), SONAREL_CANNOT_OPEN_SNDFONT);
    EXPECT_EQ(SONAREL_LoadSoftSynthBank(handle, 3, scratch.File("none.sf2").c_str()), SONAREL_CANNOT_OPEN_SNDFONT);
    EXPECT_EQ(SONAREL_LoadSoftSynthBank(handle, 3, nullptr), SONAREL_CANNOT_OPEN_SNDFONT);
    ASSERT_EQ(SONAREL_LoadSoftSynthBank(handle, 3, bankPath.c_str()), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_GetSoftSynthBankInfo(handle, 3, 0, &count, &block), SONAREL_SUCCESS);
    // Called for its release of the block and its check of the closing zero; the names are not
    // needed.
    Names(block, count);
    // A slot or bank outside 0-128 means slot or bank 0 (now empty).
    EXPECT_EQ(SONAREL_GetSoftSynthBankInfo(handle, 300, 0, &count, &block), SONAREL_CANCEL);

    int32_t sources = -1;
    // Neither starting value is a possible answer, so 0 and null below prove that the call wrote
    // both outputs.
    SONAREL_BLOCK sourceBlock = reinterpret_cast<SONAREL_BLOCK>(1);
    EXPECT_EQ(SONAREL_GetSoftSynthSources(handle, &sources, &sourceBlock), SONAREL_SUCCESS);
    EXPECT_EQ(sources, 0);
    EXPECT_EQ(sourceBlock, nullptr);
}

TEST_F(SoftSynthExportsTest, AFreedHandleIsRefusedLikeAnUnknownOne) {
    SONAREL_HANDLE freed = handle;
    ASSERT_EQ(SONAREL_FreeSoftSynth(handle), SONAREL_SUCCESS);
    // Keeps TearDown from freeing the handle again; the old value lives on in freed for the calls
    // below.
    handle = nullptr;
    intptr_t value = 0;
    int32_t count = 0;
    SONAREL_BLOCK block = nullptr;
    float* channels[2] = {};
    EXPECT_EQ(SONAREL_FreeSoftSynth(freed), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_SendSoftSynthMessage(freed, 0, 0x00903C64), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(freed, SONAREL_SOFTSYNTH_VOLUME, 1), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_GetSoftSynthParameter(freed, SONAREL_SOFTSYNTH_VOLUME, &value), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_GetSoftSynthSources(freed, &count, &block), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_GetSoftSynthBankInfo(freed, 0, 0, &count, &block), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_GetSoftSynthPatchInfo(freed, 0, 0, 0, &count, &block), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_GetSoftSynthBuffer(freed, 0, channels, 2, 10), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_LoadSoftSynthBank(freed, -255, nullptr), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_FlushSoftSynthMIDIQueue(freed), SONAREL_INVALID_PARAMETER);
}

// Level 2 logs a call's name and arguments but no success line. Level 3 adds the success line,
// while the flush's own name stays out of the log even there.
TEST_F(SoftSynthExportsTest, MessagesAreLoggedFromLevelTwoAndSuccessFromLevelThree) {
    SONAREL_SetDebugLevel(2);
    testing::internal::CaptureStderr();
    SONAREL_SendSoftSynthMessage(handle, 5, 0x01903C64);
    std::string log = testing::internal::GetCapturedStderr();
    // Numbers are logged in hex without leading zeros, so 0x01903C64 shows up as 0x1903c64.
    EXPECT_NE(log.find("\t--SONAREL_SendSoftSynthMessage--\n\t\tulTimeStamp = 5\n\t\tulMsg = 0x1903c64\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("returned"), std::string::npos);
    SONAREL_SetDebugLevel(3);
    // GetCapturedStderr ended the first capture, so a new one has to start before the next call.
    testing::internal::CaptureStderr();
    SONAREL_FlushSoftSynthMIDIQueue(handle);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("--SONAREL_FlushSoftSynthMIDIQueue--"), std::string::npos);
    EXPECT_NE(log.find("\treturned SONAREL_SUCCESS\n\n"), std::string::npos);
}

TEST(SoftSynthInitTest, InitRefusesMissingBanksForeignDevicesAndOddRates) {
    // Without the fixture, the test has to reset the global state itself.
    ResetAllGlobals();
    ScratchFolder scratch;
    std::string path = WriteSineBank(scratch);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SONAREL_InitSoftSynth(scratch.File("none.sf2").c_str(), 44100), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("\tInitialize failed\n\n") != std::string::npos, true);
    EXPECT_EQ(SONAREL_InitSoftSynthCustom(nullptr, 44100, nullptr), nullptr);
    EXPECT_EQ(SONAREL_InitSoftSynthCustom(path.c_str(), 0, nullptr), nullptr);
    // A valid address that SONAREL_GetSoundOutInstance never handed out must be refused as a
    // device.
    int notADevice = 0;
    EXPECT_EQ(SONAREL_InitSoftSynthCustom(path.c_str(), 44100, &notADevice), nullptr);
}

// A device handed out by the library is taken over by the synthesizer built on it, plays on its own thread
// (here into ALSA's null device) and is deleted with the synthesizer.
TEST(SoftSynthInitTest, ADeviceOfTheLibraryPlaysAndIsTakenOver) {
    ResetAllGlobals();
    ScratchFolder scratch;
    std::string path = WriteSineBank(scratch);
    auto* device = static_cast<kvLib::SoundOutDx*>(SONAREL_GetSoundOutInstance());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->SetDeviceName("null"));
    SONAREL_HANDLE handle = SONAREL_InitSoftSynthCustom(path.c_str(), 44100, device);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(SONAREL_InitSoftSynthCustom(path.c_str(), 44100, device), nullptr); // already taken
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_ENABLE, 1), SONAREL_SUCCESS);
    EXPECT_TRUE(device->IsRunning());
    EXPECT_EQ(SONAREL_SendSoftSynthMessage(handle, 0, 0x00903C64), SONAREL_SUCCESS);
    // 4410 frames are 0.1 s of sound. The wait is bounded at 2000 rounds of at least 2 ms, so a
    // device that never renders fails the check below and does not hang the test.
    for (int wait = 0; wait < 2000 && device->FramesRendered() < 4410; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(device->FramesRendered(), 4410);
    // While its device renders it, the synthesizer is not pulled as well.
    std::vector<float> left(100), right(100);
    float* channels[] = {left.data(), right.data()};
    EXPECT_EQ(SONAREL_GetSoftSynthBuffer(handle, 0, channels, 2, 100), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_SetSoftSynthParameter(handle, SONAREL_SOFTSYNTH_ENABLE, 0), SONAREL_SUCCESS);
    // The same call works once the device is disabled, so the refusal above came from the running
    // device and not from the arguments.
    EXPECT_EQ(SONAREL_GetSoftSynthBuffer(handle, 0, channels, 2, 100), 100);
    // The device goes with the synthesizer, so the device pointer must not be used after this.
    EXPECT_EQ(SONAREL_FreeSoftSynth(handle), SONAREL_SUCCESS);
}

// A synthesizer that cannot be made leaves the caller's device with the caller, who may hand it over again.
TEST(SoftSynthInitTest, ADeviceOfAFailedSynthesizerStaysTheCallers) {
    ResetAllGlobals();
    ScratchFolder scratch;
    std::string path = WriteSineBank(scratch);
    auto* device = static_cast<kvLib::SoundOutDx*>(SONAREL_GetSoundOutInstance());
    ASSERT_NE(device, nullptr);
    // Setting an unknown name succeeds; the failure only shows when a synthesizer is built on the
    // device.
    ASSERT_TRUE(device->SetDeviceName("no such device"));
    EXPECT_EQ(SONAREL_InitSoftSynthCustom(path.c_str(), 44100, device), nullptr);
    // Uses the device after the failed call, which relies on that call not having deleted it.
    ASSERT_TRUE(device->SetDeviceName("null"));
    // A device already taken is refused, so success here also shows that the failed attempt did
    // not leave it marked as taken.
    SONAREL_HANDLE handle = SONAREL_InitSoftSynthCustom(path.c_str(), 44100, device);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(SONAREL_FreeSoftSynth(handle), SONAREL_SUCCESS);
}

} // namespace
