// Repeat barlines drawn by the page driver: forward and backward repeats on their own and back to back, with wings,
// through a staff group, at system ends; the reserved widths and when two repeats join in one figure. The display
// lists are kept as expected files (page-Repeats-NAME.png in the test folder shows each page).
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatItemsDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace repeat_barlines_test {

void SetMeasureFlags(int16_t measure, uint16_t meflag, uint16_t auxflag = 0) {
    MSPEC spec(measure);
    spec.meflag |= meflag;
    spec.auxflag |= auxflag;
    ASSERT_TRUE(spec.Save());
}

void Forward(int16_t measure) {
    SetMeasureFlags(measure, MeasureFlag::ForwardRepeat);
}
void Backward(int16_t measure) {
    SetMeasureFlags(measure, MeasureFlag::BackwardRepeat);
}

// The key (time signature of beats quarters) from the measure to the end.
void SetKeyFrom(int16_t first, uint16_t key) {
    for (int16_t m = first; m <= MSPEC::CountMeasures(); ++m) {
        MSPEC spec(m);
        spec.key = static_cast<int16_t>(key);
        ASSERT_TRUE(spec.Save());
    }
}
void SetTimeFrom(int16_t first, int16_t beats) {
    for (int16_t m = first; m <= MSPEC::CountMeasures(); ++m) {
        MSPEC spec(m);
        spec.beats = beats;
        ASSERT_TRUE(spec.Save());
    }
}

// Quarter notes on every staff and measure.
void Quarters(ScoreBuilder& b, int16_t staves, int16_t measures) {
    b.Measures(measures);
    for (int16_t staff = 1; staff <= staves; ++staff) {
        b.Staff(staff);
        for (int16_t m = 1; m <= measures; ++m)
            b.Layer(staff, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {16})});
    }
}

// An ending over the measure: its bracket 96 above the top line with a hook of 24 at its left end (and at its
// right end when closed), its text and pass numbers.
void Ending(int16_t measure, const char16_t* text, std::initializer_list<int16_t> passes, bool closed) {
    RepeatEndingStart ending;
    ending.line() = 48;
    ending.endLine() = closed ? -24 : 0;
    ASSERT_TRUE(ending.Save(static_cast<uint16_t>(measure)));
    ASSERT_TRUE(RepeatEndingStart::SaveEndingText(static_cast<uint16_t>(measure), ScvUString(text)));
    ASSERT_TRUE(RepeatEndingStart::SavePassNumbers(static_cast<uint16_t>(measure), passes));
    SetMeasureFlags(measure, MeasureRepeatFlag::Ending);
}

// The bracket of the measure's backward repeat over the measure, hooked down at the repeat barline.
void BackwardBracket(int16_t measure) {
    RepeatBack back;
    back.line1() = 48;
    ASSERT_TRUE(back.Save(static_cast<uint16_t>(measure)));
    SetMeasureFlags(measure, MeasureFlag::BackwardRepeat | MeasureRepeatFlag::Ending);
}

// A text-repeat definition in Times italic, justified (0 left, 1 right, 2 centred), with what its '#' becomes.
void TextRepeatDefinition(int16_t number, const char16_t* text, int justification, int placeholder = 0) {
    TextRepeatDef def;
    def.font = 1, def.size = 12, def.efx = 2;
    def.flag = static_cast<int16_t>(justification | placeholder << TextRepeatDef::kPlaceholderShift);
    ASSERT_TRUE(def.Save(number));
    ASSERT_TRUE(TextRepeatDef::SaveText(number, ScvUString(text)));
}

// Assignment of the definition at the measure, 60 above the staff's top line; its index.
int16_t PlaceTextRepeat(int16_t measure, int16_t definition, int16_t target = 0, uint16_t flags = 0,
                        int16_t staffList = 0) {
    TextRepeatAssign assign;
    assign.repnum() = definition;
    assign.vertPos() = 60;
    assign.target() = target;
    assign.SetFlags(flags);
    assign.words[6] = staffList;
    const int16_t index = assign.Append(static_cast<uint16_t>(measure));
    EXPECT_GE(index, 0);
    SetMeasureFlags(measure, MeasureRepeatFlag::TextRepeats);
    return index;
}

