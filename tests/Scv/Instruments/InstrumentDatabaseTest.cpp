// The instrument database the build makes from the project's instrument table: loaded into memory, its
// instruments, families, filters, score orders and ranges looked up, staves matched to instruments, and the
// soundmaps registered in its tables with the sound each instrument plays.

#include "Scv/Instruments/InstrumentDatabase.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/MidiLogger.h"
#include "Tutorio/kvFile.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kDataFolder = SCV_INSTRUMENT_DATA_DIR;

// Built on the first call and then shared by the tests that use it, so those tests must leave it
// as they found it. The soundmap load also runs just once, as the initialiser of a static. The
// result is checked again on each call, so a failed load shows up in whichever test asks for the
// catalogue.
InstrumentDatabase& Catalogue() {
    static InstrumentDatabase database(kDataFolder);
    static const bool soundmaps = database.LoadSoundmaps(kDataFolder + "/no-soundmap-folder");
    EXPECT_TRUE(soundmaps);
    return database;
}

// A string object may hand back a null pointer, from which a std::string must not be built. Null
// and empty text therefore compare as equal in these tests.
std::string Text(const ScvStringUTF8& text) {
    return text.GetText() ? text.GetText() : "";
}

// A name that is not found records a failure and yields an empty placeholder, so callers can use
// the reference without a null check and the remaining checks still run. The check is an EXPECT
// because an ASSERT returns no value and would not compile in a function that returns a reference.
SVInstrumentData& Named(const char* name) {
    SVInstrumentData* instrument = Catalogue().FindInstrumentByName(name);
    EXPECT_NE(instrument, nullptr) << name;
    static SVInstrumentData none(nullptr);
    return instrument ? *instrument : none;
}

TEST(InstrumentDatabaseTest, TheCatalogueLoadsAndAnswersByIdUuidAndName) {
    InstrumentDatabase& db = Catalogue();
    ASSERT_TRUE(db.IsLoaded());
    // Asked for in lower case although the full name is "Flute": the lookup by name has to accept
    // either.
    SVInstrumentData& flute = Named("flute");
    EXPECT_EQ(Text(flute.GetFullName()), "Flute");
    EXPECT_EQ(Text(flute.GetAbbreviatedName()), "Fl.");
    // Addresses are compared, not contents: the lookups by id, by UUID and by name must all lead
    // to the same object.
    EXPECT_EQ(db.GetInstrument(flute.instrumentId), &flute);
    EXPECT_EQ(db.FindInstrumentByUuid(flute.instrumentUuid), &flute);
    // The overload that takes text is given the UUID's own written form, so writing and parsing
    // must agree.
    EXPECT_EQ(db.FindInstrumentByUuid(ScvString(UuidToText(flute.instrumentUuid).c_str())), &flute);
    // An identifier the catalogue does not hold stands for the generic instrument.
    UuidBytes unknown{};
    // One byte set is enough to make this differ from the nil UUID.
    unknown[0] = 1;
    const SVInstrumentData* generic = db.FindInstrumentByUuid(unknown);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->instrumentUuid, InstrumentDatabase::GetGenericInstrumentUuid());
    // An unknown UUID counts as generic too, so this answers "is treated as generic" and not only
    // "is the generic UUID".
    EXPECT_TRUE(db.IsGenericInstrument(unknown));
    EXPECT_FALSE(db.IsGenericInstrument(flute.instrumentUuid));
    // Lookup by name has no such fallback: a name that is not there gives null, and callers must
    // check for it.
    EXPECT_EQ(db.FindInstrumentByName("no such instrument"), nullptr);
    // Flute and oboe have one clef each, the piano has two.
    EXPECT_TRUE(db.HaveSameClefCount(flute.instrumentId, Named("Oboe").instrumentId));
    EXPECT_FALSE(db.HaveSameClefCount(flute.instrumentId, Named("Piano").instrumentId));
}

