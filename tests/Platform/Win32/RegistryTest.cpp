// The registry calls over our settings file: keys and values by type, the file rewritten in one step, and a
// damaged file left as it is.

#include "Platform/Win32/Registry.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Gives each test a settings file in its own scratch folder, so keys made by one test are not seen
// by the next.
class RegistryTest : public CleanStateTest {
protected:
    ScratchFolder temp;
    // The override replaces the base version, so the base SetUp has to be called by hand before
    // the registry is pointed at this test's file.
    void SetUp() override {
        CleanStateTest::SetUp();
        SetRegistryFile(temp.WideFile("registry.cfg").c_str());
    }
    // Opens the key or makes it, and hands the open handle to the caller, who closes it with
    // RegCloseKey. A failure is recorded but does not stop the test, and the handle may then be
    // null.
    static HKEY Create(HKEY root, const char16_t* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), ERROR_SUCCESS)
            << "create";
        return key;
    }
    // The size is in bytes and includes the terminator: "1" is passed as (1 + 1) * 2 = 4 bytes. A
    // null name addresses the key's default value.
    static LONG SetText(HKEY key, const char16_t* name, const std::u16string& text) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    }
    // Returns the text, or a marker in angle brackets on failure, so that one comparison checks
    // both result code and content. The buffer has 64 units, which leaves room for 63 characters
    // and the terminator.
    static std::u16string GetText(HKEY key, const char16_t* name) {
        WCHAR text[64] = {};
        DWORD size = sizeof text;
        DWORD type = REG_NONE;
        LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        // Only the last decimal digit of the code is kept: a result of 1009 would read "<9>".
        // Codes that end in the same digit look alike here.
        if (result != ERROR_SUCCESS)
            return u"<" + std::u16string(1, static_cast<char16_t>(u'0' + result % 10)) + u">";
        return type == REG_SZ ? std::u16string(text) : u"<type>";
    }
};

