// An accompaniment file (tracks "Piano", "Bass" and "Drums") merged into the score by a plug-in, as one undoable
// step: onto new staves below the score's or onto the staves the caller names, each part as its mode says.

#include "Scv/Midi/RytmexMidiFile.h"
#include "Scv/PlugIns/PlugInApi.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/LibraryStringIds.h"

#include "MidiPieces.h"
#include "SmfBuilder.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using midi_pieces::kQ;
using midi_pieces::Performance;

// Two measures of 4/4: the piano's chords, the bass's roots and the drums' kick and snare, plus a track of another
// name that is not a part of the style.
std::string StyleFile() {
    Performance piano, bass, drums, other;
    piano.Name("Piano").Program(0, 0);
    bass.Name("Bass").Program(1, 33);
    drums.Name("Drums");
    other.Name("Strings").Program(2, 48);
    // Eight quarter beats fill the two measures. The bass plays 36 on the even beats and 43 on the
    // odd ones, and the drums play 36 and 38, so both measures hold notes of each track.
    for (uint32_t beat = 0; beat < 8; ++beat) {
        piano.Chord(0, beat * kQ, kQ, {60, 64, 67});
        bass.Note(1, beat * kQ, kQ, beat % 2 ? 43 : 36);
        // Channel 9, counted from zero, is the percussion channel of General MIDI, so this track
        // sets no program.
        drums.Note(9, beat * kQ, kQ / 2, beat % 2 ? 38 : 36);
        // These notes sound along with the parts, so a merge that took every track would make one
        // staff too many in the first test.
        other.Note(2, beat * kQ, kQ, 72);
    }
    std::vector<SmfBuilder::Track> tracks;
    for (const Performance* p : {&piano, &bass, &drums, &other})
        tracks.push_back(p->Build());
    const SmfBuilder::Bytes bytes = SmfBuilder::File(1, kQ, tracks);
    // The bytes of a MIDI file include zeros, so the string is built from the whole range and not
    // as a C string.
    return std::string(bytes.begin(), bytes.end());
}

class PlugInAccompanimentImportTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        folder.Write("style.mid", StyleFile());
    }
    // The record in the caller's form: the region's two points, the path, the new-staves byte and each part's
    // staff and mode.
    std::vector<uint8_t> Record(bool createNew, const int16_t (&staves)[3], const int32_t (&modes)[3],
                                uint32_t version) const {
        // The version alone picks the layout. Both begin with the region and have the path at byte
        // 20. The path field is 260 units long, so the parts begin at 20 + 2 * 260 = 540 with
        // 16-bit text and at 20 + 260 = 280 with 8-bit text.
        const bool wide = version >= kPlugInHostVersion;
        PlugInRegion region{};
        // The region runs from the start of measure 1 on the first staff to the end of measure 2
        // on the second; the largest position stands for the end of the measure.
        region.start = {0, 1, 1, 0};
        region.end = {0, 2, 2, 0x7FFFFFFF};
        // The zero fill also ends the path, because the copies below leave out the terminator. The
        // path must therefore stay shorter than 260 units, or the part fields would overwrite its
        // end.
        std::vector<uint8_t> record(wide ? 563 : 303, 0);
        std::memcpy(record.data(), &region, sizeof region);
        if (wide) {
            const std::u16string path = folder.WideFile("style.mid");
            std::memcpy(record.data() + 20, path.data(), path.size() * sizeof(char16_t));
        } else {
            const std::string path = folder.File("style.mid");
            std::memcpy(record.data() + 20, path.data(), path.size());
        }
        uint8_t* parts = record.data() + (wide ? 540 : 280);
        parts[0] = createNew ? 1 : 0;
        // Each part takes six bytes without padding, a 2-byte staff and then a 4-byte mode. In the
        // 16-bit layout the third part has its staff at 540 + 1 + 12 = 553 and its mode at 555.
        // Such odd offsets are why the values are copied bytewise.
        for (int p = 0; p < 3; ++p) {
            std::memcpy(parts + 1 + 6 * p, &staves[p], 2);
            std::memcpy(parts + 3 + 6 * p, &modes[p], 4);
        }
        return record;
    }
    static int Notes(int16_t staff, int16_t measure) {
        // Only layer 0 is looked at. A chord is one entry and counts once, and entries that are
        // not notes add nothing.
        const TGRAF frame = LoadedLayer(staff, measure, 0);
        int notes = 0;
        for (int i = 0; i < frame.GetEntryCount(); ++i)
            notes += frame.entries[i].IsNote() ? 1 : 0;
        return notes;
    }

    ScratchFolder folder{std::filesystem::temp_directory_path()};
};

