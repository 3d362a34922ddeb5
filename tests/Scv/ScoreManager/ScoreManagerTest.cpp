// The Score Manager's model on a score: instruments of the instrument database added with their staves, names,
// clefs, transpositions, numbering and sounds, the rows they make, the automatic staff groups of the instruments,
// the change of a staff's instrument, the score orders kept with the document, and the staff edits of the
// Instruments page, each one undo step.

#include "Scv/ScoreManager/ScoreManagerInstruments.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/PlaybackModel/RouteHandlers.h"
#include "Scv/ScoreManager/ScoreInstrumentTable.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The view without a window: its tree is built and kept as the page's is; the table is not there.
class FieldsView : public ScoreManagerInstrumentsView {
public:
    // The view is updated whenever updates are enabled, whether or not a window exists, so that
    // controller edits rebuild the tree as they would on a shown page.
    bool CanUpdate() override { return updatesEnabled; }
    // Only counts the calls. The playback notice test compares this count before and after a
    // notice to see whether the rows were refreshed.
    void FillTable(ScoreManagerTreeNode&) override { ++fills; }
    void AddScoreOrderEntry(const std::u16string& text, int value) override { orders.emplace_back(text, value); }
    std::u16string GetNameText(bool full) override { return full ? fullName : abbreviatedName; }

    // Stand in for the page's two edit fields: SetStaffNameFromView reads the name through
    // GetNameText, so a test "types" a name by setting one of these first.
    std::u16string fullName, abbreviatedName;
    std::vector<std::pair<std::u16string, int>> orders;
    int fills = 0;
};

int32_t InstrumentId(const char* name) {
    const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByName(name);
    EXPECT_NE(instrument, nullptr) << name;
    // An unknown name records a failure but does not stop the test; the id is then 0, and the
    // caller goes on with it.
    return instrument ? instrument->instrumentId : 0;
}

void GiveInstrument(int16_t staff, const char* name) {
    // Changes the instrument's identity in the staff record and nothing else: names, clefs, routes
    // and groups stay as they were, unlike with AddInstrument. Tests use it for staves that merely
    // claim an instrument.
    StaffSpec spec(staff);
    spec.instUuid = GetInstrumentDatabase()->FindInstrumentByName(name)->instrumentUuid;
    ASSERT_TRUE(spec.Save(staff));
}

class ScoreManagerTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        RegisterInstrumentServices();
        RegisterDatabaseRouteSounds();
        // As start-up's check loads them, once.
        static const bool soundmaps = GetInstrumentDatabase()->LoadSoundmaps();
        ASSERT_TRUE(soundmaps);
        // The forty measures are relied on further down: Segments walks to measure 40, and the
        // instrument changes lie as late as measure 25.
        ScoreBuilder().Measures(40).Staff(1);
        ConnectMVC(controller, view);
    }

    int16_t Add(const char* name) {
        AddInstrumentRequest request;
        request.instrumentId = InstrumentId(name);
        // The transaction makes the whole addition one undo step. The returned number is that of
        // the instrument's first staff; further staves are found through the score's staff list.
        StartEditTransaction(5106);
        const int16_t staff = controller.AddInstrument(request);
        EndEditTransaction(false, true);
        view.Rebuild(0, true);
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
    // The top bit says that the staff is numbered automatically and the bits below hold the style,
    // here 0. Switching the numbering off later clears just this bit.
    EXPECT_EQ(static_cast<uint16_t>(spec.autoNum), 0x8000) << "numbered in arabic numbers";
    const int16_t route = GetPlaySpecCommonRoute(static_cast<uint16_t>(flute), false);
    ASSERT_GE(route, 0);
    const PlaybackRoute record = LoadRoute(route);
    // Programs are counted from 0 here, so the General MIDI flute, number 74 in lists that start
    // at 1, reads 73.
    EXPECT_EQ(record.patch.GetProgram(), 73);
    const SVSound* sound = GetInstrumentDatabase()->GetSoundForInstrument(
        GetInstrumentDatabase()->FindInstrumentByName("Flute"), nullptr, false);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(std::memcmp(record.soundId, sound->uuid.data(), sizeof record.soundId), 0);

    const int16_t clarinet = Add("Clarinet in B-flat");
    // The two highest bits are masked off before the comparison. What remains is 2 in the low six
    // bits and 1 above them, 64 + 2 = 66.
    EXPECT_EQ(StaffSpec(clarinet).transposition & 0x3FFF, 2 | (1 << 6));
    EXPECT_NE(LoadRoute(GetPlaySpecCommonRoute(static_cast<uint16_t>(clarinet), false)).channel, record.channel);
    const int16_t piano = Add("Piano");
    // Staff numbers are names, not positions, so the staff below the piano's first one is found by
    // going to that staff's slot in the score list, one slot on, and back to a staff number.
    const int16_t lower = SlotToInst(kScoreIUList, InstToSlot(kScoreIUList, piano, -1) + 1, -1);
    EXPECT_EQ(StaffSpec(lower).clefs[0], 3);
    ASSERT_NE(FindMultiStaffInstGroupOfStaff(piano), 0);
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(piano), FindMultiStaffInstGroupOfStaff(lower));
    // One route for the keyboard's staves, and a bracket group over them that carries the instrument's name.
    EXPECT_EQ(GetPlaySpecCommonRoute(static_cast<uint16_t>(piano), false),
              GetPlaySpecCommonRoute(static_cast<uint16_t>(lower), false));
    MultiStaffInstGroup keyboard;
    // The multi-staff record only refers to its bracket group by id, so the record is loaded first
    // and the group through it.
    ASSERT_TRUE(keyboard.Load(FindMultiStaffInstGroupOfStaff(piano)));
    GroupSpec group;
    ASSERT_TRUE(group.Load(keyboard.staffGroupID, kScoreIUList));
    EXPECT_EQ(group.startInst, piano);
    EXPECT_EQ(group.endInst, lower);
    EXPECT_EQ(group.bracket.id, BracketKind::Piano);
    EXPECT_NE(group.fullNameID, 0);
    const int16_t drums = Add("Drum Set");
    EXPECT_EQ(LoadRoute(GetPlaySpecCommonRoute(static_cast<uint16_t>(drums), false)).channel, kPercussionChannel);
    // Adding more instruments leaves one group for the keyboard.
    int groups = 0;
    // GetNextGroupId advances g itself and returns false after the last group, which is why the
    // loop has no step of its own and starts below the first id.
    for (int16_t g = 0; GetNextGroupId(g, kScoreIUList);)
        ++groups;
    EXPECT_EQ(groups, 2) << "the keyboard's, and the woodwinds' section of flute and clarinet";

    // The rows: one per instrument; the keyboard's row above its two staff rows, each instrument's staff with its
    // six layers below it.
    ScoreManagerTreeNode& root = *view.Root();
    // Five rows: the plain staff of the fixture, the flute, the clarinet, the piano and the drum
    // set. The piano's second staff makes no row at this level.
    ASSERT_EQ(root.children.size(), 5u);
    const ScoreManagerTreeNode& fluteRow = *root.children[1];
    EXPECT_EQ(fluteRow.label, u"Flute");
    EXPECT_EQ(fluteRow.GetStaffID(true), flute);
    // Asked with false, the instrument's row gives no staff of its own; with true it answers for
    // the single staff below it.
    EXPECT_EQ(fluteRow.GetStaffID(false), 0);
    // The row shows the channel counted from 1 while the route's record counts from 0, hence the
    // added one. The program is passed on as stored.
    EXPECT_EQ(fluteRow.GetChannel(true), record.channel + 1);
    EXPECT_EQ(fluteRow.GetProgram(), 73);
    EXPECT_EQ(fluteRow.children.front()->depth, 0) << "a single staff's node stands in its instrument's row";
    EXPECT_EQ(fluteRow.children.front()->children.size(), 6u);
    const ScoreManagerTreeNode& pianoRow = *root.children[3];
    EXPECT_EQ(pianoRow.GetStaffList(), (std::deque<int16_t>{piano, lower}));
    EXPECT_EQ(pianoRow.children[1]->depth, 1);
    EXPECT_EQ(pianoRow.label, u"Piano");
    EXPECT_EQ(ScoreManagerRows(root).size(), 5u) << "closed rows";
    root.children[3]->expanded = true;
    // Opening the piano adds its two staves, 5 + 2 = 7. Their layers are not counted, because the
    // staff nodes are closed themselves.
    EXPECT_EQ(ScoreManagerRows(root).size(), 7u);
    view.Rebuild(0, true);
    EXPECT_TRUE(view.Root()->children[3]->expanded) << "kept open across a rebuild";
    // An instrument the database does not hold adds nothing.
    AddInstrumentRequest unknown;
    unknown.instrumentId = 999999;
    // The refusal is the return value 0, which no staff has, so callers can test the result as a
    // staff number.
    EXPECT_EQ(controller.AddInstrument(unknown), 0);
}

