// Layout metrics for plug-ins: where a staff's measure and an entry with its notes were drawn, read from the reports
// of the host's own report table, which the measure's page is drawn into off-screen when it holds no report of it.

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameReports.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/PlugIns/Host/PlugInArrays.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInRecords.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Answers questions about drawn positions in three steps: find or draw the report of the
// staff-measure, fill a local record from it, and copy that to the caller. The exports open a
// PlugInExportFrame and pass through EntryMetrics, FrameMetrics or GetMeasureMetrics to
// CollectReport; they share one report table, so later calls reuse what an earlier one drew. The
// 2009a entry record and the full measure record also own attachment arrays through handles. Such
// a record must be zeroed or come from an earlier call, as a new fill frees the handles it finds,
// and the free exports release the last ones.
constexpr int32_t kOlderMeasureBytes = 68;
// The smart shapes of Others 217 and the expression assignments of Others 177 as the record-access codes name them.
constexpr int32_t kShapeAttachmentTag = 0x4F085378;
constexpr int32_t kExpressionAttachmentTag = 0x534F4459;
// Articulation assignments (Details 1009) and the tie alterations at a tie's start (1071) and end (1070).
constexpr int32_t kArticulationAttachmentTag = 0x6564494D;
constexpr int32_t kTieStartAttachmentTag = 0x45035473;
constexpr int32_t kTieEndAttachmentTag = 0x45035465;
constexpr int16_t kTieStartAlteration = 1071, kTieEndAlteration = 1070;
// Values of an attachment's flags field for shapes, ties and expressions. Articulations put 0 or 1
// there for their alternate form, so a reader has to look at the tag before the flags.
constexpr int32_t kStartsHere = 0, kEndsHere = 2;
// The shape type whose points an entry reports beside the curves'.
constexpr int32_t kLineWithPointsType = 27;

// A value in 1/64 unit in whole units; the sentinels stay.
int32_t From64ths(int32_t v) {
    // The sentinels have to pass unchanged: divided by 64, INT_MAX would become about 33.5 million
    // and look like an ordinary position.
    return v == INT_MAX || v == INT_MIN ? v : Round64(v);
}
int32_t Percent(float scale) {
    // Rounds to the nearest percent with halves away from zero: a scale of 0.125 gives 12.5 and so
    // 13, where a plain cast would give 12.
    return static_cast<int32_t>(std::lround(scale * 100));
}

// The pointer leads into the table's own list, so it must not be kept across a call that clears or
// rebuilds the table.
const IMTREPORT* FindHostReport(int16_t staff, int16_t measure) {
    const IMTReportTable& table = GetPlugInReportTable();
    for (const IMTREPORT& report : table.reports)
        if (report.staff == static_cast<uint16_t>(staff) && report.measure == measure)
            return &report;
    return nullptr;
}

// The page of the measure drawn unseen into the host's table; the index of the staff-measure's report, -1 when
// it has none. A measure that no page holds yet has the document laid out first.
int32_t CollectPageReports(int16_t staff, int16_t measure) {
    if (staff < 1 || measure < 1)
        return -1;
    // The cheap attempt comes first. When it fails although a page holds the measure, a new layout
    // would not help and the answer is -1. Only a measure without a page goes on to the layout,
    // followed by one more attempt.
    if (const int32_t index = RebuildOffscreen(GetPlugInReportTable(), staff, measure); index >= 0)
        return index;
    if (PageSpec::FindPageOfMeasure(measure) > 0)
        return -1;
    EnsurePagesExist();
    SX_UpdateLayout(1, 0);
    return RebuildOffscreen(GetPlugInReportTable(), staff, measure);
}

// The report of the staff-measure in the host's table, its page drawn when it holds none.
const IMTREPORT* CollectReport(int16_t staff, int16_t measure, bool clear) {
    // Clearing first forces the page to be drawn again. Without it a report already in the table
    // is returned as it stands, with no check here whether the score has changed since.
    if (clear)
        ClearPlugInReportTable();
    if (const IMTREPORT* report = FindHostReport(staff, measure))
        return report;
    // The index serves only as a sign of success; the report is looked up again by staff and
    // measure.
    return CollectPageReports(staff, measure) >= 0 ? FindHostReport(staff, measure) : nullptr;
}

// The types reported with a control point beside the end point; ShapeAttachment reads further hit
// points for them.
bool IsCurveType(int32_t type) {
    return type == 0 || type == 1 || type == 8 || type == 9 || type == 15 || type == 16;
}

