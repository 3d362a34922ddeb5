// The plug-in host with the plug-in files of the tests: the handshake accepts and refuses by version and entry
// points, the scan finds the files of one folder, items get command ids, a run of changing calls is one undo step
// with the item's caption, a run that only reads opens none, and the shut-down terminates each plug-in once.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInList.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs the host against small plug-in libraries, one folder for each form of behaviour. The
// handshake test loads single files into a list of its own, while the scan and run tests go
// through the host's shared list, which TearDown resets. What the host called is read from a log
// that the plug-in itself keeps; what the user would see comes from the messages, the debugger
// output and the undo captions. A run test scans the good form first and then invokes items by
// their index within the plug-in.
std::u16string PlugInPath(const std::string& form) {
    return PathFromUtf8(std::string(SCV_TEST_PLUGINS) + "/" + form + "/TestPlugIn.sxt");
}
std::u16string PlugInFolder(const std::string& form) {
    return PathFromUtf8(std::string(SCV_TEST_PLUGINS) + "/" + form);
}

// The log of a plug-in file, read through a reference of the test's own so that it outlives the host's unloading.
class PlugInLog {
public:
    // Windows counts the references to a library, so the host's own FreeLibrary does not unmap it
    // while this one is held, and a "terminate" written during unloading can still be read.
    explicit PlugInLog(const std::string& form) : module(LoadLibraryW(PlugInPath(form).c_str())) {}
    ~PlugInLog() {
        if (module)
            FreeLibrary(module);
    }
    std::string Text() const {
        using LogProc = const char* (*)();
        LogProc log = nullptr;
        // The fallback text differs from an empty log. The case that expects "" therefore also
        // proves that the library was loaded and had its log entry bound.
        return module && BindEntry(module, log, "TestPlugInLog") ? log() : "(no log)";
    }

private:
    HMODULE module;
};

class PlugInHostTest : public ScoreTest {
protected:
    // The list outlives a single test, and the scan tests count its plug-ins from zero, so what
    // one test loaded must not reach the next.
    void TearDown() override {
        ResetPlugInList();
        ScoreTest::TearDown();
    }
};

TEST_F(PlugInHostTest, TheHandshakeAcceptsTheVersionsFromTheOldestToTheHostsAndNothingElse) {
    struct Case {
        const char* form;
        bool accepted;
        // Compared as a whole, so it fixes the order of the host's calls as well as their number.
        // Ten items take eleven enumerations: the call for index 10 yields no item and ends the
        // loop.
        const char* log;
    } cases[] = {
        {"good", true,
         "version 1 init enumerate 0 enumerate 1 enumerate 2 enumerate 3 enumerate 4 enumerate 5 enumerate 6 enumerate "
         "7 enumerate 8 enumerate 9 enumerate 10"},
        {"oldest", true,
         "version 1 init enumerate 0 enumerate 1 enumerate 2 enumerate 3 enumerate 4 enumerate 5 enumerate 6 enumerate "
         "7 enumerate 8 enumerate 9 enumerate 10"},
        // Only the 8-bit enumeration is there: it is the one called.
        {"narrow", true,
         "version 1 init narrow 0 narrow 1 narrow 2 narrow 3 narrow 4 narrow 5 narrow 6 narrow 7 narrow 8 narrow 9 "
         "narrow 10"},
        // Refused after the binding: the plug-in is still terminated.
        {"too-old", false, "version 1 terminate"},
        {"too-new", false, "version 1 terminate"},
        {"refuses", false, "version 1 init terminate"},
        // A missing entry point: refused before any of them ran.
        {"no-status", false, ""},
    };
    for (const Case& c : cases) {
        // Opened before the host loads the file, because a refused file is unloaded again before
        // LoadPlugInFile returns.
        PlugInLog log(c.form);
        SCVLIST<ScvPlugIn> accepted;
        EXPECT_EQ(LoadPlugInFile(nullptr, PlugInPath(c.form).c_str(), accepted), c.accepted) << c.form;
        EXPECT_EQ(accepted.GetSize(), c.accepted ? 1 : 0) << c.form;
        EXPECT_EQ(log.Text(), c.log) << c.form;
        if (c.accepted) {
            EXPECT_EQ(accepted[0].GetItems().GetSize(), 10) << c.form;
            EXPECT_EQ(std::u16string(accepted[0].GetItems()[1].description.menuText), u"Count the Measures");
            // This list belongs to the test, so the reset of the host's list in TearDown does not
            // cover it.
            accepted[0].Unload(nullptr);
        }
        EXPECT_TRUE(ui->messages.empty()) << "a refused file shows nothing: " << c.form;
        // It is named with the reason in the debugger output.
        std::string output;
        for (const std::u16string& line : ui->debugOutput)
            output += Utf16ToUtf8(line);
        // Emptied for each case; a " skipped: " left from one refusal would otherwise be found
        // again in the next case.
        ui->debugOutput.clear();
        EXPECT_EQ(output.find(" skipped: ") != std::string::npos, !c.accepted) << c.form << ": " << output;
        if (std::string(c.form) == "too-new") {
            EXPECT_NE(output.find("answers the version 0x11000001"), std::string::npos) << output;
        }
    }
}

