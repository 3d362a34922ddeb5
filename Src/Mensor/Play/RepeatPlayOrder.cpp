/*
 * Works out which measure sounds after the one just played, following backward repeats, text
 * repeats and endings. RebuildRepeatOrder has to run first: it gathers the repeat items into
 * sorted records, resolves their automatic targets and counts the start measure as played.
 * NextMeasure then takes one step at a time, and because a step advances pass and play counters,
 * asking twice is not the same as asking once. All of this works on one file-wide order; a
 * RepeatOrderWalker swaps its own order in for the length of a call, so it can look ahead without
 * disturbing the performance. The pass options are not swapped and apply to both.
 */
#include "Mensor/Play/RepeatPlayOrder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Where a repeat item jumps to (its flag word's mode bits): automatic targets are resolved from the forward repeats
// and backward repeats around it; a text repeat may name another text repeat's definition or be inactive.
namespace TargetKind {
constexpr int Automatic = 0;
constexpr int Relative = 2;
constexpr int TextRepeat = 3;
constexpr int Stop = 4;
constexpr int Inactive = 5;
} // namespace TargetKind

// What an item does on a pass (flag bits 10-11).
namespace PassAction {
constexpr int Always = 0;
constexpr int OnPass = 1;
constexpr int BelowPass = 2;
} // namespace PassAction

// Despite the name this also acts without a jump: an OnPass item clears its count when it jumps, a
// BelowPass item when it stops jumping. Either way the item starts again from pass 1 the next time
// the music arrives.
constexpr uint16_t kResetAfterJump = 0x0004;
// Looked at while passes are not being counted: an item with this bit then jumps on each arrival,
// and one without it is passed over.
constexpr uint16_t kJumpWhenNotCounting = 0x2000;
constexpr uint16_t kActionMask = RepeatBack::kPassConditionMask;
constexpr int kActionShift = RepeatBack::kPassConditionShift;
// A jump target that ends the piece.
constexpr int32_t kEndOfPiece = -1;

// Two bits can also give 3, which has no constant; the switches on the action let it fall to their
// default, where nothing jumps.
int ActionOf(uint16_t flags) {
    return (flags & kActionMask) >> kActionShift;
}

// One repeat item of a measure with its pass counters; the forward-repeat record carries no item.
struct RepeatPlayRecord {
    int16_t measure = 0;
    int16_t kind = 0;
    int16_t index = 0;
    // Arrivals since the last reset; this is the number compared with the item's passes.
    int16_t passCount = 0;
    // Arrivals since the rebuild. kResetAfterJump leaves it alone, so the pass maximum still takes
    // hold for an item whose passCount keeps going back to 0.
    int16_t totalPasses = 0;
    // An ending's resolved automatic target: the measure after its section's backward repeat (0: none).
    int16_t target = 0;
    std::optional<RepeatEndingStart> ending;
    std::optional<RepeatBack> back;
    std::optional<TextRepeatAssign> text;
    // The passes on which the item acts.
    std::vector<int16_t> passes;
};

// The order of items within one measure, which FixTargets depends on: a forward repeat sorts
// before a backward repeat of the same measure, so a one-measure repeat finds its own start, and
// an ending sorts before the backward repeat that closes it.
int KindRank(int16_t kind) {
    switch (kind) {
    case OtherTag::MeasureSpec:
        return 1;
    case OtherTag::RepeatEndingStart:
        return 2;
    case OtherTag::RepeatBack:
        return 3;
    case OtherTag::TextRepeatAssign:
        return 4;
    case OtherTag::MeasureExpression:
        return 5;
    default:
        return 0;
    }
}

auto KeyOf(const RepeatPlayRecord& r) {
    return std::make_tuple(r.measure, KindRank(r.kind), r.index);
}

// Everything that changes while the order is walked is held in this one value, so a rebuild can
// replace it whole and a walker can exchange it with a swap.
struct RepeatPlayState {
    std::vector<RepeatPlayRecord> records;
    // Measure -> the times it has been played.
    std::vector<int16_t> playCounts;
    // Taken at the rebuild; measures added or deleted later are not seen until the next one.
    int16_t measureCount = 0;
    bool repeats = true;
};

RepeatPlayState repeatState;
RepeatPassOptions passOptions;
const GlobalReset orderReset([] {
    repeatState = RepeatPlayState{};
    passOptions = RepeatPassOptions{};
});

