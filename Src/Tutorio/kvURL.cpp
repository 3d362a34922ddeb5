#include "Tutorio/kvURL.h"

#include "Platform/Win32/UrlDownload.h"
#include "Tutorio/kvSystemInfo.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvLib {

namespace {

constexpr int32_t kSchemeFtp = 1, kSchemeHttp = 3, kSchemeHttps = 4;
constexpr int32_t kDefaultHttpPort = 80, kDefaultHttpsPort = 443, kDefaultFtpPort = 21;
constexpr long kHttpOk = 200;
constexpr long kHttpUnauthorised = 401, kHttpProxyUnauthorised = 407;
constexpr int32_t kStart = 0, kDone = 100, kFailed = -1;

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Fetched {
    kvTransferProgress progress;
    int32_t user;
    std::vector<char> body;
    bool cancelled = false;
};

bool TakePiece(const void* bytes, size_t count, long long total, void* context) {
    auto* f = static_cast<Fetched*>(context);
    f->body.insert(f->body.end(), static_cast<const char*>(bytes), static_cast<const char*>(bytes) + count);
    if (f->progress && total > 0) {
        const auto percent = int32_t(std::min<long long>((long long)(f->body.size()) * 100 / total, 100));
        if (!f->progress(percent, f->user)) {
            f->cancelled = true;
            return false;
        }
    }
    return true;
}

int32_t Finish(kvTransferProgress progress, int32_t user, int32_t result) {
    if (progress)
        progress(result == kvURLSuccess ? kDone : kFailed, user);
    return result;
}

int32_t DownloadNow(kvFile& target, kvTransferProgress progress, const kvTransferRequest& request) {
    target.Delete();
    if (request.url.IsEmpty())
        return Finish(progress, request.user, kvURLFailed);
    if (progress)
        progress(kStart, request.user);
    const kvURL parts(request.url.GetText());
    if (!IsTransferAllowed(parts))
        return Finish(progress, request.user, kvURLFailed);
    Fetched fetched{progress, request.user, {}};
    long status = 0;
    const bool whole =
        DownloadUrlSized(request.url.GetText(), request.agent ? request.agent : DefaultAgent().GetText(), TakePiece,
                         &fetched, &status, kUrlDownloadLimit, parts.schemeNumber == kSchemeHttps);
    if (fetched.cancelled)
        return Finish(progress, request.user, kvURLCancelled);
    if (!whole || status != kHttpOk)
        return Finish(progress, request.user, kvURLFailed);
    // The target appears whole or not at all.
    if (!target.ReplaceContent(fetched.body.data(), int32_t(fetched.body.size())))
        return Finish(progress, request.user, kvURLFailed);
    return Finish(progress, request.user, kvURLSuccess);
}

// What a threaded download shares with its thread; the thread keeps it alive after a caller that stopped waiting.
struct Handover {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int32_t result = kvURLFailed;
    kvTransferProgress progress = nullptr;
    int32_t user = 0;
};

// A thread whose caller stopped waiting calls nothing of the caller's any more.
thread_local Handover* currentHandover = nullptr;
int RelayProgress(int32_t percent, int32_t) {
    Handover* h = currentHandover;
    std::lock_guard<std::mutex> hold(h->lock);
    return h->abandoned || !h->progress ? 1 : h->progress(percent, h->user);
}

} // namespace

namespace {

// A part in a buffer of its size; false when it does not fit with its NUL.
bool Hold(std::unique_ptr<char[]>& buffer, size_t size, const std::string& text) {
    if (text.size() >= size)
        return false;
    buffer = std::make_unique<char[]>(size);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    return true;
}

} // namespace

bool CrackURL(const char* url, URLComponents& parts) {
    ReleaseURLComponents(parts);
    parts.schemeNumber = parts.port = 0;
    const std::string text = url ? url : "";
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0)
        return false;
    const std::string scheme = Lower(text.substr(0, colon));
    std::string rest = text.substr(colon + 3);
    const size_t pathAt = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathAt);
    std::string tail = pathAt == std::string::npos ? std::string() : rest.substr(pathAt);
    const size_t extraAt = tail.find_first_of("?#");
    const std::string path = tail.substr(0, extraAt);
    const std::string extraText = extraAt == std::string::npos ? std::string() : tail.substr(extraAt);
    std::string user, pass;
    if (const size_t at = authority.rfind('@'); at != std::string::npos) {
        const std::string credentials = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const size_t split = credentials.find(':');
        user = credentials.substr(0, split);
        pass = split == std::string::npos ? std::string() : credentials.substr(split + 1);
    }
    const int32_t number = scheme == "http"    ? kSchemeHttp
                           : scheme == "https" ? kSchemeHttps
                           : scheme == "ftp"   ? kSchemeFtp
                                               : 0;
    int32_t portNumber = number == kSchemeHttp    ? kDefaultHttpPort
                         : number == kSchemeHttps ? kDefaultHttpsPort
                         : number == kSchemeFtp   ? kDefaultFtpPort
                                                  : 0;
    std::string hostText = authority;
    const size_t portAt = authority.rfind(':');
    if (portAt != std::string::npos && authority.find(']', portAt) == std::string::npos) {
        hostText = authority.substr(0, portAt);
        const std::string digits = authority.substr(portAt + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        portNumber = std::atoi(digits.c_str());
    }
    if (!Hold(parts.scheme, kURLSchemeBytes, scheme) || !Hold(parts.host, kURLHostBytes, hostText) ||
        !Hold(parts.userName, kURLUserNameBytes, user) || !Hold(parts.password, kURLPasswordBytes, pass) ||
        !Hold(parts.path, kURLPathBytes, path.empty() ? "/" : path) || !Hold(parts.extra, kURLExtraBytes, extraText)) {
        ReleaseURLComponents(parts);
        return false;
    }
    parts.schemeNumber = number;
    parts.port = portNumber;
    return true;
}