// Smart-shape points by the shape's type at the start or the end of a measure.
PlugInAttachment ShapeAttachment(const Smartshape_Object& shape, int32_t flags) {
    PlugInAttachment a{kShapeAttachmentTag, shape.shapeId, flags, 0, 0, 0, 0};
    const SCVLIST<EPOINT>& points = shape.hitPoints;
    const int count = points.GetSize();
    // Leaves x and y alone when the shape has too few hit points, so a missing point keeps the
    // value set before, at first 0.
    auto point = [&](int i, int32_t& x, int32_t& y) {
        if (count > i)
            x = points[i].x, y = points[i].y;
    };
    const int32_t type = shape.kind.type;
    const bool curve = IsCurveType(type);
    // These shapes are still reported with their id and flags, but with all coordinates 0. The
    // last test concerns type 39, which has no point at its start and uses hit point 0 at its end.
    if (type == 24 || type == 26 || type == 38 || type < 0 || type > 39 || (flags == kStartsHere && type > 37))
        return a;
    if (flags == kStartsHere) {
        if (curve) {
            // A curve's start is hit point 5 and its control point hit point 4, so both are there
            // only with six points or more.
            point(5, a.x, a.y);
            a.cpx = a.x, a.cpy = a.y;
            point(4, a.cpx, a.cpy);
        } else {
            point(type == 2 || type == 3 || type == 27 ? 3 : 2, a.x, a.y);
        }
    } else if (type == 39) {
        point(0, a.x, a.y);
    } else {
        point(1, a.x, a.y);
        if (curve) {
            // The control point starts out equal to the end point. A curve with just two hit
            // points has no index 2, and so reports the same position for both.
            a.cpx = a.x, a.cpy = a.y;
            point(2, a.cpx, a.cpy);
        }
    }
    return a;
}

// At an entry only the curves and the type 27 carry points.
PlugInAttachment EntryShapeAttachment(const Smartshape_Object& shape, int32_t flags) {
    const int32_t type = shape.kind.type;
    if (IsCurveType(type))
        return ShapeAttachment(shape, flags);
    // Other types still yield a record, so the plug-in learns that a shape is attached even where
    // the coordinates are 0.
    PlugInAttachment a{kShapeAttachmentTag, shape.shapeId, flags, 0, 0, 0, 0};
    const int wanted = flags == kStartsHere ? 3 : 1;
    if (type == kLineWithPointsType && shape.hitPoints.GetSize() > wanted)
        a.x = shape.hitPoints[wanted].x, a.y = shape.hitPoints[wanted].y;
    return a;
}

// At a note the shapes of types 25, 26 and 28 carry a point.
PlugInAttachment NoteShapeAttachment(const Smartshape_Object& shape, int32_t flags) {
    PlugInAttachment a{kShapeAttachmentTag, shape.shapeId, flags, 0, 0, 0, 0};
    const int32_t type = shape.kind.type;
    // The start is hit point 2 and the end hit point 1. Type 26 gets its point here, while
    // ShapeAttachment reports none for it at a measure.
    const int wanted = flags == kStartsHere ? 2 : 1;
    if ((type == 25 || type == 26 || type == 28) && shape.hitPoints.GetSize() > wanted)
        a.x = shape.hitPoints[wanted].x, a.y = shape.hitPoints[wanted].y;
    return a;
}

// A tie's curve at its start note (its start point and first control point) or its end note (its end point and
// second control point), named by its alteration when it has one of that end.
PlugInAttachment TieAttachment(const Tie_Object& tie, int32_t flags) {
    PlugInAttachment a{0, tie.alterationKey, flags, 0, 0, 0, 0};
    if (flags == kStartsHere) {
        // The alteration key goes out at both ends, and the tag tells where it applies. A tie with
        // alteration 1070 has tag 0 at its start note and kTieEndAttachmentTag at its end note.
        a.tagValue = tie.alterationTag == kTieStartAlteration ? kTieStartAttachmentTag : 0;
        a.x = tie.points[0].x, a.y = tie.points[0].y, a.cpx = tie.points[1].x, a.cpy = tie.points[1].y;
    } else {
        a.tagValue = tie.alterationTag == kTieEndAlteration ? kTieEndAttachmentTag : 0;
        a.x = tie.points[3].x, a.y = tie.points[3].y, a.cpx = tie.points[2].x, a.cpy = tie.points[2].y;
    }
    return a;
}

