/*
 * Checks a growable array that keeps its elements in one heap block: how the block grows and
 * shrinks, when element constructors and destructors run, and what is left after the heap refuses
 * memory. Probe reads the list's storage fields through inheritance, so a test can compare the
 * block's address and size before and after an operation. The small element types count live
 * objects or held blocks in static members, which makes a skipped or doubled destructor visible.
 * Those counters outlive a test: the fixture resets two of the types, and the test that uses Lent
 * resets its own.
 */
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ListSort.h"

#include "support/CleanState.h"

#include <gtest/gtest-spi.h>

#include <cstring>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Exposes the storage fields of a list.
template <class T> struct Probe : SCVLIST<T> {
    // Counted in bytes, not elements: ten int16_t values need 20 bytes and sit in a block of
    // capacity 32.
    int Capacity() const { return this->capacity; }
    const T* Block() const { return this->data; }
    // count x size <= capacity, and capacity is 0 exactly when there is no block.
    bool Consistent() const {
        // The product is taken in 64 bits, so a large count cannot overflow an int and slip under
        // the capacity.
        return this->count >= 0 && int64_t(this->count) * int64_t(sizeof(T)) <= this->capacity &&
               (this->capacity == 0) == (this->data == nullptr);
    }
};

// Gives the growth table an element of any byte size; a char array has no padding, so its size is
// N.
template <int N> struct ByteBlock { char b[N]; };

// A record whose default constructor sets non-zero values: a measure range covering the whole piece.
#pragma pack(push, 1)
struct UsedRange {
    int32_t a = 0, b = 0, c = 0;
    int16_t firstMeasure = 1;
    int32_t firstPos = 0;
    int16_t lastMeasure = 0x7FFF;
    int32_t lastPos = 0x7FFFFFFF;
};
#pragma pack(pop)
// The packing makes this 3 * 4 + 2 + 4 + 2 + 4 = 24 bytes; with the usual four-byte alignment it
// would be 28. The memory tests depend on it, since two records exactly fill a block of 48 bytes.
static_assert(sizeof(UsedRange) == 24);

// Tells a constructed record from zeroed memory: zero bytes would give firstMeasure 0 and
// lastMeasure 0 instead of 1 and 0x7FFF.
bool IsDefault(const UsedRange& r) {
    return r.a == 0 && r.b == 0 && r.c == 0 && r.firstMeasure == 1 && r.firstPos == 0 && r.lastMeasure == 0x7FFF &&
           r.lastPos == 0x7FFFFFFF;
}

// An element that owns heap memory, so that a missed or doubled destructor shows as a leak or a double free.
struct Owned {
    static inline int live = 0;
    char* text;
    // The other two constructors delegate here, so an object is counted once however it is made.
    Owned() : text(new char[8]{}) { ++live; }
    explicit Owned(char c) : Owned() { text[0] = c; }
    Owned(const Owned& o) : Owned() { text[0] = o.text[0]; }
    // Writes into the block the target already has. No object begins or ends, so live stays as it
    // is, and assigning an element to itself changes nothing.
    Owned& operator=(const Owned& o) {
        text[0] = o.text[0];
        return *this;
    }
    ~Owned() {
        delete[] text;
        --live;
    }
};

struct PointsIntoItself {};

// A large element whose constructor sets every member, kept out of the heap's zero-fill; counted like Owned.
struct Unfilled {
    static inline int live = 0;
    int32_t mark = 7;
    char text[60] = {};
    Unfilled() { ++live; }
    // Takes over the mark alone; text gets its zero initialiser again. The copy is a new object
    // and is counted, while the assignment below leaves the count alone.
    Unfilled(const Unfilled& o) : mark(o.mark) { ++live; }
    Unfilled& operator=(const Unfilled&) = default;
    ~Unfilled() { --live; }
};

// An element that owns a block only when given one, counting the blocks held and its destructor calls: while none
// is held, lists drop such elements without destructors.
struct Lent {
    static inline int held = 0;
    static inline int destroyed = 0;
    char* block = nullptr;
    Lent() = default;
    // A copy of an element without a block holds none either, so held rises by one or by zero.
    // Counting unconditionally would keep held above zero and make lists run destructors for
    // elements that own nothing.
    Lent(const Lent& o) : block(o.block ? new char[1]{o.block[0]} : nullptr) { held += block != nullptr; }
    Lent& operator=(const Lent&) = delete;
    ~Lent() {
        ++destroyed;
        if (block) {
            delete[] block;
            --held;
        }
    }
    // A second call reuses the block, so held goes up once per owning element and the single
    // decrement in the destructor balances it.
    void Take(char c) {
        if (!block) {
            block = new char[1];
            ++held;
        }
        block[0] = c;
    }
};

int CompareInts(const void* a, const void* b) {
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    // Gives -1, 0 or 1 from two comparisons. Returning x - y would overflow for operands far
    // apart, such as INT_MIN and 1.
    return (x > y) - (x < y);
}

