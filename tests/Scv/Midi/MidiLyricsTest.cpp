// Lyric events of a MIDI file: while the lyric-import switch is on they become verse texts, one verse per track
// (track 0 to verse 1), each syllable as the import writes it; while it is off (as the program starts) none is made.
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"

#include "Mensor/File/RecordTags.h"
#include "Mensor/File/TextStore.h"
#include "Mensor/Util/ScvString.h"

#include "MidiImportFixture.h"
#include "SmfBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Track = SmfBuilder::Track;
constexpr uint16_t kDivision = 96;

// Two sung tracks over a conductor track: each note has its syllable at its start.
SmfBuilder::Bytes Song() {
    Track conductor, soprano, alto;
    conductor.Meta(0, MidiMeta::kTimeSignature, {2, 2, 24, 8}).End();
    auto sing = [](Track& t, uint8_t key, std::initializer_list<std::string> syllables) {
        for (const std::string& syllable : syllables) {
            t.Text(0, MidiMeta::kLyric, syllable);
            t.Event(0, {0x90, key, 64}).Event(kDivision, {0x80, key, 64});
        }
        t.End();
    };
    sing(soprano, 72, {"Hal", "le", "lu ", "jah "});
    sing(alto, 67, {"Ah ", "", "men "});
    return SmfBuilder::File(1, kDivision, {conductor, soprano, alto});
}

std::string Verse(uint16_t number) {
    ScvString text;
    return LoadText(TextTag::Verse, number, text) ? std::string(text.GetText()) : std::string();
}

class MidiLyricsTest : public MidiImportFixture {};

} // namespace

TEST_F(MidiLyricsTest, SyllablesAreHyphenatedQuotedAndBounded) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"la", "la-"},
        {"la ", "la "},
        {"a", "a"},
        {"", "\xC2\xA0 "},
        {"don\x92t ", "don't "},
        {"\x91Oh\x92 ", "Oh' "},
        {"line\n", "line\r-"},
        {"^x ", "^^x "},
        {"\xE9t\xE9 ", "\xC3\xA9t\xC3\xA9 "},
        {std::string(127, 'o'), std::string(127, 'o') + "-"},
    };
    for (const auto& c : cases) {
        std::string text;
        ASSERT_TRUE(MidiLyricSyllable(c.bytes, text)) << c.bytes;
        EXPECT_EQ(text, c.text) << c.bytes;
    }
    std::string text = "kept";
    EXPECT_FALSE(MidiLyricSyllable(std::string(128, 'o'), text));
}

TEST_F(MidiLyricsTest, WithTheSwitchOnLyricsBecomeOneVerseTextPerTrack) {
    MidiLyricImport() = true;
    ASSERT_TRUE(Import(Song()));
    EXPECT_EQ(Verse(1), "Hal-le-lu jah ");
    EXPECT_EQ(Verse(2), "Ah \xC2\xA0 men ");
}

TEST_F(MidiLyricsTest, WithTheSwitchOffAsTheProgramStartsNoVerseIsMade) {
    ASSERT_TRUE(Import(Song()));
    EXPECT_FALSE(TextExists(TextTag::Verse, 1));
    EXPECT_FALSE(TextExists(TextTag::Verse, 2));
}
