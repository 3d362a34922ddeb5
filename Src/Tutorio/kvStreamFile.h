#pragma once
// A file streamed in fixed-size blocks by a worker thread, so that a time-critical caller (an audio thread)
// reads or appends without waiting for the disk. The stream takes over an open disk kvFile and hands it back,
// open again, when it closes. Blocks go between the caller and the worker through two single-producer
// single-consumer rings: a client call copies into or out of blocks and never waits for the disk or a lock.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvMutex.h"
#include "Tutorio/kvThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvLib {

class kvStreamFile {
public:
    static constexpr int32_t kRingSlots = 1024;  // a ring holds one block less
    static constexpr int32_t kStartBlocks = 256; // made when a stream opens; writing adds more on demand
    static constexpr int32_t kReadAheadBlocks = 5;
    static constexpr int32_t kWakeMs = 1000;
    static constexpr int32_t kWorkerPriority = 1; // above normal

    kvStreamFile();
    ~kvStreamFile();
    kvStreamFile(const kvStreamFile&) = delete;
    kvStreamFile& operator=(const kvStreamFile&) = delete;

    // Take over an open disk file: writing appends at its end, reading goes on from its position. False (the
    // file open as before) for a file without a disk path, a block size below 1 or a file the system will not
    // open.
    bool OpenWrite(kvFile* f, int32_t blockSize);
    bool OpenRead(kvFile* f, int32_t blockSize);
    // The bytes taken: all of them unless another thread holds the stream, the rings are full or a block could
    // not be written to the disk (then 0 from there on).
    int32_t Write(const void* bytes, int32_t count);
    // The bytes read ahead so far, up to count; 0 when none are ready yet or at the end of the file.
    int32_t Read(void* destination, int32_t count);
    // Write for a caller that may wait for the disk: fewer than count bytes only when a block could not be written.
    int32_t WriteWaiting(const void* bytes, int32_t count);
    // Reading: every byte read ahead was delivered and the file has no more.
    bool AtEnd() const;
    // Read for a caller that may wait for the disk: fewer than count bytes only at the end of the file.
    int32_t ReadWaiting(void* destination, int32_t count);
    // Writes what is left, hands the file back (reading: at the first byte not yet delivered) and frees the
    // blocks. False when written bytes did not all reach the file.
    bool Close();

    bool IsOpen() const { return file != nullptr; }
    bool IsReading() const { return reading; }
    // Whether a block could not be written.
    bool Failed() const { return failed.load(); }

private:
    struct Block {
        std::unique_ptr<uint8_t[]> data;
        int32_t capacity = 0;
        int32_t fill = 0;
        int32_t position = 0;
    };
    // One thread pushes, one pops.
    class Ring {
    public:
        bool Push(Block* b);
        Block* Pop();
        int32_t Count() const;
        void Clear();

    private:
        std::atomic<int32_t> writeIndex{0};
        std::atomic<int32_t> readIndex{0};
        Block* slots[kRingSlots] = {};
    };

    static int32_t WorkerBody(void* self);
    bool Start(kvFile* f, int32_t blockSize, bool forReading);
    Block* NewBlock();
    void ReadAhead();
    bool WriteOut(Block* b);
    void FreeBlocks();

    kvMutex guard;
    kvThread worker;
    kvFile* file = nullptr;
    bool reading = false;
    int32_t blockSize = 0;
    HANDLE handle = nullptr;
    Ring freeRing;
    Ring fullRing;
    Block* current = nullptr;
    Block* spare = nullptr;                     // the worker's block that met the end of the file
    std::vector<std::unique_ptr<Block>> blocks; // owns every block; grows only under the guard
    int64_t notSentBytes = 0;                   // the worker's: written since the disk was last asked to take them
    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> endSeen{false};
};

} // namespace kvLib
