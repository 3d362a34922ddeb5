// Fretboard records: diagrams stored as a header and cells and barres two to an incident, items of seventeen
// incidents, instruments and styles with their defaults, the fret arithmetic of diatonic instruments and the
// fretboard options.
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

class FretboardsTest : public ScoreTest {};

TEST_F(FretboardsTest, DiagramsStoreTwoCellsOrBarresAnIncidentAndDropWhatTheyLost) {
    Fretboard d;
    d.AddCell(1, 1, 0, SVFretCell::kDot);
    d.AddCell(2, 2, 3, SVFretCell::kDot);
    d.AddCell(3, 0, 0, SVFretCell::kOpen);
    d.AddBarre(5, 1, 1);
    ASSERT_TRUE(d.SaveAs(0xFFFE, 3));
    // One header, two incidents for three cells at two apiece, and one for the barre make four.
    // Incident 0 is the header, so the lone third cell opens incident 2 and the barre follows in
    // incident 3.
    EXPECT_EQ(CountDetailIncis(DetailTag::FretboardDiagram, 0xFFFE, 3), 4);
    uint16_t words[5] = {};
    ASSERT_TRUE(LoadDetailInci(DetailTag::FretboardDiagram, 0xFFFE, 3, 2, words));
    // A cell's first word carries the string from bit 11 up; string 3 at fret 0 without a finger
    // gives 6144.
    EXPECT_EQ(words[0], (3 << 11) | 0);
    EXPECT_EQ(words[2], 0) << "the lone last cell leaves the second pair zero";
    ASSERT_TRUE(LoadDetailInci(DetailTag::FretboardDiagram, 0xFFFE, 3, 3, words));
    EXPECT_EQ(words[1], (1 << 8) | 5) << "the lower string in the high byte";

    Fretboard back;
    ASSERT_TRUE(back.Load(static_cast<int16_t>(0xFFFE), 3));
    EXPECT_TRUE(back == d);
    EXPECT_EQ(back.cells[1].Finger(), 3);
    back.Clear();
    ASSERT_TRUE(back.Save());
    // Clear keeps the key, so Save still finds its record. Saving must also delete the three
    // incidents the diagram no longer fills, or the next load would bring the old cells and barre
    // back.
    EXPECT_EQ(CountDetailIncis(DetailTag::FretboardDiagram, 0xFFFE, 3), 1);
    // Without a key nothing is saved; a missing record loads the defaults.
    Fretboard loose;
    EXPECT_FALSE(loose.Save());
    EXPECT_FALSE(loose.Load(5, 5));
    EXPECT_EQ(loose.numFrets, 4);
}

TEST_F(FretboardsTest, InstrumentsKeepTheirStringsSixToAnIncident) {
    FretInst guitar;
    EXPECT_EQ(guitar.GetStringCount(), 6);
    EXPECT_EQ(guitar.StringPitch(6), 40);
    // A string number past the count reads as pitch 0 instead of reaching outside the list.
    EXPECT_EQ(guitar.StringPitch(7), 0);
    guitar.SetStringCount(7);
    guitar.SetStringPitch(7, 35);
    guitar.SetName("Seven strings");
    // Passing true asks for a new id, here the first free one. With false the instrument must
    // already have an id, which is why the last check of this test fails to save.
    ASSERT_TRUE(guitar.Save(true));
    EXPECT_EQ(guitar.id, 1);
    // Seven strings no longer fit one incident of six, so two of these seven incidents hold
    // strings.
    EXPECT_EQ(CountOtherIncis(OtherTag::FretInstrument, 1), 7);
    FretInst back(1);
    EXPECT_TRUE(back == guitar);
    EXPECT_EQ(back.StringPitch(7), 35);
    back.SetStringCount(30);
    // The count is held between 0 and 24: 30 is cut to 24, and an instrument without strings is
    // allowed.
    EXPECT_EQ(back.GetStringCount(), 24);
    back.SetStringCount(0);
    EXPECT_EQ(back.GetStringCount(), 0);
    EXPECT_FALSE(FretInst().Save(false));
}