// Staves 1 and 2 in a group whose barline runs through them.
void GroupThrough() {
    GroupSpec group;
    group.startInst = 1, group.endInst = 2;
    group.bracket = {BracketKind::Piano, kDefaultBracketPos};
    group.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
    ASSERT_TRUE(group.Save(1, kScoreIUList));
}

const NamedScore kRepeatScores[] = {
    // A forward repeat after the opening signatures, a back-to-back pair inside the first system, a backward repeat
    // that ends the first system and a forward one that opens the second (never joined), the piece closed by a
    // backward repeat.
    {"Repeats",
     [](ScoreBuilder& b) {
         Quarters(b, 1, 6);
         Forward(1);
         Backward(2);
         Forward(3);
         Backward(3);
         SetMeasureFlags(4, MeasureFlag::NewSystem | MeasureFlag::ForwardRepeat);
         Backward(6);
     }},
    // Double wings on both lines; back to back in the thick-lines style.
    {"DoubleWingsThickBackToBack",
     [](ScoreBuilder& b) {
         Quarters(b, 1, 3);
         Backward(1);
         Forward(2);
         Backward(3);
         GetDocOptions().repeatWingStyle = RepeatWing::Double;
         GetDocOptions().repeatBackToBackStyle = 2;
     }},
    // Curved wings on the thick line only.
    {"CurvedWings",
     [](ScoreBuilder& b) {
         Quarters(b, 1, 2);
         Forward(1);
         Backward(2);
         GetDocOptions().repeatWingStyle = RepeatWing::Curved;
     }},
    // First and second endings: the first closed by the backward repeat's bracket, the second open; the first shows
    // its pass number alone, the second its text around the numbers.
    {"Endings",
     [](ScoreBuilder& b) {
         Quarters(b, 1, 6);
         Forward(2);
         Ending(3, u"", {1}, false);
         BackwardBracket(3);
         Ending(4, u"#, last time", {2, 3}, false);
         // A segno text at measure 2, "To Coda" centred over measure 5, "D.S. al Coda" at the right of measure 6.
         TextRepeatDefinition(1, u"Segno", 0);
         TextRepeatDefinition(2, u"To Coda", 2);
         TextRepeatDefinition(3, u"D.S. al Coda", 1);
         PlaceTextRepeat(2, 1);
         PlaceTextRepeat(5, 2);
         PlaceTextRepeat(6, 3, 2, 3 << TextRepeatAssign::kModeShift);
     }},
    // Through a group: one joined figure with dots on each staff, the second staff without its lower dot; a third
    // staff outside the group that takes no repeats.
    {"GroupedStaves",
     [](ScoreBuilder& b) {
         Quarters(b, 3, 2);
         Forward(1);
         Backward(2);
         GroupThrough();
         StaffSpec second;
         second.LoadRecord(2);
         second.flag |= StaffFlag::LowerRepeatDotHidden;
         ASSERT_TRUE(second.Save(2));
         StaffSpec third;
         third.LoadRecord(3);
         third.instflag |= StaffInstFlag::NoRepeatBarlines;
         ASSERT_TRUE(third.Save(3));
     }},
};

class RepeatBarlinesTest : public PageLayoutTest {};

TEST_F(RepeatBarlinesTest, RepeatBarlinesDrawIntoThePagesDisplayList) {
    for (const NamedScore& score : kRepeatScores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        const std::string dump = DrawAndDump(1);
        ExpectMatchesFile(dump, std::string("Mensor/Graf/Drvr/Notation/expected/repeats/") + score.name + ".txt");
        GetGState().EndDrawing();
    }
}

