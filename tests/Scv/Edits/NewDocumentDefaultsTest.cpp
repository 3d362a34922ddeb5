// A new document's records: one staff, one measure, one staff system on one page, kept by a layout update; the
// baselines of lyrics, chords and expressions; the clef metatools under the keys 1-9 and A-I; the layer attributes;
// the multimeasure-rest shape; the left-barline option and measure 1's left barline; the hidden-item shade setting;
// the measure numbers and the music spacing; the standard fretboard style and fretted instrument.

#include "Scv/Edits/NewDocumentDefaults.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapePath.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Play/PlaySpec.h"
#include "Platform/Win32/IniProfile.h"
#include "Scv/Edits/LeftBarlineOption.h"
#include "Scv/Win/Prefs/Settings.h"
#include "support/CleanState.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace new_document_test {

class NewDocumentDefaultsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        InitNewDocumentRecords();
    }
};

int CountSystems() {
    int count = 0;
    for (int16_t n = 0; StaffSystemSpec::StepNext(n);)
        ++count;
    return count;
}

TEST_F(NewDocumentDefaultsTest, OneStaffOneMeasureOneSystemOnePageThatALayoutUpdateKeeps) {
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged) << "a new document is clean";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as made" : "after a layout update");
        EXPECT_EQ(CountInstruments(kScoreIUList, kIUPlainStaff), 1);
        EXPECT_EQ(SlotToInst(kScoreIUList, 1, kIUPlainStaff), 1);
        EXPECT_EQ(MSPEC::CountMeasures(), 1);
        EXPECT_EQ(CountSystems(), 1);
        EXPECT_EQ(PageSpec::CountPages(), 1);
        const StaffSystemSpec system(1);
        EXPECT_EQ(system.mestart, 1);
        EXPECT_EQ(system.mend, 2);
        EXPECT_EQ(PageSpec(1).stavestr, 1);
        ASSERT_TRUE(UpdateLayout(false, 1, 1, false, false));
    }
    EXPECT_TRUE(StaffSpec::Exists(kBeatStaff)) << "the beat staff of the measures";
    EXPECT_TRUE(SVPartDefinition::PartExists(SCORE_PART_ID));
    SV_PlaySpec play;
    EXPECT_TRUE(play.Load(1, false)) << "the staff plays on a route of its own";
}

// Tempo marks and rehearsal marks follow their category's staff list: a new score shows them on its top staff.
TEST_F(NewDocumentDefaultsTest, TheCategoriesStaffListsShowTheTopStaffInTheScoreAndTheParts) {
    for (int number = 1; number <= 8; ++number) {
        const ShowStaffList list(SL_TYPE_CATEGORY, number, false);
        for (const ShowStaffList::Which which : {ShowStaffList::kScoreList, ShowStaffList::kPartList})
            EXPECT_TRUE(list.ContainsAt(1, list.GetTag(which), kScoreIUList, 1)) << number << " " << which;
        EXPECT_FALSE(list.ContainsAt(1, list.GetTag(ShowStaffList::kScoreSecond), kScoreIUList, 1)) << number;
    }
}

TEST_F(NewDocumentDefaultsTest, BaselinesOfEveryLyricKindSpacedEvenlyDownwards) {
    for (int16_t type : {BaselineType::Verse, BaselineType::Chorus, BaselineType::Section}) {
        for (int16_t number = 1; number <= 10; ++number) {
            BaselineRecord record;
            ASSERT_GE(FindLyricBaseline(record, type, 0, 0, number), 0) << type << " " << number;
            EXPECT_EQ(record.offset, -144 + (number - 1) * kLyricLineStep) << type << " " << number;
        }
        EXPECT_FALSE(LyricBaselineExists(type, 0, 0, 11));
    }
    struct Case {
        int16_t type;
        int32_t offset;
    };
    for (const Case c : {Case{BaselineType::Chord, 144}, Case{BaselineType::ExpressionAbove, 144},
                         Case{BaselineType::ExpressionBelow, -144}}) {
        BaselineRecord record;
        ASSERT_TRUE(LoadBaseline(record, c.type, 0, 0)) << c.type;
        EXPECT_EQ(record.offset, c.offset) << c.type;
    }
    EXPECT_FALSE(BaselineExists(BaselineType::Fretboard, 0, 0));
}

