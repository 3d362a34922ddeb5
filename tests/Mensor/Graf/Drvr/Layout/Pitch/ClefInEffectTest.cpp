/*
 * Checks which clef applies at a point of a staff and how the table of clef definitions is stored,
 * converted and exchanged. The lookup tests store a staff's first clefs, measure holders and clef
 * lists, then ask for the clef at a measure and position. A holder carries either a clef index or,
 * when flagged, the id of a clef list, so the flag and the number have to be set together. The
 * table tests take definitions through older record layouts, files of either byte order and the
 * forms plug-ins use. Some of them edit the document options in place, others the separately
 * stored table.
 */
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/MensorFile.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Loads the holder before changing it, so its other fields are saved back as they were. A failed
// assertion here leaves only this helper; the calling test runs on.
void StoreHolderClef(int16_t staff, int16_t measure, int16_t clef) {
    GFHOLD holder;
    holder.Load(staff, measure);
    holder.data.clef = clef;
    ASSERT_TRUE(holder.Save(staff, measure));
}

void StoreFirstClef(int16_t staff, uint8_t clef) {
    StaffSpec spec(staff);
    spec.clefs[0] = clef;
    ASSERT_TRUE(spec.Save(staff));
}

} // namespace

class ClefInEffectTest : public ScoreTest {};

