// Menus and accelerator tables of a resource module, as the window core and scv_rc read them.

#include "FuzzSupport.h"

#include "Platform/Win32/MenuTemplate.h"

#include <string>
#include <vector>

namespace {

size_t CountItems(const std::vector<MenuTemplateItem>& items) {
    size_t count = items.size();
    for (const MenuTemplateItem& item : items)
        count += CountItems(item.items);
    return count;
}

} // namespace

// A text that reads is read back the same after it is written again; one that does not says where.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<MenuTemplate> menus;
    std::vector<AcceleratorTemplate> tables;
    std::string error;
    if (!ParseMenuTemplates(text, menus, tables, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const MenuTemplate& m : menus) {
        FUZZ_CHECK(CountItems(m.items) <= kMaxMenuItems);
        std::string again = FormatMenuTemplate(m);
        std::vector<MenuTemplate> reread;
        std::vector<AcceleratorTemplate> none;
        FUZZ_CHECK(ParseMenuTemplates(again, reread, none, error) && reread.size() == 1 && none.empty());
        FUZZ_CHECK(FormatMenuTemplate(reread[0]) == again);
    }
    for (const AcceleratorTemplate& t : tables) {
        FUZZ_CHECK(t.keys.size() <= kMaxAcceleratorKeys);
        std::string again = FormatAcceleratorTemplate(t);
        std::vector<MenuTemplate> none;
        std::vector<AcceleratorTemplate> reread;
        FUZZ_CHECK(ParseMenuTemplates(again, none, reread, error) && reread.size() == 1 && none.empty());
        FUZZ_CHECK(FormatAcceleratorTemplate(reread[0]) == again);
    }
    return 0;
}
