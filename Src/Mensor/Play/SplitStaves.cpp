/*
 * Divides one list of performed notes into two by walking the source once, appending the chosen
 * records to the target and closing the gaps behind the walk. Simple rules judge each note alone;
 * the two hand models gather a chord, sort it by key and choose how many of its lowest notes
 * leave. The model behind SplitByHands keeps held keys and resting positions in file-level state,
 * so its result depends on the chords split before. The other model remembers its keys in a
 * HandLines the caller owns and reads the shared options only. AssignVoices moves nothing: it
 * numbers the notes by which MoveOtherVoices later separates them.
 */
#include "SplitStaves.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/GeneralMidiPercussion.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

struct HandSlot {
    int32_t key;
    // The slot holds its key while the time is before this value and is free from that time on.
    int32_t busyUntil;
};

// Settings and state at once: ChooseHandSplit moves the two hand positions as the music goes on.
SplitOptions splitOptions;
HandSlot hands[2][kHandSlots];

[[maybe_unused]] const bool splitResetRegistered = [] {
    RegisterGlobalReset(
        [] {
            splitOptions = SplitOptions{};
            ClearHands();
        },
        ResetRound::Clear);
    return true;
}();

HandSlot* Slots(Hand hand) {
    return hands[hand == Hand::Upper ? 0 : 1];
}

// Appended at the target's end index, which the walk keeps and which moves on by one.
void AppendToTarget(ScrbList& target, int& end, const SCRBRECORD& record) {
    // Room is needed for the record and for the end mark behind it: appending at index 3 takes a
    // size of at least 5.
    if (end + 1 >= target.GetSize())
        target.SetSize(end + 2);
    target[end] = record;
    target[end + 1].Clear();
    target[end + 1].attack = target[end + 1].release = kNoTime;
    ++end;
}

void EmptyTarget(ScrbList& target) {
    // Even an empty list needs one record, because record 0 carries the end mark.
    if (target.GetSize() == 0)
        target.SetSize(1);
    for (int i = 0; i < target.GetSize(); ++i)
        target[i].Clear();
    target[0].attack = target[0].release = kNoTime;
}

// Walks the source: markers are copied; a note the rule picks moves to the target (copied too when keep says so).
// The records that stay close up behind the walk, which moves each once.
template <class Pick, class Keep> void MoveWhere(ScrbList& source, ScrbList& target, Pick pick, Keep keep) {
    int targetEnd = target.EndIndex();
    const int end = source.EndIndex();
    int kept = 0;
    for (int i = 0; i < end; ++i) {
        // A copy, since the slot at kept is written during the walk. As kept never passes i, no
        // unread record is overwritten.
        const SCRBRECORD r = source[i];
        const bool taken = !r.IsMarker() && pick(r);
        if (r.IsMarker() || taken || keep(r))
            AppendToTarget(target, targetEnd, r);
        if (!taken)
            source[kept++] = r;
    }
    source.CloseUp(kept, end);
}

// Expects keys in ascending order. With a span of 13, five keys from 48 to 60 leave the hand open,
// while six keys, or two keys 14 apart, fill it.
bool Full(const int32_t* keys, int count, int span) {
    return count > 0 && (count > kFullHandKeys || keys[count - 1] - keys[0] > span);
}

void TakeSlot(Hand hand, int32_t key, int32_t busyUntil, int32_t t) {
    for (HandSlot& slot : std::span(Slots(hand), kHandSlots)) {
        // The same boundary as in GetHeldKeys: a key released exactly at t gives up its slot. When
        // all slots are busy, the key is not recorded.
        if (slot.busyUntil <= t) {
            slot = {key, busyUntil};
            return;
        }
    }
}

