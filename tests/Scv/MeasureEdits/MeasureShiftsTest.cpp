// Multimeasure rests and system locks when measures are inserted or deleted: a rest that the insertion point splits
// keeps the pieces that are long enough, rests and locks shrink into or go with deleted measures, a lock at the
// insertion point takes the new measures in while later ones move on with the new-system bits of their measures.
#include "Scv/MeasureEdits/MeasureShifts.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace measure_shifts_test {

// First measure, the measure after the last, and (for rests) the shortest length allowed.
using Spans = std::vector<std::tuple<int16_t, int16_t, int16_t>>;

// Reads the stored rests back in the form that SaveRests takes. Next moves m on to the following
// rest, so starting from 0 includes a rest at measure 1. The shortest length is held in the field
// startNumbering.
Spans Rests() {
    Spans rests;
    MultimeasureRest rest;
    for (int16_t m = 0; MultimeasureRest::Next(m);)
        if (rest.Load(m))
            rests.emplace_back(m, rest.stopBefore, rest.startNumbering);
    return rests;
}

void SaveRests(const Spans& rests) {
    for (const auto& [first, stopBefore, shortest] : rests) {
        MultimeasureRest rest;
        rest.stopBefore = stopBefore;
        rest.startNumbering = shortest;
        ASSERT_TRUE(rest.Save(first));
    }
}

// A lock is stored under its first measure and holds the measure after its last. The scan goes to
// 40, beyond the score's 30 measures, so a lock pushed a little past the end would still be seen.
Spans Locks() {
    Spans locks;
    for (int16_t m = 1; m <= 40; ++m) {
        FreezeMeasures lock;
        if (LoadOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(m), 0, &lock))
            locks.emplace_back(m, lock.measure, lock.mode);
    }
    return locks;
}

void SaveLocks(const Spans& locks) {
    for (const auto& [first, after, mode] : locks) {
        FreezeMeasures lock;
        lock.measure = after;
        lock.mode = mode;
        ASSERT_TRUE(SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, &lock));
    }
}

// One row of a table: the spans stored first, the edit at a measure with a count, and the spans
// expected afterwards. The third number of a span is the shortest length for rests and the mode
// for locks. The last member is the expected return value where a test compares it.
struct Case {
    const char* name;
    Spans before;
    int16_t at;
    int16_t count;
    Spans after;
    bool changed;
};

class MeasureShiftsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Thirty measures leave room for the largest spans below, which end before 20, and for the
        // measures inserted ahead of them.
        ScoreBuilder().Measures(30);
    }
};

