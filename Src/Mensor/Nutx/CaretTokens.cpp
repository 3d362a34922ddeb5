/*
 * Holds the table of caret command words and translates between their two-letter tokens and
 * one-byte binary codes. Two indexes are built from the table at compile time: one finds a row by
 * token or by binary code, the other by the first two letters written in a text. The second reads
 * the first, so their order matters. The functions at the end answer through these indexes and
 * keep no state. A new word starts as a row in the table, and the indexes follow by themselves.
 */
#include "Mensor/Nutx/CaretTokens.h"

#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Util/ProgramStringIds.h"

#include <iterator>

namespace {
using A = CaretArgument;
} // namespace

// Template ids are the program strings of the builders (0: the word is not written by them); every word also has its
// template here.
constexpr CaretWord kCaretWordList[] = {
    {"font", tts_font, 0x85, ProgramString::CaretFontTemplate, "^font(%s,%u)", A::Font},
    {"fontTxt", tts_fontTxt, 0xA4, ProgramString::CaretTextFontTemplate, "^fontTxt(%s,%u)", A::Font},
    {"fontMus", tts_fontMus, 0xA5, ProgramString::CaretMusicFontTemplate, "^fontMus(%s,%u)", A::Font},
    {"fontNum", tts_fontNum, 0xA6, ProgramString::CaretNumberFontTemplate, "^fontNum(%s,%u)", A::Font},
    {"size", tts_size, 0x86, ProgramString::CaretSizeTemplate, "^size(%d)", A::Size},
    {"nfx", tts_nfx, 0x84, ProgramString::CaretEffectBitsTemplate, "^nfx(%u)", A::Unsigned},
    {"efx", tts_efx, 0, ProgramString::CaretEffectsTemplate, "^efx(%s)", A::EffectName},
    {"color", tts_color, 0x82, 0, "^color(%u %u %u)", A::Color},
    {"tracking", tts_tracking, 0x88, 0, "^tracking(%ld)", A::Signed32},
    {"baseline", tts_baseline, 0x81, ProgramString::CaretBaselineTemplate, "^baseline(%ld)", A::Signed32},
    {"superscript", tts_superscript, 0x87, 0, "^superscript(%ld)", A::Signed32},
    {"url", tts_url, 0xA8, 0, "^url(%d)", A::Signed16},
    {"date", tti_date, 0x8C, 0, "^date(%d)", A::DateFormat},
    {"fdate", tti_fdate, 0x8D, 0, "^fdate(%d)", A::DateFormat},
    {"time", tti_time, 0x98, 0, "^time(%d)", A::TimeFlag},
    {"page", tti_page, 0x95, 0, "^page(%d)", A::PageOrStaff},
    {"totpages", tti_totpages, 0x9A, 0, "^totpages()", A::None},
    {"perftime", tti_perftime, 0x9B, 0, "^perftime(%d)", A::TimeFormat},
    {"filename", tti_filename, 0x91, 0, "^filename()", A::None},
    {"title", tti_title, 0x99, 0, "^title()", A::None},
    {"subtitle", tti_subTitle, 0xA3, 0, "^subtitle()", A::None},
    {"composer", tti_composer, 0x8A, 0, "^composer()", A::None},
    {"arranger", tti_arranger, 0xA2, 0, "^arranger()", A::None},
    {"lyricist", tti_lyricist, 0xA1, 0, "^lyricist()", A::None},
    {"copyright", tti_copyright, 0x8B, 0, "^copyright()", A::None},
    {"description", tti_description, 0x90, 0, "^description()", A::None},
    {"staffname", tti_staffname, 0x97, 0, "^staffname()", A::PageOrStaff},
    {"abrvstaffname", tti_abrvstaffname, 0x89, 0, "^abrvstaffname()", A::PageOrStaff},
    {"partname", tti_partname, 0xA0, 0, "^partname()", A::None},
    {"sharp", tti_sharp, 0x96, 0, "^sharp()", A::None},
    {"flat", tti_flat, 0x92, 0, "^flat()", A::None},
    {"natural", tti_natural, 0x94, 0, "^natural()", A::None},
    {"dbsharp", tti_dbsharp, 0x8F, 0, "^dbsharp()", A::None},
    {"dbflat", tti_dbflat, 0x8E, 0, "^dbflat()", A::None},
    {"cprsym", tti_cprsym, 0x9C, 0, "^cprsym()", A::None},
    {"value", tti_value, 0x9D, 0, "^value()", A::None},
    {"control", tti_control, 0x9E, 0, "^control()", A::None},
    {"pass", tti_pass, 0x9F, 0, "^pass()", A::None},
    {"rehearsal", tti_exprRehearsalMark, 0xA7, 0, "^rehearsal()", A::None},
};
// A row added or removed without changing kCaretWordCount stops the build here.
static_assert(std::size(kCaretWordList) == kCaretWordCount);

const CaretWord* CaretWords(int& count) {
    count = static_cast<int>(std::size(kCaretWordList));
    return kCaretWordList;
}

