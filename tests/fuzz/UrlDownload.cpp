// A URL download's body as any bytes, from a web server on the loopback: the whole body arrives, byte for byte,
// with the status of success; under a bound one byte shorter it is refused and the sink never gets more than the
// bound, with or without a length announced.

#include "FuzzSupport.h"

#include "../Platform/Win32/LocalHttpServer.h"
#include "Platform/Win32/UrlDownload.h"

#include <string>

namespace {
bool Collect(const void* bytes, size_t count, void* context) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), count);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LocalHttpServer server;
    const std::string body(reinterpret_cast<const char*>(data), size);
    server.SetBody(body);
    std::string received;
    long status = 0;
    FUZZ_CHECK(DownloadUrl(server.Url("/whole").c_str(), "fuzz", Collect, &received, &status, size) && status == 200);
    FUZZ_CHECK(received == body);
    if (size > 0)
        for (const char* path : {"/whole", "/nolength"}) {
            received.clear();
            FUZZ_CHECK(!DownloadUrl(server.Url(path).c_str(), "fuzz", Collect, &received, nullptr, size - 1));
            FUZZ_CHECK(received.size() < size);
        }
    return 0;
}
