#pragma once
// The score records the expressive-playback plug-in reads and writes through the plug-in API, by tag, key and
// layout version: records cut into 12-byte chunks, the measure record and its repeat marks, the staves,
// the document's playback values and swing.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/StyledString.h"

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

// The fixed byte size of a tag's records in the layout; 0 for a tag of no fixed size.
int32_t RecordSize(uint32_t tag, uint32_t version);
// The 12-byte incidents (k, 0), (k, 1), ... up to the first missing one, into an empty block: the byte count (0 when
// there is none, or when the block already holds bytes, which are left as they are).
int32_t LoadMultiIncident(uint32_t tag, int16_t cmper, std::vector<uint8_t>& block);
// Stored as incidents (k, i) of 12 bytes, the last padded with zeros; nothing for no bytes.
bool SaveMultiIncident(uint32_t tag, int16_t cmper, const std::vector<uint8_t>& bytes);
// Every incident of the cmper that loads, deleted from the last down to incident 0.
void DeleteAllIncidents(uint32_t tag, int16_t cmper);
// For incidents 0 to 170 of 'otDC': the six words of incident i at 6i..6i+5; a 0 at 6i of the first missing one.
inline constexpr int kSixWordIncidents = 171;
void LoadSixWordIncidents(int16_t cmper, int16_t (&words)[kSixWordIncidents * 6]);

// The 26-byte measure record; false when it does not load.
bool LoadMeasureSpec(int16_t measure, uint8_t (&spec)[26]);
bool SaveMeasureSpec(int16_t measure, const uint8_t (&spec)[26]);
// 1 backward repeat, -1 forward repeat, -2 text repeats, else 0 (also when the measure does not load).
int16_t LoadRepeatMark(int16_t measure);
// The record accessors' name of the same reading.
inline int16_t MeasureRepeatKind(int16_t measure) {
    return LoadRepeatMark(measure);
}
bool MeasureHasForwardRepeat(int16_t measure);
// The measure a backward repeat at the end of the measure plays again from, by the repeat's jump: the nearest
// forward repeat at or before it (measure 1 when none), the measure it names, or the one it counts back to; 0 when
// the measure has no backward repeat or its repeat ends the piece or is not played.
int16_t RepeatTargetMeasure(int16_t measure);
// The highest slot from 1 that holds a staff.
int16_t StaffCount();
// The end measure of the host's playback preferences; 0x7FFF means the end of the document.
int16_t PlaybackEndMeasure();
// The document's swing (MDUR, the first word of 'ot36'); 0 without the record.
int16_t LoadOther36();
void SaveOther36(int16_t swing);
// The document's playback preference record (104 bytes); false when the host does not give it.
bool LoadPlaybackPrefs(int16_t (&words)[52]);
// The document's playback option that leaves the score's own markings of measure 1 as they stand (byte 78 of the
// playback preference record).
bool PlaybackPrefsFlag();
// Of the host's playback preferences: with `start`, 1 when playback starts from the selection (word 5), else its
// start measure (word 4); otherwise word 6. 0 without the record.
int16_t PlaybackPrefValue(bool start);
// The first word of the document's file-info record 10; 0 without it.
int16_t LoadFileInfoWord();
// The level a staff plays at before its first dynamic mark: the document's default dynamic level, or the host's
// own default when the document gives none that plays.
int16_t DefaultDynamicLevel();
// The value word of a note's detail record; 0 without one.
int16_t LoadNoteDetail(int32_t entry, int16_t noteId);
// The record accessors' name of the same reading.
inline int16_t LoadEntryNoteDetail(int32_t entry, int16_t noteId) {
    return LoadNoteDetail(entry, noteId);
}
void SaveEntryNoteDetail(int32_t entry, int16_t firstWord, int16_t noteId, int16_t secondWord);

// A staff's measure as its frame-holder record gives it: the clef and the frame of each layer.
struct FrameHolder {
    int16_t clef = 0;
    int16_t flags = 0;
    int16_t layerFrames[4] = {};
};
// Copies the record into `holder` (when given) when it loads; true when any of the four layers has a frame.
bool LoadFrameHolder(int16_t staff, int16_t measure, FrameHolder* holder);
// The record's clef; -1 without the record.
int16_t FrameHolderClef(int16_t measure, int16_t staff);

// The staff record in its 114-byte layout; its last twelve bytes (two range points) are cleared before a load.
inline constexpr int32_t kStaffRecordBytes = 114;
struct StaffRecordBuffer {
    uint8_t bytes[kStaffRecordBytes] = {};
};
// The staff when its record loads, else -1.
int16_t StaffSpecForStaff(int16_t staff, StaffRecordBuffer& record);
// The first word of the staff-group record ('otMx') of the keys; 0 without it.
int32_t GroupRecordFirstWord(int32_t key1, int32_t key2);
// The current document's file name without its folders; empty for a document without a file.
std::string DocumentFileName();
// The value with the document's offset of the kind added (0 above the staff, 1 below); the value alone for other
// kinds or without the record.
struct DocumentOffset {
    int16_t kind = 0;
    int16_t value = 0;
};
int16_t AddDocumentOffset(const DocumentOffset& offset);
// A new 10-byte 'dtME' record under the key.
bool CreateTenByteDetail(const void* record, const int16_t (&key)[4]);

// The text record of the number (8-bit, cut at its first zero); true when it is not empty.
bool LoadTextRecord(int16_t number, DynString& text, uint32_t tag);
// The same text in UTF-16 into a styled text; true when it was read.
bool LoadWideTextRecord(int16_t number, StyledString& text, uint32_t tag);
// The text number of a text block (its 26-byte definition copied into `definition`); 0 without it.
int16_t TextBlockTextNumber(int16_t block, uint8_t (&definition)[26]);
bool LoadTextBlockText(int16_t block, DynString& text, uint32_t tag);
bool LoadTextBlockWideText(int16_t block, StyledString& text, uint32_t tag);
// An expression assignment made in a measure (the measure record then says it holds expressions): attached to a
// staff ('SODY'), or to the measure with the staff word among its flags ('otDY').
struct ExpressionAssignment {
    int16_t id = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t staffWord = 0;
    int16_t value = 0;
    uint16_t flags = 0;
    bool staffAttached = true;
};
// Nothing for an id of 0; true when the host made the assignment.
bool AddExpressionAssignment(const ExpressionAssignment& assignment);

// A text block's text as the keyword matching reads it: loaded in UTF-16, its caret commands left out, in 8-bit
// bytes (Latin-1 when every character fits, else the ANSI page); empty without it.
std::string TextBlockMatchText(int16_t block);
// The weighted checksum of a shape's data ('SOSD') when it is larger than 45 bytes and its 'otSD' record starts
// with a non-zero byte; else 0.
double ShapeDataChecksum(int16_t shape);
// What identifies a shape's drawing: the weighted checksum of its record (its header, instruction list and
// operands, ShapeDataChecksum); 0 when the shape cannot be loaded or is empty.
double ShapeSignature(int16_t shape);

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
