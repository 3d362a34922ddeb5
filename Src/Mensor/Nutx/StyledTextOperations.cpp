// The operations that change a styled text after it has been set: they keep units and runs together, every
// named style in the list and the runs in order.

#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>

namespace {

// The sizes that the fill mode of ScaleFontSize gives to a font without one: 24 when the font
// number is 0, 12 for any other number.
constexpr int16_t kSizeOfMusicFont = 24;
constexpr int16_t kSizeOfTextFont = 12;
// The binary codes of the inserts that show text or an accidental; those outside are invisible.
constexpr uint16_t kFirstVisibleInsertCode = 137;
// The range includes both ends. ClassifyInsert tests it only after the accidentals have been taken
// out, so an accidental whose code lies inside it is not classed as text.
constexpr uint16_t kLastVisibleInsertCode = 167;

// The two kinds differ in where their end comes from: a range insert stores it in its run, while a
// plain insert reaches to the start of the next run.
bool IsInsertKind(int32_t kind) {
    return kind == StyleKindInsert || kind == StyleKindInsertRange;
}

bool IsAccidentalToken(CaretToken token) {
    switch (token) {
    case tti_sharp:
    case tti_flat:
    case tti_natural:
    case tti_dbsharp:
    case tti_dbflat:
        return true;
    default:
        return false;
    }
}

// These tokens count as text by name, whatever their numeric value, so they need not lie within
// the range of visible codes.
bool IsTextInsertToken(CaretToken token) {
    switch (token) {
    case tti_title:
    case tti_subTitle:
    case tti_composer:
    case tti_arranger:
    case tti_lyricist:
    case tti_copyright:
    case tti_description:
    case tti_filename:
    case tti_date:
    case tti_fdate:
    case tti_time:
    case tti_page:
    case tti_totpages:
    case tti_perftime:
    case tti_partname:
    case tti_staffname:
    case tti_abrvstaffname:
    case tti_cprsym:
    case tti_value:
    case tti_control:
    case tti_pass:
    case tti_exprRehearsalMark:
    case ttr_gp:
        return true;
    default:
        return false;
    }
}

// The attributes in which two styles differ, as mask bits.
TEXT_STYLE_MASK StyleDifferences(const TextStyle& a, const TextStyle& b) {
    TEXT_STYLE_MASK differ;
    differ.MarkAllDifferences(a, b, 1);
    // The category and the URL id are compared one by one here, so a difference in either sets its
    // bit whatever MarkAllDifferences covers.
    if (a.fontCategory != b.fontCategory)
        differ.SetBit(TextStyleBit::FontCategory, false, false);
    if (a.urlId != b.urlId)
        differ.SetBit(TextStyleBit::UrlId, false, false);
    return differ;
}

// A zero field of match matches anything; its effect bits select the bits that must agree.
bool FontMatches(const TextFont& font, const MENSORFONT& find, const MENSORFONT& match) {
    // The exclusive or leaves the effect bits that differ, and the match mask drops those that do
    // not matter. With font effects 3 and find effects 1, bit 2 differs: a match mask of 1 accepts
    // the font, a mask of 2 rejects it.
    return (match.font == 0 || font.font == find.font) && (match.size == 0 || font.size == find.size) &&
           ((font.efx ^ find.efx) & match.efx) == 0;
}

// Writes all three parts, zeros included, unlike ReplaceFont, which takes a part only where its
// flag asks for it.
void SetFontTriple(TextStyle& style, const MENSORFONT& font) {
    style.SetFontNumber(font.font);
    style.font.size = font.size;
    style.font.efx = font.efx;
}

} // namespace

