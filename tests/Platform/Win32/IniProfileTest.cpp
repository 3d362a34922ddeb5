/*
 * Checks the Win32 profile calls on real INI files, mostly by writing exact bytes, reading values
 * through the calls, writing a key and comparing the bytes left on disk. Covered are name
 * matching, lists, buffer limits, encodings, concurrent writers, files changed from outside and
 * damaged files. The fixture gives the tests a scratch folder and one path in it, while the
 * WIN.INI calls depend on a path set through SetWinIniPath.
 */
#include "Platform/Win32/IniProfile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// No settings.ini is written by the fixture, so a test that does not write one first starts with a
// missing file.
class IniProfileTest : public testing::Test {
protected:
    ScratchFolder temp;
    // Members are initialised in the order declared, so temp must stay above file, which is
    // computed from it.
    std::u16string file = temp.WideFile("settings.ini");

    // Values beyond 255 characters are cut here, so the tests of long values call the function
    // with their own buffers.
    std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* fallback = u"none") {
        WCHAR buffer[256];
        GetPrivateProfileStringW(section, key, fallback, buffer, 256, file.c_str());
        return buffer;
    }
};

TEST_F(IniProfileTest, SectionsAndKeysIgnoreCaseCommentsStay) {
    temp.Write("settings.ini", "; a comment\r\n[Settings]\r\nMusicFontName = Cadenzo \r\n; Size=99\r\n"
                               "Size=24\r\nQuoted=\" padded \"\r\n\r\n[Other]\nSize=12\n");
    EXPECT_EQ(Get(u"settings", u"MUSICFONTNAME"), u"Cadenzo");
    EXPECT_EQ(Get(u"Settings", u"Size"), u"24");
    // Blanks around a bare value are dropped, as with Cadenzo above; quotes keep the blanks inside
    // them and are themselves removed.
    EXPECT_EQ(Get(u"Settings", u"Quoted"), u" padded ");
    EXPECT_EQ(Get(u"OTHER", u"size"), u"12");
    EXPECT_EQ(Get(u"Settings", u"; Size"), u"none"); // a comment is no key
    EXPECT_EQ(Get(u"Settings", u"Missing", u"fallback  "), u"fallback");
    EXPECT_EQ(GetPrivateProfileIntW(u"Settings", u"Size", 7, file.c_str()), 24u);
    // Only ASCII letters fold in names, as the runtime library's comparison folds them.
    temp.Write("other.ini", "[Caf\xE9]\r\nK=1\r\n");
    const std::u16string other = temp.WideFile("other.ini");
    WCHAR value[8];
    EXPECT_EQ(GetPrivateProfileStringW(u"cAF\u00e9", u"k", u"", value, 8, other.c_str()), 1u);
    // É and é differ only in case, but outside ASCII, so the section is not found and the empty
    // fallback gives length 0.
    EXPECT_EQ(GetPrivateProfileStringW(u"Caf\u00c9", u"K", u"", value, 8, other.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntW(u"Settings", u"Missing", 7, file.c_str()), 7u);
    // The key exists but its text is no number, which reads as 0; the default 7 is for a missing
    // key.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"Settings", u"MusicFontName", 7, file.c_str())), 0);

    // The line is found with case ignored and takes the caller's spelling, so Size=24 becomes
    // size=36.
    ASSERT_TRUE(WritePrivateProfileStringW(u"SETTINGS", u"size", u"36", file.c_str()));
    EXPECT_EQ(Get(u"Settings", u"Size"), u"36");
    std::string written = temp.Read("settings.ini");
    EXPECT_NE(written.find("; a comment\r\n"), std::string::npos);
    EXPECT_NE(written.find("; Size=99\r\n"), std::string::npos);
    EXPECT_NE(written.find("size=36\r\n"), std::string::npos);
    EXPECT_EQ(written.find("Size=24"), std::string::npos);
}

TEST_F(IniProfileTest, MissingFileReadsAsDefaultsAndWritesCreateIt) {
    EXPECT_EQ(Get(u"S", u"K", u"d"), u"d");
    // The function returns an unsigned value, so a negative default comes back wrapped and the
    // expected value is cast to match.
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", -3, file.c_str()), static_cast<UINT>(-3));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"L", u"-2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"T", u"K", u"x", file.c_str()));
    EXPECT_EQ(temp.Read("settings.ini"), "[S]\r\nK=1\r\nL=-2\r\n[T]\r\nK=x\r\n");
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"S", u"L", 0, file.c_str())), -2);

    // Removing a key, then a section.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", nullptr, file.c_str()));
    // A null key removes the whole section, header included, while a null value above removes just
    // that key.
    ASSERT_TRUE(WritePrivateProfileStringW(u"T", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(temp.Read("settings.ini"), "[S]\r\nL=-2\r\n");
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"K", u"v", file.c_str()));
}

