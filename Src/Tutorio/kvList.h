#pragma once
// The class library's growable list of object pointers: 0-based reading, 1-based removal, growth by Grow slots,
// elements deleted by the list when it owns them. The practice library's pointer array keeps them.

#include "Tutorio/PtrList.h"

#include <cstdint>

namespace kvLib {

template <typename T, int32_t Grow = 16> class kvList;

template <typename T, int32_t Grow> class kvList<T*, Grow> {
public:
    explicit kvList(bool ownsElements = true) : items(ownsElements) {}
    virtual ~kvList() = default;
    kvList(const kvList&) = delete;
    kvList& operator=(const kvList&) = delete;

    int32_t GetCount() const { return items.GetCount(); }
    int32_t GetCapacity() const { return items.GetCapacity(); }
    bool OwnsElements() const { return items.OwnsItems(); }
    // Null outside 0..count-1.
    T* operator[](int32_t i) const { return items[i]; }
    // A null pointer is not taken.
    void Append(T* p) {
        if (p)
            items.Add(p);
    }
    // A smaller capacity first deletes the owned elements beyond it.
    void SetCapacity(int32_t n) {
        if (n != items.GetCapacity())
            items.SetCapacity(n);
    }
    // k counts from 1; nothing outside 1..count. The array keeps its size.
    void RemoveAt(int32_t k) { items.Remove(k); }
    void Clear() { items.RemoveAll(); }

private:
    Tutorio::PtrList<T, Grow> items;
};

} // namespace kvLib
