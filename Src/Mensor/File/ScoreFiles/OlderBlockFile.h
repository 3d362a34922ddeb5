#pragma once
// The block format that predates the chunk stream: 512-byte blocks holding a first block, the Others and Details
// sections of 16-byte records, the older entry records and two text blocks.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MENSORFILE;
class SCOREFILEHEADER;

constexpr int32_t kOldBlockSize = 512;
// The byte of the first block that the upgrade takes as its old-file flags.
constexpr int kOldBlockFlagsByte = 129;
// Bytes of an older entry record, and of a section's head {uint32 block count, uint32 second word}.
constexpr int32_t kOlderEntrySize = 32;
constexpr int32_t kOldSectionHeadSize = 8;

// Reads the whole file into the current document, which it empties first, and upgrades it; the header takes the
// text-encoding marker. 0 or an engine error: MensorError::Damaged for counts and lengths the file cannot hold.
int ReadBlockFile(HWND owner, MENSORFILE& file, SCOREFILEHEADER& header, bool showStatus, bool wait);
