#pragma once
// SCVLIST: the program's one growable array. The elements live in one block from the process heap that is
// zero-filled where the heap provides new bytes; the block's capacity is counted in bytes. Elements are
// relocated only as raw bytes (heap reallocation, block moves), never through their copy constructors.

#include "Platform/Win32/Checks.h"
#include "Platform/Win32/Heap.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

// A type that points into itself must not be a list element. The standard containers that do so are
// refused below; a type of our own that does so refuses itself by specialising this to std::false_type.
template <class T> struct ScvListRelocatable : std::true_type {};

// Whether the heap zero-fills the bytes a list of T gains (what SetSizeRaw hands out). A large element type whose
// constructors set every member opts out by specialising this to std::false_type: its lists never hand out raw
// elements, and growing them costs no fill.
template <class T> struct ScvListZeroFill : std::true_type {};

// Whether the elements of a list of T own nothing at the moment, so that dropping them needs no destructor call for
// each (their destructors would do nothing). A type whose objects own what they may hold only through counted
// blocks answers from that count by specialising this.
template <class T> struct ScvListOwnsNothing {
    static constexpr bool Now() { return false; }
};

namespace ScvListDetail {
// The standard library types whose objects hold pointers into themselves: strings (short-string buffer),
// ordered and hashed containers (header node, single bucket) and doubly linked lists (sentinel node).
// clang-format off
template <class T>
concept SelfReferencingStd = requires {
    typename T::traits_type;
    typename T::allocator_type;
} || requires {
    typename T::key_compare;
    typename T::allocator_type;
} || requires {
    typename T::hasher;
    typename T::allocator_type;
} || requires(T& t) {
    typename T::allocator_type;
    t.splice(t.begin(), t);
};
// clang-format on

template <class T> constexpr bool Relocatable() {
    if constexpr (std::is_array_v<T>)
        return Relocatable<std::remove_extent_t<T>>();
    else
        return !SelfReferencingStd<std::remove_cv_t<T>> && ScvListRelocatable<std::remove_cv_t<T>>::value;
}
} // namespace ScvListDetail

template <class A, class B>
struct ScvListRelocatable<std::pair<A, B>>
    : std::bool_constant<ScvListDetail::Relocatable<A>() && ScvListDetail::Relocatable<B>()> {};
template <class T, std::size_t N>
struct ScvListRelocatable<std::array<T, N>> : std::bool_constant<ScvListDetail::Relocatable<T>()> {};
template <class T> struct ScvListRelocatable<std::optional<T>> : std::bool_constant<ScvListDetail::Relocatable<T>()> {};

template <class T>
concept ScvListElement =
    std::is_object_v<T> && !std::is_array_v<T> && !std::is_const_v<T> && ScvListDetail::Relocatable<T>();

namespace ScvListDetail {
// The block size for n elements: exact, or doubled from the present capacity when growing, or from the
// start capacity when shrinking or starting. -1 when the size would not fit the 32-bit capacity.
template <int64_t Size, int64_t Start>
inline int64_t WantedBytes(int32_t n, bool exact, int32_t oldCount, int32_t capacity) {
    int64_t need = n * Size;
    if (!exact) {
        if (n == oldCount)
            return capacity;
        if (n == 0)
            return 0;
        if (capacity != 0 && n >= oldCount) {
            int64_t wanted = capacity;
            while (wanted < need)
                wanted *= 2;
            need = wanted;
        } else if (need > Start) {
            need = Start * static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>((need + Start - 1) / Start)));
        } else {
            need = Start;
        }
    }
    return need > INT32_MAX ? -1 : need;
}

// Gives the block the wanted size (0 frees it and answers null); ok is false, and the block unchanged, when the
// heap refuses.
struct Reallocation {
    void* block;
    bool ok;
};
Reallocation Reallocate(void* block, int64_t wanted, bool zeroFill = true) noexcept;
} // namespace ScvListDetail

// The part of every list that code can use without knowing the element type.
class SCVLIST_BASE {
public:
    virtual ~SCVLIST_BASE() = default;
    virtual bool SetSize(int count, bool exact = false) = 0;
    virtual bool SetSizeRaw(int count) = 0;
};

