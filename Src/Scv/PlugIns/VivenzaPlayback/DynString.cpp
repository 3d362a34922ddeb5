/*
 * Works on a single byte string, text_, which the editing methods rewrite in place and the const
 * ones read or copy pieces from. Names and keywords are brought to a common form before matching:
 * between them, the Normalize methods strip caret commands, lower the case, fold accents and blank
 * punctuation, with repeated Search passes whose order matters. Case and punctuation tests act on
 * bytes below 0x80 and leave higher ones to the accent table and the double-byte tests. Positions
 * and lengths count bytes, not characters.
 */
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

namespace vzp {
namespace {

constexpr uint8_t kSharpS = 0xDF;
// The most digits a trailing number may have; the largest byte an escape can give.
constexpr size_t kLongestNumber = 9;
constexpr int kLargestByte = 255;
// At width 4 FitWidth shows 3 bytes, just the ellipsis. Anything narrower would make its unsigned
// subtraction of the ellipsis length wrap.
constexpr int32_t kNarrowestFit = 4;
constexpr char kEllipsis[] = "...";
constexpr size_t kEllipsisBytes = sizeof kEllipsis - 1;
// The one-byte ellipsis of the Western code page.
constexpr uint8_t kEllipsisByte = 0x85;

// The range check comes first, so the locale has no say over bytes from 0x80 up.
bool IsPunct(uint8_t c) {
    return c < 0x80 && std::ispunct(c);
}

// The end of the text counts as a boundary, so a whole word may be the last thing in it.
bool IsBoundary(const std::string& text, size_t at) {
    if (at >= text.size())
        return true;
    const auto c = static_cast<uint8_t>(text[at]);
    return c == ' ' || IsPunct(c);
}

uint8_t Lower(uint8_t c) {
    return c < 0x80 ? static_cast<uint8_t>(std::tolower(c)) : c;
}

// Does no bounds check of its own: the caller must make sure that find fits into the text from at
// onwards.
bool SameBytes(const std::string& text, size_t at, const std::string& find, bool exact) {
    for (size_t i = 0; i < find.size(); ++i) {
        const auto a = static_cast<uint8_t>(text[at + i]), b = static_cast<uint8_t>(find[i]);
        if (exact ? a != b : Lower(a) != Lower(b))
            return false;
    }
    return true;
}

} // namespace

std::string Lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(Lower(static_cast<uint8_t>(c)));
    return text;
}

// An empty part is refused here because find would report it at position 0 of every text.
bool ContainsNoCase(const std::string& text, const std::string& part) {
    return !part.empty() && Lowered(text).find(Lowered(part)) != std::string::npos;
}

// Knows lower-case accented letters only, and Lower leaves bytes from 0x80 up alone, so upper-case
// accented letters pass through unchanged.
uint8_t FoldAccent(uint8_t c) {
    switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE4:
        return 'a';
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
        return 'e';
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
        return 'i';
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF6:
        return 'o';
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
        return 'u';
    case 0xE7:
        return 'c';
    default:
        return c;
    }
}

uint8_t DynString::CharAt(int32_t index) const {
    return index < 0 || index >= Length() ? 0 : static_cast<uint8_t>(text_[static_cast<size_t>(index)]);
}

// Scans left to right for matches that don't overlap: "aa" in "aaaa" counts 2. kAll replaces what
// is found, while without it the text is only read. kFirst stops after one hit and returns 1, or
// with kPosition the index of the hit's last byte (after a replacement, of the replacement's last
// byte). An empty pattern finds nothing, which also keeps the loop moving forward.
int32_t DynString::Search(const std::string& pattern, const std::string& replacement, uint32_t flags) {
    if (pattern.empty() || pattern.size() > text_.size())
        return 0;
    const bool exact = (flags & SearchFlag::kExact) != 0, whole = (flags & SearchFlag::kWholeWords) != 0;
    const bool replace = (flags & SearchFlag::kAll) != 0, first = (flags & SearchFlag::kFirst) != 0;
    int32_t count = 0;
    // The length is read afresh at each step: replacements change it.
    for (size_t at = 0; at + pattern.size() <= text_.size();) {
        const bool hit = SameBytes(text_, at, pattern, exact) &&
                         (!whole || ((at == 0 || IsBoundary(text_, at - 1)) && IsBoundary(text_, at + pattern.size())));
        if (!hit) {
            ++at;
            continue;
        }
        size_t last = at + pattern.size() - 1;
        if (replace) {
            text_.replace(at, pattern.size(), replacement);
            last = at + replacement.size() - 1;
            // Steps over the inserted text, so a replacement that contains the pattern is not
            // matched again and the loop ends.
            at += replacement.size();
        } else {
            at += pattern.size();
        }
        ++count;
        if (first)
            return (flags & SearchFlag::kPosition) ? static_cast<int32_t>(last) : 1;
    }
    return static_cast<int16_t>(count);
}

