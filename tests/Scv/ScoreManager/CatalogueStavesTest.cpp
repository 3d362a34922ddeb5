// Staves that a file of another program brought without catalogue instruments take the instrument their names name,
// as the Score Manager's instruments define them: clef, transposition and abbreviated name; a keyboard's two staves a
// brace with its names; runs of a family's staves a bracket, with barlines through it where the family asks.

#include "Scv/Instruments/InstrumentDatabase.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int16_t kTreble = 0, kAlto = 1, kBass = 3, kTreble8vb = 5;

class CatalogueStavesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        RegisterInstrumentServices();
    }
};

void Name(int16_t staff, const char16_t* name) {
    StaffSpec spec(staff);
    spec.fullName = CreateStaffNameBlock(name, false);
    ASSERT_TRUE(spec.Save(staff));
}

std::string Groups() {
    std::string out;
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        const GroupSpec g(group);
        out += std::to_string(g.startInst) + "-" + std::to_string(g.endInst) + " bracket " +
               std::to_string(g.bracket.id) +
               (g.GetBarlineStyle() == GroupBarlineStyle::ThroughGroup ? " through" : "") +
               (g.fullNameID != 0 ? " named" : "") + "; ";
    }
    return out;
}

} // namespace

TEST_F(CatalogueStavesTest, TheCatalogueFindsTheInstrumentAStaffNameNames) {
    InstrumentDatabase& db = *GetInstrumentDatabase();
    struct Case {
        const char16_t* name;
        const char* expected; // null: none
    } cases[] = {
        {u"Violin II", "Violin"},
        {u"Cello", "Violoncello"},
        {u"Horn 3", "Horn in F"},
        {u"Acoustic Grand Piano", "Piano"},
        {u"Trombone solo", "Trombone"},
        {u"tenor", "Tenor"},
        {u"Contrabass", "Contrabass"},
        {u"B\u266d Trumpet", "Trumpet in B-flat"},
        {u"Bb Clarinet 2", "Clarinet in B-flat"},
        {u"F Horn", "Horn in F"},
        {u"E Piano", "Piano"},
        {u"V", nullptr},
        {u"Generic", nullptr},
        {u"Synth Lead", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        const SVInstrumentData* found = db.FindInstrumentByStaffName(ScvUString(c.name));
        if (!c.expected) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, db.FindInstrumentByName(c.expected));
    }
}

