#pragma once
// The order in which a performance visits the measures: after each measure, the next one through the score's
// repeats. The repeat items of every measure (forward repeats, repeat endings with their pass numbers, backward
// repeats, text repeats) are read into a sorted list of records with pass counters; each arrival at an item counts
// a pass, and the item's action and pass numbers decide whether the performance jumps to its target.

#include <cstdint>
#include <memory>

// The document's repeat pass options: whether passes are counted, and the most passes of any one item before the
// performance ends (0: no limit).
struct RepeatPassOptions {
    bool countPasses = true;
    int16_t maximumPasses = 0;
};
RepeatPassOptions GetRepeatPassOptions();
void SetRepeatPassOptions(const RepeatPassOptions& options);

// The most times a performance plays one measure: a measure due once more ends the piece.
inline constexpr int16_t kMostPlaysOfAMeasure = 1000;

// Reads the repeats of the document, resolves their automatic targets and clears the pass counters; the
// performance starts at the measure. Without repeats every measure is followed by the next one.
void RebuildRepeatOrder(int16_t start = 1, bool repeats = true);
// The measure that plays after m, 0 at the end of the piece; finished is set when the pass maximum (or the most
// plays of a measure) ended it.
int16_t NextMeasure(int16_t m, bool* finished = nullptr);
// The pass in which the measure is being played: 1 the first time.
int16_t CurrentPassOf(int16_t measure);
// How often the measure plays in a performance of the whole piece through its repeats (at least 1); the order of a
// performance under way is left alone.
int16_t CountMeasurePasses(int16_t measure);

// A repeat order walked apart from the performance's (the view follower walks behind the generation): the same
// records and counters, kept in an object of its own.
class RepeatOrderWalker {
public:
    RepeatOrderWalker();
    ~RepeatOrderWalker();
    RepeatOrderWalker(const RepeatOrderWalker&) = delete;
    RepeatOrderWalker& operator=(const RepeatOrderWalker&) = delete;
    // Rebuilt from the score and advanced to the measure's pass (1: the first time it plays).
    void Rebuild(int16_t start, int16_t pass, bool repeats);
    int16_t Next(int16_t m);
    int16_t PassOf(int16_t measure);

    struct State;

private:
    std::unique_ptr<State> state;
};