// Staves of an older file name no instrument: the upgrade gives each the one the database finds for it, and the
// staves of a keyboard under its brace one instrument of two staves with a multi-staff group of their own.
TEST_F(ScoreManagerTest, TheUpgradeGivesOlderStavesTheirInstruments) {
    const int16_t flute = Add("Flute");
    const int16_t piano = Add("Piano");
    const int16_t lower = SlotToInst(kScoreIUList, InstToSlot(kScoreIUList, piano, -1) + 1, -1);
    // Removes the multi-staff records that Add has made, since the staves have to look as if they
    // came from a file without them. The function moves number on, so deleting the current record
    // does not end the walk.
    for (uint16_t number = 0; NextMultiStaffInstGroupNumber(number);)
        DeleteMultiStaffInstGroup(number);
    for (int16_t staff : {int16_t{1}, flute, piano, lower}) {
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadRecord(staff));
        spec.ClearInstrumentUuid();
        // The stored bytes go straight to the document's store and past StaffSpec::Save, so each
        // staff is left with a cleared identifier for the upgrade to find.
        ASSERT_TRUE(
            SaveOtherMultiInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, &spec.Stored(), kStaffSpecBytes));
    }
    AssignInstrumentIdentifiers();
    // Loads the record anew at each call, so the checks see what the upgrade stored and not an
    // earlier copy.
    auto uuid = [](int16_t staff) { return StaffSpec(staff).instUuid; };
    EXPECT_EQ(uuid(flute), GetInstrumentDatabase()->FindInstrumentByName("Flute")->instrumentUuid);
    EXPECT_EQ(uuid(piano), GetInstrumentDatabase()->FindInstrumentByName("Piano")->instrumentUuid);
    EXPECT_EQ(uuid(lower), uuid(piano));
    EXPECT_EQ(uuid(1), InstrumentDatabase::GetGenericInstrumentUuid()) << "a staff without a name fits nothing";
    // The brace group made by Add is still there, and it is what lets the upgrade join the two
    // staves again. The flute, a single staff, gets its instrument but no multi-staff record.
    const uint16_t keyboard = FindMultiStaffInstGroupOfStaff(piano);
    ASSERT_NE(keyboard, 0);
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(lower), keyboard);
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(flute), 0);
}

// A keyboard's staves of an older file stay apart when one of them changes instrument somewhere.
TEST_F(ScoreManagerTest, TheUpgradeLeavesAStaffThatChangesInstrumentOutOfAKeyboard) {
    const int16_t piano = Add("Piano");
    const int16_t lower = SlotToInst(kScoreIUList, InstToSlot(kScoreIUList, piano, -1) + 1, -1);
    for (uint16_t number = 0; NextMultiStaffInstGroupNumber(number);)
        DeleteMultiStaffInstGroup(number);
    for (int16_t staff : {piano, lower}) {
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadRecord(staff));
        spec.ClearInstrumentUuid();
        ASSERT_TRUE(
            SaveOtherMultiInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, &spec.Stored(), kStaffSpecBytes));
    }
    const int16_t oboe = StaffStyle::CreateFromInstrument(InstrumentId("Oboe"), 0);
    ASSERT_NE(oboe, 0);
    // Only the lower staff changes, and only in measures 5 to 8, yet that keeps the record from
    // both staves. Without this line the set-up is that of the keyboard in the test above.
    ScoreBuilder().StyleOver(lower, oboe, 5, 8);
    AssignInstrumentIdentifiers();
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(piano), 0);
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(lower), 0);
}

// Staff styles of an older file that carry only an instrument change take the instrument their own staff record
// fits, by its name unless the old word after the masks is set (the word is cleared); a style with other attributes
// keeps what it has.
TEST_F(ScoreManagerTest, TheUpgradeGivesStylesOfOnlyAnInstrumentChangeTheirInstruments) {
    const int16_t flute = Add("Flute");
    struct Case {
        uint16_t mask1;
        uint16_t oldWord;
        const char* instrument; // null: the style keeps no identifier
    };
    // Traced: with mask and word both 0 the flute's name is used. With the word 7 the name is not
    // used, so the style gets the generic instrument and the word becomes 0. With a font attribute
    // the style is left alone and its identity stays empty.
    const Case cases[] = {{0, 0, "Flute"}, {0, 7, nullptr}, {StyleMask1::OwnFont, 0, nullptr}};
    std::vector<int16_t> styles;
    for (const Case& c : cases) {
        StaffStyle style;
        style.spec = StaffSpec(flute);
        // The copied flute record brings its identity along, so it is emptied here; otherwise the
        // upgrade would have nothing to fill in.
        style.spec.instUuid = UuidBytes{};
        style.mask1 = c.mask1;
        style.oldWord = c.oldWord;
        const int16_t id = StaffStyle::GetFreeId();
        ASSERT_TRUE(style.Save(id));
        styles.push_back(id);
    }
    AssignInstrumentIdentifiers();
    for (size_t i = 0; i < styles.size(); ++i) {
        const StaffStyle style(styles[i]);
        const Case& c = cases[i];
        // The table's null covers two outcomes, which the mask tells apart: a style with other
        // attributes stays empty, and one with only the instrument change gets the generic
        // identity.
        if (c.instrument)
            EXPECT_EQ(style.spec.instUuid, GetInstrumentDatabase()->FindInstrumentByName(c.instrument)->instrumentUuid)
                << i;
        else if (c.mask1 != 0)
            EXPECT_EQ(style.spec.instUuid, UuidBytes{}) << i;
        else
            EXPECT_EQ(style.spec.instUuid, InstrumentDatabase::GetGenericInstrumentUuid()) << "no name fits nothing";
        EXPECT_EQ(style.oldWord, c.mask1 != 0 ? c.oldWord : 0) << i;
    }
}

