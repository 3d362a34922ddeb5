// Staves and staff styles taking over an instrument of the instrument database, and the standard line styles.
#include "PageLayoutFixture.h"
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/DefaultFonts.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// These ids mean something only to the Instruments class below. No record carries kMissing, so
// looking it up takes the failure path of GetInstrumentById.
constexpr int32_t kClarinet = 10, kPiano = 11, kSnareInstrument = 12, kGuitar = 13, kKit = 14, kGong = 15,
                  kMissing = 99;
constexpr uint8_t kPercussionClef = 12;
constexpr uint16_t kClarinetTransposition = 0x0081;

// Only the first byte varies, so two identifiers are equal exactly when their arguments are.
// UuidOf(9) belongs to no record and stands for an unknown instrument.
UuidBytes UuidOf(uint8_t first) {
    UuidBytes uuid{};
    uuid[0] = first;
    return uuid;
}

// An in-memory instrument database that answers both lookups by walking one vector: identifier to
// id, and id to a copy of the record. The first match wins, so each record needs its own id and
// its own uuid.
class Instruments : public InstrumentServices {
public:
    Instruments() {
        InstrumentRecord clarinet;
        clarinet.id = kClarinet;
        clarinet.uuid = UuidOf(1);
        clarinet.fullName = u"Clarinet ^ in B";
        clarinet.abbrvName = u"Cl.";
        clarinet.clefs[0] = kTrebleClef;
        // Differs from clefs[0], so a check can tell which of the two clefs ended up in which slot
        // of the staff.
        clarinet.transposedClef = kBassClef;
        clarinet.transposition = kClarinetTransposition;
        // The staff stores the opposite sense: false here becomes a set NoKeySignatures flag
        // there.
        clarinet.usesKeySignatures = false;
        InstrumentRecord piano;
        piano.id = kPiano;
        piano.uuid = UuidOf(2);
        piano.fullName = u"Piano";
        // Two staves make IsMultiStaffInstrument true. clefs is indexed by the staff's place
        // within the instrument, so clefs[1] belongs to the second staff.
        piano.staffCount = 2;
        piano.clefs[0] = kTrebleClef;
        piano.clefs[1] = kBassClef;
        InstrumentRecord snare;
        snare.id = kSnareInstrument;
        snare.uuid = UuidOf(3);
        snare.clefs[0] = kPercussionClef;
        snare.notation = InstrumentNotation::Percussion;
        snare.singleLineStaff = true;
        snare.fullName = u"Snare Drum";
        // With no percussionLayout set, this name is the snare's only route to a percussion map: a
        // map with this single note.
        snare.percussionNoteNames = u"Snare Drum";
        // The copy brings along the percussion clef, the percussion notation and the single-line
        // staff. The id and uuid must be replaced, since the snare comes earlier in records and
        // would otherwise be found in the kit's place.
        InstrumentRecord kit = snare;
        kit.id = kKit;
        kit.uuid = UuidOf(5);
        kit.fullName = u"Drum Set";
        // The quotes are part of the stored layout name, while the map saved by the percussion
        // test is called plain Kit.
        kit.percussionLayout = u"\"Kit\"";
        kit.percussionNoteNames.clear();
        // Copied after the kit's note names were cleared, so the gong has no note name, and its
        // layout name matches no map that the tests save.
        InstrumentRecord gong = kit;
        gong.id = kGong;
        gong.uuid = UuidOf(6);
        gong.fullName = u"Gong";
        gong.percussionLayout = u"No Such Layout";
        InstrumentRecord guitar;
        guitar.id = kGuitar;
        guitar.uuid = UuidOf(4);
        guitar.fullName = u"Guitar";
        guitar.notation = InstrumentNotation::Tablature;
        guitar.tablatureAttribute = true;
        // The order matters to the style test, which picks the clarinet as records[0] and the
        // guitar as records[3].
        records = {clarinet, piano, snare, guitar, kit, gong};
    }
    int32_t FindInstrumentId(const UuidBytes& uuid) override {
        for (const InstrumentRecord& record : records)
            if (record.uuid == uuid)
                return record.id;
        return -1;
    }
    // On a miss the caller's record is left untouched, so only the return value tells whether it
    // was filled.
    bool GetInstrumentById(int32_t id, InstrumentRecord& instrument) override {
        for (const InstrumentRecord& record : records)
            if (record.id == id) {
                instrument = record;
                return true;
            }
        return false;
    }
    std::vector<InstrumentRecord> records;
};

