#pragma once
// One staff system as the page drawing lays it out and draws it, and the report table that keeps what a drawing
// pass built: the systems of the page with the measure reports of each.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffInfo.h"
#include "Mensor/Graf/Drvr/Notation/SystemGroup.h"
#include "Mensor/Output/DisplayList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

struct ExpressionStaffPlace;
class IMTReportTable;
class GraphicGroup;
struct MeasureDrawOptions;
class Shape;
struct ShownEntryRange;
struct StaffMeasurePlaces;

// The first and last page of a pass that draws several pages in a row.
struct PageRange {
    int16_t first = 0, last = 0;
};

// The fixed widths of the system start and of measure-start changes, in MVPU at staff size 100: the opening
// barline, the clefs, the key and time signatures with the spaces the options put before them.
struct SystemStartWidths {
    int32_t barline = 0, clef = 0, key = 0, time = 0;
    int32_t keySpace = 0, timeSpace = 0;
    int32_t Sum() const { return barline + clef + keySpace + key + timeSpace + time; }
    // An opening barline or a clef stands before what follows.
    bool EndsInClef() const { return barline + clef != 0; }
};

// A line across a system where it leaves out staves of the score's list, shown while the staff tool is active:
// the system, the 1-based slots (in the score's list) of the staves left out there, and the line drawn.
struct HiddenStaffMarker {
    int16_t system = 0;
    std::vector<int16_t> slots;
    int32_t left = 0;
    float penWidth = 0;
    int32_t y = 0;
};
// Where a measure may be split across systems (Others SplitPoints, cmper = measure, six positions an incident, 0
// unused): the distance from the start offset to the last position after it that stays within the space (the
// first one past it when none does); 0 when the measure has no position after the start offset.
int16_t GetSplitPosition(int16_t startOffset, int16_t measure, int32_t space);
// The width at which a frozen system split the measure (word 0 of its first split-point incident); 0 when the
// measure may not be split or has none.
int16_t GetFrozenSplitWidth(int16_t measure);

// The markers of the last drawing (program-wide; the page view clears them before a full redraw).
std::vector<HiddenStaffMarker>& GetHiddenStaffMarkers();
// Set by the staff tool while it is active.
bool IsStaffToolActive();
void SetStaffToolActive(bool active);

