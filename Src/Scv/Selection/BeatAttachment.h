#pragma once
// Attachment lines: while a lyric syllable, an expression or a chord symbol is selected, a blue dashed line with a
// small filled dot joins the item to the point it is attached to (the beat of its measure on the staff, or the
// syllable's place under its entry). The lines are drawn over the page, never into its display list, so that
// drawing the covered rectangles again from the page takes them away. Beside them: the beat positions that the
// item tools share, the first-note offset of a measure's beat chart, and the steps that move a staff-measure report
// to a neighbouring measure or staff while an item is dragged.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"

#include <cstdint>
#include <memory>
#include <vector>

class GdiDC;
class UpdateRectList;
struct HitList_Item;
class Beat_Attached_Object;
struct Lyric_Object;
struct SELECTIONS;

// 1/64 MVPU to MVPU, half away from zero; the empty-rectangle sentinels INT_MAX and INT_MIN stay as they are.
int32_t HiResToMvpu(int32_t value);
int32_t HiResToMvpuLeft(const EHRECT& rect);
int32_t HiResToMvpuTop(const EHRECT& rect);
int32_t HiResToMvpuRight(const EHRECT& rect);
int32_t HiResToMvpuBottom(const EHRECT& rect);

// What the lines look like: blue, dashed 7 on 7, a dot of 10 by 10 MVPU at the attachment point (20 points, outline
// 0.5), and the margin their bounds keep around them.
inline constexpr COLORREF kAttachmentLineColor = 0x00FF0000;
inline constexpr float kAttachmentLineDash = 7.0f;
inline constexpr float kAttachmentDotSize = 10.0f;
inline constexpr int32_t kAttachmentDotPoints = 20;
inline constexpr float kAttachmentDotOutline = 0.5f;
inline constexpr int32_t kAttachmentBoundsMargin = 10;
// A beat at the measure's full duration is drawn this far left of the measure's end, before the barline.
inline constexpr float kMeasureEndBeatInset = 7.0f;

// Draws the line from the attachment point (beat, with the dot) to the item on the current context (page MVPU, y
// up), opening a screen drawing session when none is open; a page display list being recorded stays unchanged.
void DrawAttachmentLine(float itemX, float itemY, float beatX, float beatY);
// Appends the line's rectangle (page MVPU: the points rounded half away from zero, 10 MVPU added on every side) to
// the list when one is given.
void AddLineBounds(UpdateRectList* list, float itemX, float itemY, float beatX, float beatY);

// The x of a beat of the report's measure: the position's place in the frame (the staff-measure's MDUR mapping with
// the reference) divided by percent / 100 when percent is not 0, plus x0; 7 MVPU less when the position is the
// measure's full duration.
float BeatX(float x0, const IMTRACKER& report, int32_t position, int32_t reference, int16_t percent);
// The line of a beat-attached item whose point is (itemX64, itemY64) in 1/64 MVPU: to the top staff line when the
// item lies above the staff's middle, else to the bottom line, at beatX (computed from the position when 0) less
// offset. Drawn when asked; its bounds go to the list in any case.
void DrawBeatLine(const IMTRACKER& report, int16_t staff, int32_t itemX64, int32_t itemY64, bool draw,
                  UpdateRectList* list, int32_t position, int32_t reference, float beatX, float offset);

// The reference of the staff-measure's last entry report: its elapsed position plus its notehead offset; 0 when the
// staff-measure has no report or no entry report.
int32_t GetLastEntryReference(int32_t reportIndex);
int32_t GetLastEntryReference(int16_t staff, int16_t measure);
// The page x of a beat of the staff-measure (its report's mapping with the last entry's reference); 0 when the
// staff-measure is not drawn.
int32_t GetBeatX(int16_t staff, int16_t measure, int32_t position);

// Moves the report to the neighbouring measure of the same staff when x (MVPU) lies right of its measure or left of
// its left edge, one measure per call and never across the end or start of its system; whether it moved.
bool CheckHorzBounds(IMTRACKER& report, int32_t x);
// Whether a dragged item may move from the current staff-measure to the candidate under the pointer at y (MVPU):
// never within one staff and system, between staves only when allowed and once y reaches the candidate's (scaled)
// nearer staff line. When not, the candidate becomes a copy of the current report.
bool ConfirmStaffChange(const IMTRACKER& current, IMTRACKER& candidate, int32_t y, bool allowStaffChange);

