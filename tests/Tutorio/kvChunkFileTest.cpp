/*
 * Tests kvChunkFile, which reads and writes nested RIFF and IFF chunks over a kvFile. Descend
 * fills a ChunkInfo and moves to the chunk's data, and Ascend leaves the chunk again; for a chunk
 * made by CreateChunk it also writes the size and the pad byte. The tests build small chunk files
 * by hand and check offsets, limits and result codes. Variable-length numbers and the read-ahead
 * buffer are covered at the end.
 */
#include "Tutorio/kvChunkFile.h"

#include "support/CleanState.h"

#include <string>
#include <vector>

namespace {

using namespace kvLib;

class kvChunkFileTest : public CleanStateTest {
protected:
    // A memory file holding bytes, open for reading at 0.
    kvFile& With(const std::vector<uint8_t>& bytes) {
        // Create empties the one file that the tests share, so a chunk reader made from an earlier
        // call must not be used after the next.
        file.Create();
        file.Write(bytes.data(), int32_t(bytes.size()));
        file.SeekAbsolute(0);
        return file;
    }
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> b(size_t(file.GetSize()));
        file.SeekAbsolute(0);
        file.Read(b.data(), int32_t(b.size()));
        return b;
    }
    static void Put(std::vector<uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
    static void Put32(std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }
    kvFile file{"mem://chunks"};
};

TEST_F(kvChunkFileTest, DescendsIntoAWaveFile) {
    std::vector<uint8_t> b;
    Put(b, "RIFF");
    // The form type, then "odd " with header, 3 bytes and a pad byte, then "data" with header and
    // 4 bytes: 28, not counting the 8 bytes of the RIFF header.
    Put32(b, 4 + 8 + 3 + 1 + 8 + 4);
    Put(b, "WAVE");
    Put(b, "odd ");
    Put32(b, 3);
    Put(b, "abc");
    b.push_back(0); // pad
    Put(b, "data");
    Put32(b, 4);
    Put(b, "wxyz");
    kvChunkFile c(With(b));
    ChunkInfo riff;
    riff.formType = kvFourCC('W', 'A', 'V', 'E');
    // This flag gives the byte order of the size. Without it the size is taken as big-endian, as
    // IFF has it.
    riff.flags = kChunkLittleEndian;
    ASSERT_EQ(c.Descend(&riff, nullptr, kFindRiff), kChunkOk);
    EXPECT_EQ(riff.size, 28u);
    EXPECT_EQ(c.Tell(), 12);
    ChunkInfo data;
    data.id = kvFourCC('d', 'a', 't', 'a');
    data.flags = kChunkLittleEndian;
    ASSERT_EQ(c.Descend(&data, &riff, kFindChunk), kChunkOk) << "past the odd chunk and its pad byte";
    // "odd " starts at 12 and its data at 20; 3 bytes and the pad lead to 24, and the 8-byte
    // header of "data" to 32.
    EXPECT_EQ(data.dataOffset, 32u);
    char text[4];
    EXPECT_EQ(c.ReadData(text, 4), 4);
    EXPECT_EQ(std::string(text, 4), "wxyz");
    ChunkInfo more;
    more.flags = kChunkLittleEndian;
    // The position is 36, which is also the end of the parent, 8 + 28.
    EXPECT_EQ(c.Descend(&more, &riff, 0), kChunkNotFound) << "nothing after the last chunk";
    EXPECT_EQ(c.Descend(nullptr, &riff, 0), kChunkCannotSeek);
}

TEST_F(kvChunkFileTest, AscendHonoursThePadRule) {
    std::vector<uint8_t> b;
    Put(b, "odd ");
    Put32(b, 3);
    Put(b, "abcXnext");
    // The data runs from 8 to 11. Normally the odd length is rounded up and Ascend stops at 12;
    // with the lowest flag bit set, it takes the chunk as unpadded and stops at 11, on the X.
    for (uint32_t low : {0u, 1u}) {
        kvChunkFile c(With(b));
        ChunkInfo odd;
        odd.flags = kChunkLittleEndian | low;
        ASSERT_EQ(c.Descend(&odd, nullptr, 0), kChunkOk);
        c.Ascend(&odd);
        EXPECT_EQ(c.Tell(), low ? 11 : 12) << low;
    }
}

TEST_F(kvChunkFileTest, CreatedChunksGetTheirSizesAndPadByte) {
    file.Create();
    kvChunkFile c(file);
    ChunkInfo riff;
    riff.formType = kvFourCC('T', 'E', 'S', 'T');
    riff.flags = kChunkLittleEndian;
    ASSERT_EQ(c.CreateChunk(&riff, kCreateRiff), kChunkOk);
    EXPECT_TRUE(riff.flags & kChunkWritten);
    c.WriteData("12345", 5);
    c.Ascend(&riff);
    EXPECT_FALSE(riff.flags & kChunkWritten);
    std::vector<uint8_t> want;
    Put(want, "RIFF");
    // The 4-byte form type and 5 bytes of data; the pad byte that follows is written but not
    // counted.
    Put32(want, 9);
    Put(want, "TEST12345");
    want.push_back(0);
    EXPECT_EQ(Bytes(), want);

    // Big-endian sizes for IFF.
    file.Create();
    kvChunkFile big(file);
    ChunkInfo form;
    form.id = kvFourCC('F', 'O', 'R', 'M');
    big.CreateChunk(&form, 0);
    big.WriteU16(0x0102);
    big.Ascend(&form);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{'F', 'O', 'R', 'M', 0, 0, 0, 2, 1, 2}));
}

