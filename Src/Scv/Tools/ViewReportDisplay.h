#pragma once
// The highlights of reported items on the active score view: a selected item is framed in the selection colour on
// the view's backing image, and an item that stops being selected has its area drawn again from the page.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Output/GState.h"

class ViewReportDisplay : public ReportDisplay {
public:
    void HighlightHiResRect(const EHRECT& rect, int mode, const COLORREF* colour) override;
    void RedrawReportTableDisplay(const EHRECT& clip) override;
    void PlayReportTableObject(int32_t reportId, bool coloured, COLORREF colour, const EHRECT& clip) override;
    // The region selection of measures belongs to the measure tools.
    void SelectStaffMeasure(uint16_t, uint16_t, int16_t) override {}
    void ClearStaffMeasureSelection() override {}
};

// The frame of a highlight, its thickness in device pixels.
inline constexpr int kHighlightFrameWidth = 2;

// The drawing state at the zoom the report table was drawn at, for the time of an item operation: hit tests and
// highlights read the view's points at that zoom.
class ReportTableZoom {
public:
    ReportTableZoom();
    ~ReportTableZoom() { GStateSaver::RestoreZoom(kept); }
    ReportTableZoom(const ReportTableZoom&) = delete;
    ReportTableZoom& operator=(const ReportTableZoom&) = delete;

private:
    ZoomRecord kept;
};
