// The resource table compiler as the build runs it: small tables in, generated tables or an error out.
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder and the steps it is made of: Write puts an input table there,
// Run calls the compiler on it, and the test then looks at the exit status, at generated and at
// messages. Headers that the compiler writes on request are fetched with Read.
class ResourceCompilerTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        // A folder of this run's own: several checkouts may run the same test at once.
        scratch = std::make_unique<ScratchFolder>();
        folder = scratch->Path();
    }
    void TearDown() override {
        // The folder object goes before the base class cleans up, the reverse of the order in
        // SetUp.
        scratch.reset();
        CleanStateTest::TearDown();
    }
    // Replaces a file of the same name, which lets loops reuse one name for every case. Binary
    // mode keeps the bytes as given, broken UTF-8 included. The stream is a temporary and closes
    // at the end of its statement, so the file is complete before the compiler starts.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A file that cannot be opened reads as empty text, so a missing output shows up in the checks
    // on its content.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the compiler beside this test program; returns its exit status and keeps the output.
    int Run(const std::string& arguments) {
        // The link /proc/self/exe leads to the running test program, so the tool is found whatever
        // the working directory is.
        fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "scv_rc";
        fs::path out = folder / "out.cpp";
        // The shell splits this line into arguments and sends the error output to a file, from
        // which messages is filled.
        std::string command = tool.string() + " --out " + out.string() + " --prefix T " + arguments + " 2>" +
                              (folder / "errors.txt").string();
        // This is the status as std::system gives it, so tests compare it with zero only.
        int status = std::system(command.c_str());
        generated = Read(out);
        messages = Read(folder / "errors.txt");
        return status;
    }
    std::unique_ptr<ScratchFolder> scratch;
    fs::path folder;
    // Both hold the outcome of the latest Run; a test that needs an earlier one must copy it
    // first.
    std::string generated, messages;
};