TEST_F(RepeatBarlinesTest, EachShownRepeatIsOneReportedObject) {
    StartAfresh(kRepeatScores[0]);
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    // Forward repeats on 1, 3 and 4, backward ones on 2, 3 and 6.
    EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tREPEAT_BARLINE"), 6);
    const std::vector<Repeat_Object>& reports = GetCurrentReportTable().repeats;
    ASSERT_EQ(reports.size(), 6u);
    int backward = 0;
    for (const Repeat_Object& r : reports) {
        EXPECT_EQ(r.staff, 1);
        EXPECT_EQ(r.GetToolID(), kCmdRepeatTool);
        EXPECT_LT(r.bounds.left, r.bounds.right) << "measure " << r.measure;
        backward += r.kind == RepeatReportKind::BackwardBarline;
    }
    EXPECT_EQ(backward, 3);

    StartAfresh(kRepeatScores[4]);
    BeginBitmap(96);
    DrawAndDump(1);
    // The group's two figures are reported once each; the staff outside the group takes none.
    EXPECT_TRUE(GetCurrentReportTable().repeats.empty());
    const std::vector<Group_Repeat_Object>& groups = GetCurrentReportTable().groupRepeats;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].firstStaff, 1);
    EXPECT_EQ(groups[0].lastStaff, 2);
    EXPECT_EQ(groups[0].kind, RepeatReportKind::ForwardBarline);
    EXPECT_EQ(groups[1].kind, RepeatReportKind::BackwardBarline);
    EXPECT_EQ(groups[1].measure, 2);
}

TEST_F(RepeatBarlinesTest, EndingsAndBackwardBracketsAreReportedWithTheirKinds) {
    StartAfresh(kRepeatScores[3]);
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tREPEAT_BRACKET"), 3);
    int endings = 0, brackets = 0;
    for (const Repeat_Object& r : GetCurrentReportTable().repeats) {
        endings += r.kind == RepeatReportKind::Ending;
        brackets += r.kind == RepeatReportKind::BackwardBracket;
        if (r.kind == RepeatReportKind::BackwardBracket) {
            EXPECT_EQ(r.measure, 3);
        }
    }
    EXPECT_EQ(endings, 2);
    EXPECT_EQ(brackets, 1);
    // The pass numbers with their period, and the second ending's text around its numbers.
    EXPECT_NE(dump.find("'1'"), std::string::npos);
    EXPECT_NE(dump.find("'2'"), std::string::npos);
    EXPECT_NE(dump.find("', last time'"), std::string::npos);
}

TEST_F(RepeatBarlinesTest, AnEndingTextPlacesThePassNumbersAtItsLoneHash) {
    struct Case {
        const char16_t* text;
        const char* shown;
        bool numbers;
    } cases[] = {
        {u"##1", "'#1'", false},
        {u"Play #", "'Play '", true},
        {u"", nullptr, true},
    };
    for (const Case& c : cases) {
        StartAfresh({"Text", [&](ScoreBuilder& b) {
                         Quarters(b, 1, 2);
                         Ending(1, c.text, {7}, false);
                     }});
        BeginBitmap(96);
        const std::string dump = DrawAndDump(1);
        if (c.shown) {
            EXPECT_NE(dump.find(c.shown), std::string::npos) << c.shown;
        }
        EXPECT_EQ(dump.find("'7'") != std::string::npos, c.numbers) << c.shown;
        GetGState().EndDrawing();
    }
}

