// The changes the smart-shape trackers make: a control-point or opening drag from the adjustment at the press, the
// freeze of a slur's control values as they are drawn, the crossing of the ends (types and adjustments), the marking of
// a manual adjustment, the level mode of an end drag, and the next note that the end of an undragged shape attaches to.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"
#include "Scv/SmartShapes/SmartShapeAutoAttach.h"
#include "Scv/SmartShapes/SmartShapeDragAdjustments.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace smart_shape_trackers_test {

// Runs the arithmetic and state changes behind smart-shape drags on hand-built adjustments, shapes
// and entry reports, with no tool or window set up. Most tests walk a table: each row fills a
// small input record, one function is called, and the outcome is compared with the row, with a
// label or input value printed on failure. The freeze test goes further and feeds its result back
// through a draw context, so that storing and drawing must agree. Order matters in two places: the
// crossing test swaps the same state twice in a row, and the auto-attach search must be given its
// entries in score order.
SmartShapeCtlAdj Adj(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t flags = 0) {
    SmartShapeCtlAdj a;
    a.x1 = x1, a.y1 = y1, a.x2 = x2, a.y2 = y2, a.ctlFlags = flags;
    return a;
}

// Compares the flags as well as the four coordinates, so a drag that moves the right values but
// disturbs ctlFlags fails too. The checks are non-fatal, so one run reports every field that
// differs.
void ExpectAdj(const SmartShapeCtlAdj& a, const SmartShapeCtlAdj& b, const char* what) {
    EXPECT_EQ(a.x1, b.x1) << what;
    EXPECT_EQ(a.y1, b.y1) << what;
    EXPECT_EQ(a.x2, b.x2) << what;
    EXPECT_EQ(a.y2, b.y2) << what;
    EXPECT_EQ(a.ctlFlags, b.ctlFlags) << what;
}

// Mirror moves the other point by the opposite x and the same y: dx 10, dy 5 on the first point
// turns -100, 60 into -110, 65. For a slur, x is kept in 2048ths of the chord, so dx 10 on a chord
// of 1024 adds 10 * 2048 / 1024 = 20; with chord 0 the plain 10 is added. The slur shape handle
// moves both points the same way, and the opening handle counts dy twice (50 + 2 * 10 = 70).
TEST(SmartShapeTrackersTest, AControlDragMovesTheValuesOfItsHandleFromThePress) {
    struct Case {
        const char* what;
        int16_t handle;
        bool x, y, mirror, slur;
        int32_t chord, dx, dy;
        SmartShapeCtlAdj result;
    };
    // All four coordinates differ, so a value written to the wrong field shows up. The flags
    // 0x4200 are expected back unchanged in every row: a control drag moves values only.
    const SmartShapeCtlAdj start = Adj(100, 50, -100, 60, 0x4200);
    const Case cases[] = {
        {"first point", SmartShapeHandleNumber::Control1, true, true, false, false, 0, 10, 5,
         Adj(110, 55, -100, 60, 0x4200)},
        {"first point with Alt", SmartShapeHandleNumber::Control1, true, true, true, false, 0, 10, 5,
         Adj(110, 55, -110, 65, 0x4200)},
        {"second point with Alt", SmartShapeHandleNumber::Control2, true, true, true, false, 0, -4, 3,
         Adj(104, 53, -104, 63, 0x4200)},
        {"slur x in chord fractions", SmartShapeHandleNumber::Control1, true, true, false, true, 1024, 10, 0,
         Adj(120, 50, -100, 60, 0x4200)},
        {"slur with no chord", SmartShapeHandleNumber::Control1, true, true, false, true, 0, 10, 0,
         Adj(110, 50, -100, 60, 0x4200)},
        {"slur shape handle", SmartShapeHandleNumber::SlurShape, false, true, false, true, 1024, 30, 7,
         Adj(100, 57, -100, 67, 0x4200)},
        {"slur shape handle with Shift", SmartShapeHandleNumber::SlurShape, true, true, false, true, 1024, 30, 7,
         Adj(160, 57, -40, 67, 0x4200)},
        {"opening counted twice", SmartShapeHandleNumber::OpeningLeft, false, true, false, false, 0, 40, 10,
         Adj(100, 70, -100, 60, 0x4200)},
        {"bend peak", SmartShapeHandleNumber::BendPeak, false, true, false, false, 0, 40, -10,
         Adj(100, 40, -100, 50, 0x4200)},
    };
    // The offsets are totals measured from the press, applied to the adjustment held in
    // drag.start, not steps added to the last result.
    for (const Case& c : cases) {
        ControlDrag drag;
        drag.handle = c.handle, drag.xEnabled = c.x, drag.yEnabled = c.y, drag.mirror = c.mirror, drag.slur = c.slur;
        drag.chordLength = c.chord;
        drag.start = start;
        ExpectAdj(ApplyControlDrag(drag, c.dx, c.dy), c.result, c.what);
    }
}

