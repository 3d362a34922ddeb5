// Articulation definitions through library files: the bodies of each version and byte order built byte by byte,
// the one-incident packets of the oldest files with their font names, fonts that cannot be given, and the writer's
// files read into another document.

#include "DatabaseFixture.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/ArticDefPlugin.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Util/MensorErrors.h"
#include "support/Mensor/File/PacketBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

class ArticDefLibTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        previous = RegisterSubsystem<TextEngineServices>(&codePoints);
    }
    void TearDown() override {
        RegisterSubsystem<TextEngineServices>(previous);
        DatabaseTest::TearDown();
    }

    int Load(const PacketBytes& packets, uint32_t version, std::vector<int16_t>* stored = nullptr) {
        scratch.Write("lib", packets.bytes);
        LIBFILE file(scratch.WideFile("lib").c_str());
        EXPECT_EQ(file.file.Open(0), 0);
        file.file.fileVersion = version;
        file.file.byteSwap = packets.swapped;
        const int result = LoadLibraryArticulations(file, true, stored);
        lastError = file.file.lastError;
        file.file.Close();
        return result;
    }

    static std::string BytesOf(const ArticDef& def) {
        return std::string(reinterpret_cast<const char*>(&def), sizeof def);
    }

    CodePointsOfFont codePoints;
    TextEngineServices* previous = nullptr;
    ScratchFolder scratch;
    int32_t lastError = 0;
};

// The definition the bodies below carry: characters of fonts 5 and 7 as code points, placement words 11-13 and
// 21-30, the flag words, the reserved words zero.
ArticDef ExpectedArticDef() {
    ArticDef def;
    def.SetMainChar(0x60041);
    def.fontMain = 5;
    def.sizeMain = 24;
    def.efxMain = 1;
    def.flags = 0x0101;
    def.SetAltChar(0x80042);
    def.fontAlt = 7;
    def.sizeAlt = 14;
    def.efxAlt = 2;
    def.xOffsetMain = 11;
    def.yOffsetMain = 12;
    def.placement11 = 13;
    int16_t* tail = &def.xOffsetAlt;
    for (int k = 0; k < 10; ++k)
        tail[k] = static_cast<int16_t>(21 + k);
    return def;
}

