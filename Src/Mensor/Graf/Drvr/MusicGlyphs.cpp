/*
 * Draws the basic signs of a system (staff lines, barlines, clefs, keys, time signatures, staff
 * names) and hands the entries of each layer to LAYERGRAFS. Vertical positions grow upwards, so a
 * step down the staff is subtracted from the top line. The width functions and the drawing
 * functions share the same constants and tests, which keeps the room reserved for a signature
 * equal to the room it takes. The key and time signature functions can run with draw off to find
 * where the music would start.
 */
#include "Mensor/Graf/Drvr/MusicGlyphs.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/ClefDefs.h"
#include "Mensor/Graf/Drvr/LayerGrafs.h"
#include "Mensor/Graf/Drvr/MeasureFloats.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"
#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/StemDrawing.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"

#include <algorithm>
#include <cstdlib>

namespace {

SystemOptions systemOptions;

namespace Glyph {
constexpr int32_t Sharp = 35, Flat = 98, TimeSigZero = 48;
} // namespace Glyph

// The document's default font for staff and group names.
constexpr int kStaffNameFontKind = 8;
constexpr int32_t kUnicodeOutput = 1;
constexpr float kStaffLinePen = 1.5625f;
constexpr float kBarlinePen = kBarlineWidth64 / 64.0f;
constexpr int32_t kAccidentalWidth = 20;
constexpr int32_t kDigitWidth = 42;
constexpr int32_t kClefGlyphWidth = 72;
// Staff positions of the key's accidentals on a treble staff, in order.
constexpr int kSharpSteps[7] = {0, -3, 1, -2, -5, -1, -4};
// Steps count from the top line, negative downwards: the first flat at -4 stands on the middle
// line.
constexpr int kFlatSteps[7] = {-4, -1, -5, -2, -6, -3, -7};

// Null outside active drawing, which makes the line, barline and name functions do nothing then.
EGraphicsContext* Context() {
    return IsDrawingNow() ? CurrentContext() : nullptr;
}

void SolidPen(EGraphicsContext& c, float width) {
    c.SetPenAndRealize(1, width, 0, 0, 0);
}

void DrawGlyph(int32_t code, int32_t x, int32_t y) {
    DrawMusicGlyph(code, static_cast<float>(x), static_cast<float>(y));
}

// The key's accidentals sit an octave apart on clefs whose middle C lies elsewhere than the treble clef's.
int ClefStepOffset(int16_t clef) {
    // The second modulo makes a negative remainder positive, and the next line picks the nearer
    // octave: a difference of -9 gives 5 and then -2, so the accidentals move two steps down
    // instead of five up.
    int d = ((GetFactoryClefDef(clef).adjust - GetFactoryClefDef(0).adjust) % 7 + 7) % 7;
    return d > 3 ? d - 7 : d;
}

// Centres the digits in the given width: one digit of 42 in a width of 84 starts 21 further right.
// Returns the width of the digits alone.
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

// The low byte is a signed count, positive for sharps and negative for flats: 0xFE means two
// flats. The clamp also keeps the count within the seven-entry step tables.
int32_t KeyAccidentals(int16_t key) {
    int count = static_cast<int8_t>(key & 0xFF);
    return std::clamp(count, -7, 7);
}

// Three accidentals take 60 plus the gap; a key without any takes no room at all, not even the
// gap.
int32_t KeySignatureWidth(int16_t key) {
    int n = std::abs(KeyAccidentals(key));
    return n == 0 ? 0 : n * kAccidentalWidth + kChangeGap;
}

// The lower number is the beat's share of a whole note, so a beat of one quarter gives 4. The
// wider of the two numbers sets the width, and the minimum of 1 prevents a division by zero.
int32_t TimeSignatureWidth(const TimeSig& ts) {
    int32_t beats = static_cast<int32_t>(std::to_string(ts.beats).size());
    int32_t note = static_cast<int32_t>(std::to_string(QUARTER * 4 / std::max<int16_t>(ts.beatDuration, 1)).size());
    return std::max(beats, note) * kDigitWidth + kChangeGap;
}

bool KeyChangeShownAt(int16_t staff, int16_t measure) {
    if (measure <= 1)
        return false;
    // Only the accidental counts are compared, so keys that differ just in their high byte do not
    // count as a change.
    return KeyAccidentals(GetStaffKey(staff, measure)) != KeyAccidentals(GetStaffKey(staff, measure - 1));
}

// The first measure shows its time signature only at the start of a system. Later measures show it
// only when it differs from the measure before, and a system start makes no difference there.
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
    // A clef without a character draws nothing.
    if (def.clefChar != 0)
        DrawGlyph(static_cast<int32_t>(def.clefChar), x, staffTop + def.clefYdisp * kStaffStep);
}

// All staves start their signature at the same x, and the result moves past the widest one so that
// the music stays aligned across the system. If no staff needs room, x comes back unchanged,
// without the gap.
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
        // The width includes the gap that follows the signature. It is taken off here so that the
        // shorter number is centred over the digits only.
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
    // The first pass draws nothing and only measures the name; the second starts that width to the
    // left of the right edge, so the name ends there.
    c->DrawTextW(name.data(), static_cast<int32_t>(name.size()), 0, 0, nullptr, run);
    run.draw = true;
    run.widthOut = nullptr;
    c->DrawTextW(name.data(), static_cast<int32_t>(name.size()), float(right) - width, float(y - kStaffStep / 2),
                 nullptr, run);
}

void DrawStaffMeasureLayers(const StaffSystemInfo& system, int16_t staff, int16_t measure, int32_t left,
                            int32_t staffTop, int32_t musicWidth) {
    StaffMeasureContext ctx;
    ctx.staff = staff;
    ctx.measure = measure;
    ctx.clef = GetClefAtPoint(staff, measure);
    ctx.left = left;
    ctx.staffTop = staffTop;
    ctx.musicWidth = musicWidth;
    ctx.system = &system;
    const StaffSpec spec(staff);
    // Rest offsets are fetched for the durations 8192, 4096, 2048 and 1024, longest first, and
    // stored in eight bits each.
    for (int cls = 0; cls < 4; ++cls)
        ctx.restSteps[cls] = static_cast<int8_t>(spec.GetRestOffset(8192 >> cls));
    LAYERGRAFS layers;
    for (int16_t layer = 0; layer < LAYERGRAFS::kLayers; ++layer) {
        ctx.layer = layer;
        if (!layers.LoadLayer(ctx))
            continue;
        // A layer that does not load is skipped before its marker is written, so each marker has
        // its matching end.
        AppendLayerMarker(staff, measure, layer);
        layers.DrawEntries(ctx);
        AddDisplayListMarkerEnd();
    }
}