// One staff system drawn: its layout half (StaffSystemLayout) with the drawing of its staves, measures and names.
class StaffSystemInfo : public StaffSystemLayout {
public:
    bool LayOutSystem(int16_t system, int16_t& measure, int32_t topY, int32_t& newY, const RECT& margin,
                      RECT& systemRect, int32_t listOption, int32_t layoutMode, bool firstOnPage);
    bool DrawSystem(bool draw, bool firstOnPage);
    // The system's place on the page under pageTop from its staff list: its top, sides and bottom in its own
    // units, the reduction of a first system that would not fit, the drawing scale of its reduction and the room
    // of its names; its bottom on the page.
    int32_t PlaceSystem(int32_t pageTop, const RECT& margin, bool firstOnPage);
    // The measures from the first that fit between left and right (or up to the forced end), with the stretch of
    // their music and the split state, into the system's record (MeasureFit.cpp).
    void FitMeasuresIntoSystem(int16_t firstMeasure, int16_t forcedEnd, int32_t left, int32_t right);
    int32_t DrawSystemStartBarline(int32_t x, int16_t firstMeasure, bool draw);
    // The clefs that open the system at the measure, the staves' tops at y + their distances, each from x plus the
    // space before clefs (MusicGlyphs.cpp): not on a hidden staff, a staff that shows no clefs or whose clef there
    // is hidden, on a tablature staff that shows its clef at the start of the piece only just there, with the
    // first-system option only on a page's first system (a forced clef shows everywhere); the fixed clef where
    // the staff keeps one. x after the widest clef and the space after clefs (x when none is drawn).
    int32_t DrawSystemClefs(int16_t measure, int32_t y, int32_t x, bool draw, bool firstSystemOnPage) const;
    void DrawSystemStaves(int32_t top, int32_t left, int32_t right, bool fullNames);
    // The staff lines of the slot in the stretches of the system's measures where its staff records leave it
    // shown, each stretch with the lines its records give, at the staff's percentage in the system; from left to
    // right when the system has no measures yet.
    void DrawStaffStretches(int slot, int32_t left, int32_t right) const;
    // The brackets and names of the groups this system shows (CollectGroups gathered them, converting groups
    // the file reader bound to the system first).
    void DrawSystemGroups(bool fullNames) const;
    // On the screen while the staff tool is active, in a view of the score's whole list: a dashed line where the
    // system leaves out staves, recorded as a marker.
    void DrawHiddenStaffMarkers(int32_t left, int32_t right) const;
    // The staff's name in this system between an object marker and an end marker, reported; false when the
    // staff shows none (StaffNames.cpp).
    bool DrawStaffName(int16_t staff, int32_t x, int32_t y, bool abbreviated, uint32_t markerId);
    // The staff's name laid out for this system at (x, y), as DrawStaffName draws it; false when it shows none.
    bool LayOutSystemStaffName(int16_t staff, int32_t x, int32_t y, bool abbreviated, bool showDefault,
                               ALIGNED_TEXT_BLOCK& block, bool& hidden) const;
    // Whether the system shows its staves' full names (else the abbreviated ones).
    bool ShowsFullStaffNames() const;
    // How far the system's left edge must move right so that none of its staves' or groups' names, placed from
    // left, starts left of printableLeft; 0 when they all fit.
    int32_t RoomForNames(int32_t left, int32_t printableLeft, bool abbreviated) const;
    // The same, full or abbreviated as the system's number decides.
    bool DrawStaffNameInSystem(int16_t staff, int32_t x, int32_t y, uint32_t markerId);
    int32_t DrawMeasure(int16_t measure, int32_t y, int32_t x, const MSPEC& spec, const MeasureReport& report,
                        bool draw, const MeasurePart& part = MeasurePart());
    // The same with the options of a redraw: in selective mode only the staff-measures the report table holds
    // selected are drawn.
    int32_t DrawMeasureWith(int16_t measure, int32_t y, int32_t x, const MSPEC& spec, const MeasureReport& report,
                            bool draw, const MeasurePart& part, const MeasureDrawOptions& options);
    // The layout and editing pass of one staff of the measure for a tool (StaffMeasureEdit.cpp): the current layer
    // laid out as drawn, handed to the entry-editing engine; in the editing mode a changed frame is saved. Nothing
    // for a staff the system does not show, a mirrored staff-measure, a staff hidden throughout the measure, or a
    // multimeasure rest when skipped. True when the engine edited the frame.
    bool EditStaffMeasure(int16_t staff, int16_t measure, int32_t x, int32_t y, const MSPEC& mspec,
                          const MeasureReport& report, bool skipMultimeasureRests, const MeasureDrawOptions& options);
    // The barline before a measure drawn from x: the signatures at its start stand between them, the end of the
    // measure before it in the system or the staff's start; x when nothing stands between.
    int32_t BarlineBefore(int16_t measure, int32_t x) const;
    // The place of the expressions of the staff in the slot, for the measure from x over width with the staff's
    // top line at staffTop (the drawn part of a split measure when given).
    ExpressionStaffPlace ExpressionPlaceOf(int slot, int16_t measure, int32_t x, int32_t width, int32_t staffTop,
                                           const ShownEntryRange* shown) const;
    // Only the measure's assignment at the index drawn again on the staff, where the system's drawing of the
    // report's measure places it; the marker id of its drawing, 0 when nothing was drawn (a split measure too).
    uint32_t DrawMeasureExpressionAgain(const MeasureReport& report, const MSPEC& mspec, int16_t staff, int index,
                                        Shape* shape);
    // The measure of one of the system's reports drawn as the system draws it: a part of a split measure clipped to
    // its place, any other whole.
    void DrawReportedMeasure(const MeasureReport& report, const MSPEC& mspec, bool draw);
    // The part of a split measure from start over part (stored widths) on the report's place, with the measure laid
    // out at the scale the report gives the part.
    void DrawMeasurePart(const MeasureReport& report, const MSPEC& spec, int32_t start, int32_t part, bool draw);
    // The rest of a staff measure without music: the multimeasure rest starting there, else the measure's rest.
    void DrawEmptyStaffMeasure(int16_t staff, int16_t measure, int32_t x, int32_t staffTop, int32_t width,
                               int32_t front, int32_t back) const;
    SystemStartWidths GetStartWidths(int16_t firstMeasure) const;
    // The time signatures shown at the start of the measure, each staff's from x; the largest x reached.
    int32_t DrawTimeSigColumn(int16_t measure, int32_t y, int32_t x, bool draw, bool showAtMeasure1, bool* shown,
                              bool recordBoxes, bool reportUnderPrevious, const MSPEC& measureSpec,
                              const MSPEC& previousSpec) const;