TEST_F(ScoreManagerTest, TheStaffSettingsOfARowAreEditedAsOneUndoStepEach) {
    const int16_t flute = Add("Flute");
    ScoreManagerTreeNode* row = view.Root()->children[1];
    // The page's selection of a single staff's row is its staff node.
    view.currentNode = row->children.front();
    view.fullName = u"Flauto";
    EXPECT_TRUE(controller.SetStaffNameFromView(row, true));
    EXPECT_EQ(GetStaffNameText(flute, false), u"Flauto");
    EXPECT_EQ(view.Root()->children[1]->label, u"Flauto") << "the row renamed";
    // An edit that changes nothing returns false, here and for the transposition, numbering and
    // empty name below, so repeating a choice does not count as an edit.
    EXPECT_FALSE(controller.SetStaffNameFromView(view.Root()->children[1], true)) << "the same name again";
    view.abbreviatedName = u"";
    EXPECT_TRUE(controller.SetStaffNameFromView(view.Root()->children[1], false));
    EXPECT_FALSE(controller.SetStaffNameFromView(view.Root()->children[1], false)) << "no name to clear";
    // Fetched again because the name edits renewed the rows, and the pointer from the start of the
    // test belongs to the earlier ones.
    row = view.Root()->children[1];
    EXPECT_TRUE(controller.SetStaffTransposition(row, 2));
    EXPECT_EQ(TranspositionListIndex(StaffSpec(flute).transposition), 2);
    // The entry for other transpositions names no preset, so there is no word to store and the
    // call is refused.
    EXPECT_FALSE(controller.SetStaffTransposition(row, kOtherTranspositionEntry));
    // Entry 4 asks for the transposition clef: the staff takes the treble clef as that clef and shows entry 4.
    StaffSpec clefed(flute);
    // The bass clef is put in as transposition clef first, so that the change to the treble clef
    // by entry 4 can be seen. Entry 4 would not be shown with another clef there.
    clefed.clefs[1] = 3;
    ASSERT_TRUE(clefed.Save(flute));
    EXPECT_TRUE(controller.SetStaffTransposition(row, 4));
    EXPECT_EQ(StaffSpec(flute).clefs[1], 0);
    EXPECT_EQ(TranspositionListEntry(StaffSpec(flute).clefs[1], StaffSpec(flute).transposition), 4);
    EXPECT_FALSE(controller.SetStaffTransposition(row, 4)) << "the same preset again";
    EXPECT_TRUE(controller.SetStaffClef(row, 1));
    EXPECT_EQ(StaffSpec(flute).clefs[0], 1);
    // A clef number out of range and a missing node are both refused by the return value, without
    // touching the staff.
    EXPECT_FALSE(controller.SetStaffClef(row, 99));
    EXPECT_FALSE(controller.SetStaffClef(nullptr, 1));
    EXPECT_TRUE(controller.ApplyGroupOption(row, false));
    EXPECT_EQ(static_cast<uint16_t>(StaffSpec(flute).autoNum) & 0x8000, 0);
    EXPECT_FALSE(controller.ApplyGroupOption(view.Root()->children[1], false));
    // Numbering was switched off just before, so the word goes from 0 to 1 without the top bit.
    // The undo gives 0 and not 0x8000, which shows that it takes back the style alone.
    EXPECT_TRUE(controller.SetNumberingStyle(view.Root()->children[1], 1));
    EXPECT_EQ(static_cast<uint16_t>(StaffSpec(flute).autoNum), 1);
    UndoStep();
    EXPECT_EQ(static_cast<uint16_t>(StaffSpec(flute).autoNum), 0);
}

TEST_F(ScoreManagerTest, AScoreOrderIsTheDocumentsChoiceAndPutsTheInstrumentsInItsOrder) {
    const int16_t violin = Add("Violin");
    const int16_t flute = Add("Flute");
    // The gap between two neighbouring staves, upper position minus lower one. It is taken from
    // slots 1 and 2 now and compared with slots 0 and 1 later, because the staff on top goes to
    // the end of the order.
    const int32_t before = IULIST(kScoreIUList)[1].separ - IULIST(kScoreIUList)[2].separ;
    // Fills the view's list of orders. The first entry carries the value -1 for "no order", which
    // is also the document's choice until one is made.
    controller.InitView();
    ASSERT_GE(view.orders.size(), 3u);
    EXPECT_EQ(view.orders.front().second, -1);
    EXPECT_FALSE(controller.IsCurrentScoreOrderApplied());
    // The orchestral order: woodwinds before strings; the staff without an instrument of the order comes last.
    EXPECT_TRUE(controller.SetScoreOrder(0, true));
    EXPECT_EQ(GetDocOptions().scoreOrderChoice, 0);
    // A new copy of the staff list, loaded after the reordering; a list loaded before it would
    // still show the old order.
    const IULIST list(kScoreIUList);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].inst, flute);
    EXPECT_EQ(list[1].inst, violin);
    EXPECT_EQ(list[0].separ - list[1].separ, before) << "the violin keeps its distance to the staff above it";
    EXPECT_TRUE(controller.IsCurrentScoreOrderApplied());
    EXPECT_FALSE(controller.SetScoreOrder(0, true)) << "already the choice";
    EXPECT_TRUE(controller.SetScoreOrder(-1, true));
    EXPECT_EQ(IULIST(kScoreIUList)[0].inst, flute) << "no order: nothing moves";
    // Two steps are left to undo, one for each SetScoreOrder that returned true; the refused
    // repeat made none. The first gives back choice 0, the second gives back -1 and puts staff 1
    // on top again.
    UndoStep();
    EXPECT_EQ(GetDocOptions().scoreOrderChoice, 0) << "undo restores the choice";
    UndoStep();
    EXPECT_EQ(GetDocOptions().scoreOrderChoice, -1);
    EXPECT_EQ(IULIST(kScoreIUList)[0].inst, 1);
}

TEST_F(ScoreManagerTest, ADifferentInstrumentOfMoreStavesAddsThemAndOfFewerMakesThemPlain) {
    const int16_t flute = Add("Flute");
    ScoreManagerTreeNode* row = view.Root()->children[1];
    StartEditTransaction(0);
    // The flute's staff keeps its number and becomes the keyboard's upper staff; the missing
    // second staff is added below it, so there are still only two rows.
    ASSERT_TRUE(controller.SetInstrument(row, InstrumentId("Piano")));
    EndEditTransaction(false, true);
    const int16_t lower = SlotToInst(kScoreIUList, InstToSlot(kScoreIUList, flute, -1) + 1, -1);
    ASSERT_NE(lower, 0);
    EXPECT_EQ(StaffSpec(lower).clefs[0], 3);
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(flute), FindMultiStaffInstGroupOfStaff(lower));
    EXPECT_NE(FindMultiStaffInstGroupOfStaff(flute), 0);
    ASSERT_EQ(view.Root()->children.size(), 2u);
    EXPECT_EQ(view.Root()->children[1]->GetStaffList(), (std::deque<int16_t>{flute, lower}));

    // The whole keyboard has to be named here, both staves. The first one takes the oboe, and the
    // other stays in the score as a staff without instrument and name, while their common record
    // goes.
    ASSERT_TRUE(controller.ChangeInstrument(InstrumentId("Oboe"), {flute, lower}));
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(flute), 0);
    EXPECT_EQ(StaffSpec(flute).instUuid, GetInstrumentDatabase()->FindInstrumentByName("Oboe")->instrumentUuid);
    // A default StaffSpec supplies the identity of a plain staff, so the test does not depend on
    // what its bytes are.
    EXPECT_EQ(StaffSpec(lower).instUuid, StaffSpec().instUuid) << "the second staff is a plain staff again";
    EXPECT_EQ(GetStaffNameText(lower, false), u"");
    EXPECT_FALSE(controller.ChangeInstrument(999999, {flute}));
}

