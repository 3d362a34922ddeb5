#pragma once
// The class library's growable list of object pointers: 0-based reading, 1-based removal, growth by Grow slots,
// elements deleted by the list when it owns them.

#include <algorithm>
#include <cstdint>

namespace kvLib {

template <typename T, int32_t Grow = 16> class kvList;

template <typename T, int32_t Grow> class kvList<T*, Grow> {
public:
    explicit kvList(bool ownsElements = true) : owns(ownsElements ? 1 : 0) {}
    virtual ~kvList() { Clear(); }
    kvList(const kvList&) = delete;
    kvList& operator=(const kvList&) = delete;

    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    bool OwnsElements() const { return owns != 0; }
    // Null outside 0..count-1.
    T* operator[](int32_t i) const { return items && i >= 0 && i < count ? items[i] : nullptr; }
    // A null pointer is not taken.
    void Append(T* p) {
        if (!p)
            return;
        if (count >= capacity)
            SetCapacity(capacity + Grow);
        items[count++] = p;
    }
    // A smaller capacity first deletes the owned elements beyond it.
    void SetCapacity(int32_t n) {
        n = std::max(n, int32_t(0));
        if (n == capacity)
            return;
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
    // k counts from 1; nothing outside 1..count. The array keeps its size.
    void RemoveAt(int32_t k) {
        if (!items || k <= 0 || k > count)
            return;
        if (owns)
            delete items[k - 1];
        std::copy(items + k, items + count, items + k - 1);
        --count;
    }
    void Clear() {
        if (owns)
            for (int32_t i = 0; i < count; ++i)
                delete items[i];
        delete[] items;
        items = nullptr;
        count = capacity = 0;
    }

private:
    T** items = nullptr;
    uint8_t owns;
    int32_t count = 0;
    int32_t capacity = 0;
};

} // namespace kvLib