// Gives each test a score of one measure with staff 1, and registers the database above as the
// instrument service.
class StaffInstrumentTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        // The registry is given a pointer to a member of the fixture, so the registration must not
        // outlive the fixture object; TearDown replaces it with null.
        RegisterSubsystem<InstrumentServices>(&database);
    }
    void TearDown() override {
        RegisterSubsystem<InstrumentServices>(nullptr);
        ScoreTest::TearDown();
    }
    Instruments database;
};

TEST_F(StaffInstrumentTest, TheStandardLineStylesSetLinesBarlinesAndRests) {
    struct Case {
        int style;
        bool custom;
        int lines;
        uint32_t mask;
        int16_t topBarline, bottomBarline;
        int8_t breve, whole;
    };
    // Styles 0 and 2 use a plain line count, 1 and 3 a custom mask. Styles 1 and 3 share the mask
    // and the rest positions and differ only in how far the barline reaches, 48 against 24 each
    // way.
    const Case cases[] = {{0, false, 5, 0, 0, 0, -4, -4},
                          {1, true, 1, 1u << 13, 48, -48, -5, -6},
                          {2, false, 0, 0, 0, 0, -4, -4},
                          {3, true, 1, 1u << 13, 24, -24, -5, -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Each case starts from a new spec whose fields are first set to values other than the
        // expected ones. The checks therefore prove that SetLineStyle writes them, not merely that
        // the defaults happen to agree.
        StaffSpec spec;
        spec.botLines = 3;
        spec.lineSpace = 2000;
        spec.stemReversal = 2;
        spec.repeatDotsOff[0] = 1;
        spec.halfOtherRest[1] = 7;
        spec.flag |= 0x8040;
        spec.SetLineStyle(c.style);
        EXPECT_EQ(spec.HasCustomLines(), c.custom);
        EXPECT_EQ(spec.GetLineCount(), c.lines);
        // For the two plain styles the mask column is only a filler, so it is not compared.
        if (c.custom) {
            EXPECT_EQ(spec.GetCustomLineMask(), c.mask);
        }
        EXPECT_EQ(spec.topBarlineOffset, c.topBarline);
        EXPECT_EQ(spec.botBarlineOffset, c.bottomBarline);
        EXPECT_EQ(spec.dwWholeRest[0], c.breve);
        EXPECT_EQ(spec.dwWholeRest[1], c.whole);
        EXPECT_EQ(spec.halfOtherRest[1], -4);
        EXPECT_EQ(spec.repeatDotsOff[0], -5);
        EXPECT_EQ(spec.repeatDotsOff[1], -3);
        EXPECT_EQ(spec.stemReversal, -4);
        EXPECT_EQ(spec.lineSpace, kStandardLineSpace);
        EXPECT_EQ(spec.flag & 0x8040, 0);
    }
    // The styles run from 0 to 3. A number past them leaves the line count alone: botLines was 3
    // and GetLineCount still gives 3.
    StaffSpec other;
    other.botLines = 3;
    other.SetLineStyle(4);
    EXPECT_EQ(other.GetLineCount(), 3);
}

TEST_F(StaffInstrumentTest, AStaffTakesTheInstrumentsClefsTranspositionAndNames) {
    StaffSpec clarinet(1);
    // The second argument is the staff's number and the third its place within the instrument,
    // counted from 0. Place 0 takes the first clef and the names.
    ASSERT_TRUE(clarinet.ApplyInstrument(kClarinet, 1, 0, false));
    EXPECT_EQ(clarinet.instUuid, UuidOf(1));
    EXPECT_EQ(clarinet.clefs[0], kTrebleClef);
    EXPECT_EQ(clarinet.clefs[1], kBassClef);
    EXPECT_EQ(clarinet.transposition, kClarinetTransposition);
    EXPECT_TRUE(clarinet.instflag & StaffInstFlag::NoKeySignatures);
    // Block number 0 means no name, so this has to hold before the number is used to look up text.
    ASSERT_NE(clarinet.fullName, 0);
    ASSERT_NE(clarinet.abbrvName, 0);
    EXPECT_TRUE(TextBlockDef(static_cast<uint16_t>(clarinet.fullName)).HasText());
    // Kept before the next ApplyInstrument, which sets the name to 0 in the copied spec and would
    // leave no number to check the deleted block by.
    const int16_t oldName = clarinet.fullName;

    // A second staff of a two-staff instrument: its own clef, the first clef as the transposed one, no names, and
    // the old name blocks are gone.
    StaffSpec piano = clarinet;
    // The copied spec refers to the same text blocks as clarinet. Applying the piano deletes them,
    // so the name numbers still held in clarinet lead to no text from here on.
    ASSERT_TRUE(piano.ApplyInstrument(kPiano, 1, 1, false));
    EXPECT_EQ(piano.clefs[0], kBassClef);
    EXPECT_EQ(piano.clefs[1], kTrebleClef);
    EXPECT_EQ(piano.fullName, 0);
    EXPECT_EQ(piano.abbrvName, 0);
    EXPECT_FALSE(TextBlockDef(static_cast<uint16_t>(oldName)).HasText());
    // The copy started with the clarinet's flag set, so applying an instrument must also clear it
    // and not just set it when needed.
    EXPECT_FALSE(piano.instflag & StaffInstFlag::NoKeySignatures);

    // An instrument the database lacks changes nothing.
    StaffSpec unchanged = piano;
    EXPECT_FALSE(unchanged.ApplyInstrument(kMissing, 1, 0, false));
    // Compares the whole stored record byte by byte, so a failed call that altered even one field
    // would show.
    EXPECT_EQ(std::memcmp(&unchanged.Stored(), &piano.Stored(), kStaffSpecBytes), 0);

    // A staff still waiting for its instrument takes only the identifier.
    StaffSpec placeholder;
    placeholder.instUuid = PlaceholderInstrumentUuid();
    const uint8_t clef = placeholder.clefs[0];
    ASSERT_TRUE(placeholder.ApplyInstrument(kClarinet, 1, 0, false));
    EXPECT_EQ(placeholder.instUuid, UuidOf(1));
    EXPECT_EQ(placeholder.clefs[0], clef);
    EXPECT_EQ(placeholder.fullName, 0);
}

// The instrument's names become blocks in the document's fonts of full and abbreviated staff names.
TEST_F(StaffInstrumentTest, TheNameBlocksTakeTheStaffNameFonts) {
    constexpr int kPlainTextKind = 8, kFullNameKind = 31, kAbbrvNameKind = 32;
    // The three fonts differ from one another, so a name that fell back to the plain text font, or
    // took the other name's font, would fail the comparison.
    const MENSORFONT plain{1, 12, 0}, full{2, 14, FontEffect::Bold}, abbreviated{3, 9, 0};
    ASSERT_TRUE(StoreDefaultFont(kPlainTextKind, plain));
    ASSERT_TRUE(StoreDefaultFont(kFullNameKind, full));
    ASSERT_TRUE(StoreDefaultFont(kAbbrvNameKind, abbreviated));
    StaffSpec clarinet(1);
    ASSERT_TRUE(clarinet.ApplyInstrument(kClarinet, 1, 0, false));
    // The checks inside are EXPECT, because the ASSERT macros return without a value and cannot be
    // used in a lambda that returns a font. The style is read at position 0, the start of the
    // text.
    auto fontOf = [](int16_t block) {
        STYLED_TEXT_STREAM text;
        TextStyle style;
        EXPECT_GT(text.LoadBlockText(static_cast<uint16_t>(block)), 0);
        EXPECT_TRUE(text.GetStyleAt(0, &style));
        return style.font;
    };
    EXPECT_EQ(fontOf(clarinet.fullName), full);
    EXPECT_EQ(fontOf(clarinet.abbrvName), abbreviated);
}

// A staff or style taking over a percussion instrument gets the map of the instrument's layout, else a one-note map
// of its note (made once, found again); an instrument with neither is named in the list of unset layouts.
TEST_F(StaffInstrumentTest, APercussionInstrumentBringsItsLayoutToTheDrumStaff) {
    ASSERT_TRUE(LoadPercNoteTypes());
    PercussionMap kit;
    kit.SetName(ScvUString(u"Kit"));
    PercussionNoteInfo bassDrum;
    bassDrum.noteType = 2;
    kit.AddEntry(bassDrum);
    // Saving the kit's map as 1 makes 2 the next free id, which is the id expected for the snare's
    // new map.
    kit.Save(1);
    // Set up before the instruments are applied and read at the end. The kit and the snare both
    // find a map, so only the gong's name may appear in it.
    const UnsetPercussionLayouts unset;
    StaffSpec drums(1), snare(2), gong(3);
    ASSERT_TRUE(drums.ApplyInstrument(kKit, 1, 0, false));
    EXPECT_EQ(GetDrumStaffMapId(false, 1), 1) << "the layout's map, found by its name without the quotes";
    ASSERT_TRUE(snare.ApplyInstrument(kSnareInstrument, 2, 0, false));
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 2) << "a new map of the snare's note";
    ScvUString name;
    LoadPercussionMapName(2, name);
    EXPECT_EQ(std::u16string(name.GetText()), u"Snare Drum");
    // Returns the id of the new style, or 0 when none was made. Drum staff records are kept
    // separately for staves and styles; the first argument of GetDrumStaffMapId chooses, true
    // meaning a style.
    const int16_t style = StaffStyle::CreateFromInstrument(kSnareInstrument, 0);
    ASSERT_NE(style, 0);
    EXPECT_EQ(GetDrumStaffMapId(true, style), 2) << "the style finds the map of the same note";
    ASSERT_TRUE(gong.ApplyInstrument(kGong, 3, 0, false));
    // Lacking a map does not stop the takeover: the staff still becomes a percussion staff, just
    // without a drum staff record.
    EXPECT_TRUE(gong.IsPercussion());
    EXPECT_FALSE(DrumStaffRecExists(false, 3));
    EXPECT_EQ(std::u16string(unset.Names().GetText()), u"Gong");
}

