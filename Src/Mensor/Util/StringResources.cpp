/*
 * Loads texts by id, choosing the module from the id, turning the empty marker into an empty text
 * and then expanding macros. The byte path works directly in the caller's buffer, while the wide
 * path goes through an ICU string that is afterwards cut to the buffer. The string-class loaders
 * and the per-thread cache are built on these two paths. The module loaders and the RCDATA lookup
 * at the end bypass both.
 */
#include "Mensor/Util/StringResources.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/TextMacros.h"
#include "Platform/Win32/Modules.h"

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The module that holds a string id; null when it is the resource library and that is not loaded.
HINSTANCE ModuleOfString(UINT id) {
    // Id 3999 is looked up in the running executable, 4000 in the resource library.
    return id < kFirstLibraryStringId ? GetModuleHandleW(nullptr) : ResourceLibraryHandle;
}

constexpr char16_t kEmptyMarker[] = u"<0>";

// The texts of CachedStringResource and what they were loaded under; a thread of its own keeps its own. Few ids
// are kept, so they are looked for in turn.
struct KeptStrings {
    uint32_t generation = 0;
    HINSTANCE library = nullptr;
    // Adding an entry can reallocate the vector and move the strings, which is why a returned
    // reference lasts only until the next call.
    std::vector<std::pair<UINT, std::u16string>> texts;
};
thread_local KeptStrings keptStrings;

} // namespace

LPSTR LoadStringResourceA(UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    // Ended first, so that a missing module or a failed load leaves an empty text for the
    // comparison and the macro step.
    buffer[0] = '\0';
    // A load into fewer than 2 bytes would ask LoadStringA for a pointer instead of a copy.
    if (size < 2)
        return buffer;
    // With size 350 the call is given 349 and so stores at most 348 characters and the terminator.
    if (HINSTANCE module = ModuleOfString(id))
        LoadStringA(module, id, buffer, size - 1);
    if (std::strcmp(buffer, "<0>") == 0)
        buffer[0] = '\0';
    ExpandTextMacros(buffer, size);
    return buffer;
}

icu::UnicodeString LoadStringResourceToUnicodeString(UINT id, icu::UnicodeString& text, int size) {
    text.remove();
    if (size >= 2) {
        if (HINSTANCE module = ModuleOfString(id)) {
            char16_t* units = text.getBuffer(size);
            if (units) {
                // releaseBuffer(-1) takes the length from the first 0 unit, so this one makes a
                // failed load count as empty. The buffer has to be released before the string is
                // used again.
                units[0] = 0;
                LoadStringW(module, id, units, size - 1);
                text.releaseBuffer(-1);
            }
        }
    }
    // Compared in place: a text built from the marker on every load costs more than the load.
    constexpr int32_t kMarkerLength = static_cast<int32_t>(std::size(kEmptyMarker)) - 1;
    if (text.length() == kMarkerLength && text.compare(0, kMarkerLength, kEmptyMarker, 0, kMarkerLength) == 0)
        text.remove();
    ExpandTextMacrosW(text);
    return text;
}

LPWSTR LoadStringResource(UINT id, LPWSTR buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    icu::UnicodeString text;
    LoadStringResourceToUnicodeString(id, text, size);
    // The macro step is not told the size, so the length is limited here: with size 350 at most
    // 349 units are copied, with size 1 none.
    int32_t n = text.length() < size - 1 ? text.length() : size - 1;
    text.extract(0, n, buffer);
    buffer[n] = 0;
    return buffer;
}

std::u16string LoadStringResourceText(UINT id) {
    char16_t buffer[kStringResourceBufferLength] = {};
    LoadStringResource(id, buffer, kStringResourceBufferLength);
    return buffer;
}

const std::u16string& CachedStringResource(UINT id) {
    KeptStrings& kept = keptStrings;
    const uint32_t generation = StringTablesGeneration();
    // A change of either value drops every kept text of this thread, since the same id may now
    // give another text.
    if (kept.generation != generation || kept.library != ResourceLibraryHandle) {
        kept.texts.clear();
        kept.generation = generation;
        kept.library = ResourceLibraryHandle;
    }
    for (const auto& [keptId, text] : kept.texts)
        if (keptId == id)
            return text;
    WCHAR buffer[kStringResourceBufferLength];
    // An empty result is kept too, so an id without a text is not loaded again on each call.
    return kept.texts.emplace_back(id, LoadStringResource(id, buffer, kStringResourceBufferLength)).second;
}

int32_t LoadStringResourceLength(UINT id, icu::UnicodeString& text) {
    LoadStringResourceToUnicodeString(id, text, kStringResourceBufferLength);
    return text.length();
}

int32_t LoadStringResourceToScvString(UINT id, ScvString& text) {
    char buffer[kStringResourceBufferLength];
    text = LoadStringResourceA(id, buffer, kStringResourceBufferLength);
    return text.GetLength();
}

ScvString ScvString::FromStringId(UINT id) {
    ScvString text;
    LoadStringResourceToScvString(id, text);
    return text;
}

int32_t LoadStringResourceToScvUString(UINT id, ScvUString& text) {
    WCHAR buffer[kStringResourceBufferLength];
    text = LoadStringResource(id, buffer, kStringResourceBufferLength);
    return text.GetStrLength();
}

ScvUString ScvUString::FromStringId(UINT id) {
    ScvUString text;
    LoadStringResourceToScvUString(id, text);
    return text;
}

LPSTR LoadStringFromModuleA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = '\0';
    // The full size is passed here, so a buffer of 350 can receive 349 characters, one more than
    // in the loads by id.
    LoadStringA(module, id, buffer, size);
    return buffer;
}

LPWSTR LoadStringFromModuleW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    LoadStringW(module, id, buffer, size);
    return buffer;
}

HGLOBAL LoadResourceData(UINT id) {
    // A resource id has 16 bits; without this test the cast would turn 0x10001 into 1 and find a
    // different resource.
    if (!ResourceLibraryHandle || id > 0xFFFF)
        return nullptr;
    HRSRC resource = FindResourceW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(id)), RT_RCDATA);
    return resource ? LoadResource(ResourceLibraryHandle, resource) : nullptr;
}