TEST_F(FretboardsTest, DiatonicFretsFollowTheirStepPattern) {
    FretInst dulcimer;
    EXPECT_EQ(dulcimer.FretToSemitones(7), 7);
    bool exact = false;
    EXPECT_EQ(dulcimer.SemitonesToFret(-2, exact), -2);
    EXPECT_TRUE(exact);
    // Each number is the semitones from one fret to the next, so frets 1, 2 and 3 sound 2, 4 and 5
    // semitones above the open string.
    ASSERT_TRUE(dulcimer.DiatonicFromText("2,2,1"));
    EXPECT_TRUE(dulcimer.IsDiatonic());
    EXPECT_EQ(dulcimer.FretToSemitones(1), 2);
    EXPECT_EQ(dulcimer.FretToSemitones(4), 6) << "chromatic after the pattern";
    // Three semitones fall between fret 1 at 2 and fret 2 at 4. The lower fret is returned and the
    // flag tells the caller that it does not sound the pitch asked for.
    EXPECT_EQ(dulcimer.SemitonesToFret(3, exact), 1);
    EXPECT_FALSE(exact);
    EXPECT_EQ(dulcimer.SemitonesToFret(4, exact), 2);
    EXPECT_TRUE(exact);
    char text[16];
    ASSERT_TRUE(dulcimer.DiatonicToText(text, sizeof text));
    EXPECT_STREQ(text, "2,2,1");
    // A zero step and an overlong list are both refused, and a refused text leaves the earlier
    // pattern in place, as the check after them shows.
    EXPECT_FALSE(dulcimer.DiatonicFromText("2,0"));
    EXPECT_FALSE(dulcimer.DiatonicFromText("2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2"));
    EXPECT_TRUE(dulcimer.IsDiatonic());
    // A pattern of semitones only is accepted, but it equals the chromatic layout and so does not
    // count as diatonic.
    ASSERT_TRUE(dulcimer.DiatonicFromText("1,1,1"));
    EXPECT_FALSE(dulcimer.IsDiatonic());
}

// The notes of one entry on a standard-tuned guitar, last note first: each takes a free string whose fret lies near
// the frets already used; a string stored for a note stays unless the guitar lacks it; a note no string reaches goes
// on the lowest string, unplayable.
TEST_F(FretboardsTest, TablatureNotesTakeFreeStringsNearTheFretsUsed) {
    // A tone code holds the steps from middle C above its low four bits, hence the factor 16: E2
    // lies 12 steps below C4. The low bits stay zero, as none of these notes is altered.
    constexpr int16_t kE1 = -19 * 16, kE2 = -12 * 16, kB2 = -8 * 16, kE3 = -5 * 16, kC4 = 0, kD4 = 1 * 16;
    struct Case {
        const char* what;
        std::initializer_list<int16_t> tones;
        int16_t storedString;
        // Results stand in the order of the entry's notes, although the last note chooses first.
        // With C4 and D4, D4 takes string 2 at fret 3 (59 + 3 = 62), so C4 is left string 3 at
        // fret 5 (55 + 5 = 60).
        std::vector<TabStringChoice> expected;
    } cases[] = {
        {"an open E chord", {kE2, kB2, kE3}, 0, {{6, 0, false}, {5, 2, false}, {4, 2, false}}},
        {"two notes wanting string 2", {kC4, kD4}, 0, {{3, 5, false}, {2, 3, false}}},
        {"a stored string the guitar lacks", {kE3}, 7, {{4, 2, false}}},
        {"a stored string kept", {kE3}, 5, {{5, 7, false}}},
        {"below the lowest string", {kE1}, 0, {{6, -12, true}}},
    };
    for (const Case& c : cases) {
        ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, {Note(WHOLE, c.tones)});
        TGRAF graph = LoadedLayer(1, 1, 0);
        TENTRY& entry = graph.entries[0];
        // Zero means that nothing is stored beforehand. A stored string is tied to the entry
        // number and the note's id, so the layer has to be loaded before it can be saved.
        if (c.storedString != 0) {
            ASSERT_TRUE(SaveNoteStringAssignment(entry.entnum, static_cast<int16_t>(entry.notes[0].GetNoteID()),
                                                 c.storedString));
        }
        KeySigInfo key;
        key.LoadForMeasure(1, 1);
        FretInst guitar;
        const std::vector<TabStringChoice> got = guitar.AssignTabStrings(entry, key, 0, false, 0);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t n = 0; n < got.size(); ++n) {
            EXPECT_EQ(got[n].string, c.expected[n].string) << c.what << " note " << n;
            EXPECT_EQ(got[n].fret, c.expected[n].fret) << c.what << " note " << n;
            EXPECT_EQ(got[n].unplayable, c.expected[n].unplayable) << c.what << " note " << n;
        }
    }
}

// Reassigning from a lowest fret drops the stored strings and stores the new ones; a capo raises every open string.
TEST_F(FretboardsTest, ReassignedTablatureStringsAreStored) {
    ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, {Note(WHOLE, {0})});
    TGRAF graph = LoadedLayer(1, 1, 0);
    TENTRY& entry = graph.entries[0];
    const auto id = static_cast<int16_t>(entry.notes[0].GetNoteID());
    ASSERT_TRUE(SaveNoteStringAssignment(entry.entnum, id, 2));
    KeySigInfo key;
    key.LoadForMeasure(1, 1);
    FretInst guitar;
    // String 2 would sound middle C at fret 1, below the lowest fret of 5, so the stored 2 gives
    // way to string 3, where 55 + 5 = 60.
    std::vector<TabStringChoice> got = guitar.AssignTabStrings(entry, key, 5, true, 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].string, 3) << "middle C from the fifth fret up";
    EXPECT_EQ(got[0].fret, 5);
    EXPECT_EQ(GetNoteString(entry.entnum, id), 3);
    // This call relies on the string 3 stored by the one before. The capo lifts that open string
    // from 55 to 57, which leaves 60 - 57 = 3 frets.
    got = guitar.AssignTabStrings(entry, key, 0, false, 2);
    EXPECT_EQ(got[0].string, 3) << "the stored string stays";
    EXPECT_EQ(got[0].fret, 3) << "counted from the capo";
}

