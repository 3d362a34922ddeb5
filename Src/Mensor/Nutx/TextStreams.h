#pragma once
// Texts in memory: a list of 16-bit units with a text mode (1: UTF-16 code units; 0: one 8-bit character per
// unit, a double-byte one with its lead byte low). CR is stored as the line break, LF never: setters drop it and
// getters write one after every CR. RAW_TEXT_STREAM holds plain characters; STRIPPED_TEXT_STREAM reads caret text
// and keeps its characters; STYLED_TEXT_STREAM keeps the characters and their style runs and writes them back as
// caret text.

#include "Mensor/Nutx/MarkingCategoryFonts.h"
#include "Mensor/Nutx/StyleRuns.h"
#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

enum TextStreamMode : int32_t {
    TextMode8Bit = 0,
    TextModeUTF16 = 1,
};
constexpr int32_t kDefaultTextMode = TextModeUTF16;
// The first layout version whose texts are stored as UTF-8.
constexpr uint32_t kUtf8TextVersion = 0x1100021B;
constexpr uint16_t kCR = 13;
constexpr uint16_t kLF = 10;

// Forms of GetTextAs.
enum TextForm : int {
    TextFormSystem = 0,
    TextFormUTF8 = 2,
};

class RAW_TEXT_STREAM : public SCVLIST<uint16_t> {
public:
    RAW_TEXT_STREAM() = default;
    RAW_TEXT_STREAM(const RAW_TEXT_STREAM&) = default;
    RAW_TEXT_STREAM& operator=(const RAW_TEXT_STREAM&) = default;

    virtual int GetText(ScvString& out) { return GetRange(0, GetSize(), out, 0); }
    virtual int GetTextW(WCHAR* buffer, int size) { return GetRangeW(0, GetSize(), buffer, size, 0); }
    virtual int GetText8(char* buffer, int size) { return GetRange8(0, GetSize(), buffer, size, 0); }
    // Mode 1: the range as UTF-8 replaces out; mode 0: its bytes are appended. The bytes in out (appended).
    virtual int GetRange(int start, int count, ScvString& out, int option);
    // At most size units (a null buffer only counts); no NUL. Units written or needed.
    virtual int GetRangeW(int start, int count, WCHAR* buffer, int size, int option);
    // At most size bytes of whole characters (a null buffer only counts); no NUL but for an empty stream.
    virtual int GetRange8(int start, int count, char* buffer, int size, int option);
    virtual int SetTextW(const WCHAR* text);
    virtual int SetText8(const char* text);

    int32_t GetTextMode() const { return textMode; }
    void SetTextMode(int32_t mode) { textMode = mode; }

    // The stored text of a record: units stored, 0 when it is absent (the stream is then left alone).
    int LoadText(int16_t tag, int16_t number);
    int LoadTextVersioned(int16_t tag, int16_t number, uint32_t version);
    int LoadBlockText(uint16_t definition);
    // Writes only when the bytes differ from the stored ones.
    bool SaveText(int16_t tag, int16_t number, bool* changed);
    bool SaveBlockText(uint16_t definition);
    int GetTextAs(ScvString& out, int form);
    int GetTextZ(char* buffer);
    int CopyToScvUString(ScvUString& out);
    // Single-line copies of [from, to): to is cut to the end of the text, and a range that starts before the text,
    // at or past its end or after to copies nothing. Every CR and LF of the line is a space.
    // At most size - 1 bytes of whole characters, then a NUL (nothing at all without room for it); the bytes.
    int CopyRangeAsLine8(char* buffer, int size, int from, int to);
    // The range's characters (asText: with their line breaks, as the plain GetRange8 writes them) or its line, in
    // UTF-8 in mode 1 and 8-bit in mode 0, then a NUL not counted; the bytes.
    int CopyRangeToBytes(SCVLIST<unsigned char>& out, int from, int to, bool asText);
    // The same in UTF-16 (mode 0 through the system code page); its length.
    int CopyRangeToUString(ScvUString& out, int from, int to, bool asText);
    // The whole text as one line: its length in UTF-16 units in mode 1, in bytes in mode 0.
    int LineLength();
    bool operator==(const RAW_TEXT_STREAM& other) const;

protected:
    // Inserts the units of a text at position, LF dropped; the units inserted.
    int InsertPlain(int position, const char* text8, const WCHAR* textW, bool wide);
    int32_t textMode = kDefaultTextMode;
};