// The position rule: where the chord lies between the two hands' resting places.
int PositionRule(const HandChordNote* notes, int n, int span) {
    const int lo = notes[0].key, hi = notes[n - 1].key;
    const int p = splitOptions.upperHandPosition, q = splitOptions.lowerHandPosition;
    int g;
    // The chord's bottom note is nearer to the upper hand's position, so the upper hand has first
    // claim. A narrow chord goes up whole, except that of seven notes the lowest two go down.
    if (std::abs(lo - p) < std::abs(lo - q)) {
        if (hi - lo < span) {
            g = n > kFullHandKeys ? n - kFullHandKeys : 0;
        } else {
            g = n - 1;
            for (int i = 1; i < n; ++i)
                if (hi - notes[i].key < span) {
                    g = i;
                    break;
                }
        }
    } else if (std::abs(hi - q) < std::abs(hi - p)) {
        if (hi - lo < span) {
            g = std::min(n, kFullHandKeys);
        } else {
            // The lower hand takes what it reaches from the lowest note; the rest goes up.
            g = 0;
            while (g < n && notes[g].key - lo < span)
                ++g;
        }
    } else {
        g = 0;
        // The chord spreads around both positions, so its notes are counted from the bottom while
        // they lie nearer to the lower hand. With positions 65 and 48, the chord 48, 52, 64, 67
        // gives g = 2.
        while (g < n && std::abs(notes[g].key - q) < std::abs(notes[g].key - p))
            ++g;
    }
    // A lower part wider than the span hands its top note up, unless the upper part is too wide
    // already. With a span of 13, the chord 40, 47, 56, 67 starts at g = 3; 56 - 40 is 16, so 56
    // goes up and g becomes 2.
    while (g > 0 && notes[g - 1].key - lo > span) {
        // With g equal to n the upper part is empty, and hi makes its width 0.
        const int upperBottom = g < n ? notes[g].key : hi;
        if (hi - upperBottom > span)
            break;
        --g;
    }
    // The mirror step: an upper part still too wide hands its lowest note down, unless the lower
    // part is beyond the span.
    while (g < n && hi - notes[g].key > span) {
        if (g > 0 && notes[g - 1].key - lo > span)
            break;
        ++g;
    }
    return g;
}

} // namespace

SplitOptions& GetSplitOptions() {
    return splitOptions;
}

// Forgets the held keys but leaves the hand positions alone. Without it, busy times left from a
// later point of the music would still read as held keys after a jump back.
void ClearHands() {
    for (auto& hand : hands)
        for (HandSlot& slot : hand)
            slot = {0, 0};
}

// The caller's array needs room for kHandSlots keys.
int GetHeldKeys(int32_t t, int32_t* out, Hand hand) {
    int n = 0;
    for (const HandSlot& slot : std::span(Slots(hand), kHandSlots))
        if (t < slot.busyUntil)
            out[n++] = slot.key;
    std::sort(out, out + n);
    return n;
}

int32_t AverageHeldKey(Hand hand, int32_t t) {
    int32_t keys[kHandSlots];
    const int n = GetHeldKeys(t, keys, hand);
    // 0 stands for a hand that holds nothing, and ChooseHandSplit tests for it. Otherwise the mean
    // is cut to a whole key: 60, 64 and 67 give 63.
    if (n == 0)
        return 0;
    int32_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += keys[i];
    return sum / n;
}

