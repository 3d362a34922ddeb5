// Measure expressions on the page: the places their positioning modes give, the drawing of a measure with dynamics
// above and below, a tempo mark at the measure's start, a note-aligned marking and an enclosed rehearsal mark (kept
// as an expected display list), the reports they leave, and which staff of a system draws an assignment.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/EnclosureSpec.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>
#include <utility>

namespace expression_drawing_test {

// A text definition under id: its text block, positioning set and, when given, its enclosure.
void DefineText(int16_t id, const char16_t* text, int16_t horizontal, int16_t justification, int16_t vertical,
                int16_t baselineOffset = 0, const EnclosureSpec* enclosure = nullptr) {
    int16_t w[kExprDefWords] = {};
    w[0] = PageLayoutTest::SaveTextBlockFor(text, {1, 14, 0});
    ASSERT_NE(w[0], 0);
    w[5] = static_cast<int16_t>(enclosure ? 0x0800 : 0);
    w[6] = horizontal;
    w[7] = justification;
    w[12] = vertical;
    w[13] = 7;
    w[15] = baselineOffset;
    SaveOtherWords(OtherTag::TextExprDef, static_cast<uint16_t>(id), w, kExprDefWords);
    if (enclosure) {
        ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id), 0, enclosure));
    }
}

void Assign(int16_t measure, int16_t id, int16_t staff, int32_t position = 0, int16_t group = 0, int16_t layer = -1) {
    ScoreExpressionRecord record;
    record.dynumber = id;
    record.staffAssign = staff;
    record.staffGroup = group;
    if (layer >= 0)
        record.flag = static_cast<uint16_t>(layer + 1);
    record.SetPosition(position);
    ASSERT_GE(AppendMeasureExpression(measure, record), 0);
    MSPEC spec(measure);
    spec.meflag |= MeasureFlag::HasExpressions;
    ASSERT_TRUE(spec.Save());
}

void QuarterNotes(ScoreBuilder& b, int16_t staves, int16_t measures) {
    b.Measures(measures);
    for (int16_t staff = 1; staff <= staves; ++staff) {
        b.Staff(staff);
        for (int16_t m = 1; m <= measures; ++m)
            b.Layer(staff, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0})});
    }
}

enum ExprId : int16_t { kPiano = 1, kMezzoForte, kAllegro, kRehearsalA };

const NamedScore kMarkings{"Markings", [](ScoreBuilder& b) {
                               QuarterNotes(b, 1, 2);
                               BaselineRecord below;
                               below.offset = -200;
                               ASSERT_TRUE(SaveBaseline(below, BaselineType::ExpressionBelow, 0, 0, true));
                               // p below the staff at the music's start, mf above on the second beat's note.
                               DefineText(kPiano, u"^fontMus(Engraver Font Set,0)^size(24)p", 3, 0, 1);
                               DefineText(kMezzoForte, u"^fontMus(Engraver Font Set,0)^size(24)mf",
                                          ExprPositioning::kEntryAnchor, 1, 0, 40);
                               // Allegro at the measure's left edge, above the staff.
                               DefineText(kAllegro, u"Allegro", 0, 0, 0, 120);
                               EnclosureSpec box;
                               box.SetDefaults();
                               DefineText(kRehearsalA, u"A", 0, 1, 0, 250, &box);
                               Assign(1, kPiano, 1);
                               Assign(1, kMezzoForte, 1, QUARTER);
                               Assign(1, kAllegro, 1);
                               Assign(2, kRehearsalA, 1);
                           }};

class ExpressionDrawingTest : public PageLayoutTest {
protected:
    const Expression_Object* FindDrawn(int16_t measure, int16_t id, int16_t staff = 1) {
        const IMTReportTable& table = GetCurrentReportTable();
        for (const IMTREPORT& block : table.reports)
            if (block.staff == staff && block.measure == measure)
                for (const Expression_Object& e : block.attached.expressions)
                    if (e.definition == id)
                        return &e;
        return nullptr;
    }
    // The measure's first expression drawn again with its vertical offset set to vertOff; its report.
    const Expression_Object* DrawnWithOffset(int16_t id, int32_t vertOff) {
        ScoreExpressionRecord record;
        EXPECT_TRUE(LoadMeasureExpression(1, 0, record));
        record.vertOff = vertOff;
        EXPECT_TRUE(SaveMeasureExpression(1, 0, record));
        GetGState().EndDrawing();
        BeginBitmap(96);
        DrawAndDump(1);
        return FindDrawn(1, id);
    }
    int CountDrawn() {
        int n = 0;
        for (const IMTREPORT& block : GetCurrentReportTable().reports)
            n += static_cast<int>(block.attached.expressions.size());
        return n;
    }
};

TEST_F(ExpressionDrawingTest, HorizontalModesPlaceFromTheMeasuresGeometry) {
    QuarterNotes(*std::make_unique<ScoreBuilder>(), 1, 1);
    // x = 50 doubles every length; the x offset 200 is added unscaled.
    struct Case {
        int32_t mode, a, b, c, e, front, back, expected;
    } cases[] = {
        {0, 50, 20, 0, 0, 0, 0, 240},        {1, 50, 0, 0, 0, 500, 0, 1300}, {1, 50, 0, 100, 0, 500, 0, 400},
        {2, 50, 0, 0, 0, 0, 0, 300},         {8, 50, 0, 0, 0, 0, 0, 300},    {4, 50, 200, 0, 1000, 0, 0, 1450},
        {5, 50, 0, 0, 1000, 250, 100, 1450}, {6, 50, 0, 0, 500, 0, 0, 1300}, {7, 50, 0, 0, 0, 200, 0, 700},
        {12, 50, 0, 0, 0, 200, 0, 700},      {3, 50, 0, 0, 0, 200, 0, 700},  {17, 50, 0, 0, 0, 0, 0, 300},
    };
    for (const Case& c : cases) {
        MSPEC spec(1);
        spec.frontSpaceExtra = static_cast<int16_t>(c.front - GetDefaultMeasureFrontSpace());
        spec.backSpaceExtra = static_cast<int16_t>(c.back - GetDefaultMeasureBackSpace());
        ASSERT_TRUE(spec.Save());
        ExprPositioning p;
        p.horizontalMode = c.mode;
        p.xOffset = 200;
        EXPECT_EQ(CalcXPos(p, c.a, c.b, 50, c.c, 1, c.e, {}), c.expected) << "mode " << c.mode;
    }
}

