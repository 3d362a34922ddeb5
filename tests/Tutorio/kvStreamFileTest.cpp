/*
 * Checks kvStreamFile, which takes over an open kvFile, moves its data in blocks through a worker,
 * and gives the file back on Close. While the stream holds it, the file object reads as closed;
 * afterwards it is open again at a position that fits what the caller has read or written. Writes
 * are accepted before they reach the disk, so their errors show at the close. A refused open must
 * leave the stream closed.
 */
#include "Tutorio/kvStreamFile.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>

namespace {

using kvLib::kvFile;
using kvLib::kvStreamFile;

// The letters repeat after 26, which divides none of the block sizes used here, so neighbouring
// blocks differ and a swapped or repeated one shows in the comparison.
std::string Pattern(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += char('a' + i % 26);
    return s;
}

class kvStreamFileTest : public CleanStateTest {
protected:
    ScratchFolder folder;
};

TEST_F(kvStreamFileTest, WrittenBlocksAndTheHalfBlockLeftReachTheFileAtTheClose) {
    folder.Write("out.bin", "HEAD");
    kvFile file(folder.File("out.bin").c_str());
    ASSERT_TRUE(file.OpenReadWrite());
    kvStreamFile stream;
    // With blocks of 8 the 20 bytes make two full blocks and 4 bytes, which only the close can
    // send.
    ASSERT_TRUE(stream.OpenWrite(&file, 8));
    EXPECT_FALSE(file.IsOpen()) << "the stream holds the file";
    const std::string bytes = Pattern(20); // two and a half blocks
    EXPECT_EQ(stream.Write(bytes.data(), 20), 20);
    // The cast is harmless only because the call is refused and stores nothing: the string is
    // const.
    EXPECT_EQ(stream.Read(const_cast<char*>(bytes.data()), 4), 0) << "a write stream does not read";
    EXPECT_TRUE(stream.Close());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(file.IsOpen()) << "handed back for reading and writing";
    // The 4 bytes of HEAD and the 20 written.
    EXPECT_EQ(file.Tell(), 24);
    file.Close();
    EXPECT_EQ(folder.Read("out.bin"), "HEAD" + bytes) << "appended after what was there";
}

TEST_F(kvStreamFileTest, ReadGoesOnFromTheFilesPositionAndEndsWithoutClosing) {
    const std::string bytes = Pattern(1000);
    folder.Write("in.bin", bytes);
    kvFile file(folder.File("in.bin").c_str());
    ASSERT_TRUE(file.OpenRead());
    // The stream starts at this position, so 1000 - 10 = 990 bytes are left for it.
    ASSERT_TRUE(file.SeekAbsolute(10));
    kvStreamFile stream;
    ASSERT_TRUE(stream.OpenRead(&file, 64));
    std::string got(990, '\0');
    // Read does not wait for the worker and may return less than asked; only the first block is
    // certain to be there.
    EXPECT_EQ(stream.Read(got.data(), 64), 64) << "the first block was read before the worker started";
    // ReadWaiting waits until the worker has brought all the bytes asked for, or the file ends.
    EXPECT_EQ(stream.ReadWaiting(got.data() + 64, 990 - 64), 990 - 64);
    EXPECT_EQ(got, bytes.substr(10));
    char more = 0;
    EXPECT_EQ(stream.ReadWaiting(&more, 1), 0);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(stream.IsOpen()) << "the end of the file does not close the stream";
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Tell(), 1000);
}

// The worker reads ahead of the caller; closing hands the file back where the caller stopped, so that a reader
// going on without the stream skips nothing.
TEST_F(kvStreamFileTest, ClosingAfterAPartialReadHandsTheFileBackAtTheFirstByteNotDelivered) {
    const std::string bytes = Pattern(1000);
    folder.Write("in.bin", bytes);
    kvFile file(folder.File("in.bin").c_str());
    ASSERT_TRUE(file.OpenRead());
    kvStreamFile stream;
    ASSERT_TRUE(stream.OpenRead(&file, 64));
    std::string got(100, '\0');
    // 100 bytes are one block of 64 and 36 bytes of the next, so the caller stops inside a block
    // that the worker has already read.
    ASSERT_EQ(stream.ReadWaiting(got.data(), 100), 100);
    EXPECT_TRUE(stream.Close());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Tell(), 100);
    char next = 0;
    EXPECT_EQ(file.Read(&next, 1), 1);
    EXPECT_EQ(next, bytes[100]);
}

TEST_F(kvStreamFileTest, BlocksThatCannotReachTheDiskFailTheClose) {
    // A Linux device that can be opened but fails writes as if the disk were full.
    kvFile full("/dev/full");
    ASSERT_TRUE(full.OpenReadWrite());
    kvStreamFile stream;
    ASSERT_TRUE(stream.OpenWrite(&full, 16));
    const std::string bytes = Pattern(40);
    EXPECT_EQ(stream.Write(bytes.data(), 40), 40) << "taken without waiting for the disk";
    // The result of Close is where a caller learns of the loss, since Write has already reported
    // all 40 bytes as taken. Failed still tells it after the close.
    EXPECT_FALSE(stream.Close());
    EXPECT_TRUE(stream.Failed());
}

TEST_F(kvStreamFileTest, WhatCannotBeStreamedIsRefusedAndTheFileStaysUsable) {
    folder.Write("in.bin", "data");
    kvFile closed(folder.File("in.bin").c_str());
    // A file in memory is open and usable, yet a stream refuses it and leaves it open.
    kvLib::kvMemFile memory("mem://take");
    ASSERT_TRUE(memory.Create());
    kvStreamFile stream;
    EXPECT_FALSE(stream.OpenRead(nullptr, 64));
    EXPECT_FALSE(stream.OpenRead(&closed, 64));
    EXPECT_FALSE(stream.OpenWrite(&memory, 64));
    EXPECT_TRUE(memory.IsOpen());

    kvFile file(folder.File("in.bin").c_str());
    ASSERT_TRUE(file.OpenRead());
    // A block size of 0 is refused before the file is taken over, so it stays open.
    EXPECT_FALSE(stream.OpenRead(&file, 0));
    EXPECT_TRUE(file.IsOpen());
    // A file that went away under the open file object: the system will not open it again.
    std::filesystem::remove(folder.File("in.bin"));
    // A directory in the file's place makes sure that opening the path for writing fails.
    std::filesystem::create_directory(folder.File("in.bin"));
    EXPECT_FALSE(stream.OpenWrite(&file, 64));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Write("x", 1), 0);
}

} // namespace
