// The MIDI window's items from the staff-measure reports of the drawn page, and the marks of its panes. Every x is
// kept from the view's drawing origin in the handles and made a graph x when drawn, so that a scrolled view needs
// no new collection.

#include "Scv/MidiTool/MidiWindowItems.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LocaleValues.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiTool/KeyboardRuler.h"
#include "Scv/Tools/RegionFrames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Colours are 0x00BBGGRR.
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kSelectedRed = 0x0000FF;
constexpr COLORREF kSpanGrey = 0xC0C0C0;
constexpr int32_t kMiddleC = 60;
constexpr int32_t kTempoAtOrigin = 120;
// Both linear scales share this step: two pixels for a semitone in the durations view and two for
// one beat per minute in the tempo view. The clamps and the middle C line of the keyboard strip
// are worked out from it too.
constexpr int32_t kPixelsPerStep = 2;
constexpr int32_t kMaxMidiValue = 127;
// The divisor for bars and ruler marks, one more than the highest value, so that 64 falls exactly
// on half the plot. Velocities are scaled by 127 instead, which puts their maximum on the plot's
// top edge.
constexpr int32_t kMidiValueSpan = 128;
constexpr int32_t kMaxTempo = 500;
constexpr int32_t kChordStemGap = 2;
constexpr int32_t kHundredths = 100;
constexpr int kPitchWheelBits = 7;
constexpr int kKeyNameLength = 16;
// The annotation lines of the debug option: 14 pixels apart, the first 14 below the plot's top.
constexpr int32_t kAnnotationLineStep = 14;

bool showMidiDataAsText = false;
const GlobalReset showMidiDataAsTextReset([] { showMidiDataAsText = false; });

// Handle fields (see CollectMIDIWindowHandles).
constexpr int kLeftValue = 0, kRightValue = 1, kReportValue = 2;
// Indexes into a note handle's keys. Measure handles are read through keyHigh (the staff) and
// keyLow (the measure) instead.
constexpr int kStaffKey = 0, kMeasureKey = 1, kMidiKeyKey = 2;
// These share slots 0 and 1 of values with kLeftValue and kRightValue: a measure handle keeps x
// coordinates there, a note handle its position in the measure and its notated length. Check the
// handle's kind before reading either.
constexpr int kElapsedValue = 0, kDurationValue = 1;

bool MidiIsMeasureHandle(const SELECTIONS& h) {
    return h.kind == MidiHandleKind::kMeasure;
}
bool MidiIsNoteHandle(const SELECTIONS& h) {
    return h.kind == MidiHandleKind::kNote;
}

// The handles in use up to the end of the list's used part.
template <typename Visit> void MidiForEachHandle(SelectionHandleList& list, Visit visit) {
    // A kind of 0 ends the used part of the list even when GetCount is larger. Hidden handles are
    // passed over but still counted, so the index given to visit is the handle's true index in the
    // list and can be stored in a mark.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i)
        if (list[i].visible)
            visit(i, list[i]);
}

// At least 1, because the result is used as a divisor and summed into running positions along the
// line.
int32_t MidiMeasureDuration(int16_t staff, int16_t measure) {
    return std::max(1, GetStaffTimeSig(staff, measure).GetMeasureDuration());
}

// The staff-measure report a measure handle was made from, looked up again when the table changed under it.
bool MidiFrameOf(const SELECTIONS& h, IMTRACKER& frame) {
    // The stored index is a shortcut and may point at another report once the table has been
    // rebuilt. It is accepted when staff and measure still match; otherwise the report is searched
    // by those two keys.
    const int32_t index = h.values[kReportValue];
    if (GetIMTReport(index, &frame) && frame.staff == static_cast<uint16_t>(h.keyHigh) && frame.measure == h.keyLow)
        return true;
    return FindIMTReport(h.keyHigh, h.keyLow, &frame) >= 0;
}

// The score-view x of a position of the measure; outside the measure the position runs on at the measure's mean
// rate, so that moved starts and stops still show where they sound.
int32_t MidiPositionToViewX(const IMTRACKER& frame, int32_t left, int32_t right, int32_t duration, int32_t position) {
    // Inside the measure the drawn spacing decides; beyond it the mean rate does. With left 100,
    // right 300, duration 1000 and position 1250, the excess of 250 gives 250 * 200 / 1000 = 50
    // pixels past the x of position 1000. The product is taken in 64 bits so that it cannot
    // overflow before the division.
    if (position >= 0 && position <= duration)
        return left + StaffMeasurePositionToX(frame, position);
    const int32_t edge =
        position < 0 ? left + StaffMeasurePositionToX(frame, 0) : left + StaffMeasurePositionToX(frame, duration);
    const int32_t beyond = position < 0 ? position : position - duration;
    return edge + static_cast<int32_t>(static_cast<int64_t>(beyond) * (right - left) / std::max(1, duration));
}

// Where one measure handle lies, in both coordinate systems: viewLeft and viewRight are score-view
// x, as the position conversion needs them, left and right are graph x, as the marks need them.
// While loaded is false, frame holds nothing usable and GraphX puts every position at left.
struct MidiMeasureGeometry {
    IMTRACKER frame;
    bool loaded = false;
    int16_t staff = 0, measure = 0;
    int32_t left = 0, right = 0; // graph x
    int32_t viewLeft = 0, viewRight = 0;
    int32_t duration = 1;
    int32_t GraphX(const MidiGraphFrame& f, int32_t position) const {
        if (!loaded)
            return left;
        return MidiPositionToViewX(frame, viewLeft, viewRight, duration, position) - f.graphOffset;
    }
};

MidiMeasureGeometry MidiGeometryOf(const SELECTIONS& h, const MidiGraphFrame& f) {
    MidiMeasureGeometry g;
    g.staff = h.keyHigh;
    g.measure = h.keyLow;
    // The handle's x values count from the drawing origin. Adding the origin gives score-view x,
    // and taking off graphOffset gives graph x: a stored 40 with an origin of 10 and an offset of
    // 30 becomes view x 50 and graph x 20.
    g.viewLeft = h.values[kLeftValue] + f.drawOrigin.x;
    g.viewRight = h.values[kRightValue] + f.drawOrigin.x;
    g.left = g.viewLeft - f.graphOffset;
    g.right = g.viewRight - f.graphOffset;
    // Both the measure record and its staff-measure report must exist before positions can be
    // converted. The edges above are valid even without them, so the ruler can still draw the
    // measure's outline and number.
    g.loaded = MSPEC(g.measure).number != 0 && MidiFrameOf(h, g.frame);
    g.duration = MidiMeasureDuration(g.staff, g.measure);
    return g;
}

