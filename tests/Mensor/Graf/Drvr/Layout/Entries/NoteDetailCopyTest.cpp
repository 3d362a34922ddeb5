// Details copied with music: entry details whole, note details note by note by note id, matched entries by
// position, grace and voice-2 flags and their place among entries so alike; replacing or merging.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteDetailCopy.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int32_t kWholeMeasure = 0x7FFFFFFF;

// The first words of the entry's incidents of the tag.
std::vector<int16_t> FirstWords(int16_t tag, int32_t entry) {
    std::vector<int16_t> out;
    for (int i = 0; i < CountEntryDetailIncis(tag, entry); ++i) {
        int16_t words[5] = {};
        LoadEntryDetailInci(tag, entry, static_cast<int16_t>(i), words);
        out.push_back(words[0]);
    }
    return out;
}

int16_t NoteId(const TGRAF& graph, int entry, int note) {
    return static_cast<int16_t>(graph.GetEntry(entry)->notes[note].GetNoteID());
}

class NoteDetailCopyTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        const std::vector<EntrySpec> music = {Note(EIGHTH, {0}, EntryFlag::Grace), Note(EIGHTH, {1}, EntryFlag::Grace),
                                              Note(EIGHTH, {2}, EntryFlag::Grace), Note(HALF, {0, 2, 4}),
                                              Note(HALF, {7})};
        ScoreBuilder().Measures(2).Staff(1).Layer(1, 1, 0, music).Layer(1, 2, 0, music);
        source = LoadedLayer(1, 1, 0);
        target = LoadedLayer(1, 2, 0);
    }
    bool Copy(bool merge, bool tuplets = true) {
        return CopyEntryDetails(1, 1, source.GetEntry(0), source.GetEntryCount(), 0, kWholeMeasure, 1, 2, target,
                                EntryDetailKinds, tuplets, merge, true, nullptr);
    }
    int32_t Src(int i) const { return source.GetEntry(i)->entnum; }
    int32_t Dst(int i) const { return target.GetEntry(i)->entnum; }

    TGRAF source, target;
};

TEST_F(NoteDetailCopyTest, EntryAndNoteDetailsGoToTheMatchingEntriesAndNotes) {
    // Dots of the third grace note and of the chord's top note; an articulation on the chord; a cross-staff top note.
    const int16_t top = NoteId(source, 3, 2);
    ASSERT_TRUE(SetDotOffset(Src(2), NoteId(source, 2, 0), 7));
    ASSERT_TRUE(SetDotOffset(Src(3), top, 9));
    const int16_t artic[5] = {3, 10, 20, 0, 0};
    ASSERT_GE(AppendEntryDetailInci(DetailTag::ArticAssign, Src(3), artic), 0);
    const int16_t cross[5] = {top, 2, 0, 0, 0};
    ASSERT_GE(AppendEntryDetailInci(DetailTag::CrossStaff, Src(3), cross), 0);
    source = LoadedLayer(1, 1, 0);
    source.GetEntry(3)->ef |= EntryFlag::Articulations | EntryFlag::CrossStaff;
    // The destination's middle chord note is cross-staff without a source record; the last entry keeps its dots.
    target.GetEntry(3)->notes[1].flags |= NoteFlag::CrossStaff;
    ASSERT_TRUE(SetDotOffset(Dst(4), NoteId(target, 4, 0), 3));

    ASSERT_TRUE(Copy(false));
    EXPECT_EQ(FirstWords(DetailTag::DotOffset, Dst(2)), std::vector<int16_t>{NoteId(target, 2, 0)});
    EXPECT_EQ(FirstWords(DetailTag::DotOffset, Dst(0)), std::vector<int16_t>{});
    EXPECT_EQ(FirstWords(DetailTag::DotOffset, Dst(3)), std::vector<int16_t>{top});
    EXPECT_EQ(FirstWords(DetailTag::ArticAssign, Dst(3)), std::vector<int16_t>{3});
    EXPECT_EQ(FirstWords(DetailTag::CrossStaff, Dst(3)), std::vector<int16_t>{top});
    EXPECT_EQ(FirstWords(DetailTag::DotOffset, Dst(4)), std::vector<int16_t>{NoteId(target, 4, 0)});
    const TENTRY& chord = *target.GetEntry(3);
    EXPECT_TRUE(chord.ef & EntryFlag::Articulations);
    EXPECT_TRUE(chord.ef & EntryFlag::DotsOrTies);
    EXPECT_TRUE(chord.notes[2].flags & NoteFlag::CrossStaff);
    EXPECT_FALSE(chord.notes[1].flags & NoteFlag::CrossStaff);
    // The stored entries gain the flags once the caller saves the graph.
    EXPECT_FALSE(LoadedLayer(1, 2, 0).GetEntry(3)->ef & EntryFlag::Articulations);
}

