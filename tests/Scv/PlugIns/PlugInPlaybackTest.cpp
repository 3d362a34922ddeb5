// The playback and printing services of the plug-in API: one playback system and no sampler slots, percussion-map
// references made from a map file and read back, the MIDI key of a note in a key, the tempo changes of one measure or
// of all of them removed, and the print settings.

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Printing/PrintSettings.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Drives the playback, percussion-map, MIDI and print calls of the plug-in API and checks what
// they leave in the program. The fixture builds a score of four measures on one staff before each
// of its tests, and a test adds what else it needs, such as a second staff, a map file or a host.
// Records go in through the store functions, an SX_ call works on them, and the stores are read
// again to see what is left. The host, the map table and the print settings are reached through
// global functions, so a test has to allow for what stands there already.
class PlugInPlaybackTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
    }
    // Writes to index 0 of the measure, the slot that HasTempo reads; the two helpers must keep
    // the same tag, key and index.
    static void SaveTempo(uint16_t measure) {
        const int16_t words[6] = {1024, 96, 0, 0, 0, 0};
        SaveOtherInci(OtherTag::TempoChange, measure, 0, words);
    }
    // Only the success of the load counts; the words read are dropped. A record at a later index
    // alone would not be seen.
    static bool HasTempo(uint16_t measure) {
        int16_t words[6] = {};
        return LoadOtherInci(OtherTag::TempoChange, measure, 0, words);
    }
};

// Without a virtual-instrument host the score plays through the MIDI ports (system 5), whatever a plug-in asks.
// With a host a plug-in switches the score to the virtual instruments (system 4) and back to the ports (5).
TEST_F(PlugInPlaybackTest, WithAHostAPlugInSwitchesThePlaybackSystem) {
    // The host has to exist before the switch: without one the same request for system 4 leaves
    // system 5 in place, as the next test shows.
    CreateVirtualInstrumentHost();
    SX_SetPlaybackSystem(4, 1, kPlugInHostVersion);
    EXPECT_EQ(SX_GetPlaybackSystem(kPlugInHostVersion), 4);
    EXPECT_TRUE(IsVirtualPlaybackOn());
    SX_SetPlaybackSystem(5, 0, kPlugInHostVersion);
    EXPECT_EQ(SX_GetPlaybackSystem(kPlugInHostVersion), 5);
    EXPECT_FALSE(IsVirtualPlaybackOn());
    // The checks above are EXPECTs, so this line is reached even when one fails. A host left
    // behind would break the test that expects GetVirtualInstrumentHost() to be null.
    DestroyVirtualInstrumentHost();
}