int compareCalls = 0;
// The calls are counted in a global because the comparison is a plain function pointer with no
// room for state.
int CountingCompare(const void* a, const void* b) {
    ++compareCalls;
    return CompareInts(a, b);
}

class ScvListTest : public CleanStateTest {
protected:
    // The base class prepares its state first. Objects left alive by a failed test would otherwise
    // carry over into the counts of the next one.
    void SetUp() override {
        CleanStateTest::SetUp();
        Owned::live = 0;
        Unfilled::live = 0;
    }
};

} // namespace

// The three traits are specialised between the two unnamed namespaces, because a specialisation
// must stand in a namespace that encloses its template. PointsIntoItself is an empty struct, so
// this line alone is what makes the list refuse it.
template <> struct ScvListRelocatable<PointsIntoItself> : std::false_type {};
template <> struct ScvListZeroFill<Unfilled> : std::false_type {};
// Answered at run time rather than per type: the same element type is dropped with or without
// destructors, depending on whether a block is held at that moment.
template <> struct ScvListOwnsNothing<Lent> {
    static bool Now() { return Lent::held == 0; }
};

static_assert(ScvListElement<int> && ScvListElement<UsedRange> && ScvListElement<RECT> && ScvListElement<Owned>);
static_assert(ScvListElement<std::vector<int>> && ScvListElement<std::string_view> && ScvListElement<int*>);
// Types like these may hold pointers into their own object, as a short std::string commonly does.
// Moving their bytes to another block would leave such a pointer aimed at the old address.
static_assert(!ScvListElement<std::string> && !ScvListElement<std::map<int, int>> && !ScvListElement<std::list<int>>);
// The check has to look inside pairs and arrays as well, since a relocated pair moves the string
// it contains.
static_assert(!ScvListElement<std::unordered_map<int, int>> && !ScvListElement<std::pair<int, std::string>>);
static_assert(!ScvListElement<std::array<std::string, 2>> && !ScvListElement<PointsIntoItself>);
static_assert(!ScvListElement<const int> && !ScvListElement<int&> && !ScvListElement<int[4]>);

namespace {

struct Growth {
    std::vector<int> firstCapacities; // the first four block sizes while appending
    int at100;                        // after 100 appends
    int after10;                      // then shrunk to 10 elements
};

// Appends 100 elements and then shrinks to ten, noting the capacity on the way. The first byte of
// an element carries its index, so the final loop also shows that values survive the moves between
// blocks.
template <int N> Growth MeasureGrowth() {
    Probe<ByteBlock<N>> list;
    Growth g{};
    ByteBlock<N> value{};
    for (int i = 0; i < 100; ++i) {
        value.b[0] = static_cast<char>(i);
        EXPECT_EQ(list.Append(value), i);
        // A capacity is noted when it differs from the last one, so a run of appends into the same
        // block adds one entry. Types that grow fewer than four times give a shorter vector, as
        // the one-byte type does with 32, 64 and 128.
        if (g.firstCapacities.size() < 4 && (g.firstCapacities.empty() || g.firstCapacities.back() != list.Capacity()))
            g.firstCapacities.push_back(list.Capacity());
    }
    g.at100 = list.Capacity();
    // With exact false the block falls to a step of the doubling sequence, not to the bytes in
    // use.
    EXPECT_TRUE(list.SetSize(10, false));
    g.after10 = list.Capacity();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list[i].b[0], i) << "size " << N;
    return g;
}

} // namespace

TEST_F(ScvListTest, BlockStartsAtUpTo32BytesDoublesAndShrinksToSmallestFittingStep) {
    struct Row {
        int size;
        // The element size is a template argument and cannot come from a loop variable, so each
        // row carries its own instantiation.
        Growth (*measure)();
        std::vector<int> firstCapacities;
        int at100;
        int after10;
    };
    // For size 6, five elements fit in 32 bytes, so the first block is 30. 100 elements need 600
    // bytes, and doubling passes 480 to reach 960; ten need 60, which is a step itself. For size
    // 10 the first block is 30 too, but ten elements need 100 bytes and the step above 60 is 120.
    // An element that fills more than half of the 32 bytes, or exceeds them, starts with a block
    // for one: 26 or 546.
    const Row rows[] = {
        {1, MeasureGrowth<1>, {32, 64, 128}, 128, 32},
        {2, MeasureGrowth<2>, {32, 64, 128, 256}, 256, 32},
        {6, MeasureGrowth<6>, {30, 60, 120, 240}, 960, 60},
        {10, MeasureGrowth<10>, {30, 60, 120, 240}, 1920, 120},
        {12, MeasureGrowth<12>, {24, 48, 96, 192}, 1536, 192},
        {24, MeasureGrowth<24>, {24, 48, 96, 192}, 3072, 384},
        {26, MeasureGrowth<26>, {26, 52, 104, 208}, 3328, 416},
        {28, MeasureGrowth<28>, {28, 56, 112, 224}, 3584, 448},
        {546, MeasureGrowth<546>, {546, 1092, 2184, 4368}, 69888, 8736},
    };
    for (const Row& row : rows) {
        Growth g = row.measure();
        EXPECT_EQ(g.firstCapacities, row.firstCapacities) << "size " << row.size;
        EXPECT_EQ(g.at100, row.at100) << "size " << row.size;
        EXPECT_EQ(g.after10, row.after10) << "size " << row.size;
    }
}

