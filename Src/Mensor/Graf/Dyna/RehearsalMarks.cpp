/*
 * Turns the sequence number of a rehearsal mark into text and back, and works out that number by
 * counting. The count walks backwards through the measure assignments of one expression until it
 * meets one that carries its own offset, which ends it. For drawing, an insert source placed in
 * front of the previously registered one answers the rehearsal insert with this text and hands all
 * other requests on. That source registers itself through a start-up reset.
 */
#include "Mensor/Graf/Dyna/RehearsalMarks.h"

#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <string>

namespace {

constexpr int kRehearsalAlphabet = 26;
constexpr int kRehearsalMostRepeats = 5;

// Indexed directly by the style value, so the order must follow RehearsalMarkStyle. Index 0 is no
// named style and shares the name of the letters.
const LibraryString::Id kRehearsalStyleNames[] = {
    LibraryString::RehearsalStyleLetters,           LibraryString::RehearsalStyleLetters,
    LibraryString::RehearsalStyleLetterNumber,      LibraryString::RehearsalStyleLowerLetters,
    LibraryString::RehearsalStyleLowerLetterNumber, LibraryString::RehearsalStyleNumbers,
    LibraryString::RehearsalStyleMeasureNumber,
};

// Widening character by character is enough because std::to_string yields only ASCII digits and a
// minus sign here.
std::u16string RehearsalDecimal(int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

bool IsLowerStyle(int16_t style) {
    return style == RehearsalMarkStyle::LowerLetters || style == RehearsalMarkStyle::LowerLetterNumber;
}

bool IsLetterNumberStyle(int16_t style) {
    return style == RehearsalMarkStyle::LetterNumber || style == RehearsalMarkStyle::LowerLetterNumber;
}

// Reads an optional sign and the digits after it, and stops at the first other character. Without
// digits, or with from at the end of the text, the result is 0.
int32_t RehearsalDecimalValue(const std::u16string& text, size_t from) {
    int64_t value = 0;
    bool negative = false;
    size_t i = from;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Once value has reached INT32_MAX, further digits are passed over without being added, which
    // keeps the 64-bit sum from overflowing.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (value < INT32_MAX)
            value = value * 10 + (text[i] - u'0');
    return static_cast<int32_t>(negative ? -value : value);
}

// A link in a chain of insert sources. Each request except RehearsalMark must be forwarded: an
// override left out would answer from the base class and hide the earlier source.
class RehearsalInsertSources : public TextInsertSources {
public:
    bool TotalPages(int32_t& pages) override { return Previous().TotalPages(pages); }
    bool PartName(std::u16string& name) override { return Previous().PartName(name); }
    uint16_t StyledPartNameBlock() override { return Previous().StyledPartNameBlock(); }
    bool StaffName(int16_t staff, bool abbreviated, std::u16string& name) override {
        return Previous().StaffName(staff, abbreviated, name);
    }
    bool PerformanceTime(int32_t format, std::u16string& text) override {
        return Previous().PerformanceTime(format, text);
    }
    // Always answers itself, so earlier sources are never asked for rehearsal marks.
    bool RehearsalMark(int16_t style, uint16_t sequence, std::u16string& text) override {
        text = RehearsalMarkText(style, sequence).GetText();
        return true;
    }
    bool FileName(std::u16string& name) override { return Previous().FileName(name); }
    bool FileDate(SYSTEMTIME& date) override { return Previous().FileDate(date); }

    // Null until registration has returned the earlier source; until then requests go to the plain
    // base object in fallback.
    TextInsertSources* previous = nullptr;

private:
    TextInsertSources& Previous() { return previous ? *previous : fallback; }
    TextInsertSources fallback;
};

// The one instance in the chain; RegisterRehearsalMarkInserts recognises it by its address.
RehearsalInsertSources rehearsalInsertSources;

} // namespace

// Texts show their rehearsal numbers wherever the program or a test draws them.
static const GlobalReset rehearsalInsertsRegistered(RegisterRehearsalMarkInserts, ResetRound::StartUp);

// Styles outside the table give an empty string, which also guards the array access.
ScvUString RehearsalMarkStyleName(int16_t style) {
    if (style < 0 || style > RehearsalMarkStyle::MeasureNumber)
        return ScvUString();
    return ScvUString(CachedStringResource(kRehearsalStyleNames[style]).c_str());
}

// Number 0 stands for no number and gives the style's name. Letter styles count from 1, and an
// unknown style gives an empty text.
ScvUString RehearsalMarkText(int16_t style, int32_t n) {
    if (n == 0)
        return RehearsalMarkStyleName(style);
    std::u16string out;
    if (style == RehearsalMarkStyle::MeasureNumber) {
        return GetMeasureNumberText(static_cast<int16_t>(n));
    } else if (style == RehearsalMarkStyle::Numbers) {
        out = RehearsalDecimal(n);
    } else if (style >= RehearsalMarkStyle::Letters && style <= RehearsalMarkStyle::LowerLetterNumber) {
        // Subtracting 1 first keeps Z in its own round: 26 gives k = 0 and Z, 27 gives k = 1 and
        // A.
        const int32_t k = (n - 1) / kRehearsalAlphabet;
        const auto letter = static_cast<char16_t>(u'A' + (n - 1) % kRehearsalAlphabet);
        // The number counts completed rounds and is left out in the first: 2 gives B and 28 gives
        // B1, where the plain letter style gives BB.
        if (IsLetterNumberStyle(style)) {
            out.push_back(letter);
            if (k != 0)
                out += RehearsalDecimal(k);
        } else {
            out.assign(static_cast<size_t>(std::min(k + 1, kRehearsalMostRepeats)), letter);
            if (k > kRehearsalMostRepeats)
                out.push_back(u'+');
        }
        // Text is built in capitals and lowered at the end; the range test leaves digits and signs
        // alone.
        if (IsLowerStyle(style))
            for (char16_t& c : out)
                if (c >= u'A' && c <= u'Z')
                    c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return ScvUString(out.c_str());
}

// The reverse of RehearsalMarkText. Spaces are dropped and letters raised to capitals first, so
// both cases share one path. Empty text, a style without readable numbers or a first character
// that is no letter gives 1.
int16_t RehearsalMarkSequenceFromText(int16_t style, const ScvUString& text) {
    std::u16string s;
    for (const WCHAR* p = text.GetText(); *p; ++p) {
        const char16_t c = *p;
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f')
            continue;
        s.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
    }
    if (s.empty() || style < RehearsalMarkStyle::Letters || style > RehearsalMarkStyle::Numbers)
        return 1;
    if (style == RehearsalMarkStyle::Numbers)
        return static_cast<int16_t>(RehearsalDecimalValue(s, 0));
    const char16_t letter = s[0];
    if (letter < u'A' || letter > u'Z')
        return 1;
    // Capital A is 65, so A becomes 1 and Z becomes 26. In the letter-number styles C2 gives 3 +
    // 26 * 2 = 55.
    const int base = letter - 64;
    if (IsLetterNumberStyle(style))
        return static_cast<int16_t>(base + kRehearsalAlphabet * RehearsalDecimalValue(s, 1));
    // Counts only repeats of the first letter that follow it directly: CC has one, giving 3 + 26 =
    // 29.
    int repeats = 0;
    for (size_t i = 1; i < s.size() && s[i] == letter; ++i)
        ++repeats;
    return static_cast<int16_t>(base + kRehearsalAlphabet * repeats);
}

// If the same expression stands in measures 5, 8 and 10 and the one in 5 has offset 4, the count
// at 10 is 1 + 1 + 4 = 6.
int16_t CountRehearsalSequence(int16_t style, int16_t measure, int16_t id) {
    if (measure == 0)
        return 0;
    if (style == RehearsalMarkStyle::MeasureNumber)
        return measure;
    int32_t sum = 0;
    // Index 0 of the following measure is the starting point, so the first step back lands on the
    // last assignment of the measure itself.
    int16_t m = static_cast<int16_t>(measure + 1);
    int n = 0;
    while (ScoreExpression::GetPrevious(m, n)) {
        ScoreExpression assignment;
        if (!assignment.Load(m, n) || assignment.IsShape() || assignment.dynumber != id)
            continue;
        // An offset restarts the numbering: it is added in place of the usual 1, and nothing
        // before it counts.
        if (assignment.rehearsalMarkOffset != 0) {
            sum += assignment.rehearsalMarkOffset;
            break;
        }
        // Several assignments of the expression in one measure count as one mark. Only the one
        // with the lowest index adds to the sum.
        bool earlier = false;
        ScoreExpression other;
        for (int i = 0; i < n && !earlier; ++i)
            earlier = other.Load(m, i) && !other.IsShape() && other.dynumber == id;
        if (!earlier)
            ++sum;
    }
    // A mark without any counted assignment still gets number 1.
    return static_cast<int16_t>(sum == 0 ? 1 : sum);
}

ScvUString RehearsalMarkStyleNameOf(const TextExpression& expression) {
    return expression.IsRehearsalMark() ? RehearsalMarkStyleName(expression.categorySpecific) : ScvUString();
}

void RegisterRehearsalMarkInserts() {
    // Registering twice would make the source its own predecessor, and each forwarded request
    // would then call itself without end.
    if (&GetTextInsertSources() == &rehearsalInsertSources)
        return;
    rehearsalInsertSources.previous = RegisterTextInsertSources(&rehearsalInsertSources);
}

int16_t GetAutoSequenceNumber(int16_t style, int16_t measure, int16_t id) {
    return CountRehearsalSequence(style, measure, id);
}

ScvUString GetSequenceText(int16_t style, int32_t number) {
    return RehearsalMarkText(style, number);
}