TEST_F(PlugInHostTest, TheScanLoadsTheFilesOfOneFolderAndNumbersTheirItems) {
    ScratchFolder folder;
    EXPECT_FALSE(ScanPlugInFolder(nullptr, folder.WideFile("").c_str())) << "an empty folder";
    EXPECT_EQ(GetPlugInList().GetSize(), 0);
    std::filesystem::create_directories(folder.Path() / "deeper");
    std::filesystem::copy_file(std::string(SCV_TEST_PLUGINS) + "/good/TestPlugIn.sxt", folder.Path() / "deeper/A.sxt");
    std::filesystem::copy_file(std::string(SCV_TEST_PLUGINS) + "/too-old/TestPlugIn.sxt", folder.Path() / "Old.sxt");
    // Old.sxt does lie in the folder itself but fails the handshake, so false means that no
    // plug-in was accepted, not that no file was found.
    EXPECT_FALSE(ScanPlugInFolder(nullptr, folder.WideFile("").c_str())) << "sub-folders are not searched";
    std::filesystem::copy_file(std::string(SCV_TEST_PLUGINS) + "/good/TestPlugIn.sxt", folder.Path() / "Good.sxt");
    std::filesystem::copy_file(std::string(SCV_TEST_PLUGINS) + "/good/TestPlugIn.sxt", folder.Path() / "Other.txt");
    // The folder without its trailing separator.
    std::u16string path = folder.WideFile("");
    while (!path.empty() && IsPathSeparator(path.back()))
        path.pop_back();
    EXPECT_TRUE(ScanPlugInFolder(nullptr, path.c_str()));
    // Four copies lie there by now, but one counts: A.sxt is in a sub-folder, Old.sxt is refused
    // and Other.txt has the wrong extension.
    ASSERT_EQ(GetPlugInList().GetSize(), 1);
    ScvPlugInMenuItem item{};
    HMODULE module = nullptr;
    // Command ids follow the item order from kCmdPlugInFirst on. The ten items of the one plug-in
    // take the offsets 0 to 9, so offset 2 is item 2 and offset 10 belongs to none.
    ASSERT_TRUE(FindPlugInCommand(kCmdPlugInFirst + 2, &item, &module));
    EXPECT_EQ(item.itemIndex, 2);
    EXPECT_EQ(module, GetPlugInList()[0].GetModule());
    std::u16string prompt;
    EXPECT_TRUE(GetPlugInMessageString(kCmdPlugInFirst, prompt));
    EXPECT_EQ(prompt, u"Adds a measure with a dotted half note at the end of the score");
    EXPECT_FALSE(FindPlugInCommand(kCmdPlugInFirst + 10, nullptr, nullptr)) << "one past the last item";
}

// A folder named from wherever the program was started is never scanned for code.
TEST_F(PlugInHostTest, ARelativeFolderIsNotScanned) {
    ScratchFolder folder;
    std::filesystem::copy_file(std::string(SCV_TEST_PLUGINS) + "/good/TestPlugIn.sxt", folder.Path() / "Good.sxt");
    const std::filesystem::path started = std::filesystem::current_path();
    // The current folder now holds a loadable plug-in, so a false answer can only come from the
    // relative name and not from a lack of files.
    std::filesystem::current_path(folder.Path());
    const bool dot = ScanPlugInFolder(nullptr, u".");
    const bool empty = ScanPlugInFolder(nullptr, u"");
    // The current folder belongs to the whole process. It is put back before any expectation is
    // checked, and before the scratch folder goes away, since Windows does not remove a folder
    // that is still current.
    std::filesystem::current_path(started);
    EXPECT_FALSE(dot);
    EXPECT_FALSE(empty);
    EXPECT_EQ(GetPlugInList().GetSize(), 0);
    EXPECT_TRUE(ScanPlugInFolder(nullptr, folder.WideFile("").c_str())) << "the same folder named from the root";
}

class PlugInRunTest : public PlugInHostTest {
protected:
    // The scan comes last and its failure is fatal: googletest then skips the test body, so the
    // tests may use the plugin pointer without checking it.
    void SetUp() override {
        PlugInHostTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(1, m, 0, {Note(WHOLE, {0})});
        ASSERT_TRUE(ScanPlugInFolder(nullptr, PlugInFolder("good").c_str()));
        plugin = GetPlugInList().GetPointer(0);
        ASSERT_NE(plugin, nullptr);
    }
    // Points into the host's list, which owns the record. It stays usable after UnloadAllPlugIns,
    // which keeps the record, but not beyond the reset in TearDown.
    ScvPlugIn* plugin = nullptr;
};

