// Separate positions of repeat items per staff: saves in the score and in linked parts, which fields a part
// unlinks, new incidents and their link state in every part.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/Graf/Drvr/Layout/Measures/Separates.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using Words = std::array<int16_t, SEPARATES::kWords>;

// Loads an incident as the given part sees it, then returns to the part that was current, so a
// test can look into other parts in the middle of an edit. A failed load is reported without
// leaving early, which keeps that return certain.
template <class S> Words Shown(uint16_t part, uint16_t cmper, int16_t inci) {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(part, false);
    S s;
    EXPECT_TRUE(s.Load(cmper, inci)) << part;
    SetCurrentPart(entered, false);
    Words w;
    std::copy(std::begin(s.words), std::end(s.words), w.begin());
    return w;
}

// A set bit marks a bit the part has unlinked and a clear one follows the score, so -1 is a whole
// unlinked word. A tag whose manager keeps no masks fails the expectation without being
// dereferenced and gives zeros.
Words Mask(int16_t tag, uint16_t part, uint16_t cmper, int16_t inci) {
    auto* manager = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
    Words w{};
    EXPECT_TRUE(manager && manager->LoadOtherInciMask(cmper, static_cast<int16_t>(part), inci, w.data(), nullptr));
    return w;
}

template <class S> S Make(Words w) {
    S s;
    std::copy(w.begin(), w.end(), s.words);
    return s;
}

// An owner whose answer the test sets itself. The answer decides whether a new incident made in
// the score starts linked in the parts.
struct FlagOwner : SeparatesOwner {
    bool linked = true;
    bool IsIndividualFlagLinked(uint16_t, int16_t) const override { return linked; }
};

class SeparatesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Two parts are needed: one makes the changes, the other shows that they did not spread.
        ScoreBuilder().Measures(2).Staff(1).Staff(2).Parts(2);
    }
    static constexpr uint16_t kMeasure = 2;
};

TEST_F(SeparatesTest, APartUnlinksOnlyTheFieldsItChanged) {
    FlagOwner owner;
    SEPARATES_RepeatBack back = Make<SEPARATES_RepeatBack>({1, 1, 10, 20, 30, 40});
    SeparatesSaveRequest request;
    request.cmper = kMeasure;
    request.owner = &owner;
    // The request names no incident, so the save adds a new one and returns its number. Later
    // saves must put that number into the request, or they would add another.
    const int16_t inci = back.SaveLinked(request);
    ASSERT_EQ(inci, 0);
    EXPECT_EQ(Mask(OtherTag::SeparatesRepeatBack, 1, kMeasure, inci), Words{});
    EXPECT_EQ(Shown<SEPARATES_RepeatBack>(1, kMeasure, inci), (Words{1, 1, 10, 20, 30, 40}));

    SetCurrentPart(1, false);
    request.inci = inci;
    back.words[2] = 11;
    back.SaveLinked(request);
    // Only word 2 changed, but the two words of an offset pair unlink together. Words 4 and 5 form
    // the other pair and stay linked.
    EXPECT_EQ(Mask(OtherTag::SeparatesRepeatBack, 1, kMeasure, inci), (Words{0, 0, -1, -1, 0, 0}));
    back.words[1] = 0;
    back.SaveLinked(request);
    // Word 1 unlinks by its lowest bit alone, and what was unlinked before stays so.
    EXPECT_EQ(Mask(OtherTag::SeparatesRepeatBack, 1, kMeasure, inci), (Words{0, 1, -1, -1, 0, 0}));
    // The state is 1 once the part has unlinked fields. The tests below get 2 for a fully linked
    // incident and 3 for one that does not exist.
    EXPECT_EQ(back.GetLinkState(kMeasure, inci), 1);
    SetCurrentPart(SCORE_PART_ID, false);
    EXPECT_EQ(Shown<SEPARATES_RepeatBack>(0, kMeasure, inci), (Words{1, 1, 10, 20, 30, 40}));
    EXPECT_EQ(Shown<SEPARATES_RepeatBack>(1, kMeasure, inci), (Words{1, 0, 11, 20, 30, 40}));
    EXPECT_EQ(Shown<SEPARATES_RepeatBack>(2, kMeasure, inci), (Words{1, 1, 10, 20, 30, 40}));

    // A score change of a linked field reaches the parts; an unlinked one stays the part's.
    back = Make<SEPARATES_RepeatBack>({1, 1, 12, 20, 31, 40});
    // The request still names the same incident, so the score's values are replaced. Part 1 has
    // words 2 and 3 and the low bit of word 1 unlinked, so it keeps 0, 11 and 20 and takes only
    // the new 31. Part 2 takes everything.
    back.SaveLinked(request);
    EXPECT_EQ(Shown<SEPARATES_RepeatBack>(1, kMeasure, inci), (Words{1, 0, 11, 20, 31, 40}));
    EXPECT_EQ(Shown<SEPARATES_RepeatBack>(2, kMeasure, inci), (Words{1, 1, 12, 20, 31, 40}));
}

