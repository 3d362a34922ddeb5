// Staff records: the stored record and its defaults, loading at a point, saving with the hide-mode
// follow-up, deleting, iteration, hide modes and the notation font.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/DefaultFonts.h"

#include <cstring>
#include <vector>

namespace {

class StaffSpecTest : public ScoreTest {
protected:
    // The services pointer may refer to an object on the stack of the test that registered it, and
    // the conversion state is global. Both are reset here, before the base class takes down the
    // document, so that no later test meets them.
    void TearDown() override {
        ResetUpgradeDriverState();
        RegisterSubsystem<ApplicationServices>(nullptr);
        ScoreTest::TearDown();
    }
};

// Compares the stored part byte for byte. The references cut off what a StaffSpec holds besides,
// such as its staff number and range, so a loaded record can equal one that was never loaded.
bool SameStored(const StaffSpecData& a, const StaffSpecData& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(StaffSpecTest, AStaffWithoutRecordHasTheDefaultTable) {
    StaffSpec spec;
    // A changed field shows that a failed load still overwrites the object, here with the default
    // table, rather than leaving the old values.
    spec.botLines = 3;
    EXPECT_FALSE(spec.LoadRecord(4));
    EXPECT_TRUE(SameStored(spec, StaffSpecData()));
    EXPECT_EQ(spec.botLines, 5);
    EXPECT_EQ(spec.lineSpace, 1536);
    EXPECT_EQ(spec.dwWholeRest[0], -4);
    EXPECT_EQ(spec.halfOtherRest[1], -4);
    EXPECT_EQ(spec.repeatDotsOff[0], -5);
    EXPECT_EQ(spec.repeatDotsOff[1], -3);
    EXPECT_EQ(spec.altFlag, 0xE700);
    EXPECT_EQ(spec.altFlag2, 31);
    EXPECT_EQ(spec.moreFlags, 0x241F);
    UuidBytes expected{};
    ASSERT_TRUE(ParseUuid("54422b22-4627-4100-abbf-064eedc15fe3", expected));
    EXPECT_EQ(spec.instUuid, expected);
    // The bytes follow the order of the text, beginning with 0x54 and ending with 0xE3, without
    // swapping the first groups as some layouts do.
    EXPECT_EQ(spec.instUuid[0], 0x54);
    EXPECT_EQ(spec.instUuid[15], 0xE3);
}

TEST_F(StaffSpecTest, NewRecordsTakeTheDocumentsDefaultClef) {
    // The document option as read, and the clef a new record gets: values outside the clef table give treble.
    const std::pair<int16_t, uint8_t> cases[] = {{0, 0}, {3, 3}, {17, 17}, {18, 0}, {-1, 0}, {300, 0}};
    // The valid range is 0 to 17. The check is made on the signed 16-bit option before it is
    // narrowed to the byte of the record. Construction, a failed load, Reset and OfKind must all
    // agree on the result.
    for (auto [option, clef] : cases) {
        GetDocOptions().defaultClef = option;
        StaffSpec fresh;
        EXPECT_EQ(fresh.clefs[0], clef) << option;
        // Just the first clef comes from the option; the second stays 0.
        EXPECT_EQ(fresh.clefs[1], 0) << option;
        StaffSpec missing;
        missing.clefs[0] = 9;
        EXPECT_FALSE(missing.LoadRecord(4));
        EXPECT_EQ(missing.clefs[0], clef) << option;
        StaffSpec reset;
        reset.clefs[0] = 9;
        reset.Reset(0);
        EXPECT_EQ(reset.clefs[0], clef) << option;
        EXPECT_EQ(StaffSpec::OfKind(2).clefs[0], clef) << option;
    }
    // A stored record keeps its own clef.
    GetDocOptions().defaultClef = 3;
    // The option says 3 and the record 2, so a load that applied the option to existing records
    // would show up here.
    StaffSpec stored;
    stored.clefs[0] = 2;
    ASSERT_TRUE(stored.Save(5));
    EXPECT_EQ(StaffSpec(5).clefs[0], 2);
}

// A transposing staff shows its written notes while the document shows transposed pitches; the word's clef bit
// alone gives it its transposed clef then, and transposes nothing.
TEST_F(StaffSpecTest, ATransposingStaffShowsItsTranspositionAndItsClefOnlyWhileTheDocumentShowsTransposedPitches) {
    // The bit 0x8000 is the clef bit: alone it fixes the clef without transposing, and with 0x0003
    // it does both. The word 0x2100 has no key shift in its low six bits but still counts as a
    // transposition, so the test must look at more than the key.
    struct Case {
        bool transposedDisplay;
        uint16_t transposition;
        bool shows, fixedClef;
    };
    const Case cases[] = {{true, 0x8000, false, true},   {true, 0x8003, true, true},    {true, 0x0003, true, false},
                          {true, 0x2100, true, false},   {false, 0x8003, false, false}, {false, 0x0003, false, false},
                          {false, 0x0000, false, false}, {true, 0x0000, false, false}};
    for (const Case& c : cases) {
        GetDocOptions().viewState.flag = c.transposedDisplay;
        StaffSpec spec;
        spec.transposition = c.transposition;
        EXPECT_EQ(spec.ShowsTransposition(), c.shows) << c.transposedDisplay << " " << c.transposition;
        EXPECT_EQ(spec.UsesFixedClef(), c.fixedClef) << c.transposedDisplay << " " << c.transposition;
    }
}

TEST_F(StaffSpecTest, TheStaffAndTheKeyReadOneTransposedDisplaySettingThatTheDocumentKeeps) {
    StaffSpec spec;
    spec.transposition = 0x8042;
    for (bool on : {false, true, false}) {
        SetDisplayTransposed(on);
        EXPECT_EQ(IsDisplayTransposed(), on);
        EXPECT_EQ(spec.ShowsTransposition(), on);
        // Reading the options again from the document shows that the setter stored the value and
        // did not just change it in memory. The loop ends with false to cover turning it off after
        // it was on.
        LoadDocumentOptions();
        EXPECT_EQ(IsDisplayTransposed(), on) << "read back from the document";
        EXPECT_EQ(spec.ShowsTransposition(), on);
    }
}

// Stores a fretted instrument whose header names count strings and whose strings are tuned from 40 up in fourths.
void StoreFretInstrument(int16_t id, int16_t count) {
    // Ten incidents of twelve bytes: the string count stands at byte 6 and the strings begin at
    // byte 60, two bytes each. At most 24 are written, ending at byte 107, so the count 30 is
    // stored without writing past the array.
    unsigned char bytes[12 * 10] = {};
    std::memcpy(bytes + 6, &count, sizeof count);
    for (int i = 0; i < count && i < 24; ++i)
        bytes[60 + 2 * i] = static_cast<unsigned char>(40 + 5 * i);
    ASSERT_TRUE(SaveOtherIncis(OtherTag::FretInstrument, static_cast<uint16_t>(id), 0, 10, bytes));
}

TEST_F(StaffSpecTest, ATablatureStaffTakesItsLinesAndRepeatDotsFromItsFrettedInstrument) {
    StoreFretInstrument(1, 5);
    StoreFretInstrument(2, 4);
    StoreFretInstrument(3, 30); // damaged: more strings than an instrument can have
    struct Case {
        int16_t instrument;
        int16_t lines;
        int8_t lower, upper;
    };
    // Instrument 0, the damaged one and the missing number 9 all fall back to six strings. The
    // repeat dots follow the line count: -7 and -3 for six lines, -5 and -3 for five, -5 and -1
    // for four.
    const Case cases[] = {{0, 6, -7, -3}, {1, 5, -5, -3}, {2, 4, -5, -1}, {3, 6, -7, -3}, {9, 6, -7, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        StaffSpec spec;
        spec.fretInstID = c.instrument;
        // A transposition and a custom line are set first, so that the checks after the call show
        // them being removed.
        spec.transposition = 0x8003;
        spec.topLines = 1; // custom lines go
        spec.SetupTablature(false);
        EXPECT_EQ(spec.GetLineCount(), c.lines);
        EXPECT_FALSE(spec.HasCustomLines());
        EXPECT_EQ(spec.repeatDotsOff[0], c.lower);
        EXPECT_EQ(spec.repeatDotsOff[1], c.upper);
        EXPECT_EQ(spec.clefs[0], 16);
        EXPECT_EQ(spec.transposition, 0);
        // The default 0xE700 gains the bit 0x1000, and the other bits are kept.
        EXPECT_EQ(spec.altFlag, 0xF700);
        EXPECT_EQ(spec.GetStemDirection(), 2);
        EXPECT_EQ(spec.lineSpace, 2304);
        EXPECT_EQ(spec.vertStemEndOffDown, -7360);
        EXPECT_EQ(spec.instflag & 0x0038, 0x0030) << "the capo stands at a fret";
        EXPECT_TRUE(spec.flag & 0x0100);
    }
    // Strings are numbered from 1, so string 5 is tuned to 40 + 5 * 4 = 60. A string beyond the
    // count gives -1. Instrument 0 needs no stored record and has its own tuning.
    EXPECT_EQ(FretInst(1).GetOpenKey(5), 60);
    EXPECT_EQ(FretInst(1).GetOpenKey(6), -1);
    EXPECT_EQ(FretInst(0).GetOpenKey(1), 64);
}

TEST_F(StaffSpecTest, ATablatureStaffFromAnInstrumentKeepsItsClefAndSpacesItsWideFont) {
    StaffSpec spec;
    spec.clefs[0] = 3;
    spec.capoLowFret = 0x0203;
    spec.moreFlags = static_cast<uint16_t>(spec.moreFlags | 0x0010 | 0x0800 | 0x0200);
    // The font is stored together with its flag, because without the flag the staff would not use
    // it and the line space would not follow it.
    spec.flag |= StaffFlag::OwnFont;
    spec.SetStoredFont({FontNameToNum("BopfaceText", 0), 10, 0});
    // With true the clef 3 is kept instead of becoming 16. The capo is cleared in both its places,
    // the fret word and the bit 0x0008.
    spec.SetupTablature(true);
    EXPECT_EQ(spec.clefs[0], 3);
    EXPECT_EQ(spec.capoLowFret, 0);
    // The mask picks three bits: 0x0800, set above, is cleared, while 0x2000 and 0x0001 from the
    // default stay.
    EXPECT_EQ(spec.moreFlags & 0x2801, 0x2001);
    EXPECT_FALSE(spec.instflag & 0x0008);
    // This is 44 * 64, against 36 * 64 for a tablature staff without the wide font. The stem and
    // number offsets grow with it.
    EXPECT_EQ(spec.lineSpace, 2816);
    EXPECT_EQ(spec.vertStemStartOffUp, 1792);
    EXPECT_EQ(spec.vertTabNumOff, -896);
}

TEST_F(StaffSpecTest, TheRecordRoundTripsAsNinetySixBytes) {
    StaffSpec spec;
    spec.topBarlineOffset = 12;
    spec.lineSpace = 1664;
    spec.fullName = 7;
    spec.SetHideMode(kHideAlways);
    spec.instUuid[3] = 0x99;
    ASSERT_TRUE(spec.Save(3));
    // Eight incidents of twelve bytes make the 96 bytes.
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, 3), 8);
    StaffSpec loaded(int16_t(3));
    EXPECT_TRUE(SameStored(loaded, spec));
    // The staff number is not among the stored bytes; the load sets it from the number asked for.
    EXPECT_EQ(loaded.staffID, 3);
    EXPECT_EQ(loaded.GetHideMode(), kHideAlways);
    EXPECT_TRUE(StaffSpec::Exists(3));
    EXPECT_FALSE(StaffSpec::Exists(4));
}

// 72 and 84 bytes are the layouts of old documents, taken only while such a document is converted, until the 2012
// conversion writes the records anew (steps before it may have raised the data version).
TEST_F(StaffSpecTest, OlderRecordsLoadOnlyWhileAnOldDocumentIsConverted) {
    struct Case {
        int bytes;
        bool converting;
        uint32_t version;
        bool loads;
    } cases[] = {{kOldStaffSpecBytes, false, kCurrentLayoutVersion, false},
                 {kOldStaffSpecBytes, true, 0x0F000216, true},
                 {kOldStaffSpecBytes, true, 0x1100023F, true},
                 {kOldStaffSpecBytes, true, kStaffSpec2012DataVersion, false},
                 {kStaffSpec2010Bytes, false, kCurrentLayoutVersion, false},
                 {kStaffSpec2010Bytes, true, 0x10000209, true},
                 {kStaffSpec2010Bytes, true, kStaffSpec2012DataVersion, false}};
    for (const Case& c : cases) {
        // A current record is cut to the length of the old layout when saved. The fields beyond
        // that length therefore have values in memory but not in the store.
        StaffSpecData old;
        old.botLines = 1;
        old.altFlag2 = 9;
        old.autoNum = 0x1234;
        // The load tells the layouts apart by length, so incidents left from an earlier case must
        // not add to it.
        DeleteOtherIncis(OtherTag::StaffSpec, 2, 0, kInciToEnd);
        SaveOtherMultiInci(OtherTag::StaffSpec, 2, 0, &old, c.bytes);
        UpgradeDriverState::converting = c.converting;
        UpgradeDriverState::dataVersion = c.version;
        StaffSpec spec;
        EXPECT_EQ(spec.LoadRecord(2), c.loads) << c.bytes << " " << c.version;
        EXPECT_EQ(spec.botLines, c.loads ? 1 : 5);
        // The 84-byte layout held altFlag2 and the numbering word, the 72-byte one neither.
        EXPECT_EQ(spec.altFlag2, !c.loads ? 31 : c.bytes == kStaffSpec2010Bytes ? 9 : 0);
        EXPECT_EQ(spec.autoNum, c.loads && c.bytes == kStaffSpec2010Bytes ? 0x1234 : 0);
        // An old record has no identifier, and it is read as all zeros rather than as the default
        // one. A refused record gets the full default table, identifier included.
        EXPECT_EQ(spec.instUuid, c.loads ? UuidBytes{} : DefaultInstrumentUuid());
    }
}

TEST_F(StaffSpecTest, LoadingAtNoPointTakesTheStoredRecordWithoutStyles) {
    ScoreBuilder().Measures(2).Staff(1);
    StaffSpec stored;
    // The flag claims that there are styles, so the zero count below shows that measure 0 skips
    // them, not that there were none to look for.
    stored.flag |= StaffFlag::HasStyles;
    stored.Save(1);
    StaffSpec spec;
    EXPECT_TRUE(spec.LoadAtPoint(1, {0, 0}, kStaffSpecRecordVersion));
    EXPECT_TRUE(spec.range.IsEmpty());
    EXPECT_EQ(spec.stylesApplied, 0);
    EXPECT_EQ(spec.staffID, 1);
    // The attached records are given their tag and staff number by the load.
    EXPECT_EQ(spec.playSpec.tag, OtherTag::PlaySpec);
    EXPECT_EQ(spec.playSpec.cmper, 1);
    EXPECT_EQ(spec.drumStaff.tag, OtherTag::DrumStaff);
    // A staff without a record fails at a real point too.
    EXPECT_FALSE(StaffSpec().LoadAtPoint(9, {1, 0}, kStaffSpecRecordVersion));
}

TEST_F(StaffSpecTest, AStaffWithoutStylesHoldsOverTheWholePiece) {
    ScoreBuilder().Measures(2).Staff(1);
    // With no style to limit it, the state is valid for the whole piece. Nothing lies before or
    // after that range, so both steps answer false.
    StaffSpec spec(1, MeasPoint{2, 0});
    EXPECT_TRUE(spec.range == MeasPointRange::WholePiece());
    EXPECT_FALSE(spec.LoadAfterRange());
    EXPECT_FALSE(spec.LoadBeforeRange());
}

TEST_F(StaffSpecTest, ConstructionFromAnInstrumentUseEntryFollowsItsKind) {
    StaffSpec stored;
    stored.botLines = 1;
    stored.Save(5);
    INSTUSED entry;
    entry.inst = 5;
    // An entry of the default kind loads the staff it names. A special entry builds its own record
    // instead and does not read the stored one, although the number is still 5. A kind that is
    // neither gives the default table.
    EXPECT_EQ(StaffSpec(entry).botLines, 1);
    entry.kind = kIUSpecialStaff;
    StaffSpec special(entry);
    EXPECT_TRUE(special.IsSpecial());
    EXPECT_EQ(special.instflag & StaffInstFlag::SpecialStaff, StaffInstFlag::SpecialStaff);
    EXPECT_TRUE(special.HasCustomLines());
    // Lines at indexes -4 and +8: mask bits 7 and 19.
    EXPECT_EQ(special.GetCustomLineMask(), (1u << 7) | (1u << 19));
    EXPECT_EQ(special.GetLineCount(), 2);
    entry.kind = 2;
    EXPECT_TRUE(SameStored(StaffSpec(entry), StaffSpecData()));
}

TEST_F(StaffSpecTest, ResetKeepsTheNumberingStyleAndReservedBytes) {
    StaffSpec spec;
    // The cast is needed because 0x8003 does not fit a signed 16-bit field as a positive number.
    // The high bit must survive Reset with the rest of the word.
    spec.autoNum = static_cast<int16_t>(0x8003);
    spec.reserved[2] = 7;
    spec.botLines = 2;
    spec.flag = StaffFlag::Special | StaffFlag::OwnFont;
    spec.Reset(0);
    EXPECT_EQ(spec.autoNum, static_cast<int16_t>(0x8003));
    EXPECT_EQ(spec.reserved[2], 7);
    EXPECT_EQ(spec.botLines, 5);
    EXPECT_EQ(spec.flag, 0);
}

TEST_F(StaffSpecTest, DeletingRefusesTheBeatStaffAndTakesTheNameBlocks) {
    // The beat staff is refused with or without a stored record, so both states are tried. The
    // second refusal must also leave the record in place.
    EXPECT_FALSE(StaffSpec::Delete(kBeatStaff));
    StaffSpec beat;
    beat.Save(kBeatStaff);
    EXPECT_FALSE(StaffSpec::Delete(kBeatStaff));
    EXPECT_TRUE(StaffSpec::Exists(kBeatStaff));

    // Saving under 0 lets the store choose the numbers. The staff refers to these blocks by
    // number, so they have to be read from the record before it is deleted.
    uint16_t full = TextBlockDef().Save(0), abbreviated = TextBlockDef().Save(0);
    ASSERT_NE(full, 0);
    StaffSpec spec;
    spec.fullName = static_cast<int16_t>(full);
    spec.abbrvName = static_cast<int16_t>(abbreviated);
    spec.Save(3);
    int16_t words[6] = {1, 2, 3};
    SaveOtherInci(OtherTag::DrumStaff, 3, 0, words);
    SaveOtherInci(OtherTag::StaffFullNamePos, 3, 0, words);
    // The same kind of record for another staff shows that the deletion is limited to the number
    // 3.
    SaveOtherInci(OtherTag::DrumStaff, 4, 0, words);
    EXPECT_TRUE(StaffSpec::DeleteWithAttachments(3));
    EXPECT_FALSE(StaffSpec::Exists(3));
    EXPECT_FALSE(TextBlockDef().Load(full));
    EXPECT_FALSE(TextBlockDef().Load(abbreviated));
    EXPECT_FALSE(OtherInciExists(OtherTag::DrumStaff, 3, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::StaffFullNamePos, 3, 0));
    EXPECT_TRUE(OtherInciExists(OtherTag::DrumStaff, 4, 0));
}

TEST_F(StaffSpecTest, IterationStepsOverStavesWithRecords) {
    for (int16_t staff : {2, 5, 32000})
        StaffSpec().Save(staff);
    std::vector<int16_t> forward, backward;
    // Each call moves the number on in place and answers false at the end, which is why the loop
    // has no step of its own. The start value is not visited itself: 0 lies before the first
    // staff, and the beat staff lies after the last.
    for (int16_t n = 0; StaffSpec::GetNextStaff(n);)
        forward.push_back(n);
    for (int16_t n = kBeatStaff; StaffSpec::GetPreviousStaff(n);)
        backward.push_back(n);
    EXPECT_EQ(forward, (std::vector<int16_t>{2, 5, 32000}));
    EXPECT_EQ(backward, (std::vector<int16_t>{32000, 5, 2}));
    // The first argument chooses the special numbers or the ordinary ones. With 32000 taken, the
    // search goes down to 31999. Among the ordinary ones it goes up from the second argument: 2 is
    // taken and gives 3, while 1 is free and is returned itself.
    EXPECT_EQ(StaffSpec::GetFreeSpecialStaff(1, 0), 31999);
    EXPECT_EQ(StaffSpec::GetFreeSpecialStaff(0, 2), 3);
    EXPECT_EQ(StaffSpec::GetFreeSpecialStaff(0, 1), 1);
}

// Replaces the application's services so that a test can choose the view; mode 0 is page view in
// the table that uses it.
struct ViewMode : ApplicationServices {
    int32_t mode = 0;
    int32_t GetCurrentViewMode() override { return mode; }
};

TEST_F(StaffSpecTest, HideModesDependOnTheViewAndThePart) {
    ScoreBuilder().Parts(1);
    ViewMode view;
    RegisterSubsystem<ApplicationServices>(&view);
    struct Case {
        int mode;
        int32_t view;
        uint16_t part;
        bool hidden;
        bool pageViewOnly;
    } cases[] = {
        {kHideNever, 0, 0, false, false},           {kHideInScorePageView, 0, 0, true, true},
        {kHideInScorePageView, 0, 1, false, false}, {kHideInScorePageView, 1, 0, false, true},
        {kHideInPageView, 0, 1, true, true},        {kHideInPageView, 1, 1, false, true},
        {kHideAlways, 1, 1, true, false},
    };
    // Whether a staff is hidden depends on mode, view and part, but IsPageViewOnlyHidden leaves
    // out the view: it answers true for the same mode and part in view 1, where the staff is
    // shown. The mode that always hides is not a page view one, so it gives false.
    for (const Case& c : cases) {
        view.mode = c.view;
        SetCurrentPart(c.part, false);
        StaffSpec spec;
        spec.SetHideMode(c.mode);
        EXPECT_EQ(spec.GetHideMode(), c.mode);
        EXPECT_EQ(spec.IsHidden(), c.hidden) << c.mode << " " << c.view << " " << c.part;
        EXPECT_EQ(spec.IsPageViewOnlyHidden(), c.pageViewOnly) << c.mode << " " << c.part;
    }
    SetCurrentPart(0, false);
}

TEST_F(StaffSpecTest, TheOldHiddenBitBecomesHideModeFour) {
    StaffSpec spec;
    // Old records hid a staff by this bit of instflag. The upgrade turns it into the mode, clears
    // it, and answers whether it changed anything.
    spec.instflag = StaffInstFlag::NoStaffLines;
    EXPECT_TRUE(spec.UpgradeHideFlag());
    EXPECT_EQ(spec.GetHideMode(), kHideAlways);
    EXPECT_EQ(spec.instflag, 0);
    spec.HideModeToOldBit();
    EXPECT_EQ(spec.instflag, StaffInstFlag::NoStaffLines);
    // The old bit is now clear while the mode still says always. The upgrade goes by the bit, so
    // it changes the mode to never. A second call finds the two in agreement and answers false.
    spec.ClearOldHideBit();
    EXPECT_TRUE(spec.UpgradeHideFlag());
    EXPECT_EQ(spec.GetHideMode(), kHideNever);
    EXPECT_FALSE(spec.UpgradeHideFlag());
}

// A staff system of each part that lacks staff 2.
void SystemWithoutStaffTwo() {
    ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3);
    StaffSystemSpec system;
    system.mestart = 1;
    // The end measure is exclusive, so the system holds measure 1 alone.
    system.mend = 2;
    ASSERT_TRUE(system.Save(1));
    IULIST list(1);
    // The list has to hold all three staves first, since RemoveAt counts from 0 and index 1 is
    // staff 2 only then.
    ASSERT_EQ(list.GetSize(), 3);
    list.RemoveAt(1);
    list.Save();
}

