/*
 * Breaks styled text into lines inside a rectangular frame or a loaded shape, and works out how
 * each line is justified. Layout sets up the frame, places the first baseline, and then repeatedly
 * breaks a line, stores its segments and steps down to the next one, until the text ends or the
 * frame's bottom is passed. Widths come from the same unit-drawing routine with drawing switched
 * off, under whatever font was selected last, so a run's font has to be selected before its units
 * are measured. Frame heights, baselines and line tops are whole MVPU, while horizontal positions
 * and widths inside a segment are 1/64 MVPU. The bounds depend on the finished segments and are
 * computed last.
 */
#include "Mensor/Nutx/FormattedTextBlock.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Nutx/FrameShapeServices.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// One mutable set for all blocks: DocumentTextOptions hands out a reference to it. A change
// reaches later measuring at once, but lines already laid out keep their breaks until they are
// laid out again.
TextLayoutOptions documentTextOptions;
const GlobalReset textOptionsReset([] { documentTextOptions = TextLayoutOptions(); });

// Rounds to the nearest 1/64, halves away from zero: 1.5 gives 96, and -0.0078125 (half a unit)
// gives -1. The product is taken in double so that the scaling itself adds no float error.
int32_t ToSubUnits(float mvpu) {
    return static_cast<int32_t>(std::lround(static_cast<double>(mvpu) * 64.0));
}

// Counts the control units as white too, tab and carriage return among them. Code that must stop
// at a paragraph end therefore tests for kCR separately.
bool IsWhite(uint16_t unit) {
    return unit <= 32;
}

constexpr uint16_t kTab = 9;
constexpr uint16_t kSpace = 32;
// A line whose taller run lowers its baseline is broken again; each retry fits a taller ascent.
constexpr int kMaxLineRetries = 16;
} // namespace

TextLayoutOptions::TextLayoutOptions() {
    // The music font's characters of the accidentals.
    static constexpr uint32_t kCharacters[AccidentalCount] = {35, 98, 110, 220, 186};
    for (int i = 0; i < AccidentalCount; ++i)
        accidentals[i].character = kCharacters[i];
}

TextLayoutOptions& DocumentTextOptions() {
    return documentTextOptions;
}

// The result indexes the accidentals array of the options, so the order of TextAccidental and of
// that array must stay the same. Callers must test for -1 before indexing.
int AccidentalOfToken(int16_t token) {
    switch (static_cast<CaretToken>(token)) {
    case tti_sharp:
        return AccidentalSharp;
    case tti_flat:
        return AccidentalFlat;
    case tti_natural:
        return AccidentalNatural;
    case tti_dbsharp:
        return AccidentalDoubleSharp;
    case tti_dbflat:
        return AccidentalDoubleFlat;
    default:
        return -1;
    }
}

// A line holds the index of its first segment, so the line list is bound to this block's own
// segment list from the start.
FORMATTED_TEXT_BLOCK::FORMATTED_TEXT_BLOCK() {
    lines.Bind(&segments);
}

// Binds before copying: the layout members are assigned, not constructed, and the line list must
// already refer to this block's segments by then.
FORMATTED_TEXT_BLOCK::FORMATTED_TEXT_BLOCK(const FORMATTED_TEXT_BLOCK& other) : STYLED_TEXT_STREAM(other) {
    lines.Bind(&segments);
    CopyLayoutMembers(other);
}

FORMATTED_TEXT_BLOCK& FORMATTED_TEXT_BLOCK::operator=(const FORMATTED_TEXT_BLOCK& other) {
    if (this != &other) {
        STYLED_TEXT_STREAM::operator=(other);
        CopyLayoutMembers(other);
    }
    return *this;
}

FORMATTED_TEXT_BLOCK::~FORMATTED_TEXT_BLOCK() = default;

void FORMATTED_TEXT_BLOCK::CopyLayoutMembers(const FORMATTED_TEXT_BLOCK& other) {
    blockId = other.blockId;
    definition = other.definition;
    originX = other.originX, originY = other.originY;
    transformCode = other.transformCode;
    pivotX = other.pivotX, pivotY = other.pivotY;
    shapeOffsetX = other.shapeOffsetX, shapeOffsetY = other.shapeOffsetY;
    // The block owns its shape through a unique_ptr, so a copy gets a Shape of its own; a block
    // with a rectangular frame copies as null.
    frameShape = other.frameShape ? std::make_unique<Shape>(*other.frameShape) : nullptr;
    segments = other.segments;
    lines = other.lines; // stays bound to this block's segments
    frame = other.frame;
    bounds = other.bounds;
    outlineState = other.outlineState;
    frameInserts = other.frameInserts;
    window = other.window;
}