// The size of a written chunk goes in last: when the file takes no bytes (a full disk), leaving the chunk fails at
// its seek, which first writes what the stream held.
TEST_F(kvChunkFileTest, AscendReportsASizeThatCannotBeWritten) {
    kvFile full("/dev/full");
    // Linux accepts opening this device but fails its writes for lack of space.
    ASSERT_TRUE(full.OpenReadWrite());
    kvChunkFile chunks(full);
    ChunkInfo riff;
    riff.formType = kvFourCC('W', 'A', 'V', 'E');
    riff.flags = kChunkLittleEndian;
    ASSERT_EQ(chunks.CreateChunk(&riff, kCreateRiff), kChunkOk);
    // All 5 are reported as written, because the stream still holds them and the device has not
    // yet refused anything.
    EXPECT_EQ(chunks.WriteData("12345", 5), 5);
    EXPECT_EQ(chunks.Ascend(&riff), kChunkCannotSeek);
    EXPECT_NE(riff.flags & kChunkWritten, 0u) << "the chunk is not finished";
    full.Close();
}

TEST_F(kvChunkFileTest, ChunksThatClaimMoreThanTheirParentEndThere) {
    std::vector<uint8_t> b;
    Put(b, "LIST");
    // The list ends at 8 + 16 = 24. The data of "big " starts at 20, so of the 1000 bytes it
    // claims 4 are left.
    Put32(b, 4 + 8 + 4);
    Put(b, "info");
    Put(b, "big ");
    Put32(b, 1000);
    Put(b, "1234");
    Put(b, "tail");
    Put32(b, 0);
    kvChunkFile c(With(b));
    ChunkInfo list;
    list.flags = kChunkLittleEndian;
    list.formType = kvFourCC('i', 'n', 'f', 'o');
    ASSERT_EQ(c.Descend(&list, nullptr, kFindList), kChunkOk);
    ChunkInfo big;
    big.flags = kChunkLittleEndian;
    ASSERT_EQ(c.Descend(&big, &list, 0), kChunkOk);
    EXPECT_EQ(big.size, 4u);
    // Goes by the shortened size, to 24. With the claimed size it would land far beyond the file.
    c.Ascend(&big);
    ChunkInfo next;
    next.flags = kChunkLittleEndian;
    EXPECT_EQ(c.Descend(&next, &list, 0), kChunkNotFound) << "the tail chunk lies outside the list";
    // A size with the top bit set counts as 0.
    std::vector<uint8_t> neg;
    Put(neg, "neg ");
    Put32(neg, 0x80000000);
    kvChunkFile n(With(neg));
    ChunkInfo ch;
    ch.flags = kChunkLittleEndian;
    ASSERT_EQ(n.Descend(&ch, nullptr, 0), kChunkOk);
    EXPECT_EQ(ch.size, 0u);
}

TEST_F(kvChunkFileTest, VariableLengthNumbers) {
    // Seven bits go in each byte, highest first, and the top bit is set on all but the last: 128
    // is 1 * 128 + 0, so 81 00. Four bytes hold 28 bits, which makes 2^28 - 1 the largest value.
    struct Case {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {{0, {0x00}},
                 {127, {0x7F}},
                 {128, {0x81, 0x00}},
                 {16384, {0x81, 0x80, 0x00}},
                 {(1u << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const Case& c : cases) {
        file.Create();
        kvChunkFile w(file);
        EXPECT_TRUE(w.WriteVarLen(c.value));
        EXPECT_EQ(Bytes(), c.bytes) << c.value;
        file.SeekAbsolute(0);
        kvChunkFile r(file);
        EXPECT_EQ(r.ReadVarLen(), c.value);
    }
    kvChunkFile cut(With({0x81, 0x80})); // cut short by the end of the file
    EXPECT_EQ(cut.ReadVarLen(), 0u);
    // The fourth byte still announces another, which is more than a number may have, so the result
    // is 0, as for a number cut short.
    kvChunkFile endless(With({0x81, 0x80, 0x80, 0x80, 0x00}));
    EXPECT_EQ(endless.ReadVarLen(), 0u);
    file.Create();
    // One above the largest value: the refusal comes before a byte is written, so the file stays
    // empty.
    EXPECT_FALSE(kvChunkFile(file).WriteVarLen(1u << 28));
    EXPECT_TRUE(Bytes().empty());
}

TEST_F(kvChunkFileTest, ReadAheadBufferServesReadsAndSeeks) {
    std::vector<uint8_t> b;
    Put(b, "buf ");
    Put32(b, 6);
    Put(b, "abcdef");
    kvChunkFile c(With(b));
    ChunkInfo ch;
    ch.flags = kChunkLittleEndian;
    ASSERT_EQ(c.Descend(&ch, nullptr, 0), kChunkOk);
    // The data, bytes 8 to 13 of the file, is in memory from here on. Tell and SeekTo still count
    // in file positions, so 12 means the letter e.
    ASSERT_TRUE(c.LoadChunkData(ch));
    char x[3];
    EXPECT_EQ(c.ReadData(x, 2), 2);
    EXPECT_EQ(c.Tell(), 10);
    EXPECT_TRUE(c.SeekTo(12));
    EXPECT_EQ(c.ReadData(x, 3), 2) << "what is left of the buffer, no file read in the same call";
    EXPECT_EQ(std::string(x, 2), "ef");
}

} // namespace