// A mark with a handle index of 0 or more can be hit by the mouse tests. The default of -1 makes
// it mere decoration, such as the dotted guide lines, the tempo line and the ruler ticks.
void MidiAddLine(MidiGraphMarks& marks, MidiGraphMark::Kind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 COLORREF colour, int handle = -1) {
    MidiGraphMark m;
    m.kind = kind;
    m.x1 = x1, m.y1 = y1, m.x2 = x2, m.y2 = y2;
    m.colour = colour;
    m.handle = handle;
    marks.push_back(m);
}

void MidiAddText(MidiGraphMarks& marks, int32_t x, int32_t y, std::string text) {
    MidiGraphMark m;
    m.kind = MidiGraphMark::Text;
    m.x1 = m.x2 = x;
    m.y1 = m.y2 = y;
    m.text = std::move(text);
    marks.push_back(m);
}

// ---- The debug option's texts

const char* MidiKindText(int16_t status) {
    // The low four bits of a MIDI status byte carry the channel, so they are masked off before the
    // kind is compared.
    switch (status & 0xF0) {
    case MidiContinuousKind::kController:
        return "CNTL";
    case MidiContinuousKind::kProgramChange:
        return "PC";
    case MidiContinuousKind::kChannelPressure:
        return "PRES";
    case MidiContinuousKind::kPitchWheel:
        return "PW";
    default:
        return "???";
    }
}

// The event's place: its measure and its position in the measure.
std::string MidiPositionText(int16_t measure, int32_t position) {
    return std::to_string(measure) + ":" + std::to_string(position);
}

// One annotation line at the event's x; the next line goes 14 pixels lower.
void AnnotateMidiData(MidiGraphMarks& marks, const MidiGraphFrame& f, int32_t x, int& line, std::string text) {
    // Counted up before use, so the first text lands 14 pixels below plotTop. The counter belongs
    // to the caller and runs on through all measures, so each annotation of a graph gets a line of
    // its own and neighbouring texts do not overlap.
    ++line;
    MidiAddText(marks, x, f.plotTop + kAnnotationLineStep * line, std::move(text));
}

// ---- The four data views

void MidiDrawNoteDurations(SelectionHandleList& list, const MidiToolState& state, const MidiGraphFrame& f,
                           MidiGraphMarks& marks) {
    // The measure last passed in the list. Notes carry positions relative to their measure, so
    // this relies on each measure handle standing before its notes, which is the order
    // CollectMIDIWindowHandles adds them in.
    MidiMeasureGeometry g;
    MidiForEachHandle(list, [&](int index, SELECTIONS& h) {
        if (MidiIsMeasureHandle(h)) {
            g = MidiGeometryOf(h, f);
            return;
        }
        if (!MidiIsNoteHandle(h) || (state.showSelectedOnly && !h.selected))
            return;
        const int32_t start = h.values[kElapsedValue], end = start + h.values[kDurationValue];
        // The dotted verticals mark the notated start and end. The horizontal bar below shows the
        // performed ones, so the distance between bar ends and dotted lines is the note's start
        // and stop offset.
        MidiAddLine(marks, MidiGraphMark::Dotted, g.GraphX(f, start), f.plotTop, g.GraphX(f, start), f.bottom, kBlack);
        MidiAddLine(marks, MidiGraphMark::Dotted, g.GraphX(f, end), f.plotTop, g.GraphX(f, end), f.bottom, kBlack);
        PERFDATA r;
        r.Load(h.GetItemKey(), h.subKey);
        const int32_t y = MidiKeyY(f.noteOrigin, h.keys[kMidiKeyKey]);
        // A start of 1000, a length of 500 and offsets of -20 and 30 give a bar from 980 to 1530.
        // Either end may fall outside the measure; GraphX extends the scale for that. This is the
        // one mark of the three that carries the handle index, so clicks find the bar and not its
        // guide lines.
        MidiAddLine(marks, h.selected ? MidiGraphMark::Dotted : MidiGraphMark::Line, g.GraphX(f, start + r.startOffset),
                    y, g.GraphX(f, end + r.stopOffset), y, h.selected ? kSelectedRed : kBlack, index);
    });
}

void MidiDrawKeyVelocities(SelectionHandleList& list, const MidiToolState& state, const MidiGraphFrame& f,
                           MidiGraphMarks& marks) {
    const int32_t base = GetBaseKeyVelocity();
    int32_t lastEntry = 0, lastX = 0;
    MidiForEachHandle(list, [&](int index, SELECTIONS& h) {
        if (!MidiIsNoteHandle(h))
            return;
        PERFDATA r;
        // The stored velocity is an offset from the base key velocity, taken as 0 when the note
        // has no performance data. The sum is clamped because base and offset together can leave
        // the range 0 to 127.
        const int32_t velocity = std::clamp<int32_t>(
            base + (r.Load(h.GetItemKey(), h.subKey) >= 0 ? r.velocityOffset : 0), 0, kMaxMidiValue);
        int32_t x = h.x + f.drawOrigin.x - f.graphOffset;
        // The notes of a chord stand side by side.
        if (h.GetItemKey() == lastEntry)
            x = lastX + kChordStemGap;
        // Remembered before the filter below, so a note that is not drawn still takes its place in
        // the chord. Three notes of an entry at x 50 stand at 50, 52 and 54, and the third stays
        // at 54 when showSelectedOnly hides the second.
        lastEntry = h.GetItemKey();
        lastX = x;
        if (state.showSelectedOnly && !h.selected)
            return;
        MidiAddLine(marks, h.selected ? MidiGraphMark::Dotted : MidiGraphMark::Line, x,
                    MidiVelocityY(f.plotTop, f.bottom, velocity), x, f.bottom, h.selected ? kSelectedRed : kBlack,
                    index);
    });
}

// Value 64 in a plot 200 pixels high gives 100, and 127 gives 198: the division by 128 leaves the
// highest value just short of the plot's top.
int32_t MidiBarHeight(int32_t value, const MidiGraphFrame& f) {
    return value * (f.bottom - f.plotTop) / kMidiValueSpan;
}