// Runs on a copy with kAll masked out, so nothing is replaced. The other flags still apply, and
// kFirst makes the result 1 or a position instead of a total.
int32_t DynString::Count(const std::string& pattern, uint32_t flags) const {
    DynString probe = *this;
    return probe.Search(pattern, std::string(), flags & ~SearchFlag::kAll);
}

// Copies the text without its commands: "^size(12)Solo" becomes "Solo" and "^^" becomes a single
// caret. Names are compared with their case, so this has to run before any lowering that could
// turn other text into a command.
void DynString::StripCaretCommands() {
    // The commands known by their first two bytes: some only with three more bytes after the caret, others anywhere.
    static constexpr std::string_view kLongCommands[] = {"ba", "da", "ef", "fd", "fi", "fo", "nf", "pa", "con"};
    static constexpr std::string_view kCommands[] = {"pe", "si", "su", "ti", "to", "pr", "tr", "va"};
    constexpr size_t kLongCommandBytes = 3;
    const std::string_view text = text_;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '^') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '^') {
            out += '^';
            ++i;
            continue;
        }
        // The host's compact form of a command: the caret, a code byte that is no letter, four value bytes.
        constexpr size_t kCompactCommand = 6;
        if (i + 1 < text.size() && !std::isalnum(static_cast<unsigned char>(text[i + 1]))) {
            // Ends on the command's last byte, since the loop adds one more. A command cut short
            // by the end of the text is dropped whole.
            i = std::min(i + kCompactCommand, text.size()) - 1;
            continue;
        }
        const std::string_view after = text.substr(i + 1);
        bool command = std::any_of(std::begin(kCommands), std::end(kCommands),
                                   [&](std::string_view c) { return after.starts_with(c); });
        if (!command && text.size() - i > kLongCommandBytes)
            command = std::any_of(std::begin(kLongCommands), std::end(kLongCommands),
                                  [&](std::string_view c) { return after.starts_with(c); });
        // An unknown command keeps its caret and its name. NormalizeInstrumentName and
        // NormalizeFlatSigns rely on this to find "^flat()" afterwards.
        if (!command) {
            out += '^';
            continue;
        }
        // The command runs through its closing parenthesis. Without one, the rest of the text goes
        // with it.
        const size_t close = text.find(')', i);
        i = close == std::string_view::npos ? text.size() : close;
    }
    text_ = std::move(out);
}

void DynString::LineBreaksToSpaces() {
    for (char& c : text_)
        if (c == '\r' || c == '\n')
            c = ' ';
}

void DynString::ToLower() {
    for (char& c : text_)
        c = static_cast<char>(Lower(static_cast<uint8_t>(c)));
}

// Drops spaces, points, hyphens and colons and turns semicolons into commas: "Vl. I; a-b" becomes
// "vli,ab", or "VlI,ab" with keepCase.
void DynString::SqueezePunctuation(bool keepCase) {
    std::string squeezed;
    for (char c : text_) {
        if (c == ' ' || c == '.' || c == '-' || c == ':')
            continue;
        squeezed += c == ';' ? ',' : keepCase ? c : static_cast<char>(Lower(static_cast<uint8_t>(c)));
    }
    text_ = std::move(squeezed);
}

