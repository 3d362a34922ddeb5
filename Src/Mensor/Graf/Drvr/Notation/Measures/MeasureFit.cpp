#include "Mensor/Graf/Drvr/Notation/Measures/MeasureFit.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <limits>

namespace {

// Split positions of a measure, six to an incident, 0 unused.
constexpr int kSplitPositionsPerIncident = 6;
// The spacing options after a clef, key or time signature count from this.
constexpr int32_t kSpacingOptionBase = 48;

// Measuring draws nothing: the zoom changes it makes stay out of the display list being recorded.
class RecordingPause {
public:
    RecordingPause() : was(IsRecordingSuppressed()) { SetRecordingSuppressed(true); }
    ~RecordingPause() { SetRecordingSuppressed(was); }
    RecordingPause(const RecordingPause&) = delete;
    RecordingPause& operator=(const RecordingPause&) = delete;

private:
    bool was;
};

} // namespace

int32_t GetMeasureLeadingSpace(const SystemOptions& options, bool timeBefore, bool keyBefore, bool clefBefore) {
    if (timeBefore)
        return options.spaceAfterTime - kSpacingOptionBase;
    if (keyBefore)
        return options.spaceAfterKey - kSpacingOptionBase;
    return clefBefore ? options.spaceAfterClef - kSpacingOptionBase : 0;
}

SystemStartWidths StaffSystemInfo::GetStartWidths(int16_t first) const {
    SystemStartWidths w;
    w.barline = const_cast<StaffSystemInfo*>(this)->DrawSystemStartBarline(0, first, false);
    w.clef = DrawSystemClefs(first, topY, 0, false, firstOnPage);
    const SystemOptions options = GetSystemOptions();
    w.key = DrawSystemKeySignatures(*this, first, 0, false, true, nullptr, false, false);
    if (w.key != 0)
        w.keySpace = options.spaceBeforeKey;
    // The rest of a split measure shows no time signature at the system start.
    if (split.postSplitMeas == 0)
        w.time = DrawTimeSigColumn(first, topY, 0, false, true, nullptr, false, false, MSPEC(first), MSPEC(first - 1));
    if (w.time != 0)
        w.timeSpace = w.key != 0 ? options.spaceBeforeTimeWithKey : options.spaceBeforeTime;
    return w;
}

namespace {

// A system of first .. end - 1 leaves the piece's last measure alone on the next system, and may give it its own
// last measure: it holds three or more whole measures, that last one no multimeasure rest, and nothing asks for the
// lone measure's system (a break, a new page, a frozen system).
bool LeavesALoneLastMeasure(int16_t first, int16_t end, int16_t lastTaken, const FrozenSplit& split) {
    constexpr int kLeastMeasuresToGiveOne = 3;
    if (end - first < kLeastMeasuresToGiveOne || lastTaken != end - 1 || split.preSplitMeas != 0 ||
        split.postSplitMeas != 0 || !MSPEC::MeasureExists(end) || MSPEC::MeasureExists(static_cast<int16_t>(end + 1)))
        return false;
    const MSPEC lone(end);
    return !(lone.meflag & MeasureFlag::NewSystem) && !(lone.newflag & MeasureNewFlag::NewPage) &&
           !OtherInciExists(OtherTag::FrozenMeasures, static_cast<uint16_t>(end), 0) && !MultimeasureRest::Exists(end);
}

} // namespace

