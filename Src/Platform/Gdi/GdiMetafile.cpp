/*
 * Plays a Windows metafile, a list of drawing records, onto a cairo surface and returns it as a
 * GdiImage. PlayMetafile checks the header, works out the pixel size and the starting window, then
 * walks the records and hands each one's parameters to Player::Play. The Player keeps the drawing
 * state, a stack of saved states and the table of pens, brushes and fonts that records name by
 * index, so records must be played in file order. Coordinates go from window units to pixels when
 * a path is built, using the window set at that moment.
 */
#include "GdiMetafile.h"

#include "Platform/Gdi/GdiImages.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// A named namespace: the files of this folder are compiled together.
namespace metafile_player {

constexpr uint8_t kPlaceableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;
constexpr uint16_t kHeaderWords = 9;
// A record starts with its length as a 32-bit count of 16-bit words, this head included, and then
// its 16-bit function number.
constexpr size_t kRecordHead = 6;
// A larger picture is played at a lower resolution; the object table and the saved states are bounded so that a
// file cannot ask for more than a few pages' worth of memory.
constexpr int kLargestSide = 4096;
// And a picture whose sides are both long is held to the pixels of half a square of that side (32 MB).
constexpr double kMostPixels = double{kLargestSide} * kLargestSide / 2;
constexpr size_t kMostObjects = 4096;
constexpr size_t kMostSavedStates = 256;
constexpr size_t kFaceNameSize = 32;
// Where a font record keeps its italic flag and its face name.
constexpr size_t kItalicAt = 10, kFaceNameAt = 18;
constexpr double kPi = 3.14159265358979323846;

namespace Record {
constexpr uint16_t End = 0x0000;
constexpr uint16_t SaveDC = 0x001E;
constexpr uint16_t SetBkMode = 0x0102;
constexpr uint16_t SetPolyFillMode = 0x0106;
constexpr uint16_t RestoreDC = 0x0127;
constexpr uint16_t SelectObject = 0x012D;
constexpr uint16_t SetTextAlign = 0x012E;
constexpr uint16_t DeleteObject = 0x01F0;
constexpr uint16_t SetTextColor = 0x0209;
constexpr uint16_t SetWindowOrg = 0x020B;
constexpr uint16_t SetWindowExt = 0x020C;
constexpr uint16_t LineTo = 0x0213;
constexpr uint16_t MoveTo = 0x0214;
constexpr uint16_t CreatePen = 0x02FA;
constexpr uint16_t CreateFont = 0x02FB;
constexpr uint16_t CreateBrush = 0x02FC;
constexpr uint16_t Polygon = 0x0324;
constexpr uint16_t Polyline = 0x0325;
constexpr uint16_t Ellipse = 0x0418;
constexpr uint16_t Rectangle = 0x041B;
constexpr uint16_t TextOut = 0x0521;
constexpr uint16_t PolyPolygon = 0x0538;
constexpr uint16_t RoundRect = 0x061C;
constexpr uint16_t ExtTextOut = 0x0A32;
// Objects this player does not draw with still take their place in the object table.
constexpr uint16_t CreatePalette = 0x00F7;
constexpr uint16_t DibPatternBrush = 0x0142;
constexpr uint16_t PatternBrush = 0x01F9;
constexpr uint16_t CreateRegion = 0x06FF;
} // namespace Record

constexpr uint16_t kNullPen = 5;
constexpr uint16_t kNullBrush = 1;
constexpr uint16_t kWindingFill = 2;
constexpr uint16_t kBoldWeight = 700;
// kAlignCentre and kAlignBaseline also serve as masks in Text: 6 covers the horizontal bits and 24
// the vertical ones, so each group is compared as a whole.
constexpr uint16_t kAlignRight = 2, kAlignCentre = 6, kAlignBottom = 8, kAlignBaseline = 24;
constexpr uint16_t kClippedOrOpaque = 0x0006;
constexpr size_t kTextRectBytes = 8;

// Little-endian fields of a record's parameters; reads past the end give 0 and mark the record short.
class Params {
public:
    // Refers to the record's bytes without copying them, so they must outlive it.
    Params(const uint8_t* data, size_t size) : data(data), size(size) {}
    size_t Size() const { return size; }
    // Coordinates and sizes are signed: the bytes FF FF read as -1 here and as 65535 through
    // UWord.
    int16_t Word(size_t i) const { return static_cast<int16_t>(UWord(i)); }
    uint16_t UWord(size_t i) const {
        const size_t at = i * 2;
        if (at + 2 > size)
            return 0;
        return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    }
    // The file stores red first and the result is 0xRRGGBB: bytes 11 22 33 give 0x112233. A colour
    // that does not fit in the record is black.
    uint32_t Colour(size_t byteOffset) const {
        if (byteOffset + 3 > size)
            return 0;
        return uint32_t{data[byteOffset]} << 16 | uint32_t{data[byteOffset + 1]} << 8 | data[byteOffset + 2];
    }
    const uint8_t* Bytes(size_t byteOffset, size_t count) const {
        // The offset is compared first, so the subtraction cannot wrap below zero. Null means the
        // whole range is not there.
        return byteOffset <= size && count <= size - byteOffset ? data + byteOffset : nullptr;
    }

private:
    const uint8_t* data;
    size_t size;
};

enum class ObjectKind { Free, Pen, Brush, Font, Other };

// One struct serves all kinds of object: style belongs to pens and brushes, width to pens, colour
// to both, and the remaining fields to fonts. A default one is a free place in the table.
struct Object {
    ObjectKind kind = ObjectKind::Free;
    uint16_t style = 0;
    double width = 0;
    uint32_t colour = 0;
    int16_t height = 0;
    bool bold = false, italic = false;
    std::string face;
};

// What SaveDC copies and RestoreDC brings back. It starts with a black pen one unit wide, a white
// brush and a font 12 units high. The selected objects are held by value, so deleting one from the
// table does not change what is drawn with it.
struct DrawState {
    Object pen{ObjectKind::Pen, 0, 1, 0, 0, false, false, {}};
    Object brush{ObjectKind::Brush, 0, 0, 0xFFFFFF, 0, false, false, {}};
    Object font{ObjectKind::Font, 0, 0, 0, 12, false, false, {}};
    uint32_t textColour = 0;
    uint16_t textAlign = 0;
    uint16_t fillMode = 1;
    // The window: its origin lands on pixel (0, 0) and its extent covers the whole picture.
    double originX = 0, originY = 0, extentX = 1, extentY = 1;
    double penX = 0, penY = 0;
};

// Draws on a context it does not own. PlayMetafile sets state before the first record.
class Player {
public:
    Player(cairo_t* cr, int width, int height, size_t objects) : cr(cr), width(width), height(height) {
        // The header's count is the file's own claim, so it is cut to the cap; Create adds places
        // later if they are needed.
        table.resize(std::min(objects, kMostObjects));
    }
    DrawState state;

