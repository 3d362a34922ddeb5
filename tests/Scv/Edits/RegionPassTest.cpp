// The region pass and its edit filter: the key presets transpose the selection as one undo step, the measure-width
// request holds widths between its limits, the filter in use follows the use-filter flag, a rebeam runs through the
// pass, Esc or a click waiting in the score view stops a pass over several measures, the music goes into new staves
// or a named staff when the filter routes it, and a voiced part takes no transposition.
#include "Scv/Edits/RegionPass.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "ScoreRegion.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A diatonic step is one displacement, 16 in a tone code.
constexpr int16_t kDiatonicStep = 16;

// Takes the raw tone code of the first note of each entry, in layer 0 of staff 1, and stops at the
// first invalid entry.
std::vector<int16_t> ToneCodes(int16_t measure) {
    std::vector<int16_t> codes;
    const TGRAF graph = LoadedLayer(1, measure, 0);
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i)
        codes.push_back(graph.entries[i].notes[0].tcd);
    return codes;
}

} // namespace

// Three equal measures, each holding the codes 0 and 32. The tests that select measures 1 and 2
// use measure 3 to show that nothing leaks past the selection.
class RegionPassTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(3).Staff(1);
        for (int16_t m = 1; m <= 3; ++m)
            builder.Layer(1, m, 0, {Note(HALF, {0}), Note(HALF, {static_cast<int16_t>(2 * kDiatonicStep)})});
    }
};

