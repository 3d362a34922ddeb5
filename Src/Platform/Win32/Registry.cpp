#include "Platform/Win32/Registry.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/FileStamp.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/HandleRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr std::string_view kMagicLine = "SCVREG 1";
constexpr std::string_view kDefaultValueName = "@";

struct RootName {
    HKEY key;
    const char16_t* name;
};
const RootName kRoots[] = {{HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT"},
                           {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"},
                           {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"}};

struct Value {
    std::u16string name; // as first written
    DWORD type = REG_NONE;
    std::string data;
};

struct Key {
    std::u16string path;                    // as first written
    std::map<std::u16string, Value> values; // by folded name
};

// Keys by folded full path: names compare without letter case.
using Hive = std::map<std::u16string, Key>;

std::u16string Fold(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = CharLowerChar(c);
    return folded;
}

// ---- the file's text

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

std::string Quote(std::u16string_view text) {
    std::string utf8;
    WideToMultiByteText(CP_UTF8, 0, std::u16string(text), utf8);
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// A quoted text at the start of line; false when it is not one. rest is what follows the closing quote.
bool Unquote(std::string_view line, std::u16string& text, std::string_view& rest) {
    if (line.empty() || line.front() != '"')
        return false;
    std::string utf8;
    for (size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            rest = line.substr(i + 1);
            return MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, text) || utf8.empty();
        }
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        if (++i == line.size())
            return false;
        switch (line[i]) {
        case '\\':
            utf8 += '\\';
            break;
        case '"':
            utf8 += '"';
            break;
        case 'r':
            utf8 += '\r';
            break;
        case 'n':
            utf8 += '\n';
            break;
        case 't':
            utf8 += '\t';
            break;
        default:
            return false;
        }
    }
    return false;
}

// A REG_SZ written as text: whole UTF-16 units ending in one NUL and holding no other.
bool IsPlainText(const Value& v, std::u16string& text) {
    if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2 != 0)
        return false;
    text.resize(v.data.size() / 2);
    std::memcpy(text.data(), v.data.data(), v.data.size());
    if (text.back() != 0)
        return false;
    text.pop_back();
    return text.find(u'\0') == std::u16string::npos;
}

std::string Write(const Hive& hive) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = std::string(kMagicLine) + "\n";
    for (const auto& [folded, key] : hive) {
        std::string path;
        WideToMultiByteText(CP_UTF8, 0, key.path, path);
        out += "[" + path + "]\n";
        for (const auto& [name, v] : key.values) {
            out += v.name.empty() ? std::string(kDefaultValueName) : Quote(v.name);
            std::u16string text;
            if (IsPlainText(v, text)) {
                out += "=sz:" + Quote(text) + "\n";
            } else if (v.type == REG_DWORD && v.data.size() == sizeof(DWORD)) {
                DWORD d;
                std::memcpy(&d, v.data.data(), sizeof d);
                char digits[9];
                for (int i = 0; i < 8; ++i)
                    digits[i] = kHex[(d >> (28 - 4 * i)) & 0xF];
                digits[8] = 0;
                out += std::string("=dword:") + digits + "\n";
            } else {
                out += "=hex(" + std::to_string(v.type) + "):";
                for (size_t i = 0; i < v.data.size(); ++i) {
                    if (i)
                        out += ',';
                    const auto b = static_cast<unsigned char>(v.data[i]);
                    out += kHex[b >> 4];
                    out += kHex[b & 0xF];
                }
                out += "\n";
            }
        }
    }
    return out;
}

bool ParseValue(std::string_view line, Key& key) {
    Value v;
    std::string_view rest;
    if (line.substr(0, kDefaultValueName.size()) == kDefaultValueName) {
        rest = line.substr(kDefaultValueName.size());
    } else if (!Unquote(line, v.name, rest) || v.name.empty()) {
        return false;
    }
    if (rest.empty() || rest.front() != '=')
        return false;
    rest.remove_prefix(1);
    if (rest.substr(0, 3) == "sz:") {
        std::u16string text;
        std::string_view after;
        if (!Unquote(rest.substr(3), text, after) || !after.empty())
            return false;
        v.type = REG_SZ;
        text.push_back(0);
        v.data.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    } else if (rest.substr(0, 6) == "dword:") {
        std::string_view digits = rest.substr(6);
        if (digits.size() != 8 || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
            return false;
        DWORD d = 0;
        for (char c : digits)
            d = d << 4 | static_cast<DWORD>(HexValue(c));
        v.type = REG_DWORD;
        v.data.assign(reinterpret_cast<const char*>(&d), sizeof d);
    } else if (rest.substr(0, 4) == "hex(") {
        rest.remove_prefix(4);
        size_t close = rest.find("):");
        constexpr size_t kLongestType = 10;
        if (close == std::string_view::npos || close == 0 || close > kLongestType)
            return false;
        uint64_t type = 0;
        for (char c : rest.substr(0, close)) {
            if (c < '0' || c > '9')
                return false;
            type = type * 10 + static_cast<uint64_t>(c - '0');
        }
        if (type > UINT32_MAX)
            return false;
        v.type = static_cast<DWORD>(type);
        rest.remove_prefix(close + 2);
        for (size_t i = 0; i < rest.size(); i += 3) {
            if (i + 2 > rest.size() || !IsHexDigit(rest[i]) || !IsHexDigit(rest[i + 1]) ||
                (i + 2 < rest.size() && rest[i + 2] != ','))
                return false;
            v.data += static_cast<char>(HexValue(rest[i]) << 4 | HexValue(rest[i + 1]));
        }
        if (!rest.empty() && rest.back() == ',')
            return false;
    } else {
        return false;
    }
    std::u16string folded = Fold(v.name);
    if (key.values.count(folded))
        return false;
    key.values.emplace(std::move(folded), std::move(v));
    return true;
}

// The root and the rest of a full key path; false for an unknown root.
bool SplitRoot(std::u16string_view path, HKEY& root, std::u16string_view& rest) {
    for (const RootName& r : kRoots) {
        std::u16string_view name(r.name);
        if (path.size() >= name.size() && Fold(path.substr(0, name.size())) == Fold(name) &&
            (path.size() == name.size() || path[name.size()] == u'\\')) {
            root = r.key;
            rest = path.substr(std::min(path.size(), name.size() + 1));
            return true;
        }
    }
    return false;
}

bool IsRootPath(std::u16string_view path) {
    for (const RootName& r : kRoots)
        if (Fold(path) == Fold(r.name))
            return true;
    return false;
}

// The key and every key above it below its root, each kept as it was when it exists.
Key& AddKey(Hive& hive, const std::u16string& path) {
    for (size_t sep = path.find(u'\\'); sep != std::u16string::npos; sep = path.find(u'\\', sep + 1)) {
        std::u16string above = path.substr(0, sep);
        if (IsRootPath(above))
            continue;
        Key& parent = hive[Fold(above)];
        if (parent.path.empty())
            parent.path = above;
    }
    Key& key = hive[Fold(path)];
    if (key.path.empty())
        key.path = path;
    return key;
}

bool Parse(std::string_view bytes, Hive& hive) {
    if (bytes.size() > kLargestRegistryFile)
        return false;
    Key* current = nullptr;
    bool first = true;
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (line != kMagicLine)
                return false;
            first = false;
            continue;
        }
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return false;
            std::u16string path;
            std::string utf8(line.substr(1, line.size() - 2));
            if (!MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, path))
                return false;
            HKEY root;
            std::u16string_view rest;
            if (!SplitRoot(path, root, rest) || path.find(u'\0') != std::u16string::npos ||
                path.find(u"\\\\") != std::u16string::npos || path.back() == u'\\')
                return false;
            if (rest.empty())
                return false;
            auto found = hive.find(Fold(path));
            if (found != hive.end() && !found->second.values.empty())
                return false;
            current = &AddKey(hive, path);
            continue;
        }
        if (!current || !ParseValue(line, *current))
            return false;
    }
    return !first || hive.empty();
}

