#pragma once
// One recorded drawing (as a rule one page): typed items for every primitive, for changes of zoom, font scaling,
// origin, colour and clipping, and markers that bracket pages, systems, measures, staff-measures, layers and
// single objects. Each closed marker range is an object with an id; indexes find objects by id, measure,
// staff-measure and layer.

#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/PenStyle.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DLType {
inline constexpr int32_t Dead = 0;
inline constexpr int32_t Line = 1;
inline constexpr int32_t DrawChar = 2;
inline constexpr int32_t Polyline = 3;
inline constexpr int32_t Polygon = 4;
inline constexpr int32_t Ellipse = 5;
inline constexpr int32_t Rectangle = 6;
inline constexpr int32_t Beam = 7;
inline constexpr int32_t CurveTo = 8;
inline constexpr int32_t Bezier = 9;
inline constexpr int32_t DrawString = 10;
inline constexpr int32_t XGraphic = 11;
inline constexpr int32_t Icon = 12;
inline constexpr int32_t Slur = 13;
inline constexpr int32_t PolyCurve = 14;
inline constexpr int32_t DrawPaper = 15;
inline constexpr int32_t DrawUString = 16;
inline constexpr int32_t Reserved17 = 17;
inline constexpr int32_t ScaleXY = 19;
inline constexpr int32_t FontScaling = 20;
inline constexpr int32_t SetHardDisps = 21;
inline constexpr int32_t Color = 22;
inline constexpr int32_t ClipSet = 23;
inline constexpr int32_t ClipRestore = 24;
inline constexpr int32_t MarkerEnd = 26;
inline constexpr int32_t FirstMarker = 27;
inline constexpr int32_t LastMarker = 62;
inline constexpr int32_t LastDrawing = 16;
} // namespace DLType

// Object kinds: the type of a marker.
namespace ObjectKind {
inline constexpr int32_t Articulation = 28;
inline constexpr int32_t Barline = 30;
inline constexpr int32_t GroupBracket = 31;
inline constexpr int32_t Chord = 32;
inline constexpr int32_t Clef = 33;
inline constexpr int32_t Entry = 34;
inline constexpr int32_t Fretboard = 35;
inline constexpr int32_t Graphic = 36;
inline constexpr int32_t GroupName = 37;
inline constexpr int32_t StaffMeasure = 39;
inline constexpr int32_t Layer = 40;
inline constexpr int32_t KeySig = 41;
inline constexpr int32_t Lyric = 42;
inline constexpr int32_t Measure = 43;
inline constexpr int32_t MeasureNumber = 44;
inline constexpr int32_t Expression = 45;
inline constexpr int32_t MeasureOssia = 46;
inline constexpr int32_t MeasureText = 47;
inline constexpr int32_t Page = 48;
inline constexpr int32_t PageOssia = 49;
inline constexpr int32_t PageText = 50;
inline constexpr int32_t RepeatBarline = 51;
inline constexpr int32_t RepeatBracket = 52;
inline constexpr int32_t SmartShape = 53;
inline constexpr int32_t StaffLines = 54;
inline constexpr int32_t StaffName = 55;
inline constexpr int32_t System = 56;
inline constexpr int32_t TextRepeat = 58;
inline constexpr int32_t Tie = 59;
inline constexpr int32_t TimeSig = 60;
inline constexpr int32_t Tuplet = 61;
} // namespace ObjectKind

inline bool IsDrawingItem(int32_t type) {
    return type >= DLType::Line && type <= DLType::LastDrawing;
}
inline bool IsMarkerItem(int32_t type) {
    return type >= DLType::FirstMarker && type <= DLType::LastMarker;
}

struct DLDATA {
    explicit DLDATA(int32_t t) : type(t) {}
    virtual ~DLDATA() = default;
    virtual std::unique_ptr<DLDATA> Clone() const = 0;
    int32_t type;
    uint32_t id = 0;
    uint8_t selected = 0;
    uint8_t removal = 0;
};

