#pragma once
// The entries of staff-measures for the tools: the reports of staff-measures that the current table did not draw,
// built by drawing their page off-screen into a table of their own; entry reports by number and by walking
// measures; and the attachment points of a staff-measure, the time positions where items attach (entry starts,
// beats, the end of the last entry), with the point nearest to a horizontal place.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"

#include <cstdint>
#include <functional>
#include <vector>

class IMTReportTable;

// Draws, without output and without recording, the page that holds the measure into the table (emptied first) and
// answers the index there of the staff's report in the measure; -1 when no page holds the measure or the staff-measure
// is not drawn on it. The drawing state, the current table and the display list stay as they were.
int32_t RebuildOffscreen(IMTReportTable& table, int16_t staff, int16_t measure);
// The current table's built report of the staff-measure, built off-screen when it has none yet; null when it cannot
// be built. It stays in place until the table is drawn again.
const IMTREPORT* EnsureFrameReport(int16_t staff, int16_t measure);

// The entry report in the report at the index (null for none).
const ENTREPORT* FindEntryReportAt(int32_t index, int32_t entryNumber, IMTRACKER* tracker);
bool GetEntryReport(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out, IMTRACKER* tracker);
// The entry report from the built report of the staff-measure.
bool FindEntryReportBuilt(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out);
// The entry report from the table (a private one when null; emptied first when asked), built off-screen for the
// measure's page when the table does not hold the staff-measure.
bool FindEntryReportOffscreen(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out, IMTRACKER* tracker,
                              bool clearFirst, IMTReportTable* table);
// 1 when the current table holds the entry's report, 2 when a built report does, 0 when none does.
int LocateEntryReport(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out);

// What a walk over entries hands each one: the frame's system, measure, scales and top line, and whether the report
// comes from the drawn table.
struct EntryVisit {
    int16_t system = 0;
    int16_t measure = 0;
    float hScale = 100, vScale = 100;
    bool fromTable = false;
    int32_t topLine = 0;
};
// Answers whether the walk goes on.
using EntryVisitor = std::function<bool(const ENTREPORT& entry, const EntryVisit& visit)>;
// The report's entries of the layer and voice (negative: any; marked entries only when asked) in order while the
// visitor goes on; false when it stopped, or at the first rest unless all.
bool ForEachEntry(const IMTREPORT& report, int16_t staff, int16_t measure, int16_t layer, int voice, bool includeMarked,
                  bool all, bool useTable, const EntryVisitor& visit);
// The same over the measures: the drawn report where the table holds a whole one, else the built report.
void ForEachEntryInMeasures(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layer, int voice,
                            bool includeMarked, bool all, const EntryVisitor& visit);

// Appends the start positions of the entries of the staff-measure at the point (its list, slot and measure) in the
// layer (negative: any), sorted; false when the table holds no report of it.
bool GetEntryMDURsInMeasure(const SCVMUSICPOINT& point, std::vector<int32_t>& points, int16_t layer);
// The end (elapsed position plus duration) of the last entry report of the staff-measure report at the index, or for
// index -1 of the one FindIMTReport finds for the staff and measure; 0 when there is none or it has no entries.
int32_t GetLastEntryEnd(int32_t reportIndex, int16_t staff, int16_t measure);
// The entry starts, the beats of the staff's time signature and, when asked and drawn, the end of the last entry
// (the measure's duration without entries); sorted.
void GetAttachmentPoints(const SCVMUSICPOINT& point, std::vector<int32_t>& points, int16_t layer, bool includeEnd);
// The attachment point nearest to the position at dx MVPU (of the measure's stored width) from base's place in the
// measure (ties choose the later point) and the horizontal distance from it to that place; -1 and -1 without
// points.
struct AttachmentChoice {
    int32_t chosen = -1;
    int32_t offset = -1;
};
AttachmentChoice GetNearestAttachmentPoint(const IMTRACKER& frame, int16_t layer, int32_t base, int32_t dx,
                                           const std::vector<int32_t>* points, bool includeEnd);
// Appends to the list, at most `limit` reports, the entry reports of the frame at the index that start at the
// position (snapped to the nearest attachment point when asked) in the layer (-1: any) and voice, grace notes
// left out; with a layer the first match ends the walk. With an offset, the entry offset - 1 places after the first
// match is appended instead. True when one was appended.
bool CollectEntryReportsAt(int32_t index, int16_t layer, int32_t position, std::vector<ENTREPORT>& list, size_t limit,
                           int offset, bool snap, bool secondVoice);