// ---- the file

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::u16string& RegistryFile() {
    static std::u16string file;
    return file;
}

enum class Read { Ok, Missing, Damaged };

Read ReadFileBytes(const std::u16string& file, std::string& bytes) {
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Read::Missing;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Read::Damaged;
    DWORD length = SetFilePointer(h, 0, nullptr, FILE_END);
    Read result = Read::Damaged;
    if (length != INVALID_SET_FILE_POINTER && length <= kLargestRegistryFile &&
        SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0) {
        bytes.resize(length);
        DWORD got = 0;
        if (length == 0 || (ReadFile(h, bytes.data(), length, &got, nullptr) && got == length))
            result = Read::Ok;
    }
    CloseHandle(h);
    return result;
}

// The keys as last read or written, kept while the file keeps its stamp: the settings are read many times a run. A
// file changed too recently for its stamp to be trusted is read again, and parsed only when its bytes differ from
// those the keys were read from or written to.
struct HiveCache {
    std::u16string file;
    FileStamp stamp;
    bool valid = false;
    Hive hive;
    bool known = false; // the keys are those of bytes
    std::string bytes;
};

HiveCache& Cache() {
    static HiveCache cache;
    return cache;
}

void ForgetHive() {
    HiveCache& cache = Cache();
    cache.valid = false;
    cache.known = false;
    cache.hive.clear();
    cache.bytes.clear();
}