void DynString::NormalizeKeywordText() {
    for (char& c : text_) {
        auto b = Lower(static_cast<uint8_t>(c));
        if (IsPunct(b))
            b = ' ';
        c = static_cast<char>(FoldAccent(b));
    }
    // Done after the loop because one byte becomes two. Neither Lower nor FoldAccent touches the
    // sharp s, so it is still there to be found.
    Search(std::string(1, static_cast<char>(kSharpS)), "ss", SearchFlag::kAll | SearchFlag::kExact);
}

// Builds a key without blanks in which numerals are digits: "Horn II in F" becomes "horn2inf", and
// "Clarinet in B^flat() I" becomes "clarinetinbb1". The flat signs must be replaced before
// NormalizeForMatch, which would blank their carets and parentheses.
void DynString::NormalizeInstrumentName() {
    StripCaretCommands();
    ToLower();
    // The flat signs stay as letters: the instrument's key is part of its name.
    Search("^b", "b", SearchFlag::kAll);
    Search("^flat()", "b", SearchFlag::kAll);
    NormalizeForMatch(true);
    Search(".", " ", SearchFlag::kAll);
    Search("-", " ", SearchFlag::kAll);
    // Numerals count only as whole words, so the "i" of "in" stays. This has to come before the
    // blanks are removed, since they mark where the words end.
    static const char* const kNumerals[][2] = {{"iv", "4"}, {"iii", "3"}, {"ii", "2"}, {"i", "1"}};
    for (const auto& numeral : kNumerals)
        Search(numeral[0], numeral[1], SearchFlag::kAll | SearchFlag::kWholeWords);
    for (const char* blank : {" ", "\n", "\r"})
        Search(blank, "", SearchFlag::kAll);
}

bool DynString::EndsWith(const DynString& other) const {
    const std::string& tail = other.text_;
    return tail.size() <= text_.size() && text_.compare(text_.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads a number that follows a space, with at least one byte before that space: "Horn 2" gives 2,
// and cut leaves "Horn". "Horn2" and a bare "2" give 0, the same answer as a real zero. The limit
// of nine digits keeps the value within int32_t.
int32_t DynString::TrailingNumber(bool cut) {
    size_t digits = text_.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text_[digits - 1])))
        --digits;
    if (digits == text_.size() || digits < 2 || text_[digits - 1] != ' ' || text_.size() - digits > kLongestNumber)
        return 0;
    const auto number = static_cast<int32_t>(std::stol(text_.substr(digits)));
    if (cut)
        text_.resize(digits - 1);
    return number;
}

// Turns "<65>" into the byte 65. Escapes outside 1 to 255, or without digits or the closing
// bracket, are copied as they stand.
void DynString::DecodeByteEscapes() {
    std::string decoded;
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] != '<') {
            decoded += text_[i];
            continue;
        }
        size_t end = i + 1;
        int value = 0;
        while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) {
            // Held at 256, which is already out of range, so a long run of digits can't overflow
            // the int.
            value = std::min(value * 10 + (text_[end] - '0'), kLargestByte + 1);
            ++end;
        }
        if (end < text_.size() && text_[end] == '>' && end > i + 1 && value > 0 && value <= kLargestByte) {
            decoded += static_cast<char>(value);
            i = end;
            continue;
        }
        // The byte that ended the candidate is copied with it, never read as a new escape.
        const size_t through = std::min(end, text_.size() - 1);
        decoded.append(text_, i, through - i + 1);
        i = through;
    }
    text_ = std::move(decoded);
}

// The result is one byte shorter than width, padded or cut. At width 8, "Oboe" gets three spaces
// and "Contrabass" becomes "Cont...".
DynString DynString::FitWidth(int32_t width) const {
    const auto shown = static_cast<size_t>(std::max(width, kNarrowestFit) - 1);
    if (text_.size() < shown)
        return DynString(text_ + std::string(shown - text_.size(), ' '));
    return DynString(text_.substr(0, shown - kEllipsisBytes) + kEllipsis);
}

// Keeps the last n folders before the file name and returns the separators passed. For
// "a/b/c.txt", n = 0 leaves "c.txt" and returns 1, and n = 1 leaves "b/c.txt" and returns 2. With
// too few separators the text stays whole, and their number is returned.
int32_t DynString::StripFolders(int32_t n) {
    int32_t passed = 0;
    for (size_t at = text_.size(); at-- > 0;) {
        if (text_[at] != '/' && text_[at] != '\\' && text_[at] != ':')
            continue;
        ++passed;
        if (passed == n + 1) {
            text_.erase(0, at + 1);
            return passed;
        }
    }
    return passed;
}

