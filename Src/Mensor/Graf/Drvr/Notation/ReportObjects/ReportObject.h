#pragma once
// The report that a drawn item leaves while a page is drawn: its bounds on the page (MVPU, y upward), the id under
// which the display list recorded its drawing, and in each subclass the keys of the record it shows. The hit list
// asks reports whether a point or an area hits them, the selection tool asks them to highlight themselves and which
// tool edits them; tools keep clones.

#include "Mensor/Output/EGraphicsContext.h"
#include "Platform/Win32/WinTypes.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <memory>

class UpdateRectList;

// A page rectangle in 1/64 MVPU (hi-res units), top above bottom.
using EHRECT = RECT;
// A page rectangle in MVPU.
using EFRECT = FRECT;
struct EPOINT {
    int32_t x = 0, y = 0;
};

inline constexpr EHRECT kEmptyHiResRect{INT_MAX, INT_MIN, INT_MIN, INT_MAX};
inline constexpr EFRECT kEmptyFloatRect{FLT_MAX, -FLT_MAX, -FLT_MAX, FLT_MAX};
inline constexpr int32_t kHiResPerMVPU = 64;

// Empty only when all four coordinates hold their sentinels.
bool IsEmptyRect(const EHRECT& r);
bool IsEmptyRect(const EFRECT& r);
// MVPU to hi-res and back, rounding half away from zero; a sentinel coordinate stays a sentinel.
EHRECT FloatRectToHiRes(const EFRECT& r);
EFRECT HiResRectToFloat(const EHRECT& r);
// A hi-res rectangle in whole MVPU, rounded half away from zero; sentinels stay.
EHRECT RectToMVPU(const EHRECT& r);

// The distance from a point to a rectangle (0 inside or on its edge), truncated.
unsigned RectDistanceToPoint(const EHRECT& rect, const EPOINT& point);
// A point query hits a rectangle it touches; an area query hits a rectangle that lies wholly inside it; an empty
// rectangle is never hit.
bool IsHitByQuery(const EHRECT& query, const EHRECT& rect);

// The handle size in device pixels (the settings "HandleSizeX" and "HandleSizeY"); 8 by 8 until start-up reads them.
int32_t GetHandleSizeX();
int32_t GetHandleSizeY();
void SetHandleSize(int32_t x, int32_t y);

// Highlight modes of DrawHighlight.
namespace HighlightMode {
inline constexpr int Invert = 0;
inline constexpr int Frame = 1;
inline constexpr int Selected = 2;
inline constexpr int Unselected = 3;
} // namespace HighlightMode

// What the highlights draw with: the display's rectangle highlighter and the current report table's display list,
// registered by the score view. Until one is registered, nothing is drawn.
class ReportDisplay {
public:
    virtual ~ReportDisplay() = default;
    // Modes 0-3 on a hi-res page rectangle; the colour only for mode 1.
    virtual void HighlightHiResRect(const EHRECT& rect, int mode, const COLORREF* colour) = 0;
    // Repaints the score view at its zoom from the page's display list, clipped to a rectangle of whole MVPU.
    virtual void RedrawReportTableDisplay(const EHRECT& clip) = 0;
    // Replays the display-list items recorded under a report id at the view's zoom, in one colour when coloured.
    virtual void PlayReportTableObject(int32_t reportId, bool coloured, COLORREF colour, const EHRECT& clip) = 0;
    // A whole staff-measure becomes the current selection region and its frames are drawn highlighted; and the
    // highlight of the current region is erased and the region emptied.
    virtual void SelectStaffMeasure(uint16_t iuList, uint16_t staff, int16_t measure) = 0;
    virtual void ClearStaffMeasureSelection() = 0;
};
ReportDisplay* GetReportDisplay();
// The display before.
ReportDisplay* SetReportDisplay(ReportDisplay* display);

class Report_Object {
public:
    Report_Object() = default;
    Report_Object(const Report_Object&) = default;
    Report_Object& operator=(const Report_Object&) = default;
    virtual ~Report_Object() = default;

