#pragma once
// A styled text bound to its text block definition and laid out into lines inside its frame. Layout works in
// 1/64 MVPU with page y up (the frame's top is 0, its bottom negative) and measures through the drawing
// interface with drawing switched off, so that layout and drawing agree unit for unit.

#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextSegments.h"
#include "Mensor/Nutx/TextStreams.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// What the document's text options say of laying out text: the tab width and how the five accidental inserts
// (sharp, flat, natural, double sharp, double flat) are drawn.
struct TextAccidentalLook {
    int16_t font = 0;          // font number (0: the music font)
    int16_t sizePercent = 100; // of the run's size
    uint16_t efx = 0;
    int16_t verticalPercent = 0; // of the run's em, up
    int16_t spaceBefore = 0;     // thousandths of an em
    int16_t spaceAfter = 0;
    uint32_t character = 0; // drawn in the accidental's font
};
enum TextAccidental : int {
    AccidentalSharp,
    AccidentalFlat,
    AccidentalNatural,
    AccidentalDoubleSharp,
    AccidentalDoubleFlat,
    AccidentalCount
};
struct TextLayoutOptions {
    int16_t tabWidth = 4; // spaces per tab
    TextAccidentalLook accidentals[AccidentalCount];
    TextLayoutOptions();
};
// The current document's options (the document options install theirs; defaults until then).
TextLayoutOptions& DocumentTextOptions();
// The accidental of an insert token, -1 for any other token.
int AccidentalOfToken(int16_t token);

// The extents of a measured range: advance in 1/64 MVPU, largest ascent and descent in whole MVPU.
struct TextExtent {
    int32_t advance = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

class Shape;

class FORMATTED_TEXT_BLOCK : public STYLED_TEXT_STREAM {
public:
    static constexpr int32_t kUnboundedSide = 13824; // 48 inches
    static constexpr int32_t kUntransformed = 0x20000000;
    static constexpr int kMaxTabSpaces = 256;

    FORMATTED_TEXT_BLOCK();
    FORMATTED_TEXT_BLOCK(const FORMATTED_TEXT_BLOCK& other);
    FORMATTED_TEXT_BLOCK& operator=(const FORMATTED_TEXT_BLOCK& other);
    ~FORMATTED_TEXT_BLOCK() override;

    int InsertText(int from, int to, const TEXTSTYLE_LISTELEM* style, const char* text8, const WCHAR* textW, int wide,
                   int parse) override;
    // Replaces the text, keeping block id, definition, blockSettings and defaultStyle.
    virtual bool SetTextKeepFormat(const WCHAR* text);
    virtual bool LoadTextBlock(uint16_t id, uint32_t version);
    virtual bool LoadTextBlockCurrent(uint16_t id);

    void Clear();
    void Layout();
    void LoadFrameShape();
    void ComputeFrame();
    void ComputeBounds();
    void SetLineSpacing(bool percent, int16_t value);
    void SetWordWrap(bool on);
    TextExtent MeasureRange(int from, int to);
    bool IsEqual(const FORMATTED_TEXT_BLOCK& other) const;
    bool AlignmentApplies() const;
    void MoveBy(int32_t dx, int32_t dy) { originX += dx, originY += dy; }
    int AppendText8(const char* text) { return InsertText(GetSize(), GetSize(), nullptr, text, nullptr, 0, 0); }
    int AppendCharacter(WCHAR c);

    // Binding and storage.
    bool SaveTextBlock();
    // Copies the definition in place, or reloads the block when the frame, its offsets or its border changed.
    void SetDefinition(const TextBlockDef& definition);
    int GetJustification() const { return definition.flag & TextBlockFlag::JustificationMask; }
    void SetJustification(int justification);
    bool GetCharacterJustify() const { return !(definition.flag & TextBlockFlag::NoJustifyOption); }
    void SetCharacterJustify(bool on);
    bool GetPercentSpacing() const { return definition.flag & TextBlockFlag::PercentSpacing; }
    bool GetWordWrap() const { return definition.flag & TextBlockFlag::WordWrap; }
    int16_t GetLineSpacing() const { return definition.lineSpacing; }
    // The stored text of the block id under a text tag, in the colour given (the text's first style carries it).
    bool LoadFromText(uint16_t id, int16_t textTag, const TextColor& color);
    bool LoadWithDefinition(uint16_t id, int16_t textTag, const TextColor& color);
    bool LoadWithJustification(uint16_t id, int16_t textTag, const TextColor& color, int justification,
                               bool characterJustify);
    bool SetFromCaretText(const WCHAR* text, const MENSORFONT& font, const TextColor& color, int justification,
                          bool characterJustify);
    // Gives every style still without a font category one (text, or music for a symbol font when the marking
    // category has a music font), then takes the category's fonts.
    void ClassifyCategoryFonts(const MarkingCategoryFonts& category);
    bool SetFromCaretText8(const char* text, const MENSORFONT& font, const TextColor& color, int justification,
                           bool characterJustify);