TEST_F(ExpressionDrawingTest, NoteAlignedModesFollowTheEntriesAtThePosition) {
    QuarterNotes(*std::make_unique<ScoreBuilder>(), 1, 1);
    MSPEC spec(1);
    spec.frontSpaceExtra = static_cast<int16_t>(100 - GetDefaultMeasureFrontSpace());
    ASSERT_TRUE(spec.Save());
    // Music from 100 + 400 = 500; two entries at 10..60 (notehead from 20) and 30..90.
    ExprEntryPlace first, second;
    first.x = 10, first.left = 20, first.anchor = 25, first.right = 60;
    second.x = 30, second.left = 30, second.anchor = 30, second.right = 90;
    const std::vector<ExprEntryPlace> entries{first, second};
    struct Case {
        int32_t mode, expected;
    } cases[] = {{9, 520}, {10, 525}, {11, 510 + (590 - 525) / 2}, {12, 520 + 35}, {13, 525}, {14, 590}};
    for (const Case& c : cases) {
        ExprPositioning p;
        p.horizontalMode = c.mode;
        EXPECT_EQ(CalcXPos(p, 400, 400, 100, 0, 1, 1000, entries), c.expected) << "mode " << c.mode;
        EXPECT_TRUE(p.UsesBeatPosition());
    }
    ExprPositioning shifted;
    shifted.horizontalMode = ExprPositioning::kEntryStart;
    std::vector<ExprEntryPlace> moved{first};
    moved[0].shifted = true;
    EXPECT_EQ(CalcXPos(shifted, 400, 400, 100, 0, 1, 1000, moved), 520);
    shifted.horizontalMode = ExprPositioning::kEntryCentre;
    EXPECT_EQ(CalcXPos(shifted, 400, 400, 100, 0, 1, 1000, moved), 510 + (525 - 520) / 2);
    for (int32_t mode : {0, 1, 2, 4, 5, 6, 8}) {
        ExprPositioning p;
        p.horizontalMode = mode;
        EXPECT_FALSE(p.UsesBeatPosition()) << mode;
    }
}

TEST_F(ExpressionDrawingTest, VerticalModesAddTheStaffsBaselines) {
    QuarterNotes(*std::make_unique<ScoreBuilder>(), 2, 1);
    ExprEntryPlace low, high;
    low.rect64 = {0, 64 * 1000, 0, 64 * 900};
    low.firstNoteY = 910, low.lastNoteY = 950;
    high.rect64 = {0, 64 * 1100, 0, 64 * 950};
    high.firstNoteY = 960, high.lastNoteY = 1080;
    const std::vector<ExprEntryPlace> entries{low, high};
    const int32_t top = 1000, reference = 904;
    BaselineRecord r;
    r.offset = 100;
    ASSERT_TRUE(SaveBaseline(r, BaselineType::ExpressionAbove, 0, 0, true));
    r.offset = 20;
    ASSERT_TRUE(SaveBaseline(r, BaselineType::ExpressionAbove, 0, 2, true));
    r.offset = 3;
    ASSERT_TRUE(SaveBaseline(r, BaselineType::ExpressionAbove, 1, 2, true));
    r.offset = -150;
    ASSERT_TRUE(SaveBaseline(r, BaselineType::ExpressionBelow, 0, 0, true));
    struct Case {
        int32_t mode;
        int16_t staff;
        bool withEntries;
        int32_t expected;
    } cases[] = {
        {0, 1, false, 1100 + 5}, {0, 2, false, 1123 + 5}, {1, 2, false, 850 + 5}, {2, 1, true, 909},
        {3, 1, false, 909},      {4, 1, true, 1080 + 7},  {5, 1, true, 910 + 7},  {6, 1, true, 1100 + 7},
        {7, 1, true, 900 + 7},   {8, 1, true, 1107},      {9, 1, true, 855},      {4, 1, false, 909},
        {8, 1, false, 1105},     {9, 1, false, 855},      {10, 1, true, 0},
    };
    for (const Case& c : cases) {
        ExprPositioning p;
        p.verticalMode = c.mode;
        p.baselineYOffset = 5;
        p.entryYOffset = 7;
        EXPECT_EQ(CalcYPos(p, 1, c.staff, reference, top, c.withEntries ? entries : std::vector<ExprEntryPlace>()),
                  c.expected)
            << "mode " << c.mode << " staff " << c.staff;
    }
}

TEST_F(ExpressionDrawingTest, ADrawnMeasureShowsItsMarkingsAndReportsThem) {
    StartAfresh(kMarkings);
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/expressions/Markings.txt");
    EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tMEAS_EXPR"), 4);
    ASSERT_EQ(CountDrawn(), 4);
    const IMTREPORT* measure1 = nullptr;
    for (const IMTREPORT& block : GetCurrentReportTable().reports)
        if (block.staff == 1 && block.measure == 1)
            measure1 = &block;
    ASSERT_NE(measure1, nullptr);
    const Expression_Object* allegro = FindDrawn(1, kAllegro);
    const Expression_Object* piano = FindDrawn(1, kPiano);
    const Expression_Object* mf = FindDrawn(1, kMezzoForte);
    const Expression_Object* a = FindDrawn(2, kRehearsalA);
    ASSERT_TRUE(allegro && piano && mf && a);
    const float zoom = measure1->drawZoom / 100;
    const float left = static_cast<float>(measure1->barline) * zoom, top = static_cast<float>(measure1->topLine) * zoom;
    // The tempo mark starts at the measure's left edge, at the system's start the staff's, above the staff; p lies
    // below the staff, mf above it.
    EXPECT_NEAR(allegro->bounds.left, left, 3 * zoom);
    // The tools place by the staff-measure's report as the drawing placed it.
    ExprPositioning allegroPlace;
    ASSERT_TRUE(allegroPlace.LoadForDefinition(false, kAllegro));
    EXPECT_NEAR(allegro->bounds.left, static_cast<float>(CalcXPosForReport(allegroPlace, *measure1, {})) * zoom,
                2 * zoom);
    EXPECT_GT(allegro->bounds.bottom, top);
    EXPECT_LT(piano->bounds.top, top - 96 * zoom);
    EXPECT_GT(mf->bounds.bottom, top);
    // mf is centred on the second note, right of p.
    EXPECT_GT(mf->bounds.left, piano->bounds.right);
    EXPECT_EQ(mf->position, QUARTER);
    EXPECT_EQ(piano->staffAssignment, 1);
    // The enclosure frames the letter.
    EXPECT_GT(a->bounds.right - a->bounds.left, 18 * zoom);
}

