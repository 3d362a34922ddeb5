// Learning chords played on a MIDI keyboard into a list: which chord is found, appended or replaced, the questions
// asked, the list's limit, and the document keeping the list.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordRecognition.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/Chords/LearnedChordList.h"

#include <string>
#include <vector>

namespace {

// Chords are made from lists of MIDI pitches and learned into the fixture's list, with Ask
// standing in for the user: it logs each question and gives the answer the case prepared. Results
// are read from the list itself, or through the naming of a chord symbol once the list is stored
// in the document. An Asked object carries the answer in and the questions out through the
// callback's data pointer.
struct Asked {
    bool answer = false;
    std::vector<LearnQuestion> questions;
};
bool Ask(LearnQuestion question, void* data) {
    auto& asked = *static_cast<Asked*>(data);
    asked.questions.push_back(question);
    return asked.answer;
}

class LearnedChordListTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        CreateDefaultChordLibrary();
    }
    LearnedChord Played(std::vector<int16_t> pitches) const {
        // The list has a fixed size and its unused places stay 0, which counts as no note. The
        // pitches must fit, since the copy checks no bound.
        int16_t list[kChordPitchListSize] = {};
        std::copy(pitches.begin(), pitches.end(), list);
        LearnedChord chord;
        EXPECT_TRUE(LearnedChordOfPitches(chords, list, kChordPitchListSize, chord));
        return chord;
    }
    // The chord named as a chord symbol would be in C major.
    static std::string Named(std::vector<int16_t> pitches) {
        int16_t list[kChordPitchListSize] = {};
        std::copy(pitches.begin(), pitches.end(), list);
        ChordAssign chord;
        const KeySigInfo key(0);
        // The lowest pitch is passed as the bass, so at least one pitch is needed. The result
        // reads suffix/fbStyleID: "0/7" is suffix 0 with fbStyleID 7.
        AnalyzeChordNotes(*std::min_element(pitches.begin(), pitches.end()), list, kChordPitchListSize, &chord, nullptr,
                          key, false, nullptr);
        return std::to_string(chord.suffix) + "/" + std::to_string(chord.fbStyleID);
    }
    LearnedChordList chords;
};

