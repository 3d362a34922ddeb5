#include "Mensor/File/ScoreFiles/TextBlockImport.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/CaretBinaryCodes.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kNoTextNumber = 0xFFFF;

struct CaretWord {
    const char* word;
    int16_t token;
};
// Text-kind commands open a text; the end commands close one.
constexpr int16_t kEndToken = -1;
constexpr CaretWord kCaretWords[] = {
    {"verse", TextTag::Verse},
    {"chorus", TextTag::Chorus},
    {"section", TextTag::Section},
    {"block", TextTag::Block},
    {"smartshape", TextTag::SmartShape},
    {"expression", TextTag::Expression},
    {"fileInfo", TextTag::FileInfo},
    {"bookmark", TextTag::Bookmark},
    {"repeat", TextTag::Repeat},
    {"end", kEndToken},
    {"lyrics", kEndToken},
    {"text", kEndToken},
};

bool IsSpace(char c) {
    return (c >= 9 && c <= 13) || c == ' ';
}

size_t SkipSpaces(const char* s, size_t n, size_t at) {
    while (at < n && IsSpace(s[at]))
        ++at;
    return at;
}

// Just after the wanted character, skipping whitespace before it; false at anything else or at the end.
bool SkipToCharacter(const char* s, size_t n, size_t& at, char wanted) {
    size_t i = SkipSpaces(s, n, at);
    if (i < n && s[i] == wanted) {
        at = i + 1;
        return true;
    }
    return false;
}

// The length of a text written with it: ",length)" right after the number; at moves past the ')'.
bool ParseTextLength(const char* s, size_t n, size_t& at, size_t& length) {
    if (at >= n || s[at] != ',')
        return false;
    size_t i = at + 1;
    uint64_t value = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
        if (value <= n)
            value = value * 10 + static_cast<uint64_t>(s[i] - '0');
    if (i == at + 1 || i >= n || s[i] != ')')
        return false;
    at = i + 1;
    length = static_cast<size_t>(std::min<uint64_t>(value, n + 1));
    return true;
}

// The bytes of the binary command at the caret: the caret, its code (one byte of 8-bit text, two of UTF-8) and
// the digits of its argument as far as they are digits; 0 when no binary command stands there. Its digits may be
// any byte from 1 to 16, line ends included, so the command is taken whole.
size_t BinaryCommandBytes(const char* s, size_t n, size_t at, bool utf8) {
    size_t end = at + 1;
    uint32_t code = 0;
    if (utf8) {
        if (end + 1 >= n || static_cast<uint8_t>(s[end]) != 0xC2)
            return 0;
        code = static_cast<uint8_t>(s[end + 1]);
        end += 2;
    } else {
        if (end >= n)
            return 0;
        code = static_cast<uint8_t>(s[end]);
        end += 1;
    }
    if (!IsBinaryCaretCode(code))
        return 0;
    for (int digits = BinaryCaretDigits(static_cast<uint16_t>(code));
         digits > 0 && end < n && static_cast<uint8_t>(s[end]) >= 1 &&
         static_cast<uint8_t>(s[end]) <= kMaxCaretDigitUnit;
         --digits)
        ++end;
    return end - at;
}

size_t SkipPastParenthesis(const char* s, size_t n, size_t at) {
    const void* close = at < n ? std::memchr(s + at, ')', n - at) : nullptr;
    return close ? static_cast<size_t>(static_cast<const char*>(close) - s) + 1 : n;
}

// The word of a caret command: up to NUL, whitespace, '(', ')', ',' or '^', at most the command limit.
std::string_view CopyCaretWord(const char* s, size_t n, size_t at) {
    size_t end = at;
    while (end < n && end - at < kMaxCaretCommand) {
        char c = s[end];
        if (c == 0 || IsSpace(c) || c == '(' || c == ')' || c == ',' || c == '^')
            break;
        ++end;
    }
    return std::string_view(s + at, end - at);
}

int16_t DecodeCaretWord(std::string_view word) {
    for (const CaretWord& w : kCaretWords)
        if (word == w.word)
            return w.token;
    return 0;
}

} // namespace

const char* GetTextHeading(int16_t tag) {
    switch (tag) {
    case TextTag::Verse:
        return "^verse";
    case TextTag::Chorus:
        return "^chorus";
    case TextTag::Section:
        return "^section";
    case TextTag::Block:
        return "^block";
    case TextTag::SmartShape:
        return "^smartshape";
    case TextTag::Expression:
        return "^expression";
    case TextTag::FileInfo:
        return "^fileInfo";
    case TextTag::Bookmark:
        return "^bookmark";
    case TextTag::Repeat:
        return "^repeat";
    default:
        return "";
    }
}

uint16_t ParseTextNumber(const char* s, size_t n, size_t& at) {
    if (!SkipToCharacter(s, n, at, '('))
        return kNoTextNumber;
    at = SkipSpaces(s, n, at);
    uint32_t value = 0;
    for (; at < n && s[at] >= '0' && s[at] <= '9'; ++at)
        if (value <= 0xFFFF)
            value = value * 10 + static_cast<uint32_t>(s[at] - '0');
    // A number too large for 16 bits names no text rather than another one.
    return value > 0xFFFF ? kNoTextNumber : static_cast<uint16_t>(value);
}

