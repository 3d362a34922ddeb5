#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"

#include "Mensor/Edit/Entr/EntryDetailGroups.h"
#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int32_t kLongestDuration = 2 * BREVE;
// Our music font hangs the whole rest from its origin, one space above where the system's font placed it.
constexpr int32_t kWholeRestHang = kStaffSpace;

constexpr int16_t kDownStemShape = DetailTag::Tagsl;
constexpr int16_t kUpStemShape = DetailTag::TagSU;
// Custom stem shapes are drawn at their own size.
constexpr int32_t kFullStemShapeScale = 100;

EGraphicsContext* DrawingContext() {
    return IsDrawingNow() ? CurrentContext() : nullptr;
}

void StemPen(EGraphicsContext& c) {
    c.SetSolidPenAndRealize(1, static_cast<float>(GetDocOptions().stemLineWidth) / 64.0f);
}

bool StemsShown() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    return o.shortenedStemLength != 0 || o.normalStemLength != 0;
}

// Stems and flags are drawn while the document shows stems, never on the slashes of slash notation.
bool EntryShowsStems(const TENTRY& entry) {
    return StemsShown() && entry.layout.mode != NoteheadMode::Slash;
}

struct FlagGlyphs {
    int single, multiple, extension, straight;
    int32_t singleY, multipleY, extensionY, straightY; // 1/64 MVPU
};

FlagGlyphs UpFlags() {
    const MusicCharacters& m = GetMusicCharacters();
    const DOCOPTIONBLOCK& o = GetDocOptions();
    return {m[symFlgUp], m[symFlg16Up], m[symFlg2Up], m[symFlgStUp],
            o.flgUpVadj, o.flg16UpVadj, o.flg2UpVadj, o.flgStUpVadj};
}

FlagGlyphs DownFlags() {
    const MusicCharacters& m = GetMusicCharacters();
    const DOCOPTIONBLOCK& o = GetDocOptions();
    return {m[symFlgDn], m[symFlg16Dn], m[symFlg2Dn], m[symFlgStDn],
            o.flgDnVadj, o.flg16DnVadj, o.flg2DnVadj, o.flgStDnVadj};
}

// One routine for both directions: dir is +1 for an upward stem (flags stack downwards from the tip, extra flags
// raise the tip), -1 for a downward one.
float DrawFlags(int32_t duration, float x, float tip, int dir, const FlagGlyphs& glyphs) {
    if (duration <= 0 || duration >= QUARTER)
        return tip;
    const int n = BeamCountForDuration(duration);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if (o.straightFlags) {
        // Straight flags a beam spacing apart, one beyond the given tip for each flag past the second; the second
        // flag of a pair stands back towards the notes.
        const int32_t b = ScaledOption(o.beamSpacing, GetGState().SizeRatio());
        const float shift = static_cast<float>(glyphs.straightY - glyphs.singleY) / 64.0f;
        for (int k = n > 1 ? -1 : 0; k <= std::max(n - 2, 0); ++k)
            DrawMusicGlyph(glyphs.straight, x, tip + static_cast<float>(dir * k * b) + shift);
        return tip + static_cast<float>(dir * std::max(n - 2, 0) * b);
    }
    const int32_t spacing = o.uFlagSepar;
    const bool multiple = n > 1 && glyphs.multiple != 0;
    const float adjusted = tip + static_cast<float>(dir * (n == 1     ? 0
                                                           : multiple ? (n - 2) * spacing
                                                                      : (n - 1) * spacing));
    const float c = adjusted;
    // The glyphs are placed against the tip the stem will reach, the first the farthest from the notes.
    if (multiple) {
        DrawMusicGlyph(glyphs.multiple, x, c + static_cast<float>(glyphs.multipleY - glyphs.singleY) / 64.0f);
        for (int k = 1; k <= n - 2; ++k)
            DrawMusicGlyph(glyphs.extension, x,
                           c - static_cast<float>(dir * (o.uFlagExtra + k * spacing)) +
                               static_cast<float>(glyphs.extensionY - glyphs.singleY) / 64.0f);
    } else {
        DrawMusicGlyph(glyphs.single, x, c);
        for (int k = 1; k <= n - 1; ++k)
            DrawMusicGlyph(glyphs.extension, x,
                           c - static_cast<float>(dir * k * spacing) +
                               static_cast<float>(glyphs.extensionY - glyphs.singleY) / 64.0f);
    }
    return adjusted;
}

} // namespace