class STRIPPED_TEXT_STREAM : public RAW_TEXT_STREAM {
public:
    int GetRange(int start, int count, ScvString& out, int option) override;
    int GetRangeW(int start, int count, WCHAR* buffer, int size, int option) override;
    int GetRange8(int start, int count, char* buffer, int size, int option) override;
    int SetTextW(const WCHAR* text) override { return SetTextStripped(nullptr, text, true); }
    int SetText8(const char* text) override { return SetTextStripped(text, nullptr, false); }
    int SetTextStripped(const char* text8, const WCHAR* textW, bool wide);
    int GetTextU(ScvUString& out) { return GetRangeU(0, GetSize(), out, 0); }
    int GetRangeU(int start, int count, ScvUString& out, int option);
    // The range as one line of plain characters (no caret doubled); its length.
    int CopyRangeAsLine(ScvUString& out, int from, int to) { return CopyRangeToUString(out, from, to, false); }
    // That line cut to size - 1 units of whole characters, then a NUL (nothing at all without room for it); its
    // uncut length.
    int CopyRangeAsLineW(WCHAR* buffer, int size, int from, int to);

    uint8_t keepCaretText = 0; // keeps doubled carets, insert commands and LF as they stand

private:
    // The range with every caret doubled (unless kept) and an LF after every CR.
    std::u16string Escaped(int start, int count) const;
};

#pragma pack(push, 1)
// Context values that inserts show.
struct TextBlockSettings {
    int32_t value = 0;
    int16_t controller = 0;
    int16_t pass = 0;
    int16_t page = 0; // 0: none
    int16_t rehearsalFirst = 0;
    uint8_t rehearsalFlag = 0;
    int16_t rehearsalSecond = 0;
    int16_t rehearsalThird = 0;
    int16_t rehearsalFourth = 0;
    int16_t rehearsalFifth = 0;
    bool operator==(const TextBlockSettings&) const = default;
};
#pragma pack(pop)

// The unit an insert with nothing to show stands on; it takes no room and draws nothing.
constexpr uint16_t kInsertPlaceholder = 0xFFFC;

class STYLED_TEXT_STREAM : public RAW_TEXT_STREAM {
public:
    STYLED_TEXT_STREAM() { runs.Bind(&styles); }
    STYLED_TEXT_STREAM(const STYLED_TEXT_STREAM& other);
    STYLED_TEXT_STREAM& operator=(const STYLED_TEXT_STREAM& other);

    // The encoded range in out; its length + 1, 0 when nothing was encoded.
    int GetRange(int start, int count, ScvString& out, int option) override;
    int GetRangeW(int start, int count, WCHAR* buffer, int size, int option) override;
    int GetRange8(int start, int count, char* buffer, int size, int option) override;
    int SetTextW(const WCHAR* text) override { return SetStyledText(nullptr, text, true, nullptr, true); }
    int SetText8(const char* text) override { return SetStyledText(text, nullptr, false, nullptr, true); }
    virtual int InsertText(int from, int to, const TEXTSTYLE_LISTELEM* style, const char* text8, const WCHAR* textW,
                           int wide, int parse);
    // The range as caret text: binary commands, or text commands with textCommands; bytes in out.
    int EncodeRange(int start, int count, SCVLIST<unsigned char>& out, bool textCommands);
    // The steps of the encoding. Each inserts its bytes into out at position and answers the position after them:
    // position itself when nothing was inserted (nothing to write, a position outside out, or the heap refused).
    // toUtf8 writes each byte of a command as the UTF-8 of the code point of its value, as mode 1 stores commands.
    // Every style command of the element's style, binary or with textCommands as text: the font, size and effects,
    // then the tracking, baseline, superscript and url that are not 0.
    static int WriteStyleCommands(const TEXTSTYLE_LISTELEM& element, SCVLIST<unsigned char>& out, int position,
                                  bool textCommands, bool toUtf8);
    // Only the style commands whose values differ from those of the previous element's style.
    static int WriteStyleChanges(const TEXTSTYLE_LISTELEM& element, const TEXTSTYLE_LISTELEM& previous,
                                 SCVLIST<unsigned char>& out, int position, bool textCommands, bool toUtf8);
    // One command with the element's values: a binary code (0x80 to 0xFF) in binary form, a command word's token
    // in text form.
    static int WriteCaretCommand(CaretToken token, const TEXTSTYLE_LISTELEM& element, SCVLIST<unsigned char>& out,
                                 int position, bool toUtf8);
    int GetTextU(ScvUString& out) { return GetRangeU(0, GetSize(), out, false); }
    int GetRangeU(int start, int count, ScvUString& out, bool textCommands);

