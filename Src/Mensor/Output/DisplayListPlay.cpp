/*
 * Turns recorded items into text for the log, plays them again on the screen and printer context
 * at a chosen zoom, and shifts the recorded coordinates of an object in place. The item list is
 * flat, so nested marker ranges are walked by recursion: each recursive call returns the index of
 * the range's end item, and the caller's loop carries on behind it. Playback changes the shared
 * drawing context and GState, so both play methods save that state first and put it back at the
 * end. A zoom change multiplies the recorded scale factors; the recorded coordinates stay as they
 * are.
 */
#include "DisplayList.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/DebugOutput.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Tested in Playback::Log before a line is built, so playback moves the nesting counter only while
// logging is on.
bool logging = false;
int nesting = 0; // shared by the dump and the playback log, never reset

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Cuts the result at 255 characters plus the terminator. Callers therefore join texts and point
// lists of open length outside it, piece by piece.
std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Returns the dump name of a marker type, or null. The table starts at 28, so Clef (33) reads
// entry 5. The null entries at 39, 40 and 43 are staff-measure, layer and measure, which
// DumpItemText writes in lines of their own. A new kind must keep its place in this order.
const char* ItemKindName(int32_t kind) {
    static const char* names[] = {"ARTICULATION", "AUDIOCLIP",  "BARLINE",   "BRACKET",        "CHORD",
                                  "CLEF",         "ENTRY",      "FRETBOARD", "GRAPHIC",        "GROUPNAME",
                                  "GUIDE",        nullptr,      nullptr,     "KEYSIG",         "LYRIC",
                                  nullptr,        "MEASNUMB",   "MEAS_EXPR", "MEAS_OSSIA",     "MEAS_TEXT",
                                  "PAGE",         "PAGE_OSSIA", "PAGE_TEXT", "REPEAT_BARLINE", "REPEAT_BRACKET",
                                  "SMART_SHAPE",  "STAFFLINES", "STAFFNAME", "SYSTEM",         "TEMP",
                                  "TEXT_REPEAT",  "TIE",        "TIMESIG",   "TUPLET"};
    return kind >= 28 && kind <= 61 ? names[kind - 28] : nullptr;
}

// Two points (1, 2) and (3, 4) give " 1.00, 2.00 to 3.00, 4.00"; an empty list adds nothing. Both
// formats take the same two values, so the choice changes only the separator.
void AppendPoints(std::string& out, const DPointList& points) {
    for (int i = 0; i < points.GetSize(); ++i)
        out += Format(i == 0 ? " %.2f, %.2f" : " to %.2f, %.2f", points[i].x, points[i].y);
}

// Null until a hook is registered; Draw tests it before each call.
PlacedGraphicReplay placedGraphicReplay = nullptr;
const GlobalReset placedGraphicReplayReset([] { placedGraphicReplay = nullptr; });

// The cast is unchecked. P must be the payload that belongs to the item's type value, so each case
// label and its Data type have to be changed together.
template <class P> const P& Data(const DLDATA& item) {
    return static_cast<const DLITEM<P>&>(item).data;
}
template <class P> P& Data(DLDATA& item) {
    return static_cast<DLITEM<P>&>(item).data;
}

} // namespace

// Returns the hook that was set before, so that a caller can put it back later. Null switches the
// replay of placed graphics off.
PlacedGraphicReplay SetPlacedGraphicReplay(PlacedGraphicReplay replay) {
    const PlacedGraphicReplay previous = placedGraphicReplay;
    placedGraphicReplay = replay;
    return previous;
}