TEST_F(IniProfileTest, ListsOfSectionsAndKeys) {
    temp.Write("settings.ini", "[A]\nx=1\ny=2\n[B]\n");
    WCHAR buffer[32];
    DWORD n = GetPrivateProfileStringW(u"A", nullptr, u"", buffer, 32, file.c_str());
    // Each name is followed by a zero and one more zero ends the list. The count leaves out that
    // last one: x, 0, y, 0 makes 4.
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"x\0y\0\0", 5));
    n = GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 32, file.c_str());
    EXPECT_EQ(std::u16string(buffer, n + 1), std::u16string(u"A\0B\0", 5));
    n = GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 3, file.c_str());
    // The list needs five units and gets three. A cut list still ends in two zeros, so the count
    // is the size less two.
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(buffer[2], 0);
}

TEST_F(IniProfileTest, LongLinesAreCutToTheBufferNeverPastIt) {
    std::string value(10000, 'v');
    // The line of brackets never closes, so it starts no section and L still belongs to S.
    temp.Write("settings.ini", "[S]\nK=" + value + "\n" + std::string(10000, '[') + "\nL=2\n");
    // The filler shows any write past the 50 units the call is told of: 49 characters and the
    // closing zero.
    std::vector<WCHAR> buffer(100, 0x5555);
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", buffer.data(), 50, file.c_str()), 49u);
    EXPECT_EQ(buffer[49], 0);
    EXPECT_EQ(buffer[50], 0x5555);
    std::vector<WCHAR> whole(20000);
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", whole.data(), 20000, file.c_str()), 10000u);
    EXPECT_EQ(Get(u"S", u"L"), u"2");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"M", u"3", file.c_str()));
    // Writing another key must carry the long line over uncut.
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"", whole.data(), 20000, file.c_str()), 10000u);
}

TEST_F(IniProfileTest, EncodingsAreKept) {
    temp.Write("settings.ini", std::string("[S]\nK=Caf\xE9\n")); // ANSI
    EXPECT_EQ(Get(u"S", u"K"), u"Caf\u00e9");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"L", u"\u00fc", file.c_str()));
    // The write also turns bare line feeds into CR LF, while é and ü stay single ANSI bytes.
    EXPECT_EQ(temp.Read("settings.ini"), std::string("[S]\r\nK=Caf\xE9\r\nL=\xFC\r\n"));
    // A character the ANSI page lacks turns the file into UTF-8, nothing lost.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"M", u"\u4e50", file.c_str()));
    EXPECT_EQ(Get(u"S", u"M"), u"\u4e50");
    EXPECT_EQ(Get(u"S", u"K"), u"Caf\u00e9");
    EXPECT_EQ(temp.Read("settings.ini").substr(0, 3), "\xEF\xBB\xBF");

    std::u16string utf16 = u"\uFEFF[S]\r\nK=\u4e50\r\n";
    // The units are copied as they lie in memory, two bytes each, so on a little-endian machine
    // the file begins with FF FE.
    temp.Write("settings.ini", std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2));
    EXPECT_EQ(Get(u"S", u"K"), u"\u4e50");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"L", u"2", file.c_str()));
    EXPECT_EQ(temp.Read("settings.ini").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Get(u"S", u"L"), u"2");
}

