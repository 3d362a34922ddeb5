#include "Platform/Win32/ShellOpen.h"

#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// The scheme of an address ("https", "file", "mailto"); empty for a path. One letter is a drive, not a scheme.
std::string_view SchemeOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    if (i < 2 || i >= text.size() || text[i] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
        return {};
    return text.substr(0, i);
}

int HexDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// The path of a "file:" address: its host, "#" and "?" parts cut, "%XX" escapes decoded.
std::string FileAddressPath(std::string_view address) {
    address.remove_prefix(address.find(':') + 1);
    if (address.substr(0, 2) == "//") {
        address.remove_prefix(2);
        const size_t slash = address.find('/');
        address.remove_prefix(slash == std::string_view::npos ? address.size() : slash);
    }
    address = address.substr(0, address.find_first_of("#?"));
    std::string path;
    for (size_t i = 0; i < address.size(); ++i) {
        if (address[i] == '%' && i + 2 < address.size() && std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(address[i + 2]))) {
            path += static_cast<char>(HexDigit(address[i + 1]) * 16 + HexDigit(address[i + 2]));
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

// The "file://" address of an absolute path; the characters that would end or escape its path are escaped.
std::string FileAddress(const std::string& path) {
    std::string address = "file://";
    for (const char c : path) {
        if (c == '%' || c == '#' || c == '?') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            address += '%';
            address += kHex[static_cast<unsigned char>(c) >> 4];
            address += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            address += c;
        }
    }
    return address;
}

// SE_ERR_FNF or SE_ERR_PNF for a path that does not exist, 0 for one that does.
INT_PTR Missing(const fs::path& path) {
    std::error_code error;
    if (fs::exists(path, error))
        return 0;
    return fs::is_directory(path.parent_path(), error) ? SE_ERR_FNF : SE_ERR_PNF;
}

INT_PTR Open(const std::string& verb, const std::string& file, const std::string& folder) {
    if (!verb.empty() && verb != "open")
        return SE_ERR_NOASSOC;
    if (file.empty())
        return SE_ERR_FNF;
    const std::string_view scheme = SchemeOf(file);
    std::string address = file;
    if (scheme == "file") {
        if (const INT_PTR missing = Missing(FileAddressPath(file)))
            return missing;
    } else if (scheme.empty()) {
        fs::path path(file);
        if (path.is_relative()) {
            std::error_code error;
            path = fs::absolute(folder.empty() ? path : fs::path(folder) / path, error);
        }
        if (const INT_PTR missing = Missing(path))
            return missing;
        address = FileAddress(path.string());
    }
    const std::u16string wide = Utf8ToUtf16(address);
    return GetUiService().OpenAddress(wide) ? kShellOpenAccepted : SE_ERR_NOASSOC;
}

std::string Text(LPCWSTR text) {
    return text ? Utf16ToUtf8(std::u16string_view(text)) : std::string();
}

std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

} // namespace

INT_PTR ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR folder, int) {
    return Open(Text(verb), Text(file), Text(folder));
}

INT_PTR ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char* folder, int) {
    return Open(Text(verb), Text(file), Text(folder));
}
