// Lyric events of a MIDI file: while the lyric-import switch is on they become verse texts, one verse per track
// (track 0 to verse 1), each syllable as the import writes it, and the note of the track struck at a syllable's tick
// carries that syllable of the verse; while the switch is off (as the program starts) none is made.
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Util/ScvString.h"

#include "MidiImportFixture.h"
#include "SmfBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Track = SmfBuilder::Track;
constexpr uint16_t kLyricsDivision = 96;

// Two sung tracks over a conductor track: each note has its syllable at its start.
SmfBuilder::Bytes Song() {
    Track conductor, soprano, alto;
    conductor.Meta(0, MidiMeta::kTimeSignature, {2, 2, 24, 8}).End();
    auto sing = [](Track& t, uint8_t key, std::initializer_list<std::string> syllables) {
        for (const std::string& syllable : syllables) {
            t.Text(0, MidiMeta::kLyric, syllable);
            t.Event(0, {0x90, key, 64}).Event(kLyricsDivision, {0x80, key, 64});
        }
        t.End();
    };
    sing(soprano, 72, {"Hal", "le", "lu ", "jah "});
    sing(alto, 67, {"Ah ", "", "men "});
    return SmfBuilder::File(1, kLyricsDivision, {conductor, soprano, alto});
}

std::string Verse(uint16_t number) {
    ScvString text;
    return LoadText(TextTag::Verse, number, text) ? std::string(text.GetText()) : std::string();
}

// Per staff of the score, its note entries in order as "verse.syllable" ("-" without a verse syllable), a tied
// continuation as "~".
std::string SungNotes() {
    std::ostringstream out;
    IULIST list(kScoreIUList);
    for (int slot = 1; slot <= list.Count(-1); ++slot) {
        INSTUSED use;
        const int16_t staff = list.GetEntry(slot, -1, &use);
        out << "staff " << staff << ":";
        for (int m = 1; m <= MSPEC::CountMeasures(); ++m) {
            const TGRAF graph = LoadedLayer(staff, static_cast<int16_t>(m), 0);
            for (int i = 0; i < graph.GetEntryCount(); ++i) {
                const TENTRY& e = *graph.GetEntry(i);
                if (!e.IsValid() || !e.IsNote())
                    continue;
                LyricAssign a;
                const bool sung = LoadLyricAssignment(DetailTag::VerseLyricAssign, e.entnum, 0, a, nullptr);
                EXPECT_EQ(sung, (e.ef & EntryFlag::Lyrics) != 0) << "staff " << staff << " measure " << m;
                if (sung)
                    out << " " << a.words[0] << "." << a.words[1];
                else
                    out << ((e.notes[0].flags & NoteFlag::TiedPrevious) ? " ~" : " -");
            }
        }
        out << "\n";
    }
    return out.str();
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

TEST_F(MidiLyricsTest, EachSyllableIsAssignedToTheNoteStruckWithIt) {
    MidiLyricImport() = true;
    ASSERT_TRUE(Import(Song()));
    EXPECT_EQ(SungNotes(), "staff 1: 1.1 1.2 1.3 1.4\nstaff 2: 2.1 2.2 2.3\n");
}

// A syllable goes to a note of its own track struck at its tick (a chord takes it once), never to a later note or to
// another track's note, also when the note is played just before a barline and written after it.
TEST_F(MidiLyricsTest, SyllablesGoToTheirTracksNotesOnce) {
    Track conductor, voice, piano;
    conductor.Meta(0, MidiMeta::kTimeSignature, {4, 2, 24, 8}).End();
    voice.Text(0, MidiMeta::kLyric, "Glo");
    voice.Event(0, {0x90, 72, 64})
        .Event(0, {0x90, 76, 64})
        .Event(2 * kLyricsDivision, {0x80, 72, 0})
        .Event(0, {0x80, 76, 0});
    voice.Text(0, MidiMeta::kLyric, "ri ");
    voice.Event(kLyricsDivision, {0x90, 74, 64}).Event(3 * kLyricsDivision, {0x80, 74, 0});
    voice.Text(0, MidiMeta::kLyric, "a");
    voice.Event(0, {0x90, 72, 64}).Event(kLyricsDivision, {0x80, 72, 0});
    voice.Text(0, MidiMeta::kLyric, "men ");
    voice.Event(0, {0x90, 71, 64}).Event(kLyricsDivision, {0x80, 71, 0});
    voice.Event(0, {0x90, 72, 64}).Event(kLyricsDivision, {0x80, 72, 0});
    // Sung three ticks before the fourth barline: the note and its syllable belong to the next measure.
    voice.Text(3 * kLyricsDivision - 3, MidiMeta::kLyric, "Day ");
    voice.Event(0, {0x90, 74, 64}).Event(kLyricsDivision, {0x80, 74, 0}).End();
    piano.Event(0, {0x91, 60, 64}).Event(8 * kLyricsDivision, {0x81, 60, 0}).End();
    MidiLyricImport() = true;
    ASSERT_TRUE(Import(SmfBuilder::File(1, kLyricsDivision, {conductor, voice, piano})));
    EXPECT_EQ(Verse(1), "Glo-ri a men Day ");
    // "ri" falls on a rest: no note carries it.
    EXPECT_EQ(SungNotes(), "staff 1: 1.1 - ~ 1.3 1.4 - 1.5\nstaff 2: - ~\n");
}

TEST_F(MidiLyricsTest, WithTheSwitchOffAsTheProgramStartsNoVerseIsMade) {
    ASSERT_TRUE(Import(Song()));
    EXPECT_FALSE(TextExists(TextTag::Verse, 1));
    EXPECT_FALSE(TextExists(TextTag::Verse, 2));
    EXPECT_EQ(SungNotes(), "staff 1: - - - -\nstaff 2: - - -\n");
}