TEST_F(RepeatBarlinesTest, TextRepeatsSubstituteTheirTargetAndAlignInTheMeasure) {
    StartAfresh({"TextRepeats", [](ScoreBuilder& b) {
                     Quarters(b, 1, 2);
                     TextRepeatDefinition(1, u"Fine", 1);
                     TextRepeatDefinition(2, u"D.C. al #", 0, TextRepeatPlaceholder::TargetText);
                     TextRepeatDefinition(3, u"to m. #", 2, TextRepeatPlaceholder::TargetMeasure);
                     TextRepeatDefinition(4, u"##1 on pass #", 0);
                     // Not on this staff: the walk still draws the later assignments.
                     PlaceTextRepeat(1, 1, 0, 0, 9);
                     PlaceTextRepeat(1, 2, 1);
                     PlaceTextRepeat(1, 3, -57, TextRepeatAssign::kRelativeTargetMode << TextRepeatAssign::kModeShift);
                     const int16_t last = PlaceTextRepeat(1, 4);
                     TextRepeatAssign pass(1, last);
                     pass.actuate() = 3;
                     ASSERT_TRUE(pass.Save(1, last));
                 }});
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tTEXT_REPEAT"), 3);
    EXPECT_NE(dump.find("'D.C. al '"), std::string::npos);
    EXPECT_NE(dump.find("'Fine'"), std::string::npos) << "the target repeat's text";
    EXPECT_NE(dump.find("'57'"), std::string::npos) << "a relative target shown as its size";
    EXPECT_NE(dump.find("'#1 on pass '"), std::string::npos);
    EXPECT_NE(dump.find("'3'"), std::string::npos);
    int texts = 0;
    for (const Repeat_Object& r : GetCurrentReportTable().repeats)
        if (r.kind == RepeatReportKind::TextRepeat) {
            ++texts;
            EXPECT_NE(r.index, 0) << "assignment 0 does not show on staff 1";
        }
    EXPECT_EQ(texts, 3);
}

TEST(EnclosureSpecBox, MarginsAndSizeRulesAroundATextBox) {
    struct Case {
        uint16_t flag;
        RECT box;
    } cases[] = {
        {EnclosureSpec::kRectangle, {-9, 49, 109, -9}},
        {EnclosureSpec::kRectangle | EnclosureSpec::kNotNarrowerThanTall, {-9, 49, 109, -9}},
        {EnclosureSpec::kRectangle | EnclosureSpec::kEqualSides, {-9, 79, 109, -39}},
        {EnclosureSpec::kRectangle | EnclosureSpec::kFixedSize, {41, 29, 59, 11}},
    };
    EnclosureSpec spec;
    spec.xMargin = spec.yMargin = 9;
    for (const Case& c : cases) {
        spec.flag = c.flag;
        RECT box{};
        ASSERT_TRUE(spec.Draw(0, 40, 100, 0, false, &box));
        EXPECT_EQ(box.right - box.left, c.box.right - c.box.left) << c.flag;
        EXPECT_EQ(box.top - box.bottom, c.box.top - c.box.bottom) << c.flag;
        EXPECT_EQ(box.left, c.box.left) << c.flag;
        EXPECT_EQ(box.top, c.box.top) << c.flag;
    }
    spec.flag = 0;
    EXPECT_FALSE(spec.Draw(0, 40, 100, 0, false, nullptr)) << "shape 0 draws nothing";
}

TEST_F(RepeatBarlinesTest, AnEnclosedTextRepeatAndMeasureNumberAreFramed) {
    StartAfresh({"Enclosed", [](ScoreBuilder& b) {
                     Quarters(b, 1, 2);
                     TextRepeatDefinition(1, u"Fine", 0);
                     TextRepeatDef def(1);
                     def.flag = static_cast<int16_t>(def.flag | TextRepeatDef::kEnclosed);
                     ASSERT_TRUE(def.Save(1));
                     PlaceTextRepeat(2, 1);
                 }});
    BeginBitmap(96);
    EXPECT_EQ(CountOccurrences(DrawAndDump(1), "DLDATA_RECTANGLE"), 1) << "the page frame only: no enclosure record";
    EnclosureSpec frame;
    frame.SetDefaults();
    ASSERT_TRUE(frame.SaveForTextRepeat(1));
    std::string dump = DrawAndDump(1);
    EXPECT_EQ(CountOccurrences(dump, "DLDATA_RECTANGLE"), 2);
    EXPECT_LT(dump.find("OBJECT:\tTEXT_REPEAT"), dump.rfind("DLDATA_RECTANGLE"));
    EXPECT_LT(dump.rfind("DLDATA_RECTANGLE"), dump.find("'Fine'")) << "the frame under the text";
    // A hexagon around the start-of-system numbers of a region.
    MeasNumbRegion region;
    region.InitDefault();
    region.flag |= MeasNumbRegion::kPartUsesScoreData;
    MeasNumbScorePartData data = region.GetData();
    data.flags =
        MeasNumbScorePartData::kAtSystemStart | MeasNumbScorePartData::kStartEnclosed | MeasNumbScorePartData::kEveryN;
    data.incidence = 1;
    const int16_t hexagon[6] = {0, 0, 9, 9, 224, 6};
    std::copy(std::begin(hexagon), std::end(hexagon), std::begin(data.startEnclosure));
    region.SetData(data, true);
    ASSERT_TRUE(region.Save(0));
    dump = DrawAndDump(1);
    EXPECT_EQ(CountOccurrences(dump, "DLDATA_POLYGON"), 1);
}

