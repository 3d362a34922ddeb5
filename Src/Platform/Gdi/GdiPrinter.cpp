#include "GdiPrinter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cups/cups.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

// A new empty file beside path, with the permissions that new files get: its name, or "" when none can be made.
std::string NewFileBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    return "";
}

// A new private file in the temporary folder for the spooler: its name, or "" when none can be made.
std::string NewSpoolFile() {
    char pattern[] = "/tmp/scv-print-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return "";
    close(fd);
    return pattern;
}

} // namespace

std::unique_ptr<GdiPrintJob> GdiPrintJob::Start(const std::string& destination, const std::string& title,
                                                double widthPoints, double heightPoints, int dpi) {
    std::unique_ptr<GdiPrintJob> job(new GdiPrintJob);
    job->title = title;
    constexpr std::string_view filePrefix = "file:";
    if (destination.starts_with(filePrefix)) {
        job->toFile = true;
        job->target = destination.substr(filePrefix.size());
        job->path = NewFileBeside(job->target);
    } else {
        job->destination = destination;
        job->path = NewSpoolFile();
    }
    if (job->path.empty())
        return nullptr;
    job->dc = GdiDC::CreatePdf(job->path, widthPoints, heightPoints, dpi);
    if (!job->dc) {
        std::remove(job->path.c_str());
        return nullptr;
    }
    GdiDocumentInfo info;
    info.title = title;
    job->dc->SetDocumentInfo(info);
    return job;
}

GdiPrintJob::~GdiPrintJob() {
    if (ended)
        return;
    dc.reset();
    std::remove(path.c_str());
}

bool GdiPrintJob::End() {
    if (ended || !dc)
        return false;
    ended = true;
    const bool drawn = dc->Finish();
    dc.reset();
    const bool delivered = drawn && (toFile ? std::rename(path.c_str(), target.c_str()) == 0 : Submit());
    if (!delivered || !toFile)
        std::remove(path.c_str());
    return delivered;
}

bool GdiPrintJob::Submit() const {
    std::string name = destination;
    if (name.empty()) {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests(&dests);
        if (const cups_dest_t* chosen = cupsGetDest(nullptr, nullptr, count, dests))
            name = chosen->name;
        cupsFreeDests(count, dests);
        if (name.empty())
            return false;
    }
    return cupsPrintFile(name.c_str(), path.c_str(), title.c_str(), 0, nullptr) > 0;
}