    int SetStyledText(const char* text8, const WCHAR* textW, bool wide, const TEXTSTYLE_LISTELEM* start, bool parse);
    // Appends the units (LF dropped, the rest read as they stand) under a run of the element at the end; kind-1 runs
    // of one insert group share insertGroup. The units kept: 0 when there were none (no run is added), -1 when
    // the heap refused.
    template <class Unit>
    int AppendPlainRun(const Unit* text, int length, const TEXTSTYLE_LISTELEM& element, bool insertGroup);
    int ReplaceRange(int from, int to, const STYLED_TEXT_STREAM& source);
    void CopyRunsFrom(int offset, const STYLED_TEXT_STREAM& source);
    void ConvertQuotes();
    bool operator==(const STYLED_TEXT_STREAM& other) const;
    bool operator!=(const STYLED_TEXT_STREAM& other) const { return !(*this == other); }

    // Operations on a stream already set. Positions are unit indexes; the runs of [from, to) are those met from
    // the run in effect at from (stepping back) while they start before to.

    // wide 0: text points at 8-bit characters. Carets are kept as characters. The units appended.
    int AppendText(const WCHAR* text, int wide);
    bool GetStyleAt(int position, TextStyle* out) const;
    // The mask keeps the bits of the attributes that are the same over every run with a style; the whole text
    // is 0 to kWholeText.
    bool GetCommonStyle(int from, int to, TextStyle* out, TEXT_STYLE_MASK& mask) const;
    // The start of the first run whose style differs from the first one's in a masked attribute, 0 when none.
    int FindStyleChange(int from, int to, const TEXT_STYLE_MASK& mask, TextStyle* first) const;
    void ApplyStyleToRange(int from, int to, const TextStyle& style, const TEXT_STYLE_MASK& mask, int mode);
    // match and flags use the font triple as flags (see FontMatches); category -1 matches any.
    bool ReplaceFont(const MENSORFONT& find, const MENSORFONT& match, const MENSORFONT& replacement,
                     const MENSORFONT& flags, int category);
    // numerator and denominator both kFillMissingSize fill the sizes that are 0.
    bool ScaleFontSize(const MENSORFONT& find, const MENSORFONT& match, int numerator, int denominator);
    bool HasInsertStyles() const;
    int16_t GetUrlId() const;
    void ApplyParentStyle(const TextStyle& parent);
    // The element an insert takes under parent: a default element put in the list and given the parent style.
    TEXTSTYLE_LISTELEM& ModifyTextStyleForInsert(TEXTSTYLE_LISTELEM& out, const TextStyle& parent);
    void ApplyCategoryFonts(const MarkingCategoryFonts& category);
    bool SetInsertValues(int from, int to, const CaretInsert& values);
    bool SetPageInserts(int from, int to, int page);
    // The common ^page offset: -1 without one, 0 when they differ.
    int GetPageInsertValue(int from, int to) const;
    bool FindInsertRun(CaretToken token, int from, int to, STYLERUN* out) const;
    // Keeps a caret position out of inserts and, in UTF-16 mode, surrogate pairs.
    int SnapPosition(int position, int direction, bool* movedToEnd) const;

    static constexpr int kWholeText = 0x7FFFFFFF;
    static constexpr int kFillMissingSize = -1;

    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs;
    TextBlockSettings blockSettings;
    TextStyle defaultStyle;
    uint8_t insertFlag = 1;

private:
    template <class Unit> void ParseCaretText(const Unit* text, TEXTSTYLE_LISTELEM& element);
    // A run of the element (put in the list when it lacks it) at position; the run's index, -1 when the heap refused.
    int AddRunAt(int position, const TEXTSTYLE_LISTELEM& element, bool insertGroup = false);
    // The index of the first run of [from, to): the run in effect at from, else the first run.
    int FirstRunOf(int from) const;
    // The element of a run with a style, null for any other run.
    const TEXTSTYLE_LISTELEM* StyledElement(int index) const;
    // Gives run index the element (a changed copy of its own): the old element leaves the list when no other
    // run names it.
    void RestyleRun(int index, const TEXTSTYLE_LISTELEM& element);
};

extern template int STYLED_TEXT_STREAM::AppendPlainRun(const char*, int, const TEXTSTYLE_LISTELEM&, bool);
extern template int STYLED_TEXT_STREAM::AppendPlainRun(const WCHAR*, int, const TEXTSTYLE_LISTELEM&, bool);

// Whether the typographic-quotes option turns straight quotes into curly ones when text is set (off at start).
bool& TypographicQuotes();