void FORMATTED_TEXT_BLOCK::ResetLayoutMembers() {
    blockId = 0;
    definition = TextBlockDef();
    originX = originY = 0;
    transformCode = 0;
    pivotX = pivotY = 0;
    shapeOffsetX = shapeOffsetY = 0;
    frameShape.reset();
    segments.SetSize(0);
    lines.SetSize(0);
    frame = bounds = RECT{0, 0, 0, 0};
    outlineState = 0;
    frameInserts = 0;
    window = 0;
}

// Empties the text with its styles and runs, then the binding and layout. The default style is not
// reset here, so text added later without a run still takes it.
void FORMATTED_TEXT_BLOCK::Clear() {
    SetSize(0);
    styles.SetSize(0);
    runs.SetSize(0);
    ResetLayoutMembers();
}

// Equal from and to at the end of the text make this a pure insertion. The 8-bit pointer is null
// and the wide argument is 1, where AppendText8 passes 0.
int FORMATTED_TEXT_BLOCK::AppendCharacter(WCHAR c) {
    const WCHAR text[2] = {c, 0};
    return InsertText(GetSize(), GetSize(), nullptr, nullptr, text, 1, 0);
}

bool FORMATTED_TEXT_BLOCK::AlignmentApplies() const {
    return !frameShape || (definition.flag & TextBlockFlag::FirstLineFromAscent);
}

// The text tag is blanked in both copies of the definition, so blocks that differ in nothing else
// compare equal. The frame shape is not compared itself; the offsets and the frame measured from
// it are.
bool FORMATTED_TEXT_BLOCK::IsEqual(const FORMATTED_TEXT_BLOCK& other) const {
    TextBlockDefWords a = definition, b = other.definition;
    a.textTag = b.textTag = 0;
    auto sameRect = [](const RECT& x, const RECT& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    auto sameWords = [](const TextBlockDefWords& x, const TextBlockDefWords& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    // The order matters for the lists: each std::equal runs after the sizes were found equal, so
    // it can't read past the end of the shorter list.
    return STYLED_TEXT_STREAM::operator==(other) && blockId == other.blockId && sameWords(a, b) &&
           originX == other.originX && originY == other.originY && transformCode == other.transformCode &&
           pivotX == other.pivotX && pivotY == other.pivotY && shapeOffsetX == other.shapeOffsetX &&
           shapeOffsetY == other.shapeOffsetY && segments.GetSize() == other.segments.GetSize() &&
           std::equal(segments.GetPointer(0), segments.GetPointer(0) + segments.GetSize(),
                      other.segments.GetPointer(0)) &&
           lines.GetSize() == other.lines.GetSize() &&
           std::equal(lines.GetPointer(0), lines.GetPointer(0) + lines.GetSize(), other.lines.GetPointer(0)) &&
           sameRect(frame, other.frame) && sameRect(bounds, other.bounds) && outlineState == other.outlineState &&
           frameInserts == other.frameInserts && window == other.window;
}

// --- frame -------------------------------------------------------------------------------------------------

namespace {

// A measured box in whole MVPU, rounded half away from zero.
RECT ShapeBoxMVPU(const Shape& shape) {
    const HiResRect& b = shape.boundingBox;
    return RECT{SubUnitsToMVPU(b.left), SubUnitsToMVPU(b.top), SubUnitsToMVPU(b.right), SubUnitsToMVPU(b.bottom)};
}

// Measures the shape placed at (x, y) and leaves the result in its boundingBox. With y up, a
// usable box has its bottom at or below its top; false means the shape can't serve as a frame.
bool MeasureFrameShape(Shape& shape, int32_t x, int32_t y) {
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::TextBlock);
    shape.CalcBoundingBox(x, y, false);
    recorder.Stop(true);
    const HiResRect& b = shape.boundingBox;
    return b.left <= b.right && b.bottom <= b.top;
}

} // namespace

// A shape that fails to load or to measure is dropped and its offsets return to zero, so the block
// falls back to the rectangular frame. Text is not laid out again here; a caller who changes the
// shape has to run Layout afterwards.
void FORMATTED_TEXT_BLOCK::LoadFrameShape() {
    frameShape.reset();
    shapeOffsetX = shapeOffsetY = 0;
    if (definition.shapeID != 0) {
        auto shape = std::make_unique<Shape>();
        if (shape->Load(static_cast<uint16_t>(definition.shapeID))) {
            shape->SetFloatData(true);
            bool measured = MeasureFrameShape(*shape, 0, 0);
            // A normalised shape has its top left corner at the frame's origin.
            if (measured && (definition.flag & TextBlockFlag::FirstLineFromAscent)) {
                // A box with its left at 12 and its top at -30 gives the offsets -12 and 30. The
                // shape is then measured again, because the frame and the line spans are read from
                // the box at its final place.
                const RECT box = ShapeBoxMVPU(*shape);
                shapeOffsetX = -box.left, shapeOffsetY = -box.top;
                measured = MeasureFrameShape(*shape, shapeOffsetX, shapeOffsetY);
            }
            if (measured)
                frameShape = std::move(shape);
            else
                shapeOffsetX = shapeOffsetY = 0;
        }
    }
    ComputeFrame();
}

// A zero width or height means that side is open and is replaced by kUnboundedSide. A height of
// 200 gives a bottom of -200, a height of 0 gives -13824. The bounds start out equal to the frame.
void FORMATTED_TEXT_BLOCK::ComputeFrame() {
    if (frameShape) {
        frame = ShapeBoxMVPU(*frameShape);
    } else {
        frame.left = 0;
        frame.top = 0;
        frame.right = definition.width != 0 ? definition.width : kUnboundedSide;
        frame.bottom = -(definition.height != 0 ? definition.height : kUnboundedSide);
    }
    bounds = frame;
}

// Needs finished segments. Open sides shrink to the text, the right one to the widest segment and
// the bottom one to the last segment's bottom; fixed sides and shapes keep the frame's values.
void FORMATTED_TEXT_BLOCK::ComputeBounds() {
    bounds = frame;
    if (frameShape)
        return;
    if (definition.width == 0) {
        int32_t widest, left, right;
        segments.Widest(widest, left, right);
        bounds.right = SubUnitsToMVPU(widest);
    }
    if (definition.height == 0)
        bounds.bottom = segments.LastBottom();
}

// insetLo supplies the upper 16 bits and insetHi the lower ones; 0 and 128 give 128, which is 2
// MVPU. The casts through uint16_t keep a negative half from spreading its sign over the other.
int32_t FORMATTED_TEXT_BLOCK::FrameInset() const {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(definition.insetLo)) << 16) |
                                static_cast<uint16_t>(definition.insetHi));
}

