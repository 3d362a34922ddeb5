#include "Platform/Gdi/Fonts.h"

#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// What stands for the system's message font.
constexpr const char* kMessageFace = "Liberation Sans";
constexpr int kMessageFontPoints = 9;

// The installed face of a face name (after its stand-in), regular style.
std::shared_ptr<GdiFace> FindFace(const WCHAR* face) {
    if (!face)
        return nullptr;
    return GdiFace::Find(Utf16ToUtf8(face), false, false);
}

// A letter of each character set's script: a face realises the set when it has that letter, as the system's
// font signatures tell it.
// The name of each character set's script, as the system's font enumeration reports it.
struct CharsetLetter {
    UINT charset;
    uint32_t letter;
    const char16_t* script;
};
constexpr CharsetLetter kCharsetLetters[] = {
    {MAC_CHARSET, 'A', u"Mac"},
    {SHIFTJIS_CHARSET, 0x3042, u"Japanese"},           // hiragana a
    {HANGUL_CHARSET, 0xAC00, u"Hangul"},               // Hangul ga
    {JOHAB_CHARSET, 0xAC00, u"Johab"},                 // Hangul ga
    {GB2312_CHARSET, 0x4E2D, u"CHINESE_GB2312"},       // zhong
    {CHINESEBIG5_CHARSET, 0x4E2D, u"CHINESE_BIG5"},    // zhong
    {GREEK_CHARSET, 0x03A9, u"Greek"},                 // omega
    {TURKISH_CHARSET, 0x011F, u"Turkish"},             // g breve
    {VIETNAMESE_CHARSET, 0x01B0, u"Vietnamese"},       // u horn
    {HEBREW_CHARSET, 0x05D0, u"Hebrew"},               // alef
    {ARABIC_CHARSET, 0x0627, u"Arabic"},               // alef
    {BALTIC_CHARSET, 0x0101, u"Baltic"},               // a macron
    {RUSSIAN_CHARSET, 0x0416, u"Cyrillic"},            // zhe
    {THAI_CHARSET, 0x0E01, u"Thai"},                   // ko kai
    {EASTEUROPE_CHARSET, 0x0150, u"Central European"}, // O double acute
    {OEM_CHARSET, 0x2592, u"OEM/DOS"},                 // shade
};

} // namespace

bool IsFontInstalled(const WCHAR* face) {
    return FindFace(face) != nullptr;
}

bool IsFontInstalledWithCharset(const WCHAR* face, UINT charset) {
    std::shared_ptr<GdiFace> found = FindFace(face);
    if (!found)
        return false;
    if (charset == DEFAULT_CHARSET)
        return true;
    if (found->IsSymbol())
        return charset == SYMBOL_CHARSET;
    if (charset == ANSI_CHARSET)
        return true;
    for (const CharsetLetter& c : kCharsetLetters)
        if (c.charset == charset)
            return found->GlyphExists(c.letter);
    return false;
}

bool GetFontScriptName(const WCHAR* face, UINT charset, WCHAR* buffer, int size) {
    if (!buffer || size <= 0)
        return false;
    buffer[0] = 0;
    if (!IsFontInstalledWithCharset(face, charset))
        return false;
    for (const CharsetLetter& c : kCharsetLetters)
        if (c.charset == charset) {
            int n = 0;
            for (; c.script[n] && n < size - 1; ++n)
                buffer[n] = c.script[n];
            buffer[n] = 0;
            return true;
        }
    return false;
}

BOOL RemoveFontResourceW(LPCWSTR) {
    return FALSE;
}

DWORD GetFontDataByFace(const WCHAR* face, DWORD table, DWORD offset, void* buffer, DWORD size) {
    std::shared_ptr<GdiFace> found = table == 0 ? FindFace(face) : nullptr;
    if (!found)
        return GDI_ERROR;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(found->FilePath().c_str(), "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return GDI_ERROR;
    long length = std::ftell(file.get());
    if (length < 0 || static_cast<unsigned long>(length) >= GDI_ERROR || offset > static_cast<DWORD>(length))
        return GDI_ERROR;
    DWORD available = static_cast<DWORD>(length) - offset;
    if (!buffer)
        return available;
    DWORD wanted = std::min(available, size);
    if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(buffer, 1, wanted, file.get()) != wanted)
        return GDI_ERROR;
    return wanted;
}

bool GetMessageFont(WCHAR* face, int size, LONG& height) {
    height = -(kMessageFontPoints * GetScreenPixelsPerInch() + 36) / 72;
    const std::u16string name = Utf8ToUtf16(kMessageFace);
    if (!face || size <= static_cast<int>(name.size()))
        return false;
    face[name.copy(face, name.size())] = 0;
    return true;
}

int GetScreenPixelsPerInch() {
    return kScreenPixelsPerInch;
}
