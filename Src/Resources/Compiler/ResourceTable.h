#pragma once
// The plain text resource tables that scv_rc compiles: one entry a line, `id Name "text"` (the name may be left out
// where no header of names is generated from the table); adjacent literals are joined, also on the lines that
// follow when they start with a literal; '#' starts a comment outside a literal.
// Literals are UTF-8 with the C escapes \n \r \t \\ \" \' \xHH \uHHHH \UHHHHHHHH (code points).

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

struct ResourceEntry {
    long id;
    std::u16string text;
    std::string where; // "name:line"
    std::string name;  // the entry's name, when given
    std::string kind;  // message tables: the code's argument kind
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
// and errors. A line may give a name between its number and its text; with named (message tables) a name and a
// kind: `code Name Kind "format"`.
std::vector<ResourceEntry> ReadResourceTable(std::istream& in, const std::string& name, bool named);
