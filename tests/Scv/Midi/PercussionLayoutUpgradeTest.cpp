// Percussion layouts and MIDI maps: documents of the per-staff key tables get a layout per percussion staff and
// note types on their notes (in memory and through the open of an older file); a layout's note types move from one
// map to another; the conversion table file names maps for layouts.

#include "Scv/Midi/PercussionLayoutUpgrade.h"
#include "Scv/Midi/MidiFileRegistration.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kKeyTableVersion = 0x0F000001;
using PercussionNoteType::kBassDrum, PercussionNoteType::kClosedHiHat, PercussionNoteType::kSnare;
// Written displacements above middle C of C2, D2 and F#2 (keys 36, 38, 42).
constexpr int16_t kC2 = -14 << 4, kD2 = -13 << 4, kFSharp2 = (-11 << 4) | 1;

// The 24-byte percussion record of the key tables: the layout, then the keys used.
std::vector<int16_t> OldDrumRecord(int16_t layout, std::initializer_list<int> keys) {
    std::vector<int16_t> words(12, 0);
    words[0] = layout;
    for (int k : keys)
        words[1 + k / 16] = int16_t(uint16_t(words[1 + k / 16]) | (1u << (k % 16)));
    return words;
}

// A layout's notes and name, its staves' layouts and the note codes of the notes of staves 1 and 2.
std::string Dump() {
    std::ostringstream out;
    for (int16_t id = 0; GetNextPercussionMapId(id);) {
        out << "layout " << id;
        ScvString name;
        if (GetDataVersion() < 0x11000257)
            LoadOtherScvString(OtherTag::PercussionMapName, uint16_t(id), 0, name);
        else {
            ScvUString wide;
            LoadPercussionMapName(id, wide);
            name = ScvString(Utf16ToUtf8(wide.GetText()).c_str());
        }
        out << " \"" << (name.GetText() ? name.GetText() : "") << "\"";
        const int count = CountOtherIncis(OtherTag::PercussionNote, uint16_t(id));
        for (int k = 0; k < count; ++k) {
            OldPercussionEntry note;
            LoadOtherInci(OtherTag::PercussionNote, uint16_t(id), int16_t(k), &note);
            out << " [" << note.noteType << " at " << note.staffPosition << " heads " << note.noteheads[0] << "/"
                << note.noteheads[1] << "]";
        }
        out << "\n";
    }
    for (int16_t staff : {1, 2})
        if (OtherInciExists(OtherTag::DrumStaff, uint16_t(staff), 0))
            out << "staff " << staff << " shows " << GetDrumStaffMapId(false, staff) << " ("
                << CountOtherIncis(OtherTag::DrumStaff, uint16_t(staff)) << " incident)\n";
    for (int16_t staff : {1, 2}) {
        const TGRAF graph = LoadedLayer(staff, 1, 0);
        out << "staff " << staff << " types:";
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            for (int n = 0; n < graph.entries[i].NoteCount(); ++n) {
                const NoteCodeRec code(graph.entries[i].entnum, int16_t(graph.entries[i].notes[n].GetNoteID()));
                out << " " << code.noteType;
            }
        out << "\n";
    }
    return out.str();
}

class PercussionLayoutUpgradeTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_TRUE(LoadPercNoteTypes());
        ASSERT_EQ(InitPercMidiMaps(), 0);
    }
    void TearDown() override {
        SetConvertingDocument(false);
        SetDataVersion(kCurrentLayoutVersion);
        SetConversionTargetVersion(kCurrentLayoutVersion);
        ScoreTest::TearDown();
    }
    // Two percussion staves of one measure: staff 1 plays C2, D2 and F#2, staff 2 plays C2.
    void KitStaves() {
        ScoreBuilder b;
        b.Measures(1).Staff(1).Staff(2);
        for (int16_t staff : {1, 2}) {
            StaffSpec spec(staff);
            spec.flag |= StaffFlag::Percussion;
            ASSERT_TRUE(spec.Save(staff));
        }
        b.Layer(1, 1, 0, {Note(HALF, {kC2, kFSharp2}), Note(QUARTER, {kD2}), Note(QUARTER, {kFSharp2})});
        b.Layer(2, 1, 0, {Note(WHOLE, {kC2})});
        ASSERT_TRUE(b.ok);
    }
};

