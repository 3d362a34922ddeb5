#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ColumnPass.h"
#include "Mensor/Graf/Drvr/Notation/EntryResize.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/UnicodeConversions.h"

#include <algorithm>
#include <bitset>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// An entry's assignments are taken type by type in this order.
struct LyricType {
    int16_t assignTag;
    int16_t textTag;
    int16_t numberFontKind;
};
constexpr LyricType kLyricTypes[] = {
    {DetailTag::ChorusLyricAssign, TextTag::Chorus, 10},
    {DetailTag::SectionLyricAssign, TextTag::Section, 11},
    {DetailTag::VerseLyricAssign, TextTag::Verse, 9},
};

// Alignment (on the note) and justification (of syllables of different widths) codes.
constexpr int kLyricLeft = 2;
constexpr int kLyricRight = 3;

constexpr int32_t kLyricBounds = 13;
constexpr int32_t kLyricDisplayColor = 9;

int16_t LyricNumber(const LyricAssign& a) {
    return static_cast<int16_t>(static_cast<uint16_t>(a.rawTextNum()) & LyricAssign::kLyricNumberMask);
}

const LyricType* FindType(int16_t assignTag) {
    for (const LyricType& t : kLyricTypes)
        if (t.assignTag == assignTag)
            return &t;
    return nullptr;
}

// The syllable's characters: up to a separator, a hyphen, an underscore that ends a syllable (smart word extensions)
// or a caret command other than an accidental's (the sharps and flats of a figured bass's figures).
int32_t SyllableLength(const WCHAR* text) {
    const bool underscoreEnds = GetDocOptions().smartWordExtensions;
    int32_t n = 0;
    for (;;) {
        if (text[n] == u'^' && text[n + 1] != u'^') {
            const WCHAR* end = nullptr;
            if (AccidentalInsertAt(text + n, &end) < 0)
                break;
            n = static_cast<int32_t>(end - text);
            continue;
        }
        if (!(text[n] > u' ' && text[n] != u'-' && text[n] != u'^' && !(underscoreEnds && text[n] == u'_')))
            break;
        ++n;
    }
    return n;
}

// The size of a syllable's accidentals when its style gives none.
constexpr int16_t kUnsizedSyllablePoints = 12;

// Draws the syllable's characters at x on the baseline (or only measures them), its accidentals in the music font
// as the document's text options draw them; the width. The syllable's font is current afterward.
float DrawSyllableText(EGraphicsContext& c, const MENSORFONT& font, const WCHAR* text, int32_t length, float x,
                       float baseline, bool draw) {
    float at = x;
    auto drawRun = [&](const WCHAR* run, int32_t count, float y) {
        float width = 0;
        TextRunArgs args;
        args.draw = draw;
        args.encoding = 1;
        args.widthOut = &width;
        c.DrawTextW(run, count, at, y, nullptr, args);
        at += width;
    };
    for (int32_t i = 0; i < length;) {
        int32_t j = i;
        while (j < length && text[j] != u'^')
            ++j;
        if (j > i) {
            SetCurrentFontOrDefault(font);
            drawRun(text + i, j - i, baseline);
            i = j;
            continue;
        }
        const WCHAR* end = nullptr;
        const int accidental = AccidentalInsertAt(text + i, &end);
        const int32_t next = static_cast<int32_t>(end - text);
        if (accidental >= 0) {
            const TextAccidentalLook& look = DocumentTextOptions().accidentals[accidental];
            // An em is the font's size in points, four page units each.
            const int16_t size = font.size != 0 ? font.size : kUnsizedSyllablePoints;
            const float em = static_cast<float>(size) * 4;
            MENSORFONT sign = font;
            sign.font = look.font, sign.efx = look.efx;
            sign.size = static_cast<int16_t>(DivideRounded(int64_t{size} * look.sizePercent, 100));
            SetCurrentFont(sign);
            at += em * static_cast<float>(look.spaceBefore) / 1000;
            const auto character = static_cast<WCHAR>(look.character);
            drawRun(&character, 1, baseline + em * static_cast<float>(look.verticalPercent) / 100);
            at += em * static_cast<float>(look.spaceAfter) / 1000;
        }
        i = next > i ? next : i + 1;
    }
    SetCurrentFontOrDefault(font);
    return at - x;
}

// One of an entry's assignments, with its lyric type and its index among the entry's assignments of that type.
struct EntryAssignment {
    const LyricType* type = nullptr;
    int16_t indexInType = 0;
    LyricAssign a;
};

// The entry's assignments, type by type in drawing order, into out (emptied first).
void LoadEntryAssignments(int32_t entry, std::vector<EntryAssignment>& out) {
    out.clear();
    for (const LyricType& type : kLyricTypes) {
        EntryAssignment item;
        item.type = &type;
        for (; LoadLyricAssignment(type.assignTag, entry, item.indexInType, item.a, nullptr); ++item.indexInType)
            out.push_back(item);
    }
}

// The room lyrics keep under the music above them, and how far a plain stem that points down reaches below its
// highest note (MVPU).
constexpr int32_t kLyricClearance = 6;
constexpr int32_t kDownStemReach = 80;

