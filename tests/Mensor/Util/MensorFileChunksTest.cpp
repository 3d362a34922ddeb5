/*
 * Builds small chunk files in either byte order and checks how MENSORFILE reads, finds and writes
 * chunk heads in them. A head is a 16-bit id followed by a 32-bit length that includes the head's
 * own 6 bytes, so the payload is the length less 6. FindChunk starts at the header length the file
 * declares and leaves the position at the payload of the chunk it found; otherwise it gives a
 * payload of 0 and position 0.
 */
#include "Mensor/Util/MensorFile.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {
// The length is given apart from the payload so that a test can declare a wrong one: {5, 100,
// "ab"} claims 94 payload bytes and carries 2.
struct Chunk {
    uint16_t id;
    int32_t length; // counting the 6 head bytes
    std::string payload;
};

std::string Bytes16(uint16_t v, bool big) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    return big ? std::string{b[1], b[0]} : std::string(b, 2);
}

std::string Bytes32(int32_t value, bool big) {
    // Shifting the unsigned value gives the two's complement bytes of negative lengths too: -12
    // becomes F4 FF FF FF with the low byte first.
    uint32_t v = static_cast<uint32_t>(value);
    std::string b;
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>((v >> (8 * (big ? 3 - i : i))) & 0xFF);
    return b;
}

// A chunk file: 512-byte header (length at 96, byte-order flag at 98), then the chunks.
std::string ChunkFile(bool big, const std::vector<Chunk>& chunks) {
    std::string file(512, '\0');
    // 512 is 0x0200, so the bytes are 00 02 in a little-endian file and 02 00 in a big-endian one.
    file.replace(96, 2, Bytes16(512, big));
    file[98] = big ? 1 : 0;
    for (const Chunk& c : chunks)
        file += Bytes16(c.id, big) + Bytes32(c.length, big) + c.payload;
    return file;
}
} // namespace

class MensorFileChunksTest : public CleanStateTest {
protected:
    ScratchFolder temp;
    MENSORFILE Open(const std::string& bytes) {
        temp.Write("chunks", bytes);
        MENSORFILE file(temp.WideFile("chunks").c_str());
        EXPECT_EQ(file.Open(0), 0);
        return file;
    }
    // The head is packed: its fields are read through copies.
    static std::pair<uint16_t, int32_t> Fields(const CHUNKHEADER& head) {
        return {uint16_t{head.id}, int32_t{head.length}};
    }
};

TEST_F(MensorFileChunksTest, ChunkHeadsReadInTheFilesByteOrder) {
    // Both cases spell id 0x1A (26) and length 0x36 (54), first with the high byte in front and
    // then with the low byte. The explicit size of 6 is needed because the strings contain zero
    // bytes.
    struct Case {
        std::string bytes;
        uint8_t swap;
    } cases[] = {{std::string("\x00\x1A\x00\x00\x00\x36", 6), 1}, {std::string("\x1A\x00\x36\x00\x00\x00", 6), 0}};
    for (const Case& c : cases) {
        MENSORFILE file = Open(c.bytes);
        file.byteSwap = c.swap;
        CHUNKHEADER head{};
        EXPECT_EQ(file.ReadChunkHeader(head), 0);
        EXPECT_EQ(Fields(head), std::make_pair(uint16_t{26}, int32_t{54}));
        EXPECT_EQ(file.ReadChunkHeader(head), MensorError::EndOfFile);
        file.Close();
    }
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(MensorFileChunksTest, ZeroLengthHeadIsTheEndWithOneAlertAndReadingGoesOn) {
    // Two heads: id 5 with length 0, then id 7 with length 6. The first is turned into the end
    // marker but its 6 bytes are still consumed, so the next read starts cleanly at the second.
    MENSORFILE file = Open(std::string("\x05\x00\x00\x00\x00\x00\x07\x00\x06\x00\x00\x00", 12));
    CHUNKHEADER head{};
    EXPECT_EQ(file.ReadChunkHeader(head), 0);
    EXPECT_EQ(Fields(head), std::make_pair(kEndOfChunksId, int32_t{0}));
    EXPECT_EQ(file.lastError, 0);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"damaged"), std::u16string::npos);
    EXPECT_EQ(file.ReadChunkHeader(head), 0);
    EXPECT_EQ(Fields(head), std::make_pair(uint16_t{7}, int32_t{6}));
    file.Close();
}

