// Start-up upkeep: extensions from the settings, the registration of the document types, the WIN.INI
// migration, and the settings written when missing.

#include "PrefsTest.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// The helpers here read and write the registry with plain Reg calls, so an expectation does not
// lean on the registration code it checks. The dialog robot answers the questions that code asks,
// and the asked counter tells a silent decision from an answered one.
class StartupUpkeepTest : public DialogRobotTest<PrefsTest> {
protected:
    // Reads the default value of a key. The two failures give marker texts instead of an empty
    // string, so a test can tell a key that was never made from one without a default value; the
    // print command of ScorvoLSN is expected to be the first kind.
    static std::u16string Value(HKEY root, const std::u16string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return u"<no key>";
        WCHAR text[300] = {};
        // The size offered is one character short of the zeroed buffer, so the last character
        // stays zero and the text ends there even if the stored data has no terminator. A value
        // too long for the buffer makes the query fail and reads as "<no value>".
        DWORD size = sizeof text - sizeof(WCHAR);
        LONG result = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? std::u16string(text) : u"<no value>";
    }
    // Stands in for another program, or an earlier run, that left a default value under
    // HKEY_CLASSES_ROOT. The ASSERT works here because the function returns void; it leaves only
    // this helper, and the calling test goes on with its failure recorded.
    static void SetValue(const std::u16string& path, const std::u16string& text) {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // The registry counts bytes including the terminator: "ScorvoBinary" has 12 characters, so
        // (12 + 1) * 2 = 26 bytes are written.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * 2));
        RegCloseKey(key);
    }
    std::u16string Quoted() const { return u"\"" + GetProgramFilePath() + u"\""; }
    int asked = 0;
    // Arms the robot with one answer for all later dialogs: 6 is IDYES, 7 is IDNO. The command is
    // posted, so the dialog handles it from its message queue after the robot has returned. Arming
    // again does not set the counter back; it runs on to the end of the test.
    void AnswerQuestions(int command) {
        WindowCore::SetDialogRobot([this, command](HWND dialog, int) {
            ++asked;
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
    }
};

TEST_F(StartupUpkeepTest, ExtensionsComeFromTheSettingsAfterTheirLastDot) {
    // The entry is a dot and whatever follows the last dot of the stored text: "x.mus" gives
    // ".mus", and "abc." has nothing after its dot, which empties the entry. An empty or overlong
    // text leaves the built-in ".mus" in place.
    struct Case {
        const char* stored;
        const char16_t* entry;
    } cases[] = {{"mus", u".mus"}, {"x.mus", u".mus"}, {"", u".mus"},
                 {"abc.", u""},    {"sco", u".sco"},   {"averyveryverylongextension", u".mus"}};
    for (const Case& c : cases) {
        // The table is global, so each case starts from reset globals. Without this the ".sco" of
        // the fifth case could still stand where the sixth expects the built-in ".mus". The
        // settings and registry files are named again after the reset, before anything is loaded.
        ResetAllGlobals();
        UseSettingsFile("scorvo.INI");
        SetRegistryFile(scratch.WideFile("registry.cfg").c_str());
        WriteSettings(std::string("[Extensions]\nMUS=") + c.stored + "\n");
        LoadFileTypeSettings(false);
        EXPECT_EQ(std::u16string(FileKindExtensions[FileKindEntry::Score]), c.entry) << c.stored;
    }
    // These two look at the table as the last case left it, where MUS was the one extension
    // stored, so both entries show what becomes of a built-in extension without a setting.
    EXPECT_EQ(std::u16string(FileKindExtensions[5]), u".ps") << "the profile read trims the built-in's blank";
    EXPECT_EQ(std::u16string(FileKindExtensions[56]), u".gif") << "an entry whose key has no name keeps its own";
}

TEST_F(StartupUpkeepTest, ProgramFlagsAndTheDefaultTemplateAreLoaded) {
    LoadFileTypeSettings(false);
    EXPECT_FALSE(TavikOption);
    EXPECT_TRUE(ClippingOption);
    EXPECT_EQ(std::u16string(DefaultTemplateFile), u"Cadenzo Font Default.STM");
    // Both flags are stored as the opposite of their defaults, so a load that ignored the settings
    // would fail on either of them.
    WriteSettings("[Program Options]\nTavik=1\nClipping=0\nDefaultFile=Mine.STM\n");
    LoadFileTypeSettings(false);
    EXPECT_TRUE(TavikOption);
    EXPECT_FALSE(ClippingOption);
    EXPECT_EQ(std::u16string(DefaultTemplateFile), u"Mine.STM");
}

TEST_F(StartupUpkeepTest, TheFirstRegistrationWritesTypesAndCommandsAndNothingOfTheDesktops) {
    // Neither argument forces anything, yet all is written, because no type is registered at this
    // point.
    ASSERT_TRUE(RegisterFileTypes(false, false));
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, u"Software\\Cantorel\\ScorvoLyrette2012\\InstallPath"), GetProgramFilePath());
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoBinary"), u"Scorvo Score");
    // The number after the comma picks an icon within the program file, so score and library files
    // differ by it alone: 5 here, 8 for the library type.
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoBinary\\DefaultIcon"), GetProgramFilePath() + u",5");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoBinary\\shell\\open\\command"), Quoted() + u" \"%1\"");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoTemplate\\shell\\print\\command"), Quoted() + u" -p \"%1\"");
    // The marker for a missing key is expected, not the one for a missing value: a type that
    // cannot be printed gets no print command key at all.
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoLSN\\shell\\print\\command"), u"<no key>");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoLibrary\\DefaultIcon"), GetProgramFilePath() + u",8");

    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "data")) << "the desktop is told only by the install command";
}