// The lowest point (page MVPU, y up) of the staff's music in the measures of the system being drawn (without a
// system, of the measure): its noteheads, and the stems that point down, as the layers or the notes' place on the
// staff turn them; the bottom line when nothing reaches below it. Notes written on another staff are that staff's.
int32_t LowestMusicInSystem(const StaffMeasureContext& ctx) {
    const StaffSpec spec(ctx.staff);
    const int32_t middle = ctx.staffTop - 2 * ctx.lineSpace;
    int32_t lowest = ctx.staffTop - spec.GetLastLineIndex() * ctx.lineSpace;
    const auto takeMeasure = [&](int16_t measure, int32_t left, int32_t width) {
        StaffMeasureContext m = StaffMeasureContextAt(ctx.system, ctx.staff, measure, left, ctx.staffTop, width);
        for (int16_t layer = 0; layer < LAYERGRAFS::kLayers; ++layer) {
            LAYERGRAFS layers;
            m.layer = layer;
            if (!layers.LoadLayer(m))
                continue;
            const TGRAF& graph = layers.Current();
            for (int i = 0; i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid(); ++i) {
                const TENTRY& e = *graph.GetEntry(i);
                if (e.IsRest() || !(e.display & AltNotationDisplay::Visible))
                    continue;
                int32_t top = INT32_MIN, bottom = INT32_MAX;
                for (int n = 0; n < e.NoteCount(); ++n) {
                    if ((e.ef & EntryFlag::CrossStaff) && (e.notes[n].flags & NoteFlag::CrossStaff))
                        continue;
                    int16_t step = 0;
                    const int32_t y = NoteVerticalPosition(e, n, m, &step);
                    top = std::max(top, y), bottom = std::min(bottom, y);
                }
                if (top == INT32_MIN)
                    continue;
                lowest = std::min(lowest, bottom - ctx.lineSpace / 2);
                const uint32_t flags = e.layout.flags;
                const bool down = (flags & SecondFlag::StemsDown) ||
                                  (!(flags & SecondFlag::StemsUp) && top - middle >= middle - bottom);
                if (down && e.dura < WHOLE && e.layout.mode != NoteheadMode::Tablature)
                    lowest = std::min(lowest, std::min(top - kDownStemReach, middle));
            }
        }
    };
    if (!ctx.system) {
        takeMeasure(ctx.measure, ctx.left, ctx.musicWidth);
        return lowest;
    }
    const int16_t percent = ctx.system->spec.GetStaffPercent(ctx.staff);
    const int16_t size = percent > 0 ? percent : int16_t{100};
    for (const MeasureReport& report : ctx.system->measures) {
        const MSPEC spec(report.measure);
        const int32_t front = GetMeasureFrontSpace(spec);
        takeMeasure(report.measure, MulDivRound(report.x + front, 100, size),
                    MulDivRound(std::max(report.width - front - GetMeasureBackSpace(spec), 0), 100, size));
    }
    return lowest;
}

// How far the lines of the lyric type on the staff go down together so that the first, on its line of the score
// and the staff, keeps clear of the lowest music of the system (its text as high as the ascent). Lines that stand
// under another kind's lines go down at least as far as those, and stay under them.
int32_t LyricLinesDrop(int16_t assignTag, int16_t staff, int32_t staffTop, int32_t ascent, int32_t lowest) {
    int32_t drop = 0;
    for (int16_t tag = assignTag; tag != 0; tag = LyricKindStackedAbove(tag))
        drop =
            std::max(drop, staffTop + GetLyricBaselineOffset(tag, 0, staff, 1) + ascent - (lowest - kLyricClearance));
    return drop;
}

// A line that the system's record places (its baseline dragged there) stays there.
bool IsLyricLinePlaced(int16_t assignTag, int16_t system, int16_t staff, int16_t number) {
    BaselineRecord record;
    return system > 0 && FindLyricBaseline(record, assignTag, system, staff, number) >= 0;
}

// Whether the entry stands in the last measure of the system being drawn.
bool IsEntryAtSystemEnd(const StaffMeasureContext& ctx) {
    return ctx.system && !ctx.system->measures.empty() && ctx.system->measures.back().measure == ctx.measure;
}

// How an entry's syllables stand on it: its own lyric settings, field by field, else those of the lyric options'
// set that fits it. widest is the entry's widest syllable, needed only when something is not centred.
struct EntryLyricAlign {
    int alignment = 0;
    int justification = 0;
    float widest = 0;
    // Neither came from the entry's own settings: spacing may move its syllables.
    bool fromOptions = true;
    bool Centred() const {
        return alignment != kLyricLeft && alignment != kLyricRight && justification != kLyricLeft &&
               justification != kLyricRight;
    }
};

// A syllable's width as drawn, and as it is aligned: when the lyric options leave punctuation out of the
// positioning, without its leading and trailing punctuation, the leading punctuation hanging left of the place.
struct SyllableWidths {
    float drawn = 0, aligned = 0, leading = 0;
};

bool HasLyricPunctuation(const WCHAR* text, int32_t length) {
    for (int32_t i = 0; i < length;) {
        uint32_t codePoint = 0;
        const int next = NextCodePoint(text, i, &codePoint);
        if (IsLyricPunctuation(codePoint))
            return true;
        i = std::max(next, i + 1);
    }
    return false;
}

SyllableWidths MeasureSyllableWidths(EGraphicsContext& c, const TextScratch& slot, int32_t length) {
    SyllableWidths w;
    w.drawn = DrawSyllableText(c, slot.style.font, slot.syllable, length, 0, 0, false);
    w.aligned = w.drawn;
    if (!GetDocOptions().alignIgnoresPunctuation || !HasLyricPunctuation(slot.syllable, length))
        return w;
    TextStyle style = slot.style;
    const WCHAR* position = slot.syllable;
    float leading = 0;
    // A syllable of punctuation alone is placed as it is drawn.
    if (const float aligned = MeasureSyllable(position, style, 0, false, true, &leading); aligned > 0)
        w.aligned = aligned, w.leading = leading;
    SetCurrentFontOrDefault(slot.style.font);
    return w;
}

