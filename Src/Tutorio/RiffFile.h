#pragma once
// Descend, ascend and create-chunk access to RIFF (little-endian sizes) and RIFX (big-endian sizes) files with
// LIST sub-forms over the practice library's file object; one chunk's data can be held in a moveable block.

#include "Tutorio/MemBlock.h"
#include "Tutorio/TutorioFile.h"

#include <cstdint>

namespace Tutorio {

struct RiffChunkInfo {
    uint32_t id = 0;         // first character in the most significant byte
    uint32_t size = 0;       // of the data, without the head and a pad byte
    uint32_t formType = 0;   // RIFF, RIFX and LIST chunks
    uint32_t dataOffset = 0; // file position after the size field
    uint32_t flags = 0;
};
static_assert(sizeof(RiffChunkInfo) == 20, "five 32-bit fields");

enum : uint32_t {
    // Bits 0-3 not 0: no pad byte for this chunk.
    kRiffNoPadMask = 0x0000000F,
    kRiffDirty = 0x10000000,
    kRiffLittleEndian = 0x20000000,
    // Descend and Ascend flags.
    kRiffHold = 0x01,
    kRiffFindChunk = 0x10,
    kRiffFindRiff = 0x20,
    kRiffFindList = 0x40,
    // CreateChunk flags.
    kRiffCreateRiff = 0x20,
    kRiffCreateList = 0x40,
};

enum RiffError : int32_t {
    kRiffOk = 0,
    kRiffNoInfoToWrite = 262,
    kRiffNoInfoToRead = 263,
    kRiffNotFound = 265,
};

constexpr uint32_t RiffId(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}
constexpr uint32_t kRiffIdRIFF = RiffId('R', 'I', 'F', 'F');
constexpr uint32_t kRiffIdRIFX = RiffId('R', 'I', 'F', 'X');
constexpr uint32_t kRiffIdLIST = RiffId('L', 'I', 'S', 'T');

class RiffFile {
public:
    // The file stays the caller's and stays open; its length is taken now.
    explicit RiffFile(File* file);
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;
    ~RiffFile();

    // A chunk whose size reaches past its parent or the file is taken as ending there.
    int32_t Descend(RiffChunkInfo* info, const RiffChunkInfo* parent, uint32_t flags);
    int32_t Ascend(RiffChunkInfo* info, uint32_t flags);
    int32_t CreateChunk(RiffChunkInfo* info, uint32_t flags);

    int32_t Read(void* buffer, int32_t n);
    int32_t Write(const void* data, int32_t n);
    int32_t Tell() const;
    bool Seek(int32_t offset);
    bool SeekRelative(int32_t offset);
    bool WriteSize(uint32_t v);
    bool WriteId(uint32_t v);
    // MIDI variable-length numbers (Tutorio/MidiVarLen.h): a value above 0x0FFFFFFF is not written (false); a
    // number that runs on past four bytes or past the end reads as 0.
    bool WriteVarLen(uint32_t v);
    uint32_t ReadVarLen();
    // Holds at most the bytes the file still has.
    bool HoldChunk(const RiffChunkInfo& info);

    bool IsHolding() const { return heldData != nullptr; }
    bool IsLittleEndian() const { return littleEndian != 0; }

private:
    void DropHeld();
    bool ReadNumber(uint32_t& v, bool mostSignificantFirst);

    File* file;
    int32_t fileLength;
    uint8_t littleEndian = 0;
    MemBlock held{nullptr, false};
    int32_t heldLength = 0;
    int32_t readPos = 0;
    uint8_t* heldData = nullptr;
};

} // namespace Tutorio
