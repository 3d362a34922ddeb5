#pragma once
// Ties are drawn after the notes: while notes are drawn, each tie end is appended to the current tie list with
// the reports of the drawn entries; once the notes of a page (or of one measure drawn on its own) are drawn,
// every collected tie is paired with its partner, given a direction and end points, shaped and drawn.

#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TGRAF;
class TENTRY;

// One tie end to draw.
namespace TieKind {
inline constexpr int32_t InFrame = 0;     // ends at another entry of the same frame
inline constexpr int32_t NextMeasure = 1; // ends in the next measure
inline constexpr int32_t SystemEnd = 2;   // runs to the end of the system
inline constexpr int32_t SystemStart = 3; // continues at the start of a system, drawn at its end note
} // namespace TieKind

struct TIEINFO {
    int32_t kind = 0;
    uint32_t entry = 0;
    int32_t partner = 0;
    int32_t toneCode = 0;
    uint16_t noteFlags = 0;
    int32_t noteY = 0;
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t layer = 0;
    int16_t noteIndex = 0;
    int16_t reportStaff = 0;
    float noteheadWidth = 0;
    int32_t staffReference = 0;
    uint8_t hasAlterations = 0;

    int16_t NoteId() const { return static_cast<int16_t>(noteFlags & 0x1F); }
};

struct TEMP_ENTREPORT {
    int16_t reportStaff = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    ENTREPORT report;
};

// What ties read of a drawn staff measure: its horizontal extent on the page, the left indent of its system
// and the measure-start areas (clef, key and time signature) that ties crossing into it leave a gap for.
struct TieMeasureArea {
    int32_t left = 0, width = 0, bottom = 0, height = 0;
};
struct TieStaffMeasure {
    int16_t reportStaff = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t systemIndent = 0;
    float hScale = 100, vScale = 100;
    // The zoom and font scaling its system was drawn at (a reduced system's are below the page's).
    float systemZoom = 100, systemFontScaling = 100;
    TieMeasureArea firstArea, secondArea;
    // Whether the measure ends (starts) its system.
    uint8_t systemStart = 0, systemEnd = 0;
};

// The frame of a measure drawn on its own.
struct TieFrame {
    float hScale = 100;
    float vScale = 100;
    int32_t left = 0;
    int16_t width = 0;
};

// The geometry of a tie (MVPU): start, first control point, second control point, end; start left of end.
struct TieGeometry {
    int32_t startX = 0, startY = 0, c1x = 0, c1y = 0, c2x = 0, c2y = 0, endX = 0, endY = 0;
};

// The contour kept with a tie: per end an inset as a fraction (1/2048 of the span), a height, an inset as a
// distance; heights outward.
struct TieContour {
    int16_t firstFraction = 0, firstHeight = 0, firstDistance = 0;
    int16_t secondFraction = 0, secondHeight = 0, secondDistance = 0;
};

// The curve of a drawn tie as its report keeps it: start, two control points, end.
inline void SetTieReportCurve(Tie_Object& report, const TieGeometry& g) {
    report.points[0] = EPOINT{g.startX, g.startY};
    report.points[1] = EPOINT{g.c1x, g.c1y};
    report.points[2] = EPOINT{g.c2x, g.c2y};
    report.points[3] = EPOINT{g.endX, g.endY};
}
inline TieGeometry TieReportCurve(const Tie_Object& r) {
    return {r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y,
            r.points[2].x, r.points[2].y, r.points[3].x, r.points[3].y};
}

class TieList {
public:
    // A page list: scales 100 %.
    TieList();
    // A list of one measure drawn on its own.
    explicit TieList(const TieFrame& frame);
    ~TieList();
    TieList(const TieList&) = delete;
    TieList& operator=(const TieList&) = delete;

    static TieList* GetCurrent();
    // The list that was current.
    static TieList* SetCurrent(TieList* list);

    void Append(const TIEINFO& item);
    bool HasTiesInto(int16_t measure) const;
    void RecordEntryReport(int16_t reportStaff, int16_t staff, int16_t measure, const ENTREPORT& report);
    void RecordStaffMeasure(const TieStaffMeasure& measure);
    // A hidden entry's report comes back as a rest. measure < 0 matches any measure.
    bool FindEntryReport(int16_t reportStaff, int16_t measure, int32_t entry, ENTREPORT& copy) const;
    const TieStaffMeasure* FindStaffMeasure(int16_t reportStaff, int16_t staff, int16_t measure) const;
    void GetScales(const TIEINFO& item, float& h, float& v) const;
    void DrawAll();
    bool DrawTie(const TIEINFO& item);
    // Every tie placed as it would be drawn and offered to the special tools' collector, nothing drawn or reported.
    void OfferHandles();