// Where a syllable of an entry stands: its text, left x and width as drawn (MVPU), baseline, and whether a hyphen
// follows it in its lyric text.
struct SyllablePlace {
    const WCHAR* text = nullptr;
    int32_t length = 0;
    float x = 0, width = 0;
    int32_t baseline = 0;
    bool hyphenAfter = false;
};

// Measures the syllable and places it on the notehead as the entry's alignment says; false when it is absent or
// empty. The slot is the caller's to release.
bool PlaceSyllable(const StaffMeasureContext& ctx, const TENTRY& e, const LyricAssign& a, float noteheadWidth,
                   const EntryLyricAlign& align, int32_t baselineOffset, TextScratch* slot, SyllablePlace& place) {
    EGraphicsContext* c = CurrentContext();
    if (!slot || !slot->syllable || !c)
        return false;
    place.text = slot->syllable;
    place.length = SyllableLength(place.text);
    if (place.length <= 0)
        return false;
    const SyllableWidths w = MeasureSyllableWidths(*c, *slot, place.length);
    place.width = w.drawn;
    place.x = static_cast<float>(ctx.left + e.xpos + a.horzOff() + a.floatingHorzOff()) +
              AlignLyricX(align.alignment, align.justification, noteheadWidth / 2, 0, noteheadWidth,
                          std::max(align.widest, w.aligned), w.aligned, w.leading);
    place.baseline = ctx.staffTop + baselineOffset + a.vertOff();
    place.hyphenAfter = place.text[place.length] == u'-';
    return true;
}

// The widest of the syllables as they are aligned (MVPU, measured in the current context; 0 without one); whether
// one is the first of its lyric text, whether one has a word extension.
float WidestSyllable(const std::vector<EntryAssignment>& assignments, bool& first, bool& extension) {
    first = extension = false;
    float widest = 0;
    EGraphicsContext* c = CurrentContext();
    for (const EntryAssignment& item : assignments) {
        first |= item.a.syll() == 1;
        extension |= item.a.wext() != 0;
        TextScratch* slot = c ? LoadLyricSyllable(item.type->textTag, LyricNumber(item.a), item.a.syll()) : nullptr;
        if (!slot)
            continue;
        if (const int32_t length = SyllableLength(slot->syllable); length > 0)
            widest = std::max(widest, MeasureSyllableWidths(*c, *slot, length).aligned);
        ReleaseTextScratch(slot);
    }
    return widest;
}

// The entry's alignment and justification: its own lyric settings where they give one, else the lyric options'
// set 1 when a syllable has a word extension, 2 when one is the first of its lyric text, 3 at the end of a system
// (each when switched on), else set 0. When not centred, also its widest syllable. The entry's assignments are
// read when needed unless given.
EntryLyricAlign GetEntryLyricAlign(const TENTRY& e, const std::vector<EntryAssignment>* given, bool atSystemEnd) {
    std::vector<EntryAssignment> loaded;
    const auto assignments = [&]() -> const std::vector<EntryAssignment>& {
        if (!given) {
            LoadEntryAssignments(e.entnum, loaded);
            given = &loaded;
        }
        return *given;
    };
    int set = 0;
    if (IsLyricOptionSetEnabled(1) || IsLyricOptionSetEnabled(2) || IsLyricOptionSetEnabled(3)) {
        bool first = false, extension = false;
        for (const EntryAssignment& item : assignments()) {
            first |= item.a.syll() == 1;
            extension |= item.a.wext() != 0;
        }
        if (extension && IsLyricOptionSetEnabled(1))
            set = 1;
        else if (first && IsLyricOptionSetEnabled(2))
            set = 2;
        else if (atSystemEnd && IsLyricOptionSetEnabled(3))
            set = 3;
    }
    EntryLyricAlign align;
    align.alignment = GetLyricOptionAlignment(set);
    align.justification = GetLyricOptionJustification(set);
    if (LyricEntryInfo info; GetLyricAlignmentRecord(info, e.entnum)) {
        if (const int own = GetLyricAlignment(info); own != 0)
            align.alignment = own, align.fromOptions = false;
        if (const int own = GetLyricJustification(info); own != 0)
            align.justification = own, align.fromOptions = false;
    }
    if (align.Centred())
        return align;
    bool first = false, extension = false;
    align.widest = WidestSyllable(assignments(), first, extension);
    return align;
}

// The left x of the next syllable of the same lyric line among the layer's entries after entry i; none: false.
bool NextSyllableX(const TGRAF& layer, int i, const StaffMeasureContext& ctx, const LyricType& type, int16_t number,
                   float noteheadWidth, float& x) {
    for (int j = i + 1; j < layer.GetEntryCount() && layer.GetEntry(j)->IsValid(); ++j) {
        const TENTRY& next = *layer.GetEntry(j);
        if (!(next.ef & EntryFlag::Lyrics))
            continue;
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(type.assignTag, next.entnum, k, a, nullptr); ++k) {
            if (LyricNumber(a) != number)
                continue;
            const EntryLyricAlign align = GetEntryLyricAlign(next, nullptr, IsEntryAtSystemEnd(ctx));
            TextScratch* slot = LoadLyricSyllable(type.textTag, number, a.syll());
            SyllablePlace place;
            const bool found = PlaceSyllable(ctx, next, a, noteheadWidth, align, 0, slot, place);
            if (slot)
                ReleaseTextScratch(slot);
            if (found) {
                x = place.x;
                return true;
            }
        }
    }
    return false;
}