// The measures that showed the old first clef take the new one, up to the first clef change: by a new instrument
// and by the clef column.
TEST_F(ScoreManagerTest, TheMeasuresOfAStaffTakeItsNewFirstClef) {
    const int16_t flute = Add("Flute");
    constexpr int16_t kTreble = 0, kAlto = 1, kTenor = 2, kBass = 3;
    for (int16_t m = 1; m <= 4; ++m) {
        GFHOLD holder;
        // Measure 3 holds the clef change and measure 4 returns to the treble clef. That last one
        // equals the old first clef on purpose: it tells "up to the first change" from "wherever
        // the old clef stands".
        holder.data.clef = m == 3 ? kAlto : kTreble;
        ASSERT_TRUE(holder.Save(flute, m));
    }
    const auto clefs = [flute] {
        std::vector<int16_t> out;
        for (int16_t m = 1; m <= 4; ++m) {
            GFHOLD holder;
            // A measure without a frame reads as -1, which is no clef, so a lost frame cannot pass
            // for the treble clef.
            out.push_back(holder.Load(flute, m) ? holder.data.clef : int16_t{-1});
        }
        return out;
    };
    ASSERT_TRUE(controller.ChangeInstrument(InstrumentId("Bassoon"), {flute}));
    EXPECT_EQ(StaffSpec(flute).clefs[0], kBass);
    // Measures 1 and 2 follow the bassoon's bass clef. The alto clef in measure 3 ends the run, so
    // measure 4 keeps its treble clef although it equals the replaced one.
    EXPECT_EQ(clefs(), (std::vector<int16_t>{kBass, kBass, kAlto, kTreble}));
    view.Rebuild(0, true);
    ASSERT_TRUE(controller.SetStaffClef(view.Root()->children[1], kTenor));
    EXPECT_EQ(StaffSpec(flute).clefs[0], kTenor);
    EXPECT_EQ(clefs(), (std::vector<int16_t>{kTenor, kTenor, kAlto, kTreble}));
    UndoStep();
    EXPECT_EQ(clefs(), (std::vector<int16_t>{kBass, kBass, kAlto, kTreble})) << "one undo step";
}

TEST_F(ScoreManagerTest, InstrumentChangesOfAStaffAreRowsBelowItsLayers) {
    const int16_t flute = Add("Flute");
    const int16_t piccolo = StaffStyle::CreateFromInstrument(InstrumentId("Piccolo"), 0);
    const int16_t oboe = StaffStyle::CreateFromInstrument(InstrumentId("Oboe"), 0);
    ASSERT_NE(piccolo, 0);
    // A style over measures 5 to 8 makes two rows, the change at 5 and the return to the staff's
    // own instrument at 9; likewise 20 to 24 gives 20 and 25.
    ScoreBuilder().StyleOver(flute, piccolo, 5, 8).StyleOver(flute, oboe, 20, 24);
    view.Rebuild(0, true);
    const ScoreManagerTreeNode& staff = *view.Root()->children[1]->children.front();
    // Six layers and four changes. The layers come first, so change i is child 6 + i.
    ASSERT_EQ(staff.children.size(), 10u);
    const std::pair<int16_t, bool> expected[] = {{5, false}, {9, true}, {20, false}, {25, true}};
    for (int i = 0; i < 4; ++i) {
        const ScoreManagerTreeNode& change = *staff.children[static_cast<size_t>(6 + i)];
        ASSERT_EQ(change.GetKind(), ScoreManagerTreeNode::Kind::InstrumentChange);
        EXPECT_EQ(change.GetStartMeasure(), expected[i].first);
        // A return to the staff's own instrument carries style 0, which is how it is told from a
        // change to another instrument.
        EXPECT_EQ(change.GetStaffStyleID() == 0, expected[i].second);
        EXPECT_EQ(change.GetStaffID(true), flute);
    }
    EXPECT_EQ(staff.children[6]->GetStaffStyleID(), piccolo);
    EXPECT_EQ(staff.children[4]->GetRecordState(), NodeValue::kRecordNever) << "chords are never recorded into";
}

// The instrument segments of a staff as (first measure, style) pairs; style 0 is the staff's own instrument.
std::vector<std::pair<int, int>> Segments(int16_t staff) {
    std::vector<std::pair<int, int>> out;
    // Each step goes to the measure after the segment's end, so the walk relies on segments that
    // end no earlier than the measure asked for. The last one ends the loop by reaching the
    // score's 40 measures.
    for (int16_t measure = 1; measure <= 40;) {
        MeasPointRange range;
        int16_t style = 0;
        GetInstrumentSegment(range, staff, measure, style);
        out.emplace_back(measure, style);
        measure = static_cast<int16_t>(range.end.meas + 1);
    }
    return out;
}

TEST_F(ScoreManagerTest, DeletingAnInstrumentChangeRowLetsTheInstrumentBeforeItGoOn) {
    const int16_t flute = Add("Flute");
    const int16_t piccolo = StaffStyle::CreateFromInstrument(InstrumentId("Piccolo"), 0);
    const int16_t oboe = StaffStyle::CreateFromInstrument(InstrumentId("Oboe"), 0);
    ScoreBuilder().StyleOver(flute, piccolo, 5, 8).StyleOver(flute, oboe, 20, 24);
    view.Rebuild(0, true);
    using Pairs = std::vector<std::pair<int, int>>;
    const Pairs start = {{1, 0}, {5, piccolo}, {9, 0}, {20, oboe}, {25, 0}};
    ASSERT_EQ(Segments(flute), start);
    // A change is named by its style, its staff and the exact measure where it starts; measure 21
    // lies within the oboe's range and is refused. Style 0 asks for a return, and a return starts
    // at 9, not at 5.
    EXPECT_FALSE(controller.DeleteInstrumentChange(oboe, flute, 21)) << "no change starts there";
    EXPECT_FALSE(controller.DeleteInstrumentChange(0, flute, 5)) << "measure 5 is no return";

    // The row of the return after the oboe: the oboe plays on to the end.
    const ScoreManagerTreeNode* staffRow = view.Root()->children[1]->children.front();
    // Child 9 is the fourth change, the return at measure 25. Without it the oboe's segment from
    // measure 20 has no end, so the pair {25, 0} disappears.
    ASSERT_TRUE(controller.DeleteNode(staffRow->children[9]));
    EXPECT_EQ(Segments(flute), (Pairs{{1, 0}, {5, piccolo}, {9, 0}, {20, oboe}}));
    // The piccolo's row: the flute's own instrument again, the piccolo's style gone with its last use.
    staffRow = view.Root()->children[1]->children.front();
    ASSERT_EQ(staffRow->children[6]->GetStaffStyleID(), piccolo);
    // Taking out the piccolo at 5 joins the flute's segments on both sides, so the return at 9
    // goes with it and only the oboe's change is left.
    ASSERT_TRUE(controller.DeleteNode(staffRow->children[6]));
    EXPECT_EQ(Segments(flute), (Pairs{{1, 0}, {20, oboe}}));
    EXPECT_FALSE(StaffStyle(piccolo).DefinesInstrument()) << "the unused style is deleted";
    EXPECT_EQ(view.Root()->children[1]->children.front()->children.size(), 7u) << "six layers and the oboe";

    // Each deletion is a step of its own: the first undo restores the piccolo and its style, the
    // second the return after the oboe.
    UndoStep();
    EXPECT_EQ(Segments(flute), (Pairs{{1, 0}, {5, piccolo}, {9, 0}, {20, oboe}}));
    UndoStep();
    EXPECT_EQ(Segments(flute), start);
}