// Frees the old array and returns the handle of a new one, which the record then owns; an old
// handle of 0 means there was none. An empty list gives handle 0 and count 0. The count is set
// only after the copy, so if the array cannot be locked it stays 0 and nobody reads unfilled
// items.
uint32_t StoreAttachments(uint32_t old, const std::vector<PlugInAttachment>& attachments, int32_t& count) {
    FreePlugInArray(old);
    count = 0;
    if (attachments.empty())
        return 0;
    const uint32_t handle = NewPlugInArray(sizeof(PlugInAttachment), static_cast<int32_t>(attachments.size()));
    if (auto* out = LockPlugInArray<PlugInAttachment>(handle)) {
        std::memcpy(out, attachments.data(), attachments.size() * sizeof(PlugInAttachment));
        UnlockPlugInArray(handle);
        count = static_cast<int32_t>(attachments.size());
    }
    return handle;
}

// Builds the whole record locally and copies it out at the end, so the old attachment handle in
// out is still readable when it has to be freed. With full unset, only the part known to older
// callers is written.
void FillMeasure(const IMTREPORT& report, EMeasureMetrics& out, bool full) {
    EMeasureMetrics m{};
    m.ssys = report.system;
    m.iu = static_cast<int16_t>(report.iuList);
    m.slot = report.slot;
    m.horzPercent = Percent(report.hScale);
    m.meWidth = report.width;
    m.scaleWidth = report.GetMusicWidth();
    m.percent = Percent(report.vScale);
    m.lperc = Percent(report.drawZoom);
    m.ssysTop = report.systemTop;
    m.fipTop = report.staffTop;
    m.fipBottom = report.bottomLine;
    m.fipTopStaffLine = report.topLine;
    m.mePosAdj = report.layoutAux4;
    m.frontRepWidth = report.layoutAux1;
    m.backRepWidth = report.layoutAux2;
    m.barWidth = report.layoutAux3;
    const EHRECT frame = report.CopyFrameRect();
    // The frame rectangle is in 1/64 units and is converted, while the report's other positions
    // are copied as they are.
    m.top = From64ths(frame.top);
    m.left = From64ths(frame.left);
    m.bottom = From64ths(frame.bottom);
    m.right = From64ths(frame.right);
    m.topStaffLine = report.topLine;
    if (!full) {
        // Older callers' records end after 68 bytes, so nothing behind them may be written, and
        // the attachment handle is neither read nor freed on this path.
        std::memcpy(&out, &m, kOlderMeasureBytes);
        return;
    }
    m.leftEdge = report.left;
    std::vector<PlugInAttachment> attachments;
    // The table holds the shapes of all measures drawn into it, hence the match by staff and
    // measure. A shape that starts and ends in this measure adds two attachments, one for each
    // end.
    for (const Meas_Att_Smartshape_Object& shape : GetPlugInReportTable().multiPoint.measureShapes) {
        if (shape.startStaff == report.staff && shape.startMeasure == report.measure)
            attachments.push_back(ShapeAttachment(shape, kStartsHere));
        if (shape.endStaff == report.staff && shape.endMeasure == report.measure)
            attachments.push_back(ShapeAttachment(shape, kEndsHere));
    }
    // Expressions hang on the report itself and need no such match. Each is placed by the left and
    // top of its rectangle and has no control point.
    for (const Expression_Object& expression : report.attached.expressions) {
        const EHRECT r = expression.GetHiResRect();
        attachments.push_back({kExpressionAttachmentTag, expression.incidentIndex, kStartsHere, From64ths(r.left),
                               From64ths(r.top), 0, 0});
    }
    // The handle passed in must be 0 or one from an earlier call, as it is freed here. This has to
    // happen before out is overwritten, or the old array could no longer be released.
    m.attach = StoreAttachments(out.attach, attachments, m.attachCount);
    out = m;
}

