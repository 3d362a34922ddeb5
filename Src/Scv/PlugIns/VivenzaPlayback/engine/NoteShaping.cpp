#include "Scv/PlugIns/VivenzaPlayback/engine/NoteShaping.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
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
constexpr uint32_t kStaccatoLike = 0x18, kAccentless = 0x20, kHeld = 0x10, kTenuto = 0x80;
constexpr uint32_t kPlayedLater = 0x200, kPlayedEarlier = 0x100, kFermataHold = 0x400;
constexpr uint32_t kGenerated = NoteFlag::kGenerated, kSoftened = 0x8000, kLetRing = 0x10000, kDetached = 0x80000;
constexpr uint32_t kNoCut = 0x48000004;
// Pass flags.
constexpr uint32_t kPassSoft = 0x1, kPassSofter = 0x2, kPassDetached = 0x800000;
constexpr uint32_t kLongFermataMeasure = 0x8000000;
// Settings bits.
constexpr uint16_t kInterpretSlurs = 1 << 3;
constexpr uint16_t kSoftenBasses = 1 << 10;
constexpr int16_t kLowestSoftenedKey = 49;
constexpr int32_t kShortGrace = 193, kGraceLead = 64;
constexpr int32_t kShortNote = 768;

// Lifts values below `a` smoothly towards the floor `b`, with slope 1 at `a`.
float SoftFloor(float x, float a, float b) {
    const float g = (a - 2 * b) / a;
    const float u = (1 - g) / (2 * a);
    return u * x * x + g * x + b;
}

void ApplySoftFloor(PerformanceScore& score, PerfNote& note, int16_t level, float a, float b) {
    const float x = static_cast<float>(note.velocityShift + level);
    if (x < a)
        note.velocityShift = static_cast<int16_t>(note.velocityShift + static_cast<int32_t>(SoftFloor(x, a, b) - x));
    note.velocityShift = static_cast<int16_t>(note.velocityShift + score.Random(3));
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
    case 35:
    case 36:
        return {100, 36};
    default:
        return {40, 20};
    }
}

} // namespace

int32_t SwingShift(const PerformanceScore& score) {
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
        const int32_t tempo = std::max<int32_t>(TempoAtNote(score, note), 1);
        const int32_t hundredths = note.duration * 6000 / (tempo * kTempoUnit);
        const auto ms = [tempo](int32_t x) { return x * tempo * kTempoUnit / 60000; };
        const auto add = [&note](int32_t d) { note.velocityShift = static_cast<int16_t>(note.velocityShift + d); };
        const auto stop = [&note](int32_t d) { note.stopShift = static_cast<int16_t>(note.stopShift + d); };

        // Key velocity.
        if (family & Family::kOrgan) {
            note.velocityShift = 0;
        } else {
            ApplyMetricAccent(score, i, MetricMode::kVelocity, instrument);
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
                const float k = note.midiKey;
                add(static_cast<int32_t>(-0.00020399663f * k * k * k + 0.014993752f * k * k - 12));
            }
            // The attack shaping of sample libraries has no library to serve on this platform.
            if ((prefs.playbackOptions & PlaybackOption::kHumanizeRollsAndTrills) &&
                UniversalInstrumentProperty::IsTimpaniOrUnpitched(family)) {
                const auto [a, b] = DrumFloor(family, note.midiKey);
                ApplySoftFloor(score, note, DynamicLevelAt(score, slot, note.measure, note.position), a, b);
            }
            if (family & Family::kHarpsichord)
                note.velocityShift = static_cast<int16_t>(note.velocityShift * 30 / 100);
        }

        // Timing of a grace note.
        if (IsGraceNote(note)) {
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
                note.startShift = note.stopShift = static_cast<int16_t>(SwingShift(score) / 2);
            }
            continue;
        }

        // Timing of a note.
        if (!(note.noteFlags & kGenerated))
            ApplyMetricAccent(score, i, MetricMode::kTiming, instrument);
        if ((prefs.playbackOptions & PlaybackOption::kHumanizeRollsAndTrills) &&
            UniversalInstrumentProperty::IsAnyPercussion(family)) {
            if (!(note.noteFlags & kGenerated) && tied)
                note.startShift = static_cast<int16_t>(note.startShift + score.Random(library ? 18 : 30));
            continue;
        }
        if (note.noteFlags & kFermataHold) {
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
            if (!NextEntryIsGrace(score, i)) {
                if (note.lengthPercent > 100)
                    note.stopShift = static_cast<int16_t>(-16 - (note.lengthPercent - 100) * note.duration / 100);
            } else {
                stop(-std::max(ms(150), score.hostPrefValue * 3 / 2));
            }
        } else if ((!(note.noteFlags & kGenerated) || (note.noteFlags & kSlurEnd)) &&
                   (settings.interpretFlags & kInterpretSlurs)) {
            const bool slurred = ((note.noteFlags & kSlurred) || ((note.noteFlags & kSlurEnd) && shortened)) &&
                                 !(note.noteFlags & kGenerated);
            if (slurred || ((note.noteFlags & kAccentless) && !shortened)) {
                if (!shortened || note.lengthPercent < 1) {
                    if (!sustaining && !organKind)
                        stop(static_cast<int32_t>(note.duration * (note.duration < kShortNote ? 0.12 : 0.04)));
                    else
                        stop(legatoRule ? 16 : ms(28));
                } else {
                    stop((57 - note.lengthPercent) * note.duration / 100);
                }
            }
            if ((note.noteFlags & kSlurEnd) && !(note.noteFlags & kGenerated) && settings.swing == 0 && !shortened)
                stop(-std::min(static_cast<int32_t>(note.duration / 7.5), ms(22)));
            if (!(note.noteFlags & kNoCut) && !shortened) {
                if (sustaining || organKind)
                    stop(-std::min(static_cast<int32_t>(note.duration / 4.5), ms(33)));
                else if (note.duration < kShortNote)
                    stop(-static_cast<int32_t>(note.duration * 0.06));
            }
        } else if ((note.noteFlags & kGenerated) && !(note.noteFlags & kSlurEnd)) {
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
