/*
 * Writes and reads RIFF files in a scratch folder and compares sizes, offsets and positions with
 * values worked out by hand. A RiffFile works over an open File, and a RiffChunkInfo carries the
 * request in and the chunk's size and data offset back. Descend enters a chunk, searching within a
 * parent if one is given, and Ascend leaves it; for created chunks, Ascend also settles the size.
 * Further tests cover chunks held for reading, sizes larger than the file, and variable-length
 * numbers.
 */
#include "Tutorio/RiffFile.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <string>

namespace {

using Tutorio::RiffChunkInfo;
using Tutorio::RiffFile;

constexpr uint32_t kWave = Tutorio::RiffId('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = Tutorio::RiffId('f', 'm', 't', ' ');
constexpr uint32_t kData = Tutorio::RiffId('d', 'a', 't', 'a');

class RiffFileTest : public CleanStateTest {
protected:
    // A form with a 3-byte 'fmt ' chunk; sub-chunk flags as given.
    std::string WriteForm(uint32_t formFlags, uint32_t subFlags) {
        Tutorio::File file(folder.File("form.riff").c_str());
        EXPECT_TRUE(file.OpenWrite());
        RiffFile riff(&file);
        RiffChunkInfo form;
        form.formType = kWave;
        form.flags = formFlags;
        EXPECT_EQ(riff.CreateChunk(&form, Tutorio::kRiffCreateRiff), Tutorio::kRiffOk);
        RiffChunkInfo fmt;
        fmt.id = kFmt;
        fmt.flags = subFlags;
        EXPECT_EQ(riff.CreateChunk(&fmt, 0), Tutorio::kRiffOk);
        riff.Write("abc", 3);
        // The inner chunk is closed before the form, because the form's size has to include the
        // finished sub-chunk and its pad byte.
        EXPECT_EQ(riff.Ascend(&fmt, 0), Tutorio::kRiffOk);
        EXPECT_EQ(fmt.size, 3u);
        EXPECT_EQ(riff.Ascend(&form, 0), Tutorio::kRiffOk);
        // Closed before the file is read back, so that all its bytes have been written out.
        file.Close();
        return folder.Read("form.riff");
    }
    ScratchFolder folder;
};

TEST_F(RiffFileTest, CreatedChunksGetTheirSizesAndPadBytes) {
    std::string little = WriteForm(Tutorio::kRiffLittleEndian, Tutorio::kRiffLittleEndian);
    // The form's size is 4 for WAVE, 8 for the sub-chunk's head, 3 data bytes and 1 pad byte: 16,
    // or 0x10. The explicit length of 24 is needed because the text contains zero bytes.
    EXPECT_EQ(little, std::string("RIFF\x10\0\0\0WAVEfmt \x03\0\0\0abc\0", 24));
    std::string unpadded = WriteForm(Tutorio::kRiffLittleEndian, Tutorio::kRiffLittleEndian | 1);
    EXPECT_EQ(unpadded, std::string("RIFF\x0F\0\0\0WAVEfmt \x03\0\0\0abc\0", 24))
        << "no pad byte for the sub-chunk; the form pads its own odd end";
    std::string big = WriteForm(0, 0);
    EXPECT_EQ(big, std::string("RIFF\0\0\0\x10WAVEfmt \0\0\0\x03"
                               "abc\0",
                               24))
        << "big-endian sizes, same ids";
}

TEST_F(RiffFileTest, DescendFindsChunksByIdFormAndList) {
    // The parts after the RIFF size add up to 4 + 12 + 12 + 12 = 40, or 0x28. The sub-chunks start
    // at offsets 12, 24 and 36.
    folder.Write("in.riff", std::string("RIFF\x28\0\0\0WAVE"
                                        "fmt \x03\0\0\0abc\0"
                                        "LIST\x04\0\0\0INFO"
                                        "data\x04\0\0\0wxyz",
                                        48));
    Tutorio::File file(folder.File("in.riff").c_str());
    ASSERT_TRUE(file.OpenRead());
    RiffFile riff(&file);
    RiffChunkInfo form;
    form.formType = kWave;
    form.flags = Tutorio::kRiffLittleEndian;
    ASSERT_EQ(riff.Descend(&form, nullptr, Tutorio::kRiffFindRiff), Tutorio::kRiffOk);
    EXPECT_EQ(form.size, 0x28u);
    EXPECT_EQ(form.dataOffset, 8u);
    RiffChunkInfo list;
    list.formType = Tutorio::RiffId('I', 'N', 'F', 'O');
    list.flags = Tutorio::kRiffLittleEndian;
    // The search passes over 'fmt ' together with its pad byte; without counting the pad it would
    // look for the LIST head at 23 instead of 24.
    ASSERT_EQ(riff.Descend(&list, &form, Tutorio::kRiffFindList), Tutorio::kRiffOk);
    // The data begins at the list type, so INFO itself counts as part of the chunk, as WAVE does
    // for the form at offset 8.
    EXPECT_EQ(list.dataOffset, 32u);
    // Moves past the list to offset 36, where the next search finds the 'data' head.
    riff.Ascend(&list, 0);
    RiffChunkInfo data;
    data.id = kData;
    data.flags = Tutorio::kRiffLittleEndian;
    ASSERT_EQ(riff.Descend(&data, &form, Tutorio::kRiffFindChunk), Tutorio::kRiffOk);
    char bytes[4];
    EXPECT_EQ(riff.Read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "wxyz");
    // Back to the first sub-chunk, so that the failed search goes through all three.
    riff.Seek(12);
    RiffChunkInfo none;
    none.id = Tutorio::RiffId('n', 'o', 'n', 'e');
    none.flags = Tutorio::kRiffLittleEndian;
    EXPECT_EQ(riff.Descend(&none, &form, Tutorio::kRiffFindChunk), Tutorio::kRiffNotFound);
    EXPECT_EQ(riff.Tell(), 48) << "at the end of the parent's data";
    EXPECT_EQ(riff.Descend(nullptr, &form, 0), Tutorio::kRiffNoInfoToRead);
    EXPECT_EQ(riff.Ascend(nullptr, 0), Tutorio::kRiffNoInfoToWrite);
    EXPECT_EQ(riff.CreateChunk(nullptr, 0), Tutorio::kRiffNoInfoToWrite);
}

TEST_F(RiffFileTest, HeldChunksServeReadsUntilUsedUp) {
    folder.Write("held.riff", std::string("blob\x0A\0\0\0"
                                          "0123456789",
                                          18));
    Tutorio::File file(folder.File("held.riff").c_str());
    ASSERT_TRUE(file.OpenRead());
    RiffFile riff(&file);
    RiffChunkInfo blob;
    // No id is set and no find flag is passed, so Descend takes the chunk it stands on.
    blob.flags = Tutorio::kRiffLittleEndian;
    ASSERT_EQ(riff.Descend(&blob, nullptr, Tutorio::kRiffHold), Tutorio::kRiffOk);
    ASSERT_TRUE(riff.IsHolding());
    char bytes[4];
    EXPECT_EQ(riff.Read(bytes, 4), 4);
    EXPECT_EQ(riff.Tell(), 12);
    // File offsets still apply while a chunk is held: its data starts at 8, so 9 is the second
    // byte and the read gives "1234".
    riff.Seek(9);
    EXPECT_EQ(riff.Read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "1234");
    EXPECT_EQ(riff.Read(bytes, 4), 4);
    // The reads before this one stopped at offset 17, so one byte of the ten is left. Taking it
    // ends the hold and leaves the position at 18, the end of the chunk.
    EXPECT_EQ(riff.Read(bytes, 4), 1);
    EXPECT_FALSE(riff.IsHolding());
    EXPECT_EQ(riff.Tell(), 18);
}

TEST_F(RiffFileTest, DamagedSizesStayInsideTheFile) {
    // A chunk that claims 4 GB, and a RIFF head cut after its size.
    folder.Write("bad.riff", std::string("huge\xFF\xFF\xFF\xFFxyz", 11));
    Tutorio::File file(folder.File("bad.riff").c_str());
    ASSERT_TRUE(file.OpenRead());
    RiffFile riff(&file);
    RiffChunkInfo chunk;
    chunk.flags = Tutorio::kRiffLittleEndian;
    ASSERT_EQ(riff.Descend(&chunk, nullptr, Tutorio::kRiffHold), Tutorio::kRiffOk);
    // The file has 11 bytes and the head takes 8, which leaves 3 whatever the stored size claims.
    EXPECT_EQ(chunk.size, 3u) << "the size ends at the end of the file";
    char bytes[8];
    EXPECT_EQ(riff.Read(bytes, 8), 3);
    folder.Write("cut.riff", std::string("RIFF\x10\0\0\0WA", 10));
    Tutorio::File cut(folder.File("cut.riff").c_str());
    ASSERT_TRUE(cut.OpenRead());
    RiffFile cutRiff(&cut);
    RiffChunkInfo form;
    form.flags = Tutorio::kRiffLittleEndian;
    // Just two of the form type's four bytes are there, so the head is incomplete and no chunk is
    // found.
    EXPECT_EQ(cutRiff.Descend(&form, nullptr, 0), Tutorio::kRiffNotFound);
}

TEST_F(RiffFileTest, VariableLengthNumbers) {
    Tutorio::File file(folder.File("var").c_str());
    ASSERT_TRUE(file.OpenWrite());
    RiffFile riff(&file);
    for (uint32_t v : {0u, 0x7Fu, 0x80u, 0x3FFFu, 0x0FFFFFFFu})
        EXPECT_TRUE(riff.WriteVarLen(v));
    EXPECT_FALSE(riff.WriteVarLen(0x10000000u)); // four bytes hold no more, and nothing is written
    file.Close();
    // The first four numbers take 1 + 1 + 2 + 2 = 6 bytes; the refused one must not add to the
    // file.
    EXPECT_EQ(folder.Read("var").substr(0, 6), std::string("\0\x7F\x81\0\xFF\x7F", 6));
    ASSERT_TRUE(file.OpenRead());
    RiffFile reader(&file);
    for (uint32_t v : {0u, 0x7Fu, 0x80u, 0x3FFFu, 0x0FFFFFFFu})
        EXPECT_EQ(reader.ReadVarLen(), v);
    // The end of the file reads as 0, the same as a stored zero, so the value by itself does not
    // tell them apart.
    EXPECT_EQ(reader.ReadVarLen(), 0u); // the end of the file
    file.Close();
    folder.Write("endless", std::string(20, '\xFF'));
    Tutorio::File endless(folder.File("endless").c_str());
    ASSERT_TRUE(endless.OpenRead());
    RiffFile limited(&endless);
    // None of the 20 bytes has its top bit clear, so no number ever ends, and the reader gives up
    // with 0.
    EXPECT_EQ(limited.ReadVarLen(), 0u);
    EXPECT_EQ(limited.Tell(), 4) << "at most four bytes make one number";
}

} // namespace