TEST_F(ScvListTest, ExactResizeGivesExactRoomAndTouchesNoBlockWhenSizeMatches) {
    Probe<int16_t> list;
    ASSERT_TRUE(list.SetSize(10, false));
    ASSERT_EQ(list.Capacity(), 32);
    const int16_t* block = list.Block();

    HeapFailNextAllocations(1); // any heap call would now fail
    // An unchanged count leaves the spare room alone, even in exact mode, where ten elements would
    // need just 20 bytes.
    EXPECT_TRUE(list.SetSize(10, true));
    EXPECT_EQ(list.Capacity(), 32);
    // Sixteen elements of two bytes are exactly the 32 bytes present, so the count can change
    // without a heap call.
    EXPECT_TRUE(list.ResizeStorage(16, true));
    EXPECT_EQ(list.GetSize(), 16);
    EXPECT_EQ(list.Block(), block);
    // The armed refusal was not used up by the calls above. It has to be withdrawn, or the exact
    // resizes below would meet it.
    HeapFailNextAllocations(0);

    // Both directions of an exact resize give count times size: 7 * 2 = 14 when shrinking, 9 * 2 =
    // 18 when growing.
    EXPECT_TRUE(list.SetSize(7, true));
    EXPECT_EQ(list.Capacity(), 14);
    EXPECT_TRUE(list.SetSize(9, true));
    EXPECT_EQ(list.Capacity(), 18);
}

TEST_F(ScvListTest, ResizeToZeroFreesTheBlock) {
    for (bool exact : {false, true}) {
        Probe<int32_t> list;
        list.SetSize(5, false);
        ASSERT_NE(list.Block(), nullptr);
        EXPECT_TRUE(list.ResizeStorage(0, exact));
        EXPECT_EQ(list.GetSize(), 0);
        EXPECT_EQ(list.Capacity(), 0);
        EXPECT_EQ(list.Block(), nullptr);
    }
}

TEST_F(ScvListTest, ElementsBackInUseShowOldBytesUnlessTheConstructorSetsThem) {
    Probe<int16_t> shorts;
    Probe<RECT> rects;
    Probe<UsedRange> ranges;
    shorts.SetSize(8);
    rects.SetSize(8);
    ranges.SetSize(8);
    for (int i = 0; i < 8; ++i) {
        shorts[i] = static_cast<int16_t>(i + 1);
        rects[i] = RECT{i + 1, 2, 3, 4};
        ranges[i].a = i + 1;
        ranges[i].lastMeasure = 5;
    }
    const void* blocks[] = {shorts.Block(), rects.Block(), ranges.Block()};
    // Five is chosen by the growth steps: 5 * 16 = 80 bytes of RECT still need the step of 128,
    // and 5 * 24 = 120 bytes of UsedRange the step of 192, the same steps as for eight. Four
    // elements would fit a smaller step, and the blocks could change.
    shorts.SetSize(5);
    rects.SetSize(5);
    ranges.SetSize(5);
    shorts.SetSize(8);
    rects.SetSize(8);
    ranges.SetSize(8);
    // The blocks stayed, so the bytes of elements 5-7 were never given back to the heap.
    EXPECT_EQ(blocks[0], shorts.Block());
    EXPECT_EQ(blocks[1], rects.Block());
    EXPECT_EQ(blocks[2], ranges.Block());
    for (int i = 5; i < 8; ++i) {
        // The shorts come back with the values written before the shrink, while RECT and UsedRange
        // are set up anew when they are counted again.
        EXPECT_EQ(shorts[i], i + 1);
        EXPECT_EQ(rects[i].left, 0);
        EXPECT_TRUE(IsDefault(ranges[i])) << i;
    }
    // Raw growth constructs nothing: new heap bytes are zero, not the record's defaults.
    ASSERT_TRUE(ranges.SetSizeRaw(20));
    EXPECT_EQ(ranges[19].lastMeasure, 0);
}

