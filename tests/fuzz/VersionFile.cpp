// The update check's version file as any bytes: when it counts as read, the latest version came from its line and
// the download address it names is a secure one of bounded length without blanks or control characters.

#include "FuzzSupport.h"

#include "Scv/Win/Prefs/UpdateCheck.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    VersionFileEntries entries;
    const bool read = ReadVersionFile(bytes, entries);
    FUZZ_CHECK(read == (entries.hasLatest && entries.hasAddress));
    FUZZ_CHECK(entries.hasAddress || entries.address.empty());
    if (entries.hasAddress) {
        const std::string& address = entries.address;
        FUZZ_CHECK(address.size() > 8 && address.size() <= kInstallerAddressLimit);
        FUZZ_CHECK(std::equal(address.begin(), address.begin() + 8, "https://",
                              [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; }));
        FUZZ_CHECK(std::none_of(address.begin(), address.end(),
                                [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }));
        FUZZ_CHECK(bytes.find(address) != std::string_view::npos);
    }
    return 0;
}
