/*
 * Describes a meter by beats and beatDuration, either of which holds the number of a composite
 * record instead when its flag is set. Questions about durations, beats and divisions load those
 * records into a CompositeMeter and fall back to the plain numbers when there are none to load.
 * Beats are counted from 0 across all groups, and the position lookups are built on the duration
 * methods. Presets and duplication can create records, which DeleteCompositeRecords removes. Tempo
 * conversion uses the first beat and a tick resolution shared by all meters.
 */
#include "Mensor/Edit/Entr/TimeSig.h"

#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <numeric>

namespace {

// Equals looks at these flags alone, so meters that differ in other flag bits can still be equal.
constexpr uint16_t kComparedFlags = TimeSig::kCompositeBeats | TimeSig::kCompositeBeat | TimeSig::kAbbreviated;
constexpr int32_t kDefaultTickResolution = 1000;
// Rates have 16 fraction bits: 65536 means one duration unit per tick.
constexpr int64_t kRateUnit = 65536;
// 60 seconds times the factor of 100 that tempos carry.
constexpr int64_t kHundredthsPerMinute = 6000;
constexpr int kLastPreset = 16;
constexpr uint16_t kLastTimeSigCmper = 0xFFFF;

int32_t tickResolution = kDefaultTickResolution;
const GlobalReset tickResolutionReset([] { tickResolution = kDefaultTickResolution; });

// The preset table: beats x beat duration, the option that abbreviates it, and a composite numerator.
enum class Abbreviation { None, Common, Cut };
struct Preset {
    int16_t beats, beatDuration;
    Abbreviation abbreviation;
    // A zero in the first place marks a plain meter, and a later zero ends the list.
    int16_t composite[3];
};
// Indexed directly by preset number, so the order of the rows matters. Composite rows leave beats
// at 0 because the constructor takes the count from the new record or from the sum of the
// composite numbers.
constexpr Preset kPresets[kLastPreset + 1] = {
    {2, HALF, Abbreviation::Cut, {}},
    {2, QUARTER, Abbreviation::None, {}},
    {2, HALF, Abbreviation::Cut, {}},
    {3, QUARTER, Abbreviation::None, {}},
    {4, QUARTER, Abbreviation::Common, {}},
    {4, QUARTER, Abbreviation::Common, {}},
    {5, QUARTER, Abbreviation::None, {}},
    {1, DOTTED_QUARTER, Abbreviation::None, {}},
    {0, EIGHTH, Abbreviation::None, {2, 3}},
    {0, EIGHTH, Abbreviation::None, {3, 2}},
    {2, DOTTED_QUARTER, Abbreviation::None, {}},
    {0, EIGHTH, Abbreviation::None, {2, 2, 3}},
    {0, EIGHTH, Abbreviation::None, {3, 2, 2}},
    {3, DOTTED_QUARTER, Abbreviation::None, {}},
    {4, DOTTED_QUARTER, Abbreviation::None, {}},
    {4, QUARTER, Abbreviation::Common, {}},
    {4, QUARTER, Abbreviation::Common, {}},
};

bool OptionAbbreviates(Abbreviation a) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    return (a == Abbreviation::Common && o.abbreviateCommonTime) || (a == Abbreviation::Cut && o.abbreviateCutTime);
}

// Copies every incident of the record to a new cmper; the new cmper (0 when none is free).
uint16_t CopyToNewCmper(int16_t tag, uint16_t from) {
    // The search starts at 1 so that 0 can mean failure.
    const uint16_t to = GetFreeOtherCmper(tag, 1, kLastTimeSigCmper, false);
    if (to == 0 || !CopyOtherCmper(tag, from, to))
        return 0;
    return to;
}

// The beat n of a composite meter: its group, the group's first beat and the element it is.
struct BeatPlace {
    // Stays -1 when the meter has no such beat.
    int group = -1;
    int element = 0;         // the top element the beat belongs to
    bool fractional = false; // the fractional last beat of a one-element group
};

