#pragma once
// Texts as the score files carry them: caret-delimited blocks in which each text is opened by the command of its
// text kind with its number in parentheses, and ended by the next such command or "^end".

#include "Mensor/File/Stores/RecordTags.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ScvUString;

// Files of this data version and below hold their texts as 8-bit text, newer ones as UTF-8.
constexpr uint32_t kLastEightBitTextVersion = 0x1100021A;
// The text tags in the order of the text section.
inline constexpr int16_t kTextSectionOrder[] = {TextTag::Block,    TextTag::Verse,      TextTag::Chorus,
                                                TextTag::Section,  TextTag::SmartShape, TextTag::Expression,
                                                TextTag::FileInfo, TextTag::Bookmark,   TextTag::Repeat};
// The most bytes of a file's texts that a reader collects.
constexpr int32_t kMaxTextSectionBytes = 256 << 20;
// The longest caret command that is decoded.
constexpr int kMaxCaretCommand = 160;

// The heading of a text tag ("^verse" for 2001 ...); empty for another tag.
const char* GetTextHeading(int16_t tag);
// One text as the writers put it in a block: its heading with the number and the text's length in bytes
// ("^verse(3,5)"), the text as it stands, then "^end". Files of earlier releases give no length: their texts are
// read by the caret syntax, which cannot keep every byte.
std::string FormatTextPiece(int16_t tag, uint16_t number, std::string_view text);

struct ParsedText {
    int16_t tag = 0;
    uint16_t number = 0;
    std::string text;
    size_t next = 0; // where the following call continues
    bool done = false;
    bool exact = false;   // taken by its length: the text as it stands, an empty one included
    bool damaged = false; // a length reaching past the block
};
// The next text of a block from offset on; utf8: the block holds UTF-8, else 8-bit text.
ParsedText ParseNextText(const char* block, size_t size, size_t offset, bool utf8);
// The number in parentheses after a text-kind command: 0xFFFF without parentheses or when it does not fit 16 bits.
uint16_t ParseTextNumber(const char* block, size_t size, size_t& at);

// A stored text re-encoded as caret text against the default font of its tag (the text engine does it); the
// output is emptied first, and false for a missing or empty text.
bool GetEncodedText(uint16_t tag, uint16_t number, ScvUString& out);