TEST_F(LearnedChordListTest, TheCommandAndTheAnswerDecideWhatLearningDoes) {
    struct Case {
        const char* what;
        bool present;
        int command;
        bool answer;
        int size, current;
        std::vector<LearnQuestion> asked;
        bool replaced;
    };
    const Case cases[] = {
        {"learn new", false, LearnChordCommand::kLearn, false, 2, 1, {}, false},
        {"find new, yes", false, LearnChordCommand::kFind, true, 2, 1, {LearnQuestion::kAdd}, false},
        {"find new, no", false, LearnChordCommand::kFind, false, 1, 0, {LearnQuestion::kAdd}, false},
        {"learn known, yes", true, LearnChordCommand::kLearn, true, 2, 1, {LearnQuestion::kReplace}, true},
        {"learn known, no", true, LearnChordCommand::kLearn, false, 2, 0, {LearnQuestion::kReplace}, false},
        {"find known", true, LearnChordCommand::kFind, false, 2, 1, {}, false},
        {"other command", false, 70, true, 1, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is a fixture member and would carry the chords of one case into the next.
        chords = LearnedChordList{};
        ASSERT_TRUE(LearnChordIntoList(chords, Played({62, 65, 69}), LearnChordCommand::kLearn, nullptr, nullptr));
        LearnedChord seventh = Played({60, 64, 67, 70});
        // The 3 marks the stored chord. A freshly played one has 0, so the value at index 1 later
        // tells whether it was replaced.
        seventh.fbStyleID = 3;
        if (c.present) {
            ASSERT_TRUE(LearnChordIntoList(chords, seventh, LearnChordCommand::kLearn, nullptr, nullptr));
        }
        // Set back to the first chord, so a current of 1 afterwards must come from the command
        // under test.
        chords.current = 0;
        Asked asked{c.answer, {}};
        // The root is an octave lower than in the stored chord, yet it has to be found as the same
        // chord.
        const LearnedChord again = Played({48, 64, 67, 70});
        LearnChordIntoList(chords, again, c.command, Ask, &asked);
        EXPECT_EQ(static_cast<int>(chords.chords.size()), c.size);
        EXPECT_EQ(chords.current, c.current);
        EXPECT_EQ(asked.questions, c.asked);
        if (c.present) {
            EXPECT_EQ(chords.chords[1].fbStyleID, c.replaced ? 0 : 3);
        }
    }
}

TEST_F(LearnedChordListTest, AFullListTakesNoNewChord) {
    for (int k = 0; k < kMaxLearnedChords; ++k) {
        LearnedChord chord = Played({60, 64, 67, 70});
        // The entries get differing values and go straight into the vector, so the list is filled
        // to its limit without learning.
        chord.intervals = static_cast<uint16_t>(k);
        chord.cmp2 = static_cast<uint16_t>(k >> 8);
        chords.chords.push_back(chord);
    }
    EXPECT_FALSE(LearnChordIntoList(chords, Played({60, 63, 67}), LearnChordCommand::kLearn, nullptr, nullptr));
    EXPECT_EQ(static_cast<int>(chords.chords.size()), kMaxLearnedChords);
}

TEST_F(LearnedChordListTest, ALearnedChordIsMatchedOnlyByPitchesWithinTheOctaveAboveTheRoot) {
    // C E G Bb with the D a ninth above the root.
    LearnedChord wide = Played({60, 64, 67, 70, 74});
    // An interval of n semitones sets bit n - 1 after octaves are taken off: E is 4 and sets bit
    // 3, G is 7 and sets bit 6, B flat is 10 and sets bit 9. The D is 14, which folds to 2 and
    // sets bit 1.
    EXPECT_EQ(wide.intervals, (1u << 3) | (1u << 6) | (1u << 9) | (1u << 1));
    EXPECT_EQ(Played({60, 62, 64, 67, 70}).intervals, wide.intervals);
    wide.suffix = 0;
    wide.fbStyleID = 7;
    chords.chords.push_back(wide);
    // Named passes no list to the analysis, so the chord has to be in the document to be matched.
    StoreLearnedChordList(chords);
    // Both voicings have the same intervals, but 74 lies 14 semitones above the root and finds no
    // match, while 62 lies 2 above and does.
    EXPECT_NE(Named({60, 64, 67, 70, 74}), "0/7");
    EXPECT_EQ(Named({60, 62, 64, 67, 70}), "0/7");
}

TEST_F(LearnedChordListTest, TheDocumentKeepsTheList) {
    for (const auto& pitches : {std::vector<int16_t>{60, 64, 67, 70}, {64, 67, 72}, {62, 65, 69}})
        ASSERT_TRUE(LearnChordIntoList(chords, Played(pitches), LearnChordCommand::kLearn, nullptr, nullptr));
    StoreLearnedChordList(chords);
    LearnedChordList loaded;
    LoadLearnedChordList(loaded);
    ASSERT_EQ(loaded.chords.size(), chords.chords.size());
    EXPECT_EQ(loaded.current, 0);
    // Each chord is searched for, so the order after loading is left open.
    for (const LearnedChord& c : chords.chords)
        EXPECT_NE(std::find(loaded.chords.begin(), loaded.chords.end(), c), loaded.chords.end());
    StoreLearnedChordList(LearnedChordList{});
    // Loads into a list that still holds chords, so loading must replace its content. An empty
    // list has -1 as its current chord, a filled one starts at 0.
    LoadLearnedChordList(loaded);
    EXPECT_TRUE(loaded.chords.empty());
    EXPECT_EQ(loaded.current, -1);
}

TEST_F(LearnedChordListTest, NothingPlayedLearnsNothing) {
    const int16_t none[kChordPitchListSize] = {};
    LearnedChord chord;
    EXPECT_FALSE(LearnedChordOfPitches(chords, none, kChordPitchListSize, chord));
}

} // namespace