// The order of the tests decides the class: an accidental wins over text, and what no test accepts
// is invisible. An element that is no insert counts as text, so ApplyParentStyle gives it the
// parent's font.
InsertClass ClassifyInsert(const TEXTSTYLE_LISTELEM& element) {
    if (!IsInsertKind(element.kind))
        return InsertClassText;
    const auto token = static_cast<CaretToken>(element.insert.token);
    // The stored token is tried both as a binary code and as it stands, so an accidental is
    // recognised in either form.
    if (IsAccidentalToken(BinaryCodeToToken(token)) || IsAccidentalToken(token))
        return InsertClassAccidental;
    if (IsTextInsertToken(token))
        return InsertClassText;
    if (IsBinaryCaretCode(token) && token >= kFirstVisibleInsertCode && token <= kLastVisibleInsertCode &&
        FontCategoryOfToken(token) == 0)
        return InsertClassText;
    return InsertClassInvisible;
}

// The run found may start before the position. A negative result becomes 0, and the callers' own
// size test then ends their loops at once when there are no runs.
int STYLED_TEXT_STREAM::FirstRunOf(int from) const {
    return std::max(runs.FindRun(from, true), 0);
}

// Gives null for a run with a marker, so callers pass over such runs. The pointer leads into the
// style list and must not be used after the list has changed.
const TEXTSTYLE_LISTELEM* STYLED_TEXT_STREAM::StyledElement(int index) const {
    return runs[index].marker == 0 ? styles.GetElement(runs[index].styleId) : nullptr;
}

// A style that only this run uses is deleted before the new one is looked up, so it does not stay
// behind unused; one shared with another run is kept. The element passed in must therefore be a
// copy, never a reference into the list, since the deletion may remove it.
void STYLED_TEXT_STREAM::RestyleRun(int index, const TEXTSTYLE_LISTELEM& element) {
    STYLERUN& run = runs[index];
    if (runs.CountStyleUsers(run.styleId) < 2)
        styles.DeleteId(run.styleId);
    run.styleId = styles.FindOrAdd(element);
}

// With wide at 0 the pointer really addresses char text and is cast back to it. Just one of the
// two text arguments is passed on non-null, unless the text itself is null.
int STYLED_TEXT_STREAM::AppendText(const WCHAR* text, int wide) {
    const char* text8 = wide ? nullptr : reinterpret_cast<const char*>(text);
    return InsertText(GetSize(), GetSize(), nullptr, text8, wide ? text : nullptr, wide, false);
}

// Without a styled run at the position, the result is false and out is left as it was. A null out
// just asks whether there is a style.
bool STYLED_TEXT_STREAM::GetStyleAt(int position, TextStyle* out) const {
    const int index = runs.FindRun(position, true);
    const TEXTSTYLE_LISTELEM* element = index < 0 ? nullptr : StyledElement(index);
    if (element && out)
        *out = element->style;
    return element != nullptr;
}

// The mask starts full and loses a bit wherever a later style differs from the first. Comparing
// with the first alone is enough: sizes 12, 12 and 14 clear the size bit at the third run. Without
// any styled run the result is false, the mask stays full and out is untouched.
bool STYLED_TEXT_STREAM::GetCommonStyle(int from, int to, TextStyle* out, TEXT_STYLE_MASK& mask) const {
    mask.SetAll(true);
    const TextStyle* first = nullptr;
    for (int i = FirstRunOf(from); i < runs.GetSize() && runs[i].start < to; ++i) {
        const TEXTSTYLE_LISTELEM* element = StyledElement(i);
        if (!element)
            continue;
        if (!first) {
            first = &element->style;
            if (out)
                *out = *first;
            continue;
        }
        const TEXT_STYLE_MASK differ = StyleDifferences(*first, element->style);
        for (int bit = 0; bit < TextStyleBit::Count; ++bit)
            if (differ.GetBit(bit))
                mask.ClearBit(bit);
    }
    return first != nullptr;
}

// Gives the start of the first run that differs from the first styled run in an attribute chosen
// by the mask. 0 means no change, since a change needs an earlier styled run to differ from.
int STYLED_TEXT_STREAM::FindStyleChange(int from, int to, const TEXT_STYLE_MASK& mask, TextStyle* first) const {
    const TextStyle* firstStyle = nullptr;
    for (int i = FirstRunOf(from); i < runs.GetSize() && runs[i].start < to; ++i) {
        const TEXTSTYLE_LISTELEM* element = StyledElement(i);
        if (!element)
            continue;
        if (!firstStyle) {
            firstStyle = &element->style;
            if (first)
                *first = *firstStyle;
            continue;
        }
        const TEXT_STYLE_MASK differ = StyleDifferences(*firstStyle, element->style);
        for (int bit = 0; bit < TextStyleBit::Count; ++bit)
            if (differ.GetBit(bit) && mask.GetBit(bit))
                return runs[i].start;
    }
    return 0;
}

