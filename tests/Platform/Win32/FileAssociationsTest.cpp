/*
 * Follows a document to the program that opens it, by the desktop's own files: the name gives a
 * MIME type through the globs, the type gives desktop ids through the association lists, and an
 * id's entry gives the program. The first three tests feed texts to one step each. The last builds
 * a small desktop on disk, points the environment at it and runs the whole path through
 * FindExecutableA.
 */
#include "Platform/Win32/FileAssociations.h"

#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class FileAssociationsTest : public CleanStateTest {};

TEST_F(FileAssociationsTest, GlobsGiveTheHeaviestThenLongestMatch) {
    // A line is weight, type and pattern. "song.MID" matches weights 80 and 40 and takes 80;
    // "tune.score.txt" matches two patterns of weight 50 and takes the longer. The flag "cs" makes
    // README sensitive to case, so "readme" has no type though "NOTES.TXT" has one. Lines with a
    // weight that is no number, an empty type or no pattern are skipped.
    const std::string globs = "# comment\n"
                              "50:text/plain:*.txt\n"
                              "50:application/x-score:*.score.txt\n"
                              "80:audio/midi:*.mid\n"
                              "40:audio/x-other:*.mid\n"
                              "50:text/x-readme:README:cs\n"
                              "bad:text/x-bad:*.bad\n"
                              "900:text/x-heavy:*.hv\n"
                              "10:text/x-light:*.hv\n"
                              "50::*.empty\n"
                              "50:text/x-short\n";
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {
        {"notes.txt", "text/plain"},
        {"NOTES.TXT", "text/plain"},
        {"tune.score.txt", "application/x-score"},
        {"song.MID", "audio/midi"},
        {"README", "text/x-readme"},
        {"readme", ""},
        {"x.bad", ""},
        {"x.hv", "text/x-heavy"},
        {"x.empty", ""},
        {"x.pdf", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MimeTypeFromGlobs(globs, c.name), c.type) << c.name;
}

TEST_F(FileAssociationsTest, ListsNameDefaultsFirstAndEachIdOnce) {
    // The sections stand in an order other than the expected one, so the rank must come from the
    // section and not from its place: defaults, added, then the cache. "first.desktop" is in two
    // sections and keeps its better place. "audio/midix" would show a match by prefix only, and
    // the blanks around '=' and ';' must be trimmed. An id listed only as removed doesn't appear.
    const std::string list = "[Added Associations]\n"
                             "audio/midi=added.desktop;first.desktop;\n"
                             "[Default Applications]\n"
                             "audio/midi = first.desktop ; second.desktop\n"
                             "audio/midix=other.desktop\n"
                             "[Removed Associations]\n"
                             "audio/midi=removed.desktop\n"
                             "[MIME Cache]\n"
                             "audio/midi=cached.desktop;\n";
    EXPECT_EQ(DesktopIdsForType(list, "audio/midi"),
              (std::vector<std::string>{"first.desktop", "second.desktop", "added.desktop", "cached.desktop"}));
    EXPECT_TRUE(DesktopIdsForType(list, "text/plain").empty());
}

TEST_F(FileAssociationsTest, EntriesGiveTheFirstWordOfTheirExecLine) {
    // Quotes hold a path with blanks together, and escaped quotes inside them stay as characters.
    // An unclosed quote, a field code where the program should be, or a hidden entry gives no
    // program. An Exec line in another group doesn't count, even when it comes first.
    struct Case {
        const char* entry;
        const char* program;
    } cases[] = {
        {"[Desktop Entry]\nName=Player\nExec=player --play %f\n", "player"},
        {"[Desktop Entry]\nExec=\"/opt/my \\\"best\\\" player/run\" %U\n", "/opt/my \"best\" player/run"},
        {"[Desktop Entry]\nExec=\"/opt/unclosed %f\n", ""},
        {"[Desktop Entry]\nExec=%f\n", ""},
        {"[Desktop Entry]\nHidden=true\nExec=player\n", ""},
        {"[Desktop Action New]\nExec=other\n[Desktop Entry]\nExec=player\n", "player"},
        {"[Desktop Action New]\nExec=other\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramOfDesktopEntry(c.entry), c.program) << c.entry;
}

// A desktop of the test's own making: globs, lists in the configuration and data folders, entries and programs.
TEST_F(FileAssociationsTest, DocumentsFindTheirDesktopProgram) {
    ScratchFolder scratch;
    const fs::path root = scratch.Path();
    for (const char* sub : {"data/mime", "data/applications/vendor", "config", "bin", "docs/folder"})
        fs::create_directories(root / sub);
    // Each ending stands for one outcome: ".none" has a type but no program listed for it, ".gone"
    // a program that isn't there, ".long" a path too long.
    scratch.Write("data/mime/globs2", "50:audio/midi:*.mid\n50:text/plain:*.txt\n50:text/x-none:*.none\n"
                                      "50:text/x-gone:*.gone\n50:text/x-long:*.long\n");
    // "missing.desktop" has no entry file, so the search must go on to the next id. The '-' in
    // "vendor-player.desktop" stands for a subfolder: the entry is vendor/player.desktop.
    scratch.Write("config/mimeapps.list", "[Default Applications]\naudio/midi=missing.desktop;vendor-player.desktop\n"
                                          "text/x-gone=gone.desktop\ninode/directory=browser.desktop\n");
    scratch.Write("data/applications/mimeinfo.cache",
                  "[MIME Cache]\ntext/plain=editor.desktop\ntext/x-long=long.desktop\n");
    scratch.Write("data/applications/vendor/player.desktop", "[Desktop Entry]\nExec=player %f\n");
    scratch.Write("data/applications/editor.desktop", "[Desktop Entry]\nExec=" + (root / "bin/editor").string() + "\n");
    scratch.Write("data/applications/gone.desktop", "[Desktop Entry]\nExec=notthere\n");
    scratch.Write("data/applications/browser.desktop", "[Desktop Entry]\nExec=player\n");
    // A path of 301 characters, more than the MAX_PATH buffer of the caller can hold.
    scratch.Write("data/applications/long.desktop", "[Desktop Entry]\nExec=/" + std::string(300, 'x') + "\n");
    for (const char* program : {"bin/player", "bin/editor"}) {
        scratch.Write(program, "#!/bin/sh\n");
        // Includes the right to execute, which a program found through PATH needs.
        fs::permissions(root / program, fs::perms::owner_all);
    }
    for (const char* doc : {"docs/song.mid", "docs/notes.txt", "docs/x.none", "docs/x.gone", "docs/x.long", "docs/x"})
        scratch.Write(doc, "");
    // These objects must live until the last lookup. The two lists of system folders lead to a
    // path that isn't made, so the associations of the machine running the test don't count.
    ScopedEnvironment data("XDG_DATA_HOME", (root / "data").c_str());
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", (root / "nothing").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (root / "config").c_str());
    ScopedEnvironment configDirs("XDG_CONFIG_DIRS", (root / "nothing").c_str());
    ScopedEnvironment path("PATH", (root / "bin").c_str());
    const std::string player = (root / "bin/player").string(), editor = (root / "bin/editor").string();
    // The rows below keep pointers into this string, so it has to outlive them.
    const std::string docs = (root / "docs").string();
    struct Case {
        const char* file;
        const char* folder;
        INT_PTR result;
        std::string program;
    } cases[] = {
        {"song.mid", docs.c_str(), kShellOpenAccepted, player},
        {"notes.txt", docs.c_str(), kShellOpenAccepted, editor},
        {"folder", docs.c_str(), kShellOpenAccepted, player},
        {"x.none", docs.c_str(), SE_ERR_NOASSOC, ""},
        {"x.gone", docs.c_str(), SE_ERR_NOASSOC, ""},
        {"x.long", docs.c_str(), SE_ERR_NOASSOC, ""},
        {"x", docs.c_str(), SE_ERR_NOASSOC, ""},
        {"missing.mid", docs.c_str(), SE_ERR_FNF, ""},
        {"", nullptr, SE_ERR_FNF, ""},
    };
    for (const Case& c : cases) {
        // The old text shows that a failed lookup empties the buffer rather than leaving it.
        char result[MAX_PATH] = "stale";
        // "missing.mid" has a type and a program but no file, and answers SE_ERR_FNF: a missing
        // document is told apart from one without a program.
        EXPECT_EQ(FindExecutableA(c.file, c.folder, result), c.result) << c.file;
        EXPECT_EQ(std::string(result), c.program) << c.file;
    }
}
