// Staff and system distances that follow what the staves draw: a piano piece with dynamics and a hairpin between
// the hands, and a song of two verses whose next system starts with high notes. After the layout no mark touches
// another item, the staves holding something between them stand further apart, and a system with nothing between
// its staves keeps the distance it was given.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SystemSpacing.h"
#include "Mensor/Nutx/TextBlockRecords.h"

#include <cmath>
#include <string>
#include <vector>

namespace system_spacing_test {

// A grand staff's distance from the top of one staff to the next: a gap of four staff spaces.
constexpr int32_t kGrandStaffDistance = -192;
constexpr int16_t kA3 = -2 * 16, kG3 = -16, kC4 = 0, kE4 = 2 * 16, kC5 = 7 * 16, kE6 = 16 * 16, kC3 = -7 * 16,
                  kC1 = -21 * 16;
enum MarkId : int16_t { kPiano = 21, kForte, kRehearsal, kTempo };

// A mark of the text under id: on the entry at its place below the staff, or at the measure's start above it
// (its baseline that far above the staff).
void DefineMark(int16_t id, const char16_t* text, int16_t above = 0) {
    int16_t w[kExprDefWords] = {};
    w[0] = PageLayoutTest::SaveTextBlockFor(text, {1, 14, 0});
    ASSERT_NE(w[0], 0);
    w[6] = above != 0 ? ExprPositioning::kStartOfMusic : ExprPositioning::kEntryAnchor;
    w[7] = above != 0 ? 0 : 1;
    w[12] = above != 0 ? ExprPositioning::kAboveStaff : ExprPositioning::kBelowStaff;
    w[13] = 7;
    w[15] = above != 0 ? above : -60;
    SaveOtherWords(OtherTag::TextExprDef, static_cast<uint16_t>(id), w, kExprDefWords);
}

void AssignMark(int16_t measure, int16_t id, int32_t position) {
    ScoreExpressionRecord record;
    record.dynumber = id;
    record.staffAssign = 1;
    record.SetPosition(position);
    ASSERT_GE(AppendMeasureExpression(measure, record), 0);
    MSPEC spec(measure);
    spec.meflag |= MeasureFlag::HasExpressions;
    ASSERT_TRUE(spec.Save());
}

std::vector<EntrySpec> Quarters(std::initializer_list<int16_t> pitches, uint32_t flags = 0) {
    std::vector<EntrySpec> entries;
    for (int16_t pitch : pitches)
        entries.push_back(Note(QUARTER, {pitch}, flags));
    return entries;
}

void StartsASystem(int16_t measure) {
    MSPEC spec(measure);
    spec.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(spec.Save());
}

// One staff of two measures, each a system of its own: the quarters of each.
NamedScore TwoSystems(const char* name, std::vector<int16_t> first, std::vector<int16_t> second) {
    return {name, [first, second](ScoreBuilder& b) {
                b.Measures(2).Staff(1);
                for (int16_t m = 1; m <= 2; ++m) {
                    std::vector<EntrySpec> entries;
                    for (int16_t pitch : m == 1 ? first : second)
                        entries.push_back(Note(QUARTER, {pitch}));
                    b.Layer(1, m, 0, entries);
                }
                StartsASystem(2);
            }};
}

// p, a crescendo and f under the right hand's staff in measure 1.
void MarkTheRightHand() {
    DefineMark(kPiano, u"^fontMus(Engraver Font Set,0)^size(24)p");
    DefineMark(kForte, u"^fontMus(Engraver Font Set,0)^size(24)f");
    AssignMark(1, kPiano, 0);
    AssignMark(1, kForte, 3 * QUARTER);
    SmartShape hairpin;
    hairpin.InitForType(SmartShapeType::Crescendo, 0);
    hairpin.startTerm.staff = hairpin.endTerm.staff = 1;
    hairpin.startTerm.yOffset = hairpin.endTerm.yOffset = -190;
    hairpin.startTerm.measure = hairpin.endTerm.measure = 1;
    hairpin.endTerm.entryOrPos = 3 * QUARTER;
    ASSERT_NE(hairpin.CreateNew(), 0);
}

// Measure 1: the right hand low under its staff, the left hand high over its staff. Measure 2, on a system of its
// own: both hands inside their staves, nothing between them.
void PlayTwoHands(ScoreBuilder& b) {
    SetDefaultStaffSeparation(kGrandStaffDistance);
    b.Measures(2).Staff(1).Staff(2);
    PageLayoutTest::SetClef(2, 1, kBassClef);
    b.Layer(1, 1, 0, Quarters({kA3, kC4, kA3, kC4}));
    b.Layer(2, 1, 0, Quarters({kC4, kG3, kC4, kG3}));
    b.Layer(1, 2, 0, Quarters({kC5, kC5, kC5, kC5}));
    b.Layer(2, 2, 0, Quarters({kC3, kC3, kC3, kC3}));
    StartsASystem(2);
}

// The two hands with the marks between them.
const NamedScore kPianoDynamics{"PianoDynamics", [](ScoreBuilder& b) {
                                    PlayTwoHands(b);
                                    MarkTheRightHand();
                                }};

// Two verses under a low melody; the next system starts high over its staff.
const NamedScore kTwoVerses{"TwoVerses", [](ScoreBuilder& b) {
                                b.Measures(3).Staff(1);
                                b.Layer(1, 1, 0, Quarters({kA3, kC4, kE4, kA3}, EntryFlag::Lyrics));
                                b.Layer(1, 2, 0, Quarters({kE6, kE6, kE6, kE6}));
                                b.Layer(1, 3, 0, Quarters({kC5, kC5, kC5, kC5}));
                                StartsASystem(2);
                                StartsASystem(3);
                                b.Text(TextTag::Verse, 1, "Sing a-long, now");
                                b.Text(TextTag::Verse, 2, "Far a-way home");
                                ASSERT_TRUE(AssignSyllables(1, 1, 0, 4, 1));
                                ASSERT_TRUE(AssignSyllables(1, 1, 0, 4, 2));
                            }};

// A title over the first system, whose first measure stacks a rehearsal mark over a tempo mark high above it.
const NamedScore kMarksUnderTheTitle{"MarksUnderTheTitle", [](ScoreBuilder& b) {
                                         b.Measures(2).Staff(1);
                                         b.Layer(1, 1, 0, Quarters({kC5, kC5, kC5, kC5}));
                                         b.Layer(1, 2, 0, Quarters({kC5, kC5, kC5, kC5}));
                                         constexpr uint16_t kCentre = 2 << 2 | 2 << 4;
                                         PageLayoutTest::AttachPageText(
                                             PageLayoutTest::SaveTextBlockFor(u"A Title Over Marks", {1, 24, 0}),
                                             kCentre, 0, 0, 1, 1);
                                         DefineMark(kTempo, u"Allegro con brio", 240);
                                         DefineMark(kRehearsal, u"Rehearsal letter A, a little slower", 400);
                                         AssignMark(1, kTempo, 0);
                                         AssignMark(1, kRehearsal, 0);
                                     }};

class SystemSpacingTest : public PageLayoutTest {
protected:
    // The top line of each shown staff of each system drawn (page MVPU as the reports give them).
    static std::vector<std::vector<int32_t>> StaffTops() {
        std::vector<std::vector<int32_t>> tops;
        for (const StaffSystemInfo& system : GetCurrentReportTable().systems) {
            std::vector<int32_t>& of = tops.emplace_back();
            for (int slot = 0; slot < system.iuList.GetSize(); ++slot)
                if (system.IsStaffShown(slot))
                    of.push_back(system.StaffTop(slot));
        }
        return tops;
    }
    // The lowest drawing of the notes of measure 2 on the page drawn (page MVPU).
    static float LowestNote() {
        float lowest = FLT_MAX;
        for (const IMTREPORT& block : GetCurrentReportTable().reports)
            if (block.measure == 2)
                for (const ENTREPORT& entry : block.entries)
                    lowest = std::min(lowest, entry.bounds.bottom);
        return lowest;
    }
    // The top of the page's texts drawn (page MVPU).
    static float FootTop() {
        float top = -FLT_MAX;
        for (const PageTextReport& text : GetCurrentReportTable().pageTexts)
            top = std::max(top, static_cast<float>(text.bounds.top) / kHiResPerMVPU);
        return top;
    }
    // A copyright line at the page's bottom left, raised by the offset.
    static void AttachFootText(int16_t raised) {
        constexpr uint16_t kLeftBottom = 1 << 8;
        AttachPageText(SaveTextBlockFor(u"Copyright line at the foot", {1, 12, 0}), kLeftBottom, 0, raised);
    }
};

TEST_F(SystemSpacingTest, MarksAndLyricsBelowAStaffPushTheStaffUnderItDown) {
    struct Case {
        const NamedScore* score;
        // The distance between the staves or systems that hold something between them, at least; and that of
        // those that hold nothing, exactly (MVPU, top line to top line).
        int32_t grownAtLeast, plain;
        bool betweenSystems;
    };
    const Case cases[] = {
        {&kPianoDynamics, 192 + 24, 192, false},
        {&kTwoVerses, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score->name);
        StartAfresh(*c.score);
        ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
        BeginBitmap(96);
        DISPLIST list;
        RecordPage(list, 1);
        EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
        ExpectMatchesFile(list.Dump("page 1"),
                          std::string("Mensor/Graf/Drvr/Notation/expected/spacing/") + c.score->name + ".txt");
        const std::vector<std::vector<int32_t>> tops = StaffTops();
        if (!c.betweenSystems) {
            ASSERT_EQ(tops.size(), 2u);
            ASSERT_EQ(tops[0].size(), 2u);
            ASSERT_EQ(tops[1].size(), 2u);
            EXPECT_GE(tops[0][0] - tops[0][1], c.grownAtLeast) << "the dynamics' system";
            EXPECT_EQ(tops[1][0] - tops[1][1], c.plain) << "the plain system";
        } else {
            ASSERT_EQ(tops.size(), 3u);
            const int32_t underVerses = tops[0][0] - tops[1][0], plain = tops[1][0] - tops[2][0];
            EXPECT_GT(underVerses, plain) << "the system under the verses stands lower";
        }
        GetGState().EndDrawing();
    }
}

TEST_F(SystemSpacingTest, TheFirstSystemMovesDownForMarksUnderTheTitle) {
    StartAfresh(kMarksUnderTheTitle);
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    BeginBitmap(96);
    DISPLIST list;
    RecordPage(list, 1);
    EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
    ExpectMatchesFile(list.Dump("page 1"), "Mensor/Graf/Drvr/Notation/expected/spacing/MarksUnderTheTitle.txt");
    GetGState().EndDrawing();
}

// A page whose second system fits at the format's distances but not once marks added between the first system's
// hands move them apart: the page keeps the system, and the hands keep as much of their growth as leaves it room.
TEST_F(SystemSpacingTest, APageKeepsASystemThatFitsWhenItsStavesGiveBackTheirGrowth) {
    StartAfresh(kPianoDynamics);
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    BeginBitmap(96);
    DrawAndDump(1);
    const std::vector<std::vector<int32_t>> marked = StaffTops();
    ASSERT_EQ(marked.size(), 2u);
    GetGState().EndDrawing();

    // Without the marks, the second system taken down until the room under it is three eighths of that growth.
    StartAfresh({"TwoHands", PlayTwoHands});
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    BeginBitmap(96);
    DrawAndDump(1);
    const std::vector<std::vector<int32_t>> plain = StaffTops();
    ASSERT_EQ(plain.size(), 2u);
    const int32_t plainGap = plain[0][0] - plain[0][1];
    const int32_t growth = marked[0][0] - marked[0][1] - plainGap;
    ASSERT_GT(growth, 16) << "the marks between the hands move them apart";
    RECT margin;
    PageSpec(1).GetMarginRect(margin);
    StaffSystemSpec second(2);
    const int32_t room = plain[1].back() + second.bottom - margin.bottom;
    ASSERT_GT(room, growth);
    second.betweenSystems = static_cast<int16_t>(second.betweenSystems - room + growth * 3 / 8);
    ASSERT_TRUE(second.Save(2));

    MarkTheRightHand();
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    DrawAndDump(1);
    const std::vector<std::vector<int32_t>> kept = StaffTops();
    ASSERT_EQ(kept.size(), 2u) << "both systems on the page";
    const int32_t keptGrowth = kept[0][0] - kept[0][1] - plainGap;
    EXPECT_GT(keptGrowth, 0);
    EXPECT_LE(keptGrowth, growth * 3 / 8);
    EXPECT_GE(kept[1].back() + second.bottom, margin.bottom);
    GetGState().EndDrawing();
}

// A page's last system taken down to the foot of the page (as a spread page's is), its low notes reaching into
// the copyright line under it: the system rises into the room above it until they clear the line.
TEST_F(SystemSpacingTest, ThePagesLastSystemRisesClearOfTheTextAtThePagesFoot) {
    StartAfresh(TwoSystems("LowLastSystem", {kC5, kC5, kC5, kC5}, {kC3, kC3, kC3, kC3}));
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    AttachFootText(0);
    BeginBitmap(96);
    DrawAndDump(1);
    const float gap = LowestNote() - FootTop();
    ASSERT_GT(gap, 0) << "the last system starts clear of the foot";
    // Down by the whole room to the foot and a quarter space more, the spare room above it much larger.
    StaffSystemSpec second(2);
    second.betweenSystems = static_cast<int16_t>(second.betweenSystems - std::lround(gap) - 6);
    ASSERT_TRUE(second.Save(2));
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    DrawAndDump(1);
    ASSERT_EQ(GetCurrentReportTable().systems.size(), 2u) << "both systems on the page";
    EXPECT_GE(LowestNote() - FootTop(), kStaffContentsClearance - 1);
    EXPECT_LT(LowestNote() - FootTop(), gap) << "no higher than it has to";
    GetGState().EndDrawing();
}

// A page's last system whose low notes would come down onto the text at the page's foot, with no room to rise: the
// system above reaches as low, and it starts high over its staff. The page ends before it, and it starts the next.
TEST_F(SystemSpacingTest, APagesLastSystemThatWouldRunIntoTheTextAtThePagesFootGoesToTheNextPage) {
    StartAfresh(TwoSystems("LowLastSystemUnderLowMusic", {kC1, kC1, kC1, kC1}, {kE6, kC3, kE6, kC3}));
    AttachFootText(0);
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    BeginBitmap(96);
    DrawAndDump(1);
    ASSERT_EQ(GetCurrentReportTable().systems.size(), 2u);
    const float gap = LowestNote() - FootTop();
    ASSERT_GT(gap, 0);
    GetGState().EndDrawing();

    // The text raised a space and a half into the low notes.
    PageTextAssign text(0, 0);
    text.ydisp = static_cast<int16_t>(text.ydisp + std::lround(gap) + 90);
    ASSERT_TRUE(text.Save(0, 0, false, 0));
    ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
    EXPECT_EQ(PageSpec::FindPageOfSystem(2), 2);
    BeginBitmap(96);
    DrawAndDump(1);
    EXPECT_EQ(GetCurrentReportTable().systems.size(), 1u) << "the page ends before the system";
    DrawAndDump(2);
    ASSERT_EQ(GetCurrentReportTable().systems.size(), 1u);
    EXPECT_EQ(GetCurrentReportTable().systems.front().system, 2);
    GetGState().EndDrawing();
}

// A title over a first system that stands at the format's place for it, far under the title: the system rises until
// its highest drawing (the high notes, or the ties over them) stands a space and a half under the title, no nearer the
// top margin than a later page's first system.
TEST_F(SystemSpacingTest, TheFirstSystemRisesUnderTheTitleIntoTheRoomItLeaves) {
    const auto highNotes = [](uint32_t tie) {
        std::vector<EntrySpec> notes = Quarters({kE6, kE6, kE6, kE6});
        for (size_t n = 0; n < notes.size(); ++n)
            notes[n] = WithNoteFlags(notes[n], (n + 1 < notes.size() ? tie & NoteFlag::TiedNext : 0) |
                                                   (n > 0 ? tie & NoteFlag::TiedPrevious : 0));
        return notes;
    };
    // The layout measures a tie's curve a little higher than its ink: it may stand up to a third of a space lower.
    const struct {
        const char* name;
        uint32_t tie;
        float slack;
    } cases[] = {{"HighNotesUnderTheTitle", 0, 2},
                 {"HighTiedNotesUnderTheTitle", NoteFlag::TiedNext | NoteFlag::TiedPrevious, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t tie = c.tie;
        StartAfresh({c.name, [&](ScoreBuilder& b) {
                         b.Measures(2).Staff(1);
                         b.Layer(1, 1, 0, highNotes(tie));
                         b.Layer(1, 2, 0, Quarters({kC5, kC5, kC5, kC5}));
                         constexpr uint16_t kCentre = 2 << 2 | 2 << 4;
                         AttachPageText(SaveTextBlockFor(u"A Title", {1, 24, 0}), kCentre, 0, 0, 1, 1);
                     }});
        const LayoutPageFormat format = GetCurrentPageFormat();
        ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
        BeginBitmap(96);
        DrawAndDump(1);
        const int32_t top = StaffSystemSpec(1).top;
        EXPECT_GT(top, format.firstSysTop) << "risen";
        EXPECT_LE(top, format.sysTop);
        const IMTReportTable& table = GetCurrentReportTable();
        float highest = -FLT_MAX, titleBottom = FLT_MAX;
        for (const IMTREPORT& block : table.reports)
            for (const ENTREPORT& entry : block.entries)
                highest = std::max(highest, entry.bounds.top);
        for (const Tie_Object& drawn : table.multiPoint.ties)
            highest = std::max(highest, drawn.bounds.top);
        EXPECT_EQ(table.multiPoint.ties.empty(), tie == 0);
        for (const PageTextReport& text : table.pageTexts)
            titleBottom = std::min(titleBottom, static_cast<float>(text.bounds.bottom) / kHiResPerMVPU);
        constexpr float kUnderTheTitle = 36;
        EXPECT_GE(titleBottom - highest, kUnderTheTitle - 1) << "clear of the title";
        EXPECT_LE(titleBottom - highest, kUnderTheTitle + c.slack) << "no lower than it has to";
        GetGState().EndDrawing();
    }
}

} // namespace system_spacing_test