void MidiDrawContinuousData(SelectionHandleList& list, const MidiToolState& state, const MidiGraphFrame& f,
                            MidiGraphMarks& marks) {
    const bool pitchWheel = state.status == MidiContinuousKind::kPitchWheel;
    const int32_t middle = f.bottom - MidiBarHeight(kMidiValueSpan / 2, f);
    // Before the first datum the value is 0. For most kinds that is a bar without height, but on
    // the pitch wheel's scale 0 is the lowest bend and would fill the lower half, so nothing is
    // drawn there until a datum has been met. The value, like the bank flag, carries over from one
    // measure to the next.
    bool current = !pitchWheel;
    int32_t value = 0;
    bool bank = false;
    int line = 0;
    // Draws the value in effect over the stretch from one x to the next. It must be called before
    // value and bank are changed. A stretch without width is left out, as when a datum sits at the
    // measure's start or two data share an x.
    auto bar = [&](int32_t from, int32_t to) {
        if (!current || to <= from)
            return;
        // Pitch wheel bars grow from the middle line, upwards for values above 64 and downwards
        // below it; min and max keep the rectangle's top above its bottom in both cases.
        if (pitchWheel) {
            const int32_t y = f.bottom - MidiBarHeight(value, f);
            MidiAddLine(marks, MidiGraphMark::Fill, from, std::min(y, middle), to, std::max(y, middle), kBlack);
            return;
        }
        MidiAddLine(marks, MidiGraphMark::Fill, from, f.bottom - MidiBarHeight(value, f), to, f.bottom, kBlack);
        if (bank) {
            MidiAddText(marks, from, f.bottom - MidiBarHeight(value, f), "B");
            MidiAddLine(marks, MidiGraphMark::Line, from, f.bottom - MidiBarHeight(value, f), from, f.bottom, kBlack);
        }
    };
    MidiForEachHandle(list, [&](int, SELECTIONS& h) {
        if (!MidiIsMeasureHandle(h))
            return;
        const MidiMeasureGeometry g = MidiGeometryOf(h, f);
        if (!g.loaded)
            return;
        // Each measure starts again at its own left edge and is filled to its right edge. With
        // edges 10 and 110 and one datum at x 40, the old value covers 10 to 40 and the new one 40
        // to 110.
        int32_t x = g.left;
        const auto c1 = static_cast<uint16_t>(g.staff), c2 = static_cast<uint16_t>(g.measure);
        const int count = CountDetailIncis(DetailTag::MidiExpression, c1, c2);
        for (int i = 0; i < count; ++i) {
            MidiExprs datum;
            if (!LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum))
                break;
            if (!MidiDatumIsKind(datum, state.status, state.controller))
                continue;
            const int32_t at = g.GraphX(f, datum.position);
            // Closes the stretch of the previous value at this datum's x; value still holds the
            // old number here and is replaced further down.
            bar(x, at);
            x = at;
            current = true;
            if (showMidiDataAsText)
                AnnotateMidiData(marks, f, at, line,
                                 MidiPositionText(g.measure, datum.position) + MidiDatumAnnotation(datum));
            value = MidiDatumValue(datum);
            // Brings the 14-bit wheel value onto the 0 to 127 scale of the plot: 8192 becomes 64,
            // which lies on the middle line.
            if (pitchWheel)
                value >>= kPitchWheelBits;
            bank = state.status == MidiContinuousKind::kProgramChange && datum.data2 != 0;
        }
        bar(x, g.right);
    });
}

// The tempo in effect before the measure: its last change in an earlier measure.
bool MidiTempoBefore(int16_t measure, int32_t& bpm) {
    // Walks backwards to the nearest measure with a change and takes that measure's last one. bpm
    // is left untouched when the result is false. Hundredths are cut off, so 12050 counts as 120
    // here, just as in MidiDrawTempo.
    for (int16_t m = static_cast<int16_t>(measure - 1); m > 0; --m) {
        const int count = CountTempoChanges(m);
        TempoChangeRecord change;
        if (count > 0 && LoadTempoChange(change, m, count - 1)) {
            bpm = TempoChangeHundredths(change, MSPEC(m).GetTimeSig()) / kHundredths;
            return true;
        }
    }
    return false;
}

void MidiDrawTempo(SelectionHandleList& list, const MidiGraphFrame& f, MidiGraphMarks& marks) {
    bool current = false;
    int32_t bpm = 0, x = 0;
    bool first = true;
    int line = 0;
    MidiForEachHandle(list, [&](int, SELECTIONS& h) {
        if (!MidiIsMeasureHandle(h))
            return;
        const MidiMeasureGeometry g = MidiGeometryOf(h, f);
        // The first measure shown needs the tempo that was set further left, outside the graph.
        // This is looked up before the test for a loaded measure, so it is not lost when that
        // first measure cannot be drawn. Later measures carry the tempo over in bpm.
        if (first) {
            current = MidiTempoBefore(g.measure, bpm);
            first = false;
        }
        x = g.left;
        if (!g.loaded)
            return;
        const TimeSig sig = MSPEC(g.measure).GetTimeSig();
        const int count = CountTempoChanges(g.measure);
        for (int i = 0; i < count; ++i) {
            TempoChangeRecord change;
            if (!LoadTempoChange(change, g.measure, i))
                break;
            const int32_t at = g.GraphX(f, change.position);
            const int32_t hundredths = TempoChangeHundredths(change, sig);
            const int32_t next = hundredths / kHundredths;
            if (showMidiDataAsText)
                AnnotateMidiData(marks, f, at, line,
                                 MidiPositionText(g.measure, change.position) + MidiTempoAnnotation(hundredths));
            // The curve is a staircase: a level line at the old tempo up to the change, then a
            // vertical to the new one. Without an earlier tempo there is nothing to join, and the
            // line begins at this change.
            if (current) {
                MidiAddLine(marks, MidiGraphMark::Line, x, MidiTempoY(f.tempoOrigin, bpm), at,
                            MidiTempoY(f.tempoOrigin, bpm), kBlack);
                MidiAddLine(marks, MidiGraphMark::Line, at, MidiTempoY(f.tempoOrigin, bpm), at,
                            MidiTempoY(f.tempoOrigin, next), kBlack);
            }
            current = true;
            bpm = next;
            x = at;
        }
        if (current)
            MidiAddLine(marks, MidiGraphMark::Line, x, MidiTempoY(f.tempoOrigin, bpm), g.right,
                        MidiTempoY(f.tempoOrigin, bpm), kBlack);
    });
}

void MidiDrawTimeSpans(const MidiTimeSpans& spans, const MidiGraphFrame& f, MidiGraphMarks& marks) {
    for (const MIDITIMESPAN& s : spans)
        if (!s.IsEmpty()) {
            MidiGraphMark m;
            m.kind = MidiGraphMark::Fill;
            // Spans are stored in score-view x, which already includes the drawing origin, so
            // graphOffset alone is taken off; handle coordinates need both steps. The band runs
            // from y 0 and not from plotTop, so it covers the graph's full height.
            m.x1 = s.left - 1 - f.graphOffset;
            m.x2 = s.right - f.graphOffset;
            m.y1 = 0;
            m.y2 = f.bottom;
            m.colour = kSpanGrey;
            marks.push_back(m);
        }
}

