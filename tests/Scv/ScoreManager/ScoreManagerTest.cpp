// The Score Manager's model on a score: instruments of the instrument database added with their staves, names,
// clefs, transpositions, numbering and sounds, the rows they make, and the staff edits of the Instruments page, each
// one undo step.

#include "Scv/ScoreManager/ScoreManagerInstruments.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Playback/RouteHandlers.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FieldsView : public ScoreManagerInstrumentsView {
public:
    void Rebuild() override { ++rebuilds; }
    std::u16string GetNameText(bool full) override { return full ? fullName : abbreviatedName; }

    std::u16string fullName, abbreviatedName;
    int rebuilds = 0;
};

class ScoreManagerTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        RegisterInstrumentServices();
        RegisterDatabaseRouteSounds();
        // As start-up's check loads them, once.
        static const bool soundmaps = GetInstrumentDatabase()->LoadSoundmaps();
        ASSERT_TRUE(soundmaps);
        ScoreBuilder().Measures(2).Staff(1);
        ConnectMVC(controller, view);
    }

    int32_t Instrument(const char* name) {
        const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByName(name);
        EXPECT_NE(instrument, nullptr) << name;
        return instrument ? instrument->instrumentId : 0;
    }

    int16_t Add(const char* name) {
        AddInstrumentRequest request;
        request.instrumentId = Instrument(name);
        request.update = false;
        StartEditTransaction(5106, false, 0, nullptr, nullptr);
        const int16_t staff = controller.AddInstrument(request);
        EndEditTransaction(false, true);
        return staff;
    }

    ScoreManagerInstrumentsController controller;
    FieldsView view;
};

TEST_F(ScoreManagerTest, AnAddedInstrumentBringsItsStavesNamesClefsTranspositionAndSound) {
    const int16_t flute = Add("Flute");
    ASSERT_NE(flute, 0);
    const StaffSpec spec(flute);
    EXPECT_EQ(spec.instUuid, GetInstrumentDatabase()->FindInstrumentByName("Flute")->instrumentUuid);
    EXPECT_EQ(GetStaffNameText(flute, false), u"Flute");
    EXPECT_EQ(GetStaffNameText(flute, true), u"Fl.");
    EXPECT_EQ(spec.clefs[0], 0);
    EXPECT_EQ(spec.transposition, 0);
    EXPECT_EQ(static_cast<uint16_t>(spec.autoNum), 0x8000) << "numbered in arabic numbers";
    const int16_t route = GetPlaySpecCommonRoute(static_cast<uint16_t>(flute), false);
    ASSERT_GE(route, 0);
    const PlaybackRoute record = LoadRoute(route);
    EXPECT_EQ(record.patch.GetProgram(), 73);
    const SVSound* sound = GetInstrumentDatabase()->GetSoundForInstrument(
        GetInstrumentDatabase()->FindInstrumentByName("Flute"), nullptr, false);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(std::memcmp(record.soundId, sound->uuid.data(), sizeof record.soundId), 0);

    const int16_t clarinet = Add("Clarinet in B-flat");
    EXPECT_EQ(StaffSpec(clarinet).transposition & 0x3FFF, 2 | (1 << 6));
    EXPECT_NE(LoadRoute(GetPlaySpecCommonRoute(static_cast<uint16_t>(clarinet), false)).channel, record.channel);
    const int16_t piano = Add("Piano");
    const int16_t lower = SlotToInst(kScoreIUList, InstToSlot(kScoreIUList, piano, -1) + 1, -1);
    EXPECT_EQ(StaffSpec(lower).clefs[0], 3);
    ASSERT_NE(FindMultiStaffInstGroupOfStaff(piano), 0);
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(piano), FindMultiStaffInstGroupOfStaff(lower));
    // One route for the keyboard's staves, and a bracket group over them that carries the instrument's name.
    EXPECT_EQ(GetPlaySpecCommonRoute(static_cast<uint16_t>(piano), false),
              GetPlaySpecCommonRoute(static_cast<uint16_t>(lower), false));
    MultiStaffInstGroup keyboard;
    ASSERT_TRUE(keyboard.Load(FindMultiStaffInstGroupOfStaff(piano)));
    GroupSpec group;
    ASSERT_TRUE(group.Load(keyboard.staffGroupID, kScoreIUList));
    EXPECT_EQ(group.startInst, piano);
    EXPECT_EQ(group.endInst, lower);
    EXPECT_EQ(group.bracket.id, BracketKind::Piano);
    EXPECT_NE(group.fullNameID, 0);
    const int16_t drums = Add("Drum Set");
    EXPECT_EQ(LoadRoute(GetPlaySpecCommonRoute(static_cast<uint16_t>(drums), false)).channel, kPercussionChannel);

    // The rows: one per instrument, the keyboard's staves below its own.
    auto root = BuildScoreManagerTree();
    ASSERT_EQ(root->children.size(), 5u);
    EXPECT_EQ(root->children[1]->InstrumentText(), u"Flute");
    EXPECT_EQ(root->children[1]->SoundText(), u"Flute");
    EXPECT_EQ(root->children[1]->ChannelText(), std::u16string(u"") + static_cast<char16_t>(u'1' + record.channel));
    EXPECT_EQ(root->children[3]->GetStaffList(), (std::vector<int16_t>{piano, lower}));
    EXPECT_EQ(ScoreManagerRows(*root).size(), 7u);
    // An instrument the database does not hold adds nothing.
    AddInstrumentRequest unknown;
    unknown.instrumentId = 999999;
    EXPECT_EQ(controller.AddInstrument(unknown), 0);
}