TEST_F(SeparatesTest, ANewIncidentOfAPartLeavesEveryPartUnlinked) {
    SetCurrentPart(1, false);
    SEPARATES_TextRepeat text = Make<SEPARATES_TextRepeat>({2, 7, 10, 20, 5, 1});
    SeparatesSaveRequest request;
    request.cmper = 4;
    // Adding an incident from a part also creates it for the score and the other part. There, the
    // fields that can differ per part start at zero: 10, 20 and the last 1 are seen in part 1
    // only.
    const int16_t inci = text.SaveLinked(request);
    SetCurrentPart(SCORE_PART_ID, false);
    for (uint16_t part : {1, 2})
        EXPECT_EQ(Mask(OtherTag::SeparatesTextRepeat, part, 4, inci), (Words{0, 0, -1, -1, 0, 1})) << part;
    // Word 4 never differs per part: the part's value of it is the score's.
    EXPECT_EQ(Shown<SEPARATES_TextRepeat>(0, 4, inci), (Words{2, 7, 0, 0, 5, 0}));
    EXPECT_EQ(Shown<SEPARATES_TextRepeat>(2, 4, inci), (Words{2, 7, 0, 0, 5, 0}));
    EXPECT_EQ(Shown<SEPARATES_TextRepeat>(1, 4, inci), (Words{2, 7, 10, 20, 5, 1}));
}

TEST_F(SeparatesTest, ANewIncidentOfTheScoreIsLinkedUnlessItsOwnerIsNot) {
    FlagOwner owner;
    SEPARATES_RepeatEndingText ending = Make<SEPARATES_RepeatEndingText>({1, 3, 10, 20, 4, 8});
    SeparatesSaveRequest request;
    request.cmper = kMeasure;
    request.owner = &owner;
    const int16_t linked = ending.SaveLinked(request);
    for (uint16_t part : {1, 2}) {
        EXPECT_EQ(Mask(OtherTag::SeparatesEndingText, part, kMeasure, linked), Words{}) << part;
        EXPECT_EQ(Shown<SEPARATES_RepeatEndingText>(part, kMeasure, linked), (Words{1, 3, 10, 20, 4, 8})) << part;
    }
    SetCurrentPart(1, false);
    // The question is about the current part, so part 1 has to be entered first.
    EXPECT_EQ(ending.GetLinkState(kMeasure, linked), 2);
    SetCurrentPart(SCORE_PART_ID, false);

    owner.linked = false;
    ending.words[0] = 2;
    // The request still names no incident, so this adds a second one. With the owner unlinked, the
    // parts begin with the offsets and the whole of word 5 unlinked, while words 0, 1 and 4 still
    // follow the score.
    const int16_t own = ending.SaveLinked(request);
    EXPECT_EQ(own, linked + 1);
    EXPECT_EQ(Mask(OtherTag::SeparatesEndingText, 2, kMeasure, own), (Words{0, 0, -1, -1, 0, -1}));
    // The score saved the full value after the seed: the parts show what it holds in their own fields too.
    EXPECT_EQ(Shown<SEPARATES_RepeatEndingText>(2, kMeasure, own), (Words{2, 3, 0, 0, 4, 0}));
}