// The order is the measure's own holder, then the fallback if one is given, then earlier holders,
// then the staff's first clef. With alto in measure 2 and nothing in measure 3, fallback 8 gives 8
// and fallback -1 gives alto.
TEST_F(ClefInEffectTest, TheClefComesFromTheHolderAnEarlierHolderOrTheStaff) {
    // 40 lies outside the clef table, so a holder with it counts as having no clef and the search
    // goes on.
    constexpr int16_t kBass = 3, kAlto = 1, kDamaged = 40;
    struct Case {
        const char* name;
        int16_t holder2, holder3; // clefs stored in measures 2 and 3 (-1: no holder)
        uint8_t firstClef;
        int16_t fallback;
        int16_t expected; // at measure 3
    } cases[] = {
        {"the measure's own holder", kAlto, kBass, 0, -1, kBass},
        {"an earlier holder", kAlto, -1, 0, -1, kAlto},
        {"the fallback before earlier holders", kAlto, -1, 0, 8, 8},
        {"the staff's first clef", -1, -1, kBass, -1, kBass},
        {"a damaged holder index is passed over", kAlto, kDamaged, 0, -1, kAlto},
        {"a damaged first clef draws the treble clef", -1, kDamaged, 200, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh score. Otherwise the bass stored in measure 3 by the first case
        // would still be there in the second, which expects the alto from measure 2.
        TearDown();
        SetUp();
        ScoreBuilder().Measures(3).Staff(1);
        StoreFirstClef(1, c.firstClef);
        if (c.holder2 >= 0)
            StoreHolderClef(1, 2, c.holder2);
        if (c.holder3 >= 0)
            StoreHolderClef(1, 3, c.holder3);
        int16_t clef = GetClefAtPoint(1, 3, c.fallback);
        EXPECT_EQ(clef, c.expected);
        // Whatever damaged index was stored, the result can be used to index the clef table.
        EXPECT_TRUE(IsValidClefIndex(clef));
    }
}

TEST_F(ClefInEffectTest, AClefListGivesTheClefAtThePositionWithWhereItCameFrom) {
    constexpr int16_t kTreble = 0, kBass = 3, kAlto = 1, kTenor = 2;
    ScoreBuilder().Measures(3).Staff(1);
    StoreFirstClef(1, kTreble);
    // Measure 2: alto from beat 2, bass (forced, half size, drawn here) from beat 3; measure 3 has no holder.
    CLEFLIST list;
    // clefMdur is the position in the measure from which an entry applies.
    CLEFENUM alto, bass;
    alto.clef = kAlto, alto.clefMdur = QUARTER;
    bass.clef = kBass, bass.clefMdur = HALF, bass.percent = 50, bass.flags = CLEFENUM::kChangeMarker;
    bass.SetClefDisplayMode(kClefForced);
    list.Append(alto);
    list.Append(bass);
    const int16_t id = GetFreeClefListId();
    ASSERT_TRUE(list.Save(id));
    GFHOLD holder;
    holder.Load(1, 2);
    holder.data.clef = id;
    // With this flag the clef field is read as a list id; without it the same number would be
    // taken for a clef index.
    holder.data.flag |= HolderFlag::ClefList;
    ASSERT_TRUE(holder.Save(1, 2));
    struct Case {
        const char* name;
        int16_t measure;
        int32_t position;
        int16_t fallback;
        int16_t clef;
        int kind;
        bool fromList;
        int index;
    } cases[] = {
        {"before the first entry: the earlier clef", 2, 0, -1, kTreble, kClefNormal, false, 0},
        {"before the first entry with a fallback", 2, 0, kTenor, kTenor, kClefNormal, false, 0},
        {"at the first entry", 2, QUARTER, -1, kAlto, kClefNormal, true, 0},
        {"between the entries", 2, 2047, -1, kAlto, kClefNormal, true, 0},
        {"at the second entry", 2, HALF, -1, kBass, kClefForced, true, 1},
        {"a later measure takes the last entry, forced counts as normal", 3, 0, -1, kBass, kClefNormal, true, 1},
    };
    // An entry applies from exactly its own position: 2047 still gives the alto, HALF gives the
    // bass. Before the first entry the list has no say, and the clef comes from the fallback or
    // from what was in effect earlier.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClefAtPoint found;
        EXPECT_EQ(GetClefAtPoint(1, c.measure, c.position, nullptr, c.fallback, &found, nullptr), c.clef);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.fromList, c.fromList);
        // Where the clef did not come from a list, the index in the case is only a filler and is
        // not compared.
        if (c.fromList) {
            EXPECT_EQ(found.listId, id);
            EXPECT_EQ(found.listIndex, c.index);
            EXPECT_EQ(found.listEntry.clef, c.clef);
        }
    }
    // Stored out of order, the list is sorted again.
    CLEFLIST reversed;
    reversed.Append(bass);
    reversed.Append(alto);
    // Saved under the same id, so the holder of measure 2 now refers to the unsorted list.
    ASSERT_TRUE(reversed.Save(id));
    ASSERT_TRUE(NormalizeClefList(id, false));
    EXPECT_EQ(CLEFLIST(id)[0].clef, kAlto);
    // No list was stored under the next id, and that is reported as false.
    EXPECT_FALSE(NormalizeClefList(static_cast<int16_t>(id + 1), false));
    ClefAtPoint found;
    // 3000 lies past both entries, so the bass answers with its own 50 percent and its change
    // marker, which is reported as drawnHere.
    EXPECT_EQ(GetClefAtPoint(1, 2, 3000, nullptr, -1, &found, nullptr), kBass);
    EXPECT_EQ(found.percent, 50);
    EXPECT_TRUE(found.drawnHere);
    // A given holder is read instead of the stored one.
    GFHOLD given;
    // This holder has no list flag, so 2 is read directly as the tenor clef and the size comes
    // from clefPercent. The list stored for the same measure is not consulted.
    given.data.clef = kTenor;
    given.data.clefPercent = 75;
    EXPECT_EQ(GetClefAtPoint(1, 2, 3000, nullptr, -1, &found, &given), kTenor);
    EXPECT_EQ(found.percent, 75);
    EXPECT_FALSE(found.fromList);
}

