/*
 * Turns the drawing items of a display list into boxes, each owned by the innermost open marker,
 * and reports pairs of objects whose boxes overlap without being meant to. DrawnBoxesOf walks the
 * list once, tracking open markers and the current scale, and Boxer cuts strokes and curves into
 * small boxes. Find sorts the boxes, sweeps them from left to right and sets the intended pairs
 * aside. The public finders and the survey run that same sweep with different options, and the
 * Describe functions word its results.
 */
#include "support/Mensor/Graf/Drvr/Layout/DisplayOverlaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// A stretch of a line or curve gets a box of its own when longer than this (MVPU).
constexpr float kStretch = 12;
// Boxes that share less than this on both axes touch rather than overlap.
constexpr float kHair = 1.5f;
// Half the width given to a hairline.
constexpr float kHalfLine = 1;

template <class P> const P& Data(const DLDATA& item) {
    // The cast is unchecked: the caller must have matched P to the item's type first.
    return static_cast<const DLITEM<P>&>(item).data;
}

bool IsContainer(int32_t kind) {
    // Items directly under one of these markers belong to no single object, so DrawnBoxesOf leaves
    // them out.
    return kind == ObjectKind::Page || kind == ObjectKind::System || kind == ObjectKind::Measure ||
           kind == ObjectKind::StaffMeasure || kind == ObjectKind::Layer;
}

bool IsMark(int32_t kind) {
    // Marks differ from other kinds in two ways in Find: two of the same kind can be reported
    // against each other, and the marks-only search keeps just the pairs that have one.
    return kind == ObjectKind::Expression || kind == ObjectKind::SmartShape || kind == ObjectKind::Chord ||
           kind == ObjectKind::Lyric || kind == ObjectKind::TextRepeat || kind == ObjectKind::MeasureText;
}

// The items' points are in the units of the scale they were recorded at (a system of smaller staves draws at its
// own scale), the characters' and texts' boxes in the page's: the points are brought to the page.
struct Boxer {
    // Boxes go straight into the caller's vector, which must outlive the Boxer.
    std::vector<DrawnBox>& out;
    DrawnBox base;
    float scale = 1;
    void PageBox(float l, float t, float r, float b) {
        DrawnBox box = base;
        // Corners may come in either order. Top is the larger y, since y grows upwards here, and
        // Overlap relies on that.
        box.left = std::min(l, r), box.right = std::max(l, r);
        box.top = std::max(t, b), box.bottom = std::min(t, b);
        out.push_back(box);
    }
    void Box(float l, float t, float r, float b) { PageBox(l * scale, t * scale, r * scale, b * scale); }
    // A stroke from one point to the next, in stretches, each widened by the half width.
    void Segment(double x1, double y1, double x2, double y2, float half) {
        const double length = std::hypot(x2 - x1, y2 - y1);
        // One box round a long slanted stroke would cover much empty space and report false
        // overlaps. A length of 30 gives ceil(30 / 12) = 3 pieces of 10; a length of zero still
        // gives one box.
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / kStretch)));
        for (int i = 0; i < pieces; ++i) {
            const double a = double(i) / pieces, c = double(i + 1) / pieces;
            const auto xa = static_cast<float>(x1 + (x2 - x1) * a), ya = static_cast<float>(y1 + (y2 - y1) * a);
            const auto xc = static_cast<float>(x1 + (x2 - x1) * c), yc = static_cast<float>(y1 + (y2 - y1) * c);
            // The half width is added on both axes whatever the direction, so a stroke's ends
            // reach out by it too.
            Box(std::min(xa, xc) - half, std::max(ya, yc) + half, std::max(xa, xc) + half, std::min(ya, yc) - half);
        }
    }
    void Curve(const DPOINT p[4], float half) {
        constexpr int kSteps = 16;
        DPOINT last = p[0];
        for (int i = 1; i <= kSteps; ++i) {
            // Evaluates the cubic Bezier at 16 even steps of t and boxes the chords between them.
            // Halfway, at t = 0.5, the four points weigh 1/8, 3/8, 3/8 and 1/8.
            const double t = double(i) / kSteps, u = 1 - t;
            const DPOINT next{u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                              u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y +
                                  t * t * t * p[3].y};
            Segment(last.x, last.y, next.x, next.y, half);
            last = next;
        }
    }
    void IntBox(const int32_t box[4]) {
        // A box without width or height, as for a character that draws nothing, is dropped. The
        // vertical order is free because PageBox sorts it.
        if (box[2] > box[0] && box[1] != box[3])
            PageBox(static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                    static_cast<float>(box[3]));
    }
};

