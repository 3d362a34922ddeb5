#pragma once
// Ordered map from an unsigned 16-bit or 32-bit key to a storage unit, as a trie: the key is cut into digits
// (16-bit keys: 4, 6 and 6 bits; 32-bit keys: 4, 4, 6, 6, 6 and 6 bits), inner nodes hold a mask and child
// pointers and the leaves hold the units. Lookups cost one step per digit, walks visit
// keys in ascending order, and units never move once made (a pointer to a unit stays valid until that unit
// is erased).

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

template <typename Unit, int KeyBits> class CmperMap {
    static_assert(KeyBits == 16 || KeyBits == 32);
    static constexpr int kLevels = KeyBits == 16 ? 3 : 6;
    static constexpr int BitsAt(int d) { return d == 0 ? 4 : (KeyBits == 32 && d == 1 ? 4 : 6); }
    // The shift of each level's digit, worked out once: the walks below ask for it at every level they pass.
    static constexpr std::array<unsigned, kLevels> kShifts = [] {
        std::array<unsigned, kLevels> shifts{};
        for (int d = 0; d < kLevels; ++d)
            for (int i = d + 1; i < kLevels; ++i)
                shifts[static_cast<size_t>(d)] += static_cast<unsigned>(BitsAt(i));
        return shifts;
    }();
    static constexpr unsigned ShiftAt(int d) { return kShifts[static_cast<size_t>(d)]; }
    static constexpr int kLeafSlots = 64;

    // An inner node: a mask of the children present and a mask of those holding every key of their range,
    // followed by as many child pointers as its level's fanout. The second lets a search for a free key pass a
    // full stretch in one step instead of visiting every leaf of it.
    struct Node {
        uint64_t mask;
        uint64_t full;
    };
    static void** Children(const Node* n) {
        return reinterpret_cast<void**>(reinterpret_cast<char*>(const_cast<Node*>(n)) + sizeof(Node));
    }
    // The mask leads, on a line of its own, and the slots start on a line: the first lookup in a leaf reads the
    // mask without touching the far end of the leaf (on another page when the slots fill one), and a unit of a
    // line's size lies on one line.
    static constexpr size_t kLine = 64;
    static constexpr size_t kSlotAlign = alignof(Unit) > kLine ? alignof(Unit) : kLine;
    struct alignas(kSlotAlign) Leaf {
        uint64_t mask = 0;
        alignas(kSlotAlign) unsigned char slot[kLeafSlots][sizeof(Unit)];
        Unit* At(unsigned i) { return std::launder(reinterpret_cast<Unit*>(slot[i])); }
        const Unit* At(unsigned i) const { return std::launder(reinterpret_cast<const Unit*>(slot[i])); }
    };

public:
    using Key = uint32_t;

    CmperMap() = default;
    CmperMap(const CmperMap& other) { CopyFrom(other); }
    CmperMap& operator=(const CmperMap& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~CmperMap() { Clear(); }

    int32_t Count() const { return count; }
    bool Empty() const { return count == 0; }
    // Bytes held by the trie itself, without what the units own.
    int32_t NodeBytes() const { return static_cast<int32_t>(nodeBytes + leaves * sizeof(Leaf) - count * sizeof(Unit)); }

    [[gnu::always_inline]] Unit* Find(Key k) const {
        static_assert(kLeafShift == ShiftAt(kLevels - 2), "the leaf digit is the key's lowest");
        Leaf* leaf = lastLeaf;
        if (!leaf || (k >> kLeafShift) != lastLeafPrefix) {
            void* n = root;
            for (int d = 0; n && d < kLevels - 1; ++d)
                n = Children(static_cast<Node*>(n))[Digit(k, d)];
            if (!n)
                return nullptr;
            leaf = static_cast<Leaf*>(n);
        }
        unsigned digit = Digit(k, kLevels - 1);
        __builtin_prefetch(leaf->slot[digit]);
        return (leaf->mask >> digit) & 1 ? leaf->At(digit) : nullptr;
    }

    // The leaf of the last lookup made through it: a key in the same leaf (keys that differ only in their last
    // digit, as neighbouring entry numbers do) is found there without a descent from the root. A cursor belongs
    // to one walk over one map; it is not used again once a leaf of the map has been freed.
    struct Cursor {
        const CmperMap* map = nullptr;
        const void* leaf = nullptr;
        Key prefix = 0;
        uint32_t freed = 0;
    };

    [[gnu::always_inline]] Unit* Find(Key k, Cursor& cursor) const {
        const Leaf* leaf = LeafOf(k, cursor);
        if (!leaf)
            return nullptr;
        unsigned digit = Digit(k, kLevels - 1);
        return (leaf->mask >> digit) & 1 ? const_cast<Leaf*>(leaf)->At(digit) : nullptr;
    }

    // The unit of the key one above that of `unit`, a unit of the leaf that the last lookup through the cursor
    // reached: its next slot, found from the unit's place rather than from the key, so that a walk up keys in a row
    // goes on before the processor has read the next key. Null when that key lies in another leaf or has no unit.
    [[gnu::always_inline]] Unit* FindFollowing(const Unit* unit, const Cursor& cursor) const {
        if (!cursor.leaf || cursor.map != this || cursor.freed != leavesFreed)
            return nullptr;
        const Leaf* leaf = static_cast<const Leaf*>(cursor.leaf);
        const auto at = reinterpret_cast<uintptr_t>(unit) - reinterpret_cast<uintptr_t>(leaf->slot[0]);
        const uintptr_t next = at / sizeof(Unit) + 1;
        if (at >= sizeof leaf->slot || next >= kLeafSlots || !((leaf->mask >> next) & 1))
            return nullptr;
        return const_cast<Leaf*>(leaf)->At(static_cast<unsigned>(next));
    }

    // Asks the processor for the units of the keys first..last, a short run, made or not: leaf by leaf, the slots
    // of the keys line by line and the leaf's mask, none of them read.
    void Prefetch(Key first, Key last, Cursor& cursor) const {
        constexpr Key kLeafKeys = Key(1) << kLeafShift;
        for (Key from = first; from <= last;) {
            Key leafLast = from | (kLeafKeys - 1);
            Key to = leafLast < last ? leafLast : last;
            if (const Leaf* leaf = LeafOf(from, cursor)) {
                __builtin_prefetch(&leaf->mask);
                const unsigned char* end = leaf->slot[Digit(to, kLevels - 1)] + sizeof(Unit);
                for (const unsigned char* p = leaf->slot[Digit(from, kLevels - 1)]; p < end; p += kLine)
                    __builtin_prefetch(p);
            }
            if (to == last)
                return;
            from = to + 1;
        }
    }

    // The unit of k, made (default-constructed) when missing; null when memory runs out.
    [[gnu::always_inline]] Unit* FindOrCreate(Key k, bool* created = nullptr) {
        if (Unit* unit = Find(k)) {
            if (created)
                *created = false;
            return unit;
        }
        return Create(k, created);
    }

    bool Erase(Key k) {
        lastLeaf = nullptr;
        bool erased = false;
        if (root && EraseIn(root, 0, k, erased)) {
            FreeNode(root, 0);
            root = nullptr;
        }
        return erased;
    }

    // The unit of the smallest key >= k, with that key in out; null when there is none.
    Unit* LowerBound(Key k, Key& out) const { return root ? Lower(root, 0, k, true, 0, out) : nullptr; }
    // The unit of the largest key < k; null when there is none.
    Unit* Before(Key k, Key& out) const { return root && k > 0 ? Upper(root, 0, k - 1, true, 0, out) : nullptr; }
    Unit* First(Key& out) const { return LowerBound(0, out); }
    Unit* Last(Key& out) const { return root ? Upper(root, 0, 0, false, 0, out) : nullptr; }

    // The smallest key >= k that has no unit, in out; false when every key from k on has one. Full leaves are
    // passed over a mask at a time.
    bool FirstAbsent(Key k, Key& out) const {
        if (!root) {
            out = k;
            return true;
        }
        return Absent(root, 0, k, true, 0, out);
    }

    // f(key, unit) for every key in ascending order.
    template <typename F> void ForEach(F&& f) const {
        if (root)
            Walk(root, 0, 0, f);
    }

    // f(key, unit) for every key >= k in ascending order, for as long as f answers true. One descent from the
    // root, then each further key costs a step to the next set bit.
    template <typename F> void ForEachFrom(Key k, F&& f) const {
        if (root)
            WalkFrom(root, 0, k, true, 0, f);
    }

    void Clear() {
        lastLeaf = nullptr;
        if (root)
            FreeNode(root, 0);
        root = nullptr;
        count = 0;
        nodeBytes = 0;
        leaves = 0;
    }

private:
    static constexpr unsigned Digit(Key k, int d) { return (k >> ShiftAt(d)) & ((1u << BitsAt(d)) - 1u); }
    static constexpr unsigned Fanout(int d) { return 1u << BitsAt(d); }

    Node* NewNode(int d) {
        size_t bytes = sizeof(Node) + sizeof(void*) * Fanout(d);
        Node* node = static_cast<Node*>(std::calloc(1, bytes));
        if (node)
            nodeBytes += static_cast<int32_t>(bytes);
        return node;
    }
    Leaf* NewLeaf() {
        Leaf* leaf = new (std::nothrow) Leaf;
        if (leaf)
            ++leaves;
        return leaf;
    }

    [[gnu::noinline]] Unit* Create(Key k, bool* created) {
        if (created)
            *created = false;
        if (lastLeaf && (k >> kLeafShift) == lastLeafPrefix)
            return Occupy(lastLeaf, k, created);
        if (!root && !(root = NewNode(0)))
            return nullptr;
        Node* node = root;
        for (int d = 0; d < kLevels - 1; ++d) {
            unsigned digit = Digit(k, d);
            void*& child = Children(node)[digit];
            if (!child) {
                child = d == kLevels - 2 ? static_cast<void*>(NewLeaf()) : static_cast<void*>(NewNode(d + 1));
                if (!child)
                    return nullptr;
                node->mask |= uint64_t(1) << digit;
            }
            if (d < kLevels - 2) {
                node = static_cast<Node*>(child);
            } else {
                lastLeaf = static_cast<Leaf*>(child);
                lastLeafPrefix = k >> kLeafShift;
                return Occupy(lastLeaf, k, created);
            }
        }
        return nullptr;
    }

    Unit* Occupy(Leaf* leaf, Key k, bool* created) {
        const unsigned digit = Digit(k, kLevels - 1);
        __builtin_prefetch(leaf->slot[digit]);
        if (!((leaf->mask >> digit) & 1)) {
            new (leaf->slot[digit]) Unit();
            leaf->mask |= uint64_t(1) << digit;
            ++count;
            if (created)
                *created = true;
            if (leaf->mask == ~uint64_t(0))
                MarkFull(k);
        }
        return leaf->At(digit);
    }

    static constexpr uint64_t AllChildren(int d) {
        return Fanout(d) >= 64 ? ~uint64_t(0) : (uint64_t(1) << Fanout(d)) - 1;
    }

    // The leaf of k became full: its parent marks it, and each node made full by that marks it in its own parent.
    void MarkFull(Key k) {
        Node* path[kLevels - 1] = {};
        void* n = root;
        for (int d = 0; d < kLevels - 1; ++d) {
            if (!n)
                return;
            path[d] = static_cast<Node*>(n);
            n = Children(path[d])[Digit(k, d)];
        }
        for (int d = kLevels - 2; d >= 0; --d) {
            path[d]->full |= uint64_t(1) << Digit(k, d);
            if (path[d]->full != AllChildren(d))
                return;
        }
    }

    // Bits of mask at or above `from`, at or below `to`.
    static uint64_t BitsFrom(uint64_t mask, unsigned from) { return from >= 64 ? 0 : (mask >> from) << from; }
    static uint64_t BitsTo(uint64_t mask, unsigned to) { return to >= 63 ? mask : mask & ((uint64_t(2) << to) - 1); }

    Unit* Lower(const void* n, int d, Key k, bool tight, Key prefix, Key& out) const {
        unsigned start = tight ? Digit(k, d) : 0;
        if (d == kLevels - 1) {
            const Leaf* leaf = static_cast<const Leaf*>(n);
            uint64_t bits = BitsFrom(leaf->mask, start);
            if (!bits)
                return nullptr;
            unsigned i = static_cast<unsigned>(std::countr_zero(bits));
            out = prefix | i;
            return const_cast<Leaf*>(leaf)->At(i);
        }
        const Node* node = static_cast<const Node*>(n);
        for (uint64_t bits = BitsFrom(node->mask, start); bits; bits &= bits - 1) {
            unsigned i = static_cast<unsigned>(std::countr_zero(bits));
            if (Unit* u = Lower(Children(node)[i], d + 1, k, tight && i == start, prefix | (i << ShiftAt(d)), out))
                return u;
        }
        return nullptr;
    }

    Unit* Upper(const void* n, int d, Key k, bool tight, Key prefix, Key& out) const {
        unsigned end = tight ? Digit(k, d) : Fanout(d) - 1;
        if (d == kLevels - 1) {
            const Leaf* leaf = static_cast<const Leaf*>(n);
            uint64_t bits = BitsTo(leaf->mask, end);
            if (!bits)
                return nullptr;
            unsigned i = 63u - static_cast<unsigned>(std::countl_zero(bits));
            out = prefix | i;
            return const_cast<Leaf*>(leaf)->At(i);
        }
        const Node* node = static_cast<const Node*>(n);
        for (uint64_t bits = BitsTo(node->mask, end); bits;) {
            unsigned i = 63u - static_cast<unsigned>(std::countl_zero(bits));
            if (Unit* u = Upper(Children(node)[i], d + 1, k, tight && i == end, prefix | (i << ShiftAt(d)), out))
                return u;
            bits &= ~(uint64_t(1) << i);
        }
        return nullptr;
    }

    bool Absent(const void* n, int d, Key k, bool tight, Key prefix, Key& out) const {
        unsigned start = tight ? Digit(k, d) : 0;
        if (d == kLevels - 1) {
            uint64_t bits = BitsFrom(~static_cast<const Leaf*>(n)->mask, start);
            if (!bits)
                return false;
            out = prefix | static_cast<unsigned>(std::countr_zero(bits));
            return true;
        }
        const Node* node = static_cast<const Node*>(n);
        for (unsigned i = start; i < Fanout(d); ++i) {
            if ((node->full >> i) & 1)
                continue;
            Key at = prefix | (i << ShiftAt(d));
            bool within = tight && i == start;
            if (!((node->mask >> i) & 1)) {
                // A missing child leaves its whole range free: k itself when k lies in it.
                out = within ? k : at;
                return true;
            }
            if (Absent(Children(node)[i], d + 1, k, within, at, out))
                return true;
        }
        return false;
    }

    template <typename F> void Walk(const void* n, int d, Key prefix, F& f) const {
        if (d == kLevels - 1) {
            const Leaf* leaf = static_cast<const Leaf*>(n);
            for (uint64_t bits = leaf->mask; bits; bits &= bits - 1) {
                unsigned i = static_cast<unsigned>(std::countr_zero(bits));
                f(prefix | i, *leaf->At(i));
            }
            return;
        }
        const Node* node = static_cast<const Node*>(n);
        for (uint64_t bits = node->mask; bits; bits &= bits - 1) {
            unsigned i = static_cast<unsigned>(std::countr_zero(bits));
            Walk(Children(node)[i], d + 1, prefix | (i << ShiftAt(d)), f);
        }
    }

    template <typename F> bool WalkFrom(const void* n, int d, Key k, bool tight, Key prefix, F& f) const {
        unsigned start = tight ? Digit(k, d) : 0;
        if (d == kLevels - 1) {
            const Leaf* leaf = static_cast<const Leaf*>(n);
            for (uint64_t bits = BitsFrom(leaf->mask, start); bits; bits &= bits - 1) {
                unsigned i = static_cast<unsigned>(std::countr_zero(bits));
                if (!f(prefix | i, *leaf->At(i)))
                    return false;
            }
            return true;
        }
        const Node* node = static_cast<const Node*>(n);
        for (uint64_t bits = BitsFrom(node->mask, start); bits; bits &= bits - 1) {
            unsigned i = static_cast<unsigned>(std::countr_zero(bits));
            if (!WalkFrom(Children(node)[i], d + 1, k, tight && i == start, prefix | (i << ShiftAt(d)), f))
                return false;
        }
        return true;
    }

    // Answers whether node n became empty.
    bool EraseIn(void* n, int d, Key k, bool& erased) {
        unsigned digit = Digit(k, d);
        if (d == kLevels - 1) {
            Leaf* leaf = static_cast<Leaf*>(n);
            if ((leaf->mask >> digit) & 1) {
                leaf->At(digit)->~Unit();
                leaf->mask &= ~(uint64_t(1) << digit);
                --count;
                erased = true;
            }
            return leaf->mask == 0;
        }
        Node* node = static_cast<Node*>(n);
        if (!((node->mask >> digit) & 1))
            return false;
        const bool emptied = EraseIn(Children(node)[digit], d + 1, k, erased);
        if (erased)
            node->full &= ~(uint64_t(1) << digit);
        if (emptied) {
            FreeNode(Children(node)[digit], d + 1);
            Children(node)[digit] = nullptr;
            node->mask &= ~(uint64_t(1) << digit);
        }
        return node->mask == 0;
    }

    void FreeNode(void* n, int d) {
        if (d == kLevels - 1) {
            Leaf* leaf = static_cast<Leaf*>(n);
            for (uint64_t bits = leaf->mask; bits; bits &= bits - 1)
                leaf->At(static_cast<unsigned>(std::countr_zero(bits)))->~Unit();
            count -= std::popcount(leaf->mask);
            --leaves;
            ++leavesFreed;
            delete leaf;
            return;
        }
        Node* node = static_cast<Node*>(n);
        for (uint64_t bits = node->mask; bits; bits &= bits - 1)
            FreeNode(Children(node)[std::countr_zero(bits)], d + 1);
        nodeBytes -= static_cast<int32_t>(sizeof(Node) + sizeof(void*) * Fanout(d));
        std::free(node);
    }

    void CopyFrom(const CmperMap& other) {
        other.ForEach([this](Key k, const Unit& u) {
            if (Unit* mine = FindOrCreate(k))
                *mine = u;
        });
    }

    // The leaf that holds k, through the cursor (which keeps it for the next lookup); null when there is none.
    [[gnu::always_inline]] const Leaf* LeafOf(Key k, Cursor& cursor) const {
        const Key prefix = k >> BitsAt(kLevels - 1);
        if (!cursor.leaf || cursor.prefix != prefix || cursor.map != this || cursor.freed != leavesFreed) {
            void* n = root;
            for (int d = 0; n && d < kLevels - 1; ++d)
                n = Children(static_cast<Node*>(n))[Digit(k, d)];
            if (!n)
                return nullptr;
            cursor = {this, n, prefix, leavesFreed};
        }
        return static_cast<const Leaf*>(cursor.leaf);
    }

    Node* root = nullptr;
    // The leaf that the last creation reached, and its keys without the leaf digit: records are mostly made in
    // ascending key order, many to a leaf. Only changes of the map set or clear it.
    static constexpr unsigned kLeafShift = 6;
    Leaf* lastLeaf = nullptr;
    Key lastLeafPrefix = 0;
    int32_t count = 0;
    int32_t nodeBytes = 0;
    int32_t leaves = 0;
    // Counts every leaf freed, so that a cursor never reads a freed leaf.
    uint32_t leavesFreed = 0;
};