TEST_F(PlugInAccompanimentImportTest, NewStavesBelowTheScoreTakeThePartsTheirModesAskForInOneStep) {
    // Each pass uses one of the two record layouts. The undo at the end of a pass brings back the
    // two-staff score, which the counts of the next pass rely on.
    for (const uint32_t version : {uint32_t{0x0F000200}, kPlugInHostVersion}) {
        SCOPED_TRACE(version);
        // Taken anew in each pass, right before the merge, as it is both the base for the step
        // count and the step to return to.
        const uint32_t steps = GetLastUndoStepNumber();
        const std::vector<uint8_t> record = Record(
            true, {0, 0, 0}, {RytmexPartMode::kNotes, RytmexPartMode::kLeftOut, RytmexPartMode::kDrumsOnly}, version);
        EXPECT_EQ(SXP_ProcessRytmexMidiData(record.data(), version), 0);
        const IULIST list(kScoreIUList);
        // Two staves plus piano and drums make four. The check is fatal because the entries 3 and
        // 4 are read next.
        ASSERT_EQ(list.Count(0), 4) << "the piano and the drums below the two staves; the bass and strings left out";
        const int16_t piano = list.GetEntry(3, 0), drums = list.GetEntry(4, 0);
        EXPECT_EQ(GetStaffNameText(piano, false), u"Piano");
        EXPECT_EQ(GetStaffNameText(drums, false), u"Drums");
        EXPECT_TRUE(StaffSpec(drums).flag & StaffFlag::Percussion);
        EXPECT_FALSE(StaffSpec(piano).flag & StaffFlag::Percussion);
        // Distances get smaller down the page, so "less than" means lower.
        EXPECT_LT(list.GetDistance(3), list.GetDistance(2)) << "below the score's lowest staff";
        EXPECT_GT(Notes(piano, 1), 0);
        EXPECT_GT(Notes(drums, 2), 0);
        EXPECT_EQ(Notes(1, 1), 0) << "the score's own staves keep their music";
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        DocUndoInfo step;
        ASSERT_TRUE(step.LoadCurrentStep(true));
        EXPECT_EQ(step.header.type, LibraryString::AccompanimentImportCaption);
        ASSERT_TRUE(UndoToStep(steps));
        // The list is loaded again, since the one above was read before the undo.
        EXPECT_EQ(IULIST(kScoreIUList).Count(0), 2) << "undo takes the merge back";
    }
}

TEST_F(PlugInAccompanimentImportTest, ThePartsGoOntoTheStavesTheCallerNames) {
    // The third part is left out, so its staff number 0 names no staff. The bass, left out in the
    // test above, is taken here.
    const std::vector<uint8_t> record =
        Record(false, {1, 2, 0}, {RytmexPartMode::kNotes, RytmexPartMode::kNotes, RytmexPartMode::kLeftOut},
               kPlugInHostVersion);
    EXPECT_EQ(SXP_ProcessRytmexMidiData(record.data(), kPlugInHostVersion), 0);
    EXPECT_EQ(IULIST(kScoreIUList).Count(0), 2) << "no staff is made";
    EXPECT_GT(Notes(1, 1), 0) << "the piano on staff 1";
    EXPECT_GT(Notes(2, 2), 0) << "the bass on staff 2";
    // A call without a record also gives 0, the same as a merge that worked, so the result alone
    // does not tell that music came in.
    EXPECT_EQ(SXP_ProcessRytmexMidiData(nullptr, kPlugInHostVersion), 0);
}

TEST(RytmexPartTest, ThePartNamesInAnyCase) {
    EXPECT_EQ(RytmexPartOfName("piano"), RytmexPart::kPiano);
    EXPECT_EQ(RytmexPartOfName("BASS"), RytmexPart::kBass);
    EXPECT_EQ(RytmexPartOfName("Drums"), RytmexPart::kDrums);
    // The whole name has to match: a name that is only the beginning of a part's name gives -1, as
    // no name at all does.
    EXPECT_EQ(RytmexPartOfName("Drum"), -1);
    EXPECT_EQ(RytmexPartOfName(nullptr), -1);
}

} // namespace