// The install command tells the desktop of the document types the program opens, each with a MIME type of its own
// known by its first bytes; the extensions of files the program does not open as documents (libraries, playback
// lists, plug-ins ...) are never claimed.
TEST_F(StartupUpkeepTest, TheInstalledDesktopFilesNameOnlyTheProgramsOwnDocumentTypes) {
    ASSERT_TRUE(InstallDesktopFiles(u"/opt/scorvo/bin/scorvo"));
    const std::string desktop = scratch.Read("data/applications/scorvo.desktop");
    EXPECT_EQ(desktop, "[Desktop Entry]\nType=Application\nName=Scorvo\nExec=\"/opt/scorvo/bin/scorvo\" %F\n"
                       "MimeType=application/x-scorvobinary;application/x-scorvotemplate;application/x-scorvoqpa;"
                       "application/x-scorvoautosave;\nTerminal=false\nActions=Print;\n\n[Desktop Action Print]\n"
                       "Name=Print\nExec=\"/opt/scorvo/bin/scorvo\" -p %f\n");
    const std::string package = scratch.Read("data/mime/packages/scorvo.xml");
    // The body is matched with [\s\S] because the dot of this regex grammar stops at a line end,
    // and lazily so that it ends at the first closing tag. A greedy match would take all the types
    // as a single one.
    const std::regex type("<mime-type type=\"([^\"]*)\">([\\s\\S]*?)</mime-type>");
    std::vector<std::string> types, globs;
    for (auto it = std::sregex_iterator(package.begin(), package.end(), type); it != std::sregex_iterator(); ++it) {
        types.push_back((*it)[1]);
        // The match below keeps iterators into this string, so the body needs a name and a life as
        // long as glob's; a temporary would leave them dangling.
        const std::string body = (*it)[2];
        std::smatch glob;
        if (std::regex_search(body, glob, std::regex("<glob pattern=\"([^\"]*)\"/>")))
            globs.push_back(glob[1]);
        // Templates and autosaved files begin with the same bytes as scores, so one pattern serves
        // three types and the glob has to tell them apart. The qpa type alone starts differently.
        const bool score = types.back() != "application/x-scorvoqpa";
        EXPECT_NE(body.find(score ? "value=\"MENSOR B\"" : "value=\"SCORVO PERFORMANCE ASSESSMENT\""),
                  std::string::npos)
            << body;
    }
    // Whole vectors are compared, so an extra type, a missing one or another order fails as well;
    // the globs below must come in the same order as their types.
    EXPECT_EQ(types, (std::vector<std::string>{"application/x-scorvobinary", "application/x-scorvotemplate",
                                               "application/x-scorvoqpa", "application/x-scorvoautosave"}));
    EXPECT_EQ(globs, (std::vector<std::string>{"*.mus", "*.stm", "*.qpa", "*.asv"}));
    EXPECT_EQ(package.find("*.lib"), std::string::npos);
    EXPECT_EQ(package.find("*.ply"), std::string::npos);
}

