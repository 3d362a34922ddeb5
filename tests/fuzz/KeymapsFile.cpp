// The keyboard shortcut tables' file "keymaps.txt": the input is the file. Loading never fails with the
// defaults allowed, a table's name always fits its buffer, and a loaded table saved and loaded again has its name
// and the same bindings in the same order.

#include "FuzzSupport.h"

#include "Platform/Win32/PathHelper.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/ShortcutTables.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        std::filesystem::path f = std::filesystem::temp_directory_path() /
                                  ("scv-fuzz-keymaps-" + std::filesystem::read_symlink("/proc/self").string());
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::u16string wide = PathFromUtf8(folder.native());
    wide.copy(ProgramFolders.configFiles, wide.size());
    ProgramFolders.configFiles[wide.size()] = 0;
    std::ofstream(folder / "keymaps.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    SVCommandTable table;
    bool created = false;
    FUZZ_CHECK(LoadTable(table, 1, true, created));
    FUZZ_CHECK(std::strlen(table.GetName()) <= kTableNameLength);
    FUZZ_CHECK(!created || table.CountShortcuts(2) > 0);

    SVCommandTable plain;
    if (LoadTable(plain, 1, false, created) && SaveTable(plain, 1)) {
        SVCommandTable again;
        FUZZ_CHECK(LoadTable(again, 1, false, created));
        FUZZ_CHECK(std::strcmp(again.GetName(), plain.GetName()) == 0);
        for (int kind = 0; kind < kShortcutKinds; ++kind) {
            FUZZ_CHECK(again.CountShortcuts(kind) == plain.CountShortcuts(kind));
            for (int i = 0; i < plain.CountShortcuts(kind); ++i) {
                SVCommandShortcut a, b;
                FUZZ_CHECK(plain.GetShortcut(a, i, kind) && again.GetShortcut(b, i, kind));
                FUZZ_CHECK(a.command == b.command && a.key == b.key && a.ctrl == b.ctrl && a.alt == b.alt &&
                           a.shift == b.shift);
            }
        }
    }
    std::filesystem::remove(folder / "keymaps.txt");
    return 0;
}