template <class Payload> struct DLITEM : DLDATA {
    explicit DLITEM(int32_t t, const Payload& p = Payload()) : DLDATA(t), data(p) {}
    std::unique_ptr<DLDATA> Clone() const override { return std::make_unique<DLITEM>(*this); }
    Payload data;
};

struct LinePayload {
    float x1, y1, x2, y2;
    int32_t kind;
    PenStyle pen;
};
struct CharPayload {
    int32_t box[4];
    int32_t character;
    float x, y, offset;
    int32_t alignment;
    RecordedFont font;
    int32_t rotation;
    uint8_t wide;
};
namespace PointFlag {
inline constexpr uint8_t Fill = 1;
inline constexpr uint8_t Winding = 2; // polygons
inline constexpr uint8_t Closed = 2;  // poly-curves
} // namespace PointFlag
struct PointsPayload {
    DPointList points;
    int16_t shade = 0;
    PenStyle pen;
    uint8_t flags = 0;
};
struct ShapePayload {
    float a, b, c, d; // ellipse: centre x, centre y, width, height; rectangle: left, top, right, bottom
    PenStyle pen;
    uint8_t fill;
    int16_t shade;
};
struct BeamPayload {
    float x1, y1, x2, y2;
    int32_t leftMode, rightMode;
    float thickness, stemWidth;
};
struct CurvePayload {
    DPOINT p[4];
    PenStyle pen;
};
struct TextPayload {
    int32_t box[4];
    float x, y;
    int32_t length;
    float letterSpacing, wordSpacing;
    int32_t rotation;
    RecordedFont font;
    int32_t encoding;
    std::string bytes;
    std::u16string units;
};
struct IconPayload {
    int32_t x, y, number;
};
// A placed graphic: its rectangle (MVPU, lower-left corner and size) and the keys that find it again.
struct XGraphicPayload {
    int32_t left, bottom, width, height;
    int16_t document, tag, firstKey, secondKey, incident;
    int16_t pageKey, partPageKey;
};
struct SlurPayload {
    FSlur slur;
    PenStyle pen;
};
struct PolyCurvePayload {
    ePolyCurve curve;
    int16_t shade = 0;
    PenStyle pen;
    uint8_t flags = 0;
};
struct PaperPayload {
    RECT update;
    RECT paper;
};
struct ScalePayload {
    float horizontal, vertical, uniform;
};
struct FontScalingPayload {
    float scaling;
};
struct OriginPayload {
    int32_t x, y;
};
struct ColorPayload {
    uint8_t red, green, blue, fourth;
};
struct ClipPayload {
    RECT rect;
};
struct NoPayload {};
struct MarkerPayload {
    ColorPayload color;
    float horizontal, vertical, uniform;
    int16_t a = 0, b = 0, c = 0; // page; system; measure; staff, measure; staff, measure, layer
};

using DLDATA_LINE = DLITEM<LinePayload>;
using DLDATA_DRAWCHAR = DLITEM<CharPayload>;
using DLDATA_POLYLINE = DLITEM<PointsPayload>;
using DLDATA_POLYGON = DLITEM<PointsPayload>;
using DLDATA_ELLIPSE = DLITEM<ShapePayload>;
using DLDATA_RECTANGLE = DLITEM<ShapePayload>;
using DLDATA_BEAM = DLITEM<BeamPayload>;
using DLDATA_CURVETO = DLITEM<CurvePayload>;
using DLDATA_BEZIER = DLITEM<CurvePayload>;
using DLDATA_DRAWSTRING = DLITEM<TextPayload>;
using DLDATA_ICON = DLITEM<IconPayload>;
using DLDATA_XGRAPHIC = DLITEM<XGraphicPayload>;
using DLDATA_SLUR = DLITEM<SlurPayload>;
using DLDATA_POLYCURVE = DLITEM<PolyCurvePayload>;
using DLDATA_DRAWPAPER = DLITEM<PaperPayload>;
using DLDATA_SCALE_XY = DLITEM<ScalePayload>;
using DLDATA_FONT_SCALING = DLITEM<FontScalingPayload>;
using DLDATA_SETHARDISPS = DLITEM<OriginPayload>;
using DLDATA_COLOR = DLITEM<ColorPayload>;
using DLDATA_CLIP_SET = DLITEM<ClipPayload>;
using DLDATA_PLAIN = DLITEM<NoPayload>; // CLIP_RESTORE and MARKER_END
using DLDATA_MARKER_OBJECT = DLITEM<MarkerPayload>;

