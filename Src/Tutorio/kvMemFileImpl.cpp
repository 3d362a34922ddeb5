/*
 * Implements a file in memory: the bytes sit in equal blocks of a kvMemBuffer, and each
 * kvMemFileImpl adds its own path and position. Clones share the buffer, so one reads what another
 * wrote, while each keeps its own place in it. Opening sets the position to 0 or to the end and
 * raises the buffer's openCount; Close sets it to -1 and lowers the count. Reads, writes and seeks
 * need an open file and otherwise return 0 or false.
 */
#include "Tutorio/kvFileImpl.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace kvLib {

bool kvMemBuffer::Grow(int64_t n) {
    if (n < 0 || n > INT32_MAX)
        return false;
    // One block more than n fills exactly: n = 2 * kBlockSize asks for 3 blocks, and n = 0 for 1.
    size_t needed = size_t(n / kBlockSize) + 1;
    while (blocks.size() < needed) {
        auto block = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kBlockSize]());
        if (!block)
            return false;
        blocks.push_back(std::move(block));
    }
    return true;
}

void kvMemBuffer::Clear() {
    blocks.clear();
    size = 0;
}

int32_t kvMemBuffer::ReadAt(int32_t pos, void* bytes, int32_t n) const {
    // Cut to what is left before the end; a position past the end makes n negative, so the loop is
    // skipped and 0 comes back.
    n = std::min(n, size - pos);
    int32_t done = 0;
    auto* out = static_cast<uint8_t*>(bytes);
    while (done < n) {
        size_t block = size_t((pos + done) / kBlockSize);
        if (block >= blocks.size())
            break;
        int32_t offset = (pos + done) % kBlockSize;
        int32_t piece = std::min(n - done, kBlockSize - offset);
        std::memcpy(out + done, blocks[block].get() + offset, size_t(piece));
        done += piece;
    }
    return done;
}

int32_t kvMemBuffer::WriteAt(int32_t pos, const void* bytes, int32_t n) {
    // Summed in 64 bits, as pos + n may pass INT32_MAX; Grow then refuses, and neither the size
    // nor a byte changes.
    int64_t end = int64_t(pos) + n;
    if (!Grow(end))
        return 0;
    size = std::max(size, int32_t(end));
    int32_t done = 0;
    auto* in = static_cast<const uint8_t*>(bytes);
    while (done < n) {
        size_t block = size_t((pos + done) / kBlockSize);
        int32_t offset = (pos + done) % kBlockSize;
        // Stops at the block's edge: 30 bytes starting 10 before the edge go in as 10, then 20
        // from offset 0 of the next block.
        int32_t piece = std::min(n - done, kBlockSize - offset);
        std::memcpy(blocks[block].get() + offset, in + done, size_t(piece));
        done += piece;
    }
    return n;
}

kvMemFileImpl::kvMemFileImpl(const kvFilePath& p, std::shared_ptr<kvMemBuffer> shared)
    : kvFileImpl(p), buffer(shared ? std::move(shared) : std::make_shared<kvMemBuffer>()) {}

kvMemFileImpl::~kvMemFileImpl() {
    Close();
}

kvFileImpl* kvMemFileImpl::Clone() const {
    auto* copy = new kvMemFileImpl(path, buffer);
    copy->formCode = formCode;
    copy->chunkCode = chunkCode;
    return copy;
}

bool kvMemFileImpl::OpenAt(bool append) {
    // Closing first keeps a reopened file from being counted twice in openCount.
    Close();
    if (!buffer)
        return false;
    std::lock_guard<std::mutex> hold(buffer->lock);
    ++buffer->openCount;
    position = append ? buffer->size : 0;
    return true;
}

bool kvMemFileImpl::OpenRead(int32_t) {
    return OpenAt(false);
}

bool kvMemFileImpl::OpenReadWrite(int32_t) {
    return OpenAt(true);
}

bool kvMemFileImpl::Create(int32_t) {
    if (!OpenAt(false))
        return false;
    // Only the size drops; the blocks stay for later writes, and clones on this buffer see it
    // empty too.
    buffer->size = 0;
    return true;
}

bool kvMemFileImpl::Close() {
    // The IsOpen test lets Close be called repeatedly: openCount drops once for each opening.
    if (IsOpen() && buffer) {
        std::lock_guard<std::mutex> hold(buffer->lock);
        --buffer->openCount;
    }
    position = -1;
    return true;
}

bool kvMemFileImpl::Delete() {
    Close();
    if (buffer) {
        std::lock_guard<std::mutex> hold(buffer->lock);
        // The bytes go only when no other file has this buffer open; the result is true either
        // way.
        if (buffer->openCount < 1)
            buffer->Clear();
    }
    return true;
}

bool kvMemFileImpl::Rename(const char* newName) {
    Close();
    // Only the last part of the path changes; the buffer and its bytes stay.
    path.path = JoinPath(FolderPart(path.path.GetText()).GetText(), newName);
    return true;
}

bool kvMemFileImpl::CopyFrom(kvFileImpl& source, kvCopyProgress progress, void* user) {
    if (!buffer || !source.OpenRead(-1)) {
        if (progress)
            progress(-1, user);
        return false;
    }
    int32_t total = source.GetSize();
    Close();
    if (Create(-1)) {
        std::vector<uint8_t> piece(kvMemBuffer::kBlockSize);
        int32_t copied = 0;
        while (copied < total) {
            int32_t n = source.Read(piece.data(), kvMemBuffer::kBlockSize);
            if (n < 1)
                break;
            Write(piece.data(), n);
            copied += n;
        }
        Close();
    }
    source.Close();
    if (progress)
        progress(100, user);
    return true;
}

int32_t kvMemFileImpl::Tell() {
    return IsOpen() ? position : 0;
}

bool kvMemFileImpl::SeekRelative(int32_t delta) {
    if (!IsOpen())
        return false;
    // Added in 64 bits so a large delta cannot overflow, then held to 0..size: from 5, a delta of
    // -8 gives 0.
    position = int32_t(std::clamp<int64_t>(int64_t(position) + delta, 0, buffer->size));
    return true;
}

bool kvMemFileImpl::SeekAbsolute(int32_t pos) {
    if (!IsOpen())
        return false;
    position = std::clamp(pos, 0, buffer->size);
    return true;
}

bool kvMemFileImpl::SeekEnd() {
    if (!IsOpen())
        return false;
    position = buffer->size;
    return true;
}

bool kvMemFileImpl::AtEnd() {
    return !IsOpen() || !buffer || position >= buffer->size;
}

int32_t kvMemFileImpl::GetSize() {
    return IsOpen() ? buffer->size : 0;
}

bool kvMemFileImpl::SetSize(int32_t size) {
    if (!IsOpen() || size < 0 || !buffer->Grow(size))
        return false;
    buffer->size = size;
    // The position moves to the new end, so the next Write appends.
    position = size;
    return true;
}

int32_t kvMemFileImpl::Read(void* bytes, int32_t n) {
    if (!IsOpen() || !bytes || n <= 0 || position >= buffer->size)
        return 0;
    int32_t got = buffer->ReadAt(position, bytes, n);
    position += got;
    return got;
}

int32_t kvMemFileImpl::Write(const void* bytes, int32_t n) {
    if (!IsOpen() || !bytes || n <= 0)
        return 0;
    int32_t written = buffer->WriteAt(position, bytes, n);
    position += written;
    return written;
}

} // namespace kvLib