TEST_F(ClefInEffectTest, AStaffShowingItsTranspositionKeepsItsFixedClef) {
    constexpr int16_t kBass = 3, kAlto = 1;
    ScoreBuilder().Measures(2).Staff(1);
    StaffSpec spec(1);
    spec.clefs[0] = kBass;
    spec.clefs[1] = kAlto;
    // This bit brings the second clef into play: clefs[1] is used while the display is transposed,
    // clefs[0] otherwise.
    spec.transposition = static_cast<uint16_t>(spec.transposition | StaffTransposition::DisplayBit);
    ASSERT_TRUE(spec.Save(1));
    struct Case {
        bool displayTransposed;
        int16_t clef;
    } cases[] = {{false, kBass}, {true, kAlto}};
    for (const Case& c : cases) {
        SetDisplayTransposed(c.displayTransposed);
        EXPECT_EQ(GetStaffClefAtPoint(1, 2, 0), c.clef) << c.displayTransposed;
        // The overload that is handed a StaffSpec has to agree with the one that finds the staff
        // by number.
        EXPECT_EQ(GetStaffClef(spec, 1, 2, 0, nullptr), c.clef) << c.displayTransposed;
    }
    // The last case leaves the switch on, so it is put back.
    SetDisplayTransposed(false);
}

TEST_F(ClefInEffectTest, TheStoredTableConvertsFromItsOlderLayoutAndKeepsShapeReferences) {
    ScoreBuilder().Measures(1);
    // The older table: eighteen-byte records with an 8-bit character and an unused byte.
    ClefDefShort old[kClefCount];
    for (int k = 0; k < kClefCount; ++k) {
        old[k] = GetFactoryClefDef(k).ToShortForm();
        // Fills the unused high byte with 0xAB to show that the upgrade drops it: the treble
        // clef's 0x26 is stored as 0xAB26 and has to come back as 0x26.
        old[k].clefChar = static_cast<uint16_t>(0xAB00 | (old[k].clefChar & 0xFF));
        // A different shape for each row would reveal rows that changed places.
        old[k].shapeID = static_cast<int16_t>(k);
    }
    ASSERT_TRUE(ClefDefs::SaveShort(old, kClefCount));
    ASSERT_TRUE(UpgradeClefDefsFromBytes());
    ClefDef table[kClefCount];
    ASSERT_EQ(ClefDefs::Load(table, kClefCount), kClefCount);
    for (int k = 0; k < kClefCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(uint32_t{table[k].clefChar}, uint32_t{GetFactoryClefDef(k).clefChar})
            << "the unused byte is not kept";
        EXPECT_EQ(table[k].adjust, GetFactoryClefDef(k).adjust);
        EXPECT_EQ(table[k].shapeID, k);
        EXPECT_TRUE(ClefDef::ShortFormEquals(ClefDef::FromShortForm(old[k]).ToShortForm(), old[k]));
    }
    EXPECT_TRUE(ClefDefs::Exists());
    EXPECT_TRUE(ClefDefs::Delete());
    EXPECT_FALSE(ClefDefs::Exists());
    EXPECT_EQ(ClefDefs::Load(table, kClefCount), 0);

    // These are the live document options, so the shape functions below change what this pointer
    // shows without any save or reload.
    ClefDef* defs = GetDocOptions().clefDefs;
    defs[2].shapeID = 5, defs[2].flag = ClefDef::kDrawnFromShape;
    defs[7].shapeID = 9, defs[7].flag = ClefDef::kDrawnFromShape;
    EXPECT_TRUE(ClefDefs::UsesShape(5));
    // Replacing a shape by itself changes nothing and returns false, as does a shift by 0 below.
    EXPECT_FALSE(ClefDefs::ReplaceShape(5, 5));
    // Moves ids from 6 upwards by 2: shape 5 stays, 9 becomes 11.
    EXPECT_TRUE(ClefDefs::ShiftShapes(6, 2));
    EXPECT_EQ(defs[2].shapeID, 5);
    EXPECT_EQ(defs[7].shapeID, 11);
    EXPECT_TRUE(ClefDefs::ReplaceShape(11, 4));
    EXPECT_EQ(defs[7].shapeID, 4);
    EXPECT_FALSE(ClefDefs::ShiftShapes(1, 0));
    // Removing a shape sends its clefs back to their characters.
    EXPECT_TRUE(ClefDefs::RemoveShape(5));
    EXPECT_EQ(defs[2].shapeID, 0);
    EXPECT_EQ(defs[2].flag & ClefDef::kDrawnFromShape, 0);
    // Clef 7 uses shape 4 by now, so removing shape 5 leaves it drawn from its shape.
    EXPECT_EQ(defs[7].flag, ClefDef::kDrawnFromShape);
    EXPECT_FALSE(ClefDefs::UsesShape(5));
}

