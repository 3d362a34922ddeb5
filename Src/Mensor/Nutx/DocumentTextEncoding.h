#pragma once
// The texts of a whole document re-encoded in one undoable edit: from the other platform's code page to this one's,
// from 8-bit text to UTF-16, or back for single texts. Every kind of text is counted as found, converted and cut,
// and the counts can be shown in the results dialog. A failed conversion anywhere rolls the whole edit back.

#include "Mensor/Nutx/TextEncoding.h"

#include <cstdint>
#include <map>

class SCOREFILEHEADER;
class STYLED_TEXT_STREAM;

// The kinds of text that a conversion counts; their names are the results dialog's rows.
namespace EncodeTextKind {
inline constexpr int Accidentals = 0;
inline constexpr int DrumLibraryNames = 4;
inline constexpr int FileInfoInitials = 5;
inline constexpr int FileInfoStrings = 6;
inline constexpr int RouteNames = 11;
inline constexpr int LyricsChorus = 13;
inline constexpr int LyricsSection = 14;
inline constexpr int LyricsVerse = 15;
inline constexpr int MarkingCategoryName = 16;
inline constexpr int SmartShapeText = 23;
inline constexpr int StaffListNames = 24;
inline constexpr int TextBlocks = 26;
inline constexpr int TextExpressions = 27;
inline constexpr int TextRepeats = 28;
inline constexpr int TrackStaffNames = 30;
inline constexpr int Count = 32;
} // namespace EncodeTextKind

// The name of a kind as the results dialog shows it; empty for the last kind.
const char* EncodeTextKindName(int kind);

// The visitor of a walk over the stored texts of a tag.
class TextChunkBaseClass {
public:
    virtual ~TextChunkBaseClass() = default;
    virtual void ProcessText(int16_t tag, int16_t number) = 0;
    // ProcessText for every stored text of the tag in increasing number.
    void ForEachTextNumber(int16_t tag);
};

// Visits every stored text of the tag in number order.
void WalkTextChunks(int16_t tag, TextChunkBaseClass& visitor);

class ENCODETEXT_DATA : public TextChunkBaseClass {
public:
    // The kinds enabled are those whose texts a document of this layout version still holds in the old form.
    explicit ENCODETEXT_DATA(uint32_t dataVersion);
    ENCODETEXT_DATA();
    void ProcessText(int16_t tag, int16_t number) override;

    // The counts of one kind: the visit of a text, its result's length check against a field and its change.
    void Count(int kind, bool changed, bool overflowed);

    int32_t found[EncodeTextKind::Count] = {};
    int32_t converted[EncodeTextKind::Count] = {};
    int32_t overflows[EncodeTextKind::Count] = {};
    int32_t enabled[EncodeTextKind::Count] = {};
    int32_t sourceKind = TextKindFromFont;
    uint8_t apply = 1;
    // -1 this platform's 8-bit text as each font says, 1 the other platform's, 2 UTF-16.
    int32_t targetKind = TextKindFromFont;
    // File-information insert token: the font of the first insert run that showed it.
    std::map<int16_t, int16_t> insertFonts;
    uint8_t partNameIsBlock = 0;
    int16_t partNameTextNumber = 0;
};

inline constexpr int32_t kTargetUnicode = 2;

// The whole conversion; false when the other platform's code page is missing or a conversion failed (then, with
// apply on, every change is rolled back and message 9672 is shown).
bool ConvertDocumentText(int32_t sourceKind, SCOREFILEHEADER& header, ENCODETEXT_DATA& data);
// With the target given and apply on; a success turns this platform's kind into the other's and back.
int32_t ConvertDocumentTextFrom(int32_t sourceKind, SCOREFILEHEADER& header, int32_t targetKind, uint32_t dataVersion);
// After a file is read: converts when the option to convert on open is on and the kind is not this platform's.
int32_t ConvertOpenedDocumentText(int32_t sourceKind, SCOREFILEHEADER& header, uint32_t dataVersion);
// Whether the texts of a file of a data version read differently as the other platform's (TextConversionCount);
// changes nothing.
int32_t CountTextsNeedingConversion(SCOREFILEHEADER& header, uint32_t dataVersion);
// The command: the texts of the current document read as the other platform's and converted to this one's.
void ConvertDocumentEncoding();
// In one undoable edit, every Mac font takes the mark the symbol-font list gives it, and the runs of the texts set
// in a font whose stored characters thereby read in another code page are converted with it, so that they show the
// same characters; the score views are redrawn when a font changed.
void ConvertFontEncodings();

// The stream's style runs converted one by one into out (which takes the stream's mode and settings as the target
// needs). Inserts stay inserts in every text: written out as the text they show, a block that staves, groups or
// expressions use would lose them. Throws CharEncodeException when a run fails.
void ReencodeStyledText(const STYLED_TEXT_STREAM& stream, ENCODETEXT_DATA& data, STYLED_TEXT_STREAM& out);

// The results dialog; the program registers it at start-up.
using ConversionResultsShower = void (*)(const ENCODETEXT_DATA& data);
ConversionResultsShower SetConversionResultsShower(ConversionResultsShower shower);
void ShowConversionResultsDialog(const ENCODETEXT_DATA& data);