// The keys of the file; ERROR_SUCCESS also for a missing file (no keys). The keys are the cache's: a caller that
// changes them saves them (SaveHive) before it returns.
LONG LoadHive(Hive*& hive) {
    HiveCache& cache = Cache();
    hive = &cache.hive;
    const std::u16string& file = RegistryFile();
    if (file.empty()) {
        ForgetHive();
        return ERROR_SUCCESS;
    }
    FileStamp stamp;
    const bool stamped = StampOfFile(file.c_str(), stamp);
    if (stamped && cache.valid && cache.file == file && cache.stamp == stamp)
        return ERROR_SUCCESS;
    std::string bytes;
    const Read read = ReadFileBytes(file, bytes);
    const bool same = read == Read::Ok && cache.known && cache.file == file && bytes == cache.bytes;
    if (!same) {
        ForgetHive();
        switch (read) {
        case Read::Missing:
            break;
        case Read::Damaged:
            return ERROR_BADDB;
        case Read::Ok:
            if (!Parse(bytes, cache.hive)) {
                ForgetHive();
                return ERROR_BADDB;
            }
            cache.known = true;
            cache.bytes = std::move(bytes);
            break;
        }
    }
    FileStamp after;
    cache.file = file;
    cache.stamp = stamp;
    cache.valid = stamped && StampOfFile(file.c_str(), after) && after == stamp && IsStampTrusted(stamp);
    return ERROR_SUCCESS;
}

LONG SaveHive(const Hive& hive) {
    HiveCache& cache = Cache();
    const std::u16string& file = RegistryFile();
    const std::string bytes = Write(hive);
    if (file.empty() || !WriteWholeFile(file.c_str(), bytes.data(), bytes.size())) {
        ForgetHive();
        return ERROR_CANTWRITE;
    }
    // What was just written is known; the file is read again while its stamp is too recent to be trusted.
    cache.file = file;
    cache.valid = StampOfFile(file.c_str(), cache.stamp) && IsStampTrusted(cache.stamp);
    cache.known = true;
    cache.bytes = bytes;
    return ERROR_SUCCESS;
}

// ---- handles: an open key is a handle of its full path; every handle is below the values of the root keys.

using KeyRegistry = HandleRegistry<std::u16string>;