template <class T> class SCVLIST : public SCVLIST_BASE {
public:
    using CompareProc = int (*)(const void*, const void*);

    // Start capacity in bytes: the largest multiple of the element size not above 32, at least one element.
    static constexpr int32_t StartCapacity = sizeof(T) > 32 ? static_cast<int32_t>(sizeof(T))
                                                            : static_cast<int32_t>(32 / sizeof(T) * sizeof(T));

    SCVLIST() { static_assert(ScvListElement<T>, "list elements must be relocatable as raw bytes"); }

    // The copy has exactly the room of its elements. When the heap refuses the block, the copy is empty.
    SCVLIST(const SCVLIST& other) : SCVLIST_BASE() {
        static_assert(ScvListElement<T>, "list elements must be relocatable as raw bytes");
        if (other.count > 0 && (data = NewCopyOf(other)) != nullptr) {
            count = other.count;
            capacity = static_cast<int32_t>(count * sizeof(T));
        }
    }

    // The new block is made before the old elements go, so that a refusal of the heap leaves the list as it was.
    SCVLIST& operator=(const SCVLIST& other) {
        if (this == &other)
            return *this;
        T* block = nullptr;
        if (other.count > 0 && (block = NewCopyOf(other)) == nullptr)
            return *this;
        SetSize(0, false);
        if (data)
            HeapFree(GetProcessHeap(), 0, data);
        data = block;
        count = block ? other.count : 0;
        capacity = static_cast<int32_t>(count * sizeof(T));
        return *this;
    }

    ~SCVLIST() override {
        // Most lists made and dropped in passes over a score are empty by then.
        if (count != 0)
            SetSize(0, false);
        if (data)
            HeapFree(GetProcessHeap(), 0, data);
        data = nullptr;
        capacity = 0;
    }

    int GetSize() const { return count; }

    // Out-of-range indices are a caller's fault: they are reported and yield the element type's spare, reset
    // to the default, so that writes never reach the list.
    T& operator[](int index) {
        if (SCV_CHECK(Holds(index)))
            return data[index];
        return Spare();
    }
    const T& operator[](int index) const {
        if (SCV_CHECK(Holds(index)))
            return data[index];
        return Spare();
    }
    bool Holds(int index) const { return data && static_cast<uint32_t>(index) < static_cast<uint32_t>(count); }

    T* GetPointer(int index) {
        return data && static_cast<uint32_t>(index) < static_cast<uint32_t>(count) ? data + index : nullptr;
    }
    const T* GetPointer(int index) const {
        return data && static_cast<uint32_t>(index) < static_cast<uint32_t>(count) ? data + index : nullptr;
    }

    bool GetCopy(int index, T* out) const {
        if (!data || static_cast<uint32_t>(index) >= static_cast<uint32_t>(count))
            return false;
        *out = data[index];
        return true;
    }

    // Shrinking destroys the elements past n; growing default-constructs the new ones (scalars: none).
    bool SetSize(int n, bool exact = false) override {
        if (n < 0)
            return false;
        int old = count;
        if (n < old) {
            DestroyRange(n, old);
            return ShrinkTo(n, exact);
        }
        if (n == old)
            return true;
        if (!ResizeStorage(n, exact))
            return false;
        DefaultConstructRange(old, n);
        return true;
    }

    // Without zero-filled bytes, the new elements are constructed as SetSize does.
    bool SetSizeRaw(int n) override {
        if constexpr (!ZeroFill)
            return SetSize(n, false);
        else
            return ResizeStorage(n, false);
    }

    // Shrinks the list to n elements but keeps its block, so that a list refilled over and over allocates once.
    void TruncateKeepingBlock(int n) {
        if (n < 0 || n >= count)
            return;
        DestroyRange(n, count);
        count = n;
    }
    void ClearKeepingBlock() { TruncateKeepingBlock(0); }

    // A list's block with its room, handed over by an emptied list (left without a block) and taken in by a list
    // without one: a pool of blocks for lists that are made and dropped often. Only for element types that are
    // not zero-filled, since a block taken back holds old bytes.
    struct Block {
        T* data = nullptr;
        int32_t capacity = 0;
    };
    Block TakeBlock() {
        static_assert(!ZeroFill, "a block handed back holds old bytes");
        DestroyRange(0, count);
        Block block{data, capacity};
        data = nullptr;
        count = 0;
        capacity = 0;
        return block;
    }
    // False, and the block left with the caller, when the list has a block or no block is given.
    bool AdoptBlock(Block block) {
        static_assert(!ZeroFill, "a block handed back holds old bytes");
        if (data || !block.data)
            return false;
        data = block.data;
        capacity = block.capacity;
        return true;
    }
    static void FreeBlock(Block block) {
        if (block.data)
            HeapFree(GetProcessHeap(), 0, block.data);
    }

    // Room for at least n elements (with exact, for n when it must grow), the size unchanged; false when the heap
    // refuses.
    bool Reserve(int n, bool exact = false) {
        if (static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T)) <= capacity)
            return true;
        const int old = count;
        if (!ResizeStorage(n, exact))
            return false;
        count = old;
        return true;
    }

    // The block past the elements, made to hold at least n more (grown as Reserve grows it), for a writer of raw
    // bytes that counts what it wrote with CountWritten: where that room starts and how many elements it holds;
    // a null start when n is below 1 or the heap refuses.
    struct RoomPastEnd {
        T* at = nullptr;
        int size = 0;
    };
    RoomPastEnd MakeRoomPastEnd(int n) {
        static_assert(std::is_trivially_copyable_v<T>, "the room is written as raw bytes");
        if (n < 1 || int64_t(count) + n > INT32_MAX || !Reserve(count + n))
            return {};
        return {data + count, static_cast<int>(capacity / static_cast<int32_t>(sizeof(T))) - count};
    }
    // Counts n elements written into the room past the end as the list's next elements.
    void CountWritten(int n) {
        if (SCV_CHECK(n >= 0 && (int64_t(count) + n) * int64_t(sizeof(T)) <= capacity))
            count += n;
    }

    bool ResizeStorage(int n, bool exact) {
        if (n < 0)
            return false;
        int64_t wanted = ScvListDetail::WantedBytes<sizeof(T), StartCapacity>(n, exact, count, capacity);
        if (wanted != capacity) {
            if (wanted < 0)
                return false;
            ScvListDetail::Reallocation r = ScvListDetail::Reallocate(data, wanted, ZeroFill);
            if (!r.ok)
                return false;
            data = static_cast<T*>(r.block);
            capacity = static_cast<int32_t>(wanted);
        }
        count = n;
        return true;
    }

    int Append(const T& value, bool exact = false) {
        int old = count;
        if (!exact && (int64_t(old) + 1) * int64_t(sizeof(T)) <= capacity) {
            // Room in the block: what ResizeStorage would do, without its general rule.
            CopyConstruct(data + old, value);
            count = old + 1;
            return old;
        }
        if (old == INT32_MAX)
            return -1;
        int alias = IndexInList(std::addressof(value));
        if (!ResizeStorage(old + 1, exact))
            return -1;
        CopyConstruct(data + old, alias >= 0 ? data[alias] : value);
        return old;
    }

    // Appends an element made in place from the arguments; null when the list cannot grow.
    template <class... Args> T* Emplace(Args&&... args) {
        if ((int64_t(count) + 1) * int64_t(sizeof(T)) > capacity && (count == INT32_MAX || !Reserve(count + 1)))
            return nullptr;
        T* slot = data + count;
        ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
        ++count;
        return slot;
    }

    int AppendN(int n, const T* values, bool exact = false) {
        int old = count;
        if (n < 0 || int64_t(old) + n > INT32_MAX)
            return -1;
        if (!values)
            return SetSize(old + n, exact) ? old : -1;
        int alias = IndexInList(values);
        if (!ResizeStorage(old + n, exact))
            return -1;
        CopyConstructRange(data + old, alias >= 0 ? data + alias : values, n);
        return old;
    }

    // Inserting beyond the end first fills the gap with default elements.
    bool InsertAt(int index, int n, const T* values, bool exact = false) {
        if (index < 0)
            return AppendN(n, values, exact) >= 0;
        int old = count;
        int64_t newCount = index <= old ? int64_t(old) + n : int64_t(index) + n;
        if (n < 0 || newCount > INT32_MAX)
            return false;
        int alias = values ? IndexInList(values) : -1;
        if (!ResizeStorage(static_cast<int>(newCount), exact))
            return false;
        if (index < old)
            std::memmove(static_cast<void*>(data + index + n), static_cast<const void*>(data + index),
                         size_t(old - index) * sizeof(T));
        else
            DefaultConstructRange(old, index);
        if (!values) {
            DefaultConstructRange(index, index + n);
        } else if (alias < 0) {
            CopyConstructRange(data + index, values, n);
        } else {
            // The source lay in this list: its elements at or after index have moved up by n.
            for (int k = 0; k < n; ++k) {
                int from = alias + k;
                CopyConstruct(data + index + k, data[from >= index && index < old ? from + n : from]);
            }
        }
        return true;
    }

    bool RemoveAt(int index, bool exact = false) {
        if (index < 0 || index >= count)
            return false;
        DestroyRange(index, index + 1);
        std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + 1),
                     size_t(count - index - 1) * sizeof(T));
        return ShrinkTo(count - 1, exact);
    }

    bool RemoveRange(int index, int n, bool exact = false) {
        if (index < 0 || index >= count || n < 0)
            return false;
        if (n > count - index)
            n = count - index;
        DestroyRange(index, index + n);
        std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + n),
                     size_t(count - index - n) * sizeof(T));
        return ShrinkTo(count - n, exact);
    }

    // Sorts [start, end) only when some neighbouring pair is out of order; true when it sorted.
    bool Sort(CompareProc compare, int start = 0, int end = -1) {
        if (end < 0)
            end = count;
        if (start < 0 || end > count || end - start <= 1)
            return false;
        for (int i = start; i + 1 < end; ++i) {
            if (compare(data + i, data + i + 1) > 0) {
                std::qsort(static_cast<void*>(data + start), size_t(end - start), sizeof(T), compare);
                return true;
            }
        }
        return false;
    }

