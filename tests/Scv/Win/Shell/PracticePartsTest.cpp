// The parts a practice file can take: a part of one staff, or for an assessment a keyboard grand staff (treble
// over bass, untransposed, braced by its first group), detected as the keyboard instrument; the filter that keeps
// only such parts and takes the assessment flag from a part it drops; the popups of the solo instruments (the
// sections of the configuration file a key offers) and of the parts a practice file can take.

#include "ProgramFixture.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Edits/PracticeParts.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Wizards/PracticePopups.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace practice_parts_test {

// Builds small scores and checks which parts qualify for practice, which instrument is detected,
// how a list of parts is filtered and what the two popups offer. The eligibility and detection
// calls take no part argument, so they depend on the part that is current. The filter and the
// search by route must therefore leave the score current again, which the tests check after
// calling them. The popup tests add a real combo box and a configuration file written before the
// popup is filled.
constexpr uint8_t kTreble = 0, kAlto = 1, kBass = 3;

// The defaults describe a valid keyboard grand staff. A test case overrides one member, so a
// refusal has a single cause.
struct GrandStaff {
    uint8_t upperClef = kTreble, lowerClef = kBass;
    uint16_t lowerTransposition = 0;
    bool group = true;
    int16_t bracket = BracketKind::Piano;
    // The last staff the group covers; 1 leaves the lower staff outside the brace.
    int16_t groupEnd = 2;
};

// Creates staves 1 and 2, then writes the chosen clefs and the lower staff's transposition into
// their records. The group is saved last, and only on request, for whichever part is current. A
// failed ASSERT returns from this helper and not from the test.
void BuildStaves(const GrandStaff& g) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2);
    StaffSpec upper(1), lower(2);
    upper.clefs[0] = g.upperClef;
    lower.clefs[0] = g.lowerClef;
    lower.transposition = g.lowerTransposition;
    ASSERT_TRUE(upper.Save(1));
    ASSERT_TRUE(lower.Save(2));
    if (!g.group)
        return;
    GroupSpec group;
    group.startInst = 1;
    group.endInst = g.groupEnd;
    group.bracket.id = g.bracket;
    ASSERT_TRUE(group.Save(1, kScoreIUList));
}

class PracticePartsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
    }
};

TEST_F(PracticePartsTest, OnlyABracedUntransposedTrebleOverBassPairIsAKeyboardGrandStaff) {
    // The classification bit alone does not count as a transposition, so that case stays a grand
    // staff, while a value of 2 rules it out. The bracket one above Piano and the group ending at
    // staff 1 show that a group by itself is not enough.
    const struct {
        const char* what;
        GrandStaff staves;
        bool keyboard;
    } cases[] = {
        {"piano", {}, true},
        {"only the classification bit", {.lowerTransposition = StaffTransposition::ClassificationBit}, true},
        {"no group", {.group = false}, false},
        {"another bracket", {.bracket = BracketKind::Piano + 1}, false},
        {"a transposing staff", {.lowerTransposition = 2}, false},
        {"alto over bass", {.upperClef = kAlto}, false},
        {"treble over treble", {.lowerClef = kTreble}, false},
        {"a group of the upper staff", {.groupEnd = 1}, false},
    };
    for (const auto& c : cases) {
        // A new document for each case, since a group saved by an earlier case would otherwise
        // still be there when the case without a group runs.
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
        BuildStaves(c.staves);
        EXPECT_EQ(IsKeyboardGrandStaff(), c.keyboard) << c.what;
        EXPECT_EQ(IsEligiblePracticePart(true), c.keyboard) << c.what;
        EXPECT_FALSE(IsEligiblePracticePart(false)) << c.what << ": two staves need the assessment";
        EXPECT_EQ(DetectPracticeInstrument(), c.keyboard ? PracticeInstrument::kKeyboard : PracticeInstrument::kNone)
            << c.what;
    }
}

TEST_F(PracticePartsTest, OneStaffIsEligibleEitherWayAndThreeNever) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    EXPECT_TRUE(IsEligiblePracticePart(false));
    EXPECT_TRUE(IsEligiblePracticePart(true));
    // No detected instrument does not mean ineligible: a single staff qualifies, but nothing about
    // it points to a keyboard.
    EXPECT_EQ(DetectPracticeInstrument(), PracticeInstrument::kNone);
    // The same builder adds to the staves already there, so the score now has three.
    b.Staff(2).Staff(3);
    EXPECT_FALSE(IsEligiblePracticePart(true));
    EXPECT_FALSE(IsKeyboardGrandStaff());
}