// A new instrument of the same number of staves: an instrument style from measure 1 on is folded into the staff
// (the new instrument replaces it), a change the staff already makes to the new instrument is the staff's own now,
// and the changes that stay play through routes of their own.
TEST_F(ScoreManagerTest, ANewInstrumentTakesOverTheStavesChangesToItAndFromMeasureOne) {
    using Pairs = std::vector<std::pair<int, int>>;
    const int16_t flute = Add("Flute");
    const int16_t alto = StaffStyle::CreateFromInstrument(InstrumentId("Alto Flute"), 0);
    const int16_t piccolo = StaffStyle::CreateFromInstrument(InstrumentId("Piccolo"), 0);
    const int16_t oboe = StaffStyle::CreateFromInstrument(InstrumentId("Oboe"), 0);
    ASSERT_TRUE(alto != 0 && piccolo != 0 && oboe != 0);
    ScoreBuilder().StyleOver(flute, alto, 1, 3).StyleOver(flute, piccolo, 5, 8).StyleOver(flute, oboe, 20, 24);
    // The start in numbers: alto flute in 1 to 3, piccolo in 5 to 8, oboe in 20 to 24, with the
    // staff's own flute in the gaps.
    ASSERT_EQ(Segments(flute), (Pairs{{1, alto}, {4, 0}, {5, piccolo}, {9, 0}, {20, oboe}, {25, 0}}));

    ASSERT_TRUE(controller.ChangeInstrument(InstrumentId("Oboe"), {flute}));
    EXPECT_EQ(StaffSpec(flute).instUuid, GetInstrumentDatabase()->FindInstrumentByName("Oboe")->instrumentUuid);
    // The alto flute's style at measure 1 gives way to the oboe, which joins measures 1 to 4. The
    // old oboe change at 20 is no change any more, so its return at 25 goes too, and only the
    // piccolo's pair stays.
    EXPECT_EQ(Segments(flute), (Pairs{{1, 0}, {5, piccolo}, {9, 0}}));
    EXPECT_FALSE(StaffStyle(alto).DefinesInstrument()) << "the style of measure 1 is deleted with its last use";
    EXPECT_FALSE(StaffStyle(oboe).DefinesInstrument()) << "so is the change to the oboe";
    // The piccolo's style had no route set by the test, so finding one shows that the change of
    // instrument gave it one.
    EXPECT_GE(GetPlaySpecRoute(static_cast<uint16_t>(piccolo), true, 0), 0) << "the piccolo plays through a route";
    UndoStep();
    EXPECT_EQ(Segments(flute), (Pairs{{1, alto}, {4, 0}, {5, piccolo}, {9, 0}, {20, oboe}, {25, 0}}));
}

// The staves of the score in the order of the rows, as the page has them, grouped into part nodes: the kinds of
// instrument of each staff (same letter, same instrument), and the multi-staff records over them.
struct GroupingCase {
    const char* name;
    std::vector<const char*> instruments;
    std::vector<std::vector<int16_t>> records;
    std::vector<int> nodeSizes;
    std::vector<bool> subNodes;
};

// GoogleTest finds this function by argument lookup and prints the case's name in failures instead
// of the bytes of the struct.
void PrintTo(const GroupingCase& c, std::ostream* out) {
    *out << c.name;
}

class GroupingTest : public ScoreManagerTest, public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(GroupingTest, StavesAreGroupedIntoInstrumentsSectionsAndFamilies) {
    const GroupingCase& c = GetParam();
    ScoreBuilder builder;
    // Starts at 2 because the fixture has already made staff 1, so a case of one staff adds none.
    for (int16_t staff = 2; staff <= static_cast<int16_t>(c.instruments.size()); ++staff)
        builder.Staff(staff);
    // Only the identities are set, so the grouping has to work from the instruments and the
    // multi-staff records, without names or bracket groups to help it.
    for (size_t i = 0; i < c.instruments.size(); ++i)
        GiveInstrument(static_cast<int16_t>(i + 1), c.instruments[i]);
    for (const std::vector<int16_t>& staves : c.records) {
        MultiStaffInstGroup record;
        for (const int16_t staff : staves)
            record.AddStaff(staff);
        record.Save(GetFreeMultiStaffInstGroupNumber());
    }
    view.Rebuild(0, true);
    // Whatever the building of the nodes writes to the document stays in this transaction, which
    // is cancelled at the end instead of becoming an undo step.
    StartEditTransaction(0);
    SVPartSpec part;
    controller.BuildPartNodes(part, true);
    // Stops here when the count is wrong, because the loop below uses the node's index on the
    // expected lists as well.
    ASSERT_EQ(part.partNodes.GetSize(), static_cast<int>(c.nodeSizes.size())) << c.name;
    for (int i = 0; i < part.partNodes.GetSize(); ++i) {
        EXPECT_EQ(part.partNodes[i].staffNums.GetSize(), c.nodeSizes[static_cast<size_t>(i)]) << c.name << " " << i;
        EXPECT_EQ(part.partNodes[i].isSubNode, c.subNodes[static_cast<size_t>(i)]) << c.name << " " << i;
    }
    CancelEditTransaction();
}

const char* const U1 = "Flute";
const char* const U2 = "Oboe";
const char* const U3 = "Clarinet in B-flat";
const char* const U5 = "Trumpet in B-flat";
const char* const U6 = "Piano";
const char* const U7 = "Organ";

// Worked cases: two flutes over an oboe and a clarinet give a sub-node of 2 and then the family's
// node of 4. An organ of three staves gives its upper 2 as sub-node and then all 3, while an organ
// of two staves gives a single node.
INSTANTIATE_TEST_SUITE_P(
    ScoreManager, GroupingTest,
    ::testing::Values(
        GroupingCase{"AllSame", {U1, U1, U1, U1, U1}, {}, {5}, {false}},
        GroupingCase{"UnrelatedAbove", {U5, U1, U1, U1}, {}, {1, 3}, {false, false}},
        GroupingCase{"OneFamily", {U1, U2, U3}, {}, {3}, {false}},
        GroupingCase{"SameAtTopOfFamily", {U1, U1, U2, U3}, {}, {2, 4}, {true, false}},
        GroupingCase{"SameAtBottomOfFamily", {U1, U2, U2}, {}, {2, 3}, {true, false}},
        GroupingCase{"SameAtBottomThenUnrelated", {U1, U2, U2, U5}, {}, {2, 3, 1}, {true, false, false}},
        GroupingCase{"Piano", {U6, U6}, {{1, 2}}, {2}, {false}},
        GroupingCase{"TwoPianos", {U6, U6, U6, U6}, {{1, 2}, {3, 4}}, {2, 2}, {false, false}},
        GroupingCase{"PianoStaffAlone", {U6}, {{1}}, {1}, {false}},
        GroupingCase{"PianoStaffAboveUnrelated", {U6, U5}, {{1}}, {1, 1}, {false, false}},
        GroupingCase{"Organ", {U7, U7, U7}, {{1, 2, 3}}, {2, 3}, {true, false}},
        GroupingCase{
            "TwoOrgans", {U7, U7, U7, U7, U7, U7}, {{1, 2, 3}, {4, 5, 6}}, {2, 3, 2, 3}, {true, false, true, false}},
        GroupingCase{"OrganOfTwoStaves", {U7, U7}, {{1, 2}}, {2}, {false}},
        GroupingCase{"OrganOfTwoStavesAboveAnother", {U7, U7, U5}, {{1, 2}}, {2, 1}, {false, false}},
        GroupingCase{"OrganAndPiano", {U7, U7, U6, U6}, {{1, 2}, {3, 4}}, {2, 2}, {false, false}},
        GroupingCase{"PianoUnderOrganStaff", {U7, U6, U6}, {{1}, {2, 3}}, {1, 2}, {false, false}}),
    [](const ::testing::TestParamInfo<GroupingCase>& info) { return std::string(info.param.name); });

