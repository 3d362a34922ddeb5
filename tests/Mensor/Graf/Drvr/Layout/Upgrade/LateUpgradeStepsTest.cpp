// Upgrade steps of the layouts of 2009 to 2012 that work on the staves and parts of a score: a document built in
// memory is upgraded as a file of the data version before the step and as one of the step's own version.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/EntryChordUpgrade.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/MensorFont.h"

#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class LateUpgradeStepsTest : public ScoreTest {
protected:
    static void Upgrade(uint32_t version) { ASSERT_EQ(OlderFiles::UpgradeCurrentDocumentAs(version), 0); }
    static uint16_t FlagsOf(uint16_t part) {
        SVPartDefinition def;
        def.LoadPartDefinition(part);
        return def.record.flags;
    }
};

// The staff lists of the score and of a linked part, whose second staff stands above its first, are ordered by
// distance for files before 2011b18.
TEST_F(LateUpgradeStepsTest, StaffListsOfEveryPartAreOrderedByDistance) {
    for (const uint32_t version : {0x10000211u, 0x10000212u}) {
        ClearDocumentDatabase();
        ScoreBuilder builder;
        builder.Parts(1).Measures(1);
        for (uint16_t part : {uint16_t(1), uint16_t(0)}) {
            SetCurrentPart(part, false);
            builder.Staff(1).Staff(2);
            IULIST list(kScoreIUList);
            ASSERT_EQ(list.GetSize(), 2);
            list[1].separ = list[0].separ + 100;
            ASSERT_TRUE(list.Save());
        }
        Upgrade(version);
        const std::vector<int16_t> expected =
            version < 0x10000212 ? std::vector<int16_t>{2, 1} : std::vector<int16_t>{1, 2};
        EXPECT_EQ(ScoreListStaves(0), expected) << std::hex << version;
        EXPECT_EQ(ScoreListStaves(1), expected) << std::hex << version;
        EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    }
}

// A linked part whose staff style runs over other measures than the score's keeps its assignments as its own in
// files before 2012b94; the part that follows the score is not marked.
TEST_F(LateUpgradeStepsTest, PartsWithAssignmentsOfTheirOwnAreMarked) {
    for (const uint32_t version : {0x1100025Du, 0x1100025Eu}) {
        ClearDocumentDatabase();
        ScoreBuilder builder;
        builder.Parts(2).Measures(4);
        for (uint16_t part : {uint16_t(1), uint16_t(2), uint16_t(0)}) {
            SetCurrentPart(part, false);
            builder.Staff(1);
        }
        StaffStyle style;
        style.mask1 = StyleMask1::Clef;
        style.Save(1);
        builder.StyleOver(1, 1, 1, 2);
        SetCurrentPart(1, false);
        ScoreBuilder().StyleOver(1, 1, 1, 2);
        SetCurrentPart(2, false);
        ScoreBuilder().StyleOver(1, 1, 3, 3);
        SetCurrentPart(0, false);
        Upgrade(version);
        EXPECT_EQ((FlagsOf(2) & PartFlag::OwnStaffStyles) != 0, version < 0x1100025E) << std::hex << version;
        EXPECT_EQ(FlagsOf(1) & PartFlag::OwnStaffStyles, 0) << std::hex << version;
    }
}