    virtual EHRECT GetHiResRect(bool widen) const;
    virtual EHRECT GetHiResRect() const;
    virtual EHRECT& GetHiResRectInto(EHRECT& out, bool widen) const;
    virtual EHRECT& GetHiResRectInto(EHRECT& out) const;
    virtual EFRECT GetBounds(bool widen) const;
    virtual EFRECT GetBounds() const { return bounds; }
    virtual EFRECT& GetBoundsInto(EFRECT& out, bool widen) const;
    virtual EFRECT& GetBoundsInto(EFRECT& out) const { return out = bounds; }
    virtual void DrawHighlight(int mode);
    // The tool that edits the reported item; 0 = none.
    virtual int GetToolID() const = 0;
    virtual std::unique_ptr<Report_Object> Clone() const = 0;
    virtual void Reset();
    // Whether a point in whole MVPU lies in the widened rectangle.
    virtual bool ContainsPoint(const EPOINT& p) const;

    // Bounds and report id play no part in a report's identity.
    bool operator==(const Report_Object&) const { return true; }
    void SetBoundsFromIntRect(const EHRECT& r) { bounds = HiResRectToFloat(r); }
    // The same report id and the same unwidened hi-res rectangle.
    bool IsSameReportedItem(const Report_Object& other) const;
    bool IsNotSameReportedItem(const Report_Object& other) const { return !IsSameReportedItem(other); }

    EFRECT bounds = kEmptyFloatRect;
    int32_t reportId = 0;
};

// Clone for a concrete report class: a heap copy of itself.
template <typename Report, typename Base> class ReportClone : public Base {
public:
    using Base::Base;
    std::unique_ptr<Report_Object> Clone() const override {
        return std::make_unique<Report>(static_cast<const Report&>(*this));
    }
};

// An item attached to one staff-measure.
class IMT_Attached_Report_Obj : public Report_Object {
public:
    IMT_Attached_Report_Obj() = default;
    IMT_Attached_Report_Obj(int16_t staff, int16_t measure) : staff(staff), measure(measure) {}
    // The highlight of an area in place of the report's own rectangle.
    virtual void DrawHighlightArea(int /*mode*/, const EHRECT* /*area*/) {}
    // Draws or removes the line that shows where the item is attached, adding the device rectangles it touched.
    virtual void DrawAttachment(bool /*selected*/, UpdateRectList* /*repaint*/, int /*measure*/) {}
    bool operator==(const IMT_Attached_Report_Obj& o) const { return staff == o.staff && measure == o.measure; }

    int16_t staff = 0;
    int16_t measure = 0;
};

// An item at a beat of a measure: expressions, chord symbols, fretboards.
class Beat_Attached_Object : public IMT_Attached_Report_Obj {
public:
    using IMT_Attached_Report_Obj::IMT_Attached_Report_Obj;
    void DrawHighlightArea(int mode, const EHRECT* area) override = 0;
    void DrawAttachment(bool selected, UpdateRectList* repaint, int measure) override = 0;
    // Moves the item's record to the measure (when it differs) and the position; true when the measure changed.
    virtual bool MoveToBeat(int measure, int position) = 0;
    virtual void DeleteItem() = 0;

    int32_t position = 0;
    int16_t recordValues[2] = {};
    int16_t incidentIndex = 0;
};

// An item attached to an entry: lyrics, articulations, notes.
class Entry_Attached_Report_Obj : public IMT_Attached_Report_Obj {
public:
    using IMT_Attached_Report_Obj::IMT_Attached_Report_Obj;
};

class Page_Attached_Report_Obj : public Report_Object {
public:
    int16_t page = 0;
};

class MultiPoint_Report_Obj : public Report_Object {};

class Multi_IMT_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    int16_t startStaff = 0, startMeasure = 0, endStaff = 0, endMeasure = 0;
};

class Multi_Entry_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    int16_t startStaff = 0;
    int32_t startEntry = 0;
    int16_t endStaff = 0;
    int32_t endEntry = 0;
};

// The keys of a span from one note (or lyric syllable) to another.
struct NoteSpanKeys {
    int16_t startStaff = 0;
    int32_t startEntry = 0;
    int16_t startNoteId = 0;
    int16_t endStaff = 0;
    int32_t endEntry = 0;
    int16_t endNoteId = 0;
};

class Multi_Note_Attached_Report_Obj : public MultiPoint_Report_Obj, public NoteSpanKeys {};

class Multi_Lyric_Attached_Report_Obj : public MultiPoint_Report_Obj, public NoteSpanKeys {};

class Multi_Inst_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    int16_t firstStaff = 0, lastStaff = 0;
};