float DrawMusicGlyph(int32_t glyph, float x, float y) {
    EGraphicsContext* c = DrawingContext();
    if (!c || glyph == 0)
        return x;
    SetCurrentFont(kMusicFont);
    return DrawCharacterAt(*c, MusicFontCode(glyph), x, y, true, 1);
}

float DrawNoteheadGlyph(int32_t glyph, const MENSORFONT& font, float x, float y) {
    if (font.size == 0)
        return DrawMusicGlyph(glyph, x, y);
    EGraphicsContext* c = DrawingContext();
    if (!c || glyph == 0)
        return x;
    SetCurrentFont(font);
    return DrawCharacterAt(*c, glyph, x, y, true, 1);
}

float NoteheadGlyphWidth(int32_t glyph, const MENSORFONT& font) {
    if (font.size == 0)
        return MusicGlyphWidth(glyph);
    EGraphicsContext* c = CurrentContext();
    if (!c) // no device to measure the face on: the music face's advance at the font's size
        return MusicCharAdvance(MusicFontCode(glyph), font.size) * GetGState().SizeRatio();
    SetCurrentFont(font);
    return GetCharWidth(*c, glyph, 1);
}

int32_t ScaledOption(int32_t value, float ratio) {
    // A float's 24 bits times a value below 2^29 are exact in a double: the same result without extended precision,
    // on a path every beamed note takes several times.
    constexpr int32_t kExactInDouble = 1 << 29;
    if (value > -kExactInDouble && value < kExactInDouble)
        return RoundToInt(static_cast<double>(value) * static_cast<double>(ratio));
    return RoundToInt(static_cast<long double>(value) * ratio);
}

int16_t BeamCountForDuration(int32_t duration) {
    int16_t n = 0;
    for (int32_t g = QUARTER; g > duration && g > 0; g /= 2)
        ++n;
    return n;
}

float DrawUpStemFlags(int32_t duration, float x, float tip) {
    return DrawFlags(duration, x, tip, +1, UpFlags());
}

float DrawDownStemFlags(int32_t duration, float x, float tip) {
    return DrawFlags(duration, x, tip, -1, DownFlags());
}

void ApplyStemAlteration(const TENTRY& entry, EntryGraphics& g, bool beamed) {
    StemAlterRecord r;
    if (!(entry.ef & EntryFlag::StemAlterations) ||
        !LoadEntryDetailInci(beamed ? DetailTag::StemEndOffsets : DetailTag::StemAlter, entry.entnum, 0, &r))
        return;
    g.stemAlteration = beamed ? DetailTag::StemEndOffsets : DetailTag::StemAlter;
    g.firstTip += r.upTip;
    g.secondTip += r.downTip;
    g.stemShift[0] = static_cast<int8_t>(static_cast<uint16_t>(r.shifts) >> 8) * 64;
    g.stemShift[1] = static_cast<int8_t>(r.shifts & 0xFF) * 64;
    if (!beamed) {
        g.stemStartAdjust[0] = r.upStart;
        g.stemStartAdjust[1] = r.downStart;
    }
}

int StemGroupNote(const TENTRY& entry, const EntryGraphics& g, int group, bool highest) {
    int found = -1;
    for (int pass = group < 0 ? 1 : 0; pass < 2 && found < 0; ++pass)
        for (int n = 0; n < g.noteCount; ++n) {
            if (pass == 0 && ((entry.notes[n].flags & NoteDrawBits::SecondStemGroup) != 0) != (group == 1))
                continue;
            if (found < 0 || (highest ? g.heads[n].y > g.heads[found].y : g.heads[n].y < g.heads[found].y))
                found = n;
        }
    return found;
}

bool HasCustomStemShape(int32_t entry, uint32_t entryFlags, bool upward) {
    StemShapeRecord r;
    return (entryFlags & EntryFlag::StemAlterations) &&
           LoadEntryDetailInci(upward ? kUpStemShape : kDownStemShape, entry, 0, &r);
}

