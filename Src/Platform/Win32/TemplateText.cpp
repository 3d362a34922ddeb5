#include "Platform/Win32/TemplateText.h"

#include "Platform/Win32/Utf8Utf16.h"

#include <charconv>

bool TemplateLineReader::Next(std::string& word, std::string& error) {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t' || line_[pos_] == '\r'))
        ++pos_;
    if (pos_ >= line_.size())
        return false;
    word.clear();
    if (line_[pos_] != '"') {
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t' && line_[pos_] != '\r')
            word += line_[pos_++];
        return true;
    }
    word += '"';
    ++pos_;
    while (pos_ < line_.size() && line_[pos_] != '"') {
        char c = line_[pos_++];
        if (c != '\\') {
            word += c;
            continue;
        }
        if (pos_ >= line_.size())
            break;
        char e = line_[pos_++];
        switch (e) {
        case 'n':
            word += '\n';
            break;
        case 't':
            word += '\t';
            break;
        case 'r':
            word += '\r';
            break;
        case '"':
            word += '"';
            break;
        case '\\':
            word += '\\';
            break;
        default:
            error = std::string("unknown escape \\") + e;
            return false;
        }
    }
    if (pos_ >= line_.size()) {
        error = "unterminated text";
        return false;
    }
    ++pos_;
    return true;
}

bool TemplateLines::Next(std::string& first, TemplateLineReader& rest, std::string& error) {
    while (pos_ < text_.size()) {
        const size_t nl = text_.find('\n', pos_);
        line_ = text_.substr(pos_, nl == std::string_view::npos ? text_.size() - pos_ : nl - pos_);
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
        ++number_;
        rest = TemplateLineReader(line_);
        std::string fault;
        if (!rest.Next(first, fault)) {
            if (!fault.empty()) {
                error = Fault(fault);
                return false;
            }
            continue;
        }
        if (first[0] != '#')
            return true;
    }
    return false;
}

bool ReadTemplateFields(TemplateLineReader& reader, std::string* words, int count, std::string& error) {
    for (int i = 0; i < count; ++i)
        if (!reader.Next(words[i], error)) {
            if (error.empty())
                error = "too few fields";
            return false;
        }
    std::string extra;
    if (reader.Next(extra, error) || !error.empty()) {
        if (error.empty())
            error = "too many fields";
        return false;
    }
    return true;
}

bool ReadTemplateInt(const std::string& word, int& value) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && p == end;
}

void AppendTemplateLiteral(std::string& out, const std::u16string& text) {
    out += '"';
    for (char c : Utf16ToUtf8(text)) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}
