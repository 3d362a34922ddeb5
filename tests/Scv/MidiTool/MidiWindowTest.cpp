// The MIDI window's graph: time spans made by clicks and drags, the scales of the views and how far their rulers
// scroll, and the key-velocity stems of the notes' handles.

#include "Scv/MidiTool/MidiToolState.h"
#include "Scv/MidiTool/MidiWindowItems.h"

#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Util/CommandIds.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Covers the MIDI window from the mouse to the drawn graph and back to musical time. Time spans
// are started and dragged, then shown as text by Spans; the scale functions turn keys, tempi and
// velocities into y; BuildMidiGraph turns a handle list into marks, which the hit tests search.
// The last fixture builds a handle list by hand and asks the selection functions for entries,
// measures, offsets and durations, so its tests refer to handles by their index in that list.
std::string Spans(const MidiTimeSpans& spans) {
    std::string out;
    // Unused slots are left out, but a span whose edges coincide is not empty: a plain click at
    // 300 shows as 300-300.
    for (const MIDITIMESPAN& s : spans)
        if (!s.IsEmpty())
            out += (out.empty() ? "" : " ") + std::to_string(s.left) + "-" + std::to_string(s.right);
    return out;
}

TEST(MidiTimeSpanTest, ClicksAndDragsMakeSortedSpansThatSwallowTheirNeighbours) {
    MidiTimeSpans spans{};
    bool right = true;
    int index = StartMidiTimeSpan(spans, 100, false);
    // The index and the right flag carry the drag from one call to the next: a drag may renumber
    // the span when it swallows a neighbour, and it clears the flag when it passes the fixed edge.
    index = DragMidiTimeSpan(spans, index, right, 150);
    EXPECT_EQ(Spans(spans), "100-150");
    // With Shift a second span left of the first goes before it.
    right = true;
    index = StartMidiTimeSpan(spans, 40, true);
    EXPECT_EQ(index, 0);
    index = DragMidiTimeSpan(spans, index, right, 60);
    EXPECT_EQ(Spans(spans), "40-60 100-150");
    // Pulled left past its left edge the drag moves the left edge; reaching the previous span swallows it.
    right = true;
    index = StartMidiTimeSpan(spans, 200, true);
    index = DragMidiTimeSpan(spans, index, right, 180);
    EXPECT_FALSE(right);
    EXPECT_EQ(Spans(spans), "40-60 100-150 180-200");
    // The swallowed span does not widen the one being dragged: 100-150 disappears whole and the
    // left edge stays at the mouse, 140 and not 100. With one span fewer before it, the dragged
    // span moves from index 2 to 1.
    index = DragMidiTimeSpan(spans, index, right, 140);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Spans(spans), "40-60 140-200");
    // Dragged right over the next span, the span takes it in.
    right = true;
    index = StartMidiTimeSpan(spans, 50, true);
    EXPECT_EQ(Spans(spans), "40-50 140-200") << "a click inside a span cuts it back";
    // The same holds to the right: 140-200 is taken in, yet the right edge stays at 145.
    index = DragMidiTimeSpan(spans, index, right, 145);
    EXPECT_EQ(Spans(spans), "40-145");
    // A click without Shift starts over.
    StartMidiTimeSpan(spans, 300, false);
    EXPECT_EQ(Spans(spans), "300-300");
}

TEST(MidiTimeSpanTest, AFullSetOfSpansLosesItsLastForANewOne) {
    MidiTimeSpans spans{};
    for (int i = 0; i < kMidiTimeSpanCount; ++i)
        spans[i] = MIDITIMESPAN{100 + 10 * i, 105 + 10 * i};
    // The new span sorts to the front and moves the others up a slot, so the last slot now holds
    // what stood in the one before it.
    EXPECT_EQ(StartMidiTimeSpan(spans, 50, true), 0);
    EXPECT_EQ(spans[0].left, 50);
    EXPECT_EQ(spans[1].left, 100);
    EXPECT_EQ(spans[kMidiTimeSpanCount - 1].left, 100 + 10 * (kMidiTimeSpanCount - 2));
    EXPECT_EQ(StartMidiTimeSpan(spans, 1000, true), -1) << "beyond the last slot nothing starts";
}

