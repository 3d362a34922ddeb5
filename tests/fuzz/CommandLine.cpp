// The program's command line as any bytes (UTF-8): the words and switch words split as the program splits them,
// each taken by the program's command-line information. The settings path and every file to open fit their
// buffers with their terminating zero, and every file to open that lies in the harness's own folder (where it runs,
// with a few files of its own) exists. Files elsewhere are only measured: other processes make and remove files
// there while a wildcard is expanded.

#include "FuzzSupport.h"

#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Win/Prefs/CommandLine.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// A folder of this process's own, made once, with the harness working in it.
const std::filesystem::path& OwnFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() /
                                     ("scv-fuzz-commandline-" + std::filesystem::read_symlink("/proc/self").string());
        std::filesystem::create_directories(made);
        for (const char* name : {"a.mus", "b.mus", "score one.mus", "c.mid", "d.musicxml"})
            std::ofstream(made / name) << "x";
        std::filesystem::create_directories(made / "sub");
        std::ofstream(made / "sub" / "e.mus") << "x";
        std::filesystem::current_path(made);
        std::atexit([] { std::filesystem::remove_all(OwnFolder()); });
        return made;
    }();
    return folder;
}

bool InOwnFolder(const std::filesystem::path& file) {
    const std::filesystem::path whole = (OwnFolder() / file).lexically_normal();
    const std::filesystem::path relative = whole.lexically_relative(OwnFolder());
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
