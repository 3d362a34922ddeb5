// The Simple Entry caret follows region commands that delete or empty measures; the note-caret test.

#include "Scv/SimpleEntry/SimpleEntry.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

namespace {

class SimpleEntryTest : public CleanStateTest {};

// Deleting closes the gap: a caret behind the range moves back by count and keeps its position (7
// with 3+3 becomes 4 at 480), one inside goes to the start of the measure before the range, but
// not below 1. Emptying removes no measure, so a caret inside goes to the range's first measure
// and one behind it stays. The last row needs the range's end worked out in more than 16 bits:
// 32000+1000 is 33000, past int16_t, yet 32767 still counts as inside.
TEST_F(SimpleEntryTest, TheCaretFollowsDeletedAndEmptiedMeasures) {
    struct Case {
        int16_t caret;
        int16_t first, count;
        bool deleted;
        int16_t measure;
        int32_t position;
    } cases[] = {
        {7, 3, 3, true, 4, 480},
        {4, 3, 3, true, 2, 0},
        {2, 3, 3, true, 2, 480},
        {1, 1, 2, true, 1, 0},
        {4, 3, 3, false, 3, 0},
        {7, 3, 3, false, 7, 480},
        {5, 5, 1, true, 4, 0},
        {5, 5, 1, false, 5, 0},
        {5, 3, 3, true, 2, 0},
        {6, 3, 3, true, 3, 480},
        {3, 3, 3, true, 2, 0},
        {32767, 1, 32767, true, 1, 0},
        {32767, 32000, 767, true, 32000, 480},
        {32767, 32000, 1000, true, 31999, 0},
    };
    for (const Case& c : cases) {
        SimpleEntryState& state = GetSimpleEntryState();
        state.caretMeasure = c.caret;
        state.caretPosition = 480;
        state.AdjustCaretForRemovedMeasures(c.first, c.count, c.deleted);
        EXPECT_EQ(state.caretMeasure, c.measure) << c.caret << " in " << c.first << "+" << c.count << " " << c.deleted;
        EXPECT_EQ(state.caretPosition, c.position) << c.caret << " in " << c.first << "+" << c.count;
    }
}

TEST_F(SimpleEntryTest, TheCaretStandsForANoteWhenANoteValueIsSelectedOrInNoteCaretMode) {
    // Mode 2 gives a note caret whatever the flags. In modes 0 and 1 flag 0x0001 decides, unless
    // 0x2000 is set with it: 0x2001 is false in mode 0 and true in mode 2.
    struct Case {
        int32_t flags, mode;
        bool note;
    } cases[] = {
        {0x0001, 0, true}, {0x0002, 0, false}, {0x2001, 0, false}, {0x2001, 2, true},
        {0x2000, 2, true}, {0x0000, 2, true},  {0x0000, 1, false}, {0x0003, 1, true},
    };
    for (const Case& c : cases) {
        GetSimpleEntryPalette().flags = static_cast<uint32_t>(c.flags);
        GetSimpleEntryPalette().mode = c.mode;
        EXPECT_EQ(IsSimpleEntryNoteCaret(), c.note) << std::hex << c.flags << " mode " << c.mode;
    }
}

} // namespace
