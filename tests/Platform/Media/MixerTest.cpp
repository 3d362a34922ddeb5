// The mixer functions over the machine's sound cards: whatever the machine has, device ids past the last card,
// unknown handles and malformed requests get the system's error answers, never a crash. (Lines and values are
// tested through the practice library's helpers with a mixer device of the test's own.)
#include "Platform/Media/Mixer.h"

#include <gtest/gtest.h>

namespace {

TEST(MixerTest, RequestsBeyondTheCardsAreRefused) {
    const UINT cards = mixerGetNumDevs();
    HMIXER mixer = reinterpret_cast<HMIXER>(uintptr_t{77});
    EXPECT_EQ(mixerOpen(&mixer, cards, 0, 0, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(mixer, nullptr);
    EXPECT_EQ(mixerOpen(nullptr, 0, 0, 0, 0), MMSYSERR_INVALPARAM);

    MIXERLINEW line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    const auto unknown = reinterpret_cast<HMIXEROBJ>(uintptr_t{0x7FFF});
    EXPECT_EQ(mixerGetLineInfoW(unknown, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
              MMSYSERR_INVALHANDLE);
    const auto pastTheCards = reinterpret_cast<HMIXEROBJ>(uintptr_t{cards});
    EXPECT_EQ(mixerGetLineInfoW(pastTheCards, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(mixerGetLineInfoW(unknown, nullptr, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALPARAM);

    MIXERCONTROLW control{};
    MIXERLINECONTROLSW controls{};
    controls.cbStruct = sizeof controls;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    EXPECT_EQ(mixerGetLineControlsW(unknown, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE),
              MMSYSERR_INVALHANDLE);
    controls.pamxctrl = nullptr;
    EXPECT_EQ(mixerGetLineControlsW(unknown, &controls, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALPARAM);

    MIXERCONTROLDETAILS_UNSIGNED value{};
    MIXERCONTROLDETAILS details{sizeof details, 0, 1, 0, sizeof value, &value};
    EXPECT_EQ(mixerGetControlDetailsW(unknown, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mixerSetControlDetails(unknown, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mixerClose(reinterpret_cast<HMIXER>(uintptr_t{0x7FFF})), MMSYSERR_INVALHANDLE);
}

} // namespace