TEST_F(RegionPassTest, CtrlDigitsTransposeTheSelectionByAStepOrAnOctaveAsOneUndoStep) {
    struct Case {
        // An octave is seven displacements, 7 * 16 = 112. Digit 8 therefore turns the codes 0 and
        // 32 into -112 and -80, and digit 9 turns them into 112 and 144.
        int digit;
        int16_t shift;
    } cases[] = {{6, -kDiatonicStep}, {7, kDiatonicStep}, {8, -7 * kDiatonicStep}, {9, 7 * kDiatonicStep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        const std::string before = ScoreBuilder::Dump();
        // The region is selected again for each digit, because the preset takes no region and
        // works on the current one.
        SetCurrentRegionTo(kScoreIUList, 1, 1, 0, 1, 2, kEndOfMeasure);
        ASSERT_TRUE(ApplyKeyPreset(c.digit));
        for (int16_t m = 1; m <= 2; ++m)
            EXPECT_EQ(ToneCodes(m), (std::vector<int16_t>{c.shift, static_cast<int16_t>(2 * kDiatonicStep + c.shift)}));
        EXPECT_EQ(ToneCodes(3), (std::vector<int16_t>{0, 2 * kDiatonicStep})) << "outside the selection";
        WCHAR undo[64] = {};
        ASSERT_TRUE(GetUndoMenuText(undo, 64, false));
        EXPECT_NE(std::u16string(undo).find(u"Transpose"), std::u16string::npos);
        // Going back to step 0 must give the same dump as before the preset, which also lets the
        // next digit start from 0 and 32.
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
    // With no current region the preset reports false instead of falling back to the whole score.
    ClearCurrentRegion();
    EXPECT_FALSE(ApplyKeyPreset(7)) << "nothing selected";
}

TEST_F(RegionPassTest, TheMeasureWidthRequestHoldsWidthsBetweenItsLimits) {
    struct Case {
        int16_t width;
        // A width inside 100 to 400 stays, 50 is raised to 100 and 600 is lowered to 400.
        int16_t kept;
    } cases[] = {{250, 250}, {50, 100}, {600, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MSPEC spec(1);
        spec.measpace = c.width;
        // Cleared first, so that the positioning mode found after the pass can only have been set
        // by the pass.
        spec.auxflag = 0;
        ASSERT_TRUE(spec.Save());
        EditFilter filter;
        filter.spacing.kind = SpacingRequestKind::MeasureWidths;
        filter.spacing.minimumWidth = 100;
        filter.spacing.maximumWidth = 400;
        ASSERT_TRUE(ApplyRegionEdit(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), filter));
        // Loaded anew from the store, because the first object still holds the width from before
        // the pass.
        const MSPEC after(1);
        EXPECT_EQ(after.measpace, c.kept);
        EXPECT_EQ(after.auxflag & MeasureAuxFlag::PositioningMode, 4);
    }
}

TEST_F(RegionPassTest, TheFilterInUseIsTheUsersOnlyWhileTheFlagIsSet) {
    EditFilter mine;
    mine.detailKinds[kKindArticulations] = 1;
    SetEditFilter(&mine);
    // Storing a filter does not put it to use. Until the flag is set the full filter answers,
    // recognised by its entriesOn of 1, which the user's filter leaves at 0.
    EXPECT_EQ(GetEditFilterInUse()->entries.entriesOn, 1) << "the full filter";
    SetUseEditFilter(true);
    EXPECT_EQ(GetEditFilterInUse()->entries.entriesOn, 0);
    EXPECT_EQ(GetEditFilterInUse()->detailKinds[kKindArticulations], 1);
    // A single detail kind is enough for a filter to select entry items, while a default filter
    // selects none.
    EXPECT_TRUE(GetEditFilterInUse()->SelectsEntryItems());
    EXPECT_FALSE(EditFilter().SelectsEntryItems());
}

TEST_F(RegionPassTest, ACopiedFilterOwnsItsOwnPercussionMap) {
    EditFilter first;
    // The map is held through a raw pointer, so a plain member copy would leave two filters
    // sharing one map. The copy has to make its own.
    first.entries.percussionMap = new PercussionTransposeInfo;
    first.entries.percussionMap->AddRule(36, 0, 255, 2);
    EditFilter second = first;
    ASSERT_NE(second.entries.percussionMap, first.entries.percussionMap);
    // The same key gets another note type, 5, after the copy was made. The second filter must
    // still answer 2, which a shared map would not.
    first.entries.percussionMap->AddRule(36, 0, 255, 5);
    const PercussionNoteKey* kept = second.entries.percussionMap->Find({36, 0});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->noteType, 2);
    // Detaching hands ownership to the caller and leaves the filter with a null pointer, so the
    // map is deleted here by hand.
    PercussionTransposeInfo* mine = second.DetachPercussionMap();
    EXPECT_EQ(second.entries.percussionMap, nullptr);
    delete mine;
}

TEST_F(RegionPassTest, EscOrAClickInTheScoreViewStopsAPassOverSeveralMeasuresAndItsEditRollsBack) {
    // Messages can only be posted to a real window, so a small popup with the default window
    // procedure plays the score view.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ScvRegionPassTest";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND score = CreateWindowExW(0, u"ScvRegionPassTest", u"score", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(score, nullptr);
    // Names the popup as the score window in the recording service, so that the pass looks for its
    // stop messages there.
    ResetRecordingUiService().scoreWindow = score;
    EditFilter filter;
    filter.entries.entriesOn = 1;
    // One diatonic step, so a finished pass adds 16 to the tone codes.
    filter.entries.diatonicAmount = 1;
    const SCVREGION region = ScoreRegion(1, 1, 0, 1, 3, kEndOfMeasure);
    const std::string before = ScoreBuilder::Dump();
    for (const UINT stop : {UINT{WM_LBUTTONDOWN}, UINT{WM_KEYDOWN}}) {
        SCOPED_TRACE(stop == WM_KEYDOWN ? "Esc" : "a click");
        // The stop is queued before the pass starts and is found while the pass is running. For a
        // key message the first parameter is the key code, and 27 is Esc.
        PostMessageW(score, stop, stop == WM_KEYDOWN ? 27 : 1, 0);
        // The false from the stopped pass goes through RunMassEdit, which then takes back the
        // measures already changed. The dump is therefore the old one and not a half-transposed
        // score.
        EXPECT_FALSE(RunMassEdit(4100, [&] { return ApplyRegionEdit(region, filter); }));
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
    // The same region and filter with nothing queued. It would stop again if an earlier click or
    // key were still waiting.
    ASSERT_TRUE(RunMassEdit(4100, [&] { return ApplyRegionEdit(region, filter); }));
    // Measure 3 is the last of the region: 0 + 16 = 16 and 32 + 16 = 48.
    EXPECT_EQ(ToneCodes(3), (std::vector<int16_t>{kDiatonicStep, 3 * kDiatonicStep}))
        << "without a stop the pass runs to the end";
    // The window goes first and the queue is drained after it, so no message is left for a later
    // test on the same thread.
    DestroyWindow(score);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Staff 2 starts empty, so music found there was put there by the test's own command. The current
// region is measures 1 and 2 of staff 1, and the current layer is 0.
class RegionPassRoutingTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(3).Staff(1).Staff(2);
        for (int16_t m = 1; m <= 3; ++m)
            builder.Layer(1, m, 0, {Note(HALF, {0}), Note(HALF, {static_cast<int16_t>(2 * kDiatonicStep)})});
        SetCurrentRegionTo(kScoreIUList, 1, 1, 0, 1, 2, kEndOfMeasure);
        SetCurrentLayer(0);
    }

    // The pass over the current region as one undo step.
    static bool Pass(EditFilter& filter) { return RunRegionPassCommand(filter, LibraryString::RegionEditCaption); }

    // Gives an empty list for a measure without music, which the tests use to show that nothing
    // was written there.
    static std::vector<int16_t> StaffTones(int16_t staff, int16_t measure) {
        std::vector<int16_t> codes;
        const TGRAF graph = LoadedLayer(staff, measure, 0);
        for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i)
            codes.push_back(graph.entries[i].notes[0].tcd);
        return codes;
    }

    // Lists the staff numbers in score order. An entry whose inst is 0 ends the list, whatever
    // size it reports.
    static std::vector<int16_t> ScoreStaves() {
        std::vector<int16_t> staves;
        const IULIST list(kScoreIUList);
        for (int i = 0; i < list.GetSize() && list[i].inst != 0; ++i)
            staves.push_back(list[i].inst);
        return staves;
    }
};