float HalfWidth(const PenStyle& pen) {
    // A pen of width 5 gives 2.5, while widths 0 to 2 all give 1. Two hairlines on the same path
    // at scale 1 thus share 2 units, more than kHair, and count as overlapping.
    return std::max(kHalfLine, static_cast<float>(pen.width) / 2);
}

void AddItemBoxes(const DLDATA& item, Boxer& boxer) {
    switch (item.type) {
    case DLType::Line: {
        const auto& d = Data<LinePayload>(item);
        boxer.Segment(d.x1, d.y1, d.x2, d.y2, HalfWidth(d.pen));
        break;
    }
    case DLType::DrawChar:
        boxer.IntBox(Data<CharPayload>(item).box);
        break;
    case DLType::DrawString:
    case DLType::DrawUString:
        boxer.IntBox(Data<TextPayload>(item).box);
        break;
    case DLType::Polyline:
    case DLType::Polygon: {
        const auto& d = Data<PointsPayload>(item);
        // Starts at the second point, so a list of fewer than two points adds nothing. A polygon
        // is boxed along its listed points only, not over its inside.
        for (int i = 1; i < d.points.GetSize(); ++i)
            boxer.Segment(d.points[i - 1].x, d.points[i - 1].y, d.points[i].x, d.points[i].y, HalfWidth(d.pen));
        break;
    }
    case DLType::Ellipse:
    case DLType::Rectangle: {
        const auto& d = Data<ShapePayload>(item);
        // An ellipse holds its centre and full width and height: centre x 50 and width 20 reach
        // from 40 to 60. A rectangle holds two opposite corners instead.
        if (item.type == DLType::Ellipse)
            boxer.Box(d.a - d.c / 2, d.b + d.d / 2, d.a + d.c / 2, d.b - d.d / 2);
        else if (d.fill)
            boxer.Box(d.a, d.b, d.c, d.d);
        else {
            // An unfilled rectangle is boxed as its four edges, so that what stands inside the
            // frame does not overlap it.
            const float h = HalfWidth(d.pen);
            boxer.Segment(d.a, d.b, d.c, d.b, h), boxer.Segment(d.c, d.b, d.c, d.d, h);
            boxer.Segment(d.c, d.d, d.a, d.d, h), boxer.Segment(d.a, d.d, d.a, d.b, h);
        }
        break;
    }
    case DLType::Beam: {
        const auto& d = Data<BeamPayload>(item);
        const float half = std::max(kHalfLine, std::abs(d.thickness) / 2);
        // The given y is one edge of the beam, so the stroke is moved to the middle: y 100 and
        // thickness 12 give a centre of 94 and a half width of 6, covering 88 to 100. A negative
        // thickness lies on the other side, which is why only the half width takes the absolute
        // value.
        boxer.Segment(d.x1, d.y1 - d.thickness / 2, d.x2, d.y2 - d.thickness / 2, half);
        break;
    }
    case DLType::CurveTo:
    case DLType::Bezier: {
        const auto& d = Data<CurvePayload>(item);
        boxer.Curve(d.p, HalfWidth(d.pen));
        break;
    }
    case DLType::Slur: {
        const auto& d = Data<SlurPayload>(item);
        DPOINT outer[4], inner[4];
        d.slur.GetOuterPoints(outer);
        d.slur.GetInnerPoints(inner);
        // The two outlines are boxed as hairlines; the body between them gets no box of its own.
        boxer.Curve(outer, kHalfLine);
        boxer.Curve(inner, kHalfLine);
        break;
    }
    case DLType::PolyCurve: {
        const auto& d = Data<PolyCurvePayload>(item);
        // Each operation starts where the one before ended. One that is neither line nor curve
        // only moves this point and adds no box.
        DPOINT last{};
        for (int i = 0; i < d.curve.GetCount(); ++i) {
            const DRAW_OP& op = d.curve.Op(i);
            if (op.op == DrawOp::Line)
                boxer.Segment(last.x, last.y, op.pt[0].x, op.pt[0].y, HalfWidth(d.pen));
            if (op.op == DrawOp::Curve) {
                const DPOINT p[4] = {last, op.pt[0], op.pt[1], op.pt[2]};
                boxer.Curve(p, HalfWidth(d.pen));
                last = op.pt[2];
            } else
                last = op.pt[0];
        }
        break;
    }
    default:
        break;
    }
}

bool Overlap(const DrawnBox& a, const DrawnBox& b) {
    // Both axes must share more than kHair: spans 0 to 10 and 9 to 20 share 1 and only touch,
    // while 0 to 10 and 8 to 20 share 2 and overlap.
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kHair &&
           std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > kHair;
}

