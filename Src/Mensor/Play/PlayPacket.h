#pragma once
// The timed play event of a performance: when (score time in MDUR from the start of the performance), for which
// staff and output route, and what. The same 24 bytes are written into recorded-performance files.

#include "Mensor/Util/ScvList.h"

#include <cstdint>

#pragma pack(push, 1)
struct PLAYPACKET {
    int32_t time = 0;
    int16_t staff = 0;
    int16_t sourceKey = 0;
    uint16_t layerKey = 0xFFFE;
    int16_t route = 0;
    uint8_t kind = 0;
    uint8_t count = 0;
    int16_t value1 = 0;
    int16_t value2 = 0;
    int16_t value3 = 0;
    int16_t value4 = 0;
    uint16_t flags = 0;

    // The int32 at offset 14 (value1, value2) and at offset 16 (value2, value3).
    int32_t Long14() const;
    void SetLong14(int32_t value);
    int32_t Long16() const;
    void SetLong16(int32_t value);
    uint16_t ValueMode() const;
    bool LateDelivery() const;
};
#pragma pack(pop)
static_assert(sizeof(PLAYPACKET) == 24, "a play packet is 24 bytes");

namespace PlayPacketKind {
inline constexpr uint8_t PP_TEMPO = 1;
inline constexpr uint8_t PP_KEYVELOCITY = 2;
inline constexpr uint8_t PP_TRANSPOSE = 3;
inline constexpr uint8_t PP_RAWMIDI = 4;
inline constexpr uint8_t PP_CHANNEL = 5;
inline constexpr uint8_t PP_RESOUND = 6;
inline constexpr uint8_t PP_TEMPOON = 7;
inline constexpr uint8_t PP_TEMPOOFF = 8;
inline constexpr uint8_t PP_TEMPOCHANGE = 10;
inline constexpr uint8_t PP_MEASURE = 11;
inline constexpr uint8_t PP_CALLBACK = 12;
// Three bytes of a syllable (values 2-4; value 1 set while more of it follows), and a text expression's marker
// (value 1 the expression, value 2 the measure, value 3 its marker code or 0 for the definition's): both only for
// MIDI files.
inline constexpr uint8_t PP_LYRIC = 13;
inline constexpr uint8_t PP_EXPRESSIONMARKER = 15;
inline constexpr uint8_t PP_NOTEOFF = 128;
inline constexpr uint8_t PP_NOTEON = 144;
inline constexpr uint8_t PP_AFTERTOUCH = 160;
inline constexpr uint8_t PP_CONTROLLER = 176;
inline constexpr uint8_t PP_PATCH = 192;
inline constexpr uint8_t PP_PRESSURE = 208;
inline constexpr uint8_t PP_PITCHWHEEL = 224;
inline constexpr uint8_t PP_SYSEX = 240;
} // namespace PlayPacketKind

namespace PlayPacketFlag {
inline constexpr uint16_t kValueModeMask = 0x0003;
inline constexpr uint16_t kRelative = 0;
inline constexpr uint16_t kAbsolute = 1;
inline constexpr uint16_t kPerMille = 2;
inline constexpr uint16_t kSlicePositionMask = 0x3000;
inline constexpr uint16_t kSliceSingle = 0x0000;
inline constexpr uint16_t kSliceFirst = 0x1000;
inline constexpr uint16_t kSliceLast = 0x2000;
inline constexpr uint16_t kSliceMiddle = 0x3000;
inline constexpr uint16_t kExtraCopy = 0x4000;
inline constexpr uint16_t kLateDelivery = 0x8000;
} // namespace PlayPacketFlag

// The time that ends a packet stream; the source key of a packet that never plays; the layer key that is never
// filtered.
inline constexpr int32_t kPlayPacketEndTime = 0x7FFFFFFF;
inline constexpr int16_t kNeverPlayedSource = 0x7FFF;
inline constexpr uint16_t kUnfilteredLayer = 0xFFFF;
inline constexpr uint8_t kPlayPacketMaxCount = 4;
inline constexpr int kSysexSliceBytes = 4;

// The growable list of packets built in bulk; split system-exclusive messages take their common fields from the
// template packet.
class PLAYPACKET_LIST : public SCVLIST<PLAYPACKET> {
public:
    ~PLAYPACKET_LIST() override;
    // One packet per slice of four bytes (a length of 0 still gives one slice).
    void AddSysex(const uint8_t* bytes, int length);
    void SetTemplate(const PLAYPACKET& packet);
    void ClearTemplate();

    uint8_t hasTemplate = 0;
    PLAYPACKET templatePacket;
};
