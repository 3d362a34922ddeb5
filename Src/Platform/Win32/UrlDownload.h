#pragma once
// Fetching a network address in place of the Windows internet functions, over libcurl: http and https only (no
// file or other scheme, also not through a redirect); TLS certificates and host names are checked. A transfer is
// bounded in size and in time, so that no server can fill the disk or hold the program.

#include <cstddef>

// The most bytes a body may have, unless the caller names a smaller bound.
inline constexpr size_t kUrlDownloadLimit = size_t{64} << 20;

// Takes each piece of the body; false stops the transfer.
using UrlDownloadSink = bool (*)(const void* bytes, size_t count, void* context);

// True when the whole body arrived: a status of 200 with a known length of at most limit bytes, every byte of that
// length delivered to the sink. A body announced or grown past limit stops the transfer. The status is stored
// when status is not null (0 when none came). With secureOnly only https is fetched, also through a redirect.
bool DownloadUrl(const char* url, const char* agent, UrlDownloadSink sink, void* context, long* status,
                 size_t limit = kUrlDownloadLimit, bool secureOnly = false);

// The same with the body's announced length (-1 when the server names none) handed to the sink with each piece.
using UrlDownloadSizedSink = bool (*)(const void* bytes, size_t count, long long total, void* context);
bool DownloadUrlSized(const char* url, const char* agent, UrlDownloadSizedSink sink, void* context, long* status,
                      size_t limit = kUrlDownloadLimit, bool secureOnly = false);

// The same into the file at path (UTF-8): the body goes to path with ".part" after it, which is renamed into place
// only when the whole body arrived; otherwise it is removed and a file at path stays as it was.
bool DownloadUrlToFile(const char* path, const char* url, const char* agent, size_t limit = kUrlDownloadLimit,
                       bool secureOnly = false);

// Sends the bytes as the body of a PUT to the address (http and https only; with secureOnly only https); true when
// a status came back, stored in status when it is not null.
bool UploadUrl(const char* url, const char* agent, const void* bytes, size_t count, long* status,
               bool secureOnly = false);
