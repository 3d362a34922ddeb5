#pragma once
// Whole-file transfers of the class library over the network: a download of an address into a file and an upload of
// a file with a PUT, each reporting percentages to a callback (a download's callback can cancel it). Only https
// leaves the machine; plain http reaches this machine's own servers only. A download lands in its target in one step
// (through a temporary file and a rename), or not at all; nothing downloaded is ever run.

#include "Tutorio/CharString.h"
#include "Tutorio/kvFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kvLib {

enum : int32_t {
    kvURLSuccess = 1,
    kvURLCancelled = 0,
    kvURLFailed = -1,
    kvURLTimedOut = -2,
    kvURLNoThread = -3,
};

// (percent, the request's user value): 0 at the start, 0..100 while data moves, 100 at the end of a success, -1 at
// the end of a failure. During a download a 0 result cancels.
using kvTransferProgress = int (*)(int32_t percent, int32_t user);

struct kvTransferRequest {
    CharString url;
    int32_t user = 0;
    const char* agent = nullptr; // null: the library's own ("Tutorio " + the system's description)
    uint8_t quiet = 0;           // kept for the callers' sake: no message is ever shown
    uint8_t threaded = 0;        // download only: on a thread of its own, waited for kvThreadedWaitMs at most
};

inline constexpr int32_t kvThreadedWaitMs = 25000;

// The parts of an address; all empty (numbers 0) when it is not one.
struct kvURL {
    explicit kvURL(const char* url);
    CharString scheme;
    int32_t schemeNumber = 0; // 1 ftp, 3 http, 4 https, 0 other
    CharString host;
    int32_t port = 0;
    CharString userName;
    CharString password;
    CharString path;
    CharString extra; // from '?' or '#'
};

// The parts an address is cracked into, each in a buffer of the cracker's size with its terminating NUL: 32 bytes of
// scheme, 256 of host, 128 of user name, 128 of password, 2084 of path and 2048 of extra information.
inline constexpr size_t kURLSchemeBytes = 32, kURLHostBytes = 256, kURLUserNameBytes = 128, kURLPasswordBytes = 128,
                        kURLPathBytes = 2084, kURLExtraBytes = 2048;
struct URLComponents {
    std::unique_ptr<char[]> scheme, host, userName, password, path, extra;
    int32_t schemeNumber = 0;
    int32_t port = 0;
};
// The address split into its parts; false (and nothing held) when it is not one or a part does not fit its buffer.
bool CrackURL(const char* url, URLComponents& parts);
// The six text buffers of the parts freed; the record itself stays.
void ReleaseURLComponents(URLComponents& parts);

// Whether the address may be fetched: https anywhere, http only to this machine.
bool IsTransferAllowed(const kvURL& url);
// The system keeps no connected state to ask: true; a transfer that cannot connect fails by itself.
bool IsInternetConnected(const CharString& url);
const CharString& DefaultAgent();
int32_t DownloadURL(kvFile& target, kvTransferProgress progress, const kvTransferRequest& request);
int32_t UploadURL(kvFile& source, kvTransferProgress progress, const kvTransferRequest& request);

} // namespace kvLib
