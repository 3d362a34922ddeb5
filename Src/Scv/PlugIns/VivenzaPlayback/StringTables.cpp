// The plug-in's '|'-separated string tables, their items counted from 1.

#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <cstdlib>

namespace vzp {
namespace {

constexpr int kTableBytes = 8192;
constexpr int kLongestEscape = 5;

} // namespace

std::vector<std::string> SplitTable(const std::string& text) {
    std::vector<std::string> items(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|') {
            items.emplace_back();
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos && close - i >= 2 && close - i <= kLongestEscape) {
                const std::string digits = text.substr(i + 1, close - i - 1);
                char* end = nullptr;
                const long value = std::strtol(digits.c_str(), &end, 10);
                if (end && *end == 0 && value >= 1 && value <= 255) {
                    items.back() += static_cast<char>(value);
                    i = close;
                    continue;
                }
            }
        }
        items.back() += c;
    }
    return items;
}

std::vector<std::string> TableItems(unsigned table) {
    std::string text(kTableBytes, '\0');
    pdk::LoadPlugInString(table, text.data(), kTableBytes);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text.empty() ? std::vector<std::string>{} : SplitTable(text);
}

std::string TableItem(unsigned table, int item) {
    const std::vector<std::string> items = TableItems(table);
    return item >= 1 && static_cast<size_t>(item) <= items.size() ? items[static_cast<size_t>(item - 1)] : "";
}

} // namespace vzp
