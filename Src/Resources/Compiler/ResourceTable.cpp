/*
 * Turns the lines of a text table into entries and stops at the first broken line with an
 * exception that names its place. Control stays in ReadResourceTable, which splits a line into
 * number, optional words and literals and hands each literal to ParseLiteral. That one moves an
 * index through the line and appends UTF-16 to the entry's text, with plain stretches going
 * through AppendUtf8Run and numeric escapes through ParseHex and AppendCodePoint. The helpers
 * share no state beyond the line, the index and the output string passed to them, and each returns
 * or advances the index so that the next piece starts where the last one ended.
 */
#include "Resources/Compiler/ResourceTable.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw ResourceTableError(where, message);
}

// One code point may take two UTF-16 units: U+1F600 is stored as D83D DE00. A zero is refused here
// for escapes, just as AppendUtf8Run refuses it for raw bytes, so neither way can put a NUL into a
// text.
void AppendCodePoint(std::u16string& out, uint32_t cp, const std::string& where) {
    if (cp == 0)
        Fail(where, "a NUL inside a text");
    // A value that WritableCodePoint would replace is reported rather than silently stored as
    // something else.
    if (WritableCodePoint(cp) != cp)
        Fail(where, "not a Unicode scalar value");
    char16_t units[kMaxUtf16Units];
    out.append(units, PutUtf16(cp, units));
}

// Appends the UTF-8 bytes of a literal from line[i] up to its next quote or escape; returns the index of that.
size_t AppendUtf8Run(const std::string& line, size_t i, std::u16string& out, const std::string& where) {
    // Both stop characters are ASCII and cannot occur inside a multi-byte UTF-8 sequence, so the
    // cut never splits a character. The caller comes here only on another byte, so the run has at
    // least one byte and the parse moves on.
    size_t end = line.find_first_of("\"\\", i);
    end = end == std::string::npos ? line.size() : end;
    std::u16string run;
    if (!MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, std::string_view(line).substr(i, end - i), run))
        Fail(where, "invalid UTF-8");
    if (run.find(u'\0') != std::u16string::npos)
        Fail(where, "a NUL inside a text");
    out += run;
    return end;
}

// Reads at most digits hex digits from line[i] and leaves i after the last one used. With exact a
// shorter run is an error; without it one digit is enough, so \x9 followed by a blank gives 9.
// Eight digits are the most asked for, which just fill the 32 bits.
uint32_t ParseHex(const std::string& line, size_t& i, size_t digits, bool exact, const std::string& where) {
    uint32_t value = 0;
    size_t n = 0;
    while (n < digits && i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
        char c = line[i++];
        // Setting bit 0x20 folds capitals to small letters, so one subtraction serves both: for
        // "1F" the value goes 1, then 1 * 16 + 15 = 31.
        value = value * 16 +
                static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
        ++n;
    }
    if (n == 0 || (exact && n != digits))
        Fail(where, "bad hexadecimal escape");
    return value;
}

// Parses one literal starting at the opening quote; appends its text and returns the index after it.
size_t ParseLiteral(const std::string& line, size_t i, std::u16string& out, const std::string& where) {
    ++i; // opening quote
    while (true) {
        if (i >= line.size())
            Fail(where, "unterminated text");
        char c = line[i];
        if (c == '"')
            return i + 1;
        if (c != '\\') {
            i = AppendUtf8Run(line, i, out, where);
            continue;
        }
        // Steps over the backslash; a line that ends right there has no escape letter to read.
        if (++i >= line.size())
            Fail(where, "unterminated escape");
        char e = line[i++];
        switch (e) {
        case 'n':
            out.push_back(u'\n');
            break;
        case 'r':
            out.push_back(u'\r');
            break;
        case 't':
            out.push_back(u'\t');
            break;
        case '\\':
            out.push_back(u'\\');
            break;
        case '"':
            out.push_back(u'"');
            break;
        case '\'':
            out.push_back(u'\'');
            break;
        case 'x':
            AppendCodePoint(out, ParseHex(line, i, 2, false, where), where);
            break;
        case 'u':
            AppendCodePoint(out, ParseHex(line, i, 4, true, where), where);
            break;
        case 'U':
            AppendCodePoint(out, ParseHex(line, i, 8, true, where), where);
            break;
        default:
            Fail(where, std::string("unknown escape \\") + e);
        }
    }
}

} // namespace

std::vector<ResourceEntry> ReadResourceTable(std::istream& in, const std::string& path, bool named) {
    std::vector<ResourceEntry> entries;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A file with CRLF line ends leaves the CR on the line, where it would be taken for text
        // after the last literal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string where = path + ":" + std::to_string(number);
        size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
        };
        skipBlanks();
        if (i == line.size() || line[i] == '#')
            continue;
        if (line[i] == '"') {
            // A line that starts with a literal continues the entry above.
            if (entries.empty() || entries.back().where.rfind(path + ":", 0) != 0)
                Fail(where, "a continued text without an entry above");
            ResourceEntry& last = entries.back();
            while (i < line.size() && line[i] == '"') {
                i = ParseLiteral(line, i, last.text, where);
                skipBlanks();
            }
            if (i < line.size() && line[i] != '#')
                Fail(where, "unexpected text after the quoted text");
            continue;
        }
        size_t start = i;
        if (line[i] == '-' || line[i] == '+')
            ++i;
        while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i])))
            ++i;
        // Letters are taken along with the digits so that 0x1F stays in one piece and a mistake
        // such as 12ab is reported whole.
        std::string idText = line.substr(start, i - start);
        char* end = nullptr;
        errno = 0;
        // Base 0 lets the prefix choose the radix: 16, 0x10 and 020 all give 16. strtol sets errno
        // only when it fails, hence the reset before it.
        long id = std::strtol(idText.c_str(), &end, 0);
        // An empty text needs its own test, because strtol then stops at the terminator just as it
        // does after a good number.
        if (idText.empty() || *end != '\0' || errno != 0)
            Fail(where, "expected a number, found \"" + idText + "\"");
        skipBlanks();
        auto word = [&] {
            size_t begin = i;
            while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
                ++i;
            std::string w = line.substr(begin, i - begin);
            // A word must not begin with a digit. An empty one means the quote came too early, as
            // when a named table gives a name but no kind.
            if (w.empty() || std::isdigit(static_cast<unsigned char>(w[0])))
                Fail(where, "expected a name, found \"" + line.substr(begin) + "\"");
            skipBlanks();
            return w;
        };
        ResourceEntry entry{id, {}, where, {}, {}};
        if (i < line.size() && line[i] != '"') {
            entry.name = word();
            if (named)
                entry.kind = word();
        }
        if (i >= line.size() || line[i] != '"')
            Fail(where, "expected a quoted text after the number");
        while (i < line.size() && line[i] == '"') {
            i = ParseLiteral(line, i, entry.text, where);
            skipBlanks();
        }
        if (i < line.size() && line[i] != '#')
            Fail(where, "unexpected text after the quoted text");
        // Entries are added in line order and repeated numbers are not merged. The entry goes in
        // only after its line has parsed completely, and from then on it is the one that
        // continuation lines extend.
        entries.push_back(std::move(entry));
    }
    return entries;
}