TEST_F(ResourceCompilerTest, EscapesAndUtf8BecomeUtf16Units) {
    // The first string has six units: a, tab, b, U+00E9 and a surrogate pair for U+1F600. The
    // second is joined from three quoted pieces, two on its line and one on a line without an id,
    // and has five. The closing zero is not part of either length.
    fs::path table = Write("s.txt", "# comment\n"
                                    "5000 \"a\\tb\xC3\xA9\\U0001F600\"  # trailing comment\n"
                                    "4001 \"x\\\"\" \"y\"\n"
                                    "     \"z\\x41\"\n");
    ASSERT_EQ(Run("--strings " + table.string() + " --min-id 4000"), 0) << messages;
    EXPECT_NE(generated.find("0x0061, 0x0009, 0x0062, 0x00E9, 0xD83D, 0xDE00, 0}"), std::string::npos) << generated;
    EXPECT_NE(generated.find("0x0078, 0x0022, 0x0079, 0x007A, 0x0041, 0}"), std::string::npos) << generated;
    // Sorted by id, with the lengths in units.
    size_t first = generated.find("{4001u, 5u,"), second = generated.find("{5000u, 6u,");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(ResourceCompilerTest, MessageTablesAreLittleEndianRecordsEndedByCodeZero) {
    fs::path table = Write("m.txt", "-4 \"ab\"\n-505 \"c\"\n");
    ASSERT_EQ(Run("--messages 1000 " + table.string()), 0) << messages;
    // Blanks and line breaks are dropped before the search, so the layout of the generated array
    // does not matter.
    std::string compact;
    for (char c : generated)
        if (c != ' ' && c != '\n')
            compact += c;
    // As 16-bit values -4 is 0xFFFC and -505 is 0xFE07, low byte first. The records take 8 and 6
    // bytes, each text ending in a zero unit, and four zero bytes close the table, which makes the
    // 18 in the entry checked below.
    EXPECT_NE(compact.find("{0xFC,0xFF,0x61,0x00,0x62,0x00,0x00,0x00,0x07,0xFE,0x63,0x00,0x00,0x00,0x00,0x00,0x00,"
                           "0x00,}"),
              std::string::npos)
        << generated;
    EXPECT_NE(generated.find("{10u, 1000u, 18u, 0u, kData10_1000}"), std::string::npos) << generated;
}

TEST_F(ResourceCompilerTest, NamedMessagesGiveAHeaderOfCodesAndArgumentKinds) {
    fs::path table = Write("m.txt", "-4 EndOfFile Path \"ab\"\n-505   Missing  LibraryName \"c\"\n");
    fs::path header = folder / "Errors.h";
    // After the header's path come the namespace to write and the file to include. In the table
    // itself the name and the argument kind stand between the code and the text.
    ASSERT_EQ(Run("--messages 1000 " + table.string() + " --message-header " + header.string() + " Errors Kinds.h"), 0)
        << messages;
    // The message block is the same as without names.
    EXPECT_NE(generated.find("{10u, 1000u, 18u, 0u, kData10_1000}"), std::string::npos) << generated;
    const std::string h = Read(header);
    for (const char* piece :
         {"#include \"Kinds.h\"", "namespace Errors {", "enum Code : int16_t {",
          "    EndOfFile = -4,\n    Missing = -505,\n", "{EndOfFile, \"EndOfFile\", ArgumentKind::Path},",
          "{Missing, \"Missing\", ArgumentKind::LibraryName},", "from m.txt;"})
        EXPECT_NE(h.find(piece), std::string::npos) << piece << "\n" << h;
}

// A message header and a string header both need every line of their table named once.
TEST_F(ResourceCompilerTest, AHeaderNeedsEveryLineNamedOnce) {
    // The cases leave out a name, use one twice, leave out the argument kind that a message needs
    // beside its name, and begin a name with a digit.
    const struct {
        const char* table;  // the option that reads the table
        const char* header; // the option that writes the header
        const char* naming; // what follows the header's path
        const char* text;
        const char* what;
    } cases[] = {
        {"--messages 1000", "--message-header", "E K.h", "-4 EndOfFile Path \"a\"\n-5 \"b\"\n", "needs a name"},
        {"--messages 1000", "--message-header", "E K.h", "-4 EndOfFile Path \"a\"\n-5 EndOfFile Path \"b\"\n",
         "already used"},
        {"--messages 1000", "--message-header", "E K.h", "-4 EndOfFile \"a\"\n", "expected a name"},
        {"--messages 1000", "--message-header", "E K.h", "-4 9Lives Path \"a\"\n", "expected a name"},
        {"--strings", "--string-header", "Texts", "4000 Undo \"a\"\n4001 \"b\"\n", "needs a name"},
        {"--strings", "--string-header", "Texts", "4000 Undo \"a\"\n4001 Undo \"b\"\n", "already used"},
        {"--strings", "--string-header", "Texts", "4000 9Lives \"a\"\n", "expected a name"},
    };
    for (const auto& c : cases) {
        fs::path table = Write("bad.txt", c.text);
        fs::path header = folder / "Names.h";
        // Each case starts without a header, so one found after the run could only have been
        // written by that run, and a refused table must leave none.
        fs::remove(header);
        EXPECT_NE(
            Run(std::string(c.table) + " " + table.string() + " " + c.header + " " + header.string() + " " + c.naming),
            0)
            << c.text;
        EXPECT_NE(messages.find("bad.txt:"), std::string::npos) << messages;
        EXPECT_NE(messages.find(c.what), std::string::npos) << messages;
        EXPECT_FALSE(fs::exists(header)) << c.text;
    }
}

TEST_F(ResourceCompilerTest, NamedStringsGiveAHeaderOfTheirIdsInTableOrder) {
    // The ids stand out of order on purpose: the header keeps the order of the table, 5000 before
    // 4001. "App" and the continued "more" make the seven units looked for below.
    fs::path table = Write("s.txt", "5000 Undo \"Undo \"\n4001 AppName \"App\"\n     \"more\"\n");
    fs::path header = folder / "Ids.h";
    ASSERT_EQ(Run("--strings " + table.string() + " --min-id 4000 --string-header " + header.string() + " Texts"), 0)
        << messages;
    // The names do not reach the compiled table.
    EXPECT_NE(generated.find("{4001u, 7u,"), std::string::npos) << generated;
    const std::string h = Read(header);
    for (const char* piece :
         {"from s.txt;", "namespace Texts {", "enum Id : unsigned {", "    Undo = 5000,\n    AppName = 4001,\n"})
        EXPECT_NE(h.find(piece), std::string::npos) << piece << "\n" << h;
}

TEST_F(ResourceCompilerTest, BadTablesAreRefusedWithTheirLine) {
    // With --min-id 4000 the id 3999 falls just below the range. The UTF-8 cases are a lead byte
    // cut short, an overlong form and an encoded surrogate; 0x110000 is one past the last code
    // point. A quoted line without an id needs a string before it to continue.
    const struct {
        const char* text;
        const char* what;
    } cases[] = {
        {"4000 \"a\"\n4000 \"b\"\n", "already defined"},
        {"3999 \"a\"\n", "outside"},
        {"4000 \"a\n", "unterminated"},
        {"4000 \"\\q\"\n", "unknown escape"},
        {"4000 \"\\u12\"\n", "hexadecimal"},
        {"4000 \"\\x00\"\n", "NUL"},
        {"4000 \"\xC3\"\n", "UTF-8"},
        {"4000 \"\xC0\xAF\"\n", "UTF-8"},
        {"4000 \"a\xED\xA0\x80\"\n", "UTF-8"},
        {"4000 \"\\U00110000\"\n", "scalar"},
        {"abc \"a\"\n", "expected a number"},
        {"4000 a\n", "quoted text"},
        {"\"orphan\"\n", "continued"},
    };
    for (const auto& c : cases) {
        fs::path table = Write("bad.txt", c.text);
        // Without this, the output of an earlier run could be taken for one written from the
        // refused table.
        fs::remove(folder / "out.cpp");
        EXPECT_NE(Run("--strings " + table.string() + " --min-id 4000"), 0) << c.text;
        EXPECT_NE(messages.find("bad.txt:"), std::string::npos) << messages;
        EXPECT_NE(messages.find(c.what), std::string::npos) << messages;
        EXPECT_FALSE(fs::exists(folder / "out.cpp")) << c.text;
    }
    // A record with code zero marks the end of a message table, so a message with that code would
    // hide those behind it.
    fs::path messagesTable = Write("m.txt", "0 \"zero ends the table\"\n");
    EXPECT_NE(Run("--messages 1000 " + messagesTable.string()), 0);
    EXPECT_NE(messages.find("non-zero"), std::string::npos) << messages;
}

} // namespace