TEST_F(ScoreManagerTest, TheStaffSettingsOfARowAreEditedAsOneUndoStepEach) {
    const int16_t flute = Add("Flute");
    auto root = BuildScoreManagerTree();
    const ScoreManagerTreeNode* row = root->children[1].get();
    view.fullName = u"Flauto";
    EXPECT_TRUE(controller.SetStaffNameFromView(row, true));
    EXPECT_EQ(GetStaffNameText(flute, false), u"Flauto");
    EXPECT_FALSE(controller.SetStaffNameFromView(row, true)) << "the same name again";
    EXPECT_TRUE(controller.SetStaffTransposition(row, 2));
    EXPECT_EQ(TranspositionListIndex(StaffSpec(flute).transposition), 2);
    EXPECT_FALSE(controller.SetStaffTransposition(row, kOtherTranspositionEntry));
    EXPECT_TRUE(controller.SetStaffClef(row, 1));
    EXPECT_EQ(StaffSpec(flute).clefs[0], 1);
    EXPECT_FALSE(controller.SetStaffClef(row, 99));
    EXPECT_FALSE(controller.SetStaffClef(nullptr, 1));
    EXPECT_EQ(view.rebuilds, 3);
}

TEST_F(ScoreManagerTest, AScoreOrderPutsTheInstrumentsInItsOrderAsOneEdit) {
    const int16_t violin = Add("Violin");
    const int16_t flute = Add("Flute");
    const int32_t before = IULIST(kScoreIUList)[1].separ - IULIST(kScoreIUList)[2].separ;
    // The orchestral order: woodwinds before strings; the staff without an instrument of the order comes last.
    EXPECT_TRUE(controller.ApplyScoreOrder(0));
    const IULIST list(kScoreIUList);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].inst, flute);
    EXPECT_EQ(list[1].inst, violin);
    EXPECT_EQ(list[0].separ - list[1].separ, before) << "the violin keeps its distance to the staff above it";
    EXPECT_FALSE(controller.ApplyScoreOrder(0)) << "already in that order";
    EXPECT_FALSE(controller.ApplyScoreOrder(7));
}

TEST(StaffTranspositionList, EveryEntryButOtherNamesItsOwnWord) {
    for (int entry = 1; entry <= 14; ++entry) {
        uint16_t word = 0;
        if (entry == kOtherTranspositionEntry) {
            EXPECT_FALSE(TranspositionFromListEntry(entry, word));
            continue;
        }
        ASSERT_TRUE(TranspositionFromListEntry(entry, word)) << entry;
        EXPECT_EQ(TranspositionListIndex(word), entry) << entry;
    }
    EXPECT_EQ(TranspositionListIndex(0x0007), kOtherTranspositionEntry);
    uint16_t word = 0;
    EXPECT_FALSE(TranspositionFromListEntry(15, word));
}

} // namespace
