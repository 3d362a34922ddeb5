#pragma once
// What the MIDI window shows, taken from the drawn page: the staff line it follows (the first staff-measure drawn in
// view, its system), one measure handle per staff-measure of that line and one note handle per note of the current
// layer, all in the handle list of the score view; and the marks that draw one data view of those items in the
// graph and its rulers, the drawn bars and stems kept for the clicks that select them.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Edits/MidiToolFunctions.h"
#include "Scv/MidiTool/MidiToolState.h"

#include <cstdint>
#include <string>
#include <vector>

// The handle kinds: a staff-measure of the line (the barline tag) and a note (the note performance tag).
namespace MidiHandleKind {
inline constexpr int16_t kMeasure = kMeasureHandleKind;
inline constexpr int16_t kNote = 1060;
} // namespace MidiHandleKind

// The staff line shown: a staff in a system, in the instrument list and slot it was drawn from.
struct MidiWindowLine {
    int16_t staff = 0;
    int16_t system = 0;
    uint16_t list = 0;
    int16_t slot = 0;
    bool IsValid() const { return staff > 0; }
    bool operator==(const MidiWindowLine&) const = default;
};

// The staff of the first staff-measure report of a real staff whose band starts in the view (at or below its top).
MidiWindowLine FindMIDIWindowLine();

// The line's handles replace the list's: measure handles (staff, measure, their left and right x from the view
// origin in values 0 and 1, the report index in value 2), each followed by its note handles (item key = entry, sub
// key = note id; keys 0-2 staff, measure, MIDI key; values 0-1 elapsed position and duration), the notes selected
// before staying selected. The measures shown, first and last, are answered through the pointers.
void CollectMIDIWindowHandles(SelectionHandleList& list, const MidiWindowLine& line, int16_t* firstMeasure,
                              int16_t* lastMeasure);
// The selected notes of the list, in list order.
std::vector<MidiNoteRef> SelectedMidiNotes(const SelectionHandleList& list);

// Where the graph lies: the score view's drawing origin and the graph's offset from the score view's left edge
// (score-view x = graph x + offset); the plot from plotTop to bottom; the two ruler origins.
struct MidiGraphFrame {
    POINT drawOrigin{};
    int32_t graphOffset = 0;
    int32_t width = 0;
    int32_t plotTop = 0, bottom = 0;
    int32_t noteOrigin = 0, tempoOrigin = 0;
};

// One drawn mark of a pane: lines (solid or dotted), filled bars, inverted areas and texts; a bar or stem of a note
// names its handle.
struct MidiGraphMark {
    enum Kind { Line, Dotted, Fill, Text };
    Kind kind = Line;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    COLORREF colour = 0;
    int handle = -1;
    std::string text;
};
using MidiGraphMarks = std::vector<MidiGraphMark>;

// The y of a MIDI key (2 pixels a semitone, key 60 at the origin), of a tempo (2 pixels a beat per minute, 120 at
// the origin) and of a key velocity's stem top.
int32_t MidiKeyY(int32_t noteOrigin, int32_t key);
int32_t MidiTempoY(int32_t tempoOrigin, int32_t bpm);
int32_t MidiVelocityY(int32_t plotTop, int32_t bottom, int32_t velocity);
// The ruler origins held where keys 0-127 and tempi 0-500 can be brought into view and no further.
int32_t ClampMidiNoteOrigin(int32_t origin, int32_t rulerHeight);
int32_t ClampMidiTempoOrigin(int32_t origin, int32_t rulerHeight);
// The tempo origin that puts the measure's first tempo change 240 pixels below the ruler's top (held as above); the
// origin as it was when the measure has no change.
int32_t MidiTempoOriginForMeasure(int16_t measure, int32_t origin, int32_t rulerHeight);

// The graph of the state's data view for the handles.
MidiGraphMarks BuildMidiGraph(SelectionHandleList& list, const MidiToolState& state, const MidiGraphFrame& frame);
// The measure ruler: brackets, numbers and beat ticks.
MidiGraphMarks BuildMidiMeasureRuler(SelectionHandleList& list, const MidiGraphFrame& frame);
// The vertical ruler's scale for the view, in a pane of the width and height (the graph's plot from plotTop).
MidiGraphMarks BuildMidiVerticalRuler(const MidiToolState& state, const MidiGraphFrame& frame, int32_t width,
                                      int32_t height, int32_t textHeight);
// The handle of the note mark hit by a graph point: within a pixel of a duration bar, or of a velocity stem at or
// below its top; -1 when none.
int MidiGraphHitAt(const MidiGraphMarks& marks, int32_t view, POINT point);
// The handles of the note marks that reach into the rectangle.
std::vector<int> MidiGraphHitsIn(const MidiGraphMarks& marks, int32_t view, const RECT& rect);
// The marks one a line, for the tests and the robot: kind, coordinates, colour, handle, text.
std::string DumpMidiGraphMarks(const MidiGraphMarks& marks);

// The debug menu's option: every drawn event and tempo change of the graph written beside it as a line of text (its
// measure and position, then its value).
bool ShowMidiDataAsText();
void SetShowMidiDataAsText(bool on);
// The value texts of those lines: a continuous-data event, a tempo in hundredths of a beat per minute.
std::string MidiDatumAnnotation(const MidiExprs& datum);
std::string MidiTempoAnnotation(int32_t hundredths);

// The positions the spans cover on the line, as regions of the shown staff (one per span, in span order) and their
// positions from the first shown measure's start.
struct MidiSpanRegion {
    SCVREGION region;
    int32_t from = 0, to = 0;
};
std::vector<MidiSpanRegion> MidiTimeSpanRegions(SelectionHandleList& list, const MidiTimeSpans& spans,
                                                int32_t drawOriginX);
// The region of the measures whose handles have selected notes (whole measures of the shown line), and where its
// first measure starts on the line (from the first shown measure's start); an empty region when no note is selected.
SCVREGION MidiSelectedNotesRegion(SelectionHandleList& list, int32_t& regionStart);

// A note handle's selection data: its entry, its note id and, when asked, the MIDI key it sounds; false for any other
// handle.
bool GetNoteSelectionData(const SELECTIONS& handle, int32_t& entry, int16_t& noteId, uint8_t* midiKey = nullptr);
// What the selected notes share, walked in handle order: with MidiNoteTarget::kVelocity their velocity offset (value
// 1); otherwise the start offset (value 1), compared under kStart, and the stop offset (value 2, written and compared
// under kStop). False, nothing written, when one differs or no note is selected.
bool GetCommonNoteOffsets(const SelectionHandleList& list, int16_t target, int16_t& value1, int16_t& value2);
// The selected notes on the line, measured with the staff's measures from the first shown measure's start: the
// first position in origin, the distance to the last as the answer; origin 0 and 1 without a selected note.
int32_t GetSelectedNotesSpan(SelectionHandleList& list, int32_t& origin, int16_t staff);
// The first count time spans (score-view x) on the line measured the same way: a span contributes its start in the
// measure it starts in and its end, held to the measure's right edge, in the measure it ends in. The first position
// in first, the distance to the last as the answer; 0 and 1 when no span is marked.
int32_t GetTimeSpansSpan(SelectionHandleList& list, const MidiTimeSpans& spans, int count, int32_t& first,
                         int16_t staff, int32_t drawOriginX);
// From the handle at index on (from the first when it is not valid), the measure's handle: index becomes its index and
// the answer tells whether a selected note handle follows it before the next measure handle. Not found: index -1,
// false.
bool FindMeasureHandle(const SelectionHandleList& list, int16_t measure, int& index);
