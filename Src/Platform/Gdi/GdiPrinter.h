#pragma once
// Printing: a print job draws its pages on a PDF device context into a file of its own. End hands that file to CUPS
// or, for the "file" back end, puts it in place of the job's path; a job destroyed before End is cancelled, and
// nothing of it is printed or kept.

#include "Platform/Gdi/GdiDevice.h"

#include <memory>
#include <string>

class GdiPrintJob {
public:
    // Destination "file:PATH" writes PATH; any other name is a CUPS destination ("" for the default one). The
    // pages are drawn at the resolution; the paper size is in points. Null when the output cannot be made.
    static std::unique_ptr<GdiPrintJob> Start(const std::string& destination, const std::string& title,
                                              double widthPoints = 612, double heightPoints = 792, int dpi = 300);
    // Cancels the job unless it ended.
    ~GdiPrintJob();
    GdiPrintJob(const GdiPrintJob&) = delete;
    GdiPrintJob& operator=(const GdiPrintJob&) = delete;

    GdiDC* DC() const { return dc.get(); }
    // Finishes the document and delivers it (submitted to CUPS, or renamed to the file back end's path); false when
    // anything failed.
    bool End();

private:
    GdiPrintJob() = default;
    bool Submit() const;

    std::unique_ptr<GdiDC> dc;
    std::string path; // the job's own file
    std::string target, destination, title;
    bool toFile = false;
    bool ended = false;
};
