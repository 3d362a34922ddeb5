/*
 * Walks and builds nested chunk files through one File, with a chunk's data optionally served from
 * memory. Descend reads chunk heads until one fits the search and leaves the position after that
 * head; Ascend moves past a chunk and, for one begun by CreateChunk, first goes back to fill in
 * its size. Read, Tell and Seek hide whether bytes come from the held block or the file, so a
 * search works the same either way. Nested chunks being written must be ascended innermost first,
 * because each is taken to end at the current position.
 */
#include "Tutorio/RiffFile.h"

#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Tutorio {

namespace {

bool IsForm(uint32_t id) {
    return id == kRiffIdRIFF || id == kRiffIdRIFX || id == kRiffIdLIST;
}

bool Pads(uint32_t flags) {
    return (flags & kRiffNoPadMask) == 0;
}

uint32_t Swap(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

} // namespace

RiffFile::RiffFile(File* f) : file(f), fileLength(f ? f->GetLength() : 0) {}

RiffFile::~RiffFile() {
    DropHeld();
    held.Release();
}

// The file itself stands at the end of the held bytes, so dropping a partly read block moves Tell
// there.
void RiffFile::DropHeld() {
    if (heldData)
        held.Unlock();
    heldData = nullptr;
    heldLength = 0;
    readPos = 0;
}

int32_t RiffFile::Read(void* buffer, int32_t n) {
    if (!buffer || n <= 0)
        return 0;
    if (!heldData)
        return file ? file->Read(buffer, n) : 0;
    // A read stops at the end of the held block: with 3 bytes left, a request for 10 gives 3. The
    // next read goes on from the file, which already stands just past the block.
    int32_t piece = std::min(n, heldLength - readPos);
    std::memcpy(buffer, heldData + readPos, size_t(piece));
    readPos += piece;
    if (readPos >= heldLength)
        DropHeld();
    return piece;
}

int32_t RiffFile::Write(const void* data, int32_t n) {
    return file ? file->Write(data, n) : 0;
}

int32_t RiffFile::Tell() const {
    int32_t at = file ? file->Tell() : 0;
    // While holding, the file stands at the block's end: file at 120, 100 bytes held and 30 of
    // them read gives 50.
    return heldData ? at - heldLength + readPos : at;
}

bool RiffFile::Seek(int32_t offset) {
    if (heldData) {
        int32_t start = file->Tell() - heldLength;
        if (offset >= start && offset < start + heldLength) {
            readPos = offset - start;
            return true;
        }
        DropHeld();
    }
    if (file)
        file->Seek(offset);
    return true;
}

bool RiffFile::SeekRelative(int32_t offset) {
    // The sum is formed in 64 bits and clamped, so it cannot wrap: -200 from position 100 goes to
    // 0.
    return Seek(int32_t(std::clamp<int64_t>(int64_t(Tell()) + offset, 0, INT32_MAX)));
}

bool RiffFile::WriteSize(uint32_t v) {
    uint32_t bytes = littleEndian ? v : Swap(v);
    return Write(&bytes, 4) == 4;
}

bool RiffFile::WriteId(uint32_t v) {
    uint32_t bytes = Swap(v);
    return Write(&bytes, 4) == 4;
}

bool RiffFile::ReadNumber(uint32_t& v, bool mostSignificantFirst) {
    uint8_t b[4];
    if (Read(b, 4) != 4)
        return false;
    v = mostSignificantFirst ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                             : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    return true;
}

bool RiffFile::WriteVarLen(uint32_t v) {
    uint8_t out[kMidiVarLenMaxBytes];
    const int n = WriteMidiVarLen(v, out);
    if (n == 0)
        return false;
    Write(out, n);
    return true;
}

uint32_t RiffFile::ReadVarLen() {
    uint32_t value = 0;
    ReadMidiVarLen([this](uint8_t& b) { return Read(&b, 1) == 1; }, value);
    return value;
}

bool RiffFile::HoldChunk(const RiffChunkInfo& info) {
    DropHeld();
    if (!file)
        return false;
    // A damaged size never asks for more memory than the file can give.
    int64_t available = std::max<int64_t>(int64_t(fileLength) - file->Tell(), 0);
    int32_t size = int32_t(std::min<int64_t>(info.size, available));
    if (size <= 0 || !held.Allocate(size, kMemBlockReplaced))
        return false;
    auto* data = static_cast<uint8_t*>(held.Lock());
    int32_t got = data ? file->Read(data, size) : 0;
    if (got <= 0) {
        held.Release();
        return false;
    }
    heldData = data;
    heldLength = got;
    readPos = 0;
    return true;
}

int32_t RiffFile::Descend(RiffChunkInfo* info, const RiffChunkInfo* parent, uint32_t flags) {
    if (!info)
        return kRiffNoInfoToRead;
    littleEndian = (info->flags & kRiffLittleEndian) ? 1 : 0;
    int64_t low = Tell(), high = fileLength;
    if (parent) {
        // A form's data begins with its four-byte form type, so the first child head lies after
        // that.
        int64_t dataStart = int64_t(parent->dataOffset) + (IsForm(parent->id) ? 4 : 0);
        low = std::max(low, dataStart);
        high = std::min(high, int64_t(parent->dataOffset) + parent->size);
    }
    for (;;) {
        int64_t pos = Tell();
        if (pos < low || pos >= high || pos + 8 > high)
            return kRiffNotFound;
        RiffChunkInfo found;
        uint32_t size = 0;
        if (!ReadNumber(found.id, true) || !ReadNumber(size, !littleEndian))
            return kRiffNotFound;
        found.dataOffset = uint32_t(pos + 8);
        found.flags = info->flags & ~kRiffDirty;
        if (IsForm(found.id) && (pos + 12 > high || !ReadNumber(found.formType, true)))
            return kRiffNotFound;
        // Clipping keeps the child inside its parent: with high at 120 and data from 106, a size
        // field of 50 becomes 14.
        found.size = uint32_t(std::min<int64_t>(size, high - found.dataOffset));
        uint32_t search = flags & (kRiffFindChunk | kRiffFindRiff | kRiffFindList);
        bool match = search == 0 || (search == kRiffFindChunk && found.id == info->id) ||
                     (search == kRiffFindRiff && (found.id == kRiffIdRIFF || found.id == kRiffIdRIFX) &&
                      found.formType == info->formType) ||
                     (search == kRiffFindList && found.id == kRiffIdLIST && found.formType == info->formType);
        // info is both search key and result, so it is overwritten only on a match; after
        // kRiffNotFound it still holds the key, though the position may have moved.
        if (match) {
            info->id = found.id;
            info->size = found.size;
            info->formType = found.formType;
            info->dataOffset = found.dataOffset;
            // A block already held is kept, so a chunk nested inside it is still read from memory.
            if ((flags & kRiffHold) && !heldData)
                HoldChunk(*info);
            return kRiffOk;
        }
        // found never carries kRiffDirty, so this only skips the data and a pad byte; each pass
        // advances by at least the 8-byte head.
        Ascend(&found, 0);
    }
}

int32_t RiffFile::Ascend(RiffChunkInfo* info, uint32_t flags) {
    if (!info)
        return kRiffNoInfoToWrite;
    if (flags & kRiffHold)
        DropHeld();
    int64_t end;
    if (info->flags & kRiffDirty) {
        bool little = (info->flags & kRiffLittleEndian) != 0;
        // end is taken before the pad byte is written, so the stored size leaves the pad out and
        // the ++end below steps over it. Data from 20 to 25 stores size 5 and leaves the position
        // at 26.
        end = Tell();
        info->size = uint32_t(std::max<int64_t>(end - info->dataOffset, 0));
        if (Pads(info->flags) && (end & 1)) {
            uint8_t zero = 0;
            Write(&zero, 1);
        }
        // The size field is the four bytes before dataOffset. It takes this chunk's own byte
        // order, and the order in use before is then put back.
        Seek(int32_t(info->dataOffset) - 4);
        uint8_t keep = littleEndian;
        littleEndian = little ? 1 : 0;
        WriteSize(info->size);
        littleEndian = keep;
        info->flags &= ~kRiffDirty;
    } else {
        end = int64_t(info->dataOffset) + info->size;
    }
    if (Pads(info->flags) && (end & 1))
        ++end;
    Seek(int32_t(std::min<int64_t>(end, INT32_MAX)));
    return kRiffOk;
}

int32_t RiffFile::CreateChunk(RiffChunkInfo* info, uint32_t flags) {
    if (!info)
        return kRiffNoInfoToWrite;
    littleEndian = (info->flags & kRiffLittleEndian) ? 1 : 0;
    if (flags & kRiffCreateRiff)
        info->id = kRiffIdRIFF;
    else if (flags & kRiffCreateList)
        info->id = kRiffIdLIST;
    WriteId(info->id);
    WriteSize(info->size);
    // Taken before the form type is written, so that Ascend counts those four bytes in the size.
    // The size written above is provisional until then.
    info->dataOffset = uint32_t(Tell());
    if (flags & (kRiffCreateRiff | kRiffCreateList))
        WriteId(info->formType);
    info->flags |= kRiffDirty;
    return kRiffOk;
}

} // namespace Tutorio