// The left x of the next syllable of the lyric line in the following measures of the system; none: false.
bool NextSyllableXInSystem(const StaffMeasureContext& ctx, const LyricType& type, int16_t number, float noteheadWidth,
                           float& x) {
    if (!ctx.system)
        return false;
    const StaffSystemLayout& system = *ctx.system;
    const int16_t percent = system.spec.GetStaffPercent(ctx.staff);
    for (const MeasureReport& report : system.measures) {
        if (report.measure <= ctx.measure || (report.flags & MeasureReportFlag::PostSplit))
            continue;
        TGRAF frame;
        if (frame.LoadFrame(ctx.staff, report.measure, ctx.layer) == 0)
            continue;
        // The entries placed as that measure draws them, at the staff's own size.
        const MSPEC spec(report.measure);
        const int32_t front = GetMeasureFrontSpace(spec);
        const int16_t size = percent > 0 ? percent : int16_t{100};
        StaffMeasureContext next = ctx;
        next.measure = report.measure;
        next.left = MulDivRound(report.x + front, 100, size);
        next.musicWidth = MulDivRound(std::max(report.width - front - GetMeasureBackSpace(spec), 0), 100, size);
        next.fullSize = FullSizeMeasure();
        AssignStaffMeasureXPositions(frame, next);
        if (NextSyllableX(frame, -1, next, type, number, noteheadWidth, x))
            return true;
    }
    return false;
}

// The system's right edge at the staff's size; without a system the measure's end.
float LineEnd(const StaffMeasureContext& ctx) {
    if (!ctx.system)
        return static_cast<float>(ctx.left + ctx.musicWidth);
    return static_cast<float>(GetSystemRightEdge(ctx.system, ctx.staff));
}

// The next syllable of the lyric line after entry i: among the layer's entries, then in the following measures of
// the system; its left x as its own entry aligns it. None: false.
bool FindNextLyricEntry(const TGRAF& layer, int i, const StaffMeasureContext& ctx, const LyricType& type,
                        int16_t number, float noteheadWidth, float& x) {
    return NextSyllableX(layer, i, ctx, type, number, noteheadWidth, x) ||
           NextSyllableXInSystem(ctx, type, number, noteheadWidth, x);
}

// The lyric lines of a staff in a system, lowered together below the lowest music of the system. lowest is found
// when the first syllable needs it (page MVPU, y up); drop is how far the last syllable's line went down.
struct LyricLinesPlace {
    bool known = false;
    int32_t lowest = 0;
    int32_t drop = 0;
};

// Draws a placed syllable between its object marker (ended by the caller, after its extension or hyphens) and
// fills its report: entry, assignment, place, bounds and the zoom it was drawn at. Its right edge.
float DrawLyricSyllable(const TextScratch& slot, const SyllablePlace& place, const LyricType& type, int16_t number,
                        const TENTRY& e, const StaffMeasureContext& ctx, Lyric_Object& report) {
    EGraphicsContext* c = CurrentContext();
    const MarkerKey marker = BeginObjectMarker(ObjectKind::Lyric, 0);
    BoundsRecorder recorder;
    recorder.Start(kLyricBounds);
    DrawSyllableText(*c, slot.style.font, place.text, place.length, place.x, static_cast<float>(place.baseline), true);
    recorder.Stop(true);
    const float end = place.x + place.width;
    const GState& g = GetGState();
    report.SetBoundsFromIntRect(recorder.GetBounds());
    report.reportId = static_cast<int32_t>(marker.id);
    report.staff = ctx.staff, report.measure = ctx.measure;
    report.entry = e.entnum;
    report.typeTag = type.assignTag, report.lyricNumber = number;
    report.x64 = RoundToInt(place.x * 64), report.baseline64 = place.baseline * 64;
    report.right = end;
    report.xPercent = g.xZoom, report.yPercent = g.yZoom;
    return end;
}

// The hyphens from a syllable that ends at end up to the next syllable of its lyric line (which may stand in a
// later measure of the system), or to the system's end when it has none, in the syllable's font.
void DrawHyphensToNextSyllable(const TGRAF& layer, int i, const StaffMeasureContext& ctx, const LyricType& type,
                               int16_t number, float noteheadWidth, const MENSORFONT& font, float end,
                               int32_t baseline) {
    const float hyphen = LyricHyphenWidth();
    float next = 0;
    const bool found = FindNextLyricEntry(layer, i, ctx, type, number, noteheadWidth, next);
    if (!found)
        next = LineEnd(ctx);
    DrawLyricHyphens(font, !found, end, next, hyphen, static_cast<float>(baseline), false);
}