TEST_F(ScoreManagerTest, TheAutomaticGroupsFollowTheInstrumentsAndKeepTheirNames) {
    // A plain staff and an unknown one make no section.
    Add("Violin");
    Add("Violin");
    int16_t section = 0;
    // The loop leaves the last group's id in section, or 0 when there is none. At this point the
    // violins' group is the only one, so the last is the one wanted.
    for (int16_t g = 0; GetNextGroupId(g, kScoreIUList);)
        section = g;
    ASSERT_NE(section, 0) << "the two violins' section";
    GroupSpec group(section);
    EXPECT_EQ(group.bracket.id, BracketKind::CurveChorus);
    // Staff 1 is the fixture's plain staff and stays outside; the violins are staves 2 and 3.
    EXPECT_EQ(group.startInst, 2);
    // The user names the section; adding an instrument of another family below keeps it and its name.
    group.fullNameID = CreateStaffNameBlock(u"Strings", false);
    group.Save(section, kScoreIUList);
    Add("Trumpet in B-flat");
    GroupSpec kept;
    ASSERT_TRUE(kept.Load(section, kScoreIUList));
    EXPECT_EQ(kept.GetNameText(true), u"Strings");
    int count = 0;
    for (int16_t g = 0; GetNextGroupId(g, kScoreIUList);)
        ++count;
    EXPECT_EQ(count, 1) << "no second group over the same staves";

    // Grouping again removes a group the user made and leaves the automatic ones.
    GroupSpec own;
    // The user's group spans the plain staff, both violins and the trumpet. It starts at staff 1,
    // so a start at staff 2 is enough to tell the automatic group from it below.
    own.startInst = 1;
    own.endInst = 4;
    own.Save(GetFreeGroupId(), kScoreIUList);
    controller.AutoGroupInstruments();
    count = 0;
    for (int16_t g = 0; GetNextGroupId(g, kScoreIUList);) {
        ++count;
        EXPECT_EQ(GroupSpec(g).startInst, 2);
    }
    EXPECT_EQ(count, 1);
    UndoStep();
    count = 0;
    for (int16_t g = 0; GetNextGroupId(g, kScoreIUList);)
        ++count;
    // The new grouping is one undo step, so the user's group stands beside the violins' section
    // again.
    EXPECT_EQ(count, 2) << "undo brings the user's group back";
}

// Goes from entry to word and back through both lookups, so two entries sharing a word would show
// up as a wrong index. The last entry stands for everything else and has no word to give.
TEST(StaffTranspositionList, EveryEntryButOtherNamesItsOwnWord) {
    for (int entry = 1; entry <= kOtherTranspositionEntry; ++entry) {
        uint16_t word = 0;
        if (entry == kOtherTranspositionEntry) {
            EXPECT_FALSE(TranspositionFromListEntry(entry, word));
            continue;
        }
        ASSERT_TRUE(TranspositionFromListEntry(entry, word)) << entry;
        EXPECT_EQ(TranspositionListIndex(word), entry) << entry;
        EXPECT_EQ(TranspositionListEntry(0, word), entry) << entry;
    }
    EXPECT_EQ(TranspositionListIndex(0x0007), kOtherTranspositionEntry);
    EXPECT_EQ(TranspositionListEntry(0, 0x2007), kOtherTranspositionEntry) << "a chromatic transposition";
    uint16_t word = 0;
    EXPECT_FALSE(TranspositionFromListEntry(14, word));
}

// The list holds the presets by number; a word shows its preset only with the preset's flags, the two octave-wide
// ones only with the treble clef as their transposition clef.
TEST(StaffTranspositionList, TheEntriesAreThePresetsWithTheirFlags) {
    // The start value of the clef is only a place for the second result, which is not used. A
    // lambda with a return value cannot hold a fatal assertion, so a failed preset is reported and
    // the word is returned all the same.
    const auto preset = [](int number) {
        uint16_t word = 0;
        int16_t clef = 5;
        EXPECT_TRUE(MakeDiatonicTransposition(number, word, clef));
        return word;
    };
    const uint16_t chromaticA = [] {
        uint16_t word = 0;
        int16_t clef = 0;
        EXPECT_TRUE(MakeChromaticTransposition(2, word, clef));
        return word;
    }();
    // Each preset appears once as it is and then with one thing wrong. Preset 4 is entry 4 with
    // treble as transposition clef, but "other" with the bass clef or without the flag that sets
    // the clef; presets 3 and 11 do the same for their flags.
    const struct {
        uint16_t word;
        int transposedClef;
        int entry;
    } cases[] = {
        {0, 0, 1},
        {preset(2), 0, 2},
        {preset(3), 0, 3},
        {preset(4), 0, 4},
        {preset(4), 3, kOtherTranspositionEntry},
        {static_cast<uint16_t>(preset(4) & ~TranspositionWord::kSetsClef), 0, kOtherTranspositionEntry},
        {static_cast<uint16_t>(preset(3) | TranspositionWord::kSetsClef), 0, kOtherTranspositionEntry},
        {preset(11), 0, 11},
        {static_cast<uint16_t>(preset(11) & ~TranspositionWord::kNoKeyAlteration), 0, kOtherTranspositionEntry},
        {static_cast<uint16_t>(preset(3) | TranspositionWord::kNoKeyAlteration), 0, kOtherTranspositionEntry},
        {chromaticA, 0, kOtherTranspositionEntry},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranspositionListEntry(c.transposedClef, c.word), c.entry) << std::hex << c.word;
}

} // namespace

