/*
 * Builds the title of a new document from a string resource and a counter that lasts between calls
 * until it is reset, and tests characters for file name punctuation.
 */
#include "Scv/OpenSave/DocumentNaming.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <string>

namespace {

int16_t untitledCounter = 0;
const GlobalReset untitledCounterReset([] { untitledCounter = 0; });

} // namespace

int16_t MakeUntitledName(WCHAR* out, size_t size, bool numbered) {
    WCHAR base[MAX_PATH] = {};
    LoadStringResource(LibraryString::UntitledDocumentTitle, base, MAX_PATH);
    std::u16string name(base);
    if (numbered) {
        // Advanced before the size check, so a refused name still uses up its number: after a
        // refused 3 the next is 4.
        ++untitledCounter;
        const std::string number = std::to_string(untitledCounter);
        name.append(number.begin(), number.end());
    }
    // The numbered name is bounded like the plain one: a name that does not fit is refused, never cut.
    if (!out || name.size() + 1 > size) {
        ReportBufferOverrun(static_cast<intptr_t>(name.size()));
        return untitledCounter;
    }
    name.copy(out, name.size());
    out[name.size()] = 0;
    return untitledCounter;
}

void ResetUntitledNameCounter() {
    untitledCounter = 0;
}

bool IsFileNamePunctuation(WCHAR c) {
    // The two ranges leave out just '*' (0x2A), which lies between ')' and '+'.
    return (c >= u'!' && c <= u')') || (c >= u'+' && c <= u'>');
}