    // Parameters stand in reverse order of the matching GDI call, so y comes before x and bottom
    // before left. A function not listed changes nothing.
    void Play(uint16_t function, const Params& p) {
        switch (function) {
        case Record::SaveDC:
            // Saves beyond the cap are dropped without stopping playback.
            if (saved.size() < kMostSavedStates)
                saved.push_back(state);
            break;
        case Record::RestoreDC:
            // A restore with nothing saved leaves the state as it is.
            if (!saved.empty()) {
                state = saved.back();
                saved.pop_back();
            }
            break;
        case Record::SetPolyFillMode:
            state.fillMode = p.UWord(0);
            break;
        case Record::SetTextAlign:
            state.textAlign = p.UWord(0);
            break;
        case Record::SetTextColor:
            state.textColour = p.Colour(0);
            break;
        case Record::SetWindowOrg:
            state.originY = p.Word(0);
            state.originX = p.Word(1);
            break;
        case Record::SetWindowExt:
            state.extentY = p.Word(0);
            state.extentX = p.Word(1);
            break;
        case Record::MoveTo:
            state.penY = p.Word(0);
            state.penX = p.Word(1);
            break;
        case Record::LineTo: {
            const double y = p.Word(0), x = p.Word(1);
            cairo_new_path(cr);
            MoveTo(state.penX, state.penY);
            LineTo(x, y);
            Stroke();
            // The position moves on even when a null pen draws nothing, so the next LineTo starts
            // in the right place. Polylines and shapes leave it alone.
            state.penX = x;
            state.penY = y;
            break;
        }
        case Record::Polyline:
        case Record::Polygon:
            PolyPath(p, 1, p.UWord(0), function == Record::Polygon);
            break;
        case Record::PolyPolygon:
            PolyPolygon(p);
            break;
        case Record::Rectangle:
            Box(p.Word(3), p.Word(2), p.Word(1), p.Word(0), 0, 0, false);
            break;
        case Record::RoundRect:
            // The first two words are the height and width of the corner ellipse, so the rectangle
            // begins two words later than in Rectangle.
            Box(p.Word(5), p.Word(4), p.Word(3), p.Word(2), p.Word(1), p.Word(0), false);
            break;
        case Record::Ellipse:
            Box(p.Word(3), p.Word(2), p.Word(1), p.Word(0), 0, 0, true);
            break;
        case Record::TextOut: {
            const uint16_t count = p.UWord(0);
            // The text is padded to a whole word, with y and x behind it. Five characters take 6
            // bytes, so y is word 4, x is word 5 and the record must hold 12 bytes.
            const size_t padded = (size_t{count} + 1) / 2 * 2;
            const uint8_t* text = p.Bytes(2, count);
            if (text && p.Size() >= 2 + padded + 4)
                Text(text, count, p.Word((2 + padded) / 2 + 1), p.Word((2 + padded) / 2));
            break;
        }
        case Record::ExtTextOut: {
            const uint16_t count = p.UWord(2), options = p.UWord(3);
            // Four words come first, followed by a rectangle of 8 bytes if either option bit is
            // set, so the text starts at byte 8 or 16. The rectangle is skipped, neither filled
            // nor clipped to.
            const size_t at = 8 + ((options & kClippedOrOpaque) ? kTextRectBytes : 0);
            if (const uint8_t* text = p.Bytes(at, count))
                Text(text, count, p.Word(1), p.Word(0));
            break;
        }
        case Record::CreatePen: {
            // Word 2 is the y part of the pen's width and is not read, which is why the colour
            // starts at byte 6.
            Object pen{ObjectKind::Pen, p.UWord(0), static_cast<double>(p.Word(1)), p.Colour(6), 0, false, false, {}};
            Create(pen);
            break;
        }
        case Record::CreateBrush: {
            Object brush{ObjectKind::Brush, p.UWord(0), 0, p.Colour(2), 0, false, false, {}};
            Create(brush);
            break;
        }
        case Record::CreateFont: {
            Object font{ObjectKind::Font, 0, 0, 0, p.Word(0), p.UWord(4) >= kBoldWeight, false, {}};
            if (const uint8_t* flags = p.Bytes(kItalicAt, 1))
                font.italic = flags[0] != 0;
            // The name may fill its 32 bytes without a closing zero, or be cut short by the end of
            // the record, so its length is bounded by both. A record too short for a name leaves
            // the face empty.
            const size_t nameBytes = std::min(kFaceNameSize, p.Size() > kFaceNameAt ? p.Size() - kFaceNameAt : 0);
            if (const auto* name = reinterpret_cast<const char*>(p.Bytes(kFaceNameAt, nameBytes)))
                font.face.assign(name, strnlen(name, nameBytes));
            Create(font);
            break;
        }
        case Record::CreatePalette:
        case Record::DibPatternBrush:
        case Record::PatternBrush:
        case Record::CreateRegion:
            // Without this placeholder, objects created later would slide down the table and the
            // file's indexes would pick the wrong ones.
            Create(Object{ObjectKind::Other, 0, 0, 0, 0, false, false, {}});
            break;
        case Record::SelectObject: {
            const uint16_t i = p.UWord(0);
            if (i >= table.size())
                break;
            // A free place or an object of kind Other leaves the current pen, brush and font
            // selected.
            const Object& o = table[i];
            if (o.kind == ObjectKind::Pen)
                state.pen = o;
            else if (o.kind == ObjectKind::Brush)
                state.brush = o;
            else if (o.kind == ObjectKind::Font)
                state.font = o;
            break;
        }
        case Record::DeleteObject:
            if (p.UWord(0) < table.size())
                table[p.UWord(0)] = Object();
            break;
        default:
            break;
        }
    }

private:
    cairo_t* cr;
    int width, height;
    std::vector<Object> table;
    std::vector<DrawState> saved;

