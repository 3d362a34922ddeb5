#pragma once
// The bytes of a whole record in transit (Others blocks, Details records): its values and, for a part of a
// partially shared record, the part's masks. Both buffers are owned and as large as the capacity; a record
// without masks has no mask buffer, which is not the same as an empty one.

#include <cstdint>
#include <memory>

class IncidentBuffer {
public:
    // A buffer that holds at most maxBytes.
    explicit IncidentBuffer(int32_t maxBytes) : maxBytes(maxBytes) {}
    // Deep copies: buffers of the source's capacity, zero-filled, holding the source's length.
    IncidentBuffer(const IncidentBuffer& other);
    IncidentBuffer& operator=(const IncidentBuffer& other);
    virtual ~IncidentBuffer() = default;

    const unsigned char* Values() const { return values.get(); }
    unsigned char* Values() { return values.get(); }
    const unsigned char* Masks() const { return masks.get(); }
    unsigned char* Masks() { return masks.get(); }
    int32_t Length() const { return length; }
    int32_t Capacity() const { return capacity; }

    // Takes n bytes (at most the buffer's maximum) of values (null: zeros) and masks (null: none); n <= 0 frees
    // both. A source that is this buffer's own keeps its bytes. False when memory runs out: the buffer is then
    // empty.
    bool SetData(const void* valueBytes, const void* maskBytes, int32_t n);
    // Length, values and masks equal (masks both absent or both equal).
    static bool SameBytes(const IncidentBuffer& a, const IncidentBuffer& b);

private:
    using Bytes = std::unique_ptr<unsigned char[]>;
    static Bytes Allocate(int32_t n);
    void Free();

    int32_t maxBytes;
    int32_t length = 0;
    int32_t capacity = 0;
    Bytes values;
    Bytes masks;
};