TEST_F(ScvListTest, OutOfRangeIndexGivesTheSpareElementAtItsDefaultAndIsReported) {
    // Every out-of-range index is a failed check; counted here instead of failing the test.
    static int reported;
    // The handler is a lambda without captures, as a function pointer requires, so it counts in a
    // static. That variable keeps its value when the test is repeated in one process.
    reported = 0;
    CheckFailureHandler handler = SetCheckFailureHandler([](const char*, const char*, int) { ++reported; });
    Probe<int32_t> ints;
    EXPECT_EQ(ints[0], 0); // no block
    int values[] = {10, 20, 30};
    ints.AppendN(3, values);
    for (int index : {-1, 3, 1000}) {
        // The write lands in the spare element and the read on the next line finds it back at 0.
        // Both accesses are reported, which gives the 3 * 2 in the total below.
        ints[index] = 7;
        EXPECT_EQ(ints[index], 0) << index;
        // GetPointer and GetCopy answer an out-of-range index through their result, without a
        // report, and GetCopy leaves the caller's variable alone.
        EXPECT_EQ(ints.GetPointer(index), nullptr);
        int out = -5;
        EXPECT_FALSE(ints.GetCopy(index, &out));
        EXPECT_EQ(out, -5);
    }
    EXPECT_EQ(ints[2], 30);
    int out = 0;
    EXPECT_TRUE(ints.GetCopy(1, &out));
    EXPECT_EQ(out, 20);

    SCVLIST<UsedRange> ranges;
    ranges.SetSize(1);
    ranges[1].firstMeasure = 9;
    EXPECT_TRUE(IsDefault(ranges[-1]));
    EXPECT_TRUE(IsDefault(std::as_const(ranges)[5]));
    // Put back before the comparisons, so later failed checks reach the usual handler again.
    SetCheckFailureHandler(handler);
    // One report for the list without a block, two for each of the three indices, and three for
    // the ranges: the write at 1 and the reads at -1 and 5, the last through the const operator.
    EXPECT_EQ(reported, 1 + 3 * 2 + 3);
    EXPECT_EQ(ui->debugOutput.size(), static_cast<size_t>(reported));
}

TEST_F(ScvListTest, OutOfRangeIndexFailsTheRunningTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            SCVLIST<int32_t> ints;
            ints[0] = 1;
        },
        "Check failed: Holds(index)");
}

