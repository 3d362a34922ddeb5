// The program's command line as any bytes (UTF-8): the words and switch words split as the program splits them,
// each taken by the program's command-line information. The settings path and every file to open fit their
// buffers with their terminating zero, and every file to open that lies in the harness's own folder (with a few files
// of its own) exists. Files elsewhere are only measured: other processes make and remove files there while a
// wildcard is expanded.

#include "FuzzSupport.h"

#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Win/Prefs/CommandLine.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// A folder of the harness's own at a fixed place, so that inputs can name its files (the seeds do), made once with
// a few files that nothing removes while the harness runs.
const std::filesystem::path& OwnFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = "/tmp/scv-fuzz-commandline";
        std::filesystem::create_directories(made / "sub");
        for (const char* name : {"a.mus", "b.mus", "score one.mus", "c.mid", "d.musicxml", "sub/e.mus"})
            if (!std::filesystem::exists(made / name))
                std::ofstream(made / name) << "x";
        return made;
    }();
    return folder;
}

bool InOwnFolder(const std::filesystem::path& file) {
    if (!file.is_absolute())
        return false;
    const std::filesystem::path relative = file.lexically_normal().lexically_relative(OwnFolder());
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OwnFolder();
    const std::u16string text = PathFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    SVCommandLineInfo info;
    ParseCommandLineText(info, text);
    FUZZ_CHECK(std::char_traits<char16_t>::length(info.iniPath) < MAX_PATH);
    for (int i = 0; i < info.files.GetSize(); ++i) {
        const FILENAME& name = info.files[i];
        const size_t length = std::char_traits<char16_t>::length(name.path);
        FUZZ_CHECK(length < MAX_PATH);
        std::string utf8;
        if (PathToUtf8(name.path, utf8) && InOwnFolder(utf8))
            FUZZ_CHECK(FileExistsAtPath(name.path));
    }
    FUZZ_CHECK(info.openDialogs >= 0);
    return 0;
}