TEST(MidiGraphScaleTest, ViewsPlaceTheirValuesAndRulersStopAtTheirEnds) {
    EXPECT_EQ(MidiKeyY(200, 60), 200);
    // Key 60 sits on the origin, so key 72 is 12 * 2 = 24 pixels above it. Tempo 120 does the same
    // for its view: 100 lies 20 * 2 = 40 pixels below.
    EXPECT_EQ(MidiKeyY(200, 72), 176) << "two pixels a semitone, up";
    EXPECT_EQ(MidiTempoY(300, 120), 300);
    EXPECT_EQ(MidiTempoY(300, 100), 340);
    struct Velocity {
        int32_t velocity, y;
    } velocities[] = {{127, 10}, {0, 137}, {200, 10}, {-5, 137}};
    // The 127 pixels from 10 to 137 give one pixel a velocity step, and values outside 0 to 127
    // are held at the ends.
    for (const Velocity& v : velocities)
        EXPECT_EQ(MidiVelocityY(10, 137, v.velocity), v.y) << v.velocity;
    // Key 127 no higher than the ruler's top, key 0 no lower than its bottom; tempi 500 and 0 likewise.
    EXPECT_EQ(ClampMidiNoteOrigin(1000, 200), 136);
    EXPECT_EQ(ClampMidiNoteOrigin(-1000, 200), 80);
    EXPECT_EQ(ClampMidiNoteOrigin(100, 200), 100);
    EXPECT_EQ(ClampMidiTempoOrigin(5000, 200), 760);
    EXPECT_EQ(ClampMidiTempoOrigin(-5000, 200), -40);
    // At this height the two limits cross: the top allows 136 at most and the bottom asks for 280
    // at least. The bottom wins.
    EXPECT_EQ(ClampMidiNoteOrigin(0, 400), 280) << "a ruler taller than the keys keeps key 0 at its bottom";
}

TEST(MidiGraphScaleTest, TheDebugOptionWritesEachEventsKindAndValues) {
    struct Case {
        MidiExprs datum;
        const char* text;
    } cases[] = {
        {{0, 0xB0, 7, 100}, " CNTL (176:7:100)"},
        // A program change carries its patch: the patch type and program, then the bank's MSB and LSB.
        {{0, 0xC1, 0x0105, 0x0203}, " PC (PT1:MSB2:LSB3:PC5)"},
        {{0, 0xD0, 64, 0}, " PRES (208:64:0)"},
        {{0, 0xE0, 0, 64}, " PW (LSB0:MSB64:=0)"},
        {{0, 0xE0, 127, 127}, " PW (LSB127:MSB127:=8191)"},
        {{0, 0xE0, 0, 0}, " PW (LSB0:MSB0:=-8192)"},
        {{0, 0x90, 60, 90}, " ??? (144:60:90)"},
    };
    // The kind comes from the status without its channel, as 0xC1 shows. A pitch wheel value is
    // MSB * 128 + LSB - 8192, so 127 and 127 give 16383 - 8192 = 8191.
    for (const Case& c : cases)
        EXPECT_EQ(MidiDatumAnnotation(c.datum), c.text) << c.text;
    // Tempi are held in hundredths, and the fraction keeps its leading zero: 6005 is 60.05.
    EXPECT_EQ(MidiTempoAnnotation(12050), " TMP (120.50)");
    EXPECT_EQ(MidiTempoAnnotation(6005), " TMP (60.05)");
    EXPECT_FALSE(ShowMidiDataAsText()) << "off until the debug menu turns it on";
}

class MidiGraphTest : public ScoreTest {};

TEST_F(MidiGraphTest, KeyVelocityStemsStandAtTheirNotesAndAChordsSideBySide) {
    ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, {Note(QUARTER, {0, 4}), Note(QUARTER)});
    const TGRAF graph = LoadedLayer(1, 1, 0);
    SelectionHandleList list;
    // A handle names its note by entry number and note ID, which is how the graph finds the
    // performance data saved for it below.
    auto note = [&](const TENTRY& entry, int n, int32_t x, bool selected) {
        const int h = list.AddHandles(1);
        list[h].kind = MidiHandleKind::kNote;
        list[h].SetItemKey(entry.entnum);
        list[h].subKey = static_cast<int16_t>(entry.notes[n].GetNoteID());
        list[h].x = x;
        list[h].selected = selected;
    };
    note(graph.entries[0], 0, 40, false);
    note(graph.entries[0], 1, 40, true);
    note(graph.entries[1], 0, 90, false);
    PERFDATA loud;
    // The record is tied to one note of the entry through its ID, so the ID must be set before
    // saving.
    loud.noteId = static_cast<int16_t>(graph.entries[1].notes[0].GetNoteID());
    loud.velocityOffset = 100;
    ASSERT_TRUE(loud.Save(graph.entries[1].entnum));

    MidiToolState state;
    state.view = kCmdMIDIToolKeyVelocities;
    MidiGraphFrame frame;
    frame.drawOrigin = POINT{10, 0};
    frame.graphOffset = 20;
    frame.plotTop = 0;
    frame.bottom = 127;
    const int32_t base = GetBaseKeyVelocity();
    const std::string baseY = std::to_string(127 - base);
    const MidiGraphMarks marks = BuildMidiGraph(list, state, frame);
    // A stem's x is the handle's x less the draw origin, 40 - 10 = 30, and the chord's second note
    // stands 2 pixels further right. The last number on each line is the index of the handle,
    // which the hit tests return.
    EXPECT_EQ(DumpMidiGraphMarks(marks), "line 30 " + baseY + " 30 127 #000000 0\n" + "dotted 32 " + baseY +
                                             " 32 127 #0000ff 1\n" + "line 80 0 80 127 #000000 2\n")
        << "the selected note red and dotted; an offset past 127 drawn at the top";
    // The point lies one pixel from both stems of the chord, and the first of them is taken.
    EXPECT_EQ(MidiGraphHitAt(marks, state.view, POINT{31, 126}), 0);
    EXPECT_EQ(MidiGraphHitAt(marks, state.view, POINT{80, 5}), 2);
    EXPECT_EQ(MidiGraphHitAt(marks, state.view, POINT{80, -1}), -1) << "above the stem's top";
    EXPECT_EQ(MidiGraphHitsIn(marks, state.view, RECT{0, 0, 35, 127}), (std::vector<int>{0, 1}));

    state.showSelectedOnly = true;
    // The remaining stem keeps its place at 32 and its handle index 1, although the chord's other
    // note is no longer drawn.
    EXPECT_EQ(DumpMidiGraphMarks(BuildMidiGraph(list, state, frame)), "dotted 32 " + baseY + " 32 127 #0000ff 1\n");
}

} // namespace