TEST_F(ScvListTest, InsertAtMovesTheTailOrFillsTheGapBeyondTheEnd) {
    SCVLIST<UsedRange> ranges;
    ranges.SetSize(3);
    UsedRange x;
    x.a = 42;
    // The index is two past the end of three elements, so the list fills 3 and 4 with defaults and
    // puts x at 5.
    ASSERT_TRUE(ranges.InsertAt(ranges.GetSize() + 2, 1, &x));
    ASSERT_EQ(ranges.GetSize(), 6);
    EXPECT_TRUE(IsDefault(ranges[3]));
    EXPECT_TRUE(IsDefault(ranges[4]));
    EXPECT_EQ(ranges[5].a, 42);
    // A null source means default elements. The tail moves up by one, which takes the 42 from
    // index 5 to 6.
    ASSERT_TRUE(ranges.InsertAt(1, 1, nullptr));
    EXPECT_TRUE(IsDefault(ranges[1]));
    EXPECT_EQ(ranges[6].a, 42);

    SCVLIST<int> ints;
    int start[] = {1, 2, 3};
    ints.AppendN(3, start);
    int two[] = {8, 9};
    struct Case {
        int index;
        int n;
        const int* values;
        std::vector<int> expected;
    };
    // Index -1 appends. Index 5 on three elements leaves a gap of two, filled with zeros, before
    // the single value 8. Inserting zero elements succeeds and changes nothing.
    const Case cases[] = {
        {0, 2, two, {8, 9, 1, 2, 3}},  {1, 2, two, {1, 8, 9, 2, 3}},    {3, 2, two, {1, 2, 3, 8, 9}},
        {-1, 2, two, {1, 2, 3, 8, 9}}, {5, 1, two, {1, 2, 3, 0, 0, 8}}, {1, 0, two, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCVLIST<int> list(ints);
        ASSERT_TRUE(list.InsertAt(c.index, c.n, c.values));
        std::vector<int> got;
        for (int i = 0; i < list.GetSize(); ++i)
            got.push_back(list[i]);
        EXPECT_EQ(got, c.expected) << "insert at " << c.index;
    }
}

TEST_F(ScvListTest, RemovingMovesTheTailDownAndCutsTheCountToTheEnd) {
    int values[] = {0, 1, 2, 3, 4};
    struct Case {
        int index;
        int n; // -1: RemoveAt
        bool result;
        std::vector<int> expected;
    };
    // A count past the end is cut, so removing 100 from index 3 drops the last two. An index
    // outside the elements, including 5 on a list of five, returns false and changes nothing.
    const Case cases[] = {
        {1, -1, true, {0, 2, 3, 4}},
        {4, -1, true, {0, 1, 2, 3}},
        {5, -1, false, {0, 1, 2, 3, 4}},
        {-1, -1, false, {0, 1, 2, 3, 4}},
        {1, 2, true, {0, 3, 4}},
        {3, 100, true, {0, 1, 2}},
        {0, 5, true, {}},
        {5, 1, false, {0, 1, 2, 3, 4}},
        {-1, 1, false, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Probe<int> list;
        list.AppendN(5, values);
        EXPECT_EQ(c.n < 0 ? list.RemoveAt(c.index) : list.RemoveRange(c.index, c.n), c.result);
        std::vector<int> got;
        for (int i = 0; i < list.GetSize(); ++i)
            got.push_back(list[i]);
        EXPECT_EQ(got, c.expected) << c.index << "," << c.n;
        EXPECT_TRUE(list.Consistent());
    }
}

TEST_F(ScvListTest, SortRunsOnlyWhenTheRangeIsOutOfOrder) {
    SCVLIST<int> list;
    int ordered[] = {1, 2, 2, 5, 9};
    list.AppendN(5, ordered);
    compareCalls = 0;
    EXPECT_FALSE(list.Sort(CountingCompare));
    // Five elements have four neighbouring pairs. The equal pair 2, 2 counts as ordered, otherwise
    // the sort would run and return true.
    EXPECT_EQ(compareCalls, 4); // one scan, no quicksort

    int mixed[] = {9, 4, 7, 1, 0};
    SCVLIST<int> partly;
    partly.AppendN(5, mixed);
    // The end index is exclusive: 4, 7, 1 at indices 1 to 3 become 1, 4, 7, while the 9 and the 0
    // around them keep their places.
    EXPECT_TRUE(partly.Sort(CompareInts, 1, 4));
    int expected[] = {9, 1, 4, 7, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(partly[i], expected[i]);
    EXPECT_TRUE(partly.Sort(CompareInts));
    EXPECT_EQ(partly[0], 0);
    EXPECT_EQ(partly[4], 9);

    EXPECT_FALSE(partly.Sort(CompareInts, 3, 4)); // one element
    // Bounds outside the list are refused as a whole rather than cut to the elements present.
    EXPECT_FALSE(partly.Sort(CompareInts, -1, 3));
    EXPECT_FALSE(partly.Sort(CompareInts, 0, 6));
}

TEST_F(ScvListTest, CopiesHaveExactRoomAndTheirOwnElements) {
    Probe<Owned> list;
    for (char c : {'a', 'b', 'c', 'd', 'e'})
        list.Append(Owned(c));
    // The source must have spare room, or the exact capacity of the copy would prove nothing.
    ASSERT_GT(list.Capacity(), 5 * int(sizeof(Owned)));

    Probe<Owned> copy(list);
    EXPECT_EQ(copy.Capacity(), 5 * int(sizeof(Owned)));
    EXPECT_EQ(copy.GetSize(), 5);
    EXPECT_EQ(copy[4].text[0], 'e');
    EXPECT_NE(copy[4].text, list[4].text);

    Probe<Owned> assigned;
    assigned.Append(Owned('z'));
    assigned = list;
    EXPECT_EQ(assigned.Capacity(), 5 * int(sizeof(Owned)));
    EXPECT_EQ(assigned[0].text[0], 'a');
    // Assigning a list to itself must not free the elements it is about to read.
    assigned = assigned;
    EXPECT_EQ(assigned.GetSize(), 5);
    // Three lists of five: the 'z' that assigned held before and the temporaries passed to Append
    // are gone.
    EXPECT_EQ(Owned::live, 15);

    Probe<Owned> empty;
    assigned = empty;
    EXPECT_EQ(assigned.GetSize(), 0);
    EXPECT_EQ(assigned.Block(), nullptr);
    EXPECT_EQ(Owned::live, 10);
}

TEST_F(ScvListTest, ClassElementsAreConstructedAndDestroyedExactlyOnce) {
    {
        auto* list = new SCVLIST<Owned>;
        list->SetSize(6);
        list->Append(Owned('x'));
        list->InsertAt(2, 3, nullptr);
        // The list has ten elements here. Index 12 leaves a gap of two, so three are constructed
        // and the count becomes 13. The source points into the list itself and has to stay
        // readable through any growth.
        list->InsertAt(12, 1, list->GetPointer(6));
        EXPECT_EQ(Owned::live, list->GetSize());
        Owned* made = list->Emplace('y');
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made, list->GetPointer(list->GetSize() - 1));
        EXPECT_EQ(made->text[0], 'y');
        EXPECT_EQ(Owned::live, list->GetSize());
        list->RemoveAt(0);
        list->RemoveRange(3, 4);
        EXPECT_EQ(Owned::live, list->GetSize());
        list->SetSize(2, true);
        EXPECT_EQ(Owned::live, 2);
        // A resize through the base class must still construct Owned elements, here two more, and
        // deleting through it must destroy all four.
        SCVLIST_BASE* base = list;
        base->SetSize(4);
        EXPECT_EQ(Owned::live, 4);
        delete base;
    }
    EXPECT_EQ(Owned::live, 0);
}

TEST_F(ScvListTest, TruncatingDestroysTheElementsPastTheCountAndKeepsTheBlock) {
    Probe<Owned> list;
    for (char c : {'a', 'b', 'c', 'd'})
        ASSERT_NE(list.Emplace(c), nullptr);
    const Owned* block = list.Block();
    const int capacity = list.Capacity();
    // A new count that is negative, equal to the present one or above it changes nothing, so
    // truncating cannot lengthen the list.
    for (int beyond : {-1, 4, 9}) {
        list.TruncateKeepingBlock(beyond);
        EXPECT_EQ(list.GetSize(), 4) << beyond;
    }
    list.TruncateKeepingBlock(1);
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(Owned::live, 1);
    EXPECT_EQ(list[0].text[0], 'a');
    list.ClearKeepingBlock();
    EXPECT_EQ(Owned::live, 0);
    EXPECT_EQ(list.Block(), block);
    EXPECT_EQ(list.Capacity(), capacity);
    EXPECT_TRUE(list.Consistent());
}

TEST_F(ScvListTest, AValueTakenFromTheListSurvivesTheGrowthItCauses) {
    Probe<Owned> list;
    list.Append(Owned('a'));
    list.Append(Owned('b'));
    // Fills the block to its last byte, so that the next append has to reallocate while its
    // argument still refers into the old block.
    while (list.GetSize() * int(sizeof(Owned)) < list.Capacity())
        list.Append(Owned('-'));
    EXPECT_GE(list.Append(list[1]), 0); // reallocates the block
    EXPECT_EQ(list[list.GetSize() - 1].text[0], 'b');

    // The two source elements are 'a' and 'b' at 0 and 1, and the second is part of the tail that
    // moves up. A plain copy after the move would read index 1 from the opened gap. The old 'b'
    // ends up at 3.
    ASSERT_TRUE(list.InsertAt(1, 2, list.GetPointer(0)));
    EXPECT_EQ(list[1].text[0], 'a');
    EXPECT_EQ(list[2].text[0], 'b');
    EXPECT_EQ(list[3].text[0], 'b');
    int first = list.AppendN(2, list.GetPointer(0));
    EXPECT_EQ(first, list.GetSize() - 2);
    EXPECT_EQ(list[list.GetSize() - 1].text[0], 'a');
}

TEST_F(ScvListTest, RefusedMemoryLeavesCountCapacityAndBlockAsTheyWere) {
    UsedRange x;
    x.a = 5;
    struct Case {
        const char* name;
        bool (*run)(SCVLIST<UsedRange>&, const UsedRange&);
    };
    // Each entry needs more than the 48 bytes present, so it has to ask the heap and meets the one
    // refusal. The lambdas reduce the different results, an index, a pointer or a bool, to success
    // or failure.
    const Case cases[] = {
        {"Append", [](SCVLIST<UsedRange>& l, const UsedRange& v) { return l.Append(v) >= 0; }},
        {"AppendN", [](SCVLIST<UsedRange>& l, const UsedRange& v) { return l.AppendN(1, &v) >= 0; }},
        {"AppendN default", [](SCVLIST<UsedRange>& l, const UsedRange&) { return l.AppendN(1, nullptr) >= 0; }},
        {"InsertAt", [](SCVLIST<UsedRange>& l, const UsedRange& v) { return l.InsertAt(0, 1, &v); }},
        {"InsertAt beyond", [](SCVLIST<UsedRange>& l, const UsedRange& v) { return l.InsertAt(9, 1, &v); }},
        {"SetSize", [](SCVLIST<UsedRange>& l, const UsedRange&) { return l.SetSize(3); }},
        {"SetSize exact", [](SCVLIST<UsedRange>& l, const UsedRange&) { return l.SetSize(3, true); }},
        {"SetSizeRaw", [](SCVLIST<UsedRange>& l, const UsedRange&) { return l.SetSizeRaw(3); }},
        {"Emplace", [](SCVLIST<UsedRange>& l, const UsedRange& v) { return l.Emplace(v) != nullptr; }},
    };
    for (const Case& c : cases) {
        Probe<UsedRange> list;
        list.Append(x);
        list.Append(x); // 48 bytes, full
        const UsedRange* block = list.Block();
        HeapFailNextAllocations(1);
        EXPECT_FALSE(c.run(list, x)) << c.name;
        EXPECT_EQ(list.GetSize(), 2) << c.name;
        EXPECT_EQ(list.Capacity(), 48) << c.name;
        EXPECT_EQ(list.Block(), block) << c.name;
        EXPECT_EQ(list[1].a, 5) << c.name;
    }
}

TEST_F(ScvListTest, RefusedMemoryInCopiesAndShrinksKeepsTheListConsistent) {
    Probe<Owned> list;
    for (char c : {'a', 'b', 'c', 'd', 'e', 'f'})
        list.Append(Owned(c));
    const int capacity = list.Capacity();

    // A constructor has no result to report a refusal with, so the copy is left as a consistent
    // empty list.
    HeapFailNextAllocations(1);
    Probe<Owned> copy(list);
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_TRUE(copy.Consistent());

    Probe<Owned> target;
    target.Append(Owned('z'));
    HeapFailNextAllocations(1);
    // The old contents of the target must not be dropped before the new block is there, or the 'z'
    // would be lost.
    target = list;
    EXPECT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target[0].text[0], 'z');

    // A shrink whose block the heap will not trim still drops the elements and keeps the block.
    HeapFailNextAllocations(1);
    EXPECT_TRUE(list.SetSize(1, true));
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.Capacity(), capacity);
    // One element is left in list and one in target; the five cut off were destroyed although the
    // block kept its size.
    EXPECT_EQ(Owned::live, 2);
    list.Append(Owned('g'));
    list.Append(Owned('h'));
    HeapFailNextAllocations(1);
    // The list holds a, g, h. Removing the front twice leaves h, and both removals succeed even
    // though the heap refuses the trim asked for by the last argument.
    EXPECT_TRUE(list.RemoveAt(0, true));
    HeapFailNextAllocations(1);
    EXPECT_TRUE(list.RemoveRange(0, 1, true));
    EXPECT_TRUE(list.Consistent());
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].text[0], 'h');
    EXPECT_EQ(Owned::live, 2);
}