// Applies change to the shape number of every custom stem record of both directions; whether any record changed
// (or, for a query, matched).
static bool ForEachStemShape(const std::function<bool(int16_t&)>& change) {
    bool any = false;
    for (int16_t tag : {kDownStemShape, kUpStemShape}) {
        int32_t entry = 0;
        int16_t inci = 0;
        while (NextEntryDetailGroup(tag, 1, entry, inci)) {
            StemShapeRecord r;
            if (!LoadEntryDetailInci(tag, entry, inci, &r))
                continue;
            if (change(r.shape)) {
                any = true;
                SaveEntryDetailInci(tag, entry, inci, &r);
            }
        }
    }
    return any;
}

bool ReplaceStemShape(int16_t from, int16_t to) {
    return from != to && ForEachStemShape([&](int16_t& shape) {
               if (shape != from)
                   return false;
               shape = to;
               return true;
           });
}

bool IsStemShapeUsed(int16_t shape) {
    bool used = false;
    ForEachStemShape([&](int16_t& s) {
        used = used || s == shape;
        return false;
    });
    return used;
}

bool ShiftStemShapes(int16_t from, int16_t delta) {
    return delta != 0 && ForEachStemShape([&](int16_t& shape) {
               if (shape < from)
                   return false;
               shape = static_cast<int16_t>(shape + delta);
               return true;
           });
}

bool ClearStemShape(int16_t shape) {
    return shape != 0 && ForEachStemShape([&](int16_t& s) {
               if (s != shape)
                   return false;
               s = 0;
               return true;
           });
}

bool CalcStemTips(const TENTRY& entry, EntryGraphics& g, float ratio) {
    // A split stem reaches from the upper group's top note and from the lower group's bottom note.
    const bool split = (entry.ef & EntryDrawBits::SplitStem) && g.noteCount > 0;
    const int32_t top = split ? g.heads[StemGroupNote(entry, g, 1, true)].y : g.TopNote();
    const int32_t bottom = split ? g.heads[StemGroupNote(entry, g, 0, false)].y : g.BottomNote();
    const int32_t middle = g.middleLine;
    bool up;
    const uint32_t staffSetting = entry.layout.flags & (SecondFlag::StemsUp | SecondFlag::StemsDown);
    if (!(entry.ef & EntryFlag::StemFixed) && staffSetting)
        up = staffSetting == SecondFlag::StemsUp;
    else if (entry.IsGrace() || (entry.ef & (EntryFlag::StemFixed | EntryDrawBits::SplitStem |
                                             EntryDrawBits::BothStems | EntryFlag::Voice2 | EntryFlag::Voice2Launch)))
        up = (entry.ef & EntryFlag::StemUp) != 0;
    else
        up = (top - middle) < (middle - bottom);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int32_t normal = ScaledOption(o.normalStemLength, ratio);
    const int32_t shortened = ScaledOption(o.shortenedStemLength, ratio);
    const bool shortValue = entry.dura < QUARTER || entry.IsGrace();
    const int32_t e = (top <= middle || shortValue) ? normal : shortened;
    const int32_t d = (bottom < middle - 1 && !shortValue) ? shortened : normal;
    int32_t upTip = top + e;
    int32_t downTip = bottom - d;
    if (!entry.IsGrace() && !IsEntryAllCrossStaff(entry)) {
        upTip = std::max(upTip, middle);
        downTip = std::min(downTip, middle);
    }
    // A reversed stem points the other way and reaches that way's tip.
    g.firstTip = FirstStemUp(entry) ? upTip : downTip;
    g.secondTip = SecondStemUp(entry) ? upTip : downTip;
    return up;
}

// The page x of a stem of the entry (MVPU): at the notes' right edge going up, their left edge going down.
static float StemX(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx, bool upward) {
    const int32_t offset = (upward ? g.rightExtent : g.leftExtent) + g.stemShift[upward ? 0 : 1];
    return static_cast<float>(ctx.left + entry.xpos) + static_cast<float>(offset) / 64.0f;
}

