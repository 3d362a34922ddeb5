// The settings file that keeps the registry keys: the input is the file. A file that parses is written back
// unchanged in meaning (its rewrite parses to the same keys and rewrites to itself); the registry calls never
// read past their buffers; a damaged file is refused and never rewritten.

#include "FuzzSupport.h"

#include "Platform/Win32/Registry.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadBack(const char16_t* path) {
    std::string utf8(path, path + std::char_traits<char16_t>::length(path));
    std::ifstream in(utf8, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("registry.cfg");
    disk.Write(data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    size_t count = 0;
    std::string rewritten;
    const bool parsed = ParseRegistryText(bytes, count, rewritten);
    if (parsed) {
        size_t again = 0;
        std::string twice;
        FUZZ_CHECK(ParseRegistryText(rewritten, again, twice));
        FUZZ_CHECK(again == count);
        FUZZ_CHECK(twice == rewritten);
    }

    SetRegistryFile(disk.WidePath());
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key);
    if (opened == ERROR_SUCCESS) {
        // Exact-size buffers: a byte stored past them is caught by the address checker.
        std::vector<BYTE> small(3);
        DWORD room = static_cast<DWORD>(small.size()), type = 0;
        const LONG read = RegQueryValueExW(key, nullptr, nullptr, &type, small.data(), &room);
        FUZZ_CHECK(read != ERROR_SUCCESS || room <= small.size());
        RegCloseKey(key);
    }
    const LONG created =
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (!parsed) {
        FUZZ_CHECK(created == ERROR_BADDB);
        FUZZ_CHECK(ReadBack(disk.WidePath()) == bytes);
    } else if (created == ERROR_SUCCESS) {
        const DWORD one = 1;
        FUZZ_CHECK(RegSetValueExW(key, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4) == ERROR_SUCCESS);
        RegCloseKey(key);
        size_t after = 0;
        std::string kept;
        FUZZ_CHECK(ParseRegistryText(ReadBack(disk.WidePath()), after, kept));
        FUZZ_CHECK(after >= count);
    }
    SetRegistryFile(nullptr);
    return 0;
}