TEST_F(RepeatBarlinesTest, NestedTargetTextsStopAtDepthNine) {
    ScoreBuilder b;
    Quarters(b, 1, 1);
    // Definition 1 names its target's text, and the assignment's target is definition 1 itself.
    TextRepeatDefinition(1, u"x#", 0, TextRepeatPlaceholder::TargetText);
    TextRepeatAssign assign;
    assign.repnum() = 1;
    assign.target() = 1;
    BeginBitmap(96);
    const MENSORFONT font{1, 12, 0};
    const int32_t nine = DrawTextRepeatText(assign, 1, 0, 0, font, true, true, 0);
    SetCurrentFontOrDefault(font);
    const std::u16string xs(9, u'x');
    EXPECT_EQ(nine, DrawRepeatTextRun(xs.c_str(), 9, 0, 0, false));
    EXPECT_EQ(DrawTextRepeatText(assign, 1, 40, 0, font, true, true, 9), 40);
    TextRepeatAssign missing = assign;
    missing.target() = 7;
    EXPECT_EQ(DrawTextRepeatText(missing, 1, 0, 0, font, false, true, 0), DrawRepeatTextRun(u"x", 1, 0, 0, false))
        << "a missing target draws nothing in its place";
}

// A first ending over notes high above the staff rises clear of them with its number, and the repeat's bracket that
// closes it rises with it; over notes in the staff both stay where they were put.
TEST_F(RepeatBarlinesTest, AnEndingRisesOverTheHighNotesUnderIt) {
    struct Drawn {
        float endingTop = 0, endingBottom = 0, bracketTop = 0, highestNote = 0;
    };
    auto draw = [&](int16_t tone) {
        StartAfresh({"HighNotes", [&](ScoreBuilder& b) {
                         b.Measures(2);
                         b.Staff(1);
                         b.Layer(1, 1, 0, std::vector<EntrySpec>(4, Note(QUARTER, {tone})));
                         b.Layer(1, 2, 0, std::vector<EntrySpec>(4, Note(QUARTER, {0})));
                         Ending(1, u"", {1}, true);
                         BackwardBracket(1);
                     }});
        BeginBitmap(96);
        DrawAndDump(1);
        IMTReportTable& table = GetCurrentReportTable();
        Drawn d;
        d.highestNote = std::numeric_limits<float>::lowest();
        for (const ENTREPORT& e : table.StaffMeasureBlock(1, 1).entries)
            d.highestNote = std::max(d.highestNote, e.bounds.top);
        for (const Repeat_Object& r : table.repeats) {
            if (r.kind == RepeatReportKind::Ending)
                d.endingTop = r.bounds.top, d.endingBottom = r.bounds.bottom;
            if (r.kind == RepeatReportKind::BackwardBracket)
                d.bracketTop = r.bounds.top;
        }
        GetGState().EndDrawing();
        return d;
    };
    const Drawn low = draw(0), high = draw(20 * 16);
    // y up: the lowest ink of the first ending (its number) stands over the highest note.
    EXPECT_GT(low.endingBottom, low.highestNote);
    EXPECT_GT(high.endingBottom, high.highestNote) << "over the high notes";
    EXPECT_GT(high.endingTop, low.endingTop + 24) << "raised";
    EXPECT_NEAR(high.bracketTop - low.bracketTop, high.endingTop - low.endingTop, 1) << "the closing bracket with it";
}