TEST_F(SeparatesTest, StavesAreFoundOrPreparedAsNewIncidents) {
    SEPARATES_RepeatEndingLine line;
    // A miss returns -1 but also prepares the record for a new incident: the staff goes into word
    // 0 and the rest is zero.
    EXPECT_EQ(line.FindForStaff(kMeasure, 2, -1), -1);
    EXPECT_EQ(Words(std::to_array(line.words)), (Words{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(line.GetLinkState(kMeasure, 0), 3);

    SeparatesSaveRequest request;
    request.cmper = kMeasure;
    for (int16_t staff : {1, 2}) {
        // Preparing again for staff 2 clears what staff 1 left in the words, so one object can
        // serve for both saves.
        line.FindForStaff(kMeasure, staff, -1);
        line.words[2] = static_cast<int16_t>(staff * 10);
        line.SaveLinked(request);
    }
    SEPARATES_RepeatEndingLine found;
    EXPECT_EQ(found.FindForStaff(kMeasure, 2, -1), 1);
    EXPECT_EQ(found.words[2], 20);
    // Staff 2 has a record, but with 0 in word 1. Asking for 5 is therefore a miss, and the 5 goes
    // into the prepared record.
    EXPECT_EQ(found.FindForStaff(kMeasure, 2, 5), -1);
    EXPECT_EQ(Words(std::to_array(found.words)), (Words{2, 5, 0, 0, 0, 0}));

    uint16_t cmper = 0;
    int16_t inci = 0;
    int seen = 0;
    // Starting from zeros, each call moves both variables on to the next incident, so the loop
    // body must not change them.
    while (NextSeparateInci(OtherTag::SeparatesEndingLine, cmper, inci)) {
        ++seen;
        EXPECT_EQ(cmper, kMeasure);
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(SeparatesTest, FixedAndUnlinkMasksFollowEachLayout) {
    // The two masks of a row are complements: fixed bits cannot be unlinked by that kind of
    // change. For example -2 is every bit except the lowest, which leaves 1 to unlink. Kind 0
    // covers both groups, 1 the shown bit and 2 the offsets. A layout without a shown bit has
    // everything fixed for kind 1 and nothing to unlink.
    struct Case {
        const char* what;
        std::unique_ptr<SEPARATES> s;
        int kind;
        Words fixed, unlink;
    };
    Case cases[] = {
        {"BI both", std::make_unique<SEPARATES_RepeatBack>(), 0, {-1, -2, 0, 0, 0, 0}, {0, 1, -1, -1, -1, -1}},
        {"EI shown", std::make_unique<SEPARATES_RepeatEndingLine>(), 1, {-1, -2, -1, -1, -1, -1}, {0, 1, 0, 0, 0, 0}},
        {"BI offsets", std::make_unique<SEPARATES_RepeatBack>(), 2, {-1, -1, 0, 0, 0, 0}, {0, 0, -1, -1, -1, -1}},
        {"RI both", std::make_unique<SEPARATES_TextRepeat>(), 0, {-1, -1, 0, 0, -1, -2}, {0, 0, -1, -1, 0, 1}},
        {"DI offsets", std::make_unique<SEPARATES_DYNAMIC_Pre2k9>(), 2, {-1, -1, 0, 0, -1, -1}, {0, 0, -1, -1, 0, 0}},
        {"LI shown", std::make_unique<SEPARATES_RepeatEndingText>(), 1, {-1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0}},
        {"LI both", std::make_unique<SEPARATES_RepeatEndingText>(), 0, {-1, -1, 0, 0, -1, 0}, {0, 0, -1, -1, 0, -1}},
    };
    for (Case& c : cases) {
        // The masks are built in the object's own words and overwrite them, so these objects serve
        // as masks and not as records to save.
        c.s->MakeFixedMask(c.kind);
        EXPECT_EQ(Words(std::to_array(c.s->words)), c.fixed) << c.what;
        c.s->MakeUnlinkMask(false, c.kind);
        EXPECT_EQ(Words(std::to_array(c.s->words)), c.unlink) << c.what;
        // With true the mask is all zeros for every layout and kind, which means fully linked.
        c.s->MakeUnlinkMask(true, c.kind);
        EXPECT_EQ(Words(std::to_array(c.s->words)), Words{}) << c.what;
    }
}

} // namespace