TEST(InstrumentDatabaseTest, ClefsTranspositionsAndNotationComeFromTheirTextColumns) {
    // clef0 and clef1 are clef numbers. An instrument with one clef is expected to answer the same
    // number for both, as the viola does with 1 and 1; the organ has three clefs, of which the
    // first two are checked.
    struct Case {
        const char* name;
        int clefs;
        int16_t clef0, clef1;
        uint16_t transposition;
        int notation;
    };
    // Written above sounding: B-flat clarinet a major second (2 sharps, 1 step), horn a fifth (1 sharp, 4 steps).
    const Case cases[] = {{"Flute", 1, 0, 0, 0, 1},
                          {"Clarinet in B-flat", 1, 0, 0, 2 | (1 << 6), 1},
                          {"Horn in F", 1, 0, 0, 1 | (4 << 6), 1},
                          {"Piano", 2, 0, 3, 0, 1},
                          {"Organ", 3, 0, 3, 0, 1},
                          {"Viola", 1, 1, 1, 0, 1},
                          {"Drum Set", 1, 4, 4, 0, 2},
                          {"Guitar Tablature", 1, 16, 16, 0, 3}};
    for (const Case& c : cases) {
        SVInstrumentData& instrument = Named(c.name);
        EXPECT_EQ(instrument.GetClefCount(), c.clefs) << c.name;
        EXPECT_EQ(instrument.GetClefIndex(0), c.clef0) << c.name;
        EXPECT_EQ(instrument.GetClefIndex(1), c.clef1) << c.name;
        // The mask keeps the low 14 bits, which hold the sharps and steps; whatever the top two
        // bits carry is left out of the comparison.
        EXPECT_EQ(instrument.GetStaffTransposition() & 0x3FFF, c.transposition) << c.name;
        EXPECT_EQ(instrument.GetNotationKind(), c.notation) << c.name;
    }
    EXPECT_TRUE(Named("Snare Drum").IsSingleStaffStyle());
    EXPECT_TRUE(Named("Snare Drum").IsSingleStaffOrPercussion());
    // A percussion instrument of one sound names its note type as the note-type table stores it, every one its
    // layout; the drum set plays many notes and names no single one.
    const struct {
        const char* name;
        const char* note;
    } percussion[] = {{"Snare Drum", "Snare Drum"},
                      {"Bass Drum", "Bass Drum"},
                      {"Cymbals", "Crash Cymbal%g"},
                      {"Triangle", "Triangle%g"},
                      {"Drum Set", ""}};
    // These two fields are ScvString and not ScvStringUTF8, so the helper above does not fit them;
    // this one treats null the same way.
    const auto text = [](const ScvString& s) { return std::string(s.GetText() ? s.GetText() : ""); };
    for (const auto& p : percussion) {
        EXPECT_EQ(text(Named(p.name).percussionNote), p.note) << p.name;
        EXPECT_EQ(text(Named(p.name).percussionLayout), p.name) << p.name;
    }
    // Starts at a value the catalogue is not expected to give, so a call that returned true
    // without writing the style would fail the next check.
    int style = -1;
    EXPECT_TRUE(Named("Violin").GetNumberStyle(style));
    EXPECT_EQ(style, 1);
    // With a false result the style means nothing, so it is not looked at again.
    EXPECT_FALSE(Named("Piano").GetNumberStyle(style));
    // Clef names lead to the same numbers as in the table above: 0 is the flute's clef, and "tab2"
    // is one past the 16 of the guitar tablature. Both a capitalised and a lower-case name are
    // understood.
    EXPECT_EQ(ClefNumberFromText("Treble"), 0);
    EXPECT_EQ(ClefNumberFromText("tab2"), 17);
}

// A capital letter sets its flag, the small letter clears it, and a letter that does not occur
// leaves the flag as it was.
TEST(InstrumentDatabaseTest, AttributeLettersSetAndClearFlagsLaterLettersWinning) {
    struct Case {
        const char* text;
        uint8_t s, t, w;
    };
    // The flags start as s = 1, t = 0, w = 0. In "Sst" the small s comes after the capital and
    // clears s, and the small t leaves t at 0. In "TWwS" t becomes 1, w is set and then cleared,
    // and s stays 1. The empty text changes nothing.
    const Case cases[] = {{"Sst", 0, 0, 0}, {"TWwS", 1, 1, 0}, {"", 1, 0, 0}};
    for (const Case& c : cases) {
        // One flag starts set, so that the empty text can show a default being kept rather than
        // cleared.
        uint8_t s = 1, t = 0, w = 0;
        ApplyAttributeLetter(c.text, 'S', s);
        ApplyAttributeLetter(c.text, 'T', t);
        ApplyAttributeLetter(c.text, 'W', w);
        EXPECT_EQ(s, c.s) << c.text;
        EXPECT_EQ(t, c.t) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
    }
}