// Needs at least one note, as the first and last are read at once. The offset is added to attack
// and releases alike, so keys kept from earlier calls compare correctly only if all calls use one
// time scale.
int ChooseHandSplit(HandChordNote* notes, int n, int32_t attack, int32_t timeOffset) {
    const int span = splitOptions.maxHandSpan;
    const int lo = notes[0].key, hi = notes[n - 1].key;
    const int32_t t = attack + timeOffset;
    int32_t upper[kHandSlots], lower[kHandSlots];
    const int u = GetHeldKeys(t, upper, Hand::Upper);
    const int l = GetHeldKeys(t, lower, Hand::Lower);
    const bool upperFull = Full(upper, u, span), lowerFull = Full(lower, l, span);
    int g;
    if (upperFull && lowerFull) {
        // Neither hand has room, so the held keys are dropped and the chord is placed by position
        // as if both hands were free.
        ClearHands();
        g = PositionRule(notes, n, span);
    } else if (upperFull) {
        g = n;
    } else if (lowerFull) {
        g = 0;
    } else if (u > 0) {
        const int u1 = upper[0], uN = upper[u - 1];
        if (l > 0) {
            const int l1 = lower[0];
            if (l1 < u1) {
                if (u1 >= lo && hi >= l1) {
                    // The chord lies between or across the hands: from its top down, the upper
                    // hand takes the notes less than a span below its highest held key. With 64
                    // and 67 held above, 48 held below and a span of 13, the chord 50, 57, 62
                    // gives g = 1.
                    g = n;
                    while (g > 0 && uN - notes[g - 1].key < span)
                        --g;
                } else {
                    g = u1 >= lo ? n : 0;
                }
            } else {
                g = lo < u1 ? 0 : (l1 < hi || l1 - hi < u1 - lo) ? n : 0;
            }
        } else if (u1 >= lo) {
            // Just the upper hand is holding keys. It takes the whole chord if it can reach from
            // the chord's bottom to its own top key; otherwise the free lower hand takes what it
            // can reach from the bottom note.
            if (uN - lo < span) {
                g = 0;
            } else if (hi - lo < span) {
                g = n;
            } else {
                g = n;
                for (int i = 0; i < n; ++i)
                    if (notes[i].key - lo >= span) {
                        g = i;
                        break;
                    }
            }
        } else {
            g = lo - u1 < span ? 0 : n;
        }
    } else if (l > 0) {
        const int l1 = lower[0], lN = lower[l - 1];
        if (hi < lN) {
            g = lN - hi < span ? n : 0;
        } else if (hi - l1 < span) {
            g = n;
        } else if (hi - lo < span) {
            g = 0;
        } else {
            // The upper hand takes the notes less than a span below the top, the lower hand the
            // rest. With 45 held below and a span of 13, the chord 40, 50, 60 gives g = 1.
            g = 0;
            for (int i = 0; i < n; ++i)
                if (hi - notes[i].key >= span)
                    g = i + 1;
        }
    } else {
        g = PositionRule(notes, n, span);
    }

    for (int i = 0; i < n; ++i) {
        // A tied note stays held one unit past its release, so the hand still counts as holding it
        // when the continuation attacks. Released at 1024, it is busy until 1025 and still found
        // at t = 1024.
        const int32_t until = timeOffset + notes[i].release + ((notes[i].flags & ScrbFlag::kTiedToNext) ? 1 : 0);
        TakeSlot(i < g ? Hand::Lower : Hand::Upper, notes[i].key, until, t);
    }
    // Taken after the slots are filled, so the averages include this chord as well as keys still
    // held.
    const int32_t a = AverageHeldKey(Hand::Lower, t), b = AverageHeldKey(Hand::Upper, t);
    int16_t& p = splitOptions.upperHandPosition;
    int16_t& q = splitOptions.lowerHandPosition;
    // The positions follow the hands, so the next chord is judged from where they are now. Both
    // move when the averages are in order; a hand playing alone moves its position only while the
    // lower one stays below the upper.
    if (a != 0 && b == 0) {
        if (a < p)
            q = static_cast<int16_t>(a);
    } else if (a != 0) {
        if (a < b) {
            q = static_cast<int16_t>(a);
            p = static_cast<int16_t>(b);
        } else if (q >= b) {
            if (a < p)
                q = static_cast<int16_t>(a);
        } else {
            p = static_cast<int16_t>(b);
        }
    } else if (!(q >= b)) {
        p = static_cast<int16_t>(b);
    }
    return g;
}

// A note exactly on the key stays in the source. Like the other two basic splits, this appends to
// whatever the target holds; SplitScrbList empties it beforehand.
void SplitAtKey(ScrbList& source, ScrbList& target, int key) {
    MoveWhere(
        source, target, [key](const SCRBRECORD& r) { return r.notationKey < key; },
        [](const SCRBRECORD&) { return false; });
}

// Notes of the channel stay and all others move. With copyChannel the channel's notes are copied
// too, so the target receives every note.
void SplitByChannel(ScrbList& source, ScrbList& target, int channel, bool copyChannel) {
    MoveWhere(
        source, target, [channel](const SCRBRECORD& r) { return r.channel != channel; },
        [copyChannel](const SCRBRECORD&) { return copyChannel; });
}

