#include "Mensor/File/Stores/IncidentBuffer.h"

#include <cstring>
#include <new>

IncidentBuffer::Bytes IncidentBuffer::Allocate(int32_t n) {
    return Bytes(new (std::nothrow) unsigned char[static_cast<size_t>(n)]());
}

IncidentBuffer::IncidentBuffer(const IncidentBuffer& other) : maxBytes(other.maxBytes) {
    *this = other;
}

IncidentBuffer& IncidentBuffer::operator=(const IncidentBuffer& other) {
    if (this == &other)
        return *this;
    Free();
    if (other.capacity <= 0 || !other.values)
        return *this;
    Bytes v = Allocate(other.capacity);
    Bytes m = other.masks ? Allocate(other.capacity) : nullptr;
    if (!v || (other.masks && !m))
        return *this;
    std::memcpy(v.get(), other.values.get(), static_cast<size_t>(other.length));
    if (m)
        std::memcpy(m.get(), other.masks.get(), static_cast<size_t>(other.length));
    values = std::move(v);
    masks = std::move(m);
    capacity = other.capacity;
    length = other.length;
    return *this;
}

void IncidentBuffer::Free() {
    values.reset();
    masks.reset();
    length = capacity = 0;
}

bool IncidentBuffer::SetData(const void* valueBytes, const void* maskBytes, int32_t n) {
    if (n <= 0) {
        Free();
        return true;
    }
    if (n > maxBytes)
        n = maxBytes;
    const auto* src = static_cast<const unsigned char*>(valueBytes);
    const auto* msrc = static_cast<const unsigned char*>(maskBytes);
    bool valuesInPlace = src && src == values.get();
    bool masksInPlace = msrc && msrc == masks.get();
    if (capacity < n) {
        // Both buffers are replaced: both always hold the capacity. The sources are copied before the old
        // buffers go, so that a source inside them stays readable.
        Bytes v = Allocate(n);
        Bytes m = msrc ? Allocate(n) : nullptr;
        if (!v || (msrc && !m)) {
            Free();
            return false;
        }
        if (valuesInPlace)
            std::memcpy(v.get(), values.get(), static_cast<size_t>(length));
        else if (src)
            std::memcpy(v.get(), src, static_cast<size_t>(n));
        if (masksInPlace)
            std::memcpy(m.get(), masks.get(), static_cast<size_t>(length));
        else if (msrc)
            std::memcpy(m.get(), msrc, static_cast<size_t>(n));
        values = std::move(v);
        masks = std::move(m);
        capacity = length = n;
        return true;
    }
    if (!src)
        std::memset(values.get(), 0, static_cast<size_t>(n));
    else if (!valuesInPlace)
        std::memmove(values.get(), src, static_cast<size_t>(n));
    if (!msrc) {
        masks.reset();
    } else {
        if (!masks && !(masks = Allocate(capacity))) {
            Free();
            return false;
        }
        if (!masksInPlace)
            std::memmove(masks.get(), msrc, static_cast<size_t>(n));
    }
    length = n;
    return true;
}

bool IncidentBuffer::SameBytes(const IncidentBuffer& a, const IncidentBuffer& b) {
    if (a.length != b.length)
        return false;
    if (a.length == 0)
        return true;
    if (!a.values || !b.values || std::memcmp(a.values.get(), b.values.get(), static_cast<size_t>(a.length)) != 0)
        return false;
    if (!a.masks || !b.masks)
        return !a.masks && !b.masks;
    return std::memcmp(a.masks.get(), b.masks.get(), static_cast<size_t>(a.length)) == 0;
}
