#include "Mensor/Graf/Drvr/MusicGlyphs.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/ClefDefs.h"
#include "Mensor/Graf/Drvr/MeasureFloats.h"
#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/TieList.h"
#include "Mensor/Graf/Drvr/TupletDraw.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

SystemOptions systemOptions;

namespace Glyph {
constexpr int32_t Sharp = 35, Flat = 98, TimeSigZero = 48;
constexpr int32_t NoteheadBlack = 207, NoteheadHalf = 250, NoteheadWhole = 119;
constexpr int32_t RestWhole = 183, RestHalf = 238, RestQuarter = 206, Rest8th = 228, Rest16th = 197;
} // namespace Glyph

constexpr MENSORFONT kMusicFont{0, 24, 0};
// The document's default font for staff and group names.
constexpr int kStaffNameFontKind = 8;
constexpr int32_t kUnicodeOutput = 1;
constexpr float kStaffLinePen = 1.5625f;
constexpr float kBarlinePen = kBarlineWidth64 / 64.0f;
constexpr float kLedgerPen = 2.0f;
constexpr int32_t kAccidentalWidth = 20;
constexpr int32_t kDigitWidth = 42;
constexpr int32_t kClefGlyphWidth = 72;
constexpr int32_t kNoteheadWidth = 28;
constexpr int32_t kLedgerOverhang = 6;
// Staff positions of the key's accidentals on a treble staff, in order.
constexpr int kSharpSteps[7] = {0, -3, 1, -2, -5, -1, -4};
constexpr int kFlatSteps[7] = {-4, -1, -5, -2, -6, -3, -7};

EGraphicsContext* Context() {
    return IsDrawingNow() ? CurrentContext() : nullptr;
}

void SolidPen(EGraphicsContext& c, float width) {
    c.SetPenAndRealize(1, width, 0, 0, 0);
}

void DrawGlyph(int32_t code, int32_t x, int32_t y) {
    if (EGraphicsContext* c = Context()) {
        SetCurrentFont(kMusicFont);
        DrawCharacterAt(*c, code, static_cast<float>(x), static_cast<float>(y), true, 1);
    }
}

// The key's accidentals sit an octave apart on clefs whose middle C lies elsewhere than the treble clef's.
int ClefStepOffset(int16_t clef) {
    int d = ((GetFactoryClefDef(clef).adjust - GetFactoryClefDef(0).adjust) % 7 + 7) % 7;
    return d > 3 ? d - 7 : d;
}

int32_t DrawNumber(int32_t value, int32_t x, int32_t y, int32_t width) {
    std::string digits = std::to_string(value);
    int32_t own = static_cast<int32_t>(digits.size()) * kDigitWidth;
    x += (width - own) / 2;
    for (char d : digits) {
        DrawGlyph(Glyph::TimeSigZero + (d - '0'), x, y);
        x += kDigitWidth;
    }
    return own;
}

int32_t RestGlyph(int32_t dura) {
    if (dura >= 4096)
        return Glyph::RestWhole;
    if (dura >= 2048)
        return Glyph::RestHalf;
    if (dura >= 1024)
        return Glyph::RestQuarter;
    return dura >= 512 ? Glyph::Rest8th : Glyph::Rest16th;
}

int32_t NoteheadGlyph(int32_t dura) {
    return dura >= 4096 ? Glyph::NoteheadWhole : dura >= 2048 ? Glyph::NoteheadHalf : Glyph::NoteheadBlack;
}

void DrawLedgerLines(int32_t x, int32_t staffTop, int position) {
    EGraphicsContext* c = Context();
    if (!c)
        return;
    SolidPen(*c, kLedgerPen);
    for (int p = 2; p <= position; p += 2)
        c->Line(float(x - kLedgerOverhang), float(staffTop + p * kStaffStep),
                float(x + kNoteheadWidth + kLedgerOverhang), float(staffTop + p * kStaffStep));
    for (int p = -10; p >= position; p -= 2)
        c->Line(float(x - kLedgerOverhang), float(staffTop + p * kStaffStep),
                float(x + kNoteheadWidth + kLedgerOverhang), float(staffTop + p * kStaffStep));
}