bool Intended(int32_t a, int32_t b) {
    // The table lists each pair in one order, so both are tried.
    for (const auto& [x, y] : IntendedOverlaps())
        if ((x == a && y == b) || (x == b && y == a))
            return true;
    return false;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A beam of one entry over a notehead, accidental, dot or flag of another.
bool BeamOverCharacter(const DrawnBox& a, const DrawnBox& b) {
    // Find skips pairs of one kind unless they are marks; this is the exception for entries, and
    // it needs two different objects, so an entry's beam over its own notehead does not count.
    return a.kind == ObjectKind::Entry && b.kind == ObjectKind::Entry && a.object != b.object &&
           ((a.item == DLType::Beam && b.item == DLType::DrawChar) ||
            (a.item == DLType::DrawChar && b.item == DLType::Beam));
}

std::string PairName(const DrawnBox& a, const DrawnBox& b) {
    auto name = [](const DrawnBox& box) {
        return ObjectKindName(box.kind) + (box.kind == ObjectKind::Entry && box.item == DLType::Beam ? " beam" : "");
    };
    std::string first = name(a), second = name(b);
    // Sorting the two names gives a pair the same key whichever box lies further left.
    if (second < first)
        std::swap(first, second);
    return first + "/" + second;
}

// The overlaps of the list; marksOnly: only those of a mark. The intended pairs are counted by kind into intended.
std::vector<DrawnOverlap> Find(const DISPLIST& list, bool marksOnly, std::map<std::string, int>* intended = nullptr) {
    std::vector<DrawnBox> boxes = DrawnBoxesOf(list);
    // Sorted by left edge, the inner loop can stop at the first box starting at or beyond the
    // right edge of box i: for a box from 0 to 10, those starting at 10 or later cannot overlap
    // it.
    std::sort(boxes.begin(), boxes.end(), [](const DrawnBox& a, const DrawnBox& b) { return a.left < b.left; });
    std::vector<DrawnOverlap> found;
    std::set<std::pair<uint32_t, uint32_t>> seen, seenIntended;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].left < boxes[i].right; ++j) {
            const DrawnBox &a = boxes[i], &b = boxes[j];
            // Two marks of one kind are two items all the same (a dynamic on a tempo mark); the verses of lyrics
            // keep the document's line spacing, which their font's cells may exceed.
            const bool sameItems = a.kind == b.kind &&
                                   (!IsMark(a.kind) || a.object == b.object || a.kind == ObjectKind::Lyric) &&
                                   (marksOnly || !BeamOverCharacter(a, b));
            // The cheap tests on kinds come before the geometry, and only pairs that really
            // overlap reach the counting below.
            if (sameItems || (marksOnly && !IsMark(a.kind) && !IsMark(b.kind)) || !Overlap(a, b))
                continue;
            // Ordered by id, so that two objects with many overlapping boxes are reported once,
            // with the first boxes the sweep meets.
            const std::pair<uint32_t, uint32_t> pair{std::min(a.object, b.object), std::max(a.object, b.object)};
            if (Intended(a.kind, b.kind)) {
                // Intended pairs are left out of the result even when nobody asks for their count,
                // and are also counted once per pair of objects.
                if (intended && seenIntended.insert(pair).second)
                    ++(*intended)[PairName(a, b)];
                continue;
            }
            if (seen.insert(pair).second)
                found.push_back({a, b});
        }
    return found;
}

} // namespace

const std::vector<std::pair<int32_t, int32_t>>& IntendedOverlaps() {
    using namespace ObjectKind;
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::vector<std::pair<int32_t, int32_t>> pairs = {
        // Music stands on its staff lines, and barlines and brackets meet them.
        {StaffLines, Entry},
        {StaffLines, Clef},
        {StaffLines, KeySig},
        {StaffLines, TimeSig},
        {StaffLines, Barline},
        {StaffLines, RepeatBarline},
        {StaffLines, GroupBracket},
        {StaffLines, Articulation},
        {StaffLines, Tie},
        {StaffLines, MeasureOssia},
        {StaffLines, Tuplet},
        // A tie and a slur end on their noteheads and run over barlines; slurs cross staff lines.
        {Tie, Entry},
        {Tie, Barline},
        {SmartShape, StaffLines},
        {SmartShape, Barline},
        {Barline, GroupBracket},
        // An articulation sits on its note's stem side or head, a tuplet's bracket on its beam's end.
        {Articulation, Entry},
        {Tuplet, Entry},
        // A repeat's barline is drawn over the measure's own.
        {RepeatBarline, Barline},
        {RepeatBracket, Barline},
        {RepeatBracket, RepeatBarline},
    };
    return pairs;
}