// Old layout 1 ("Kit") keyed C2, D2 and F#2; staff 1 used all three keys, staff 2 only C2. Each staff gets a layout
// of its own named after the old one (the second with "-2"), whose notes take the default map's types of their
// keys, and the notes of each staff get those types; the old layout, its key records and the routes' old map
// words go.
TEST_F(PercussionLayoutUpgradeTest, EachPercussionStaffGetsALayoutOfItsOwnAndItsNotesTheirTypes) {
    KitStaves();
    SetConvertingDocument(true);
    SetDataVersion(kKeyTableVersion);
    SetConversionTargetVersion(kKeyTableVersion);
    ASSERT_GE(SaveOtherScvString(OtherTag::PercussionMapName, 1, 0, ScvString("Kit")), 0);
    const OldPercussionEntry oldNote{kBassDrum, 3, {207, 250, 250, 250}};
    ASSERT_GE(AppendOtherInci(OtherTag::PercussionNote, 1, &oldNote), 0);
    for (auto [staff, keys] : {std::pair{1, OldDrumRecord(1, {36, 38, 42})}, std::pair{2, OldDrumRecord(1, {36})}})
        ASSERT_GE(SaveOtherMultiInci(OtherTag::DrumStaff, uint16_t(staff), 0, keys.data(), 24), 0);
    for (auto [key, position, head] : {std::tuple{36, 3, 207}, std::tuple{38, 7, 208}, std::tuple{42, 11, 192}}) {
        const int16_t words[5] = {int16_t(key), int16_t(position), int16_t(head), int16_t(head + 40), 0};
        ASSERT_TRUE(SaveDetailInci(DetailTag::OldPercussionLayoutKeys, 1, uint16_t(key), 0, words));
    }
    const int16_t route[12] = {9, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_GE(SaveOtherMultiInci(OtherTag::Channel, 1, 0, route, 24), 0);

    UpgradeOldPercussionLayouts();

    EXPECT_EQ(Dump(), "layout 2 \"Kit\" [2 at 3 heads 207/247] [4 at 7 heads 208/248] [8 at 11 heads 192/232]\n"
                      "layout 3 \"Kit-2\" [2 at 3 heads 207/247]\n"
                      "staff 1 shows 2 (1 incident)\n"
                      "staff 2 shows 3 (1 incident)\n"
                      "staff 1 types: 2 8 4 8\n"
                      "staff 2 types: 2\n");
    EXPECT_EQ(CountDetailIncis(DetailTag::OldPercussionLayoutKeys, 1, 36), 0);
    int16_t kept[12] = {};
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::Channel, 1, 0, kept, 24), 24);
    EXPECT_EQ(std::vector<int16_t>(kept, kept + 12), (std::vector<int16_t>{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(GetOldToNewLayouts().size(), 1u);
    EXPECT_EQ(GetOldToNewLayouts()[0].newLayouts, (std::vector<uint16_t>{2, 3}));
}

// Two staves that used the same keys of a layout get two equal layouts: the later is merged into the earlier. A
// staff whose record names no key loses its layout reference.
TEST_F(PercussionLayoutUpgradeTest, EqualLayoutsMergeAndAStaffWithoutKeysLosesItsLayout) {
    KitStaves();
    SetConvertingDocument(true);
    SetDataVersion(kKeyTableVersion);
    SetConversionTargetVersion(kKeyTableVersion);
    // A name record holding no text.
    const int16_t empty[6] = {};
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionMapName, 1, 0, empty));
    for (auto [staff, keys] : {std::pair{1, OldDrumRecord(1, {36})}, std::pair{2, OldDrumRecord(1, {36})}})
        ASSERT_GE(SaveOtherMultiInci(OtherTag::DrumStaff, uint16_t(staff), 0, keys.data(), 24), 0);
    const int16_t words[5] = {36, 3, 207, 250, 0};
    ASSERT_TRUE(SaveDetailInci(DetailTag::OldPercussionLayoutKeys, 1, 36, 0, words));

    UpgradeOldPercussionLayouts();
    EXPECT_EQ(Dump(), "layout 2 \"Percussion Layout 2\" [2 at 3 heads 207/250]\n"
                      "staff 1 shows 2 (1 incident)\n"
                      "staff 2 shows 2 (1 incident)\n"
                      "staff 1 types: 2 0 0 0\n"
                      "staff 2 types: 2\n");

    const std::vector<int16_t> none = OldDrumRecord(2, {});
    ASSERT_GE(SaveOtherMultiInci(OtherTag::DrumStaff, 1, 0, none.data(), 24), 0);
    UpgradeOldPercussionLayouts();
    EXPECT_FALSE(OtherInciExists(OtherTag::DrumStaff, 1, 0));
}

