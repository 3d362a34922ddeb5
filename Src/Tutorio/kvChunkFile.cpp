/*
 * Walks and builds nested chunks, with the state of each chunk held in the caller's ChunkInfo as
 * absolute file offsets. Descend reads a header and fills the record; Ascend uses that record to
 * step past the chunk or, for one begun by CreateChunk, to fill in its size. Written chunks must
 * therefore be ascended inner before outer, with the position at the end of their data. Reads come
 * from the read-ahead buffer while one is loaded, so positions are translated between it and the
 * file. The byte order set by the last Descend or CreateChunk governs the number calls.
 */
#include "Tutorio/kvChunkFile.h"

#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kvLib {

namespace {

constexpr uint32_t kRIFF = kvFourCC('R', 'I', 'F', 'F');
constexpr uint32_t kLIST = kvFourCC('L', 'I', 'S', 'T');

// Ids are read first byte highest whatever the byte order of the numbers, so "RIFF" is 0x52494646
// in both kinds of file.
uint32_t IdOf(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

void PutId(uint8_t* b, uint32_t id) {
    b[0] = uint8_t(id >> 24);
    b[1] = uint8_t(id >> 16);
    b[2] = uint8_t(id >> 8);
    b[3] = uint8_t(id);
}

// Takes one to four bytes: 01 02 03 gives 0x030201 in little-endian order and 0x010203 in
// big-endian order.
uint32_t Number(const uint8_t* b, int n, bool little) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = little ? v | uint32_t(b[i]) << (8 * i) : v << 8 | b[i];
    return v;
}

void PutNumber(uint8_t* b, uint32_t v, int n, bool little) {
    for (int i = 0; i < n; ++i)
        b[little ? i : n - 1 - i] = uint8_t(v >> (8 * i));
}

bool PadsToEven(uint32_t flags) {
    return (flags & 0xF) == 0;
}

} // namespace

// The size is taken once, so searches do not look at bytes appended afterwards. A negative size
// counts as an empty file.
kvChunkFile::kvChunkFile(kvFile& f) : file(f), fileSize(std::max(f.GetSize(), 0)) {}

// The file itself stands behind the buffered bytes. At file position 500 with 100 bytes buffered
// and 30 of them consumed, the reader is at 500 - 100 + 30 = 430.
int32_t kvChunkFile::Tell() const {
    int32_t pos = file.Tell();
    return hasBuffer ? pos - int32_t(buffer.size()) + bufferPos : pos;
}

// A target inside the buffered range only moves bufferPos; one outside it gives the buffer up and
// moves the file.
bool kvChunkFile::SeekTo(int32_t pos) {
    if (hasBuffer) {
        int32_t start = file.Tell() - int32_t(buffer.size());
        if (pos >= start && pos <= start + int32_t(buffer.size())) {
            bufferPos = pos - start;
            return true;
        }
        DropBuffer();
    }
    return file.SeekAbsolute(pos);
}

bool kvChunkFile::SeekBy(int32_t delta) {
    return SeekTo(int32_t(int64_t(Tell()) + delta));
}

// A buffered read ends at the end of the buffer and does not go on into the file: asking for 10
// bytes with 4 left returns 4. The used-up buffer is then dropped, which leaves the file exactly
// at the reader's position.
int32_t kvChunkFile::ReadData(void* bytes, int32_t n) {
    if (n <= 0)
        return 0;
    if (!hasBuffer)
        return file.Read(bytes, n);
    int32_t piece = std::min(n, int32_t(buffer.size()) - bufferPos);
    std::memcpy(bytes, buffer.data() + bufferPos, size_t(piece));
    bufferPos += piece;
    if (bufferPos >= int32_t(buffer.size()))
        DropBuffer();
    return piece;
}

int32_t kvChunkFile::WriteData(const void* bytes, int32_t n) {
    return file.Write(bytes, n);
}