// A line of two 4/4 measures 400 pixels wide: measure 1 with notes at beats 1 and 2, measure 2 with one at beat 3.
class MidiSelectionDataTest : public ScoreTest {
protected:
    // The order of the calls fixes the indexes used in the tests: 0 is measure 1, 1 and 2 are its
    // notes, 3 is measure 2 and 4 is its note. A measure's handle has to come before those of its
    // notes.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder()
            .Measures(2)
            .Staff(1)
            .Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Rest(HALF)})
            .Layer(1, 2, 0, {Rest(HALF), Note(QUARTER), Rest(QUARTER)});
        first = LoadedLayer(1, 1, 0);
        second = LoadedLayer(1, 2, 0);
        AddMeasure(1, 0, 400);
        AddNote(first.entries[0]);
        AddNote(first.entries[1]);
        AddMeasure(2, 400, 800);
        AddNote(second.entries[1]);
    }
    // The first two values are the measure's left and right edges. At 400 pixels for four
    // quarters, a quarter is 100 pixels wide.
    void AddMeasure(int16_t measure, int32_t left, int32_t right) {
        const int h = list.AddHandle(1, measure, MidiHandleKind::kMeasure, 0, 0);
        list[h].values[0] = left;
        list[h].values[1] = right;
        list[h].values[2] = -1;
        list[h].visible = true;
    }
    // The first value is where the note starts within its measure, not on the line, so handle 4
    // holds a half although it lies six quarters into the line.
    void AddNote(const TENTRY& entry) {
        const int h = list.AddHandles(1);
        list[h].kind = MidiHandleKind::kNote;
        list[h].SetItemKey(entry.entnum);
        list[h].subKey = static_cast<int16_t>(entry.notes[0].GetNoteID());
        list[h].keys[2] = 60;
        list[h].values[0] = entry.elldur;
        list[h].values[1] = entry.actdur;
        list[h].visible = true;
    }
    void Select(std::initializer_list<int> handles) {
        list.DeselectAllHandles();
        for (int h : handles)
            list[h].selected = true;
    }
    // The ASSERT leaves only this helper when the save fails; the calling test records the failure
    // but runs on.
    void Offsets(int handle, int16_t start, int16_t stop, int16_t velocity) {
        PERFDATA r;
        r.noteId = list[handle].subKey;
        r.startOffset = start;
        r.stopOffset = stop;
        r.velocityOffset = velocity;
        ASSERT_TRUE(r.Save(list[handle].GetItemKey()));
    }
    TGRAF first, second;
    SelectionHandleList list;
};

TEST_F(MidiSelectionDataTest, ANoteHandleGivesItsEntryNoteAndKey) {
    int32_t entry = 0;
    int16_t noteId = 0;
    uint8_t key = 0;
    ASSERT_TRUE(GetNoteSelectionData(list[1], entry, noteId, &key));
    EXPECT_EQ(entry, first.entries[0].entnum);
    EXPECT_EQ(noteId, static_cast<int16_t>(first.entries[0].notes[0].GetNoteID()));
    EXPECT_EQ(key, 60);
    // The key pointer may be left out, as it is here.
    EXPECT_FALSE(GetNoteSelectionData(list[0], entry, noteId)) << "a measure handle";
}