// Replaying an XGRAPHIC item asks the placed graphics to draw the graphic again; they register the hook at
// start-up (none: the item draws nothing).
using PlacedGraphicReplay = void (*)(const XGraphicPayload& graphic);
PlacedGraphicReplay SetPlacedGraphicReplay(PlacedGraphicReplay replay);

ColorPayload ColorPayloadOf(COLORREF color);
COLORREF ColorOf(const ColorPayload& color);

struct ObjInfo {
    int32_t kind = 0;
    uint32_t id = 0;
    int32_t start = -1;
    int32_t end = -1;
};
struct MeasMarkerIdx {
    int16_t measure = 0;
    int32_t object = -1;
};
struct InstMeasMarkerIdx {
    int16_t staff = 0, measure = 0;
    int32_t object = -1;
};
struct InstMeasLayerMarkerIdx {
    int16_t staff = 0, measure = 0, layer = 0;
    int32_t object = -1;
};
struct ObjectIdx {
    int32_t id = 0;
    int32_t object = -1;
};

struct MarkerKey {
    int32_t kind = 0;
    uint32_t id = 0;
};

namespace DisplayListState {
inline constexpr int32_t Idle = 0;
inline constexpr int32_t Recording = 1;
inline constexpr int32_t Playing = 2;
} // namespace DisplayListState

namespace PlayMode {
inline constexpr int32_t All = 0;
inline constexpr int32_t OnlySelected = 1;
inline constexpr int32_t AllButSelected = 2;
inline constexpr int32_t Nothing = 3;
} // namespace PlayMode

// The items of a list, each owned by it; a copy holds copies of the items.
class DisplayItems : public std::vector<std::unique_ptr<DLDATA>> {
public:
    DisplayItems() = default;
    DisplayItems(const DisplayItems& other);
    DisplayItems& operator=(const DisplayItems& other);
    DisplayItems(DisplayItems&&) noexcept = default;
    DisplayItems& operator=(DisplayItems&&) noexcept = default;
    ~DisplayItems() = default;

    int32_t GetSize() const { return static_cast<int32_t>(size()); }
    bool Holds(int32_t index) const { return index >= 0 && index < GetSize(); }
};

// A value: a copy holds copies of the items and of the object tables.
// How DISPLIST::PlayDisplayList plays; by default in the items' own colours, without the paper.
struct DisplayPlayOptions {
    bool colorOverride = false;
    COLORREF color = 0;
    bool drawPaper = false;
};

class DISPLIST {
public:
    DISPLIST() = default;
    DISPLIST(const DISPLIST&) = default;
    DISPLIST& operator=(const DISPLIST&) = default;
    ~DISPLIST();

    void Reset();
    void BeginRecording(float zoom);
    void BeginRecording();
    uint8_t EndRecording();
    int32_t GetState() const { return state; }
    uint32_t NextObjectId();
    int32_t AddItem(const DLDATA& item, uint32_t* markerId);
    void Compact();
    uint8_t RemoveObject(uint32_t id);
    void RemoveSelectedObjects();
    uint8_t SelectObject(uint32_t id);
    uint8_t DeselectObject(uint32_t id);
    uint8_t SelectItem(int32_t index);
    int32_t FindMeasureObject(int16_t measure) const;
    int32_t FindStaffMeasureObject(int16_t staff, int16_t measure) const;
    int32_t FindLayerObject(int16_t staff, int16_t measure, int16_t layer) const;
    uint8_t MoveObjectInto(uint32_t id, int16_t staff, int16_t measure, int16_t layer);
    int32_t CollectObjectIds(int32_t first, int32_t end, SCVLIST<int>& ids) const;

