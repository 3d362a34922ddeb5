// The samples a plug-in exchanges: one float channel to and from 32-, 24- and 16-bit integers, floats and doubles,
// full scale at 1.0, truncated toward zero; and the plain window a plug-in's editor is drawn into, made once until it
// is destroyed.
#include "Scv/VirtualInstrumentHost/MTWnd_VST.h"
#include "Scv/VirtualInstrumentHost/PluginSampleConversions.h"

#include "Platform/Win32/WinMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the sample converters by the values they leave behind and the editor window by its
// handle. The converters work through an array of channel pointers with a sample count; the tests
// point it at a single vector and read the results there. Both directions share the positive full
// scale of each integer width, such as 32767 for 16 bits. The window test takes one MTWnd_VST
// through create, refuse, show, destroy and create again, and each step relies on the one before.
TEST(PluginSamples, FloatsToIntegersAtFullScale) {
    std::vector<float> samples = {1.0f, -1.0f, 0.5f, -0.5f, 0.0f, 0.25f};
    float* channel[] = {samples.data()};
    const int n = static_cast<int>(samples.size());
    std::vector<int16_t> i16(samples.size());
    FloatToInt16(channel, i16.data(), n);
    // -1.0 gives -32767, not -32768, and 0.25 * 32767 = 8191.75 is cut to 8191.
    EXPECT_EQ(i16, (std::vector<int16_t>{32767, -32767, 16383, -16383, 0, 8191}));
    std::vector<int32_t> i32(samples.size());
    FloatToInt32(channel, i32.data(), n);
    EXPECT_EQ(i32[0], 2147483647);
    EXPECT_EQ(i32[1], -2147483647);
    // 0.5 * 2147483647 = 1073741823.5, cut to 1073741823. A float scale would round to 2147483648
    // and give 1073741824 here.
    EXPECT_EQ(i32[2], 1073741823);
    std::vector<uint8_t> i24(3 * samples.size());
    FloatToInt24(channel, i24.data(), n);
    // Three bytes a sample, lowest first: FF FF 7F is 8388607 and 01 00 80 is -8388607.
    EXPECT_EQ(std::vector<uint8_t>(i24.begin(), i24.begin() + 6),
              (std::vector<uint8_t>{0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x80}));
    std::vector<double> wide(samples.size());
    FloatToDouble(channel, wide.data(), n);
    EXPECT_DOUBLE_EQ(wide[5], 0.25);
    std::vector<float> copy(samples.size());
    FloatToFloat(channel, copy.data(), n);
    EXPECT_EQ(copy, samples);
    // Nothing for a count of 0 or below.
    std::vector<int16_t> untouched(2, 7);
    FloatToInt16(channel, untouched.data(), 0);
    FloatToInt16(channel, untouched.data(), -3);
    EXPECT_EQ(untouched, (std::vector<int16_t>(2, 7)));
}

TEST(PluginSamples, IntegersToFloatsAnswerTheNextSourcePosition) {
    std::vector<float> out(5);
    float* channel[] = {out.data()};
    // The last triple is -1 and tests the sign extension: read as unsigned it would be 16777215,
    // about 2.0.
    const uint8_t i24[] = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Int24ToFloat(i24, channel, 5), i24 + 15);
    EXPECT_NEAR(out[0], 1.0f, 1.0 / 8388607);
    EXPECT_NEAR(out[1], -1.0000001f, 1e-7);
    // 00 00 80 is -8388608; divided by 8388607 it falls just below -1.0, and the result is not
    // clamped.
    EXPECT_LT(out[1], -1.0f);
    EXPECT_NEAR(out[2], 0.5f, 1e-6);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_LT(out[4], 0.0f);
    const int16_t i16[] = {32767, -32767, 0, 16384, -16384};
    EXPECT_EQ(Int16ToFloat(i16, channel, 5), i16 + 5);
    EXPECT_NEAR(out[0], 1.0f, 1e-4);
    EXPECT_NEAR(out[1], -1.0f, 1e-4);
    EXPECT_NEAR(out[3], 0.5f, 1e-4);
    const int32_t i32[] = {2147483647, -2147483647, 0, 1073741824, 5};
    EXPECT_EQ(Int32ToFloat(i32, channel, 5), i32 + 5);
    EXPECT_NEAR(out[0], 1.0f, 1e-7);
    EXPECT_NEAR(out[3], 0.5f, 1e-7);
    const double doubles[] = {0.125, -0.75, 1.0, 0.0, -1.0};
    EXPECT_EQ(DoubleToFloat(doubles, channel, 5), doubles + 5);
    EXPECT_EQ(out, (std::vector<float>{0.125f, -0.75f, 1.0f, 0.0f, -1.0f}));
    EXPECT_EQ(DoubleToFloat(doubles, channel, 0), doubles);
    const float floats[] = {0.5f, 0.25f};
    FloatToChannel(floats, channel, 2);
    EXPECT_EQ(out[1], 0.25f);

    // 32-bit integers written into a float buffer become floats where they lie.
    std::vector<float> buffer(3);
    const int32_t stored[] = {1073741824, -2147483647, 0};
    // Copying the bytes keeps the integer bit patterns; assigning the integers would already
    // convert their values.
    std::memcpy(buffer.data(), stored, sizeof stored);
    Int32ToFloatInPlace(buffer.data(), 3);
    EXPECT_NEAR(buffer[0], 0.5f, 1e-7);
    EXPECT_NEAR(buffer[1], -1.0f, 1e-7);
    EXPECT_EQ(buffer[2], 0.0f);
}

LRESULT PluginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(PluginEditorWindow, MadeOnceUntilItIsDestroyed) {
    MTWnd_VST window(0, PluginWindowProc, u"ScvTestPluginWnd");
    EXPECT_EQ(window.DestroyWnd(), 0) << "no window yet";
    window.m_windowStyle = WS_CAPTION | WS_SYSMENU;
    ASSERT_TRUE(window.CreateWnd(nullptr));
    const HWND first = window.m_hWindow;
    EXPECT_TRUE(IsWindow(first));
    EXPECT_FALSE(window.CreateWnd(nullptr)) << "a second window is refused";
    EXPECT_EQ(window.m_hWindow, first);
    window.Show();
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_NE(window.DestroyWnd(), 0) << "the class is unregistered";
    EXPECT_EQ(window.m_hWindow, nullptr);
    WNDCLASSW registered{};
    // The class name goes with the window, so the next CreateWnd has to register it again.
    EXPECT_FALSE(GetClassInfoW(nullptr, u"ScvTestPluginWnd", &registered));
    // Made again after it went.
    ASSERT_TRUE(window.CreateWnd(nullptr));
    EXPECT_NE(window.DestroyWnd(), 0);
}

} // namespace
