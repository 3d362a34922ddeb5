#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

constexpr int32_t kFirstSecondaryLevel = SIXTEENTH;
// Beam styles of the document: flat beams always; flat when the notes' contour is not one way; flat when an inner
// note is the extreme one.
constexpr int16_t kBeamStyleFlat = 1;
constexpr int16_t kBeamStyleContour = 2;
constexpr int16_t kBeamStyleExtreme = 3;
// Stems shorter than this many spaces push the beam a space away from the notes.
constexpr int32_t kMinimumStemSpaces = 3;
constexpr int32_t kBeamBoundsKind = 10;
// Secondary alterations of one entry: far fewer pairs than this; a damaged record stops here.
constexpr int16_t kMaxAlterationPairs = 16;
// End styles of a beam segment: the stem at the end is an upward or a downward one.
constexpr int32_t kUpStemEnd = 2;
constexpr int32_t kDownStemEnd = 3;
// The stub-direction record: word 4 marks (by duration) the levels whose stubs point left.
constexpr int kStubDirectionWord = 4;

int32_t Div64(int32_t v) {
    return v >= 0 ? (v + 32) / 64 : -((-v + 32) / 64);
}

bool TakesPart(const BeamMember& m, bool graceGroup) {
    if (!(m.entry->display & EntryDrawFlag::BeamMember))
        return false;
    if (m.entry->IsGrace() && !graceGroup)
        return false;
    return m.entry->IsNote() || (GetDocOptions().beamFlags & BeamOption::RestsAreMembers);
}

// The notes' contour along one side of the group: which value lies nearest the middle line and whether the
// values only rise, only fall, or do both.
struct ContourTracker {
    enum State { Empty, One, Equal, Rising, Falling, Mixed };
    int32_t reference = static_cast<int32_t>(0x80000001);
    int index = -1;
    int occurrences = 0;
    State state = Empty;
    int32_t previous = 0;

    void Add(int32_t v, int at, bool upper, int32_t middle) {
        const int64_t dv = std::llabs(static_cast<int64_t>(v) - middle);
        const int64_t dr = std::llabs(static_cast<int64_t>(reference) - middle);
        if (index < 0 || dv < dr) {
            reference = v, index = at, occurrences = 1;
        } else if (dv == dr) {
            if (v == reference)
                ++occurrences;
            else if (upper ? v < reference : v > reference)
                reference = v, index = at, occurrences = 1;
        }
        switch (state) {
        case Empty:
            state = One;
            break;
        case One:
            state = v == previous ? Equal : v > previous ? Rising : Falling;
            break;
        case Equal:
            state = v == previous ? Equal : Mixed;
            break;
        case Rising:
            state = v > previous ? Rising : Mixed;
            break;
        case Falling:
            state = v < previous ? Falling : Mixed;
            break;
        case Mixed:
            break;
        }
        previous = v;
    }
    static bool IsStyle3Inner(int index, int first, int last) {
        return GetDocOptions().beamStyle == kBeamStyleExtreme && index != first && index != last;
    }
    bool WantsFlatBeam(int first, int last) const {
        if (state == Rising || state == Falling)
            return false;
        return (index != first && index != last) || occurrences > 1;
    }
};

// One side of the group: the upper line (stems up) or the lower one, mirrored by sign.
struct Side {
    bool upper;
    int sign; // +1 away from the notes upwards
};

