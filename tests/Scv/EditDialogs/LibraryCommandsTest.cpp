// The library commands: Save Library writes the kinds of definitions the user checks to the chosen file, Load
// Library merges a library into the current document (percussion maps, articulations and text expressions it has
// already are not added twice, clef definitions replace the document's), and a file that is no library is reported
// and changes nothing.
#include "Scv/EditDialogs/LibraryCommands.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/MissingFontQuestion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/FileFaults.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/File/SubsystemStandIns.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace Kinds = LibraryKindsDialog;

class LibraryCommandsTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        DialogRobotTest<ScoreTest>::SetUp();
        // The fonts these tests name are theirs, not the system's: none is asked for unless a test says so.
        fontsOfTheTests.emplace(SubsystemStandIn<ApplicationServices>());
    }
    void TearDown() override {
        fontsOfTheTests.reset();
        DialogRobotTest<ScoreTest>::TearDown();
    }
    // The kinds dialog: the boxes it showed checked are kept; these boxes are checked, others cleared, then OK (or
    // Cancel).
    void AnswerKinds(std::vector<int> boxes, bool ok = true) {
        WindowCore::SetDialogRobot([this, boxes, ok](HWND dialog, int templateId) {
            if (templateId != Kinds::kTemplate)
                return;
            shownChecked.clear();
            for (int box = Kinds::kFirstBox; box <= Kinds::kLastBox; ++box)
                if (IsDlgItemChecked(dialog, box))
                    shownChecked.push_back(box);
            for (int box = Kinds::kFirstBox; box <= Kinds::kLastBox; ++box)
                CheckDlgButton(dialog, box, BST_UNCHECKED);
            for (int box : boxes)
                CheckDlgButton(dialog, box, BST_CHECKED);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, 0), 0);
        });
    }
    void SaveAs(const std::string& name, std::vector<int> boxes) {
        AnswerKinds(std::move(boxes));
        ui->AnswerFile(folder.WideFile(name));
        SaveLibraryFile(nullptr, 0);
    }
    void LoadFrom(const std::string& name) {
        ui->AnswerFile(folder.WideFile(name));
        ASSERT_TRUE(LoadLibraryCommand(nullptr)) << (ui->messages.empty() ? "" : WideToAnsi(ui->messages.back().text));
    }

    ScratchFolder folder;
    std::vector<int> shownChecked;
    std::optional<ScopedSubsystem<ApplicationServices>> fontsOfTheTests;
};

TEST_F(LibraryCommandsTest, SavedArticulationsLoadBackIntoTheDocument) {
    ASSERT_TRUE(CreateFontName(40, "Alpha"));
    ArticDef def;
    def.SetMainChar(0xE4A0);
    def.fontMain = 40;
    def.sizeMain = 24;
    def.flags = ArticDef::kOutsideStaff;
    ASSERT_TRUE(def.Save(1));
    AnswerKinds({Kinds::kArticulationsBox});
    ui->AnswerFile(folder.WideFile("marks.lib"));
    ui->AnswerFile(folder.WideFile("marks.lib"));
    SaveLibraryFile(nullptr, 0);
    ASSERT_EQ(ui->fileQuestions.size(), 1u);
    EXPECT_EQ(ui->fileQuestions[0].dialogKind, DialogKind::SaveLibrary);

    // Another accent first, so that the library's definition comes as the second.
    ArticDef other;
    other.SetMainChar(0x3E);
    ASSERT_TRUE(other.Save(1));
    ASSERT_TRUE(LoadLibraryCommand(nullptr));
    ASSERT_EQ(ui->fileQuestions.size(), 2u);
    EXPECT_EQ(ui->fileQuestions[1].dialogKind, DialogKind::OpenLibrary);
    EXPECT_TRUE(ui->messages.empty());
    const ArticDef loaded(2);
    EXPECT_EQ(loaded.MainChar(), 0xE4A0);
    EXPECT_EQ(loaded.fontMain, 40);
    EXPECT_EQ(loaded.sizeMain, 24);
    EXPECT_EQ(loaded.flags, ArticDef::kOutsideStaff);
    EXPECT_FALSE(ArticDefExists(3));
    // A second load finds the definition there: its copy merges into it.
    ui->AnswerFile(folder.WideFile("marks.lib"));
    ASSERT_TRUE(LoadLibraryCommand(nullptr));
    EXPECT_FALSE(ArticDefExists(3));
    EXPECT_EQ(ArticDef(1).MainChar(), 0x3E);
}

// The text of a text block.
std::string BlockText(uint16_t number) {
    int16_t block[13] = {};
    LoadOtherWords(OtherTag::TextBlock, number, block, 13);
    const char* text = GetTextBytes(static_cast<uint16_t>(block[12]), static_cast<uint16_t>(block[0]));
    return text ? text : "";
}

