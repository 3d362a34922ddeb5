// Play packets: the default packet, list growth, the 32-bit values, and system-exclusive messages split into
// slices of four bytes.
#include "Mensor/Play/PlayPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint16_t SlicePosition(const PLAYPACKET& p) {
    return p.flags & PlayPacketFlag::kSlicePositionMask;
}

} // namespace

// Comparing the raw 24 bytes also catches stray values in gaps between fields. Apart from
// layerKey, each byte of a default packet is zero; layerKey is 0xFFFE, stored low byte first as FE
// FF at offsets 8 and 9.
TEST(PlayPacketTest, GrownListsHoldDefaultPackets) {
    SCVLIST<PLAYPACKET> list;
    ASSERT_TRUE(list.SetSize(3, true));
    uint8_t expected[sizeof(PLAYPACKET)] = {};
    expected[8] = 0xFE; // layerKey
    expected[9] = 0xFF;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&list[i], expected, sizeof expected), 0) << i;
}

// The two 32-bit views share value2: Long14 spans value1 and value2, Long16 spans value2 and
// value3. Setting one therefore overwrites half of the other.
TEST(PlayPacketTest, LongValuesOverlapTheWords) {
    PLAYPACKET p;
    p.SetLong14(-2);
    // -2 is 0xFFFFFFFE, so the low word 0xFFFE reads as -2 and the high word 0xFFFF as -1.
    EXPECT_EQ(p.value1, -2);
    EXPECT_EQ(p.value2, -1);
    EXPECT_EQ(p.Long14(), -2);
    p.SetLong16(0x12345678);
    EXPECT_EQ(p.value2, 0x5678);
    EXPECT_EQ(p.value3, 0x1234);
    EXPECT_EQ(p.Long16(), 0x12345678);
    uint8_t bytes[24];
    std::memcpy(bytes, &p, sizeof p);
    // The value starts at byte 16 with its lowest byte, so 0x12345678 lies there as 78 56 34 12.
    EXPECT_EQ(bytes[16], 0x78);
    EXPECT_EQ(bytes[19], 0x12);
}

// A message takes one packet per started group of four bytes, so 9 bytes give 4 + 4 + 1. An empty
// message still gives one packet, a single slice with count 0.
TEST(PlayPacketTest, SysexSlices) {
    using namespace PlayPacketFlag;
    const uint8_t message[9] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    struct Case {
        int length;
        std::vector<uint8_t> counts;
        std::vector<uint16_t> positions;
    } cases[] = {{9, {4, 4, 1}, {kSliceFirst, kSliceMiddle, kSliceLast}},
                 {4, {4}, {kSliceSingle}},
                 {5, {4, 1}, {kSliceFirst, kSliceLast}},
                 {0, {0}, {kSliceSingle}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        PLAYPACKET_LIST list;
        list.AddSysex(message, c.length);
        // This must stop the test on a mismatch, because the loop below indexes counts and
        // positions by the list's size.
        ASSERT_EQ(list.GetSize(), static_cast<int>(c.counts.size()));
        for (int i = 0; i < list.GetSize(); ++i) {
            EXPECT_EQ(list[i].count, c.counts[i]);
            EXPECT_EQ(SlicePosition(list[i]), c.positions[i]);
            EXPECT_EQ(list[i].kind, 0);
            EXPECT_EQ(list[i].layerKey, 0xFFFE);
        }
    }
    PLAYPACKET_LIST list;
    list.AddSysex(message, 9);
    // The second slice holds message bytes 4 to 7, 00 00 7E 00, one byte to each value; the third
    // holds only F7.
    EXPECT_EQ(list[1].value1, 0x00);
    EXPECT_EQ(list[1].value3, 0x7E);
    EXPECT_EQ(list[2].value1, 0xF7);
    EXPECT_EQ(list[0].value1, 0xF0); // zero-extended
}

TEST(PlayPacketTest, SysexSlicesKeepTheTemplate) {
    PLAYPACKET model;
    model.time = 4096;
    model.staff = 2;
    model.route = 9;
    model.kind = PlayPacketKind::PP_SYSEX;
    // The template carries a slice position of its own, which AddSysex has to replace: six bytes
    // make a first and a last slice, never a middle one. The other two flags must survive.
    model.flags = PlayPacketFlag::kAbsolute | PlayPacketFlag::kSliceMiddle | PlayPacketFlag::kLateDelivery;
    model.value3 = 0x33;
    model.value4 = 0x55;
    PLAYPACKET_LIST list;
    list.SetTemplate(model);
    const uint8_t message[6] = {1, 2, 3, 4, 5, 6};
    list.AddSysex(message, 6);
    ASSERT_EQ(list.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].time, 4096);
        EXPECT_EQ(list[i].staff, 2);
        EXPECT_EQ(list[i].route, 9);
        EXPECT_EQ(list[i].kind, PlayPacketKind::PP_SYSEX);
        EXPECT_EQ(list[i].flags & ~PlayPacketFlag::kSlicePositionMask,
                  PlayPacketFlag::kAbsolute | PlayPacketFlag::kLateDelivery);
    }
    EXPECT_EQ(list[0].flags & PlayPacketFlag::kSlicePositionMask, PlayPacketFlag::kSliceFirst);
    EXPECT_EQ(list[1].flags & PlayPacketFlag::kSlicePositionMask, PlayPacketFlag::kSliceLast);
    // The second slice has two bytes, 5 in value1 and 6 in value2.
    EXPECT_EQ(list[1].value2, 6);
    EXPECT_EQ(list[1].value3, 0x33); // past the message: the template's value stays
    EXPECT_EQ(list[1].value4, 0x55);
}