TEST_F(RepeatBarlinesTest, PassNumbersRunOverIncidentsWithSeparators) {
    ScoreBuilder b;
    Quarters(b, 1, 1);
    ASSERT_TRUE(RepeatEndingStart::SavePassNumbers(1, {1, 2, 3, 4, 5, 6, 7}));
    BeginBitmap(96);
    SetCurrentFontByKind(6);
    const int32_t none = DrawEndingPassNumbers(100, 0, 2, true, false);
    EXPECT_EQ(none, 100) << "a measure without pass numbers";
    EXPECT_GT(DrawEndingPassNumbers(100, 0, 2, true, true), 100) << "only the period";
    const int32_t measured = DrawEndingPassNumbers(100, 0, 1, true, false);
    const std::u16string text = u"1, 2, 3, 4, 5, 6, 7";
    EXPECT_EQ(measured, DrawRepeatTextRun(text.c_str(), static_cast<int32_t>(text.size()), 100, 0, false));
}

TEST_F(RepeatBarlinesTest, RepeatsShowOnScreenAndInThePdf) {
    for (const NamedScore& score : kRepeatScores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        ExpectPdfMatchesScreen(std::string("page-Repeats-") + score.name, 300);
    }
}

// A system of one staff over the score's first measures, laid out from the builder's score.
class RepeatStateTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        ScoreBuilder b;
        Quarters(b, 1, 4);
        system.spec.number = 1;
        INSTUSED used;
        used.inst = 1;
        ASSERT_TRUE(system.iuList.AppendStaff(used));
        BeginBitmap(72);
    }
    // Whether the backward repeat of measure 2 joins the forward repeat of measure 3.
    bool Joined() {
        Backward(2);
        Forward(3);
        bool combined = false;
        const StaffSpecList at3 = system.SpecsAt(MeasPoint{3, 0}), before = system.SpecsAt(MeasPoint{2, 0});
        EXPECT_TRUE(system.GetForwardRepeatState(at3, &before, combined, 3, MSPEC(3), false, 0, false));
        return combined;
    }
    StaffSystemInfo system;
};

