#pragma once
// The one buffer of the system's length-prefixed strings (ScvString, ScvUString, kvLib::CharString), over their
// code unit: unit 0 holds min(n, 255) for the last size n given to Resize (never read back; the text length is
// always measured), the text starts at unit 1 and ends with a 0 unit, and every unit after it is zero. Empty
// strings point at one shared static buffer that is never written; capacity grows in steps of 64 units and is
// reallocated to the exact step. Resize is the only place that allocates.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

// The SSE2 scan of 16-bit texts, unless the build asks for the plain paths (Mensor/Util/Simd.h, which this layer
// cannot include, makes the same choice).
#if defined(__SSE2__) && !defined(SCV_NO_SIMD)
#define SCV_LENGTH_PREFIXED_SIMD 1
#include <emmintrin.h>
#else
#define SCV_LENGTH_PREFIXED_SIMD 0
#endif

template <class Unit> class LengthPrefixedBuffer {
public:
    static constexpr int32_t kStep = 64;
    // Longer texts are refused, so that a capacity in bytes always fits an int.
    static constexpr int32_t kMaxLength = static_cast<int32_t>(INT_MAX / sizeof(Unit)) - 2 * kStep;

    LengthPrefixedBuffer() = default;
    LengthPrefixedBuffer(const LengthPrefixedBuffer&) = delete;
    LengthPrefixedBuffer& operator=(const LengthPrefixedBuffer&) = delete;
    LengthPrefixedBuffer(LengthPrefixedBuffer&& other) noexcept
        : capacity(std::exchange(other.capacity, 0)), units(std::exchange(other.units, Shared())) {}
    LengthPrefixedBuffer& operator=(LengthPrefixedBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            capacity = std::exchange(other.capacity, 0);
            units = std::exchange(other.units, Shared());
        }
        return *this;
    }
    ~LengthPrefixedBuffer() { Release(); }

    // n < 1 returns to the shared buffer. Otherwise the capacity becomes ((n + 65) / 64) * 64 units, unit 0
    // min(n, 255), and every unit from text index n on is zero, so the text is cut to at most n units. False,
    // the buffer unchanged, when n is too long or memory runs out.
    bool Resize(int32_t n) {
        if (n < 1) {
            Release();
            return true;
        }
        if (n > kMaxLength)
            return false;
        const int32_t newCapacity = (n + kStep + 1) / kStep * kStep;
        const int32_t oldCapacity = UsesShared() ? 0 : capacity;
        if (newCapacity != oldCapacity) {
            void* grown = std::realloc(oldCapacity ? units : nullptr, static_cast<size_t>(newCapacity) * sizeof(Unit));
            if (!grown)
                return false;
            units = static_cast<Unit*>(grown);
            capacity = newCapacity;
            if (newCapacity > oldCapacity)
                std::memset(units + oldCapacity, 0, static_cast<size_t>(newCapacity - oldCapacity) * sizeof(Unit));
        }
        units[0] = static_cast<Unit>(std::min(n, 255));
        std::memset(units + 1 + n, 0, static_cast<size_t>(capacity - 1 - n) * sizeof(Unit));
        return true;
    }

    void Release() {
        if (!UsesShared())
            std::free(units);
        units = Shared();
        capacity = 0;
    }

    // Text unit i, the buffer grown first when it is the shared one or i lies past it (to i + 2); null for i < 0
    // or when it cannot grow.
    Unit* WritableAt(int32_t i) {
        if (i < 0)
            return nullptr;
        if ((UsesShared() || i >= capacity - 1) && (i > INT32_MAX - 2 || !Resize(i + 2)))
            return nullptr;
        return units + 1 + i;
    }
    // Never grows; of the shared buffer only index 0 (its terminator); null out of range.
    const Unit* At(int32_t i) const {
        if (UsesShared())
            return i == 0 ? units + 1 : nullptr;
        return i >= 0 && i < capacity - 1 ? units + 1 + i : nullptr;
    }

    // The text; never null.
    const Unit* Text() const { return units + 1; }
    // The text of a private buffer, to be written within the size last given to Resize.
    Unit* Data() { return units + 1; }
    int32_t Length() const { return UsesShared() ? 0 : Measure(); }
    bool IsEmpty() const { return units[1] == 0; }
    int32_t Capacity() const { return capacity; }
    Unit LengthUnit() const { return units[0]; }
    bool UsesShared() const { return units == Shared(); }
    // Whether p points into the private buffer (a text that a change of the buffer would move).
    bool Owns(const void* p) const {
        if (UsesShared())
            return false;
        std::less<const void*> before;
        return !before(p, units) && before(p, units + capacity);
    }

private:
    // In read-only memory, so that a stray write faults.
    static constexpr Unit kShared[2] = {};
    static Unit* Shared() { return const_cast<Unit*>(kShared); }

    // The length of the text of a private buffer; a caller that wrote over the last terminator gets every unit
    // after the length unit.
    int32_t Measure() const {
        if constexpr (sizeof(Unit) == 1) {
            return static_cast<int32_t>(
                strnlen(reinterpret_cast<const char*>(units + 1), static_cast<size_t>(capacity - 1)));
        } else {
#if SCV_LENGTH_PREFIXED_SIMD
            if constexpr (sizeof(Unit) == 2) {
                // Whole aligned 64-byte chunks lie inside the buffer: it is 16-byte aligned and a multiple of 128
                // bytes.
                const __m128i zero = _mm_setzero_si128();
                auto block = [&](int32_t at) {
                    __m128i read = _mm_load_si128(reinterpret_cast<const __m128i*>(units + at));
                    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(read, zero)));
                };
                for (int32_t chunk = 0; chunk < capacity; chunk += 32) {
                    unsigned m0 = block(chunk), m1 = block(chunk + 8), m2 = block(chunk + 16), m3 = block(chunk + 24);
                    if (chunk == 0)
                        m0 &= ~3u; // unit 0 is the length unit
                    const uint64_t mask =
                        m0 | (m1 << 16) | (static_cast<uint64_t>(m2) << 32) | (static_cast<uint64_t>(m3) << 48);
                    if (mask)
                        return chunk + __builtin_ctzll(mask) / 2 - 1;
                }
                return capacity - 1;
            }
#endif
            int32_t n = 0;
            while (n < capacity - 1 && units[n + 1])
                ++n;
            return n;
        }
    }

    int32_t capacity = 0;
    Unit* units = Shared();
};