// Raw bytes written past the end count only when counted; the room grows as Reserve grows it, and a refusal of the
// heap leaves the list as it was.
TEST_F(ScvListTest, RoomPastTheEndHoldsWhatIsWrittenUntilItIsCounted) {
    Probe<char> list;
    list.Append('a');
    auto room = list.MakeRoomPastEnd(40);
    ASSERT_NE(room.at, nullptr);
    EXPECT_EQ(room.at, list.Block() + 1);
    // The caller gets the whole rest of the block, which may be more than the 40 bytes asked for.
    EXPECT_EQ(room.size, list.Capacity() - 1);
    EXPECT_GE(room.size, 40);
    EXPECT_EQ(list.GetSize(), 1);
    std::memcpy(room.at, "bcd", 3);
    list.CountWritten(3);
    EXPECT_EQ(std::string(list.GetPointer(0), 4), "abcd");
    EXPECT_TRUE(list.Consistent());

    const int capacity = list.Capacity();
    const char* block = list.Block();
    HeapFailNextAllocations(1);
    // Four bytes are in use, so a request for the full capacity cannot fit and must go to the
    // heap.
    EXPECT_EQ(list.MakeRoomPastEnd(capacity).at, nullptr);
    EXPECT_EQ(list.Block(), block);
    EXPECT_EQ(list.Capacity(), capacity);
    EXPECT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.MakeRoomPastEnd(0).at, nullptr);
}

