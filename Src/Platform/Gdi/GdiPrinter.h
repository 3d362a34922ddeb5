#pragma once
// Printing: a print job draws its pages on a PDF device context; the "file" back end keeps that PDF at a path,
// any other destination hands it to CUPS when the job ends.

#include "Platform/Gdi/GdiDevice.h"

#include <memory>
#include <string>

class GdiPrintJob {
public:
    // Destination "file:PATH" writes PATH; any other name is a CUPS destination ("" for the default one). The
    // pages are drawn at the resolution; the paper size is in points. Null when the output cannot be made.
    static std::unique_ptr<GdiPrintJob> Start(const std::string& destination, const std::string& title,
                                              double widthPoints = 612, double heightPoints = 792, int dpi = 300);
    ~GdiPrintJob();
    GdiPrintJob(const GdiPrintJob&) = delete;
    GdiPrintJob& operator=(const GdiPrintJob&) = delete;

    GdiDC* DC() const { return dc.get(); }
    // Finishes the document and, for a CUPS destination, submits it; false when anything failed.
    bool End();

private:
    GdiPrintJob() = default;
    std::unique_ptr<GdiDC> dc;
    std::string path, destination, title;
    bool toFile = false;
    bool ended = false;
};
