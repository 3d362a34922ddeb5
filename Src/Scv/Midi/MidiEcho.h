#pragma once
// MIDI echo (thru): the output channel of each echoed input packet by the echo mode, and the translation of
// percussion keys from the input port's percussion map to the map of the staff that plays on the output channel.
// The channel tables are arrays of atomic bytes; the percussion tables are rebuilt whole and published in one
// atomic step, so the driver's MIDI-in and timer threads never read a table while it is built.

#include "Mensor/MidiDriver/MidiPacket.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace EchoMode {
inline constexpr int32_t kOff = 0;
inline constexpr int32_t kTable = 1;
inline constexpr int32_t kSameChannel = 2;
inline constexpr int32_t kFollowStaff = 3;
inline constexpr int32_t kFixedChannel = 4;
} // namespace EchoMode

inline constexpr int32_t kNoPercussionMap = -1;
inline constexpr int32_t kPortHasNoInputMap = -2;
inline constexpr uint8_t kNoOutputKey = 255;
inline constexpr int kPercussionKeys = 128;

int16_t GetEchoChannel(int input);
uint8_t GetEchoTableChannel(int index);
void SetEchoTableChannel(int index, uint8_t value);
void SetMidiEchoMode(int32_t mode);
int32_t GetMidiEchoMode();
bool IsMidiEchoOn();
void SetMidiFixedEchoChannel(uint8_t channel);
uint8_t GetMidiFixedEchoChannel();
// Input -1 sets every entry; outputs and inputs of 128 and above are ignored.
void SetFollowEchoChannel(int input, int output);
void RefreshDriverEchoMap();
// The MIDI echo switched: off when on (whatever its mode), else on following the staff being entered; the driver is
// given the new channel map and state.
void ToggleMidiEchoMode();
// The echo follows the staff being entered: the follow entry of an input (-1 every input) becomes the channel on
// which the layer (0-based) of the staff plays at the measure (a layer without a channel changes nothing), and the
// percussion tables are rebuilt for it.
void FollowStaffForEcho(int16_t staff, int16_t measure, int layer, int input);

// What the percussion tables are built from: the document's staves and the percussion maps (their owners answer).
class EchoPercussionSource {
public:
    virtual ~EchoPercussionSource() = default;
    // The percussion map of the staff playing on an output channel, or kNoPercussionMap.
    virtual int32_t OutputMap(int virtChannel) = 0;
    // The percussion input map configured for an input port, or kPortHasNoInputMap.
    virtual int32_t InputMapOfPort(int port) = 0;
    // The note type of a key in a map (0 none), and the key of a note type in a map (kNoOutputKey none).
    virtual int32_t NoteTypeOfKey(int32_t map, int key) = 0;
    virtual uint8_t KeyOfNoteType(int32_t map, int32_t type) = 0;
};

// The percussion tables as the echo reads them.
struct EchoPercussionTables {
    std::array<int32_t, kVirtualChannelCount> outputMap;
    std::array<int32_t, kVirtualChannelCount> inputMap;
    // Per map index: the note type of each key (input maps), the output key of each note type (output maps).
    std::vector<std::pair<int32_t, std::array<int32_t, kPercussionKeys>>> keyTypes;
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, uint8_t>>>> typeKeys;
};

// Rebuilds the tables from the source and publishes them (a null source publishes empty tables).
void BuildEchoPercussionMaps(EchoPercussionSource* source);
const EchoPercussionTables* CurrentEchoPercussionTables();

// The program's echo switch: the driver's echo with the table of GetEchoChannel.
bool ScvEchoMIDI(bool on);

// The echo of an input packet: registered with the driver, and kept under the name that the driver module looks up
// in its host program.
extern "C" int16_t QMCB_GetEchoPacket(MIDIPACKET* packet);
