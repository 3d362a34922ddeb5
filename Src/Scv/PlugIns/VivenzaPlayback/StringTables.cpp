// The plug-in's '|'-separated string tables, their items counted from 1.

#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

namespace vzp {
namespace {

constexpr int kTableBytes = 8192;

} // namespace

// The cut at '|' comes before the escapes are decoded, so an escaped bar stays inside its item:
// "A<124>B|C" gives "A|B" and "C". An empty text still yields one empty item.
std::vector<std::string> SplitTable(const std::string& text) {
    std::vector<std::string> items;
    size_t from = 0;
    while (true) {
        const size_t bar = text.find('|', from);
        DynString item(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        item.DecodeByteEscapes();
        items.push_back(item.Text());
        if (bar == std::string::npos)
            return items;
        from = bar + 1;
    }
}

std::vector<std::string> TableItems(unsigned table) {
    std::string text(kTableBytes, '\0');
    pdk::LoadPlugInString(table, text.data(), kTableBytes);
    // Only the bytes before the first zero count. When the load writes nothing, the zero fill
    // leaves the text empty, and TableItems then returns no items instead of SplitTable's single
    // empty one.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text.empty() ? std::vector<std::string>{} : SplitTable(text);
}

std::string TableItem(unsigned table, int item) {
    const std::vector<std::string> items = TableItems(table);
    return item >= 1 && static_cast<size_t>(item) <= items.size() ? items[static_cast<size_t>(item - 1)] : "";
}

} // namespace vzp
