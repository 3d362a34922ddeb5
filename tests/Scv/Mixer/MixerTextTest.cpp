// The mixer's texts and fader scale: instrument words shortened, texts too wide cut in the middle with dots, and
// volumes as hundredths of a decibel and back.
#include "Scv/Mixer/MixerText.h"
#include "Scv/Mixer/SkinnedControls.h"

#include <gtest/gtest.h>

namespace {
// Six pixels a character.
int Measure(const std::u16string& text, void*) {
    return static_cast<int>(text.size()) * 6;
}
} // namespace

TEST(MixerTextTest, WordsAreShortenedAndWideTextsCutInTheMiddle) {
    EXPECT_EQ(AbbreviateWords(u"1 Acoustic Grand Piano"), u"1 Aco Grd Pno");
    EXPECT_EQ(AbbreviateWords(u"Soprano Sax"), u"Sop Sax");
    EXPECT_EQ(AbbreviateWords(u"Tenor"), u"Tenor");
    // More than eight words stay whole.
    EXPECT_EQ(AbbreviateWords(u"a b c d e f g h Piano"), u"a b c d e f g h Piano");
    // Shortened words that fit are the text.
    EXPECT_EQ(FitMixerText(u"1 Acoustic Grand Piano", 80, Measure, nullptr), u"1 Aco Grd Pno");
    // A track's number stays, and the last words, which name the instrument, before anything is cut.
    EXPECT_EQ(FitMixerText(u"1 Acoustic Grand Piano", 60, Measure, nullptr), u"1 Grd Pno");
    EXPECT_EQ(FitMixerText(u"1 Acoustic Grand Piano", 40, Measure, nullptr), u"1 Pno");
    // Otherwise a third from each end with as many dots as the room left holds (at most seven).
    EXPECT_EQ(FitMixerText(u"Contrabassoon Section", 96, Measure, nullptr), u"Contrab..Section");
    EXPECT_EQ(FitMixerText(u"Contrabassoon Section", 125, Measure, nullptr), u"Contrabassoon Section");
    // Ends that alone are too wide lose letters until they fit.
    EXPECT_EQ(FitMixerText(u"Contrabassoon Section", 60, Measure, nullptr), u"Contrction");
    EXPECT_EQ(FitMixerText(u"Bassoon", 12, Measure, nullptr), u"Bn");
    EXPECT_EQ(FitMixerText(u"Oboe", 12, Measure, nullptr), u"Oboe") << "too short to cut";
}

TEST(MixerTextTest, VolumeAndCentibels) {
    EXPECT_EQ(VolumeToCentibels(152), 0);
    EXPECT_EQ(VolumeToCentibels(76), -1204);
    EXPECT_EQ(VolumeToCentibels(0), -32768);
    EXPECT_EQ(CentibelsToVolume(0), 152);
    EXPECT_EQ(CentibelsToVolume(-1204), 76);
    EXPECT_EQ(CentibelsToVolume(-14401), 0);
    for (int volume : {1, 40, 101, 127})
        EXPECT_EQ(CentibelsToVolume(VolumeToCentibels(volume)), volume) << volume;
}