bool SystemHasStaffTwo(uint16_t part) {
    // Each part has its own system list, so the part is switched before the list is read. The
    // score is made current again before returning, which lets callers assume it.
    SetCurrentPart(part, false);
    bool has = IULIST(1).FindStaff(2, -1) != 0;
    SetCurrentPart(0, false);
    return has;
}

TEST_F(StaffSpecTest, ChangingTheHideModeRestoresTheStaffInThePartsWhereItShowsAgain) {
    struct Case {
        int from;
        int to;
        bool inScore;
        bool inPart;
    } cases[] = {
        {kHideInPageView, kHideInScorePageView, false, true},
        {kHideInPageView, kHideNever, true, true},
        {kHideInScorePageView, kHideNever, true, false},
        {kHideInScorePageView, kHideInPageView, false, false},
        {kHideAlways, kHideNever, false, false},
    };
    for (const Case& c : cases) {
        // Set-up and tear-down are called by hand so that each case begins with a fresh document.
        // Otherwise a staff restored in one case would still be there in the next.
        SetUp();
        ScoreBuilder().Parts(1);
        for (uint16_t part : {uint16_t(1), uint16_t(0)}) {
            SetCurrentPart(part, false);
            SystemWithoutStaffTwo();
        }
        SetCurrentPart(0, false);
        StaffSpec spec(int16_t(2));
        spec.SetHideMode(c.from);
        // The first save makes the old mode the stored one. The second can then compare it with
        // the new mode and put the staff back where it was hidden before and shows now. A staff
        // that was always hidden is not put back anywhere.
        spec.Save(2);
        spec.SetHideMode(c.to);
        spec.Save(2);
        EXPECT_EQ(SystemHasStaffTwo(0), c.inScore) << c.from << " to " << c.to;
        EXPECT_EQ(SystemHasStaffTwo(1), c.inPart) << c.from << " to " << c.to;
        EXPECT_EQ(IULIST(1).GetSize(), c.inScore ? 3 : 2);
        // A restored staff must return to its old place between staves 1 and 3, not to the end of
        // the list.
        if (c.inScore) {
            EXPECT_EQ(IULIST(1)[1].inst, 2);
        }
        TearDown();
    }
}

