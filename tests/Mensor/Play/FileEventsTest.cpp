// What a MIDI file keeps beside the music: a syllable in packets of three bytes that say when more of it follows,
// and the syllables a pass of a measure sings (every one where the measure plays once; where the repeats play it
// again, the verse of the pass's number with the choruses).
#include "Mensor/Play/FileEvents.h"

#include "Mensor/File/Stores/RecordTags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace file_events {

EntrySyllable Verse(int16_t number, const char16_t* text) {
    return EntrySyllable{DetailTag::VerseLyricAssign, number, text};
}

std::u16string Texts(const std::vector<EntrySyllable>& syllables) {
    std::u16string texts;
    for (const EntrySyllable& s : syllables)
        texts += s.text + u" ";
    return texts;
}

TEST(FileEvents, ASyllableGoesInPacketsOfThreeBytesThatSayWhenMoreFollows) {
    const NoteSource source{2, 3, 0, 5};
    const std::vector<PLAYPACKET> packets = LyricPackets("jubi\xC3\xA4", source, 1024);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].value1, kLyricContinues);
    EXPECT_EQ(packets[0].count, 3);
    EXPECT_EQ(packets[0].value2, 'j');
    EXPECT_EQ(packets[0].value4, 'b');
    EXPECT_EQ(packets[1].value1, 0) << "the last";
    EXPECT_EQ(packets[1].count, 3);
    EXPECT_EQ(packets[1].value3, 0xC3);
    EXPECT_EQ(packets[1].value4, 0xA4);
    for (const PLAYPACKET& p : packets) {
        EXPECT_EQ(p.kind, PlayPacketKind::PP_LYRIC);
        EXPECT_EQ(p.time, 1024);
        EXPECT_EQ(p.route, 5);
        EXPECT_EQ(p.sourceKey, 3);
    }
    EXPECT_TRUE(LyricPackets("", source, 0).empty());
}

TEST(FileEvents, EachPassOfARepeatedMeasureSingsItsOwnVerse) {
    const std::vector<EntrySyllable> two = {EntrySyllable{DetailTag::ChorusLyricAssign, 1, u"la"}, Verse(1, u"one"),
                                            Verse(2, u"two")};
    EXPECT_EQ(Texts(SyllablesOfPass(two, 1, 1)), u"la one two ") << "played once: every syllable";
    EXPECT_EQ(Texts(SyllablesOfPass(two, 1, 2)), u"la one ");
    EXPECT_EQ(Texts(SyllablesOfPass(two, 2, 2)), u"la two ");
    EXPECT_EQ(Texts(SyllablesOfPass(two, 3, 3)), u"la one ") << "no verse of its own: the lowest one again";
    EXPECT_EQ(Texts(SyllablesOfPass({Verse(2, u"two")}, 1, 2)), u"two ");
}

} // namespace file_events