// The text a text expression definition shows: its text block's text.
std::string DefinitionText(uint16_t number) {
    int16_t definition[17] = {};
    LoadOtherWords(OtherTag::TextExprDef, number, definition, 17);
    return BlockText(static_cast<uint16_t>(definition[0]));
}

// Text expressions saved from one document load into another; a second load finds them there and adds none.
TEST_F(LibraryCommandsTest, SavedExpressionsLoadIntoAnotherDocumentOnce) {
    ASSERT_GT(AddTextExpression(u"mf"), 0);
    ASSERT_GT(AddTextExpression(u"pp"), 0);
    const std::string mf = DefinitionText(1), pp = DefinitionText(2);
    ASSERT_FALSE(mf.empty());
    SaveAs("dynamics.lib", {Kinds::kTextExpressionsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    ASSERT_EQ(NextFreeExprDef(OtherTag::TextExprDef), 1);
    for (int load = 0; load < 2; ++load) {
        ui->AnswerFile(folder.WideFile("dynamics.lib"));
        ASSERT_TRUE(LoadLibraryCommand(nullptr));
        EXPECT_EQ(NextFreeExprDef(OtherTag::TextExprDef), 3) << "load " << load;
        EXPECT_EQ(DefinitionText(1), mf);
        EXPECT_EQ(DefinitionText(2), pp);
    }
    EXPECT_TRUE(ui->messages.empty());
}

// A file that is no library, and a library cut inside its articulation section.
TEST_F(LibraryCommandsTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    ArticDef def;
    def.SetMainChar(0x41);
    ASSERT_TRUE(def.Save(1));
    SaveAs("whole.lib", {Kinds::kArticulationsBox});
    const std::string whole = folder.Read("whole.lib");
    ASSERT_GT(whole.size(), 8u);
    ASSERT_TRUE(DeleteArticDef(1));
    for (const std::string& bytes : {std::string(600, 'x'), whole.substr(0, whole.size() - 8)}) {
        folder.Write("bad.lib", bytes);
        ui->AnswerFile(folder.WideFile("bad.lib"));
        ui->messages.clear();
        EXPECT_FALSE(LoadLibraryCommand(nullptr));
        EXPECT_EQ(ui->messages.size(), 1u);
        EXPECT_FALSE(ArticDefExists(1));
    }
}

// A save that cannot be written leaves the library that had the name as it was, and nothing beside it.
TEST_F(LibraryCommandsTest, AFailedSaveLeavesTheLibraryThatHadTheName) {
    ArticDef def;
    def.SetMainChar(0x41);
    ASSERT_TRUE(def.Save(1));
    folder.Write("marks.lib", "the earlier library");
    MENSORFILE file(folder.WideFile("marks.lib").c_str());
    {
        FileFaults faults({{FileOperation::Write, 0, ENOSPC}});
        EXPECT_NE(SaveDocumentLibrary(file, {LibraryKind::Articulations}), 0);
    }
    EXPECT_EQ(folder.Read("marks.lib"), "the earlier library");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    ASSERT_EQ(SaveDocumentLibrary(file, {LibraryKind::Articulations}), 0);
    EXPECT_NE(folder.Read("marks.lib"), "the earlier library");
}

// The choice starts from the boxes confirmed last (the Document Options sheet's from the document options alone);
// Cancel, or OK with no box checked, writes nothing.
TEST_F(LibraryCommandsTest, TheChoiceOfKindsIsKeptAndGivesTheSectionsInOrder) {
    std::vector<int16_t> kinds;
    AnswerKinds({Kinds::kPercussionMapsBox, Kinds::kClefDefinitionsBox, Kinds::kTextExpressionsBox});
    ASSERT_TRUE(ChooseLibraryKinds(nullptr, 0, kinds));
    EXPECT_TRUE(shownChecked.empty());
    EXPECT_EQ(kinds, (std::vector<int16_t>{LibraryKind::ClefDefinitions, LibraryKind::TextExpressions,
                                           LibraryKind::PercussionMaps}))
        << "sections in the order of the boxes' ids";
    AnswerKinds({Kinds::kArticulationsBox});
    ASSERT_TRUE(ChooseLibraryKinds(nullptr, 0, kinds));
    EXPECT_EQ(shownChecked,
              (std::vector<int>{Kinds::kClefDefinitionsBox, Kinds::kTextExpressionsBox, Kinds::kPercussionMapsBox}));
    AnswerKinds({Kinds::kArticulationsBox});
    ASSERT_TRUE(ChooseLibraryKinds(nullptr, kDocumentOptionsLibraryPreset, kinds));
    EXPECT_EQ(shownChecked, (std::vector<int>{Kinds::kDocumentOptionsBox}));
    EXPECT_EQ(kinds, (std::vector<int16_t>{LibraryKind::Articulations}));
    AnswerKinds({Kinds::kClefDefinitionsBox, Kinds::kDocumentOptionsBox});
    ASSERT_TRUE(ChooseLibraryKinds(nullptr, 0, kinds));
    EXPECT_EQ(kinds, (std::vector<int16_t>{LibraryKind::DocumentOptions, LibraryKind::ClefDefinitions}));

    for (const bool ok : {false, true}) {
        AnswerKinds(ok ? std::vector<int>{} : std::vector<int>{Kinds::kArticulationsBox}, ok);
        ui->fileQuestions.clear();
        SaveLibraryFile(nullptr, 0);
        EXPECT_TRUE(ui->fileQuestions.empty()) << (ok ? "OK with no box" : "Cancel");
    }
}

PercussionNoteInfo MapNote(uint16_t type, int16_t position, uint32_t head) {
    PercussionNoteInfo entry;
    entry.noteType = type;
    entry.staffPosition = position;
    for (uint32_t& h : entry.noteheads)
        h = head;
    entry.noteheads[3] = 0x1D15F;
    return entry;
}

int CountLibraryPercussionMaps() {
    int count = 0;
    for (int16_t id = 0; GetNextPercussionMapId(id);)
        ++count;
    return count;
}

// Maps with notes come into another document under ids of its own; one it has already, by its notes, does not
// come twice, and a map without notes does not come at all.
TEST_F(LibraryCommandsTest, PercussionMapsLoadIntoAnotherDocumentOnce) {
    PercussionMap kit, hands, empty;
    kit.SetName(ScvUString("Kit"));
    kit.AddEntry(MapNote(35, -4, 0xE0A4));
    kit.AddEntry(MapNote(38, 2, 0xE0A9));
    kit.Save(1);
    hands.SetName(ScvUString("Hands"));
    hands.AddEntry(MapNote(60, 0, 0xE0B3));
    hands.Save(2);
    empty.SetName(ScvUString("Nothing yet"));
    empty.Save(3);
    SaveAs("maps.lib", {Kinds::kPercussionMapsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    PercussionMap own;
    own.SetName(ScvUString("My hands"));
    own.AddEntry(MapNote(60, 0, 0xE0B3));
    own.Save(1);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        LoadFrom("maps.lib");
        EXPECT_EQ(CountLibraryPercussionMaps(), 2) << "the hands are this document's map 1";
        PercussionMap loaded;
        loaded.Load(2);
        EXPECT_TRUE(loaded == kit);
        EXPECT_EQ(std::u16string(loaded.GetName().GetText()), u"Kit");
        PercussionNoteInfo second;
        ASSERT_TRUE(loaded.GetEntry(1, second));
        EXPECT_EQ(second.staffPosition, 2);
        EXPECT_EQ(second.noteheads[3], 0x1D15Fu);
    }
    EXPECT_TRUE(ui->messages.empty());
}

// After a load every map equal to an older one is folded into it, the staves that drew with it following, and the
// maps are numbered without gaps.
TEST_F(LibraryCommandsTest, ALoadFoldsEqualPercussionMapsAndTheirStavesFollow) {
    PercussionMap kit;
    kit.SetName(ScvUString("Kit"));
    kit.AddEntry(MapNote(35, -4, 0xE0A4));
    kit.Save(1);
    SaveAs("maps.lib", {Kinds::kPercussionMapsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    PercussionMap hands, sameHands;
    hands.SetName(ScvUString("Hands"));
    hands.AddEntry(MapNote(60, 0, 0xE0B3));
    hands.Save(1);
    sameHands = hands;
    sameHands.SetName(ScvUString("Hands again"));
    sameHands.Save(4);
    ASSERT_TRUE(SaveDrumStaffRec(false, 2, {4, {}}));
    LoadFrom("maps.lib");
    EXPECT_EQ(CountLibraryPercussionMaps(), 2);
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 1) << "the staff draws with the older equal map";
    PercussionMap loaded;
    loaded.Load(2);
    EXPECT_TRUE(loaded == kit) << "the library's map takes the first number after the document's";
}

// Staff styles come into another document under the first free ids, with their names, their fonts by name and
// the texts of the staff names they set (a name set without a text block is not set); the name positions they set
// are the source's records and stay behind, and so does a notehead setting without a table. Key formats other than
// major and minor come under the first free id of their kind (a whole key word from 0x4000 on), once: a second load
// finds them equal to those it brought.
TEST_F(LibraryCommandsTest, StaffStylesAndKeyFormatsLoadIntoAnotherDocument) {
    constexpr int16_t kFont = 20;
    constexpr uint16_t kSmallFormat = 5, kWordFormat = 0x4010;
    ASSERT_TRUE(CreateFontName(kFont, "Style Marks"));
    StaffStyle style;
    style.SetName(u"One line");
    style.mask1 = StyleMask1::Lines | StyleMask1::OwnFont;
    style.mask2 = StyleMask2::FullName | StyleMask2::AbbrvName | StyleMask2::FullNamePos;
    style.mask3 = StyleMask3::ShapeNotes;
    style.spec.botLines = 1;
    style.spec.mfont = kFont;
    style.spec.fullName = CreateStaffNameBlock(u"Solo", false);
    ASSERT_GT(style.spec.fullName, 0);
    const std::string solo = BlockText(static_cast<uint16_t>(style.spec.fullName));
    ASSERT_FALSE(solo.empty());
    ASSERT_TRUE(style.Save(1));
    for (const uint16_t id : {kSmallFormat, kWordFormat}) {
        const int16_t format[kOtherInciWords] = {31, static_cast<int16_t>(id & 0xFF)};
        ASSERT_GE(AppendOtherInci(OtherTag::KeyFormat, id, format), 0);
        KeySigAttrib attributes;
        attributes.aFontSym = kFont;
        ASSERT_GE(AppendOtherInci(OtherTag::KeySigAttrib, id, &attributes), 0);
        const int16_t octaves[kDetailInciWords] = {static_cast<int16_t>(id & 0xFF)};
        ASSERT_GE(AppendDetailInci(DetailTag::KeyClefOctavesSharp, id, 3, octaves), 0);
    }
    SaveAs("setups.lib", {Kinds::kKeyFormatsBox, Kinds::kStaffStylesBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    StaffStyle own;
    own.SetName(u"Three lines");
    own.mask1 = StyleMask1::Lines;
    own.spec.botLines = 3;
    ASSERT_TRUE(own.Save(1));
    const int16_t ownFormat[kOtherInciWords] = {12, 7};
    ASSERT_GE(AppendOtherInci(OtherTag::KeyFormat, 2, ownFormat), 0);
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        LoadFrom("setups.lib");
        EXPECT_EQ(ListUsedKeyFormatIds(), (std::vector<uint16_t>{2, 3, 0x4000}));
        const auto loadedStyle = static_cast<int16_t>(1 + load);
        ASSERT_TRUE(StaffStyle::Exists(loadedStyle));
        const StaffStyle loaded(loadedStyle);
        char16_t name[kStaffStyleNameLength + 1] = {};
        loaded.GetName(name, kStaffStyleNameLength + 1);
        EXPECT_EQ(std::u16string(name), u"One line");
        EXPECT_EQ(loaded.spec.botLines, 1);
        EXPECT_EQ(loaded.mask1, StyleMask1::Lines | StyleMask1::OwnFont);
        EXPECT_EQ(loaded.mask2, StyleMask2::FullName);
        EXPECT_EQ(loaded.mask3, 0);
        EXPECT_EQ(loaded.spec.abbrvName, 0);
        EXPECT_EQ(BlockText(static_cast<uint16_t>(loaded.spec.fullName)), solo);
        EXPECT_EQ(loaded.spec.mfont, FindFontNumber("Style Marks", 1));
    }
    EXPECT_EQ(StaffStyle(1).spec.botLines, 3);
    EXPECT_FALSE(StaffStyle::Exists(4));
    for (const auto& [id, carried] : {std::pair<uint16_t, int16_t>{3, kSmallFormat}, {0x4000, 0x10}}) {
        int16_t words[kOtherInciWords] = {};
        ASSERT_TRUE(LoadOtherInci(OtherTag::KeyFormat, id, 0, words));
        EXPECT_EQ(words[1], carried);
        int16_t octaves[kDetailInciWords] = {};
        ASSERT_TRUE(LoadDetailInci(DetailTag::KeyClefOctavesSharp, id, 3, 0, octaves));
        EXPECT_EQ(octaves[0], carried);
        EXPECT_EQ(LoadKeySigAttrib(id).aFontSym, FindFontNumber("Style Marks", 1));
    }
    EXPECT_TRUE(ui->messages.empty());
}

// A staff style that sets the noteheads brings its notehead table from a library, its rows and its closing flag.
TEST_F(LibraryCommandsTest, AStaffStyleBringsItsNoteheadTable) {
    StaffStyle style;
    style.SetName(u"Shapes");
    style.mask3 = StyleMask3::ShapeNotes;
    ASSERT_TRUE(style.Save(1));
    NoteShapesList shapes;
    ASSERT_TRUE(shapes.Load(DetailTag::ShapeNotesStyle, 1, false));
    shapes.At(0) = NoteShapes{0xE0A0, 0xE0A2, 0xE0A3, 0xE0A4};
    shapes.At(1) = NoteShapes{0, 0, 0xE1B6, 0xE1B7};
    shapes.flag = true;
    ASSERT_TRUE(shapes.Save(DetailTag::ShapeNotesStyle, 1));
    SaveAs("shapes.lib", {Kinds::kStaffStylesBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    LoadFrom("shapes.lib");
    ASSERT_TRUE(StaffStyle::Exists(1));
    EXPECT_EQ(StaffStyle(1).mask3, StyleMask3::ShapeNotes);
    NoteShapesList loaded;
    ASSERT_TRUE(loaded.Load(DetailTag::ShapeNotesStyle, 1, false));
    EXPECT_TRUE(loaded.Equals(shapes));
    EXPECT_EQ(loaded.GetQuarter(1), 0xE1B7u);
    EXPECT_TRUE(loaded.flag);
    EXPECT_TRUE(ui->messages.empty());
}

// The status bar follows a load: each section as it is reached, by its name where it has one, then the library by
// its file name.
TEST_F(LibraryCommandsTest, TheStatusBarNamesEachSectionAndThenTheLibrary) {
    using Shown = std::vector<std::pair<unsigned, std::u16string>>;
    static Shown shown;
    shown.clear();
    PercussionMap kit;
    kit.SetName(ScvUString("Kit"));
    kit.AddEntry(MapNote(35, -4, 0xE0A4));
    kit.Save(1);
    SaveAs("two.lib", {Kinds::kClefDefinitionsBox, Kinds::kPercussionMapsBox});
    SetLibraryStatusShower([](unsigned id, const WCHAR* text) { shown.emplace_back(id, text ? text : u""); });
    LoadFrom("two.lib");
    SetLibraryStatusShower(nullptr);
    EXPECT_EQ(shown, (Shown{{LibraryString::LoadingNamedSectionStatus, u"clef definitions"},
                            {LibraryString::LoadingLibrarySectionStatus, u""},
                            {LibraryString::LibraryLoadedStatus, u"two.lib"}}));
}

// The playback channels replace the document's routes: the named routes come with their channels and names, and a
// staff that played through a route of its own plays through the route whose name sorts first. A map the document
// lacks is not kept.
TEST_F(LibraryCommandsTest, PlaybackChannelsReplaceTheDocumentsRoutes) {
    const auto route = [](int16_t channel, int16_t map) {
        PlaybackRoute record;
        record.channel = channel;
        record.patch.SetProgram(41);
        record.percussionMap = map;
        return record;
    };
    ASSERT_TRUE(SaveRoute(0, route(3, 0)));
    ASSERT_TRUE(SaveRouteName(0, u"strings"));
    ASSERT_TRUE(SaveRoute(2, route(4, 7)));
    ASSERT_TRUE(SaveRouteName(2, u"Brass"));
    SaveAs("channels.lib", {Kinds::kPlaybackChannelsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    ScoreBuilder().Measures(2).Staff(1).Staff(2);
    ASSERT_TRUE(SaveRoute(5, route(6, 0)));
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 5));
    ASSERT_TRUE(CreatePlaySpecWithRoute(2, false, kRouteUnset));
    ASSERT_TRUE(SetPlaySpecRoute(2, false, PlaySpecEntry::kChords, 5));
    LoadFrom("channels.lib");
    EXPECT_FALSE(RouteExists(5));
    std::u16string name;
    ASSERT_TRUE(LoadRouteName(0, name));
    EXPECT_EQ(name, u"strings");
    EXPECT_EQ(LoadRoute(0).channel, 3);
    EXPECT_EQ(LoadRoute(0).patch.GetProgram(), 41);
    EXPECT_EQ(LoadRoute(2).channel, 4);
    EXPECT_EQ(LoadRoute(2).percussionMap, 0) << "this document has no map 7";
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), 2) << "Brass sorts before strings";
    EXPECT_EQ(GetPlaySpecRoute(2, false, PlaySpecEntry::kChords), 2);
    EXPECT_EQ(GetPlaySpecRoute(2, false, 0), kRouteUnset) << "an entry without a route keeps none";
    EXPECT_TRUE(ui->messages.empty());
}

// The clef definitions replace the document's: a clef drawn from a font names this document's number for that
// font, one drawn from a shape the shape stored here; the standard key formats' clef octaves come with them.
TEST_F(LibraryCommandsTest, ClefDefinitionsReplaceTheDocumentsWithTheirFontsAndShapes) {
    ASSERT_TRUE(CreateFontName(40, "Clef Face"));
    PutShape(5, 71);
    ClefDef table[kClefCount];
    for (int i = 0; i < kClefCount; ++i)
        table[i] = GetClefDef(i);
    table[1].flag = 0x02;
    table[1].font.font = 40;
    table[1].clefChar = 0xE050;
    table[2].flag = 0x01;
    table[2].shapeID = 5;
    table[3].adjust = -9;
    ASSERT_TRUE(ClefDefs::Save(table, kClefCount));
    LoadDocumentOptions();
    const int16_t octaves[kDetailInciWords] = {3, 4, 5};
    ASSERT_GE(AppendDetailInci(DetailTag::KeyClefOctavesSharp, 0, 2, octaves), 0);
    SaveAs("clefs.lib", {Kinds::kClefDefinitionsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    ASSERT_TRUE(CreateFontName(40, "Another Face"));
    PutShape(5, 12);
    LoadFrom("clefs.lib");
    const ClefDef& fromFont = GetClefDef(1);
    const uint32_t character = fromFont.clefChar;
    EXPECT_EQ(character, 0xE050u);
    EXPECT_NE(fromFont.font.font, 40) << "font 40 of this document is another";
    char name[64] = {};
    ASSERT_TRUE(FontNumToName(fromFont.font.font, name, sizeof name));
    EXPECT_STREQ(name, "Clef Face");
    EXPECT_NE(GetClefDef(2).shapeID, 5) << "shape 5 of this document is another";
    EXPECT_EQ(ShapeContent(GetClefDef(2).shapeID), 71);
    EXPECT_EQ(GetClefDef(3).adjust, -9);
    ClefDef stored[kClefCount];
    ASSERT_EQ(ClefDefs::Load(stored, kClefCount), kClefCount);
    EXPECT_EQ(stored[3].adjust, -9) << "the document's records hold the table too";
    int16_t loadedOctaves[kDetailInciWords] = {};
    ASSERT_EQ(CountDetailIncis(DetailTag::KeyClefOctavesSharp, 0, 2), 1);
    ASSERT_TRUE(LoadDetailInci(DetailTag::KeyClefOctavesSharp, 0, 2, 0, loadedOctaves));
    EXPECT_EQ(loadedOctaves[2], 5);
    EXPECT_TRUE(ui->messages.empty());
}

std::string FontNameOf(int16_t font) {
    char name[64] = {};
    return FontNumToName(font, name, sizeof name) ? std::string(name) : std::string();
}

// A library names a font the system lacks: the user is asked once for the name (two clefs drawn with it); Cancel
// undoes the load without an error message, keeping the name stores it.
TEST_F(LibraryCommandsTest, AFontTheSystemLacksIsAskedForOnceAndCancelUndoesTheLoad) {
    struct FacesWithoutOne : ApplicationServices {
        bool IsFontInstalled(const char* face, uint16_t) override { return std::string(face) != "Missing Face"; }
    } faces;
    const ScopedSubsystem<ApplicationServices> registered(faces);
    ASSERT_TRUE(CreateFontName(40, "Missing Face"));
    ClefDef table[kClefCount];
    for (int i = 0; i < kClefCount; ++i)
        table[i] = GetClefDef(i);
    for (int clef : {1, 3}) {
        table[clef].flag = 0x02;
        table[clef].font.font = 40;
    }
    ASSERT_TRUE(ClefDefs::Save(table, kClefCount));
    LoadDocumentOptions();
    SaveAs("missing-font.lib", {Kinds::kClefDefinitionsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    const uint16_t flagBefore = GetClefDef(1).flag;
    int asked = 0;
    std::string shown;
    int answer = IDCANCEL;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != MissingFontDialog::kTemplate)
            return;
        ++asked;
        char text[64] = {};
        GetDlgItemTextA(dialog, MissingFontDialog::kFontName, text, sizeof text);
        shown = text;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer, 0), 0);
    });
    ui->AnswerFile(folder.WideFile("missing-font.lib"));
    EXPECT_FALSE(LoadLibraryCommand(nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown, "Missing Face");
    EXPECT_EQ(GetClefDef(1).flag, flagBefore) << "the load was undone";
    EXPECT_TRUE(ui->messages.empty()) << "the user's own cancel";

    answer = IDOK;
    LoadFrom("missing-font.lib");
    EXPECT_EQ(asked, 2) << "one question for both clefs";
    EXPECT_EQ(FontNameOf(GetClefDef(1).font.font), "Missing Face");
    EXPECT_EQ(GetClefDef(3).font.font, GetClefDef(1).font.font);
}

// The document options replace the document's: the option values, the default fonts and stem connections by font
// name (each place renumbered from the library's own number, never twice), the multimeasure rest's shape and a clef
// drawn from a font, the layers' attributes; a second load changes nothing more.
TEST_F(LibraryCommandsTest, DocumentOptionsReplaceTheDocumentsWithTheirFontsAndShapes) {
    ASSERT_TRUE(CreateFontName(40, "Option Face"));
    ASSERT_TRUE(CreateFontName(41, "Second Face"));
    PutShape(5, 71);
    LoadDocumentOptions();
    ASSERT_TRUE(SetDefaultFont(FontKind::Kind3, 40, 14, 1));
    ASSERT_TRUE(SetDefaultFont(FontKind::Kind3 + 1, 41, 9, 0));
    ASSERT_TRUE(StemConnectList::SetItem(0, StemConnection{41, 0xE0A4, {11, -12, 13, -14}}));
    GetDocOptions().multimeasureRest[0] = 500;
    GetDocOptions().multimeasureRest[3] = 5;
    GetDocOptions().clefDefs[1].flag = 0x02;
    GetDocOptions().clefDefs[1].font.font = 40;
    SaveDocumentOptions();
    const int16_t layer[6] = {7, 6, 5, 4, 3, 2};
    ASSERT_TRUE(SaveOtherInci(OtherTag::LayerAttributes, 2, 0, layer));
    SaveAs("options.lib", {Kinds::kDocumentOptionsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    ASSERT_TRUE(CreateFontName(40, "Another Face"));
    ASSERT_TRUE(CreateFontName(41, "Option Face"));
    PutShape(5, 12);
    LoadDocumentOptions();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        LoadFrom("options.lib");
        MENSORFONT font;
        ASSERT_TRUE(GetDefaultFont(FontKind::Kind3, font));
        EXPECT_EQ(font.font, 41) << "this document's number of the face";
        EXPECT_EQ(font.size, 14);
        ASSERT_TRUE(GetDefaultFont(FontKind::Kind3 + 1, font));
        EXPECT_EQ(FontNameOf(font.font), "Second Face") << "not renumbered by way of the other font";
        StemConnection stem;
        ASSERT_TRUE(StemConnectList::GetItem(0, stem));
        EXPECT_EQ(FontNameOf(stem.font), "Second Face");
        EXPECT_EQ(stem.offsets[3], -14);
        EXPECT_EQ(GetDocOptions().multimeasureRest[0], 500);
        EXPECT_NE(GetDocOptions().multimeasureRest[3], 5) << "shape 5 of this document is another";
        EXPECT_EQ(ShapeContent(GetDocOptions().multimeasureRest[3]), 71);
        EXPECT_EQ(GetClefDef(1).font.font, 41);
        int16_t loadedLayer[6] = {};
        ASSERT_TRUE(LoadOtherInci(OtherTag::LayerAttributes, 2, 0, loadedLayer));
        EXPECT_EQ(loadedLayer[0], 7);
        EXPECT_EQ(loadedLayer[5], 2);
        SaveDocumentOptions();
        LoadDocumentOptions();
        EXPECT_EQ(GetDocOptions().multimeasureRest[0], 500) << "the records hold the options too";
    }
    int16_t second = 0;
    for (int16_t font = 1; font < 256; ++font)
        if (FontNameOf(font) == "Second Face")
            ++second;
    EXPECT_EQ(second, 1) << "the second load found the face it added";
    EXPECT_TRUE(ui->messages.empty());
}

int CountLibraryFretStyles() {
    int count = 0;
    for (int16_t id = 0; NextFretStyle(id);)
        ++count;
    return count;
}

// A fretboard style comes into another document with its number font by name and its barre shape stored there; a
// second load finds the style and adds none.
TEST_F(LibraryCommandsTest, FretboardStylesBringTheirFontsAndShapesOnce) {
    ASSERT_TRUE(CreateFontName(30, "Fret Numbers"));
    PutShape(4, 66);
    FretStyle style;
    style.SetName("Wide");
    style.SetFretNumFont(MENSORFONT{30, 11, 0});
    style.barreShapeID = 4;
    style.defNumFrets = 5;
    ASSERT_TRUE(style.SaveAs(1, false));
    SaveAs("frets.lib", {Kinds::kFretboardStylesBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    ASSERT_TRUE(CreateFontName(30, "Other Numbers"));
    PutShape(4, 9);
    const int before = CountLibraryFretStyles();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        LoadFrom("frets.lib");
        EXPECT_EQ(CountLibraryFretStyles(), before + 1);
    }
    int16_t loaded = 0;
    for (int16_t id = 0; NextFretStyle(id);)
        if (std::string(FretStyle(id).name) == "Wide")
            loaded = id;
    ASSERT_GT(loaded, 0);
    const FretStyle read(loaded);
    EXPECT_EQ(read.defNumFrets, 5);
    char name[64] = {};
    ASSERT_TRUE(FontNumToName(read.fretNumFontID, name, sizeof name));
    EXPECT_STREQ(name, "Fret Numbers");
    EXPECT_EQ(read.fretNumFontSize, 11);
    EXPECT_NE(read.barreShapeID, 4) << "shape 4 of this document is another";
    EXPECT_EQ(ShapeContent(read.barreShapeID), 66);
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LibraryCommandsTest, TextRepeatsComeWithTheirFontAndTextOnce) {
    ASSERT_TRUE(CreateFontName(30, "Jump Face"));
    TextRepeatDef coda;
    coda.font = 30, coda.size = 14;
    ASSERT_TRUE(coda.Save(1));
    ASSERT_TRUE(TextRepeatDef::SaveText(1, ScvUString(u"D.S. al Coda")));
    SaveAs("repeats.lib", {Kinds::kTextRepeatsBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    ASSERT_TRUE(CreateFontName(30, "Other Face"));
    TextRepeatDef fine;
    ASSERT_TRUE(fine.Save(1));
    ASSERT_TRUE(TextRepeatDef::SaveText(1, ScvUString(u"Fine")));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        LoadFrom("repeats.lib");
        EXPECT_TRUE(TextRepeatDef::Exists(2));
        EXPECT_FALSE(TextRepeatDef::Exists(3)) << "the second load found the definition";
    }
    ScvUString text;
    ASSERT_TRUE(TextRepeatDef::LoadText(2, text));
    EXPECT_EQ(std::u16string(text.GetText()), u"D.S. al Coda");
    TextRepeatDef loaded;
    ASSERT_TRUE(loaded.Load(2));
    EXPECT_EQ(loaded.size, 14);
    char name[64] = {};
    ASSERT_TRUE(FontNumToName(loaded.font, name, sizeof name));
    EXPECT_STREQ(name, "Jump Face");
    EXPECT_TRUE(ui->messages.empty());
}

ChordSuffix SuffixElement(int32_t character, int16_t font) {
    ChordSuffix element;
    element.SetCharacter(character);
    element.font = font;
    element.size = 12;
    element.xOffset = 8;
    return element;
}

int CountLibrarySuffixes() {
    int count = 0;
    for (int16_t id = 0; NextSuffixID(id);)
        ++count;
    return count;
}

int CountLearnedChords(uint16_t c1, uint16_t c2) {
    return CountDetailIncis(DetailTag::LearnedChord, c1, c2) / LearnedChordRecord::kIncis;
}

// A chord suffix comes into another document under a new number with its font by name, its playback notes, its
// fretboard (the fretted instrument and the diagram) and the learned chord that names it; loaded again, the suffix
// is found there and nothing is added.
TEST_F(LibraryCommandsTest, ChordSuffixesBringTheirFretboardsAndLearnedChordsOnce) {
    ASSERT_TRUE(CreateFontName(35, "Chord Face"));
    ASSERT_GE(AppendSuffixElement(SuffixElement('m', 35), 1), 0);
    ASSERT_GE(AppendSuffixElement(SuffixElement('7', 35), 1), 0);
    const int16_t notes[] = {3, 7, 10};
    ASSERT_TRUE(SaveSuffixPlaybackNotes(1, notes, 3));
    FretInst uke;
    uke.SetStringCount(4);
    for (int string = 1; string <= 4; ++string)
        uke.SetStringPitch(string, 70 - 3 * string);
    uke.SetName("Uke");
    ASSERT_TRUE(uke.Save(true));
    FretItem item;
    item.record.fretInstID = uke.id;
    item.SetName(u"Open");
    item.Diagram(0).AddCell(2, 3, 1, SVFretCell::kDot);
    ASSERT_TRUE(item.SaveAs(1, 0, true));
    LearnedChord learned;
    learned.suffix = 1;
    learned.intervals = 0x0244;
    learned.cmp1 = 5;
    learned.cmp2 = 6;
    ASSERT_TRUE(learned.Save());
    SaveAs("chords.lib", {Kinds::kChordSuffixesBox});

    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    ASSERT_TRUE(CreateFontName(35, "Another Face"));
    ASSERT_GE(AppendSuffixElement(SuffixElement('X', 35), 1), 0);
    const int suffixesBefore = CountLibrarySuffixes();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        LoadFrom("chords.lib");
        EXPECT_EQ(CountLibrarySuffixes(), suffixesBefore + 1);
        EXPECT_EQ(CountFretGroupItems(2), 1);
        EXPECT_EQ(CountLearnedChords(5, 6), 1);
    }
    ChordSuffix element;
    ASSERT_TRUE(LoadSuffixElement(element, 2, 1));
    EXPECT_EQ(element.Character(), '7');
    EXPECT_EQ(element.xOffset, 8);
    char name[64] = {};
    ASSERT_TRUE(FontNumToName(element.font, name, sizeof name));
    EXPECT_STREQ(name, "Chord Face");
    int16_t loadedNotes[8] = {};
    EXPECT_EQ(LoadSuffixPlaybackNotes(2, loadedNotes, 8), 3);
    EXPECT_EQ(loadedNotes[2], 10);
    FretItem loaded;
    ASSERT_TRUE(loaded.Load(2, 0, true));
    EXPECT_EQ(std::u16string(loaded.record.name), u"Open");
    EXPECT_EQ(loaded.Instrument().GetStringCount(), 4);
    EXPECT_EQ(loaded.Instrument().StringPitch(4), 58);
    EXPECT_GE(loaded.Diagram(0).FindCell(2, 3, false), 0) << "the diagram came with the item";
    LearnedChord loadedChord;
    ASSERT_TRUE(loadedChord.Load(5, 6, 0));
    EXPECT_EQ(loadedChord.suffix, 2);
    EXPECT_EQ(loadedChord.intervals, 0x0244);
    EXPECT_TRUE(ui->messages.empty());
}

} // namespace