TEST_F(PlugInPlaybackTest, WithoutAHostThePortsPlayAndThereAreNoSamplerSlots) {
    EXPECT_EQ(SX_GetPlaybackSystem(kPlugInHostVersion), 5);
    SX_SetPlaybackSystem(4, 0, kPlugInHostVersion);
    EXPECT_EQ(SX_GetPlaybackSystem(kPlugInHostVersion), 5);
    EXPECT_EQ(GetVirtualInstrumentHost(), nullptr) << "asking makes no host";
    // The outputs start at 7 and 'x', so a zero found afterwards must have been written by the
    // call.
    int32_t library = 7, channel = 7;
    char name[4] = {'x', 'x', 'x', 0};
    EXPECT_EQ(SX_QueryK2Slot(1, 0, &library, &channel, name, 1, kPlugInHostVersion), 0);
    EXPECT_EQ(library, 0);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(name[0], 0) << "a name of size 1 is empty";
    int32_t result = 7, bus = 7, bank = 7, product = 7;
    // The K2 query has just cleared channel; without setting it to 7 again the next check would
    // pass on the old zero.
    channel = 7;
    char category[64] = "x", player[64] = "x", vendor[64] = "x", program[512] = "x";
    EXPECT_EQ(SX_QueryVespoSlot_2010(1, 0, &result, &channel, &bus, &bank, &product, category, 64, player, 64, vendor,
                                     64, program, 512, kPlugInHostVersion),
              0);
    // One output left alone would make the sum 7, and all five left alone 35.
    EXPECT_EQ(result + channel + bus + bank + product, 0) << "every output cleared";
    EXPECT_EQ(category[0] + player[0] + vendor[0] + program[0], 0);
    // Only these two outputs are filled again, so only they are checked after the next call; the
    // others are still zero from the call before.
    result = 7;
    program[0] = 'x';
    EXPECT_EQ(SX_QueryVespoSlot(1, 0, &result, &channel, &bus, 0, &product, 0, 0, 0, 0, category, 64, player, 64,
                                vendor, 64, program, 512, 0x0E000000),
              0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(program[0], 0);
    // The wide forms answer the same, their texts emptied within the sizes given (the K2 name's size in bytes).
    char16_t wideName[4] = {u'x', u'x', u'x', 0};
    library = channel = 7;
    // The name holds four units of two bytes, hence 8. The instrument query below takes its sizes
    // in units instead: 8 for each row of char16_t[8].
    EXPECT_EQ(SX_QueryK2Slot_UTF16(1, 0, &library, &channel, wideName, 8, kPlugInHostVersion), 0);
    EXPECT_EQ(library + channel, 0);
    EXPECT_EQ(wideName[0], 0);
    EXPECT_EQ(wideName[1], u'x') << "nothing written past the text";
    // Each row starts with one 'x' and is zero after it, so its first unit alone tells whether the
    // call emptied the text.
    char16_t wide[4][8] = {{u'x'}, {u'x'}, {u'x'}, {u'x'}};
    result = channel = bus = bank = product = 7;
    EXPECT_EQ(SX_QueryVespoSlot_2010_UTF16(1, 0, &result, &channel, &bus, &bank, &product, wide[0], 8, wide[1], 8,
                                           wide[2], 8, wide[3], 8, kPlugInHostVersion),
              0);
    EXPECT_EQ(result + channel + bus + bank + product, 0);
    EXPECT_EQ(wide[0][0] + wide[1][0] + wide[2][0] + wide[3][0], 0);
    EXPECT_EQ(SX_QueryK2Slot_UTF16(1, 0, nullptr, nullptr, nullptr, 0, kPlugInHostVersion), 0)
        << "no buffers: nothing written";
}

TEST_F(PlugInPlaybackTest, AMapFileBecomesAPercussionMapReferenceOfTheDocument) {
    InitPercMidiMaps();
    ScratchFolder folder;
    // The file holds a single list, Studio Kit, so a request for any other name has nothing to
    // match even though the file can be read.
    folder.Write("Kit.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScorvoNameDocument>\n"
                            "<NoteNameList Name=\"Studio Kit\"><Note Number=\"38\" PercNoteType=\"4\" "
                            "Name=\"Snare\"/></NoteNameList>\n</ScorvoNameDocument>\n");
    const std::string path = folder.File("Kit.xml");
    const std::u16string widePath = Utf8ToUtf16(path);
    // The version passed with the 8-bit map calls in this test; the UTF-16 forms get
    // kPlugInHostVersion.
    constexpr uint32_t kNarrow = 0x10000000;
    EXPECT_EQ(SX_CreatePercMapRefData(path.c_str(), "Other Kit", kNarrow), 0) << "the file has no map of the name";
    EXPECT_EQ(SX_CreatePercMapRefData(folder.File("Missing.xml").c_str(), "Studio Kit", kNarrow), 0);
    // The test compares with the size found here and not with a fixed number, because the table
    // may already hold maps.
    const size_t maps = PercMidiMapTable().size();
    const int16_t reference = SX_CreatePercMapRefData(path.c_str(), "Studio Kit", kNarrow);
    // Zero is the answer of a refused call, so a real reference is above it. Every later check
    // uses the reference, which is why a failure stops the test here.
    ASSERT_GT(reference, 0);
    EXPECT_EQ(SX_CreatePercMapRefData_UTF16(widePath.c_str(), u"Studio Kit", kPlugInHostVersion), reference)
        << "the same map keeps its reference";
    EXPECT_EQ(PercMidiMapTable().size(), maps + 1) << "the map joins the program's maps once";
    // Kit.xml gives note number 38 the type 4, so looking up type 4 through the reference must
    // lead back to key 38.
    EXPECT_EQ(GetKeyOfTypeForRef(reference, 4), 38) << "the reference plays the file's map";

    // The call receives a size for the name but none for the file, so this buffer must be large
    // enough for the whole path by itself.
    char file[260] = {};
    char name[1024] = {};
    ASSERT_EQ(SX_GetPercMapRefData(reference, file, name, 1024, kNarrow), 1);
    EXPECT_EQ(std::string(file), path);
    EXPECT_STREQ(name, "Studio Kit");
    char16_t wideFile[260] = {};
    char16_t wideName[4] = {};
    // A capacity of 4 counts the terminator: three letters of "Studio Kit" fit, and the call still
    // answers 1.
    ASSERT_EQ(SX_GetPercMapRefData_UTF16(reference, wideFile, wideName, 4, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(wideFile), widePath);
    EXPECT_EQ(std::u16string(wideName), u"Stu") << "cut to the capacity, terminated";
    // The test has made a single reference, so the next number has no record.
    EXPECT_EQ(SX_GetPercMapRefData(static_cast<int16_t>(reference + 1), file, name, 1024, kNarrow), 0);
    EXPECT_EQ(SX_GetPercMapRefData(0, file, name, 1024, kNarrow), 0) << "the default map has no reference record";
}

TEST_F(PlugInPlaybackTest, ANoteIsItsMidiKeyInTheKey) {
    const PlugInNote c5{0, 0, 0, 0};
    const PlugInNote d5{1, 0, 0, 0};
    const PlugInNote cSharp{0, 1, 0, 0};
    // The other notes are measured from this key, so the test does not fix its absolute number. A
    // first field of 1 is one scale step, two semitones here; a second field of 1 raises the note
    // by one semitone.
    const int16_t middle = SX_NoteToMidi(&c5, 0, kPlugInHostVersion);
    EXPECT_EQ(SX_NoteToMidi(&d5, 0, kPlugInHostVersion), middle + 2);
    EXPECT_EQ(SX_NoteToMidi(&cSharp, 0, kPlugInHostVersion), middle + 1);
    EXPECT_EQ(SX_NoteToMidi(nullptr, 0, kPlugInHostVersion), 0);
}

// A plug-in takes away the MIDI data of one staff's measure, all its positions, and leaves every other measure's.
TEST_F(PlugInPlaybackTest, TheMidiDataOfOneStaffMeasureGoes) {
    ScoreBuilder().Staff(2);
    // Loads index 0, 1, 2 and so on until a load fails, so n is both the next index and the number
    // found. It counts correctly only while the records of a staff-measure have no gap in their
    // indexes.
    const auto count = [](uint16_t staff, uint16_t measure) {
        int n = 0;
        MidiExprs datum;
        while (LoadDetailInci(DetailTag::MidiExpression, staff, measure, static_cast<int16_t>(n), &datum))
            ++n;
        return n;
    };
    // Three records share staff 1, measure 2 at different positions. The other two each differ
    // from it in one part of the key, the measure or the staff, so a deletion that ignores either
    // part shows up.
    for (const auto& [staff, measure, position] : {std::tuple{1, 2, 0}, std::tuple{1, 2, 512}, std::tuple{1, 2, 3000},
                                                   std::tuple{1, 3, 0}, std::tuple{2, 2, 0}}) {
        MidiExprs datum{position, 0xB0, 7, 100};
        // The append answers with a negative number when it fails.
        ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, static_cast<uint16_t>(staff),
                                   static_cast<uint16_t>(measure), &datum),
                  0);
    }
    // Makes sure there is something to delete, or the count of 0 below would prove nothing.
    ASSERT_EQ(count(1, 2), 3);
    EXPECT_EQ(SX_DeleteMidiExpressions(1, 2, kPlugInHostVersion), 1);
    EXPECT_EQ(count(1, 2), 0);
    EXPECT_EQ(count(1, 3), 1) << "another measure of the staff";
    EXPECT_EQ(count(2, 2), 1) << "the same measure of another staff";
    EXPECT_EQ(SX_DeleteMidiExpressions(1, 2, kPlugInHostVersion), 1) << "nothing left to take is no fault";
}

