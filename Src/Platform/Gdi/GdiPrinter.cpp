#include "GdiPrinter.h"

#include <cstdio>
#include <cstdlib>
#include <cups/cups.h>
#include <unistd.h>

std::unique_ptr<GdiPrintJob> GdiPrintJob::Start(const std::string& destination, const std::string& title,
                                                double widthPoints, double heightPoints, int dpi) {
    std::unique_ptr<GdiPrintJob> job(new GdiPrintJob);
    job->title = title;
    constexpr const char* filePrefix = "file:";
    if (destination.rfind(filePrefix, 0) == 0) {
        job->toFile = true;
        job->path = destination.substr(5);
    } else {
        job->destination = destination;
        char pattern[] = "/tmp/scv-print-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            return nullptr;
        close(fd);
        job->path = pattern;
    }
    job->dc = GdiDC::CreatePdf(job->path, widthPoints, heightPoints, dpi);
    if (!job->dc) {
        if (!job->toFile)
            std::remove(job->path.c_str());
        return nullptr;
    }
    GdiDocumentInfo info;
    info.title = title;
    job->dc->SetDocumentInfo(info);
    return job;
}

GdiPrintJob::~GdiPrintJob() {
    if (!ended)
        End();
}

bool GdiPrintJob::End() {
    if (ended || !dc)
        return false;
    ended = true;
    bool ok = dc->Finish();
    dc.reset();
    if (toFile)
        return ok;
    if (ok) {
        const char* name = destination.empty() ? nullptr : destination.c_str();
        if (!name) {
            cups_dest_t* dests = nullptr;
            int count = cupsGetDests(&dests);
            cups_dest_t* chosen = cupsGetDest(nullptr, nullptr, count, dests);
            std::string chosenName = chosen ? chosen->name : "";
            cupsFreeDests(count, dests);
            ok = !chosenName.empty() && cupsPrintFile(chosenName.c_str(), path.c_str(), title.c_str(), 0, nullptr) > 0;
        } else {
            ok = cupsPrintFile(name, path.c_str(), title.c_str(), 0, nullptr) > 0;
        }
    }
    std::remove(path.c_str());
    return ok;
}