// Fills spans with the horizontal stretches open to text at height y, left and right in MVPU. A
// shape can give several for one line; a rectangle gives exactly one.
void FORMATTED_TEXT_BLOCK::GetSpans(int32_t y, TEXT_SPAN_LIST& spans) const {
    spans.SetSize(0);
    if (frameShape) {
        if (Subsystem<FrameShapeServices>().GetShapeLineSpans(*frameShape, y, FrameInset(), spans) > 0)
            return;
        spans.SetSize(0);
        // A height inside the shape where it has no room takes no text; below the shape the frame is open.
        if (y >= frame.bottom) {
            // The span has no width, so no word or character fits and the layout moves on down.
            spans.Append(TEXTISECT{frame.left, frame.left});
            return;
        }
    }
    spans.Append(TEXTISECT{frame.left, frame.right});
}

// --- break units ---------------------------------------------------------------------------------------------

bool FORMATTED_TEXT_BLOCK::NextWordUnit(int start, int& next, int& wordEnd, bool& explicitBreak) const {
    // A unit is a word with the white around it. For "ab  cd" from 0, wordEnd is 2 and next is 4,
    // so a line can be tested against the word's end while the white after it may hang over the
    // edge. Returns false at the end of the text.
    const int n = GetSize();
    explicitBreak = false;
    int p = std::max(start, 0);
    while (p < n && IsWhite((*this)[p]) && (*this)[p] != kCR)
        ++p;
    if (p < n && (*this)[p] == kCR) {
        // A carriage return forms a unit alone, and just when it is the first thing at start.
        // White in front of one is returned as its own unit first, and the next call then finds
        // the return.
        if (p == start) {
            next = p + 1;
            wordEnd = p;
            explicitBreak = true;
            return true;
        }
        next = wordEnd = p;
        return p > start;
    }
    int w = p;
    while (w < n && !IsWhite((*this)[w]))
        ++w;
    wordEnd = w;
    while (w < n && IsWhite((*this)[w]) && (*this)[w] != kCR)
        ++w;
    next = w;
    return next > start;
}

// In character mode a unit is one character, unless it or its successor is white; then the word
// rule applies, so the last letter of a word takes the following white with it. In "ab cd" from 1
// the unit ends at 2 and the next starts at 3.
bool FORMATTED_TEXT_BLOCK::NextBreakUnit(int start, bool characterMode, int& next, int& wordEnd,
                                         bool& explicitBreak) const {
    const int n = GetSize();
    if (characterMode) {
        explicitBreak = false;
        if (start >= n)
            return false;
        if (!IsWhite((*this)[start]) && (start + 1 >= n || !IsWhite((*this)[start + 1]))) {
            next = wordEnd = start + 1;
            return true;
        }
    }
    return NextWordUnit(start, next, wordEnd, explicitBreak);
}

// A tab weighs as many units as it has spaces: with a tab width of 4, a tab and a space count 5.
// The sum ends up as the divisor when LineOffset shares out a justified line's slack.
int32_t FORMATTED_TEXT_BLOCK::CountWhiteUnits(int from, int to) const {
    int32_t count = 0;
    for (int i = std::max(from, 0); i < std::min(to, GetSize()); ++i)
        if (IsWhite((*this)[i]))
            count += (*this)[i] == kTab ? DocumentTextOptions().tabWidth : 1;
    return count;
}

