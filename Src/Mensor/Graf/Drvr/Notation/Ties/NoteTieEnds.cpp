// The tie ends of drawn notes and the reports of drawn entries, handed to the current tie list and report table.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Output/GState.h"

#include <algorithm>

namespace {

// The heads' widths are in 64ths of the unit their positions use, so positions are multiplied by
// this and widths divided by it before the two meet.
constexpr int32_t kTieHiRes = 64;

// The system's edges are filled in only when the current tie list knows the staff's measure;
// otherwise they keep their defaults.
TieNoteContext TieContextOf(const EntryGraphics& g, const StaffMeasureContext& ctx, int note) {
    TieNoteContext t;
    t.staff = t.reportStaff = ctx.staff;
    t.measure = ctx.measure;
    t.layer = ctx.layer;
    // The index is held to the array, so a note number out of range takes the nearest head's
    // width.
    t.noteheadWidth = static_cast<float>(g.heads[std::clamp(note, 0, kMaxEntryNotes - 1)].width) / kTieHiRes;
    t.staffReference = ctx.staffTop;
    if (TieList* list = TieList::GetCurrent())
        if (const TieStaffMeasure* m = list->FindStaffMeasure(ctx.staff, ctx.staff, ctx.measure))
            t.systemStart = m->systemStart, t.systemEnd = m->systemEnd;
    return t;
}

bool IsDottedDuration(int32_t duration) {
    // A plain duration is a power of two and has a single bit: 1024 & 1023 is 0, while the dotted
    // 1536 & 1535 leaves 1024.
    return duration > 0 && (duration & (duration - 1)) != 0;
}

} // namespace

// Notes without a tie flag, and notes drawn while no tie list is current, are passed over. The
// note's height is handed on relative to the staff top.
void RegisterNoteTies(const TGRAF& frame, int16_t entryIndex, int note, const EntryGraphics& g,
                      const StaffMeasureContext& ctx) {
    const TENTRY* e = frame.GetEntry(entryIndex);
    if (!TieList::GetCurrent() || !e || note < 0 || note >= g.noteCount ||
        !(e->notes[note].flags & (NoteFlag::TiedNext | NoteFlag::TiedPrevious)))
        return;
    AppendNoteTieEnds(frame, entryIndex, note, g.heads[note].y - ctx.staffTop, TieContextOf(g, ctx, note));
}

