#pragma once
// Ordered map from an unsigned 16-bit or 32-bit key to a storage unit, as a trie of 16-way nodes: lookups
// cost one step per 4 key bits, walks visit keys in ascending order, and units never move once made (a
// pointer to a unit stays valid until that unit is erased).

#include <bit>
#include <cstdint>
#include <new>
#include <utility>

template <typename Unit, int KeyBits> class CmperMap {
    static_assert(KeyBits == 16 || KeyBits == 32);
    static constexpr int kLevels = KeyBits / 4;

    struct Node {
        uint16_t mask = 0;
        void* child[16] = {};
    };
    // The units come first, so that a unit of 32 bytes never straddles two cache lines.
    struct alignas(64) Leaf {
        alignas(Unit) unsigned char slot[16][sizeof(Unit)];
        uint16_t mask = 0;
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
    int32_t NodeBytes() const {
        return static_cast<int32_t>(nodes * sizeof(Node) + leaves * sizeof(Leaf) - count * sizeof(Unit));
    }

    // Internal nodes are walked by their child pointers alone (a missing child is null); the leaf's mask
    // and the unit are fetched together.
    Unit* Find(Key k) const {
        void* n = root;
        for (int d = 0; n && d < kLevels - 1; ++d)
            n = static_cast<Node*>(n)->child[Digit(k, d)];
        if (!n)
            return nullptr;
        Leaf* leaf = static_cast<Leaf*>(n);
        unsigned digit = k & 15;
        __builtin_prefetch(leaf->slot[digit]);
        return (leaf->mask >> digit) & 1 ? leaf->At(digit) : nullptr;
    }

    // The unit of k, made (default-constructed) when missing; null when memory runs out.
    Unit* FindOrCreate(Key k, bool* created = nullptr) {
        if (created)
            *created = false;
        void** slot = reinterpret_cast<void**>(&root);
        for (int d = 0; d < kLevels - 1; ++d) {
            if (!*slot && !(*slot = NewNode()))
                return nullptr;
            Node* node = static_cast<Node*>(*slot);
            unsigned digit = Digit(k, d);
            slot = &node->child[digit];
            if (!*slot) {
                void* child = d == kLevels - 2 ? static_cast<void*>(NewLeaf()) : static_cast<void*>(NewNode());
                if (!child)
                    return nullptr;
                *slot = child;
                node->mask |= static_cast<uint16_t>(1u << digit);
            }
        }
        if (!*slot && !(*slot = NewLeaf()))
            return nullptr;
        Leaf* leaf = static_cast<Leaf*>(*slot);
        unsigned digit = k & 15;
        __builtin_prefetch(leaf->slot[digit]);
        if (!((leaf->mask >> digit) & 1)) {
            new (leaf->slot[digit]) Unit();
            leaf->mask |= static_cast<uint16_t>(1u << digit);
            ++count;
            if (created)
                *created = true;
        }
        return leaf->At(digit);
    }

    bool Erase(Key k) {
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
    Unit* Before(Key k, Key& out) const { return (root && k > 0) ? Upper(root, 0, k - 1, true, 0, out) : nullptr; }
    Unit* First(Key& out) const { return LowerBound(0, out); }
    Unit* Last(Key& out) const { return root ? Upper(root, 0, 0, false, 0, out) : nullptr; }

    // f(key, unit) for every key in ascending order.
    template <typename F> void ForEach(F&& f) const {
        if (root)
            Walk(root, 0, 0, f);
    }

    void Clear() {
        if (root)
            FreeNode(root, 0);
        root = nullptr;
        count = 0;
        nodes = leaves = 0;
    }

private:
    Node* NewNode() {
        Node* node = new (std::nothrow) Node;
        if (node)
            ++nodes;
        return node;
    }
    Leaf* NewLeaf() {
        Leaf* leaf = new (std::nothrow) Leaf;
        if (leaf)
            ++leaves;
        return leaf;
    }

    static constexpr unsigned Shift(int d) { return 4u * static_cast<unsigned>(kLevels - 1 - d); }
    static unsigned Digit(Key k, int d) { return (k >> Shift(d)) & 15u; }

    // Bits of mask at or above `from`.
    static unsigned BitsFrom(uint16_t mask, unsigned from) { return (mask >> from) << from; }
    // Bits of mask at or below `to`.
    static unsigned BitsTo(uint16_t mask, unsigned to) { return mask & ((2u << to) - 1u); }

    Unit* Lower(void* n, int d, Key k, bool tight, Key prefix, Key& out) const {
        unsigned start = tight ? Digit(k, d) : 0;
        if (d == kLevels - 1) {
            Leaf* leaf = static_cast<Leaf*>(n);
            unsigned bits = BitsFrom(leaf->mask, start);
            if (!bits)
                return nullptr;
            unsigned i = static_cast<unsigned>(std::countr_zero(bits));
            out = prefix | i;
            return leaf->At(i);
        }
        Node* node = static_cast<Node*>(n);
        for (unsigned bits = BitsFrom(node->mask, start); bits; bits &= bits - 1) {
            unsigned i = static_cast<unsigned>(std::countr_zero(bits));
            if (Unit* u = Lower(node->child[i], d + 1, k, tight && i == start, prefix | (i << Shift(d)), out))
                return u;
        }
        return nullptr;
    }

    Unit* Upper(void* n, int d, Key k, bool tight, Key prefix, Key& out) const {
        unsigned end = tight ? Digit(k, d) : 15;
        if (d == kLevels - 1) {
            Leaf* leaf = static_cast<Leaf*>(n);
            unsigned bits = BitsTo(leaf->mask, end);
            if (!bits)
                return nullptr;
            unsigned i = 31u - static_cast<unsigned>(std::countl_zero(bits));
            out = prefix | i;
            return leaf->At(i);
        }
        Node* node = static_cast<Node*>(n);
        for (unsigned bits = BitsTo(node->mask, end); bits;) {
            unsigned i = 31u - static_cast<unsigned>(std::countl_zero(bits));
            if (Unit* u = Upper(node->child[i], d + 1, k, tight && i == end, prefix | (i << Shift(d)), out))
                return u;
            bits &= ~(1u << i);
        }
        return nullptr;
    }

    template <typename F> void Walk(void* n, int d, Key prefix, F& f) const {
        if (d == kLevels - 1) {
            Leaf* leaf = static_cast<Leaf*>(n);
            for (unsigned bits = leaf->mask; bits; bits &= bits - 1) {
                unsigned i = static_cast<unsigned>(std::countr_zero(bits));
                f(prefix | i, *leaf->At(i));
            }
            return;
        }
        Node* node = static_cast<Node*>(n);
        for (unsigned bits = node->mask; bits; bits &= bits - 1) {
            unsigned i = static_cast<unsigned>(std::countr_zero(bits));
            Walk(node->child[i], d + 1, prefix | (i << Shift(d)), f);
        }
    }

    // Answers whether node n became empty.
    bool EraseIn(void* n, int d, Key k, bool& erased) {
        unsigned digit = Digit(k, d);
        if (d == kLevels - 1) {
            Leaf* leaf = static_cast<Leaf*>(n);
            if ((leaf->mask >> digit) & 1) {
                leaf->At(digit)->~Unit();
                leaf->mask &= static_cast<uint16_t>(~(1u << digit));
                --count;
                erased = true;
            }
            return leaf->mask == 0;
        }
        Node* node = static_cast<Node*>(n);
        if (!((node->mask >> digit) & 1))
            return false;
        if (EraseIn(node->child[digit], d + 1, k, erased)) {
            FreeNode(node->child[digit], d + 1);
            node->child[digit] = nullptr;
            node->mask &= static_cast<uint16_t>(~(1u << digit));
        }
        return node->mask == 0;
    }

    void FreeNode(void* n, int d) {
        if (d == kLevels - 1) {
            Leaf* leaf = static_cast<Leaf*>(n);
            for (unsigned bits = leaf->mask; bits; bits &= bits - 1)
                leaf->At(static_cast<unsigned>(std::countr_zero(bits)))->~Unit();
            count -= std::popcount(static_cast<unsigned>(leaf->mask));
            --leaves;
            delete leaf;
            return;
        }
        Node* node = static_cast<Node*>(n);
        for (unsigned bits = node->mask; bits; bits &= bits - 1)
            FreeNode(node->child[std::countr_zero(bits)], d + 1);
        --nodes;
        delete node;
    }

    void CopyFrom(const CmperMap& other) {
        other.ForEach([this](Key k, const Unit& u) {
            if (Unit* mine = FindOrCreate(k))
                *mine = u;
        });
    }

    void* root = nullptr;
    int32_t count = 0;
    int32_t nodes = 0;
    int32_t leaves = 0;
};
