/*
 * Tells whether a font face is installed by turning a font encoding into a character set and
 * asking for the face with that set. The 8-bit overload widens the name and defers to the wide
 * one, while the document-font query takes name and encoding from the font's record.
 */
#include "Scv/Win/Prefs/FontInstallation.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Platform/Gdi/Fonts.h"
#include "Platform/Win32/CodePages.h"

#include <string>

bool IsFontInstalled(const WCHAR* face, uint16_t encoding) {
    if (!face || !*face)
        return false;
    const auto charset = static_cast<UINT>(EncodingToCharset(encoding));
    if (IsFontInstalledWithCharset(face, charset))
        return true;
    // Only ANSI and symbol stand in for each other; other character sets get no second try.
    if (charset == ANSI_CHARSET)
        return IsFontInstalledWithCharset(face, SYMBOL_CHARSET);
    if (charset == SYMBOL_CHARSET)
        return IsFontInstalledWithCharset(face, ANSI_CHARSET);
    return false;
}

bool IsFontInstalled(const char* face, uint16_t encoding) {
    if (!face)
        return false;
    const std::u16string wide = AnsiToWide(face);
    return IsFontInstalled(wide.c_str(), encoding);
}

bool IsDocumentFontAvailable(int16_t font) {
    FontNameRecord record;
    char name[kFontNameBufferSize] = {};
    if (!LoadFontName(record, font, name, kFontNameBufferSize))
        return false;
    const std::u16string wide = AnsiToWide(name);
    // Asks for the exact character set, without the ANSI and symbol exchange of IsFontInstalled.
    return IsFontInstalledWithCharset(wide.c_str(), static_cast<UINT>(EncodingToCharset(record.GetEncoding())));
}

// A face name that no installed font has.
SCV_TEST(DoesFontExist, Scorvo) {
    const bool exists = IsFontInstalled("NoSuchFontNameAtAll", 0);
    CHECK(exists == false);
}
