/*
 * Checks MIDI variable-length numbers in both directions: a table of values is written and read
 * back, damaged byte runs are refused, and a gathering function is fed from a callback. The output
 * variables start at a marker value, so the tests can tell a result that was written from one left
 * alone.
 */
#include "Tutorio/MidiVarLen.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The values sit at both ends of each length. Each byte carries seven bits, high group first, with
// the top bit set on all but the last: 0x80 splits into 1 and 0, giving 0x81 0x00.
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
        // One zeroed byte more than the longest number, so that out[n] exists even when n is 4.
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
        // A refused read may still move p, but by no more than the longest number.
        EXPECT_LE(p - d.bytes.data(), kMidiVarLenMaxBytes) << d.name;
    }
    uint8_t out[kMidiVarLenMaxBytes] = {};
    EXPECT_EQ(WriteMidiVarLen(kMidiVarLenMaxValue + 1, out), 0);
    EXPECT_EQ(WriteMidiVarLen(0xFFFFFFFF, out), 0);
}

TEST(MidiVarLenTest, GatheringTakesTheBitsOfAtMostFourBytes) {
    const struct {
        std::vector<uint8_t> bytes;
        MidiParse read;
        uint32_t bits;
        int taken;
    } cases[] = {
        {{0x81, 0x00, 0x7F}, MidiParse::Ok, 0x80, 2},
        {{0x81, 0x80, 0x80, 0x80, 0x00}, MidiParse::NumberTooLong, 0x200000, 4},
        {{0xFF, 0x81}, MidiParse::EndOfBytes, 0x3F81, 2},
    };
    // Bits gathered before a failure are still handed out: 0xFF 0x81 ends early with 0x7F << 7 | 1
    // = 0x3F81.
    for (const auto& c : cases) {
        size_t at = 0;
        uint32_t bits = 12345;
        const MidiParse read = GatherMidiVarLen(
            [&](uint8_t& byte) {
                if (at == c.bytes.size())
                    return false;
                byte = c.bytes[at++];
                return true;
            },
            bits);
        EXPECT_EQ(read, c.read) << c.bits;
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(at, static_cast<size_t>(c.taken)) << "no byte past the number is read";
    }
}

} // namespace
