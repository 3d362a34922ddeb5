#include "Mensor/Graf/Drvr/MusicGlyphs.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/BarlineDraw.h"
#include "Mensor/Graf/Drvr/ClefDefs.h"
#include "Mensor/Graf/Drvr/ClefDraw.h"
#include "Mensor/Graf/Drvr/MeasureFloats.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"
#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"

#include <algorithm>
#include <cstdlib>

namespace {

SystemOptions systemOptions;

namespace Glyph {
constexpr int32_t NoteheadBlack = 207, NoteheadHalf = 250, NoteheadWhole = 119;
constexpr int32_t RestWhole = 183, RestHalf = 238, RestQuarter = 206, Rest8th = 228, Rest16th = 197;
} // namespace Glyph

constexpr MENSORFONT kMusicFont{0, 24, 0};
// The document's default font for staff and group names.
constexpr int kStaffNameFontKind = 8;
constexpr int32_t kUnicodeOutput = 1;
constexpr float kStaffLinePen = 1.5625f;
constexpr float kLedgerPen = 2.0f;
constexpr int32_t kNoteheadWidth = 28;
constexpr int32_t kLedgerOverhang = 6;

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

void DrawStaffLines(int32_t left, int32_t right, int32_t top) {
    EGraphicsContext* c = Context();
    if (!c)
        return;
    SolidPen(*c, kStaffLinePen);
    for (int line = 0; line < 5; ++line)
        c->Line(float(left), float(top - line * kStaffSpace), float(right), float(top - line * kStaffSpace));
}

int32_t DrawClefColumn(const StaffSystemInfo& info, int16_t measure, int32_t x, bool draw) {
    int32_t widest = x;
    for (int slot = 0; slot < info.iuList.GetSize(); ++slot) {
        if (!info.IsStaffShown(slot))
            continue;
        int16_t staff = info.iuList[slot].inst;
        StaffSpec spec(staff, MeasPoint{measure, 0});
        int32_t end = DrawClef(GetClefAtPoint(staff, measure), staff, measure, measure, -1, x + kClefGap,
                               info.StaffTop(slot), 100, draw, &spec, nullptr, 0);
        widest = std::max(widest, end);
    }
    return widest;
}

uint8_t GetMeasureBarlineStyle(const MSPEC& spec) {
    auto style = static_cast<uint8_t>(spec.meflag & BarlineStyle::Mask);
    if (style != BarlineStyle::Default)
        return style;
    return MSPEC::MeasureExists(spec.number + 1) ? BarlineStyle::Normal : BarlineStyle::Final;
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

void DrawStaffMeasureLayers(int16_t staff, int16_t measure, int32_t left, int32_t staffTop, int32_t musicWidth) {
    int16_t clef = GetClefAtPoint(staff, measure);
    for (int layer = 0; layer < 4; ++layer) {
        TGRAF graph;
        if (graph.LoadFrame(staff, measure, layer, false, nullptr, false, false, nullptr) == 0)
            continue;
        AppendLayerMarker(staff, measure, static_cast<int16_t>(layer));
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            const TENTRY* e = graph.GetEntry(i);
            if (!e->IsValid())
                break;
            int32_t x = left + MeasureOffsetOfPosition(measure, e->elldur, musicWidth);
            DrawEntry(*e, clef, x, staffTop);
        }
        AddDisplayListMarkerEnd();
    }
}
