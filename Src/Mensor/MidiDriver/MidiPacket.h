#pragma once
// The packet of the MIDI driver's queues and the sync options record; both cross the driver module's boundary.

#include <cstdint>

#pragma pack(push, 1)
struct MIDIPACKET {
    uint16_t flags;
    int32_t time;  // due time (output) or arrival time (input), milliseconds of driver time
    int32_t etime; // the score position carried with the packet
    int16_t virtChannel;
    uint8_t dataBytes;
    uint8_t status;
    uint8_t data[6];
};

struct SYNCOPTIONS {
    int16_t hasOffline;
    int16_t beatSource;
    uint8_t spaceTaps;
    int16_t countInTaps;
    int32_t tapRate;
    uint8_t movieSync;
    uint8_t offline;
};
#pragma pack(pop)
static_assert(sizeof(MIDIPACKET) == 20, "a driver packet is 20 bytes");
static_assert(sizeof(SYNCOPTIONS) == 13, "the sync options are 13 bytes");

namespace MidiPacketFlag {
inline constexpr uint16_t kKeepLastEtime = 0x0001;
inline constexpr uint16_t kMovieMarker = 0x0002;
inline constexpr uint16_t kMarkKindMask = 0x3000;
inline constexpr uint16_t kMeasureMark = 0x1000;
inline constexpr uint16_t kAuxiliaryMark = 0x2000;
} // namespace MidiPacketFlag

namespace DriverStatus {
inline constexpr uint8_t kControl = 0x00;
inline constexpr uint8_t kNoteOff = 0x80;
inline constexpr uint8_t kNoteOn = 0x90;
inline constexpr uint8_t kController = 0xB0;
inline constexpr uint8_t kPitchBend = 0xE0;
inline constexpr uint8_t kSystem = 0xF0;
inline constexpr uint8_t kSongPosition = 0xF2;
inline constexpr uint8_t kClock = 0xF8;
inline constexpr uint8_t kStart = 0xFA;
inline constexpr uint8_t kContinue = 0xFB;
inline constexpr uint8_t kStop = 0xFC;
inline constexpr uint8_t kActiveSensing = 0xFE;
inline constexpr uint8_t kMeta = 0xFF;
inline constexpr uint8_t kMetaTempo = 0x51;
inline constexpr uint8_t kMetaMovie = 0x7F;
} // namespace DriverStatus

// Virtual channels: port = value / 16, channel = value mod 16; -1 every channel of every port.
inline constexpr int16_t kAllVirtualChannels = -1;
inline constexpr int kVirtualChannelCount = 128;
// The virtual channel of packets that always ask for approval.
inline constexpr int16_t kApprovalVirtualChannel = 256;

inline uint16_t PacketU16(const MIDIPACKET& p, int at) {
    return static_cast<uint16_t>(p.data[at] | p.data[at + 1] << 8);
}
inline int32_t PacketI32(const MIDIPACKET& p, int at) {
    return static_cast<int32_t>(uint32_t(p.data[at]) | uint32_t(p.data[at + 1]) << 8 | uint32_t(p.data[at + 2]) << 16 |
                                uint32_t(p.data[at + 3]) << 24);
}
inline bool IsMeasureOrAuxMark(const MIDIPACKET& p) {
    return p.status == DriverStatus::kControl && p.dataBytes == 0;
}
inline bool IsTempoMarker(const MIDIPACKET& p) {
    return p.status == DriverStatus::kMeta && p.data[0] == DriverStatus::kMetaTempo && p.data[1] == 0;
}
// The driver's tempo marker: status 0xFF, data 0x51 0x00 and the rate, low byte first (the packet interpreter, the
// playback run and a recorded performance's playback make it the same way).
inline void MakeTempoMarker(MIDIPACKET& event, int32_t rate) {
    event.status = DriverStatus::kMeta;
    event.data[0] = DriverStatus::kMetaTempo;
    event.data[1] = 0;
    for (int i = 0; i < 4; ++i)
        event.data[2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(rate) >> (8 * i));
}
// The tempo of a tap in tap sync (sync mode 4): data 0x51 and the length 3, then the microseconds per quarter note,
// most significant byte first.
inline constexpr uint8_t kTapTempoLength = 3;
inline bool IsTapTempo(const MIDIPACKET& p) {
    return p.status == DriverStatus::kMeta && p.data[0] == DriverStatus::kMetaTempo && p.data[1] == kTapTempoLength;
}
inline int32_t TapTempoMicroseconds(const MIDIPACKET& p) {
    return static_cast<int32_t>(uint32_t(p.data[2]) << 16 | uint32_t(p.data[3]) << 8 | uint32_t(p.data[4]));
}
inline MIDIPACKET TapTempoPacket(int32_t time, int32_t microseconds) {
    MIDIPACKET p{};
    p.time = time;
    p.status = DriverStatus::kMeta;
    p.data[0] = DriverStatus::kMetaTempo;
    p.data[1] = kTapTempoLength;
    p.data[2] = static_cast<uint8_t>(microseconds >> 16);
    p.data[3] = static_cast<uint8_t>(microseconds >> 8);
    p.data[4] = static_cast<uint8_t>(microseconds);
    return p;
}
inline bool IsMovieStartMarker(const MIDIPACKET& p) {
    return p.status == DriverStatus::kMeta && p.data[0] == DriverStatus::kMetaMovie && p.data[1] == 0 &&
           (p.flags & MidiPacketFlag::kMovieMarker);
}
inline bool IsClockMark(const MIDIPACKET& p) {
    return p.status == DriverStatus::kClock && p.data[0] == 1;
}