// Empty fields are kept, so "a,,b" gives three and a trailing separator adds an empty last one.
// Only an empty text has no fields.
std::vector<std::string> DynString::Fields(char separator) const {
    std::vector<std::string> fields;
    if (text_.empty())
        return fields;
    size_t start = 0;
    for (;;) {
        const size_t end = text_.find(separator, start);
        fields.push_back(text_.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

// %g writes up to six significant digits and no trailing zeros, so 0.5 gives "0.5" and 1234567
// gives "1.23457e+06".
void DynString::SetFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    text_ = buffer;
}

void DynString::SetInt16(int16_t value) {
    text_ = std::to_string(value);
}

// Note 60 becomes "C3", as 60 / 12 - 2 is 3. The step after E skips a slot, because E has no
// sharp: then q / 2 counts letters from C and an odd q means a sharp. For note 69, 9 becomes 10,
// five letters above C, which gives "A3".
void DynString::SetNoteName(int16_t note) {
    constexpr int kOctaveBelowMidiZero = 2;
    const int octave = note / 12 - kOctaveBelowMidiZero;
    int q = note % 12;
    if (q > 4)
        ++q;
    text_.assign(1, static_cast<char>('A' + (q / 2 + 2) % 7));
    if (q % 2)
        text_ += '#';
    text_ += std::to_string(octave);
}

void DynString::TrimAtNul() {
    if (const size_t nul = text_.find('\0'); nul != std::string::npos)
        text_.resize(nul);
}

// An index equal to the length gives the terminator, while one out of range gives the start of the
// text, not null. The pointer holds only until the text changes.
const char* DynString::PointerAt(int32_t index) const {
    return index < 0 || index > Length() ? text_.c_str() : text_.c_str() + index;
}

// Compares without ASCII case, with % or * as the wildcard. "*te" lines up its "te" with the end
// of "Flute", and "Fl*" compares just the first two bytes. Without a wildcard on either side the
// lengths must agree, and an empty pattern matches nothing.
bool DynString::WildMatch(const DynString& pattern) const {
    const std::string& p = pattern.text_;
    if (p.empty())
        return false;
    const auto wild = [](char c) { return c == '%' || c == '*'; };
    const int32_t length = Length(), patternLength = pattern.Length();
    const bool leading = wild(p.front());
    const int32_t start = leading ? length - patternLength + 1 : 0;
    const size_t from = leading ? 1 : 0;
    int32_t end = length;
    if (!text_.empty() && wild(text_.back()))
        end = length - 1;
    else if (wild(p.back()))
        end = patternLength - 1;
    else if (!leading && length != patternLength)
        return false;
    if (end <= 0 || start < 0)
        return false;
    for (int32_t i = start; i < end; ++i) {
        const size_t at = from + static_cast<size_t>(i - start);
        if (at >= p.size() ||
            Lower(static_cast<uint8_t>(text_[static_cast<size_t>(i)])) != Lower(static_cast<uint8_t>(p[at])))
            return false;
    }
    return true;
}

// The text must be longer than head, so an equal text gives false, as does a null or empty head.
bool DynString::StartsWith(const char* head) const {
    const std::string_view h = head ? head : "";
    return !h.empty() && h.size() < text_.size() && text_.starts_with(h);
}

bool DynString::StartsWithWildcard() const {
    return !text_.empty() && (text_.front() == '%' || text_.front() == '*');
}

bool DynString::EndsWithWildcard() const {
    return !text_.empty() && (text_.back() == '%' || text_.back() == '*');
}

bool DynString::AppendIfNotEmpty(const DynString& other) {
    if (other.IsEmpty())
        return false;
    text_ += other.CStr();
    return true;
}

DynString DynString::Concat(const DynString& other) const {
    return DynString(std::string(CStr()) + other.CStr());
}

DynString DynString::Concat(const char* other) const {
    return DynString(std::string(CStr()) + (other ? other : ""));
}

DynString DynString::Concat(const char* head, const DynString& tail) {
    return DynString(std::string(head ? head : "") + tail.CStr());
}

void DynString::SetWide(std::u16string_view text) {
    text_ = WideToAnsi(text);
}

DynString DynString::Mid(const DynString& s, int32_t start) {
    return start < 0 || start >= s.Length() ? DynString() : DynString(s.text_.substr(static_cast<size_t>(start)));
}

// Asking for more bytes than there are gives an empty string, not the whole text.
DynString DynString::Left(const DynString& s, int32_t n) {
    return n < 0 || n > s.Length() ? DynString() : DynString(s.text_.substr(0, static_cast<size_t>(n)));
}

// Both ends are included: of "Flute", 1 to 3 is "lut". A last of -1 means the single byte at
// first, and a last past the end is pulled back to it.
DynString DynString::Sub(int32_t first, int32_t last) const {
    if (last == -1)
        last = first;
    if (first < 0 || first >= Length() || last < first)
        return DynString();
    last = std::min(last, Length() - 1);
    return DynString(text_.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1)));
}