// --- measuring -----------------------------------------------------------------------------------------------

int32_t FORMATTED_TEXT_BLOCK::TrackingAmount(const TextStyle& style) const {
    // Tracking is in thousandths of an em, an em being size * 256 in 1/64 MVPU; the factor is
    // reduced from 256/1000 to 64/250. Tracking 25 at size 10 gives 16000 / 250 = 64, one whole
    // MVPU.
    return DivideRounded(int64_t{style.tracking} * 64 * style.font.size, 250);
}

// Changes the current font and leaves it changed, so code that needs the earlier font must save
// and restore it as Layout does. An accidental keeps the run's other attributes but takes its own
// font, effects and size: 12 at 150 percent becomes 18.
void FORMATTED_TEXT_BLOCK::SelectRunFont(const TEXTSTYLE_LISTELEM& element, int accidental) const {
    MENSORFONT font = element.style.font;
    if (accidental >= 0) {
        const TextAccidentalLook& look = DocumentTextOptions().accidentals[accidental];
        font.font = look.font;
        font.efx = look.efx;
        font.size = static_cast<int16_t>(DivideRounded(int64_t{element.style.font.size} * look.sizePercent, 100));
    }
    SetCurrentFont(font);
}

// Gathers ordinary units into batches and handles tabs, carriage returns, widened spaces and
// insert placeholders one at a time. With found set it also looks for the index at targetX and
// stops once it has one. Without a context or units it returns x unchanged and leaves *found
// unwritten, so the caller must set that beforehand.
int32_t FORMATTED_TEXT_BLOCK::DrawUnits(const uint16_t* units, int count, int32_t x, int32_t y, int32_t characterExtra,
                                        int32_t spaceExtra, bool measureOnly, int* found, int32_t targetX) const {
    EGraphicsContext* context = CurrentContext();
    if (!context || count <= 0)
        return x;
    const bool wide = textMode == TextModeUTF16;
    bool reported = false;
    auto report = [&](int index) {
        if (found && !reported) {
            *found = index;
            reported = true;
        }
    };
    // One call of the drawing interface; every unit carries the character extra, the last one too.
    auto emit = [&](const uint16_t* text, int n, int firstIndex) {
        TextRunArgs run;
        run.draw = !measureOnly && !found;
        run.letterSpacing = static_cast<float>(characterExtra) / 64.0f;
        const float fx = static_cast<float>(x) / 64.0f, fy = static_cast<float>(y) / 64.0f;
        float end;
        if (wide) {
            end = DrawCharactersW(*context, reinterpret_cast<const char16_t*>(text), n, fx, fy, nullptr, run);
        } else {
            // 8-bit text is stored one character per 16-bit unit and has to be narrowed before it
            // goes to the byte interface.
            std::vector<unsigned char> bytes(text, text + n);
            run.encoding = 0;
            end = DrawCharacters(*context, bytes.data(), n, fx, fy, nullptr, run);
        }
        int32_t endX = ToSubUnits(end) + characterExtra;
        if (found && !reported && targetX < endX) {
            // The character under the target: the first whose middle lies right of it.
            int32_t left = x;
            for (int i = 0; i < n; ++i) {
                TextRunArgs one;
                one.draw = false;
                const float ox = static_cast<float>(left) / 64.0f;
                float e = wide ? DrawCharactersW(*context, reinterpret_cast<const char16_t*>(text + i), 1, ox, fy,
                                                 nullptr, one)
                               : [&] {
                                     unsigned char b = static_cast<unsigned char>(text[i]);
                                     return DrawCharacters(*context, &b, 1, ox, fy, nullptr, one);
                                 }();
                const int32_t right = ToSubUnits(e) + characterExtra;
                // The nearer edge wins. For a character from 0 to 640, a target of 319 gives its
                // own index, while 320 moves on to the next one.
                if (targetX < left + (right - left) / 2) {
                    report(firstIndex + i);
                    break;
                }
                left = right;
            }
            // Reached with no answer yet when the target lies in the right half of the last
            // character; after an answer, report ignores it.
            report(firstIndex + n);
        }
        x = endX;
    };
    // Index of the first unit in the open batch, or -1. Special units flush it before they draw,
    // as x must stand after all earlier text.
    int pending = -1;
    auto flush = [&](int end) {
        if (pending >= 0 && end > pending)
            emit(units + pending, end - pending, pending);
        pending = -1;
    };
    for (int i = 0; i < count && !reported; ++i) {
        const uint16_t u = units[i];
        if (u == kTab) {
            flush(i);
            // The clamp bounds the buffer whatever the options hold; a width of 0 or less makes
            // the tab take no room.
            const int n = std::clamp<int>(DocumentTextOptions().tabWidth, 0, kMaxTabSpaces);
            std::vector<uint16_t> spaces(static_cast<size_t>(n), kSpace);
            const int32_t left = x;
            const bool keep = found != nullptr;
            int* saved = found;
            // While the spaces are emitted the lookup is switched off, since the spaces would
            // otherwise be taken for separate text units and give indices past the tab.
            found = nullptr; // the tab answers as a whole
            if (n > 0)
                emit(spaces.data(), n, i);
            found = saved;
            if (keep && !reported && targetX < x)
                report(targetX < left + (x - left) / 2 ? i : i + 1);
        } else if (u == kCR) {
            flush(i);
            const uint16_t space = kSpace;
            const int32_t left = x;
            int* saved = found;
            found = nullptr;
            emit(&space, 1, i);
            // A carriage return is as wide as a space but gets no character extra, which emit has
            // just added. LineOffset likewise leaves it out when it counts units.
            x -= characterExtra;
            found = saved;
            if (found && !reported && targetX < x)
                report(targetX < left + (x - left) / 2 ? i : i + 1);
        } else if (u == kSpace && spaceExtra != 0) {
            // A justified line widens every space.
            flush(i);
            emit(&u, 1, i);
            // Right edge of the space before widening. Targets left of it were answered by emit,
            // so one in the added part belongs to the index after the space.
            const int32_t before = x;
            x += spaceExtra;
            if (found && !reported && targetX < x)
                report(targetX < before ? i : i + 1);
        } else if (u == kInsertPlaceholder) {
            // A placeholder has no width of its own, but it ends the batch so that it isn't sent
            // to the font as a character.
            flush(i);
        } else if (u >= 32 || pending >= 0) {
            // A control unit is skipped while no batch is open. Inside one it stays, because a
            // batch is a contiguous range of units.
            if (pending < 0)
                pending = i;
        }
    }
    if (!reported)
        flush(count);
    // The target lies right of all the text, so the index after the last unit is the answer.
    if (found && !reported)
        report(count);
    return x;
}