TEST_F(ExpressionDrawingTest, WithExpressionsOffNoneIsDrawnOrReported) {
    StartAfresh(kMarkings);
    const uint16_t flags = SetDrawFlags(static_cast<uint16_t>(GetDrawFlags() & ~DrawFlag::ScrollExpressions));
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    SetDrawFlags(flags);
    EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tMEAS_EXPR"), 0);
    EXPECT_EQ(CountDrawn(), 0);
}

TEST_F(ExpressionDrawingTest, EachAssignmentIsDrawnOnceOnTheStaffItResolvesTo) {
    struct Case {
        const char* name;
        std::function<void()> assign;
        std::vector<int16_t> drawnOn;
    } cases[] = {
        {"top staff and the same on staff 1",
         [] { Assign(1, kPiano, kExpressionTopStaff), Assign(1, kPiano, 1); },
         {1}},
        {"bottom staff", [] { Assign(1, kPiano, kExpressionBottomStaff); }, {3}},
        {"explicit staves", [] { Assign(1, kPiano, 2), Assign(1, kAllegro, 3); }, {2, 3}},
        {"top staff, another position",
         [] { Assign(1, kPiano, kExpressionTopStaff), Assign(1, kPiano, 1, 512); },
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh({"Staves", [&c](ScoreBuilder& b) {
                         QuarterNotes(b, 3, 1);
                         DefineText(kPiano, u"p", 3, 0, 1);
                         DefineText(kAllegro, u"Allegro", 0, 0, 0);
                         c.assign();
                     }});
        BeginBitmap(96);
        DrawAndDump(1);
        std::vector<int16_t> staves;
        for (const IMTREPORT& block : GetCurrentReportTable().reports)
            for (const Expression_Object& e : block.attached.expressions)
                staves.push_back(e.staff);
        std::sort(staves.begin(), staves.end());
        EXPECT_EQ(staves, c.drawnOn);
        GetGState().EndDrawing();
    }
}

// A staff-measure drawn on its own draws its measure's expressions again only when the drawing flags show expressions
// and the measure is marked as holding some.
TEST_F(ExpressionDrawingTest, AStaffMeasureDrawnAgainRedrawsMarkedExpressions) {
    StartAfresh(kMarkings);
    BeginBitmap(96);
    DrawAndDump(1);
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_FALSE(table.systems.empty());
    const StaffSystemInfo& system = table.systems.front();
    const auto report = std::find_if(system.measures.begin(), system.measures.end(),
                                     [](const MeasureReport& r) { return r.measure == 1; });
    ASSERT_NE(report, system.measures.end());
    ExpressionStaffPlace place;
    place.staff = 1;
    place.measure = 1;
    place.left = report->x;
    place.width = report->width;
    place.staffTop = system.StaffTop(0);
    struct Case {
        bool showExpressions, marked;
        int drawn;
    } cases[] = {{true, true, 3}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        MSPEC spec(1);
        spec.meflag = static_cast<uint16_t>(c.marked ? spec.meflag | MeasureFlag::HasExpressions
                                                     : spec.meflag & ~MeasureFlag::HasExpressions);
        const uint16_t base = static_cast<uint16_t>(GetDrawFlags() & ~DrawFlag::ScrollExpressions);
        const uint16_t flags = SetDrawFlags(c.showExpressions ? base | DrawFlag::ScrollExpressions : base);
        DISPLIST list;
        list.BeginRecording(100);
        EXPECT_EQ(DrawMeasureExpressionsAndChords(spec, system, place), c.drawn > 0);
        list.EndRecording();
        SetDrawFlags(flags);
        EXPECT_EQ(CountOccurrences(list.Dump("redraw"), "OBJECT:\tMEAS_EXPR"), c.drawn)
            << c.showExpressions << " " << c.marked;
    }
}

TEST_F(ExpressionDrawingTest, LayersAndAlternateNotationHideTheirExpressions) {
    struct Case {
        const char* name;
        int16_t layer;
        bool currentOnly;
        int16_t current;
        uint16_t altFlag;
        int drawn;
    } cases[] = {
        {"no layer", -1, true, 0, 0, 1},
        {"the current layer only, another", 1, true, 0, 0, 0},
        {"the current layer only, that one", 1, true, 1, 0, 1},
        {"every layer shown", 1, false, 0, 0, 1},
        // Slash notation in layer 1 that hides its markings, and the items of the other layers.
        {"slashes hiding markings", -1, false, 0, 0x8001, 0},
        {"slashes keeping markings", -1, false, 0, 0x0001, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh({"Layers", [&c](ScoreBuilder& b) {
                         QuarterNotes(b, 1, 1);
                         DefineText(kPiano, u"p", 3, 0, 1);
                         Assign(1, kPiano, 1, 0, 0, c.layer);
                         StaffSpec staff(1);
                         staff.altFlag = static_cast<uint16_t>((staff.altFlag & 0x7FF0) | c.altFlag);
                         ASSERT_TRUE(staff.Save(1));
                     }});
        SetShowCurrentLayerOnly(c.currentOnly);
        SetCurrentLayer(c.current);
        BeginBitmap(96);
        DrawAndDump(1);
        EXPECT_EQ(CountDrawn(), c.drawn);
        GetGState().EndDrawing();
        SetShowCurrentLayerOnly(false);
        SetCurrentLayer(0);
    }
}

// An ossia shows the expressions of the measure it shows, at its own size and without reports of their own, unless
// its flag leaves them out.
TEST_F(ExpressionDrawingTest, AnOssiaShowsTheExpressionsOfItsMeasure) {
    for (const bool leftOut : {false, true}) {
        SCOPED_TRACE(leftOut);
        StartAfresh({"Ossia", [leftOut](ScoreBuilder& b) {
                         QuarterNotes(b, 1, 2);
                         DefineText(kPiano, u"p", 3, 0, 1);
                         Assign(2, kPiano, 1);
                         OssiaMusic music;
                         music.qinst = 1, music.qmeasure = 2;
                         music.percent = 75;
                         music.flag = leftOut ? OssiaFlag::NoExpressions : 0;
                         ASSERT_TRUE(music.Save(1, 0));
                         MeasOssiaAssign assign;
                         assign.arbnum = 1;
                         assign.topadd = 150;
                         ASSERT_TRUE(assign.Save(1, 1, 0));
                         MSPEC spec(1);
                         spec.meflag |= MeasureFlag::HasOssias;
                         ASSERT_TRUE(spec.Save());
                     }});
        BeginBitmap(96);
        const std::string dump = DrawAndDump(1);
        EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tMEAS_EXPR"), leftOut ? 1 : 2);
        EXPECT_EQ(CountDrawn(), 1);
        GetGState().EndDrawing();
    }
}

TEST_F(ExpressionDrawingTest, MarkingsShowOnScreenAndInThePdf) {
    StartAfresh(kMarkings);
    ExpectPdfMatchesScreen("page-ExpressionDrawing-Markings", 150);
}

// Marks kept clear of the music and of each other. Dynamics below low notes with ledger lines, a tempo mark above
// high ones, a hairpin from one dynamic to the next, a tempo mark aligned on the time signature: each score's page
// shows no mark over another drawn item, and its drawing is kept as an expected dump. A mark placed by hand keeps
// its offset, over the notes if the hand put it there.
enum ClearId : int16_t {
    kClearPiano = 11,
    kClearForte,
    kClearTempo,
    kClearHeading,
    kClearNumber,
    kClearAfter,
    kClearEdge
};
constexpr int16_t kA3 = -2 * 16, kC4 = 0, kC5 = 7 * 16, kA5 = 12 * 16, kC6 = 14 * 16;

void ClearMarkDefinitions() {
    DefineText(kClearPiano, u"^fontMus(Engraver Font Set,0)^size(24)p", ExprPositioning::kEntryAnchor, 1,
               ExprPositioning::kBelowStaff, -60);
    DefineText(kClearForte, u"^fontMus(Engraver Font Set,0)^size(24)f", ExprPositioning::kEntryAnchor, 1,
               ExprPositioning::kBelowStaff, -60);
    DefineText(kClearTempo, u"Allegro", ExprPositioning::kStartOfMusic, 0, ExprPositioning::kAboveStaff, 30);
    DefineText(kClearHeading, u"Andante", ExprPositioning::kTimeSignature, 0, ExprPositioning::kAboveStaff, 60);
    DefineText(kClearNumber, u"12", ExprPositioning::kEntryAnchor, 0, ExprPositioning::kAboveStaff, 40);
    DefineText(kClearAfter, u"dolce", ExprPositioning::kAfterSignatures, 0, ExprPositioning::kAboveStaff, 60);
    DefineText(kClearEdge, u"tutti", ExprPositioning::kLeftEdge, 0, ExprPositioning::kAboveStaff, 120);
}

void NotesOf(ScoreBuilder& b, int16_t measures, std::initializer_list<int16_t> pitches) {
    b.Measures(measures).Staff(1);
    for (int16_t m = 1; m <= measures; ++m) {
        std::vector<EntrySpec> entries;
        for (int16_t pitch : pitches)
            entries.push_back(Note(QUARTER, {pitch}));
        b.Layer(1, m, 0, entries);
    }
}

// A hairpin of the first measure below the staff, at the height of the dynamics.
int16_t Hairpin(int16_t type, int32_t start, int32_t end) {
    constexpr int16_t kBelowTheStaff = -190;
    SmartShape shape;
    shape.InitForType(type, 0);
    shape.startTerm.staff = shape.endTerm.staff = 1;
    shape.startTerm.yOffset = shape.endTerm.yOffset = kBelowTheStaff;
    shape.startTerm.measure = shape.endTerm.measure = 1;
    shape.startTerm.entryOrPos = start;
    shape.endTerm.entryOrPos = end;
    return shape.CreateNew();
}

const NamedScore kDynamicsUnderLowNotes{"DynamicsUnderLowNotes", [](ScoreBuilder& b) {
                                            NotesOf(b, 1, {kA3, kC4, kA3, kC5});
                                            ClearMarkDefinitions();
                                            Assign(1, kClearPiano, 1);
                                            Assign(1, kClearForte, 1, 2 * QUARTER);
                                        }};
const NamedScore kTempoOverHighNotes{"TempoOverHighNotes", [](ScoreBuilder& b) {
                                         NotesOf(b, 1, {kC6, kA5, kC6, kC5});
                                         ClearMarkDefinitions();
                                         Assign(1, kClearTempo, 1);
                                     }};
const NamedScore kHairpinBetweenDynamics{"HairpinBetweenDynamics", [](ScoreBuilder& b) {
                                             NotesOf(b, 1, {kC5, kC5, kC5, kC5});
                                             ClearMarkDefinitions();
                                             Assign(1, kClearPiano, 1);
                                             Assign(1, kClearForte, 1, 3 * QUARTER);
                                             ASSERT_NE(Hairpin(SmartShapeType::Crescendo, 0, 3 * QUARTER), 0);
                                         }};
const NamedScore kHeadingOverTheTimeSignature{"HeadingOverTheTimeSignature", [](ScoreBuilder& b) {
                                                  NotesOf(b, 1, {kC5, kC5, kC5, kC5});
                                                  ClearMarkDefinitions();
                                                  Assign(1, kClearHeading, 1);
                                              }};

// A rehearsal number at the last beat under a long "D.S. al Coda" set right at the measure's end, as a file places
// them.
const NamedScore kMarkUnderATextRepeat{"MarkUnderATextRepeat", [](ScoreBuilder& b) {
                                           NotesOf(b, 1, {kC5, kC5, kC5, kC5});
                                           ClearMarkDefinitions();
                                           Assign(1, kClearNumber, 1, 3 * QUARTER);
                                           TextRepeatDef definition;
                                           definition.font = 1, definition.size = 12;
                                           definition.flag = 1; // right-justified
                                           ASSERT_TRUE(definition.Save(1));
                                           ASSERT_TRUE(
                                               TextRepeatDef::SaveText(1, ScvUString(u"D.S. al Coda e poi la Coda")));
                                           TextRepeatAssign repeat;
                                           repeat.repnum() = 1;
                                           repeat.vertPos() = 40;
                                           ASSERT_GE(repeat.Append(1), 0);
                                           MSPEC spec(1);
                                           spec.meflag |= MeasureRepeatFlag::TextRepeats;
                                           ASSERT_TRUE(spec.Save());
                                       }};

// A chord symbol on its baseline at the beat of a tempo mark of the same height.
const NamedScore kChordUnderATempoMark{
    "ChordUnderATempoMark", [](ScoreBuilder& b) {
        NotesOf(b, 1, {kC5, kC5, kC5, kC5});
        ClearMarkDefinitions();
        Assign(1, kClearTempo, 1);
        CreateDefaultChordLibrary();
        BaselineRecord baseline;
        baseline.offset = 40;
        SaveBaseline(baseline, BaselineType::Chord, 0, 0, false);
        GetDocOptions().fretboardT55W2 = false;
        for (const auto& [text, beat] : {std::pair{"C", 0}, std::pair{"G7", 2 * QUARTER}}) {
            ChordAssign chord;
            ASSERT_EQ(chord.ParseText(nullptr, text, KeySigInfo(0), nullptr, nullptr, false), 1);
            chord.horzEdu = beat;
            chord.lineadd = 0;
            ASSERT_GE(chord.Add(1, 1), 0);
        }
    }};

// A mark at the beat of a high note with a fermata over it.
const NamedScore kMarkOverAFermata{"MarkOverAFermata", [](ScoreBuilder& b) {
                                       b.Measures(1).Staff(1);
                                       constexpr int16_t kFermataDef = 1;
                                       ArticDef fermata;
                                       fermata.SetMainChar(85);
                                       fermata.flags = ArticDef::kRelativeToNotes | 2; // above the notes
                                       ASSERT_TRUE(fermata.Save(kFermataDef));
                                       std::vector<EntrySpec> entries;
                                       for (int16_t pitch : {kA5, kC5, kC5, kC5})
                                           entries.push_back(Note(QUARTER, {pitch}));
                                       entries[0].flags |= EntryFlag::Articulations;
                                       const std::vector<int32_t> run = StoreEntryRun(entries);
                                       ArticAssign over;
                                       over.def = kFermataDef;
                                       ASSERT_GE(AppendArticulationAssign(run[0], over), 0);
                                       StoreFrame(1, 1, 0, run);
                                       ClearMarkDefinitions();
                                       Assign(1, kClearNumber, 1);
                                   }};

TEST_F(ExpressionDrawingTest, MarksStandClearOfTheMusicAndOfEachOther) {
    for (const NamedScore* score :
         {&kDynamicsUnderLowNotes, &kTempoOverHighNotes, &kHairpinBetweenDynamics, &kHeadingOverTheTimeSignature,
          &kChordUnderATempoMark, &kMarkUnderATextRepeat, &kMarkOverAFermata}) {
        SCOPED_TRACE(score->name);
        StartAfresh(*score);
        BeginBitmap(96);
        DISPLIST list;
        RecordPage(list, 1);
        EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
        ExpectMatchesFile(list.Dump("page 1"),
                          std::string("Mensor/Graf/Drvr/Notation/expected/expressions/") + score->name + ".txt");
        GetGState().EndDrawing();
    }
}

TEST_F(ExpressionDrawingTest, AMarkMovesOutwardByTheLeastDistance) {
    StartAfresh(kDynamicsUnderLowNotes);
    BeginBitmap(96);
    DrawAndDump(1);
    const Expression_Object* piano = FindDrawn(1, kClearPiano);
    const Expression_Object* forte = FindDrawn(1, kClearForte);
    ASSERT_TRUE(piano && forte);
    // Each clears the lowest entry under it and no more than the clearance.
    float lowest = FLT_MAX;
    for (const IMTREPORT& block : GetCurrentReportTable().reports)
        if (block.staff == 1 && block.measure == 1)
            for (const ENTREPORT& entry : block.entries)
                if (entry.elapsedPosition == 0)
                    lowest = std::min(lowest, HiResRectToFloat(entry.entryRect).bottom);
    EXPECT_LT(piano->bounds.top, lowest);
    EXPECT_GT(piano->bounds.top, lowest - 12);
}

// Words under the last beat of a system that would reach past its end move left to end there.
TEST_F(ExpressionDrawingTest, AMarkNeverReachesPastTheSystemsEnd) {
    constexpr int16_t kLongWords = 30;
    ScoreBuilder b;
    NotesOf(b, 1, {kC5, kC5, kC5, kC5});
    DefineText(kLongWords, u"Solo over form, after solos D.C. al Coda", ExprPositioning::kEntryAnchor, 0,
               ExprPositioning::kBelowStaff, -60);
    Assign(1, kLongWords, 1, 3 * QUARTER);
    RespaceDocument();
    BeginBitmap(96);
    DrawAndDump(1);
    const Expression_Object* words = FindDrawn(1, kLongWords);
    ASSERT_TRUE(words);
    ASSERT_FALSE(GetCurrentReportTable().systems.empty());
    const float end = static_cast<float>(GetCurrentReportTable().systems.front().rightX);
    EXPECT_LE(words->bounds.right, end + 1);
    EXPECT_GT(words->bounds.right, end - 24) << "moved further than the system's end asks";
    GetGState().EndDrawing();
}

// On a reduced page, as a MusicXML file's scaling gives it, chord symbols over notes in the staff stand as high over
// the staff as at full size: the notes' rectangles are in page units at any zoom, the marks' drawn boxes at the
// drawing's, and neither is taken for the other.
TEST_F(ExpressionDrawingTest, MarksStandAsHighOverTheStaffOnAReducedPage) {
    auto heights = [this](int16_t percent) {
        StartAfresh({"ChordsOverTheStaff", [](ScoreBuilder& b) {
                         NotesOf(b, 1, {kC5, kC5, kA5, kC5});
                         CreateDefaultChordLibrary();
                         BaselineRecord baseline;
                         baseline.offset = 40;
                         SaveBaseline(baseline, BaselineType::Chord, 0, 0, false);
                         GetDocOptions().fretboardT55W2 = false;
                         for (const auto& [text, beat] : {std::pair{"C", 0}, std::pair{"G7", 2 * QUARTER}}) {
                             ChordAssign chord;
                             ASSERT_EQ(chord.ParseText(nullptr, text, KeySigInfo(0), nullptr, nullptr, false), 1);
                             chord.horzEdu = beat;
                             chord.lineadd = 0;
                             ASSERT_GE(chord.Add(1, 1), 0);
                         }
                     }});
        PageSpec page;
        if (!page.Load(1))
            page.InitFromFormat(1, 1, GetCurrentPageFormat());
        page.percent = percent;
        EXPECT_TRUE(page.Save(1));
        BeginBitmap(96);
        DISPLIST list;
        RecordPage(list, 1);
        // Each symbol's bottom over the staff's top line, in page units.
        std::vector<int> over;
        for (const IMTREPORT& block : GetCurrentReportTable().reports)
            if (block.staff == 1 && block.measure == 1)
                for (const Chord_Object& chord : block.attached.chords)
                    over.push_back(static_cast<int>(std::lround(chord.bounds.bottom * 100 / block.drawZoom)) -
                                   block.topLine);
        GetGState().EndDrawing();
        return over;
    };
    const std::vector<int> full = heights(100);
    ASSERT_EQ(full.size(), 2u);
    for (const int16_t percent : {99, 98, 97, 96, 90, 75}) {
        SCOPED_TRACE(percent);
        const std::vector<int> reduced = heights(percent);
        ASSERT_EQ(reduced.size(), full.size());
        for (size_t i = 0; i < full.size(); ++i)
            EXPECT_NEAR(reduced[i], full[i], 3) << "chord " << i;
    }
}

// A hairpin meets the dynamics at its ends on a reduced page as at full size, instead of running through them.
TEST_F(ExpressionDrawingTest, AHairpinMeetsItsDynamicsOnAReducedPage) {
    for (const int16_t percent : {100, 75}) {
        SCOPED_TRACE(percent);
        StartAfresh(kHairpinBetweenDynamics);
        PageSpec page;
        if (!page.Load(1))
            page.InitFromFormat(1, 1, GetCurrentPageFormat());
        page.percent = percent;
        EXPECT_TRUE(page.Save(1));
        BeginBitmap(96);
        DrawAndDump(1);
        const Expression_Object* piano = FindDrawn(1, kClearPiano);
        const Expression_Object* forte = FindDrawn(1, kClearForte);
        const auto& shapes = GetCurrentReportTable().multiPoint.measureShapes;
        ASSERT_TRUE(piano && forte);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_GT(shapes[0].bounds.left, piano->bounds.right) << "the hairpin runs into the piano";
        EXPECT_LT(shapes[0].bounds.right, forte->bounds.left) << "the hairpin runs into the forte";
        GetGState().EndDrawing();
    }
}

// Words a space and a half over the staff at the second beat of a slur over four notes: the slur is shaped after
// the staff's notes and marks are drawn, so the words are placed after it, clear of its arc, not under it.
TEST_F(ExpressionDrawingTest, WordsUnderASlurArePlacedClearOfIt) {
    constexpr int16_t kWords = 21;
    StartAfresh({"WordsUnderASlur", [](ScoreBuilder& b) {
                     NotesOf(b, 1, {kC5, kA5, kA5, kC5});
                     ClearMarkDefinitions();
                     DefineText(kWords, u"dolce", ExprPositioning::kEntryAnchor, 0, ExprPositioning::kAboveStaff, -108);
                     Assign(1, kWords, 1, QUARTER);
                     const TGRAF frame = LoadedLayer(1, 1, 0);
                     SmartShape slur;
                     slur.InitForType(SmartShapeType::SlurUp, 0);
                     slur.flags |= SmartShapeFlag::EntryBased;
                     slur.startTerm.staff = slur.endTerm.staff = 1;
                     slur.startTerm.measure = slur.endTerm.measure = 1;
                     slur.startTerm.entryOrPos = frame.GetEntry(0)->entnum;
                     slur.endTerm.entryOrPos = frame.GetEntry(3)->entnum;
                     ASSERT_NE(slur.CreateNew(), 0);
                 }});
    BeginBitmap(96);
    DISPLIST list;
    RecordPage(list, 1);
    EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
    const Expression_Object* words = FindDrawn(1, kWords);
    ASSERT_TRUE(words);
    EXPECT_TRUE(words->afterSlurs);
    const std::vector<Entry_Att_Smartshape_Object>& slurs = GetCurrentReportTable().multiPoint.entryShapes;
    ASSERT_EQ(slurs.size(), 1u);
    EXPECT_GT(words->bounds.bottom, slurs[0].bounds.top);
    EXPECT_LT(words->bounds.bottom, slurs[0].bounds.top + 12);
    GetGState().EndDrawing();
}

TEST_F(ExpressionDrawingTest, AHeadingAlignedOnTheTimeSignatureStandsOverIt) {
    StartAfresh(kHeadingOverTheTimeSignature);
    BeginBitmap(96);
    DrawAndDump(1);
    const Expression_Object* heading = FindDrawn(1, kClearHeading);
    ASSERT_TRUE(heading);
    const IMTREPORT& block = GetCurrentReportTable().StaffMeasureBlock(1, 1);
    ASSERT_EQ(block.attached.timeSigs.size(), 1u);
    EXPECT_NEAR(heading->bounds.left, block.attached.timeSigs[0].bounds.left, 3);
    EXPECT_GT(heading->bounds.bottom, block.attached.timeSigs[0].bounds.top);
}

// The signatures at a measure's start stand in the room before its music (at a system's start, after the staff's
// start): a mark set at the left edge stands at the barline before them, one set after them past the time signature.
TEST_F(ExpressionDrawingTest, TheLeftEdgeIsTheBarlineBeforeTheSignaturesAndTheirEndIsPastThem) {
    StartAfresh(NamedScore{"MarksAtTheSignatures", [](ScoreBuilder& b) {
                               NotesOf(b, 2, {kC5, kC5, kC5});
                               MSPEC spec(2);
                               TimeSig threeFour;
                               threeFour.beats = 3;
                               threeFour.beatDuration = QUARTER;
                               spec.SetTimeSig(threeFour);
                               ASSERT_TRUE(spec.Save());
                               ClearMarkDefinitions();
                               for (int16_t measure : {1, 2}) {
                                   Assign(measure, kClearAfter, 1);
                                   Assign(measure, kClearEdge, 1);
                               }
                           }});
    BeginBitmap(96);
    DrawAndDump(1);
    IMTReportTable& table = GetCurrentReportTable();
    for (int16_t measure : {1, 2}) {
        SCOPED_TRACE(measure);
        const Expression_Object* after = FindDrawn(measure, kClearAfter);
        const Expression_Object* edge = FindDrawn(measure, kClearEdge);
        ASSERT_TRUE(after && edge);
        const IMTREPORT& block = table.StaffMeasureBlock(1, measure);
        ASSERT_EQ(block.attached.timeSigs.size(), 1u);
        const EFRECT& time = block.attached.timeSigs[0].bounds;
        float firstNote = FLT_MAX;
        for (const ENTREPORT& entry : block.entries)
            firstNote = std::min(firstNote, HiResRectToFloat(entry.entryRect).left);
        EXPECT_GE(after->bounds.left, time.right - 1);
        EXPECT_LT(after->bounds.left, firstNote);
        EXPECT_LT(edge->bounds.left, time.left - 20);
        // The tools find the mark where it is drawn.
        ExprPositioning edgePlace;
        ASSERT_TRUE(edgePlace.LoadForDefinition(false, kClearEdge));
        EXPECT_NEAR(edge->bounds.left, static_cast<float>(CalcXPosForReport(edgePlace, block, {})), 2);
    }
    // The first measure's edge is the staff's start, before its clef; the second's the barline after the first.
    float firstMeasureEnd = 0;
    for (const ENTREPORT& entry : table.StaffMeasureBlock(1, 1).entries)
        firstMeasureEnd = std::max(firstMeasureEnd, HiResRectToFloat(entry.entryRect).right);
    EXPECT_GT(FindDrawn(2, kClearEdge)->bounds.left, firstMeasureEnd);
    EXPECT_LT(FindDrawn(1, kClearEdge)->bounds.left,
              table.StaffMeasureBlock(1, 1).attached.clefs.at(0).bounds.left + 1);
}

TEST_F(ExpressionDrawingTest, AMarkPlacedByHandKeepsItsOffset) {
    StartAfresh(kDynamicsUnderLowNotes);
    BeginBitmap(96);
    DrawAndDump(1);
    const Expression_Object* moved = FindDrawn(1, kClearPiano);
    ASSERT_TRUE(moved);
    const float clearTop = moved->bounds.top;
    // The same mark with an offset of its own: it stands at its computed place and the offset, over the notes.
    const Expression_Object* placed = DrawnWithOffset(kClearPiano, 40);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->recordValues[1], 40);
    EXPECT_GT(placed->bounds.top, clearTop + 40);
}

// A mark a file or the user moved away from the staff still clears the music at its new place (below low notes
// here, as a file's small move from its own default place asks).
TEST_F(ExpressionDrawingTest, AMarkMovedAwayFromTheStaffStillClearsTheMusic) {
    StartAfresh(kDynamicsUnderLowNotes);
    BeginBitmap(96);
    DrawAndDump(1);
    const Expression_Object* clear = FindDrawn(1, kClearPiano);
    ASSERT_TRUE(clear);
    const float clearTop = clear->bounds.top;
    const Expression_Object* moved = DrawnWithOffset(kClearPiano, -10);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->recordValues[1], -10);
    EXPECT_LE(moved->bounds.top, clearTop + 1) << "the moved mark stands on the low notes";
}