TEST_F(ResourceCompilerTest, FormatsMustMatchTheArgumentsTheirCallersPass) {
    // Three strings cover the kinds: 4000 takes three texts, 4002 an integer and a floating-point
    // value, and 4001 takes nothing, because %% only prints a percent sign.
    fs::path strings = Write("s.txt", "4000 \"%s %s for %s\"\n4001 \"100%% plain\"\n4002 \"%d of %5.2f\"\n");
    struct Case {
        const char* formats;
        bool accepted;
        const char* says;
    };
    // A formats line gives a string's id and one letter per argument: s for %s, d for %d, f for
    // %5.2f. String 4001 needs no line. Refused are a format without a line, letters that differ
    // from the conversions in the text, and a line for an id that no string has.
    const Case cases[] = {
        {"4000 sss\n4002 df\n", true, ""},
        {"4000 sss\n", false, "string 4002 is a format"},
        {"4000 ss\n4002 df\n", false, "its callers pass \"ss\""},
        {"4000 sss\n4002 df\n4999 s\n", false, "no string 4999"},
    };
    for (const Case& c : cases) {
        fs::path formats = Write("f.txt", c.formats);
        int status = Run("--strings " + strings.string() + " --min-id 4000 --formats " + formats.string());
        EXPECT_EQ(status == 0, c.accepted) << c.formats << messages;
        EXPECT_NE(messages.find(c.says), std::string::npos) << messages;
    }
}

TEST_F(ResourceCompilerTest, AMessageUsesOnlyTheArgumentsOfItsKind) {
    struct Case {
        const char* line;
        bool accepted;
    };
    // The kind fixes what a caller passes and in which order: Path gives one text, ErrorPath a
    // number and then a text, None nothing. A message may leave arguments at the end unused, but
    // may not ask for more or for another type.
    const Case cases[] = {
        {"-1 A Path \"file %s\"\n", true},
        {"-1 A PathVersion \"file %s\"\n", true}, // fewer than given
        {"-1 A Path \"file %s of %s\"\n", false},
        {"-1 A Number \"%s\"\n", false},
        {"-1 A None \"%d\"\n", false},
        {"-1 A ErrorPath \"error %d in %s\"\n", true},
    };
    for (const Case& c : cases) {
        fs::path table = Write("m.txt", c.line);
        EXPECT_EQ(Run("--messages 1000 " + table.string()) == 0, c.accepted) << c.line << messages;
    }
}