    // The width a measure takes in a system and the measure after it: a multimeasure rest starting there stands
    // for all its measures with its own width.
    static int32_t MeasureWidthInSystem(int16_t measure, const MSPEC& measureSpec, int16_t& next);
    // Whether the measure ends the system plainly, and which courtesy signatures of the next measure follow it;
    // a measure inside the system ends nothing and lets every change at the next measure be drawn.
    bool CheckSystemEndCourtesy(int16_t measure, int16_t next, const MSPEC& measureSpec, int16_t systemEnd,
                                int16_t splitMeasure, bool& courtesyKey, bool& courtesyTime) const;
    // The key and time signatures that change at the next measure, from x, a time signature after a key signature
    // at the options' space; x after them, and which of them were drawn.
    int32_t DrawSystemEndChanges(int16_t next, int32_t x, bool draw, bool key, bool time, bool courtesy,
                                 bool* keyDrawn = nullptr, bool* timeDrawn = nullptr) const;

    // A barline from the top of the first shown staff to the bottom of the last.
    void DrawSystemBarline(int32_t x, uint8_t style = BarlineStyle::Normal, int16_t shape = 0) const;
    // The barline that closes the measure at x (page units) across the system whose staves' tops lie at y + their
    // distances, drawn or only measured: nothing when barlines are not shown or the measure hides a barline of
    // kind none; at a system end with a through option one line from the first to the last staff that takes
    // barlines; otherwise the groups' barlines, then one on every staff no group covered, by the staff records at
    // the measure's end (and inside the system at the next measure's start, where a staff hidden on one side
    // still takes it). leftward is handed to the barline drawer. The widest barline (MVPU), 0 when none.
    int32_t DrawMeasureBarline(int16_t measure, int32_t y, int32_t x, uint8_t leftward, bool atSystemEnd, bool draw,
                               const MSPEC& mspec) const;
    // The repeat barlines of the measures a to b (b > a for a multimeasure rest) at x over width (MVPU) across the
    // system whose staves' tops lie at y + their distances (RepeatBarlines.cpp): the groups whose barline runs
    // through them joined, every other shown staff that allows repeats on its own, each reported. With the
    // RepeatDrawFlag bits; a split measure shows the forward repeat only in its first part and the backward one
    // only in the part that reaches its end. How far the forward figure reaches into the measure (MVPU); the
    // backward figure's reach in backwardExtent.
    int32_t DrawMeasureRepeatBarlines(int16_t a, int16_t b, int32_t y, int32_t x, int32_t width, const MSPEC& specA,
                                      const MSPEC& specB, uint16_t flags, const MeasurePart& part,
                                      int32_t& backwardExtent);
    // The room (MVPU) the repeat barlines of the measures a to b take at their start and end; 0 where none shows.
    RepeatBarlineWidths GetRepeatBarlineWidths(int16_t a, int16_t b, const MSPEC& specA, const MSPEC& specB,
                                               uint16_t flags, const MeasurePart& part) const;
    // Whether the forward repeat of a (the backward repeat of b) shows, and whether it joins the backward repeat
    // before it (the forward repeat after it) in one figure: only inside the system, when the neighbour shows its
    // repeat, neither measure insists on showing its signatures and no shown staff changes key or time between
    // them.
    bool GetForwardRepeatState(const StaffSpecList& atA, const StaffSpecList* beforeA, bool& combined, int16_t a,
                               const MSPEC& specA, bool split, int32_t partStart, bool first) const;
    bool GetBackwardRepeatState(const StaffSpecList& atB, const StaffSpecList* afterB, bool& combined, int16_t b,
                                const MSPEC& specB, bool split, int32_t partEnd, bool last) const;
    // The repeat barlines of the groups whose barline runs through their staves at x (1/64 MVPU), split where a
    // staff breaks the group's barline; their slots are marked handled. The widest reach (MVPU).
    int32_t DrawGroupRepeatBarlines(int16_t measure, int32_t y, int32_t width, bool draw, bool combined, int32_t x,
                                    std::vector<uint8_t>& handled, const StaffSpecList& specs, bool backward) const;
    // The groups of the score's list that this system shows.
    void CollectGroups();
    // The report of a drawn staff-measure frame goes to the current report table.
    void RecordStaffMeasureReport(int slot, int16_t staff, int16_t measure, const StaffMeasurePlaces& at) const;
    // Tells the current tie list where the staff measure lies.
    void RecordTieMeasure(int16_t staff, const MeasureReport& report, int32_t staffTop) const;
    // Whether every shown staff has the same key and displayed time signature in both measures.
    bool SignaturesAlike(const StaffSpecList& specs, int16_t before, int16_t after) const;
    // The states of a measure's repeats with the staff records they were taken from.
    struct RepeatStates {
        bool forward = false, backward = false, forwardCombined = false, backwardCombined = false;
        StaffSpecList atA, atB;
    };
    RepeatStates GetRepeatStates(int16_t a, int16_t b, const MSPEC& specA, const MSPEC& specB, uint16_t flags,
                                 const MeasurePart& part) const;

