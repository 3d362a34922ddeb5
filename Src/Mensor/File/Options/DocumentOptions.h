#pragma once
// The document options: the program-wide option variables of the current document, and their copies in the
// document's option records (Others tags 15-113 at the option cmper, with the tool values, guides, playback
// settings and view state beside them). Which word of which record holds each option is DocumentOptionTable.def.

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <vector>

// The score's page format: 28 signed 16-bit words, words 0-1 and 2-3 two 32-bit values.
struct ScorePageFormat {
    static constexpr int kWords = 28;
    static constexpr int kFirstShortWord = 4;
    // Word 19: non-zero when the first system has margins of its own (room for a heading); word 25: the staff
    // systems' scaling, a percentage.
    static constexpr int kFirstSystemSwitchWord = 19, kSystemPercentWord = 25;
    int32_t height = 3168;
    int32_t width = 2448;
    int16_t words[kWords - kFirstShortWord] = {100, -144, 144, 144, -144, -144, 144,  144, -144, -80, 0,    -200,
                                               0,   -80,  0,   1,   0,    -144, -463, 144, 0,    100, 1536, 0};
    // Word n (4-27).
    int16_t& Word(int n) { return words[n - kFirstShortWord]; }
};
static_assert(sizeof(ScorePageFormat) == 56);

// The page format of linked parts in its 100-byte file form: the score's 56-byte form, then its own fields.
struct PartsPageFormat {
    static constexpr int kBytes = 100;
    int16_t words[kBytes / 2] = {};
    int16_t& Word(int n) { return words[n]; }
};
static_assert(sizeof(PartsPageFormat) == 100);

// A point of the playback range: a measure and a position in it (MDUR).
struct PlaybackPoint {
    int16_t measure = 0;
    int32_t position = 0;
};

// The playback range of the playback controls. An end measure of 0 or 32767 means "to the end of the piece".
struct PlaybackRange {
    static constexpr int16_t kToTheEnd = 32767;
    PlaybackPoint start{1, 0};
    PlaybackPoint end{kToTheEnd, 0};
    bool toEnd = true;
    int16_t startChoice = 2; // 0, 1 or 2, from the playback settings
    // The end point as the option records hold it (written on saving, applied after loading).
    PlaybackPoint stored{kToTheEnd, 0};
};

// One 10-byte entry of the two tables of the playback module held in option record 62.
struct PlaybackTableEntry {
    int16_t a = 0;
    int16_t b = 0;
    uint8_t bytes[6] = {}; // bytes 4-9
};

// The music-spacing options (option record 108; older documents: 103), 44 bytes in memory.
struct MusicSpacingOptions {
    int32_t method = 2;
    int32_t minimumWidth = 360;
    int32_t maximumWidth = 1800;
    int32_t minimumDistance = 12;
    int32_t tiedDistance = 48;
    uint16_t flags = 0x4863;
    uint8_t useAllotmentTable = 1;
    int32_t referenceDuration = QUARTER;
    int32_t referenceWidth = 84;
    float ratio = 1.618f;
    int32_t graceDistance = 12;
    int16_t allotmentSpace = 84;
    int16_t gracePositioning = 2;
};
static_assert(sizeof(MusicSpacingOptions) == 44);

// The view state of the score (ViewRecord).
struct ScoreViewState {
    static constexpr int16_t kScrollViewMark = static_cast<int16_t>(0xFFF8);
    bool flag = true;
    int16_t firstPosition = 0;
    int16_t secondPosition = -136;
    bool scrollView = false;
    int16_t currentViewPage = 0;
};

// The flag word of the playback-settings record when the document has none.
inline constexpr uint16_t kPlaybackSettingsDefaultFlags = 0x0CB3;

// Playback and movie-window values of the playback-settings record (PlaybackSettings, cmper 0).
struct PlaybackSettingValues {
    int32_t playbackValue = 0;
    int16_t playbackMode = 0; // bits 0-3 of word 4
    int32_t movieWindow[2] = {};
};