// The range excludes its end. Splitting at both edges first gives it runs of its own, so the style
// cannot spill over: one run over 0 to 10 with the range 3 to 6 becomes runs at 0, 3 and 6, and
// only the one at 3 is restyled.
void STYLED_TEXT_STREAM::ApplyStyleToRange(int from, int to, const TextStyle& style, const TEXT_STYLE_MASK& mask,
                                           int mode) {
    if (from >= to)
        return;
    if (to < GetSize())
        runs.SplitAt(to);
    runs.SplitAt(from);
    for (int i = FirstRunOf(from); i < runs.GetSize() && runs[i].start < to; ++i) {
        const TEXTSTYLE_LISTELEM* element = StyledElement(i);
        if (!element)
            continue;
        // The change is made on a copy, because runs outside the range may share the element and
        // RestyleRun may delete it.
        TEXTSTYLE_LISTELEM changed = *element;
        mask.CopyMaskedStyle(changed.style, style, mode);
        RestyleRun(i, changed);
    }
    // This waits until the loop has ended, because the loop counts through the runs by index.
    runs.NormalizeRange(from, to);
}

// Works on the style list itself, so a change reaches every run that uses a matching style,
// throughout the text. A category of -1 accepts all categories.
bool STYLED_TEXT_STREAM::ReplaceFont(const MENSORFONT& find, const MENSORFONT& match, const MENSORFONT& replacement,
                                     const MENSORFONT& flags, int category) {
    bool changed = false;
    for (int i = 0; i < styles.GetSize(); ++i) {
        TextStyle& style = styles[i].style;
        if (!FontMatches(style.font, find, match) || (category != -1 && style.fontCategory != category))
            continue;
        const TextStyle before = style;
        if (flags.font != 0)
            style.SetFontNumber(replacement.font);
        if (flags.size != 0)
            style.font.size = replacement.size;
        // Effect bits chosen by the flags come from the replacement and the others stay. With
        // style effects 3, flags 1 and replacement 0, the result is 2.
        style.font.efx = static_cast<uint16_t>((flags.efx & replacement.efx) | (~flags.efx & style.font.efx));
        // Only a real difference counts, so a matching style that already has the new values
        // causes no normalizing.
        changed = changed || !(before == style);
    }
    if (changed)
        runs.NormalizeRange(0, GetSize());
    return changed;
}

// Either scales every matching size or, when both numbers are kFillMissingSize, fills in only the
// sizes that are 0. The result is true once a size has been written.
bool STYLED_TEXT_STREAM::ScaleFontSize(const MENSORFONT& find, const MENSORFONT& match, int numerator,
                                       int denominator) {
    const bool fill = numerator == kFillMissingSize && denominator == kFillMissingSize;
    bool changed = false;
    for (int i = 0; i < styles.GetSize(); ++i) {
        TextFont& font = styles[i].style.font;
        if (!FontMatches(font, find, match))
            continue;
        if (fill) {
            if (font.size != 0)
                continue;
            font.size = font.font == 0 ? kSizeOfMusicFont : kSizeOfTextFont;
        } else {
            // A size of 12 with 3 over 2 becomes 18.
            font.size = static_cast<int16_t>(MulDivRoundInt(font.size, numerator, denominator));
        }
        changed = true;
    }
    if (changed)
        runs.NormalizeRange(0, GetSize());
    return changed;
}

bool STYLED_TEXT_STREAM::HasInsertStyles() const {
    for (int i = 0; i < styles.GetSize(); ++i)
        if (IsInsertKind(styles[i].kind))
            return true;
    return false;
}