TEST_F(RegistryTest, KeysAndValuesAreKeptInTheFile) {
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Cantorel\\Toolbars", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(SetText(key, nullptr, u"default"), ERROR_SUCCESS);
    // Quotes, backslashes and line breaks all have a meaning in the file's own syntax, so this
    // value comes back intact only if writing escapes them and reading undoes it.
    EXPECT_EQ(SetText(key, u"Name", u"a \"quoted\"\\ text\r\n"), ERROR_SUCCESS);
    const DWORD number = 0x1F;
    EXPECT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    const BYTE blob[] = {0, 1, 0xFF};
    EXPECT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
    RegCloseKey(key);

    const std::string text = temp.Read("registry.cfg");
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Cantorel\\Toolbars]"), std::string::npos) << text;
    // A DWORD is written as eight lower-case hex digits, so 0x1F is padded to 0000001f.
    EXPECT_NE(text.find("\"Count\"=dword:0000001f"), std::string::npos) << text;
    // The number in hex(3) is the value's type, REG_BINARY, which lets reading restore the type
    // along with the bytes.
    EXPECT_NE(text.find("\"Blob\"=hex(3):00,01,ff"), std::string::npos) << text;

    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\CANTOREL\\toolbars", 0, KEY_READ, &opened), ERROR_SUCCESS)
        << "names compare without letter case";
    EXPECT_EQ(GetText(opened, nullptr), u"default");
    EXPECT_EQ(GetText(opened, u"name"), u"a \"quoted\"\\ text\r\n");
    DWORD type = 0, size = 0;
    // With a null data pointer the call succeeds and reports just the type and the size, which is
    // how a caller learns how much to allocate.
    EXPECT_EQ(RegQueryValueExW(opened, u"Count", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    BYTE small[2];
    size = sizeof small;
    // Three bytes do not fit into two: the call reports ERROR_MORE_DATA and replaces the 2 in size
    // with the 3 it needs.
    EXPECT_EQ(RegQueryValueExW(opened, u"Blob", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(RegQueryValueExW(opened, u"Missing", nullptr, &type, nullptr, &size), ERROR_REGISTRY_KEY_MISSING);
    RegCloseKey(opened);

    // The parents exist; a second create opens.
    HKEY parent = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Cantorel", 0, KEY_READ, &parent), ERROR_SUCCESS);
    RegCloseKey(parent);
    HKEY again = Create(HKEY_CURRENT_USER, u"Software\\Cantorel\\Toolbars", &disposition);
    // The variable still held REG_CREATED_NEW_KEY from the first call, so this also shows that the
    // second call sets it.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);
}

TEST_F(RegistryTest, MissingKeysAndBadHandles) {
    HKEY key = nullptr;
    // No key has been stored at this point, so opening must report a missing key and not a damaged
    // file.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".mus", 0, KEY_READ, &key), ERROR_REGISTRY_KEY_MISSING);
    // No call gave out this handle number; it has to be answered with an error code, in closing as
    // in writing.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(uintptr_t{12345})), ERROR_REGISTRY_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(reinterpret_cast<HKEY>(uintptr_t{12345}), nullptr, 0, REG_SZ, nullptr, 0),
              ERROR_REGISTRY_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"a\nb", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_REGISTRY_BAD_PARAMETER)
        << "a line break would end the key's line";
    // A null path leaves the registry without a file. The key name below is valid, so the refusal
    // comes from having nowhere to write.
    SetRegistryFile(nullptr);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_CANTWRITE);
}

TEST_F(RegistryTest, AKeyWithSubKeysIsNotDeleted) {
    // One call makes the whole chain of four keys, .mus down to command. Closing the handle does
    // not remove them.
    RegCloseKey(Create(HKEY_CLASSES_ROOT, u".mus\\shell\\open\\command"));
    HKEY ext = Create(HKEY_CLASSES_ROOT, u".mus");
    // Keys go from the innermost outwards: shell still holds open, so it is refused here and
    // accepted further down, once command and open are gone.
    EXPECT_EQ(RegDeleteKeyW(ext, u"shell"), ERROR_REGISTRY_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(ext, u"shell\\open\\command"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(ext, u"shell\\open"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(ext, u"shell"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(ext, u"shell"), ERROR_REGISTRY_KEY_MISSING);
    EXPECT_EQ(SetText(ext, u"v", u"1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(ext, u"v"), ERROR_SUCCESS);
    // A missing value gives the same code as a missing key.
    EXPECT_EQ(RegDeleteValueW(ext, u"v"), ERROR_REGISTRY_KEY_MISSING);
    RegCloseKey(ext);
}

// A damaged file is never rewritten: what it held is not lost.
TEST_F(RegistryTest, ADamagedFileIsRefusedAndKept) {
    // Each sample breaks one rule: the first line, a value without a key, a dword with three
    // digits instead of eight, an unclosed string, a character that is not hex, an unknown root,
    // and a repeated name. The last counts as a repeat because "x" and "X" are the same name
    // without letter case.
    const char* damaged[] = {"not the magic line\n",
                             "SCVREG 1\n\"value before any key\"=dword:00000001\n",
                             "SCVREG 1\n[HKEY_CURRENT_USER\\a]\n\"x\"=dword:123\n",
                             "SCVREG 1\n[HKEY_CURRENT_USER\\a]\n\"x\"=sz:\"unterminated\n",
                             "SCVREG 1\n[HKEY_CURRENT_USER\\a]\n\"x\"=hex(3):0g\n",
                             "SCVREG 1\n[HKEY_OTHER\\a]\n",
                             "SCVREG 1\n[HKEY_CURRENT_USER\\a]\n\"x\"=sz:\"1\"\n\"X\"=sz:\"2\"\n"};
    for (const char* bytes : damaged) {
        temp.Write("registry.cfg", bytes);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"a", 0, KEY_READ, &key), ERROR_BADDB) << bytes;
        // Creating is the risky call, because it would write the file back with only what could be
        // read.
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_BADDB)
            << bytes;
        EXPECT_EQ(temp.Read("registry.cfg"), bytes);
        size_t count = 0;
        std::string rewritten;
        EXPECT_FALSE(ParseRegistryText(bytes, count, rewritten)) << bytes;
    }
}

TEST_F(RegistryTest, TheFileReadsBackAsItWasWritten) {
    // Already in the form the writer produces, so the output must match byte for byte. "@" is the
    // default value, and "hex(7):" with nothing after it is an empty value that must keep its
    // type.
    const std::string text = "SCVREG 1\n[HKEY_CLASSES_ROOT\\.mus]\n@=sz:\"ScorvoBinary\"\n"
                             "[HKEY_CLASSES_ROOT\\.mus\\shell]\n\"b\"=hex(7):\n\"n\"=dword:ffffffff\n";
    size_t count = 0;
    std::string rewritten;
    ASSERT_TRUE(ParseRegistryText(text, count, rewritten));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(rewritten, text);
    // CR LF lines, comments and empty lines are read; a key's parents are made.
    ASSERT_TRUE(ParseRegistryText("SCVREG 1\r\n; note\r\n\r\n[HKEY_LOCAL_MACHINE\\a\\b\\c]\r\n", count, rewritten));
    // Counts a, a\b and a\b\c, though only the last is written in the text; the root itself is not
    // counted.
    EXPECT_EQ(count, 3u);
}

// The settings are read once and kept while the file stays as it was: a change made by another program is read
// again, and a value set to what it holds already leaves the file untouched.
TEST_F(RegistryTest, TheFileIsReadAgainOnlyWhenItChanged) {
    // The comment line serves as a marker: as long as it is in the file, the file has not been
    // rewritten.
    temp.Write("registry.cfg", "SCVREG 1\n; kept\n[HKEY_CURRENT_USER\\a]\n\"x\"=sz:\"1\"\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"a", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(GetText(key, u"x"), u"1");
    EXPECT_EQ(SetText(key, u"X", u"1"), ERROR_SUCCESS);
    EXPECT_NE(temp.Read("registry.cfg").find("; kept"), std::string::npos) << "the same value is not written";

    temp.Write("registry.cfg", "SCVREG 1\n[HKEY_CURRENT_USER\\a]\n\"x\"=sz:\"another\"\n");
    // The handle was opened before the file changed and stays usable; it now gives the new
    // content.
    EXPECT_EQ(GetText(key, u"x"), u"another");
    EXPECT_EQ(SetText(key, u"y", u"2"), ERROR_SUCCESS);
    // The other program's "another" must survive this write, so the file has to be read again
    // before y is added.
    EXPECT_EQ(temp.Read("registry.cfg"), "SCVREG 1\n[HKEY_CURRENT_USER\\a]\n\"x\"=sz:\"another\"\n\"y\"=sz:\"2\"\n");

    temp.Write("registry.cfg", "damaged\n");
    // The value read earlier is not served from memory once the file is damaged.
    EXPECT_EQ(GetText(key, u"x"), u"<" + std::u16string(1, static_cast<char16_t>(u'0' + ERROR_BADDB % 10)) + u">");
    std::remove(temp.File("registry.cfg").c_str());
    // A removed file counts as empty, unlike a damaged one, which gives ERROR_BADDB.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"a", 0, KEY_READ, &key), ERROR_REGISTRY_KEY_MISSING)
        << "a removed file holds no keys";
}

} // namespace
