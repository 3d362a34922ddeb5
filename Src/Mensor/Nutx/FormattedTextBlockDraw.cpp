// Drawing a laid-out block, finding text positions from page points and back, and laying out again after edits.

#include "Mensor/Nutx/FormattedTextBlock.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <algorithm>

namespace {
COLORREF ColorOf(const TextColor& c) {
    return RGBColor(c.red, c.green, c.blue);
}

// Vertical coordinates grow upward here, so growing adds to top and subtracts from bottom. With h
// 8 and v 2, left 0, top 100, right 50, bottom 80 becomes left -8, top 102, right 58, bottom 78.
RECT Grown(RECT r, int32_t h, int32_t v) {
    return RECT{r.left - h, r.top + v, r.right + h, r.bottom - v};
}

// The comparisons are strict, so rectangles that merely share an edge do not meet, and a rectangle
// without width or height meets nothing.
bool Meets(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

// Damage around a segment: 8 MVPU left and right, 2 up and down.
constexpr int32_t kDamageH = 8, kDamageV = 2;
} // namespace

// --- drawing -------------------------------------------------------------------------------------------------

RECT FORMATTED_TEXT_BLOCK::GetBoundsOnPage() const {
    return RECT{bounds.left + originX, bounds.top + originY, bounds.right + originX, bounds.bottom + originY};
}

// A non-zero class from ClassifyVertical hides the block at once. The horizontal test scales the
// page edges by the zoom percentage before comparing them with the visible range: an edge at 300
// with zoom 50 is compared as 150. An edge that lies exactly on the limit still counts as visible.
bool FORMATTED_TEXT_BLOCK::IsVisible(int32_t dx, int32_t dy) const {
    const GState& g = GetGState();
    const RECT r = GetBoundsOnPage();
    if (g.ClassifyVertical(r.top + dy, r.bottom + dy) != 0)
        return false;
    // The product is taken in 64 bits, since a large page coordinate times the zoom could overflow
    // 32 bits before the division by 100.
    const int64_t left = int64_t{r.left + dx} * static_cast<int64_t>(g.uniformZoom) / 100;
    const int64_t right = int64_t{r.right + dx} * static_cast<int64_t>(g.uniformZoom) / 100;
    return right >= g.visibleLeft && left <= g.visibleRight;
}

// Paints the border before the text, so that the glyphs end up on top. Drawing runs selects fonts
// as it goes, which is why the caller's font is kept here and put back at the end.
void FORMATTED_TEXT_BLOCK::Draw(bool erase, const RECT* clip, int32_t dx, int32_t dy) {
    if (!CurrentContext() || !IsVisible(dx, dy))
        return;
    const MENSORFONT kept = GetCurrentFont();
    DrawBorder(dx, dy);
    DrawSegments(erase, clip, dx, dy);
    SetCurrentFont(kept);
}

// Stops with false if a line refers to a segment the list does not hold. Segments skipped because
// of the clip or the frame report true, so they do not end the walk.
bool FORMATTED_TEXT_BLOCK::DrawSegments(bool erase, const RECT* clip, int32_t dx, int32_t dy) {
    for (int line = 0; line < lines.GetSize(); ++line)
        for (int s = lines[line]; s < lines.LineEnd(line); ++s)
            if (!DrawSegment(segments, s, erase, GetSize(), clip, dx, dy))
                return false;
    return true;
}

// Decides whether a segment is drawn, going by the lower edge of the block; a larger value is
// higher on the page. With no shape and a definition height of 0 there is no lower limit.
// Otherwise the whole segment, down to its bottom, must stand at or above bounds.bottom. The
// segment's baseline is in MVPU but its bottom is in sub units, hence the conversion in one test
// and not in the other.
bool FORMATTED_TEXT_BLOCK::SegmentFitsFrame(const TEXTSEGMENT& segment, int32_t /*dy*/) const {
    // Inside a shape not normalised a line stands while its baseline does.
    if (frameShape && !(definition.flag & TextBlockFlag::FirstLineFromAscent))
        return segment.baseline >= bounds.bottom;
    if (!frameShape && definition.height == 0)
        return true;
    return SubUnitsToMVPU(segment.bottom) >= bounds.bottom;
}

// Takes the list as a parameter because MergeLayout draws from a list of new segments before they
// are merged into the block's own.
bool FORMATTED_TEXT_BLOCK::DrawSegment(const TEXT_SEGMENT_LIST& list, int index, bool erase, int end, const RECT* clip,
                                       int32_t dx, int32_t dy) {
    if (!list.Holds(index))
        return false;
    const TEXTSEGMENT& segment = list[index];
    // The segment rectangle is moved to the page including dx and dy, so clip has to be given in
    // those displaced page coordinates as well.
    if (clip) {
        RECT r = segment.RectMVPU();
        r.left += originX + dx, r.right += originX + dx, r.top += originY + dy, r.bottom += originY + dy;
        if (!Meets(r, *clip))
            return true;
    }
    if (!SegmentFitsFrame(segment, dy))
        return true;
    if (erase)
        EraseSegment(segment, dx, dy);
    const int next = list.NextSegmentStart(index);
    // A segment stores just its start, so its end is the start of the next one. The last segment
    // of a list uses the end argument, or the text size if that is negative. For a partial list
    // with starts 10 and 20 and end 30, the second segment covers 20 to 30 even if the text has
    // 100 units.
    const int segmentEnd = std::min(next >= 0 ? next : (end >= 0 ? end : GetSize()), GetSize());
    int32_t spaceExtra = 0, characterExtra = 0;
    // From here on positions are in sub units, 64 to one MVPU, so a dx of 3 adds 192. LineOffset
    // also fills in the extra widths that justify the line, and every run of the segment must be
    // drawn with those same values.
    int32_t x = LineOffset(segment, segmentEnd, spaceExtra, characterExtra) + dx * 64;
    const int32_t y = (segment.baseline + dy) * 64;
    const int32_t baseX = (originX + definition.xadd) * 64, baseY = (originY + definition.yadd) * 64;
    const COLORREF color = GetDrawColor();
    // DrawRun takes and returns a page position, while x stays relative to the block. Adding baseX
    // before the call and subtracting it afterwards lets each run begin where the previous one
    // ended.
    ForEachRun(segment.start, segmentEnd, [&](int a, int b, const TEXTSTYLE_LISTELEM& element) {
        x = DrawRun(a, b, element, baseX + x, baseY + y, spaceExtra, characterExtra, false, nullptr) - baseX;
        return true;
    });
    SetDrawColor(color);
    return true;
}

// Draws the units from one index up to another in one style and returns the x where the next run
// begins, in sub units. An empty run returns x unchanged.
int32_t FORMATTED_TEXT_BLOCK::DrawRun(int from, int to, const TEXTSTYLE_LISTELEM& element, int32_t x, int32_t y,
                                      int32_t spaceExtra, int32_t characterExtra, bool report, RECT* box) const {
    if (from >= to)
        return x;
    const InsertClass kind = ClassifyInsert(element);
    SetDrawColor(ColorOf(defaultStyle.color));
    // An invisible insert has its font selected but draws nothing and takes no width, so the
    // following run starts at the same x.
    if (kind == InsertClassInvisible) {
        SelectRunFont(element, -1);
        return x;
    }
    // A value of -1 means the run is not an accidental; it is passed on to the font choice and
    // skips the spacing adjustments below.
    const int accidental = kind == InsertClassAccidental ? AccidentalOfToken(element.insert.token) : -1;
    SelectRunFont(element, accidental);
    // The em is in sub units: size times 256, which is 4 MVPU for each unit of font size. For size
    // 25 it is 6400, so a verticalPercent of 10 raises the accidental by 640 sub units or 10 MVPU,
    // and a spaceBefore of 50, counted in thousandths, moves it right by 320 or 5 MVPU.
    const int64_t em = int64_t{element.style.font.size} * 256;
    // Both shifts are in MVPU and positive values raise the text. They are added to the parameter
    // y alone, so the next run starts again from the line's own baseline.
    y += (element.style.baselineShiftMVPU + element.style.superscript) * 64;
    if (accidental >= 0) {
        const TextAccidentalLook& look = DocumentTextOptions().accidentals[accidental];
        y += DivideRounded(em * look.verticalPercent, 100);
        x += DivideRounded(em * look.spaceBefore, 1000);
    }
    // Taken after the space before an accidental, so the insert box starts at the glyph and not at
    // the gap in front of it. The space after it is added to end and does fall inside the box.
    const int32_t start = x;
    const bool measure = report && frameInserts;
    int32_t end = DrawUnits(GetPointer(from), to - from, x, y, characterExtra + TrackingAmount(element.style),
                            spaceExtra, measure);
    if (accidental >= 0)
        end += DivideRounded(em * DocumentTextOptions().accidentals[accidental].spaceAfter, 1000);
    if (frameInserts && element.kind != StyleKindPlain) {
        RECT r{};
        // The metrics are read while the run's font is selected. With the baseline at 100, an
        // ascent of 30 and a line height of 40, the box reaches from 130 down to 90.
        if (EGraphicsContext* context = CurrentContext()) {
            const int16_t* m = context->GetFontMetrics();
            r.left = SubUnitsToMVPU(start);
            r.right = SubUnitsToMVPU(end);
            r.top = SubUnitsToMVPU(y) + m[FontMetric::Ascent];
            r.bottom = r.top - m[FontMetric::LineHeight];
        }
        // A caller that asks for a report gets the box and draws it itself; otherwise it is drawn
        // here.
        if (report && box)
            *box = r;
        else
            DrawInsertBox(from, to, r);
    }
    return end;
}

// Frames one drawn piece of an insert. Top and bottom are drawn in full, but a side is drawn just
// where SnapPosition leaves the index in place. A piece that begins or ends at an index
// SnapPosition would move therefore keeps that side open.
void FORMATTED_TEXT_BLOCK::DrawInsertBox(int from, int to, const RECT& box) const {
    EGraphicsContext* context = CurrentContext();
    if (!context)
        return;
    const GState& g = GetGState();
    constexpr int16_t kHalfGray = 50;
    context->SetPen(1, -1.0f, 0, 0, kHalfGray);
    const float pixelX = g.deviceToMvpuX, pixelY = g.deviceToMvpuY;
    // The right and bottom edges move in by one device pixel, expressed in MVPU, so that their
    // lines fall inside the box. With a pixel of 2 MVPU, a right edge at 100 is drawn at 98.
    const float l = static_cast<float>(box.left), r = static_cast<float>(box.right) - pixelX;
    const float t = static_cast<float>(box.top), b = static_cast<float>(box.bottom) + pixelY;
    context->LineWithBounds(l, t, r, t);
    context->LineWithBounds(l, b, r, b);
    if (SnapPosition(from, -1, nullptr) == from)
        context->LineWithBounds(l, t, l, b);
    if (SnapPosition(to, 1, nullptr) == to)
        context->LineWithBounds(r, t, r, b);
    context->ResetPen();
}

void FORMATTED_TEXT_BLOCK::DrawBorder(int32_t dx, int32_t dy) {
    if (!(definition.flag & TextBlockFlag::DrawBorder))
        return;
    if (frameShape) {
        // A copy, so that the frame keeps the origin it was measured at for its spans.
        Shape border(*frameShape);
        border.CalcBoundingBox(originX + shapeOffsetX + dx, originY + shapeOffsetY + dy, true);
        return;
    }
    EGraphicsContext* context = CurrentContext();
    // The width is split into two 16-bit halves. The low half must be read as unsigned: a high
    // half of 1 and a low half stored as -32768 give 65536 + 32768 = 98304, where a signed reading
    // would give 32768. A width of 0 means no border.
    const int32_t width = definition.stdLineHi * 65536 + static_cast<uint16_t>(definition.stdLineLo);
    if (!context || width == 0)
        return;
    const int32_t inset = SubUnitsToMVPU(FrameInset()), line = SubUnitsToMVPU(width);
    // The outline lies outside the text bounds by the inset plus the line's own width. With an
    // inset of 6 MVPU and a line of 2, each edge moves out by 8.
    RECT r = Grown(bounds, inset + line, inset + line);
    r.left += originX + dx, r.right += originX + dx, r.top += originY + dy, r.bottom += originY + dy;
    context->DrawIntRect(r, width, 0, 0);
}

void FORMATTED_TEXT_BLOCK::EraseRect(const RECT& page) {
    // Only a block drawn into a window of its own paints its background; the score view repaints under the
    // others.
    EGraphicsContext* context = CurrentContext();
    if (window == 0 || !context)
        return;
    const COLORREF color = GetDrawColor();
    SetDrawColor(WhiteColor);
    context->DrawIntRect(page, 0, 1, 0);
    SetDrawColor(color);
}

// Clears the segment's box plus the damage margins, cut back to the block's bounds grown by the
// same margins, so that erasing does not reach further into the surroundings. If nothing is left
// after the cut, nothing is erased.
void FORMATTED_TEXT_BLOCK::EraseSegment(const TEXTSEGMENT& segment, int32_t dx, int32_t dy) {
    RECT r = Grown(segment.RectMVPU(), kDamageH, kDamageV);
    r.left += originX + dx, r.right += originX + dx, r.top += originY + dy, r.bottom += originY + dy;
    const RECT limit = Grown(GetBoundsOnPage(), kDamageH, kDamageV);
    r.left = std::max(r.left, limit.left), r.right = std::min(r.right, limit.right);
    r.top = std::min(r.top, limit.top), r.bottom = std::max(r.bottom, limit.bottom);
    if (r.left < r.right && r.bottom < r.top)
        EraseRect(r);
}

void FORMATTED_TEXT_BLOCK::EraseBlock() {
    EraseRect(Grown(GetBoundsOnPage(), kDamageH, kDamageV));
}

// The segment list works in block coordinates, so the clip is left relative to the block and the
// resulting rectangles are moved to the page afterwards.
void FORMATTED_TEXT_BLOCK::DamageRects(int first, int last, SCVLIST<RECT>& out) const {
    const RECT clip = Grown(bounds, kDamageH, kDamageV);
    segments.DamageRects(first, last, 0, 0, out, &clip);
    for (int i = 0; i < out.GetSize(); ++i) {
        RECT& r = out[i];
        r.left += originX, r.right += originX, r.top += originY, r.bottom += originY;
    }
}

// --- hit testing -----------------------------------------------------------------------------------------------

int FORMATTED_TEXT_BLOCK::LineAtPoint(POINT page) const {
    int line = -1, segment = -1;
    lines.FindLineAtPoint(POINT{page.x - originX, page.y - originY}, line, segment, nullptr);
    return line;
}

// Turns a page point into a text index: it finds the segment, skips the runs that end left of the
// point, then lets DrawUnits look for the unit inside the run that remains. If no line is found
// the index starts from 0. pastEnd may be null; it tells a hit beyond the segment's last unit from
// one on the first unit of the next segment, which can have the same index.
int FORMATTED_TEXT_BLOCK::CharIndexFromPoint(POINT page, bool notAfterCR, bool* pastEnd) {
    StDrawContext drawing;
    const MENSORFONT kept = GetCurrentFont();
    bool past = false;
    // The point is first pulled into the bounds, so a click beside or below the block lands on its
    // nearest edge. The inner max and min keep the lower limit from exceeding the upper one, which
    // std::clamp requires even when the bounds are empty.
    POINT p{std::clamp<LONG>(page.x - originX, bounds.left, std::max(bounds.left, bounds.right)),
            std::clamp<LONG>(page.y - originY, std::min(bounds.bottom, bounds.top), bounds.top)};
    int line = -1, index = -1;
    TEXTSEGMENT segment;
    int result = 0;
    if (lines.FindLineAtPoint(p, line, index, &segment)) {
        const int next = segments.NextSegmentStart(index);
        const int end = std::min(next >= 0 ? next : GetSize(), GetSize());
        const RECT r = segment.RectMVPU();
        if (p.x > r.right || p.y < r.bottom) {
            result = end;
            past = true;
        } else if (p.x <= r.left || p.y > r.top) {
            result = segment.start;
        } else {
            int32_t spaceExtra = 0, characterExtra = 0;
            // Uses the same offset and extra widths as DrawSegment; otherwise, in a justified
            // line, the hit would drift away from the glyphs on the page.
            int32_t x = LineOffset(segment, end, spaceExtra, characterExtra);
            const int32_t target = p.x * 64;
            // Stays at -1 if every run ends left of the target, and the check after the loop then
            // turns that into the end of the segment.
            result = -1;
            ForEachRun(segment.start, end, [&](int a, int b, const TEXTSTYLE_LISTELEM& element) {
                const TextExtent e = MeasureRun(a, b, element, spaceExtra, characterExtra);
                // With runs 3000 and 2000 wide starting at x 1000, a target of 4500 passes the
                // first, which ends at 4000, and falls in the second, which ends at 6000. Empty
                // runs and invisible inserts cannot be hit, so they are passed over too.
                if (a >= b || ClassifyInsert(element) == InsertClassInvisible || target >= x + e.advance) {
                    x += e.advance;
                    return true;
                }
                const int accidental =
                    ClassifyInsert(element) == InsertClassAccidental ? AccidentalOfToken(element.insert.token) : -1;
                SelectRunFont(element, accidental);
                // Preset to the whole run length, so the result is the end of the run if DrawUnits
                // does not set it.
                int found = b - a;
                DrawUnits(GetPointer(a), b - a, x, 0, characterExtra + TrackingAmount(element.style), spaceExtra, true,
                          &found, target);
                result = a + found;
                return false;
            });
            if (result < 0 || result >= end) {
                result = end;
                past = true;
            }
        }
        // The index after a carriage return already belongs to the next line. For a segment from
        // 10 to 15 that ends in one, the hit at 15 becomes 14, which keeps the caret on the line
        // that was clicked.
        if (result == end && notAfterCR && (segment.flags & SegmentFlag::EndedByCR) && end > segment.start) {
            result = end - 1;
            past = false;
        }
    }
    SetCurrentFont(kept);
    if (pastEnd)
        *pastEnd = past;
    return SnapPosition(result, 0, nullptr);
}

// Finds where the caret for an index stands, the reverse of CharIndexFromPoint. An index where a
// segment starts is also the end of the one before, and preferPrevious chooses between them. With
// starts 0 and 12, index 12 is the beginning of the second segment, or with preferPrevious the end
// of the first.
FORMATTED_TEXT_BLOCK::Position FORMATTED_TEXT_BLOCK::PositionOfIndex(int index, bool preferPrevious) {
    StDrawContext drawing;
    const MENSORFONT kept = GetCurrentFont();
    Position out;
    index = std::clamp(index, 0, GetSize());
    int s = segments.FindSegment(index, false);
    if (s > 0 && preferPrevious && segments[s].start == index)
        --s;
    // Without a segment, as in an empty block, the caret takes its size from the default font at
    // the top left of the bounds. With the top at 500, an ascent of 30 and a height of 40, the
    // baseline is 470 and the line bottom 460.
    if (s < 0) {
        int32_t ascent = 0, height = 0;
        if (EGraphicsContext* context = CurrentContext()) {
            SetCurrentFont(defaultStyle.font);
            const int16_t* m = context->GetFontMetrics();
            ascent = m[FontMetric::Ascent];
            height = m[FontMetric::LineHeight];
        }
        out.lineTop = originY + bounds.top;
        out.point = POINT{originX + bounds.left, out.lineTop - ascent};
        out.lineBottom = out.lineTop - height;
    } else {
        const TEXTSEGMENT& segment = segments[s];
        const int next = segments.NextSegmentStart(s);
        const int end = std::min(next >= 0 ? next : GetSize(), GetSize());
        int32_t spaceExtra = 0, characterExtra = 0;
        int32_t x = LineOffset(segment, end, spaceExtra, characterExtra);
        // Adds up the widths of the runs before the index. The limit at the segment's end keeps
        // runs of the next segment out of the sum.
        ForEachRun(segment.start, std::min(index, end), [&](int a, int b, const TEXTSTYLE_LISTELEM& element) {
            x += MeasureRun(a, b, element, spaceExtra, characterExtra).advance;
            return true;
        });
        out.point = POINT{originX + SubUnitsToMVPU(x), originY + segment.baseline};
        out.lineTop = originY + SubUnitsToMVPU(segment.top);
        out.lineBottom = originY + SubUnitsToMVPU(segment.bottom);
        out.segment = s;
    }
    SetCurrentFont(kept);
    return out;
}

void FORMATTED_TEXT_BLOCK::CaretGeometry(int index, bool preferPrevious, int32_t& top, int32_t& bottom,
                                         int32_t& baseline) {
    const Position p = PositionOfIndex(index, preferPrevious);
    top = p.lineTop, bottom = p.lineBottom, baseline = p.point.y;
}

// Reads the geometry from the line's first segment. A line that does not exist gets the
// default-font caret if the block has no segments; otherwise all three values collapse to the top
// of the block.
void FORMATTED_TEXT_BLOCK::LineCaretGeometry(int line, int32_t& top, int32_t& bottom, int32_t& baseline) {
    if (!lines.Holds(line) || !segments.Holds(lines[line])) {
        segments.GetSize() == 0 ? CaretGeometry(0, false, top, bottom, baseline)
                                : (void)(top = bottom = baseline = originY + bounds.top);
        return;
    }
    const TEXTSEGMENT& s = segments[lines[line]];
    top = originY + SubUnitsToMVPU(s.top);
    bottom = originY + SubUnitsToMVPU(s.bottom);
    baseline = originY + s.baseline;
}

int32_t FORMATTED_TEXT_BLOCK::FirstBaseline() {
    int32_t top, bottom, baseline;
    LineCaretGeometry(0, top, bottom, baseline);
    return baseline;
}

// Walks word units from the start of the segment that holds index until one ends beyond it. If
// units run from 0 to 4 and from 4 to 7, index 4 belongs to the second, because the first ends at
// 4 and not after it. At the end of the text the last unit found remains the answer, and if there
// is none the three positions equal the starting point.
void FORMATTED_TEXT_BLOCK::WordAt(int index, int& unitStart, int& wordEnd, int& next, bool& explicitBreak) const {
    index = std::clamp(index, 0, GetSize());
    const int s = segments.FindSegment(index, true);
    int pos = s >= 0 ? int32_t{segments[s].start} : 0;
    unitStart = wordEnd = next = pos;
    explicitBreak = false;
    int n = 0, w = 0;
    bool b = false;
    while (NextWordUnit(pos, n, w, b)) {
        unitStart = pos, wordEnd = w, next = n, explicitBreak = b;
        if (n > index)
            break;
        pos = n;
    }
}

// Applies the same choice at a segment boundary as PositionOfIndex, so selecting to the start or
// end of a line agrees with where the caret is shown.
int FORMATTED_TEXT_BLOCK::SegmentStartOf(int index, bool preferPrevious) const {
    int s = segments.FindSegment(index, false);
    if (s > 0 && preferPrevious && segments[s].start == index)
        --s;
    return s >= 0 ? int32_t{segments[s].start} : 0;
}

int FORMATTED_TEXT_BLOCK::SegmentEndOf(int index, bool preferPrevious) const {
    int s = segments.FindSegment(index, false);
    if (s > 0 && preferPrevious && segments[s].start == index)
        --s;
    const int next = segments.NextSegmentStart(s);
    return next >= 0 ? next : GetSize();
}

// --- edits -----------------------------------------------------------------------------------------------------

int FORMATTED_TEXT_BLOCK::InsertText(int from, int to, const TEXTSTYLE_LISTELEM* style, const char* text8,
                                     const WCHAR* textW, int wide, int parse) {
    // The lower limit for to is the clamped from, so a reversed range becomes a plain insertion at
    // from.
    from = std::clamp(from, 0, GetSize());
    to = std::clamp(to, from, GetSize());
    // Looked up before the text changes, while the segment starts still match it.
    const int oldSegment = segments.FindSegment(from, true);
    const int before = GetSize();
    const int inserted = STYLED_TEXT_STREAM::InsertText(from, to, style, text8, textW, wide, parse);
    const int delta = GetSize() - before;
    // A pure deletion also inserts nothing, but its range is not empty, so it goes on to the new
    // layout.
    if (inserted == 0 && from == to)
        return 0;
    // Segment starts behind the edit must match the new text before Relayout, because MergeLayout
    // compares them with the index the layout reached. Replacing 5 units with 2 moves them by -3.
    segments.ShiftStarts(from, delta);
    const int stopAt = delta < 0 ? to : from + inserted;
    Relayout(from, stopAt, from, from + inserted, delta < 0, oldSegment, redrawAllOnInsert);
    return inserted;
}

// The text keeps its length, so the segment starts need no shift, but new fonts can change widths
// and line breaks, hence the new layout.
void FORMATTED_TEXT_BLOCK::RestyleRange(int from, int to, const TextStyle& style, const TEXT_STYLE_MASK& mask,
                                        int mode) {
    const int oldSegment = segments.FindSegment(from, true);
    ApplyStyleToRange(from, to, style, mask, mode);
    Relayout(from, to, from, to, false, oldSegment, false);
}

// Lays out again from slightly before the edit up to the point the layout reaches, then hands the
// result to MergeLayout. A block with no layout yet is laid out in full.
void FORMATTED_TEXT_BLOCK::Relayout(int pos, int stopAt, int rangeStart, int rangeEnd, bool netDeletion, int oldSegment,
                                    bool redrawAll) {
    if (segments.GetSize() == 0 || lines.GetSize() == 0) {
        Layout();
        return;
    }
    StDrawContext drawing;
    const MENSORFONT kept = GetCurrentFont();
    // Starts at the line of the segment before the edited one, since a shortened word may now fit
    // at the end of the previous line.
    const int firstLine = oldSegment > 0 ? std::max(lines.LineOfSegment(oldSegment - 1), 0) : 0;
    const TEXTSEGMENT& first = segments[lines[firstLine]];
    int32_t lineTop = SubUnitsToMVPU(first.top), baseline = first.baseline;
    // After a deletion the old start can lie beyond the end of the shorter text.
    const int start = std::min(int32_t{first.start}, GetSize());
    // The first line has no line above to continue from, so its top and baseline are worked out
    // again from a fresh frame instead of being taken from the old segment.
    if (firstLine == 0) {
        ComputeFrame();
        FirstLinePosition(lineTop, baseline);
    }
    // The new layout goes into lists of its own, because MergeLayout still needs the old segments
    // to see what changed on the page.
    TEXT_SEGMENT_LIST newSegments;
    TEXT_LINE_LIST newLines;
    newLines.Bind(&newSegments);
    const int reached = LayoutLines(firstLine == 0 ? 0 : start, lineTop, baseline, newLines, newSegments, true, stopAt);
    // After a net deletion the range to redraw extends to where the layout stopped, since the text
    // behind the gap has moved up. If the cut was at the end of the text, the range begins at the
    // old segment's start.
    if (netDeletion) {
        rangeEnd = reached;
        if (pos >= GetSize() && oldSegment >= 0 && segments.Holds(oldSegment))
            rangeStart = std::min(int32_t{segments[oldSegment].start}, pos);
    }
    MergeLayout(firstLine, newLines, newSegments, reached, rangeStart, rangeEnd, redrawAll);
    SetCurrentFont(kept);
}

// Replaces the old lines from firstLine on with the new ones and repaints the differences.
// Painting comes first, while both layouts exist; then segments and lines are exchanged, and the
// bounds are computed last from the complete lists.
void FORMATTED_TEXT_BLOCK::MergeLayout(int firstLine, TEXT_LINE_LIST& newLines, TEXT_SEGMENT_LIST& newSegments, int end,
                                       int rangeStart, int rangeEnd, bool redrawAll) {
    if (newSegments.GetSize() == 0)
        return;
    if (segments.GetSize() == 0 || lines.GetSize() == 0) {
        Layout();
        return;
    }
    firstLine = std::clamp(firstLine, 0, lines.GetSize() - 1);
    const int firstOld = lines[firstLine];
    int lastOld = segments.GetSize();
    const TEXTSEGMENT& lastNew = newSegments[newSegments.GetSize() - 1];
    // The old tail is kept just when the layout stopped before the end of the text and its last
    // baseline is still inside the frame. In other cases everything from firstOld on is replaced.
    if (end < GetSize() && lastNew.baseline >= frame.bottom) {
        int k = firstOld;
        while (k < segments.GetSize() && segments[k].start < end)
            ++k;
        // Several segments can start at the same index, and just the last of them is kept. With
        // starts 0, 10, 20, 20, 30 and an end of 20, the search stops at segment 2 and this step
        // moves it to 3, so segments up to and including 2 are replaced.
        while (k + 1 < segments.GetSize() && segments[k].start == end && segments[k + 1].start == end)
            ++k;
        lastOld = k;
    }
    const int replaced = lastOld - firstOld;
    const int lastLine = std::max(firstLine + 1, replaced > 0 ? lines.LineOfSegment(lastOld - 1) + 1 : firstLine + 1);

    if (outlineState != 0) {
        // Old pieces that no new segment repeats are erased; changed new segments are drawn.
        auto sameOld = [&](const TEXTSEGMENT& s) {
            for (int i = firstOld; i < lastOld; ++i)
                if (segments[i] == s)
                    return true;
            return false;
        };
        for (int i = firstOld; i < lastOld; ++i) {
            bool repeated = false;
            for (int k = 0; k < newSegments.GetSize() && !repeated; ++k)
                repeated = newSegments[k] == segments[i];
            if (redrawAll || !repeated)
                EraseSegment(segments[i], 0, 0);
        }
        if (!redrawAll)
            for (int k = 0; k < newSegments.GetSize(); ++k) {
                // A segment that overlaps the edited range is drawn even if an equal old one
                // exists, because its position and size can be the same while its characters or
                // style differ.
                const int next = newSegments.NextSegmentStart(k);
                const bool inRange = newSegments[k].start < rangeEnd && (next < 0 || next > rangeStart);
                // The end argument stops the last new segment where the layout stopped, as this
                // list has no following segment to mark it.
                if (inRange || !sameOld(newSegments[k]))
                    DrawSegment(newSegments, k, false, end, nullptr, 0, 0);
            }
    }

    segments.DeleteSegments(firstOld, replaced);
    segments.InsertSegments(firstOld, newSegments.GetSize(), newSegments.GetPointer(0));
    // Lines store segment indexes, so the lines kept behind the change move by the difference. If
    // 2 segments become 3, a line that began at segment 7 now begins at 8. This has to happen
    // before RemoveRange, since lastLine counts in the old line list.
    const int shift = newSegments.GetSize() - replaced;
    for (int l = lastLine; l < lines.GetSize(); ++l)
        lines[l] += shift;
    lines.RemoveRange(firstLine, std::min(lastLine, lines.GetSize()) - firstLine);
    // The new lines count from 0 in their own list; with firstOld 4, the entries 0 and 2 become 4
    // and 6.
    for (int l = 0; l < newLines.GetSize(); ++l)
        newLines[l] += firstOld;
    lines.InsertAt(firstLine, newLines.GetSize(), newLines.GetPointer(0));
    if (redrawAll && outlineState != 0 && IsVisible(0, 0)) {
        DrawBorder(0, 0);
        DrawSegments(false, nullptr, 0, 0);
    }
    ComputeBounds();
}