    // With origin 100, extent 2000 and a picture 500 pixels wide, x = 1100 lands on (1100 - 100) *
    // 500 / 2000 = 250. A negative extent mirrors the picture; an extent of 0 is taken as 1 to
    // avoid dividing by zero.
    double X(double x) const { return (x - state.originX) * width / (state.extentX == 0 ? 1 : state.extentX); }
    double Y(double y) const { return (y - state.originY) * height / (state.extentY == 0 ? 1 : state.extentY); }
    // Pixels per window unit without the sign, for lengths such as pen widths and font heights.
    double ScaleX() const { return std::abs(width / (state.extentX == 0 ? 1 : state.extentX)); }
    double ScaleY() const { return std::abs(height / (state.extentY == 0 ? 1 : state.extentY)); }
    void MoveTo(double x, double y) { cairo_move_to(cr, X(x), Y(y)); }
    void LineTo(double x, double y) { cairo_line_to(cr, X(x), Y(y)); }

    // A new object takes the lowest free place of the table.
    void Create(const Object& o) {
        // Files name objects by the index this rule gives: with places 0, 1 and 2 taken and 1
        // deleted, the next object becomes 1.
        for (Object& place : table)
            if (place.kind == ObjectKind::Free) {
                place = o;
                return;
            }
        // A full table grows by one place up to the cap; beyond it the object is dropped.
        if (table.size() < kMostObjects)
            table.push_back(o);
    }