namespace {

// Walks the source by chords: markers are copied; of each chord (at most kChordLimit notes of one attack, sorted by
// key) the g lowest notes that choose(chord, n, attack) gives move to the target. The records that stay close up
// behind the walk.
template <class Choose> void SplitChords(ScrbList& source, ScrbList& target, Choose choose) {
    int targetEnd = target.EndIndex();
    const int end = source.EndIndex();
    int kept = 0;
    for (int i = 0; i < end;) {
        if (source[i].IsMarker()) {
            AppendToTarget(target, targetEnd, source[i]);
            source[kept++] = source[i];
            ++i;
            continue;
        }
        const int32_t attack = source[i].attack;
        int n = 0;
        HandChordNote chord[kChordLimit];
        // A marker ends the chord as a new attack does. Notes beyond the limit form a further
        // chord: 14 notes at one attack are decided as 12 and then 2.
        for (int j = i; j < end && n < kChordLimit && source[j].attack == attack && !source[j].IsMarker(); ++j, ++n)
            chord[n] = {source[j].notationKey, source[j].flags, source[j].release};
        std::sort(chord, chord + n, [](const HandChordNote& a, const HandChordNote& b) { return a.key < b.key; });
        const int g = choose(chord, n, attack);
        // Move the g lowest notes of this chord (matched by key) and keep the rest.
        bool taken[kChordLimit] = {};
        // Goes through the records in list order, not key order, so both lists keep the source's
        // sequence.
        for (int j = i; j < i + n; ++j) {
            bool low = false;
            for (int k = 0; k < g && !low; ++k)
                if (!taken[k] && chord[k].key == source[j].notationKey)
                    low = taken[k] = true;
            if (low)
                AppendToTarget(target, targetEnd, source[j]);
            else
                source[kept++] = source[j];
        }
        i += n;
    }
    source.CloseUp(kept, end);
}

// How far a key lies from the keys a hand played last; from its position when it has played none.
int LineDistance(int key, const std::vector<int16_t>& line, int position) {
    if (line.empty())
        return std::abs(key - position);
    int nearest = std::abs(key - line.front());
    for (int16_t k : line)
        nearest = std::min(nearest, std::abs(key - k));
    return nearest;
}

void Remember(std::vector<int16_t>& line, int16_t key) {
    line.push_back(key);
    // The oldest key drops out. Keys arrive in ascending order, so a hand's five-note chord leaves
    // its top four in memory.
    if (line.size() > size_t(kHandLineMemory))
        line.erase(line.begin());
}

} // namespace

void SplitByHands(ScrbList& source, ScrbList& target, int32_t timeOffset) {
    SplitChords(source, target, [timeOffset](HandChordNote* chord, int n, int32_t attack) {
        return ChooseHandSplit(chord, n, attack, timeOffset);
    });
}

int ChooseHandLineSplit(const HandChordNote* notes, int n, HandLines& lines) {
    const SplitOptions& o = GetSplitOptions();
    const int span = std::max<int>(o.maxHandSpan, 1);
    int best = -1;
    int64_t bestCost = 0;
    int belowMiddle = 0;
    // The count of notes below the split key settles ties and serves as the fallback; it does not
    // enter the cost.
    while (belowMiddle < n && notes[belowMiddle].key < o.splitKeyNumber)
        ++belowMiddle;
    for (int g = 0; g <= n; ++g) {
        // An empty hand fits without a test, which also keeps the key lookups inside the chord at
        // g = 0 and g = n.
        const bool lowerFits = g == 0 || (g <= kFullHandKeys && notes[g - 1].key - notes[0].key <= span);
        const bool upperFits = g == n || (n - g <= kFullHandKeys && notes[n - 1].key - notes[g].key <= span);
        if (!lowerFits || !upperFits)
            continue;
        // The cost is the sum of the notes' distances to their hand. With empty lines and
        // positions 65 and 48, the chord 55, 60 costs 15 for g = 0, 12 for g = 1 and 19 for g = 2,
        // so it is divided between the hands.
        int64_t cost = 0;
        for (int k = 0; k < n; ++k)
            cost += k < g ? LineDistance(notes[k].key, lines.lower, o.lowerHandPosition)
                          : LineDistance(notes[k].key, lines.upper, o.upperHandPosition);
        // Of equal choices, the one nearest to the split key.
        if (best < 0 || cost < bestCost ||
            (cost == bestCost && std::abs(g - belowMiddle) < std::abs(best - belowMiddle))) {
            best = g;
            bestCost = cost;
        }
    }
    // A chord that no two hands can hold is divided at the split key.
    if (best < 0)
        best = belowMiddle;
    // The lines are updated after the choice, so the chord is measured against earlier keys and
    // not its own.
    for (int k = 0; k < n; ++k)
        Remember(k < best ? lines.lower : lines.upper, notes[k].key);
    return best;
}

