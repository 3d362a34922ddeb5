// Text services for plug-ins: stepping through the syllables of caret text while its font state is kept, one caret
// command parsed, a lyric syllable read with its measured width, the text of a numbered name and of a rehearsal
// mark.

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/RehearsalMarks.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Callers below this name the older lyric kinds, which the newer assignment tags serve.
constexpr uint32_t kNewerLyricKindsVersion = 0x10000000;

// One lyric kind under the two detail tags a caller may name it by, with the tag its text is
// stored under.
struct LyricKind {
    int16_t older;
    int16_t assignTag;
    int16_t textTag;
};
constexpr LyricKind kLyricKinds[] = {
    {DetailTag::OldChorusLyricAssign, DetailTag::ChorusLyricAssign, TextTag::Chorus},
    {DetailTag::OldSectionLyricAssign, DetailTag::SectionLyricAssign, TextTag::Section},
    {DetailTag::OldVerseLyricAssign, DetailTag::VerseLyricAssign, TextTag::Verse},
};

// The text tag of a lyric kind: its Details tag by number or by its two characters; an older caller's older kind
// is its newer one.
int16_t LyricTextTag(int16_t kind, uint32_t version) {
    // The number is first tried as it stands. Only one that matches no row is converted by
    // OldToNewDetailTag, so a current tag is never converted by mistake.
    int16_t tag = kind;
    bool known = false;
    for (const LyricKind& lyric : kLyricKinds)
        known = known || tag == lyric.older || tag == lyric.assignTag;
    if (!known)
        tag = OldToNewDetailTag(kind);
    for (const LyricKind& lyric : kLyricKinds) {
        // The older tag is first turned into the newer one, which the next test then matches in
        // the same row. So OldVerseLyricAssign from version 0x0F000000 gives TextTag::Verse, while
        // from 0x10000000 on it matches nothing and the answer is 0.
        if (tag == lyric.older && version < kNewerLyricKindsVersion)
            tag = lyric.assignTag;
        if (tag == lyric.assignTag)
            return lyric.textTag;
    }
    return 0;
}

// Unpacks the caller's record: slot 0 holds the color, 1 the tracking, 2 the baseline shift and 3
// the superscript. The color is copied byte for byte, not converted. The encoding is refreshed
// last because it has to follow the font just set.
void StateToStyle(const PlugInTextState& state, TextStyle& style) {
    style.font.font = state.font;
    style.font.size = state.size;
    style.font.efx = static_cast<uint16_t>(state.effects);
    std::memcpy(static_cast<void*>(&style.color), &state.values[0], sizeof style.color);
    style.tracking = state.values[1];
    style.baselineShiftMVPU = state.values[2];
    style.superscript = state.values[3];
    RefreshStyleEncoding(&style);
}

// The mirror of StateToStyle; the slots must stay in the same order in both, or a state handed
// back by one call would be misread by the next.
void StyleToState(const TextStyle& style, PlugInTextState& state) {
    state.font = style.font.font;
    state.size = style.font.size;
    state.effects = static_cast<int16_t>(style.font.efx);
    std::memcpy(&state.values[0], &style.color, sizeof style.color);
    state.values[1] = style.tracking;
    state.values[2] = style.baselineShiftMVPU;
    state.values[3] = style.superscript;
}

// The state a walk starts from: the caller's, or the default font of the text kind with the engine's defaults.
TextStyle StartingStyle(const PlugInTextState* state, int32_t kind) {
    // A font size of 0 marks a state the caller has not filled in, which is treated like a missing
    // one.
    TextStyle style;
    if (state && state->size != 0) {
        StateToStyle(*state, style);
        return style;
    }
    style.font = DefaultFontForTextKind(static_cast<int16_t>(kind));
    RefreshStyleEncoding(&style);
    return style;
}