// Draws the syllable with its hyphens or extension; false when it has nothing to draw. place receives where it went.
bool DrawSyllable(const TGRAF& layer, int i, const StaffMeasureContext& ctx, const LyricType& type,
                  const LyricAssign& a, float noteheadWidth, const EntryLyricAlign& align, LyricLinesPlace& lines,
                  SyllablePlace& place, Lyric_Object& report) {
    const TENTRY& e = *layer.GetEntry(i);
    const int16_t number = LyricNumber(a);
    TextScratch* slot = LoadLyricSyllable(type.textTag, number, a.syll());
    const int16_t system = ctx.system ? ctx.system->system : int16_t{0};
    const bool drawn = PlaceSyllable(ctx, e, a, noteheadWidth, align,
                                     GetLyricBaselineOffset(type.assignTag, system, ctx.staff, number), slot, place);
    if (drawn) {
        EGraphicsContext* c = CurrentContext();
        if (!lines.known)
            lines.lowest = LowestMusicInSystem(ctx), lines.known = true;
        lines.drop = LyricLinesDrop(type.assignTag, ctx.staff, ctx.staffTop, c->GetFontMetrics()[FontMetric::Ascent],
                                    lines.lowest);
        if (!IsLyricLinePlaced(type.assignTag, system, ctx.staff, number))
            place.baseline -= lines.drop;
        // A syllable whose record the current part does not show as the score's is drawn lighter.
        SetDisplayColor(kLyricDisplayColor, GetLyricRecordState(type.assignTag, e.entnum, report.indexInType) != 2,
                        false, ctx.layer);
        const float end = DrawLyricSyllable(*slot, place, type, number, e, ctx, report);
        const DOCOPTIONBLOCK& o = GetDocOptions();
        report.hasExtension = a.wext() != 0;
        // A syllable whose extension or hyphens the score keeps as a smart shape leaves them to the shape's drawing.
        const auto keptAsShape = [&](int16_t shapeType) {
            return HasLyricShapeFrom(e.entnum, shapeType, type.assignTag, number);
        };
        if (report.hasExtension && !keptAsShape(SmartShapeType::WordExtension)) {
            report.extensionStart = end + static_cast<float>(o.wordExtensionXOffset);
            // An extension longer than the room left on the system stops at the system's end.
            const float room = std::max(LineEnd(ctx) - report.extensionStart, 0.0f);
            const auto length = static_cast<int32_t>(std::min(static_cast<float>(a.wext()), room));
            report.extensionEnd = DrawWordExtension(length, report.extensionStart,
                                                    static_cast<float>(place.baseline + o.wordExtensionYOffset));
        } else if (!report.hasExtension && place.hyphenAfter && !keptAsShape(SmartShapeType::LyricHyphen)) {
            DrawHyphensToNextSyllable(layer, i, ctx, type, number, noteheadWidth, slot->style.font, end,
                                      place.baseline);
        }
        AddDisplayListMarkerEnd();
    }
    if (slot)
        ReleaseTextScratch(slot);
    return drawn;
}

// A lyric number to draw before the entry's syllables.
struct VerseNumber {
    const LyricType* type;
    int16_t number;
    int32_t baseline;
};

// Lyric numbers are twelve bits; the record of the numbers taken covers 0-4094, a number beyond it is looked for
// among those taken.
constexpr size_t kNumberSetBits = 4095;
constexpr int kLyricTypeCount = static_cast<int>(std::size(kLyricTypes));

// The lyric numbers drawn before one entry's syllables, each number of a lyric type once, and the types whose
// numbers in verse-number mode 1 have been decided for the entry.
class EntryNumbers {
public:
    void Clear() {
        for (int t = 0; t < kLyricTypeCount; ++t)
            if (used & (1u << t))
                taken[t].reset();
        used = handled = 0;
        numbers.clear();
    }
    void Add(const LyricType& type, int16_t number, int32_t baseline) {
        if (Take(type, number))
            numbers.push_back({&type, number, baseline});
    }
    // Every number of the type that has an assignment in the document, on its line's baseline moved by the
    // vertical offset of its first assignment and lowered by the drop of the system's lines.
    void AddAllOfType(const LyricType& type, const StaffMeasureContext& ctx, int32_t drop) {
        const int16_t system = ctx.system ? ctx.system->system : int16_t{0};
        ForEachLyricAssignment(type.assignTag, [&](int32_t, int16_t, const LyricAssign& a) {
            const int16_t number = LyricNumber(a);
            if (Take(type, number))
                numbers.push_back({&type, number,
                                   ctx.staffTop + GetLyricBaselineOffset(type.assignTag, system, ctx.staff, number) +
                                       a.vertOff() -
                                       (IsLyricLinePlaced(type.assignTag, system, ctx.staff, number) ? 0 : drop)});
        });
    }
    bool IsHandled(const LyricType& type) const { return (handled & Bit(type)) != 0; }
    void MarkHandled(const LyricType& type) { handled |= Bit(type); }
    const std::vector<VerseNumber>& Numbers() const { return numbers; }

private:
    static unsigned Bit(const LyricType& type) { return 1u << (&type - kLyricTypes); }
    // False when the type's number is already taken.
    bool Take(const LyricType& type, int16_t number) {
        const auto t = static_cast<size_t>(&type - kLyricTypes);
        if (number >= 0 && static_cast<size_t>(number) < kNumberSetBits) {
            if (taken[t].test(static_cast<size_t>(number)))
                return false;
            taken[t].set(static_cast<size_t>(number));
            used |= Bit(type);
            return true;
        }
        return std::none_of(numbers.begin(), numbers.end(),
                            [&](const VerseNumber& v) { return v.type == &type && v.number == number; });
    }
    std::bitset<kNumberSetBits> taken[kLyricTypeCount];
    unsigned used = 0, handled = 0;
    std::vector<VerseNumber> numbers;
};