TEST_F(NoteDetailCopyTest, MergingAppendsToTheDestinationsDetails) {
    ASSERT_TRUE(SetDotOffset(Src(4), NoteId(source, 4, 0), 9));
    ASSERT_TRUE(SetDotOffset(Dst(4), NoteId(target, 4, 0), 3));
    source = LoadedLayer(1, 1, 0);
    ASSERT_TRUE(Copy(true));
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::DotOffset, Dst(4)), 2);
    DotOffset second;
    ASSERT_TRUE(LoadEntryDetailInci(DetailTag::DotOffset, Dst(4), 1, &second));
    EXPECT_EQ(second.x, 9);
}

TEST_F(NoteDetailCopyTest, NotesAreMatchedByIdAndTupletsOnlyWhenAsked) {
    // A record of a note id the destination chord lacks goes nowhere.
    const int16_t missing = 9;
    const int16_t perf[5] = {missing, 1, 2, 3, 4};
    ASSERT_GE(AppendEntryDetailInci(DetailTag::NotePerformance, Src(3), perf), 0);
    TupletDef tuplet;
    tuplet.tupNum = 3;
    tuplet.tupSymDur = EIGHTH;
    tuplet.refNum = 2;
    tuplet.refDur = EIGHTH;
    ASSERT_TRUE(tuplet.Save(Src(4), 0));
    source = LoadedLayer(1, 1, 0);
    source.GetEntry(3)->ef |= EntryFlag::Details1060;
    source.GetEntry(4)->ef |= EntryFlag::TupletStart;
    EXPECT_FALSE(Copy(false, false));
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::NotePerformance, Dst(3)), 0);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::TupletDef, Dst(4)), 0);
    EXPECT_TRUE(Copy(false, true));
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::TupletDef, Dst(4)), CountEntryDetailIncis(DetailTag::TupletDef, Src(4)));
    EXPECT_TRUE(target.GetEntry(4)->ef & EntryFlag::TupletStart);

    EXPECT_FALSE(CopyEntryDetails(1, 1, source.GetEntry(0), 0, 0, kWholeMeasure, 1, 2, target, EntryDetailKinds, true,
                                  false, true, nullptr));
}

TEST_F(NoteDetailCopyTest, NoteAlterationsKeepOrDropTheirFlag) {
    const int16_t note = NoteId(source, 4, 0);
    // Only the alteration flag differs from the defaults.
    const int16_t flagOnly[10] = {note, 100, 0, 0, 0x0004, 0, 0, 0, 0, 0};
    ASSERT_GE(AppendEntryDetailIncis(DetailTag::NoteAlter, Src(4), 2, flagOnly), 0);
    source = LoadedLayer(1, 1, 0);
    source.GetEntry(4)->ef |= EntryFlag::NoteDetails;
    ASSERT_TRUE(Copy(false));
    int16_t copied[10] = {};
    ASSERT_EQ(LoadEntryDetailIncis(DetailTag::NoteAlter, Dst(4), 0, 2, copied), 2);
    EXPECT_EQ(copied[4], 0x0004);

    // Without the flag the record is all defaults: nothing is copied.
    DeleteAllEntryDetails(DetailTag::NoteAlter, Dst(4));
    CopyEntryDetails(1, 1, source.GetEntry(0), source.GetEntryCount(), 0, kWholeMeasure, 1, 2, target, EntryDetailKinds,
                     true, false, false, nullptr);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::NoteAlter, Dst(4)), 0);
}

} // namespace
