/*
 * Decides whether a text from the score contains one of the words in a keyword row of the
 * dictionary. MatchKeywordRow cleans a working copy step by step as its flags ask, then tries the
 * row's words until one fits. The caller's text changes only when a hit came with a modifier word,
 * which then replaces it. The turn test is a way out of its own that judges glyphs and uses no
 * row.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Keywords.h"

#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <cstring>

namespace vzp {
namespace {

// The modifier and gradual-word rows are read up to 15 words, the row being matched up to 31.
constexpr int kModifierWords = 15;
constexpr int kRowWords = 31;

// The words of a row, up to the first empty field and at most `most`.
std::vector<std::string> RowWords(const std::vector<std::string>& dictionary, int16_t row, int most) {
    std::vector<std::string> words;
    // Rows count from 1. A row outside the dictionary gives no words and so never matches.
    if (row < 1 || static_cast<size_t>(row) > dictionary.size())
        return words;
    for (const std::string& word : DynString(dictionary[static_cast<size_t>(row - 1)]).Fields()) {
        if (word.empty() || static_cast<int>(words.size()) == most)
            break;
        words.push_back(word);
    }
    return words;
}

void DeleteBytes(DynString& work, const std::vector<std::string>& bytes) {
    for (const std::string& b : bytes)
        work.Search(b, "", SearchFlag::kAll);
}

// Accepts a turn glyph alone, with one accidental on either side, or between two: "T", "#T", "T#"
// and "#T#" pass, "##T" does not.
bool TurnRule(const DynString& work) {
    const int32_t n = work.Length();
    const uint8_t a = work.CharAt(0), b = work.CharAt(1), c = work.CharAt(2);
    if (n == 1)
        return IsTurnGlyph(a);
    if (n == 2)
        return (IsTurnGlyph(a) && IsTurnAccidentalGlyph(b)) || (IsTurnGlyph(b) && IsTurnAccidentalGlyph(a));
    return n == 3 && IsTurnGlyph(b) && IsTurnAccidentalGlyph(a) && IsTurnAccidentalGlyph(c);
}

} // namespace

bool IsTurnGlyph(uint8_t c) {
    return c == 'T' || c == 'd' || c == 'g';
}

bool IsTurnAccidentalGlyph(uint8_t c) {
    // strchr also finds the terminating zero of its string, so a zero byte has to be ruled out
    // first.
    return (c != 0 && std::strchr("#AIN[]abin{", c) != nullptr) || c == 129 || c == 140 || c == 186 || c == 210 ||
           c == 211 || c == 220 || c == 233;
}

bool IsNaturalGlyph(uint8_t c) {
    return c == 'N' || c == 'n' || c == 210 || c == 233;
}

bool IsSharpGlyph(uint8_t c) {
    return c == '#' || c == 'I' || c == '[' || c == 'a';
}

bool IsFlatGlyph(uint8_t c) {
    return c == 'A' || c == 'b' || c == 'i' || c == '{';
}

bool IsDoubleSharpGlyph(uint8_t c) {
    return c == ']' || c == 129 || c == 220;
}

bool IsDoubleFlatGlyph(uint8_t c) {
    return c == 140 || c == 186 || c == 211;
}

bool MatchKeywordRow(DynString& text, int16_t row, uint32_t flags, const std::vector<std::string>& dictionary) {
    DynString work = text;
    work.StripCaretCommands();
    work.LineBreaksToSpaces();
    if (flags & MatchFlag::kNoFontBrackets)
        DeleteBytes(work, {"\x85", "\x86", "[", "\xB3", "\xB4"});
    if (!(flags & MatchFlag::kCaseSensitive))
        work.NormalizeKeywordText();
    if (flags & MatchFlag::kNoBlanks)
        work.Search(" ", "", SearchFlag::kAll);
    // Leaves before the row is read, so the row number has no effect here and the text stays
    // unchanged.
    if (flags & MatchFlag::kTurnTest)
        return TurnRule(work);
    if (flags & MatchFlag::kNoDots)
        work.Search(".", "", SearchFlag::kAll);
    if (flags & MatchFlag::kNoBrackets)
        DeleteBytes(work, {"(", ")", "[", "]", "\xAD"});
    if (flags & MatchFlag::kNoGradualWords)
        for (const std::string& word : RowWords(dictionary, KeywordRow::kGradualWords, kModifierWords))
            work.Search(word, "", SearchFlag::kAll);
    bool molto = false, poco = false;
    // The first modifier found is taken out everywhere, so that an exact comparison below is not
    // held up by it.
    if (flags & MatchFlag::kModifiers) {
        for (const std::string& word : RowWords(dictionary, KeywordRow::kMolto, kModifierWords))
            if (work.Search(word, "", SearchFlag::kAll) > 0) {
                molto = true;
                break;
            }
        for (const std::string& word : RowWords(dictionary, KeywordRow::kPoco, kModifierWords))
            if (work.Search(word, "", SearchFlag::kAll) > 0) {
                poco = true;
                break;
            }
    }
    const uint32_t search = SearchFlag::kAll | (flags & MatchFlag::kCaseSensitive ? SearchFlag::kExact : 0) |
                            (flags & MatchFlag::kWholeWords ? SearchFlag::kWholeWords : 0);
    bool hit = false;
    for (const std::string& word : RowWords(dictionary, row, kRowWords)) {
        if (flags & MatchFlag::kExact) {
            hit = work.Text() == word;
        } else {
            // Search replaces as it counts, so the word is put in for itself, on a copy; only the
            // count matters.
            DynString probe = work;
            hit = probe.Search(word, word, search) > 0;
        }
        if (hit)
            break;
    }
    if (hit && molto)
        text = DynString("molto");
    // Tested second, so "poco" wins when both kinds of modifier were found.
    if (hit && poco)
        text = DynString("poco");
    return hit;
}

bool MatchKeywordRow(DynString& text, int16_t row, uint32_t flags) {
    // Read once, at the first call, and kept; later changes to the table are not seen here.
    static const std::vector<std::string> dictionary = TableItems(kKeywords);
    return MatchKeywordRow(text, row, flags, dictionary);
}

} // namespace vzp