// The end of a span is exclusive: {5, 10} covers 5 to 9. Three measures inserted before 7 leave 5
// to 6 in place and push 7 to 9 on to 10 to 12, giving {5, 7} and {10, 13}. With a shortest length
// of 3 the first piece, two measures long, is dropped.
TEST_F(MeasureShiftsTest, RestsAtAnInsertion) {
    const Case cases[] = {
        {"split, both pieces long enough", {{5, 10, 2}}, 7, 3, {{5, 7, 2}, {10, 13, 2}}, true},
        {"split, the first piece too short", {{5, 10, 3}}, 7, 3, {{10, 13, 3}}, true},
        {"split, the second piece too short", {{5, 10, 2}}, 9, 3, {{5, 9, 2}}, true},
        {"at the rest's start it moves", {{5, 10, 2}}, 5, 2, {{7, 12, 2}}, true},
        {"after its end nothing", {{5, 10, 2}}, 10, 2, {{5, 10, 2}}, false},
        {"later rests move", {{2, 4, 2}, {8, 12, 2}}, 6, 1, {{2, 4, 2}, {9, 13, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRests(c.before);
        // The count comes first here, while the other three shift functions take the measure
        // first. Both are int16_t in the table, so swapping them would compile without complaint.
        EXPECT_EQ(ShiftMultimeasureRestsForInsertion(c.count, c.at), c.changed);
        EXPECT_EQ(Rests(), c.after);
        // The fixture is built once per test and not per row, so the rests of this row must go
        // before the next is saved. Rests() returns its own list, which makes deleting inside the
        // loop harmless to the iteration.
        for (const auto& rest : Rests())
            MultimeasureRest::Delete(std::get<0>(rest));
    }
}

// Five measures from 10 removes 10 to 14. A rest {12, 17} covers 12 to 16, so 15 and 16 survive
// and become 10 and 11, giving {10, 12}. Those two measures are too few when the shortest length
// is 3, and the rest goes.
TEST_F(MeasureShiftsTest, RestsAtADeletion) {
    const Case cases[] = {
        {"starting inside, the rest after the deletion kept", {{12, 17, 2}}, 10, 5, {{10, 12, 2}}, true},
        {"starting inside, too short afterwards", {{12, 17, 3}}, 10, 5, {}, true},
        {"reaching into the deletion it ends there", {{8, 13, 2}}, 10, 5, {{8, 10, 2}}, true},
        {"spanning it, it shrinks", {{8, 20, 2}}, 10, 5, {{8, 15, 2}}, true},
        {"before it, nothing", {{2, 5, 2}}, 10, 5, {{2, 5, 2}}, false},
        {"after it, it moves back", {{16, 19, 2}}, 10, 5, {{11, 14, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRests(c.before);
        ShiftMultimeasureRestsForDeletion(c.at, c.count);
        EXPECT_EQ(Rests(), c.after);
        for (const auto& rest : Rests())
            MultimeasureRest::Delete(std::get<0>(rest));
    }
}

// Locks that this module changes are marked with mode 1; the others keep theirs (0 here).
TEST_F(MeasureShiftsTest, LocksAtAnInsertion) {
    // Unlike a rest, a lock that starts at the insertion point keeps its start and takes the new
    // measures in: {7, 10} grows to {7, 13}. One that ends at 7 does not contain measure 7 and
    // stays untouched, mode included.
    const Case cases[] = {
        {"starting at the insertion point it grows and stays", {{7, 10, 0}}, 7, 3, {{7, 13, 1}}, true},
        {"starting later it moves", {{8, 10, 0}}, 7, 3, {{11, 13, 1}}, true},
        {"spanning the insertion point it grows", {{5, 10, 0}}, 7, 3, {{5, 13, 1}}, true},
        {"ending at the insertion point nothing", {{5, 7, 0}}, 7, 3, {{5, 7, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLocks(c.before);
        EXPECT_EQ(ShiftFreezeMeasuresForInsertion(c.at, c.count), c.changed);
        EXPECT_EQ(Locks(), c.after);
        for (const auto& lock : Locks())
            DeleteOtherRecords(OtherTag::FrozenMeasures, static_cast<uint16_t>(std::get<0>(lock)));
    }
}

// Locks have no shortest length, so whatever survives stays locked. {12, 18} loses 12 to 14, and
// its measures 15 to 17 become 10 to 12. {10, 15} covers exactly the deleted measures and
// disappears, while {10, 20} keeps its start because its last five measures move back to 10.
TEST_F(MeasureShiftsTest, LocksAtADeletion) {
    const Case cases[] = {
        {"after it, it moves back", {{16, 18, 0}}, 10, 5, {{11, 13, 1}}, true},
        {"spanning it, it shrinks", {{8, 20, 0}}, 10, 5, {{8, 15, 1}}, true},
        {"reaching into it, it ends there", {{8, 12, 0}}, 10, 5, {{8, 10, 1}}, true},
        {"before it, nothing", {{5, 10, 0}}, 10, 5, {{5, 10, 0}}, false},
        {"starting with it and longer, it shrinks", {{10, 20, 0}}, 10, 5, {{10, 15, 1}}, true},
        {"starting with it and no longer, it goes", {{10, 15, 0}}, 10, 5, {}, true},
        {"starting inside it keeps what follows", {{12, 18, 0}}, 10, 5, {{10, 13, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLocks(c.before);
        EXPECT_EQ(ShiftFreezeMeasuresForDeletion(c.at, c.count), c.changed);
        EXPECT_EQ(Locks(), c.after);
        for (const auto& lock : Locks())
            DeleteOtherRecords(OtherTag::FrozenMeasures, static_cast<uint16_t>(std::get<0>(lock)));
    }
}

TEST_F(MeasureShiftsTest, TheNewSystemBitsOfALockStayOnItsFirstMeasure) {
    auto mark = [](int16_t m) {
        MSPEC spec(m);
        spec.meflag |= MeasureFlag::NewSystem;
        spec.newflag |= MeasureNewFlag::NewPage;
        ASSERT_TRUE(spec.Save());
    };
    // Asks for both bits, so a measure that kept just one of them counts as unmarked.
    auto marked = [](int16_t m) {
        const MSPEC spec(m);
        return (spec.meflag & MeasureFlag::NewSystem) != 0 && (spec.newflag & MeasureNewFlag::NewPage) != 0;
    };
    mark(7);
    mark(12);
    SaveLocks({{7, 10, 0}, {12, 14, 0}});
    // The measure records move first, as an insertion of three measures before 7 makes them.
    InsertMeasureSpecs(3, true, 7);
    // After the specs have moved, the marks stand on 10 and 15. The first lock still starts at 7,
    // so its bits have to be brought back from 10 to 7; the second moves to 15, where its bits
    // already are. The shift therefore relies on the measure records having been moved before it
    // is called.
    ASSERT_TRUE(ShiftFreezeMeasuresForInsertion(7, 3));
    EXPECT_EQ(Locks(), (Spans{{7, 13, 1}, {15, 17, 1}}));
    EXPECT_TRUE(marked(7)) << "the new measures open the lock that starts at the insertion point";
    EXPECT_FALSE(marked(10));
    EXPECT_TRUE(marked(15)) << "a later lock's first measure keeps its bits";
}

} // namespace measure_shifts_test
