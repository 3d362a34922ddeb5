// The command line: switch letters, the settings file's path, file arguments with wildcards.

#include "PrefsTest.h"

#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Scv/Win/Prefs/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Feeds words or one long text to the command line parser and checks the SVCommandLineInfo it
// fills. Some switches also set global flags, read through functions such as IsAutomatedTiming(),
// so a fresh info alone does not give a fresh start. Parse puts a program name in front of the
// words, and Files lists the collected paths in their order for comparison.
class CommandLineTest : public PrefsTest {
protected:
    static void Parse(SVCommandLineInfo& info, std::vector<std::string> words) {
        std::vector<const char*> argv{"scorvo"};
        // The pointers borrow from words, which lives until Parse returns, so the parser has to
        // finish with them inside this call.
        for (const std::string& w : words)
            argv.push_back(w.c_str());
        ParseCommandLineArguments(info, static_cast<int>(argv.size()), argv.data());
    }
    static std::vector<std::u16string> Files(const SVCommandLineInfo& info) {
        std::vector<std::u16string> files;
        for (int i = 0; i < info.files.GetSize(); ++i)
            files.emplace_back(info.files[i].path);
        return files;
    }
};

TEST_F(CommandLineTest, DefaultsWithoutArguments) {
    SVCommandLineInfo info;
    Parse(info, {});
    EXPECT_EQ(std::u16string(info.iniPath), u"scorvo.INI");
    EXPECT_TRUE(info.startMidiDriver);
    EXPECT_FALSE(info.iniPathGiven);
    EXPECT_TRUE(info.scanPlugIns);
    EXPECT_FALSE(info.printAndClose);
    EXPECT_TRUE(info.printWithoutDialog);
    EXPECT_EQ(info.openDialogs, 0);
    EXPECT_EQ(info.files.GetSize(), 0);
}

TEST_F(CommandLineTest, TheIniSwitchTakesTheRestOfItsWord) {
    // Letters before the i still act. In "/nif.ini" the n turns the MIDI driver off, then i takes
    // "f.ini" whole. A bare "-I" counts as a given path that is empty.
    struct Case {
        const char* word;
        const char16_t* path;
        bool midi;
        bool automated;
    } cases[] = {{"/iC:\\Data\\my.ini", u"C:\\Data\\my.ini", true, false},
                 {"/nif.ini", u"f.ini", false, false}, // f is the path, not the timing switch
                 {"-i/home/me/my.ini", u"/home/me/my.ini", true, false},
                 {"/i/no/such/folder/my.ini", u"/no/such/folder/my.ini", true, false},
                 {"-I", u"", true, false}};
    for (const Case& c : cases) {
        // The timing flag is global, so without the reset a case that set it would show up in the
        // cases after it.
        ResetAllGlobals();
        SVCommandLineInfo info;
        Parse(info, {c.word});
        EXPECT_TRUE(info.iniPathGiven) << c.word;
        EXPECT_EQ(std::u16string(info.iniPath), c.path) << c.word;
        EXPECT_EQ(info.startMidiDriver, c.midi) << c.word;
        EXPECT_EQ(IsAutomatedTiming(), c.automated) << c.word;
    }
    SVCommandLineInfo info;
    Parse(info, {"-i" + std::string(400, 'x')});
    // 259 characters and the terminating null fill MAX_PATH, 260.
    EXPECT_EQ(std::u16string(info.iniPath).size(), 259u) << "cut to the buffer";
}

