/*
 * Completes stored texts so that each opens with font, size and effects commands.
 * AddDefaultFontCarets formats the three commands of a font once, walks the texts of a tag, and
 * lets WithFontCommands splice in whichever ones a text's opening run of commands lacks. The data
 * version decides whether a text goes through the UTF-16 or the raw 8-bit load and save.
 * ConvertTextsToStyledText reaches a similar end by another path: it decodes 8-bit texts into a
 * styled stream and writes their commands anew. A text is saved only when its content changed.
 */
#include "Mensor/Nutx/DefaultFontCarets.h"

#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <string>

namespace {

constexpr int kCommandBuffer = 160;

// The three commands of a font, each empty when it cannot be formatted.
template <class Unit> struct FontCommands {
    // The formatters share one buffer, so each result is copied into its string before the next
    // call overwrites it. A formatter result of zero or less leaves that string empty.
    std::basic_string<Unit> font, size, effects;
    explicit FontCommands(const MENSORFONT& f) {
        Unit buffer[kCommandBuffer];
        if (FormatFontCaret(f.font, buffer, kCommandBuffer, 0) > 0)
            font = buffer;
        if (FormatSizeCaret(f.size, buffer, kCommandBuffer) > 0)
            size = buffer;
        if (FormatEfxCaret(f.efx, buffer, kCommandBuffer) > 0)
            effects = buffer;
    }
};

// The text with the missing commands after its leading run of commands; false when nothing is missing. In UTF-16
// texts a run that sets a size but no font gets all three commands. A command the font cannot give is left out.
template <class Unit>
bool WithFontCommands(const Unit* text, const FontCommands<Unit>& commands, bool wide, std::basic_string<Unit>& out) {
    const Unit* at = text;
    bool hasFont = false, hasSize = false, hasEffects = false;
    while (*at == '^') {
        if (wide && at[1] == '^') {
            at += 2;
            continue;
        }
        // An unknown command yields token 0, and a command that cannot be stepped over leaves next
        // at the same place. Both end the run here, which also keeps the loop from spinning
        // without progress.
        CaretToken token = DecodeCaret(at);
        const Unit* next = token ? proc_caret(at) : at;
        if (next == at)
            break;
        hasFont |= IsFontToken(token);
        hasSize |= token == tts_size;
        hasEffects |= token == tts_nfx || token == tts_efx;
        at = next;
    }
    // A font that has no font command cannot complete such a run: it would be extended again on every read.
    if (wide && hasSize && !hasFont && !commands.font.empty())
        hasSize = hasEffects = false;
    // Missing commands are collected in the fixed order font, size, effects. A leading run with
    // just a font command, followed by "Hello", becomes that command, the size, the effects, then
    // "Hello".
    std::basic_string<Unit> missing;
    if (!hasFont)
        missing += commands.font;
    if (!hasSize)
        missing += commands.size;
    if (!hasEffects)
        missing += commands.effects;
    // This is also reached when the font could not supply the commands that the text lacks, so
    // such a text is not rewritten.
    if (missing.empty())
        return false;
    out.assign(text, at);
    out += missing;
    out += at;
    return true;
}

} // namespace

void AddDefaultFontCarets(uint16_t tag, const MENSORFONT& font, uint32_t dataVersion) {
    const bool wide = dataVersion > kLastEightBitTextVersion;
    const FontCommands<WCHAR> wideCommands(font);
    const FontCommands<char> narrowCommands(font);
    // Text number 0 both starts the walk and marks its end. The next number is looked up after the
    // current text was saved under its own number.
    for (uint16_t number = GetAdjacentTextNumber(tag, 0, true); number != 0;
         number = GetAdjacentTextNumber(tag, number, true)) {
        if (wide) {
            ScvUString text;
            std::u16string changed;
            if (LoadTextUString(tag, number, text) && WithFontCommands(text.GetText(), wideCommands, true, changed))
                SaveTextW(tag, number, ScvUString(changed.c_str(), static_cast<int>(changed.size())));
        } else {
            ScvString text;
            std::string changed;
            if (LoadTextRaw(tag, number, text) && WithFontCommands(text.GetText(), narrowCommands, false, changed))
                SaveText(tag, number, changed.data(), static_cast<int>(changed.size()));
        }
    }
}

void AddDefaultLyricFontCarets(uint32_t dataVersion) {
    for (const LyricFontKind& lyric : kLyricFontKinds)
        AddDefaultFontCarets(lyric.tag, MENSORFONT::OfKind(lyric.kind), dataVersion);
}

std::string FontCaretCommands(const MENSORFONT& font) {
    const FontCommands<char> commands(font);
    return commands.font + commands.size + commands.effects;
}

std::string EffectsCaretCommand(uint16_t effects) {
    char buffer[kCommandBuffer];
    return FormatEfxCaret(effects, buffer, kCommandBuffer) > 0 ? std::string(buffer) : std::string();
}

void ConvertTextsToStyledText(uint16_t tag, const MENSORFONT& font) {
    TEXTSTYLE_LISTELEM start;
    start.style.font = font;
    STYLED_TEXT_STREAM stream;
    stream.SetTextMode(TextMode8Bit);
    for (uint16_t number = GetAdjacentTextNumber(tag, 0, true); number != 0;
         number = GetAdjacentTextNumber(tag, number, true)) {
        ScvString text;
        if (!LoadTextRaw(tag, number, text) || text.GetLength() == 0)
            continue;
        // The start element supplies the font in force before the first command, so a text without
        // commands is decoded in it.
        stream.SetStyledText(text.GetText(), nullptr, false, &start, true);
        ScvString styled;
        stream.GetRange(0, stream.GetSize(), styled, 1);
        // An empty result never replaces a text that had content, and an identical one is not
        // saved.
        if (styled.GetLength() > 0 && std::string(styled.GetText()) != text.GetText())
            SaveText(tag, number, styled.GetText(), styled.GetLength());
    }
}
