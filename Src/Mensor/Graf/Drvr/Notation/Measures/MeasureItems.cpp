/*
 * Draws the items that belong to a measure as a whole: its assigned texts, the rest of an empty
 * measure, multimeasure rests, clef changes at its start and end, and repeat symbols. Each entry
 * point first decides from the records whether the item shows, then works out a centred or
 * right-aligned position from glyph widths and draws there. Heights count upward from the staff's
 * top line, so the middle line is staffTop - 2 * space. The current font is shared state: a glyph
 * must be measured while its own font is selected, and the functions that switch fonts put the
 * caller's font back before they end.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureItems.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <string>

namespace {
// Shifts that bring the masked alignment fields of a text assignment's flag down to plain values
// for DrawTextBlockAt.
constexpr int kHAlignShift = 1;
constexpr int kVAlignShift = 3;

// Rest symbols of a multimeasure rest: the gap when the record gives none, and what each advance adds to it.
constexpr int32_t kDefaultSymbolGap = 48;
constexpr int32_t kSymbolAdvance = 12;
// The stretched bar stands for this many MVPU per 360 of the rest's width at scale 100.
constexpr int32_t kBarUnit = 288;
constexpr int32_t kBarWidthUnit = 360;
constexpr float kBarEndPen = 2.0f;
constexpr int32_t kFirstDigit = '0';
// The repeat symbols' baseline below the middle line: the music face centres them on their baseline. The two-bar
// digit stands this far above the top line.
constexpr int32_t kRepeatSymbolDrop = 0;
constexpr int32_t kTwoBarDigitRise = 36;
// The document's offset of the two-bar digit (no option record holds it yet).
constexpr int32_t kTwoBarDigitOffset = 0;

// One rest entry of the duration at x (from the staff's left origin) on the line y.
void DrawRestSymbol(int32_t duration, int32_t left, int32_t x, int32_t staffTop, int32_t y) {
    // A temporary entry carries the rest through the ordinary entry drawing. Its xpos is 16 bits
    // wide, so x has to be the offset from left and not a page coordinate; the context supplies
    // left separately.
    TENTRY rest;
    rest.ef = EntryFlag::Valid;
    rest.dura = static_cast<int16_t>(duration);
    rest.xpos = static_cast<int16_t>(x);
    StaffMeasureContext ctx;
    ctx.left = left;
    ctx.staffTop = staffTop;
    EntryGraphics g;
    g.staffTop = staffTop;
    // The begin and end markers must stay paired around the drawing, so that the symbol forms one
    // object in the display list.
    BeginObjectMarker(ObjectKind::Entry, 0);
    DrawRest(rest, g, ctx, y);
    AddDisplayListMarkerEnd();
}

// Measures in whatever font is current, so the caller selects the glyph's font first. Without a
// graphics context the width is 0, and a centred glyph then starts at the centre point.
float CurrentCharWidth(int32_t character) {
    EGraphicsContext* c = CurrentContext();
    return c ? GetCharWidth(*c, character, 1) : 0.0f;
}

// The bar of a multimeasure rest: a thick line on the middle line between two short strokes, centred on x.
void DrawMultimeasureBar(int32_t x, int32_t width, int32_t middle, int32_t space) {
    EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr;
    if (!c || width <= 0)
        return;
    // The half width is an integer division, so an odd width loses one unit: 101 around x = 500
    // runs from 450 to 550.
    const float left = static_cast<float>(x - width / 2), right = static_cast<float>(x + width / 2);
    const float y = static_cast<float>(middle);
    // The bar is half a staff space thick. The end strokes need their own thin pen, set after the
    // bar is drawn, and reach one space above and below the middle line.
    c->SetSolidPenAndRealize(1, static_cast<float>(space) / 2);
    c->Line(left, y, right, y);
    c->SetSolidPenAndRealize(1, kBarEndPen);
    c->Line(left, y + static_cast<float>(space), left, y - static_cast<float>(space));
    c->Line(right, y + static_cast<float>(space), right, y - static_cast<float>(space));
}
// The staff shows no clef changes: it hides clefs, or it is a tablature staff that shows its clef at the start of
// the piece only.
bool HidesClefChanges(const StaffSpec& spec) {
    // Either condition is enough, and both clef functions below ask this, so a change hidden at
    // the start of a measure is hidden as a courtesy clef too.
    return (spec.instflag & StaffInstFlag::NoClefs) ||
           (spec.IsTablature() && (spec.moreFlags & StaffMoreFlag::TablatureClefAtStartOnly));
}
} // namespace

// The measure's flag is tested first, which spares the record lookup for measures without texts.
// Assignments are then read by rising index until a load fails, so a gap in the numbering would
// end the list.
void DrawMeasureTexts(IMTReportTable& table, int16_t staff, const MSPEC& spec, int16_t measure, int32_t left,
                      int32_t musicWidth, int32_t staffY, const ShownEntryRange* shown) {
    if (!(spec.meflag & MeasureFlag::HasTexts))
        return;
    const bool screen = IsScreenOutput();
    MeasTextAssign text;
    for (int16_t index = 0; text.Load(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), index); ++index) {
        // Hidden texts are skipped except on screen, where the hidden state is passed on to the
        // text drawing.
        const bool hidden = text.flag & MeasTextFlag::Hidden;
        if (hidden && !screen)
            continue;
        // A negative position stands for the start of the measure's music.
        const int32_t offset = MeasureOffsetOfPosition(measure, std::max<int32_t>(text.position, 0), musicWidth);
        // With a range given, the text's musical offset decides whether it shows. Its xdisp is
        // left out of the test, so a text moved sideways still goes with the part of the measure
        // it is assigned to.
        if (shown && !shown->Holds(offset))
            continue;
        const int32_t x = left + offset + text.xdisp;
        const int32_t y = staffY + text.ydisp;
        BeginObjectMarker(ObjectKind::MeasureText, kNewMarker);
        RECT bounds{};
        DrawTextBlockAt(static_cast<uint16_t>(text.block), x, y, false, 0,
                        (text.flag & MeasTextFlag::HAlignMask) >> kHAlignShift,
                        (text.flag & MeasTextFlag::VAlignMask) >> kVAlignShift, bounds, hidden, false);
        // The table keeps one report per staff, measure and index. Drawing the same text again
        // replaces its bounds instead of adding a second report.
        const MeasureTextReport report{bounds, staff, measure, index};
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

// Looks a rest character up in the document's music characters and gives the duration it stands
// for. Rows are tried in order, so the first wins if two symbols share a character, and an unknown
// character counts as a whole rest.
int32_t RestGlyphDuration(int32_t character) {
    struct RestKind {
        int symbol;
        int32_t duration;
    };
    static constexpr RestKind kKinds[] = {
        {symWRest, WHOLE},        {symDwRest, DWHOLE},          {symRestLonga, BREVE}, {symHRest, HALF},
        {symQRest, QUARTER},      {symERest, EIGHTH},           {symSRest, SIXTEENTH}, {symTRest, THIRTYSECOND},
        {symSxRest, SIXTYFOURTH}, {symOteRest, ONETWENTYEIGHTH}};
    const MusicCharacters& m = GetMusicCharacters();
    for (const RestKind& kind : kKinds)
        if (m[kind.symbol] == character)
            return kind.duration;
    return WHOLE;
}

void DrawEmptyMeasureRest(const StaffSpec& spec, int32_t frontSpace, int32_t backSpace, int32_t musicWidth,
                          int32_t left, int32_t staffTop, bool isPickup) {
    // The font is switched only to measure the glyph; the caller's font is back before the rest is
    // drawn.
    const MENSORFONT saved = GetCurrentFont();
    SetCurrentFontByKind(kRestFontKind);
    const int32_t character = GetMusicCharacters()[symWRest];
    const int32_t width = RoundToInt(CurrentCharWidth(character));
    SetCurrentFontOrDefault(saved);
    const int32_t duration = isPickup ? GetPickupValue(1) : RestGlyphDuration(character);
    // Centres the glyph over the whole measure, relative to left: with 20 in front, 10 behind, 400
    // of music and a glyph 30 wide, x is (430 - 30) / 2 = 200.
    const int32_t x = (frontSpace + backSpace + musicWidth - width) / 2;
    const int32_t space = NormalizedLineSpace(spec.lineSpace) / 64;
    // The rest offset counts half spaces. Multiplying before halving keeps odd offsets exact: a
    // space of 24 and an offset of -3 give -36, one and a half spaces below the top line.
    DrawRestSymbol(duration, left, x, staffTop, staffTop + space * spec.GetRestOffset(duration) / 2);
}

void DrawMultimeasureRest(int16_t measure, int32_t staffTop, int32_t scale, int32_t left, int32_t right,
                          int32_t space) {
    MultimeasureRest rest;
    // stopBefore is the first measure after the rest, so a rest at measure 5 with stopBefore 12
    // covers 7 measures. A record that covers none draws nothing.
    if (!rest.Load(measure) || rest.stopBefore <= measure)
        return;
    const MENSORFONT saved = GetCurrentFont();
    const int32_t count = rest.stopBefore - measure;
    const int32_t mid = left + (right - left) / 2;
    int32_t from = mid, to = mid;
    // Symbols are used only for counts strictly below symbolMeasures; a count equal to it already
    // gets the bar.
    if ((rest.flag & MultimeasureRestFlag::RestSymbols) && count < rest.symbolMeasures) {
        SetCurrentFontByKind(kRestFontKind);
        const MusicCharacters& m = GetMusicCharacters();
        const int32_t whole = RoundToInt(CurrentCharWidth(m[symWRest]));
        const int32_t breve = RoundToInt(CurrentCharWidth(m[symDwRest]));
        const int32_t gap = rest.spaceBetween != 0 ? rest.spaceBetween : kDefaultSymbolGap;
        // Counts the columns of symbols: one for each four measures, one for a remaining two, one
        // for a remaining one. Seven measures give 1 + 1 + 1 = 3 columns and so two gaps.
        const int32_t symbols = count / 4 + ((count & 2) != 0) + ((count & 1) != 0);
        const int32_t total =
            (count / 4) * breve + ((count & 2) ? breve : 0) + ((count & 1) ? whole : 0) + (symbols - 1) * gap;
        from = mid - total / 2;
        to = from + total;
        // DrawRestSymbol takes x from left, while from and to stay in the coordinates of left and
        // right for centring the number later.
        int32_t x = from - left;
        for (int32_t remaining = count; remaining > 0; x += gap + kSymbolAdvance) {
            // Four measures are two double whole rests stacked at the same x, one space apart,
            // which is why the total counts a single breve width for them.
            if (remaining >= 4) {
                DrawRestSymbol(DWHOLE, left, x, staffTop, staffTop - 2 * space);
                DrawRestSymbol(DWHOLE, left, x, staffTop, staffTop - 3 * space);
                remaining -= 4;
            } else if (remaining >= 2) {
                DrawRestSymbol(DWHOLE, left, x, staffTop, staffTop - 2 * space);
                remaining -= 2;
            } else {
                DrawRestSymbol(WHOLE, left, x, staffTop, staffTop - 2 * space);
                remaining -= 1;
            }
        }
    } else {
        const int32_t unit = MulDivRound(scale, kBarUnit, 100);
        // The adjustments move the bar's ends separately. At scale 100 and measureWidth 360 the
        // bar is 288 wide; a start adjustment of 20 makes it 268 and shifts the centre by 10, so
        // the left end moves 20 to the right and the right end stays.
        const int32_t width =
            MulDivRound(unit, rest.measureWidth, kBarWidthUnit) - rest.adjustStartPoint + rest.adjustEndPoint;
        const int32_t x = mid + rest.adjustStartPoint / 2 + rest.adjustEndPoint / 2;
        DrawMultimeasureBar(x, width, staffTop - 2 * space, space);
        // The number is centred on the bar as adjusted, not on the middle of the measure.
        from = x - width / 2;
        to = x + width / 2;
    }
    if (count >= rest.startNumbering) {
        SetCurrentFontByKind(kMultimeasureNumberFontKind);
        const std::string digits = std::to_string(count);
        float width = 0;
        for (char d : digits)
            width += CurrentCharWidth(kFirstDigit + (d - '0'));
        // The digits are centred as one group: from 100, to 300 and a width of 40 start at 180
        // before the horizontal adjustment. Each drawn digit returns the x for the next. A
        // positive vertical adjustment moves the number down.
        float x = static_cast<float>(rest.horizNumberAdjust) + (static_cast<float>(from + to) - width) / 2;
        const float y = static_cast<float>(staffTop - rest.vertNumberAdjust);
        if (EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr)
            for (char d : digits)
                x = DrawCharacterAt(*c, kFirstDigit + (d - '0'), x, y, true, 1);
    }
    SetCurrentFontOrDefault(saved);
}

// Draws a clef change in front of the measure's music. A measure that opens a system is left out,
// and so is a holder with a clef list or without the clef change flag.
void DrawMeasureStartClef(int16_t staff, int16_t measure, int32_t origin, int32_t staffTop, bool opensSystem) {
    if (opensSystem)
        return;
    GFHOLD holder;
    if (!holder.Load(staff, measure) || holder.HasClefList() || !(holder.data.flag & HolderFlag::ClefChange))
        return;
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    if (HidesClefChanges(spec))
        return;
    const MeasureStartClef start = GetClefAtMeasureStart(staff, measure);
    if (start.mode == kClefHidden)
        return;
    // The first measure has nothing before it and is compared with its own clef, so there only a
    // forced clef is drawn.
    const int16_t previous = measure > 1 ? GetClefAtMeasureEnd(staff, static_cast<int16_t>(measure - 1)) : start.clef;
    if (previous == start.clef && start.mode != kClefForced)
        return;
    // Only a forced clef with a positive percentage sets its own size; otherwise the general size
    // for clef changes applies.
    const int32_t percent = start.mode == kClefForced && start.percent > 0 ? start.percent : GetClefChangePercent();
    DrawClef(start.clef, staff, measure, measure, -1, origin - GetDocOptions().clefChangeOffset, staffTop, percent,
             true, &spec, nullptr, 0);
}

// Shows the next measure's clef at the end of this one, ahead of the change. Without a next
// measure there is nothing to announce.
void DrawCourtesyClef(const MSPEC& spec, int16_t nextMeasure, int16_t staff, int16_t measure, int32_t xEnd,
                      int32_t staffTop, bool lastOfSystem) {
    if (!MSPEC::MeasureExists(nextMeasure))
        return;
    // The clefs are compared first: most measures change none, and the staff record at a point costs more.
    const MeasureStartClef next = GetClefAtMeasureStart(staff, nextMeasure);
    if (next.mode == kClefHidden || next.drawnHere)
        return;
    if (next.mode != kClefForced && next.clef == GetClefAtMeasureEnd(staff, measure))
        return;
    // The courtesy option and the measure's flag count only at the end of a system; inside a
    // system the clef shows regardless of them.
    if (lastOfSystem && (!GetSystemOptions().courtesyClef || (spec.auxflag & MeasureAuxFlag::KeepNoChangeWidths)))
        return;
    const StaffSpec nextSpec(staff, MeasPoint{nextMeasure, 0});
    if (HidesClefChanges(nextSpec))
        return;
    const int32_t percent = next.mode == kClefForced && next.percent > 0 ? next.percent : GetClefChangePercent();
    // The first call only measures, so that the second can align the clef's right edge: with xEnd
    // 1000, an offset of 12 and a width of 40 it starts at 972 and ends at 1012. Both calls need
    // the same clef, size and staff record, or the width would not match.
    const int32_t width =
        DrawClef(next.clef, staff, nextMeasure, nextMeasure, -1, 0, staffTop, percent, false, &nextSpec, nullptr, 0);
    DrawClef(next.clef, staff, nextMeasure, nextMeasure, -1, xEnd + GetDocOptions().clefChangeOffset - width, staffTop,
             percent, true, &nextSpec, nullptr, 0);
}

void DrawMeasureRepeatSymbol(int32_t space, int32_t right, int16_t firstMeasure, int32_t kind, int32_t origin,
                             int32_t staffTop, int16_t measure) {
    if (kind != AltNotationKind::OneBarRepeat && kind != AltNotationKind::TwoBarRepeat)
        return;
    // A two-bar repeat is drawn once per pair, counted from firstMeasure: starting at measure 5 it
    // is drawn for 5 and 7 and skipped for 6.
    if (kind == AltNotationKind::TwoBarRepeat && (measure - firstMeasure) % 2 != 0)
        return;
    EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr;
    if (!c)
        return;
    const MENSORFONT saved = GetCurrentFont();
    const MusicCharacters& m = GetMusicCharacters();
    const float y = static_cast<float>(staffTop - 2 * space - kRepeatSymbolDrop);
    SetCurrentFontByKind(kMeasureRepeatFontKind);
    if (kind == AltNotationKind::OneBarRepeat) {
        const int32_t symbol = m[symOneBarRepeat];
        // The one-bar symbol is centred between origin and right. The two-bar symbol below is
        // centred on right itself, the boundary between the pair's two measures.
        DrawCharacterAt(*c, symbol, static_cast<float>((origin + right) / 2) - CurrentCharWidth(symbol) / 2, y, true,
                        1);
    } else {
        const int32_t symbol = m[symTwoBarRepeat];
        DrawCharacterAt(*c, symbol, static_cast<float>(right) - CurrentCharWidth(symbol) / 2, y, true, 1);
        // The digit has its own font, which must be selected before its width is taken for
        // centring.
        SetCurrentFontByKind(kTwoBarDigitFontKind);
        const int32_t two = kFirstDigit + 2;
        DrawCharacterAt(*c, two, static_cast<float>(right) - CurrentCharWidth(two) / 2,
                        static_cast<float>(staffTop + kTwoBarDigitRise + kTwoBarDigitOffset), true, 1);
    }
    SetCurrentFontOrDefault(saved);
}