// A single element counts units, so 3 1/2 makes four beats, the last one fractional. With several
// elements each is one beat whatever its size, so 2+2+3 makes three.
int GroupBeatCount(const CompositeMeter& m, int g) {
    const int elements = m.CountUpperElements(g);
    if (elements != 1)
        return elements;
    const CompositeUpperElement& e = m.upper[m.upperStarts[g]];
    return e.Whole() + (e.HasFraction() ? 1 : 0);
}

BeatPlace FindBeat(const CompositeMeter& m, int n) {
    BeatPlace place;
    if (n < 0)
        return place;
    // s is the number of beats in the groups already passed. If the groups have 3 and 2 beats,
    // beat 4 lies in group 1 and n - s is 1.
    for (int g = 0, s = 0; g < m.CountGroups(); ++g) {
        const int count = GroupBeatCount(m, g);
        if (n < s + count) {
            place.group = g;
            if (m.CountUpperElements(g) == 1) {
                const CompositeUpperElement& e = m.upper[m.upperStarts[g]];
                place.fractional = e.HasFraction() && n == s + count - 1;
            } else {
                place.element = n - s;
            }
            return place;
        }
        s += count;
    }
    return place;
}

// A group whose lower part adds up to zero uses the plain beat.
int32_t GroupBottom(const CompositeMeter& m, int g, int32_t plainBeat) {
    const int32_t sum = m.GroupBeatSum(g);
    return sum != 0 ? sum : plainBeat;
}

} // namespace

void SetTimeSigTickResolution(int32_t ticksPerSecond) {
    tickResolution = ticksPerSecond;
}

int32_t GetTimeSigTickResolution() {
    return tickResolution;
}

// A preset out of range leaves the default members. A composite preset saves a new upper record to
// the document, so constructing one has a lasting effect.
TimeSig::TimeSig(int preset) {
    if (preset < 0 || preset > kLastPreset)
        return;
    const Preset& p = kPresets[preset];
    beatDuration = p.beatDuration;
    flags = OptionAbbreviates(p.abbreviation) ? kAbbreviated : 0;
    if (p.composite[0] == 0) {
        beats = p.beats;
        return;
    }
    CompositeMeter meter;
    meter.Clear();
    for (int k = 0; k < 3 && p.composite[k] != 0; ++k)
        meter.AddUpperElement(0, k, CompositeUpperElement{p.composite[k], 0});
    const uint16_t id = NewCompositeUpperId();
    if (id != 0 && meter.SaveUpper(id)) {
        beats = static_cast<int16_t>(id);
        flags = kCompositeBeats;
    } else {
        // Without a record the meter becomes a plain one of the same length: {2, 3} gives 5 beats
        // of an eighth.
        beats = static_cast<int16_t>(std::accumulate(std::begin(p.composite), std::end(p.composite), 0));
    }
}

// Never creates records: the four composite presets are all in this table as plain counts, for
// example 8 as 5 eighths. The table also fixes the abbreviation regardless of the options. Presets
// not listed go to the constructor, where their rows are plain.
void TimeSig::SetPresetSimple(int preset) {
    struct Simple {
        int preset;
        int16_t beats, beatDuration;
        bool abbreviated;
    };
    static constexpr Simple kSimple[] = {{0, 2, HALF, false},   {15, 2, HALF, false},   {2, 2, HALF, true},
                                         {16, 2, HALF, true},   {4, 4, QUARTER, false}, {5, 4, QUARTER, true},
                                         {8, 5, EIGHTH, false}, {9, 5, EIGHTH, false},  {11, 7, EIGHTH, false},
                                         {12, 7, EIGHTH, false}};
    for (const Simple& s : kSimple)
        if (s.preset == preset) {
            Set(s.beats, s.beatDuration, false, false);
            if (s.abbreviated)
                flags |= kAbbreviated;
            return;
        }
    *this = TimeSig(preset);
}

// Replaces the whole flag word, so an earlier abbreviation or style is lost. When a composite flag
// is set, the matching value must be a record number.
void TimeSig::Set(int16_t b, int16_t d, bool compositeBeats, bool compositeBeat) {
    beats = b;
    beatDuration = d;
    flags = static_cast<uint16_t>((compositeBeats ? kCompositeBeats : 0) | (compositeBeat ? kCompositeBeat : 0));
}