TEST_F(FretboardsTest, StylesKeepTheirDefaultsWhereAShortRecordStops) {
    FretStyle style;
    EXPECT_EQ(style.stringGap.Get(), 900);
    EXPECT_EQ(style.fretGap.Get(), 1404);
    EXPECT_STREQ(style.fretNumText, "fr");
    style.SetName("Big");
    ASSERT_TRUE(style.Save(true));
    EXPECT_EQ(CountOtherIncis(OtherTag::FretStyle, 1), 13);
    // Incidents count from 0, so 12 is the last of the thirteen; removing it makes the record end
    // early.
    DeleteOtherIncis(OtherTag::FretStyle, 1, 12, 1);
    FretStyle back;
    // The text is emptied first because the constructor already sets it; otherwise the check below
    // would pass even if Load restored no defaults.
    back.fretNumText[0] = 0;
    ASSERT_TRUE(back.Load(1));
    EXPECT_STREQ(back.name, "Big");
    EXPECT_STREQ(back.fretNumText, "fr") << "the defaults the load starts from";
    EXPECT_FALSE(back.Load(9));
}

TEST_F(FretboardsTest, ItemsAppendAfterTheStoredOnesWithTheirDiagrams) {
    for (int16_t n = 0; n < 3; ++n) {
        FretItem item;
        item.SaveAs(7, n, false);
    }
    FretItem item;
    item.SetName(u"Barre");
    item.Diagram(3).AddCell(2, 1, 0, SVFretCell::kDot);
    // Item -1 asks for a place after the stored ones. Items 0 to 2 exist, so Save assigns 3 and
    // writes it back into the item.
    item.group = 7, item.item = -1;
    ASSERT_TRUE(item.Save(true));
    EXPECT_EQ(item.item, 3);
    // Item 3 starts at incident 3 * 17 = 51 and ends at 51 + 16 = 67.
    EXPECT_TRUE(OtherInciExists(OtherTag::FretGroup, 7, 51));
    EXPECT_TRUE(OtherInciExists(OtherTag::FretGroup, 7, 67));
    EXPECT_EQ(CountFretGroupItems(7), 4);
    FretItem back;
    ASSERT_TRUE(back.Load(7, 3, true));
    EXPECT_TRUE(back == item);
    EXPECT_EQ(back.Diagram(3).cells.GetSize(), 1);
    EXPECT_TRUE(CopyFretGroup(7, 9));
    EXPECT_EQ(CountFretGroupItems(9), 4);
    EXPECT_TRUE(MoveFretGroup(9, 11));
    EXPECT_EQ(CountFretGroupItems(9), 0);
    // A diagram's second key is item * 16 + root, here 51. It followed the group through the copy
    // to 9 and the move to 11 with both its incidents, the header and one pair of cells.
    EXPECT_EQ(CountDetailIncis(DetailTag::FretboardDiagram, 11, 3 * 16 + 3), 2);
}

TEST_F(FretboardsTest, AChordsRootIndexCountsFromAWithTheCapo) {
    ChordAssign chord;
    KeySigInfo cMajor(0);
    EXPECT_EQ(ChordRootIndex(chord, cMajor), 3) << "C";
    // Steps count from 0 at the key's tonic, so step 5 in C major is A.
    chord.showPlay = static_cast<uint16_t>((chord.showPlay & ~ChordAssign::kStepMask) | 5);
    EXPECT_EQ(ChordRootIndex(chord, cMajor), 0) << "A";
    chord.SetCapoOn(true);
    chord.SetCapoFret(2);
    // The index wraps around the octave: A is 0, two semitones lower is -2, which becomes 10.
    EXPECT_EQ(ChordRootIndex(chord, cMajor), 10) << "G: the capo lowers the root";
}

TEST(FretboardOptions, ScalesAreClampedAndCutToTwoDecimals) {
    EXPECT_EQ(ClampScalePercent(5), 10);
    EXPECT_EQ(ClampScalePercent(1200), 1000);
    // The third decimal is dropped, not rounded, or the result would be 123.46.
    EXPECT_DOUBLE_EQ(ClampScalePercent(123.456), 123.45);
}

} // namespace
