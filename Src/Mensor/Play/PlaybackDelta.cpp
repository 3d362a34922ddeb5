/*
 * Turns articulation playback definitions into changes of the per-note start, end and velocity
 * adjustments. ApplyArticulationPlayback loads the entry's definitions, makes a PlaybackDelta of
 * each and applies them in turn to the same notes, so each works on what the ones before it left.
 * Within one delta the end is changed before the start, and a percentage start is measured from
 * the new end.
 */
#include "Mensor/Play/PlaybackDelta.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/StandardArticulations.h"
#include "Mensor/Play/HeldNotes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWhole = 100;

int16_t Percent(int32_t value, int16_t percent) {
    return static_cast<int16_t>(std::lround(static_cast<double>(value) * percent / kWhole));
}

// The value of note i of n: the last note gets the last value, each note before it one step less.
int16_t Graduated(const int16_t (&pair)[2], bool graduate, int i, int n) {
    if (!graduate)
        return pair[0];
    // The division truncates and the remainder falls on the first note: {0, 100} over three notes
    // has step 33 and gives 34, 67, 100. A single note gets pair[1]. n must be above zero, which
    // the caller's range test ensures.
    const int step = (pair[1] - pair[0]) / n;
    return static_cast<int16_t>(pair[1] - step * (n - 1) + step * i);
}

} // namespace

void ApplyPlaybackDelta(const PlaybackDelta& delta, PLAYDELTA* notes, int from, int to, int32_t duration) {
    if (!(delta.flags & PlaybackDelta::kEnabled) || from >= to)
        return;
    const int n = to - from;
    // One flag serves all three pairs; a pair with equal values has step 0 and stays constant.
    const bool graduate =
        delta.start[0] != delta.start[1] || delta.end[0] != delta.end[1] || delta.velocity[0] != delta.velocity[1];
    for (int i = 0; i < n; ++i) {
        PLAYDELTA& note = notes[from + i];
        // Percentages are kept as offsets from 100: an offset of 10 with a velocity of 50 becomes
        // 110 * 50% - 100 = -45.
        const int16_t velocity = Graduated(delta.velocity, graduate, i, n);
        if (!(delta.flags & PlaybackDelta::kVelocityPercent))
            note.velocityOffset = static_cast<int16_t>(note.velocityOffset + velocity);
        else if (velocity != kWhole)
            note.velocityPercentOffset =
                static_cast<int16_t>(Percent(note.velocityPercentOffset + kWhole, velocity) - kWhole);
        const int16_t end = Graduated(delta.end, graduate, i, n);
        if (delta.flags & PlaybackDelta::kEndPercent) {
            // The sounding length is scaled from a fixed start: duration 1024, no offsets and 50
            // percent give an end offset of -512.
            const int32_t length = std::max(0, duration + note.endOffset - note.startOffset);
            note.endOffset = static_cast<int16_t>(note.startOffset + Percent(length, end) - duration);
        } else {
            note.endOffset = static_cast<int16_t>(note.endOffset + end);
        }
        const int16_t start = Graduated(delta.start, graduate, i, n);
        if (delta.flags & PlaybackDelta::kStartPercent) {
            // Here the end stays fixed and the start moves. Continuing with the end offset of
            // -512, the length is 512, and 50 percent puts the start at 256.
            const int32_t length = std::max(0, note.endOffset + duration - note.startOffset);
            note.startOffset = static_cast<int16_t>(note.endOffset + duration - Percent(length, start));
        } else {
            note.startOffset = static_cast<int16_t>(note.startOffset + start);
        }
    }
}

void ApplyArticulationPlayback(int32_t entry, int noteCount, int32_t duration, PLAYDELTA* notes) {
    std::vector<ArticDef> definitions;
    ArticAssign assign;
    int16_t count = 0;
    // The loop ends at the first assignment that does not load; a definition that does not load is
    // only skipped.
    for (int a = 0; LoadArticulationAssign(assign, entry, a, &count) && a < count; ++a)
        if (ArticDef definition; definition.Load(assign.def))
            definitions.push_back(definition);
    // A tenuto over a shortening mark (a portato, a staccato under a tenuto) sounds halfway between the shortened
    // length and the whole one.
    const bool tenuto = std::any_of(definitions.begin(), definitions.end(), [](const ArticDef& definition) {
        const StandardArticulation* known = FindStandardArticulation(definition);
        return known && known->character == kTenutoCharacter;
    });
    for (const ArticDef& definition : definitions) {
        PlaybackDelta delta;
        // The flags are taken bit for bit, so the PlaybackDelta constants must match the bits of
        // flags2.
        delta.flags = definition.flags2;
        const int16_t* values = definition.placement19to24;
        // Bottom note first: {startBotNote, startTopNote}, then duration and amplitude alike.
        delta.start[0] = values[ArticDef::kStartBotNote];
        delta.start[1] = values[ArticDef::kStartTopNote];
        delta.end[0] = values[ArticDef::kDurBotNote];
        delta.end[1] = values[ArticDef::kDurTopNote];
        delta.velocity[0] = values[ArticDef::kAmpBotNote];
        delta.velocity[1] = values[ArticDef::kAmpTopNote];
        // A held note keeps its written length: the time stops around it (QueueHeldNotes).
        if (HeldLengthPercent(definition) > 0)
            delta.end[0] = delta.end[1] = kWhole;
        // An end of 50 becomes 75; values of 100 or more stay.
        if (tenuto && (delta.flags & PlaybackDelta::kEndPercent))
            for (int16_t& end : delta.end)
                end = end < kWhole ? static_cast<int16_t>((end + kWhole) / 2) : end;
        ApplyPlaybackDelta(delta, notes, 0, noteCount, duration);
    }
}