void LayOutLine(BeamLine& line, const Side& side, const BeamMember* m, int count, int32_t extreme, int extremeIndex,
                const ContourTracker& contour, bool graceGroup, bool notAllCross, float ratio) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const BeamMember& f = m[0];
    const BeamMember& l = m[count - 1];
    auto stemX = [&](const BeamMember& e) { return BeamStemX(*e.entry, *e.g, side.upper); };
    auto noteY = [&](const BeamMember& e) {
        return side.upper ? FirstStemTipNote(*e.entry, *e.g, ratio) : SecondStemTipNote(*e.entry, *e.g, ratio);
    };
    const int32_t middle = f.g->middleLine;
    const int32_t c = kStaffSpace * kHiRes;
    const int32_t t = ScaledOption(o.beamThickness, ratio);

    line.x = stemX(f);
    line.y = noteY(f) * kHiRes;
    const int32_t farX = stemX(l);
    int32_t farY = noteY(l) * kHiRes;
    line.width = -1;

    const int32_t extension = ScaledOption(o.shortenedStemLength, ratio);
    int32_t h = extreme + side.sign * extension;
    if (!graceGroup && notAllCross)
        h = side.upper ? std::max(h, middle) : std::min(h, middle);

    const bool flat = line.y == farY || ContourTracker::IsStyle3Inner(extremeIndex, 0, count - 1) ||
                      (o.beamStyle == kBeamStyleContour && contour.WantsFlatBeam(0, count - 1)) ||
                      IsBeamForcedFlat(*f.entry);
    line.dx = static_cast<int16_t>(std::max<int32_t>(1, Div64(farX - line.x)));
    if (flat) {
        line.y = h * kHiRes;
        line.dy = 0;
    } else {
        const int32_t rise = ScaledOption(o.beamMaxRise * kHiRes, ratio);
        if (std::abs(farY - line.y) > rise) {
            // The end nearer the notes' side moves towards the other.
            if (side.upper ? line.y >= farY : line.y <= farY)
                farY = line.y - side.sign * rise;
            else
                line.y = farY - side.sign * rise;
        }
        line.dy = static_cast<int16_t>(Div64(farY - line.y));
        const int32_t hx = stemX(m[extremeIndex]);
        line.y = h * kHiRes - static_cast<int32_t>(static_cast<int64_t>(hx - line.x) * line.dy / line.dx);
        if (!graceGroup && notAllCross) {
            const int32_t limit = (middle - side.sign * ScaledOption(o.beamMiddleLineMargin, ratio)) * kHiRes;
            const int32_t end = line.y + line.dy * kHiRes;
            const int32_t worst = side.upper ? std::min(line.y, end) : std::max(line.y, end);
            if (side.upper ? worst < limit : worst > limit)
                line.y += limit - worst;
        }
        farY = line.y + line.dy * kHiRes;
        if (!(o.beamFlags & BeamOption::NoStaffLineSnap) && !graceGroup && !IsEntryAllCrossStaff(*l.entry)) {
            SnapBeamToStaffLines(line, farY, farX, !side.upper, middle * kHiRes, c, t);
            line.dy = static_cast<int16_t>(Div64(farY - line.y));
        }
    }
    // Stems shorter than the minimum push the beam away from the notes.
    for (int i = 0; i < count; ++i) {
        if (!m[i].entry->IsNote())
            continue;
        const int32_t y = line.YAt(stemX(m[i]));
        if (side.sign * (y - noteY(m[i]) * kHiRes) < kMinimumStemSpaces * c)
            line.y += side.sign * c;
    }
}

} // namespace

bool IsBeamForcedFlat(const TENTRY& entry) {
    return GetDocOptions().beamStyle == kBeamStyleFlat || (entry.layout.flags & SecondFlag::FlatBeam) ||
           (entry.ef & EntryDrawBits::FlatBeam);
}

bool BeamAlt::Load(int16_t tag, int32_t entry, int16_t n) {
    Reset();
    if (n < 0 || !LoadEntryDetailInci(tag, entry, static_cast<int16_t>(2 * n), this))
        return false;
    // Without its second incident the pair keeps the defaults of words 5-9.
    if (!LoadEntryDetailInci(tag, entry, static_cast<int16_t>(2 * n + 1), &mode)) {
        mode = 0;
        beamWidth = -1;
    }
    return true;
}

bool BeamAlt::IsDefault(bool checkMode) const {
    return startHorizAdjust == 0 && startVertAdjust == 0 && endHorizAdjust == 0 && endVertAdjust == 0 &&
           secondaryBeamMdur == 0 && beamWidth == -1 && (!checkMode || mode == 0);
}

