#pragma once

#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <string>

class SCOREFILEHEADER;

// Text engine: syllables and caret commands of stored texts.
namespace TextConversionCount {
inline constexpr int32_t Unknown = 0, SomeWouldChange = 1, NoneWouldChange = 2;
} // namespace TextConversionCount

class TextEngineServices {
public:
    virtual ~TextEngineServices() = default;
    // The syllables of a stored lyric text; 0 when the text cannot be loaded.
    virtual uint16_t CountTextSyllables(uint16_t /*tag*/, uint16_t /*number*/) { return 0; }
    // The text without its caret commands, as caret text: a literal caret stays doubled.
    virtual ScvUString StripCaretCommands(const ScvUString& text) { return text; }
    // The code point of an 8-bit character of a font (inside a scoped drawing context).
    virtual uint32_t FontCharToUnicode(uint8_t character, int16_t /*font*/) { return character; }
    // Whether the face's texts have a fixed encoding: the symbol-font list names it.
    virtual bool IsSymbolFontName(const char* /*name*/) { return false; }
    // A stored text of a text tag as caret text, styled from the tag's default font; false when it is empty.
    virtual bool EncodeTextForTag(uint16_t /*tag*/, const ScvUString& text, ScvUString& out) {
        out = text;
        return !out.IsEmpty();
    }
    // A character of the chord font "Marbelo" at the other platform's code, at this platform's.
    virtual uint8_t RemapSymbolFontChar(uint8_t character) { return character; }
    // The 8-bit character of a font that draws a code point.
    virtual uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t /*font*/) {
        return codePoint <= 0xFF ? static_cast<uint8_t>(codePoint) : 0;
    }
    // A file-information text (title, composer, copyright, description: their two-letter insert codes) in the
    // system code page, cut to maxLength bytes.
    virtual std::string GetFileInfoText(uint16_t /*item*/, int /*maxLength*/) { return {}; }
    // The text number of a file-information text under its two-letter item code (0: none).
    virtual uint16_t GetFileInfoTextNumber(uint16_t /*item*/) { return 0; }
    // After a score file is read: the lyric texts get the font commands of their default fonts that they lack.
    virtual void AddDefaultLyricFontCarets(uint32_t /*dataVersion*/) {}
    // Upgrade of the layouts before 3.0: a space before the caret commands written between two letters of a lyric.
    virtual void RespaceCaretCommandsInLyrics() {}
    // The texts of a tag get the font commands of the font that they lack (upgrade of older files).
    virtual void AddDefaultFontCarets(uint16_t /*tag*/, const MENSORFONT& /*font*/, uint32_t /*dataVersion*/) {}
    // The 8-bit texts of a tag passed through the styled form from the font (upgrade of older files).
    virtual void ConvertTextsToStyledText(uint16_t /*tag*/, const MENSORFONT& /*font*/) {}
    // The font, size and effects commands of a font, and the effects command alone, as 8-bit caret text.
    virtual std::string FontCaretCommands(const MENSORFONT& /*font*/) { return {}; }
    virtual std::string EffectsCaretCommand(uint16_t /*effects*/) { return {}; }
    // A new text block with its defaults showing text number of the text tag: its id, 0 when it was not saved.
    virtual uint16_t CreateTextBlock(uint16_t /*tag*/, uint16_t /*textNumber*/) { return 0; }
    // After a document is read: the Mac Roman fonts that the symbol-font list names become Mac symbol fonts; true
    // when one did. With report, unlistedSeen tells of a Mac symbol font the list does not name.
    virtual bool MarkSymbolFonts(bool /*report*/, bool /*ownEdit*/, bool& /*unlistedSeen*/) { return false; }
    // Every Mac font takes the mark the symbol-font list gives it, in one undoable edit.
    virtual void FixSymbolFontEncodings() {}
    // After a document is read: its texts in the platform kind given (1 the other platform's, -1 as each font
    // says) converted to this platform's when the program converts texts on open; the kind they are in after it.
    virtual int32_t ConvertOpenedDocumentText(int32_t kind, SCOREFILEHEADER& /*header*/, uint32_t /*dataVersion*/) {
        return kind;
    }
    // Whether the document's texts of a data version would change when read as the other platform's (the neutral
    // answer: unknown, as without the other platform's code page).
    virtual int32_t CountTextsNeedingConversion(SCOREFILEHEADER& /*header*/, uint32_t /*dataVersion*/) {
        return TextConversionCount::Unknown;
    }
};