TEST_F(NewDocumentDefaultsTest, ClefMetatoolsUnderTheDigitsThenTheLetters) {
    struct Case {
        char key;
        int16_t clef;
    };
    for (const Case c : {Case{'1', 0}, Case{'4', 3}, Case{'9', 8}, Case{'A', 9}, Case{'I', 17}}) {
        int16_t words[kOtherInciWords] = {-1};
        ASSERT_TRUE(LoadOtherInci(OtherTag::MetaClef, static_cast<uint16_t>(c.key), 0, words)) << c.key;
        EXPECT_EQ(words[0], c.clef) << c.key;
    }
    EXPECT_FALSE(OtherInciExists(OtherTag::MetaClef, 'J', 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::MetaClef, '0', 0));
}

TEST_F(NewDocumentDefaultsTest, LayerAttributesAndTheRestShape) {
    struct Case {
        int layer;
        int32_t restOffset;
        uint16_t flags;
    };
    for (const Case c : {Case{0, 6, 0x7F80}, Case{1, -6, 0x7B80}, Case{2, 0, 0x3000}, Case{3, 0, 0x3000}}) {
        LayerAttributes record{};
        ASSERT_TRUE(LoadLayerAttributes(record, c.layer));
        int32_t offset = 0;
        uint16_t flags = 0;
        std::memcpy(&offset, &record, sizeof offset);
        std::memcpy(&flags, reinterpret_cast<const unsigned char*>(&record) + 10, sizeof flags);
        EXPECT_EQ(offset, c.restOffset) << c.layer;
        EXPECT_EQ(flags, c.flags) << c.layer;
    }
    int16_t shape = 0;
    std::memcpy(&shape, reinterpret_cast<const unsigned char*>(GetDocOptions().multimeasureRest) + 6, sizeof shape);
    ASSERT_GT(shape, 0);
    Shape rest;
    ASSERT_TRUE(rest.Load(static_cast<uint16_t>(shape)));
    // Three strokes: the bar across the middle and the two upright ends.
    const std::vector<ShapeSegment> segments = ShapePathSegments(rest);
    ASSERT_EQ(segments.size(), 3u);
    const double expected[3][4] = {{-144, 0, 144, 0}, {-144, -24, -144, 24}, {144, -24, 144, 24}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(segments[i].x0, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(segments[i].y0, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(segments[i].x1, expected[i][2]) << i;
        EXPECT_DOUBLE_EQ(segments[i].y1, expected[i][3]) << i;
    }
}

// The left-barline option: measure 1's left barline follows the number of staves while the option is on.
TEST_F(NewDocumentDefaultsTest, LeftBarlineOptionKeepsMeasureOneInStepWithTheStaves) {
    auto leftStyle = [] { return MSPEC(1).newflag & BarlineStyle::Mask; };
    auto setLeftStyle = [](uint16_t style) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MSPEC first(1);
        first.newflag = static_cast<uint16_t>((first.newflag & ~BarlineStyle::Mask) | style);
        first.Save(1);
    };
    setLeftStyle(BarlineStyle::Normal);
    ToggleLeftBarlineFollowsMeasure();
    const DOCOPTIONBLOCK& o = GetDocOptions();
    EXPECT_TRUE(o.leftBarlineFollowsMeasure && o.leftBarlineSingleStaff && o.leftBarlineMultiStaff);
    EXPECT_EQ(leftStyle(), BarlineStyle::Default) << "one staff: measure 1 takes the default style";

    ToggleLeftBarlineFollowsMeasure();
    EXPECT_FALSE(o.leftBarlineFollowsMeasure || o.leftBarlineSingleStaff);
    EXPECT_TRUE(o.leftBarlineMultiStaff);
    EXPECT_EQ(leftStyle(), BarlineStyle::Default) << "switched off, measure 1 is left alone";

    ScoreBuilder().Staff(2);
    ToggleLeftBarlineFollowsMeasure();
    EXPECT_EQ(leftStyle(), BarlineStyle::Normal) << "two staves: measure 1 keeps an opening barline";

    setLeftStyle(BarlineStyle::Double);
    SyncFirstMeasureBarline();
    EXPECT_EQ(leftStyle(), BarlineStyle::Double) << "a style of its own is never changed";
}

class HiddenShadeTest : public CleanStateTest {
protected:
    ScratchFolder folder;
    void SetUp() override {
        CleanStateTest::SetUp();
        const std::u16string path = folder.WideFile("scorvo.INI");
        path.copy(SettingsFilePath, path.size());
        SettingsFilePath[path.size()] = 0;
        ResetDrawColors();
    }
    int StoredShade() {
        return static_cast<int>(GetPrivateProfileIntW(u"Settings", u"HiddenTextShade", -1, SettingsFilePath));
    }
};

TEST_F(HiddenShadeTest, ReadOnFirstUseAndWrittenLimited) {
    EXPECT_EQ(GetHiddenShade(), 75) << "no setting";
    struct Case {
        int16_t set;
        int16_t stored;
    };
    for (const Case c : {Case{150, 100}, Case{-5, 0}, Case{40, 40}}) {
        SetHiddenShade(c.set);
        EXPECT_EQ(GetHiddenShade(), c.stored) << c.set;
        EXPECT_EQ(StoredShade(), c.stored) << c.set;
    }
    WritePrivateProfileStringW(u"Settings", u"HiddenTextShade", u"250", SettingsFilePath);
    ResetDrawColors();
    EXPECT_EQ(GetHiddenShade(), 250) << "as stored";
    EXPECT_EQ(GetHiddenTextShade(), 100) << "the drawing's shade is limited";
    EXPECT_EQ(GetHiddenShade(), 100) << "and the limited value kept";
}

} // namespace new_document_test

