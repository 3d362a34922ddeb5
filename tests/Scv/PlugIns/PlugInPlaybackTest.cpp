// The playback and printing services of the plug-in API: one playback system and no sampler slots, the MIDI key of
// a note in a key, the tempo changes of one measure or of all of them removed, and the print settings.

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Scv/PlugIns/Host/PlugInApi.h"
#include "Scv/Printing/PrintSettings.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class PlugInPlaybackTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
    }
    static void SaveTempo(uint16_t measure) {
        const int16_t words[6] = {1024, 96, 0, 0, 0, 0};
        SaveOtherInci(OtherTag::TempoChange, measure, 0, words);
    }
    static bool HasTempo(uint16_t measure) {
        int16_t words[6] = {};
        return LoadOtherInci(OtherTag::TempoChange, measure, 0, words);
    }
};

TEST_F(PlugInPlaybackTest, TheProgramHasOnePlaybackSystemAndNoSamplerSlots) {
    EXPECT_EQ(SX_GetPlaybackSystem(kPlugInHostVersion), 5);
    SX_SetPlaybackSystem(4, 0, kPlugInHostVersion);
    EXPECT_EQ(SX_GetPlaybackSystem(kPlugInHostVersion), 5);
    int32_t library = 7, channel = 7;
    char name[4] = {'x', 'x', 'x', 0};
    EXPECT_EQ(SX_QueryK2Slot(1, 0, &library, &channel, name, 1, kPlugInHostVersion), 0);
    EXPECT_EQ(library, 0);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(name[0], 0) << "a name of size 1 is empty";
}

TEST_F(PlugInPlaybackTest, ANoteIsItsMidiKeyInTheKey) {
    const PlugInNote c5{0, 0, 0, 0};
    const PlugInNote d5{1, 0, 0, 0};
    const PlugInNote cSharp{0, 1, 0, 0};
    const int16_t middle = SX_NoteToMidi(&c5, 0, kPlugInHostVersion);
    EXPECT_EQ(SX_NoteToMidi(&d5, 0, kPlugInHostVersion), middle + 2);
    EXPECT_EQ(SX_NoteToMidi(&cSharp, 0, kPlugInHostVersion), middle + 1);
    EXPECT_EQ(SX_NoteToMidi(nullptr, 0, kPlugInHostVersion), 0);
}

TEST_F(PlugInPlaybackTest, TheTempoChangesOfOneMeasureOrOfEveryMeasureGo) {
    SaveTempo(1);
    SaveTempo(3);
    EXPECT_EQ(SX_DeleteTempoRecords(3, kPlugInHostVersion), 1);
    EXPECT_TRUE(HasTempo(1));
    EXPECT_FALSE(HasTempo(3));
    SaveTempo(4);
    EXPECT_EQ(SX_DeleteTempoRecords(0, kPlugInHostVersion), 1);
    EXPECT_FALSE(HasTempo(1));
    EXPECT_FALSE(HasTempo(4));
}

} // namespace

namespace {

TEST(PlugInPrintTest, ThePrintSettingsComeInThePlugInFormAndADocumentWithoutAViewPrintsNothing) {
    GetPrintSettings().copies = 3;
    PluginPrintSettings settings{};
    SX_GetPrintSettings(&settings, kPlugInHostVersion);
    EXPECT_EQ(settings.copies, 3);
    EXPECT_EQ(SX_PrintDocument(1, &settings, kPlugInHostVersion), 0) << "no window shows the document";
    EXPECT_EQ(SX_GetPrintSettings(nullptr, kPlugInHostVersion), 0);
}

} // namespace
