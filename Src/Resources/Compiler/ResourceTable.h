#pragma once
// The plain text resource tables that scv_rc compiles: one entry a line, `id "text"`; adjacent literals are
// joined, also on the lines that follow when they start with a literal; '#' starts a comment outside a literal.
// Literals are UTF-8 with the C escapes \n \r \t \\ \" \' \xHH \uHHHH \UHHHHHHHH (code points).

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

struct ResourceEntry {
    long id;
    std::u16string text;
    std::string where; // "name:line"
    std::string name;  // message tables: the code's name and argument kind, when given
    std::string kind;
};

// A table that breaks the rules above, at where ("name:line").
class ResourceTableError : public std::runtime_error {
public:
    ResourceTableError(const std::string& place, const std::string& text)
        : std::runtime_error(place + ": " + text), where(place), message(text) {}
    std::string where;
    std::string message;
};

// The entries of the table read from in, in table order; name is the table's name in the places of entries
// and errors. With named (message tables), a line may give a name and a kind between its number and its text:
// `code Name Kind "format"`.
std::vector<ResourceEntry> ReadResourceTable(std::istream& in, const std::string& name, bool named);
