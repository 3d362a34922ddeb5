// The range of a MIDI data byte and the key codes of minor keys.

#include "Mensor/Play/MidiDataValues.h"

#include <gtest/gtest.h>

// Runs tables of inputs and expected results through three value helpers and prints the input that
// fails.
TEST(MidiDataValues, DataBytesAreHeldToTheirRangeWithoutWrapping) {
    // Cut to eight bits, 70000 would become 112; it must give 127.
    const struct {
        int32_t value;
        uint8_t held;
    } cases[] = {{-5, 0}, {0, 0}, {64, 64}, {127, 127}, {128, 127}, {70000, 127}, {-70000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampMidiDataByte(c.value), c.held) << c.value;
}

TEST(MidiDataValues, PitchWheelValuesAreHeldToFourteenBits) {
    const struct {
        // As a signed 16-bit value 0x8000 is -32768, so it is held to 0.
        int32_t value, held;
    } cases[] = {{16384, 16383}, {int16_t(0x8000), 0}, {-1, 0}, {8192, 8192}, {0x3FFF, 0x3FFF}, {70000, 0x3FFF}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampPitchWheel(c.value), c.held) << c.value;
}

TEST(MidiDataValues, AMinorKeyHasModeOneAndNeitherOfTheOtherKindsBits) {
    const struct {
        uint16_t key;
        // The high byte must be exactly 1: 0x4100 has that bit but also 0x4000.
        bool minor;
    } cases[] = {{0x0100, true},  {0x01FD, true},  {0x0103, true},  {0x0000, false},
                 {0x00FD, false}, {0x0200, false}, {0x4100, false}, {0x8100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsMinorKeyCode(c.key), c.minor) << std::hex << c.key;
}