TEST_F(CatalogueStavesTest, ImportedStavesTakeClefsTranspositionsNamesAndGroups) {
    // As a MIDI file brings them: every staff in the treble clef but the tenor, which its range put in the bass
    // clef; names from the tracks, no abbreviations, no groups.
    const std::vector<std::pair<const char16_t*, int16_t>> staves = {
        {u"Piccolo", kTreble},   {u"Bassoon", kTreble}, {u"Trombone 1", kTreble}, {u"Trombone 2", kTreble},
        {u"Tenor", kBass},       {u"Piano", kTreble},   {nullptr, kBass},         {u"Violin I", kTreble},
        {u"Violin II", kTreble}, {u"Viola", kTreble},   {u"Cello", kBass},        {u"Synth Lead", kTreble},
    };
    ScoreBuilder b;
    b.Measures(2);
    for (size_t i = 0; i < staves.size(); ++i)
        b.Staff(static_cast<int16_t>(i + 1));
    for (size_t i = 0; i < staves.size(); ++i) {
        const int16_t staff = static_cast<int16_t>(i + 1);
        if (staves[i].first)
            Name(staff, staves[i].first);
        StaffSpec spec(staff);
        spec.clefs[0] = static_cast<uint8_t>(staves[i].second);
        ASSERT_TRUE(spec.Save(staff));
        for (int16_t m = 1; m <= 2; ++m) {
            GFHOLD holder;
            holder.Load(staff, m);
            holder.data.clef = staves[i].second;
            ASSERT_TRUE(holder.Save(staff, m));
        }
    }
    EXPECT_EQ(FitStavesToCatalogueInstruments(), 11) << "every staff but the synthesizer's";

    struct Expected {
        int16_t staff;
        int16_t clef;
        bool transposed;
        const char16_t* abbreviated;
    } expected[] = {
        {1, kTreble, true, u"Picc."}, {2, kBass, false, u"Bsn."},     {3, kBass, false, u"Tbn. 1"},
        {4, kBass, false, u"Tbn. 2"}, {5, kTreble8vb, false, u"T."},  {6, kTreble, false, u""},
        {7, kBass, false, u""},       {8, kTreble, false, u"Vln. I"}, {9, kTreble, false, u"Vln. II"},
        {10, kAlto, false, u"Vla."},  {11, kBass, false, u"Vc."},     {12, kTreble, false, u""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.staff);
        const StaffSpec spec(e.staff);
        EXPECT_EQ(spec.clefs[0], e.clef);
        EXPECT_EQ(spec.transposition != 0, e.transposed);
        EXPECT_EQ(GetStaffNameText(e.staff, true), e.abbreviated);
        GFHOLD holder;
        holder.Load(e.staff, 2);
        EXPECT_EQ(holder.data.clef, e.clef) << "the measures follow the new first clef";
    }
    EXPECT_EQ(GetStaffNameText(6, false), u"") << "the piano's names move to its brace";
    EXPECT_EQ(Groups(),
              "6-7 bracket 3 through named; 1-2 bracket 2 through; 3-4 bracket 2 through; 8-11 bracket 2 through; ");

    // The woodwinds, the trombones and the strings each under a bracket; a second pass finds nothing left to fit
    // and makes no group twice.
    EXPECT_EQ(FitStavesToCatalogueInstruments(), 0);
    EXPECT_EQ(Groups(),
              "6-7 bracket 3 through named; 1-2 bracket 2 through; 3-4 bracket 2 through; 8-11 bracket 2 through; ");
}

TEST_F(CatalogueStavesTest, AFileThatGroupsNoStavesTakesTheCatalogueGroupsAndKeepsItsClefs) {
    // As a MusicXML file of a quartet, a brass set and a piano brings them: the file's clefs, no groups.
    const std::vector<std::pair<const char16_t*, int16_t>> staves = {
        {u"Violin", kTreble},          {u"Violin", kTreble},   {u"Viola", kAlto},
        {u"Violoncello", kBass},       {u"Piano", kTreble},    {nullptr, kBass},
        {u"B\u266d Trumpet", kTreble}, {u"Trombone", kTreble}, {u"Tuba", kBass},
        {u"Synth Lead", kTreble},
    };
    ScoreBuilder b;
    b.Measures(1);
    for (size_t i = 0; i < staves.size(); ++i)
        b.Staff(static_cast<int16_t>(i + 1));
    for (size_t i = 0; i < staves.size(); ++i) {
        const int16_t staff = static_cast<int16_t>(i + 1);
        if (staves[i].first)
            Name(staff, staves[i].first);
        StaffSpec spec(staff);
        spec.clefs[0] = static_cast<uint8_t>(staves[i].second);
        ASSERT_TRUE(spec.Save(staff));
    }
    EXPECT_EQ(GroupStavesByCatalogue(), 3);
    EXPECT_EQ(Groups(), "5-6 bracket 3 through named; 1-4 bracket 2 through; 7-9 bracket 2 through; ");
    for (size_t i = 0; i < staves.size(); ++i)
        EXPECT_EQ(StaffSpec(static_cast<int16_t>(i + 1)).clefs[0], staves[i].second) << "the file's clef stays";
    EXPECT_EQ(GroupStavesByCatalogue(), 0) << "a score with groups keeps them as they are";
    EXPECT_EQ(Groups(), "5-6 bracket 3 through named; 1-4 bracket 2 through; 7-9 bracket 2 through; ");
}