TEST_F(StaffSpecTest, AccessorsReadTheirFields) {
    StaffSpec spec;
    spec.dwWholeRest[0] = -1;
    spec.dwWholeRest[1] = -2;
    spec.halfOtherRest[0] = -3;
    spec.halfOtherRest[1] = -6;
    // Durations are matched by range: BREVE and DWHOLE share the first offset, and 6000 takes that
    // of WHOLE. Whatever is shorter than HALF, down to 0, uses the last one.
    const std::pair<int32_t, int16_t> rests[] = {{BREVE, -1}, {DWHOLE, -1},  {WHOLE, -2}, {6000, -2},
                                                 {HALF, -3},  {QUARTER, -6}, {0, -6}};
    for (auto [duration, offset] : rests)
        EXPECT_EQ(spec.GetRestOffset(duration), offset) << duration;
    for (int direction : {1, 2, 3}) {
        spec.SetStemDirection(direction);
        EXPECT_EQ(spec.GetStemDirection(), direction);
    }
    // A direction outside 1 to 3 leaves the field empty instead of spilling into the neighbouring
    // bits.
    spec.SetStemDirection(7);
    EXPECT_EQ(spec.moreFlags & StaffMoreFlag::StemDirectionMask, 0);
    spec.SetSpecial(1);
    EXPECT_TRUE(spec.IsSpecial());
    // Not every nonzero value means special: 2 turns the flag off again.
    spec.SetSpecial(2);
    EXPECT_FALSE(spec.IsSpecial());
    // 1600 is 25 MVPU, made 26: steps of 13 MVPU.
    spec.lineSpace = 1600;
    spec.stemReversal = -4;
    EXPECT_EQ(spec.GetStepSize(), 832);
    // The reversal counts in steps from the given position: 4 * 832 = 3328 below 1000, which is
    // -2328.
    EXPECT_EQ(spec.GetStemReversalPos(1000), 1000 - 4 * 832);
    EXPECT_TRUE(spec.SetInstrumentUuid("{00112233-4455-6677-8899-aabbccddeeff}"));
    EXPECT_EQ(spec.GetInstrumentUuid()[9], 0x99);
    // The last group is one digit short, and the text is refused.
    EXPECT_FALSE(spec.SetInstrumentUuid("{00112233-4455-6677-8899-aabbccddeef}"));
    spec.ClearInstrumentUuid();
    EXPECT_EQ(spec.GetInstrumentUuid(), UuidBytes{});
}