// A map of its own for a kit: bass drum and snare swap their keys.
PercMidiMap SwappedKit() {
    PercMidiMap map;
    map.name = map.displayName = u"Swapped Kit";
    map.path = ScvString((Utf16ToUtf8(GetProgramFolderPath(kFolderPercussionMaps)) + "/Kits/Swapped.xml").c_str());
    map.AddNote({int16_t(kSnare), 36, u"Snare"});
    map.AddNote({int16_t(kBassDrum), 38, u"Kick"});
    return map;
}

// The layout's types move to those the target map gives their keys (a type without one stays), and so do the
// notes of the staff, once although a linked part shows it too; its route and the layout play through the target.
TEST_F(PercussionLayoutUpgradeTest, ConvertingALayoutMovesItsTypesAndItsStavesNotesToTheTargetMap) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Parts(1);
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(1));
    ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Kit")));
    for (uint16_t type : {kBassDrum, kSnare, uint16_t(3000)}) {
        PercussionNoteInfo note;
        note.noteType = type;
        ASSERT_GE(AppendPercussionEntry(1, note), 0);
    }
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
    const std::vector<int32_t> run = StoreEntryRun({Note(HALF, {kC2, kD2}), Note(HALF, {kC2})});
    StoreFrame(1, 1, 0, run);
    for (auto [entry, id, type] :
         {std::tuple{0, 1, kBassDrum}, std::tuple{0, 2, kSnare}, std::tuple{1, 1, uint16_t(3000)}}) {
        NoteCodeRec code;
        code.noteType = uint16_t(type);
        ASSERT_GE(code.SaveForNote(run[size_t(entry)], int16_t(id)), 0);
    }
    PlaybackRoute route;
    route.channel = 9;
    ASSERT_TRUE(SaveRoute(0, route));
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
    PercMidiMapTable().push_back(SwappedKit());

    ASSERT_TRUE(SVNoteTypeConverter().Convert(1, 0, 1));

    std::vector<uint16_t> types;
    PercussionNoteInfo note;
    for (int k = 0; LoadPercussionEntry(1, k, note); ++k)
        types.push_back(note.noteType);
    EXPECT_EQ(types, (std::vector<uint16_t>{kSnare, kBassDrum, 3000}));
    EXPECT_EQ(NoteCodeRec(run[0], 1).noteType, kSnare);
    EXPECT_EQ(NoteCodeRec(run[0], 2).noteType, kBassDrum);
    EXPECT_EQ(NoteCodeRec(run[1], 1).noteType, 3000);
    const int16_t reference = LoadRoute(0).percussionMap;
    EXPECT_EQ(GetPercMidiMapIndex(reference), 1);
    int16_t link[6] = {};
    ASSERT_TRUE(LoadOtherInci(OtherTag::PercussionMapMidiLink, 1, 0, link));
    EXPECT_EQ(link[0], reference);
    EXPECT_FALSE(SVNoteTypeConverter().Convert(7, 0, 1)) << "a layout without notes";
}

TEST(PercMapConversionTableTest, LinesSplitAtCommasNotEscapedAndLoseTheirSurroundingSpaces) {
    struct Case {
        const char* line;
        bool row;
        const char* layout;
        const char* path;
        const char16_t* map;
    } cases[] = {
        {R"(Snare\, Brushes ,  Kits\Jazz.xml , Jazz Kit  )", true, "Snare, Brushes", R"(Kits\Jazz.xml)", u"Jazz Kit"},
        {"   // Snare, a.xml, A", false, "", "", u""},
        {"", false, "", "", u""},
        {" \t ", false, "", "", u""},
        {"Toms,,General MIDI", true, "Toms", "", u"General MIDI"},
        {"Only a name", true, "Only a name", "", u""},
    };
    for (const Case& c : cases) {
        PercMapConversionRow row;
        ASSERT_EQ(ParsePercMapConversionLine(c.line, row), c.row) << c.line;
        if (!c.row)
            continue;
        EXPECT_EQ(row.layout, c.layout) << c.line;
        EXPECT_EQ(row.path, c.path) << c.line;
        EXPECT_EQ(row.map, c.map) << c.line;
    }
}