// Returns the run's natural extents plus the extras given. An empty range or an invisible insert
// has no advance but keeps its ascent and descent, so an empty line still gets a height from its
// style.
TextExtent FORMATTED_TEXT_BLOCK::MeasureRun(int from, int to, const TEXTSTYLE_LISTELEM& element, int32_t spaceExtra,
                                            int32_t characterExtra) const {
    TextExtent e;
    EGraphicsContext* context = CurrentContext();
    if (!context)
        return e;
    const InsertClass kind = ClassifyInsert(element);
    SelectRunFont(element, -1);
    const int16_t* metrics = context->GetFontMetrics();
    const int32_t height = metrics[FontMetric::LineHeight], ascent = metrics[FontMetric::Ascent];
    // Raising the text moves height from descent to ascent and keeps the sum. With height 60,
    // ascent 45 and superscript 10, the run has ascent 55 and descent 5.
    e.ascent = ascent + element.style.superscript;
    e.descent = height - ascent - element.style.superscript;
    if (from >= to || kind == InsertClassInvisible)
        return e;
    const int accidental = kind == InsertClassAccidental ? AccidentalOfToken(element.insert.token) : -1;
    // The font is switched after the metrics were read, so an accidental in a larger font changes
    // the advance but not the line's height.
    if (accidental >= 0)
        SelectRunFont(element, accidental);
    const int32_t extra = characterExtra + TrackingAmount(element.style);
    e.advance = DrawUnits(GetPointer(from), to - from, 0, 0, extra, spaceExtra, true);
    if (accidental >= 0) {
        const TextAccidentalLook& look = DocumentTextOptions().accidentals[accidental];
        // The em in 1/64 MVPU, from the run's size and not the accidental's. At size 12 it is
        // 3072, and a spaceBefore of 100 adds 307.
        const int64_t em = int64_t{element.style.font.size} * 256;
        e.advance += DivideRounded(em * look.spaceBefore, 1000) + DivideRounded(em * look.spaceAfter, 1000);
    }
    return e;
}

// Adds the advances of the runs and takes the largest ascent and descent. An empty range yields
// the extents of the style at that position, which the line placement relies on. No justification
// extras go in: they are derived later from the width found here.
TextExtent FORMATTED_TEXT_BLOCK::MeasureRange(int from, int to) {
    StDrawContext drawing;
    TextExtent total;
    bool first = true;
    ForEachRun(from, to, [&](int a, int b, const TEXTSTYLE_LISTELEM& element) {
        const TextExtent e = MeasureRun(a, b, element, 0, 0);
        total.advance += e.advance;
        // The first run's values are taken as they are, because a maximum against the initial 0
        // would hide a negative ascent or descent.
        total.ascent = first ? e.ascent : std::max(total.ascent, e.ascent);
        total.descent = first ? e.descent : std::max(total.descent, e.descent);
        first = false;
        return true;
    });
    return total;
}

// --- lines ---------------------------------------------------------------------------------------------------