TEST_F(IniProfileTest, WrittenValuesStayOnTheirLine) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"a\r\n[Evil]\r\nX=1", file.c_str()));
    EXPECT_EQ(Get(u"Evil", u"X"), u"none");
    // CR and LF each become a blank, hence the two blanks on either side of [Evil], which then
    // cannot begin a line.
    EXPECT_EQ(Get(u"S", u"K"), u"a  [Evil]  X=1");
}

TEST_F(IniProfileTest, ConcurrentWritesOfTwoKeysAreBothKept) {
    // Both threads rewrite the same file. Reading, changing and storing must act as one step, or a
    // thread holding an older copy would undo the other's key.
    auto writer = [&](const char16_t* key) {
        for (int i = 0; i < 50; ++i) {
            std::u16string value = std::u16string(key) + static_cast<char16_t>(u'0' + i % 10);
            ASSERT_TRUE(WritePrivateProfileStringW(u"S", key, value.c_str(), file.c_str()));
        }
    };
    std::thread one(writer, u"A"), two(writer, u"B");
    one.join();
    two.join();
    // The last round has i = 49, and 49 % 10 gives the 9.
    EXPECT_EQ(Get(u"S", u"A"), u"A9");
    EXPECT_EQ(Get(u"S", u"B"), u"B9");
}

TEST_F(IniProfileTest, AFileTooLargeIsNeitherReadNorRewritten) {
    temp.Write("settings.ini", "[S]\nK=1\n" + std::string(kLargestProfileFile, ';'));
    EXPECT_EQ(Get(u"S", u"K"), u"none");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"2", file.c_str()));
    // The two lines before the filler take 8 bytes, which puts the file just over the limit; the
    // unchanged size shows that nothing was rewritten.
    EXPECT_EQ(temp.Read("settings.ini").size(), kLargestProfileFile + 8);
}

// The kept parse of a file never hides a change of the file: a rewrite in the same moment, of the same size, is
// read as it now stands.
TEST_F(IniProfileTest, AFileChangedByAnotherWriterIsReadAgain) {
    temp.Write("settings.ini", "[S]\nk=1\n");
    EXPECT_EQ(Get(u"S", u"k"), u"1");
    temp.Write("settings.ini", "[S]\nk=2\n");
    EXPECT_EQ(Get(u"S", u"k"), u"2");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"3", file.c_str()));
    EXPECT_EQ(Get(u"S", u"k"), u"3");

    // A file old enough to be kept: its replacement by another is still seen.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(temp.Path() / "settings.ini", old);
    EXPECT_EQ(Get(u"S", u"k"), u"3");
    // The second read may be served from the kept parse and must give the same answer.
    EXPECT_EQ(Get(u"S", u"k"), u"3");
    temp.Write("other.ini", "[S]\nk=4\n");
    std::filesystem::last_write_time(temp.Path() / "other.ini", old);
    // The new file carries the same write time as the one it replaces, so the time alone cannot
    // reveal the change.
    std::filesystem::rename(temp.Path() / "other.ini", temp.Path() / "settings.ini");
    EXPECT_EQ(Get(u"S", u"k"), u"4");
    std::filesystem::remove(temp.Path() / "settings.ini");
    EXPECT_EQ(Get(u"S", u"k"), u"none");
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str())) << "the flush call";
}