namespace {

TEST_F(ScoreManagerTest, DeletingAnInstrumentRowTakesItsStavesOutOfTheScoreAndItsPartsAsOneStep) {
    const int16_t flute = Add("Flute");
    const int16_t piano = Add("Piano");
    // A linked part of the flute and one of the piano's first staff.
    SCVLIST<SVPartSpec> parts;
    // The parts are made with the staff numbers 2 and 3. These are the flute and the piano's upper
    // staff because the fixture's staff is 1, which the check of the staff list below confirms.
    parts.Append(SVPartSpec(2));
    parts.Append(SVPartSpec(3));
    ASSERT_TRUE(ApplyPartSpecList(parts, false, true));
    view.Rebuild(0, true);
    const auto staves = [] {
        std::vector<int16_t> out;
        const IULIST now(kScoreIUList);
        for (int i = 0; i < now.GetSize(); ++i)
            out.push_back(now[i].inst);
        return out;
    };
    ASSERT_EQ(staves(), (std::vector<int16_t>{1, flute, piano, static_cast<int16_t>(piano + 1)}));
    const auto linkedParts = [] {
        // The walk begins at the score's own id, so the score is not counted as a part.
        int count = 0;
        for (int32_t part = SCORE_PART_ID; GetNextPartID(part);)
            ++count;
        return count;
    };
    ASSERT_EQ(linkedParts(), 2);
    // Row 2 is the piano, after the plain staff and the flute. Deleting the row has to take both
    // of its staves, the multi-staff record and the part that showed only the piano.
    ASSERT_TRUE(controller.DeleteNode(view.Root()->children[2]));
    EXPECT_EQ(staves(), (std::vector<int16_t>{1, flute}));
    EXPECT_EQ(linkedParts(), 1) << "the piano's part showed nothing else and goes";
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    EXPECT_FALSE(StaffSpec::Exists(piano));
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(piano), 0);
    EXPECT_EQ(view.Root()->children.size(), 2u) << "the rows follow";
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);) {
        // The score's staff list is read for the current part, so each remaining part is made
        // current before its list is loaded. The score is made current again afterwards, before
        // the undo.
        SetCurrentPart(static_cast<uint16_t>(part), false);
        EXPECT_EQ(IULIST(kScoreIUList).FindStaff(piano, -1), 0) << "no part shows it: " << part;
    }
    SetCurrentPart(SCORE_PART_ID, false);
    UndoStep();
    EXPECT_EQ(staves(), (std::vector<int16_t>{1, flute, piano, static_cast<int16_t>(piano + 1)}));
    EXPECT_TRUE(StaffSpec::Exists(piano));
    EXPECT_EQ(linkedParts(), 2);
}

// Rebuilding the playback slots drops routes nothing plays through and gives each route still in use that has no
// sound its instrument's: from the default soundmap, or the patch its device's handler picks.
TEST_F(ScoreManagerTest, RebuildingThePlaybackSlotsGivesRoutesWithoutSoundTheirInstrumentsSound) {
    const int16_t flute = Add("Flute");
    const int16_t route = GetPlaySpecCommonRoute(static_cast<uint16_t>(flute), false);
    ASSERT_GE(route, 0);
    const PlaybackRoute bound = LoadRoute(route);
    // A route that exists but that no staff plays through, placed on a free number so that it
    // cannot overwrite the flute's.
    const int16_t unused = FirstFreeRoute();
    PlaybackRoute stray;
    stray.channel = 5;
    ASSERT_TRUE(SaveRoute(unused, stray));
    // Takes away both the identity and the patch, so that whatever the route holds after a rebuild
    // must come from that rebuild. The route itself stays in use by the flute.
    const auto clearSound = [&] {
        PlaybackRoute cleared = LoadRoute(route);
        std::memset(cleared.soundId, 0, sizeof cleared.soundId);
        cleared.patch = ScvPatch{};
        ASSERT_TRUE(SaveRoute(route, cleared));
    };
    clearSound();
    // With true the sound comes from the default soundmap, so the identity is compared; with false
    // it comes from the device's handler, so the program is.
    controller.RebuildPlaybackSlots(true);
    EXPECT_FALSE(RouteExists(unused)) << "no play record used it";
    PlaybackRoute now = LoadRoute(route);
    EXPECT_EQ(std::memcmp(now.soundId, bound.soundId, sizeof now.soundId), 0) << "the flute's sound again";
    clearSound();
    controller.RebuildPlaybackSlots(false);
    now = LoadRoute(route);
    EXPECT_EQ(now.patch.GetProgram(), 73) << "the flute's patch from its device";
    EXPECT_EQ(GetStaffInstrumentID(StaffSpec(flute)), InstrumentId("Flute"));
    StaffSpec unknown(flute);
    // Flipping bits of one byte gives an identity that differs from the flute's for certain. The
    // copy is not saved, so the document's staff keeps its instrument.
    unknown.instUuid[0] ^= 0x5A;
    const SVInstrumentData* resolved = GetInstrumentDatabase()->GetInstrument(GetStaffInstrumentID(unknown));
    ASSERT_NE(resolved, nullptr);
    EXPECT_TRUE(GetInstrumentDatabase()->IsGenericInstrument(resolved->instrumentUuid)) << "the catalogue lacks it";
}

// A staff the staff tool added plays its instrument's default sound on a route of its own; a staff style that changes
// to an instrument gets its own route likewise.
TEST_F(ScoreManagerTest, AStaffOrStyleIsGivenItsInstrumentsDefaultSoundOnARouteOfItsOwn) {
    const int16_t flute = Add("Flute");
    const int16_t before = GetPlaySpecCommonRoute(static_cast<uint16_t>(flute), false);
    // Staff 1 becomes a clarinet by identity alone and gets no route from this, so the route
    // checked below is the work of AssignStaffDefaultSound.
    GiveInstrument(1, "Clarinet in B-flat");
    ScoreManagerController manager;
    manager.AssignStaffDefaultSound(1, false);
    const int16_t route = GetPlaySpecCommonRoute(1, false);
    ASSERT_GE(route, 0);
    EXPECT_NE(route, before);
    EXPECT_EQ(LoadRoute(route).patch.GetProgram(), 71) << "the clarinet's program";
    const int16_t style = StaffStyle::CreateFromInstrument(InstrumentId("Oboe"), 0);
    ASSERT_NE(style, 0);
    // The second argument says what the number means, a staff with false and a staff style with
    // true. Both are numbered on their own, so the wrong flag would address another record.
    manager.AssignStaffDefaultSound(style, true);
    const int16_t styleRoute = GetPlaySpecCommonRoute(static_cast<uint16_t>(style), true);
    ASSERT_GE(styleRoute, 0);
    EXPECT_EQ(LoadRoute(styleRoute).patch.GetProgram(), 68) << "the oboe's program";
    // This is the free function and not the method of the local manager. The flute already has a
    // route, and the call has to leave it as it is.
    AssignStaffDefaultSound(flute, false);
    EXPECT_EQ(GetPlaySpecCommonRoute(static_cast<uint16_t>(flute), false), before) << "nothing without the program's";
}

// The table's mode-dependent columns: the record channels while every staff records and the record column shows.
TEST_F(ScoreManagerTest, TheRecordChannelColumnShowsWhileEveryStaffRecords) {
    // The table works on a real list view, so one is made as the child of a popup window that is
    // never shown. The child's id is the one handed to Fill, which finds the control by it.
    HWND owner = CreateWindowExW(0, WC_STATIC, u"", WS_POPUP, 0, 0, 900, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 900, 300, owner,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(1686)), nullptr, nullptr),
              nullptr);
    using Table = SVScoreInstrumentTable;
    Table table;
    ASSERT_TRUE(table.Fill(nullptr, owner, 1686));
    // The record mode is shared by the whole program, so it is kept here and put back at the end,
    // or later tests would run in the mode of the last case.
    const int saved = GetTranscriptionRecordMode();
    const struct {
        int mode;
        bool recordShown;
        bool expected;
    } cases[] = {{0, true, false}, {kMultiStaffRecordMode, true, true}, {kMultiStaffRecordMode, false, false}};
    for (const auto& c : cases) {
        SetTranscriptionRecordMode(c.mode);
        // The record column is set first, because ApplyModeColumns derives the record channel
        // column from it and from the mode. Either one alone is not enough, as the first and the
        // last case show.
        table.ShowColumn(Table::kRecordColumn, c.recordShown, false);
        table.ApplyModeColumns(true);
        EXPECT_EQ(!table.IsColumnHidden(Table::kRecordChannelColumn), c.expected) << c.mode << " " << c.recordShown;
    }
    SetTranscriptionRecordMode(saved);
    DestroyWindow(owner);
}

