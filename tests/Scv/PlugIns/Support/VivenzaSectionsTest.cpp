// The expressive playback's instruments: the universal-instrument table that tells a staff's instrument by the
// identifier it was made from, the staff sections and roles, the solo staff that takes its keyboard's dynamics,
// and the marks of a hidden layer's silent notes.

#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/RegionPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ScoreItems.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/StaffSections.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/UniversalInstruments.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace vzp;

// These family words are compared across the tests: 0x703 and 0x115B are also what
// IdentifyInstrument is expected to give for a flute and a violin. kPiano differs from the 0x4064
// expected for a piano of a small score, so the two aren't interchangeable.
constexpr uint32_t kFlute = 0x703, kOboe = 0x704, kTrumpet = 0xB16, kViolin = 0x115B, kViola = 0x115C,
                   kTimpaniInstrument = 0x41, kPiano = 0x4050;

// Identifiers of the program's instrument catalogue, without their hyphens.
constexpr const char* kFluteUuid = "dd00002c34415761a8711af1a4ce25db";
constexpr const char* kPianoUuid = "ef33e4c2fbaf54c3bfb187da50003743";
constexpr const char* kBassoonUuid = "69f4e7e5f0b6516093c84e5f72f56d47";
constexpr const char* kHarmonicaUuid = "f30b3d6b6a1558e085e82f05bab66452";

// The table as the attached plug-in file reads it.
UniversalInstrumentTable& AttachedTable() {
    // The shared table is handed the address of a static, which stays valid after this function
    // returns; the address of a plain local would dangle inside the singleton.
    static int module = 0;
    UniversalInstrumentTable& table = UniversalInstrumentTable::Instance();
    // Reset must come before Load, because Load returns false while the table holds no module. The
    // check below is an EXPECT because a fatal ASSERT contains a bare return and wouldn't compile
    // in a function that returns a reference.
    table.Reset(&module);
    EXPECT_TRUE(table.Load(kUniversalInstrumentsResource));
    return table;
}

