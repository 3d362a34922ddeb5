/*
 * Both searches walk the expressions attached to the frames of the current report table, skip
 * those without a shape number, and load each remaining shape afresh at its reported position to
 * test it. The point search tries the report's box first, which spares most loads; the rectangle
 * search loads at once. The results point into the report table itself, so they must not be kept
 * across a change to its lists.
 */
#include "Mensor/Graf/Drvr/Reports/ShapeExpressionHits.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

namespace {

// The report's shape measured again at the point it was drawn at; false when it no longer loads.
bool LoadDrawnShape(const Expression_Object& report, Shape& shape) {
    // Zero and negative numbers are turned away before the narrowing cast, which would make 65535
    // of -1.
    if (report.shapeNumber <= 0 || !shape.Load(static_cast<uint16_t>(report.shapeNumber)))
        return false;
    shape.CalcBoundingBox(report.shapeX, report.shapeY, false);
    return true;
}

template <class Visit> void ForEachShapeExpression(Visit visit) {
    for (const IMTREPORT& frame : GetCurrentReportTable().reports)
        for (const Expression_Object& report : frame.attached.expressions)
            if (report.shapeNumber > 0)
                visit(report);
}

} // namespace

const Expression_Object* FindShapeExpressionAtPoint(const EPOINT& point, int32_t tolerance) {
    const Expression_Object* found = nullptr;
    ForEachShapeExpression([&](const Expression_Object& report) {
        // Only a point near the drawn box can lie near the outline.
        const EHRECT box = RectToMVPU(report.GetHiResRect());
        // Page y grows upward here, so top is the larger value: a box from bottom 40 to top 100
        // with tolerance 6 lets y from 34 to 106 through.
        if (IsEmptyRect(box) || point.x < box.left - tolerance || point.x > box.right + tolerance ||
            point.y > box.top + tolerance || point.y < box.bottom - tolerance)
            return;
        Shape shape;
        // A result of 0 is a hit too, and a later hit overwrites an earlier one, so the last in
        // table order wins.
        if (LoadDrawnShape(report, shape) && shape.HitTestPoint(point.x, point.y, tolerance) >= 0)
            found = &report;
    });
    return found;
}

std::vector<const Expression_Object*> FindShapeExpressionsInRect(const EHRECT& rect) {
    std::vector<const Expression_Object*> found;
    const RECT query{rect.left, rect.top, rect.right, rect.bottom};
    ForEachShapeExpression([&](const Expression_Object& report) {
        Shape shape;
        if (LoadDrawnShape(report, shape) && shape.HitTestRect(query))
            found.push_back(&report);
    });
    return found;
}
