#pragma once
// File kinds: recognised from the first bytes of a file, refined for chunk files by the census of their chunk ids,
// and otherwise by a graphic sniffer and the file's extension. The kind lives in the file context's type field.

#include <cstdint>

struct MENSORFILE;

namespace FileKind {
constexpr int32_t Score = 1;
constexpr int32_t PlaybackList = 2;
constexpr int32_t Clip = 3;
constexpr int32_t Library = 4;
constexpr int32_t Transport = 5;
constexpr int32_t MidiSettings = 6;
constexpr int32_t Chunks9And10 = 7;
constexpr int32_t ScoreWithoutEntries = 8;
constexpr int32_t Unknown = 9;
constexpr int32_t MidiFile = 10;
constexpr int32_t OldBlockFormat = 11;
constexpr int32_t TransportLower = 12;
constexpr int32_t Chunk14 = 23;
constexpr int32_t Lesson = 26;
constexpr int32_t Worksheet = 27;
constexpr int32_t Assessment = 29;
constexpr int32_t Practice = 30;
constexpr int32_t PracticeWithAssessment = 31;
constexpr int32_t XmlBridge = 32;
constexpr int32_t Bitmap = 64;
} // namespace FileKind

// XmlBridge when the bytes begin with an XML declaration ("<?xm", case-sensitive, in UTF-8 or UTF-16 with or
// without a byte-order mark), else Unknown: an XML file that no other test knew goes to the XML import.
int32_t XmlFileKind(const uint8_t* bytes, int32_t count);

// Media kinds are known in advance: a kind test handed one keeps it without reading the file.
bool IsMediaFileKind(int32_t kind);

// Chunk ids of the program's chunk files.
namespace ChunkId {
constexpr uint16_t OthersPlain16 = 1;
constexpr uint16_t DetailsPlain16 = 2;
constexpr uint16_t EntriesPlain = 3;
constexpr uint16_t TextsPlain = 4;
constexpr uint16_t OthersImploded16 = 15;
constexpr uint16_t DetailsImploded16 = 16;
constexpr uint16_t EntriesImploded = 17;
constexpr uint16_t TextsImploded = 18;
constexpr uint16_t GraphicFiles = 19;
constexpr uint16_t OthersZlib16 = 20;
constexpr uint16_t DetailsZlib16 = 21;
constexpr uint16_t Entries = 22;
constexpr uint16_t Texts = 23;
constexpr uint16_t OthersPlain = 24;
constexpr uint16_t DetailsPlain = 25;
constexpr uint16_t Others = 26;
constexpr uint16_t Details = 27;
constexpr uint16_t WorksheetText = 28;
constexpr uint16_t PresetFiles = 29;
// Ids the census remembers lie below this.
constexpr uint16_t CensusLimit = 30;
} // namespace ChunkId

// The recognizer of picture files that the placed graphics register at start-up: the kind of a file from its first
// 32 bytes and its name (Unknown when it is no picture). Until one is registered no file is a picture.
using GraphicKindRecognizer = int32_t (*)(const MENSORFILE& file, const uint8_t* bytes, int32_t count);
GraphicKindRecognizer SetGraphicKindRecognizer(GraphicKindRecognizer recognizer);

// The kind from the first bytes (32 of them, or the whole of a shorter file); 0 when found, MensorError::UnknownKind
// when the kind stays unknown.
int IdentifyFileKind(const uint8_t* bytes, int32_t count, int32_t& kind);
// The full test of an open file; kind is preset by the caller (Unknown when it knows nothing). Stores the kind in
// the file's type field and the status in its last-error field; the position is 0 afterwards. An empty file gives
// MensorError::EmptyFile, a score file that ends inside its header MensorError::Damaged.
int DetermineFileType(MENSORFILE& file, int32_t& kind);
// The census of a file whose first bytes say binary score file: 0, NewerVersion, Damaged or a read or seek error.
int ClassifyChunkFile(MENSORFILE& file, int32_t& kind);
// The extension table; no match leaves the kind as it was.
void KindFromExtension(const MENSORFILE& file, int32_t& kind);
// True when the file's name ends as a Standard MIDI File's does (.mid or .midi, in either case).
bool HasMidiFileName(const MENSORFILE& file);
// The 32-byte type text heading a binary file of the kind.
const char* GetFileKindText(int32_t kind);
// 0, the open or close error, or MensorError::WrongKind when the test failed or found another kind than expected.
int CheckFileKind(MENSORFILE& file, bool useExpected, int32_t expectedKind);
