/*
 * Draws the text blocks attached to one staff of one measure and records where each one landed.
 * The position within the measure is turned into a horizontal offset in the music area, the text's
 * own displacement is added, and the resulting bounds go into the report table.
 */
#include "Mensor/Graf/Drvr/MeasureItems.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Graf/Drvr/PageCoordinates.h"
#include "Mensor/Graf/Drvr/PageTexts.h"
#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Nutx/TextBlockRecords.h"

#include <algorithm>

namespace {
constexpr int kHAlignShift = 1;
constexpr int kVAlignShift = 3;
} // namespace

void DrawMeasureTexts(IMTReportTable& table, int16_t staff, const MSPEC& spec, int16_t measure, int32_t left,
                      int32_t musicWidth, int32_t staffY) {
    if (!(spec.meflag & MeasureFlag::HasTexts))
        return;
    const bool screen = IsScreenOutput();
    MeasTextAssign text;
    // Indexes run from 0 without gaps as far as this loop is concerned: the first one that does
    // not load ends it.
    for (int16_t index = 0; text.Load(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), index); ++index) {
        const bool hidden = text.flag & MeasTextFlag::Hidden;
        if (hidden && !screen)
            continue;
        // A negative position stands for the start of the measure's music.
        const int32_t offset = MeasureOffsetOfPosition(measure, std::max<int32_t>(text.position, 0), musicWidth);
        const int32_t x = left + offset + text.xdisp;
        const int32_t y = staffY + text.ydisp;
        // Opened only after the hidden test, so that a skipped text leaves no marker without its
        // end.
        BeginObjectMarker(ObjectKind::MeasureText, kNewMarker);
        RECT bounds{};
        DrawTextBlockAt(static_cast<uint16_t>(text.block), x, y, false, 0,
                        (text.flag & MeasTextFlag::HAlignMask) >> kHAlignShift,
                        (text.flag & MeasTextFlag::VAlignMask) >> kVAlignShift, bounds, hidden, false);
        const MeasureTextReport report{bounds, staff, measure, index};
        // Drawing the same text again replaces its earlier report, so the table keeps one entry
        // per staff, measure and index.
        auto same = std::find_if(table.measureTexts.begin(), table.measureTexts.end(), [&](const MeasureTextReport& r) {
            return r.staff == staff && r.measure == measure && r.index == index;
        });
        if (same != table.measureTexts.end())
            *same = report;
        else
            table.measureTexts.push_back(report);
        AddDisplayListMarkerEnd();
    }
}