TEST_F(StartupUpkeepTest, AnUnforcedRegistrationOnlyChecksTheExtensions) {
    ASSERT_TRUE(RegisterFileTypes(false, false));
    // After a full registration three things are disturbed: the type's name, the desktop file and
    // the owner of ".mus". The second unforced call may put right only the last of them, which
    // shows how far it goes once the types are registered.
    SetValue(u"ScorvoBinary", u"changed");
    // Does not depend on the file being there: remove returns false for a missing file and does
    // not throw.
    std::filesystem::remove(scratch.Path() / "data" / "applications" / "scorvo.desktop");
    SetValue(u".mus", u"OtherProgram");
    AnswerQuestions(6);
    ASSERT_TRUE(RegisterFileTypes(false, false));
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoBinary"), u"changed");
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "data" / "applications" / "scorvo.desktop"))
        << "the desktop files are written only when the types are registered";
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u".mus"), u"ScorvoBinary") << "asked, and answered Yes";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u".stm"), u"ScorvoTemplate") << "a free extension is bound silently";

    // Forcing skips the question whether the types are already registered, so the name changed
    // above is written afresh.
    ASSERT_TRUE(RegisterFileTypes(true, false));
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoBinary"), u"Scorvo Score") << "the forced registration rewrites";
}

TEST_F(StartupUpkeepTest, ARememberedExtensionAnswerLeavesTheOtherProgramAlone) {
    // Any name under ScorvoBinary makes the types look registered, so the unforced call below goes
    // no further than the extensions.
    SetValue(u"ScorvoBinary", u"registered");
    SetValue(u".mus", u"OtherProgram");
    WriteSettings("[Extensions]\nDontAskMusic=1\n");
    // The robot would answer Yes, which would take ".mus" over. That the other program keeps it
    // therefore proves that no question was put, not that it was declined.
    AnswerQuestions(6);
    RegisterFileTypes(false, false);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u".mus"), u"OtherProgram");
    EXPECT_EQ(asked, 0);
}

TEST_F(StartupUpkeepTest, AnotherProgramsOpenCommandFollowsDontAskApp) {
    // The stored value is itself the answer: 0 leaves the other program's command, 1 replaces it,
    // and both do so without a dialog. Only a missing value leads to the question, which the last
    // part of the test covers.
    struct Case {
        const char* stored;
        bool replaced;
    } cases[] = {{"0", false}, {"1", true}};
    for (const Case& c : cases) {
        // Set anew for each case, since a case that replaces the command would leave the next one
        // without a foreign command to find.
        SetValue(u"ScorvoBinary\\shell\\open\\command", u"\"/usr/bin/other\" \"%1\"");
        WriteSettings(std::string("[Settings]\nDontAskApp=") + c.stored + "\n");
        AnswerQuestions(6);
        ASSERT_TRUE(RegisterFileTypes(true, false));
        EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoBinary\\shell\\open\\command") != u"\"/usr/bin/other\" \"%1\"",
                  c.replaced)
            << c.stored;
        EXPECT_EQ(asked, 0) << c.stored;
    }
    SetValue(u"ScorvoBinary\\shell\\open\\command", u"\"/usr/bin/other\" \"%1\"");
    WriteSettings("");
    // Now the answer is No, so the command must survive although the registration is forced.
    AnswerQuestions(7);
    ASSERT_TRUE(RegisterFileTypes(true, false));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, u"ScorvoBinary\\shell\\open\\command"), u"\"/usr/bin/other\" \"%1\"");
}