// The vertical offset of a dragged item from the target staff-measure's top line: the item stands value + dy above
// the source's top line, the source being the source report (fromSource) or the staff-measure the handle's
// BEAT_AUX_INFO names (the source report when that is not drawn); the distance is divided by the target staff's
// size percent / 100 (rounded half away from zero). From the source, a result equal to value gets adjust added.
int32_t GetStaffRelativeOffset(int32_t value, const SELECTIONS* handle, const IMTRACKER& source,
                               const IMTRACKER& target, int32_t dy, int32_t adjust, bool fromSource);

// Whether Alt was held when the item drag began: cleared, or taken from the keyboard now. The item drags read it.
void RememberAltAtPress(bool clear);
bool AltWasHeldAtPress();

// A dragged point, at the device point of the pointer and at (x64, y64) on the page (1/64 MVPU, y up), kept on the
// page of its drag (page 0: any): the point in MVPU with the page corrections that brought it back, and those
// corrections in device pixels and 1/64 MVPU; whether it moved.
struct DraggedPointOnPage {
    int32_t x = 0, y = 0;
    int32_t pageDX = 0, pageDY = 0;
    int32_t deviceDX = 0, deviceDY = 0;
};
bool KeepDraggedPointOnPage(POINT device, int32_t x64, int32_t y64, int16_t page, DraggedPointOnPage& out);

// What a beat-attached item's drag knows of its point: the pointer's device point, the item's point on the page
// (1/64 MVPU, y up) and the page it is dragged on (0: any).
struct BeatDragData {
    POINT device{};
    int32_t x64 = 0, y64 = 0;
    int16_t page = 0;
};
// The dragged point kept on its page, in (x64, y64); answered: its distance from the start of the staff-measure's
// music (position 0 as its entries are drawn) in the MVPU of the report's frame, before the zoom its system is
// drawn at.
int32_t GetDragOffsetFromBeat(const BeatDragData& drag, const IMTRACKER& report, int32_t& x64, int32_t& y64);

// The positions an item may take in a staff-measure: the starts of its entries (grace notes left out), and with
// EntriesAndBeats also the starts of the beats of the staff's time signature there; in order, each once.
namespace BeatSnapMode {
inline constexpr int Entries = 0;
inline constexpr int EntriesAndBeats = 1;
} // namespace BeatSnapMode
std::vector<int32_t> BeatPositionsOf(const IMTRACKER& report, int mode);
// The handle's BEAT_AUX_INFO moved to the report's staff and measure with the positions its item may take there;
// the one whose x lies nearest the distance (MVPU from the start of the music, as GetDragOffsetFromBeat gives it)
// goes to position and its index, kept in the aux data, is answered; -1 (position 0) when the measure offers none.
int16_t MoveAuxToBeat(SELECTIONS& handle, const IMTRACKER& report, int32_t distance, int32_t& position, int mode);

// The horizontal offset of the first note in the measure's beat chart when the measure is spaced by it (positioning
// modes 2 and 6); 0 otherwise, for measure 0 or a measure that cannot be loaded.
int16_t GetBeatChartOffset(int16_t measure);
// Gives the measure beat-chart spacing with stored offsets (a chart for its time signature made when it has none)
// and sets the offset of the first note's column; false when the measure has no chart afterwards.
bool Test_OffsetFirstNoteInBeatChart(int16_t measure, int16_t offset);

// The aux data of a selected beat-attached item's handle: the item's keys, the beat positions it may move to (each
// copy has its own), the beat it stands at (-1 none yet) and the state of its position while it is dragged.
class BEAT_AUX_INFO : public SELAUXDATA {
public:
    static constexpr int kPositionStateBytes = 52;

    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<BEAT_AUX_INFO>(*this); }
    // Copies only from another BEAT_AUX_INFO.
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const BEAT_AUX_INFO*>(&other))
            CopyFrom(*same);
    }
    void CopyFrom(const BEAT_AUX_INFO& other) {
        if (&other != this)
            *this = other;
    }
    // The assignment from any aux data by its own name.
    void AssignFrom(const SELAUXDATA& other) { Assign(other); }

    int16_t staff = 0, measure = 0;
    int32_t values[3] = {};
    std::vector<int32_t> positions;
    int16_t beatIndex = -1;
    uint8_t positionState[kPositionStateBytes] = {};
    int16_t words[6] = {};
};

