#pragma once
// The font numbering of a document as a whole: which font numbers are in use (the records, the option fonts, the
// stem connections and the texts), records created for numbers that are used but unnamed, and font-name records
// that name the same face merged while those nobody uses go.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Sets the bit of every font number in use, growing the set.
void MarkFontsInUse(BitVector& fonts);
// The default fonts of the font kinds, the fonts of the five symbols texts insert inline and the own fonts of the
// clefs drawn from a character.
void MarkOptionFonts(BitVector& fonts);
// Every such option font of number from takes number to; whether any did.
bool ReplaceOptionFontNumber(int16_t from, int16_t to);
// The fonts the texts of the document name.
void MarkTextFonts(BitVector& fonts);
// The walk's visitor that marks the font of every style run of each text it is given.
class MarkFontsInUseData : public TextChunkBaseClass {
public:
    explicit MarkFontsInUseData(BitVector& fonts);
    void ProcessText(int16_t tag, int16_t number) override;

private:
    BitVector& fonts;
};

// The walk's visitor that reads every text it is given through the caret interpreter from its tag's default font,
// so that the fonts the texts name by face have their records; it changes nothing itself.
class TextChunkLoadData : public TextChunkBaseClass {
public:
    void ProcessText(int16_t tag, int16_t number) override;
};

// A find-and-change order over the styled texts: the runs whose font matches find (through findMask) take replace's
// parts that replaceMask names, or have their sizes scaled by numerator / denominator; each text the stream reports
// changed is written back. changed tells whether any was.
class STBF_INFO : public TextChunkBaseClass {
public:
    static constexpr int16_t kReplace = 2, kScale = 4;
    STBF_INFO(int16_t mode, const MENSORFONT& find, const MENSORFONT& findMask, const MENSORFONT& replace,
              const MENSORFONT& replaceMask, int16_t numerator = 1, int16_t denominator = 1);
    void ProcessText(int16_t tag, int16_t number) override;

    MENSORFONT find, replace, findMask, replaceMask;
    int16_t mode;
    int16_t numerator, denominator;
    bool changed = false;
};

// Every text of the eight font-bearing text tags handed to the visitor, in their order, from a fresh parse cache.
void WalkFontTexts(TextChunkBaseClass& visitor);

// A font-name record for every number in use that has none, each its own undoable edit; how many were made.
int CreateMissingFontRecords();

// One font-name record kept by the merge: its number, its name (8-bit, NUL-terminated) and its character set.
#pragma pack(push, 1)
struct DCFONTSTUFF {
    int16_t fontNumber = 0;
    char name[129] = {};
    int16_t charset = 0;
};
#pragma pack(pop)
static_assert(sizeof(DCFONTSTUFF) == 133, "a kept font is 133 bytes");

struct FontMergeCounts {
    int32_t examined = 0;
    int32_t removed = 0;
};
// Records that name the same face with the same character set are merged into the first of them; records of
// fonts nobody uses go. Font 0 stays.
void MergeFontRecords(FontMergeCounts* counts);

// The default fonts of the font kinds that match find (through findMask) take replace's parts that replaceMask
// names; with scaling their sizes are scaled by num / den (both -1: sizes of 0 are filled, 12 points for the kinds
// of text and 24 for the others). The clefs' own fonts take part, and the inserted symbols' fonts and
// effects (their size is their text's). Whether any changed.
bool ReplaceOptionFonts(const MENSORFONT& find, const MENSORFONT& findMask, const MENSORFONT& replace,
                        const MENSORFONT& replaceMask);
bool ScaleOptionFonts(const MENSORFONT& replaceMask, const MENSORFONT& find, const MENSORFONT& replace,
                      const MENSORFONT& findMask, int num, int den);
// The same over the styled texts of the document; every changed text is written back.
bool ReplaceFontInTexts(const MENSORFONT& findMask, const MENSORFONT& find, const MENSORFONT& replace,
                        const MENSORFONT& replaceMask);
bool ScaleFontsInTexts(const MENSORFONT& findMask, const MENSORFONT& find, const MENSORFONT& replace,
                       const MENSORFONT& replaceMask, int num, int den);
// Every use of font number from, in the texts, takes to.
bool ReplaceFontNumberInTexts(int16_t from, int16_t to);
// Every use of font number from takes to: the records, the option fonts, the stem connections drawn in it and the
// texts. The record of from stays. Whether any record, option or text changed.
bool ReplaceFontNumberEverywhere(int16_t from, int16_t to);
// One font changed into another in the records, the option fonts, the shapes (when asked), the stem connections
// and the texts; a missing mask is kWholeFontMask.
bool ChangeFontEverywhere(const MENSORFONT& find, const MENSORFONT& replace, bool includeShapes,
                          const MENSORFONT* findMask, const MENSORFONT* replaceMask);
// The sizes of the fonts that match find scaled by num / den in the same places.
bool ScaleFontsEverywhere(const MENSORFONT& find, bool includeShapes, const MENSORFONT& findMask, int num, int den);
// The lowest font number whose record names the face (without regard to case) with a character set compatible with
// the record's (equal, or either the default set); -1 when there is none.
int16_t FindFontNumberByName(const char* name, const FontNameRecord& record);
// Every font-name record of the default character set takes the character set of the installed face; a record whose
// set so changed and whose face a lower number already names with a compatible set is merged into that number.
void MergeDuplicateFontNames();
// The font numbers after `after` whose records name the same face as the font, one by one; -1 when none is left.
int16_t FindNextFontNumberByName(int16_t font, int16_t after);

// The user picks a face for a font that is not installed: every use of the font takes it and the font's record
// goes. False when the user cancelled.
bool ChooseReplacementFont(int16_t font, HWND parent, int16_t& newNumber);
// The progress dialog of the replacement: the font looked at, and Cancel, which ends the look.
namespace FixMissingFontsProgress {
inline constexpr WORD kTemplate = 129;
inline constexpr int kFontName = 10;
} // namespace FixMissingFontsProgress

// Every text of the document read once, so that the fonts the texts name by face have their records.
void LoadAllTexts();
// Every font whose face is not installed offered for replacement, over the progress dialog; whether any was
// replaced. A replaced music font (font 0) gives the options that follow the music font the new face's values.
bool FixMissingFonts(HWND parent);
// The same as one undoable edit, the views redrawn when a font was replaced.
bool RunFixMissingFonts(HWND parent);
