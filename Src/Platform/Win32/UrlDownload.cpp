#include "Platform/Win32/UrlDownload.h"

#include "Platform/Win32/Modules.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr long kHttpOk = 200;
constexpr const char* kNetworkSchemes = "http,https";
constexpr const char* kSecureSchemes = "https";
// Where a redirect may lead, whatever the first address was: a plain-http address is one of this machine's, which
// must not send a transfer on over plain http.
constexpr const char* kRedirectSchemes = kSecureSchemes;
constexpr long kConnectTimeoutSeconds = 30;
// The whole transfer, however fast its bytes come.
constexpr long kTotalTimeoutSeconds = 600;
// A transfer slower than this many bytes per second over the period below is given up.
constexpr long kLowSpeedBytes = 1024;
constexpr long kLowSpeedSeconds = 30;
constexpr long kMaxRedirects = 10;

// The transfer library is loaded with the first download, not at start-up: it brings the TLS libraries with it.
struct CurlCalls {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
};

// Null when the library or one of its calls is missing, or it does not start: nothing is then downloaded.
const CurlCalls* Curl() {
    static const CurlCalls* calls = []() -> const CurlCalls* {
        HMODULE library = LoadLibraryA(SCV_CURL_LIBRARY);
        static CurlCalls bound;
        if (!library || !BindEntry(library, bound.globalInit, "curl_global_init") ||
            !BindEntry(library, bound.init, "curl_easy_init") ||
            !BindEntry(library, bound.setopt, "curl_easy_setopt") ||
            !BindEntry(library, bound.perform, "curl_easy_perform") ||
            !BindEntry(library, bound.getinfo, "curl_easy_getinfo") ||
            !BindEntry(library, bound.cleanup, "curl_easy_cleanup") ||
            bound.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &bound;
    }();
    return calls;
}

struct Transfer {
    UrlDownloadSink sink;
    void* context;
    size_t limit;
    CURL* handle;
    UrlDownloadSizedSink sizedSink = nullptr;
    size_t received = 0;
    bool refused = false;
    bool statusChecked = false;
};

// The body goes to the sink only after a successful status: an error page never reaches the target.
size_t Receive(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (!transfer->statusChecked) {
        long status = 0;
        Curl()->getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
        if (status != kHttpOk) {
            transfer->refused = true;
            return 0;
        }
        transfer->statusChecked = true;
    }
    // A body without a length, or with a false one, stops at the bound too.
    if (n > transfer->limit - transfer->received) {
        transfer->refused = true;
        return 0;
    }
    transfer->received += n;
    curl_off_t total = -1;
    if (transfer->sizedSink)
        Curl()->getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (transfer->sizedSink ? !transfer->sizedSink(bytes, n, static_cast<long long>(total), transfer->context)
                            : !transfer->sink(bytes, n, transfer->context)) {
        transfer->refused = true;
        return 0;
    }
    return n;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { Curl()->cleanup(handle); }
};

} // namespace