// Searches from the end, so the last style in the list with a URL id decides; 0 means that none
// has one.
int16_t STYLED_TEXT_STREAM::GetUrlId() const {
    for (int i = styles.GetSize() - 1; i >= 0; --i)
        if (styles[i].style.urlId != 0)
            return styles[i].style.urlId;
    return 0;
}

// Keeps the proportions between the sizes. The first non-zero size is the reference and becomes
// the parent's size; later ones are scaled by the same ratio. Sizes 12, 24 and 6 under a parent of
// 10 become 10, 20 and 5, and a size of 0 stays 0.
void STYLED_TEXT_STREAM::ApplyParentStyle(const TextStyle& parent) {
    int reference = 0;
    for (int i = 0; i < styles.GetSize(); ++i) {
        TEXTSTYLE_LISTELEM& element = styles[i];
        TextStyle& style = element.style;
        // An accidental keeps its own font number, but its effects, spacing, shift and size still
        // follow the parent.
        if (ClassifyInsert(element) != InsertClassAccidental) {
            style.SetFontNumber(parent.font.font);
            RefreshStyleEncoding(&style);
        }
        style.font.efx = parent.font.efx;
        style.tracking = parent.tracking;
        style.baselineShiftMVPU = parent.baselineShiftMVPU;
        style.superscript = parent.superscript;
        if (reference != 0) {
            style.font.size = static_cast<int16_t>(MulDivRoundInt(parent.font.size, style.font.size, reference));
        } else if (style.font.size != 0) {
            // The old size is saved before it is overwritten, because the later styles are
            // measured against it.
            reference = style.font.size;
            style.font.size = parent.font.size;
        }
    }
}

TEXTSTYLE_LISTELEM& STYLED_TEXT_STREAM::ModifyTextStyleForInsert(TEXTSTYLE_LISTELEM& out, const TextStyle& parent) {
    // Id 0 sorts before every other id, so the list stays ordered.
    const TEXTSTYLE_LISTELEM plain;
    // The plain element goes in before the parent style is applied, so that it receives the
    // parent's values too. Being first, it also supplies the reference size for all the others if
    // its own size is not 0.
    styles.InsertAt(0, 1, &plain);
    ApplyParentStyle(parent);
    out = styles.ElementAt(0);
    return out;
}

void STYLED_TEXT_STREAM::ApplyCategoryFonts(const MarkingCategoryFonts& category) {
    if (category.kind == MarkingCategoryFonts::kKindKeepsFonts)
        return;
    for (int i = 0; i < styles.GetSize(); ++i) {
        TextStyle& style = styles[i].style;
        switch (style.fontCategory) {
        case FontCategoryText:
            SetFontTriple(style, category.textFont);
            break;
        case FontCategoryMusic:
        case FontCategoryNumber: {
            const bool music = style.fontCategory == FontCategoryMusic;
            if (music ? category.hasMusicFont : category.hasNumberFont) {
                SetFontTriple(style, music ? category.musicFont : category.numberFont);
            } else {
                // Without a font of its own, a music or number style turns into a text style, so
                // that its category and its font still agree.
                style.fontCategory = FontCategoryText;
                SetFontTriple(style, category.textFont);
            }
            break;
        }
        default:
            break;
        }
    }
}

// Replaces the values of each insert in the range that has the same token, including one that
// begins before the range but holds its start. No run is split, so an insert stays whole.
bool STYLED_TEXT_STREAM::SetInsertValues(int from, int to, const CaretInsert& values) {
    bool changed = false;
    for (int i = FirstRunOf(from); i < runs.GetSize() && runs[i].start < to; ++i) {
        const TEXTSTYLE_LISTELEM* element = StyledElement(i);
        if (!element || !IsInsertKind(element->kind) || element->insert.token != values.token)
            continue;
        TEXTSTYLE_LISTELEM changedElement = *element;
        changedElement.insert = values;
        RestyleRun(i, changedElement);
        changed = true;
    }
    return changed;
}

