// Library sections that replace a setting: the duration allotments with the music-spacing options (the older
// spacing packet lacks its last three fields, which come from the document), and the page formats of the score and
// the parts, whose tail words follow in packets of their own. What they replace is in the option records after.
#include "DatabaseFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/File/PageLayoutPackets.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int16_t kAllotment = OtherTag::DurationAllotment;
constexpr uint32_t kOlderSpacing = kFirstFullSpacingPacketVersion - 1;

class PageLayoutLibTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        Prepare();
    }
    // Allotments for durations 1024 and 2048, the table off, grace distance 30 and positioning 3.
    void Prepare() {
        DeleteAllOthersOfTag(kAllotment);
        PutOther(kAllotment, 1024, 0, {100});
        PutOther(kAllotment, 2048, 0, {200});
        MusicSpacingOptions& spacing = GetDocOptions().musicSpacing;
        spacing.useAllotmentTable = 0;
        spacing.graceDistance = 30;
        spacing.gracePositioning = 3;
        SaveDocumentOptions();
    }

    // The section read by its reader from a file of that version and the packets' byte order.
    int ReadSection(const PacketBytes& packets, uint32_t version, int (*reader)(LIBFILE&)) {
        scratch.Write("section", packets.bytes);
        LIBFILE file(scratch.WideFile("section").c_str());
        EXPECT_EQ(file.file.Open(0), 0);
        file.file.fileVersion = version;
        file.file.byteSwap = packets.swapped;
        int error = ReadNextPacket(file);
        if (error == 0)
            error = reader(file);
        file.file.Close();
        return error;
    }
    // The section in a library file of today's version, loaded as File > Load Library loads it.
    int Load(PacketBytes section) {
        const std::u16string path = scratch.WideFile("layout.lib");
        EXPECT_TRUE(WriteLibraryBytes(path.c_str(), section.W({LibPacketType::Null}).bytes, LibraryVersion::Written));
        MENSORFILE library(path.c_str());
        return LoadLibraryFile(library);
    }
    // The option variables as the document's records give them.
    static const DOCOPTIONBLOCK& Reloaded() {
        LoadDocumentOptions();
        return GetDocOptions();
    }

    ScratchFolder scratch;
};

TEST_F(PageLayoutLibTest, TheAllotmentsAndSpacingOptionsOfTheSectionReplaceTheDocuments) {
    struct Case {
        bool swapped;
        uint32_t version;
    };
    for (const Case c :
         {Case{false, LibraryVersion::Written}, Case{true, LibraryVersion::Written}, Case{false, kOlderSpacing}}) {
        SCOPED_TRACE(testing::Message() << "swapped " << c.swapped << " version " << std::hex << c.version);
        Prepare();
        const bool full = c.version >= kFirstFullSpacingPacketVersion;
        PacketBytes p{c.swapped, {}};
        // Files of that age name records by two-character tags.
        const int16_t tag = c.version <= LibraryVersion::LastOldTags ? NewOtherTagToOld(kAllotment) : kAllotment;
        p.W({tag, 1024, 150, 0, 0, 0, 0, 0});
        p.W({tag, 4096, 400, 0, 0, 0, 0, 0});
        SpacingPacket(p, full).W({LibPacketType::Null});
        ASSERT_EQ(ReadSection(p, c.version, ReadLayoutSection), 0);
        EXPECT_FALSE(OtherInciExists(kAllotment, 2048, 0)) << "every allotment of the document goes";
        EXPECT_EQ(CountOtherIncis(kAllotment, 1024), 1);
        EXPECT_EQ(Other(kAllotment, 1024, 0)[0], 150);
        EXPECT_EQ(Other(kAllotment, 4096, 0)[0], 400);
        const MusicSpacingOptions& s = Reloaded().musicSpacing;
        EXPECT_EQ(s.method, 1);
        EXPECT_EQ(s.minimumWidth, 300);
        EXPECT_EQ(s.maximumWidth, 1500);
        EXPECT_EQ(s.minimumDistance, 10);
        EXPECT_EQ(s.tiedDistance, 40);
        EXPECT_EQ(s.flags, 0x0123);
        EXPECT_EQ(s.useAllotmentTable, 1);
        EXPECT_EQ(s.referenceDuration, 1024);
        EXPECT_EQ(s.referenceWidth, 90);
        EXPECT_FLOAT_EQ(s.ratio, 1.75f);
        EXPECT_EQ(s.graceDistance, full ? 24 : 30);
        EXPECT_EQ(s.allotmentSpace, full ? 96 : kOlderPacketAllotmentSpace);
        EXPECT_EQ(s.gracePositioning, full ? 1 : 3);
    }
}

// A section of allotments alone switches the table on and keeps the other spacing options; a section of spacing
// options alone leaves no allotment.
TEST_F(PageLayoutLibTest, WithoutSpacingOptionsTheAllotmentTableIsSwitchedOn) {
    PacketBytes allotments;
    allotments.W({kAllotment, 512, 50, 0, 0, 0, 0, 0});
    ASSERT_EQ(Load(allotments), 0);
    EXPECT_FALSE(OtherInciExists(kAllotment, 1024, 0));
    EXPECT_EQ(Other(kAllotment, 512, 0)[0], 50);
    EXPECT_EQ(Reloaded().musicSpacing.useAllotmentTable, 1);
    EXPECT_EQ(Reloaded().musicSpacing.graceDistance, 30);

    PacketBytes options;
    ASSERT_EQ(Load(SpacingPacket(options, true)), 0);
    EXPECT_FALSE(OtherInciExists(kAllotment, 512, 0));
    EXPECT_EQ(Reloaded().musicSpacing.referenceWidth, 90);
}