TEST_F(PracticePartsTest, TheFilterDropsIneligiblePartsClearingTheirAssessFlagAndStoresDetectedInstruments) {
    BuildStaves({});
    ScoreBuilder b;
    b.Staff(3);
    b.Parts(3);
    // Part 1: the grand staff; part 2: staff 3 alone; part 3: all three staves.
    const std::vector<std::vector<int16_t>> lists = {{1, 2}, {3}, {1, 2, 3}};
    for (uint16_t part = 1; part <= 3; ++part) {
        // The staff list and the group written below belong to the current part, so the part has
        // to be switched first. Left on the score, the three passes would overwrite one another.
        SetCurrentPart(part, false);
        // Clears the staves the part already has; otherwise the appended ones would follow them
        // and the staff counts would be wrong.
        DeleteIUList(kScoreIUList);
        for (int16_t staff : lists[part - 1]) {
            INSTUSED entry;
            entry.inst = staff;
            ASSERT_TRUE(entry.Save(kScoreIUList, kIUAppend, true));
        }
        // Only the pair in part 1 needs a brace to qualify. Part 2 has a single staff, and part 3
        // fails by its number of staves.
        if (part == 1) {
            GroupSpec group;
            group.startInst = 1;
            group.endInst = 2;
            group.bracket.id = BracketKind::Piano;
            ASSERT_TRUE(group.Save(1, kScoreIUList));
        }
        SVPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        // No instrument is stored yet, so the keyboard found in part 1 at the end must come from
        // the filter.
        EXPECT_EQ(definition.record.practiceInstrument, PracticeInstrument::kNone);
        definition.record.flags |= PartFlag::Assess;
        ASSERT_TRUE(definition.SavePartDefinition());
    }
    // Back to the score before filtering, so the check in the loop below can tell whether the
    // filter restores the current part.
    SetCurrentPart(SCORE_PART_ID, false);

    const struct {
        bool assess;
        std::vector<uint16_t> kept;
    } cases[] = {{false, {2}}, {true, {1, 2}}};
    for (const auto& c : cases) {
        // The filter removes entries from the list it is given, so each mode starts with a new
        // list of all three parts.
        SCVLIST<SVPartSpec> parts;
        for (uint16_t part = 1; part <= 3; ++part) {
            SVPartSpec spec;
            spec.partDef.partId = part;
            parts.Append(spec);
        }
        FilterPracticeParts(c.assess, parts);
        std::vector<uint16_t> kept;
        for (int i = 0; i < parts.GetSize(); ++i)
            kept.push_back(parts[i].partDef.partId);
        EXPECT_EQ(kept, c.kept) << c.assess;
        EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    }
    SVPartDefinition piano, solo, all;
    ASSERT_TRUE(piano.LoadPartDefinition(1) && solo.LoadPartDefinition(2) && all.LoadPartDefinition(3));
    EXPECT_EQ(piano.record.practiceInstrument, PracticeInstrument::kKeyboard);
    EXPECT_EQ(solo.record.practiceInstrument, PracticeInstrument::kNone);
    // The first run, without assessment, dropped part 1 and yet its flag is still set. Only a drop
    // in assessment mode clears the flag.
    EXPECT_TRUE(piano.record.flags & PartFlag::Assess);
    EXPECT_TRUE(solo.record.flags & PartFlag::Assess) << "not dropped in either mode";
    EXPECT_FALSE(all.record.flags & PartFlag::Assess) << "dropped in assessment mode";
}

TEST_F(PracticePartsTest, APracticePartIsFoundByTheRouteItsStaffPlaysOn) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2);
    SCVLIST<SVPartSpec> specs;
    specs.Append(SVPartSpec(1));
    specs.Append(SVPartSpec(2));
    ASSERT_TRUE(ApplyPartSpecList(specs, false, true));
    constexpr int16_t kRoute = 5;
    SV_PlaySpec play = SV_PlaySpec::LoadOrDefault(2, false);
    // Only staff 2 is put on the route, so part 2 is the one to be found.
    play.SetRoute(0, kRoute);
    ASSERT_TRUE(play.Save(2, false));
    // Copies the ids into a vector, which the expectations can compare and print directly.
    const auto onRoute = [](int16_t route) {
        SCVLIST<short> ids;
        FindPracticePartsOnRoute(route, ids);
        std::vector<short> found;
        for (int i = 0; i < ids.GetSize(); ++i)
            found.push_back(ids[i]);
        return found;
    };
    // Both parts are flagged, so the first search is decided by the route alone.
    for (uint16_t part : {1, 2}) {
        SVPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        definition.record.flags |= PartFlag::Assess;
        ASSERT_TRUE(definition.SavePartDefinition());
    }
    EXPECT_EQ(onRoute(kRoute), (std::vector<short>{2}));
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    SVPartDefinition second;
    ASSERT_TRUE(second.LoadPartDefinition(2));
    // The route of staff 2 stays as it was, so the empty result that follows comes from the
    // missing flag.
    second.record.flags &= static_cast<uint16_t>(~PartFlag::Assess);
    ASSERT_TRUE(second.SavePartDefinition());
    EXPECT_TRUE(onRoute(kRoute).empty()) << "a part without the practice flag";
}