TEST(InstrumentDatabaseTest, FamiliesFiltersScoreOrdersAndRanges) {
    InstrumentDatabase& db = Catalogue();
    const std::vector<InstrumentFamily*> top = db.GetTopFamilies(InstrumentDatabase::kAllInstrumentsFilter);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(Text(top.front()->familyName), "Woodwinds");
    // Every family of the catalogue is a top family, so that the instrument chooser offers all of them.
    ASSERT_GE(top.size(), 2u);
    // Woodwinds has no child families; the saxophones, which might be expected below it, come next
    // to it as the second top family.
    EXPECT_TRUE(top.front()->children.empty());
    EXPECT_EQ(Text(top[1]->familyName), "Saxophones");
    EXPECT_EQ(Text(top.front()->instruments.front()->instrumentName), "Piccolo");
    const std::vector<InstrumentFamily*> families = Named("Flute").GetFamilies();
    ASSERT_EQ(families.size(), 1u);
    // An instrument's families are the same objects as those in the tree of all instruments, so
    // the two can be compared by address.
    EXPECT_EQ(families.front(), top.front());
    EXPECT_EQ(db.FindFamilyByName("Woodwinds"), top.front());
    EXPECT_TRUE(db.InSameFamily(Named("Flute").instrumentUuid, Named("Oboe").instrumentUuid));
    EXPECT_FALSE(db.InSameFamily(Named("Flute").instrumentUuid, Named("Violin").instrumentUuid));

    // A filter without a family's instruments leaves the family out of its tree.
    const std::vector<InstrumentFilter*> filters = db.GetFilters();
    ASSERT_GE(filters.size(), 3u);
    // A second call must return the same pointers: the filters are kept and not built anew, so
    // pointers taken earlier stay usable.
    EXPECT_EQ(db.GetFilters(), filters);
    // Taken by position, so the name is checked next; if the table's order changed, that check
    // would fail before the ones on its families mislead.
    const InstrumentFilter* band = filters[2];
    EXPECT_EQ(Text(band->filterName), "Band");
    for (const InstrumentFamily* family : band->families)
        EXPECT_NE(Text(family->familyName), "Voices");
    // Membership is asked by the filter's id and has to agree with the tree: the soprano is out of
    // the band but in the filter of all instruments.
    EXPECT_FALSE(db.IsInstrumentInFilter(Named("Soprano").instrumentId, band->filterId));
    EXPECT_TRUE(db.IsInstrumentInFilter(Named("Soprano").instrumentId, InstrumentDatabase::kAllInstrumentsFilter));

    const std::vector<ScoreOrder*> orders = db.GetAllScoreOrders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(db.GetScoreOrder(orders[0]->scoreOrderId), orders[0]);
    EXPECT_EQ(db.FindScoreOrderByUuid(orders[1]->uuid), orders[1]);
    const ScoreOrder& orchestral = *orders[0];
    // A lower position stands higher in the score, so the flute comes before the violin.
    EXPECT_LT(orchestral.GetInstrumentPosition(Named("Flute").instrumentId),
              orchestral.GetInstrumentPosition(Named("Violin").instrumentId));
    // An instrument that the order does not list gets a position past its end, the number of
    // listed instruments plus one, so a sort by position puts it after the listed ones.
    EXPECT_EQ(orchestral.GetInstrumentPosition(-5), static_cast<int>(orchestral.instrumentIds.size()) + 1);
    EXPECT_EQ(db.GetLocaleCodes().size(), 1u);

    int low = 0, high = 0;
    // The middle argument chooses which range is read. For the flute, 2 gives 60 to 96 while 0
    // starts five semitones higher, at 65.
    ASSERT_TRUE(db.GetInstrumentRange(&Named("Flute"), 2, low, high));
    EXPECT_EQ(low, 60);
    EXPECT_EQ(high, 96);
    ASSERT_TRUE(db.GetInstrumentRange(&Named("Flute"), 0, low, high));
    EXPECT_EQ(low, 65);
    // A null instrument is answered with false and needs no check by the caller.
    EXPECT_FALSE(db.GetInstrumentRange(nullptr, 0, low, high));
}