TEST_F(ResourceCompilerTest, StringListsAreNulEndedItemsEndedByAnEmptyOne) {
    // In the table each item ends with \n, and in the block a zero unit stands in its place. "ab"
    // takes 6 bytes, "c" takes 4, and the empty item at the end 2, which makes 12.
    fs::path table = Write("l.txt", "# lists\n1037 Kinds \"ab\\n\" \"c\\n\"\n");
    ASSERT_EQ(Run("--lists " + table.string()), 0) << messages;
    std::string compact;
    for (char c : generated)
        if (c != ' ' && c != '\n')
            compact += c;
    EXPECT_NE(compact.find("{0x61,0x00,0x62,0x00,0x00,0x00,0x63,0x00,0x00,0x00,0x00,0x00,}"), std::string::npos)
        << generated;
    EXPECT_NE(generated.find("{10u, 1037u, 12u, 0u, kData10_1037}"), std::string::npos) << generated;

    // In order: an item without its \n, an empty item, which would end the list too early, a zero
    // inside an item, which would split it, an id given twice, and an id already taken by another
    // table.
    const char* refused[] = {"5 \"a\"\n", "5 \"a\\n\\n\"\n", "5 \"a\\x00b\\n\"\n", "5 \"a\\n\"\n5 \"b\\n\"\n",
                             "1000 \"a\\n\"\n"};
    for (const char* text : refused) {
        fs::path bad = Write("bad.txt", text);
        // The good message table is there for the last case: it holds id 1000, which the list then
        // asks for too.
        fs::path messagesTable = Write("m.txt", "-4 \"ab\"\n");
        EXPECT_NE(Run("--messages 1000 " + messagesTable.string() + " --lists " + bad.string()), 0) << text;
        EXPECT_NE(messages.find("bad.txt:"), std::string::npos) << text << messages;
    }
}

TEST_F(ResourceCompilerTest, MenusAndAcceleratorTablesAreTypedResourcesOfTheirText) {
    // Menu and accelerator table share the id 128, which is allowed because type and id together
    // name a resource.
    fs::path table = Write("menus.txt", "menu 128\n    popup \"&File\"\n        10003 \"&Open\"\n    end\nend\n"
                                        "accelerators 128\n    10003 Ctrl+O\nend\n");
    ASSERT_EQ(Run("--menus " + table.string()), 0) << messages;
    // The same id under two types: RT_MENU (4) and RT_ACCELERATOR (9).
    EXPECT_NE(generated.find("{4u, 128u, "), std::string::npos) << generated;
    EXPECT_NE(generated.find("{9u, 128u, "), std::string::npos) << generated;

    // In the first text the single end closes the popup and leaves the menu open. Then come a menu
    // id and an accelerator id given twice, and a modifier key that is not known.
    const char* refused[] = {"menu 5\n    popup \"a\"\nend\n", "menu 5\nend\nmenu 5\nend\n",
                             "accelerators 5\nend\naccelerators 5\nend\n", "accelerators 5\n    1 Hyper+A\nend\n"};
    for (const char* text : refused) {
        fs::path bad = Write("bad.txt", text);
        EXPECT_NE(Run("--menus " + bad.string()), 0) << text;
        EXPECT_NE(messages.find("bad.txt"), std::string::npos) << text << messages;
    }
}

