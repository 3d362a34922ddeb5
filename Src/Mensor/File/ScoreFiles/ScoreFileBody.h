#pragma once
// The chunk stream after the header of a binary score file: Others and Details records, entries and texts as
// zlib-compressed sections with the CRC-32 of their uncompressed bytes, embedded graphic files, preset files and
// the worksheet text.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

struct CHUNKHEADER;
struct MENSORFILE;
class SCOREFILEHEADER;

// Bytes of a compressed section's payload before the stream: the CRC-32 of the uncompressed content.
constexpr int32_t kSectionCheckSize = 4;
// Bytes read from the file per call while a section is decompressed.
constexpr int32_t kInflateReadSize = 12596;
// What all compressed sections of one file may inflate to together: at most kMaxInflateRatio times the file's
// length (never less than kMinInflateBudget), and never more than kMaxInflatedBytes.
constexpr int64_t kMaxInflateRatio = 256;
constexpr int64_t kMinInflateBudget = 64 << 20;
constexpr int64_t kMaxInflatedBytes = 1024 << 20;
int64_t InflateBudgetForFile(int32_t fileLength);

// The next chunk head of the stream after the header, read at position (the file's length given): 0 with the head,
// whose id is the end marker's at the end of the stream; MensorError::Damaged for a head cut short, a length below
// the head's or past the end of the file, and for a stream that stops without the end marker the header says it has
// (files of earlier releases simply end after their last chunk); or a read error.
int ReadStreamChunkHead(MENSORFILE& file, const SCOREFILEHEADER& header, int32_t position, int32_t fileLength,
                        CHUNKHEADER& head);
// Reads the chunk stream of an open score file into the current document, which it empties first, then brings
// the records to the current layout (the upgrade's status window over the owner when showStatus is set, kept
// until the user closes it with wait). 0 or an engine error. A read that skipped records without a tag or of the tags
// that are never written, chunks no reader takes or bytes after the end of the stream succeeds with
// MensorError::PartsLeftOut in the file's last error, and tells the user so. A second record of one key is damage.
int ReadScoreFileBody(MENSORFILE& file, SCOREFILEHEADER& header, HWND owner = nullptr, bool showStatus = false,
                      bool wait = false);
// What follows a successful read: the default-font table completed and written back, the lyric texts' font
// commands, the character sets of the font names and the program's font numbers.
void FinishReadDocument();
// The sections in their order, each stopping the save at its first error, then the end marker.
int WriteScoreFileBody(MENSORFILE& file);

int WriteWorksheetChunk(MENSORFILE& file);
int WriteOthersSection(MENSORFILE& file);
int WriteDetailsSection(MENSORFILE& file);
int WriteEntriesSection(MENSORFILE& file);
int WriteTextsSection(MENSORFILE& file);
int WriteGraphicFilesChunk(MENSORFILE& file);
int WritePresetFilesChunk(MENSORFILE& file);

// Whether a page graphic, a measure graphic or a shape graphic names the graphic file.
bool IsGraphicFileUsed(uint16_t id);
// Moves the graphic files that nothing names behind the used ones, so that the used ones keep their numbers when
// only they are written; whether a placed graphic was changed.
bool PackGraphicFiles();

// The text section's content: every text as its heading with the number, the text and "^end".
std::string FormatTextSection();