// The type value selects both the payload and the wording. Types with a line of their own are
// handled first, then the markers; a type that is neither, such as Dead, gives an empty string.
std::string DumpItemText(const DLDATA& item) {
    switch (item.type) {
    case DLType::Line: {
        const auto& d = Data<LinePayload>(item);
        return Format("DLDATA_LINE: %.2f, %.2f to %.2f, %.2f\n", d.x1, d.y1, d.x2, d.y2);
    }
    case DLType::DrawChar: {
        const auto& d = Data<CharPayload>(item);
        return Format("DLDATA_DRAWCHAR: #%d ('%c') at %.2f, %.2f\n", d.character, static_cast<char>(d.character), d.x,
                      d.y);
    }
    case DLType::Polyline:
    case DLType::Polygon: {
        std::string out = item.type == DLType::Polyline ? "DLDATA_POLYLINE:" : "DLDATA_POLYGON:";
        AppendPoints(out, Data<PointsPayload>(item).points);
        return out + "\n";
    }
    case DLType::Ellipse: {
        const auto& d = Data<ShapePayload>(item);
        return Format("DLDATA_ELLIPSE: %.2f, %.2f, width = %.2f, height = %.2f\n", d.a, d.b, d.c, d.d);
    }
    case DLType::Rectangle: {
        const auto& d = Data<ShapePayload>(item);
        return Format("DLDATA_RECTANGLE: l = %.2f, t = %.2f, r = %.2f, b = %.2f\n", d.a, d.b, d.c, d.d);
    }
    case DLType::Beam: {
        const auto& d = Data<BeamPayload>(item);
        return Format("DLDATA_BEAM: %.2f, %.2f to %.2f, %.2f; width = %.2f\n", d.x1, d.y1, d.x2, d.y2, d.thickness);
    }
    case DLType::CurveTo:
    case DLType::Bezier: {
        const auto& p = Data<CurvePayload>(item).p;
        return Format(item.type == DLType::CurveTo
                          ? "DLDATA_CURVETO: %.2f, %.2f to %.2f, %.2f to %.2f, %.2f to %.2f, %.2f\n"
                          : "DLDATA_BEZIER: %.2f, %.2f to %.2f, %.2f to %.2f, %.2f to %.2f, %.2f\n",
                      p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
    }
    case DLType::DrawString: {
        const auto& d = Data<TextPayload>(item);
        // The text is joined outside Format, so its length is not limited by the buffer and a
        // percent sign in it is not read as a format.
        return "DLDATA_DRAWSTRING: '" + d.bytes + Format("' at %.2f, %.2f\n", d.x, d.y);
    }
    case DLType::Icon: {
        const auto& d = Data<IconPayload>(item);
        return Format("DLDATA_ICON: #%d at %d, %d\n", d.number, d.x, d.y);
    }
    case DLType::XGraphic: {
        const auto& d = Data<XGraphicPayload>(item);
        return Format("DLDATA_XGRAPHIC: tag %d (%d, %d) #%d at %d, %d, width = %d, height = %d\n", d.tag, d.firstKey,
                      d.secondKey, d.incident, d.left, d.bottom, d.width, d.height);
    }
    case DLType::Slur: {
        std::string out = "DLDATA_SLUR:";
        DPointList points;
        // A slur has no point list to print, so the points of its flattened outline are written
        // instead.
        Data<SlurPayload>(item).slur.Flatten(points);
        AppendPoints(out, points);
        return out + "\n";
    }
    case DLType::PolyCurve: {
        DRECT r{};
        // Only the bounding rectangle is printed, not the segments of the curve.
        Data<PolyCurvePayload>(item).curve.GetBounds(r);
        return Format("DLDATA_POLYCURVE: l = %.2f, t = %.2f, r = %.2f, b-%.2f\n", r.left, r.top, r.right, r.bottom);
    }
    case DLType::DrawPaper:
        return "DLDATA_DRAWPAPER\n";
    case DLType::DrawUString: {
        const auto& d = Data<TextPayload>(item);
        return "DLDATA_DRAWUSTRING: '" + Utf16ToUtf8(d.units) + Format("' at %.2f, %.2f\n", d.x, d.y);
    }
    case DLType::ScaleXY: {
        const auto& d = Data<ScalePayload>(item);
        return Format("DLDATA_SCALE_XY: horz = %.2f%%, vert = %.2f%%, staff = %.2f%%\n", d.horizontal, d.vertical,
                      d.uniform);
    }
    case DLType::FontScaling:
        return Format("DLDATA_FONT_SCALING: %.2f%%\n", Data<FontScalingPayload>(item).scaling);
    case DLType::SetHardDisps: {
        const auto& d = Data<OriginPayload>(item);
        // The origin is stored in whole numbers, but %.2f reads a double from the argument list,
        // hence the casts.
        return Format("DLDATA_SETHARDISPS: x = %.2f, y = %.2f\n", static_cast<double>(d.x), static_cast<double>(d.y));
    }
    case DLType::Color: {
        const auto& d = Data<ColorPayload>(item);
        // Bytes are shown as fractions of 255, so 128 prints as 0.50. The A value is a constant;
        // the payload's fourth byte is not printed.
        return Format("DLDATA_COLOR: A = %.2f, R = %.2f, G = %.2f, B = %.2f\n", 1.0, d.red / 255.0, d.green / 255.0,
                      d.blue / 255.0);
    }
    case DLType::ClipSet: {
        const RECT& r = Data<ClipPayload>(item).rect;
        return Format("DLDATA_CLIP_SET: l = %d, t = %d, r = %d, b = %d\n", r.left, r.top, r.right, r.bottom);
    }
    case DLType::ClipRestore:
        return "DLDATA_CLIP_RESTORE\n";
    case DLType::MarkerEnd:
        return "DLDATA_MARKER_END\n";
    default:
        break;
    }
    if (!IsMarkerItem(item.type))
        return "";
    // What a, b and c mean depends on the marker type. For staff-measures and layers a is the
    // staff and b the measure, but the measure is printed first: a = 3, b = 12 gives "meas = 12,
    // inst = 3".
    const auto& m = Data<MarkerPayload>(item);
    switch (item.type) {
    case ObjectKind::Page:
        return Format("DLDATA_MARKER_PAGE: page = %d\n", m.a);
    case ObjectKind::System:
        return Format("DLDATA_MARKER_SYSTEM: ssys = %d\n", m.a);
    case ObjectKind::Measure:
        return Format("DLDATA_MARKER_MEAS: meas = %d\n", m.a);
    case ObjectKind::StaffMeasure:
        return Format("DLDATA_MARKER_INST_MEAS: meas = %d, inst = %d\n", m.b, m.a);
    case ObjectKind::Layer:
        return Format("DLDATA_MARKER_INST_MEAS_LAYER: meas = %d, inst = %d, layer = %d\n", m.b, m.a, m.c);
    default: {
        const char* name = ItemKindName(item.type);
        return std::string("DLDATA_MARKER_OBJECT:\t") + (name ? std::string(name) + "\n" : "");
    }
    }
}

namespace {
// Builds one log line and keeps the indentation. An end item lowers the nesting before its line is
// built and a marker raises it afterwards, so the two stand in the same column with the contents
// one tab deeper.
std::string DumpLine(const DLDATA& item, int32_t index) {
    std::string line = Format("%d - (ID: %u)\t", index, item.id);
    std::string tabs;
    if (item.type == DLType::MarkerEnd) {
        --nesting;
        // More ends than markers would make the counter negative, and a negative number cast to
        // size_t would ask for a huge string. The clamp gives no tabs instead.
        tabs.assign(static_cast<size_t>(std::max(0, nesting)), '\t');
        if (item.selected)
            line += tabs + " --- Selected\n";
        return line + tabs + DumpItemText(item);
    }
    tabs.assign(static_cast<size_t>(std::max(0, nesting)), '\t');
    line += tabs + DumpItemText(item);
    if (IsMarkerItem(item.type)) {
        if (item.selected)
            line += tabs + " --- Selected\n";
        ++nesting;
    }
    return line;
}
} // namespace

// The method is const for the list but still moves the shared nesting counter. A list whose
// markers are all closed leaves the counter at the value it had before. A null title prints as
// empty.
std::string DISPLIST::Dump(const char* title) const {
    std::string out = Format("\nBegin Display List Log: %s\n", title ? title : "");
    for (int i = 0; i < items.GetSize(); ++i)
        out += DumpLine(*items[i], i);
    return out + "\nEnd Display List Log\n";
}

void DISPLIST::DumpToLog(const char* title) const {
    std::string text = Dump(title);
    // The text goes in as an argument, not as the format, because scale lines and recorded strings
    // can contain percent signs. This call does not depend on the logging switch.
    DebugPrintf("%s", text.c_str());
}

void SetDisplayListLogging(bool on) {
    logging = on;
}

bool IsDisplayListLogging() {
    return logging;
}

// The state of one playback run. It is filled by position in PlayDisplayList and PlayObject, so
// the order of the fields must match both initialisers.
struct DISPLIST::Playback {
    DISPLIST& list;
    EGraphicsContextHardGDIplus& context = ScreenPrinterContext();
    // Playback zoom divided by recording zoom. A list recorded at 50 and played at 100 has the
    // ratio 2, so a recorded scale of 75 is applied as 150.
    float ratio;
    bool colorOverride;
    bool drawPaper;
    bool drew = false;
    // The origin at the start of the playback, the base for each recorded origin item.
    int32_t savedOriginX, savedOriginY;

    void ApplyPen(const PenStyle& pen) { context.pen = pen; }
    void ApplyFont(const RecordedFont& font) {
        SetFontState(context.fontState, MENSORFONT{font.font, font.size, static_cast<uint16_t>(font.efx)});
    }

    // Applies the items that change how later items are drawn. Range calls it in every mode, also
    // for ranges whose drawing is held back, because items that follow may rely on the scale,
    // origin or clip set there. Types without a case are ignored, such as Dead or a marker end
    // outside a range.
    void State(const DLDATA& item) {
        GState& g = GetGState();
        switch (item.type) {
        case DLType::ScaleXY: {
            const auto& d = Data<ScalePayload>(item);
            g.SetUniformScale(d.uniform * ratio, false, true);
            g.SetScale(d.horizontal * ratio, d.vertical * ratio, false, false);
            break;
        }
        case DLType::FontScaling:
            g.SetFontScale(Data<FontScalingPayload>(item).scaling * ratio, false);
            break;
        case DLType::SetHardDisps: {
            const auto& d = Data<OriginPayload>(item);
            // Recorded origins are relative to the saved origin and do not add up. With a saved x
            // of 100, an item with 20 gives 120 and a following one with 30 gives 130, not 150.
            g.SetOrigin(savedOriginX + d.x, savedOriginY + d.y);
            break;
        }
        case DLType::Color:
            // The override colour is set once before the items are played, so skipping the
            // recorded colours here and in Range is what keeps it in force.
            if (!colorOverride) {
                COLORREF c = ColorOf(Data<ColorPayload>(item));
                context.DeviceSetColor(&c);
            }
            break;
        case DLType::ClipSet:
            context.DeviceClipRect(Data<ClipPayload>(item).rect);
            break;
        case DLType::ClipRestore:
            context.DeviceRestoreClip();
            break;
        default:
            break;
        }
    }

    // Draws one item through the Device methods. The pen or font is part of the item and is set
    // just before the call, so an item does not depend on the pen or font of the one before it.
    // Type 17 has no case and draws nothing.
    void Draw(const DLDATA& item) {
        switch (item.type) {
        case DLType::Line: {
            const auto& d = Data<LinePayload>(item);
            ApplyPen(d.pen);
            context.DeviceLine(d.x1, d.y1, d.x2, d.y2, d.kind);
            break;
        }
        case DLType::DrawChar: {
            const auto& d = Data<CharPayload>(item);
            ApplyFont(d.font);
            Angle angle(d.rotation);
            // Offset and alignment go only to the upright call; the rotated one takes just the
            // point and the angle.
            if (angle.IsZero())
                context.DeviceChar(d.character, d.x, d.y, d.offset, d.alignment, true, d.wide);
            else
                context.DeviceCharAtAngle(d.character, {d.x, d.y}, &angle, true, d.wide);
            break;
        }
        case DLType::Polyline: {
            const auto& d = Data<PointsPayload>(item);
            ApplyPen(d.pen);
            context.DevicePolyline(d.points, false);
            break;
        }
        case DLType::Polygon: {
            const auto& d = Data<PointsPayload>(item);
            ApplyPen(d.pen);
            // Bit 2 of the flags means winding for a polygon but closed for a poly-curve, so the
            // same value must not be read the same way in both cases. Flags of 3 here mean filled
            // with winding.
            context.DevicePolygon(d.points, d.flags & PointFlag::Fill, d.shade, (d.flags & PointFlag::Winding) != 0, 0);
            break;
        }
        case DLType::Ellipse: {
            const auto& d = Data<ShapePayload>(item);
            ApplyPen(d.pen);
            context.DeviceEllipse(d.a, d.b, d.c, d.d, d.fill, d.shade);
            break;
        }
        case DLType::Rectangle: {
            const auto& d = Data<ShapePayload>(item);
            ApplyPen(d.pen);
            context.DeviceRectangle({d.a, d.b, d.c, d.d}, d.fill, d.shade);
            break;
        }
        case DLType::Beam: {
            const auto& d = Data<BeamPayload>(item);
            context.DeviceBeam(d.x1, d.y1, d.x2, d.y2, d.leftMode, d.rightMode, d.thickness, d.stemWidth);
            break;
        }
        case DLType::CurveTo:
        case DLType::Bezier: {
            const auto& d = Data<CurvePayload>(item);
            ApplyPen(d.pen);
            item.type == DLType::CurveTo ? context.DeviceCurveTo(d.p) : context.DeviceBezier(d.p);
            break;
        }
        case DLType::DrawString:
        case DLType::DrawUString: {
            const auto& d = Data<TextPayload>(item);
            ApplyFont(d.font);
            Angle angle(d.rotation);
            DeviceTextRun run{d.x, d.y, &angle, {}};
            run.run.letterSpacing = d.letterSpacing;
            run.run.wordSpacing = d.wordSpacing;
            if (item.type == DLType::DrawUString) {
                context.DeviceTextW(d.units.data(), static_cast<int32_t>(d.units.size()), run, nullptr);
            } else if (d.encoding == 1) {
                const std::u16string wide = Utf8ToUtf16(d.bytes);
                context.DeviceTextW(wide.data(), static_cast<int32_t>(wide.size()), run, nullptr);
            } else {
                run.run.encoding = d.encoding;
                context.DeviceText8(reinterpret_cast<const unsigned char*>(d.bytes.data()),
                                    static_cast<int32_t>(d.bytes.size()), run, nullptr);
            }
            break;
        }
        case DLType::Icon: {
            const auto& d = Data<IconPayload>(item);
            context.DeviceIcon(d.x, d.y, d.number);
            break;
        }
        case DLType::XGraphic:
            if (placedGraphicReplay)
                placedGraphicReplay(Data<XGraphicPayload>(item));
            break;
        case DLType::Slur: {
            const auto& d = Data<SlurPayload>(item);
            ApplyPen(d.pen);
            context.DeviceSlur(d.slur);
            break;
        }
        case DLType::PolyCurve: {
            const auto& d = Data<PolyCurvePayload>(item);
            ApplyPen(d.pen);
            context.DevicePolyCurve(d.curve, (d.flags & PointFlag::Closed) != 0, d.flags & PointFlag::Fill, d.shade,
                                    nullptr);
            break;
        }
        case DLType::DrawPaper:
            // The paper is drawn only when the caller asked for it; PlayObject passes false.
            if (drawPaper) {
                const auto& d = Data<PaperPayload>(item);
                context.DeviceDrawPaper(d.update, d.paper);
            }
            break;
        default:
            break;
        }
    }

    // Gives the mode for a range from the mode around it and the marker's own selection. A
    // selected range under OnlySelected becomes All, one under AllButSelected becomes Nothing.
    // Both results pass through unchanged further down, so everything nested inside shares the
    // fate of the selected object, whatever its own selection.
    static int32_t Adjust(int32_t mode, bool selected) {
        if (mode == PlayMode::OnlySelected && selected)
            return PlayMode::All;
        if (mode == PlayMode::AllButSelected && selected)
            return PlayMode::Nothing;
        return mode;
    }

    void Log(const DLDATA& item, int32_t index) {
        if (logging)
            DebugPrintf("%s", DumpLine(item, index).c_str());
    }

    // Plays the range of the marker at index; returns the index of its end item (or the list's end).
    int32_t Range(int32_t index, int32_t mode) {
        const DLDATA& marker = *list.items[index];
        // Changes only this call's copy, so the caller's mode is back in force for the items after
        // the end item.
        mode = Adjust(mode, marker.selected);
        const auto& m = Data<MarkerPayload>(marker);
        // The marker carries the colour and scale its contents start with, so a range can be
        // played by itself without the ranges before it.
        if (!colorOverride) {
            COLORREF c = ColorOf(m.color);
            context.DeviceSetColor(&c);
        }
        GState& g = GetGState();
        g.SetUniformScale(m.uniform * ratio, false, true);
        g.SetScale(m.horizontal * ratio, m.vertical * ratio, false, false);
        int32_t i = index + 1;
        for (; i < list.items.GetSize(); ++i) {
            // The marker's own line is not logged here; PlayDisplayList and the enclosing Range
            // log it before they call.
            const DLDATA& item = *list.items[i];
            Log(item, i);
            if (item.type == DLType::MarkerEnd)
                return i;
            if (IsMarkerItem(item.type)) {
                // Sets i to the nested end item, which the loop's increment then steps over.
                // Without this the nested end would be taken for the end of this range.
                i = Range(i, mode);
                drew = true;
            } else if (IsDrawingItem(item.type) || item.type == DLType::Reserved17) {
                // After Adjust, AllButSelected remains only for a range that is not selected, so
                // its direct items are drawn.
                if (mode == PlayMode::All || mode == PlayMode::AllButSelected)
                    Draw(item);
            } else {
                State(item);
            }
        }
        return i;
    }
};

namespace {
// What a playback changes in the shared context and GState. SavePlayState fills it by position, so
// a new or moved field needs the same change there.
struct SavedPlayState {
    COLORREF color;
    MENSORFONT font;
    int32_t originX, originY;
    PenStyle pen;
    ZoomRecord zoom;
};

SavedPlayState SavePlayState(EGraphicsContextHardGDIplus& context) {
    GState& g = GetGState();
    return {GetDrawColor(), context.fontState.font, g.originX, g.originY, context.pen, GStateSaver::SaveZoom()};
}

void RestorePlayState(EGraphicsContextHardGDIplus& context, const SavedPlayState& s) {
    GState& g = GetGState();
    // A size of zero means there is no saved font to go back to, so the default font is set
    // instead.
    if (s.font.size == 0)
        ResetToDefaultFont(context.fontState);
    else
        SetFontState(context.fontState, s.font);
    g.SetOrigin(s.originX, s.originY);
    context.DeviceSetColor(&s.color);
    context.pen = s.pen;
    GStateSaver::ApplyZoomTo(s.zoom, g);
}
} // namespace

// Plays the whole list. Items outside a marker have no selection to test, so they are drawn in the
// modes All and AllButSelected only. The result is true once a marker range was played, even if
// the mode held its items back, or once an item outside the markers was drawn; an empty list gives
// false.
bool DISPLIST::PlayDisplayList(float playZoom, int32_t mode, bool colorOverride, COLORREF color, bool drawPaper) {
    StDrawContext scope;
    EGraphicsContextHardGDIplus& context = ScreenPrinterContext();
    SavedPlayState saved = SavePlayState(context);
    // The earlier state is put back at the end rather than set to Idle, so a list that is played
    // while it records is recording again afterwards.
    int32_t savedState = state;
    state = DisplayListState::Playing;
    // Done before the loop starts, because the indexes used and logged from here on must not shift
    // during playback.
    Compact();
    // A list recorded without a zoom plays at its own scale.
    float ratio = zoom != 0 ? playZoom / zoom : 1;
    Playback play{*this, context, ratio, colorOverride, drawPaper, false, saved.originX, saved.originY};
    if (logging)
        DebugPrintf("\nStart DISPLIST::PlayDisplayList():\n");
    if (colorOverride)
        context.DeviceSetColor(&color);
    for (int i = 0; i < items.GetSize(); ++i) {
        const DLDATA& item = *items[i];
        play.Log(item, i);
        if (IsMarkerItem(item.type)) {
            // Range returns the index of the end item, and the loop goes on behind it. A range
            // without an end item runs to the end of the list and so ends this loop too.
            i = play.Range(i, mode);
            play.drew = true;
        } else if (IsDrawingItem(item.type) || item.type == DLType::Reserved17) {
            if (mode != PlayMode::OnlySelected && mode != PlayMode::Nothing) {
                play.Draw(item);
                play.drew = true;
            }
        } else {
            play.State(item);
        }
    }
    if (logging)
        DebugPrintf("\nEnd DISPLIST::PlayDisplayList()\n");
    state = savedState;
    RestorePlayState(context, saved);
    return play.drew;
}

// Plays one object as it would look in its place in the list. The loop is flat: it applies the
// state items ahead of the object, also those inside earlier ranges, and draws nothing until it
// meets the marker with this id. An unknown id draws nothing.
int32_t DISPLIST::PlayObject(float playZoom, uint32_t id, bool colorOverride, COLORREF color) {
    StDrawContext scope;
    EGraphicsContextHardGDIplus& context = ScreenPrinterContext();
    SavedPlayState saved = SavePlayState(context);
    int32_t savedState = state;
    state = DisplayListState::Playing;
    Compact();
    float ratio = zoom != 0 ? playZoom / zoom : 1;
    Playback play{*this, context, ratio, colorOverride, false, false, saved.originX, saved.originY};
    if (colorOverride)
        context.DeviceSetColor(&color);
    for (int i = 0; i < items.GetSize(); ++i) {
        DLDATA& item = *items[i];
        if (IsMarkerItem(item.type) && item.id == id) {
            // The flag is stored in the list and stays set after the call, so a later playback
            // with OnlySelected includes this object.
            item.selected = 1;
            // With the mode All, the selection of nested objects makes no difference, and the
            // whole range is drawn.
            play.Range(i, PlayMode::All);
            break;
        }
        // Types 19 to 24: scale, font scaling, origin, colour and clipping. Drawing items and
        // markers ahead of the object are passed over.
        if (item.type >= DLType::ScaleXY && item.type <= DLType::ClipRestore)
            play.State(item);
    }
    state = savedState;
    RestorePlayState(context, saved);
    // This is the size of the list, whether or not the object was found.
    return items.GetSize();
}

// Shifts the items of the range that starts at start and returns its end index, as Playback::Range
// does. Most coordinates move by dx and dy in MVPU, the device rectangles by deviceDx and
// deviceDy. While onlySelected is true, a range's direct items move only if its own marker is
// selected.
int32_t DISPLIST::OffsetRange(int32_t start, float dx, float dy, int32_t deviceDx, int32_t deviceDy, bool onlySelected,
                              bool enclosingSelected, const COLORREF* color) {
    bool colored = false;
    int32_t i = start + 1;
    for (; i < items.GetSize(); ++i) {
        DLDATA& item = *items[i];
        if (item.type == DLType::MarkerEnd)
            return i;
        if (IsMarkerItem(item.type)) {
            // Below a selected marker onlySelected becomes false and stays so at every deeper
            // level, so the whole content moves with the object. Below an unselected one it stays
            // true, and each nested marker is tested by its own selection.
            i = OffsetRange(i, dx, dy, deviceDx, deviceDy, enclosingSelected ? false : onlySelected, item.selected,
                            color);
            continue;
        }
        // Placed after the marker test, so that a selected object nested in an unselected one is
        // still reached.
        if (onlySelected && !enclosingSelected)
            continue;
        switch (item.type) {
        case DLType::Line: {
            auto& d = Data<LinePayload>(item);
            d.x1 += dx, d.x2 += dx, d.y1 += dy, d.y2 += dy;
            break;
        }
        case DLType::Beam: {
            auto& d = Data<BeamPayload>(item);
            d.x1 += dx, d.x2 += dx, d.y1 += dy, d.y2 += dy;
            break;
        }
        case DLType::DrawChar: {
            auto& d = Data<CharPayload>(item);
            d.x += dx, d.y += dy;
            break;
        }
        case DLType::DrawString:
        case DLType::DrawUString: {
            auto& d = Data<TextPayload>(item);
            d.x += dx, d.y += dy;
            break;
        }
        case DLType::Ellipse: {
            auto& d = Data<ShapePayload>(item);
            // An ellipse is stored as centre and size, so only a and b move. The rectangle below
            // uses the same payload for its four edges and must move all of them: left 10 and
            // right 30 shifted by 5 become 15 and 35.
            d.a += dx, d.b += dy;
            break;
        }
        case DLType::Rectangle: {
            auto& d = Data<ShapePayload>(item);
            d.a += dx, d.c += dx, d.b += dy, d.d += dy;
            break;
        }
        case DLType::Polyline:
        case DLType::Polygon: {
            auto& points = Data<PointsPayload>(item).points;
            for (int k = 0; k < points.GetSize(); ++k)
                points[k] = {points[k].x + dx, points[k].y + dy};
            break;
        }
        case DLType::CurveTo:
        case DLType::Bezier:
            for (DPOINT& p : Data<CurvePayload>(item).p)
                p = {p.x + dx, p.y + dy};
            break;
        case DLType::Icon: {
            auto& d = Data<IconPayload>(item);
            // The sum is cut to a whole number towards zero: 10 shifted by 2.7 gives 12.
            d.x = static_cast<int32_t>(d.x + dx), d.y = static_cast<int32_t>(d.y + dy);
            break;
        }
        case DLType::XGraphic: {
            auto& d = Data<XGraphicPayload>(item);
            d.left = static_cast<int32_t>(d.left + dx), d.bottom = static_cast<int32_t>(d.bottom + dy);
            break;
        }
        case DLType::Slur:
            Data<SlurPayload>(item).slur.Translate(dx, dy);
            break;
        case DLType::PolyCurve:
            Data<PolyCurvePayload>(item).curve.Offset(dx, dy);
            break;
        case DLType::DrawPaper: {
            // The update and clip rectangles are kept in device units, so they take the
            // unconverted distances. The paper rectangle itself does not move.
            RECT& r = Data<PaperPayload>(item).update;
            r = {r.left + deviceDx, r.top + deviceDy, r.right + deviceDx, r.bottom + deviceDy};
            break;
        }
        case DLType::ClipSet: {
            RECT& r = Data<ClipPayload>(item).rect;
            r = {r.left + deviceDx, r.top + deviceDy, r.right + deviceDx, r.bottom + deviceDy};
            break;
        }
        case DLType::Color:
            // Only the first colour item among the direct items of a range is replaced; later
            // colour changes keep their own colours. The flag is local, so each nested range that
            // moves gets its own first replacement.
            if (color && !colored) {
                Data<ColorPayload>(item) = ColorPayloadOf(*color);
                colored = true;
            }
            break;
        default:
            break;
        }
    }
    return i;
}

// Moves an object by a distance in device units. Returns false only for a zero move, in which case
// the colour is not applied either; an unknown id changes nothing but still gives true.
bool DISPLIST::OffsetObject(uint32_t id, int32_t dx, int32_t dy, const COLORREF* color) {
    if (dx == 0 && dy == 0)
        return false;
    int32_t index = FindObjectById(id);
    // Both indexes are checked, since the lookup may find no object and a start of -1 refers to no
    // item.
    if (!objects.Holds(index) || !items.Holds(objects[index].start))
        return true;
    GState& g = GetGState();
    // The sign of dy is turned because device y grows downwards and MVPU y upwards. The conversion
    // uses the scale that GState holds at the time of the call, so that scale must match the view
    // in which dx and dy were measured.
    float x = g.DeviceToMVPUXf(static_cast<float>(dx)), y = g.DeviceToMVPUYf(static_cast<float>(-dy));
    int32_t start = objects[index].start;
    // Starts with onlySelected set: if the object itself is selected everything in it moves,
    // otherwise only the selected objects inside it do.
    OffsetRange(start, x, y, dx, dy, true, items[start]->selected, color);
    return true;
}