// The first record of the kind at the measure, or where it would be.
std::vector<RepeatPlayRecord>::iterator LowerBound(int16_t kind, int16_t measure) {
    RepeatPlayRecord key;
    key.kind = kind;
    key.measure = measure;
    return std::lower_bound(repeatState.records.begin(), repeatState.records.end(), KeyOf(key),
                            [](const RepeatPlayRecord& r, const auto& k) { return KeyOf(r) < k; });
}

RepeatPlayRecord* FindRepeatRecord(int16_t kind, int16_t measure) {
    const auto it = LowerBound(kind, measure);
    return it != repeatState.records.end() && it->measure == measure && it->kind == kind ? &*it : nullptr;
}

bool Holds(const std::vector<int16_t>& passes, int16_t pass) {
    return std::find(passes.begin(), passes.end(), pass) != passes.end();
}

// An item becomes a record when the measure's flag is set and its data loads; if either is
// missing, the measure plays as if it had no such item. The records hold copies, so targets
// resolved later stay out of the document.
void BuildRepeatRecords() {
    repeatState.records.clear();
    for (int16_t m = 1; m <= repeatState.measureCount; ++m) {
        const MSPEC spec(m);
        const auto measure = static_cast<uint16_t>(m);
        RepeatPlayRecord record;
        record.measure = m;
        if (spec.meflag & MeasureFlag::ForwardRepeat) {
            // Holds nothing but its place: FixTargets looks for it as the start or the limit of a
            // section.
            RepeatPlayRecord forward = record;
            forward.kind = OtherTag::MeasureSpec;
            repeatState.records.push_back(forward);
        }
        if (RepeatEndingStart ending; (spec.meflag & MeasureRepeatFlag::Ending) && ending.Load(measure)) {
            RepeatPlayRecord r = record;
            r.kind = OtherTag::RepeatEndingStart;
            r.ending = ending;
            r.passes = RepeatEndingStart::LoadPassNumbers(measure);
            repeatState.records.push_back(std::move(r));
        }
        if (RepeatBack back; (spec.meflag & MeasureFlag::BackwardRepeat) && back.Load(measure)) {
            RepeatPlayRecord r = record;
            r.kind = OtherTag::RepeatBack;
            r.back = back;
            repeatState.records.push_back(std::move(r));
        }
        if (!(spec.meflag & MeasureRepeatFlag::TextRepeats))
            continue;
        const int count = TextRepeatAssign::Count(measure);
        for (int16_t index = 0; index < count; ++index) {
            TextRepeatAssign text;
            if (!text.Load(measure, index))
                continue;
            RepeatPlayRecord r = record;
            r.kind = OtherTag::TextRepeatAssign;
            // Keeps the stored index even when an earlier one failed to load, so the text repeats
            // stay in their document order.
            r.index = index;
            if (text.Flags() & TextRepeatAssign::kUsesDefinitionPasses)
                r.passes = TextRepeatDef::LoadPassNumbers(text.repnum());
            r.text = text;
            repeatState.records.push_back(std::move(r));
        }
    }
    // LowerBound searches by halves and needs exactly this key order.
    std::sort(repeatState.records.begin(), repeatState.records.end(),
              [](const auto& a, const auto& b) { return KeyOf(a) < KeyOf(b); });
}

// Backward repeats jump back to the nearest forward repeat at or before them (measure 1 when none); an ending leads
// on to the measure after the first backward repeat at or after it, unless another forward repeat comes first.
void FixTargets() {
    auto& records = repeatState.records;
    for (size_t i = 0; i < records.size(); ++i) {
        RepeatPlayRecord& r = records[i];
        if (r.back && r.back->GetMode() == TargetKind::Automatic) {
            int16_t target = 1;
            // Counts down from i to 0 inclusive; the test comes before the decrement because an
            // unsigned index cannot go below 0. With forward repeats at 1 and 5, a backward repeat
            // at 8 gets 5.
            for (size_t j = i + 1; j-- > 0;)
                if (records[j].kind == OtherTag::MeasureSpec) {
                    target = records[j].measure;
                    break;
                }
            r.back->target() = target;
        }
        if (r.ending && r.ending->GetMode() == TargetKind::Automatic) {
            r.target = 0;
            // With an ending at 5 and a backward repeat at 6 the target is 7. If a forward repeat
            // at 6 or later sorts first, the target stays 0 and EnterEnding falls back to other
            // ways on.
            for (size_t j = i + 1; j < records.size(); ++j) {
                if (records[j].kind == OtherTag::MeasureSpec && records[j].measure > r.measure)
                    break;
                if (records[j].kind == OtherTag::RepeatBack) {
                    r.target = static_cast<int16_t>(records[j].measure + 1);
                    break;
                }
            }
        }
    }
}