void TimeSig::SetDisplay(int16_t b, int16_t d, bool compositeBeats, bool compositeBeat, bool abbreviated, int style) {
    Set(b, d, compositeBeats, compositeBeat);
    // The mask keeps a style that is too large from spilling into other flags.
    flags = static_cast<uint16_t>(flags | (abbreviated ? kAbbreviated : 0) | ((style << kStyleShift) & kStyleMask));
}

// The flag is cleared first, so the result depends only on the meter and the options. A composite
// meter always ends up without it.
bool TimeSig::Normalize() {
    flags &= static_cast<uint16_t>(~kAbbreviated);
    if (UsesCompositeRecords())
        return false;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if ((beats == 4 && beatDuration == QUARTER && o.abbreviateCommonTime) ||
        (beats == 2 && beatDuration == HALF && o.abbreviateCutTime))
        flags |= kAbbreviated;
    return (flags & kAbbreviated) != 0;
}

bool TimeSig::LoadFromMeasure(int16_t measure) {
    *this = TimeSig{};
    // A measure that cannot be loaded is left with zero beats and a zero beat duration.
    beats = beatDuration = 0;
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    *this = spec.GetTimeSig();
    return true;
}

// Gives this meter its own copies, so deleting its records later leaves the source's records
// alone. Records this object referred to before are not deleted. If a copy fails, the value is 0
// while its flag stays set.
void TimeSig::DuplicateCompositeRecords(const TimeSig& source) {
    *this = source;
    if (flags & kCompositeBeats)
        beats = static_cast<int16_t>(CopyToNewCmper(OtherTag::CompositeTimeUpper, static_cast<uint16_t>(source.beats)));
    if (flags & kCompositeBeat)
        beatDuration = static_cast<int16_t>(
            CopyToNewCmper(OtherTag::CompositeTimeLower, static_cast<uint16_t>(source.beatDuration)));
}

void TimeSig::DeleteCompositeRecords() {
    if (flags & kCompositeBeats) {
        DeleteCompositeUpper(static_cast<uint16_t>(beats));
        flags &= static_cast<uint16_t>(~kCompositeBeats);
        // The record number has to go together with the flag, or it would be read as a count of
        // beats. The same holds for the beat duration below.
        beats = kPlainBeats;
    }
    if (flags & kCompositeBeat) {
        DeleteCompositeLower(static_cast<uint16_t>(beatDuration));
        flags &= static_cast<uint16_t>(~kCompositeBeat);
        beatDuration = kPlainBeat;
    }
}

bool TimeSig::Equals(const TimeSig& other) const {
    if ((flags ^ other.flags) & kComparedFlags)
        return false;
    if (UsesCompositeRecords()) {
        // Composite meters are compared by content, so a duplicate under another record number is
        // equal. If only one side loads they differ, and if neither does the raw numbers decide.
        CompositeMeter a, b;
        const bool loadedA = a.Load(*this), loadedB = b.Load(other);
        if (loadedA || loadedB)
            return loadedA && loadedB && a.Equals(b);
    }
    return beats == other.beats && beatDuration == other.beatDuration;
}