void DrawEntry(const TENTRY& e, int16_t clef, int32_t x, int32_t staffTop) {
    if (!e.IsNote()) {
        DrawGlyph(RestGlyph(e.dura), x, staffTop + (e.dura >= 4096 ? -2 : -4) * kStaffStep);
        return;
    }
    int adjust = GetFactoryClefDef(clef).adjust;
    for (int i = 0; i < e.NoteCount(); ++i) {
        int position = adjust + (e.notes[i].tcd >> 4);
        DrawLedgerLines(x, staffTop, position);
        DrawGlyph(NoteheadGlyph(e.dura), x, staffTop + position * kStaffStep);
    }
}

} // namespace

SystemOptions& GetSystemOptions() {
    return systemOptions;
}

bool IsDrawingNow() {
    EGraphicsContext* c = CurrentContext();
    return c && c->IsDrawing();
}

int32_t ClefWidth() {
    return kClefGap + kClefGlyphWidth;
}

int32_t KeyAccidentals(int16_t key) {
    int count = static_cast<int8_t>(key & 0xFF);
    return std::clamp(count, -7, 7);
}

int32_t KeySignatureWidth(int16_t key) {
    int n = std::abs(KeyAccidentals(key));
    return n == 0 ? 0 : n * kAccidentalWidth + kChangeGap;
}

int32_t TimeSignatureWidth(const TimeSig& ts) {
    int32_t beats = static_cast<int32_t>(std::to_string(ts.beats).size());
    int32_t note = static_cast<int32_t>(std::to_string(QUARTER * 4 / std::max<int16_t>(ts.beatDuration, 1)).size());
    return std::max(beats, note) * kDigitWidth + kChangeGap;
}

bool KeyChangeShownAt(int16_t staff, int16_t measure) {
    if (measure <= 1)
        return false;
    return KeyAccidentals(GetStaffKey(staff, measure)) != KeyAccidentals(GetStaffKey(staff, measure - 1));
}

bool ShowsTimeSignatureAt(int16_t staff, int16_t measure, bool systemStart) {
    if (measure <= 1)
        return systemStart && MSPEC::MeasureExists(measure);
    return !(GetStaffDisplayTimeSig(staff, measure) == GetStaffDisplayTimeSig(staff, measure - 1));
}

void DrawStaffLines(int32_t left, int32_t right, int32_t top) {
    EGraphicsContext* c = Context();
    if (!c)
        return;
    SolidPen(*c, kStaffLinePen);
    for (int line = 0; line < 5; ++line)
        c->Line(float(left), float(top - line * kStaffSpace), float(right), float(top - line * kStaffSpace));
}

void DrawBarline(int32_t x, int32_t top, int32_t bottom) {
    if (EGraphicsContext* c = Context()) {
        SolidPen(*c, kBarlinePen);
        c->Line(float(x), float(top), float(x), float(bottom));
    }
}

void DrawClef(int16_t clef, int32_t x, int32_t staffTop) {
    const ClefDef& def = GetFactoryClefDef(clef);
    if (def.clefChar != 0)
        DrawGlyph(static_cast<int32_t>(def.clefChar), x, staffTop + def.clefYdisp * kStaffStep);
}

int32_t DrawKeySignatures(const StaffSystemInfo& info, int16_t measure, bool systemStart, int32_t x, bool draw) {
    int32_t widest = 0;
    // A change stands apart from the barline before it.
    const int32_t at = systemStart ? x : x + kChangeGap;
    for (int slot = 0; slot < info.iuList.GetSize(); ++slot) {
        if (!info.IsStaffShown(slot))
            continue;
        int16_t staff = info.iuList[slot].inst;
        int16_t key = GetStaffKey(staff, measure);
        if (systemStart ? KeyAccidentals(key) == 0 : !KeyChangeShownAt(staff, measure))
            continue;
        widest = std::max(widest, KeySignatureWidth(key));
        if (!draw)
            continue;
        int count = KeyAccidentals(key);
        int offset = ClefStepOffset(GetClefAtPoint(staff, measure));
        for (int i = 0; i < std::abs(count); ++i) {
            int step = (count > 0 ? kSharpSteps[i] : kFlatSteps[i]) + offset;
            DrawGlyph(count > 0 ? Glyph::Sharp : Glyph::Flat, at + i * kAccidentalWidth,
                      info.StaffTop(slot) + step * kStaffStep);
        }
    }
    return widest == 0 ? x : at + widest;
}

