#pragma once
// Reader and writer of the nested chunks of RIFF files (little-endian sizes) and IFF files (big-endian
// sizes) over an open kvFile, in the descend/ascend/create model of the multimedia file calls.

#include "Tutorio/kvFile.h"

#include <cstdint>
#include <vector>

namespace kvLib {

struct ChunkInfo {
    uint32_t id = 0;         // four characters, the first in the most significant byte
    uint32_t size = 0;       // data bytes, without the header and the pad byte
    uint32_t formType = 0;   // of a RIFF or LIST chunk
    uint32_t dataOffset = 0; // file position of the first data byte
    uint32_t flags = 0;      // kChunkLittleEndian, kChunkWritten, low 4 bits: 0 = pad to even offsets
};
static_assert(sizeof(ChunkInfo) == 20, "five 32-bit fields");

enum : uint32_t {
    kChunkWritten = 0x10000000,
    kChunkLittleEndian = 0x20000000,
    // Descend search flags and CreateChunk kinds.
    kFindChunk = 0x10,
    kFindRiff = 0x20,
    kFindList = 0x40,
    kCreateRiff = 0x20,
    kCreateList = 0x40,
    // Ascend: discard the read-ahead buffer; Descend: reload it with the chunk found.
    kChunkBuffer = 0x01,
};

enum : int32_t { kChunkOk = 0, kChunkCannotWrite = 262, kChunkCannotSeek = 263, kChunkNotFound = 265 };

class kvChunkFile {
public:
    // Remembers the file and its current size; the file stays the caller's and stays open.
    explicit kvChunkFile(kvFile& file);

    // Finds, from the current position and within the parent, the next chunk that matches the search
    // flags (kFindChunk: the record's id; kFindRiff / kFindList: a RIFF / LIST of the record's form type;
    // 0: any chunk) and enters it. A chunk whose size reaches past its parent or the end of the file
    // is taken as ending there.
    int32_t Descend(ChunkInfo* chunk, const ChunkInfo* parent, uint32_t flags);
    // Leaves the chunk: a written chunk gets its size (and pad byte); the file stands after it.
    int32_t Ascend(ChunkInfo* chunk, uint32_t flags = 0);
    // Writes the header of a new chunk (kCreateRiff / kCreateList also write the form type).
    int32_t CreateChunk(ChunkInfo* chunk, uint32_t flags);

    // Reads the chunk's data into a read-ahead buffer from the current position.
    bool LoadChunkData(const ChunkInfo& chunk);
    int32_t ReadData(void* bytes, int32_t n);
    int32_t WriteData(const void* bytes, int32_t n);
    int32_t Tell() const;
    bool SeekTo(int32_t pos);
    bool SeekBy(int32_t delta);

    // Numbers in the byte order of the chunk last entered or created.
    bool ReadU16(uint16_t& v);
    bool ReadU24(uint32_t& v);
    bool ReadU32(uint32_t& v);
    bool WriteU16(uint16_t v);
    bool WriteU32(uint32_t v);
    // MIDI variable-length numbers (Tutorio/MidiVarLen.h): a value above 0x0FFFFFFF is not written (false); a
    // number that runs on past four bytes or past the end reads as 0.
    uint32_t ReadVarLen();
    bool WriteVarLen(uint32_t value);

    // The names the audio library's readers use.
    int32_t ReadBytes(void* bytes, int32_t n) { return ReadData(bytes, n); }
    int32_t WriteBytes(const void* bytes, int32_t n) { return WriteData(bytes, n); }
    bool Skip(int32_t delta) { return SeekBy(delta); }
    // 0 when a chunk with that id lies from the current position within the enclosing chunk; enters it.
    int32_t FindChunk(uint32_t id, const ChunkInfo* enclosing, ChunkInfo* found);

    bool IsLittleEndian() const { return littleEndian; }

private:
    bool ReadNumber(uint8_t* bytes, int n);
    void DropBuffer() { buffer.clear(), bufferPos = 0, hasBuffer = false; }

    kvFile& file;
    int32_t fileSize;
    bool littleEndian = false;
    std::vector<uint8_t> buffer;
    int32_t bufferPos = 0;
    bool hasBuffer = false;
};

// The same class under the names of the audio library's readers.
using kvChunkWriter = kvChunkFile;
using kvChunkReader = kvChunkFile;

} // namespace kvLib
