#pragma once
// In which code page the 8-bit texts of each font of a document are stored, and their conversion between code
// pages, UTF-8 and UTF-16. A text in a symbol font is a run of glyph numbers and is never translated; the
// user-kept list of symbol font names decides which fonts those are.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvLib {
class kvFile;
}

// A failed code-page conversion: the error the failing call reported, 0 when none.
class CharEncodeException : public std::exception {
public:
    explicit CharEncodeException(int32_t errorCode) : error(errorCode) {}
    int32_t error;
};

// Text kinds: as the font's record says, the Windows code page, the Mac code page; 2 a symbol font.
enum TextSourceKind : int32_t {
    TextKindFromFont = -1,
    TextKindWindows = 0,
    TextKindMac = 1,
    TextKindSymbol = 2,
};

constexpr UINT kMacRomanCodePage = 10000;

UINT GetUnknownCodePage();
bool IsMacRomanAvailable();
UINT CodePageFromCharset(UINT charset);
UINT CodePageForKind(int32_t kind);
// The page a font's stored 8-bit text is in, and whether it is converted when stored texts are.
UINT GetFontStorageCodePage(int16_t font, bool& needsConversion);
UINT GetFontTextCodePage(int32_t& kind, bool& ok, int16_t font, int32_t requested);
// The page of the face that draws the font (the drawing layer's font cache answers it once it is built).
UINT GetFontDrawCodePage(int16_t font);

// Throws CharEncodeException when any step fails; an empty text fails.
void ConvertCodePage(const char* text, UINT from, UINT to, ScvString& out);
// The bytes unchanged when the conversion fails.
void ConvertCodePageOrCopy(UINT from, UINT to, const char* text, ScvString& out);
void RemapMarbeloChars(bool fromWindows, bool toWindows, const char* text, ScvString& out);
// One 8-bit character of a font as the font's own text would be converted into this platform's form (the symbol
// font of the other platform remapped, its text fonts from their code page); the character itself when nothing
// applies or the conversion fails.
uint8_t RemapFontCharacter(uint8_t character, int16_t font);
// True when the text was converted; CharEncodeException passes through.
bool ConvertTextForFont(int16_t font, const char* text, ScvString& out, int32_t source, int32_t target);
bool FontTextToUnicode(const char* text, int16_t font, int32_t kind, ScvUString& out, bool useKind);
// Caret commands are copied unit per byte, unconverted.
bool FontCaretTextToUnicode(const char* text, int16_t font, int32_t kind, ScvUString& out, bool useKind);
// Its counterpart into the ANSI code page: caret commands unit per byte (a unit above 0xFF as the page gives it),
// so that binary commands come back whole through FontCaretTextToUnicode; the rest converted.
std::string UnicodeCaretTextToAnsi(std::u16string_view text);
void SymbolBytesToUnicode(const char* text, ScvUString& out);
uint32_t FontCharToUnicode(uint8_t character, int16_t font);
uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t font);
bool UTF8ToFontText(const char* text, int16_t font, ScvString& out);
bool UnicodeToFontText(const ScvUString& text, int16_t font, ScvString& out);
// Whether the text is drawn and measured as UTF-16 (always on this platform); otherwise it would follow the
// double-byte setting.
bool UseWideTextOutput();
// Whether the document font (a number with bit 15 set: the current drawing context's font) draws in a double-byte
// code page. The answer is kept for the last font asked until the current document changes.
bool IsDbcsFont(int16_t font);
// The position after the character of 8-bit text at pos. Mode 0 reads one byte; mode > 0, or mode < 0 with a
// double-byte font, reads a lead byte of the font's code page with its trail byte (a NUL is never taken as a trail
// byte). The character's code (a two-byte character: lead byte + 256 x trail byte) goes to code when given.
int NextCharPos(const char* text, int pos, int16_t font, int16_t* code, int mode);
// The characters of the first n bytes as 16-bit codes, NUL-terminated; null (count 0) when memory runs out.
std::unique_ptr<uint16_t[]> SplitTextCharCodes(const char* text, int n, int16_t font, int& count, int doubleByte);
int16_t GetMidiTextFont();

bool IsSymbolFontName(const char* name);
// Whether the face is one of the program's music fonts: a music-font family it knows, or a face on the list of
// symbol fonts.
bool IsMusicFontName(const char* name);
bool IsSymbolFont(int16_t font);
// The symbol-font list file in the configuration folder, bound once for the run.
kvLib::kvFile& OpenSymbolFontListFile();
void LoadSymbolFontList();
void ClearSymbolFontCache();
// The list of symbol fonts read again from its file, as the user may have edited it.
void ReloadTextEncodingTables();
bool CreateDefaultSymbolFontFile();
void ResetSymbolFontList();
// A first start has no list of its own: it gets the default list, as the reset writes it.
// A list kept, even empty, stays.
void CreateSymbolFontListIfMissing();

// Gives the font the new encoding word when it has the old one: its references move to the font of the same name
// with the new word (added above the largest number in use when there is none), the font takes the new word and
// every reference of that other font, and the other font goes. The font keeps its number and name. True when the
// font changed; false when the words are equal, the font has another word or no number is free. Undoable within the
// caller's edit.
bool ChangeFontEncoding(uint16_t newEncoding, uint16_t oldEncoding, int16_t font);
// Marks the Mac Roman fonts that the symbol-font list names as Mac symbol fonts; true when one was re-marked. With
// report, a Mac symbol font the list does not name sets unlistedSeen (otherwise left as it is) and the list is read
// again at its next use. With ownEdit the marks make one undoable edit.
bool MarkSymbolFonts(bool report, bool ownEdit, bool& unlistedSeen);
// In one undoable edit, every Mac font takes the mark the symbol-font list gives it (symbol font or Mac Roman); the
// score views are redrawn when a font changed. The fonts' texts stay as they are.
void FixSymbolFontEncodings();
// A Mac font whose mark disagrees with the symbol-font list, with the mark it should have.
struct FontRemark {
    int16_t font;
    uint16_t newEncoding, oldEncoding;
};
// Every such font of the current part, in font-number order.
std::vector<FontRemark> SymbolFontRemarks();
// The font takes its mark (ChangeFontEncoding); whether it changed.
bool ApplyFontRemark(const FontRemark& remark);

// The conversion options that the program keeps are in Mensor/File/TextConversionOptions.h, where the file readers
// read them too. Set while the texts of a whole document are converted:
bool IsConvertingText();
void SetConvertingText(bool converting);