// Passes over count syllables and answers where the next one begins, as a pointer into the
// caller's own text. A count of 0 gives the start of the text; null means the text is missing or
// has ended.
template <class Unit> const Unit* GetSyllable(const Unit* text, int32_t count, int32_t kind, PlugInTextState* state) {
    if (!text)
        return nullptr;
    // Stricter than StartingStyle alone: a negative size also falls back to the default font of
    // the kind.
    TextStyle style = state && state->size > 0 ? StartingStyle(state, kind) : StartingStyle(nullptr, kind);
    const Unit* position = text;
    int32_t counter = 0;
    // The end mark is tested before each step, so a count beyond the last syllable simply stops
    // there. The style picks up the font changes passed on the way, and the counter is carried
    // from step to step.
    for (int32_t passed = 0; *position && passed < count; ++passed)
        position = NextSyllable(position, &style, false, counter);
    // The state is written back even when the end was reached, so a caller can continue from the
    // returned position with the font in effect there.
    if (state)
        StyleToState(style, *state);
    return *position ? position : nullptr;
}

template <class Unit>
const Unit* ParseCaretCommand(const Unit* text, int16_t* literal, int32_t kind, PlugInTextState* state) {
    // The state is required here, unlike in GetSyllable, since it carries the command's effect
    // back. Text that does not begin with a caret is refused and the state left alone.
    if (!text || !state || CaretUnit(text[0]) != kCaret)
        return nullptr;
    TextStyle style = StartingStyle(state, kind);
    const Unit* after;
    // A doubled caret stands for the character itself: "^^x" sets literal to 1 and answers the
    // position of the x, with the style not changed by any command.
    const bool isLiteral = CaretUnit(text[1]) == kCaret;
    if (isLiteral)
        after = text + 2;
    else
        after = ApplyCaretCommand(text, false, nullptr, &style);
    if (literal)
        *literal = isLiteral ? 1 : 0;
    // Written in both cases, so a state that came in with size 0 goes back filled with the default
    // font of the kind.
    StyleToState(style, *state);
    return after;
}

// Whether the units hold a caret command (a caret not doubled).
bool HoldsCaretCommand(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kCaret)
            continue;
        if (i + 1 < text.size() && text[i + 1] == kCaret) {
            // Steps over the second caret of a pair so that it cannot start a pair of its own: in
            // "^^^b" the first two are a literal and the third begins a command. A lone caret at
            // the end also counts as a command.
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Lets the stripping stream take the commands out: the caret text goes in and the plain text is
// read back with its own length.
std::u16string PlainForm(const std::u16string& caretText) {
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(caretText.c_str());
    ScvUString kept;
    plain.GetTextU(kept);
    return std::u16string(kept.GetText(), static_cast<size_t>(kept.GetStrLength()));
}

// What FindSyllable hands over, copied out of the scratch slot so that it outlives the slot's
// release.
struct SyllableFound {
    std::u16string text;
    TextStyle style;
    int32_t width = 0;
};

// The syllable of the lyric with its style and its width measured at 100 %.
bool FindSyllable(int16_t kind, uint16_t number, int16_t index, uint32_t version, SyllableFound& found) {
    const int16_t textTag = LyricTextTag(kind, version);
    // Syllables count from 1. An unknown kind or an index of 0 or less is refused before a slot is
    // taken, so there is nothing to release.
    if (textTag == 0 || index <= 0)
        return false;
    TextScratch* slot = GetLyricSyllable(textTag, static_cast<int16_t>(number), index);
    if (!slot)
        return false;
    // An empty syllable counts as not found. From here on the slot is held, so each way out must
    // release it.
    if (!slot->syllable || !*slot->syllable) {
        ReleaseTextScratch(slot);
        return false;
    }
    found.style = slot->style;
    {
        const SCVPAINT paint(100);
        // Measuring may select other fonts, so the current one is kept and set again, or later
        // drawing would use the syllable's font.
        const MENSORFONT kept = GetCurrentFont();
        // Measuring works on a copy of the style, so found.style stays the one at the start of the
        // syllable.
        TextStyle measured = slot->style;
        const WCHAR* end = slot->syllable;
        const float width = MeasureSyllable(end, measured, 0, false, false, nullptr);
        SetCurrentFont(kept);
        found.width = static_cast<int32_t>(std::lround(width));
        // The measuring moves end past the syllable, and the distance covered is the text's
        // length. This copy must therefore come after the measuring and before the slot is
        // released.
        found.text.assign(slot->syllable, static_cast<size_t>(end - slot->syllable));
    }
    ReleaseTextScratch(slot);
    return true;
}

// Fills whichever results the caller asked for; null ones are skipped. The length is that of the
// whole syllable in 16-bit units, before any conversion or cutting, so it can exceed what the
// buffer receives.
void ReportSyllable(const SyllableFound& found, int16_t* length, PlugInTextState* state, int16_t* flag,
                    int32_t* width) {
    if (width)
        *width = found.width;
    // The text state of this program carries no text-block flag of its own.
    if (flag)
        *flag = 0;
    if (state)
        StyleToState(found.style, *state);
    if (length)
        *length = static_cast<int16_t>(found.text.size());
}

template <class Unit> void CopyCut(const std::basic_string<Unit>& text, Unit* buffer, int16_t size) {
    if (!buffer || size <= 0)
        return;
    // Keeps one unit for the end mark, so the result is always terminated: "lyric" into a size of
    // 4 becomes "lyr". A size of 1 gives an empty string.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n * sizeof(Unit));
    buffer[n] = 0;
}

// The whole text into the caller's buffer: 1; 0, with the overrun reported and the buffer untouched, when the
// buffer is missing or too small for it and its end mark.
template <class Unit> int16_t AnswerWhole(const std::basic_string<Unit>& text, Unit* buffer, int16_t size) {
    if (!buffer || size <= 0 || text.size() + 1 > static_cast<size_t>(size)) {
        ReportBufferOverrun(static_cast<intptr_t>(text.size()));
        return 0;
    }
    // The size was checked above, so CopyCut copies the whole text here and cuts nothing.
    CopyCut(text, buffer, size);
    return 1;
}

} // namespace