    std::vector<SystemGroup> groups;

    // One per slot of the system's list, slot n at n - 1, made when the system is drawn (StaffInfo.cpp): each
    // staff's record with the staff styles in effect at the measure; the name reports are empty until the names are
    // drawn.
    void RebuildStaffInfos(int16_t measure);
    void SetStaffInfo(int slot, const INSTUSED& entry, const StaffSpec& resolved);
    // A copy of the slot's information; false for a slot outside the list.
    bool GetStaffInfo(int slot, IMTStaffInfo& out) const;
    // The slot's name report becomes the report (bounds, report id, system and staff); nothing outside the list.
    void UpdateStaffName(int slot, const StaffName_Object& report);
    // The stored name report of the report's system and staff; null when none.
    const StaffName_Object* FindStaffName(const StaffName_Object& report) const;
    std::vector<IMTStaffInfo> staffInfos;

    // While the system's music is drawn its chords wait, to stand on one row per staff once all of it is placed
    // (DrawChordRows); each staff's row, how far over the chord baseline it stands, for a staff-measure drawn
    // again.
    bool chordsWait = false;
    std::vector<ChordStaffPlace> waitingChords;
    std::vector<std::pair<int16_t, int32_t>> chordRows;
    void DrawChordRows();
    // The waiting chords of the measure on every staff of the system, in the order of its staves, each staff's at
    // its size on its row; they wait no longer. Nothing for a measure with none waiting.
    void DrawChordsOfMeasure(int16_t measure);
    int32_t ChordRowLift(int16_t staff) const;
};

// A drawn staff name (bounds in 1/64 MVPU).
struct StaffNameReport {
    int16_t system = 0;
    int16_t staff = 0;
    uint32_t marker = 0;
    RECT bounds{};
    bool hidden = false;
};

struct GroupNameReport {
    RECT bounds{};
    int16_t startInst = 0, endInst = 0;
    int16_t group = 0;
    int16_t system = 0;
    uint32_t marker = 0;
};
// A drawn group bracket reports the same.
using GroupBracketReport = GroupNameReport;

// A drawn measure-attached text: its assignment's index on the staff and measure.
struct MeasureTextReport {
    RECT bounds{};
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t index = 0;
};

// A drawn measure ossia: its assignment's index on the staff and measure and its vertical offset.
struct MeasureOssiaReport {
    RECT bounds{};
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t index = 0;
    int16_t verticalOffset = 0;
    // Its display-list object, and where and at what scale it was drawn: the staff-measure's top line and left edge,
    // the width of its music, the uniform zoom and the font scaling.
    uint32_t marker = 0;
    int32_t staffY = 0, x = 0, musicWidth = 0;
    float zoom = 0, fontScaling = 0;
};

// A drawn page-attached text: the assignment's page (0 for a range) and incident, the page's side.
struct PageTextReport {
    RECT bounds{};
    int16_t page = 0;
    int16_t cmper = 0;
    bool rightPage = false;
    int16_t incident = 0;
};