// One more arrival at the item: its pass number, -1 when the pass maximum is reached.
int16_t CountPass(RepeatPlayRecord& r) {
    ++r.passCount;
    ++r.totalPasses;
    // A maximum of 0 means no limit. With a maximum of 3, arrivals 1 and 2 return their pass and
    // the third returns -1.
    return passOptions.maximumPasses != 0 && r.totalPasses >= passOptions.maximumPasses ? int16_t{-1} : r.passCount;
}

// The measure of the first text repeat shown with the definition; 0 when there is none.
int32_t MeasureOfTextRepeat(int16_t definition) {
    for (const RepeatPlayRecord& r : repeatState.records)
        if (r.text && r.text->repnum() == definition)
            return r.measure;
    return 0;
}

// Without pending the target means nothing. With it, kEndOfPiece ends the piece and 0 means there
// is no place to go, so the next measure plays.
struct Jump {
    bool pending = false;
    int32_t target = 0;
};

// The backward repeat at the end of m, when it has its item.
void BackwardRepeatJump(int16_t m, Jump& jump, bool& finished) {
    RepeatPlayRecord* r = FindRepeatRecord(OtherTag::RepeatBack, m);
    if (!r || !r->back)
        return;
    RepeatBack& back = *r->back;
    const uint16_t flags = back.Flags();
    bool jumps = false;
    if (passOptions.countPasses) {
        const int16_t pass = CountPass(*r);
        if (pass < 0) {
            // No jump is left pending here, so NextWithRepeats answers m + 1 along with finished;
            // the branch for uncounted passes below sets an end-of-piece jump instead.
            finished = true;
            return;
        }
        switch (ActionOf(flags)) {
        case PassAction::Always:
            jumps = true;
            break;
        case PassAction::OnPass:
            jumps = pass == back.actuate();
            if (jumps && (flags & kResetAfterJump))
                r->passCount = 0;
            break;
        case PassAction::BelowPass:
            // With actuate 2, arrival 1 jumps back and arrival 2 goes on. If the reset flag is
            // set, the count returns to 0 there, so a larger repeat around this section plays it
            // twice again.
            jumps = pass < back.actuate();
            if (!jumps && (flags & kResetAfterJump))
                r->passCount = 0;
            break;
        default:
            break;
        }
    } else if (flags & kJumpWhenNotCounting) {
        if (CountPass(*r) < 0) {
            finished = true;
            jump = Jump{true, kEndOfPiece};
            return;
        }
        jumps = true;
    }
    if (!jumps)
        return;
    const int mode = back.GetMode();
    jump.pending = true;
    // An automatic repeat takes the last case, since FixTargets has already written its measure
    // into target.
    jump.target = mode == TargetKind::Stop       ? kEndOfPiece
                  : mode == TargetKind::Relative ? m + back.target()
                                                 : back.target();
}

// The text repeats of m, in their order; false when the pass maximum ended the piece.
bool TextRepeatJumps(int16_t m, Jump& jump) {
    const auto& records = repeatState.records;
    // The first jump wins, whether it came from the backward repeat or an earlier text repeat.
    // Later items still count this arrival, so their passes stay in step with the music.
    for (auto it = LowerBound(OtherTag::TextRepeatAssign, m);
         it != records.end() && it->measure == m && it->kind == OtherTag::TextRepeatAssign; ++it) {
        RepeatPlayRecord& r = *it;
        const TextRepeatAssign& text = *r.text;
        const uint16_t flags = text.Flags();
        const int mode = text.GetJumpMode();
        if (mode == TargetKind::Inactive)
            continue;
        bool jumps = false;
        if (passOptions.countPasses || jump.pending) {
            const int16_t pass = CountPass(r);
            if (pass < 0)
                return false;
            // With its own list a text repeat compares the pass with the definition's numbers
            // instead of actuate. For a list of 1 and 3, OnPass jumps on passes 1 and 3, while
            // BelowPass jumps on those not listed, such as 2.
            const bool ownList = (flags & TextRepeatAssign::kUsesDefinitionPasses) && mode != TargetKind::Stop;
            switch (ActionOf(flags)) {
            case PassAction::Always:
                jumps = !jump.pending;
                break;
            case PassAction::OnPass:
                jumps = !jump.pending && (ownList ? Holds(r.passes, pass) : pass == text.actuate());
                if (jumps && (flags & kResetAfterJump))
                    r.passCount = 0;
                break;
            case PassAction::BelowPass:
                jumps = !jump.pending && (ownList ? !Holds(r.passes, pass) : pass < text.actuate());
                // The pending test matters: an item held back by another's jump has not used up
                // its passes and must keep its count.
                if (!jump.pending && !jumps && (flags & kResetAfterJump))
                    r.passCount = 0;
                break;
            default:
                break;
            }
        } else if (flags & kJumpWhenNotCounting) {
            if (CountPass(r) < 0)
                return false;
            jumps = true;
        }
        if (!jumps)
            continue;
        switch (mode) {
        case TargetKind::Stop:
            jump = Jump{true, kEndOfPiece};
            break;
        case TargetKind::Relative:
            jump = Jump{true, m + text.target()};
            break;
        case TargetKind::TextRepeat: {
            const int32_t target = MeasureOfTextRepeat(text.target());
            // When no measure shows the named definition the jump is dropped, and a later text
            // repeat of this measure may still jump.
            jump = Jump{target != 0, target};
            break;
        }
        default:
            jump = Jump{true, text.target()};
            break;
        }
    }
    return true;
}