int32_t TimeSig::GetMeasureDuration() const {
    CompositeMeter m;
    if (!UsesCompositeRecords() || !m.Load(*this))
        return int32_t{beats} * beatDuration;
    int64_t total = 0;
    for (int g = 0; g < m.CountGroups(); ++g) {
        const int64_t bottom = GroupBottom(m, g, beatDuration);
        int64_t whole = 0, num = 0, den = 0;
        for (int k = 0; k < m.CountUpperElements(g); ++k) {
            const CompositeUpperElement& e = m.upper[m.upperStarts[g] + k];
            whole += e.Whole();
            if (!e.HasFraction())
                continue;
            // Fractions of the group are gathered over a common denominator: 1/2 and then 1/3
            // gives num 2 * 1 + 1 * 3 = 5 and den 6.
            if (den == 0 || den == e.Denominator()) {
                num += e.Numerator();
                den = e.Denominator();
            } else {
                num = den * e.Numerator() + num * e.Denominator();
                den *= e.Denominator();
            }
        }
        if (whole == 0 && num == 0)
            whole = beats;
        // Multiplying before the single division keeps the rounding loss below one unit per group:
        // a bottom of 1024 with 5/6 gives 853.
        total += bottom * whole + (den != 0 ? bottom * num / den : 0);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int16_t TimeSig::CountBeats() const {
    CompositeMeter m;
    if (!UsesCompositeRecords() || !m.Load(*this))
        return beats;
    int count = 0;
    for (int g = 0; g < m.CountGroups(); ++g)
        count += GroupBeatCount(m, g);
    return static_cast<int16_t>(count);
}

// For 2+2+3 over a bottom of 512 the beats last 1024, 1024 and 1536. In a single-element group
// each beat lasts the bottom, except a fractional last one. A beat outside a composite meter lasts
// 0, while a plain meter gives the same duration for any n.
int32_t TimeSig::GetBeatDuration(int n) const {
    CompositeMeter m;
    if (!UsesCompositeRecords() || !m.Load(*this))
        return beatDuration;
    const BeatPlace place = FindBeat(m, n);
    if (place.group < 0)
        return 0;
    const int32_t bottom = GroupBottom(m, place.group, beatDuration);
    const CompositeUpperElement& e = m.upper[m.upperStarts[place.group] + place.element];
    if (m.CountUpperElements(place.group) == 1)
        return place.fractional ? bottom * e.Numerator() / e.Denominator() : bottom;
    return bottom * e.Whole() + (e.HasFraction() ? bottom * e.Numerator() / e.Denominator() : 0);
}

int TimeSig::GetBeatGroup(int n) const {
    CompositeMeter m;
    if (!UsesCompositeRecords() || !m.Load(*this))
        return n >= 0 && n < beats ? 0 : -1;
    return FindBeat(m, n).group;
}

// A plain meter extends past the barline, so 6 beats of 1024 give 6144 even in a measure of four.
// With composite flags the sum stops at the last beat.
int32_t TimeSig::GetBeatsDuration(int n) const {
    if (n <= 0)
        return 0;
    if (!UsesCompositeRecords())
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{n} * beatDuration, INT32_MIN, INT32_MAX));
    int64_t sum = 0;
    const int count = std::min<int>(n, CountBeats());
    for (int i = 0; i < count; ++i)
        sum += GetBeatDuration(i);
    return static_cast<int32_t>(sum);
}

// Positions past the end are pulled back to it, and the end itself gives the number of beats, one
// more than the last beat's index. In four beats of 1024, position 5000 becomes 4096 and gives 4.
int16_t TimeSig::GetBeatAtPosition(int32_t position) const {
    position = std::min(position, GetMeasureDuration());
    if (!UsesCompositeRecords())
        return beatDuration != 0 ? static_cast<int16_t>(position / beatDuration) : 0;
    const int16_t count = CountBeats();
    for (int i = 1; i <= count; ++i)
        if (position < GetBeatsDuration(i))
            return static_cast<int16_t>(i - 1);
    return count;
}

// In a single-element group a beat is divided once into the lower elements. Otherwise the beat
// repeats them for each unit of its element, and a fraction adds one more set: with two lower
// elements, 3 gives 6 and 3 1/2 gives 8.
int16_t TimeSig::GetBeatDivisionCount(int n) const {
    CompositeMeter m;
    if (!UsesCompositeRecords() || !m.Load(*this))
        return 1;
    const BeatPlace place = FindBeat(m, n);
    if (place.group < 0)
        return 1;
    const int nb = m.CountLowerElements(place.group);
    if (m.CountUpperElements(place.group) == 1)
        return static_cast<int16_t>(nb);
    const CompositeUpperElement& e = m.upper[m.upperStarts[place.group] + place.element];
    return static_cast<int16_t>(nb * e.Whole() + (e.HasFraction() ? nb : 0));
}