// Fills the fields that both entry records have in common; the caller passes a zeroed record,
// since some fields are set only on a condition.
template <class Record> void FillEntryHead(const ENTREPORT& e, Record& out) {
    out.layer = e.layer;
    out.mdur = e.elapsedPosition;
    out.symDur = static_cast<int16_t>(e.notatedDuration);
    out.numNotes = e.noteCount;
    out.entryFlags = e.entryFlags;
    // Rests and entries without notes report the entry's own rectangle as their head rectangle.
    RECT heads = e.entryRect;
    if (e.IsNoteEntry() && e.noteCount > 0) {
        heads = e.notes[0].rect;
        for (int i = 1; i < e.noteCount && i < kMaxEntryNotes; ++i) {
            heads.left = std::min(heads.left, e.notes[i].rect.left);
            heads.right = std::max(heads.right, e.notes[i].rect.right);
            // Takes the larger top and the smaller bottom, as y grows upwards here. Note tops of
            // 640 and 1280 give 1280, which is 20 whole units.
            heads.top = std::max(heads.top, e.notes[i].rect.top);
            heads.bottom = std::min(heads.bottom, e.notes[i].rect.bottom);
        }
    }
    out.headRect[0] = From64ths(heads.left);
    out.headRect[1] = From64ths(heads.top);
    out.headRect[2] = From64ths(heads.right);
    out.headRect[3] = From64ths(heads.bottom);
    if (e.HasStem()) {
        // The stem is given as a line: left and right are the same x, top and bottom those of the
        // entry. Without a stem the four values stay 0.
        out.stemRect[0] = out.stemRect[2] = From64ths(e.stemSideX);
        out.stemRect[1] = From64ths(e.entryRect.top);
        out.stemRect[3] = From64ths(e.entryRect.bottom);
    }
    out.secondsDivider = static_cast<int16_t>(From64ths(e.noteheadOffset));
    out.lastDot = From64ths(e.afterDotsX);
    out.firstAcci = From64ths(e.entryRect.left);
}

template <class Note> void FillNote(const ENTREPORT& e, int i, Note& out) {
    const RECT& r = e.notes[i].rect;
    out.hval = From64ths(e.entryRect.left + e.noteheadOffset);
    out.noteStart = From64ths(r.left);
    // Taken from the two converted edges and not from the raw width, so that noteStart plus
    // noteWidth meets the converted right edge exactly.
    out.noteWidth = static_cast<int16_t>(From64ths(r.right) - out.noteStart);
    out.noteID = e.notes[i].noteId;
}

// Bounds the loops over the fixed note arrays, with a negative count giving 0. The numNotes field
// carries the unbounded count, so it can be larger than the number of note reports filled.
int NotesOf(const ENTREPORT& e) {
    return std::max(0, std::min<int>(e.noteCount, kMaxEntryNotes));
}

bool FillEntry(const IMTREPORT& report, int32_t entryNumber, EEntryMetrics& out) {
    // Entry numbers start at 1, and a lower one is not looked up. When no entry is found the
    // caller's record stays untouched.
    const ENTREPORT* e = entryNumber >= 1 ? report.FindEntry(entryNumber) : nullptr;
    if (!e)
        return false;
    EEntryMetrics m{};
    FillEntryHead(*e, m);
    for (int i = 0; i < NotesOf(*e); ++i)
        FillNote(*e, i, m.noteReports[i]);
    out = m;
    return true;
}

void FreeEntryMetrics(EEntryMetrics2009a& record) {
    for (PlugInNoteReport2009a& note : record.noteReports) {
        // Handles and counts are set to 0 after the release, so a second call on the same record
        // does not free an array twice.
        FreePlugInArray(note.attach);
        note.attach = 0;
        note.attachCount = 0;
    }
    FreePlugInArray(record.attach);
    record.attach = 0;
    record.attachCount = 0;
}