TEST_F(MidiSelectionDataTest, FindMeasureHandleSearchesForwardAndTellsOfSelectedNotes) {
    Select({2});
    struct Case {
        int16_t measure;
        int from;
        bool found;
        int index;
    } cases[] = {{1, -1, true, 0}, {2, 0, false, 3}, {2, 99, false, 3}, {1, 1, false, -1}, {3, 0, false, -1}};
    for (const Case& c : cases) {
        // The index goes in as the place to search from and comes out as the measure's handle, or
        // -1. The result tells whether that measure has a selected note, so false with index 3
        // still means found. A start past the end, such as 99, searches from the beginning.
        int index = c.from;
        EXPECT_EQ(FindMeasureHandle(list, c.measure, index), c.found) << c.measure << " from " << c.from;
        EXPECT_EQ(index, c.index) << c.measure << " from " << c.from;
    }
    int32_t regionStart = -1;
    const SCVREGION none = MidiSelectedNotesRegion(list, regionStart);
    EXPECT_TRUE(none.IsEmpty()) << "no drawn staff-measure to take the region from";
}

TEST_F(MidiSelectionDataTest, SelectedNotesSpanRunsFromTheFirstToTheLastOnTheLine) {
    int32_t origin = -1;
    EXPECT_EQ(GetSelectedNotesSpan(list, origin, 1), 1);
    EXPECT_EQ(origin, 0) << "no note selected";
    Select({2});
    EXPECT_EQ(GetSelectedNotesSpan(list, origin, 1), 0) << "a single note";
    EXPECT_EQ(origin, QUARTER);
    Select({1, 2, 4});
    // The span runs to the start of the last note, not to its end: one whole measure plus the half
    // rest before handle 4.
    EXPECT_EQ(GetSelectedNotesSpan(list, origin, 1), 4 * QUARTER + HALF);
    EXPECT_EQ(origin, 0);
}

TEST_F(MidiSelectionDataTest, CommonOffsetsHoldOnlyWhileTheComparedValuesAgree) {
    Offsets(1, 10, 20, 5);
    Offsets(2, 10, 30, 5);
    Select({1, 2});
    int16_t v1 = -1, v2 = -1;
    // The stop offsets differ, 20 against 30, but are not compared until their bit is set as well.
    ASSERT_TRUE(GetCommonNoteOffsets(list, MidiNoteTarget::kStart, v1, v2));
    EXPECT_EQ(v1, 10);
    EXPECT_EQ(v2, -1) << "the stop offset is not written without its bit";
    EXPECT_FALSE(GetCommonNoteOffsets(list, MidiNoteTarget::kStart | MidiNoteTarget::kStop, v1, v2));
    // Velocity comes back in the first value, the one that held the start offset before.
    ASSERT_TRUE(GetCommonNoteOffsets(list, MidiNoteTarget::kVelocity, v1, v2));
    EXPECT_EQ(v1, 5);
    Select({1, 2, 4});
    EXPECT_FALSE(GetCommonNoteOffsets(list, MidiNoteTarget::kVelocity, v1, v2)) << "a note without a record: 0";
    Select({});
    EXPECT_FALSE(GetCommonNoteOffsets(list, MidiNoteTarget::kVelocity, v1, v2));
}

TEST_F(MidiSelectionDataTest, TimeSpansAreMeasuredWhereTheyStartAndEnd) {
    struct Case {
        std::vector<MIDITIMESPAN> spans;
        int32_t first, length;
    } cases[] = {
        {{}, 0, 1},
        {{{100, 300}}, QUARTER, HALF},
        {{{300, 600}}, 3 * QUARTER, 3 * QUARTER},
        {{{50, 100}, {500, 700}}, QUARTER / 2, 7 * QUARTER - QUARTER / 2},
        // A span past the line's end stops at the last measure's right edge.
        {{{700, 900}}, 7 * QUARTER, QUARTER},
    };
    for (const Case& c : cases) {
        // Slots that the case does not fill stay empty; with none filled the result is start 0 and
        // length 1, as for an empty note selection.
        MidiTimeSpans spans{};
        std::copy(c.spans.begin(), c.spans.end(), spans.begin());
        int32_t start = -1;
        // Pixels become durations through the measure under each edge: 50 to 700 runs from half a
        // quarter to seven quarters, the gap between the two spans included. In the last case 900
        // is cut to 800, leaving one quarter.
        EXPECT_EQ(GetTimeSpansSpan(list, spans, kMidiTimeSpanCount, start, 1, 0), c.length) << c.first;
        EXPECT_EQ(start, c.first);
    }
    MidiTimeSpans spans{};
    spans[0] = MIDITIMESPAN{50, 100};
    spans[1] = MIDITIMESPAN{500, 700};
    int32_t start = -1;
    EXPECT_EQ(GetTimeSpansSpan(list, spans, 1, start, 1, 0), QUARTER / 2) << "only the first span counted";
}
