#pragma once
// The drum-groove plug-in's reader of a groove: a Standard MIDI File held in memory, checked as it is read, its
// drum part (channel 10) found and measured, and the file edited in place so that only drums can sound: every other
// channel event becomes a note-off on channel 10 and every later track without drums is cut out. Problems are told
// through the caller's message function.

#include <cstdint>
#include <functional>
#include <string>

struct GrooveTimeSignature {
    int32_t numerator = 4;
    int32_t denominator = 4;
    int32_t ticksPerBeat = 0;
    int32_t ticksPerMeasure = 0;
};

struct GrooveReadResult {
    GrooveTimeSignature timeSignature; // of the first track
    int32_t division = 0;              // ticks per quarter note
    bool drumsFound = false;
    int32_t lastDrumMeasure = 0; // counted from 1
    int32_t lastDrumTick = 0;    // within that measure
};

class GrooveMidiReader {
public:
    using MessageFunction = std::function<void(const std::string&)>;

    // The file's size bytes in a buffer of capacity bytes (room for the bytes the edits insert); the caller owns it.
    GrooveMidiReader(uint8_t* buffer, int32_t* size, int32_t capacity, MessageFunction message);

    // False after a message when the file cannot be read as a groove; the buffer may then be partly edited.
    bool ReadGroove(GrooveReadResult& result);

private:
    struct ByteSource;

    uint8_t ReadByte();
    uint32_t Read16();
    uint32_t ReadVariableLength();
    void Write32(int32_t offset, uint32_t value);
    void Write16(int32_t offset, uint32_t value);
    bool InsertZeroByte();
    void RemoveBytes(int32_t from, int32_t to);
    bool ReadChunkHeader();
    bool ReadHeader(GrooveReadResult& result);
    bool ReadTrack(int track, bool lookForDrums, bool& drums, GrooveReadResult& result);
    bool Fail(const char* text);

    uint8_t* buffer;
    int32_t* size;
    int32_t capacity;
    MessageFunction message;
    int32_t position = 0;
    int64_t chunkRead = 0;
    uint32_t chunkId = 0;
    int32_t lengthField = 0;
    int64_t chunkLength = 0;
    int64_t chunkEnd = 0;
    int32_t trackCountField = 0;
    int32_t trackCount = 0;
    int32_t division = 1024;
    bool pastEnd = false; // a read ran past the data: the read ends there
};