// A staff-measure whose report is marked selected.
struct SelectedStaffMeasure {
    int16_t system = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    bool operator==(const SelectedStaffMeasure&) const = default;
};

// What a drawing pass built, kept until the next pass resets it.
class IMTReportTable {
public:
    bool DrawPage(int16_t page, int32_t listOption, const RECT* clip, bool draw, int32_t layoutMode,
                  const PageRange* range, bool setPageHeight);
    // The scroll view: the piece as one endless system from the measure, up to the visible rectangle's right edge
    // (page units at the zoom) or to the end.
    bool DrawScrollView(int16_t measure, const RECT* visible, bool draw, uint16_t list, float zoom);
    void ResetReports();
    int CountSelected() const { return static_cast<int>(selectedStaffMeasures.size()); }
    int16_t GetPage() const { return page; }
    void SetPage(int16_t value) {
        if (page != value)
            page = value;
    }
    // The page's rectangle as the page drawing stored it (1/64 MVPU).
    const RECT& GetPageRect() const { return pageBounds; }
    void SetPageRect(const RECT& rect) { pageBounds = rect; }
    // The view mode the table is drawn for: while its page is drawn the page view's, else the current window's.
    int32_t GetViewMode() const;
    void SetViewMode(int32_t mode) { viewModeOverride = static_cast<int16_t>(mode); }
    bool IsSelected(int16_t system, int16_t staff, int16_t measure) const;
    // The graphic group of the drawn pages: the placed graphics of the current document (made on first use), which
    // every table drawing that document's pages shares.
    GraphicGroup* GetGraphicGroup() const;

    int16_t page = 0;
    int16_t viewModeOverride = -1;
    RECT pageDeviceRect{};
    RECT pageBounds{};
    std::vector<StaffSystemInfo> systems;
    std::vector<StaffNameReport> staffNames;
    std::vector<GroupNameReport> groupNames;
    std::vector<GroupBracketReport> groupBrackets;
    std::vector<PageTextReport> pageTexts;
    // The pages the page view shows, as the last arrangement placed them.
    std::vector<ArrangedPage> pageObjects;
    // What the page view's last complete drawing recorded, replayed by its paints until the next rebuild.
    DISPLIST displayList;
    std::vector<MeasureTextReport> measureTexts;
    std::vector<MeasureOssiaReport> measureOssias;
    std::vector<PageOssiaReport> pageOssias;
    std::vector<SelectedStaffMeasure> selectedStaffMeasures;
    // The articulations drawn; one drawn again replaces its report. Its entry's report keeps a copy in its table
    // (NOTERPTTABLE), which the entry queries ask.
    std::vector<Articulation_Object> articulations;
    void AddArticulation(const Articulation_Object& report);
    // A drawn syllable, appended here and kept by its entry's report as an articulation is.
    void AddLyric(const Lyric_Object& report);
    // The stored report of the entry in the staff-measure drawn last with these keys; null when none.
    ENTREPORT* FindDrawnEntryReport(int16_t staff, int16_t measure, int32_t entry);
    // Takes the articulation out; the later ones of its entry are numbered one lower, as deleting its assignment
    // numbers them. False when the table holds none with its keys.
    bool RemoveArticulation(const Articulation_Object& report);

