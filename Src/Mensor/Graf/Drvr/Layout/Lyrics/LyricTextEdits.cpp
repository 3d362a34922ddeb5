/*
 * Moves lyric assignments along when syllables are added to or taken from a text.
 * AdjustAssignmentsToTextEdit cuts both texts and walks them while the syllables agree; at the
 * first difference MatchAndShift measures the changed run by finding where the texts meet again,
 * and ShiftAssignmentRange applies it to the stored assignments. The walk ends there, so one run
 * is handled per call. The walk compares syllables with their separators, while the search for the
 * meeting point cuts them at the hyphen, so "Ky-" can still meet "Ky".
 */
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricTextEdits.h"

#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricSyllableText.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Nutx/LyricTexts.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kNoMatch = 32767;
constexpr char16_t kLastBlank = 32;

std::u16string Trimmed(std::u16string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= kLastBlank)
        ++first;
    while (last > first && text[last - 1] <= kLastBlank)
        --last;
    return std::u16string(text.substr(first, last - first));
}

std::u16string WithoutHyphenPart(const std::u16string& syllable) {
    const size_t hyphen = syllable.find(u'-');
    return hyphen == std::u16string::npos ? syllable : syllable.substr(0, hyphen);
}

using Syllables = std::vector<std::u16string>;

// The position (from 1) of the syllable among the rest, both cut at their first hyphen; kNoMatch when absent.
int FindSyllableMatch(const std::u16string& syllable, const Syllables& rest, size_t from) {
    const std::u16string sought = WithoutHyphenPart(syllable);
    for (size_t i = from; i < rest.size(); ++i)
        if (WithoutHyphenPart(rest[i]) == sought)
            return static_cast<int>(i - from + 1);
    return kNoMatch;
}

// own is the text without the run and other the one that has it: for "a b c d" becoming "a d", "d"
// is sought after "b" and found at 2, so width is 2 with delta -2. Without a match nothing is
// shifted.
void MatchAndShift(int16_t tag, int16_t number, const Syllables& own, size_t at, const Syllables& other,
                   size_t otherRest, int delta, int from, bool deleting) {
    const std::u16string& syllable = own[at];
    int width = FindSyllableMatch(syllable, other, otherRest);
    // When the match lies farther away than the count difference, the following syllables are
    // tried as well and the nearest match wins, up to and including the next repeat of the first
    // syllable.
    if (std::abs(delta) < width)
        for (size_t i = at + 1; i < own.size(); ++i) {
            width = std::min(width, FindSyllableMatch(own[i], other, otherRest));
            if (own[i] == syllable)
                break;
        }
    if (width == 0 || width == kNoMatch)
        return;
    ShiftAssignmentRange(tag, number, delta, from, width, deleting);
}

} // namespace

bool CutNextSyllable(std::u16string_view& text, bool smart, bool dropHyphenPart, std::u16string& syllable) {
    const std::vector<LyricSyllableSpan> spans = FindLyricSyllables(text, smart, 2);
    if (spans.empty())
        return false;
    const size_t start = static_cast<size_t>(spans[0].start);
    // The cut is at the second span's start, not the first one's end, which keeps the separators:
    // "Ky-ri-e" gives "Ky-" and leaves "ri-e".
    const size_t end = spans.size() > 1 ? static_cast<size_t>(spans[1].start) : text.size();
    syllable = Trimmed(text.substr(start, end - start));
    if (dropHyphenPart)
        syllable = WithoutHyphenPart(syllable);
    text.remove_prefix(end);
    return true;
}

std::vector<std::u16string> CutLyricSyllables(std::u16string_view text, bool smart, bool dropHyphenPart) {
    Syllables out;
    for (std::u16string syllable; CutNextSyllable(text, smart, dropHyphenPart, syllable);)
        out.push_back(syllable);
    return out;
}

// With delta -2, from 2, width 2 and deleting, syllables 2 and 3 go and 4 becomes 2. highest runs
// on across the entries in the order visited, so an assignment whose moved number would not exceed
// it is removed instead.
void ShiftAssignmentRange(int16_t tag, int16_t number, int delta, int from, int width, bool deleting) {
    int highest = 0;
    for (int32_t entry : LyricEntriesWith(tag)) {
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(tag, entry, k, a, nullptr);) {
            const int s = AssignmentSyllable(a);
            bool remove = false;
            if (AssignmentLyricNumber(a) != number) {
            } else if (s < from) {
                highest = std::max(highest, s);
            } else if (deleting && (width > 0 ? from + width + delta <= s && s < from + width : s == from)) {
                remove = true;
            } else if (s < from + width - std::abs(delta)) {
                highest = std::max(highest, s);
            } else if (s + delta > highest) {
                SetAssignmentSyllable(a, static_cast<int16_t>(s + delta));
                SaveLyricAssignment(tag, entry, k, a);
                highest = s + delta;
            } else {
                remove = true;
            }
            // After a removal k stays, as the next assignment is read at the same index; if the
            // removal fails k still advances, so the loop cannot hang on it.
            if (remove && RemoveLyricAssignment(tag, entry, k))
                continue;
            ++k;
        }
    }
}

void AdjustAssignmentsToTextEdit(int16_t tag, int16_t number, std::u16string_view oldText, std::u16string_view newText,
                                 bool shiftOnDelete, bool shiftOnInsert, bool smart) {
    const Syllables before = CutLyricSyllables(oldText, smart, false);
    const Syllables after = CutLyricSyllables(newText, smart, false);
    const int delta = static_cast<int>(after.size()) - static_cast<int>(before.size());
    if (delta == 0 || (shiftOnDelete && shiftOnInsert))
        return;
    int n = 1;
    for (size_t i = 0, j = 0; i < before.size(); ++i) {
        if (j >= after.size()) {
            // n is not advanced because each call moves the later syllables down: with 5 syllables
            // cut to the first 3, both calls remove number 4.
            if (!shiftOnDelete)
                ShiftAssignmentRange(tag, number, -1, n, 0, true);
            else
                ++n;
            continue;
        }
        if (before[i] == after[j]) {
            ++n;
            ++j;
            continue;
        }
        if (delta < 0 && !shiftOnDelete)
            MatchAndShift(tag, number, after, j, before, i + 1, delta, n, true);
        else if (delta > 0 && !shiftOnInsert)
            MatchAndShift(tag, number, before, i, after, j + 1, delta, n, false);
        return;
    }
}