bool STYLED_TEXT_STREAM::SetPageInserts(int from, int to, int page) {
    CaretInsert values;
    values.token = static_cast<int16_t>(tti_page);
    values.pageOffset = static_cast<int16_t>(page);
    const bool changed = SetInsertValues(from, to, values);
    ScvUString text;
    GetTextU(text);
    TEXTSTYLE_LISTELEM start;
    // The style of the first run is copied out before the text is set again, because that call
    // takes it as the starting style.
    const bool hasStart = runs.GetRunStyle(0, nullptr, &start);
    // Set again from its caret text so that every insert shows its value anew.
    SetStyledText(nullptr, text.GetText(), true, hasStart ? &start : nullptr, true);
    // The text is set again even if no insert matched; the result tells only whether one did.
    return changed;
}

// Gives -1 without a page insert, the offset when all agree, and 0 when they differ: 3 and 3 give
// 3, while 3 and 5 give 0.
int STYLED_TEXT_STREAM::GetPageInsertValue(int from, int to) const {
    int offset = -1;
    for (int i = FirstRunOf(from); i < runs.GetSize() && runs[i].start < to; ++i) {
        const TEXTSTYLE_LISTELEM* element = StyledElement(i);
        if (!element || !IsInsertKind(element->kind) || element->insert.token != static_cast<int16_t>(tti_page))
            continue;
        if (offset == -1)
            offset = element->insert.pageOffset;
        else if (offset != element->insert.pageOffset)
            return 0;
    }
    return offset;
}

bool STYLED_TEXT_STREAM::FindInsertRun(CaretToken token, int from, int to, STYLERUN* out) const {
    for (int i = 0; i < runs.GetSize(); ++i) {
        const STYLERUN& run = runs[i];
        // A run that begins before the range does not count here, even if it reaches into it.
        if (run.start < from)
            continue;
        // The end is included, so an insert that starts exactly there is still found. The runs are
        // in order, so the search can stop at the first one beyond it.
        if (run.start > to || run.start > GetSize())
            break;
        const TEXTSTYLE_LISTELEM* element = StyledElement(i);
        if (run.kind != StyleKindInsert || !element || element->kind != StyleKindInsert ||
            element->insert.token != static_cast<int16_t>(token))
            continue;
        if (out) {
            *out = run;
            // A run without a stored end gets one in the copy only: a run at 4 followed by one at
            // 7 ends at 7, and the last run ends with the text.
            if (out->end < 1)
                out->end = i + 1 < runs.GetSize() ? runs[i + 1].start : GetSize();
        }
        return true;
    }
    return false;
}

// Keeps a caret position from landing inside an insert or, when a direction is given, between the
// halves of a surrogate pair.
int STYLED_TEXT_STREAM::SnapPosition(int position, int direction, bool* movedToEnd) const {
    position = std::clamp(position, 0, GetSize());
    STYLERUN run;
    const int index = runs.FindRun(position, true, &run);
    if (index >= 0 && IsInsertKind(run.kind)) {
        const int end = run.kind == StyleKindInsertRange ? run.end
                        : index + 1 < runs.GetSize()     ? runs[index + 1].start
                                                         : GetSize();
        // Only a position strictly inside the insert is moved.
        if (end - run.start > 1 && position > run.start && position < end) {
            // Without a direction the nearer edge wins, and a tie goes to the end. In an insert
            // from 4 to 8, position 5 moves to 4 and position 6 moves to 8.
            const bool toEnd = direction > 0 || (direction == 0 && end - position <= position - run.start);
            // The flag is only ever set, never cleared, so the caller must initialise it.
            if (toEnd && movedToEnd)
                *movedToEnd = true;
            return toEnd ? end : run.start;
        }
        return position;
    }
    // The two bounds are tested first, so that both the unit at the position and the one before it
    // exist when they are read.
    if (textMode == TextModeUTF16 && position > 0 && position < GetSize() && IsLowSurrogate((*this)[position]) &&
        IsHighSurrogate((*this)[position - 1])) {
        if (direction < 0)
            return position - 1;
        if (direction > 0)
            return position + 1;
    }
    return position;
}