TEST_F(ScvListTest, CountingMoreThanTheRoomHoldsFailsTheRunningTest) {
    // The macro accepts exactly one non-fatal failure. Had CountWritten changed the count, the
    // inner comparison would add a second failure and the test would fail.
    EXPECT_NONFATAL_FAILURE(
        {
            SCVLIST<char> list;
            const int room = list.MakeRoomPastEnd(1).size;
            list.CountWritten(room + 1);
            EXPECT_EQ(list.GetSize(), 0);
        },
        "Check failed");
}

TEST_F(ScvListTest, ElementsOutsideTheZeroFillAreConstructedEvenByRawGrowth) {
    Probe<Unfilled> list;
    ASSERT_TRUE(list.SetSizeRaw(3));
    EXPECT_EQ(Unfilled::live, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[i].mark, 7) << i;
    list[1].mark = 1;
    // The gap elements 3 and 4 are constructed along with 5, so three live objects become six, and
    // the mark changed at index 1 survives the move of the elements.
    ASSERT_TRUE(list.InsertAt(5, 1, nullptr));
    EXPECT_EQ(Unfilled::live, 6);
    EXPECT_EQ(list[4].mark, 7);
    EXPECT_EQ(list[1].mark, 1);
    EXPECT_TRUE(list.Consistent());
}