std::string MidiNumber(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

// ---- Collecting

MidiWindowLine FindMIDIWindowLine() {
    const int32_t count = CountIMTReports();
    for (int32_t i = 0; i < count; ++i) {
        const IMTREPORT* r = GetIMTReportAt(i);
        if (!r || r->staff == 0 || r->staff == static_cast<uint16_t>(kBeatStaff) || r->specialStaff != 0 ||
            r->measure <= 0)
            continue;
        // A staff cut by the view's top edge is the one above the line shown.
        const RECT band = GetStaffMeasureFrameRect(*r);
        if (band.top < 0)
            continue;
        return MidiWindowLine{static_cast<int16_t>(r->staff), r->system, r->iuList, r->slot};
    }
    return {};
}

void CollectMIDIWindowHandles(SelectionHandleList& list, const MidiWindowLine& line, int16_t* firstMeasure,
                              int16_t* lastMeasure) {
    // Read before the list is cleared, since the selection lives in the handles themselves. Each
    // new handle is selected again when its entry and note id are found here, so a selection
    // survives a new collection as long as the note is still on the line.
    const std::vector<MidiNoteRef> selected = SelectedMidiNotes(list);
    list.ClearHandles();
    if (firstMeasure)
        *firstMeasure = 0;
    if (lastMeasure)
        *lastMeasure = 0;
    if (!line.IsValid())
        return;
    // Keyed by measure so that the handles come out in ascending measure order, whatever the order
    // of the report table. The running sums over the line and the search by measure depend on
    // that. Should a measure be reported twice, emplace keeps the first.
    std::map<int16_t, int32_t> reports;
    for (int32_t i = 0; i < CountIMTReports(); ++i)
        if (const IMTREPORT* r = GetIMTReportAt(i); r && r->staff == static_cast<uint16_t>(line.staff) &&
                                                    r->system == line.system && r->specialStaff == 0 && r->measure > 0)
            reports.emplace(r->measure, i);
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    const int16_t layer = GetCurrentLayer();
    for (const auto& [measure, index] : reports) {
        const IMTREPORT* r = GetIMTReportAt(index);
        const RECT band = GetStaffMeasureFrameRect(*r);
        // The measure handle is added before the measure's notes, and it stays in the list even
        // when the current layer has no frame here: the ruler, the continuous data and the tempo
        // need the measure without notes too.
        const int m = AddMeasureHandle(list, measure, line.staff, band.left - origin.x, band.right - origin.x, 0);
        if (m < 0)
            break;
        list[m].values[kLeftValue] = band.left - origin.x;
        list[m].values[kRightValue] = band.right - origin.x;
        list[m].values[kReportValue] = index;
        list[m].x = band.left - origin.x;
        list[m].y = band.top - origin.y;
        if (firstMeasure && *firstMeasure == 0)
            *firstMeasure = measure;
        if (lastMeasure)
            *lastMeasure = measure;
        // Declared before graph and therefore destroyed after it, so the holder passed to
        // LoadFrame outlives the frame that was loaded with it.
        GFHOLD holder;
        TGRAF graph;
        if (layer < 0 || graph.LoadFrame(line.staff, measure, layer, {.holder = &holder}) == 0)
            continue;
        KeySigInfo key;
        key.LoadForMeasure(line.staff, measure);
        for (int e = 0; e < graph.GetEntryCount(); ++e) {
            TENTRY& entry = *graph.GetEntry(e);
            // Entries that were not drawn have no place to take an x from, so they get no handles,
            // and neither do rests.
            const ENTREPORT* drawn = r->FindEntry(entry.entnum);
            if (!entry.IsValid() || !entry.IsNote() || entry.entnum == 0 || !drawn)
                continue;
            entry.AssignNoteIds(false);
            NotePitchContext context;
            context.InitFromEntry(&key, entry);
            for (int n = 0; n < std::min(entry.NoteCount(), kMaxEntryNotes); ++n) {
                const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
                // The drawn note is matched by its id, not by its index in the entry. When none
                // matches, the handle sits in the middle of the whole entry's rectangle instead of
                // on the note head.
                const NOTEREPORT* note = nullptr;
                for (int k = 0; k < drawn->noteCount && k < kMaxEntryNotes; ++k)
                    if (drawn->notes[k].noteId == id)
                        note = &drawn->notes[k];
                const int h = list.AddHandles(1);
                if (h < 0)
                    return;
                SELECTIONS& handle = list[h];
                handle.kind = MidiHandleKind::kNote;
                handle.SetItemKey(entry.entnum);
                handle.subKey = id;
                handle.style = HandleStyle::SmallSquare;
                handle.visible = true;
                handle.keys[kStaffKey] = line.staff;
                handle.keys[kMeasureKey] = measure;
                // The sounding key is worked out from the key signature and the entry's context
                // while the frame is loaded and kept in the handle, so drawing the graph needs no
                // frame.
                handle.keys[kMidiKeyKey] =
                    static_cast<int16_t>(key.NoteToMidi(entry.notes[n], context, 0, entry.entnum));
                handle.values[kElapsedValue] = entry.elldur;
                handle.values[kDurationValue] = entry.actdur;
                const RECT head = note ? ReportRectToWindow(note->rect) : ReportRectToWindow(drawn->entryRect);
                // The centre of the note head, stored relative to the drawing origin like the x
                // values of the measures. The velocity view adds the origin back when it draws.
                handle.x = (head.left + head.right) / 2 - origin.x;
                handle.y = (head.top + head.bottom) / 2 - origin.y;
                handle.selected =
                    std::find(selected.begin(), selected.end(), MidiNoteRef{entry.entnum, id}) != selected.end();
            }
        }
    }
}

std::vector<MidiNoteRef> SelectedMidiNotes(const SelectionHandleList& list) {
    std::vector<MidiNoteRef> notes;
    MidiNoteRef note;
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i)
        if (list[i].visible && list[i].selected && GetNoteSelectionData(list[i], note.entry, note.noteId))
            notes.push_back(note);
    return notes;
}

// ---- Scales

int32_t MidiKeyY(int32_t noteOrigin, int32_t key) {
    // Middle C lies at noteOrigin and higher keys lie further up: with an origin of 100, key 72 is
    // at 76 and key 48 at 124.
    return noteOrigin + kPixelsPerStep * kMiddleC - kPixelsPerStep * key;
}

int32_t MidiTempoY(int32_t tempoOrigin, int32_t bpm) {
    // Tempo 120 lies at tempoOrigin: with an origin of 100, 150 beats per minute are at 40 and 90
    // are at 160.
    return tempoOrigin - kPixelsPerStep * bpm + kPixelsPerStep * kTempoAtOrigin;
}

