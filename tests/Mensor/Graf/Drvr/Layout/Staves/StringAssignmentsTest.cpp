// The strings of tablature notes and the MIDI channels of the strings.

#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Checks two lookups for tablature: from an entry's notes to their strings, kept as detail
// incidents under the entry number, and between strings and MIDI channels.
class StringAssignmentsTest : public ScoreTest {};

constexpr int32_t kEntry = 41;

// Returns void because ASSERT_GE needs it; a failure ends this helper and not the test that called
// it.
void Assign(int16_t note, int16_t string) {
    StringAssignment a;
    a.noteId = note;
    a.string = string;
    ASSERT_GE(AppendEntryDetailInci(DetailTag::StringAssign, kEntry, &a), 0);
}

TEST_F(StringAssignmentsTest, NotesAreFoundUpAndDownTheStrings) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // Without assignments the two searches return 0 and 0x7FFF, so callers must check for both.
    EXPECT_EQ(GetNoteOnHighestString(kEntry), 0);
    EXPECT_EQ(GetNoteOnLowestString(kEntry), 0x7FFF);
    Assign(1, 2);
    Assign(2, 5);
    Assign(3, 5);
    // Notes 2 and 3 share string 5; the tie goes to note 3.
    EXPECT_EQ(GetNoteOnHighestString(kEntry), 3);
    EXPECT_EQ(GetNoteOnLowestString(kEntry), 1);
    struct Case {
        // At either end the note itself comes back, as 3 does going up. Note 9 has no string and
        // gives note 1 both ways.
        int16_t from, up, down;
    } cases[] = {{1, 2, 1}, {2, 3, 1}, {3, 3, 2}, {9, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetNextNoteUp(kEntry, c.from), c.up) << c.from;
        EXPECT_EQ(GetNextNoteDown(kEntry, c.from), c.down) << c.from;
    }

    // Later incidents move down when one is deleted; lookups go by note id.
    EXPECT_TRUE(DeleteNoteStringAssignment(kEntry, 1));
    EXPECT_FALSE(HasNoteStringAssignment(kEntry, 1));
    EXPECT_TRUE(HasNoteStringAssignment(kEntry, 3));
    // The search starts from -1 and resets to -1 when it runs out.
    int16_t incident = -1;
    int seen = 0;
    while (NextStringAssignmentIncident(kEntry, incident))
        ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(incident, -1);
    EXPECT_FALSE(DeleteStringAssignmentIncident(kEntry, 5));
    DeleteEntryStringAssignments(kEntry);
    EXPECT_FALSE(HasStringAssignments(kEntry));
}

TEST_F(StringAssignmentsTest, AChannelUsedByTwoStringsBelongsToTheLowerString) {
    SetStringChannel(4, 9);
    SetStringChannel(2, 9);
    // String 25 is not accepted, so channel 3 has no string below.
    SetStringChannel(25, 3);
    EXPECT_EQ(FindStringOfChannel(9), 2);
    EXPECT_EQ(FindStringOfChannel(0x109), 2) << "only the low byte counts";
    EXPECT_EQ(FindStringOfChannel(3), -1);
    EXPECT_EQ(GetStringChannel(4), 9);
    EXPECT_EQ(GetStringChannel(0), 0);
    EXPECT_FALSE(GetStringChannelsEnabled());
    SetStringChannelsEnabled(true);
    EXPECT_TRUE(GetStringChannelsEnabled());
}

} // namespace