// One spec passes through percussion, tablature and standard notation in turn. The order matters,
// since each step checks what is removed from the state the previous one left.
TEST_F(StaffInstrumentTest, TheNotationStyleComesAndGoesWithItsSettings) {
    StaffSpec spec(1);
    ASSERT_TRUE(spec.ApplyInstrument(kSnareInstrument, 1, 0, false));
    EXPECT_TRUE(spec.IsPercussion());
    // The snare's singleLineStaff gives the values of line style 1: one custom line and a barline
    // offset of 48, where style 3 would give 24.
    EXPECT_TRUE(spec.HasCustomLines());
    EXPECT_EQ(spec.GetLineCount(), 1);
    EXPECT_EQ(spec.topBarlineOffset, 48);

    // Leaving percussion deletes the staff's drum staff.
    const int16_t drumStaff[6] = {1, 2, 3};
    // Writing the record here makes sure there is one to delete, whatever the snare left behind.
    ASSERT_TRUE(SaveOtherInci(OtherTag::DrumStaff, 1, 0, drumStaff));
    ASSERT_TRUE(spec.ApplyInstrument(kGuitar, 1, 0, false));
    EXPECT_FALSE(OtherInciExists(OtherTag::DrumStaff, 1, 0));
    EXPECT_TRUE(spec.IsTablature());
    EXPECT_EQ(spec.GetLineCount(), 6);
    EXPECT_TRUE(spec.moreFlags & 0x0200) << "the instrument's tablature attribute";
    // Shows that tablature really changed altFlag, without which the later comparison with the
    // defaults would prove nothing.
    EXPECT_NE(spec.altFlag, StaffSpecData().altFlag);

    // Leaving tablature takes back the tablature, stem and alternate-notation settings of a new staff; the new
    // instrument's use of key signatures stays.
    ASSERT_TRUE(spec.ApplyInstrument(kClarinet, 1, 0, false));
    const StaffSpecData defaults;
    EXPECT_FALSE(spec.IsTablature());
    EXPECT_EQ(spec.GetLineCount(), 5);
    EXPECT_EQ(spec.flag & 0x0900, defaults.flag & 0x0900);
    // The left mask has one bit more than the right, 0x0020. The default's state of that bit stays
    // out of the comparison, and the clarinet's own NoKeySignatures is added instead.
    EXPECT_EQ(spec.instflag & 0x003A, (defaults.instflag & 0x001A) | StaffInstFlag::NoKeySignatures);
    EXPECT_EQ(spec.moreFlags & 0x15FE, defaults.moreFlags & 0x15FE);
    EXPECT_EQ(spec.altFlag, defaults.altFlag);
    EXPECT_EQ(spec.altFlag2 & 0x0007, defaults.altFlag2 & 0x0007);
    EXPECT_EQ(spec.vertStemEndOffUp, defaults.vertStemEndOffUp);
    EXPECT_EQ(spec.lineSpace, kStandardLineSpace);
}