// One stem line from its start to its tip (MVPU); a stem into a beam ends inside the beam, not on its edge. A stem
// with a custom shape has no line: its shape stands for it.
static void DrawStemLine(EGraphicsContext& c, const TENTRY& entry, const EntryGraphics& g,
                         const StaffMeasureContext& ctx, bool upward, float from, float tip, int stemKind) {
    if (HasCustomStemShape(entry.entnum, entry.ef, upward))
        return;
    const float beamHalf = stemKind != StemKind::Plain && stemKind != StemKind::Flagged
                               ? static_cast<float>(GetDocOptions().beamThickness) / 128.0f
                               : 0.0f;
    StemPen(c);
    c.VerticalLineWithBounds(StemX(entry, g, ctx, upward), from, tip - (upward ? beamHalf : -beamHalf), upward ? 4 : 3);
}

// The custom shape of a stem, drawn from the stem's notehead end at its record's offsets; false when the stem has
// none. A shape that cannot be loaded (shape 0 included) draws nothing, and the stem stays without a line.
static bool DrawCustomStemShape(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx,
                                bool upward, float start) {
    StemShapeRecord record;
    if (!(entry.ef & EntryFlag::StemAlterations) ||
        !LoadEntryDetailInci(upward ? kUpStemShape : kDownStemShape, entry.entnum, 0, &record))
        return false;
    DrawShapeAt(nullptr, RoundToInt(StemX(entry, g, ctx, upward)) + record.x, RoundToInt(start) + record.y,
                record.shape, nullptr, true, kFullStemShapeScale, kFullStemShapeScale);
    return true;
}

bool DrawStems(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx, int32_t secondTip,
               int32_t firstTip, int stemKind) {
    EGraphicsContext* c = DrawingContext();
    if (!EntryShowsStems(entry) || entry.IsRest() || entry.dura >= WHOLE)
        return false;
    const bool split = (entry.ef & EntryDrawBits::SplitStem) && g.noteCount > 0;
    const bool both = (entry.ef & EntryDrawBits::BothStems) != 0 || split;
    const bool first = (entry.ef & EntryFlag::StemUp) || both;
    const bool second = !(entry.ef & EntryFlag::StemUp) || both;
    // Each stem starts at its group's note nearest the notes' far side, where the glyph's stem connection says:
    // an upward stem at the lowest note of its group, a downward one at the highest.
    auto start = [&](bool upward, int group) -> float {
        if (g.noteCount == 0)
            return static_cast<float>(upward ? g.BottomNote() : g.TopNote());
        const int k = StemGroupNote(entry, g, split ? group : -1, !upward);
        return static_cast<float>(g.heads[k].y) + static_cast<float>(g.heads[k].stemConnect[upward ? 0 : 1]) / 64.0f;
    };
    const float gap = static_cast<float>(GetDocOptions().defStemLift) / 64.0f;
    NotifyDrawingObserver(DrawingObserverCode::Stem, ctx.system ? ctx.system->system : 0, ctx.staff, ctx.measure);
    if (!c)
        return first;
    auto stem = [&](bool upward, int group, int32_t tip) {
        const int side = upward ? 0 : 1;
        const float from = start(upward, group) + static_cast<float>(g.stemStartAdjust[side]);
        if (IsSpecialToolsCollecting()) {
            StemHandle handle;
            handle.entry = entry.entnum;
            handle.x =
                static_cast<int32_t>(entry.xpos) * 64 + (upward ? g.rightExtent : g.leftExtent) + g.stemShift[side];
            handle.start = RoundToInt(from * 64.0f);
            handle.kind = HasCustomStemShape(entry.entnum, entry.ef, upward)
                              ? (upward ? kUpStemShape : kDownStemShape)
                              : (g.stemAlteration != 0 ? g.stemAlteration : kPlainStemHandle);
            handle.upward = upward;
            handle.tip = tip;
            handle.first = group == 1;
            handle.beamed = stemKind != StemKind::Plain && stemKind != StemKind::Flagged;
            OnDrawStemForHandles(handle);
        }
        // A custom shape starts at the note itself: the stem alteration's start adjustment is the plain stem's.
        if (!DrawCustomStemShape(entry, g, ctx, upward, start(upward, group)))
            DrawStemLine(*c, entry, g, ctx, upward, from + (upward ? gap : -gap), static_cast<float>(tip), stemKind);
    };
    if (first)
        stem(FirstStemUp(entry), 1, firstTip);
    if (second)
        stem(SecondStemUp(entry), 0, secondTip);
    return first;
}