void ReleaseURLComponents(URLComponents& parts) {
    for (std::unique_ptr<char[]>* buffer :
         {&parts.scheme, &parts.host, &parts.userName, &parts.password, &parts.path, &parts.extra})
        buffer->reset();
}

kvURL::kvURL(const char* url) {
    URLComponents parts;
    if (!CrackURL(url, parts))
        return;
    scheme = CharString(parts.scheme.get());
    schemeNumber = parts.schemeNumber;
    host = CharString(parts.host.get());
    port = parts.port;
    userName = CharString(parts.userName.get());
    password = CharString(parts.password.get());
    path = CharString(parts.path.get());
    extra = CharString(parts.extra.get());
    ReleaseURLComponents(parts);
}

bool IsTransferAllowed(const kvURL& url) {
    if (url.host.IsEmpty())
        return false;
    if (url.schemeNumber == kSchemeHttps)
        return true;
    const std::string host = Lower(url.host.GetText());
    const bool thisMachine = host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
    return url.schemeNumber == kSchemeHttp && thisMachine;
}

bool IsInternetConnected(const CharString&) {
    return true;
}

const CharString& DefaultAgent() {
    static const CharString agent = [] {
        CharString text("Tutorio ");
        text.Append(GetOSDescription());
        return text;
    }();
    return agent;
}

int32_t DownloadURL(kvFile& target, kvTransferProgress progress, const kvTransferRequest& request) {
    if (!request.threaded)
        return DownloadNow(target, progress, request);
    auto handover = std::make_shared<Handover>();
    handover->progress = progress;
    handover->user = request.user;
    // The thread works on copies: the caller's objects may be gone when it ends.
    kvTransferRequest copy;
    copy.url = request.url;
    copy.user = request.user;
    copy.agent = nullptr;
    const std::string agent = request.agent ? request.agent : "";
    const kvFile targetCopy(target);
    try {
        std::thread([handover, copy, agent, targetCopy]() mutable {
            currentHandover = handover.get();
            copy.agent = agent.empty() ? nullptr : agent.c_str();
            kvFile mine(targetCopy);
            const int32_t result = DownloadNow(mine, &RelayProgress, copy);
            std::lock_guard<std::mutex> hold(handover->lock);
            handover->result = result;
            handover->finished = true;
            handover->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return kvURLNoThread;
    }
    std::unique_lock<std::mutex> hold(handover->lock);
    if (!handover->done.wait_for(hold, std::chrono::milliseconds(kvThreadedWaitMs),
                                 [&] { return handover->finished; })) {
        handover->abandoned = true;
        return kvURLTimedOut;
    }
    return handover->result;
}

int32_t UploadURL(kvFile& source, kvTransferProgress progress, const kvTransferRequest& request) {
    if (request.url.IsEmpty())
        return Finish(progress, request.user, kvURLFailed);
    if (progress)
        progress(kStart, request.user);
    const kvURL parts(request.url.GetText());
    if (!IsTransferAllowed(parts) || !source.OpenRead())
        return Finish(progress, request.user, kvURLFailed);
    const int32_t size = source.GetSize();
    std::vector<char> bytes(size_t(std::max(size, 0)));
    const bool whole = size >= 0 && source.Read(bytes.data(), size) == size;
    source.Close();
    if (!whole)
        return Finish(progress, request.user, kvURLFailed);
    // The address's path without its extra information.
    std::string url = request.url.GetText();
    url = url.substr(0, url.find_first_of("?#", std::strlen(parts.scheme.GetText()) + 3));
    long status = 0;
    if (!UploadUrl(url.c_str(), request.agent ? request.agent : DefaultAgent().GetText(), bytes.data(), bytes.size(),
                   &status, parts.schemeNumber == kSchemeHttps))
        return Finish(progress, request.user, kvURLFailed);
    // No one to ask for a password here: a server that wants one refuses the upload.
    if (status == kHttpUnauthorised || status == kHttpProxyUnauthorised)
        return Finish(progress, request.user, kvURLFailed);
    return Finish(progress, request.user, kvURLSuccess);
}

} // namespace kvLib