// Freezing turns drawn x values into 2048ths of the span and leaves y as it is. A level chord of
// 1000 gives 250 * 2048 / 1000 = 512. Spanned by distance, the chord 1000 across and 500 up is
// sqrt(1000² + 500²) = 1118 long, so the same 250 becomes 458. With start and end on one point the
// span is 0 and the values are stored undivided.
TEST(SmartShapeTrackersTest, AFrozenSlurIsDrawnWithTheControlValuesItHadBeforeTheFreeze) {
    struct Case {
        const char* what;
        bool byDistance;
        EPOINT start, end;
        int32_t ctl[4];
        int32_t span;
        SmartShapeCtlAdj adj;
    };
    const Case cases[] = {
        {"level chord", false, {0, 0}, {1000, 0}, {250, 100, -250, 100}, 1000, Adj(512, 100, -512, 100)},
        {"chord going up, spanned across",
         false,
         {0, 0},
         {1000, 500},
         {250, 80, -250, 80},
         1000,
         Adj(512, 80, -512, 80)},
        {"chord going up, spanned along it",
         true,
         {0, 0},
         {1000, 500},
         {250, 80, -250, 80},
         1118,
         Adj(458, 80, -458, 80)},
        {"no span", true, {10, 10}, {10, 10}, {10, 20, -5, 30}, 0, Adj(10, 20, -5, 30)},
    };
    for (const Case& c : cases) {
        SmartShape shape;
        shape.InitForType(SmartShapeType::SlurAuto, 0);
        // The flag is set or cleared explicitly, so a row doesn't depend on what InitForType
        // chooses for a new slur.
        shape.flags =
            c.byDistance ? shape.flags | SmartShapeFlag::SpanByDistance : shape.flags & ~SmartShapeFlag::SpanByDistance;
        SmartShapeSegmentPoints drawn;
        drawn.start.x = c.start.x, drawn.start.y = c.start.y, drawn.end.x = c.end.x, drawn.end.y = c.end.y;
        std::copy(std::begin(c.ctl), std::end(c.ctl), drawn.ctl);
        const FrozenSlurControls frozen = FreezeSlurControls(shape, drawn);
        EXPECT_EQ(frozen.chordLength, c.span) << c.what;
        ExpectAdj(frozen.adj, c.adj, c.what);
        // Drawn from the stored adjustment, the slur has the control values it had.
        shape.singleCtlAdj = frozen.adj;
        std::unique_ptr<SSDRAWCONTEXT> context = CreateDrawContext(shape);
        ASSERT_NE(context, nullptr);
        // The frozen values get their flags marked before they are read back, as a manual
        // adjustment would.
        MarkAdjustmentSet(shape.singleCtlAdj.ctlFlags, context.get(), -1);
        SmartShapeSegmentPoints again = drawn;
        GetCtlAdjForSegment(shape, SSSegmentKind::Whole, nullptr, *context, again);
        // One unit of slack allows for rounding on both conversions: 458 * 1118 / 2048 is about
        // 250.02, not exactly 250.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(again.ctl[i], c.ctl[i], 1) << c.what << " value " << i;
    }
}

TEST(SmartShapeTrackersTest, CrossedEndsTurnHooksAndOpeningsAround) {
    // Every type that changes is listed in both directions, so crossing twice leads back to the
    // first type. Types 0, 11 and 25 stand for those that read the same either way and map to
    // themselves.
    const std::vector<std::pair<int16_t, int16_t>> cases = {{2, 3},   {3, 2},   {6, 32}, {7, 33},  {12, 31}, {13, 30},
                                                            {30, 13}, {31, 12}, {32, 6}, {33, 7},  {34, 35}, {35, 34},
                                                            {36, 37}, {37, 36}, {0, 0},  {11, 11}, {25, 25}};
    for (auto [from, to] : cases)
        EXPECT_EQ(CrossedShapeType(from), to) << from;
}

