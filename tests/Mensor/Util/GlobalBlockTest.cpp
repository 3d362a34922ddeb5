#include "Mensor/Util/GlobalBlock.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Heap.h"
#include "Platform/Win32/Modules.h"
#include "support/CleanState.h"

#include <cstring>

namespace {

class GlobalBlockTest : public CleanStateTest {};

TEST_F(GlobalBlockTest, OwnedBlocksAreUnlockedAndFreedOnRelease) {
    GlobalBlock block(10, 1, true);
    HGLOBAL handle = block.GetHandle();
    ASSERT_NE(handle, nullptr);
    block.Lock();
    block.Lock();
    EXPECT_TRUE(block.Unlock());
    EXPECT_TRUE(block.Release());
    EXPECT_EQ(block.GetHandle(), nullptr);
    EXPECT_EQ(block.GetLockCount(), 0);
    EXPECT_EQ(GlobalSize(handle), 0u);
    EXPECT_EQ(block.IsOwned(), 0u);
    EXPECT_FALSE(block.Unlock()) << "no block";
}

TEST_F(GlobalBlockTest, AnAttachedBlockIsNeverFreedByTheObject) {
    HGLOBAL handle = AllocMoveable(6);
    {
        GlobalBlock attached(handle, true);
        attached.SetOwned(0);
        EXPECT_FALSE(attached.Release()) << "the handle stays";
        EXPECT_EQ(attached.GetHandle(), handle);
        EXPECT_FALSE(attached.Resize(12)) << "only owned blocks resize";
    }
    EXPECT_EQ(GlobalSize(handle), 6u);
    FreeMoveable(handle);
}

TEST_F(GlobalBlockTest, CopiesDuplicateAndResizeKeepsTheBlockOnFailure) {
    GlobalBlock block(4, 1, true);
    std::memcpy(block.Lock(), "data", 4);
    block.Unlock();
    GlobalBlock copy(block, true);
    ASSERT_NE(copy.GetHandle(), block.GetHandle());
    EXPECT_EQ(std::memcmp(copy.Lock(), "data", 4), 0);
    copy.Unlock();
    HGLOBAL handle = block.GetHandle();
    HeapFailNextAllocations(1);
    EXPECT_FALSE(block.Resize(1 << 20));
    EXPECT_EQ(block.GetHandle(), handle);
    EXPECT_TRUE(block.Resize(64));
    EXPECT_EQ(MoveableSize(block.GetHandle()), 64);
    EXPECT_EQ(ReallocMoveable(nullptr, 0), nullptr);
    EXPECT_EQ(DuplicateMoveable(nullptr), nullptr);
    GlobalBlock empty(nullptr, true);
    EXPECT_TRUE(empty.Resize(8)) << "an owned object without a block allocates";
    EXPECT_EQ(MoveableSize(empty.GetHandle()), 8);
}

TEST_F(GlobalBlockTest, LoadResourceAnswersTheSize) {
    static const unsigned char kBytes[] = {9, 8, 7, 6};
    static const ScvDataResource kData[] = {{10, 1000, 4, 0, kBytes}};
    SetProgramResourceTables(nullptr, 0, kData, 1);
    GlobalBlock block;
    EXPECT_EQ(block.LoadResource(GetModuleHandleW(nullptr), reinterpret_cast<LPCSTR>(uintptr_t(1000))), 4);
    EXPECT_EQ(std::memcmp(block.Lock(), kBytes, 4), 0);
    block.Unlock();
    EXPECT_EQ(block.LoadResource(GetModuleHandleW(nullptr), reinterpret_cast<LPCSTR>(uintptr_t(1001))), 0);
    EXPECT_EQ(block.GetHandle(), nullptr);
    SetProgramResourceTables(nullptr, 0, nullptr, 0);
}

} // namespace