bool FORMATTED_TEXT_BLOCK::FixedSpacing() const {
    // Zero spacing counts as automatic whatever the percent flag says.
    return definition.lineSpacing != 0 && !(definition.flag & TextBlockFlag::PercentSpacing);
}

// Fixed spacing puts the baseline one spacing below the top and the line top four fifths above
// that: 60 gives -60 and -12. Otherwise the baseline hangs by the first style's ascent when the
// flag asks for it, or by the default font's height times the percentage. A height of 50 at 200
// percent gives a baseline of -100 and a line top of -50.
void FORMATTED_TEXT_BLOCK::FirstLinePosition(int32_t& lineTop, int32_t& baseline) {
    const int32_t top = frame.top;
    const int32_t spacing = definition.lineSpacing;
    if (FixedSpacing()) {
        baseline = top - spacing;
        lineTop = baseline + 4 * spacing / 5;
    } else if (definition.flag & TextBlockFlag::FirstLineFromAscent) {
        baseline = top - MeasureRange(0, 0).ascent;
        if (frameShape)
            baseline -= SubUnitsToMVPU(FrameInset());
        lineTop = top;
    } else {
        int32_t height = 0;
        if (EGraphicsContext* context = CurrentContext()) {
            SetCurrentFont(defaultStyle.font);
            const int16_t* m = context->GetFontMetrics();
            height = m[FontMetric::Ascent] + m[FontMetric::Descent];
        }
        const int32_t percent = spacing > 0 ? spacing : 100;
        baseline = top - DivideRounded(int64_t{height} * percent, 100);
        lineTop = baseline + height;
    }
}

// Fixed spacing moves down from the previous baseline and ignores the line's real height.
// Otherwise the line's height is scaled: from top 0 to bottom -50 at 150 percent, the next top is
// -75. The baseline is then set by the style at the next line's start, a first guess that taller
// text lowers later.
void FORMATTED_TEXT_BLOCK::NextLinePosition(int nextStart, int32_t& lineTop, int32_t lineBottom, int32_t& baseline) {
    const int32_t spacing = definition.lineSpacing;
    if (FixedSpacing()) {
        baseline -= spacing;
        lineTop = baseline + 4 * spacing / 5;
        return;
    }
    lineTop = spacing == 0 ? lineBottom : lineTop - DivideRounded(int64_t{lineTop - lineBottom} * spacing, 100);
    baseline = lineTop - MeasureRange(nextStart, nextStart).ascent;
}

// Takes units from start until one reaches the right edge, and returns where the next segment
// begins; a result equal to start means nothing was taken. On overflow it lowers the caller's
// baseline, while the segment keeps the one it was filled with.
int FORMATTED_TEXT_BLOCK::FillSegment(int start, const TEXTISECT& span, int32_t lineTop, int32_t& baseline,
                                      TEXTSEGMENT& segment, bool& overflow, bool& explicitBreak) {
    overflow = explicitBreak = false;
    segment = TEXTSEGMENT::FromMVPU(start, span.left, lineTop, span.right, baseline, baseline);
    const int32_t x0 = MVPUToSubUnits(span.left), limit = MVPUToSubUnits(span.right);
    int32_t x = x0;
    const bool wordWrap = definition.flag & TextBlockFlag::WordWrap;
    const bool automatic = !FixedSpacing();
    bool characterMode = !wordWrap;
    int pos = start;
    int32_t carried = 0, bottom = segment.bottom;
    bool first = true;
    auto finish = [&] {
        segment.bottom = bottom;
        return pos;
    };
    for (;;) {
        int next = 0, wordEnd = 0;
        bool isBreak = false;
        if (!NextBreakUnit(pos, characterMode, next, wordEnd, isBreak)) {
            segment.flags |= SegmentFlag::TextEnded;
            return finish();
        }
        // Character mode measures the whole segment again from its start, so endX counts from x0;
        // word mode adds the new word to the x reached so far.
        const TextExtent e = characterMode ? MeasureRange(start, wordEnd) : MeasureRange(pos, wordEnd);
        const int32_t endX = (characterMode ? x0 : x) + e.advance;
        const int32_t glyphTop = baseline + e.ascent, glyphBottom = baseline - e.descent;
        // A first word wider than the span is tried again character by character, since otherwise
        // a long word could never be placed.
        if (first && endX >= limit && !characterMode) {
            characterMode = true;
            continue;
        }
        // Taller text would stick out above the line, so the baseline drops until it fits: with
        // line top 0, baseline -40 and ascent 55, it becomes -55. Fixed spacing skips this and
        // lets tall text overlap.
        if (automatic && glyphTop > lineTop) {
            overflow = true;
            baseline = lineTop - e.ascent;
            return finish();
        }
        // Tested before the width, so a carriage return is taken even when the span is full or has
        // no width.
        if (isBreak) {
            explicitBreak = true;
            segment.flags |= SegmentFlag::EndedByCR;
            bottom = std::min(bottom, MVPUToSubUnits(glyphBottom));
            pos = next;
            return finish();
        }
        // A unit ending exactly on the right edge does not fit. Trailing white isn't part of endX.
        if (endX >= limit)
            return finish();
        if (!characterMode) {
            // White after a word is held in carried and counted when another word follows, so
            // white at the line's end gets no share of the slack. In "ab cd ef" with "ef" pushed
            // to the next line, whiteCount is 1.
            if (wordEnd > pos && !IsWhite((*this)[wordEnd - 1])) {
                ++segment.gapCount;
                segment.whiteCount = static_cast<int16_t>(segment.whiteCount + carried);
                carried = CountWhiteUnits(wordEnd, next);
            } else {
                carried += CountWhiteUnits(pos, next);
            }
        }
        segment.width = endX - x0;
        bottom = std::min(bottom, MVPUToSubUnits(glyphBottom));
        // The next word starts after the white, while the width stored above stops at wordEnd.
        x = endX + (next > wordEnd ? MeasureRange(wordEnd, next).advance : 0);
        // A long word that had to be split is done once its trailing white is taken; whole words
        // follow again.
        if (characterMode && wordWrap && next > wordEnd)
            characterMode = false;
        pos = next;
        first = false;
    }
}