bool SaveBeamAlteration(int16_t tag, int32_t entry, const BeamAlt& alteration, int16_t n) {
    if (n < 0)
        return AppendEntryDetailInci(tag, entry, &alteration.startHorizAdjust) >= 0 &&
               AppendEntryDetailInci(tag, entry, &alteration.mode) >= 0;
    return SaveEntryDetailInci(tag, entry, static_cast<int16_t>(2 * n), &alteration.startHorizAdjust) &&
           SaveEntryDetailInci(tag, entry, static_cast<int16_t>(2 * n + 1), &alteration.mode);
}

void BeamAlt::ApplyTo(BeamLine& line) const {
    line.x += startHorizAdjust * kHiRes;
    line.y += startVertAdjust * kHiRes;
    line.dx = static_cast<int16_t>(std::max(1, line.dx + endHorizAdjust));
    line.dy = static_cast<int16_t>(line.dy + endVertAdjust);
    line.width = beamWidth;
}

bool HasSecondaryBeamBreak(const TENTRY& entry, int32_t duration) {
    if (duration <= 0 || !(entry.ef & EntryFlag::Details1061))
        return false;
    uint8_t breaks[kDetailInciSize] = {};
    if (!LoadEntryDetailInci(DetailTag::TagsB, entry.entnum, 0, breaks))
        return false;
    int index = 0;
    for (int32_t level = kFirstSecondaryLevel; level > duration && index < kDetailInciSize; level /= 2)
        ++index;
    return index < kDetailInciSize && breaks[index] != 0;
}

int32_t BeamLine::YAt(int32_t atX) const {
    const int32_t d = dx == 0 ? 1 : dx;
    return y + static_cast<int32_t>(static_cast<int64_t>(atX - x) * dy / d);
}

void SnapBeamToStaffLines(BeamLine& line, int32_t& farY, int32_t farX, bool lower, int32_t middle, int32_t c,
                          int32_t t) {
    (void)farX;
    if (c <= 0)
        return;
    const int32_t h = t / 2;
    int32_t sy = line.y, fy = farY;
    if (std::abs(sy + h - middle) > 2 * c && std::abs(fy - h - middle) > 2 * c)
        return;
    if (std::abs(fy - sy) > c / 2) {
        if (!lower)
            (sy < fy ? sy : fy) = (sy < fy ? fy : sy) - c / 2;
        else
            (sy > fy ? sy : fy) = (sy > fy ? fy : sy) + c / 2;
    }
    if (sy == fy) {
        line.y = sy, farY = fy;
        return;
    }
    const int32_t base = middle - 5 * c;
    auto lineOf = [&](int32_t y) { return base + c * ((y - base) / c); };
    auto offsetOf = [&](int32_t y) {
        int32_t o = std::abs(base - y) % c;
        return o == 0 ? c : o;
    };
    const int32_t ls = lineOf(sy), lf = lineOf(fy);
    const int32_t os = offsetOf(sy), of = offsetOf(fy);
    int32_t rs, rf;
    if (sy < fy) {
        if (os < t) {
            rs = os < h ? 0 : h;
            rf = of < c ? t : t - c;
        } else {
            rs = 0;
            rf = lf >= ls + c ? h - c : h;
        }
    } else {
        const int32_t hs = os == c ? h - c : h;
        if (os < h) {
            rs = hs, rf = 0;
        } else if (os < t) {
            rs = hs, rf = ls == lf ? 0 : c;
        } else {
            rs = os < c ? t : t - c;
            rf = h;
        }
    }
    if (lower)
        rs += t, rf += t;
    line.y = ls + rs;
    farY = lf + rf;
}

