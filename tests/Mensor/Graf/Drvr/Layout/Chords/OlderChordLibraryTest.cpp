// The chord section of library files older than the chord packets: raw suffix elements of one incident with 8-bit
// characters, playback notes, five-incident fretboard items with 8-bit names, fretted instruments, diagrams and
// learned chords, fonts by name. Loading converts them, numbers them anew and folds equal ones together.
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Util/MensorErrors.h"
#include "support/Mensor/File/OlderChordPackets.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OlderChordLibraryTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(1).Staff(1);
        previous = RegisterSubsystem<TextEngineServices>(&codePoints);
    }
    void TearDown() override {
        RegisterSubsystem<TextEngineServices>(previous);
        ScoreTest::TearDown();
    }
    // The section loaded from a library file of the older version; 0 or the error.
    int Load(const PacketBytes& packets) {
        const std::u16string path = scratch.WideFile("older.lib");
        EXPECT_TRUE(WriteOlderChordLibrary(path.c_str(), packets.bytes));
        MENSORFILE library(path.c_str());
        return LoadLibraryFile(library);
    }
    static int CountSuffixes() {
        int count = 0;
        for (int16_t id = 0; NextSuffixID(id);)
            ++count;
        return count;
    }
    static int CountInstruments() {
        int count = 0;
        for (int16_t id = 0; NextFretInst(id);)
            ++count;
        return count;
    }

    ScoreBuilder builder;
    CodePointsOfFont codePoints;
    TextEngineServices* previous = nullptr;
    ScratchFolder scratch;
};

TEST_F(OlderChordLibraryTest, RecordsAreConvertedRenumberedAndFoldedOnce) {
    const int instrumentsBefore = CountInstruments();
    ASSERT_EQ(Load(OlderChordSection()), 0);
    const int16_t font = FindFontWithEncoding(FontNameRecord{}, "Suffix Face");
    ASSERT_GT(font, 0);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Suffix 4 equals 3 and went into it; the special suffix is no suffix of its own.
        ASSERT_EQ(CountSuffixes(), 1);
        ASSERT_EQ(CountSuffixElements(1), 2);
        ChordSuffix letter, number;
        ASSERT_TRUE(LoadSuffixElement(letter, 1, 0));
        ASSERT_TRUE(LoadSuffixElement(number, 1, 1));
        EXPECT_EQ(letter.Character(), 0x10000 * (font + 1) + 'm');
        EXPECT_EQ(letter.font, font);
        EXPECT_EQ(letter.size, 12);
        EXPECT_EQ(letter.xOffset, 10);
        EXPECT_EQ(number.Character(), 7);
        EXPECT_EQ(number.flags, ChordSuffix::kNumber);
        EXPECT_EQ(CountOtherIncis(OtherTag::ChordSuffixPlayback, 1), 1);

        // The bass came once; the item follows it, its name in UTF-16, its diagram under its new group.
        EXPECT_EQ(CountInstruments(), instrumentsBefore + 1);
        ASSERT_EQ(CountFretGroupItems(1), 1);
        FretItem item;
        ASSERT_TRUE(item.Load(1, 0, false));
        EXPECT_EQ(std::u16string(item.record.name), u"m7 bass \u00E9");
        const FretInst bass(item.record.fretInstID);
        EXPECT_EQ(bass.GetStringCount(), 4);
        EXPECT_EQ(bass.StringPitch(4), 28);
        EXPECT_EQ(CountDetailIncis(DetailTag::FretboardDiagram, 1, 0), 1);
        ASSERT_EQ(CountFretGroupItems(static_cast<uint16_t>(ChordAssign::kLowercaseGroup)) +
                      CountFretGroupItems(static_cast<uint16_t>(ChordAssign::kUppercaseGroup)),
                  1);

        LearnedChord learned;
        ASSERT_TRUE(learned.Load(5, 6, 0));
        EXPECT_EQ(learned.suffix, 1);
        EXPECT_FALSE(learned.Load(5, 6, 1));
        if (pass == 0) {
            ASSERT_EQ(Load(OlderChordSection()), 0);
        }
    }
}

// The learned chords of the layouts before 2002b8 are one incident; before 3.6b8 their chord codes and keys take the
// current encoding as they are read (the kind 2 in the first word, the code bits only). The oldest files name their
// records by two-character tags.
TEST_F(OlderChordLibraryTest, AnOlderLearnedChordTakesItsCurrentForm) {
    struct Case {
        uint32_t version;
        uint16_t cmper1, cmper2, showPlay, altBass;
    };
    const Case cases[] = {
        {0x03500000, 0x0105, 0x0143, 0x2005, 0x0003},
        {0x03600108, 0x3125, 0x8143, 0x1005, 0xF003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        DeleteAllDetailsOfTag(DetailTag::LearnedChord);
        PacketBytes p;
        p.W({NewOtherTagToOld(OtherTag::ChordSuffix), 3, 'm', 10, 0, (12 << 8) | 5, 0, 0});
        p.W({NewDetailTagToOld(DetailTag::LearnedChord), 0x3125, 0x8143, 0x1005, 0xF003, 3, 0x0091, 77});
        p.W({LibPacketType::Null});
        const std::u16string path = scratch.WideFile("oldest.lib");
        ASSERT_TRUE(WriteLibraryBytes(path.c_str(), p.bytes, c.version));
        MENSORFILE library(path.c_str());
        ASSERT_EQ(LoadLibraryFile(library), 0);
        LearnedChord learned;
        ASSERT_TRUE(learned.Load(c.cmper1, c.cmper2, 0));
        EXPECT_EQ(learned.showPlay, c.showPlay);
        EXPECT_EQ(learned.altBass, c.altBass);
        EXPECT_EQ(learned.suffix, 1);
        EXPECT_EQ(learned.intervals, 0x0091);
        // The fifth word is no field of the older record.
        EXPECT_EQ(learned.fbStyleID, 0);
        EXPECT_FALSE(learned.Load(c.cmper1, c.cmper2, 1));
    }
}

TEST_F(OlderChordLibraryTest, ACutSectionIsReported) {
    PacketBytes cut = OlderChordSection();
    cut.bytes.resize(cut.bytes.size() / 2);
    EXPECT_NE(Load(cut), 0);
    // Two learned-chord incidents of different chords.
    PacketBytes odd;
    odd.W({DetailTag::LearnedChord, 5, 6, 0x60E0, 0, 0, 0x0091, 0});
    odd.W({DetailTag::LearnedChord, 5, 7, 0, 0, 0, 0, 0}).W({LibPacketType::Null});
    PacketBytes lead;
    lead.W({OtherTag::ChordSuffix, 1, 'm', 0, 0, (12 << 8) | 5, 0, 0});
    lead.bytes += odd.bytes;
    EXPECT_EQ(Load(lead), MensorError::LibraryUnreadable);
}

} // namespace