TEST_F(StaffInstrumentTest, AStyleIsMadeFromAnInstrumentUnderAFreeId) {
    struct Case {
        int32_t instrument;
        int16_t id;
        uint16_t mask1, mask2, mask3;
    };
    // The cases build on each other: the clarinet's style takes id 1, so the guitar's gets 2. The
    // missing instrument yields 0, and the last check confirms that it used up no id.
    const Case cases[] = {
        {kClarinet, 1, 0x01C4, 0x0003, 0x0020}, {kGuitar, 2, 0x01D4, 0xF0E3, 0x0027}, {kMissing, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        EXPECT_EQ(StaffStyle::CreateFromInstrument(c.instrument, 0), c.id);
        if (c.id == 0)
            continue;
        StaffStyle style;
        ASSERT_TRUE(style.Load(c.id));
        EXPECT_EQ(style.mask1, c.mask1);
        EXPECT_EQ(style.mask2, c.mask2);
        EXPECT_EQ(style.mask3, c.mask3);
        EXPECT_FALSE(style.sfflag & StyleFlag::Selected);
        EXPECT_TRUE(style.DefinesInstrument());
        char16_t name[kStaffStyleNameLength + 1], expected[kStaffStyleNameLength + 1];
        style.GetName(name, kStaffStyleNameLength + 1);
        StaffStyle::DefaultName(c.id, expected, kStaffStyleNameLength + 1);
        EXPECT_EQ(std::u16string(name), std::u16string(expected));
        EXPECT_NE(style.spec.fullName, 0);

        // Applied to a staff, the style gives it the instrument.
        StaffSpec staff(1);
        style.ApplyTo(c.id, staff, kStaffSpecRecordVersion);
        // Relies on the order of records set in the constructor: 0 is the clarinet, 3 the guitar.
        EXPECT_EQ(staff.instUuid, database.records[c.instrument == kClarinet ? 0 : 3].uuid);
        EXPECT_EQ(staff.IsTablature(), c.instrument == kGuitar);
    }
    EXPECT_FALSE(StaffStyle::Exists(3));
}

TEST_F(StaffInstrumentTest, AStaffReadsItsInstrumentFromTheDatabase) {
    struct Case {
        UuidBytes uuid;
        int32_t id;
        std::u16string name;
        bool multiStaff;
    };
    // Only the uuid is set in each spec, so the answers must come from the database. The name is
    // returned as stored, caret included. An unknown uuid gives -1, an empty name and no multiple
    // staves.
    const Case cases[] = {{UuidOf(1), kClarinet, u"Clarinet ^ in B", false},
                          {UuidOf(2), kPiano, u"Piano", true},
                          {UuidOf(9), -1, u"", false}};
    for (const Case& c : cases) {
        StaffSpec spec;
        spec.instUuid = c.uuid;
        EXPECT_EQ(spec.GetInstrumentId(), c.id);
        EXPECT_EQ(spec.GetInstrumentName(), c.name);
        EXPECT_EQ(spec.IsMultiStaffInstrument(), c.multiStaff);
    }
}

TEST_F(StaffInstrumentTest, TheStemReversalStepDependsOnTheClef) {
    StaffSpec spec(1);
    // Counted in steps from the top line. In the treble clef that line is F5, 10 steps above
    // middle C, and 10 - 4 = 6; in the bass clef it is A3, 2 below, and -2 - 4 = -6.
    spec.stemReversal = -4;
    // The static GetStemReversalForClefAt is given a staff number instead of a spec, so the staff
    // must be stored before the two results can agree.
    ASSERT_TRUE(spec.Save(1));
    // From middle C: the treble clef's middle line is B4 (6 steps up), the bass clef's D3 (6 down).
    EXPECT_EQ(spec.GetStemReversalForClef(kTrebleClef), 6);
    EXPECT_EQ(spec.GetStemReversalForClef(kBassClef), -6);
    EXPECT_EQ(StaffSpec::GetStemReversalForClefAt(kBassClef, 1, 1), spec.GetStemReversalForClef(kBassClef));
    // On a percussion staff the bass clef gives the treble clef's result, 6. The flag is set only
    // in this spec; the stored staff stays as saved.
    spec.flag |= StaffFlag::Percussion;
    EXPECT_EQ(spec.GetStemReversalForClef(kBassClef), 6);
}

} // namespace