// Two marks over one beat, both moved by hand towards the staff by as much (as a file places a run of metronome
// marks): they stay nearer the staff than at their computed places, but not on each other.
TEST_F(ExpressionDrawingTest, MarksMovedTowardsTheStaffStillClearTheMarksBeforeThem) {
    StartAfresh({"TwoMarksOverOneBeat", [](ScoreBuilder& b) {
                     NotesOf(b, 1, {kC5, kC5, kC5, kC5});
                     ClearMarkDefinitions();
                     Assign(1, kClearNumber, 1);
                     Assign(1, kClearNumber, 1);
                 }});
    const auto drawn = [] {
        std::vector<FRECT> boxes;
        for (const Expression_Object& e : GetCurrentReportTable().StaffMeasureBlock(1, 1).attached.expressions)
            boxes.push_back(e.bounds);
        return boxes;
    };
    BeginBitmap(96);
    DrawAndDump(1);
    const std::vector<FRECT> computed = drawn();
    ASSERT_EQ(computed.size(), 2u);
    for (int16_t index = 0; index < 2; ++index) {
        ScoreExpressionRecord record;
        ASSERT_TRUE(LoadMeasureExpression(1, index, record));
        record.vertOff = -10;
        ASSERT_TRUE(SaveMeasureExpression(1, index, record));
    }
    GetGState().EndDrawing();
    // Drawn twice: the places hold from one drawing to the next.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        BeginBitmap(96);
        DrawAndDump(1);
        const std::vector<FRECT> moved = drawn();
        ASSERT_EQ(moved.size(), 2u);
        const FRECT &low = moved[0].top < moved[1].top ? moved[0] : moved[1],
                    &high = moved[0].top < moved[1].top ? moved[1] : moved[0];
        EXPECT_GT(high.bottom, low.top) << "one moved mark stands on the other";
        EXPECT_LT(low.top, std::min(computed[0].top, computed[1].top)) << "nearer the staff";
        GetGState().EndDrawing();
    }
}

} // namespace expression_drawing_test