// A relative ending stores a distance, so 2 at measure 5 gives 7; other modes store the measure
// itself. 0 means no next ending is named.
int32_t NextEndingMeasure(RepeatPlayRecord& r) {
    const int16_t next = r.ending->nextEnd();
    if (next == 0)
        return 0;
    return r.ending->GetMode() == TargetKind::Relative ? r.measure + next : next;
}

// The measure that plays when the performance arrives at the first ending: the one whose passes hold this pass.
int32_t EnterEnding(RepeatPlayRecord& first, bool& finished) {
    const uint16_t flags = first.ending->Flags();
    if (!passOptions.countPasses) {
        const int32_t next = NextEndingMeasure(first);
        return (flags & kJumpWhenNotCounting) && next > 0 ? next : first.measure;
    }
    // The pass is counted at the first ending alone, and the same number is tried along the whole
    // chain. With endings at 5 for pass 1 and at 7 for pass 2, arrival 1 plays 5; arrival 2 fails
    // at 5, follows the next-ending value and plays 7.
    const int16_t pass = CountPass(first);
    if (pass < 0) {
        finished = true;
        return 0;
    }
    RepeatPlayRecord* ending = &first;
    // Each ending is looked at once at most, so a circle of next-ending values ends.
    for (size_t steps = 0; steps <= repeatState.records.size(); ++steps) {
        // An ending without pass numbers accepts any pass.
        if (ending->passes.empty() || Holds(ending->passes, pass)) {
            ending->passCount = pass;
            return ending->ending->GetMode() == TargetKind::Stop ? 0 : ending->measure;
        }
        const int32_t next = NextEndingMeasure(*ending);
        RepeatPlayRecord* following = next > 0 && next <= repeatState.measureCount
                                          ? FindRepeatRecord(OtherTag::RepeatEndingStart, static_cast<int16_t>(next))
                                          : nullptr;
        if (!following || !following->ending) {
            if (ending->ending->GetMode() == TargetKind::Stop)
                return 0;
            // The chain is exhausted: go to the named measure even though no ending starts there,
            // else past the section's backward repeat, else to the measure after this ending.
            return next > 0 ? next : ending->target > 0 ? ending->target : ending->measure + 1;
        }
        ending = following;
    }
    return 0;
}

// The order matters: the backward repeat decides first, then the text repeats, and an ending is
// entered just when neither jumps. A jump that lands on an ending's measure plays it directly,
// without choosing by pass.
int32_t NextWithRepeats(int16_t m, bool& finished) {
    Jump jump;
    BackwardRepeatJump(m, jump, finished);
    if (finished)
        return jump.pending ? kEndOfPiece : m + 1;
    if (!TextRepeatJumps(m, jump)) {
        finished = true;
        return 0;
    }
    if (jump.pending)
        return jump.target == kEndOfPiece ? 0 : jump.target == 0 ? m + 1 : jump.target;
    const int32_t next = m + 1;
    if (next > repeatState.measureCount)
        return 0;
    RepeatPlayRecord* ending = FindRepeatRecord(OtherTag::RepeatEndingStart, static_cast<int16_t>(next));
    return ending && ending->ending ? EnterEnding(*ending, finished) : next;
}

