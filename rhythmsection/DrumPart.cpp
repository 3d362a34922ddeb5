/*
 * Writes the drum part by laying library patterns end to end, four measures at a time and then
 * shorter ones for the rest. The patterns hold only hits, so PlayPattern queues a note-off for
 * each one and writes it once the next hit is no earlier. The shared drumRun carries buffer,
 * position and queue, and GenerateDrums must reset it before anything plays.
 */
#include "rhythmsection/DrumPart.h"

#include "rhythmsection/MidiFileWriter.h"
#include "rhythmsection/PartPatterns.h"
#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"

#include <algorithm>
#include <string>

namespace rhythm {

namespace {

// The keys the style library's drum patterns use, in the order of the kit's entries.
constexpr uint8_t kPatternKeys[kDrumKitEntries] = {45, 48, 52, 40, 38, 46, 44, 49, 54, 84};

struct DrumRun {
    EventBuffer* buffer = nullptr;
    size_t position = 0;
    TNoteOffQueue queue;
};

DrumRun drumRun;

void WriteNoteOff(int32_t time, uint8_t key) {
    const uint8_t silent = 0;
    PutEventRecord(*drumRun.buffer, drumRun.position, time, kNoteOff, &key, &silent);
}

// Writes the note-offs that are due by time (all of them when time is kEndTime).
void WriteDueNoteOffs(int32_t time) {
    int32_t at = 0;
    uint8_t key = 0;
    // Take comes last because it removes the entry; a note-off not yet due must stay queued.
    while (!drumRun.queue.Empty() && drumRun.queue.OldestTime() <= time && drumRun.queue.Take(at, key))
        WriteNoteOff(at, key);
}

bool PlayPattern(const Pattern& pattern, int start) {
    if (!pattern)
        return true;
    const GeneratorState& g = Generator();
    // The division drops an incomplete hit at the end of the pattern.
    const size_t hits = pattern.size / kDrumHitBytes;
    for (size_t i = 0; i < hits; ++i) {
        const uint8_t* hit = pattern.bytes + i * kDrumHitBytes;
        const int32_t time = PartTime(GetBigEndianTime(hit, 0), start);
        const uint8_t key = MapDrumKey(hit[4]);
        const uint8_t velocity = ScaleVelocity(hit[5], g.DrumVelocityScale);
        PutEventRecord(*drumRun.buffer, drumRun.position, time, kNoteOn, &key, &velocity);
        // A full queue gives up its oldest note-off first: no drum note is left sounding.
        if (drumRun.queue.Full()) {
            // Add refuses a full queue and its result is not checked below, so a slot must be
            // freed first.
            int32_t at = 0;
            uint8_t oldest = 0;
            drumRun.queue.Take(at, oldest);
            WriteNoteOff(at, oldest);
        }
        drumRun.queue.Add(PartTime(time, 1, kDrumNoteLength), key);
        // A note-off at the very time of the next hit is written before it, so it cannot cut a
        // repeat of the same key. After the last hit kEndTime empties the queue, and nothing
        // carries over into the next pattern.
        const int32_t next =
            i + 1 < hits ? PartTime(GetBigEndianTime(pattern.bytes + (i + 1) * kDrumHitBytes, 0), start) : kEndTime;
        WriteDueNoteOffs(next);
        if (!CheckCapacity(*drumRun.buffer, drumRun.position))
            return false;
    }
    return true;
}

bool PlayOne(int digit, int start, bool reseed) {
    if (reseed)
        RandomizeSeed();
    // The digit is the pattern's length in measures: 4 at medium speed gives "drm4".
    const std::string type = std::string("dr") + DrumSpeedClass() + static_cast<char>('0' + digit);
    return PlayPattern(PickPattern(type), start);
}

} // namespace

bool TNoteOffQueue::Add(int32_t time, uint8_t key) {
    if (Full())
        return false;
    times_[tail_] = time;
    keys_[tail_] = key;
    tail_ = (tail_ + 1) % kNoteOffSlots;
    return true;
}

bool TNoteOffQueue::Take(int32_t& time, uint8_t& key) {
    if (Empty())
        return false;
    time = times_[head_];
    key = keys_[head_];
    head_ = (head_ + 1) % kNoteOffSlots;
    return true;
}

uint8_t MapDrumKey(uint8_t key) {
    const GeneratorState& g = Generator();
    // The position in kPatternKeys selects the kit entry: 38 is at index 4 and becomes
    // DrumKitMap[4]. Unlisted keys pass unchanged.
    for (int i = 0; i < kDrumKitEntries; ++i)
        if (kPatternKeys[i] == key)
            return g.DrumKitMap[static_cast<size_t>(i)];
    return key;
}

char DrumSpeedClass() {
    const GeneratorState& g = Generator();
    const uint16_t fast = g.AltFeel ? kAltFastLimit : kDrumFastLimit;
    const uint16_t slow = g.AltFeel ? kAltDrumSlowLimit : kDrumSlowLimit;
    // Both limits belong to the outer classes: a tempo equal to fast is 'f', one equal to slow is
    // 's'.
    return g.StyleTempo >= fast ? 'f' : g.StyleTempo > slow ? 'm' : 's';
}

bool GenerateDrums(EventBuffer& buffer, int measures) {
    SelectStyleModule(0);
    LockBuffer(buffer);
    drumRun = DrumRun{&buffer, 0, {}};
    // For 11 measures q is 2 and r is 3: four-measure patterns start at 1 and 5, a single one at 9
    // and a pair at 10. Zero measures leave just the end of the part.
    const int q = measures / 4, r = measures % 4;
    RandomizeSeed();
    bool ok = true;
    for (int k = 1; k <= q && ok; ++k)
        ok = PlayOne(4, 4 * k - 3, false);
    if (ok && r == 1)
        ok = PlayOne(1, 4 * q + 1, true);
    if (ok && r == 2)
        ok = PlayOne(2, 4 * q + 1, true);
    if (ok && r == 3)
        ok = PlayOne(1, 4 * q + 1, true) && PlayOne(2, 4 * q + 2, true);
    if (!ok)
        return false;
    EndPart(buffer, drumRun.position);
    UnlockBuffer(buffer);
    return !Generator().GenerationFailed;
}

} // namespace rhythm