// Draws the numbers so that they end at x, each on its line's baseline in its kind's number font.
void DrawVerseNumbers(const std::vector<VerseNumber>& numbers, float x) {
    EGraphicsContext* c = CurrentContext();
    if (!c || numbers.empty())
        return;
    ScvUString format;
    LoadStringResourceToScvUString(LibraryString::VerseNumberFormat, format);
    for (const VerseNumber& v : numbers) {
        std::u16string text(format.GetText(), static_cast<size_t>(format.GetStrLength()));
        const std::string digits = std::to_string(v.number);
        if (const size_t at = text.find(u'#'); at != std::u16string::npos)
            text.replace(at, 1, std::u16string(digits.begin(), digits.end()));
        SetCurrentFontByKind(v.type->numberFontKind);
        float width = 0;
        TextRunArgs measure;
        measure.draw = false;
        measure.encoding = 1;
        measure.widthOut = &width;
        const auto length = static_cast<int32_t>(text.size());
        c->DrawTextW(reinterpret_cast<const WCHAR*>(text.c_str()), length, 0, 0, nullptr, measure);
        BeginObjectMarker(ObjectKind::Lyric, 0);
        TextRunArgs run;
        run.encoding = 1;
        c->DrawTextW(reinterpret_cast<const WCHAR*>(text.c_str()), length, x - width, static_cast<float>(v.baseline),
                     nullptr, run);
        AddDisplayListMarkerEnd();
    }
}

} // namespace

bool HasEarlierSyllable(int16_t assignTag, int16_t number, int16_t staff, int16_t measure, int16_t layer,
                        int entryIndex) {
    for (int16_t m = measure; m >= 1; --m) {
        TGRAF frame;
        if (frame.LoadFrame(staff, m, layer) == 0)
            continue;
        int last = 0;
        while (last < frame.GetEntryCount() && frame.GetEntry(last)->IsValid())
            ++last;
        if (m == measure)
            last = std::min(last, entryIndex);
        for (int j = last - 1; j >= 0; --j) {
            const TENTRY& e = *frame.GetEntry(j);
            if (!(e.ef & EntryFlag::Lyrics))
                continue;
            LyricAssign a;
            for (int16_t k = 0; LoadLyricAssignment(assignTag, e.entnum, k, a, nullptr); ++k)
                if (number < 0 || LyricNumber(a) == number)
                    return false;
        }
    }
    return true;
}

float AlignLyricBlockX(int alignment, float centre, float left, float right, float width) {
    if (alignment == kLyricLeft)
        return left;
    if (alignment == kLyricRight)
        return right - width;
    return centre - width / 2;
}

float AlignLyricX(int alignment, int justification, float centre, float left, float right, float widest, float width,
                  float leading) {
    const float h = AlignLyricBlockX(alignment, centre, left, right, widest);
    if (justification == kLyricLeft)
        return h - leading;
    if (justification == kLyricRight)
        return h + (widest - width) - leading;
    return h + (widest - width) / 2 - leading;
}

float LyricHyphenWidth() {
    float hyphen = 0;
    TextRunArgs measure;
    measure.draw = false;
    measure.encoding = 1;
    measure.widthOut = &hyphen;
    if (EGraphicsContext* c = CurrentContext())
        c->DrawTextW(u"-", 1, 0, 0, nullptr, measure);
    return hyphen;
}

std::vector<float> LyricHyphenPositions(float start, float end, float hyphenWidth, float maxSpacing, bool toSystemEnd,
                                        bool oneSided) {
    std::vector<float> at;
    if (oneSided && end - start < 2 * hyphenWidth)
        return at;
    const float gap = end - start - hyphenWidth;
    float r = oneSided ? gap : gap / 2;
    int n = 1;
    // Hyphens are added until the space between them is no wider than the maximum (never more than fit).
    while (maxSpacing > 0 && r > maxSpacing && hyphenWidth * static_cast<float>(n + 1) < end - start) {
        ++n;
        r = (end - start - static_cast<float>(n) * hyphenWidth) / static_cast<float>(n);
    }
    float x = start;
    if (!oneSided)
        x += n < 2 ? r : r / 2;
    for (int k = 0; k < n; ++k, x += hyphenWidth + r)
        if ((toSystemEnd && n == 1 && k == 0) || x + hyphenWidth / 2 > start)
            at.push_back(x);
    return at;
}

void DrawLyricHyphens(const MENSORFONT& font, bool toSystemEnd, float start, float end, float hyphenWidth,
                      float baseline, bool oneSided) {
    EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr;
    if (!c)
        return;
    SetCurrentFontOrDefault(font);
    TextRunArgs run;
    run.encoding = 1;
    for (float x : LyricHyphenPositions(start, end, hyphenWidth, static_cast<float>(GetDocOptions().hyphenMaxSpacing),
                                        toSystemEnd, oneSided))
        c->DrawTextW(u"-", 1, x, baseline, nullptr, run);
}

int32_t GetSystemRightEdge(const StaffSystemLayout* system, int16_t staff) {
    if (!system)
        return 0;
    const int16_t percent = system->spec.GetStaffPercent(staff);
    return MulDivRound(system->rightX, 100, percent > 0 ? percent : 100);
}

int32_t GetBaselineOffset(int32_t start, int16_t system, int16_t staff, int16_t kind) {
    BaselineRecord record;
    int32_t offset = start;
    if (LoadBaseline(record, kind, 0, 0))
        offset += record.offset;
    if (LoadBaseline(record, kind, 0, staff))
        offset += record.offset;
    if (system > 0 && LoadBaseline(record, kind, system, staff))
        offset += record.offset;
    return offset;
}

float GetWidestLyricSyllable(int32_t entry, bool& firstSyllable, bool& extension) {
    std::vector<EntryAssignment> assignments;
    LoadEntryAssignments(entry, assignments);
    return WidestSyllable(assignments, firstSyllable, extension);
}