// A window with a combo box for a popup to fill.
class PracticePopupsTest : public PracticePartsTest {
protected:
    static constexpr int kCombo = 20;
    void SetUp() override {
        PracticePartsTest::SetUp();
        // The window is created without WS_VISIBLE and never shown; it serves as the parent
        // through which Fill reaches the combo box by its id.
        window = CreateWindowExW(0, WC_STATIC, u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control id, hence the cast of kCombo to
        // HMENU.
        CreateWindowExW(0, WC_COMBOBOX, u"", WS_CHILD | CBS_DROPDOWNLIST, 10, 10, 200, 100, window,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(kCombo)), nullptr, nullptr);
    }
    void TearDown() override {
        // Destroying the parent also destroys the combo box, and it happens before the program
        // itself is taken down.
        DestroyWindow(window);
        PracticePartsTest::TearDown();
    }
    // The user's solo-instrument list.
    static void WriteSoloInstruments(const std::string& text) {
        const std::string folder = Narrow(CString(GetProgramFolderPath(kFolderConfigFiles)));
        // An output stream does not create missing folders, so without this step the list would
        // not be written.
        std::filesystem::create_directories(folder);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a popup reads it.
        std::ofstream(folder + "/" + kSoloInstrumentsFileName) << text;
    }
    static std::vector<std::u16string> Items(const DlgPopupControl& popup) {
        std::vector<std::u16string> items;
        // Popup positions count from 1, and so do the selections the tests compare.
        for (int p = 1; p <= popup.GetCount(); ++p) {
            ScvUString text;
            popup.GetItemText(p, text);
            items.emplace_back(text.GetText());
        }
        return items;
    }
    HWND window = nullptr;
};

TEST_F(PracticePopupsTest, TheSoloInstrumentsAreTheSectionsTheKeyOffers) {
    // The sections differ in one respect each: the void one has both keys set and must still be
    // left out, one has a name instead of a number, one lacks the IA key, and one writes its
    // Assess value in hexadecimal and sets IA to 0.
    WriteSoloInstruments("[void]\nName=Nothing\nAssess=1\nIA=1\n"
                         "[11]\nName=Violin\nAssess=1\nIA=1\n"
                         "[214]\nName=Other\nAssess=1\nIA=1\n"
                         "[Piano]\nName=Named\nAssess=1\n"
                         "[58]\nName=Keyboard\nAssess=0x1\nIA=0\n");
    TKPSoloInstPopup assess(SoloInstrumentKey::kAssess);
    ASSERT_TRUE(assess.Fill(window, kCombo, PracticeInstrument::kNone));
    EXPECT_EQ(Items(assess), (std::vector<std::u16string>{u"Violin", u"Other", u"Named", u"Keyboard"}))
        << "never the void section";
    EXPECT_EQ(assess.GetSelection(), 1) << "no instrument yet: the first";
    // The rule takes effect at the next Fill. It drops 214 and Piano, so Keyboard moves from the
    // fourth position to the second.
    assess.SetSkipRule(true);
    ASSERT_TRUE(assess.Fill(window, kCombo, PracticeInstrument::kKeyboard));
    EXPECT_EQ(Items(assess), (std::vector<std::u16string>{u"Violin", u"Keyboard"}))
        << "neither the id never assessed nor a name without digits";
    EXPECT_EQ(assess.GetSelection(), 2);
    const TKPSoloInstPopup::Instrument keyboard = assess.GetSelectedInstrument();
    EXPECT_EQ(keyboard.id, PracticeInstrument::kKeyboard);
    EXPECT_EQ(TKPSoloInstPopup::SoloName(keyboard), u"Keyboard:58");
    assess.SelectInstrument(99);
    EXPECT_EQ(assess.GetSelection(), 1) << "an id not listed selects the first";

    // A new popup without the skip rule, so 214 is listed again. Piano has no IA key and Keyboard
    // has it at 0, which leaves two entries.
    TKPSoloInstPopup ia(SoloInstrumentKey::kIA);
    ASSERT_TRUE(ia.Fill(window, kCombo, PracticeInstrument::kNotAssessable));
    EXPECT_EQ(Items(ia), (std::vector<std::u16string>{u"Violin", u"Other"}));
    EXPECT_EQ(ia.GetSelectedInstrument().id, PracticeInstrument::kNotAssessable);
    EXPECT_EQ(ia.GetInstrumentName(11), u"Violin");
    // An id without a section gives an empty name.
    EXPECT_EQ(ia.GetInstrumentName(12), u"");
}

TEST_F(PracticePopupsTest, TheScoreOnlyPartsPopupNamesTheScoresOneStaffOrGrandStaff) {
    BuildStaves({});
    TKPLinkedPartsPopup parts;
    parts.scoreOnlyMode = true;
    ASSERT_TRUE(parts.Fill(window, kCombo, 3));
    // Fill still returns true with nothing to offer, so the count has to be checked to notice an
    // empty popup.
    EXPECT_EQ(parts.GetCount(), 0) << "two staves are the solo of an assessment only";
    parts.assessmentMode = true;
    // The mode is read while filling, so a change to it needs another Fill.
    ASSERT_TRUE(parts.Fill(window, kCombo, 3));
    EXPECT_EQ(parts.GetCount(), 1);
    EXPECT_EQ(parts.GetSelectedPartID(), SCORE_PART_ID);
}

} // namespace practice_parts_test