int32_t DrawTimeSignatures(const StaffSystemInfo& info, int16_t measure, bool systemStart, int32_t x, bool draw) {
    int32_t widest = 0;
    // A change stands apart from the barline before it.
    const int32_t at = systemStart ? x : x + kChangeGap;
    for (int slot = 0; slot < info.iuList.GetSize(); ++slot) {
        if (!info.IsStaffShown(slot))
            continue;
        int16_t staff = info.iuList[slot].inst;
        if (!ShowsTimeSignatureAt(staff, measure, systemStart))
            continue;
        TimeSig ts = GetStaffDisplayTimeSig(staff, measure);
        int32_t width = TimeSignatureWidth(ts);
        widest = std::max(widest, width);
        if (!draw)
            continue;
        int32_t top = info.StaffTop(slot);
        DrawNumber(ts.beats, at, top - kStaffSpace, width - kChangeGap);
        DrawNumber(QUARTER * 4 / std::max<int16_t>(ts.beatDuration, 1), at, top - 3 * kStaffSpace, width - kChangeGap);
    }
    return widest == 0 ? x : at + widest;
}

void DrawStaffName(const std::u16string& name, int32_t right, int32_t y) {
    EGraphicsContext* c = Context();
    if (!c)
        return;
    SetCurrentFont(MENSORFONT::OfKind(kStaffNameFontKind));
    float width = 0;
    TextRunArgs run;
    run.encoding = kUnicodeOutput;
    run.draw = false;
    run.widthOut = &width;
    c->DrawTextW(name.data(), static_cast<int32_t>(name.size()), 0, 0, nullptr, run);
    run.draw = true;
    run.widthOut = nullptr;
    c->DrawTextW(name.data(), static_cast<int32_t>(name.size()), float(right) - width, float(y - kStaffStep / 2),
                 nullptr, run);
}

namespace {

// The report of a drawn entry for the ties, and its tie ends, from where its notes were drawn.
void ReportEntryForTies(const TGRAF& graph, int index, int16_t clef, int32_t x, int32_t staffTop,
                        const TieNoteContext& context) {
    TieList* ties = TieList::GetCurrent();
    const TENTRY* e = graph.GetEntry(index);
    if (!ties || !e)
        return;
    const int adjust = GetFactoryClefDef(clef).adjust;
    ENTREPORT report;
    report.entryNumber = e->entnum;
    report.notatedDuration = e->dura;
    report.layer = context.layer;
    report.entryFlags = e->ef;
    report.verticalBase = staffTop;
    report.noteCount = static_cast<int16_t>(e->IsNote() ? e->NoteCount() : 0);
    int32_t high = INT32_MIN, low = INT32_MAX;
    for (int i = 0; i < report.noteCount; ++i) {
        NOTEREPORT& n = report.notes[i];
        n.y = (adjust + (e->notes[i].tcd >> 4)) * kStaffStep;
        n.noteFlags = e->notes[i].flags;
        n.noteId = static_cast<int16_t>(e->notes[i].GetNoteID());
        n.tieFlags = static_cast<uint8_t>(((n.noteFlags & NoteFlag::TiedNext) ? NoteTieFlag::TiedOut : 0) |
                                          ((n.noteFlags & NoteFlag::TiedPrevious) ? NoteTieFlag::TiedIn : 0));
        n.rect = {x * 64, (staffTop + n.y + kStaffStep) * 64, (x + kNoteheadWidth) * 64,
                  (staffTop + n.y - kStaffStep) * 64};
        high = std::max(high, n.y), low = std::min(low, n.y);
    }
    if (report.noteCount > 0 && (low + high) / 2 < -2 * kStaffSpace)
        report.entryFlags |= EntryFlag::StemUp;
    else
        report.entryFlags &= ~EntryFlag::StemUp;
    if (report.noteCount == 0)
        high = low = -2 * kStaffSpace;
    report.bounds = {x * 64, (staffTop + high + kStaffStep) * 64, (x + kNoteheadWidth) * 64,
                     (staffTop + low - kStaffStep) * 64};
    report.afterDotsX = report.bounds.right;
    report.stemSideX = report.bounds.left;
    ties->RecordEntryReport(context.reportStaff, context.staff, context.measure, report);
    for (int i = 0; i < report.noteCount; ++i)
        RegisterNoteTies(graph, index, i, report.notes[i].y, context);
}

} // namespace