int32_t MidiVelocityY(int32_t plotTop, int32_t bottom, int32_t velocity) {
    velocity = std::clamp<int32_t>(velocity, 0, kMaxMidiValue);
    // The highest velocity lies on plotTop and 0 on bottom. With a plot from 20 to 147, velocity
    // 100 gives 20 + 127 * 27 / 127 = 47. The clamp above keeps the result inside the plot for any
    // input.
    return plotTop + (bottom - plotTop) * (kMaxMidiValue - velocity) / kMaxMidiValue;
}

int32_t ClampMidiNoteOrigin(int32_t origin, int32_t rulerHeight) {
    // Key 127 at the ruler's top at the most, key 0 at its bottom; a ruler taller than the keys keeps key 0 there.
    const int32_t low = rulerHeight - kPixelsPerStep * kMiddleC;
    // The lower bound is applied last and therefore wins when the two conflict. At a height of 200
    // the origin ranges from 80, which puts key 0 at y 200, to 136, which puts key 127 at y 2.
    // From a height of 257 on, the lower bound exceeds 136 and fixes the origin.
    return std::max(low, std::min(origin, kPixelsPerStep * (kMaxMidiValue - kMiddleC) + 2));
}

int32_t ClampMidiTempoOrigin(int32_t origin, int32_t rulerHeight) {
    // The same scheme as for keys: 0 beats per minute no higher than the ruler's bottom and 500 no
    // lower than its top. At a height of 300 the origin ranges from 60 to 760.
    const int32_t low = rulerHeight - kPixelsPerStep * kTempoAtOrigin;
    return std::max(low, std::min(origin, kPixelsPerStep * (kMaxTempo - kTempoAtOrigin)));
}

int32_t MidiTempoOriginForMeasure(int16_t measure, int32_t origin, int32_t rulerHeight) {
    TempoChangeRecord change;
    if (measure <= 0 || CountTempoChanges(measure) <= 0 || !LoadTempoChange(change, measure, 0))
        return origin;
    // Twice the tempo in beats per minute, rounded: the change's y is then the origin's distance from 120.
    const int32_t hundredths = TempoChangeHundredths(change, MSPEC(measure).GetTimeSig());
    // With the origin at twice the tempo, MidiTempoY gives about 240 for that tempo. 9650
    // hundredths make (19300 + 50) / 100 = 193. The clamp can move it: a tempo of 30 asks for 60,
    // but a ruler 400 high allows no less than 160, and the change then lies at 340.
    const int32_t twice = (kPixelsPerStep * hundredths + kHundredths / 2) / kHundredths;
    return ClampMidiTempoOrigin(twice, rulerHeight);
}

// ---- Marks

MidiGraphMarks BuildMidiGraph(SelectionHandleList& list, const MidiToolState& state, const MidiGraphFrame& frame) {
    MidiGraphMarks marks;
    // The time spans lie under the data, a light grey band each.
    if (!IsMidiNoteView(state.view))
        MidiDrawTimeSpans(state.spans, frame, marks);
    // The marks are appended in drawing order. The tempo view takes no state because it shows
    // neither notes nor a chosen kind of data; an unknown view yields no data marks.
    switch (state.view) {
    case kCmdMIDIToolNoteDurations:
        MidiDrawNoteDurations(list, state, frame, marks);
        break;
    case kCmdMIDIToolKeyVelocities:
        MidiDrawKeyVelocities(list, state, frame, marks);
        break;
    case kCmdMIDIToolContinuousData:
        MidiDrawContinuousData(list, state, frame, marks);
        break;
    case kCmdMIDIToolTempo:
        MidiDrawTempo(list, frame, marks);
        break;
    default:
        break;
    }
    return marks;
}

MidiGraphMarks BuildMidiMeasureRuler(SelectionHandleList& list, const MidiGraphFrame& f) {
    constexpr int32_t kLineY = 7, kNumberY = 11, kWedgeBottom = 8, kTickTop = 2, kTickBar = 6;
    MidiGraphMarks marks;
    MidiForEachHandle(list, [&](int, SELECTIONS& h) {
        if (!MidiIsMeasureHandle(h))
            return;
        const MidiMeasureGeometry g = MidiGeometryOf(h, f);
        // Three lines side by side form a wedge at each end, starting at y 2, 3 and 4 and all
        // ending at 8. They spread outwards from the measure, so the level line between the edges
        // stays clear of them.
        for (int i = 0; i < 3; ++i) {
            MidiAddLine(marks, MidiGraphMark::Line, g.left - i, kTickTop + i, g.left - i, kWedgeBottom, kBlack);
            MidiAddLine(marks, MidiGraphMark::Line, g.right + i, kTickTop + i, g.right + i, kWedgeBottom, kBlack);
        }
        MidiAddLine(marks, MidiGraphMark::Line, g.left, kLineY, g.right, kLineY, kBlack);
        const std::string number = MidiNumber(g.measure);
        MidiAddText(marks, (g.left + g.right) / 2 - static_cast<int32_t>(number.size()) / 2, kNumberY, number);
        if (!g.loaded)
            return;
        const TimeSig sig = GetStaffTimeSig(g.staff, g.measure);
        // Starts at 1 because beat 0 is the measure's left edge, which already has its wedge: four
        // beats give three ticks. They are placed through GraphX and so follow the drawn spacing,
        // which need not be even.
        for (int beat = 1; beat < sig.CountBeats(); ++beat) {
            const int32_t x = g.GraphX(f, sig.GetBeatsDuration(beat));
            MidiAddLine(marks, MidiGraphMark::Line, x, kTickTop, x, kWedgeBottom, kBlack);
            MidiAddLine(marks, MidiGraphMark::Line, x - 1, kTickBar, x + 2, kTickBar, kBlack);
        }
    });
    return marks;
}

