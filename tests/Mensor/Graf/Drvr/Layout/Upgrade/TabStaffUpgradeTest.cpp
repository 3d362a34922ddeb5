// Files before 2003: notes of tablature staves whose notehead was changed lose the changed character and its own
// font; other staves keep theirs. The frames are found through the frame holders of the older layout.

#include "Mensor/Graf/Drvr/Layout/Upgrade/TabStaffUpgrade.h"

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The frame holder rewritten in the layout before 2004: clef, flags, the four frames, the percentage.
void OlderHolder(int16_t staff, int16_t measure) {
    int16_t w[2 * kDetailInciWords] = {};
    ASSERT_EQ(
        LoadDetailIncis(DetailTag::FrameHolder, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, 2, w),
        2);
    const int16_t older[2 * kDetailInciWords] = {w[0], w[1], w[3], w[4], w[5], w[6], w[2]};
    ASSERT_TRUE(SaveDetailIncis(DetailTag::FrameHolder, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0,
                                2, older));
}

std::array<uint32_t, 2> CharAndFlag(int32_t entry, int16_t note) {
    NOTEALTER alter;
    EXPECT_GE(FindNoteAlteration(alter, entry, note), 0);
    return {alter.GetFontChar(), alter.flag};
}

} // namespace

TEST_F(ScoreTest, ChangedNoteheadsOfTablatureStavesLoseTheirCharacter) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2).Layer(1, 1, 1, {Note(HALF, {0, 2}), Note(HALF)}).Layer(2, 1, 0, {Note(WHOLE)});
    ASSERT_TRUE(b.ok);
    StaffSpec tab(1);
    tab.flag |= StaffFlag::Tablature;
    ASSERT_TRUE(tab.Save(1));
    const TGRAF onTab = LoadedLayer(1, 1, 1), plain = LoadedLayer(2, 1, 0);
    struct Changed {
        int32_t entry;
        int16_t note;
    } changed[] = {{onTab.GetEntry(0)->entnum, static_cast<int16_t>(onTab.GetEntry(0)->notes[1].GetNoteID())},
                   {plain.GetEntry(0)->entnum, static_cast<int16_t>(plain.GetEntry(0)->notes[0].GetNoteID())}};
    for (const Changed& c : changed) {
        NOTEALTER alter(c.note);
        alter.SetFontChar(0x1D158);
        alter.flag = kAlterOwnFont | 0x0002;
        ASSERT_GE(SaveNoteAlter(alter, c.entry, false), 0);
    }
    OlderHolder(1, 1);
    OlderHolder(2, 1);

    UpgradeMirrorAndTabStaves();

    EXPECT_EQ(CharAndFlag(changed[0].entry, changed[0].note), (std::array<uint32_t, 2>{0, 0x0002}));
    EXPECT_EQ(CharAndFlag(changed[1].entry, changed[1].note),
              (std::array<uint32_t, 2>{0x1D158, kAlterOwnFont | 0x0002}));
}
