#include "Platform/Gdi/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct FaceSubstitute {
    const char* face;
    const char* substitute;
};
// Windows faces that documents name, and the metric-compatible faces installed in their place.
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Arial Narrow", "Liberation Sans Narrow"},
};
// What stands for the system's message font.
constexpr const char* kMessageFace = "Liberation Sans";
constexpr int kMessageFontPoints = 9;

bool SameFace(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::mutex& FontconfigLock() {
    static std::mutex lock;
    return lock;
}

// The configuration is read once and released when the process ends.
bool FontconfigReady() {
    static const bool ready = [] {
        if (!FcInit())
            return false;
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};

// The file of an installed font whose family is exactly the face (letter case ignored), preferring the regular
// style; fontconfig's own fallbacks are never taken for the face.
bool FindFontFile(const std::string& face, std::string& path) {
    if (face.empty())
        return false;
    std::lock_guard<std::mutex> guard(FontconfigLock());
    if (!FontconfigReady())
        return false;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_INDEX, nullptr));
    if (!pattern || !objects)
        return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return false;
    int bestScore = -1;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        bool named = false;
        FcChar8* family = nullptr;
        for (int f = 0; FcPatternGetString(font, FC_FAMILY, f, &family) == FcResultMatch; ++f)
            named = named || SameFace(reinterpret_cast<const char*>(family), face);
        FcChar8* file = nullptr;
        if (!named || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        int score = (weight == FC_WEIGHT_REGULAR ? 2 : 0) + (slant == FC_SLANT_ROMAN ? 1 : 0);
        // Ties go to the smaller path, so that the answer does not depend on the order of the font cache.
        std::string candidate(reinterpret_cast<const char*>(file));
        if (score > bestScore || (score == bestScore && candidate < path)) {
            bestScore = score;
            path = candidate;
        }
    }
    return bestScore >= 0;
}

bool FaceToUtf8(const WCHAR* face, std::string& utf8) {
    if (!face)
        return false;
    utf8.clear();
    icu::UnicodeString(face).toUTF8String(utf8);
    return true;
}

} // namespace

std::string SubstituteFaceName(const std::string& face) {
    for (const FaceSubstitute& s : kFaceSubstitutes)
        if (SameFace(face, s.face))
            return s.substitute;
    return face;
}

bool IsFontInstalled(const WCHAR* face) {
    std::string name, path;
    return FaceToUtf8(face, name) && FindFontFile(SubstituteFaceName(name), path);
}

DWORD GetFontDataByFace(const WCHAR* face, DWORD table, DWORD offset, void* buffer, DWORD size) {
    std::string name, path;
    if (table != 0 || !FaceToUtf8(face, name) || !FindFontFile(SubstituteFaceName(name), path))
        return GDI_ERROR;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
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