MidiGraphMarks BuildMidiVerticalRuler(const MidiToolState& state, const MidiGraphFrame& f, int32_t width,
                                      int32_t height, int32_t textHeight) {
    MidiGraphMarks marks;
    // Labels are set this far below the y of their value, so that the text is centred on its tick.
    const int32_t half = std::max(1, textHeight / 2);
    switch (state.view) {
    case kCmdMIDIToolNoteDurations: {
        // An octave's label at every C, a keyboard strip beside them.
        constexpr int32_t kOctave = 12;
        for (int32_t key = 0; key <= kMaxMidiValue; key += kOctave) {
            const int32_t y = MidiKeyY(f.noteOrigin, key);
            // Labels up to one text height outside the ruler are kept, since part of the text can
            // still reach into view.
            if (y < -textHeight || y > height + textHeight)
                continue;
            // The key as the option shows MIDI keys: a name with its octave, or its number.
            WCHAR name[kKeyNameLength] = {};
            MidiNoteToText(static_cast<int16_t>(key), name, kKeyNameLength, GetMidiNoteNamesShown());
            MidiAddText(marks, 1, y + half, Utf16ToUtf8(std::u16string_view(name)));
        }
        // Middle C's lower edge half a semitone below its y.
        const int32_t strip = width / 2;
        DrawKeyboardRuler(marks, RECT{0, 0, width, height}, RECT{strip, 0, width, height},
                          MidiKeyY(f.noteOrigin, kMiddleC) + kPixelsPerStep / 2);
        MidiAddLine(marks, MidiGraphMark::Line, strip, 0, strip, height, kBlack);
        break;
    }
    case kCmdMIDIToolTempo: {
        constexpr int32_t kLabelStep = 20, kTickStep = 5;
        for (int32_t bpm = 0; bpm <= kMaxTempo; bpm += kTickStep) {
            const int32_t y = MidiTempoY(f.tempoOrigin, bpm);
            if (y < -textHeight || y > height + textHeight)
                continue;
            // The tick's length shows its rank: multiples of 20 reach across half the width, the
            // tens between them a quarter and the remaining fives an eighth. All of them end at
            // the right edge.
            const int32_t from =
                bpm % kLabelStep == 0 ? width / 2 : (bpm % kLabelStep == 10 ? width * 3 / 4 : width * 7 / 8);
            MidiAddLine(marks, MidiGraphMark::Line, from, y, width, y, kBlack);
            if (bpm % kLabelStep == 0)
                MidiAddText(marks, 1, y + half, MidiNumber(bpm));
        }
        break;
    }
    default: {
        // 0-127 over the plot; program numbers from 1; the pitch wheel from -8192.
        const bool pitch = state.view == kCmdMIDIToolContinuousData && state.status == MidiContinuousKind::kPitchWheel;
        const bool program =
            state.view == kCmdMIDIToolContinuousData && state.status == MidiContinuousKind::kProgramChange;
        // Turns a height on the 0 to 128 scale into the number printed. For the pitch wheel,
        // height 0 reads -8192 and 64 reads 0; for program changes, height 0 reads 1.
        const int32_t scale = pitch ? kMidiValueSpan : 1;
        const int32_t offset = pitch ? -MidiContinuousKind::kPitchWheelCentre : (program ? 1 : 0);
        const int32_t plot = std::max(1, f.bottom - f.plotTop);
        auto yOf = [&](int32_t h) { return f.bottom - h * plot / kMidiValueSpan; };
        // The finest step whose labels lie further apart than the text is high. With a plot of 200
        // and text 14 high, step 8 gives 12 pixels and fails, step 16 gives 25 and is taken. If
        // none fits, 128 remains and just the two ends are labelled.
        int32_t labelStep = kMidiValueSpan;
        for (int32_t step : {8, 16, 32, 64})
            if (step * plot / kMidiValueSpan > textHeight) {
                labelStep = step;
                break;
            }
        // Ticks are chosen the same way but need a distance of just 2 pixels, so they may be finer
        // than the labels.
        int32_t tickStep = kMidiValueSpan;
        for (int32_t step : {4, 8, 16, 32, 64})
            if (step * plot / kMidiValueSpan >= 2) {
                tickStep = step;
                break;
            }
        for (int32_t h = 0; h <= kMidiValueSpan; h += tickStep) {
            const int32_t from = h % 16 == 0 ? width / 2 : (h % 16 == 8 ? width * 3 / 4 : width * 7 / 8);
            MidiAddLine(marks, MidiGraphMark::Line, from, yOf(h), width, yOf(h), kBlack);
        }
        // The top mark stands at 128, one past the highest value, so its label is lowered by one:
        // 127 for plain values, 128 for programs and 8191 for the pitch wheel.
        for (int32_t h = 0; h <= kMidiValueSpan; h += labelStep)
            MidiAddText(marks, 1, yOf(h) + half, MidiNumber(h * scale + offset - (h == kMidiValueSpan ? 1 : 0)));
        break;
    }
    }
    return marks;
}

int MidiGraphHitAt(const MidiGraphMarks& marks, int32_t view, POINT p) {
    // The first matching mark wins. The tolerance is one pixel to each side, so between two chord
    // notes at x 50 and 52 a click at 51 picks the one at 50. For velocities the whole stem below
    // its top counts, since y1 is the end at the value. Other views give -1.
    for (const MidiGraphMark& m : marks) {
        if (m.handle < 0)
            continue;
        if (view == kCmdMIDIToolNoteDurations && std::abs(p.y - m.y1) <= 1 && p.x >= std::min(m.x1, m.x2) &&
            p.x <= std::max(m.x1, m.x2))
            return m.handle;
        if (view == kCmdMIDIToolKeyVelocities && std::abs(p.x - m.x1) <= 1 && p.y >= m.y1)
            return m.handle;
    }
    return -1;
}

std::vector<int> MidiGraphHitsIn(const MidiGraphMarks& marks, int32_t view, const RECT& r) {
    std::vector<int> hits;
    for (const MidiGraphMark& m : marks) {
        if (m.handle < 0)
            continue;
        // Duration bars count as soon as they overlap the rectangle sideways with their y inside
        // it. Velocity stems count by their top end: a rectangle across the lower part of a stem
        // does not take the note. The rectangle must have left <= right and top <= bottom.
        const bool in =
            view == kCmdMIDIToolNoteDurations
                ? m.y1 >= r.top && m.y1 <= r.bottom && std::max(m.x1, m.x2) >= r.left && std::min(m.x1, m.x2) <= r.right
                : m.x1 >= r.left && m.x1 <= r.right && m.y1 >= r.top && m.y1 <= r.bottom;
        if (in)
            hits.push_back(m.handle);
    }
    return hits;
}

std::string DumpMidiGraphMarks(const MidiGraphMarks& marks) {
    // Indexed by the mark's kind, so the names must follow the numbering of MidiGraphMark::Kind.
    static constexpr const char* kKinds[] = {"line", "dotted", "fill", "text"};
    std::string out;
    for (const MidiGraphMark& m : marks) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %d %d %d %d #%06x %d", kKinds[m.kind], m.x1, m.y1, m.x2, m.y2,
                      static_cast<unsigned>(m.colour), m.handle);
        out += line;
        // The text is appended outside the fixed buffer because its length is not bounded. The
        // colour above is printed in its stored order of blue, green, red: a selected note shows
        // as #0000ff.
        if (!m.text.empty())
            out += " \"" + m.text + "\"";
        out += '\n';
    }
    return out;
}

// ---- Selections as regions

