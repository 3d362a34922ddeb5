/*
 * Tests the pointer list, special and temporary folders, listing and deleting folder trees,
 * appending with progress, and starting programs or finding the one for a document. Real files, a
 * shell script and a small set of desktop lists are built in scratch folders, and the functions
 * are judged by their answers and by what they leave on disk. Some answer with a boolean and some
 * with a number where 0 is success, and the append also reports to a callback that can stop it.
 */
#include "Tutorio/kvFileUtils.h"

#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kvLib;
namespace fs = std::filesystem;

class kvFileUtilsTest : public CleanStateTest {};

// Keeps the number of living objects in an outside counter, so a test can tell whether the list
// deleted an element without touching the element itself.
struct Counted {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() { --*alive; }
    int* alive;
};

TEST_F(kvFileUtilsTest, PointerListGrowsBySixteenAndRemovesFromOne) {
    int alive = 0;
    {
        // The block ends before alive is checked for 0, so that the list's destructor has deleted
        // the 16 elements still in it. The vector made holds only copies of the pointers and
        // deletes nothing.
        kvList<Counted*, 16> list;
        std::vector<Counted*> made;
        for (int i = 0; i < 17; ++i) {
            made.push_back(new Counted(&alive));
            list.Append(made.back());
            // The first 16 elements fit into one step of growth, and the 17th takes the capacity
            // to 32.
            EXPECT_EQ(list.GetCapacity(), i < 16 ? 16 : 32) << i;
        }
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(list[i], made[size_t(i)]) << "kept across the growth: " << i;
        list.Append(nullptr);
        EXPECT_EQ(list.GetCount(), 17) << "a null pointer is not taken";
        // Reading counts from 0 and answers null outside the list: with 17 elements, 16 is the
        // last valid index.
        EXPECT_EQ(list[-1], nullptr);
        EXPECT_EQ(list[17], nullptr);
        // RemoveAt counts from 1, unlike the index operator. So 0 and 18 are outside a list of 17
        // and change nothing, while 1 removes the element at index 0 and made[1] moves to the
        // front.
        struct Case {
            int32_t index;
            int32_t countAfter;
            Counted* firstAfter;
        } cases[] = {{0, 17, made[0]}, {18, 17, made[0]}, {1, 16, made[1]}};
        for (const Case& c : cases) {
            list.RemoveAt(c.index);
            EXPECT_EQ(list.GetCount(), c.countAfter) << c.index;
            EXPECT_EQ(list[0], c.firstAfter) << c.index;
        }
        EXPECT_EQ(alive, 16) << "the owning list deleted the one it removed";
        EXPECT_EQ(list.GetCapacity(), 32) << "the array keeps its size";
    }
    EXPECT_EQ(alive, 0);
    // A local object, so a delete by the list would be undefined behaviour and not just a wrong
    // count.
    Counted kept(&alive);
    {
        kvList<Counted*, 16> borrowing(false);
        borrowing.Append(&kept);
        borrowing.RemoveAt(1);
        borrowing.Append(&kept);
    }
    EXPECT_EQ(alive, 1) << "a list that does not own its elements never deletes one";
}

TEST_F(kvFileUtilsTest, SpecialFoldersAndTemporaryNames) {
    kvFile untouched("/some/where");
    for (int32_t kind : {8, -1}) {
        EXPECT_FALSE(GetSpecialFolder(untouched, kind)) << kind;
        EXPECT_STREQ(untouched.GetPath().GetText(), "/some/where") << kind;
    }
    // Kinds 2 and 5 lead to the same temporary folder, which is also where TempFolder and a
    // default kvFile point.
    kvFile two("x"), five("y");
    ASSERT_TRUE(GetSpecialFolder(two, 2));
    ASSERT_TRUE(GetSpecialFolder(five, 5));
    EXPECT_STREQ(two.GetPath().GetText(), five.GetPath().GetText());
    EXPECT_STREQ(TempFolder().GetPath().GetText(), two.GetPath().GetText());
    EXPECT_STREQ(kvFile().GetPath().GetText(), two.GetPath().GetText()) << "the default file object";
    // The two names must differ although no file exists yet that would occupy the first one.
    const kvFile a = TempFile(), b = TempFile();
    EXPECT_STREQ(FolderPart(a.GetPath().GetText()).GetText(), two.GetPath().GetText());
    EXPECT_STRNE(a.GetPath().GetText(), b.GetPath().GetText());
    EXPECT_FALSE(a.Exists()) << "nothing is made on disk";
    EXPECT_FALSE(a.GetDeleteOnClose());
}