// Fills one line across all spans at its baseline and returns where the next line starts. When a
// segment overflows, the whole line is broken again from start at the lowered baseline, because a
// shape may offer other spans at that height and the earlier segments must share the new baseline.
int FORMATTED_TEXT_BLOCK::BreakLine(int start, int32_t lineTop, int32_t& baseline, TEXT_SEGMENT_LIST& out, int depth) {
    TEXT_SPAN_LIST spans;
    GetSpans(baseline, spans);
    int pos = start;
    for (int s = 0; s < spans.GetSize(); ++s) {
        TEXTSEGMENT segment;
        bool overflow = false, explicitBreak = false;
        const int next = FillSegment(pos, spans[s], lineTop, baseline, segment, overflow, explicitBreak);
        const bool received = segment.start < next;
        if (received)
            out.Append(segment);
        if (overflow) {
            if (depth < kMaxLineRetries) {
                TEXT_SEGMENT_LIST again;
                int32_t lowered = baseline;
                const int end = BreakLine(start, lineTop, lowered, again, depth + 1);
                // The retry counts only if it gets further than the first attempt; otherwise the
                // line ends before the taller text, which then opens the next line.
                if (end > next) {
                    out = again;
                    baseline = lowered;
                    return end;
                }
            }
            return next;
        }
        pos = next;
        // Later spans are not tried after one that took nothing, or after a carriage return.
        if (!received || explicitBreak)
            break;
    }
    return pos;
}

void FORMATTED_TEXT_BLOCK::AddTrailingLine(int start, int32_t lineTop, int32_t baseline, TEXT_LINE_LIST& lineList,
                                           TEXT_SEGMENT_LIST& segmentList) {
    const TextExtent e = MeasureRange(start, start);
    // A line is recorded as the index of its first segment, so this has to come before the segment
    // is added.
    lineList.Append(segmentList.GetSize());
    segmentList.AppendSegment(start, frame.left, lineTop, frame.right, baseline - e.descent, baseline);
}

// Returns the position reached, which may be short of the text's end. Both lists are emptied
// first, so an incremental call must pass lists other than the block's own, whose segments it
// compares against.
int FORMATTED_TEXT_BLOCK::LayoutLines(int start, int32_t lineTop, int32_t baseline, TEXT_LINE_LIST& lineList,
                                      TEXT_SEGMENT_LIST& segmentList, bool incremental, int stopAt) {
    lineList.SetSize(0);
    segmentList.SetSize(0);
    const int n = GetSize();
    const int32_t spacing = definition.lineSpacing;
    int pos = start;
    while (lineTop >= frame.bottom && pos < n) {
        TEXT_SEGMENT_LIST line;
        const int next = BreakLine(pos, lineTop, baseline, line, 0);
        if (line.GetSize() > 0) {
            const int last = line.GetSize() - 1;
            // Fixed spacing puts a fifth below the baseline to go with the four fifths above: 60
            // splits into 48 and 12.
            const int32_t lineBottom = FixedSpacing() ? line.SetLineBottom(0, last, false, baseline - spacing / 5)
                                                      : line.SetLineBottom(0, last, true, 0);
            lineList.Append(segmentList.GetSize());
            segmentList.AppendSegments(line.GetSize(), line.GetPointer(0));
            NextLinePosition(next, lineTop, lineBottom, baseline);
            pos = next;
            if (pos >= n) {
                // A final carriage return opens an empty line after it.
                if ((*this)[n - 1] == kCR)
                    AddTrailingLine(pos, lineTop, baseline, lineList, segmentList);
                return pos;
            }
            if (incremental && pos >= stopAt) {
                // The old layout holds from here when its segment at the new line's last start is the same.
                const TEXTSEGMENT& mine = line[last];
                const int old = segments.FindSegment(mine.start, false);
                if (old >= 0 && segments[old].start == mine.start && segments[old].left == mine.left &&
                    segments[old].top == mine.top && segments[old].right == mine.right &&
                    segments[old].bottom == mine.bottom) {
                    // The last segment has no successor and ends at the text's end. Equal ends
                    // matter as well as equal boxes, since the same place could now hold more or
                    // fewer units.
                    const int32_t oldEnd = segments.NextSegmentStart(old) >= 0 ? segments.NextSegmentStart(old) : n;
                    if (oldEnd == next)
                        return pos;
                }
            }
        } else {
            // Nothing fits this line; when the next one would stand no lower, the text that is left goes on a last
            // line of its own, so that the block always has one.
            const TextExtent e = MeasureRange(pos, pos);
            const int32_t before = baseline;
            // Moves down as if an empty line of this style had been placed, so a narrow part of a
            // shape is skipped step by step.
            NextLinePosition(pos, lineTop, lineTop - (e.ascent + e.descent), baseline);
            if (baseline >= before)
                break;
        }
    }
    // Reached for empty text, below the frame's bottom or when no progress is possible. Any text
    // left over belongs to this one segment.
    AddTrailingLine(pos, lineTop, baseline, lineList, segmentList);
    return pos;
}