// The line strategies. They keep no data: which lines exist follows from the selected items.
class AttachmentLine {
public:
    virtual ~AttachmentLine() = default;
    // Every served selected item's line, drawn when asked; the bounds collected in the list when one is given.
    virtual void DrawAll(UpdateRectList* list, bool draw) = 0;
    virtual bool HasItems() const = 0;
    // DrawAll inside a screen drawing session.
    void DrawAllInSession(UpdateRectList* list, bool draw);
    // The current lines' rectangles drawn again from the page, which removes them.
    void Erase();
    // The lines taken away (when redraw) and the view's handles cleared, drawn off when redraw.
    void EraseAndClear(bool redraw);
    // The lines taken away, the handle selected (toggled with toggle, else the only selected one unless it is
    // selected already), and the lines of the selection then shown.
    void Redraw(SELECTIONS& handle, bool toggle);
    // A rubber band over the view's handles (window pixels; the view's origin given): the handles in it selected
    // (the others deselected first when asked), the old selection's lines taken away and the new one's shown. A band
    // that selects nothing is emptied; whether it selected something.
    bool RedrawForDrag(RECT& rect, POINT viewOrigin, bool deselectFirst);
};

// After a beat-attached item was dragged with its tool's handles: the hit item's report takes the staff, measure
// and number of the first selected handle of the kind (keyLow, keyHigh, subKey) and its report index that
// staff-measure's report, so that the selection tool finds the item again where the drop put it. False when no
// such handle is selected or the item is not beat-attached.
bool BindHandleReports(HitList_Item& hitItem, int16_t handleKind);

// Lines of items attached to a beat of a measure.
class BeatAttachmentLine : public AttachmentLine {
public:
    void DrawAll(UpdateRectList* list, bool draw) override;
    bool HasItems() const override;
    // The line of one item report of the staff-measure report at the index.
    virtual void DrawOne(int32_t reportIndex, const Beat_Attached_Object& item, UpdateRectList* list, bool draw,
                         int32_t reference) = 0;
};

class ChordAttachmentLine : public BeatAttachmentLine {
public:
    void DrawOne(int32_t reportIndex, const Beat_Attached_Object& item, UpdateRectList* list, bool draw,
                 int32_t reference) override;
};

class ExpressionAttachmentLine : public BeatAttachmentLine {
public:
    void DrawOne(int32_t reportIndex, const Beat_Attached_Object& item, UpdateRectList* list, bool draw,
                 int32_t reference) override;
};

// Lines of items attached to an entry.
class EntryAttachmentLine : public AttachmentLine {
public:
    // The line of one syllable of the entry, from its handle point (1/64 MVPU, y up).
    virtual void DrawOne(int16_t staff, int16_t measure, int32_t entry, int16_t kind, int16_t lyricNumber,
                         EPOINT handle64, UpdateRectList* list, bool draw) = 0;
};

class LyricAttachmentLine : public EntryAttachmentLine {
public:
    void DrawAll(UpdateRectList* list, bool draw) override;
    bool HasItems() const override;
    void DrawOne(int16_t staff, int16_t measure, int32_t entry, int16_t kind, int16_t lyricNumber, EPOINT handle64,
                 UpdateRectList* list, bool draw) override;
};

// The handle point of a drawn syllable: where it stands without the offsets of its assignment (1/64 MVPU).
EPOINT LyricHandlePoint(const Lyric_Object& syllable);

// The lines of the items selected in the score view, over a paint of the view (the target holds the view's client
// area), and their bounds in page MVPU.
void PaintAttachmentLines(GdiDC& target);
void CollectAttachmentLineBounds(UpdateRectList& list);
// The rectangles of the current selection's lines drawn again: shown, the paint draws the lines over the page;
// taken off (the selection about to change), it draws the page without them.
void ShowAttachmentLines(bool show);
