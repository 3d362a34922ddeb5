#pragma once
// The practice library's growable array of pointers, owning its items: growth by Growth slots (16), items
// numbered from 1 for removal, owned items destroyed with the list.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Tutorio {

template <typename T, int32_t Growth = 16> class PtrList {
public:
    explicit PtrList(bool ownsItems = true) : owns(ownsItems ? 1 : 0) {}
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;
    ~PtrList() { SetCapacity(0); }

    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    bool OwnsItems() const { return owns != 0; }
    T* operator[](int32_t i) const { return i >= 0 && i < count ? items[i] : nullptr; }
    void Add(T* item) {
        if (count == capacity)
            SetCapacity(capacity + Growth);
        items[count++] = item;
    }
    // Item k counts from 1.
    void Remove(int32_t k) {
        if (k < 1 || k > count)
            return;
        if (owns)
            delete items[k - 1];
        std::copy(items + k, items + count, items + k - 1);
        --count;
    }
    void RemoveAll() { SetCapacity(0); }
    // A smaller capacity first destroys the owned items beyond it.
    void SetCapacity(int32_t n) {
        n = std::max(n, 0);
        for (; count > n; --count)
            if (owns)
                delete items[count - 1];
        T** grown = n ? new T*[size_t(n)]() : nullptr;
        if (count)
            std::copy(items, items + count, grown);
        delete[] items;
        items = grown;
        capacity = n;
    }

private:
    int32_t count = 0;
    int32_t capacity = 0;
    T** items = nullptr;
    uint8_t owns;
};

} // namespace Tutorio