TEST_F(ResourceCompilerTest, CommandTablesNameEveryMenuCommandOnceInAHeader) {
    // Command 10003 appears only in the menu and 10004 only among the accelerators, so leaving out
    // either name shows that both places are searched.
    const std::string menuText = "menu 128\n    popup \"&File\"\n        10003 \"&Open\"\n    end\nend\n"
                                 "accelerators 128\n    10004 Ctrl+W\nend\n";
    fs::path menus = Write("menus.txt", menuText);
    fs::path commands = Write("c.txt", "# the commands\n10003 kCmdFileOpen\n10004 kCmdFileClose  # closes\n");
    fs::path header = folder / "CommandIds.h";
    ASSERT_EQ(
        Run("--menus " + menus.string() + " --commands " + commands.string() + " --command-header " + header.string()),
        0)
        << messages;
    // The table names the commands; the compiled menus are the same as without it.
    const std::string named = generated;
    ASSERT_EQ(Run("--menus " + menus.string()), 0) << messages;
    EXPECT_EQ(generated, named);
    const std::string h = Read(header);
    for (const char* piece : {"from c.txt;", "inline constexpr int kCmdFileOpen = 10003;\n"
                                             "inline constexpr int kCmdFileClose = 10004;\n"})
        EXPECT_NE(h.find(piece), std::string::npos) << piece << "\n" << h;

    // An id may be named once, a name may be used once and must begin with kCmd, and each line
    // needs both. The last two tables are well formed but leave a command unnamed, and the message
    // tells which resource uses it.
    const struct {
        const char* table;
        const char* what;
    } refused[] = {
        {"10003 kCmdFileOpen\n10004 kCmdFileClose\n10003 kCmdOpen\n", "already named"},
        {"10003 kCmdFileOpen\n10004 kCmdFileOpen\n", "already used"},
        {"10003 FileOpen\n10004 kCmdFileClose\n", "kCmd"},
        {"10003\n", "expected: id Name"},
        {"10004 kCmdFileClose\n", "menu 128: command 10003 has no name"},
        {"10003 kCmdFileOpen\n", "accelerator table 128: command 10004 has no name"},
    };
    for (const auto& c : refused) {
        fs::path bad = Write("bad.txt", c.table);
        // The successful run above has left a header here, which would make the check for its
        // absence fail.
        fs::remove(header);
        EXPECT_NE(
            Run("--menus " + menus.string() + " --commands " + bad.string() + " --command-header " + header.string()),
            0)
            << c.table;
        EXPECT_NE(messages.find(c.what), std::string::npos) << c.table << messages;
        EXPECT_FALSE(fs::exists(header)) << c.table;
    }
}

TEST_F(ResourceCompilerTest, FileDialogsAreWordBlocksOfTheirFiltersAndTitles) {
    fs::path strings = Write("s.txt", "4400 Title \"Open\"\n4440 Scores \"Scores\"\n");
    // A filter line has its id, the name of the string that labels it, a pattern id and one more
    // number. A dialog line has its id, open or save, the name of its title string, and its
    // filters. Names are looked up in the string table, so --strings must be given as well.
    fs::path table = Write("d.txt", "# dialogs\nfilter 3001 Scores 400 1\ndialog 110 open Title 3001\n");
    ASSERT_EQ(Run("--strings " + strings.string() + " --file-dialogs " + table.string()), 0) << messages;
    std::string compact;
    for (char c : generated)
        if (c != ' ' && c != '\n')
            compact += c;
    // The filter {4440, 400, 1} and the dialog {128 open, 4400, one filter, 3001}.
    EXPECT_NE(compact.find("kData10_3001[]={0x58,0x11,0x90,0x01,0x01,0x00,}"), std::string::npos) << generated;
    EXPECT_NE(compact.find("kData10_110[]={0x80,0x00,0x30,0x11,0x01,0x00,0xB9,0x0B,}"), std::string::npos) << generated;

    const char* refused[] = {
        "filter 1 Nobody 400 1\n",                        // no such string
        "filter 1 Scores 399 1\n",                        // a pattern id outside 400-462
        "filter 1 Scores 400 1\nfilter 1 Scores 400 1\n", // defined twice
        "dialog 5 open Title 9\n",                        // no such filter
        "dialog 5 view Title\n",                          // neither open nor save
        "filter 5 Scores 400 1\ndialog 5 open Title 5\n", // a dialog with a filter's id
        "dialog 5 save Title\n",                          // no filter
        "filter 1 Scores 400 1 extra\n",                  // more than a line holds
    };
    for (const char* text : refused) {
        fs::path bad = Write("bad.txt", text);
        // The same good string table goes with every case, so the names Title and Scores resolve
        // and only the dialog table is at fault.
        EXPECT_NE(Run("--strings " + strings.string() + " --file-dialogs " + bad.string()), 0) << text;
        EXPECT_NE(messages.find("bad.txt:"), std::string::npos) << text << messages;
    }
    // A block of another table under the same id.
    fs::path lists = Write("l.txt", "3001 Kinds \"a\\n\"\n");
    EXPECT_NE(Run("--strings " + strings.string() + " --lists " + lists.string() + " --file-dialogs " + table.string()),
              0);
}