void DrawStemThroughBeams(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx, bool upward,
                          int32_t from, int32_t tip, int stemKind) {
    EGraphicsContext* c = DrawingContext();
    if (!c || !EntryShowsStems(entry))
        return;
    DrawStemLine(*c, entry, g, ctx, upward, static_cast<float>(from) / 64.0f, static_cast<float>(tip) / 64.0f,
                 stemKind);
}

// The flags of the entry's first or second stem at its tip, in the stem's direction; the tip moves to the last
// flag. A stem drawn as a custom shape gets none.
static void DrawFlagsOfStem(const TENTRY& entry, EntryGraphics& g, const StaffMeasureContext& ctx, bool firstStem,
                            bool slash) {
    const bool upward = firstStem ? FirstStemUp(entry) : SecondStemUp(entry);
    if (HasCustomStemShape(entry.entnum, entry.ef, upward))
        return;
    const float stemWidth = static_cast<float>(GetDocOptions().stemLineWidth) / 64.0f;
    const float x0 = static_cast<float>(ctx.left + entry.xpos);
    int32_t& tip = firstStem ? g.firstTip : g.secondTip;
    const int32_t offset = upward ? g.rightExtent : g.leftExtent;
    if (slash)
        DrawGraceSlash(static_cast<int32_t>(entry.xpos) * 64 + offset, tip, ctx, upward);
    const float x = x0 + static_cast<float>(offset + g.stemShift[upward ? 0 : 1]) / 64.0f - (upward ? stemWidth : 0);
    tip = RoundToInt(upward ? DrawUpStemFlags(entry.dura, x, static_cast<float>(tip))
                            : DrawDownStemFlags(entry.dura, x, static_cast<float>(tip)));
}

bool FirstStemUp(const TENTRY& entry) {
    return !(entry.ef & EntryDrawBits::FirstStemReversed);
}

bool SecondStemUp(const TENTRY& entry) {
    return (entry.ef & EntryDrawBits::SecondStemReversed) != 0;
}

int32_t FirstStemTipNote(const TENTRY& entry, const EntryGraphics& g, float ratio) {
    const bool split = (entry.ef & EntryDrawBits::SplitStem) && g.noteCount > 0;
    if (!(entry.ef & EntryDrawBits::FirstStemReversed))
        return split ? g.heads[StemGroupNote(entry, g, 1, true)].y : g.TopNote();
    const int32_t bottom = split ? g.heads[StemGroupNote(entry, g, 1, false)].y : g.BottomNote();
    return bottom - ScaledOption(GetDocOptions().reversedStemTipDistance, ratio);
}

int32_t SecondStemTipNote(const TENTRY& entry, const EntryGraphics& g, float ratio) {
    const bool split = (entry.ef & EntryDrawBits::SplitStem) && g.noteCount > 0;
    if (!(entry.ef & EntryDrawBits::SecondStemReversed))
        return split ? g.heads[StemGroupNote(entry, g, 0, false)].y : g.BottomNote();
    const int32_t top = split ? g.heads[StemGroupNote(entry, g, 0, true)].y : g.TopNote();
    return top + ScaledOption(GetDocOptions().reversedStemTipDistance, ratio);
}

void DrawStemFlags(const TENTRY& entry, EntryGraphics& g, const StaffMeasureContext& ctx) {
    if (!EntryShowsStems(entry) || entry.IsRest() || entry.dura >= QUARTER)
        return;
    const bool both = (entry.ef & (EntryDrawBits::SplitStem | EntryDrawBits::BothStems)) != 0;
    const bool first = both || (entry.ef & EntryFlag::StemUp);
    // The grace slash goes on the first stem that gets flags.
    if (first)
        DrawFlagsOfStem(entry, g, ctx, true, entry.IsGrace());
    if (both || !first)
        DrawFlagsOfStem(entry, g, ctx, false, entry.IsGrace() && !first);
}