// The position must be that of an existing byte, so this can't append or fill an empty text.
// Removing too much stops at the end: replacing 99 bytes from position 2 of "Flute" with "a" gives
// "Fla".
bool DynString::Splice(const std::string& replacement, int32_t position, int32_t removed) {
    if (position < 0 || position >= Length() || removed < 0)
        return false;
    text_.replace(static_cast<size_t>(position), static_cast<size_t>(std::min(removed, Length() - position)),
                  replacement);
    return true;
}

// Fields count from 1. A missing field and an empty one both come back empty, so a caller that
// must tell them apart has to count the separators, as ContainsField does.
DynString DynString::Field(int32_t n, char separator) const {
    if (n <= 0)
        return DynString();
    size_t start = 0;
    for (int32_t passed = 0; passed < n - 1; ++passed) {
        const size_t next = text_.find(separator, start);
        if (next == std::string::npos)
            return DynString();
        start = next + 1;
    }
    const size_t end = text_.find(separator, start);
    return DynString(text_.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

bool DynString::ContainsField(const DynString& line, int32_t n) const {
    if (n <= 0 || (n > 1 && line.CountSeparators(':') < n - 1))
        return false;
    return Contains(line.Field(n, ':').CStr());
}

int32_t DynString::CountSeparators(char separator) const {
    return static_cast<int32_t>(std::count(text_.begin(), text_.end(), separator));
}

// Separators at the first or last byte are not counted, so ",a," has one field here but three in
// Fields.
int32_t DynString::CountFields(char separator) const {
    if (text_.empty())
        return 0;
    int32_t count = 1;
    for (int32_t i = 1; i <= Length() - 2; ++i)
        count += text_[static_cast<size_t>(i)] == separator;
    return count;
}

// Reads tags laid out as #name#value#. With "b" in "#a#1#b#2#", the marks at 0 and 2 fail, the one
// at 4 fits, and the value between 6 and 8 is "2". The name need only begin with tag, and a value
// without a closing mark runs to the end.
DynString DynString::TagValue(const char* tag) const {
    const std::string_view t = tag ? tag : "";
    for (size_t at = text_.find('#'); at != std::string::npos; at = text_.find('#', at + 1)) {
        if (t.empty() || std::string_view(text_).substr(at + 1, t.size()) != t)
            continue;
        const size_t open = text_.find('#', at + 1 + t.size());
        if (open == std::string::npos)
            return DynString();
        const size_t close = text_.find('#', open + 1);
        return DynString(text_.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    }
    return DynString();
}

float DynString::ToFloat() const {
    const size_t at = text_.find_first_of("0123456789.");
    if (at == std::string::npos)
        return 0.0F;
    float value = 0.0F;
    return std::sscanf(text_.c_str() + at, "%f", &value) == 1 ? value : 0.0F;
}

// Hyphens become spaces, in the text itself, because %u would read the "-7" of "3-7" as a negated
// number. "12-5" gives 5 and 12, a single number sets both ends, and no number gives -1 for both.
void DynString::ParseRange(int32_t& low, int32_t& high) {
    std::replace(text_.begin(), text_.end(), '-', ' ');
    unsigned first = 0, second = 0;
    const int read = std::sscanf(text_.c_str(), "%u %u", &first, &second);
    low = read >= 1 ? static_cast<int32_t>(first) : -1;
    high = read >= 2 ? static_cast<int32_t>(second) : read == 1 ? low : -1;
    if (high < low)
        std::swap(low, high);
}

namespace {
size_t LastFolderSeparator(const std::string& text) {
    return text.find_last_of("/\\:");
}
} // namespace

DynString DynString::FolderPart() const {
    const size_t at = LastFolderSeparator(text_);
    return at == std::string::npos ? DynString() : DynString(text_.substr(0, at));
}

// Returns 1 if there was a folder separator and 0 if not. The folder must not be this same object,
// since it is assigned before the file is copied from the text.
int32_t DynString::SplitPath(DynString& folder, DynString& file) const {
    folder = FolderPart();
    file = *this;
    return file.StripFolders(0);
}

// The last point must be among the final five bytes, so an extension has at most four:
// "Score.MUSX" gives "musx". A point at the very start doesn't count.
DynString DynString::Extension() const {
    constexpr size_t kExtensionReach = 5;
    const size_t from = text_.size() > kExtensionReach ? text_.size() - kExtensionReach : 0;
    const size_t dot = text_.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot < from)
        return DynString();
    return DynString(Lowered(text_.substr(dot + 1)));
}

// Each lead byte allows its own range of trails: 0x83 takes 0x96 but not 0x97. Both bytes must lie
// within the text, so its last byte never starts a pair.
bool DynString::IsDoubleByteAt(int32_t position) const {
    if (position < 0 || position + 1 >= Length())
        return false;
    const auto lead = static_cast<uint8_t>(text_[static_cast<size_t>(position)]);
    const auto trail = static_cast<uint8_t>(text_[static_cast<size_t>(position) + 1]);
    switch (lead) {
    case 0x82:
        return trail >= 0x4F;
    case 0x83:
        return trail >= 0x40 && trail <= 0x96;
    case 0x87:
        return trail >= 0x40 && trail <= 0x9C;
    case 0x88:
        return trail >= 0x9F;
    case 0xFC:
        return trail >= 0x40 && trail <= 0x4B;
    default:
        return (lead == 0x81 || (lead >= 0x89 && lead <= 0xEE) || lead == 0xFA || lead == 0xFB) && trail >= 0x40;
    }
}

// Compares pairs with the length in bytes, so text made only of pairs reaches 0.5. In ten bytes
// one pair gives 0.1, which is too few, and two give 0.2, which is enough. Stepping over both
// bytes keeps a trail from being taken for a lead.
bool DynString::IsJapanese() const {
    constexpr float kJapaneseShare = 0.15F;
    if (text_.empty())
        return false;
    int32_t count = 0;
    for (int32_t i = 0; i < Length() - 1;) {
        if (IsDoubleByteAt(i)) {
            ++count;
            i += 2;
        } else {
            ++i;
        }
    }
    return static_cast<float>(count) / static_cast<float>(Length()) > kJapaneseShare;
}

bool DynString::IsWideSpaceAt(int32_t position) const {
    return position >= 0 && position + 1 < Length() &&
           static_cast<uint8_t>(text_[static_cast<size_t>(position)]) == 0x81 &&
           static_cast<uint8_t>(text_[static_cast<size_t>(position) + 1]) == 0x40;
}

// Two spaces take the place of the two bytes, so the length and later positions stay as they were.
void DynString::BlankWideSpaces() {
    for (int32_t i = 0; i + 1 < Length(); ++i)
        if (IsWideSpaceAt(i)) {
            text_[static_cast<size_t>(i)] = text_[static_cast<size_t>(i) + 1] = ' ';
            ++i;
        }
}

// Three points alone don't count, as some text must come before them, but the one-byte form counts
// even alone.
bool DynString::EndsWithEllipsis() const {
    return (text_.size() >= 4 && text_.ends_with(kEllipsis)) ||
           (!text_.empty() && static_cast<uint8_t>(text_.back()) == kEllipsisByte);
}

// Brings text to a common form for comparing. Japanese is judged first, because blanking the wide
// spaces removes pairs from the count.
void DynString::NormalizeForMatch(bool cutAtComment) {
    const bool japanese = IsJapanese();
    BlankWideSpaces();
    if (text_.size() > kEllipsisBytes && text_.ends_with(kEllipsis))
        text_.resize(text_.size() - kEllipsisBytes);
    else if (!text_.empty() && static_cast<uint8_t>(text_.back()) == kEllipsisByte)
        text_.pop_back();
    const auto digitAt = [this](size_t i) {
        return i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]));
    };
    for (size_t i = 0; i < text_.size(); ++i) {
        const auto c = static_cast<uint8_t>(text_[i]);
        if ((c == '/' && i + 1 < text_.size() && text_[i + 1] == '/') || c == '\t') {
            // The cut drops everything to the end of the text, later lines included, not just the
            // rest of the line.
            if (cutAtComment) {
                text_.resize(i);
                break;
            }
            text_[i] = ' ';
            if (i + 1 < text_.size())
                text_[++i] = ' ';
            continue;
        }
        if (c == '?' || (c == '-' && digitAt(i + 1)))
            continue;
        // A wildcard in the last place survives for WildMatch. Elsewhere it is blanked like other
        // punctuation.
        if (i + 1 == text_.size() && (c == '%' || c == '*'))
            continue;
        // Trail bytes can have the values of ASCII letters or punctuation, so changing them one by
        // one would break the pairs.
        if (japanese)
            continue;
        uint8_t b = Lower(c);
        if (b == ',')
            b = '.';
        // A point stays only at the start or after a digit: "1,5" becomes "1.5", while the point
        // in "Vl. 2" turns into a space.
        if (b == '.' && i != 0 && !digitAt(i - 1))
            b = ' ';
        else if (b == '-')
            b = ' ';
        else if (b != '.' && b != '#' && b != '$' && IsPunct(b))
            b = ' ';
        text_[i] = static_cast<char>(FoldAccent(b));
    }
    if (!japanese)
        Search(std::string(1, static_cast<char>(kSharpS)), "ss", SearchFlag::kAll | SearchFlag::kExact);
}