bool FillEntry2009a(const IMTREPORT& report, int32_t entryNumber, EEntryMetrics2009a& out) {
    const ENTREPORT* e = entryNumber >= 1 ? report.FindEntry(entryNumber) : nullptr;
    if (!e)
        return false;
    // Comes after the entry has been found, so a failed call leaves the caller's arrays alone, and
    // before out is overwritten below, which would lose their handles.
    FreeEntryMetrics(out);
    EEntryMetrics2009a m{};
    FillEntryHead(*e, m);
    for (int i = 0; i < NotesOf(*e); ++i)
        FillNote(*e, i, m.noteReports[i]);
    const IMTReportTable& table = GetPlugInReportTable();
    for (int i = 0; i < NotesOf(*e); ++i) {
        const int16_t note = e->notes[i].noteId;
        std::vector<PlugInAttachment> noteAttachments;
        // Shapes and ties are searched in the whole table by entry number and note id, so a tie
        // that starts in another measure is found for its end note if it is in the table. A shape
        // with both ends on this note adds two attachments.
        for (const Note_Att_Smartshape_Object& shape : table.multiPoint.noteShapes) {
            if (shape.startEntry == entryNumber && shape.startNoteId == note)
                noteAttachments.push_back(NoteShapeAttachment(shape, kStartsHere));
            if (shape.endEntry == entryNumber && shape.endNoteId == note)
                noteAttachments.push_back(NoteShapeAttachment(shape, kEndsHere));
        }
        for (const Tie_Object& tie : table.multiPoint.ties) {
            if (tie.startEntry == entryNumber && tie.startNoteId == note)
                noteAttachments.push_back(TieAttachment(tie, kStartsHere));
            if (tie.endEntry == entryNumber && tie.endNoteId == note)
                noteAttachments.push_back(TieAttachment(tie, kEndsHere));
        }
        // The old handle is 0 because m is new; the caller's former arrays were freed above.
        m.noteReports[i].attach = StoreAttachments(0, noteAttachments, m.noteReports[i].attachCount);
    }
    std::vector<PlugInAttachment> attachments;
    for (const Articulation_Object& articulation : table.articulations) {
        if (articulation.entry != entryNumber)
            continue;
        const EHRECT r = articulation.GetHiResRect();
        attachments.push_back({kArticulationAttachmentTag, articulation.index, articulation.alternate ? 1 : 0,
                               From64ths(r.left), From64ths(r.top), 0, 0});
    }
    for (const Entry_Att_Smartshape_Object& shape : table.multiPoint.entryShapes) {
        if (shape.startEntry == entryNumber)
            attachments.push_back(EntryShapeAttachment(shape, kStartsHere));
        if (shape.endEntry == entryNumber)
            attachments.push_back(EntryShapeAttachment(shape, kEndsHere));
    }
    m.attach = StoreAttachments(0, attachments, m.attachCount);
    out = m;
    return true;
}

// The shared flow of the entry calls: the report, then the entry and (when asked) the measure.
template <class Record, class Fill>
bool EntryMetrics(int16_t staff, int16_t measure, int32_t entryNumber, Record* entry, EMeasureMetrics* measureOut,
                  bool clear, bool full, Fill fill) {
    if (!entry)
        return false;
    const IMTREPORT* report = CollectReport(staff, measure, clear);
    if (!report)
        return false;
    // The measure is filled even if the entry is missing from the report. A caller can therefore
    // get false together with a valid measure record.
    const bool found = fill(*report, entryNumber, *entry);
    if (measureOut)
        FillMeasure(*report, *measureOut, full);
    return found;
}

bool LiveFrameEntries(const EXTGF2005a* frame, std::vector<int32_t>& numbers) {
    if (!frame || !IsLivePlugInFrame(frame))
        return false;
    const auto* entries = LockPlugInArray<const EXENTRY>(frame->entries);
    // The numbers are copied out and the array unlocked before any metrics are collected, so it is
    // not held locked while pages are drawn. If it cannot be locked, the list stays empty and the
    // result is still true.
    for (int i = 0; entries && i < frame->entryCount; ++i)
        numbers.push_back(int32_t{entries[i].entryNumber});
    if (entries)
        UnlockPlugInArray(frame->entries);
    return true;
}

// The entries array needs one record for each entry of the frame, in frame order. The first
// failure ends the call with false and leaves the records before it filled, including their
// attachment arrays. A frame without entries gives true and does not touch the measure record.
template <class Record, class Fill>
bool FrameMetrics(const EXTGF2005a* frame, Record* entries, EMeasureMetrics* measureOut, bool clear, bool full,
                  Fill fill) {
    std::vector<int32_t> numbers;
    if (!entries || !LiveFrameEntries(frame, numbers))
        return false;
    // Clearing and the measure record belong to the first entry alone. With three entries,
    // clearing at each would discard the page just drawn and draw it three times instead of once.
    for (size_t i = 0; i < numbers.size(); ++i)
        if (!EntryMetrics(frame->staff, frame->measure, numbers[i], &entries[i], i == 0 ? measureOut : nullptr,
                          clear && i == 0, full, fill))
            return false;
    return true;
}

