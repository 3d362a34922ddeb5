/*
 * Checks the Win32-style module calls on shared libraries: names turned into files, counted loads,
 * string and raw data resources, system error texts and global memory blocks. Some tests load the
 * LYRETTERES library, which has to be found for them to pass; others give the program a string
 * table of its own and reach it through GetModuleHandleW(nullptr). Loads are counted across the
 * process, so a test that loads the library frees it as many times.
 */
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Heap.h"
#include "Platform/Win32/SystemMessages.h"
#include "support/CleanState.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

class ModulesTest : public CleanStateTest {};

TEST_F(ModulesTest, BareNamesStandForSharedLibraryFiles) {
    // A bare name gets "lib" in front and ".so" behind, after a ".dll" ending in either case is
    // dropped. A name that already has ".so" in it, or a slash, stays as it is, so
    // /opt/x/plugin.dll keeps its ending.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"LYRETTERES", "libLYRETTERES.so"},
        {"LYRETTERES.dll", "libLYRETTERES.so"},
        {"LYRETTERES.DLL", "libLYRETTERES.so"},
        {"libsonarel.so", "libsonarel.so"},
        {"libz.so.1", "libz.so.1"},
        {"/opt/x/plugin.dll", "/opt/x/plugin.dll"},
        {"plugins/libpiano.so", "plugins/libpiano.so"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModuleFileName(c.name), c.file) << c.name;
}

TEST_F(ModulesTest, TheResourceLibraryIsFoundBesideTheProgramAndCounted) {
    HMODULE first = LoadLibraryW(u"LYRETTERES");
    ASSERT_NE(first, nullptr);
    HMODULE second = LoadLibraryA("LYRETTERES.dll");
    // Another spelling of the same library gives the same handle and raises its count to 2, which
    // is why two FreeLibrary calls follow.
    EXPECT_EQ(second, first);
    EXPECT_EQ(GetModuleHandleW(u"LYRETTERES"), first);
    EXPECT_NE(GetProcAddress(first, "ScvFindStringResource"), nullptr);
    EXPECT_EQ(GetProcAddress(first, "NoSuchExport"), nullptr);

    WCHAR text[64];
    EXPECT_GT(LoadStringW(first, 4000, text, 64), 0);
    EXPECT_TRUE(FreeLibrary(second));
    // Still loaded once more: the text is still there.
    EXPECT_GT(LoadStringW(first, 4000, text, 64), 0);
    EXPECT_TRUE(FreeLibrary(first));
}

TEST_F(ModulesTest, AModuleIsFoundByNameOnlyWhileLoadedThroughLoadLibrary) {
    HMODULE library = LoadLibraryW(u"LYRETTERES");
    ASSERT_NE(library, nullptr);
    // Letter case counts in the name, unlike on Windows: "lyretteres" finds nothing.
    const struct {
        const char16_t* name;
        bool found;
    } cases[] = {
        {u"LYRETTERES", true},
        {u"LYRETTERES.dll", true},
        {u"libLYRETTERES.so", true},
        {u"lyretteres", false},
        {u"NoSuchLibraryAnywhere", false},
        // Loaded by the dynamic loader, not through LoadLibrary: no handle.
        {u"libc.so.6", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetModuleHandleW(c.name), c.found ? library : nullptr) << static_cast<int>(c.name[0]);
    // One release is enough to make the name unknown again, which shows that the lookups above
    // added nothing to the count.
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleW(u"LYRETTERES"), nullptr);
}

