#include "Tutorio/MidiVarLen.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(MidiVarLenTest, NumbersAreWrittenAndReadInOneToFourBytes) {
    const struct {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        uint8_t out[kMidiVarLenMaxBytes + 1] = {};
        const int n = WriteMidiVarLen(c.value, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.value;
        EXPECT_EQ(out[n], 0) << "nothing past the number";
        const uint8_t* p = c.bytes.data();
        uint32_t value = 12345;
        EXPECT_TRUE(ReadMidiVarLen(p, c.bytes.data() + c.bytes.size(), value)) << c.value;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(p, c.bytes.data() + c.bytes.size());
    }
}

TEST(MidiVarLenTest, AFifthByteAReadPastTheEndAndALargerValueAreRefused) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"a fifth byte", {0x81, 0x80, 0x80, 0x80, 0x00}},
        {"runs on for ever", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"cut short", {0x81, 0x80}},
        {"nothing", {}},
    };
    for (const auto& d : damaged) {
        const uint8_t* p = d.bytes.data();
        const uint8_t* end = d.bytes.data() + d.bytes.size();
        uint32_t value = 12345;
        EXPECT_FALSE(ReadMidiVarLen(p, end, value)) << d.name;
        EXPECT_EQ(value, 12345u) << d.name;
        EXPECT_LE(p - d.bytes.data(), kMidiVarLenMaxBytes) << d.name;
    }
    uint8_t out[kMidiVarLenMaxBytes] = {};
    EXPECT_EQ(WriteMidiVarLen(kMidiVarLenMaxValue + 1, out), 0);
    EXPECT_EQ(WriteMidiVarLen(0xFFFFFFFF, out), 0);
}

} // namespace