std::string FormatTextPiece(int16_t tag, uint16_t number, std::string_view text) {
    std::string piece = GetTextHeading(tag);
    piece += '(';
    piece += std::to_string(static_cast<int16_t>(number));
    piece += ',';
    piece += std::to_string(text.size());
    piece += ')';
    piece += text;
    piece += "^end";
    return piece;
}

ParsedText ParseNextText(const char* s, size_t n, size_t offset, bool utf8) {
    ParsedText r;
    bool pendingReturn = false;
    auto lineEnds = [&](char c) {
        if (pendingReturn || c == '\n')
            r.text += '\r';
        if (pendingReturn && c != '\n')
            r.text += '\n';
        pendingReturn = false;
    };
    size_t at = offset;
    while (at < n) {
        char c = s[at];
        bool inside = r.tag != kNoTag;
        if (inside)
            lineEnds(c);
        if (c != '^') {
            if (c == '\r' && inside)
                pendingReturn = true;
            else if (inside)
                r.text += c;
            ++at;
            continue;
        }
        if (at + 1 < n && s[at + 1] == '^') {
            if (inside)
                r.text += "^^";
            at += 2;
            continue;
        }
        if (at + 1 >= n) { // a caret at the very end is no command
            if (inside)
                r.text += '^';
            ++at;
            continue;
        }
        if (size_t binary = BinaryCommandBytes(s, n, at, utf8)) {
            if (inside)
                r.text.append(s + at, binary);
            at += binary;
            continue;
        }
        std::string_view word = CopyCaretWord(s, n, at + 1);
        size_t end = at + 1 + word.size();
        int16_t token = DecodeCaretWord(word);
        if (token >= kFirstTextTag && token <= kLastTextTag) {
            if (inside) {
                r.next = at;
                return r;
            }
            r.tag = token;
            r.text.clear();
            size_t numberAt = end;
            r.number = ParseTextNumber(s, n, numberAt);
            size_t length = 0;
            if (r.number != kNoTextNumber && ParseTextLength(s, n, numberAt, length)) {
                // The text as it stands; the "^end" after it is passed over by the next call.
                r.damaged = length > n - numberAt;
                if (r.damaged || r.number == 0)
                    r.tag = kNoTag;
                else
                    r.text.assign(s + numberAt, length);
                r.exact = !r.damaged;
                r.done = r.damaged;
                r.next = r.damaged ? n : numberAt + length;
                return r;
            }
            if (r.number != kNoTextNumber)
                end = SkipPastParenthesis(s, n, numberAt);
            if (r.number == 0)
                r.tag = kNoTag;
            at = SkipSpaces(s, n, end);
            continue;
        }
        if (token == kEndToken) {
            if (inside) {
                r.next = at;
                return r;
            }
            at = end;
            continue;
        }
        if (word.substr(0, 3) == "ext") {
            size_t skip = end;
            at = SkipToCharacter(s, n, skip, '(') ? SkipPastParenthesis(s, n, skip) : end;
            continue;
        }
        if (end < n && s[end] == '(')
            end = SkipPastParenthesis(s, n, end + 1);
        if (inside)
            r.text.append(s + at, end - at);
        at = end;
    }
    if (r.tag != kNoTag && pendingReturn)
        r.text += "\r\n";
    r.done = true;
    r.next = r.tag != kNoTag ? n : 0;
    return r;
}

// The block is split byte by byte: every character of the syntax is ASCII, which no UTF-8 sequence contains, so
// UTF-8 blocks give the same texts as when parsed as UTF-16 and are stored as they stand.
bool TextTagList::ImportTexts(const char* block, size_t size, UndoTransactionList* undo, uint32_t fileVersion,
                              bool* damaged) {
    if (damaged)
        *damaged = false;
    const bool utf8 = fileVersion > kLastEightBitTextVersion;
    if (utf8 && !IsWellFormedUtf8(std::string_view(block, size)))
        return false;
    // Stored only once the whole block is known to be sound.
    std::vector<ParsedText> texts;
    for (size_t at = 0;;) {
        ParsedText t = ParseNextText(block, size, at, utf8);
        if (t.damaged) {
            if (damaged)
                *damaged = true;
            return false;
        }
        const bool done = t.done;
        at = t.next;
        if ((t.exact || !t.text.empty()) && IsStoredTextTag(static_cast<uint16_t>(t.tag)))
            texts.push_back(std::move(t));
        if (done)
            break;
    }
    for (const ParsedText& t : texts)
        SetText(static_cast<uint16_t>(t.tag), t.number, ScvStringUTF8(t.text.c_str(), static_cast<int>(t.text.size())),
                undo);
    return !texts.empty();
}

bool GetEncodedText(uint16_t tag, uint16_t number, ScvUString& out) {
    out = ScvUString();
    ScvUString text;
    if (!LoadTextUString(tag, number, text) || text.IsEmpty())
        return false;
    return Subsystem<TextEngineServices>().EncodeTextForTag(tag, text, out);
}