bool kvChunkFile::LoadChunkData(const ChunkInfo& chunk) {
    DropBuffer();
    if (int32_t(chunk.size) > 0) {
        buffer.resize(chunk.size);
        int32_t got = file.Read(buffer.data(), int32_t(chunk.size));
        // Shrunk to the bytes really read, because Tell and SeekTo work out where the buffer
        // starts from its length.
        buffer.resize(size_t(std::max(got, 0)));
        hasBuffer = true;
        bufferPos = 0;
    }
    return hasBuffer;
}

int32_t kvChunkFile::Descend(ChunkInfo* chunk, const ChunkInfo* parent, uint32_t flags) {
    if (!chunk)
        return kChunkCannotSeek;
    littleEndian = (chunk->flags & kChunkLittleEndian) != 0;
    int64_t begin = 0, end = fileSize;
    if (parent) {
        // The data of a RIFF or LIST opens with its four-byte form type, so its first child lies 4
        // bytes in: data at 8 puts the child at 12.
        begin = int64_t(parent->dataOffset) + ((parent->id == kRIFF || parent->id == kLIST) ? 4 : 0);
        end = std::min(end, int64_t(parent->dataOffset) + parent->size);
    }
    int64_t pos = Tell();
    if (pos < begin) {
        pos = begin;
        SeekTo(int32_t(pos));
    }
    for (;;) {
        if (pos < begin || pos + 8 > end)
            return kChunkNotFound;
        uint8_t head[12];
        if (ReadData(head, 8) != 8)
            return kChunkNotFound;
        ChunkInfo found;
        found.id = IdOf(head);
        // A size with the top bit set turns negative here and is taken as 0, so it cannot send the
        // search backwards.
        int32_t size = int32_t(Number(head + 4, 4, littleEndian));
        found.size = size < 0 ? 0 : uint32_t(size);
        found.dataOffset = uint32_t(pos + 8);
        // Byte order and padding come from the caller's record, but the written mark must go, or
        // Ascend would write a size into a file that is only being read.
        found.flags = chunk->flags & ~kChunkWritten;
        bool form = found.id == kRIFF || found.id == kLIST;
        if (form) {
            if (pos + 12 > end || ReadData(head + 8, 4) != 4)
                return kChunkNotFound;
            found.formType = IdOf(head + 8);
        }
        if (int64_t(found.dataOffset) + found.size > end)
            found.size = uint32_t(end - found.dataOffset);
        uint32_t search = flags & 0xF0;
        bool match = (search == kFindChunk && found.id == chunk->id) ||
                     (search == kFindRiff && found.id == kRIFF && found.formType == chunk->formType) ||
                     (search == kFindList && found.id == kLIST && found.formType == chunk->formType) || search == 0;
        if (match) {
            *chunk = found;
            if ((flags & kChunkBuffer) && hasBuffer)
                LoadChunkData(found);
            return kChunkOk;
        }
        // Moves past the whole chunk by its absolute end, so the form type bytes already read do
        // not matter. Chunks nested in a skipped LIST are not looked at; the caller has to enter
        // the LIST first.
        Ascend(&found, 0);
        pos = Tell();
    }
}

int32_t kvChunkFile::Ascend(ChunkInfo* chunk, uint32_t flags) {
    if (!chunk)
        return kChunkCannotSeek;
    if (flags & kChunkBuffer)
        DropBuffer();
    bool little = (chunk->flags & kChunkLittleEndian) != 0;
    int64_t end;
    if (chunk->flags & kChunkWritten) {
        // The current position ends a written chunk. With data at 20 and the position at 25, the
        // size is 5, a pad byte goes to 25, the size is stored at 16, four bytes before the data,
        // and the file ends up at 26. The pad byte is not counted in the size.
        end = Tell();
        chunk->size = uint32_t(std::max<int64_t>(end - chunk->dataOffset, 0));
        // A written chunk is finished only when its pad byte and its size are in the file.
        uint8_t zero = 0;
        if (PadsToEven(chunk->flags) && (end & 1) && WriteData(&zero, 1) != 1)
            return kChunkCannotWrite;
        uint8_t b[4];
        PutNumber(b, chunk->size, 4, little);
        if (!SeekTo(int32_t(chunk->dataOffset) - 4))
            return kChunkCannotSeek;
        if (WriteData(b, 4) != 4)
            return kChunkCannotWrite;
        // Without the mark, a second Ascend only seeks and leaves the stored size alone.
        chunk->flags &= ~kChunkWritten;
    } else {
        end = int64_t(chunk->dataOffset) + chunk->size;
    }
    if (PadsToEven(chunk->flags) && (end & 1))
        ++end;
    if (!SeekTo(int32_t(std::min<int64_t>(end, INT32_MAX))))
        return kChunkCannotSeek;
    return kChunkOk;
}