// A path is quoted so that none of its characters can change what the desktop's command does.
TEST_F(StartupUpkeepTest, TheDesktopCommandQuotesThePath) {
    EXPECT_EQ(DesktopExecValue(u"/opt/my app/scorvo", "%F"), "\"/opt/my app/scorvo\" %F");
    // Two layers of escaping are at work. Quoting puts a backslash before a dollar sign, backtick,
    // quote or backslash, and the string rule of desktop files then doubles every backslash. A
    // dollar sign thus ends up behind two backslashes, and a single backslash becomes four. The
    // percent sign is doubled so that it is not read as a field code, while the real code stays
    // outside the quotes.
    EXPECT_EQ(DesktopExecValue(u"/opt/$HOME`x`\"q\\100%/s", "%f"),
              "\"/opt/\\\\$HOME\\\\`x\\\\`\\\\\"q\\\\\\\\100%%/s\" %f");
}

TEST_F(StartupUpkeepTest, TheUpkeepWritesWhatIsMissingAndMigratesOnTheFirstRun) {
    // The path has to be set before the upkeep runs, so that the migration reads and edits the
    // scratch copy.
    SetWinIniPath(scratch.WideFile("WIN.INI").c_str());
    // Three kinds of leavings are planted: the program's own section, a section of the MIDI driver
    // and the entry of an old font. The migration has to remove each of them.
    scratch.Write("WIN.INI", "[Scorvo]\nMIDIEcho=1\nInit=1\n[MIDIDRVR.EXE]\na=1\n[fonts]\n"
                             "Marbelo 36 (Set #3)=MARBEB.FON\n");
    ASSERT_TRUE(StartupUpkeep(false));
    EXPECT_EQ(ReadSettingInt(Setting::MIDIEcho, 0), 1) << "taken from WIN.INI";
    // MIDISendSync, NewWinScroll and InstSetIndex are in neither file, so their texts are the
    // defaults that the upkeep writes.
    EXPECT_EQ(Text(Setting::MIDISendSync), u"0");
    EXPECT_EQ(Text(Setting::NewWinScroll), u"0");
    EXPECT_EQ(Text(Setting::InstSetIndex), u"1");
    const std::string winIni = scratch.Read("WIN.INI");
    EXPECT_EQ(winIni.find("[Scorvo]"), std::string::npos) << winIni;
    EXPECT_EQ(winIni.find("MIDIDRVR"), std::string::npos);
    EXPECT_EQ(winIni.find("MARBEB"), std::string::npos) << "the old font's entry is gone";
    EXPECT_EQ(ui->messages.size(), 2u) << "two questions";

    // Not the first run: WIN.INI is left alone.
    scratch.Write("WIN.INI", "[Scorvo]\nMIDISendSync=1\nInit=1\n");
    // Init in the program's own settings marks a later run. WIN.INI now offers MIDISendSync as 1,
    // so the 0 read below shows that the default was written and nothing was migrated.
    WriteSettings("[Settings]\nInit=1\n");
    ASSERT_TRUE(StartupUpkeep(false));
    EXPECT_EQ(Text(Setting::MIDISendSync), u"0");
    EXPECT_NE(scratch.Read("WIN.INI").find("[Scorvo]"), std::string::npos);
}

TEST_F(StartupUpkeepTest, ADamagedRegistryFileFailsTheRegistrationWithOneMessageAndIsLeftAsItWas) {
    const std::string damaged = "not a registry file\n";
    scratch.Write("registry.cfg", damaged);
    EXPECT_FALSE(StartupUpkeep(false));
    // ASSERT rather than EXPECT, because the next line takes the first message and would read past
    // the end of an empty list.
    ASSERT_EQ(ui->messages.size(), 1u) << "both registrations fail; the user is told once";
    const std::u16string& text = ui->messages[0].text;
    EXPECT_NE(text.find(GetRegistryFile()), std::u16string::npos) << "the message names the file";
    EXPECT_EQ(text.find(u"$"), std::u16string::npos);
    // A failed registration must not write a fresh registry over a file it could not read, since
    // that would lose whatever the user could still rescue from it.
    EXPECT_EQ(scratch.Read("registry.cfg"), damaged);
    // The false result does not mean that the upkeep stopped early: the missing settings are
    // written all the same.
    EXPECT_EQ(Text(Setting::InstSetIndex), u"1") << "the rest of the upkeep is done";
}

} // namespace