TEST_F(PlugInPlaybackTest, TheTempoChangesOfOneMeasureOrOfEveryMeasureGo) {
    SaveTempo(1);
    SaveTempo(3);
    EXPECT_EQ(SX_DeleteTempoRecords(3, kPlugInHostVersion), 1);
    EXPECT_TRUE(HasTempo(1));
    EXPECT_FALSE(HasTempo(3));
    // With measure 1 still holding its record, measures 1 and 4 now both have one, so the call
    // with measure 0 must reach more than a single measure.
    SaveTempo(4);
    EXPECT_EQ(SX_DeleteTempoRecords(0, kPlugInHostVersion), 1);
    EXPECT_FALSE(HasTempo(1));
    EXPECT_FALSE(HasTempo(4));
}

} // namespace

namespace {

TEST(PlugInPrintTest, ThePrintSettingsComeInThePlugInFormAndADocumentWithoutAViewPrintsNothing) {
    GetPrintSettings().copies = 3;
    // Zeroed first, so the 3 copies can only come from the call.
    PluginPrintSettings settings{};
    SX_GetPrintSettings(&settings, kPlugInHostVersion);
    EXPECT_EQ(settings.copies, 3);
    // The settings are the ones just read, and the refusal comes from the document having no
    // window.
    EXPECT_EQ(SX_PrintDocument(1, &settings, kPlugInHostVersion), 0) << "no window shows the document";
    EXPECT_EQ(SX_GetPrintSettings(nullptr, kPlugInHostVersion), 0);
}

} // namespace