namespace {

// The one token with a binary code and no command word.
constexpr uint16_t kGpBinaryCode = 0x93;

constexpr bool IsTokenLetter(unsigned letter) {
    return letter >= 'a' && letter <= 'z';
}

constexpr CaretWordIndex MakeWordIndex() {
    CaretWordIndex index{};
    // Empty cells need a mark of their own, because 0 is a real position: that of "font", the
    // first row.
    for (auto& row : index.byLetters)
        for (uint8_t& cell : row)
            cell = kNoCaretWord;
    for (uint8_t& cell : index.byCode)
        cell = kNoCaretWord;
    for (size_t i = 0; i < std::size(kCaretWordList); ++i) {
        // A token holds its first letter in the high byte and its second in the low one, so
        // 'a','b' is 0x6162 and belongs in byLetters[0][1].
        const unsigned first = kCaretWordList[i].token >> 8, second = kCaretWordList[i].token & 0xFF;
        // The index is a constexpr variable, so reaching this throw is a compile error and not an
        // exception at run time. It also keeps the subscripts below within the table.
        if (!IsTokenLetter(first) || !IsTokenLetter(second))
            throw "a command word's token is two lower-case letters";
        // Two rows with the same token would share this cell and the later one would win, so
        // tokens must differ.
        index.byLetters[first - 'a'][second - 'a'] = static_cast<uint8_t>(i);
        // Code 0 means that the word has no binary form, as with efx; subtracting the first code
        // from it would give a subscript outside the table.
        if (kCaretWordList[i].binaryCode != 0)
            index.byCode[kCaretWordList[i].binaryCode - kFirstBinaryCaretCode] = static_cast<uint8_t>(i);
    }
    return index;
}

} // namespace

constexpr CaretWordIndex kCaretWordIndex = MakeWordIndex();

namespace {

// Every unit that DecodeCaret compares a unit after the second with, and NUL: a pair whose token is the same
// whichever of them fills the rest of the command is decided by the pair alone.
constexpr char16_t kDecidingUnits[] = u"lmnpfsgrtbIMNTi";

// Tries each pair of letters as the start of a command and keeps the word only if the units after
// it cannot change the answer. The pair "fo" opens font, fontTxt, fontMus and fontNum, so two
// letters cannot tell these apart. A pair left without a word costs only speed:
// ApplyCaretCommandWithin then decodes the whole command.
constexpr CaretLetterPairWords MakeLetterPairWords() {
    CaretLetterPairWords pairs{};
    for (int first = 0; first < kCaretFirstLetters; ++first)
        for (int second = 0; second < kCaretWordLetters; ++second) {
            // The units after the pair start as NUL, which gives the token that the other fillings
            // are compared with.
            char16_t text[8] = {u'^', static_cast<char16_t>('a' + first), static_cast<char16_t>('a' + second)};
            const CaretToken token = DecodeCaret(text);
            bool decided = true;
            // The literal's closing NUL takes part in the loop too. A unit newly compared in
            // DecodeCaret must be added to the literal, or a pair could pass as decided when it is
            // not.
            for (const char16_t unit : kDecidingUnits) {
                // The last unit stays NUL, so the text is terminated under every filling.
                for (int i = 3; i < 7; ++i)
                    text[i] = unit;
                decided = decided && DecodeCaret(text) == token;
            }
            // The subtraction wraps for anything below 'a': a token of 0 gives a huge number,
            // fails the range test and ends as no word.
            const unsigned high = (token >> 8) - 'a', low = (token & 0xFF) - 'a';
            pairs.position[first][second] = decided && high < kCaretWordLetters && low < kCaretWordLetters
                                                ? kCaretWordIndex.byLetters[high][low]
                                                : kNoCaretWord;
        }
    return pairs;
}

} // namespace

constexpr CaretLetterPairWords kCaretLetterPairWords = MakeLetterPairWords();

// ttr_gp is not a word token, although it has a binary code.
bool IsCaretWordToken(CaretToken token) {
    return FindCaretWord(token) != nullptr;
}

CaretToken BinaryCodeToToken(uint16_t code) {
    if (code == kGpBinaryCode)
        return ttr_gp;
    // Anything outside the range of codes comes back unchanged, so a caller may pass a token that
    // is already translated. 0x86 gives tts_size, and tts_size gives itself.
    if (code < kFirstBinaryCaretCode || code > kLastBinaryCaretCode)
        return code;
    const CaretWord* word = CaretWordAt(kCaretWordIndex.byCode[code - kFirstBinaryCaretCode]);
    // A code within the range that no row uses is also answered as it came.
    return word ? word->token : code;
}

uint16_t TokenToBinaryCode(CaretToken token) {
    if (token == ttr_gp)
        return kGpBinaryCode;
    const CaretWord* word = FindCaretWord(token);
    // A word without a binary code answers its own token, as tts_efx does, so the result is a
    // binary code only if it differs from the token.
    return word && word->binaryCode != 0 ? word->binaryCode : token;
}

int32_t FontCategoryOfToken(CaretToken token) {
    // A command word's token is its own: only binary codes are looked up.
    switch (token <= kLastBinaryCaretCode ? BinaryCodeToToken(token) : token) {
    case tts_fontTxt:
        return 1;
    case tts_fontMus:
        return 2;
    case tts_fontNum:
        return 3;
    // The plain font word has category 0, like every token that is not a font command.
    default:
        return 0;
    }
}

bool IsDocumentTextInsert(CaretToken token) {
    // Takes a token or a binary code: 0x99 and tti_title both answer true. Inserts such as page,
    // date and filename answer false, and so does a new word until it is listed here.
    switch (BinaryCodeToToken(token)) {
    case tti_title:
    case tti_subTitle:
    case tti_composer:
    case tti_arranger:
    case tti_lyricist:
    case tti_copyright:
    case tti_description:
    case tti_staffname:
    case tti_abrvstaffname:
    case tti_partname:
        return true;
    default:
        return false;
    }
}