namespace new_document_test {

// A new score numbers its measures at the start of every system but the first, on the top staff, in the measure-
// number font; and spaces its measures as narrow as their music, with a quarter space between dense entries.
TEST_F(NewDocumentDefaultsTest, MeasureNumbersAtEachSystemStartAndMeasuresAsWideAsTheirMusic) {
    MeasNumbRegionReader regions(1);
    ASSERT_EQ(regions.Count(), 1);
    MeasNumbRegion region;
    ASSERT_TRUE(regions.GetRegion(0, region));
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.endMeas, 32767);
    for (bool score : {true, false}) {
        SCOPED_TRACE(score ? "score" : "parts");
        MeasNumbScorePartData data;
        std::memcpy(&data, score ? region.scoreData : region.partData, sizeof data);
        EXPECT_EQ(data.flags, MeasNumbScorePartData::kAtSystemStart | MeasNumbScorePartData::kNotFirstMeasure |
                                  MeasNumbScorePartData::kTopStaff | MeasNumbScorePartData::kOnlyChosenStaves);
        EXPECT_EQ(data.startFont.font, MENSORFONT::OfKind(30).font) << "the measure-number font, a text face";
        EXPECT_EQ(data.startFont.size, 10);
    }
    EXPECT_EQ(GetMusicSpacingOptions().minimumWidth, 120);
    EXPECT_EQ(GetMusicSpacingOptions().minimumDistance, 6);
}

// A new score's ties stay in the space of their ends while they can, a quarter space off its lines, their ends an
// eighth of a space off the noteheads they arch over or under; the ends beside the noteheads keep theirs.
TEST_F(NewDocumentDefaultsTest, TiesKeepToTheSpacesOfTheirEndsJustOffTheirNoteheads) {
    EXPECT_EQ(TieOptions::Word(TieOpt::AvoidLines), TieLineAvoidance::StayInSpace);
    EXPECT_EQ(TieOptions::Word(TieOpt::LineClearance), 6);
    const int16_t expectedY[kTiePlacements] = {6, 6, -6, -6, 3, 3, -3, -3, 3, 3, -3, -3};
    for (int placement = 0; placement < kTiePlacements; ++placement) {
        SCOPED_TRACE(placement);
        EXPECT_EQ(TieOptions::Placement(placement).y, expectedY[placement]);
    }
}

// The chord tool's fretboards have a style and an instrument from the start: number 1 of each, the defaults.
TEST_F(NewDocumentDefaultsTest, TheStandardFretboardStyleAndGuitarAreTheDefaults) {
    FretStyle style;
    ASSERT_TRUE(style.Load(1));
    EXPECT_STREQ(style.name, "Standard");
    FretInst guitar;
    ASSERT_TRUE(guitar.Load(1));
    EXPECT_STREQ(guitar.GetName(), "Guitar");
    EXPECT_EQ(guitar.GetStringCount(), 6);
    EXPECT_EQ(GetDefaultFretStyle(), 1);
    EXPECT_EQ(GetDefaultFretInst(), 1);
    EXPECT_FALSE(FretStyleExists(2));
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
}

// Names longer than a record holds keep their first 47 characters.
TEST_F(NewDocumentDefaultsTest, FretboardDefaultNamesKeepFortySevenCharacters) {
    const std::string longName(60, 'x');
    InitChordAndFretDefaults(longName.c_str(), longName.c_str());
    EXPECT_EQ(std::string(FretStyle(1).name), std::string(47, 'x'));
    EXPECT_EQ(std::string(FretInst(1).GetName()), std::string(47, 'x'));
}

} // namespace new_document_test
