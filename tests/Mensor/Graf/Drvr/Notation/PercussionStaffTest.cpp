// A percussion staff drawn by the page driver through its percussion map: each note stands where its tone code
// puts it and takes the notehead that the map gives its note type (page-PercussionStaff.png shows the page).
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <string>

namespace {

// Music-font characters: the filled, half and whole noteheads and the crossed notehead.
constexpr uint32_t kFilled = 207, kHalf = 250, kWhole = 119, kCross = 192;
constexpr uint16_t kBassDrum = 2, kSnare = 4, kClosedHiHat = 8, kUnmapped = 30;
// Displacements above middle C: F4, C5, G5.
constexpr int16_t kBassDrumPosition = 3, kSnarePosition = 7, kHiHatPosition = 11;

PercussionNoteInfo Entry(uint16_t type, int16_t position, uint32_t head) {
    PercussionNoteInfo e;
    e.noteType = type;
    e.staffPosition = position;
    e.noteheads[0] = head;
    e.noteheads[1] = head == kCross ? kCross : kHalf;
    e.noteheads[2] = e.noteheads[3] = kWhole;
    return e;
}

int16_t Tone(int16_t position) {
    return int16_t(position << 4);
}

// Stores a layer whose notes carry the note types given (note ids count from 1).
void PercussionLayer(int16_t staff, int16_t measure, std::vector<std::pair<EntrySpec, std::vector<uint16_t>>> e) {
    std::vector<EntrySpec> entries;
    for (auto& [spec, types] : e) {
        spec.flags |= EntryFlag::NoteDetails;
        entries.push_back(spec);
    }
    const std::vector<int32_t> run = StoreEntryRun(entries);
    for (size_t i = 0; i < e.size(); ++i)
        for (size_t n = 0; n < e[i].second.size(); ++n) {
            NoteCodeRec code;
            code.noteType = e[i].second[n];
            ASSERT_GE(code.SaveForNote(run[i], int16_t(n + 1)), 0);
        }
    StoreFrame(staff, measure, 0, run);
}

// Staff 1 plays from a kit of bass drum, snare and closed hi-hat (crossed heads); measure 2 holds a note whose
// type the kit lacks, drawn with the document's own notehead.
void PercussionScore() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(1));
    ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Kit")));
    for (const PercussionNoteInfo& e :
         {Entry(kBassDrum, kBassDrumPosition, kFilled), Entry(kSnare, kSnarePosition, kFilled),
          Entry(kClosedHiHat, kHiHatPosition, kCross)})
        ASSERT_GE(AppendPercussionEntry(1, e), 0);
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
    PercussionLayer(1, 1,
                    {{Note(QUARTER, {Tone(kBassDrumPosition), Tone(kHiHatPosition)}), {kBassDrum, kClosedHiHat}},
                     {Note(QUARTER, {Tone(kHiHatPosition)}), {kClosedHiHat}},
                     {Note(QUARTER, {Tone(kSnarePosition), Tone(kHiHatPosition)}), {kSnare, kClosedHiHat}},
                     {Note(QUARTER, {Tone(kHiHatPosition)}), {kClosedHiHat}}});
    PercussionLayer(1, 2, {{Note(HALF, {Tone(kSnarePosition)}), {kSnare}}, {Note(HALF, {Tone(5)}), {kUnmapped}}});
}

class PercussionStaffTest : public PageLayoutTest {};

TEST_F(PercussionStaffTest, APercussionStaffDrawsItsNotesThroughItsMap) {
    PercussionScore();
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ScorePercussionStaff.txt");
    EXPECT_EQ(GetCurrentPercussionMapId(), 1);
    EXPECT_EQ(GetCurrentPercussionEntryCount(), 3);
}

TEST_F(PercussionStaffTest, APercussionStaffShowsOnScreenAndInThePdf) {
    PercussionScore();
    RespaceDocument();
    ExpectPdfMatchesScreen("page-PercussionStaff", 300);
}

} // namespace