void MakeLyricSpan(LyricSpan& out, const EHRECT& r) {
    out.width = r.right - r.left;
    const int32_t half = std::abs(r.bottom - r.top) / 2;
    out.above = half, out.between = 0, out.below = half;
}

float DrawWordExtension(int32_t length, float x, float y) {
    EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr;
    if (length == 0 || !c)
        return x;
    c->SetSolidPenAndRealize(1, static_cast<float>(GetDocOptions().wordExtLineWidth) / 64.0f);
    const float end = x + static_cast<float>(length);
    c->LineWithBounds(x, y, end, y);
    return end;
}

int32_t GetLyricBaselineOffset(int16_t assignTag, int16_t system, int16_t staff, int16_t number) {
    return LyricLineOffset(assignTag, system, staff, number);
}

namespace {

// The lyrics of a layer are placed in units of a quarter notehead of the notehead font; the current font comes back
// when the scope ends.
class LyricFontScope {
public:
    explicit LyricFontScope(EGraphicsContext& c) : saved(GetCurrentFont()) {
        SetCurrentFontByKind(kNoteheadFontKind);
        noteheadWidth = GetCharWidth(c, GetMusicCharacters()[symQuartHead], 1);
    }
    ~LyricFontScope() { SetCurrentFontOrDefault(saved); }
    LyricFontScope(const LyricFontScope&) = delete;
    LyricFontScope& operator=(const LyricFontScope&) = delete;

    float noteheadWidth = 0;

private:
    MENSORFONT saved;
};

} // namespace

bool IsXInMeasurePart(int32_t x, int32_t start, int32_t end, int32_t storedWidth) {
    return (x >= start || start == 0) && (x < end || end >= storedWidth);
}

namespace {

// What the drawing of a layer's lyrics keeps from one entry to the next.
struct LayerLyricsPass {
    const TGRAF& layer;
    const StaffMeasureContext& ctx;
    float noteheadWidth;
    EntryResizeScope& resize;
    int verseNumberMode;
    std::vector<EntryAssignment> assignments;
    EntryNumbers numbers;
    LyricLinesPlace lines;
};

// The syllables of entry i, each with its extension or hyphens and its report, then the lyric numbers that start
// its lines to the left of its leftmost syllable.
void DrawEntryLyrics(LayerLyricsPass& pass, int i) {
    const TENTRY& e = *pass.layer.GetEntry(i);
    const StaffMeasureContext& ctx = pass.ctx;
    LoadEntryAssignments(e.entnum, pass.assignments);
    const EntryLyricAlign align = GetEntryLyricAlign(e, &pass.assignments, IsEntryAtSystemEnd(ctx));
    pass.numbers.Clear();
    float leftmost = FLT_MAX;
    int16_t assignIndex = 0;
    for (const EntryAssignment& item : pass.assignments) {
        const LyricType& type = *item.type;
        const LyricAssign& a = item.a;
        SyllablePlace place;
        Lyric_Object report;
        report.indexInType = item.indexInType, report.assignIndex = assignIndex++;
        if (!DrawSyllable(pass.layer, i, ctx, type, a, pass.noteheadWidth, align, pass.lines, place, report))
            continue;
        GetCurrentReportTable().AddLyric(report);
        leftmost = std::min(leftmost, place.x);
        const int16_t number = LyricNumber(a);
        // A line is numbered at its first syllable, or wherever its assignment says so. In verse-number mode 1 the
        // first syllable of a kind's first line carries the numbers of all its lines.
        const bool forced = (static_cast<uint16_t>(a.lyrFlags()) & LyricAssign::kAlwaysNumbered) != 0;
        if (!forced && !IsLyricNumberShown(type.assignTag))
            continue;
        if (forced) {
            pass.numbers.Add(type, number, place.baseline);
        } else if (pass.verseNumberMode == 1) {
            if (pass.numbers.IsHandled(type))
                continue;
            if (HasEarlierSyllable(type.assignTag, -1, ctx.staff, ctx.measure, ctx.layer, i))
                pass.numbers.AddAllOfType(type, ctx, pass.lines.drop);
            pass.numbers.MarkHandled(type);
        } else if (HasEarlierSyllable(type.assignTag, number, ctx.staff, ctx.measure, ctx.layer, i)) {
            pass.numbers.Add(type, number, place.baseline);
        }
    }
    DrawVerseNumbers(pass.numbers.Numbers(), leftmost);
}

// The lyric step of entry i: only a shown entry that carries lyrics (and, with partial, whose x lies in the drawn
// part of the measure) draws them, at its own size. Whether it drew.
bool DrawEntryLyricsStep(LayerLyricsPass& pass, int i, bool partial, int32_t rangeStart, int32_t rangeEnd,
                         int32_t storedWidth) {
    const TENTRY& e = *pass.layer.GetEntry(i);
    if (!(e.ef & EntryFlag::Lyrics) || !(e.display & AltNotationDisplay::Visible))
        return false;
    if (partial && !IsXInMeasurePart(e.xpos, rangeStart, rangeEnd, storedWidth))
        return false;
    pass.resize.Apply(i);
    DrawEntryLyrics(pass, i);
    return true;
}

} // namespace

void DrawLayerLyrics(const TGRAF& layer, const StaffMeasureContext& ctx, bool partial, int32_t rangeStart,
                     int32_t rangeEnd, int32_t storedWidth) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const LyricFontScope fonts(*c);
    {
        EntryResizeScope resize(layer, GetGState().fontScaling);
        LayerLyricsPass pass{layer, ctx, fonts.noteheadWidth, resize, GetVerseNumberMode(), {}, {}, {}};
        for (int i = 0; i < layer.GetEntryCount() && layer.GetEntry(i)->IsValid(); ++i)
            DrawEntryLyricsStep(pass, i, partial, rangeStart, rangeEnd, storedWidth);
    }
}