    // Drawing at the origin moved by (dx, dy); a clip rectangle (whole MVPU, page) passes over what lies outside.
    void Draw(bool erase, const RECT* clip, int32_t dx, int32_t dy);
    // The common case: not erasing, unclipped, at the block's own origin.
    void DrawUnclipped() { Draw(false, nullptr, 0, 0); }
    bool DrawSegments(bool erase, const RECT* clip, int32_t dx, int32_t dy);
    bool DrawSegment(const TEXT_SEGMENT_LIST& list, int index, bool erase, int end, const RECT* clip, int32_t dx,
                     int32_t dy);
    void DrawBorder(int32_t dx, int32_t dy);
    void EraseRect(const RECT& page);
    void EraseSegment(const TEXTSEGMENT& segment, int32_t dx, int32_t dy);
    void EraseBlock();
    bool IsVisible(int32_t dx, int32_t dy) const;
    RECT GetBoundsOnPage() const;
    void DamageRects(int first, int last, SCVLIST<RECT>& out) const;

    // Hit testing and caret geometry, page positions in MVPU.
    int LineAtPoint(POINT page) const;
    int CharIndexFromPoint(POINT page, bool notAfterCR, bool* pastEnd);
    struct Position {
        POINT point{0, 0}; // x and baseline
        int32_t lineTop = 0, lineBottom = 0;
        int segment = -1;
    };
    Position PositionOfIndex(int index, bool preferPrevious);
    void CaretGeometry(int index, bool preferPrevious, int32_t& top, int32_t& bottom, int32_t& baseline);
    void LineCaretGeometry(int line, int32_t& top, int32_t& bottom, int32_t& baseline);
    int32_t FirstBaseline();
    void WordAt(int index, int& unitStart, int& wordEnd, int& next, bool& explicitBreak) const;
    int SegmentStartOf(int index, bool preferPrevious) const;
    int SegmentEndOf(int index, bool preferPrevious) const;

    // Edits that lay out again from the changed line and merge with the old layout.
    void RestyleRange(int from, int to, const TextStyle& style, const TEXT_STYLE_MASK& mask, int mode);
    void MergeLayout(int firstLine, TEXT_LINE_LIST& newLines, TEXT_SEGMENT_LIST& newSegments, int end, int rangeStart,
                     int rangeEnd, bool redrawAll);

    // Layout steps, exposed for hit testing and editing.
    bool NextWordUnit(int start, int& next, int& wordEnd, bool& explicitBreak) const;
    bool NextBreakUnit(int start, bool characterMode, int& next, int& wordEnd, bool& explicitBreak) const;
    int32_t CountWhiteUnits(int from, int to) const;
    // x after the units (1/64 MVPU); with findIndex, the index reached at targetX goes to *found.
    int32_t DrawUnits(const uint16_t* units, int count, int32_t x, int32_t y, int32_t characterExtra,
                      int32_t spaceExtra, bool measureOnly, int* found = nullptr, int32_t targetX = 0) const;
    TextExtent MeasureRun(int from, int to, const TEXTSTYLE_LISTELEM& element, int32_t spaceExtra,
                          int32_t characterExtra) const;
    // x of the segment's first unit (1/64 MVPU) and the justification extras.
    int32_t LineOffset(const TEXTSEGMENT& segment, int end, int32_t& spaceExtra, int32_t& characterExtra,
                       const TEXT_SEGMENT_LIST* merging = nullptr) const;
    // Whole MVPU: the frame top's line and baseline.
    void FirstLinePosition(int32_t& lineTop, int32_t& baseline);
    void NextLinePosition(int nextStart, int32_t& lineTop, int32_t lineBottom, int32_t& baseline);
    // Lays out from start into the lists; incremental layout stops once it meets the old layout past stopAt.
    int LayoutLines(int start, int32_t lineTop, int32_t baseline, TEXT_LINE_LIST& lines, TEXT_SEGMENT_LIST& segments,
                    bool incremental, int stopAt);
    int32_t TrackingAmount(const TextStyle& style) const;

