#pragma once
// Track set-up files: a whole set of staff set-up records of a MIDI import, saved and read back. The binary form
// (the engine's chunk file, one chunk of records) is written; it and the raw form of earlier releases (a record
// count, then the records) are read. Percussion settings and first channels are not kept.

#include <cstdint>

class ENCODETEXT_DATA;
class MidiFile;
struct MENSORFILE;

inline constexpr uint16_t kTrackSetupChunkId = 12;
inline constexpr uint32_t kTrackSetupFileVersion = 0x11000292;
// The stored part of a record, after its int16 index.
inline constexpr int kTrackSetupRecordBytes = 1188;

// Writes every existing record of the file into an open, empty target; 0 or the first failing write's error.
int WriteTrackSetupFile(const MidiFile& midi, MENSORFILE& target);
// Reads an open source: MensorError::UnknownKind for a file of another kind (the records stay); otherwise every
// record is deleted first and each record read replaces the one of its index. Staff names of a binary file whose
// header records the other platform's text are converted to this platform's code page (cut to 95 bytes), counted
// in report when one is given. 0, or the error that ended the reading (MensorError::Damaged for a record whose values
// no record holds); the records read before it remain.
int ReadTrackSetupFile(MidiFile& midi, MENSORFILE& source, ENCODETEXT_DATA* report = nullptr);