// An older measure expression whose category list holds only the bottom staff becomes one assignment for the
// bottom staff, seen in the score and in the part; one of a single staff one for that staff. A file of 2009b4 keeps
// its records.
TEST_F(LateUpgradeStepsTest, OlderMeasureExpressionsBecomeAssignmentsPerStaff) {
    ScoreBuilder builder;
    builder.Parts(1).Measures(1);
    for (uint16_t part : {uint16_t(1), uint16_t(0)}) {
        SetCurrentPart(part, false);
        builder.Staff(1).Staff(2);
    }
    ShowStaffList bottom(SL_TYPE_CATEGORY);
    bottom.AppendToList(OtherTag::RepeatStaffList1, ShowStaffEntry::BottomStaff);
    bottom.AppendToList(OtherTag::RepeatStaffList2, ShowStaffEntry::BottomStaff);
    ASSERT_EQ(bottom.Save(3), 3);
    const int16_t byList[kOtherInciWords] = {5, 0, 10, 0, 3, 0};
    const int16_t oneStaff[kOtherInciWords] = {6, 0, 20, 0, 2, 0x1000};
    ASSERT_TRUE(SaveOtherInci(OtherTag::MeasureExpression, 1, 0, byList));
    ASSERT_TRUE(SaveOtherInci(OtherTag::MeasureExpression, 1, 1, oneStaff));
    Upgrade(0x0E000203);
    for (uint16_t part : {uint16_t(0), uint16_t(1)}) {
        SetCurrentPart(part, false);
        ASSERT_EQ(CountMeasureExpressions(1), 2) << "part " << part;
        ScoreExpressionRecord first, second;
        ASSERT_TRUE(LoadMeasureExpression(1, 0, first));
        ASSERT_TRUE(LoadMeasureExpression(1, 1, second));
        EXPECT_EQ(first.dynumber, 5);
        EXPECT_EQ(first.staffAssign, ShowStaffEntry::BottomStaff);
        EXPECT_EQ(first.vertOff, 10);
        EXPECT_EQ(second.dynumber, 6);
        EXPECT_EQ(second.staffAssign, 2);
        EXPECT_EQ(second.vertOff, 20);
    }
    SetCurrentPart(0, false);
}

// The chord of a whole-measure rest stands at half the measure less 512, the chord of a note at the note; a chord
// whose entry lacks the shown flag is hidden. The entry's chords and its flag go, the measures are marked. A file of
// 2010b11 keeps its entry chords.
TEST_F(LateUpgradeStepsTest, EntryChordsBecomeChordAssignmentsOfTheirMeasures) {
    constexpr uint32_t kShown = 0x04000000;
    for (const uint32_t version : {0x0F00000Au, 0x0F00000Bu}) {
        ClearDocumentDatabase();
        ScoreBuilder builder;
        builder.Measures(2).Staff(1);
        builder.Layer(1, 1, 0, {Rest(WHOLE)});
        builder.Layer(1, 2, 0, {Note(QUARTER), Note(QUARTER), Note(HALF)});
        const int32_t rest = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
        const int32_t note = LoadedLayer(1, 2, 0).GetEntry(1)->entnum;
        EntryChordRecord chord;
        chord.suffix = 4;
        chord.posadd = 30;
        chord.capoData = 0x0043;
        auto attach = [&](int32_t entry, bool shown) {
            ASSERT_TRUE(SaveDetailIncis(DetailTag::EntryChord, static_cast<uint16_t>(entry >> 16),
                                        static_cast<uint16_t>(entry & 0xFFFF), 0, 2, &chord));
            ENTRYREC record;
            ASSERT_TRUE(LoadEntry(entry, record));
            record.flags = shown ? record.flags | kShown : record.flags & ~kShown;
            ASSERT_TRUE(SaveEntry(record));
        };
        attach(rest, true);
        attach(note, false);
        Upgrade(version);
        const bool converted = version < 0x0F00000B;
        const std::vector<ChordAssign> first = LoadStaffMeasureChords(1, 1), second = LoadStaffMeasureChords(1, 2);
        EXPECT_EQ(DetailInciExists(DetailTag::EntryChord, 0, static_cast<uint16_t>(rest), 0), !converted);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(rest, record));
        EXPECT_EQ((record.flags & kShown) != 0, !converted);
        if (!converted) {
            EXPECT_TRUE(first.empty());
            continue;
        }
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(first[0].horzEdu, WHOLE / 2 - 512);
        EXPECT_EQ(second[0].horzEdu, QUARTER);
        EXPECT_EQ(first[0].suffix, 4);
        EXPECT_EQ(first[0].posadd, 30);
        EXPECT_EQ(first[0].capoData, 0x0043);
        EXPECT_EQ(second[0].capoData, 0x00C3) << "hidden";
        EXPECT_EQ(first[0].chPercent, 100);
        for (int16_t measure : {1, 2}) {
            EXPECT_TRUE(MSPEC(measure).newflag & MeasureNewFlag::HasChords) << measure;
        }
    }
}