// Routes for a run of staves at their measures: a keyboard's staves share one route, and an instrument change in
// effect at a measure gets a route of its own for its instrument while the staff keeps its own.
TEST_F(ScoreManagerTest, RoutesAreAssignedPerInstrumentAndToTheInstrumentChangesAtTheirMeasures) {
    const int16_t flute = Add("Flute");
    const int16_t piano = Add("Piano");
    const int16_t lower = SlotToInst(kScoreIUList, InstToSlot(kScoreIUList, piano, -1) + 1, -1);
    const int16_t oboe = StaffStyle::CreateFromInstrument(InstrumentId("Oboe"), 0);
    ASSERT_NE(oboe, 0);
    ScoreBuilder().StyleOver(flute, oboe, 5, 8);
    // Gives the three staves play records without a route, so the routes that Add made cannot
    // satisfy the checks.
    for (const int16_t staff : {flute, piano, lower})
        ASSERT_TRUE(CreatePlaySpecWithRoute(static_cast<uint16_t>(staff), false, kRouteUnset));
    // The run is given from the lowest staff to the highest. Measure 1 finds the flute itself and
    // measure 5 the oboe, whose style covers 5 to 8, so both get a route in one call.
    AssignRoutesForStaves(lower, flute, {1, 5}, false, false);
    const int16_t fluteRoute = GetPlaySpecCommonRoute(static_cast<uint16_t>(flute), false);
    const int16_t pianoRoute = GetPlaySpecCommonRoute(static_cast<uint16_t>(piano), false);
    const int16_t oboeRoute = GetPlaySpecCommonRoute(static_cast<uint16_t>(oboe), true);
    ASSERT_GE(fluteRoute, 0);
    ASSERT_GE(pianoRoute, 0);
    ASSERT_GE(oboeRoute, 0);
    EXPECT_EQ(GetPlaySpecCommonRoute(static_cast<uint16_t>(lower), false), pianoRoute) << "one route per keyboard";
    EXPECT_NE(fluteRoute, pianoRoute);
    EXPECT_NE(oboeRoute, fluteRoute);
    EXPECT_EQ(LoadRoute(fluteRoute).patch.GetProgram(), 73);
    EXPECT_EQ(LoadRoute(oboeRoute).patch.GetProgram(), 68) << "the change plays the oboe";
}

// The playback model's notices: a slot's channel, record channel, instrument, further value or percussion map, and
// the channels, patches and percussion maps of all, refresh the rows; a slot's mute, solo, record target or
// controller touches only a shown window's rows, so nothing here; the mixer's own summaries change nothing.
TEST_F(ScoreManagerTest, ThePlaybackNoticesRefreshTheRowsOrOnlyAShownWindowsRows) {
    Add("Flute");
    ScoreManagerController manager;
    // A page of its own, connected to the instruments controller inside this manager. The
    // fixture's view belongs to another controller, and its fills would not show what the
    // manager's notices do.
    FieldsView page;
    ConnectMVC(manager.Instruments(), page);
    page.Rebuild(0, true);
    using Notice = void (*)(ScoreManagerController&);
    // Lambdas without captures turn into plain function pointers, so notices with different
    // arguments fit one table. The flag says whether the rows have to be filled again.
    const std::pair<Notice, bool> notices[] = {
        {[](ScoreManagerController& m) { m.OnRouteAssigned(0, -1); }, true},
        {[](ScoreManagerController& m) { m.OnRecordChannelChanged(0, 1); }, true},
        {[](ScoreManagerController& m) { m.OnRouteChanged(0, -1); }, true},
        {[](ScoreManagerController& m) { m.OnLevelChanged(0, 2); }, true},
        {[](ScoreManagerController& m) { m.OnPlaysChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnSoloChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnRecordStateChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnControllerChanged(0, -1, 7); }, false},
        {[](ScoreManagerController& m) { m.OnPanChanged(0, -1); }, false},
        // Patches come all at once, and what only the mixer follows leaves the rows alone.
        {[](ScoreManagerController& m) { m.OnPatchChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnAllPlaysChanged(); }, false},
        {[](ScoreManagerController& m) { m.OnAllSoloChanged(); }, false},
        {[](ScoreManagerController& m) { m.OnMasterVolumeChanged(); }, false},
        {[](ScoreManagerController& m) { m.OnMasterReverbChanged(); }, false},
        {[](ScoreManagerController& m) { m.OnPatchesChanged(); }, true},
        {[](ScoreManagerController& m) { m.OnPercussionMapChanged(0, -1); }, true},
        {[](ScoreManagerController& m) { m.OnAllRecordStatesChanged(); }, true},
        // The Score Manager's own answers by their names.
        {[](ScoreManagerController& m) { m.OnSlotChannelChanged(0, -1); }, true},
        {[](ScoreManagerController& m) { m.OnSlotRecordChannelChanged(0, 1); }, true},
        {[](ScoreManagerController& m) { m.OnSlotInstrumentChanged(0, -1); }, true},
        {[](ScoreManagerController& m) { m.OnSlotEntryValueChanged(0, 2); }, true},
        {[](ScoreManagerController& m) { m.OnSlotPercussionMapChanged(0, -1); }, true},
        {[](ScoreManagerController& m) { m.OnTranscriptionModeChanged(); }, true},
        {[](ScoreManagerController& m) { m.OnSlotPatchChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnSlotControllerChanged(0, -1, 10); }, false},
        {[](ScoreManagerController& m) { m.OnSlotMuteChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnSlotSoloChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnSlotRecordTargetChanged(0, -1); }, false},
        {[](ScoreManagerController& m) { m.OnMuteSummaryChanged(); }, false},
        {[](ScoreManagerController& m) { m.OnSoloSummaryChanged(); }, false},
        {[](ScoreManagerController& m) { m.OnGlobalVolumeChanged(); }, false},
        {[](ScoreManagerController& m) { m.OnGlobalControl91Changed(); }, false},
    };
    for (size_t i = 0; i < std::size(notices); ++i) {
        const int before = page.fills;
        notices[i].first(manager);
        // Asks only whether the table was filled at all, so a notice may refresh the rows more
        // than once. The index in the message is the row of the table above.
        EXPECT_EQ(page.fills > before, notices[i].second) << i;
    }
}

TEST(ScoreManagerDetailLists, TheNotationAndStaffLineEntriesMapToTheirValues) {
    // The entries 0 and 4 lie outside the three real choices and fall back to 1, the value of the
    // first.
    const std::pair<int, int> notation[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}};
    for (const auto& [entry, value] : notation)
        EXPECT_EQ(PopupIndexToValueA(entry), value) << entry;
    // The values do not follow the order of the list: entry 3 gives 3 and entry 4 gives 2. Entry 6
    // is past the end and falls back to 0, the same as entry 1.
    const std::pair<int, int> lines[] = {{1, 0}, {2, 1}, {3, 3}, {4, 2}, {5, 4}, {6, 0}};
    for (const auto& [entry, value] : lines)
        EXPECT_EQ(PopupIndexToValueB(entry), value) << entry;
}

} // namespace
