/*
 * Turns one melody note into either a guitar chord or a single note. VoiceGuitarChordMelody first
 * asks StartNewGuitarChord whether timing and chance allow a chord, then slides each voicing
 * listed for the chord class and melody interval until its melody string sounds the note. Those
 * that pass the playability and style tests become candidates with a cost, and a weighted draw
 * picks one. Wherever no chord comes about, SendMelodyAlone plays the note by itself. Many tests
 * draw random numbers, so reordering them changes which draw decides what.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarMelody.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace harm {
namespace {

// Value of openStrings that switches on one extra exclusion in the voicing loop; being above 0, it
// also allows open strings.
constexpr int kSwitchOpenStringsBar = 2;
// Stays in force when no beat rule applies, as on beat 5 of a five-beat measure.
constexpr int kBaseThreshold = 150;

// A voicing that passed the tests: its place in the table, its cost, where lower means likelier,
// and the number of frets to add to every played string.
struct Candidate {
    int slot = 0;
    int cost = 0;
    int offset = 0;
};

int HandPosition(const GuitarNoteInputs& in, const GuitaristStyleRecord& style) {
    if (in.guitarMode == 2 && style.openPosition == 1)
        return 0;
    return Engine().TTWI->handPositionFret;
}

bool NeedsSixth(int chordType) {
    // A double-flat seventh sounds the same as a major sixth, so such a chord calls for a voicing
    // with a sixth. The mask keeps the type within 0 to 255 for the lookup.
    return TensionMap()[static_cast<size_t>(chordType & 0xFF)][kSeventh] == kDoubleFlat;
}

bool HasSixth(const GuitarVoicing& v) {
    // The table stores no more than six characters of a name, so the marker has to fall within
    // those.
    const std::string name = v.name.Str();
    return name.find("m6") != std::string::npos || name.find("m13") != std::string::npos;
}

void SendMelodyAlone(const GuitarNoteInputs& in, const GuitaristStyleRecord& style, int forced) {
    const int hand = HandPosition(in, style);
    int s = forced >= 0 ? forced : StringOf(in.note, hand);
    // The note moves to the next higher string when a note one semitone up follows in under 50
    // ticks and this note lies one below the top of its string's range at the hand position. A
    // forced string is never changed, and s > 0 keeps the index valid.
    if (forced < 0 && in.next.data1 == in.note + 1 && s > 0 && in.ticksToNext < 50 &&
        in.note == Open[s] + StringNumNOtes[s] + hand - 1 && hand > 0 && (hand > 1 || style.openPosition > 0))
        --s;
    SendGuitarNote(in.note, s, in.note - Open[s], true);
}

} // namespace

// A guitarist who plays a chord on each beat of a quarter note or longer and at chord changes, none between beats,
// in open and low positions, with fingerings of every popularity now and then. The default lengths of 50 ticks
// would start chords on sixteenth notes; this one waits for an eighth and more.
constexpr GuitaristStyleRecord GUITARIST[kGuitarists] = {
    {.changeLength = 100,
     .beat1Length = 100,
     .beat2Length = 110,
     .beat3Length = 110,
     .lastBeatLength = 110,
     .offBeatLength = 240,
     .changeChance = Default_GuitarHarmonyPercentsForTickChords[0],
     .beat1Chance = Default_GuitarHarmonyPercentsForTickChords[1],
     .beat2Chance = Default_GuitarHarmonyPercentsForTickChords[2],
     .beat3Chance = Default_GuitarHarmonyPercentsForTickChords[3],
     .lastBeatChance = Default_GuitarHarmonyPercentsForTickChords[4],
     .offBeatChance = Default_GuitarHarmonyPercentsForTickChords[5],
     .barreChance = 50,
     .openPosition = 0,
     .stretchAllowance = 1,
     .popularityChances = {100, 80, 40, 20},
     .openStrings = 1,
     .clashChance = 100,
     .highestClashLevel = 0,
     .strumSpread = 0,
     .strumPercentage = 0,
     .timeSincePrevious = 80,
     .timeToNext = 120,
     .stringCountChances = {0, 0, 50, 90, 100, 80, 60},
     .styleAChance = 60,
     .styleBChance = 60,
     .secondPassChance = 50}};

const GuitaristStyleRecord& GuitaristStyle(int number) {
    return GUITARIST[number >= 0 && number < kGuitarists ? number : 0];
}

// Varies a value at random around itself: 120 with 20 percent gives r = 24, and draws of 5 and 17
// make it 120 - 5 + 17 = 132. The result never drops below 0.
int Spread(int value, int percent) {
    const int r = RoundHalfEven(value * percent / 100.0);
    // Also keeps Random from being called with 0.
    if (value == 0 || percent == 0 || r == 0)
        return value;
    const int minus = Random(std::abs(r));
    const int plus = Random(std::abs(r));
    return std::max(0, value - minus + plus);
}

bool PercentChance(int percent) {
    // A chance of 100 succeeds without using up a random number.
    return percent == 100 || Random(100) < percent;
}

int StringOf(int note, int position) {
    if (note >= Open[0] + position)
        return 0;
    // Strings run from the highest (0) to the lowest (5), so where ranges overlap the higher
    // string wins.
    for (int s = 0; s < kGuitarStrings; ++s)
        if (Open[s] + position <= note && note <= Open[s] + position + StringNumNOtes[s])
            return s;
    // No range holds the note, so it goes to the lowest string.
    return kGuitarStrings - 1;
}

int TempoScale(int ticks) {
    // Half time takes precedence over the tempo: 35 ticks become 17 with it, otherwise 70 above
    // tempo 200 and 35 up to it.
    if (Engine().NewVar && Engine().NewVar->halfTime)
        return ticks / 2;
    return SongNewTempo > 200 ? 2 * ticks : ticks;
}

// Works as a chain of refusals; a note that gets through them all still has to last at least the
// threshold picked for its place in the measure.
bool StartNewGuitarChord(const GuitarNoteInputs& in) {
    if (in.pitchBend)
        return false;
    const GuitaristStyleRecord& style = GuitaristStyle(in.guitarMode == 1 ? 0 : Engine().TTWI->guitarist);
    // A quick step of up to two semitones from the previous note counts as a run and gets no chord
    // of its own.
    if (in.ticksSincePrevious < TempoScale(35) && std::abs(in.previous.data1 - in.current.data1) <= 2)
        return false;
    // Both time limits are varied by Spread on each call, so notes close to a limit are sometimes
    // accepted and sometimes not.
    if (Spread(style.timeToNext, 20) > in.msToNext)
        return false;
    if (Spread(style.timeSincePrevious, 20) > in.msSincePrevious)
        return false;
    // Comes after the early refusals, so a note turned away above leaves these flags as they were.
    Engine().IsChordTone.fill(false);
    int threshold = kBaseThreshold;
    if (in.chordChange) {
        // A chord change overrides the beat rules, and its length is varied but not scaled to the
        // tempo.
        threshold = Spread(style.changeLength, 20);
        if (!PercentChance(style.changeChance))
            return false;
    } else {
        const int t = in.current.time % kTicksPerBeat;
        // With 120 ticks a beat, a note up to 25 ticks late or from 110 on counts as on the beat,
        // and a long enough note counts anywhere. At t = 60 with 70 ticks to the next note and no
        // scaling, the off-beat rule applies.
        if (t <= 25 || t >= 110 || in.ticksToNext >= TempoScale(80)) {
            if (in.beat == 1) {
                threshold = TempoScale(style.beat1Length);
                if (!PercentChance(style.beat1Chance))
                    return false;
            } else if (in.beat == 2) {
                threshold = TempoScale(style.beat2Length);
                if (!PercentChance(style.beat2Chance))
                    return false;
            } else if (in.beat == 3 && in.beatsInMeasure != 3) {
                // Beat 3 of a three-beat measure is left for the last-beat rule below.
                threshold = TempoScale(style.beat3Length);
                if (!PercentChance(style.beat3Chance))
                    return false;
            } else if (in.beat == 4 || in.beatsInMeasure == 3) {
                threshold = style.lastBeatLength;
                if (!PercentChance(style.lastBeatChance))
                    return false;
            }
        } else {
            // This branch has fewer than TempoScale(80) ticks to the next note, 160 at most, so
            // the supplied style's length of 240 rules out chords here.
            threshold = style.offBeatLength;
            if (!PercentChance(style.offBeatChance))
                return false;
        }
    }
    return in.ticksToNext >= threshold;
}

void VoiceGuitarChordMelody(const GuitarNoteInputs& in) {
    const GuitaristStyleRecord& style = GuitaristStyle(Engine().TTWI->guitarist);
    int forced = -1;
    const int melodyChannel = in.current.status & 0x0F;
    // Unless anyString is set, channels 10 to 15 name strings 0 to 5: status 0x9C is channel 12
    // and forces string 2. Otherwise -1 leaves the string free.
    if (!Engine().TTWI->anyString && melodyChannel >= 10 && melodyChannel <= 15)
        forced = melodyChannel - 10;
    // The altered class borrows the Lydian class's voicings.
    const int chordClass = in.chordClass == kGuitarAlteredClass ? kGuitarLydianClass : in.chordClass;
    // Checking that the table is built keeps GuitarTable from creating an empty one below, and the
    // class limit guards the index into Start and End.
    if (!StartNewGuitarChord(in) || !GuitarTableBuilt() || chordClass >= kChordClasses) {
        SendMelodyAlone(in, style, forced);
        return;
    }
    const GuitarTableState& table = GuitarTable();
    const int start = table.Start[chordClass][in.interval], end = table.End[chordClass][in.interval];
    if (start >= end) {
        SendMelodyAlone(in, style, forced);
        return;
    }
    const int hand = HandPosition(in, style);
    const bool openAllowed = in.guitarMode == 1 || style.openStrings > 0;
    Candidate candidates[kGuitarCandidates + 1];
    int found = 0;
    // The second pass runs when the first found nothing, and lifts the position and register
    // limits marked with pass == 0.
    for (int pass = 0; pass < 2 && found == 0; ++pass)
        for (int slot = start; slot < end; ++slot) {
            const GuitarVoicing& v = table.GC[slot];
            const int s = v.stringCode - kFirstStringCode;
            if (s < 0 || s >= kGuitarStrings || (forced >= 0 && forced != s))
                continue;
            // For classes 2 and 3 the voicing must have a sixth exactly when the chord asks for
            // one.
            if ((chordClass == 2 || chordClass == 3) && NeedsSixth(in.effectiveChordType) != HasSixth(v))
                continue;
            const int m = in.note - Open[s];
            if (m < 0)
                continue;
            // Fret distances from the melody string's fret. Starting both at 0 keeps that fret
            // itself inside the span.
            int low = 0, high = 0;
            for (int k = s + 1; k < kGuitarStrings; ++k)
                if (v.frets[k] != kNotPlayed) {
                    const int difference = v.frets[k] - v.frets[s];
                    low = std::min(low, difference);
                    high = std::max(high, difference);
                }
            // If the voicing stores fret 3 for the melody and the note needs fret 8, every played
            // string moves up 5 frets.
            const int offset = m - v.frets[s];
            bool playable = true;
            int played = 0;
            for (int k = 0; k < kGuitarStrings && playable; ++k) {
                if (v.frets[k] == kNotPlayed)
                    continue;
                ++played;
                const int fret = v.frets[k] + offset;
                if (fret < (openAllowed ? 0 : 1))
                    playable = false;
                else if (k != s) {
                    // Measures the string's tone on the same scale as in.interval. Adding 72 keeps
                    // the sum positive for the remainder: tone 52 under note 64 with interval 4
                    // gives 64 % 12 = 4.
                    const int interval = (Open[k] + fret - in.note + in.interval + 72) % 12;
                    const int level = Engine().NewVar ? Engine().NewVar->clashLevel[chordClass][interval] : 0;
                    // A level above the style's limit is always refused, and a lower nonzero one
                    // passes by chance.
                    if (level > style.highestClashLevel || (level > 0 && !PercentChance(style.clashChance)))
                        playable = false;
                }
            }
            if (!playable)
                continue;
            // From here on frets are counted from the hand position, with -1 to 4 as the span that
            // needs no stretch.
            const int p = m - hand;
            const int lowest = p + low, highest = p + high;
            int stretch = 0;
            if (lowest < -1)
                stretch = -lowest * 10;
            // Overwrites the downward stretch instead of adding to it: p = 5 costs 200, whatever
            // the lowest fret is.
            if (highest > 4)
                stretch = (p - 3) * 100;
            if (style.openStrings == kSwitchOpenStringsBar && hand == 0 && style.stretchAllowance == 0 && s == 2 &&
                p == 4)
                continue;
            // With an allowance of 1, a lowest fret of -2 passes and -3 is refused; the melody on
            // the lowest string is exempt.
            if (s < 5 && lowest < -1 && std::abs(lowest) - 1 > style.stretchAllowance)
                continue;
            // With the same allowance 5 passes and 6 is refused, except on the top string when the
            // melody itself is at 5 or more.
            if ((s > 0 || p < 5) && highest > 4 && std::abs(highest - 4) > style.stretchAllowance)
                continue;
            int stringCost = s > 1 ? s * 100 : 0;
            // Half the time a voicing without stretch is spared the cost of a lower melody string.
            if (stretch == 0 && PercentChance(50))
                stringCost = 0;
            if (!PercentChance(style.stringCountChances[std::min(played, 6)]))
                continue;
            // A fixed penalty, not a sum: failing two of the three tests still costs 500.
            int extra = 0;
            if ((v.flags & kBarreFlag) && !PercentChance(style.barreChance))
                extra = 500;
            if ((v.flags & kStyleAFlag) && !PercentChance(style.styleAChance))
                extra = 500;
            if ((v.flags & kStyleBFlag) && !PercentChance(style.styleBChance))
                extra = 500;
            int popularityCost = 0;
            // A voicing with a style mark and no penalty skips the popularity test.
            if (!(v.flags & (kStyleAFlag | kStyleBFlag)) || extra == 500) {
                const int popularity = std::clamp<int>(v.popularity, kMostUsual, kLeastUsual);
                if (!PercentChance(style.popularityChances[popularity - kMostUsual])) {
                    popularityCost = (popularity - kMostUsual) * 25 + 25;
                    if (pass == 0)
                        continue;
                    // In the second pass a failed popularity draw is forgiven for the most usual
                    // voicings alone, and then by another chance.
                    if (!(popularity == kMostUsual && PercentChance(style.secondPassChance)))
                        continue;
                }
            }
            const int cost = stringCost + stretch + popularityCost + extra + 3;
            if (pass == 0) {
                if (p >= 5 && s > 0)
                    continue;
                if (popularityCost > 3)
                    continue;
                // Keeps high notes off low strings in the first pass: note 60 is refused on string
                // 2, whose limit is 59, but allowed on string 1, whose limit is 71.
                if ((s >= 1 && in.note > 71) || (s >= 2 && in.note > 59) || (s >= 3 && in.note > 55) ||
                    (s >= 4 && in.note > 50) || (s >= 5 && in.note > 45))
                    continue;
            }
            // An add beyond the list's size overwrites one spare place and is not counted.
            candidates[std::min(found, kGuitarCandidates)] = {slot, cost, offset};
            if (found < kGuitarCandidates)
                ++found;
        }
    if (found == 0) {
        SendMelodyAlone(in, style, forced);
        return;
    }
    int top = 0;
    for (int i = 0; i < found; ++i)
        top = std::max(top, candidates[i].cost);
    // Gives the dearest candidate a weight of 5, so each one can be drawn and the sum is never 0.
    // Costs 3, 103 and 203 make top 208 and weights 205, 105 and 5.
    top += 5;
    int sum = 0;
    for (int i = 0; i < found; ++i)
        sum += top - candidates[i].cost;
    const int draw = Random(sum);
    int chosen = found - 1;
    for (int i = 0, running = 0; i < found; ++i) {
        // With those weights a draw of 250 passes over 205 and stops at 310, the second candidate.
        running += top - candidates[i].cost;
        if (running > draw) {
            chosen = i;
            break;
        }
    }
    const GuitarVoicing& v = table.GC[candidates[chosen].slot];
    const int s = v.stringCode - kFirstStringCode;
    // Sends from the lowest string to the highest, with the melody string's note flagged as the
    // melody.
    for (int k = kGuitarStrings - 1; k >= 0; --k)
        if (v.frets[k] != kNotPlayed) {
            const int fret = v.frets[k] + candidates[chosen].offset;
            SendGuitarNote(Open[k] + fret, k, fret, k == s);
        }
}

} // namespace harm