// The frame must come first, as the first line hangs from its top, and the bounds last. The frame
// shape is used as already loaded. Measuring changes the current font, so it is put back at the
// end.
void FORMATTED_TEXT_BLOCK::Layout() {
    StDrawContext drawing;
    const MENSORFONT kept = GetCurrentFont();
    ComputeFrame();
    int32_t lineTop = 0, baseline = 0;
    FirstLinePosition(lineTop, baseline);
    LayoutLines(0, lineTop, baseline, lines, segments, false, 0);
    ComputeBounds();
    SetCurrentFont(kept);
}

// The unit of value depends on percent: a percentage of the line's height, or MVPU from baseline
// to baseline. The flag and the value are both set before the one layout pass that reads them.
void FORMATTED_TEXT_BLOCK::SetLineSpacing(bool percent, int16_t value) {
    definition.flag = static_cast<uint16_t>(percent ? definition.flag | TextBlockFlag::PercentSpacing
                                                    : definition.flag & ~TextBlockFlag::PercentSpacing);
    definition.lineSpacing = value;
    Layout();
}

void FORMATTED_TEXT_BLOCK::SetWordWrap(bool on) {
    definition.flag = static_cast<uint16_t>(on ? definition.flag | TextBlockFlag::WordWrap
                                               : definition.flag & ~TextBlockFlag::WordWrap);
    Layout();
}

// Returns the x where the segment's text starts and splits its slack for justification. Mode 1
// sets it right, 2 centres it, 3 justifies except where the text or a paragraph ends, and 4
// justifies those lines too. With a slack of 640, mode 1 shifts by 640 and mode 2 by 320.
int32_t FORMATTED_TEXT_BLOCK::LineOffset(const TEXTSEGMENT& segment, int end, int32_t& spaceExtra,
                                         int32_t& characterExtra, const TEXT_SEGMENT_LIST* merging) const {
    spaceExtra = characterExtra = 0;
    int32_t available;
    if (definition.width != 0) {
        available = segment.right - segment.left;
    } else {
        int32_t widest, l, r;
        segments.Widest(widest, l, r);
        // With an open width the widest segment sets the measure; during a merge the other list's
        // segments count as well, so that both align to one width.
        if (merging) {
            int32_t other;
            merging->Widest(other, l, r);
            widest = std::max(widest, other);
        }
        available = widest;
    }
    const int32_t slack = available - segment.width;
    switch (GetJustification()) {
    case 1:
        return segment.left + slack;
    case 2:
        return segment.left + slack / 2;
    case 3:
    case 4: {
        if (GetJustification() == 3 && (segment.flags & (SegmentFlag::TextEnded | SegmentFlag::EndedByCR)))
            return segment.left;
        // Whole-number division: a slack of 100 over 3 white units gives 33 each, and the
        // remainder stays unused at the right.
        if (segment.whiteCount != 0) {
            spaceExtra = slack / segment.whiteCount;
        } else if (!(definition.flag & TextBlockFlag::NoJustifyOption)) {
            // Characters have one gap fewer than their number, and a closing carriage return gets
            // none. From 10 to 16 without one there are 5 gaps, so a slack of 100 gives 20 each.
            const int units = end - segment.start - 1 - ((segment.flags & SegmentFlag::EndedByCR) ? 1 : 0);
            if (units > 0)
                characterExtra = slack / units;
        }
        return segment.left;
    }
    default:
        return segment.left;
    }
}