namespace expression_drawing_test {

// A dynamic under the upper staff of two staves a brace joins (a piano) stands centred between them; under two
// staves joined by a plain bracket it stays at the dynamics' place under the upper staff.
TEST_F(ExpressionDrawingTest, ADynamicOfAGrandStaffStandsCentredBetweenItsStaves) {
    constexpr int16_t kGrandPiano = 31;
    float centres[2] = {};
    const int16_t brackets[2] = {BracketKind::Piano, BracketKind::Plain};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(brackets[i]);
        TearDown();
        SetUp();
        ScoreBuilder b;
        QuarterNotes(b, 2, 1);
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 2;
        group.bracket.id = brackets[i];
        ASSERT_TRUE(group.Save(1, kScoreIUList));
        DefineText(kGrandPiano, u"^fontMus(Engraver Font Set,0)^size(24)p", ExprPositioning::kEntryAnchor, 1,
                   ExprPositioning::kBelowStaffOrEntries);
        int16_t words[kExprDefWords] = {};
        ASSERT_GT(LoadOtherWords(OtherTag::TextExprDef, kGrandPiano, words, kExprDefWords), 0);
        words[kExprDefCategoryWord] = 1;
        SaveOtherWords(OtherTag::TextExprDef, kGrandPiano, words, kExprDefWords);
        Assign(1, kGrandPiano, 1, QUARTER);
        RespaceDocument();
        BeginBitmap(96);
        DrawAndDump(1);
        const Expression_Object* piano = FindDrawn(1, kGrandPiano);
        ASSERT_TRUE(piano);
        ASSERT_FALSE(GetCurrentReportTable().systems.empty());
        const StaffSystemInfo& system = GetCurrentReportTable().systems.front();
        const float upperBottom = static_cast<float>(system.StaffTop(0) - kStaffHeight);
        const float lowerTop = static_cast<float>(system.StaffTop(1));
        centres[i] = (piano->bounds.top + piano->bounds.bottom) / 2;
        if (i == 0) {
            EXPECT_NEAR(centres[i], (upperBottom + lowerTop) / 2, 2)
                << "between " << upperBottom << " and " << lowerTop;
        }
        GetGState().EndDrawing();
    }
    EXPECT_GT(centres[1], centres[0] + 12) << "the plain bracket's dynamic stays under the upper staff";
}

} // namespace expression_drawing_test

