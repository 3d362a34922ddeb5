// Library sections of records of a kind without a reader of its own: each record comes under the first free number
// of its tag (fretboards, layer attributes and playback settings in place of the document's record of their
// number), and the records, fonts and shapes it names by number come with it and are named by their new numbers.
#include "DatabaseFixture.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/GenericLibraryMerge.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"
#include "support/Mensor/File/OlderChordPackets.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class GenericLibraryMergeTest : public DatabaseTest {
protected:
    // The section loaded from a library file of that version (the one this program writes); 0 or the error.
    int Load(PacketBytes section, uint32_t version = LibraryVersion::Written) {
        const std::u16string path = scratch.WideFile("records.lib");
        EXPECT_TRUE(WriteLibraryBytes(path.c_str(), section.W({LibPacketType::Null}).bytes, version));
        MENSORFILE library(path.c_str());
        return LoadLibraryFile(library);
    }
    static std::array<int16_t, kOtherInciWords> Words(int16_t tag, uint16_t cmper, int16_t incident = 0) {
        std::array<int16_t, kOtherInciWords> words{};
        EXPECT_TRUE(LoadOtherInci(tag, cmper, incident, words.data())) << tag << " " << cmper;
        return words;
    }

    ScratchFolder scratch;
};

TEST_F(GenericLibraryMergeTest, RecordsComeUnderTheFirstFreeNumbersOfTheirTag) {
    const int16_t own[kOtherInciWords] = {100};
    ASSERT_GE(AppendOtherInci(OtherTag::GraphicFilePath, 1, own), 0);
    ASSERT_GE(AppendOtherInci(OtherTag::GraphicFilePath, 3, own), 0);
    const int16_t detail[kDetailInciWords] = {7};
    ASSERT_GE(AppendDetailInci(DetailTag::FretboardDiagram, 1, 6, detail), 0);
    PacketBytes p;
    p.W({OtherTag::GraphicFilePath, 9, 1, 2, 3, 4, 5, 6});
    p.W({OtherTag::GraphicFilePath, 9, 11, 12, 13, 14, 15, 16});
    p.W({OtherTag::GraphicFilePath, 4, 21, 0, 0, 0, 0, 0});
    p.W({DetailTag::FretboardDiagram, 8, 6, 31, 0, 0, 0, 0});
    ASSERT_EQ(Load(p), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::GraphicFilePath, 2), 2) << "a gap is filled first";
    EXPECT_EQ(Words(OtherTag::GraphicFilePath, 2, 1)[5], 16);
    EXPECT_EQ(Words(OtherTag::GraphicFilePath, 4)[0], 21);
    EXPECT_EQ(Words(OtherTag::GraphicFilePath, 3)[0], 100) << "the document's own records stay";
    int16_t loaded[kDetailInciWords] = {};
    ASSERT_TRUE(LoadDetailInci(DetailTag::FretboardDiagram, 2, 6, 0, loaded));
    EXPECT_EQ(loaded[0], 31);
}

// The oldest files name their records by two-character tags; a newer file with the same bytes names no record.
TEST_F(GenericLibraryMergeTest, TheOldestFilesNameRecordsByTwoCharacterTags) {
    PacketBytes p;
    p.W({NewOtherTagToOld(OtherTag::GraphicFilePath), 4, 21, 22, 0, 0, 0, 0});
    p.W({NewDetailTagToOld(DetailTag::FretboardDiagram), 8, 6, 31, 0, 0, 0, 0});
    EXPECT_EQ(Load(p, LibraryVersion::LastOldTags + 1), MensorError::LibraryUnreadable);
    EXPECT_EQ(CountOtherIncis(OtherTag::GraphicFilePath, 1), 0);
    ASSERT_EQ(Load(p, LibraryVersion::LastOldTags), 0);
    EXPECT_EQ(Words(OtherTag::GraphicFilePath, 1)[1], 22);
    int16_t loaded[kDetailInciWords] = {};
    ASSERT_TRUE(LoadDetailInci(DetailTag::FretboardDiagram, 1, 6, 0, loaded));
    EXPECT_EQ(loaded[0], 31);
}

// A graphic of a shape names its file description, which names its path and alias: each comes after the record that
// names it and gets a number of its own; the fields follow.
TEST_F(GenericLibraryMergeTest, NamedRecordsComeWithTheRecordThatNamesThem) {
    const int16_t own[kOtherInciWords] = {1};
    ASSERT_GE(AppendOtherInci(OtherTag::GraphicFileDesc, 1, own), 0);
    ASSERT_GE(AppendOtherInci(OtherTag::GraphicFilePath, 1, own), 0);
    PacketBytes p;
    p.W({OtherTag::ShapeGraphic, 3, 40, 41, 42, 43, 44, 7});
    p.W({OtherTag::GraphicFileDesc, 7, 50, 51, 5, 53, 54, 55});
    p.W({OtherTag::GraphicFilePath, 5, 'a', 'b', 0, 0, 0, 0});
    p.W({OtherTag::GraphicFileAlias, 5, 'c', 0, 0, 0, 0, 0});
    ASSERT_EQ(Load(p), 0);
    const auto graphic = Words(OtherTag::ShapeGraphic, 1);
    EXPECT_EQ(graphic[0], 40);
    EXPECT_EQ(graphic[5], 2) << "the description's number here";
    const auto description = Words(OtherTag::GraphicFileDesc, 2);
    EXPECT_EQ(description[0], 50);
    EXPECT_EQ(description[2], 1) << "the path became 2 and the alias 1: the field names the last of them";
    EXPECT_EQ(Words(OtherTag::GraphicFilePath, 2)[0], 'a');
    EXPECT_EQ(Words(OtherTag::GraphicFileAlias, 1)[0], 'c');
    EXPECT_FALSE(OtherInciExists(OtherTag::GraphicFilePath, 5, 0));
}

// A fretboard replaces the document's of its number; its font, named in the low byte of its fourth word, comes by
// name and the high byte stays.
TEST_F(GenericLibraryMergeTest, AFretboardReplacesTheDocumentsAndItsFontComesByName) {
    ASSERT_TRUE(CreateFontName(9, "Board Face"));
    const int16_t own[kOtherInciWords] = {1, 1, 1, 1};
    ASSERT_GE(AppendOtherInci(OtherTag::Fretboard, 2, own), 0);
    ASSERT_GE(AppendOtherInci(OtherTag::Fretboard, 2, own), 0);
    PacketBytes p;
    p.W({OtherTag::Fretboard, 2, 60, 61, 62, (3 << 8) | 5, 0, 0});
    p.OldFontName(5, "board face");
    ASSERT_EQ(Load(p), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::Fretboard, 2), 1);
    const auto board = Words(OtherTag::Fretboard, 2);
    EXPECT_EQ(board[0], 60);
    EXPECT_EQ(board[3], (3 << 8) | 9) << "the font of that name in another case";
}

// Older tool settings among records are misplaced; a packet of another kind after the records is no end of the
// section but damage.
TEST_F(GenericLibraryMergeTest, AMisplacedRecordOrAStrayPacketIsReported) {
    PacketBytes tools, stray;
    tools.W({OtherTag::GraphicFilePath, 1, 1, 0, 0, 0, 0, 0});
    tools.W({OtherTag::OldToolSettings, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Load(tools), MensorError::MisplacedRecord);
    stray.W({OtherTag::GraphicFilePath, 1, 1, 0, 0, 0, 0, 0});
    // A text block: its number, its 26 bytes and no text.
    stray.W({OtherTag::TextBlock, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Load(stray), MensorError::LibraryUnreadable);
}

} // namespace