std::vector<MidiSpanRegion> MidiTimeSpanRegions(SelectionHandleList& list, const MidiTimeSpans& spans,
                                                int32_t drawOriginX) {
    // start is the sum of the durations of the measures before this one, which turns a position in
    // a measure into a position along the line.
    struct Measure {
        IMTRACKER frame;
        int32_t left, right, start, duration;
        uint16_t list;
        int16_t slot;
    };
    std::vector<Measure> measures;
    int32_t running = 0;
    MidiForEachHandle(list, [&](int, SELECTIONS& h) {
        if (!MidiIsMeasureHandle(h))
            return;
        Measure m;
        if (!MidiFrameOf(h, m.frame))
            return;
        m.left = h.values[kLeftValue] + drawOriginX;
        m.right = h.values[kRightValue] + drawOriginX;
        m.start = running;
        m.duration = MidiMeasureDuration(h.keyHigh, h.keyLow);
        m.list = m.frame.iuList;
        m.slot = m.frame.slot;
        running += m.duration;
        measures.push_back(m);
    });
    std::vector<MidiSpanRegion> regions;
    if (measures.empty())
        return regions;
    // A point of the line: the measure it lies in (the nearest at the ends) and its position there.
    auto locate = [&](int32_t x, int16_t& measure, int32_t& position, int32_t& from) {
        // The last measure beginning at or before x is taken, or the first one when x lies left of
        // the line. An x in the gap after a measure thus becomes that measure's end. In a second
        // measure that follows one of duration 1000, position 250 gives 1250.
        const Measure* at = &measures.front();
        for (const Measure& m : measures)
            if (x >= m.left)
                at = &m;
        measure = at->frame.measure;
        if (x <= at->left)
            position = 0;
        else if (x >= at->right)
            position = at->duration;
        else
            position = std::min(StaffMeasureXToPosition(at->frame, x), at->duration);
        from = at->start + position;
    };
    for (const MIDITIMESPAN& s : spans) {
        if (s.IsEmpty())
            continue;
        MidiSpanRegion r;
        int32_t startPos = 0, endPos = 0;
        int16_t startMeasure = 0, endMeasure = 0;
        locate(s.left, startMeasure, startPos, r.from);
        locate(s.right, endMeasure, endPos, r.to);
        // A span can have width on screen and still cover no music, for instance when both of its
        // ends lie beyond the last measure. Such a span yields no region, so the result may hold
        // fewer regions than there are spans.
        if (r.to <= r.from)
            continue;
        const auto list16 = static_cast<int16_t>(measures.front().list);
        const int16_t slot = measures.front().slot;
        r.region.start = SCVMUSICPOINT{list16, slot, startMeasure, startPos};
        r.region.end = SCVMUSICPOINT{list16, slot, endMeasure, endPos};
        regions.push_back(r);
    }
    return regions;
}

SCVREGION MidiSelectedNotesRegion(SelectionHandleList& list, int32_t& regionStart) {
    SCVREGION region;
    regionStart = 0;
    int32_t running = 0;
    bool any = false;
    MidiForEachHandle(list, [&](int index, SELECTIONS& h) {
        if (!MidiIsMeasureHandle(h))
            return;
        const int32_t start = running;
        running += MidiMeasureDuration(h.keyHigh, h.keyLow);
        int found = index;
        IMTRACKER frame;
        // The search starts at this very handle, and its true result says that a selected note
        // follows before the next measure handle. Measures without one are skipped, but their
        // duration has already been counted in running.
        if (!FindMeasureHandle(list, h.keyLow, found) || found != index || !MidiFrameOf(h, frame))
            return;
        const auto iuList = static_cast<int16_t>(frame.iuList);
        // The region grows to whole measures: from position 0 of the first measure with a selected
        // note to the end of the last, including measures between them that have none. With
        // durations of 1000 and notes selected in the second and third measure, regionStart is
        // 1000.
        if (!any) {
            region.start = SCVMUSICPOINT{iuList, frame.slot, h.keyLow, 0};
            regionStart = start;
            any = true;
        }
        region.end = SCVMUSICPOINT{iuList, frame.slot, h.keyLow, kEndOfMeasure};
    });
    return region;
}

bool GetNoteSelectionData(const SELECTIONS& handle, int32_t& entry, int16_t& noteId, uint8_t* midiKey) {
    // On false the outputs are left as they were. On true midiKey is filled when a pointer was
    // given.
    if (!MidiIsNoteHandle(handle))
        return false;
    entry = handle.GetItemKey();
    noteId = handle.subKey;
    if (midiKey)
        *midiKey = static_cast<uint8_t>(handle.keys[kMidiKeyKey]);
    return true;
}

bool GetCommonNoteOffsets(const SelectionHandleList& list, int16_t target, int16_t& value1, int16_t& value2) {
    bool any = false;
    int16_t first1 = 0, first2 = 0;
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i) {
        int32_t entry = 0;
        int16_t noteId = 0;
        if (!list[i].visible || !list[i].selected || !GetNoteSelectionData(list[i], entry, noteId))
            continue;
        PERFDATA r;
        r.Load(entry, noteId);
        // The velocity bit takes precedence: value 1 is then the velocity offset and the stop
        // offset is neither compared nor returned. Otherwise the two values are the start and stop
        // offsets, each compared when its own bit is set.
        const int16_t v1 = (target & MidiNoteTarget::kVelocity) ? r.velocityOffset : r.startOffset;
        const int16_t v2 = r.stopOffset;
        if (!any) {
            first1 = v1;
            first2 = v2;
            any = true;
            continue;
        }
        // The first selected note sets the values and the others must agree. Start offsets 10 and
        // 10 with stops 5 and 7 are common for kStart alone but not for kStart with kStop. value1
        // and value2 stay untouched when the result is false.
        if ((target & MidiNoteTarget::kVelocity) != 0 ? v1 != first1
                                                      : ((target & MidiNoteTarget::kStart) && v1 != first1) ||
                                                            ((target & MidiNoteTarget::kStop) && v2 != first2))
            return false;
    }
    if (!any)
        return false;
    value1 = first1;
    if ((target & MidiNoteTarget::kStop) && !(target & MidiNoteTarget::kVelocity))
        value2 = first2;
    return true;
}

