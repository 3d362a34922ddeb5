#pragma once
// The font, size and effects commands that every text of a tag begins with: texts that lack some of them get the
// tag's default font in front, after the commands they already begin with.

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>
#include <string>

// Every text of the tag gets the missing commands of the font. Texts of files above kLastEightBitTextVersion are
// UTF-8; older ones hold 8-bit texts. Texts that already carry all three commands stay as they are.
void AddDefaultFontCarets(uint16_t tag, const MENSORFONT& font, uint32_t dataVersion);
// The lyric texts and the default font kinds they are typed in.
struct LyricFontKind {
    uint16_t tag;
    int kind;
};
inline constexpr LyricFontKind kLyricFontKinds[] = {{TextTag::Verse, 9}, {TextTag::Chorus, 10}, {TextTag::Section, 11}};
// The lyric texts: verses with the default font of kind 9, choruses with kind 10, sections with kind 11.
void AddDefaultLyricFontCarets(uint32_t dataVersion);
// The three commands of the font as 8-bit caret text (a command the font cannot give is left out), and the effects
// command alone.
std::string FontCaretCommands(const MENSORFONT& font);
// Every 8-bit text of the tag passed through the styled form, starting in the font: its caret commands decoded and
// written again, so that the text names the font it starts in.
void ConvertTextsToStyledText(uint16_t tag, const MENSORFONT& font);
std::string EffectsCaretCommand(uint16_t effects);