namespace {

bool Fetch(const char* url, const char* agent, UrlDownloadSink sink, UrlDownloadSizedSink sizedSink, void* context,
           long* status, size_t limit, bool secureOnly) {
    if (status)
        *status = 0;
    const CurlCalls* curl = url && *url && (sink || sizedSink) ? Curl() : nullptr;
    if (!curl)
        return false;
    std::unique_ptr<CURL, CurlDeleter> handle(curl->init());
    if (!handle)
        return false;
    limit = std::min(limit, kUrlDownloadLimit);
    Transfer transfer{sink, context, limit, handle.get()};
    transfer.sizedSink = sizedSink;
    CURL* h = handle.get();
    // Each bound is set or nothing is fetched: an option refused by this libcurl must not lift it.
    const char* schemes = secureOnly ? kSecureSchemes : kNetworkSchemes;
    const bool bounded = curl->setopt(h, CURLOPT_PROTOCOLS_STR, schemes) == CURLE_OK &&
                         curl->setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectSchemes) == CURLE_OK &&
                         curl->setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit)) == CURLE_OK &&
                         curl->setopt(h, CURLOPT_TIMEOUT, kTotalTimeoutSeconds) == CURLE_OK;
    if (!bounded)
        return false;
    curl->setopt(h, CURLOPT_URL, url);
    curl->setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl->setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl->setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl->setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl->setopt(h, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl->setopt(h, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // Always from the server, as the original asks for a reload without caching.
    curl->setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    if (agent)
        curl->setopt(h, CURLOPT_USERAGENT, agent);
    curl->setopt(h, CURLOPT_WRITEFUNCTION, Receive);
    curl->setopt(h, CURLOPT_WRITEDATA, &transfer);
    CURLcode result = curl->perform(h);
    long code = 0;
    curl->getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    if (status)
        *status = code;
    if (result != CURLE_OK || transfer.refused)
        return false;
    // A length the server named: curl has checked that every byte of it came.
    curl_off_t length = -1;
    curl->getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return code == kHttpOk && length >= 0 && static_cast<size_t>(length) <= limit;
}

struct Upload {
    const char* bytes;
    size_t left;
};

size_t Send(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, upload->left);
    std::copy_n(upload->bytes, n, buffer);
    upload->bytes += n;
    upload->left -= n;
    return n;
}

size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

} // namespace

bool DownloadUrl(const char* url, const char* agent, UrlDownloadSink sink, void* context, long* status, size_t limit,
                 bool secureOnly) {
    return Fetch(url, agent, sink, nullptr, context, status, limit, secureOnly);
}

bool DownloadUrlSized(const char* url, const char* agent, UrlDownloadSizedSink sink, void* context, long* status,
                      size_t limit, bool secureOnly) {
    return Fetch(url, agent, nullptr, sink, context, status, limit, secureOnly);
}

bool DownloadUrlToFile(const char* path, const char* url, const char* agent, size_t limit, bool secureOnly) {
    if (!path || !*path)
        return false;
    const std::string part = std::string(path) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return false;
    auto write = [](const void* bytes, size_t count, void* context) {
        return std::fwrite(bytes, 1, count, static_cast<std::FILE*>(context)) == count;
    };
    bool whole = Fetch(url, agent, write, nullptr, file, nullptr, limit, secureOnly);
    whole = std::fflush(file) == 0 && whole;
    whole = std::fclose(file) == 0 && whole;
    if (!whole || std::rename(part.c_str(), path) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

bool UploadUrl(const char* url, const char* agent, const void* bytes, size_t count, long* status, bool secureOnly) {
    if (status)
        *status = 0;
    const CurlCalls* curl = url && *url && (bytes || count == 0) ? Curl() : nullptr;
    if (!curl)
        return false;
    std::unique_ptr<CURL, CurlDeleter> handle(curl->init());
    if (!handle)
        return false;
    CURL* h = handle.get();
    const char* schemes = secureOnly ? kSecureSchemes : kNetworkSchemes;
    const bool bounded = curl->setopt(h, CURLOPT_PROTOCOLS_STR, schemes) == CURLE_OK &&
                         curl->setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectSchemes) == CURLE_OK &&
                         curl->setopt(h, CURLOPT_TIMEOUT, kTotalTimeoutSeconds) == CURLE_OK;
    if (!bounded)
        return false;
    Upload upload{static_cast<const char*>(bytes), count};
    curl->setopt(h, CURLOPT_URL, url);
    curl->setopt(h, CURLOPT_UPLOAD, 1L);
    curl->setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(count));
    curl->setopt(h, CURLOPT_READFUNCTION, Send);
    curl->setopt(h, CURLOPT_READDATA, &upload);
    curl->setopt(h, CURLOPT_WRITEFUNCTION, Discard);
    curl->setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl->setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl->setopt(h, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl->setopt(h, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    if (agent)
        curl->setopt(h, CURLOPT_USERAGENT, agent);
    const CURLcode result = curl->perform(h);
    long code = 0;
    curl->getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    if (status)
        *status = code;
    return result == CURLE_OK && code != 0;
}
