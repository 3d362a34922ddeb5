#include "RandomEdits.h"

#include "support/CleanState.h"

namespace {

constexpr uint32_t kSequences = 3000;
constexpr int kLength = 40;

class RandomUndoTest : public CleanStateTest {};

// Every position of many random sequences of changes, edits, cancels, undo and redo: each undo and redo gives
// back exactly the stores recorded at the position it reaches, and one change made outside an edit is one step.
TEST_F(RandomUndoTest, EveryUndoPositionOfRandomEditSequencesComesBackExactly) {
    for (uint32_t seed = 1; seed <= kSequences; ++seed) {
        EditSequence steps = MakeEditSequence(seed, kLength);
        EditRunResult result = RunEditSequence(steps);
        if (result.failed) {
            EditSequence shortest = ShrinkEditSequence(steps);
            EditRunResult again = RunEditSequence(shortest);
            FAIL() << "seed " << seed << ", step " << result.at + 1 << ": " << result.message
                   << "\nshortest failing sequence (" << again.message << "):\n"
                   << DescribeEditSequence(shortest);
        }
    }
}

} // namespace