TEST_F(ClefInEffectTest, ADefinitionTravelsAsTenWordsInEitherByteOrder) {
    ClefDef def = GetFactoryClefDef(4);
    // A character beyond 16 bits needs both of its halves to survive the trip; the low half is
    // 0xE050.
    def.clefChar = 0x0001E050;
    def.baseAdjust = -768;
    def.font = {3, 24, 1};
    ScratchFolder temp;
    for (uint8_t swap : {0, 1}) {
        SCOPED_TRACE(swap);
        MENSORFILE file;
        file.SetPath(temp.WideFile("clef").c_str());
        ASSERT_EQ(file.Open(1), 0);
        // Writing and reading need the same setting, or each word would come back with its bytes
        // exchanged.
        file.byteSwap = swap;
        ASSERT_EQ(def.Write(file), 0);
        file.Close();
        const std::string bytes = temp.Read("clef");
        // The adjust of -10 is 0xFFF6, so it is written as f6 ff, or as ff f6 when swapped.
        ASSERT_EQ(bytes.size(), 20u);
        // The adjust word first, then the character's low half.
        EXPECT_EQ(bytes.substr(0, 4), swap ? std::string("\xff\xf6\xe0\x50", 4) : std::string("\xf6\xff\x50\xe0", 4));
        ASSERT_EQ(file.Open(0), 0);
        file.byteSwap = swap;
        ClefDef back;
        ASSERT_EQ(back.Read(file), 0);
        EXPECT_EQ(std::memcmp(&back, &def, sizeof def), 0);
        ClefDef past;
        // The file holds a single record, so a second read fails with a nonzero code.
        EXPECT_NE(past.Read(file), 0) << "nothing left to read";
        file.Close();
    }
    ClefDef swapped = def;
    swapped.SwapBytes();
    EXPECT_EQ(swapped.adjust, static_cast<int16_t>(0xF6FF));
    swapped.SwapBytes();
    EXPECT_EQ(std::memcmp(&swapped, &def, sizeof def), 0);
}