    // One report per drawn staff-measure, by system, measure and slot, with the reports of its entries and signs.
    std::vector<IMTREPORT> reports;
    // The index of the report of the staff-measure being drawn (-1 none), which its entries and signs go to.
    int32_t drawingBlock = -1;
    // The index of the report a tool follows under the pointer (-1 none).
    int32_t currentReport = -1;
    // Reports of staff-measures not drawn here, built when a tool asks for them (FrameReports.cpp); appending keeps
    // the earlier ones in place.
    std::deque<IMTREPORT> scratch;
    MultiPointReportLists multiPoint;
    // The pages drawn into the table, one report each.
    std::vector<Page_Object> pages;
    // The drawing state of the last pass, which turns device points into report units (MVPU at the zoom, y up):
    // the origin, the first page's device height, the zoom and the report units of a device unit.
    int32_t drawOriginX = 0, drawOriginY = 0, drawPageHeight = 0;
    POINT DrawOrigin() const { return POINT{drawOriginX, drawOriginY}; }
    float drawZoom = 100;
    float unitsPerDeviceX = 0, unitsPerDeviceY = 0;
    // The zoom the entry was drawn at, which its drawn bounds are in: its staff-measure's (a reduced system's is
    // below the page's), the page's when no report of the table holds the entry.
    float EntryDrawZoom(const ENTREPORT& entry) const;
    // Takes them from the drawing state: after a pass, and after every replay of the display list (which may
    // place the page elsewhere in the window).
    void KeepDrawingState();
    // The report of the staff-measure drawn last with these keys; one for the staff and measure is made when none
    // is there yet, for the frame to fill when it is drawn.
    IMTREPORT& StaffMeasureBlock(int16_t staff, int16_t measure);
    // While the draw flags ask for hit reports: a drawn frame fills the block its signs made, else it is appended;
    // an entry's report goes to the staff-measure's report (the one drawn last).
    void AddStaffMeasureReport(const IMTRACKER& frame);
    // The same for a drawn page, its rectangle in page units.
    void AddPageReport(int16_t page, const RECT& pageRect);
    // The same for the tuplets and ties of the page.
    void AddMultiPointReport(const Tuplet_Object& report);
    void AddMultiPointReport(const Tie_Object& report);
    // A drawn piece of a smart shape is appended to the list of its class.
    void AddSmartShapeReport(const Meas_Att_Smartshape_Object& report);
    void AddSmartShapeReport(const Entry_Att_Smartshape_Object& report);
    void AddSmartShapeReport(const Note_Att_Smartshape_Object& report);
    void AddSmartShapeReport(const Lyric_Att_Smartshape_Object& report);
    void AddEntryReport(int16_t staff, int16_t measure, const ENTREPORT& entry);
    // The reports in table order after a pass.
    void SortStaffMeasureReports();

    // The running count of the document's measures, leaving out those not counted (-1); kept when the reports are
    // reset. Until built, a measure is its own ordinal and an ordinal its own measure.
    void RebuildMeasureOrdinals();
    int16_t GetMeasureOrdinal(int16_t measure) const;
    // The measure of an ordinal, 0 for none.
    int16_t FindMeasureOfOrdinal(int16_t ordinal) const;
    std::vector<int16_t> measureOrdinals;
    // By ordinal, the measure: the counted measures in order.
    std::vector<int16_t> countedMeasures;
    std::vector<Repeat_Object> repeats;
    std::vector<Group_Repeat_Object> groupRepeats;
    std::vector<Lyric_Object> lyrics;
    // The measure numbers drawn; one drawn again replaces its report.
    std::vector<Meas_Number_Object> measureNumbers;
    void AddMeasureNumber(const Meas_Number_Object& report);

private:
    // The staff-measure reports by staff and measure, brought up to date with reports before each lookup: for a
    // key, the last report with it; for a report, the one before it with the same key (-1 for none).
    void IndexReports();
    // The last report with the keys (and, when asked, slot 0 or the system given), -1 for none.
    int32_t FindReport(uint16_t staff, int16_t measure, bool slotZero, int16_t system = -1);
    std::unordered_map<uint32_t, int32_t> lastReportOfKey;
    std::vector<int32_t> earlierReportOfKey;
    // The articulations by entry and assignment, checked against the list at each lookup and rebuilt when stale.
    int32_t FindArticulation(int32_t entry, int16_t index);
    std::unordered_map<uint64_t, int32_t> articulationOfKey;
};
// The report table drawing passes report to: the page view's own, or one that a layout pass made current.
IMTReportTable& GetCurrentReportTable();
// Makes the table current (null: the page view's own again); the table current before.
IMTReportTable* SetCurrentReportTable(IMTReportTable* table);
inline IMTReportTable* SetCurrentIMTReportTable(IMTReportTable* table) {
    return SetCurrentReportTable(table);
}
// Marks the object of the id in the current table's display list as selected, every object for id 0, so that a
// replay can leave it out; false when the list holds no such object.
bool MarkReportTableDisplayObject(uint32_t id);
// Replays the items of the object of the id from the current table's display list at the zoom; -1 when the list
// holds nothing.
int32_t PlayReportTableDisplayObject(uint32_t id, float zoom, const DisplayPlayOptions& options);