TEST_F(RegionPassRoutingTest, TheMusicGoesIntoTheStaffTheFilterNamesAndUndoTakesItBack) {
    const std::string before = ScoreBuilder::Dump();
    EditFilter filter;
    // The routing says where the music goes and slotValue names the staff, so the two are set
    // together.
    filter.routingB = EditFilterRouting::IntoStaff;
    filter.slotValue = 2;
    ASSERT_TRUE(Pass(filter));
    const std::vector<int16_t> music{0, 2 * kDiatonicStep};
    EXPECT_EQ(StaffTones(2, 1), music);
    EXPECT_EQ(StaffTones(2, 2), music);
    EXPECT_TRUE(StaffTones(2, 3).empty()) << "outside the region";
    EXPECT_EQ(StaffTones(1, 1), music) << "the region keeps its music";
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    // The routing stays IntoStaff and only the target changes. Staff 7 is not in the score, so the
    // pass must fail before it has written anything.
    filter.slotValue = 7;
    EXPECT_FALSE(Pass(filter)) << "a staff the view does not show";
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(RegionPassRoutingTest, NewStavesBelowTheLastTakeTheMusicAndTheSelectionAndLayerStayAsTheyWere) {
    // The two requests sit in different routing fields. One new staff needs no count, so 0 still
    // adds one, while the request for several reads staffCount.
    struct Case {
        const char* name;
        int32_t routingA, routingB;
        int16_t count;
        size_t added;
    } cases[] = {{"one new staff", EditFilterRouting::OneNewStaff, 0, 0, 1},
                 {"new staves", 0, EditFilterRouting::NewStaves, 2, 2}};
    // Kept for comparison, since adding staves must not leave the selection on the new ones.
    const SCVREGION selection = GetCurrentRegion(false);
    // Each new staff asks the document window to update its scroll views.
    static std::vector<uint16_t> requests;
    // The list has static storage, so the lambda reaches it without a capture. It also outlives a
    // single case, which is why it is cleared at the start of each.
    SetViewSwitchHandler([](uint16_t request) {
        requests.push_back(request);
        return 1;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        const std::string before = ScoreBuilder::Dump();
        EditFilter filter;
        filter.routingA = c.routingA;
        filter.routingB = c.routingB;
        filter.staffCount = c.count;
        ASSERT_TRUE(Pass(filter));
        const std::vector<int16_t> staves = ScoreStaves();
        ASSERT_EQ(staves.size(), 2 + c.added);
        // Slots count from 0 here, so index 2 is the first place below the two old staves. The
        // number given to the new staff is not fixed, it only has to differ from 1 and 2.
        const int16_t added = staves[2];
        EXPECT_TRUE(added != 1 && added != 2);
        // One request for each staff added: one in the first case, two in the second.
        EXPECT_EQ(requests, std::vector<uint16_t>(c.added, ViewRequest::ScrollViewsToo));
        EXPECT_EQ(StaffTones(added, 1), (std::vector<int16_t>{0, 2 * kDiatonicStep}));
        EXPECT_TRUE(StaffTones(added, 3).empty());
        const StaffSpec spec(added);
        EXPECT_EQ(spec.clefs[0], StaffSpec().clefs[0]);
        EXPECT_EQ(spec.clefs[1], StaffSpec().clefs[0]) << "the document's clef in both clef bytes";
        const IULIST list(kScoreIUList);
        // The distance is measured from the former last staff, slot 1, to the first new one, slot
        // 2.
        EXPECT_EQ(list[2].separ - list[1].separ, GetDefaultStaffSeparation());
        EXPECT_EQ(GetCurrentRegion(false).start, selection.start);
        EXPECT_EQ(GetCurrentRegion(false).end, selection.end);
        EXPECT_EQ(GetCurrentLayer(), 0);
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
}

TEST_F(RegionPassRoutingTest, TheDetailListStepClearsTheListedDetailsOfTheRegionAfterThePreStep) {
    std::vector<int32_t> entries;
    // One entry inside the region, in measure 1, and one outside it, in measure 3, get the same
    // articulation.
    for (int16_t m : {1, 3}) {
        const int32_t entry = LoadedLayer(1, m, 0).entries[0].entnum;
        ArticAssign a;
        a.def = 1;
        ASSERT_GE(AppendArticulationAssign(entry, a), 0);
        ENTRYREC record{};
        ASSERT_TRUE(LoadEntry(entry, record));
        // The assignment is a record of its own beside the entry, so the entry is flagged as well
        // to say that it has one.
        record.flags |= EntryFlag::Articulations;
        ASSERT_TRUE(SaveEntry(record));
        entries.push_back(entry);
    }
    EditFilter filter;
    filter.preStep = 1;
    // One flag for each detail kind, indexed by the kind. The array is declared beside the filter,
    // so it is still alive when the pass reads it.
    uint8_t list[kEditFilterKindFlags] = {};
    list[kKindArticulations] = 1;
    filter.listStep = 1;
    filter.listStepList = list;
    ASSERT_TRUE(Pass(filter));
    ArticAssign kept;
    // Index 0 is the first assignment of the entry. It is gone for measure 1 and still loads for
    // measure 3.
    EXPECT_FALSE(LoadArticulationAssign(kept, entries[0], 0)) << "in the region";
    EXPECT_TRUE(LoadArticulationAssign(kept, entries[1], 0)) << "outside it";
    EXPECT_EQ(StaffTones(1, 1), (std::vector<int16_t>{0, 2 * kDiatonicStep})) << "the notes stay";
}

TEST_F(RegionPassRoutingTest, TheSelectedMeasuresMirrorTheSourceStaffAsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    // Replaces the fixture's selection: the selected measures are where the mirrors go, and the
    // source staff is given separately.
    SetCurrentRegionTo(kScoreIUList, 2, 1, 0, 2, 2, kEndOfMeasure);
    ASSERT_TRUE(ApplyMirrorsToRegion(MirrorSource{1, 0}));
    for (int16_t m = 1; m <= 2; ++m) {
        GFHOLD holder;
        ASSERT_TRUE(holder.Load(2, m));
        EXPECT_TRUE(holder.IsMirror());
        // Loading a mirrored measure gives the notes of its source, so staff 2 reads 0 and 32
        // without entries written for it.
        EXPECT_EQ(StaffTones(2, m), (std::vector<int16_t>{0, 2 * kDiatonicStep}));
    }
    EXPECT_TRUE(StaffTones(2, 3).empty());
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    EXPECT_FALSE(ApplyMirrorsToRegion(MirrorSource{9, 0})) << "a staff the view does not show";
}

TEST_F(RegionPassRoutingTest, AVoicedPartTakesNoTranspositionFromTheDigitKeys) {
    // Defines part 1 with both staves on top of the score the fixture has built.
    ScoreBuilder().Parts(1).Part(1).Staff(1).Staff(2);
    SetCurrentPart(1, false);
    // The lock needs two things: a voicing marked as defined and saved for the part, and that part
    // being the current one.
    PartVoicing voicing;
    voicing.record.flags = VoicingRecord::kDefined;
    ASSERT_TRUE(voicing.Save(1));
    SetCurrentRegionTo(kScoreIUList, 1, 1, 0, 1, 2, kEndOfMeasure);
    EXPECT_TRUE(IsPartEntryLocked());
    EXPECT_FALSE(ApplyKeyPreset(7));
    EXPECT_EQ(StaffTones(1, 1), (std::vector<int16_t>{0, 2 * kDiatonicStep}));
    // The voicing is still stored for part 1. Going back to part 0, the score, is enough to lift
    // the lock.
    SetCurrentPart(0, false);
    EXPECT_FALSE(IsPartEntryLocked()) << "the score is never voiced";
}