// Among document options the spacing packet stands for the spacing options' record; the allotments stay.
TEST_F(PageLayoutLibTest, ASpacingPacketAmongDocumentOptionsReplacesTheSpacingOptions) {
    PacketBytes p;
    p.W({OtherTag::OptionBlock01, kOptionBlockCmper, 0, 0, 6, 6, -80, 0});
    ASSERT_EQ(Load(SpacingPacket(p, true)), 0);
    EXPECT_EQ(Reloaded().musicSpacing.referenceWidth, 90);
    EXPECT_EQ(Reloaded().musicSpacing.allotmentSpace, 96);
    EXPECT_EQ(Other(kAllotment, 1024, 0)[0], 100);
}

// A section cut inside its spacing packet, or one with a packet of another kind, changes nothing.
TEST_F(PageLayoutLibTest, ASectionThatCannotBeReadChangesNothing) {
    PacketBytes cut, stray;
    cut.W({kAllotment, 512, 50, 0, 0, 0, 0, 0});
    SpacingPacket(cut, true);
    cut.bytes.resize(cut.bytes.size() - 3);
    stray.W({kAllotment, 512, 50, 0, 0, 0, 0, 0, OtherTag::GraphicFilePath, 1, 0, 0, 0, 0, 0, 0});
    for (const PacketBytes& section : {cut, stray}) {
        EXPECT_NE(ReadSection(section, LibraryVersion::Written, ReadLayoutSection), 0);
        EXPECT_EQ(Other(kAllotment, 1024, 0)[0], 100);
        EXPECT_FALSE(OtherInciExists(kAllotment, 512, 0));
        EXPECT_EQ(Reloaded().musicSpacing.useAllotmentTable, 0);
    }
}

TEST_F(PageLayoutLibTest, ThePageFormatsOfTheScoreAndThePartsAreReplaced) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(testing::Message() << "swapped " << swapped);
        PacketBytes p{swapped, {}};
        PageFormatFields(p.W({LibPacketType::PageFormat}), 4000, 3000, 1);
        PartsPacket(p);
        p.W({LibPacketType::PageFormatTail, 7, 8, 9, LibPacketType::PageFormatTail, 17, 18, 19, 0});
        ASSERT_EQ(ReadSection(p, LibraryVersion::Written, ReadPageFormatSection), 0);
        ScorePageFormat score = Reloaded().pageFormat;
        EXPECT_EQ(score.height, 4000);
        EXPECT_EQ(score.width, 3000);
        for (int word = ScorePageFormat::kFirstShortWord; word <= 24; ++word)
            EXPECT_EQ(score.Word(word), word - 3) << word;
        EXPECT_EQ(score.Word(25), 7);
        EXPECT_EQ(score.Word(26), 8);
        EXPECT_EQ(score.Word(27), 0);

        PartsPageFormat parts = Reloaded().partsPageFormat;
        ScorePageFormat front;
        std::memcpy(&front, parts.words, sizeof front);
        EXPECT_EQ(front.height, 5000);
        EXPECT_EQ(front.width, 3500);
        EXPECT_EQ(front.Word(4), 31);
        EXPECT_EQ(front.Word(24), 51);
        EXPECT_EQ(front.Word(25), 17);
        EXPECT_EQ(front.Word(26), 18);
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(parts.Word(28 + i), 61 + i) << i;
        const auto* bytes = reinterpret_cast<const unsigned char*>(parts.words);
        EXPECT_EQ(std::string(bytes + 84, bytes + 88), (std::string{74, 75, 76, 77}));
        EXPECT_EQ(parts.Word(44), 5);
        EXPECT_EQ(parts.Word(46), 1);
        EXPECT_EQ(parts.Word(47), 6);
        EXPECT_EQ(parts.Word(49), 2);
    }
}

// The section ends early at its null packet or at a read error; what was read before stays, and the words the
// packets did not reach keep a new document's values.
TEST_F(PageLayoutLibTest, APageFormatSectionEndedEarlyKeepsWhatWasRead) {
    const PartsPageFormat ownParts = GetDocOptions().partsPageFormat;
    PacketBytes early, cut;
    PageFormatFields(early.W({LibPacketType::PageFormat}), 4000, 3000, 1);
    ASSERT_EQ(Load(early), 0);
    EXPECT_EQ(Reloaded().pageFormat.height, 4000);
    EXPECT_EQ(Reloaded().pageFormat.words[25 - ScorePageFormat::kFirstShortWord], ScorePageFormat{}.Word(25));
    EXPECT_EQ(std::memcmp(Reloaded().partsPageFormat.words, ownParts.words, sizeof ownParts.words), 0);

    PartsPacket(PageFormatFields(cut.W({LibPacketType::PageFormat}), 6000, 3000, 1));
    cut.bytes.resize(cut.bytes.size() - 5);
    EXPECT_NE(ReadSection(cut, LibraryVersion::Written, ReadPageFormatSection), 0);
    EXPECT_EQ(Reloaded().pageFormat.height, 6000) << "the score's format read before the error is saved";
    EXPECT_EQ(std::memcmp(Reloaded().partsPageFormat.words, ownParts.words, sizeof ownParts.words), 0);
}

} // namespace
