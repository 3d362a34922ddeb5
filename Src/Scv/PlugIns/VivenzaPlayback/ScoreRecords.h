#pragma once
// The score records the expressive-playback plug-in reads and writes through the plug-in API, by tag, key and
// layout version: records cut into 12-byte chunks, the measure record and its repeat marks, the staves,
// the document's playback values and swing.

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

inline constexpr int32_t kChunkBytes = 12;
// The playback kinds of expression definitions (the low byte of their flag) that playback follows.
inline constexpr int16_t kTempoKind = 1, kKeyVelocityKind = 2;
// The smart shape types of a glissando and of a tablature slide.
inline constexpr int16_t kGlissandoShape = 25, kSlideShape = 26;

#pragma pack(push, 1)
// A tempo change ('otAC'): form bit 0 makes the value a per-mille share of the tempo before it.
struct TempoRecord {
    int32_t position;
    int32_t value;
    int16_t resolution;
    uint16_t form;
};
// A MIDI expression ('dtME') of a staff's measure.
struct MidiExpressionRecord {
    int32_t position;
    int16_t status, data1, data2;
};
#pragma pack(pop)
static_assert(sizeof(TempoRecord) == 12 && sizeof(MidiExpressionRecord) == 10);

namespace TempoForm {
inline constexpr uint16_t kRelative = 0x0001;
// Written by a run: a later run does not take it for the user's own tempo change.
inline constexpr uint16_t kByRun = 0x8000;
} // namespace TempoForm
// A status with this bit is an expression a run wrote; the host plays the low byte.
inline constexpr uint16_t kStatusByRun = 0x8000;

// Incident `incident` of a measure's tempo records, or of a staff's MIDI expressions in a measure.
bool LoadTempoRecord(int16_t measure, int16_t incident, TempoRecord& record);
bool LoadMidiExpression(int16_t staff, int16_t measure, int16_t incident, MidiExpressionRecord& record);
// The records of a measure that the user made (no run wrote them), in their order.
std::vector<TempoRecord> UserTempoRecords(int16_t measure);
std::vector<MidiExpressionRecord> UserMidiExpressions(int16_t staff, int16_t measure);
bool SaveTempoRecord(int16_t measure, int16_t incident, const TempoRecord& record);
bool AppendMidiExpression(int16_t staff, int16_t measure, const MidiExpressionRecord& record);

// The chunks (k, 0), (k, 1), ... up to the first missing one; empty when there is none.
std::vector<uint8_t> LoadChunkedRecord(uint32_t tag, int16_t key);
// Stored as chunks under (k, i), the last padded with zeros.
bool SaveChunkedRecord(uint32_t tag, int16_t key, const std::vector<uint8_t>& bytes);
void DeleteChunkedRecord(uint32_t tag, int16_t key);

// The 26-byte measure record; false when it does not load.
bool LoadMeasureSpec(int16_t measure, uint8_t (&spec)[26]);
bool SaveMeasureSpec(int16_t measure, const uint8_t (&spec)[26]);
// 1 backward repeat, -1 forward repeat, -2 text repeats, else 0 (also when the measure does not load).
int16_t LoadRepeatMark(int16_t measure);
// The measure a backward repeat at the end of the measure plays again from, by the repeat's jump: the nearest
// forward repeat at or before it (measure 1 when none), the measure it names, or the one it counts back to; 0 when
// the measure has no backward repeat or its repeat ends the piece or is not played.
int16_t RepeatTargetMeasure(int16_t measure);
// The highest slot from 1 that holds a staff.
int16_t StaffCount();
// The end measure of the host's playback preferences; 0x7FFF means the end of the document.
int16_t PlaybackEndMeasure();
// The document's swing (MDUR); 0 without the record.
int16_t DocumentSwing();
void SetDocumentSwing(int16_t swing);
// The document's playback preference record (104 bytes); false when the host does not give it.
bool LoadDocumentPlaybackRecord(int16_t (&words)[52]);
// The document's playback option that leaves the score's own markings of measure 1 as they stand (byte 78 of the
// playback preference record).
bool IsScoreOptionSet();
// The level a staff plays at before its first dynamic mark: the document's default dynamic level, or the host's
// own default when the document gives none that plays.
int16_t DefaultDynamicLevel();
// The value word of a note's detail record; 0 without one.
int16_t LoadNoteDetail(int32_t entry, int16_t chordIndex);

// True when any of the first four layers of the staff's measure has a frame (with `layer` 0-3, that layer).
bool LayerFrames(int16_t staff, int16_t measure, int layer = -1);

// The little-endian 16-bit word at the byte offset of a record.
int16_t WordAt(const uint8_t* bytes, size_t at);

// Folder kinds of the host's paths.
namespace HostPath {
inline constexpr uint32_t kProgramFile = 12;
inline constexpr uint32_t kUserData = 15;
} // namespace HostPath
// The host's path of the kind; empty when the host gives none.
std::u16string HostFolder(uint32_t kind);

} // namespace vzp
