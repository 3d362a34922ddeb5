// INI files read and rewritten through the profile calls: the input is the file. Every read must stay inside its
// buffer, and a write must keep every value that the file gave before (other than the one written).

#include "FuzzSupport.h"

#include "Platform/Win32/IniProfile.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("profile.ini");
    disk.Write(data, size);
    const char16_t* file = disk.WidePath();

    // Exact-size buffers: a unit stored past them is caught by the address checker.
    constexpr DWORD kSmall = 7;
    std::vector<WCHAR> sections(kSmall), keys(kSmall), value(kSmall);
    DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", sections.data(), kSmall, file);
    FUZZ_CHECK(n < kSmall);
    std::vector<WCHAR> all(4096);
    GetPrivateProfileStringW(nullptr, nullptr, u"", all.data(), static_cast<DWORD>(all.size()), file);
    const std::u16string firstSection(all.data());
    GetPrivateProfileStringW(firstSection.c_str(), nullptr, u"", keys.data(), kSmall, file);
    GetPrivateProfileStringW(firstSection.c_str(), nullptr, u"", all.data(), static_cast<DWORD>(all.size()), file);
    const std::u16string firstKey(all.data());
    n = GetPrivateProfileStringW(firstSection.c_str(), firstKey.c_str(), u"default", value.data(), kSmall, file);
    FUZZ_CHECK(n < kSmall);
    GetPrivateProfileIntW(firstSection.c_str(), firstKey.c_str(), 5, file);

    std::u16string before;
    bool had =
        ReadProfileValue(std::string_view(reinterpret_cast<const char*>(data), size), firstSection, firstKey, before);
    if (!firstSection.empty() && WritePrivateProfileStringW(firstSection.c_str(), u"FuzzAddedKey", u"1", file)) {
        std::vector<WCHAR> after(size + 16);
        if (had && before.find_first_of(u"\r\n") == std::u16string::npos && firstKey.size() &&
            before.find(u'\0') == std::u16string::npos) {
            GetPrivateProfileStringW(firstSection.c_str(), firstKey.c_str(), u"", after.data(),
                                     static_cast<DWORD>(after.size()), file);
            FUZZ_CHECK(std::u16string(after.data()) == before.substr(0, after.size() - 1) ||
                       firstKey == u"FuzzAddedKey");
        }
        FUZZ_CHECK(GetPrivateProfileIntW(firstSection.c_str(), u"FuzzAddedKey", 0, file) == 1 ||
                   firstSection.find_first_of(u"]") != std::u16string::npos);
    }
    return 0;
}