void DrawFlagsAtBeamLine(const TENTRY& entry, EntryGraphics& g, const StaffMeasureContext& ctx, bool firstLine) {
    if (!(entry.display & EntryDrawFlag::BeamMember) || !entry.IsNote() || entry.dura >= QUARTER ||
        !EntryShowsStems(entry) || !(entry.layout.flags & SecondFlag::ShowsStem))
        return;
    DrawFlagsOfStem(entry, g, ctx, firstLine, false);
    // The stem ends at the flag, not inside a beam's thickness as the group's other stems do.
    const int32_t half = RoundToInt(static_cast<float>(GetDocOptions().beamThickness) / 128.0f);
    const bool upward = firstLine ? FirstStemUp(entry) : SecondStemUp(entry);
    (firstLine ? g.firstTip : g.secondTip) += upward ? half : -half;
}

void DrawEntryStem(const TENTRY& entry, EntryGraphics& g, const StaffMeasureContext& ctx) {
    ApplyStemAlteration(entry, g, false);
    if (entry.dura < QUARTER)
        DrawStemFlags(entry, g, ctx);
    if (entry.dura < WHOLE)
        DrawStems(entry, g, ctx, g.secondTip, g.firstTip, entry.dura < QUARTER ? StemKind::Flagged : StemKind::Plain);
}

void DrawGraceSlash(int32_t stemX64, int32_t y, const StaffMeasureContext& ctx, bool stemUp) {
    EGraphicsContext* c = DrawingContext();
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if (!c || !o.crossLayerAccidentals)
        return;
    const GState& gs = GetGState();
    const int32_t m = RoundToInt(static_cast<long double>(kStaffSpace) * gs.SizeRatio());
    const int32_t x0 = ctx.left + Round64(stemX64) - m / 2;
    const int32_t x1 = x0 + 2 * m;
    const int32_t grace = o.graceNoteSizePercent;
    const int32_t y0 = stemUp ? y - RoundToInt(0.48L * grace) : y + RoundToInt(0.60L * grace);
    const int32_t y1 = stemUp ? y - RoundToInt(0.18L * grace) : y + RoundToInt(0.30L * grace);
    c->SetSolidPenAndRealize(2, static_cast<float>(o.graceSlashLineWidth) / 64.0f);
    c->LineWithBounds(float(x0), float(y0), float(x1), float(y1));
}

// The special tools grab the dots of a note (or of a rest: the slot without a note) of the layer they work on.
static void OfferDotHandle(const TENTRY& entry, int noteId, float firstX, float end, float y,
                           const StaffMeasureContext& ctx) {
    if (!IsDrawingNow() || !IsSpecialToolsCollecting())
        return;
    DotHandle handle;
    handle.entry = entry.entnum;
    handle.noteId = static_cast<int16_t>(noteId);
    handle.firstX = RoundToInt(firstX) - ctx.left;
    handle.lastEnd = RoundToInt(end) - ctx.left;
    handle.y = RoundToInt(y);
    OnDrawDotsForHandles(handle);
}