TEST_F(kvFileUtilsTest, ListsAFolderAndDeletesATree) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path() / "only" / "inner" / "deep");
    fs::create_directories(scratch.Path() / "only" / ".dotted");
    scratch.Write("only/inner/a.txt", "a");
    scratch.Write("only/inner/deep/b.txt", "b");
    scratch.Write("only/inner/.hidden", "h");
    // Names that start with a dot are skipped, even when folders are wanted. The pattern *.* needs
    // a real dot: it finds a.txt but not the folder deep, which * does find.
    struct Case {
        std::string pattern;
        bool folders;
        std::vector<std::string> names;
    } cases[] = {
        {"only/*", false, {}},
        {"only/*", true, {"inner"}},
        {"only/inner/*", false, {"a.txt"}},
        {"only/inner/*.*", true, {"a.txt"}},
        {"only/inner/*", true, {"a.txt", "deep"}},
    };
    for (const Case& c : cases) {
        kvFileList found;
        // True means that the folder could be listed, even if nothing matched, as in the first
        // case.
        EXPECT_TRUE(List(kvFile(scratch.File(c.pattern).c_str()), found, c.folders)) << c.pattern;
        std::vector<std::string> names;
        for (int32_t i = 0; i < found.GetCount(); ++i)
            names.push_back(found[i]->GetName().GetText());
        // Sorted because the system returns folder entries in no fixed order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.pattern << " folders " << c.folders;
    }
    kvFileList none;
    EXPECT_FALSE(List(kvFile(scratch.File("missing/*").c_str()), none, true));
    // The entries that List passes over, .dotted and .hidden, must go as well, since a folder can
    // be removed only when it is empty.
    EXPECT_TRUE(DeleteRecursive(kvFile(scratch.File("only").c_str())));
    EXPECT_FALSE(fs::exists(scratch.Path() / "only")) << "the whole tree, hidden entries too";
    EXPECT_FALSE(DeleteRecursive(kvFile(scratch.File("only").c_str()))) << "nothing left to delete";
}

struct Reports {
    std::vector<int> percents;
    // Counts from 1. The default becomes a huge number when turned into a size_t, so no count of
    // reports reaches it.
    int stopAt = -1000; // the report that answers 0
};

int Report(int percent, void* user) {
    auto* r = static_cast<Reports*>(user);
    r->percents.push_back(percent);
    return r->percents.size() == size_t(r->stopAt) ? 0 : 1;
}

TEST_F(kvFileUtilsTest, AppendFromCopiesInStepsAndCanBeStopped) {
    ScratchFolder scratch;
    const std::string body(20000, 'x');
    // Steps of 8192 bytes give 8192 * 100 / 20000 = 40 and 16384 * 100 / 20000 = 81, both rounded
    // down, then 100 for the last bytes and 100 once more at the end. Stopped at the first report,
    // the copy has written one step, and a final 100 still arrives.
    struct Case {
        int stopAt;
        bool result;
        size_t destinationSize;
        std::vector<int> percents;
    } cases[] = {
        {-1000, true, 3 + 20000, {40, 81, 100, 100}},
        {1, false, 3 + 8192, {40, 100}},
    };
    for (const Case& c : cases) {
        // Written anew for each case, since the case before has added to dest.bin.
        scratch.Write("dest.bin", "abc");
        scratch.Write("src.bin", body);
        kvFile dest(scratch.File("dest.bin").c_str()), src(scratch.File("src.bin").c_str());
        Reports reports;
        reports.stopAt = c.stopAt;
        EXPECT_EQ(AppendFrom(dest, src, 1, &Report, &reports), c.result) << c.stopAt;
        EXPECT_EQ(reports.percents, c.percents) << c.stopAt;
        EXPECT_EQ(dest.IsOpen(), !c.result) << "a stopped copy leaves both files open";
        // A stopped copy leaves the closing to the caller, and the size on disk is compared only
        // after it.
        dest.Close();
        src.Close();
        EXPECT_EQ(fs::file_size(scratch.Path() / "dest.bin"), c.destinationSize) << c.stopAt;
    }
    // Each case has a single cause, because src.bin and dest.bin remain from the loop above: a
    // destination without a path reports -2, and a missing source reports -1.
    struct Failure {
        std::string dest, src;
        int report;
    } failures[] = {{"", "src.bin", -2}, {"dest.bin", "missing.bin", -1}};
    for (const Failure& f : failures) {
        kvFile dest(f.dest.empty() ? "" : scratch.File(f.dest).c_str()), src(scratch.File(f.src).c_str());
        Reports reports;
        EXPECT_FALSE(AppendFrom(dest, src, 1, &Report, &reports));
        EXPECT_EQ(reports.percents, std::vector<int>{f.report}) << f.src;
    }
}