TEST_F(ClefInEffectTest, PlugInsSeeTheRowInTheLayoutOfTheirVersion) {
    ScoreBuilder().Measures(1);
    // A font whose 8-bit codes stand 0x1000 below their code points.
    struct FontCodes : TextEngineServices {
        // Registering returns the service that was there before. The destructor puts it back, so
        // no pointer to this local object stays registered after the test.
        TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(this);
        ~FontCodes() override { RegisterSubsystem<TextEngineServices>(previous); }
        uint32_t FontCharToUnicode(uint8_t c, int16_t) override { return c + 0x1000u; }
        uint8_t UnicodeToFontChar(uint32_t u, int16_t) override { return static_cast<uint8_t>(u - 0x1000); }
    } codes;
    // A reference into the live options, so what SaveFromPlugin writes can be read through it.
    ClefDef& row = GetDocOptions().clefDefs[5];
    row.clefChar = 0x1056;
    row.baseAdjust = 768;
    row.shapeID = 3;
    row.font = {2, 20, 0};

    unsigned char buffer[sizeof(ClefDef)] = {};
    // Eight bytes: adjust, the 8-bit character, y, the fine adjustment in twelfths of a point.
    ASSERT_TRUE(ClefDef::LoadForPlugin(5, buffer, 0x05000005));
    int16_t words[4];
    std::memcpy(words, buffer, sizeof words);
    EXPECT_EQ(words[0], row.adjust);
    EXPECT_EQ(buffer[2], 0x56);
    EXPECT_EQ(words[2], row.clefYdisp);
    // A twelfth of a point is 768 units of baseAdjust, so 768 arrives as 1; the -2 sent back below
    // becomes -1536.
    EXPECT_EQ(words[3], 1);
    // The eighteen-byte form with the 8-bit character.
    ASSERT_TRUE(ClefDef::LoadForPlugin(5, buffer, 0x05000006));
    ClefDefShort middle;
    std::memcpy(&middle, buffer, sizeof middle);
    EXPECT_EQ(middle.clefChar, 0x56);
    EXPECT_EQ(middle.shapeID, 3);
    // The record itself.
    ASSERT_TRUE(ClefDef::LoadForPlugin(5, buffer, 0x11000000));
    EXPECT_EQ(std::memcmp(buffer, &row, sizeof row), 0);

    // Back from each form.
    middle.clefChar = 0x41;
    ASSERT_TRUE(ClefDef::SaveFromPlugin(5, &middle, 0x05000006));
    EXPECT_EQ(uint32_t{row.clefChar}, 0x1041u);
    words[3] = -2;
    buffer[2] = 0x42;
    // Copies the adjust and the last two words around bytes 2 and 3. Copying all eight bytes at
    // once would overwrite the new character 0x42 with the old one kept in words[1].
    std::memcpy(buffer, words, 2);
    std::memcpy(buffer + 4, words + 2, 4);
    ASSERT_TRUE(ClefDef::SaveFromPlugin(5, buffer, 0x05000005));
    EXPECT_EQ(uint32_t{row.clefChar}, 0x1042u);
    EXPECT_EQ(row.baseAdjust, -2 * 768);

    EXPECT_FALSE(ClefDef::LoadForPlugin(kClefCount, buffer, 0x11000000));
    EXPECT_FALSE(ClefDef::LoadForPlugin(-1, buffer, 0x11000000));
    EXPECT_FALSE(ClefDef::SaveFromPlugin(5, nullptr, 0x11000000));

    // A stored table of 8-bit characters becomes Unicode.
    ClefDef table[kClefCount];
    std::copy_n(GetDocOptions().clefDefs, kClefCount, table);
    table[0].clefChar = 0x26;
    // Zero means no character and is not sent through the font's codes, which would turn it into
    // 0x1000.
    table[15].clefChar = 0;
    // The upgrade works on the stored table, so the edited copy has to be saved first and loaded
    // again afterwards.
    ASSERT_TRUE(ClefDefs::Save(table, kClefCount));
    ASSERT_TRUE(UpgradeClefDefsToUnicode());
    ASSERT_EQ(ClefDefs::Load(table, kClefCount), kClefCount);
    EXPECT_EQ(uint32_t{table[0].clefChar}, 0x1026u);
    EXPECT_EQ(uint32_t{table[15].clefChar}, 0u) << "no character stays none";
}

TEST_F(ClefInEffectTest, TheFactoryTableNamesEachClefsCharacterAndMiddleC) {
    // The adjust counts staff steps from the top line to middle C: ten down in the treble clef,
    // two up in the bass clef. The -17 of clef 13 lies seven steps, an octave, below the treble's
    // -10.
    EXPECT_EQ(GetFactoryClefDef(0).adjust, -10);
    EXPECT_EQ(uint32_t{GetFactoryClefDef(0).clefChar}, 38u);
    EXPECT_EQ(GetFactoryClefDef(3).adjust, 2);
    EXPECT_EQ(GetFactoryClefDef(13).adjust, -17);
    EXPECT_EQ(GetFactoryClefDef(16).flag, 5);
    EXPECT_FALSE(IsValidClefIndex(kClefCount));
    EXPECT_FALSE(IsValidClefIndex(-1));
    // An index outside the table yields the treble row itself, not a copy, so callers get a usable
    // definition even for a bad index.
    EXPECT_EQ(&GetFactoryClefDef(kClefCount), &GetFactoryClefDef(0));
}
