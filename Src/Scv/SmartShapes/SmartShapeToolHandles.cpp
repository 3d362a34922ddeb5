/*
 * Turns the drawn shape pieces recorded in the report table into selection handles, and reads
 * shape, number, system and centre back out of a handle. A rebuild matches the current handle list
 * against the reports: handles without a drawn piece go first, then each report adds its set, and
 * last the secondary handles are shown or hidden. Without a handle list, nothing is done.
 */
#include "Scv/SmartShapes/SmartShapeToolHandles.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Scv/Tools/ToolHost.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A report without hit points, or whose shape can't be loaded, makes no handles. The staff is that
// of the shape's start, even for a piece on a later system.
template <typename Report> void AddPieceHandles(const std::vector<Report>& reports) {
    for (const Report& report : reports) {
        SmartShape shape;
        if (report.hitPoints.GetSize() == 0 || !shape.Load(report.shapeId))
            continue;
        MakeHandleSet(GetHandleSet(shape), report.shapeId, shape.startTerm.staff, report.system, report.centerNum,
                      static_cast<int16_t>(report.direction), report.hitPoints, report.reportId);
    }
}

} // namespace

int16_t SmartHandleShapeId(const SELECTIONS& handle) {
    return GetSmartShapeHandleFields(handle).shapeId;
}

int SmartHandleNumber(const SELECTIONS& handle) {
    return GetSmartShapeHandleFields(handle).number;
}

int16_t SmartHandleSystem(const SELECTIONS& handle) {
    return GetSmartShapeHandleFields(handle).system;
}

int16_t SmartHandleCenter(const SELECTIONS& handle) {
    return GetSmartShapeHandleFields(handle).centerNum;
}

SELECTIONS* FirstSelectedMainHandle() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
        if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == SmartShapeHandleNumber::Main)
            return h;
    return nullptr;
}

void MakeMainHandlesFromReports(int16_t editedShape, int16_t editedSystem) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const MultiPointReportLists& reports = GetCurrentReportTable().multiPoint;
    // For the lyric tool the handles are those of the hyphens and word extensions alone; else those of the others.
    const bool lyrics = GetSmartShapeHandleToolState().lyricRequest;
    // A piece is known by shape and system together. If shape 5 was drawn on systems 2 and 3 and
    // is now reported on 2 alone, its handles with {5, 3} go and those with {5, 2} stay.
    std::vector<std::pair<int16_t, int16_t>> drawn;
    const auto note = [&drawn](const auto& pieces) {
        for (const auto& piece : pieces)
            drawn.emplace_back(piece.shapeId, piece.system);
    };
    if (lyrics) {
        note(reports.lyricShapes);
    } else {
        note(reports.measureShapes);
        note(reports.entryShapes);
        note(reports.noteShapes);
    }
    // Handles of pieces the drawing no longer reports go.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        const SELECTIONS& h = (*list)[i];
        if (!IsSmartShapeHandle(h))
            continue;
        const std::pair<int16_t, int16_t> key{SmartHandleShapeId(h), SmartHandleSystem(h)};
        if (std::find(drawn.begin(), drawn.end(), key) == drawn.end())
            list->RemoveHandle(i);
    }
    if (lyrics) {
        AddPieceHandles(reports.lyricShapes);
    } else {
        AddPieceHandles(reports.measureShapes);
        AddPieceHandles(reports.entryShapes);
        AddPieceHandles(reports.noteShapes);
    }
    if (editedShape != 0)
        ShowShapeHandles(editedSystem, editedShape);
    else
        HideSecondaryHandles();
}

void DrawSmartShapeHandles() {
    if (SelectionHandleList* list = GetHandleList()) {
        list->handlesShown = true;
        RepaintActiveScoreView();
    }
}
