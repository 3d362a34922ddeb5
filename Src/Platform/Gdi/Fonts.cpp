#include "Platform/Gdi/Fonts.h"

#include "Platform/Gdi/GdiFonts.h"
#include <unicode/unistr.h>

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
    std::string name;
    icu::UnicodeString(face).toUTF8String(name);
    return GdiFace::Find(name, false, false);
}

} // namespace

bool IsFontInstalled(const WCHAR* face) {
    return FindFace(face) != nullptr;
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
    icu::UnicodeString name = icu::UnicodeString::fromUTF8(kMessageFace);
    if (!face || size <= name.length())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    name.extract(face, size, status);
    face[name.length()] = 0;
    return true;
}

int GetScreenPixelsPerInch() {
    return kScreenPixelsPerInch;
}