// Option records that hold whole blocks, in their file form: (element type, name, elements, tag, data version
// from which the block is read and written, 0 for always).
#define SCV_DOC_OPTION_BLOCKS(X)                                                                                       \
    X(int16_t, fullNamePosition, 6, OtherTag::OptionBlock04, 0)                                                        \
    X(int16_t, multimeasureRest, 12, OtherTag::OptionBlock25, 0)                                                       \
    X(uint8_t, slurConnections, 174, OtherTag::OptionBlock26, 0)                                                       \
    X(uint8_t, stemConnections, 1792, OtherTag::OptionBlock40, kStemConnectionVersion)                                 \
    X(int16_t, smartShapeBlock, 12, OtherTag::OptionBlock52, 0)                                                        \
    X(uint8_t, wordExtension, 54, OtherTag::OptionBlock55, 0)                                                          \
    X(int16_t, defaultTuplet, 15, OtherTag::OptionBlock56, 0)                                                          \
    X(int16_t, abbreviatedNamePosition, 6, OtherTag::OptionBlock66, 0)                                                 \
    X(uint8_t, textAccidentals, 100, OtherTag::OptionBlock78, kStemConnectionVersion)                                  \
    X(uint8_t, groupNamePosition, 6, OtherTag::OptionBlock79, 0)                                                       \
    X(uint8_t, groupAbbreviatedNamePosition, 6, OtherTag::OptionBlock80, 0)                                            \
    X(int16_t, tieSettings1, 24, OtherTag::OptionBlock84, 0)                                                           \
    X(int16_t, tieSettings2, 24, OtherTag::OptionBlock85, 0)                                                           \
    X(int16_t, tieSettings3, 28, OtherTag::OptionBlock86, 0)                                                           \
    X(uint8_t, caretCommands, 24, OtherTag::OptionBlock87, 0)                                                          \
    X(int16_t, gridAndGuides, 58, OtherTag::OptionBlock88, 0)                                                          \
    X(uint8_t, tabSlide, 108, OtherTag::OptionBlock90, 0)                                                              \
    X(uint8_t, glissando, 12, OtherTag::OptionBlock91, 0)                                                              \
    X(ClefDef, clefDefs, kClefCount, OtherTag::OptionBlock95, kNotationStyleVersion)                                   \
    X(uint8_t, bendCurve, 48, OtherTag::OptionBlock98, 0)                                                              \
    X(uint8_t, measureNumbers, 74, OtherTag::OptionBlock99, 0)

// The data versions from which the stem-connection table and text accidentals (0x11000220) and the notation
// styles (0x11000222) are stored.
inline constexpr uint32_t kStemConnectionVersion = 0x11000220;
inline constexpr uint32_t kNotationStyleVersion = 0x11000222;

// Words 42 and 43 of the grid-and-guides block count the positions of the two guide lists.
inline constexpr int kGuideCountWord = 42;
inline constexpr int kGuideLists = 2;
inline constexpr int kMaxGuides = 999;

// Every option variable of the current document. A value-initialised block holds the reset values.
struct DOCOPTIONBLOCK {
#define SCV_DOC_OPTION(type, name, reset, ...) type name = reset;
#define SCV_TOOL_OPTION(type, name, reset, ...) type name = reset;
#define SCV_DOC_OPTION_AT(...)
#define SCV_DOC_OPTION_CONST(...)
#include "Mensor/File/Options/DocumentOptionTable.def"
#undef SCV_DOC_OPTION
#undef SCV_TOOL_OPTION
#undef SCV_DOC_OPTION_AT
#undef SCV_DOC_OPTION_CONST

#define SCV_DOC_OPTION_BLOCK_MEMBER(type, name, count, ...) type name[count] = {};
    SCV_DOC_OPTION_BLOCKS(SCV_DOC_OPTION_BLOCK_MEMBER)
#undef SCV_DOC_OPTION_BLOCK_MEMBER

