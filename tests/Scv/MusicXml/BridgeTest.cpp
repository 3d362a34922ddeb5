// The xmlbridge bridge in the host's process with the probe converter: its Java VM starts on the first conversion,
// the probe's script calls the natives on a score of the builder and the transcript of their answers is compared
// with the expected one; the export writes what the natives tell of the score; the menu items and the host's
// release years.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInList.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInProtocol.h"
#include "Scv/Win/Prefs/Folders.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/PictureBytes.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ConversionProc = uint8_t (*)(int32_t window, const char* path, int32_t flags);

// The bridge as the host loads it, and a reference of the test's own: a module whose natives a running VM holds is
// never unloaded.
class BridgeTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        b.Layer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {1}), Note(QUARTER, {2}), Note(QUARTER, {3})});
        b.Layer(1, 2, 0, {Note(HALF, {4}), Note(HALF, {0, 2})});
        static const HMODULE kept = LoadLibraryW(PathFromUtf8(SCV_BRIDGE_FILE).c_str());
        module = kept;
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(LoadPlugInFile(nullptr, PathFromUtf8(SCV_BRIDGE_FILE).c_str(), GetPlugInList()));
        plugin = GetPlugInList().GetPointer(GetPlugInList().GetSize() - 1);
        ASSERT_TRUE(PathFromUtf8(SCV_PROBE_COMPONENTS, ProgramFolders.components, MAX_PATH));
    }
    void TearDown() override {
        ResetPlugInList();
        ScoreTest::TearDown();
    }

    // Runs a conversion entry point in the plug-in's call frame, as the host's calls do.
    bool Convert(const char* entry, const std::string& path) {
        ConversionProc convert = nullptr;
        if (!BindEntry(module, convert, entry))
            return false;
        PlugInCall call(plugin, 0);
        return convert(0, path.c_str(), 1) != 0;
    }

    // The transcript of a probe script of this folder, run as the file of an import.
    std::string RunScript(const std::string& name) {
        const std::filesystem::path copy = folder.Path() / name;
        std::filesystem::copy_file(std::filesystem::path(SCV_BRIDGE_TESTS) / name, copy);
        EXPECT_TRUE(Convert("ImportXml", copy.string()));
        return Read(folder.Path() / (name + ".out"));
    }

    // The same with words of the script replaced first.
    std::string RunScript(const std::string& name, const std::vector<std::pair<std::string, std::string>>& words) {
        std::string script = Read(std::filesystem::path(SCV_BRIDGE_TESTS) / name);
        for (const auto& [word, by] : words)
            for (size_t at = script.find(word); at != std::string::npos; at = script.find(word, at + by.size()))
                script.replace(at, word.size(), by);
        const std::filesystem::path copy = folder.Path() / name;
        std::ofstream(copy) << script;
        EXPECT_TRUE(Convert("ImportXml", copy.string()));
        return Read(folder.Path() / (name + ".out"));
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    HMODULE module = nullptr;
    ScvPlugIn* plugin = nullptr;
    ScratchFolder folder;
};

// The probe's script of native calls on the two measures of the builder: the host's versions, counts, the first
// measure's frame read and changed in place, handles that name nothing, and records of tags without routines.
TEST_F(BridgeTest, TheProbesNativeCallsAnswerAsTheTranscriptExpects) {
    ExpectMatchesFile(RunScript("natives.probe"), "Scv/MusicXml/expected/natives.txt");
    // The note changed in place and the frame saved: the first quarter seven steps higher, the second as built.
    const TGRAF first = LoadedLayer(1, 1, 0);
    ASSERT_EQ(first.GetEntryCount(), 4);
    EXPECT_EQ(first.entries[0].notes[0].tcd, 7 << 4);
    EXPECT_EQ(first.entries[1].notes[0].tcd, 1);
}

