// Lyrics of the layouts before 3.0 wrote caret commands straight between two letters: upgraded, such a command gets
// one space before it, so that the letters on either side are two syllables.

#include "DatabaseFixture.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/LyricCaretSpacing.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class LyricCaretSpacingTest : public DatabaseTest {
protected:
    static std::string Text(uint16_t tag, uint16_t number) {
        const char* bytes = GetTextBytes(tag, number);
        return bytes ? bytes : "(none)";
    }
};

TEST_F(LyricCaretSpacingTest, ACommandBetweenTwoLettersGetsASpaceBeforeIt) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"la^size(12)la", "la ^size(12)la"},
        {"la ^size(12)la", "la ^size(12)la"},               // a space before it already
        {"^size(12)la", "^size(12)la"},                     // at the start
        {"la^size(12) la", "la^size(12) la"},               // a space after it
        {"la^size(12)", "la^size(12)"},                     // at the end
        {"la^nfx(1)^size(12)la", "la ^nfx(1) ^size(12)la"}, // the second follows the first as a letter would
        {"la", "la"},
    };
    uint16_t number = 1;
    for (const auto& c : cases)
        ASSERT_TRUE(SaveTextZ(TextTag::Verse, number++, c.before));
    ASSERT_TRUE(SaveTextZ(TextTag::Chorus, 3, "a^nfx(0)b"));
    ASSERT_TRUE(SaveTextZ(TextTag::Section, 2, "a^nfx(0)b"));
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 1, "a^nfx(0)b"));
    RespaceCaretCommandsInLyrics();
    number = 1;
    for (const auto& c : cases)
        EXPECT_EQ(Text(TextTag::Verse, number++), c.after) << c.before;
    EXPECT_EQ(Text(TextTag::Chorus, 3), "a ^nfx(0)b");
    EXPECT_EQ(Text(TextTag::Section, 2), "a ^nfx(0)b");
    EXPECT_EQ(Text(TextTag::Block, 1), "a^nfx(0)b"); // only lyrics
    RespaceCaretCommandsInText(TextTag::Verse, 99);  // a number without a text
    EXPECT_EQ(Text(TextTag::Verse, 99), "(none)");
}

} // namespace
