/*
 * Packs 32-bit values into pairs of a packet's 16-bit fields and splits system-exclusive messages
 * into packets of at most four bytes. Long14 and Long16 share value2, so a packet can hold only
 * one of the two at a time.
 */
#include "Mensor/Play/PlayPacket.h"

#include <cstring>

int32_t PLAYPACKET::Long14() const {
    // The low half is in value1: 0x5678 and 0x1234 give 0x12345678. Going through uint16_t stops a
    // negative low half from spreading its sign over the high half.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(value1)) |
                                static_cast<uint32_t>(static_cast<uint16_t>(value2)) << 16);
}

void PLAYPACKET::SetLong14(int32_t value) {
    value1 = static_cast<int16_t>(value & 0xFFFF);
    value2 = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
}

int32_t PLAYPACKET::Long16() const {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(value2)) |
                                static_cast<uint32_t>(static_cast<uint16_t>(value3)) << 16);
}

void PLAYPACKET::SetLong16(int32_t value) {
    value2 = static_cast<int16_t>(value & 0xFFFF);
    value3 = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
}

uint16_t PLAYPACKET::ValueMode() const {
    return flags & PlayPacketFlag::kValueModeMask;
}

bool PLAYPACKET::LateDelivery() const {
    return (flags & PlayPacketFlag::kLateDelivery) != 0;
}

PLAYPACKET_LIST::~PLAYPACKET_LIST() {
    SetSize(0);
}

void PLAYPACKET_LIST::SetTemplate(const PLAYPACKET& packet) {
    // Copied, so later changes to the caller's packet do not reach the slices.
    templatePacket = packet;
    hasTemplate = 1;
}

void PLAYPACKET_LIST::ClearTemplate() {
    hasTemplate = 0;
}

void PLAYPACKET_LIST::AddSysex(const uint8_t* bytes, int length) {
    using namespace PlayPacketFlag;
    // Rounds up: 9 bytes give 3 slices holding 4, 4 and 1.
    const int slices = (length - 1) / kSysexSliceBytes + 1;
    for (int i = 0; i < slices; ++i) {
        PLAYPACKET packet = hasTemplate ? templatePacket : PLAYPACKET{};
        uint16_t position = kSliceSingle;
        if (i == 0 && slices > 1)
            position = kSliceFirst;
        else if (i > 0 && i < slices - 1)
            position = kSliceMiddle;
        else if (i > 0)
            position = kSliceLast;
        // Only the position bits are replaced; other flags from the template survive.
        packet.flags = static_cast<uint16_t>((packet.flags & ~kSlicePositionMask) | position);
        int16_t* values[kSysexSliceBytes] = {&packet.value1, &packet.value2, &packet.value3, &packet.value4};
        uint8_t copied = 0;
        for (int k = 0; k < kSysexSliceBytes; ++k) {
            const int at = i * kSysexSliceBytes + k;
            if (at >= length)
                break;
            *values[k] = bytes[at];
            ++copied;
        }
        packet.count = copied;
        Append(packet, false);
    }
}