// The components folder of the probe, in the scratch folder, with a class-data archive of the given bytes beside
// the probe's archive (the other cases have none, and the VM loads every class itself).
void UseComponentsWithClassArchive(const std::filesystem::path& folder, const std::string& archive) {
    const std::filesystem::path java = folder / "java";
    std::filesystem::create_directories(java);
    std::filesystem::copy_file(std::filesystem::path(SCV_PROBE_COMPONENTS) / "java" / "Trellum6.jar",
                               java / "Trellum6.jar");
    std::ofstream(java / "Trellum6.jsa", std::ios::binary) << archive;
    ASSERT_TRUE(PathFromUtf8(folder.string().c_str(), ProgramFolders.components, MAX_PATH));
}

// The VM started early on a thread of its own, as the program starts it for a MusicXML file it is given, runs the
// first import on the host's thread; the class-data archive beside the converter is stale (the program's own, made
// for another converter in another folder), so the VM loads the classes itself and the natives answer as ever.
TEST_F(BridgeTest, AnEarlyStartedVmWithAStaleClassArchiveRunsTheImport) {
    UseComponentsWithClassArchive(folder.Path() / "components", Read(SCV_CONVERTER_ARCHIVE));
    using StartProc = void (*)();
    StartProc start = nullptr;
    ASSERT_TRUE(BindEntry(module, start, "StartConverterEarly"));
    start();
    ExpectMatchesFile(RunScript("natives.probe"), "Scv/MusicXml/expected/natives.txt");
}

// A damaged class-data archive: the VM loads the classes itself and the import runs.
TEST_F(BridgeTest, ADamagedClassArchiveLeavesTheImportWorking) {
    UseComponentsWithClassArchive(folder.Path() / "components", std::string(4096, '\x5a'));
    ExpectMatchesFile(RunScript("natives.probe"), "Scv/MusicXml/expected/natives.txt");
}

// The probe's script of the text, font, header, settings, clef, metrics and sampler natives: texts made, read in both
// forms, changed and deleted; caret commands; the header's texts saved and read back; both clef layouts; the metrics of
// the laid-out measure.
TEST_F(BridgeTest, TheRecordNativesCopyTextsHeadersSettingsClefsAndMetrics) {
    ExpectMatchesFile(RunScript("records.probe"), "Scv/MusicXml/expected/records.txt");
}

// The probe's script of the detail copy routines: frame holders in both layouts and by direction, a staff percent
// made, read and deleted, a MIDI expression made and read back, kinds the score lacks or the program refuses.
TEST_F(BridgeTest, TheDetailRoutinesCopyFrameHoldersStaffPercentsAndMidiExpressions) {
    ExpectMatchesFile(RunScript("details.probe"), "Scv/MusicXml/expected/details.txt");
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 4) << "the frame holder's save keeps the measure's entries";
}

// The probe's script of the entry-detail copy routines: every kind made on an entry of the first measure and read
// back, the kinds with layouts of their own in each, lyric syllables with their text, the tags and directions the
// routines refuse.
TEST_F(BridgeTest, TheEntryDetailRoutinesCopyEveryKindInItsLayouts) {
    ExpectMatchesFile(RunScript("entries.probe"), "Scv/MusicXml/expected/entries.txt");
    const TGRAF first = LoadedLayer(1, 1, 0);
    ASSERT_EQ(first.GetEntryCount(), 4);
    // The syllable the converter assigned stands in the score; the text changed on the Java side never reached it.
    LyricAssign sung{};
    ASSERT_TRUE(LoadLyricAssignment(DetailTag::VerseLyricAssign, first.entries[0].entnum, 0, sung, nullptr));
    EXPECT_EQ(sung.words[0], 1);
    EXPECT_EQ(sung.words[1], 2);
    const WCHAR* text = nullptr;
    TextScratch* slot = GetLyricText(TextTag::Verse, 1, &text);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"Hel-lo world");
    ReleaseTextScratch(slot);
}

// The probe's script of the Others kinds: records of fixed layouts made, read back, stepped past and deleted; nested
// objects, arrays, booleans and texts; the measures in both layouts; tags that select no kind.
TEST_F(BridgeTest, TheOthersRoutinesCopyEachKindByItsLayouts) {
    ExpectMatchesFile(RunScript("others.probe"), "Scv/MusicXml/expected/others.txt");
    MSPEC second;
    ASSERT_TRUE(second.Load(2));
    EXPECT_EQ(second.beats, 3) << "the measure the converter saved";
}