// The steps of 2012 in their order over one document: the 8-bit texts become UTF-8 in files before 0x1100021B, the
// regions of the 196-byte layout the current ones before 0x1100022B, and the one-incident percussion entries the
// current ones up to 0x11000248, which their readers take as the older layout too; a file of a step's own version
// keeps its records.
TEST_F(LateUpgradeStepsTest, TextsRegionsAndPercussionEntriesOf2012ConvertAtTheirSteps) {
    struct Case {
        uint32_t version;
        bool texts, regions, percussion;
    };
    const int16_t noteheadFont = MENSORFONT::OfKind(kPercussionNoteheadFontKind).font;
    for (const Case c :
         {Case{0x1100021A, true, true, true}, Case{0x1100021B, false, true, true}, Case{0x1100022B, false, false, true},
          Case{0x11000248, false, false, true}, Case{0x11000249, false, false, false}}) {
        ClearDocumentDatabase();
        ScoreBuilder().Measures(1);
        const char eightBit[] = "Caf\xE9";
        ASSERT_TRUE(
            SaveText(static_cast<uint16_t>(TextTag::Block), 1, c.texts ? eightBit : "Caf\xC3\xA9", c.texts ? 4 : 5));
        if (c.regions) {
            MeasNumbRegion_Scv2010b23 old;
            old.startMeas = 1;
            old.endMeas = 5;
            old.base = 10;
            old.startChar = u'0';
            old.region = 7;
            std::memcpy(old.prefix, "m.", 2);
            ASSERT_GT(SaveOtherMultiInci(OtherTag::MeasNumbRegion, 1, 0, &old, sizeof old), 0);
        } else {
            MeasNumbRegion current;
            current.InitDefault();
            current.startMeas = 1;
            current.endMeas = 5;
            current.region = 7;
            current.prefix[0] = u'm';
            current.prefix[1] = u'.';
            ASSERT_TRUE(current.Save(0));
        }
        PercussionNoteInfo drum;
        drum.noteType = 38;
        drum.staffPosition = -2;
        drum.noteheads[0] = FontCharToUnicode(0xCF, noteheadFont);
        if (c.percussion) {
            const OldPercussionEntry old{38, -2, {0xCF, 0, 0, 0}};
            ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionNote, 1, 0, &old));
        } else {
            ASSERT_EQ(AppendPercussionEntry(1, drum), 0);
        }

        Upgrade(c.version);

        ScvUString text;
        ASSERT_TRUE(LoadTextUString(static_cast<uint16_t>(TextTag::Block), 1, text)) << std::hex << c.version;
        EXPECT_EQ(std::u16string(text.GetText()), u"Caf\u00E9") << std::hex << c.version;
        MeasNumbRegion region;
        ASSERT_TRUE(region.Load(0)) << std::hex << c.version;
        EXPECT_EQ(region.region, 7) << std::hex << c.version;
        EXPECT_EQ(region.endMeas, 5) << std::hex << c.version;
        EXPECT_EQ(std::u16string(region.prefix), u"m.") << std::hex << c.version;
        PercussionNoteInfo entry;
        int16_t count = 0x7FFF;
        ASSERT_TRUE(LoadPercussionEntry(1, 0, entry, &count)) << std::hex << c.version;
        EXPECT_EQ(count, 1) << std::hex << c.version;
        EXPECT_TRUE(entry == drum) << std::hex << c.version;
    }
}

} // namespace