TEST_F(MensorFileChunksTest, FindChunkWalksFromTheDeclaredHeaderLength) {
    for (bool big : {false, true}) {
        std::vector<Chunk> chunks = {{5, 10, "abcd"}, {7, 6, ""}, {9, 8, "xy"}};
        MENSORFILE file = Open(ChunkFile(big, chunks));
        int32_t payload = -1;
        EXPECT_EQ(file.FindChunk(9, payload), 0);
        EXPECT_EQ(payload, 2);
        // Chunk 9 starts after the 512-byte header and chunks of 10 and 6 bytes; its own 6-byte
        // head brings the payload to 534.
        EXPECT_EQ(file.TellOrMinusOne(), 512 + 10 + 6 + 6);
        EXPECT_EQ(file.byteSwap, big ? 1 : 0);
        // Asking for an earlier chunk works because each search starts again at the header instead
        // of at the current position.
        EXPECT_EQ(file.FindChunk(5, payload), 0);
        EXPECT_EQ(payload, 4);
        EXPECT_EQ(file.TellOrMinusOne(), 518);
        EXPECT_EQ(file.FindChunk(7, payload), 0);
        EXPECT_EQ(payload, 0);

        // No end marker: an absent chunk runs into the end of the file.
        EXPECT_EQ(file.FindChunk(3, payload), MensorError::EndOfFile);
        EXPECT_EQ(payload, 0);
        EXPECT_EQ(file.TellOrMinusOne(), 0);
        file.Close();
    }
}

TEST_F(MensorFileChunksTest, FindChunkStopsAtTheEndMarkerAndAtDamagedLengths) {
    // A result of 0 does not mean the chunk was found: in the first two rows chunk 3 lies behind
    // an end and is not reached. An empty chunk also has payload 0, so the position, 0 here, is
    // what tells the two apart.
    struct Case {
        std::vector<Chunk> chunks;
        int result;
    } cases[] = {
        {{{5, 6, ""}, {0xFFFF, 6, ""}, {3, 6, ""}}, 0},
        {{{5, 6, ""}, {6, 0, ""}, {3, 6, ""}}, 0}, // a zero length ends the stream
        {{{5, 3, ""}, {3, 6, ""}}, MensorError::Damaged},
        {{{5, -12, ""}, {3, 6, ""}}, MensorError::Damaged},
        {{{5, 100, "ab"}, {3, 6, ""}}, MensorError::Damaged}, // a chunk passed over reaches past the file
        // The wanted chunk's own length must hold its head and stay inside the file.
        {{{3, 1, ""}}, MensorError::Damaged},
        {{{3, 5, ""}}, MensorError::Damaged},
        {{{3, -100, ""}}, MensorError::Damaged},
        {{{3, INT32_MIN, ""}}, MensorError::Damaged},
        {{{3, INT32_MAX, "abc"}}, MensorError::Damaged},
        {{{3, 10, "abc"}}, MensorError::Damaged},
    };
    // Lengths below 6 would put the next head inside or before the current one. The extreme values
    // check that the arithmetic on a length does not overflow: INT32_MIN less 6, or a file
    // position plus INT32_MAX, does not fit 32 bits.
    for (const Case& c : cases) {
        MENSORFILE file = Open(ChunkFile(false, c.chunks));
        int32_t payload = -1;
        EXPECT_EQ(file.FindChunk(3, payload), c.result);
        EXPECT_EQ(payload, 0);
        EXPECT_EQ(file.TellOrMinusOne(), 0);
        if (c.result) {
            EXPECT_EQ(file.lastError, c.result);
        }
        file.Close();
    }
}

TEST_F(MensorFileChunksTest, ChunkHeadsAreWrittenInPlaceAndTheWriterComesBack) {
    MENSORFILE file(temp.WideFile("out").c_str());
    ASSERT_EQ(file.Open(2), 0);
    // Reserves the head before the payload size is known. Without the last argument the writer
    // stays behind the head, at 6; with it, the second call fills in the length and returns to 13,
    // the 6 head bytes and 7 payload bytes.
    EXPECT_EQ(file.WriteChunkHeaderAt(0, 0x1A, 0, false), 0);
    EXPECT_EQ(file.Write("payload", 7), 0);
    EXPECT_EQ(file.WriteChunkHeaderAt(0, 0x1A, 7, true), 0);
    EXPECT_EQ(file.TellOrMinusOne(), 13);
    file.Close();
    EXPECT_EQ(temp.Read("out"), std::string("\x1A\x00\x0D\x00\x00\x00payload", 13));

    MENSORFILE closed(temp.WideFile("out").c_str());
    // Coming back needs the current position first, so a closed file fails at telling; without
    // coming back, the seek is the first step to fail.
    EXPECT_EQ(closed.WriteChunkHeaderAt(0, 1, 0, true), MensorError::CannotTell);
    EXPECT_EQ(closed.WriteChunkHeaderAt(0, 1, 0, false), MensorError::CannotSeek);
}