TEST_F(ModulesTest, MissingLibrariesAndUnknownHandlesAreRefused) {
    EXPECT_EQ(LoadLibraryW(u"NoSuchLibraryAnywhere"), nullptr);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    int local = 0;
    // A non-null address that no load ever returned; the calls below have to fail on it, not take
    // it for a module.
    auto bogus = reinterpret_cast<HMODULE>(&local);
    EXPECT_FALSE(FreeLibrary(bogus));
    // The program's own handle did not come from a load, so it cannot be released.
    EXPECT_FALSE(FreeLibrary(GetModuleHandleW(nullptr)));
    // Filled with x so that the check below sees the NUL written even when the string is not
    // found.
    WCHAR text[8] = u"xxxxxxx";
    EXPECT_EQ(LoadStringW(bogus, 4000, text, 8), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(FindResourceW(bogus, MAKEINTRESOURCEW(1000), RT_RCDATA), nullptr);
    EXPECT_EQ(GetProcAddress(bogus, "ScvFindStringResource"), nullptr);
}

// The length is counted in UTF-16 units without the NUL, 6 for "Scorvo". The record only points at
// the text, so the text must live as long as the record, as a literal does.
constexpr ScvStringResource S(uint32_t id, const char16_t* text) {
    return {id, static_cast<uint32_t>(std::char_traits<char16_t>::length(text)), text};
}

// Entry 12 exists but is empty; a caller cannot tell it from the missing id 99, as both give 0 and
// an empty text.
const ScvStringResource kTable[] = {
    S(10, u"Scorvo"),
    S(11, u"caf\u00e9"),
    S(12, u""),
};

TEST_F(ModulesTest, LoadStringCopiesAtMostSizeMinusOneUnits) {
    // The count is given by hand and must be raised when kTable grows.
    SetProgramResourceTables(kTable, 3, nullptr, 0);
    HMODULE program = GetModuleHandleW(nullptr);
    const struct {
        UINT id;
        int size;
        const char16_t* text;
        int result;
    } cases[] = {
        {10, 64, u"Scorvo", 6}, {10, 7, u"Scorvo", 6}, {10, 4, u"Sco", 3},
        {10, 1, u"", 0},        {12, 64, u"", 0},      {99, 64, u"", 0},
    };
    for (const auto& c : cases) {
        WCHAR buffer[64];
        // The fill makes a missing NUL show up as wrong text. With size 4, "Scorvo" becomes "Sco"
        // and a NUL, and the result is 3; size 1 leaves room for the NUL alone.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(LoadStringW(program, c.id, buffer, c.size), c.result) << c.id << " size " << c.size;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.id << " size " << c.size;
    }
}

TEST_F(ModulesTest, LoadStringAConvertsToTheAnsiCodePage) {
    SetProgramResourceTables(kTable, 3, nullptr, 0);
    char buffer[16];
    // 4 bytes and not 5: the accented letter is the single byte E9 in the ANSI code page, where
    // UTF-8 would take two.
    EXPECT_EQ(LoadStringA(GetModuleHandleW(nullptr), 11, buffer, 16), 4);
    EXPECT_STREQ(buffer, "caf\xE9");
    EXPECT_EQ(LoadStringA(GetModuleHandleW(nullptr), 11, buffer, 3), 2);
    EXPECT_STREQ(buffer, "ca");
}

TEST_F(ModulesTest, TheEngineErrorTableIsAnRcdataResourceEndedByCodeZero) {
    HMODULE library = LoadLibraryW(u"LYRETTERES");
    ASSERT_NE(library, nullptr);
    HRSRC resource = FindResourceW(library, MAKEINTRESOURCEW(1000), RT_RCDATA);
    ASSERT_NE(resource, nullptr);
    DWORD size = SizeofResource(library, resource);
    auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(library, resource)));
    ASSERT_NE(bytes, nullptr);
    ASSERT_GE(size, 4u);
    // Walk the records: every text ends inside the block and the last record has code 0.
    size_t at = 0;
    int records = 0;
    // Starts at a value other than 0, so a block that runs out before its end record fails the
    // check after the loop.
    int16_t code = 1;
    while (at + 2 <= size) {
        // Copied rather than read through a cast, which needs no alignment of the bytes. A record
        // is a 2-byte code, UTF-16 text and a NUL, so a text of two units takes 8 bytes.
        std::memcpy(&code, bytes + at, 2);
        if (code == 0)
            break;
        at += 2;
        char16_t unit = 1;
        while (at + 2 <= size && (std::memcpy(&unit, bytes + at, 2), unit != 0))
            at += 2;
        ASSERT_EQ(unit, 0) << "record " << records << " has its NUL";
        at += 2;
        ++records;
    }
    EXPECT_EQ(code, 0);
    EXPECT_GT(records, 0);
    // The id alone is not enough: the same number under another type, or a name in place of a
    // number, finds nothing.
    EXPECT_EQ(FindResourceW(library, MAKEINTRESOURCEW(1000), MAKEINTRESOURCEW(6)), nullptr);
    EXPECT_EQ(FindResourceW(library, u"NAMED", RT_RCDATA), nullptr);
    FreeLibrary(library);
}

TEST_F(ModulesTest, SystemErrorTextsComeFromTheErrorNumber) {
    WCHAR* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of the pointer
    // to fill in, hence the cast; the caller owns the text and gives it back with LocalFree.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ENOENT, 0,
                                  reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, length), u"No such file or directory");
    EXPECT_EQ(LocalFree(text), nullptr);

    WCHAR small[8];
    // A text that does not fit is refused with 0, not cut short: this one has 25 units.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ENOENT, 0, small, 8, nullptr), 0u);
    WCHAR enough[64];
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, EACCES, 0, enough, 64, nullptr), 17u);
    EXPECT_EQ(std::u16string(enough), u"Permission denied");
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, enough, 64, nullptr), 0u);
}

TEST_F(ModulesTest, GlobalBlocksAreZeroFilledAndRefusedOnceFreed) {
    HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_FALSE(GlobalUnlock(block)); // lock count back to 0
    EXPECT_EQ(GlobalFree(block), nullptr);
    // Returning the handle itself is how GlobalFree reports failure, so freeing twice must be
    // noticed, not carried out.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);

    // Makes the next allocation fail on purpose, to show that GlobalAlloc passes the failure on as
    // null.
    HeapFailNextAllocations(1);
    EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
}

} // namespace