    uint16_t blockId = 0;
    TextBlockDef definition;
    int32_t originX = 0, originY = 0;
    int32_t transformCode = 0;
    int32_t pivotX = 0, pivotY = 0;
    int32_t shapeOffsetX = 0, shapeOffsetY = 0;
    // The shape of shapeID the text flows inside, measured at the shape offsets; null for a rectangular frame.
    std::unique_ptr<Shape> frameShape;
    TEXT_SEGMENT_LIST segments;
    TEXT_LINE_LIST lines;
    RECT frame{0, 0, 0, 0};
    RECT bounds{0, 0, 0, 0};
    int32_t outlineState = 0;
    uint8_t frameInserts = 0;
    uint32_t window = 0;

protected:
    template <class Callback> bool ForEachRun(int from, int to, Callback&& callback) const;
    void GetSpans(int32_t y, TEXT_SPAN_LIST& spans) const;
    int FillSegment(int start, const TEXTISECT& span, int32_t lineTop, int32_t& baseline, TEXTSEGMENT& segment,
                    bool& overflow, bool& explicitBreak);
    int BreakLine(int start, int32_t lineTop, int32_t& baseline, TEXT_SEGMENT_LIST& out, int depth);
    void AddTrailingLine(int start, int32_t lineTop, int32_t baseline, TEXT_LINE_LIST& lines,
                         TEXT_SEGMENT_LIST& segments);
    bool FixedSpacing() const;
    int32_t DrawRun(int from, int to, const TEXTSTYLE_LISTELEM& element, int32_t x, int32_t y, int32_t spaceExtra,
                    int32_t characterExtra, bool report, RECT* box) const;
    void DrawInsertBox(int from, int to, const RECT& box) const;
    bool SegmentFitsFrame(const TEXTSEGMENT& segment, int32_t dy) const;
    // Re-lays the lines from the one before the segment holding pos, and merges.
    void Relayout(int pos, int stopAt, int rangeStart, int rangeEnd, bool netDeletion, int oldSegment, bool redrawAll);
    bool redrawAllOnInsert = false;
    int32_t FrameInset() const;
    // Sets the current font of the drawing interface from a run's style (accidental look for class 1).
    void SelectRunFont(const TEXTSTYLE_LISTELEM& element, int accidental) const;
    bool LoadStoredText(int16_t tag, int16_t number, uint32_t version);
    void ResetLayoutMembers();
    // Caret text in one of the two widths (the other pointer null), in the font and colour given.
    bool SetFromCaretRun(const char* text8, const WCHAR* textW, const MENSORFONT& font, const TextColor& color,
                         int justification, bool characterJustify);
    void CopyLayoutMembers(const FORMATTED_TEXT_BLOCK& other);
};

// Defined here: the drawing and the measuring each call it from their own source file.
template <class Callback> bool FORMATTED_TEXT_BLOCK::ForEachRun(int from, int to, Callback&& callback) const {
    to = std::min(to, GetSize());
    TEXTSTYLE_LISTELEM plain;
    plain.style = defaultStyle;
    const int count = runs.GetSize();
    int index = runs.FindRun(from, false);
    // Units before the first run (or a text without runs) take the default style.
    const int firstStart = count > 0 ? std::max(int32_t{runs[0].start}, 0) : GetSize();
    if (from < firstStart || (count == 0 && from >= to)) {
        if (!callback(from, std::max(from, std::min(to, firstStart)), plain))
            return false;
        index = count > 0 ? 0 : -1;
        from = std::min(to, firstStart);
        if (from >= to && from != firstStart)
            return true;
    }
    if (index < 0)
        return true;
    bool any = false;
    for (int i = index; i < count; ++i) {
        const STYLERUN& run = runs[i];
        const int runEnd = i + 1 < count ? int32_t{runs[i + 1].start} : GetSize();
        const int a = std::max(int32_t{run.start}, from), b = std::min(runEnd, to);
        if (a > b)
            break;
        // Runs that share a start hold nothing; only an empty range asks the run at its position for extents.
        if (a == b && (any || from < to)) {
            if (run.start >= to)
                break;
            continue;
        }
        const TEXTSTYLE_LISTELEM* element = run.marker == 1 ? nullptr : styles.GetElement(run.styleId);
        if (element) {
            any = true;
            if (!callback(a, b, *element))
                return false;
        }
        if (b >= to)
            break;
    }
    return true;
}