int32_t GetSelectedNotesSpan(SelectionHandleList& list, int32_t& origin, int16_t staff) {
    int32_t running = 0, measureStart = 0, low = 0, high = 0;
    bool any = false;
    MidiForEachHandle(list, [&](int, SELECTIONS& h) {
        if (MidiIsMeasureHandle(h)) {
            measureStart = running;
            running += MidiMeasureDuration(staff, h.keyLow);
            return;
        }
        if (!MidiIsNoteHandle(h) || !h.selected)
            return;
        // Notated starts are measured, not performed ones or ends. The span is therefore 0 for a
        // single note or chord, while no selected note at all gives 1 with an origin of 0.
        const int32_t at = measureStart + h.values[kElapsedValue];
        low = any ? std::min(low, at) : at;
        high = any ? std::max(high, at) : at;
        any = true;
    });
    origin = any ? low : 0;
    return any ? high - low : 1;
}

int32_t GetTimeSpansSpan(SelectionHandleList& list, const MidiTimeSpans& spans, int count, int32_t& first,
                         int16_t staff, int32_t drawOriginX) {
    struct Measure {
        const SELECTIONS* handle;
        int32_t left, right;
    };
    std::vector<Measure> measures;
    MidiForEachHandle(list, [&](int, SELECTIONS& h) {
        // These entries keep pointers to the handles, so the list must not be changed until the
        // loop over the measures is done.
        if (MidiIsMeasureHandle(h))
            measures.push_back(Measure{&h, h.values[kLeftValue] + drawOriginX, h.values[kRightValue] + drawOriginX});
    });
    count = std::clamp(count, 0, kMidiTimeSpanCount);
    // The smallest possible value lets the first measure accept a span that begins left of the
    // line; positionAt then places that end at the measure's start.
    int32_t running = 0, low = 0, high = 0, previousRight = INT32_MIN;
    bool any = false;
    const auto contribute = [&](int32_t at) {
        low = any ? std::min(low, at) : at;
        high = any ? std::max(high, at) : at;
        any = true;
    };
    for (size_t m = 0; m < measures.size(); ++m) {
        const Measure& measure = measures[m];
        const int32_t duration = MidiMeasureDuration(staff, measure.handle->keyLow);
        // For the last measure the limit is the largest possible value, so a span ending right of
        // the line is still counted, at the measure's end.
        const int32_t nextLeft = m + 1 < measures.size() ? measures[m + 1].left : INT32_MAX;
        IMTRACKER frame;
        const bool drawn = MidiFrameOf(*measure.handle, frame);
        // The position at an x of the measure: through its drawing, else in proportion to its width.
        const auto positionAt = [&](int32_t x) {
            if (x <= measure.left)
                return running;
            if (x >= measure.right)
                return running + duration;
            const int32_t inside = drawn ? StaffMeasureXToPosition(frame, x)
                                         : static_cast<int32_t>(static_cast<int64_t>(x - measure.left) * duration /
                                                                std::max(1, measure.right - measure.left));
            return running + std::min(inside, duration);
        };
        // Expects the spans packed to the front and ordered by their left edge: the first empty
        // one ends the loop, and the first one beginning beyond this measure does as well.
        for (int k = 0; k < count && !spans[k].IsEmpty(); ++k) {
            const MIDITIMESPAN& span = spans[k];
            if (span.left >= measure.right)
                break;
            // Each end is counted in one measure. With measures at 100 to 200 and 210 to 310, a
            // left end at 205 in the gap goes to the second and becomes its start; a right end at
            // 205 goes to the first and becomes its end. Both are the same position along the
            // line.
            if (span.left >= previousRight)
                contribute(positionAt(std::max(span.left, measure.left)));
            if (span.right >= measure.left && span.right < nextLeft)
                contribute(positionAt(std::min(span.right, measure.right)));
        }
        previousRight = measure.right;
        running += duration;
    }
    first = any ? low : 0;
    return any ? high - low : 1;
}

bool FindMeasureHandle(const SelectionHandleList& list, int16_t measure, int& index) {
    const int count = list.GetCount();
    // index is both input and result: the search runs forward from it without wrapping round, and
    // an index out of range starts at the beginning.
    int i = index >= 0 && index < count ? index : 0;
    for (; i < count && list[i].kind != 0; ++i)
        if (list[i].visible && MidiIsMeasureHandle(list[i]) && list[i].keyLow == measure)
            break;
    // A false result has two meanings that index tells apart: -1 when there is no such measure
    // from the starting point on, and the handle's index when the measure exists but none of its
    // notes is selected.
    if (i >= count || list[i].kind == 0) {
        index = -1;
        return false;
    }
    index = i;
    // The notes of a measure are those between its handle and the next measure handle, so the scan
    // ends there.
    for (int j = i + 1; j < count && list[j].kind != 0 && !MidiIsMeasureHandle(list[j]); ++j)
        if (list[j].visible && list[j].selected && MidiIsNoteHandle(list[j]))
            return true;
    return false;
}

bool ShowMidiDataAsText() {
    return showMidiDataAsText;
}

void SetShowMidiDataAsText(bool on) {
    showMidiDataAsText = on;
}

std::string MidiDatumAnnotation(const MidiExprs& datum) {
    const char* kind = MidiKindText(datum.status);
    char text[64];
    switch (datum.status & 0xF0) {
    case MidiContinuousKind::kProgramChange: {
        // The patch: word 0 the patch type and the program, word 1 the bank's MSB and LSB.
        const auto word0 = static_cast<uint16_t>(datum.data1), word1 = static_cast<uint16_t>(datum.data2);
        // Both words are split into bytes: 0x0105 and 0x0203 give PT1, PC5, MSB2 and LSB3. The
        // program is printed as stored, while the ruler counts programs from 1.
        std::snprintf(text, sizeof text, " %s (PT%d:MSB%d:LSB%d:PC%d)", kind, word0 >> 8, word1 >> 8, word1 & 0xFF,
                      word0 & 0xFF);
        break;
    }
    case MidiContinuousKind::kPitchWheel:
        // Seven bits from each data byte make the 14-bit value, shown relative to the centre: 0
        // and 64 give 8192 and therefore 0.
        std::snprintf(text, sizeof text, " %s (LSB%d:MSB%d:=%d)", kind, datum.data1, datum.data2,
                      (((datum.data2 << kPitchWheelBits) & 0x3FFF) | (datum.data1 & 0x7F)) -
                          MidiContinuousKind::kPitchWheelCentre);
        break;
    default:
        std::snprintf(text, sizeof text, " %s (%d:%d:%d)", kind, datum.status, datum.data1, datum.data2);
        break;
    }
    return text;
}

std::string MidiTempoAnnotation(int32_t hundredths) {
    char text[48];
    // The remainder is padded to two digits, so 12005 reads 120.05 and not 120.5 where the
    // separator is a point. abs keeps a second minus sign out of the fraction of a negative value.
    std::snprintf(text, sizeof text, " TMP (%d%c%02d)", hundredths / kHundredths, LocaleDecimalSeparator(),
                  std::abs(hundredths % kHundredths));
    return text;
}