namespace expression_drawing_test {

// A mark under high notes whose stems and tuplet bracket reach down under the staff stands under the bracket and
// its number, not on them.
TEST_F(ExpressionDrawingTest, AMarkStandsClearOfATupletsBracket) {
    constexpr int16_t kUnderTheTriplet = 32;
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    std::vector<EntrySpec> entries = {Note(QUARTER, {128}), Note(QUARTER, {144}), Note(QUARTER, {128}),
                                      Note(QUARTER, {64})};
    entries[0].flags |= EntryFlag::TupletStart | EntryDrawBits::BeamStart;
    std::vector<int32_t> run = StoreEntryRun(entries);
    TupletDef triplet;
    triplet.tupNum = 3, triplet.tupSymDur = QUARTER, triplet.refNum = 2, triplet.refDur = QUARTER;
    ASSERT_GE(triplet.Append(run[0]), 0);
    StoreFrame(1, 1, 0, run);
    DefineText(kUnderTheTriplet, u"^fontMus(Engraver Font Set,0)^size(24)f", ExprPositioning::kEntryAnchor, 1,
               ExprPositioning::kBelowStaffOrEntries);
    Assign(1, kUnderTheTriplet, 1, QUARTER);
    RespaceDocument();
    BeginBitmap(96);
    DISPLIST list;
    RecordPage(list, 1);
    EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
    const Expression_Object* forte = FindDrawn(1, kUnderTheTriplet);
    ASSERT_TRUE(forte);
    ASSERT_EQ(GetCurrentReportTable().multiPoint.tuplets.size(), 1u);
    EXPECT_LT(forte->bounds.top, GetCurrentReportTable().multiPoint.tuplets.front().bounds.bottom);
    GetGState().EndDrawing();
}

// A long marking centred under the first note of a measure would reach back over the barline before it: it moves
// right to clear the barline; under a later note it stays centred on it.
TEST_F(ExpressionDrawingTest, AMarkOnAMeasuresFirstNoteStandsClearOfTheBarlineBeforeIt) {
    constexpr int16_t kLong = 33;
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    for (int16_t m = 1; m <= 2; ++m)
        b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {16})});
    DefineText(kLong, u"sempre fortissimo", ExprPositioning::kEntryCentre, ExprPositioning::kJustifyCentre,
               ExprPositioning::kBelowStaffOrEntries);
    Assign(2, kLong, 1, 0);
    Assign(1, kLong, 1, QUARTER * 2);
    RespaceDocument();
    BeginBitmap(96);
    DISPLIST list;
    RecordPage(list, 1);
    EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
    const Expression_Object* first = FindDrawn(2, kLong);
    const Expression_Object* inside = FindDrawn(1, kLong);
    ASSERT_TRUE(first && inside);
    // The barline between the measures: the mark under the first note of the second starts half a space after it;
    // the one inside the first measure is centred on its note, well inside.
    float barline = 0;
    for (const DrawnBox& box : DrawnBoxesOf(list))
        if (box.kind == ObjectKind::Barline && box.right > inside->bounds.right && box.left < first->bounds.right)
            barline = std::max(barline, box.right);
    ASSERT_GT(barline, 0);
    EXPECT_GE(first->bounds.left, barline);
    EXPECT_LT(first->bounds.left, barline + 24);
    EXPECT_GT(inside->bounds.left, 0);
    GetGState().EndDrawing();
}

} // namespace expression_drawing_test
