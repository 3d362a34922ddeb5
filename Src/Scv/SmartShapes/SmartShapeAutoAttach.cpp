/*
 * Moves the end of an undragged shape from its start entry on to the following note. AutoAttachEnd
 * looks up the start among the drawn entry reports, then walks the reports of the same staff and
 * layer with AUTO_ATTACH_DATA as the visitor, and copies what it found into the shape's end term.
 * Entries that were not drawn are therefore not candidates. The shape is changed only when a note
 * was found.
 */
#include "Scv/SmartShapes/SmartShapeAutoAttach.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"

#include <algorithm>

namespace {

// The first entry report of the staff and measure with the entry number; null when none was drawn.
const ENTREPORT* FindDrawnEntry(int16_t staff, int16_t measure, int32_t entry) {
    // Report slots may be null, and the report's staff is unsigned, hence the cast in the
    // comparison.
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        const IMTREPORT* r = GetIMTReportAt(i);
        if (!r || r->staff != static_cast<uint16_t>(staff) || r->measure != measure)
            continue;
        for (const ENTREPORT& e : r->entries)
            if (e.entryNumber == entry)
                return &e;
    }
    return nullptr;
}

// Visits the entry reports of the staff in the measures, in the layer, in report order, until the visitor stops.
void WalkLayerEntries(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layer,
                      IterateEntryRptFunctor& visitor) {
    // The measures form the outer loop so that all reports of the first measure are visited before
    // those of the next, whatever their order in the table.
    for (int16_t measure = firstMeasure; measure <= lastMeasure; ++measure)
        for (int32_t i = 0; i < CountIMTReports(); ++i) {
            const IMTREPORT* r = GetIMTReportAt(i);
            if (!r || r->staff != static_cast<uint16_t>(staff) || r->measure != measure)
                continue;
            for (const ENTREPORT& e : r->entries)
                if (e.layer == layer && !visitor.Visit(e, measure))
                    return;
        }
}

} // namespace

bool AUTO_ATTACH_DATA::Visit(const ENTREPORT& report, int32_t measure) {
    // Until the start entry turns up everything is passed over, the start itself included, so it
    // can't become its own end.
    if (!found) {
        found = report.entryNumber == startEntry;
        return true;
    }
    if (!report.IsNoteEntry())
        return true;
    resultEntry = report.entryNumber;
    resultMeasure = static_cast<int16_t>(measure);
    if (startNoteId != 0) {
        // The end takes the note at the same place in the chord, or the last one when the chord is
        // smaller: index 2 against a chord of two notes gives index 1. Without a start note the
        // end stays attached to the entry as a whole.
        const int index = std::min<int>(startNoteIndex, report.noteCount - 1);
        if (const NOTEREPORT* note = report.Note(index))
            resultNoteId = note->noteId;
    }
    return false;
}

bool AutoAttachEnd(SmartShape& shape, SSDRAWCONTEXT* context, int16_t system) {
    if (!(shape.flags & SmartShapeFlag::EntryBased))
        return false;
    const SmartShapeTerm& start = shape.startTerm;
    const ENTREPORT* startReport = FindDrawnEntry(start.staff, start.measure, start.entryOrPos);
    if (!startReport)
        return false;
    AUTO_ATTACH_DATA data;
    data.startEntry = start.entryOrPos;
    data.startNoteId = shape.startNoteId;
    // When no note matches, the index stays 0.
    for (int i = 0; i < startReport->noteCount; ++i)
        if (startReport->notes[i].noteId == shape.startNoteId)
            data.startNoteIndex = static_cast<int16_t>(i);
    WalkLayerEntries(start.staff, start.measure, static_cast<int16_t>(start.measure + 1), startReport->layer, data);
    if (data.resultEntry == 0)
        return false;
    SmartShapeTerm& end = shape.endTerm;
    end.measure = data.resultMeasure;
    end.entryOrPos = data.resultEntry;
    shape.endNoteId = data.resultNoteId;
    // The offsets and flags described the end at its old entry, so they are cleared for the new
    // one.
    end.xOffset = end.yOffset = 0;
    end.termFlags = 0;
    if (context)
        SetupDrawContext(shape, *context, system, nullptr, nullptr);
    return true;
}

bool CanStayWithoutDrag(SmartShapeEditState& state) {
    // The context is built from the shape as placed; AutoAttachEnd sets it up again once the end
    // has moved.
    std::unique_ptr<SSDRAWCONTEXT> context = MakeDrawContext(state.shape, state.drawnSystem.system);
    if (!context)
        return false;
    return AutoAttachEnd(state.shape, context.get(), state.drawnSystem.system);
}