void MeasureLayerLyrics(const TGRAF& layer, const StaffMeasureContext& ctx, std::vector<LYRICBOUNDRECT>& out) {
    out.clear();
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const LyricFontScope fonts(*c);
    const float noteheadWidth = fonts.noteheadWidth;
    {
        EntryResizeScope resize(layer, GetGState().fontScaling);
        const int16_t system = ctx.system ? ctx.system->system : int16_t{0};
        std::vector<EntryAssignment> assignments;
        for (int i = 0; i < layer.GetEntryCount() && layer.GetEntry(i)->IsValid(); ++i) {
            const TENTRY& e = *layer.GetEntry(i);
            if (!(e.ef & EntryFlag::Lyrics) || !(e.display & AltNotationDisplay::Visible))
                continue;
            resize.Apply(i);
            LoadEntryAssignments(e.entnum, assignments);
            const EntryLyricAlign align = GetEntryLyricAlign(e, &assignments, IsEntryAtSystemEnd(ctx));
            const float entryX = static_cast<float>(ctx.left + e.xpos);
            for (const EntryAssignment& item : assignments) {
                const int16_t number = LyricNumber(item.a);
                TextScratch* slot = LoadLyricSyllable(item.type->textTag, number, item.a.syll());
                SyllablePlace place;
                if (PlaceSyllable(ctx, e, item.a, noteheadWidth, align,
                                  GetLyricBaselineOffset(item.type->assignTag, system, ctx.staff, number), slot,
                                  place)) {
                    const int16_t* metrics = c->GetFontMetrics();
                    LYRICBOUNDRECT r;
                    r.tag = static_cast<uint16_t>(item.type->assignTag);
                    r.index = static_cast<uint16_t>(item.indexInType);
                    r.left = RoundToInt((place.x - entryX) * HiResPerMvpu);
                    r.right = RoundToInt((place.x + place.width - entryX) * HiResPerMvpu);
                    r.top = (place.baseline + metrics[FontMetric::Ascent]) * HiResPerMvpu;
                    r.bottom = (place.baseline - metrics[FontMetric::Descent]) * HiResPerMvpu;
                    r.movable = align.fromOptions ? 1 : 0;
                    r.entryNumber = e.entnum;
                    if (place.hyphenAfter && item.a.wext() == 0)
                        r.hyphen = RoundToInt(LyricHyphenWidth() * HiResPerMvpu);
                    out.push_back(r);
                }
                if (slot)
                    ReleaseTextScratch(slot);
            }
        }
    }
}

bool ShiftStoredLyricSyllable(const LYRICBOUNDRECT& r, int32_t by) {
    LyricAssign a;
    const auto tag = static_cast<int16_t>(r.tag);
    const auto k = static_cast<int16_t>(r.index);
    if (by == 0 || r.entryNumber == 0 || !LoadLyricAssignment(tag, r.entryNumber, k, a, nullptr))
        return false;
    a.horzOff() = static_cast<int16_t>(std::clamp<int32_t>(a.horzOff() + by, INT16_MIN, INT16_MAX));
    return SaveLyricIncident(a.words, tag, r.entryNumber, static_cast<int16_t>(2 * k)) >= 0;
}

int32_t GetLyricLineInSystem(int16_t assignTag, const StaffSystemLayout* system, int16_t staff, int16_t number,
                             int32_t staffTop) {
    const int16_t systemNumber = system ? system->system : int16_t{0};
    const int32_t line = staffTop + GetLyricBaselineOffset(assignTag, systemNumber, staff, number);
    EGraphicsContext* c = CurrentContext();
    const LyricType* type = FindType(assignTag);
    if (!system || system->measures.empty() || !c || !type || IsLyricLinePlaced(assignTag, systemNumber, staff, number))
        return line;
    const MeasureReport& first = system->measures.front();
    const StaffMeasureContext ctx = StaffMeasureContextAt(system, staff, first.measure, first.x, staffTop, first.width);
    // The text's height in the font of the line's first syllable.
    int32_t ascent = 0;
    if (TextScratch* slot = LoadLyricSyllable(type->textTag, number, 1)) {
        const MENSORFONT saved = GetCurrentFont();
        SetCurrentFontOrDefault(slot->style.font);
        ascent = c->GetFontMetrics()[FontMetric::Ascent];
        SetCurrentFontOrDefault(saved);
        ReleaseTextScratch(slot);
    }
    return line - LyricLinesDrop(assignTag, staff, staffTop, ascent, LowestMusicInSystem(ctx));
}

std::vector<EntrySyllable> EntrySyllables(int32_t entry) {
    std::vector<EntryAssignment> assignments;
    LoadEntryAssignments(entry, assignments);
    std::vector<EntrySyllable> syllables;
    for (const EntryAssignment& item : assignments) {
        const int16_t number = LyricNumber(item.a);
        TextScratch* slot = LoadLyricSyllable(item.type->textTag, number, item.a.syll());
        if (!slot)
            continue;
        if (slot->syllable)
            if (const int32_t length = SyllableLength(slot->syllable); length > 0)
                syllables.push_back(EntrySyllable{item.type->assignTag, number,
                                                  std::u16string(slot->syllable, static_cast<size_t>(length))});
        ReleaseTextScratch(slot);
    }
    return syllables;
}
