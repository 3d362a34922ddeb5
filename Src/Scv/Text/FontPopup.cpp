/*
 * Fills a dialog popup with the installed font families and maps between its rows and the
 * document's font numbers by name. AttachFontList comes first: it binds and empties the popup, and
 * FillFontList then raises the low byte of context that marks it as filled. Selecting and reading
 * back both go through a font-name buffer, so the row's text is the link to a font number.
 */
#include "Scv/Text/FontPopup.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// A bold face of the program's text font is listed under its family.
constexpr char kBoldTextFace[] = "CadenzoTimes Bold";
constexpr char kTextFace[] = "CadenzoTimes";
} // namespace

void SVFontPopup::AttachFontList(HWND d, int i) {
    Attach(d, i, 0);
    Clear();
    context &= ~0xFF;
    FillFontList();
}

void SVFontPopup::FillFontList() {
    std::vector<std::string> names;
    for (const std::string& family : GdiFace::Families()) {
        // Names in the system code page; a name that does not convert stays as it is.
        std::string name = WideToAnsi(Utf8ToUtf16(family));
        if (name == kBoldTextFace)
            name = kTextFace;
        // The bold face is renamed before this test, so it and its family give one row.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    for (const std::string& name : names)
        AddItem(name.c_str(), 0);
    context |= 1;
}

bool SVFontPopup::SelectFontNumber(int16_t font) {
    char name[kFontNameBufferSize] = {};
    FontNumToName(font, name, kFontNameBufferSize);
    if (SelectText(ScvString(name)))
        return true;
    // A number below 1 gets no row of its own when its name is not listed.
    if (font < 1)
        return false;
    if (SelectText(ScvString((std::string(name) + " Regular").c_str())))
        return true;
    InsertSorted(ScvString(name));
    return true;
}

int16_t SVFontPopup::GetSelectedFontNumber() const {
    char name[kFontNameBufferSize] = {};
    if (GetItemText(GetSelection(), name, kFontNameBufferSize) <= 0)
        return -1;
    return FontNameToNum(name, 1);
}