// The probe's script of the Others kinds with lists of passes, nested shapes, texts of their own length, regions,
// systems and parts.
TEST_F(BridgeTest, TheOthersRoutinesCopyPassesShapesTextsAndRegions) {
    ExpectMatchesFile(RunScript("pages.probe"), "Scv/MusicXml/expected/pages.txt");
}

// The probe's script of the definitions whose records depend on their own values (custom lines, fretted
// instruments), shape expressions and definitions, page texts and the small fixed records, text repeats, fret groups,
// file descriptors with their paths, and the playback records.
TEST_F(BridgeTest, TheOthersRoutinesCopyDefinitionsPagesAndPlayback) {
    ExpectMatchesFile(RunScript("definitions.probe"), "Scv/MusicXml/expected/definitions.txt");
}

// The probe's script of the Others kinds' named natives: each kind made, read, saved, read again and deleted through
// its own natives, a patch read by direction keeping its key, a record under the tag that dispatched it, and the
// objects, tags, keys and directions the named natives refuse.
TEST_F(BridgeTest, TheNamedKindNativesRoundTripEachKindAndRefuseOtherKinds) {
    ExpectMatchesFile(RunScript("kinds.probe"), "Scv/MusicXml/expected/kinds.txt");
}

// A definition's percussion map as the program names it: a map loaded beside the default one, with a file and a name
// of more than ASCII, referred to by the document.
TEST_F(BridgeTest, AnInstrumentDefinitionNamesItsPercussionMap) {
    if (PercMidiMapTable().empty())
        BuildDefaultPercMidiMap();
    PercMidiMap map;
    map.name = u"Hand Drums \u00E9";
    map.path = ScvString("/maps/hand-drums.xml");
    PercMidiMapTable().push_back(map);
    const int16_t reference = StorePercMapRef(static_cast<int>(PercMidiMapTable().size()) - 1);
    ASSERT_GT(reference, 0);
    const std::string transcript = RunScript("instruments.probe", {{"@REF@", std::to_string(reference)}});
    PercMidiMapTable().pop_back();
    ExpectMatchesFile(transcript, "Scv/MusicXml/expected/instruments.txt");
}

// The stored copy of a measure graphic's picture as the host names it to plug-ins.
std::string GraphicCopyPath(int16_t measure, int16_t graphic) {
    const int16_t key[] = {1, measure, graphic, 0};
    char path[260] = {};
    int16_t kind = 0;
    if (SX_GetGraphicPath(path, &kind, key, 0x44046D67, 0x0D000000) == 0)
        return "(none)";
    return path;
}

// The probe's script of the measure graphics: a picture placed with UTF-16 and with byte paths, read back with its
// path and kind, the record alone for an older converter, and the creates the host or the bridge refuses. The
// picture's stored copy stands for the path the host gives.
TEST_F(BridgeTest, MeasureGraphicsArePlacedWithTheirPictureAndTellItsPath) {
    const std::filesystem::path picture = folder.Path() / "picture.png";
    std::ofstream(picture, std::ios::binary) << picture_bytes::Png(4, 2, 8, 0x80);
    std::string transcript =
        RunScript("graphics.probe", {{"@PICTURE@", picture.string()}, {"@FOLDER@", folder.Path().string()}});
    const std::string copy = GraphicCopyPath(1, 0), secondCopy = GraphicCopyPath(1, 1);
    ASSERT_NE(copy, "(none)");
    // The page graphic's copy, as the host names it.
    const int16_t pageKey[] = {1, 0, 0, 0};
    char pageCopy[260] = {};
    int16_t pageKind = 0;
    ASSERT_NE(SX_GetGraphicPath(pageCopy, &pageKind, pageKey, 0x4F037067, 0x0D000000), 0);
    for (const auto& [path, name] : {std::pair<std::string, const char*>{copy, "<copy>"},
                                     {secondCopy, "<second copy>"},
                                     {pageCopy, "<page copy>"},
                                     {picture.string(), "<picture>"}})
        for (size_t at = transcript.find(path); at != std::string::npos; at = transcript.find(path))
            transcript.replace(at, path.size(), name);
    ExpectMatchesFile(transcript, "Scv/MusicXml/expected/graphics.txt");
    // Two placed pictures and the older converter's bare record; each picture's copy holds the file's bytes.
    EXPECT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, 1, 1), 2);
    EXPECT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, 1, 2), 1);
    EXPECT_EQ(Read(copy), picture_bytes::Png(4, 2, 8, 0x80));
    EXPECT_NE(secondCopy, copy) << "each placed picture has a copy of its own";
    EXPECT_EQ(CountGraphicRecords(OtherTag::PageGraphic, 1, kNoSecondKey), 1) << "the page graphic";
    EXPECT_EQ(CountGraphicRecords(OtherTag::PageGraphic, 2, kNoSecondKey), 1) << "the older converter's record";
    EXPECT_EQ(GraphicCopyPath(1, 2), "(none)");
}