TEST(UniversalInstruments, CatalogueIdentifiersGiveInstrumentKeys) {
    const UniversalInstrumentTable& table = AttachedTable();
    // An empty key means that Lookup should give 0. That result covers two situations: an
    // identifier the table doesn't find, and one whose generic family has no key, such as the
    // bassoon's.
    const struct {
        const char* uuid;
        const char* key;
        const char* why;
    } cases[] = {
        {kFluteUuid, "Flte", "a flute"},
        {kPianoUuid, "Pian", "a piano"},
        {kBassoonUuid, "", "the bassoon's generic family has no key: its name decides"},
        {kHarmonicaUuid, "Sust", "a sustaining instrument, which has no family code of its own"},
        {"dd00002c-3441-5761-a871-1af1a4ce25db", "", "the text form with its hyphens"},
        {"DD00002C34415761A8711AF1A4CE25DB", "", "capitals"},
        {"", "", "no identifier"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.Lookup(c.uuid), *c.key ? KeyCode(c.key) : 0u) << c.why;

    // Loading again without a reset keeps the same entries; the resource's name is matched without regard to case.
    const size_t entries = table.Size();
    // Without this check the size comparison below would also hold for a table that stayed empty.
    EXPECT_GT(entries, 0u);
    EXPECT_TRUE(UniversalInstrumentTable::Instance().Load("scorvoinstuuids"));
    EXPECT_EQ(UniversalInstrumentTable::Instance().Size(), entries);
    // A resource name other than the instrument table's is refused with false, even though the
    // table still has its module.
    EXPECT_FALSE(UniversalInstrumentTable::Instance().Load("OtherTable"));
}

// This test uses a table of its own rather than the shared instance, so the small documents below
// can't change what other tests look up.
TEST(UniversalInstruments, DocumentsThatAddNothing) {
    UniversalInstrumentTable table;
    EXPECT_FALSE(table.Load(kUniversalInstrumentsResource)) << "no module kept";
    EXPECT_EQ(table.Size(), 0u);
    static int module = 0;
    table.Reset(&module);
    // The array holds four documents, since adjacent literals join into one string. The first
    // never closes its root. The second has a different root. The third has one element without a
    // uid and another with a uid inside a group. The last has length 0.
    const char* const documents[] = {
        "<universal-instruments><instrument name=\"A\" generic=\"flute\" uid=\"1-2\"/>",
        "<other><instrument generic=\"flute\" uid=\"12\"/></other>",
        "<universal-instruments><instrument name=\"No id\" generic=\"flute\"/>"
        "<group><instrument generic=\"flute\" uid=\"34\"/></group></universal-instruments>",
        "",
    };
    // All the documents go into one table with no reset between them, so a single size of 0
    // afterwards shows that none of them added an entry.
    for (const char* d : documents)
        table.LoadDocument(d, std::strlen(d));
    EXPECT_EQ(table.Size(), 0u) << "a damaged document, another root, elements without an identifier or deeper down";
    // Hyphens are dropped when an entry is stored, so "ab-cd" is found as "abcd". Lookup does no
    // such conversion on its argument, which is why the hyphenated text form of the flute's
    // identifier finds nothing in the catalogue test.
    const char* good = "<universal-instruments><instrument generic=\"violin\" uid=\"ab-cd\"/>"
                       "<instrument generic=\"Flute\" uid=\"ef\"/></universal-instruments>";
    table.LoadDocument(good, std::strlen(good));
    EXPECT_EQ(table.Lookup("abcd"), KeyCode("Vlin"));
    EXPECT_EQ(table.Lookup("ef"), 0u) << "generic names are matched exactly";
    // The element with the unmatched generic name is still stored: two entries exist although the
    // lookup of "ef" gives 0. A result of 0 therefore doesn't prove that an identifier is absent.
    EXPECT_EQ(table.Size(), 2u);
}

TEST(UniversalInstruments, IdentifierDecidesBeforeTheName) {
    // IdentifyInstrument receives no table as an argument, so the shared instance has to be filled
    // before the calls below.
    AttachedTable();
    DynStringArray names;
    names.items.emplace_back("iNam:Vlin:violin");
    StaffFacts facts;
    facts.name = "Violin";
    // Identifier and name contradict each other on purpose: the name list would make this staff a
    // violin, so the flute's word can come from the identifier alone.
    facts.uuid = kFluteUuid;
    EXPECT_EQ(IdentifyInstrument(facts, names, 2).familyWord, 0x703u) << "a staff made as a flute, named Violin";
    facts.uuid = kBassoonUuid;
    EXPECT_EQ(IdentifyInstrument(facts, names, 2).familyWord, 0x115Bu) << "an identifier without a key: the name";
    // The name list has an entry for the violin and none that fits "Keys", so the piano result
    // below must come from the identifier.
    facts.name = "Keys";
    facts.uuid = kPianoUuid;
    const UniversalInstrumentProperty piano = IdentifyInstrument(facts, names, 2);
    EXPECT_EQ(piano.familyWord, 0x4064u) << "a piano of a small score";
    // Identification marks the staff as a keyboard member without saying whether it is the first
    // or last of its group. The Keyboard helper adds those flags together with the group's bounds.
    EXPECT_EQ(piano.staffFlags, StaffRole::kKeyboardMember);
}

// Builds a staff with nothing but its family set; flags and group bounds keep their defaults until
// Keyboard or MarkStaffSections fills them in.
UniversalInstrumentProperty Staff(uint32_t family) {
    UniversalInstrumentProperty r;
    r.familyWord = family;
    return r;
}

// A keyboard group of two staves at staff numbers first and first + 1.
void Keyboard(std::vector<UniversalInstrumentProperty>& staves, int16_t first) {
    // Staff numbers count from 1 and vector indices from 0, hence k - 1. With first = 2 the loop
    // changes indices 1 and 2 and gives both the group 2 to 3. The vector must already hold first
    // + 1 staves, as the index isn't checked.
    for (int16_t k = first; k <= first + 1; ++k) {
        UniversalInstrumentProperty& r = staves[static_cast<size_t>(k - 1)];
        // The flags are added with |= so that whatever the staff already carries survives.
        r.staffFlags |=
            StaffRole::kKeyboardMember | (k == first ? StaffRole::kKeyboardFirst : StaffRole::kKeyboardLast);
        r.groupStart = first;
        r.groupEnd = static_cast<int16_t>(first + 1);
    }
}

// Group bounds are staff numbers counted from 1, both inclusive. The roles hold the solo and
// section bits alone.
struct Expected {
    int16_t groupStart, groupEnd;
    uint32_t roles;
};

void ExpectSections(const std::vector<UniversalInstrumentProperty>& staves, const std::vector<Expected>& expected,
                    const char* why) {
    // The sizes must agree before the loop indexes both vectors with k. A failing ASSERT leaves
    // this helper but not the calling test, which goes on with its next case.
    ASSERT_EQ(staves.size(), expected.size()) << why;
    for (size_t k = 0; k < staves.size(); ++k) {
        // Keyboard bits are masked out, so a case with a keyboard can state its expected roles
        // without listing them.
        const uint32_t roles = staves[k].staffFlags & (StaffRole::kSolo | StaffRole::kSection);
        EXPECT_EQ(staves[k].groupStart, expected[k].groupStart) << why << ", staff " << k + 1;
        EXPECT_EQ(staves[k].groupEnd, expected[k].groupEnd) << why << ", staff " << k + 1;
        EXPECT_EQ(roles, expected[k].roles) << why << ", staff " << k + 1;
    }
}

// Short names for the two role bits that the section tests compare. kBoth serves as an expected
// value and also as the mask that cuts staffFlags down to these roles.
constexpr uint32_t kSolo = StaffRole::kSolo, kSection = StaffRole::kSection, kBoth = kSolo | kSection;

TEST(StaffSections, FamilyRunsAndRoles) {
    {
        // Eight string staves: one section; its first staff plays as a section, the others without a role.
        std::vector<UniversalInstrumentProperty> staves(8, Staff(kViolin));
        MarkStaffSections(staves, true);
        std::vector<Expected> expected(8, Expected{1, 8, 0});
        expected[0].roles = kSection;
        ExpectSections(staves, expected, "eight violins");
    }
    {
        // Staves of other families stand alone: each plays solo, and in a small score as a section too.
        std::vector<UniversalInstrumentProperty> staves = {Staff(kFlute), Staff(kViolin)};
        MarkStaffSections(staves, true);
        ExpectSections(staves, {{1, 1, kBoth}, {2, 2, kBoth}}, "flute and violin");
    }
    {
        // Without solo detection only the sections are set.
        std::vector<UniversalInstrumentProperty> staves = {Staff(kFlute), Staff(kViolin), Staff(kViola)};
        // Violin and viola have different family words but belong to the same run of strings, so
        // staves 2 and 3 share one group while the flute keeps its own.
        MarkStaffSections(staves, false);
        ExpectSections(staves, {{1, 1, 0}, {2, 3, 0}, {2, 3, 0}}, "no solo detection");
    }
    {
        // A small score takes its winds as one family; a larger one tells woodwind from brass.
        std::vector<UniversalInstrumentProperty> small = {Staff(kFlute), Staff(kTrumpet)};
        MarkStaffSections(small, false);
        ExpectSections(small, {{1, 2, 0}, {1, 2, 0}}, "winds of a small score");
        std::vector<UniversalInstrumentProperty> large = {
            Staff(kFlute),  Staff(kTrumpet), Staff(kViolin),           Staff(kViolin),
            Staff(kViolin), Staff(kViolin),  Staff(kTimpaniInstrument)};
        MarkStaffSections(large, false);
        // Neighbouring flute and trumpet form one group in the score of two above but separate
        // groups here. The bounds checked at both ends of the violins show a string section from
        // staff 3 to staff 6.
        EXPECT_EQ(large[0].groupEnd, 1) << "the flute alone in a score of seven";
        EXPECT_EQ(large[1].groupStart, 2) << "the trumpet alone in a score of seven";
        EXPECT_EQ(large[2].groupStart, 3);
        EXPECT_EQ(large[5].groupEnd, 6);
        EXPECT_EQ(large[6].groupStart, 7) << "the timpani alone";
        // The timpani after a brass section ends it; the strings after them make their own.
        std::vector<UniversalInstrumentProperty> brass = {Staff(kTrumpet), Staff(kTrumpet), Staff(kTimpaniInstrument),
                                                          Staff(kViolin),  Staff(kViolin),  Staff(kViolin),
                                                          Staff(kViolin)};
        MarkStaffSections(brass, false);
        std::vector<Expected> expected = {{1, 2, 0}, {1, 2, 0}, {3, 3, 0}, {4, 7, 0}, {4, 7, 0}, {4, 7, 0}, {4, 7, 0}};
        ExpectSections(brass, expected, "brass, timpani and strings");
    }
    {
        // A keyboard keeps its own group and never plays solo; the flute before it does.
        std::vector<UniversalInstrumentProperty> staves = {Staff(kFlute), Staff(kPiano), Staff(kPiano)};
        // The keyboard's flags and bounds must be in place before the sections are marked, because
        // MarkStaffSections is expected to leave that group as it finds it. Both keyboard staves
        // get the section role, whereas in the run of eight violins just the first staff does.
        Keyboard(staves, 2);
        MarkStaffSections(staves, true);
        ExpectSections(staves, {{1, 1, kBoth}, {2, 3, kSection}, {2, 3, kSection}}, "flute and piano");
    }
}

TEST(StaffSections, LoneStaffBeforeStringsPlaysSolo) {
    // The timpani (never solo by itself) before a string section of a large score plays solo; the same staff
    // after the strings plays as a section of its own.
    std::vector<UniversalInstrumentProperty> before = {Staff(kTimpaniInstrument),
                                                       Staff(kViolin),
                                                       Staff(kViolin),
                                                       Staff(kViolin),
                                                       Staff(kViola),
                                                       Staff(kViola),
                                                       Staff(kOboe)};
    MarkStaffSections(before, true);
    // The whole role mask is compared, so this also checks that the section bit is absent. In a
    // score of two staves a lone flute gets both roles; in this one of seven the solo role stands
    // alone.
    EXPECT_EQ(before[0].staffFlags & kBoth, kSolo);
    std::vector<UniversalInstrumentProperty> after = {
        Staff(kViolin), Staff(kViolin), Staff(kViolin),           Staff(kViola),
        Staff(kViola),  Staff(kOboe),   Staff(kTimpaniInstrument)};
    MarkStaffSections(after, true);
    // The staves are the same families as before with the timpani moved from first to last, so its
    // position is what turns the solo role into the section role.
    EXPECT_EQ(after[6].staffFlags & kBoth, kSection);
    EXPECT_EQ(after[5].staffFlags & kBoth, kSolo) << "the oboe alone in its family";
}

TEST(StaffSections, AutoPanPositions) {
    constexpr uint32_t kCello = 0x1160, kHarp = 0x2053;
    // Each case's staves get their sections marked (with solo detection), then their pans.
    const struct Case {
        // One family word per staff, in score order; the expected pans below follow the same
        // order.
        std::vector<uint32_t> families;
        // The number of the first staff of each keyboard, counted from 1; the second staff is the
        // next one. {1, 3} therefore makes two keyboards out of staves 1 to 4.
        std::vector<int16_t> keyboards;
        // Staves that are to count as solo when the pans are worked out, counted from 1. They
        // replace the solo roles found by MarkStaffSections.
        std::vector<int16_t> soloStaves;
        // The even spreads fit equal steps with the fraction cut off. Eight staves from 14 to 120
        // lie 106 / 7 = 15.14 apart, giving 14, 29, 44 and so on; a quartet steps by 106 / 3 =
        // 35.33, giving 14, 49, 84, 120. A section of four in an orchestra runs from 19 to 115 in
        // steps of 32.
        std::vector<int16_t> pans;
        const char* why;
    } cases[] = {
        {{kViolin, kViolin, kViolin, kViolin, kViolin, kViolin, kViolin, kViolin},
         {},
         {},
         {14, 29, 44, 59, 74, 89, 104, 120},
         "one section of eight spreads from 14 to 120"},
        {{kPiano, kPiano, kFlute, kCello}, {1}, {}, {40, 40, 14, 120}, "a piano with a flute and a cello"},
        {{kFlute, kOboe, kViolin, kCello}, {}, {}, {14, 49, 84, 120}, "a quartet spreads from left to right"},
        {{kPiano, kPiano}, {1}, {}, {64, 64}, "a keyboard that is the whole score stands in the centre"},
        {{kPiano, kPiano, kPiano, kPiano, kViolin}, {1, 3}, {}, {14, 14, 120, 120, 88}, "two keyboards and a violin"},
        {{kFlute}, {}, {}, {64}, "a single staff"},
        {{kFlute, kFlute, kTrumpet, kTrumpet, kTimpaniInstrument, kViolin, kViolin, kViolin, kViola},
         {},
         {5},
         {29, 75, 55, 90, 54, 19, 51, 83, 115},
         "an orchestra: woodwinds left, brass right, sections of four or fewer kept from the ends, a solo centred"},
        {{kHarp, kPiano, kPiano, kViolin, kViolin, kViolin, kViolin, kTimpaniInstrument},
         {2},
         {},
         {30, 20, 20, 19, 51, 83, 115, 50},
         "the harp, the keyboard and the timpani of an orchestra keep their places"},
    };
    for (const Case& c : cases) {
        std::vector<UniversalInstrumentProperty> staves;
        for (const uint32_t family : c.families)
            staves.push_back(Staff(family));
        // Keyboards are grouped before the sections are marked, since marking respects groups that
        // already exist.
        for (const int16_t first : c.keyboards)
            Keyboard(staves, first);
        MarkStaffSections(staves, true);
        // Detected solos are cleared so that the pans depend on the case's own list. In the
        // orchestra case staff 5, the timpani, is then the sole solo. Groups and section roles
        // from the marking stay as they are.
        for (UniversalInstrumentProperty& r : staves)
            r.staffFlags &= ~StaffRole::kSolo;
        for (const int16_t solo : c.soloStaves)
            staves[static_cast<size_t>(solo - 1)].staffFlags |= StaffRole::kSolo;
        EXPECT_EQ(AutoPanPositions(staves), c.pans) << c.why;
    }
}

// Slots of `families` with `measures` measures of four quarters each.
void Staves(PerformanceScore& score, const std::vector<uint32_t>& families, int16_t measures) {
    const auto slots = static_cast<int16_t>(families.size());
    score.ResetScore(1);
    // The region spans slots 1 to slots and measures 1 to measures, both inclusive. Tests that
    // narrow it later, by lowering endSlot, leave the cells and notes in place.
    score.region = RunRegion{0, 1, slots, 1, measures};
    score.SetRange(measures, slots, 1);
    for (int16_t slot = 1; slot <= slots; ++slot)
        for (int16_t m = 1; m <= measures; ++m) {
            MeasureCell cell;
            cell.slot = slot;
            cell.measure = m;
            cell.measureDuration = 4 * kQuarter;
            cell.instrument = Staff(families[static_cast<size_t>(slot - 1)]);
            // The cell names its notes before they exist: NoteCount() is the index the next
            // appended note will get. The four notes must follow directly, or the range would
            // point at others. With two measures, slot 1 measure 2 starts at note 4 and ends at 7.
            cell.layers[0].firstNote = score.NoteCount();
            cell.layers[0].lastNote = score.NoteCount() + 3;
            // Layers other than the first are marked as placeholders, so a test that needs notes
            // in one of them has to overwrite its range and flags.
            for (int layer = 1; layer < kLayers; ++layer)
                cell.layers[layer].layerFlags = kPlaceholderLayer;
            score.StoreCell(cell);
            for (int beat = 0; beat < 4; ++beat) {
                PerfNote note;
                note.slot = slot;
                note.measure = m;
                // Positions count from the start of the measure, so the four quarters fill exactly
                // the measureDuration set above.
                note.position = beat * kQuarter;
                note.duration = note.notatedDuration = kQuarter;
                note.entryFlags = EntryBit::kValid | EntryBit::kNote;
                note.noteFlags = NoteFlag::kSounds;
                score.AppendNote(note);
            }
        }
}

// Places a dynamic at the very start of measure 1 on the given slot. AddMarking doesn't take the
// definition, so it is written afterwards through the index that the call returns.
void Mark(PerformanceScore& score, int16_t slot, int16_t level, int16_t definition) {
    const int32_t at = AddMarking(score, 1, slot, 0, level, MarkingFlag::kDynamic);
    score.markings[static_cast<size_t>(at)].definition = definition;
}

TEST(RegionPasses, SoloTakesItsKeyboardsDynamics) {
    // The definition numbers differ between piano and flute so that the test can tell whose mark
    // the solo staff ends up with, separately from its level.
    constexpr int16_t kPianoMark = 6, kFluteMark = 5, kP = 49, kF = 88;
    // In the first case the flute goes from level 49 with definition 5 to level 88 with definition
    // 6. With equal levels it keeps its own definition 5, and a marking with definition 0 is left
    // alone although the keyboard's level differs.
    const struct {
        const char* why;
        bool solo;
        int16_t fluteLevel, fluteDefinition;
        int16_t expectedLevel, expectedDefinition;
    } cases[] = {
        {"the solo's mark differs from the keyboard's", true, kP, kFluteMark, kF, kPianoMark},
        {"the same level on both", true, kF, kFluteMark, kF, kFluteMark},
        {"a level of the run's own, not of the score", true, kP, 0, kP, 0},
        {"no solo staff", false, kP, kFluteMark, kP, kFluteMark},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        Staves(score, {kFlute, kPiano, kPiano}, 2);
        for (int16_t slot = 1; slot <= 3; ++slot) {
            // The roles are written through a reference into the stored cell, and just in measure
            // 1. The assignment replaces the flags, so neither first nor last keyboard bits are
            // present here.
            uint32_t& roles = score.CellAt(slot, 1).instrument.staffFlags;
            roles = slot == 1 ? (c.solo ? kSolo : 0) : StaffRole::kKeyboardMember;
        }
        Mark(score, 1, c.fluteLevel, c.fluteDefinition);
        Mark(score, 2, kF, kPianoMark);
        AlignSoloDynamics(score);
        // Receives the index of the marking in force, which lets the next check look at its
        // definition as well as its level.
        int32_t in = 0;
        EXPECT_EQ(MarkingLevelAt(score, 1, 1, 0, &in), c.expectedLevel) << c.why;
        EXPECT_EQ(score.markings[static_cast<size_t>(in)].definition, c.expectedDefinition) << c.why;
        EXPECT_EQ(MarkingLevelAt(score, 2, 1, 0), c.expectedLevel) << c.why << ": the level holds on";
    }
}

TEST(ScoreItems, KeyboardDynamicsBetweenTheStaves) {
    PerformanceScore score;
    Staves(score, {kFlute, kPiano, kPiano}, 1);
    // KeyboardPartner needs to know which keyboard staff is upper and which is lower, because the
    // direction in which a dynamic reaches the other staff depends on it.
    score.CellAt(2, 1).instrument.staffFlags = StaffRole::kKeyboardMember | StaffRole::kKeyboardFirst;
    score.CellAt(3, 1).instrument.staffFlags = StaffRole::kKeyboardMember | StaffRole::kKeyboardLast;
    // A partner of 0 means that the dynamic belongs to its own staff alone. For the upper staff
    // the limit lies somewhere between -96 and -120, while for the lower staff a height of 10
    // already reaches its partner.
    const struct {
        int16_t slot;
        int32_t height;
        int16_t partner;
        const char* why;
    } cases[] = {
        {2, -120, 3, "well below the upper staff: the lower staff too"},
        {2, -96, 0, "just below the upper staff: its own"},
        {2, 20, 0, "above the upper staff"},
        {3, 10, 2, "above the lower staff: the upper staff too"},
        {3, 0, 0, "on the lower staff's line"},
        {3, -200, 0, "below the lowest staff"},
        {1, -200, 0, "not a keyboard staff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyboardPartner(score, c.slot, c.height), c.partner) << c.why;
    // The same slot and height gave partner 3 in the first case; shrinking the region to slots 1
    // and 2 is the sole change, so the region's bound is what removes the partner.
    score.region.endSlot = 2;
    EXPECT_EQ(KeyboardPartner(score, 2, -120), 0) << "the lower staff outside the region";
}

TEST(ScoreItems, DefinitionsClassifiedOnceARun) {
    PerformanceScore score;
    score.ResetScore(1);
    // Definition 5 was classified at its first assignment as "poco rit.": its later assignments take that meaning
    // without their words being matched again (no dictionary is loaded here, which would give code 0).
    ScoreItem ritardando;
    ritardando.code = ItemCode::kRitardando;
    ritardando.itemFlags = ItemFlag::kPoco;
    score.classified.push_back(ClassifiedDefinition{5, ritardando});
    // The words contradict the stored meaning on purpose: getting the ritardando back for "cresc."
    // shows that the definition's number decides and the text isn't consulted.
    const ScoreItem again = ClassifiedWords(score, 5, "cresc.");
    EXPECT_EQ(again.code, ItemCode::kRitardando);
    EXPECT_EQ(again.itemFlags, ItemFlag::kPoco);
    EXPECT_EQ(score.classified.size(), 1u);
    EXPECT_EQ(ClassifiedWords(score, 6, "cresc.").code, 0) << "another definition is matched";
    // A definition whose words match nothing is remembered too, with code 0, so it isn't matched
    // again in the same run.
    ASSERT_EQ(score.classified.size(), 2u);
    EXPECT_EQ(score.classified[1].definition, 6);
    score.ResetScore(1);
    EXPECT_TRUE(score.classified.empty()) << "each run classifies anew";
}

TEST(PerformanceScore, TextsTurnTheRunOffAndOnForAStaff) {
    PerformanceScore score;
    Staves(score, {kFlute, kOboe}, 3);
    // Tells whether the note at a beat, counted from 0, of the slot's first layer sounds. The
    // score is captured by reference, so each call sees the effect of the SetSounding calls before
    // it.
    const auto sounds = [&](int16_t slot, int16_t measure, int beat) {
        return (score.GetNote(score.GetCell(slot, measure).layers[0].firstNote + beat).noteFlags & NoteFlag::kSounds) !=
               0;
    };
    // A note the user silenced stays silent whatever the texts say.
    score.NoteAt(score.GetCell(1, 3).layers[0].firstNote + 1).noteFlags &= ~NoteFlag::kSounds;
    score.SetSounding(1, 2, false);
    EXPECT_TRUE(sounds(1, 1, 0)) << "before the text";
    EXPECT_FALSE(sounds(1, 2, 0));
    EXPECT_FALSE(sounds(1, 3, 3)) << "on to the region's end";
    EXPECT_TRUE(sounds(2, 2, 0)) << "another staff";
    // Switching on again acts from measure 3 onwards and gives back what the off took away. It
    // must not simply set the flag on every note: beat 1 of measure 3 was silent before the off
    // and has to stay so.
    score.SetSounding(1, 3, true);
    EXPECT_FALSE(sounds(1, 2, 0)) << "before the later text";
    EXPECT_TRUE(sounds(1, 3, 0));
    EXPECT_FALSE(sounds(1, 3, 1)) << "silent when read";
    // Slot 2 was never switched off, so this covers an on that has nothing to restore.
    score.SetSounding(2, 1, true);
    EXPECT_TRUE(sounds(2, 1, 0)) << "on without an off changes nothing";
}

TEST(RegionPasses, SilentHiddenLayerNotesLoseTheirMark) {
    PerformanceScore score;
    Staves(score, {kViolin}, 1);
    // Two notes of the fourth layer: one silent, one sounding, both marked.
    MeasureCell cell = score.GetCell(1, 1);
    // Both indices are taken before the notes are appended. Staves made four notes, 0 to 3, so the
    // range becomes 4 to 5, and the loop below must append exactly two. The final 0 clears the
    // placeholder flag that Staves gave this layer.
    cell.layers[3] = LayerRange{score.NoteCount(), score.NoteCount() + 1, 0};
    score.StoreCell(cell);
    // The silent note is appended first, and the indices read after the loop rely on that order.
    for (uint32_t sounds : {0u, NoteFlag::kSounds}) {
        PerfNote note;
        note.slot = 1;
        note.measure = 1;
        note.layer = 3;
        note.duration = kQuarter;
        note.entryFlags = EntryBit::kValid | EntryBit::kNote;
        note.noteFlags = sounds;
        note.passFlags = PassFlag::kEndsPhrase;
        score.AppendNote(note);
    }
    const int32_t silent = cell.layers[3].firstNote, sounding = silent + 1;
    ResetHiddenLayerMarks(score);
    EXPECT_EQ(score.GetNote(silent).passFlags & PassFlag::kEndsPhrase, 0u);
    EXPECT_NE(score.GetNote(sounding).passFlags & PassFlag::kEndsPhrase, 0u);

    // A score of more than six staves keeps the marks.
    PerformanceScore large;
    // Seven staves, one more than the largest score in which the marks are cleared.
    Staves(large, std::vector<uint32_t>(7, kViolin), 1);
    const int32_t first = large.GetCell(1, 1).layers[0].firstNote;
    large.NoteAt(first).noteFlags = 0;
    large.NoteAt(first).passFlags = PassFlag::kEndsPhrase;
    MeasureCell hidden = large.GetCell(1, 1);
    // The hidden layer is pointed at a note that already exists in the first layer, now silent and
    // marked. It would lose its mark in a small score, so the mark's survival is due to the number
    // of staves.
    hidden.layers[3] = LayerRange{first, first, 0};
    large.StoreCell(hidden);
    ResetHiddenLayerMarks(large);
    EXPECT_NE(large.GetNote(first).passFlags & PassFlag::kEndsPhrase, 0u);
}

} // namespace
