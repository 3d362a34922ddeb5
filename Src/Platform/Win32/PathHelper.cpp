#include "Platform/Win32/PathHelper.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

bool PathToUtf8(const WCHAR* path, std::string& utf8) {
    utf8.clear();
    if (!path)
        return false;
    std::u16string text(path);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            text[i] = u'/';
        else if (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            ++i;
        else if (U16_IS_SURROGATE(text[i]))
            return false;
    }
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    utf8.resize(static_cast<size_t>(needed));
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), needed, &needed, text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        utf8.clear();
        return false;
    }
    return true;
}

std::u16string PathFromUtf8(std::string_view utf8) {
    std::u16string text;
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(nullptr, 0, &needed, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr,
                         &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return text;
    text.resize(static_cast<size_t>(needed));
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), needed, &needed, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD,
                         nullptr, &status);
    if (U_FAILURE(status))
        text.clear();
    return text;
}

bool PathFromUtf8(std::string_view utf8, WCHAR* buffer, size_t size) {
    std::u16string text = PathFromUtf8(utf8);
    if (!buffer || text.size() + 1 > size)
        return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return true;
}

const WCHAR* FindPathFileName(const WCHAR* path) {
    const WCHAR* afterSeparator = nullptr;
    const WCHAR* afterColon = nullptr;
    for (const WCHAR* p = path; *p; ++p) {
        if (IsPathSeparator(*p))
            afterSeparator = p + 1;
        else if (*p == u':')
            afterColon = p + 1;
    }
    if (afterSeparator)
        return afterSeparator;
    return afterColon ? afterColon : path;
}

WCHAR* FindPathFileName(WCHAR* path) {
    return const_cast<WCHAR*>(FindPathFileName(static_cast<const WCHAR*>(path)));
}

const WCHAR* FindPathExtension(const WCHAR* path) {
    const WCHAR* dot = nullptr;
    const WCHAR* p = FindPathFileName(path);
    for (; *p; ++p)
        if (*p == u'.')
            dot = p;
    return dot ? dot : p;
}

size_t PathFolderLength(const WCHAR* path) {
    size_t length = 0;
    for (size_t i = 0; path[i]; ++i)
        if (IsPathSeparator(path[i]))
            length = i;
    return length;
}

bool PathTextEqual(const WCHAR* first, const WCHAR* second) {
    for (;; ++first, ++second) {
        WCHAR a = *first, b = *second;
        if (a != b && !(IsPathSeparator(a) && IsPathSeparator(b)))
            return false;
        if (!a)
            return true;
    }
}