    static void SetColour(cairo_t* c, uint32_t rgb) {
        cairo_set_source_rgb(c, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    }

    // Uses up the current path. With a null pen the path is thrown away, so it cannot leak into a
    // later shape.
    void Stroke() {
        if (state.pen.style == kNullPen) {
            cairo_new_path(cr);
            return;
        }
        SetColour(cr, state.pen.colour);
        // A line is at least one pixel wide, so a pen of width 0 still shows. At a quarter pixel
        // per unit, a pen of 20 units is 5 pixels wide.
        cairo_set_line_width(cr, std::max(1.0, std::abs(state.pen.width) * ScaleX()));
        cairo_stroke(cr);
    }

    // The current path filled with the brush and outlined with the pen.
    void FillAndStroke() {
        if (state.brush.style != kNullBrush) {
            SetColour(cr, state.brush.colour);
            // Modes other than winding fall back to even-odd, which is also the starting mode.
            cairo_set_fill_rule(cr,
                                state.fillMode == kWindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            // Keeps the path, because Stroke still needs it for the outline.
            cairo_fill_preserve(cr);
        }
        Stroke();
    }

    // count points from word `first` on; false when the record does not hold them.
    bool AddPoints(const Params& p, size_t first, size_t count, bool close) {
        // The whole range is checked before the first point is added. A triangle from word 1 needs
        // (1 + 6) * 2 = 14 bytes.
        if (count == 0 || (first + 2 * count) * 2 > p.Size())
            return false;
        MoveTo(p.Word(first), p.Word(first + 1));
        for (size_t i = 1; i < count; ++i)
            LineTo(p.Word(first + 2 * i), p.Word(first + 2 * i + 1));
        if (close)
            cairo_close_path(cr);
        return true;
    }

    void PolyPath(const Params& p, size_t first, size_t count, bool closed) {
        cairo_new_path(cr);
        if (!AddPoints(p, first, count, closed))
            return;
        if (closed)
            FillAndStroke();
        else
            Stroke();
    }

    void PolyPolygon(const Params& p) {
        // The record holds the number of polygons, then a point count for each, then all their
        // points. With polygons of 3 and 4 points, the counts are words 1 and 2, the points start
        // at words 3 and 9, and the record ends after word 16.
        const size_t polygons = p.UWord(0);
        if ((1 + polygons) * 2 > p.Size())
            return;
        cairo_new_path(cr);
        size_t at = 1 + polygons;
        for (size_t i = 0; i < polygons; ++i) {
            const size_t count = p.UWord(1 + i);
            // One polygon that is empty or cut short drops the whole record, since nothing has
            // been painted yet; the next shape starts a new path.
            if (!AddPoints(p, at, count, true))
                return;
            at += 2 * count;
        }
        // All polygons are filled as one path, so the fill rule can turn an inner one into a hole.
        FillAndStroke();
    }

    // Builds the path of a rectangle, a rounded rectangle or an ellipse from window coordinates.
    // Corner sizes are the full width and height of the corner's ellipse, and 0 in either gives
    // square corners.
    void Box(double left, double top, double right, double bottom, double cornerWidth, double cornerHeight,
             bool ellipse) {
        // Sorted after the conversion, since a negative extent or swapped corners would otherwise
        // give a negative size.
        const double x0 = std::min(X(left), X(right)), x1 = std::max(X(left), X(right));
        const double y0 = std::min(Y(top), Y(bottom)), y1 = std::max(Y(top), Y(bottom));
        cairo_new_path(cr);
        if (ellipse) {
            // A scale of zero would put the context into an error state, and nothing after it
            // would be drawn.
            if (x1 - x0 < 1 || y1 - y0 < 1)
                return;
            cairo_save(cr);
            cairo_translate(cr, (x0 + x1) / 2, (y0 + y1) / 2);
            cairo_scale(cr, (x1 - x0) / 2, (y1 - y0) / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            // The path keeps its shape when the scale is undone, while the pen is applied after
            // it, so the outline has an even width all round.
            cairo_restore(cr);
        } else if (cornerWidth != 0 && cornerHeight != 0) {
            // Halved to a radius and held to half the side, so that opposite corners meet but do
            // not overlap.
            const double rx = std::min(std::abs(cornerWidth) * ScaleX() / 2, (x1 - x0) / 2);
            const double ry = std::min(std::abs(cornerHeight) * ScaleY() / 2, (y1 - y0) / 2);
            const struct {
                double x, y, from;
            } corners[] = {{x1 - rx, y0 + ry, -kPi / 2},
                           {x1 - rx, y1 - ry, 0},
                           {x0 + rx, y1 - ry, kPi / 2},
                           {x0 + rx, y0 + ry, kPi}};
            for (const auto& k : corners) {
                if (rx < 1 || ry < 1)
                    break;
                cairo_save(cr);
                cairo_translate(cr, k.x, k.y);
                cairo_scale(cr, rx, ry);
                cairo_arc(cr, 0, 0, 1, k.from, k.from + kPi / 2);
                cairo_restore(cr);
            }
            // Corners under a pixel add no arcs, so the plain rectangle takes their place.
            if (rx < 1 || ry < 1)
                cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        }
        FillAndStroke();
    }

    // Text in the selected font at (x, y) as the text alignment places it; its bytes read as Latin-1.
    void Text(const uint8_t* bytes, size_t count, double x, double y) {
        std::string utf8;
        // Stops at a zero byte even if the count goes further. Latin-1 codes equal the first 256
        // Unicode ones, so a high byte becomes two UTF-8 bytes: E9 gives C3 A9.
        for (size_t i = 0; i < count && bytes[i] != 0; ++i) {
            const uint8_t b = bytes[i];
            if (b < 0x80) {
                utf8 += static_cast<char>(b);
            } else {
                utf8 += static_cast<char>(0xC0 | b >> 6);
                utf8 += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        // The sign of the height is ignored, and text under one pixel high is left out.
        const double size = std::abs(state.font.height) * ScaleY();
        if (utf8.empty() || size < 1)
            return;
        cairo_select_font_face(cr, state.font.face.empty() ? "sans-serif" : state.font.face.c_str(),
                               state.font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               state.font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        cairo_text_extents_t text;
        cairo_text_extents(cr, utf8.c_str(), &text);
        double px = X(x), py = Y(y);
        // Cairo places text by its left end on the baseline, so other alignments are turned into a
        // shift from there.
        const uint16_t horizontal = state.textAlign & kAlignCentre, vertical = state.textAlign & kAlignBaseline;
        if (horizontal == kAlignCentre)
            px -= text.x_advance / 2;
        else if (horizontal == kAlignRight)
            px -= text.x_advance;
        // With no vertical bits set, y is the top of the text and the baseline lies one ascent
        // lower; for bottom alignment it lies one descent higher. For baseline alignment y is used
        // as it is.
        if (vertical == 0)
            py += font.ascent;
        else if (vertical == kAlignBottom)
            py -= font.descent;
        SetColour(cr, state.textColour);
        cairo_move_to(cr, px, py);
        cairo_show_text(cr, utf8.c_str());
        // cairo_show_text leaves a current point behind, which is dropped here.
        cairo_new_path(cr);
    }
};

uint16_t U16(const uint8_t* b) {
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t U32(const uint8_t* b) {
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// Accepts type 1 or 2, a header length of 9 words and version 0x0100 or 0x0300. The size is tested
// first, so short input is not read.
bool IsHeader(const uint8_t* b, size_t size) {
    return size >= kHeaderSize && (U16(b) == 1 || U16(b) == 2) && U16(b + 2) == kHeaderWords &&
           (U16(b + 4) == 0x0100 || U16(b + 4) == 0x0300);
}

} // namespace metafile_player

bool LooksLikeMetafile(const uint8_t* bytes, size_t size) {
    using namespace metafile_player;
    // A placeable file puts 22 bytes of its own before the ordinary header, so both must fit, 40
    // bytes together.
    if (size >= kPlaceableSize && std::memcmp(bytes, kPlaceableKey, sizeof kPlaceableKey) == 0)
        return IsHeader(bytes + kPlaceableSize, size - kPlaceableSize);
    return IsHeader(bytes, size);
}

std::unique_ptr<GdiImage> PlayMetafile(const uint8_t* bytes, size_t size) {
    using namespace metafile_player;
    if (!bytes || !LooksLikeMetafile(bytes, size))
        return nullptr;
    // The key alone is enough now: input starting with it passed the check above only by holding
    // both headers.
    const bool placeable = std::memcmp(bytes, kPlaceableKey, sizeof kPlaceableKey) == 0;
    size_t at = placeable ? kPlaceableSize : 0;
    double inchesWide = kPlainMetafileInches, inchesHigh = kPlainMetafileInches;
    DrawState start;
    if (placeable) {
        const auto left = static_cast<int16_t>(U16(bytes + 6)), top = static_cast<int16_t>(U16(bytes + 8));
        const auto right = static_cast<int16_t>(U16(bytes + 10)), bottom = static_cast<int16_t>(U16(bytes + 12));
        const uint16_t perInch = U16(bytes + 14);
        // These values are divided by, here or when the window is applied, so a zero resolution or
        // an empty box gives no picture.
        if (perInch == 0 || right == left || bottom == top)
            return nullptr;
        // A box 2880 units wide at 1440 units per inch is 2 inches.
        inchesWide = std::abs(right - left) / static_cast<double>(perInch);
        inchesHigh = std::abs(bottom - top) / static_cast<double>(perInch);
        start.originX = left;
        start.originY = top;
        // Kept signed, so a box drawn from right to left or bottom to top is mirrored until a
        // record sets another window.
        start.extentX = right - left;
        start.extentY = bottom - top;
    }
    // The number of objects is in the ordinary header, so it is read before at moves on to the
    // first record.
    const size_t objects = U16(bytes + at + 10);
    at += size_t{kHeaderWords} * 2;
    double dpi = kMetafileDpi;
    // Lowers the resolution rather than cropping, so the picture keeps its size in inches. The
    // longer side is limited first and then the area: a square reduced to 4096 pixels a side goes
    // down again to about 2896.
    const double longer = std::max(inchesWide, inchesHigh);
    if (longer * dpi > kLargestSide)
        dpi = kLargestSide / longer;
    if (inchesWide * dpi * inchesHigh * dpi > kMostPixels)
        dpi = std::sqrt(kMostPixels / (inchesWide * inchesHigh));
    // A very thin picture would round to 0 pixels, so each side keeps at least one.
    const int width = std::max(1, static_cast<int>(std::lround(inchesWide * dpi)));
    const int height = std::max(1, static_cast<int>(std::lround(inchesHigh * dpi)));
    if (!PictureSizeAllowed(width, height))
        return nullptr;
    if (!placeable) {
        // A plain metafile states no box, so one unit is one pixel until its records set a window.
        start.extentX = width;
        start.extentY = height;
    }
    // A new cairo image surface is fully transparent, so whatever the records do not paint stays
    // see-through.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    Player player(cr, width, height, objects);
    player.state = start;
    while (at + kRecordHead <= size) {
        const uint32_t words = U32(bytes + at);
        const uint16_t function = U16(bytes + at + 4);
        // A length under 3 words could not cover its own head, and a length of 0 would never move
        // on. Comparing in words avoids multiplying an unchecked count. A cut-off record ends
        // playback, and what was drawn before it is kept.
        if (words < kRecordHead / 2 || words > (size - at) / 2 || function == Record::End)
            break;
        const size_t length = size_t{words} * 2;
        player.Play(function, Params(bytes + at + kRecordHead, length - kRecordHead));
        at += length;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // The picture's pixels as straight alpha.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            const uint32_t a = p >> 24;
            if (a != 0 && a != 0xFF) {
                // Undoes the premultiplication with rounding, because FromPixels expects straight
                // alpha and multiplies again. At alpha 128 a stored 64 becomes (64 * 255 + 64) /
                // 128 = 128, which FromPixels turns back into 64.
                auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                p = a << 24 | straight(p >> 16 & 0xFF) << 16 | straight(p >> 8 & 0xFF) << 8 | straight(p & 0xFF);
            }
            pixels[static_cast<size_t>(y) * width + x] = p;
        }
    cairo_surface_destroy(surface);
    // The lowered resolution goes along with the pixels, so the picture still has its intended
    // size in inches.
    return GdiImage::FromPixels(width, height, pixels.data(), dpi, dpi);
}