std::vector<DrawnBox> DrawnBoxesOf(const DISPLIST& list) {
    std::vector<DrawnBox> boxes;
    struct Open {
        int32_t kind;
        uint32_t id;
    };
    std::vector<Open> open;
    // A list without a recording zoom is taken as recorded at 100.
    const float zoom = list.RecordingZoom() > 0 ? list.RecordingZoom() : 100;
    float scale = 1;
    for (int32_t i = 0; i < list.ItemCount(); ++i) {
        const DLDATA* item = list.Item(i);
        if (!item)
            continue;
        if (item->type == DLType::ScaleXY) {
            // Holds for the items that follow until the next scale item: a uniform scale of 75 at
            // zoom 100 brings points to the page by 0.75.
            scale = Data<ScalePayload>(*item).uniform / zoom;
            continue;
        }
        if (IsMarkerItem(item->type)) {
            // Markers nest, and the last one opened owns the items drawn after it.
            open.push_back({item->type, item->id});
            continue;
        }
        if (item->type == DLType::MarkerEnd) {
            // An end without an open marker is ignored rather than popping an empty stack.
            if (!open.empty())
                open.pop_back();
            continue;
        }
        // Only the innermost marker is asked, so an object inside a measure is kept while items
        // drawn by the measure itself are dropped.
        if (!IsDrawingItem(item->type) || open.empty() || IsContainer(open.back().kind))
            continue;
        // The kind, id, item type and text go into every box of this item; PageBox fills in the
        // four zero edges.
        Boxer boxer{
            boxes, {open.back().kind, open.back().id, item->type, 0, 0, 0, 0, Trimmed(DumpItemText(*item))}, scale};
        AddItemBoxes(*item, boxer);
    }
    return boxes;
}

std::vector<DrawnOverlap> FindDrawnOverlaps(const DISPLIST& list) {
    return Find(list, false);
}

std::vector<DrawnOverlap> FindMarkOverlaps(const DISPLIST& list) {
    return Find(list, true);
}

void OverlapSurvey::Add(const OverlapSurvey& other) {
    // Adds another list's survey to this one; names new to the maps start from zero.
    faults.insert(faults.end(), other.faults.begin(), other.faults.end());
    for (const auto& [name, count] : other.faultsByKind)
        faultsByKind[name] += count;
    for (const auto& [name, count] : other.intendedByKind)
        intendedByKind[name] += count;
}

OverlapSurvey SurveyDrawnOverlaps(const DISPLIST& list) {
    OverlapSurvey survey;
    survey.faults = Find(list, false, &survey.intendedByKind);
    // Each fault adds one to one kind, so these counts sum to the number of faults.
    for (const DrawnOverlap& o : survey.faults)
        ++survey.faultsByKind[PairName(o.first, o.second)];
    return survey;
}

std::string DescribeSurvey(const OverlapSurvey& survey) {
    auto counts = [](const std::map<std::string, int>& byKind) {
        std::string text;
        // The map is ordered by name, so equal surveys give equal text, such as "3 (A/B 2, C/D 1);
        // intended: E/F 5".
        for (const auto& [name, count] : byKind)
            text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
        return text;
    };
    return std::to_string(survey.faults.size()) + " (" + counts(survey.faultsByKind) +
           "); intended: " + counts(survey.intendedByKind);
}

std::string ObjectKindName(int32_t kind) {
    // Builds a marker of the kind just to dump it, and takes the last word of the dump as the
    // name. Trimming comes first, or a trailing space or line end would leave that word empty.
    DLDATA_MARKER_OBJECT marker(kind);
    std::string text = Trimmed(DumpItemText(marker));
    const size_t at = text.find_last_of("\t ");
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::string DescribeOverlaps(const std::vector<DrawnOverlap>& overlaps) {
    std::string out;
    char line[160];
    auto box = [&](const DrawnBox& b) {
        // Both boxes of a pair share this buffer, which works because each call copies it into its
        // returned string. The order is left, top, right, bottom, rounded to whole units.
        std::snprintf(line, sizeof line, " [%.0f %.0f %.0f %.0f]", b.left, b.top, b.right, b.bottom);
        return ObjectKindName(b.kind) + " (" + b.what + ")" + line;
    };
    for (const DrawnOverlap& o : overlaps)
        out += box(o.first) + " over " + box(o.second) + "\n";
    return out;
}
