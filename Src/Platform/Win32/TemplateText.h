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

// A whole word as a decimal number.
bool ReadTemplateInt(const std::string& word, int& value);
// Appends text as a literal that the reader gives back unchanged, quotes included.
void AppendTemplateLiteral(std::string& out, const std::u16string& text);