    // Playback, highlighting and the dump.
    bool PlayDisplayList(float zoom, int32_t mode, bool colorOverride, COLORREF color, bool drawPaper);
    bool PlayDisplayList(float zoom, int32_t mode, const DisplayPlayOptions& options = {}) {
        return PlayDisplayList(zoom, mode, options.colorOverride, options.color, options.drawPaper);
    }
    int32_t PlayObject(float zoom, uint32_t id, bool colorOverride, COLORREF color);
    bool OffsetObject(uint32_t id, int32_t dx, int32_t dy, const COLORREF* color);
    std::string Dump(const char* title) const;
    void DumpToLog(const char* title) const;

    int32_t ItemCount() const { return items.GetSize(); }
    const DLDATA* Item(int32_t index) const { return items.Holds(index) ? items[index].get() : nullptr; }
    int32_t ObjectCount() const { return objects.GetSize(); }
    const ObjInfo* Object(int32_t index) const { return objects.GetPointer(index); }
    int32_t FindObjectById(uint32_t id) const;
    float RecordingZoom() const { return zoom; }
    bool Changed() const { return changed; }
    // The bytes the list holds: items with their point lists, curves and texts, and the object tables.
    size_t MemoryBytes() const;

private:
    struct Playback;
    void IndexObject(const ObjInfo& info, int32_t objectIndex, bool sorted);
    void RemoveFromIndexes(int32_t objectIndex);
    void DeleteObjectEntry(int32_t objectIndex);
    void CloseMarker(int32_t index, bool sorted);
    void OpenMarker(DLDATA* item, int32_t index);
    bool ValidObject(int32_t objectIndex) const;
    int32_t OffsetRange(int32_t start, float dx, float dy, int32_t deviceDx, int32_t deviceDy, bool onlySelected,
                        bool enclosingSelected, const COLORREF* color);

    int32_t originX = 0, originY = 0;
    float zoom = 0;
    int32_t state = DisplayListState::Idle;
    DisplayItems items;
    SCVLIST<ObjInfo> objects;
    SCVLIST<MeasMarkerIdx> measureIndex;
    SCVLIST<InstMeasMarkerIdx> staffMeasureIndex;
    SCVLIST<InstMeasLayerMarkerIdx> layerIndex;
    SCVLIST<ObjectIdx> idIndex;
    SCVLIST<ObjInfo> stack;
    int32_t top = -1;
    uint32_t idCounter = 0;
    bool compacted = false;
    bool changed = false;
};

// The list that records, and the free functions that append to it.
DISPLIST* GetRecordingDisplayList();
void SetRecordingSuppressed(bool suppressed);
bool IsRecordingSuppressed();
int32_t AppendDisplayItem(const DLDATA& item, uint32_t* markerId);
// An id of kNewMarker opens a new object; the id of a recorded object replaces that object's drawing.
inline constexpr uint32_t kNewMarker = 0;
MarkerKey BeginObjectMarker(int32_t kind, uint32_t id);
MarkerKey AppendPageMarker(int16_t page);
MarkerKey AppendSystemMarker(int16_t system);
MarkerKey AppendMeasureMarker(int16_t measure);
MarkerKey AppendStaffMeasureMarker(int16_t staff, int16_t measure);
MarkerKey AppendLayerMarker(int16_t staff, int16_t measure, int16_t layer);
int32_t AddDisplayListMarkerEnd();
void AppendScaleItem(float horizontal, float vertical, float uniform);
void AppendFontScalingItem(float scaling);
// The text of one item's dump line (without index, id and indentation).
std::string DumpItemText(const DLDATA& item);
void SetDisplayListLogging(bool on);
bool IsDisplayListLogging();
// Forgets the recording list and the suppression (tests start clean).
void ResetDisplayListRecording();