bool GetMeasureMetrics(int16_t staff, int16_t measure, EMeasureMetrics* metrics, bool clear) {
    if (!metrics)
        return false;
    // Without a report the record is left as it was, and the result is still true; it says only
    // that a record was given. The full form is written, so the record's attachment handle must be
    // valid or 0.
    if (const IMTREPORT* report = CollectReport(staff, measure, clear))
        FillMeasure(*report, *metrics, true);
    return true;
}

bool GetEntryMetrics(int16_t staff, int16_t measure, int32_t entryNumber, EEntryMetrics* entry,
                     EMeasureMetrics* measureOut, bool clear) {
    // The older entry record goes with the short measure form, so these callers get no attachments
    // and have nothing to free.
    return EntryMetrics(staff, measure, entryNumber, entry, measureOut, clear, false, FillEntry);
}

bool GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entryNumber, EEntryMetrics2009a* entry,
                          EMeasureMetrics* measureOut, bool clear) {
    // Passes true for the full measure, so both records may own arrays that the plug-in has to
    // release.
    return EntryMetrics(staff, measure, entryNumber, entry, measureOut, clear, true, FillEntry2009a);
}

bool GetFrameEntryMetrics(const EXTGF2005a* frame, EEntryMetrics* entries, EMeasureMetrics* measureOut, bool clear) {
    return FrameMetrics(frame, entries, measureOut, clear, false, FillEntry);
}

bool GetFrameEntryMetrics2009a(const EXTGF2005a* frame, EEntryMetrics2009a* entries, EMeasureMetrics* measureOut,
                               bool clear) {
    return FrameMetrics(frame, entries, measureOut, clear, true, FillEntry2009a);
}

void FreeMeasureMetrics(EMeasureMetrics& measure) {
    FreePlugInArray(measure.attach);
    measure.attach = 0;
    measure.attachCount = 0;
}

} // namespace

SX_EXPORT int16_t SX_GetMeasureMetrics(int16_t staff, int16_t measure, EMeasureMetrics* metrics, int16_t clear,
                                       uint32_t) {
    return GuardExport("SX_GetMeasureMetrics", int16_t{0}, [&]() -> int16_t {
        if (!metrics)
            return 0;
        // The frame object lives until the lambda returns, so drawing the page and making the
        // attachment arrays both happen inside it.
        PlugInExportFrame frame(true);
        return GetMeasureMetrics(staff, measure, metrics, clear != 0) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_GetEntryMetrics(int16_t staff, int16_t measure, int32_t entryNumber, EEntryMetrics* entry,
                                     EMeasureMetrics* measureOut, int16_t clear, uint32_t) {
    return GuardExport("SX_GetEntryMetrics", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        return GetEntryMetrics(staff, measure, entryNumber, entry, measureOut, clear != 0) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entryNumber,
                                          EEntryMetrics2009a* entry, EMeasureMetrics* measureOut, int16_t clear,
                                          uint32_t) {
    return GuardExport("SX_GetEntryMetrics2009a", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        return GetEntryMetrics2009a(staff, measure, entryNumber, entry, measureOut, clear != 0) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_GetTGFEntryMetrics(const EXTGF2005a* frameRecord, EEntryMetrics* entries,
                                        EMeasureMetrics* measureOut, int16_t clear, uint32_t) {
    return GuardExport("SX_GetTGFEntryMetrics", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        return GetFrameEntryMetrics(frameRecord, entries, measureOut, clear != 0) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_GetTGFEntryMetrics2009a(const EXTGF2005a* frameRecord, EEntryMetrics2009a* entries,
                                             EMeasureMetrics* measureOut, int16_t clear, uint32_t) {
    return GuardExport("SX_GetTGFEntryMetrics2009a", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        return GetFrameEntryMetrics2009a(frameRecord, entries, measureOut, clear != 0) ? 1 : 0;
    });
}

SX_EXPORT void SX_FreeEntryMetrics(EEntryMetrics2009a* entry, uint32_t) {
    // The bool exists only for the guard, which needs a result; the export itself returns nothing,
    // and a null record is simply ignored.
    GuardExport("SX_FreeEntryMetrics", false, [&] {
        PlugInExportFrame frame(false);
        if (entry)
            FreeEntryMetrics(*entry);
        return true;
    });
}

SX_EXPORT void SX_FreeMeasureMetrics(EMeasureMetrics* measure, uint32_t) {
    GuardExport("SX_FreeMeasureMetrics", false, [&] {
        PlugInExportFrame frame(false);
        if (measure)
            FreeMeasureMetrics(*measure);
        return true;
    });
}