// The first row naming the layout decides, also when its map is not loaded; paths lie below the map folder.
TEST_F(PercussionLayoutUpgradeTest, TheFirstRowNamingALayoutDecidesItsMap) {
    ScratchFolder maps;
    ASSERT_TRUE(SetProgramFolderPath(kFolderPercussionMaps, 0, maps.Path().u16string().c_str()));
    PercMidiMapTable().push_back(SwappedKit());
    const std::string table = "// layout, document, map\r\n"
                              "Rock, Kits\\Swapped.xml, Swapped Kit\r\n"
                              "Jazz, Kits\\Missing.xml, Swapped Kit\n"
                              "Jazz, Kits\\Swapped.xml, Swapped Kit\r"
                              "Plain, , General MIDI\n"
                              "Other, Swapped.xml, Swapped Kit";
    EXPECT_EQ(FindPercMapForLayout(table, "Rock"), 1);
    EXPECT_EQ(FindPercMapForLayout(table, "Jazz"), -1);
    EXPECT_EQ(FindPercMapForLayout(table, "Plain"), 0);
    EXPECT_EQ(FindPercMapForLayout(table, "Other"), -1);
    EXPECT_EQ(FindPercMapForLayout(table, "Unlisted"), -1);
    ResetProgramFolders();
}

// An older file of the key tables opened as the program opens it: the upgrade's percussion step gives its
// percussion staff a layout of its own, whose note reaches the current layout with its Unicode noteheads.
TEST_F(PercussionLayoutUpgradeTest, AnOlderFileOfTheKeyTablesOpensWithALayoutPerPercussionStaff) {
    RegisterMidiFileServices();
    // Staff 1 (percussion) in list 0; old layout 1 "Kit" keyed C2 and D2, of which the staff used C2.
    using OlderFiles::DetailRecord;
    using OlderFiles::OtherRecord;
    OlderFiles::Bytes others =
        OtherRecord(OtherTag::InstrumentUseList, 0, {1, 0, 0, 0, 0, 0}) +
        OtherRecord(OtherTag::InstrumentUseList, 0, {1, 0, 0, 0x7FFF, -1, 0x7FFF}, false, 1) +
        OtherRecord(OtherTag::StaffSpec, 1, {0, 0, int16_t(0xE700), 0, 0, int16_t(StaffFlag::Percussion)});
    for (int16_t i = 1; i < 6; ++i)
        others += OtherRecord(OtherTag::StaffSpec, 1, {0, 0, 0, 0, 0, 0}, false, i);
    others += OtherRecord(OtherTag::PercussionMapName, 1, {0x694B, 0x0074, 0, 0, 0, 0});
    const std::vector<int16_t> drums = OldDrumRecord(1, {36});
    others += OtherRecord(OtherTag::DrumStaff, 1, {drums[0], drums[1], drums[2], drums[3], drums[4], drums[5]});
    others +=
        OtherRecord(OtherTag::DrumStaff, 1, {drums[6], drums[7], drums[8], drums[9], drums[10], drums[11]}, false, 1);
    const OlderFiles::Bytes details = DetailRecord(DetailTag::OldPercussionLayoutKeys, 1, 36, {36, 3, 'O', 'O', 0}) +
                                      DetailRecord(DetailTag::OldPercussionLayoutKeys, 1, 38, {38, 7, 'O', 'O', 0});
    ScratchFolder folder;
    folder.Write("old.scv", OlderFiles::OlderScoreFile({kKeyTableVersion, kKeyTableVersion, kKeyTableVersion},
                                                       OlderFiles::Container::Zlib, others, details));
    const int16_t slot = CreateDocumentSlot();
    ASSERT_GT(slot, 0);
    MENSORFILE file(folder.File("old.scv").c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenScoreFile(nullptr, file, &kind, false, false, true), 0);

    EXPECT_EQ(GetDrumStaffMapId(false, 1), 2);
    EXPECT_FALSE(PercussionMapExists(1));
    // The name the file held as 8-bit text, in UTF-16 as the current layout keeps it.
    ScvUString name;
    ASSERT_TRUE(LoadPercussionMapName(2, name));
    EXPECT_EQ(std::u16string(name.GetText()), u"Kit");
    PercussionNoteInfo note;
    ASSERT_TRUE(LoadPercussionEntry(2, 0, note));
    EXPECT_EQ(note.noteType, kBassDrum);
    EXPECT_EQ(note.staffPosition, 3);
    EXPECT_NE(note.noteheads[0], 0u);
    EXPECT_FALSE(LoadPercussionEntry(2, 1, note)) << "the key the staff did not use";
    EXPECT_FALSE(DetailInciExists(DetailTag::OldPercussionLayoutKeys, 1, 36, 0));
}

} // namespace
