/*
 * Moves the harmony voices of each chord smoothly from the chord before it. LeadVoices starts from
 * the pitches already in the output slots, tries the combinations of nearby chord tones and writes
 * back the one with the lowest score. The score adds parallels, chord tones left out, motion and
 * distance from the original register. The caller's LastVoicing carries the pitches from one call
 * to the next, so chords have to be passed in playing order. KeepsPartWriting tells from a
 * harmony's name whether it belongs to a vocal style.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/PartWriting.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

namespace harm {
namespace {

// Beyond an octave from where the table puts a voice each semitone weighs as much as a few of motion.
constexpr int kFarthestFromTable = 12;
constexpr int kRegisterWeight = 4;
constexpr int kOctave = 12;
constexpr int kPitchClasses = 12;
constexpr int kPerfectFifth = 7;
constexpr int kParallelWeight = 1000;
constexpr int kMissingToneWeight = 300;
// The search grows with the product of the voices' choices. A voice beyond this number keeps the
// pitch it came with but is still remembered.
constexpr size_t kMostVoices = 8;

// True for unisons, octaves and fifths, compound ones included: 19 semitones leave 7. A fourth
// leaves 5 and does not count.
bool Perfect(int a, int b) {
    const int interval = std::abs(a - b) % kPitchClasses;
    return interval == 0 || interval == kPerfectFifth;
}

int Span(const std::vector<int>& pitches) {
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    return *high - *low;
}

// Takes a copy because it sorts. Only pitches exactly one semitone apart count, not a ninth of 13.
bool HasSemitone(std::vector<int> pitches) {
    std::sort(pitches.begin(), pitches.end());
    return std::adjacent_find(pitches.begin(), pitches.end(), [](int a, int b) { return b - a == 1; }) != pitches.end();
}

// The slot points into the caller's output array, and a last pitch of 0 means the voice has no
// history.
struct Voice {
    SlotNote* slot = nullptr;
    int last = 0;
    int table = 0;
    std::vector<int> candidates;
};

} // namespace

// The match is case-sensitive and finds parts of words, hence the two spellings of each.
bool KeepsPartWriting(const THarmony& harmony) {
    const std::string name = harmony.Name();
    for (const char* word : {"Choir", "Vocal", "Barbershop", "Chorale", "choir", "vocal", "barbershop", "chorale"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

// Counts pairs that keep the same perfect interval while moving the same way: 60 and 67 going to
// 62 and 69 is one. A pitch of 0 means no note and drops the pair, as does a first voice that
// stays put.
int CountParallels(const int* before, const int* after, int voices) {
    int parallels = 0;
    for (int a = 0; a < voices; ++a)
        for (int b = a + 1; b < voices; ++b) {
            const int p0 = before[a], q0 = before[b], p1 = after[a], q1 = after[b];
            if (!p0 || !q0 || !p1 || !q1 || p0 == p1 || !Perfect(p0, q0) ||
                std::abs(p0 - q0) % kPitchClasses != std::abs(p1 - q1) % kPitchClasses)
                continue;
            parallels += (p1 > p0) == (q1 > q0);
        }
    return parallels;
}

void LeadVoices(SlotNote (&output)[kOutputSlots], int melodyTag, LastVoicing& last) {
    int melody = 0, melodyLast = 0;
    std::vector<Voice> voices;
    uint16_t classes = 0;
    for (SlotNote& slot : output) {
        if (!slot.status || slot.tag >= kVoiceTags)
            continue;
        // One bit for each pitch class of the chord, the melody's included.
        classes = static_cast<uint16_t>(classes | 1u << (slot.note % kPitchClasses));
        if (slot.tag == melodyTag) {
            melody = slot.note;
            melodyLast = last[slot.tag];
        } else if (voices.size() < kMostVoices) {
            voices.push_back(Voice{&slot, last[slot.tag], slot.note, {}});
        }
    }
    const auto remember = [&] {
        for (const SlotNote& slot : output)
            if (slot.status && slot.tag < kVoiceTags)
                last[slot.tag] = slot.note;
    };
    // Without a previous pitch for the melody and every voice there is nothing to lead from, so
    // the voicing stands as it came and becomes the starting point for the next chord.
    const bool led = melody != 0 && melodyLast != 0 && !voices.empty() &&
                     std::all_of(voices.begin(), voices.end(), [](const Voice& v) { return v.last != 0; });
    if (!led) {
        remember();
        return;
    }
    const size_t n = voices.size();
    // A close voicing stays close: within an octave and without a semitone between neighbouring voices.
    std::vector<int> table{melody};
    for (const Voice& v : voices)
        table.push_back(v.table);
    const bool close = Span(table) <= kOctave && !HasSemitone(table);
    std::vector<int> before(n + 1), now(n + 1), best;
    // Index 0 is the melody and voice i sits at i + 1 in both arrays.
    before[0] = melodyLast;
    now[0] = melody;
    for (size_t i = 0; i < n; ++i)
        before[i + 1] = voices[i].last;
    int bestScore = 0;
    // Each voice's choices: the chord's tones within a fifth of its last pitch, on its side of the melody; within an
    // octave where no voicing fits that.
    for (const int step : {kPerfectFifth, kOctave}) {
        for (Voice& v : voices) {
            v.candidates.clear();
            // Starting at 1 keeps 0 free to mean no pitch.
            for (int x = std::max(1, v.last - step); x <= std::min(127, v.last + step); ++x)
                if ((classes >> (x % kPitchClasses) & 1) && x != melody && (x < melody) == (v.table < melody))
                    v.candidates.push_back(x);
            // Each voice needs at least one choice, or the enumeration below would index an empty
            // list.
            if (v.candidates.empty())
                v.candidates.push_back(v.table);
        }
        std::vector<size_t> pick(n, 0);
        for (;;) {
            uint16_t covered = static_cast<uint16_t>(1u << (melody % kPitchClasses));
            bool fits = true;
            for (size_t i = 0; i < n && fits; ++i) {
                now[i + 1] = voices[i].candidates[pick[i]];
                covered = static_cast<uint16_t>(covered | 1u << (now[i + 1] % kPitchClasses));
                // None crossing another (or the melody); two voices may meet on one pitch, never on the melody's.
                for (size_t j = 0; j <= i && fits; ++j)
                    fits = (j != 0 || now[i + 1] != now[0]) && (now[i + 1] == now[j] || before[i + 1] == before[j] ||
                                                                (before[i + 1] > before[j]) == (now[i + 1] > now[j]));
            }
            if (fits && close)
                fits = Span(now) <= kOctave && !HasSemitone(now);
            // With one chord tone missing, 5 semitones of motion in all and one voice 14 semitones
            // from its table pitch, the score is 300 + 5 + 4 * (14 - 12) = 313.
            if (fits) {
                // A parallel weighs more than a tone of the chord left out, which weighs more than any motion.
                int score = kParallelWeight * CountParallels(before.data(), now.data(), static_cast<int>(n + 1)) +
                            kMissingToneWeight * std::popcount(static_cast<uint16_t>(classes & ~covered));
                // The smallest motion, in the register the table gives each voice.
                for (size_t i = 1; i <= n; ++i)
                    score += std::abs(now[i] - before[i]) +
                             kRegisterWeight * std::max(0, std::abs(now[i] - voices[i - 1].table) - kFarthestFromTable);
                // On equal scores the combination found first stays.
                if (best.empty() || score < bestScore) {
                    best = now;
                    bestScore = score;
                }
            }
            // Counts through the combinations like an odometer with the first voice fastest: a
            // voice that runs out of choices returns to its first and the next one advances. When
            // the last voice runs out, all have been tried.
            size_t k = 0;
            while (k < n && ++pick[k] == voices[k].candidates.size())
                pick[k++] = 0;
            if (k == n)
                break;
        }
        // A score below the weight of one parallel proves there is none, so the wider search is
        // skipped. Otherwise the octave pass runs and replaces the result only with a better
        // score.
        if (!best.empty() && bestScore < kParallelWeight)
            break;
    }
    // If no combination fitted in either pass, the slots keep their original pitches.
    if (!best.empty())
        for (size_t i = 0; i < n; ++i)
            voices[i].slot->note = static_cast<uint8_t>(best[i + 1]);
    remember();
}

} // namespace harm