TEST_F(RepeatStateTest, RepeatsJoinOnlyWhereNothingChangesBetweenThem) {
    constexpr uint16_t kGMajor = 1, kEMinor = 0x0101, kAMajor = 2;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool joined;
    } cases[] = {
        {"nothing changes", [] {}, true},
        {"a key change", [] { SetKeyFrom(3, kAMajor); }, false},
        {"a mode change that keeps the count, mode changes not counted",
         [] {
             SetKeyFrom(1, kGMajor);
             SetKeyFrom(3, kEMinor);
             GetDocOptions().keyModeChangeCounts = false;
         },
         true},
        {"the same with mode changes counted",
         [] {
             SetKeyFrom(1, kGMajor);
             SetKeyFrom(3, kEMinor);
             GetDocOptions().keyModeChangeCounts = true;
         },
         false},
        {"a time change", [] { SetTimeFrom(3, 3); }, false},
        {"a time change on a staff that hides time signatures",
         [] {
             SetTimeFrom(3, 3);
             StaffSpec spec;
             spec.LoadRecord(1);
             spec.instflag |= StaffInstFlag::NoTimeSignatures;
             ASSERT_TRUE(spec.Save(1));
         },
         true},
        {"a measure that always shows its key", [] { SetMeasureFlags(3, MeasureFlag::AlwaysKeySig); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.change();
        EXPECT_EQ(Joined(), c.joined);
    }
}

TEST_F(RepeatStateTest, RepeatsAtTheEdgesOfASystemOrOfASplitMeasureAreNotJoined) {
    Backward(1);
    Forward(2);
    bool combined = true;
    const StaffSpecList at2 = system.SpecsAt(MeasPoint{2, 0}), at1 = system.SpecsAt(MeasPoint{1, 0});
    // The first measure of a system, and measure 1, are never joined with what is before them.
    EXPECT_TRUE(system.GetForwardRepeatState(at2, &at1, combined, 2, MSPEC(2), false, 0, true));
    EXPECT_FALSE(combined);
    Forward(1);
    EXPECT_TRUE(system.GetForwardRepeatState(at1, nullptr, combined, 1, MSPEC(1), false, 0, false));
    EXPECT_FALSE(combined);
    // A backward repeat that closes the system is not joined either.
    EXPECT_TRUE(system.GetBackwardRepeatState(at1, &at2, combined, 1, MSPEC(1), false, 0, true));
    EXPECT_FALSE(combined);
    EXPECT_TRUE(system.GetBackwardRepeatState(at1, &at2, combined, 1, MSPEC(1), false, 0, false));
    EXPECT_TRUE(combined);
    // Of a split measure only the part at its start shows the forward repeat, the part at its end the backward one.
    EXPECT_FALSE(system.GetForwardRepeatState(at1, nullptr, combined, 1, MSPEC(1), true, 100, false));
    EXPECT_FALSE(system.GetBackwardRepeatState(at1, &at2, combined, 1, MSPEC(1), true, MSPEC(1).measpace - 1, false));
    EXPECT_TRUE(system.GetBackwardRepeatState(at1, &at2, combined, 1, MSPEC(1), true, MSPEC(1).measpace, false));
}

TEST_F(RepeatStateTest, TheReservedWidthEndsAtTheDotsRightEdge) {
    Forward(2);
    Backward(2);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    SetCurrentFontByKind(23);
    const int32_t forwardDot = RoundToInt(GetCharWidth(*CurrentContext(), GetMusicCharacters()[symForRepDot], 1));
    const int32_t backwardDot = RoundToInt(GetCharWidth(*CurrentContext(), GetMusicCharacters()[symBackRepeatDot], 1));
    const int32_t lines = Round64(o.repeatThickLineWidth + o.repeatLineGap + o.repeatThinLineWidth);
    const RepeatBarlineWidths widths = system.GetRepeatBarlineWidths(2, 2, MSPEC(2), MSPEC(2), 0, MeasurePart());
    EXPECT_EQ(widths.forward, lines + o.repeatForwardDotDistance + forwardDot / 2);
    EXPECT_EQ(widths.backward, lines + o.repeatBackwardDotDistance + backwardDot / 2);
    // Measured without drawing, the figure reaches as far as the width says.
    int32_t backwardExtent = 0;
    const int32_t forwardExtent =
        system.DrawMeasureRepeatBarlines(2, 2, 2000, 500, 400, MSPEC(2), MSPEC(2), 0, MeasurePart(), backwardExtent);
    EXPECT_NEAR(forwardExtent, widths.forward, 1 + forwardDot / 2);
    EXPECT_NEAR(backwardExtent, widths.backward, 1);
    // No repeat, no room.
    const RepeatBarlineWidths none = system.GetRepeatBarlineWidths(1, 1, MSPEC(1), MSPEC(1), 0, MeasurePart());
    EXPECT_EQ(none.forward + none.backward, 0);
}

TEST_F(RepeatStateTest, DotsStandInTheSpacesAroundTheMiddleLine) {
    StaffSpec spec;
    // A standard staff: steps -3 and -5 below the top line, a space of 24.
    RepeatDotOffsets offsets = GetRepeatDotOffsets(spec);
    EXPECT_EQ(offsets.upper, 36);
    EXPECT_EQ(offsets.lower, 60);
    GetDocOptions().repeatUpperDotAdjustment = 2;
    GetDocOptions().repeatLowerDotAdjustment = -3;
    offsets = GetRepeatDotOffsets(spec);
    EXPECT_EQ(offsets.upper, 34);
    EXPECT_EQ(offsets.lower, 63);
}

} // namespace repeat_barlines_test