KeyRegistry& OpenKeys() {
    static KeyRegistry keys;
    return keys;
}

bool PathOfHandle(HKEY key, std::u16string& path) {
    for (const RootName& r : kRoots)
        if (r.key == key) {
            path = r.name;
            return true;
        }
    const std::optional<std::u16string> found = OpenKeys().Find(KeyRegistry::FromPointer(key));
    if (!found)
        return false;
    path = *found;
    return true;
}

// Null when every handle is taken.
HKEY NewHandle(const std::u16string& path) {
    return static_cast<HKEY>(KeyRegistry::AsPointer(OpenKeys().Register(path)));
}

// The full path of key\subKey: separators single, none at the ends. A name may not hold a line break, which
// would end its line of the file.
LONG FullPath(HKEY key, LPCWSTR subKey, std::u16string& path) {
    if (!PathOfHandle(key, path))
        return ERROR_REGISTRY_INVALID_HANDLE;
    std::u16string_view rest = subKey ? std::u16string_view(subKey) : std::u16string_view();
    if (rest.find_first_of(u"\r\n") != std::u16string_view::npos)
        return ERROR_REGISTRY_BAD_PARAMETER;
    while (!rest.empty()) {
        size_t sep = rest.find(u'\\');
        std::u16string_view part = rest.substr(0, sep);
        if (!part.empty())
            path += u"\\" + std::u16string(part);
        rest.remove_prefix(sep == std::u16string_view::npos ? rest.size() : sep + 1);
    }
    return ERROR_SUCCESS;
}

bool KeyExists(const Hive& hive, const std::u16string& path) {
    return IsRootPath(path) || hive.count(Fold(path));
}

bool HasSubKeys(const Hive& hive, const std::u16string& path) {
    const std::u16string below = Fold(path) + u"\\";
    auto next = hive.lower_bound(below);
    return next != hive.end() && next->first.compare(0, below.size(), below) == 0;
}

// One call's work on the keys of the registry file, under the lock: the path of key\subKey (without subKey, the
// key's own), the call's own test of its arguments against that path, then the work on the keys the file holds.
template <class Check, class Work> LONG OnKeys(HKEY key, LPCWSTR subKey, Check check, Work work) {
    std::lock_guard<std::mutex> guard(Lock());
    std::u16string path;
    if (LONG error = FullPath(key, subKey, path))
        return error;
    if (LONG error = check(path))
        return error;
    Hive* loaded = nullptr;
    if (LONG error = LoadHive(loaded))
        return error;
    return work(*loaded, path);
}
constexpr auto kNoCheck = [](const std::u16string&) -> LONG { return ERROR_SUCCESS; };

void ResetRegistry() {
    std::lock_guard<std::mutex> guard(Lock());
    RegistryFile().clear();
    ForgetHive();
    OpenKeys().Clear();
}
const GlobalReset registryReset(ResetRegistry);

} // namespace

void SetRegistryFile(const WCHAR* path) {
    std::lock_guard<std::mutex> guard(Lock());
    RegistryFile() = path ? path : u"";
    ForgetHive();
}

const std::u16string& GetRegistryFile() {
    return RegistryFile();
}

bool ParseRegistryText(std::string_view bytes, size_t& count, std::string& rewritten) {
    Hive hive;
    if (!Parse(bytes, hive))
        return false;
    count = hive.size();
    rewritten = Write(hive);
    return true;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, HKEY* result, DWORD* disposition) {
    if (!result)
        return ERROR_REGISTRY_BAD_PARAMETER;
    return OnKeys(key, subKey, kNoCheck, [&](Hive& hive, const std::u16string& path) -> LONG {
        const bool existed = KeyExists(hive, path);
        if (!existed) {
            AddKey(hive, path);
            if (LONG error = SaveHive(hive))
                return error;
        }
        *result = NewHandle(path);
        if (!*result)
            return ERROR_REGISTRY_NO_HANDLE;
        if (disposition)
            *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
        return ERROR_SUCCESS;
    });
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (!result)
        return ERROR_REGISTRY_BAD_PARAMETER;
    return OnKeys(key, subKey, kNoCheck, [&](Hive& hive, const std::u16string& path) -> LONG {
        if (!KeyExists(hive, path))
            return ERROR_REGISTRY_KEY_MISSING;
        *result = NewHandle(path);
        return *result ? ERROR_SUCCESS : ERROR_REGISTRY_NO_HANDLE;
    });
}