protected:
    int32_t count = 0;
    int32_t capacity = 0; // bytes
    T* data = nullptr;

private:
    static constexpr bool HasConstructor = !std::is_scalar_v<T>;
    static constexpr bool ZeroFill = ScvListZeroFill<T>::value;

    static T& Spare() {
        static T spare{};
        if constexpr (std::is_copy_assignable_v<T>) {
            spare = T();
        } else {
            spare.~T();
            ::new (static_cast<void*>(&spare)) T();
        }
        return spare;
    }

    static void CopyConstruct(T* to, const T& from) {
        if constexpr (HasConstructor)
            ::new (static_cast<void*>(to)) T(from);
        else
            *to = from;
    }

    static void CopyConstructRange(T* to, const T* from, int n) {
        if constexpr (std::is_trivially_copy_constructible_v<T>) {
            std::memmove(static_cast<void*>(to), static_cast<const void*>(from), size_t(n) * sizeof(T));
        } else {
            for (int i = 0; i < n; ++i)
                ::new (static_cast<void*>(to + i)) T(from[i]);
        }
    }

    void DefaultConstructRange(int from, int to) {
        if constexpr (HasConstructor) {
            for (int i = from; i < to; ++i)
                ::new (static_cast<void*>(data + i)) T();
        }
    }

    void DestroyRange(int from, int to) {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            if (ScvListOwnsNothing<T>::Now())
                return;
            for (int i = from; i < to; ++i)
                data[i].~T();
        }
    }

    // The elements past n are gone already; when the heap will not trim the block, the list keeps it.
    bool ShrinkTo(int n, bool exact) {
        if (!ResizeStorage(n, exact))
            count = n;
        return true;
    }

    // The index of the element that p points at, -1 when p lies outside the elements (so that a value taken
    // from the list itself survives the reallocation that makes room for it).
    int IndexInList(const T* p) const {
        auto at = reinterpret_cast<uintptr_t>(p);
        auto begin = reinterpret_cast<uintptr_t>(data);
        if (!data || at < begin || at >= begin + size_t(count) * sizeof(T))
            return -1;
        return static_cast<int>((at - begin) / sizeof(T));
    }

    T* NewCopyOf(const SCVLIST& other) {
        auto* block = static_cast<T*>(
            HeapAlloc(GetProcessHeap(), ZeroFill ? HEAP_ZERO_MEMORY : 0, size_t(other.count) * sizeof(T)));
        if (block)
            CopyConstructRange(block, other.data, other.count);
        return block;
    }
};