// The answer points into the caller's text, so it stays valid just as long as that text does.
SX_EXPORT const char* SX_GetSyllable(const char* text, int32_t count, int32_t kind, PlugInTextState* state, uint32_t) {
    return GuardExport("SX_GetSyllable", static_cast<const char*>(nullptr), [&] {
        PlugInExportFrame frame(false);
        return GetSyllable(text, count, kind, state);
    });
}

SX_EXPORT const char16_t* SX_GetSyllable_UTF16(const char16_t* text, int32_t count, int32_t kind,
                                               PlugInTextState* state, uint32_t) {
    return GuardExport("SX_GetSyllable_UTF16", static_cast<const char16_t*>(nullptr), [&] {
        PlugInExportFrame frame(false);
        return GetSyllable(text, count, kind, state);
    });
}

SX_EXPORT const char* SX_ParseCaretCommand(const char* text, int16_t* literal, int32_t kind, PlugInTextState* state,
                                           uint32_t) {
    return GuardExport("SX_ParseCaretCommand", static_cast<const char*>(nullptr), [&] {
        PlugInExportFrame frame(false);
        return ParseCaretCommand(text, literal, kind, state);
    });
}

SX_EXPORT const char16_t* SX_ParseCaretCommand_UTF16(const char16_t* text, int16_t* literal, int32_t kind,
                                                     PlugInTextState* state, uint32_t) {
    return GuardExport("SX_ParseCaretCommand_UTF16", static_cast<const char16_t*>(nullptr), [&] {
        PlugInExportFrame frame(false);
        return ParseCaretCommand(text, literal, kind, state);
    });
}

SX_EXPORT int16_t SX_SyllableInfo(int16_t kind, uint16_t number, int16_t index, char* buffer, int16_t size,
                                  int16_t* length, PlugInTextState* state, int16_t* flag, int32_t* width,
                                  uint32_t version) {
    return GuardExport("SX_SyllableInfo", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        SyllableFound found;
        if (!FindSyllable(kind, number, index, version, found))
            return 0;
        ReportSyllable(found, length, state, flag, width);
        std::string bytes;
        ScvString converted;
        // A caller that takes the state learns the font, so its bytes are given in that font's
        // encoding. Without a state, or when that conversion fails, the bytes are in the ANSI code
        // page.
        if (state && UnicodeToFontText(ScvUString(found.text.c_str()), found.style.font.font, converted))
            bytes.assign(converted.GetText(), static_cast<size_t>(converted.GetLength()));
        else
            bytes = WideToAnsi(found.text);
        // A syllable too long for the buffer is cut and the call still answers 1, unlike the
        // exports that go through AnswerWhole.
        CopyCut(bytes, buffer, size);
        return 1;
    });
}