// Adds up the first k divisions of beat n, where count must come from GetBeatDivisionCount for the
// same beat. Reaching count returns the beat's own duration, so rounding in scaled divisions
// cannot shift its end.
int32_t TimeSig::GetBeatDivisionsDuration(int n, int k, int count) const {
    if (k >= count)
        return GetBeatDuration(n);
    if (k <= 0)
        return 0;
    CompositeMeter m;
    if (!UsesCompositeRecords() || !m.Load(*this))
        return beatDuration;
    const BeatPlace place = FindBeat(m, n);
    if (place.group < 0)
        return 0;
    const int nb = m.CountLowerElements(place.group);
    const int32_t sum = GroupBottom(m, place.group, beatDuration);
    if (nb <= 1)
        return k * sum;
    const CompositeUpperElement& e = m.upper[m.upperStarts[place.group] + place.element];
    const bool single = m.CountUpperElements(place.group) == 1;
    // With several elements, only the last set of divisions belongs to the fraction and is
    // shortened.
    const bool scaled = e.HasFraction() && (single ? place.fractional : k + nb >= count);
    // Complete sets are added at once and the rest one by one. With lower values 1024 and 512, k =
    // 3 gives 1536 + 1024 = 2560.
    int32_t total = (k / nb) * sum;
    for (int i = 0; i < k % nb; ++i) {
        const int32_t d = m.lower[m.lowerStarts[place.group] + i].value;
        total += scaled ? d * e.Numerator() / e.Denominator() : d;
    }
    return total;
}

// The offset is measured from the start of beat n. At or past the end of the beat the result is
// the division count.
int16_t TimeSig::GetDivisionAtPosition(int n, int32_t offset) const {
    const int16_t count = GetBeatDivisionCount(n);
    for (int i = 1; i <= count; ++i)
        if (offset < GetBeatDivisionsDuration(n, i, count))
            return static_cast<int16_t>(i - 1);
    return count;
}

// Doubles the duration until it reaches a whole note, so a quarter gives 4. A whole note or longer
// gives 1, and zero or less gives 0.
int32_t TimeSig::PlainNoteValue(int32_t duration) {
    if (duration <= 0)
        return 0;
    int32_t denominator = 1;
    for (int32_t u = duration; u < WHOLE; u *= 2)
        denominator *= 2;
    return denominator;
}

int32_t TimeSig::DurationToNoteValue(int32_t duration, int32_t& dotFactor) {
    // No dots give 1, one dot 3 and two dots 7, the number of smallest parts in the dotted note. A
    // dotted quarter is thus 3 eighths and yields note value 8.
    dotFactor = (1 << (CountDurationDots(duration) + 1)) - 1;
    return PlainNoteValue(duration / dotFactor);
}

bool TimeSig::GetWrittenFraction(int32_t& numerator, int32_t& denominator) const {
    if (UsesCompositeRecords())
        return false;
    int32_t dotFactor = 1;
    denominator = DurationToNoteValue(beatDuration, dotFactor);
    // Two beats of a dotted quarter are written as 6 over 8.
    numerator = beats * dotFactor;
    return true;
}

// One dotted beat is enough: 2+3 over eighths counts, because its second beat lasts three eighths.
bool TimeSig::IsCompound() const {
    const int16_t count = CountBeats();
    for (int i = 0; i < count; ++i)
        if (CountDurationDots(GetBeatDuration(i)) > 0)
            return true;
    return false;
}

// With a beat of 1024, a tempo of 12000 (120 per minute) and 1000 ticks per second, the rate is
// about 134217.7 before rounding. A tick resolution of 0 returns the tempo unchanged instead of
// dividing by zero.
int32_t TimeSig::TempoToRate(int32_t bpmTimes100) const {
    const int64_t divisor = int64_t{tickResolution} * kHundredthsPerMinute;
    if (divisor == 0)
        return bpmTimes100;
    return MulDivRound(static_cast<double>(GetBeatDuration(0)) * kRateUnit, bpmTimes100, static_cast<double>(divisor));
}

// The inverse of TempoToRate. The result is only as exact as the rounded rate, and it depends on
// the same first beat and tick resolution.
int32_t TimeSig::RateToTempo(int32_t rate) const {
    const int32_t beat = GetBeatDuration(0);
    if (beat == 0)
        return 0;
    return MulDivRound(rate, static_cast<double>(kHundredthsPerMinute) * tickResolution,
                       static_cast<double>(kRateUnit) * beat);
}
