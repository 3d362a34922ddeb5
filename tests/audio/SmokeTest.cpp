/*
 * Loads a generated bank into slot 0, plays key 69 at full velocity and checks that channel 0 is
 * audible within the first 4410 frames, 0.1 s.
 */
#include "SoundFontBuilder.h"
#include "audio/SoftSynthInstance.h"

#include <gtest/gtest.h>

TEST(Smoke, LoadsAndRenders) {
    auto bytes = SfBuilder::Sine().Build();
    SynthEngine e(44100);
    ASSERT_TRUE(e.LoadBankSlotBytes(0, bytes.data(), bytes.size(), "t.sf2"));
    ASSERT_TRUE(e.SelectProgram(0, 0, 0, 0));
    e.NoteOn(0, 69, 127);
    kvLib::kvSampleBlock b(4410, 2, 44100);
    e.RenderBlock(b, 0, 4410);
    float peak = 0;
    for (int i = 0; i < 4410; ++i)
        peak = std::max(peak, std::abs(b.Channel(0)[i]));
    EXPECT_GT(peak, 0.1f);
}
