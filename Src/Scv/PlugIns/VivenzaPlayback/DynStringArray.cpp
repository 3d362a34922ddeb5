/*
 * Looks names up in keyword lines and makes names unique among a list's items. LookupCode splits
 * each item at its colons and turns the matching line's code field into a number with KeyCode;
 * MakeUniqueName compares candidates with the items by base text and trailing number. Neither
 * changes the items.
 */
#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"

#include <string>

namespace vzp {
namespace {

constexpr int kFirstKeyword = 3, kLastKeyword = 18;
constexpr int kKeyLength = 4;

} // namespace

uint32_t KeyCode(const std::string& text) {
    if (text.size() < kKeyLength)
        return 0;
    uint32_t code = 0;
    // The first character ends up in the top byte: "Vla_" gives 0x566C615F. Characters after the
    // fourth are ignored.
    for (int i = 0; i < kKeyLength; ++i)
        code = code << 8 | static_cast<uint8_t>(text[static_cast<size_t>(i)]);
    return code;
}

uint32_t DynStringArray::LookupCode(const DynString& name, uint32_t kind) const {
    for (const DynString& line : items) {
        const std::vector<std::string> fields = line.Fields(':');
        if (fields.size() < 2 || (kind != 0 && KeyCode(fields[0]) != kind))
            continue;
        for (int f = kFirstKeyword; f <= kLastKeyword && static_cast<size_t>(f) <= fields.size(); ++f)
            if (name.Contains(fields[static_cast<size_t>(f - 1)].c_str()))
                return KeyCode(fields[1]);
    }
    return 0;
}

void DynStringArray::MakeUniqueName(DynString& name, const DynString* suffix, int32_t skip) const {
    const auto clashes = [this, skip](const DynString& candidate) {
        DynString base = candidate;
        const int32_t number = base.TrailingNumber(true);
        for (size_t i = 0; i < items.size(); ++i) {
            DynString other = items[i];
            if (static_cast<int32_t>(i) != skip && other.TrailingNumber(true) == number && other.Equals(base.CStr()))
                return true;
        }
        return false;
    };
    if (!clashes(name))
        return;
    DynString text = name;
    int32_t number = text.TrailingNumber(true);
    // On a clash with the suffix " - copy", "Set 2" becomes "Set - copy", its number dropped; "Set
    // - copy 1" already ends with the suffix once cut, so "Set - copy 2" is tried next.
    if (suffix && !suffix->IsEmpty() && !text.EndsWith(*suffix)) {
        text = DynString(text.Text() + suffix->Text());
        number = 0;
        if (!clashes(text)) {
            name = text;
            return;
        }
    }
    DynString candidate;
    do
        candidate = DynString(text.Text() + " " + std::to_string(++number));
    while (clashes(candidate));
    name = candidate;
}

} // namespace vzp
