// Echo cancelling: the hosted effect plug-in, its settings and parameters, and whole files through the exports.

#include "audio/EchoFilter.h"
#include "EchoSignals.h"
#include "WaveReading.h"
#include "audio/Sonarel.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class EchoFilterTest : public CleanStateTest {
protected:
    // Left the played reference, right the microphone: the echo alone, or with the near-end signal added.
    bool WriteStereo(const std::string& path, const std::vector<float>& left, const std::vector<float>& right) {
        kvAudioFile file(path.c_str());
        if (!file.Create(1, 2, 44100.0f, 0x1002))
            return false;
        kvLib::kvAudioBuffer block(int32_t(left.size()), 2, 44100.0f);
        std::copy(left.begin(), left.end(), block.Channel(0));
        std::copy(right.begin(), right.end(), block.Channel(1));
        file.WriteFrames(block);
        return file.Close();
    }
    std::vector<float> ReadLeft(const std::string& path) {
        kvAudioFile file(path.c_str());
        EXPECT_TRUE(file.OpenRead());
        kvLib::kvAudioBuffer block(file.FrameCount(), 2, 44100.0f);
        int32_t n = file.ReadFrames(block, file.FrameCount());
        return std::vector<float>(block.Channel(0), block.Channel(0) + std::max(n, 0));
    }

    ScratchFolder scratch;
};

TEST_F(EchoFilterTest, SettingsAreClampedAndOverriddenPerInstrument) {
    scratch.Write("iZotope.dat", "[iZotopeAEC]\nTimeSmoothing=1.5\nEchoEnabled=3\nFFTSize=5\nBlockSize=2048\n"
                                 "[iZotopeAEC_7]\nFFTSize=401\nStrength=-2\nRecordingFilePath=/tmp/x.wav\n");
    kvLib::kvINIFile file(kvLib::CharString(scratch.File("iZotope.dat").c_str()));
    kvLib::EchoSettings general;
    ReadEchoSettings(file, 3, general);
    EXPECT_FLOAT_EQ(general.parameters[0], 1.0f);
    EXPECT_FLOAT_EQ(general.parameters[5], 3.0f);
    EXPECT_FLOAT_EQ(general.parameters[6], 0.0f);
    EXPECT_EQ(general.blockSize, 2048);
    EXPECT_FLOAT_EQ(general.parameters[1], 1.0f);
    kvLib::EchoSettings seventh;
    ReadEchoSettings(file, 7, seventh);
    EXPECT_FLOAT_EQ(seventh.parameters[6], 1.0f);
    EXPECT_FLOAT_EQ(seventh.parameters[1], 0.0f);
    EXPECT_EQ(seventh.recordingPath, "/tmp/x.wav");
    EXPECT_FLOAT_EQ(kvLib::EchoFftParameter(100), 4.0f / 6.0f);
}

TEST_F(EchoFilterTest, ParametersKeepTheEffectOrderAndTheBlockSizeIsSeparate) {
    kvLib::EchoFilter_IZotopeVST filter;
    ASSERT_TRUE(filter.Init(1));
    filter.SetParameter(-1, 2048.7f);
    EXPECT_FLOAT_EQ(filter.GetParameter(-1), 2048.0f);
    const float expected[7] = {0.25f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f, 0.75f};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(filter.GetParameter(i), expected[i]) << i;
    filter.SetParameter(3, 0.9f);
    filter.SetParameter(9, 0.9f);
    EXPECT_FLOAT_EQ(filter.GetParameter(3), 0.9f);
    EXPECT_FLOAT_EQ(filter.GetParameter(9), 0.0f);
}

TEST_F(EchoFilterTest, PrimingThenProcessingAndReadingNoMoreThanIsThere) {
    kvLib::EchoFilter_IZotopeVST filter;
    ASSERT_TRUE(filter.Init(1));
    ASSERT_TRUE(filter.Enable(true));
    int32_t latency = filter.GetLatency();
    EXPECT_EQ(latency, 1024); // parameter 6 at 0.75: frames of 1024
    EXPECT_TRUE(filter.IsPriming());
    std::vector<float> mic(size_t(latency), 0.1f), ref(size_t(latency), 0.0f);
    EXPECT_EQ(filter.Prime(mic.data(), ref.data(), latency), 0);
    EXPECT_FALSE(filter.IsPriming());
    EXPECT_EQ(filter.Prime(mic.data(), ref.data(), latency), -1);
    EXPECT_EQ(filter.Process(mic.data(), ref.data(), latency), latency);
    std::vector<float> out(size_t(latency) * 3);
    EXPECT_EQ(filter.ReadOutput(out.data(), latency * 3), latency);
    EXPECT_EQ(filter.GetAvailable(), 0);
    EXPECT_EQ(filter.ReadOutput(nullptr, 1), -1);
    // More than the largest block is refused, never written past the output arrays.
    std::vector<float> big(size_t(filter.GetBlockSize()) * 2);
    EXPECT_EQ(filter.Process(big.data(), big.data(), int32_t(big.size())), 0);
    EXPECT_TRUE(filter.Shutdown());
    EXPECT_FALSE(filter.Enable(true));
}

