#pragma once
// The line words of the resource library's template texts (dialogs, menus, accelerator tables): bare words and
// literals in double quotes with the escapes \n \t \r \" \\.

#include <string>
#include <string_view>

class TemplateLineReader {
public:
    explicit TemplateLineReader(std::string_view line) : line_(line) {}
    // False at the end of the line or at a fault (error then says which); a quoted word comes back as '"'
    // followed by its UTF-8 bytes.
    bool Next(std::string& word, std::string& error);

private:
    std::string_view line_;
    size_t pos_ = 0;
};

// The lines of a template text one after the other, blank lines and comment lines ('#' first) left out.
class TemplateLines {
public:
    explicit TemplateLines(std::string_view text) : text_(text) {}
    // The next line: its first word and a reader of the words after it. False at the end of the text, or at a fault
    // with error naming the line.
    bool Next(std::string& first, TemplateLineReader& rest, std::string& error);
    std::string_view Line() const { return line_; }
    // A fault of the current line, with the line's number.
    std::string Fault(const std::string& fault) const { return "line " + std::to_string(number_) + ": " + fault; }

private:
    std::string_view text_, line_;
    size_t pos_ = 0;
    int number_ = 0;
};

// The rest of a line as exactly count words; false with "too few fields", "too many fields" or the reader's fault.
bool ReadTemplateFields(TemplateLineReader& reader, std::string* words, int count, std::string& error);
// A whole word as a decimal number.
bool ReadTemplateInt(const std::string& word, int& value);
// Appends text as a literal that the reader gives back unchanged, quotes included.
void AppendTemplateLiteral(std::string& out, const std::u16string& text);
