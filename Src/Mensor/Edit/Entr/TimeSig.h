#pragma once
// A time signature as a value (beats of a beat duration, or composite-meter ids) and the measure arithmetic of
// the whole program: measure length, beats, where each beat starts, its divisions, the written fraction and the
// tempo conversions.

#include "Mensor/Util/Durations.h"

#include <cstdint>

struct TimeSig {
    static constexpr uint16_t kCompositeBeats = 0x80;
    static constexpr uint16_t kCompositeBeat = 0x40;
    static constexpr uint16_t kAbbreviated = 0x02;
    static constexpr uint16_t kStyleMask = 0x0300;
    static constexpr int kStyleShift = 8;
    // The display styles: the numerator alone, or the numerator over a note of the beat.
    static constexpr int kStyleSingleNumber = 1, kStyleNoteBeat = 2;
    static constexpr int16_t kPlainBeats = 4;
    static constexpr int16_t kPlainBeat = QUARTER;

    int16_t beats = kPlainBeats;
    int16_t beatDuration = kPlainBeat;
    uint16_t flags = 0;

    TimeSig() = default;
    // A preset of the time-signature choices (above 16: the default 4/4); presets 8, 9, 11 and 12 store a new
    // composite numerator.
    explicit TimeSig(int preset);
    static TimeSig MakeDefault() { return TimeSig(); }
    // The same presets without composite grouping, abbreviated as the preset says whatever the options.
    void SetPresetSimple(int preset);
    void Set(int16_t beats, int16_t beatDuration, bool compositeBeats, bool compositeBeat);
    void SetDisplay(int16_t beats, int16_t beatDuration, bool compositeBeats, bool compositeBeat, bool abbreviated,
                    int style);
    // Abbreviated exactly when a plain 4/4 (2/2) meets the document's common-time (cut-time) option.
    bool Normalize();

    // The measure's own time signature; all zero when the measure does not load.
    void SetFromMeasure(int16_t measure) { LoadFromMeasure(measure); }
    bool LoadFromMeasure(int16_t measure);

    // This value becomes source, with copies of its composite records under new ids.
    void DuplicateCompositeRecords(const TimeSig& source);
    // Deletes the composite records; each composite number becomes 4 beats or QUARTER.
    void DeleteCompositeRecords();

    // Flags 0xC2 and the values (composite meters element by element).
    bool Equals(const TimeSig& other) const;
    bool Differs(const TimeSig& other) const { return !Equals(other); }
    bool UsesCompositeRecords() const { return (flags & (kCompositeBeats | kCompositeBeat)) != 0; }

    // Beats numbered from 0; durations in MDUR.
    int32_t GetMeasureDuration() const;
    int32_t GetDuration() const { return GetMeasureDuration(); }
    int16_t CountBeats() const;
    int32_t GetBeatDuration(int n) const;
    // The composite group that beat n belongs to (0 for a plain meter, -1 past the last beat).
    int GetBeatGroup(int n) const;
    // Where beat n starts.
    int32_t GetBeatsDuration(int n) const;
    // Where beat number `beat` (1 = the downbeat) starts.
    int64_t GetBeatStart(int beat) const { return GetBeatsDuration(beat - 1); }
    int16_t GetBeatAtPosition(int32_t position) const;
    int16_t GetBeatDivisionCount(int n) const;
    // The first k of the count divisions of beat n.
    int32_t GetBeatDivisionsDuration(int n, int k, int count) const;
    int16_t GetDivisionAtPosition(int n, int32_t offset) const;
    // Plain values only: 2 x DOTTED_QUARTER is 6/8.
    bool GetWrittenFraction(int32_t& numerator, int32_t& denominator) const;
    // The note value a duration shows (4 for a quarter, 0 for none) and the numerator multiplier of its dots.
    static int32_t DurationToNoteValue(int32_t duration, int32_t& dotFactor);
    // The note value of an undotted duration: 1 for a whole note or longer, 4 for a quarter; 0 for none.
    static int32_t PlainNoteValue(int32_t duration);
    bool IsCompound() const;
    // Tempo in hundredths of beats per minute to 16.16 MDUR per driver tick, and back.
    int32_t TempoToRate(int32_t bpmTimes100) const;
    int32_t RateToTempo(int32_t rate) const;

    friend bool operator==(const TimeSig& a, const TimeSig& b) {
        return a.beats == b.beats && a.beatDuration == b.beatDuration && a.flags == b.flags;
    }
};

// The MIDI driver's ticks per second that the tempo conversions use (read from the driver at start-up).
void SetTimeSigTickResolution(int32_t ticksPerSecond);
int32_t GetTimeSigTickResolution();
