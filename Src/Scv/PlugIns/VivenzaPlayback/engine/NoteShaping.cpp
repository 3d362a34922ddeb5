/*
 * Works out how far a note's key velocity, start and stop are moved from their plain values.
 * ShapeNotes walks the note list once, reloads the instrument when the slot changes and gathers
 * the facts of the note. Velocity comes first: the metric accent, fixed steps for flags, then the
 * library attack and the drum floor, which both read the shift left so far. Timing follows, where
 * graces and percussion leave early and other notes go on to the length rules. Many writes add to
 * a shift already there, so a second call without a reset would stack them.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteShaping.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cmath>

namespace vzp {
namespace {

// Note flags the earlier passes set.
constexpr uint32_t kSlurEnd = 0x8, kSlurred = 0x4;
// kStaccatoLike is kHeld (0x10) and kSlurEnd (0x8) together, so the last note of a slur takes the
// staccato velocity step too.
constexpr uint32_t kStaccatoLike = 0x18, kAccentless = 0x20, kHeld = 0x10, kTenuto = 0x80;
constexpr uint32_t kPlayedLater = 0x200, kPlayedEarlier = 0x100, kFermataHold = 0x400;
constexpr uint32_t kGenerated = NoteFlag::kGenerated, kSoftened = 0x8000, kLetRing = 0x10000, kDetached = 0x80000;
// Holds the kSlurred bit 0x4, so slurred notes escape the closing cut; 0x8000000 is the bit the
// technique choice reads as kTremoloMarked.
constexpr uint32_t kNoCut = 0x48000004;
// Pass flags.
constexpr uint32_t kPassSoft = 0x1, kPassSofter = 0x2, kPassDetached = 0x800000;
constexpr uint32_t kLongFermataMeasure = 0x8000000;
constexpr int16_t kHostLongestOverlap = 125;
// Settings bits.
constexpr uint16_t kInterpretSlurs = 1 << 3;
constexpr uint16_t kSoftenBasses = 1 << 10;
// The bound is exclusive: key 48 is the highest one softened.
constexpr int16_t kLowestSoftenedKey = 49;
// Both values concern the main note after a grace: under 193 it starts later by half its duration,
// otherwise by 64.
constexpr int32_t kShortGrace = 193, kGraceLead = 64;
constexpr int32_t kShortNote = 768;

// Lifts values below `a` smoothly towards the floor `b`, with slope 1 at `a`.
float SoftFloor(float x, float a, float b) {
    // The curve gives b at 0 and exactly a at a, so there is no step where it takes over. With a
    // 40 and b 20, g is 0 and u is 1/80, so 20 becomes 5 + 20 = 25.
    const float g = (a - 2 * b) / a;
    const float u = (1 - g) / (2 * a);
    return u * x * x + g * x + b;
}

void ApplySoftFloor(PerformanceScore& score, PerfNote& note, int16_t level, float a, float b) {
    const float x = static_cast<float>(note.velocityShift + level);
    // The floor works on the sum of level and shift, but only the shift is changed. The difference
    // is cut to a whole number.
    if (x < a)
        note.velocityShift = static_cast<int16_t>(note.velocityShift + static_cast<int32_t>(SoftFloor(x, a, b) - x));
    // The random part is added above the floor as well, so a loud note still varies.
    note.velocityShift = static_cast<int16_t>(note.velocityShift + score.Random(3));
}

// The facts of a note that its sample library's attack shaping asks.
struct AttackFacts {
    int16_t approach = 0;
    // ShapeNotes fills this struct by position, so reordering these fields or the four flags would
    // swap facts without a compile error.
    int32_t level = 0, hundredths = 0;
    bool library = false, sustaining = false, shortened = false, tied = false;
};

constexpr uint32_t kSlurStart = 0x2;
constexpr int16_t kNoVibratoCode = 4095;
constexpr int32_t kLongAttack = 1536, kShortAttack = 768, kTouchedAttack = 256;

// The attack of a note on a sample library: the bellacore library's key velocity by the note's approach, level and
// length, else a solo-string library's.
void ShapeLibraryAttack(PerformanceScore& score, PerfNote& note, const UniversalInstrumentProperty& instrument,
                        const AttackFacts& f) {
    const PreferenceBlock& prefs = score.prefSet.block;
    const auto add = [&note](int32_t d) { note.velocityShift = static_cast<int16_t>(note.velocityShift + d); };
    const int32_t n = f.level;
    // This branch returns even when none of its rules fits, so such a note never reaches the
    // solo-string rule below.
    if ((prefs.playbackOptions & PlaybackOption::kOptimizeAttacks) && f.sustaining && f.library) {
        if (f.approach == Approach::kVelocityOnly) {
            // With a at 127 nearly the whole range is lifted: a sum of 0 becomes 25, while 127
            // stays as it is.
            ApplySoftFloor(score, note, static_cast<int16_t>(n), 127, 25);
        } else if (f.approach == Approach::kModulation && !(note.passFlags & PassFlag::kArticulationVelocity)) {
            const bool grace = IsGraceNote(note);
            // Picks notes with an attack of their own: outside a slur, at its start, cut short, or
            // grace notes. The rest follow on inside a slur.
            if ((note.noteFlags & (kSlurred | kSlurEnd)) == 0 || f.shortened || (note.noteFlags & kSlurStart) ||
                grace) {
                // A slur's first note counts as short only below 768, other notes below 1536, so a
                // slur start of 1000 takes the long rule.
                if (note.duration < kLongAttack && (!(note.noteFlags & kSlurStart) || note.duration < kShortAttack)) {
                    // A short attack of the library sounds late and soft: graces and cut bow strokes come forward.
                    if (grace)
                        add(30);
                    // Fades out as the level nears 60: up to level 20 it adds 25, at 40 it adds 20
                    // * 25 / 40 = 12.
                    if (f.shortened && (instrument.familyWord & Family::kBowedStrings) && n < 60)
                        add((40 - std::max(n - 20, 0)) * 25 / 40);
                } else if (n < 60) {
                    // SoftFloor's curve with a at 60, less 60, so a soft long note gets softer
                    // still. At level 30 with shift 0, b is 30 and p is -22, which leaves 8.
                    const float b = static_cast<float>(60 - (n + note.velocityShift));
                    const float g = (60 - 2 * b) / 60;
                    const float u = (1 - g) / 120;
                    int32_t p =
                        static_cast<int32_t>(u * static_cast<float>(n * n) + g * static_cast<float>(n) + b - 60);
                    // Keeps level plus shift at 1 or more. At level 10 with shift 0 the curve
                    // gives -15, so p becomes -9.
                    if (n + note.velocityShift + p < 1)
                        p = 1 - (n + note.velocityShift);
                    add(p);
                }
            } else if ((note.noteFlags & kSlurred) && note.duration <= kTouchedAttack && f.hundredths < 25) {
                // A very short note inside a slur gets a small lift that shrinks with length: 10
                // hundredths give 8 - 3 = 5.
                add(8 - 8 * f.hundredths / 25);
            }
        } else if (f.approach == Approach::kModulation) {
            constexpr float kPi = 3.1415927f;
            const int32_t p = note.articVelocityPercent;
            const int32_t base = prefs.baseValue;
            // Both cases assign the shift, so the metric accent and flag steps before them are
            // dropped. With a base of 64, a percentage of -100 gives 53 and one of 20 gives 54.
            if (p < 0) {
                const auto i = static_cast<float>(std::clamp(-p, 50, 150));
                note.velocityShift =
                    static_cast<int16_t>(std::sin((i - 100 * kPi) / 100) * static_cast<float>(base - 127));
            } else {
                const auto level = static_cast<float>(std::min(base + p, 127));
                note.velocityShift = static_cast<int16_t>(std::sin(level * kPi / 254) * static_cast<float>(127 - base));
            }
            if (score.settings.swing > 256)
                add(10);
        }
        return;
    }
    if (!PlaysSoloStringLibrary(instrument) || !(prefs.playbackOptions & PlaybackOption::kOptimizeSoloStrings) ||
        f.approach != Approach::kExpressionOnly)
        return;
    const int32_t l = f.hundredths;
    // Three tests must all hold for a separate bow stroke: p1 on the place in the slur, p2 on the
    // slur's end and mark 4095, p3 on generated notes.
    const bool p1 =
        !(note.noteFlags & kSlurred) || (note.passFlags & PassFlag::kEndsPhrase) || (note.noteFlags & kSlurStart);
    const bool p2 =
        !(note.noteFlags & kSlurEnd) && (!(note.noteFlags & kGenerated) || !HasMarkCode(note, kNoVibratoCode));
    const bool p3 = !(note.noteFlags & kGenerated) || (note.noteFlags & kSlurStart) || f.tied;
    int32_t v;
    if (p1 && p2 && p3) {
        // A bow stroke of its own: as loud as the level asks, a short one a little less.
        const int32_t b = l < 31 ? static_cast<int32_t>(-0.6666667f * static_cast<float>(l) + 20) : 0;
        v = static_cast<int32_t>(static_cast<float>(n * n) * static_cast<float>(127 - b) / 16129 +
                                 static_cast<float>(b));
        if (note.noteFlags & kSlurStart)
            v -= 10;
    } else {
        // Inside a slur the note follows on by its length.
        v = l < 50 ? static_cast<int32_t>(-1.34f * static_cast<float>(l) + 127) : 60;
        if (!f.tied)
            note.stopShift = static_cast<int16_t>(note.stopShift + 6);
    }
    // A v of 40 means no change, so this rule moves the shift by -40 to 87.
    add(std::clamp(v, 0, 127) - 40);
}

// The soft floor of a struck drum by its key: the rim, cymbal and bass-drum keys have floors of their own.
std::pair<float, float> DrumFloor(uint32_t family, int16_t key) {
    if ((family & Family::kIndex) == Family::kTimpani)
        return {40, 20};
    switch (key) {
    case 56:
    case 57:
    case 59:
    case 60:
    case 95:
    case 96:
        return {40, 12};
    // These two keys are lifted from much higher up than the rest: a sum of 50 becomes 59.
    case 35:
    case 36:
        return {100, 36};
    default:
        return {40, 20};
    }
}

} // namespace

int32_t SwingShift(const PerformanceScore& score) {
    // Whole-number division: a swing of 768 gives 128, and one of 256 gives 42.
    return score.settings.swing * 256 / 1536;
}

void ShapeNotes(PerformanceScore& score) {
    const PreferenceBlock& prefs = score.prefSet.block;
    const VzpSettings& settings = score.settings;
    int16_t slot = -1;
    UniversalInstrumentProperty instrument;
    bool legatoRule = false;
    for (int32_t i = 1; i < score.NoteCount(); ++i) {
        PerfNote& note = score.NoteAt(i);
        if (note.slot != slot) {
            slot = note.slot;
            instrument = score.SlotInstrument(slot);
            legatoRule = SelectTechniqueRule(score, TechniqueCodeOf::kLegato, slot, 0) != -1;
        }
        if (!IsNoteEntry(note) || !(note.noteFlags & NoteFlag::kSounds))
            continue;
        const uint32_t family = instrument.familyWord;
        const bool sustaining = (family & Family::kSustaining) != 0;
        const bool library = UsesBellacoreLibrary(instrument);
        const bool shortened = (note.passFlags & PassFlag::kShortenedByOwnData) != 0;
        const bool tied = FollowedBySamePitch(score, i, false);
        // At least 1, because the length in hundredths divides by it.
        const int32_t tempo = std::max<int32_t>(TempoAtNote(score, note), 1);
        // Covers this note's own duration only, unlike NoteHundredths, which takes the whole tie
        // chain. The ms helper below goes the other way, from milliseconds to duration units.
        const int32_t hundredths = note.duration * 6000 / (tempo * kTempoUnit);
        const auto ms = [tempo](int32_t x) { return x * tempo * kTempoUnit / 60000; };
        const auto add = [&note](int32_t d) { note.velocityShift = static_cast<int16_t>(note.velocityShift + d); };
        const auto stop = [&note](int32_t d) { note.stopShift = static_cast<int16_t>(note.stopShift + d); };

        // Key velocity.
        if (family & Family::kOrgan) {
            note.velocityShift = 0;
        } else {
            ApplyMetricAccent(score, i, MetricMode::kVelocity, instrument);
            // The steps add up: kPassDetached costs a sustaining instrument 5 here and 6 more
            // below, 11 in all.
            if ((note.noteFlags & kStaccatoLike) || (note.passFlags & kPassDetached))
                add(-5);
            if (((note.noteFlags & kAccentless) || ((note.noteFlags & kDetached) && !sustaining)) &&
                (!sustaining || !library))
                add(-12);
            if (((note.noteFlags & kDetached) || (note.passFlags & kPassDetached)) && sustaining)
                add(-6);
            if (note.passFlags & kPassSoft)
                add(-6);
            if (note.passFlags & kPassSofter)
                add(-9);
            if (note.noteFlags & kSoftened)
                add(-6);
            if (UniversalInstrumentProperty::IsPiano(family) && (settings.optionFlags & kSoftenBasses) &&
                note.midiKey > 0 && note.midiKey < kLowestSoftenedKey) {
                // The cubic fades out just under the bound: key 21 gets -7, key 36 gets -2 and key
                // 48 gets 0, so key 49 follows without a jump.
                const float k = note.midiKey;
                add(static_cast<int32_t>(-0.00020399663f * k * k * k + 0.014993752f * k * k - 12));
            }
            const int16_t level = DynamicLevelAt(score, slot, note.measure, note.position);
            ShapeLibraryAttack(
                score, note, instrument,
                {NoteDynamicApproach(score, note), level, hundredths, library, sustaining, shortened, tied});
            if ((prefs.playbackOptions & PlaybackOption::kHumanizeRollsAndTrills) &&
                UniversalInstrumentProperty::IsTimpaniOrUnpitched(family)) {
                const auto [a, b] = DrumFloor(family, note.midiKey);
                ApplySoftFloor(score, note, level, a, b);
            }
            // Must stay last, so that it scales the sum of all steps above: -12 becomes -3.
            if (family & Family::kHarpsichord)
                note.velocityShift = static_cast<int16_t>(note.velocityShift * 30 / 100);
        }

        // Timing of a grace note.
        if (IsGraceNote(note)) {
            // Graces at the very start of the region have no earlier time to sound in, so the main
            // note moves back instead. Further graces before it are stepped over.
            if ((settings.interpretFlags & Interpret::kOrnaments) && note.measure == score.region.startMeasure &&
                note.position == 0) {
                int32_t k = NextEntry(score, i);
                while (k < score.NoteCount() && IsGraceNote(score.GetNote(k)) && score.GetNote(k).slot == slot)
                    k = NextEntry(score, k);
                if (k < score.NoteCount() && score.GetNote(k).slot == slot && IsNoteEntry(score.GetNote(k))) {
                    PerfNote& main = score.NoteAt(k);
                    main.startShift = static_cast<int16_t>(
                        main.startShift + (main.duration < kShortGrace ? main.duration / 2 : kGraceLead));
                    // The main note is not shaped again.
                    i = NextEntry(score, k) - 1;
                }
            } else if (settings.swing > 255 && OnOffbeatEighth(note)) {
                // Start and stop move together, which keeps the grace's length; a swing of 768
                // gives 64.
                note.startShift = note.stopShift = static_cast<int16_t>(SwingShift(score) / 2);
            }
            continue;
        }

        // Timing of a note.
        if (!(note.noteFlags & kGenerated))
            ApplyMetricAccent(score, i, MetricMode::kTiming, instrument);
        // Percussion gets no length rule. Only a written note followed by the same pitch has its
        // start varied.
        if ((prefs.playbackOptions & PlaybackOption::kHumanizeRollsAndTrills) &&
            UniversalInstrumentProperty::IsAnyPercussion(family)) {
            if (!(note.noteFlags & kGenerated) && tied)
                note.startShift = static_cast<int16_t>(note.startShift + score.Random(library ? 18 : 30));
            continue;
        }
        if (note.noteFlags & kFermataHold) {
            // f is in hundredths: the note gives up 400 or 800 ms, and only if it lasts at least
            // twice that, so no more than half is cut.
            const int32_t f = (score.CellFlags(note.measure, slot) & kLongFermataMeasure) ? 80 : 40;
            if (hundredths >= 2 * f)
                stop(-ms(10 * f));
        }
        if (note.noteFlags & kPlayedLater)
            note.startShift = static_cast<int16_t>(note.startShift + 80);
        else if (note.noteFlags & kPlayedEarlier)
            note.startShift = static_cast<int16_t>(note.startShift - 85);
        const bool organKind = (family & Family::kOrgan) != 0;
        if (tied) {
            // The stop shift is assigned here, which drops a fermata cut made above. At 110
            // percent and a duration of 1024 it becomes -16 - 102 = -118.
            if (!NextEntryIsGrace(score, i)) {
                // The host lengthens a note by its articulation up to a quarter more (a longer one holds the time
                // instead): the run takes that lengthening back.
                if (note.lengthPercent > 100 && note.lengthPercent <= kHostLongestOverlap)
                    note.stopShift = static_cast<int16_t>(-16 - (note.lengthPercent - 100) * note.duration / 100);
            } else {
                stop(-std::max(ms(150), score.hostPrefValue * 3 / 2));
            }
        } else if ((!(note.noteFlags & kGenerated) || (note.noteFlags & kSlurEnd)) &&
                   (settings.interpretFlags & kInterpretSlurs)) {
            const bool slurred = ((note.noteFlags & kSlurred) || ((note.noteFlags & kSlurEnd) && shortened)) &&
                                 !(note.noteFlags & kGenerated);
            if (slurred || ((note.noteFlags & kAccentless) && !shortened)) {
                // Slurred notes overlap the next one. Struck and plucked ones get 12 percent below
                // 768 and 4 percent from there: 512 gives 61, 1024 gives 40.
                if (!shortened || note.lengthPercent < 1) {
                    if (!sustaining && !organKind)
                        stop(static_cast<int32_t>(note.duration * (note.duration < kShortNote ? 0.12 : 0.04)));
                    else
                        stop(legatoRule ? 16 : ms(28));
                } else {
                    // Brings the length to 57 percent of the duration: at 40 percent it adds 17,
                    // at 80 percent it takes 23 away.
                    stop((57 - note.lengthPercent) * note.duration / 100);
                }
            }
            if ((note.noteFlags & kSlurEnd) && !(note.noteFlags & kGenerated) && settings.swing == 0 && !shortened)
                stop(-std::min(static_cast<int32_t>(note.duration / 7.5), ms(22)));
            // Comes on top of the slur-end cut, so a sustaining slur end can lose up to 22 + 33
            // ms.
            if (!(note.noteFlags & kNoCut) && !shortened) {
                if (sustaining || organKind)
                    stop(-std::min(static_cast<int32_t>(note.duration / 4.5), ms(33)));
                else if (note.duration < kShortNote)
                    stop(-static_cast<int32_t>(note.duration * 0.06));
            }
        } else if ((note.noteFlags & kGenerated) && !(note.noteFlags & kSlurEnd)) {
            // Generated notes are lengthened, not cut: by 12 or 90 percent here, or by the
            // let-ring amounts below.
            if (!(note.noteFlags & kLetRing)) {
                if (!(note.noteFlags & kDetached) || UniversalInstrumentProperty::IsHarp(family) || sustaining) {
                    if (!(note.noteFlags & (kTenuto | kHeld)))
                        stop(static_cast<int32_t>(note.duration * 0.12));
                } else {
                    stop(static_cast<int32_t>(note.duration * 0.9));
                }
            } else if (sustaining) {
                stop(static_cast<int32_t>(note.duration * 0.4));
            } else {
                stop(std::min(note.duration * 3, ms(28)));
            }
        }
    }
}

} // namespace vzp