TEST_F(StaffSpecTest, TheKeyShiftIsTheSignedLowSixBitsOfTheTransposition) {
    const std::pair<uint16_t, int> cases[] = {{0x0000, 0},  {0x0002, 2}, {0x001F, 31}, {0x0020, -32}, {0x003E, -2},
                                              {0x003F, -1}, {0xFFC3, 3}, {0x8041, 1},  {0x0FFD, -3}};
    StaffSpec spec;
    // Six bits run from -32 to 31. The word 0x0FFD has 0x3D = 61 in them, which is 61 - 64 = -3.
    // The bits above are ignored, so 0x8041 gives 1.
    for (auto [word, shift] : cases) {
        spec.transposition = word;
        EXPECT_EQ(spec.GetTransposeKeyShift(), shift) << std::hex << word;
    }
}

TEST_F(StaffSpecTest, TheNotationFontFollowsTheNotationStyle) {
    SetDefaultFont(24, 1, 24, 0);
    SetDefaultFont(28, 2, 20, 0);
    SetDefaultFont(13, 3, 10, 1);
    StaffSpec spec;
    spec.mfont = 9;
    // The size stands in the high byte and the effects in the low one, so this word is size 18
    // with effects 2.
    spec.sizeEfx = (18 << 8) | 2;
    struct Case {
        uint16_t flag;
        int16_t notation;
        int16_t own;
    } cases[] = {{0, 1, 1},
                 {StaffFlag::Percussion, 2, 1},
                 {StaffFlag::Tablature, 3, 9},
                 {StaffFlag::Percussion | StaffFlag::Tablature, 2, 1},
                 {StaffFlag::OwnFont, 9, 9}};
    // The own font comes first, then percussion, then tablature, so a staff with both kinds set
    // uses the percussion font. GetOwnFont answers the stored font for tablature even without the
    // flag, but the default music font for percussion.
    for (const Case& c : cases) {
        spec.flag = c.flag;
        EXPECT_EQ(spec.GetNotationFont().font, c.notation) << c.flag;
        EXPECT_EQ(spec.GetOwnFont().font, c.own) << c.flag;
    }
    spec.flag = StaffFlag::OwnFont;
    EXPECT_EQ(spec.GetNotationFont(), (MENSORFONT{9, 18, 2}));
}

