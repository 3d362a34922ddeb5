/*
 * Splits, joins, compares and converts paths for two rule sets that share the same templates. The
 * UTF-16 functions pass false for colonSeparates and the 8-bit library functions pass true, which
 * is all that separates them in finding names and joining. Conversions to file system names go
 * through UTF-8 and turn backslashes into '/', while the splitting functions only return positions
 * in the caller's text.
 */
#include "Platform/Win32/PathHelper.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>

namespace {

// A separator of either rule set: '/' and '\', and a colon too when colonSeparates.
template <typename Char> bool IsSeparator(Char c, bool colonSeparates) {
    return IsPathSeparator(static_cast<WCHAR>(c)) || (colonSeparates && c == Char(':'));
}

// Where the file-name part of a path starts. With colonSeparates a colon is one more separator; without, a
// colon counts only when the path has no separator.
template <typename Char> size_t NameOffset(std::basic_string_view<Char> path, bool colonSeparates) {
    // Both are one past the character found, so 0 can stand for none.
    size_t afterSeparator = 0, afterColon = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i], false))
            afterSeparator = i + 1;
        else if (path[i] == Char(':'))
            afterColon = i + 1;
    }
    // For "a/b:c" the name starts at 4 when colons separate, but at 2 when they do not.
    if (colonSeparates)
        return std::max(afterSeparator, afterColon);
    return afterSeparator ? afterSeparator : afterColon;
}

// The last dot at or after the start of the file name; the path's length when there is none.
template <typename Char> size_t ExtensionOffset(std::basic_string_view<Char> path, size_t nameOffset) {
    // A dot in a folder name does not count: in "dir.d/file" the dot at 3 lies before the name at
    // 6, so the result is the length, 10.
    size_t dot = path.rfind(Char('.'));
    return dot == path.npos || dot < nameOffset ? path.size() : dot;
}

template <typename Char>
std::basic_string<Char> Join(std::basic_string_view<Char> folder, std::basic_string_view<Char> name,
                             bool colonSeparates) {
    std::basic_string<Char> path(folder);
    // "a:" and "b" give "a:b" when colons separate, else "a:/b". A separator that starts the name
    // is not removed.
    if (!folder.empty() && !IsSeparator(folder.back(), colonSeparates))
        path += Char('/');
    path += name;
    return path;
}

} // namespace

bool PathToUtf8(const WCHAR* path, std::string& utf8) {
    // Cleared first, so a failure leaves an empty string.
    utf8.clear();
    if (!path)
        return false;
    std::u16string text(path);
    std::replace(text.begin(), text.end(), u'\\', u'/');
    if (!IsWellFormedUtf16(text))
        return false;
    utf8 = Utf16ToUtf8(text);
    return true;
}

std::u16string PathFromUtf8(std::string_view utf8) {
    return Utf8ToUtf16(utf8);
}

bool PathFromUtf8(std::string_view utf8, WCHAR* buffer, size_t size) {
    std::u16string text = PathFromUtf8(utf8);
    // The terminator needs a unit too: three units of text require a size of 4.
    if (!buffer || text.size() + 1 > size)
        return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return true;
}

const WCHAR* FindPathFileName(const WCHAR* path) {
    // The path must not be null, since its length is measured first.
    return path + NameOffset(std::u16string_view(path), false);
}

WCHAR* FindPathFileName(WCHAR* path) {
    return const_cast<WCHAR*>(FindPathFileName(static_cast<const WCHAR*>(path)));
}

const WCHAR* FindPathExtension(const WCHAR* path) {
    std::u16string_view text(path);
    return path + ExtensionOffset(text, NameOffset(text, false));
}

size_t PathFolderLength(const WCHAR* path) {
    // "/a/b" gives 2; "/a" gives 0, the same as a path without a separator.
    size_t length = 0;
    for (size_t i = 0; path[i]; ++i)
        if (IsPathSeparator(path[i]))
            length = i;
    return length;
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
    return Join(folder, name, false);
}

bool PathTextEqual(const WCHAR* first, const WCHAR* second) {
    for (;; ++first, ++second) {
        WCHAR a = *first, b = *second;
        // A path that ends first differs here, because 0 is no separator, so neither pointer runs
        // past its terminator.
        if (a != b && !(IsPathSeparator(a) && IsPathSeparator(b)))
            return false;
        if (!a)
            return true;
    }
}

size_t LibraryPathNameOffset(std::string_view path) {
    return NameOffset(path, true);
}

size_t LibraryPathExtensionOffset(std::string_view path) {
    return ExtensionOffset(path, NameOffset(path, true));
}

char LibraryPathDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' ? path[0] : 0;
}

std::string JoinLibraryPath(std::string_view folder, std::string_view name) {
    return Join(folder, name, true);
}

size_t LibraryPathLengthWithoutTrailingBackslashes(std::string_view path) {
    size_t n = path.size();
    // Only backslashes are dropped: a final '/' stays, and a path of backslashes alone gives 0.
    while (n > 0 && path[n - 1] == '\\')
        --n;
    return n;
}

std::filesystem::path HostPathFromAnsi(std::string_view path) {
    // The program hands the libraries UTF-8 paths: letters the code page lacks must reach the file system.
    const bool ascii =
        std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Stays empty when the code page route fails, and an empty path is then returned.
    std::string utf8;
    if (!ascii && IsWellFormedUtf8(path)) {
        utf8 = path;
        std::replace(utf8.begin(), utf8.end(), '\\', '/');
    } else if (!PathToUtf8(AnsiToWide(path).c_str(), utf8))
        return {};
    // The char8_t string makes the path constructor read the bytes as UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string AnsiFromHostPath(const std::filesystem::path& path) {
    std::u8string utf8 = path.u8string();
    return WideToAnsi(PathFromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size())));
}