// Builds the entry's report from its drawn graphics and gives the same copy to the tie list and to
// the report table. TieList::DrawTie gives up on a tie whose own entry has no report.
void RecordEntryReport(const TENTRY& e, const EntryGraphics& g, const StaffMeasureContext& ctx, uint32_t markerId) {
    ENTREPORT r;
    r.staff = ctx.staff;
    r.measure = ctx.measure;
    r.reportId = static_cast<int32_t>(markerId);
    r.entryNumber = e.entnum;
    r.notatedDuration = e.dura;
    r.elapsedPosition = e.elldur;
    r.duration = e.actdur;
    r.layer = ctx.layer;
    r.entryFlags = e.ef;
    r.noteBaseY = ctx.staffTop;
    r.noteCount = static_cast<int16_t>(std::clamp(g.noteCount, 0, kMaxEntryNotes));
    if (IsDottedDuration(e.dura))
        r.reportFlags |= ReportFlag::HasDots;
    const bool stem = e.IsNote() && (e.layout.flags & SecondFlag::ShowsStem) && e.dura < WHOLE;
    // A beam place wins over the rest; without one, a stemmed note shorter than a quarter is
    // flagged and anything else is plain.
    r.stemPlace = g.beamPlace != 0 ? g.beamPlace : stem && e.dura < QUARTER ? StemPlace::Flagged : StemPlace::Plain;
    if (e.layout.mode == NoteheadMode::Tablature) {
        r.placeCount = r.noteCount;
        if (stem)
            r.tabBits = TabStemBit::Shown | (g.stemUp ? TabStemBit::Up : TabStemBit::Down);
    }
    // The entry's rectangle is its noteheads'; the notehead offset is where the column of unflipped heads starts.
    const int32_t left = (ctx.left + g.leftmostX) * kTieHiRes, right = (ctx.left + g.rightmostX) * kTieHiRes;
    // An entry without notes keeps this flat rectangle, four staff steps below the staff top.
    int32_t top = (ctx.staffTop - 4 * kStaffStep) * kTieHiRes, bottom = top;
    int32_t column = left;
    bool columnFound = false;
    for (int n = 0; n < r.noteCount; ++n) {
        const NoteheadMetrics& h = g.heads[n];
        NOTEREPORT& note = r.notes[n];
        note.y = h.y - ctx.staffTop;
        note.noteFlags = e.notes[n].flags;
        note.noteId = static_cast<int16_t>(e.notes[n].GetNoteID());
        note.SetLayoutCode(e.GetNoteCode(n));
        note.tieFlags = static_cast<uint8_t>(((note.noteFlags & NoteFlag::TiedNext) ? NoteTieFlag::TiedOut : 0) |
                                             ((note.noteFlags & NoteFlag::TiedPrevious) ? NoteTieFlag::TiedIn : 0));
        // The head's box reaches one staff step above and below its place. Its width is already in
        // 64ths and is added unscaled.
        note.rect = {(ctx.left + h.x) * kTieHiRes, (h.y + kStaffStep) * kTieHiRes,
                     (ctx.left + h.x) * kTieHiRes + h.width, (h.y - kStaffStep) * kTieHiRes};
        // The first note replaces the starting height instead of extending it, so that the
        // rectangle does not reach to the placeholder.
        top = n == 0 ? note.rect.top : std::max<int32_t>(top, note.rect.top);
        bottom = n == 0 ? note.rect.bottom : std::min<int32_t>(bottom, note.rect.bottom);
        // Which flag means a flipped head depends on the stem's direction. When every head is
        // flipped, the column stays at the entry's left edge.
        const bool flipped = (note.noteFlags & (g.stemUp ? NoteFlag::SecondSecond : NoteFlag::SecondFirst)) != 0;
        if (!flipped && !columnFound)
            column = note.rect.left, columnFound = true;
    }
    // The rectangle is at least one unit wide, even when the extents coincide.
    r.entryRect = {left, top, std::max(right, left + 1), bottom};
    r.noteheadOffset = column - left;
    // With dots the place after them comes from the drawn bounds, but never left of the heads.
    r.afterDotsX = r.reportFlags & ReportFlag::HasDots ? std::max<int32_t>(g.bounds.right, right) : right;
    r.stemSideX = (ctx.left + e.xpos) * kTieHiRes + (g.stemUp ? g.rightExtent : g.leftExtent);
    r.xPos = e.xpos;
    r.drawScale = GetGState().fontScaling;
    // A tip of 0 leaves the stem's rectangle unset.
    if (stem && r.noteCount > 0 && g.firstTip != 0) {
        // The stem runs from the note farthest from its tip to the tip, on the stem side of the heads.
        const int32_t width = std::max<int32_t>(GetDocOptions().stemLineWidth, 1);
        const int32_t from = g.stemUp ? g.BottomNote() : g.TopNote();
        // The line's thickness goes inwards: an up stem ends at the stem side and a down stem
        // starts there.
        const int32_t x = g.stemUp ? r.stemSideX - width : r.stemSideX;
        r.stemRect = {x, std::max(from, g.firstTip) * kTieHiRes, x + width, std::min(from, g.firstTip) * kTieHiRes};
    }
    r.SetReportBounds(g.bounds, GetGState().uniformZoom);
    // The tie list gets the report only while one is current; the report table gets it in either
    // case.
    if (TieList* list = TieList::GetCurrent())
        list->RecordEntryReport(ctx.staff, ctx.staff, ctx.measure, r);
    GetCurrentReportTable().AddEntryReport(ctx.staff, ctx.measure, r);
}
