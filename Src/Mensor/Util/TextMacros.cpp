#include "Mensor/Util/TextMacros.h"

#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"

#include <cstring>
#include <string>

namespace {

std::string LoadNarrow(UINT id) {
    char buffer[kStringResourceBufferLength];
    return LoadStringResourceA(id, buffer, kStringResourceBufferLength);
}

icu::UnicodeString LoadWide(UINT id) {
    icu::UnicodeString text;
    LoadStringResourceToUnicodeString(id, text, kStringResourceBufferLength);
    return text;
}

} // namespace

void ExpandTextMacros(char* text, int size) {
    if (!text || size <= 0)
        return;
    // Signed bytes: nothing happens for an empty text or one whose first byte is above 127.
    if (static_cast<signed char>(text[0]) <= 0 || (text[0] != '$' && text[1] != '$'))
        return;
    ScvString expanded(text + 1);
    ReplaceAll(expanded, "$APP$", LoadNarrow(LibraryString::AppName).c_str());
    ReplaceAll(expanded, "$SHORTNAME$", LoadNarrow(LibraryString::AppShortName).c_str());
    ReplaceAll(expanded, "$VERSION$", LoadNarrow(LibraryString::AppVersion).c_str());
    CheckedStrCopy(text, static_cast<size_t>(size), expanded.GetText());
}

void ExpandTextMacrosW(icu::UnicodeString& text) {
    if (text.isEmpty())
        return;
    if (text.charAt(0) != u'$' && !(text.length() > 1 && text.charAt(1) == u'$'))
        return;
    text.remove(0, 1);
    if (text.indexOf(icu::UnicodeString(u"$APP$")) >= 0) {
        // The program's name comes as 8-bit text in the system code page.
        std::u16string wide = AnsiToWide(LoadNarrow(LibraryString::AppName));
        text.findAndReplace(icu::UnicodeString(u"$APP$"),
                            icu::UnicodeString(wide.data(), static_cast<int32_t>(wide.size())));
    }
    if (text.indexOf(icu::UnicodeString(u"$SHORTNAME$")) >= 0)
        text.findAndReplace(icu::UnicodeString(u"$SHORTNAME$"), LoadWide(LibraryString::AppShortName));
    if (text.indexOf(icu::UnicodeString(u"$VERSION$")) >= 0)
        text.findAndReplace(icu::UnicodeString(u"$VERSION$"), LoadWide(LibraryString::AppVersion));
}

void ReplaceAll(ScvString& text, const char* pattern, const char* replacement) {
    if (!pattern || !*pattern)
        return;
    const ScvString with(replacement ? replacement : "");
    const int patternLength = static_cast<int>(std::strlen(pattern));
    for (int at = text.Find(pattern, 0); at >= 0; at = text.Find(pattern, at + with.GetLength())) {
        text.Delete(at, patternLength);
        text.Insert(with.GetText(), at);
    }
}