void SplitByHandLines(ScrbList& source, ScrbList& target, HandLines& lines) {
    EmptyTarget(target);
    SplitChords(source, target,
                [&lines](HandChordNote* chord, int n, int32_t) { return ChooseHandLineSplit(chord, n, lines); });
}

void AssignVoices(ScrbList& list, const uint8_t* digits, int staffCount) {
    constexpr int kDigits = 8, kDigitBase = 10;
    const int staves = std::max(staffCount, 1);
    bool anyDigit = false;
    for (int d = 0; d < kDigits; ++d)
        anyDigit = anyDigit || digits[d] % kDigitBase != 0;
    for (int i = 0, end = list.EndIndex(); i < end;) {
        int j = i;
        // Markers count towards the limit here, though they are left out of the ranking below.
        while (j < end && list[j].attack == list[i].attack && j - i < kChordLimit)
            ++j;
        std::vector<int> byKey;
        for (int k = i; k < j; ++k)
            if (!list[k].IsMarker())
                byKey.push_back(k);
        // The stable sort keeps notes of equal key in list order, so their voices do not depend on
        // the sort.
        std::stable_sort(byKey.begin(), byKey.end(),
                         [&](int a, int b) { return list[a].notationKey > list[b].notationKey; });
        int voice = 1;
        for (size_t k = 0; k < byKey.size(); ++k) {
            if (!anyDigit)
                voice = static_cast<int>(k) + 1;
            else if (k < size_t(kDigits) && digits[k] % kDigitBase != 0)
                voice = digits[k] % kDigitBase;
            list[byKey[k]].voiceNumber = static_cast<int16_t>(std::min(voice, staves));
        }
        i = j;
    }
}

// Goes by the stored voice numbers, so AssignVoices or another writer of them has to run first.
void MoveOtherVoices(ScrbList& list, ScrbList& target, int voice) {
    EmptyTarget(target);
    MoveWhere(
        list, target, [voice](const SCRBRECORD& r) { return r.voiceNumber != voice; },
        [](const SCRBRECORD&) { return false; });
}

void MoveDrumFeet(ScrbList& list, ScrbList& target) {
    EmptyTarget(target);
    // Tests the record's key, where the split at a key and the hand models use notationKey.
    MoveWhere(
        list, target, [](const SCRBRECORD& r) { return IsGeneralMidiFootKey(r.key); },
        [](const SCRBRECORD&) { return false; });
}

// The meaning of keyOrChannel depends on the method, and the split by hands ignores it. An unknown
// method leaves the source untouched and the target empty.
void SplitScrbList(int method, int keyOrChannel, ScrbList& source, ScrbList& target, int32_t timeOffset,
                   bool copyChannel) {
    EmptyTarget(target);
    switch (method) {
    case SplitMethod::kAtKey:
        SplitAtKey(source, target, keyOrChannel);
        break;
    case SplitMethod::kByHands:
        SplitByHands(source, target, timeOffset);
        break;
    case SplitMethod::kByChannel:
        SplitByChannel(source, target, keyOrChannel, copyChannel);
        break;
    default:
        break;
    }
}
