#pragma once
// Inserts: caret commands that stand for a text computed when the text is read (title, page number, date, a
// sharp sign...). A styled stream stores the evaluated text in a run whose style element carries the insert and
// writes the command back when it is saved.

#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/TimeFormats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What inserts show that the layers above the text engine know: page layout, parts and staves, playback and the
// document's file. They register their answers at start-up; until then every answer is "unknown".
class TextInsertSources {
public:
    virtual ~TextInsertSources() = default;
    virtual bool TotalPages(int32_t& /*pages*/) { return false; }
    virtual bool PartName(std::u16string& /*name*/) { return false; }
    // The text block of the current part's styled name, 0 when it has none.
    virtual uint16_t StyledPartNameBlock() { return 0; }
    virtual bool StaffName(int16_t /*staff*/, bool /*abbreviated*/, std::u16string& /*name*/) { return false; }
    // The performance time from measure 1 to the end, in the format; false while playing or without timing.
    virtual bool PerformanceTime(int32_t /*format*/, std::u16string& /*text*/) { return false; }
    virtual bool RehearsalMark(int16_t /*first*/, uint16_t /*second*/, std::u16string& /*text*/) { return false; }
    virtual bool FileName(std::u16string& /*name*/) { return false; }
    virtual bool FileDate(SYSTEMTIME& /*date*/) { return false; }
};
// Registers the sources (null: none), which must live until replaced; the previous ones.
TextInsertSources* RegisterTextInsertSources(TextInsertSources* sources);
TextInsertSources& GetTextInsertSources();

// The buffer sizes of the two callers.
inline constexpr int kInsertBufferAtPosition = 128;
inline constexpr int kInsertBufferParsing = 4096;

// The insert's text into buffer (cleared first, NUL-terminated, at most size - 1 units); when it does not fit, a
// new array with the whole text instead. length receives the units of the text.
std::unique_ptr<WCHAR[]> EvaluateInsertW(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert, WCHAR* buffer,
                                         int size, int& length);
std::unique_ptr<char[]> EvaluateInsert8(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert, char* buffer,
                                        int size, int& length);
// The insert's text as one string (UTF-16 mode) for callers that do not keep a buffer.
std::u16string EvaluateInsertText(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert);
// The same into out (replaced), for callers that keep one string from insert to insert.
void EvaluateInsertInto(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert, std::u16string& out);
// The same without a copy where the text is kept already (the file-information texts and fixed texts), else made
// in scratch; valid until the next evaluation.
std::u16string_view EvaluateInsertView(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert,
                                       std::u16string& scratch);

// Appends the insert's runs and text to a stream being parsed; scratch holds the evaluated text.
void ExpandInsert(STYLED_TEXT_STREAM& stream, TEXTSTYLE_LISTELEM& element, int32_t textMode, std::u16string& scratch);
// Inserts the evaluated insert at position (replacing up to replaceEnd); the position after it.
int InsertInsertAt(STYLED_TEXT_STREAM& stream, const TEXTSTYLE_LISTELEM& element, int position, int replaceEnd,
                   const TextStyle& style);
// The text of a text block into the stream; the units loaded, 0 when the block does not exist.
int LoadBlockTextInto(STYLED_TEXT_STREAM& stream, uint16_t block);