void CountPlay(int16_t measure) {
    if (measure < 1)
        return;
    if (static_cast<size_t>(measure) >= repeatState.playCounts.size())
        repeatState.playCounts.resize(static_cast<size_t>(measure) + 1, 0);
    ++repeatState.playCounts[static_cast<size_t>(measure)];
}

} // namespace

RepeatPassOptions GetRepeatPassOptions() {
    return passOptions;
}

void SetRepeatPassOptions(const RepeatPassOptions& options) {
    passOptions = options;
}

// Clears all pass and play counts but keeps the pass options. With repeats off no records are
// built and NextMeasure simply counts upward. The start is counted here because no NextMeasure
// call leads to it.
void RebuildRepeatOrder(int16_t start, bool repeats) {
    repeatState = RepeatPlayState{};
    repeatState.measureCount = static_cast<int16_t>(MSPEC::CountMeasures());
    repeatState.repeats = repeats;
    if (repeats) {
        BuildRepeatRecords();
        FixTargets();
    }
    CountPlay(start);
}

// Returns 0 at the end of the piece and for a target outside it. The sum is kept in 32 bits until
// the range check, so a far relative jump cannot wrap into a valid measure.
int16_t NextMeasure(int16_t m, bool* finished) {
    bool ended = false;
    int32_t next = repeatState.repeats ? NextWithRepeats(m, ended) : m + 1;
    // A repeat that jumps every time with no pass maximum would never end a capture run (a MIDI or audio export):
    // a measure played this often ends the piece.
    if (next >= 1 && static_cast<size_t>(next) < repeatState.playCounts.size() &&
        repeatState.playCounts[static_cast<size_t>(next)] >= kMostPlaysOfAMeasure) {
        next = 0;
        ended = true;
    }
    if (finished)
        *finished = ended;
    if (next < 1 || next > repeatState.measureCount)
        return 0;
    CountPlay(static_cast<int16_t>(next));
    return static_cast<int16_t>(next);
}

// A measure not yet reached reports pass 1, the same as one being played for the first time.
int16_t CurrentPassOf(int16_t measure) {
    if (measure < 1 || static_cast<size_t>(measure) >= repeatState.playCounts.size())
        return 1;
    return std::max<int16_t>(1, repeatState.playCounts[static_cast<size_t>(measure)]);
}

struct RepeatOrderWalker::State {
    RepeatPlayState order;
};

namespace {
// The walker's order stands in for the performance's while it is asked.
class SwappedOrder {
public:
    explicit SwappedOrder(RepeatPlayState& own) : own_(own) { std::swap(repeatState, own_); }
    ~SwappedOrder() { std::swap(repeatState, own_); }
    SwappedOrder(const SwappedOrder&) = delete;
    SwappedOrder& operator=(const SwappedOrder&) = delete;

private:
    RepeatPlayState& own_;
};
} // namespace

RepeatOrderWalker::RepeatOrderWalker() : state(std::make_unique<State>()) {}
RepeatOrderWalker::~RepeatOrderWalker() = default;

void RepeatOrderWalker::Rebuild(int16_t start, int16_t pass, bool repeats) {
    SwappedOrder swapped(state->order);
    if (pass <= 1) {
        RebuildRepeatOrder(start, repeats);
        return;
    }
    RebuildRepeatOrder(1, repeats);
    // For a later pass the piece is walked from measure 1, so the repeat counters hold what they
    // would at that moment. If the start never reaches that pass, the walk runs to the end and
    // leaves the order there.
    for (int16_t m = 1; m != 0 && !(m == start && CurrentPassOf(m) >= pass);)
        m = NextMeasure(m);
}

int16_t RepeatOrderWalker::Next(int16_t m) {
    SwappedOrder swapped(state->order);
    return NextMeasure(m);
}

int16_t RepeatOrderWalker::PassOf(int16_t measure) {
    SwappedOrder swapped(state->order);
    return CurrentPassOf(measure);
}

// Plays the whole order through on a private walker with repeats on. NextMeasure's limit on plays
// makes the loop end even for a repeat that would jump forever; a measure that is never reached
// still gives 1.
int16_t CountMeasurePasses(int16_t measure) {
    RepeatOrderWalker walker;
    walker.Rebuild(1, 1, true);
    int16_t plays = 0;
    for (int16_t m = 1; m != 0; m = walker.Next(m))
        if (m == measure && plays < INT16_MAX)
            ++plays;
    return std::max<int16_t>(plays, 1);
}