void BEAMINFO::Layout(const BeamMember* m, int count, bool graceGroup, float ratio) {
    stemsUp = 0;
    beamCount = 0;
    upper = lower = BeamLine();
    if (count <= 0)
        return;
    const int32_t middle = m[0].g->middleLine;
    bool fixed = false, notAllCross = false;
    int above = 0, below = 0;
    int32_t highest = INT32_MIN, lowest = INT32_MAX;
    int highIndex = 0, lowIndex = 0;
    int32_t shortest = QUARTER;
    ContourTracker upperContour, lowerContour;
    for (int i = 0; i < count; ++i) {
        const TENTRY& e = *m[i].entry;
        const uint32_t staffSetting = e.layout.flags & (SecondFlag::StemsUp | SecondFlag::StemsDown);
        if (!fixed && !(e.ef & EntryFlag::StemFixed) && staffSetting) {
            stemsUp = staffSetting == SecondFlag::StemsUp ? 1 : 0;
            fixed = true;
        }
        if (!fixed && (graceGroup || (e.ef & (EntryFlag::StemFixed | EntryFlag::Voice2 | EntryFlag::Voice2Launch)))) {
            stemsUp = (e.ef & EntryFlag::StemUp) ? 1 : 0;
            fixed = true;
        }
        if (!(e.ef & EntryFlag::CrossStaff) || !IsEntryAllCrossStaff(e))
            notAllCross = true;
        if (!TakesPart(m[i], graceGroup))
            continue;
        const int32_t u = FirstStemTipNote(e, *m[i].g, ratio), d = SecondStemTipNote(e, *m[i].g, ratio);
        for (int32_t v : {u, d}) {
            above += v > middle;
            below += v < middle;
        }
        if (u > highest || (u == highest && i != count - 1))
            highest = u, highIndex = i;
        if (d < lowest || (d == lowest && i != count - 1))
            lowest = d, lowIndex = i;
        upperContour.Add(u, i, true, middle);
        lowerContour.Add(d, i, false, middle);
        shortest = std::min<int32_t>(shortest, e.dura);
    }
    if (highest == INT32_MIN) // no member takes part: the group is drawn from its first entry's notes
        highest = lowest = m[0].g->TopNote();
    if (!fixed) {
        const int32_t a = highest - middle, b = middle - lowest;
        stemsUp = a < b ? 1 : a > b ? 0 : (above < below ? 1 : 0);
    }
    beamCount = shortest < QUARTER ? BeamCountForDuration(shortest) : 0;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int32_t moreBeams = beamCount >= 3 ? (beamCount - 2) * ScaledOption(o.beamSpacing, ratio) : 0;
    LayOutLine(upper, {true, +1}, m, count, highest + moreBeams, highIndex, upperContour, graceGroup, notAllCross,
               ratio);
    LayOutLine(lower, {false, -1}, m, count, lowest - moreBeams, lowIndex, lowerContour, graceGroup, notAllCross,
               ratio);
    // Both lines give the beam's top edge.
    lower.y += ScaledOption(o.beamThickness, ratio);
    // The user's alterations, made under the document's beam style.
    if (m[0].entry->ef & EntryDrawBits::BeamAlterations) {
        for (auto [tag, alteration, line, altered] :
             {std::tuple{DetailTag::PrimaryBeamAlterUp, &upperAlteration, &upper, &upperAltered},
              std::tuple{DetailTag::PrimaryBeamAlterDown, &lowerAlteration, &lower, &lowerAltered}}) {
            if (!alteration->Load(tag, m[0].entry->entnum, 0))
                continue;
            if (alteration->mode != o.beamStyle) {
                alteration->Reset();
                continue;
            }
            alteration->ApplyTo(*line);
            *altered = 1;
        }
    }
}

bool IsBeamStemReversed(const TENTRY& entry, bool upperLine) {
    return (entry.ef & (upperLine ? EntryDrawBits::FirstStemReversed : EntryDrawBits::SecondStemReversed)) != 0;
}

bool IsBeamStemAtDownOffset(const TENTRY& entry, bool upperLine) {
    // The upper line meets a first stem, which points down when reversed; the lower a second, down unless reversed.
    return IsBeamStemReversed(entry, upperLine) == upperLine;
}