TEST_F(CommandLineTest, SwitchLettersInEitherCase) {
    SVCommandLineInfo info;
    // Each -q adds one to openDialogs, so two give 2, and "-xz" shows that one word can carry
    // several letters. No n is given, yet the MIDI driver ends up off, so another of these letters
    // clears it too.
    Parse(info, {"/P", "-q", "-q", "-xz"});
    EXPECT_TRUE(info.printAndClose);
    EXPECT_FALSE(info.startMidiDriver);
    EXPECT_FALSE(info.scanPlugIns);
    EXPECT_EQ(info.openDialogs, 2);
    EXPECT_TRUE(info.skipFiles);

    SVCommandLineInfo checks;
    Parse(checks, {"-u"});
    EXPECT_TRUE(GetRunUnitTestsAtLaunch());
    EXPECT_TRUE(GetExitAfterUnitTests());
    Parse(checks, {"-t"});
    EXPECT_FALSE(GetRunUnitTestsAtLaunch());
    // The flag is raised again because -t has just cleared it; otherwise the check after -F would
    // pass without -F doing anything.
    SetRunUnitTestsAtLaunch(true);
    Parse(checks, {"-F"});
    EXPECT_FALSE(GetRunUnitTestsAtLaunch());
    EXPECT_TRUE(IsAutomatedTiming());
}

TEST_F(CommandLineTest, ARestartWordDoesNothing) {
    SVCommandLineInfo info;
    // Read as plain switches, the leading n and q would stop the MIDI driver and count one dialog.
    // The whole word has to be skipped for both to keep their defaults.
    Parse(info, {"-nqRestartByRestartManager:1234"});
    EXPECT_TRUE(info.startMidiDriver);
    EXPECT_EQ(info.openDialogs, 0);
    EXPECT_EQ(info.files.GetSize(), 0);
}

TEST_F(CommandLineTest, FileArgumentsExpandTheirWildcards) {
    std::filesystem::create_directories(scratch.Path() / "scores");
    scratch.Write("scores/b.xyz", "b");
    scratch.Write("scores/a.xyz", "a");
    scratch.Write("scores/c.mus", "c");
    std::filesystem::create_directories(scratch.Path() / "scores" / "folder.xyz");
    const std::string folder = scratch.File("scores");
    SVCommandLineInfo info;
    // The first pattern gives a before b, although b was written first, and leaves out the
    // directory folder.xyz. The quotes around c.mus are removed, none.mus adds nothing, and
    // "?.mus" finds c.mus again: duplicates are kept, four entries in all.
    Parse(info, {folder + "/*.xyz", "\"" + folder + "/c.mus\"", folder + "/none.mus", folder + "/?.mus"});
    EXPECT_EQ(Files(info),
              (std::vector<std::u16string>{scratch.WideFile("scores/a.xyz"), scratch.WideFile("scores/b.xyz"),
                                           scratch.WideFile("scores/c.mus"), scratch.WideFile("scores/c.mus")}));
    EXPECT_EQ(info.ExpandFileSpec(scratch.WideFile("scores/*.none").c_str()), 0);
    EXPECT_TRUE(ui->messages.empty()) << "a name that matches nothing raises no message";
}

TEST_F(CommandLineTest, ASecondStartsCommandLineIsSplitAtBlanksOutsideQuotes) {
    std::filesystem::create_directories(scratch.Path() / "my scores");
    scratch.Write("my scores/one.mus", "1");
    SVCommandLineInfo info;
    // The folder name holds a blank, so only the quotes keep the path in one piece. The runs of
    // blanks around the words yield no empty arguments.
    const std::u16string text = u"  -n   \"" + scratch.WideFile("my scores/one.mus") + u"\"  -q";
    ParseCommandLineText(info, text);
    EXPECT_FALSE(info.startMidiDriver);
    EXPECT_EQ(info.openDialogs, 1);
    EXPECT_EQ(Files(info), std::vector<std::u16string>{scratch.WideFile("my scores/one.mus")});

    // Lengths are never cut to 16 bits: a text longer than 65535 units is read whole.
    SVCommandLineInfo longLine;
    // The text has 140004 units. Cut to 16 bits that would be 8932, which lies inside the first
    // padding, and neither -q would be seen.
    std::u16string padding(70000, u' ');
    ParseCommandLineText(longLine, padding + u"-q" + padding + u"-q");
    EXPECT_EQ(longLine.openDialogs, 2);
}

} // namespace