    ScorePageFormat pageFormat;
    PartsPageFormat partsPageFormat;
    // Spacing values shared by the accidental, clef, key- and time-signature options; words 12 and 13 are the
    // measures' default room before and after their music (kMeasureFrontSpaceWord, kMeasureBackSpaceWord).
    int16_t signature[16] = {24, 0, 24, 0, 12, 24, 12, 24, 12, 0, 0, 0, 36, 0, 24, -12};
    PlaybackRange playbackRange;
    PlaybackTableEntry playbackTables[2][2];
    MusicSpacingOptions musicSpacing;
    ScvUString lyricPunctuation; // empty: the lyrics use their built-in punctuation
    uint8_t toolBlock[48] = {};  // tool values of cmper 9
    std::vector<int32_t> guides[kGuideLists];
    PlaybackSettingValues playbackSettings;
    ScoreViewState viewState;

    DOCOPTIONBLOCK();
};

// The page layout flags word (DOCOPTIONBLOCK::pageLayoutFlags): margin edits keep the margins inside the page; the
// margin scope of the page layout tool in bits 2-3. A new document keeps its margins inside the page.
namespace PageLayoutFlag {
inline constexpr uint16_t KeepMarginsInPage = 0x8000;
inline constexpr uint16_t ScopeMask = 0x000C;
inline constexpr int ScopeShift = 2;
inline constexpr uint16_t NewDocument = KeepMarginsInPage;
} // namespace PageLayoutFlag

// The words of DOCOPTIONBLOCK::signature that hold the measures' default front and back space (MVPU).
inline constexpr int kMeasureFrontSpaceWord = 12;
inline constexpr int kMeasureBackSpaceWord = 13;

// The multimeasure-rest options of a new document: the 24-byte record of new rests.
inline constexpr int16_t kMultimeasureRestDefaults[] = {360, 0, -12, 1, 2, 9, 48, 0, 0, 0, 0, 0};

// The option variables of the current document.
DOCOPTIONBLOCK& GetDocOptions();

// Writes every option variable into the current document's option records; always true.
bool SaveDocumentOptions();
// Resets the option variables, then reads every option record the current document holds.
void LoadDocumentOptions();
// Option T/i:W as the option records store it (the 32-bit pair W, W+1 high word first with wide), made from the
// option variables, and written back into them as LoadDocumentOptions would read it; false when no option variable
// is stored there. Symbol characters are the music characters' (MusicCharacters.h).
bool ReadOptionWord(int16_t tag, int16_t inci, int16_t word, int32_t& value, bool wide = false);
bool WriteOptionWord(int16_t tag, int16_t inci, int16_t word, int32_t value, bool wide = false);
// The parts page format of a new record: the score's page format and the parts' own tail.
void DefaultPartsPageFormat(DOCOPTIONBLOCK& o);
// Gives every option variable its reset value (a new document before any record is read).
void ResetDocumentOptions();
// The view state of the current part (ViewRecord), the reset one when the part has none.
void LoadPartViewSettings();

// Option record numbers: tags 15-113 are the document option blocks, numbered 1-99 by their older tags.
bool IsDocumentOptionTag(int16_t tag);
int16_t DocumentOptionTag(int n);

// Blocks and single incidents at the option cmper.
void SaveOptionBlock(int16_t tag, const void* buffer, int length);
void LoadOptionBlock(int16_t tag, void* buffer, int length);
bool LoadOptionIncident(int16_t tag, int16_t inci, void* buffer);
bool SaveOptionIncident(int16_t tag, int16_t inci, const void* buffer);

// The view state (ViewRecord), its one incident, and its deletion.
void SaveViewState();
void LoadViewState();
void ResetViewState();
bool LoadViewStateRecord(int16_t* words);
bool SaveViewStateRecord(const int16_t* words);
bool DeleteViewState();

// The tool values (ToolSettings, cmpers 9-12) and the guide lists (Guides, cmpers 1 and 2).
void SaveToolValues();
void LoadToolValues();
void ResetToolValues();
void SaveGuides();
void LoadGuides();

// The stored end of playback: a measure of 0 or 32767 turns stop-at-end on and stores the end of the piece (the
// measure after the last; 32767 without measures); any other end turns it off and is stored as it is.
void SetStoredEndPosition(const PlaybackPoint& end);
// The position set to the value that stands for the end of the piece: measure 32767, offset 0.
void ResetPosition(PlaybackPoint& position);
