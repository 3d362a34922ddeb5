// The class library's mixer helpers over a card of the test's own: a recording destination whose source selector
// names four inputs, a stereo line input and a mono microphone.

#include "Tutorio/MixerLineControls.h"
#include "support/FakeMixerCard.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvLib {
namespace {

class SelectorCard : public FakeMixerCard {
public:
    explicit SelectorCard(DWORD selectorType)
        : FakeMixerCard({{selectorType, "Capture Source", true, {1, 0, 0, 0}, {"Line", "Mic", "CD", "Aux"}}},
                        {100, 200}, {300}, true) {}
    // A reference into the card's own model, so a call after SetControlItem sees the new values.
    // Item 0, "Line", starts out selected.
    const std::vector<DWORD>& Selected() const { return model.destination.controls.front().values; }
};

class MixerLineControlsTest : public ::testing::Test {
protected:
    // The card is installed before mixerOpen so that the handle belongs to it. The ASSERT leaves
    // this helper alone, not the test that called it. A second call replaces the card, so the
    // earlier handle has to be closed first.
    void Open(DWORD selectorType) {
        card = std::make_unique<SelectorCard>(selectorType);
        SetMixerDevices(card.get());
        ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
    }
    // Closes the handle while its card is still installed, then removes the pointer before the
    // fixture destroys the card.
    void TearDown() override {
        if (mixer)
            mixerClose(mixer);
        SetMixerDevices(nullptr);
    }
    // The line's cControls sizes the array that GetAllMixerControls fills, so the line has to be
    // found first. With no controls, at(0) throws instead of reading past the end.
    MIXERCONTROLW Selector() {
        MIXERLINEW recording;
        EXPECT_EQ(FindMixerLineByType(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, recording), 0u);
        std::vector<MIXERCONTROLW> controls(recording.cControls);
        EXPECT_EQ(GetAllMixerControls(mixer, recording, controls.data()), 0u);
        return controls.at(0);
    }
    std::unique_ptr<SelectorCard> card;
    HMIXER mixer = nullptr;
};

// Source 0 asks for the destination itself. A source type the card lacks, here ANALOG, still
// succeeds but yields the destination's line, so a caller must look at dwComponentType to know
// which it got. A missing destination is an error.
TEST_F(MixerLineControlsTest, ASourceTheDestinationLacksGivesTheDestinationItself) {
    Open(MIXERCONTROL_CONTROLTYPE_MUX);
    struct Case {
        DWORD destination;
        DWORD source;
        MMRESULT result;
        DWORD type;
    };
    const Case cases[] = {
        {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, 0, MIXERLINE_COMPONENTTYPE_DST_WAVEIN},
        {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 0,
         MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_ANALOG, 0, MIXERLINE_COMPONENTTYPE_DST_WAVEIN},
        // A card without monitoring has no speakers destination.
        {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MIXERR_INVALLINE, 0},
    };
    for (const Case& c : cases) {
        MIXERLINEW line;
        EXPECT_EQ(FindMixerLineByType(mixer, c.destination, c.source, line), c.result) << c.source;
        if (c.result == 0) {
            EXPECT_EQ(line.dwComponentType, c.type) << c.source;
        }
        // The -1 shows that the ID is written even on failure, where it becomes 0.
        int32_t id = -1;
        EXPECT_EQ(FindMixerLineIDByType(mixer, c.destination, c.source, id), c.result);
        EXPECT_EQ(id, c.result ? 0 : static_cast<int32_t>(line.dwLineID));
    }
}

// Both halves start from {1, 0, 0, 0} and switch on item 2: the mux clears item 0, the mixer keeps
// it.
TEST_F(MixerLineControlsTest, AMuxKeepsOneSourceAndAMixerAddsSources) {
    Open(MIXERCONTROL_CONTROLTYPE_MUX);
    MIXERCONTROLW mux = Selector();
    ASSERT_EQ(mux.cMultipleItems, 4u);
    EXPECT_TRUE(SetControlItem(mixer, mux, 2, 1));
    EXPECT_EQ(card->Selected(), (std::vector<DWORD>{0, 0, 1, 0}));
    EXPECT_EQ(GetControlItem(mixer, mux, 2), 1);
    // Items run from 0 to 3, so 4 is the first index out of range: it reads as 0 and cannot be
    // set.
    EXPECT_EQ(GetControlItem(mixer, mux, 4), 0);
    EXPECT_TRUE(SetControlItem(mixer, mux, 2, 0));
    EXPECT_EQ(card->Selected(), (std::vector<DWORD>{0, 0, 0, 0}));
    EXPECT_FALSE(SetControlItem(mixer, mux, 4, 1));
    EXPECT_FALSE(SetControlItem(nullptr, mux, 1, 1));

    // The handle is closed before Open destroys its card, and set to null so that TearDown does
    // not close it twice if reopening fails.
    mixerClose(mixer);
    mixer = nullptr;
    Open(MIXERCONTROL_CONTROLTYPE_MIXER);
    MIXERCONTROLW sum = Selector();
    EXPECT_TRUE(SetControlItem(mixer, sum, 2, 1));
    EXPECT_EQ(card->Selected(), (std::vector<DWORD>{1, 0, 1, 0}));
    EXPECT_TRUE(SetControlItem(mixer, sum, 0, 0));
    EXPECT_EQ(card->Selected(), (std::vector<DWORD>{0, 0, 1, 0}));
}

TEST_F(MixerLineControlsTest, ValuesGoToEveryChannelAndItemsOnlyToSelectors) {
    Open(MIXERCONTROL_CONTROLTYPE_MUX);
    MIXERLINEW line;
    ASSERT_EQ(FindMixerLineByType(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_LINE, line),
              0u);
    MIXERCONTROLW volume;
    ASSERT_EQ(GetMixerControlByType(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, volume), 0u);
    // The channels hold 100 and 200; the value read is that of the first.
    EXPECT_EQ(GetControlValue(mixer, 2, volume), 100);
    EXPECT_TRUE(SetControlValue(mixer, 2, volume, 500));
    EXPECT_EQ(card->model.sources[0].controls[0].values, (std::vector<DWORD>{500, 500}));
    EXPECT_FALSE(SetControlItem(mixer, volume, 0, 1));
    EXPECT_EQ(GetControlItem(mixer, volume, 0), 0);
    EXPECT_EQ(GetControlValue(nullptr, 2, volume), 0);
    EXPECT_FALSE(SetControlValue(nullptr, 2, volume, 1));
    // Left uninitialised on purpose of the check below: the failed lookup itself has to clear the
    // ID.
    MIXERCONTROLW missing;
    EXPECT_EQ(GetMixerControlByType(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, missing), MIXERR_INVALCONTROL);
    EXPECT_EQ(missing.dwControlID, 0u);
}

} // namespace
} // namespace kvLib