TEST(InstrumentDatabaseTest, AStaffIsMatchedByItsNameClefNotationAndTransposition) {
    InstrumentDatabase& db = Catalogue();
    StaffSpec treble;
    treble.clefs[0] = treble.clefs[1] = 0;
    treble.transposition = 0;
    // The complement is computed as an int, hence the cast back to the flag's 16 bits. Both bits
    // are cleared so that the staff counts as an ordinary one whatever a new StaffSpec starts
    // with.
    treble.flag &= static_cast<uint16_t>(~(StaffFlag::Percussion | StaffFlag::Tablature));
    StaffSpec bass = treble;
    bass.clefs[0] = bass.clefs[1] = 3;
    StaffSpec clarinet = treble;
    // Taken whole from the catalogue, including the bits that the earlier test masks off, so that
    // the staff carries exactly what the instrument has.
    clarinet.transposition = Named("Clarinet in B-flat").GetStaffTransposition();
    StaffSpec tab = treble;
    tab.flag |= StaffFlag::Tablature;
    tab.clefs[0] = 16;
    // The clef and the tablature flag agree with Guitar Tablature, but its transposition is 0 and
    // not 5, and the case below expects no match.
    tab.transposition = 5;
    struct Case {
        const StaffSpec* spec;
        const char16_t* name;
        const char* expected; // null: the generic instrument
    };
    // The name alone does not decide. "Violoncello" matches on a bass clef and falls back to the
    // generic instrument on a treble one, and plain "Clarinet" finds the B-flat instrument on a
    // staff with its transposition. Leading spaces and a trailing number or "solo" do no harm.
    // "Fl" is enough for the flute, but "V" and the empty name are not enough for anything.
    const Case cases[] = {
        {&treble, u"Violin II", "Violin"},
        {&treble, u"  Flute 1", "Flute"},
        {&bass, u"Violoncello", "Violoncello"},
        {&treble, u"Violoncello", nullptr},
        {&treble, u"V", nullptr},
        {&treble, u"", nullptr},
        {&treble, u"Fl", "Flute"},
        {&clarinet, u"Clarinet", "Clarinet in B-flat"},
        {&tab, u"Guitar", nullptr},
        {&treble, u"Flute solo", "Flute"},
    };
    for (const Case& c : cases) {
        const UuidBytes uuid = db.GuessInstrumentUuid(*c.spec, ScvUString(c.name), false, 0);
        const UuidBytes expected =
            c.expected ? Named(c.expected).instrumentUuid : InstrumentDatabase::GetGenericInstrumentUuid();
        EXPECT_EQ(uuid, expected) << (c.expected ? c.expected : "generic");
    }
    // The staves of a keyboard instrument by their index.
    EXPECT_EQ(db.FindBestInstrument(bass, ScvUString(u"Piano"), true, 1), Named("Piano").instrumentUuid);
    EXPECT_EQ(db.FindBestInstrument(bass, ScvUString(u"Piano"), true, 0),
              InstrumentDatabase::GetGenericInstrumentUuid());
}

TEST(InstrumentDatabaseTest, SoundsChosenForInstrumentsFromTheGeneralMidiSoundmap) {
    InstrumentDatabase& db = Catalogue();
    SVSoundmap* generalMidi = db.FindDefaultSoundmap(false);
    // The argument chooses between the soft synthesizer's soundmap (true) and the General MIDI one
    // (false). No folder soundmap was loaded here, so the first kind is null.
    ASSERT_NE(generalMidi, nullptr);
    EXPECT_EQ(Text(generalMidi->name), "General MIDI");
    EXPECT_EQ(db.FindDefaultSoundmap(true), nullptr);
    // The General MIDI soundmap is kept apart: it is neither in the list of available soundmaps
    // nor found by its database id, so code that needs it has to ask for the default one.
    EXPECT_TRUE(db.GetAvailableSoundmaps().empty());
    EXPECT_EQ(db.GetSoundmap(generalMidi->databaseId), nullptr);

    // With no soundmap given, the choice is made among all that are registered, here General MIDI
    // alone.
    SVSound* flute = db.GetSoundForInstrument(&Named("Flute"), nullptr, false);
    ASSERT_NE(flute, nullptr);
    EXPECT_EQ(Text(flute->name), "Flute");
    // Programs count from 0, so the General MIDI flute is 73.
    EXPECT_EQ(flute->patch.GetProgram(), 73);
    EXPECT_EQ(db.FindSoundByUuid(flute->uuid), flute);
    EXPECT_EQ(db.GetSound(flute->databaseId), flute);
    ASSERT_EQ(db.GetSoundsForInstrument(&Named("Flute"), generalMidi).size(), 1u);
    // Without an instrument: the General MIDI soundmap's first sound.
    EXPECT_EQ(db.GetSoundForInstrument(nullptr, nullptr, false), InstrumentDatabase::FirstSound(generalMidi));
    // The default sound belongs to the soundmap and not to the instrument: the flute gets the
    // first sound here, while GetSoundForInstrument gives it its own.
    EXPECT_EQ(db.GetDefaultSound(&Named("Flute"), generalMidi), InstrumentDatabase::FirstSound(generalMidi));
    ScvPatch patch;
    // The arguments are the type, the program and then the two bank bytes, which stay 0 for a
    // patch that is only a program.
    patch.Set(PatchType::kProgramOnly, 73, 0, 0);
    EXPECT_EQ(generalMidi->FindSoundUuidByProgram(patch), flute->uuid);
}

