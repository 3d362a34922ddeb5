/*
 * Checks MemBlock, which keeps a moveable global memory handle together with its size, lock count
 * and kind. The kind decides what becomes of the handle: an owned block is resized in place and
 * freed on release or destruction, a replaced one gets a new block on resize, and none means
 * nothing is held. Bytes are reached through Lock, which the tests pair with Unlock before they
 * resize. The resource test installs program-wide tables and clears them at its end.
 */
#include "Tutorio/MemBlock.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Heap.h"
#include "Platform/Win32/Modules.h"
#include "support/CleanState.h"

#include <cstring>

namespace {

using Tutorio::MemBlock;

class MemBlockTest : public CleanStateTest {};

TEST_F(MemBlockTest, ReleaseUndoesEveryLockBeforeFreeing) {
    MemBlock block(16, Tutorio::kMemBlockOwned, true);
    ASSERT_NE(block.GetHandle(), nullptr);
    EXPECT_EQ(block.GetSize(), 16);
    // Release clears the object's handle, so a copy is kept to ask the system afterwards about the
    // block; a freed one reports size 0.
    HGLOBAL handle = block.GetHandle();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(block.Lock(), nullptr);
    EXPECT_EQ(block.GetLockCount(), 3);
    EXPECT_TRUE(block.Release());
    EXPECT_EQ(block.GetHandle(), nullptr);
    EXPECT_EQ(block.GetSize(), 0);
    EXPECT_EQ(block.GetKind(), Tutorio::kMemBlockNone);
    EXPECT_EQ(GlobalSize(handle), 0u) << "the block is freed";
    EXPECT_FALSE(block.Release());
}

TEST_F(MemBlockTest, UnlockWithoutLockAndEmptyAllocations) {
    MemBlock block;
    EXPECT_FALSE(block.Allocate(0, Tutorio::kMemBlockOwned));
    EXPECT_EQ(block.GetHandle(), nullptr);
    EXPECT_FALSE(block.Allocate(8, Tutorio::kMemBlockNone)) << "a block nobody owns is never allocated";
    ASSERT_TRUE(block.Allocate(8, Tutorio::kMemBlockOwned));
    // An unmatched Unlock is refused and leaves the count at 0 instead of taking it to -1.
    EXPECT_FALSE(block.Unlock());
    EXPECT_EQ(block.GetLockCount(), 0);
    EXPECT_EQ(Tutorio::AllocMoveable(0), nullptr);
    EXPECT_EQ(Tutorio::MoveableSize(nullptr), 0);
}

TEST_F(MemBlockTest, ResizeInPlaceOrByANewBlock) {
    MemBlock inPlace(4, Tutorio::kMemBlockOwned, true);
    std::memcpy(inPlace.Lock(), "abcd", 4);
    inPlace.Unlock();
    HGLOBAL handle = inPlace.GetHandle();
    ASSERT_TRUE(inPlace.Resize(8));
    EXPECT_EQ(inPlace.GetHandle(), handle);
    EXPECT_EQ(inPlace.GetSize(), 8);
    // The first four bytes are kept and the four added ones read as zero. The pointer is fetched
    // anew because a moveable block may change its address in a resize.
    EXPECT_EQ(std::memcmp(inPlace.Lock(), "abcd\0\0\0\0", 8), 0);
    inPlace.Unlock();

    MemBlock replaced(4, Tutorio::kMemBlockReplaced, true);
    ASSERT_TRUE(replaced.Resize(32));
    EXPECT_EQ(replaced.GetKind(), Tutorio::kMemBlockOwned);
    EXPECT_EQ(replaced.GetSize(), 32);
    MemBlock none;
    EXPECT_FALSE(none.Resize(4));
}

TEST_F(MemBlockTest, AFailedResizeKeepsTheBlockAndItsHandle) {
    MemBlock block(4, Tutorio::kMemBlockOwned, true);
    std::memcpy(block.Lock(), "keep", 4);
    block.Unlock();
    HGLOBAL handle = block.GetHandle();
    // Armed after the block has been allocated and filled, so that the resize is what meets the
    // failure.
    HeapFailNextAllocations(1);
    EXPECT_FALSE(block.Resize(1 << 20));
    EXPECT_EQ(block.GetHandle(), handle);
    EXPECT_EQ(block.GetSize(), 4);
    EXPECT_EQ(std::memcmp(block.Lock(), "keep", 4), 0);
    block.Unlock();
}

TEST_F(MemBlockTest, AttachedAndUnownedBlocks) {
    HGLOBAL handle = Tutorio::AllocMoveable(12);
    {
        MemBlock attached;
        attached.Attach(handle);
        EXPECT_EQ(attached.GetSize(), 12);
        EXPECT_EQ(attached.GetKind(), Tutorio::kMemBlockOwned);
        // The attached block now belongs to the object and goes with it.
    }
    EXPECT_EQ(GlobalSize(handle), 0u);
    MemBlock notOwned(8, Tutorio::kMemBlockNone, true);
    EXPECT_EQ(notOwned.GetHandle(), nullptr);
}

TEST_F(MemBlockTest, RcdataResourcesAreCopiedIntoNewBlocks) {
    static const unsigned char kBytes[] = {1, 2, 3};
    // Both entries are RCDATA, type 10: id 7 is present with size 0, id 9 has three bytes, and id
    // 8 is left out. A null result covers the missing and the empty case alike; the size,
    // untouched or set to 0, tells which it was.
    static const ScvDataResource kData[] = {{10, 7, 0, 0, kBytes}, {10, 9, 3, 0, kBytes}};
    SetProgramResourceTables(nullptr, 0, kData, 2);
    HMODULE program = GetModuleHandleW(nullptr);
    int32_t size = -5;
    EXPECT_EQ(Tutorio::LoadRcdataBlock(program, MAKEINTRESOURCEW(8), &size), nullptr);
    EXPECT_EQ(size, -5) << "a missing resource leaves the size alone";
    EXPECT_EQ(Tutorio::LoadRcdataBlock(program, MAKEINTRESOURCEW(7), &size), nullptr);
    EXPECT_EQ(size, 0);
    MemBlock block;
    ASSERT_TRUE(block.LoadResource(program, MAKEINTRESOURCEW(9)));
    EXPECT_EQ(block.GetSize(), 3);
    EXPECT_EQ(std::memcmp(block.Lock(), kBytes, 3), 0);
    block.Unlock();
    // The tables would otherwise stay installed, and later tests in the same process would find
    // these resources.
    SetProgramResourceTables(nullptr, 0, nullptr, 0);
}

} // namespace