TEST_F(StaffSpecTest, UpgradingTheOwnFontFlagOfPercussionAndTablatureStaves) {
    SetDefaultFont(0, 4, 24, 0);
    SetDefaultFont(28, 2, 20, 0);
    SetDefaultFont(13, 3, 10, 1);
    StaffSpec percussion;
    percussion.flag = StaffFlag::Percussion;
    // The flag is set when the stored font differs from the default of its kind. A fresh record's
    // font resolves to default 0, which is {4, 24, 0} and not the percussion default {2, 20, 0},
    // so it becomes the staff's own.
    percussion.UpgradeOwnFontFlag();
    EXPECT_EQ(percussion.GetNotationFont(), (MENSORFONT{4, 24, 0}));
    percussion.mfont = 2;
    percussion.sizeEfx = 20 << 8;
    // Now the stored font equals the percussion default and the flag goes away. From here on the
    // staff follows that default if it changes.
    percussion.UpgradeOwnFontFlag();
    EXPECT_FALSE(percussion.flag & StaffFlag::OwnFont);
    StaffSpec tablature;
    tablature.flag = StaffFlag::Tablature | StaffFlag::OwnFont;
    tablature.mfont = 3;
    tablature.sizeEfx = (10 << 8) | 1;
    tablature.UpgradeOwnFontFlag();
    EXPECT_FALSE(tablature.flag & StaffFlag::OwnFont);
    // Changing the font number alone is enough to differ from the tablature default and bring the
    // flag back.
    tablature.mfont = 5;
    tablature.UpgradeOwnFontFlag();
    EXPECT_TRUE(tablature.flag & StaffFlag::OwnFont);
}