TEST_F(kvFileUtilsTest, ProgramsStartFromTheirPath) {
    ScratchFolder scratch;
    scratch.Write("run.sh", "#!/bin/sh\necho \"$1\" > ran.txt\n");
    scratch.Write("plain.txt", "text");
    fs::permissions(scratch.Path() / "run.sh", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The answer is 0 for a program that starts, 2 for a missing file and 5 for a file that exists
    // but may not be executed.
    struct Case {
        std::string program;
        int32_t result;
    } cases[] = {{"/bin/true", 0}, {scratch.File("missing"), 2}, {scratch.File("plain.txt"), 5}};
    for (const Case& c : cases)
        EXPECT_EQ(LaunchOrActivate(kvFile(c.program.c_str()), CharString()), c.result) << c.program;
    // Run in its own folder, waited for.
    EXPECT_TRUE(RunAndWait(kvFile(scratch.File("run.sh").c_str())));
    // The script writes to a relative name, so the file is here only if the script ran in its own
    // folder, and it can be read at once only because the call waited. The lone line feed shows
    // that $1 was empty.
    EXPECT_EQ(scratch.Read("ran.txt"), "\n");
    EXPECT_FALSE(RunAndWait(kvFile(scratch.File("missing").c_str())));
    std::FILE* stream = OpenStream(kvFile(scratch.File("plain.txt").c_str()), "rb");
    ASSERT_NE(stream, nullptr);
    // One byte longer than the read, so the text stays terminated.
    char text[5] = {};
    EXPECT_EQ(std::fread(text, 1, 4, stream), 4u);
    EXPECT_STREQ(text, "text");
    std::fclose(stream);
    EXPECT_EQ(OpenStream(kvMemFile("mem://x"), "rb"), nullptr) << "only disk files";
}

// The desktop's own lists name the program; an unknown type or a missing document gives the shell's error.
TEST_F(kvFileUtilsTest, DocumentsNameTheProgramThatOpensThem) {
    ScratchFolder scratch;
    const fs::path root = scratch.Path();
    for (const char* sub : {"mime", "applications", "bin"})
        fs::create_directories(root / sub);
    // The search goes from *.mid to audio/midi, from there to player.desktop, and from its Exec
    // line to player, which is looked up in PATH. A break in any of these files changes the first
    // case.
    scratch.Write("mime/globs2", "50:audio/midi:*.mid\n");
    scratch.Write("applications/mimeapps.list", "[Default Applications]\naudio/midi=player.desktop\n");
    scratch.Write("applications/player.desktop", "[Desktop Entry]\nExec=player %f\n");
    scratch.Write("bin/player", "#!/bin/sh\n");
    fs::permissions(root / "bin/player", fs::perms::owner_all);
    scratch.Write("song.mid", "");
    scratch.Write("song.xyz", "");
    ScopedEnvironment data("XDG_DATA_HOME", root.c_str());
    // These variables name a folder that does not exist, which keeps the machine's own desktop
    // lists from answering.
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", (root / "nothing").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (root / "nothing").c_str());
    ScopedEnvironment configDirs("XDG_CONFIG_DIRS", (root / "nothing").c_str());
    ScopedEnvironment path("PATH", (root / "bin").c_str());
    // song.xyz exists but has no known type, which gives 31; missing.mid has a known type but no
    // file, which gives 2. On both errors the output text is left as it was.
    struct Case {
        std::string document;
        int32_t result;
        std::string program;
    } cases[] = {{"song.mid", 0, (root / "bin/player").string()},
                 {"song.xyz", 31, "unchanged"},
                 {"missing.mid", 2, "unchanged"}};
    for (const Case& c : cases) {
        CharString out("unchanged");
        EXPECT_EQ(FindAssociatedProgram(kvFile(scratch.File(c.document).c_str()), out), c.result) << c.document;
        EXPECT_STREQ(out.GetText(), c.program.c_str()) << c.document;
    }
}

} // namespace