    bool FindTieInNextMeasure(const TIEINFO& item, ENTREPORT& report) const;
    bool FindTieInPreviousMeasure(const TIEINFO& item, ENTREPORT& report) const;
    // One end point; false when it cannot be found. converted: the point went through the connection
    // conversion (not a system edge).
    bool GetTieEndPoint(const TIEINFO& item, const TieAlter& alteration, const ENTREPORT& report, bool isStart,
                        float hScale, float vScale, int direction, TieEnds& ends, POINT& point, bool& converted,
                        POINT& offset, bool ownNote) const;

    bool IsStandAlone() const { return standAlone != 0; }
    int GetCount() const { return items.GetSize(); }
    const TIEINFO& GetAt(int i) const { return items[i]; }
    // The reports of the ties drawn so far.
    const SCVLIST<Tie_Object>& GetDrawnTies() const { return drawn; }

private:
    SCVLIST<TIEINFO> items;
    bool handlesOnly = false;
    uint8_t standAlone = 0;
    float hScale = 100, vScale = 100;
    int32_t frameLeft = 0;
    int16_t frameWidth = 0;
    // Every entry drawn on the page, in drawing order, in blocks that are made as they fill: a page of thousands of
    // entries neither moves the (large) reports it holds nor takes a block from the heap for each.
    static constexpr size_t kReportBlock = 32;
    std::vector<std::unique_ptr<TEMP_ENTREPORT[]>> reportBlocks;
    size_t reportCount = 0;
    const TEMP_ENTREPORT& Report(size_t i) const { return reportBlocks[i / kReportBlock][i % kReportBlock]; }
    // Each report's entry number and place, put in entry order when an entry's reports are looked for.
    mutable std::vector<std::pair<int32_t, uint32_t>> reportsByEntry;
    mutable size_t reportsSorted = 0;
    SCVLIST<TieStaffMeasure> measures;
    int16_t count = 0;
    int16_t countMeasure = 0;
    SCVLIST<Tie_Object> drawn;
};

// Makes a list current for its lifetime, then restores the list that was current.
class CurrentTieListScope {
public:
    explicit CurrentTieListScope(TieList& list) : previous(TieList::SetCurrent(&list)) {}
    ~CurrentTieListScope() { TieList::SetCurrent(previous); }
    CurrentTieListScope(const CurrentTieListScope&) = delete;
    CurrentTieListScope& operator=(const CurrentTieListScope&) = delete;

private:
    TieList* previous;
};

// -1 under, 1 over. atEnd: the tie is a continuation evaluated at its end note.
struct TieChordRule {
    int16_t rule = 1;
    int16_t flipInnerSeconds = 1;
};
int GetTieDirection(const ENTREPORT& own, const TieAlter& alteration, int noteIndex, bool atEnd,
                    const ENTREPORT* partner, TieChordRule chordRule);
TieChordRule TieChordRuleFromOptions();
void GetTiePlacements(const TieAlter& alteration, const ENTREPORT& own, TieEnds& ends, const TIEINFO& item,
                      const ENTREPORT* partner, int direction);

// Appends the tie ends of a drawn note to the current tie list (nothing when none is current or the tie switch
// is off): an incoming tie at the first entry of a system's first measure, an outgoing tie to the next non-grace
// entry of the frame, the next measure or the system's end.
struct TieNoteContext {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int16_t reportStaff = 0;
    float noteheadWidth = 0;
    int32_t staffReference = 0;
    bool systemStart = false;
    bool systemEnd = false;
    bool tieSwitch = true;
};
void AppendNoteTieEnds(const TGRAF& frame, int entryIndex, int noteIndex, int32_t noteY, const TieNoteContext& context);
// The first entry after the index that is not a grace note (a chained run is entered right after its start); -1
// when there is none.
int16_t NextNonGraceEntry(int16_t index, const TGRAF& frame);
// Whether any note of the entry, or of an entry before the index, has the effective tone code; each entry's notes
// are read with the context's key and the entry's own pitch settings.
bool EntryHasNoteWithToneCode(const TENTRY& entry, int16_t toneCode, const struct NotePitchContext& context);
bool EarlierNoteWithToneCode(int16_t index, const TGRAF& frame, int16_t toneCode,
                             const struct NotePitchContext& context);