// Elements that own nothing at the moment are dropped without their destructors, whichever way the list drops
// them; once one of them holds a block, every element dropped is destroyed and the block freed.
TEST_F(ScvListTest, ElementsThatOwnNothingAreDroppedWithoutDestructors) {
    const struct Case {
        const char* name;
        int owner; // the element given a block, -1 for none
    } cases[] = {{"none owns a block", -1}, {"one element owns a block", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lent::held = 0;
        Lent::destroyed = 0;
        {
            // The inner scope ends the list before the totals are compared, so its destructor
            // counts too.
            Probe<Lent> list;
            ASSERT_TRUE(list.SetSize(8));
            if (c.owner >= 0)
                list[c.owner].Take('x');
            // What matters is whether any Lent holds a block, not whether the dropped one does.
            // The owner starts at index 4 and stays among the last five, yet the three elements
            // dropped before then are destroyed one by one.
            const bool destroys = c.owner >= 0;
            list.TruncateKeepingBlock(7);
            EXPECT_EQ(Lent::destroyed, destroys ? 1 : 0);
            ASSERT_TRUE(list.RemoveAt(0));
            // One destructor call for the removed element: moving the tail down relocates the
            // others without destroying them.
            EXPECT_EQ(Lent::destroyed, destroys ? 2 : 0);
            ASSERT_TRUE(list.SetSize(5));
            EXPECT_EQ(Lent::destroyed, destroys ? 3 : 0);
            EXPECT_EQ(list.GetSize(), 5);
            EXPECT_TRUE(list.Consistent());
        }
        // Three elements dropped along the way plus the five that the list's destructor ends make
        // eight.
        EXPECT_EQ(Lent::destroyed, c.owner >= 0 ? 8 : 0);
        EXPECT_EQ(Lent::held, 0);
    }
}

TEST_F(ScvListTest, ABlockHandedOverKeepsItsRoomForTheListThatTakesItIn) {
    Probe<Unfilled> first;
    ASSERT_TRUE(first.Reserve(10, true));
    // Four elements use less than the room reserved for ten, and growing to four does not trim it.
    ASSERT_TRUE(first.SetSize(4));
    const Unfilled* block = first.Block();
    // Hands over raw memory and its size in bytes, no elements. From here the caller has to pass
    // the block to a list or free it.
    SCVLIST<Unfilled>::Block handed = first.TakeBlock();
    // The elements are gone, the list is empty and without a block.
    EXPECT_EQ(Unfilled::live, 0);
    EXPECT_EQ(first.GetSize(), 0);
    EXPECT_EQ(first.Block(), nullptr);
    EXPECT_TRUE(first.Consistent());
    EXPECT_EQ(handed.data, block);
    EXPECT_EQ(handed.capacity, 10 * static_cast<int>(sizeof(Unfilled)));

    Probe<Unfilled> second;
    ASSERT_TRUE(second.AdoptBlock(handed));
    EXPECT_EQ(second.Capacity(), handed.capacity);
    for (int i = 0; i < 10; ++i)
        second.Append(Unfilled());
    // Ten elements fit the room taken in: no new block.
    EXPECT_EQ(second.Block(), block);
    EXPECT_EQ(second[9].mark, 7);
    EXPECT_EQ(Unfilled::live, 10);
    EXPECT_TRUE(second.Consistent());

    // A list with a block takes no other, and no block is no block.
    Probe<Unfilled> third;
    ASSERT_TRUE(third.SetSize(1));
    SCVLIST<Unfilled>::Block other = second.TakeBlock();
    // A refused block stays with the caller, which is why it is freed explicitly below.
    EXPECT_FALSE(third.AdoptBlock(other));
    EXPECT_FALSE(Probe<Unfilled>().AdoptBlock(SCVLIST<Unfilled>::Block()));
    SCVLIST<Unfilled>::FreeBlock(other);
    // The one object left is the element in third; the ten of second ended when its block was
    // taken.
    EXPECT_EQ(Unfilled::live, 1);
}

// Texts with their keys: appended as copies at the next index, sorted by text only when out of order.
TEST_F(ScvListTest, TextKeyListsAppendCopiesAndSortOnlyWhenOutOfOrder) {
    SCVLIST<LISTSORT> list;
    ScvString text("Oboe");
    EXPECT_EQ(AppendListSort(list, text, 3), 0);
    text = ScvString("Flute");
    EXPECT_EQ(AppendListSort(list, text, 1), 1);
    EXPECT_EQ(AppendListSort(list, ScvString("Horn"), 7), 2);
    EXPECT_STREQ(list[0].text.GetText(), "Oboe") << "a copy, not the caller's text";
    // Compares the texts alone, so the keys in the expected order show that text and key move
    // together.
    auto byText = [](const void* a, const void* b) {
        return std::strcmp(static_cast<const LISTSORT*>(a)->text.GetText(),
                           static_cast<const LISTSORT*>(b)->text.GetText());
    };
    EXPECT_TRUE(list.Sort(byText));
    std::string order;
    for (int i = 0; i < list.GetSize(); ++i)
        order += std::string(list[i].text.GetText()) + "=" + std::to_string(list[i].key) + " ";
    EXPECT_EQ(order, "Flute=1 Horn=7 Oboe=3 ");
    EXPECT_FALSE(list.Sort(byText)) << "already in order";
    EXPECT_FALSE(list.Sort(byText, 1, 2)) << "fewer than two elements";
}
