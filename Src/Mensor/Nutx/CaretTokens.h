#pragma once
// The identities of caret commands: two ASCII letters for a command word (first letter in the high byte), the
// text tag for a text-kind word, the code unit itself for a binary command, 0 for no command.

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/CaretBinaryCodes.h"

#include <cstdint>

using CaretToken = uint16_t;

constexpr CaretToken CaretLetters(char first, char second) {
    return static_cast<CaretToken>(static_cast<uint8_t>(first) << 8 | static_cast<uint8_t>(second));
}

// Style commands.
constexpr CaretToken tts_font = CaretLetters('f', 'o');
constexpr CaretToken tts_fontTxt = CaretLetters('t', 'x');
constexpr CaretToken tts_fontMus = CaretLetters('m', 'u');
constexpr CaretToken tts_fontNum = CaretLetters('n', 'u');
constexpr CaretToken tts_size = CaretLetters('s', 'i');
constexpr CaretToken tts_nfx = CaretLetters('n', 'x');
constexpr CaretToken tts_efx = CaretLetters('e', 'f');
constexpr CaretToken tts_color = CaretLetters('c', 'o');
constexpr CaretToken tts_tracking = CaretLetters('t', 'r');
constexpr CaretToken tts_baseline = CaretLetters('b', 'a');
constexpr CaretToken tts_superscript = CaretLetters('s', 'u');
constexpr CaretToken tts_url = CaretLetters('u', 'r');

// Inserts.
constexpr CaretToken tti_date = CaretLetters('d', 'a');
constexpr CaretToken tti_fdate = CaretLetters('d', 'e');
constexpr CaretToken tti_time = CaretLetters('t', 'i');
constexpr CaretToken tti_page = CaretLetters('p', 'a');
constexpr CaretToken tti_totpages = CaretLetters('t', 'p');
constexpr CaretToken tti_perftime = CaretLetters('p', 't');
constexpr CaretToken tti_filename = CaretLetters('f', 'i');
constexpr CaretToken tti_title = CaretLetters('t', 'l');
constexpr CaretToken tti_subTitle = CaretLetters('s', 'b');
constexpr CaretToken tti_composer = CaretLetters('c', 'm');
constexpr CaretToken tti_arranger = CaretLetters('a', 'r');
constexpr CaretToken tti_lyricist = CaretLetters('l', 's');
constexpr CaretToken tti_copyright = CaretLetters('c', 'p');
constexpr CaretToken tti_description = CaretLetters('d', 'c');
constexpr CaretToken tti_staffname = CaretLetters('s', 't');
constexpr CaretToken tti_abrvstaffname = CaretLetters('a', 's');
constexpr CaretToken tti_partname = CaretLetters('p', 'n');
constexpr CaretToken tti_sharp = CaretLetters('s', 'h');
constexpr CaretToken tti_flat = CaretLetters('f', 'l');
constexpr CaretToken tti_natural = CaretLetters('n', 'a');
constexpr CaretToken tti_dbsharp = CaretLetters('d', 's');
constexpr CaretToken tti_dbflat = CaretLetters('d', 'f');
constexpr CaretToken tti_cprsym = CaretLetters('c', 'y');
constexpr CaretToken tti_value = CaretLetters('i', 'v');
constexpr CaretToken tti_control = CaretLetters('i', 'c');
constexpr CaretToken tti_pass = CaretLetters('i', 'p');
constexpr CaretToken tti_exprRehearsalMark = CaretLetters('i', 'r');

// Text kinds: the text tags of their records.
constexpr CaretToken ttp_verse = TextTag::Verse;
constexpr CaretToken ttp_chorus = TextTag::Chorus;
constexpr CaretToken ttp_section = TextTag::Section;
constexpr CaretToken ttp_block = TextTag::Block;
constexpr CaretToken ttp_smartshape = TextTag::SmartShape;
constexpr CaretToken ttp_expression = TextTag::Expression;
constexpr CaretToken ttp_fileInfo = TextTag::FileInfo;
constexpr CaretToken ttp_bookmark = TextTag::Bookmark;
constexpr CaretToken ttp_repeat = TextTag::Repeat;

// Words of the text transport format, and three tokens without a command word.
constexpr CaretToken ttx_end = CaretLetters('e', 'n');
constexpr CaretToken ttx_lyrics = CaretLetters('l', 'y');
constexpr CaretToken ttx_text = CaretLetters('t', 'e');
constexpr CaretToken ttx_ext = CaretLetters('x', 't');
constexpr CaretToken ttr_gr = CaretLetters('g', 'r');
constexpr CaretToken ttr_gp = CaretLetters('g', 'p');
constexpr CaretToken ttr_sp = CaretLetters('s', 'p');

// The unit that starts every command; doubled it is a literal caret.
constexpr uint32_t kCaret = '^';

constexpr uint16_t kBinaryTimeFlagOff = 1; // the time digit that turns the flag off

// How a command word's argument list is read.
enum class CaretArgument : uint8_t {
    None,
    Font,
    Size,
    Unsigned,
    EffectName,
    Color,
    Signed32,
    Signed16,
    PageOrStaff,
    DateFormat,
    TimeFlag,
    TimeFormat,
};

// One of the command words: the word after the caret, its token, its binary code (0: none), the program string
// that holds its writing template (0: not written by the builders), its writing template as the command table
// gives it (a printf format of its value, "^title()" for a word without one) and its argument.
struct CaretWord {
    const char* word;
    CaretToken token;
    uint16_t binaryCode;
    uint16_t templateId;
    const char* format;
    CaretArgument argument;
};

// The 39 command words.
constexpr int kCaretWordCount = 39;
const CaretWord* CaretWords(int& count);

// Positions in the command words by token: every command word's token is two lower-case letters, and the index
// keeps to them, small enough to stay cached.
constexpr int kCaretWordLetters = 'z' - 'a' + 1;
constexpr uint8_t kNoCaretWord = 0xFF;
struct CaretWordIndex {
    uint8_t byLetters[kCaretWordLetters][kCaretWordLetters];
    uint8_t byCode[kLastBinaryCaretCode - kFirstBinaryCaretCode + 1];
};
extern const CaretWordIndex kCaretWordIndex;
extern const CaretWord kCaretWordList[];

inline const CaretWord* CaretWordAt(uint8_t position) {
    return position == kNoCaretWord ? nullptr : &kCaretWordList[position];
}
// Inline, as every command read looks its word up.
inline const CaretWord* FindCaretWord(CaretToken token) {
    const unsigned first = (token >> 8) - 'a', second = (token & 0xFF) - 'a';
    if (first >= kCaretWordLetters || second >= kCaretWordLetters)
        return nullptr;
    return CaretWordAt(kCaretWordIndex.byLetters[first][second]);
}

// The token of a binary code, and the code of a token; anything the table lacks maps to itself.
CaretToken BinaryCodeToToken(uint16_t code);
uint16_t TokenToBinaryCode(CaretToken token);
// 1 text font, 2 music font, 3 number font, 0 for every other token or code.
int32_t FontCategoryOfToken(CaretToken token);
// The ten inserts that show a document text (title ... part name), by token or binary code.
bool IsDocumentTextInsert(CaretToken token);
// One of the 39 command words.
bool IsCaretWordToken(CaretToken token);