// The size written here is provisional until Ascend replaces it. The data offset is 8 bytes past
// the start even for RIFF and LIST, so their form type counts as data: a LIST with nothing else in
// it ends up with size 4.
int32_t kvChunkFile::CreateChunk(ChunkInfo* chunk, uint32_t flags) {
    if (!chunk)
        return kChunkCannotWrite;
    littleEndian = (chunk->flags & kChunkLittleEndian) != 0;
    if (flags & kCreateRiff)
        chunk->id = kRIFF;
    else if (flags & kCreateList)
        chunk->id = kLIST;
    uint8_t head[12];
    PutId(head, chunk->id);
    PutNumber(head + 4, chunk->size, 4, littleEndian);
    int32_t n = 8;
    if (flags & (kCreateRiff | kCreateList)) {
        PutId(head + 8, chunk->formType);
        n = 12;
    }
    int32_t start = Tell();
    if (WriteData(head, n) != n)
        return kChunkCannotWrite;
    chunk->dataOffset = uint32_t(start + 8);
    chunk->flags |= kChunkWritten;
    return kChunkOk;
}

// A short read counts as failure, and the callers then leave their output value untouched.
bool kvChunkFile::ReadNumber(uint8_t* bytes, int n) {
    return ReadData(bytes, n) == n;
}

bool kvChunkFile::ReadU16(uint16_t& v) {
    uint8_t b[2];
    if (!ReadNumber(b, 2))
        return false;
    v = uint16_t(Number(b, 2, littleEndian));
    return true;
}

bool kvChunkFile::ReadU24(uint32_t& v) {
    uint8_t b[3];
    if (!ReadNumber(b, 3))
        return false;
    v = Number(b, 3, littleEndian);
    return true;
}

bool kvChunkFile::ReadU32(uint32_t& v) {
    uint8_t b[4];
    if (!ReadNumber(b, 4))
        return false;
    v = Number(b, 4, littleEndian);
    return true;
}

bool kvChunkFile::WriteU16(uint16_t v) {
    uint8_t b[2];
    PutNumber(b, v, 2, littleEndian);
    return WriteData(b, 2) == 2;
}

bool kvChunkFile::WriteU32(uint32_t v) {
    uint8_t b[4];
    PutNumber(b, v, 4, littleEndian);
    return WriteData(b, 4) == 4;
}

uint32_t kvChunkFile::ReadVarLen() {
    uint32_t value = 0;
    ReadMidiVarLen([this](uint8_t& b) { return ReadData(&b, 1) == 1; }, value);
    return value;
}

bool kvChunkFile::WriteVarLen(uint32_t value) {
    uint8_t b[kMidiVarLenMaxBytes];
    const int n = WriteMidiVarLen(value, b);
    return n > 0 && WriteData(b, n) == n;
}

// The byte order is carried over from the chunk last entered or created, and is big-endian before
// the first one. The pad bits are 0, so chunks passed over are taken as padded to even offsets.
int32_t kvChunkFile::FindChunk(uint32_t id, const ChunkInfo* enclosing, ChunkInfo* found) {
    if (!found)
        return kChunkCannotSeek;
    found->id = id;
    found->flags = littleEndian ? uint32_t(kChunkLittleEndian) : 0u;
    return Descend(found, enclosing, kFindChunk);
}

} // namespace kvLib