SX_EXPORT int16_t SX_SyllableInfo_UTF16(int16_t kind, uint16_t number, int16_t index, char16_t* buffer, int16_t size,
                                        int16_t* length, PlugInTextState* state, int16_t* flag, int32_t* width,
                                        uint32_t version) {
    return GuardExport("SX_SyllableInfo_UTF16", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        SyllableFound found;
        if (!FindSyllable(kind, number, index, version, found))
            return 0;
        ReportSyllable(found, length, state, flag, width);
        std::u16string text = found.text;
        if (buffer && size > 0) {
            // The text is cut to the buffer before its commands are stripped, so the plain result
            // may be shorter than the room allows. Text without a command skips the stripping.
            text.resize(std::min(text.size(), static_cast<size_t>(size - 1)));
            if (HoldsCaretCommand(text))
                text = PlainForm(text);
        }
        CopyCut(text, buffer, size);
        return 1;
    });
}

SX_EXPORT int16_t SX_AutoNumberedName_UTF16(int16_t textNumber, int16_t number, char16_t* buffer, int16_t size,
                                            int16_t plain, uint32_t) {
    return GuardExport("SX_AutoNumberedName_UTF16", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        // Emptied first, so that each later failure, an overrun included, leaves the caller an
        // empty string.
        if (buffer && size > 0)
            buffer[0] = 0;
        if (textNumber == 0)
            return 0;
        const WCHAR* stored = nullptr;
        TextScratch* slot = GetLyricText(TextTag::Block, textNumber, &stored);
        if (!slot)
            return 0;
        // The stored text is copied before its slot is released; a slot without text gives an
        // empty string.
        std::u16string text = stored ? std::u16string(stored) : std::u16string();
        ReleaseTextScratch(slot);
        if (number > 0) {
            int length = static_cast<int>(text.size());
            const int at = FindNumberPlaceholder(text.data(), length);
            // The search works on the characters in place and may change the length, so the string
            // is brought to it before the replacement.
            text.resize(static_cast<size_t>(length));
            // The position counts from 1, with 0 for no placeholder. For position 3 and number 12,
            // the unit at index 2 gives way to "12" and the text grows by one.
            if (at > 0)
                text.replace(static_cast<size_t>(at - 1), 1, AnsiToWide(std::to_string(number)));
        }
        if (!plain)
            text = PlainForm(text);
        return AnswerWhole(text, buffer, size);
    });
}

SX_EXPORT int16_t SX_AutoRehearsalInsert(int16_t expression, int16_t measure, int16_t number, char* buffer,
                                         int16_t size, uint32_t) {
    return GuardExport("SX_AutoRehearsalInsert", int16_t{0}, [&]() -> int16_t {
        TextExpression definition;
        if (!definition.LoadDefinitionOnly(expression))
            return 0;
        const int16_t style = definition.GetRehearsalMarkStyle();
        // A style of 0 means the expression is not a rehearsal mark, which answers 0 with the
        // buffer untouched.
        if (style == 0)
            return 0;
        // A number of 0 asks for the mark's own place in the sequence, worked out from the style,
        // the measure and the expression; other numbers are used as given.
        const int16_t n = number != 0 ? number : GetAutoSequenceNumber(style, measure, expression);
        const ScvUString mark = GetSequenceText(style, n);
        const std::string text =
            WideToAnsi(std::u16string_view(mark.GetText(), static_cast<size_t>(mark.GetStrLength())));
        return AnswerWhole(text, buffer, size);
    });
}

SX_EXPORT int16_t SX_AutoRehearsalInsert_UTF16(int16_t expression, int16_t measure, int16_t number, char16_t* buffer,
                                               int16_t size, uint32_t) {
    return GuardExport("SX_AutoRehearsalInsert_UTF16", int16_t{0}, [&]() -> int16_t {
        // Checked before the byte buffer is made: a negative size cast to size_t would ask for an
        // enormous string.
        if (!buffer || size <= 0)
            return 0;
        std::string bytes(static_cast<size_t>(size), '\0');
        // The byte export does the work in a buffer of the same size and its answer is then
        // widened, so characters are limited to the ANSI code page. On failure the caller's buffer
        // is left untouched.
        if (!SX_AutoRehearsalInsert(expression, measure, number, bytes.data(), size, kPlugInHostVersion))
            return 0;
        CopyCut(AnsiToWide(bytes.c_str()), buffer, size);
        return 1;
    });
}