int32_t BeamStemX(const TENTRY& entry, const EntryGraphics& g, bool upperLine) {
    return entry.xpos * kHiRes + (IsBeamStemAtDownOffset(entry, upperLine) ? g.leftExtent : g.rightExtent);
}

namespace {

struct BeamPainter {
    const BeamMember* m;
    int count;
    const BEAMINFO& beam;
    const StaffMeasureContext& ctx;
    float thickness; // MVPU
    float stemWidth;

    bool Upper() const { return beam.stemsUp != 0; }
    int32_t StemX(int i, int32_t* style) const {
        *style = IsBeamStemAtDownOffset(*m[i].entry, Upper()) ? kDownStemEnd : kUpStemEnd;
        return BeamStemX(*m[i].entry, *m[i].g, Upper());
    }
    void Segment(const BeamLine& line, int32_t x1, int32_t x2, int32_t s1, int32_t s2) const {
        EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr;
        if (!c)
            return;
        const float origin = static_cast<float>(ctx.left);
        c->BeamWithBounds(origin + static_cast<float>(x1) / 64.0f, static_cast<float>(line.YAt(x1)) / 64.0f,
                          origin + static_cast<float>(x2) / 64.0f, static_cast<float>(line.YAt(x2)) / 64.0f, thickness,
                          stemWidth, s1, s2);
    }
};

// Beams start at an entry that shows its stem, unless its notation has neither stems nor beams (beat slashes).
bool ShowsBeam(const TENTRY& e) {
    return (e.layout.flags & SecondFlag::ShowsStem) && e.layout.mode != NoteheadMode::Slash;
}

bool GraceInNormalGroup(const BeamMember& b, bool graceGroup) {
    return b.entry->IsGrace() && !graceGroup;
}

bool NeedsLevel(const BeamMember& b, int32_t u, bool graceGroup) {
    const TENTRY& e = *b.entry;
    return e.dura < 2 * u && (e.IsNote() || (GetDocOptions().beamFlags & BeamOption::RestsInSecondaryBeams)) &&
           (e.display & EntryDrawFlag::BeamMember) && !GraceInNormalGroup(b, graceGroup);
}

// Whether a run of a level stops before the entry: a rest that secondary beams leave out, an entry outside the
// group's beams, or a secondary-beam break of the level.
bool EndsRunBefore(const BeamMember& b, int32_t u) {
    const TENTRY& e = *b.entry;
    return (e.IsRest() && !(GetDocOptions().beamFlags & BeamOption::RestsInSecondaryBeams)) ||
           !(e.display & EntryDrawFlag::BeamMember) || HasSecondaryBeamBreak(e, u);
}

// The level's line from the run's first entry: moved by that entry's secondary alteration for the level; the
// handle gets the alteration's tag and pair when one applied.
BeamLine SecondaryLine(BeamLine line, const TENTRY& start, int32_t u, bool stemsUp, SecondaryBeamHandle& handle) {
    handle.entry = start.entnum;
    handle.level = u;
    if (!(start.ef & EntryDrawBits::BeamAlterations))
        return line;
    const int16_t tag = stemsUp ? DetailTag::SecondaryBeamAlterUp : DetailTag::SecondaryBeamAlterDown;
    BeamAlt alteration;
    for (int16_t n = 0; n < kMaxAlterationPairs && alteration.Load(tag, start.entnum, n); ++n)
        if (alteration.secondaryBeamMdur == u) {
            if (alteration.mode == GetDocOptions().beamStyle) {
                alteration.beamWidth = line.width;
                alteration.ApplyTo(line);
                handle.kind = tag;
                handle.pair = n;
            }
            break;
        }
    return line;
}

using BeamExtension = BeamExtensionRecord;
constexpr uint16_t kPrimaryLevel = BeamExtensionRecord::kPrimaryLevel;
constexpr uint16_t kExtendsSecondary = BeamExtensionRecord::kExtendsSecondary;

// The extension of the group's first entry on the beam's side, scaled to the drawn measure; empty without one.
BeamExtension LoadBeamExtension(const TENTRY& first, bool upper, const StaffMeasureContext& ctx) {
    BeamExtension x;
    if (!(first.ef & EntryFlag::Details1021) ||
        !LoadEntryDetailInci(upper ? DetailTag::BeamExtensionUp : DetailTag::BeamExtensionDown, first.entnum, 0, &x))
        return {};
    const MSPEC spec(ctx.measure);
    if (spec.measpace > 0 && ctx.musicWidth > 0) {
        x.leftAdjust = static_cast<int16_t>(MulDivRound(x.leftAdjust, ctx.musicWidth, spec.measpace));
        x.rightAdjust = static_cast<int16_t>(MulDivRound(x.rightAdjust, ctx.musicWidth, spec.measpace));
    }
    return x;
}

// The stub direction the user chose for a level (by duration): 1 right, 0 left, -1 none chosen.
int ChosenStubDirection(const TENTRY& e, int32_t level) {
    int16_t words[5] = {};
    if (!(e.ef & EntryDrawBits::BeamAlterations) || !LoadEntryDetailInci(DetailTag::Tagub, e.entnum, 0, words))
        return -1;
    return (static_cast<uint16_t>(words[kStubDirectionWord]) & level) ? 0 : 1;
}

// Whether a lone entry's stub at level u points right: towards the side where the next coarser beam (bit p of the
// beam-level words) goes on, else by breaks, by the rhythm of a composite meter, or by where the entry falls in its
// beat.
bool StubPointsRight(const BeamMember* m, int count, int i, const TimeSig& ts, int32_t u, uint16_t p) {
    if (i == 0)
        return true;
    if (i == count - 1)
        return false;
    const uint16_t levels = m[i].g->beamLevels;
    const bool throughFromLeft = (levels & (p << 8)) != 0;
    if (!(levels & p) || !throughFromLeft)
        return !throughFromLeft;
    if (HasSecondaryBeamBreak(*m[i].entry, u))
        return true;
    if (HasSecondaryBeamBreak(*m[i + 1].entry, u))
        return false;
    const int32_t own = m[i].entry->dura, previous = m[i - 1].entry->dura, next = m[i + 1].entry->dura;
    if (ts.UsesCompositeRecords()) {
        if (previous == 3 * own)
            return false;
        return next == 3 * own || previous < next;
    }
    const int32_t beat = std::max<int32_t>(ts.beatDuration, 1);
    int32_t b = beat / ((1 << (CountDurationDots(beat) + 1)) - 1);
    const int32_t at = m[i].entry->elldur % beat;
    const int32_t after = m[i + 1].entry->elldur % beat;
    while (b > 0) {
        if (at % b == 0)
            return true;
        if (after % b == 0)
            return false;
        b /= 2;
    }
    return true;
}

// How many beam spaces from the primary beam a level stands whose run has every stem reversed: past the primary beam
// and every coarser secondary level drawn on that far side through one of the run's entries (marked in far).
int FarSideSpaces(const std::vector<uint16_t>& far, int start, int end, uint16_t bit) {
    uint16_t coarser = 0;
    for (int k = start; k <= end; ++k)
        coarser |= far[static_cast<size_t>(k)];
    coarser &= static_cast<uint16_t>(bit - 1);
    return 1 + std::popcount(coarser);
}

// The reversed stems of a run that is not reversed throughout go on from the middle of the primary beam to the
// level's beam (which stands towards the other stems' notes); t is the beams' thickness.
void DrawReversedStemsToLevel(const BeamMember* m, int first, int last, bool upper, bool graceGroup,
                              const BeamLine& primary, const BeamLine& level, int32_t t,
                              const StaffMeasureContext& ctx) {
    for (int k = first; k <= last; ++k) {
        const TENTRY& e = *m[k].entry;
        if (GraceInNormalGroup(m[k], graceGroup) || !IsBeamStemReversed(e, upper) || !ShowsBeam(e))
            continue;
        const int32_t x = BeamStemX(e, *m[k].g, upper);
        const bool upward = !upper;
        const int kind = k == first ? StemKind::GroupFirst : k == last ? StemKind::GroupLast : StemKind::GroupMiddle;
        DrawStemThroughBeams(e, *m[k].g, ctx, upward, primary.YAt(x) - t / 2, level.YAt(x) - (upward ? 0 : t), kind);
    }
}

} // namespace

