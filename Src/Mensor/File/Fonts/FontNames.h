#pragma once
// The document's font-name records (OtherTag::FontName, cmper = font number): the face name and character set
// that a MENSORFONT's number stands for. All act on the current document and part.

#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

class ScvString;
class BitVector;

// Encoding word of a font-name record: the class in the high nibble, the value in the low 12 bits.
namespace FontEncoding {
inline constexpr uint16_t ClassMask = 0xF000;
inline constexpr uint16_t ValueMask = 0x0FFF;
inline constexpr uint16_t WindowsCharset = 0x2000; // the value is a Windows character set
inline constexpr uint16_t OtherPlatformScript = 0x1000;
inline constexpr uint16_t Default = 0x2001; // the default character set: new records
// Scripts of the other platform.
inline constexpr uint16_t smRoman = 0;
inline constexpr uint16_t smUninterp = 32;
inline constexpr uint16_t smUninterpMensor = 0x0FFF;
} // namespace FontEncoding

// Pitch-and-family values of the record.
namespace FontFamily {
inline constexpr int16_t Any = 0;
inline constexpr int16_t Serif = 16;
inline constexpr int16_t SansSerif = 32;
inline constexpr int16_t Decorative = 80;
// Set when the character set came from the device: by its pitch flag.
inline constexpr int16_t DevicePitchSet = 2;
inline constexpr int16_t DevicePitchClear = 1;
} // namespace FontFamily

int EncodingToCharset(uint16_t encoding);
uint16_t MakeEncoding(int charset);
bool EncodingsCompatible(uint16_t a, uint16_t b);

// Incident 0 of a font-name record; the face name follows from incident 1.
struct FontNameRecord {
    uint16_t encoding = FontEncoding::Default;
    int16_t pitchFamily = FontFamily::Any;
    int16_t words[4] = {};

    uint16_t GetEncoding() const { return encoding; }
    void SetEncoding(uint16_t value) { encoding = value; }
    uint16_t GetEncodingClass() const { return encoding & FontEncoding::ClassMask; }
    uint16_t GetEncodingValue() const { return encoding & FontEncoding::ValueMask; }
    void SetEncodingValue(uint16_t value) {
        encoding = static_cast<uint16_t>(GetEncodingClass() | (value & FontEncoding::ValueMask));
    }
    void SwapBytes();
    // A record of the default character set takes the character set and pitch of the installed face and is saved
    // as the font's; whether it changed.
    bool RefreshCharset(int16_t font);
};
static_assert(sizeof(FontNameRecord) == 12, "a font-name record's head is one incident");

// Face names hold at most 96 characters.
inline constexpr int kFontNameLength = 96;
inline constexpr int kFontNameBufferSize = kFontNameLength + 1;
// Font numbers that FontNameToNum hands out stay at or below this.
inline constexpr int16_t kLastNewFontNumber = 255;

bool FontNameExists(int16_t font);
int FontNameRecordCount();
// The largest font number in use; -1 when there is none.
int16_t HighestFontNumber();
// Step font to the next or previous record's number in key order; 0 and false at the end.
bool NextFontNumber(int16_t& font);
bool PreviousFontNumber(int16_t& font);

bool LoadFontNameRecord(FontNameRecord& record, int16_t font);
// Clears the third word, saves incident 0 and drops the drawing layer's fonts made for the number.
bool SaveFontNameRecord(FontNameRecord& record, int16_t font);
bool DeleteFontName(int16_t font);
int LoadFontNameText(int16_t font, ScvString& name);

// With a null buffer, whether the record exists; otherwise whether the stored name is not empty.
bool FontNumToName(int16_t font, char* buffer, int length);
// Incident 0 and, with a buffer, the name in its run-together spelling.
bool LoadFontName(FontNameRecord& record, int16_t font, char* buffer, int length);

// A number from `from` up to kLastNewFontNumber that has no record and stands for no built-in face, so that a new
// face never changes the text of a document relying on the built-in faces; -1 when there is none.
int16_t FirstFreeFontNumber(int16_t from);
// The number (at least from) of the built-in face with that name (without regard to case) while the document has
// no record for it; -1 when there is none.
int16_t UnrecordedBuiltInFontNumber(const char* name, int16_t from);
// The first font number from `from` whose name equals name ignoring letter case; -1 when none.
int16_t FindFontNumber(const char* name, int16_t from);
// The same among records whose encoding is compatible with the record's.
int16_t FindCompatibleFontNumber(const FontNameRecord& record, const char* name, int16_t from);
int CountFontsNamed(const char* name, int16_t* last);

// The number of the name, created when missing (undoable); -1 for an empty name or no free number.
int16_t FontNameToNum(const char* name, int16_t from);
int16_t CompatibleFontNameToNum(const FontNameRecord& record, const char* name, int16_t from);
// The number of the font with that name (without regard to case) and exactly the record's encoding word; -1 when
// there is none.
int16_t FindFontWithEncoding(const FontNameRecord& record, const char* name);
// The number of the font with that name (without regard to case) and exactly the record's encoding word; else the
// record and the name added under the first free number from candidate up to kLastNewFontNumber, in one undoable
// edit. -1 for an empty name or when no number is free.
int16_t FindOrAddFont(const FontNameRecord& record, const char* name, int16_t candidate);
bool CreateFontName(int16_t font, const char* name);
bool RewriteFontName(FontNameRecord& record, int16_t font, const char* name);
// For a record of the default character set: the character set the screen device gives the font.
bool DetectCharset(FontNameRecord& record, int16_t font);
// A record for a font number that has none, named after its number (undoable).
bool EnsureFontName(int16_t font);
// After a document is read: every font-name record of the default character set takes the character set the
// device gives its face; changed tells whether a record was rewritten. The text conversions that convert and ask
// stand for belong to the text engine's encoding conversion.
void CheckDocumentFonts(bool convert, bool ask, bool& changed);

// "Face [script ]size effects", each part cut to what fits; the length.
int FontDescriptionText(const MENSORFONT& font, char* buffer, int length, bool withSize, bool withEffects);
// For a set of descriptions: agree says which of font (bit 0), size (bit 1) and effects (bit 2) all agree; the
// others show their "various" texts.
inline constexpr int kAgreeFont = 0;
inline constexpr int kAgreeSize = 1;
inline constexpr int kAgreeEffects = 2;
int FontDescriptionText(const MENSORFONT& font, const BitVector& agree, char* buffer, int length, bool withSize,
                        bool withEffects);

// The kind of a face's font file: kFontFileType1, kFontFileTrueType, kFontFileOpenType, or 0.
inline constexpr int kFontFileType1 = 1;
inline constexpr int kFontFileTrueType = 4;
inline constexpr int kFontFileOpenType = 8;
int FontFileKind(const char* face);