TEST_F(IniProfileTest, WinIniIsTheFileStartUpNames) {
    WCHAR value[16];
    // With no path set the fallback is returned, and 4 is the length of "none". This relies on no
    // earlier test leaving a path behind.
    EXPECT_EQ(GetProfileStringW(u"fonts", u"a", u"none", value, 16), 4u);
    EXPECT_FALSE(WriteProfileStringW(u"fonts", u"a", u"1")) << "no WIN.INI yet";
    SetWinIniPath(temp.WideFile("win.ini").c_str());
    EXPECT_TRUE(WriteProfileStringW(u"fonts", u"a", u"12"));
    EXPECT_EQ(GetProfileIntW(u"fonts", u"a", 0), 12u);
    EXPECT_EQ(temp.Read("win.ini"), "[fonts]\r\na=12\r\n");
    // The path is not part of the fixture, so it is taken back here to keep later tests from
    // seeing it.
    SetWinIniPath(nullptr);
}

// Bytes that no text file holds end what is read: the file is taken up to the line of the first one (with the lines
// of no profile form just before it), and the next write rewrites it without the rest.
TEST_F(IniProfileTest, ADamagedFileIsReadUpToItsDamageAndWrittenAgainWithoutIt) {
    const std::string whole = "[S]\r\nK=1\r\nL=2\r\n";
    const std::u16string wide = u"\uFEFF[S]\r\nK=1\r\n";
    const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    // Strings with zero bytes inside are built with explicit lengths, as they would otherwise end
    // at the first zero.
    struct Case {
        const char* what;
        std::string bytes;
        size_t damagedLine;
        std::string kept; // the file after a write of K=1
    } cases[] = {
        {"whole", whole, 0, whole},
        {"bytes appended", whole + std::string("\x93\x01\xff\x00junk\x7f", 9), 4, whole},
        {"appended to a line without its end", "[S]\r\nK=1\r\nL=2" + std::string("\x02\x03", 2), 3, "[S]\r\nK=1\r\n"},
        {"junk lines before the first control byte", whole + "\xe9\xfe\xa0\r\n\xb1\n" + std::string("\x05zz", 3), 4,
         whole},
        {"a NUL inside", "[S]\r\nK=1\r\nL=" + std::string("2\0\0", 3) + "\r\n[T]\r\nM=3\r\n", 3, "[S]\r\nK=1\r\n"},
        {"a form feed inside a section", "[S]\r\nK=1\r\n\x0c\r\nL=2\r\n", 3, "[S]\r\nK=1\r\n"},
        {"UTF-16 with an odd byte", utf16 + "x", 3, utf16},
        {"UTF-16 with a control unit", utf16 + std::string("L\0=\0\x01\0", 6), 3, utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        temp.Write("settings.ini", c.bytes);
        // Asked before the write below, which removes the damage and brings the answer to 0.
        EXPECT_EQ(ProfileDamagedLine(file.c_str()), c.damagedLine);
        EXPECT_EQ(Get(u"S", u"K"), u"1") << "read up to the damage";
        // L survives only where all of whole is kept; elsewhere it is damaged, cut off or absent,
        // and the default 7 comes back.
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"L", 7, file.c_str()), c.kept == whole ? 2u : 7u);
        EXPECT_EQ(Get(u"T", u"M"), u"none") << "nothing after the damage";
        // A write that changes nothing still takes the damage away.
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"1", file.c_str()));
        EXPECT_EQ(temp.Read("settings.ini"), c.kept);
        EXPECT_EQ(ProfileDamagedLine(file.c_str()), 0u);
    }
    EXPECT_EQ(ProfileDamagedLine(temp.WideFile("missing.ini").c_str()), 0u);

    // The junk line made the file ANSI; without it the text written back would read as UTF-8, other text.
    temp.Write("settings.ini", "[S]\r\nK=Caf\xC3\xA9\r\n\xFE\r\n\x05");
    EXPECT_EQ(Get(u"S", u"K"), u"Caf\u00c3\u00a9");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"L", u"2", file.c_str()));
    // The same two letters must come back although the line that settled the encoding is gone.
    EXPECT_EQ(Get(u"S", u"K"), u"Caf\u00c3\u00a9");
    EXPECT_EQ(Get(u"S", u"L"), u"2");
}
