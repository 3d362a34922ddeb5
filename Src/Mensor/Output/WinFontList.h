#pragma once
// Realised faces: each document font (face name, effects) is realised once at its design size, its widths and
// kerning pairs taken there in design units and scaled linearly to any size.

#include "Mensor/Output/ContextFontState.h"
#include "Platform/Win32/FontTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GdiFace;
class EGraphicsContext;

struct KERNINGPAIR {
    uint16_t first;
    uint16_t second;
    int32_t amount;
};

class KerningTable {
public:
    void Load(const GdiFace& face);
    void Clear() { pairs.clear(); }
    int32_t Lookup(uint32_t first, uint32_t second) const;
    int32_t Count() const { return static_cast<int32_t>(pairs.size()); }

private:
    std::vector<KERNINGPAIR> pairs;
    std::vector<bool> firsts = std::vector<bool>(65536), seconds = std::vector<bool>(65536);
};

struct WidthCache {
    int32_t widths8[256] = {};
    int32_t widthsW[256] = {};
};

struct WINFONTHEAD {
    int16_t dpiX = 0, dpiY = 0;
    std::string faceName; // as asked
    uint16_t efx = 0;
    // The character sets the face serves (-1: an unused slot); the first is the one it was realised for.
    int16_t charsets[4] = {-1, -1, -1, -1};
    int16_t pitchFamily = 0;
    std::string postScriptName; // of the face's 'name' table, looked up on first use
    std::shared_ptr<GdiFace> face;
    int32_t designHeight = 0; // units per em: one device pixel per design unit
    int32_t emHeight = 0;     // 1/100 point at the vertical resolution
    int32_t ascent = 0, descent = 0, lineGap = 0;
    WidthCache widths;
    KerningTable kerning;
    int32_t codePage = 0;
    bool doubleByte = false;
    bool listedFont = false;
    int32_t annotationIndex = -1;

    // Stores the set in the first unused slot; nothing when every slot is used.
    void AddCharset(int16_t set);
    // Whether a used slot holds the set, or either is DEFAULT_CHARSET.
    bool ServesCharset(int16_t set) const;
};

class WinFontList {
public:
    // The face entry for a font, realised when needed; -1 when no face can be had.
    int32_t Realize(int16_t font, uint16_t efx, int16_t dpiX, int16_t dpiY);
    const WINFONTHEAD* Get(int32_t index) const;
    void Clear() { faces.clear(); }

private:
    std::vector<WINFONTHEAD> faces;
};

WinFontList& GetWinFontList();

// Realises the state's font on the screen/printer context and stores metrics, face and code page in it.
void RealizeCurrentFont(ContextFontState& state, EGraphicsContext& context);
bool IsFontRealized(const ContextFontState& state);
// The advance of a character in device units of the face at its design size.
int32_t FaceCharWidth(const ContextFontState& state, int32_t character, bool wide);
// The advance of a character and the kerning of a pair in device units at the state's scaled size, as the
// screen/printer context places its glyphs (design units x the size in 1/100 point / the face's em height).
float DeviceAdvance(const ContextFontState& state, int32_t character, bool wide);
float DeviceKerning(const ContextFontState& state, uint32_t first, uint32_t second);
// The glyph and the face for drawing a character of the state's font.
const WINFONTHEAD* FaceOf(const ContextFontState& state);
uint32_t CharToCodePoint(const ContextFontState& state, int32_t character, bool wide);
int32_t ScaleFontMetric(int32_t value, int32_t emHeight);
int32_t CodePageOfFont(int16_t font);
bool IsDoubleByteFont(int16_t font);
bool GetPostScriptFontName(char* buffer, int32_t size);
// PostScript font names and their buffers hold at most 100 characters.
inline constexpr int32_t kPostScriptNameSize = 101;
// The decorative family of a pitch-and-family value (its high four bits).
inline constexpr int16_t DecorativeFamily = 0x50;

// What the font layer asks of the PostScript output when a font changes there: that the face be included or
// downloaded, that the pair of names be logged for the document, and that the font change be written. The
// PostScript context implements it.
class PostScriptFontOutput {
public:
    virtual ~PostScriptFontOutput() = default;
    // Whether fonts are handled for PostScript: a PostScript job is writing.
    virtual bool IsPostScriptFontHandlingActive() = 0;
    // Downloads the face selected in the measuring context, or announces it; false when it is not in the output.
    virtual bool IncludeFont(const char* postScriptName) = 0;
    virtual void RecordFontName(const char* postScriptName, const char* faceName) = 0;
    virtual void WriteFontChange(const char* reencodedName, const char* postScriptName, float size, bool reencode) = 0;
};

// The font change on a PostScript output for the state's realised font: the face included, the names logged,
// and the change written at the size in device units (horizontal resolution x size / 72). The flag asks for the
// re-encoded (ANSI) form of the face.
void SelectPostScriptFont(ContextFontState& state, PostScriptFontOutput& output, int16_t font, float size, uint16_t efx,
                          bool flag);
// The name of the re-encoded form of a PostScript font: the name and "ScvANSI". A name that does not fit, or
// leaves fewer than 8 bytes for the suffix, is reported and not copied or not suffixed.
void MakeReencodedFontName(char* buffer, int32_t size, const char* name);
// The PostScript name of the state's realised face; false when nothing is realised or the face has none.
bool GetPostScriptFontNameOf(const ContextFontState& state, char* buffer, int32_t size);
// The script name of a font of a non-western character set, as 8-bit text of at most size - 1 bytes; false for
// ANSI, DEFAULT and SYMBOL fonts and when the face has no such script.
bool ScriptNameOfFont(int16_t font, char* buffer, int32_t size);
// The encoding word of a font chosen in a font dialog: 0x2000 | (character set & 0xFFF).
uint16_t FontEncodingWord(const LOGFONTW& font);

// A document's font numbers may name other faces now (-1: any document): every context realises its font again.
void ForgetDocumentFonts(int16_t document);
// The font-name encoding (0x2000 | character set) of the current context's font; false when nothing is realised.
bool GetCurrentFontCharset(uint16_t* encoding, bool* pitchFlag);