TEST_F(PlugInRunTest, ChangingCallsOfOneRunAreOneUndoStepWithTheItemsCaption) {
    const uint32_t before = GetLastUndoStepNumber();
    WCHAR earlier[64] = {};
    // The result is ignored because only the text matters here; the zeroed buffer reads as an
    // empty caption if nothing is written.
    GetUndoMenuText(earlier, 64, false);
    ASSERT_TRUE(plugin->Invoke(0, nullptr));
    EXPECT_EQ(MSPEC::CountMeasures(), 5);
    const TGRAF added = LoadedLayer(1, 5, 0);
    ASSERT_EQ(added.GetEntryCount(), 1);
    // A dotted half: 2048 + 1024 = 3072.
    EXPECT_EQ(added.entries[0].dura, HALF + QUARTER);
    EXPECT_EQ(added.entries[0].notes[0].tcd, 7 << 4);
    EXPECT_EQ(GetEditTransactionDepth(), 0) << "the run's end closed the edit";
    EXPECT_NE(GetLastUndoStepNumber(), before);
    WCHAR caption[64] = {};
    ASSERT_TRUE(GetUndoMenuText(caption, 64, false));
    EXPECT_NE(std::u16string(caption).find(u"Add a Measure"), std::u16string::npos);
    // Called once on purpose. If the new measure and its note were separate steps, a single undo
    // would still leave five measures.
    UndoStep();
    EXPECT_EQ(MSPEC::CountMeasures(), 4) << "one undo takes the whole run back";
    GetUndoMenuText(caption, 64, false);
    EXPECT_EQ(std::u16string(caption), std::u16string(earlier)) << "the step before the run is next again";
    ASSERT_TRUE(GetRedoMenuText(caption, 64, false));
    EXPECT_NE(std::u16string(caption).find(u"Add a Measure"), std::u16string::npos);
}

TEST_F(PlugInRunTest, ARunThatOnlyReadsOpensNoEdit) {
    // The library is already loaded by the scan, so this reference shares its log, including the
    // entries written while loading. The run tests therefore search the text and do not compare it
    // as a whole.
    PlugInLog log("good");
    const uint32_t before = GetLastUndoStepNumber();
    EXPECT_TRUE(plugin->Invoke(1, nullptr));
    EXPECT_EQ(GetLastUndoStepNumber(), before);
    EXPECT_NE(log.Text().find("invoke 1 measures 4"), std::string::npos) << log.Text();
}

TEST_F(PlugInRunTest, AnItemThatNeedsASelectionIsNotRunWithoutOne) {
    PlugInLog log("good");
    // True does not mean that the item ran. The log below is what shows that the plug-in was never
    // entered.
    EXPECT_TRUE(plugin->Invoke(2, nullptr)) << "the alert said why; the caller reports nothing more";
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(log.Text().find("invoke 2"), std::string::npos);
}

TEST_F(PlugInRunTest, AnItemsStateAsksThePlugInOnlyWhenItSaysSo) {
    PlugInLog log("good");
    EXPECT_EQ(plugin->GetMenuStatus(kCmdPlugInFirst, true), kPlugInItemEnabled);
    EXPECT_EQ(plugin->GetMenuStatus(kCmdPlugInFirst, false), kPlugInItemDisabled) << "it needs a document";
    // Has to be checked before the next query, since item 1 does ask the plug-in and leaves a
    // "status" entry in the same log.
    EXPECT_EQ(log.Text().find("status"), std::string::npos);
    EXPECT_EQ(plugin->GetMenuStatus(kCmdPlugInFirst + 1, true), kPlugInItemEnabled);
    EXPECT_NE(log.Text().find("status 1"), std::string::npos);
    EXPECT_EQ(plugin->GetMenuStatus(kCmdPlugInsNoPlugIns, true), kNotAPlugInCommand);
}

TEST_F(PlugInRunTest, TheShutDownTerminatesEachPlugInOnce) {
    PlugInLog log("good");
    UnloadAllPlugIns(nullptr, false);
    UnloadAllPlugIns(nullptr, false);
    const std::string text = log.Text();
    // First and last occurrence agree when there is exactly one, but also when there is none, so
    // the next line has to rule out the empty case.
    EXPECT_EQ(text.find("terminate"), text.rfind("terminate")) << text;
    EXPECT_NE(text.find("terminate"), std::string::npos);
    EXPECT_FALSE(plugin->IsLoaded());
    EXPECT_EQ(plugin->GetItems().GetSize(), 10) << "the record keeps its items";
}

TEST_F(PlugInHostTest, ACallFrameGivesTheFolderBackThatThePlugInChanged) {
    ScratchFolder folder;
    WCHAR before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    {
        // The frame restores the folder in its destructor; the inner braces end its life before
        // the folder is read again.
        PlugInCall call(nullptr, 0);
        ASSERT_TRUE(SetCurrentDirectoryW(folder.WideFile("").c_str()));
    }
    WCHAR after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_EQ(std::u16string(after), std::u16string(before));
}

} // namespace
