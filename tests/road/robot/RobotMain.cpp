// scorvo-robot SCRIPT [--fixtures FOLDER] [--scratch FOLDER]: walks a road script through the program started in
// this process (tests/road/robot/RoadScript.h tells the steps). The fixtures are the build's (SCV_ROAD_FIXTURES, else
// the folder "road-fixtures" beside the robot's "bin"); the road's own files, settings and home lie in a fresh scratch
// folder, removed at the end unless one is named (emptied first, then kept). Exit code 0 when every step passed, 1
// when one failed, 2 when the script does not read.

#include "Robot.h"

#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: scorvo-robot SCRIPT [--fixtures FOLDER] [--scratch FOLDER]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path script, fixtures, kept;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fixtures") == 0 && i + 1 < argc)
            fixtures = argv[++i];
        else if (std::strcmp(argv[i], "--scratch") == 0 && i + 1 < argc)
            kept = argv[++i];
        else if (argv[i][0] != '-' && script.empty())
            script = argv[i];
        else
            return Usage();
    }
    if (script.empty())
        return Usage();
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", script.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<RoadStep> steps;
    std::vector<std::string> errors;
    if (!ParseRoadScript(text.str(), steps, errors)) {
        for (const std::string& e : errors)
            std::fprintf(stderr, "%s:%s\n", script.c_str(), e.c_str());
        return 2;
    }
    if (fixtures.empty()) {
        const char* given = std::getenv("SCV_ROAD_FIXTURES");
        std::error_code error;
        fixtures =
            given ? std::filesystem::path(given)
                  : std::filesystem::canonical("/proc/self/exe", error).parent_path().parent_path() / "road-fixtures";
    }
    std::optional<ScratchFolder> scratch;
    if (kept.empty()) {
        scratch.emplace();
        kept = scratch->Path();
    } else {
        std::filesystem::remove_all(kept);
        std::filesystem::create_directories(kept);
    }
    // The program's user folders, desktop entries and configuration stay in the road's folder.
    for (const char* folder : {"home", "data", "config", "runtime"})
        std::filesystem::create_directories(kept / folder);
    std::filesystem::permissions(kept / "runtime", std::filesystem::perms::owner_all);
    ScopedEnvironment home("HOME", (kept / "home").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (kept / "data").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (kept / "config").c_str());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", (kept / "runtime").c_str());
    std::printf("road %s (fixtures %s, files %s)\n", script.c_str(), fixtures.c_str(), kept.c_str());
    int failed = 0;
    {
        Robot robot(RoadFolders{std::filesystem::absolute(script).parent_path(), fixtures, kept});
        failed = robot.Walk(steps);
    }
    std::printf("%zu passed, %d failed\n", steps.size() >= static_cast<size_t>(failed) ? steps.size() - failed : 0,
                failed);
    return failed == 0 ? 0 : 1;
}