LONG RegCloseKey(HKEY key) {
    std::lock_guard<std::mutex> guard(Lock());
    for (const RootName& r : kRoots)
        if (r.key == key)
            return ERROR_SUCCESS;
    return OpenKeys().Free(KeyRegistry::FromPointer(key)) ? ERROR_SUCCESS : ERROR_REGISTRY_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    const auto check = [&](const std::u16string&) -> LONG {
        return data && !size ? ERROR_REGISTRY_BAD_PARAMETER : ERROR_SUCCESS;
    };
    return OnKeys(key, nullptr, check, [&](Hive& hive, const std::u16string& path) -> LONG {
        auto k = hive.find(Fold(path));
        if (k == hive.end())
            return ERROR_REGISTRY_KEY_MISSING;
        auto v = k->second.values.find(Fold(name ? name : u""));
        if (v == k->second.values.end())
            return ERROR_REGISTRY_KEY_MISSING;
        const std::string& bytes = v->second.data;
        if (type)
            *type = v->second.type;
        if (!size)
            return ERROR_SUCCESS;
        const DWORD room = *size;
        *size = static_cast<DWORD>(bytes.size());
        if (!data)
            return ERROR_SUCCESS;
        if (room < bytes.size())
            return ERROR_MORE_DATA;
        std::memcpy(data, bytes.data(), bytes.size());
        return ERROR_SUCCESS;
    });
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    const auto check = [&](const std::u16string&) -> LONG {
        return !data && size ? ERROR_REGISTRY_BAD_PARAMETER : ERROR_SUCCESS;
    };
    return OnKeys(key, nullptr, check, [&](Hive& hive, const std::u16string& path) -> LONG {
        if (IsRootPath(path))
            return ERROR_REGISTRY_ACCESS_DENIED;
        if (!KeyExists(hive, path))
            return ERROR_REGISTRY_KEY_MISSING;
        Key& k = AddKey(hive, path);
        const std::u16string folded = Fold(name ? name : u"");
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        // The same value again leaves the file as it is: closing the program rewrites settings nobody changed.
        if (auto same = k.values.find(folded);
            same != k.values.end() && same->second.type == type && same->second.data == bytes)
            return ERROR_SUCCESS;
        Value& v = k.values[folded];
        if (v.name.empty())
            v.name = name ? name : u"";
        v.type = type;
        v.data = bytes;
        return SaveHive(hive);
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    return OnKeys(key, nullptr, kNoCheck, [&](Hive& hive, const std::u16string& path) -> LONG {
        auto k = hive.find(Fold(path));
        if (k == hive.end() || !k->second.values.erase(Fold(name ? name : u"")))
            return ERROR_REGISTRY_KEY_MISSING;
        return SaveHive(hive);
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    const auto check = [&](const std::u16string& path) -> LONG {
        return !subKey || !*subKey || IsRootPath(path) ? ERROR_REGISTRY_ACCESS_DENIED : ERROR_SUCCESS;
    };
    return OnKeys(key, subKey, check, [&](Hive& hive, const std::u16string& path) -> LONG {
        if (!KeyExists(hive, path))
            return ERROR_REGISTRY_KEY_MISSING;
        if (HasSubKeys(hive, path))
            return ERROR_REGISTRY_ACCESS_DENIED;
        hive.erase(Fold(path));
        return SaveHive(hive);
    });
}