TEST_F(StaffSpecTest, AListHoldsOneStaffRecordPerSlot) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2);
    StaffSpec second;
    second.botLines = 1;
    second.Save(2);
    INSTUSED special;
    special.inst = 31000;
    special.kind = kIUSpecialStaff;
    // The entry is added through a temporary list, so the append itself has to reach the store;
    // Build reads the list from there.
    IULIST(kScoreIUList).AppendStaff(special);
    StaffSpecList list;
    ASSERT_TRUE(list.Build(kScoreIUList, {1, 0}));
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].staffID, 1);
    EXPECT_EQ(list[1].botLines, 1);
    // The special staff takes up a slot like the others, but it has no staff number and no plain
    // line count.
    EXPECT_EQ(list[2].staffID, 0);
    EXPECT_EQ(list[2].botLines, 0);
    list.ResolveAll({1, 0});
    EXPECT_TRUE(list[1].range == MeasPointRange::WholePiece());
}

TEST_F(StaffSpecTest, TheCurrentStaffBaselineAnswersThePreviousValue) {
    // The setter returns the value it replaces, so a caller can put it back afterwards. The first
    // check relies on the baseline still being 0 at this point.
    EXPECT_EQ(SetCurrentStaffBaseline(-120), 0);
    EXPECT_EQ(SetCurrentStaffBaseline(40), -120);
    EXPECT_EQ(GetCurrentStaffBaseline(), 40);
}

TEST_F(StaffSpecTest, TheStoreVersionIsKeptForTheTag) {
    // The version is set and read without a record, so it applies to the stored staff records as a
    // whole and not to a single staff.
    StaffSpec::SetStoreVersion(kStaffStoreVersion);
    EXPECT_EQ(StaffSpec::GetStoreVersion(), kStaffStoreVersion);
}

} // namespace