TEST_F(EchoFilterTest, MissingPlugInFailsInitAndTheExportFreesTheFilter) {
    kvLib::EchoFilter_IZotopeVST filter("NoSuchEffect.dll");
    EXPECT_FALSE(filter.Init(1));
    EXPECT_FALSE(filter.Enable(true));
    float x = 0;
    EXPECT_EQ(filter.Process(&x, &x, 1), 0);
}

TEST_F(EchoFilterTest, FileThroughTheExportsLosesItsEcho) {
    std::vector<float> far = VoiceLike(6.0f);
    std::vector<float> mic = EchoOf(far);
    std::string source = scratch.File("duplex.wav"), cleaned = scratch.File("cleaned.wav");
    ASSERT_TRUE(WriteStereo(source, far, mic));
    SONAREL_HANDLE aec = SONAREL_InitAEC(1);
    ASSERT_NE(aec, nullptr);
    float value = 0;
    EXPECT_EQ(SONAREL_SetAECParameter(aec, -1, 255.0f), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_PerformAEC(aec, source.c_str(), cleaned.c_str()), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_SetAECParameter(aec, -1, 4096.0f), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_GetAECParameter(aec, -1, &value), SONAREL_SUCCESS);
    EXPECT_FLOAT_EQ(value, 4096.0f);
    EXPECT_EQ(SONAREL_GetAECParameter(aec, 0, nullptr), SONAREL_INVALID_PARAMETER);
    EXPECT_EQ(SONAREL_PerformAEC(aec, scratch.File("missing.wav").c_str(), cleaned.c_str()),
              SONAREL_CANNOT_OPEN_STREAM);
    EXPECT_EQ(SONAREL_PerformAEC(aec, source.c_str(), scratch.File("no/such/folder/out.wav").c_str()),
              SONAREL_CANNOT_CREATE_OUTPUTFILE);
    ASSERT_EQ(SONAREL_PerformAEC(aec, source.c_str(), cleaned.c_str()), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_FreeAEC(aec), SONAREL_SUCCESS);
    std::vector<float> out = ReadLeft(cleaned);
    ASSERT_GT(out.size(), size_t(5 * 44100));
    // After two seconds of learning the echo is at least 20 dB down.
    double erle = 10.0 * std::log10(PowerOf(mic, 2 * 44100, 5 * 44100) / PowerOf(out, 2 * 44100, 5 * 44100));
    EXPECT_GT(erle, 20.0);
    // The output is put in place by a rename when complete: a file filtered onto itself is read whole first, and a
    // failed run leaves nothing beside its place.
    EXPECT_FALSE(std::filesystem::exists(scratch.File("no/such/folder/out.wav.writing")));
    SONAREL_HANDLE again = SONAREL_InitAEC(1);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(SONAREL_PerformAEC(again, cleaned.c_str(), cleaned.c_str()), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_FreeAEC(again), SONAREL_SUCCESS);
    EXPECT_GT(ReadLeft(cleaned).size(), out.size() - 44100);
    EXPECT_FALSE(std::filesystem::exists(cleaned + ".writing"));
}

TEST_F(EchoFilterTest, NearEndSignalSurvivesTheCancelling) {
    std::vector<float> far = VoiceLike(6.0f);
    std::vector<float> mic = EchoOf(far);
    // The near end: a steady tone of its own from the fourth second on.
    std::vector<float> near(mic.size(), 0.0f);
    for (size_t i = 4 * 44100; i < near.size(); ++i)
        near[i] = 0.2f * float(std::sin(2.0 * std::numbers::pi * 523.25 * double(i) / 44100.0));
    for (size_t i = 0; i < mic.size(); ++i)
        mic[i] += near[i];
    std::string source = scratch.File("duplex.wav"), cleaned = scratch.File("cleaned.wav");
    ASSERT_TRUE(WriteStereo(source, far, mic));
    SONAREL_HANDLE aec = SONAREL_InitAEC(1);
    ASSERT_NE(aec, nullptr);
    ASSERT_EQ(SONAREL_PerformAEC(aec, source.c_str(), cleaned.c_str()), SONAREL_SUCCESS);
    SONAREL_FreeAEC(aec);
    std::vector<float> out = ReadLeft(cleaned);
    // The near-end tone keeps most of its power (within 6 dB).
    double kept = 10.0 * std::log10(PowerOf(out, size_t(4.5 * 44100), 5 * 44100 + 40000) /
                                    PowerOf(near, size_t(4.5 * 44100), 5 * 44100 + 40000));
    EXPECT_GT(kept, -6.0);
}

} // namespace