// The probe's export: every entry and note of the score as the natives give them.
TEST_F(BridgeTest, TheExportWritesWhatTheNativesTellOfTheScore) {
    const std::filesystem::path file = folder.Path() / "score.xml";
    ASSERT_TRUE(Convert("ExportXml", file.string()));
    ExpectMatchesFile(Read(file), "Scv/MusicXml/expected/export.txt");
}

// A script that is not there: the converter answers false and the import fails without touching the score.
TEST_F(BridgeTest, AnImportTheConverterRefusesFails) {
    EXPECT_FALSE(Convert("ImportXml", (folder.Path() / "missing.probe").string()));
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 4);
}

// The menu items: three, the 8-bit form asks the status of Import, the UTF-16 form does not; a fourth is no item
// and gets only the first words.
TEST_F(BridgeTest, TheThreeItemsDescribeThemselvesInBothForms) {
    PlugInEnumerateProc narrow = nullptr;
    PlugInEnumerateUtf16Proc wide = nullptr;
    PlugInMenuStatusProc status = nullptr;
    ASSERT_TRUE(BindEntry(module, narrow, kPlugInEnumerateEntry));
    ASSERT_TRUE(BindEntry(module, wide, kPlugInEnumerateUtf16Entry));
    ASSERT_TRUE(BindEntry(module, status, kPlugInMenuStatusEntry));
    PlugInItemDescriptionA item{};
    std::memset(&item, 0x55, sizeof item);
    EXPECT_EQ(narrow(nullptr, 3, &item), 0);
    EXPECT_EQ(item.needsSelection, 0);
    EXPECT_EQ(item.hasStatus, 1);
    EXPECT_EQ(static_cast<unsigned char>(item.menuText[0]), 0x55) << "nothing else is written";
    struct Case {
        int32_t index;
        const char* text;
        int16_t narrowStatus;
        int16_t wideStatus;
    } cases[] = {{0, "About Trellum Light", 0, 0}, {1, "Import MusicXML...", 1, 0}, {2, "Export MusicXML...", 1, 1}};
    for (const Case& c : cases) {
        PlugInItemDescriptionA a{};
        PlugInItemDescription w{};
        ASSERT_EQ(narrow(nullptr, c.index, &a), 1);
        ASSERT_EQ(wide(nullptr, c.index, &w), 1);
        EXPECT_STREQ(a.menuText, c.text);
        EXPECT_EQ(Utf16ToUtf8(w.menuText), c.text);
        EXPECT_EQ(a.hasStatus, c.narrowStatus) << c.text;
        EXPECT_EQ(w.hasStatus, c.wideStatus) << c.text;
        EXPECT_EQ(status(static_cast<int16_t>(c.index)), 1);
    }
    EXPECT_EQ(status(3), 0);
}

TEST(BridgeHostTest, TheReleaseYearComesFromTheTopByteOfTheHostVersion) {
    struct Case {
        uint32_t version;
        int year;
    } cases[] = {{0x12000000, 9999}, {0x05000000, 2000}, {0x04FFFFFF, 1998}, {0x11000000, 2012},
                 {0x0E123456, 2009}, {0x03000000, 9999}, {0x06000000, 2001}};
    for (const Case& c : cases)
        EXPECT_EQ(xmlbridge::ReleaseYearOf(c.version), c.year) << std::hex << c.version;
}

} // namespace