// The swap takes the state at the press as well as the current one, which is what lets a second
// crossing restore the adjustments exactly.
TEST(SmartShapeTrackersTest, ACrescendoDraggedPastItsStartAndBackGetsItsAdjustmentsBack) {
    SmartShapeEditState initial;
    SmartShape& shape = initial.shape;
    shape.InitForType(SmartShapeType::Crescendo, 0);
    shape.startTerm.measure = 1, shape.startTerm.entryOrPos = 0;
    shape.endTerm.measure = 2, shape.endTerm.entryOrPos = 512;
    shape.singleCtlAdj = Adj(0, 48, 0, 0, 0x4000);
    shape.endTerm.xOffset = 12, shape.endTerm.termFlags = 0x4000;
    shape.startTerm.breakAdj.dx = 7, shape.startTerm.breakAdj.breakFlags = 0x4000;
    // Only activeHandle is checked after each swap: it names the end now under the pointer, which
    // becomes the start end once the ends have crossed.
    initial.grabbedHandle = initial.activeHandle = SmartShapeHandleNumber::EndEnd;

    SmartShapeEditState current = initial;
    // A change made during the drag, before the crossing.
    current.shape.singleCtlAdj.y1 = 96;
    // The opening of 96 set during the drag doesn't survive this call; the check below expects the
    // 48 from the initial state.
    SwapCrossedEnds(current, initial);
    EXPECT_EQ(current.shape.shapeType, SmartShapeType::Decrescendo);
    EXPECT_TRUE(current.shape.HasType());
    EXPECT_EQ(current.activeHandle, SmartShapeHandleNumber::StartEnd);
    EXPECT_EQ(current.shape.startTerm.measure, 2);
    ExpectAdj(current.shape.singleCtlAdj, initial.shape.singleCtlAdj, "the initial opening");

    // Crossing back must return the type, the handle, the end's offset with its flags, and the
    // start's break adjustment to what they were at the press.
    SwapCrossedEnds(current, initial);
    EXPECT_EQ(current.shape.shapeType, SmartShapeType::Crescendo);
    EXPECT_EQ(current.activeHandle, SmartShapeHandleNumber::EndEnd);
    EXPECT_EQ(current.shape.startTerm.measure, 1);
    EXPECT_EQ(current.shape.endTerm.xOffset, 12);
    EXPECT_EQ(current.shape.endTerm.termFlags, 0x4000);
    EXPECT_EQ(current.shape.startTerm.breakAdj.dx, 7);
}

// Marking sets 0x4000 and replaces the recorded placement: 0x0200 for direction 1, 0x0100 for -1,
// neither for 0 or without a context. The old placement and the low bits 0x0017 are dropped while
// 0x8000 is kept, so 0x8217 under direction -1 becomes 0xC100.
TEST(SmartShapeTrackersTest, AManualAdjustmentIsMarkedWithThePlacementItWasMadeUnder) {
    struct Case {
        uint16_t before;
        int32_t direction;
        bool withContext;
        uint16_t after;
    };
    const Case cases[] = {
        {0x0000, 1, true, 0x4200},  {0x0000, -1, true, 0x4100},
        {0x0000, 0, true, 0x4000},  {0x8000 | 0x0200 | 0x0017, -1, true, 0xC100},
        {0x0317, 1, false, 0x4000},
    };
    for (const Case& c : cases) {
        SSDRAWCONTEXT context;
        context.direction = c.direction;
        uint16_t flags = c.before;
        MarkAdjustmentSet(flags, c.withContext ? &context : nullptr, -1);
        EXPECT_EQ(flags, c.after) << std::hex << c.before << " " << c.direction;
    }
}

