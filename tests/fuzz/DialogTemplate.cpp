// Dialog templates of a resource module, as the window core and scv_rc read them.

#include "FuzzSupport.h"

#include "Platform/Win32/DialogTemplate.h"

#include <string>
#include <vector>

// A text that reads is read back the same after it is written again; one that does not says where.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<DialogTemplate> dialogs;
    std::string error;
    if (!ParseDialogTemplates(text, dialogs, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const DialogTemplate& d : dialogs) {
        FUZZ_CHECK(d.controls.size() <= kMaxDialogControls);
        std::string again = FormatDialogTemplate(d);
        std::vector<DialogTemplate> reread;
        FUZZ_CHECK(ParseDialogTemplates(again, reread, error) && reread.size() == 1);
        FUZZ_CHECK(FormatDialogTemplate(reread[0]) == again);
    }
    return 0;
}