void DynString::NormalizeFlatSigns() {
    StripCaretCommands();
    Search("^flat()", "b", SearchFlag::kAll);
    Search("\n", "", SearchFlag::kAll);
    Search("\r", "", SearchFlag::kAll);
}

// Carriage returns must become line feeds first, since RemoveSeparators drops only the latter.
void DynString::CompactForMatch() {
    CrLfToLf();
    CrToLf();
    NormalizeForMatch(true);
    RemoveSeparators();
}

void DynString::RemoveSeparators() {
    std::erase_if(text_, [](char c) { return c == '.' || c == ' ' || c == '\n'; });
}

void DynString::TrimLeadingSpaces() {
    text_.erase(0, text_.find_first_not_of(' ') == std::string::npos ? text_.size() : text_.find_first_not_of(' '));
}

void DynString::StripComments() {
    for (size_t open = text_.find("/*"); open != std::string::npos; open = text_.find("/*", open)) {
        const size_t close = text_.find("*/", open + 2);
        text_.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    }
}

bool DynString::IsCrLfAt(int32_t position) const {
    return position >= 0 && position + 1 < Length() && text_[static_cast<size_t>(position)] == '\r' &&
           text_[static_cast<size_t>(position) + 1] == '\n';
}

// Drops the carriage return of each pair and keeps lone ones for CrToLf. Run the other way round,
// each pair would end up as two line feeds.
void DynString::CrLfToLf() {
    std::string out;
    for (int32_t i = 0; i < Length(); ++i)
        if (!IsCrLfAt(i))
            out += text_[static_cast<size_t>(i)];
    text_ = std::move(out);
}

void DynString::CrToLf() {
    std::replace(text_.begin(), text_.end(), '\r', '\n');
}

void DynString::MapUnitSeparator() {
    constexpr char kUnitSeparator = 0x1F;
    constexpr auto kMapped = static_cast<char>(0x8D);
    std::replace(text_.begin(), text_.end(), kUnitSeparator, kMapped);
}

} // namespace vzp
