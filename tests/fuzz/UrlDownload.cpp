// A URL download's body as any bytes, over a local file URL: the whole body arrives, byte for byte, with the
// status of success.

#include "FuzzSupport.h"

#include "Platform/Win32/UrlDownload.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("body");
    disk.Write(data, size);
    std::string received;
    long status = 0;
    const bool whole =
        DownloadUrl(("file://" + disk.Path()).c_str(), "fuzz",
                    [](const void* bytes, size_t count, void* context) {
                        static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), count);
                        return true;
                    },
                    &received, &status);
    FUZZ_CHECK(whole && status == 200);
    FUZZ_CHECK(received == std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
