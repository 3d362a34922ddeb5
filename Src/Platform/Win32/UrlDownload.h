#pragma once
// Fetching a URL in place of the Windows internet functions, over libcurl: http, https and file URLs only;
// TLS certificates and host names are checked, redirects stay on http and https.

#include <cstddef>

// Takes each piece of the body; false stops the transfer.
using UrlDownloadSink = bool (*)(const void* bytes, size_t count, void* context);

// True when the whole body arrived: a status of 200 (a file URL counts as 200) with a known length, every
// byte of that length delivered to the sink. The status is stored when status is not null (0 when none came).
bool DownloadUrl(const char* url, const char* agent, UrlDownloadSink sink, void* context, long* status);