TEST_F(ArticDefLibTest, TheLibraryVersionChoosesTheBodyInEitherByteOrder) {
    struct Row {
        uint32_t version;
        bool swapped;
    };
    for (const Row row : {Row{0x1100003E, false}, Row{0x1100003E, true}, Row{0x1100003F, false}, Row{0x1100003F, true},
                          Row{0x0C000205, true}}) {
        SCOPED_TRACE(row.version);
        PacketBytes packets{row.swapped, {}};
        packets.W({OtherTag::ArticDef, 3});
        if (row.version > LibraryVersion::LastNarrowArticulations) {
            const ArticDef def = ExpectedArticDef();
            const auto* words = reinterpret_cast<const int16_t*>(&def);
            for (int k = 0; k < 25; ++k)
                packets.W({words[k]});
        } else {
            // Words 0, 1, 5, 6-11, 14-23 of the four-incident layout: character, effects, font and size as bytes.
            packets.W({0x0141, 0x1805, 0x0101, 0x0242, 0x0E07, 11, 12, 13, 0});
            packets.W({21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
        }
        packets.W({LibPacketType::Null});
        std::vector<int16_t> stored;
        ASSERT_EQ(Load(packets, row.version, &stored), 0);
        ASSERT_EQ(stored, std::vector<int16_t>{1});
        EXPECT_EQ(BytesOf(ArticDef(1)), BytesOf(ExpectedArticDef()));
        DeleteArticDef(1);
    }
}

// The oldest files carry a definition as four packets in a row, the main and the alternate font's names after the
// first two. The definition draws with the document's fonts of those names, whatever numbers the file gave them,
// and a file's packets never continue a definition that another file began.
TEST_F(ArticDefLibTest, OlderPacketsGatherOneDefinitionPerFile) {
    PacketBytes unfinished;
    unfinished.W({OtherTag::ArticDef, 7, 0x0141, 0x1863, 0, 0, 0, 0x0101});
    unfinished.W({OtherTag::ArticDef, 7, 0x0242, 0x0E62, 0, 0, 0, 0});
    unfinished.W({LibPacketType::Null});
    std::vector<int16_t> stored;
    ASSERT_EQ(Load(unfinished, LibraryVersion::LastOlderArticulations, &stored), 0);
    EXPECT_TRUE(stored.empty());
    EXPECT_FALSE(ArticDefExists(1));

    PacketBytes packets;
    packets.W({OtherTag::ArticDef, 7, 0x0141, 0x1863, 9, 9, 9, 0x0101}).OldFontName(99, "Beta Music");
    packets.W({OtherTag::ArticDef, 7, 0x0242, 0x0E62, 11, 12, 13, 0}).OldFontName(98, "Gamma");
    packets.W({OtherTag::ArticDef, 7, 9, 9, 21, 22, 23, 24});
    packets.W({OtherTag::ArticDef, 7, 25, 26, 27, 28, 29, 30});
    packets.W({OtherTag::ArticDef, 7, 1, 1, 1, 1, 1, 1}); // a fifth incident is passed over
    packets.W({OtherTag::ArticDef, 8, 0x0143, 0x0C00, 0, 0, 0, 0});
    for (int k = 1; k < 4; ++k)
        packets.W({OtherTag::ArticDef, 8, 0, 0, 0, 0, 0, 0});
    packets.W({LibPacketType::Null});
    ASSERT_EQ(Load(packets, LibraryVersion::LastOlderArticulations, &stored), 0);
    ASSERT_EQ(stored, (std::vector<int16_t>{1, 2}));

    const int16_t beta = FindFontNumber("Beta Music", 0), gamma = FindFontNumber("Gamma", 0);
    ASSERT_GT(beta, 0);
    ASSERT_GT(gamma, 0);
    ArticDef expected = ExpectedArticDef();
    expected.fontMain = beta;
    expected.fontAlt = gamma;
    expected.SetMainChar(static_cast<int32_t>(0x10000 * (beta + 1) + 0x41));
    expected.SetAltChar(static_cast<int32_t>(0x10000 * (gamma + 1) + 0x42));
    EXPECT_EQ(BytesOf(ArticDef(1)), BytesOf(expected));
    EXPECT_EQ(ArticDef(2).MainChar(), 0x10000 + 0x43);
    EXPECT_EQ(ArticDef(2).sizeMain, 12);
}

TEST_F(ArticDefLibTest, AFontThatCannotBeGivenStopsTheSectionAndStoresNothing) {
    struct Row {
        const char* what;
        int length;
        int result;
    };
    for (const Row row : {Row{"empty name", 0, MensorError::FontNotMapped},
                          Row{"name longer than a face name", kFontNameLength + 1, MensorError::LibraryUnreadable}}) {
        SCOPED_TRACE(row.what);
        PacketBytes packets;
        packets.W({OtherTag::ArticDef, 3});
        for (int k = 0; k < 25; ++k)
            packets.W({k == 1 ? 0x41 : 0});
        packets.W({LibPacketType::FontName, 4, FontEncoding::Default, 0, 0, 0, 0, 0, row.length});
        packets.Text(std::string(static_cast<size_t>(row.length), 'x'), static_cast<size_t>(row.length));
        packets.W({LibPacketType::Null});
        EXPECT_EQ(Load(packets, LibraryVersion::Written), row.result);
        if (row.result == MensorError::FontNotMapped) {
            EXPECT_EQ(lastError, MensorError::FontNotMapped);
        }
        EXPECT_FALSE(ArticDefExists(1));
    }
}

// Written by this program and read into another document: the fonts are found there by name and the shapes are
// copied in under that document's numbers.
TEST_F(ArticDefLibTest, WrittenDefinitionsReadIntoAnotherDocument) {
    ASSERT_TRUE(CreateFontName(5, "Alpha"));
    Shape outline;
    outline.AddObjectStart(0, 0, 0, 0, 40, 40, 1000, 1000, 0, 0, 0);
    outline.AddEnd();
    const uint16_t shape = outline.Save(0);
    ASSERT_NE(shape, 0);
    ArticDef def = ExpectedArticDef();
    def.fontMain = 5;
    def.flags2 = ArticDef::kAltIsShape;
    def.flipShape = static_cast<int16_t>(shape);
    ASSERT_TRUE(def.Save(2));
    {
        LIBFILE out(scratch.WideFile("written").c_str());
        ASSERT_EQ(out.file.Open(1), 0);
        ASSERT_EQ(WriteLibraryArticulations(out), 0);
        out.file.Close();
    }

    ASSERT_GT(CreateDocumentSlot(), 0);
    ASSERT_TRUE(CreateFontName(7, "Alpha"));
    Shape filler;
    filler.AddObjectStart(0, 0, 0, 0, 1, 1, 1000, 1000, 0, 0, 0);
    filler.AddEnd();
    ASSERT_NE(filler.Save(0), 0);
    LIBFILE in(scratch.WideFile("written").c_str());
    ASSERT_EQ(in.file.Open(0), 0);
    in.file.fileVersion = LibraryVersion::Written;
    std::vector<int16_t> stored;
    ASSERT_EQ(LoadLibraryArticulations(in, true, &stored), 0);
    in.file.Close();
    ASSERT_EQ(stored, std::vector<int16_t>{1});
    const ArticDef read(1);
    EXPECT_EQ(read.fontMain, 7);
    Shape copied;
    ASSERT_TRUE(copied.Load(static_cast<uint16_t>(read.flipShape)));
    EXPECT_EQ(copied, outline);
    ArticDef expected = def;
    expected.fontMain = read.fontMain;
    expected.flipShape = read.flipShape;
    EXPECT_EQ(BytesOf(read), BytesOf(expected));
}

// Plug-ins before 0x11000000 see 8-bit codes of the fonts, later ones the code points; a new definition takes the
// first free number.
TEST_F(ArticDefLibTest, PluginRecordsInTheFormOfTheirVersion) {
    ArticDef def = ExpectedArticDef();
    def.SetAltChar(0x2022); // no code of font 7
    ASSERT_TRUE(def.Save(1));
    uint8_t wide[60], narrow[48];
    std::memset(wide, 0xEE, sizeof wide);
    ASSERT_TRUE(LoadArticDefForPlugin(1, wide, 0x11000000));
    int32_t main = 0;
    std::memcpy(&main, wide, sizeof main);
    EXPECT_EQ(main, def.MainChar());
    EXPECT_EQ(wide[50], 0);
    ASSERT_TRUE(LoadArticDefForPlugin(1, narrow, 0x10000000));
    EXPECT_EQ(narrow[0], 0x41);
    EXPECT_EQ(narrow[2], 5);
    EXPECT_EQ(narrow[12], '?');
    EXPECT_FALSE(LoadArticDefForPlugin(2, narrow, 0x10000000));

    uint16_t key = kPluginNewArticDef;
    ASSERT_TRUE(CreateArticDefFromPlugin(key, narrow, 0x10000000));
    EXPECT_EQ(key, 2);
    ArticDef back = def;
    back.SetAltChar(0x80000 + '?');
    EXPECT_EQ(BytesOf(ArticDef(2)), BytesOf(back));
    ASSERT_TRUE(SaveArticDefFromPlugin(3, wide, 0x11000000));
    EXPECT_EQ(BytesOf(ArticDef(3)), BytesOf(def));
    uint16_t step = 1;
    ASSERT_TRUE(NextArticDefForPlugin(step, nullptr, 0x11000000));
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(DeleteArticDefForPlugin(2));
    EXPECT_FALSE(DeleteArticDefForPlugin(2));
}

} // namespace