void DrawBeams(const BeamMember* m, int count, const BEAMINFO& beam, bool graceGroup, const TimeSig& ts,
               const StaffMeasureContext& ctx, float ratio) {
    if (count < 2 || ratio <= 0)
        return;
    NotifyDrawingObserver(DrawingObserverCode::Beams, ctx.system ? ctx.system->system : 0, ctx.staff, ctx.measure);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if (o.shortenedStemLength == 0 && o.normalStemLength == 0)
        return;
    BoundsRecorder recorder;
    recorder.Start(kBeamBoundsKind);
    const BeamLine primary = beam.Line();
    const bool upper = beam.stemsUp != 0;
    const int32_t t = primary.width >= 0 ? primary.width : ScaledOption(o.beamThickness, ratio);
    BeamPainter paint{m,
                      count,
                      beam,
                      ctx,
                      static_cast<float>(t) / 64.0f,
                      static_cast<float>(ScaledOption(o.stemLineWidth, ratio)) / 64.0f};
    int32_t s1, s2;
    int32_t xs = paint.StemX(0, &s1), xe = paint.StemX(count - 1, &s2);
    const BeamExtension extension = LoadBeamExtension(*m[0].entry, upper, ctx);
    const int32_t extendLeft = extension.leftAdjust * kHiRes, extendRight = extension.rightAdjust * kHiRes;
    const int32_t stemLeft = xs, stemRight = xe;
    if (extension.beams & kPrimaryLevel)
        xs += extendLeft, xe += extendRight;
    const uint16_t secondaryMask = (extension.beams & kExtendsSecondary) ? extension.beams : 0;
    if (IsSpecialToolsCollecting()) {
        BeamHandle handle;
        handle.firstIndex = beam.first;
        handle.entry = m[0].entry->entnum;
        handle.dx = primary.dx, handle.dy = primary.dy;
        handle.x0 = primary.x, handle.y0 = primary.y;
        handle.xs = xs, handle.xe = xe;
        handle.upper = upper;
        handle.thickness = t;
        if (upper ? beam.upperAltered : beam.lowerAltered)
            handle.kind = upper ? DetailTag::PrimaryBeamAlterUp : DetailTag::PrimaryBeamAlterDown;
        OnDrawBeamForHandles(handle);
        // Every group offers its extension's ends, so that one can be drawn out where there is none yet.
        BeamExtensionHandle reach;
        reach.entry = handle.entry;
        reach.upper = handle.upper;
        reach.left = extendLeft, reach.right = extendRight;
        reach.levels = extension.beams;
        reach.xs = stemLeft + extendLeft, reach.xe = stemRight + extendRight;
        reach.ys = primary.YAt(reach.xs), reach.ye = primary.YAt(reach.xe);
        reach.specifiedWidth = MSPEC(ctx.measure).measpace;
        reach.drawnWidth = ctx.musicWidth;
        OnDrawBeamExtensionForHandles(reach);
    }
    if (ShowsBeam(*m[0].entry))
        paint.Segment(primary, xs, xe, s1, s2);
    for (int i = 0; i < count; ++i)
        m[i].g->beamLevels |= static_cast<uint16_t>((i < count - 1 ? 0x01 : 0) | (i > 0 ? 0x100 : 0));

    const int32_t spacing = ScaledOption(o.beamSpacing, ratio) * kHiRes;
    // Secondary levels stack from the primary beam towards the notes; a run whose stems are all reversed stands on
    // the primary beam's far side, where the levels drawn there are marked per entry.
    const int32_t towardsNotes = upper ? -spacing : spacing;
    std::vector<uint16_t> far(static_cast<size_t>(count), 0);
    const int32_t stub = ScaledOption(o.brokenBeamLength, ratio) * kHiRes;
    BeamLine nearLine = primary;
    int level = 1;
    for (int32_t u = kFirstSecondaryLevel; level < beam.beamCount; u /= 2, ++level) {
        nearLine.y += towardsNotes;
        const uint16_t bit = static_cast<uint16_t>(1u << level);
        int i = 0;
        while (i < count) {
            while (i < count && !NeedsLevel(m[i], u, graceGroup))
                ++i;
            if (i >= count)
                break;
            // A run goes on over grace notes of a normal group but does not end on them.
            int end = i;
            for (int k = i + 1;
                 k < count && (NeedsLevel(m[k], u, graceGroup) || GraceInNormalGroup(m[k], graceGroup)) &&
                 !EndsRunBefore(m[k], u);
                 ++k)
                end = k;
            while (end > i && GraceInNormalGroup(m[end], graceGroup))
                --end;
            bool anyReversed = false, allReversed = true;
            for (int k = i; k <= end; ++k) {
                if (GraceInNormalGroup(m[k], graceGroup))
                    continue;
                const bool reversed = IsBeamStemReversed(*m[k].entry, upper);
                anyReversed |= reversed;
                allReversed &= reversed;
            }
            BeamLine levelLine = nearLine;
            if (allReversed) {
                levelLine = primary;
                levelLine.y -= FarSideSpaces(far, i, end, bit) * towardsNotes;
                for (int k = i; k <= end; ++k)
                    far[static_cast<size_t>(k)] |= bit;
            }
            SecondaryBeamHandle handle;
            const BeamLine run = SecondaryLine(levelLine, *m[i].entry, u, upper, handle);
            if (anyReversed && !allReversed)
                DrawReversedStemsToLevel(m, i, end, upper, graceGroup, primary, run, t, ctx);
            int32_t a, b;
            const int32_t x1 = paint.StemX(i, &a);
            // The group's extension carries this level past its first and last entries.
            const bool extended = (secondaryMask & u) != 0;
            const int32_t left = extended && i == 0 ? extendLeft : 0;
            const int32_t right = extended && end == count - 1 ? extendRight : 0;
            if (end == i && left == 0 && right == 0) {
                const int chosen = ChosenStubDirection(*m[i].entry, u);
                const bool toRight =
                    chosen >= 0 ? chosen == 1 : StubPointsRight(m, count, i, ts, u, static_cast<uint16_t>(bit >> 1));
                if (ShowsBeam(*m[i].entry)) {
                    if (toRight) {
                        paint.Segment(run, x1, x1 + stub, a, kDownStemEnd);
                        m[i].g->beamLevels |= bit;
                        handle.xs = x1, handle.xe = x1 + stub;
                    } else {
                        paint.Segment(run, x1 - stub, x1, kUpStemEnd, a);
                        m[i].g->beamLevels |= static_cast<uint16_t>(bit << 8);
                        handle.xs = x1 - stub, handle.xe = x1;
                    }
                    handle.upper = upper;
                    handle.ys = run.YAt(handle.xs), handle.ye = run.YAt(handle.xe);
                    OnDrawSecondaryBeamForHandles(handle);
                }
                NotifyBrokenBeamObserver(m[i].entry->entnum, u, chosen >= 0, x1, toRight ? 1 : 0);
            } else {
                const int32_t x2 = paint.StemX(end, &b);
                if (ShowsBeam(*m[i].entry))
                    paint.Segment(run, x1 + left, x2 + right, a, b);
                for (int k = i; k <= end; ++k)
                    m[k].g->beamLevels |= static_cast<uint16_t>((k < end ? bit : 0) | (k > i ? bit << 8 : 0));
                handle.xs = x1 + left, handle.xe = x2 + right;
                handle.upper = upper;
                handle.ys = run.YAt(handle.xs), handle.ye = run.YAt(handle.xe);
                OnDrawSecondaryBeamForHandles(handle);
            }
            i = end + 1;
        }
    }
    recorder.Stop(true);
}