int32_t DrawEntryDots(int32_t rightX, const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx,
                      bool flagged) {
    const int16_t n = CountDurationDots(entry.dura);
    if (n == 0)
        return rightX;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int32_t dot = GetMusicCharacters()[symDot];
    int32_t startX = rightX + o.dotSpaceBeforeFirst;
    if (flagged && (entry.ef & EntryFlag::StemUp) && entry.dura < QUARTER && entry.IsNote())
        startX = std::max(startX, static_cast<int32_t>(entry.xpos) +
                                      RoundToInt(MusicGlyphWidth(GetMusicCharacters()[symFlgUp])) + g.rightExtent / 64 +
                                      o.dotSpaceAfterFlag);
    const int32_t h = kStaffStep, s = kStaffSpace;
    int32_t previous = INT32_MIN, rightmost = rightX;
    const float dotWidth = MusicGlyphWidth(dot);
    for (int i = std::max(g.noteCount, 1) - 1; i >= 0; --i) {
        int32_t y = entry.IsNote() ? g.heads[i].y : g.restY;
        const bool onLine = ((y - g.staffTop) / kStaffStep) % 2 == 0;
        if (onLine) {
            y = (y + h == previous || previous == y - h) ? y - h : y + h;
        } else if (y == previous) {
            y -= s;
        }
        previous = y;
        // A note's own dot offsets move its dots; such dots do not count for the right edge.
        DotOffset own;
        const int noteId = entry.IsNote() ? entry.notes[i].GetNoteID() : kSlotWithoutId;
        const bool moved = (entry.ef & EntryFlag::DotsOrTies) &&
                           LoadEntryDetailInci(DetailTag::DotOffset, entry.entnum,
                                               std::max<int16_t>(FindDotOffsetIndex(entry.entnum, noteId), 0), &own) &&
                           own.noteId == noteId;
        float x = static_cast<float>(ctx.left + startX + (moved ? own.x : 0));
        const float spacing = static_cast<float>(moved ? own.spacing : o.dotSpacing);
        const float dotY = static_cast<float>(y + o.dotVerticalOffset + (moved ? own.y : 0));
        const float firstX = x;
        float end = x;
        for (int k = 0; k < n; ++k) {
            end = IsDrawingNow() ? DrawMusicGlyph(dot, x, dotY) : x + dotWidth;
            x = end + spacing;
        }
        OfferDotHandle(entry, noteId, firstX, end, dotY, ctx);
        if (!moved)
            rightmost = std::max(rightmost, RoundToInt(x) - ctx.left);
    }
    return rightmost;
}

int32_t RestGlyph(int32_t duration) {
    static constexpr int kRestIndex[] = {symRestLonga, symDwRest, symWRest, symHRest,  symQRest,
                                         symERest,     symSRest,  symTRest, symSxRest, symOteRest};
    if (duration >= kLongestDuration || duration < ONETWENTYEIGHTH)
        return 0;
    int cls = 0;
    for (int32_t c = kLongestDuration / 2; c > duration; c /= 2)
        ++cls;
    return GetMusicCharacters()[kRestIndex[cls]];
}

void DrawRest(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx, int32_t y) {
    const int32_t glyph = RestGlyph(entry.dura);
    if (glyph == 0)
        return;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const bool whole = entry.dura >= WHOLE && entry.dura < DWHOLE;
    const bool half = entry.dura >= HALF && entry.dura < WHOLE;
    int32_t shifted = y;
    if (whole)
        shifted += kWholeRestHang;
    else if (entry.dura < QUARTER) {
        const int16_t drops[] = {o.drop8thRest, o.drop16thRest, o.drop32ndRest, o.drop64thRest, o.drop128thRest};
        int cls = BeamCountForDuration(entry.dura) - 1;
        shifted += drops[std::clamp(cls, 0, 4)];
    }
    const float x = static_cast<float>(ctx.left + entry.xpos);
    const float end = DrawMusicGlyph(glyph, x, static_cast<float>(shifted));
    EGraphicsContext* c = DrawingContext();
    // Outside the staff a whole or half rest needs its own short line to hang from or sit on.
    if (c && (whole || half) && (shifted > g.staffTop || shifted < g.staffTop - kStaffHeight)) {
        c->SetSolidPenAndRealize(3, static_cast<float>(o.ledgerLineThickness) / 64.0f);
        c->Line(x - static_cast<float>(o.ledgerLineLeft), float(shifted), end + static_cast<float>(o.ledgerLineRight),
                float(shifted));
    }
    const int16_t dots = CountDurationDots(entry.dura);
    float dx = end + static_cast<float>(o.dotSpaceBeforeFirst);
    const float dy = static_cast<float>(y + o.dotVerticalOffset + kStaffStep);
    const float firstX = dx;
    float dotEnd = dx;
    for (int k = 0; k < dots; ++k) {
        dotEnd = DrawMusicGlyph(GetMusicCharacters()[symDot], dx, dy);
        dx = dotEnd + static_cast<float>(o.dotSpacing);
    }
    if (dots > 0)
        OfferDotHandle(entry, kSlotWithoutId, firstX, dotEnd, dy, ctx);
}