void DrawStaffMeasureLayers(int16_t staff, int16_t measure, int32_t left, int32_t staffTop, int32_t musicWidth) {
    int16_t clef = GetClefAtPoint(staff, measure);
    TieNoteContext ties;
    ties.staff = ties.reportStaff = staff;
    ties.measure = measure;
    ties.noteheadWidth = kNoteheadWidth;
    ties.staffReference = staffTop;
    if (TieList* list = TieList::GetCurrent())
        if (const TieStaffMeasure* m = list->FindStaffMeasure(staff, staff, measure))
            ties.systemStart = m->systemStart, ties.systemEnd = m->systemEnd;
    for (int layer = 0; layer < 4; ++layer) {
        TGRAF graph;
        if (graph.LoadFrame(staff, measure, layer, false, nullptr, false, false, nullptr) == 0)
            continue;
        AppendLayerMarker(staff, measure, static_cast<int16_t>(layer));
        ties.layer = static_cast<int16_t>(layer);
        TupletFrameView tuplets;
        tuplets.frame = &graph;
        tuplets.staff = staff;
        tuplets.measure = measure;
        tuplets.layer = static_cast<int16_t>(layer);
        tuplets.staffTop = staffTop;
        tuplets.staffBottom = staffTop - kStaffHeight;
        tuplets.lineSpace = kStaffSpace;
        tuplets.noteheadWidth = kNoteheadWidth;
        tuplets.xOfPosition = [&](int32_t position) {
            return left + MeasureOffsetOfPosition(measure, position, musicWidth);
        };
        tuplets.entries.resize(static_cast<size_t>(graph.GetEntryCount()));
        int adjust = GetFactoryClefDef(clef).adjust;
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            const TENTRY* e = graph.GetEntry(i);
            if (!e->IsValid())
                break;
            int32_t x = left + MeasureOffsetOfPosition(measure, e->elldur, musicWidth);
            DrawEntry(*e, clef, x, staffTop);
            ReportEntryForTies(graph, i, clef, x, staffTop, ties);
            TupletEntryView& view = tuplets.entries[static_cast<size_t>(i)];
            view.x = x;
            view.drawn = true;
            view.isNote = e->IsNote() && e->NoteCount() > 0;
            view.grace = e->IsGrace();
            view.hasStem = e->dura < 4096;
            int32_t high = -2 * kStaffSpace, low = -2 * kStaffSpace;
            for (int n = 0; n < e->NoteCount(); ++n) {
                int32_t y = (adjust + (e->notes[n].tcd >> 4)) * kStaffStep;
                high = n == 0 ? y : std::max(high, y);
                low = n == 0 ? y : std::min(low, y);
            }
            view.highestNoteY = staffTop + high, view.lowestNoteY = staffTop + low;
            view.stemUp = (high + low) / 2 < -2 * kStaffSpace;
            view.top = staffTop + high + kStaffStep;
            view.bottom = staffTop + low - kStaffStep;
            DrawEntryTuplets(tuplets, i, nullptr);
        }
        DrawFrameTuplets(tuplets);
        AddDisplayListMarkerEnd();
    }
}
