#pragma once
// Typed record buffers exchanged with plug-ins: the record's fields at fixed byte offsets of the plug-in's memory
// (in the machine's byte order, not necessarily aligned), and the key of records attached to an entry.

#include "Platform/Win32/Checks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Plug-in record layouts from this version on hold 32-bit characters; older ones 8-bit codes in the record's font.
inline constexpr uint32_t kEDataUnicodeVersion = 0x11000000;

// The key of a record attached to an entry: the entry number and the record's slot (bit 15 set appends on save).
struct EDataEntryKey {
    uint32_t entry = 0;
    uint16_t slot = 0;
};

class EDataBuffer {
public:
    EDataBuffer(void* data, size_t size) : bytes(static_cast<unsigned char*>(data)), size(size) {}
    void Clear() { std::memset(bytes, 0, size); }
    void Put16(size_t offset, uint16_t value) { Put(offset, &value, sizeof value); }
    void Put16(size_t offset, int16_t value) { Put(offset, &value, sizeof value); }
    void Put32(size_t offset, uint32_t value) { Put(offset, &value, sizeof value); }
    void PutBytes(size_t offset, const void* from, size_t n) { Put(offset, from, n); }

private:
    void Put(size_t offset, const void* from, size_t n) {
        if (SCV_CHECK(offset + n <= size))
            std::memcpy(bytes + offset, from, n);
    }
    unsigned char* bytes;
    size_t size;
};

class EDataReader {
public:
    EDataReader(const void* data, size_t size) : bytes(static_cast<const unsigned char*>(data)), size(size) {}
    int16_t Get16(size_t offset) const { return Get<int16_t>(offset); }
    uint16_t GetU16(size_t offset) const { return Get<uint16_t>(offset); }
    uint32_t Get32(size_t offset) const { return Get<uint32_t>(offset); }
    void GetBytes(size_t offset, void* to, size_t n) const {
        if (SCV_CHECK(offset + n <= size))
            std::memcpy(to, bytes + offset, n);
    }

private:
    template <class T> T Get(size_t offset) const {
        T value{};
        GetBytes(offset, &value, sizeof value);
        return value;
    }
    const unsigned char* bytes;
    size_t size;
};