// Mode 0 is expected for a whole or middle piece and for a horizontal line. A slur's first piece
// gives 1 even with EndHeightFromFarEnd set, while a line's last piece gives 2 with that flag and
// 1 in the row that clears EndHeightMode.
TEST(SmartShapeTrackersTest, TheOpenEndOfAPieceFollowsADraggedEndByTheShapesLevelMode) {
    struct Case {
        int32_t piece;
        int16_t type;
        uint32_t flagsOn, flagsOff;
        int32_t mode;
    };
    const Case cases[] = {
        {SSSegmentKind::Whole, SmartShapeType::SlurAuto, 0, 0, 0},
        {SSSegmentKind::First, SmartShapeType::SlurAuto, 0, 0, 1},
        {SSSegmentKind::Last, SmartShapeType::SolidLine, 0, 0, 2},
        {SSSegmentKind::Last, SmartShapeType::SolidLine, 0, SmartShapeFlag::EndHeightMode, 1},
        {SSSegmentKind::First, SmartShapeType::SolidLine, SmartShapeFlag::Horizontal, 0, 0},
        {SSSegmentKind::Middle, SmartShapeType::SolidLine, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SmartShapeEditState state;
        state.shape.InitForType(c.type, 0);
        // Horizontal is cleared first, whatever the type starts with, so only a row that asks for
        // it gets it.
        state.shape.flags = (state.shape.flags & ~(SmartShapeFlag::Horizontal | c.flagsOff)) | c.flagsOn;
        // Skipped for the row that clears EndHeightMode, which would otherwise have a height mode
        // put back, and for the horizontal row.
        if (!(c.flagsOff & SmartShapeFlag::EndHeightMode) && !(c.flagsOn & SmartShapeFlag::Horizontal))
            state.shape.flags |= SmartShapeFlag::EndHeightFromFarEnd;
        state.pieceKind = c.piece;
        EXPECT_EQ(EndDragLevelMode(state), c.mode) << c.piece << " " << c.type;
    }
}

// A rest is made by passing false and no ids: its flags are 0 and its note count is 0. Ids are
// stored in the order given, and that order is the chord index the auto-attach search uses.
ENTREPORT Entry(int32_t number, bool note, std::vector<int16_t> noteIds = {}) {
    ENTREPORT e;
    e.entryNumber = number;
    e.entryFlags = note ? EntryFlag::Note : 0;
    e.noteCount = static_cast<int16_t>(noteIds.size());
    for (size_t i = 0; i < noteIds.size(); ++i)
        e.notes[i].noteId = noteIds[i];
    return e;
}

// Visit answers true to go on and false once the end is found. The chord note is matched by index,
// not id, and held to the last note there is: index 2 on the two-note entry 7 gives id 12. A start
// note id of 0 means attachment to the entry as a whole, and the resulting note id stays 0.
TEST(SmartShapeAutoAttachTest, TheEndGoesToTheNextNoteSkippingRestsAndTakesTheChordNoteOfTheStart) {
    struct Case {
        const char* what;
        int16_t startNoteId, startNoteIndex;
        int32_t entry;
        int16_t measure, noteId;
    };
    const Case cases[] = {
        {"entry-attached", 0, 0, 7, 2, 0},
        {"third note of a chord to the last of two", 3, 2, 7, 2, 12},
        {"first note of a chord", 1, 0, 7, 2, 11},
    };
    for (const Case& c : cases) {
        // The search keeps its progress and result in this record, so each row starts with a fresh
        // one.
        AUTO_ATTACH_DATA data;
        data.startEntry = 5;
        data.startNoteId = c.startNoteId;
        data.startNoteIndex = c.startNoteIndex;
        const std::vector<std::pair<ENTREPORT, int>> walk = {{Entry(4, true, {1}), 1},
                                                             {Entry(5, true, {1, 2, 3}), 1},
                                                             {Entry(6, false), 1},
                                                             {Entry(7, true, {11, 12}), 2},
                                                             {Entry(8, true, {1}), 2}};
        size_t visited = 0;
        for (const auto& [report, measure] : walk) {
            ++visited;
            if (!data.Visit(report, measure))
                break;
        }
        // Four visits: entry 4 lies before the start, 5 is the start, 6 is a rest and 7 ends the
        // search. Entry 8 must not be reached, since it would overwrite or delay the answer.
        EXPECT_EQ(visited, 4u) << c.what;
        EXPECT_EQ(data.resultEntry, c.entry) << c.what;
        EXPECT_EQ(data.resultMeasure, c.measure) << c.what;
        EXPECT_EQ(data.resultNoteId, c.noteId) << c.what;
    }
    // When the start is the last entry, Visit keeps answering true and resultEntry stays 0, which
    // is how a caller can tell that no next note was found.
    AUTO_ATTACH_DATA last;
    last.startEntry = 8;
    EXPECT_TRUE(last.Visit(Entry(7, true, {1}), 2));
    EXPECT_TRUE(last.Visit(Entry(8, true, {1}), 2));
    EXPECT_EQ(last.resultEntry, 0) << "nothing after the last note";
}

// False reports that no end was attached. The call passes null as its second argument, so the
// refusal has to come from the shape itself.
TEST(SmartShapeAutoAttachTest, AMeasureAttachedShapeIsNeverAutoAttached) {
    SmartShape shape;
    shape.InitForType(SmartShapeType::SolidLine, 0);
    EXPECT_FALSE(AutoAttachEnd(shape, nullptr, 1));
}

} // namespace smart_shape_trackers_test
