// Annotation files: a set written and read back, the chunk's length, files of a newer version and files whose records
// cannot be (cut, lengths past the chunk, character codes outside the table).

#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/ProgramFolders.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t kChunkHeadSize = 6;

class FontAnnotationFileTest : public CleanStateTest {
protected:
    ScratchFolder folder;

    FontAnnotation SetAt(const std::string& name) {
        FontAnnotation set;
        MENSORFILE file;
        file.SetPath(folder.WideFile(name).c_str());
        set.SetFile(file);
        return set;
    }
    // The offset of the chunk: the header's length word at byte 96.
    static size_t ChunkOffset(const std::string& bytes) {
        int16_t length = 0;
        std::memcpy(&length, bytes.data() + 96, sizeof length);
        return static_cast<size_t>(length);
    }
    static int32_t ChunkLength(const std::string& bytes) {
        int32_t length = 0;
        std::memcpy(&length, bytes.data() + ChunkOffset(bytes) + 2, sizeof length);
        return length;
    }
};

TEST_F(FontAnnotationFileTest, ASetWithOneCharacterReadsBackAndWritesTheSameBytesAgain) {
    FontAnnotation set = SetAt("one.fan");
    set.SetName("Cadenzo");
    const int32_t values[6] = {1, -2, 300, -400, 50000, -64};
    std::memcpy(set.GetCharRecord(65), values, sizeof values);
    ASSERT_EQ(set.Write(), 0);
    const std::string written = folder.Read("one.fan");
    EXPECT_EQ(ChunkLength(written), 6 + 36 + 30);

    FontAnnotation read = SetAt("one.fan");
    ASSERT_EQ(read.Read(), 0);
    EXPECT_STREQ(read.name, "Cadenzo");
    EXPECT_FALSE(read.modified);
    for (int code = 0; code < 256; ++code) {
        const int32_t* row = read.GetCharRecord(static_cast<unsigned char>(code));
        if (code == 65)
            EXPECT_EQ(std::memcmp(row, values, sizeof values), 0);
        else
            EXPECT_TRUE(FontAnnotation::IsCharEmpty(row)) << code;
    }

    read.SetFile(SetAt("again.fan").file);
    ASSERT_EQ(read.Write(), 0);
    // Only the dates of the header may differ; the chunk is the same byte for byte.
    const std::string again = folder.Read("again.fan");
    EXPECT_EQ(again.substr(ChunkOffset(again)), written.substr(ChunkOffset(written)));
}

TEST_F(FontAnnotationFileTest, ASetWithoutAnnotatedCharactersWritesAChunkOf42Bytes) {
    FontAnnotation set = SetAt("empty.fan");
    set.SetName("Plain");
    ASSERT_EQ(set.Write(), 0);
    EXPECT_EQ(ChunkLength(folder.Read("empty.fan")), 42);
}

TEST_F(FontAnnotationFileTest, AFileOfANewerVersionIsRefusedAndLeavesTheSetEmpty) {
    FontAnnotation set = SetAt("newer.fan");
    set.SetName("Cadenzo");
    set.GetCharRecord(7)[2] = 99;
    ASSERT_EQ(set.Write(), 0);
    std::string bytes = folder.Read("newer.fan");
    // The saved block's data version: block 1 of the header, 22 bytes into it.
    const uint32_t newer = 0x07000211;
    const size_t savedBlock = 32 + 64 + 2 + 4 + 38;
    std::memcpy(bytes.data() + savedBlock + 22, &newer, sizeof newer);
    folder.Write("newer.fan", bytes);

    FontAnnotation read = SetAt("newer.fan");
    EXPECT_EQ(read.Read(), MensorError::NewerVersion);
    EXPECT_EQ(read.name[0], 0);
    EXPECT_TRUE(FontAnnotation::IsCharEmpty(read.GetCharRecord(7)));
}

// Damaged files: each gives an error or reads what is whole, never a value outside the table.
TEST_F(FontAnnotationFileTest, DamagedFilesGiveAnErrorAndKeepToTheTable) {
    FontAnnotation set = SetAt("base.fan");
    set.SetName("Cadenzo");
    set.GetCharRecord(65)[0] = 11;
    ASSERT_EQ(set.Write(), 0);
    const std::string base = folder.Read("base.fan");
    const size_t chunk = ChunkOffset(base);
    const size_t record = chunk + kChunkHeadSize + 36;

    struct Damage {
        const char* what;
        size_t at;
        std::string bytes; // written over the file at the offset; empty: the file is cut there
        bool fails;
    };
    const Damage cases[] = {
        {"cut inside the character record", record + 10, "", true},
        {"cut inside the chunk head", chunk + 3, "", true},
        {"a record length below its head", record + 2, std::string("\x02\x00", 2), true},
        {"a record length past the chunk", record + 2, std::string("\x00\x10", 2), true},
        {"a chunk length below its head", chunk + 2, std::string("\x02\x00\x00\x00", 4), true},
        {"a character code above the table", record + 4, std::string("\x00\x01", 2), false},
        {"a negative character code", record + 4, std::string("\xff\xff", 2), false},
    };
    for (const Damage& d : cases) {
        std::string bytes = base;
        if (d.bytes.empty())
            bytes.resize(d.at);
        else
            bytes.replace(d.at, d.bytes.size(), d.bytes);
        folder.Write("damaged.fan", bytes);
        FontAnnotation read = SetAt("damaged.fan");
        const int error = read.Read();
        EXPECT_EQ(error != 0, d.fails) << d.what;
        EXPECT_TRUE(FontAnnotation::IsCharEmpty(read.GetCharRecord(65))) << d.what;
    }
}

// At start the list takes the sets of the annotation files in the font-annotation folder, by their font names,
// whatever the letter case; other files are left alone.
TEST_F(FontAnnotationFileTest, TheFilesOfTheAnnotationFolderReplaceTheSetsOfTheirNames) {
    const std::u16string folderBefore = GetProgramFolderPath(kFolderFontAnnotation);
    ASSERT_TRUE(SetProgramFolderPath(kFolderFontAnnotation, 0, folder.WideFile("").c_str()));
    FontAnnotation music = SetAt("Music.FAN");
    music.SetName("cadenzo");
    music.GetCharRecord(200)[4] = 77;
    ASSERT_EQ(music.Write(), 0);
    FontAnnotation other = SetAt("Other.fan");
    other.SetName("Annotated Face");
    other.GetCharRecord(1)[0] = 5;
    ASSERT_EQ(other.Write(), 0);
    FontAnnotation ignored = SetAt("ignored.txt");
    ignored.SetName("Ignored Face");
    ASSERT_EQ(ignored.Write(), 0);

    FontAnnotationList list;
    list.AddBuiltInSets();
    const int count = list.Count();
    list.LoadAll();
    SetProgramFolderPath(kFolderFontAnnotation, 0, folderBefore.c_str());
    EXPECT_EQ(list.Count(), count + 1);
    FontAnnotation found;
    ASSERT_GE(list.Find(FontAnnotation("Cadenzo"), &found), 0);
    EXPECT_EQ(found.GetCharRecord(200)[4], 77);
    EXPECT_TRUE(FontAnnotation::IsCharEmpty(found.GetCharRecord(207))) << "the file's set replaced the built-in one";
    ASSERT_GE(list.Find(FontAnnotation("Annotated Face"), &found), 0);
    EXPECT_EQ(found.GetCharRecord(1)[0], 5);
    EXPECT_EQ(found.file.GetFileName(), u"Other.fan");
    EXPECT_LT(list.Find(FontAnnotation("Ignored Face")), 0);
}

} // namespace