void StaffSystemInfo::FitMeasuresIntoSystem(int16_t first, int16_t forcedEnd, int32_t left, int32_t right) {
    MSPEC spec0(first);
    if (spec0.number == 0)
        return;
    // The stretch is kept at the fixed-size font scaling the layout runs at.
    const float further = GetGState().fixedFontScaling;
    const RecordingPause pause;
    ZoomScope measuring;
    measuring.Apply(kMeasuringZoom, false);
    GetGState().fixedFontScaling = kMeasuringZoom;
    // A forced end keeps the split that ended the system there when it was last laid out.
    FrozenSplit own;
    if (forcedEnd != 0 && (spec.staveflag & SystemFlagMore::Split))
        own.Load(system);
    FrozenSplit carried;
    if (system > 1) {
        StaffSystemSpec previous(static_cast<int16_t>(system - 1));
        if (previous.staveflag & SystemFlagMore::Split)
            carried.Load(static_cast<int16_t>(system - 1));
    }
    split = FrozenSplit();
    // Where the first measure goes on when the previous system ended inside it.
    int32_t continuedFrom = 0;
    if (carried.preSplitMeas == first)
        continuedFrom = carried.preSplitWidth;
    else if (carried.postSplitMeas == first)
        continuedFrom = int32_t{carried.postSplitStart} + carried.postSplitWidth;
    const bool continues = continuedFrom > 0 && continuedFrom <= std::numeric_limits<int16_t>::max();
    // The rest of a split measure shows no time signature at the system start.
    split.postSplitMeas = continues ? first : int16_t{0};

    const int32_t available = right - left;
    const SystemStartWidths start = GetStartWidths(first);
    const SystemOptions options = GetSystemOptions();
    int32_t fixed = start.Sum() + spec.extraStartSystemSpace + spec.extraEndSystemSpace;
    int32_t music = 0;
    int32_t O = 0, P = 0;
    // What the drawing put just before the next measure, which decides the space before its music.
    bool keyBefore = start.key != 0, timeBefore = start.time != 0, clefBefore = start.EndsInClef();

    // A measure's own widths besides its music.
    auto addMeasureWidths = [&](int16_t m, int16_t next, const MSPEC& mspec) {
        fixed += GetMeasureLeadingSpace(options, timeBefore, keyBefore, clefBefore);
        const MSPEC closing = next == m + 1 ? mspec : MSPEC(next - 1);
        const RepeatBarlineWidths repeat =
            GetRepeatBarlineWidths(m, static_cast<int16_t>(next - 1), mspec, closing,
                                   m == first ? RepeatDrawFlag::OpensSystem : 0, MeasurePart());
        fixed += repeat.forward + repeat.backward;
    };
    auto addChangeWidths = [&](int16_t next) {
        O = DrawSystemKeySignatures(*this, next, 0, false, false, nullptr, false, false);
        P = DrawTimeSigColumn(next, topY, 0, false, false, nullptr, false, false, MSPEC(next), MSPEC(next - 1));
        fixed += O + P;
        if (O != 0 && P != 0)
            fixed += options.spaceBeforeTimeWithKey;
        keyBefore = O != 0, timeBefore = P != 0, clefBefore = false;
    };
    // The first measure from where the previous system left it: its whole rest when that fits, else up to the last
    // split position that does. False when the system ends inside it again.
    auto continueSplit = [&](int32_t width) {
        split.postSplitStart = static_cast<int16_t>(continuedFrom);
        const int32_t rest = std::max(width - continuedFrom, 0);
        int32_t part = rest;
        if (rest + fixed + music >= available)
            part = GetSplitPosition(split.postSplitStart, first, available - fixed - music);
        const bool whole = part == 0 || part == rest;
        split.postSplitWidth = static_cast<int16_t>(whole ? rest : part);
        music += split.postSplitWidth;
        return whole;
    };

    int16_t end = forcedEnd;
    bool frozenEnd = false;
    if (end == 0) {
        uint16_t frozen[6] = {};
        if (LoadOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, frozen) &&
            static_cast<int16_t>(frozen[0]) != first && static_cast<int16_t>(frozen[0]) > first) {
            end = static_cast<int16_t>(frozen[0]);
            frozenEnd = true;
        }
    }
    int16_t l = first;
    // Where the last measure (or multimeasure rest) the greedy fitting took starts.
    int16_t lastTaken = first;
    if (end != 0) {
        bool restWalked = false;
        while (l < end) {
            MSPEC spec(l);
            if (spec.number == 0)
                break;
            int16_t next = l;
            const int32_t width = MeasureWidthInSystem(l, spec, next);
            restWalked |= next != l + 1;
            if (l == first && continues)
                continueSplit(width);
            else
                music += width;
            addMeasureWidths(l, next, spec);
            if (next < end || MSPEC::MeasureExists(next))
                addChangeWidths(next);
            l = next;
        }
        if (l == first && continues && own.postSplitMeas == first && own.postSplitWidth > 0) {
            // The system holds only a part of the measure it continues.
            split.postSplitStart = static_cast<int16_t>(continuedFrom);
            split.postSplitWidth = own.postSplitWidth;
            music += own.postSplitWidth;
        } else if (l == end) {
            int16_t width = 0;
            if (frozenEnd && !restWalked && !MultimeasureRest::Exists(end))
                width = GetFrozenSplitWidth(end);
            else if (!frozenEnd && own.preSplitMeas == end && (MSPEC(end).auxflag & MeasureAuxFlag::Splittable))
                width = own.preSplitWidth;
            if (width > 0) {
                split.preSplitMeas = end;
                split.preSplitWidth = width;
                music += width;
            }
        }
    } else {
        // A second page-view list shows whole measures only.
        const bool splitsAllowed = GetPageDrawOptions() == 0;
        // The first measure is taken even when it is wider than the system, so every system holds one measure.
        for (;;) {
            MSPEC spec(l);
            int16_t next = l;
            const int32_t width = MeasureWidthInSystem(l, spec, next);
            const bool splittable = (spec.auxflag & MeasureAuxFlag::Splittable) != 0;
            const bool continuing = l == first && continues;
            const bool full = width + fixed + music >= available;
            if (l != first && !splittable && full)
                break;
            if (splittable && full && !continuing) {
                if (!splitsAllowed && l != first)
                    break;
                if (splitsAllowed) {
                    const int32_t room = available - fixed - music;
                    const int16_t part = GetSplitPosition(0, l, room);
                    // The first measure is split even at a position past the room: the system must take something.
                    if (part != 0 && (part <= room || l == first)) {
                        split.preSplitMeas = l;
                        split.preSplitWidth = part;
                        music += part;
                        break;
                    }
                    if (l != first)
                        break;
                }
            }
            if (continuing) {
                if (!continueSplit(width))
                    break;
            } else {
                music += std::max<int32_t>(width, 0);
            }
            lastTaken = l;
            addMeasureWidths(l, next, spec);
            if (!MSPEC::MeasureExists(next)) {
                l = next;
                O = P = 0;
                break;
            }
            addChangeWidths(next);
            l = next;
            MSPEC nextSpec(next);
            if (OtherInciExists(OtherTag::FrozenMeasures, static_cast<uint16_t>(next), 0)) {
                // A frozen system that starts inside the next measure leaves the measure's first part here.
                if (const int16_t width = GetFrozenSplitWidth(next); width > 0) {
                    split.preSplitMeas = next;
                    split.preSplitWidth = width;
                    music += width;
                }
                break;
            }
            if ((nextSpec.meflag & MeasureFlag::NewSystem) || (nextSpec.newflag & MeasureNewFlag::NewPage))
                break;
        }
    }
    if (end == 0 && LeavesALoneLastMeasure(first, l, lastTaken, split)) {
        // The system gives its last measure to the piece's last one, which would hold a lone measure. The fitting
        // starts again from the layout's own font scaling.
        GetGState().fixedFontScaling = further;
        FitMeasuresIntoSystem(first, static_cast<int16_t>(l - 1), left, right);
        return;
    }
    if (split.preSplitMeas == 0)
        split.preSplitWidth = 0;
    if (split.postSplitMeas == 0)
        split.postSplitStart = 0;
    // The changes at the next system's first measure keep their width here only as courtesy signatures; a measure
    // that starts here shows them before its first part.
    const bool endsInSplit = split.preSplitMeas == l || split.postSplitMeas == l;
    if ((O != 0 || P != 0) && l > first && !endsInSplit) {
        MSPEC lastSpec(l - 1);
        if (lastSpec.number != 0) {
            const bool none = (lastSpec.auxflag & MeasureAuxFlag::KeepNoChangeWidths) != 0;
            fixed -= (none || !options.courtesyKey ? O : 0) + (none || !options.courtesyTime ? P : 0);
        }
    }
    double percent = music == 0 ? 100.0 : std::max(10.0, double(available - fixed) * 100.0 / music);
    // The piece's last system, when it follows others, is stretched to the right edge only while its music would
    // fill most of the width at the stretch of the system before it; a shorter one keeps that stretch (within the
    // music's own spacing and the limit) and ends where its music ends.
    StaffSystemSpec previous;
    if (!MSPEC::MeasureExists(l) && split.preSplitMeas == 0 && system > 1 &&
        previous.Load(static_cast<int16_t>(system - 1)) && previous.mestart > 0) {
        // How full the line is counts at the system before's own stretch; a short one keeps that stretch up to the
        // limit.
        const double before = std::max(previous.GetHorzPercent() / double(further), 100.0);
        if (percent > before * kLastSystemFurtherStretch) {
            percent = std::min(before, kLastSystemStretchLimit);
            rightX = left + MulDivRound(fixed + music * percent / 100.0, 1, 1);
        }
    }
    spec.mestart = first;
    spec.mend = l;
    spec.SetHorzPercent(MulDivRound(percent, further, 1));
    if (split.preSplitMeas != 0 || split.postSplitMeas != 0)
        spec.staveflag = static_cast<int16_t>(spec.staveflag | SystemFlagMore::Split);
    else
        spec.staveflag = static_cast<int16_t>(spec.staveflag & ~SystemFlagMore::Split);
}

int16_t GetFrozenSplitWidth(int16_t measure) {
    int16_t positions[kSplitPositionsPerIncident] = {};
    if (!(MSPEC(measure).auxflag & MeasureAuxFlag::Splittable) ||
        !LoadOtherInci(OtherTag::SplitPoints, static_cast<uint16_t>(measure), 0, positions))
        return 0;
    return std::max<int16_t>(positions[0], 0);
}

int16_t GetSplitPosition(int16_t startOffset, int16_t measure, int32_t space) {
    int16_t previous = 0;
    int16_t positions[kSplitPositionsPerIncident];
    for (int16_t incident = 0;
         LoadOtherInci(OtherTag::SplitPoints, static_cast<uint16_t>(measure), incident, positions); ++incident)
        for (int16_t position : positions) {
            if (position == 0 || position <= startOffset)
                continue;
            const auto distance = static_cast<int16_t>(position - startOffset);
            if (distance > space)
                return previous != 0 ? previous : distance;
            previous = distance;
        }
    return previous;
}