// A General MIDI program stands for the first catalogue instrument the General MIDI soundmap maps to it, never the
// generic instrument or the new staff's; the percussion channel's kit for the drum set.
TEST(InstrumentDatabaseTest, AProgramStandsForTheCataloguesInstrumentOfIt) {
    InstrumentDatabase& db = Catalogue();
    // On the percussion channel programs 0 and 25 both have to give the drum set, although program
    // 0 off that channel is the piano.
    const struct {
        int program;
        bool percussion;
        const char* name;
    } cases[] = {{0, false, "Piano"},  {40, false, "Violin"}, {42, false, "Violoncello"},
                 {73, false, "Flute"}, {0, true, "Drum Set"}, {25, true, "Drum Set"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SVInstrumentData* instrument = db.FindInstrumentByProgram(c.program, c.percussion);
        ASSERT_NE(instrument, nullptr);
        EXPECT_EQ(Text(instrument->GetFullName()), c.name);
    }
    // A program without an instrument gives null and not the generic instrument, unlike an unknown
    // UUID.
    EXPECT_EQ(db.FindInstrumentByProgram(127, false), nullptr) << "the catalogue has no gunshot";
}

TEST(InstrumentDatabaseLoad, AMissingOrIncompleteDatabaseIsNotLoaded) {
    ScratchFolder folder;
    InstrumentDatabase missing(folder.Path().string());
    EXPECT_FALSE(missing.IsLoaded());
    // An object that failed to load can still be asked: its lookups answer with null or an empty
    // list.
    EXPECT_EQ(missing.FindInstrumentByName("Flute"), nullptr);
    EXPECT_TRUE(missing.GetAllInstrumentIds().empty());

    const std::string copy = folder.File(InstrumentDatabase::kFileName);
    // Only the database file is copied; the General MIDI soundmap stays behind, which the first
    // block below depends on.
    std::filesystem::copy_file(kDataFolder + "/" + InstrumentDatabase::kFileName, copy);
    {
        // Without its General MIDI soundmap beside it the soundmaps do not load.
        InstrumentDatabase alone(folder.Path().string());
        // Whether the catalogue is loaded does not depend on the soundmaps, which are loaded by a
        // call of their own.
        EXPECT_TRUE(alone.IsLoaded());
        EXPECT_FALSE(alone.LoadSoundmaps(folder.Path().string()));
        // Without soundmaps no sound is chosen, and the choice ends.
        EXPECT_EQ(alone.GetSoundForInstrument(alone.FindInstrumentByName("Flute"), nullptr, false), nullptr);
        // Rows go into the copy in memory, not into the file.
        SQLiteStatement count("SELECT count(*) FROM soundmaps", alone.Connection());
        ASSERT_EQ(count.Step(), SQLiteResult::Row);
        EXPECT_EQ(count.GetInt(0), 0);
    }
    {
        // A catalogue without one of its tables does not prepare its statements.
        SQLiteDatabase file;
        // Opened for writing, with 0 for no particular page size. The block closes this connection
        // before the folder is loaded again, so the next database sees the finished change.
        ASSERT_EQ(file.Open(copy, false, 0), SQLiteResult::Ok);
        ASSERT_EQ(file.Exec("DROP TABLE soundmap_priorities"), SQLiteResult::Ok);
    }
    InstrumentDatabase incomplete(folder.Path().string());
    EXPECT_FALSE(incomplete.IsLoaded());
}

// A family table that leads back to itself (family 0 with no parent, or two families each the other's parent)
// gives each family once, never an endless descent.
TEST(InstrumentDatabaseLoad, FamiliesThatAreTheirOwnAncestorsEndTheTree) {
    // A NULL read as an integer is 0, so the first row tests that family 0 is not taken for its
    // own parent; it is the one top family. In the other cases each family has a parent, so there
    // is no top family, yet the one asked for must still be found.
    const struct {
        const char* rows;
        int32_t asked;
        size_t topFamilies;
    } cases[] = {{"(0, 'u0', 'Lone', 1, NULL, '')", 0, 1},
                 {"(7, 'u7', 'A', 1, 8, ''), (8, 'u8', 'B', 2, 7, '')", 7, 0},
                 {"(5, 'u5', 'Self', 1, 5, '')", 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        ScratchFolder folder;
        const std::string copy = folder.File(InstrumentDatabase::kFileName);
        std::filesystem::copy_file(kDataFolder + "/" + InstrumentDatabase::kFileName, copy);
        {
            SQLiteDatabase file;
            ASSERT_EQ(file.Open(copy, false, 0), SQLiteResult::Ok);
            // The links go first because they refer to the families by id; the other order could
            // leave links to families that are gone.
            ASSERT_EQ(file.Exec("DELETE FROM instrument_families_instrument"), SQLiteResult::Ok);
            ASSERT_EQ(file.Exec("DELETE FROM instrument_families"), SQLiteResult::Ok);
            const std::string insert = std::string("INSERT INTO instrument_families (family_id, family_uuid, "
                                                   "family_name, family_order, parent_family_id, other_attributes) "
                                                   "VALUES ") +
                                       c.rows;
            ASSERT_EQ(file.Exec(insert.c_str()), SQLiteResult::Ok);
            // Links each new family to the instrument with the lowest id, so that none is empty
            // and the last check of the loop has something to find.
            ASSERT_EQ(file.Exec("INSERT INTO instrument_families_instrument (family_id, instrument_id, display_order) "
                                "SELECT family_id, (SELECT min(instrument_id) FROM instruments), 1 FROM "
                                "instrument_families"),
                      SQLiteResult::Ok);
        }
        InstrumentDatabase database(folder.Path().string());
        ASSERT_TRUE(database.IsLoaded());
        const std::vector<InstrumentFamily*> top = database.GetTopFamilies(InstrumentDatabase::kAllInstrumentsFilter);
        ASSERT_EQ(top.size(), c.topFamilies);
        InstrumentFamily* asked = database.GetFamily(c.asked, InstrumentDatabase::kAllInstrumentsFilter);
        ASSERT_NE(asked, nullptr);
        // Each family of the tree below the one asked for appears once.
        std::vector<int32_t> seen;
        // An explicit stack instead of recursion, so that a tree with a loop cannot exhaust the
        // call stack of the test itself.
        std::vector<const InstrumentFamily*> open{asked};
        while (!open.empty()) {
            const InstrumentFamily* family = open.back();
            open.pop_back();
            EXPECT_EQ(std::count(seen.begin(), seen.end(), family->familyId), 0) << family->familyId;
            seen.push_back(family->familyId);
            // A repeated family only records a failure and the walk goes on, so this limit ends it
            // if the tree does loop. The cases hold at most two families, well below 8.
            ASSERT_LT(seen.size(), 8u);
            open.insert(open.end(), family->children.begin(), family->children.end());
        }
        EXPECT_FALSE(asked->instruments.empty());
    }
}

// Start-up stops on a database it cannot use, and says whether the file is missing or damaged.
class InstrumentDatabaseCheck : public CleanStateTest {};

TEST_F(InstrumentDatabaseCheck, AMissingDatabaseIsToldApartFromOneThatCannotBeOpened) {
    const struct {
        const char* contents; // null: no file
        const char16_t* told;
    } cases[] = {{nullptr, u"cannot be found"}, {"not a database", u"cannot be opened"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents ? c.contents : "missing");
        ScratchFolder folder;
        // The stream is a temporary and closes at the end of the statement, so the text is in the
        // file before the database opens it.
        if (c.contents)
            std::ofstream(folder.File(InstrumentDatabase::kFileName)) << c.contents;
        InstrumentDatabase database(folder.Path().string());
        // Both cases run in one test and share the ui object, so the first one's message has to go
        // before the count below can be 1.
        ui->messages.clear();
        EXPECT_FALSE(CheckInstrumentDatabase(nullptr, database));
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_NE(ui->messages[0].text.find(c.told), std::u16string::npos);
        // A damaged file still counts as present; this is what separates the two messages.
        EXPECT_EQ(database.IsPresent(), c.contents != nullptr);
    }
}

} // namespace
